// The grid's in-place editor on the layer's edit and combo box.
#include "sheetqt/editor.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <climits>

#include "shared/imestate.h"

namespace sheet {

// The edit form: keys to the grid, colours from the editor, and the column's
// input mode when it gets the focus (the grid's build of the input-method
// state works it out and changes nothing).
class CQorEditEx::Edit : public CEdit {
  public:
    // Keeps the owning editor so that painting and focus handling can read its look_ and ime_ at
    // the time they happen.
    explicit Edit(CQorEditEx* owner) : owner_(owner) {}
    // When TellKey reports the character as handled, the base class never sees it, so Tab, Enter
    // and Esc reach the grid without being inserted into the text.
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (!runctl_detail::TellKey(this, ch)) CEdit::OnChar(ch, repeat, flags);
    }
    // The edit and the combo box paint through the same look_, which holds the text colour from
    // Create, the background from SetBkColor and the font from SetFont.
    CBrush* CtlColor(CDC* dc, UINT) override { return owner_->look_.Apply(dc, true); }

  protected:
    // Each time the edit gains focus, the column's input mode in ime_ is applied again. Returning
    // TRUE marks EN_SETFOCUS as handled, and every other code is left to the default handling.
    BOOL OnReflectedNotify(UINT code) override {
        if (code != EN_SETFOCUS) return FALSE;
        CIMEState().SetItemIME(this, owner_->ime_);
        return TRUE;
    }

  private:
    CQorEditEx* owner_;
};

// The combo box's edit field: Tab, Enter and Esc speak for the combo box.
class CQorEditEx::ComboField : public CEdit {
  public:
    explicit ComboField(CWnd* combo) : combo_(combo) {}
    // Keys are reported for the combo box rather than for this field, so the window and ID the
    // grid sees are the combo box's.
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (!runctl_detail::TellKey(combo_, ch)) CEdit::OnChar(ch, repeat, flags);
    }

  private:
    CWnd* combo_;
};

class CQorEditEx::Combo : public CComboBox {
  public:
    explicit Combo(CQorEditEx* owner) : owner_(owner) {}
    CBrush* CtlColor(CDC* dc, UINT) override { return owner_->look_.Apply(dc, true); }

  protected:
    // The combo box builds its edit field through this override, so its field is a ComboField and
    // not a plain edit.
    std::unique_ptr<CEdit> MakeEditField() override { return std::make_unique<ComboField>(this); }

  private:
    CQorEditEx* owner_;
};

// The flag is ignored; every member starts from its initialiser.
CQorEditEx::CQorEditEx(BOOL) {}

// Windows are destroyed here while the Qt objects behind edit_ and combo_ still exist.
CQorEditEx::~CQorEditEx() {
    DestroyWindow();
}

BOOL CQorEditEx::SetSelectList(const std::vector<std::string>& texts,
                               const std::vector<std::string>& values) {
    texts_.clear();
    values_.clear();
    // An empty texts list leaves hasList_ FALSE even when values are given. Values beyond the
    // texts are dropped and missing ones become empty strings, so three texts with two values give
    // the third entry an empty value.
    hasList_ = texts.empty() ? FALSE : TRUE;
    if (hasList_) {
        texts_ = texts;
        values_ = values;
        // Texts and values pair by position.
        values_.resize(texts_.size());
    }
    return TRUE;
}

BOOL CQorEditEx::Create(const std::string& text, COLORREF crText, const LOGFONT* font,
                        DWORD dwStyle, BOOL bClientEdge, const RECT& rect, CWnd* pParent,
                        UINT nID) {
    // The text colour is stored before any window exists, so CtlColor uses it from the first
    // paint.
    look_.SetText(crText);
    const DWORD ex = bClientEdge ? WS_EX_CLIENTEDGE : 0;
    if (hasList_) {
        auto combo = std::make_unique<Combo>(this);
        CRect r(rect);
        // The window also covers the drop list: a 20-pixel cell gives a 220-pixel combo box.
        r.bottom += kComboListHeight;
        // The entries pair with their values by position: never sorted.
        const DWORD style =
            (dwStyle & ~(DWORD{3} | CBS_SORT)) | WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN;
        // Clearing the low two style bits drops any combo type the caller passed, so CBS_DROPDOWN
        // alone decides the type. On failure the local box is discarded and combo_ stays null.
        if (!combo->CreateEx(ex, style, r, pParent, nID)) return FALSE;
        combo_ = std::move(combo);
        for (const std::string& t : texts_) combo_->AddString(t);
        // The starting text is matched against the values, not the texts. With values {"A","B"}
        // and text "B", entry 1 is selected and its text is shown; with no match, the raw text
        // goes into the field.
        int match = -1;
        for (std::size_t i = 0; i < values_.size() && match < 0; ++i)
            if (values_[i] == text) match = static_cast<int>(i);
        if (match >= 0) {
            combo_->SetCurSel(match);
        } else if (CEdit* field = combo_->EditField()) {
            field->SetWindowText(text);
        }
    } else {
        auto edit = std::make_unique<Edit>(this);
        if (!edit->CreateEx(ex, dwStyle | WS_CHILD | WS_VISIBLE, rect, pParent, nID)) return FALSE;
        edit_ = std::move(edit);
        edit_->SetWindowText(text);
    }
    // size_ keeps the cell's size, not the taller combo window.
    size_ = CSize(rect.right - rect.left, rect.bottom - rect.top);
    rect_ = CRect(rect);
    // The font is set only after the window exists, because look_ applies it to Window().
    SetFont(font);
    if (auto* multi = edit_ ? qobject_cast<QPlainTextEdit*>(edit_->Widget()) : nullptr) {
        // A cell is one line high: without growing, a text longer than the
        // cell is wide would show only its last wrapped line.
        QObject::connect(multi, &QPlainTextEdit::textChanged, multi, [this] { FitText(); });
        FitText();
    }
    return TRUE;
}

// Width is the cell's width less the frame and the document margin on both sides. For a 100-pixel
// cell with a frame of 1 and a margin of 4, that leaves 90. Height is at least the cell's height
// and grows down to the parent's bottom edge at most.
void CQorEditEx::FitText() {
    auto* multi = edit_ ? qobject_cast<QPlainTextEdit*>(edit_->Widget()) : nullptr;
    if (!multi) return;
    const QFontMetrics metrics(multi->font());
    const int margins =
        2 * (multi->frameWidth() + static_cast<int>(multi->document()->documentMargin() + 0.5));
    const int width = std::max(1, static_cast<int>(rect_.Width()) - margins);
    // The very tall box leaves the height unbounded, and TextWrapAnywhere also breaks a word wider
    // than the line.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2),
                             Qt::TextWordWrap | Qt::TextWrapAnywhere, multi->toPlainText());
    int height = std::max<int>(rect_.Height(), needed.height() + margins);
    if (const QWidget* parent = multi->parentWidget()) {
        // With the cell's top at 300, a parent 400 high and a 20-pixel cell, the height is capped
        // at 100. If the parent ends above the cell's bottom, the cell's own height is kept.
        height = std::min(height, std::max<int>(rect_.Height(), parent->height() - rect_.top));
    }
    if (height != multi->height()) multi->resize(multi->width(), height);
}

// The input mode is stored before the window is made, so the first EN_SETFOCUS already applies it.
// Empty choices skip SetSelectList, which makes an edit, and the grid's editors never get a client
// edge.
BOOL CQorEditEx::Create(CWnd* parent, UINT id, const CRect& rect, const std::string& text,
                        COLORREF textColor, const LOGFONT& font, DWORD styles, SHORT imeMode,
                        const Choices& choices) {
    SetIME(imeMode);
    if (!choices.texts.empty()) SetSelectList(choices.texts, choices.values);
    return Create(text, textColor, &font, styles, FALSE, rect, parent, id);
}

CWnd* CQorEditEx::Window() const {
    if (combo_) return combo_.get();
    return edit_.get();
}

// A combo box may have no field yet; every caller checks for null.
CEdit* CQorEditEx::Field() const {
    if (combo_) return combo_->EditField();
    return edit_.get();
}

void CQorEditEx::SetFont(const LOGFONT* font) {
    look_.SetFont(Window(), font);
}

void CQorEditEx::SetBkColor(COLORREF color) {
    look_.SetBk(color);
    // Before Create, the colour is only stored; once a window exists, it is repainted.
    if (CWnd* w = Window(); w && w->m_hWnd) w->Invalidate();
}

void CQorEditEx::SetSel(int start, int end) {
    if (CEdit* f = Field()) f->SetSel(start, end);
}

void CQorEditEx::GetSel(int& nStart, int& nEnd) const {
    nStart = nEnd = 0;
    if (CEdit* f = Field()) f->GetSel(nStart, nEnd);
}

int CQorEditEx::GetCtrlID() const {
    CWnd* w = Window();
    // Without a window this gives 0, not an ID.
    return w && w->m_hWnd ? w->GetDlgCtrlID() : 0;
}

void CQorEditEx::SetFocus() {
    if (CWnd* w = Window(); w && w->m_hWnd) w->SetFocus();
}

void CQorEditEx::MoveWindow(const CRect& rect, BOOL repaint) {
    CWnd* w = Window();
    if (!w || !w->m_hWnd) return;
    CRect r(rect);
    // The same list height as in Create is added, while rect_ keeps the cell's own rectangle so
    // FitText measures from the cell.
    if (combo_) r.bottom += kComboListHeight;
    w->MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
    rect_ = rect;
    FitText();
}

void CQorEditEx::ShowWindow(int cmd) {
    if (CWnd* w = Window(); w && w->m_hWnd) w->ShowWindow(cmd);
}

BOOL CQorEditEx::HasWindow() const {
    CWnd* w = Window();
    return w && w->m_hWnd ? TRUE : FALSE;
}

// Both windows are destroyed and both pointers reset, so HasWindow then answers FALSE and a second
// call finds nothing to do.
void CQorEditEx::DestroyWindow() {
    if (combo_ && combo_->m_hWnd) combo_->DestroyWindow();
    if (edit_ && edit_->m_hWnd) edit_->DestroyWindow();
    combo_.reset();
    edit_.reset();
}

void CQorEditEx::SetText(const std::string& text) {
    if (CEdit* f = Field()) f->SetWindowText(text);
}

// With texts {"Yes"} and values {"1"}, showing "Yes" gives "1", while a typed "Yesx" is returned
// as typed.
std::string CQorEditEx::GetText() const {
    CEdit* f = Field();
    const std::string shown = f ? f->GetWindowText() : std::string();
    if (combo_) {
        // The chosen entry's value only while its text is what is shown:
        // text typed over it is the user's.
        const int sel = combo_->GetCurSel();
        if (sel >= 0 && static_cast<std::size_t>(sel) < texts_.size() && shown == texts_[sel])
            return values_[sel];
    }
    return shown;
}

// TRUE only for a non-empty selection; with no field, GetSel gives 0 and 0, so the answer is
// FALSE.
BOOL CQorEditEx::CanCopy() const {
    int a = 0, b = 0;
    GetSel(a, b);
    return a != b ? TRUE : FALSE;
}

BOOL CQorEditEx::CanCut() const {
    return CanCopy();
}

BOOL CQorEditEx::CanPaste() const {
    return runctl_detail::ClipboardHasText(Window());
}

// The field's widget is either the Qt editor itself or holds it, as in the combo box, so both
// kinds are looked up in either place. Only WM_UNDO answers 1.
LRESULT CQorEditEx::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CEdit* f = Field();
    QWidget* w = f ? f->Widget() : nullptr;
    if (!w) return 0;
    auto* line = qobject_cast<QLineEdit*>(w);
    if (!line) line = w->findChild<QLineEdit*>();
    auto* text = qobject_cast<QPlainTextEdit*>(w);
    if (!text) text = w->findChild<QPlainTextEdit*>();
    switch (message) {
        case WM_COPY:
            if (line) line->copy();
            if (text) text->copy();
            return 0;
        case WM_CUT:
            if (line) line->cut();
            if (text) text->cut();
            return 0;
        case WM_PASTE:
            if (line) line->paste();
            if (text) text->paste();
            return 0;
        case WM_UNDO:
            if (line) line->undo();
            if (text) text->undo();
            return 1;
        case WM_CHAR:
        case WM_IME_CHAR: {
            // A character typed on the grid, passed on as it opened the
            // editor.
            const auto cp = static_cast<char32_t>(wParam);
            // Control characters and DEL are dropped, so a Tab (0x09), Enter (0x0D) or Esc (0x1B)
            // that opened the editor never enters the text.
            if (cp < 0x20 || cp == 0x7F) return 0;
            QString t = QString::fromUcs4(&cp, 1);
            if (line) line->insert(t);
            if (text) text->insertPlainText(t);
            return 0;
        }
        case WM_IME_COMPOSITION: {
            // The grid holds the composition it was given: the result goes
            // into the text, a composition still under way goes on here.
            CWnd* grid = Window() ? Window()->GetParent() : nullptr;
            if (!grid) return 0;
            // The result is checked first, so a message with both flags inserts only the result.
            if (lParam & GCS_RESULTSTR) {
                const QString t = QString::fromStdString(grid->ResultString());
                if (line) line->insert(t);
                if (text) text->insertPlainText(t);
            } else if (lParam & GCS_COMPSTR) {
                // The composition goes in as preedit text with no attributes, sent to the line
                // edit when there is one.
                QInputMethodEvent e(QString::fromStdString(grid->CompositionString()), {});
                QWidget* target = line ? static_cast<QWidget*>(line) : text;
                if (target) QCoreApplication::sendEvent(target, &e);
            }
            return 0;
        }
        case WM_KEYDOWN:
            // Only Delete acts; every other key is ignored.
            if (wParam != VK_DELETE) return 0;
            if (line) line->del();
            if (text) text->textCursor().deleteChar();
            return 0;
        default:
            return 0;
    }
}

// The factory builds a new editor each time the grid opens one.
void InstallEditor() {
    // Set each time: a test may have put another factory in its place.
    SetEditorFactory([] { return std::make_unique<CQorEditEx>(TRUE); });
}

}  // namespace sheet
