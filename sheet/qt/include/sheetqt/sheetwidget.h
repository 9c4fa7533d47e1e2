#pragma once
// VantorSheet on Qt: the widget that hosts the grid control and the grid's
// property page (dialog 200).
#include <QWidget>
#include <map>
#include <memory>

#include "com/hresult.h"
#include "sheet/proppage.h"
#include "sheet/sheetctrl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace sheetqt {

// A widget holding one grid control, which fills it.
class SheetWidget : public QWidget {
  public:
    explicit SheetWidget(QWidget* parent = nullptr);
    ~SheetWidget() override;
    CVantorSheetCtrl& Control() { return *ctrl_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    std::unique_ptr<CVantorSheetCtrl> ctrl_;
};

// The property page: the controls of dialog 200 at their places, linked to
// the page's fields; changed fields are written back by Apply.
class PropPageWidget : public QWidget {
  public:
    explicit PropPageWidget(QWidget* parent = nullptr);
    // Reads the control's properties into the fields and the controls.
    HRESULT Load(IDispatch* control);
    HRESULT Apply(IDispatch* control) { return page_.Apply(control); }
    sheet::CVantorSheetPropPage& Page() { return page_; }
    // The Qt control of a dialog control id; null for none.
    QWidget* Item(UINT id) const;

  private:
    void Show();
    sheet::CVantorSheetPropPage page_;
    std::map<UINT, QWidget*> items_;
    bool loading_ = false;
};

}  // namespace sheetqt
