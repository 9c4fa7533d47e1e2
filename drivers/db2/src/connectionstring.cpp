#include "connectionstring.h"

namespace db2 {

namespace {

bool IsUserKey(std::string_view key) {
    return IsConnectionKey(key, "UID") || IsConnectionKey(key, "USER") ||
           IsConnectionKey(key, "USERNAME");
}

}  // namespace

// The SQLite ODBC driver steps through a result only with StepAPI and
// outside a transaction; psqlODBC reads it through a cursor with declare-fetch,
// a cache of `Fetch` rows at a time.
constexpr StreamingRecipe kRecipes[] = {
    {"SQLite", "StepAPI", "StepAPI=1", true},
    {"PostgreSQL", "UseDeclareFetch", "UseDeclareFetch=1;Fetch=2048", false},
};

const StreamingRecipe* StreamingFor(std::string_view dbms) {
    for (const StreamingRecipe& r : kRecipes) {
        if (r.dbms == dbms) return &r;
    }
    return nullptr;
}

// The SQLite ODBC driver's SQLCancel frees the statement's results on the
// cancelling thread while the running thread's fetch still uses them.
bool CancelsARunningCall(std::string_view dbms) {
    return dbms != "SQLite";
}

bool NamesKey(std::string_view text, std::string_view key) {
    for (const ConnectionPair& p : ConnectionPairs(text)) {
        if (IsConnectionKey(p.key, key)) return true;
    }
    return false;
}

bool AsksForTheConnectionText(std::string_view server) {
    return server.ends_with(";;;");
}

ConnectTarget MakeConnectTarget(std::string_view server, std::string_view user,
                                std::string_view password) {
    // Such a caller passes its owner window in place of a password.
    if (AsksForTheConnectionText(server)) password = {};
    if (server.find('=') == std::string_view::npos) {
        if (!AsksForTheConnectionText(server)) return {false, std::string(server)};
        while (server.ends_with(';')) server.remove_suffix(1);
        ConnectTarget target{true, "DSN=" + ConnectionValue(server)};
        if (!user.empty()) target.text += ";UID=" + ConnectionValue(user);
        if (!password.empty()) target.text += ";PWD=" + ConnectionValue(password);
        return target;
    }
    ConnectTarget target{true, {}};
    for (const ConnectionPair& p : ConnectionPairs(server)) {
        if (!user.empty() && IsUserKey(p.key)) continue;
        if (!password.empty() && IsPasswordKey(p.key)) continue;
        if (!target.text.empty()) target.text += ';';
        target.text += p.whole;
    }
    if (!user.empty())
        target.text += (target.text.empty() ? "UID=" : ";UID=") + ConnectionValue(user);
    if (!password.empty()) {
        target.text += (target.text.empty() ? "PWD=" : ";PWD=") + ConnectionValue(password);
    }
    return target;
}

}  // namespace db2
