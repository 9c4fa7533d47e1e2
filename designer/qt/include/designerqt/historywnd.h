#pragma once
// The search history's window on Qt: a modeless window over the control
// with the list of comments (1121), the position label (1124), the toolbar
// (190: sort ascending, sort descending, delete) and a grid of its own
// (child 2000) that shows the chosen kept result. It follows the history's
// model and hands the user's choices to it.
#include <QDialog>
#include <memory>

#include "designer/window/ctrlwnd.h"
#include "sheet/sheetctrl.h"

class QComboBox;
class QLabel;
class QToolBar;

namespace sheetqt {
class SheetWidget;
}

namespace designerqt {

class HistoryWnd final : public QDialog,
                         public designer::window::HistoryView,
                         private sheet::SheetEvents {
  public:
    HistoryWnd(designer::CVantorCtrl& ctrl, CWnd& controlWindow);
    ~HistoryWnd() override;

    // HistoryView
    bool HasWindow() override { return true; }
    bool IsVisible() override { return isVisible(); }
    void Show(bool show) override { setVisible(show); }
    void Refresh() override;
    designer::SheetControl Grid() override;

    QComboBox* List() const { return list_; }
    QLabel* Position() const { return position_; }
    QToolBar* Tools() const { return tools_; }
    CVantorSheetCtrl& GridControl();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    // The grid's events: a caret move refreshes the position label.
    void CaretChangeEvent(LONG, LONG) override;
    void RecordNumChangeEvent(LONG) override {}
    designer::CHistoryDlg* Model() const { return ctrl_->history(); }

    designer::CVantorCtrl* ctrl_;
    CWnd* controlWindow_;
    QComboBox* list_ = nullptr;
    QLabel* position_ = nullptr;
    QToolBar* tools_ = nullptr;
    sheetqt::SheetWidget* grid_ = nullptr;
    designer::window::WindowOf gridWindow_;
    bool refreshing_ = false;
};

// Makes the control windows' history windows HistoryWnd.
void InstallHistoryWindow();

}  // namespace designerqt
