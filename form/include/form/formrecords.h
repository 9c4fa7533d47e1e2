#pragma once
// The plain records that carry one form's settings between the form control,
// its canvas, dialogs and wizard: what is stored with a form (CFormInfo),
// what the automatic layouts add (CLayoutData), one column value of the
// current record (CColumnData) and the wizard's choice of control kind per
// item (CItemStyle).
#include <string>
#include <string_view>

#include "com/unknown.h"
#include "shared/autoptr.h"
#include "shared/itemsbuild.h"
#include "ui/types.h"

struct IFormInfo;
class CFont;
class CWnd;
inline namespace SHARED_ITEMS_NS {
class CItemInfo;
class CItemInfoArray;
}  // namespace SHARED_ITEMS_NS

namespace form {
// The longest picture path, in CP932 bytes (MAX_PATH less the terminator).
inline constexpr std::size_t kMaxBitmapPathBytes = 259;
inline constexpr int kDefaultGrid = 20;
}  // namespace form

class CFormInfo {
  public:
    CFormInfo() { Reset(); }
    virtual ~CFormInfo() = default;

    void Reset();
    void Assign(const CFormInfo& other) { *this = other; }
    BOOL IsEqual(const CFormInfo& other) const;
    BOOL IsDifferent(const CFormInfo& other) const { return !IsEqual(other); }
    void SetFromLayout(const class CLayoutData& layout);

    void SetUseBitmap(BOOL use);
    BOOL GetUseBitmap() const { return m_bUseBitmap; }
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const { return m_crBackColor; }
    COLORREF GetGridColor() const { return m_crGridColor; }
    // Cut to the longest path a picture may have, never inside a character.
    void SetBitmapFileName(std::string_view path);
    const std::string& GetBitmapFileName() const { return m_strBitmapFileName; }
    void SetTileBitmap(BOOL tile) { m_bTileBitmap = tile ? TRUE : FALSE; }
    BOOL GetTileBitmap() const { return m_bTileBitmap; }
    void SetGrid(int grid) { m_nGrid = grid; }
    int GetGrid() const { return m_nGrid; }

  private:
    void UpdateGridColor();

    BOOL m_bUseBitmap = FALSE;
    COLORREF m_crBackColor = 0;
    std::string m_strBitmapFileName;
    BOOL m_bTileBitmap = TRUE;
    int m_nGrid = form::kDefaultGrid;
    COLORREF m_crGridColor = 0;
};

// Invalidates the whole client area of pWnd (erasing) when the records
// differ; TRUE when it did.
BOOL InvalidateIfFormInfoChanged(const CFormInfo& before, const CFormInfo& after, CWnd* pWnd);

class CLayoutData {
  public:
    CLayoutData();
    CLayoutData(const CLayoutData& other) = default;
    CLayoutData& operator=(const CLayoutData& other) = default;
    virtual ~CLayoutData() = default;
    void Assign(const CLayoutData& other) { *this = other; }

    void SetShowGrid(BOOL v) { m_bShowGrid = v; }
    BOOL GetShowGrid() const { return m_bShowGrid; }
    void SetMarginLeft(int v) { m_nMarginLeft = v; }
    int GetMarginLeft() const { return m_nMarginLeft; }
    void SetMarginTop(int v) { m_nMarginTop = v; }
    int GetMarginTop() const { return m_nMarginTop; }
    void SetSpaceX(int v) { m_nSpaceX = v; }
    int GetSpaceX() const { return m_nSpaceX; }
    void SetSpaceY(int v) { m_nSpaceY = v; }
    int GetSpaceY() const { return m_nSpaceY; }
    void SetTitleItemNo(BOOL v) { m_bTitleItemNo = v; }
    BOOL GetTitleItemNo() const { return m_bTitleItemNo; }
    void SetTitleColumnLength(BOOL v) { m_bTitleColumnLength = v; }
    BOOL GetTitleColumnLength() const { return m_bTitleColumnLength; }
    void SetUseMultiLine(BOOL v) { m_bUseMultiLine = v; }
    BOOL GetUseMultiLine() const { return m_bUseMultiLine; }
    // Fonts keep their size in tenths of a point in lfHeight.
    void SetTitleFont(const LOGFONT& lf) { m_TitleFont = lf; }
    const LOGFONT& GetTitleFont() const { return m_TitleFont; }
    void SetItemFont(const LOGFONT& lf) { m_ItemFont = lf; }
    const LOGFONT& GetItemFont() const { return m_ItemFont; }
    void SetTitleColor(COLORREF c) { m_crTitleColor = c; }
    COLORREF GetTitleColor() const { return m_crTitleColor; }
    void SetItemColor(COLORREF c) { m_crItemColor = c; }
    COLORREF GetItemColor() const { return m_crItemColor; }

    void SetGrid(int v) { m_FormInfo.SetGrid(v); }
    int GetGrid() const { return m_FormInfo.GetGrid(); }
    void SetBackColor(COLORREF c) { m_FormInfo.SetBackColor(c); }
    COLORREF GetBackColor() const { return m_FormInfo.GetBackColor(); }
    COLORREF GetGridColor() const { return m_FormInfo.GetGridColor(); }
    void SetUseBitmap(BOOL v) { m_FormInfo.SetUseBitmap(v); }
    BOOL GetUseBitmap() const { return m_FormInfo.GetUseBitmap(); }
    void SetBitmapFileName(std::string_view path) { m_FormInfo.SetBitmapFileName(path); }
    const std::string& GetBitmapFileName() const { return m_FormInfo.GetBitmapFileName(); }
    void SetTileBitmap(BOOL v) { m_FormInfo.SetTileBitmap(v); }
    BOOL GetTileBitmap() const { return m_FormInfo.GetTileBitmap(); }
    void SetFormInfo(const CFormInfo& info) { m_FormInfo = info; }
    const CFormInfo& GetFormInfo() const { return m_FormInfo; }

    // The fonts with lfHeight in pixels, ready for creating them.
    void GetTitleFontPixels(LOGFONT* lf) const;
    void GetItemFontPixels(LOGFONT* lf) const;
    int GetGridPixelsX() const;
    int GetGridPixelsY() const;
    int GetMarginLeftPixels() const { return GetGridPixelsX() * m_nMarginLeft; }
    int GetMarginTopPixels() const { return GetGridPixelsY() * m_nMarginTop; }
    int GetSpaceXPixels() const { return GetGridPixelsX() * m_nSpaceX; }
    int GetSpaceYPixels() const { return GetGridPixelsY() * m_nSpaceY; }

    // From the control's font: grid, margins and gaps, both fonts and the
    // window-text colours.
    void ResetLayout(CFont* font);
    // The same with the element defaults' colours, and the form settings reset.
    void ResetAll(CFont* font);

    // The form settings from and to the stored form; a failing call throws
    // ComError.
    void LoadFormInfo(const ComPtr<IFormInfo>& info);
    void SaveFormInfo(const ComPtr<IFormInfo>& info) const;

  private:
    void ResetFonts(CFont* font);

    BOOL m_bShowGrid = TRUE;
    int m_nMarginLeft = 3;
    int m_nMarginTop = 3;
    int m_nSpaceX = 3;
    int m_nSpaceY = 3;
    CFormInfo m_FormInfo;
    BOOL m_bTitleItemNo = TRUE;
    BOOL m_bTitleColumnLength = TRUE;
    BOOL m_bUseMultiLine = TRUE;
    LOGFONT m_TitleFont;
    LOGFONT m_ItemFont;
    COLORREF m_crTitleColor = 0;
    COLORREF m_crItemColor = 0;
};

class CColumnData {
  public:
    CColumnData(std::string value, int itemId) : m_strValue(std::move(value)), m_nItemID(itemId) {}
    virtual ~CColumnData() = default;
    const std::string& GetValue() const { return m_strValue; }
    int GetItemID() const { return m_nItemID; }

  private:
    std::string m_strValue;
    int m_nItemID;
};

class CColumnDataArray : public CAutoPtrArray<CColumnData> {};

// Control kinds of the wizard.
namespace form {
inline constexpr int kKindEdit = 0;
inline constexpr int kKindList = 1;
inline constexpr int kKindCombo = 2;
inline constexpr int kKindCheck = 3;
}  // namespace form

class CItemStyle {
  public:
    CItemStyle() = default;
    CItemStyle(int kind, int imeMode, std::string itemName)
        : m_nControlKind(kind), m_nIMEMode(imeMode), m_strItemName(std::move(itemName)) {}
    CItemStyle(const CItemStyle& other) = default;
    CItemStyle& operator=(const CItemStyle& other) = default;
    virtual ~CItemStyle() = default;
    void Assign(const CItemStyle& other) { *this = other; }
    BOOL IsEqual(const CItemStyle& other) const;
    BOOL IsDifferent(const CItemStyle& other) const { return !IsEqual(other); }

    void SetControlKind(int kind) { m_nControlKind = kind; }
    int GetControlKind() const { return m_nControlKind; }
    // The element type code of the kind (a check box for any unknown kind).
    short GetElementType() const;
    std::string_view GetControlKindName() const;
    void SetIMEMode(int mode) { m_nIMEMode = mode; }
    int GetIMEMode() const { return m_nIMEMode; }
    void SetItemName(std::string name) { m_strItemName = std::move(name); }
    const std::string& GetItemName() const { return m_strItemName; }
    void SetFromItem(const CItemInfo& item);

  private:
    int m_nControlKind = form::kKindEdit;
    int m_nIMEMode = 0;
    std::string m_strItemName;
};

class CItemStyleArray : public CAutoPtrArray<CItemStyle> {
  public:
    // Appends an edit style per item, in order; answers the item count.
    int LoadFromItems(const CItemInfoArray& items);
};
