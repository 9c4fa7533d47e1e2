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

#include "exsht/exshtctrl.h"
#include "spreadsheet/sheetcmd.h"

namespace ssqt {

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

QString ControlName(UINT id) {
    return QString::number(id);
}

QPushButton* PushButton(QWidget* parent, UINT id, const char* text, bool isDefault) {
    auto* b = new QPushButton(Text(text), parent);
    b->setObjectName(ControlName(id));
    b->setDefault(isDefault);
    return b;
}

void AskHelp(DWORD context) {
    if (exsht::ControlContainer* container = exsht::GetHostServices().container)
        container->Help(context);
}

// Each dialog in the designer's font.
void UseDialogFont(QDialog* dialog, const char* face, int points) {
    QFont font(Text(face));
    font.setPointSize(points);
    dialog->setFont(font);
}

}  // namespace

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
    const Look* look = &kLooks[6];
    for (const Look& l : kLooks)
        if (l.kind == formatKind) look = &l;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(look->colour);
    p.setBrush(look->colour.lighter(190));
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
    setWindowTitle(Text("項目のプロパティ"));
    UseDialogFont(this, "ＭＳ Ｐゴシック", 9);
    model.OnInitDialog();
    auto* items = new QComboBox(this);
    items->setObjectName(ControlName(CItemProperty::kItemList));
    for (const std::string& name : model.m_arrNames) items->addItem(QString::fromStdString(name));
    items->setCurrentIndex(model.Selected());
    connect(items, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.SelectEntry(index); });
    auto* hide = new QCheckBox(Text("同一データは表示しない(&S)"), this);
    hide->setObjectName(ControlName(CItemProperty::kHideSameCheck));
    hide->setChecked(model.m_bHideSame);
    connect(hide, &QCheckBox::toggled, this, [this](bool on) { model_.m_bHideSame = on; });
    auto* page = new QCheckBox(Text("データが変わったら改ページ(&P)"), this);
    page->setObjectName(ControlName(CItemProperty::kPageBreakCheck));
    page->setChecked(model.m_bPageBreak);
    // The two break modes stay hidden; they follow the box all the same.
    auto* force = new QRadioButton(Text("強制改ページ挿入(&F)"), this);
    force->setObjectName(ControlName(CItemProperty::kForceBreakRadio));
    auto* next = new QRadioButton(Text("次ページの先頭に移動(&N)"), this);
    next->setObjectName(ControlName(CItemProperty::kNextPageRadio));
    (model.m_nBreakMode == 1 ? next : force)->setChecked(true);
    for (QRadioButton* r : {force, next}) {
        r->setVisible(false);
        r->setEnabled(model.BreakModeEnabled());
    }
    connect(page, &QCheckBox::toggled, this, [this, force, next](bool on) {
        model_.SetPageBreak(on);
        force->setEnabled(model_.BreakModeEnabled());
        next->setEnabled(model_.BreakModeEnabled());
    });
    connect(next, &QRadioButton::toggled, this,
            [this](bool on) { model_.m_nBreakMode = on ? 1 : 0; });
    auto* ok = PushButton(this, IDOK, "OK", true);
    auto* cancel = PushButton(this, IDCANCEL, "ｷｬﾝｾﾙ", false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(items);
    left->addWidget(hide);
    left->addWidget(page);
    left->addWidget(force);
    left->addWidget(next);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right);
}

void ItemPropertyView::accept() {
    if (model_.OnOK()) QDialog::accept();
}

void ItemPropertyView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        AskHelp(exsht::kItemPropertyHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

SubTotalView::SubTotalView(CSubTotalDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(Text("集計項目"));
    UseDialogFont(this, "ＭＳ Ｐゴシック", 9);
    model.OnInitDialog();
    auto* kinds = new QGroupBox(Text("種別"), this);
    auto* kindLayout = new QVBoxLayout(kinds);
    static constexpr const char* kKindTexts[] = {"合計値(&S)", "最大値(&X)", "最小値(&N)",
                                                 "件数(&C)", "平均(&A)"};
    auto* kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        const UINT id = CSubTotalDlg::kKinds[i].id;
        auto* r = new QRadioButton(Text(kKindTexts[i]), kinds);
        r->setObjectName(ControlName(id));
        r->setChecked(model.KindOn() == id);
        kindGroup->addButton(r);
        kindLayout->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, id](bool on) {
            if (on) model_.SetKind(id);
        });
    }
    auto* unit = new QGroupBox(Text("集計単位"), this);
    auto* unitLayout = new QVBoxLayout(unit);
    auto* byColumn = new QRadioButton(Text("列(&L)"), unit);
    byColumn->setObjectName(ControlName(CSubTotalDlg::kByColumnRadio));
    auto* byPage = new QRadioButton(Text("ページ(&P)"), unit);
    byPage->setObjectName(ControlName(CSubTotalDlg::kByPageRadio));
    (model.ByColumnOn() ? byColumn : byPage)->setChecked(true);
    units_ = new QComboBox(unit);
    units_->setObjectName(ControlName(CSubTotalDlg::kUnitList));
    for (const auto& u : model.Units())
        units_->addItem(ValueKindIcon(u.image), QString::fromStdString(u.text));
    units_->setCurrentIndex(model.SelectedUnit());
    unitLayout->addWidget(byColumn);
    unitLayout->addWidget(units_);
    unitLayout->addWidget(byPage);
    auto* grand = new QCheckBox(Text("総合計も付加(&G)"), this);
    grand->setObjectName(ControlName(CSubTotalDlg::kGrandTotalCheck));
    grand->setChecked(model.m_bGrandTotal);
    connect(grand, &QCheckBox::toggled, this, [this](bool on) { model_.m_bGrandTotal = on; });
    ok_ = PushButton(this, IDOK, "OK", true);
    auto* cancel = PushButton(this, IDCANCEL, "キャンセル", false);
    connect(byColumn, &QRadioButton::clicked, this, [this] {
        model_.OnByColumn();
        Sync();
    });
    connect(byPage, &QRadioButton::clicked, this, [this] {
        model_.OnByPage();
        Sync();
    });
    connect(units_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SelectUnit(index);
        Sync();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* groups = new QHBoxLayout;
    groups->addWidget(kinds);
    groups->addWidget(unit, 1);
    left->addLayout(groups);
    left->addWidget(grand);
    auto* right = new QVBoxLayout;
    right->addWidget(ok_);
    right->addWidget(cancel);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right);
    Sync();
}

void SubTotalView::Sync() {
    units_->setEnabled(model_.UnitListEnabled());
    ok_->setEnabled(model_.OkEnabled());
}

void SubTotalView::accept() {
    if (model_.OnOK()) QDialog::accept();
}

void SubTotalView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        AskHelp(exsht::kSubTotalHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

LabelEditView::LabelEditView(CLabelEdit& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text("ラベル"));
    UseDialogFont(this, "MS Shell Dlg", 8);
    auto* edit = new QLineEdit(QString::fromStdString(model.m_strText), this);
    edit->setObjectName(ControlName(CLabelEdit::kTextEdit));
    auto* label = new QLabel(Text("テキスト(&T)"), this);
    label->setBuddy(edit);
    auto* ok = PushButton(this, IDOK, "OK", true);
    auto* cancel = PushButton(this, IDCANCEL, "キャンセル", false);
    // The text reaches the model only through OK.
    connect(ok, &QPushButton::clicked, this, [this, edit, &model] {
        model.m_strText = edit->text().toStdString();
        QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(cancel);
    row->addLayout(left, 1);
    row->addLayout(right);
}

void RegisterItemDialogViews(ui::DialogRegistry& registry, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    auto run = [](QDialog& view) { return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL; };
    registry.Register(exsht::kItemPropertyDialog, [parent, run](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CItemProperty*>(r.model)) {
            ItemPropertyView view(*model, parent);
            answer.result = run(view);
        }
        return answer;
    });
    registry.Register(exsht::kSubTotalDialog, [parent, run](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CSubTotalDlg*>(r.model)) {
            SubTotalView view(*model, parent);
            answer.result = run(view);
        }
        return answer;
    });
    registry.Register(exsht::kLabelEditDialog, [parent, run](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CLabelEdit*>(r.model)) {
            LabelEditView view(*model, parent);
            answer.result = run(view);
        }
        return answer;
    });
}

}  // namespace ssqt
