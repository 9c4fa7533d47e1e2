// Download pages over snapshots written by hand: the CSV stream and the
// Command component's XML file against golden pages, and the rules every
// combination of settings keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// Fixture holding every input a CPageGen is built from; each test takes a fresh Gen, edits its
// public fields, then calls Result or gen(), so nothing carries over between cases or
// combinations.
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    CommandColumns columns;

    // Defaults describe an ASP result page with CSV output for one command, with logon details and
    // a single variable id; cases only override what they test.
    Gen() {
        page.id = 1;
        page.pageType = kPageResult;
        page.outputType = kOutputCsv;
        page.title = "売上";
        page.commandFile = "C:\\sites\\sales.kqf";
        page.commandName = "売上";
        page.fileName = "sales.asp";
        page.dbKind = 1;
        page.server = "orcl";
        page.userId = "scott";
        page.password = "tiger";
        page.noResultMsg = "該当データがありません。";
        ctx.codeKind = kCodeAsp;
        // One variable id by default; report viewer rows clear it to get the page without
        // condition code, and the golden viewer page uses two.
        columns.variableIds = {4};
    }
    // A new generator is built on every call from the current fields; the column callback ignores
    // its page and flag arguments, copies `columns` into its output and reports S_OK, so edits to
    // g.columns made before the call are what the generator sees.
    CPageGen gen() {
        return CPageGen(page, tree, format, ctx, nullptr, nullptr,
                        [this](const PageSpec&, bool, CommandColumns* out) {
                            *out = columns;
                            return S_OK;
                        });
    }
    // Resets two context fields before generating, so calling Result more than once on one Gen
    // starts each time from the same context values.
    std::string Result() {
        ctx.directiveWritten = false;
        ctx.declared.clear();
        // A failed generation becomes the text "(failed)", which matches no expected page, so a
        // failure shows up as an unequal string rather than as a dereference of an empty optional.
        return gen().GenerateResultPage().value_or("(failed)");
    }
};

// Each case edits a default Gen, then its whole page must equal a stored golden page, and that
// golden page must itself pass CompileFault.
TEST(DownloadPage, GoldenPagesWrittenByHand) {
    struct Case {
        const char* file;
        void (*setup)(Gen&);
    };
    const Case cases[] = {
        {"csv_download_cookie.asp",
         [](Gen& g) {
             // Cookie on, character data on and a record limit of 500; in the combination test a
             // cookie adds exactly one SetRecordset call and a limit of 500 adds one MaxRecords
             // line.
             g.page.cookie = true;
             g.page.outputCharData = true;
             g.page.maxRecords = 500;
         }},
        {"xml_download.asp",
         [](Gen& g) {
             // XML output, whose file the combination test expects to come from one OutputXml call
             // instead of the CSV stream.
             g.page.outputType = kOutputXml;
             g.page.attribute = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Gen g;
        c.setup(g);
        // An empty golden text stops this case before the comparison, so an unreadable golden file
        // cannot be mistaken for a matching page.
        const std::string expected = Golden(c.file);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(g.Result(), expected);
        // The golden page is checked too, so a golden that would not compile cannot make the
        // comparison pass.
        EXPECT_EQ(CompileFault(expected), "");
    }
}

// Runs every combination of the listed settings: 4 outputs × 2 form names × 2 × 2 × 2 × 3 database
// kinds × 2 limits = 384 pages, each with logon on.
TEST(DownloadPage, RulesOverEveryCombination) {
    for (long output : {kOutputExcel, kOutputCsv, kOutputText, kOutputXml}) {
        // The second form name holds a double quote, so the generated call must double it: 帳票"1 is
        // expected as "帳票""1".
        for (const char* excelForm : {"", "帳票\"1"}) {
            for (bool doConnect : {false, true}) {
                for (bool aspX : {false, true}) {
                    for (bool cookie : {false, true}) {
                        for (long db : {1L, 2L, 7L}) {
                            for (long maxRecords : {0L, 500L}) {
                                Gen g;
                                g.page.outputType = output;
                                g.page.excelFormName = excelForm;
                                g.page.doConnect = doConnect;
                                g.page.aspX = aspX;
                                g.page.cookie = cookie;
                                g.page.dbKind = db;
                                g.page.maxRecords = maxRecords;
                                g.page.login = true;
                                const std::string text = g.Result();
                                SCOPED_TRACE(testing::Message()
                                             << "output " << output << ", form " << excelForm
                                             << ", connect " << doConnect << ", aspx " << aspX
                                             << ", cookie " << cookie << ", kind " << db);
                                EXPECT_EQ(StructureFaults(text), "");
                                EXPECT_EQ(CompileFault(text), "");
                                EXPECT_EQ(DeclaredTwice(text), std::vector<std::string>{});
                                EXPECT_FALSE(PasswordLeaves(text));
                                // Exactly the non-aspX pages assign with Set: the two sides are
                                // equal only when aspX is false and Set is found, or aspX is true
                                // and it is not.
                                EXPECT_EQ(aspX, !AssignsWithSet(text));
                                EXPECT_EQ(Count(text, "<%@ Page"), aspX ? 1 : 0);
                                // The component object is created once on every page, including
                                // those whose doConnect is false.
                                EXPECT_EQ(Count(text, "QORWEB = Server.CreateObject"), 1);
                                // A limit of 0 writes no MaxRecords line; 500 writes exactly one.
                                EXPECT_EQ(Count(text, " QORWEB.MaxRecords = 500\r\n"),
                                          maxRecords ? 1 : 0);
                                // The file is the component's, or the stream's.
                                const bool xml = output == kOutputXml;
                                // A form is used only off XML and only when its name is non-empty;
                                // *excelForm tests the name's first character.
                                const bool form = !xml && *excelForm;
                                EXPECT_EQ(Count(text, "QORWEB.OutputXml("), xml ? 1 : 0);
                                EXPECT_EQ(
                                    Count(text, "QORWEB.OutputExcelForm(\"\", \"帳票\"\"1\")"),
                                    form ? 1 : 0);
                                // The bool converts to 1 or 0: the CSV stream's file name appears
                                // once exactly when neither the component's XML nor an Excel form
                                // makes the file, so Excel and text output without a form also
                                // expect filename=Output.csv.
                                EXPECT_EQ(Count(text, "filename=Output.csv"), !xml && !form);
                                // Nothing follows the last block: it would end the file.
                                EXPECT_EQ(text.substr(text.size() - 2), "%>");
                                EXPECT_EQ(Count(text, "QORWEB.SetRecordset("), cookie ? 1 : 0);
                            }
                        }
                    }
                }
            }
        }
    }
}

// ---- the report viewer's page

// The JSP data page of a report viewer, whatever the page's own output:
// the first CSV kind without a header, the page's numbers in its beans.
TEST(DownloadPage, JspCsvOutPageWrittenByHand) {
    // Command id 7 names the beans cnBean7, cmdBean7 and rsBean7 and the job's argument; numOfPage
    // 20 and maxRecords 500 become setViewCount( 20 ) and setMaxRecord( 500 ). outputColumnName is
    // set to true so that the false passed to executeForCsv shows the page's own header setting is
    // not used.
    Gen g;
    g.page.commandId = 7;
    g.page.numOfPage = 20;
    g.page.maxRecords = 500;
    g.page.outputType = kOutputReport;
    g.page.outputColumnName = true;
    const std::string expected =
        "<%@ page contentType=\"application/octet-stream; charset=shift_jis\" %>\r\n"
        "<% response.setHeader( \"Content-Disposition\", \"attachment; filename=output.csv\"); "
        "%>\r\n"
        "<%@ page import=\"vantor.qorweb.bean.data.*\" %>\r\n"
        "<%@ page import=\"vantor.qorweb.bean.job.*\" %>\r\n"
        "<%@ page import=\"vantor.qorweb.util.*\" %>\r\n"
        "<%@ page import=\"java.util.*\" %>\r\n"
        "<%@ page session=\"true\" %>\r\n"
        "<%@ page errorPage=\"error.jsp\" %>\r\n"
        "<jsp:useBean id=\"cnBean7\" scope=\"session\" "
        "class=\"vantor.qorweb.bean.data.ConnectInfo\" />\r\n"
        "<jsp:useBean id=\"cmdBean7\" scope=\"session\" "
        "class=\"vantor.qorweb.bean.data.CommandInfo\" />\r\n"
        "<jsp:useBean id=\"rsBean7\" scope=\"session\" "
        "class=\"vantor.qorweb.bean.data.ResultSetBean\" />\r\n"
        "<%\r\n"
        "rsBean7.setViewCount( 20 );\r\n"
        "rsBean7.setMaxRecord( 500 );\r\n"
        "\r\n"
        "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( 7 );\r\n"
        "jobBean.executeForCsv( request, out, ResultSetBean.OUTPUT_CSV_1, false );\r\n"
        "%>\r\n";
    EXPECT_EQ(g.gen().GenerateCsvOutCode(kCsvCodeJsp).value_or("(failed)"), expected);
}

// A report viewer page with every logon flag on must equal its golden page, and that golden page
// must pass CompileFault.
TEST(ReportViewerPage, GoldenPageWrittenByHand) {
    Gen g;
    g.page.outputType = kOutputReport;
    g.page.login = true;
    g.page.loginDb = true;
    g.page.loginUser = true;
    g.page.loginPassword = true;
    g.page.doConnect = true;
    g.page.formPath = "C:\\forms\\sales.srf";
    g.page.afterProcess = 1;
    // Two variable ids, against the default of one.
    g.columns.variableIds = {3, 8};
    const std::string text = g.Result();
    const std::string expected = Golden("report_viewer_login.asp");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(CompileFault(expected), "");
    // The page's own setting is left as stored; no prologue connects.
    EXPECT_TRUE(g.page.doConnect);
    // No text of the page creates a server object.
    EXPECT_EQ(text.find("Server.CreateObject"), std::string::npos);
}

// Each row must produce a page holding its fragment that passes CompileFault; every row's page
// must also lack qorPASSWORD and qorAccount, including the row that turns loginAccount on.
TEST(ReportViewerPage, AddressesAndActionsBySettings) {
    struct Row {
        const char* name;
        void (*setup)(Gen&);
        const char* expected;
    };
    const Row rows[] = {
        {"no logon, no variables: the bare data page",
         [](Gen& g) { g.columns.variableIds.clear(); },
         "csvfile = abspath + \"salesCsvOut.asp\"\r\n%>"},
        {"print at once", [](Gen& g) { g.page.afterProcess = 2; }, "PrintReport( 2 )"},
        {"the form's file name only", [](Gen& g) { g.page.formPath = "D:\\a\\b\\r\"1.srf"; },
         "srffile = abspath + \"r\"\"1.srf\""},
        {"the password stays on the server",
         [](Gen& g) {
             g.page.login = true;
             g.page.loginUser = false;
             g.columns.variableIds.clear();
         },
         "%>"},
        {"account and SQL Server database where the kind has them",
         [](Gen& g) {
             g.page.login = true;
             g.page.loginDb = false;
             g.page.loginUser = false;
             g.page.loginAccount = true;
             g.page.loginDatabase = true;
             // Database kind 7 with loginDatabase on appends the qorDB4SQLServer value,
             // URL-encoded, to the data address.
             g.page.dbKind = 7;
             g.columns.variableIds.clear();
         },
         "csvfile = csvfile + \"?qorDB4SQLServer=\" + Server.URLEncode(qorDB4SQLServer)\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Gen g;
        g.page.outputType = kOutputReport;
        // Form path and file name are reset for each row before its setup runs, so a row can
        // override either.
        g.page.formPath = "sales.srf";
        g.page.fileName = "sales.asp";
        r.setup(g);
        const std::string text = g.Result();
        EXPECT_NE(text.find(r.expected), std::string::npos) << text;
        EXPECT_EQ(CompileFault(text), "");
        EXPECT_EQ(text.find("qorPASSWORD"), std::string::npos);
        EXPECT_EQ(text.find("qorAccount"), std::string::npos);
    }
}

}  // namespace
