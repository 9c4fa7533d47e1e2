/*
 * Implements a Win32-style combo box on top of a QComboBox. CPickerCombo keeps the items, the
 * selection index and the edit text in its own members and copies every change into the PickerBox
 * built in OnCreate. It sets syncing around each copy so the widget's signals call UserSelected
 * and UserEdited only for user actions, which update the members and send WM_COMMAND notices to
 * the parent. Owner-drawn combos paint through OwnerDraw, which wraps the Qt painter in a CDC and
 * passes DrawComboItem a DRAWITEMSTRUCT. Enter goes to PreTranslateKeyDown before Qt acts on it,
 * and without a client widget the members still work with nothing shown.
 */
#include "shared/pickercombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "qtbits.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using pickers::IconOf;
using pickers::ToQ;

// Runs an owner draw on a Qt painter.
void OwnerDraw(CPickerCombo& combo, QPainter* painter, const QRect& rect, int index, UINT state) {
    // The surface clips the painter to the item; the next item has its own.
    painter->save();
    // Restores the painter on every way out of this function, including a throw from the owner's
    // drawing.
    struct Restore {
        QPainter* p;
        ~Restore() { p->restore(); }
    } restore{painter};
    CDC dc(std::make_unique<ui::qt::PainterSurface>(painter, rect));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(combo.GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = combo.m_hWnd;
    dis.pDC = &dc;
    // QRect's right and bottom are inclusive and Win32 rectangles are exclusive: a row 100 pixels
    // wide at x 0 has right() 99 and becomes rcItem.right 100.
    dis.rcItem = CRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    combo.DrawComboItem(&dis);
}

class OwnerDrawDelegate final : public QStyledItemDelegate {
  public:
    OwnerDrawDelegate(CPickerCombo& combo, QObject* parent)
        : QStyledItemDelegate(parent), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Maps Qt's selected and focus flags onto owner-draw state bits; other view states are
        // dropped.
        UINT state = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
        if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        OwnerDraw(combo_, painter, option.rect, index.row(), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A positive GetItemHeight(0) replaces the style's row height, so every row gets that
        // height.
        if (combo_.GetItemHeight(0) > 0) s.setHeight(combo_.GetItemHeight(0));
        return s;
    }

  private:
    CPickerCombo& combo_;
};

// The Qt combo box. Enter goes to the window's key hook before Qt sees it:
// an editable QComboBox would otherwise add the typed text as an item, and
// the key would travel on to the dialog's default button.
class PickerBox final : public QComboBox {
  public:
    PickerBox(CPickerCombo& combo, QWidget* parent) : QComboBox(parent), combo_(combo) {}
    void WatchEdit() {
        // Only an editable box has a line edit, and typed keys go to it, so the filter sends them
        // through Hook as well.
        if (lineEdit()) lineEdit()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // A used Enter stops here; every other event goes on to QComboBox's own filter.
        if (e->type() == QEvent::KeyPress && Hook(static_cast<QKeyEvent*>(e))) return true;
        return QComboBox::eventFilter(watched, e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!Hook(e)) QComboBox::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        // A box that is editable or not owner-drawn keeps Qt's ordinary painting.
        if (!combo_.OwnerDrawn() || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        // The frame and the arrow from the style, the field drawn by the owner.
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are cleared so the style draws only the frame and the arrow, leaving the
        // field blank for the owner.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, this);
        // ODS_COMBOBOXEDIT marks the field as opposed to a list row; it is drawn selected and
        // focused while the box has focus.
        UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0);
        OwnerDraw(combo_, &painter, field, currentIndex(), state);
    }

  private:
    bool Hook(QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
        if (view() && view()->isVisible()) return false;  // the open list takes its choice
        // The handle is read before the call because the notice it sends may destroy the combo;
        // the event is accepted only if the handle still maps to a window afterwards.
        HWND self = combo_.m_hWnd;
        if (!combo_.PreTranslateKeyDown(VK_RETURN)) return false;
        if (CWnd::FromHandle(self)) e->accept();
        return true;
    }
    CPickerCombo& combo_;
};

}  // namespace

// Links the control to its widget; syncing is true while the control itself changes the widget, so
// the signal handlers set up in OnCreate ignore those changes.
struct CPickerCombo::Viewer {
    PickerBox* box = nullptr;
    bool syncing = false;
};

CPickerCombo::CPickerCombo() = default;
CPickerCombo::~CPickerCombo() {
    if (m_hWnd) DestroyWindow();
}

BOOL CPickerCombo::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Always created as a child window.
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

QComboBox* CPickerCombo::View() const {
    return viewer_ ? viewer_->box : nullptr;
}

int CPickerCombo::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    QWidget* client = ui::qt::ClientWidget(this);
    // Without a client widget, creation still succeeds but no view is made, so View() stays null.
    if (!client) return 0;
    viewer_ = std::make_unique<Viewer>();
    auto* box = new PickerBox(*this, client);
    viewer_->box = box;
    // Only CBS_DROPDOWNLIST is non-editable, and NoInsert stops Qt from adding typed text as an
    // item.
    box->setEditable(ComboStyle() != CBS_DROPDOWNLIST);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->WatchEdit();
    // The delegate is parented to the box and is destroyed with it.
    if (OwnerDrawn()) box->setItemDelegate(new OwnerDrawDelegate(*this, box));
    box->setGeometry(client->rect());
    box->show();
    // Changes the control makes under syncing are ignored, so only user picks and edits reach the
    // handlers.
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this](int index) {
        if (!viewer_->syncing) UserSelected(index);
    });
    QObject::connect(box, &QComboBox::editTextChanged, box, [this](const QString& text) {
        if (!viewer_->syncing) UserEdited(text.toStdString());
    });
    return 0;
}

void CPickerCombo::OnSize(UINT, int cx, int cy) {
    if (View()) View()->setGeometry(0, 0, cx, cy);
}

void CPickerCombo::OnDestroy() {
    // The widget goes with the client area; only the link is dropped.
    viewer_.reset();
    CWnd::OnDestroy();
}

void CPickerCombo::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (!PreTranslateKeyDown(vk)) CWnd::OnKeyDown(vk, repeat, flags);
}

LRESULT CPickerCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETREDRAW) {
        // Off requests count up and on requests count down, while the widget follows the latest
        // request: off, off, on leaves redrawOff_ at 1 with updates enabled.
        redrawOff_ += wParam ? -1 : 1;
        if (View()) View()->setUpdatesEnabled(wParam != 0);
        // Returns 0 without passing the message on.
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CPickerCombo::NotifyParent(UINT code) {
    // Puts the control id and code in wParam and the handle in lParam; nothing is sent without a
    // parent.
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code),
                            reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CPickerCombo::UserSelected(int index) {
    // Out-of-range indices from the widget are ignored. An editable combo copies the picked text
    // into edit_ so the stored edit text matches the field Qt shows.
    if (index < 0 || index >= GetCount()) return;
    cur_ = index;
    if (ComboStyle() != CBS_DROPDOWNLIST) edit_ = items_[index].text;
    NotifyParent(CBN_SELCHANGE);
}

void CPickerCombo::UserEdited(std::string text) {
    edit_ = std::move(text);
    NotifyParent(CBN_EDITCHANGE);
}

int CPickerCombo::InsertItem(int index, std::string_view text, int image, std::any payload) {
    // Any out-of-range index, -1 included, appends. A selection at or after the insert point moves
    // down one: with cur_ at 2, inserting at 1 makes it 3.
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, Item{std::string(text), image, 0, std::move(payload)});
    if (cur_ >= index) ++cur_;
    if (auto* box = View()) {
        viewer_->syncing = true;
        box->insertItem(index, IconOf(images_, image), ToQ(text));
        viewer_->syncing = false;
    }
    return index;
}

int CPickerCombo::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_.erase(items_.begin() + index);
    // Deleting the selected item leaves nothing selected; a selection after it moves up one.
    if (cur_ == index) {
        cur_ = -1;
    } else if (cur_ > index) {
        --cur_;
    }
    if (auto* box = View()) {
        viewer_->syncing = true;
        box->removeItem(index);
        // Only a list-only box has its widget index forced back to cur_.
        if (box->currentIndex() != cur_ && ComboStyle() == CBS_DROPDOWNLIST) {
            box->setCurrentIndex(cur_);
        }
        viewer_->syncing = false;
    }
    // Returns the remaining count, or CB_ERR for a bad index.
    return GetCount();
}

void CPickerCombo::ResetContent() {
    items_.clear();
    cur_ = -1;
    if (auto* box = View()) {
        viewer_->syncing = true;
        box->clear();
        // edit_ survives the clear and is put back into an editable field afterwards.
        if (box->isEditable()) box->setEditText(ToQ(edit_));
        viewer_->syncing = false;
    }
}

std::string CPickerCombo::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[index].text;
}

std::uintptr_t CPickerCombo::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return static_cast<std::uintptr_t>(CB_ERR);
    return items_[index].data;
}

int CPickerCombo::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_[index].data = data;
    return 0;
}

const std::any* CPickerCombo::GetItemPayload(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    // The pointer points into the item vector, so it is valid only until an item is inserted,
    // erased or cleared.
    return &items_[index].payload;
}

int CPickerCombo::SetItemPayload(int index, std::any payload) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_[index].payload = std::move(payload);
    return 0;
}

int CPickerCombo::GetItemImage(int index) const {
    if (index < 0 || index >= GetCount()) return -1;
    return items_[index].image;
}

int CPickerCombo::SetCurSel(int index) {
    // -1 is accepted and clears the selection but still returns CB_ERR.
    if (index < -1 || index >= GetCount()) {
        return CB_ERR;
    }
    cur_ = index;
    // Selecting -1 leaves edit_ alone, so an editable field keeps its text.
    if (index >= 0 && ComboStyle() != CBS_DROPDOWNLIST) edit_ = items_[index].text;
    if (auto* box = View()) {
        viewer_->syncing = true;
        box->setCurrentIndex(index);
        if (box->isEditable()) box->setEditText(ToQ(edit_));
        viewer_->syncing = false;
    }
    return index < 0 ? CB_ERR : index;
}

void CPickerCombo::SetEditText(std::string_view text) {
    edit_ = std::string(text);
    // edit_ changes even when there is no editable view.
    if (auto* box = View(); box && box->isEditable()) {
        viewer_->syncing = true;
        box->setEditText(ToQ(text));
        viewer_->syncing = false;
    }
}

int CPickerCombo::SetDroppedWidth(int width) {
    dropped_ = width;
    // Sets a minimum, so the list can still grow wider.
    if (auto* box = View()) box->view()->setMinimumWidth(width);
    return width;
}

int CPickerCombo::SetItemHeight(int index, int height) {
    if (height <= 0) return CB_ERR;
    // Non-positive heights are rejected; a negative index sets the field height, and any other
    // index sets the one height all rows share.
    if (index < 0) {
        fieldHeight_ = height;
        if (auto* box = View()) box->setMinimumHeight(height);
    } else {
        itemHeight_ = height;
    }
    return 0;
}

void CPickerCombo::SetImageList(const CImageList* images) {
    images_ = images;
    if (auto* box = View()) {
        CSize s = images ? images->GetImageSize() : CSize(0, 0);
        box->setIconSize(QSize(s.cx, s.cy));
        // Existing items get new icons from the new list; a null list sets a zero icon size.
        for (int i = 0; i < GetCount(); ++i) box->setItemIcon(i, IconOf(images_, items_[i].image));
    }
}

int CPickerCombo::GuiTextWidth(std::string_view text) {
    CClientDC dc(this);
    // Measures in the default GUI font and puts the previous font back afterwards.
    CFont* old = dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

int CPickerCombo::DropWidthFor(std::string_view text) {
    // Adds five thin-border widths and a vertical scrollbar's width to the text width.
    return GuiTextWidth(text) + 5 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CXVSCROLL);
}

void CPickerCombo::WidenFor(std::string_view text) {
    int wanted = DropWidthFor(text);
    // The first item sets the width outright, even if narrower than before; later items only widen
    // it, so the list fits its widest entry.
    if (GetCount() > 0 && wanted < dropped_) return;
    SetDroppedWidth(wanted);
}
