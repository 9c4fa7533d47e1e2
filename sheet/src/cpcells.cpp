// Copied cells and their two clipboard forms.
#include "sheet/cpcells.h"

#include <cstdint>

#include "text/encoding.h"

namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kLengthBytes = 4;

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
    rowEnds_.push_back(cellEnds_.size());
}

int CSsCpCells::GetColumnCount() const {
    return rowEnds_.empty() ? 0 : GetCellCount(0);
}

int CSsCpCells::GetCellCount(int row) const {
    if (row < 0 || row >= GetRowCount()) return 0;
    return static_cast<int>(rowEnds_[row] - FirstCell(row));
}

std::string_view CSsCpCells::GetCell(int row, int cell) const {
    if (cell < 0 || cell >= GetCellCount(row)) return {};
    const std::size_t i = FirstCell(row) + static_cast<std::size_t>(cell);
    const std::size_t begin = i == 0 ? 0 : cellEnds_[i - 1];
    return std::string_view(text_).substr(begin, cellEnds_[i] - begin);
}

std::string CSsCpCells::GetText() const {
    std::string out;
    // One piece per cell plus its separator: the string grows geometrically.
    out.reserve(text_.size() + cellEnds_.size() + rowEnds_.size() * 2 + 1);
    for (int row = 0; row < GetRowCount(); ++row) {
        const int n = GetCellCount(row);
        for (int i = 0; i < n; ++i) {
            if (i > 0) out += '\t';
            out.append(GetCell(row, i));
        }
        out += "\r\n";
    }
    out += '\0';
    return out;
}

std::optional<std::string> CSsCpCells::GetPrivate() const {
    const int columns = GetColumnCount();
    std::string out;
    out.reserve(kHeaderBytes + text_.size() + cellEnds_.size() * kLengthBytes);
    AppendU32(out, 1);
    AppendU32(out, static_cast<std::uint32_t>(columns));
    AppendU32(out, static_cast<std::uint32_t>(GetRowCount()));
    for (int row = 0; row < GetRowCount(); ++row) {
        if (GetCellCount(row) != columns) return std::nullopt;
        for (int i = 0; i < columns; ++i) {
            std::optional<std::string> cp932 = Utf8ToCp932(GetCell(row, i));
            if (!cp932) return std::nullopt;
            AppendU32(out, static_cast<std::uint32_t>(cp932->size()));
            out.append(*cp932);
        }
    }
    return out;
}

void CSsCpCells::ReadPrivate(const char* bytes, std::size_t size) {
    Clear();
    if (!bytes || size < kHeaderBytes) return;
    const auto columns = static_cast<std::int32_t>(ReadU32(bytes + 4));
    const auto rows = static_cast<std::int32_t>(ReadU32(bytes + 8));
    // Rows without cells carry nothing to paste: a count of them is not
    // trusted to size anything.
    if (columns <= 0 || rows <= 0) return;
    std::size_t at = kHeaderBytes;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t i = 0; i < columns; ++i) {
            if (size - at < kLengthBytes) {
                if (i > 0) EndRow();
                return;
            }
            const std::uint32_t n = ReadU32(bytes + at);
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
    block = block.substr(0, block.find('\0'));
    // Text from outside that is not UTF-8 is read as CP932.
    std::string converted;
    if (!IsValidUtf8(block)) {
        converted = Cp932ToUtf8Lossy(block);
        block = converted;
    }
    std::string cell;
    bool pendingCR = false;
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
            pendingCR = true;
        } else if (cp == '\n') {
            pendingCR = false;
            newRow();
        } else {
            if (pendingCR) {
                newRow();
                pendingCR = false;
            }
            if (cp >= 0x20) cell += static_cast<char>(cp);
        }
    }
    if (!cell.empty()) AddCell(cell);
    EndRow();
}
