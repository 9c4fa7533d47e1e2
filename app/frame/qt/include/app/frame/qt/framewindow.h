#pragma once
// The classic frame's window on Qt: a QMainWindow showing the frame's menu
// bar, its ten toolbars (arranged and remembered by Qt's dock state), the
// status bar and the pane that the view fills.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/frame/mainframe.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace app::qt {

class FrameWindow;

// The picture of a command id at the given size; a null icon when the
// command has none.
QIcon CommandIcon(UINT id, int size = 20);
// The program's picture tile: a rounded square of the colour with the glyph
// in white, as every frame draws its commands' pictures.
QIcon TileIcon(COLORREF color, const std::string& glyph, int size);
// The views of the frame's dialogs (the about box).
void InstallFrameViews();
// A menu text or accelerator with the arrow names Qt knows.
QKeySequence AcceleratorKeys(const std::string& accelerator);

class QtFrameHost final : public FrameHost {
  public:
    QtFrameHost();
    ~QtFrameHost() override;

    bool Create(CMainFrame& frame) override;
    bool SetMenuBar(BCMenu* menu) override;
    void ShowBar(UINT barId, bool show) override;
    void RefreshBar(UINT barId) override;
    void RefreshStatusBar(bool now) override;
    void SetTitle(const std::string& title) override;
    std::string SaveDockState() override;
    bool RestoreDockState(const std::string& state) override;
    std::optional<WindowPlacement> GetPlacement() override;
    void SetPlacement(const WindowPlacement& placement) override;
    void Show(int showCommand) override;
    bool IsMinimized() override;
    bool IsEnabled() override;
    void TrackBelowButton(CMenu& popup, UINT barId, UINT buttonId) override;
    void Destroy() override;
    int SystemAverageCharWidth() override;

    QMainWindow* Window() const;
    // The view's widget fills the pane; null leaves it empty.
    void SetPane(QWidget* widget);
    QToolBar* ToolBar(UINT barId) const;
    // The widget of a bar's button (or embedded control), and the widget
    // that holds a bar's buttons; null when there is none.
    QWidget* ButtonWidget(UINT barId, UINT buttonId) const;
    QWidget* BarBodyWidget(UINT barId) const;
    // Lays a bar's buttons out as if the bar lay there (a floating bar at
    // that width when it is positive), for pictures; none returns to where
    // the bar lies.
    void LayOutBarAs(UINT barId, std::optional<BarPlace> place, int floatingWidth = 0);
    QLabel* Pane(int index) const;
    // Brings the enabled and checked states of the visible buttons up to date.
    void UpdateButtons();
    // Runs at every idle update, before the buttons' states: the view's
    // own idle work. Empty runs nothing.
    void SetIdleWork(std::function<void()> work);

  private:
    std::unique_ptr<FrameWindow> window_;
};

}  // namespace app::qt
