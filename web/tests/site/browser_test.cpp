// Published HTML previews in headless Chromium, driven through
// chromium-driver: the frames load, Japanese titles come out of Shift_JIS,
// jQuery Mobile enhances the smartphone list, a document style rule
// applies, and choosing an entry of the drop-down menu loads its page in
// the main frame. A screenshot of each layout is kept in the build folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "chromedriver.h"
#include "publish.h"
#include "sitefixture.h"
#include "testsupport/tempfolder.h"
#include "text/markup.h"

namespace {

namespace fs = std::filesystem;
using namespace sitetest;
using browsertest::Driver;
using browsertest::kBrowser;
using browsertest::kDriver;

// The smartphone page takes the default settings: no user file here.
const bool kNoUserSettings = setenv("XDG_DATA_HOME", "/nonexistent/site-tests", 1) == 0;

// A menu target page the test places, in Shift_JIS.
void WriteTarget(const fs::path& file, const std::string& title) {
    // The title is placed both in the head and as the body text; the meta charset is what the
    // browser reports as document.characterSet.
    const std::string html = "<html><head><meta charset=\"shift_jis\"><title>" + title +
                             "</title></head><body>" + title + "</body></html>";
    // The markup goes through Cp932Markup before being written as raw bytes, so the Japanese
    // titles are stored in the encoding the meta tag declares.
    testsupport::WriteFileBytes(file, Cp932Markup(html));
}

// Owns a temporary folder holding the menu targets and the published site; folder is declared
// before site because site's initializer reads it, and members are initialized in declaration
// order.
struct Preview {
    testsupport::TempFolder folder;
    fs::path site = folder / "site";

    // The project of the layout with three menu entries leading to the
    // pages t1 to t3, its body coloured by a document style, published.
    explicit Preview(LONG pattern, bool dropDown = false) {
        // Entry i is titled titles[i-1] and points to t<i>.htm, whose title is 結果<i>; so the
        // second entry, 在庫, leads to t2.htm titled 結果2.
        std::vector<MenuPage> menu;
        const char* titles[] = {"売上", "在庫", "顧客"};
        for (int i = 1; i <= 3; ++i) {
            const fs::path target = folder / ("t" + std::to_string(i) + ".htm");
            WriteTarget(target, "結果" + std::to_string(i));
            menu.push_back({titles[i - 1], target.string(), 3, false});
        }
        ComPtr<IQorWebFile> doc = MakeProject(pattern, menu);
        // The drop-down form and its script are switched on or off together; -1 is passed as the
        // true value, in the COM boolean manner.
        doc->put_ComboBoxStyle(dropDown ? -1 : 0);
        doc->put_UseScript(dropDown ? -1 : 0);
        // CSS output is enabled so the body rule added below is published; the layout test reads
        // it back from the computed style.
        doc->put_UseCss(1);
        ComPtr<ICssStyle> style = coretest::Create<ICssStyle>(CLSID_CssStyle);
        style->put_Tag(BSTR("body"));
        ComPtr<IDispatch> d;
        // The pattern setting comes back as IDispatch and must be queried for ICssPatternSetting
        // before its colour can be set.
        style->get_CssPatternSetting(d.put());
        ComPtr<ICssPatternSetting> colours = d.As<ICssPatternSetting>();
        // 0x00FF00 sets only the middle byte, so it reads as pure green whether the value is taken
        // as RGB or BGR, which keeps the expected rgb(0, 255, 0) independent of byte order.
        colours->put_BackColor(0x00FF00);
        doc->AddCssStyle(style.get());
        // The constructor checks with EXPECT, so a planning error is reported but writing still
        // goes ahead with whatever files the plan holds.
        const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), 0);
        EXPECT_EQ(plan.error, "");
        // On failure the writer's message is appended to the report.
        const auto r = web::publish::WriteSite(plan.files, site.string(), {}, {});
        EXPECT_TRUE(r.ok) << r.message;
    }
};

// QJsonValue::toString yields an empty string for a non-string value, so a script returning a
// number or null compares as empty.
std::string Str(const QJsonValue& v) {
    return v.toString().toStdString();
}

TEST(SiteInChromium, LayoutsLoadDecodeAndApplyTheirStyles) {
    // Both binaries are checked up front, so a missing install fails with a hint instead of a
    // driver that never becomes ready.
    ASSERT_TRUE(fs::exists(kDriver)) << "chromium-driver is not installed (scripts/setup.sh)";
    ASSERT_TRUE(fs::exists(kBrowser)) << "chromium is not installed (scripts/setup.sh)";
    Driver driver;
    ASSERT_TRUE(driver.ok());
    // What each layout pattern is expected to produce: the frame files its index page loads and
    // which of them holds the menu.
    struct Layout {
        LONG pattern;
        std::vector<std::string> files;  // of the frames, in order
        int menuFrame;                   // -1: the menu is the page itself
    };
    // Patterns 0 and 9 are single pages with no frames; the framed ones keep their menu in frame
    // 0, and patterns 3, 4 and 8 share the same three-frame set.
    const Layout layouts[] = {
        {0, {}, -1},
        {1, {"c.htm", "m.htm"}, 0},
        {2, {"h.htm", "m.htm"}, 0},
        {3, {"h.htm", "c.htm", "m.htm"}, 0},
        {4, {"h.htm", "c.htm", "m.htm"}, 0},
        {8, {"h.htm", "c.htm", "m.htm"}, 0},
        {9, {}, -1},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(testing::Message() << "pattern " << l.pattern);
        // Each layout gets its own Preview, and so its own temporary folder and published site.
        Preview p(l.pattern);
        driver.Go(p.site / "index.htm");
        // Every layout is expected to carry the same title on its index page.
        EXPECT_EQ(Str(driver.Script("return document.title")), "売上メニュー");
        // A single-page layout must report zero frames, matching its empty file list.
        EXPECT_EQ(driver.Script("return window.frames.length").toInt(),
                  static_cast<int>(l.files.size()));
        for (std::size_t i = 0; i < l.files.size(); ++i) {
            // Frame indexes count within the current context, so each frame is entered from the
            // top and Top is called again before the next index.
            driver.Frame(static_cast<int>(i));
            // One script checks three things at once: the frame finished loading, it shows the
            // expected file, and its declared charset was applied.
            EXPECT_EQ(Str(driver.Script("return document.readyState + ' ' + "
                                        "location.pathname.split('/').pop() + ' ' + "
                                        "document.characterSet")),
                      "complete " + l.files[i] + " Shift_JIS");
            driver.Top();
        }
        // For single pages the links are read from the top document itself.
        if (l.menuFrame >= 0) driver.Frame(l.menuFrame);
        EXPECT_EQ(Str(driver.Script("return Array.from(document.links, a => a.textContent)"
                                    ".join(',')")),
                  "売上,在庫,顧客");
        // The smartphone layout is checked for the class jQuery Mobile adds to an enhanced list
        // instead of for the body colour; every other layout must show the green body rule.
        if (l.pattern == 9) {
            EXPECT_NE(Str(driver.Script("return document.querySelector('ul').className"))
                          .find("ui-listview"),
                      std::string::npos);
        } else {
            EXPECT_EQ(Str(driver.Script("return getComputedStyle(document.body).backgroundColor")),
                      "rgb(0, 255, 0)");
        }
        // Back at the top document, so the following steps start outside any frame.
        driver.Top();
        // Files are named by pattern, as site_pattern3_review.png for pattern 3, in the
        // SITE_REVIEW_DIR folder.
        driver.Screenshot(fs::path(SITE_REVIEW_DIR) /
                          ("site_pattern" + std::to_string(l.pattern) + "_review.png"));
    }
}

TEST(SiteInChromium, ChoosingADropDownEntryLoadsItsPageInTheMainFrame) {
    ASSERT_TRUE(fs::exists(kDriver)) << "chromium-driver is not installed (scripts/setup.sh)";
    Driver driver;
    ASSERT_TRUE(driver.ok());
    // Pattern 1 with the drop-down: frame 0 holds the menu form and frame 1 is the main frame
    // where the chosen page must appear.
    Preview p(1, true);
    driver.Go(p.site / "index.htm");
    driver.Frame(0);
    // The third option is chosen and the form submitted; the checks below expect this to load
    // t2.htm, the target of the second menu entry.
    driver.Click(driver.Find("select[name=qorCOMMANDLIST] option:nth-child(3)"));
    driver.Click(driver.Find("input[name=qorSUBMIT]"));
    driver.Top();
    std::string main;
    // The page loads after the submit returns, so frame 1 is polled up to 50 times with 100 ms
    // pauses, about five seconds, stopping as soon as it shows t2.htm with its title.
    for (int i = 0; i < 50 && main != "t2.htm 結果2"; ++i) {
        // Frame 1 is entered and left on each pass, so every pass starts and ends at the top
        // document.
        driver.Frame(1);
        main =
            Str(driver.Script("return location.pathname.split('/').pop() + ' ' + document.title"));
        driver.Top();
        if (main != "t2.htm 結果2") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(main, "t2.htm 結果2");
    driver.Screenshot(fs::path(SITE_REVIEW_DIR) / "site_dropdown_review.png");
}

// The tree's own menu pages, published as static pages: the main page and
// the smartphone menu page each show their one link, which leads to the
// first child page.
TEST(SiteInChromium, TreeMenuPagesShowTheirOneLink) {
    ASSERT_TRUE(fs::exists(kDriver)) << "chromium-driver is not installed (scripts/setup.sh)";
    Driver driver;
    ASSERT_TRUE(driver.ok());
    // The main page and the smartphone menu page are checked in turn, each in a fresh folder.
    for (LONG pattern : {0, 9}) {
        SCOPED_TRACE(pattern);
        testsupport::TempFolder folder;
        const fs::path target = folder / "t1.htm";
        WriteTarget(target, "結果1");
        std::vector<LONG> ids;
        // The ampersand in the entry title must come back as a literal & in both title and link
        // text; ids receives the page ids, and ids[0] appears as the link's id query.
        ComPtr<IQorWebFile> doc = MakeProject(pattern, {{"売上 & 在庫", target.string()}}, &ids);
        ComPtr<IPage> top = FirstTopPage(doc.get());
        // The menu page is renamed and, for pattern 0, put under pages, so the file opened below
        // is pages/menu.htm for pattern 0 and menu.htm for pattern 9.
        top->put_FileName(BSTR("menu.htm"));
        top->put_SubFolder(BSTR(pattern == 9 ? "" : "pages"));
        const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), 0);
        // Unlike Preview, a planning or writing failure stops the test here, since there would be
        // no page to open.
        ASSERT_EQ(plan.error, "");
        const fs::path site = folder / "site";
        ASSERT_TRUE(web::publish::WriteSite(plan.files, site.string(), {}, {}).ok);
        driver.Go(site / (pattern == 9 ? "menu.htm" : "pages/menu.htm"));
        // The spaces around the ampersand are expected back as non-breaking spaces (U+00A0) in
        // both the title and the link text.
        EXPECT_EQ(Str(driver.Script("return document.title + ' ' + document.characterSet")),
                  "売上\u00a0&\u00a0在庫 Shift_JIS");
        EXPECT_EQ(
            Str(driver.Script("return Array.from(document.links, a => a.textContent + ' ' "
                              "+ a.href).join(',')")),
            "売上\u00a0&\u00a0在庫 file://" + target.string() + "?id=" + std::to_string(ids[0]));
        if (pattern == 9) {
            EXPECT_NE(Str(driver.Script("return document.querySelector('ul').className"))
                          .find("ui-listview"),
                      std::string::npos);
        }
        driver.Screenshot(fs::path(SITE_REVIEW_DIR) /
                          ("pages_menu_pattern" + std::to_string(pattern) + "_review.png"));
    }
}

// A condition page laid out by the command's variable form, generated as
// static HTML at 96 DPI: the browser places the form's inputs where the
// form puts them.
TEST(SiteInChromium, ADesignedConditionFormIsPlacedWhereTheFormSays) {
    ASSERT_TRUE(fs::exists(kDriver)) << "chromium-driver is not installed (scripts/setup.sh)";
    testsupport::TempFolder folder;
    const std::string commands = (folder / "cond.kqf").string();
    {
        // The braces release file and command once the command file is saved, before the page
        // reads it from disk.
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        ComPtr<ICommandInfo> command =
            runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        runtimetest::AddBoundForm(command.get(), "社員(1)", 1, 7, 9);
        runtimetest::Save(file.get(), commands);
    }
    ComPtr<IPage> page = NewPage("社員検索");
    page->put_PageType(2);
    page->put_CommandFile(BSTR(commands));
    page->put_CommandName(BSTR("社員"));
    page->put_FormName(BSTR("社員(1)"));
    // A plain Format object is created here, while the result preview test takes the project's
    // default format.
    ComPtr<IDispatch> format = coretest::Create<IDispatch>(CLSID_Format);
    BSTR html;
    ASSERT_EQ(page->GenerateHTML(format.get(), &html), S_OK);
    const fs::path file = folder / "cond.htm";
    // The generated HTML is written through Cp932Markup like the other pages and opened by file
    // path.
    testsupport::WriteFileBytes(file, Cp932Markup(html.str()));

    Driver driver;
    ASSERT_TRUE(driver.ok());
    driver.Go(file);
    // The edit lies 254 tenths of a millimetre (96 pixels) from the page's
    // corner in a place 192 pixels wide, the combo 1016 (384 pixels) from
    // its left.
    EXPECT_EQ(
        Str(driver.Script("const r = n => document.getElementsByName(n)[0].getBoundingClientRect();"
                          "const e = r('qorVARIABLE7'), c = r('qorVARIABLE9');"
                          "const place = document.getElementsByName('qorVARIABLE7')[0]"
                          ".parentElement.getBoundingClientRect();"
                          "return [e.left, e.top, place.width, c.left, c.top].join(' ')")),
        "96 96 192 384 96");
    // The edit is expected to show 10% as its initial value.
    EXPECT_EQ(Str(driver.Script("return document.getElementsByName('qorVARIABLE7')[0].value")),
              "10%");
    driver.Screenshot(fs::path(SITE_REVIEW_DIR) / "pages_condition_form_review.png");
}

// The previews of result pages the designer shows, generated by the page
// object over a command file and written to their work files: each opened
// by file:// shows its links, caption and sample records; a picture of each
// stays in the build folder.
TEST(SiteInChromium, ResultPreviewsShowTheirLinksCaptionsAndRecords) {
    ASSERT_TRUE(fs::exists(kDriver)) << "chromium-driver is not installed (scripts/setup.sh)";
    testsupport::TempFolder folder;
    // One preview per output type: probe is a script run in the page and expected its joined
    // answer; an empty expected stands for the smartphone check built from the record count.
    struct Case {
        const char* name;
        LONG output, pattern, numOfPage;
        bool script;
        // A script over the page whose answer is expected.
        std::string probe;
        std::string expected;
    };
    // Shared script fragment listing the text of every link, joined into several probes.
    const std::string all = "Array.from(document.links, a => a.textContent).join(',')";
    // In the list case numOfPage 10 gives 11 table rows, a header and ten records, and ten
    // numbered page links before the paging links; in the delimited case 31 <br> breaks end a
    // header line and 30 records, so lines[30] is the thirtieth record.
    const Case cases[] = {
        {"list", 0, 0, 10, true,
         "return [Array.from(document.querySelectorAll('p'), p => p.textContent)"
         ".find(t => t.includes('件')), document.querySelectorAll('tr').length, " +
             all + "].join(' | ')",
         "[ 1 - 10 ] 100 件 | 11 | [1],[2],[3],[4],[5],[6],[7],[8],[9],[10],[次のページ],"
         "[前のページ],[次のページ]"},
        {"form", 1, 0, 0, false,
         "return [Array.from(document.querySelectorAll('p'), p => p.textContent)"
         ".find(t => t.includes('/')), " +
             all + "].join(' | ')",
         "[ 1 / 100 ] | 先頭ページ,前ページ,次ページ,最終ページ"},
        {"smartphone", 0, 9, 0, true,
         "const items = document.querySelectorAll('li');"
         "return [items.length, Array.from(document.querySelectorAll('h4 a'))"
         ".filter(a => a.href.endsWith('child.htm?id=' + window.childId)).length,"
         "document.querySelector('h1').textContent].join(' | ')",
         ""},
        {"xml", 10, 0, 0, true,
         "const t = document.body.innerText.replace(/\\u00a0/g, ' ');"
         "return [t.startsWith('<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>'),"
         "t.split('<row>').length - 1, t.includes('<給与>給与</給与>')].join(' | ')",
         "true | 30 | true"},
        {"delimited", 2, 0, 0, true,
         "const lines = document.body.innerHTML.split('<br>');"
         "return [lines.length - 1, lines[0], lines[30]].join(' | ')",
         "31 | 番号\t給与\t入社日 | 番号30\t給与30\t入社日30"},
        {"report", 12, 0, 0, true,
         "const o = document.getElementById('SorelX');"
         "return [o.tagName, document.scripts[0].text.includes('setData(\"\")'),"
         "document.scripts[0].text.includes('PrintReport( 1 )')].join(' | ')",
         "OBJECT | true | true"},
    };
    Driver driver;
    ASSERT_TRUE(driver.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IQorWebFile> doc = coretest::Create<IQorWebFile>(CLSID_QorWebFile);
        ComPtr<IPage> page = NewPage("社員の一覧");
        ComPtr<IPage> child = NewPage("社員");
        LONG id = 0, childId = 0;
        // The list page is added at the top level, parent -1, and its id becomes the parent of the
        // child.
        doc->AddItem(-1, page.get(), &id);
        // Only the smartphone list links its records to a child here.
        if (c.pattern == 9) doc->AddItem(id, child.get(), &childId);
        const fs::path file = folder / (std::string(c.name) + ".htm");
        page->put_PageType(3);
        page->put_WorkFilename(BSTR(file.string()));
        page->put_CommandFile(BSTR(ResultCommandFile()));
        page->put_CommandName(BSTR("売上"));
        page->put_OutputType(c.output);
        page->put_FramePattern(c.pattern);
        page->put_NumOfPage(c.numOfPage);
        page->put_UseScript(c.script ? -1 : 0);
        page->put_AfterProcess(1);
        // The smartphone probe counts record links ending in child.htm?id= followed by the child's
        // id.
        child->put_WorkFilename(BSTR((folder / "child.htm").string()));
        ComPtr<IDispatch> format;
        // The project's default format is passed to generation.
        doc->GetDefaultFormat(format.put());
        BSTR html;
        ASSERT_EQ(page->GenerateHTML(format.get(), &html), S_OK);
        testsupport::WriteFileBytes(file, Cp932Markup(html.str()));
        driver.Go(file);
        EXPECT_EQ(Str(driver.Script("return document.characterSet")), "Shift_JIS");
        // Smartphone expectation: 20 list items, 20 links to the child, and a header carrying the
        // record count in parentheses.
        const std::string expected = c.expected.empty() ? "20 | 20 | 社員の一覧(20)" : c.expected;
        // The child id is set as a window global after navigation, since loading a page starts a
        // new window object that would drop it; it stays 0 for cases without a child.
        driver.Script("window.childId = " + std::to_string(childId));
        EXPECT_EQ(Str(driver.Script(c.probe)), expected);
        driver.Screenshot(fs::path(SITE_REVIEW_DIR) /
                          ("pages_preview_" + std::string(c.name) + "_review.png"));
    }
}

}  // namespace
