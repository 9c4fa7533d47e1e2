#pragma once
// Command files of the oldest releases: flat files of fixed-layout records.
// The parser turns the bytes into plain records and checks every offset,
// count, code and terminator on the way, so that the builder of the command
// objects only ever sees a file that is consistent in itself. Text is CP932 in
// the file and UTF-8 in the records.
//
// Plain C++ over the standard library: the command model builds its objects
// from these records, and the database drivers link the parser on its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"

namespace legacy {

// The field widths of one database kind.
struct FlatWidths {
    std::size_t server = 0;    // server-name field of the header
    std::size_t name = 0;      // name width g; expression fields are 3g + 4
    std::size_t mapV12 = 0;    // column map of versions 1 and 2
    std::size_t mapV3 = 0;     // column map of version 3 and later
    bool necReserved = false;  // column blocks of NEC files carry four more bytes
};

// The widths of a file read for an object of kind fileKind while the data
// object has kind dataKind: the server, name and older map widths follow the
// data object's kind, the newer map width the file's. nullopt for a kind
// without flat files.
std::optional<FlatWidths> FlatWidthsFor(DB_KIND dataKind, DB_KIND fileKind);

// The first word of a flat file of a kind (the kind codes of command files);
// 0 for a kind without a code.
std::uint16_t FlatMagic(DB_KIND kind);

inline constexpr std::uint16_t kNoNumber = 0xFFFF;  // table or column number "none"
inline constexpr int kMaxConditionLines = 8;
inline constexpr int kReferencePairs = 10;

struct FlatTable {
    std::uint16_t owner = 0;  // index into the owner names
    std::string name;
};

struct FlatJoin {
    std::uint8_t join = 0;     // 1-based join number
    std::uint16_t table = 0;   // table number (index into the table area)
    std::uint16_t column = 0;  // 1-based column number
};

struct FlatReference {
    std::uint16_t table = kNoNumber;
    std::uint16_t column = kNoNumber;
    bool IsSet() const { return table != kNoNumber; }
};

struct FlatConditionLine {
    std::uint8_t andOr = 0;
    std::uint8_t parentheses = 0;  // high four bits opening, low four closing
    std::uint8_t op = 0;
    std::uint8_t variable = 0;
    std::string param;
};

struct FlatColumn {
    std::size_t slot = 0;              // position in the column map
    std::uint16_t table = kNoNumber;   // table number, kNoNumber: none
    std::uint16_t column = kNoNumber;  // 1-based column number, kNoNumber: none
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
    std::string columnItem;
    std::array<FlatReference, kReferencePairs> references{};
    std::vector<FlatConditionLine> lines;

    bool Names() const { return table != kNoNumber && column != kNoNumber; }
};

struct FlatCommand {
    std::int16_t kind = 0;  // 0 built from tables and columns, otherwise user SQL
    std::string name;
    std::string userSql;
    std::vector<FlatJoin> joins;
    std::vector<FlatColumn> columns;  // one per non-zero map byte, in map order
};

struct FlatFile {
    std::uint16_t version = 0;
    std::string server;
    std::vector<std::string> owners;  // trailing blanks removed
    std::vector<FlatTable> tables;
    std::vector<FlatCommand> commands;
};

enum class FlatResult : short {
    Ok = 0,
    OtherKind = -1,  // the magic is not the code of the expected kind
    Bad = -2,        // the file does not open, or is not a valid flat file
};

// Parses a whole flat file for an object of kind fileKind while the data
// object has kind dataKind (see FlatWidthsFor). Nothing is written to *out
// unless the result is Ok.
FlatResult ParseFlatFile(std::string_view bytes, DB_KIND fileKind, DB_KIND dataKind, FlatFile* out);

// Largest flat file read; the format cannot reach it with sensible content.
inline constexpr std::size_t kMaxFlatFileSize = std::size_t{1} << 30;

}  // namespace legacy
