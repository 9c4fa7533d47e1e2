// The views of the item dialogs: widgets laid out from the dialogs' named
// controls, filled from the dialogs' state after every action of the user.
#include "shared/itemviews.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/itemdialogs.h"

inline namespace SHARED_ITEMS_NS {
namespace itemdlg {

namespace {

// One hook shared by every view; when it holds a function, Run hands it the open dialog, and
// SetViewProbe replaces it.
std::function<void(QDialog&)>& Probe() {
    static std::function<void(QDialog&)> probe;
    return probe;
}

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The two picture sets of the lists, drawn here. Their numbers overlap: in
// the item list 2 and 3 are a key and 4 and 5 a pen; in the command's item
// list image 2t is the picture of data type class t and 2t + 1 the same
// with a tick.
enum class Pictures { Marks, Types };

// Draws a 16×16 picture on a transparent pixmap. In the marks set both numbers of the key and of
// the pen pairs draw the same picture, and any other number gives an empty picture. In the types
// set t = image / 2 picks the glyph: image 7 gives t = 3, "123" in the small font, and being odd
// also a red tick. A t outside 0..8 falls back to "01".
QIcon Picture(Pictures set, int image) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (set == Pictures::Marks) {
        if (image == kImageKey || image == kImageKey + 1) {
            p.setPen(QPen(QColor(160, 120, 0), 2));
            p.drawEllipse(QRectF(2, 2, 6, 6));
            p.drawLine(7, 7, 14, 14);
            p.drawLine(11, 11, 13, 9);
        } else if (image == kImagePen || image == kImagePen + 1) {
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.drawLine(3, 13, 13, 3);
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(2, 14, 4, 12);
        }
        return QIcon(pm);
    }
    // Nine glyphs indexed by t; t = 0 is drawn in red.
    static const char* const kTypes[] = {"×", "A", "あ", "123", "日", "時", "日時", "01", "01"};
    const int t = image / 2;
    p.setPen(t == 0 ? Qt::red : Qt::black);
    QFont f = p.font();
    // Glyphs for t = 3, 6, 7 and 8 get 7-pixel type so they fit the 16-pixel square; the others
    // get 12.
    f.setPixelSize(t == 3 || t == 6 || t >= 7 ? 7 : 12);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
               QString::fromUtf8(t >= 0 && t < 9 ? kTypes[t] : "01"));
    // Odd numbers add the tick in the lower right corner.
    if (image % 2) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(9, 12, 11, 14);
        p.drawLine(11, 14, 15, 9);
    }
    return QIcon(pm);
}

// A dialog that sends F1 to the presenter's help request.
class View : public QDialog {
  public:
    View(CQorDialog& model, const char* caption, const QFont& font, QWidget* parent)
        : QDialog(parent), model_(model) {
        setWindowTitle(QString::fromUtf8(caption));
        setFont(font);
    }
    int Run() {
        // A zero-delay timer fires only once exec's event loop runs, so the probe gets the dialog
        // already shown.
        if (Probe()) QTimer::singleShot(0, this, [this] { Probe()(*this); });
        // Only acceptance gives IDOK; Cancel, Escape or closing the window all give IDCANCEL.
        return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // F1 goes to the presenter with a local HELPINFO and stops here; every other key gets
        // QDialog's handling.
        if (e->key() == Qt::Key_F1) {
            HELPINFO info;
            model_.OnHelpInfo(&info);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    // OK asks the presenter, which may keep the dialog open.
    QDialogButtonBox* Buttons(bool cancel, const char* okText = nullptr) {
        auto* box = new QDialogButtonBox(this);
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        if (okText) ok->setText(QString::fromUtf8(okText));
        ok->setObjectName("ok");
        if (cancel) {
            box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
                ->setObjectName("cancel");
        }
        // The presenter hears OK first and the dialog closes only if it then reports ended; Sync
        // runs either way, so a refused OK shows what the presenter changed, such as focus.
        connect(box, &QDialogButtonBox::accepted, this, [this] {
            model_.OnOK();
            if (model_.IsEnded()) accept();
            Sync();
        });
        // Cancel closes without asking the presenter.
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        return box;
    }
    // Copies the presenter's state into the widgets; the base does nothing.
    virtual void Sync() {}

  private:
    // Held by reference, so the presenter must outlive the view, as it does in the Run functions.
    CQorDialog& model_;
};

QComboBox* Combo(const ComboState& state, QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const std::string& e : state.entries) c->addItem(Q(e));
    // A selection of -1 leaves nothing selected.
    c->setCurrentIndex(state.selection);
    return c;
}

void Refill(QComboBox* c, const ComboState& state) {
    // Blocking signals keeps the clear and refill from reporting index changes.
    QSignalBlocker block(c);
    c->clear();
    for (const std::string& e : state.entries) c->addItem(Q(e));
    c->setCurrentIndex(state.selection);
}

// A label whose mnemonic "(&V)" moves the focus to the field it names.
QLabel* Label(const char* text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(field);
    return label;
}

class ItemView : public View {
  public:
    ItemView(CItemInfoDlg& d, const QFont& font, QWidget* parent)
        : View(d, "項目のプロパティ", font, parent), d_(d) {
        auto* form = new QFormLayout;
        // Each read-only label takes its control ID as decimal object name, so code holding the
        // dialog, such as the probe, can find it.
        auto text = [&](const char* label, UINT id) {
            auto* l = new QLabel(Q(d.Text(id)), this);
            l->setObjectName(QString::number(id));
            form->addRow(QString::fromUtf8(label), l);
            return l;
        };
        QLabel* name = text("列名", kColumnNameText);
        // The tooltip shows the whole column name as well.
        name->setToolTip(Q(d.Text(kColumnNameText)));
        text("データ形式", kTypeText);
        text("長さ", kLengthText);
        text("Null", kNullText);
        text("Key", kKeyText);
        key_ = new QCheckBox(QStringLiteral("キー項目にする(&K)"), this);
        key_->setChecked(d.GetKeyCheck());
        // The key check goes straight to the presenter, with no Sync.
        connect(key_, &QCheckBox::toggled, this, [this](bool on) { d_.SetKeyCheck(on); });
        form->addRow(key_);
        ime_ = Combo(d.InputModes(), this);
        // activated fires only on the user's choice, not on setCurrentIndex.
        connect(ime_, &QComboBox::activated, this, [this](int i) { d_.SelectInputMode(i); });
        form->addRow(QStringLiteral("日本語入力(&J)"), ime_);
        operators_ = Combo(d.Operators(), this);
        value_ = new QLineEdit(this);
        // Sync follows, so the value field takes the text and enabled state the presenter now
        // gives.
        connect(operators_, &QComboBox::activated, this, [this](int i) {
            d_.SelectOperator(i);
            Sync();
        });
        // textEdited fires only on typing, so Sync's setText doesn't come back here.
        connect(value_, &QLineEdit::textEdited, this,
                [this](const QString& t) { d_.SetValueText(t.toStdString()); });
        auto* bulk = new QHBoxLayout;
        bulk->addWidget(operators_);
        bulk->addWidget(value_);
        // The mnemonic moves focus to the operator combo, the first of the pair.
        form->addRow(Label("一括更新する値(&V)", operators_, this), bulk);
        // Which rows show is read once here; Sync never changes it.
        const ControlStates& s = d.States();
        form->setRowVisible(key_, s.IsShown(kKeyCheck));
        form->setRowVisible(ime_, s.IsShown(kInputModeCombo));
        form->setRowVisible(bulk, s.IsShown(kOperatorCombo));
        auto* top = new QVBoxLayout(this);
        top->addLayout(form);
        top->addWidget(Buttons(true));
        Sync();
    }

  private:
    // Only the value field is refreshed; labels, check box and combos keep what construction gave
    // them.
    void Sync() override {
        value_->setText(Q(d_.GetValueText()));
        value_->setEnabled(d_.States().IsEnabled(kValueEdit));
        if (d_.GetFocusId() == kValueEdit) value_->setFocus();
    }
    CItemInfoDlg& d_;
    QCheckBox* key_;
    QComboBox* ime_;
    QComboBox* operators_;
    QLineEdit* value_;
};

// A flat list with one column per name whose focus spans the whole row.
QTreeWidget* List(const std::vector<std::string>& columns, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const std::string& c : columns) headers << Q(c);
    list->setHeaderLabels(headers);
    list->setAllColumnsShowFocus(true);
    return list;
}

// Sizes every column to its header and contents, and makes the list wide
// enough to show them all beside its vertical scroll bar.
void FitColumns(QTreeWidget* list) {
    // For example, a header 300 wide, frames of 1 and a 17-pixel scroll bar give a minimum width
    // of 320.
    for (int i = 0; i < list->columnCount(); ++i) list->resizeColumnToContents(i);
    list->setMinimumWidth(list->header()->length() + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
}

// Sets as many cells as the row has, leaving any further columns alone; a negative image removes
// the icon.
void FillRow(QTreeWidgetItem* item, const ListRow& row, Pictures set) {
    for (std::size_t i = 0; i < row.cells.size(); ++i)
        item->setText(static_cast<int>(i), Q(row.cells[i]));
    item->setIcon(0, row.image >= 0 ? Picture(set, row.image) : QIcon());
}

class ListView : public View {
  public:
    ListView(CItemInfoListDlg& d, const QFont& font, QWidget* parent)
        : View(d, "複数項目のプロパティ", font, parent), d_(d) {
        list_ = List(d.Columns(), this);
        list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Rows go in in model order, so list index i is model row i, which the selection handler
        // and Sync rely on.
        for (const ListRow& r : d.Rows()) FillRow(new QTreeWidgetItem(list_), r, Pictures::Marks);
        FitColumns(list_);
        connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
            // Sync's setSelected calls fire this signal; without the guard each would send a
            // partial selection back and sync again.
            if (syncing_) return;
            std::set<int> rows;
            // Rows are list indexes; the set keeps them sorted and unique.
            for (QTreeWidgetItem* it : list_->selectedItems())
                rows.insert(list_->indexOfTopLevelItem(it));
            d_.SelectRows(rows);
            Sync();
        });
        auto* top = new QVBoxLayout(this);
        top->addWidget(list_);
        auto* keys = new QHBoxLayout;
        key_ = new QPushButton(this);
        key_->setObjectName("key");
        count_ = new QLabel(this);
        keys->addWidget(key_);
        keys->addWidget(count_);
        auto* countLabel = new QLabel(QStringLiteral("項目にキーが指定されています。"), this);
        keys->addWidget(countLabel);
        // After the key button the whole list is refreshed, so key marks and the count follow.
        connect(key_, &QPushButton::clicked, this, [this] {
            d_.PressKeyButton();
            Sync();
        });
        auto* form = new QFormLayout;
        ime_ = Combo(d.InputModes(), this);
        // Here a new input mode is followed by Sync, unlike in the single-item view.
        connect(ime_, &QComboBox::activated, this, [this](int i) {
            d_.SelectInputMode(i);
            Sync();
        });
        operators_ = Combo(d.Operators(), this);
        value_ = new QLineEdit(this);
        connect(operators_, &QComboBox::activated, this, [this](int i) {
            d_.SelectOperator(i);
            Sync();
        });
        // Each keystroke goes to the presenter and Sync follows.
        connect(value_, &QLineEdit::textEdited, this, [this](const QString& t) {
            d_.EditValue(t.toStdString());
            Sync();
        });
        auto* bulk = new QHBoxLayout;
        bulk->addWidget(operators_);
        bulk->addWidget(value_);
        form->addRow(QStringLiteral("日本語入力(&J)"), ime_);
        form->addRow(Label("一括更新する値(&V)", operators_, this), bulk);
        const ControlStates& s = d.States();
        form->setRowVisible(ime_, s.IsShown(kInputModeCombo));
        form->setRowVisible(bulk, s.IsShown(kOperatorCombo));
        top->addLayout(keys);
        // The key button, the count and its text show or hide together.
        for (QWidget* w : {static_cast<QWidget*>(key_), static_cast<QWidget*>(count_),
                           static_cast<QWidget*>(countLabel)})
            w->setVisible(s.IsShown(kKeyText));
        top->addLayout(form);
        top->addWidget(Buttons(true));
        Sync();
    }

  private:
    void Sync() override {
        syncing_ = true;
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = list_->topLevelItem(i);
            // Model row i is read for each list item, so the model must still have at least as
            // many rows as were added.
            FillRow(it, d_.Rows()[i], Pictures::Marks);
            it->setSelected(d_.Selected().count(i) != 0);
        }
        // Only column 2 is fitted again; the others keep their first widths.
        list_->resizeColumnToContents(2);
        key_->setText(Q(d_.GetKeyButtonText()));
        count_->setText(Q(d_.GetKeyCountText()));
        Refill(ime_, d_.InputModes());
        Refill(operators_, d_.Operators());
        // Text is set only when it differs, so typing keeps its cursor position.
        if (value_->text() != Q(d_.GetValueText())) value_->setText(Q(d_.GetValueText()));
        value_->setEnabled(d_.States().IsEnabled(kValueEdit));
        if (d_.GetFocusId() == kItemList) list_->setFocus();
        syncing_ = false;
    }
    CItemInfoListDlg& d_;
    QTreeWidget* list_;
    QPushButton* key_;
    QLabel* count_;
    QComboBox* ime_;
    QComboBox* operators_;
    QLineEdit* value_;
    bool syncing_ = false;
};

class CommandView : public View {
  public:
    // Read-only: no Sync, and one button.
    CommandView(CCommandInfoDlg& d, const QFont& font, QWidget* parent)
        : View(d, "コマンド情報", font, parent) {
        auto* top = new QVBoxLayout(this);
        auto* name = new QHBoxLayout;
        name->addWidget(new QLabel(QStringLiteral("コマンド名"), this));
        auto* text = new QLabel(Q(d.GetCommandName()), this);
        text->setObjectName(QString::number(kCommandNameText));
        name->addWidget(text, 1);
        top->addLayout(name);
        QTreeWidget* list = List(d.Columns(), this);
        for (const ListRow& r : d.Rows()) {
            auto* it = new QTreeWidgetItem(list);
            FillRow(it, r, Pictures::Types);
            // Column 0 also keeps the row's data under Qt::UserRole.
            it->setData(0, Qt::UserRole, r.data);
            // Columns 2 and 3 are aligned right.
            for (int c : {2, 3}) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        FitColumns(list);
        top->addWidget(list);
        // No Cancel; OK reads "閉じる" but still goes through the presenter's OnOK.
        top->addWidget(Buttons(false, "閉じる"));
    }
};

}  // namespace

// Each Run function builds its view on the stack, runs it modally and returns IDOK or IDCANCEL.
int RunItemView(CItemInfoDlg& dlg, const QFont& font, QWidget* parent) {
    ItemView v(dlg, font, parent);
    return v.Run();
}

int RunListView(CItemInfoListDlg& dlg, const QFont& font, QWidget* parent) {
    ListView v(dlg, font, parent);
    return v.Run();
}

int RunCommandView(CCommandInfoDlg& dlg, const QFont& font, QWidget* parent) {
    CommandView v(dlg, font, parent);
    return v.Run();
}

// An empty function turns the probe off.
void SetViewProbe(std::function<void(QDialog&)> probe) {
    Probe() = std::move(probe);
}

}  // namespace itemdlg
}  // namespace SHARED_ITEMS_NS
