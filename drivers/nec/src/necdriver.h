#pragma once
// The NEC RDB driver: every Zan function of the module qorapin over the NEC
// RDB client's five functions (client.h). The client speaks CP932; the driver
// converts at that boundary, so that callers give and take UTF-8. The
// module's exports call one Driver over the client library; tests make their
// own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client.h"
#include "zan/flatfiles.h"
#include "zan/module.h"
#include "zan/querymodel.h"
#include "zan/slots.h"
#include "zan/zan.h"

namespace nec {

// Ids of the driver's messages, by the step that fails.
enum MessageId : std::int32_t {
    kMsgConnect = 500,
    kMsgStart = 501,
    kMsgBegin = 502,
    kMsgStop = 503,
    kMsgEnd = 504,
    kMsgRelease = 505,
    kMsgTables = 506,
    kMsgColumns = 507,
    kMsgDeclare = 508,
    kMsgOpen = 509,
    kMsgClose = 510,
    kMsgFetch = 511,
    kMsgEnvironment = 512,
    kMsgChange = 515,
    kMsgTransaction = 516,
    kMsgDescribe = 517,
    kMsgWrongServer = 524,
};

// The query mode of the open query.
enum class Mode : std::int32_t {
    Table = 0,      // a stored command built from its model
    UserSql = 1,    // a stored command of user SQL
    Sql = 2,        // SQL text
    Count = 3,      // the first value of the first row is the count
    CountRows = 4,  // the number of rows is the count
};

// One result column: its host variable pair and what the caller learns.
struct HostColumn {
    std::uint8_t kind = 0;
    int length = 0;
    int scale = 0;
    std::vector<char> value;  // CP932, NUL-terminated
    std::int32_t indicator = 0;
    int width = 0;
    bool character = false;
    std::uint32_t entry = 0;  // the caller's entry it goes to
};

// A result column laid out so.
inline HostColumn ColumnOf(std::uint8_t kind, int length, int scale) {
    HostColumn c;
    c.kind = kind;
    c.length = length;
    c.scale = scale;
    return c;
}

struct OpenQuery {
    bool open = false;
    Mode mode = Mode::Sql;
    bool heading = false;  // the heading row is still to come
    std::vector<HostColumn> columns;
    // Per entry of the caller's arrays, the heading text (UTF-8).
    std::vector<std::string> headings;
    std::string fetch;       // the fetch statement, CP932
    std::vector<char> area;  // the fetch data area
    std::int32_t trctl = ZAN_TRCTL_AUTO;
};

class NecConnection : public zan::Connection {
  public:
    NecConnection();

    std::vector<unsigned char> block;
    std::int32_t serverClass = 0;
    std::int32_t rdbKind = 0;  // as connected
    bool fetchT = false;
    bool canSelect = false;
    bool numberText = false;                           // option 20
    std::string account, directory, workFile, schema;  // CP932
    std::string accessText;                            // CP932; empty: none is sent
    std::string serverCode;                            // OS code, TAB, RDB code
    OpenQuery query;
};

// Catalog kinds of ZanDBInfo and ZanDBInfoEx.
enum class InfoVariant { Plain, Extended };

class Driver : public zan::Driver {
  public:
    Driver(const Client& client, const zan::CompoundFiles& compound);
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    std::int32_t Connect(const char* server, const char* user, const char* password,
                         const char* account, const char* connectionId, const char* directory,
                         const char* workFile, const char* schema, std::int32_t rdbKind,
                         std::int32_t* handle) override;
    std::int32_t Disconnect(std::int32_t handle) override;
    std::int32_t Error(std::int32_t handle, std::int32_t kind, char* buffer,
                       std::size_t* length) override;
    std::int32_t SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                           std::int32_t number) override;
    std::int32_t Transact(std::int32_t handle, std::int32_t kind) override;
    std::int32_t CanUseSelect(std::int32_t handle, std::int32_t* flag) override;
    std::int32_t GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) override;

    // ZanQuerySQL, ZanDirectSQL (heading) and ZanQuerySQLLorm (widths).
    std::int32_t QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                          const ZanColumns* columns, std::int32_t* widths, std::int32_t* processed,
                          bool heading);
    // ZanQueryCommand, ZanCommand (heading) and ZanQueryCommandLorm (widths).
    std::int32_t QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                              const char* name, const char* values, const ZanColumns* columns,
                              std::int32_t* widths, bool heading);
    std::int32_t RunCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                            const char* name, const char* values, const ZanColumns* columns,
                            std::int32_t* widths, bool heading) override {
        return QueryCommand(handle, queryKind, path, name, values, columns, widths, heading);
    }
    std::int32_t RunSql(std::int32_t handle, std::int32_t trctl, const char* sql,
                        const ZanColumns* columns, std::int32_t* widths, std::int32_t* processed,
                        bool heading) override {
        return QuerySql(handle, trctl, sql, columns, widths, processed, heading);
    }
    // A SELECT laid out from the caller's 41-byte column description records.
    std::int32_t QuerySql2(std::int32_t handle, std::int32_t trctl, const char* sql,
                           const unsigned char* records, std::uint32_t count,
                           const ZanColumns* columns) override;
    std::int32_t Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) override;
    std::int32_t Cancel(std::int32_t handle) override;

    std::int32_t DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                        std::size_t* length, InfoVariant variant);
    std::int32_t DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                        std::size_t* length) override {
        return DBInfo(handle, kind, name, buffer, length, InfoVariant::Plain);
    }
    std::int32_t DBInfoEx(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                          std::size_t* length) override {
        return DBInfo(handle, kind, name, buffer, length, InfoVariant::Extended);
    }

    const zan::CompoundFiles& compound() const { return compound_; }
    // Frees every slot; for tests.
    void Reset() { slots_.Reset(); }

  private:
    struct Steps;  // the first failure of one function
    NecConnection* Find(std::int32_t handle) { return slots_.Find<NecConnection>(handle); }

    std::int32_t Open(NecConnection& c, const std::string& server, const std::string& userBlock,
                      std::int32_t askedKind);
    std::int16_t Send(NecConnection& c, char letter, void* text, void* data = nullptr,
                      std::int32_t* dataLength = nullptr);
    std::int16_t Statement(NecConnection& c, const std::string& cp932);
    void ComposeRequest(NecConnection& c, std::int32_t id);
    void ComposeCall(NecConnection& c, std::int32_t id, std::int32_t code);
    void AppendDetail(NecConnection& c, std::int32_t code);

    std::int32_t RunChange(NecConnection& c, std::int32_t trctl, const std::string& sql,
                           std::int32_t* processed);
    std::int32_t Declare(NecConnection& c, const std::string& sql);
    void CloseQuietly(NecConnection& c);
    std::int32_t EndQuery(NecConnection& c, std::int32_t result);
    // Describes the open cursor and lays the host variables out.
    std::int32_t DeclareWithDescribe(NecConnection& c, const std::string& sql, Mode mode,
                                     const zan::CommandModel* model, const ZanColumns* columns,
                                     bool describeNames, bool heading);
    std::int32_t DeclareFromStored(NecConnection& c, const std::string& sql, Mode mode,
                                   const zan::CommandModel& model, const ZanColumns* columns,
                                   bool heading);
    // The common end of a layout: buffers, the row limit and the fetch letter.
    std::int32_t Finish(NecConnection& c, std::vector<HostColumn>& columns,
                        std::vector<std::string> headings, Mode mode, bool heading,
                        std::string fetch);
    // The display widths of the open query into the caller's widths array.
    static void CopyWidths(const NecConnection& c, const ZanColumns* columns, std::int32_t* widths);

    std::int32_t Catalog(NecConnection& c, std::int32_t kind, const std::string& table,
                         char* buffer, std::size_t* length, InfoVariant variant);
    std::int32_t FetchCount(NecConnection& c, ZanValue* values, std::uint32_t count);
    void Deliver(NecConnection& c, HostColumn& col, ZanValue& slot);
    void SetEntries(NecConnection& c);

    Client client_;
    zan::CompoundFiles compound_;
    zan::SlotTable slots_;
};

// Whether SQL text holds the words GROUP BY outside literals and quoted
// names, which makes a count of rows out of ZanQuerySQL2's count.
bool HasGroupBy(std::string_view sql);

// The fetch statement of a cursor whose host variables the driver laid out:
// a value and an indicator variable per column.
std::string FetchInto(std::size_t columns);

}  // namespace nec
