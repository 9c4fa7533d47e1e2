#pragma once
// The SQL function dialog (244), the SQL dialog (183) and the union query
// dialog (325) on Qt, built with Qt layouts over their models. Every control
// carries its id as object name.
#include <QDialog>

#include "designer/commands/commands.h"
#include "designer/run/sqldialog.h"
#include "designer/sql/functionusage.h"
#include "ui/dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace designer::sql::qt {

class FunctionUsageView : public QDialog {
  public:
    FunctionUsageView(CFunctionUsageDlg& model, QWidget* owner);
    QPlainTextEdit* Expression() const { return expression_; }

  private:
    void ShowFunctions();
    void ShowUsage();
    CFunctionUsageDlg& model_;
    QComboBox* categories_;
    QListWidget* functions_;
    QPlainTextEdit* usage_;
    QComboBox* inserts_;
    QPlainTextEdit* expression_;
};

class SqlDlgView : public QDialog {
  public:
    SqlDlgView(CSqlDlg& model, QWidget* owner);

  private:
    void ShowColumns();
    void Insert(const std::string& text);
    CSqlDlg& model_;
    QLineEdit* name_;
    QLabel* mark_;
    QListWidget* tables_;
    QTreeWidget* columns_;
    QPlainTextEdit* sql_;
    QPushButton* cancel_;
};

class UnionQueryView : public QDialog {
  public:
    UnionQueryView(CUnionQueryDlg& model, QWidget* owner);

  private:
    void Show();
    CUnionQueryDlg& model_;
    QTreeWidget* available_;
    QTreeWidget* used_;
    QLineEdit* kind_;
    QLineEdit* orderBy_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* removeAll_;
    QPushButton* apply_;
    bool showing_ = false;
};

// Registers the three views, owned by the window given.
void RegisterSqlViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::sql::qt
