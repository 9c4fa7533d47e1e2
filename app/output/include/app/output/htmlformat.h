#pragma once
// The "HTML書式" sheet: the page and table look of HTML results, edited on
// the query designer control's HTML properties, and the list of named
// colours with a custom entry that picks them.
#include <string>
#include <vector>

#include "dialogs/qordialog2.h"
#include "ui/types.h"

struct _DVantor;

namespace app {

// The mark of the "標準" entry's colour: the default of the combo.
inline constexpr COLORREF kDefaultColorMark = 0x80000000;

class CColorComboBox {
  public:
    struct Entry {
        std::string text;
        COLORREF color;
    };
    static constexpr int kCustomIndex = 17;

    // The 18 entries in their order.
    void FillColors();
    // Entry 0 takes the colour, marked.
    void SetDefaultColor(COLORREF color);
    void SetCustomColor(COLORREF color);
    COLORREF GetCustomColor() const;
    // Selects the first entry holding the colour: its index, or -1 with
    // nothing changed.
    int SelectColor(COLORREF color);
    // The selected entry's colour; 0 with none selected.
    COLORREF GetColor() const;
    int GetCurSel() const { return sel_; }
    void SetCurSel(int index) { sel_ = index; }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Texts() const;
    // The user chose an entry; the custom entry opens the colour dialog.
    void OnSelChange(int index);
    // The selection field's height for a text height.
    static int SelectionHeight(int textHeight) { return textHeight * 3 / 2; }

  private:
    std::vector<Entry> entries_;
    int sel_ = -1;
};

// Page ids of the sheet.
inline constexpr UINT IDD_HTML_GENERAL = 325;
inline constexpr UINT IDD_HTML_TABLE = 326;
inline constexpr UINT IDS_HTML_FORMAT = 35058;
inline constexpr int IDC_HTML_PAGE_TITLE = 1075;
inline constexpr int IDC_HTML_BACK = 1007;
inline constexpr int IDC_HTML_TEXT = 1134;
inline constexpr int IDC_HTML_IMAGE = 1008;
inline constexpr int IDC_HTML_IMAGE_BROWSE = 1109;
inline constexpr int IDC_HTML_USE_IMAGE = 1137;
inline constexpr int IDC_HTML_TABLE_TITLE = 1239;
inline constexpr int IDC_HTML_ALIGN = 1130;
inline constexpr int IDC_HTML_BORDER = 1010;
inline constexpr int IDC_HTML_PADDING = 1015;
inline constexpr int IDC_HTML_SPACING = 1016;
inline constexpr char kNumberRangeText[] = "0 から 100 までの整数を入力してください。";

// What both pages share: the image edit with its box and browse button.
class CHTMLPageBase : public CQorPropertyPage {
  public:
    CHTMLPageBase(UINT templateId, UINT helpId, _DVantor* control);
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    CColorComboBox* Combo(int id);

  protected:
    void InitCombo(int id, CColorComboBox& combo, COLORREF defaultColor, COLORREF current);
    void ShowCombo(int id);
    void EnableImage();
    // Leaving the page: the image box needs a name.
    BOOL CheckImage();
    virtual std::string ImageFolder() const { return {}; }

    _DVantor* control_;
    std::string image_;
    BOOL useImage_ = FALSE;
    std::vector<std::pair<int, CColorComboBox*>> combos_;
};

class CHTMLGeneralPage : public CHTMLPageBase {
  public:
    explicit CHTMLGeneralPage(_DVantor* control);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

  private:
    std::string ImageFolder() const override;
    std::string title_;
    COLORREF back_ = 0;
    COLORREF text_ = 0;
    CColorComboBox backCombo_;
    CColorComboBox textCombo_;
};

class CHTMLTablePage : public CHTMLPageBase {
  public:
    explicit CHTMLTablePage(_DVantor* control);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

  private:
    std::string title_;
    int align_ = 0;
    UINT border_ = 0;
    UINT padding_ = 0;
    UINT spacing_ = 0;
    COLORREF back_ = 0;
    CColorComboBox backCombo_;
};

// The sheet on the control, modal; its result is not used.
void ShowHtmlFormatSheet(_DVantor* control);

// The program's strings of the output dialogs.
void AddOutputStrings();

}  // namespace app
