// The Qt side of the program's dialogs.
#include "dialogs/qtviews.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <map>

#include "dialogs/filedlgs.h"
#include "dialogs/fontdlg.h"
#include "dialogs/passworddlg.h"
#include "dialogs/qorlistctrl.h"
#include "text/encoding.h"
#include "ui/qt/qt.h"

namespace {

QString Q(std::string_view s) {
    // The explicit length means the view needs no terminating null in the text.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::map<UINT, DialogViewBuilder>& Builders() {
    // Maps a template id to the function that fills a dialog body; RegisterDialogView replaces any
    // earlier builder for the same id.
    static std::map<UINT, DialogViewBuilder> builders;
    return builders;
}

// Widgets carry their dialog item id as a decimal object name. An empty or non-numeric name gives
// 0, which callers treat as no item.
int IdOf(const QObject* o) {
    bool ok = false;
    int id = o->objectName().toInt(&ok);
    return ok ? id : 0;
}

// F1 asks the dialog (or the shown page) for help.
class HelpKey : public QObject {
  public:
    explicit HelpKey(std::function<void()> help) : help_(std::move(help)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // F1 is consumed here and goes no further; every other event passes on unchanged.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            help_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> help_;
};

void ApplyTips(const CQorModal& dialog, QWidget& root) {
    // Only widgets with a numeric id and a non-empty tip from the model get a tooltip.
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (int id = IdOf(w)) {
            if (auto tip = dialog.GetToolTipText(id); tip && !tip->empty()) w->setToolTip(Q(*tip));
        }
    }
}

// What views must undo before their widgets go, by body.
std::map<QWidget*, std::vector<std::function<void()>>>& Closings() {
    // Each body's entries are run and then removed together by CloseBody, so each closing runs
    // once.
    static std::map<QWidget*, std::vector<std::function<void()>>> closings;
    return closings;
}

void CloseBody(QWidget* body) {
    auto found = Closings().find(body);
    if (found == Closings().end()) return;
    // The closings run in the order they were registered, and then the body's entry is dropped.
    for (auto& close : found->second) close();
    Closings().erase(found);
}

}  // namespace

void OnBodyClose(QWidget& body, std::function<void()> close) {
    // The runners call CloseBody after exec returns and before the QDialog goes out of scope, so
    // these actions still see live widgets.
    Closings()[&body].push_back(std::move(close));
}

namespace {

QWidget* BuildBody(CQorModal& dialog, QWidget* parent) {
    auto* body = new QWidget(parent);
    auto found = Builders().find(dialog.GetTemplateId());
    // A template with no registered builder gets an empty body, so the dialog still opens with
    // just its buttons.
    if (found != Builders().end()) found->second(dialog, *body);
    return body;
}

QDialogButtonBox* Buttons(QDialog& dialog, bool help) {
    auto* box = new QDialogButtonBox(&dialog);
    // Each button gets a numeric object name, so SyncDialogView and ApplyTips can treat it as a
    // dialog item. ヘルプ is added only when help is asked for.
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName("2");
    if (help)
        box->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole)->setObjectName("9");
    return box;
}

// The dialog as a Qt dialog: the body, then OK and キャンセル.
void RunDialog(CQorModal& model) {
    QWidget* owner = model.GetParent() ? ui::qt::ClientWidget(model.GetParent()) : nullptr;
    QDialog dialog(owner);
    // Only a CQorDialog2 carries a caption, a system-menu setting and a standard-button setting;
    // other models get an untitled window with Qt's default flags.
    if (auto* d = dynamic_cast<CQorDialog2*>(&model)) {
        dialog.setWindowTitle(Q(d->caption));
        if (!d->systemMenu)
            dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    dialog.setObjectName(QString::number(model.GetTemplateId()));
    auto* layout = new QVBoxLayout(&dialog);
    // The dialog itself is marked as the model's body, so SyncDialogWindow, started from any
    // widget inside, resolves to this model and calls NotifyView.
    MarkDialogBody(model, dialog);
    QWidget* body = BuildBody(model, &dialog);
    layout->addWidget(body);
    QDialogButtonBox* buttons = Buttons(dialog, false);
    layout->addWidget(buttons);
    if (auto* d = dynamic_cast<CQorDialog2*>(&model); d && !d->standardButtons) buttons->hide();
    // Renders the model and, once the model has ended, closes the Qt dialog with the model's
    // result; done is called only while the window is shown.
    auto sync = [&] {
        SyncDialogView(model, dialog);
        if (model.IsEnded() && dialog.isVisible()) dialog.done(model.GetResult());
    };
    // The hook captures locals by reference, which is why it is cleared again before this function
    // returns.
    model.SetViewSync(sync);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        model.OnOK();
        sync();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&] {
        model.OnCancel();
        sync();
    });
    // The filter object lives on the stack for the whole of exec.
    HelpKey help([&] { model.OnCommandHelp(0); });
    dialog.installEventFilter(&help);
    // Esc and the window's close button cancel through the model too.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&] {
        // This is skipped when the model has already ended through OK or through its own
        // EndDialog.
        if (!model.IsEnded()) model.OnCancel();
    });
    // Initialisation comes before the first render and the tooltips, so state set in OnInitDialog
    // shows at once. A model that ends during init never opens the window.
    model.OnInitDialog();
    SyncDialogView(model, dialog);
    ApplyTips(model, dialog);
    if (!model.IsEnded()) dialog.exec();
    CloseBody(body);
    model.SetViewSync({});
    // A window closed by any route that left the model open still gives the model a cancelled
    // result.
    if (!model.IsEnded()) model.EndDialog(IDCANCEL);
}

// The sheet: a tab per page, then OK, キャンセル and ヘルプ.
void RunSheet(CQorPropertySheet& sheet) {
    QWidget* owner = sheet.GetParent() ? ui::qt::ClientWidget(sheet.GetParent()) : nullptr;
    QDialog dialog(owner);
    dialog.setWindowTitle(Q(sheet.GetCaption()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setObjectName("12320");  // the sheet's tab control
    layout->addWidget(tabs);
    std::vector<QWidget*> bodies;
    // Each page gets its own body inside a tab, marked with the page as its model, and a view hook
    // that re-renders only that page.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        CQorPropertyPage* page = sheet.GetPage(i);
        QWidget* body = BuildBody(*page, tabs);
        MarkDialogBody(*page, *body);
        bodies.push_back(body);
        tabs->addTab(body, Q(page->GetCaption()));
        page->SetViewSync([page, body] { SyncDialogView(*page, *body); });
    }
    QDialogButtonBox* buttons = Buttons(dialog, sheet.HasHelp());
    layout->addWidget(buttons);
    // A wizard shows one page at a time with 戻る, 次へ and 完了.
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
    QPushButton* finish = nullptr;
    if (sheet.IsWizardMode()) {
        tabs->tabBar()->hide();
        // In wizard mode the button named "1" is hidden; キャンセル, and ヘルプ when the sheet has help,
        // stay.
        for (QAbstractButton* b : buttons->buttons()) {
            if (b->objectName() == "1") b->hide();
        }
        back = buttons->addButton(QStringLiteral("< 戻る(&B)"), QDialogButtonBox::ActionRole);
        next = buttons->addButton(QStringLiteral("次へ(&N) >"), QDialogButtonBox::ActionRole);
        finish = buttons->addButton(QStringLiteral("完了"), QDialogButtonBox::ActionRole);
        back->setObjectName("12323");
        next->setObjectName("12324");
        finish->setObjectName("12325");
    }
    // Renders every page, not just the shown one. In wizard mode it then maps GetWizardButtons
    // onto the buttons: with BACK|FINISH, 戻る is enabled, 完了 shows and 次へ is hidden.
    auto syncAll = [&] {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            SyncDialogView(*sheet.GetPage(i), *bodies[static_cast<std::size_t>(i)]);
        if (sheet.IsWizardMode()) {
            const DWORD on = sheet.GetWizardButtons();
            back->setEnabled((on & PSWIZB_BACK) != 0);
            next->setVisible((on & PSWIZB_FINISH) == 0);
            next->setEnabled((on & PSWIZB_NEXT) != 0);
            finish->setVisible((on & PSWIZB_FINISH) != 0);
            // The blocker keeps this programmatic tab change from reaching the currentChanged
            // handler, which would call SetActivePage again.
            QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(sheet.GetActiveIndex());
        }
        if (sheet.IsEnded() && dialog.isVisible()) dialog.done(sheet.GetResult());
    };
    if (sheet.IsWizardMode()) {
        QObject::connect(back, &QPushButton::clicked, &dialog, [&] {
            sheet.PressBack();
            syncAll();
        });
        QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
            sheet.PressNext();
            syncAll();
        });
        QObject::connect(finish, &QPushButton::clicked, &dialog, [&] {
            sheet.PressFinish();
            syncAll();
        });
    }
    sheet.OnInitDialog();
    // The tab handler is connected only after this line, so showing the start tab does not go
    // through SetActivePage a second time.
    tabs->setCurrentIndex(sheet.GetActiveIndex());
    QObject::connect(tabs, &QTabWidget::currentChanged, &dialog, [&](int index) {
        if (index == sheet.GetActiveIndex()) return;
        // A refused switch snaps the tab back to the active page without re-entering this handler.
        if (!sheet.SetActivePage(index)) {
            QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(sheet.GetActiveIndex());
        }
        syncAll();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        sheet.OnOK();
        syncAll();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&] {
        sheet.OnCancel();
        syncAll();
    });
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, [&] { sheet.OnHelp(); });
    HelpKey help([&] { sheet.OnHelp(); });
    dialog.installEventFilter(&help);
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&] {
        if (!sheet.IsEnded()) sheet.OnCancel();
    });
    syncAll();
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        ApplyTips(*sheet.GetPage(i), *bodies[static_cast<std::size_t>(i)]);
    if (!sheet.IsEnded()) dialog.exec();
    for (QWidget* body : bodies) CloseBody(body);
    // The hooks capture bodies that are destroyed with the dialog, so they are cleared before the
    // function returns.
    for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.GetPage(i)->SetViewSync({});
    if (!sheet.IsEnded()) sheet.EndDialog(IDCANCEL);
}

class QtDialogRunner : public DialogRunner {
  public:
    void Run(CQorModal& dialog) override {
        // A sheet becomes a tabbed window; every other model, including a page run on its own,
        // gets a plain dialog.
        if (auto* sheet = dynamic_cast<CQorPropertySheet*>(&dialog)) {
            RunSheet(*sheet);
        } else {
            RunDialog(dialog);
        }
    }
};

// ---- the views of the dialogs here

void PasswordView(CQorModal& dialog, QWidget& body) {
    auto* form = new QFormLayout(&body);
    // The edit masks its input, and the buddy lets the label's mnemonic move focus to it.
    auto* edit = MakeDialogEdit(dialog, IDC_PASSWORD, &body, true);
    auto* label = new QLabel(QStringLiteral("パスワード(&P)"), &body);
    label->setBuddy(edit);
    form->addRow(label, edit);
}

void ModifyPasswordView(CQorModal& dialog, QWidget& body) {
    auto* form = new QFormLayout(&body);
    const std::pair<int, const char*> rows[] = {
        {IDC_OLD_PASSWORD, "古いパスワード(&O)"},
        {IDC_NEW_PASSWORD, "新しいパスワード(&N)"},
        {IDC_CONFIRM_PASSWORD, "新しいパスワードの確認入力(&C)"},
    };
    for (auto [id, text] : rows) {
        auto* edit = MakeDialogEdit(dialog, id, &body, true);
        auto* label = new QLabel(QString::fromUtf8(text), &body);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
}

// The pickers are windows of the dialog's panel; the panel's widget is lent
// to the view while it is shown and given back before the view goes.
void LendPanel(QWidget* panel, QWidget& body) {
    // On close the panel is hidden and unparented, so destroying the Qt dialog does not destroy
    // the panel's widget.
    Closings()[&body].push_back([panel] {
        panel->hide();
        panel->setParent(nullptr);
    });
}

void FontView(CQorModal& model, QWidget& body) {
    // The builder assumes its model is a CQorFontDlg, because it is registered only for IDD_FONT.
    auto& dialog = static_cast<CQorFontDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* labels = new QHBoxLayout;
    auto* faceLabel = new QLabel(QStringLiteral("フォント(&F)"), &body);
    auto* sizeLabel = new QLabel(QStringLiteral("サイズ(&S)"), &body);
    faceLabel->setFixedWidth(230);
    labels->addWidget(faceLabel);
    labels->addWidget(sizeLabel);
    labels->addStretch(1);
    layout->addLayout(labels);
    // The pickers exist once the dialog has been initialised; the panel is
    // made here so that it can be placed.
    dialog.CreatePickers();
    CWnd& panel = dialog.Panel();
    // When the panel has no Qt widget, the combo boxes are not placed and only the sample is
    // shown.
    if (QWidget* client = ui::qt::ClientWidget(&panel)) {
        QWidget* outer = client;
        while (outer->parentWidget()) outer = outer->parentWidget();
        outer->setFixedSize(310, 26);
        layout->addWidget(outer);
        outer->show();
        LendPanel(outer, body);
        if (QWidget* face = ui::qt::ClientWidget(&dialog.FaceCombo())) {
            // The combo boxes get fixed numeric object names, so sync and tooltips can address
            // them as items.
            face->setObjectName("1263");
            faceLabel->setBuddy(face);
        }
        if (QWidget* size = ui::qt::ClientWidget(&dialog.SizeCombo())) {
            size->setObjectName("1066");
            sizeLabel->setBuddy(size);
        }
    }
    auto* group = new QGroupBox(QStringLiteral("サンプル"), &body);
    auto* groupLayout = new QVBoxLayout(group);
    auto* sample = new QLabel(group);
    sample->setObjectName(QString::number(IDC_FONT_SAMPLE));
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(300, 80);
    groupLayout->addWidget(sample);
    layout->addWidget(group);
    // The sample shows the dialog's sample font whenever the view is synced.
    struct SampleFont : QObject {
        // The filter is parented to the label, so it is deleted along with the label.
        SampleFont(CQorFontDlg& d, QLabel* l) : QObject(l), dialog(d), label(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // SyncDialogView bumps the "synced" property on each item widget it renders, which
            // raises DynamicPropertyChange here. This happens only when the model has state for
            // IDC_FONT_SAMPLE. Returning false lets the event continue.
            if (e->type() == QEvent::DynamicPropertyChange)
                label->setFont(ui::qt::ToQFont(dialog.GetSampleFont()));
            return false;
        }
        CQorFontDlg& dialog;
        QLabel* label;
    };
    sample->installEventFilter(new SampleFont(dialog, sample));
    // Sets the first font before any sync has run.
    sample->setFont(ui::qt::ToQFont(dialog.GetSampleFont()));
}

}  // namespace

void RegisterDialogView(UINT templateId, DialogViewBuilder builder) {
    Builders()[templateId] = std::move(builder);
}

void InstallQtDialogs() {
    RegisterDialogView(IDD_PASSWORD, PasswordView);
    RegisterDialogView(IDD_MODIFY_PASSWORD, ModifyPasswordView);
    RegisterDialogView(IDD_FONT, FontView);
    // Replacing the runner means every later DoModal shows a Qt window instead of running the
    // script.
    SetDialogRunner(std::make_shared<QtDialogRunner>());
}

namespace {

constexpr char kPanelProperty[] = "dialogPanel";

CQorModal* PanelOf(const QWidget* w) {
    const QVariant v = w->property(kPanelProperty);
    // A body stores its model's address as an integer dynamic property; a widget without the
    // property gives null.
    return v.isValid() ? reinterpret_cast<CQorModal*>(v.value<quintptr>()) : nullptr;
}

// The widget's nearest panel body between it and root (root excluded).
QWidget* NestedPanel(QWidget* w, const QWidget* root) {
    // The search starts at the widget itself, so a marked widget is its own nearest panel.
    for (QWidget* p = w; p && p != root; p = p->parentWidget()) {
        if (PanelOf(p)) return p;
    }
    return nullptr;
}

void ShowList(const DlgItemState& item, QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Signals are blocked so that rendering is not reported back to the model as a user
        // change.
        QSignalBlocker quiet(combo);
        bool same = combo->count() == static_cast<int>(item.list.size());
        for (int i = 0; same && i < combo->count(); ++i)
            same = combo->itemText(i).toStdString() == item.list[static_cast<std::size_t>(i)];
        // The entries are rebuilt only when they differ in count or in order, so an unchanged list
        // keeps its current state in Qt.
        if (!same) {
            combo->clear();
            for (const std::string& entry : item.list) combo->addItem(Q(entry));
        }
        combo->setCurrentIndex(item.sel);
        // An editable combo box shows item.text, which is rewritten only when it differs from the
        // text already shown.
        if (combo->isEditable() && combo->currentText().toStdString() != item.text)
            combo->setEditText(Q(item.text));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        QSignalBlocker quiet(list);
        bool same = list->count() == static_cast<int>(item.list.size());
        for (int i = 0; same && i < list->count(); ++i)
            same = list->item(i)->text().toStdString() == item.list[static_cast<std::size_t>(i)];
        if (!same) {
            list->clear();
            for (const std::string& entry : item.list) list->addItem(Q(entry));
        }
        list->setCurrentRow(item.sel);
        // A sel of -1 also clears any selection left over from before.
        if (item.sel < 0) list->clearSelection();
    }
}

}  // namespace

void SyncDialogView(const CQorModal& dialog, QWidget& root) {
    QWidget* focus = nullptr;
    std::vector<QWidget*> panels;
    // Pushes model state into each widget under root that has a numeric name and stored state;
    // widgets without stored state are left as they are.
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // A panel's widgets show the panel's own state.
        if (QWidget* panel = NestedPanel(w, &root)) {
            // Widgets inside a panel are skipped here. Only outermost panels are kept, and each is
            // rendered later with its own model, which descends in turn into its inner panels.
            if (panel == w && !NestedPanel(w->parentWidget(), &root)) panels.push_back(w);
            continue;
        }
        const int id = IdOf(w);
        if (!id) continue;
        const DlgItemState* item = dialog.FindItem(id);
        if (!item) continue;
        w->setEnabled(item->enabled);
        w->setVisible(item->visible);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The text is set only when it differs, because setText would otherwise reset the
            // cursor while the user types.
            if (edit->text().toStdString() != item->text) edit->setText(Q(item->text));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(Q(item->text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Only checkable buttons follow the stored check; push buttons get only enabled and
            // visible.
            if (button->isCheckable()) button->setChecked(item->check == BST_CHECKED);
        } else {
            // ShowList ignores any widget that is neither a combo box nor a list widget.
            ShowList(*item, w);
        }
        // Tells a view that keeps more than the state on the widget (a
        // label's picture, a list's rows) to renew it.
        w->setProperty("synced", w->property("synced").toInt() + 1);
        // Focus moves once, after the loop; if several widgets share the focus id, the last one
        // found wins.
        if (id == dialog.GetFocusId()) focus = w;
    }
    for (QWidget* panel : panels) {
        const CQorModal* model = PanelOf(panel);
        // Item 0 of a panel stands for the panel itself.
        if (const DlgItemState* self = model->FindItem(0)) panel->setVisible(self->visible);
        // Each outermost panel is rendered with its own model as the state source.
        SyncDialogView(*model, *panel);
    }
    if (focus) focus->setFocus();
}

QWidget* BuildPanelView(CQorModal& panel, QWidget* parent) {
    // The body is marked with the panel's own model and flagged nestedPanel. Alone,
    // SyncDialogWindow re-renders it directly; inside a marked dialog body, the enclosing model
    // renders the whole window.
    QWidget* body = BuildBody(panel, parent);
    MarkDialogBody(panel, *body);
    body->setProperty("nestedPanel", true);
    panel.SetViewSync([body] { SyncDialogWindow(body); });
    // The panel outlives its view: it forgets the view when the view goes.
    QObject::connect(body, &QObject::destroyed, [&panel] { panel.SetViewSync({}); });
    return body;
}

void MarkDialogBody(CQorModal& model, QWidget& body) {
    body.setProperty(kPanelProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&model)));
}

void SyncDialogWindow(QWidget* w) {
    // The outermost model shows everything beneath it, and its runner ends
    // the window when the model has ended.
    QWidget* outer = nullptr;
    // The walk keeps the last marked ancestor. For a check box in a panel inside a dialog, that is
    // the dialog, whose NotifyView re-renders everything.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (PanelOf(p)) outer = p;
    }
    // A widget outside any marked body is left alone.
    if (!outer) return;
    CQorModal* model = PanelOf(outer);
    if (outer->property("nestedPanel").toBool()) {
        SyncDialogView(*model, *outer);
    } else {
        model->NotifyView();
    }
}

QLineEdit* MakeDialogEdit(CQorModal& dialog, int id, QWidget* parent, bool password) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    if (password) edit->setEchoMode(QLineEdit::Password);
    // textEdited fires only on user edits, so the setText calls made by sync or by truncation here
    // do not loop back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&dialog, id, edit](const QString& text) {
        std::string value = text.toStdString();
        const int limit = dialog.Item(id).limit;
        // Text over the item's limit, counted in CP932 bytes, is cut to fit; a limit of 0 or less
        // means no limit. The cursor keeps its place, clamped to the shorter text.
        if (limit > 0 && Cp932ByteCount(value) > static_cast<std::size_t>(limit)) {
            value = Cp932Truncate(value, static_cast<std::size_t>(limit));
            const int cursor = edit->cursorPosition();
            edit->setText(Q(value));
            edit->setCursorPosition(std::min(cursor, static_cast<int>(edit->text().size())));
        }
        // The model receives the text after any truncation.
        dialog.OnItemText(id, value);
    });
    return edit;
}

QPushButton* MakeDialogButton(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    QObject::connect(button, &QPushButton::clicked, button, [&dialog, id] {
        dialog.OnItemClicked(id);
        // Renders through this model's own hook, whereas check boxes and radio buttons resolve the
        // outermost model through SyncDialogWindow.
        dialog.NotifyView();
    });
    return button;
}

QCheckBox* MakeDialogCheck(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::number(id));
    QObject::connect(box, &QCheckBox::clicked, box, [&dialog, id, box] {
        dialog.OnItemClicked(id);
        SyncDialogWindow(box);
    });
    return box;
}

QRadioButton* MakeDialogRadio(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setObjectName(QString::number(id));
    // Auto-exclusivity is off, so only the model decides which radio buttons are checked; Qt does
    // not uncheck siblings itself.
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, radio, [&dialog, id, radio] {
        dialog.OnItemClicked(id);
        SyncDialogWindow(radio);
    });
    return radio;
}

QComboBox* MakeDialogCombo(CQorModal& dialog, int id, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    // The entries are copied at creation; after that, SyncDialogView keeps them in line through
    // ShowList.
    for (const std::string& entry : dialog.Item(id).list) combo->addItem(Q(entry));
    // activated fires only on a user choice, not on the setCurrentIndex calls made during sync.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [&dialog, id, combo](int index) {
                         dialog.OnItemSelChange(id, index);
                         SyncDialogWindow(combo);
                     });
    return combo;
}

// ---- lists

namespace {

// Draws every row through the list.
class ListCtrlView : public QTreeView {
  public:
    ListCtrlView(CQorListCtrl& list, QWidget* parent) : QTreeView(parent), list_(list) {
        // The model's items stay empty: they give the view only its rows and columns, and drawRow
        // paints each row through the list.
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setModel(&model_);
        Refresh();
        connect(header(), &QHeaderView::sectionClicked, this,
                [this](int column) { list_.NotifyColumnClick(column); });
        // Column resizes are written back, so the list's widths follow the user's drags.
        connect(header(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) { list_.SetColumnWidth(column, size); });
    }
    void Refresh() {
        // Clearing the model also drops Qt's current index, which is why the list's selection is
        // restored afterwards.
        model_.clear();
        QStringList titles;
        for (const ListColumn& c : list_.Columns()) titles << Q(c.text);
        model_.setHorizontalHeaderLabels(titles);
        for (int i = 0; i < list_.GetItemCount(); ++i) {
            QList<QStandardItem*> row;
            for (int c = 0; c < static_cast<int>(list_.Columns().size()); ++c)
                row << new QStandardItem;
            model_.appendRow(row);
        }
        for (int c = 0; c < static_cast<int>(list_.Columns().size()); ++c)
            setColumnWidth(c, list_.Columns()[static_cast<std::size_t>(c)].width);
        // The list's own selection stays as it is.
        const int selected = list_.GetSelectedIndex();
        if (selected >= 0) {
            QSignalBlocker quiet(selectionModel());
            // NoUpdate moves the current index without selecting it. The blocker stops
            // currentChanged, so the list's state bits are not rewritten.
            selectionModel()->setCurrentIndex(model_.index(selected, 0),
                                              QItemSelectionModel::NoUpdate);
        }
    }

  protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        CDC dc(std::make_unique<ui::qt::PainterSurface>(painter, viewport()->rect()));
        const QRect r = option.rect;
        // Qt's right and bottom edges are inclusive while CRect's are exclusive; the +1 turns a
        // row spanning x 0..99 into a right edge of 100.
        list_.DrawItem(&dc, index.row(), CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    }
    void focusInEvent(QFocusEvent* e) override {
        // The focus flag decides whether DrawItem highlights a selected row and draws the focus
        // rectangle.
        list_.SetHasFocus(true);
        QTreeView::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        list_.SetHasFocus(false);
        QTreeView::focusOutEvent(e);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (current.isValid()) {
            // Mirrors single selection: every selected bit is cleared, then the current row
            // becomes selected and focused, and SetItemState moves the focus bit off the other
            // rows.
            for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetItemState(i, 0, LVIS_SELECTED);
            list_.SetItemState(current.row(), LVIS_SELECTED | LVIS_FOCUSED,
                               LVIS_SELECTED | LVIS_FOCUSED);
        }
        QTreeView::currentChanged(current, previous);
        // Rows are drawn from the list's bits, not from Qt's selection, so the viewport is
        // repainted after each change.
        viewport()->update();
    }

  private:
    CQorListCtrl& list_;
    QStandardItemModel model_;
};

// Draws the paths through the list box's rule.
class FileListDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The surface spans the whole device being painted, not just the item's rect.
        const QRect device(0, 0, painter->device()->width(), painter->device()->height());
        CDC dc(std::make_unique<ui::qt::PainterSurface>(painter, device));
        const QRect r = option.rect;
        UINT state = 0;
        // Qt's selected and focus states become the owner-draw flags passed to the list box's
        // drawing rule.
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        CQorFileListBox::DrawItem(&dc, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                  index.data().toString().toStdString(), ODA_DRAWENTIRE, state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The row height comes from CQorFileListBox::ItemHeight, measured on a 1x1 scratch image;
        // the width comes from the base delegate.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, QRect(0, 0, 1, 1)));
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(CQorFileListBox::ItemHeight(&dc));
        return size;
    }
};

}  // namespace

QWidget* MakeListCtrlView(CQorListCtrl& list, QWidget* parent) {
    return new ListCtrlView(list, parent);
}

QWidget* MakeFileListBoxView(const std::vector<std::string>& paths, QWidget* parent) {
    auto* view = new QListWidget(parent);
    // The view is the delegate's parent, so the delegate is deleted with it.
    view->setItemDelegate(new FileListDelegate(view));
    view->setUniformItemSizes(true);
    for (const std::string& p : paths) view->addItem(Q(p));
    return view;
}
