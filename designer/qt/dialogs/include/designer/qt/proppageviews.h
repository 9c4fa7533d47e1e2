#pragma once
// The control's property pages on Qt and the property frame that shows them
// (OK, Cancel, Apply), as any host reaches a control's pages: the pages
// read the control's properties when the frame opens and write them back
// through its setters on Apply and OK.
#include <QDialog>
#include <QWidget>

#include "designer/proppages.h"

namespace designer::qt {

class VantorPropPageView : public QWidget {
  public:
    VantorPropPageView(CVantorPropPage& page, QWidget* parent);
    // The fields into the page, and the page into the fields.
    void Store();
    void Show();

  private:
    void Enable();
    CVantorPropPage& page_;
};

class FilePropPageView : public QWidget {
  public:
    FilePropPageView(CFilePropPage& page, DialogProvider* dialogs, QWidget* parent);
    void Store();
    void Show();

  private:
    CFilePropPage& page_;
};

class PropertyFrame : public QDialog {
  public:
    PropertyFrame(IDispatch* control, DialogProvider* dialogs, QWidget* owner);
    // Writes both pages to the control; false when a setter failed.
    bool Apply();

    CVantorPropPage database;
    CFilePropPage files;

  private:
    IDispatch* control_;
    VantorPropPageView* databaseView_ = nullptr;
    FilePropPageView* filesView_ = nullptr;
};

}  // namespace designer::qt
