// Record mode of the form control: the current record of the result shown
// in the form, moves, find and replace, marks, hides, undo and redo. Each
// member catches a failing call of the result: the error is shown and the
// member answers FALSE, 0 or nothing.
#include "formctl/recordmode.h"

#include <algorithm>

#include "form/control.h"
#include "formctl/formctrl.h"
#include "shared/comcall.h"
#include "ui/gdi.h"

namespace formctl {

namespace {

// A record command's changes as one undo step of the result.
class UndoGroup {
  public:
    // If SHARED_CALL leaves the constructor by an exception, the object is never built and the
    // destructor's EndUndoRecord does not run.
    explicit UndoGroup(IQueryData* q) : q_(q) { SHARED_CALL(IQueryData, q_->BeginUndoRecord()); }
    // Ends the step on every exit from the enclosing block, including early returns and
    // exceptions; the result of EndUndoRecord is ignored.
    ~UndoGroup() { q_->EndUndoRecord(); }
    // Copies are deleted so each begun step is ended exactly once.
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

  private:
    IQueryData* q_;
};

// True for SQL modes 2 and 4. In these modes OpenRecordForm keeps update keys and loads column
// settings, and delete marks are allowed.
bool Editing(SHORT mode) {
    return mode == 2 || mode == 4;
}

}  // namespace

// Handler for a function try block: a ComError is shown through the control and the member returns
// the given value. It is left empty for members that return void.
#define RECORDS_GUARD(failed)   \
    catch (const ComError& e) { \
        ctrl_.ShowError(e);     \
        return failed;          \
    }

// Answers 0 when there is no result or the read fails, which looks the same as being on record 0.
LONG CFormRecordMode::GetCurrentRecord() {
    IQueryData* q = ctrl_.GetQueryData();
    LONG r = 0;
    if (q && FAILED(q->get_CurrentRecord(&r))) r = 0;
    return r;
}

LONG CFormRecordMode::GetRecordCount() {
    IQueryData* q = ctrl_.GetQueryData();
    LONG n = 0;
    if (q && FAILED(q->GetRecordNum(&n))) n = 0;
    return n;
}

// A missing result also counts as empty, because the count then stays 0.
BOOL CFormRecordMode::IsResultEmpty() {
    return GetRecordCount() <= 0 ? TRUE : FALSE;
}

// Resets the canvas, records the command and form names, and loads the items from the command
// before either path. This lets a stored form and a generated one both bind to the same items. An
// empty form name falls back to the command's default form.
BOOL CFormRecordMode::OpenRecordForm(const std::string& command, const std::string& form) try {
    CFormWnd& canvas = ctrl_.Canvas();
    ctrl_.ResetForm(FALSE);
    ctrl_.SetCommandName(command);
    ctrl_.SetFormName(form);
    ComPtr<ICommandInfo> info = ctrl_.FindCommand(command);
    std::string name = form;
    if (name.empty() && info) {
        BSTR def;
        SHARED_CALL(ICommandInfo, info->get_DefaultForm(&def));
        name = def.str();
    }
    ctrl_.Items().LoadFromQuery(ctrl_.GetVantorData(), info.get());
    canvas.SetFormName("Default");
    canvas.SetDataForm(TRUE);
    ComPtr<IFormInfo> stored;
    if (info && !name.empty()) {
        ComPtr<IDispatch> d;
        SHARED_CALL(ICommandInfo, info->GetFormInAll(BSTR(name), d.put()));
        if (d) stored = d.As<IFormInfo>();
    }
    // The SQL mode is read once here, and both paths then use it to decide between keeping and
    // clearing update keys.
    const SHORT mode = static_cast<SHORT>(ctrl_.GetSQLMode());
    if (stored) {
        canvas.SetSimpleForm(FALSE);
        // If the stored form fails to load, the member answers FALSE with the canvas left reset
        // and unbound.
        if (!canvas.LoadForm(stored.get())) return FALSE;
        canvas.BindElementsToItems(ctrl_.Items());
        if (!Editing(mode)) ctrl_.Items().ClearUpdateKeys();
        return TRUE;
    }
    // No stored form: the mode's background on an empty generated form.
    CLayoutData& layout = canvas.GetLayoutData();
    // The layout's current bitmap name and use flag go to GetFormBackImage and are then stored
    // back, so whatever it leaves in them becomes the layout's setting.
    layout.SetBackColor(ctrl_.GetFormBackColor());
    std::string file = layout.GetBitmapFileName();
    BOOL use = layout.GetUseBitmap();
    ctrl_.GetFormBackImage(file, use);
    layout.SetBitmapFileName(file);
    layout.SetUseBitmap(use);
    canvas.SetSimpleForm(TRUE);
    canvas.SetMode(form::kModeRun);
    // The font lives until the function ends, so it outlasts GenerateSimpleForm's use of it.
    CFont font;
    font.CreateFontIndirect(&ctrl_.GetDefaultFormFont());
    ctrl_.CopyLayoutFlags();
    canvas.GenerateSimpleForm(ctrl_.Items(), &font, FALSE);
    if (Editing(mode)) {
        if (IQueryData* q = ctrl_.GetQueryData()) ctrl_.Items().LoadColumnSettings(q, mode);
    } else {
        ctrl_.Items().ClearUpdateKeys();
    }
    // Item settings are applied last, after the column settings have been loaded or the update
    // keys cleared.
    canvas.ApplyItemSettings(ctrl_.Items(), TRUE);
    return TRUE;
}
RECORDS_GUARD(FALSE)

BOOL CFormRecordMode::ShowRecord(LONG record) try {
    IQueryData* q = ctrl_.GetQueryData();
    // With no result or a record past the count, it answers TRUE without showing anything.
    if (!q || record >= GetRecordCount()) return TRUE;
    // The shown flag is set before the reads, so it stays set even if a column read below fails
    // and FALSE is returned.
    ctrl_.SetRecordShown(TRUE);
    CColumnDataArray values;
    RECORD_KIND kind = RECORD_NORMAL;
    const CItemInfoArray& items = ctrl_.Items();
    // Column i is read for item i. The kind written by each read is replaced by the GetRecordKind
    // call below, and that kind picks the back color.
    for (int i = 0; i < items.GetSize(); ++i) {
        BSTR text;
        if (FAILED(q->GetRecordColumnIndex(record, i, &kind, &text))) return FALSE;
        values.Add(std::make_unique<CColumnData>(text.str(), items.GetAt(i)->GetID()));
    }
    LONG ok = 0;
    SHARED_CALL(IQueryData, q->GetRecordKind(record, &kind, &ok));
    ctrl_.Canvas().SetRunControlsBackColor(ctrl_.GetRecordColor(kind));
    ctrl_.Canvas().SetRunControlValues(values);
    return TRUE;
}
RECORDS_GUARD(FALSE)

void CFormRecordMode::SetCurrentPos(LONG column, LONG record) try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return;
    LONG columns = 0;
    SHARED_CALL(IQueryData, q->GetColumnNum(&columns));
    // An out-of-range cell leaves the position unchanged, and no record change is fired.
    if (column < 0 || record < 0 || column >= columns || record >= GetRecordCount()) return;
    // Record first, then column, then the display, the focus by the column's element ID, and
    // finally the event. The result of ShowRecord is ignored.
    SHARED_CALL(IQueryData, q->put_CurrentRecord(record));
    SHARED_CALL(IQueryData, q->put_CurrentColumn(column));
    ShowRecord(record);
    ULONG id = 0;
    SHARED_CALL(IQueryData, q->GetColumnID(column, &id));
    ctrl_.Canvas().FocusControlByElementID(static_cast<int>(id));
    ctrl_.FireRecordChange(record);
}
RECORDS_GUARD()

void CFormRecordMode::GetCurrentPos(LONG* column, LONG* record) {
    *column = 0;
    *record = 0;
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return;
    // Each read falls back to 0 on its own, so a failed column read still returns the real record.
    if (FAILED(q->get_CurrentColumn(column))) *column = 0;
    if (FAILED(q->get_CurrentRecord(record))) *record = 0;
}

// With no record shown there is nothing to commit, so this answers TRUE; otherwise it answers
// whatever CommitAll answers.
BOOL CFormRecordMode::SetUndecidedData() {
    if (!ctrl_.IsRecordShown()) return TRUE;
    return ctrl_.Canvas().CommitAll();
}

BOOL CFormRecordMode::CanMove() {
    // Short-circuit order matters: pending edits are committed only once the result is known to be
    // non-empty and a record is shown.
    return !IsResultEmpty() && ctrl_.IsRecordShown() && SetUndecidedData();
}

// -1 goes to the first record, -2 to the previous one (not below 0), -3 to the next one (not past
// the last) and -4 to the last; any other value is taken as the index. With 5 records and the
// current record at 4, -3 gives 4, which equals the current record, so the answer is FALSE.
BOOL CFormRecordMode::MoveToRecord(LONG index) {
    if (!CanMove()) return FALSE;
    const LONG current = GetCurrentRecord(), count = GetRecordCount();
    LONG target = index;
    switch (index) {
        case -1:
            target = 0;
            break;
        case -2:
            target = std::max<LONG>(current - 1, 0);
            break;
        case -3:
            target = current + 1 < count ? current + 1 : count - 1;
            break;
        case -4:
            target = count - 1;
            break;
        default:
            break;
    }
    // As the grid answers: FALSE when nothing moved.
    if (target < 0 || target >= count || target == current) return FALSE;
    LONG column = 0, record = 0;
    // The move keeps the current column.
    GetCurrentPos(&column, &record);
    SetCurrentPos(column, target);
    // Success is judged by reading the position back, because SetCurrentPos catches its own errors
    // and returns nothing.
    return GetCurrentRecord() == target ? TRUE : FALSE;
}

// Appends a record at position -1 and returns its index, or -1 when there is no result or a call
// fails.
LONG CFormRecordMode::InsertNewRecord() try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return -1;
    LONG n = -1;
    {
        UndoGroup group(q);
        SHARED_CALL(IQueryData, q->InsertRecord(-1, &n));
        // The copy of the previous record's values happens inside the group, so the insert and the
        // copied values undo as one step.
        if (ctrl_.GetCopyOnNewRecord() && n > 0) {
            std::vector<std::string> values;
            if (GetRecordValues(n - 1, values)) SetRecordValues(n, values);
        }
    }
    // Fired after the group has ended, with the new count.
    ctrl_.FireRecordNumChange(GetRecordCount());
    return n;
}
RECORDS_GUARD(-1)

BOOL CFormRecordMode::CanMarkInsertRecord() {
    const int mode = ctrl_.GetSQLMode();
    // Inserting is allowed only with the form enabled, in record mode, and in SQL mode 1 or 4.
    return ctrl_.IsFormEnabled() && ctrl_.GetMode() == kModeRecord && (mode == 1 || mode == 4);
}

BOOL CFormRecordMode::MarkInsertRecord() {
    if (!CanMarkInsertRecord() || !SetUndecidedData()) return FALSE;
    const LONG n = InsertNewRecord();
    if (n < 0) return FALSE;
    // The new record gets focus on its first column.
    SetCurrentPos(0, n);
    return TRUE;
}

BOOL CFormRecordMode::CanMarkDeleteRecord(std::string* menu) {
    const int mode = ctrl_.GetSQLMode();
    // Always sets the menu text. Outside the editing modes it gives the plain mark text and FALSE.
    // With no result or a failed kind read, it gives the plain mark text but TRUE.
    if (!Editing(static_cast<SHORT>(mode))) {
        *menu = ControlModule().String(kStrMarkDelete);
        return FALSE;
    }
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    IQueryData* q = ctrl_.GetQueryData();
    const bool marked =
        q && SUCCEEDED(q->GetRecordKind(GetCurrentRecord(), &kind, &ok)) && (kind & RECORD_DELETE);
    *menu = ControlModule().String(marked ? kStrMarkDeleteCancel : kStrMarkDelete);
    return TRUE;
}

BOOL CFormRecordMode::MarkDeleteRecord() try {
    // Without a result there is nothing to mark.
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return FALSE;
    const LONG record = GetCurrentRecord();
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    // If the kind can't be read or ok is 0, nothing is changed and the answer is FALSE.
    if (FAILED(q->GetRecordKind(record, &kind, &ok)) || !ok) return FALSE;
    {
        UndoGroup group(q);
        LONG done = 0;
        // Toggles the mark. A record marked for deletion is unmarked; any other record goes
        // through DeleteRecord with 1, where HideRecord passes 0. A failure only shows a message,
        // and the member still answers TRUE.
        if (kind & RECORD_DELETE) {
            if (FAILED(q->CancelDeleteRecord(record, &done)) || !done)
                ControlModule().MessageBox(kStrUnmarkFailed, MB_OK | MB_ICONEXCLAMATION);
        } else if (FAILED(q->DeleteRecord(record, 1, &done)) || !done) {
            ControlModule().MessageBox(kStrMarkFailed, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // The kind is read again so the back color shows the state after the toggle.
    SHARED_CALL(IQueryData, q->GetRecordKind(record, &kind, &ok));
    ctrl_.Canvas().SetRunControlsBackColor(ctrl_.GetRecordColor(kind));
    return TRUE;
}
RECORDS_GUARD(FALSE)

BOOL CFormRecordMode::CanHideRecord() {
    const int mode = ctrl_.GetSQLMode();
    // Modes 3 and 5 are excluded, and at least two records are needed so that one remains after
    // hiding.
    return ctrl_.IsFormEnabled() && ctrl_.GetMode() == kModeRecord && mode != 3 && mode != 5 &&
           ctrl_.GetQueryData() && GetRecordCount() >= 2;
}

BOOL CFormRecordMode::HideRecord() try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q || GetRecordCount() <= 1) return FALSE;
    // Pending edits are committed first; the result is ignored.
    SetUndecidedData();
    LONG column = 0, record = 0;
    GetCurrentPos(&column, &record);
    LONG done = 0;
    {
        UndoGroup group(q);
        // Returning from inside the block still ends the undo step through the group's destructor.
        if (FAILED(q->DeleteRecord(record, 0, &done)) || !done) return FALSE;
    }
    const LONG n = GetRecordCount();
    ctrl_.FireRecordNumChange(n);
    // Keeps the column and clamps the record. Hiding record 4 of 5 leaves n = 4, so the position
    // moves to record 3.
    SetCurrentPos(column, std::min(n - 1, record));
    return TRUE;
}
RECORDS_GUARD(FALSE)

BOOL CFormRecordMode::MoveToFirstItem() {
    // Uses the same checks as CanMove, with an enabled form and record mode also required, before
    // focus moves.
    if (!ctrl_.IsFormEnabled() || ctrl_.GetMode() != kModeRecord || IsResultEmpty() ||
        !ctrl_.IsRecordShown() || !SetUndecidedData())
        return FALSE;
    ctrl_.Canvas().FocusFirstControl();
    return TRUE;
}

BOOL CFormRecordMode::MoveToLastItem() {
    if (!ctrl_.IsFormEnabled() || ctrl_.GetMode() != kModeRecord || IsResultEmpty() ||
        !ctrl_.IsRecordShown() || !SetUndecidedData())
        return FALSE;
    ctrl_.Canvas().FocusLastControl();
    return TRUE;
}

// The search starts one cell past the current one. Forward moves along the columns and then to the
// next record; otherwise it moves down the records and then to the next column. Past the end it
// wraps to 0,0. With 3 columns and 10 records, forward from column 2, record 4 gives column 0,
// record 5; backward from column 1, record 9 gives column 2, record 0.
void CFormRecordMode::GetFindStart(BOOL fDirection, LONG& column, LONG& record) {
    IQueryData* q = ctrl_.GetQueryData();
    LONG columns = 0;
    if (q && FAILED(q->GetColumnNum(&columns))) columns = 0;
    const LONG lastRecord = GetRecordCount() - 1, lastColumn = columns - 1;
    LONG c = 0, r = 0;
    GetCurrentPos(&c, &r);
    if (fDirection) {
        if (c + 1 <= lastColumn) {
            column = c + 1;
            record = r;
        } else if (r + 1 > lastRecord) {
            column = record = 0;
        } else {
            column = 0;
            record = r + 1;
        }
    } else if (r + 1 <= lastRecord) {
        column = c;
        record = r + 1;
    } else if (c + 1 > lastColumn) {
        column = record = 0;
    } else {
        column = c + 1;
        record = 0;
    }
}

BOOL CFormRecordMode::FindString(const std::string& find, BOOL fCase, BOOL fWidth,
                                 BOOL fDirection) try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return FALSE;
    LONG column = 0, record = 0;
    // An empty search text starts at the current cell instead of the next one.
    if (find.empty()) {
        GetCurrentPos(&column, &record);
    } else {
        GetFindStart(fDirection, column, record);
    }
    LONG found = 0;
    // record and column carry the start in and the found cell out.
    SHARED_CALL(IQueryData, q->FindString(BSTR(find), fCase, fWidth, fDirection, -1, -1, -1, -1,
                                          &record, &column, &found));
    if (!found) return FALSE;
    SetCurrentPos(column, record);
    // Selects the whole text of the focused control after a find.
    if (CFeControl* c = ctrl_.Canvas().FindControlByID(ctrl_.Canvas().GetCurrentControlID()))
        c->SelectAll();
    return TRUE;
}
RECORDS_GUARD(FALSE)

SHORT CFormRecordMode::ReplaceString(const std::string& find, const std::string& replace,
                                     BOOL fCase, BOOL fWidth, BOOL fDirection, BOOL fAll) try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return 0;
    LONG column = 0, record = 0;
    GetCurrentPos(&column, &record);
    // Built once and reused by every call in the loop.
    const BSTR replacement(replace);
    SHORT result = 0;
    {
        UndoGroup group(q);
        if (!fAll) {
            SHARED_CALL(IQueryData,
                        q->ReplaceString(BSTR(find), replacement, fCase, fWidth, fDirection, -1, -1,
                                         -1, -1, &record, &column, &result));
        } else {
            std::string text = find;
            bool any = false;
            // Repeats until a call returns 0 or less. A negative code is kept as the result; 0
            // gives 1 if any earlier call replaced text, otherwise 0. Two replacements followed by
            // 0 give 1.
            for (;;) {
                SHORT code = 0;
                SHARED_CALL(IQueryData,
                            q->ReplaceString(BSTR(text), replacement, fCase, fWidth, fDirection, -1,
                                             -1, -1, -1, &record, &column, &code));
                if (code <= 0) {
                    result = code < 0 ? code : (any ? 1 : 0);
                    break;
                }
                any = true;
                // An empty text goes on with the same search.
                text.clear();
            }
        }
    }
    // A failed single replace shows the error without moving. For replace all, the position still
    // moves to the last cell reported, and the error is shown afterwards.
    if (result < 0 && !fAll) {
        ctrl_.ShowInputError(result);
        return result;
    }
    SetCurrentPos(column, record);
    if (CFeControl* c = ctrl_.Canvas().FindControlByID(ctrl_.Canvas().GetCurrentControlID()))
        c->SelectAll();
    if (result < 0) ctrl_.ShowInputError(result);
    return result;
}
RECORDS_GUARD(0)

std::string CFormRecordMode::GetCurrentText() {
    IQueryData* q = ctrl_.GetQueryData();
    // Returns an empty string with no result, with no record shown, or when the read fails.
    if (!q || !ctrl_.IsRecordShown()) return {};
    LONG column = 0, record = 0;
    GetCurrentPos(&column, &record);
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR text;
    if (FAILED(q->GetRecordColumnIndex(record, column, &kind, &text))) return {};
    return text.str();
}

void CFormRecordMode::UndoRedo(bool undo) try {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return;
    const LONG before = GetRecordCount();
    LONG record = -1, column = -1;
    SHORT more = 0;
    // Repeats while more is 1, so chained steps are undone or redone in one command.
    do {
        more = 0;
        SHARED_CALL(IQueryData,
                    undo ? q->Undo(&record, &column, &more) : q->Redo(&record, &column, &more));
    } while (more == 1);
    const LONG after = GetRecordCount();
    // The count event fires only when the number of records changed.
    if (after != before) ctrl_.FireRecordNumChange(after);
    // A negative column becomes 0. A record outside the result, including -1, makes SetCurrentPos
    // return without moving.
    SetCurrentPos(column < 0 ? 0 : column, record);
}
RECORDS_GUARD()

void CFormRecordMode::Undo() {
    UndoRedo(true);
}

void CFormRecordMode::Redo() {
    UndoRedo(false);
}

BOOL CFormRecordMode::CanUndo(std::string* menu) {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return FALSE;
    BSTR text;
    LONG ok = 0;
    // The menu text is set only when the call succeeds; the answer follows ok.
    if (FAILED(q->CanUndo(&text, &ok))) return FALSE;
    *menu = text.str();
    return ok ? TRUE : FALSE;
}

BOOL CFormRecordMode::CanRedo(std::string* menu) {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return FALSE;
    BSTR text;
    LONG ok = 0;
    if (FAILED(q->CanRedo(&text, &ok))) return FALSE;
    *menu = text.str();
    return ok ? TRUE : FALSE;
}

void CFormRecordMode::ReportSpool() {
    // Posts the current record as wParam so it is shown again from the message queue, but only
    // while the control is shown and has a window.
    if (ctrl_.IsShown() && ctrl_.GetSafeHwnd())
        ctrl_.PostMessage(kMsgShowRecordAgain, static_cast<WPARAM>(GetCurrentRecord()), 0);
}

// Reads every column of the record. On a failed read it returns FALSE, leaving the columns read so
// far in values.
BOOL CFormRecordMode::GetRecordValues(LONG record, std::vector<std::string>& values) {
    IQueryData* q = ctrl_.GetQueryData();
    values.clear();
    if (!q) return FALSE;
    LONG columns = 0;
    if (FAILED(q->GetColumnNum(&columns))) return FALSE;
    for (LONG i = 0; i < columns; ++i) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        if (FAILED(q->GetRecordColumnIndex(record, i, &kind, &text))) return FALSE;
        values.push_back(text.str());
    }
    return TRUE;
}

void CFormRecordMode::SetRecordValues(LONG record, const std::vector<std::string>& values) {
    IQueryData* q = ctrl_.GetQueryData();
    if (!q) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        SHORT code = 0;
        // Each column's code is ignored, so the copy continues past a value the result rejects.
        q->SetRecordColumnIndex(record, static_cast<LONG>(i), BSTR(values[i]), &code);
    }
}

#undef RECORDS_GUARD

}  // namespace formctl
