/*
 * Defines three form elements built on one another: a filled, framed rectangle; an image that adds
 * a picture drawn in one of several layouts; and a text element that adds a font, alignment and
 * optional wrapped lines. Starting values come from file-scope default structs. The static
 * Set/GetDefault methods change those structs, and constructors copy from them, so a change
 * reaches only elements built afterwards. Each class draws through CGraphic, saves and restores
 * its fields with CStateWriter and CStateReader, copies from a peer, and exchanges properties with
 * an IFormObject. In each of these the base class handles its own fields first.
 */
#include "form/passive.h"

#include <algorithm>

#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/wnd.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Normal LOGFONT weight, used as the starting weight for static text.
constexpr int kNormalWeight = 400;
// Starting face for static text; it is cut by Cp932Truncate to kMaxFaceBytes whenever it is set on
// a LOGFONT.
constexpr std::string_view kDefaultFace = "ＭＳ Ｐゴシック";

// Class defaults (set by the form control and the pages).
struct RectDefaults {
    // Defaults read by the CFeRectangle constructor. The constructor does not read size;
    // ApplyDefaultSize applies it. thick is in the units MilliToPixel converts from, the same
    // units m_Rect uses.
    COLORREF back = kWhite;
    COLORREF border = kBlack;
    int thick = 5;
    int style = graphic::kLineSolid;
    int pattern = graphic::kFillSolid;
    CSize size{300, 200};
} rectDefaults;

// ratio picks the layout case in CFeImage::Draw; size is what ApplyDefaultSize applies, and the
// constructor does not read it.
struct ImageDefaults {
    int ratio = form::kImageOwnSize;
    CSize size{280, 170};
} imageDefaults;

// Defaults for CFeStatic: size becomes lfHeight and is turned into pixels by DrawingFont, hAlign
// and vAlign use the codes decoded in DrawText, and size2 is the element size read by both the
// constructor and ApplyDefaultSize.
struct StaticDefaults {
    std::string face{kDefaultFace};
    int size = 100;
    BOOL italic = FALSE;
    int weight = kNormalWeight;
    int hAlign = 1;
    int vAlign = 1;
    COLORREF text = kBlack;
    COLORREF back = kWhite;
    COLORREF border = kBlack;
    int thick = 0;
    int style = graphic::kLineNone;
    int pattern = graphic::kFillNone;
    BOOL textTurn = FALSE;
    CSize size2{250, 50};
} staticDefaults;

}  // namespace

namespace form {
// Runs the face through Cp932Truncate with the kMaxFaceBytes limit before ui::SetFaceName stores
// it, so a longer name is shortened rather than passed on whole.
void SetFontFace(LOGFONT& lf, std::string_view face) {
    ui::SetFaceName(lf, Cp932Truncate(face, kMaxFaceBytes));
}
}  // namespace form

// ===== CFeRectangle ===================================================================

CFeRectangle::CFeRectangle()
    : m_crBackColor(rectDefaults.back),
      m_nPattern(rectDefaults.pattern),
      m_crBorderColor(rectDefaults.border),
      m_nBorderThick(rectDefaults.thick),
      m_nBorderStyle(rectDefaults.style) {}

// Class-wide default setters and getters write the shared rectDefaults, so only rectangles
// constructed later, and later ApplyDefaultSize calls, see the change.
void CFeRectangle::SetDefaultBackColor(COLORREF c) {
    rectDefaults.back = c;
}
COLORREF CFeRectangle::GetDefaultBackColor() {
    return rectDefaults.back;
}
void CFeRectangle::SetDefaultBorderColor(COLORREF c) {
    rectDefaults.border = c;
}
COLORREF CFeRectangle::GetDefaultBorderColor() {
    return rectDefaults.border;
}
void CFeRectangle::SetDefaultBorderThick(int t) {
    rectDefaults.thick = t;
}
int CFeRectangle::GetDefaultBorderThick() {
    return rectDefaults.thick;
}
void CFeRectangle::SetDefaultBorderStyle(int s) {
    rectDefaults.style = s;
}
int CFeRectangle::GetDefaultBorderStyle() {
    return rectDefaults.style;
}
void CFeRectangle::SetDefaultPattern(int p) {
    rectDefaults.pattern = p;
}
int CFeRectangle::GetDefaultPattern() {
    return rectDefaults.pattern;
}
void CFeRectangle::SetDefaultSize(CSize s) {
    rectDefaults.size = s;
}
CSize CFeRectangle::GetDefaultSize() {
    return rectDefaults.size;
}
void CFeRectangle::SetDefaultWidth(int cx) {
    rectDefaults.size.cx = cx;
}
void CFeRectangle::SetDefaultHeight(int cy) {
    rectDefaults.size.cy = cy;
}

// Keeps rc's top-left corner and sets its size from the default; with the starting 300 by 200
// default, rc at (10, 20) ends at (310, 220).
void CFeRectangle::ApplyDefaultSize(CRect& rc) const {
    rc.right = rc.left + rectDefaults.size.cx;
    rc.bottom = rc.top + rectDefaults.size.cy;
}

// Border thickness in device pixels; DrawBox uses it as the frame width and CFeStatic::DrawText
// insets its text by it on every side.
int CFeRectangle::BorderPixels() const {
    return MilliToPixel(m_nBorderThick);
}

// Does nothing when r lies outside the DC's visible region; otherwise it fills first and frames
// second, so the frame stays on top of the fill.
void CFeRectangle::DrawBox(CGraphic* g, const CRect& r) const {
    if (!g->GetDC()->RectVisible(&r)) return;
    g->FillPattern(&r, m_crBackColor, m_nPattern, kWhite);
    g->DrawFrame(&r, m_crBorderColor, m_nBorderStyle, BorderPixels());
}

// Hidden elements draw nothing; the box covers the element's device rectangle.
void CFeRectangle::Draw(CGraphic* pGraphic) {
    if (!IsShown()) return;
    DrawBox(pGraphic, GetDeviceRect());
}

// The field order here is the stream format: ReadState reads the same fields in the same order,
// and derived classes append theirs after calling this.
void CFeRectangle::WriteState(form::CStateWriter& w) const {
    CFeBaseRect::WriteState(w);
    w.Color(m_crBackColor);
    w.Int32(m_nPattern);
    w.Color(m_crBorderColor);
    w.Int32(m_nBorderThick);
    w.Int32(m_nBorderStyle);
    w.Flag(m_bFixRatio);
}

// Must mirror WriteState field for field; a change to one needs the same change to the other.
void CFeRectangle::ReadState(form::CStateReader& r) {
    CFeBaseRect::ReadState(r);
    r.Color(m_crBackColor);
    r.Int32(m_nPattern);
    r.Color(m_crBorderColor);
    r.Int32(m_nBorderThick);
    r.Int32(m_nBorderStyle);
    r.Flag(m_bFixRatio);
}

// The static_cast requires pOther to point to a CFeRectangle or a class derived from it; the base
// copy runs first.
void CFeRectangle::CopyFrom(const CFeBaseObject* pOther) {
    CFeBaseRect::CopyFrom(pOther);
    const auto* o = static_cast<const CFeRectangle*>(pOther);
    m_crBackColor = o->m_crBackColor;
    m_nPattern = o->m_nPattern;
    m_crBorderColor = o->m_crBorderColor;
    m_nBorderThick = o->m_nBorderThick;
    m_nBorderStyle = o->m_nBorderStyle;
    m_bFixRatio = o->m_bFixRatio;
}

// The c and v temporaries are reused for each property, so each result is stored in a member
// before the next call overwrites it; a nonzero FixRatio becomes true.
void CFeRectangle::ReadFrom(IFormObject* p) {
    CFeBaseRect::ReadFrom(p);
    OLE_COLOR c = 0;
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_BackColor(&c));
    m_crBackColor = c;
    SHARED_CALL(IFormObject, p->get_Pattern(&v));
    m_nPattern = v;
    SHARED_CALL(IFormObject, p->get_BorderColor(&c));
    m_crBorderColor = c;
    SHARED_CALL(IFormObject, p->get_BorderThick(&v));
    m_nBorderThick = v;
    SHARED_CALL(IFormObject, p->get_BorderStyle(&v));
    m_nBorderStyle = v;
    SHARED_CALL(IFormObject, p->get_FixRatio(&v));
    m_bFixRatio = v != 0;
}

// Sends the properties ReadFrom reads, with the fix-ratio flag as 1 or 0.
void CFeRectangle::WriteTo(IFormObject* p) const {
    CFeBaseRect::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_BackColor(m_crBackColor));
    SHARED_CALL(IFormObject, p->put_Pattern(m_nPattern));
    SHARED_CALL(IFormObject, p->put_BorderColor(m_crBorderColor));
    SHARED_CALL(IFormObject, p->put_BorderThick(m_nBorderThick));
    SHARED_CALL(IFormObject, p->put_BorderStyle(m_nBorderStyle));
    SHARED_CALL(IFormObject, p->put_FixRatio(m_bFixRatio ? 1 : 0));
}

// The base comparison runs first; dynamic_cast yields null when pOther is not a rectangle, which
// counts as different.
BOOL CFeRectangle::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeBaseRect::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeRectangle*>(pOther);
    return !o || m_crBackColor != o->m_crBackColor || m_nPattern != o->m_nPattern ||
           m_crBorderColor != o->m_crBorderColor || m_nBorderThick != o->m_nBorderThick ||
           m_nBorderStyle != o->m_nBorderStyle;
}

// ===== CFeImage ======================================================================

CFeImage::CFeImage() : m_nImageRatio(imageDefaults.ratio) {
    // Starts at (20, 30) with a 280 by 170 size, the same as the starting image default, but later
    // SetDefaultSize calls do not change it.
    m_Rect = CRect(20, 30, 300, 200);
}

void CFeImage::SetDefaultImageRatio(int ratio) {
    imageDefaults.ratio = ratio;
}
int CFeImage::GetDefaultImageRatio() {
    return imageDefaults.ratio;
}
void CFeImage::SetDefaultSize(CSize s) {
    imageDefaults.size = s;
}
CSize CFeImage::GetDefaultSize() {
    return imageDefaults.size;
}
void CFeImage::SetDefaultWidth(int cx) {
    imageDefaults.size.cx = cx;
}
void CFeImage::SetDefaultHeight(int cy) {
    imageDefaults.size.cy = cy;
}

// Same rule as CFeRectangle::ApplyDefaultSize, using the image defaults.
void CFeImage::ApplyDefaultSize(CRect& rc) const {
    rc.right = rc.left + imageDefaults.size.cx;
    rc.bottom = rc.top + imageDefaults.size.cy;
}

// Stores the path and reloads at once; returns TRUE whatever the load does.
BOOL CFeImage::SetBitmapFileName(std::string_view path) {
    m_strBitmapFileName = path;
    ReloadPicture();
    return TRUE;
}

// Clearing first means an empty path leaves no picture, which Draw then shows as the placeholder
// fill.
void CFeImage::ReloadPicture() {
    m_Picture.Clear();
    if (!m_strBitmapFileName.empty()) m_Picture.LoadFromFile(m_strBitmapFileName);
}

// Without a picture the placeholder fill covers the whole rectangle; otherwise m_nImageRatio picks
// how the picture is laid out inside r.
void CFeImage::Draw(CGraphic* pGraphic) {
    if (!IsShown()) return;
    CDC* dc = pGraphic->GetDC();
    const CRect r = GetDeviceRect();
    if (!m_Picture.HasPicture()) {
        pGraphic->FillPattern(&r, form::kPlaceholderColor, form::kPlaceholderPattern, kWhite);
        return;
    }
    const CSize pic = m_Picture.GetImageSize(dc);
    switch (m_nImageRatio) {
        case form::kImageOwnSize: {
            // One tile of the picture's size, cut at the element's edges.
            CRect own(r.TopLeft(), pic);
            // Intersecting with r cuts a picture larger than the element at the element's right
            // and bottom edges.
            own &= r;
            if (!own.IsRectEmpty()) m_Picture.DrawTiled(dc, &own);
            break;
        }
        // Repeats the picture to cover the whole element.
        case form::kImageTiled:
            m_Picture.DrawTiled(dc, &r);
            break;
        case form::kImageFit: {
            // A picture or element without a size has nothing to fit.
            if (pic.cx <= 0 || pic.cy <= 0 || r.Width() <= 0 || r.Height() <= 0) break;
            CSize size;
            // Shrinks by the larger overflow percentage so both sides fit. A 400 by 200 picture in
            // a 200 by 200 element gives scale max(200, 100) = 200 and size 200 by 100.
            if (pic.cx > r.Width() || pic.cy > r.Height()) {
                const int scale = std::max(pic.cx * 100 / r.Width(), pic.cy * 100 / r.Height());
                if (scale <= 0) break;
                size = CSize(pic.cx * 100 / scale, pic.cy * 100 / scale);
            } else {
                // Grows by the smaller percentage so neither side overflows. A 50 by 20 picture in
                // a 200 by 100 element gives min(400, 500) = 400 and size 200 by 80. Whole-number
                // percentages can leave the result slightly short of the element.
                const int scale = std::min(r.Width() * 100 / pic.cx, r.Height() * 100 / pic.cy);
                size = CSize(pic.cx * scale / 100, pic.cy * scale / 100);
            }
            // The fitted picture is anchored at the element's top-left corner, not centred.
            const CRect fit(r.TopLeft(), size);
            m_Picture.Render(dc, &fit);
            break;
        }
        // Any other ratio value stretches the picture over the whole element.
        default:
            m_Picture.Render(dc, &r);
            break;
    }
}

// Resizes the element to the picture's pixel size converted to m_Rect units, keeping the top-left
// corner. The area and handles are invalidated before and after the change so both the old and the
// new extent repaint. Nothing changes when there is no picture or it has no size.
void CFeImage::FitToContent(CWnd* pWnd) {
    if (!m_Picture.HasPicture()) return;
    const CSize pic = m_Picture.GetImageSize(nullptr);
    if (pic.cx <= 0 || pic.cy <= 0) return;
    Invalidate(pWnd);
    InvalidateHandles(pWnd);
    m_Rect.right = m_Rect.left + PixelToMilli(pic.cx);
    m_Rect.bottom = m_Rect.top + PixelToMilli(pic.cy);
    Invalidate(pWnd);
    InvalidateHandles(pWnd);
    // Paints the invalidated areas at once instead of waiting for the next paint message.
    if (pWnd) pWnd->UpdateWindow();
}

// Appends the path and the layout after the rectangle's fields; only the file name is stored, not
// the picture itself.
void CFeImage::WriteState(form::CStateWriter& w) const {
    CFeRectangle::WriteState(w);
    w.String(m_strBitmapFileName);
    w.Int32(m_nImageRatio);
}

void CFeImage::ReadState(form::CStateReader& r) {
    CFeRectangle::ReadState(r);
    r.String(m_strBitmapFileName);
    r.Int32(m_nImageRatio);
}

// Goes through SetBitmapFileName so this element loads the picture from the file instead of
// copying m_Picture.
void CFeImage::CopyFrom(const CFeBaseObject* pOther) {
    CFeRectangle::CopyFrom(pOther);
    const auto* o = static_cast<const CFeImage*>(pOther);
    m_nImageRatio = o->m_nImageRatio;
    SetBitmapFileName(o->m_strBitmapFileName);
}

void CFeImage::ReadFrom(IFormObject* p) {
    CFeRectangle::ReadFrom(p);
    BSTR path;
    SHARED_CALL(IFormObject, p->get_BitmapFileName(&path));
    m_strBitmapFileName = path.str();
    if (!m_Picture.HasPicture()) ReloadPicture();
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_ImageRatio(&v));
    m_nImageRatio = v;
}

void CFeImage::WriteTo(IFormObject* p) const {
    CFeRectangle::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_BitmapFileName(BSTR(m_strBitmapFileName)));
    SHARED_CALL(IFormObject, p->put_ImageRatio(m_nImageRatio));
}

// Compares path and layout after the rectangle's fields; the picture's content is not compared.
BOOL CFeImage::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeRectangle::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeImage*>(pOther);
    return !o || m_strBitmapFileName != o->m_strBitmapFileName || m_nImageRatio != o->m_nImageRatio;
}

// ===== CFeStatic =====================================================================

void CParagraph::Draw(CGraphic* g, std::string_view expanded, const RECT& r, const LOGFONT* lf,
                      UINT format, int spacing) const {
    // An empty span draws nothing; otherwise the span's slice of expanded is drawn on one line,
    // with DT_NOPREFIX so an ampersand shows as itself rather than marking a mnemonic.
    if (m_nLength == 0) return;
    g->DrawText(GetText(expanded), &r, lf, format | DT_SINGLELINE | DT_NOPREFIX, spacing);
}

// The rectangle base fields are first set from the rectangle defaults and then overwritten in the
// body with the static-text defaults; the font and the rectangle at the origin also come from
// staticDefaults.
CFeStatic::CFeStatic()
    : m_strText("見出し"),
      m_crTextColor(staticDefaults.text),
      m_nHAlign(staticDefaults.hAlign),
      m_nVAlign(staticDefaults.vAlign),
      m_bTextTurn(staticDefaults.textTurn) {
    m_crBackColor = staticDefaults.back;
    m_nPattern = staticDefaults.pattern;
    m_crBorderColor = staticDefaults.border;
    m_nBorderThick = staticDefaults.thick;
    m_nBorderStyle = staticDefaults.style;
    m_LogFont.lfHeight = staticDefaults.size;
    m_LogFont.lfWeight = staticDefaults.weight;
    m_LogFont.lfItalic = staticDefaults.italic ? 1 : 0;
    m_LogFont.lfCharSet = form::kDefaultCharSet;
    form::SetFontFace(m_LogFont, staticDefaults.face);
    m_Rect = CRect(0, 0, staticDefaults.size2.cx, staticDefaults.size2.cy);
}

// Truncated here as well as in SetFontFace, so the stored default already fits kMaxFaceBytes.
void CFeStatic::SetDefaultFontFace(std::string_view face) {
    staticDefaults.face = Cp932Truncate(face, form::kMaxFaceBytes);
}
std::string CFeStatic::GetDefaultFontFace() {
    return staticDefaults.face;
}
void CFeStatic::SetDefaultFontSize(int size) {
    staticDefaults.size = size;
}
int CFeStatic::GetDefaultFontSize() {
    return staticDefaults.size;
}
void CFeStatic::SetDefaultFontItalic(BOOL italic) {
    staticDefaults.italic = italic;
}
BOOL CFeStatic::GetDefaultFontItalic() {
    return staticDefaults.italic;
}
void CFeStatic::SetDefaultFontWeight(int weight) {
    staticDefaults.weight = weight;
}
int CFeStatic::GetDefaultFontWeight() {
    return staticDefaults.weight;
}
// Horizontal codes as DrawText reads them: 2 right, 3 centre, 4 and 5 left with spacing 1 and 2,
// anything else left. Vertical: 3 centre, 7 bottom, anything else top.
void CFeStatic::SetDefaultHorAlign(int a) {
    staticDefaults.hAlign = a;
}
int CFeStatic::GetDefaultHorAlign() {
    return staticDefaults.hAlign;
}
void CFeStatic::SetDefaultVerAlign(int a) {
    staticDefaults.vAlign = a;
}
int CFeStatic::GetDefaultVerAlign() {
    return staticDefaults.vAlign;
}
void CFeStatic::SetDefaultTextColor(COLORREF c) {
    staticDefaults.text = c;
}
COLORREF CFeStatic::GetDefaultTextColor() {
    return staticDefaults.text;
}
void CFeStatic::SetDefaultBackColor(COLORREF c) {
    staticDefaults.back = c;
}
COLORREF CFeStatic::GetDefaultBackColor() {
    return staticDefaults.back;
}
void CFeStatic::SetDefaultBorderColor(COLORREF c) {
    staticDefaults.border = c;
}
COLORREF CFeStatic::GetDefaultBorderColor() {
    return staticDefaults.border;
}
void CFeStatic::SetDefaultBorderThick(int t) {
    staticDefaults.thick = t;
}
int CFeStatic::GetDefaultBorderThick() {
    return staticDefaults.thick;
}
void CFeStatic::SetDefaultBorderStyle(int s) {
    staticDefaults.style = s;
}
int CFeStatic::GetDefaultBorderStyle() {
    return staticDefaults.style;
}
void CFeStatic::SetDefaultPattern(int p) {
    staticDefaults.pattern = p;
}
int CFeStatic::GetDefaultPattern() {
    return staticDefaults.pattern;
}
void CFeStatic::SetDefaultTextTurn(BOOL turn) {
    staticDefaults.textTurn = turn;
}
BOOL CFeStatic::GetDefaultTextTurn() {
    return staticDefaults.textTurn;
}
// Unlike the rectangle and image sizes, this one is read by the constructor as well as by
// ApplyDefaultSize.
void CFeStatic::SetDefaultSize(CSize s) {
    staticDefaults.size2 = s;
}
CSize CFeStatic::GetDefaultSize() {
    return staticDefaults.size2;
}

void CFeStatic::ApplyDefaultSize(CRect& rc) const {
    rc.right = rc.left + staticDefaults.size2.cx;
    rc.bottom = rc.top + staticDefaults.size2.cy;
}

// A null pointer is ignored; the face is set again through SetFontFace so it is truncated like
// faces set elsewhere here.
void CFeStatic::SetLogFont(const LOGFONT* lf) {
    if (!lf) return;
    m_LogFont = *lf;
    form::SetFontFace(m_LogFont, ui::FaceName(*lf));
}

// lfHeight holds a point size; the copy gets the negated pixel height, which in a LOGFONT asks for
// the character height rather than the cell height.
LOGFONT CFeStatic::DrawingFont() const {
    LOGFONT lf = m_LogFont;
    lf.lfHeight = -PointToPixel(m_LogFont.lfHeight);
    return lf;
}

// Walks the text one UTF-8 character at a time. A backslash followed by n becomes CR LF; a
// backslash followed by anything else is kept together with that character. For example a\nb
// becomes a, CR LF, b, while a\tb stays as it is, and two backslashes then n stay unchanged.
std::string CFeStatic::ExpandEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        char32_t cp = 0;
        NextUtf8(text, i, cp);
        const std::string_view ch = text.substr(at, i - at);
        if (pending) {
            pending = false;
            if (ch == "n") {
                out += "\r\n";
            } else {
                out += '\\';
                out += ch;
            }
        } else if (ch == "\\") {
            pending = true;
        } else {
            out += ch;
        }
    }
    // A backslash at the very end has nothing to pair with, so it is written back unchanged.
    if (pending) out += '\\';
    return out;
}

// Splits text into m_Lines, spans of start offset and byte length, so each span fits the element's
// device width when measured on pDC. One empty line is added up front, so empty text still gives
// one line. An LF starts a new line at the next byte, and a CR is skipped.
void CFeStatic::BreakLines(CDC* pDC, std::string_view text) {
    m_Lines.clear();
    const int width = GetDeviceRect().Width();
    m_Lines.emplace_back(0, 0);
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r') {
            ++i;
            continue;
        }
        if (text[i] == '\n') {
            ++i;
            m_Lines.emplace_back(i, 0);
            n = 0;
            continue;
        }
        const std::size_t at = i;
        char32_t cp = 0;
        NextUtf8(text, i, cp);
        const std::size_t len = i - at;
        n += len;
        CParagraph& line = m_Lines.back();
        line.SetLength(n);
        // Each character is added and the line is measured again. On overflow the line either
        // keeps a character that is too wide on its own, or drops the character and starts the
        // next line with it. With room for abc but not abcd, reaching d sets the line back to
        // length 3 and i back to d.
        if (pDC->GetTextExtent(line.GetText(text)).cx <= width) continue;
        if (n == len) {
            // Alone and still too wide: it keeps its line.
            m_Lines.emplace_back(i, 0);
        } else {
            line.SetLength(n - len);
            i = at;
            m_Lines.emplace_back(i, 0);
        }
        // The next line starts with no bytes counted.
        n = 0;
    }
}

// Draws inside the device rectangle inset by the border width. Without text turn the whole text is
// one line, with escapes left as typed and the vertical alignment applied. With it, the escapes
// are expanded, the text is broken into m_Lines, and the lines are stacked from the top, so the
// vertical alignment has no effect.
void CFeStatic::DrawText(CGraphic* g) {
    CRect r = GetDeviceRect();
    const int border = BorderPixels();
    r.DeflateRect(border, border);
    UINT format = DT_LEFT;
    int spacing = 0;
    switch (m_nHAlign) {
        case 2:
            format = DT_RIGHT;
            break;
        case 3:
            format = DT_CENTER;
            break;
        case 4:
            spacing = 1;
            break;
        case 5:
            spacing = 2;
            break;
        default:
            break;
    }
    const UINT vertical = m_nVAlign == 3 ? DT_VCENTER : m_nVAlign == 7 ? DT_BOTTOM : DT_TOP;
    // Transparent background mode leaves the fill drawn by DrawBox visible behind the text.
    g->SetBkMode(TRANSPARENT);
    g->SetTextColor(m_crTextColor);
    const LOGFONT lf = DrawingFont();
    g->SelectFont(&lf);
    if (!m_bTextTurn) {
        g->DrawText(m_strText, &r, &lf, format | DT_SINGLELINE | vertical, spacing);
        return;
    }
    // Line pitch equals the font's pixel height, the value DrawingFont negates; line i covers
    // r.top + i*fh to r.top + (i+1)*fh.
    const int fh = PointToPixel(m_LogFont.lfHeight);
    const std::string expanded = ExpandEscapes(m_strText);
    BreakLines(g->GetDC(), expanded);
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        const CRect line(r.left, r.top + static_cast<int>(i) * fh, r.right,
                         r.top + static_cast<int>(i + 1) * fh);
        // A line that does not fit below is left out whole.
        if (line.bottom > r.bottom) break;
        // Lines outside the clip region are skipped, but the loop continues to later lines.
        if (!g->GetDC()->RectVisible(&line)) continue;
        m_Lines[i].Draw(g, expanded, line, &lf, format, spacing);
    }
}

// Order matters: the box goes down first, the text over it, and the key mark last. The mark is
// drawn only when m_nKey is nonzero and a link object name is set.
void CFeStatic::Draw(CGraphic* pGraphic) {
    if (!IsShown()) return;
    const CRect r = GetDeviceRect();
    DrawBox(pGraphic, r);
    DrawText(pGraphic);
    if (m_nKey != 0 && !m_strLinkObjectName.empty()) DrawKeyMark(pGraphic, r);
}

// Measures the text on one line with the display font, using the window's DC when there is a
// window and otherwise a memory DC compatible with the screen. The text is measured as typed,
// without escape expansion.
void CFeStatic::FitToContent(CWnd* pWnd) {
    Invalidate(pWnd);
    InvalidateHandles(pWnd);
    CSize size;
    LOGFONT lf = DrawingFont();
    if (pWnd) {
        CClientDC dc(pWnd);
        CGraphic g(&dc);
        g.GetTextExtent(&size, m_strText, &lf, 0);
    } else {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CGraphic g(&dc);
        g.GetTextExtent(&size, m_strText, &lf, 0);
    }
    // The size is the text extent in m_Rect units plus twice the border thickness; a text 120
    // pixels wide with a thickness of 5 gives PixelToMilli(120) + 10.
    m_Rect.right = m_Rect.left + PixelToMilli(size.cx) + 2 * m_nBorderThick;
    m_Rect.bottom = m_Rect.top + PixelToMilli(size.cy) + 2 * m_nBorderThick;
    Invalidate(pWnd);
    InvalidateHandles(pWnd);
    if (pWnd) pWnd->UpdateWindow();
}

// Appends text, colour, font, alignments and the turn flag after the rectangle's fields, in the
// order ReadState reads them.
void CFeStatic::WriteState(form::CStateWriter& w) const {
    CFeRectangle::WriteState(w);
    w.String(m_strText);
    w.Color(m_crTextColor);
    w.Font(m_LogFont);
    w.Int32(m_nHAlign);
    w.Int32(m_nVAlign);
    w.Int32(m_bTextTurn);
}

void CFeStatic::ReadState(form::CStateReader& r) {
    CFeRectangle::ReadState(r);
    r.String(m_strText);
    r.Color(m_crTextColor);
    r.Font(m_LogFont);
    r.Int32(m_nHAlign);
    r.Int32(m_nVAlign);
    r.Bool32(m_bTextTurn);
}

// pOther must be a CFeStatic or derived from it; m_Lines is not copied, since DrawText rebuilds it
// before use.
void CFeStatic::CopyFrom(const CFeBaseObject* pOther) {
    CFeRectangle::CopyFrom(pOther);
    const auto* o = static_cast<const CFeStatic*>(pOther);
    m_strText = o->m_strText;
    m_crTextColor = o->m_crTextColor;
    m_LogFont = o->m_LogFont;
    m_nHAlign = o->m_nHAlign;
    m_nVAlign = o->m_nVAlign;
    m_bTextTurn = o->m_bTextTurn;
    m_strLinkObjectName = o->m_strLinkObjectName;
}

// The font properties are read into m_LogFont one by one. The face goes through SetFontFace, so it
// is truncated, and the italic value is narrowed to a BYTE.
void CFeStatic::ReadFrom(IFormObject* p) {
    CFeRectangle::ReadFrom(p);
    BSTR s;
    SHARED_CALL(IFormObject, p->get_Text(&s));
    m_strText = s.str();
    OLE_COLOR c = 0;
    SHARED_CALL(IFormObject, p->get_TextColor(&c));
    m_crTextColor = c;
    SHARED_CALL(IFormObject, p->get_FontFace(&s));
    form::SetFontFace(m_LogFont, s.str());
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_FontSize(&v));
    m_LogFont.lfHeight = v;
    SHARED_CALL(IFormObject, p->get_Italic(&v));
    m_LogFont.lfItalic = static_cast<BYTE>(v);
    SHARED_CALL(IFormObject, p->get_Weight(&v));
    m_LogFont.lfWeight = v;
    SHARED_CALL(IFormObject, p->get_HAlign(&v));
    m_nHAlign = v;
    SHARED_CALL(IFormObject, p->get_VAlign(&v));
    m_nVAlign = v;
    SHARED_CALL(IFormObject, p->get_LinkObjectName(&s));
    m_strLinkObjectName = s.str();
    SHARED_CALL(IFormObject, p->get_TextTurn(&v));
    m_bTextTurn = v != 0;
}

// The face sent is whatever the LOGFONT holds, so a name truncated on the way in comes back
// truncated.
void CFeStatic::WriteTo(IFormObject* p) const {
    CFeRectangle::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_Text(BSTR(m_strText)));
    SHARED_CALL(IFormObject, p->put_TextColor(m_crTextColor));
    SHARED_CALL(IFormObject, p->put_FontFace(BSTR(std::string(ui::FaceName(m_LogFont)))));
    SHARED_CALL(IFormObject, p->put_FontSize(m_LogFont.lfHeight));
    SHARED_CALL(IFormObject, p->put_Italic(m_LogFont.lfItalic));
    SHARED_CALL(IFormObject, p->put_Weight(m_LogFont.lfWeight));
    SHARED_CALL(IFormObject, p->put_HAlign(m_nHAlign));
    SHARED_CALL(IFormObject, p->put_VAlign(m_nVAlign));
    SHARED_CALL(IFormObject, p->put_LinkObjectName(BSTR(m_strLinkObjectName)));
    SHARED_CALL(IFormObject, p->put_TextTurn(m_bTextTurn ? 1 : 0));
}

// Of the font, only face, height, italic and weight take part; a pOther that is not a CFeStatic
// counts as different.
BOOL CFeStatic::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeRectangle::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeStatic*>(pOther);
    return !o || m_strText != o->m_strText || m_crTextColor != o->m_crTextColor ||
           ui::FaceName(m_LogFont) != ui::FaceName(o->m_LogFont) ||
           m_LogFont.lfHeight != o->m_LogFont.lfHeight ||
           m_LogFont.lfItalic != o->m_LogFont.lfItalic ||
           m_LogFont.lfWeight != o->m_LogFont.lfWeight || m_nHAlign != o->m_nHAlign ||
           m_nVAlign != o->m_nVAlign || m_bTextTurn != o->m_bTextTurn;
}
