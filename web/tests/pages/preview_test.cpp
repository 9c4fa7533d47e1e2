// The previews of result pages and the paging and record links of previews
// and JSP pages, over snapshots written by hand and a command read from a
// table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfiles.h"
#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// Builds a column whose caption and real name are the same text, so one string finds both the
// header and the field in the generated page. The size defaults to 10.
CommandColumn Column(std::string caption, long size = 10) {
    CommandColumn c;
    c.caption = caption;
    c.realName = caption;
    c.size = size;
    return c;
}

// Three columns, the third's caption needing escapes.
CommandColumns Columns3() {
    CommandColumns c;
    c.columns = {Column("コード"), Column("名前"), Column("備考<&>")};
    return c;
}

// Test fixture holding every input the generator is built from. Each test or case makes a fresh
// Gen, so settings never carry over between cases.
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    // Columns the column reader in gen() hands back. Tests edit them before generating to change
    // what the preview shows.
    CommandColumns columns = Columns3();
    // Answer given to the user-SQL query. True makes every preview show only the kUserSql notice
    // in place of its data.
    bool userSql = false;

    // Page id 4 shows up in kSelf as "?id=4", commandId 2 as "qorID=2" in the JSP links, and the
    // work file name becomes the file URL of kSelf.
    Gen() {
        page.id = 4;
        page.commandId = 2;
        page.pageType = kPageResult;
        page.title = "売上<一覧>";
        page.commandFile = "sales.kqf";
        page.commandName = "売上";
        page.fileName = "list.htm";
        page.workFilename = "/work area/list.htm";
        // Only the last four captions are filled. The record navigation shows them as next,
        // previous, first and last (次へ, 前へ, 先頭, 最後), and the first four are left empty.
        format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
        ctx.codeKind = kCodeHtml;
    }
    // Makes a new generator on each call, with no form-look reader. The two lambdas capture this
    // and read userSql and columns only when the generator calls them, so the Gen must outlive the
    // generator and later edits to those fields still take effect.
    CPageGen gen() {
        return CPageGen(
            page, tree, format, ctx, nullptr,
            [this](const PageSpec&, bool* out) {
                *out = userSql;
                return S_OK;
            },
            [this](const PageSpec&, bool, CommandColumns* out) {
                *out = columns;
                return S_OK;
            });
    }
    // A failed generation gives "(failed)" rather than an empty optional, so text checks fail with
    // a readable value instead of dereferencing nothing.
    std::string Result() { return gen().GenerateResultPage().value_or("(failed)"); }
};

// The size test comes first because text.size() - end.size() would wrap around for a text shorter
// than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Target of every HTML paging link in the preview: the work file name as a file URL, plus the page
// id set in Gen.
const std::string kSelf = "file:///work area/list.htm?id=4";
// Notice a user-SQL command gets in place of its data, as an exact line with its CRLF.
const std::string kUserSql = "<p>ユーザー作成コマンドはプレビューできません。</p>\r\n";

TEST(Preview, ListCaptionAndPagingFollowTheRecordsPerPage) {
    struct Case {
        long perPage;
        long commandType;
        const char* caption;
        int pageLinks;
        bool prevNext;
        bool buttons;
    };
    // The preview has 100 records. At 10 per page there are 10 page links; at 30 per page, 100/30
    // rounds up to 4. With 0 per page, all 30 shown records are on one page, so there is no paging
    // at all.
    const Case cases[] = {
        {10, kCmdQuery, "<p>[ 1 - 10 ] 100 件</p>", 10, true, false},
        {0, kCmdQuery, "<p>[ 1 - 30 ] 30 件</p>", 0, false, false},
        {30, kCmdQuery, "<p>[ 1 - 30 ] 100 件</p>", 4, true, false},
        // An entry page shows its fields and buttons, no position.
        {10, kCmdInsert, nullptr, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perPage << " / " << c.commandType);
        Gen g;
        g.page.numOfPage = c.perPage;
        g.page.commandType = c.commandType;
        const std::string text = g.Result();
        if (c.caption) {
            EXPECT_EQ(Count(text, c.caption), 1);
        } else {
            EXPECT_EQ(text.find("件</p>"), std::string::npos);
        }
        // Counts the numbered links, plus one trailing next link when any numbers appear, plus the
        // previous/next pair. For 10 per page that is 10 + 1 + 2 = 13.
        EXPECT_EQ(Count(text, "<a href=\"" + kSelf + "\">["),
                  c.pageLinks + (c.pageLinks ? 1 : 0) + (c.prevNext ? 2 : 0));
        EXPECT_EQ(Count(text, ">[1]</a>"), c.pageLinks ? 1 : 0);
        EXPECT_EQ(Count(text, ">[前のページ]</a>"), c.prevNext ? 1 : 0);
        EXPECT_EQ(Count(text, "name=\"qorEXEC\""), c.buttons ? 1 : 0);
        EXPECT_EQ(Count(text, "name=\"qorRESET\""), c.buttons ? 1 : 0);
        // Document texts are escaped as on the real pages.
        EXPECT_EQ(text.find("<&>"), std::string::npos);
        EXPECT_NE(text.find("<title>売上&lt;一覧&gt;</title>"), std::string::npos);
        EXPECT_TRUE(EndsWith(text, "</form></body></html>"));
    }
}

TEST(PagingLinks, PageNumberLinksAreCappedAtTwenty) {
    // Pairs of records per page and expected numbered links over 100 records. 30 and 33 both round
    // up to 4, 100 and 250 give 1, and 1 per page would give 100 but stops at 20.
    const std::pair<long, int> cases[] = {{30, 4}, {1, 20}, {10, 10}, {33, 4}, {100, 1}, {250, 1}};
    for (const auto& [perPage, links] : cases) {
        SCOPED_TRACE(perPage);
        Gen g;
        g.page.numOfPage = perPage;
        std::string out;
        g.gen().MakePageNumberLinks(out);
        // The extra link is the [次のページ] link that closes the block.
        EXPECT_EQ(Count(out, "<a href=\"" + kSelf + "\">"), links + 1);
        // The last numbered link is exactly [links], and [links+1] must not exist, so the count is
        // neither short nor one over.
        EXPECT_EQ(Count(out, ">[" + std::to_string(links) + "]</a>"), 1);
        EXPECT_EQ(Count(out, ">[" + std::to_string(links + 1) + "]</a>"), 0);
        EXPECT_TRUE(EndsWith(out, "<br><a href=\"" + kSelf + "\">[次のページ]</a></p>"));
    }
    // A Gen that never sets numOfPage gets no page-number block at all, not even the closing next
    // link.
    Gen none;
    std::string out;
    none.gen().MakePageNumberLinks(out);
    EXPECT_EQ(out, "");
}

TEST(PagingLinks, PageLinksByTelephoneAndCodeKind) {
    struct Case {
        long pattern;
        long kind;
        std::string expected;
    };
    const std::string a = "<a href=\"" + kSelf + "\"";
    // Pattern 0 gives both links in one paragraph. Pattern 5 adds accesskey attributes, character
    // references and half-width text, each link after a <br>. Pattern 7 uses DIRECTKEY. ASP pages
    // get nothing. JSP wraps each link in an rsBean2 check and passes qorID=2 from commandId.
    const Case cases[] = {
        {0, kCodeHtml, "<p>" + a + ">[前のページ]</a>" + a + ">[次のページ]</a></p>"},
        {5, kCodeHtml,
         "<br>" + a + " accesskey=\"1\">&#63879;[前のﾍﾟｰｼﾞ]</a><br>" + a +
             " accesskey=\"3\">&#63881;[次のﾍﾟｰｼﾞ]</a>"},
        {7, kCodeHtml,
         "<br>" + a + " DIRECTKEY=\"1\">[前のページ]</a><br>" + a +
             " DIRECTKEY=\"3\">[次のページ]</a>"},
        {0, kCodeAsp, ""},
        {0, kCodeJsp,
         "<p><% if( rsBean2.isPrevPage() ){ %>\r\n"
         "<a href=\"<%= response.encodeURL( \"qorweb\" ) %>?<%= QorWebName.JOBBEANID %>="
         "<%= QorWebBeanId.JB_QUERY %>&qorPAGETOP=<%= rsBean2.getPrevPageIndex() %>&qorID=2\">"
         "[前のページ]</a><% } %>\r\n"
         "<% if( rsBean2.isNextPage() ){ %>\r\n"
         "<a href=\"<%= response.encodeURL( \"qorweb\" ) %>?<%= QorWebName.JOBBEANID %>="
         "<%= QorWebBeanId.JB_QUERY %>&qorPAGETOP=<%= rsBean2.getNextPageIndex() %>&qorID=2\">"
         "[次のページ]</a><% } %>\r\n</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.kind);
        Gen g;
        g.page.framePattern = c.pattern;
        std::string out;
        g.gen().MakePageNavigation(c.kind, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(PagingLinks, RecordLinksByTelephoneScriptAndCodeKind) {
    const std::string a = "<a href=\"" + kSelf + "\"";
    const std::string job =
        "<a href=\"<%= response.encodeURL( \"qorweb\" ) %>?<%= QorWebName.JOBBEANID %>="
        "<%= QorWebBeanId.JB_QUERY %>&qorPAGETOP=";
    struct Case {
        long pattern;
        bool script;
        long kind;
        std::string expected;
    };
    // With script, pattern 0 gives the four buttons from format.buttonCaptions. Without script it
    // gives bracketed links. Patterns 5 and 7 give arrow links with key attributes. ASP with
    // script gives only an empty paragraph.
    const Case cases[] = {
        {5, true, kCodeHtml,
         "<p>" + a + " accesskey=\"1\">&#63879;[←]</a>" + a +
             " accesskey=\"3\">&#63881;[→]</a></p>"},
        {7, true, kCodeHtml,
         "<p>" + a + " DIRECTKEY=\"1\">[←]</a>" + a + " DIRECTKEY=\"3\">[→]</a></p>"},
        {0, true, kCodeHtml,
         "<p><p><input class=\"inputbutton\" type=\"button\" name=\"qorTOPBUTTON\" value=\"先頭\">"
         "<input class=\"inputbutton\" type=\"button\" name=\"qorPREVBUTTON\" value=\"前へ\">"
         "<input class=\"inputbutton\" type=\"button\" name=\"qorNEXTBUTTON\" value=\"次へ\">"
         "<input class=\"inputbutton\" type=\"button\" name=\"qorLASTBUTTON\" value=\"最後\">"
         "</p></p>"},
        {0, false, kCodeHtml,
         "<p>[" + a + ">先頭</a>][" + a + ">前へ</a>][" + a + ">次へ</a>][" + a + ">最後</a>]</p>"},
        {0, true, kCodeAsp, "<p></p>"},
        // Without script both forms of each pair: the page picks one as it runs.
        {0, false, kCodeJsp,
         "<p><% String prevEnable = \"\"; %>\r\n<% String nextEnable = \"\"; %>\r\n"
         "<% if( !rsBean2.isPrevRecord() ){ %>\r\n[先頭][前へ]<% }\r\nelse{\r\n %>\r\n"
         "[" +
             job + "0&qorID=2\">先頭</a>][" + job +
             "<%= rsBean2.getPrevRecordIndex() %>&qorID=2\">前へ</a>]<% } %>\r\n"
             "<% if( !rsBean2.isNextRecord() ){ %>\r\n[次へ][最後]<% }\r\nelse{\r\n %>\r\n"
             "[" +
             job + "<%= rsBean2.getNextRecordIndex() %>&qorID=2\">次へ</a>][" + job +
             "<%= rsBean2.getQueryRecordCount() - 1 %>&qorID=2\">最後</a>]<% } %>\r\n</p>"},
        {5, false, kCodeJsp,
         "<p><% if( rsBean2.isPrevRecord() ){ %>\r\n" + job +
             "<%= rsBean2.getPrevRecordIndex() %>&qorID=2\" accesskey=\"1\">&#63879;[←]</a>"
             "<% } %>\r\n<% if( rsBean2.isNextRecord() ){ %>\r\n" +
             job +
             "<%= rsBean2.getNextRecordIndex() %>&qorID=2\" accesskey=\"3\">&#63881;[→]</a>"
             "<% } %>\r\n</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.script << " / " << c.kind);
        Gen g;
        g.page.framePattern = c.pattern;
        g.page.useScript = c.script;
        std::string out;
        g.gen().MakeRecordNavigation(c.kind, out);
        EXPECT_EQ(out, c.expected);
    }
    // A script page's buttons are disabled by the page as it runs.
    Gen g;
    std::string out;
    // The code kind is set in the context as well as passed to the call, so the generator sees JSP
    // both ways.
    g.ctx.codeKind = kCodeJsp;
    g.gen().MakeRecordNavigation(kCodeJsp, out);
    EXPECT_NE(out.find("<% if( !rsBean2.isPrevRecord() ){ %>\r\n<% prevEnable = \"disabled\"; %>"),
              std::string::npos);
    EXPECT_NE(out.find("value=\"前へ\" onclick=ButtonClick(name) <%= prevEnable %>>"),
              std::string::npos);
    EXPECT_NE(out.find("value=\"最後\" onclick=ButtonClick(name) <%= nextEnable %>>"),
              std::string::npos);
}

TEST(Preview, FormPreviewNavigatesAndCountsAHundred) {
    Gen g;
    g.page.outputType = kOutputForm;
    g.page.useScript = false;
    const std::string text = g.Result();
    // A query form shows one record at a time, with its position out of the 100 records after the
    // links and before the table.
    EXPECT_NE(text.find("]</p><p>[ 1 / 100 ]</p><table"), std::string::npos);
    EXPECT_NE(text.find("<th>備考&lt;&amp;&gt;</th><td>備考&lt;&amp;&gt;3</td>"),
              std::string::npos);
    // A query form has no execute button, unlike the entry page checked below.
    EXPECT_EQ(text.find("qorEXEC"), std::string::npos);
    // An update page on a telephone: one record, its fields and buttons.
    Gen entry;
    entry.page.commandType = kCmdUpdate;
    entry.page.framePattern = 5;
    entry.page.numOfPage = 10;
    const std::string fields = entry.Result();
    EXPECT_EQ(fields.find("[ 1 / 100 ]"), std::string::npos);
    EXPECT_EQ(Count(fields, "value=\"コード\""), 1);
    EXPECT_NE(fields.find("name=\"qorEXEC\""), std::string::npos);
}

TEST(Preview, DelimitedPreviewBySeparatorAndHeader) {
    struct Case {
        long output;
        bool header;
        std::string start;
    };
    const Case cases[] = {
        {kOutputExcel, false, "<html><body>コード1\t名前1\t備考&lt;&amp;&gt;1<br>コード2\t"},
        {kOutputExcel, true, "<html><body>コード\t名前\t備考&lt;&amp;&gt;<br>コード1\t"},
        {kOutputCsv, true, "<html><body>コード,名前,備考&lt;&amp;&gt;<br>コード1,名前1,"},
        {kOutputText, false, "<html><body>コード1,名前1,備考&lt;&amp;&gt;1<br>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Gen g;
        g.page.outputType = c.output;
        g.page.outputColumnName = c.header;
        const std::string text = g.Result();
        EXPECT_EQ(text.rfind(c.start, 0), 0u);
        // Each of the 30 preview rows ends with <br>, plus one more when a header line comes
        // first. Row 30 is present and row 31 is not.
        EXPECT_EQ(Count(text, "<br>"), 30 + (c.header ? 1 : 0));
        EXPECT_NE(text.find("コード30"), std::string::npos);
        EXPECT_EQ(text.find("コード31"), std::string::npos);
        EXPECT_TRUE(EndsWith(text, "</body></html>"));
    }
    // A column whose name is no text has an empty field.
    Gen g;
    g.page.outputType = kOutputCsv;
    g.page.outputColumnName = false;
    // A caption flagged as not text gives an empty field, so the row reads "コード1,,備考…1" with two
    // commas together.
    g.columns.columns[1].captionIsText = false;
    g.columns.columns[1].caption.clear();
    EXPECT_EQ(g.Result().rfind("<html><body>コード1,,備考&lt;&amp;&gt;1<br>", 0), 0u);
}

TEST(Preview, XmlPreviewShowsTheDocumentAsText) {
    Gen g;
    g.page.outputType = kOutputXml;
    const std::string text = g.Result();
    // The XML is shown as escaped text, with four &nbsp; per nesting level. The first field
    // element ends in an upper-case <BR>, unlike the other line breaks.
    EXPECT_EQ(text.rfind("<html><body><p>&lt;?xml&nbsp;version=&quot;1.0&quot;&nbsp;encoding="
                         "&quot;Shift_JIS&quot;&nbsp;?&gt;<br>&lt;xml&gt;<br>"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&lt;row&gt;<br>"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&lt;コード&gt;コード&lt;/"
                         "コード&gt;<BR>",
                         0),
              0u);
    // Each of the 30 rows opens and closes a row element, and the escaped third caption is used as
    // an element name once per row.
    EXPECT_EQ(Count(text, "&lt;row&gt;"), 30);
    EXPECT_EQ(Count(text, "&lt;/row&gt;<br>"), 30);
    EXPECT_EQ(Count(text, "&lt;備考&lt;&amp;&gt;&gt;"), 30);
    EXPECT_TRUE(EndsWith(text, "&lt;/xml&gt;</p></body></html>"));
}

TEST(Preview, SmartphoneListShowsTwentyRecordsLinkingTheChild) {
    Gen g;
    // Pattern 9 gives the list-view page. The child page's id 9 and work file become each record's
    // link target.
    g.page.framePattern = 9;
    PageSpec child;
    child.id = 9;
    child.workFilename = "/w/rec.htm";
    g.tree.firstChild = child;
    std::string text = g.Result();
    // The heading carries the record count: 20 records on this page, not 30.
    EXPECT_NE(text.find("<h1>売上&lt;一覧&gt;(20)</h1>"), std::string::npos);
    EXPECT_NE(text.find("<ul data-role=\"listview\" data-inset=\"true\" data-theme=\"b\">"),
              std::string::npos);
    EXPECT_EQ(Count(text,
                    "<li><h4>コード:<a href=\"file:///w/rec.htm?id=9\">コード</a></h4>"
                    "<br>コード:コード<br>名前:名前<br>備考&lt;&amp;&gt;:備考&lt;&amp;&gt;</li>"),
              20);
    // "</ul>" is five characters, so the last list close must sit directly before the footer
    // division with nothing between.
    EXPECT_EQ(text.rfind("</ul>"), text.find("<div data-role=\"footer\"") - 5);
    EXPECT_TRUE(EndsWith(text, "</div></div></form></body></html>\r\n"));

    // Another role and the next-page list: each record its own division.
    g.ctx.smartphone.dataRole = "collapsible-set";
    g.ctx.smartphone.collapsibleOption = "data-collapsed=\"false\"";
    g.ctx.smartphone.listviewNextPage = true;
    g.tree.firstChild.reset();
    text = g.Result();
    EXPECT_NE(text.find("<div data-role=\"content\"><div data-role=\"collapsible-set\" >"),
              std::string::npos);
    EXPECT_EQ(Count(text,
                    "<div data-role=\"collapsible-set\" data-collapsed=\"false\" >"
                    "<h4>コード:コード</h4><ul><li>コード:コード</li>"),
              20);
}

TEST(Preview, UserSqlCommandsAreNotPreviewed) {
    struct Case {
        long output;
        long pattern;
        bool ends;
    };
    // List and form previews keep markup after the notice. The list-view, XML, CSV and Excel
    // previews end with it.
    const Case cases[] = {{kOutputList, 0, false}, {kOutputForm, 0, false},
                          {kOutputList, 9, true},  {kOutputXml, 0, true},
                          {kOutputCsv, 0, true},   {kOutputExcel, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " / " << c.pattern);
        Gen g;
        g.userSql = true;
        g.page.outputType = c.output;
        g.page.framePattern = c.pattern;
        const std::string text = g.Result();
        EXPECT_EQ(Count(text, kUserSql), 1);
        EXPECT_EQ(EndsWith(text, kUserSql), c.ends);
        // No column caption appears, so no record was written around the notice.
        EXPECT_EQ(text.find("コード"), std::string::npos);
    }
}

TEST(Preview, ReportViewerOpensTheFormWithoutData) {
    Gen g;
    g.page.outputType = kOutputReport;
    // The form path holds double quotes. In the script call below each one is doubled, so "請求"
    // becomes ""請求"".
    g.page.formPath = "C:\\forms\\\"請求\".srf";
    g.page.afterProcess = 2;
    g.page.linkBackPage = true;
    const std::string text = g.Result();
    EXPECT_NE(text.find("<title>売上&lt;一覧&gt;</title>"), std::string::npos);
    // The form is opened with an empty data string, and afterProcess 2 is passed straight to the
    // print call.
    EXPECT_NE(text.find("\t\tcall SorelX.open(\"C:\\forms\\\"\"請求\"\".srf\")\r\n"
                        "\t\tcall SorelX.setData(\"\")\r\n"
                        "\t\tcall SorelX.PrintReport( 2 )\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\t<p><a href=\"javascript:history.back()\">戻る</a></p>\r\n"),
              std::string::npos);
    // No "{{" is left, so every placeholder of the viewer page was filled.
    EXPECT_EQ(text.find("{{"), std::string::npos);
}

TEST(Preview, ACommandThatCannotBeReadFailsThePreview) {
    for (long output : {kOutputList, kOutputForm, kOutputXml, kOutputCsv}) {
        SCOPED_TRACE(output);
        Gen g;
        g.page.outputType = output;
        // Column reader that always fails. The user-SQL check says false, so each output type goes
        // on to read the columns and stops there.
        CPageGen gen(
            g.page, g.tree, g.format, g.ctx, nullptr,
            [](const PageSpec&, bool* out) {
                *out = false;
                return S_OK;
            },
            [](const PageSpec&, bool, CommandColumns*) { return E_ACCESSDENIED; });
        // The failure gives an empty optional, and error() keeps the reader's HRESULT as it was
        // returned.
        EXPECT_FALSE(gen.GenerateResultPage());
        EXPECT_EQ(gen.error().hr, E_ACCESSDENIED);
    }
}

// A form page's preview lays the screen form out: its placed fields, the
// form's colour in the body, the record links, and no back link below.
TEST(Preview, AFormPagePreviewPlacesTheScreenForm) {
    // Form page preview built with every reader: form look, user SQL, columns, and the command
    // definition that carries the placed form.
    Gen g;
    g.page.outputType = kOutputForm;
    g.page.formName = "入力";
    g.page.linkBackPage = true;
    // The id 11 ties the first column to the form element of the same id, so that element shows
    // the first column.
    g.columns.columns[0].id = 11;
    CommandDefinition form;
    form.formFound = true;
    FormElement code;
    code.type = 2;
    code.id = 11;
    // Expected span: each measure is scaled by 96/254 (254 gives 96, 508 gives 192, 127 gives 48),
    // and the top gains 60 more (96 gives 156).
    code.x = code.y = 254;
    code.width = 508;
    code.height = 127;
    form.elements = {code};
    CPageGen gen(
        g.page, g.tree, g.format, g.ctx,
        [](const PageSpec&, bool, FormLook* look) {
            // The form's colour 0x00FF00 is written into the body as lower-case hex, "#00ff00".
            look->backColor = 0x00FF00;
            return S_OK;
        },
        [](const PageSpec&, bool* out) {
            *out = false;
            return S_OK;
        },
        [&](const PageSpec&, bool, CommandColumns* out) {
            *out = g.columns;
            return S_OK;
        },
        [&](const PageSpec&, const DefinitionRequest&, CommandDefinition* out) {
            *out = form;
            return S_OK;
        });
    const std::string text = gen.GenerateResultPage().value_or("(failed)");
    EXPECT_NE(text.find("bgcolor=\"#00ff00\""), std::string::npos);
    EXPECT_NE(text.find("[ 1 / 100 ]</p><span style=\"left: 96; top: 156; width: 192; height: "
                        "48; position: absolute\">"),
              std::string::npos);
    EXPECT_NE(text.find("value=\"コード\""), std::string::npos);
    // Placed fields replace the table, so no table is written at all.
    EXPECT_EQ(text.find("<table"), std::string::npos);
    // The back link follows the record links, once.
    EXPECT_EQ(Count(text, "javascript:history.back()"), 1);
    EXPECT_LT(text.find("javascript:history.back()"), text.find("[ 1 / 100 ]"));
}

// Over a command file core's command model wrote, through the Command
// component: the displayed columns' names (the second and fourth of "社員"
// are hidden), and the user SQL "一覧" told by the component.
TEST(Preview, ColumnsComeFromTheCommandFile) {
    // Reads a real command file: the four-argument generator reads columns and the user-SQL state
    // itself, without the readers the other tests pass.
    runtimetest::Files files;
    PageSpec page;
    page.id = 1;
    page.pageType = kPageResult;
    page.numOfPage = 10;
    page.commandFile = files.commands;
    page.commandName = "社員";
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    CPageGen gen(page, tree, format, ctx);
    const std::optional<std::string> list = gen.GenerateResultPage();
    ASSERT_TRUE(list) << gen.error().message;
    EXPECT_NE(list->find("<th>番号</th><th>給与</th><th>入社日</th>"), std::string::npos);
    // The hidden column 氏名 appears nowhere, not even as a caption.
    EXPECT_EQ(list->find("氏名"), std::string::npos);

    page.outputType = kOutputCsv;
    page.outputColumnName = false;
    CPageGen csv(page, tree, format, ctx);
    // Without a header, the CSV's first row is each shown column's name followed by 1.
    EXPECT_EQ(csv.GenerateResultPage().value_or("").rfind("<html><body>番号1,給与1,入社日1<br>", 0),
              0u);

    page.commandName = "一覧";
    CPageGen user(page, tree, format, ctx);
    // The user-SQL command "一覧" gives a page that is exactly the notice and nothing else.
    EXPECT_EQ(user.GenerateResultPage(), kUserSql);
}

}  // namespace
