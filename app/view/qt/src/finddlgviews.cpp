/*
 * Builds the Qt bodies of the record screen's find-and-replace dialog and its record-jump dialog
 * and registers them by dialog id. Each widget takes the item id as its object name, sends clicks,
 * choices and typed text to the model (CQorModal), and reads lists, direction and spin range back
 * when the runner syncs a label. The runner supplies the window and its close button; these views
 * only fill the body and rename that button.
 */
#include "app/view/qt/finddlgviews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/view/finddlgs.h"
#include "dialogs/qtviews.h"
#include "ui/qt/qt.h"

namespace app::qt {

namespace {

QString Text(std::string_view s) {
    return ui::qt::ToQ(std::string(s));
}

// Object names are the item ids as decimal text; RenameClose and JumpView's spin box use this
// naming, and history boxes use "combo<id>" instead.
QString Id(int id) {
    return QString::number(id);
}

// The runner's close button takes the dialog's own text once the body sits
// in the dialog; its OK is hidden by the model.
void RenameClose(CQorModal& dialog, QWidget& body) {
    // Deferred by one event-loop turn so the body already sits in the runner's window when
    // window() is asked. The body is the timer's context, so nothing runs if it is gone first.
    QTimer::singleShot(0, &body, [&dialog, &body] {
        QWidget* top = body.window();
        for (auto* button : top->findChildren<QPushButton*>(Id(IDCANCEL)))
            button->setText(Text(dialog.Item(IDCANCEL).text));
    });
}

// Runs the action each time the runner shows the model's state on the
// label (the runner counts its syncs in the label's "synced" property).
void OnSync(QLabel* label, std::function<void()> action) {
    struct Filter : QObject {
        Filter(QObject* parent, std::function<void()> a) : QObject(parent), act(std::move(a)) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Any dynamic property change triggers the action, not only "synced"; returning false
            // lets the event go on to the label.
            if (e->type() == QEvent::DynamicPropertyChange) act();
            return false;
        }
        std::function<void()> act;
    };
    // The filter is parented to the label and is deleted with it.
    label->installEventFilter(new Filter(label, std::move(action)));
}

QPushButton* Button(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(Id(id));
    // The dialog is captured by reference, so the model must outlive the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [&dialog, id] { dialog.OnItemClicked(id); });
    return button;
}

QCheckBox* Check(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(Id(id));
    // clicked fires only for the user's toggles, not for setChecked, so the runner showing the
    // model's state sends nothing back.
    QObject::connect(box, &QCheckBox::clicked, box, [&dialog, id] { dialog.OnItemClicked(id); });
    return box;
}

// A combo box of a history: the list from the model, the typed text to it.
QComboBox* HistoryBox(CQorModal& dialog, int id, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("combo%1").arg(id));
    box->setEditable(true);
    // NoInsert keeps Enter from adding typed text to the list; the list comes only from the model.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(240);
    QObject::connect(box, &QComboBox::editTextChanged, box, [&dialog, id](const QString& text) {
        const std::string value = text.toStdString();
        // Sends only real changes, so the model's own text is not fed back to it.
        if (value != dialog.Item(id).text) dialog.OnItemText(id, value);
    });
    return box;
}

void Fill(QComboBox* box, const std::vector<std::string>& items, const std::string& text) {
    // Without the blocker, clear() would emit editTextChanged("") and HistoryBox would erase the
    // model's typed text before setEditText restores it.
    QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& item : items) box->addItem(Text(item));
    box->setEditText(Text(text));
}

void ReplaceView(CQorModal& model, QWidget& body) {
    auto& dialog = static_cast<CReplaceDlg&>(model);
    auto* outer = new QHBoxLayout(&body);
    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);

    auto* findLabel = new QLabel(QStringLiteral("検索文字列(&N)"), &body);
    QComboBox* find = HistoryBox(dialog, CReplaceDlg::IDC_SEARCH, &body);
    findLabel->setBuddy(find);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(find, 0, 1);
    auto* replaceLabel = new QLabel(QStringLiteral("置換後の文字列(&P)"), &body);
    replaceLabel->setObjectName(Id(CReplaceDlg::IDC_REPLACE_LABEL));
    QComboBox* replace = HistoryBox(dialog, CReplaceDlg::IDC_REPLACE, &body);
    replaceLabel->setBuddy(replace);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replace, 1, 1);
    // In find mode only the replace box is hidden here.
    if (!dialog.IsReplaceMode()) replace->hide();

    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(Check(dialog, CReplaceDlg::IDC_CASE, "大文字と小文字を区別する(&S)", &body));
    checks->addWidget(Check(dialog, CReplaceDlg::IDC_FULL_HALF, "全角と半角を区別する(&H)", &body));
    auto* directionRow = new QHBoxLayout;
    auto* directionLabel = new QLabel(QStringLiteral("検索方向(&D)"), &body);
    auto* direction = new QComboBox(&body);
    direction->setObjectName(Id(CReplaceDlg::IDC_DIRECTION));
    for (const char* item : CReplaceDlg::kDirections) direction->addItem(QString::fromUtf8(item));
    directionLabel->setBuddy(direction);
    // activated fires only on the user's choice, so the setCurrentIndex in the sync below does not
    // call OnItemSelChange.
    QObject::connect(
        direction, QOverload<int>::of(&QComboBox::activated), direction,
        [&dialog](int index) { dialog.OnItemSelChange(CReplaceDlg::IDC_DIRECTION, index); });
    directionRow->addWidget(directionLabel);
    directionRow->addWidget(direction);
    directionRow->addStretch(1);
    checks->addLayout(directionRow);
    options->addLayout(checks);
    auto* range = new QGroupBox(QStringLiteral("検索範囲"), &body);
    auto* rangeLayout = new QVBoxLayout(range);
    for (auto [id, text] : {std::pair{CReplaceDlg::IDC_ALL_RECORDS, "全レコード(&L)"},
                            std::pair{CReplaceDlg::IDC_SELECTION, "選択範囲(&G)"}}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), range);
        radio->setObjectName(Id(id));
        // Auto-exclusive is off so Qt does not uncheck the other radio on its own. Which one is
        // checked follows the state the runner shows from the model.
        radio->setAutoExclusive(false);
        radio->setCheckable(true);
        // A structured binding cannot be captured by a lambda in C++17, so id is copied first.
        const int clicked = id;
        QObject::connect(radio, &QRadioButton::clicked, radio,
                         [&dialog, clicked] { dialog.OnItemClicked(clicked); });
        rangeLayout->addWidget(radio);
    }
    options->addWidget(range);
    grid->addLayout(options, 2, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    QPushButton* next = Button(dialog, CReplaceDlg::IDC_FIND_NEXT, "次を検索(&F)", &body);
    next->setDefault(true);
    buttons->addWidget(next);
    QPushButton* one = Button(dialog, CReplaceDlg::IDC_REPLACE_ONE, "置換(&R)", &body);
    QPushButton* all = Button(dialog, CReplaceDlg::IDC_REPLACE_ALL, "すべて置換(&A)", &body);
    buttons->addWidget(one);
    buttons->addWidget(all);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    // The histories follow every search; the typed texts stay.
    auto refill = [&dialog, find, replace] {
        Fill(find, dialog.SearchList(), dialog.Item(CReplaceDlg::IDC_SEARCH).text);
        Fill(replace, dialog.ReplaceList(), dialog.Item(CReplaceDlg::IDC_REPLACE).text);
    };
    // Connected after Button's own slot, so Qt runs OnItemClicked first and the lists it updated
    // are what refill shows.
    for (QPushButton* b : {next, one, all}) QObject::connect(b, &QPushButton::clicked, b, refill);
    // The histories and the direction follow each showing of the model.
    OnSync(replaceLabel, [&dialog, refill, direction] {
        refill();
        direction->setCurrentIndex(dialog.Direction());
    });
    RenameClose(dialog, body);
}

void JumpView(CQorModal& model, QWidget& body) {
    auto& dialog = static_cast<CRecordJumpDlg&>(model);
    auto* outer = new QHBoxLayout(&body);
    auto* column = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("指定レコード(&R)"), &body);
    QLineEdit* edit = MakeDialogEdit(dialog, CRecordJumpDlg::IDC_NUMBER, &body, false);
    label->setBuddy(edit);
    auto* spin = new QSpinBox(&body);
    spin->setObjectName(Id(CRecordJumpDlg::IDC_SPIN));
    spin->setFixedWidth(24);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin,
                     [&dialog, edit](int value) {
                         // The edit is set by hand and the model told directly, so the spin arrows
                         // change the number the same way typing does.
                         edit->setText(QString::number(value));
                         dialog.OnItemText(CRecordJumpDlg::IDC_NUMBER, std::to_string(value));
                     });
    row->addWidget(label);
    row->addWidget(edit);
    row->addWidget(spin);
    column->addLayout(row);
    auto* hint = new QLabel(&body);
    hint->setObjectName(Id(CRecordJumpDlg::IDC_RANGE));
    // The range is the model's once it has read the control.
    OnSync(hint, [&dialog, spin] {
        // Blocked so setting range and value does not run the valueChanged slot and rewrite the
        // edit and the model.
        QSignalBlocker quiet(spin);
        // The range is at least 1..1. For example, a SpinMaximum of 0 gives 1..1 and a value of 1,
        // and a Number of 1,000,000 with a maximum of 999,999 is clamped to 999,999.
        spin->setRange(1, std::max<LONG>(1, dialog.SpinMaximum()));
        spin->setValue(
            std::clamp<LONG>(dialog.Number(), 1, std::max<LONG>(1, dialog.SpinMaximum())));
    });
    column->addWidget(hint);
    outer->addLayout(column, 1);
    QPushButton* jump = Button(dialog, CRecordJumpDlg::IDC_JUMP, "ジャンプ(&G)", &body);
    jump->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(jump);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    RenameClose(dialog, body);
}

}  // namespace

void RegisterFindDialogViews() {
    // Each dialog's IDD maps to the function that fills its body.
    RegisterDialogView(CReplaceDlg::IDD, &ReplaceView);
    RegisterDialogView(CRecordJumpDlg::IDD, &JumpView);
}

}  // namespace app::qt
