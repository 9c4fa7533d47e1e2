#pragma once
// The directives and session beans that open the JSP condition and logon
// pages.
#include <string>
#include <string_view>
#include <utility>

#include "web/format.h"
#include "web/pagegen.h"
#include "web/script.h"

namespace webpages::jsp {

// The packages of the JSP run time's beans.
inline constexpr const char* kPackagePrefix = "vantor.";

// The bean packages, java.util, the session directive when asked and the
// error page.
inline std::string Imports(bool session) {
    std::string out;
    for (const char* package : {"qorweb.bean.data", "qorweb.bean.job", "qorweb.util"}) {
        out += web::FormatPrintf("<%%@ page import=\"%s%s.*\" %%>\r\n", {kPackagePrefix, package});
    }
    out += "<%@ page import=\"java.util.*\" %>\r\n";
    if (session) out += "<%@ page session=\"true\" %>\r\n";
    out += "<%@ page errorPage=\"error.jsp\" %>\r\n";
    return out;
}

// The session beans of the command: connection and command, and the result
// bean when asked.
inline std::string SessionBeans(long commandId, bool result) {
    std::string out;
    for (const auto& [bean, type] : {std::pair{"cnBean", "ConnectInfo"},
                                     {"cmdBean", "CommandInfo"},
                                     {"rsBean", "ResultSetBean"}}) {
        if (!result && std::string_view(bean) == "rsBean") break;
        out += web::FormatPrintf(
            "<jsp:useBean id=\"%s%d\" scope=\"session\" class=\"%sqorweb.bean.data.%s\" />\r\n",
            {bean, commandId, kPackagePrefix, type});
    }
    return out;
}

// The content type, the imports and the connection and command beans of the
// command; `session` adds the session directive.
inline std::string Prologue(long commandId, bool session) {
    return "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n" + Imports(session) +
           SessionBeans(commandId, false);
}

// A scriptlet of the code and a line end; an expression element.
inline std::string Block(std::string_view code) {
    return web::MakeAspCodeBlock(code, true);
}
inline std::string Expr(std::string_view expression) {
    return web::MakeAspExpression(expression, false);
}

// The action a record-edit page asks to confirm.
inline const char* ConfirmMessage(long commandType) {
    if (commandType == kCmdInsert) return "挿入";
    if (commandType == kCmdUpdate) return "更新";
    return "削除";
}

// The connection values the page does not ask for, and the date format, set
// on the session's beans.
inline std::string ConnectionStatements(const PageSpec& p) {
    std::string out;
    auto set = [&](bool fixed, const char* format, const std::string& value) {
        if (fixed) out += web::FormatPrintf(format, {p.commandId, web::EscapeJavaString(value)});
    };
    set(!p.login || !p.loginDriver, "\tcnBean%d.setDriver( \"%s\" );\r\n", p.driver);
    set(!p.login || !p.loginDb, "\tcnBean%d.setUrl( \"%s\" );\r\n", p.serverUrl);
    set(!p.login || !p.loginUser, "\tcnBean%d.setUser( \"%s\" );\r\n", p.userId);
    set(!p.login || !p.loginPassword, "\tcnBean%d.setPassword( \"%s\" );\r\n", p.password);
    set(!p.dateFormat.empty(), "\tcmdBean%d.setDateFormat( \"%s\" );\r\n", p.dateFormat);
    return out;
}

}  // namespace webpages::jsp
