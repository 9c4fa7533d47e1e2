#pragma once
// The connection of one QorAdo object: the provider connection, the reader of
// the open SELECT, the open local transaction, the last result and error
// text, the time-outs and the longest size a column reports.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "sqlserver/provider.h"
#include "zan/zan.h"

namespace adonet {

inline constexpr LONG kDefaultMaxStringLength = 10240;

// Seconds.
struct Timeouts {
    LONG connect = 15;
    LONG query = 60;
    LONG update = 60;
};

// What QuerySQL reports of a query's columns (a statement reports none).
struct Description {
    std::vector<LONG> sizes;
    std::vector<std::string> names;
    std::vector<LONG> types;
    std::vector<LONG> scales;
    LONG count = 0;
};

// Whether a text runs as a SELECT: its first word, blanks trimmed, is
// "SELECT" in any case.
bool IsSelect(std::string_view sql);

// The buffer a column's longest value text needs, its terminator included,
// cut to the longest string length.
LONG BufferSize(const sqlserver::ColumnInfo& column, LONG maxStringLength);

class Agent {
  public:
    Agent(LONG maxStringLength, const Timeouts& timeouts);
    // An open transaction is rolled back.
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    ZAN_RETURN_VALUE Connect(sqlserver::Provider& provider, sqlserver::Logon logon);
    bool connected() const { return connection_ != nullptr; }
    sqlserver::Connection* connection() const { return connection_.get(); }

    // The text runs as a SELECT (its reader stays open) or as a statement,
    // which with ZAN_TRCTL_USER begins a transaction when none is open; either
    // runs inside the open transaction.
    ZAN_RETURN_VALUE Query(LONG transaction, const std::string& sql, Description* description);
    // ZAN_CONTINUE with a row, ZAN_END after the last (the reader is closed),
    // ZAN_NO_DATA without a reader.
    ZAN_RETURN_VALUE Fetch(std::vector<std::string>* row);
    ZAN_RETURN_VALUE Cancel();
    ZAN_RETURN_VALUE Transact(LONG kind);

    void ClearError();
    // Keeps a result, with the text of a failure.
    ZAN_RETURN_VALUE Keep(ZAN_RETURN_VALUE result, std::string text = {});
    ZAN_RETURN_VALUE lastResult() const { return lastResult_; }
    const std::string& errorText() const { return errorText_; }

    LONG maxStringLength = kDefaultMaxStringLength;
    Timeouts timeouts;

  private:
    std::unique_ptr<sqlserver::Connection> connection_;
    std::unique_ptr<sqlserver::Reader> reader_;
    bool inTransaction_ = false;
    ZAN_RETURN_VALUE lastResult_ = ZAN_OK;
    std::string errorText_;
};

// The answer of a catalog request over a connection: the lines, or nothing
// where the request stores no array. Provider failures throw.
ZAN_RETURN_VALUE CatalogLines(sqlserver::Connection& connection, LONG kind, std::string_view name,
                              LONG timeoutSeconds, std::optional<std::vector<std::string>>* lines);
// The server instances the provider enumerates, as "server\tversion" lines.
std::vector<std::string> ServerLines(sqlserver::Provider& provider);

}  // namespace adonet
