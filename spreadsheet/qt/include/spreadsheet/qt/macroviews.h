#pragma once
// The form's macro dialogs on Qt: the macro settings (239), its one-line
// editor (240) and the pivot layout (102), whose trees drag fields with the mouse grabbed by the
// dialog. Control ids are the widgets' object names.
#include <QDialog>

#include "exsht/macrodlg.h"
#include "ui/dialogs.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace ssqt {

class PivotView final : public QDialog {
  public:
    PivotView(CExcelPivotDlg& model, QWidget* parent);
    void accept() override;
    QTreeWidget* TreeOf(UINT id) const;
    // The trees and chart controls as the model has them.
    void Sync();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The control under a global point and the field index there.
    UINT ControlAt(QPoint global, int* index) const;

    CExcelPivotDlg& model_;
    QLineEdit* name_ = nullptr;
    QLineEdit* title_ = nullptr;
    QCheckBox* chart_ = nullptr;
    QWidget* typeButton_ = nullptr;
    UINT pressTree_ = 0;
    int pressIndex_ = -1;
    QPoint pressAt_;
};

class RunMacroView final : public QDialog {
  public:
    RunMacroView(CRunMacroDlg& model, QWidget* parent);
    void accept() override;
    void Sync();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CRunMacroDlg& model_;
    QListWidget* files_ = nullptr;
    QListWidget* macros_ = nullptr;
    QCheckBox* close_ = nullptr;
};

class MacroRenameView final : public QDialog {
  public:
    MacroRenameView(CMacroRenameDlg& model, QWidget* parent);
    void accept() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CMacroRenameDlg& model_;
    QLineEdit* edit_ = nullptr;
};

// Registers the four with the control's dialog registry.
void RegisterMacroViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace ssqt
