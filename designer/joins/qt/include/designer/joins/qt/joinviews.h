#pragma once
// The join dialogs, the remove-tables dialog and the find-column dialog on
// Qt, built with Qt layouts over their models and registered for templates
// 220, 231, 175 and 243. Every control carries its id as object name.
#include <QDialog>

#include "designer/joins/dialogs.h"
#include "ui/dialogs.h"
#include "ui/imagelist.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace designer::qt {

// The column images of the control's module (bitmap 133), or none.
void LoadColumnImages(CImageList& images);

class JoinDlgView : public QDialog {
  public:
    JoinDlgView(CJoinDlg& model, QWidget* owner);

  private:
    void FillColumns(int side);
    void ShowRadioTexts();

    CJoinDlg& model_;
    CImageList images_;
    QComboBox* tables_[2];
    QComboBox* columns_[2];
    QRadioButton* radios_[3];
};

class JoinInfoDlgView : public QDialog {
  public:
    JoinInfoDlgView(CJoinInfoDlg& model, QWidget* owner);

  private:
    void ShowRows();
    void ShowButtons();

    CJoinInfoDlg& model_;
    CImageList images_;
    QTableWidget* list_;
    QPushButton* edit_;
    QPushButton* delete_;
};

class DeleteTableDlgView : public QDialog {
  public:
    DeleteTableDlgView(CDeleteTableDlg& model, QWidget* owner);

  private:
    void ShowRows();
    void TakeSelection();
    void ShowButtons();

    CDeleteTableDlg& model_;
    QTableWidget* list_;
    QPushButton* deleteAll_;
    QPushButton* delete_;
};

class ZoomTableView : public QDialog {
  public:
    ZoomTableView(CZoomTable& model, QWidget* owner);

  private:
    void ShowList();

    CZoomTable& model_;
    QListWidget* list_;
    QPushButton* add_;
};

// Registers the four views for their templates.
void RegisterJoinViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
