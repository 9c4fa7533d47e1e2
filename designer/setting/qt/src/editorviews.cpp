// The views of the setting window's editors on Qt: the sheet "設定" with
// its three pages, and the condition editor. They only show their models
// and hand the user's changes to them.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <vector>

#include "designer/setting/conditiondlg.h"
#include "designer/setting/qt/settingviews.h"
#include "designer/setting/settingsheet.h"
#include "designer/sql/functionusage.h"
#include "designer/strings.h"
#include "shared/qordialog.h"
#include "ui/dialogs.h"
#include "ui/help.h"

namespace designer::qt {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8; every text below, model
// strings included, goes through it.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Gives a control its control id as its object name, in decimal (1017 becomes "1017"). The refresh
// lambdas read it back with toUInt to look the control up in the model's PageControls, so a
// control that takes part in Follow must be made through this.
template <class W>
W* Named(W* w, UINT id) {
    w->setObjectName(QString::number(id));
    return w;
}

// Entries are added in the order of items, so combo index i is entry i of the model's list. Only
// an editable box lets the user type text that is in no entry.
QComboBox* Combo(QWidget* parent, UINT id, const std::vector<std::string>& items, bool edit) {
    auto* c = Named(new QComboBox(parent), id);
    c->setEditable(edit);
    for (const std::string& s : items) c->addItem(Q(s));
    return c;
}

// PageControls answers enabled and shown for an id it was never told about, so a control the model
// leaves alone stays usable and visible.
void Follow(QWidget* w, const PageControls& controls, UINT id) {
    w->setEnabled(controls.IsEnabled(id));
    w->setVisible(controls.IsShown(id));
}

// Eight entries: an empty one, then "1" to "7" with the mark, so an entry's index is the count it
// shows (index 3 is "3(") and index 0 means none.
std::vector<std::string> Counted(const char* mark) {
    std::vector<std::string> out{""};
    for (int i = 1; i <= 7; ++i) out.push_back(std::to_string(i) + mark);
    return out;
}

// -- the sheet's pages --

QWidget* SettingPageView(CSettingPage& m) {
    // Made without a parent; the tab widget or stack it is added to takes it over.
    auto* w = new QWidget;
    auto* andBox = new QGroupBox("他の項目の条件に対して", w);
    auto* andR = Named(new QRadioButton("かつ(&A)", andBox), CSettingPage::kIdAnd);
    auto* orR = Named(new QRadioButton("または(&O)", andBox), CSettingPage::kIdOr);
    auto* al = new QHBoxLayout(andBox);
    al->addWidget(andR);
    al->addWidget(orR);
    // With m_nAndOr at -1 neither button is checked, and read then stores -1 again.
    andR->setChecked(m.m_nAndOr == 0);
    orR->setChecked(m.m_nAndOr == 1);
    auto* sortBox = new QGroupBox("ソート", w);
    auto* sl = new QHBoxLayout(sortBox);
    QRadioButton* sorts[3];
    const char* sortTexts[3] = {"なし(&N)", "昇順(&S)", "降順(&D)"};
    for (int i = 0; i < 3; ++i) {
        // The three ids are consecutive (1019, 1020, 1021), so button i has kIdSortNone + i and
        // stands for m_nSort == i.
        sorts[i] = Named(new QRadioButton(sortTexts[i], sortBox), CSettingPage::kIdSortNone + i);
        sorts[i]->setChecked(m.m_nSort == i);
        sl->addWidget(sorts[i]);
    }
    auto* parenBox = new QGroupBox("条件全体のカッコ", w);
    auto* pl = new QFormLayout(parenBox);
    auto* p1 = Combo(parenBox, CSettingPage::kIdParen1, Counted("("), false);
    auto* p2 = Combo(parenBox, CSettingPage::kIdParen2, Counted(")"), false);
    // The index is the parenthesis count; -1 leaves the box with no entry chosen.
    p1->setCurrentIndex(m.m_nParenthesis1);
    p2->setCurrentIndex(m.m_nParenthesis2);
    pl->addRow("左(&L)", p1);
    pl->addRow("右(&R)", p2);
    auto* op = Combo(w, CSettingPage::kIdOperator, m.m_OperatorList, false);
    op->setCurrentIndex(m.m_nOperator);
    // The list comes from operandEntries, which the page builds on activation, while the edit text
    // is the stored operand itself.
    auto* operand = Combo(w, CSettingPage::kIdOperand, m.operandEntries, true);
    operand->setEditText(Q(m.m_strOperand));
    auto* zoom = Named(new QPushButton("ズーム(&Z)...", w), CSettingPage::kIdZoom);
    auto* reference = Named(new QCheckBox("列参照として扱う(&E)", w), CSettingPage::kIdReference);
    reference->setChecked(m.m_bReference);
    auto* fn = Combo(w, CSettingPage::kIdFunction, m.m_FunctionList, false);
    fn->setCurrentIndex(m.m_nFunction);
    auto* distinct = Named(new QCheckBox("重複なし(&I)", w), CSettingPage::kIdDistinct);
    distinct->setChecked(m.m_bDistinct);
    auto* noExtract =
        Named(new QCheckBox("データの抽出は行わない(&X)", w), CSettingPage::kIdNoExtract);
    noExtract->setChecked(m.m_bNoExtract);
    // Reapplies the enabled and shown state after a model handler has changed it, and checks the
    // reference box again from the model, which those handlers may also change. The lambda holds m
    // by reference, so the page must outlive the widget.
    auto refresh = [=, &m] {
        for (QWidget* c : std::initializer_list<QWidget*>{andR, orR, sorts[0], sorts[1], sorts[2],
                                                          operand, zoom, reference, distinct})
            Follow(c, m.controls, c->objectName().toUInt());
        reference->setChecked(m.m_bReference);
    };
    // The operator change reaches the model at once, not only through read when the page is left.
    QObject::connect(op, &QComboBox::currentIndexChanged, w, [=, &m](int i) {
        m.OnOperatorChanged(i);
        refresh();
    });
    // activated fires only when the user picks an entry, not while typing in the edit.
    QObject::connect(operand, &QComboBox::activated, w, [=, &m] {
        m.OnOperandChosen();
        refresh();
    });
    // The SQL function dialog helps write the operand as an expression.
    QObject::connect(zoom, &QPushButton::clicked, w, [=, &m] {
        // The dialog starts from the operand lists and the current edit text. Its expression
        // replaces the operand text only when it closes with IDOK.
        sql::CFunctionUsageDlg dialog;
        dialog.m_InsertList = m.m_OperandList;
        dialog.m_strExpression = operand->currentText().toStdString();
        dialog.m_strFilePath = m.ZoomFile();
        // The dialog runs through the control module's registry by its template id, with this
        // dialog object as the model.
        const ui::DialogAnswer answer =
            ui::DialogRegistry::Of(kControlModuleName).DoModal({dialog.kTemplateId, {}, &dialog});
        if (answer.result == IDOK) operand->setEditText(Q(dialog.m_strExpression));
    });
    // What the page checks when it is left.
    auto read = [=, &m] {
        // Or wins when both are somehow checked; with neither checked the page gets -1.
        m.m_nAndOr = orR->isChecked() ? 1 : andR->isChecked() ? 0 : -1;
        // With no sort button checked, m_nSort keeps the value it had.
        for (int i = 0; i < 3; ++i)
            if (sorts[i]->isChecked()) m.m_nSort = i;
        m.m_nParenthesis1 = p1->currentIndex();
        m.m_nParenthesis2 = p2->currentIndex();
        m.m_nOperator = op->currentIndex();
        m.m_strOperand = operand->currentText().toStdString();
        m.m_bReference = reference->isChecked();
        m.m_nFunction = fn->currentIndex();
        m.m_bDistinct = distinct->isChecked();
        m.m_bNoExtract = noExtract->isChecked();
    };
    // The read lambda is stored on the heap behind a void* property, so ReadPage can find it from
    // the widget alone. The destroyed connection below frees it with the widget.
    w->setProperty("read", QVariant::fromValue<void*>(new std::function<void()>(read)));
    QObject::connect(w, &QObject::destroyed, [w] {
        delete static_cast<std::function<void()>*>(w->property("read").value<void*>());
    });
    auto* grid = new QFormLayout;
    grid->addRow("演算(&P)", op);
    auto* operandRow = new QHBoxLayout;
    operandRow->addWidget(operand, 1);
    operandRow->addWidget(zoom);
    // The empty label puts the operand row and the reference box in the field column, under the
    // operator box.
    grid->addRow("", operandRow);
    grid->addRow("", reference);
    grid->addRow("集計(&F)", fn);
    auto* column = new QVBoxLayout(w);
    column->addWidget(andBox);
    column->addWidget(sortBox);
    column->addWidget(parenBox);
    column->addLayout(grid);
    column->addWidget(distinct);
    column->addWidget(noExtract);
    // The first refresh makes the controls follow the state the page set when it was activated.
    refresh();
    return w;
}

QWidget* GroupPageView(CGroupPage& m) {
    auto* w = new QWidget;
    auto* group = Named(new QCheckBox("グループにする(&G)", w), CGroupPage::kIdGroup);
    group->setChecked(m.m_bGroup);
    auto* box = new QGroupBox("グループの条件", w);
    auto* item = Combo(box, CGroupPage::kIdItem, m.m_ItemList, false);
    // findText gives -1 when the stored item is not in the list, which leaves the box empty.
    item->setCurrentIndex(item->findText(Q(m.m_strItem)));
    auto* fn = Combo(box, CGroupPage::kIdFunction,
                     {"なし", "平均", "件数(*)", "件数(D)", "最大", "最小", "合計"}, false);
    fn->setCurrentIndex(m.m_nFunction);
    auto* op =
        Combo(box, CGroupPage::kIdOperator, {"なし", "=", "<>", ">=", ">", "<=", "<"}, false);
    op->setCurrentIndex(m.m_nOperator);
    auto* value = Named(new QLineEdit(Q(m.m_strValue), box), CGroupPage::kIdValue);
    auto* form = new QFormLayout(box);
    form->addRow("（項目）", item);
    form->addRow("の（集計関数）", fn);
    form->addRow("が（演算子）", op);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(value, 1);
    valueRow->addWidget(new QLabel("である。", box));
    form->addRow("", valueRow);
    // While ungrouped, the condition controls are cleared as well as disabled, so a later read
    // stores -1 indexes and an empty item and value.
    auto refresh = [=, &m] {
        for (QWidget* c : std::initializer_list<QWidget*>{item, fn, op, value})
            Follow(c, m.controls, c->objectName().toUInt());
        if (!m.m_bGroup) {
            item->setCurrentIndex(-1);
            fn->setCurrentIndex(-1);
            op->setCurrentIndex(-1);
            value->clear();
        }
    };
    // clicked fires only for the user's clicks, not for setChecked, so the model hears only real
    // changes.
    QObject::connect(group, &QCheckBox::clicked, w, [=, &m](bool on) {
        m.OnGroupClicked(on);
        refresh();
    });
    auto read = [=, &m] {
        m.m_bGroup = group->isChecked();
        // An empty string stands for no item chosen, whatever text the box may hold.
        m.m_strItem = item->currentIndex() < 0 ? "" : item->currentText().toStdString();
        m.m_nFunction = fn->currentIndex();
        m.m_nOperator = op->currentIndex();
        m.m_strValue = value->text().toStdString();
    };
    w->setProperty("read", QVariant::fromValue<void*>(new std::function<void()>(read)));
    QObject::connect(w, &QObject::destroyed, [w] {
        delete static_cast<std::function<void()>*>(w->property("read").value<void*>());
    });
    auto* column = new QVBoxLayout(w);
    column->addWidget(group);
    column->addWidget(box);
    column->addStretch();
    // Only the enabled and shown state is applied here, without refresh's clearing, so the values
    // filled in stay visible when the view opens.
    for (QWidget* c : std::initializer_list<QWidget*>{item, fn, op, value})
        Follow(c, m.controls, c->objectName().toUInt());
    return w;
}

QWidget* InputRulePageView(CInputRulePage& m) {
    auto* w = new QWidget;
    auto* key = Named(new QCheckBox("キー項目にする(&K)", w), CInputRulePage::kIdUpdateKey);
    key->setChecked(m.m_bUpdateKey);
    auto* box = new QGroupBox("入力条件", w);
    auto* kind =
        Combo(box, CInputRulePage::kIdKind,
              {"すべての値", "整数", "小数点数", "文字列（長さ指定）", "選択リスト"}, false);
    kind->setCurrentIndex(m.m_nKind);
    auto* ruleLabel = Named(new QLabel("データ(&D)", box), CInputRulePage::kIdRuleLabel);
    auto* rule = Combo(box, CInputRulePage::kIdRule,
                       {"次の値の間", "次の値の間以外", "次の値以上", "次の値以下",
                        "次の値より大きい", "次の値より小さい"},
                       false);
    rule->setCurrentIndex(m.m_nRule);
    // The first bound's label text comes from the model, which can switch it between its minimum
    // and maximum wording.
    auto* minLabel = Named(new QLabel(Q(m.minLabel), box), CInputRulePage::kIdMinLabel);
    // The bounds are shown as decimal numbers. QString::toLong in read turns text that is not a
    // number into 0.
    auto* min = Named(new QLineEdit(QString::number(m.m_nMin), box), CInputRulePage::kIdMin);
    auto* maxLabel = Named(new QLabel("最大値(&X)", box), CInputRulePage::kIdMaxLabel);
    auto* max = Named(new QLineEdit(QString::number(m.m_nMax), box), CInputRulePage::kIdMax);
    auto* form = new QFormLayout(box);
    form->addRow("入力値の種類(&A)", kind);
    form->addRow(ruleLabel, rule);
    form->addRow(minLabel, min);
    form->addRow(maxLabel, max);
    auto* def = Named(new QLineEdit(Q(m.m_strDefault), w), CInputRulePage::kIdDefault);
    auto refresh = [=, &m] {
        for (QWidget* c :
             std::initializer_list<QWidget*>{ruleLabel, rule, minLabel, min, maxLabel, max})
            Follow(c, m.controls, c->objectName().toUInt());
        // The label is set again because OnRuleChanged may have changed minLabel.
        minLabel->setText(Q(m.minLabel));
    };
    QObject::connect(kind, &QComboBox::currentIndexChanged, w, [=, &m](int i) {
        m.OnKindChanged(i);
        refresh();
    });
    QObject::connect(rule, &QComboBox::currentIndexChanged, w, [=, &m](int i) {
        m.OnRuleChanged(i);
        refresh();
    });
    auto read = [=, &m] {
        m.m_bUpdateKey = key->isChecked();
        m.m_nKind = kind->currentIndex();
        m.m_nRule = rule->currentIndex();
        // Text that is not a number, an empty field included, is stored as 0.
        m.m_nMin = min->text().toLong();
        m.m_nMax = max->text().toLong();
        m.m_strDefault = def->text().toStdString();
    };
    w->setProperty("read", QVariant::fromValue<void*>(new std::function<void()>(read)));
    QObject::connect(w, &QObject::destroyed, [w] {
        delete static_cast<std::function<void()>*>(w->property("read").value<void*>());
    });
    auto* column = new QVBoxLayout(w);
    column->addWidget(key);
    column->addWidget(box);
    auto* defRow = new QFormLayout;
    defRow->addRow("デフォルト(&V)", def);
    column->addLayout(defRow);
    column->addStretch();
    refresh();
    return w;
}

// A widget without the "read" property, such as the blank one made for an unknown page, reads
// nothing.
void ReadPage(QWidget* page) {
    if (auto* read = static_cast<std::function<void()>*>(page->property("read").value<void*>()))
        (*read)();
}

}  // namespace

namespace {

// A function-local static, so makers registered at any time before a sheet runs are found.
// Registering a template again replaces its maker.
std::map<UINT, SheetPageViewMaker>& PageViewMakers() {
    static std::map<UINT, SheetPageViewMaker> makers;
    return makers;
}

// A registered maker comes first; then the three known page types, found by dynamic_cast; else a
// blank widget. A maker that gives no read gets the property-based one. The widget's object name
// becomes the page's template id, replacing a control id set earlier.
SheetPageView MakePageView(CPropertyPage& page, QWidget* parent) {
    SheetPageView v;
    if (auto made = PageViewMakers().find(page.GetTemplateId()); made != PageViewMakers().end())
        v = made->second(page, parent);
    else if (auto* s = dynamic_cast<CSettingPage*>(&page))
        v.widget = SettingPageView(*s);
    else if (auto* g = dynamic_cast<CGroupPage*>(&page))
        v.widget = GroupPageView(*g);
    else if (auto* r = dynamic_cast<CInputRulePage*>(&page))
        v.widget = InputRulePageView(*r);
    if (!v.widget) v.widget = new QWidget;
    if (!v.read) v.read = [w = v.widget] { ReadPage(w); };
    v.widget->setObjectName(QString::number(page.GetTemplateId()));
    return v;
}

// autoDefault is off, so only the setDefault call in show decides what Enter presses.
QPushButton* WizardButton(QDialog* dialog, const char* text, UINT id) {
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

// Wizard pages are stacked in sheet order, so the sheet's active index is also the stack index and
// the index into views.
INT_PTR RunWizard(CPropertySheet& sheet, QDialog& dialog) {
    // Without an active page, show would index views with -1.
    if (sheet.GetActiveIndex() < 0) sheet.SetActivePage(0);
    auto* stack = new QStackedWidget(&dialog);
    std::vector<SheetPageView> views;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        views.push_back(MakePageView(*sheet.GetPage(i), stack));
        stack->addWidget(views.back().widget);
    }
    QPushButton* back = WizardButton(&dialog, "< 戻る(&B)", ID_WIZBACK);
    QPushButton* next = WizardButton(&dialog, "次へ(&N) >", ID_WIZNEXT);
    QPushButton* finish = WizardButton(&dialog, "完了", ID_WIZFINISH);
    QPushButton* cancel = WizardButton(&dialog, "キャンセル", IDCANCEL);
    // Shows the sheet's active page and its show callback, then shows only the buttons the sheet's
    // wizard flags ask for. Next is the default when shown, otherwise Finish.
    auto show = [&] {
        const int active = sheet.GetActiveIndex();
        stack->setCurrentIndex(active);
        if (views[static_cast<std::size_t>(active)].show)
            views[static_cast<std::size_t>(active)].show();
        const DWORD shown = sheet.GetWizardButtons();
        back->setVisible((shown & PSWIZB_BACK) != 0);
        next->setVisible((shown & PSWIZB_NEXT) != 0);
        finish->setVisible((shown & PSWIZB_FINISH) != 0);
        ((shown & PSWIZB_NEXT) ? next : finish)->setDefault(true);
    };
    // Before Back, Next or Finish, the active page's controls are read into it, so the sheet's
    // checks see what is on screen.
    auto read = [&] { views[static_cast<std::size_t>(sheet.GetActiveIndex())].read(); };
    QObject::connect(back, &QPushButton::clicked, &dialog, [&] {
        read();
        // A refused step leaves both the sheet and the view where they were.
        if (sheet.PressBack()) show();
    });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
        read();
        if (sheet.PressNext()) show();
    });
    QObject::connect(finish, &QPushButton::clicked, &dialog, [&] {
        read();
        // The dialog closes with ID_WIZFINISH only when the sheet accepts finishing.
        if (sheet.PressFinish()) dialog.done(ID_WIZFINISH);
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(IDCANCEL); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&] {
        // F1 goes to the active page's OnHelpInfo, which passes its help context to its owner.
        HELPINFO info;
        if (CPropertyPage* page = sheet.GetActivePage()) page->OnHelpInfo(&info);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {back, next, finish, cancel}) buttons->addWidget(b);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(stack, 1);
    column->addLayout(buttons);
    dialog.resize(560, 380);
    show();
    // Cancel, Esc or the close box all end with something other than ID_WIZFINISH, which maps to
    // IDCANCEL.
    return dialog.exec() == ID_WIZFINISH ? ID_WIZFINISH : IDCANCEL;
}

}  // namespace

void RegisterSheetPageView(UINT templateId, SheetPageViewMaker make) {
    PageViewMakers()[templateId] = std::move(make);
}

INT_PTR RunSheet(CPropertySheet& sheet, QWidget* owner) {
    QDialog dialog(owner);
    // The dialog is named by the sheet's template id, as the pages' views are named by theirs.
    dialog.setObjectName(QString::number(CPropertySheet::kTemplateId));
    dialog.setWindowTitle(Q(sheet.GetCaption()));
    if (sheet.IsWizard()) return RunWizard(sheet, dialog);
    auto* tabs = new QTabWidget(&dialog);
    std::vector<SheetPageView> views;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        CPropertyPage* page = sheet.GetPage(i);
        // Each page's OnSetActive runs before its view is made, so the view starts from the values
        // and control state the page filled in.
        page->OnSetActive();
        views.push_back(MakePageView(*page, tabs));
        tabs->addTab(views.back().widget, Q(page->GetCaption()));
    }
    // A page that refuses to be left keeps its tab.
    int shown = 0;
    // On a tab change the page being left is read and then the sheet is asked to switch. If it
    // refuses, the old tab is put back with signals blocked, so this handler does not run for the
    // restore.
    QObject::connect(tabs, &QTabWidget::currentChanged, &dialog, [&, tabs](int index) {
        // A change back to the tab already shown does nothing.
        if (index == shown) return;
        views[static_cast<std::size_t>(shown)].read();
        if (!sheet.SetActivePage(index)) {
            QSignalBlocker block(tabs);
            tabs->setCurrentIndex(shown);
            return;
        }
        shown = index;
        if (views[static_cast<std::size_t>(index)].show)
            views[static_cast<std::size_t>(index)].show();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // Only the shown page is read here; each other page was read when it was left. When
        // PressOk refuses, the dialog stays open.
        views[static_cast<std::size_t>(shown)].read();
        if (sheet.PressOk()) dialog.accept();
    });
    // Cancel closes without reading any page.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(tabs);
    column->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

INT_PTR RunConditionEditor(CConditionDlg& m, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(CConditionDlg::kTemplateId));
    dialog.setWindowTitle("条件");
    // The model is initialised before the controls are built, because the operator box takes its
    // entries from m.operators.
    m.OnInitDialog();
    auto* andR = Named(new QRadioButton("かつ(&A)", &dialog), CConditionDlg::kIdAnd);
    auto* orR = Named(new QRadioButton("または(&O)", &dialog), CConditionDlg::kIdOr);
    auto* p1 = Combo(&dialog, CConditionDlg::kIdParen1, Counted("("), false);
    std::vector<std::string> ops;
    // Operator texts follow the model's codes in order, so combo index i is code m.operators[i].
    for (SHORT c : m.operators) ops.push_back(CConditionDlg::OperatorText(c));
    auto* op = Combo(&dialog, CConditionDlg::kIdOperator, ops, false);
    auto* open = Named(new QLabel("(", &dialog), CConditionDlg::kIdOpenLabel);
    // The value box starts empty; show fills it from valueList each time.
    auto* value = Combo(&dialog, CConditionDlg::kIdValue, {}, true);
    auto* close = Named(new QLabel(")", &dialog), CConditionDlg::kIdCloseLabel);
    auto* p2 = Combo(&dialog, CConditionDlg::kIdParen2, Counted(")"), false);
    auto* kind =
        Combo(&dialog, CConditionDlg::kIdKind, {"条件値を入力", "列参照", "副問合せ"}, false);
    auto* variable = Named(new QCheckBox("可変(&V)", &dialog), CConditionDlg::kIdVariable);
    auto* all = Named(new QRadioButton("All", &dialog), CConditionDlg::kIdAll);
    auto* some = Named(new QRadioButton("Some(Any)", &dialog), CConditionDlg::kIdSome);
    auto* list = Named(new QListWidget(&dialog), CConditionDlg::kIdList);
    auto* set = Named(new QPushButton("設定(&S)", &dialog), CConditionDlg::kIdSet);
    auto* del = Named(new QPushButton("削除(&D)", &dialog), CConditionDlg::kIdDelete);
    // Set while show writes the controls, so the change signals it causes do not call back into
    // the model.
    bool filling = false;
    // The model into the controls.
    auto show = [&] {
        filling = true;
        andR->setChecked(m.andOr == 0);
        orR->setChecked(m.andOr == 1);
        p1->setCurrentIndex(m.parenthesis1);
        op->setCurrentIndex(m.operatorIndex);
        value->clear();
        for (const std::string& s : m.valueList) value->addItem(Q(s));
        // No entry is chosen before the edit text is set, so the box shows the model's value and
        // not its first entry.
        value->setCurrentIndex(-1);
        value->setEditText(Q(m.value));
        p2->setCurrentIndex(m.parenthesis2);
        kind->setCurrentIndex(m.kind);
        variable->setChecked(m.variable);
        all->setChecked(m.subQueryAny == 0);
        some->setChecked(m.subQueryAny == 1);
        for (QWidget* c : std::initializer_list<QWidget*>{andR, orR, open, value, close, variable,
                                                          all, some, del})
            Follow(c, m.controls, c->objectName().toUInt());
        list->clear();
        for (const std::string& s : m.lines) list->addItem(Q(s));
        // This row change arrives while filling is set, so it does not select the line again.
        list->setCurrentRow(m.selected);
        filling = false;
    };
    // The controls into the model.
    auto read = [&] {
        // The kind is not read here; it reaches the model only through OnKindChanged.
        m.andOr = orR->isChecked() ? 1 : 0;
        m.parenthesis1 = p1->currentIndex();
        m.operatorIndex = op->currentIndex();
        m.value = value->currentText().toStdString();
        m.parenthesis2 = p2->currentIndex();
        m.variable = variable->isChecked();
        m.subQueryAny = some->isChecked() ? 1 : 0;
    };
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        // clear() reports row -1, which is ignored as well.
        if (filling || row < 0) return;
        m.OnSelectLine(row);
        show();
    });
    QObject::connect(kind, &QComboBox::currentIndexChanged, &dialog, [&](int k) {
        if (filling) return;
        // The row's edits are read first, so the kind change works on what is on screen. show then
        // puts the model's answer back.
        read();
        m.OnKindChanged(k);
        show();
    });
    QObject::connect(op, &QComboBox::currentIndexChanged, &dialog, [&](int i) {
        if (filling) return;
        read();
        m.OnOperatorChanged(i);
        show();
    });
    QObject::connect(value, &QComboBox::activated, &dialog, [&](int entry) {
        // Date shortcuts apply only while the value is typed in directly.
        if (m.kind != CConditionDlg::kKindValue) return;
        // After the combo box has put the entry's own text in place.
        QTimer::singleShot(0, &dialog, [&, entry] {
            // The model rewrites m.value from the chosen entry; only the edit text is refreshed,
            // without refilling the list.
            m.ApplyDateShortcut(entry);
            value->setEditText(Q(m.value));
        });
    });
    QObject::connect(set, &QPushButton::clicked, &dialog, [&] {
        // The row controls are read before OnSet, which checks the row and writes it into the
        // lines.
        read();
        m.OnSet();
        show();
    });
    QObject::connect(del, &QPushButton::clicked, &dialog, [&] {
        // OnDelete runs without a read, so edits in the row controls that were not set are dropped
        // when show refills them.
        m.OnDelete();
        show();
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        read();
        // When OnOK refuses, show brings the controls back in line with whatever OnOK changed, for
        // example the selected line.
        if (m.OnOK())
            dialog.accept();
        else
            show();
    });
    // Cancel closes without reading the controls.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* joins = new QHBoxLayout;
    joins->addWidget(andR);
    joins->addWidget(orR);
    joins->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(p1);
    row->addWidget(op);
    row->addWidget(open);
    row->addWidget(value, 1);
    row->addWidget(close);
    row->addWidget(p2);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(kind);
    kinds->addWidget(variable);
    kinds->addWidget(all);
    kinds->addWidget(some);
    kinds->addStretch();
    auto* edits = new QHBoxLayout;
    edits->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(set);
    side->addWidget(del);
    side->addStretch();
    edits->addLayout(side);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(joins);
    column->addLayout(row);
    column->addLayout(kinds);
    column->addLayout(edits);
    column->addWidget(buttons);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&] {
        HELPINFO info;
        // F1 goes to the model, which hands its help context on.
        m.OnHelpInfo(&info);
    });
    show();
    const int result = dialog.exec();
    // OnDestroy runs after the dialog closes, whatever the answer, so the input method is restored
    // on OK and on Cancel alike.
    m.OnDestroy();
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void RegisterEditorViews(ui::DialogRegistry& registry, QWidget* owner) {
    // QPointer becomes null when the owner is deleted, so later dialogs then open without a parent
    // instead of using a dead pointer.
    QPointer<QWidget> parent(owner);
    registry.Register(CPropertySheet::kTemplateId, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        // A request whose model is not a property sheet gets the answer as it was default-built.
        if (auto* sheet = dynamic_cast<CPropertySheet*>(r.model))
            answer.result = RunSheet(*sheet, parent);
        return answer;
    });
    registry.Register(CConditionDlg::kTemplateId, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        // Likewise, only a CConditionDlg model is shown; any other model gets the default answer.
        if (auto* dlg = dynamic_cast<CConditionDlg*>(r.model))
            answer.result = RunConditionEditor(*dlg, parent);
        return answer;
    });
}

}  // namespace designer::qt
