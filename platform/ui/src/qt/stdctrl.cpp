/*
 * Backs the window-style edit, combo box and list box classes with Qt widgets. Each control's
 * CreateHost builds a NativeHost, which creates or adopts a QLineEdit, QPlainTextEdit, combo box
 * or QListWidget and filters its events. Key, mouse, focus and timer events become window messages
 * sent to the control or its key target, and widget signals become WM_COMMAND notifications to the
 * parent. The CEdit, CComboBox and CListBox methods find their host through HostOf and work on the
 * widget through it, converting between UTF-8 text with CR LF breaks counted in characters and the
 * widget's UTF-16 text with LF. Two file-level values are shared: g_defaulted, set by
 * NativeDefault when a DefWindowProc lets a key through, and g_delivering, which makes a host
 * destroyed during delivery defer deleting its widget.
 */
#include "ui/stdctrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimerEvent>
#include <climits>
#include <functional>
#include <map>

#include "qtwindow.h"
#include "text/encoding.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace ui::qt {

namespace {

// Set by the standard controls' DefWindowProc while a key message is being
// handled: the handler let the control's own handling run, so the Qt event
// goes on to the widget.
bool g_defaulted = false;
// Events or signals of native controls being delivered: a control destroyed
// meanwhile lets Qt delete its widget once they have returned.
int g_delivering = 0;

// A combo box that tells its window before its list drops down.
class DropDownCombo final : public QComboBox {
  public:
    DropDownCombo(QWidget* parent, std::function<void()> onDrop)
        : QComboBox(parent), onDrop_(std::move(onDrop)) {}
    // The callback runs before Qt opens the list, so items the parent adds while handling it are
    // already in the popup when it appears.
    void showPopup() override {
        onDrop_();
        QComboBox::showPopup();
    }

  private:
    std::function<void()> onDrop_;
};

// Scope guard for g_delivering: the count rises on construction and falls on destruction, so
// nested deliveries stack and the count returns to its earlier value on every exit path. Copying
// is deleted so that each object stands for exactly one increment and one decrement.
struct Delivering {
    Delivering() { ++g_delivering; }
    ~Delivering() { --g_delivering; }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;
};

// Multi-line edits keep the system's line breaks (CR LF) in their text; the
// widget shows LF.
std::string ToCrLf(std::string_view s) {
    // Every LF gets a CR before it and every CR in the input is dropped, so "a\r\nb" and "a\nb"
    // both give "a\r\nb", while a lone CR disappears ("a\rb" gives "ab").
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n') out += '\r';
        if (c != '\r') out += c;
    }
    return out;
}

// A CR becomes LF and swallows one LF right after it, so CR LF and a lone CR both give one LF:
// "a\r\nb\rc" gives "a\nb\nc". A lone LF is kept.
std::string ToLf(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Characters (code points) before a UTF-16 position, and back.
int CharsBefore(const QString& s, int utf16) {
    // The position is clamped into [0, size]. Each UTF-16 unit counts one, except a low surrogate
    // right after a high surrogate, so a pair counts once: in "a", pair, "b" (four units),
    // position 3 gives 2.
    utf16 = std::clamp(utf16, 0, static_cast<int>(s.size()));
    int n = 0;
    for (int i = 0; i < utf16; ++i) {
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())) ++n;
    }
    return n;
}

// Inverse of CharsBefore: one unit per character, two for a well-formed surrogate pair. It stops
// at the end, so a count past the end gives the string's size; for "a", pair, "b", 2 characters
// give position 3.
int Utf16Of(const QString& s, int chars) {
    int i = 0;
    for (int n = 0; n < chars && i < s.size(); ++n) {
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    }
    return i;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" in two bytes counts
// one. The count equals code points only for well-formed UTF-8.
int CodePointCount(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// True for bytes 0x80 to 0xBF. UserChanged uses it to move a cut back onto the first byte of a
// character.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Line is a single-line edit, Text a multi-line edit, Combo a drop-down combo box, SimpleCombo an
// edit field over an always-shown list, and List a list box.
enum class Kind { Line, Text, Combo, SimpleCombo, List };

// Which widget pointers are set depends on Kind: Line sets line_, Text sets text_, Combo sets
// combo_, SimpleCombo sets line_ and list_ inside a plain container, and List sets list_. outer_
// is always the top widget. Being a QObject lets it filter the widgets' events and own Qt timers.
class NativeHost final : public QObject, public WindowHost {
  public:
    NativeHost(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs, Kind kind, QWidget* attach);
    ~NativeHost() override;

    CRect ClientRect() override { return CRect(0, 0, outer_->width(), outer_->height()); }
    // A child reports geometry relative to its parent widget; a widget without a parent is moved
    // to screen coordinates. QRect's right and bottom are inclusive while CRect's are exclusive,
    // hence the +1: x 10 and width 100 give right() 109 and CRect right 110.
    CRect WindowRect() override {
        QRect g = outer_->geometry();
        if (!outer_->parentWidget()) g.moveTopLeft(outer_->mapToGlobal(QPoint(0, 0)));
        return CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
    }
    // The repaint flag is ignored; Place sets the geometry and Qt repaints on its own.
    void Move(const CRect& r, bool) override { Place(r); }
    void Show(bool show) override { outer_->setVisible(show); }
    bool IsVisible() override { return outer_->isVisible(); }
    void Enable(bool enable) override { outer_->setEnabled(enable); }
    CPoint ClientToScreen(CPoint p) override {
        QPoint g = outer_->mapToGlobal(QPoint(p.x, p.y));
        return {g.x(), g.y()};
    }
    CPoint ScreenToClient(CPoint p) override {
        QPoint c = outer_->mapFromGlobal(QPoint(p.x, p.y));
        return {c.x(), c.y()};
    }
    // Colors are read again from the window's CtlColor answer on each invalidation, so a change in
    // that answer shows on the next paint.
    void Invalidate(const CRect*, bool) override {
        ApplyColors();
        outer_->update();
    }
    void Validate(const CRect*) override {}
    void Update() override { outer_->repaint(); }
    // Nothing is ever pending, since the widget paints itself.
    bool GetUpdateRect(CRect* r) override {
        if (r) *r = CRect();
        return false;
    }
    void Scroll(int, int, const CRect*, const CRect*) override {}
    // The widget paints itself; contexts only measure text.
    std::unique_ptr<Surface> ClientSurface() override {
        return std::make_unique<PainterSurface>(nullptr, QRect());
    }
    std::unique_ptr<Surface> BeginPaint(CRect* paintRect, bool* erase) override {
        if (paintRect) *paintRect = CRect();
        if (erase) *erase = false;
        return std::make_unique<PainterSurface>(nullptr, QRect());
    }
    void EndPaint() override {}
    // bar & 1 picks one of the two stored records, so bar values that differ only above bit 0
    // share one. GetScrollInfo hands back the stored record whole.
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool) override {
        ApplyScrollInfo(bars_[bar & 1], info);
    }
    void GetScrollInfo(int bar, SCROLLINFO& info) override { info = bars_[bar & 1]; }
    void ShowScrollBar(int, bool) override {}
    // A running timer with the same id is killed first, so setting it again restarts it. The
    // interval is at least 10 ms. startTimer gives 0 on failure, and then no entry is made, so the
    // id stays unknown. The two maps let timerEvent find the id and KillTimer find Qt's id.
    void SetTimer(UINT_PTR id, UINT ms) override {
        KillTimer(id);
        int q = startTimer(static_cast<int>(std::max<UINT>(ms, 10)));
        if (q) {
            timers_[id] = q;
            timersByQt_[q] = id;
        }
    }
    // An unknown id does nothing.
    void KillTimer(UINT_PTR id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        killTimer(it->second);
        timersByQt_.erase(it->second);
        timers_.erase(it);
    }
    void SetCapture(bool on) override {
        if (on) {
            outer_->grabMouse();
        } else {
            outer_->releaseMouse();
        }
    }
    // Focus goes to FocusWidget, so a simple combo box gives it to its edit field.
    void SetFocus() override { FocusWidget()->setFocus(Qt::OtherFocusReason); }
    void SetCursor(HCURSOR cursor) override { outer_->setCursor(ToQCursor(cursor)); }
    void SetText(std::string_view text) override;

    // Edits.
    QString WidgetText() const {
        if (line_) return line_->text();
        if (text_) return text_->toPlainText();
        return {};
    }
    // UTF-8, with CR LF line breaks for a multi-line edit; this is the form lastText_ and the
    // window's text use.
    std::string Text() const {
        std::string s = FromQ(WidgetText());
        return text_ ? ToCrLf(s) : s;
    }
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    void ReplaceSel(std::string_view text);
    // Characters (CR LF counting two in a multi-line edit) from a position
    // of the widget's text, and back.
    int EditChars(int utf16) const;
    int Utf16Pos(int chars) const;
    int CharFromPos(CPoint client) const;
    CPoint PosFromChar(int index) const;
    bool CanUndo() const;
    bool Undo();
    void Cut();
    void Copy();
    void Paste();
    // Read-only is applied to whichever edit widget exists.
    void SetReadOnly(bool on) {
        if (line_) line_->setReadOnly(on);
        if (text_) text_->setReadOnly(on);
    }
    void ApplyEditStyle(DWORD style);

    // Combo boxes and lists.
    QComboBox* Combo() const { return combo_; }
    QListWidget* List() const { return list_; }
    QLineEdit* Line() const { return line_; }
    QWidget* Outer() const { return outer_; }
    void SetItemFont(const QFont& font);
    void ApplyColors();
    void Place(const CRect& r);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Qt timers not started by SetTimer are ignored. Delivering is held while WM_TIMER is sent, so
    // a handler that destroys the control only defers the widget's deletion.
    void timerEvent(QTimerEvent* e) override {
        auto it = timersByQt_.find(e->timerId());
        if (it == timersByQt_.end()) return;
        Delivering delivering;
        if (CWnd* w = Wnd()) w->SendMessage(WM_TIMER, it->second);
    }

  private:
    // The window is looked up from the handle each time; callers treat null as the window being
    // gone.
    CWnd* Wnd() const { return CWnd::FromHandle(hwnd_); }
    // The window that keys and focus belong to: a combo box's edit field
    // when it has one.
    CWnd* KeyTarget() const;
    // A simple combo box's container takes no focus, so its edit field is the focus widget; other
    // kinds use inner_ when set, else outer_.
    QWidget* FocusWidget() const {
        if (kind_ == Kind::SimpleCombo) return line_;
        return inner_ ? inner_ : outer_;
    }
    bool Key(QKeyEvent* k);
    bool Press(QObject* o, QMouseEvent* m);
    void Focus(bool gained);
    // Widgets that accept focus are limited to Tab focus, so a click does not give Qt focus by
    // itself: Press decides that after asking the window whether the click activates. Widgets
    // without focus keep it that way.
    void Watch(QWidget* w) {
        w->installEventFilter(this);
        w->setFocusPolicy(w->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::TabFocus);
    }
    void UserChanged();
    void SetWidgetText(const QString& s);
    void SetWidgetTextOfLine(const QString& s);

    // The handle is kept rather than the CWnd pointer, so a destroyed window can be detected by
    // looking it up again.
    HWND hwnd_;
    Kind kind_;
    // Set from the creation style and replaced by ApplyEditStyle; Key reads ES_NUMBER and the list
    // notification reads LBS_NOTIFY from it.
    DWORD style_;
    // False when the widget was adopted; then Place, visibility and deletion are left to its
    // owner.
    bool owned_;
    QWidget* outer_ = nullptr;
    QWidget* inner_ = nullptr;  // the focus widget inside outer_, if another
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* combo_ = nullptr;
    QListWidget* list_ = nullptr;
    // True while SetWidgetText writes, so the textChanged it causes is not taken for typing.
    bool programmatic_ = false;
    // The text as last accepted, in Text() form; UserChanged compares against it to find what the
    // user brought in.
    std::string lastText_;
    SCROLLINFO bars_[2];
    std::map<UINT_PTR, int> timers_;
    std::map<int, UINT_PTR> timersByQt_;
    // The palette as created; ApplyColors starts from it each time, so earlier answers never
    // linger in the widget.
    QPalette basePalette_;
};

NativeHost::NativeHost(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs, Kind kind, QWidget* attach)
    : hwnd_(wnd.m_hWnd), kind_(kind), style_(cs.style), owned_(attach == nullptr) {
    QWidget* parentWidget = parent ? ClientWidget(parent) : nullptr;
    switch (kind) {
        case Kind::Line:
            // An adopted line edit (a combo box's edit field) is used as is; otherwise a new one
            // is made under the parent's client widget.
            line_ = attach ? qobject_cast<QLineEdit*>(attach) : new QLineEdit(parentWidget);
            outer_ = line_;
            // The byte limit is ours; Qt's counts UTF-16 units.
            line_->setMaxLength(INT_MAX);
            // The frame is drawn only with WS_EX_CLIENTEDGE.
            line_->setFrame(cs.exStyle & WS_EX_CLIENTEDGE);
            // textChanged also fires for programmatic changes; UserChanged tells them apart by
            // programmatic_.
            QObject::connect(line_, &QLineEdit::textChanged, this, [this] { UserChanged(); });
            break;
        case Kind::Text:
            text_ = new QPlainTextEdit(parentWidget);
            outer_ = text_;
            // Tab stays with the widget's events instead of moving Qt's focus, so Key can send it
            // as a window message.
            text_->setTabChangesFocus(false);
            text_->setFrameStyle((cs.exStyle & WS_EX_CLIENTEDGE)
                                     ? (QFrame::StyledPanel | QFrame::Sunken)
                                     : QFrame::NoFrame);
            QObject::connect(text_, &QPlainTextEdit::textChanged, this, [this] { UserChanged(); });
            // Mouse presses land on the viewport, not on the QPlainTextEdit, so the viewport is
            // filtered too.
            Watch(text_->viewport());
            break;
        case Kind::Combo:
            // Delivering is held because the parent's handler may destroy the control while the
            // popup is being opened.
            combo_ = new DropDownCombo(parentWidget, [this] {
                // The parent fills the list before it drops down.
                Delivering delivering;
                CWnd* w = Wnd();
                CWnd* p = w ? w->GetParent() : nullptr;
                if (p)
                    p->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), CBN_DROPDOWN),
                                   reinterpret_cast<LPARAM>(hwnd_));
            });
            outer_ = combo_;
            // The low two bits choose the combo type; only CBS_DROPDOWN gets an editable field.
            // CBS_SIMPLE never reaches here, so the other case is a list without an edit field.
            combo_->setEditable((cs.style & 3) == CBS_DROPDOWN);
            // Enter in the edit field must not add the typed text as an item.
            combo_->setInsertPolicy(QComboBox::NoInsert);
            // Only an editable combo box has a line edit; its presses are filtered, its length
            // left to the byte limit, and its frame dropped since the combo box draws one.
            if (combo_->lineEdit()) {
                Watch(combo_->lineEdit());
                combo_->lineEdit()->setMaxLength(INT_MAX);
                combo_->lineEdit()->setFrame(false);
            }
            // activated fires only when the user chooses an item, so SetCurSel sends no
            // CBN_SELCHANGE. Delivering guards against the parent destroying the control
            // meanwhile.
            QObject::connect(combo_, &QComboBox::activated, this, [this] {
                Delivering delivering;
                CWnd* w = Wnd();
                CWnd* p = w ? w->GetParent() : nullptr;
                if (p)
                    p->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(hwnd_));
            });
            break;
        case Kind::SimpleCombo: {
            // A plain container holds the edit field on top and the list below; Place and the
            // Resize filter lay them out.
            outer_ = new QWidget(parentWidget);
            line_ = new QLineEdit(outer_);
            list_ = new QListWidget(outer_);
            line_->setMaxLength(INT_MAX);
            Watch(list_);
            Watch(list_->viewport());
            // Choosing an item shows it in the edit field, as the system's
            // simple combo box does.
            QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
                // Row -1, as when the list is cleared, leaves the edit field alone.
                if (row >= 0 && list_->item(row)) SetWidgetTextOfLine(list_->item(row)->text());
            });
            break;
        }
        case Kind::List:
            list_ = new QListWidget(parentWidget);
            outer_ = list_;
            list_->setFrameStyle((cs.exStyle & WS_EX_CLIENTEDGE)
                                     ? (QFrame::StyledPanel | QFrame::Sunken)
                                     : QFrame::NoFrame);
            Watch(list_->viewport());
            // currentRowChanged fires for programmatic changes as well, so SetCurSel also
            // notifies; the parent hears of it only with LBS_NOTIFY.
            QObject::connect(list_, &QListWidget::currentRowChanged, this, [this] {
                Delivering delivering;
                CWnd* w = Wnd();
                CWnd* p = w ? w->GetParent() : nullptr;
                if (p && (style_ & LBS_NOTIFY))
                    p->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), LBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(hwnd_));
            });
            break;
    }
    basePalette_ = outer_->palette();
    // An edit field inside a drop-down combo box gets its keys through the
    // combo box, which has Qt's focus.
    bool insideCombo = attach && qobject_cast<QComboBox*>(attach->parentWidget());
    if (!insideCombo) Watch(outer_);
    // Tags the widget with the window's handle; for a drop-down combo box OnCreate later replaces
    // it with the edit field's handle.
    outer_->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hwnd_)));
    // The container takes no focus, so a click or Tab lands on the edit field or the list.
    if (kind == Kind::SimpleCombo) outer_->setFocusPolicy(Qt::NoFocus);
    // Only a widget made here gets the creation rectangle, visibility and enabled state; without a
    // parent widget the visibility is left as Qt has it.
    if (owned_) {
        Place(CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy));
        if (parentWidget && !(cs.style & WS_VISIBLE)) outer_->hide();
        if (parentWidget && (cs.style & WS_VISIBLE)) outer_->show();
        if (cs.style & WS_DISABLED) outer_->setEnabled(false);
    }
    // A simple combo box has line_ too, so its edit field gets the edit style as well.
    if (line_ || text_) ApplyEditStyle(cs.style);
}

NativeHost::~NativeHost() {
    // Every Qt timer still running is killed, and signals from the widgets to this host are cut,
    // so no lambda capturing this can run afterwards.
    for (auto& [q, id] : timersByQt_) killTimer(q);
    for (QObject* w : std::initializer_list<QObject*>{outer_, line_, text_, combo_, list_}) {
        if (w) QObject::disconnect(w, nullptr, this, nullptr);
    }
    if (owned_) {
        outer_->hide();
        // During delivery the widget is taken off its parent at once and deleted later from the
        // event loop, after the code delivering its event has returned.
        if (g_delivering > 0) {
            outer_->setParent(nullptr);
            outer_->deleteLater();
        } else {
            delete outer_;
        }
    } else {
        // An adopted widget lives on; it stops being filtered and no longer names this window.
        outer_->removeEventFilter(this);
        outer_->setProperty(kWindowProperty, QVariant());
    }
}

// An adopted widget is placed by its owner, so nothing happens.
void NativeHost::Place(const CRect& r) {
    if (!owned_) return;
    int h = r.Height();
    // A drop-down combo box shows its edit height; the rest of the rectangle
    // is the height of its list.
    if (combo_) {
        // A drop-down combo box's height is its edit height; the rest of the rectangle sets how
        // many items the list shows. Rectangle height 200, edit 24 and font 16 give 176 / 16 = 11
        // items; the max(1, …) calls keep at least one item and avoid division by zero.
        h = combo_->sizeHint().height();
        combo_->setMaxVisibleItems(
            std::max(1, (r.Height() - h) / std::max(1, combo_->fontMetrics().height())));
    }
    outer_->setGeometry(r.left, r.top, r.Width(), h);
    // The edit field keeps its own height at the top; the list fills the rest, with height 0 when
    // the rectangle is shorter than the field.
    if (kind_ == Kind::SimpleCombo) {
        int lh = line_->sizeHint().height();
        line_->setGeometry(0, 0, r.Width(), lh);
        list_->setGeometry(0, lh, r.Width(), std::max(0, r.Height() - lh));
    }
}

// Helper used by the simple combo box's list.
void NativeHost::SetWidgetTextOfLine(const QString& s) {
    // Nothing is done without an edit field or when it already shows the text.
    if (!line_ || line_->text() == s) return;
    // The edit field is a window of its own: its host tells it.
    line_->setText(s);
}

// ES_RIGHT wins over ES_CENTER. An adopted field keeps its own alignment. A multi-line edit wraps
// at the widget's width unless WS_HSCROLL or ES_AUTOHSCROLL is set, and shows each scroll bar only
// with its style bit.
void NativeHost::ApplyEditStyle(DWORD style) {
    style_ = style;
    SetReadOnly(style & ES_READONLY);
    Qt::Alignment a = (style & ES_RIGHT)    ? Qt::AlignRight
                      : (style & ES_CENTER) ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
    if (line_ && owned_) line_->setAlignment(a | Qt::AlignVCenter);
    if (text_) {
        QTextOption opt = text_->document()->defaultTextOption();
        opt.setAlignment(a);
        text_->document()->setDefaultTextOption(opt);
        bool wrap = !(style & WS_HSCROLL) && !(style & ES_AUTOHSCROLL);
        text_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        text_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
        text_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    }
}

// The dynamic_cast fails for other window classes, and then the control itself is the target.
CWnd* NativeHost::KeyTarget() const {
    CWnd* w = Wnd();
    if (combo_ && combo_->isEditable()) {
        if (auto* c = dynamic_cast<CComboBox*>(w); c && c->EditField()) return c->EditField();
    }
    return w;
}

// programmatic_ makes UserChanged return early for the textChanged this causes; lastText_ then
// holds the new text, so the next typing is compared with it.
void NativeHost::SetWidgetText(const QString& s) {
    programmatic_ = true;
    if (line_) {
        line_->setText(s);
    } else if (text_) {
        text_->setPlainText(s);
    }
    programmatic_ = false;
    lastText_ = Text();
}

// Kinds without an edit widget ignore it. The text is compared in the widget's form (LF for
// multi-line), and only a difference is written, so setting the same text leaves the widget, its
// caret included, untouched.
void NativeHost::SetText(std::string_view text) {
    if (!line_ && !text_) return;
    std::string shown = text_ ? ToLf(text) : std::string(text);
    if (FromQ(WidgetText()) != shown) SetWidgetText(ToQ(shown));
    lastText_ = Text();
}

// Called for every textChanged. Delivering is held first, since handlers reached from here may
// destroy the control. Over a limit, the new text is compared with lastText_: common head and tail
// are kept, and only the inserted middle is cut to the room the limit leaves.
void NativeHost::UserChanged() {
    Delivering delivering;
    CWnd* w = Wnd();
    if (!w || programmatic_) return;
    std::string now = Text();
    auto* edit = dynamic_cast<CEdit*>(w);
    int limit = edit ? edit->GetLimitText() : 0;
    // The limit counts bytes as Cp932ByteCount does; 0 means no limit. Text that was already over
    // the limit and did not change is not cut.
    if (limit > 0 && Cp932ByteCount(now) > static_cast<std::size_t>(limit) && now != lastText_) {
        // What the user brought in is cut to what the limit leaves, at a
        // character boundary; the rest of the text stays as it was.
        const std::string& old = lastText_;
        std::size_t prefix = 0;
        while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
        while (prefix > 0 && prefix < now.size() && IsContinuation(now[prefix])) --prefix;
        std::size_t suffix = 0;
        // The tail is bounded by what the head leaves, so head and tail never overlap, and it is
        // moved back so it starts at a character's first byte.
        while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
               old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
            ++suffix;
        while (suffix > 0 && IsContinuation(now[now.size() - suffix])) --suffix;
        // For a limit of 5, old text "abc" and new text "abXYZc", the head is "ab", the tail "c"
        // and the insertion "XYZ"; if head and tail count 3 bytes, the room is 2 and the insertion
        // is truncated to fit it.
        std::string head = now.substr(0, prefix);
        std::string tail = now.substr(now.size() - suffix);
        std::string inserted = now.substr(prefix, now.size() - prefix - suffix);
        std::size_t kept = Cp932ByteCount(head) + Cp932ByteCount(tail);
        // Head and tail already over the limit leave no room, so the insertion is dropped whole.
        std::size_t room = kept < static_cast<std::size_t>(limit) ? limit - kept : 0;
        std::string cut = Cp932Truncate(inserted, room);
        // A CR LF pair is never split.
        if (text_ && !cut.empty() && cut.back() == '\r') cut.pop_back();
        std::string result = head + cut + tail;
        QString shown = ToQ(text_ ? ToLf(result) : result);
        SetWidgetText(shown);
        int caret = CodePointCount(text_ ? ToLf(head + cut) : head + cut);
        SetSel(caret, caret);
        now = Text();
    }
    // The window's text is kept equal to the widget's.
    lastText_ = now;
    w->SetWindowText(now);
    HWND self = hwnd_;
    // A reflected handler that handles EN_CHANGE, or that destroys the window, stops the parent's
    // notification; the saved handle shows whether the window still exists.
    if (edit && (edit->OnReflectedNotify(EN_CHANGE) || !CWnd::FromHandle(self))) return;
    if (CWnd* p = w->GetParent()) {
        p->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), EN_CHANGE),
                       reinterpret_cast<LPARAM>(hwnd_));
    }
}

// A line edit's selection is its start plus the selected length, or the caret when nothing is
// selected; both ends are then turned into edit characters.
void NativeHost::GetSel(int& start, int& end) const {
    QString s = WidgetText();
    int a = 0, b = 0;
    if (line_) {
        if (line_->hasSelectedText()) {
            a = line_->selectionStart();
            b = a + static_cast<int>(line_->selectedText().size());
        } else {
            a = b = line_->cursorPosition();
        }
    } else if (text_) {
        QTextCursor c = text_->textCursor();
        a = c.selectionStart();
        b = c.selectionEnd();
    }
    start = EditChars(a);
    end = EditChars(b);
}

// For "ab\ncd", position 4 (before "d") is 4 characters plus 1 line break, giving 5, the same
// index "d" has in "ab\r\ncd".
int NativeHost::EditChars(int utf16) const {
    QString s = WidgetText();
    int n = CharsBefore(s, utf16);
    // Each line break counts two characters, as CR LF does.
    if (text_) n += static_cast<int>(s.left(utf16).count('\n'));
    return n;
}

// A negative count means the end of the text. For "ab\ncd", 5 characters step over a, b, the LF
// (2) and c, giving position 4. A count that falls between CR and LF, such as 3 here, lands after
// the line break.
int NativeHost::Utf16Pos(int chars) const {
    QString s = WidgetText();
    if (chars < 0) return static_cast<int>(s.size());
    if (!text_) return Utf16Of(s, chars);
    // Back from CR LF counting to the widget's LF.
    int i = 0, n = 0;
    while (i < s.size() && n < chars) {
        int step = (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        n += s[i] == '\n' ? 2 : 1;
        i += step;
    }
    return i;
}

// For a multi-line edit the point is moved into the viewport first; kinds without an edit widget
// give 0.
int NativeHost::CharFromPos(CPoint client) const {
    QPoint p(client.x, client.y);
    if (text_) {
        QPoint v = text_->viewport()->mapFrom(outer_, p);
        return EditChars(text_->cursorForPosition(v).position());
    }
    if (line_) return EditChars(line_->cursorPositionAt(p));
    return 0;
}

// Only a multi-line edit has a position: the top-left of the caret rectangle at that character,
// mapped back into the control. Other kinds give (0, 0).
CPoint NativeHost::PosFromChar(int index) const {
    if (text_) {
        QTextCursor c = text_->textCursor();
        c.setPosition(Utf16Pos(index));
        QRect r = text_->cursorRect(c);
        QPoint p = text_->viewport()->mapTo(outer_, r.topLeft());
        return CPoint(p.x(), p.y());
    }
    return CPoint(0, 0);
}

bool NativeHost::CanUndo() const {
    if (text_) return text_->document()->isUndoAvailable();
    if (line_) return line_->isUndoAvailable();
    return false;
}

// Without anything to undo the widget is not touched and false is returned.
bool NativeHost::Undo() {
    if (!CanUndo()) return false;
    if (text_) text_->undo();
    if (line_) line_->undo();
    return true;
}

// Each works on whichever edit widget exists; the read-only check is made by CEdit.
void NativeHost::Cut() {
    if (text_) text_->cut();
    if (line_) line_->cut();
}

void NativeHost::Copy() {
    if (text_) text_->copy();
    if (line_) line_->copy();
}

void NativeHost::Paste() {
    if (text_) text_->paste();
    if (line_) line_->paste();
}

// A negative end selects up to the end of the text. A line edit gets a selection from a of length
// b - a and, when both are equal, its caret at a. A multi-line edit's anchor goes to a and its
// caret to b.
void NativeHost::SetSel(int start, int end) {
    QString s = WidgetText();
    int a = Utf16Pos(start), b = Utf16Pos(end);
    if (end < 0) b = static_cast<int>(s.size());
    if (line_) {
        line_->setSelection(a, b - a);
        if (a == b) line_->setCursorPosition(a);
    } else if (text_) {
        QTextCursor c = text_->textCursor();
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        text_->setTextCursor(c);
    }
}

// Multi-line text is converted to LF first.
void NativeHost::ReplaceSel(std::string_view text) {
    QString ins = ToQ(text_ ? ToLf(text) : text);
    // Goes through the limit as typing does.
    if (line_) {
        line_->insert(ins);
    } else if (text_) {
        text_->insertPlainText(ins);
    }
}

// A combo box's popup list gets the font separately from the combo box.
void NativeHost::SetItemFont(const QFont& font) {
    outer_->setFont(font);
    if (line_) line_->setFont(font);
    if (list_) list_->setFont(font);
    if (combo_ && combo_->view()) combo_->view()->setFont(font);
}

// A device context holds the system colors as defaults; the window's CtlColor may change them and
// give a brush. A plain list asks with CTLCOLOR_LISTBOX, anything with an edit field with
// CTLCOLOR_EDIT.
void NativeHost::ApplyColors() {
    CWnd* w = Wnd();
    if (!w) return;
    CDC dc;
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    UINT kind = list_ && !line_ ? CTLCOLOR_LISTBOX : CTLCOLOR_EDIT;
    CBrush* brush = w->CtlColor(&dc, kind);
    // A combo box answers for its edit field.
    if (!brush && !owned_) {
        if (CWnd* p = w->GetParent()) brush = p->CtlColor(&dc, kind);
    }
    QPalette pal = basePalette_;
    pal.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::WindowText, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::ButtonText, ToQColor(dc.GetTextColor()));
    // Only a solid brush sets the background; other brushes keep the creation palette's
    // background.
    if (brush && brush->Log().lbStyle == BS_SOLID) {
        pal.setColor(QPalette::Base, ToQColor(brush->Log().lbColor));
        pal.setColor(QPalette::Button, ToQColor(brush->Log().lbColor));
    }
    outer_->setPalette(pal);
    if (line_) line_->setPalette(pal);
    if (list_) list_->setPalette(pal);
    if (combo_ && combo_->view()) combo_->view()->setPalette(pal);
    // The combo box's edit field is invalidated so it applies its own answer too.
    if (combo_ && combo_->isEditable()) {
        if (auto* c = dynamic_cast<CComboBox*>(w); c && c->EditField())
            c->EditField()->Invalidate();
    }
}

// Returning true swallows the event. Without a window everything goes to Qt unchanged. Delivering
// is held for the whole dispatch, as the window's handlers may destroy the control.
bool NativeHost::eventFilter(QObject* o, QEvent* e) {
    if (!Wnd()) return false;
    Delivering delivering;
    switch (e->type()) {
        case QEvent::ShortcutOverride: {
            // Tab, Enter and Esc are the control's before any shortcut or
            // default button sees them.
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Escape:
                    // Accepting the override makes Qt deliver it as a key press to the widget
                    // instead of a shortcut.
                    k->accept();
                    return true;
                default:
                    return false;
            }
        }
        case QEvent::KeyPress:
            return Key(static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return Press(o, static_cast<QMouseEvent*>(e));
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A drop-down list opening or closing takes Qt's focus for a
            // moment; in the window's terms the control keeps it.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason ||
                QApplication::activePopupWidget())
                return false;
            // Only the focus widget, or a simple combo box's list, reports focus; other filtered
            // widgets, such as viewports, pass the event on silently.
            if (e->type() == QEvent::FocusOut) {
                if (o == FocusWidget() || (kind_ == Kind::SimpleCombo && o == list_)) Focus(false);
                return false;
            }
            if (o == FocusWidget() || (kind_ == Kind::SimpleCombo && o == list_)) Focus(true);
            return false;
        case QEvent::Resize:
            // Keeps a simple combo box's layout when the container is resized other than through
            // Place.
            if (o == outer_ && kind_ == Kind::SimpleCombo) {
                int lh = line_->sizeHint().height();
                line_->setGeometry(0, 0, outer_->width(), lh);
                list_->setGeometry(0, lh, outer_->width(), std::max(0, outer_->height() - lh));
            }
            return false;
        default:
            return false;
    }
}

// A key with a virtual key code goes out as WM_KEYDOWN, repeat count 1, with 0x4000 in the high
// word (bit 30) for auto-repeat. The Qt event reaches the widget only when the handler passed the
// message on to DefWindowProc, which sets g_defaulted; a destroyed window always swallows it.
bool NativeHost::Key(QKeyEvent* k) {
    CWnd* target = KeyTarget();
    if (!target) return false;
    HWND self = hwnd_;
    UINT vk = ToVirtualKey(k->key(), k->modifiers());
    if (vk) {
        g_defaulted = false;
        target->SendMessage(WM_KEYDOWN, vk, MAKELPARAM(1, k->isAutoRepeat() ? 0x4000 : 0));
        if (!CWnd::FromHandle(self)) return true;
        if (!g_defaulted) return true;
    }
    // Tab, Enter and Esc also go out as WM_CHAR, with the same rule; Ctrl+Enter gives LF, Enter
    // CR. Other typed characters reach the widget without a WM_CHAR.
    UINT ch = 0;
    switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            ch = '\t';
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ch = (k->modifiers() & Qt::ControlModifier) ? '\n' : '\r';
            break;
        case Qt::Key_Escape:
            ch = 0x1B;
            break;
        default:
            break;
    }
    if (ch) {
        g_defaulted = false;
        target->SendMessage(WM_CHAR, ch, 1);
        if (!CWnd::FromHandle(self)) return true;
        return !g_defaulted;
    }
    // Digits only: other characters typed are refused.
    if ((style_ & ES_NUMBER) && (line_ || text_) && !k->text().isEmpty()) {
        for (QChar c : k->text()) {
            if (c.isPrint() && !(c >= '0' && c <= '9')) return true;
        }
    }
    return false;
}

// A press in an editable combo box's field is reported for the field. The activation answer
// decides: the EAT answers swallow the click, MA_NOACTIVATE lets it through without focus, any
// other answer gives focus first, then the widget handles the click.
bool NativeHost::Press(QObject* o, QMouseEvent* m) {
    CWnd* w = Wnd();
    CWnd* target = (combo_ && combo_->lineEdit() && o == combo_->lineEdit()) ? KeyTarget() : w;
    HWND self = hwnd_;
    UINT msg = m->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    LRESULT answer = MouseActivate(target, msg);
    if (!CWnd::FromHandle(self)) return true;
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return true;
    if (answer != MA_NOACTIVATE) {
        QWidget* f = FocusWidget();
        // A click on a simple combo box's list focuses the list instead of the edit field.
        if (kind_ == Kind::SimpleCombo && (o == list_ || o == list_->viewport())) f = list_;
        if (!f->hasFocus()) f->setFocus(Qt::MouseFocusReason);
    }
    return false;
}

void NativeHost::Focus(bool gained) {
    CWnd* target = KeyTarget();
    if (!target) return;
    // The edit field reports its own focus through its own host, so only the list's gain is told,
    // as a WM_COMMAND from kComboListId to the combo box itself with lParam 0.
    if (kind_ == Kind::SimpleCombo) {
        // The list of a simple combo box tells the combo box, which speaks
        // for it; the edit field is a window of its own.
        if (gained) {
            CWnd* w = Wnd();
            w->SendMessage(WM_COMMAND, MAKEWPARAM(kComboListId, LBN_SETFOCUS), 0);
        }
        return;
    }
    if (gained) {
        target->NotifyFocus(true, nullptr);
    } else {
        // Losing focus names the window that owns Qt's new focus widget, which may be none.
        target->NotifyFocus(false, CWnd::FromHandle(WindowOfWidget(QApplication::focusWidget())));
    }
}

namespace {
// Null for a null window or a window whose host is not a NativeHost.
NativeHost* HostOf(const CWnd* w) {
    return w ? dynamic_cast<NativeHost*>(w->Host()) : nullptr;
}

// What the standard controls do by default with keys and painting: keys go
// on to the widget, which paints itself. TRUE when the message was one of them.
bool NativeDefault(UINT message) {
    // g_defaulted tells Key that the handler passed the key on, so the widget gets it; paint
    // messages are answered here since the widget paints itself.
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR:
            g_defaulted = true;
            return true;
        case WM_PAINT:
        case WM_ERASEBKGND:
            return true;
        default:
            return false;
    }
}

// The widget shows the font the window was given.
void FollowFont(const CWnd* wnd, UINT message, WPARAM font) {
    // wParam carries a CFont pointer; a zero font leaves the widget's font as it is.
    if (message != WM_SETFONT || !font) return;
    if (NativeHost* h = HostOf(wnd))
        h->SetItemFont(ToQFont(reinterpret_cast<const CFont*>(font)->Log()));
}

// Where a new item goes: at the end, or in order of the texts (case
// ignored) for a sorted list.
int InsertPosition(bool sorted, int count, const std::function<std::string(int)>& textAt,
                   std::string_view text) {
    // A sorted list places the item after every text that compares less or equal, case ignored, so
    // equal texts keep their order of adding. Items "apple" and "Cherry" with "banana" give 1. The
    // scan is linear, reading each text up to the insert point.
    if (!sorted) return count;
    QString t = ToQ(text);
    int at = 0;
    while (at < count && ToQ(textAt(at)).compare(t, Qt::CaseInsensitive) <= 0) ++at;
    return at;
}
}  // namespace

}  // namespace ui::qt

using ui::qt::HostOf;
using ui::qt::Kind;
using ui::qt::NativeHost;

// ---- CEdit

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // A control is always a child window.
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<ui::WindowHost> CEdit::CreateHost(CWnd* parent, const CREATESTRUCT& cs) {
    // An adopted widget is a combo box's single-line field, so it is a line edit even with
    // ES_MULTILINE.
    Kind kind = (cs.style & ES_MULTILINE) && !attach_ ? Kind::Text : Kind::Line;
    return std::make_unique<NativeHost>(*this, parent, cs, kind, attach_);
}

QWidget* CEdit::Widget() const {
    NativeHost* h = HostOf(this);
    return h ? h->Outer() : nullptr;
}

void CEdit::SetSel(int start, int end, BOOL) {
    if (NativeHost* h = HostOf(this)) h->SetSel(start, end);
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (NativeHost* h = HostOf(this)) h->GetSel(start, end);
}

void CEdit::ReplaceSel(std::string_view text, BOOL) {
    if (NativeHost* h = HostOf(this)) h->ReplaceSel(text);
}

int CEdit::GetTextLength() const {
    NativeHost* h = HostOf(this);
    if (!h) return 0;
    int n = 0;
    // Counts code points of Text(), so a CR LF in a multi-line edit counts two, matching
    // EditChars.
    for (unsigned char c : h->Text()) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

int CEdit::CharFromPos(CPoint point) const {
    NativeHost* h = HostOf(this);
    return h ? h->CharFromPos(point) : 0;
}

CPoint CEdit::PosFromChar(int index) const {
    NativeHost* h = HostOf(this);
    return h ? h->PosFromChar(index) : CPoint(0, 0);
}

BOOL CEdit::CanUndo() const {
    NativeHost* h = HostOf(this);
    return h && h->CanUndo() ? TRUE : FALSE;
}

BOOL CEdit::Undo() {
    NativeHost* h = HostOf(this);
    return h && h->Undo() ? TRUE : FALSE;
}

void CEdit::Cut() {
    // Nothing is cut from a read-only edit.
    if (NativeHost* h = HostOf(this); h && !(GetStyle() & ES_READONLY)) h->Cut();
}

void CEdit::Copy() {
    if (NativeHost* h = HostOf(this)) h->Copy();
}

void CEdit::Paste() {
    // Nothing is pasted into a read-only edit.
    if (NativeHost* h = HostOf(this); h && !(GetStyle() & ES_READONLY)) h->Paste();
}

void CEdit::LimitText(int maxBytes) {
    // Negative values give 0, which UserChanged takes as no limit. Text already over a new limit
    // is only cut on the next change.
    limit_ = std::max(0, maxBytes);
}

void CEdit::Clear() {
    int a = 0, b = 0;
    GetSel(a, b);
    // An empty selection is left alone; the deletion goes through UserChanged like typing.
    if (a != b) ReplaceSel("");
}

void CEdit::OnStyleChanged() {
    if (NativeHost* h = HostOf(this)) h->ApplyEditStyle(GetStyle());
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case EM_LIMITTEXT:
            LimitText(static_cast<int>(wParam));
            return 0;
        case EM_SETSEL:
            SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case EM_GETSEL: {
            int a = 0, b = 0;
            GetSel(a, b);
            // Both ends are written through the pointers when given, and packed into the result as
            // 16-bit halves; only the pointers carry positions above 65535 whole.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
            return MAKELPARAM(a, b);
        }
        case EM_SCROLLCARET:
            // Answered TRUE without scrolling.
            return TRUE;
        case EM_CHARFROMPOS:
            // The point's coordinates are signed 16-bit halves of lParam; the result has the
            // character in the low word and 0 in the high word.
            return MAKELPARAM(CharFromPos(CPoint(static_cast<short>(LOWORD(lParam)),
                                                 static_cast<short>(HIWORD(lParam)))),
                              0);
        case EM_POSFROMCHAR: {
            CPoint p = PosFromChar(static_cast<int>(wParam));
            return MAKELPARAM(p.x, p.y);
        }
        case EM_CANUNDO:
            return CanUndo();
        case EM_UNDO:
        case WM_UNDO:
            return Undo();
        case WM_CUT:
            Cut();
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_CLEAR:
            if (!(GetStyle() & ES_READONLY)) Clear();
            return 0;
        default: {
            // The font follows only after the window has handled WM_SETFONT.
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            ui::qt::FollowFont(this, message, wParam);
            return r;
        }
    }
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
        // The control's reflected handler is asked first; if it handles the message or destroys
        // the window, the parent hears nothing.
        case WM_KILLFOCUS: {
            UINT code = message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS;
            HWND self = m_hWnd;
            if (OnReflectedNotify(code) || !CWnd::FromHandle(self)) return 0;
            if (CWnd* p = GetParent())
                p->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code),
                               reinterpret_cast<LPARAM>(self));
            return 0;
        }
        case WM_CHAR:
            // A multi-line edit breaks the line for Enter and Ctrl+Enter.
            if ((GetStyle() & ES_MULTILINE) && (wParam == '\r' || wParam == '\n')) {
                if (!(GetStyle() & ES_READONLY)) ReplaceSel("\r\n");
                return 0;
            }
            break;
        default:
            break;
    }
    // Any other key defaults to the widget.
    return ui::qt::NativeDefault(message) ? 0 : CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- CComboBox

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<ui::WindowHost> CComboBox::CreateHost(CWnd* parent, const CREATESTRUCT& cs) {
    // The low two bits give CBS_SIMPLE for the simple kind; any other value makes a drop-down.
    Kind kind = (cs.style & 3) == CBS_SIMPLE ? Kind::SimpleCombo : Kind::Combo;
    return std::make_unique<NativeHost>(*this, parent, cs, kind, nullptr);
}

int CComboBox::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    NativeHost* h = HostOf(this);
    // Only a combo box with an edit field, and a line edit to show it, gets the child edit window.
    if (!h || !HasEditField()) return 0;
    QLineEdit* line = h->Combo() ? h->Combo()->lineEdit() : h->Line();
    if (!line) return 0;
    edit_ = MakeEditField();
    // The child adopts the combo box's line edit, so its host is a Line host over that widget,
    // sized as the widget already is.
    edit_->AttachWidget(line);
    CRect r(0, 0, line->width(), line->height());
    // If the child cannot be created, it is dropped and creating the combo box fails too.
    if (!edit_->Create(WS_VISIBLE | ES_AUTOHSCROLL, r, this, kComboEditId)) {
        edit_.reset();
        return -1;
    }
    if (h->Combo()) {
        // The combo box has Qt's focus; in the window's terms the edit field has it.
        h->Combo()->setProperty(ui::qt::kWindowProperty,
                                QVariant::fromValue(reinterpret_cast<quintptr>(edit_->m_hWnd)));
    }
    return 0;
}

void CComboBox::OnDestroy() {
    // The edit child is destroyed after the combo box's own destruction handling.
    CWnd::OnDestroy();
    if (edit_) {
        edit_->DestroyWindow();
        edit_.reset();
    }
}

int CComboBox::AddString(std::string_view text) {
    NativeHost* h = HostOf(this);
    if (!h) return CB_ERR;
    QString t = ui::qt::ToQ(text);
    int at = ui::qt::InsertPosition(
        GetStyle() & CBS_SORT, GetCount(), [this](int i) { return GetLBText(i); }, text);
    if (QComboBox* c = h->Combo()) {
        // Adding keeps the selection and the edit field's text as they were
        // (Qt would select the first item added).
        bool none = c->currentIndex() < 0;
        QString typed = c->currentText();
        c->insertItem(at, t);
        if (none) {
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText(typed);
        }
    } else {
        h->List()->insertItem(at, t);
    }
    // The index where the item went, which a sorted list may place before existing items.
    return at;
}

int CComboBox::GetCount() const {
    NativeHost* h = HostOf(this);
    if (!h) return 0;
    return h->Combo() ? h->Combo()->count() : h->List()->count();
}

int CComboBox::GetCurSel() const {
    NativeHost* h = HostOf(this);
    if (!h) return CB_ERR;
    // Qt's -1 for no selection is returned as is.
    return h->Combo() ? h->Combo()->currentIndex() : h->List()->currentRow();
}

int CComboBox::SetCurSel(int index) {
    NativeHost* h = HostOf(this);
    // An index out of range clears the selection and returns CB_ERR; the inner call with -1 passes
    // the check. -1 itself clears and also returns CB_ERR.
    if (!h || index < -1 || index >= GetCount()) {
        if (h && index != -1) SetCurSel(-1);
        return CB_ERR;
    }
    if (h->Combo()) {
        h->Combo()->setCurrentIndex(index);
    } else {
        h->List()->setCurrentRow(index);
        // A list row of -1 only drops the current row, so the selection is cleared as well.
        if (index < 0) h->List()->clearSelection();
    }
    return index < 0 ? CB_ERR : index;
}

std::string CComboBox::GetLBText(int index) const {
    NativeHost* h = HostOf(this);
    // An index out of range gives empty text.
    if (!h || index < 0 || index >= GetCount()) return {};
    return (h->Combo() ? h->Combo()->itemText(index) : h->List()->item(index)->text())
        .toStdString();
}

void CComboBox::ResetContent() {
    NativeHost* h = HostOf(this);
    if (!h) return;
    if (h->Combo()) {
        h->Combo()->clear();
    } else {
        h->List()->clear();
    }
}

int CComboBox::SetDroppedWidth(int width) {
    NativeHost* h = HostOf(this);
    if (!h) return CB_ERR;
    // Negative widths give 0; only a drop-down has a popup view to widen.
    droppedWidth_ = std::max(0, width);
    if (h->Combo() && h->Combo()->view()) h->Combo()->view()->setMinimumWidth(droppedWidth_);
    // Reports the effective width, never less than the client width.
    return GetDroppedWidth();
}

int CComboBox::GetDroppedWidth() const {
    CRect r;
    GetClientRect(&r);
    return std::max(droppedWidth_, r.Width());
}

// True only while a drop-down's popup is visible; a simple combo box always gives FALSE.
BOOL CComboBox::GetDroppedState() const {
    NativeHost* h = HostOf(this);
    return h && h->Combo() && h->Combo()->view() && h->Combo()->view()->isVisible();
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    ui::qt::FollowFont(this, message, wParam);
    return r;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::qt::NativeDefault(message) ? 0 : CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- CListBox

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<ui::WindowHost> CListBox::CreateHost(CWnd* parent, const CREATESTRUCT& cs) {
    return std::make_unique<NativeHost>(*this, parent, cs, Kind::List, nullptr);
}

int CListBox::AddString(std::string_view text) {
    NativeHost* h = HostOf(this);
    if (!h) return LB_ERR;
    QString t = ui::qt::ToQ(text);
    int at = ui::qt::InsertPosition(
        GetStyle() & LBS_SORT, GetCount(), [this](int i) { return GetText(i); }, text);
    h->List()->insertItem(at, t);
    return at;
}

int CListBox::GetCount() const {
    NativeHost* h = HostOf(this);
    return h ? h->List()->count() : 0;
}

int CListBox::GetCurSel() const {
    NativeHost* h = HostOf(this);
    if (!h) return LB_ERR;
    int row = h->List()->currentRow();
    // The current row counts only while it is also selected; otherwise LB_ERR.
    return row >= 0 && h->List()->item(row)->isSelected() ? row : LB_ERR;
}

int CListBox::SetCurSel(int index) {
    NativeHost* h = HostOf(this);
    if (!h) return LB_ERR;
    // An index out of range clears both the current row and the selection.
    if (index < 0 || index >= GetCount()) {
        h->List()->setCurrentRow(-1);
        h->List()->clearSelection();
        return LB_ERR;
    }
    h->List()->setCurrentRow(index);
    return index;
}

std::string CListBox::GetText(int index) const {
    NativeHost* h = HostOf(this);
    if (!h || index < 0 || index >= GetCount()) return {};
    return h->List()->item(index)->text().toStdString();
}

void CListBox::ResetContent() {
    if (NativeHost* h = HostOf(this)) h->List()->clear();
}

// The search starts after start and wraps round, so start itself is checked last: n 4 and start 2
// check 3, 0, 1, 2. A negative start begins at 0. The match is a case-insensitive prefix, so an
// empty text matches the first item checked.
int CListBox::SelectString(int start, std::string_view text) {
    int n = GetCount();
    if (n == 0) return LB_ERR;
    QString prefix = ui::qt::ToQ(text);
    for (int k = 1; k <= n; ++k) {
        int i = ((start < 0 ? -1 : start) + k) % n;
        if (ui::qt::ToQ(GetText(i)).startsWith(prefix, Qt::CaseInsensitive)) return SetCurSel(i);
    }
    return LB_ERR;
}

int CListBox::GetItemHeight(int) const {
    NativeHost* h = HostOf(this);
    if (!h) return LB_ERR;
    // Every row is taken as high as the first; the argument is not read, and an empty list gives
    // the font height.
    int hint = h->List()->count() > 0 ? h->List()->sizeHintForRow(0) : -1;
    return hint > 0 ? hint : h->List()->fontMetrics().height();
}

LRESULT CListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    ui::qt::FollowFont(this, message, wParam);
    return r;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::qt::NativeDefault(message) ? 0 : CWnd::DefWindowProc(message, wParam, lParam);
}
