#pragma once
// The cells the grid copies from a result set and pastes into one.
#include <functional>

#include "core/querydata.h"
#include "sheet/cpcells.h"
#include "sheet/selection.h"

class CSsCpData : public CSsCpCells {
  public:
    // Empties the rows, then copies the stored texts of the selected cells:
    // with whole columns selected, one row per record of the active range
    // holding the columns of every range side by side in the order they were
    // picked; otherwise the rows of every range stacked in the order the
    // ranges were made.
    HRESULT Build(IQueryData* data, const CSsSelection& selection);
    // The same cells written straight into their two forms, without keeping
    // them: what a copy puts on the clipboard.
    static HRESULT WriteForms(IQueryData* data, const CSsSelection& selection, CSsCpForms& forms);

    // Writes the rows into the records inside one edit bracket (closed also
    // after a refusal). report is called with the first negative code, after
    // which nothing more is written; the answer is that code, else 0.
    // topLeft and bottomRight receive the cells the paste covered.
    SHORT PasteInto(CSsPos& topLeft, CSsPos& bottomRight, IQueryData* data,
                    const CSsSelection& selection, const std::function<void(SHORT)>& report);

  private:
    // Calls cell(text) for every selected cell in the order of the copy, and
    // endRow() after each row.
    template <class OnCell, class OnRowEnd>
    static void Walk(IQueryData* data, const CSsSelection& selection, OnCell cell, OnRowEnd endRow);
};
