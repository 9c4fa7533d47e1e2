#pragma once
// The Oracle driver: every Zan function of the module qorapio, and its bind
// family, carried out through the operations of the Oracle client's call layer
// (dbclient/oracle.h) on one session per Zan connection. The module's exports
// call one Driver over the SQLite client; tests make their own over a double.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbclient/oracle.h"
#include "zan/flatfiles.h"
#include "zan/module.h"
#include "zan/output.h"
#include "zan/slots.h"
#include "zan/storedquery.h"
#include "zan/zan.h"

namespace oracle {

namespace oci = dbclient::oracle;

// Ids of the driver's messages, by the step that fails.
enum MessageId : std::int32_t {
    kMsgNoMemory = 270,
    kMsgConnect = 1001,
    kMsgDisconnect = 1002,
    kMsgFetch = 1004,
    kMsgUnboundType = 1005,
    kMsgChange = 1007,
    kMsgCommit = 1008,
    kMsgRollback = 1009,
    kMsgPrepare = 1012,
    kMsgDescribe = 1013,
    kMsgDefine = 1014,
    kMsgCursorClose = 1015,
    kMsgCancel = 1016,
    kMsgDateFormat = 1017,
};

// How the open query runs; the numbers are the driver's query modes.
enum class Mode : std::int32_t {
    Table = 0,
    UserSql = 1,
    SqlText = 2,
    Count = 3,
    CountByRows = 4,
};

// The most result columns a query may have.
inline constexpr std::uint32_t kMaxColumns = 1000;
// A row of the open query may take at most this many bytes.
inline constexpr std::int64_t kMaxRowBytes = 32000;
// The server release assumed until the version is read.
inline constexpr std::uint32_t kFirstRelease = 7;

// One result column of the open query, with its fetch areas.
struct Column {
    std::int32_t type = 0;
    std::int32_t externalType = oci::kExtString;
    std::uint32_t size = 0;      // the buffer size with its terminator, as reported
    std::uint32_t capacity = 0;  // bytes per row of the data array (UTF-8 room)
    std::int32_t width = 0;      // display width
    std::int32_t scale = -1;
    std::uint32_t entry = 0;  // the caller's entry it goes to
    std::string name;         // the described name
    std::string heading;      // the heading row's text
    std::vector<char> data;
    std::vector<std::int16_t> indicators;
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint16_t> codes;
    bool userData = false;  // the data array is the caller's (bind family)
    char* userArray = nullptr;
};

// The batch state of the open query.
struct Batch {
    std::int32_t state = 0;  // 0 not started, 1 running, kNoMore last batch read
    std::uint32_t index = 0;
    std::uint32_t rows = 0;
    std::uint64_t processedBefore = 0;
    std::uint32_t perBatch = 0;
};

class OraConnection : public zan::Connection {
  public:
    OraConnection();

    std::unique_ptr<oci::Session> session;
    std::uint32_t release = kFirstRelease;
    // What the client's name text held beyond the last described name.
    std::string nameCarryOver;

    // The open query: columns empty means none.
    Mode mode = Mode::SqlText;
    std::int32_t trctl = ZAN_TRCTL_AUTO;
    bool headingPending = false;
    std::vector<Column> columns;
    Batch batch;
    std::uint64_t fetched = 0;  // rows a bound query has fetched so far
    bool bound = false;         // the open query is the bind family's
};

// The bind family's arguments.
struct ExecRequest {
    std::int32_t trctl = ZAN_TRCTL_AUTO;
    const char* sql = nullptr;
    const char* const* names = nullptr;
    std::uint32_t count = 0;
    const void* const* values = nullptr;
    const std::int16_t* types = nullptr;
    std::int32_t integerSize = 4;
    std::int32_t floatSize = 8;
    // ZanExecArray only: per variable.
    const std::int16_t* elementSizes = nullptr;
    std::int16_t* const* indicators = nullptr;
    std::uint16_t* const* lengths = nullptr;
    std::uint16_t* const* codes = nullptr;
    const std::uint32_t* maxElements = nullptr;
    std::uint32_t* const* currentElements = nullptr;
};

class Driver : public zan::Driver {
  public:
    // The client makes one session per connection; compound command files
    // are read through `compound` (null: only flat files are read).
    Driver(oci::Client& client, const zan::CompoundFiles* compound);
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    std::int32_t Connect(const char* server, const char* user, const char* password,
                         std::int32_t* handle);
    // The server text is only read: Oracle writes no connection text back.
    std::int32_t Connect(char* server, std::size_t, const char* user, const char* password,
                         std::int32_t* handle) override {
        return Connect(static_cast<const char*>(server), user, password, handle);
    }
    std::int32_t Disconnect(std::int32_t handle) override;
    std::int32_t Error(std::int32_t handle, std::int32_t kind, char* buffer,
                       std::size_t* length) override;
    std::int32_t SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                           std::int32_t number) override;

    // ZanQueryCommand (heading false) and ZanCommand (heading true).
    std::int32_t QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                              const char* name, const char* values, const ZanColumns* columns,
                              bool heading, std::int32_t* widths = nullptr);
    // ZanQuerySQL (heading false) and ZanDirectSQL (heading true).
    std::int32_t QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                          const ZanColumns* columns, std::int32_t* processed, bool heading,
                          std::int32_t* widths = nullptr);
    std::int32_t RunCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                            const char* name, const char* values, const ZanColumns* columns,
                            std::int32_t* widths, bool heading) override {
        return QueryCommand(handle, queryKind, path, name, values, columns, heading, widths);
    }
    std::int32_t RunSql(std::int32_t handle, std::int32_t trctl, const char* sql,
                        const ZanColumns* columns, std::int32_t* widths, std::int32_t* processed,
                        bool heading) override {
        return QuerySql(handle, trctl, sql, columns, processed, heading, widths);
    }
    std::int32_t Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) override;
    std::int32_t Cancel(std::int32_t handle) override;
    std::int32_t Transact(std::int32_t handle, std::int32_t kind) override;
    std::int32_t DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                        std::size_t* length) override;

    // The bind family.
    std::int32_t BindSelect(std::int32_t handle, const char* sql, std::int32_t* sizes,
                            char* const* names, std::size_t nameCapacity, std::int32_t* types,
                            std::int32_t longSize, std::uint32_t* count);
    std::int32_t BindDefine(std::int32_t handle, char* const* arrays, const std::int32_t* sizes,
                            const std::int32_t* types, std::uint16_t rowsPerBatch);
    std::int32_t BindFetch(std::int32_t handle, std::uint32_t* fetched);
    std::int32_t Exec(std::int32_t handle, const ExecRequest& request, std::int32_t* processed,
                      bool array);

    // Frees every slot; for tests.
    void Reset() { slots_.Reset(); }

  private:
    OraConnection* Find(std::int32_t handle) { return slots_.Find<OraConnection>(handle); }

    void Compose(OraConnection& c, std::int32_t id, bool withDiagnostic = true);
    std::int32_t OpenQuery(OraConnection& c, const char* sql, const ZanColumns* columns,
                           const zan::StoredQuery* stored, bool heading);
    std::int32_t DescribeColumn(OraConnection& c, std::uint32_t position, oci::ColumnDescription*);
    std::int32_t DefineColumns(OraConnection& c);
    // The display widths of the open query into the caller's widths array.
    static void CopyWidths(const OraConnection& c, const ZanColumns& columns, std::int32_t* widths);
    std::int32_t RunChange(OraConnection& c, const char* sql, std::int32_t* processed);
    std::int32_t RunDefinition(OraConnection& c, const char* sql);
    // The next row of the batch: kSuccess, kNoMore or kFailure.
    int NextRow(OraConnection& c);
    std::int32_t FetchCount(OraConnection& c, ZanValue* values, std::uint32_t count);
    void CloseQuery(OraConnection& c);
    std::int32_t Catalog(std::int32_t handle, OraConnection& c, std::int32_t kind,
                         const std::string& owner, const std::string& table, std::string link,
                         zan::CatalogWriter& out, bool comments, int depth);

    oci::Client& client_;
    const zan::CompoundFiles* compound_;
    zan::SlotTable slots_;
};

// Rows per batch for these buffer sizes: the smaller of 32767 divided by the
// number of columns and 65535 divided by the largest buffer size.
std::uint32_t RowsPerBatch(const std::vector<std::uint32_t>& sizes);

// The SQL text of a catalog question: owner and table (or the one name) are
// put between quotes with their quotes doubled; link is "" or "@" and a
// database link; optionZero leaves out the filter of system owners' synonyms.
std::string CatalogSql(std::int32_t kind, const std::string& owner, const std::string& table,
                       const std::string& link, bool optionZero);

// Whether a database link read from the dictionary may follow "@".
bool IsValidLinkName(std::string_view link);

}  // namespace oracle
