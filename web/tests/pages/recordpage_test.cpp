// Record insert, update and delete pages over snapshots written by hand and
// a command read from a table: whole pages against golden files, the rules
// every combination of settings keeps, and the JSP notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagechecks.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;
using namespace pagetest;

// The caption is copied before the name is moved, so both end up with the same text.
CommandColumn Column(std::string real) {
    CommandColumn c;
    c.caption = real;
    c.realName = std::move(real);
    return c;
}

// Line the ASP pages write to set the command type, with its trailing space and CRLF.
std::string FormatCommandType(long command) {
    return "QORWEB.CommandType = " + std::to_string(command) + " \r\n";
}

// Fixture for record pages. readResult lets a test fail the column read. visibleOnlyAsked keeps
// the visibleOnly flag of each column read, in order.
struct Gen {
    PageSpec page;
    PageTree tree;
    FormatSpec format;
    GenContext ctx;
    CommandColumns columns;
    HRESULT readResult = S_OK;
    std::vector<bool> visibleOnlyAsked;

    Gen() {
        page.id = 1;
        page.pageType = kPageResult;
        page.title = "売上<登録>";
        page.commandFile = "C:\\sites\\sales.kqf";
        page.commandName = "売上";
        page.fileName = "edit.asp";
        page.dbKind = 1;
        page.server = "orcl";
        page.userId = "scott";
        page.password = "tiger";
        page.commandType = kCmdInsert;
        format.hyperLink = 0xFF0000;
        format.hyperLinked = 0x800080;
        ctx.codeKind = kCodeAsp;
        // The first name needs doubling inside a script literal.
        columns.columns = {Column("N\"0"), Column("N1"), Column("N2")};
        // One variable id, so the column data includes a variable as well as the three columns.
        columns.variableIds = {4};
    }
    // No form-look and no user-SQL readers. The column reader logs its flag before it can fail, so
    // a failed read is still counted.
    CPageGen gen() {
        return CPageGen(page, tree, format, ctx, nullptr, nullptr,
                        [this](const PageSpec&, bool visibleOnly, CommandColumns* out) {
                            visibleOnlyAsked.push_back(visibleOnly);
                            if (FAILED(readResult)) return readResult;
                            *out = columns;
                            return S_OK;
                        });
    }
    // Clears the directive flag and the declared names so one Gen can build several pages in a
    // row. Without this, a second page would skip its directive or its declarations.
    std::optional<std::string> Page(long commandType, bool jsp = false) {
        ctx.directiveWritten = false;
        ctx.declared.clear();
        ctx.codeKind = jsp ? kCodeJsp : kCodeAsp;
        return gen().GenerateRecordPage(commandType, jsp);
    }
};

TEST(RecordPage, GoldenPagesWrittenByHand) {
    struct Case {
        const char* file;
        long commandType;
        void (*setup)(Gen&);
    };
    const Case cases[] = {
        {"insert_list_three_rows.asp", kCmdInsert, [](Gen& g) { g.page.numOfPage = 3; }},
        {"jphone_update.asp", kCmdUpdate,
         [](Gen& g) {
             g.page.framePattern = 7;
             g.page.commandType = kCmdUpdate;
             g.page.outputType = kOutputForm;
         }},
        {"sqlserver_aspx_delete.asp", kCmdDelete,
         [](Gen& g) {
             g.page.dbKind = 7;
             g.page.aspX = true;
             g.page.commandType = kCmdDelete;
             g.page.outputType = kOutputForm;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Gen g;
        c.setup(g);
        const std::string expected = Golden(c.file);
        // Golden returns an empty text for a file it cannot read. An empty expected page would
        // make the comparison meaningless, so the case stops.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(g.Page(c.commandType).value_or("(failed)"), expected);
        // The golden file must itself compile cleanly, so a page that equals it cannot pass with a
        // fault in it.
        EXPECT_EQ(CompileFault(expected), "");
    }
}

// Every error branch reports the component's text escaped and rolls back.
std::string ErrorBranchFaults(const std::string& page) {
    // Writing the raw error text is a fault whether or not it is also escaped elsewhere.
    if (page.find("Response.Write( Err.description") != std::string::npos) {
        return "an error text written as it is";
    }
    const int reported = Count(page, "Response.Write( Server.HTMLEncode(Err.description) )");
    if (reported == 0) return "no error branch";
    // Every escaped error write needs one rollback. Equal counts alone still let a branch commit,
    // hence the walk below.
    if (Count(page, "QORWEB.RollbackTrans()") != reported) return "an error branch commits";
    std::size_t at = 0;
    const std::string write = "Server.HTMLEncode(Err.description) )";
    while ((at = page.find(write, at)) != std::string::npos) {
        at += write.size();
        const std::size_t next = page.find("QORWEB.", at);
        // After each escaped write, the next QORWEB call must be the rollback. The 22 is the
        // length of "QORWEB.RollbackTrans()". The first fault found is returned, and an empty text
        // means none.
        if (next == std::string::npos || page.compare(next, 22, "QORWEB.RollbackTrans()") != 0) {
            return "an error text not followed by the rollback";
        }
    }
    return {};
}

TEST(RecordPage, RulesOverEveryCombination) {
    // The checks see the faults they look for.
    EXPECT_NE(ErrorBranchFaults("<% Response.Write( Err.description ) %>"), "");
    EXPECT_NE(ErrorBranchFaults("<% Response.Write( Server.HTMLEncode(Err.description) ) %>"), "");
    EXPECT_NE(ErrorBranchFaults("<% Response.Write( Server.HTMLEncode(Err.description) ) %>"
                                "<% QORWEB.CommitTrans() %><% QORWEB.RollbackTrans() %>"),
              "");
    // Three commands, three database kinds, login, connect and aspX on and off, four patterns and
    // two outputs make 576 pages.
    for (long command : {kCmdInsert, kCmdUpdate, kCmdDelete}) {
        for (long db : {1L, 2L, 7L}) {
            for (bool login : {false, true}) {
                for (bool doConnect : {false, true}) {
                    for (bool aspX : {false, true}) {
                        for (long pattern : {0L, 5L, 7L, 9L}) {
                            for (long output : {kOutputList, kOutputForm}) {
                                Gen g;
                                g.page.commandType = command;
                                g.page.dbKind = db;
                                g.page.login = login;
                                g.page.doConnect = doConnect;
                                g.page.aspX = aspX;
                                g.page.framePattern = pattern;
                                g.page.outputType = output;
                                g.page.numOfPage = 2;
                                const std::string text = g.Page(command).value_or("(failed)");
                                SCOPED_TRACE(testing::Message()
                                             << "command " << command << ", kind " << db
                                             << ", login " << login << ", connect " << doConnect
                                             << ", aspx " << aspX << ", pattern " << pattern
                                             << ", output " << output);
                                EXPECT_EQ(StructureFaults(text), "");
                                EXPECT_EQ(CompileFault(text), "");
                                EXPECT_EQ(DeclaredTwice(text), std::vector<std::string>{});
                                EXPECT_EQ(ErrorBranchFaults(text), "");
                                EXPECT_FALSE(PasswordLeaves(text));
                                EXPECT_EQ(MarkupOf(text).find("tiger"), std::string::npos);
                                // Non-aspX pages assign objects with Set, and aspX pages never do.
                                // An aspX page carries exactly one Page directive.
                                EXPECT_EQ(aspX, !AssignsWithSet(text));
                                EXPECT_EQ(Count(text, "<%@ Page"), aspX ? 1 : 0);
                                // The fields come from the collection the form's method fills.
                                const bool jphone = pattern == 7;
                                const int form = Count(text, "Request.Form(\"N") +
                                                 Count(text, "Request.Form(varSrcName)");
                                const int query = Count(text, "Request.QueryString(\"N") +
                                                  Count(text, "Request.QueryString(varSrcName)");
                                EXPECT_EQ(form == 0, jphone);
                                EXPECT_EQ(query == 0, !jphone);
                                // The connection code stands unless an edit page's
                                // DoConnect says otherwise.
                                EXPECT_EQ(Count(text, ".Open( strConnection"),
                                          command != kCmdInsert && doConnect ? 0 : 1);
                                // Each page reads its columns once. Update and delete pages ask
                                // for visible columns only, and insert pages never do.
                                EXPECT_EQ(g.visibleOnlyAsked,
                                          std::vector<bool>{command != kCmdInsert});
                                if (pattern == 9) {
                                    EXPECT_NE(text.find("data-role=\"footer\""), std::string::npos);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(RecordPage, InsertRowsFollowTheOutputAndTheRowCount) {
    struct Row {
        long output, numOfPage;
        // The loop's bound; -1 for no loop.
        long loop;
        int addRecords;
        bool varSrcName;
    };
    // A list with N rows loops N times. A list with 0 rows has no loop, no form reads and no
    // AddRecord, yet still declares varSrcName. A form always loops once, whatever its row count.
    const Row rows[] = {
        {kOutputList, 3, 3, 1, true},  {kOutputList, 1, 1, 1, false}, {kOutputList, 0, -1, 0, true},
        {kOutputForm, 3, 1, 1, false}, {kOutputForm, 0, 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "output " << r.output << ", rows " << r.numOfPage);
        Gen g;
        g.page.outputType = r.output;
        g.page.numOfPage = r.numOfPage;
        const std::string text = g.Page(kCmdInsert).value_or("(failed)");
        EXPECT_EQ(CompileFault(text), "");
        if (r.loop < 0) {
            EXPECT_EQ(text.find("For i"), std::string::npos);
            EXPECT_EQ(text.find("Request.Form"), std::string::npos);
        } else {
            EXPECT_NE(text.find("For i = 1 To " + std::to_string(r.loop) + " \r\n"),
                      std::string::npos);
        }
        EXPECT_EQ(Count(text, "QORWEB.AddRecord()"), r.addRecords);
        EXPECT_EQ(Count(text, "Dim varSrcName"), r.varSrcName ? 1 : 0);
        if (r.loop > 1) {
            // In a loop the field name is built at run time: the quote in N"0 is doubled inside
            // the literal and the row number is appended.
            EXPECT_NE(text.find("varSrcName = \"N\"\"0\" + CStr(i-1)\r\nvarData = "
                                "Request.Form(varSrcName)\r\nQORWEB.Value(0) = varData\r\n"),
                      std::string::npos);
        } else if (r.loop == 1) {
            EXPECT_NE(text.find("varData = Request.Form(\"N\"\"0\")\r\nQORWEB.Value(0) = varData"),
                      std::string::npos);
        }
        // The count and its text are two lines of the page.
        EXPECT_NE(
            text.find("<% Response.Write( CStr(nInsNum) ) %>\r\n件のレコードを挿入しました。"),
            std::string::npos);
    }
}

TEST(RecordPage, EditPagesActOnOneRecordOnly) {
    for (long command : {kCmdUpdate, kCmdDelete}) {
        SCOPED_TRACE(command);
        Gen g;
        g.page.commandType = command;
        const std::string text = g.Page(command).value_or("(failed)");
        // The write must sit inside the one-record branch, with the no-record and several-records
        // branches after it.
        const std::size_t one = text.find("if QORWEB.RecordCount = 1 then\r\n");
        const std::size_t write =
            text.find(command == kCmdDelete ? "QORWEB.DeleteRecord\r\n" : "QORWEB.UpdateRecord(");
        const std::size_t none = text.find("elseif QORWEB.RecordCount = 0 then\r\n");
        const std::size_t many = text.find("複数レコードの同時更新は行えません。");
        ASSERT_NE(one, std::string::npos);
        EXPECT_LT(one, write);
        EXPECT_LT(write, none);
        EXPECT_LT(none, many);
        EXPECT_NE(text.find("検索結果がありません。"), std::string::npos);
        EXPECT_NE(text.find(FormatCommandType(command)), std::string::npos);
        // The old values are compared before anything is written, and the
        // commit follows only a submit that succeeded.
        EXPECT_LT(text.find("IsModifiedRecord(arrayFieldRecord, arrayOldRecord) = 0"), write);
        EXPECT_NE(text.find("nModified = QORWEB.SubmitChanges()\r\nif Err.Number = 0 then "
                            "QORWEB.CommitTrans()\r\n"),
                  std::string::npos);
        // Field positions 0 to 2 line up with the posted new values and with the old values sent
        // under the same names plus "Origin".
        EXPECT_NE(text.find("arrayFieldRecord = Array(0, 1, 2)\r\narrayNewRecord = "
                            "Array(Request.Form(\"N\"\"0\"), Request.Form(\"N1\"), "
                            "Request.Form(\"N2\"))\r\narrayOldRecord = "
                            "Array(Request.Form(\"N\"\"0Origin\"), Request.Form(\"N1Origin\"), "
                            "Request.Form(\"N2Origin\"))\r\n"),
                  std::string::npos);
    }
}

TEST(RecordPage, OtherTypesNoticesAndFailures) {
    // An insert page only for an insert command; update and delete for any.
    Gen g;
    // The command is update throughout. An insert or query page for it comes back as an empty
    // text, not a failure, while a delete page is still built.
    g.page.commandType = kCmdUpdate;
    EXPECT_EQ(g.Page(kCmdInsert), std::string());
    EXPECT_NE(g.Page(kCmdDelete).value_or(""), "");
    EXPECT_EQ(g.Page(kCmdQuery), std::string());

    const std::pair<long, const char*> notices[] = {
        {kCmdInsert, "<p>１件のレコードを挿入しました。</p></body></html>"},
        {kCmdUpdate, "<p>１件のレコードを更新しました。</p></body></html>"},
        {kCmdDelete, "<p>１件のレコードを削除しました。</p></body></html>"},
    };
    for (const auto& [command, tail] : notices) {
        SCOPED_TRACE(command);
        // The same Gen is reused for each JSP page. Page() resets the directive flag, so every
        // page starts with its own content-type directive.
        const std::string text = g.Page(command, true).value_or("(failed)");
        EXPECT_EQ(text.rfind("<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n"
                             "<% out.clear(); %>\r\n<!DOCTYPE",
                             0),
                  0u);
        // The notice is the very end of the page: the distance from its last match to the end
        // equals its own length.
        EXPECT_EQ(text.size() - text.rfind(tail), std::string(tail).size());
        EXPECT_NE(text.find("<title>売上&lt;登録&gt;</title>"), std::string::npos);
    }

    // A command whose columns cannot be read gives no page but the failure.
    for (long command : {kCmdInsert, kCmdUpdate, kCmdDelete}) {
        SCOPED_TRACE(command);
        Gen f;
        f.page.commandType = command;
        // The column read fails. Clearing the directive flag first keeps it from affecting the
        // result, and the page must be empty, with the error's HRESULT kept.
        f.readResult = CO_E_DLLNOTFOUND;
        f.ctx.directiveWritten = false;
        CPageGen gen = f.gen();
        EXPECT_EQ(gen.GenerateRecordPage(command, false), std::nullopt);
        EXPECT_EQ(gen.error().hr, CO_E_DLLNOTFOUND);
    }
}

}  // namespace
