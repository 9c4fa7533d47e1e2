/*
 * Runs the form canvas: it loads a stored form's elements, sizes the scroll area from their
 * extent, paints the background, and in run and test modes creates live controls and moves the
 * focus among them. The scroll origin is read and set through CFeBaseObject's scroll accessors,
 * and every change to it moves the live controls to match. The lookups and focus calls search only
 * m_RunControls, so they find nothing until CreateRunControls has run. Messages from the live
 * controls arrive through WindowProc and are turned into focus changes, tabbing and commits.
 */
#include "form/formwnd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "form/controls.h"
#include "form/dragselect.h"
#include "form/passive.h"
#include "form/taborder.h"
#include "form/units.h"
#include "form/variables.h"
#include "shared/comcall.h"
#include "shared/dlghelpers.h"
#include "shared/graphic.h"
#include "shared/iteminfo.h"
#include "shared/runctl.h"
#include "text/encoding.h"
#include "ui/stdctrl.h"
#include "ui/system.h"

namespace {

// Types 2, 6, 7, 8 and 9 are controls, and only these receive a tab key on loading.
bool IsControlType(short type) {
    return type == 2 || type == 6 || type == 7 || type == 8 || type == 9;
}

// The number that follows a default name's prefix, as atoi reads it: the
// prefix's length of characters is dropped without comparing them.
int NameNumber(const std::string& name, short type) {
    std::string_view format = form::DefaultNameFormat(type);
    const std::size_t prefix = format.size() >= 2 ? format.size() - 2 : 0;  // less "%d"
    // For example, with a six-character format the prefix is 4: "Abcd12" gives 12, while "Abcd"
    // and "Abcdx" give 0. Because strtol is used, leading blanks and a sign are also accepted.
    if (name.size() <= prefix) return 0;
    const char* s = name.c_str() + prefix;
    char* end = nullptr;
    const long n = std::strtol(s, &end, 10);
    if (end == s) return 0;
    // A number outside the int range is clamped, so a huge suffix becomes INT_MAX instead of
    // wrapping.
    return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

// -1 when the span starts before the view, 1 when it starts after it or
// runs past its far edge while fitting in it, else 0.
int CompareWithView(int lo, int hi, int viewLo, int viewHi) {
    if (lo < viewLo) return -1;
    // For example, with a view of 0 to 500: a span of 600 to 650 gives 1, a span of 450 to 700
    // (250 wide, fitting) gives 1, and a span of 100 to 900 (too wide to fit) gives 0.
    if (lo > viewHi || (hi > viewHi && hi - lo < viewHi - viewLo)) return 1;
    return 0;
}

// Shifts the origin just enough to bring the span's near edge into view. A span at -30 moves the
// origin back by 30, a span ending at 650 moves it forward by 150, and the result is never below
// 0.
int NewOriginFor(int origin, int lo, int hi, int viewLo, int viewHi) {
    int pos = origin;
    switch (CompareWithView(lo, hi, viewLo, viewHi)) {
        case -1:
            pos = origin - (viewLo - lo);
            break;
        case 1:
            pos = origin + (hi - viewHi);
            break;
        default:
            break;
    }
    return std::max(pos, 0);
}

}  // namespace

// ---- CBaseFormWnd

CBaseFormWnd::CBaseFormWnd(form::CFormHost* pHost) : m_pHost(pHost) {
    // The qualified call runs this class's Clear even if a derived class overrides it.
    CBaseFormWnd::Clear(FALSE);
    form::GetIgnoreColor();
}

CBaseFormWnd::~CBaseFormWnd() = default;

void CBaseFormWnd::Clear(BOOL) {
    m_RunControls.clear();
    m_ObjectList.RemoveAll();
}

int CBaseFormWnd::GetSQLMode() const {
    return m_pHost ? m_pHost->GetSQLMode() : 0;
}

BOOL CBaseFormWnd::LoadForm(IFormInfo* pForm) {
    try {
        SHORT type = 0;
        SHARED_CALL(IFormInfo, pForm->get_Type(&type));
        // Any type other than the variable form is treated as a data form.
        m_nFormType = type == form::kFormVariable ? form::kFormVariable : form::kFormData;
        BSTR name;
        SHARED_CALL(IFormInfo, pForm->get_Name(&name));
        m_strFormName = name.str();
        m_LayoutData.LoadFormInfo(ComPtr<IFormInfo>(pForm));
        // With the ignore-colour setting on, the stored background and item colours are replaced
        // by the system colours.
        if (form::GetIgnoreColor()) {
            m_LayoutData.SetBackColor(GetSysColor(COLOR_WINDOW));
            m_LayoutData.SetItemColor(GetSysColor(COLOR_WINDOWTEXT));
        }
        // A file that cannot be opened keeps the picture held before.
        if (m_LayoutData.GetUseBitmap()) m_Picture.LoadFromFile(m_LayoutData.GetBitmapFileName());
        LoadElements(pForm);
    } catch (const ComError& e) {
        // Half a form would be saved back as the whole one: show none.
        Clear(TRUE);
        m_strFormName.clear();
        RecalcScrollSize(TRUE);
        if (m_pHost) m_pHost->ReportError(e);
        return FALSE;
    }
    RecalcScrollSize(TRUE);
    return TRUE;
}

// Reads every stored object, then adds the elements sorted by draw order, so the list order is the
// drawing order while the tab order comes from the storage order.
void CBaseFormWnd::LoadElements(IFormInfo* pForm) {
    struct Entry {
        ComPtr<IFormObject> object;
        short type;
        SHORT drawOrder;
        int tabKey;
    };
    LONG n = 0;
    SHARED_CALL(IFormInfo, pForm->GetObjectNum(&n));
    std::vector<Entry> entries;
    // A negative count reserves nothing and the loop below does not run.
    entries.reserve(static_cast<std::size_t>(std::max<LONG>(n, 0)));
    int tabKey = 0;
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        SHARED_CALL(IFormInfo, pForm->GetObject(i, d.put()));
        ComPtr<IFormObject> object = d.As<IFormObject>();
        if (!object) throw ComError(E_NOINTERFACE, IFormObject::kIid);
        Entry e{object, 0, 0, 0};
        SHARED_CALL(IFormObject, object->get_Type(&e.type));
        SHARED_CALL(IFormObject, object->get_DrawOrder(&e.drawOrder));
        // Controls are stored in tab order.
        if (IsControlType(e.type)) e.tabKey = ++tabKey;
        entries.push_back(std::move(e));
    }
    // The sort is stable, so objects with equal draw orders keep their storage order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.drawOrder < b.drawOrder; });
    for (const Entry& e : entries) {
        // Types outside 1 to 9 are skipped without error.
        if (e.type < 1 || e.type > 9) continue;
        // In a variable form, the controls other than buttons are dropped when there is no host or
        // the host has no variable with their ID.
        if (m_nFormType == form::kFormVariable &&
            (e.type == 2 || e.type == 6 || e.type == 7 || e.type == 8)) {
            ULONG id = 0;
            SHARED_CALL(IFormObject, e.object->get_ID(&id));
            if (!m_pHost || !m_pHost->FindVariableByID(static_cast<int>(id))) continue;
        }
        LoadElement(e.object.get(), e.type, e.tabKey);
    }
}

void CBaseFormWnd::LoadElement(IFormObject* pObject, short type, int tabKey) {
    std::unique_ptr<CFeBaseObject> e = form::NewElement(type);
    if (!e) return;
    // The tab index is set before ReadFrom, so the element reads its stored data with its tab
    // position already known.
    if (e->IsControl()) static_cast<CFeControl*>(e.get())->SetTabIndex(tabKey);
    e->ReadFrom(pObject);
    if (form::GetIgnoreColor()) {
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        // Types 3 and 5 keep every stored colour; type 4 is given a window background and a
        // text-coloured border.
        switch (type) {
            case 1:  // a heading keeps its background
                e->SetTextColor(text);
                break;
            case 4:
                e->SetBackColor(window);
                e->SetBorderColor(text);
                break;
            case 3:
            case 5:
                break;
            default:
                e->SetBackColor(window);
                e->SetTextColor(text);
                break;
        }
    }
    CObjectIndex& index = m_ObjectIndex[type];
    // The type's counter is given the loaded name's number before any renaming takes place.
    index.Raise(NameNumber(e->GetName(), type));
    // Undo and repainting find elements by name: a repeated one is renamed.
    if (m_ObjectList.FindByName(e->GetName())) {
        std::string name;
        // Successive Next names are tried until FindByName finds no element with that name.
        do {
            name = FormatDefaultName(type, index.Next());
        } while (m_ObjectList.FindByName(name));
        e->SetName(std::move(name));
    }
    m_ObjectList.AddObject(std::move(e), this, FALSE);
}

// Clears the live-control list first, because its pointers refer to the elements that CloneFrom
// replaces.
void CBaseFormWnd::CopyObjects(const CBaseFormWnd* pSrc) {
    m_RunControls.clear();
    m_ObjectList.CloneFrom(pSrc->m_ObjectList);
}

void CBaseFormWnd::CopyForm(const CBaseFormWnd* pSrc) {
    CopyObjects(pSrc);
    m_LayoutData.Assign(pSrc->m_LayoutData);
    // The picture is reloaded only when a bitmap is used; otherwise the previously held picture
    // stays.
    if (m_LayoutData.GetUseBitmap()) m_Picture.LoadFromFile(m_LayoutData.GetBitmapFileName());
}

// ---- size and scrolling

CRect CBaseFormWnd::GetElementExtent() const {
    // Starts at (0,0)-(1,1), so an empty form measures 1 by 1 and the left and top are never above
    // 0.
    CRect extent(0, 0, 1, 1);
    for (const CFeBaseObject* p : m_ObjectList.Elements()) {
        const CRect r = p->GetTrackRect();
        extent.left = std::min(extent.left, r.left);
        extent.top = std::min(extent.top, r.top);
        extent.right = std::max(extent.right, r.right);
        extent.bottom = std::max(extent.bottom, r.bottom);
    }
    return extent;
}

void CBaseFormWnd::MoveRunControls() {
    for (CFeControl* c : m_RunControls) c->MoveRunControl();
}

BOOL CBaseFormWnd::RecalcScrollX(BOOL bClamp) {
    // The left margin is added beyond the rightmost element, and RecalcScrollY does the same with
    // the top margin.
    m_szCanvas.cx = GetElementExtent().right + m_LayoutData.GetMarginLeftPixels();
    BOOL changed = FALSE;
    // Only a clamp can move the origin here, and when it does, the live controls follow. The
    // return value tells whether the origin moved.
    if (bClamp) {
        CFeScroll s(CFeBaseObject::GetScrollX(), m_LayoutData.GetGridPixelsX(), m_szClient.cx,
                    m_szCanvas.cx);
        const int pos = s.Clamp();
        if (pos != CFeBaseObject::GetScrollX()) {
            CFeBaseObject::SetScrollX(pos);
            MoveRunControls();
            changed = TRUE;
        }
    }
    if (m_hWnd) {
        // Both bars get their ranges even though only the width changed, because SetScrollRanges
        // always sets both.
        SetScrollRanges(m_szCanvas.cx, m_szCanvas.cy, m_szClient.cx, m_szClient.cy);
        SetScrollPos(SB_HORZ, CFeBaseObject::GetScrollX(), TRUE);
    }
    return changed;
}

BOOL CBaseFormWnd::RecalcScrollY(BOOL bClamp) {
    m_szCanvas.cy = GetElementExtent().bottom + m_LayoutData.GetMarginTopPixels();
    BOOL changed = FALSE;
    if (bClamp) {
        CFeScroll s(CFeBaseObject::GetScrollY(), m_LayoutData.GetGridPixelsY(), m_szClient.cy,
                    m_szCanvas.cy);
        const int pos = s.Clamp();
        if (pos != CFeBaseObject::GetScrollY()) {
            CFeBaseObject::SetScrollY(pos);
            MoveRunControls();
            changed = TRUE;
        }
    }
    if (m_hWnd) {
        SetScrollRanges(m_szCanvas.cx, m_szCanvas.cy, m_szClient.cx, m_szClient.cy);
        SetScrollPos(SB_VERT, CFeBaseObject::GetScrollY(), TRUE);
    }
    return changed;
}

// Does the work of RecalcScrollX and RecalcScrollY with one extent pass and one origin update.
BOOL CBaseFormWnd::RecalcScrollSize(BOOL bClamp) {
    const CRect extent = GetElementExtent();
    m_szCanvas.cx = extent.right + m_LayoutData.GetMarginLeftPixels();
    m_szCanvas.cy = extent.bottom + m_LayoutData.GetMarginTopPixels();
    BOOL changed = FALSE;
    if (bClamp) {
        CFeScroll sx(CFeBaseObject::GetScrollX(), m_LayoutData.GetGridPixelsX(), m_szClient.cx,
                     m_szCanvas.cx);
        CFeScroll sy(CFeBaseObject::GetScrollY(), m_LayoutData.GetGridPixelsY(), m_szClient.cy,
                     m_szCanvas.cy);
        const CPoint origin(sx.Clamp(), sy.Clamp());
        if (origin != CFeBaseObject::GetScrollOrigin()) {
            CFeBaseObject::SetScrollOrigin(origin);
            MoveRunControls();
            changed = TRUE;
        }
    }
    if (m_hWnd) {
        SetScrollRanges(m_szCanvas.cx, m_szCanvas.cy, m_szClient.cx, m_szClient.cy);
        SetScrollPos(SB_HORZ, CFeBaseObject::GetScrollX(), TRUE);
        SetScrollPos(SB_VERT, CFeBaseObject::GetScrollY(), TRUE);
    }
    return changed;
}

void CBaseFormWnd::SetScrollRanges(int cxCanvas, int cyCanvas, int cxPage, int cyPage) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    // A range of 0 to canvas-1 covers every canvas pixel, and a negative page size becomes 0.
    info.nMax = cxCanvas - 1;
    info.nPage = static_cast<UINT>(std::max(cxPage, 0));
    SetScrollInfo(SB_HORZ, &info, TRUE);
    info.nMax = cyCanvas - 1;
    info.nPage = static_cast<UINT>(std::max(cyPage, 0));
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CBaseFormWnd::ScrollTo(int bar, int newPos) {
    const bool vertical = bar == SB_VERT;
    const int old = vertical ? CFeBaseObject::GetScrollY() : CFeBaseObject::GetScrollX();
    if (newPos == old) return;
    // A positive delta means scrolling back toward the origin, so the window content shifts down
    // or right by that amount.
    const int delta = old - newPos;
    if (vertical) {
        CFeBaseObject::SetScrollY(newPos);
        // The origin is already set, so the recalculation is run without a clamp, only to update
        // the canvas size and the bar.
        RecalcScrollY(FALSE);
    } else {
        CFeBaseObject::SetScrollX(newPos);
        RecalcScrollX(FALSE);
    }
    // Live controls exist only in run and test modes, so they are moved only there.
    if (m_nMode == form::kModeRun || m_nMode == form::kModeTest) MoveRunControls();
    if (!m_hWnd) return;
    const CRect client(0, 0, m_szClient.cx, m_szClient.cy);
    if (vertical) {
        ScrollWindow(0, delta, &client, &client);
    } else {
        ScrollWindow(delta, 0, &client, &client);
    }
    // Paints the strip uncovered by ScrollWindow at once, rather than waiting for the next paint
    // message.
    UpdateWindow();
}

void CBaseFormWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    // Codes above SB_BOTTOM, such as SB_ENDSCROLL, request no position and are ignored.
    if (code > SB_BOTTOM) return;
    CFeScroll s(CFeBaseObject::GetScrollY(), m_LayoutData.GetGridPixelsY(), m_szClient.cy,
                m_szCanvas.cy);
    ScrollTo(SB_VERT, s.Request(code, static_cast<int>(pos)));
}

void CBaseFormWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    if (code > SB_BOTTOM) return;
    CFeScroll s(CFeBaseObject::GetScrollX(), m_LayoutData.GetGridPixelsX(), m_szClient.cx,
                m_szCanvas.cx);
    ScrollTo(SB_HORZ, s.Request(code, static_cast<int>(pos)));
}

BOOL CBaseFormWnd::OnMouseWheel(UINT, short delta, CPoint point) {
    ScreenToClient(&point);
    const CRect client(0, 0, m_szClient.cx, m_szClient.cy);
    // A wheel turn over the non-client area or outside the canvas is not handled, and FALSE is
    // returned.
    if (!client.PtInRect(point)) return FALSE;
    // Fine wheels send parts of a notch: they add up, a turn back starts
    // afresh.
    if ((delta > 0) != (m_nWheelRest > 0) && m_nWheelRest != 0) m_nWheelRest = 0;
    m_nWheelRest += delta;
    // For example, with a notch of N, two turns of 2N/3 give 4N/3: one notch is used and N/3 is
    // kept. Integer division keeps the rest the same sign as the turn.
    const int notches = m_nWheelRest / form::kWheelNotch;
    m_nWheelRest -= notches * form::kWheelNotch;
    const int lines = std::abs(notches) * form::kWheelLinesPerNotch;
    // The lines of a notch are one move on the screen: one scroll, one paint.
    CFeScroll s(CFeBaseObject::GetScrollY(), m_LayoutData.GetGridPixelsY(), m_szClient.cy,
                m_szCanvas.cy);
    // A positive turn scrolls up. When no whole notch has built up, the position does not change
    // and ScrollTo returns at once.
    for (int i = 0; i < lines; ++i) notches > 0 ? s.LineUp() : s.LineDown();
    ScrollTo(SB_VERT, s.GetPos());
    return TRUE;
}

void CBaseFormWnd::ScrollIntoView(CFeControl* pControl) {
    // Nothing is done for a missing control or a client area of at most one pixel in either
    // direction.
    if (!pControl || m_szClient.cx <= 1 || m_szClient.cy <= 1) return;
    const CRect r = pControl->GetDeviceRect();
    const int x = NewOriginFor(CFeBaseObject::GetScrollX(), r.left, r.right, 0, m_szClient.cx);
    const int y = NewOriginFor(CFeBaseObject::GetScrollY(), r.top, r.bottom, 0, m_szClient.cy);
    // The new origin goes through the same Request path as a thumb drag, so it is limited there as
    // a drag would be.
    OnHScroll(SB_THUMBPOSITION, static_cast<UINT>(x), nullptr);
    OnVScroll(SB_THUMBPOSITION, static_cast<UINT>(y), nullptr);
}

void CBaseFormWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Stores the new client size before recalculating, because clamping and the page sizes both
    // depend on it.
    m_szClient = CSize(cx, cy);
    RecalcScrollSize(TRUE);
}

// ---- painting

void CBaseFormWnd::DrawBackground(CGraphic* pGraphic) {
    CRect client(0, 0, m_szClient.cx, m_szClient.cy);
    // The plain fill is also used when a bitmap is chosen but no picture could be loaded.
    if (!m_LayoutData.GetUseBitmap() || !m_Picture.HasPicture()) {
        pGraphic->FillPattern(&client, m_LayoutData.GetBackColor(), 1, RGB(255, 255, 255));
        return;
    }
    if (m_LayoutData.GetTileBitmap()) {
        // The tiles move with the form.
        DrawPictureTiled(pGraphic->GetDC(), &m_Picture, &client, CFeBaseObject::GetScrollX(),
                         CFeBaseObject::GetScrollY());
    } else {
        // The stretched picture covers the larger of the client area and the canvas, measured from
        // 0,0.
        const CRect whole(0, 0, std::max(m_szClient.cx, m_szCanvas.cx),
                          std::max(m_szClient.cy, m_szCanvas.cy));
        DrawPictureStretched(pGraphic->GetDC(), &m_Picture, &whole);
    }
}

// ---- run-time controls

void CBaseFormWnd::CreateRunControls() {
    m_RunControls.clear();
    UINT n = 0;
    for (CFeBaseObject* p : m_ObjectList.Elements()) {
        if (!p->IsControl()) continue;
        // A control other than a button with an item index of -1 gets no live control.
        if (p->GetType() != 9 && p->GetItemIndex() == -1) continue;
        auto* c = static_cast<CFeControl*>(p);
        m_RunControls.push_back(c);
        // Run-control IDs count up from kFirstRunControlId over the controls actually created, so
        // they have no gaps.
        c->CreateRunControl(this, form::kFirstRunControlId + n);
        ++n;
        if (m_nFormType == form::kFormData && m_pHost) {
            if (const CItemInfo* item = m_pHost->FindItemByID(c->GetID()))
                c->LimitText(static_cast<int>(item->GetLength()));
        }
        FillControlChoices(c);
        if (m_nFormType == form::kFormVariable && c->GetType() == 8) {
            auto* check = static_cast<CFeCheckBox*>(c);
            // The mask clears the 4 bit and sets the 1 and 2 bits of the run style.
            check->SetRunStyle((check->GetRunStyle() & ~DWORD{6}) | 3);
        }
    }
}

void CBaseFormWnd::FillControlChoices(CFeControl* c) {
    const short type = c->GetType();
    // Only types 2, 6, 7 and 8 take choices, so buttons are left out.
    if (type != 2 && type != 6 && type != 7 && type != 8) return;
    if (!m_pHost) return;
    const CSelectValueArray* statics = nullptr;
    CSelectValueArray dynamics;
    // Dynamic choices are loaded only when the host has both command info and data.
    const bool canRun = m_pHost->GetCommandInfo() && m_pHost->GetVantorData();
    if (m_nFormType == form::kFormData) {
        const CItemInfo* item = m_pHost->FindItemByID(c->GetID());
        if (!item) return;
        statics = item->GetSelectValues();
        if (canRun) {
            CSelectValueArray column;
            item->LoadDynamicSelectValues(m_pHost->GetVantorData(), &column);
            // The result column copies the command column, its own choices
            // first, before the dynamic command's rows: those copies are the
            // fixed choices already and are not offered twice.
            int copies = 0;
            while (copies < column.GetSize() && copies < statics->GetSize() &&
                   column.GetAt(copies)->IsEqual(*statics->GetAt(copies)))
                ++copies;
            // For example, with fixed choices [A,B]: a column of [A,B,X,Y] leaves [X,Y], while a
            // column of [A,X,Y] matches only one of the two, so copies resets to 0 and all three
            // rows are added.
            if (copies < statics->GetSize()) copies = 0;
            for (int i = copies; i < column.GetSize(); ++i) {
                const CSelectValue* v = column.GetAt(i);
                dynamics.AddNew(v->GetText(), v->GetValue(), v->GetState());
            }
        }
    } else {
        const CVariableInfo* v = m_pHost->FindVariableByID(c->GetID());
        if (!v) return;
        statics = v->GetSelectValues();
        if (canRun) v->LoadDynamicChoices(m_pHost->GetVantorData(), &dynamics);
    }
    CSelectValueArray none;
    const CSelectValueArray& fixed = statics ? *statics : none;
    // Each kind gets the fixed choices first and then the dynamic ones, except the checkbox, which
    // takes the dynamic choices first when there are any.
    switch (type) {
        case 7:
            static_cast<CFeComboBox*>(c)->FillChoices(fixed);
            static_cast<CFeComboBox*>(c)->FillChoices(dynamics);
            break;
        case 6:
            static_cast<CFeListBox*>(c)->FillChoices(fixed);
            static_cast<CFeListBox*>(c)->FillChoices(dynamics);
            break;
        case 2:
            static_cast<CFeEdit*>(c)->FillChoices(fixed);
            static_cast<CFeEdit*>(c)->FillChoices(dynamics);
            break;
        case 8:
            if (!dynamics.IsEmpty()) static_cast<CFeCheckBox*>(c)->FillChoices(dynamics);
            static_cast<CFeCheckBox*>(c)->FillChoices(fixed);
            break;
        default:
            break;
    }
}

void CBaseFormWnd::DestroyRunControls() {
    // The list is cleared first, and then every control is asked to destroy its live control,
    // whether or not one was created.
    m_RunControls.clear();
    for (CFeBaseObject* p : m_ObjectList.Elements()) {
        if (p->IsControl()) static_cast<CFeControl*>(p)->DestroyRunControl();
    }
}

CFeControl* CBaseFormWnd::FindControlByID(int nCtrlID) const {
    for (CFeControl* c : m_RunControls)
        if (c->GetRunControlID() == nCtrlID) return c;
    return nullptr;
}

CFeControl* CBaseFormWnd::FindControlByTabIndex(int nTabIndex) const {
    for (CFeControl* c : m_RunControls)
        if (c->GetTabIndex() == nTabIndex) return c;
    return nullptr;
}

// Recalculates first so that the canvas width is current. For example, with a width of 400, a gap
// of 20 and buttons 80 wide, the lefts are 110 and 210. A null button is skipped.
void CBaseFormWnd::CentreButtonPair(CFeButton* const (&buttons)[2], int y, CSize button, int gap) {
    RecalcScrollSize(TRUE);
    const int cx = m_szCanvas.cx;
    const int lefts[2] = {cx / 2 - gap / 2 - button.cx, cx / 2 + gap / 2};
    for (int k = 0; k < 2; ++k)
        if (buttons[k])
            buttons[k]->SetRect(
                PixelToMilliRect(CRect(lefts[k], y, lefts[k] + button.cx, y + button.cy)));
}

CFeControl* CBaseFormWnd::FindControlByElementID(int nID) const {
    for (CFeControl* c : m_RunControls)
        if (c->GetID() == nID) return c;
    return nullptr;
}

CFeControl* CBaseFormWnd::FindControlByItemIndex(int nItemIndex) const {
    for (CFeControl* c : m_RunControls)
        if (c->GetItemIndex() == nItemIndex) return c;
    return nullptr;
}

void CBaseFormWnd::SetCurrentControl(int nCtrlID, int nElementID) {
    m_nCurrentCtrlID = nCtrlID;
    m_nCurrentElementID = nElementID;
}

void CBaseFormWnd::FocusControlByID(int nCtrlID) {
    CFeControl* c = FindControlByID(nCtrlID);
    if (!c) return;
    SetCurrentControl(nCtrlID, c->GetID());
    ScrollIntoView(c);
    c->FocusRunControl();
}

namespace {
void FocusOn(CBaseFormWnd* wnd, CFeControl* c) {
    if (!c) return;
    // Unlike FocusControlByID, this takes the current run-control ID from the control itself.
    wnd->SetCurrentControl(c->GetRunControlID(), c->GetID());
    wnd->ScrollIntoView(c);
    c->FocusRunControl();
}
}  // namespace

void CBaseFormWnd::FocusControlByElementID(int nID) {
    FocusOn(this, FindControlByElementID(nID));
}

void CBaseFormWnd::FocusControlByItemIndex(int nItemIndex) {
    FocusOn(this, FindControlByItemIndex(nItemIndex));
}

void CBaseFormWnd::FocusFirstControl() {
    FocusOn(this, FindControlByTabIndex(1));
}

void CBaseFormWnd::FocusLastControl() {
    // Looks for the tab index equal to the number of live controls, which is the last one when the
    // tab indexes run from 1 to that number.
    FocusOn(this, FindControlByTabIndex(static_cast<int>(m_RunControls.size())));
}

void CBaseFormWnd::TabToControl(BOOL bPrevious) {
    if (bPrevious) {
        TabPrev(m_nCurrentCtrlID);
    } else {
        TabNext(m_nCurrentCtrlID);
    }
}

void CBaseFormWnd::OnSetFocus(CWnd* oldWnd) {
    CWnd::OnSetFocus(oldWnd);
    // In design mode there are no live controls to give the focus to.
    if (m_nMode == form::kModeDesign) return;
    if (CFeControl* c = FindControlByID(m_nCurrentCtrlID)) c->FocusRunControl();
}

// ---- messages of the run-time controls

LRESULT CBaseFormWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RUNCTL_SETFOCUS:
            return OnRunCtlSetFocus(wParam, lParam);
        case WM_RUNCTL_KILLFOCUS:
        // Losing focus and the reserved message are both swallowed with 0.
        case form::WM_RUNCTL_RESERVED:
            return 0;
        case WM_RUNCTL_TAB:
        // Enter moves on exactly as Tab does.
        case WM_RUNCTL_ENTER:
            return OnRunCtlTab(wParam, lParam);
        case WM_RUNCTL_ESCAPE:
            return OnRunCtlEscape(wParam, lParam);
        case WM_RUNCTL_MOUSEACTIVATE:
            return OnRunCtlMouseActivate(wParam, lParam);
        case WM_RUNCTL_ACTION:
            return OnRunCtlAction(wParam, lParam);
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CBaseFormWnd::OnRunCtlSetFocus(WPARAM wParam, LPARAM) {
    if (m_nMode != form::kModeRun && m_nMode != form::kModeTest) return 0;
    // The control that took the focus becomes current, whichever window had
    // it before: a click from the current control, or from outside the
    // form, must not leave the old one current, or Tab would write the old
    // control's value and drop the one typed here.
    const int id = static_cast<int>(wParam);
    if (id != m_nCurrentCtrlID) {
        if (CFeControl* c = FindControlByID(id)) SetCurrentControl(id, c->GetID());
    }
    if (m_nMode == form::kModeRun && m_pHost) {
        // In run mode the query's current column follows the current element's item, and an
        // element with no item, giving a negative index, leaves the column unchanged.
        if (IQueryData* q = m_pHost->GetQueryData()) {
            const int column = m_pHost->IndexOfItem(m_nCurrentElementID);
            if (column >= 0) SHARED_CALL(IQueryData, q->put_CurrentColumn(column));
        }
    }
    return 0;
}

LRESULT CBaseFormWnd::OnRunCtlTab(WPARAM wParam, LPARAM lParam) {
    // A wParam of 1 moves back; lParam names the control that is being left.
    if (wParam == 1) {
        TabPrev(static_cast<int>(lParam));
    } else {
        TabNext(static_cast<int>(lParam));
    }
    return 0;
}

LRESULT CBaseFormWnd::OnRunCtlEscape(WPARAM, LPARAM) {
    return 0;
}

// Returning 1 lets the click activate the other control; returning 0 keeps the focus on the
// current one.
LRESULT CBaseFormWnd::OnRunCtlMouseActivate(WPARAM wParam, LPARAM) {
    // A click inside the current control does not leave it: nothing is
    // written, and a refused value is not refused again under the click.
    if (m_nMode == form::kModeTest || static_cast<int>(wParam) == m_nCurrentCtrlID ||
        CommitCurrent())
        return 1;
    // The value was refused: the click on the other control is eaten.
    FocusControlByID(m_nCurrentCtrlID);
    return 0;
}

BOOL CBaseFormWnd::OnControlCommand(UINT id, UINT code, CWnd* control) {
    // In a variable form, a combo is refilled when it drops down empty or while Ctrl is held; the
    // command is then passed on to CWnd in every case.
    if (code == CBN_DROPDOWN && m_nFormType == form::kFormVariable &&
        dynamic_cast<CComboBox*>(control)) {
        const bool empty = static_cast<CComboBox*>(control)->GetCount() == 0;
        if (empty || (GetKeyState(VK_CONTROL) & 0x8000)) {
            if (CFeControl* c = FindControlByID(static_cast<int>(id)); c && c->GetType() == 7)
                RefillDynamicCombo(c);
        }
    }
    return CWnd::OnControlCommand(id, code, control);
}

void CBaseFormWnd::RefillDynamicCombo(CFeControl* pControl) {
    auto* combo = static_cast<CFeComboBox*>(pControl);
    // The typed text, then a TAB: what the dynamic command searches for.
    std::string search = pControl->GetDisplayText();
    // The text is cut to 127 bytes by the CP932 count before the TAB is added.
    search = Cp932Truncate(search, 127) + '\t';
    // The old choices are removed even when there is no host to supply new ones.
    combo->ResetChoices();
    if (!m_pHost) return;
    const CVariableInfo* v = m_pHost->FindVariableByID(pControl->GetID());
    // The variable's fixed choices go in first, and the dynamic command's rows come after them.
    if (v) combo->FillChoices(*v->GetSelectValues());
    ICommandInfo* command = m_pHost->GetCommandInfo();
    IVantorData* data = m_pHost->GetVantorData();
    if (!command || !data) return;
    BSTR name;
    LONG ok = 0;
    SHARED_CALL(ICommandInfo, command->GetVariableDynamicCommand(pControl->GetID(), &name, &ok));
    // A variable with no dynamic command name keeps only its fixed choices.
    if (name.str().empty()) return;
    VARIANT columns;
    VARIANT rows;
    LONG count = 0;
    SHARED_CALL(IVantorData, data->GetResultRows(name, BSTR(search), 0, &columns, &rows, &count));
    CSelectValueArray choices;
    FillChoicesFromRows(rows, &choices);
    combo->FillChoices(choices);
}

HRESULT CBaseFormWnd::FillChoicesFromRows(const VARIANT& rows, CSelectValueArray* pOut) {
    // Forwards the rows to the shared converter and returns its HRESULT unchanged.
    return form::AppendChoicesFromRows(rows, pOut);
}
