// The grid's clipboard commands over the layer's clipboard.
#include "sheet/clipboard.h"

#include "sheet/fit.h"
#include "sheet/sheetctrl.h"
#include "ui/clipboard.h"
#include "ui/module.h"

namespace sheet {

ui::Module& SheetModule();

UINT PrivateClipboardFormat() {
    // Registered on the first call only; the function-local static keeps the id for every later
    // call.
    static const UINT format = ui::RegisterClipboardFormat(CSsCpCells::kPrivateFormatName);
    return format;
}

// Incorrect data shows the data's own last error text, when there is some. The four known codes
// map to string resources. Any other code, success included, shows nothing.
void ReportInputResult(IQueryData* data, SHORT code) {
    if (code == INPUT_INCORRECT_DATA) {
        BSTR text;
        if (data && SUCCEEDED(data->GetLastInputError(&text)) && !text.empty())
            SheetModule().MessageBox(text.view(), MB_OK);
        return;
    }
    UINT id = 0;
    switch (code) {
        case INPUT_NOT_EDITRECORD:
            id = kStrDeletedRecord;
            break;
        case INPUT_WRONG_TYPE:
            id = kStrNumericText;
            break;
        case INPUT_NOT_NULL:
            id = kStrNotNull;
            break;
        case INPUT_OVER_LENGTH:
            id = kStrTooLong;
            break;
        default:
            return;
    }
    SheetModule().MessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

// Writes an empty string to every cell of each range, all inside one undo record that is closed
// even on failure. The first negative code is reported and stops the clearing. afterRange still
// runs for the range that failed, and no later range is touched. data must not be null. Returns
// that code, or 0.
SHORT ClearCells(IQueryData* data, const CSsSelection& selection,
                 const std::function<void(const CSsSel&)>& afterRange) {
    SHORT failed = 0;
    const BSTR empty("");
    data->BeginUndoRecord();
    for (const CSsSel* sel : selection.GetList()) {
        const CSsPos tl = sel->GetTopLeft(), br = sel->GetBottomRight();
        for (int row = tl.GetRow(); row <= br.GetRow() && !failed; ++row) {
            for (int col = tl.GetCol(); col <= br.GetCol(); ++col) {
                SHORT code = 0;
                data->SetRecordColumnIndex(row, col, empty, &code);
                if (code < 0) {
                    failed = code;
                    ReportInputResult(data, code);
                    // Leaves only the column loop; the row loop's !failed test ends the rest of
                    // the range.
                    break;
                }
            }
        }
        if (afterRange) afterRange(*sel);
        if (failed) break;
    }
    data->EndUndoRecord();
    return failed;
}

}  // namespace sheet

CSsClipboard::CSsClipboard(CWnd* owner, IVantorData* data, const CSsSelection* selection)
    : data_(data), selection_(selection) {
    // The clipboard stays open for the object's lifetime. Every operation checks opened_, and the
    // destructor closes it only if opening succeeded.
    opened_ = OpenClipboard(owner ? owner->m_hWnd : nullptr);
}

CSsClipboard::~CSsClipboard() {
    if (opened_) CloseClipboard();
}

BOOL CSsClipboard::CanPaste() const {
    return opened_ && (IsClipboardFormatAvailable(sheet::PrivateClipboardFormat()) ||
                       IsClipboardFormatAvailable(CF_TEXT));
}

void CSsClipboard::SetText(const CSsCpData& data) {
    SetClipboardData(CF_TEXT, data.GetText());
}

void CSsClipboard::SetPrivate(const CSsCpData& data) {
    // Rows the private form cannot carry travel as text only.
    if (std::optional<std::string> block = data.GetPrivate())
        SetClipboardData(sheet::PrivateClipboardFormat(), std::move(*block));
}

BOOL CSsClipboard::Copy() {
    // Emptying first takes ownership of the clipboard, which the SetClipboardData calls below
    // need.
    if (!opened_ || !EmptyClipboard()) return FALSE;
    CSsCpForms forms;
    ComPtr<IQueryData> q = sheet::CurrentResult(data_.get());
    if (FAILED(CSsCpData::WriteForms(q.get(), *selection_, forms))) return FALSE;
    SetClipboardData(CF_TEXT, forms.TakeText());
    // Rows the private form cannot carry travel as text only.
    if (std::optional<std::string> block = forms.TakePrivate())
        SetClipboardData(sheet::PrivateClipboardFormat(), std::move(*block));
    return TRUE;
}

// Copies first, then clears. topLeft and bottomRight become the bounding box of the active range
// and of every range that clearing reached. A cell that refuses the empty value is reported by a
// message box, not through the return value.
BOOL CSsClipboard::Cut(CSsPos& topLeft, CSsPos& bottomRight) {
    if (!Copy()) return FALSE;
    ComPtr<IQueryData> q = sheet::CurrentResult(data_.get());
    if (!q) return FALSE;
    const CSsSel& active = selection_->GetActive();
    topLeft = active.GetTopLeft();
    bottomRight = active.GetBottomRight();
    sheet::ClearCells(q.get(), *selection_, [&](const CSsSel& sel) {
        const CSsPos tl = sel.GetTopLeft(), br = sel.GetBottomRight();
        topLeft = CSsPos(std::min(topLeft.GetCol(), tl.GetCol()),
                         std::min(topLeft.GetRow(), tl.GetRow()));
        bottomRight = CSsPos(std::max(bottomRight.GetCol(), br.GetCol()),
                             std::max(bottomRight.GetRow(), br.GetRow()));
    });
    return TRUE;
}

BOOL CSsClipboard::Paste(CSsPos& topLeft, CSsPos& bottomRight) {
    if (!opened_) return FALSE;
    // A block can only be pasted against a single range.
    if (selection_->IsMulti()) {
        sheet::SheetModule().MessageBox(sheet::kStrMultipleRanges, MB_OK);
        return FALSE;
    }
    CSsCpData cells;
    // The private form is preferred, because it keeps the cell boundaries exactly; tab-separated
    // text is the fallback.
    if (std::optional<std::string> block = GetClipboardData(sheet::PrivateClipboardFormat())) {
        cells.ReadPrivate(block->data(), block->size());
    } else if (std::optional<std::string> text = GetClipboardData(CF_TEXT)) {
        cells.ReadText(text->data(), text->size());
    } else {
        return FALSE;
    }
    ComPtr<IQueryData> q = sheet::CurrentResult(data_.get());
    if (!q) return FALSE;
    cells.PasteInto(topLeft, bottomRight, q.get(), *selection_,
                    [&](SHORT code) { sheet::ReportInputResult(q.get(), code); });
    return TRUE;
}
