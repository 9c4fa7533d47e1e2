/*
 * Runs every logon model kind through one dialog, LogonView, which picks the controls to build by
 * testing the LogonDialog model with dynamic_cast. Each user action writes into the model (typed
 * text, server choice, radio, checkboxes), and Sync() then writes the whole model state back into
 * the widgets with their signals blocked. This keeps the model the single source of the shown
 * values without echoing changes back into it. Widgets are recorded by numeric id in
 * Parts::controls, so focus requests and enable flags from the model can reach them. The dialog
 * closes on cancel or when the model reports that it has ended.
 */
#include "designer/qt/logonviews.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "modal.h"
#include "ui/help.h"

namespace designer::qt {

namespace {

QString IdName(int id) {
    return QString::number(id);
}

// A server box that tells its dialog before its list drops down (the SQL
// Server dialog fetches its servers then).
class ServerCombo final : public QComboBox {
  public:
    explicit ServerCombo(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> beforePopup;
    // beforePopup runs before the list opens, so entries it loads appear in this same popup.
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

void ShowBox(QComboBox* combo, const ComboBoxModel& box) {
    // Signals are blocked so these programmatic changes do not re-enter the model's handlers.
    QSignalBlocker quiet(combo);
    QStringList entries;
    for (const std::string& e : box.entries) entries << Q(e);
    bool same = combo->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) same = combo->itemText(i) == entries[i];
    // Entries are replaced only when they differ from the model's list, so an unchanged list keeps
    // the current edit state. For example, the same entries with selected 2 lead only to
    // setCurrentIndex(2), and only if the index was not already 2.
    if (!same) {
        combo->clear();
        combo->addItems(entries);
        // The list as wide as its widest entry.
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 8);
    }
    if (box.selected >= 0) {
        if (combo->currentIndex() != box.selected) combo->setCurrentIndex(box.selected);
        return;
    }
    // With no selected entry, the index is cleared and an editable box shows the model's free text
    // instead.
    if (combo->currentIndex() != -1) combo->setCurrentIndex(-1);
    if (combo->isEditable() && combo->currentText() != Q(box.text)) combo->setEditText(Q(box.text));
}

void ShowText(QLineEdit* edit, const std::string& text) {
    // Text is written only when it differs, so a Sync after each typed key does not reset the
    // cursor.
    if (edit && edit->text() != Q(text)) {
        QSignalBlocker quiet(edit);
        edit->setText(Q(text));
    }
}

}  // namespace

// Holds the widgets built for the current model kind; fields that do not belong to that kind stay
// null.
struct LogonView::Parts {
    // Maps ids to widgets for Control(); a second registration under the same id replaces the
    // first.
    std::map<int, QWidget*> controls;
    QGridLayout* form = nullptr;
    // The next free grid row; Row() and the direct addWidget calls both advance it.
    int row = 0;
    ServerCombo* server = nullptr;
    QCheckBox* remember = nullptr;
    // The edits and the model's text each one shows.
    std::vector<std::pair<QLineEdit*, std::string*>> edits;
    // NEC.
    QButtonGroup* radios = nullptr;
    QLabel* rdbDirLabel = nullptr;
    // Data sources.
    QTreeWidget* list = nullptr;
    // SQL Server.
    QCheckBox* trusted = nullptr;

    template <typename W>
    W* Name(W* w, int id) {
        w->setObjectName(IdName(id));
        controls[id] = w;
        return w;
    }
    // A labelled row of the form.
    void Row(const char* label, QWidget* field, QLabel** made = nullptr) {
        // The label is created without a parent and becomes a child of the dialog once the grid
        // holds it.
        auto* l = new QLabel(QString::fromUtf8(label));
        l->setBuddy(field);
        form->addWidget(l, row, 0);
        form->addWidget(field, row, 1);
        ++row;
        // Hands the label back to callers that change its text later.
        if (made) *made = l;
    }
};

LogonView::LogonView(LogonDialog& model, QWidget* owner)
    : QDialog(owner), model_(model), parts_(std::make_unique<Parts>()) {
    setObjectName(IdName(static_cast<int>(model.templateId())));
    setWindowTitle(Q(model.caption()));
    // Sync needs every widget to exist, so it runs only after Build.
    Build();
    Sync();
}

LogonView::~LogonView() = default;

QWidget* LogonView::Control(int id) const {
    auto it = parts_->controls.find(id);
    return it == parts_->controls.end() ? nullptr : it->second;
}

void LogonView::Build() {
    auto* outer = new QHBoxLayout(this);
    auto* body = new QVBoxLayout;
    parts_->form = new QGridLayout;
    body->addLayout(parts_->form);
    outer->addLayout(body, 1);
    // An NEC model gets the combo rows followed by its radio groups and fields. A model that
    // matches none of the four kinds gets only the remember box and the buttons.
    if (auto* nec = dynamic_cast<CConnectNECDlg*>(&model_)) {
        BuildCombo(*nec);
        BuildNec(*nec);
    } else if (auto* combo = dynamic_cast<CComboLogonDialog*>(&model_)) {
        BuildCombo(*combo);
    } else if (auto* odbc = dynamic_cast<CConnectODBCDlg*>(&model_)) {
        BuildOdbc(*odbc);
    } else if (auto* sql = dynamic_cast<CConnectSQLServerDlg*>(&model_)) {
        BuildSqlServer(*sql);
    }
    // The remember box closes every dialog's body.
    parts_->remember =
        parts_->Name(new QCheckBox(QString::fromUtf8(model_.rememberText())), kIdcRemember);
    // clicked fires only on user action, so Sync's setChecked does not loop back here.
    connect(parts_->remember, &QCheckBox::clicked, this, [this](bool on) {
        model_.rememberChecked = on;
        Sync();
    });
    body->addWidget(parts_->remember);
    body->addStretch(1);
    // AddButtons relies on this dialog's layout being the QHBoxLayout made above.
    AddButtons();
    // Typed text goes to the model as it is typed.
    for (auto& [edit, field] : parts_->edits) {
        std::string* target = field;
        connect(edit, &QLineEdit::textEdited, this, [this, target](const QString& text) {
            *target = text.toStdString();
            Sync();
        });
    }
}

void LogonView::BuildCombo(CComboLogonDialog& dlg) {
    Parts& p = *parts_;
    p.server = p.Name(new ServerCombo(this), kIdcServer);
    p.server->setEditable(dlg.serverBox.editable);
    p.server->setInsertPolicy(QComboBox::NoInsert);
    if (p.server->isEditable()) {
        // What is typed stays as typed: no completion from the entries.
        p.server->setCompleter(nullptr);
        // With completion off, each keystroke sends the exact typed text to the model.
        connect(p.server->lineEdit(), &QLineEdit::textEdited, this, [this, &dlg](const QString& t) {
            dlg.TypeServer(t.toStdString());
            Sync();
        });
    }
    // activated fires only for a user choice, not for Sync's setCurrentIndex.
    connect(p.server, &QComboBox::activated, this, [this, &dlg](int index) {
        dlg.SelectServer(index);
        Sync();
    });
    p.server->setMinimumWidth(180);
    p.Row(dlg.serverLabel(), p.server);
    auto* user = p.Name(new QLineEdit(this), kIdcUser);
    p.Row(dlg.userLabel(), user);
    auto* password = p.Name(new QLineEdit(this), kIdcPassword);
    password->setEchoMode(QLineEdit::Password);
    p.Row(kPasswordLabel, password);
    p.edits.push_back({user, &dlg.userText});
    p.edits.push_back({password, &dlg.passwordText});
}

void LogonView::BuildNec(CConnectNECDlg& dlg) {
    Parts& p = *parts_;
    auto* groups = new QHBoxLayout;
    p.radios = new QButtonGroup(this);
    // The six buttons in three groups: ACOS (two), A-VX (one), others (three).
    const int perGroup[] = {2, 1, 3};
    int position = 0;
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(kNecGroups[g]), this);
        auto* col = new QVBoxLayout(box);
        for (int i = 0; i < perGroup[g]; ++i, ++position) {
            // Ids run from kIdcRiqs1 across all groups, so id minus kIdcRiqs1 is the model's radio
            // index that Sync compares. For example, the first button of the third group is
            // position 3.
            const int id = kIdcRiqs1 + position;
            auto* radio =
                p.Name(new QRadioButton(QString::fromUtf8(kNecButtons[position]), box), id);
            p.radios->addButton(radio, id);
            col->addWidget(radio);
        }
        col->addStretch(1);
        groups->addWidget(box);
    }
    // The radio groups take a whole row spanning both grid columns.
    p.form->addLayout(groups, p.row++, 0, 1, 2);
    connect(p.radios, &QButtonGroup::idClicked, this, [this, &dlg](int id) {
        dlg.ClickRadio(id);
        Sync();
    });
    struct Field {
        int id;
        const char* label;
        std::string* text;
    } fields[] = {{kIdcAccount, kAccountLabel, &dlg.accountText},
                  {kIdcConnectionId, kConnectionIdLabel, &dlg.connectionIdText},
                  {kIdcRdbDir, "", &dlg.rdbDirText},
                  {kIdcRdbWorkFile, kRdbWorkFileLabel, &dlg.rdbWorkFileText},
                  {kIdcSchema, kSchemaLabel, &dlg.schemaText}};
    for (const Field& f : fields) {
        auto* edit = p.Name(new QLineEdit(this), f.id);
        // This label starts empty; Sync gives it the model's rdbDirLabel text, and it is also
        // registered under its own id.
        if (f.id == kIdcRdbDir) {
            p.Row("", edit, &p.rdbDirLabel);
            p.Name(p.rdbDirLabel, kIdcRdbDirLabel);
        } else {
            p.Row(f.label, edit);
        }
        p.edits.push_back({edit, f.text});
    }
}

void LogonView::BuildOdbc(CConnectODBCDlg& dlg) {
    Parts& p = *parts_;
    auto* list = p.list = p.Name(new QTreeWidget(this), kIdcDataSources);
    list->setColumnCount(2);
    list->setHeaderLabels({QString::fromUtf8(kNameColumn), QString::fromUtf8(kDriverColumn)});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setMinimumSize(360, 160);
    for (const CConnectODBCDlg::Row& r : dlg.rows) {
        list->addTopLevelItem(new QTreeWidgetItem({Q(r.name), Q(r.driver)}));
    }
    auto* label = new QLabel(QString::fromUtf8(kDataSourceLabel), this);
    label->setBuddy(list);
    p.form->addWidget(label, p.row++, 0);
    p.form->addWidget(list, p.row++, 0, 1, 2);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list, &dlg] {
        const QList<QTreeWidgetItem*> chosen = list->selectedItems();
        // The row index goes to the model, or -1 when nothing is selected; no Sync follows.
        dlg.SelectRow(chosen.isEmpty() ? -1 : list->indexOfTopLevelItem(chosen.front()));
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, &dlg](QTreeWidgetItem*, int) {
        // A double click may finish the model, and the dialog closes only if the model says so.
        dlg.DoubleClick();
        EndIfEnded();
    });
}

void LogonView::BuildSqlServer(CConnectSQLServerDlg& dlg) {
    Parts& p = *parts_;
    p.server = p.Name(new ServerCombo(this), kIdcServer);
    p.server->setEditable(true);
    p.server->setInsertPolicy(QComboBox::NoInsert);
    p.server->setCompleter(nullptr);
    p.server->setMinimumWidth(180);
    // The model fills its server list just before the popup opens, and Sync loads it into the box.
    p.server->beforePopup = [this, &dlg] {
        dlg.DropDown();
        Sync();
    };
    connect(p.server->lineEdit(), &QLineEdit::textEdited, this, [this, &dlg](const QString& t) {
        dlg.TypeServer(t.toStdString());
        Sync();
    });
    connect(p.server, &QComboBox::activated, this, [this, &dlg](int index) {
        dlg.SelectServer(index);
        Sync();
    });
    p.Row(kSqlServerLabel, p.server);
    auto* database = p.Name(new QLineEdit(this), kIdcDatabase);
    p.Row(kSqlDatabaseLabel, database);
    auto* user = p.Name(new QLineEdit(this), kIdcUser);
    p.Row(kSqlUserLabel, user);
    auto* password = p.Name(new QLineEdit(this), kIdcPassword);
    password->setEchoMode(QLineEdit::Password);
    p.Row(kPasswordLabel, password);
    p.trusted = p.Name(new QCheckBox(QString::fromUtf8(kTrustedText), this), kIdcTrusted);
    p.form->addWidget(p.trusted, p.row++, 0, 1, 2);
    connect(p.trusted, &QCheckBox::clicked, this, [this, &dlg](bool on) {
        dlg.trusted = on;
        Sync();
    });
    p.edits.push_back({database, &dlg.databaseText});
    p.edits.push_back({user, &dlg.userText});
    p.edits.push_back({password, &dlg.passwordText});
}

void LogonView::AddButtons() {
    auto* buttons = new QVBoxLayout;
    auto* ok = parts_->Name(new QPushButton(QString::fromUtf8(kOkText), this), IDOK);
    auto* cancel = parts_->Name(new QPushButton(QString::fromUtf8(kCancelText), this), IDCANCEL);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    // Cancel goes through the reject() override, as Esc does, so the model's OnCancel runs.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    // The cast assumes layout() is the QHBoxLayout created first in Build.
    static_cast<QHBoxLayout*>(layout())->addLayout(buttons);
}

void LogonView::Sync() {
    Parts& p = *parts_;
    if (auto* combo = dynamic_cast<CComboLogonDialog*>(&model_)) {
        ShowBox(p.server, combo->serverBox);
    } else if (auto* sql = dynamic_cast<CConnectSQLServerDlg*>(&model_)) {
        ShowBox(p.server, sql->serverBox);
        // The blocker lasts to the end of this branch, so setting the checkbox does not reach the
        // model.
        QSignalBlocker quiet(p.trusted);
        p.trusted->setChecked(sql->trusted);
    }
    for (auto& [edit, field] : p.edits) ShowText(edit, *field);
    if (auto* nec = dynamic_cast<CConnectNECDlg*>(&model_)) {
        // No button is on for an RDB kind of none: the group lets go of its
        // one-on rule while the buttons are set.
        p.radios->setExclusive(false);
        for (int pos = 0; pos < 6; ++pos) {
            QAbstractButton* b = p.radios->button(kIdcRiqs1 + pos);
            QSignalBlocker quiet(b);
            // Only the button whose position equals nec->radio is checked; any value outside 0 to
            // 5 leaves them all off.
            b->setChecked(nec->radio == pos);
        }
        p.radios->setExclusive(true);
        // These lookups rely on BuildNec having registered every one of these ids.
        Control(kIdcAccount)->setEnabled(nec->accountEnabled);
        Control(kIdcRdbDir)->setEnabled(nec->rdbDirEnabled);
        Control(kIdcRdbWorkFile)->setEnabled(nec->rdbWorkFileEnabled);
        Control(kIdcSchema)->setEnabled(nec->schemaEnabled);
        p.rdbDirLabel->setText(Q(nec->rdbDirLabel));
    }
    if (auto* odbc = dynamic_cast<CConnectODBCDlg*>(&model_)) {
        QSignalBlocker quiet(p.list);
        // topLevelItem returns null for an index out of range, -1 included, and the selection is
        // then cleared.
        QTreeWidgetItem* row = p.list->topLevelItem(odbc->selectedRow);
        if (row) {
            p.list->setCurrentItem(row);
        } else {
            p.list->clearSelection();
        }
    }
    {
        QSignalBlocker quiet(p.remember);
        p.remember->setVisible(model_.rememberVisible);
        p.remember->setChecked(model_.rememberChecked);
    }
}

void LogonView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first show does one-time setup; later show events get only the base handling.
    if (shown_) return;
    shown_ = true;
    if (auto* odbc = dynamic_cast<CConnectODBCDlg*>(&model_)) {
        QTreeWidget* list = parts_->list;
        // The columns split the list's real width; the chosen row comes up
        // to the top as far as the rows below it allow.
        if (QTreeWidgetItem* top = list->topLevelItem(odbc->scrolledRows)) {
            list->scrollToItem(top, QAbstractItemView::PositionAtTop);
        }
        // The column split needs the viewport's real width, which is known only once the dialog is
        // shown, so it is done here and not in Build.
        odbc->LayOutColumns(list->viewport()->width());
        // With stretching off, the model's computed widths stay as set.
        list->header()->setStretchLastSection(false);
        list->header()->resizeSection(0, odbc->nameWidth);
        list->header()->resizeSection(1, odbc->driverWidth);
    }
    ApplyFocus();
}

void LogonView::ApplyFocus() {
    // The model names the control to focus by id. An unknown id falls back to the server box or
    // the data-source list; with neither, focus is left where it is.
    QWidget* target = Control(model_.focus());
    if (!target) {
        // The dialog's first control.
        target = parts_->server ? static_cast<QWidget*>(parts_->server)
                                : static_cast<QWidget*>(parts_->list);
    }
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void LogonView::OnOK() {
    model_.OnOK();
    // An ended model closes the dialog with its result. A refused OK keeps the dialog open,
    // re-shows the model's state and moves focus where the model asks.
    if (model_.IsEnded()) return EndIfEnded();
    // Refused: the model said why and where the focus goes.
    Sync();
    ApplyFocus();
}

void LogonView::reject() {
    model_.OnCancel();
    // The dialog closes with IDCANCEL whatever OnCancel did to the model.
    QDialog::done(IDCANCEL);
}

void LogonView::EndIfEnded() {
    // The model's result becomes the value exec() returns.
    if (model_.IsEnded()) QDialog::done(static_cast<int>(model_.result()));
}

void LogonView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ui::WinHelp(nullptr, ui::HELP_CONTEXT, model_.helpContext());
        return;
    }
    QDialog::keyPressEvent(event);
}

void QtLogonDialogRunner::Run(LogonDialog& dialog) {
    NormalCursorScope cursor;
    LogonView view(dialog, owner_);
    // The exec() value is discarded; the outcome is read from the model afterwards.
    view.exec();
}

}  // namespace designer::qt
