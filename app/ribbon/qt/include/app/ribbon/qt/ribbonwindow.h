#pragma once
// The ribbon frame's window on Qt: the tabs over a stack of captioned panels,
// the application button with its menu and recent files, the quick-access
// bar, the style button, the pane the view fills and the status bar.
#include <functional>
#include <memory>

#include "app/ribbon/ribbonframe.h"

class QMainWindow;
class QTabBar;
class QToolButton;
class QWidget;

namespace app::qt {

class RibbonWindow;

class QtRibbonHost final : public RibbonHost {
  public:
    QtRibbonHost();
    ~QtRibbonHost() override;

    bool Create(CMainFrame4Ribbon& frame) override;
    void RefreshRibbon() override;
    void RefreshElement(ribbon::CRibbonElement& element) override;
    void RefreshStatusBar(bool now) override;
    void Post(std::function<void()> work) override;
    void ApplyLook(int look) override;
    void Warn(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    std::optional<WindowPlacement> GetPlacement() override;
    void SetPlacement(const WindowPlacement& placement) override;
    void Show(int showCommand) override;
    bool IsMinimized() override;
    bool IsEnabled() override;
    void Destroy() override;

    QMainWindow* Window() const;
    void SetPane(QWidget* widget);
    QTabBar* Tabs() const;
    QToolButton* ApplicationButton() const;
    QToolButton* StyleButton() const;
    // The widget that shows the element with the id on the visible tabs.
    QWidget* ElementWidget(int id) const;
    // Runs at every idle update, before the controls' states follow.
    void SetIdleWork(std::function<void()> work);
    // Brings the controls' enabled and checked states up to date.
    void UpdateStates();

  private:
    std::unique_ptr<RibbonWindow> window_;
    // Given before the window exists.
    QWidget* pane_ = nullptr;
    std::function<void()> idleWork_;
};

}  // namespace app::qt
