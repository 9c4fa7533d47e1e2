#pragma once
// The form wizard: five pages in wizard mode that fill the layout settings
// and the item styles of a new form (its name and layout kind, grid and
// spacing, heading options and background, fonts and colours, the control
// of each item). Without a display: a view shows each page's state and
// hands the user's actions to it.
#include <string>
#include <vector>

#include "form/formrecords.h"
#include "form/itemstyle.h"
#include "ui/imagelist.h"
#include "ui/module.h"
#include "ui/propsheet.h"

struct IVantorData;

namespace form {
inline constexpr UINT kWizardLayoutTemplate = 359;
inline constexpr UINT kWizardStyleTemplate = 363;
inline constexpr UINT kWizardInfoTemplate = 364;
inline constexpr UINT kWizardFontTemplate = 389;
inline constexpr UINT kWizardItemsTemplate = 361;
inline constexpr int kDefaultFormNameBytes = 28;
inline constexpr int kMaxSpacing = 10;
// Font weights of the style index.
inline constexpr LONG kWeightNormal = 400;
inline constexpr LONG kWeightBold = 700;
// Strings of the pages.
inline constexpr UINT kIdsEnterFormName = 20153;  // "フォーム名を入力してください。"
inline constexpr UINT kIdsFormNamePrompt = 20154;  // "フォーム名を %d字以内で入力してください。"
inline constexpr UINT kIdsBadFontSize = 20160;  // "正しいフォントサイズが指定されていません。"
inline constexpr UINT kIdsNoSuchFile = 20161;  // "指定したファイルは存在しません。"
void AddWizardStrings(ui::Module& m);
}  // namespace form

class CQorWizardPage : public CPropertyPage {
  public:
    CQorWizardPage(UINT templateId, std::string caption, DWORD helpContext, DWORD buttons);
    BOOL OnSetActive() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    DWORD GetHelpContext() const { return m_dwHelpContext; }
    // The control the last refusal put the focus on; 0 for none.
    UINT GetFocusId() const { return m_nFocusId; }

  protected:
    BOOL Refuse(UINT controlId, const std::string& text);
    UINT m_nFocusId = 0;

  private:
    DWORD m_dwHelpContext;
    DWORD m_dwButtons;
};

class CWizardFormLayoutPage : public CQorWizardPage {
  public:
    static constexpr UINT kIdName = 1173, kIdStandard = 1174, kIdSideBySide = 1175;
    CWizardFormLayoutPage(std::string name, int maxBytes = form::kDefaultFormNameBytes);
    // The typed text, cut to the limit in CP932 bytes as the edit does.
    void OnNameChanged(const std::string& text);
    void OnLayoutClicked(int choice) { m_nLayout = choice == 1 ? 1 : 0; }
    const std::string& GetFormName() const { return m_strName; }
    BOOL IsStandardLayout() const { return m_nLayout == 0; }
    int GetMaxBytes() const { return m_nMaxBytes; }
    std::string GetPrompt() const;
    BOOL OnWizardNext() override;

  private:
    std::string m_strName;
    int m_nMaxBytes;
    int m_nLayout = 0;
};

class CWizardFormStylePage : public CQorWizardPage {
  public:
    static constexpr UINT kIdGrid = 1136, kIdGridSpin = 1180;
    explicit CWizardFormStylePage(const CLayoutData& layout);
    int grid = 20;
    int marginLeft, marginTop, spaceX, spaceY;
    BOOL OnWizardNext() override { return Check(); }
    BOOL OnWizardBack() override { return Check(); }
    void SaveTo(CLayoutData& layout) const;

  private:
    BOOL Check();
};

class CWizardFormInfoPage : public CQorWizardPage {
  public:
    static constexpr UINT kIdPath = 1196, kIdColor = 1052, kIdBrowse = 1235, kIdTile = 1192;
    explicit CWizardFormInfoPage(const CLayoutData& layout);
    BOOL itemNo, columnLength, multiLine, tile;
    int background = 0;  // 0 colour, 1 picture
    std::string path;
    COLORREF color;  // CLR_INVALID in the colour button's automatic state
    // The colour the form gets: the layout's own while the button is automatic.
    COLORREF EffectiveColor() const { return color == CLR_INVALID ? m_crPrevious : color; }
    // The path the preview loads: the entered one when the file exists.
    std::string PreviewPath() const;
    BOOL IsControlEnabled(UINT id) const;
    BOOL OnWizardNext() override;
    void SaveTo(CLayoutData& layout) const;

  private:
    COLORREF m_crPrevious;
};

class CWizardFontPage : public CQorWizardPage {
  public:
    static constexpr UINT kIdTitleSize = 1261, kIdItemSize = 1262;
    explicit CWizardFontPage(const CLayoutData& layout);
    // 0 "標準", 1 "斜体", 2 "太字", 3 "太字 斜体".
    static int StyleIndex(const LOGFONT& lf);
    static void ApplyStyleIndex(LOGFONT& lf, int index);
    std::string titleFace, itemFace;
    int titleSize, itemSize;  // tenths of a point
    int titleStyle, itemStyle;
    COLORREF titleColor, itemColor;
    BOOL OnWizardNext() override;
    void SaveTo(CLayoutData& layout) const;
    // The fonts the sample shows: the chosen faces at the pixels of their
    // sizes with the weight and slant of their styles.
    void PreviewFonts(LOGFONT& title, LOGFONT& item) const;

  private:
    LOGFONT m_Title, m_Item;
};

class CWizardItemStylePage : public CQorWizardPage {
  public:
    CWizardItemStylePage(CItemInfoArray* items, CItemStyleArray* styles, IVantorData* data,
                         ui::DialogProvider* provider);
    // One row per item: its column name.
    std::vector<std::string> Rows() const;
    // A row's picture in GetImageList: twice its item's data type class.
    int RowImage(int row) const;
    const CImageList* GetImageList() const;
    // "入力フィールド：…\n日本語入力：…\n" of the first selected row.
    std::string Description(int row) const;
    // The style of a row, null outside the list.
    const CItemStyle* StyleOf(int row) const;
    // The item style dialog over the rows; its OK applies to all of them.
    void OnChange(const std::vector<int>& rows);

  private:
    CItemInfoArray* m_pItems;
    CItemStyleArray* m_pStyles;
    IVantorData* m_pData;
    ui::DialogProvider* m_pProvider;
};

namespace form {
// Runs the wizard through the provider over a layout reset by the caller and
// styles loaded from the items. TRUE after Finish, with the settings and
// styles filled, the name entered and the layout kind chosen.
BOOL RunFormWizard(ui::DialogProvider* provider, CItemInfoArray& items, CLayoutData& layout,
                   CItemStyleArray& styles, IVantorData* data, int maxNameBytes, std::string& name,
                   BOOL& standard);
}  // namespace form
