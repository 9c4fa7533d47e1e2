#pragma once
// The clipboard held open for one command of the grid: copy, cut and paste
// of the selected cells of the current result set. Made on the stack; it
// closes the clipboard when it goes.
#include <functional>

#include "core/vantordata.h"
#include "sheet/cpdata.h"
#include "ui/wnd.h"

namespace sheet {
// The message shown when a paste meets several ranges.
inline constexpr UINT kStrMultipleRanges = 20137;
// The number of the private format, registered when a grid is made.
UINT PrivateClipboardFormat();
// Reports a refused value as the grid's editing does: the result set's own
// text for -300, the grid's messages for -2 to -5, nothing else.
void ReportInputResult(IQueryData* data, SHORT code);
// Clears every cell of every range (rows top to bottom, columns left to
// right) inside one edit bracket; the first refusal is reported and ends
// the clearing. afterRange runs after each range, the refused one too.
// Answers the refusal's code, else 0.
SHORT ClearCells(IQueryData* data, const CSsSelection& selection,
                 const std::function<void(const CSsSel&)>& afterRange);
}  // namespace sheet

class CSsClipboard {
  public:
    CSsClipboard(CWnd* owner, IVantorData* data, const CSsSelection* selection);
    ~CSsClipboard();
    CSsClipboard(const CSsClipboard&) = delete;
    CSsClipboard& operator=(const CSsClipboard&) = delete;

    BOOL IsOpen() const { return opened_; }
    // Open, and the clipboard holds the private format or text.
    BOOL CanPaste() const;
    BOOL Copy();
    // Copies, then clears every selected cell in one edit bracket, stopping
    // at the first refusal; the corners receive the cells cleared.
    BOOL Cut(CSsPos& topLeft, CSsPos& bottomRight);
    // Pastes the private form, else the text; the corners receive the cells
    // pasted.
    BOOL Paste(CSsPos& topLeft, CSsPos& bottomRight);
    void SetText(const CSsCpData& data);
    void SetPrivate(const CSsCpData& data);

  private:
    BOOL opened_ = FALSE;
    ComPtr<IVantorData> data_;
    const CSsSelection* selection_;
};
