// Logon pages: the connection values the site asks of the user, in the
// standard, i-mode and smartphone layouts, and the ASP page's look into the
// session, which sends a user already connected to this command file on to
// the next page.
#include "aspcode.h"
#include "jsp.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Caption of the submit button on the standard and i-mode layouts; the smartphone layout writes
// its own caption literal.
constexpr const char* kConnectCaption = "接続";
// Input width in MakeLogonFields, for both the paragraph and the table form.
constexpr int kLogonInputSize = 10;
// Input width for the i-mode and smartphone layouts.
constexpr int kMobileLogonInputSize = 6;
// Fewer asked fields than this are paragraphs, more a table.
constexpr int kTableFields = 3;

// One asked field: its request parameter, input type, labels (full and
// half width) and whether it counts towards the table rule.
struct LogonField {
    // The kind picks the half-width label on i-mode pages, groups i-mode paragraphs, and keeps
    // kSqlServerDatabase out of the table count.
    enum Kind { kDriver, kDatabase, kSqlServerDatabase, kUser, kPassword, kAccount } kind;
    const char* parameter;
    const char* type;
    std::string full, half;
};

// The asked fields in the order of their parameters.
std::vector<LogonField> AskedFields(const CPageGen& g) {
    // A field is kept only when its page flag is set. The order is always driver, database, SQL
    // Server database, user, password, account, and every layout writes them in that order.
    const PageSpec& p = g.page();
    std::vector<LogonField> fields;
    auto add = [&](bool asked, LogonField f) {
        if (asked) fields.push_back(std::move(f));
    };
    add(p.loginDriver, {LogonField::kDriver, "qorDRIVER", "text", "ドライバ名", "ﾄﾞﾗｲﾊﾞ名"});
    // The database label comes from the web strings by the generator's label id: false gives the
    // full-width form, true the half-width form.
    add(p.loginDb, {LogonField::kDatabase, "qorDATABASE", "text",
                    WebString(g.GetDatabaseLabelId(false)), WebString(g.GetDatabaseLabelId(true))});
    // The same text is used for both widths, so the i-mode layout shows the full-width name here.
    add(p.loginDatabase, {LogonField::kSqlServerDatabase, "qorDB4SQLServer", "text",
                          "データベース名", "データベース名"});
    add(p.loginUser, {LogonField::kUser, "qorUSERNAME", "text", WebString(g.GetUserLabelId(false)),
                      WebString(g.GetUserLabelId(true))});
    add(p.loginPassword,
        {LogonField::kPassword, "qorPASSWORD", "password", WebString(g.GetPasswordLabelId(false)),
         WebString(g.GetPasswordLabelId(true))});
    add(p.loginAccount, {LogonField::kAccount, "qorACCOUNT", "text", "アカウント", "ｱｶｳﾝﾄ"});
    return fields;
}

// Builds an ASP session lookup keyed by command file, colon and parameter name, so values kept for
// one command file do not answer for another.
std::string SessionValue(const PageSpec& p, const char* name) {
    return FormatPrintf("Session(\"%s\")", {asp::Literal(p.commandFile + ":" + name)});
}

}  // namespace

void CPageGen::MakeLogonFields(std::string& out) const {
    const std::vector<LogonField> fields = AskedFields(*this);
    // Counts every asked field except the SQL Server database. For example, user, password and SQL
    // Server database give a count of 2, so three fields still come out as paragraphs.
    const long counted = std::count_if(fields.begin(), fields.end(), [](const LogonField& f) {
        return f.kind != LogonField::kSqlServerDatabase;
    });
    // Only the database, user and password labels have half-width forms
    // on i-mode pages.
    auto label = [&](const LogonField& f) {
        // On i-mode pages the driver, SQL Server database and account fields keep their full-width
        // labels.
        const bool half =
            IsIMode() && (f.kind == LogonField::kDatabase || f.kind == LogonField::kUser ||
                          f.kind == LogonField::kPassword);
        return half ? f.half : f.full;
    };
    auto input = [](const LogonField& f) {
        return MakeInputWithClass("inputtext", f.type, f.parameter, "", kLogonInputSize, false);
    };
    // Below kTableFields (3) each field is its own paragraph: label, a non-breaking space, then
    // the input. At 3 or more, one table row per field.
    if (counted < kTableFields) {
        for (const LogonField& f : fields) {
            out += "<p>" + label(f) + "&nbsp;" + input(f) + "</p>" + asp::kCrLf;
        }
        return;
    }
    MakeTableStart(out);
    // Read once and applied to every header and data cell.
    const bool noWrap = UseNoWrapCells();
    for (const LogonField& f : fields) {
        out += "<tr>\r\n";
        out += MakeTableCell(noWrap, "th", label(f), true);
        out += MakeTableCell(noWrap, "td", input(f), true);
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

// Puts consecutive fields into one shared paragraph separated by <br>. `opens` says whether this
// field starts the paragraph, and `more` says whether a later field follows, so the field ends
// with <br>; otherwise it ends with </p>.
void CPageGen::MakeIModeLogonFields(std::string& out) const {
    const PageSpec& p = page_;
    const bool db = p.loginDb, user = p.loginUser, pass = p.loginPassword, account = p.loginAccount;
    for (const LogonField& f : AskedFields(*this)) {
        bool opens = false;
        bool more = false;
        switch (f.kind) {
            case LogonField::kDriver:
                opens = true;
                more = db || user || pass || account;
                break;
            case LogonField::kDatabase:
                // Example: database, user and password asked. The database field opens with more
                // set; user neither opens nor closes; password has no account after it, so it
                // writes </p>.
                opens = !p.loginDriver;
                more = user || pass || account;
                break;
            case LogonField::kSqlServerDatabase:
                // This case never sets `more`, so the SQL Server database field always ends with
                // </p>.
                opens = !db && !user && !pass;
                break;
            case LogonField::kUser:
                opens = !db;
                more = pass || account;
                break;
            case LogonField::kPassword:
                opens = !db && !user;
                more = account;
                break;
            case LogonField::kAccount:
                opens = !db && !user && !pass;
                break;
        }
        if (opens) out += "<p>";
        // Every field uses its half-width label here, unlike the label rule in MakeLogonFields.
        out += f.half;
        out += "<br>";
        out += MakeInput(f.type, f.parameter, "", kMobileLogonInputSize, false);
        out += more ? "<br>" : "</p>";
    }
}

// Each field gets its own fieldcontain div with its half-width label and the mobile input width.
void CPageGen::MakeSmartphoneLogonFields(std::string& out) const {
    for (const LogonField& f : AskedFields(*this)) {
        out += "<div data-role=\"fieldcontain\">\n";
        out += "<label >" + f.half + "</label>\n";
        out += MakeInput(f.type, f.parameter, "", kMobileLogonInputSize, false);
        out += "</div>\n";
    }
}

// Returns nullopt if the next page's file name fails the CP932 check, or if error_.hr has failed
// after the body start. Otherwise it returns the full page text.
std::optional<std::string> CPageGen::GenerateLogonPage() {
    const long kind = ctx_.codeKind;
    const PageSpec& p = page_;
    std::string out;
    const std::optional<PageSpec>& child = tree_.firstChild;
    // Only ASP and JSP pages get a script head; other kinds start straight with markup.
    if (kind == kCodeAsp) {
        AppendAspDirective(out);
        // Without a next page there is nowhere to send a connected user:
        // the page shows its form.
        if (child) {
            // The file name is written into the redirect address, so it must pass the CP932 check
            // first.
            if (!CheckCp932("FileName", child->fileName)) return std::nullopt;
            // NEC databases add an account to the session read and to the redirect.
            const bool nec = p.dbKind == kDbNec;
            out += "<%";
            out += asp::kCrLf;
            for (const char* line :
                 {"Dim qorDATASOURCE\r\n", "Dim qorURL\r\n", "Dim UserName\r\n"}) {
                asp::Declare(ctx_, out, line);
            }
            if (nec) asp::Declare(ctx_, out, "Dim qorAccount\r\n");
            if (IsDirectSqlServer()) asp::Declare(ctx_, out, "Dim qorDB4SQLServer\r\n");
            // A non-empty database value in the session is what marks the user as already
            // connected.
            out += "qorDATASOURCE = " + SessionValue(p, "qorDATABASE") + "\r\n";
            // ASP.NET pages compare with String.Empty; classic ASP pages compare with Empty.
            out += p.aspX ? "if qorDATASOURCE <> String.Empty Then\r\n"
                          : "if qorDATASOURCE <> Empty Then\r\n";
            out += " UserName = " + SessionValue(p, "qorUSERNAME") + "\r\n";
            // The password stays in the session: the next page takes it
            // from there, never from the address.
            if (nec) out += " qorAccount = " + SessionValue(p, "qorACCOUNT") + "\r\n";
            if (IsDirectSqlServer()) {
                out += " qorDB4SQLServer = " + SessionValue(p, "qorDB4SQLServer") + "\r\n";
            }
            // The next page's path is taken relative to this page's own subfolder, then made a URL
            // path and an ASP string literal.
            const std::string next = asp::Literal(
                MakeUrlPath(PagePathFrom(child->subFolder, child->fileName, p.subFolder)));
            // The redirect carries the database and user name, URL-encoded, as query parameters.
            // For a next page "list.asp" it starts "list.asp?qorDATABASE=".
            out += " qorURL = \"" + next +
                   "?qorDATABASE=\" + Server.URLEncode(qorDATASOURCE) + \"&qorUSERNAME=\" + "
                   "Server.URLEncode(UserName)";
            // NEC takes precedence: when both apply, the account is passed and the SQL Server
            // database is not.
            if (nec) {
                out += " + \"&qorACCOUNT=\" + Server.URLEncode(qorAccount)";
            } else if (IsDirectSqlServer()) {
                out += " + \"&qorDB4SQLServer=\" + Server.URLEncode(qorDB4SQLServer)";
            }
            out += "\r\n";
            out += "Response.Redirect(qorURL) \r\n";
            // The End If text from the web strings closes the session test opened above.
            out += WebString(kIdsAspEndIf);
            out += asp::kCrLf;
            out += "%>";
            out += asp::kCrLf;
        }
    } else if (kind == kCodeJsp) {
        // JSP pages get the prologue and connection statements, then an error page of error.jsp in
        // the JSP folder, escaped as a Java string.
        out += jsp::Prologue(p.commandId, true);
        out += "<%";
        out += asp::kCrLf;
        out += jsp::ConnectionStatements(p);
        out += FormatPrintf(
            "\tcmdBean%d.setErrorPage( \"%s\" );\r\n",
            {p.commandId, EscapeJavaString(MakeUrlInFolder(ctx_.jspPath, "error.jsp"))});
        out += "%>";
        out += asp::kCrLf;
    }
    const std::string title = EscapeHtmlText(p.title);
    // The smartphone layout returns early. It has no header or footer text, no reset button, no
    // JSP next-page fields, and no error_.hr check.
    if (IsSmartphone()) {
        out += MakeSmartphoneDocumentStart(title, "");
        out += MakeMobilePageHeader(title, "");
        out += "<div data-role=\"content\">";
        MakeNextPageFormStart(out);
        MakeSmartphoneLogonFields(out);
        out += "<input type=\"submit\" data-inline=\"true\" value = \"接続\" />\n";
        out += "<a href=\"/\" data-role=\"button\" data-inline=\"true\" data-rel=\"back\">\n";
        out += "キャンセル";
        out += "</a>\n";
        asp::AppendSmartphoneFormPageEnd(out);
        return out;
    }
    out += MakeDocumentStart();
    out += MakePageHead();
    out += MakeBodyStart(kind == kCodeHtml);
    // Checked after the document start, head and body start, so a failure in any of them drops the
    // whole page.
    if (FAILED(error_.hr)) return std::nullopt;
    MakeNextPageFormStart(out);
    out += GetHeaderText();
    // Only plain i-mode pages use the grouped paragraphs. Other i-mode pages go through
    // MakeLogonFields with half-width labels.
    if (IsIModePlain()) {
        MakeIModeLogonFields(out);
    } else {
        MakeLogonFields(out);
    }
    out += "<p>";
    out += MakeSubmitButton("qorCONNECT", kConnectCaption, IsMobilePhone());
    out += MakeResetButton(IsIMode());
    out += "</p>";
    out += GetFooterText();
    // JSP pages carry the login job's next-page fields inside the form; the last argument is false
    // on mobile phones.
    if (kind == kCodeJsp) {
        out += MakeJspNextPageFields(ctx_.jspPath, p.commandId, kJobLogin, !IsMobilePhone());
    }
    out += "</form>";
    out += "</body></html>";
    return out;
}

}  // namespace webpages
