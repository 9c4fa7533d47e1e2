#pragma once
// The Oracle client as the Oracle driver calls it: the operations of its call
// layer (open a session, prepare, describe, define, execute and fetch in
// batches, bind, commit, roll back, cancel, close, the diagnostic text), each
// answering 1 for success, 0 for failure with the diagnostic text filled in,
// and -101 when there is no further column or row. The driver reaches the
// client through a Session it is given, so that a test can put a double in
// its place; the client of this tree (SqliteClient) keeps the database in a
// folder of SQLite files.
//
// Text is UTF-8. A definition's buffer size counts bytes of that text; a value
// longer than the buffer is cut on a character boundary.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dbclient::oracle {

// Answers of the operations.
inline constexpr int kSuccess = 1;
inline constexpr int kFailure = 0;
inline constexpr int kNoMore = -101;           // no further column or row
inline constexpr int kNoLoginMemory = -100;    // open: the login text could not be allocated
inline constexpr int kCursorNotClosed = -102;  // close: the session ended, the cursor did not

// Oracle's type codes of described columns.
enum TypeCode : std::int32_t {
    kVarchar2 = 1,
    kNumber = 2,
    kLong = 8,
    kRowid = 11,
    kDate = 12,
    kRaw = 23,
    kLongRaw = 24,
    kChar = 96,
    kMlslabel = 106,
    kClob = 112,
    kBlob = 113,
    kBfile = 114,
    kTimestamp = 187,
    kTimestampTz = 188,
    kIntervalYm = 189,
    kIntervalDs = 190,
    kNchar = 200,
    kNvarchar2 = 201,
    kTimestampLtz = 232,
};

// External types a column is defined or a variable bound as.
enum ExternalType : std::int32_t {
    kExtInteger = 3,       // a signed integer of the given size
    kExtFloat = 4,         // a floating-point number of the given size
    kExtString = 5,        // NUL-terminated text
    kExtLongText = 8,      // text without terminator (a LONG)
    kExtVarRaw = 15,       // bytes after a 2-byte length
    kExtRawBytes = 23,     // bytes
    kExtLongVarChar = 94,  // text after a 4-byte length
    kExtLongVarRaw = 95,   // bytes after a 4-byte length
};

// The indicator of a NULL value.
inline constexpr std::int16_t kNullIndicator = -1;
// The return code of a value cut to its buffer.
inline constexpr std::uint16_t kTruncated = 1406;

// One result column as the client describes it. The name comes as the client
// hands it out: the text at its name pointer (which may run on beyond the
// name, or be empty) and the name's length.
struct ColumnDescription {
    std::int32_t type = 0;
    std::int32_t size = 0;  // bytes of the column
    std::int32_t precision = 0;
    std::int32_t scale = 0;
    std::string nameText;
    std::uint32_t nameLength = 0;
};

// Where the client writes a column's values: row r at data + r * size, with
// its indicator, returned length and return code at index r.
struct Definition {
    char* data = nullptr;
    std::uint32_t size = 0;
    std::int32_t externalType = kExtString;
    std::int16_t* indicators = nullptr;
    std::uint32_t* lengths = nullptr;
    std::uint16_t* codes = nullptr;
};

// A variable bound by name: `elements` values of `size` bytes each at data
// (one for a plain bind); indicators (may be null; -1 is NULL) and lengths (may
// be null: the size, or the text up to its terminator) per element.
struct BindVariable {
    std::string name;  // with or without its leading colon
    const void* data = nullptr;
    std::int32_t size = 0;
    std::int32_t externalType = kExtString;
    const std::int16_t* indicators = nullptr;
    const std::uint16_t* lengths = nullptr;
    std::uint32_t elements = 1;
};

// One connection to the database.
class Session {
  public:
    virtual ~Session() = default;

    // The server text is the connect string; user and password log on.
    virtual int Open(std::string_view server, std::string_view user, std::string_view password) = 0;
    virtual int Close() = 0;
    // Prepares a statement; a statement that is no query runs once here.
    virtual int Prepare(std::string_view sql) = 0;
    // Prepares a statement without running it (for binding).
    virtual int PrepareOnly(std::string_view sql) = 0;
    // Binds a variable of the prepared statement.
    virtual int Bind(const BindVariable& variable) = 0;
    // Runs the prepared statement again (a bound one once per element).
    virtual int Execute() = 0;
    // Describes result column n (1-based); kNoMore beyond the last.
    virtual int Describe(std::uint32_t column, ColumnDescription* out) = 0;
    virtual int Define(std::uint32_t column, const Definition& definition) = 0;
    // Runs the query and fetches up to `rows` rows; later batches with
    // FetchNext. kNoMore when the batch ended the result (rows may have come:
    // RowsProcessed tells).
    virtual int ExecuteFetch(std::uint32_t rows) = 0;
    virtual int FetchNext(std::uint32_t rows) = 0;
    // Rows the statement has processed so far.
    virtual std::uint64_t RowsProcessed() = 0;
    virtual int Commit() = 0;
    virtual int Rollback() = 0;
    // Ends the statement in hand.
    virtual int Cancel() = 0;
    // The diagnostic text of the last failure, at most 950 bytes.
    virtual std::string Diagnostic() = 0;
};

// Makes the sessions of one client.
class Client {
  public:
    virtual ~Client() = default;
    virtual std::unique_ptr<Session> NewSession() = 0;
};

// The client over SQLite. The logon's server names a folder of database files:
// a path, or a name that the settings value "Software\TOLQ\Vantor\OracleServers"
// of the user (or else of the machine) maps to a path. Each owner is a file
// <OWNER>.db there, attached as a schema of that name when a statement names
// it (the logon user's as the main schema); the dictionary views live in an
// attached SYS schema.
class SqliteClient : public Client {
  public:
    std::unique_ptr<Session> NewSession() override;
};

// The major release the SQLite client reports in V$VERSION.
inline constexpr int kSqliteClientRelease = 10;

}  // namespace dbclient::oracle
