#include "data/servertraits.h"

#include <charconv>

#include "text/ascii.h"

namespace vdata {

namespace {

struct ServerOsCode {
    std::string_view code;
    SERVEROS_KIND os;
};
constexpr ServerOsCode kServerOs[] = {
    {"A2", SV_ACOS2}, {"A4", SV_ACOS4}, {"A6", SV_ACOS6},
    {"IT", SV_AVX},   {"ES", SV_EWS},   {"WT", SV_NT},
};

struct ServerRdbCode {
    std::string_view code;
    RDB_KIND rdb;
};
// "RQ" is decided by the logon's product before this table is read.
constexpr ServerRdbCode kServerRdb[] = {
    {"R1", RDB_RIQS1},  {"R2", RDB_RIQS2},    {"IA", RDB_AVX},       {"AR", RDB_AVX},
    {"OR", RDB_ORACLE}, {"IF", RDB_INFORMIX}, {"SS", RDB_SQLSERVER},
};

// Tried in order: a name matches an entry it begins with, ASCII letters
// compared without regard to case. The position decides the kind.
constexpr std::string_view kDbmsNames[] = {
    "SQL Server", "Microsoft SQL Server", "Oracle7",    "INGRES", "Informix", "DB2/2", "HiRDB",
    "Oracle",     "PostgreSQL",           "Salesforce",
};
constexpr std::size_t kSqlServerPositions = 2;  // 0 and 1
constexpr std::size_t kOraclePosition = 7;
// SQL Server from this version on is the newer kind.
constexpr double kNewSqlServer = 6.5;

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && EqualsAsciiNoCase(name.substr(0, prefix.size()), prefix);
}

// The leading decimal number of a version text ("06.50.0201" is 6.5); 0 when
// it starts with none.
double VersionNumber(std::string_view version) {
    double value = 0;
    std::from_chars(version.data(), version.data() + version.size(), value,
                    std::chars_format::fixed);
    return value;
}

}  // namespace

DbmsAnswer SplitDbmsAnswer(std::string_view element) {
    const std::size_t tab = element.find('\t');
    if (tab == std::string_view::npos) return {element, {}};
    return {element.substr(0, tab), element.substr(tab + 1)};
}

std::optional<SERVEROS_KIND> ServerOsOf(std::string_view code) {
    for (const ServerOsCode& entry : kServerOs) {
        if (entry.code == code) return entry.os;
    }
    return std::nullopt;
}

RDB_KIND ServerRdbOf(std::string_view code, RDB_KIND logonRdb) {
    if (code == "RQ") return logonRdb == RDB_RIQS2 ? RDB_RIQS2 : RDB_RIQS1;
    for (const ServerRdbCode& entry : kServerRdb) {
        if (entry.code == code) return entry.rdb;
    }
    return RDB_OTHER;
}

DBMS_KIND DbmsKindOf(std::string_view name, std::string_view version) {
    // A MySQL data source is given the dialect of PostgreSQL.
    if (name == "MySQL") name = "PostgreSQL";
    if (name.empty()) return DBMS_OTHER;
    for (std::size_t i = 0; i < std::size(kDbmsNames); ++i) {
        if (!StartsWithNoCase(name, kDbmsNames[i])) continue;
        if (i < kSqlServerPositions) {
            return VersionNumber(version) >= kNewSqlServer ? DBMS_SQLSERVER1 : DBMS_SQLSERVER2;
        }
        if (i == kOraclePosition) return DBMS_ORACLE;
        return static_cast<DBMS_KIND>(i);
    }
    return DBMS_OTHER;
}

}  // namespace vdata
