#pragma once
// Undo and redo of whole steps of a form's history, and the menu texts that
// name them. The copies are written back through the form's own setters; what
// the display must do about it (selection, repainting, the command tree's use
// marks, scroll ranges) goes to a sink that the sheet window implements.
#include <string>

#include "spreadsheet/worksheet.h"

class IUndoReplaySink {
  public:
    virtual ~IUndoReplaySink() = default;
    // TRUE: repaint the selection and empty it; FALSE: paint the new one.
    virtual void InvalidateSelection(BOOL bEmpty) = 0;
    // Adds the item (a sum with bSum) to the selection.
    virtual void SelectItem(DWORD item, BOOL bSum) = 0;
    virtual void InvalidateItem(DWORD item, BOOL bSum) = 0;
    // The command column with the id is placed once more (bUse) or once less
    // on the form; ids of no column are ignored.
    virtual void CountColumnUse(DWORD item, BOOL bUse) = 0;
    // The record area grows to hold its cells.
    virtual void FitRecordArea() = 0;
    virtual void UpdateScrollRanges() = 0;
    // Repaints the whole window.
    virtual void InvalidateAll() = 0;
};

// FALSE, with nothing changed, when there is no form or nothing to undo or
// redo.
BOOL UndoFormStep(CWorkSheet* pSheet, IUndoReplaySink& sink);
BOOL RedoFormStep(CWorkSheet* pSheet, IUndoReplaySink& sink);

// "項目の挿入を元に戻す" and the like, or "元に戻せません" / "やり直せません".
std::string GetUndoString(CWorkSheet* pSheet);
std::string GetRedoString(CWorkSheet* pSheet);
