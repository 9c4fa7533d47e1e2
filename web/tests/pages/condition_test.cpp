// Condition and logon pages, select lists and designed forms over snapshots
// written by hand: a whole condition page against a hand-written golden
// file, the fields of every layout, the request code of condition values,
// the logon fields, the run-time select lists and the geometry of designed
// forms.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// OLE_COLOR stores its bytes in blue-green-red order, so 0xFF0000 is blue and 0x800080 is purple.
// The fixture assigns these to the hyperlink colours and the page background.
constexpr OLE_COLOR kBlue = 0xFF0000;
constexpr OLE_COLOR kPurple = 0x800080;
constexpr OLE_COLOR kWhite = 0xFFFFFF;

// Builds one condition variable. dataType defaults to 1, which gives a plain text input in the
// layouts below. The smartphone test sets 6 instead, and that gives type="datetime".
ConditionVariable Variable(long id, std::string name, std::string op, std::string value,
                           long dataType = 1) {
    ConditionVariable v;
    v.id = id;
    v.name = std::move(name);
    v.op = std::move(op);
    v.value = std::move(value);
    v.dataType = dataType;
    return v;
}

// Two variables: 3, a text, and 8 with two fixed choices, the first
// selected.
CommandDefinition TwoVariables() {
    CommandDefinition d;
    d.variablesRead = true;
    // The embedded double quote lets every layout check that the value is HTML-escaped to &quot;
    // inside value="...". The operator text appears after the name, joined by &nbsp;.
    d.variables.push_back(Variable(3, "氏名", "を含む", "山\"田"));
    // Empty operator and value, so the field is driven only by its choices. choiceRows matches the
    // two choices, and the first choice comes out with the selected attribute.
    ConditionVariable dept = Variable(8, "部署", "", "");
    dept.choices = SelectValues({{"営業", "S"}, {"開発", "D"}});
    dept.choiceRows = 2;
    d.variables.push_back(std::move(dept));
    return d;
}

// Caption is copied from real before real is moved into realName. Swapping these two lines would
// leave the caption empty. Every column gets size 10.
CommandColumn Column(std::string real, long id, std::string defaultValue = {}) {
    CommandColumn c;
    c.caption = real;
    c.realName = std::move(real);
    c.size = 10;
    c.id = id;
    c.defaultValue = std::move(defaultValue);
    return c;
}

// A fixture that holds everything CPageGen reads: a condition page with a result child, link
// colours, ASP code, two variables and three columns. Each field is plain public state, so a test
// changes what it needs before calling gen() or Page(). gen() builds a fresh generator each time,
// so later changes are always seen.
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    CommandDefinition definition = TwoVariables();
    CommandColumns columns;
    // When true, the column reader returns E_FAIL. This lets the request-code test exercise the
    // path where no command can be read.
    bool readFails = false;
    // Records every definition request the generator makes, in order. Tests check how many were
    // made and which form name and variable-form flag each one carried.
    std::vector<DefinitionRequest> asked;

    Gen() {
        // Page 1 is a condition page for command "社員" in emp.kqf. Only the file name is expected
        // in the ASP CommandFile line, which is joined to Server.MapPath.
        page.id = 1;
        page.pageType = kPageCondition;
        page.title = "社員検索";
        page.commandFile = "C:\\sites\\emp.kqf";
        page.commandName = "社員";
        page.fileName = "cond.asp";
        page.dbKind = 1;
        page.html.backColor = kWhite;
        page.html.header = "<h1>社員</h1>";
        page.html.footer = "<hr>";
        // The single child is result page 2. Its fileName becomes the JSP next-page value, and its
        // workFilename plus "?id=2" becomes the HTML button link. Tests reset firstChild to check
        // the no-child paths.
        PageSpec child;
        child.id = 2;
        child.pageType = kPageResult;
        child.fileName = "list.asp";
        child.workFilename = "/w/list.htm";
        tree.firstChild = child;
        format.hyperLink = kBlue;
        format.hyperLinked = kPurple;
        ctx.codeKind = kCodeAsp;
        // Column IDs 11, 12 and 13 are what MakeItemSelectOptions and MakeRecordSelectOptions look
        // up. The record fields show CODE, NAME and DEPT mapping to ValueArray(0), (1) and (2) in
        // this order.
        columns.columns = {Column("CODE", 11, "A1"), Column("NAME", 12), Column("DEPT", 13)};
        // DEPT has the same two fixed choices as variable 8. Its ASP option list therefore equals
        // the `options` text used in the select-list test.
        columns.columns[2].selectValues = SelectValues({{"営業", "S"}, {"開発", "D"}});
        columns.columns[2].selectRows = 2;
    }
    CPageGen gen() {
        return CPageGen(
            page, tree, format, ctx,
            [](const PageSpec&, bool, FormLook* look) {
                look->backColor = kWhite;
                return S_OK;
            },
            nullptr,
            [this](const PageSpec&, bool, CommandColumns* out) {
                if (readFails) return E_FAIL;
                *out = columns;
                return S_OK;
            },
            [this](const PageSpec&, const DefinitionRequest& what, CommandDefinition* out) {
                asked.push_back(what);
                *out = definition;
                return S_OK;
            });
    }
    // Resets ctx before every page. Anything a test put in g.ctx is dropped here; only codeKind
    // and jspPath "jsp" survive. Tests that need other context call gen() directly instead.
    std::string Page(long codeKind) {
        ctx = GenContext();
        ctx.codeKind = codeKind;
        ctx.jspPath = "jsp";
        // A failed Generate yields the text "(failed)". It can never match a golden file or the
        // searched fragments, so a failure shows up as a mismatch rather than a crash.
        return gen().Generate().value_or("(failed)");
    }
};

TEST(ConditionPage, GoldenAspPageWrittenByHand) {
    Gen g;
    const std::string page = g.Page(kCodeAsp);
    // The golden file is compared byte for byte, CR/LF included. CompileFault then checks that the
    // script in the page would compile, and returns "" when it does.
    EXPECT_EQ(page, Golden("condition_two_variables.asp"));
    EXPECT_EQ(CompileFault(page), "");
    // The variable form of the page's command is asked for only when the
    // page names one.
    ASSERT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.asked[0].formName, "");
}

// The fields and buttons of each layout, from the first field to the end of
// the buttons, against texts written by hand.
TEST(ConditionPage, FieldsAndButtonsByLayout) {
    // The plain select for variable 8 is the same in all four layouts. Only the text around it
    // changes: the input size, the button classes and the reset label.
    const std::string select8 =
        "<select size=\"1\" name=\"qorVARIABLE8\">\r\n<option selected "
        "value=\"S\">営業</option>\r\n"
        "<option value=\"D\">開発</option>\r\n</select>\r\n";
    struct Case {
        const char* what;
        long pattern;
        std::string fields;
    };
    // Patterns 0, 7, 6 and 5 give input sizes 20, 10, 10 and 6. Only pattern 5 puts both variables
    // in one paragraph with <br> breaks. Only pattern 0 gives the submit button the inputbutton
    // class.
    const Case cases[] = {
        {"standard: sizes 20, buttons with their class", 0,
         "<p>氏名&nbsp;を含む&nbsp;<input type=\"text\" name=\"qorVARIABLE3\" "
         "value=\"山&quot;田\" size=\"20\"></p><p>部署" +
             select8 +
             "</p><p><input class=\"inputbutton\" type=\"submit\" name=\"qorSUBMIT\" "
             "value=\"検索\"><input class=\"inputbutton\" type=\"reset\" name=\"qorRESET\" "
             "value=\"リセット\"></p>"},
        {"J-Phone: size 10, mobile submit, full-width reset", 7,
         "<p>氏名&nbsp;を含む&nbsp;<input type=\"text\" name=\"qorVARIABLE3\" "
         "value=\"山&quot;田\" size=\"10\"></p><p>部署" +
             select8 +
             "</p><p><input type=\"submit\" name=\"qorSUBMIT\" value=\"検索\"><input "
             "class=\"inputbutton\" type=\"reset\" name=\"qorRESET\" value=\"リセット\"></p>"},
        {"i-mode with tables: the standard paragraphs, size 10", 6,
         "<p>氏名&nbsp;を含む&nbsp;<input type=\"text\" name=\"qorVARIABLE3\" "
         "value=\"山&quot;田\" size=\"10\"></p><p>部署" +
             select8 +
             "</p><p><input type=\"submit\" name=\"qorSUBMIT\" value=\"検索\"><input "
             "type=\"reset\" name=\"qorRESET\" value=\"ﾘｾｯﾄ\">\r\n</p>"},
        {"plain i-mode: one paragraph, size 6", 5,
         "<p>氏名&nbsp;を含む<br><input type=\"text\" name=\"qorVARIABLE3\" "
         "value=\"山&quot;田\" size=\"6\"><br>部署<br>" +
             select8 +
             "</p><p><input type=\"submit\" name=\"qorSUBMIT\" value=\"検索\"><input "
             "type=\"reset\" name=\"qorRESET\" value=\"ﾘｾｯﾄ\">\r\n</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gen g;
        g.page.framePattern = c.pattern;
        const std::string page = g.Page(kCodeAsp);
        // The slice starts at the first variable's paragraph and ends after the "</p>" that
        // follows qorRESET. The 4 added to `to` is the length of "</p>", so the closing tag is
        // included in the comparison.
        const std::size_t from = page.find("<p>氏名");
        ASSERT_NE(from, std::string::npos);
        const std::size_t to = page.find("</p>", page.find("qorRESET", from));
        EXPECT_EQ(page.substr(from, to + 4 - from), c.fields);
    }
}

TEST(ConditionPage, SmartphoneFieldsByDataTypeChoicesAndDynamicCommand) {
    Gen g;
    // Pattern 9 gives the smartphone layout: fieldcontain divs, labelled selects with id and name,
    // and button inputs with data-inline.
    g.page.framePattern = 9;
    // Data type 6 turns variable 3's input into type="datetime". The size stays at 6, the same as
    // in the pattern-5 layout.
    g.definition.variables[0].dataType = 6;
    // Variable 9 has no fixed choices, only a dynamic command. On ASP its options are fetched at
    // run time through QORWEB2; on HTML a single placeholder option is shown instead.
    ConditionVariable fetched = Variable(9, "地域", "", "");
    fetched.dynamicCommand = "地域一覧";
    g.definition.variables.push_back(fetched);
    const std::string asp = g.Page(kCodeAsp);
    EXPECT_NE(asp.find("<div data-role=\"fieldcontain\">\n<label >氏名&nbsp;を含む</label>\n"
                       "<input type=\"datetime\" name=\"qorVARIABLE3\" value=\"山&quot;田\" "
                       "size=\"6\"></div>\n"),
              std::string::npos);
    EXPECT_NE(asp.find("<div data-role=\"fieldcontain\">\n<label for=\"qorVARIABLE8\" "
                       "class=\"select\">\n部署<select id=\"qorVARIABLE8\" name=\"qorVARIABLE8\">"
                       "\r\n<option selected value=\"S\">営業</option>\r\n"),
              std::string::npos);
    // The run-time list fetches its rows through a second command object.
    EXPECT_NE(asp.find("<label for=\"qorVARIABLE9\" class=\"select\">\n地域</label>\n"
                       "<select id=\"qorVARIABLE9\" name=\"qorVARIABLE9\">\r\n<%\r\ndim QORWEB2"),
              std::string::npos);
    // A variable's run-time list uses GetVariableSelectValue with the variable ID. A column's list
    // uses GetSelectValue, as the select-list test shows.
    EXPECT_NE(asp.find("\tselectvalue = QORWEB2.GetVariableSelectValue( 9)\r\n"),
              std::string::npos);
    EXPECT_NE(asp.find("<input type=\"submit\" data-inline=\"true\" value = \"検索\"  />\n"
                       "<input type=\"reset\" data-inline=\"true\" value=\"リセット\" />\n"),
              std::string::npos);
    // The page must end with the closing body and html tags: "</body>\r\n</html>\r\n" is 7+2+7+2 =
    // 18 characters.
    EXPECT_EQ(asp.substr(asp.size() - 18), "</body>\r\n</html>\r\n");
    EXPECT_EQ(StructureFaults(asp), "");
    EXPECT_EQ(DeclaredTwice(asp), std::vector<std::string>{});

    // HTML: the list shows what it will fetch; the buttons are links to the
    // child, none without a child.
    const std::string html = g.Page(kCodeHtml);
    EXPECT_NE(html.find("<select id=\"qorVARIABLE9\" name=\"qorVARIABLE9\"><option "
                        "selected>データベースから取得</option>\r\n</select>"),
              std::string::npos);
    // With HTML output there is no server to post to. Search becomes a link to the child's work
    // file carrying the child's id (2), and reset becomes a link with an empty href.
    EXPECT_NE(html.find("<a href=\"file:///w/list.htm?id=2\" data-inline=\"true\" "
                        "data-role=\"button\">検索</a>\n<a href=\"\" data-inline=\"true\" "
                        "data-role=\"button\">リセット</a>\n"),
              std::string::npos);
    // Without a child page there is nowhere to link, so neither button is written at all.
    g.tree.firstChild.reset();
    EXPECT_EQ(g.Page(kCodeHtml).find("data-role=\"button\""), std::string::npos);
}

// A page with a form name takes its fields and buttons from the form; a
// page on a mobile telephone never does.
TEST(ConditionPage, AFormNameGivesTheFormsFieldsAndButtons) {
    Gen g;
    g.page.formName = "条件(1)";
    FormElement search;
    // A type 9 element renders as a submit input named and labelled by its text. Its geometry is
    // converted as checked below: x 254 becomes left 96, width 254 becomes 96 and height 127
    // becomes 48.
    search.type = 9;
    search.text = "探す";
    search.x = 254;
    search.width = 254;
    search.height = 127;
    FormElement edit;
    // Type 2 with id 3 binds an edit box to variable 3, so it takes the variable's escaped value.
    // It has draw order 1, so the button at draw order 0 is written first.
    edit.type = 2;
    edit.id = 3;
    edit.width = 508;
    edit.height = 127;
    edit.drawOrder = 1;
    g.definition.formFound = true;
    g.definition.elements = {search, edit};
    const std::string page = g.Page(kCodeAsp);
    // With a form found, the standard qorSUBMIT button is absent; the form's own button replaces
    // it.
    EXPECT_EQ(page.find("qorSUBMIT"), std::string::npos);
    EXPECT_NE(page.find("<span style=\"left: 96; top: 0; width: 96; height: 48; position: "
                        "absolute\"><input class=\"inputbutton\" type=\"submit\" name=\"探す\" "
                        "value=\"探す\" style=\" width:96px\"></span>"),
              std::string::npos);
    // Width 508 gives size 21, compared with size 10 for width 254 elsewhere. Tabindex 2 follows
    // the button, which sits ahead of it in index order.
    EXPECT_NE(page.find("<input class=\"inputtext\" type=\"text\" size=\"21\" "
                        "name=\"qorVARIABLE3\" value=\"山&quot;田\" style=\"\" tabindex=\"2\">"),
              std::string::npos);
    ASSERT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.asked[0].formName, "条件(1)");
    // The request carries the page's form name and asks for the variable form, not the record
    // form.
    EXPECT_TRUE(g.asked[0].variableForm);

    // Pattern 7 ignores the form name. The standard submit comes back and the form's button text
    // "探す" disappears from the page entirely.
    g.page.framePattern = 7;
    const std::string mobile = g.Page(kCodeAsp);
    EXPECT_NE(mobile.find("name=\"qorSUBMIT\""), std::string::npos);
    EXPECT_EQ(mobile.find("探す"), std::string::npos);
}

// The connection code follows the stored DoConnect, which the generators
// read (the property answers 1 for every condition page).
TEST(ConditionPage, StoredDoConnectDecidesTheConnectionCode) {
    Gen g;
    // Without DoConnect the page has no server script at all: no "<%" block and no hidden database
    // field.
    g.page.doConnect = false;
    const std::string plain = g.Page(kCodeAsp);
    EXPECT_EQ(plain.find("<%"), std::string::npos);
    EXPECT_EQ(plain.find("qorDATABASE"), std::string::npos);

    // Kinds 1, 2 and 7 are each checked with DoConnect on. Only kind 7 is generated as ASP.NET.
    for (const long kind : {1L, 2L, 7L}) {
        SCOPED_TRACE(kind);
        g.page.doConnect = true;
        g.page.dbKind = kind;
        g.page.aspX = kind == 7;
        const std::string page = g.Page(kCodeAsp);
        EXPECT_NE(page.find("hr = QORWEB.Open( strConnection, qorUser, qorPass )"),
                  std::string::npos);
        EXPECT_NE(page.find("<input type=\"hidden\" name=\"qorDATABASE\" value=\"<%= "
                            "Server.HTMLEncode(qorDataSource) %>\"><input type=\"hidden\" "
                            "name=\"qorUSERNAME\" value=\"<%= Server.HTMLEncode(qorUser) %>\">"),
                  std::string::npos);
        EXPECT_EQ(page.find("name=\"qorPASSWORD\""), std::string::npos);
        // The account field appears only for kind 2, and the qorDB4SQLServer field only for kind
        // 7. Kind 1 gets just the database and user fields.
        EXPECT_EQ(page.find("name=\"qorACCOUNT\"") != std::string::npos, kind == 2);
        EXPECT_EQ(page.find("name=\"qorDB4SQLServer\"") != std::string::npos, kind == 7);
        // PasswordLeaves checks that the password never reaches the output; the hidden fields
        // carry only the data source and user.
        EXPECT_FALSE(PasswordLeaves(page));
        EXPECT_EQ(StructureFaults(page), "");
        EXPECT_EQ(DeclaredTwice(page), std::vector<std::string>{});
        // The ASP.NET directive stands first, once.
        EXPECT_EQ(Count(page, "<%@ Page"), kind == 7 ? 1 : 0);
        // rfind with start 0 only matches at position 0, so this asserts the directive is the very
        // first text of the page.
        if (kind == 7) EXPECT_EQ(page.rfind("<%@ Page", 0), 0u);
        // Plain ASP assigns objects with "set"; ASP.NET must not use it.
        EXPECT_EQ(AssignsWithSet(page), kind == 7 ? false : true);
        EXPECT_EQ(CompileFault(page), "");
    }
}

// A designed form with run-time lists and the page's own connection: one
// declaration of each name, whatever writes it.
TEST(ConditionPage, EachScriptVariableIsDeclaredOnce) {
    for (const bool connects : {false, true}) {
        for (const bool smartphone : {false, true}) {
            // The trace shows the two flags as digits. For example, "10" means connecting, not
            // smartphone.
            SCOPED_TRACE(std::to_string(connects) + std::to_string(smartphone));
            Gen g;
            g.page.doConnect = connects;
            // Smartphone pages get no form name and formFound is false. Non-smartphone pages use
            // the designed form, so both the form path and the smartphone path emit the run-time
            // lists.
            g.page.formName = smartphone ? "" : "条件(1)";
            g.page.framePattern = smartphone ? 9 : 0;
            g.page.login = true;
            // Two variables, each with a dynamic command and a combo (type 7) bound to it. Each
            // list creates its own QORWEB2 object, which is where the count of 2 at the assertion
            // comes from, yet the name must be declared only once.
            for (long id : {20, 21}) {
                ConditionVariable v = Variable(id, "一覧", "", "");
                v.dynamicCommand = "選択肢";
                g.definition.variables.push_back(v);
                FormElement combo;
                combo.type = 7;
                combo.id = id;
                combo.drawOrder = static_cast<long>(id);
                g.definition.elements.push_back(combo);
            }
            g.definition.formFound = !smartphone;
            const std::string page = g.Page(kCodeAsp);
            EXPECT_EQ(Count(page, "QORWEB2 = Server.CreateObject"), 2);
            EXPECT_EQ(CompileFault(page), "");
            EXPECT_EQ(DeclaredTwice(page), std::vector<std::string>{});
            EXPECT_EQ(StructureFaults(page), "");
            EXPECT_FALSE(PasswordLeaves(page));
        }
    }
}

TEST(ConditionPage, JspPageHasItsBeansAndNextPageFields) {
    Gen g;
    // Command ID 4 becomes the suffix of both session beans, cnBean4 and cmdBean4.
    g.page.commandId = 4;
    const std::string page = g.Page(kCodeJsp);
    // The Shift_JIS content-type directive must open the page, and the page directive must not
    // also set session="true".
    EXPECT_EQ(page.rfind("<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n", 0), 0u);
    EXPECT_NE(page.find("<jsp:useBean id=\"cnBean4\" scope=\"session\""), std::string::npos);
    EXPECT_NE(page.find("<jsp:useBean id=\"cmdBean4\" scope=\"session\""), std::string::npos);
    EXPECT_EQ(page.find("session=\"true\""), std::string::npos);
    EXPECT_NE(page.find("JB_COND"), std::string::npos);
    // The next page is the context's jspPath joined with "/" and the child's file name, giving
    // "jsp/list.asp".
    EXPECT_NE(page.find("name=\"qorNEXTPAGE\" value=\"jsp/list.asp\""), std::string::npos);
}

// ---- the request code of condition values

TEST(VariableRequestCode, PostAndGetPartsHiddenInputsAndQueryPart) {
    struct Case {
        const char* what;
        std::vector<long> ids;
        bool aspX;
        std::string code, hidden, query;
    };
    // Every case's code starts with the POST branch, which reads Request.Form. The else branch
    // repeats the reads from Request.QueryString, and both branches also read qorPAGETOP.
    const std::string post = "if Request.ServerVariables(\"REQUEST_METHOD\") =\"POST\" then\r\n";
    const Case cases[] = {
        {"variables 3 and 8",
         {3, 8},
         false,
         post +
             "strParam3 = Request.Form(\"qorVARIABLE3\")\r\nhr = QORWEB.SetVariableItem( 3, "
             "strParam3 )\r\nstrParam8 = Request.Form(\"qorVARIABLE8\")\r\nhr = "
             "QORWEB.SetVariableItem( 8, strParam8 )\r\n dim_qorPageTop = "
             "CLng(Request.Form(\"qorPAGETOP\"))\r\n\nelse\n\r\nstrParam3 = "
             "Request.QueryString(\"qorVARIABLE3\")\r\nhr = QORWEB.SetVariableItem( 3, strParam3 "
             ")\r\nstrParam8 = Request.QueryString(\"qorVARIABLE8\")\r\nhr = "
             "QORWEB.SetVariableItem( 8, strParam8 )\r\n\tdim_qorPageTop = "
             "CLng(Request.QueryString(\"qorPAGETOP\"))\r\n\nend if\n\r\n",
         "<input type=\"hidden\" name=\"qorVARIABLE3\" value=\"<%= Server.HTMLEncode(strParam3) "
         "%>\"><input type=\"hidden\" name=\"qorVARIABLE8\" value=\"<%= "
         "Server.HTMLEncode(strParam8) %>\">",
         "&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= "
         "Server.URLEncode(strPARAM8) %>&qorDATABASE=<%= Server.URLEncode(qorDataSource) %>"},
        {"no variables: the page's start record only",
         {},
         false,
         post +
             " dim_qorPageTop = CLng(Request.Form(\"qorPAGETOP\"))\r\n\nelse\n\r\n\tdim_qorPageTop "
             "= CLng(Request.QueryString(\"qorPAGETOP\"))\r\n\nend if\n\r\n",
         "",
         "&qorDATABASE=<%= Server.URLEncode(qorDataSource) %>"},
        {"ASP.NET: the declarations first",
         {5},
         true,
         "Dim strParam5\r\n" + post +
             "strParam5 = Request.Form(\"qorVARIABLE5\")\r\nhr = QORWEB.SetVariableItem( 5, "
             "strParam5 )\r\n dim_qorPageTop = CLng(Request.Form(\"qorPAGETOP\"))\r\n\nelse\n\r\n"
             "strParam5 = Request.QueryString(\"qorVARIABLE5\")\r\nhr = QORWEB.SetVariableItem( "
             "5, strParam5 )\r\n\tdim_qorPageTop = "
             "CLng(Request.QueryString(\"qorPAGETOP\"))\r\n\nend if\n\r\n",
         "<input type=\"hidden\" name=\"qorVARIABLE5\" value=\"<%= Server.HTMLEncode(strParam5) "
         "%>\">",
         "&qorVARIABLE5=<%= Server.URLEncode(strPARAM5) %>&qorDATABASE=<%= "
         "Server.URLEncode(qorDataSource) %>"},
    };
    // Each variable ID yields one strParam read plus a SetVariableItem call in both branches, one
    // hidden input and one query pair. The query always ends with qorDATABASE because loginDb is
    // set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gen g;
        // Login with database but without user: the query part gains only qorDATABASE, and no user
        // parameter is added.
        g.page.login = true;
        g.page.loginDb = true;
        g.page.loginUser = false;
        g.page.aspX = c.aspX;
        // The variable IDs come from the column read, not from the definition's variables. This is
        // why the failing read below produces nothing.
        g.columns.variableIds = c.ids;
        // Each output starts as "x", so the expectations also prove it is overwritten, not
        // appended to. An empty expected text means the output was cleared.
        std::string code = "x", hidden = "x", query = "x";
        EXPECT_TRUE(g.gen().MakeVariableRequestCode(code, hidden, query));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(query, c.query);
    }
    // No command to read: false and three empty texts.
    Gen g;
    // The column reader fails, so MakeVariableRequestCode returns false and all three outputs are
    // emptied.
    g.readFails = true;
    std::string code = "x", hidden = "x", query = "x";
    EXPECT_FALSE(g.gen().MakeVariableRequestCode(code, hidden, query));
    EXPECT_EQ(code + hidden + query, "");
}

// ---- logon pages

TEST(LogonPage, FieldsAsParagraphsOrTable) {
    struct Case {
        const char* what;
        long dbKind;
        long pattern;
        bool driver, db, sqlDb, user, password, account;
        std::string fields;
    };
    const std::string user =
        "<input class=\"inputtext\" type=\"text\" name=\"qorUSERNAME\" value=\"\" size=\"10\">";
    const std::string password =
        "<input class=\"inputtext\" type=\"password\" name=\"qorPASSWORD\" value=\"\" "
        "size=\"10\">";
    // Two counted fields go in paragraphs and three go in a table. Pattern 5 writes its fields
    // with <br> and half-width labels, and pattern 9 uses fieldcontain divs.
    const Case cases[] = {
        {"two asked fields: paragraphs", 1, 0, false, false, false, true, true, false,
         "<p>ユーザー名&nbsp;" + user + "</p>\r\n<p>パスワード&nbsp;" + password + "</p>\r\n"},
        {"the SQL Server database is not counted", 7, 0, false, false, true, true, false, false,
         "<p>データベース名&nbsp;<input class=\"inputtext\" type=\"text\" "
         "name=\"qorDB4SQLServer\" value=\"\" size=\"10\"></p>\r\n<p>ユーザー名&nbsp;" +
             user + "</p>\r\n"},
        {"three: a table, Fujitsu labels", 3, 0, false, true, false, true, true, false,
         "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolor=\"#000000\">\r\n"
         "<tr>\r\n<th>サーバー名</th>\r\n<td><input class=\"inputtext\" type=\"text\" "
         "name=\"qorDATABASE\" value=\"\" "
         "size=\"10\"></td>\r\n</tr>\r\n<tr>\r\n<th>利用者ID</th>\r\n"
         "<td>" +
             user + "</td>\r\n</tr>\r\n<tr>\r\n<th>パスワード</th>\r\n<td>" + password +
             "</td>\r\n</tr>\r\n</table>\r\n"},
        {"i-mode, driver and user: two paragraphs", 1, 5, true, false, false, true, false, false,
         "<p>ﾄﾞﾗｲﾊﾞ名<br><input type=\"text\" name=\"qorDRIVER\" value=\"\" size=\"6\"><br><p>"
         "ﾕｰｻﾞｰ名<br><input type=\"text\" name=\"qorUSERNAME\" value=\"\" size=\"6\"></p>"},
        {"i-mode, NEC database, user, password, account: one paragraph", 2, 5, false, true, false,
         true, true, true,
         "<p>実行ｽﾃｰｼｮﾝ<br><input type=\"text\" name=\"qorDATABASE\" value=\"\" size=\"6\"><br>"
         "ﾕｰｻﾞｰ名<br><input type=\"text\" name=\"qorUSERNAME\" value=\"\" size=\"6\"><br>"
         "ﾊﾟｽﾜｰﾄﾞ<br><input type=\"password\" name=\"qorPASSWORD\" value=\"\" size=\"6\"><br>"
         "ｱｶｳﾝﾄ<br><input type=\"text\" name=\"qorACCOUNT\" value=\"\" size=\"6\"></p>"},
        {"i-mode, account alone", 2, 5, false, false, false, false, false, true,
         "<p>ｱｶｳﾝﾄ<br><input type=\"text\" name=\"qorACCOUNT\" value=\"\" size=\"6\"></p>"},
        {"smartphone: half-width labels, size 6", 1, 9, false, false, true, true, false, false,
         "<div data-role=\"fieldcontain\">\n<label >データベース名</label>\n<input type=\"text\" "
         "name=\"qorDB4SQLServer\" value=\"\" size=\"6\"></div>\n<div "
         "data-role=\"fieldcontain\">\n<label >ﾕｰｻﾞｰ名</label>\n<input type=\"text\" "
         "name=\"qorUSERNAME\" value=\"\" size=\"6\"></div>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gen g;
        g.page.pageType = kPageLogon;
        g.page.dbKind = c.dbKind;
        g.page.framePattern = c.pattern;
        // Clears the header, footer and colours so the whole-page check below finds only the logon
        // fields and buttons.
        g.page.html = HtmlSpec();
        g.page.loginDriver = c.driver;
        g.page.loginDb = c.db;
        g.page.loginDatabase = c.sqlDb;
        g.page.loginUser = c.user;
        g.page.loginPassword = c.password;
        g.page.loginAccount = c.account;
        CPageGen gen = g.gen();
        std::string fields;
        // Each layout has its own field builder, picked the same way as the patterns in the cases.
        // The same text must then appear unchanged inside the full HTML page.
        if (c.pattern == 9) {
            gen.MakeSmartphoneLogonFields(fields);
        } else if (c.pattern == 5) {
            gen.MakeIModeLogonFields(fields);
        } else {
            gen.MakeLogonFields(fields);
        }
        EXPECT_EQ(fields, c.fields);
        const std::string page = g.Page(kCodeHtml);
        EXPECT_NE(page.find(c.fields), std::string::npos);
        // The smartphone page writes its connect button as a value = "接続" input; the other layouts
        // name theirs qorCONNECT.
        EXPECT_NE(page.find(c.pattern == 9 ? "value = \"接続\"" : "name=\"qorCONNECT\""),
                  std::string::npos);
    }
}

// The ASP page's look into the session: keys of its own command file,
// "String.Empty" on ASP.NET, the account or the SQL Server database in the
// redirect, never the password.
TEST(LogonPage, AspSessionCheckAndRedirect) {
    struct Case {
        const char* what;
        std::string file;
        long dbKind;
        bool aspX;
        std::string test, redirect;
    };
    // Every redirect sends the user to the child's list.asp with the session's data source and
    // user name, URL-encoded.
    const std::string base =
        " qorURL = \"list.asp?qorDATABASE=\" + Server.URLEncode(qorDATASOURCE) + "
        "\"&qorUSERNAME=\" + Server.URLEncode(UserName)";
    // Session keys are the command file path, a colon and the field name, so two command files
    // read separate keys. ASP.NET compares with String.Empty where ASP uses Empty.
    const Case cases[] = {
        {"Oracle, plain ASP", "C:\\a\\one.kqf", 1, false,
         "qorDATASOURCE = Session(\"C:\\a\\one.kqf:qorDATABASE\")\r\nif qorDATASOURCE <> Empty "
         "Then\r\n UserName = Session(\"C:\\a\\one.kqf:qorUSERNAME\")\r\n",
         base + "\r\n"},
        {"another command file, ASP.NET", "C:\\a\\two.kqf", 1, true,
         "qorDATASOURCE = Session(\"C:\\a\\two.kqf:qorDATABASE\")\r\nif qorDATASOURCE <> "
         "String.Empty Then\r\n UserName = Session(\"C:\\a\\two.kqf:qorUSERNAME\")\r\n",
         base + "\r\n"},
        {"NEC: the account", "C:\\a\\one.kqf", 2, false,
         " qorAccount = Session(\"C:\\a\\one.kqf:qorACCOUNT\")\r\n",
         base + " + \"&qorACCOUNT=\" + Server.URLEncode(qorAccount)\r\n"},
        {"direct SQL Server: its database", "C:\\a\\one.kqf", 7, false,
         " qorDB4SQLServer = Session(\"C:\\a\\one.kqf:qorDB4SQLServer\")\r\n",
         base + " + \"&qorDB4SQLServer=\" + Server.URLEncode(qorDB4SQLServer)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gen g;
        g.page.pageType = kPageLogon;
        g.page.commandFile = c.file;
        g.page.dbKind = c.dbKind;
        g.page.aspX = c.aspX;
        const std::string page = g.Page(kCodeAsp);
        EXPECT_NE(page.find(c.test), std::string::npos);
        // The redirect line must be followed directly by the closing of the if block and the
        // script block.
        EXPECT_NE(page.find(c.redirect + "Response.Redirect(qorURL) \r\n\nend if\n\r\n%>\r\n"),
                  std::string::npos);
        // Neither the password key nor the word "Password" may appear anywhere in the logon page's
        // script.
        EXPECT_EQ(page.find("qorPASSWORD\")"), std::string::npos);
        EXPECT_EQ(page.find("Password"), std::string::npos);
        EXPECT_EQ(StructureFaults(page), "");
        EXPECT_EQ(CompileFault(page), "");
        EXPECT_EQ(DeclaredTwice(page), std::vector<std::string>{});
    }
    // Without a next page there is nowhere to send the user: no check.
    Gen g;
    g.page.pageType = kPageLogon;
    // With no child page the logon page has no session check and no redirect.
    g.tree.firstChild.reset();
    EXPECT_EQ(g.Page(kCodeAsp).find("Response.Redirect"), std::string::npos);
}

// ---- select lists

TEST(SelectLists, FixedChoicesPlaceholderAndFetchBlock) {
    Gen g;
    g.page.pageType = kPageResult;
    // Column 12 gets both a dynamic command and one fixed choice. This shows which of the two each
    // code kind prefers.
    g.columns.columns[1].dynamicCommand = "名前一覧";
    g.columns.columns[1].selectValues = SelectValues({{"甲", "k"}});
    g.columns.columns[1].selectRows = 1;
    struct Case {
        const char* what;
        long kind;
        bool aspX;
        long id;
        std::string expected;
    };
    const std::string options =
        "<option selected value=\"S\">営業</option>\r\n<option value=\"D\">開発</option>\r\n";
    // Column 11 has neither choices nor a command, and ID 99 matches no column; both give an empty
    // text.
    const Case cases[] = {
        {"JSP writes the fixed choices even with a dynamic command", kCodeJsp, false, 12,
         "<option selected value=\"k\">甲</option>\r\n"},
        {"HTML shows what it will fetch", kCodeHtml, false, 12,
         "<option selected>データベースから取得</option>\r\n"},
        {"fixed choices", kCodeAsp, false, 13, options},
        {"no choices", kCodeAsp, false, 11, ""},
        {"an ID that is no column", kCodeAsp, false, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.ctx = GenContext();
        g.ctx.codeKind = c.kind;
        EXPECT_EQ(g.gen().MakeItemSelectOptions(c.id), c.expected);
    }
    // On ASP, column 12's command wins: a block that opens its own QORWEB2 on the page's command
    // file and command name, with "set" only for plain ASP.
    for (const bool aspX : {false, true}) {
        SCOPED_TRACE(aspX);
        g.page.aspX = aspX;
        g.ctx = GenContext();
        g.ctx.codeKind = kCodeAsp;
        const std::string block = g.gen().MakeItemSelectOptions(12);
        const std::string set = aspX ? "" : "set ";
        // rfind from 0 asserts the block starts with the script opening and the object creation,
        // including the leading CR/LF.
        EXPECT_EQ(block.rfind("\r\n<%\r\n" + set +
                                  "QORWEB2 = Server.CreateObject(\"QorWeb.Command\")"
                                  "\r\nQORWEB2.CommandFile = Server.MapPath( \".\"+ \"\\\" + "
                                  "\"emp.kqf\")\r\nQORWEB2.CommandName = \"社員\"\r\n",
                              0),
                  0u);
        EXPECT_NE(block.find("\tselectvalue = QORWEB2.GetSelectValue( 12)\r\n"), std::string::npos);
        EXPECT_NE(block.find("<% if selectvalue(0, i-1) = \"True\" then %>"), std::string::npos);
        // Checking that the text from the last match to the end is exactly the tail's length means
        // the block ends with the close, the release and "end if".
        EXPECT_EQ(block.size() - block.rfind("<% QORWEB2.Close() %>\r\n<% " + set +
                                             " QORWEB2 = nothing %>\r\n<% end if %>\r\n"),
                  (std::string("<% QORWEB2.Close() %>\r\n<% ") + set +
                   " QORWEB2 = nothing %>\r\n<% end if %>\r\n")
                      .size());
        // The block declares nothing, so pages that hold several lists do not repeat dim
        // statements. The error text is written HTML-encoded.
        EXPECT_EQ(block.find("dim "), std::string::npos);
        EXPECT_EQ(block.find("Err.description )"), std::string::npos);
        EXPECT_NE(block.find("Response.Write( Server.HTMLEncode(Err.description) )"),
                  std::string::npos);
    }
    // A record's list selects the option whose value (field 2) is the
    // record's, decided when the page runs.
    g.page.aspX = false;
    g.ctx = GenContext();
    g.ctx.codeKind = kCodeAsp;
    // A record's list reads through the page's own QORWEB and never creates QORWEB2. It selects
    // the row whose field 2 equals the given expression at run time.
    const std::string record = g.gen().MakeRecordSelectOptions(12, "ValueArray(1)", true);
    EXPECT_NE(record.find("\tselectvalue = QORWEB.GetSelectValue( 12)\r\n"), std::string::npos);
    EXPECT_NE(record.find("<% if selectvalue(2, i-1) = ValueArray(1) then %>"), std::string::npos);
    EXPECT_EQ(record.find("QORWEB2"), std::string::npos);
    EXPECT_NE(g.gen().MakeRecordSelectOptions(13, "ValueArray(2)", true).find("ValueArray(2)"),
              std::string::npos);

    // A condition page's variable without choices or command gives nothing;
    // its dynamic list on a JSP page offers its fixed choices.
    Gen c;
    c.ctx.codeKind = kCodeJsp;
    EXPECT_EQ(c.gen().MakeItemSelectOptions(3), "");
    EXPECT_EQ(c.gen().MakeDynamicSelectList(8, "部署一覧", "qorVARIABLE8"),
              "<select id=\"qorVARIABLE8\" name=\"qorVARIABLE8\">" + options + "</select>");
    EXPECT_EQ(c.gen().MakeDynamicSelectList(8, "", "qorVARIABLE8"), "");
}

// ---- designed forms

FormElement Element(long type, long id, long x, long y, long w, long h, long order) {
    FormElement e;
    e.type = type;
    e.id = id;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.drawOrder = order;
    return e;
}

TEST(DesignedForm, RecordFieldsGeometryOrderTabsAndLocks) {
    Gen g;
    g.page.pageType = kPageResult;
    g.page.commandType = kCmdUpdate;
    g.page.formName = "入力";
    g.definition.formFound = true;
    // NAME (id 12) is a read-only edit at draw order 2, DEPT (id 13) a read-only combo at draw
    // order 0, and CODE (id 11) a type 8 element at draw order 1. Output follows draw order, not
    // the order in this list.
    FormElement name = Element(2, 12, 254, 254, 508, 127, 2);
    name.readOnly = true;
    FormElement dept = Element(7, 13, 0, 508, 254, 127, 0);
    dept.readOnly = true;
    FormElement code = Element(8, 11, 0, 0, 254, 127, 1);
    g.definition.elements = {name, dept, code};
    struct Case {
        long decodeKey;
        int top;
    };
    // With decodeKey 0 every top is offset by 60, and with 25 by 25. The y values 0, 254 and 508
    // then give tops of 0, 96 and 192 plus that offset.
    for (const Case c : {Case{0, 60}, Case{25, 25}}) {
        SCOPED_TRACE(c.decodeKey);
        g.page.decodeKey = c.decodeKey;
        g.ctx = GenContext();
        g.ctx.codeKind = kCodeAsp;
        std::string out;
        g.gen().MakeFormRecordFields(out);
        const std::string top = std::to_string(c.top);
        // Each field is followed by a hidden "Origin" input holding its original value. The
        // read-only combo is disabled and keeps its value in a hidden input named after the
        // column. Read-only text gets tabindex -1, which is why CODE takes tab 1.
        const std::string expected =
            // draw order 0: the read-only combo, its value in a hidden field
            "<span style=\"left: 0; top: " + std::to_string(192 + c.top) +
            "; width: 96; height: 48; position: absolute\">\r\n"
            "<input type=\"hidden\" name=\"DEPT\" value=\"<%= Server.HTMLEncode(ValueArray(2)) "
            "%>\">\r\n<select size=\"1\" name=\"\" style=\"\" DISABLED>" +
            g.gen().MakeRecordSelectOptions(13, "ValueArray(2)", true) +
            "</select>\r\n</span>\r\n"
            "<input type=\"hidden\" name=\"DEPTOrigin\" value=\"<%= "
            "Server.HTMLEncode(ValueArray(2)) %>\">\r\n"
            // draw order 1: the check box as a text box, tab 1
            "<span style=\"left: 0; top: " +
            top +
            "; width: 96; height: 48; position: absolute\">\r\n"
            "<input class=\"inputtext\" type=\"text\" size=\"10\" name=\"CODE\" value=\"<%= "
            "Server.HTMLEncode(ValueArray(0)) %>\" style=\"\" tabindex=\"1\"></span>\r\n"
            "<input type=\"hidden\" name=\"CODEOrigin\" value=\"<%= "
            "Server.HTMLEncode(ValueArray(0)) %>\">\r\n"
            // draw order 2: the read-only text box
            "<span style=\"left: 96; top: " +
            std::to_string(96 + c.top) +
            "; width: 192; height: 48; position: absolute\">\r\n"
            "<input class=\"inputtext\" type=\"text\" size=\"21\" name=\"NAME\" value=\"<%= "
            "Server.HTMLEncode(ValueArray(1)) %>\" style=\"\" tabindex=\"-1\" READONLY></span>\r\n"
            "<input type=\"hidden\" name=\"NAMEOrigin\" value=\"<%= "
            "Server.HTMLEncode(ValueArray(1)) %>\">\r\n";
        EXPECT_EQ(out, expected);
    }
}

// Draw orders out of range or repeated: each element once, by draw order
// then index; a multi-line field as a text area; pictures by code kind.
TEST(DesignedForm, OddDrawOrdersAreWrittenOnceAndPicturesFollowTheCodeKind) {
    Gen g;
    g.page.pageType = kPageResult;
    g.page.formName = "入力";
    g.definition.formFound = true;
    // The picture and the label share draw order 7 and the memo has -3. The expected order is
    // memo, then picture, then label: draw order first, then index.
    FormElement picture = Element(5, 0, 0, 0, 254, 254, 7);
    picture.bitmap = "C:\\pics\\logo 1.png";
    FormElement label = Element(1, 0, 0, 0, 254, 127, 7);
    label.text = "<注>";
    // A multi-line field of height 381 becomes a textarea with 8 rows and 10 columns.
    FormElement memo = Element(2, 12, 0, 0, 254, 381, -3);
    memo.multiLine = true;
    g.definition.elements = {picture, label, memo};
    struct Case {
        long kind;
        std::string address;
    };
    // The picture's address per code kind: HTML uses the file path as a file: URL; ASP uses
    // Images/ with the file name URL-encoded (space to %20); JSP puts jspPath before Images/.
    for (const Case& c :
         {Case{kCodeHtml, "file://C:\\pics\\logo 1.png"}, Case{kCodeAsp, "Images/logo%201.png"},
          Case{kCodeJsp, "jsp/Images/logo%201.png"}}) {
        SCOPED_TRACE(c.kind);
        g.ctx = GenContext();
        g.ctx.codeKind = c.kind;
        g.ctx.jspPath = "jsp";
        std::string out;
        g.gen().MakeFormRecordFields(out);
        const std::size_t area = out.find("<textarea class=\"inputtext\" rows=\"8\" cols=\"10\"");
        const std::size_t image = out.find("<p><img alt=\"\" src=\"" + c.address + "\"");
        // The label's text is HTML-escaped, so "<注>" is written as &lt;注&gt;.
        const std::size_t span = out.find("position: absolute;  \">&lt;注&gt;</span>");
        EXPECT_NE(area, std::string::npos) << out;
        EXPECT_NE(image, std::string::npos) << out;
        EXPECT_NE(span, std::string::npos) << out;
        EXPECT_LT(area, image);
        EXPECT_LT(image, span);
        // The picture appears exactly once even though it shares its draw order with the label.
        EXPECT_EQ(Count(out, "<img"), 1);
    }
}

TEST(DesignedForm, ConditionFormBindsVariablesAndDeclaresForItsLists) {
    Gen g;
    g.page.formName = "条件(1)";
    g.definition.formFound = true;
    // The read-only combo bound to variable 8 gets no tabindex. The edit for variable 3 and the
    // stray input for 77 take tabs 1 and 2 in index order.
    FormElement combo = Element(7, 8, 0, 0, 254, 127, 1);
    combo.readOnly = true;
    FormElement edit = Element(2, 3, 0, 0, 254, 127, 0);
    FormElement stray = Element(2, 77, 0, 0, 254, 127, 2);
    g.definition.elements = {combo, edit, stray};
    std::string out;
    g.gen().MakeFormConditionFields(g.definition, false, out);
    // For ASP, the names the form's run-time lists use are declared at the very start of the
    // output, before any field.
    EXPECT_EQ(out.rfind("<%\r\ndim QORWEB2\r\ndim selectvalue\r\ndim VariableNum\r\n", 0), 0u);
    // The read-only combo: no tabindex; the edit takes tab 1 by index order.
    EXPECT_NE(out.find("<select size=\"1\" name=\"qorVARIABLE8\" style=\"\" DISABLED><option "
                       "selected value=\"S\">"),
              std::string::npos);
    EXPECT_NE(out.find("name=\"qorVARIABLE3\" value=\"山&quot;田\" style=\"\" tabindex=\"1\">"),
              std::string::npos);
    // An input bound to no variable starts empty.
    EXPECT_NE(out.find("name=\"qorVARIABLE77\" value=\"\" style=\"\" tabindex=\"2\">"),
              std::string::npos);
    // The edit (draw order 0) is written before the combo (draw order 1), even though the combo
    // comes first in the list.
    EXPECT_LT(out.find("qorVARIABLE3"), out.find("qorVARIABLE8"));

    // An empty form: the declarations for ASP, nothing for HTML.
    g.definition.elements.clear();
    g.ctx = GenContext();
    g.ctx.codeKind = kCodeHtml;
    out.clear();
    // With HTML code and no elements the output stays empty, even with the flag set to true. Only
    // ASP emits the declarations.
    g.gen().MakeFormConditionFields(g.definition, true, out);
    EXPECT_EQ(out, "");
}

}  // namespace
