#pragma once
// A form's elements in drawing order (head drawn first, tail on top) with
// the current selection, the running numbers of default element names, and
// the design-mode mouse and key handling of the canvas: click selection,
// moving the selection as a group behind its focus element, resizing by a
// handle, arrow-key moves and cancelling. Undo snapshots and working copies
// are independent copies made with Assign.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "form/element.h"

class CWnd;
class CGraphic;

namespace form {
// The most elements a form holds.
inline constexpr int kMaxObjects = 600;
// A new element of a type code 1 to 9; null for any other code.
std::unique_ptr<CFeBaseObject> NewElement(int type);
// The condition-variable entry form: while one exists, no element list of
// the process draws handles, sets cursors or answers mouse clicks.
void SetVariableFormOpen(BOOL open);
BOOL IsVariableFormOpen();
}  // namespace form

// The running number of one element type's default names ("Edit%d").
class CObjectIndex {
  public:
    void Reset() { m_nIndex = 0; }
    // Only raises: a loaded name never lowers the number.
    void Raise(int n) {
        if (n > m_nIndex) m_nIndex = n;
    }
    int Next() { return ++m_nIndex; }
    int Get() const { return m_nIndex; }

  private:
    int m_nIndex = 0;
};

// The selected elements, which the list owns; the focus is always the last.
class CFeSelect {
  public:
    // Makes the element the focus (moved to the end when already selected).
    void SelectAsFocus(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw);
    // Adds the element before the focus; the focus itself gives up the role
    // to the element before it.
    void AddKeepFocus(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw);
    // FALSE when the element was not selected.
    BOOL Deselect(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw);
    void Clear(CWnd* pWnd, BOOL bRedraw);
    void RemoveAll();

    CFeBaseObject* GetFocus() const { return m_pFocus; }
    void SetFocus(CFeBaseObject* p) { m_pFocus = p; }
    BOOL Contains(const CFeBaseObject* p) const;
    void Assign(const CFeSelect& other);
    // The selected element of that name; whether it is the focus in *pFocus.
    CFeBaseObject* FindByName(std::string_view name, BOOL* pFocus = nullptr) const;
    // Whether a property page that accepts these element types has a
    // selected element to show.
    BOOL IsPageUsed(const std::function<BOOL(short type)>& accepts) const;

    int GetCount() const { return static_cast<int>(m_Items.size()); }
    BOOL IsEmpty() const { return m_Items.empty(); }
    // In selection order, the focus last.
    const std::vector<CFeBaseObject*>& Items() const { return m_Items; }

  private:
    std::vector<CFeBaseObject*> m_Items;
    CFeBaseObject* m_pFocus = nullptr;
};

class CFeObjectList {
  public:
    CFeObjectList() = default;
    // An independent copy with the same selection by name.
    CFeObjectList(const CFeObjectList& other);
    CFeObjectList& operator=(const CFeObjectList&) = delete;
    virtual ~CFeObjectList();

    // -- membership
    // Appends at the top; FALSE (the caller keeps the element) when the list
    // is full.
    BOOL AddObject(std::unique_ptr<CFeBaseObject>& p, CWnd* pWnd, BOOL bRedraw);
    BOOL AddObject(std::unique_ptr<CFeBaseObject>&& p, CWnd* pWnd, BOOL bRedraw);
    void RemoveObject(CFeBaseObject* p, CWnd* pWnd, BOOL bRedraw);
    // The new element takes the old one's place; the old one is handed back
    // (null, and the new one not taken, when the old is not in the list).
    std::unique_ptr<CFeBaseObject> ReplaceObject(std::unique_ptr<CFeBaseObject> pNew,
                                                 CFeBaseObject* pOld);
    void CloneFrom(const CFeObjectList& source);
    void Assign(const CFeObjectList& source);
    void RemoveAll();

    int GetCount() const { return static_cast<int>(m_Items.size()); }
    BOOL IsEmpty() const { return m_Items.empty(); }
    CFeBaseObject* GetAt(int index) const { return m_Items[static_cast<std::size_t>(index)].get(); }
    int IndexOf(const CFeBaseObject* p) const;
    // Draw order, head first.
    std::vector<CFeBaseObject*> Elements() const;
    // Moves the element to a list index (0 the head); the draw-order commands.
    void MoveToIndex(CFeBaseObject* p, int index);

    // -- lookup
    CFeBaseObject* FindByName(std::string_view name) const;
    CFeBaseObject* FindByID(int id) const;
    // A heading or a control element linked to that name.
    CFeBaseObject* FindLinked(std::string_view name) const;
    // The top-most element under a canvas point.
    CFeBaseObject* HitTest(int x, int y) const;
    // Form pixels, at least (0, 0, 1, 1).
    CRect GetBoundingRect() const;

    // -- selection
    CFeSelect& GetSelection() { return m_Selection; }
    const CFeSelect& GetSelection() const { return m_Selection; }
    void SetSelected(CFeBaseObject* p, CWnd* pWnd, BOOL bSelect, BOOL bRedraw);
    void SelectObject(CFeBaseObject* p, CWnd* pWnd, BOOL bFocus, BOOL bRedraw);
    BOOL HasSelection() const { return !m_Selection.IsEmpty(); }
    BOOL IsMultiSelect() const { return m_Selection.GetCount() > 1; }
    BOOL IsSelected(const CFeBaseObject* p) const { return m_Selection.Contains(p); }
    void SelectAll(CWnd* pWnd);
    void ClearSelection(CWnd* pWnd);

    // -- drawing and cursors in design mode
    void DrawAll(CGraphic* pGraphic);
    void DrawHandles(CGraphic* pGraphic);
    BOOL SetHandleCursor(int x, int y);
    BOOL SetBodyCursor(int x, int y);

    // -- mouse and keys in design mode (client pixels). bShift is the
    // keyboard's Shift, bCtrl the mouse message's Ctrl.
    // FALSE when the click hit neither a handle nor an element (the canvas
    // then starts a rubber band).
    BOOL OnLButtonDown(CWnd* pWnd, int x, int y, BOOL bShift, BOOL bCtrl);
    BOOL OnMouseMove(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bShift);
    // TRUE when an element moved or changed size (an undo step follows).
    BOOL OnLButtonUp(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bShift);
    BOOL OnRButtonDown(CWnd* pWnd, CGraphic* pXor, int x, int y);
    BOOL OnKeyDown(CWnd* pWnd, CGraphic* pXor, UINT nChar);

  private:
    // The selected unlocked elements, the focus first: the order a gesture
    // tracks them in, the leader before its followers.
    std::vector<CFeBaseObject*> DragOrder() const;

    std::vector<std::unique_ptr<CFeBaseObject>> m_Items;
    CFeSelect m_Selection;
};

// Invalidates what differs between two states of a form, matching elements
// by name: the areas of changed, added and removed elements and the handles
// of the new selection. TRUE when anything differed or was selected.
BOOL InvalidateObjectListChanges(const CFeObjectList& oldList, const CFeObjectList& newList,
                                 CWnd* pWnd);
