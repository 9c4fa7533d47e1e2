/*
 * Implements the font-picking controls: a face combo, a size combo, and a preview that paints a
 * heading and a control sample in chosen fonts. Both combos use CFontBaseCombo, which appends
 * items (widening the drop-down as it goes), selects by text prefix, and turns Enter into a
 * selection-change notice to the parent. The face combo lists the Qt font database's real
 * families, and each item carries a FONT_ORDER payload that GetFaceName and GetFaceLogFont read
 * back by index. Sizes travel as tenths of a point: SetSize formats them into text for SelectText,
 * and GetSize parses the current text back.
 */
#include "shared/fontpicker.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstdio>

#include "shared/graphic.h"
#include "shared/pickerresources.h"
#include "ui/system.h"

// Turns redrawing off for the life of the guard; a null window makes the guard do nothing.
CDrawStop::CDrawStop(CWnd* wnd) : wnd_(wnd) {
    if (wnd_) wnd_->SendMessage(WM_SETREDRAW, FALSE);
}

// Turns redrawing back on only while the window still has a handle, because it may have been
// destroyed while the guard was alive.
CDrawStop::~CDrawStop() {
    if (wnd_ && wnd_->m_hWnd) wnd_->SendMessage(WM_SETREDRAW, TRUE);
}

// ---------------------------------------------------------------- base

void CFontBaseCombo::GetCurText(std::string& out) const {
    // An editable combo reports its typed text, which may match no item; a list-only combo reports
    // the selected item's text.
    out = IsEditable() ? GetEditText() : GetLBText(GetCurSel());
}

int CFontBaseCombo::AddItem(int index, std::string_view text, int image) {
    // Widens the drop-down before inserting so the new text fits; a zero or negative image is
    // stored as -1, meaning no image.
    WidenFor(text);
    return InsertItem(index, text, image > 0 ? image : -1);
}

int CFontBaseCombo::SelectText(std::string_view text) {
    // Empty text skips the search and just clears the selection. Matching is by prefix and the
    // first hit wins: in the size list, "1" selects "10", the first entry that starts with it.
    if (!text.empty()) {
        for (int i = 0; i < GetCount(); ++i) {
            if (GetLBText(i).starts_with(text)) {
                SetCurSel(i);
                return i;
            }
        }
    }
    // With no match, an editable combo keeps the text in its field with no item selected, so a
    // value such as "10.5" that is not listed still shows; a list-only combo is just left
    // unselected.
    if (IsEditable()) {
        SetCurSel(-1);
        SetEditText(text);
    } else {
        SetCurSel(-1);
    }
    return -1;
}

BOOL CFontBaseCombo::PreTranslateKeyDown(UINT vk) {
    // Only Enter is taken: it reaches the parent as a selection change so typed text gets applied,
    // and TRUE tells the caller the key was used.
    if (vk != VK_RETURN) return FALSE;
    NotifyParent(CBN_SELCHANGE);
    return TRUE;
}

// ---------------------------------------------------------------- faces

namespace {
constexpr BYTE kDefaultCharset = 1;
}  // namespace

// The bitmap's height sets the picture height, cx sets the width of each picture in the strip, and
// crMask marks the transparent colour. A missing bitmap or a non-positive cx leaves the image list
// uncreated.
CFontFaceCombo::CFontFaceCombo(UINT nBitmapID, int cx, COLORREF crMask) {
    const ui::BitmapResource* picture = pickers::Resources().FindBitmap(nBitmapID);
    if (!picture || cx <= 0) return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(pickers::Resources(), nBitmapID)) return;
    images_.Create(cx, picture->height, ILC_COLOR24 | ILC_MASK, 0, 0);
    images_.Add(&bitmap, crMask);
}

// Needs a window. The image list is set before the items go in so each item gets its icon when
// inserted. Without a Qt application the list ends up empty.
void CFontFaceCombo::FillFaces() {
    if (!m_hWnd) return;
    SetImageList(&images_);
    ResetContent();
    std::vector<std::string> faces;
    if (QGuiApplication::instance()) {
        for (const QString& family : QFontDatabase::families()) {
            std::string face = family.toStdString();
            // Vertical faces are not offered, as on the system they came from.
            if (face.empty() || face.front() == '@') continue;
            // Nor the generic names ("Sans Serif", "Monospace") that only
            // stand for another family.
            if (QFontInfo(QFont(family)).family() != family) continue;
            faces.push_back(std::move(face));
        }
    }
    // Sorting and then unique removes families reported more than once, so each face appears once,
    // in byte order.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    CDrawStop stop(this);
    for (std::string& face : faces) {
        FONT_ORDER order;
        order.lf.lfCharSet = kDefaultCharset;
        ui::SetFaceName(order.lf, face);
        order.face = std::move(face);
        // Appends at the end with nFontType as the image, then attaches the FONT_ORDER payload at
        // the returned index.
        int index = AddItem(GetCount(), order.face, order.nFontType);
        SetItemPayload(index, std::move(order));
    }
}

// An out-of-range index or a payload that is not a FONT_ORDER gives a zeroed LOGFONTA; the pointer
// form of any_cast returns null instead of throwing.
LOGFONTA CFontFaceCombo::GetFaceLogFont(int index) const {
    const std::any* payload = GetItemPayload(index);
    const auto* order = payload ? std::any_cast<FONT_ORDER>(payload) : nullptr;
    return order ? order->lf : LOGFONTA{};
}

// Same lookup as GetFaceLogFont, giving an empty string where that gives a zeroed font.
std::string CFontFaceCombo::GetFaceName(int index) const {
    const std::any* payload = GetItemPayload(index);
    const auto* order = payload ? std::any_cast<FONT_ORDER>(payload) : nullptr;
    return order ? order->face : std::string();
}

// Compares stored face names exactly, unlike SelectText's prefix match on item text; returns -1
// when the face is absent.
int CFontFaceCombo::FindFace(std::string_view face) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetFaceName(i) == face) return i;
    }
    return -1;
}

// Item rows are the default GUI font's height plus 2, and the field (index -1) also adds two
// border widths, thin or edge. With a tmHeight of 13 and an edge of 2, rows are 15 pixels and the
// field is 19.
void CFontFaceCombo::MeasureItem() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    SetItemHeight(0, tm.tmHeight + 2);
    int border = GetSystemMetrics(thinBorders_ ? SM_CYBORDER : SM_CYEDGE);
    SetItemHeight(-1, tm.tmHeight + 2 * border + 2);
}

// ---------------------------------------------------------------- sizes

void CFontSizeCombo::FillSizes(const LOGFONT*) {
    // Every face is scalable here: the standard sizes, whatever the face.
    static constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    // Redraw is held off before clearing, so emptying and refilling appear as one change. Each
    // entry passes image 0, which AddItem stores as no image.
    CDrawStop stop(this);
    ResetContent();
    for (int points : kSizes) AddItem(GetCount(), std::to_string(points), 0);
}

void CFontSizeCombo::SetSize(int nSize) {
    // A one-entry list shows that entry whatever nSize asks for.
    if (GetCount() == 1) {
        if (IsEditable()) {
            SetEditText(GetLBText(0));
        } else {
            SetCurSel(0);
        }
        return;
    }
    std::string text;
    // nSize is in tenths of a point, and -1 leaves the text empty, which clears the selection. 120
    // becomes "12" and selects that entry; 105 becomes "10.5", matches nothing, and lands in the
    // edit field.
    if (nSize != -1) {
        char buffer[32];
        if (nSize % 10 == 0) {
            std::snprintf(buffer, sizeof buffer, "%d", nSize / 10);
        } else {
            std::snprintf(buffer, sizeof buffer, "%.1f", nSize / 10.0);
        }
        text = buffer;
    }
    SelectText(text);
}

int CFontSizeCombo::GetSize() const {
    std::string text;
    GetCurText(text);
    // Empty text reports -1 for no size.
    if (text.empty()) return -1;
    // Whole points and the first decimal, counted in integers: a binary
    // fraction would make "0.3" two tenths.
    long long tenths = 0;
    bool point = false;
    int decimals = 0;
    // Parsing stops at the first non-digit or at a second point, and digits after the first
    // decimal are dropped: "10.57" gives 105, both "12" and "12." give 120, and text that starts
    // with a letter gives 0.
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (!point) {
            // The whole part is clamped to INT_MAX as it grows, so a long run of digits cannot
            // overflow the accumulator.
            tenths = std::min<long long>(tenths * 10 + (c - '0'), INT_MAX);
        } else if (decimals++ == 0) {
            tenths = tenths * 10 + (c - '0');
        }
    }
    // With no decimal digit, the whole points still need scaling to tenths.
    if (!point || decimals == 0) tenths *= 10;
    // Clamps again because the scaling above can push a clamped value past INT_MAX.
    return static_cast<int>(std::min<long long>(tenths, INT_MAX));
}

// ---------------------------------------------------------------- sample

void CFontSetPreview::SetFonts(const LOGFONT* pHeading, COLORREF crHeading, const LOGFONT* pControl,
                               COLORREF crControl, BOOL bRedraw) {
    // A null font pointer keeps the previous font; both colours are always replaced.
    if (pHeading) heading_ = *pHeading;
    if (pControl) control_ = *pControl;
    headingColor_ = crHeading;
    controlColor_ = crControl;
    // Repaints at once only when asked and the window exists; otherwise the new fonts show at the
    // next paint.
    if (bRedraw && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

LRESULT CFontSetPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Tells dialog keyboard handling to treat the preview as a static control rather than a
    // button.
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    return CButton::WindowProc(message, wParam, lParam);
}

void CFontSetPreview::DrawItem(DRAWITEMSTRUCT* dis) {
    CGraphic g(dis->pDC);
    const CRect item(dis->rcItem);
    g.FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));

    const ui::Module& res = pickers::Resources();
    const std::string heading = res.String(pickers::kHeadingSample);
    CSize text;
    g.GetTextExtent(&text, heading, &heading_, 0);
    // A negative character height asks for the same size as a positive one.
    const int h = std::abs(static_cast<int>(control_.lfHeight)) * 3 / 2;

    // The heading is centred vertically in a band 1.5 times the control font's height. With an
    // lfHeight of -12, h is 18, so a heading 14 pixels tall starts 2 pixels below the top.
    CRect headingRect(item.left, item.top + h / 2 - text.cy / 2, item.left + text.cx,
                      item.top + h / 2 - text.cy / 2 + text.cy);
    // The sample box follows the heading after gap_, is sampleWidth_ wide, and fills the band's
    // height.
    CRect sample(headingRect.right + gap_, item.top, headingRect.right + gap_ + sampleWidth_,
                 item.top + h);
    const int total = text.cx + gap_ + sampleWidth_;
    // The heading and box move as a group: centred when they fit, otherwise inset by gap_. In an
    // item 40 pixels high with h at 18, they move down by 11.
    const int dy = h < item.Height() ? item.Height() / 2 - h / 2 : gap_;
    const int dx = total < item.Width() ? item.Width() / 2 - total / 2 : gap_;
    headingRect.OffsetRect(dx, dy);
    sample.OffsetRect(dx, dy);
    // The final rectangles are kept in members after each paint.
    headingRect_ = headingRect;
    sampleRect_ = sample;

    g.SetBkMode(TRANSPARENT);
    g.SetTextColor(headingColor_);
    g.DrawText(heading, &headingRect, &heading_, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);

    g.FillSolidRect(&sample, GetSysColor(COLOR_WINDOW));
    g.SetTextColor(controlColor_);
    CRect inner = sample;
    // Insets the sample text 4 pixels from the sides and 1 from the top and bottom.
    inner.DeflateRect(4, 1);
    g.DrawText(res.String(pickers::kControlSample), &inner, &control_, DT_VCENTER | DT_SINGLELINE,
               0);
    // The frame goes on last so the fill and the text don't cover it.
    g.DrawFrame(&sample, controlColor_, graphic::kLinePressed, 1);
}
