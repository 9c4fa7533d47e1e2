// The form control's canvas: its modes, data entry through the run-time
// controls, keyboard navigation between controls and records, and painting.
#include <algorithm>

#include "form/clipboard.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/taborder.h"
#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "shared/iteminfo.h"
#include "ui/system.h"

namespace form {
void AddRunResources(ui::Module& m);
}

// Builds an empty canvas without redrawing, since there is no window yet. It then sets up the
// shared screen resolution, object resources, control metrics, tab badge font and run-time
// resources that painting and run mode use.
CFormWnd::CFormWnd(form::CFormHost* pHost) : CBaseFormWnd(pHost) {
    CFormWnd::Clear(FALSE);
    form::InitScreenResolution();
    CFeBaseObject::InitResources();
    CFeControl::InitMetrics();
    CTabOrder::InitBadgeFont();
    form::AddRunResources(form::FormModule());
}

CFormWnd::~CFormWnd() = default;

// Besides storing the mode, this switches the object classes' shared run flag. The flag is on for
// run and test modes and off for design and tab order. When a window exists, the whole canvas is
// repainted at once so that every element draws in the new style.
void CFormWnd::SetMode(int nMode) {
    m_nMode = nMode;
    CFeBaseObject::SetRunMode(nMode == form::kModeRun || nMode == form::kModeTest);
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CFormWnd::SetTestMode(BOOL bOn) {
    // The scroll origin returns to the form's top-left corner both when entering and when leaving
    // test mode.
    CFeBaseObject::SetScrollOrigin(CPoint());
    if (bOn) {
        SetMode(form::kModeTest);
        // The mode is set before the run controls are created and the first one is focused.
        // Leaving reverses the order: design mode is set first, then the controls are destroyed.
        CreateRunControls();
        FocusFirstControl();
    } else {
        SetMode(form::kModeDesign);
        DestroyRunControls();
    }
}

void CFormWnd::SetTabOrderMode(BOOL bOn) {
    if (bOn) {
        // An existing tab-order editor is kept; otherwise a new one is built over the canvas's
        // object list. Focus is taken so that keys and clicks reach this window while the mode
        // lasts.
        if (!m_pTabOrder) m_pTabOrder = std::make_unique<CTabOrder>(m_ObjectList);
        SetMode(form::kModeTabOrder);
        if (m_hWnd) SetFocus();
    } else {
        // Dropping the editor also ends the badge painting, which Paint does whenever m_pTabOrder
        // is set.
        m_pTabOrder.reset();
        SetMode(form::kModeDesign);
    }
}

// Returns the canvas to having no form. It clears the name and the modified flag and restarts each
// per-type counter that NextDefaultName draws from. It also scrolls to the origin, stops
// autoscroll and drops any half-placed element, the armed placement type and the tab-order editor.
void CFormWnd::Clear(BOOL bRedraw) {
    CBaseFormWnd::Clear(bRedraw);
    m_strFormName.clear();
    m_bModified = FALSE;
    for (CObjectIndex& index : m_ObjectIndex) index.Reset();
    CFeBaseObject::SetScrollOrigin(CPoint());
    RecalcScrollSize(TRUE);
    StopScrollTimer();
    m_pCreating.reset();
    m_nReadyObjectType = 0;
    m_pTabOrder.reset();
    if (bRedraw && m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// Copies column values into the run controls by matching each value's item ID to a control's
// element ID. Null entries and IDs with no control are skipped, and with no run controls nothing
// happens.
void CFormWnd::SetRunControlValues(const CColumnDataArray& values) {
    if (m_RunControls.empty()) return;
    for (int i = 0; i < values.GetSize(); ++i) {
        const CColumnData* v = values.GetAt(i);
        if (!v) continue;
        if (CFeControl* c = FindControlByElementID(v->GetItemID())) c->SetValue(v->GetValue());
    }
}

void CFormWnd::SetRunControlsBackColor(COLORREF color) {
    for (CFeControl* c : m_RunControls) c->SetBackColor(color);
}

// ---- commits

CFormWnd::Commit CFormWnd::CommitOne(CFeControl* c, bool recolour) {
    // Writes one control's value into the current record's column and reports the outcome. It
    // returns Nothing when the control gives no value or there is no host, column or query. It
    // returns Deleted for a record marked for deletion, Refused on a negative code, and Written
    // otherwise. Begin/EndUndoRecord bracket the write so the query treats it as one undo step.
    std::string value;
    if (!c->GetValue(value) || !m_pHost) return Commit::Nothing;
    const int column = m_pHost->IndexOfItem(c->GetID());
    if (column < 0) return Commit::Nothing;
    IQueryData* q = m_pHost->GetQueryData();
    if (!q) return Commit::Nothing;
    LONG record = 0;
    SHARED_CALL(IQueryData, q->get_CurrentRecord(&record));
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    SHARED_CALL(IQueryData, q->GetRecordKind(record, &kind, &ok));
    // A record marked for deletion is not edited.
    if (kind & RECORD_DELETE) return Commit::Deleted;
    SHARED_CALL(IQueryData, q->BeginUndoRecord());
    SHORT code = 0;
    SHARED_CALL(IQueryData, q->SetRecordColumnIndex(record, column, BSTR(value), &code));
    // In search mode a negative code is discarded, so a search value is never refused and no input
    // error is shown.
    if (GetSQLMode() == form::kSqlSearch) code = 0;
    if (code < 0) m_pHost->ShowInputError(code);
    SHARED_CALL(IQueryData, q->EndUndoRecord());
    // A refused write recolours even when the caller defers recolouring, because CommitAll returns
    // at once on a refusal and never reaches its own recolour.
    if (recolour || code < 0) RecolourAfterCommit(q);
    return code < 0 ? Commit::Refused : Commit::Written;
}

// Reads the current record's kind again after the write and paints every run control in the host's
// colour for that kind.
void CFormWnd::RecolourAfterCommit(IQueryData* q) {
    LONG record = 0;
    SHARED_CALL(IQueryData, q->get_CurrentRecord(&record));
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    SHARED_CALL(IQueryData, q->GetRecordKind(record, &kind, &ok));
    SetRunControlsBackColor(m_pHost->GetRecordColor(kind));
}

// An ID with no control counts as success, so only a refused value returns FALSE and holds the
// focus.
BOOL CFormWnd::CommitControl(int nCtrlID) {
    CFeControl* c = FindControlByID(nCtrlID);
    if (!c) return TRUE;
    return CommitOne(c, true) != Commit::Refused;
}

BOOL CFormWnd::CommitCurrent() {
    return CommitControl(m_nCurrentCtrlID);
}

BOOL CFormWnd::CommitAll() {
    // The colour of the record is set once, after the last write: per
    // control it would repaint every control as often as there are controls.
    bool written = false;
    for (CFeControl* c : m_RunControls) {
        // Stops at the first refusal with FALSE, leaving earlier controls' values already written.
        // A record marked for deletion returns TRUE at once, which skips the remaining controls
        // and the final recolour.
        switch (CommitOne(c, false)) {
            case Commit::Refused:
                return FALSE;
            case Commit::Deleted:
                return TRUE;
            case Commit::Written:
                written = true;
                break;
            default:
                break;
        }
    }
    if (written && m_pHost)
        if (IQueryData* q = m_pHost->GetQueryData()) RecolourAfterCommit(q);
    return TRUE;
}

// ---- tab order

namespace {
// True when at least one run control is not read-only, so a tab round has somewhere to land.
bool AnyFocusable(const std::vector<CFeControl*>& controls) {
    return std::any_of(controls.begin(), controls.end(),
                       [](const CFeControl* c) { return !c->GetReadOnly(); });
}
}  // namespace

// Moves focus to the next writable control in tab-index order. Past the last index it wraps to
// index 1. In run mode the wrap also moves to the next record; in insert SQL mode a new record is
// inserted first. On the last record outside insert mode the round stops and the host beeps.
void CFormWnd::TabNext(int nCtrlID) {
    CFeControl* start = FindControlByID(nCtrlID);
    if (!start || !m_pHost) return;
    // Without a control to stop at, a round would never end.
    if (!AnyFocusable(m_RunControls)) {
        m_pHost->Beep();
        return;
    }
    const bool run = m_nMode == form::kModeRun;
    // Example: with 10 records and current record 9, atLast is true. In insert mode it is cleared
    // after InsertNewRecord, so the move goes on to the new record.
    bool atLast = run && m_pHost->GetCurrentRecord() == m_pHost->GetRecordCount() - 1;
    int tab = start->GetTabIndex();
    // Read-only controls are skipped by advancing tab, and limit+1 tries bound the search.
    // Example: 3 controls, only tab 2 writable, start at 2. Try 0 finds 3 (read-only); try 1 finds
    // no 4, wraps and finds 1 (read-only); try 2 focuses 2.
    const std::size_t limit = m_RunControls.size() + 1;
    for (std::size_t tried = 0; tried <= limit; ++tried) {
        CFeControl* next = FindControlByTabIndex(tab + 1);
        if (!next) {
            if (run) {
                if (GetSQLMode() == form::kSqlInsert) {
                    m_pHost->InsertNewRecord();
                    atLast = false;
                }
                if (!atLast) m_pHost->MoveNextRecord();
            }
            if (atLast) break;
            next = FindControlByTabIndex(1);
            if (!next) break;
        }
        if (next->GetReadOnly()) {
            tab = next->GetTabIndex();
            continue;
        }
        // The new current control is recorded before it is focused, and it is scrolled into view
        // first so the focused run control is visible.
        SetCurrentControl(next->GetRunControlID(), next->GetID());
        ScrollIntoView(next);
        next->FocusRunControl();
        return;
    }
    m_pHost->Beep();
}

// Mirrors TabNext towards lower tab indexes. Before the lowest index it wraps to the control whose
// tab index equals the number of run controls, and in run mode it moves to the previous record
// first. On the first record in run mode it stops and the host beeps.
void CFormWnd::TabPrev(int nCtrlID) {
    CFeControl* start = FindControlByID(nCtrlID);
    if (!start || !m_pHost) return;
    if (!AnyFocusable(m_RunControls)) {
        m_pHost->Beep();
        return;
    }
    const bool run = m_nMode == form::kModeRun;
    const bool atFirst = run && m_pHost->GetCurrentRecord() == 0;
    int tab = start->GetTabIndex();
    const std::size_t limit = m_RunControls.size() + 1;
    for (std::size_t tried = 0; tried <= limit; ++tried) {
        CFeControl* prev = FindControlByTabIndex(tab - 1);
        if (!prev) {
            if (atFirst) break;
            if (run) m_pHost->MovePrevRecord();
            prev = FindControlByTabIndex(static_cast<int>(m_RunControls.size()));
            if (!prev) break;
        }
        if (prev->GetReadOnly() && prev->GetTabIndex() != 0) {
            tab = prev->GetTabIndex();
            continue;
        }
        SetCurrentControl(prev->GetRunControlID(), prev->GetID());
        ScrollIntoView(prev);
        prev->FocusRunControl();
        return;
    }
    m_pHost->Beep();
}

LRESULT CFormWnd::OnRunCtlTab(WPARAM wParam, LPARAM lParam) {
    // A refused value keeps the focus where it is.
    if (m_nMode == form::kModeRun && !CommitCurrent()) return 0;
    // Test mode skips the commit and goes straight to the base handler.
    return CBaseFormWnd::OnRunCtlTab(wParam, lParam);
}

// Escape from a run control ends tab-order or test mode through a host command. In run and design
// modes it is ignored and 0 is returned.
LRESULT CFormWnd::OnRunCtlEscape(WPARAM, LPARAM) {
    if (!m_pHost) return 0;
    if (m_nMode == form::kModeTabOrder) {
        m_pHost->SendCommand(form::kCmdEndTabOrder);
    } else if (m_nMode == form::kModeTest) {
        m_pHost->SendCommand(form::kCmdEndTest);
    }
    return 0;
}

// ---- headings, cursors, menus and keys of run mode

namespace {
// Returns the first control whose link name equals the heading's name, or nullptr. A heading that
// no control names is plain text.
const CFeControl* ControlLinkingTo(const CFeObjectList& list, const CFeBaseObject* heading) {
    for (const CFeBaseObject* p : list.Elements()) {
        if (p->IsControl() && p->GetLinkObjectName() == heading->GetName())
            return static_cast<const CFeControl*>(p);
    }
    return nullptr;
}
}  // namespace

// Only the topmost element at the point counts. It must be of type 1 and named by some control's
// link; otherwise the result is nullptr, even when a linked heading lies beneath it.
CFeBaseObject* CFormWnd::HitLinkedHeading(int x, int y) const {
    CFeBaseObject* top = m_ObjectList.HitTest(x, y);
    if (!top || top->GetType() != 1) return nullptr;
    return ControlLinkingTo(m_ObjectList, top) ? top : nullptr;
}

// Shows a cursor for the data type of the column behind a linked heading. Type n loads
// kRunCursorFirst + n, so type 0 loads kRunCursorFirst. A negative type or one past kRunCursorLast
// - kRunCursorFirst returns FALSE so the default cursor is used. So do an unbound control (item
// index -1), a missing item and a failed load.
BOOL CFormWnd::SetRunCursor(int x, int y) {
    const CFeBaseObject* heading = HitLinkedHeading(x, y);
    if (!heading || !m_pHost) return FALSE;
    const CFeControl* c = ControlLinkingTo(m_ObjectList, heading);
    if (c->GetItemIndex() == -1) return FALSE;
    const CItemInfo* item = m_pHost->FindItemByID(c->GetID());
    if (!item) return FALSE;
    const int type = item->GetDataType();
    if (type < 0 || type > static_cast<int>(form::kRunCursorLast - form::kRunCursorFirst))
        return FALSE;
    const ui::Cursor* cursor = form::FormModule().LoadCursor(form::kRunCursorFirst + type);
    if (!cursor) return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}

BOOL CFormWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Only the client area in run or design mode is handled here. In design mode an armed
    // placement type shows a cross; otherwise the object list's handle or body cursor is used.
    // Every unhandled case falls back to CWnd.
    if (hitTest == HTCLIENT && (m_nMode == form::kModeRun || m_nMode == form::kModeDesign)) {
        CPoint p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        if (m_nMode == form::kModeRun) {
            if (SetRunCursor(p.x, p.y)) return TRUE;
        } else if (m_nReadyObjectType != 0) {
            ::SetCursor(LoadStandardCursor(IDC_CROSS));
            return TRUE;
        } else if (m_ObjectList.SetHandleCursor(p.x, p.y) || m_ObjectList.SetBodyCursor(p.x, p.y)) {
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

// Chooses the run popup. The record menu is the default; over a linked heading it is the data or
// variable menu. In that case the heading's control ID is remembered in m_nMenuItemID for
// ToggleRunKey and GetRunKeyText. Returns the resource ID that was loaded.
UINT CFormWnd::PrepareRunMenu(int x, int y, CMenu* pMenu) {
    UINT id = form::kMenuRunRecord;
    if (const CFeBaseObject* heading = HitLinkedHeading(x, y)) {
        m_nMenuItemID = ControlLinkingTo(m_ObjectList, heading)->GetID();
        id = IsDataForm() ? form::kMenuRun : form::kMenuRunVariable;
    }
    pMenu->LoadMenu(form::FormModule(), id);
    if (id == form::kMenuRun) {
        const int mode = GetSQLMode();
        // In search, bulk delete and bulk update modes the key command is taken out of the first
        // popup.
        if (mode == form::kSqlSearch || mode == form::kSqlBulkDelete ||
            mode == form::kSqlBulkUpdate) {
            if (CMenu* popup = pMenu->GetSubMenu(0))
                popup->DeleteMenu(form::kCmdRunKey, MF_BYCOMMAND);
        }
    }
    return id;
}

void CFormWnd::ShowRunMenu(int xScreen, int yScreen) {
    CPoint p(xScreen, yScreen);
    ScreenToClient(&p);
    CMenu menu;
    PrepareRunMenu(p.x, p.y, &menu);
    // Commands go to the host's command window when it has one, otherwise to the canvas itself.
    // The design menu follows the same rule.
    CWnd* owner = m_pHost && m_pHost->GetCommandWindow() ? m_pHost->GetCommandWindow() : this;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, xScreen, yScreen, owner);
}

// Tab-order and test modes have their own menus wherever the click falls. Otherwise the topmost
// element whose handle or body contains the point chooses the element or control menu, and an
// empty spot gives the form menu. Data forms and variable forms have separate control and form
// menus.
UINT CFormWnd::PrepareDesignMenu(int x, int y) const {
    if (m_nMode == form::kModeTabOrder) return form::kMenuTabOrder;
    if (m_nMode == form::kModeTest) return form::kMenuTest;
    // From the top of the draw order down.
    const std::vector<CFeBaseObject*> elements = m_ObjectList.Elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const CFeBaseObject* e = *it;
        if (!e->PtOnHandle(x, y) && !e->PtOnBody(x, y)) continue;
        if (!e->IsControl()) return form::kMenuDesignElement;
        return IsDataForm() ? form::kMenuDesignControl : form::kMenuDesignVariableControl;
    }
    return IsDataForm() ? form::kMenuDesign : form::kMenuDesignVariable;
}

void CFormWnd::ShowDesignMenu(int xScreen, int yScreen) {
    CPoint p(xScreen, yScreen);
    ScreenToClient(&p);
    CMenu menu;
    menu.LoadMenu(form::FormModule(), PrepareDesignMenu(p.x, p.y));
    CWnd* owner = m_pHost && m_pHost->GetCommandWindow() ? m_pHost->GetCommandWindow() : this;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, xScreen, yScreen, owner);
}

void CFormWnd::OnContextMenu(CWnd* wnd, CPoint point) {
    // Nothing pops up without a form. Run mode uses the run menu; every other mode uses the design
    // menu.
    if (!HasForm()) return;
    if (m_nMode == form::kModeRun) {
        ShowRunMenu(point.x, point.y);
        return;
    }
    ShowDesignMenu(point.x, point.y);
}

// Flips the update-key flag of the column under the last run menu and saves the column settings
// for the current SQL mode. It then copies the new key to the control and its linked heading and
// repaints their key marks. It does nothing for a variable form or when the control or item is
// missing.
void CFormWnd::ToggleRunKey(CItemInfoArray* pItems, IQueryData* pQuery) {
    if (!IsDataForm() || !pItems) return;
    CFeControl* c = FindControlByElementID(m_nMenuItemID);
    if (!c) return;
    CItemInfo* item = pItems->FindByID(m_nMenuItemID);
    if (!item) return;
    item->SetUpdateKey(!item->GetUpdateKey());
    pItems->SaveColumnSettings(pQuery, GetSQLMode());
    const SHORT key = item->GetUpdateKey() ? 1 : 0;
    c->SetKey(key);
    c->InvalidateKeyMark(this);
    if (CFeBaseObject* heading = m_ObjectList.FindByName(c->GetLinkObjectName())) {
        heading->SetKey(key);
        heading->InvalidateKeyMark(this);
    }
    if (m_hWnd) UpdateWindow();
}

// Sets the key menu text and returns whether the command is enabled. Only key delete and key
// update modes return TRUE, offering to clear a key already set and to set one otherwise. Other
// modes get the clear text and FALSE.
BOOL CFormWnd::GetRunKeyText(std::string* pText) const {
    const int mode = GetSQLMode();
    if (mode == form::kSqlKeyDelete || mode == form::kSqlKeyUpdate) {
        const CItemInfo* item = m_pHost ? m_pHost->FindItemByID(m_nMenuItemID) : nullptr;
        const bool key = item && item->GetUpdateKey();
        *pText = form::FormModule().String(key ? form::kStrKeyClear : form::kStrKeySet);
        return TRUE;
    }
    *pText = form::FormModule().String(form::kStrKeyClear);
    return FALSE;
}

void CFormWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // In design mode, Escape cancels a placement drag (the type stays armed) or a drag selection.
    // Other keys go to the object list, and a key that changed it ends an undo step.
    if (m_nMode == form::kModeDesign) {
        CClientDC dc(this);
        CGraphic g(&dc);
        if (m_pCreating && vk == VK_ESCAPE) {
            m_pCreating->CreateDragCancel(this, &g);
            FinishPlacing(FALSE);
        } else if (m_DragSelect.IsTracking() && vk == VK_ESCAPE) {
            m_DragSelect.Cancel(this, &g);
        } else if (m_ObjectList.OnKeyDown(this, &g, vk)) {
            EndEdit(form::kUndoMove);
        }
        return;
    }
    // Escape ends tab-order or test mode; every other key is swallowed in those modes.
    if (m_nMode == form::kModeTabOrder || m_nMode == form::kModeTest) {
        if (vk == VK_ESCAPE && m_pHost)
            m_pHost->SendCommand(m_nMode == form::kModeTabOrder ? form::kCmdEndTabOrder
                                                                : form::kCmdEndTest);
        return;
    }
    if (m_nMode != form::kModeRun) {
        CBaseFormWnd::OnKeyDown(vk, repeat, flags);
        return;
    }
    // In run mode, page keys scroll by a page and arrow keys by a line; left and right use the
    // horizontal scroll.
    switch (vk) {
        case VK_PRIOR:
            OnVScroll(SB_PAGEUP, 0, nullptr);
            break;
        case VK_NEXT:
            OnVScroll(SB_PAGEDOWN, 0, nullptr);
            break;
        case VK_UP:
            OnVScroll(SB_LINEUP, 0, nullptr);
            break;
        case VK_DOWN:
            OnVScroll(SB_LINEDOWN, 0, nullptr);
            break;
        case VK_LEFT:
            OnHScroll(SB_LINEUP, 0, nullptr);
            break;
        case VK_RIGHT:
            OnHScroll(SB_LINEDOWN, 0, nullptr);
            break;
        default:
            CBaseFormWnd::OnKeyDown(vk, repeat, flags);
            break;
    }
}

// ---- painting

void CFormWnd::Paint(CGraphic* pGraphic) {
    // Without a form, only the client area is filled with the system workspace colour.
    if (!HasForm()) {
        CRect client(0, 0, m_szClient.cx, m_szClient.cy);
        pGraphic->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
        return;
    }
    DrawBackground(pGraphic);
    // The grid shows only in design mode, with the grid switched on and no tab-order editor.
    if (m_LayoutData.GetShowGrid() && m_nMode == form::kModeDesign && !m_pTabOrder)
        DrawGrid(pGraphic);
    m_ObjectList.DrawAll(pGraphic);
    // Tab-order badges are drawn over the elements and take the place of the selection handles.
    if (m_pTabOrder) {
        m_pTabOrder->DrawBadges(pGraphic);
    } else if (m_nMode == form::kModeDesign) {
        // The run-time controls of test mode show without the selection.
        m_ObjectList.DrawHandles(pGraphic);
    }
}

// Draws grid points every step pixels, aligned to the scrolled form. With x0 = -(scrollX % step),
// a scroll of 25 and step 10 start at -5 and draw at -5, 5, 15 and on to the client edge. A grid
// setting of 200 or more draws small plus marks instead of single pixels, and a non-positive step
// draws nothing.
void CFormWnd::DrawGrid(CGraphic* pGraphic) {
    const int step = m_LayoutData.GetGridPixelsX();
    if (step <= 0) return;
    const COLORREF color = m_LayoutData.GetGridColor();
    const bool crosses = m_LayoutData.GetGrid() >= 200;
    const int x0 = -(CFeBaseObject::GetScrollX() % step);
    const int y0 = -(CFeBaseObject::GetScrollY() % step);
    CDC* dc = pGraphic->GetDC();
    for (int y = y0; y <= m_szClient.cy; y += step) {
        for (int x = x0; x <= m_szClient.cx; x += step) {
            if (crosses) {
                pGraphic->DrawLine(x - 1, y, x + 1, y, color, 1, 1);
                pGraphic->DrawLine(x, y - 1, x, y + 1, color, 1, 1);
            } else {
                dc->SetPixel(x, y, color);
            }
        }
    }
}

void CFormWnd::OnPaint() {
    CPaintDC dc(this);
    CGraphic g(&dc);
    Paint(&g);
}

void CFormWnd::OnDestroy() {
    CBaseFormWnd::OnDestroy();
    // The scroll timer is killed after the base handler, and its ID is zeroed so a later
    // StopScrollTimer does nothing.
    if (m_nTimerID != 0) KillTimer(m_nTimerID);
    m_nTimerID = 0;
}
