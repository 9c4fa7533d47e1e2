#pragma once
// CDataArea: the block of rows an output collects before it hands them to
// the spreadsheet in one poke. The rows are kept as values; their byte count
// as tab-separated CP932 lines only decides when the block is full.
#include <string>
#include <vector>

namespace ssout {

// The largest block of one poke, in bytes of text.
inline constexpr int kBlockLimit = 32768;

class CDataArea {
  public:
    explicit CDataArea(int limit = kBlockLimit) : m_nLimit(limit) {}

    // The bytes of a row as a line: its values' CP932 bytes, a tab between
    // two values and the line end, plus `extraPerValue` for each value.
    static int RowBytes(const std::vector<std::string>& values, int lineEnd, int extraPerValue = 0);

    // Appends rows that take `bytes` bytes. With bReset the block is
    // emptied first (the line count goes on). False, nothing changed, when
    // the block would pass its limit; an empty block takes rows of any size,
    // so that a record longer than the limit is written on its own rather
    // than dropped. `typed` rows keep the values of the text columns as
    // text; the others are data throughout.
    bool AddRows(std::vector<std::vector<std::string>> rows, int bytes, bool bReset,
                 bool typed = false);
    // The values are taken only when the row is appended.
    bool AddRow(std::vector<std::string>&& values, int bytes, bool bReset, bool typed = false);

    // Empties the block and its line count; the column count stays.
    void Free();

    int GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_rows.empty(); }
    int GetLimit() const { return m_nLimit; }
    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }
    // Whether row i is typed (see AddRows).
    bool IsTyped(std::size_t i) const { return i < m_typed.size() && m_typed[i] != 0; }

    // Columns of the block minus one (the plain export's column range).
    int m_nColumns = 0;
    // Successful appends since the block was last emptied.
    int m_nLines = 0;
    // Columns whose values a typed row keeps as text.
    std::vector<bool> m_textColumns;

  private:
    void Clear();

    int m_nLimit;
    int m_nLength = 0;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<char> m_typed;
};

}  // namespace ssout
