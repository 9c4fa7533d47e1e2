#pragma once
// The form designer's item dialogs on Qt: item property (216), subtotal
// (217) and label (243), each acting on its model. Control ids are the
// widgets' object names.
#include <QDialog>

#include "spreadsheet/designer/itemdialogs.h"
#include "ui/dialogs.h"

class QComboBox;
class QPushButton;

namespace ssqt {

class ItemPropertyView final : public QDialog {
  public:
    ItemPropertyView(CItemProperty& model, QWidget* parent);
    void accept() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CItemProperty& model_;
};

class SubTotalView final : public QDialog {
  public:
    SubTotalView(CSubTotalDlg& model, QWidget* parent);
    void accept() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Sync();
    CSubTotalDlg& model_;
    QComboBox* units_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class LabelEditView final : public QDialog {
  public:
    LabelEditView(CLabelEdit& model, QWidget* parent);
};

// The unit list's picture of a column's value kind (our own).
QIcon ValueKindIcon(int formatKind);

void RegisterItemDialogViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace ssqt
