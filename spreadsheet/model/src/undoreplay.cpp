/*
 * Replays one undo step on a worksheet and names it for the menu. UndoFormStep and RedoFormStep
 * move the history cursor and pick the item list: before-items for undo, and after-items for redo
 * except for inserts and deletions. Replay then sends each item, by the step's kind, to Remove,
 * Restore, Change or Move. These write the recorded copies back through the worksheet's own
 * setters and tell the sink which items to select, repaint and count in the column list.
 */
#include "spreadsheet/undoreplay.h"

#include <vector>

namespace {

// Item types that act on sums, so that selection and repainting are told the item is a sum.
bool IsSumType(int type) {
    return type == UNDO_ITEM_SUM_BORDERS || type == UNDO_ITEM_SUM_ALIGNMENT ||
           type == UNDO_ITEM_SUM_FONT || type == UNDO_ITEM_SUM_NUMBERFORMAT ||
           type == UNDO_ITEM_SUM_PATTERN || type == UNDO_ITEM_SUM;
}

// Parts of one item's style: a key of the whole form names no item.
bool IsItemPartType(int type) {
    switch (type) {
        case UNDO_ITEM_BORDERS:
        case UNDO_ITEM_SUM_BORDERS:
        case UNDO_ITEM_FONT:
        case UNDO_ITEM_SUM_FONT:
        case UNDO_ITEM_NUMBERFORMAT:
        case UNDO_ITEM_SUM_NUMBERFORMAT:
        case UNDO_ITEM_PATTERN:
        case UNDO_ITEM_SUM_PATTERN:
            return true;
        default:
            return false;
    }
}

// The id the item has once its copy is back: a cell or a sum may come back
// under another id than the key it was found by.
DWORD RestoredId(const CUndoItem& u) {
    // A cell whose id went from 5 to 7 has its undo item keyed 7 holding the copy with id 5, so
    // the id it comes back under is 5.
    if (const CSheetSum* sum = u.Data<CSheetSum>()) return sum->m_dwItem;
    if (const CSheetCell* cell = u.Data<CSheetCell>()) return cell->m_dwItem;
    return static_cast<DWORD>(u.m_nKey);
}

// Writes one recorded copy back with the setter of its type. FALSE when the
// item changed the whole form or was not written.
bool WriteBack(CWorkSheet& ws, const CUndoItem& u, IUndoReplaySink& sink) {
    const DWORD key = static_cast<DWORD>(u.m_nKey);
    // A part item under the form key is turned away before the switch, so it never reaches a
    // setter.
    if (u.m_nKey == kUndoFormKey && IsItemPartType(u.m_nType)) return false;
    switch (u.m_nType) {
        case UNDO_ITEM_BORDERS:
            // Border items carry the whole style; only its borders are written back.
            if (auto* d = u.Data<CCellStyle>()) return ws.SetCellBorders(key, d->m_borders);
            return false;
        case UNDO_ITEM_SUM_BORDERS:
            if (auto* d = u.Data<CCellStyle>()) return ws.SetSumBorders(key, d->m_borders);
            return false;
        case UNDO_ITEM_ALIGNMENT:
            if (auto* d = u.Data<CAlignment>()) return ws.SetCellAlignment(key, *d);
            return false;
        case UNDO_ITEM_SUM_ALIGNMENT:
            if (auto* d = u.Data<CAlignment>()) return ws.SetSumAlignment(key, *d);
            return false;
        case UNDO_ITEM_FONT:
            if (auto* d = u.Data<CCellFont>()) return ws.SetCellFont(key, *d);
            return false;
        case UNDO_ITEM_SUM_FONT:
            if (auto* d = u.Data<CCellFont>()) return ws.SetSumFont(key, *d);
            return false;
        case UNDO_ITEM_NUMBERFORMAT:
            if (auto* d = u.Data<CFormatNumber>()) return ws.SetCellFormatNumber(key, *d);
            return false;
        case UNDO_ITEM_SUM_NUMBERFORMAT:
            if (auto* d = u.Data<CFormatNumber>()) return ws.SetSumFormatNumber(key, *d);
            return false;
        case UNDO_ITEM_PATTERN:
            if (auto* d = u.Data<CPattern>()) return ws.SetCellPattern(key, *d);
            return false;
        case UNDO_ITEM_SUM_PATTERN:
            if (auto* d = u.Data<CPattern>()) return ws.SetSumPattern(key, *d);
            return false;
        case UNDO_ITEM_STYLE:
            if (auto* d = u.Data<CCellStyle>()) {
                if (u.m_nKey == kUndoFormKey) {
                    // The form's default style comes back, but there is no item to select, hence
                    // FALSE.
                    ws.SetDefaultStyle(*d);
                    return false;
                }
                return ws.SetCellStyle(key, *d);
            }
            return false;
        case UNDO_ITEM_BOOKINFO:
            // Book information and page setup are written back but never report an item.
            if (auto* d = u.Data<CBookInfo>()) ws.SetBookInfo(*d);
            return false;
        case UNDO_ITEM_SHEETFMT:
            if (auto* d = u.Data<CSheetFmt>()) ws.SetSheetFmt(*d);
            return false;
        case UNDO_ITEM_CELL:
            if (auto* d = u.Data<CSheetCell>()) return ws.SetCell(key, *d);
            return false;
        case UNDO_ITEM_SUM:
            if (auto* d = u.Data<CSheetSum>()) return ws.SetSum(key, *d);
            return false;
        case UNDO_ITEM_RECORDAREA:
        case UNDO_ITEM_SUMAREA:
            if (auto* d = u.Data<CSize>()) {
                if (u.m_nType == UNDO_ITEM_RECORDAREA)
                    ws.SetRecordArea(*d);
                else
                    ws.SetSumArea(*d);
                // An area size affects the whole view, so the scroll ranges are updated and
                // everything is repainted instead of one item.
                sink.UpdateScrollRanges();
                sink.InvalidateAll();
            }
            return false;
        default:
            return false;
    }
}

void Change(CWorkSheet& ws, const CUndoItem& u, IUndoReplaySink& sink) {
    // Selection and repaint follow only when a single item was written back.
    if (!WriteBack(ws, u, sink)) return;
    const BOOL bSum = IsSumType(u.m_nType);
    const DWORD restored = RestoredId(u);
    // A cell that takes another id takes its column's place on the form
    // with it: the column list's marks follow, as they did when it changed.
    const DWORD replaced = static_cast<DWORD>(u.m_nKey);
    // Example: undoing a change of cell 5 to id 7 takes a use from 7 and gives one to 5.
    if (u.m_nType == UNDO_ITEM_CELL && replaced != restored) {
        sink.CountColumnUse(replaced, FALSE);
        sink.CountColumnUse(restored, TRUE);
    }
    sink.SelectItem(restored, bSum);
    sink.InvalidateItem(restored, bSum);
}

// A move or a resize: repaint the old place and the new one.
void Move(CWorkSheet& ws, const CUndoItem& u, IUndoReplaySink& sink) {
    // The old place is repainted before the write-back, while the item still stands there.
    const bool item = u.m_nType == UNDO_ITEM_CELL || u.m_nType == UNDO_ITEM_SUM;
    const BOOL bSum = u.m_nType == UNDO_ITEM_SUM;
    if (item) sink.InvalidateItem(static_cast<DWORD>(u.m_nKey), bSum);
    // Other item types are still written back but bring no selection.
    if (!WriteBack(ws, u, sink) || !item) return;
    sink.SelectItem(RestoredId(u), bSum);
    sink.InvalidateItem(RestoredId(u), bSum);
}

void Remove(CWorkSheet& ws, const CUndoItem& u, IUndoReplaySink& sink) {
    const DWORD key = static_cast<DWORD>(u.m_nKey);
    if (u.m_nType == UNDO_ITEM_CELL) {
        sink.InvalidateItem(key, FALSE);
        // The column count drops only when the cell was there to delete; sums have no column
        // count.
        if (ws.DeleteCell(key)) sink.CountColumnUse(key, FALSE);
    } else if (u.m_nType == UNDO_ITEM_SUM) {
        sink.InvalidateItem(key, TRUE);
        ws.DeleteSum(key);
    }
}

// Added back keeping its own style.
void Restore(CWorkSheet& ws, const CUndoItem& u, IUndoReplaySink& sink) {
    // FALSE to AddSum and AddCell keeps the recorded style instead of taking the cell's style or
    // the form default; the item type must also match the kind of copy it holds.
    if (auto* sum = u.Data<CSheetSum>(); sum && u.m_nType == UNDO_ITEM_SUM) {
        ws.AddSum(*sum, FALSE);
        sink.SelectItem(sum->m_dwItem, TRUE);
        sink.InvalidateItem(sum->m_dwItem, TRUE);
    } else if (auto* cell = u.Data<CSheetCell>(); cell && u.m_nType == UNDO_ITEM_CELL) {
        ws.AddCell(*cell, FALSE);
        sink.SelectItem(cell->m_dwItem, FALSE);
        sink.InvalidateItem(cell->m_dwItem, FALSE);
        sink.CountColumnUse(cell->m_dwItem, TRUE);
    }
}

// Inserts and deletions hold their items as before-items only.
const std::vector<CUndoItem>& RedoList(const CUndoItemArray& step) {
    return step.m_nKind == UNDO_INSERT || step.m_nKind == UNDO_DELETE ? step.m_arBefore
                                                                      : step.m_arAfter;
}

// Phrase for the step's kind; the menu text puts it after the object phrase and before the undo or
// redo word. Unknown kinds give an empty phrase.
const char* KindText(int kind) {
    switch (kind) {
        case UNDO_INSERT:
            return "挿入を";
        case UNDO_DELETE:
            return "削除を";
        case UNDO_CHANGE:
        case UNDO_PROPERTY:
            return "変更を";
        case UNDO_MOVE:
            return "移動を";
        case UNDO_SIZE:
            return "サイズ変更を";
        default:
            return "";
    }
}

// Phrase for what an item is, taken from the type of the step's first item; a cell and a sum share
// one phrase.
const char* ObjectText(int type) {
    switch (type) {
        case UNDO_ITEM_BORDERS:
        case UNDO_ITEM_SUM_BORDERS:
            return "罫線の";
        case UNDO_ITEM_ALIGNMENT:
        case UNDO_ITEM_SUM_ALIGNMENT:
            return "配置の";
        case UNDO_ITEM_BOOKINFO:
            return "出力先の";
        case UNDO_ITEM_FONT:
        case UNDO_ITEM_SUM_FONT:
            return "フォントの";
        case UNDO_ITEM_STYLE:
            return "スタイルの";
        case UNDO_ITEM_NUMBERFORMAT:
        case UNDO_ITEM_SUM_NUMBERFORMAT:
            return "表示形式の";
        case UNDO_ITEM_PATTERN:
        case UNDO_ITEM_SUM_PATTERN:
            return "パターンの";
        case UNDO_ITEM_CELL:
        case UNDO_ITEM_SUM:
            return "項目の";
        case UNDO_ITEM_SHEETFMT:
            return "書式情報の";
        case UNDO_ITEM_RECORDAREA:
            return "集計行の";
        case UNDO_ITEM_SUMAREA:
            return "総計行の";
        default:
            return "";
    }
}

}  // namespace

namespace {

// Applies the step's list: undo takes an insert's items away and gives a
// deletion's back; redo the other way round.
void Replay(CWorkSheet& ws, const CUndoItemArray& step, const std::vector<CUndoItem>& list,
            bool undo, IUndoReplaySink& sink) {
    // Called with TRUE before any item changes and with FALSE after all of them, bracketing the
    // whole replay.
    sink.InvalidateSelection(TRUE);
    for (const CUndoItem& u : list) {
        // Step kinds not listed leave the item alone.
        switch (step.m_nKind) {
            case UNDO_INSERT:
                undo ? Remove(ws, u, sink) : Restore(ws, u, sink);
                break;
            case UNDO_DELETE:
                undo ? Restore(ws, u, sink) : Remove(ws, u, sink);
                break;
            case UNDO_CHANGE:
            case UNDO_PROPERTY:
                Change(ws, u, sink);
                break;
            case UNDO_MOVE:
            case UNDO_SIZE:
                Move(ws, u, sink);
                break;
        }
        // The first before-item is the state before the property sheet;
        // redo goes on to the last after-item.
        if (undo && step.m_nKind == UNDO_PROPERTY) break;
    }
    // The record area is fitted once, after every item is back.
    sink.FitRecordArea();
    sink.InvalidateSelection(FALSE);
}

}  // namespace

BOOL UndoFormStep(CWorkSheet* pSheet, IUndoReplaySink& sink) {
    // The cursor moves before the replay, so the step just undone becomes the next redo step.
    CUndoItemArray* step = pSheet ? pSheet->GetUndoStep(TRUE) : nullptr;
    if (!step) return FALSE;
    Replay(*pSheet, *step, step->m_arBefore, true, sink);
    return TRUE;
}

BOOL RedoFormStep(CWorkSheet* pSheet, IUndoReplaySink& sink) {
    CUndoItemArray* step = pSheet ? pSheet->GetRedoStep(TRUE) : nullptr;
    if (!step) return FALSE;
    // Inserts and deletions replay their before-items here as well, with Restore and Remove
    // swapped by the undo flag.
    Replay(*pSheet, *step, RedoList(*step), false, sink);
    return TRUE;
}

std::string GetUndoString(CWorkSheet* pSheet) {
    const CUndoItemArray* step = pSheet ? pSheet->GetUndoStep(FALSE) : nullptr;
    // No step, or a step without items, gives the fixed cannot-undo text; otherwise the object
    // phrase, the kind phrase and the undo word are joined.
    if (!step || step->m_arBefore.empty()) return "元に戻せません";
    return std::string(ObjectText(step->m_arBefore.front().m_nType)) + KindText(step->m_nKind) +
           "元に戻す";
}

std::string GetRedoString(CWorkSheet* pSheet) {
    const CUndoItemArray* step = pSheet ? pSheet->GetRedoStep(FALSE) : nullptr;
    // Peeks without moving the cursor and reads the same list RedoFormStep would replay, so an
    // insert is named by its before-item.
    if (!step || RedoList(*step).empty()) return "やり直せません";
    return std::string(ObjectText(RedoList(*step).front().m_nType)) + KindText(step->m_nKind) +
           "やり直す";
}
