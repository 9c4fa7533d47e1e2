// The page generators' base over snapshots written by hand: the main and
// smartphone menu pages, the dispatch, the page skeletons, the shared
// fragments and the names of page files.
#include <gtest/gtest.h>

#include <string>

#include "web/pagegen.h"
#include "web/webstrings.h"

namespace {

using namespace webpages;

// OLE_COLOR keeps its bytes as 0x00BBGGRR, so the generator reverses them into HTML's #rrggbb:
// 0xFF0000 comes out as "#0000ff", and 0x808000 below as "#008080".
constexpr OLE_COLOR kBlue = 0xFF0000;    // "#0000ff"
constexpr OLE_COLOR kPurple = 0x800080;  // "#800080"
constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kTeal = 0x808000;  // "#008080"

// Pieces that the expected texts join together. Each ends in "\r\n" except kContentType: desktop
// pages follow it with "\r\n", while one-line mobile heads follow it with nothing.
const std::string kDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
const std::string kContentType =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
const std::string kScriptMeta =
    "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\">\r\n";
const std::string kStyleMeta = "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n";

// The page whose menu is generated: id 1, a Japanese title and a white background. The pattern
// chooses the device: 0 is desktop, 5 and 6 i-mode, 7 J-Phone and 9 smartphone, as
// PageTests.ByPatternOutputAndForm pins.
PageSpec MainPage(long pattern = 0) {
    PageSpec p;
    p.id = 1;
    p.title = "売上表";
    p.framePattern = pattern;
    p.html.backColor = kWhite;
    return p;
}

PageSpec Child(long type, bool newWindow) {
    PageSpec c;
    c.id = 7;
    c.pageType = type;
    c.newWindow = newWindow;
    c.fileName = "result.asp";
    c.subFolder = "sub";
    c.workFilename = "/site/r.htm";
    return c;
}

// Only the two link colours are set. The target and style block stay empty unless a test sets
// them, so the expected heads carry no base target and no style block by default.
FormatSpec Format() {
    FormatSpec f;
    f.hyperLink = kBlue;
    f.hyperLinked = kPurple;
    return f;
}

// One generation of a page.
struct Gen {
    // Tests change these members between calls to gen(), so each new generator sees the current
    // values.
    PageSpec page;
    PageTree tree;
    FormatSpec format = Format();
    // Carries the code kind and the smartphone settings. Per
    // Dispatch.OverridesLiveInTheContextNotThePage, the generator's per-generation overrides stay
    // out of the page.
    GenContext ctx;
    FormReader forms;
    // A command without columns or variables.
    ColumnReader columns = [](const PageSpec&, bool, CommandColumns*) { return S_OK; };

    // Defaults to HTML previews. The smartphone head links are fixed here so that the smartphone
    // expectations can show them just before the title.
    explicit Gen(PageSpec p, long codeKind = kCodeHtml) : page(std::move(p)) {
        ctx.codeKind = codeKind;
        ctx.smartphone.headLinks = "<link rel=stylesheet href=m.css>";
    }
    // Builds a new generator on every call. A test that changes page, tree, format or context
    // therefore calls gen() again rather than reusing an earlier generator.
    CPageGen gen() { return CPageGen(page, tree, format, ctx, forms, nullptr, columns); }
    // A failed generation becomes "(none)", which no expectation matches. The failure then shows
    // as a text mismatch instead of a read of an empty optional.
    std::string Main() { return gen().GenerateMainPage().value_or("(none)"); }
};

TEST(MainPage, HandWrittenTexts) {
    {
        SCOPED_TRACE("HTML without child");
        Gen g(MainPage());
        // Without a child the link address is "0". The background attribute is still written
        // empty, and the text colour defaults to black "#000000".
        EXPECT_EQ(g.Main(), kDoctype + "<html lang=\"ja\">\r\n<head>\r\n" + kContentType + "\r\n" +
                                kScriptMeta + kStyleMeta +
                                "<title>売上表</title>\r\n</head>\r\n"
                                "<body background=\"\" text=\"#000000\" bgcolor=\"#ffffff\" "
                                "link=\"#0000ff\" vlink=\"#800080\">\r\n"
                                "<p><a href=\"0\">売上表</a></p></body></html>");
    }
    {
        // The base target comes before the script meta, and the format's style block comes before
        // the title. Header and footer wrap the link paragraph, and a result child in a new window
        // adds target="blank".
        SCOPED_TRACE("ASP, a result child in a new window, header, footer, target, styles");
        Gen g(MainPage(), kCodeAsp);
        g.tree.firstChild = Child(kPageResult, true);
        g.page.html.header = "<b>上</b>";
        g.page.html.footer = "<i>下</i>";
        g.format.target = "main";
        g.format.styleBlock = "<style>x</style>\r\n";
        EXPECT_EQ(g.Main(), kDoctype + "<html lang=\"ja\">\r\n<head>\r\n" + kContentType + "\r\n" +
                                "<base target=\"main\">" + kScriptMeta + kStyleMeta +
                                "<style>x</style>\r\n<title>売上表</title>\r\n</head>\r\n"
                                "<body background=\"\" text=\"#000000\" bgcolor=\"#ffffff\" "
                                "link=\"#0000ff\" vlink=\"#800080\">\r\n"
                                "<b>上</b><p><a href=\"./sub/result.asp?id=7\" "
                                "target=\"blank\">売上表</a></p><i>下</i></body></html>");
    }
    {
        // Pattern 5 drops the doctype and every line end. The body attributes come in another
        // order, without vlink. The child's new window is ignored on the phone.
        SCOPED_TRACE("JSP on i-mode: no doctype, one line, no new window");
        Gen g(MainPage(5), kCodeJsp);
        g.tree.firstChild = Child(kPageResult, true);
        EXPECT_EQ(g.Main(), "<% out.clear(); %>\r\n<html><head>" + kContentType +
                                "<title>売上表</title></head>"
                                "<body bgcolor=\"#ffffff\" text=\"#000000\" link=\"#0000ff\">"
                                "<p><a href=\"./sub/result.asp?id=7\">売上表</a></p>"
                                "</body></html>");
    }
    {
        // The smartphone page uses an HTML5 doctype with "\n" line ends and a charset meta. A
        // condition child opens as a dialog, and its empty subfolder leaves the address without
        // "./".
        SCOPED_TRACE("smartphone menu, ASP, a condition child as a dialog");
        Gen g(MainPage(9), kCodeAsp);
        PageSpec child = Child(kPageCondition, false);
        child.subFolder = "";
        child.fileName = "cond.asp";
        child.id = 3;
        g.tree.firstChild = child;
        EXPECT_EQ(
            g.Main(),
            "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"shift_jis\">\n"
            "<link rel=stylesheet href=m.css><title>売上表</title>\r\n</head>\r\n<body>"
            "<div data-role=\"page\" data-theme=\"b\"><div data-role=\"header\" "
            "data-theme=\"b\"><h1>売上表</h1>\n</div>\n<div data-role=\"content\">"
            "<ul data-role=\"listview\" data-inset=\"true\">\n<li>\n"
            "<a href=\"cond.asp?id=3\" data-rel=\"dialog\" data-transition=\"none\">売上表</a>"
            "</li>\n</ul>\n</div><div data-role=\"footer\" data-theme=\"b\"></div>\n</div>\n"
            "</body></html>");
    }
    {
        // The list tag, inset flag and transition come from the context. With no child there is no
        // dialog attribute, and the expected text keeps the two blanks before data-transition.
        SCOPED_TRACE("smartphone menu, HTML, without child, list settings");
        Gen g(MainPage(9));
        g.ctx.smartphone.listviewTag = "ol";
        g.ctx.smartphone.dataInset = false;
        g.ctx.smartphone.transition = "fade";
        // Only the list part is pinned, so this case checks the list settings and nothing else of
        // the page.
        const std::string text = g.Main();
        EXPECT_NE(text.find("<ol data-role=\"listview\" data-inset=\"false\">\n<li>\n"
                            "<a href=\"0\"  data-transition=\"fade\">売上表</a></li>\n</ol>\n"),
                  std::string::npos)
            << text;
    }
}

// Every code kind, frame pattern and kind of child: the rules that matter.
TEST(MainPage, RulesOverEveryCombination) {
    struct ChildCase {
        const char* name;
        std::optional<PageSpec> child;
    };
    // Besides having no child at all, the children cover a result child with and without a new
    // window, and a condition child that asks for one. The condition child shows that the new
    // window alone does not add a target.
    const ChildCase children[] = {
        {"none", std::nullopt},
        {"result, new window", Child(kPageResult, true)},
        {"result", Child(kPageResult, false)},
        {"condition, new window", Child(kPageCondition, true)},
    };
    // 3 code kinds × 4 patterns × 4 children gives 48 generations, each checked against the same
    // rules.
    for (long kind : {kCodeHtml, kCodeAsp, kCodeJsp}) {
        for (long pattern : {0L, 5L, 7L, 9L}) {
            for (const ChildCase& c : children) {
                SCOPED_TRACE(std::to_string(kind) + " pattern " + std::to_string(pattern) + " " +
                             c.name);
                Gen g(MainPage(pattern), kind);
                g.tree.firstChild = c.child;
                const std::string text = g.Main();
                // Patterns 5 and 7 are the phones here. Pattern 9, the smartphone, is excluded
                // from both the phones and the desktop doctype rule.
                const bool mobile = pattern == 5 || pattern == 7;
                EXPECT_EQ(text.find("<!DOCTYPE HTML PUBLIC") != std::string::npos,
                          !mobile && pattern != 9);
                // JSP pages start with the out.clear() block, except the smartphone page. Example:
                // kCodeJsp with pattern 9 must not start with it.
                EXPECT_EQ(text.rfind("<% out.clear(); %>\r\n", 0) == 0,
                          kind == kCodeJsp && pattern != 9);
                // target="blank" needs all of these: an ASP or JSP page, a desktop pattern, and a
                // result child that asks for a new window.
                const bool blank = kind != kCodeHtml && !mobile && pattern != 9 && c.child &&
                                   c.child->pageType == kPageResult && c.child->newWindow;
                EXPECT_EQ(text.find("target=\"blank\"") != std::string::npos, blank);
                EXPECT_EQ(text.find("<a href=\"0\"") != std::string::npos, !c.child);
                if (c.child) {
                    // HTML previews link to the child's work file as a file URL. ASP and JSP link
                    // to the child's folder relative to the page, on every pattern.
                    const std::string address =
                        kind == kCodeHtml ? "file:///site/r.htm?id=7" : "./sub/result.asp?id=7";
                    EXPECT_NE(text.find("<a href=\"" + address + "\""), std::string::npos);
                }
                // One link only.
                const std::size_t first = text.find("<a ");
                // ASSERT stops the case before the substr below. A failed generation gives
                // "(none)", which has no link and is shorter than 14 characters.
                ASSERT_NE(first, std::string::npos);
                EXPECT_EQ(text.find("<a ", first + 1), std::string::npos);
                // "</body></html>" is 14 characters, so every combination must end exactly with
                // it.
                EXPECT_EQ(text.substr(text.size() - 14), "</body></html>");
            }
        }
    }
}

TEST(MainPage, TitlesAndAddressesAreEscapedAndNamesCp932LacksAreRefused) {
    Gen g(MainPage(), kCodeAsp);
    // Escaping turns & into &amp; and < > into &lt; &gt;. The blank becomes &nbsp;, as the title
    // and the link text below both show.
    g.page.title = "A&B <x>";
    PageSpec child = Child(kPageResult, false);
    // A quotation mark in the file name must come out as &quot; inside the href. The empty
    // subfolder gives a bare file name.
    child.fileName = "a\"b.asp";
    child.subFolder = "";
    g.tree.firstChild = child;
    const std::string text = g.Main();
    EXPECT_NE(text.find("<title>A&amp;B&nbsp;&lt;x&gt;</title>"), std::string::npos);
    EXPECT_NE(text.find("<a href=\"a&quot;b.asp?id=7\">A&amp;B&nbsp;&lt;x&gt;</a>"),
              std::string::npos);

    // Both the desktop menu and the smartphone menu refuse a file name that cp932 cannot encode.
    for (long pattern : {0L, 9L}) {
        Gen bad(MainPage(pattern), kCodeAsp);
        PageSpec lacking = Child(kPageResult, false);
        lacking.fileName = "\xF0\x9F\x98\x80.asp";  // an emoji
        bad.tree.firstChild = lacking;
        // The generator is kept in a variable so that error() can be read after the failing call.
        // Main() would drop it.
        CPageGen gen = bad.gen();
        // GenerateMainPage returns an optional: on failure it is empty, the error holds
        // E_INVALIDARG, and its message names the FileName field.
        EXPECT_FALSE(gen.GenerateMainPage());
        EXPECT_EQ(gen.error().hr, E_INVALIDARG);
        EXPECT_NE(gen.error().message.find("FileName"), std::string::npos);
    }
}

TEST(PageTests, ByPatternOutputAndForm) {
    struct Case {
        long pattern, output;
        const char* form;
        bool mobile, imode, jphone, plain, smartphone, download, formPage;
    };
    // Reading the rows: outputs 2, 3, 8 and 10 make download pages on desktop and smartphone, but
    // output 3 on pattern 5 does not. A form name makes a form page only off the phone patterns.
    // "Plain" i-mode shows only in the row pattern 5, output 3.
    const Case cases[] = {
        {0, 0, "", false, false, false, false, false, false, false},
        {0, 2, "", false, false, false, false, false, true, false},
        {0, 3, "F", false, false, false, false, false, true, true},
        {0, 8, "", false, false, false, false, false, true, false},
        {0, 10, "", false, false, false, false, false, true, false},
        {0, 12, "", false, false, false, false, false, false, false},
        {5, 3, "F", true, true, false, true, false, false, false},
        {6, 2, "", true, true, false, false, false, false, false},
        {7, 0, "F", true, false, true, false, false, false, false},
        {9, 3, "F", false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pattern) + "/" + std::to_string(c.output));
        PageSpec p;
        p.framePattern = c.pattern;
        p.outputType = c.output;
        p.formName = c.form;
        Gen g(p);
        CPageGen gen = g.gen();
        EXPECT_EQ(gen.IsMobilePhone(), c.mobile);
        EXPECT_EQ(gen.IsIMode(), c.imode);
        EXPECT_EQ(gen.IsJPhone(), c.jphone);
        EXPECT_EQ(gen.IsIModePlain(), c.plain);
        EXPECT_EQ(gen.IsSmartphone(), c.smartphone);
        EXPECT_EQ(gen.IsDownloadPage(), c.download);
        EXPECT_EQ(gen.IsFormPage(), c.formPage);
    }
    // A SQL Server page counts as direct until a managing server is named. The second gen() picks
    // up the changed page.
    PageSpec sql;
    sql.dbKind = kDbSqlServer;
    Gen direct(sql);
    EXPECT_TRUE(direct.gen().IsDirectSqlServer());
    direct.page.managingServer = "m";
    EXPECT_FALSE(direct.gen().IsDirectSqlServer());
}

TEST(Dispatch, ResultGeneratorsByCodeKindOutputPatternAndCommand) {
    using R = ResultGenerator;
    struct Case {
        long kind, output, pattern, command;
        R expected;
    };
    // Rows to note: JSP on the smartphone with command 1 gets kJspResult, with no smartphone
    // variant. HTML output 10 previews as XML, while ASP output 10 downloads. On pattern 5,
    // command 2 falls back to the list.
    const Case cases[] = {
        {kCodeAsp, 1, 0, 0, R::kAspRecordForm},
        {kCodeAsp, 0, 5, 1, R::kAspRecordFormOnePerPage},
        {kCodeAsp, 0, 7, 3, R::kAspRecordFormOnePerPage},
        {kCodeAsp, 0, 5, 2, R::kAspList},
        {kCodeAsp, 0, 9, 1, R::kSmartphoneRecordPair},
        {kCodeAsp, 0, 9, 0, R::kSmartphoneAspList},
        {kCodeAsp, 0, 0, 3, R::kAspList},
        {kCodeAsp, 12, 0, 0, R::kAspReport},
        {kCodeAsp, 2, 0, 0, R::kAspDownload},
        {kCodeAsp, 10, 0, 0, R::kAspDownload},
        {kCodeJsp, 12, 0, 0, R::kJspReport},
        {kCodeJsp, 0, 9, 1, R::kJspResult},
        {kCodeHtml, 1, 0, 0, R::kFormPreview},
        {kCodeHtml, 0, 6, 3, R::kFormPreviewOnePerPage},
        {kCodeHtml, 0, 9, 1, R::kSmartphoneRecordHtml},
        {kCodeHtml, 0, 9, 0, R::kListPreview},
        {kCodeHtml, 10, 0, 0, R::kXmlPreview},
        {kCodeHtml, 12, 0, 0, R::kReportPreview},
        {kCodeHtml, 3, 0, 0, R::kTextPreview},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.output) + " " +
                     std::to_string(c.pattern) + " " + std::to_string(c.command));
        PageSpec p;
        p.outputType = c.output;
        p.framePattern = c.pattern;
        p.commandType = c.command;
        EXPECT_EQ(ChooseResultGenerator(p, c.kind), c.expected);
    }
}

// The overrides of one generation stay in its context.
TEST(Dispatch, OverridesLiveInTheContextNotThePage) {
    // An insert result on i-mode with 20 rows per page. The phone page shows one record at a time.
    PageSpec p;
    p.pageType = kPageResult;
    p.framePattern = 5;
    p.commandType = kCmdInsert;
    p.numOfPage = 20;
    p.doConnect = true;
    Gen mobile(p, kCodeAsp);
    CPageGen gen = mobile.gen();
    EXPECT_TRUE(gen.Generate().has_value());
    // The generator reports one row per page while the page spec keeps its 20. The override lives
    // in that generation only.
    EXPECT_EQ(gen.NumOfPage(), 1);
    EXPECT_EQ(mobile.page.numOfPage, 20);

    // A desktop report page: generating it turns connecting off in its generator and leaves the
    // page's doConnect set.
    p.framePattern = 0;
    p.outputType = kOutputReport;
    Gen report(p, kCodeAsp);
    CPageGen viewer = report.gen();
    viewer.Generate();
    EXPECT_FALSE(viewer.DoConnect());
    EXPECT_TRUE(report.page.doConnect);
    // Another generation of the same page connects again.
    Gen again(p, kCodeAsp);
    EXPECT_TRUE(again.gen().DoConnect());

    // Page types 4, 5 and 99 have no generator, so Generate gives an empty optional.
    for (long type : {4L, 5L, 99L}) {
        p.pageType = type;
        Gen none(p, kCodeAsp);
        EXPECT_FALSE(none.gen().Generate());
    }
}

TEST(Fragments, TheAspNetDirectiveOncePerText) {
    PageSpec p;
    p.aspX = true;
    Gen g(p, kCodeAsp);
    CPageGen gen = g.gen();
    std::string text;
    // Two calls on one text write the aspcompat directive once. The second call adds nothing.
    gen.AppendAspDirective(text);
    gen.AppendAspDirective(text);
    EXPECT_EQ(text, "<%@ Page aspcompat=\"true\" Language=\"VB\" %>\r\n");
    g.page.aspX = false;
    GenContext fresh;
    std::string plain;
    // The four-argument generator over a fresh context writes nothing when the page is not
    // ASP.NET.
    CPageGen(g.page, g.tree, g.format, fresh).AppendAspDirective(plain);
    EXPECT_EQ(plain, "");
}

TEST(Fragments, CsvOutCodeIsBuiltOverItsOwnCopy) {
    PageSpec p;
    p.outputType = kOutputList;
    p.outputColumnName = true;
    p.csvType = 4;
    p.aspX = true;
    GenContext ctx;
    // The source context says the directive is already written. Every CSV copy must reset this so
    // that the CSV page writes its own.
    ctx.directiveWritten = true;
    struct Case {
        long code;
        long kind;
        bool aspX;
    };
    // Each CSV code picks the copy's code kind, and only kCsvCodeAspX keeps ASP.NET. HTML CSV code
    // is generated as JSP.
    for (const Case& c : {Case{kCsvCodeHtml, kCodeJsp, false}, Case{kCsvCodeAsp, kCodeAsp, false},
                          Case{kCsvCodeAspX, kCodeAsp, true}, Case{kCsvCodeJsp, kCodeJsp, false}}) {
        SCOPED_TRACE(c.code);
        const CsvOutInputs in = CsvOutSpec(p, ctx, c.code);
        EXPECT_EQ(in.context.codeKind, c.kind);
        EXPECT_EQ(in.page.aspX, c.aspX);
        EXPECT_FALSE(in.context.directiveWritten);
        EXPECT_EQ(in.page.outputType, kOutputCsv);
        EXPECT_FALSE(in.page.outputColumnName);
        // The copy is always a plain CSV: no column-name row and type 0, whatever the source page
        // asked for.
        EXPECT_EQ(in.page.csvType, 0);
    }
    // The source page keeps its list output and its csvType 4, so CsvOutSpec changes only its
    // copies.
    EXPECT_EQ(p.outputType, kOutputList);
    EXPECT_EQ(p.csvType, 4);
}

TEST(Assembly, PageHeads) {
    {
        // On J-Phone the CSS flag and the format target are ignored, and the head is a single line
        // without metas for script or styles.
        SCOPED_TRACE("mobile: one line, no target, script or styles");
        PageSpec p = MainPage(7);
        p.useCss = true;
        Gen g(p);
        g.format.target = "main";
        EXPECT_EQ(g.gen().MakePageHead(), "<head>" + kContentType + "<title>売上表</title></head>");
    }
    {
        // A page opened in a new window gets no base target even when the format names one.
        // Without script the script meta goes.
        SCOPED_TRACE("new window: no base target; without script no script meta");
        PageSpec p = MainPage();
        p.newWindow = true;
        p.useScript = false;
        Gen g(p);
        g.format.target = "main";
        EXPECT_EQ(g.gen().MakePageHead(), "<head>\r\n" + kContentType + "\r\n" + kStyleMeta +
                                              "<title>売上表</title>\r\n</head>\r\n");
    }
    {
        // Outer CSS files become link tags in the given order, with blanks kept as they are. The
        // rules are joined without separators in a commented style block, and the format's style
        // block is not used.
        SCOPED_TRACE("CSS: outer files side by side, then the rules");
        PageSpec p = MainPage();
        p.useCss = true;
        p.outerCssFiles = {"a.css", "b c.css"};
        p.cssRules = {"p {}", "h1 {}"};
        Gen g(p);
        g.format.styleBlock = "<style>never</style>";
        EXPECT_EQ(g.gen().MakePageHead(),
                  "<head>\r\n" + kContentType + "\r\n" + kScriptMeta + kStyleMeta +
                      "<link rel=\"stylesheet\" type=\"text/css\" href=\"a.css\">"
                      "<link rel=\"stylesheet\" type=\"text/css\" href=\"b c.css\">"
                      "<style>\r\n<!--\r\np {}h1 {}\r\n-->\r\n</style>\r\n"
                      "<title>売上表</title>\r\n</head>\r\n");
    }
    {
        // A form page keeps the script meta but drops the style meta, the CSS links and the
        // format's style block.
        SCOPED_TRACE("form page: neither CSS nor the format's style block");
        PageSpec p = MainPage();
        p.formName = "入力";
        p.useCss = true;
        p.outerCssFiles = {"a.css"};
        Gen g(p);
        g.format.styleBlock = "<style>never</style>";
        EXPECT_EQ(g.gen().MakePageHead(), "<head>\r\n" + kContentType + "\r\n" + kScriptMeta +
                                              "<title>売上表</title>\r\n</head>\r\n");
    }
}

TEST(Assembly, BodyStartsAndTheirPictures) {
    PageSpec p = MainPage();
    // The teal text colour shows that the text attribute follows the page's colour, not the
    // form's.
    p.html.textColor = kTeal;
    {
        Gen g(p);
        // With true and only the format's picture, the background is a file URL. The backslashes
        // stay as they are.
        g.format.backImage = "C:\\pics\\fmt.gif";
        EXPECT_EQ(g.gen().MakeBodyStart(true),
                  "<body background=\"file://C:\\pics\\fmt.gif\" text=\"#008080\" "
                  "bgcolor=\"#ffffff\" link=\"#0000ff\" vlink=\"#800080\">\r\n");
        // The page's own picture wins over the format's. With false it becomes "Images/" plus the
        // bare file name, with the blank written as %20.
        g.page.html.backImage = "/p/my back.png";
        EXPECT_EQ(g.gen().MakeBodyStart(false),
                  "<body background=\"Images/my%20back.png\" text=\"#008080\" "
                  "bgcolor=\"#ffffff\" link=\"#0000ff\" vlink=\"#800080\">\r\n");
        // CSS moves every colour and picture out of the body tag.
        g.page.useCss = true;
        EXPECT_EQ(g.gen().MakeBodyStart(false), "<body>\r\n");
        // Pattern 6 ignores CSS and writes a one-line phone body: bgcolor first, with no
        // background or vlink.
        g.page.framePattern = 6;
        EXPECT_EQ(g.gen().MakeBodyStart(false),
                  "<body bgcolor=\"#ffffff\" text=\"#008080\" link=\"#0000ff\">");
    }
    {
        SCOPED_TRACE(
            "form page: the screen form's colour and bitmap, the variable form on a "
            "condition page");
        // A condition page that is a form page: its own background picture "never.png" must not
        // appear.
        p.formName = "入力";
        p.pageType = kPageCondition;
        p.html.backImage = "never.png";
        Gen g(p);
        bool askedVariable = false;
        // The form reader supplies the background colour and bitmap. The flag it receives must be
        // true, asking for the variable form of this condition page.
        g.forms = [&](const PageSpec&, bool variable, FormLook* look) {
            askedVariable = variable;
            look->backColor = kTeal;
            look->bitmap = "/f/bg.bmp";
            return S_OK;
        };
        EXPECT_EQ(g.gen().MakeBodyStart(false),
                  "<body background=\"Images/bg.bmp\" text=\"#008080\" bgcolor=\"#008080\" "
                  "link=\"#0000ff\" vlink=\"#800080\">\r\n");
        EXPECT_TRUE(askedVariable);
        // A failing form reader makes the body start empty. Its HRESULT goes through unchanged,
        // and the message names the form.
        g.forms = [](const PageSpec&, bool, FormLook*) { return HRESULT(0x80030002); };
        CPageGen gen = g.gen();
        EXPECT_EQ(gen.MakeBodyStart(false), "");
        EXPECT_EQ(gen.error().hr, HRESULT(0x80030002));
        EXPECT_NE(gen.error().message.find("入力"), std::string::npos);
        // A main page that is a form page reports the same failure.
        g.page.pageType = kPageMain;
        CPageGen main = g.gen();
        EXPECT_FALSE(main.GenerateMainPage());
        EXPECT_EQ(main.error().hr, HRESULT(0x80030002));
    }
}

TEST(Assembly, TablesBackLinksButtonsAndCaptions) {
    PageSpec p = MainPage();
    p.html.border = 1;
    p.html.cellSpacing = 2;
    p.html.cellPadding = 3;
    p.html.borderColor = kTeal;
    Gen g(p);
    std::string table;
    // The attributes come in a fixed order, with the border colour in #rrggbb form.
    g.gen().MakeTableStart(table);
    EXPECT_EQ(table,
              "<table border=\"1\" cellspacing=\"2\" cellpadding=\"3\" "
              "bordercolor=\"#008080\">\r\n");

    struct Back {
        bool link, newWindow, script;
        long output, pattern, type;
        bool shown;
    };
    // The back link shows only with the link flag on, no new window, script on, output 0 or 12, a
    // desktop pattern and page type 3. Each other row turns off exactly one of these.
    const Back backs[] = {
        {true, false, true, 0, 0, 3, true},  {true, false, true, 12, 0, 3, true},
        {true, true, true, 0, 0, 3, false},  {true, false, false, 1, 0, 3, false},
        {true, false, true, 3, 0, 3, false}, {true, false, true, 0, 5, 3, false},
        {true, false, true, 0, 0, 2, false}, {false, false, true, 0, 0, 3, false},
    };
    for (const Back& b : backs) {
        PageSpec q;
        q.linkBackPage = b.link;
        q.newWindow = b.newWindow;
        q.useScript = b.script;
        q.outputType = b.output;
        q.framePattern = b.pattern;
        q.pageType = b.type;
        Gen bg(q);
        std::string out;
        bg.gen().MakeBackLink(out);
        EXPECT_EQ(out, b.shown ? "<p><a href=\"javascript:history.back()\">戻る</a></p>" : "");
    }

    EXPECT_EQ(g.gen().MakeExecuteButtons(),
              "<p><input class=\"inputbutton\" type=\"submit\" name=\"qorEXEC\" value=\"実行\" "
              "id=\"qorEXEC\"><input class=\"inputbutton\" type=\"reset\" name=\"qorRESET\" "
              "value=\"リセット\"></p>\r\n");
    // The phone buttons lose the class and the id, use a half-width reset label and put the line
    // end inside the paragraph.
    g.page.framePattern = 5;
    EXPECT_EQ(g.gen().MakeExecuteButtons(),
              "<p><input type=\"submit\" name=\"qorEXEC\" value=\"実行\"><input type=\"reset\" "
              "name=\"qorRESET\" value=\"ﾘｾｯﾄ\">\r\n</p>");

    std::string captions;
    // The captions take script variable names and embed them as ASP expression blocks. Both calls
    // append to the same string in call order.
    g.gen().MakeRangeCaption("dim_qorPageTop", "dim_qorPageEnd", "dim_qorRecNum", captions);
    g.gen().MakePositionCaption("dim_qorPageTop", "dim_qorRecNum", captions);
    EXPECT_EQ(captions,
              "<p>[ <%= dim_qorPageTop %> - <%= dim_qorPageEnd %> ] <%= dim_qorRecNum %> 件</p>"
              "\r\n<p>[ <%= dim_qorPageTop %> / <%= dim_qorRecNum %> ]</p>\r\n");
}

TEST(Assembly, ClampFieldSize) {
    struct Case {
        long pattern, size, clamped;
    };
    // Pattern 5 caps at 6 and keeps -1. The desktop caps at 80, turns -1 into 20 and keeps 0. The
    // smartphone caps at 80, e.g. 81 gives 80.
    const Case cases[] = {{5, 100, 6}, {5, -1, -1}, {7, 6, 6},   {6, 3, 3},  {0, 100, 80},
                          {0, -1, 20}, {0, 0, 0},   {9, 80, 80}, {9, 81, 80}};
    for (const Case& c : cases) {
        PageSpec p;
        p.framePattern = c.pattern;
        Gen g(p);
        EXPECT_EQ(g.gen().ClampFieldSize(c.size), c.clamped) << c.pattern << " " << c.size;
    }
}

TEST(Assembly, LabelsByDatabaseKindAndWidth) {
    struct Case {
        long kind;
        bool half;
        const char *database, *user, *password;
    };
    // Kind 2 labels the execution station, and kind 3 a server name and user ID, whose ID label
    // has no half-width form. Kinds 1 and 7 name a database. The flag chooses half-width katakana.
    const Case cases[] = {
        {2, false, "実行ステーション", "ユーザー名", "パスワード"},
        {2, true, "実行ｽﾃｰｼｮﾝ", "ﾕｰｻﾞｰ名", "ﾊﾟｽﾜｰﾄﾞ"},
        {3, false, "サーバー名", "利用者ID", "パスワード"},
        {3, true, "ｻｰﾊﾞｰ名", "利用者ID", "ﾊﾟｽﾜｰﾄﾞ"},
        {1, false, "データベース名", "ユーザー名", "パスワード"},
        {7, true, "ﾃﾞｰﾀﾍﾞｰｽ名", "ﾕｰｻﾞｰ名", "ﾊﾟｽﾜｰﾄﾞ"},
    };
    for (const Case& c : cases) {
        PageSpec p;
        p.dbKind = c.kind;
        Gen g(p);
        CPageGen gen = g.gen();
        EXPECT_EQ(web::WebString(gen.GetDatabaseLabelId(c.half)), c.database);
        EXPECT_EQ(web::WebString(gen.GetUserLabelId(c.half)), c.user);
        EXPECT_EQ(web::WebString(gen.GetPasswordLabelId(c.half)), c.password);
    }
}

TEST(Assembly, TemplatesCookieFieldAndNextPageForms) {
    PageSpec p = MainPage();
    p.html.header = "<h1>見出し</h1>";
    Gen g(p);
    ui::Module& module = ui::Module::Get("web_pages_tests");
    // Each placeholder stands on its own line. Placeholders that fill to nothing disappear with
    // their line end, as CSS_Meta, CSS and Footer show below.
    module.AddHtml(1,
                   "<title>{{Title}}</title>\r\n{{JavaScript_Meta}}\r\n{{CSS_Meta}}\r\n{{CSS}}\r\n"
                   "<body{{Body_Attribute}}>\r\n{{Header}}\r\n{{Footer}}\r\nend");
    web::CSrcCode code;
    // Loading copies the resource, so the second Load below restores all the placeholders before
    // the next fill.
    ASSERT_TRUE(code.Load(1, module));
    CPageGen gen = g.gen();
    // FillTemplateHead fills the title, metas, CSS and body attributes. The body attribute starts
    // with a blank and brings its own line end. Header and footer are filled by
    // FillTemplateHeaderFooter.
    ASSERT_TRUE(gen.FillTemplateHead(true, code));
    gen.FillTemplateHeaderFooter(code);
    EXPECT_EQ(code.GetCode(), "<title>売上表</title>\r\n" + kScriptMeta +
                                  "<body background=\"\" text=\"#000000\" bgcolor=\"#ffffff\" "
                                  "link=\"#0000ff\" vlink=\"#800080\">\r\n<h1>見出し</h1>\r\nend");
    g.page.useCss = true;
    g.page.useScript = false;
    ASSERT_TRUE(code.Load(1, module));
    // With CSS on and script off, only the style meta and a bare body remain. The header and
    // footer placeholders stay unfilled because only the head was filled.
    ASSERT_TRUE(g.gen().FillTemplateHead(false, code));
    EXPECT_EQ(code.GetCode(), "<title>売上表</title>\r\n" + kStyleMeta +
                                  "<body>\r\n{{Header}}\r\n{{Footer}}\r\nend");

    // Without an Excel child that keeps a cookie, there is no hidden field.
    EXPECT_EQ(g.gen().MakeExcelCookieField(), "");
    PageSpec excel = Child(kPageResult, false);
    excel.outputType = kOutputExcel;
    excel.cookie = true;
    g.tree.firstChild = excel;
    EXPECT_EQ(g.gen().MakeExcelCookieField(),
              "<input type=\"hidden\" name=\"qorEXCEL_COOKIE\" value=\"EXCEL_COOKIE\">");

    struct Form {
        long kind, pattern, type;
        bool child, newWindow;
        const char* expected;
    };
    // A JSP result page posts to the servlet. The other shown cases without a child post to an
    // empty action. From folder "top" the child in "sub x" is "../sub%20x/result.asp". Only type 2
    // adds the new window's target, and pattern 7 switches to GET with no line end.
    const Form forms[] = {
        {kCodeAsp, 0, 1, false, false, "<form method=\"POST\" action=\"\">\r\n"},
        {kCodeHtml, 0, 1, true, true,
         "<form method=\"POST\" action=\"file:///site/r.htm?id=7\">\r\n"},
        {kCodeAsp, 0, 2, true, true,
         "<form method=\"POST\" action=\"../sub%20x/result.asp\" target=\"_blank\">\r\n"},
        {kCodeAsp, 7, 2, true, true, "<form method=\"GET\" action=\"../sub%20x/result.asp\">"},
        {kCodeJsp, 0, 1, true, false,
         "<form method=\"POST\" action=\"<%= response.encodeURL( \"qorweb\" ) %>\">\r\n"},
        {kCodeJsp, 0, 3, true, false, "<form method=\"POST\" action=\"\">\r\n"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.expected);
        PageSpec q = MainPage(f.pattern);
        q.pageType = f.type;
        q.subFolder = "top";
        Gen fg(q, f.kind);
        if (f.child) {
            PageSpec c = Child(kPageResult, f.newWindow);
            c.subFolder = "sub x";
            fg.tree.firstChild = c;
        }
        std::string out;
        fg.gen().MakeNextPageFormStart(out);
        EXPECT_EQ(out, f.expected);
    }
}

TEST(Fragments, DocumentStarts) {
    struct Case {
        long kind, pattern;
        std::string expected;
    };
    const Case cases[] = {
        {kCodeHtml, 0, kDoctype + "<html lang=\"ja\">\r\n"},
        {kCodeAsp, 5, "<html>"},
        {kCodeJsp, 0, "<% out.clear(); %>\r\n" + kDoctype + "<html lang=\"ja\">\r\n"},
        {kCodeJsp, 7, "<% out.clear(); %>\r\n<html>"},
    };
    for (const Case& c : cases) {
        PageSpec p;
        p.framePattern = c.pattern;
        Gen g(p, c.kind);
        EXPECT_EQ(g.gen().MakeDocumentStart(), c.expected);
    }
}

// Formats 10039 to 10042 by the child's new window, scripts, mobile and
// J-Phone pages.
TEST(Fragments, ResultFormStarts) {
    // Every result form has the same id and name. The tail carries the target and the onsubmit
    // handler, in that order.
    auto form = [](const char* method, const char* action, const char* tail) {
        return std::string("<form method=\"") + method + "\" action=\"" + action +
               "\" id=\"qorRESULTFORM\" name=\"qorRESULTFORM\"" + tail + ">";
    };
    const char* script = " onsubmit=\"qorRESULTFORM_onsubmit();return(false);\"";
    const std::string blankScript = std::string(" target=\"_blank\"") + script;
    struct Case {
        bool newWindow, useScript;
        long pattern;
        std::string expected;
    };
    // With the page and the child both in "sub", the action is the bare "result.asp". Pattern 5
    // drops the target, the script and the line end. Pattern 7 also switches to GET. Pattern 9
    // follows the desktop.
    const Case cases[] = {
        {true, true, 0, form("POST", "result.asp", blankScript.c_str()) + "\r\n"},
        {true, false, 0, form("POST", "result.asp", " target=\"_blank\"") + "\r\n"},
        {false, true, 0, form("POST", "result.asp", script) + "\r\n"},
        {false, false, 0, form("POST", "result.asp", "") + "\r\n"},
        {true, true, 5, form("POST", "result.asp", "")},
        {true, true, 7, form("GET", "result.asp", "")},
        {true, true, 9, form("POST", "result.asp", blankScript.c_str()) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PageSpec p;
        p.useScript = c.useScript;
        p.framePattern = c.pattern;
        p.subFolder = "sub";
        Gen g(p, kCodeAsp);
        g.tree.firstChild = Child(kPageResult, c.newWindow);
        std::string out;
        g.gen().MakeResultFormStart(out, false);
        EXPECT_EQ(out, c.expected);
    }
    {
        SCOPED_TRACE("HTML: the child's id; JSP: the servlet");
        Gen g(PageSpec{}, kCodeHtml);
        // An HTML preview posts to the condition child's id "7", without target or script even
        // though the child asks for a new window.
        g.tree.firstChild = Child(kPageCondition, true);
        std::string out;
        g.gen().MakeResultFormStart(out, false);
        EXPECT_EQ(out, form("POST", "7", "") + "\r\n");
        g.ctx.codeKind = kCodeJsp;
        out.clear();
        g.gen().MakeResultFormStart(out, false);
        EXPECT_EQ(out, form("POST", "<%= response.encodeURL( \"qorweb\" ) %>", script) + "\r\n");
    }
    {
        SCOPED_TRACE("no child: a result page posts to itself");
        PageSpec p;
        p.id = 4;
        p.pageType = kPageResult;
        p.commandType = kCmdUpdate;
        p.fileName = "list.asp";
        Gen g(p, kCodeAsp);
        std::string out;
        g.gen().MakeResultFormStart(out, true);
        // Posting to itself, an update result page with the flag set goes to its confirm page,
        // named as MakeEditPageFileName names it: list.asp becomes listUpdateConfirm.asp.
        EXPECT_EQ(out, form("POST", "listUpdateConfirm.asp", script) + "\r\n");
        out.clear();
        g.ctx.codeKind = kCodeJsp;
        g.page.framePattern = 9;
        g.gen().MakeResultFormStart(out, false);
        // On the JSP smartphone page the servlet address carries the update job's bean id, and the
        // form has no onsubmit.
        EXPECT_EQ(out, form("POST",
                            "<%= response.encodeURL( \"qorweb\" ) %>?<%= QorWebName.JOBBEANID %>="
                            "<%= QorWebBeanId.JB_UPDATE %>",
                            "") +
                           "\r\n");
        out.clear();
        g.ctx.codeKind = kCodeHtml;
        g.gen().MakeResultFormStart(out, false);
        // The HTML preview posts to the page's own id, "4".
        EXPECT_EQ(out, form("POST", "4", "") + "\r\n");
        // Other pages without a child: only the line end.
        g.page.pageType = kPageMain;
        out.clear();
        g.gen().MakeResultFormStart(out, false);
        EXPECT_EQ(out, "\r\n");
        g.page.framePattern = 5;
        out.clear();
        g.gen().MakeResultFormStart(out, false);
        EXPECT_EQ(out, "");
    }
}

TEST(Fragments, JspNextPageFieldsCellsAndFormattedTexts) {
    PageSpec p;
    Gen g(p, kCodeJsp);
    PageSpec child = Child(kPageResult, false);
    child.fileName = "r.jsp";
    g.tree.firstChild = child;
    // The next-page path joins the given prefix, the child's subfolder and its file name with "/".
    // 12 becomes the qorID value and kJobCond the JB_COND job.
    EXPECT_EQ(g.gen().MakeJspNextPageFields("jsp", 12, kJobCond, true),
              "<input type=\"hidden\" name=\"<%= QorWebName.JOBBEANID %>\" "
              "value=\"<%= QorWebBeanId.JB_COND %>\">\r\n"
              "<input type=\"hidden\" name=\"qorNEXTPAGE\" value=\"jsp/sub/r.jsp\">\r\n"
              "<input type=\"hidden\" name=\"qorID\" value=\"12\">\r\n");
    CPageGen gen = g.gen();
    EXPECT_EQ(gen.MakeTableCell(true, "th", "名", true), "<th nowrap>名</th>\r\n");
    EXPECT_EQ(gen.MakeTableCell(false, "td", "x", false), "<td>x</td>");
    EXPECT_EQ(gen.MakeTableCellFromResource(false, "td", web::kIdsExecuteCaption, false),
              "<td>実行</td>");
    // The resource's format receives "srv" in its placeholder.
    EXPECT_EQ(gen.FormatResourceText(web::kIdsAspDataSource, "srv"), "qorDataSource = \"srv\"");
}

TEST(Names, EditAndCsvOutPageNames) {
    struct Case {
        const char* path;
        long command;
        bool confirm;
        const char *edit, *csv;
    };
    // The file name loses its folder, with either separator, and its last extension. The command
    // name goes in before the extension, followed by "Confirm" when asked. Example: "sub/a.b.jsp"
    // becomes "a.bUpdate.jsp". A query keeps the name, and CSV output always adds "CsvOut".
    const Case cases[] = {
        {"list.asp", kCmdInsert, false, "listInsert.asp", "listCsvOut.asp"},
        {"list.asp", kCmdInsert, true, "listInsertConfirm.asp", "listCsvOut.asp"},
        {"C:\\site\\a.asp", kCmdDelete, true, "aDeleteConfirm.asp", "aCsvOut.asp"},
        {"sub/a.b.jsp", kCmdUpdate, false, "a.bUpdate.jsp", "a.bCsvOut.jsp"},
        {"a.asp", kCmdQuery, false, "a.asp", "aCsvOut.asp"},
        {"noext", kCmdUpdate, true, "noextUpdateConfirm", "noextCsvOut"},
    };
    for (const Case& c : cases) {
        PageSpec p;
        p.commandType = c.command;
        Gen g(p);
        CPageGen gen = g.gen();
        EXPECT_EQ(gen.MakeEditPageFileName(c.path, c.confirm), c.edit);
        EXPECT_EQ(gen.MakeCsvOutFileName(c.path), c.csv);
    }
}

TEST(Names, PathsAndImages) {
    PageSpec p;
    p.fileName = "result.asp";
    p.subFolder = "sub";
    p.commandFile = "C:\\data\\社員.kqf";
    p.imageFiles = {"C:\\pics\\a.gif", "/p/b.png"};
    p.imageFolders = {"Images", "sub\\Images"};
    Gen g(p);
    CPageGen gen = g.gen();
    // The full name joins the subfolder and the file with a backslash.
    EXPECT_EQ(gen.GetFullPathName(), "sub\\result.asp");
    EXPECT_EQ(gen.GetPathName("sub"), "result.asp");
    // Relative to the root the name starts with ".\", and from another folder with "..\". From its
    // own folder it is the bare file name.
    EXPECT_EQ(gen.GetPathName(""), ".\\sub\\result.asp");
    EXPECT_EQ(gen.GetPathName("other"), "..\\sub\\result.asp");
    EXPECT_EQ(gen.GetCommandFileName(), "社員.kqf");
    // The image name and folder share an index, and the file keeps only its name after either
    // separator. Seen from "sub": "Images" is "..\Images", "sub\Images" is ".\Images", and index 2
    // past the end gives "".
    EXPECT_EQ(gen.GetImagePathName(0, "sub"), "..\\Images\\a.gif");
    EXPECT_EQ(gen.GetImagePathName(1, "sub"), ".\\Images\\b.png");
    EXPECT_EQ(gen.GetImagePathName(2, "sub"), "");
}

TEST(Names, ConnectOptionValues) {
    struct Case {
        const char *key, *text, *value;
    };
    // The key must match a whole key, case included: "xdatabase", "initdatabase" and "Database" do
    // not match "database". Blanks around the value are trimmed, and empty pairs are skipped. A
    // key with no "=" or an empty value gives "".
    const Case cases[] = {
        {"database", "Server=s; database = db1 ;x=1", "db1"},
        {"database", "xdatabase=a;database=b;", "b"},
        {"database", "initdatabase=x", ""},
        {"database", "Database=sales;Trusted_Connection=No;", ""},
        {"database", "database", ""},
        {"database", "database=;x=1", ""},
        {"Trusted_Connection", "Trusted_Connection=yes; database = sales ;", "yes"},
        {"database", "", ""},
        {"database", "a=1;;database=z", "z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetConnectOptionValue(c.key, c.text), c.value) << c.text;
    }
}

}  // namespace
