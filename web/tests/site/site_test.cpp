// The site's own pages against texts written by hand: frame sets, menu
// pages, empty frame pages, mobile and smartphone menus, style sheets and
// the JSP error page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "web/site.h"

namespace {

using namespace web::site;

// The smartphone settings are read once per process: no user file here.
const bool kNoUserSettings = setenv("XDG_DATA_HOME", "/nonexistent/site-tests", 1) == 0;

// Three top-level pages: one without a child page, one leading to a result
// page, one to a logon page that opens a new window.
SiteState Fixture(long pattern) {
    SiteState s;
    // The title appears in the frame sets, the desktop and mobile heads, and the smartphone
    // header.
    s.title = "売上メニュー";
    s.frameHeader = "head.htm";
    s.frameContents = "menu.htm";
    s.frameMain = "main.htm";
    s.pattern = pattern;
    s.textColor = 0x332211;  // stored with red in the low byte
    s.backColor = 0x665544;
    // Stored the same way as textColor: 0xFF0000 comes out as link="#0000ff", and 0x800080 stays
    // #800080.
    s.link = 0xFF0000;
    s.linked = 0x800080;
    s.backImage = "/img/bg.gif";
    s.formatHeader = "<h1>見出し</h1>";
    s.formatFooter = "<hr>";
    // Same text as kFormatStyle, which every desktop head carries unless style sheets are used.
    s.formatStyle = "<style>\r\n<!--\r\nbody {}\r\n-->\r\n</style>\r\n";
    // No target: the second field is written into the menu as is, here <i>準備中</i>, and the title
    // 受注 never appears.
    MenuEntry none{"受注", "<i>準備中</i>", "", std::nullopt};
    // Result page, id 12. Its title tests escaping, 売上 & 在庫 becoming kSales, and its backslashed
    // ASP and JSP names come out with '/'.
    MenuEntry result{
        "売上 & 在庫", "", "",
        MenuTarget{12, "/w/売上.htm", "sub\\uri.asp", "sub\\uri.jsp", kPageResult, false}};
    // Logon page, id 13. The last field, true, gives target="_blank" in ASP and JSP menus and
    // data-rel="dialog" in the smartphone list.
    MenuEntry logon{"ログオン", "", "",
                    MenuTarget{13, "/w/logon.htm", "logon.asp", "logon.jsp", kPageLogon, true}};
    s.entries = {none, result, logon};
    return s;
}

SiteState DropDown(long pattern) {
    SiteState s = Fixture(pattern);
    // Both flags on make the menu a form with a select list, except in the smartphone layout.
    s.comboBox = s.useScript = true;
    return s;
}

SiteState WithCss(long pattern) {
    SiteState s = Fixture(pattern);
    // With useCss the head carries link tags and one style block instead of the format style, and
    // the body tag has no attributes.
    s.useCss = true;
    s.outerCssFiles = {"base.css", "site\\print.css"};
    s.innerStyles = {"p {color: #ff0000;}", "h1 {font-size: 12pt;}"};
    return s;
}

const std::string kDoctype =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html lang=\"ja\">\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n";
const std::string kScriptMeta =
    "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\">\r\n";
const std::string kStyleMeta = "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n";
const std::string kFormatStyle = "<style>\r\n<!--\r\nbody {}\r\n-->\r\n</style>\r\n";
const std::string kTitleEnd = "<title>売上メニュー</title>\r\n</head>\r\n";
const std::string kScript =
    "<script type=\"text/javascript\">\r\n<!--\r\nfunction qorCOMMANDFORM_onsubmit()\r\n{\r\n"
    "\tvar form = document.qorCOMMANDFORM;\r\n\tvar list = form.qorCOMMANDLIST;\r\n"
    "\tvar value = list.options[list.selectedIndex].value;\r\n"
    "\tif( navigator.userAgent.indexOf( \"MSIE\" ) == -1 )\r\n"
    "\t\tvalue = encodeURI( value );\r\n\tif( value != \"\" ){\r\n\t\tform.action = value;\r\n"
    "\t\tform.submit();\r\n\t}\r\n}\r\n//-->\r\n</script>\r\n";

// Desktop head without script: the extra, usually a base target, goes after the format style and
// before the title.
std::string Head(const std::string& extra) {
    return kDoctype + kStyleMeta + kFormatStyle + extra + kTitleEnd;
}
// With the drop-down, the script-type meta comes first and the submit script precedes the extra.
std::string ScriptHead(const std::string& extra) {
    return kDoctype + kScriptMeta + kStyleMeta + kFormatStyle + kScript + extra + kTitleEnd;
}

// Body start of HTML pages.
const std::string kBodyHtml =
    "<body background=\"file:///img/bg.gif\" text=\"#112233\" bgcolor=\"#445566\" "
    "link=\"#0000ff\" vlink=\"#800080\">";
// Body start of ASP and JSP pages, with the picture moved under Images/.
const std::string kBodySite =
    "<body background=\"Images/bg.gif\" text=\"#112233\" bgcolor=\"#445566\" link=\"#0000ff\" "
    "vlink=\"#800080\">";
// Mobile layouts share a bare head and a body with colours only.
const std::string kMobileHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
    "<title>売上メニュー</title></head>";
const std::string kMobileBody = "<body bgcolor=\"#445566\" text=\"#112233\" link=\"#0000ff\">";
const std::string kEnd = "</body></html>";
const std::string kNoFrames =
    "<p>このページにはフレームが使用されていますが、お使いのブラウザではサポートされていません。"
    "</p>";
// Spaces in a title become &nbsp; and & becomes &amp;.
const std::string kSales = "売上&nbsp;&amp;&nbsp;在庫";
// JSP addresses go through qorweb, with jsp/ before the page's JSP name and & written as &amp;
// inside the attribute.
const std::string kJspSales = "qorweb?JOBBEANID=0&amp;qorNEXTPAGE=jsp/sub/uri.jsp&amp;qorID=0";
const std::string kJspLogon = "qorweb?JOBBEANID=0&amp;qorNEXTPAGE=jsp/logon.jsp&amp;qorID=0";

struct PageCase {
    const char* name;
    SiteState state;
    // Site page id: -1 is the first page, and -2 to -4 are the frame pages in frame order.
    long id;
    long kind;
    std::string expected;
};

TEST(SitePages, HandWrittenPages) {
    const std::vector<PageCase> cases = {
        {"header frame set", Fixture(kPatternHeader), -1, kTypeHtml,
         "<html><head><title>売上メニュー</title></head>\r\n<frameset rows=\"80,*\">\r\n"
         "<frame name=\"header\" target=\"main\" scrolling=\"auto\" src=\"head.htm?id=-2\">\r\n"
         "<frame name=\"main\" src=\"main.htm?id=-3\">\r\n<noframes>\r\n<body>\r\n" +
             kNoFrames + "\r\n</body></noframes></frameset></html>"},
        {"header menu, links side by side in one paragraph", Fixture(kPatternHeader), -2, kTypeHtml,
         Head("<base target=\"main\">") + kBodyHtml + "<h1>見出し</h1><p><i>準備中</i>" +
             "<a href=\"file:///w/売上.htm?id=12\">" + kSales + "</a>&nbsp;" +
             "<a href=\"file:///w/logon.htm?id=13\">ログオン</a>&nbsp;<hr></p>" + kEnd},
        {"header's second frame: empty, no base target", Fixture(kPatternHeader), -3, kTypeHtml,
         Head("") + kBodyHtml + kEnd},
        {"contents frame set", Fixture(kPatternContents), -1, kTypeAsp,
         "<html><head><title>売上メニュー</title></head>\r\n<frameset cols=\"150,*\">\r\n"
         "<frame name=\"contents\" target=\"main\" src=\"menu.htm?id=-2\">\r\n"
         "<frame name=\"main\" src=\"main.htm?id=-3\">\r\n  <noframes>\r\n<body>\r\n" +
             kNoFrames + "\r\n</body></noframes></frameset></html>"},
        {"contents menu as drop-down", DropDown(kPatternContents), -2, kTypeHtml,
         ScriptHead("<base target=\"main\">") + kBodyHtml + "<h1>見出し</h1>" +
             "<form method=\"POST\" action=\"\" id=\"qorCOMMANDFORM\" name=\"qorCOMMANDFORM\" "
             "onsubmit=\"qorCOMMANDFORM_onsubmit(); return(false);\"><p>"
             "<select size=\"1\" name=\"qorCOMMANDLIST\">"
             "<option selected value=\"\">---コマンドを選択してください---</option>\r\n"
             "<option value=\"file:///w/売上.htm?id=12\">" +
             kSales +
             "</option><option value=\"file:///w/logon.htm?id=13\">ログオン</option></select>"
             "<input class=\"inputbutton\" type=\"submit\" name=\"qorSUBMIT\" value=\"実行\">"
             "</p></form><hr>" +
             kEnd},
        {"nest frame set", Fixture(kPatternNest), -1, kTypeJsp,
         "<html><head><title>売上メニュー</title></head>\r\n<frameset cols=\"150,*\">\r\n"
         "<frame name=\"left\"  target=\"rtop\" src=\"head.htm?id=-2\">\r\n"
         "<frameset rows=\"120,*\">\r\n<frame name=\"rtop\" target=\"main\" "
         "src=\"menu.htm?id=-3\">\r\n<frame name=\"main\" src=\"main.htm?id=-4\">\r\n"
         "</frameset>\r\n  <noframes>\r\n  <body>\r\n  " +
             kNoFrames + "\r\n</body></noframes></frameset>\r\n</html>"},
        {"nest menu: result page to main, new window to _blank", Fixture(kPatternNest), -2,
         kTypeAsp,
         Head("<base target=\"rtop\">") + kBodySite + "<h1>見出し</h1><p><i>準備中</i>" +
             "<p><a href=\"sub/uri.asp\" target=\"main\">" + kSales + "</a></p>" +
             "<p><a href=\"logon.asp\" target=\"_blank\">ログオン</a></p><hr>" + kEnd},
        {"nest's second frame aims at main", Fixture(kPatternNest), -3, kTypeAsp,
         Head("<base target=\"main\">") + kBodySite + kEnd},
        {"nest's third frame", Fixture(kPatternNest), -4, kTypeAsp, Head("") + kBodySite + kEnd},
        {"banner frame set", Fixture(kPatternBannerContents), -1, kTypeHtml,
         "<html><head><title>売上メニュー</title></head>\r\n<frameset rows=\"80,*\">\r\n"
         "<frame name=\"banner\" target=\"contents\" src=\"head.htm?id=-2\">\r\n"
         "<frameset cols=\"150,*\">\r\n<frame name=\"contents\" target=\"main\" "
         "src=\"menu.htm?id=-3\">\r\n<frame name=\"main\" src=\"main.htm?id=-4\">\r\n"
         "  </frameset>\r\n  <noframes>\r\n  <body>\r\n  " +
             kNoFrames + "\r\n  </body>  </noframes></frameset>\r\n</html>"},
        {"banner menu in JSP: servlet addresses with JOBBEANID 0", Fixture(kPatternBannerContents),
         -2, kTypeJsp,
         Head("<base target=\"contents\">") + kBodySite + "<h1>見出し</h1><i>準備中</i>" +
             "<a href=\"" + kJspSales + "\" target=\"main\">" + kSales + "</a>&nbsp;" +
             "<a href=\"" + kJspLogon + "\" target=\"_blank\">ログオン</a>&nbsp;<hr></p>" + kEnd},
        {"nest 2 frame set", Fixture(kPatternNest2), -1, kTypeHtml,
         "<html><head><title>売上メニュー</title></head>\r\n<frameset cols=\"150,*\">\r\n"
         "<frameset rows=\"39,*\">\r\n<frame name=\"ltop\" target=\"main\" "
         "src=\"head.htm?id=-2\" scrolling=\"auto\">\r\n <frame name=\"lbottom\" "
         "target=\"right\" src=\"menu.htm?id=-3\" scrolling=\"auto\">\r\n</frameset>\r\n"
         "<frame name=\"right\" src=\"main.htm?id=-4\">\r\n<noframes>\r\n<body>\r\n" +
             kNoFrames + "\r\n</body></noframes></frameset></html>"},
        {"nest 2 menu", Fixture(kPatternNest2), -2, kTypeHtml,
         Head("<base target=\"lbottom\">") + kBodyHtml + "<h1>見出し</h1><i>準備中</i>" +
             "<a href=\"file:///w/売上.htm?id=12\">" + kSales + "</a>&nbsp;" +
             "<a href=\"file:///w/logon.htm?id=13\">ログオン</a>&nbsp;<hr>" + kEnd},
        {"nest 2's second frame aims at right", Fixture(kPatternNest2), -3, kTypeJsp,
         Head("<base target=\"right\">") + kBodySite + kEnd},
        {"single menu page", Fixture(kPatternSimple), -1, kTypeHtml,
         Head("") + kBodyHtml + "<h1>見出し</h1><p><p><i>準備中</i>" +
             "<p><a href=\"file:///w/売上.htm?id=12\">" + kSales + "</a></p>" +
             "<p><a href=\"file:///w/logon.htm?id=13\">ログオン</a></p><hr>" + kEnd},
        {"single menu page has no frame pages", Fixture(kPatternSimple), -2, kTypeHtml, ""},
        {"single menu page with style sheets", WithCss(kPatternSimple), -1, kTypeAsp,
         kDoctype + kStyleMeta +
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"base.css\">"
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"site\\print.css\">"
             "<style>\r\n<!--\r\np {color: #ff0000;}h1 {font-size: 12pt;}\r\n-->\r\n"
             "</style>\r\n" +
             kTitleEnd + "<body><h1>見出し</h1><p><p><i>準備中</i>" +
             "<p><a href=\"sub/uri.asp\">" + kSales + "</a></p>" +
             "<p><a href=\"logon.asp\" target=\"_blank\">ログオン</a></p><hr>" + kEnd},
        // Access keys count positions: the first page has no link.
        {"i-mode menu", WithCss(kPatternIMode), -1, kTypeHtml,
         kMobileHead + kMobileBody + "<h1>見出し</h1><p><i>準備中</i>" +
             "<a href=\"file:///w/売上.htm?id=12\" accesskey=\"2\">&#63880;" + kSales +
             "</a><br><a href=\"file:///w/logon.htm?id=13\" accesskey=\"3\">&#63881;ログオン</a>"
             "</p><hr>" +
             kEnd},
        {"J-Phone menu", Fixture(kPatternJPhoneWeb), -1, kTypeAsp,
         kMobileHead + kMobileBody + "<h1>見出し</h1><p><i>準備中</i>" +
             "<a href=\"sub/uri.asp\" DIRECTKEY=\"2\">" + kSales +
             "</a><br><a href=\"logon.asp\" DIRECTKEY=\"3\">ログオン</a></p><hr>" + kEnd},
        {"smartphone menu: one body start", Fixture(kPatternSmartPhone), -1, kTypeJsp,
         "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"shift_jis\">\n"
         "<link rel=stylesheet href=jquery.mobile.min.css>"
         "<script src=jquery-1.12.4.min.js ></script><script src=jquery.mobile.min.js ></script>"
         "<script>$.mobile.ajaxEnabled = false;</script>\r\n<title>売上メニュー</title>\r\n"
         "</head>\r\n<body>\r\n"
         "<div data-role=\"page\" data-theme=\"b\"><div data-role=\"header\" data-theme=\"b\">"
         "<h1>売上メニュー</h1>\n</div>\n<div data-role=\"content\">"
         "<ul data-role=\"listview\" data-inset=\"true\">\n<li>\n<i>準備中</i><li>\n"
         "<a href=\"" +
             kJspSales + "\"  data-transition=\"none\">" + kSales + "</a></li>\n<li>\n<a href=\"" +
             kJspLogon +
             "\" data-rel=\"dialog\" data-transition=\"none\">ログオン</a></li>\n</ul>\n</div>"
             "<div data-role=\"footer\" data-theme=\"b\"></div>\n</div>\n" +
             kEnd},
        {"smartphone has no frame pages", Fixture(kPatternSmartPhone), -2, kTypeJsp, ""},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two extra arguments given are "servlet" and "jsp", the same for every case.
        EXPECT_EQ(GenerateSite(c.state, c.id, c.kind, "servlet", "jsp"), c.expected);
    }
}

// Every layout, code kind and site page id: the pages that exist are whole
// documents carrying each entry's address once, and the others are empty.
TEST(SitePages, EveryLayoutKindAndPage) {
    struct Kind {
        long kind;
        // The address each kind writes for the result and logon entries; ASP uses the ASP name and
        // JSP the JSP name.
        const char* sales;
        const char* logon;
    };
    const Kind kinds[] = {{kTypeHtml, "file:///w/売上.htm?id=12", "file:///w/logon.htm?id=13"},
                          {kTypeAsp, "sub/uri.asp", "logon.asp"},
                          {kTypeJsp, "jsp/sub/uri.jsp", "jsp/logon.jsp"}};
    for (long pattern = 0; pattern <= 9; ++pattern) {
        // Layouts 1 to 4 and 8 are framed: -1 is the frame set and -2 the menu. The others put the
        // menu at -1 and must give empty text for every other id.
        const bool framed =
            pattern == 1 || pattern == 2 || pattern == 3 || pattern == 4 || pattern == 8;
        for (const Kind& k : kinds) {
            for (bool dropDown : {false, true}) {
                const SiteState s = dropDown ? DropDown(pattern) : Fixture(pattern);
                // For a framed layout every id from -2 to -4 must give a whole page, with the
                // entries only at -2.
                for (long id = -1; id >= -4; --id) {
                    SCOPED_TRACE(testing::Message() << "pattern " << pattern << " kind " << k.kind
                                                    << " id " << id << " drop-down " << dropDown);
                    const std::string page = GenerateSite(s, id, k.kind, "servlet", "jsp");
                    const bool menu = framed ? id == -2 : id == -1;
                    if (framed && id == -1) {
                        EXPECT_NE(page.find("<frameset"), std::string::npos);
                        continue;
                    }
                    if (!framed && id != -1) {
                        EXPECT_EQ(page, "");
                        continue;
                    }
                    // rfind equals size minus kEnd's length only when the page ends with kEnd. An
                    // empty page fails too, since npos differs from the wrapped difference.
                    EXPECT_EQ(page.rfind(kEnd), page.size() - kEnd.size());
                    const bool hasSales = page.find(k.sales) != std::string::npos;
                    const bool hasLogon = page.find(k.logon) != std::string::npos;
                    // Both addresses appear exactly where the menu is and nowhere else, so frame
                    // pages carry no entries.
                    EXPECT_EQ(hasSales, menu);
                    EXPECT_EQ(hasLogon, menu);
                    // No entry for the page without a child.
                    EXPECT_EQ(page.find("受注"), std::string::npos);
                    // The mobile menus take the drop-down too; the smartphone's is a list.
                    const bool usesForm = menu && dropDown && pattern != 9;
                    EXPECT_EQ(page.find("<form") != std::string::npos, usesForm);
                }
            }
        }
    }
}

TEST(SitePages, TitlesAndAddressesAreEscaped) {
    SiteState s = Fixture(kPatternContents);
    s.title = "A<B>&\"C\"";
    s.frameContents = "a\"b.htm";
    // A work file name that would close the href attribute and open a script tag. It must come out
    // escaped, with no raw <script> anywhere in the menu.
    s.entries[1].target->workFilename = "/w/x\"><script>.htm";
    const std::string frameSet = GenerateSite(s, -1, kTypeHtml, "", "");
    EXPECT_NE(frameSet.find("<title>A&lt;B&gt;&amp;&quot;C&quot;</title>"), std::string::npos);
    // The quote in the frame file's name is escaped, and ?id=-2 follows it.
    EXPECT_NE(frameSet.find("src=\"a&quot;b.htm?id=-2\""), std::string::npos);
    const std::string menu = GenerateSite(s, -2, kTypeHtml, "", "");
    EXPECT_NE(menu.find("href=\"file:///w/x&quot;&gt;&lt;script&gt;.htm?id=12\""),
              std::string::npos);
    EXPECT_EQ(menu.find("<script>"), std::string::npos);
}

TEST(SiteStyles, StyleSheetsAndStyleBlocks) {
    // Takes imports, then style rules. Each becomes a CRLF-ended line with imports first, and
    // empty lists give "".
    EXPECT_EQ(GenerateOuterCssFile({{"a.css", "sub/b.css"}, {}}),
              "@import url(\"a.css\");\r\n@import url(\"sub/b.css\");\r\n");
    EXPECT_EQ(GenerateOuterCssFile({{"a.css"}, {"p {color: #000000;}", "h1 {}"}}),
              "@import url(\"a.css\");\r\np {color: #000000;}\r\nh1 {}\r\n");
    EXPECT_EQ(GenerateOuterCssFile({}), "");
    SiteState s = WithCss(kPatternSimple);
    // Outer files become link tags exactly as written, backslash kept, with nothing between the
    // tags.
    EXPECT_EQ(GenerateOuterCssFiles(s),
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"base.css\">"
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"site\\print.css\">");
    // Inner styles are joined with no separator.
    EXPECT_EQ(GenerateInnerCssStyles(s), "p {color: #ff0000;}h1 {font-size: 12pt;}");
    s.outerCssFiles.clear();
    s.innerStyles.clear();
    EXPECT_EQ(GenerateOuterCssFiles(s), "");
    EXPECT_EQ(GenerateInnerCssStyles(s), "");
}

TEST(SiteErrorPage, BackLinkOnlyWithScriptsOutsideMobileLayouts) {
    // Every error page starts with these two JSP directives.
    const std::string top =
        "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n"
        "<%@ page isErrorPage=\"true\" %>\r\n";
    // The message comes from the thrown exception, or else from the MSG request parameter.
    const std::string script =
        "\r\n<%\r\n\tString msg;\r\n\tif( null != exception )\r\n"
        "\t\tmsg = exception.getMessage();\r\n\telse\r\n"
        "\t\tmsg = request.getParameter( \"MSG\" );\r\n%>\r\n<p><%=msg%></p>\r\n";
    const std::string back = "<p><a href=\"javascript:history.back()\">戻る</a></p>\r\n";
    const std::string end = "</body>\r\n</html>";

    SiteState s = Fixture(kPatternSimple);
    s.useScript = true;
    // Desktop layout with script on: the back link follows the message.
    EXPECT_EQ(GenerateErrorJSP(s), top + Head("") + kBodySite + script + back + end);
    s.useScript = false;
    EXPECT_EQ(GenerateErrorJSP(s), top + Head("") + kBodySite + script + end);
    // A mobile layout drops the back link even with script on, and uses the mobile head and body.
    SiteState mobile = Fixture(kPatternIMode);
    mobile.useScript = true;
    EXPECT_EQ(GenerateErrorJSP(mobile), top + kMobileHead + kMobileBody + script + end);
}

TEST(SitePages, BodyStartWithoutPicture) {
    SiteState s = Fixture(kPatternSimple);
    // With no picture the background attribute is still written, empty.
    s.backImage.clear();
    EXPECT_EQ(MakeBodyStart(s, kTypeAsp),
              "<body background=\"\" text=\"#112233\" bgcolor=\"#445566\" link=\"#0000ff\" "
              "vlink=\"#800080\">");
    // A Windows path keeps only the file name, under Images/, with its space percent-encoded as
    // %20.
    s.backImage = "C:\\pics\\my bg.gif";
    EXPECT_EQ(MakeBodyStart(s, kTypeJsp),
              "<body background=\"Images/my%20bg.gif\" text=\"#112233\" bgcolor=\"#445566\" "
              "link=\"#0000ff\" vlink=\"#800080\">");
}

}  // namespace
