#include "formqt/wizardviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

#include "formqt/pickers.h"
#include "shared/qordialog.h"
#include "ui/qt/qt.h"

namespace formqt {

namespace {

using ui::qt::FromQ;
using ui::qt::ToQ;

QString Name(UINT id) {
    return QString::number(id);
}

struct PageView {
    QWidget* widget = nullptr;
    std::function<void()> show;  // the page's state into the controls
};

QSpinBox* Spacing(QWidget* parent, UINT id, int value, std::function<void(int)> changed) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(Name(id));
    spin->setRange(0, form::kMaxSpacing);
    spin->setValue(value);
    QObject::connect(spin, &QSpinBox::valueChanged, parent, std::move(changed));
    return spin;
}

QPushButton* ColorSwatch(QWidget* parent, UINT id, COLORREF* color) {
    auto* b = new QPushButton(parent);
    b->setObjectName(Name(id));
    auto paint = [b, color] {
        b->setStyleSheet(
            QStringLiteral("background-color: %1;").arg(ui::qt::ToQColor(*color).name()));
    };
    paint();
    QObject::connect(b, &QPushButton::clicked, b, [b, color, paint] {
        const QColor c = QColorDialog::getColor(ui::qt::ToQColor(*color), b);
        if (c.isValid()) *color = RGB(c.red(), c.green(), c.blue());
        paint();
    });
    return b;
}

PageView LayoutPage(CWizardFormLayoutPage& p, QWidget* w) {
    auto* column = new QVBoxLayout(w);
    auto* prompt = new QLabel(ToQ(p.GetPrompt()), w);
    prompt->setObjectName(Name(1264));
    auto* name = new QLineEdit(w);
    name->setObjectName(Name(CWizardFormLayoutPage::kIdName));
    auto* standard = new QRadioButton(ToQ("標準的なレイアウト(&S)"), w);
    standard->setObjectName(Name(CWizardFormLayoutPage::kIdStandard));
    auto* side = new QRadioButton(ToQ("横に並べるレイアウト(&U)"), w);
    side->setObjectName(Name(CWizardFormLayoutPage::kIdSideBySide));
    auto* group = new QButtonGroup(w);
    group->addButton(standard, 0);
    group->addButton(side, 1);
    column->addWidget(prompt);
    column->addWidget(name);
    column->addWidget(standard);
    column->addWidget(side);
    column->addStretch(1);
    // The edit keeps what fits the byte limit, as typing stops there.
    QObject::connect(name, &QLineEdit::textEdited, w, [&p, name](const QString& t) {
        p.OnNameChanged(FromQ(t));
        if (ToQ(p.GetFormName()) != t) name->setText(ToQ(p.GetFormName()));
    });
    QObject::connect(group, &QButtonGroup::idClicked, w, [&p](int id) { p.OnLayoutClicked(id); });
    return {w, [&p, name, group] {
                name->setText(ToQ(p.GetFormName()));
                group->button(p.IsStandardLayout() ? 0 : 1)->setChecked(true);
            }};
}

PageView StylePage(CWizardFormStylePage& p, QWidget* w) {
    auto* grid =
        new MilliField(CWizardFormStylePage::kIdGrid, CWizardFormStylePage::kIdGridSpin, w);
    grid->Spin().SetRange(form::kMinGrid, form::kMaxGrid);
    grid->Spin().SetStep(1);
    grid->changed = [&p](int tenths) { p.grid = tenths; };
    auto* form = new QFormLayout(w);
    form->addRow(ToQ("グリッド"), grid);
    form->addRow(ToQ("左右(&X)"),
                 Spacing(w, 1181, p.marginLeft, [&p](int v) { p.marginLeft = v; }));
    form->addRow(ToQ("上下(&Y)"), Spacing(w, 1183, p.marginTop, [&p](int v) { p.marginTop = v; }));
    form->addRow(ToQ("見出しの後(&T)"), Spacing(w, 1239, p.spaceX, [&p](int v) { p.spaceX = v; }));
    form->addRow(ToQ("行間(&P)"), Spacing(w, 1187, p.spaceY, [&p](int v) { p.spaceY = v; }));
    return {w, [&p, grid] { grid->SetMilli(p.grid); }};
}

PageView InfoPage(CWizardFormInfoPage& p, QWidget* w) {
    auto* grid = new QGridLayout(w);
    const struct {
        UINT id;
        const char* text;
        BOOL* flag;
    } boxes[] = {{1189, "列番号を表示する(&U)", &p.itemNo},
                 {1190, "列長を表示する(&L)", &p.columnLength},
                 {1090, "複数行に表示する(&M)", &p.multiLine}};
    int row = 0;
    for (const auto& b : boxes) {
        auto* box = new QCheckBox(ToQ(b.text), w);
        box->setObjectName(Name(b.id));
        box->setChecked(*b.flag);
        BOOL* flag = b.flag;
        QObject::connect(box, &QCheckBox::clicked, w, [flag](bool on) { *flag = on; });
        grid->addWidget(box, row++, 0, 1, 3);
    }
    auto* colorKind = new QRadioButton(ToQ("色(&C)"), w);
    colorKind->setObjectName(Name(1022));
    auto* pictureKind = new QRadioButton(ToQ("イメージ(&I)"), w);
    pictureKind->setObjectName(Name(1023));
    auto* kinds = new QButtonGroup(w);
    kinds->addButton(colorKind, 0);
    kinds->addButton(pictureKind, 1);
    QPushButton* color = ColorSwatch(w, CWizardFormInfoPage::kIdColor, &p.color);
    auto* path = new QLineEdit(w);
    path->setObjectName(Name(CWizardFormInfoPage::kIdPath));
    path->setMaxLength(261);
    auto* browse = new QPushButton(ToQ("&..."), w);
    browse->setObjectName(Name(CWizardFormInfoPage::kIdBrowse));
    auto* tile = new QCheckBox(ToQ("並べて表示(&V)"), w);
    tile->setObjectName(Name(CWizardFormInfoPage::kIdTile));
    grid->addWidget(colorKind, row, 0);
    grid->addWidget(color, row++, 1);
    grid->addWidget(pictureKind, row, 0);
    grid->addWidget(path, row, 1);
    grid->addWidget(browse, row++, 2);
    grid->addWidget(tile, row++, 1);
    grid->setRowStretch(row, 1);
    auto enable = [&p, color, path, browse, tile] {
        for (QWidget* c : {static_cast<QWidget*>(color), static_cast<QWidget*>(path),
                           static_cast<QWidget*>(browse), static_cast<QWidget*>(tile)})
            c->setEnabled(p.IsControlEnabled(c->objectName().toUInt()) != FALSE);
    };
    QObject::connect(kinds, &QButtonGroup::idClicked, w, [&p, enable](int id) {
        p.background = id;
        enable();
    });
    QObject::connect(path, &QLineEdit::textEdited, w,
                     [&p](const QString& t) { p.path = FromQ(t); });
    QObject::connect(tile, &QCheckBox::clicked, w, [&p](bool on) { p.tile = on; });
    QObject::connect(browse, &QPushButton::clicked, w, [&p, w, path] {
        const QString chosen = QFileDialog::getOpenFileName(w, QString(), ToQ(p.path));
        if (chosen.isEmpty()) return;
        p.path = FromQ(chosen);
        path->setText(chosen);
    });
    return {w, [&p, kinds, path, tile, enable] {
                kinds->button(p.background)->setChecked(true);
                path->setText(ToQ(p.path));
                tile->setChecked(p.tile);
                enable();
            }};
}

PageView FontPage(CWizardFontPage& p, QWidget* w) {
    auto* grid = new QGridLayout(w);
    const char* styles[] = {"標準", "斜体", "太字", "太字 斜体"};
    struct Row {
        const char* label;
        UINT face, style, size, color;
        std::string* faceName;
        int* styleIndex;
        int* sizeTenths;
        COLORREF* colorRef;
    } rows[] = {{"見出し", 1259, 1255, 1261, 1258, &p.titleFace, &p.titleStyle, &p.titleSize,
                 &p.titleColor},
                {"コントロール", 1260, 1253, 1262, 1096, &p.itemFace, &p.itemStyle, &p.itemSize,
                 &p.itemColor}};
    int r = 0;
    for (const Row& row : rows) {
        auto* face = new QFontComboBox(w);
        face->setObjectName(Name(row.face));
        face->setCurrentFont(QFont(ToQ(*row.faceName)));
        std::string* faceName = row.faceName;
        QObject::connect(face, &QFontComboBox::currentFontChanged, w,
                         [faceName](const QFont& f) { *faceName = FromQ(f.family()); });
        auto* style = new QComboBox(w);
        style->setObjectName(Name(row.style));
        for (const char* s : styles) style->addItem(ToQ(s));
        style->setCurrentIndex(*row.styleIndex);
        int* styleIndex = row.styleIndex;
        QObject::connect(style, &QComboBox::currentIndexChanged, w,
                         [styleIndex](int i) { *styleIndex = i; });
        auto* size = new QLineEdit(w);
        size->setObjectName(Name(row.size));
        size->setText(QString::number(*row.sizeTenths / 10.0));
        int* sizeTenths = row.sizeTenths;
        QObject::connect(size, &QLineEdit::textEdited, w, [sizeTenths](const QString& t) {
            bool ok = false;
            const double points = t.toDouble(&ok);
            *sizeTenths = ok ? static_cast<int>(points * 10 + 0.5) : 0;
        });
        grid->addWidget(new QLabel(ToQ(row.label), w), r, 0);
        grid->addWidget(face, r, 1);
        grid->addWidget(style, r, 2);
        grid->addWidget(size, r, 3);
        grid->addWidget(ColorSwatch(w, row.color, row.colorRef), r, 4);
        ++r;
    }
    grid->setRowStretch(r, 1);
    return {w, {}};
}

PageView ItemsPage(CWizardItemStylePage& p, QWidget* w) {
    auto* list = new QListWidget(w);
    list->setObjectName(Name(1048));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const std::string& row : p.Rows()) list->addItem(ToQ(row));
    auto* description = new QLabel(w);
    description->setObjectName(Name(1234));
    auto* change = new QPushButton(ToQ("変更(&M)..."), w);
    change->setObjectName(Name(1177));
    auto selected = [list] {
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(i);
        return rows;
    };
    auto describe = [&p, description, selected] {
        const std::vector<int> rows = selected();
        description->setText(rows.empty() ? QString() : ToQ(p.Description(rows.front())));
    };
    QObject::connect(list, &QListWidget::itemSelectionChanged, w, describe);
    QObject::connect(change, &QPushButton::clicked, w, [&p, selected, describe] {
        p.OnChange(selected());
        describe();
    });
    auto* grid = new QGridLayout(w);
    grid->addWidget(new QLabel(ToQ("データソースリスト(&L)"), w), 0, 0);
    grid->addWidget(list, 1, 0, 2, 1);
    grid->addWidget(description, 1, 1);
    grid->addWidget(change, 2, 1, Qt::AlignBottom);
    return {w, describe};
}

PageView MakePage(CPropertyPage& page, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(Name(page.GetTemplateId()));
    if (auto* p = dynamic_cast<CWizardFormLayoutPage*>(&page)) return LayoutPage(*p, w);
    if (auto* p = dynamic_cast<CWizardFormStylePage*>(&page)) return StylePage(*p, w);
    if (auto* p = dynamic_cast<CWizardFormInfoPage*>(&page)) return InfoPage(*p, w);
    if (auto* p = dynamic_cast<CWizardFontPage*>(&page)) return FontPage(*p, w);
    if (auto* p = dynamic_cast<CWizardItemStylePage*>(&page)) return ItemsPage(*p, w);
    return {w, {}};
}

}  // namespace

INT_PTR RunFormWizardView(CPropertySheet& sheet, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(Name(CPropertySheet::kTemplateId));
    auto* stack = new QStackedWidget(&dialog);
    std::vector<PageView> views;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        views.push_back(MakePage(*sheet.GetPage(i), stack));
        stack->addWidget(views.back().widget);
    }
    auto button = [&](const char* text, UINT id) {
        auto* b = new QPushButton(ToQ(text), &dialog);
        b->setObjectName(Name(id));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* back = button("< 戻る(&B)", ID_WIZBACK);
    QPushButton* next = button("次へ(&N) >", ID_WIZNEXT);
    QPushButton* finish = button("完了", ID_WIZFINISH);
    QPushButton* cancel = button("キャンセル", IDCANCEL);
    auto show = [&] {
        const int active = sheet.GetActiveIndex();
        stack->setCurrentIndex(active);
        dialog.setWindowTitle(ToQ(sheet.GetActivePage()->GetCaption()));
        if (views[static_cast<std::size_t>(active)].show)
            views[static_cast<std::size_t>(active)].show();
        const DWORD shown = sheet.GetWizardButtons();
        back->setEnabled((shown & PSWIZB_BACK) != 0);
        next->setVisible((shown & PSWIZB_FINISH) == 0);
        next->setEnabled((shown & PSWIZB_NEXT) != 0);
        finish->setVisible((shown & PSWIZB_FINISH) != 0);
    };
    auto refused = [&] {
        auto* page = dynamic_cast<CQorWizardPage*>(sheet.GetActivePage());
        if (!page || !page->GetFocusId()) return;
        if (auto* target = stack->currentWidget()->findChild<QWidget*>(Name(page->GetFocusId())))
            target->setFocus();
    };
    QObject::connect(back, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressBack())
            show();
        else
            refused();
    });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressNext())
            show();
        else
            refused();
    });
    QObject::connect(finish, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressFinish())
            dialog.done(ID_WIZFINISH);
        else
            refused();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(IDCANCEL); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&] {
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
    return dialog.exec() == ID_WIZFINISH ? ID_WIZFINISH : IDCANCEL;
}

INT_PTR RunItemStyleDlg(CItemStyleDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(Name(form::kItemStyleDlgTemplate));
    dialog.setWindowTitle(ToQ("項目のスタイル"));
    auto* kinds = new QButtonGroup(&dialog);
    kinds->setExclusive(true);
    auto* kindRow = new QHBoxLayout;
    const struct {
        UINT id;
        const char* text;
        int kind;
    } radios[] = {{form::kIdStyleEdit, "エディット(&E)", form::kKindEdit},
                  {form::kIdStyleList, "リストボックス(&L)", form::kKindList},
                  {form::kIdStyleCombo, "コンボボックス(&C)", form::kKindCombo},
                  {form::kIdStyleCheck, "チェックボックス(&K)", form::kKindCheck}};
    for (const auto& r : radios) {
        auto* b = new QRadioButton(ToQ(r.text), &dialog);
        b->setObjectName(Name(r.id));
        kinds->addButton(b, r.kind);
        b->setChecked(dlg.GetKind() == r.kind);
        kindRow->addWidget(b);
    }
    auto* heading = new QLineEdit(ToQ(dlg.GetHeading()), &dialog);
    heading->setObjectName(Name(form::kIdStyleHeading));
    auto* imeLabel = new QLabel(ToQ("日本語入力(&J)"), &dialog);
    imeLabel->setObjectName(Name(form::kIdStyleIMELabel));
    auto* ime = new QComboBox(&dialog);
    ime->setObjectName(Name(form::kIdStyleIME));
    for (const std::string& n : form::InputModeNames()) ime->addItem(ToQ(n));
    ime->setCurrentIndex(dlg.GetIMEIndex());
    imeLabel->setBuddy(ime);
    auto* choices = new QPushButton(ToQ("選択肢の設定(V)..."), &dialog);
    choices->setObjectName(Name(form::kIdStyleChoices));
    auto enable = [&] {
        for (QWidget* w : {static_cast<QWidget*>(imeLabel), static_cast<QWidget*>(ime),
                           static_cast<QWidget*>(heading), static_cast<QWidget*>(choices)})
            w->setEnabled(dlg.IsControlEnabled(w->objectName().toUInt()) != FALSE);
    };
    enable();
    QObject::connect(kinds, &QButtonGroup::idClicked, &dialog, [&](int kind) {
        dlg.OnKindClicked(kind);
        enable();
    });
    QObject::connect(heading, &QLineEdit::textEdited, &dialog,
                     [&](const QString& t) { dlg.OnHeadingChanged(FromQ(t)); });
    QObject::connect(ime, &QComboBox::currentIndexChanged, &dialog,
                     [&](int i) { dlg.OnIMEChanged(i); });
    QObject::connect(choices, &QPushButton::clicked, &dialog, [&] { dlg.OnChoices(); });
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName(Name(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(ToQ("キャンセル"), &dialog);
    cancel->setObjectName(Name(IDCANCEL));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(ToQ("見出し(&H)"), heading);
    form->addRow(imeLabel, ime);
    form->addRow(QString(),
                 new QLabel(ToQ("※コンボボックスの場合ドロップダウンのみ有効"), &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choices);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(kindRow);
    column->addLayout(form);
    column->addLayout(buttons);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void InstallItemStyleView(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(form::kItemStyleDlgTemplate, [parent](const ui::DialogRequest& r) {
            ui::DialogAnswer answer;
            if (auto* dlg = dynamic_cast<CItemStyleDlg*>(r.model))
                answer.result = RunItemStyleDlg(*dlg, parent);
            return answer;
        });
}

}  // namespace formqt
