#pragma once
// Flat command files written byte by byte from the documented layout: the
// widths of each database kind as plain numbers, and builders of the header,
// the areas, the records and the setting blocks. Shared by the tests of every
// reader of the format.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbcommon/enums.h"

namespace flatfix {

// The layout's widths, written out as numbers so that a wrong width in the
// reader shows here.
struct KindLayout {
    const char* label;
    DB_KIND kind;
    int magic;
    std::size_t server;  // server field
    std::size_t name;    // name width g
    std::size_t mapV12;
    std::size_t mapV3;
    bool nec;
    std::size_t header;      // 27 + server field
    std::size_t fixedBlock;  // column block without its condition texts
};

const KindLayout kKinds[] = {
    {"Oracle", DB_ORACLE, 0x3010, 20, 132, 46, 254, false, 47, 1032},
    {"NEC", DB_NEC, 0x4010, 18, 32, 56, 255, true, 45, 336},
    {"Fujitsu", DB_FUJITSU, 0x1010, 20, 40, 46, 256, false, 47, 388},
    {"DB2", DB_DB2, 0x6010, 32, 32, 56, 255, false, 59, 332},
    {"ODBC", DB_ODBC, 0x5010, 34, 102, 56, 256, false, 61, 822},
    {"SQLServer", DB_SQLSERVER, 0x7010, 34, 102, 56, 256, false, 61, 822},
};

inline void PrintTo(const KindLayout& k, std::ostream* os) {
    *os << k.label;
}

// CP932 texts used below, with their UTF-8 forms.
const std::string kSatoSjis = "\x8d\xb2\x93\xa1";   // 佐藤
const std::string kHyoSjis = "\x95\x5c";            // 表, its trail byte is a backslash
const std::string kShainSjis = "\x8e\xd0\x88\xf5";  // 社員
const std::string kSoSjis = "\x83\x5c";             // ソ

inline std::string U8(int v) {
    return std::string(1, static_cast<char>(v & 0xFF));
}
inline std::string U16(int v) {
    return U8(v) + U8(v >> 8);
}
inline std::string U32(long long v) {
    return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>((v >> 16) & 0xFFFF));
}
// A text in a field of its own; a text as wide as the field has no terminator.
inline std::string Fixed(const std::string& text, std::size_t width) {
    EXPECT_LE(text.size(), width);
    std::string f = text;
    f.resize(width, '\0');
    return f;
}

struct Line {
    int andOr = 0, parens = 0, op = 0, variable = 0;
    std::string param;
};

struct Block {
    int table = 0, column = 1;
    int type = 0x0C, length = 10, scale = 0, use = 1;  // length and scale: NEC files only
    int display = 1, group = 0, groupOperator = 0, distinct = 0, andOr = 0, sort = 0, opFunc = 0;
    std::string groupItem, groupParam, opParam, columnItem;
    std::vector<std::pair<int, int>> refs = std::vector<std::pair<int, int>>(10, {0xFFFF, 0xFFFF});
    std::vector<Line> lines;
    int lineCount = -1;  // -1: lines.size()
};

inline std::string BlockBytes(const KindLayout& k, const Block& b) {
    const std::size_t expr = 3 * k.name + 4;
    std::string s = U16(b.table) + U16(b.column) + U16(b.type);
    if (k.nec) s += U16(b.length) + U16(b.scale);
    s += U8(b.use) + U8(b.display) + U8(b.group) + U8(b.groupOperator) + U8(b.distinct) +
         U8(b.andOr) + U8(b.sort) + U8(b.opFunc);
    s += Fixed(b.groupItem, expr) + Fixed(b.groupParam, 10) + Fixed(b.opParam, expr) +
         Fixed(b.columnItem, k.name);
    for (auto [t, c] : b.refs) s += U16(t) + U16(c);
    s += U16(0);
    s += U16(b.lineCount < 0 ? static_cast<int>(b.lines.size()) : b.lineCount);
    std::string andOr(8, '\0'), parens(8, '\0'), ops(8, '\0'), vars(8, '\0');
    for (std::size_t i = 0; i < b.lines.size() && i < 8; ++i) {
        andOr[i] = static_cast<char>(b.lines[i].andOr);
        parens[i] = static_cast<char>(b.lines[i].parens);
        ops[i] = static_cast<char>(b.lines[i].op);
        vars[i] = static_cast<char>(b.lines[i].variable);
    }
    s += andOr + parens + ops + vars;
    EXPECT_EQ(s.size(), k.fixedBlock);
    for (const Line& l : b.lines) s += Fixed(l.param, expr);
    return s;
}

struct Join {
    int join, table, column;
};

inline std::string TableRecord(const KindLayout& k, int version, const std::string& name,
                               const std::vector<Join>& joins,
                               const std::vector<std::pair<std::size_t, Block>>& blocks) {
    std::string body;
    std::string map(version >= 3 ? k.mapV3 : k.mapV12, '\0');
    for (const auto& [slot, b] : blocks) {
        map.at(slot) = 1;
        body += BlockBytes(k, b);
    }
    std::string s = U16(0) + U16(static_cast<int>(body.size() & 0xFFFF));
    if (version >= 3) s += U32(static_cast<long long>(body.size()));
    s += Fixed(name, 26) + std::string(64, 'n');
    if (version == 1) {
        for (std::size_t i = 0; i < 8; ++i) {
            s += i < joins.size() ? U16(joins[i].table) + U16(joins[i].column)
                                  : U16(0xFFFF) + U16(0xFFFF);
        }
    } else {
        for (std::size_t i = 0; i < 16; ++i) {
            s += i < joins.size() ? U8(joins[i].join) + U16(joins[i].table) + U16(joins[i].column)
                                  : std::string(5, '\0');
        }
    }
    return s + map + body;
}

inline std::string SqlRecord(int version, int kind, const std::string& name,
                             const std::string& sql) {
    std::string s = U16(kind);
    if (version >= 3) {
        s += U16(0xBEEF) + U32(static_cast<long long>(sql.size()));  // the short length is not read
    } else {
        s += U16(static_cast<int>(sql.size()));
    }
    return s + Fixed(name, 26) + sql;
}

// An entry of the column list.
struct Listed {
    int table, column;
    std::string name;
};

struct FileLayout {
    int version = 3;
    std::string server = "ORCL";
    std::vector<std::string> owners;
    std::vector<std::pair<int, std::string>> tables;  // owner number, name
    std::vector<int> columnCounts;                    // per table; 7 where not given
    std::vector<Listed> columns;                      // the column list
    std::vector<std::string> commands;
};

inline std::string FileBytes(const KindLayout& k, const FileLayout& f) {
    std::string owners, tables, listed;
    for (const auto& o : f.owners) owners += o + '\0';
    for (std::size_t i = 0; i < f.tables.size(); ++i) {
        const int columns = i < f.columnCounts.size() ? f.columnCounts[i] : 7;
        tables += U32(f.tables[i].first | (static_cast<long long>(columns) << 16));
    }
    for (const auto& [owner, name] : f.tables) tables += name + '\0';
    for (const Listed& c : f.columns)
        listed += U32(c.table | (static_cast<long long>(c.column) << 16));
    for (const Listed& c : f.columns) listed += c.name + '\0';
    const std::size_t o1 = k.header, o2 = o1 + owners.size(), o3 = o2 + tables.size(),
                      dir = o3 + listed.size();
    std::string s = U16(k.magic) + U16(f.version) + Fixed(f.server, k.server) +
                    U16(static_cast<int>(f.owners.size())) + U32(o1) +
                    U16(static_cast<int>(f.tables.size())) + U32(o2) +
                    U16(static_cast<int>(f.columns.size())) + U32(o3) +
                    U8(static_cast<int>(f.commands.size())) + U32(dir);
    EXPECT_EQ(s.size(), k.header);
    s += owners + tables + listed;
    for (const auto& c : f.commands) s += c;
    return s;
}

// A file with something of everything: owners with and without blanks, three
// tables, a column list, a table command with two joins and two setting blocks
// (slot 0, and slot 45 with condition lines), and a user-SQL command.
inline FileLayout RichFile(const KindLayout& k, int version) {
    FileLayout f;
    f.version = version;
    f.owners = {"SCOTT  ", kSoSjis + " "};
    f.tables = {{0, "EMP"}, {0, "DEPT"}, {1, kHyoSjis}};
    f.columns = {{0, 2, "ENAME"}, {2, 1, kShainSjis}};
    Block a;
    a.table = 0;
    a.column = 2;
    a.columnItem = "Name";
    a.sort = 2;
    a.opFunc = 3;
    a.opParam = "100";
    a.refs[1] = {1, 1};
    Block b;
    b.table = 2;
    b.column = 1;
    b.display = 0;
    b.group = 5;
    b.groupOperator = 4;
    b.groupItem = "SAL";
    b.groupParam = "9";
    b.distinct = 1;
    b.andOr = 1;
    b.opFunc = 10;
    b.columnItem = kShainSjis;
    b.refs[3] = {0, 1};
    b.lines = {{0, 0x21, 6, 0, "O'Neil"}, {1, 0x10, 12, 1, kSatoSjis + "%"}};
    std::vector<Join> joins = {{1, 0, 1}, {1, 1, 1}};
    if (version >= 2) joins.push_back({2, 2, 3}), joins.push_back({2, 0, 3});
    f.commands.push_back(TableRecord(k, version, "Cmd1", joins, {{0, a}, {45, b}}));
    f.commands.push_back(
        SqlRecord(version, 1, "SQL" + kSatoSjis, "SELECT '" + kShainSjis + "'\r\nFROM DUAL"));
    return f;
}

}  // namespace flatfix
