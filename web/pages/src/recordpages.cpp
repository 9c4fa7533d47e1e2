// The pages that write records: the ASP insert, update and delete pages an
// entry form posts to, their smartphone forms, and the JSP notices that
// follow the servlet's write. Posted values reach the Command component
// only as values (Value, UpdateRecord), never as SQL text.
#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// The messages the edit and insert pages write: a general error, the success notice, a notice that
// the record changed after the form showed it, and a notice that no record was found.
constexpr const char* kErrorText = "エラーが発生しました。";
constexpr const char* kDoneText = "処理が正常に終了しました。";
constexpr const char* kChangedText = "レコードが更新されているため処理を行うことができません。";
constexpr const char* kNoRecordText = "検索結果がありません。";

// Every single script statement these pages emit on its own goes through here, so all of them
// share the same MakeAspCodeBlock form.
std::string RecordBlock(std::string_view code) {
    return MakeAspCodeBlock(code, true);
}

// A component's error text can echo what the user typed.
const std::string kWriteError = "Response.Write( " + asp::HtmlValue("Err.description") + " )";
// What an error branch does after reporting: nothing of the request stays
// half written.
constexpr const char* kRollback = "QORWEB.RollbackTrans()";

// The declarations of the edit pages: what their script and the connection
// code use.
constexpr const char* kEditVariables[] = {
    " Dim hr\n",
    " Dim dim_qorPageTop\n",
    " Dim dim_qorRecNum\n",
    " Dim dim_qorNoOfPage\n",
    " Dim dim_qorPageEnd\n",
    " Dim dimPageNum\n",
    " Dim dimMod\n",
    " Dim ColNum\n",
    " Dim CurCol\n",
    " Dim qorDataSource\n",
    " Dim qorUser\n",
    " Dim qorPass\n",
    " Dim strConnection\n",
    " Dim arrayFieldRecord\r\n",
    " Dim arrayOldRecord\r\n",
    " Dim arrayNewRecord\r\n",
    " Dim nModified\r\n",
};

// Picked at the end of the edit page by page_.aspX: index 0 (classic ASP) releases the object with
// "set", and index 1 assigns Nothing without it.
constexpr const char* kEditRelease[] = {"QORWEB.Close()\r\nset QORWEB = Nothing\r\n",
                                        "QORWEB.Close()\r\nQORWEB = Nothing\r\n"};

// The request collection the entry form's method fills: J-Phone forms
// submit with GET.
const char* RequestCollection(bool jphone) {
    // Any device other than J-Phone reads the posted fields from Request.Form.
    return jphone ? "Request.QueryString" : "Request.Form";
}

}  // namespace

// JSP output always gets the fixed notice page. Otherwise only insert, update and delete produce a
// page, and an insert page only when the page's own command is an insert. An empty string means
// there is nothing to write, while nullopt means generation failed: error_.hr is checked only
// after the page text is built.
std::optional<std::string> CPageGen::GenerateRecordPage(long commandType, bool jsp) {
    if (jsp) return MakeJspNoticePage(commandType);
    std::string out;
    switch (commandType) {
        case kCmdInsert:
            if (page_.commandType != kCmdInsert) return out;
            // A list page submits one row per record shown. For example, if NumOfPage() is 5, the
            // script runs For i = 1 To 5. Every other output type submits a single row.
            MakeAspInsertPage(page_.outputType == kOutputList ? NumOfPage() : 1, out);
            break;
        case kCmdUpdate:
        case kCmdDelete:
            MakeAspEditPage(commandType == kCmdDelete, out);
            break;
        default:
            return out;
    }
    if (FAILED(error_.hr)) return std::nullopt;
    return out;
}

// Used by the insert page only when it connects through its own code. The NEC and SQL Server
// declarations are added only for those direct connections.
void CPageGen::DeclareLogonVariables(std::string& out) {
    asp::DeclareAll(ctx_, out, asp::kLogonVariables);
    if (IsDirectNec()) asp::DeclareAll(ctx_, out, asp::kNecVariables);
    if (IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
}

// Builds the whole insert page. It creates the command and connects, then loops over the posted
// rows, copying each field into QORWEB.Value by column position. After that it submits, then
// commits and writes the inserted count, or rolls back and writes the error.
void CPageGen::MakeAspInsertPage(long rows, std::string& out) {
    const bool smartphone = IsSmartphone();
    AppendAspDirective(out);
    if (smartphone) {
        const std::string title = EscapeHtmlText(page_.title);
        out += MakeSmartphoneDocumentStart(title, "");
        out += MakeMobilePageHeader(title, "");
        out += "<div data-role=\"content\">\n";
        out += "<h3>";
    } else {
        out += MakeDocumentStart();
        out += MakePageHead();
        out += MakeBodyStart(true);
    }
    out += "<%\r\n";
    out += WebString(kIdsAspDimCommand);
    out += asp::kCrLf;
    // With DoConnect the connection code declares these itself.
    if (!page_.doConnect) {
        asp::DeclareAll(ctx_, out, asp::kCounterVariables);
        asp::DeclareAll(ctx_, out, asp::kRowVariables);
        DeclareLogonVariables(out);
    }
    asp::Declare(ctx_, out, " Dim nInsNum\r\n");
    // Every count but one reads its fields through the row's name.
    if (rows != 1) asp::Declare(ctx_, out, "Dim varSrcName\r\n");
    asp::Declare(ctx_, out, "Dim varData\r\n");
    // The command object and its DBKind must exist before the connection code runs against QORWEB.
    out += asp::CreateCommand(page_);
    out += FormatPrintf(" QORWEB.DBKind = %d\r\n", {page_.dbKind});
    out += "%>\r\n";
    std::string connect;
    MakeAspConnectCode(connect);
    out += connect;
    // Opens the branch taken after a successful connection. Its Else at the end reports the
    // connection error and rolls back.
    out += RecordBlock("if Err.number = 0 then");
    out += "<%\r\n";
    out += MakeCommandFileStatement();
    out += MakeCommandNameStatement();
    out += "%>\r\n";
    const CommandColumns* command = Columns(false);
    if (!command) return;
    // On Error Resume Next lets a failing call set Err instead of stopping the script. The checks
    // after SubmitChanges depend on this.
    out += "<%\r\nOn Error Resume Next\r\nQORWEB.CommandType = 1 \r\nErr.Clear()\r\n";
    const char* collection = RequestCollection(IsJPhone());
    // No rows, no loop: the page submits nothing and says so.
    if (rows > 0) {
        out += FormatPrintf("For i = 1 To %d \r\n", {rows});
        // Row 1 fills the record the command starts with. Each later row first adds a new record,
        // so every row is written to its own record.
        out += "if 1 < i then\r\n\tQORWEB.AddRecord()\r\nend if\n";
        for (std::size_t k = 0; k < command->columns.size(); ++k) {
            const std::string name = asp::Literal(command->columns[k].realName);
            // One row reads each field by the column's own name.
            if (rows == 1) {
                out += FormatPrintf("varData = %s(\"%s\")\r\n", {collection, name});
            } else {
                // Several rows read the name suffixed with the zero-based row number. For example,
                // column PRICE in row 3 reads PRICE2.
                out += FormatPrintf("varSrcName = \"%s\" + CStr(i-1)\r\n", {name});
                out += FormatPrintf("varData = %s(varSrcName)\r\n", {collection});
            }
            // k is the column's position in the command's columns, so values are set in column
            // order.
            out += FormatPrintf("QORWEB.Value(%d) = varData\r\n", {static_cast<long>(k)});
        }
        out += "Next ";
    }
    out += "%>\r\n";
    // SubmitChanges returns the number of records written. The success branch shows it with the
    // text that follows.
    out += RecordBlock("nInsNum = QORWEB.SubmitChanges()");
    out += RecordBlock("If Err.number <> 0 then");
    out += MakeHtmlElement("p", kErrorText, true);
    out += RecordBlock(kWriteError);
    out += RecordBlock(kRollback);
    out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
    out += RecordBlock("QORWEB.CommitTrans()");
    out += RecordBlock(MakeResponseWrite(false, "CStr(nInsNum)", false));
    out += "件のレコードを挿入しました。\r\n";
    out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
    // Runs on both outcomes of the submit, so the connection is closed whether the insert was
    // committed or rolled back.
    out += RecordBlock("QORWEB.Close()");
    // Released as it was made: ASP assigns objects with "set".
    out += RecordBlock(asp::ReleaseCommand(page_));
    out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
    out += MakeHtmlElement("p", kErrorText, true);
    out += RecordBlock(kWriteError);
    out += RecordBlock(kRollback);
    out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
    if (smartphone) {
        out += "</h3>\n";
        out += "</div>";
        out += MakeMobilePageFooter();
        out += "</div>";
    }
    out += "</body></html>";
}

// Builds the update or delete page. It runs the command with the conditions taken from the request
// and acts only when exactly one record matches. It writes only if the values the form showed
// still match the record, then submits and commits. Otherwise it rolls back or explains why
// nothing was written.
void CPageGen::MakeAspEditPage(bool deleting, std::string& out) {
    const bool smartphone = IsSmartphone();
    AppendAspDirective(out);
    const std::string title = EscapeHtmlText(page_.title);
    if (smartphone) {
        out += MakeSmartphoneDocumentStart(title, "");
        MakeResultFormStart(out, false);
        out += MakeMobilePageHeader(title, "");
        out += "<div data-role=\"content\">";
    } else {
        out += MakeDocumentStart();
        out += MakePageHead();
        out += MakeBodyStart(false);
    }
    // Emitted before the object is created, so failures in creation and connection also set Err
    // for the check that follows.
    out += RecordBlock("On Error Resume Next");
    out += "<%\r\n";
    out += WebString(kIdsAspDimCommand);
    out += asp::kCrLf;
    asp::DeclareAll(ctx_, out, kEditVariables);
    if (IsDirectNec()) asp::DeclareAll(ctx_, out, asp::kNecVariables);
    if (IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
    out += asp::CreateCommand(page_);
    out += MakeCommandFileStatement();
    out += MakeCommandNameStatement();
    out += MakeCommandVisibleOnlyStatement("false");
    out += "%>\r\n";
    // A page that connects through its session prologue gets no connection code here.
    if (!page_.doConnect) {
        std::string connect;
        MakeAspConnectCode(connect);
        out += connect;
    }
    // This If is closed only by the final end if, after the command is released. The whole edit
    // step runs only when the connection succeeded.
    out += "<% if Err.Number <> 0 then \r\n " + kWriteError + "\r\n " + kRollback +
           "\r\n else %> \r\n";
    out += "<%\r\n";
    std::string request, hidden, query;
    if (!MakeVariableRequestCode(request, hidden, query)) return;
    out += request;
    out += MakeCommandVisibleOnlyStatement("true");
    // The script receives the numeric value of kCmdDelete or kCmdUpdate.
    out += FormatPrintf("QORWEB.CommandType = %d \r\n", {deleting ? kCmdDelete : kCmdUpdate});
    out += "QORWEB.UseConditionHistory = 1\r\n";
    out += " QORWEB.FetchOptions = 1\r\nQORWEB.Execute()\r\n";
    // Both pages act only on the one record the conditions select.
    out += "if QORWEB.RecordCount = 1 then\r\n";
    const CommandColumns* command = Columns(true);
    if (!command) return;
    // Each array built whole: the indexes, the new values and the values
    // the form showed, by column.
    const char* collection = RequestCollection(IsJPhone());
    std::string fields, fresh, old;
    // The three arrays are built in the same column order. For example, columns NAME and PRICE
    // give fields "0, 1", new values Form("NAME"), Form("PRICE"), and old values
    // Form("NAMEOrigin"), Form("PRICEOrigin").
    for (std::size_t k = 0; k < command->columns.size(); ++k) {
        const char* comma = k == 0 ? "" : ", ";
        const std::string name = asp::Literal(command->columns[k].realName);
        fields += comma + std::to_string(k);
        fresh += FormatPrintf("%s%s(\"%s\")", {comma, collection, name});
        old += FormatPrintf("%s%s(\"%sOrigin\")", {comma, collection, name});
    }
    out += "arrayFieldRecord = Array(" + fields + ")\r\n";
    out += "arrayNewRecord = Array(" + fresh + ")\r\n";
    out += "arrayOldRecord = Array(" + old + ")\r\n";
    // A result of 0 means the record still holds the values the form showed. Any other result
    // falls to the Else that writes the changed-record notice.
    out += "if QORWEB.IsModifiedRecord(arrayFieldRecord, arrayOldRecord) = 0 then\r\n";
    out += deleting ? "QORWEB.DeleteRecord\r\n"
                    : "hr = QORWEB.UpdateRecord( arrayFieldRecord, arrayNewRecord )\r\n";
    out += "if Err.Number = 0 then\r\n";
    out += "nModified = QORWEB.SubmitChanges()\r\n";
    // A failed submit is not committed: its branch rolls it back.
    out += "if Err.Number = 0 then QORWEB.CommitTrans()\r\n";
    out += "if Err.Number = 0 then\r\n";
    out += MakeResponseWrite(true, kDoneText, true);
    // Closes the two inner Ifs, the submit check and then the write check, each with an Else that
    // writes the error and rolls back. The one-line commit If needs no end if.
    for (int i = 0; i < 2; ++i) {
        out += WebString(kIdsAspElse);
        out += asp::kCrLf;
        out += kWriteError;
        out += asp::kCrLf;
        out += kRollback;
        out += asp::kCrLf;
        out += WebString(kIdsAspEndIf);
        out += asp::kCrLf;
    }
    out += WebString(kIdsAspElse);
    out += asp::kCrLf;
    out += MakeResponseWrite(true, kChangedText, true);
    out += WebString(kIdsAspEndIf);
    out += asp::kCrLf;
    // The Else after this covers more than one matching record, where neither page writes
    // anything.
    out += "elseif QORWEB.RecordCount = 0 then\r\n";
    out += MakeResponseWrite(true, kNoRecordText, true);
    out += WebString(kIdsAspElse);
    out += asp::kCrLf;
    out += MakeResponseWrite(true, WebString(kIdsManyRecords), true);
    out += WebString(kIdsAspEndIf);
    out += asp::kCrLf;
    out += kEditRelease[page_.aspX ? 1 : 0];
    out += WebString(kIdsAspEndIf);
    out += asp::kCrLf;
    out += "%>\r\n";
    if (smartphone) {
        out += "</div>";
        out += MakeMobilePageFooter();
        out += "</div>\n";
    }
    out += "</body></html>";
}

// Each command type gets a fixed one-record notice in a Shift_JIS page. An unknown type returns an
// empty string, and nullopt is returned only when error_.hr failed while the head was built.
std::optional<std::string> CPageGen::MakeJspNoticePage(long commandType) {
    const char* notice = nullptr;
    switch (commandType) {
        case kCmdInsert:
            notice = "１件のレコードを挿入しました。";
            break;
        case kCmdUpdate:
            notice = "１件のレコードを更新しました。";
            break;
        case kCmdDelete:
            notice = "１件のレコードを削除しました。";
            break;
        default:
            return std::string();
    }
    std::string out = "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n";
    out += MakeDocumentStart();
    out += MakePageHead();
    out += MakeBodyStart(true);
    if (FAILED(error_.hr)) return std::nullopt;
    out += MakeHtmlElement("p", notice, false);
    out += "</body></html>";
    return out;
}

}  // namespace webpages
