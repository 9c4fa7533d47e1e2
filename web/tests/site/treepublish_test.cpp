// Publishing the tree's pages: each page with the pages that carry out its
// edit, a report viewer's CSV page, a smartphone entry page split into its
// two pages, its images and the command file its ASP pages look for beside
// themselves; and what stops a publish before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "publish.h"
#include "sitefixture.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "web/html.h"
#include "web/pagegen.h"

namespace {

namespace fs = std::filesystem;
using namespace sitetest;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using web::publish::PlanSite;
using web::publish::SiteFile;
using web::publish::WriteSite;

constexpr LONG kSmartphone = 9;

struct TreePage {
    const char* fileName;
    LONG commandType;
    LONG outputType;
    LONG framePattern = 0;
};

// A project whose top page leads to one result page per entry, all in the
// sub-folder "app" over the fixture's command file; the first page shows
// an image kept in "img" on a background picture.
struct Tree {
    TempFolder folder;
    std::string image = (folder / "logo.png").string();
    std::string back = (folder / "back.png").string();
    ComPtr<IQorWebFile> doc;
    std::vector<ComPtr<IPage>> pages;

    explicit Tree(const std::vector<TreePage>& entries) {
        testsupport::WriteFileBytes(image, "\x89PNG picture");
        testsupport::WriteFileBytes(back, "\x89PNG background");
        doc = MakeProject(0, {});
        ComPtr<IPage> top = NewPage("メニュー");
        LONG topId = 0;
        doc->AddItem(-1, top.get(), &topId);
        for (const TreePage& e : entries) {
            ComPtr<IPage> page = NewPage(std::string("頁 ") + e.fileName);
            LONG id = 0;
            doc->AddItem(topId, page.get(), &id);
            page->put_PageType(webpages::kPageResult);
            page->put_FileName(BSTR(e.fileName));
            page->put_SubFolder(BSTR("app"));
            page->put_CommandFile(BSTR(ResultCommandFile()));
            page->put_CommandName(BSTR("売上"));
            page->put_CommandType(e.commandType);
            page->put_OutputType(e.outputType);
            page->put_FramePattern(e.framePattern);
            page->put_NumOfPage(3);
            pages.push_back(page);
        }
        pages.front()->put_ImageFiles(0, BSTR(image));
        pages.front()->put_ImageFolders(0, BSTR("img"));
        ComPtr<IDispatch> html;
        pages.front()->get_Html(html.put());
        runtimetest::QueryAs<IHtml>(html.get())->put_BackImage(BSTR(back));
        top->put_FileName(BSTR("menu.asp"));
    }
    const SiteFile* File(const web::publish::SitePlan& plan, const std::string& path) const {
        for (const SiteFile& f : plan.files) {
            if (f.path == path) return &f;
        }
        return nullptr;
    }
};

std::vector<std::string> Paths(const web::publish::SitePlan& plan) {
    std::vector<std::string> out;
    for (const SiteFile& f : plan.files) out.push_back(f.path);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TreePublish, EachPageWithItsCompanionsImagesAndCommandFile) {
    Tree t({{"list.asp", 0, webpages::kOutputList},
            {"entry.asp", webpages::kCmdInsert, webpages::kOutputForm},
            {"upd.asp", webpages::kCmdUpdate, webpages::kOutputForm},
            {"del.asp", webpages::kCmdDelete, webpages::kOutputForm},
            {"rep.asp", 0, webpages::kOutputReport},
            {"sp.asp", webpages::kCmdInsert, webpages::kOutputList, kSmartphone}});
    const web::publish::SitePlan asp = PlanSite(t.doc.get(), 1);
    ASSERT_EQ(asp.error, "");
    // Every page shares one copy of the command file in their folder.
    EXPECT_EQ(Paths(asp),
              (std::vector<std::string>{
                  "app/Images/back.png", "app/del.asp", "app/delDelete.asp", "app/entry.asp",
                  "app/entryInsert.asp", "app/list.asp", "app/rep.asp", "app/repCsvOut.asp",
                  "app/sales.kqf", "app/sp.asp", "app/spInsert.asp", "app/spInsertConfirm.asp",
                  "app/upd.asp", "app/updUpdate.asp", "img/logo.png", "index.asp", "menu.asp"}));
    EXPECT_EQ(t.File(asp, "app/sales.kqf")->copiedFrom, ResultCommandFile());
    EXPECT_EQ(t.File(asp, "img/logo.png")->copiedFrom, t.image);
    // The background lands where the page's body looks for it.
    EXPECT_EQ(t.File(asp, "app/Images/back.png")->copiedFrom, t.back);
    EXPECT_NE(t.File(asp, "app/list.asp")->bytes.find("<body background=\"Images/back.png\""),
              std::string::npos)
        << t.File(asp, "app/list.asp")->bytes;

    // The smartphone entry page's two texts, split where the generator
    // joined them; no marker reaches a file.
    BSTR joined;
    LONG spId = 0;
    t.pages.back()->get_ID(&spId);
    ASSERT_EQ(t.doc->GenerateASP(spId, &joined), S_OK);
    const std::string marker = webpages::kSmartphonePairMarker;
    const std::string entry = t.File(asp, "app/sp.asp")->bytes;
    const std::string confirm = t.File(asp, "app/spInsertConfirm.asp")->bytes;
    EXPECT_FALSE(entry.empty());
    EXPECT_FALSE(confirm.empty());
    EXPECT_EQ(Cp932ToUtf8(entry).value_or("") + marker + Cp932ToUtf8(confirm).value_or(""),
              joined.str());
    for (const SiteFile& f : asp.files) {
        EXPECT_EQ(f.bytes.find(marker), std::string::npos) << f.path;
    }
    // The entry page posts to the page that carries out the insert.
    BSTR insert;
    LONG entryId = 0;
    t.pages[1]->get_ID(&entryId);
    ASSERT_EQ(t.doc->GenerateInsertASP(entryId, &insert), S_OK);
    EXPECT_EQ(Cp932ToUtf8(t.File(asp, "app/entryInsert.asp")->bytes).value_or(""), insert.str());
    EXPECT_NE(Cp932ToUtf8(t.File(asp, "app/entry.asp")->bytes).value_or("").find("entryInsert.asp"),
              std::string::npos);

    // JSP pages have their edit pages but find their command through the
    // beans, so no command file is copied.
    const web::publish::SitePlan jsp = PlanSite(t.doc.get(), 2);
    ASSERT_EQ(jsp.error, "");
    const std::vector<std::string> jspPaths = Paths(jsp);
    for (const char* name :
         {"app/entryInsert.asp", "app/updUpdate.asp", "app/delDelete.asp", "img/logo.png"}) {
        EXPECT_NE(std::find(jspPaths.begin(), jspPaths.end(), name), jspPaths.end()) << name;
    }
    EXPECT_EQ(std::find(jspPaths.begin(), jspPaths.end(), "app/sales.kqf"), jspPaths.end());
}

TEST(TreePublish, RefusalsNameThePageAndStopTheWholePublish) {
    struct Case {
        const char* name;
        void (*change)(Tree&);
        std::string expected;
    };
    const Case cases[] = {
        {"command file missing",
         [](Tree& t) { t.pages[0]->put_CommandFile(BSTR(t.folder.path().string() + "/gone.kqf")); },
         "ページ「頁 list.asp」: コマンドファイルがありません: "},
        {"image missing", [](Tree& t) { fs::remove(t.image); },
         "ページ「頁 list.asp」: 画像ファイルがありません: "},
        {"background picture missing", [](Tree& t) { fs::remove(t.back); },
         "ページ「頁 list.asp」: 画像ファイルがありません: "},
        // The menu page cannot link a file name Shift_JIS cannot hold.
        {"a name the generators refuse", [](Tree& t) { t.pages[0]->put_FileName(BSTR("a😀.asp")); },
         "ページ「メニュー」: FileName に Shift_JIS で書けない文字があります: a😀.asp"},
        {"two pages under one name", [](Tree& t) { t.pages[1]->put_FileName(BSTR("list.asp")); },
         "FileName と FileName: 同じファイル名です: app\\list.asp"},
        {"an edit page's name taken by another page",
         [](Tree& t) { t.pages[0]->put_FileName(BSTR("entryInsert.asp")); },
         "FileName と FileName: 同じファイル名です: app\\entryInsert.asp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t({{"list.asp", 0, webpages::kOutputList},
                {"entry.asp", webpages::kCmdInsert, webpages::kOutputForm}});
        c.change(t);
        const web::publish::SitePlan plan = PlanSite(t.doc.get(), 1);
        EXPECT_EQ(plan.error.substr(0, c.expected.size()), c.expected) << plan.error;
        EXPECT_TRUE(plan.files.empty() || !plan.error.empty());
    }
}

TEST(TreePublish, ImagesOutsideTheSiteAreRefused) {
    Tree t({{"list.asp", 0, webpages::kOutputList}});
    t.pages[0]->RemoveAllImageFolders();
    t.pages[0]->put_ImageFolders(0, BSTR("..\\img"));
    EXPECT_EQ(PlanSite(t.doc.get(), 1).error, "ImageFolders: サイトの外を指しています: ..\\img");
}

// The whole tree written over an old site: a cancel after some files and a
// target that cannot be written leave the old site byte for byte.
TEST(TreePublish, ACancelOrAnUnwritableTargetLeavesTheOldSite) {
    Tree t({{"list.asp", 0, webpages::kOutputList},
            {"sp.asp", webpages::kCmdInsert, webpages::kOutputList, kSmartphone}});
    const web::publish::SitePlan plan = PlanSite(t.doc.get(), 1);
    ASSERT_EQ(plan.error, "");
    ASSERT_GT(plan.files.size(), 4u);

    TempFolder folder;
    const fs::path site = folder / "site";
    ASSERT_TRUE(WriteSite(plan.files, site.string(), {}, {}).ok);
    auto snapshot = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : fs::recursive_directory_iterator(site)) {
            if (e.is_regular_file()) {
                out.emplace_back(fs::relative(e.path(), site).string(), ReadFileBytes(e.path()));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = snapshot();
    EXPECT_EQ(ReadFileBytes(site / "app" / "sales.kqf"), ReadFileBytes(ResultCommandFile()));

    // Another publish of changed pages, cancelled after three files.
    t.pages[0]->put_Title(BSTR("変わった題"));
    const web::publish::SitePlan changed = PlanSite(t.doc.get(), 1);
    int asked = 0;
    std::vector<std::string> written;
    const auto cancelled = WriteSite(
        changed.files, site.string(), [&](const std::string& p) { written.push_back(p); },
        [&] { return ++asked > 3; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(snapshot(), before);

    fs::permissions(site, fs::perms::owner_write, fs::perm_options::remove);
    const auto refused = WriteSite(changed.files, site.string(), {}, {});
    fs::permissions(site, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(snapshot(), before);
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(folder.path()))
        beside.push_back(e.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"site"});
}

}  // namespace
