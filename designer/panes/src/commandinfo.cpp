/*
 * Implements the command information pane and dialog. CCommandInfoWnd keeps the comment text in
 * text_. On creation it asks the factory set by SetCommandInfoViewFactory for a view, which may be
 * none, and then loads the command's comment into text_ and the view. The view reports edits back
 * into the pane, and the update command writes text_ to the command only when it differs.
 * CCommandInfoDlg collects the command name and the shown columns in OnInitDialog, which has to
 * run after SetCommand and before Rows() is read.
 */
#include "designer/panes/commandinfo.h"

#include "core/columninfo.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"

namespace designer::panes {

namespace {

// The factory is a function-local static, so it exists on first use; until one is set it is empty
// and panes get no view.
CommandInfoViewFactory& InfoViewFactory() {
    static CommandInfoViewFactory factory;
    return factory;
}

}  // namespace

void SetCommandInfoViewFactory(CommandInfoViewFactory factory) {
    InfoViewFactory() = std::move(factory);
}

int CCommandInfoWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The factory is asked once, at creation, so a factory installed later only affects panes
    // created after it.
    if (InfoViewFactory()) view_ = InfoViewFactory()(*this);
    ShowComment();
    return 0;
}

void CCommandInfoWnd::OnDestroy() {
    // The view is released before the window's own destruction, so its controls go first.
    view_.reset();
    CWnd::OnDestroy();
}

void CCommandInfoWnd::ShowComment() {
    // Without a control or command, text_ and the view keep whatever they showed before.
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    if (!command) return;
    BSTR comment;
    command->get_Comment(&comment);
    text_ = comment.str();
    if (view_) view_->SetText(text_);
}

void CCommandInfoWnd::OnUpdateComment() {
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    if (!command) return;
    BSTR comment;
    command->get_Comment(&comment);
    // An unchanged text leaves the command untouched (not modified).
    if (comment.str() != text_) command->put_Comment(BSTR(text_));
}

void CCommandInfoWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The same margin at the left, the right and the bottom.
    const int margin = edit_.left;
    edit_.right = edit_.left + std::max(0, cx - 2 * margin);
    edit_.bottom = edit_.top + std::max(0, cy - edit_.top - margin);
    if (view_) view_->PlaceEdit(edit_);
}

BOOL CCommandInfoWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kIdcUpdate:
            OnUpdateComment();
            return TRUE;
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return CWnd::OnCommand(wParam, lParam);
    }
}

void CCommandInfoWnd::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    dc->FillSolidRect(&bounds, GetSysColor(COLOR_BTNFACE));
}

void CCommandInfoDlg::SetCommand(ICommandInfo* command, IVantorData* data) {
    command_ = command;
    data_ = data;
}

std::vector<std::string> CCommandInfoDlg::Headings() const {
    return {ControlString(kIdsColumnName), ControlString(kIdsDataType)};
}

BOOL CCommandInfoDlg::OnInitDialog() {
    rows_.clear();
    name_.clear();
    if (!command_) return TRUE;
    BSTR name;
    command_->get_CommandName(&name);
    name_ = name.str();
    // The shown columns, each fetched among the shown columns.
    LONG n = 0;
    command_->GetColumnNum(TRUE, &n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        command_->GetColumn(i, TRUE, found.put());
        auto column = found ? found.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) continue;
        BSTR columnName, typeName;
        SHORT type = 0;
        DATA_TYPE kind{};
        column->get_ColumnName(&columnName);
        column->get_Type(&type);
        column->get_DataType(&kind);
        // Without data_ the type name stays empty.
        if (data_) data_->GetTypeName(type, &typeName);
        Row row;
        row.name = columnName.str();
        row.typeName = typeName.str();
        row.data = static_cast<std::uintptr_t>(kind);
        // The image index is twice the data kind, so kind 3 gives image 6.
        row.image = 2 * static_cast<int>(kind);
        rows_.push_back(std::move(row));
    }
    return TRUE;
}

}  // namespace designer::panes
