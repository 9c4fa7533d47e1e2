// The copied cells and their two clipboard forms.
#include "sheet/cpdata.h"

#include <cstdint>
#include <cstring>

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

// The stored text of a cell, read in place.
std::string_view StoredText(IQueryData* data, LONG row, LONG col) {
    const char* text = nullptr;
    if (FAILED(data->GetRecordColumnIndexSjis(row, col, nullptr, &text)) || !text) return {};
    return text;
}

}  // namespace

void CSsCpData::Clear() {
    text_.clear();
    cellEnds_.clear();
    rowEnds_.clear();
}

void CSsCpData::AddCell(std::string_view text) {
    text_.append(text);
    cellEnds_.push_back(text_.size());
}

void CSsCpData::EndRow() {
    rowEnds_.push_back(cellEnds_.size());
}

int CSsCpData::GetColumnCount() const {
    return rowEnds_.empty() ? 0 : GetCellCount(0);
}

int CSsCpData::GetCellCount(int row) const {
    if (row < 0 || row >= GetRowCount()) return 0;
    return static_cast<int>(rowEnds_[row] - FirstCell(row));
}

std::string_view CSsCpData::GetCell(int row, int cell) const {
    if (cell < 0 || cell >= GetCellCount(row)) return {};
    const std::size_t i = FirstCell(row) + static_cast<std::size_t>(cell);
    const std::size_t begin = i == 0 ? 0 : cellEnds_[i - 1];
    return std::string_view(text_).substr(begin, cellEnds_[i] - begin);
}

HRESULT CSsCpData::Build(IQueryData* data, const CSsSelection& selection) {
    Clear();
    if (!data) return S_OK;
    if (selection.GetKind() == CSsSelection::kColumns) {
        const CSsSel& active = selection.GetActive();
        for (int row = active.GetTopLeft().GetRow(); row <= active.GetBottomRight().GetRow();
             ++row) {
            for (const CSsSel* sel : selection.GetList()) {
                for (int col = sel->GetTopLeft().GetCol(); col <= sel->GetBottomRight().GetCol();
                     ++col)
                    AddCell(StoredText(data, row, col));
            }
            EndRow();
        }
        return S_OK;
    }
    for (const CSsSel* sel : selection.GetList()) {
        const CSsPos tl = sel->GetTopLeft(), br = sel->GetBottomRight();
        for (int row = tl.GetRow(); row <= br.GetRow(); ++row) {
            for (int col = tl.GetCol(); col <= br.GetCol(); ++col)
                AddCell(StoredText(data, row, col));
            EndRow();
        }
    }
    return S_OK;
}

std::string CSsCpData::GetText() const {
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

std::optional<std::string> CSsCpData::GetPrivate() const {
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

void CSsCpData::ReadPrivate(const char* bytes, std::size_t size) {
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

void CSsCpData::ReadText(const char* bytes, std::size_t size) {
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

SHORT CSsCpData::PasteInto(CSsPos& topLeft, CSsPos& bottomRight, IQueryData* data,
                           const CSsSelection& selection,
                           const std::function<void(SHORT)>& report) {
    if (!data) return 0;
    LONG columnCount = 0, recordCount = 0;
    data->GetColumnNum(&columnCount);
    data->GetRecordNum(&recordCount);
    const int c = GetColumnCount(), r = GetRowCount();
    const CSsSel& active = selection.GetActive();
    SHORT failed = 0;
    auto store = [&](LONG row, LONG col, std::string_view text) {
        SHORT code = 0;
        data->SetRecordColumnIndex(row, col, BSTR(text), &code);
        if (code < 0) {
            failed = code;
            if (report) report(code);
        }
        return code >= 0;
    };
    data->BeginUndoRecord();
    if (active.IsSingleCell()) {
        const CSsPos s = active.GetTopLeft();
        for (int i = 0; i < c && s.GetCol() + i < columnCount && !failed; ++i) {
            int k = 0;
            for (LONG l = s.GetRow(); l < s.GetRow() + r && l < recordCount; ++l) {
                // A block row without this cell ends the column: the rows
                // after it are not used for it.
                if (k >= r || i >= GetCellCount(k)) break;
                if (!store(l, s.GetCol() + i, GetCell(k, i))) break;
                ++k;
            }
        }
        topLeft = s;
        bottomRight = CSsPos(
            std::min<LONG>(s.GetCol() + std::min<LONG>(c, columnCount) - 1, columnCount - 1),
            std::min<LONG>(s.GetRow() + std::min<LONG>(r, recordCount) - 1, recordCount - 1));
    } else {
        const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
        if (r > 0 && c > 0) {
            for (int m = tl.GetRow(); m <= br.GetRow() && !failed; ++m) {
                const int k = (m - tl.GetRow()) % r;
                for (int n = tl.GetCol(); n <= br.GetCol(); ++n) {
                    const int i = (n - tl.GetCol()) % c;
                    if (i >= GetCellCount(k)) continue;
                    if (!store(m, n, GetCell(k, i))) break;
                }
            }
        }
        topLeft = tl;
        bottomRight = br;
    }
    data->EndUndoRecord();
    return failed;
}
