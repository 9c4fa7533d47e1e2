/*
 * Keeps the elements of a form page in an owning list whose order is the stacking order: later
 * elements are drawn over earlier ones and are found first by hit tests. Beside it, a CFeSelect
 * holds borrowed pointers to the selected elements, and its last entry is the focus. The mouse and
 * key handlers turn clicks into selection changes. They then drive drags through CFeObjDrag's
 * shared anchor and limit, moving the selection via DragOrder. While the variable-entry flag is
 * set, handle drawing, cursors and mouse editing are switched off. InvalidateObjectListChanges
 * matches two lists by element name and repaints what differs.
 */
#include "form/objectlist.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "form/controls.h"
#include "form/passive.h"
#include "shared/graphic.h"
#include "ui/wnd.h"

namespace {
// Set while a condition-variable entry form exists (user-interface thread).
BOOL variableFormOpen = FALSE;

void UpdateWnd(CWnd* pWnd) {
    if (pWnd) pWnd->UpdateWindow();
}
}  // namespace

namespace form {

// Unknown type codes give null, which CloneFrom treats as an element to skip.
std::unique_ptr<CFeBaseObject> NewElement(int type) {
    switch (type) {
        case Type_Static:
            return std::make_unique<CFeStatic>();
        case Type_Edit:
            return std::make_unique<CFeEdit>();
        case Type_Line:
            return std::make_unique<CFeBaseLine>();
        case Type_Rect:
            return std::make_unique<CFeRectangle>();
        case Type_Bmp:
            return std::make_unique<CFeImage>();
        case Type_List:
            return std::make_unique<CFeListBox>();
        case Type_Combo:
            return std::make_unique<CFeComboBox>();
        case Type_Checkbox:
            return std::make_unique<CFeCheckBox>();
        case Type_Button:
            return std::make_unique<CFeButton>();
        default:
            return nullptr;
    }
}

void SetVariableFormOpen(BOOL open) {
    variableFormOpen = open ? TRUE : FALSE;
}
BOOL IsVariableFormOpen() {
    return variableFormOpen;
}

}  // namespace form

// ===== CFeSelect ======================================================================

void CFeSelect::SelectAsFocus(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw) {
    // Re-selecting the current focus does nothing, not even a repaint.
    if (!p || p == m_pFocus) return;
    CFeBaseObject* old = m_pFocus;
    // Removing before appending keeps each element in the selection once and makes the new focus
    // the last entry, the rule the other members keep.
    std::erase(m_Items, p);
    m_Items.push_back(p);
    m_pFocus = p;
    if (bRedraw && pWnd) {
        // Both the old and the new focus repaint their handles, since DrawHandles draws the
        // focus's handles differently.
        p->InvalidateHandles(pWnd);
        if (old) old->InvalidateHandles(pWnd);
    }
}

void CFeSelect::AddKeepFocus(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw) {
    if (!p) return;
    if (m_Items.empty()) {
        m_Items.push_back(p);
        m_pFocus = p;
        if (bRedraw && pWnd) p->InvalidateHandles(pWnd);
        return;
    }
    // Called with the focus itself, the element stays selected but gives up the focus: [A,
    // B(focus)] becomes [B, A(focus)].
    if (p == m_pFocus) {
        if (m_Items.size() < 2) return;
        // The focus steps back one place; the element now last takes over.
        std::swap(m_Items[m_Items.size() - 1], m_Items[m_Items.size() - 2]);
        m_pFocus = m_Items.back();
        if (bRedraw && pWnd) {
            p->InvalidateHandles(pWnd);
            m_pFocus->InvalidateHandles(pWnd);
        }
        return;
    }
    if (Contains(p)) return;
    // Inserted just before the last entry so the focus stays last: [A, B(focus)] plus C gives [A,
    // C, B(focus)].
    m_Items.insert(m_Items.end() - 1, p);
    if (bRedraw && pWnd) p->InvalidateHandles(pWnd);
}

BOOL CFeSelect::Deselect(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw) {
    auto it = std::find(m_Items.begin(), m_Items.end(), p);
    if (it == m_Items.end()) return FALSE;
    m_Items.erase(it);
    // Losing the focus hands it to the entry now last, so the focus is still the last entry.
    if (m_Items.empty())
        m_pFocus = nullptr;
    else if (p == m_pFocus)
        m_pFocus = m_Items.back();
    if (bRedraw && pWnd) {
        p->InvalidateHandles(pWnd);
        // A deselected element repaints its body and key mark as well as its handles.
        p->Invalidate(pWnd);
        p->InvalidateKeyMark(pWnd);
        if (m_pFocus) m_pFocus->InvalidateHandles(pWnd);
    }
    return TRUE;
}

void CFeSelect::Clear(CWnd* pWnd, BOOL bRedraw) {
    // Handles are invalidated while the pointers are still listed; after RemoveAll nothing would
    // find them.
    if (bRedraw && pWnd) {
        for (CFeBaseObject* p : m_Items) p->InvalidateHandles(pWnd);
    }
    RemoveAll();
}

void CFeSelect::RemoveAll() {
    m_Items.clear();
    m_pFocus = nullptr;
}

BOOL CFeSelect::Contains(const CFeBaseObject* p) const {
    return std::find(m_Items.begin(), m_Items.end(), p) != m_Items.end();
}

void CFeSelect::Assign(const CFeSelect& other) {
    m_Items = other.m_Items;
    m_pFocus = other.m_pFocus;
}

// Returns the first match in selection order; *pFocus, when given, is set on a miss too.
CFeBaseObject* CFeSelect::FindByName(std::string_view name, BOOL* pFocus) const {
    for (CFeBaseObject* p : m_Items) {
        if (p->GetName() == name) {
            if (pFocus) *pFocus = p == m_pFocus;
            return p;
        }
    }
    if (pFocus) *pFocus = FALSE;
    return nullptr;
}

BOOL CFeSelect::IsPageUsed(const std::function<BOOL(short type)>& accepts) const {
    for (const CFeBaseObject* p : m_Items) {
        if (accepts(p->GetType())) return TRUE;
    }
    return FALSE;
}

// ===== CFeObjectList ===================================================================

CFeObjectList::CFeObjectList(const CFeObjectList& other) {
    Assign(other);
}

CFeObjectList::~CFeObjectList() {
    // The selection points into the list: empty it first.
    m_Selection.RemoveAll();
}

BOOL CFeObjectList::AddObject(std::unique_ptr<CFeBaseObject>& p, CWnd* pWnd, BOOL bRedraw) {
    // On failure (null, or kMaxObjects reached) p still owns the element; on success p is left
    // empty and the element sits on top of the stacking order.
    if (!p || GetCount() >= form::kMaxObjects) return FALSE;
    CFeBaseObject* e = p.get();
    m_Items.push_back(std::move(p));
    if (bRedraw && pWnd) e->Invalidate(pWnd);
    return TRUE;
}

BOOL CFeObjectList::AddObject(std::unique_ptr<CFeBaseObject>&& p, CWnd* pWnd, BOOL bRedraw) {
    // A temporary passed here is destroyed if the add fails.
    return AddObject(p, pWnd, bRedraw);
}

void CFeObjectList::RemoveObject(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw) {
    const int at = IndexOf(p);
    if (at < 0) return;
    // Deselect repaints a selected element, and an unselected one is invalidated here. Deselecting
    // before erasing keeps the selection from holding a pointer to a destroyed element.
    if (!m_Selection.Deselect(p, pWnd, bRedraw) && bRedraw && pWnd) p->Invalidate(pWnd);
    m_Items.erase(m_Items.begin() + at);
}

std::unique_ptr<CFeBaseObject> CFeObjectList::ReplaceObject(std::unique_ptr<CFeBaseObject> pNew,
                                                            CFeBaseObject* pOld) {
    const int at = IndexOf(pOld);
    if (at < 0 || !pNew) return nullptr;
    // The new element takes the old one's stacking place, and the old one is handed back to the
    // caller. With no match or a null pNew, pNew is destroyed and null is returned.
    std::swap(m_Items[static_cast<std::size_t>(at)], pNew);
    return pNew;
}

void CFeObjectList::RemoveAll() {
    m_Selection.RemoveAll();
    m_Items.clear();
}

void CFeObjectList::CloneFrom(const CFeObjectList& source) {
    RemoveAll();
    m_Items.reserve(source.m_Items.size());
    for (const auto& src : source.m_Items) {
        // Deep copy through the type factory; elements of unknown type are dropped, so the copy
        // can be shorter, and its selection stays empty.
        std::unique_ptr<CFeBaseObject> e = form::NewElement(src->GetType());
        if (!e) continue;
        e->CopyFrom(src.get());
        m_Items.push_back(std::move(e));
    }
}

void CFeObjectList::Assign(const CFeObjectList& source) {
    if (&source == this) return;
    // Cloned elements have new addresses, so the selection is carried over by name.
    std::vector<std::string> names;
    names.reserve(source.m_Selection.Items().size());
    for (const CFeBaseObject* p : source.m_Selection.Items()) names.push_back(p->GetName());
    const std::string focusName =
        source.m_Selection.GetFocus() ? source.m_Selection.GetFocus()->GetName() : std::string();
    CloneFrom(source);
    m_Selection.RemoveAll();
    std::vector<CFeBaseObject*> picked;
    for (const std::string& name : names) {
        CFeBaseObject* p = FindByName(name);
        // Shared names pick their first element once.
        if (p && std::find(picked.begin(), picked.end(), p) == picked.end()) picked.push_back(p);
    }
    for (CFeBaseObject* p : picked) m_Selection.SelectAsFocus(p, nullptr, FALSE);
    // The focus is re-selected last so it ends up as focus even when duplicate names dropped it
    // from the end. Example: source [x1, y, x2(focus)], with x1 and x2 both named x, picks [x',
    // y']; then x' is made the focus, giving [y', x'(focus)].
    if (!focusName.empty()) {
        if (CFeBaseObject* f = FindByName(focusName); f && m_Selection.Contains(f))
            m_Selection.SelectAsFocus(f, nullptr, FALSE);
    }
}

int CFeObjectList::IndexOf(const CFeBaseObject* p) const {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i].get() == p) return static_cast<int>(i);
    }
    return -1;
}

// Borrowed pointers in stacking order, good only while this list owns the elements.
std::vector<CFeBaseObject*> CFeObjectList::Elements() const {
    std::vector<CFeBaseObject*> out;
    out.reserve(m_Items.size());
    for (const auto& p : m_Items) out.push_back(p.get());
    return out;
}

void CFeObjectList::MoveToIndex(CFeBaseObject* p, int index) {
    const int at = IndexOf(p);
    if (at < 0) return;
    index = std::clamp(index, 0, GetCount() - 1);
    auto first = m_Items.begin();
    // Rotating shifts the elements between the two places by one: moving D from 3 to 1 in [A, B,
    // C, D] gives [A, D, B, C], and moving A from 0 to 2 gives [B, C, A, D].
    if (index < at)
        std::rotate(first + index, first + at, first + at + 1);
    else if (index > at)
        std::rotate(first + at, first + at + 1, first + index + 1);
}

CFeBaseObject* CFeObjectList::FindByName(std::string_view name) const {
    for (const auto& p : m_Items) {
        if (p->GetName() == name) return p.get();
    }
    return nullptr;
}

CFeBaseObject* CFeObjectList::FindByID(int id) const {
    for (const auto& p : m_Items) {
        if (p->GetID() == id) return p.get();
    }
    return nullptr;
}

CFeBaseObject* CFeObjectList::FindLinked(std::string_view name) const {
    // Only statics and controls are searched for a link name.
    for (const auto& p : m_Items) {
        if ((p->GetType() == Type_Static || p->IsControl()) && p->GetLinkObjectName() == name)
            return p.get();
    }
    return nullptr;
}

CFeBaseObject* CFeObjectList::HitTest(int x, int y) const {
    // Searched from the top of the stacking order, so the element drawn last wins.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if ((*it)->PtOnBody(x, y)) return it->get();
    }
    return nullptr;
}

CRect CFeObjectList::GetBoundingRect() const {
    // Starts from a 1×1 rect at the origin, so the result always covers the origin and is never
    // empty, even for an empty list. Normalizing lets a track rect drawn backwards count.
    CRect r(0, 0, 1, 1);
    for (const auto& p : m_Items) {
        CRect t = p->GetTrackRect();
        t.NormalizeRect();
        r.UnionRect(r, t);
    }
    return r;
}

void CFeObjectList::SetSelected(CFeBaseObject* p, CWnd* pWnd, BOOL bSelect, BOOL bRedraw) {
    if (bSelect)
        m_Selection.SelectAsFocus(p, pWnd, bRedraw);
    else
        m_Selection.Deselect(p, pWnd, bRedraw);
}

void CFeObjectList::SelectObject(CFeBaseObject* p, CWnd* pWnd, BOOL bFocus, BOOL bRedraw) {
    if (bFocus)
        m_Selection.SelectAsFocus(p, pWnd, bRedraw);
    else
        m_Selection.AddKeepFocus(p, pWnd, bRedraw);
}

void CFeObjectList::SelectAll(CWnd* pWnd) {
    // Each element becomes focus in turn, so the last, topmost one ends as focus.
    for (const auto& p : m_Items) m_Selection.SelectAsFocus(p.get(), pWnd, TRUE);
    UpdateWnd(pWnd);
}

void CFeObjectList::ClearSelection(CWnd* pWnd) {
    m_Selection.Clear(pWnd, TRUE);
    UpdateWnd(pWnd);
}

void CFeObjectList::DrawAll(CGraphic* pGraphic) {
    for (const auto& p : m_Items) p->Draw(pGraphic);
}

void CFeObjectList::DrawHandles(CGraphic* pGraphic) {
    if (form::IsVariableFormOpen()) return;
    for (CFeBaseObject* p : m_Selection.Items())
        p->DrawHandles(pGraphic, p == m_Selection.GetFocus());
}

BOOL CFeObjectList::SetHandleCursor(int x, int y) {
    if (form::IsVariableFormOpen()) return FALSE;
    // From the top of the list: the upper element's handle wins.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if (m_Selection.Contains(it->get()) && (*it)->SetHandleCursor(x, y)) return TRUE;
    }
    return FALSE;
}

BOOL CFeObjectList::SetBodyCursor(int x, int y) {
    if (form::IsVariableFormOpen()) return FALSE;
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        // Unlike handle cursors, the body cursor is offered by any element, selected or not.
        if ((*it)->SetBodyCursor(x, y)) return TRUE;
    }
    return FALSE;
}

std::vector<CFeBaseObject*> CFeObjectList::DragOrder() const {
    std::vector<CFeBaseObject*> out;
    out.reserve(m_Selection.Items().size());
    CFeBaseObject* focus = m_Selection.GetFocus();
    // The focus comes first and locked elements are left out, so the handlers that use this order
    // move only unlocked elements, with the focus leading.
    if (focus && !focus->IsLocked()) out.push_back(focus);
    for (CFeBaseObject* p : m_Selection.Items()) {
        if (p != focus && !p->IsLocked()) out.push_back(p);
    }
    return out;
}

BOOL CFeObjectList::OnLButtonDown(CWnd* pWnd, int x, int y, BOOL bShift, BOOL bCtrl) {
    if (form::IsVariableFormOpen()) return FALSE;
    // A handle of a selected element wins over anything lying on top of it.
    for (CFeBaseObject* p : m_Selection.Items()) {
        // Only the element whose handle is hit gets a handle drag; the limit is set only when
        // there is a window.
        if (!p->IsLocked() && p->PtOnHandle(x, y)) {
            CFeObjDrag::SetAnchor(CPoint(x, y));
            if (pWnd) {
                CRect client;
                pWnd->GetClientRect(&client);
                CFeObjDrag::SetLimit(client.Size());
            }
            p->BeginDragAt(pWnd, x, y);
            return TRUE;
        }
    }
    CFeBaseObject* hit = HitTest(x, y);
    if (!hit) return FALSE;
    // A plain click on an unselected element replaces the selection. On a selected one, or with
    // Ctrl, the element becomes focus and the rest stay selected. Shift toggles the element.
    if (!bShift) {
        if (!bCtrl && !m_Selection.Contains(hit)) m_Selection.Clear(pWnd, TRUE);
        m_Selection.SelectAsFocus(hit, pWnd, TRUE);
    } else if (m_Selection.Contains(hit)) {
        m_Selection.Deselect(hit, pWnd, TRUE);
    } else {
        m_Selection.SelectAsFocus(hit, pWnd, TRUE);
    }
    UpdateWnd(pWnd);
    // Shift or Ctrl clicks only change the selection; a plain click goes on to start moving every
    // unlocked selected element.
    if (bShift || bCtrl) return TRUE;

    CFeObjDrag::SetAnchor(CPoint(x, y));
    CRect client;
    if (pWnd) pWnd->GetClientRect(&client);
    CFeObjDrag::SetLimit(client.Size());
    CFeBaseObject* focus = m_Selection.GetFocus();
    for (CFeBaseObject* p : DragOrder()) p->BeginMove(pWnd, x, y, p == focus);
    return TRUE;
}

BOOL CFeObjectList::OnMouseMove(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bShift) {
    if (form::IsVariableFormOpen() || CFeObjDrag::IsIdle()) return FALSE;
    // The leader first: it sets the correction the others copy.
    for (CFeBaseObject* p : DragOrder()) p->DragTo(pWnd, pXor, x, y, bShift);
    UpdateWnd(pWnd);
    return TRUE;
}

BOOL CFeObjectList::OnLButtonUp(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bShift) {
    if (form::IsVariableFormOpen()) return FALSE;
    BOOL changed = FALSE;
    for (CFeBaseObject* p : DragOrder()) {
        if (p->EndDrag(pWnd, pXor, x, y, bShift)) changed = TRUE;
    }
    UpdateWnd(pWnd);
    // TRUE only when some element reports that its drag changed it.
    return changed;
}

BOOL CFeObjectList::OnRButtonDown(CWnd* pWnd, CGraphic* pXor, int x, int y) {
    if (form::IsVariableFormOpen()) return FALSE;
    // With no drag, a right-click on an unselected element makes it the only selection, on a
    // selected one keeps the whole selection, and on empty space clears it. During a drag it
    // cancels instead.
    if (CFeObjDrag::IsIdle()) {
        CFeBaseObject* hit = HitTest(x, y);
        if (!hit) {
            m_Selection.Clear(pWnd, TRUE);
        } else if (!m_Selection.Contains(hit)) {
            m_Selection.Clear(pWnd, TRUE);
            m_Selection.SelectAsFocus(hit, pWnd, TRUE);
        }
        UpdateWnd(pWnd);
    } else {
        for (CFeBaseObject* p : DragOrder()) {
            if (p->IsDragging()) p->CancelDrag(pWnd, pXor);
        }
    }
    return TRUE;
}

BOOL CFeObjectList::OnKeyDown(CWnd* pWnd, CGraphic* pXor, UINT nChar) {
    if (m_Selection.IsEmpty()) return FALSE;
    if (!CFeObjDrag::IsIdle()) {
        // During a drag other keys are swallowed; Escape cancels every dragging element and
        // returns FALSE.
        if (nChar != VK_ESCAPE) return TRUE;
        for (CFeBaseObject* p : DragOrder()) {
            if (p->IsDragging()) p->CancelDrag(pWnd, pXor);
        }
        return FALSE;
    }
    CSize d;
    switch (nChar) {
        case VK_UP:
            d = CSize(0, -1);
            break;
        case VK_DOWN:
            d = CSize(0, 1);
            break;
        case VK_LEFT:
            d = CSize(-1, 0);
            break;
        case VK_RIGHT:
            d = CSize(1, 0);
            break;
        default:
            return FALSE;
    }
    // Each element is invalidated before and after the one-unit nudge so both the old and the new
    // area repaint.
    for (CFeBaseObject* p : DragOrder()) {
        p->Invalidate(pWnd);
        p->InvalidateHandles(pWnd);
        p->Offset(d.cx, d.cy);
        p->Invalidate(pWnd);
        p->InvalidateHandles(pWnd);
    }
    UpdateWnd(pWnd);
    return TRUE;
}

// ===== repainting what changed ======================================================

namespace {
using NameIndex = std::unordered_map<std::string_view, const CFeBaseObject*>;

NameIndex IndexByName(const CFeObjectList& list) {
    NameIndex index;
    index.reserve(static_cast<std::size_t>(list.GetCount()));
    // The first element of a name, as FindByName gives it.
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFeBaseObject* p = list.GetAt(i);
        index.emplace(p->GetName(), p);
    }
    return index;
}

BOOL InvalidateOneWay(const CFeObjectList& from, const CFeObjectList& to, const NameIndex& toIndex,
                      CWnd* pWnd) {
    BOOL any = FALSE;
    for (int i = 0; i < from.GetCount(); ++i) {
        const CFeBaseObject* p = from.GetAt(i);
        auto it = toIndex.find(p->GetName());
        // An element with no namesake in the other list repaints both its body and its handles.
        if (it == toIndex.end()) {
            p->Invalidate(pWnd);
            p->InvalidateHandles(pWnd);
            any = TRUE;
            continue;
        }
        const CFeBaseObject* q = it->second;
        // Only p's own area is invalidated here; the reverse pass covers q's.
        if (p->IsDifferent(q)) {
            p->Invalidate(pWnd);
            any = TRUE;
        }
        if (to.IsSelected(q)) {
            q->InvalidateHandles(pWnd);
            any = TRUE;
        }
    }
    return any;
}
}  // namespace

BOOL InvalidateObjectListChanges(const CFeObjectList& oldList, const CFeObjectList& newList,
                                 CWnd* pWnd) {
    const NameIndex oldIndex = IndexByName(oldList);
    const NameIndex newIndex = IndexByName(newList);
    // Both directions are needed. The first pass repaints removed and changed elements where they
    // were, and the second repaints added and changed ones where they are now. For example, an
    // element moved right repaints its old rect in the first pass and its new one in the second.
    const BOOL forward = InvalidateOneWay(oldList, newList, newIndex, pWnd);
    const BOOL backward = InvalidateOneWay(newList, oldList, oldIndex, pWnd);
    return forward || backward;
}
