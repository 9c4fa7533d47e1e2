/*
 * Qt views for the item property, subtotal and label dialogs, plus ValueKindIcon, which draws a
 * small icon for each value format kind in the subtotal unit list. Each view sets the dialog's
 * font and builds its widgets from the model's fields; the item property and subtotal views call
 * OnInitDialog first. Those two views send changes to the model as they happen, check OK through
 * the model's OnOK, and send F1 to the container's help with their own context. The label view
 * writes its text only when accepted.
 */
#include "spreadsheet/qt/itemdialogviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogparts.h"
#include "exsht/exshtctrl.h"
#include "spreadsheet/sheetcmd.h"

namespace ssqt {

namespace {

using parts::AskContainerHelp;
using parts::IdName;
using parts::Utf8;

// Each dialog in the designer's font.
void UseDialogFont(QDialog* dialog, const char* face, int points) {
    // The point size is set on its own; Qt picks a substitute when the face is missing.
    QFont font(Utf8(face));
    font.setPointSize(points);
    dialog->setFont(font);
}

}  // namespace

// A 16 by 16 square, framed in the kind's colour and filled with a lighter shade, with the kind's
// mark in its centre.
QIcon ValueKindIcon(int formatKind) {
    struct Look {
        int kind;
        const char* mark;
        QColor colour;
    };
    static const Look kLooks[] = {
        {FORMAT_SBCS, "A", QColor(0, 96, 160)},    {FORMAT_DBCS, "あ", QColor(0, 128, 64)},
        {FORMAT_NUM, "9", QColor(176, 96, 0)},     {FORMAT_DATE, "日", QColor(160, 0, 64)},
        {FORMAT_TIME, "時", QColor(96, 0, 160)},   {FORMAT_TIMESTAMP, "刻", QColor(96, 64, 0)},
        {FORMAT_UNKNOWN, "?", QColor(96, 96, 96)},
    };
    // The FORMAT_UNKNOWN look is the default, so any kind not in the table is drawn as the grey
    // "?".
    const Look* look = &kLooks[6];
    for (const Look& l : kLooks)
        if (l.kind == formatKind) look = &l;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(look->colour);
    p.setBrush(look->colour.lighter(190));
    // The size is 15, not 16, because the pen's outline adds one pixel, so the frame fills the 16
    // by 16 pixmap.
    p.drawRect(0, 0, 15, 15);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look->mark));
    return QIcon(pixmap);
}

ItemPropertyView::ItemPropertyView(CItemProperty& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setWindowTitle(Utf8("項目のプロパティ"));
    UseDialogFont(this, "ＭＳ Ｐゴシック", 9);
    // OnInitDialog comes first, since it prepares m_arrNames and the selection read below.
    model.OnInitDialog();
    auto* items = new QComboBox(this);
    items->setObjectName(IdName(CItemProperty::kItemList));
    for (const std::string& name : model.m_arrNames) items->addItem(QString::fromStdString(name));
    // The index is set before the connect, so the first selection does not call SelectEntry.
    items->setCurrentIndex(model.Selected());
    connect(items, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.SelectEntry(index); });
    auto* hide = new QCheckBox(Utf8("同一データは表示しない(&S)"), this);
    hide->setObjectName(IdName(CItemProperty::kHideSameCheck));
    hide->setChecked(model.m_bHideSame);
    connect(hide, &QCheckBox::toggled, this, [this](bool on) { model_.m_bHideSame = on; });
    auto* page = new QCheckBox(Utf8("データが変わったら改ページ(&P)"), this);
    page->setObjectName(IdName(CItemProperty::kPageBreakCheck));
    // The box is checked before its connect, so SetPageBreak is not called for the starting state.
    page->setChecked(model.m_bPageBreak);
    // The two break modes stay hidden; they follow the box all the same.
    auto* force = new QRadioButton(Utf8("強制改ページ挿入(&F)"), this);
    force->setObjectName(IdName(CItemProperty::kForceBreakRadio));
    auto* next = new QRadioButton(Utf8("次ページの先頭に移動(&N)"), this);
    next->setObjectName(IdName(CItemProperty::kNextPageRadio));
    (model.m_nBreakMode == 1 ? next : force)->setChecked(true);
    // Hidden as they are, the break-mode buttons still take their enabled state from
    // BreakModeEnabled.
    for (QRadioButton* r : {force, next}) {
        r->setVisible(false);
        r->setEnabled(model.BreakModeEnabled());
    }
    // The model is updated first, so BreakModeEnabled already reflects the new box state.
    connect(page, &QCheckBox::toggled, this, [this, force, next](bool on) {
        model_.SetPageBreak(on);
        force->setEnabled(model_.BreakModeEnabled());
        next->setEnabled(model_.BreakModeEnabled());
    });
    // Only next is connected: the two buttons share a parent and exclude each other, so checking
    // force unchecks next, which writes 0.
    connect(next, &QRadioButton::toggled, this,
            [this](bool on) { model_.m_nBreakMode = on ? 1 : 0; });
    auto* left = new QVBoxLayout;
    left->addWidget(items);
    left->addWidget(hide);
    left->addWidget(page);
    left->addWidget(force);
    left->addWidget(next);
    parts::BesideOkCancel(this, left, "ｷｬﾝｾﾙ");
}

void ItemPropertyView::accept() {
    if (model_.OnOK()) QDialog::accept();
}

void ItemPropertyView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        AskContainerHelp(exsht::kItemPropertyHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

SubTotalView::SubTotalView(CSubTotalDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(Utf8("集計項目"));
    UseDialogFont(this, "ＭＳ Ｐゴシック", 9);
    model.OnInitDialog();
    auto* kinds = new QGroupBox(Utf8("種別"), this);
    auto* kindLayout = new QVBoxLayout(kinds);
    static constexpr const char* kKindTexts[] = {"合計値(&S)", "最大値(&X)", "最小値(&N)",
                                                 "件数(&C)", "平均(&A)"};
    auto* kindGroup = new QButtonGroup(this);
    // kKindTexts[i] is the text for kKinds[i], for all five kinds.
    for (int i = 0; i < 5; ++i) {
        const UINT id = CSubTotalDlg::kKinds[i].id;
        auto* r = new QRadioButton(Utf8(kKindTexts[i]), kinds);
        r->setObjectName(IdName(id));
        // Checked before the connect, so the starting kind does not call SetKind.
        r->setChecked(model.KindOn() == id);
        kindGroup->addButton(r);
        kindLayout->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, id](bool on) {
            // toggled fires for the button turned off as well; only the button turned on calls
            // SetKind.
            if (on) model_.SetKind(id);
        });
    }
    auto* unit = new QGroupBox(Utf8("集計単位"), this);
    auto* unitLayout = new QVBoxLayout(unit);
    auto* byColumn = new QRadioButton(Utf8("列(&L)"), unit);
    byColumn->setObjectName(IdName(CSubTotalDlg::kByColumnRadio));
    auto* byPage = new QRadioButton(Utf8("ページ(&P)"), unit);
    byPage->setObjectName(IdName(CSubTotalDlg::kByPageRadio));
    (model.ByColumnOn() ? byColumn : byPage)->setChecked(true);
    units_ = new QComboBox(unit);
    units_->setObjectName(IdName(CSubTotalDlg::kUnitList));
    // Each unit's icon comes from its image value, taken as a format kind.
    for (const auto& u : model.Units())
        units_->addItem(ValueKindIcon(u.image), QString::fromStdString(u.text));
    // Set before the connect below, so the starting unit does not call SelectUnit.
    units_->setCurrentIndex(model.SelectedUnit());
    unitLayout->addWidget(byColumn);
    unitLayout->addWidget(units_);
    unitLayout->addWidget(byPage);
    auto* grand = new QCheckBox(Utf8("総合計も付加(&G)"), this);
    grand->setObjectName(IdName(CSubTotalDlg::kGrandTotalCheck));
    grand->setChecked(model.m_bGrandTotal);
    connect(grand, &QCheckBox::toggled, this, [this](bool on) { model_.m_bGrandTotal = on; });
    // clicked fires only on user clicks and not on the button being turned off, so each click
    // calls its model handler once.
    connect(byColumn, &QRadioButton::clicked, this, [this] {
        model_.OnByColumn();
        Sync();
    });
    connect(byPage, &QRadioButton::clicked, this, [this] {
        model_.OnByPage();
        Sync();
    });
    // Changing the unit may change whether the unit list and OK are enabled, so Sync runs.
    connect(units_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SelectUnit(index);
        Sync();
    });
    auto* left = new QVBoxLayout;
    auto* groups = new QHBoxLayout;
    groups->addWidget(kinds);
    groups->addWidget(unit, 1);
    left->addLayout(groups);
    left->addWidget(grand);
    // The OK button is kept so that Sync can enable or disable it.
    ok_ = parts::BesideOkCancel(this, left, "キャンセル");
    // One Sync sets the starting enabled states.
    Sync();
}

void SubTotalView::Sync() {
    // Sync touches only the enabled states, never the values.
    units_->setEnabled(model_.UnitListEnabled());
    ok_->setEnabled(model_.OkEnabled());
}

void SubTotalView::accept() {
    // When OnOK returns false, the dialog stays open.
    if (model_.OnOK()) QDialog::accept();
}

void SubTotalView::keyPressEvent(QKeyEvent* event) {
    // F1 asks the container's help with the subtotal context and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        AskContainerHelp(exsht::kSubTotalHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The model is not stored; the lambda below captures it by reference, so it must outlive the
// dialog.
LabelEditView::LabelEditView(CLabelEdit& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Utf8("ラベル"));
    UseDialogFont(this, "MS Shell Dlg", 8);
    auto* edit = new QLineEdit(QString::fromStdString(model.m_strText), this);
    edit->setObjectName(IdName(CLabelEdit::kTextEdit));
    auto* label = new QLabel(Utf8("テキスト(&T)"), this);
    label->setBuddy(edit);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit);
    // OK is the plain QDialog::accept here, with no model check; Cancel leaves m_strText as it
    // was.
    parts::BesideOkCancel(this, left, "キャンセル");
    // The text reaches the model only through OK.
    connect(this, &QDialog::accepted, this,
            [edit, &model] { model.m_strText = edit->text().toStdString(); });
}

void RegisterItemDialogViews(ui::DialogRegistry& registry, QWidget* owner) {
    // Each view runs modally over its model, answering IDOK when accepted.
    parts::RegisterView<CItemProperty, ItemPropertyView>(registry, exsht::kItemPropertyDialog,
                                                         owner);
    parts::RegisterView<CSubTotalDlg, SubTotalView>(registry, exsht::kSubTotalDialog, owner);
    parts::RegisterView<CLabelEdit, LabelEditView>(registry, exsht::kLabelEditDialog, owner);
}

}  // namespace ssqt
