// The designer's editing commands on the canvas, their states, the undo
// history and the modified flag, placing new elements and the mouse, key and
// timer input of design mode.
#include <algorithm>

#include "form/arrange.h"
#include "form/clipboard.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/taborder.h"
#include "form/units.h"
#include "shared/graphic.h"
#include "shared/iteminfo.h"
#include "ui/dc.h"
#include "ui/system.h"

namespace {
// Font weights written by SetSelectWeight; GetSelectWeight counts any weight of at least kBold as
// bold.
constexpr int kBold = 700;
constexpr int kNormal = 400;
// ID and interval of the autoscroll timer that a left press starts in design mode.
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollTimerMs = 300;
// Element type codes as GetType returns them.
constexpr short kTypeStatic = 1;
constexpr short kTypeEdit = 2;
constexpr short kTypeList = 6;
constexpr short kTypeCombo = 7;
constexpr short kTypeCheck = 8;
constexpr short kTypeButton = 9;
constexpr UINT kStrLock = 10123;
constexpr UINT kStrUnlock = 10118;

// Types whose font can be edited; other elements are left out of CollectFontElements.
bool HasFontType(short type) {
    return type == kTypeStatic || type == kTypeEdit || type == kTypeList || type == kTypeCombo;
}
}  // namespace

// ---- default names

std::string CBaseFormWnd::FormatDefaultName(int type, int n) {
    // Drops the format's last two characters and appends n, so a format "Text%d" with 3 gives
    // "Text3". A format shorter than two characters gives just the number.
    std::string_view format = form::DefaultNameFormat(type);
    if (format.size() < 2) return std::to_string(n);
    return std::string(format.substr(0, format.size() - 2)) + std::to_string(n);
}

std::string CBaseFormWnd::NextDefaultName(int type) {
    // Only types 1 to 9 have counters in m_ObjectIndex. Any other type gets the number 0 without
    // advancing a counter.
    if (type < 1 || type > 9) return FormatDefaultName(type, 0);
    return FormatDefaultName(type, m_ObjectIndex[type].Next());
}

// ---- undo and the modified flag

void CFormWnd::SaveUndo(UINT nNameID) {
    SaveUndoText(form::FormString(nNameID));
}

void CFormWnd::SaveUndoText(const std::string& name) {
    // Each undo entry holds the whole object list and the form info, under the name the undo menu
    // text shows.
    m_Undo.Add(m_ObjectList, m_LayoutData.GetFormInfo(), name);
}

void CFormWnd::ResetUndo() {
    // After clearing, the initial state is stored as the first entry so the first edit can be
    // undone back to it.
    m_Undo.Clear();
    SaveUndoText(form::kInitialStateName);
}

void CFormWnd::EndEdit(UINT nNameID) {
    // Every finished design edit goes through here: it marks the form modified and stores the new
    // state under the given name.
    SetModified(TRUE);
    SaveUndo(nNameID);
}

void CFormWnd::FireSelectChange() {
    if (m_pHost) m_pHost->SelectChanged();
}

namespace {
template <class Step>
void RestoreStep(CFormWnd& wnd, CFeObjectList& list, Step step) {
    // Restores an undo or redo state. The step writes into the list and a copy of the form info,
    // and on failure nothing changes. The grid size is re-applied from the restored info (1 when
    // the grid is unchecked), then the scroll size is recalculated.
    const CFeObjectList before(list);
    const CFormInfo infoBefore = wnd.GetLayoutData().GetFormInfo();
    CFormInfo info = infoBefore;
    if (!step(list, info)) return;
    wnd.GetLayoutData().SetFormInfo(info);
    CFeBaseObject::SetGridSize(wnd.IsCheckedGrid() ? info.GetGrid() : 1);
    const CPoint origin = CFeBaseObject::GetScrollOrigin();
    wnd.RecalcScrollSize(TRUE);
    if (wnd.GetSafeHwnd()) {
        // A moved scroll origin repaints everything; otherwise only changed objects and form info
        // are invalidated. Each invalidating call stands before "|| any", so it runs even when
        // something was already invalidated.
        BOOL any = CFeBaseObject::GetScrollOrigin() != origin;
        if (any) wnd.Invalidate(TRUE);
        any = InvalidateObjectListChanges(before, list, &wnd) || any;
        any = InvalidateIfFormInfoChanged(infoBefore, info, &wnd) || any;
        if (any) wnd.UpdateWindow();
    }
    wnd.FireSelectChange();
    wnd.SetModified(TRUE);
}
}  // namespace

void CFormWnd::Undo() {
    RestoreStep(*this, m_ObjectList,
                [&](CFeObjectList& l, CFormInfo& i) { return m_Undo.Undo(l, i); });
}

void CFormWnd::Redo() {
    RestoreStep(*this, m_ObjectList,
                [&](CFeObjectList& l, CFormInfo& i) { return m_Undo.Redo(l, i); });
}

BOOL CFormWnd::GetUndoText(std::string* pText) const {
    return m_Undo.GetUndoText(*pText);
}

BOOL CFormWnd::GetRedoText(std::string* pText) const {
    return m_Undo.GetRedoText(*pText);
}

// ---- placing

BOOL CFormWnd::PlaceReadyObject(int x, int y, int nType) {
    // Starts the placement drag at the press point. The new element lives in m_pCreating until
    // mouse up or Escape hands it to FinishPlacing. An unknown type or a refused start returns
    // FALSE and keeps nothing.
    std::unique_ptr<CFeBaseObject> e = form::NewElement(nType);
    if (!e) return FALSE;
    CClientDC dc(this);
    CGraphic g(&dc);
    if (!e->CreateByDrag(this, &g, x, y)) return FALSE;
    m_pCreating = std::move(e);
    return TRUE;
}

void CFormWnd::FinishPlacing(BOOL bCreated) {
    std::unique_ptr<CFeBaseObject> e = std::move(m_pCreating);
    // A cancelled drag leaves the type armed.
    if (!e || !bCreated) return;
    // A placed element gets the next default name and -1 for item index and ID. p is taken before
    // AddObject receives e. Only after a successful add is the scroll size recalculated, the
    // element selected, the armed type cleared and an undo step stored.
    e->SetName(NextDefaultName(e->GetType()));
    e->SetItemIndex(-1);
    e->SetID(-1);
    m_ObjectList.ClearSelection(this);
    CFeBaseObject* p = e.get();
    if (!m_ObjectList.AddObject(e, this, TRUE)) return;
    RecalcScrollSize(FALSE);
    m_ObjectList.SelectObject(p, this, TRUE, TRUE);
    m_nReadyObjectType = 0;
    EndEdit(form::kUndoAdd);
}

void CFormWnd::AddObject(int nType) {
    // Adds an element at its class's default size at the form's origin, placed by a zero-length
    // drag at (0,0). It then disarms placement and selects only the new element.
    std::unique_ptr<CFeBaseObject> e = form::NewElement(nType);
    if (!e) return;
    // A click at the form's corner: the class's default size there.
    {
        CClientDC dc(this);
        CGraphic g(&dc);
        if (e->CreateByDrag(this, &g, 0, 0)) e->CreateDragEnd(this, &g, 0, 0);
    }
    m_nReadyObjectType = 0;
    CFeBaseObject* p = e.get();
    if (!m_ObjectList.AddObject(e, this, TRUE)) return;
    p->SetID(-1);
    p->SetName(NextDefaultName(nType));
    m_ObjectList.ClearSelection(this);
    m_ObjectList.SelectObject(p, this, TRUE, TRUE);
    EndEdit(form::kUndoAdd);
}

// ---- commands

CFeControl* CFormWnd::CurrentRunControl() const {
    // Returns nullptr in design and tab-order modes, so the run branches of the commands and their
    // states find no control there.
    return InRunOrTest() ? FindControlByID(m_nCurrentCtrlID) : nullptr;
}

void CFormWnd::Copy() {
    // In run and test modes each edit command acts on the focused run control; in design mode it
    // acts on the selected elements.
    if (InRunOrTest()) {
        if (CFeControl* c = CurrentRunControl()) c->Copy();
        return;
    }
    // Copying changes nothing on the form: no step, not modified.
    if (m_nMode == form::kModeDesign) CFeClipboard::Copy(this, m_ObjectList);
}

void CFormWnd::Cut() {
    if (InRunOrTest()) {
        if (CFeControl* c = CurrentRunControl()) c->Cut();
        return;
    }
    if (m_nMode == form::kModeDesign && CFeClipboard::Cut(this, m_ObjectList))
        EndEdit(form::kUndoCut);
}

void CFormWnd::Paste() {
    if (InRunOrTest()) {
        if (CFeControl* c = CurrentRunControl()) c->Paste();
        return;
    }
    if (m_nMode == form::kModeDesign && CFeClipboard::Paste(this, m_ObjectList)) {
        // Pasted elements may lie beyond the canvas, so the scroll size is recalculated before the
        // undo step.
        RecalcScrollSize(FALSE);
        SetModified(TRUE);
        SaveUndoText("貼り付け");
    }
}

void CFormWnd::Delete() {
    if (InRunOrTest()) {
        if (CFeControl* c = CurrentRunControl()) c->Delete();
        return;
    }
    if (m_nMode != form::kModeDesign || !HasSelection()) return;
    // The selection is copied and emptied first, so it never holds an element that is being
    // removed.
    const std::vector<CFeBaseObject*> selected = m_ObjectList.GetSelection().Items();
    m_ObjectList.GetSelection().RemoveAll();
    for (CFeBaseObject* e : selected) {
        // The control a heading named no longer has a heading.
        if (e->GetType() == kTypeStatic) {
            for (CFeBaseObject* other : m_ObjectList.Elements()) {
                if (other->IsControl() && other->GetLinkObjectName() == e->GetName())
                    other->SetLinkObjectName("");
            }
        }
        m_ObjectList.RemoveObject(e, this, TRUE);
    }
    RecalcScrollSize(TRUE);
    EndEdit(form::kUndoDelete);
}

void CFormWnd::SelectAll() {
    if (InRunOrTest()) {
        if (CFeControl* c = CurrentRunControl()) c->SelectAll();
        return;
    }
    if (m_nMode == form::kModeDesign) m_ObjectList.SelectAll(this);
}

void CFormWnd::ToggleLock() {
    const std::vector<CFeBaseObject*>& selected = m_ObjectList.GetSelection().Items();
    if (selected.empty()) return;
    // Locks every selected element if any is unlocked, and unlocks them only when all are locked.
    // Example: one locked and one unlocked element both end up locked.
    const bool anyUnlocked =
        std::any_of(selected.begin(), selected.end(), [](auto* e) { return !e->IsLocked(); });
    for (CFeBaseObject* e : selected) e->SetLock(anyUnlocked);
    EndEdit(form::kUndoLock);
}

void CFormWnd::ToggleDesignKey(CItemInfoArray* pItems) {
    if (!IsDataForm()) return;
    std::vector<CFeBaseObject*> controls;
    for (CFeBaseObject* e : m_ObjectList.GetSelection().Items())
        if (e->IsControl()) controls.push_back(e);
    if (controls.empty()) return;
    // Applies the same rule to update keys: if any selected control lacks a key, all get one;
    // otherwise all are cleared. A control's column item follows only when its item index is
    // within pItems. A linked heading gets the key too, and its mark is repainted instead of the
    // control's.
    const SHORT key =
        std::any_of(controls.begin(), controls.end(), [](auto* e) { return e->GetKey() == 0; }) ? 1
                                                                                                : 0;
    for (CFeBaseObject* c : controls) {
        c->SetKey(key);
        if (pItems && c->GetItemIndex() >= 0 && c->GetItemIndex() < pItems->GetSize())
            pItems->GetAt(c->GetItemIndex())->SetUpdateKey(key != 0);
        CFeBaseObject* heading = m_ObjectList.FindByName(c->GetLinkObjectName());
        if (heading) {
            heading->SetKey(key);
            heading->InvalidateKeyMark(this);
        } else {
            c->InvalidateKeyMark(this);
        }
    }
    if (m_hWnd) UpdateWindow();
    EndEdit(key ? form::kUndoSetKey : form::kUndoClearKey);
}

void CFormWnd::ArrangeSize(int n) {
    CFeObjectFit fit(&m_ObjectList.GetSelection());
    // n picks width, height or both; any other n returns with no undo step. ArrangePosition,
    // ArrangeDress and ArrangeVisibleOrder follow the same pattern.
    switch (n) {
        case 0:
            fit.SameWidth(this);
            break;
        case 1:
            fit.SameHeight(this);
            break;
        case 2:
            fit.SameSize(this);
            break;
        default:
            return;
    }
    RecalcScrollSize(TRUE);
    EndEdit(form::kUndoFit);
}

void CFormWnd::ArrangePosition(int n) {
    CFeObjectArrange arrange(&m_ObjectList.GetSelection());
    switch (n) {
        case 0:
            arrange.AlignLeft(this);
            break;
        case 1:
            arrange.AlignRight(this);
            break;
        case 2:
            arrange.AlignCenter(this);
            break;
        case 3:
            arrange.AlignTop(this);
            break;
        case 4:
            arrange.AlignBottom(this);
            break;
        case 5:
            arrange.AlignMiddle(this);
            break;
        default:
            return;
    }
    RecalcScrollSize(TRUE);
    EndEdit(form::kUndoAlign);
}

void CFormWnd::ArrangeDress(int n) {
    CFeObjectArrange arrange(&m_ObjectList.GetSelection());
    if (n == 0) {
        arrange.DistributeHorizontal(this);
    } else if (n == 1) {
        arrange.DistributeVertical(this);
    } else {
        return;
    }
    RecalcScrollSize(TRUE);
    EndEdit(form::kUndoDistribute);
}

void CFormWnd::ArrangeVisibleOrder(int n) {
    CFeObjectChange change(&m_ObjectList);
    switch (n) {
        case 0:
            change.BringToFront(this);
            break;
        case 1:
            change.SendToBack(this);
            break;
        case 2:
            change.BringForward(this);
            break;
        case 3:
            change.SendBackward(this);
            break;
        default:
            return;
    }
    EndEdit(form::kUndoOrder);
}

void CFormWnd::FitToText() {
    // Resizes each selected element to its content; CanFitToText enables this only when every
    // selected element is a heading.
    for (CFeBaseObject* e : m_ObjectList.GetSelection().Items()) e->FitToContent(this);
    RecalcScrollSize(TRUE);
    EndEdit(form::kUndoFitText);
}

void CFormWnd::SetSelectTextAlign(int n) {
    // Only headings and edit controls take the alignment, and the undo step is stored only if at
    // least one of them changed.
    int changed = 0;
    for (CFeBaseObject* e : m_ObjectList.GetSelection().Items()) {
        if (e->GetType() == kTypeStatic) {
            static_cast<CFeStatic*>(e)->SetHAlign(n);
        } else if (e->GetType() == kTypeEdit) {
            static_cast<CFeEdit*>(e)->SetHAlign(n);
        } else {
            continue;
        }
        e->Invalidate(this);
        ++changed;
    }
    if (changed > 0) EndEdit(form::kUndoTextAlign);
}

std::vector<CFeBaseObject*> CFormWnd::CollectFontElements() const {
    // Collects the selected elements of a font type that actually have a font.
    std::vector<CFeBaseObject*> out;
    for (CFeBaseObject* e : m_ObjectList.GetSelection().Items())
        if (HasFontType(e->GetType()) && e->GetLogFont()) out.push_back(e);
    return out;
}

namespace {
// Gives every element a changed copy of its font; FALSE when there were
// none (nothing to record then).
template <class Change>
BOOL ChangeFonts(CFormWnd& wnd, const std::vector<CFeBaseObject*>& elements, Change change) {
    for (CFeBaseObject* e : elements) {
        LOGFONT lf = *e->GetLogFont();
        change(lf);
        e->SetLogFont(&lf);
        e->Invalidate(&wnd);
    }
    return elements.empty() ? FALSE : TRUE;
}
}  // namespace

void CFormWnd::SetSelectWeight(BOOL bBold) {
    // bBold writes weight 700; otherwise the weight is set to 400.
    if (ChangeFonts(*this, CollectFontElements(),
                    [&](LOGFONT& lf) { lf.lfWeight = bBold ? kBold : kNormal; }))
        EndEdit(form::kUndoFontWeight);
}

void CFormWnd::SetSelectItalic(BOOL bItalic) {
    if (ChangeFonts(*this, CollectFontElements(),
                    [&](LOGFONT& lf) { lf.lfItalic = bItalic ? 1 : 0; })) {
        if (m_hWnd) UpdateWindow();
        EndEdit(form::kUndoFontStyle);
    }
}

void CFormWnd::SetSelectFontFace(const std::string& face) {
    if (ChangeFonts(*this, CollectFontElements(), [&](LOGFONT& lf) { ui::SetFaceName(lf, face); }))
        EndEdit(form::kUndoFontName);
}

void CFormWnd::SetSelectFontSize(int size) {
    if (ChangeFonts(*this, CollectFontElements(), [&](LOGFONT& lf) { lf.lfHeight = size; }))
        EndEdit(form::kUndoFontSize);
}

BOOL CFormWnd::CanChangeControlType(int nType) const {
    const CFeSelect& s = m_ObjectList.GetSelection();
    // Requires exactly one selected control that is not a button and not already of type nType.
    if (s.GetCount() != 1) return FALSE;
    const CFeBaseObject* e = s.GetFocus();
    return e && e->IsControl() && e->GetType() != kTypeButton && e->GetType() != nType;
}

void CFormWnd::ChangeControlType(int nType) {
    if (!CanChangeControlType(nType)) return;
    ReplaceControl(nType, static_cast<CFeControl*>(m_ObjectList.GetSelection().GetFocus()));
    EndEdit(form::kUndoSwitch);
}

void CFormWnd::ReplaceControl(int nType, CFeControl* pOld) {
    if (!pOld || pOld->GetType() == nType) return;
    // Only edit, list, combo, check and button are valid targets. The new control takes over from
    // the old one according to the old one's type, and any other type goes through the button
    // branch. ReplaceObject hands back the old element, which is destroyed at scope end; the new
    // control is then selected.
    if (nType != kTypeEdit && nType != kTypeList && nType != kTypeCombo && nType != kTypeCheck &&
        nType != kTypeButton)
        return;
    std::unique_ptr<CFeBaseObject> made = form::NewElement(nType);
    auto* pNew = static_cast<CFeControl*>(made.get());
    m_ObjectList.ClearSelection(this);
    switch (pOld->GetType()) {
        case kTypeEdit:
            pNew->TakeOverFromEdit(pOld);
            break;
        case kTypeList:
            pNew->TakeOverFromListBox(pOld);
            break;
        case kTypeCombo:
            pNew->TakeOverFromComboBox(pOld);
            break;
        case kTypeCheck:
            pNew->TakeOverFromCheckBox(pOld);
            break;
        default:
            pNew->TakeOverFromButton(pOld);
            break;
    }
    pOld->Invalidate(this);
    std::unique_ptr<CFeBaseObject> old = m_ObjectList.ReplaceObject(std::move(made), pOld);
    if (!old) return;
    pNew->Invalidate(this);
    m_ObjectList.SelectObject(pNew, this, TRUE, TRUE);
}

void CFormWnd::RemoveItemElements(int nID, BOOL bRedraw) {
    // Removes the element bound to nID and the heading that FindLinked finds for its name,
    // deselecting each before removal.
    CFeBaseObject* e = m_ObjectList.FindByID(nID);
    if (!e) return;
    CFeBaseObject* heading = m_ObjectList.FindLinked(e->GetName());
    m_ObjectList.GetSelection().Deselect(e, this, bRedraw);
    m_ObjectList.RemoveObject(e, this, bRedraw);
    if (heading) {
        m_ObjectList.GetSelection().Deselect(heading, this, bRedraw);
        m_ObjectList.RemoveObject(heading, this, bRedraw);
    }
}

void CFormWnd::RemoveItems(const std::vector<int>& ids) {
    // After the removals, the remaining tab indexes are renumbered and a single undo step covers
    // the whole batch.
    for (int id : ids) RemoveItemElements(id, TRUE);
    CTabOrder(m_ObjectList).Renumber();
    EndEdit(form::kUndoDelete);
    RecalcScrollSize(TRUE);
    if (m_hWnd) UpdateWindow();
}

void CFormWnd::SetupAutoTab() {
    // Renumbers the tab order from the elements' positions and stores that as one step.
    CTabOrder(m_ObjectList).NumberByPosition();
    if (m_hWnd) Invalidate(TRUE);
    EndEdit(form::kUndoTabOrder);
}

void CFormWnd::SetShowGrid(BOOL bShow) {
    m_LayoutData.SetShowGrid(bShow ? TRUE : FALSE);
    // Hidden, elements snap to a tenth of a millimetre.
    CFeBaseObject::SetGridSize(bShow ? m_LayoutData.GetGrid() : 1);
    if (m_hWnd) Invalidate(TRUE);
}

void CFormWnd::SetGridInterval(int grid) {
    // A non-positive interval or the current one changes nothing and stores no step.
    if (grid <= 0 || grid == m_LayoutData.GetGrid()) return;
    m_LayoutData.SetGrid(grid);
    CFeBaseObject::SetGridSize(grid);
    RecalcScrollSize(FALSE);
    if (m_hWnd) Invalidate(TRUE);
    EndEdit(form::kUndoGrid);
}

// ---- states

BOOL CFormWnd::CanCopy() const {
    // In design mode the command states follow the selection. Otherwise they ask the focused run
    // control, and with no such control the command is disabled.
    if (m_nMode == form::kModeDesign) return HasSelection();
    const CFeControl* c = CurrentRunControl();
    return c && c->CanCopy();
}

BOOL CFormWnd::CanCut() const {
    if (m_nMode == form::kModeDesign) return HasSelection();
    const int sql = GetSQLMode();
    // Cut, like paste, is disabled in the bulk delete and bulk update SQL modes.
    if (sql == form::kSqlBulkDelete || sql == form::kSqlBulkUpdate) return FALSE;
    const CFeControl* c = CurrentRunControl();
    return c && c->CanCut();
}

BOOL CFormWnd::CanPaste() const {
    if (!HasForm()) return FALSE;
    if (m_nMode == form::kModeDesign) return CFeClipboard::CanPaste(const_cast<CFormWnd*>(this));
    const int sql = GetSQLMode();
    if (sql == form::kSqlBulkDelete || sql == form::kSqlBulkUpdate) return FALSE;
    const CFeControl* c = CurrentRunControl();
    return c && c->CanPaste();
}

BOOL CFormWnd::CanDelete() const {
    if (m_nMode == form::kModeDesign) return HasSelection();
    const CFeControl* c = CurrentRunControl();
    return c && c->CanDelete();
}

BOOL CFormWnd::CanSelectAll() const {
    if (m_nMode == form::kModeDesign)
        return m_ObjectList.GetSelection().GetCount() < m_ObjectList.GetCount();
    const CFeControl* c = CurrentRunControl();
    return c && c->CanSelectAll();
}

BOOL CFormWnd::GetLockText(std::string* pText) const {
    const std::vector<CFeBaseObject*>& selected = m_ObjectList.GetSelection().Items();
    // Offers unlock only when every selected element is locked, and returns FALSE with an empty
    // selection.
    const bool allLocked = !selected.empty() && std::all_of(selected.begin(), selected.end(),
                                                            [](auto* e) { return e->IsLocked(); });
    *pText = form::FormModule().String(allLocked ? kStrUnlock : kStrLock);
    return selected.empty() ? FALSE : TRUE;
}

BOOL CFormWnd::GetKeyText(std::string* pText) const {
    if (!IsDataForm()) return FALSE;
    if (m_nMode != form::kModeDesign) return GetRunKeyText(pText);
    // In design mode, offers set when any selected bound element's column has no update key, and
    // clear otherwise. Unbound elements (item index -1) are skipped.
    const std::vector<CFeBaseObject*>& selected = m_ObjectList.GetSelection().Items();
    if (selected.empty()) {
        *pText = form::FormModule().String(form::kStrKeyClear);
        return FALSE;
    }
    for (const CFeBaseObject* e : selected) {
        if (e->GetItemIndex() == -1 || !m_pHost) continue;
        const CItemInfo* item = m_pHost->FindItemByID(e->GetID());
        if (item && !item->GetUpdateKey()) {
            *pText = form::FormModule().String(form::kStrKeySet);
            return TRUE;
        }
    }
    *pText = form::FormModule().String(form::kStrKeyClear);
    return TRUE;
}

BOOL CFormWnd::CanArrangeSize() const {
    return HasForm() && CFeObjectFit(const_cast<CFeSelect*>(&m_ObjectList.GetSelection())).CanFit();
}

BOOL CFormWnd::CanArrangePosition() const {
    return HasForm() &&
           CFeObjectArrange(const_cast<CFeSelect*>(&m_ObjectList.GetSelection())).CanAlign();
}

BOOL CFormWnd::CanArrangeDress() const {
    return CFeObjectArrange(const_cast<CFeSelect*>(&m_ObjectList.GetSelection())).CanDistribute();
}

BOOL CFormWnd::CanFitToText() const {
    const std::vector<CFeBaseObject*>& s = m_ObjectList.GetSelection().Items();
    return HasForm() &&
           std::all_of(s.begin(), s.end(), [](auto* e) { return e->GetType() == kTypeStatic; });
}

BOOL CFormWnd::CanFitToImageSize() const {
    const std::vector<CFeBaseObject*>& s = m_ObjectList.GetSelection().Items();
    return HasForm() &&
           std::all_of(s.begin(), s.end(), [](auto* e) { return e->GetType() == Type_Bmp; });
}

BOOL CFormWnd::CanSetFontProperty() const {
    const std::vector<CFeBaseObject*>& s = m_ObjectList.GetSelection().Items();
    return HasForm() && std::any_of(s.begin(), s.end(), [](auto* e) { return e->HasFont(); });
}

BOOL CFormWnd::CanSetTextAlign() const {
    const std::vector<CFeBaseObject*>& s = m_ObjectList.GetSelection().Items();
    return HasForm() && std::any_of(s.begin(), s.end(), [](auto* e) { return e->HasTextAlign(); });
}

BOOL CFormWnd::GetSelectTextAlign(int n) const {
    for (const CFeBaseObject* e : m_ObjectList.GetSelection().Items()) {
        int align = -1;
        if (e->GetType() == kTypeStatic) {
            align = static_cast<const CFeStatic*>(e)->GetHAlign();
        } else if (e->GetType() == kTypeEdit) {
            align = static_cast<const CFeEdit*>(e)->GetHAlign();
        } else {
            return FALSE;
        }
        if (align != n) return FALSE;
    }
    return TRUE;
}

BOOL CFormWnd::GetSelectWeight() const {
    const std::vector<CFeBaseObject*> fonts = CollectFontElements();
    if (fonts.empty()) return FALSE;
    return std::all_of(fonts.begin(), fonts.end(),
                       [](auto* e) { return e->GetLogFont()->lfWeight >= kBold; });
}

BOOL CFormWnd::GetSelectItalic() const {
    const std::vector<CFeBaseObject*> fonts = CollectFontElements();
    if (fonts.empty()) return FALSE;
    // Reports italic only when the first font is italic and every other font shares its lfItalic
    // value.
    const BYTE first = fonts.front()->GetLogFont()->lfItalic;
    return first != 0 && std::all_of(fonts.begin(), fonts.end(),
                                     [&](auto* e) { return e->GetLogFont()->lfItalic == first; });
}

BOOL CFormWnd::GetSelectFontFace(std::string* pOut) const {
    pOut->clear();
    if (!HasForm()) return FALSE;
    const std::vector<CFeBaseObject*> fonts = CollectFontElements();
    if (fonts.empty()) return FALSE;
    // On mixed faces or no font elements, returns FALSE with an empty string; GetSelectFontSize
    // returns -1 in the same cases.
    const std::string face(ui::FaceName(*fonts.front()->GetLogFont()));
    for (const CFeBaseObject* e : fonts)
        if (ui::FaceName(*e->GetLogFont()) != face) return FALSE;
    *pOut = face;
    return TRUE;
}

int CFormWnd::GetSelectFontSize() const {
    if (!HasForm()) return -1;
    const std::vector<CFeBaseObject*> fonts = CollectFontElements();
    if (fonts.empty()) return -1;
    const LONG size = fonts.front()->GetLogFont()->lfHeight;
    for (const CFeBaseObject* e : fonts)
        if (e->GetLogFont()->lfHeight != size) return -1;
    return static_cast<int>(size);
}

// ---- input of design mode

namespace {
bool WithinDragThreshold(CPoint down, CPoint p) {
    // Checks for a box of twice the system drag size, inclusive on each axis. With SM_CXDRAG at 4,
    // a move of 8 pixels is still a click and 9 is a drag.
    const int dx = 2 * GetSystemMetrics(SM_CXDRAG);
    const int dy = 2 * GetSystemMetrics(SM_CYDRAG);
    return std::abs(p.x - down.x) <= dx && std::abs(p.y - down.y) <= dy;
}
}  // namespace

void CFormWnd::OnLButtonDown(UINT flags, CPoint point) {
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    m_ptButtonDown = point;
    m_bMoved = FALSE;
    if (m_hWnd) SetFocus();
    // In tab-order mode the editor handles the click. When it declines, tab-order mode is ended
    // through the host and the numbering is stored as an undo step.
    if (m_pTabOrder) {
        if (!m_pTabOrder->OnLButtonDown(this, point.x, point.y, shift, ctrl)) {
            if (m_pHost) m_pHost->SendCommand(form::kCmdEndTabOrder);
            EndEdit(form::kUndoTabOrder);
        }
        return;
    }
    if (m_nMode != form::kModeDesign) return;
    // An armed type starts placement. Otherwise autoscroll starts with the press, and it stops at
    // once when no element takes the press and no drag selection begins.
    if (m_nReadyObjectType != 0) {
        PlaceReadyObject(point.x, point.y, m_nReadyObjectType);
    } else {
        StartScrollTimer();
        if (!m_ObjectList.OnLButtonDown(this, point.x, point.y, shift, ctrl)) {
            if (!m_DragSelect.Begin(this, point.x, point.y)) StopScrollTimer();
        }
    }
    FireSelectChange();
}

void CFormWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_nMode != form::kModeDesign) return;
    CClientDC dc(this);
    CGraphic g(&dc);
    if (m_pCreating) {
        m_pCreating->CreateDragTo(&g, point.x, point.y);
        return;
    }
    if (m_DragSelect.IsTracking()) {
        m_DragSelect.MoveTo(&g, point.x, point.y);
        return;
    }
    // Under capture, movement within the drag threshold is ignored until the cursor first leaves
    // it.
    if (CWnd::GetCapture() == this && !m_bMoved) {
        if (WithinDragThreshold(m_ptButtonDown, point)) return;
        m_bMoved = TRUE;
    }
    const BOOL shift = (flags & MK_SHIFT) != 0 || ::GetKeyState(VK_SHIFT) < 0;
    // When the list moves something, the canvas size is saved so OnTimer scrolls forward only
    // while the canvas has not shrunk below it.
    if (m_ObjectList.OnMouseMove(this, &g, point.x, point.y, shift)) m_szSavedCanvas = m_szCanvas;
}

void CFormWnd::OnLButtonUp(UINT flags, CPoint point) {
    // The timer stops on every release, whatever the mode.
    StopScrollTimer();
    if (m_nMode != form::kModeDesign) return;
    CClientDC dc(this);
    CGraphic g(&dc);
    if (m_pCreating) {
        // CreateDragEnd's result decides whether the element is added or dropped.
        FinishPlacing(m_pCreating->CreateDragEnd(this, &g, point.x, point.y));
        return;
    }
    if (m_DragSelect.IsTracking()) {
        m_DragSelect.End(this, &g, point.x, point.y, m_ObjectList);
        FireSelectChange();
        return;
    }
    // A click that hardly moved moves nothing: ending it at the press point
    // would still store the element's place again through pixels, which
    // rounds a place not made in pixels. The gesture is cancelled instead.
    if (CWnd::GetCapture() == this && !m_bMoved && WithinDragThreshold(m_ptButtonDown, point)) {
        m_ObjectList.OnKeyDown(this, &g, VK_ESCAPE);
        return;
    }
    const BOOL shift = (flags & MK_SHIFT) != 0 || ::GetKeyState(VK_SHIFT) < 0;
    // A move or resize that the list accepts updates the scroll size, repaints and stores an undo
    // step.
    if (m_ObjectList.OnLButtonUp(this, &g, point.x, point.y, shift)) {
        RecalcScrollSize(FALSE);
        if (m_hWnd) UpdateWindow();
        EndEdit(form::kUndoMove);
    }
}

void CFormWnd::OnRButtonDown(UINT, CPoint point) {
    // Resets the click state as a left press does, and lets the object list update the selection
    // under the right button before the change is reported.
    m_ptButtonDown = point;
    m_bMoved = FALSE;
    CClientDC dc(this);
    CGraphic g(&dc);
    m_ObjectList.OnRButtonDown(this, &g, point.x, point.y);
    FireSelectChange();
}

void CFormWnd::OnKeyUp(UINT vk, UINT repeat, UINT flags) {
    if (m_nMode == form::kModeDesign && vk == VK_SHIFT) {
        // A running drag follows the new Shift state.
        CPoint p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        OnMouseMove(0, p);
        return;
    }
    CBaseFormWnd::OnKeyUp(vk, repeat, flags);
}

void CFormWnd::StartScrollTimer() {
    // Stopping first keeps at most one scroll timer running.
    StopScrollTimer();
    if (m_hWnd) m_nTimerID = SetTimer(kScrollTimer, kScrollTimerMs);
}

void CFormWnd::StopScrollTimer() {
    if (m_nTimerID != 0 && m_hWnd) KillTimer(m_nTimerID);
    m_nTimerID = 0;
}

void CFormWnd::OnTimer(UINT_PTR id) {
    // Other timers, and a tick that arrives after the scroll timer was stopped, go to the base
    // class.
    if (id != kScrollTimer || m_nTimerID == 0) {
        CBaseFormWnd::OnTimer(id);
        return;
    }
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // Scrolls one line towards any edge the cursor is within twice the scroll bar width of.
    // Scrolling right or down first recalculates the extent, and goes on only while the canvas is
    // at least as large as the size saved by the last move. Example: saved width 800 and
    // recalculated width 780 stop scrolling right.
    const int margin = 2 * GetSystemMetrics(SM_CXVSCROLL);
    if (p.x < margin) {
        OnHScroll(SB_LINEUP, 0, nullptr);
    } else if (p.x > m_szClient.cx - margin) {
        RecalcScrollX(FALSE);
        if (m_szCanvas.cx >= m_szSavedCanvas.cx) OnHScroll(SB_LINEDOWN, 0, nullptr);
    }
    if (p.y < margin) {
        OnVScroll(SB_LINEUP, 0, nullptr);
    } else if (p.y > m_szClient.cy - margin) {
        RecalcScrollY(FALSE);
        if (m_szCanvas.cy >= m_szSavedCanvas.cy) OnVScroll(SB_LINEDOWN, 0, nullptr);
    }
}
