#pragma once
// Copied cells as rows of texts with their two clipboard forms: the plain
// text (UTF-8, tab-separated lines) and the private block "VantorOriginal" (a
// header of three 32-bit numbers, then every cell as a 32-bit byte length and
// its CP932 bytes).
//
// Both readers take untrusted bytes: they read what is whole, never past the
// block, and allocate no more than the block can hold.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two forms written cell by cell, so that a copy of a million records
// holds its forms and nothing else.
class CSsCpForms {
  public:
    CSsCpForms();
    // Room for the cells to come: their UTF-8 bytes and their count.
    void Reserve(std::size_t textBytes, std::size_t cells);
    void AddCell(std::string_view utf8);
    void EndRow();
    // The text form with its closing NUL.
    std::string TakeText();
    // The private form; none when a cell holds a character CP932 lacks or
    // the rows differ in width.
    std::optional<std::string> TakePrivate();

  private:
    std::string text_;
    std::string block_;
    bool blockOk_ = true;
    long long columns_ = -1;
    long long rows_ = 0;
    long long cellsInRow_ = 0;
};

class CSsCpCells {
  public:
    // The registered name of the private format.
    static constexpr const char* kPrivateFormatName = "VantorOriginal";

    // Empty the rows, then read one form.
    void ReadPrivate(const char* bytes, std::size_t size);
    void ReadText(const char* bytes, std::size_t size);

    // The private form; none when the rows cannot travel in it: a cell holds
    // a character CP932 lacks, or the rows differ in width (one column count
    // would misread them).
    std::optional<std::string> GetPrivate() const;
    // The text form, its closing NUL included.
    std::string GetText() const;

    // The cell count of the first row (0 without rows), and the row count.
    int GetColumnCount() const;
    int GetRowCount() const { return static_cast<int>(rowEnds_.size()); }
    int GetCellCount(int row) const;
    std::string_view GetCell(int row, int cell) const;

    void Clear();
    // Appends a cell to the open row; EndRow closes it.
    void AddCell(std::string_view text);
    void EndRow();

  private:
    std::size_t FirstCell(int row) const { return row == 0 ? 0 : rowEnds_[row - 1]; }
    void Fill(CSsCpForms& forms) const;
    // Every cell's text back to back, the end of each cell, and the end (in
    // cells) of each row: a million rows cost their bytes and a few numbers.
    std::string text_;
    std::vector<std::size_t> cellEnds_;
    std::vector<std::size_t> rowEnds_;
};
