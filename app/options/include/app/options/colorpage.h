#pragma once
// The options page "デザイン": the colour scheme of the query designer
// control edited part by part over two live samples (the table window and
// the record screen), saved under a name into "COLORS.INI", and the grid's
// font. The page works on copies until OK.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options/options.h"
#include "app/settings/colors.h"
#include "dialogs/formcolor.h"

class CDC;

namespace app {

inline constexpr UINT IDD_OPTION_COLOR = 329;
inline constexpr UINT IDD_OPT_COLOR_RESULT = 305;
inline constexpr UINT IDD_OPT_COLOR_SAVE = 306;
inline constexpr UINT IDD_OPT_COLOR_TABLE = 307;

inline constexpr int IDC_COLOR_SCREEN = 1145;
inline constexpr int IDC_COLOR_FRAME = 1144;
inline constexpr int IDC_COLOR_PART = 1095;
inline constexpr int IDC_COLOR_BUTTON = 1029;
inline constexpr int IDC_COLOR_IMAGE = 1277;
inline constexpr int IDC_COLOR_IMAGE_PATH = 1278;
inline constexpr int IDC_COLOR_IMAGE_BROWSE = 1280;
inline constexpr int IDC_COLOR_TILE = 1279;
inline constexpr int IDC_COLOR_FONT = 1265;
inline constexpr int IDC_COLOR_SCHEME = 1030;
inline constexpr int IDC_COLOR_SAVE = 1114;
inline constexpr int IDC_COLOR_DELETE = 1049;
inline constexpr int IDC_COLOR_SAVE_NAME = 1031;
inline constexpr int IDC_TABLE_SAMPLE = 1131;
inline constexpr int IDC_SHEET_SAMPLE = 1224;
inline constexpr int IDC_FORM_SAMPLE = 1223;

// The screens of combo 1145.
enum { kColorScreenTable, kColorScreenRecord, kColorScreens };

// The table window's sample: a background and eight overlapping tables.
class CTableColor {
  public:
    static constexpr int kTables = 8;
    CTableColor();
    void SetBackColor(COLORREF color) { back_ = color; }
    COLORREF GetBackColor() const { return back_; }
    void SetTableColor(int index, COLORREF color);
    COLORREF GetTableColor(int index) const { return tables_[static_cast<std::size_t>(index)]; }
    // Table i (0-7) in a client area of that size.
    static CRect TableRect(int index, CSize client);
    void Draw(CDC& dc, CSize client) const;
    // The part under the point: 1-8 the topmost table, 0 the background.
    void OnLButtonDown(CPoint point, CSize client);
    int GetHitPart() const { return hit_; }

  private:
    COLORREF back_ = RGB(255, 255, 255);
    std::array<COLORREF, kTables> tables_;
    int hit_ = 0;
};

// The grid's sample: headers in the background colour, white cells.
class CSheetColor : public CRecordColor {
  public:
    CSheetColor();
    COLORREF cell = RGB(255, 255, 255);
    // The row height of a client area that high.
    static int RowHeight(int clientHeight) { return clientHeight / 9; }
    void Draw(CDC& dc, CSize client) const;
    // Every click on the grid reports its first record part.
    static int GetHitPart() { return CFormColor::kPartFirstRow; }
};

// A sample dialog of the page: shows a part or a whole scheme and tells the
// page which part was clicked.
class COptColorBaseDlg : public CQorDialog2 {
  public:
    explicit COptColorBaseDlg(UINT templateId);
    virtual int GetHitPart() = 0;
    virtual void ShowPart(const CColorPart* part) = 0;
    virtual void ShowScheme(const CColorScheme* scheme) = 0;
    // The page hears of a click with the dialog's template.
    void SetClickNotify(std::function<void(UINT)> notify) { notify_ = std::move(notify); }

  protected:
    void NotifyClick();

  private:
    std::function<void(UINT)> notify_;
};

class COptColorTableDlg : public COptColorBaseDlg {
  public:
    COptColorTableDlg();
    int GetHitPart() override { return table_.GetHitPart(); }
    void ShowPart(const CColorPart* part) override;
    void ShowScheme(const CColorScheme* scheme) override;
    void OnSampleClick(CPoint point, CSize client);
    CTableColor& Table() { return table_; }

  private:
    CTableColor table_;
};

class COptColorResultDlg : public COptColorBaseDlg {
  public:
    explicit COptColorResultDlg(BOOL searchOnly);
    int GetHitPart() override { return hit_; }
    void ShowPart(const CColorPart* part) override;
    void ShowScheme(const CColorScheme* scheme) override;
    // Both samples lay out by the grid sample's height.
    void RecalcLayout(int clientHeight);
    void OnSheetClick();
    void OnFormClick(CPoint point, int labelWidth);
    CSheetColor& Sheet() { return sheet_; }
    CFormColor& Form() { return form_; }

  private:
    void ShowMode(const CColorPart& part);
    BOOL searchOnly_;
    CSheetColor sheet_;
    CFormColor form_;
    int hit_ = CFormColor::kPartFirstRow;
};

// "配色の保存": the name a scheme is saved under.
class COptColorSaveDlg : public CQorDialog2 {
  public:
    explicit COptColorSaveDlg(std::string_view proposed);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& GetName() const { return name_; }

  private:
    std::string name_;
};

class COptionColorPage : public COptionBasePage {
  public:
    COptionColorPage(_DVantor* control, CVantorApp& app, int screenIndex);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;

    int GetScreenIndex() const { return screen_; }
    // The colour the button shows (the selected part's).
    COLORREF GetButtonColor() const { return buttonColor_; }
    // The colour button's choice (CLR_INVALID: none).
    void OnColorPicked(COLORREF color);
    // A sample dialog (template 305 or 307) reports a click.
    void OnSampleClicked(UINT dialogId);

    const CColorScheme& EditedScheme() const { return edited_; }
    CColorSchemeArray& Schemes() { return schemes_; }
    COptColorTableDlg& TableDlg() { return tableDlg_; }
    COptColorResultDlg& ResultDlg() { return resultDlg_; }
    void GetFont(std::string& face, int& size) const {
        face = fontFace_;
        size = fontSize_;
    }

  private:
    void ShowScreen(int index);
    void ShowPart();
    void ShowPartValues(const CColorPart& part);
    void EnableImage(const CColorPart& part);
    CColorPart* SelectedPart();
    void ClearSchemeName();
    void OnSchemeChange(int index);
    void OnSave();
    void OnDelete();
    void OnBrowseImage();
    bool SaveSchemes();

    CVantorApp& app_;
    int screen_;
    CColorSchemeArray schemes_;
    CColorScheme edited_;
    std::string fontFace_;
    int fontSize_ = 90;
    COLORREF buttonColor_ = 0;
    COptColorTableDlg tableDlg_;
    COptColorResultDlg resultDlg_;
};

}  // namespace app
