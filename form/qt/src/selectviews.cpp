/*
 * Builds the Qt views for editing a list of select values and the small dialogs that list opens.
 * ChoiceEditor shows the rows of a form::SelectValueEditor beside move, add, change, delete and
 * import buttons and an import-limit field. ChoiceActions lets the same widget serve both the
 * property page from MakeSelectValuePage and the modal RunSelectValueDlg. Each user action goes to
 * a callback, then Refresh reads the editor again and the optional after hook runs. Widgets are
 * named by their decimal control id so later code can find them with findChild, and
 * InstallSelectValueView registers the dialog with the module's dialog registry.
 */
#include "formqt/selectviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "formqt/hosted.h"
#include "shared/cmdcombo.h"
#include "shared/importdlg.h"
#include "shared/qordialog.h"
#include "ui/help.h"
#include "ui/qt/qt.h"

namespace formqt {

namespace {

using ui::qt::FromQ;
using ui::qt::ToQ;

// The object name is the decimal id, which is how Import later finds the import button with
// findChild.
QPushButton* NamedButton(QWidget* parent, UINT id, const char* text) {
    auto* b = new QPushButton(ToQ(text), parent);
    b->setObjectName(QString::number(id));
    return b;
}

// An id of 0 leaves the label unnamed, so findChild cannot reach it; the refresh lambda only looks
// up labels created with nonzero ids.
QLabel* NamedLabel(QWidget* parent, UINT id, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (id) l->setObjectName(QString::number(id));
    return l;
}

// What the page and the dialog do differently with the shared list.
struct ChoiceActions {
    // Not owned. It is dereferenced without a check by the selection, limit and refresh code, so
    // it must be set before the ChoiceEditor is built.
    form::SelectValueEditor* editor = nullptr;
    // Receives the id of whichever button Press does not handle itself, which in practice means
    // the four move buttons.
    std::function<void(UINT)> move;
    std::function<void()> remove;
    std::function<void()> selectState;
    // Press runs the returned dialog but ignores its result, so any addition has to happen inside
    // the dialog.
    std::function<CSelectDlg()> makeAdd;
    // Called only when the change dialog closes with IDOK.
    std::function<void(const CSelectDlg&)> changed;
    std::function<void(const std::string&, BOOL, BOOL)> importFile;
    // Optional. Import checks it before calling, and RunSelectValueDlg leaves it empty.
    std::function<void(CImportResultSetDlg&)> prepareImport;
    std::function<void(const CImportResultSetDlg&)> importCommand;
    // Optional. When it is empty, Refresh leaves every control's enabled state as it is.
    std::function<bool(UINT)> enabled;
    // Optional. Runs after every refresh that a user action triggers.
    std::function<void()> after;
};

// The list, the limit and the buttons; refresh shows the editor's state.
class ChoiceEditor : public QWidget {
  public:
    // Takes the actions by value and keeps them for the widget's lifetime. Nothing is filled here;
    // the list stays empty until Refresh is called.
    ChoiceEditor(ChoiceActions actions, QWidget* parent) : QWidget(parent), a_(std::move(actions)) {
        list_ = new QTreeWidget(this);
        list_->setObjectName(QString::number(form::kIdChoiceList));
        list_->setRootIsDecorated(false);
        list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        QStringList headers;
        for (const std::string& h : CSelectValueList::Columns()) headers << ToQ(h);
        list_->setHeaderLabels(headers);
        list_->setContextMenuPolicy(Qt::CustomContextMenu);
        limit_ = new QLineEdit(this);
        limit_->setObjectName(QString::number(form::kIdChoiceLimit));
        // Four characters matches the validator's upper bound of 9999, but the editor can still
        // receive values outside the spin box's narrower import range.
        limit_->setMaxLength(4);
        limit_->setValidator(new QIntValidator(0, 9999, limit_));
        limitSpin_ = new QSpinBox(this);
        limitSpin_->setObjectName(QString::number(form::kIdChoiceLimitSpin));
        limitSpin_->setRange(form::kMinImportLimit, form::kMaxImportLimit);
        limitSpin_->setFixedWidth(18);
        limitSpin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

        auto* buttons = new QVBoxLayout;
        struct B {
            UINT id;
            const char* text;
        };
        // Every button sends its id to Press. Any id that Press's switch does not name is treated
        // as a move.
        for (const B& b :
             {B{form::kIdMoveTop, "先頭へ(&H)"}, B{form::kIdMoveUp, "上へ移動(&U)"},
              B{form::kIdMoveDown, "下へ移動(&D)"}, B{form::kIdMoveBottom, "最後へ(&T)"},
              B{form::kIdAddChoice, "追加(&A)..."}, B{form::kIdChangeChoice, "変更(&M)..."},
              B{form::kIdDeleteChoice, "削除(&R)"},
              B{form::kIdImportChoices, "インポート(&I)..."}}) {
            QPushButton* button = NamedButton(this, b.id, b.text);
            buttons_.push_back({b.id, button});
            buttons->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, this, [this, id = b.id] { Press(id); });
        }
        buttons->addStretch(1);
        auto* limitRow = new QHBoxLayout;
        QLabel* limitLabel = NamedLabel(this, 0, ToQ("インポートの上限(&X):"));
        limitLabel->setBuddy(limit_);
        limitRow->addWidget(limitLabel);
        limitRow->addWidget(limit_);
        limitRow->addWidget(limitSpin_);
        limitRow->addStretch(1);
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(list_, 0, 0);
        grid->addLayout(buttons, 0, 1);
        grid->addLayout(limitRow, 1, 0, 1, 2);

        // Copies the view's selection into the editor's list. The filling_ guard matters because
        // Refresh's clear() emits this signal with an empty selection, which would otherwise wipe
        // the stored rows before they are selected again.
        QObject::connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (filling_) return;
            std::set<int> rows;
            for (QTreeWidgetItem* item : list_->selectedItems())
                rows.insert(list_->indexOfTopLevelItem(item));
            a_.editor->List().SetSelectedRows(rows);
        });
        QObject::connect(list_, &QTreeWidget::itemDoubleClicked, this,
                         [this] { Press(form::kIdChangeChoice); });
        // The menu has a single select action. It runs selectState and then Done, so the list is
        // rebuilt and after fires.
        QObject::connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
            if (!list_->isEnabled()) return;
            QMenu menu(this);
            QAction* choose = menu.addAction(ToQ("選択(&S)"));
            choose->setObjectName(QString::number(form::kCmdSelectChoice));
            if (menu.exec(list_->viewport()->mapToGlobal(at)) == choose) {
                a_.selectState();
                Done();
            }
        });
        // Empty or unparsable text stores -1; for example, clearing the field sets the limit to
        // -1. The spin box follows only for values inside its range, with its signals blocked so
        // valueChanged does not rewrite the text being typed.
        QObject::connect(limit_, &QLineEdit::textEdited, this, [this](const QString& t) {
            bool ok = false;
            const int n = t.toInt(&ok);
            a_.editor->SetLimit(ok ? n : -1);
            if (ok && n >= form::kMinImportLimit && n <= form::kMaxImportLimit) {
                QSignalBlocker block(limitSpin_);
                limitSpin_->setValue(n);
            }
        });
        // setText does not emit textEdited, so writing the text here does not loop back into the
        // handler above.
        QObject::connect(limitSpin_, &QSpinBox::valueChanged, this, [this](int n) {
            limit_->setText(QString::number(n));
            a_.editor->SetLimit(n);
        });
    }

    // Rebuilds every row from the editor, restores the selection and scrolls to the first selected
    // row. topLevelItem returns null for an index out of range, so a stale row or a negative
    // first-selected index is simply skipped.
    void Refresh() {
        filling_ = true;
        const CSelectValueList& rows = a_.editor->List();
        list_->clear();
        for (int r = 0; r < rows.GetRowCount(); ++r) {
            QStringList cells;
            for (const std::string& c : rows.GetRowCells(r)) cells << ToQ(c);
            list_->addTopLevelItem(new QTreeWidgetItem(cells));
        }
        for (int r : rows.GetSelectedRows())
            if (QTreeWidgetItem* item = list_->topLevelItem(r)) item->setSelected(true);
        if (QTreeWidgetItem* item = list_->topLevelItem(rows.GetFirstSelected()))
            list_->scrollToItem(item);
        // Only the first three columns are fitted to their contents.
        for (int c = 0; c < 3; ++c) list_->resizeColumnToContents(c);
        filling_ = false;
        const int limit = a_.editor->GetLimit();
        // A negative limit shows as empty text, the reverse of how textEdited stores -1.
        limit_->setText(limit < 0 ? QString() : QString::number(limit));
        {
            QSignalBlocker block(limitSpin_);
            // With a limit of -1, the spin box shows kMinImportLimit while the text stays empty.
            // The blocker stops that clamped value from being written back to the editor.
            limitSpin_->setValue(std::clamp(limit, form::kMinImportLimit, form::kMaxImportLimit));
        }
        if (!a_.enabled) return;
        list_->setEnabled(a_.enabled(form::kIdChoiceList));
        limit_->setEnabled(a_.enabled(form::kIdChoiceLimit));
        limitSpin_->setEnabled(a_.enabled(form::kIdChoiceLimitSpin));
        for (auto& [id, b] : buttons_) b->setEnabled(a_.enabled(id));
    }

  private:
    // Called after every handled action, so the view never keeps showing rows from before a
    // change.
    void Done() {
        Refresh();
        if (a_.after) a_.after();
    }

    // Done runs after every branch, including a cancelled dialog or an import menu closed with no
    // choice.
    void Press(UINT id) {
        switch (id) {
            case form::kIdAddChoice: {
                CSelectDlg dlg = a_.makeAdd();
                RunSelectDlg(dlg, this);
                break;
            }
            case form::kIdChangeChoice: {
                // A null dialog skips the change, and Done still refreshes the list.
                std::unique_ptr<CSelectDlg> dlg = a_.editor->MakeChangeDialog();
                if (dlg && RunSelectDlg(*dlg, this) == IDOK) a_.changed(*dlg);
                break;
            }
            case form::kIdDeleteChoice:
                a_.remove();
                break;
            case form::kIdImportChoices:
                Import();
                break;
            default:
                a_.move(id);
                break;
        }
        Done();
    }

    // Opens a menu just below the import button. The CSV branch passes the chosen path and its
    // delimiter and header flags; the command branch lets prepareImport adjust the dialog before
    // it is shown.
    void Import() {
        QMenu menu(this);
        QAction* csv = menu.addAction(ToQ("CSVファイル(&C)..."));
        csv->setObjectName(QString::number(form::kCmdImportCsv));
        QAction* command = menu.addAction(ToQ("コマンド(&M)..."));
        command->setObjectName(QString::number(form::kCmdImportCommand));
        // This finds the button by the object name NamedButton gave it.
        QWidget* button = findChild<QWidget*>(QString::number(form::kIdImportChoices));
        QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
        if (chosen == csv) {
            CQorImportDlg dlg(0, nullptr);
            if (RunFileDialogOver(dlg, this) == IDOK)
                a_.importFile(dlg.GetPathName(), dlg.IsTabDelimited(), dlg.IsFirstRowHeader());
        } else if (chosen == command) {
            CImportResultSetDlg dlg(a_.editor->Data());
            if (a_.prepareImport) a_.prepareImport(dlg);
            if (RunImportResultSetDlg(dlg, this) == IDOK) a_.importCommand(dlg);
        }
    }

    ChoiceActions a_;
    QTreeWidget* list_;
    QLineEdit* limit_;
    QSpinBox* limitSpin_;
    // Pairs each id with its button so Refresh can ask enabled() about each one.
    std::vector<std::pair<UINT, QPushButton*>> buttons_;
    // True while Refresh rebuilds the list; the selection handler ignores signals during that
    // time.
    bool filling_ = false;
};

// On F1, sends WM_HELP with the context id to the module's main window if there is one, and falls
// back to ui::WinHelp otherwise.
void HelpKey(QDialog* dialog, UINT context) {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(help, &QShortcut::activated, dialog, [context] {
        HELPINFO info;
        info.dwContextId = context;
        if (CWnd* main = form::FormModule().GetMainWnd())
            main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        else
            ui::WinHelp(nullptr, ui::HELP_CONTEXT, context);
    });
}

// The item's name, type and blank text above the list.
QGridLayout* ItemTexts(QWidget* w, const std::string& name, const std::string& type,
                       const std::string& blank) {
    // The value labels get ids so the page's refresh lambda can rewrite them, and the caption
    // labels get ids so it can enable or disable them. The tooltip repeats the full item name. The
    // returned layout has no parent, so the caller must add it somewhere.
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel(w, form::kIdChoiceItemLabel, ToQ("項目名")), 0, 0);
    QLabel* itemName = NamedLabel(w, form::kIdChoiceItemName, ToQ(name));
    itemName->setToolTip(ToQ(name));
    grid->addWidget(itemName, 0, 1);
    grid->addWidget(NamedLabel(w, form::kIdChoiceTypeLabel, ToQ("データ型")), 1, 0);
    grid->addWidget(NamedLabel(w, form::kIdChoiceTypeName, ToQ(type)), 1, 1);
    grid->addWidget(NamedLabel(w, form::kIdChoiceBlankLabel, ToQ("空白値")), 2, 0);
    grid->addWidget(NamedLabel(w, form::kIdChoiceBlank, ToQ(blank)), 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

// Works as a view over dlg. show() copies all of dlg's state into the widgets, and each edit is
// passed back to dlg. Text edits and checkbox clicks show everything again because they can change
// other fields, such as whether the value box is enabled. Value edits and state clicks do not show
// again.
INT_PTR RunSelectDlg(CSelectDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(form::kSelectDlgTemplate));
    dialog.setWindowTitle(ToQ(dlg.GetTitle()));
    auto* text = new QLineEdit(&dialog);
    text->setObjectName(QString::number(form::kIdChoiceText));
    auto* box = new QCheckBox(ToQ("値の指定(&V)"), &dialog);
    box->setObjectName(QString::number(form::kIdChoiceValueBox));
    auto* value = new QLineEdit(&dialog);
    value->setObjectName(QString::number(form::kIdChoiceValue));
    auto* on = new QRadioButton(ToQ("オン(&S)"), &dialog);
    on->setObjectName(QString::number(form::kIdChoiceOn));
    auto* off = new QRadioButton(ToQ("オフ(&N)"), &dialog);
    off->setObjectName(QString::number(form::kIdChoiceOff));
    auto* group = new QButtonGroup(&dialog);
    // Button ids 0 and 1 are the state indices that GetStateIndex returns and OnStateChanged
    // receives.
    group->addButton(on, 0);
    group->addButton(off, 1);
    QPushButton* ok = NamedButton(&dialog, IDOK, dlg.GetOkText().c_str());
    QPushButton* cancel = NamedButton(&dialog, IDCANCEL, dlg.GetCancelText().c_str());
    ok->setDefault(true);
    auto show = [&] {
        QSignalBlocker b1(text), b2(value), b3(box);
        text->setText(ToQ(dlg.GetText()));
        value->setText(ToQ(dlg.GetValue()));
        box->setChecked(dlg.IsValueChecked());
        value->setEnabled(dlg.IsValueEnabled());
        group->button(dlg.GetStateIndex())->setChecked(true);
    };
    show();
    // The lambdas capture dlg and locals by reference. This works because exec() runs the whole
    // dialog before the function returns.
    QObject::connect(text, &QLineEdit::textEdited, &dialog, [&](const QString& t) {
        dlg.OnTextChanged(FromQ(t));
        show();
    });
    QObject::connect(value, &QLineEdit::textEdited, &dialog,
                     [&](const QString& t) { dlg.OnValueChanged(FromQ(t)); });
    QObject::connect(box, &QCheckBox::clicked, &dialog, [&](bool checked) {
        dlg.OnValueBoxClicked(checked);
        show();
    });
    QObject::connect(group, &QButtonGroup::idClicked, &dialog,
                     [&](int index) { dlg.OnStateChanged(index); });
    // OK closes only when dlg.OnOK() accepts. Otherwise the fields are shown again and focus moves
    // to the value field if GetFocusId names it, or to the text field in every other case.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (dlg.OnOK()) {
            dialog.accept();
            return;
        }
        show();
        QLineEdit* focus = dlg.GetFocusId() == form::kIdChoiceValue ? value : text;
        focus->setFocus();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    HelpKey(&dialog, form::kSelectDlgHelp);
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel(&dialog, 0, ToQ("選択肢(&T):")), 0, 0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(box, 1, 0);
    grid->addWidget(value, 1, 1);
    auto* states = new QHBoxLayout;
    states->addWidget(on);
    states->addWidget(off);
    states->addStretch(1);
    grid->addLayout(states, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(grid);
    column->addLayout(buttons);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// OnInitDialog runs before the entries, selection and OK text are read. The command picker is a
// hosted native combo box, so its selection changes arrive as CBN_SELCHANGE through the host's
// onCommand rather than through a Qt signal.
INT_PTR RunImportResultSetDlg(CImportResultSetDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(form::kImportResultTemplate));
    dialog.setWindowTitle(ToQ("コマンドからインポート"));
    dlg.OnInitDialog();
    HostedControls hosted;
    auto& commands = hosted.Add<CCmdComboBox>(
        &dialog, form::kIdImportCommands, QSize(320, 24), [](CCmdComboBox& c, CWnd* host) {
            c.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 320, 24),
                     host, form::kIdImportCommands);
        });
    commands.SetEditHeight();
    commands.MeasureItem();
    for (const CImportResultSetDlg::Entry& e : dlg.GetEntries())
        commands.AddItem(e.name, static_cast<WORD>(e.kind));
    commands.SetCurSel(dlg.GetSelection());
    CCmdComboBox* picker = &commands;
    // The pointer stays valid because hosted owns the combo box until the function returns, after
    // exec() has finished.
    HostedControls::HostOf(commands)->onCommand = [&dlg, picker](UINT, UINT code) {
        if (code == CBN_SELCHANGE) dlg.Select(picker->GetCurSel());
    };
    auto* box = new QCheckBox(ToQ("実行時に取得(&D)"), &dialog);
    box->setObjectName(QString::number(form::kIdImportAtRunTime));
    box->setChecked(dlg.GetAtRunTime());
    QPushButton* ok = NamedButton(&dialog, IDOK, dlg.GetOkText().c_str());
    QPushButton* cancel = NamedButton(&dialog, IDCANCEL, "キャンセル");
    ok->setDefault(true);
    // Toggling run-time fetch can change dlg's OK text, so the button is relabelled on each click.
    QObject::connect(box, &QCheckBox::clicked, &dialog, [&](bool checked) {
        dlg.OnAtRunTimeClicked(checked);
        ok->setText(ToQ(dlg.GetOkText()));
    });
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (dlg.OnOK()) dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    HelpKey(&dialog, form::kImportResultHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(NamedLabel(&dialog, 0, ToQ("コマンド(&C):")));
    column->addWidget(hosted.FrameOf(commands));
    column->addWidget(box);
    column->addLayout(buttons);
    // The width is fixed at 360 and the height comes from the layout's size hint.
    dialog.resize(360, dialog.sizeHint().height());
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Connects each action to the page object, which must outlive w because every lambda holds a
// reference to it. Unlike RunSelectValueDlg, this does not fill the list; the caller must call
// *refresh for the first display. Returns w itself.
QWidget* MakeSelectValuePage(CPropSelectValuePage& page, QWidget* w, std::function<void()> changed,
                             std::function<void()>* refresh) {
    ChoiceActions a;
    a.editor = &page.Editor();
    a.move = [&page](UINT id) { page.OnMove(id); };
    a.remove = [&page] { page.OnDelete(); };
    a.selectState = [&page] { page.OnSelectState(); };
    a.makeAdd = [&page] { return page.MakeAddDialog(); };
    a.changed = [&page](const CSelectDlg& d) { page.OnChanged(d); };
    a.importFile = [&page](const std::string& path, BOOL tab, BOOL header) {
        page.OnImportFile(path, tab, header);
    };
    a.prepareImport = [&page](CImportResultSetDlg& d) { page.PrepareImportDialog(d); };
    a.importCommand = [&page](const CImportResultSetDlg& d) { page.OnImportCommand(d); };
    a.enabled = [&page](UINT id) { return page.IsControlEnabled(id) != FALSE; };
    a.after = std::move(changed);
    auto* column = new QVBoxLayout(w);
    QGridLayout* texts = ItemTexts(w, page.GetItemName(), page.GetTypeName(), page.GetBlankText());
    column->addLayout(texts);
    auto* editor = new ChoiceEditor(std::move(a), w);
    column->addWidget(editor, 1);
    *refresh = [&page, w, editor] {
        for (UINT id : {form::kIdChoiceItemName, form::kIdChoiceTypeName, form::kIdChoiceBlank}) {
            auto* l = w->findChild<QLabel*>(QString::number(id));
            if (!l) continue;
            // Chooses the getter that belongs to the label id; any id other than the first two
            // gets the blank text.
            const std::string& t = id == form::kIdChoiceItemName   ? page.GetItemName()
                                   : id == form::kIdChoiceTypeName ? page.GetTypeName()
                                                                   : page.GetBlankText();
            l->setText(ToQ(t));
            if (id == form::kIdChoiceItemName) l->setToolTip(ToQ(t));
        }
        for (UINT id :
             {form::kIdChoiceItemLabel, form::kIdChoiceTypeLabel, form::kIdChoiceBlankLabel})
            if (auto* l = w->findChild<QLabel*>(QString::number(id)))
                l->setEnabled(page.IsControlEnabled(id) != FALSE);
        editor->Refresh();
    };
    return w;
}

// Here the actions go straight to the editor. No enabled callback means every control stays
// enabled, and there is neither a prepareImport nor an after hook. OK calls dlg.OnOK() and closes
// whatever it returns; Cancel never calls it.
INT_PTR RunSelectValueDlg(CSelectValueDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(form::kSelectValueDlgTemplate));
    dialog.setWindowTitle(ToQ("選択リストの編集"));
    dlg.OnInitDialog();
    ChoiceActions a;
    form::SelectValueEditor& editor = dlg.Editor();
    a.editor = &editor;
    a.move = [&editor](UINT id) { editor.Move(id); };
    a.remove = [&editor] { editor.DeleteSelected(); };
    a.selectState = [&editor] { editor.SelectState(); };
    // The add dialog gets a callback that adds the entered value to the editor directly, which is
    // why Press does not need the dialog's result.
    a.makeAdd = [&editor] {
        return CSelectDlg(TRUE, editor.AllowsBlank(),
                          [&editor](const CSelectValue& v) { editor.AddChoice(v); });
    };
    a.changed = [&editor](const CSelectDlg& d) { editor.ApplyChange(d); };
    a.importFile = [&dlg](const std::string& path, BOOL tab, BOOL header) {
        dlg.OnImportFile(path, tab, header);
    };
    a.importCommand = [&dlg](const CImportResultSetDlg& d) { dlg.OnImportCommand(d); };
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(ItemTexts(&dialog, dlg.GetItemName(), dlg.GetTypeName(), dlg.GetBlankText()));
    auto* choices = new ChoiceEditor(std::move(a), &dialog);
    column->addWidget(choices, 1);
    // The first fill happens here, before the dialog is shown.
    choices->Refresh();
    QPushButton* ok = NamedButton(&dialog, IDOK, "OK");
    QPushButton* cancel = NamedButton(&dialog, IDCANCEL, "キャンセル");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        dlg.OnOK();
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    HelpKey(&dialog, form::kSelectValueDlgHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // Fixed starting size, 480 wide by 360 high.
    dialog.resize(480, 360);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// A QPointer is used so that if owner has been destroyed, parent becomes null and the dialog opens
// without an owner. A request whose model is not a CSelectValueDlg gets a default answer.
void InstallSelectValueView(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(form::kSelectValueDlgTemplate, [parent](const ui::DialogRequest& r) {
            ui::DialogAnswer answer;
            if (auto* dlg = dynamic_cast<CSelectValueDlg*>(r.model))
                answer.result = RunSelectValueDlg(*dlg, parent);
            return answer;
        });
}

}  // namespace formqt
