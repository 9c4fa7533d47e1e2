/*
 * Holds the behaviour shared by the form's control elements: a text and background colour pair, a
 * font kept in design units, and the run-time window returned by GetRunControl. Process-wide
 * defaults for new controls live in controlDefaults. A cached ignore-colour setting, when nonzero,
 * replaces requested colours with system colours. A property change is stored first and pushed
 * into the run window only if one exists. The same fields move three ways, each of which must keep
 * one order: CopyFrom between elements, ReadFrom/WriteTo through IFormObject, and
 * WriteState/ReadState in the state record.
 */
#include "form/control.h"

#include "designer/regkeys.h"
#include "form/passive.h"
#include "form/units.h"
#include "settings/registry.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {
// -1 until the first asker reads it.
int ignoreColor = -1;

// These defaults are taken by each newly constructed control. size is the value stored in
// lfHeight, which PointToPixel converts for display. hAlign 1 draws left in CFeEdit, where 2 is
// right and 3 is centre. size2 is the extent that ApplyDefaultSize applies.
struct ControlDefaults {
    std::string face{"ＭＳ Ｐゴシック"};
    int size = 100;
    BOOL italic = FALSE;
    int weight = 400;
    int hAlign = 1;
    COLORREF text = RGB(0, 0, 0);
    CSize size2{300, 30};
} controlDefaults;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kFrameStyle = 7;
}  // namespace

namespace form {

int GetIgnoreColor() {
    // The setting is read only once. value starts at 0, so unless the registry read stores
    // something, the setting stays 0 and colours pass through unchanged.
    if (ignoreColor == -1) {
        DWORD value = 0;
        designer::CRegCtrl().ReadDWord(HKEY_CURRENT_USER, kIgnoreColorKey, kIgnoreColorValue,
                                       &value);
        ignoreColor = static_cast<int>(value);
    }
    return ignoreColor;
}

bool IgnoreColorRead() {
    return ignoreColor != -1;
}

COLORREF ApplyIgnoreColor(COLORREF color, int sysColor) {
    // Any nonzero setting swaps the requested colour for the given system colour.
    return GetIgnoreColor() != 0 ? GetSysColor(sysColor) : color;
}

}  // namespace form

// These are fallback metrics until InitMetrics reads the system's values; the scroll-bar pictures
// use whichever values are current.
int CFeControl::s_cxHScroll = 17;
int CFeControl::s_cyHScroll = 17;
int CFeControl::s_cxVScroll = 17;
int CFeControl::s_cyVScroll = 17;
int CFeControl::s_cxHThumb = 17;
int CFeControl::s_cyVThumb = 17;
int CFeControl::s_cxEdge = 2;
int CFeControl::s_cyEdge = 2;

void CFeControl::InitMetrics() {
    s_cxHScroll = GetSystemMetrics(SM_CXHSCROLL);
    s_cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
    s_cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    s_cyVScroll = GetSystemMetrics(SM_CYVSCROLL);
    s_cxHThumb = GetSystemMetrics(SM_CXHTHUMB);
    s_cyVThumb = GetSystemMetrics(SM_CYVTHUMB);
    s_cxEdge = GetSystemMetrics(SM_CXEDGE);
    s_cyEdge = GetSystemMetrics(SM_CYEDGE);
}

CFeControl::CFeControl() : m_crTextColor(controlDefaults.text), m_crBackColor(kWhite) {
    // Reads the ignore-colour setting now, so it is cached before any colour is set.
    form::GetIgnoreColor();
    // lfHeight holds the design size, not pixels; GetPixelFont converts it.
    m_LogFont.lfHeight = controlDefaults.size;
    m_LogFont.lfWeight = controlDefaults.weight;
    m_LogFont.lfItalic = controlDefaults.italic ? 1 : 0;
    m_LogFont.lfCharSet = form::kDefaultCharSet;
    form::SetFontFace(m_LogFont, controlDefaults.face);
}

CFeControl::~CFeControl() = default;

void CFeControl::SetDefaultFontFace(std::string_view face) {
    // Cut down by Cp932Truncate to kMaxFaceBytes so the face name fits.
    controlDefaults.face = Cp932Truncate(face, form::kMaxFaceBytes);
}
std::string CFeControl::GetDefaultFontFace() {
    return controlDefaults.face;
}
void CFeControl::SetDefaultFontSize(int size) {
    controlDefaults.size = size;
}
int CFeControl::GetDefaultFontSize() {
    return controlDefaults.size;
}
void CFeControl::SetDefaultFontItalic(BOOL italic) {
    controlDefaults.italic = italic;
}
BOOL CFeControl::GetDefaultFontItalic() {
    return controlDefaults.italic;
}
void CFeControl::SetDefaultFontWeight(int weight) {
    controlDefaults.weight = weight;
}
int CFeControl::GetDefaultFontWeight() {
    return controlDefaults.weight;
}
void CFeControl::SetDefaultHorAlign(int a) {
    controlDefaults.hAlign = a;
}
int CFeControl::GetDefaultHorAlign() {
    return controlDefaults.hAlign;
}
void CFeControl::SetDefaultTextColor(COLORREF c) {
    // With the ignore setting on, the stored default becomes the window-text system colour,
    // whatever was passed in.
    controlDefaults.text = form::ApplyIgnoreColor(c, COLOR_WINDOWTEXT);
}
COLORREF CFeControl::GetDefaultTextColor() {
    return controlDefaults.text;
}
void CFeControl::SetDefaultSize(CSize s) {
    controlDefaults.size2 = s;
}
CSize CFeControl::GetDefaultSize() {
    return controlDefaults.size2;
}
void CFeControl::SetDefaultWidth(int cx) {
    controlDefaults.size2.cx = cx;
}
void CFeControl::SetDefaultHeight(int cy) {
    controlDefaults.size2.cy = cy;
}

void CFeControl::ApplyDefaultSize(CRect& rc) const {
    // Keeps the top-left corner and sets only the extent. With the 300×30 default, a rect at
    // (10,10) becomes (10,10)–(310,40).
    rc.right = rc.left + controlDefaults.size2.cx;
    rc.bottom = rc.top + controlDefaults.size2.cy;
}

BOOL CFeControl::HasRunWindow() const {
    CWnd* w = GetRunControl();
    return w && w->GetSafeHwnd() != nullptr;
}

void CFeControl::SetTextColor(COLORREF c) {
    const COLORREF stored = form::ApplyIgnoreColor(c, COLOR_WINDOWTEXT);
    // The comparison is made after substitution, so a call that resolves to the current colour
    // leaves the run window alone. Recolouring happens only in run mode, and only when the window
    // exists.
    const bool changed = stored != m_crTextColor;
    m_crTextColor = stored;
    if (changed && IsRunMode() && HasRunWindow()) RecolorRunControl();
}

void CFeControl::SetBackColor(COLORREF c) {
    const COLORREF stored = form::ApplyIgnoreColor(c, COLOR_WINDOW);
    const bool changed = stored != m_crBackColor;
    m_crBackColor = stored;
    if (changed && IsRunMode() && HasRunWindow()) RecolorRunControl();
}

int CFeControl::PointToPixelHeight(int size) {
    return PointToPixel(size);
}

LOGFONT CFeControl::GetPixelFont() const {
    LOGFONT lf = m_LogFont;
    lf.lfHeight = PointToPixel(m_LogFont.lfHeight);
    return lf;
}

LOGFONT CFeControl::DesignFont() const {
    return GetPixelFont();
}

void CFeControl::SetLogFont(const LOGFONT* lf) {
    if (!lf) return;
    m_LogFont = *lf;
    form::SetFontFace(m_LogFont, ui::FaceName(*lf));
    // The minimum height is one and a half times the pixel font height, so a 12-pixel font gives
    // 18. A shorter element is stretched downward, with the bottom converted back through
    // PixelToMilli, while the top stays put.
    const int minHeight = PointToPixel(m_LogFont.lfHeight) * 3 / 2;
    m_MinSize.cy = minHeight;
    if (GetDeviceRect().Height() < minHeight) {
        m_Rect.bottom = m_Rect.top + PixelToMilli(minHeight);
    }
    // The run window receives the pixel-converted font, never the design value.
    const LOGFONT pixel = GetPixelFont();
    SetRunFont(&pixel);
}

std::string CFeControl::GetValue() const {
    std::string out;
    GetValue(out);
    return out;
}

std::string CFeControl::GetDisplayText() const {
    std::string out;
    GetDisplayText(out);
    return out;
}

void CFeControl::DestroyRunControl() {
    if (HasRunWindow()) GetRunControl()->DestroyWindow();
}

void CFeControl::MoveRunControl() {
    if (!HasRunWindow()) return;
    CWnd* w = GetRunControl();
    CRect win;
    w->GetWindowRect(&win);
    const CRect r = RunRect();
    // Only the position follows RunRect; the window keeps its current size. The move skips its own
    // repaint in favour of the full invalidation that follows.
    w->MoveWindow(r.left, r.top, win.Width(), win.Height(), FALSE);
    w->Invalidate(TRUE);
}

int CFeControl::GetRunControlID() const {
    return HasRunWindow() ? GetRunControl()->GetDlgCtrlID() : 0;
}

void CFeControl::FocusRunControl() {
    if (!HasRunWindow()) return;
    CWnd* w = GetRunControl();
    // Returning early keeps a control that already has focus from having its selection reset on
    // repeated calls.
    if (CWnd::GetFocus() == w) return;
    w->SetFocus();
    SelectAll();
}

void CFeControl::Copy() {
    if (HasRunWindow()) GetRunControl()->SendMessage(WM_COPY);
}
void CFeControl::Cut() {
    if (HasRunWindow()) GetRunControl()->SendMessage(WM_CUT);
}
void CFeControl::Paste() {
    if (HasRunWindow()) GetRunControl()->SendMessage(WM_PASTE);
}
void CFeControl::Delete() {
    // Delete is sent as a Delete key press.
    if (HasRunWindow()) GetRunControl()->SendMessage(WM_KEYDOWN, VK_DELETE);
}

DWORD CFeControl::BaseRunStyle() const {
    return WS_CHILD | WS_TABSTOP | (m_bVisible ? WS_VISIBLE : 0);
}

int CFeControl::CompareByTabIndex(const CFeControl* a, const CFeControl* b) {
    // Returns a three-way result from comparisons rather than subtraction, so extreme values
    // cannot overflow.
    return a->m_nTabIndex < b->m_nTabIndex ? -1 : a->m_nTabIndex > b->m_nTabIndex ? 1 : 0;
}

int CFeControl::CompareByID(const CFeControl* a, const CFeControl* b) {
    return a->m_nID < b->m_nID ? -1 : a->m_nID > b->m_nID ? 1 : 0;
}

// Copies the properties every control kind shares, which the list-box conversions use to carry
// values over from another element type. SetLogFont may raise the minimum height and the bottom as
// a side effect.
void CFeControl::TakeOverCommon(const CFeControl* o) {
    CFeBaseRect::CopyFrom(o);
    m_crTextColor = o->m_crTextColor;
    m_crBackColor = o->m_crBackColor;
    SetLogFont(&o->m_LogFont);
    m_strLinkObjectName = o->m_strLinkObjectName;
    m_nTabIndex = o->m_nTabIndex;
    m_strText = o->m_strText;
    m_nIME = o->m_nIME;
    m_nTextLimit = o->m_nTextLimit;
    m_bReadOnly = o->m_bReadOnly;
}

void CFeControl::CopyFrom(const CFeBaseObject* pOther) {
    // The caller must pass a CFeControl, because the cast is not checked.
    const auto* o = static_cast<const CFeControl*>(pOther);
    TakeOverCommon(o);
    // Setting the font may have raised the minimum height and the bottom;
    // a copy is its source's equal, in the state record too.
    m_Rect = o->m_Rect;
    m_MinSize = o->m_MinSize;
}

void CFeControl::ReadFrom(IFormObject* p) {
    CFeBaseRect::ReadFrom(p);
    BSTR s;
    SHARED_CALL(IFormObject, p->get_LinkObjectName(&s));
    m_strLinkObjectName = s.str();
    OLE_COLOR c = 0;
    SHARED_CALL(IFormObject, p->get_TextColor(&c));
    m_crTextColor = c;
    SHARED_CALL(IFormObject, p->get_Text(&s));
    m_strText = s.str();
    SHARED_CALL(IFormObject, p->get_FontFace(&s));
    form::SetFontFace(m_LogFont, s.str());
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_FontSize(&v));
    // The font size goes straight into lfHeight in design units, the same way the constructor
    // stores it.
    m_LogFont.lfHeight = v;
    SHARED_CALL(IFormObject, p->get_Italic(&v));
    m_LogFont.lfItalic = static_cast<BYTE>(v);
    SHARED_CALL(IFormObject, p->get_Weight(&v));
    m_LogFont.lfWeight = v;
    SHORT ime = 0;
    SHARED_CALL(IFormObject, p->get_IME(&ime));
    m_nIME = ime;
    SHARED_CALL(IFormObject, p->get_ReadOnly(&v));
    m_bReadOnly = v != 0;
}

void CFeControl::WriteTo(IFormObject* p) const {
    CFeBaseRect::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_LinkObjectName(BSTR(m_strLinkObjectName)));
    SHARED_CALL(IFormObject, p->put_TextColor(m_crTextColor));
    SHARED_CALL(IFormObject, p->put_Text(BSTR(m_strText)));
    SHARED_CALL(IFormObject, p->put_FontFace(BSTR(std::string(ui::FaceName(m_LogFont)))));
    SHARED_CALL(IFormObject, p->put_FontSize(m_LogFont.lfHeight));
    SHARED_CALL(IFormObject, p->put_Italic(m_LogFont.lfItalic));
    SHARED_CALL(IFormObject, p->put_Weight(m_LogFont.lfWeight));
    SHARED_CALL(IFormObject, p->put_IME(static_cast<SHORT>(m_nIME)));
    SHARED_CALL(IFormObject, p->put_ReadOnly(m_bReadOnly ? 1 : 0));
}

BOOL CFeControl::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeBaseRect::IsDifferent(pOther)) return TRUE;
    // An element of another type counts as different.
    const auto* o = dynamic_cast<const CFeControl*>(pOther);
    return !o || m_crTextColor != o->m_crTextColor || m_crBackColor != o->m_crBackColor ||
           ui::FaceName(m_LogFont) != ui::FaceName(o->m_LogFont) || m_strText != o->m_strText ||
           m_LogFont.lfHeight != o->m_LogFont.lfHeight ||
           m_LogFont.lfItalic != o->m_LogFont.lfItalic ||
           m_LogFont.lfWeight != o->m_LogFont.lfWeight;
}

void CFeControl::WriteState(form::CStateWriter& w) const {
    // Derived classes append their own fields after these, and the reader must consume them in
    // exactly this order.
    CFeBaseRect::WriteState(w);
    w.Color(m_crTextColor);
    w.Color(m_crBackColor);
    w.Font(m_LogFont);
    w.String(m_strText);
    w.Int32(m_nIME);
}

void CFeControl::ReadState(form::CStateReader& r) {
    CFeBaseRect::ReadState(r);
    r.Color(m_crTextColor);
    r.Color(m_crBackColor);
    r.Font(m_LogFont);
    r.String(m_strText);
    r.Int32(m_nIME);
}

// -- design pictures ---------------------------------------------------------------------

void CFeControl::DrawCaption(CGraphic* g, std::string_view text, const CRect& r,
                             UINT format) const {
    if (text.empty()) return;
    // Transparent mode lets the fill drawn beneath show around the glyphs.
    g->SetBkMode(TRANSPARENT);
    g->SetTextColor(m_crTextColor);
    const LOGFONT lf = DesignFont();
    g->DrawText(text, &r, &lf, format, 0);
}

void CFeControl::DrawDesignFrame(CGraphic* g, const CRect& r) const {
    g->DrawFrame(&r, RGB(0, 0, 0), kFrameStyle, 1);
}

void CFeControl::DrawVScrollPicture(CGraphic* g, const CRect& s) const {
    CDC* dc = g->GetDC();
    // When there is room for both arrow buttons, they sit at the two ends and the scroll-bar
    // colour fills the track between them. Otherwise the height is split into two arrows, with the
    // upper one taking the odd pixel: a height of 25 gives 13 and 12.
    if (s.Height() > 2 * s_cyVScroll) {
        CRect up(s.left, s.top, s.left + s_cxVScroll, s.top + s_cyVScroll);
        CRect down(s.left, s.bottom - s_cyVScroll, s.left + s_cxVScroll, s.bottom);
        const CRect track(s.left, up.bottom, s.right, down.top);
        dc->DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP);
        dc->DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN);
        g->FillSolidRect(&track, GetSysColor(COLOR_SCROLLBAR));
    } else {
        const int upper = (s.Height() + 1) / 2;
        CRect up(s.left, s.top, s.right, s.top + upper);
        CRect down(s.left, s.top + upper, s.right, s.bottom);
        dc->DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP);
        dc->DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN);
    }
}

void CFeControl::DrawHScrollPicture(CGraphic* g, const CRect& s) const {
    CDC* dc = g->GetDC();
    // Uses the same layout sideways: a width of 25 gives a left arrow of 13 and a right arrow of
    // 12.
    if (s.Width() > 2 * s_cxHScroll) {
        CRect left(s.left, s.top, s.left + s_cxHScroll, s.top + s_cyHScroll);
        CRect right(s.right - s_cxHScroll, s.top, s.right, s.top + s_cyHScroll);
        const CRect track(left.right, s.top, right.left, s.bottom);
        dc->DrawFrameControl(&left, DFC_SCROLL, DFCS_SCROLLLEFT);
        dc->DrawFrameControl(&right, DFC_SCROLL, DFCS_SCROLLRIGHT);
        g->FillSolidRect(&track, GetSysColor(COLOR_SCROLLBAR));
    } else {
        const int leftPart = (s.Width() + 1) / 2;
        CRect left(s.left, s.top, s.left + leftPart, s.bottom);
        CRect right(s.left + leftPart, s.top, s.right, s.bottom);
        dc->DrawFrameControl(&left, DFC_SCROLL, DFCS_SCROLLLEFT);
        dc->DrawFrameControl(&right, DFC_SCROLL, DFCS_SCROLLRIGHT);
    }
}
