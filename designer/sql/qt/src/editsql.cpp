/*
 * Runs the SQL text edit. The program sets a statement with SetSQL, which also parses the FROM
 * clause's correlation names and clears the modified flag; each user edit arrives as EN_CHANGE and
 * marks both the edit and the control's current command changed. Columns reach the text through
 * InsertColumns, called directly or from CEditSqlDropTarget, which moves an insertion mark during
 * a drag, shows it through ShowMark and drops at the point. The context menu is registered once
 * per module, copied and grayed on each showing, and the chosen id goes to DoMenuCommand. The drop
 * target exists only between OnCreate and OnDestroy.
 */
#include "designer/sql/qt/editsql.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <mutex>

#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/clipboard.h"
#include "ui/gdi.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/system.h"

namespace designer::sql {

// Every CEditSQL constructor calls this; call_once adds the menu to the module only on the first
// call, so several edits share one template.
void RegisterSqlEditResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        using T = ui::MenuItemTemplate;
        ControlModule().AddMenu(
            kSqlEditMenu,
            {T::Popup(
                "SQL",
                {T::Command(kCmdUndo, "元に戻す(&U)"), T::Separator(),
                 T::Command(kCmdCut, "切り取り(&T)"), T::Command(kCmdCopy, "コピー(&C)"),
                 T::Command(kCmdPaste, "貼り付け(&P)"), T::Command(kCmdClear, "削除(&D)"),
                 T::Separator(), T::Command(kCmdSelectAll, "すべて選択(&A)"), T::Separator(),
                 T::Command(32832, "カンマ(&O)"),
                 T::Popup("キーワード(&K)",
                          {T::Command(32834, "AND(&A)"), T::Command(32835, "OR(&O)"),
                           T::Command(32818, "SELECT(&S)"), T::Command(32819, "FROM(&F)"),
                           T::Command(32820, "WHERE(&W)"), T::Command(kCmdVariable, "可変値(&V)")}),
                 T::Popup("演算子(&R)",
                          {T::Command(32821, "="), T::Command(32822, "<>"), T::Command(32823, ">"),
                           T::Command(32824, ">="), T::Command(32825, "<"), T::Command(32826, "<="),
                           T::Command(32827, "LIKE"), T::Command(32833, "BETWEEN"),
                           T::Command(32829, "IN"), T::Command(32830, "IS NULL"),
                           T::Command(32831, "IS NOT NULL")})})});
    });
}

// -- the edit --

CEditSQL::CEditSQL(CVantorCtrl* ctrl) : ctrl_(ctrl) {
    // Registering here means ContextMenu's LoadMenu can find the menu before the window is ever
    // shown.
    RegisterSqlEditResources();
}

CEditSQL::~CEditSQL() {
    // Destroying the window here still runs OnDestroy, which revokes the drop target before the
    // members go away.
    if (GetSafeHwnd()) DestroyWindow();
}

int CEditSQL::OnCreate(CREATESTRUCT* cs) {
    if (CEdit::OnCreate(cs) == -1) return -1;
    // Made only once the window exists, because Register needs this window to attach to.
    dropTarget_ = std::make_unique<CEditSqlDropTarget>(this);
    dropTarget_->Register(this);
    if (auto* text = qobject_cast<QPlainTextEdit*>(Widget())) {
        // The menu is ours, not the widget's.
        text->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(text, &QWidget::customContextMenuRequested, text,
                         [this, text](const QPoint& at) {
                             // Without a selection the caret first goes where
                             // the right button was pressed.
                             if (!CanCopy()) {
                                 const int caret = CharFromPos(CPoint(at.x(), at.y()));
                                 SetSel(caret, caret);
                             }
                             // OnContextMenu expects screen coordinates, so the widget-local point
                             // is mapped to global first.
                             QPoint global = text->mapToGlobal(at);
                             OnContextMenu(this, CPoint(global.x(), global.y()));
                         });
    }
    return 0;
}

void CEditSQL::OnDestroy() {
    if (dropTarget_) {
        // Revoked before reset so no drag event can reach a target that is being freed.
        dropTarget_->Revoke();
        dropTarget_.reset();
    }
    CEdit::OnDestroy();
}

// The text is set before the correlations are parsed and before modified_ is cleared last. For the
// test's statement ending in "SALES"."ORDERS" WOW01, the map holds SALES.ORDERS → WOW01.
void CEditSQL::SetSQL(const std::string& text, const std::string& quote) {
    quote_ = quote;
    SetWindowText(text);
    correlations_ = ParseCorrelations(text);
    modified_ = false;
}

BOOL CEditSQL::InsertColumns(CPoint point, const ColumnDragBlock& block, BOOL) {
    // Both coordinates must differ from -1; a point such as (-1, 40) also counts as no point, and
    // the insertion goes at the current caret or replaces the selection.
    if (point.x != -1 && point.y != -1) {
        const int at = CharFromPos(point);
        SetSel(at, at);
    }
    // Replaced as one undoable step. An empty block inserts nothing, yet the edit still takes
    // focus and the result is TRUE. With caret 7 and columns A, B, C of SALES.ORDERS this writes
    // WOW01."A", WOW01."B", WOW01."C".
    if (!block.columns.empty()) ReplaceSel(ColumnsText(block, quote_, correlations_), TRUE);
    SetFocus();
    return TRUE;
}

BOOL CEditSQL::CanCopy() const {
    int a = 0, b = 0;
    GetSel(a, b);
    // Copy is possible only when the selection is not empty; CanCut relies on the same test.
    return a != b ? TRUE : FALSE;
}

BOOL CEditSQL::OnReflectedNotify(UINT code) {
    if (code != EN_CHANGE) return FALSE;
    // Set for user edits; only SetSQL clears it again. The command is marked dirty only when there
    // is a control and it has a current command.
    modified_ = true;
    if (ctrl_) {
        if (ComPtr<ICommandInfo> command = ctrl_->GetCommandInfoPtr()) command->SetDirty(TRUE);
    }
    return FALSE;
}

BOOL CEditSQL::DoMenuCommand(UINT id) {
    // The insert table is searched before the edit commands, so an id found there always inserts
    // its text.
    for (const SqlMenuInsert& entry : kSqlMenuInserts) {
        if (entry.id != id) continue;
        ReplaceSel(entry.text, TRUE);
        if (id == kCmdVariable) {
            // The blank between "#" and "]" is where the user types the name.
            int a = 0, b = 0;
            GetSel(a, b);
            // After " [# ] " goes in at 9 in "WHERE X =", the caret b is 15; selecting 12 to 13
            // picks the blank just before "]".
            SetSel(b - 3, b - 2);
        }
        return TRUE;
    }
    switch (id) {
        case kCmdUndo:
            Undo();
            return TRUE;
        case kCmdCut:
            Cut();
            return TRUE;
        case kCmdCopy:
            Copy();
            return TRUE;
        case kCmdPaste:
            Paste();
            return TRUE;
        case kCmdClear:
            Clear();
            return TRUE;
        case kCmdSelectAll:
            // An end of -1 selects through the end of the text.
            SetSel(0, -1);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CEditSQL::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only a command with no control handle is tried as a menu id; control notifications go
    // straight to the base class.
    if (lParam == 0 && DoMenuCommand(LOWORD(wParam))) return TRUE;
    return CEdit::OnCommand(wParam, lParam);
}

std::unique_ptr<CMenu> CEditSQL::ContextMenu() const {
    CMenu menu;
    // Null when the template cannot be loaded or has no first popup; OnContextMenu then shows
    // nothing.
    if (!menu.LoadMenu(ControlModule(), kSqlEditMenu) || !menu.GetSubMenu(0)) return nullptr;
    // The popup is copied, so graying below touches only this showing, not the registered
    // template.
    auto popup = std::make_unique<CMenu>(*menu.GetSubMenu(0));
    if (!CanUndo()) popup->EnableMenuItem(kCmdUndo, MF_BYCOMMAND | MF_GRAYED);
    if (!CanCopy()) {
        for (UINT id : {kCmdCut, kCmdCopy, kCmdClear})
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    }
    // Paste is grayed unless text is on the clipboard.
    if (!IsClipboardFormatAvailable(CF_TEXT))
        popup->EnableMenuItem(kCmdPaste, MF_BYCOMMAND | MF_GRAYED);
    return popup;
}

void CEditSQL::OnContextMenu(CWnd*, CPoint point) {
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the text area's top-left corner, 5 pixels in.
        point = CPoint(5, 5);
        ClientToScreen(&point);
    }
    std::unique_ptr<CMenu> menu = ContextMenu();
    if (!menu) return;
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
    // TPM_RETURNCMD returns the chosen id instead of posting it, and 0 when the menu is dismissed.
    const UINT id = static_cast<UINT>(menu->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    ::SetCursor(LoadStandardCursor(IDC_IBEAM));
    if (id) DoMenuCommand(id);
}

void CEditSQL::OnRButtonDown(UINT flags, CPoint point) {
    // Same rule as the Qt context-menu handler: with nothing selected, the caret moves to the
    // click before the menu appears.
    if (!CanCopy()) {
        const int at = CharFromPos(point);
        SetSel(at, at);
    }
    CEdit::OnRButtonDown(flags, point);
}

void CEditSQL::ShowMark(const CRect& rect) {
    mark_ = rect;
    auto* text = qobject_cast<QPlainTextEdit*>(Widget());
    if (!text) return;
    // An overlay over the text, painted with the next paint; it never takes
    // the mouse.
    if (!markWidget_) {
        // Created once, as a child of the text widget, so it follows the widget and is freed with
        // it. Its fill is the palette's text colour.
        auto* frame = new QFrame(text);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Text));
        frame->setPalette(palette);
        markWidget_ = frame;
    }
    // An empty rectangle only hides the overlay; the widget is kept for the next drag.
    if (rect.IsRectEmpty()) {
        markWidget_->hide();
        return;
    }
    // raise keeps the mark above the text's own viewport.
    markWidget_->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    markWidget_->show();
    markWidget_->raise();
}

BOOL CEditSQL::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(LoadStandardCursor(IDC_IBEAM));
    return TRUE;
}

// -- the drop target --

CRect CEditSqlDropTarget::MarkRect() const {
    // (-1, -1) means no mark, so the rectangle is empty and ShowMark hides the overlay.
    if (mark_.x == -1 && mark_.y == -1) return CRect();
    int height = 0;
    CFont* font = edit_->GetFont();
    if (!font) font = static_cast<CFont*>(ui::GetStockObject(SYSTEM_FONT));
    // lfHeight can be negative, so its magnitude is used. Without any font, the height stays 0 and
    // the rectangle is empty.
    if (font) height = std::abs(font->Log().lfHeight);
    return CRect(mark_.x, mark_.y, mark_.x + 2, mark_.y + height);
}

void CEditSqlDropTarget::RemoveMark() {
    // Returns early when there is no mark, so repeated leaves cost nothing.
    if (mark_.x == -1 && mark_.y == -1) return;
    mark_ = CPoint(-1, -1);
    edit_->ShowMark(CRect());
}

DROPEFFECT CEditSqlDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                           CPoint point) {
    // Entering is treated as a first move, so the mark shows at once.
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CEditSqlDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) {
    // Any data without the column format is refused, and the column cursor flag is cleared.
    if (!data || !data->IsDataAvailable(dragdrop::ColumnFormat())) {
        dragdrop::SetColumnCursorFlag(FALSE);
        return DROPEFFECT_NONE;
    }
    dragdrop::SetColumnCursorFlag(TRUE);
    // The point becomes a character index and then that character's top-left. In the test, a point
    // one pixel right and two down of character 7 puts the mark exactly at PosFromChar(7).
    const int at = LOWORD(static_cast<std::uintptr_t>(edit_->CharFromPos(point)));
    const CPoint where = edit_->PosFromChar(at);
    // The overlay is moved only when the mark lands on a different character, not on every mouse
    // move.
    if (where != mark_) {
        RemoveMark();
        mark_ = where;
        edit_->ShowMark(MarkRect());
    }
    return DROPEFFECT_COPY;
}

void CEditSqlDropTarget::OnDragLeave(CWnd*) {
    RemoveMark();
}

BOOL CEditSqlDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    // The mark goes first so it disappears whether or not the drop succeeds.
    RemoveMark();
    if (!data) return FALSE;
    auto bytes = data->GetGlobalData(dragdrop::ColumnFormat());
    auto block = bytes ? dragdrop::ReadColumnBlock(*bytes) : std::nullopt;
    // Missing bytes or a block that cannot be read both refuse the drop and leave the text
    // unchanged.
    if (!block) return FALSE;
    return edit_->InsertColumns(point, *block);
}

}  // namespace designer::sql
