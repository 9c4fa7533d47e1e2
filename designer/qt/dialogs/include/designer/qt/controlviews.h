#pragma once
// The control's smaller dialogs as views of its registry: the comment of a
// kept result (194), the command chooser of an import (207) and the warning
// about a running spreadsheet application (326).
#include <QDialog>
#include <string>

#include "designer/commands/commands.h"
#include "designer/output/excelconfirm.h"
#include "ui/dialogs.h"

namespace designer::qt {

// The comment (edit 1126) starts with the request's text; OK answers with
// what it holds.
class AddHistoryView : public QDialog {
  public:
    AddHistoryView(const std::string& comment, QWidget* owner);
    std::string Comment() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The offered commands in list 1142, several selectable; OK hands the
// model the selected rows.
class ImportCommandView : public QDialog {
  public:
    ImportCommandView(CImportCommandDlg& model, QWidget* owner);
};

// The warning: "実行" answers IDOK, "戻る" (the default) IDCANCEL.
class ExcelConfirmView : public QDialog {
  public:
    explicit ExcelConfirmView(QWidget* owner);
};

void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
