#pragma once
// The texts of the SQL edit and the SQL dialog: the correlation names of a
// statement's FROM clause, the names that dropping or choosing columns and
// tables inserts, and the context menu's inserted texts.
#include <map>
#include <string>
#include <string_view>

#include "designer/commands/records.h"

namespace designer::sql {

inline constexpr UINT kSqlEditMenu = 102;

// Table key ("OWNER.TABLE", upper case, no quotes or blanks) to the
// correlation name the statement gives it ("WOW01").
using CorrelationMap = std::map<std::string, std::string>;

// The correlation names after the first FROM, up to the first one that has
// "WHERE " before it. A later equal key replaces the earlier.
CorrelationMap ParseCorrelations(std::string_view sql);

// The text that dropping the columns inserts: each column as its table's
// correlation name and a full stop (when the map holds the table's key),
// then the name between quotes with any quote inside doubled; ", " between
// columns.
std::string ColumnsText(const ColumnDragBlock& block, std::string_view quote,
                        const CorrelationMap& correlations);

// The context menu's inserting commands: id, text inserted.
struct SqlMenuInsert {
    UINT id;
    const char* text;
};
inline constexpr SqlMenuInsert kSqlMenuInserts[] = {
    {32832, ","},        {32834, " AND "},     {32835, " OR "},
    {32818, " SELECT "}, {32819, " FROM "},    {32820, " WHERE "},
    {32836, " [# ] "},   {32821, "="},         {32822, "<>"},
    {32823, ">"},        {32824, ">="},        {32825, "<"},
    {32826, "<="},       {32827, " LIKE "},    {32833, " BETWEEN  AND "},
    {32829, " IN "},     {32830, " IS NULL "}, {32831, " IS NOT NULL "},
};
inline constexpr UINT kCmdVariable = 32836;
inline constexpr UINT kCmdUndo = 32816;
inline constexpr UINT kCmdCut = 57635;
inline constexpr UINT kCmdCopy = 57634;
inline constexpr UINT kCmdPaste = 57637;
inline constexpr UINT kCmdClear = 57632;
inline constexpr UINT kCmdSelectAll = 32817;

}  // namespace designer::sql
