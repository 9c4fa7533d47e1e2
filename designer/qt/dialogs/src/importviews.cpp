/*
 * Provides the Qt views for the import flow: a column-matching dialog, a three-button question, an
 * end-of-import report with an error list that is shown on request, and two XML wizard pages. Each
 * view holds its model by reference. A user action calls a model method, and the view then
 * rebuilds its list from the model's state, keeping the selected index where it still fits. Models
 * that compute layout are given a WidgetMeasurer, so their sizes follow the real widget fonts.
 * RegisterImportViews registers the dialogs through one generic lambda that downcasts the model
 * and maps a rejection to IDCANCEL, and registers the two page builders with the property-sheet
 * code.
 */
#include "designer/qt/importviews.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer/setting/qt/settingviews.h"
#include "modal.h"
#include "ui/help.h"
#include "ui/qt/qt.h"

namespace designer::qt {

namespace {

constexpr UINT kIdcMessage = 1095;
constexpr UINT kIdcFileList = 1165;
constexpr UINT kIdcColumnList = 1168;
constexpr UINT kIdcSet = 1164;
constexpr UINT kIdcSetAll = 1136;
constexpr UINT kIdcRelease = 1166;
constexpr UINT kIdcReleaseAll = 1167;
constexpr UINT kIdcApplyToAll = 1227;
constexpr UINT kIdcErrorInfo = 1099;
constexpr UINT kIdcErrorLabel = 1100;
constexpr UINT kIdcErrorList = 1098;
constexpr UINT kIdcRecordTree = 1166;
constexpr UINT kIdcItemTree = 1173;
constexpr UINT kIdcItemList = 1172;
constexpr UINT kIdcItemSet = 1033;
constexpr UINT kIdcItemAll = 1169;
constexpr UINT kIdcItemRelease = 1170;
constexpr UINT kIdcItemReleaseAll = 1171;

// Builds a flat, single-selection list with one column per heading and names it by its id.
QTreeWidget* List(QWidget* parent, UINT id, const QStringList& headings) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::number(id));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headings);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

int RowOf(QTreeWidget* list) {
    QTreeWidgetItem* item = list->currentItem();
    // The result is -1 when there is no current item or when the current item is not selected, so
    // a cleared selection reads as -1 rather than as the last focused row.
    return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

// Measures in a widget's font, whatever font the model names: the text
// control's own font is the one its lines are shown in.
class WidgetMeasurer final : public ui::TextMeasurer {
  public:
    explicit WidgetMeasurer(const QFont& font) : metrics_(font) {}
    // The model's font and the last argument are ignored. The width comes from horizontalAdvance
    // of the text, and the height is one line of the widget's font.
    CSize Extent(const LOGFONT&, std::string_view utf8, int) override {
        return CSize(metrics_.horizontalAdvance(ui::qt::ToQ(utf8)), metrics_.height());
    }
    // The model gets a zeroed TEXTMETRIC from this measurer.
    TEXTMETRIC Metrics(const LOGFONT&) override { return TEXTMETRIC{}; }

  private:
    QFontMetrics metrics_;
};

// Gives the owner's rectangle in global coordinates, the primary screen's available area when
// there is no owner, and an empty rectangle when there is no screen either. For example, an owner
// at (100,50) sized 400x300 gives CRect(100,50,500,350).
CRect OwnerRect(QWidget* owner) {
    QRect r;
    if (owner) {
        r = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    } else if (QScreen* screen = QApplication::primaryScreen()) {
        r = screen->availableGeometry();
    }
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// Rebuilds the tree from the flat model list, where each item names its parent by index. A parent
// index not yet visited finds nullptr in made, and that item becomes top level.
void AddItems(QTreeWidget* tree, const XmlTree& model) {
    tree->clear();
    std::vector<QTreeWidgetItem*> made(model.items.size(), nullptr);
    for (std::size_t i = 0; i < model.items.size(); ++i) {
        const XmlTreeItem& item = model.items[i];
        QTreeWidgetItem* parent =
            item.parent >= 0 ? made[static_cast<std::size_t>(item.parent)] : nullptr;
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, Q(item.text));
        // The model index is stored on the node, so selections report model positions, not tree
        // positions.
        node->setData(0, Qt::UserRole, static_cast<int>(i));
        made[i] = node;
    }
}

int TreeSelection(QTreeWidget* tree) {
    QTreeWidgetItem* item = tree->currentItem();
    // Returns the stored model index of the selected node, or -1 when nothing is selected.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void Help(UINT context) {
    ui::WinHelp(nullptr, ui::HELP_CONTEXT, context);
}

}  // namespace

// -- the column matching --

MatchingColumnView::MatchingColumnView(CMatchingColumnDlg& model, QWidget* owner)
    : QDialog(owner), m_(model) {
    setObjectName(QString::number(kIddMatchingColumn));
    setWindowTitle(Q(CMatchingColumnDlg::kCaption));
    QTreeWidget* file = List(this, kIdcFileList, {Q(CMatchingColumnDlg::kFileHeading)});
    for (std::size_t i = 0; i < m_.samples.size(); ++i) {
        auto* row = new QTreeWidgetItem(file, {Q(m_.samples[i])});
        // Rows keep model order, and the list does not sort, so RowOf on this list matches a
        // sample index.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    columns_ = List(this, kIdcColumnList,
                    {Q(CMatchingColumnDlg::kColumnHeading), Q(CMatchingColumnDlg::kFieldHeading)});
    // The column list is filled before its selection handler is connected.
    ShowRows();
    connect(file, &QTreeWidget::itemSelectionChanged, this,
            [this, file] { m_.SelectFile(RowOf(file)); });
    connect(columns_, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_.SelectColumn(RowOf(columns_)); });

    const auto& texts = CMatchingColumnDlg::kButtonTexts;
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    const UINT ids[] = {kIdcSet, kIdcSetAll, kIdcRelease, kIdcReleaseAll};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        QPushButton* b = IdButton(this, texts[i], ids[i]);
        // The id is captured by value. The default branch handles kIdcReleaseAll, and every action
        // is followed by a rebuild from columnRows.
        connect(b, &QPushButton::clicked, this, [this, id = ids[i]] {
            switch (id) {
                case kIdcSet:
                    m_.Set();
                    break;
                case kIdcSetAll:
                    m_.SetAll();
                    break;
                case kIdcRelease:
                    m_.Release();
                    break;
                default:
                    m_.ReleaseAll();
                    break;
            }
            ShowRows();
        });
        middle->addWidget(b);
    }
    middle->addStretch(1);
    QPushButton* ok = IdButton(this, texts[4], IDOK);
    QPushButton* cancel = IdButton(this, texts[5], IDCANCEL);
    ok->setDefault(true);
    // The model's OnOK runs only on OK; Cancel just closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_.OnOK();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    auto* lists = new QHBoxLayout;
    lists->addWidget(file, 1);
    lists->addLayout(middle);
    lists->addWidget(columns_, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(lists, 1);
    column->addLayout(bottom);
    resize(620, 320);
    // The first column is sized after the dialog's resize, which leaves the field column the rest
    // of the width.
    columns_->header()->resizeSection(0, 180);
}

void MatchingColumnView::ShowRows() {
    // Taken before clear() so the row picked before the rebuild is picked again. For example, 2
    // with five rows selects the third row again, while an index past the new row count leaves
    // nothing selected.
    const int selected = m_.columnSelection;
    columns_->clear();
    for (const CMatchingColumnDlg::ColumnRow& row : m_.columnRows) {
        auto* item = new QTreeWidgetItem(columns_, {Q(row.name), Q(row.fieldText)});
        item->setData(0, Qt::UserRole, row.field);
    }
    if (selected >= 0 && selected < columns_->topLevelItemCount()) {
        columns_->setCurrentItem(columns_->topLevelItem(selected));
    }
}

void MatchingColumnView::keyPressEvent(QKeyEvent* e) {
    // F1 shows this dialog's help and is consumed; other keys keep their default handling.
    if (e->key() == Qt::Key_F1) return Help(CMatchingColumnDlg::kHelpContext);
    QDialog::keyPressEvent(e);
}

// -- the question --

Message2View::Message2View(CMessage2Dlg& model, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddMessage2));
    setWindowTitle(Q(CMessage2Dlg::kCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(Q(model.message), this);
    text->setObjectName(QString::number(kIdcMessage));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The model lays out the message against the label's own font and the owner's rectangle,
    // filling layout.text and layout.dialog used below.
    WidgetMeasurer measurer(text->font());
    model.OnInitDialog(measurer, LOGFONT{}, OwnerRect(owner));
    text->setMinimumWidth(model.layout.text.Width());
    auto* box = new QCheckBox(Q(CMessage2Dlg::kApplyToAllText), this);
    box->setObjectName(QString::number(kIdcApplyToAll));
    box->setChecked(model.checked);
    // The checkbox state is copied into model.checked as it changes, so the model has it when a
    // button is pressed.
    connect(box, &QCheckBox::toggled, this, [&model](bool on) { model.checked = on; });
    const auto& texts = CMessage2Dlg::kButtonTexts;
    QPushButton* yes = IdButton(this, texts[0], IDYES);
    QPushButton* ignore = IdButton(this, texts[1], kIdIgnore);
    QPushButton* cancel = IdButton(this, texts[2], IDCANCEL);
    yes->setDefault(true);
    // The model's handlers decide the code passed to done(), so the model decides what exec()
    // returns.
    connect(yes, &QPushButton::clicked, this, [this, &model] { done(model.OnYes()); });
    connect(ignore, &QPushButton::clicked, this, [this, &model] { done(model.OnIgnore()); });
    connect(cancel, &QPushButton::clicked, this, [this, &model] { done(model.OnCancel()); });
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(ignore);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addWidget(box);
    column->addLayout(buttons);
    const CRect& d = model.layout.dialog;
    // The dialog is at least as large as both the model's rectangle and Qt's size hint, and it is
    // placed at the model's top-left corner.
    resize(std::max(d.Width(), sizeHint().width()), std::max(d.Height(), sizeHint().height()));
    move(d.left, d.top);
}

// -- the report --

EndImportView::EndImportView(CEndImportDlg& model, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddEndImport));
    setWindowTitle(Q(CEndImportDlg::kCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* text = new QLabel(Q(model.message), this);
    text->setObjectName(QString::number(kIdcMessage));
    QPushButton* ok = IdButton(this, "OK", IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
    QPushButton* info = IdButton(this, CEndImportDlg::kErrorButtonText, kIdcErrorInfo);
    auto* label = new QLabel(Q(CEndImportDlg::kErrorListLabel), this);
    label->setObjectName(QString::number(kIdcErrorLabel));
    QTreeWidget* list = List(this, kIdcErrorList,
                             {Q(CEndImportDlg::kHeadings[0]), Q(CEndImportDlg::kHeadings[1]),
                              Q(CEndImportDlg::kHeadings[2])});
    label->setBuddy(list);
    WidgetMeasurer measurer(list->font());
    // The model fills rows and columnWidths using the list's font, and exactly three column widths
    // are then applied.
    model.OnInitDialog(measurer, LOGFONT{});
    for (const CEndImportDlg::Row& row : model.rows) {
        new QTreeWidgetItem(list, {Q(row.line), Q(row.column), Q(row.message)});
    }
    for (int c = 0; c < 3; ++c) list->header()->resizeSection(c, model.columnWidths[c]);
    // The error button shows only when the model asks for it; the label and list start hidden in
    // every case.
    info->setVisible(model.errorButtonShown);
    label->hide();
    list->hide();
    // Clicking reveals the list and hides the button, so this runs at most once; adjustSize then
    // grows the dialog to fit.
    connect(info, &QPushButton::clicked, this, [this, &model, info, label, list] {
        model.ShowErrorInfo();
        label->show();
        list->show();
        info->hide();
        adjustSize();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(info);
    buttons->addStretch(1);
    top->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(label);
    column->addWidget(list, 1);
    // The dialog's size follows the layout, so showing the list enlarges the window.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    list->setMinimumHeight(150);
}

// -- the XML wizard's pages --

namespace {

SheetPageView RecordPageView(CXmlRecordPpg& page, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* prompt = new QLabel(Q(CXmlRecordPpg::kPrompt), w);
    auto* tree = new QTreeWidget(w);
    tree->setObjectName(QString::number(kIdcRecordTree));
    tree->setHeaderHidden(true);
    prompt->setBuddy(tree);
    AddItems(tree, page.tree);
    // The root is expanded only when the page asks for it and the tree has at least one item.
    if (page.rootExpanded && tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, w,
                     [&page, tree] { page.selection = TreeSelection(tree); });
    auto* column = new QVBoxLayout(w);
    column->addWidget(prompt);
    column->addWidget(tree, 1);
    // This page does nothing on the second and third slots of the view it returns.
    return {w, [] {}, {}};
}

SheetPageView ColumnPageView(CXmlColumnPpg& page, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* source = new QLabel(Q(CXmlColumnPpg::kSourceLabel), w);
    auto* target = new QLabel(Q(CXmlColumnPpg::kTargetLabel), w);
    auto* tree = new QTreeWidget(w);
    tree->setObjectName(QString::number(kIdcItemTree));
    tree->setHeaderHidden(true);
    source->setBuddy(tree);
    QTreeWidget* rows =
        List(w, kIdcItemList, {Q(CXmlColumnPpg::kHeadings[0]), Q(CXmlColumnPpg::kHeadings[1])});
    target->setBuddy(rows);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, w,
                     [&page, tree] { page.treeSelection = TreeSelection(tree); });
    QObject::connect(rows, &QTreeWidget::itemSelectionChanged, w,
                     [&page, rows] { page.rowSelection = RowOf(rows); });
    // Rebuilds the rows from page.rows and restores the remembered row index if it still fits. The
    // first column gets half the list width but at least 80 px, so a width of 300 gives 150 and a
    // width of 100 gives 80.
    auto showRows = [&page, rows] {
        const int selected = page.rowSelection;
        rows->clear();
        for (const CXmlColumnPpg::Row& row : page.rows) {
            new QTreeWidgetItem(rows, {Q(row.name), Q(row.itemText)});
        }
        rows->header()->resizeSection(0, std::max(rows->width() / 2, 80));
        if (selected >= 0 && selected < rows->topLevelItemCount()) {
            rows->setCurrentItem(rows->topLevelItem(selected));
        }
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    const UINT ids[] = {kIdcItemSet, kIdcItemAll, kIdcItemRelease, kIdcItemReleaseAll};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        QPushButton* b = IdButton(w, CXmlColumnPpg::kButtonTexts[i], ids[i]);
        // Each button keeps its own copy of showRows along with its id, and refreshes the rows
        // after its page action.
        QObject::connect(b, &QPushButton::clicked, w, [&page, showRows, id = ids[i]] {
            switch (id) {
                case kIdcItemSet:
                    page.Set();
                    break;
                case kIdcItemAll:
                    page.AssignAll();
                    break;
                case kIdcItemRelease:
                    page.Release();
                    break;
                default:
                    page.ReleaseAll();
                    break;
            }
            showRows();
        });
        middle->addWidget(b);
    }
    middle->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(source);
    left->addWidget(tree, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(target);
    right->addWidget(rows, 1);
    auto* row = new QHBoxLayout(w);
    row->addLayout(left, 1);
    row->addLayout(middle);
    row->addLayout(right, 1);
    // Page 1's record may have changed since the last visit.
    auto show = [&page, tree, showRows] {
        // The tree is rebuilt in full from page.tree and fully expanded each time the page is
        // shown, and the rows are refreshed after it.
        AddItems(tree, page.tree);
        tree->expandAll();
        showRows();
    };
    // The refresh goes in the third slot, so it runs when the page is displayed rather than when
    // it is built.
    return {w, [] {}, show};
}

}  // namespace

void RegisterImportViews(ui::DialogRegistry& registry, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    // A generic lambda with explicit template parameters, so callers name them with .template
    // operator()<Model, View>. A null or mismatched model returns the default answer without
    // showing anything, and Rejected becomes IDCANCEL.
    auto view = [parent]<typename Model, typename View>(const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* model = dynamic_cast<Model*>(r.model);
        if (!model) return answer;
        NormalCursorScope cursor;
        View v(*model, parent);
        const int result = v.exec();
        answer.result = result == QDialog::Rejected ? IDCANCEL : result;
        return answer;
    };
    registry.Register(kIddMatchingColumn, [view](const ui::DialogRequest& r) {
        return view.template operator()<CMatchingColumnDlg, MatchingColumnView>(r);
    });
    registry.Register(kIddMessage2, [view](const ui::DialogRequest& r) {
        return view.template operator()<CMessage2Dlg, Message2View>(r);
    });
    registry.Register(kIddEndImport, [view](const ui::DialogRequest& r) {
        ui::DialogAnswer answer = view.template operator()<CEndImportDlg, EndImportView>(r);
        // The report answers IDOK whatever exec() returned, including when the model cast failed.
        answer.result = IDOK;
        return answer;
    });
    RegisterSheetPageView(kIddXmlRecord, [](CPropertyPage& page, QWidget* parent) {
        // A reference dynamic_cast throws std::bad_cast if the page is of another type.
        return RecordPageView(dynamic_cast<CXmlRecordPpg&>(page), parent);
    });
    RegisterSheetPageView(kIddXmlColumn, [](CPropertyPage& page, QWidget* parent) {
        return ColumnPageView(dynamic_cast<CXmlColumnPpg&>(page), parent);
    });
}

}  // namespace designer::qt
