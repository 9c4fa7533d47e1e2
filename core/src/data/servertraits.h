#pragma once
// What the driver's answer to the DBMS question says about the server behind
// a connection: for NEC RDB the server's operating system and RDB product as
// two-letter codes, for ODBC the DBMS name and its version. Plain functions
// over the answer's text.
#include <optional>
#include <string_view>

#include "dbcommon/enums.h"

namespace vdata {

// The two fields of the answer, separated by a tab: the NEC codes, or the
// ODBC name and version. A field that is missing is empty.
struct DbmsAnswer {
    std::string_view first;
    std::string_view second;
};
DbmsAnswer SplitDbmsAnswer(std::string_view element);

// The server OS of a NEC code (case significant); none for an unknown code,
// which leaves the server OS as it was.
std::optional<SERVEROS_KIND> ServerOsOf(std::string_view code);

// The server RDB of a NEC code. "RQ" names either RIQS product: the one of
// the logon when it is RIQS2, else RIQS1. Unknown codes give RDB_OTHER.
RDB_KIND ServerRdbOf(std::string_view code, RDB_KIND logonRdb);

// The DBMS behind an ODBC data source, from its name and version. A name that
// matches no entry, the empty one included, gives DBMS_OTHER.
DBMS_KIND DbmsKindOf(std::string_view name, std::string_view version);

}  // namespace vdata
