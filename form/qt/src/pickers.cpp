/*
 * Owner-drawn combo boxes for line styles, fill patterns and headings, and two Qt edit fields with
 * arrow buttons for millimetre and percent values. The combo boxes share
 * CBaseComboBox::DrawComboItem: it paints the background, selection and focus, and calls each
 * subclass's DrawItemContent. The line and pattern boxes draw a sample in the left half and the
 * name in the right half. MilliField and PercentField filter the edit's keys through the character
 * rules of CMilliEdit and CPercentEdit, step with the arrows or the arrow keys, and report each
 * value through their changed callback.
 */
#include "formqt/pickers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

#include "shared/graphic.h"
#include "shared/imagefiledlg.h"
#include "ui/gdi.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {
// The default GUI font as a LOGFONT; a zero-filled LOGFONT when no stock font is available.
LOGFONT GuiFont() {
    LOGFONT lf{};
    if (auto* font = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)))
        font->GetLogFont(&lf);
    return lf;
}
}  // namespace

// Measures the default GUI font, or the system font when there is none, in the window's client DC,
// and restores the DC's previous font afterwards.
int GetComboItemHeight(CWnd* wnd) {
    CClientDC dc(wnd);
    auto* font = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT));
    if (!font) font = static_cast<CFont*>(ui::GetStockObject(SYSTEM_FONT));
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Item height is 5/4 of the text height with integer division; a 13-pixel font gives 65/4 =
    // 16.
    return tm.tmHeight * 5 / 4;
}

void CBaseComboBox::SetItemHeights() {
    const int height = GetComboItemHeight(this);
    // Index -1 sets the selection field, then every existing item is set. Items added later keep
    // their old height, so callers run this after filling the list.
    SetItemHeight(-1, height);
    for (int i = 0; i < GetCount(); ++i) SetItemHeight(i, height);
}

// The left half of the item inset by 2 pixels. For an item from 0 to 200 wide and 0 to 20 high
// this gives 2..100 by 2..18.
CRect CBaseComboBox::SampleRect(const CRect& item) {
    return CRect(item.left + 2, item.top + 2, item.right - item.Width() / 2, item.bottom - 2);
}

void CBaseComboBox::DrawRightText(CGraphic* g, int index, const CRect& r) {
    // The right half of the item, with the text centred on one line.
    const CRect half(r.left + r.Width() / 2, r.top, r.right, r.bottom);
    const LOGFONT lf = GuiFont();
    g->DrawText(GetLBText(index), &half, &lf, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);
}

void CBaseComboBox::DrawComboItem(DRAWITEMSTRUCT* dis) {
    // An itemID of -1 means there is no item to draw, for an empty list or no selection, and
    // nothing is painted.
    if (!dis || static_cast<int>(dis->itemID) == -1 || !dis->pDC) return;
    const int index = static_cast<int>(dis->itemID);
    CGraphic g(dis->pDC);
    const CRect r(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    // The background and content are painted for full redraws and selection changes; a focus-only
    // change skips them and touches only the focus rectangle below.
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        COLORREF back = GetSysColor(COLOR_WINDOW);
        if (selected) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = GetSysColor(COLOR_HIGHLIGHT);
        } else if (disabled && (dis->itemAction & ODA_DRAWENTIRE)) {
            text = GetSysColor(COLOR_GRAYTEXT);
            back = GetSysColor(COLOR_BTNFACE);
        }
        g.FillPattern(&r, back, graphic::kFillSolid, RGB(255, 255, 255));
        g.SetTextColor(text);
        g.SetBkMode(TRANSPARENT);
        // The text colour set here is what DrawItemContent receives through g, so a subclass can
        // read it back with GetTextColor.
        DrawItemContent(&g, index, r, selected ? TRUE : FALSE, GetItemData(index));
    }
    // The focus rectangle is drawn last, on top of the content.
    if ((dis->itemState & ODS_FOCUS) && (dis->itemAction & (ODA_DRAWENTIRE | ODA_FOCUS)))
        dis->pDC->DrawFocusRect(&r);
}

// -- line styles ------------------------------------------------------------------

void CLineComboBox::InitStyles() {
    // Each item stores its own index as data, so the data equals the line type number the graphic
    // calls take.
    ResetContent();
    for (int i = 0; i < graphic::kLineTypeCount; ++i) {
        InsertItem(-1, graphic::kLineTypeNames[static_cast<std::size_t>(i)]);
        SetItemData(i, static_cast<std::uintptr_t>(i));
    }
}

void CLineComboBox::SetLineColor(COLORREF c) {
    // Repaints without erasing, so the shown samples take the new colour.
    m_crLine = c;
    if (m_hWnd) Invalidate(FALSE);
}

// -1 when nothing is selected, otherwise the stored line type number.
int CLineComboBox::GetCurStyle() const {
    const int cur = GetCurSel();
    return cur < 0 ? -1 : static_cast<int>(GetItemData(cur));
}

void CLineComboBox::DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL selected,
                                    UINT_PTR data) {
    // Data 0, the first line type, shows only its name with no sample line.
    if (data != 0) {
        const CRect s = SampleRect(r);
        const int y = (s.top + s.bottom) / 2;
        // A selected item draws its line in the highlight text colour so that it stands out on the
        // highlight, and other items use m_crLine.
        g->DrawLine(s.right, y, s.left, y, selected ? g->GetTextColor() : m_crLine, 1,
                    static_cast<int>(data));
    }
    DrawRightText(g, index, r);
}

// -- fill patterns ----------------------------------------------------------------

void CPatternComboBox::InitPatterns() {
    // As with line styles, item data holds the pattern number.
    ResetContent();
    for (int i = 0; i < graphic::kFillPatternCount; ++i) {
        InsertItem(-1, graphic::kFillPatternNames[static_cast<std::size_t>(i)]);
        SetItemData(i, static_cast<std::uintptr_t>(i));
    }
}

void CPatternComboBox::SetFillColor(COLORREF c) {
    m_crFill = c;
    if (m_hWnd) Invalidate(FALSE);
}

// -1 when nothing is selected, otherwise the stored pattern number.
int CPatternComboBox::GetCurPattern() const {
    const int cur = GetCurSel();
    return cur < 0 ? -1 : static_cast<int>(GetItemData(cur));
}

void CPatternComboBox::DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL,
                                       UINT_PTR data) {
    // Pattern 0 shows only its name; the others show a sample filled with m_crFill in that pattern
    // inside a black frame.
    if (data != 0) {
        const CRect s = SampleRect(r);
        CRect frame = s;
        // The frame lies one pixel outside the filled sample.
        frame.InflateRect(1, 1);
        g->DrawFrame(&frame, RGB(0, 0, 0), graphic::kLineSolid, 1);
        g->FillPattern(&s, m_crFill, static_cast<int>(data), RGB(255, 255, 255));
    }
    DrawRightText(g, index, r);
}

// -- headings ---------------------------------------------------------------------

int CHeadingComboBox::AddHeading(std::string_view text) {
    // The dropped width is recomputed by DropWidthFor from each added text before the item is
    // inserted.
    SetDroppedWidth(DropWidthFor(text));
    return InsertItem(-1, text);
}

// An empty name is stored as an empty std::any, which GetItemName turns back into an empty string.
void CHeadingComboBox::SetItemName(int index, std::string_view name) {
    if (name.empty())
        SetItemPayload(index, std::any());
    else
        SetItemPayload(index, std::string(name));
}

std::string CHeadingComboBox::GetItemName(int index) const {
    const std::any* payload = GetItemPayload(index);
    // A missing payload or an empty one both read as the empty string.
    if (!payload || !payload->has_value()) return {};
    return std::any_cast<std::string>(*payload);
}

void CHeadingComboBox::DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL, UINT_PTR) {
    CRect area = r;
    // Widened by 2 pixels on each side. DT_NOPREFIX shows ampersands as they are, and long text is
    // cut with an ellipsis.
    area.InflateRect(2, 0);
    const LOGFONT lf = GuiFont();
    g->DrawText(GetLBText(index), &area, &lf,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, 0);
}

// -- the millimetre and percent fields ----------------------------------------------

namespace formqt {

namespace {
// Small auto-repeating arrows that never take focus, so the caret stays in the edit while they are
// held down.
QToolButton* Arrow(QWidget* parent, Qt::ArrowType type) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFixedSize(16, 11);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The edit and, right of it, the arrows one above the other.
QLineEdit* LayOut(QWidget* field, UINT editId, UINT spinId, QToolButton*& up, QToolButton*& down) {
    auto* edit = new QLineEdit(field);
    // The edit and the arrow column carry the two ids as object names, so code that looks up
    // controls by id finds them.
    edit->setObjectName(QString::number(editId));
    // The field takes no input-method text: lengths are typed in ASCII.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* arrows = new QWidget(field);
    arrows->setObjectName(QString::number(spinId));
    auto* column = new QVBoxLayout(arrows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up = Arrow(arrows, Qt::UpArrow);
    down = Arrow(arrows, Qt::DownArrow);
    column->addWidget(up);
    column->addWidget(down);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit, 1);
    row->addWidget(arrows);
    return edit;
}

// The up and down keys in a field step it as its arrows do: 1 up, -1 down,
// 0 for any other event.
int ArrowKey(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return 0;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
}

// A printable key the rule refuses is dropped.
bool Refused(QEvent* e, bool (*accepts)(UINT)) {
    if (e->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(e)->text();
    // Empty text and non-printable characters such as Backspace or Enter pass; only a printable
    // character is checked against the rule.
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    // Only the first character of the key's text is checked.
    return !accepts(text.at(0).unicode());
}
}  // namespace

// Up and down step by the spin's step. Every edit reports the parsed value at once, so changed
// fires on each keystroke.
MilliField::MilliField(UINT editId, UINT spinId, QWidget* parent) : QWidget(parent) {
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    edit_ = LayOut(this, editId, spinId, up, down);
    // The filter sees the edit's events before the edit does.
    edit_->installEventFilter(this);
    QObject::connect(up, &QToolButton::clicked, this, [this] { Step(spin_.GetStep()); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { Step(-spin_.GetStep()); });
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (changed) changed(form::ParseMilli(ui::qt::FromQ(text)));
    });
}

void MilliField::SetMilli(int tenths) {
    // -1 clears the field and leaves the spin's current value unchanged.
    if (tenths == -1) {
        edit_->clear();
        return;
    }
    // The spin records the value as its current one before the text is shown.
    spin_.SetCurrent(tenths);
    edit_->setText(ui::qt::ToQ(form::FormatMilli(tenths)));
}

int MilliField::GetMilli() const {
    return form::ParseMilli(ui::qt::FromQ(edit_->text()));
}

void MilliField::Step(int delta) {
    // spin_.DeltaPos works out the new value from the parsed text and delta, and the field both
    // shows and reports the result.
    const int value = spin_.DeltaPos(GetMilli(), delta);
    edit_->setText(ui::qt::ToQ(form::FormatMilli(value)));
    if (changed) changed(value);
}

bool MilliField::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edit_) {
        // Returning true drops the key before the edit sees it.
        if (Refused(e, &CMilliEdit::AcceptsChar)) return true;
        if (const int arrow = ArrowKey(e)) {
            // The arrow keys step like the arrow buttons and are consumed, so the edit does not
            // move its cursor.
            Step(arrow * spin_.GetStep());
            return true;
        }
        // On leaving the field, the text is replaced with what CMilliEdit::OnKillFocus returns for
        // it and the spin. setText does not emit textEdited, so changed is not called for this
        // rewrite.
        if (e->type() == QEvent::FocusOut)
            edit_->setText(
                ui::qt::ToQ(CMilliEdit::OnKillFocus(ui::qt::FromQ(edit_->text()), spin_)));
    }
    // All other events, and events for other objects, go on to the base filter.
    return QWidget::eventFilter(watched, e);
}

// Percent values step by 1 and are clamped to lower..upper.
PercentField::PercentField(UINT editId, UINT spinId, int lower, int upper, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(upper) {
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    edit_ = LayOut(this, editId, spinId, up, down);
    edit_->installEventFilter(this);
    QObject::connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (changed) changed(form::ParsePercent(ui::qt::FromQ(text)));
    });
}

void PercentField::SetPercent(int n) {
    // The number is shown in the display form of CPercentEdit::TextToShow.
    edit_->setText(ui::qt::ToQ(CPercentEdit::TextToShow(std::to_string(n))));
}

int PercentField::GetPercent() const {
    return form::ParsePercent(ui::qt::FromQ(edit_->text()));
}

void PercentField::Step(int delta) {
    // With upper 500, 499 + 1 gives 500 and 500 + 1 stays 500; with lower 0, 0 - 1 stays 0.
    const int n = std::clamp(GetPercent() + delta, lower_, upper_);
    SetPercent(n);
    if (changed) changed(n);
}

bool PercentField::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edit_) {
        if (Refused(e, &CPercentEdit::AcceptsChar)) return true;
        if (const int arrow = ArrowKey(e)) {
            Step(arrow);
            return true;
        }
        if (e->type() == QEvent::FocusOut)
            edit_->setText(ui::qt::ToQ(CPercentEdit::TextToShow(ui::qt::FromQ(edit_->text()))));
    }
    return QWidget::eventFilter(watched, e);
}

std::string ChoosePicture(const std::string& start) {
    // No title and every picture kind, as the pages and dialogs all ask.
    CImageFileDlg dlg("", FALSE, start, 0, nullptr);
    // An empty string when the dialog is cancelled.
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : std::string();
}

}  // namespace formqt
