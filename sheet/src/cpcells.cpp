// Copied cells and their two clipboard forms.
#include "sheet/cpcells.h"

#include <algorithm>
#include <cstdint>

#include "text/encoding.h"

namespace {

// The header is three little-endian 32-bit fields: a version (1 is written), the column count and
// the row count. After it, each cell is a 4-byte length followed by that many CP932 bytes.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kLengthBytes = 4;

// Assembled byte by byte, so the order is little-endian on any host. p must have four readable
// bytes.
std::uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void AppendU32(std::string& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(b, 4);
}

}  // namespace

// text_ holds every cell's text back to back, cellEnds_ holds each cell's end offset in text_, and
// rowEnds_ holds the number of cells stored when each row ended.
void CSsCpCells::Clear() {
    text_.clear();
    cellEnds_.clear();
    rowEnds_.clear();
}

void CSsCpCells::AddCell(std::string_view text) {
    text_.append(text);
    cellEnds_.push_back(text_.size());
}

void CSsCpCells::EndRow() {
    // A row with no cells repeats the previous count.
    rowEnds_.push_back(cellEnds_.size());
}

int CSsCpCells::GetColumnCount() const {
    // Only the first row is measured; later rows may hold more or fewer cells.
    return rowEnds_.empty() ? 0 : GetCellCount(0);
}

int CSsCpCells::GetCellCount(int row) const {
    // An out-of-range row has no cells.
    if (row < 0 || row >= GetRowCount()) return 0;
    return static_cast<int>(rowEnds_[row] - FirstCell(row));
}

std::string_view CSsCpCells::GetCell(int row, int cell) const {
    if (cell < 0 || cell >= GetCellCount(row)) return {};
    const std::size_t i = FirstCell(row) + static_cast<std::size_t>(cell);
    // Cells are contiguous, so a cell begins where the one before it ends. With cells "ab" and
    // "c", text_ is "abc" and cellEnds_ is {2,3}, so cell 1 is substr(2,1), which is "c".
    const std::size_t begin = i == 0 ? 0 : cellEnds_[i - 1];
    return std::string_view(text_).substr(begin, cellEnds_[i] - begin);
}

// The first 12 bytes are held as zeros until TakePrivate writes the real header.
CSsCpForms::CSsCpForms() : block_(kHeaderBytes, '\0') {}

void CSsCpForms::Reserve(std::size_t textBytes, std::size_t cells) {
    // A separator after every cell, and the closing NUL.
    text_.reserve(textBytes + cells + 1);
    // CP932 never takes more bytes than UTF-8.
    block_.reserve(kHeaderBytes + textBytes + cells * kLengthBytes);
}

// The text form always takes the cell, tab-separated within its row. If a cell cannot be converted
// to CP932, the private form is abandoned for good and its memory released, while the text form
// carries on.
void CSsCpForms::AddCell(std::string_view utf8) {
    if (cellsInRow_ > 0) text_ += '\t';
    text_.append(utf8);
    ++cellsInRow_;
    if (!blockOk_) return;
    std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    if (!cp932) {
        blockOk_ = false;
        std::string().swap(block_);
        return;
    }
    AppendU32(block_, static_cast<std::uint32_t>(cp932->size()));
    block_.append(*cp932);
}

void CSsCpForms::EndRow() {
    text_ += "\r\n";
    // columns_ is negative until a first row ends; that row fixes the width the private form is
    // written with.
    if (columns_ < 0) {
        columns_ = cellsInRow_;
    } else if (columns_ != cellsInRow_ && blockOk_) {
        // One column count would misread rows of other widths.
        blockOk_ = false;
        std::string().swap(block_);
    }
    ++rows_;
    cellsInRow_ = 0;
}

std::string CSsCpForms::TakeText() {
    // The text form ends with a NUL, and the text is moved out, so only the first call returns it.
    text_ += '\0';
    return std::move(text_);
}

std::optional<std::string> CSsCpForms::TakePrivate() {
    // Gives nothing when the private form was abandoned or its counts do not fit. When no row ever
    // ended, columns_ is still negative and is written as 0.
    if (!blockOk_ || columns_ > INT32_MAX || rows_ > INT32_MAX) return std::nullopt;
    std::string header;
    AppendU32(header, 1);
    AppendU32(header, static_cast<std::uint32_t>(std::max<long long>(columns_, 0)));
    AppendU32(header, static_cast<std::uint32_t>(rows_));
    block_.replace(0, kHeaderBytes, header);
    return std::move(block_);
}

std::string CSsCpCells::GetText() const {
    CSsCpForms forms;
    // Each call builds fresh forms, so asking for both walks the cells twice.
    Fill(forms);
    return forms.TakeText();
}

std::optional<std::string> CSsCpCells::GetPrivate() const {
    CSsCpForms forms;
    Fill(forms);
    return forms.TakePrivate();
}

void CSsCpCells::Fill(CSsCpForms& forms) const {
    forms.Reserve(text_.size(), cellEnds_.size());
    for (int row = 0; row < GetRowCount(); ++row) {
        const int n = GetCellCount(row);
        for (int i = 0; i < n; ++i) forms.AddCell(GetCell(row, i));
        forms.EndRow();
    }
}

void CSsCpCells::ReadPrivate(const char* bytes, std::size_t size) {
    Clear();
    if (!bytes || size < kHeaderBytes) return;
    // Both counts are read as signed values; the version field is not checked.
    const auto columns = static_cast<std::int32_t>(ReadU32(bytes + 4));
    const auto rows = static_cast<std::int32_t>(ReadU32(bytes + 8));
    // Rows without cells carry nothing to paste: a count of them is not
    // trusted to size anything.
    if (columns <= 0 || rows <= 0) return;
    std::size_t at = kHeaderBytes;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t i = 0; i < columns; ++i) {
            // at never passes size, so size - at cannot wrap. A truncated block stops the read; a
            // row with some cells read is kept as a short row.
            if (size - at < kLengthBytes) {
                if (i > 0) EndRow();
                return;
            }
            const std::uint32_t n = ReadU32(bytes + at);
            // Compared by subtraction so that a huge length cannot overflow. For example, with
            // size 20 and at 12, n may be at most 4.
            if (n > size - at - kLengthBytes) {
                if (i > 0) EndRow();
                return;
            }
            at += kLengthBytes;
            AddCell(Cp932ToUtf8Lossy(std::string_view(bytes + at, n)));
            at += n;
        }
        EndRow();
    }
}

void CSsCpCells::ReadText(const char* bytes, std::size_t size) {
    Clear();
    if (!bytes) return;
    std::string_view block(bytes, size);
    // Anything after the first NUL is ignored.
    block = block.substr(0, block.find('\0'));
    // Text from outside that is not UTF-8 is read as CP932.
    std::string converted;
    if (!IsValidUtf8(block)) {
        converted = Cp932ToUtf8Lossy(block);
        block = converted;
    }
    std::string cell;
    bool pendingCR = false;
    // Ends the current cell, even when it is empty, and then the row.
    auto newRow = [&] {
        AddCell(cell);
        cell.clear();
        EndRow();
    };
    std::size_t i = 0;
    while (i < block.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        NextUtf8(block, i, cp);
        // Multi-byte characters are copied as they stand.
        if (cp >= 0x80) {
            if (pendingCR) {
                newRow();
                pendingCR = false;
            }
            cell.append(block.substr(start, i - start));
        } else if (cp == '\t') {
            AddCell(cell);
            cell.clear();
        } else if (cp == '\r') {
            // A CR only marks a pending break. A following LF ends the row once, so CRLF counts as
            // one break. A lone CR ends the row when the next printable, control or multi-byte
            // character arrives.
            pendingCR = true;
        } else if (cp == '\n') {
            pendingCR = false;
            newRow();
        } else {
            if (pendingCR) {
                newRow();
                pendingCR = false;
            }
            // Control characters other than tab, CR and LF are dropped.
            if (cp >= 0x20) cell += static_cast<char>(cp);
        }
    }
    // A trailing line break leaves a last row with no cells; otherwise the last cell is added
    // before the row ends.
    if (!cell.empty()) AddCell(cell);
    EndRow();
}
