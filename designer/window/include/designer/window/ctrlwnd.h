#pragma once
// The window of the designer control: it creates the panes and the hosted
// grid, hands the control its neighbours, lays the panes out in the tree,
// table and setting areas, lets the user drag the two splitter bars and pick
// the tree tabs, paints the bars and tabs, answers help, routes commands by
// display mode and delivers the fetch loop's notices when woken. It needs no
// display: on the fake hosts it runs as in the program.
#include <functional>
#include <memory>
#include <span>

#include "designer/vantorctrl.h"
#include "designer/window/ids.h"
#include "designer/window/layout.h"
#include "designer/window/panes.h"
#include "shared/qordialog.h"
#include "ui/imagelist.h"
#include "ui/wnd.h"

class CVantorSheetCtrl;

namespace designer::window {

// A message on its way to a window, as a message loop hands it to the
// control's PreTranslateMessage.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A child window as the control moves, shows and repaints its hosted
// controls.
class WindowOf final : public HostedWindow {
  public:
    explicit WindowOf(CWnd* wnd = nullptr) : wnd_(wnd) {}
    void Reset(CWnd* wnd) { wnd_ = wnd; }
    CWnd* Window() const { return wnd_; }
    void MoveWindow(const CRect& rect, BOOL repaint) override;
    void ShowWindow(BOOL show) override;
    void RedrawWindow() override;

  private:
    CWnd* wnd_;
};

// The history window as the program's display makes it: its own window and
// the grid it shows a kept result in (child 2000). The window creation hands
// both to the control; the window goes before the control window does.
class HistoryView : public HistoryWindow {
  public:
    virtual SheetControl Grid() = 0;
};
using HistoryViewFactory =
    std::function<std::unique_ptr<HistoryView>(CVantorCtrl& ctrl, CWnd& controlWindow)>;
// Without a factory the control has no history window (GetHistoryCount 0).
void SetHistoryViewFactory(HistoryViewFactory factory);

class CVantorCtrlWnd final : public CWnd, private PaneHost {
  public:
    // The control is kept alive while the window exists.
    explicit CVantorCtrlWnd(CVantorCtrl& ctrl);
    ~CVantorCtrlWnd() override;

    // What the host gives the control besides what the window makes (the
    // panes, the grid and the window itself); set before Create.
    void SetNeighbours(Neighbours neighbours) { given_ = std::move(neighbours); }

    CVantorCtrl& Control() const { return *ctrl_; }
    // A pane's window by child id (or the information pane's template id);
    // null when there is none.
    CWnd* Pane(UINT id) const { return panes_.Pane(id); }
    PaneSlots& Panes() { return panes_; }
    CVantorSheetCtrl* Grid() const { return grid_.get(); }
    // The history window; null without a factory for it.
    HistoryView* History() const { return history_.get(); }
    // The form control's object; null when its class is not registered.
    IDispatch* Form() const { return form_.get(); }
    // The spreadsheet control's object; null when its class is not
    // registered.
    IDispatch* Excel() const { return excel_.get(); }
    const CImageList& ImageList() const { return images_; }

    // -- layout state and operations --
    Layout CurrentLayout() const;
    int TreeTab1() const { return treeTab1_; }
    int TreeTab0() const { return treeTab0_; }
    // The command-tree item kind and the table-information tab.
    int CommandItemKind() const { return itemKind_; }
    void SetCommandItemKind(int kind) { itemKind_ = kind; }
    int InfoTab() const { return infoTab_; }
    void SetInfoTab(int tab) { infoTab_ = tab; }
    // The pane that fills the table area in view style 0.
    CWnd* InfoPane() const { return Pane(infoPane_); }
    void SetInfoPane(UINT id) { infoPane_ = id; }

    void LayoutPanes(SHORT viewStyle) override;
    void LayoutTreeArea(SHORT viewStyle);
    void LayoutTableArea(SHORT viewStyle);
    void LayoutSettingArea(bool sqlMode) override;
    void ShowDbOrCommandTree(int tab);
    void ShowDbOrColumnTree(int tab);
    void HidePanes() override;
    void SelectColumnTreeTab(int tab);
    // A selection in the command tree, by its item data (kind in the low
    // word, table index in the high word): the pane it asks for fills the
    // table area of view style 0.
    void OnCommandTreeSelChanged(LONG itemData);
    // The table-information tab: 0 the command list, 1 the constraints pane.
    void OnInfoTabChanged(int tab);
    // The context menus of the database tree (its two commands only over an
    // owner or a table) and of the column tree, at the cursor, their
    // commands coming back to this window.
    void OnDbTreeRightClick();
    void OnColumnTreeRightClick();
    // Whether a splitter drag runs, and its tracking rectangle.
    bool IsDragging() const { return dragging_; }
    const CRect& TrackingRect() const { return tracking_; }

    // The arrow keys, Home and End go straight to the focused window inside
    // the control, before any accelerator of the host takes them: TRUE when
    // the message was sent there.
    BOOL PreTranslateMessage(MSG* msg);
    // Whether the message is one PreTranslateMessage sends to the focus.
    static bool IsPaneKey(const MSG& msg);
    // The help context for a request: the request's own, else the display
    // mode's.
    UINT_PTR HelpContext(const HELPINFO* info) const;

    // -- handlers --
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    class HostedEvents;
    // PaneHost
    void ShowDesigner() override;
    CVantorCtrl& Ctrl() override { return *ctrl_; }

    int CreateChildren();
    BOOL CreateGrid();
    // The history window, by the factory the display installed.
    void CreateHistory();
    // The form control (child 1004), made by its ProgID when its library is
    // registered.
    void CreateFormControl();
    void DestroyFormControl();
    // The spreadsheet control (child 1005), made by its ProgID when its
    // library is registered; it has no window of its own yet.
    void CreateExcelControl();
    void ApplySplit(CPoint point);
    void InvertTracking();
    void KeepAreaSizes();
    void Show(UINT id, bool show) const;
    void Place(UINT id, const CRect& r) const;
    LayoutInput Input() const;
    SHORT ViewStyle() const;
    bool HideTree() const;

    ComPtr<CVantorCtrl> ctrl_;
    Neighbours given_;
    PaneSlots panes_{*this};
    CImageList images_;
    std::unique_ptr<CVantorSheetCtrl> grid_;
    std::unique_ptr<HistoryView> history_;
    WindowOf gridWindow_;
    WindowOf selfWindow_{this};
    ComPtr<HostedEvents> gridEvents_;
    DWORD gridCookie_ = 0;
    ComPtr<IDispatch> form_;
    WindowOf formWindow_;
    ComPtr<HostedEvents> formEvents_;
    DWORD formCookie_ = 0;
    ComPtr<IDispatch> excel_;
    WindowOf excelWindow_;
    bool created_ = false;

    int treeTab1_ = kTreeTabDatabase;
    int treeTab0_ = kTreeTabCommands;
    int itemKind_ = kItemKindCommand;
    int infoTab_ = 0;
    UINT infoPane_ = kJoinWndId;
    bool dragging_ = false;
    bool horizontalDrag_ = false;
    CRect tracking_;
};

}  // namespace designer::window
