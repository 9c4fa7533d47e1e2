#pragma once
// Command files of the oldest releases: flat files of fixed-layout records.
// The parser turns the bytes into plain records and checks every offset,
// count, size, number and terminator on the way, so that its readers only
// ever see a file that is consistent in itself. The command model and the
// database drivers read the files through it, and so read every file alike.
//
// Text stays as the file holds it: CP932 bytes, each text checked to be valid
// CP932 (a lead byte before a terminator is damage); the readers convert.
// Plain C++ over the standard library: the drivers link it without objects.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbcommon/enums.h"

namespace legacy {

// The layout of one database kind's flat files.
struct FlatWidths {
    std::uint16_t magic = 0;   // the first word: the kind's code of command files
    std::size_t server = 0;    // server-name field of the header
    std::size_t name = 0;      // identifier width w, the terminator included
    std::size_t mapV12 = 0;    // slot map of versions 1 and 2
    std::size_t mapV3 = 0;     // slot map of version 3 and later
    bool necReserved = false;  // setting blocks of NEC files carry a length and a scale
    // The oldest version the reader takes; the layout knows versions 1 to 3.
    std::uint16_t oldestVersion = 1;

    std::size_t Header() const { return 27 + server; }
    std::size_t Expression() const { return 3 * name + 4; }  // also a condition line
    std::size_t FixedBlock() const { return 108 + 7 * name + (necReserved ? 4 : 0); }
    std::size_t Map(int version) const { return version >= 3 ? mapV3 : mapV12; }
    // Record header lengths, the command kind included.
    std::size_t SqlRecordHeader(int version) const { return version >= 3 ? 34 : 30; }
    std::size_t TableRecordHeader(int version) const {
        return SqlRecordHeader(version) + 64 + (version == 1 ? 32 : 80) + Map(version);
    }
};

// The layout of a kind's own files; nullopt for a kind without flat files.
std::optional<FlatWidths> FlatWidthsOf(DB_KIND kind);

// The layout the command model reads a file of kind fileKind with while its
// data object has kind dataKind: the server, name and older map widths follow
// the data object's kind, the rest the file's. nullopt when either has none.
std::optional<FlatWidths> FlatWidthsFor(DB_KIND dataKind, DB_KIND fileKind);

// The first word of a flat file of a kind; 0 for a kind without a code.
std::uint16_t FlatMagic(DB_KIND kind);

inline constexpr std::uint16_t kNoNumber = 0xFFFF;  // table or column number "none"
inline constexpr int kMaxConditionLines = 8;
inline constexpr int kReferencePairs = 10;
inline constexpr std::size_t kCommandNameField = 26;
inline constexpr std::size_t kNoteField = 64;

struct FlatTable {
    std::uint16_t owner = 0;    // index into the owner names
    std::uint16_t columns = 0;  // the table's column count
    std::string name;

    bool operator==(const FlatTable&) const = default;
};

// An entry of the column list: a column that commands of the file name.
struct FlatListedColumn {
    std::uint16_t table = 0;   // index into the tables
    std::uint16_t column = 0;  // 1-based, within the table's columns
    std::string name;

    bool operator==(const FlatListedColumn&) const = default;
};

struct FlatJoin {
    std::uint8_t join = 0;     // 1-based join group
    std::uint16_t table = 0;   // index into the tables
    std::uint16_t column = 0;  // 1-based column number

    bool operator==(const FlatJoin&) const = default;
};

struct FlatReference {
    std::uint16_t table = kNoNumber;
    std::uint16_t column = kNoNumber;
    bool IsSet() const { return table != kNoNumber; }

    bool operator==(const FlatReference&) const = default;
};

struct FlatConditionLine {
    std::uint8_t andOr = 0;
    std::uint8_t parentheses = 0;  // high four bits opening, low four closing
    std::uint8_t op = 0;
    std::uint8_t variable = 0;  // 1: the value is given when the command runs
    std::string param;

    bool operator==(const FlatConditionLine&) const = default;
};

// One setting block of a table command.
struct FlatColumn {
    std::size_t slot = 0;              // position in the slot map
    std::size_t offset = 0;            // file position of the block
    std::uint16_t table = kNoNumber;   // index into the tables, kNoNumber: none
    std::uint16_t column = kNoNumber;  // 1-based column number, kNoNumber: none
    std::uint16_t type = 0;            // the column's type code, as the driver numbers it
    std::uint16_t length = 0;          // NEC files only
    std::uint16_t scale = 0;           // NEC files only
    std::uint8_t use = 0;              // 0 empty, 1 used when shown or conditioned, 2 always
    std::uint8_t display = 0;
    std::uint8_t group = 0;  // group function + 1; 0 not grouped
    std::uint8_t groupOperator = 0;
    std::uint8_t distinct = 0;
    std::uint8_t andOr = 0;
    std::uint8_t sort = 0;
    std::uint8_t operatorOrFunction = 0;  // operator 0 to 4, function + 4 from 5
    std::string groupItem;
    std::string groupOperatorParam;
    std::string operatorParam;
    std::string columnItem;  // the heading
    std::array<FlatReference, kReferencePairs> references{};
    std::vector<FlatConditionLine> lines;

    bool Names() const { return table != kNoNumber && column != kNoNumber; }

    bool operator==(const FlatColumn&) const = default;
};

struct FlatCommand {
    std::int16_t kind = 0;  // 0 built from tables and columns, otherwise user SQL
    std::string name;
    std::size_t offset = 0;        // file position of the record
    std::size_t headerLength = 0;  // bytes before the body
    std::uint32_t size = 0;        // bytes of the body
    std::string userSql;           // up to a NUL inside it
    std::string note;              // the 64 bytes as stored
    std::vector<FlatJoin> joins;
    std::string map;                  // the slot map as stored
    std::vector<FlatColumn> columns;  // one per non-zero map byte, in map order

    bool operator==(const FlatCommand&) const = default;
};

// Where the areas lie: they follow the header in this order, without gaps.
struct FlatAreas {
    std::uint32_t owners = 0;   // offset of the owner names
    std::uint32_t tables = 0;   // offset of the table entries and names
    std::uint32_t columns = 0;  // offset of the column list
    std::uint32_t directory = 0;

    bool operator==(const FlatAreas&) const = default;
};

struct FlatFile {
    std::uint16_t version = 0;
    std::string server;
    std::vector<std::string> owners;  // as stored, trailing blanks included
    std::vector<FlatTable> tables;
    std::vector<FlatListedColumn> columns;
    std::uint8_t commandCount = 0;
    FlatAreas areas;
    std::vector<FlatCommand> commands;

    bool operator==(const FlatFile&) const = default;
};

enum class FlatResult {
    Ok,
    OtherKind,  // the magic is not the code of the expected kind
    Version,    // a version the layout does not know or the reader does not take
    Truncated,  // the file ends before what it describes
    Damaged,    // the file contradicts itself or the layout
    NotFound,   // no record carries the name asked for
};

// An owner name of the file without the blanks some files pad it with. A
// CP932 trail byte is never a blank, so the bytes are cut as they stand.
std::string_view WithoutPadding(std::string_view ownerName);

// Largest flat file read; the format cannot reach it with sensible content.
inline constexpr std::size_t kMaxFlatFileSize = std::size_t{1} << 30;

// Parses the whole file. Nothing is written to *out unless the result is Ok.
FlatResult ParseFlatFile(std::string_view bytes, const FlatWidths& widths, FlatFile* out);
// The same with the command model's widths (FlatWidthsFor); Damaged when
// there are none.
FlatResult ParseFlatFile(std::string_view bytes, DB_KIND fileKind, DB_KIND dataKind, FlatFile* out);
// Parses the file with only the record named `name` (compared exactly) in
// out->commands. Every record is checked as by ParseFlatFile.
FlatResult ParseFlatCommand(std::string_view bytes, const FlatWidths& widths, std::string_view name,
                            FlatFile* out);
// Parses the file keeping of each record its kind, name and position only.
FlatResult ListFlatCommands(std::string_view bytes, const FlatWidths& widths, FlatFile* out);

// Reads a whole file into *bytes: false when it does not open, is no regular
// file, or is larger than kMaxFlatFileSize.
bool ReadFlatFileBytes(const char* path, std::string* bytes);
// The same from the start of a file the caller has opened (and locked); the
// descriptor stays open.
bool ReadFlatFileBytes(int fd, std::string* bytes);

}  // namespace legacy
