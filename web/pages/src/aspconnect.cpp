// The VBScript with which ASP pages connect through the Command component:
// declarations, logon values from the request, the page or the session,
// the connection string by database kind, the session prologue of pages
// that connect themselves, and what paging links carry on.
#include <cctype>

#include "aspcode.h"
#include "text/encoding.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace asp {

// Writes the line only the first time its name is seen, so blocks that several generators add to
// one page never declare a VBScript variable twice. The set of names lives in ctx, so it spans
// every call made for the same text.
void Declare(GenContext& ctx, std::string& out, std::string_view line) {
    // An all-blank line is neither written nor noted.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos) return;
    // Past the keyword: "dim" in either case.
    at = line.find_first_not_of(" \t", at + 3);
    std::string name;
    // The name runs to the first blank or line end and is lowercased, because VBScript names
    // ignore case: " Dim ValueArray\n" gives "valuearray", and a later "dim valuearray\r\n" is
    // then skipped.
    for (; at < line.size() && line[at] != '\r' && line[at] != '\n' && line[at] != ' '; ++at) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(line[at])));
    }
    // insert reports false for a name already present; the line is then dropped, even if its
    // spacing or line end differ.
    if (!ctx.declared.insert(name).second) return;
    out += line;
}

std::string CreateCommand(const PageSpec& page) {
    // ASP's VBScript needs "set" to assign an object, while ASP.NET takes the plain assignment, so
    // the prefix is left out when aspX is set.
    return (page.aspX ? "" : "set ") + WebString(kIdsAspCreateCommand) + asp::kCrLf;
}

void AppendCreateCommand(const PageSpec& page, std::string& out) {
    // The declaration goes first, on its own line, before the creation.
    out += WebString(kIdsAspDimCommand);
    out += asp::kCrLf;
    out += CreateCommand(page);
}

std::string ReleaseCommand(const PageSpec& page) {
    // Same rule as CreateCommand; no line end is added here, because callers wrap the text in a
    // code block.
    return (page.aspX ? "" : "set ") + WebString(kIdsAspRelease);
}

std::string Literal(std::string_view text) {
    // Escapes for a literal inside an ASP code block, so quotes in a document text cannot end the
    // VBScript string.
    return EscapeVbString(text, VbLiteralPlace::kAspBlock);
}

std::string HtmlValue(std::string_view expression) {
    return "Server.HTMLEncode(" + std::string(expression) + ")";
}

std::string UrlValue(std::string_view expression) {
    return "Server.URLEncode(" + std::string(expression) + ")";
}

std::string HtmlExpression(std::string_view expression) {
    // The value is HTML-encoded when the page runs, so record values cannot break the markup
    // around them.
    return MakeAspExpression(HtmlValue(expression), false);
}

std::string ValueArrayAt(long index) {
    // Index 2 gives the output expression of Server.HTMLEncode(ValueArray(2)).
    return HtmlExpression(FormatPrintf("ValueArray(%d)", {index}));
}

std::string OldValueField(std::string_view realName, long index) {
    // The field name is the column's name with "Origin" added, so "PRICE" gives "PRICEOrigin". Its
    // value is the current record's value at index, as the page showed it.
    return MakeHiddenInput(EscapeHtmlAttribute(std::string(realName) + "Origin"),
                           ValueArrayAt(index), false);
}

// Any other data type code falls back to a plain text field.
const char* SmartphoneInputType(long dataType) {
    // DATA_TYPE values of date, time and timestamp columns.
    switch (dataType) {
        case 4:
            return "date";
        case 5:
            return "time";
        case 6:
            return "datetime";
        default:
            return "text";
    }
}

// The caller must already have opened the form, the content block and the page block; these lines
// close them in that order, with the mobile footer between the content block and the page block.
void AppendSmartphoneFormPageEnd(std::string& out) {
    out += "</form>";
    out += "</div>";
    out += MakeMobilePageFooter();
    out += "</div>";
    out += "</body>\r\n";
    out += "</html>\r\n";
}

long MappedPosition(const std::vector<std::pair<long, long>>& map, long id) {
    // A linear search; when a variable appears twice, the first pair wins.
    for (const auto& [variable, position] : map) {
        if (variable == id) return position;
    }
    return -1;
}

}  // namespace asp

namespace {

using asp::Literal;

constexpr long kDbOracle = 1;
// Oracle pages without a date format of their own get this one (see MakeConnectCode).
constexpr const char* kDefaultDateFormat = "YY/MM/DD";

// One logon value of the connection code: its script variable, its request
// parameter and session name, whether the request gives it, and its fixed
// line otherwise.
struct LogonValue {
    const char* variable;
    const char* parameter;
    // True only when the page has a logon form and asks for this value in it.
    bool fromRequest;
    UINT fixedId;
    // Points into the PageSpec, so the value must not outlive the page.
    const std::string* fixedValue;
};

// The list always holds data source, user and password, in that order. NEC adds the account, and a
// direct SQL Server connection adds the database name. This order is the order of the assignments
// that MakeConnectCode writes.
std::vector<LogonValue> LogonValues(const CPageGen& g) {
    const PageSpec& p = g.page();
    std::vector<LogonValue> v = {
        {"qorDataSource", "qorDATABASE", p.login && p.loginDb, kIdsAspDataSource, &p.server},
        {"qorUser", "qorUSERNAME", p.login && p.loginUser, kIdsAspUser, &p.userId},
        {"qorPass", "qorPASSWORD", p.login && p.loginPassword, kIdsAspPassword, &p.password},
    };
    if (p.dbKind == kDbNec) {
        v.push_back(
            {"qorAccount", "qorACCOUNT", p.login && p.loginAccount, kIdsAspAccount, &p.account});
    }
    if (g.IsDirectSqlServer()) {
        v.push_back({"qorDB4SQLServer", "qorDB4SQLServer", p.login && p.loginDatabase,
                     kIdsAspDatabase, &p.databaseName});
    }
    return v;
}

std::string SessionKey(const PageSpec& p, std::string_view name) {
    // Keys are scoped by command file: with command file "orders", the user name is stored under
    // "orders:qorUSERNAME", so pages of different command files keep their logon values apart.
    return Literal(p.commandFile + ":" + std::string(name));
}

// "Session("file:name") = variable" for each value, in one block each.
void AppendSessionStores(const PageSpec& p, const std::vector<LogonValue>& values, bool requestOnly,
                         std::string& out) {
    for (const LogonValue& v : values) {
        // requestOnly keeps fixed values out of the session, because every request assigns them
        // again from the page's own lines.
        if (requestOnly && !v.fromRequest) continue;
        // The doubled percent signs are literal, so each value gets its own <% ... %> block.
        out += FormatPrintf("<%% Session(\"%s\") = %s %%>\r\n",
                            {SessionKey(p, v.parameter), v.variable});
    }
}

}  // namespace

bool CPageGen::IsDirectNec() const {
    // A page that goes through a managing server does not build the NEC connection string itself.
    return page_.dbKind == kDbNec && !HasManagingServer();
}

std::string CPageGen::MakeCommandFileStatement() const {
    // The file name is escaped as a VBScript literal before it fills the resource's format.
    return FormatPrintf(WebString(kIdsAspCommandFile), {Literal(GetCommandFileName())});
}

std::string CPageGen::MakeCommandNameStatement() const {
    return FormatPrintf(WebString(kIdsAspCommandName), {Literal(page_.commandName)});
}

std::string CPageGen::MakeCommandVisibleOnlyStatement(std::string_view value) const {
    return FormatPrintf(WebString(kIdsAspCommandVisibleOnly), {value});
}

std::string CPageGen::FormatResourcePair(UINT id, std::string_view first,
                                         std::string_view second) const {
    return FormatPrintf(WebString(id), {first, second});
}

void CPageGen::MakeAspConnectCode(std::string& out) const {
    // "QORWEB" is the object that the result head creates, and true selects the main object's
    // declaration order.
    MakeConnectCode("QORWEB", true, out);
}

void CPageGen::MakeAspConnectCodeFor(std::string_view object, std::string& out) const {
    // Used for another command object, such as a select list's QORWEB2, which shares the page's
    // logon variables.
    MakeConnectCode(object, false, out);
}

// The page's own command object (`main`) and a second one differ in their
// declarations and in the SQL Server connection string's blanks.
void CPageGen::MakeConnectCode(std::string_view object, bool main, std::string& out) const {
    // When DoConnect holds, the declarations are written here; otherwise AppendCommandOpening has
    // already declared them.
    const bool doConnect = DoConnect();
    // out is replaced, not appended to.
    out.clear();
    if (doConnect) {
        out += "<%";
        out += asp::kCrLf;
        // Names this text declared already (a designed form's block, a
        // select list's fetch block) are not declared again.
        if (!main) asp::DeclareAll(ctx_, out, asp::kCounterVariables);
        asp::DeclareAll(ctx_, out, asp::kRowVariables);
        asp::DeclareAll(ctx_, out, asp::kLogonVariables);
        if (main) asp::DeclareAll(ctx_, out, asp::kCounterVariables);
        // When the database variable is still new, a blank goes first so its line reads " Dim
        // qorDB4SQLServer", like the main object's other declarations; when it is already
        // declared, nothing is written.
        if (main && IsDirectSqlServer() && !ctx_.declared.count("qordb4sqlserver")) out += " ";
        if (main && IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
        // NEC's extra names are declared only when the page builds the NEC connection string
        // itself.
        if (IsDirectNec()) asp::DeclareAll(ctx_, out, asp::kNecVariables);
        if (!main && IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
        out += "%>";
        out += asp::kCrLf;
    }
    const std::vector<LogonValue> values = LogonValues(*this);
    // Writes one block per value: a value asked for in the logon form is read through the given
    // resource (form or query string); any other gets the page's fixed value as a literal.
    auto assignments = [&](UINT requestId) {
        for (const LogonValue& v : values) {
            const std::string line = v.fromRequest
                                         ? FormatResourcePair(requestId, v.variable, v.parameter)
                                         : FormatResourceText(v.fixedId, Literal(*v.fixedValue));
            out += MakeAspCodeBlock(line, true);
        }
    };
    // POST requests read Request.Form and all others read the query string, so a paging link's GET
    // finds the same names.
    out += MakeAspCodeBlock("if Request.ServerVariables(\"REQUEST_METHOD\") =\"POST\" then", true);
    assignments(kIdsAspRequestForm);
    out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
    assignments(kIdsAspRequestQuery);
    out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
    // The password and the other logon values stay on the server: a request
    // without them (a paging link, a page further on) takes the session's.
    for (const LogonValue& v : values) {
        if (!v.fromRequest) continue;
        // Only values read from the request can be empty here. The session key is the same one
        // AppendSessionStores writes.
        out +=
            MakeAspCodeBlock(FormatPrintf("if %s = \"\" then %s = Session(\"%s\")",
                                          {v.variable, v.variable, SessionKey(page_, v.parameter)}),
                             true);
    }
    // NEC's other connection parts are always fixed by the page and never asked for.
    if (page_.dbKind == kDbNec) {
        const std::pair<UINT, const std::string*> nec[] = {
            {kIdsAspConnectionId, &page_.connectionId},
            {kIdsAspRdbDir, &page_.rdbDir},
            {kIdsAspRdbWorkFile, &page_.rdbWorkFile},
            {kIdsAspSchema, &page_.schema},
        };
        for (const auto& [id, value] : nec) {
            out += MakeAspCodeBlock(FormatResourceText(id, Literal(*value)), true);
        }
    }
    // From here on, a failing call sets Err instead of stopping the page, and the Err.Number tests
    // further on rely on this.
    out += MakeAspCodeBlockFromResource(kIdsAspOnErrorResumeNext, true);
    out += "<%";
    out += asp::kCrLf;
    const std::string name(object);
    if (IsDirectNec()) {
        // The RDB kind is set on the object before Open.
        out += FormatPrintf(" %s.RDBKind = %d\r\n", {name, page_.rdbKind});
        out +=
            "strConnection = \"Server=\" + qorDataSource + \";UserID=\" + qorUser + "
            "\";Password=\" + qorPass\r\n";
        const char* empty = page_.aspX ? "String.Empty" : "Empty";
        // Each part joins the string only when its variable holds a value: with qorSchema set to
        // S1, the string ends in ";Schema=S1".
        for (const char* part : {"Account", "ConnectionID", "RDBDir", "RDBWorkFile", "Schema"}) {
            out += FormatPrintf(
                "if qor%s <> %s then \r\n strConnection = strConnection + \";%s=\" + qor%s\r\n"
                " end if\r\n",
                {part, empty, part, part});
        }
    } else if (IsDirectSqlServer()) {
        // The two texts differ only in the blank before ";Database=".
        out += main ? "strConnection = \"Server=\" + qorDataSource + \";UserID=\" + qorUser + "
                      "\";Password=\" + qorPass +\";Database=\" + qorDB4SQLServer\r\n"
                    : "strConnection = \"Server=\" + qorDataSource + \";UserID=\" + qorUser + "
                      "\";Password=\" + qorPass + \";Database=\" + qorDB4SQLServer\r\n";
    } else {
        out +=
            "strConnection = \"Server=\" + qorDataSource + \";UserID=\" + qorUser + "
            "\";Password=\" + qorPass\r\n";
    }
    if (page_.dbKind == kDbOracle) {
        // An empty date format falls back to YY/MM/DD.
        const std::string format = page_.dateFormat.empty() ? kDefaultDateFormat : page_.dateFormat;
        out += FormatPrintf("%s.DateFormat = \"%s\"\r\n", {name, Literal(format)});
    }
    // Clears any earlier error so that Err.Number after Open reflects only this block.
    out += "Err.Clear()\r\n";
    // The managing and log servers are set before Open. Their results go to hr, which this block
    // does not test.
    if (HasManagingServer()) {
        out += FormatPrintf("hr = %s.SetManagingServer( \"%s\" )\r\n",
                            {name, Literal(page_.managingServer)});
    }
    if (!page_.logServer.empty()) {
        out += FormatPrintf("hr = %s.SetLogServer( \"%s\" )\r\n", {name, Literal(page_.logServer)});
    }
    // The user and password go both into the string and in as separate arguments.
    out += "hr = " + name + ".Open( strConnection, qorUser, qorPass )\r\n";
    out += "%>";
    out += asp::kCrLf;
    // A page that connects itself stores every value in its prologue; any
    // other page keeps what the request gave once the connection stands.
    const bool anyFromRequest = std::any_of(values.begin(), values.end(),
                                            [](const LogonValue& v) { return v.fromRequest; });
    // The values are stored only for the main object, only on a page that does not connect itself,
    // only when some value came from the request, and only after Open succeeded. A failed logon
    // therefore leaves the session as it was.
    if (main && !doConnect && anyFromRequest) {
        out += MakeAspCodeBlock("if Err.Number = 0 then", true);
        AppendSessionStores(page_, values, true, out);
        out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
    }
}

// Builds the prologue of a page that connects itself. It writes the directive, the command's
// creation and its DBKind, then the main connection code. On success every logon value, fixed or
// not, is stored under the command file's keys; on failure the error is written.
void CPageGen::MakeAspSessionConnectCode(std::string& out) {
    out.clear();
    AppendAspDirective(out);
    out += "<%";
    out += asp::kCrLf;
    asp::AppendCreateCommand(page_, out);
    out += FormatPrintf(" QORWEB.DBKind = %d\r\n", {page_.dbKind});
    out += "%>";
    out += asp::kCrLf;
    std::string connect;
    MakeAspConnectCode(connect);
    out += connect;
    out += MakeAspCodeBlock("if Err.Number = 0 then", true);
    // false stores fixed values too, so later pages of the same command file find every value in
    // the session.
    AppendSessionStores(page_, LogonValues(*this), false, out);
    out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
    out += MakeAspCodeBlockFromResource(kIdsAspWriteError, true);
    out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
}

std::string CPageGen::MakeConnectionQueryString() const {
    // Without a logon form nothing is carried, because every value is fixed in the pages.
    if (!page_.login) return {};
    // The password is left out: it stays in the session on the server.
    std::string out;
    // Each pair begins with "&", so the result is appended to an address that already has its "?".
    // The value is URL-encoded when the page runs.
    auto add = [&](bool when, const char* parameter, const char* variable) {
        if (!when) return;
        out += "&";
        out += MakeNameValuePair(parameter, MakeAspExpression(asp::UrlValue(variable), false));
    };
    add(page_.loginDb, "qorDATABASE", "qorDataSource");
    add(page_.loginUser, "qorUSERNAME", "qorUser");
    // The account is carried only for NEC, and the database only for a direct SQL Server
    // connection, as in LogonValues.
    add(page_.dbKind == kDbNec && page_.loginAccount, "qorACCOUNT", "qorAccount");
    add(IsDirectSqlServer() && page_.loginDatabase, "qorDB4SQLServer", "qorDB4SQLServer");
    return out;
}

// Fills three outputs from the command's variables. code reads each strParamN from the form on
// POST or from the query string otherwise, and passes it to SetVariableItem. hidden gets one field
// per variable so the form sends it again. query gets "&qorVARIABLEN=..." pairs plus the logon
// pairs. Returns false, with all three empty, when the command has no columns.
bool CPageGen::MakeVariableRequestCode(std::string& code, std::string& hidden, std::string& query) {
    code.clear();
    hidden.clear();
    query.clear();
    const CommandColumns* command = Columns();
    if (!command) return false;
    std::string dims, post, get;
    for (const long id : command->variableIds) {
        // For variable 3, strParam3 is read from qorVARIABLE3 and set with SetVariableItem( 3,
        // strParam3 ).
        const std::string param = FormatPrintf("strParam%d", {id});
        const std::string request = FormatPrintf("qorVARIABLE%d", {id});
        const std::string set =
            FormatPrintf("hr = QORWEB.SetVariableItem( %d, strParam%d )\r\n", {id, id});
        dims += "Dim " + param + "\r\n";
        post += FormatResourcePair(kIdsAspRequestForm, param, request) + set;
        get += FormatResourcePair(kIdsAspRequestQuery, param, request) + set;
        hidden += MakeHiddenInput(request, MakeAspExpression(asp::HtmlValue(param), false), false);
        query += FormatPrintf(
            "&qorVARIABLE%d=%s",
            {id, MakeAspExpression(asp::UrlValue(FormatPrintf("strPARAM%d", {id})), false)});
    }
    // The page's first record is read from qorPAGETOP, from the same source as the variables.
    post += " dim_qorPageTop = CLng(Request.Form(\"qorPAGETOP\"))\r\n";
    get += "\tdim_qorPageTop = CLng(Request.QueryString(\"qorPAGETOP\"))\r\n";
    // Only the ASP.NET form declares the strParam variables.
    if (page_.aspX) code += dims;
    code += "if Request.ServerVariables(\"REQUEST_METHOD\") =\"POST\" then\r\n";
    code += post;
    code += WebString(kIdsAspElse);
    code += asp::kCrLf;
    code += get;
    code += WebString(kIdsAspEndIf);
    code += asp::kCrLf;
    query += MakeConnectionQueryString();
    return true;
}

}  // namespace webpages
