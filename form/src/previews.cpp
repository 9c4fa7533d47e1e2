/*
 * Paints owner-drawn preview panels for a form's settings: one for the background and item
 * captions, one for the layout grid, margins and spacing, and one for a single item's look. Each
 * setter stores a value and calls Redraw, which repaints at once when asked and a window exists.
 * DrawItem paints from the stored values and records the rectangles it drew in members.
 * CPreviewButton reports itself to the dialog manager as a static control.
 */
#include "form/previews.h"

#include <cstdlib>

#include "form/element.h"
#include "form/undo.h"
#include "form/units.h"
#include "shared/dlghelpers.h"
#include "shared/graphic.h"
#include "ui/gdi.h"
#include "ui/system.h"

namespace form {

// lfHeight may be negative in a LOGFONT, so the absolute value is taken as the height.
int GuiFontHeight() {
    const auto* font = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT));
    return std::abs(static_cast<int>(font->Log().lfHeight));
}

}  // namespace form

namespace {

// The longest path kept, as the drop edit keeps it.
constexpr std::size_t kMaxPathChars = 259;
constexpr int kSunkenFrame = graphic::kLinePressed;
constexpr UINT kOneLineCentred = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Each DrawItem selects this copy of the stock GUI font.
LOGFONT GuiFont() {
    return static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT))->Log();
}

// The sample rows: name, display length, scale, taller with several lines.
struct SampleRow {
    const char* name;
    int dispLength;
    int scale;
    bool taller;
};
// DrawItem looks up taller by a sample's position, so m_Samples must keep this order, which
// LoadSampleItems builds.
constexpr SampleRow kSampleRows[] = {
    {"項目名", 10, -1, true}, {"テスト", 5, 2, false}, {"プレビュー", 20, 1, false},
    {"項目名", 10, 4, true},  {"項目名", 5, 2, false}, {"項目名", 20, 4, false},
    {"項目名", 10, 5, false},
};

}  // namespace

// Repaints only when asked and a window exists; UpdateWindow paints at once after Invalidate.
void CPreviewButton::Redraw(BOOL bRedraw) {
    if (bRedraw && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

LRESULT CPreviewButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // DLGC_STATIC makes the dialog manager treat the button like a static control.
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    return CButton::WindowProc(message, wParam, lParam);
}

// -- the form's settings ------------------------------------------------------------

CFormInfoPreviewWnd::CFormInfoPreviewWnd() : m_crBackColor(GetSysColor(COLOR_BTNFACE)) {}

CFormInfoPreviewWnd::~CFormInfoPreviewWnd() = default;

// Choosing a colour turns the picture background off.
void CFormInfoPreviewWnd::SetBackColor(COLORREF color, BOOL bRedraw) {
    m_crBackColor = color;
    m_bUseBitmap = FALSE;
    Redraw(bRedraw);
}

void CFormInfoPreviewWnd::SetBitmapFileName(const std::string& path, BOOL bRedraw) {
    // The path is cut to kMaxPathChars characters and the picture is reloaded at once; it is drawn
    // only while m_bUseBitmap is set.
    m_strBitmapFileName = path.substr(0, kMaxPathChars);
    m_Picture.Clear();
    if (!m_strBitmapFileName.empty()) m_Picture.LoadFromFile(m_strBitmapFileName);
    Redraw(bRedraw);
}

void CFormInfoPreviewWnd::SetUseBitmap(BOOL on, BOOL bRedraw) {
    m_bUseBitmap = on ? TRUE : FALSE;
    // The file may have changed since the name was set.
    m_Picture.Clear();
    if (!m_strBitmapFileName.empty()) m_Picture.LoadFromFile(m_strBitmapFileName);
    Redraw(bRedraw);
}

void CFormInfoPreviewWnd::SetTileBitmap(BOOL on, BOOL bRedraw) {
    m_bTileBitmap = on ? TRUE : FALSE;
    // Tiling changes nothing visible without the picture, so it repaints only when the picture is
    // in use.
    Redraw(bRedraw && m_bUseBitmap);
}

void CFormInfoPreviewWnd::SetItemNo(BOOL on, BOOL bRedraw) {
    m_bItemNo = on ? TRUE : FALSE;
    Redraw(bRedraw);
}

void CFormInfoPreviewWnd::SetColumnLength(BOOL on, BOOL bRedraw) {
    m_bColumnLength = on ? TRUE : FALSE;
    Redraw(bRedraw);
}

void CFormInfoPreviewWnd::SetMultiLine(BOOL on, BOOL bRedraw) {
    m_bMultiLine = on ? TRUE : FALSE;
    Redraw(bRedraw);
}

// Rebuilds one sample per table row; until this has run, DrawItem draws only the background.
void CFormInfoPreviewWnd::LoadSampleItems() {
    m_Samples.clear();
    for (const SampleRow& row : kSampleRows) {
        auto item = std::make_unique<CItemInfo>();
        item->SetItemName(row.name);
        item->SetDispLength(row.dispLength);
        item->SetScale(row.scale);
        m_Samples.push_back(std::move(item));
    }
}

// Measures every caption first so all boxes start after the widest label. Rows are 1.5 times the
// font height, and taller rows in multi-line mode add three font heights: with a 12 pixel font a
// row is 18 high and a taller one 54.
void CFormInfoPreviewWnd::DrawItem(DRAWITEMSTRUCT* dis) {
    CGraphic g(dis->pDC);
    const LOGFONT font = GuiFont();
    g.SelectFont(&font);
    const CRect item(dis->rcItem);

    int labelWidth = 0;
    for (std::size_t i = 0; i < m_Samples.size(); ++i)
        labelWidth = std::max(
            labelWidth, m_Samples[i]->GetCaptionWidth(
                            dis->pDC, m_bItemNo, static_cast<unsigned>(i + 1), m_bColumnLength));
    const int h = std::abs(static_cast<int>(font.lfHeight));
    const int rowHeight = h * 3 / 2;

    // The solid colour is used when the picture is off or none is loaded.
    if (!m_bUseBitmap || !m_Picture.HasPicture())
        g.FillSolidRect(&item, m_crBackColor);
    else if (m_bTileBitmap)
        DrawPictureTiled(dis->pDC, &m_Picture, &item, 0, 0);
    else
        DrawPictureStretched(dis->pDC, &m_Picture, &item);

    g.SetBkMode(TRANSPARENT);
    m_LabelRects.clear();
    m_BoxRects.clear();
    int y = item.top + 10;
    for (std::size_t i = 0; i < m_Samples.size(); ++i) {
        // The index check keeps the table lookup in range if m_Samples holds more rows than the
        // table.
        const bool taller = m_bMultiLine && i < std::size(kSampleRows) && kSampleRows[i].taller;
        const int height = taller ? 3 * h + rowHeight : rowHeight;
        const std::string caption =
            m_Samples[i]->GetCaption(m_bItemNo, static_cast<unsigned>(i + 1), m_bColumnLength);
        // Centres the label in the row band: with h 12 and rowHeight 18 it starts 3 pixels down.
        const int labelTop = y + (rowHeight - h) / 2;
        CRect label(item.left + 10, labelTop, item.left + 10 + labelWidth, labelTop + h);
        g.DrawText(caption, &label, &font, kOneLineCentred, 0);
        const int boxLeft = item.left + 10 + labelWidth + 10;
        CRect box(boxLeft, y, boxLeft + 300, y + height);
        g.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
        g.DrawFrame(&box, RGB(0, 0, 0), kSunkenFrame, 1);
        m_LabelRects.push_back(label);
        m_BoxRects.push_back(box);
        y += height + 10;
    }
}

// -- the form's style ---------------------------------------------------------------

CFormStylePreviewWnd::CFormStylePreviewWnd() : m_crBackColor(GetSysColor(COLOR_BTNFACE)) {}

// Stores the grid in pixels; margins and spaces are counted in grid steps when drawn.
void CFormStylePreviewWnd::SetGrid(int tenths, BOOL bRedraw) {
    m_nGrid = MilliToPixel(tenths);
    Redraw(bRedraw);
}

void CFormStylePreviewWnd::SetMarginX(int n, BOOL bRedraw) {
    m_nMarginX = n;
    Redraw(bRedraw);
}

void CFormStylePreviewWnd::SetMarginY(int n, BOOL bRedraw) {
    m_nMarginY = n;
    Redraw(bRedraw);
}

void CFormStylePreviewWnd::SetSpaceX(int n, BOOL bRedraw) {
    m_nSpaceX = n;
    Redraw(bRedraw);
}

void CFormStylePreviewWnd::SetSpaceY(int n, BOOL bRedraw) {
    m_nSpaceY = n;
    Redraw(bRedraw);
}

// Draws a dot at every grid point, edges included, counting them in m_nDots, then repeats a
// heading and box down the panel. With a zero grid no dots appear, margins and spaces collapse to
// nothing, and the 16-pixel row height alone is the row step.
void CFormStylePreviewWnd::DrawItem(DRAWITEMSTRUCT* dis) {
    CGraphic g(dis->pDC);
    const LOGFONT font = GuiFont();
    g.SelectFont(&font);
    const CRect item(dis->rcItem);
    g.FillSolidRect(&item, m_crBackColor);
    g.SetBkMode(TRANSPARENT);

    m_nDots = 0;
    if (m_nGrid > 0) {
        const COLORREF dot = RGB(128, 128, 128);
        for (int y = 0; y <= item.Height(); y += m_nGrid)
            for (int x = 0; x <= item.Width(); x += m_nGrid) {
                dis->pDC->SetPixel(item.left + x, item.top + y, dot);
                ++m_nDots;
            }
    }

    m_HeadingRects.clear();
    m_BoxRects.clear();
    const std::string heading = form::FormString(form::kIdsHeadingSample);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Rows start m_nMarginY grid steps down and repeat every m_nSpaceY steps plus the 16-pixel row
    // height; with grid 8, margin 2 and space 1 they start at 16, 40 and 64.
    const int step = m_nGrid * m_nSpaceY + 16;
    for (int y = m_nGrid * m_nMarginY; y <= item.Height(); y += step) {
        const int top = item.top + y;
        CRect text(item.left + m_nGrid * m_nMarginX, top, item.left + m_nGrid * m_nMarginX + 50,
                   top + 16);
        g.DrawText(heading, &text, &font, kOneLineCentred, 0);
        // The box starts m_nSpaceX grid steps after the 50-pixel heading.
        const int boxLeft = item.left + m_nGrid * (m_nMarginX + m_nSpaceX) + 50;
        CRect box(boxLeft, top, boxLeft + 150, top + 16);
        g.FillSolidRect(&box, window);
        g.DrawFrame(&box, window, kSunkenFrame, 1);
        m_HeadingRects.push_back(text);
        m_BoxRects.push_back(box);
    }
}

// -- one item's style ---------------------------------------------------------------

void CItemStylePreviewWnd::SetText(const std::string& text, BOOL bRedraw) {
    m_strText = text;
    Redraw(bRedraw);
}

void CItemStylePreviewWnd::SetKind(int kind, BOOL bRedraw) {
    m_nKind = kind;
    Redraw(bRedraw);
}

// The caption is measured so the sample area starts 10 pixels after it. Kinds 0 and 2 draw a box
// 1.5 font heights tall, centred vertically. Kind 2 adds a drop button square at its right, inset
// by 2 pixels. Kind 3 draws a checked box one font height square.
void CItemStylePreviewWnd::DrawItem(DRAWITEMSTRUCT* dis) {
    CGraphic g(dis->pDC);
    const LOGFONT font = GuiFont();
    g.SelectFont(&font);
    const int h = std::abs(static_cast<int>(font.lfHeight));
    const CRect item(dis->rcItem);
    g.FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
    g.SetBkMode(TRANSPARENT);

    CSize extent;
    g.GetTextExtent(&extent, m_strText, &font, 0);
    m_rcText = CRect(item.left + 10, item.top, item.left + 10 + extent.cx, item.bottom);
    g.DrawText(m_strText, &m_rcText, &font, kOneLineCentred, 0);

    const CRect area(m_rcText.right + 10, item.top, item.right - 10, item.bottom);
    const int boxHeight = h * 3 / 2;
    const int middle = area.top + area.Height() / 2;
    // Cleared first, so a kind that draws no sample leaves both rectangles empty.
    m_rcSample = CRect();
    m_rcButton = CRect();
    switch (m_nKind) {
        case 0:
        case 2: {
            m_rcSample = CRect(area.left, middle - boxHeight / 2, area.right,
                               middle - boxHeight / 2 + boxHeight);
            g.FillSolidRect(&m_rcSample, GetSysColor(COLOR_WINDOW));
            g.DrawFrame(&m_rcSample, RGB(0, 0, 0), kSunkenFrame, 1);
            if (m_nKind == 2) {
                m_rcButton = CRect(m_rcSample.right - boxHeight, m_rcSample.top, m_rcSample.right,
                                   m_rcSample.bottom);
                m_rcButton.DeflateRect(2, 2);
                dis->pDC->DrawFrameControl(&m_rcButton, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
            }
            break;
        }
        case 3: {
            m_rcSample = CRect(area.left, middle - h / 2, area.left + h, middle - h / 2 + h);
            dis->pDC->DrawFrameControl(&m_rcSample, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
            break;
        }
        default:
            break;  // a list box shows only its heading
    }
}
