#pragma once
// The NEC RDB client, emulated over SQLite: the five functions the driver
// calls, the byte layouts it exchanges with them, and what tests (and the
// machine's settings) configure of it.
//
// A server name is the name of a database file "<server>.db" in the client's
// folder; the tables of that file have no owner. Beside it, a file
// "<server>.<OWNER>.db" holds the tables of owner OWNER. The client speaks
// CP932 in every text it takes or gives; SQLite keeps UTF-8.
//
// The request block keeps the fields of the client's block in their order,
// with room for 8-byte addresses. Both sides read and write it only through
// the offsets below.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace necrdb {

// Little-endian integers and addresses in the blocks both sides share.
inline std::uint16_t Load16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Load32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Store16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Store32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void* LoadAddress(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(v));
}
inline void StoreAddress(unsigned char* p, const void* address) {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// -- the request block --
inline constexpr std::size_t kLetter = 0;         // request letter
inline constexpr std::size_t kSecondLetter = 1;   // 'R' for catalog requests
inline constexpr std::size_t kOption = 2;         // start mode ('C'), answer form ('L', 'G')
inline constexpr std::size_t kAnswerCount = 4;    // 32-bit: rows processed, answer records
inline constexpr std::size_t kAnswerFile = 8;     // address of the answer file name
inline constexpr std::size_t kTableName = 16;     // address of the table name ('G')
inline constexpr std::size_t kSession = 24;       // 32-bit session number
inline constexpr std::size_t kDetailStatus = 28;  // 6 characters of a failed request
inline constexpr std::size_t kDetailStatusWidth = 6;
inline constexpr std::size_t kAccessText = 40;  // address of the RDB access text, or 0
inline constexpr std::size_t kHostCount = 48;   // 16-bit host variable count
inline constexpr std::size_t kHostEntries = 56;
// A host variable entry: kind at 1, 16-bit length at 2, 16-bit scale at 4,
// the buffer's address at 8.
inline constexpr std::size_t kEntrySize = 16;
inline constexpr std::size_t kEntryKind = 1;
inline constexpr std::size_t kEntryLength = 2;
inline constexpr std::size_t kEntryScale = 4;
inline constexpr std::size_t kEntryAddress = 8;
inline constexpr std::size_t kMaxHostVariables = 510;
inline constexpr std::size_t kRequestBlockSize = kHostEntries + kMaxHostVariables * kEntrySize;

// Host variable kinds.
inline constexpr std::uint8_t kKindInteger = 23;  // 4-byte binary integer
inline constexpr std::uint8_t kKindDecimal = 24;  // a number as text
inline constexpr std::uint8_t kKindChar = 32;
inline constexpr std::uint8_t kKindNational = 36;  // length in characters, two bytes each
inline constexpr std::uint8_t kKindFloat = 102;    // a floating-point number as text
// An indicator of -1 marks a NULL value.
inline constexpr std::int32_t kNullIndicator = -1;

// -- the user block of 'E' --
inline constexpr std::size_t kUserBlockSize = 80;
inline constexpr std::size_t kUserField = 16;  // connection ID, user, password, account

// -- the answer of 'I' --
inline constexpr std::size_t kEnvironmentSize = 20;
inline constexpr std::size_t kEnvOs = 4;       // 2 characters
inline constexpr std::size_t kEnvRdb = 6;      // 2 characters
inline constexpr std::size_t kEnvFetchT = 12;  // '1': fetch requests use 'T'
inline constexpr std::size_t kEnvFlags = 13;   // kEnvCanSelect
inline constexpr std::uint8_t kEnvCanSelect = 0x02;

// -- the describe area --
inline constexpr std::size_t kDescribeAreaSize = 20468;
inline constexpr std::size_t kDescribeName = 0;       // 32 bytes, "CSR1" and blanks
inline constexpr std::size_t kDescribeCount = 36;     // 16-bit column count (answer)
inline constexpr std::size_t kDescribeOne = 44;       // 32-bit 1
inline constexpr std::size_t kDescribeTextSize = 48;  // 32-bit 3470
inline constexpr std::size_t kDescribeZero = 56;      // 32-bit 0
inline constexpr std::size_t kDescribeEntries = 68;
inline constexpr std::size_t kDescribeEntrySize = 80;
inline constexpr std::size_t kDescribeEntryKind = 0;
inline constexpr std::size_t kDescribeEntryLength = 4;
inline constexpr std::size_t kDescribeEntryScale = 6;
inline constexpr std::size_t kDescribeEntryNameLength = 8;
inline constexpr std::size_t kDescribeEntryName = 10;
inline constexpr std::size_t kDescribeNameCapacity = kDescribeEntrySize - kDescribeEntryName;
inline constexpr std::size_t kDescribeCapacity =
    (kDescribeAreaSize - kDescribeEntries) / kDescribeEntrySize;
// The statement text buffer the describe leaves the fetch statement in.
inline constexpr std::size_t kStatementBlockSize = 3470;

// -- answer files --
inline constexpr std::size_t kTableRecordShort = 74;  // option 'Q'
inline constexpr std::size_t kTableRecordLong = 92;   // option 'E'
inline constexpr std::size_t kTableName0 = 0;         // 17 bytes
inline constexpr std::size_t kTableNameWidth = 17;
inline constexpr std::size_t kTableKind = 17;
inline constexpr std::size_t kTableOwner56 = 56;  // 16 bytes
inline constexpr std::size_t kTableOwner56Width = 16;
inline constexpr std::size_t kTableName72 = 72;  // 18 bytes, long records only
inline constexpr std::size_t kTableName72Width = 18;
inline constexpr std::size_t kColumnRecordShort = 88;  // option 'N'
inline constexpr std::size_t kColumnRecordLong = 96;   // option 'E'
inline constexpr std::size_t kColumnName = 0;          // 30 bytes
inline constexpr std::size_t kColumnSecondName = 30;   // 30 bytes
inline constexpr std::size_t kColumnNameWidth = 30;
inline constexpr std::size_t kColumnMark = 60;    // "FLDC" for a column
inline constexpr std::size_t kColumnType = 68;    // 4 bytes
inline constexpr std::size_t kColumnLength = 72;  // 4 decimal characters
inline constexpr std::size_t kColumnScale = 80;   // 3 decimal characters
inline constexpr std::size_t kColumnKey = 86;     // 3 bytes, long records only

// The 23 type names, by NEC type code.
inline constexpr const char* kTypeNames[] = {
    "CHAR", "VCHR", "NIHN", "VNIH", "NUME", "UDEC", "PDEC", "BIN1", "BIN2", "NUDC", "NPDC", "FB04",
    "FB08", "FB16", "FILL", "TISP", "LONG", "RAW ", "SRL ", "MNY ", "DATE", "DTIM", "INVL"};
inline constexpr std::size_t kTypeCount = std::size(kTypeNames);

// Statuses of the request and describe calls.
inline constexpr std::int16_t kDone = 0;
inline constexpr std::int16_t kNoMoreRows = 100;
// The error detail text buffer, terminator included.
inline constexpr std::size_t kDetailTextSize = 81;

// What the environment request answers for every server.
struct Environment {
    std::string os = "A6";   // server operating system code
    std::string rdb = "RQ";  // RDB code
    bool fetchT = false;
    bool canSelect = true;
};

// A failure to give: the status the call returns (a connect or release gives
// the negative code), the request's detail status and the detail text the
// error detail function answers afterwards. Both texts are UTF-8 here.
struct Failure {
    std::int32_t status = -1;
    std::string detailStatus = "XX000 ";
    std::string detailText;
};

// The folder of the database files: by default "necrdb" in the machine-wide
// configuration folder.
void SetDatabaseFolder(const std::filesystem::path& folder);
std::filesystem::path DatabaseFolder();
void SetEnvironment(const Environment& environment);
// Failures injected from now on, until Reset: every request of a letter
// ('D' and 'T' fetches included), every 'D' statement that begins with the
// text (blanks and case aside), every connect or release call, every describe.
void FailRequest(char letter, const Failure& failure);
void FailStatement(const std::string& start, const Failure& failure);
void FailConnect(const Failure& failure);
void FailRelease(const Failure& failure);
void FailDescribe(const Failure& failure);
// The latest calls (up to 4096), one line each: "connect S", "E", "C 1", "I",
// "D <statement>", "T <statement>", "L Q", "G N <table>", "describe",
// "release", "P", "F" (texts in UTF-8).
std::vector<std::string> Journal();
// Forgets failures, the journal and the environment, and ends every session.
void Reset();

}  // namespace necrdb

// The five client functions.
extern "C" {
// The request call: the block; the statement text, the answer buffer or null;
// the data area of a fetch and its length, or null.
std::int16_t NecRdbRequest(unsigned char* block, void* text, void* data, std::int32_t* dataLength);
// The session number (0 or more), or a negative code.
std::int32_t NecRdbConnect(const char* server);
// Negative on error.
std::int32_t NecRdbRelease(std::int32_t session);
std::int16_t NecRdbDescribe(unsigned char* block, unsigned char* area, char* text);
// The detail text of a session's last failure, or of a failed connect or
// release by its code: 0 when a text was given (at most 80 bytes and a NUL).
std::int16_t NecRdbErrorDetail(std::int32_t code, std::int16_t* first, std::int16_t* second,
                               char* text, std::int16_t* length);

typedef std::int16_t (*NecRdbRequestFn)(unsigned char*, void*, void*, std::int32_t*);
typedef std::int32_t (*NecRdbConnectFn)(const char*);
typedef std::int32_t (*NecRdbReleaseFn)(std::int32_t);
typedef std::int16_t (*NecRdbDescribeFn)(unsigned char*, unsigned char*, char*);
typedef std::int16_t (*NecRdbErrorDetailFn)(std::int32_t, std::int16_t*, std::int16_t*, char*,
                                            std::int16_t*);
}
