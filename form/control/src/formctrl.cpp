// The form control: construction, data sites, properties, the colour model,
// switching on and off, and the services the canvas asks of its host.
#include "formctl/formctrl.h"

#include <cmath>
#include <cstdio>

#include "com/latebound.h"

#include "form/control.h"
#include "form/element.h"
#include "formctl/designcmds.h"
#include "formctl/itemlists.h"
#include "formctl/recordmode.h"
#include "shared/comcall.h"
#include "shared/pickerresources.h"
#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/system.h"

namespace formctl {

namespace {

// Adds the control's strings to the form module's table under the control's ids. The undo and redo
// formats hold %1 for the action's text, and the call-failed text holds %s for the error code.
void AddControlStrings(ui::Module& m) {
    m.AddString(kStrUserType, "TOLQ VantorForm Control");
    m.AddString(kStrPageType, "TOLQ VantorForm Property Page");
    m.AddString(kStrPageCaption, "General");
    m.AddString(kStrMarkDeleteCancel, "削除レコード解除(&M)");
    m.AddString(kStrMarkDelete, "削除レコード指定(&M)");
    m.AddString(kStrMarkFailed, "削除するレコードに指定できませんでした。");
    m.AddString(kStrUnmarkFailed, "削除レコードの指定が解除できませんでした。");
    m.AddString(kStrIndexError, "インデックスエラーです。");
    m.AddString(kStrDeletedRecord, "削除指定されているレコードを編集することはできません。");
    m.AddString(kStrNumericText, "数値項目に文字を入力することはできません。");
    m.AddString(kStrNotNull, "この項目に空白値を設定することはできません。");
    m.AddString(kStrTooLong, "桁数を超えています。");
    m.AddString(kStrFormNotFound, "指定したフォームが見つかりません。");
    m.AddString(kStrUnboundControl, "オブジェクトと項目が関連付けられていません。");
    m.AddString(kStrRegisterEdited, "編集中のフォームを登録しますか？");
    m.AddString(kStrUndoMenu, "%1(&U)");
    m.AddString(kStrRedoMenu, "%1(&R)");
    m.AddString(kStrCallFailed, "フォームの処理に失敗しました。(エラー %s)");
    m.AddString(kStrEndTest, "テストの終了");
    m.AddString(kStrEndTabOrder, "タブオーダーの終了(&B)");
    m.AddString(kStrTest, "テスト");
    m.AddString(kStrTabOrder, "タブオーダー(&B)");
    m.AddString(kStrAboutText, "VantorForm フォームコントロール バージョン 1.0");
}

}  // namespace

LOGFONT BuiltInFormFont() {
    LOGFONT lf;
    // 9 points at the logical resolution.
    lf.lfHeight = -static_cast<LONG>(std::lround(9 * ui::kLogPixels / 72.0));
    lf.lfWeight = kDefaultFontWeight;
    lf.lfCharSet = 1;
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    return lf;
}

ui::Module& ControlModule() {
    // The strings are added once, on the first call, by the initialiser of a function-local
    // static, which C++ runs only once even if calls come in at the same time; later calls return
    // the same module.
    static ui::Module& m = []() -> ui::Module& {
        ui::Module& module = form::FormModule();
        AddControlStrings(module);
        return module;
    }();
    return m;
}

}  // namespace formctl

using namespace formctl;

CVantorFormCtrl::CVantorFormCtrl()
    : m_FormWnd(this),
      m_pRecords(std::make_unique<CFormRecordMode>(*this)),
      m_pDesign(std::make_unique<CFormDesignCommands>(*this)) {
    // Called for its effect: the control's strings are in the module before any menu or message
    // needs them.
    ControlModule();
    // The record colours are indexed as GetRecordColor reads them: 0 delete, 1 insert, 2 update, 3
    // plain, 4 warning.
    m_crRecord[0] = kColorDelete;
    m_crRecord[1] = kColorInsert;
    m_crRecord[2] = kColorUpdate;
    // The host sets it with the others; until then the window colour.
    m_crRecord[3] = GetSysColor(COLOR_WINDOW);
    m_crRecord[4] = kWarningRecordColor;
    m_DefaultFormFont = BuiltInFormFont();
    // Read once per process, by the first control.
    form::GetIgnoreColor();
}

CVantorFormCtrl::~CVantorFormCtrl() {
    if (m_hWnd) DestroyWindow();
}

// ---- data sites

namespace {
template <class I>
void TakeSite(IDispatch* p, ComPtr<I>* site) {
    // The old interface is released first, so passing null clears the site instead of keeping the
    // previous one.
    site->reset();
    // An object without the interface leaves the site empty.
    if (p) p->QueryInterface(I::kIid, site->put_void());
}
}  // namespace

void CVantorFormCtrl::SetVantorDataSite(IDispatch* p) {
    TakeSite(p, &m_DataSite);
}
void CVantorFormCtrl::SetCommandFileDataSite(IDispatch* p) {
    TakeSite(p, &m_CommandFileSite);
}
void CVantorFormCtrl::SetCommandInfoDataSite(IDispatch* p) {
    TakeSite(p, &m_CommandInfoSite);
}

// ---- properties

void CVantorFormCtrl::CopyLayoutFlags() {
    // Copies the three layout properties into the canvas's layout data, where the relayout of a
    // generated form reads them.
    CLayoutData& layout = m_FormWnd.GetLayoutData();
    layout.SetTitleItemNo(m_bTitleItemNo);
    layout.SetTitleColumnLength(m_bTitleColumnLength);
    layout.SetUseMultiLine(m_bUseMultiLine);
}

void CVantorFormCtrl::ApplyLayoutFlags() {
    CopyLayoutFlags();
    // Each layout flag change marks the control modified and lays out a generated form again at
    // once.
    m_bModified = TRUE;
    RelayoutGeneratedForm();
}

void CVantorFormCtrl::RelayoutGeneratedForm() {
    // Only a form generated for record mode follows the layout properties.
    if (!m_FormWnd.IsSimpleForm()) return;
    // The default font is created for this one call and released when the function returns.
    CFont font;
    font.CreateFontIndirect(&m_DefaultFormFont);
    m_FormWnd.RelayoutSimpleForm(m_Items, &font);
}

void CVantorFormCtrl::SetTitleItemNo(BOOL v) {
    m_bTitleItemNo = v ? TRUE : FALSE;
    ApplyLayoutFlags();
}
void CVantorFormCtrl::SetTitleColumnLength(BOOL v) {
    m_bTitleColumnLength = v ? TRUE : FALSE;
    ApplyLayoutFlags();
}
void CVantorFormCtrl::SetUseMultiLine(BOOL v) {
    m_bUseMultiLine = v ? TRUE : FALSE;
    ApplyLayoutFlags();
}

void CVantorFormCtrl::SetCommandName(std::string name) {
    m_strCommandName = std::move(name);
    // The current command name is reset too; Show selects it in the tree, and GetCommandInfo looks
    // it up.
    m_strCurrentCommandName = m_strCommandName;
}

void CVantorFormCtrl::SetFormName(std::string name) {
    m_strFormName = std::move(name);
    m_strCurrentFormName = m_strFormName;
}

void CVantorFormCtrl::SetCopyOnNewRecord(BOOL v) {
    m_bCopyOnNewRecord = v ? TRUE : FALSE;
    m_bModified = TRUE;
}

void CVantorFormCtrl::SetDateFormat(std::string v) {
    m_strDateFormat = std::move(v);
    m_bModified = TRUE;
}

namespace {
// The mode group (0 select, 1 insert, 2 delete, 3 update) of an SQL mode;
// -1 above 5.
int ModeGroup(int sqlMode) {
    // SQL modes 2 and 3 share the delete group's colour and picture, and 4 and 5 share the update
    // group's. Mode 6 or any negative mode gives -1.
    switch (sqlMode) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
        case 3:
            return 2;
        case 4:
        case 5:
            return 3;
        default:
            return -1;
    }
}
}  // namespace

void CVantorFormCtrl::SetModeColor(int which, COLORREF c) {
    // The colour is stored for its group even when another group is current; the control is marked
    // modified only when the colour is applied.
    m_crMode[which] = c;
    // Only the colour of the current mode reaches the open form.
    if (ModeGroup(m_nSQLMode) != which) return;
    ApplyModeColor(which);
    m_bModified = TRUE;
}

// Sets the layout background and repaints the canvas only if it has a window. Before then the
// layout data alone keeps the colour.
void CVantorFormCtrl::ApplyModeColor(int which) {
    m_FormWnd.GetLayoutData().SetBackColor(m_crMode[which]);
    if (m_FormWnd.GetSafeHwnd()) m_FormWnd.Invalidate(TRUE);
}

void CVantorFormCtrl::SetRecordColorOf(int which, COLORREF c) {
    m_crRecord[which] = c;
    m_bModified = TRUE;
}

void CVantorFormCtrl::SetModeImage(int which, BOOL use, std::string file) {
    m_strImage[which] = std::move(file);
    m_bUseImage[which] = use ? TRUE : FALSE;
    // As with colours, the picture reaches the layout only when its group is the current one.
    if (ModeGroup(m_nSQLMode) != which) return;
    CLayoutData& layout = m_FormWnd.GetLayoutData();
    layout.SetBitmapFileName(m_strImage[which]);
    layout.SetUseBitmap(m_bUseImage[which]);
    m_bModified = TRUE;
}

void CVantorFormCtrl::SetMode(SHORT mode) {
    m_nMode = mode;
    LayoutCanvas();
    // Any mode other than design runs the canvas. The control lays the canvas out for the new mode
    // before switching it.
    m_FormWnd.SetMode(mode != kModeDesign ? form::kModeRun : form::kModeDesign);
}

void CVantorFormCtrl::SetSQLMode(SHORT mode) {
    // The mode is kept even if reloading the items' column settings for it fails; a COM failure is
    // shown as a message.
    m_nSQLMode = mode;
    try {
        if (IQueryData* q = GetQueryData()) {
            m_Items.LoadColumnSettings(q, mode);
        }
    } catch (const ComError& e) {
        ShowError(e);
    }
}

void CVantorFormCtrl::SetDefaultFormFont(IDispatch* font) {
    // Starts from the built-in font, so any property the object lacks or cannot convert keeps its
    // built-in value, and a null font resets to it.
    LOGFONT lf = BuiltInFormFont();
    if (font) {
        // The font is read by property name through late-bound gets, so any object exposing these
        // names will do.
        LateBound f{ComPtr<IDispatch>(font)};
        auto read = [&](const char* name, VARTYPE vt, VARIANT* out) {
            VARIANT v;
            // A property counts only if it can be read and converted to the wanted type.
            return SUCCEEDED(f.Get(name, &v)) && SUCCEEDED(VariantChangeType(out, &v, 0, vt));
        };
        VARIANT v;
        // An empty name, and a size or weight of zero or less, are ignored. The size in points is
        // converted like the built-in 9 points: 12 points at 96 pixels per inch gives -16.
        if (read("Name", VT_BSTR, &v) && !v.bstrVal.empty()) ui::SetFaceName(lf, v.bstrVal.str());
        if (read("Size", VT_R8, &v) && v.dblVal > 0)
            lf.lfHeight = -static_cast<LONG>(std::lround(v.dblVal * ui::kLogPixels / 72.0));
        if (read("Weight", VT_I4, &v) && v.lVal > 0) lf.lfWeight = v.lVal;
        // The three style flags are taken whenever they can be read, so false clears them. The
        // charset is cut down to a byte.
        if (read("Italic", VT_BOOL, &v)) lf.lfItalic = v.boolVal ? 1 : 0;
        if (read("Underline", VT_BOOL, &v)) lf.lfUnderline = v.boolVal ? 1 : 0;
        if (read("Strikethrough", VT_BOOL, &v)) lf.lfStrikeOut = v.boolVal ? 1 : 0;
        if (read("Charset", VT_I4, &v)) lf.lfCharSet = static_cast<BYTE>(v.lVal);
    }
    m_DefaultFormFont = lf;
    RelayoutGeneratedForm();
}

BOOL CVantorFormCtrl::GetGridOn() const {
    return m_FormWnd.GetLayoutData().GetShowGrid();
}

void CVantorFormCtrl::SetGridOn(BOOL on) {
    m_FormWnd.SetShowGrid(on);
}

// ---- colours of generated forms and records

COLORREF CVantorFormCtrl::GetFormBackColor() const {
    const int group = ModeGroup(m_nSQLMode);
    // With no mode group, the colour is 0.
    return group < 0 ? 0 : m_crMode[group];
}

void CVantorFormCtrl::GetFormBackImage(std::string& file, BOOL& use) const {
    const int group = ModeGroup(m_nSQLMode);
    // Above the known modes the picture stays as it was.
    if (group < 0) return;
    file = m_strImage[group];
    use = m_bUseImage[group];
}

// kind is tested in order: delete as a bit, insert and update only as the whole value, then
// warning as a bit. Insert combined with the warning bit fails both exact tests and gets the
// warning colour; anything left gets the plain colour.
COLORREF CVantorFormCtrl::GetRecordColor(LONG kind) {
    // The delete mark wins over insert and update.
    if (kind & RECORD_DELETE) return m_crRecord[0];
    if (kind == RECORD_INSERT) return m_crRecord[1];
    if (kind == RECORD_UPDATE) return m_crRecord[2];
    if (kind & RECORD_WARNING) return m_crRecord[4];
    return m_crRecord[3];
}

// ---- switching on and off

void CVantorFormCtrl::ResetForm(BOOL bRelayout) {
    // Run controls go before the canvas is cleared. The item and variable lists are emptied and
    // refilled, so the panes show no old rows. bRelayout is passed to Clear and also decides
    // whether the canvas is laid out again.
    m_FormWnd.DestroyRunControls();
    m_FormWnd.Clear(bRelayout);
    m_Items.RemoveAll();
    m_Variables.RemoveAll();
    FillItemLists();
    if (bRelayout) LayoutCanvas();
}

void CVantorFormCtrl::Show(BOOL fShow) {
    m_bShown = fShow ? TRUE : FALSE;
    // Hiding clears the form without a relayout and forgets that a record was shown.
    if (!fShow) {
        m_bRecordShown = FALSE;
        ResetForm(FALSE);
        if (m_nMode == kModeDesign) {
            // Ends a tab-order or test state.
            m_FormWnd.SetMode(form::kModeDesign);
            m_bEditEnabled = TRUE;
        }
        return;
    }
    if (m_hWnd) SetFocus();
    CreatePanes(m_nMode == kModeDesign);
    // In record mode the named form is opened through record mode. Only if that succeeds does the
    // canvas run with live controls and move to the query's current record.
    if (m_nMode == kModeRecord) {
        m_bRecordShown = FALSE;
        if (m_pRecords->OpenRecordForm(m_strCommandName, m_strFormName)) {
            m_FormWnd.SetMode(form::kModeRun);
            m_FormWnd.CreateRunControls();
            try {
                if (IQueryData* q = GetQueryData()) {
                    LONG record = 0, column = 0, count = 0;
                    SHARED_CALL(IQueryData, q->get_CurrentRecord(&record));
                    SHARED_CALL(IQueryData, q->get_CurrentColumn(&column));
                    SHARED_CALL(IQueryData, q->GetRecordNum(&count));
                    // The position is set only for a record index below the count, so an empty
                    // result with a count of 0 leaves it alone.
                    if (record < count) m_pRecords->SetCurrentPos(column, record);
                }
            } catch (const ComError& e) {
                ShowError(e);
            }
        }
    } else {
        // In every other mode the control starts from an empty form and a fresh pane layout, with
        // the tree at the current command.
        ResetForm(FALSE);
        InitPaneLayout();
        if (m_pCmdTree) {
            m_pCmdTree->SetCommandFile(m_CommandFileSite);
            m_pCmdTree->SelectCommand(m_strCurrentCommandName, TRUE);
        }
        FireSelectChange();
    }
    // Both branches end by recomputing the scroll range and repainting the canvas if it has a
    // window.
    m_FormWnd.RecalcScrollSize(TRUE);
    if (m_FormWnd.GetSafeHwnd()) {
        m_FormWnd.Invalidate(TRUE);
        m_FormWnd.UpdateWindow();
    }
}

// ---- events and failures

void CVantorFormCtrl::FireRecordChange(LONG record) {
    // Events are raised only while an event sink is attached; otherwise they are dropped.
    if (m_pEvents) m_pEvents->RecordChange(record);
}
void CVantorFormCtrl::FireRecordNumChange(LONG count) {
    if (m_pEvents) m_pEvents->RecordNumChange(count);
}
void CVantorFormCtrl::FireSelectChange() {
    if (m_pEvents) m_pEvents->SelectChange();
}

void CVantorFormCtrl::ShowError(const ComError& e) {
    char code[16];
    // The code is shown as eight hex digits in place of the first %s; a code of 255 shows as
    // 0x000000FF.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(e.Error()));
    std::string text = ControlModule().String(kStrCallFailed);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, code);
    ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CVantorFormCtrl::ReportError(const ComError& error) {
    ShowError(error);
}

// ---- the canvas's host

ComPtr<ICommandInfo> CVantorFormCtrl::FindCommand(const std::string& name) const {
    ComPtr<ICommandInfo> command;
    // The file is asked only when there is a name. When there is no file or no name, or no command
    // comes back, the command info site is returned, which may itself be empty.
    if (m_CommandFileSite && !name.empty()) {
        ComPtr<IDispatch> d;
        SHARED_CALL(ICommandFile, m_CommandFileSite->GetCommand(BSTR(name), d.put()));
        if (d) command = d.As<ICommandInfo>();
    }
    if (!command) command = m_CommandInfoSite;
    return command;
}

ICommandInfo* CVantorFormCtrl::GetCommandInfo() {
    // The canvas asks for the open form's command; the host's current one
    // stands in for a command the file does not have.
    if (m_CommandFileSite && !m_strCurrentCommandName.empty()) {
        ComPtr<IDispatch> d;
        if (SUCCEEDED(m_CommandFileSite->GetCommand(BSTR(m_strCurrentCommandName), d.put())) && d) {
            if (ComPtr<ICommandInfo> c = d.As<ICommandInfo>()) {
                // The file keeps the command alive.
                return c.get();
            }
        }
    }
    return m_CommandInfoSite.get();
}

IQueryData* CVantorFormCtrl::GetQueryData() {
    // Null when no data site is set, its call fails, or it gives no object.
    if (!m_DataSite) return nullptr;
    ComPtr<IDispatch> d;
    if (FAILED(m_DataSite->GetQueryData(d.put())) || !d) return nullptr;
    // The data object keeps its current result alive.
    return d.As<IQueryData>().get();
}

void CVantorFormCtrl::ShowInputError(int code) {
    // Codes -1 to -5 pick a fixed message. -300 shows the query's own last input error text
    // instead. Any other code shows nothing.
    UINT id = 0;
    switch (code) {
        case -1:
            id = kStrIndexError;
            break;
        case -2:
            id = kStrDeletedRecord;
            break;
        case -3:
            id = kStrNumericText;
            break;
        case -4:
            id = kStrNotNull;
            break;
        case -5:
            id = kStrTooLong;
            break;
        case -300: {
            BSTR text;
            IQueryData* q = GetQueryData();
            // The box appears only if a query exists, the call succeeds and the text is not empty.
            if (q && SUCCEEDED(q->GetLastInputError(&text)) && !text.empty())
                ControlModule().MessageBox(text.view(), MB_OK);
            return;
        }
        default:
            return;
    }
    ControlModule().MessageBox(id, MB_OK);
}

LONG CVantorFormCtrl::GetCurrentRecord() {
    return m_pRecords->GetCurrentRecord();
}
LONG CVantorFormCtrl::GetRecordCount() {
    return m_pRecords->GetRecordCount();
}
void CVantorFormCtrl::InsertNewRecord() {
    m_pRecords->InsertNewRecord();
}
void CVantorFormCtrl::MoveNextRecord() {
    m_pRecords->MoveNextRecord();
}
void CVantorFormCtrl::MovePrevRecord() {
    m_pRecords->MovePrevRecord();
}

void CVantorFormCtrl::SendCommand(UINT id) {
    // Sent, not posted, so the command has run by the time SendCommand returns. Without a window
    // nothing happens.
    if (m_hWnd) SendMessage(WM_COMMAND, id, 0);
}

void CVantorFormCtrl::Beep() {
    ui::MessageBeep();
}

// ---- window

int CVantorFormCtrl::OnCreate(CREATESTRUCT* cs) {
    // The canvas is created to fill the client area; if that fails, creating the control fails
    // too.
    if (CWnd::OnCreate(cs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    if (!m_FormWnd.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, client, this,
                          form::kCanvasWndId)) {
        return -1;
    }
    return 0;
}

void CVantorFormCtrl::OnDestroy() {
    CreatePanes(FALSE);
    m_FormWnd.DestroyRunControls();
    if (m_FormWnd.GetSafeHwnd()) m_FormWnd.DestroyWindow();
    CWnd::OnDestroy();
}

void CVantorFormCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    LayoutCanvas();
}

void CVantorFormCtrl::InitPaneLayout() {
    // Before the control has a window there is no client size, so nothing is laid out.
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_Panes.Init(client.Width(), client.Height());
    ApplyPaneLayout();
}

void CVantorFormCtrl::ApplyPaneLayout() {
    if (!m_hWnd || !m_FormWnd.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    // Works out the tree, list and canvas rectangles for the client size; the tree is hidden when
    // only the canvas shows.
    m_Panes.Calc(client.Width(), client.Height(), CanvasOnly(), IsFormEnabled() != FALSE);
    if (m_pCmdTree && m_pCmdTree->GetSafeHwnd()) {
        if (CanvasOnly()) {
            m_pCmdTree->ShowWindow(SW_HIDE);
        } else {
            m_pCmdTree->MoveWindow(&m_Panes.tree, TRUE);
            m_pCmdTree->ShowWindow(SW_SHOW);
        }
    }
    // Of the two lists, only the one ItemList returns is shown. The other is hidden, and both are
    // hidden when only the canvas shows.
    CListWnd* shown = CanvasOnly() ? nullptr : ItemList();
    for (CListWnd* list : {static_cast<CListWnd*>(m_pDataSourceList.get()),
                           static_cast<CListWnd*>(m_pVariableList.get())}) {
        if (!list || !list->GetSafeHwnd()) continue;
        if (list == shown) {
            list->MoveWindow(&m_Panes.list, TRUE);
            list->ShowWindow(SW_SHOW);
        } else {
            list->ShowWindow(SW_HIDE);
        }
    }
    // The canvas always moves to its rectangle and gets a new scroll range. The control repaints
    // without erasing its background.
    m_FormWnd.MoveWindow(&m_Panes.form, TRUE);
    m_FormWnd.RecalcScrollSize(TRUE);
    Invalidate(FALSE);
}

void CVantorFormCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // Splitter dragging is off in record mode and when only the canvas shows. The horizontal bar
    // is tested first, and a click on neither bar does nothing.
    if (m_nMode == kModeRecord || CanvasOnly()) return CWnd::OnLButtonDown(flags, point);
    if (m_Panes.HorizontalBar().PtInRect(point)) {
        m_DragBar = Bar::Horizontal;
    } else if (m_Panes.VerticalBar().PtInRect(point)) {
        m_DragBar = Bar::Vertical;
    } else {
        return;
    }
    m_bDragging = true;
    // The bar is drawn inverted at the start of a drag; every later draw first inverts the old
    // rectangle back.
    m_DragRect = DraggedBar();
    DrawSplitterBar(m_DragRect);
    SetCapture();
}

CRect CVantorFormCtrl::DraggedBar() const {
    return m_DragBar == Bar::Horizontal ? m_Panes.HorizontalBar() : m_Panes.VerticalBar();
}

void CVantorFormCtrl::DrawSplitterBar(const CRect& r) {
    // Inverted, so that drawing it again takes it away.
    CClientDC dc(this);
    dc.PatBlt(r.left, r.top, r.Width(), r.Height(), DSTINVERT);
}

void CVantorFormCtrl::OnMouseMove(UINT flags, CPoint point) {
    // Only a drag this window started, and still holds the mouse for, moves the bars.
    if (!m_bDragging || GetCapture() != this || m_nMode == kModeRecord)
        return CWnd::OnMouseMove(flags, point);
    CRect client;
    GetClientRect(&client);
    // The panes follow the mouse at once, the inverted bar with them.
    DrawSplitterBar(m_DragRect);
    m_Panes.MoveBar(m_DragBar, point, client);
    ApplyPaneLayout();
    m_DragRect = DraggedBar();
    DrawSplitterBar(m_DragRect);
}

void CVantorFormCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_bDragging || GetCapture() != this || m_nMode == kModeRecord)
        return CWnd::OnLButtonUp(flags, point);
    m_bDragging = false;
    // The inverted bar goes with the drag; none is left behind.
    DrawSplitterBar(m_DragRect);
    ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    // The final bar position is taken from the release point, not from the last move.
    m_Panes.MoveBar(m_DragBar, point, client);
    ApplyPaneLayout();
}

BOOL CVantorFormCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (wnd == this && hitTest == HTCLIENT && !CanvasOnly()) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        UINT cursor = 0;
        // Where the bars cross, the vertical cursor wins, since it is tested last.
        if (m_Panes.HorizontalBar().PtInRect(p)) cursor = IDC_SIZENS;
        if (m_Panes.VerticalBar().PtInRect(p)) cursor = IDC_SIZEWE;
        if (cursor) {
            ::SetCursor(LoadStandardCursor(cursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CVantorFormCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    // The panes and the canvas cover the rest; the bars are push buttons.
    dc->FillSolidRect(&bounds, GetSysColor(COLOR_BTNFACE));
    if (CanvasOnly()) return;
    CRect vertical = m_Panes.VerticalBar();
    CRect horizontal = m_Panes.HorizontalBar();
    dc->DrawFrameControl(&vertical, DFC_BUTTON, DFCS_BUTTONPUSH);
    // An empty horizontal bar is not drawn; the vertical bar always is.
    if (!horizontal.IsRectEmpty()) dc->DrawFrameControl(&horizontal, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// The order decides which handler gets an id: the design table, then the list commands, the tree
// commands, then the control's own ids. kCmdUndo and kCmdRedo are handled only in record mode;
// otherwise they return FALSE.
BOOL CVantorFormCtrl::OnCmdMsg(UINT id) {
    if (m_pDesign->OnCommand(id)) return TRUE;
    if (id == kCmdRemoveFromForm) {
        RemoveSelectedItems();
        return TRUE;
    }
    if (id == kCmdEditChoices) {
        EditSelectedChoices();
        return TRUE;
    }
    if (OnTreeCommand(id)) return TRUE;
    const bool record = m_nMode == kModeRecord;
    switch (id) {
        case kCmdUndo:
            if (record) m_pRecords->Undo();
            return record;
        case kCmdRedo:
            if (record) m_pRecords->Redo();
            return record;
        case kCmdMarkInsert:
            m_pRecords->MarkInsertRecord();
            return TRUE;
        case kCmdMarkDelete:
            m_pRecords->MarkDeleteRecord();
            return TRUE;
        case kCmdHideRecord:
            m_pRecords->HideRecord();
            return TRUE;
        case form::kCmdRunKey:
            if (!record) return FALSE;
            m_FormWnd.ToggleRunKey(&m_Items, GetQueryData());
            return TRUE;
        case form::kCmdRunItemProperty:
            // Without a form, the command still counts as handled and no dialog opens.
            if (!m_FormWnd.HasForm()) return TRUE;
            m_FormWnd.ShowItemDialog(m_Items, GetQueryData(),
                                     &ui::DialogRegistry::Of(form::FormModule().Name()));
            return TRUE;
        case kCmdFormRegister:
            FormRegister();
            return TRUE;
        case kCmdFormClose:
            QueryClose();
            return TRUE;
        case kCmdCheckGrid:
            // The grid is toggled from the layout's current show-grid state.
            SetGridOn(!GetGridOn());
            return TRUE;
        default:
            return FALSE;
    }
}

// The commands of the command tree's menus, on the tree's selection.
BOOL CVantorFormCtrl::OnTreeCommand(UINT id) {
    // command and form stay empty without a tree. Each case then does nothing, but still reports
    // the id as handled.
    std::string command, form;
    if (m_pCmdTree) m_pCmdTree->GetSelection(command, form);
    switch (id) {
        case pickers::ID_FORM_NEW:
            // A new form is made only after SaveModified has dealt with unsaved changes; with no
            // command selected, nothing is asked.
            if (!command.empty() && SaveModified()) {
                NewForm(command, TRUE, TRUE);
                if (m_FormWnd.GetSafeHwnd()) m_FormWnd.Invalidate(TRUE);
            }
            return TRUE;
        case pickers::ID_VARIABLE_FORM_NEW:
            if (!command.empty()) VFormNew(command);
            return TRUE;
        case pickers::ID_FORM_EDIT:
            if (!command.empty() && !form.empty()) FormOpen(command, form);
            return TRUE;
        case pickers::ID_FORM_DELETE:
            if (!command.empty() && !form.empty()) DeleteForm(command, form);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CVantorFormCtrl::OnUpdateTreeCommand(CCmdUI* cmd) {
    std::string command, form;
    // selected is false without a tree. Editing needs both names whether or not the selection call
    // succeeded.
    const bool selected = m_pCmdTree && m_pCmdTree->GetSelection(command, form);
    switch (cmd->m_nID) {
        case pickers::ID_FORM_NEW:
            cmd->Enable(selected && CanFormNew(command));
            return TRUE;
        case pickers::ID_VARIABLE_FORM_NEW:
            cmd->Enable(selected && CanVFormNew(command));
            return TRUE;
        case pickers::ID_FORM_EDIT:
            cmd->Enable(!command.empty() && !form.empty());
            return TRUE;
        case pickers::ID_FORM_DELETE:
            cmd->Enable(CanFormDelete());
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CVantorFormCtrl::OnUpdateCmdUI(CCmdUI* cmd) {
    // The design table is asked first, then the tree, then the control's own ids.
    if (m_pDesign->OnUpdate(cmd)) return TRUE;
    if (OnUpdateTreeCommand(cmd)) return TRUE;
    const bool record = m_nMode == kModeRecord;
    // The same %1 filling as the design menu update, here with the record-mode undo or redo text.
    auto withText = [&](BOOL on, UINT format, const std::string& text) {
        cmd->Enable(on);
        std::string menu = ControlModule().String(format);
        const std::size_t at = menu.find("%1");
        if (at != std::string::npos) menu.replace(at, 2, text);
        cmd->SetText(menu);
    };
    std::string text;
    switch (cmd->m_nID) {
        case kCmdUndo:
            if (!record) return FALSE;
            withText(m_pRecords->CanUndo(&text), kStrUndoMenu, text);
            return TRUE;
        case kCmdRedo:
            if (!record) return FALSE;
            withText(m_pRecords->CanRedo(&text), kStrRedoMenu, text);
            return TRUE;
        case kCmdMarkInsert:
            cmd->Enable(m_pRecords->CanMarkInsertRecord());
            return TRUE;
        case kCmdMarkDelete:
            cmd->Enable(m_pRecords->CanMarkDeleteRecord(&text));
            cmd->SetText(text);
            return TRUE;
        case kCmdHideRecord:
            cmd->Enable(m_pRecords->CanHideRecord());
            return TRUE;
        case form::kCmdRunKey:
            if (!record) return FALSE;
            cmd->Enable(m_FormWnd.GetRunKeyText(&text));
            cmd->SetText(text);
            return TRUE;
        case form::kCmdRunItemProperty:
            cmd->Enable(m_FormWnd.HasForm());
            return TRUE;
        case kCmdEditChoices: {
            std::vector<int> rows;
            if (CListWnd* list = ItemList()) list->GetSelectedRows(&rows);
            // Editing choices needs a form and exactly one selected row in the list shown; with no
            // list there are no rows.
            cmd->Enable(m_FormWnd.HasForm() && rows.size() == 1);
            return TRUE;
        }
        case kCmdFormRegister:
            cmd->Enable(CanFormRegister());
            return TRUE;
        case kCmdFormClose:
            cmd->Enable(CanFormClose());
            return TRUE;
        case kCmdCheckGrid:
            cmd->SetCheck(GetGridOn() ? 1 : 0);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CVantorFormCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Two private messages: one rebuilds the item lists, and the other moves record mode to the
    // record in wParam at column 0.
    if (message == kMsgRefreshMarks) {
        RefreshItemLists();
        return 0;
    }
    if (message == kMsgShowRecordAgain) {
        m_pRecords->SetCurrentPos(0, static_cast<LONG>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
