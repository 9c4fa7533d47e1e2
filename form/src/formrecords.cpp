/*
 * Holds the form's appearance records: the background and grid settings, the layout with its
 * fonts, colours and margins, and the per-item control styles. The form info keeps its grid colour
 * derived from the background, so every setter that touches the bitmap flag or the back colour
 * recomputes it, and copying from a layout recomputes it rather than copying it. The layout moves
 * the form info to and from a stored IFormInfo, and it hands out its fonts and grid in pixels for
 * drawing. The item styles pair a control kind with an item's IME mode and name.
 */
#include "form/formrecords.h"

#include <cctype>
#include <cstdlib>

#include "core/forminfo.h"
#include "form/control.h"
#include "form/passive.h"
#include "form/units.h"
#include "shared/colorvalue.h"
#include "shared/comcall.h"
#include "shared/iteminfo.h"
#include "text/encoding.h"
#include "ui/gdi.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Compares byte by byte with tolower, so only single-byte letters fold; strings of different byte
// lengths are never equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Describes the stock GUI font, which is the starting point for every default font in this file.
LOGFONT GuiFont() {
    LOGFONT lf;
    if (auto* font = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)))
        font->GetLogFont(&lf);
    return lf;
}

// The characters' own height, as the elements draw their text: a positive
// height would be the cell's, a smaller font than the one drawn, and a
// heading sized by it cut its last characters off.
LOGFONT InPixels(const LOGFONT& lf) {
    LOGFONT out = lf;
    out.lfHeight = -PointToPixel(lf.lfHeight);
    return out;
}
}  // namespace

// -- CFormInfo ----------------------------------------------------------------

void CFormInfo::Reset() {
    m_bUseBitmap = FALSE;
    m_strBitmapFileName.clear();
    m_bTileBitmap = TRUE;
    m_nGrid = form::kDefaultGrid;
    SetBackColor(GetSysColor(COLOR_WINDOW));
}

// Runs after every change to the bitmap flag or the back colour, so that the grid colour is never
// stale when IsEqual compares it.
void CFormInfo::UpdateGridColor() {
    if (m_bUseBitmap) {
        m_crGridColor = kBlack;
        return;
    }
    // Lightness in whole percent: exactly half is still light.
    const int lightness = static_cast<int>(CColorValue(m_crBackColor).GetLightness() * 100);
    // For example, a lightness of 0.495 truncates to 49, which is below 50 and gives a white grid
    // on the dark background, while 0.5 gives 50 and a black grid.
    m_crGridColor = lightness < 50 ? kWhite : kBlack;
}

void CFormInfo::SetUseBitmap(BOOL use) {
    // Any non-zero value is stored as TRUE, so two infos set from different non-zero values still
    // compare equal.
    m_bUseBitmap = use ? TRUE : FALSE;
    UpdateGridColor();
}

void CFormInfo::SetBackColor(COLORREF color) {
    m_crBackColor = color;
    UpdateGridColor();
}

void CFormInfo::SetBitmapFileName(std::string_view path) {
    // The path is cut to kMaxBitmapPathBytes by the CP932 byte count rather than by characters.
    m_strBitmapFileName = Cp932Truncate(path, form::kMaxBitmapPathBytes);
}

BOOL CFormInfo::IsEqual(const CFormInfo& other) const {
    // The grid colour takes part in the comparison, but since it is derived, two infos with equal
    // inputs always agree on it; only the bitmap path ignores case.
    return m_bUseBitmap == other.m_bUseBitmap && m_crBackColor == other.m_crBackColor &&
           m_crGridColor == other.m_crGridColor && m_bTileBitmap == other.m_bTileBitmap &&
           m_nGrid == other.m_nGrid &&
           SameIgnoringCase(m_strBitmapFileName, other.m_strBitmapFileName);
}

// Copies every input field from the layout's form info, then derives the grid colour again instead
// of copying it.
void CFormInfo::SetFromLayout(const CLayoutData& layout) {
    const CFormInfo& from = layout.GetFormInfo();
    m_bUseBitmap = from.m_bUseBitmap;
    m_crBackColor = from.m_crBackColor;
    m_strBitmapFileName = from.m_strBitmapFileName;
    m_bTileBitmap = from.m_bTileBitmap;
    m_nGrid = from.m_nGrid;
    UpdateGridColor();
}

// Returns TRUE on any difference, even when pWnd is null and nothing gets repainted.
BOOL InvalidateIfFormInfoChanged(const CFormInfo& before, const CFormInfo& after, CWnd* pWnd) {
    if (before.IsEqual(after)) return FALSE;
    if (pWnd) pWnd->Invalidate(TRUE);
    return TRUE;
}

// -- CLayoutData --------------------------------------------------------------

CLayoutData::CLayoutData() {
    m_TitleFont = GuiFont();
    // Both fonts start from the same description, and their heights are kept in the unit that
    // InPixels turns back into pixels.
    m_TitleFont.lfHeight = 110;
    m_ItemFont = m_TitleFont;
    m_crTitleColor = GetSysColor(COLOR_WINDOWTEXT);
    m_crItemColor = GetSysColor(COLOR_WINDOWTEXT);
}

void CLayoutData::GetTitleFontPixels(LOGFONT* lf) const {
    *lf = InPixels(m_TitleFont);
}
void CLayoutData::GetItemFontPixels(LOGFONT* lf) const {
    *lf = InPixels(m_ItemFont);
}
// The grid is scaled by the screen resolution over 254, with MulDiv rounding the result: a grid of
// 50 at 96 gives 4800/254 = 18.9, which rounds to 19 pixels. X and Y use the same formula.
int CLayoutData::GetGridPixelsX() const {
    return MulDiv(GetGrid(), form::GetScreenResolution(), 254);
}
int CLayoutData::GetGridPixelsY() const {
    return MulDiv(GetGrid(), form::GetScreenResolution(), 254);
}

// With no font given, the stock GUI font is used. Both fonts, the grid, the margins and the
// spacing are reset, but the colours are not.
void CLayoutData::ResetFonts(CFont* font) {
    LOGFONT lf = font ? font->Log() : GuiFont();
    // The absolute value accepts either sign of LOGFONT height, so a cell height of 16 and a
    // character height of -16 are stored alike.
    lf.lfHeight = PixelToPoint(std::abs(static_cast<int>(lf.lfHeight)));
    m_TitleFont = lf;
    m_ItemFont = lf;
    m_FormInfo.SetGrid(form::kDefaultGrid);
    m_nMarginLeft = m_nMarginTop = m_nSpaceX = m_nSpaceY = 3;
}

// Keeps the form info, apart from its grid, and sets both text colours to the system window-text
// colour.
void CLayoutData::ResetLayout(CFont* font) {
    ResetFonts(font);
    m_crTitleColor = GetSysColor(COLOR_WINDOWTEXT);
    m_crItemColor = GetSysColor(COLOR_WINDOWTEXT);
}

// Unlike ResetLayout, this also resets the background and bitmap settings, and it takes the text
// colours from the heading and control defaults.
void CLayoutData::ResetAll(CFont* font) {
    m_FormInfo.Reset();
    ResetFonts(font);
    m_crTitleColor = CFeStatic::GetDefaultTextColor();
    m_crItemColor = CFeControl::GetDefaultTextColor();
}

// Each property passes through its setter, so the grid colour is derived again and the bitmap path
// is truncated as it would be on direct entry.
void CLayoutData::LoadFormInfo(const ComPtr<IFormInfo>& info) {
    LONG useBitmap = 0;
    SHARED_CALL(IFormInfo, info->get_UseBitmap(&useBitmap));
    m_FormInfo.SetUseBitmap(useBitmap != 0);
    OLE_COLOR back = 0;
    SHARED_CALL(IFormInfo, info->get_BackColor(&back));
    m_FormInfo.SetBackColor(back);
    BSTR path;
    SHARED_CALL(IFormInfo, info->get_BitmapFileName(&path));
    m_FormInfo.SetBitmapFileName(path.str());
    LONG fixSize = 0;
    SHARED_CALL(IFormInfo, info->get_FixSize(&fixSize));
    // The stored FixSize flag is held as the tile flag, and SaveFormInfo writes it back under the
    // same name.
    m_FormInfo.SetTileBitmap(fixSize != 0);
    SHORT grid = 0;
    SHARED_CALL(IFormInfo, info->get_Grid(&grid));
    // A stored grid of 0 becomes the default grid, so a loaded form never has a zero grid.
    m_FormInfo.SetGrid(grid == 0 ? form::kDefaultGrid : grid);
}

// Writes the same five properties that LoadFormInfo reads; the grid colour is not stored, because
// loading derives it.
void CLayoutData::SaveFormInfo(const ComPtr<IFormInfo>& info) const {
    SHARED_CALL(IFormInfo, info->put_UseBitmap(m_FormInfo.GetUseBitmap() ? 1 : 0));
    SHARED_CALL(IFormInfo, info->put_BackColor(m_FormInfo.GetBackColor()));
    SHARED_CALL(IFormInfo, info->put_BitmapFileName(BSTR(m_FormInfo.GetBitmapFileName())));
    SHARED_CALL(IFormInfo, info->put_FixSize(m_FormInfo.GetTileBitmap() ? 1 : 0));
    SHARED_CALL(IFormInfo, info->put_Grid(static_cast<SHORT>(m_FormInfo.GetGrid())));
}

// -- CItemStyle -----------------------------------------------------------------

BOOL CItemStyle::IsEqual(const CItemStyle& other) const {
    // The item name is compared case-sensitively, unlike the form's bitmap path.
    return m_nControlKind == other.m_nControlKind && m_nIMEMode == other.m_nIMEMode &&
           m_strItemName == other.m_strItemName;
}

// Every kind other than edit, list or combo, including values out of range, maps to the checkbox
// type.
short CItemStyle::GetElementType() const {
    switch (m_nControlKind) {
        case form::kKindEdit:
            return Type_Edit;
        case form::kKindList:
            return Type_List;
        case form::kKindCombo:
            return Type_Combo;
        default:
            return Type_Checkbox;
    }
}

std::string_view CItemStyle::GetControlKindName() const {
    static constexpr std::string_view kNames[] = {"エディットコントロール", "リストボックス",
                                                  "コンボボックス", "チェックボックス"};
    // The kind indexes the four names in order, and a kind outside 0 to 3 gives an empty view.
    if (m_nControlKind < 0 || m_nControlKind > 3) return {};
    return kNames[m_nControlKind];
}

// The control kind is left as it was; only the IME mode and the name come from the item.
void CItemStyle::SetFromItem(const CItemInfo& item) {
    m_nIMEMode = item.GetIMEMode();
    m_strItemName = item.GetItemName();
}

// Appends one edit-kind style per item without clearing existing entries, and returns the number
// of items, not the size of the array.
int CItemStyleArray::LoadFromItems(const CItemInfoArray& items) {
    for (int i = 0; i < items.GetSize(); ++i) {
        Add(std::make_unique<CItemStyle>(form::kKindEdit, items[i]->GetIMEMode(),
                                         items[i]->GetItemName()));
    }
    return items.GetSize();
}
