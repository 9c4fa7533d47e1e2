// JSP result pages and their bean code over snapshots and command
// definitions written by hand: golden texts, the checker run over every
// combination of settings, and the definition read through the Command
// component from a command file core's command model wrote. No servlet
// container runs them here: they are checked as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "jspchecks.h"
#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// A text that ends a Java literal, a scriptlet and a line where it is not
// escaped, with a marker the checker looks for outside literals.
const std::string kHostile = "a\"INJ\\\r\n%>b";

// The caption is used as both caption and real name, with size 10.
CommandColumn Column(std::string caption, long id) {
    CommandColumn c;
    c.caption = caption;
    c.realName = caption;
    c.size = 10;
    c.id = id;
    return c;
}

// Fields are given in the order text, value, state; the state defaults to false.
JspSelectValue Value(std::string text, std::string value, bool state = false) {
    return {std::move(text), std::move(value), state};
}

// Four columns: the first with a setting, an index, a key and two select
// values; the fourth (index 3) with two conditions, the second offering
// choices; and one join of two columns.
JspCommand Definition() {
    // Columns get the ids 11 to 14; the page's column list and the child's condition map refer to
    // them by these ids.
    JspCommand d;
    d.hasVariables = true;
    JspColumn code;
    code.id = 11;
    code.owner = "SCOTT";
    code.table = "EMP";
    code.item = "コード";
    code.name = "CODE";
    code.explanation = "社員の番号";
    code.dataType = 3;
    code.nullOk = false;
    code.length = 6;
    code.scale = 2;
    JspSetting s;
    s.andOr = 1;
    s.function = 2;
    s.sort = 1;
    s.distinct = true;
    s.operatorParam = "10";
    code.setting = s;
    code.index = JspIndex{"PK_EMP", "SCOTT", true};
    code.hasKey = true;
    code.selectValues = {Value("一", "1", true), Value("二", "2")};
    JspColumn name;
    name.id = 12;
    name.owner = "SCOTT";
    name.table = "EMP";
    name.item = "氏名";
    name.name = "ENAME";
    name.dataType = 2;
    name.length = 20;
    // A hidden column; the page's column list (ids 11, 13, 14) leaves it out.
    name.visible = false;
    JspColumn dept;
    dept.id = 13;
    dept.owner = "SCOTT";
    dept.table = "DEPT";
    dept.item = "部署";
    dept.name = "DNAME";
    dept.dataType = 1;
    dept.length = 14;
    JspColumn pay;
    pay.id = 14;
    pay.owner = "SCOTT";
    pay.table = "EMP";
    pay.item = "給与";
    pay.name = "SAL";
    pay.dataType = 3;
    pay.length = 7;
    pay.scale = 2;
    JspCondition low;
    low.andOr = 0;
    low.op = 4;
    low.operatorParam = "100";
    low.variable = true;
    low.variableId = 7;
    JspCondition high;
    high.andOr = 1;
    high.op = 6;
    // The second condition's parameter is a bracketed placeholder, not a literal value.
    high.operatorParam = "[#上限]";
    high.variable = true;
    high.variableId = 9;
    high.selectValues = {Value("千", "1000"), Value("万", "10000", true)};
    pay.conditions = {low, high};
    // Its own choice is named as the condition's first choice is.
    pay.selectValues = {Value("百", "100")};
    d.columns = {code, name, dept, pay};
    // One join group of two {owner, table, column} entries, joining EMP.DEPTNO to DEPT.DEPTNO.
    d.joins = {{{"SCOTT", "EMP", "DEPTNO"}, {"SCOTT", "DEPT", "DEPTNO"}}};
    return d;
}

// Fixture for JSP pages: the same inputs as the ASP fixture plus a command definition that tests
// edit before calling gen(), and a count of how many times the generator asked for that
// definition.
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    CommandColumns columns;
    JspCommand definition = Definition();
    int reads = 0;

    Gen() {
        page.id = 4;
        page.commandId = 2;
        page.pageType = kPageResult;
        page.title = "社員一覧";
        page.commandFile = "emp.kqf";
        page.commandName = "社員";
        page.fileName = "emp.jsp";
        page.driver = "org.postgresql.Driver";
        page.serverUrl = "jdbc:postgresql://db/hr";
        page.userId = "scott";
        // The password holds a double quote, which the bean code must write escaped as ti\"ger.
        page.password = "ti\"ger";
        page.numOfPage = 10;
        page.maxRecords = 500;
        // Only entries 4 to 7 carry captions; the first four stay empty.
        format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
        ctx.codeKind = kCodeJsp;
        // The JSP path prefixes the beans' pages: error.jsp becomes "hr/error.jsp".
        ctx.jspPath = "hr";
        // Lists three of the definition's four columns by id, leaving out the hidden column 12.
        columns.columns = {Column("コード", 11), Column("部署", 13), Column("給与", 14)};
    }
    // Four callbacks are passed: one reports definition.userSql, one copies `columns`, and the
    // last counts a read and copies `definition`; each returns S_OK.
    CPageGen gen() {
        return CPageGen(
            page, tree, format, ctx, nullptr,
            [this](const PageSpec&, bool* out) {
                *out = definition.userSql;
                return S_OK;
            },
            [this](const PageSpec&, bool, CommandColumns* out) {
                *out = columns;
                return S_OK;
            },
            nullptr,
            [this](const PageSpec&, JspCommand* out) {
                ++reads;
                *out = definition;
                return S_OK;
            });
    }
    std::string Result() { return gen().GenerateResultPage().value_or("(failed)"); }
    // Every document text the page writes into Java replaced by `text`.
    void MakeHostile(const std::string& text) {
        for (std::string* s : {&page.driver, &page.serverUrl, &page.userId, &page.password,
                               &page.dateFormat, &page.fileName, &ctx.jspPath}) {
            *s = text;
        }
        // The text goes inside a single-quoted SQL literal that is itself written into a Java
        // string.
        definition.sql = "SELECT * FROM T WHERE A = '" + text + "'";
        for (JspColumn& c : definition.columns) {
            for (std::string* s : {&c.owner, &c.table, &c.item, &c.name, &c.explanation}) *s = text;
            // Setting and index are optional; in the default definition only the first column has
            // them, so only that column's setting and index texts are replaced.
            if (c.setting) {
                c.setting->groupItem = c.setting->groupOperatorParam = c.setting->operatorParam =
                    text;
            }
            for (JspCondition& k : c.conditions) {
                k.operatorParam = text;
                for (JspSelectValue& v : k.selectValues) v.text = v.value = text;
            }
            if (c.index) c.index->name = c.index->qualifier = text;
            for (JspSelectValue& v : c.selectValues) v.text = v.value = text;
        }
        for (auto& group : definition.joins) {
            for (JspJoinColumn& j : group) j.owner = j.table = j.column = text;
        }
    }
};

// A child result page in folder "sub"; its condition map's pairs end in 13 and 14, the ids of the
// parent's DEPT and SAL columns.
PageSpec Child() {
    PageSpec child;
    child.id = 5;
    child.commandId = 3;
    child.pageType = kPageResult;
    child.fileName = "detail.jsp";
    child.subFolder = "sub";
    child.conditionMap = {{21, 13}, {22, 14}};
    return child;
}

// When VANTOR_JSP_DUMP names a folder, the generated text is written there in binary mode, keeping
// its \r\n line ends; the stored golden is still what is returned and compared.
std::string Golden(const std::string& name, const std::string& actual) {
    if (const char* dir = std::getenv("VANTOR_JSP_DUMP")) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << actual;
    }
    return pagetest::Golden(name);
}

// Each faulty page must produce a fault holding the given fragment; then one page combining the
// allowed forms must pass: a guarded division, an escaped quote and backslash around the marker
// inside a literal, a brace inside an expression's literal, a name declared again after its block
// closed, and two loops reusing one loop variable.
TEST(JspChecker, SeesTheFaultsItLooksFor) {
    const std::pair<const char*, const char*> faulty[] = {
        {"<% a(); ", "left open"},
        {"<% a( <% b(); %>", "inside another"},
        {"<% s = \"a\r\nb\"; %>", "past its line"},
        {"<% s = \"a\" + INJ + \"b\"; %>", "reaches the code"},
        {"<% if( a ){ %>", "braces left open"},
        {"<% } %>", "without one open"},
        {"<%= f( a %>", "do not balance"},
        {"<% int pages = (r_count + v_count - 1) / v_count; %>", "view count"},
        {"<% int n = r / rsBean2.getViewCount(); %>", "view count"},
        {"<%@ page import=\"a.* %>", "quotes"},
        {"<% SelectValue sv30 = a; %><% { SelectValue sv30 = b; } %>", "declared twice"},
    };
    for (const auto& [page, fault] : faulty) {
        EXPECT_NE(JspFaults(page).find(fault), std::string::npos) << page;
    }
    EXPECT_EQ(JspFaults("<% int pages = v_count > 0 ? (r + v_count - 1) / v_count : 1; %>"
                        "<% s = \"a\\\"INJ\\\\\"; %><%= \"}\" %>"
                        "<% { Item a = x; } Item a = y; %>"
                        "<% for( int c = 0; c < 1; c++ ){ } for( int c = 0; c < 1; c++ ){ } %>"),
              "");
}

TEST(JspBeans, GoldenBeanCodeWrittenByHand) {
    Gen g;
    CPageGen gen = g.gen();
    // The bean code for the default definition is compared whole with its golden text.
    const std::string code = gen.MakeJspBeanInit(&g.definition);
    EXPECT_EQ(code, Golden("jsp_bean_init.txt", code));

    // A user-SQL command: no column or join lines and no empty lines in
    // their place; the SQL's quote escaped and its line end one blank.
    Gen user;
    // The SQL holds double quotes and a \r\n; the expected job call has the quotes escaped as \"
    // and the line end turned into one space: "FROM T WHERE".
    user.definition.userSql = true;
    user.definition.sql = "SELECT \"名前\" FROM T\r\nWHERE A = 1";
    CPageGen userGen = user.gen();
    EXPECT_EQ(userGen.MakeJspBeanInit(&user.definition),
              "if( !cmdBean2.isRead() ){\r\n"
              "\r\n"
              "\tcnBean2.setDriver( \"org.postgresql.Driver\" );\r\n"
              "\tcnBean2.setUrl( \"jdbc:postgresql://db/hr\" );\r\n"
              "\tcnBean2.setUser( \"scott\" );\r\n"
              "\tcnBean2.setPassword( \"ti\\\"ger\" );\r\n"
              "\r\n"
              "cmdBean2.setErrorPage( \"hr/error.jsp\" );\r\n"
              "cmdBean2.SetOutputPage( \"hr/emp.jsp\" );\r\n"
              "\r\n"
              "cmdBean2.setRead( true );\r\n"
              "}\r\n");
    EXPECT_EQ(userGen.MakeJspQueryJob(&user.definition),
              "rsBean2.setViewCount( 10 );\r\n"
              "rsBean2.setMaxRecord( 500 );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( 2 );\r\n"
              "jobBean.executeUserCommand( \"SELECT \\\"名前\\\" FROM T WHERE A = 1\", request, "
              "response );\r\n");
    // No condition code for user SQL, even though the default definition has variables.
    EXPECT_EQ(userGen.MakeJspVariableConditions(&user.definition), "");
}

// In these three cases a connection setter is written when logon is off or when that setter's own
// logon flag is off: the third case lacks driver and password at logon, so only setDriver and
// setPassword remain.
TEST(JspBeans, ConnectionLinesFollowTheLogonFlags) {
    struct Case {
        bool login, driver, db, user, password;
        std::vector<const char*> setters;
    };
    const Case cases[] = {
        {false, true, true, true, true, {"setDriver", "setUrl", "setUser", "setPassword"}},
        {true, true, true, true, true, {}},
        {true, false, true, true, false, {"setDriver", "setPassword"}},
    };
    for (const Case& c : cases) {
        Gen g;
        g.page.login = c.login;
        g.page.loginDriver = c.driver;
        g.page.loginDb = c.db;
        g.page.loginUser = c.user;
        g.page.loginPassword = c.password;
        const std::string lines = g.gen().MakeJspConnectInfo();
        int n = 0;
        for (const char* setter : {"setDriver", "setUrl", "setUser", "setPassword"}) {
            const bool wanted = std::find(c.setters.begin(), c.setters.end(),
                                          std::string_view(setter)) != c.setters.end();
            EXPECT_EQ(lines.find(setter) != std::string::npos, wanted) << setter;
            n += wanted;
        }
        // Every setter is one line ending in \r\n and nothing else ends a line, so the line count
        // equals the number of expected setters.
        EXPECT_EQ(Count(lines, "\r\n"), n);
    }
}

// The job call is chosen by output and by whether the command is user SQL; with csvType 2 the CSV
// constant is OUTPUT_CSV_3, and Excel output uses OUTPUT_TAB_2.
TEST(JspBeans, QueryJobsByOutputAndCommandKind) {
    struct Case {
        long output;
        bool userSql;
        const char* call;
    };
    const Case cases[] = {
        {kOutputList, false, "jobBean.execute( request, response );"},
        {kOutputCsv, false,
         "jobBean.executeForCsv2( request, response, out, ResultSetBean.OUTPUT_CSV_3, false "
         ");\r\n"},
        {kOutputExcel, false,
         "jobBean.executeForTsv2( request, response, out, ResultSetBean.OUTPUT_TAB_2, false "
         ");\r\n"},
        {kOutputXml, false, "jobBean.executeForXml2( request, response, out, true );\r\n"},
        {kOutputList, true, "jobBean.executeUserCommand( \"S\", request, response );\r\n"},
        {kOutputCsv, true,
         "jobBean.executeUserCommandForCsv2( \"S\", request, response, out, "
         "ResultSetBean.OUTPUT_CSV_3, false );\r\n"},
        {kOutputExcel, true,
         "jobBean.executeUserCommandForTsv2( \"S\", request, response, out, "
         "ResultSetBean.OUTPUT_TAB_2, false );\r\n"},
        {kOutputXml, true,
         "jobBean.executeUserCommandForXml2( \"S\", request, response, out, true );\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Gen g;
        g.page.outputType = c.output;
        g.page.csvType = 2;
        g.page.outputCharData = true;
        g.page.outputColumnName = false;
        g.page.attribute = 1;
        g.definition.userSql = c.userSql;
        g.definition.sql = "S";
        const std::string job = g.gen().MakeJspQueryJob(&g.definition);
        // rfind from position 0 only matches at the start, so this checks that the job begins with
        // the view count, record limit, blank line and job bean constructor.
        EXPECT_EQ(job.rfind("rsBean2.setViewCount( 10 );\r\nrsBean2.setMaxRecord( 500 );\r\n\r\n"
                            "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( 2 );\r\n",
                            0),
                  0u);
        // The fixed prefix is 128 characters, and its third line starts at 61; searching from 80
        // starts inside the constructor line, which holds no "jobBean.". The rest of the text must
        // be exactly the call, so nothing follows it; the list call ends without a line end.
        EXPECT_EQ(job.substr(job.find("jobBean.", 80)), c.call);
    }
}

// Each page must equal its golden text, pass the JSP checker and read the command definition
// exactly once.
TEST(JspPage, GoldenPagesWrittenByHand) {
    struct Case {
        const char* file;
        std::function<void(Gen&)> set;
    };
    const Case cases[] = {
        {"jsp_list_child.jsp",
         [](Gen& g) {
             PageSpec child = Child();
             child.newWindow = true;
             g.tree.firstChild = child;
         }},
        {"jsp_form_plain.jsp",
         [](Gen& g) {
             g.page.outputType = kOutputForm;
             g.page.useScript = false;
         }},
        {"jsp_update_child.jsp",
         [](Gen& g) {
             g.page.commandType = kCmdUpdate;
             g.page.outputType = kOutputForm;
             g.tree.firstChild = Child();
         }},
        {"jsp_insert.jsp",
         [](Gen& g) {
             g.page.commandType = kCmdInsert;
             g.page.outputType = kOutputForm;
         }},
        {"jsp_csv.jsp",
         [](Gen& g) {
             g.page.outputType = kOutputCsv;
             g.page.csvType = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Gen g;
        c.set(g);
        const std::string text = g.Result();
        EXPECT_EQ(text, Golden(c.file, text));
        EXPECT_EQ(JspFaults(text), "");
        EXPECT_EQ(g.reads, 1);
    }
}

// Runs 4 commands × 5 outputs × 4 frame patterns × 2 × 3 child kinds × 2 × 2 = 1920 pages, each
// with every document text replaced by kHostile.
TEST(JspPage, RulesOverEveryCombination) {
    for (long command : {kCmdQuery, kCmdInsert, kCmdDelete, kCmdUpdate}) {
        for (long output : {kOutputList, kOutputForm, kOutputExcel, kOutputCsv, kOutputXml}) {
            // Pattern 5 is the telephone page, which shows the result instead of sending a file.
            for (long pattern : {0L, 5L, 6L, 7L}) {
                for (bool script : {false, true}) {
                    for (int child = 0; child < 3; ++child) {
                        for (bool userSql : {false, true}) {
                            for (bool login : {false, true}) {
                                Gen g;
                                g.page.commandType = command;
                                g.page.outputType = output;
                                g.page.framePattern = pattern;
                                g.page.useScript = script;
                                g.page.login = login;
                                // Queries get a view count of 0, the value the checker's division
                                // rule guards; other commands get 10.
                                g.page.numOfPage = command == kCmdQuery ? 0 : 10;
                                if (child > 0) {
                                    PageSpec c = Child();
                                    // Child kind 1 keeps the condition map, kind 2 empties it;
                                    // kind 0 has no child.
                                    if (child == 2) c.conditionMap.clear();
                                    c.newWindow = script;
                                    g.tree.firstChild = c;
                                }
                                g.definition.userSql = userSql;
                                g.MakeHostile(kHostile);
                                SCOPED_TRACE(testing::Message()
                                             << "command " << command << ", output " << output
                                             << ", pattern " << pattern << ", script " << script
                                             << ", child " << child << ", user SQL " << userSql
                                             << ", login " << login);
                                const std::string text = g.Result();
                                // ASSERT returns from the test on the first faulty page, so the
                                // combinations after it are not run; the page text is printed with
                                // the fault.
                                ASSERT_EQ(JspFaults(text), "") << text;
                                // The result bean is declared once, and read
                                // before its command statements close.
                                EXPECT_EQ(Count(text, "<jsp:useBean id=\"rsBean2\""), 1);
                                EXPECT_EQ(Count(text, "QorWebGenQueryJobBean   jobBean"),
                                          command == kCmdInsert ? 0 : 1);
                                // Every conversion through getBytes sits behind its null test: the
                                // two counts must match.
                                EXPECT_EQ(Count(text, "valValue.getBytes"),
                                          Count(text, "valValue == null ? \"\" : "));
                                // The link code appears exactly for a query listed with a child
                                // page.
                                EXPECT_EQ(
                                    text.find("bLink") != std::string::npos,
                                    child > 0 && command == kCmdQuery && output == kOutputList);
                            }
                        }
                    }
                }
            }
        }
    }
}

// Join groups are named by the group's and the column's index without a
// separator: group 1's eleventh column and group 11's first would both be
// column110 in one scope.
TEST(JspBeans, JoinGroupsPastTheTenthKeepTheirColumnsApart) {
    // Twelve groups, the second (group 1) with eleven columns and the rest with two, so group 1's
    // column 10 and group 11's column 0 both get the name column110.
    Gen g;
    g.definition.joins.clear();
    for (int group = 0; group < 12; ++group) {
        std::vector<JspJoinColumn> columns;
        const int count = group == 1 ? 11 : 2;
        for (int c = 0; c < count; ++c) {
            columns.push_back({"SCOTT", "T" + std::to_string(group), "C" + std::to_string(c)});
        }
        g.definition.joins.push_back(std::move(columns));
    }
    const std::string text = g.Result();
    // Both column110 declarations must not share a scope, or the checker reports a local declared
    // twice.
    EXPECT_EQ(JspFaults(text), "");
    EXPECT_EQ(Count(text, "Column column110 = "), 2);
    EXPECT_EQ(Count(text, "\tcmdBean2.addJoin( join"), 12);
    // Each of group 1's eleven columns is named column1 followed by its index, so all eleven lines
    // begin with this text; groups 10 and 11 write join10 and join11 and do not match.
    EXPECT_EQ(Count(text, "\tjoin1.addColumn( column1"), 11);
}

// A download page is the file: its directive, then the file's name.
TEST(JspPage, DownloadHeaderByOutputKind) {
    struct Case {
        long output, pattern;
        const char* head;
    };
    const char* kSet = "<% response.setHeader( \"Content-Disposition\", \"attachment; filename=";
    const Case cases[] = {
        {kOutputExcel, 0, "application/x-msexcel; charset=shift_jis"},
        {kOutputXml, 0, "text/xml; charset=shift_jis"},
        {kOutputCsv, 0, "application/octet-stream; charset=shift_jis"},
        {kOutputText, 0, "application/octet-stream; charset=shift_jis"},
        // A telephone's page shows the result instead.
        {kOutputCsv, 5, nullptr},
    };
    // Parallel to the first four cases; the fifth has no header and continues before reading this
    // table.
    const char* files[] = {"output.xls", "output.xml", "output.csv", "output.csv"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        Gen g;
        g.page.outputType = c.output;
        g.page.framePattern = c.pattern;
        const std::string text = g.Result();
        EXPECT_EQ(JspFaults(text), "");
        // Without a download header the page opens with the HTML content type directive and sets
        // no Content-Disposition.
        if (!c.head) {
            EXPECT_EQ(text.rfind("<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n", 0),
                      0u);
            EXPECT_EQ(text.find("Content-Disposition"), std::string::npos);
            continue;
        }
        // A download page starts with its content type directive, then the header line naming its
        // file, and holds no <html.
        const std::string directive = std::string("<%@ page contentType=\"") + c.head +
                                      "\" trimDirectiveWhitespaces=\"true\" %>\r\n";
        EXPECT_EQ(text.rfind(directive + kSet + files[i] + "\"); %>\r\n", 0), 0u) << text;
        EXPECT_EQ(text.find("<html"), std::string::npos);
    }
}

// Header and footer HTML are set so the golden viewer page shows where they go; the definition is
// read once.
TEST(JspReportViewer, GoldenPageWrittenByHand) {
    Gen g;
    g.page.outputType = kOutputReport;
    g.page.formPath = "C:\\forms\\emp.srf";
    g.page.afterProcess = 1;
    g.page.html.header = "<h1>社員</h1>";
    g.page.html.footer = "<hr>";
    const std::string text = g.Result();
    EXPECT_EQ(text, Golden("jsp_report_viewer.jsp", text));
    EXPECT_EQ(JspFaults(text), "");
    EXPECT_EQ(g.reads, 1);
}

TEST(JspReportViewer, AddressesAndBeansBySettings) {
    struct Row {
        const char* name;
        std::function<void(Gen&)> set;
        std::vector<const char*> has, lacks;
    };
    const Row rows[] = {
        {"beans, bean code and data address share the command number",
         [](Gen&) {},
         {"<jsp:useBean id=\"cnBean2\"", "<jsp:useBean id=\"rsBean2\"", "if( !cmdBean2.isRead() ){",
          "&qorID=2\")"},
         {"cnBean0", "cmdBean0", "rsBean0"}},
        {"the beans' pages have no folder: the viewer sits beside its data page",
         [](Gen&) {},
         {"cmdBean2.setErrorPage( \"error.jsp\" );", "cmdBean2.SetOutputPage( \"emp.jsp\" );",
          "qorNEXTPAGE=empCsvOut.jsp&"},
         {"hr/"}},
        {"the session goes with the servlet's address, before its query",
         [](Gen&) {},
         {"<%=baseUri.toString()%>qorweb;jsessionid=<%= session.getId() %>?JOBBEANID=0&"},
         {";jsessionid=<%= session.getId() %>\")"}},
        {"print at once", [](Gen& g) { g.page.afterProcess = 2; }, {"PrintReport( 2 )"}, {}},
        {"the form's file name only, its quote doubled for the script",
         [](Gen& g) { g.page.formPath = "D:\\a\\b\\r\"1.srf"; },
         {"call SorelX.open(\"<%=baseUri.toString()%>r\"\"1.srf\")"},
         {"D:\\a"}},
        {"no variables: no condition code",
         [](Gen& g) { g.definition.hasVariables = false; },
         {},
         {"valValue"}},
        {"user SQL: neither columns nor conditions",
         [](Gen& g) { g.definition.userSql = true; },
         {"cmdBean2.setRead( true );"},
         {"Item item", "valValue"}},
    };
    // Every row's page must pass the checker, contain each `has` fragment and lack each `lacks`
    // fragment.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Gen g;
        g.page.outputType = kOutputReport;
        g.page.formPath = "emp.srf";
        r.set(g);
        const std::string text = g.Result();
        EXPECT_EQ(JspFaults(text), "") << text;
        for (const char* part : r.has) EXPECT_NE(text.find(part), std::string::npos) << part;
        for (const char* part : r.lacks) EXPECT_EQ(text.find(part), std::string::npos) << part;
    }

    // Document texts cannot reach the code; an unreadable command gives no
    // page.
    Gen hostile;
    hostile.page.outputType = kOutputReport;
    // Form path and file name get the marker too, since the viewer writes both into its page.
    hostile.MakeHostile(kHostile);
    hostile.page.formPath = kHostile;
    hostile.page.fileName = kHostile + ".jsp";
    EXPECT_EQ(JspFaults(hostile.Result()), "");
    Gen unread;
    unread.page.outputType = kOutputReport;
    // Only the definition reader is given, and it fails: generation yields no page and its error
    // keeps E_FAIL.
    CPageGen gen(unread.page, unread.tree, unread.format, unread.ctx, nullptr, nullptr, nullptr,
                 nullptr, [](const PageSpec&, JspCommand*) { return E_FAIL; });
    EXPECT_FALSE(gen.GenerateResultPage());
    EXPECT_EQ(gen.error().hr, E_FAIL);
}

// The definition as the Command component reads it from a command file
// core's command model wrote: "社員" has five columns, the second and fourth
// hidden, the third (index 2) with the variables 7 and 9, the first with two
// select values; "一覧" is user SQL.
TEST(JspBeans, DefinitionReadThroughTheCommandComponent) {
    // Files supplies the paths of the command file and of a file that does not exist.
    runtimetest::Files files;
    PageSpec page;
    page.commandId = 1;
    page.commandFile = files.commands;
    page.commandName = "社員";
    JspCommand d;
    ASSERT_EQ(ReadJspCommandByCommand(page, &d), S_OK);
    EXPECT_FALSE(d.userSql);
    EXPECT_TRUE(d.hasVariables);
    ASSERT_EQ(d.columns.size(), 5u);
    EXPECT_FALSE(d.columns[1].visible);
    EXPECT_EQ(d.columns[2].name, "SAL");
    EXPECT_EQ(d.columns[2].length, 7);
    EXPECT_EQ(d.columns[2].scale, 2);
    ASSERT_EQ(d.columns[2].conditions.size(), 2u);
    EXPECT_EQ(d.columns[2].conditions[1].variableId, 9);
    EXPECT_EQ(d.columns[0].selectValues.size(), 2u);
    // IndexOfId maps the fourth column's id back to position 3.
    EXPECT_EQ(d.IndexOfId(static_cast<long>(d.columns[3].id)), 3);

    // The page's generation reads it the same way, once.
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    ctx.codeKind = kCodeJsp;
    page.pageType = kPageResult;
    // No callbacks are passed, so this generator reads the definition through the Command
    // component itself.
    CPageGen gen(page, tree, format, ctx);
    const std::optional<std::string> text = gen.GenerateResultPage();
    ASSERT_TRUE(text) << gen.error().message;
    EXPECT_EQ(JspFaults(*text), "");
    // Generated names follow column and condition positions: column 2's first condition is cond20
    // and its second cond21; column 0's second select value is sv01.
    for (const char* line :
         {"Condition cond20 = new Condition( item2 );\r\n", "item2.addCondition( cond21 );\r\n",
          "item2.setLength( 7 );\r\n", "item2.setDataType( Column.TYPE_NUM );\r\n",
          "item1.setVisible( false );\r\n", "\titem0.addSelectValue( sv01 );\r\n",
          "cond.setValue( valValue == null ? \"\" : new String( valValue.getBytes( \"8859_1\" ) ) "
          ");"}) {
        EXPECT_EQ(Count(*text, line), 1) << line;
    }

    // A user SQL command: its SQL keeps the placeholders and single quotes in the Java string, and
    // no column items are written.
    page.commandName = "一覧";
    CPageGen user(page, tree, format, ctx);
    const std::optional<std::string> sql = user.GenerateResultPage();
    ASSERT_TRUE(sql);
    EXPECT_NE(sql->find("jobBean.executeUserCommand( \"SELECT * FROM EMP WHERE ENAME = '[#氏名]' "
                        "AND SAL > [#給与]\", request, response );"),
              std::string::npos);
    EXPECT_EQ(sql->find("Item item"), std::string::npos);

    // A command file that does not exist gives no page and a failing HRESULT.
    page.commandFile = files.missing;
    CPageGen missing(page, tree, format, ctx);
    EXPECT_FALSE(missing.GenerateResultPage());
    EXPECT_TRUE(FAILED(missing.error().hr));
}

}  // namespace
