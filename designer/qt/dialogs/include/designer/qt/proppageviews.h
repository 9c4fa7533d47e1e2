#pragma once
// The control's property pages on Qt and the property frame that shows them
// (OK, Cancel, Apply), as any host reaches a control's pages: the pages
// read the control's properties when the frame opens and write them back
// through its setters on Apply and OK.
#include <QDialog>
#include <QWidget>
#include <vector>

#include "designer/proppages.h"
#include "ui/dialogs.h"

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
    // A tab for each page of the model; dialogs shows the file picker.
    PropertyFrame(CPropertyFrame& model, DialogProvider* dialogs, QWidget* owner);
    // Writes every page to the control; false when a setter failed.
    bool Apply();

  private:
    CPropertyFrame& model_;
    std::vector<VantorPropPageView*> databaseViews_;
    std::vector<FilePropPageView*> fileViews_;
};

// The frame for the control's properties verb (kIddPropertyFrame), over
// owner; the registry's own file dialog serves the picker.
void RegisterPropPageViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
