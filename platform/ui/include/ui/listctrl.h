#pragma once
// A list-view control in report or icon view: rows of a text and an image,
// more texts in the columns of the report view, item data and state flags
// (selected, focused). The window is the model and handles its own clicks
// and arrow keys as the system's list does; what changes is told to the
// parent as WM_NOTIFY. On the screen a view made by the installed backend
// shows it, as rows under headings or as large icons by the view style;
// without one the rows lie 18 pixels apart below a 20-pixel header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/imagelist.h"
#include "ui/treectrl.h"
#include "ui/wnd.h"

class CListCtrl;

// View styles (the two low bits of the window style) and other styles.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;

// Item states.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

// Column formats.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// SetColumnWidth: fit the widest item, or the widest of items and heading.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// GetNextItem flags.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

// Image lists.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;

// Notifications.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
// The left button pressed on a row moved beyond the drag distance
// (NMLISTVIEW: the row and the point).
inline constexpr UINT LVN_BEGINDRAG = static_cast<UINT>(-109);

// LVN_ITEMCHANGED.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    CPoint ptAction;
    LPARAM lParam = 0;
};

namespace ui {

// The screen side of a list: shown again whenever the model changes.
class ListView {
  public:
    virtual ~ListView() = default;
    virtual void Refresh() = 0;
    virtual void Resize(int cx, int cy) = 0;
    // The row under a client point (in the icon view the icons lie side by
    // side); -1 for none.
    virtual int ItemAt(CPoint point) = 0;
};

using ListViewFactory = std::function<std::unique_ptr<ListView>(CListCtrl& list)>;
void SetListViewFactory(ListViewFactory factory);

}  // namespace ui

class CListCtrl : public CWnd {
  public:
    CListCtrl();
    ~CListCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    struct Column {
        std::string heading;
        int format = LVCFMT_LEFT;
        int width = 100;
    };
    struct Cell {
        std::string text;
        int image = -1;
    };
    struct Item {
        std::vector<Cell> cells;  // one per column, the first the item's own
        UINT state = 0;
        std::uintptr_t data = 0;
    };

    // Columns of the report view; the index of the new one, -1 on failure.
    int InsertColumn(int column, std::string_view heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    const Column* GetColumn(int column) const;
    // Pixels, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER measured in the
    // list's font.
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;

    // Items; the index of the new one, -1 on failure.
    int InsertItem(int index, std::string_view text, int image = -1);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    std::string GetItemText(int item, int subItem) const;
    BOOL SetItemText(int item, int subItem, std::string_view text);
    int GetItemImage(int item, int subItem) const;
    BOOL SetItemImage(int item, int subItem, int image);
    std::uintptr_t GetItemData(int item) const;
    BOOL SetItemData(int item, std::uintptr_t data);
    UINT GetItemState(int item, UINT mask) const;
    // -1 changes every item.
    BOOL SetItemState(int item, UINT state, UINT mask);
    // The next item after start (-1: from the first) with the flags.
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    // The item under a client point; -1 for none.
    int HitTest(CPoint point) const;

    void SetImageList(const CImageList* images, int which);
    const CImageList* GetImageList(int which) const;
    const std::vector<Item>& Items() const { return items_; }
    const std::vector<Column>& Columns() const { return columns_; }
    ui::ListView* View() const { return view_.get(); }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

  protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnStyleChanged() override;
    LRESULT Notify(NMHDR* hdr);

  private:
    bool Valid(int item) const { return item >= 0 && item < GetItemCount(); }
    void Changed();

    std::vector<Column> columns_;
    std::vector<Item> items_;
    const CImageList* normal_ = nullptr;
    const CImageList* small_ = nullptr;
    std::unique_ptr<ui::ListView> view_;
    // The row a left press hit, until the release or a drag starts.
    int pressed_ = -1;
    CPoint pressedAt_;
    // A press on a row of a multiple selection keeps the selection for a
    // drag; the release without one selects the row alone.
    bool selectOnRelease_ = false;
};
