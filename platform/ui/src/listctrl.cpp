/*
 * Implements a list control as a model of columns and items. Each item is a row of cells, each
 * cell a text and an image index, plus a data word and state flags; the item's own text and image
 * are cell 0. Every visible change calls Changed, which asks the view to refresh. The view is made
 * by the installed factory in OnCreate and dropped in OnDestroy. State changes reach the parent as
 * LVN_ITEMCHANGED through WM_NOTIFY, and DefWindowProc turns mouse and key messages into selection
 * changes and click and drag notifications, so a view only forwards input and paints.
 */
#include "ui/listctrl.h"

#include <algorithm>
#include <cstdlib>

#include "ui/system.h"

namespace {

// Used only by HitTest when no view exists: a report-style list leaves this band above its first
// row.
constexpr int kListHeaderHeight = 20;  // without a view
// Fallback row height; in report style y = 20..37 hits row 0 and y = 38 hits row 1.
constexpr int kListRowHeight = 18;

// A function-local static, so the factory exists whenever it is first used; it stays empty until
// SetListViewFactory sets one, and lists then get no view.
ui::ListViewFactory& ListFactory() {
    static ui::ListViewFactory factory;
    return factory;
}

}  // namespace

namespace ui {
void SetListViewFactory(ListViewFactory factory) {
    ListFactory() = std::move(factory);
}
}  // namespace ui

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

int CListCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Without a factory, or when the factory returns null, view_ stays empty and the list still
    // works as a model, with HitTest using the fixed row geometry.
    if (ListFactory()) view_ = ListFactory()(*this);
    return 0;
}

void CListCtrl::OnSize(UINT, int cx, int cy) {
    if (view_) view_->Resize(cx, cy);
}

void CListCtrl::OnDestroy() {
    // The view goes first, before the base class handles the destruction.
    view_.reset();
    CWnd::OnDestroy();
}

void CListCtrl::OnStyleChanged() {
    // A change such as switching to or from report style needs the view to rebuild its rows.
    Changed();
}

void CListCtrl::Changed() {
    if (view_) view_->Refresh();
}

// A negative index fails, and an index past the end appends: with 2 columns, InsertColumn(5, ...)
// inserts at 2 and returns 2. A negative width becomes 100. The last argument is ignored.
int CListCtrl::InsertColumn(int column, std::string_view heading, int format, int width, int) {
    if (column < 0) return -1;
    column = std::min(column, GetColumnCount());
    columns_.insert(columns_.begin() + column,
                    Column{std::string(heading), format, width < 0 ? 100 : width});
    // Every item gets a cell in the new column (the item's own stays first).
    for (Item& item : items_) {
        // A cell is inserted only for rows that already reach past the insertion point, and never
        // at position 0, which is the item's own cell; shorter rows gain cells later, when
        // SetItemText or SetItemImage grows them.
        if (static_cast<int>(item.cells.size()) > column && column > 0) {
            item.cells.insert(item.cells.begin() + column, Cell{});
        }
    }
    Changed();
    return column;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return FALSE;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // Room on both sides of the text, and for a row's image in the
        // first column, as the system's list leaves.
        constexpr int kPadding = 12;
        CClientDC dc(this);
        // Measures in the control's font when it has one, and puts the previous font back
        // afterwards.
        CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
        int widest = 0;
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            // With USEHEADER the heading's width is the starting minimum, so the column is never
            // narrower than its heading.
            widest = dc.GetTextExtent(columns_[column].heading).cx;
        }
        // The small image list sets the image width; the normal list counts only when no small
        // list is set.
        const CImageList* images = small_ ? small_ : normal_;
        for (const Item& item : items_) {
            if (static_cast<int>(item.cells.size()) <= column) continue;
            const Cell& cell = item.cells[column];
            int cx = cell.text.empty() ? 0 : dc.GetTextExtent(cell.text).cx;
            // Only column 0 reserves room for an image: text 40 wide with 16-pixel images gives 40
            // + 16 + 2 = 58, and with the padding the width is 70.
            if (column == 0 && images && cell.image >= 0) cx += images->GetImageSize().cx + 2;
            widest = std::max(widest, cx);
        }
        if (old) dc.SelectObject(old);
        width = widest + kPadding;
    }
    // Negative widths other than the two autosize values are rejected.
    if (width < 0) return FALSE;
    columns_[column].width = width;
    Changed();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? columns_[column].width : 0;
}

BOOL CListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) return FALSE;
    columns_.erase(columns_.begin() + column);
    for (Item& item : items_) {
        // Cell 0 always stays; rows too short to have the column are left as they are.
        if (column > 0 && column < static_cast<int>(item.cells.size())) {
            item.cells.erase(item.cells.begin() + column);
        }
    }
    Changed();
    return TRUE;
}

const CListCtrl::Column* CListCtrl::GetColumn(int column) const {
    return column >= 0 && column < GetColumnCount() ? &columns_[column] : nullptr;
}

int CListCtrl::InsertItem(int index, std::string_view text, int image) {
    if (index < 0) return -1;
    index = std::min(index, GetItemCount());
    Item item;
    // A new item has only cell 0; its other cells appear when they are first set.
    item.cells.push_back(Cell{std::string(text), image});
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
    return index;
}

BOOL CListCtrl::DeleteItem(int index) {
    if (!Valid(index)) return FALSE;
    items_.erase(items_.begin() + index);
    Changed();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    items_.clear();
    Changed();
    return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    if (!Valid(item) || subItem < 0) return {};
    const auto& cells = items_[item].cells;
    // A cell the row doesn't reach reads as empty text, just as GetItemImage reads it as image -1.
    return subItem < static_cast<int>(cells.size()) ? cells[subItem].text : std::string();
}

BOOL CListCtrl::SetItemText(int item, int subItem, std::string_view text) {
    if (!Valid(item) || subItem < 0) return FALSE;
    auto& cells = items_[item].cells;
    // Writing past the end of the row grows it with default cells, so SetItemText(0, 3, ...) on a
    // one-cell row also creates cells 1 and 2.
    if (subItem >= static_cast<int>(cells.size())) cells.resize(subItem + 1);
    cells[subItem].text = std::string(text);
    Changed();
    return TRUE;
}

int CListCtrl::GetItemImage(int item, int subItem) const {
    if (!Valid(item) || subItem < 0) return -1;
    const auto& cells = items_[item].cells;
    return subItem < static_cast<int>(cells.size()) ? cells[subItem].image : -1;
}

BOOL CListCtrl::SetItemImage(int item, int subItem, int image) {
    if (!Valid(item) || subItem < 0) return FALSE;
    auto& cells = items_[item].cells;
    if (subItem >= static_cast<int>(cells.size())) cells.resize(subItem + 1);
    cells[subItem].image = image;
    Changed();
    return TRUE;
}

std::uintptr_t CListCtrl::GetItemData(int item) const {
    return Valid(item) ? items_[item].data : 0;
}

BOOL CListCtrl::SetItemData(int item, std::uintptr_t data) {
    if (!Valid(item)) return FALSE;
    // Unlike the other setters, this one calls neither Changed nor Notify.
    items_[item].data = data;
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return Valid(item) ? items_[item].state & mask : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    // Item -1 applies the change to every item; any other index must be valid.
    if (item != -1 && !Valid(item)) return FALSE;
    for (int i = item == -1 ? 0 : item; i < (item == -1 ? GetItemCount() : item + 1); ++i) {
        const UINT old = items_[i].state;
        // Only the bits in mask change: old 0b0011, state 0b0100 and mask 0b0110 give 0b0101.
        items_[i].state = (old & ~mask) | (state & mask);
        // Items whose state is unchanged send no notification.
        if (old == items_[i].state) continue;
        NMLISTVIEW nm;
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = i;
        nm.uOldState = old;
        nm.uNewState = items_[i].state;
        nm.uChanged = 0x0008;  // LVIF_STATE
        nm.lParam = static_cast<LPARAM>(items_[i].data);
        // Sent through SendMessage for each changed item, after its new state is stored, so the
        // parent's handler already reads the new flags.
        Notify(&nm.hdr);
    }
    // Runs once at the end, even when no item changed.
    Changed();
    return TRUE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
    // The search starts after start, so -1 begins at item 0. With no flags the next item is
    // returned; with both flags an item needs both states.
    for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i) {
        if ((flags & LVNI_SELECTED) && !(items_[i].state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(items_[i].state & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int CListCtrl::GetSelectedCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) {
        return (i.state & LVIS_SELECTED) != 0;
    }));
}

int CListCtrl::HitTest(CPoint point) const {
    if (view_) return view_->ItemAt(point);
    // The fallback without a view: fixed rows below a header band in report style, and no band
    // otherwise.
    const int top = (GetStyle() & LVS_TYPEMASK) == LVS_REPORT ? kListHeaderHeight : 0;
    if (point.y < top) return -1;
    const int row = (point.y - top) / kListRowHeight;
    return row < GetItemCount() ? row : -1;
}

void CListCtrl::SetImageList(const CImageList* images, int which) {
    (which == LVSIL_NORMAL ? normal_ : small_) = images;
    Changed();
}

const CImageList* CListCtrl::GetImageList(int which) const {
    return which == LVSIL_NORMAL ? normal_ : small_;
}

LRESULT CListCtrl::Notify(NMHDR* hdr) {
    // Fills in the sender so the parent can tell which control sent the notification; with no
    // parent nothing is sent and 0 is returned.
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            SetFocus();
            const int item = HitTest(CPoint(lParam));
            // Ctrl toggles an item only in lists that allow several selected items.
            const bool toggle = (wParam & MK_CONTROL) && !(GetStyle() & LVS_SINGLESEL);
            if (toggle && item >= 0) {
                SetItemState(item, GetItemState(item, LVIS_SELECTED) ^ LVIS_SELECTED,
                             LVIS_SELECTED);
            } else if (message == WM_LBUTTONDOWN && item >= 0 &&
                       GetItemState(item, LVIS_SELECTED) && GetSelectedCount() > 1) {
                // A left press on one of several selected items narrows the selection only on
                // release, so dragging them all keeps all of them selected.
                selectOnRelease_ = true;
            } else if (message == WM_LBUTTONDOWN || item < 0 ||
                       !GetItemState(item, LVIS_SELECTED)) {
                // A click selects the one item; a right click on a selected
                // item keeps the selection.
                for (int i = 0; i < GetItemCount(); ++i) {
                    if (i != item) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
                }
                if (item >= 0) {
                    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                }
            }
            if (message == WM_LBUTTONDOWN) {
                // A Ctrl-click never starts a drag: pressed_ = -1 makes WM_MOUSEMOVE ignore the
                // move.
                pressed_ = toggle ? -1 : item;
                pressedAt_ = CPoint(lParam);
            }
            NMHDR hdr;
            hdr.code = message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK;
            Notify(&hdr);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const CPoint p(lParam);
            if (pressed_ < 0 || !(wParam & MK_LBUTTON)) return 0;
            // Moves within the drag threshold don't start a drag: if SM_CXDRAG is 4, a move of 4
            // pixels keeps waiting and 5 begins the drag.
            if (std::abs(p.x - pressedAt_.x) <= GetSystemMetrics(SM_CXDRAG) &&
                std::abs(p.y - pressedAt_.y) <= GetSystemMetrics(SM_CYDRAG))
                return 0;
            NMLISTVIEW nm;
            nm.hdr.code = LVN_BEGINDRAG;
            nm.iItem = pressed_;
            nm.ptAction = p;
            // Cleared before the notification, so the release that ends the drag doesn't narrow
            // the selection.
            pressed_ = -1;
            selectOnRelease_ = false;
            Notify(&nm.hdr);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (selectOnRelease_ && Valid(pressed_)) {
                // Clears every item's selection and focus first, then selects and focuses only the
                // pressed item.
                SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
                SetItemState(pressed_, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            }
            pressed_ = -1;
            selectOnRelease_ = false;
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            NMHDR hdr;
            hdr.code = NM_DBLCLK;
            Notify(&hdr);
            return 0;
        }
        case WM_KEYDOWN: {
            if (wParam != VK_UP && wParam != VK_DOWN) return 0;
            const int focused = GetNextItem(-1, LVNI_FOCUSED);
            // With no focused item, either key goes to item 0; Up from item 0 gives -1, which is
            // invalid, so nothing changes.
            const int to = focused < 0 ? 0 : focused + (wParam == VK_UP ? -1 : 1);
            if (!Valid(to)) return 0;
            SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return 0;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
