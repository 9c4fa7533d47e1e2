#pragma once
// The spreadsheet control's own dialogs on Qt: the form name (225), the
// form import (244), the about box (1), the book file dialog and the
// property sheet with the general, output and border pages. Control ids are
// the widgets' object names.
#include <QDialog>

#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "ui/dialogs.h"

class QTabWidget;

namespace ssqt {

class FormNameView final : public QDialog {
  public:
    FormNameView(CFormnameDlg& model, QWidget* parent);
    void accept() override;

  protected:
    // F1: the container's help of the dialog's context.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CFormnameDlg& model_;
};

class ImportFormView final : public QDialog {
  public:
    ImportFormView(CImportForm& model, QWidget* parent);
};

class AboutView final : public QDialog {
  public:
    explicit AboutView(QWidget* parent);
};

// The sheet's pages as tabs with OK, Cancel and Apply; each page's widgets
// follow its model after every change.
class PropertySheetView final : public QDialog {
  public:
    PropertySheetView(CPropertySheet& sheet, QWidget* parent);
    void accept() override;
    QTabWidget* Tabs() const { return tabs_; }

  protected:
    // F1: the active page's help.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CPropertySheet& sheet_;
    QTabWidget* tabs_ = nullptr;
};

// Registers all of them with the control's dialog registry.
void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace ssqt
