// Copying the selected cells of a result set, and pasting into its records.
#include "sheet/cpdata.h"

#include <algorithm>

namespace {

// The stored text of a cell, read in place.
std::string_view StoredText(IQueryData* data, LONG row, LONG col) {
    const char* text = nullptr;
    // A failed read or a null pointer gives empty text.
    if (FAILED(data->GetRecordColumnIndexSjis(row, col, nullptr, &text)) || !text) return {};
    return text;
}

}  // namespace

// A column selection emits one row per row of the active range. Each of those rows joins the
// columns of every listed range, in list order. Any other selection emits the ranges one after
// another, each row by row, so several ranges stack vertically.
template <class OnCell, class OnRowEnd>
void CSsCpData::Walk(IQueryData* data, const CSsSelection& selection, OnCell cell,
                     OnRowEnd endRow) {
    if (selection.GetKind() == CSsSelection::kColumns) {
        const CSsSel& active = selection.GetActive();
        for (int row = active.GetTopLeft().GetRow(); row <= active.GetBottomRight().GetRow();
             ++row) {
            for (const CSsSel* sel : selection.GetList()) {
                for (int col = sel->GetTopLeft().GetCol(); col <= sel->GetBottomRight().GetCol();
                     ++col)
                    cell(StoredText(data, row, col));
            }
            endRow();
        }
        return;
    }
    for (const CSsSel* sel : selection.GetList()) {
        const CSsPos tl = sel->GetTopLeft(), br = sel->GetBottomRight();
        for (int row = tl.GetRow(); row <= br.GetRow(); ++row) {
            for (int col = tl.GetCol(); col <= br.GetCol(); ++col) cell(StoredText(data, row, col));
            endRow();
        }
    }
}

HRESULT CSsCpData::Build(IQueryData* data, const CSsSelection& selection) {
    Clear();
    // Without data the cells stay empty and the call still succeeds.
    if (!data) return S_OK;
    Walk(
        data, selection, [this](std::string_view text) { AddCell(text); }, [this] { EndRow(); });
    return S_OK;
}

HRESULT CSsCpData::WriteForms(IQueryData* data, const CSsSelection& selection, CSsCpForms& forms) {
    if (!data) return S_OK;
    // Measured first, so that neither form is copied as it grows.
    std::size_t bytes = 0, cells = 0;
    Walk(
        data, selection,
        [&](std::string_view text) {
            bytes += text.size();
            ++cells;
        },
        [&] { bytes += 2; });
    forms.Reserve(bytes, cells);
    Walk(
        data, selection, [&](std::string_view text) { forms.AddCell(text); },
        [&] { forms.EndRow(); });
    return S_OK;
}

// A single active cell anchors the block at that cell. Each block column is written downward,
// clipped to the column and record counts, and writing stops at the first refused cell. A larger
// active range is tiled with the block by modulo. Every write shares one undo record, and the
// first failure code, or 0, is returned. If the counts cannot be read they stay 0, and the
// single-cell case writes nothing.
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
        // The block size clipped to the data. For example, with s=(3,5), c=4, r=2, 5 columns and
        // 100 records, bottomRight is (4,6).
        bottomRight = CSsPos(
            std::min<LONG>(s.GetCol() + std::min<LONG>(c, columnCount) - 1, columnCount - 1),
            std::min<LONG>(s.GetRow() + std::min<LONG>(r, recordCount) - 1, recordCount - 1));
    } else {
        const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
        if (r > 0 && c > 0) {
            for (int m = tl.GetRow(); m <= br.GetRow() && !failed; ++m) {
                // The block repeats down the range. For example, a 2-row block across 5 rows uses
                // block rows 0, 1, 0, 1, 0.
                const int k = (m - tl.GetRow()) % r;
                for (int n = tl.GetCol(); n <= br.GetCol(); ++n) {
                    const int i = (n - tl.GetCol()) % c;
                    // Cells missing from a shorter block row are skipped and leave the target cell
                    // as it was.
                    if (i >= GetCellCount(k)) continue;
                    // Leaves only the column loop; the row loop's !failed test ends the paste.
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
