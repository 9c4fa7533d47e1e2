// The sheet window's commands: formats of the selected items from the
// primary's values, delete with the sums that depend on a cell, alignment
// and size with the overlap rule, the item dialogs, the form-level commands
// of the sheet menu and the selection queries the control asks.
#include <algorithm>
#include <string>
#include <vector>

#include "spreadsheet/designer/itemdialogs.h"
#include "spreadsheet/designer/sheetsite.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "spreadsheet/worksheet.h"

namespace {

// Item ids: below this command columns, from it literal items (labels),
// above kLastLiteral custom items.
constexpr DWORD kFirstLiteral = 0xFFFF;
constexpr DWORD kLastLiteral = 0xFFFFE;
// Ids from kFirstLiteral through kLastLiteral are literal items (see OnItemProperty) and ids above
// kLastNonCustom are custom, so the single id kLastNonCustom falls in neither range.
constexpr DWORD kLastNonCustom = 0xFFFFF;

// True only for ids above kLastNonCustom, and kExcelNoItem is excluded wherever its value lies.
// OnItemProperty's usage bookkeeping therefore never treats that id as custom.
bool IsCustom(DWORD item) {
    return item > kLastNonCustom && item != kExcelNoItem;
}

// True when two of the rectangles overlap (touching does not count): a
// sweep over the left edges.
bool AnyOverlap(std::vector<CRect> rects) {
    // The vector is a by-value copy, so sorting it leaves the caller's order alone. After the sort
    // by left edge, the inner loop stops at the first rectangle whose left edge reaches
    // rects[i].right, because it and every later one lie wholly to the right. Example: [0,4) and
    // [4,6) horizontally fail 4 < 4, so the pair is never tested, and IntersectRect reports no
    // overlap for touching edges anyway.
    std::sort(rects.begin(), rects.end(),
              [](const CRect& a, const CRect& b) { return a.left < b.left; });
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size() && rects[j].left < rects[i].right; ++j) {
            CRect both;
            if (both.IntersectRect(rects[i], rects[j])) return true;
        }
    }
    return false;
}

}  // namespace

// ---- selection queries

void CSheetWnd::SelectAll() {
    if (!m_pWorkSheet) return;
    InvalidateSelection(TRUE);
    // Every readable cell and then every readable sum is appended as a pixel copy from CopyOf. The
    // sums are flagged so that later commands route them to the sum setters, and indexes the sheet
    // cannot read are skipped.
    CSheetCell c;
    for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i)
        if (m_pWorkSheet->GetCellAt(i, c)) m_arrSelect.push_back(CopyOf(c, FALSE));
    CSheetSum s;
    for (int i = 0; i < m_pWorkSheet->GetSumCount(); ++i)
        if (m_pWorkSheet->GetSumAt(i, s)) m_arrSelect.push_back(CopyOf(s, TRUE));
    InvalidateSelection(FALSE);
}

BOOL CSheetWnd::OpenItemProperty() {
    // Returns FALSE without opening anything unless exactly one item is selected, so the dialog
    // always works on a single item.
    if (m_arrSelect.size() != 1) return FALSE;
    OnItemProperty();
    return TRUE;
}

BOOL CSheetWnd::CanPlaceSelection(CPoint point) {
    // With no sheet, or a cell size of zero that would make the unit division below divide by
    // zero, placement is allowed rather than blocked.
    if (!m_pWorkSheet) return TRUE;
    const CSize cell = Cell();
    if (cell.cx <= 0 || cell.cy <= 0) return TRUE;
    CSize record;
    m_pWorkSheet->GetRecordArea(record);
    // The drag offset in pixels, measured from the point where the press was armed to the
    // candidate point.
    const CPoint d(point.x - m_ptStart.x, point.y - m_ptStart.y);
    // The selection where the drag puts it, in form units.
    std::vector<CRect> cells, sums;
    std::vector<DWORD> cellIds, sumIds;
    for (const auto& e : m_arrSelect) {
        CRect r = e->m_rect;
        // A resize moves only the dragged edges through CalcResizeRect, which keeps at least one
        // cell, while a move shifts the whole rectangle. This is the same rectangle
        // DrawDragFeedback outlines.
        if (m_bResizing) {
            CRect out;
            CalcResizeRect(r, d.x, d.y, out, cell);
            r = out;
        } else {
            r.OffsetRect(d.x, d.y);
        }
        // Pixels become form units by integer division. Example: with cells 20 by 16, the pixel
        // rect (40,32,100,48) becomes (2,2,5,3).
        r = CRect(r.left / cell.cx, r.top / cell.cy, r.right / cell.cx, r.bottom / cell.cy);
        if (e->m_bSum) {
            // CopyOf pushed sum copies down by the record height, so taking record.cy rows back
            // puts them into the sum area's own row numbering, which is the numbering the sheet
            // stores.
            r.OffsetRect(0, -record.cy);
            sums.push_back(r);
            sumIds.push_back(e->m_dwItem);
        } else {
            cells.push_back(r);
            cellIds.push_back(e->m_dwItem);
        }
    }
    // Sorted so that binary_search can tell the moved items apart from the rest, which means an
    // item never blocks its own new position.
    std::sort(cellIds.begin(), cellIds.end());
    std::sort(sumIds.begin(), sumIds.end());
    auto hits = [](const std::vector<CRect>& moved, const CRect& other) {
        for (const CRect& r : moved) {
            CRect both;
            if (both.IntersectRect(r, other)) return true;
        }
        return false;
    };
    // Cells are tested only against cells and sums only against sums, because the two areas number
    // their rows separately. The first stationary item that is hit rejects the whole placement.
    if (!cells.empty()) {
        for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i) {
            const CSheetCell* c = m_pWorkSheet->CellAt(i);
            if (std::binary_search(cellIds.begin(), cellIds.end(), c->m_dwItem)) continue;
            if (hits(cells, c->m_rect)) return FALSE;
        }
    }
    if (!sums.empty()) {
        for (int i = 0; i < m_pWorkSheet->GetSumCount(); ++i) {
            const CSheetSum* s = m_pWorkSheet->SumAt(i);
            if (std::binary_search(sumIds.begin(), sumIds.end(), s->m_dwItem)) continue;
            if (hits(sums, s->m_rect)) return FALSE;
        }
    }
    return TRUE;
}

void CSheetWnd::InvalidateItem(DWORD item, BOOL sum) {
    // Nothing is repainted without a sheet or a window handle. An id the sheet does not know
    // leaves r at its default, and only that rectangle is invalidated.
    if (!m_pWorkSheet || !m_hWnd) return;
    const CSize cell = Cell();
    CSize record, sums;
    m_pWorkSheet->GetRecordArea(record);
    m_pWorkSheet->GetSumArea(sums);
    CRect r;
    BOOL grand = FALSE;
    if (sum) {
        CSheetSum s;
        if (m_pWorkSheet->GetSum(item, s)) {
            r = s.m_rect;
            grand = s.m_bGrandTotal;
        }
    } else {
        CSheetCell c;
        if (m_pWorkSheet->GetCell(item, c)) r = c.m_rect;
    }
    CellToPixels(r);
    // Sums sit below the record rows plus the one bar row between the areas. Example: record.cy 5
    // and cell.cy 16 give a shift of 96 pixels.
    if (sum) r.OffsetRect(0, (record.cy + 1) * cell.cy);
    CPoint offset;
    GetScrollOffset(offset);
    // Moves the rectangle into client coordinates: the scroll position is subtracted and one row
    // is added for the header line drawn above the form.
    r.OffsetRect(-offset.x, cell.cy - offset.y);
    InvalidateRect(&r, TRUE);
    // A grand-total sum is drawn a second time sums.cy + 1 rows further down, so that copy is
    // invalidated as well.
    if (grand) {
        r.OffsetRect(0, (sums.cy + 1) * cell.cy);
        InvalidateRect(&r, TRUE);
    }
}

void CSheetWnd::CountColumnUse(DWORD item, BOOL use) {
    // Only ids the command knows as a column are counted. Literal and custom ids pass through with
    // no effect, and nothing happens without a site or a command.
    if (m_pSite && m_pSheetCmd && m_pSheetCmd->FindColumnByID(item) != -1)
        m_pSite->CountColumnUse(item, use);
}

void CSheetWnd::InvalidateSum(const CSheetSum& sum) {
    InvalidateItem(sum.m_dwItem, TRUE);
}

BOOL CSheetWnd::RemoveColumns(const std::vector<DWORD>& keys) {
    // All removals for all keys form one delete undo step, and the function reports TRUE in every
    // case.
    if (!m_pWorkSheet) return TRUE;
    InvalidateSelection(TRUE);
    m_pWorkSheet->BeginUndo(UNDO_DELETE);
    for (DWORD key : keys) {
        CSheetSum s;
        // Several sums may carry the same key, so the loop repeats until the sheet finds none. A
        // failed DeleteSum ends the loop for that key.
        while (m_pWorkSheet->GetSum(key, s)) {
            InvalidateSum(s);
            if (!m_pWorkSheet->DeleteSum(key)) break;
        }
        CSheetCell c;
        // The cell is repainted before deletion, while its rectangle can still be read, and its
        // column usage count is lowered afterwards.
        if (m_pWorkSheet->GetCell(key, c)) {
            InvalidateItem(key, FALSE);
            m_pWorkSheet->DeleteCell(key);
            CountColumnUse(key, FALSE);
        }
    }
    m_pWorkSheet->EndUndo();
    FitRecordArea();
    return TRUE;
}

BOOL CSheetWnd::CheckOverlap() {
    // Returns TRUE only when some overlap was found and the last command was taken back. Cells and
    // sums are checked in separate passes because their rows are numbered separately.
    if (!m_pWorkSheet) return FALSE;
    std::vector<CRect> cells, sums;
    for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i)
        cells.push_back(m_pWorkSheet->CellAt(i)->m_rect);
    for (int i = 0; i < m_pWorkSheet->GetSumCount(); ++i)
        sums.push_back(m_pWorkSheet->SumAt(i)->m_rect);
    if (!AnyOverlap(std::move(cells)) && !AnyOverlap(std::move(sums))) return FALSE;
    // Take the command back and drop it from the history: an empty step
    // throws away what could be redone.
    Undo();
    m_pWorkSheet->BeginUndo(UNDO_MOVE);
    m_pWorkSheet->EndUndo();
    // The user is told why the command had no effect.
    exsht::SheetModule().MessageBox(exsht::kOverlapString, MB_ICONINFORMATION);
    return TRUE;
}

// ---- history

BOOL CSheetWnd::Undo() {
    // Undo and Redo hand the sheet and this window to shared history helpers. CheckOverlap uses
    // Undo to take a command back.
    return UndoFormStep(m_pWorkSheet, *this);
}

BOOL CSheetWnd::Redo() {
    return RedoFormStep(m_pWorkSheet, *this);
}

// ---- formats

template <class Part>
void CSheetWnd::FormatCommand(Part CCellStyle::*part, BOOL (exsht::SheetSite::*dialog)(Part&),
                              BOOL (CWorkSheet::*setCell)(DWORD, const Part&),
                              BOOL (CWorkSheet::*setSum)(DWORD, const Part&)) {
    // Nothing happens without a sheet, a selection, or a site to show the dialog.
    if (!m_pWorkSheet || m_arrSelect.empty() || !m_pSite) return;
    // The primary (front) item's current value seeds the dialog. On OK, every selected item gets
    // that same value whatever it had before. A cancelled dialog changes nothing and opens no undo
    // step.
    Part value = m_arrSelect.front()->m_style.*part;
    if (!(m_pSite->*dialog)(value)) return;
    m_pWorkSheet->BeginUndo(UNDO_CHANGE);
    // Sums and cells are stored apart, so the setter is chosen per item. The window's copy of the
    // style is updated too, so the redraw does not need to reread the sheet.
    for (const auto& e : m_arrSelect) {
        (m_pWorkSheet->*(e->m_bSum ? setSum : setCell))(e->m_dwItem, value);
        e->m_style.*part = value;
    }
    m_pWorkSheet->EndUndo();
    InvalidateSelection(FALSE);
}

void CSheetWnd::OnFormatFont() {
    // The five format commands differ only in the style member, the site's dialog and the pair of
    // setters handed to FormatCommand.
    FormatCommand(&CCellStyle::m_font, &exsht::SheetSite::FontDialog, &CWorkSheet::SetCellFont,
                  &CWorkSheet::SetSumFont);
}

void CSheetWnd::OnFormatAlignment() {
    FormatCommand(&CCellStyle::m_alignment, &exsht::SheetSite::AlignmentDialog,
                  &CWorkSheet::SetCellAlignment, &CWorkSheet::SetSumAlignment);
}

void CSheetWnd::OnFormatNumber() {
    FormatCommand(&CCellStyle::m_formatNumber, &exsht::SheetSite::NumberFormatDialog,
                  &CWorkSheet::SetCellFormatNumber, &CWorkSheet::SetSumFormatNumber);
}

void CSheetWnd::OnFormatBorder() {
    FormatCommand(&CCellStyle::m_borders, &exsht::SheetSite::BorderDialog,
                  &CWorkSheet::SetCellBorders, &CWorkSheet::SetSumBorders);
}

void CSheetWnd::OnFormatPattern() {
    FormatCommand(&CCellStyle::m_pattern, &exsht::SheetSite::PatternDialog,
                  &CWorkSheet::SetCellPattern, &CWorkSheet::SetSumPattern);
}

// ---- delete

BOOL CSheetWnd::DeleteSelection() {
    // An empty selection or a missing sheet does nothing. Otherwise every deletion, dependants
    // included, goes into one delete undo step.
    if (!m_pWorkSheet || m_arrSelect.empty()) return TRUE;
    m_pWorkSheet->BeginUndo(UNDO_DELETE);
    for (const auto& e : m_arrSelect) {
        const DWORD id = e->m_dwItem;
        if (e->m_bSum) {
            CSheetSum s;
            // The sum is repainted before it goes, while its rectangle can still be read.
            if (m_pWorkSheet->GetSum(id, s)) InvalidateSum(s);
            m_pWorkSheet->DeleteSum(id);
            continue;
        }
        // The sums keyed on the cell or grouped by it go with it; gathered
        // first, so that neighbours in the list are not skipped.
        std::vector<DWORD> dependent;
        CSheetSum s;
        for (int i = 0; i < m_pWorkSheet->GetSumCount(); ++i) {
            if (!m_pWorkSheet->GetSumAt(i, s)) continue;
            // A sum depends on the cell when it totals the cell itself (same item id) or is
            // grouped by it (its parent).
            if (s.m_dwItem == id || s.m_dwParent == id) dependent.push_back(s.m_dwItem);
        }
        for (DWORD sum : dependent) {
            if (m_pWorkSheet->GetSum(sum, s)) InvalidateSum(s);
            m_pWorkSheet->DeleteSum(sum);
        }
        m_pWorkSheet->DeleteCell(id);
        // The usage count at the site is lowered only when the id is a command column.
        CountColumnUse(id, FALSE);
    }
    m_pWorkSheet->EndUndo();
    InvalidateSelection(TRUE);
    FitRecordArea();
    return TRUE;
}

// ---- alignment and size

void CSheetWnd::AlignLeft() {
    // Each align or size command only passes its id to Arrange, which does the work.
    Arrange(exsht::ID_ALIGN_LEFT);
}
void CSheetWnd::AlignRight() {
    Arrange(exsht::ID_ALIGN_RIGHT);
}
void CSheetWnd::AlignTop() {
    Arrange(exsht::ID_ALIGN_TOP);
}
void CSheetWnd::AlignBottom() {
    Arrange(exsht::ID_ALIGN_BOTTOM);
}
void CSheetWnd::SameWidth() {
    Arrange(exsht::ID_SAME_WIDTH);
}
void CSheetWnd::SameHeight() {
    Arrange(exsht::ID_SAME_HEIGHT);
}
void CSheetWnd::SameSize() {
    Arrange(exsht::ID_SAME_SIZE);
}

void CSheetWnd::Arrange(UINT command) {
    // Aligning needs a reference item and at least one other item.
    if (!m_pWorkSheet || m_arrSelect.size() < 2) return;
    const bool vertical = command == exsht::ID_ALIGN_TOP || command == exsht::ID_ALIGN_BOTTOM;
    const bool anySum = std::any_of(m_arrSelect.begin(), m_arrSelect.end(),
                                    [](const auto& e) { return e->m_bSum != FALSE; });
    // Top and bottom alignment are refused when any sum is selected, matching the entries
    // PrepareContextMenu grays. Cells and sums have separate row numbering.
    if (vertical && anySum) return;
    // The front item is the reference. Its rectangle is reread from the sheet in form units, and
    // if the sheet no longer has it nothing changes.
    const CSheetCell& primary = *m_arrSelect.front();
    CRect ref;
    if (primary.m_bSum) {
        CSheetSum s;
        if (!m_pWorkSheet->GetSum(primary.m_dwItem, s)) return;
        ref = s.m_rect;
    } else {
        CSheetCell c;
        if (!m_pWorkSheet->GetCell(primary.m_dwItem, c)) return;
        ref = c.m_rect;
    }
    InvalidateSelection(FALSE);
    const CSize cell = Cell();
    CSize record;
    m_pWorkSheet->GetRecordArea(record);
    // The record area's width in columns bounds horizontal alignment.
    const int columns = record.cx;

    auto place = [&](CRect r) {
        switch (command) {
            case exsht::ID_ALIGN_LEFT:
                // Example for left alignment with ref.left 3 and 20 columns: r (10,0,15,1) moves
                // to (3,0,8,1). With ref.left 18 it would end at 23, so it is pushed back to
                // (15,0,20,1). Right alignment likewise keeps left at 0 or more. Vertical and size
                // commands are not clamped here, and CheckOverlap judges the result.
                r.OffsetRect(ref.left - r.left, 0);
                if (r.right > columns) r.OffsetRect(columns - r.right, 0);
                break;
            case exsht::ID_ALIGN_RIGHT:
                r.OffsetRect(ref.right - r.right, 0);
                if (r.left < 0) r.OffsetRect(-r.left, 0);
                break;
            case exsht::ID_ALIGN_TOP:
                r.OffsetRect(0, ref.top - r.top);
                break;
            case exsht::ID_ALIGN_BOTTOM:
                r.OffsetRect(0, ref.bottom - r.bottom);
                break;
            case exsht::ID_SAME_WIDTH:
                // Size commands keep the top-left corner and copy the reference's width or height.
                r.right = r.left + ref.Width();
                break;
            case exsht::ID_SAME_HEIGHT:
                r.bottom = r.top + ref.Height();
                break;
            case exsht::ID_SAME_SIZE:
                r.right = r.left + ref.Width();
                r.bottom = r.top + ref.Height();
                break;
            default:
                break;
        }
        return r;
    };

    m_pWorkSheet->BeginUndo(UNDO_MOVE);
    // The reference item also passes through place, where alignment moves it by zero and sizing
    // leaves it as it is.
    for (const auto& e : m_arrSelect) {
        CRect r;
        if (e->m_bSum) {
            CSheetSum s;
            if (!m_pWorkSheet->GetSum(e->m_dwItem, s)) continue;
            s.m_rect = place(s.m_rect);
            m_pWorkSheet->SetSum(e->m_dwItem, s);
            r = s.m_rect;
            // The window copy is rebuilt in pixels, and sums are shifted down by the record rows
            // in the same way CopyOf does.
            CellToPixels(r);
            r.OffsetRect(0, record.cy * cell.cy);
        } else {
            CSheetCell c;
            if (!m_pWorkSheet->GetCell(e->m_dwItem, c)) continue;
            c.m_rect = place(c.m_rect);
            m_pWorkSheet->SetCell(e->m_dwItem, c);
            r = c.m_rect;
            CellToPixels(r);
        }
        e->m_rect = r;
    }
    m_pWorkSheet->EndUndo();
    // If the new layout overlaps anywhere, CheckOverlap undoes this whole step and informs the
    // user.
    CheckOverlap();
    InvalidateSelection(FALSE);
}

// ---- item property and subtotals

void CSheetWnd::OnItemProperty() {
    if (!m_pWorkSheet || m_arrSelect.empty()) return;
    CSheetCell& primary = *m_arrSelect.front();
    const DWORD id = primary.m_dwItem;
    // The dialog provider is null when there is no site, and it is passed on as it is.
    ui::DialogProvider* dialogs = m_pSite ? m_pSite->Dialogs() : nullptr;

    if (primary.m_bSum) {
        CSheetSum sum;
        if (!m_pWorkSheet->GetSum(id, sum)) return;
        CSubTotalDlg dlg;
        dlg.m_pSheetCmd = m_pSheetCmd;
        dlg.m_pWorkSheet = m_pWorkSheet;
        dlg.m_nKind = sum.m_nSumType;
        // A parent of -1 after the cast means the sum is not grouped by a column, which sets the
        // by-column flag off.
        dlg.m_nUnitKey = static_cast<int>(sum.m_dwParent);
        dlg.m_bByColumn = dlg.m_nUnitKey != -1;
        dlg.m_bGrandTotal = sum.m_bGrandTotal;
        // A cancelled dialog leaves the sum untouched and opens no undo step.
        if (dlg.DoModal(dialogs) != IDOK) return;
        sum.m_bGrandTotal = dlg.m_bGrandTotal;
        sum.m_dwParent = static_cast<DWORD>(dlg.m_nUnitKey);
        sum.m_nSumType = dlg.m_nKind;
        m_pWorkSheet->BeginUndo(UNDO_CHANGE);
        m_pWorkSheet->SetSum(id, sum);
        m_pWorkSheet->EndUndo();
        InvalidateItem(id, TRUE);
        return;
    }
    // Literal items (labels) are edited by the site, and the selection is repainted only when that
    // edit reports a change.
    if (id >= kFirstLiteral && id <= kLastLiteral) {
        if (m_pSite && m_pSite->EditLabel(id)) InvalidateSelection(FALSE);
        return;
    }
    CSheetCell cell;
    if (!m_pWorkSheet->GetCell(id, cell)) return;
    CItemProperty dlg;
    dlg.m_bPageBreak = cell.m_bPageBreak;
    dlg.m_bHideSame = cell.m_bSuppress;
    if (m_pSheetCmd) {
        CCmdColumn column;
        // The choices are the command columns not yet used on the sheet, plus the cell's own
        // current column so that it can stay where it is.
        for (int i = 0; i < m_pSheetCmd->GetColumnCount(); ++i) {
            if (!m_pSheetCmd->GetColumnAt(i, column)) continue;
            if (m_pWorkSheet->IsUsedItem(column.m_dwID) && column.m_dwID != id) continue;
            dlg.m_arrNames.push_back(column.m_strColumnItem);
            dlg.m_arrKeys.push_back(column.m_dwID);
        }
    }
    dlg.m_arrNames.push_back(exsht::kRemoveFromTarget);
    // The last choice takes the cell off its column. The cell keeps its id when that id is already
    // custom; otherwise it receives a fresh custom id from the sheet.
    dlg.m_arrKeys.push_back(IsCustom(id) ? id : m_pWorkSheet->GetNewCustomItem());
    dlg.m_nKey = id;
    if (dlg.DoModal(dialogs) != IDOK) return;
    const DWORD chosen = dlg.m_nKey;
    // A dialog closed with nothing changed opens no undo step.
    if (dlg.m_bPageBreak == cell.m_bPageBreak && dlg.m_bHideSame == cell.m_bSuppress &&
        chosen == id)
        return;
    cell.m_bPageBreak = dlg.m_bPageBreak;
    cell.m_bSuppress = dlg.m_bHideSame;
    cell.m_dwItem = chosen;
    m_pWorkSheet->BeginUndo(UNDO_CHANGE);
    // The cell is stored under its old id, carrying the newly chosen item id inside it.
    m_pWorkSheet->SetCell(id, cell);
    m_pWorkSheet->EndUndo();
    primary.m_bPageBreak = cell.m_bPageBreak;
    primary.m_bSuppress = cell.m_bSuppress;
    primary.m_dwItem = chosen;
    InvalidateItem(chosen, FALSE);
    // Usage moves from the old column to the new one. Custom ids are not columns and are skipped.
    if (chosen != id) {
        if (!IsCustom(id)) CountColumnUse(id, FALSE);
        if (!IsCustom(chosen)) CountColumnUse(chosen, TRUE);
    }
    InvalidateAll();
}

void CSheetWnd::OnAddSubtotal() {
    // Subtotals are added only for a cell, so a sum as the primary item is ignored.
    if (!m_pWorkSheet || m_arrSelect.empty() || m_arrSelect.front()->m_bSum) return;
    const DWORD id = m_arrSelect.front()->m_dwItem;
    CSheetCell cell;
    if (!m_pWorkSheet->GetCell(id, cell)) return;
    CSubTotalDlg dlg;
    dlg.m_pSheetCmd = m_pSheetCmd;
    dlg.m_pWorkSheet = m_pWorkSheet;
    // Defaults offered: a total of the chosen cell, grouped by column with no unit (-1), of the
    // sum kind, with a grand total.
    dlg.m_nItemKey = static_cast<int>(id);
    dlg.m_bByColumn = TRUE;
    dlg.m_nUnitKey = -1;
    dlg.m_nKind = SUM_SUM;
    dlg.m_bGrandTotal = TRUE;
    if (dlg.DoModal(m_pSite ? m_pSite->Dialogs() : nullptr) != IDOK) return;
    CSize sums;
    m_pWorkSheet->GetSumArea(sums);
    // With more than two sum rows the new sum goes in row 1, otherwise in row 0. Example: a sum
    // area height of 3 gives row 1, and a height of 2 gives row 0.
    const int row = sums.cy > 2 ? 1 : 0;
    CSheetSum sum;
    sum.m_dwItem = id;
    sum.m_dwParent = static_cast<DWORD>(dlg.m_nUnitKey);
    sum.m_nSumType = dlg.m_nKind;
    sum.m_bGrandTotal = dlg.m_bGrandTotal;
    // The sum spans the cell's columns and is one row high.
    sum.m_rect = CRect(cell.m_rect.left, row, cell.m_rect.right, row + 1);
    m_pWorkSheet->BeginUndo(UNDO_INSERT);
    m_pWorkSheet->AddSum(sum, TRUE);
    m_pWorkSheet->EndUndo();
    // The new sum carries the cell's id, so it is repainted through that id.
    InvalidateItem(id, TRUE);
}

// ---- form commands

void CSheetWnd::OnTest() {
    // The command's name and the form's name are passed to the site's test output. This needs a
    // sheet, a command and a site.
    if (!m_pWorkSheet || !m_pSheetCmd || !m_pSite) return;
    std::string command, form;
    m_pSheetCmd->GetName(command);
    m_pWorkSheet->GetName(form);
    m_pSite->TestOutput(command, form);
}

void CSheetWnd::OnPageSetup() {
    if (!m_pWorkSheet || !m_pSite) return;
    CSheetFmt fmt;
    m_pWorkSheet->GetSheetFmt(fmt);
    // A cancelled dialog leaves both the format and the history untouched.
    if (!m_pSite->PageSetupDialog(fmt)) return;
    m_pWorkSheet->BeginUndo(UNDO_CHANGE);
    m_pWorkSheet->SetSheetFmt(fmt);
    m_pWorkSheet->EndUndo();
}

void CSheetWnd::OnProperties() {
    if (m_pSite) m_pSite->OpenProperties();
}

void CSheetWnd::OnClose() {
    if (!m_pSite) return;
    // The site resets its editor before any exit from header-edit mode.
    m_pSite->ResetEditor();
    // Still open (the user kept it): out of header-edit mode.
    if (m_pWorkSheet && m_bHeaderEdit) OnEditHeader();
}

void CSheetWnd::OnRegister() {
    if (m_pSite && m_pWorkSheet) m_pSite->RegisterForm();
}

void CSheetWnd::EditBorderSet(CBorderSet CSheetOption::*set) {
    // The member pointer picks the header, detail or total border set. The whole book info is
    // read, edited in place and written back as one change step.
    if (!m_pWorkSheet || !m_pSite) return;
    CBookInfo info;
    m_pWorkSheet->GetBookInfo(info);
    // All eight borders of the set, the inside ones included.
    if (!m_pSite->AreaBorderDialog(CRect(0, 0, 1, 1), info.m_option.*set)) return;
    m_pWorkSheet->BeginUndo(UNDO_CHANGE);
    m_pWorkSheet->SetBookInfo(info);
    m_pWorkSheet->EndUndo();
}

void CSheetWnd::OnBorderHeader() {
    EditBorderSet(&CSheetOption::m_headerBorders);
}

void CSheetWnd::OnBorderDetail() {
    EditBorderSet(&CSheetOption::m_detailBorders);
}

void CSheetWnd::OnBorderTotal() {
    EditBorderSet(&CSheetOption::m_totalBorders);
}

void CSheetWnd::OnMacroSetting() {
    if (!m_pWorkSheet || !m_pSite) return;
    CBookInfo info;
    m_pWorkSheet->GetBookInfo(info);
    std::vector<std::string> fields;
    CSheetCell c;
    CCmdColumn column;
    // The dialog receives the names of the command columns used by the sheet's cells. Cells whose
    // id is not a column add nothing, and neither does any cell when there is no command.
    for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i) {
        if (!m_pWorkSheet->GetCellAt(i, c)) continue;
        if (m_pSheetCmd && m_pSheetCmd->GetColumnByID(c.m_dwItem, column))
            fields.push_back(column.m_strColumnItem);
    }
    // These are working copies, so a cancelled dialog leaves the book info as it was read.
    std::vector<std::string> files = info.m_option.m_arrLoadFiles;
    std::vector<std::string> macros = info.m_option.m_arrMacros;
    BOOL closeFile = info.m_option.CloseFile;
    if (!m_pSite->MacroDialog(files, macros, closeFile, fields)) return;
    // Macro lists are data only: no undo step.
    info.m_option.m_arrLoadFiles = std::move(files);
    info.m_option.m_arrMacros = std::move(macros);
    info.m_option.CloseFile = closeFile;
    m_pWorkSheet->SetBookInfo(info);
}

BOOL CSheetWnd::OnCmdMsg(UINT id) {
    // Every handled id reports TRUE whether or not the command could act, and any other id goes to
    // the base window.
    switch (id) {
        case exsht::ID_EDIT_DELETE:
            DeleteSelection();
            return TRUE;
        case exsht::ID_FORMAT_FONT:
            OnFormatFont();
            return TRUE;
        case exsht::ID_FORMAT_ALIGNMENT:
            OnFormatAlignment();
            return TRUE;
        case exsht::ID_FORMAT_NUMBER:
            OnFormatNumber();
            return TRUE;
        case exsht::ID_FORMAT_BORDER:
            OnFormatBorder();
            return TRUE;
        case exsht::ID_FORMAT_PATTERN:
            OnFormatPattern();
            return TRUE;
        case exsht::ID_ALIGN_LEFT:
        case exsht::ID_ALIGN_RIGHT:
        case exsht::ID_ALIGN_TOP:
        case exsht::ID_ALIGN_BOTTOM:
        case exsht::ID_SAME_WIDTH:
        case exsht::ID_SAME_HEIGHT:
        case exsht::ID_SAME_SIZE:
            Arrange(id);
            return TRUE;
        case exsht::ID_ITEM_PROPERTY:
            OnItemProperty();
            return TRUE;
        case exsht::ID_ADD_SUBTOTAL:
            OnAddSubtotal();
            return TRUE;
        case exsht::ID_TEST:
            OnTest();
            return TRUE;
        case exsht::ID_PAGE_SETUP:
            OnPageSetup();
            return TRUE;
        case exsht::ID_PROPERTIES:
            OnProperties();
            return TRUE;
        case exsht::ID_CLOSE:
            OnClose();
            return TRUE;
        case exsht::ID_SELECT_ALL:
            SelectAll();
            return TRUE;
        case exsht::ID_REGISTER:
            OnRegister();
            return TRUE;
        case exsht::ID_BORDER_HEADER:
            OnBorderHeader();
            return TRUE;
        case exsht::ID_BORDER_DETAIL:
            OnBorderDetail();
            return TRUE;
        case exsht::ID_BORDER_TOTAL:
            OnBorderTotal();
            return TRUE;
        case exsht::ID_MACRO_SETTING:
            OnMacroSetting();
            return TRUE;
        case exsht::ID_EDIT_HEADER:
            OnEditHeader();
            return TRUE;
        case exsht::ID_UNDO:
            Undo();
            return TRUE;
        case exsht::ID_REDO:
            Redo();
            return TRUE;
        default:
            return CWnd::OnCmdMsg(id);
    }
}
