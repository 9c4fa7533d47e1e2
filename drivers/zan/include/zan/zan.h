#pragma once
// The Zan driver interface: the codes every driver module answers with, the
// records it exchanges and the types of the functions it exports. A driver
// module is loaded by absolute path with dlopen and its functions are found by
// name with dlsym; the names are plain C names.
//
// Text: free text (SQL, row values, column names and types, error texts,
// catalog lines) is UTF-8, as everywhere in the process. Records that are laid
// out byte by byte (the command information of ZanFileInfo, the command buffer
// of ZanCommandInfo) keep CP932 in their fields. Sizes a driver reports for a
// column count CP932 bytes, as the drivers have always counted; a caller sizes
// its buffer for the UTF-8 form of that many bytes (up to three bytes each).
//
// Every buffer a driver writes comes with its capacity, and text is never cut
// inside a character. No address ever travels in a 32-bit integer.
//
// This header is plain C++ with no COM in it: the command model includes it for
// the codes of catalog requests.
#include <cstddef>
#include <cstdint>

// The result of every database operation. The drivers produce the codes from
// ZAN_OK to ZAN_SEQUENCE_INCORRECT; the others come from the API and data
// objects.
enum ZAN_RETURN_VALUE : std::int32_t {
    ZAN_OK = 0,
    ZAN_END = 1,       // no more rows; the query is closed
    ZAN_CONTINUE = 2,  // one row (or the heading row) delivered
    ZAN_ERROR = -1,    // the database or its client failed; ZanError tells why
    ZAN_NO_MEMORY = -2,
    ZAN_NOT_CONNECT = -3,
    ZAN_INVALID_PARAM = -4,
    ZAN_NOTABLE_QUERY = -5,
    ZAN_NO_DATA = -6,
    ZAN_LONGER_SQL = -7,
    ZAN_NOTALLOW_SQL = -8,
    ZAN_LENGTH_OVER = -9,
    ZAN_COL_OVER = -10,
    ZAN_CONNECT_OVER = -11,
    ZAN_IN_PROCESS = -12,
    ZAN_IN_QUERY = -13,
    ZAN_COL_ERROR = -14,
    ZAN_FILE_ERROR = -15,
    ZAN_NOT_COMFILE = -16,
    ZAN_AREA_OVER = -17,
    ZAN_COM_NOTFOUND = -18,
    ZAN_PARAM_NOTSET = -50,
    ZAN_COLLEN_OVER = -51,
    ZAN_NOT_CAPABLE = -52,
    ZAN_ONLY_AUTO = -53,
    ZAN_GENERAL_ERROR = -54,
    ZAN_SEQUENCE_INCORRECT = -55,
    ZAN_DISCONNECT = -56,
    ZAN_CANCEL = -100,
    ZAN_LOGON_DENIED = -200,
    ZAN_UNKNOWN = -10000,
};

// What a stored command is asked for.
enum QUERY_KIND : std::int32_t {
    ZAN_QUERY_DATA = 0,
    ZAN_QUERY_COUNT = 1,
    ZAN_QUERY_DATA_LOCK = 2,
};

// Who ends the transaction of a statement.
enum TRCTL_KIND : std::int32_t {
    ZAN_TRCTL_AUTO = 0,  // the driver commits at once
    ZAN_TRCTL_USER = 1,  // the caller, with ZanTransact
};

enum PREPARE_KIND : std::int32_t {
    ZAN_SQL_PREPARE = 0,
    ZAN_SQL_EXECUTE = 1,
    ZAN_SQL_ENDEXEC = 2,
};

enum TRANSACT_KIND : std::int32_t {
    ZAN_TRANSACT_COMMIT = 0,
    ZAN_TRANSACT_ROLLBACK = 1,
};

// Kinds of catalog request. Answers are lines of TAB-separated fields.
enum INFO_KIND : std::int32_t {
    ZAN_INFO_TABLE = 0,
    ZAN_INFO_COL = 1,
    ZAN_INFO_OWNER = 2,
    ZAN_INFO_SERVER = 3,
    ZAN_INFO_INDEX = 4,
    ZAN_INFO_KEY = 5,
    ZAN_INFO_FKEY = 6,
    ZAN_INFO_DBMS = 100,
    ZAN_INFO_EXTCOL = 200,
    ZAN_INFO_TABLE_EX = 201,
    ZAN_INFO_COL_EX = 202,
    ZAN_INFO_SYNONYM = 400,
    ZAN_INFO_SYNONYMCOL = 401,
    ZAN_INFO_SYNONYMINDEX = 404,
    ZAN_INFO_SYNONYMKEY = 405,
    ZAN_INFO_SYNONYMFKEY = 406,
    ZAN_INFO_ALIAS_OWNER = 600,
    ZAN_INFO_ALIAS_TABLE = 601,
    ZAN_INFO_ALIAS_COLUMN = 602,
    ZAN_INFO_ALIAS_CONDITION = 603,
    ZAN_INFO_ALIAS_USER_ACTION = 604,
};

// Connection options (ZanSetOption).
enum OPTION_KIND : std::int32_t {
    ZAN_OPTION_ANY_STATEMENT = 0,  // 1: a statement whose first word is no keyword runs
    ZAN_OPTION_DATEFORMAT = 10,    // the session's date format, a text (Oracle)
    ZAN_OPTION_NUMEXP = 20,        // number values in plain decimal notation (NEC)
    ZAN_OPTION_DATATYPE = 30,      // the data-type level (DB2)
};

// Values of the numeric options.
enum PARAM_KIND : std::int32_t {
    ZAN_OPTION_NUMEXP_OFF = 0,
    ZAN_OPTION_NUMEXP_ON = 1,
    ZAN_OPTION_DATATYPE_LEVEL1 = 0,
    ZAN_OPTION_DATATYPE_LEVEL2 = 1,
    ZAN_OPTION_DATATYPE_LEVEL3 = 2,  // binary and long columns admitted
};

// Whether ZanError copies the text.
enum ERROR_KIND : std::int32_t {
    ZAN_ERR_GET = 0,
    ZAN_ERR_NOTGET = 1,
};

// Connection handles run from 1 to this; 0 is never given out.
inline constexpr std::int32_t kZanMaxConnections = 1000;
// A command name holds at most 24 CP932 bytes, in a field of 26.
inline constexpr std::size_t kZanCommandNameField = 26;
// One record of the command list ZanFileInfo writes: the name field, then the
// command kind as a 16-bit little-endian integer.
inline constexpr std::size_t kZanCommandInfoRecord = 28;
// One column description record of ZanQuerySQL2, which a caller gives for
// every column of a command (hidden ones too) when the server cannot
// describe a SELECT: packed, numbers 16-bit little-endian, the column item
// CP932 text ending in a NUL inside its field.
inline constexpr std::size_t kZanColumnRecord = 41;
inline constexpr std::size_t kZanColumnRecordType = 0;
inline constexpr std::size_t kZanColumnRecordLength = 2;  // low 16 bits
inline constexpr std::size_t kZanColumnRecordScale = 4;
inline constexpr std::size_t kZanColumnRecordDisplay = 6;   // one byte
inline constexpr std::size_t kZanColumnRecordOperator = 7;  // one byte
inline constexpr std::size_t kZanColumnRecordFunction = 8;  // one byte
inline constexpr std::size_t kZanColumnRecordItem = 9;
inline constexpr std::size_t kZanColumnRecordItemField = 32;

// The description arrays of a query. The caller allocates every array it
// gives with `entries` entries; a query with more result columns than that is
// refused with ZAN_COL_OVER. Any array but `sizes` may be null, and is then not
// written.
struct ZanColumns {
    std::uint32_t entries = 0;
    // Per entry: the bytes a fetched value of the column needs, terminator
    // included, counted in CP932 bytes; 0 for an entry that receives nothing.
    std::int32_t* sizes = nullptr;
    // Name buffers, each of nameCapacity bytes: the owner, table, column name
    // and title (heading) of each entry. Names are cut to fit, never inside a
    // character.
    char** owners = nullptr;
    char** tables = nullptr;
    char** names = nullptr;
    char** titles = nullptr;
    std::size_t nameCapacity = 0;
    std::int32_t* types = nullptr;   // the database's own type code
    std::int32_t* scales = nullptr;  // the scale, or -1 where the type has none
};

// One value slot of a fetched row. For an ordinary column `data` is the
// caller's buffer of `capacity` bytes: the driver writes the value
// NUL-terminated, cut to fit on a character boundary, and its length without
// the terminator. A long value (one that is read piece by piece) comes in a
// block from malloc: the driver grows it with realloc as the value needs and
// stores the block, its capacity and the length; the caller frees it with free
// and may hand it in again. A slot whose entry size is 0 is left untouched.
struct ZanValue {
    char* data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
};

// Marks a function a driver module exports: a plain C name, seen outside the
// module (which hides everything else).
#define ZAN_EXPORT extern "C" __attribute__((visibility("default")))

// Types of the exported functions, found by these names.
extern "C" {
// Oracle and DB2. `server` is in and out: the ODBC kind writes the completed
// connection text back, within serverCapacity bytes. On failure the handle is
// set all the same and must be given to ZanError.
typedef std::int32_t (*ZanConnectFn)(char* server, std::size_t serverCapacity, const char* user,
                                     const char* password, std::int32_t* handle);
// NEC RDB: server, user, password, account, connection ID, RDB directory,
// work file, schema, RDB kind, out handle.
typedef std::int32_t (*ZanConnectNecFn)(const char* server, const char* user, const char* password,
                                        const char* account, const char* connectionId,
                                        const char* rdbDirectory, const char* rdbWorkFile,
                                        const char* rdbSchema, std::int32_t rdbKind,
                                        std::int32_t* handle);
typedef std::int32_t (*ZanDisconnectFn)(std::int32_t handle);
// A stored command: handle, QUERY_KIND, command-file path, command name,
// condition values (TAB-separated; may be null). ZanCommand fills only the
// sizes and hands out a heading row first.
typedef std::int32_t (*ZanCommandFn)(std::int32_t handle, std::int32_t queryKind, const char* path,
                                     const char* name, const char* values,
                                     const ZanColumns* columns);
typedef ZanCommandFn ZanQueryCommandFn;
// The same, then the display width of every entry into `widths`.
typedef std::int32_t (*ZanQueryCommandLormFn)(std::int32_t handle, std::int32_t queryKind,
                                              const char* path, const char* name,
                                              const char* values, const ZanColumns* columns,
                                              std::int32_t* widths);
// SQL text with ZAN_TRCTL_AUTO; a query hands out a heading row first.
typedef std::int32_t (*ZanDirectSQLFn)(std::int32_t handle, const char* sql,
                                       const ZanColumns* columns);
// SQL text: a query is opened and described; another statement runs and the
// number of rows it processed goes to `processed` (may be null).
typedef std::int32_t (*ZanQuerySQLFn)(std::int32_t handle, std::int32_t trctl, const char* sql,
                                      const ZanColumns* columns, std::int32_t* processed);
typedef std::int32_t (*ZanQuerySQLLormFn)(std::int32_t handle, std::int32_t trctl, const char* sql,
                                          const ZanColumns* columns, std::int32_t* widths,
                                          std::int32_t* processed);
// One row into `count` value slots, one per entry of the description arrays.
typedef std::int32_t (*ZanFetchFn)(std::int32_t handle, ZanValue* values, std::uint32_t count);
typedef std::int32_t (*ZanCancelFn)(std::int32_t handle);
typedef std::int32_t (*ZanTransactFn)(std::int32_t handle, std::int32_t transactKind);
// Catalog information. *length holds the buffer's capacity on entry and the
// bytes the whole answer needs, terminator included, on return; an answer that
// does not fit gives ZAN_AREA_OVER. A capacity of 0 only measures.
typedef std::int32_t (*ZanDBInfoFn)(std::int32_t handle, std::int32_t infoKind, const char* name,
                                    char* buffer, std::size_t* length);
typedef ZanDBInfoFn ZanDBInfoExFn;
// The commands of a command file: kind 0 one record per command, kind 1 a
// header, the records and the name areas. `length` as for ZanDBInfo; `flag`
// goes on to the reader of compound files.
typedef std::int32_t (*ZanFileInfoFn)(std::int32_t kind, const char* path, char* buffer,
                                      std::size_t* length, std::int32_t flag);
// The last error text of a connection. *length as for ZanDBInfo; a capacity
// of 0 only measures. After a failed connect the call frees the slot, unless
// it only measures.
typedef std::int32_t (*ZanErrorFn)(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                   std::size_t* length);
// An option: the date format is a text, every other option a number.
typedef std::int32_t (*ZanSetOptionFn)(std::int32_t handle, std::int32_t optionKind,
                                       const char* text, std::int32_t number);
typedef std::int32_t (*ZanGetAutoCommitFn)(std::int32_t handle, std::int32_t* autoCommit);
// The identifier quote character as text (one character, or empty).
typedef std::int32_t (*ZanGetQuoteCharFn)(std::int32_t handle, char* buffer, std::size_t capacity);
typedef std::int32_t (*ZanSetLockFlagFn)(std::int32_t flag);
// Connect, query and update time-outs. None of the system's drivers exports
// it; the API object looks it up for drivers from outside.
typedef std::int32_t (*ZanSetTimeoutOptionFn)(std::uint32_t connectTimeout,
                                              std::uint32_t queryTimeout,
                                              std::uint32_t updateTimeout);
typedef std::int32_t (*ZanCanUseSelectFn)(std::int32_t handle, std::int32_t* canUseSelect);
// DB2's prepared statements: the SQL text for ZAN_SQL_PREPARE, `count`
// parameter values for ZAN_SQL_EXECUTE (a value's data and length; the length
// 0 is NULL), nothing for ZAN_SQL_ENDEXEC.
typedef std::int32_t (*ZanPrepareExecuteFn)(std::int32_t handle, std::int32_t prepareKind,
                                            std::int32_t trctl, const char* sql,
                                            const ZanValue* values, std::uint32_t count,
                                            std::int32_t* processed);
typedef std::int32_t (*ZanSetParamFn)(std::int32_t handle, std::uint32_t count,
                                      const std::int32_t* types, const std::int32_t* lengths,
                                      const std::int32_t* scales);
// NEC's query with `count` column description records of the caller.
typedef std::int32_t (*ZanQuerySQL2Fn)(std::int32_t handle, std::int32_t trctl, const char* sql,
                                       const unsigned char* records, std::uint32_t count,
                                       const ZanColumns* columns);
// The stored joins, slot map and setting blocks of one command of a flat
// command file (or its SQL text), and their rewrite after the caller changed
// condition lines. *length as for ZanDBInfo.
typedef std::int32_t (*ZanCommandInfoFn)(const char* path, const char* name, char* buffer,
                                         std::size_t* length);
typedef std::int32_t (*ZanModifyCommandFn)(const char* path, const char* name, const char* buffer,
                                           std::size_t length);
}
