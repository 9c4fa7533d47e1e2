#include "connectionstring.h"

#include <vector>

#include "text/ascii.h"
#include "zan/connectiontext.h"

namespace db2 {

namespace {

bool IsKey(std::string_view key, std::string_view name) {
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    return EqualsAsciiNoCase(key, name);
}

bool IsPasswordKey(std::string_view key) {
    return IsKey(key, "PWD") || IsKey(key, "PASSWORD");
}

bool IsUserKey(std::string_view key) {
    return IsKey(key, "UID") || IsKey(key, "USER") || IsKey(key, "USERNAME");
}

}  // namespace

std::string ConnectionValue(std::string_view value) {
    const bool plain = !value.empty() && value.find_first_of(";{}=") == std::string_view::npos &&
                       value.front() != ' ' && value.back() != ' ';
    if (plain) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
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
    for (const zan::ConnectionPair& p : zan::ConnectionPairs(server)) {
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

std::string WithoutPassword(std::string_view text, std::size_t capacity) {
    std::string out;
    for (const zan::ConnectionPair& p : zan::ConnectionPairs(text)) {
        if (IsPasswordKey(p.key)) continue;
        const std::size_t grown = out.size() + (out.empty() ? 0 : 1) + p.whole.size();
        if (grown + 1 > capacity) break;
        if (!out.empty()) out += ';';
        out += p.whole;
    }
    return out;
}

}  // namespace db2
