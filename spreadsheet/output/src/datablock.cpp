/*
 * Holds rows of string values for a poke, with their byte length, a byte limit and a line count.
 * RowBytes prices a row, and AddRows or AddRow add rows unless the block already holds some and
 * the new bytes would pass the limit. Clear empties the rows and length; Free also resets the line
 * count.
 */
#include "spreadsheet/output/datablock.h"

#include <climits>

#include "text/encoding.h"

namespace ssout {

// For example, values ab and c with lineEnd 2 and no extra give 2 + 3 bytes + 1 separator = 6; the
// sum is capped at INT_MAX.
int CDataArea::RowBytes(const std::vector<std::string>& values, int lineEnd, int extraPerValue) {
    std::size_t n = static_cast<std::size_t>(lineEnd);
    for (const std::string& v : values) {
        n += Cp932ByteCount(v) + static_cast<std::size_t>(extraPerValue);
    }
    if (!values.empty()) n += values.size() - 1;
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

bool CDataArea::AddRows(std::vector<std::vector<std::string>> rows, int bytes, bool bReset,
                        bool typed) {
    if (bReset) Clear();
    if (!m_rows.empty() && bytes > m_nLimit - m_nLength) return false;
    m_nLength = bytes > INT_MAX - m_nLength ? INT_MAX : m_nLength + bytes;
    for (auto& row : rows) {
        m_rows.push_back(std::move(row));
        m_typed.push_back(typed ? 1 : 0);
    }
    // Counts one line per call, however many rows the call adds.
    ++m_nLines;
    return true;
}

bool CDataArea::AddRow(std::vector<std::string>&& values, int bytes, bool bReset, bool typed) {
    if (bReset) Clear();
    if (!m_rows.empty() && bytes > m_nLimit - m_nLength) return false;
    m_nLength = bytes > INT_MAX - m_nLength ? INT_MAX : m_nLength + bytes;
    m_rows.push_back(std::move(values));
    m_typed.push_back(typed ? 1 : 0);
    ++m_nLines;
    return true;
}

void CDataArea::Clear() {
    m_rows.clear();
    m_typed.clear();
    m_nLength = 0;
}

void CDataArea::Free() {
    Clear();
    m_nLines = 0;
}

}  // namespace ssout
