// Published sites read back with libxml2's HTML parser: one frame set with
// the frames the layout names, each loading a file of the site, and the
// menu's links in page order with their targets.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <string>
#include <vector>

#include "publish.h"
#include "sitefixture.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using namespace sitetest;

// Owns one libxml2 HTML tree parsed from a published file as Shift_JIS, with parser errors,
// warnings and network access turned off. doc stays null when the file cannot be read or parsed,
// so every test asserts on doc before walking it.
struct Parsed {
    htmlDocPtr doc = nullptr;
    explicit Parsed(const fs::path& file) {
        doc = htmlReadFile(file.c_str(), "Shift_JIS",
                           HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    }
    // Frees the tree only when parsing produced one, so a failed read still destroys cleanly.
    ~Parsed() {
        if (doc) xmlFreeDoc(doc);
    }
};

std::string Attribute(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "<none>";
    // xmlGetProp hands back a newly allocated string that the caller must free. Its text has
    // already been copied into out at this point.
    xmlFree(value);
    return out;
}

// Matches element nodes only, with the tag name compared without regard to case. Text and comment
// nodes never count, and FRAME and frame both match.
bool Is(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Pre-order walk: a node is visited, then its whole subtree, then its following siblings.
// Callbacks therefore see elements in document order, which the frame and menu lists depend on.
template <class Each>
void Walk(xmlNodePtr node, Each each) {
    for (; node; node = node->next) {
        each(node);
        Walk(node->children, each);
    }
}

struct Frame {
    std::string name, src;
};

// The outermost frame sets and every frame in document order.
void FramesOf(const Parsed& page, int* outerSets, std::vector<Frame>* frames) {
    Walk(xmlDocGetRootElement(page.doc), [&](xmlNodePtr n) {
        // A frame set counts only when its parent is not a frame set. Nested sets leave the count
        // at one, and a framed layout is expected to show exactly one.
        if (Is(n, "frameset") && !(n->parent && Is(n->parent, "frameset"))) ++*outerSets;
        if (Is(n, "frame")) frames->push_back({Attribute(n, "name"), Attribute(n, "src")});
    });
}

// "href target" of each link, or "value" of each option with one.
std::vector<std::string> MenuOf(const Parsed& page) {
    std::vector<std::string> out;
    Walk(xmlDocGetRootElement(page.doc), [&](xmlNodePtr n) {
        // Each anchor gives "href target", for example "p7.asp _blank". Each option with a
        // non-empty value gives the value alone, so the drop-down's leading option with value=""
        // is skipped.
        if (Is(n, "a")) out.push_back(Attribute(n, "href") + " " + Attribute(n, "target"));
        if (Is(n, "option") && !Attribute(n, "value").empty()) {
            out.push_back(Attribute(n, "value"));
        }
    });
    return out;
}

// The tree's menu pages written by the publisher under their file names:
// each parses with its one link to the first child page, for every code
// kind; a form page whose command file cannot be read stops the publishing
// with the page named.
TEST(PublishedSite, TreeMenuPagesParseWithTheirOneLink) {
    // kind is the code kind given to PlanSite, 0 to 2 as in "htm", "asp", "jsp". pattern is the
    // layout, file is where the menu page is published, and href is the expected link text before
    // the child's id.
    struct Case {
        long kind;
        LONG pattern;
        const char* file;
        const char* href;
    };
    const Case cases[] = {
        {0, 0, "menu/m.htm", "file:///w/r.htm?id="},
        {1, 0, "menu/m.asp", "../p.asp?id="},
        {2, 5, "menu/m.jsp", "../p.asp?id="},
        {1, 9, "menu/m.asp", "../p.asp?id="},
    };
    // Each case builds a project whose one top page leads to one child page. The top page is
    // renamed and moved into the sub-folder menu, so ASP and JSP links to the child must climb out
    // with "../".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<LONG> ids;
        // ids receives the tree ids of the entries given, here a single one. ids[0] is the child,
        // and its id ends every expected link.
        ComPtr<IQorWebFile> doc = MakeProject(c.pattern, {{"売上", "/w/r.htm", 3, true}}, &ids);
        ComPtr<IPage> top = FirstTopPage(doc.get());
        top->put_FileName(BSTR(fs::path(c.file).filename().string()));
        top->put_SubFolder(BSTR("menu"));
        ComPtr<IDispatch> d;
        // The child is fetched by id as IDispatch and queried for IPage. Its file name is then set
        // to p.asp, which both the ASP and JSP links and the exists check expect.
        doc->GetItem(ids[0], d.put());
        ComPtr<IPage> child;
        d->QueryInterface(IPage::kIid, child.put_void());
        child->put_FileName(BSTR("p.asp"));
        // Planning comes before any writing. A non-empty error means the plan is refused, and the
        // case stops there.
        const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), c.kind);
        ASSERT_EQ(plan.error, "");
        testsupport::TempFolder folder;
        const fs::path site = folder / "site";
        // No progress callback and no interruption check: the two empty arguments.
        ASSERT_TRUE(web::publish::WriteSite(plan.files, site.string(), {}, {}).ok);
        Parsed page(site / c.file);
        ASSERT_TRUE(page.doc);
        // Only ASP and JSP in layout 0 expect a target attribute, whose value is "blank". HTML,
        // and every layout other than 0, expect none.
        const std::string target = c.kind != 0 && c.pattern == 0 ? "blank" : "<none>";
        EXPECT_EQ(MenuOf(page),
                  std::vector<std::string>{c.href + std::to_string(ids[0]) + " " + target});
        // The child, a result page, has a text of its own in every kind: its
        // preview, its JSP page, its ASP page or smartphone list.
        EXPECT_TRUE(fs::exists(site / "p.asp"));
    }
    // A second project checks refusal. Its top page names a command file that exists but lacks the
    // command 社員, so planning for ASP (kind 1) fails.
    ComPtr<IQorWebFile> doc = MakeProject(0, {{"入力", "/w/r.htm"}});
    ComPtr<IPage> top = FirstTopPage(doc.get());
    top->put_FileName(BSTR("m.asp"));
    // A command file that is there but lacks the command.
    top->put_CommandFile(BSTR(ResultCommandFile()));
    top->put_CommandName(BSTR("社員"));
    top->CopyFormname(BSTR("入力"));
    const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), 1);
    // rfind at position 0 only tests whether error begins with the text, and 0u means it does. The
    // page's title leads the message.
    EXPECT_EQ(plan.error.rfind("ページ「入力」: 画面フォームを読み込めません", 0), 0u)
        << plan.error;
}

TEST(PublishedSite, FrameSetsAndMenusParse) {
    // frames holds the expected frame names in document order, and is empty for layouts that
    // publish a single page. menuFile "index" stands for the first page of whichever code kind is
    // tested.
    struct Layout {
        LONG pattern;
        std::vector<std::string> frames;
        const char* menuFile;  // the page with the menu
    };
    const Layout layouts[] = {
        {0, {}, "index"},
        {1, {"contents", "main"}, "c.htm"},
        {2, {"header", "main"}, "h.htm"},
        {3, {"left", "rtop", "main"}, "h.htm"},
        {4, {"banner", "contents", "main"}, "h.htm"},
        {5, {}, "index"},
        {6, {}, "index"},
        {7, {}, "index"},
        {8, {"ltop", "lbottom", "right"}, "h.htm"},
        {9, {}, "index"},
    };
    // Indexed by kind, so kinds[kind] is the first page's extension: index.htm, index.asp or
    // index.jsp.
    const char* kinds[] = {"htm", "asp", "jsp"};
    for (const Layout& l : layouts) {
        for (long kind = 0; kind <= 2; ++kind) {
            for (bool dropDown : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pattern " << l.pattern << " kind " << kind
                                                << " drop-down " << dropDown);
                testsupport::TempFolder folder;
                std::vector<LONG> ids;
                // Three entries, with ids[0] to ids[2] in tree order. The expected HTML addresses
                // below are built from 'a' + i, matching /w/a.htm, /w/b.htm and /w/c.htm.
                ComPtr<IQorWebFile> doc = MakeProject(l.pattern,
                                                      {{"売上", "/w/a.htm", 3, false},
                                                       {"ログオン", "/w/b.htm", 1, true},
                                                       {"条件", "/w/c.htm", 2, false}},
                                                      &ids);
                // Both settings take -1 for on and 0 for off, and the two are switched together.
                // With both on, the menu becomes a form with options instead of links, except in
                // layout 9.
                doc->put_ComboBoxStyle(dropDown ? -1 : 0);
                doc->put_UseScript(dropDown ? -1 : 0);
                const web::publish::SitePlan plan = web::publish::PlanSite(doc.get(), kind);
                ASSERT_EQ(plan.error, "");
                const fs::path site = folder / "site";
                ASSERT_TRUE(web::publish::WriteSite(plan.files, site.string(), {}, {}).ok);

                // FramePosition is left empty here, so the first page is index plus the kind's
                // extension.
                Parsed first(site / (std::string("index.") + kinds[kind]));
                ASSERT_TRUE(first.doc);
                int outerSets = 0;
                std::vector<Frame> frames;
                FramesOf(first, &outerSets, &frames);
                // Framed layouts have one outermost frame set even when they nest another;
                // single-page layouts have none.
                EXPECT_EQ(outerSets, l.frames.empty() ? 0 : 1);
                std::vector<std::string> names;
                for (const Frame& f : frames) {
                    names.push_back(f.name);
                    // Each frame's src up to any query must be a published file. For example,
                    // "h.htm?id=-2" is checked as h.htm.
                    EXPECT_TRUE(fs::is_regular_file(site / f.src.substr(0, f.src.find('?'))))
                        << f.src;
                }
                // The frame names must match the layout's list exactly and in order, so a missing,
                // extra or reordered frame fails.
                EXPECT_EQ(names, l.frames);

                const std::string menuFile = std::string(l.menuFile) == "index"
                                                 ? std::string("index.") + kinds[kind]
                                                 : l.menuFile;
                Parsed menu(site / menuFile);
                ASSERT_TRUE(menu.doc);
                // The addresses in page order; targets as each layout and
                // code kind gives them.
                std::vector<std::string> expected;
                // Layouts 5 to 7 are the mobile ones, whose links carry no target at all.
                const bool mobile = l.pattern >= 5 && l.pattern <= 7;
                // list is false only for a drop-down outside layout 9. Each option's value is then
                // the bare address, with no target part.
                const bool list = !dropDown || l.pattern == 9;
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    const std::string id = std::to_string(ids[i]);
                    std::string address =
                        kind == 0   ? "file:///w/" + std::string(1, char('a' + i)) + ".htm?id=" + id
                        : kind == 1 ? "p" + id + ".asp"
                                    : "qorweb?JOBBEANID=0&qorNEXTPAGE=p" + id + ".asp&qorID=0";
                    if (!list) {
                        expected.push_back(address);
                        continue;
                    }
                    std::string target = "<none>";
                    // In layouts 3 and 4 the first entry also names main as its target; in the
                    // other framed layouts it has no target.
                    const bool toMain = (l.pattern == 3 || l.pattern == 4) && i == 0;
                    // Mobile layouts and layout 9 leave every entry without a target, whatever the
                    // kind.
                    if (!mobile && l.pattern != 9) {
                        // For ASP and JSP the second entry gets _blank. HTML links in these
                        // projects never do.
                        if (kind != 0 && i == 1) {
                            target = "_blank";
                        } else if (toMain) {
                            target = "main";
                        }
                    }
                    expected.push_back(address + " " + target);
                }
                // Compares the whole list, so order, count and every target must match; a stray or
                // missing link fails.
                EXPECT_EQ(MenuOf(menu), expected);
            }
        }
    }
}

}  // namespace
