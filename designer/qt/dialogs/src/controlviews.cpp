/*
 * Builds three modal Qt dialogs (a comment entry, a multi-select command list and a red-warning
 * run confirmation) and registers one handler per dialog id with a ui::DialogRegistry. Each
 * handler builds its view on the stack, runs exec() under a NormalCursorScope, turns a plain
 * rejection into IDCANCEL and returns a DialogAnswer. Only the comment handler fills out, and only
 * on IDOK. The import view writes to its CImportCommandDlg model only when OK is clicked: it calls
 * OnInitDialog, then Select for each selected row, then OnOK, and Cancel leaves the model
 * untouched. Controls are given object names from numeric ids, and readers use those names to find
 * them after exec() returns.
 */
#include "designer/qt/controlviews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer/history/history.h"
#include "modal.h"
#include "ui/help.h"

namespace designer::qt {

namespace {

constexpr const char* kAddHistoryCaption = "履歴の追加";
constexpr const char* kAddHistoryLabel = "コメント(&C)";
constexpr UINT kIdcComment = 1126;
constexpr UINT kAddHistoryHelp = 66062;
constexpr UINT kIdcCommandList = 1142;
constexpr const char* kCancelText = "ｷｬﾝｾﾙ";

// exec() gives QDialog::Rejected (0) when Esc or the close box calls reject(), while the buttons
// call done() with IDOK or IDCANCEL directly. For example, Esc gives 0 and becomes IDCANCEL, and
// OK gives IDOK, which passes through unchanged.
int Answer(int result) {
    return result == QDialog::Rejected ? IDCANCEL : result;
}

}  // namespace

AddHistoryView::AddHistoryView(const std::string& comment, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddAddHistory));
    setWindowTitle(Q(kAddHistoryCaption));
    auto* label = new QLabel(Q(kAddHistoryLabel), this);
    auto* edit = new QLineEdit(Q(comment), this);
    // Comment() finds the edit by this name, so the id here and the one in Comment() must stay the
    // same.
    edit->setObjectName(QString::number(kIdcComment));
    label->setBuddy(edit);
    QPushButton* ok = IdButton(this, "OK", IDOK);
    QPushButton* cancel = IdButton(this, kCancelText, IDCANCEL);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit);
    left->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    resize(380, 100);
    // The given comment starts selected, so typing replaces it rather than appending to it.
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
}

std::string AddHistoryView::Comment() const {
    // The edit is looked up by name each time, so this works only while the view object exists;
    // the handler calls it after exec() returns, before the view goes out of scope.
    return findChild<QLineEdit*>(QString::number(kIdcComment))->text().toStdString();
}

void AddHistoryView::keyPressEvent(QKeyEvent* e) {
    // F1 opens the help context and is consumed; every other key, including Esc and Enter, keeps
    // the default dialog handling.
    if (e->key() == Qt::Key_F1) {
        ui::WinHelp(nullptr, ui::HELP_CONTEXT, kAddHistoryHelp);
        return;
    }
    QDialog::keyPressEvent(e);
}

ImportCommandView::ImportCommandView(CImportCommandDlg& model, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddImportCommand));
    setWindowTitle(Q(CImportCommandDlg::kCaption));
    auto* list = new QTreeWidget(this);
    list->setObjectName(QString::number(kIdcCommandList));
    list->setRootIsDecorated(false);
    // Rows stay in model.offered order, so row i in the list is entry i of offered, which
    // Select(i) depends on.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({Q(CImportCommandDlg::kColumn)});
    list->header()->setSectionsClickable(false);
    for (const std::string& name : model.offered) new QTreeWidgetItem(list, {Q(name)});
    list->resizeColumnToContents(0);
    QPushButton* ok = IdButton(this, "OK", IDOK);
    QPushButton* cancel = IdButton(this, kCancelText, IDCANCEL);
    ok->setDefault(true);
    // The model is captured by reference; this is sound only because the handler keeps the model
    // alive for the whole exec().
    connect(ok, &QPushButton::clicked, this, [this, list, &model] {
        // The model is initialised only at OK time, then gets one Select call per selected row,
        // top to bottom, and then OnOK; no model call happens before the click.
        model.OnInitDialog();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->isSelected()) model.Select(i);
        }
        model.OnOK();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    resize(300, 210);
}

ExcelConfirmView::ExcelConfirmView(QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddExcelConfirm));
    setWindowTitle(Q(CExcelConfirm::kCaption));
    auto* warning = new QLabel(Q(CExcelConfirm::kWarning), this);
    warning->setObjectName(QString::number(CExcelConfirm::kIdcWarning));
    // The label's own palette is copied and changed, so only this label's text turns red.
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    warning->setPalette(red);
    auto* explanation = new QLabel(Q(CExcelConfirm::kExplanation), this);
    explanation->setWordWrap(true);
    QPushButton* run = IdButton(this, CExcelConfirm::kRunText, IDOK);
    QPushButton* back = IdButton(this, CExcelConfirm::kBackText, IDCANCEL);
    // The back button is the default and gets focus, so Enter answers IDCANCEL; running needs an
    // explicit click on the run button.
    back->setDefault(true);
    connect(run, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(back, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(back);
    auto* column = new QVBoxLayout(this);
    column->addWidget(warning);
    column->addWidget(explanation);
    column->addLayout(buttons);
    resize(430, 170);
    back->setFocus(Qt::OtherFocusReason);
}

void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner) {
    // The QPointer turns null if the owner is destroyed before a handler runs, so views then get a
    // null parent instead of a dangling one.
    QPointer<QWidget> parent(owner);
    registry.Register(kIddAddHistory, [parent](const ui::DialogRequest& r) {
        NormalCursorScope cursor;
        // The first input string is the starting comment; an empty in vector gives an empty edit.
        AddHistoryView view(r.in.empty() ? std::string() : r.in[0], parent);
        ui::DialogAnswer answer;
        answer.result = Answer(view.exec());
        if (answer.result == IDOK) answer.out = {view.Comment()};
        return answer;
    });
    registry.Register(kIddImportCommand, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* model = dynamic_cast<CImportCommandDlg*>(r.model);
        // A null model or a model of another type returns the default answer without showing any
        // dialog.
        if (!model) return answer;
        NormalCursorScope cursor;
        // Without a parent window, as the control shows it.
        ImportCommandView view(*model, nullptr);
        answer.result = Answer(view.exec());
        return answer;
    });
    // The request carries nothing this dialog needs, so it is ignored.
    registry.Register(kIddExcelConfirm, [parent](const ui::DialogRequest&) {
        NormalCursorScope cursor;
        ExcelConfirmView view(parent);
        ui::DialogAnswer answer;
        answer.result = Answer(view.exec());
        return answer;
    });
}

}  // namespace designer::qt
