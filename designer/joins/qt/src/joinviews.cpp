/*
 * Qt dialogs that put a face on four dialog models: choosing one join, listing joins, removing
 * tables from the design, and finding a column by name. Each view takes its model by reference and
 * calls the model's OnInitDialog, or Filter, before it builds any widgets, because the widgets are
 * filled from what the model holds. User actions go to model methods, and the view then reads the
 * model again to redraw itself. RegisterJoinViews binds each dialog template id to a factory that
 * checks the request's model type, runs its view modally and turns the outcome into an IDOK or
 * IDCANCEL answer.
 */
#include "designer/joins/qt/joinviews.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "designer/strings.h"
#include "ui/gdi.h"
#include "ui/qt/qt.h"

namespace designer::qt {

namespace {

// Width and height in pixels of each icon cut from the column-image strip. The strip is split into
// squares of this size.
constexpr int kJoinImageWidth = 16;

QString JoinText(const std::string& s) {
    return QString::fromStdString(s);
}

// Each widget's object name is its numeric control id, so the dialog's controls can be found by
// id. Auto-default is off, so Enter only triggers the button that is explicitly made the default.
QPushButton* Button(QWidget* parent, UINT id, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

template <class W>
W* Named(W* w, UINT id) {
    w->setObjectName(QString::number(id));
    return w;
}

// Read-only table used as a report list: whole rows are selected, there are no row numbers, and
// rows stay in the order the model gives them.
QTableWidget* ReportList(QWidget* parent, UINT id) {
    auto* list = Named(new QTableWidget(parent), id);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->setSortingEnabled(false);
    return list;
}

}  // namespace

// Fills the image list from the column-image bitmap, with the colour given by kColumnImageMask
// drawn transparent. If the bitmap cannot be loaded, the list is left uncreated.
void LoadColumnImages(CImageList& images) {
    CBitmap strip;
    if (!strip.LoadBitmap(ControlModule(), CJoinDlg::kBitmapColumnImages)) return;
    if (images.Create(kJoinImageWidth, kJoinImageWidth, ILC_COLOR24 | ILC_MASK, 0, 0)) {
        images.Add(&strip, CJoinDlg::kColumnImageMask);
    }
}

// -- the join dialog (220) --

JoinDlgView::JoinDlgView(CJoinDlg& model, QWidget* owner) : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddJoin));
    setWindowTitle(QString::fromUtf8(CJoinDlg::kCaption));
    LoadColumnImages(images_);
    // Must run before the combo boxes are built, because it fills the table names and the clamped
    // selections that are read below.
    model_.OnInitDialog();
    auto* grid = new QGridLayout;
    const UINT tableIds[2] = {CJoinDlg::kIdcTable1, CJoinDlg::kIdcTable2};
    const UINT columnIds[2] = {CJoinDlg::kIdcColumn1, CJoinDlg::kIdcColumn2};
    const char* tableLabels[2] = {"テーブル(&1)", "テーブル(&2)"};
    const char* columnLabels[2] = {"列(&1)", "列(&2)"};
    for (int side = 0; side < 2; ++side) {
        tables_[side] = Named(new QComboBox(this), tableIds[side]);
        // Both sides list the same tables, so a combo index is the same as a table index in the
        // command.
        for (const std::string& t : model_.Tables()) tables_[side]->addItem(JoinText(t));
        tables_[side]->setCurrentIndex(model_.TableSelection(side));
        columns_[side] = Named(new QComboBox(this), columnIds[side]);
        FillColumns(side);
        auto* tl = new QLabel(QString::fromUtf8(tableLabels[side]), this);
        tl->setBuddy(tables_[side]);
        auto* cl = new QLabel(QString::fromUtf8(columnLabels[side]), this);
        cl->setBuddy(columns_[side]);
        grid->addWidget(tl, 0, side);
        grid->addWidget(tables_[side], 1, side);
        grid->addWidget(cl, 2, side);
        grid->addWidget(columns_[side], 3, side);
        // activated fires only for user choices, so the setCurrentIndex calls made in FillColumns
        // and here do not feed back into the model.
        connect(tables_[side], QOverload<int>::of(&QComboBox::activated), this,
                [this, side](int index) {
                    // The model reloads its column list and resets the column selection to -1. The
                    // radio texts are refreshed because they name the chosen tables.
                    model_.OnTableChanged(side, index);
                    FillColumns(side);
                    ShowRadioTexts();
                });
        connect(columns_[side], QOverload<int>::of(&QComboBox::activated), this,
                [this, side](int index) { model_.SetColumnSelection(side, index); });
    }
    auto* group = new QButtonGroup(this);
    const UINT radioIds[3] = {CJoinDlg::kIdcEqual, CJoinDlg::kIdcKeepFirst,
                              CJoinDlg::kIdcKeepSecond};
    auto* radios = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        radios_[i] = Named(new QRadioButton(this), radioIds[i]);
        // The model maps the join kind to a radio id. For example, kind 2 checks kKeepFirst.
        radios_[i]->setChecked(model_.CheckedRadio() == radioIds[i]);
        group->addButton(radios_[i]);
        radios->addWidget(radios_[i]);
        const UINT id = radioIds[i];
        // toggled fires both for the button that turns off and for the one that turns on, so only
        // the checked one is reported.
        connect(radios_[i], &QRadioButton::toggled, this, [this, id](bool on) {
            if (on) model_.CheckRadio(id);
        });
    }
    ShowRadioTexts();
    auto* ok = Button(this, IDOK, "OK");
    auto* cancel = Button(this, IDCANCEL, "キャンセル");
    ok->setDefault(true);
    // The dialog closes only if the model accepts the choice. On a rejected choice the model has
    // already shown its message, and the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (model_.OnOK()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(radios);
    column->addLayout(buttons);
}

// Rebuilds one side's combo from the model's column list, with type icons, and then shows the
// model's column selection. An index of -1 leaves the box empty.
void JoinDlgView::FillColumns(int side) {
    columns_[side]->clear();
    for (const JoinListItem& c : model_.Columns(side)) {
        columns_[side]->addItem(ui::qt::IconOf(&images_, c.image), JoinText(c.text));
    }
    columns_[side]->setCurrentIndex(model_.ColumnSelection(side));
}

// Radio captions are read again from the model each time, since the two outer-join captions
// contain the currently chosen table names.
void JoinDlgView::ShowRadioTexts() {
    const UINT radioIds[3] = {CJoinDlg::kIdcEqual, CJoinDlg::kIdcKeepFirst,
                              CJoinDlg::kIdcKeepSecond};
    for (int i = 0; i < 3; ++i) radios_[i]->setText(JoinText(model_.RadioText(radioIds[i])));
}

// -- the join list (231) --

JoinInfoDlgView::JoinInfoDlgView(CJoinInfoDlg& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddJoinInfo));
    setWindowTitle(QString::fromUtf8(CJoinInfoDlg::kCaption));
    LoadColumnImages(images_);
    model_.OnInitDialog();
    list_ = ReportList(this, CJoinInfoDlg::kIdcList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnCount(3);
    list_->setHorizontalHeaderLabels({QString::fromUtf8("結合列1"), QString::fromUtf8("結合列2"),
                                      QString::fromUtf8("結合種別")});
    list_->setColumnWidth(0, 160);
    list_->setColumnWidth(1, 160);
    list_->setColumnWidth(2, 80);
    list_->setMinimumSize(420, 200);
    auto* add = Button(this, CJoinInfoDlg::kIdcAdd, "追加(&A)");
    edit_ = Button(this, CJoinInfoDlg::kIdcEdit, "編集(&E)");
    delete_ = Button(this, CJoinInfoDlg::kIdcDelete, "削除(&D)");
    auto* close = Button(this, IDOK, "閉じる");
    // No selected row is sent as -1. The model then disables Edit and Delete, and ShowButtons
    // mirrors that.
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto rows = list_->selectionModel()->selectedRows();
        model_.Select(rows.isEmpty() ? -1 : rows.first().row());
        ShowButtons();
    });
    // Add, Edit and Delete each make the model rebuild its rows, so the whole table is drawn again
    // afterwards.
    connect(add, &QPushButton::clicked, this, [this] {
        model_.OnAdd();
        ShowRows();
    });
    connect(edit_, &QPushButton::clicked, this, [this] {
        model_.OnEdit();
        ShowRows();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        model_.OnDelete();
        ShowRows();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* row = new QHBoxLayout(this);
    row->addWidget(list_, 1);
    row->addLayout(buttons);
    ShowRows();
}

// Signals are blocked while the table is rebuilt so that clearing items and the selection does not
// call model_.Select. After a Refresh the model has already reset its selection to -1, and
// clearSelection keeps the widget in step with that.
void JoinInfoDlgView::ShowRows() {
    const QSignalBlocker block(list_);
    list_->setRowCount(static_cast<int>(model_.Rows().size()));
    for (int r = 0; r < static_cast<int>(model_.Rows().size()); ++r) {
        const auto& row = model_.Rows()[static_cast<std::size_t>(r)];
        list_->setItem(r, 0,
                       new QTableWidgetItem(ui::qt::IconOf(&images_, row.first.image),
                                            JoinText(row.first.text)));
        list_->setItem(r, 1,
                       new QTableWidgetItem(ui::qt::IconOf(&images_, row.second.image),
                                            JoinText(row.second.text)));
        list_->setItem(r, 2, new QTableWidgetItem(JoinText(row.kind)));
    }
    list_->clearSelection();
    ShowButtons();
}

void JoinInfoDlgView::ShowButtons() {
    edit_->setEnabled(model_.IsEnabled(CJoinInfoDlg::kIdcEdit));
    delete_->setEnabled(model_.IsEnabled(CJoinInfoDlg::kIdcDelete));
}

// -- the remove-tables dialog (175) --

DeleteTableDlgView::DeleteTableDlgView(CDeleteTableDlg& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddDeleteTable));
    setWindowTitle(QString::fromUtf8(CDeleteTableDlg::kCaption));
    model_.OnInitDialog();
    auto* label = new QLabel(QString::fromUtf8("使用している表(&T)"), this);
    list_ = ReportList(this, CDeleteTableDlg::kIdcList);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    label->setBuddy(list_);
    list_->setMinimumSize(320, 200);
    deleteAll_ = Button(this, CDeleteTableDlg::kIdcDeleteAll, "すべて削除(&A)");
    delete_ = Button(this, IDOK, "削除(&D)");
    auto* close = Button(this, IDCANCEL, "閉じる(&C)");
    // The widget selection is copied into the model's per-row flags first, so that OnListClick and
    // the button states see the current selection.
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        TakeSelection();
        model_.OnListClick();
        ShowButtons();
    });
    connect(list_, &QTableWidget::itemDoubleClicked, this, [this] { delete_->click(); });
    // The widget selection is copied before deleting because OnOK removes the rows that are
    // flagged as selected. The list is redrawn even when the dialog is about to close, and closing
    // happens only once no rows are left.
    connect(delete_, &QPushButton::clicked, this, [this] {
        TakeSelection();
        const BOOL done = model_.OnOK();
        ShowRows();
        if (done) accept();
    });
    // Delete all always closes the dialog, whatever tables the model could not remove.
    connect(deleteAll_, &QPushButton::clicked, this, [this] {
        model_.OnDeleteAll();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(deleteAll_);
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    ShowRows();
}

// Rebuilds the headings and rows from the model, then selects again the rows whose selected flag
// is set. Signals stay blocked so that selectRow does not run TakeSelection and overwrite those
// flags in the middle of the rebuild.
void DeleteTableDlgView::ShowRows() {
    const QSignalBlocker block(list_);
    const std::vector<std::string> headings = model_.Headings();
    list_->setColumnCount(static_cast<int>(headings.size()));
    QStringList labels;
    for (const std::string& h : headings) labels << JoinText(h);
    list_->setHorizontalHeaderLabels(labels);
    list_->setRowCount(static_cast<int>(model_.Rows().size()));
    for (int r = 0; r < static_cast<int>(model_.Rows().size()); ++r) {
        const auto& row = model_.Rows()[static_cast<std::size_t>(r)];
        int c = 0;
        // With an owner column, the table text goes into column 1 instead of column 0.
        if (model_.HasOwnerColumn())
            list_->setItem(r, c++, new QTableWidgetItem(JoinText(row.owner)));
        list_->setItem(r, c, new QTableWidgetItem(JoinText(row.text)));
        if (row.selected) list_->selectRow(r);
    }
    list_->resizeColumnsToContents();
}

// Column 0 holds the owner or the table text, and every row fills it, so the selection state of
// that cell stands for the whole row.
void DeleteTableDlgView::TakeSelection() {
    for (int r = 0; r < static_cast<int>(model_.Rows().size()); ++r) {
        const QTableWidgetItem* item = list_->item(r, 0);
        model_.SetSelected(r, item && item->isSelected());
    }
}

void DeleteTableDlgView::ShowButtons() {
    deleteAll_->setEnabled(model_.IsEnabled(CDeleteTableDlg::kIdcDeleteAll));
    delete_->setEnabled(model_.IsEnabled(IDOK));
}

// -- the find-column dialog (243) --

ZoomTableView::ZoomTableView(CZoomTable& model, QWidget* owner) : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddZoomTable));
    setWindowTitle(QString::fromUtf8(CZoomTable::kCaption));
    auto* group = new QGroupBox(QString::fromUtf8("条件"), this);
    auto* prefix =
        Named(new QRadioButton(QString::fromUtf8("前方一致(&T)"), group), CZoomTable::kIdcPrefix);
    auto* partial =
        Named(new QRadioButton(QString::fromUtf8("部分一致(&P)"), group), CZoomTable::kIdcPartial);
    // Mode 0 is prefix matching and mode 1 is substring matching, as used by CZoomTable::Filter.
    prefix->setChecked(model_.Mode() == 0);
    partial->setChecked(model_.Mode() == 1);
    auto* modes = new QHBoxLayout(group);
    modes->addWidget(prefix);
    modes->addWidget(partial);
    auto* text = Named(new QLineEdit(this), CZoomTable::kIdcText);
    list_ = Named(new QListWidget(this), CZoomTable::kIdcList);
    list_->setMinimumSize(240, 200);
    add_ = Button(this, CZoomTable::kIdcAdd, "追加(&A)");
    auto* close = Button(this, IDCANCEL, "終了");
    connect(prefix, &QRadioButton::clicked, this, [this] {
        model_.SetMode(0);
        ShowList();
    });
    connect(partial, &QRadioButton::clicked, this, [this] {
        model_.SetMode(1);
        ShowList();
    });
    connect(text, &QLineEdit::textChanged, this, [this](const QString& t) {
        model_.SetText(t.toStdString());
        ShowList();
    });
    // Changes to the current row set by ShowList are blocked, so this only reports rows the user
    // picks.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.Select(row);
        add_->setEnabled(model_.AddEnabled());
    });
    // Adding does not close the dialog, so several columns can be added one after another.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { model_.OnAdd(); });
    connect(add_, &QPushButton::clicked, this, [this] { model_.OnAdd(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addWidget(text);
    left->addWidget(list_, 1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    // Filter runs before the first ShowList so that the list reflects the model's current mode and
    // text.
    model_.Filter();
    ShowList();
}

// Rebuilds the list from the filtered names in their sorted order. With signals blocked,
// setCurrentRow(-1) leaves the model's selection at the -1 that Filter set. Updates are turned off
// so that the list repaints only once.
void ZoomTableView::ShowList() {
    const QSignalBlocker block(list_);
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const auto& [name, position] : model_.Listed()) list_->addItem(JoinText(name));
    list_->setCurrentRow(-1);
    list_->setUpdatesEnabled(true);
    add_->setEnabled(model_.AddEnabled());
}

void RegisterJoinViews(ui::DialogRegistry& registry, QWidget* owner) {
    // QPointer turns null if the owner widget is destroyed, so a later request opens a dialog with
    // no parent instead of one whose parent pointer no longer points to a live widget.
    QPointer<QWidget> parent(owner);
    registry.Register(kIddJoin, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        // A request whose model is not a CJoinDlg gets the default answer, and no dialog is shown.
        if (auto* model = dynamic_cast<CJoinDlg*>(r.model)) {
            JoinDlgView view(*model, parent);
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
    registry.Register(kIddJoinInfo, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CJoinInfoDlg*>(r.model)) {
            JoinInfoDlgView view(*model, parent);
            view.exec();
            // The join list has no cancel path, so it always reports IDOK.
            answer.result = IDOK;
        }
        return answer;
    });
    registry.Register(kIddDeleteTable, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CDeleteTableDlg*>(r.model)) {
            DeleteTableDlgView view(*model, parent);
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
    registry.Register(kIddZoomTable, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CZoomTable*>(r.model)) {
            ZoomTableView view(*model, parent);
            // The answer's result is left at its default, since the find-column dialog only adds
            // columns while it is open.
            view.exec();
        }
        return answer;
    });
}

}  // namespace designer::qt
