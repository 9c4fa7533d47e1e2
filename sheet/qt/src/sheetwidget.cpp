/*
 * Hosts a grid control inside a Qt widget and builds the grid's property page from Qt controls.
 * SheetWidget installs the Qt editor, item dialogs and progress dialog before creating the
 * control. It then moves the control's frame into itself and keeps the control at the widget's
 * size. PropPageWidget lays out the items of dialog 200 from a table in dialog units, writes the
 * user's edits into the page's fields by control id, and fills the controls back from those
 * fields. A loading flag keeps that filling from being written back as edits.
 */
#include "sheetqt/sheetwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "sheetqt/editor.h"
#include "sheetqt/itemdialogs.h"
#include "sheetqt/progress.h"
#include "ui/qt/qt.h"

namespace sheetqt {

SheetWidget::SheetWidget(QWidget* parent) : QWidget(parent) {
    // These are installed before the control is created, so the control uses them from the start.
    sheet::InstallEditor();
    sheet::InstallItemDialogs();
    sheet::InstallProgressDialog();
    ctrl_ = std::make_unique<CVantorSheetCtrl>();
    // The widget may still be zero-sized, so the control gets at least 1 by 1.
    ctrl_->Create(WS_VISIBLE, CRect(0, 0, std::max(width(), 1), std::max(height(), 1)), nullptr, 0);
    // The control's window becomes a child of this widget.
    if (QWidget* client = ui::qt::ClientWidget(ctrl_.get())) {
        // The client's parent frame is moved, so the whole control window becomes this widget's
        // child.
        QWidget* frame = client->parentWidget();
        frame->setParent(this);
        frame->show();
    }
}

SheetWidget::~SheetWidget() {
    // The control is destroyed first, while the moved frame is still a child of this widget.
    ctrl_.reset();
}

void SheetWidget::resizeEvent(QResizeEvent*) {
    // The control always fills the whole widget.
    ctrl_->MoveWindow(0, 0, width(), height(), TRUE);
}

namespace {
// Coordinates are in dialog units. Items with id 0 are placed but not recorded in items_.
struct DialogItem {
    enum Kind { Group, Label, Edit, Check, List } kind;
    UINT id;  // 0 for the static items
    const char* text;
    int x, y, cx, cy;
};

// Dialog 200 in the resource's order.
constexpr DialogItem kItems[] = {
    {DialogItem::Group, 0, "サイズ", 7, 7, 82, 48},
    {DialogItem::Label, 0, "行(&R)", 14, 21, 22, 8},
    {DialogItem::Edit, 202, "", 39, 19, 40, 12},
    {DialogItem::Label, 0, "列(&C)", 14, 38, 21, 8},
    {DialogItem::Edit, 201, "", 39, 36, 40, 12},
    {DialogItem::Group, 0, "列ガイド", 7, 59, 82, 30},
    {DialogItem::Label, 0, "高さ(&E)", 14, 73, 22, 8},
    {DialogItem::Edit, 203, "", 39, 71, 25, 12},
    {DialogItem::Label, 0, "Pixel", 68, 73, 15, 8},
    {DialogItem::Group, 0, "行ガイド", 7, 93, 82, 48},
    {DialogItem::Label, 0, "幅(&W)", 14, 106, 18, 8},
    {DialogItem::Edit, 204, "", 39, 104, 25, 12},
    {DialogItem::Label, 0, "Pixel", 68, 106, 15, 8},
    {DialogItem::Label, 0, "高さ(&H)", 14, 124, 24, 8},
    {DialogItem::Edit, 206, "", 39, 122, 25, 12},
    {DialogItem::Label, 0, "Pixel", 68, 124, 15, 8},
    {DialogItem::Group, 0, "選択", 95, 7, 81, 56},
    {DialogItem::Check, 210, "全体の選択(&A)", 102, 19, 59, 10},
    {DialogItem::Check, 209, "列の選択(&L)", 102, 33, 51, 10},
    {DialogItem::Check, 208, "行の選択(&O)", 102, 47, 53, 10},
    {DialogItem::Label, 0, "マウス感度(&M)", 7, 149, 47, 8},
    {DialogItem::Edit, 212, "", 58, 147, 20, 12},
    {DialogItem::Label, 0, "リターンキーを押された時の動作(&D)", 7, 167, 114, 8},
    {DialogItem::List, 205, "", 123, 165, 30, 66},
    {DialogItem::Check, 211, "編集可能(&I)", 102, 71, 52, 10},
};

// The text is kept as is, so the resource's & markers serve as Qt's shortcut markers.
QString Mnemonic(const char* text) {
    return QString::fromUtf8(text);
}
}  // namespace

PropPageWidget::PropPageWidget(QWidget* parent) : QWidget(parent) {
    // Dialog units of the page's font: a quarter of the average character
    // width across, an eighth of the height down.
    const QFontMetrics fm(ui::qt::ToQFont(sheet::DefaultFont(400)));
    // With an average width of 6 and a height of 12, x 14 becomes 21 pixels and y 21 becomes 31.
    const int bx = std::max(fm.averageCharWidth(), 1), by = std::max(fm.height(), 1);
    setFont(ui::qt::ToQFont(sheet::DefaultFont(400)));
    auto place = [&](QWidget* w, const DialogItem& it) {
        w->setGeometry(it.x * bx / 4, it.y * by / 8, it.cx * bx / 4, it.cy * by / 8);
    };
    // The page is 230 by 200 dialog units.
    resize(230 * bx / 4, 200 * by / 8);
    for (const DialogItem& it : kItems) {
        QWidget* w = nullptr;
        switch (it.kind) {
            case DialogItem::Group:
                w = new QGroupBox(Mnemonic(it.text), this);
                break;
            case DialogItem::Label:
                w = new QLabel(Mnemonic(it.text), this);
                break;
            case DialogItem::Edit: {
                auto* e = new QLineEdit(this);
                // Only edit 212 is limited to digits, and an empty text is still accepted.
                if (it.id == 212)
                    e->setValidator(
                        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
                const UINT id = it.id;
                // textEdited fires only for the user's typing, not for setText. loading_ guards
                // the field as well.
                QObject::connect(e, &QLineEdit::textEdited, e, [this, id](const QString& t) {
                    if (!loading_) page_.SetField(id, t.toStdString());
                });
                w = e;
                break;
            }
            case DialogItem::Check: {
                auto* c = new QCheckBox(Mnemonic(it.text), this);
                const UINT id = it.id;
                // Check box 211 is linked to nothing.
                if (id != 211) {
                    QObject::connect(c, &QCheckBox::clicked, c, [this, id](bool on) {
                        if (!loading_) page_.SetField(id, on ? "1" : "0");
                    });
                }
                w = c;
                break;
            }
            case DialogItem::List: {
                auto* l = new QComboBox(this);
                // Entries keep the order of kDirectionItems, so the stored index picks the same
                // item.
                for (const char* text : sheet::kDirectionItems) l->addItem(QString::fromUtf8(text));
                const UINT id = it.id;
                // The chosen index is stored as a decimal string, for example "2".
                QObject::connect(l, &QComboBox::activated, l, [this, id](int index) {
                    if (!loading_) page_.SetField(id, std::to_string(index));
                });
                w = l;
                break;
            }
        }
        place(w, it);
        // The resource height of 66 covers the drop list; the box itself gets its size hint, at
        // least 12 pixels.
        if (it.kind == DialogItem::List)
            w->resize(w->width(), std::max(w->sizeHint().height(), 12));
        if (it.id) items_[it.id] = w;
    }
    Show();
}

QWidget* PropPageWidget::Item(UINT id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

HRESULT PropPageWidget::Load(IDispatch* control) {
    // The fields are shown even when Load fails, and its result is passed back.
    HRESULT hr = page_.Load(control);
    Show();
    return hr;
}

// Each field goes to the control with its id, and the widget's type decides how the value is set.
// An id with no control matches no cast, a check box is ticked only for "1", and a non-numeric
// list value gives index 0.
void PropPageWidget::Show() {
    loading_ = true;
    for (const sheet::PageField& f : sheet::kPageFields) {
        const std::string v = page_.GetField(f.controlId);
        QWidget* w = Item(f.controlId);
        if (auto* e = dynamic_cast<QLineEdit*>(w)) e->setText(QString::fromStdString(v));
        if (auto* c = dynamic_cast<QCheckBox*>(w)) c->setChecked(v == "1");
        if (auto* l = dynamic_cast<QComboBox*>(w)) l->setCurrentIndex(std::atoi(v.c_str()));
    }
    loading_ = false;
}

}  // namespace sheetqt
