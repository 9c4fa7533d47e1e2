/*
 * Builds and runs the five-page form creation wizard: name and layout, grid and spacing, headings
 * and background, fonts, and item styles. Each page keeps its edited values as members, most
 * seeded from CLayoutData in its constructor. When Next is pressed, a page checks its values
 * through Refuse, which shows a message, records the control to focus and returns FALSE to keep
 * the page. Nothing reaches the caller's layout, items or styles until the sheet ends with Finish;
 * RunFormWizard then calls the pages' SaveTo and copies the working items and styles back.
 * AddWizardStrings registers message texts by ID.
 */
#include "form/wizard.h"

#include <cstring>
#include <filesystem>

#include "form/formdialogs.h"
#include "form/itemimages.h"
#include "form/previews.h"
#include "form/propsheet.h"
#include "form/undo.h"
#include "form/units.h"
#include "shared/dlghelpers.h"
#include "shared/qordialog.h"
#include "text/encoding.h"
#include "ui/help.h"

namespace form {

// Registers texts under the IDs that the pages pass to FormString and FormatFormNumber.
void AddWizardStrings(ui::Module& m) {
    m.AddString(kIdsEnterFormName, "フォーム名を入力してください。");
    m.AddString(kIdsFormNamePrompt, "フォーム名を %d字以内で入力してください。");
    m.AddString(kIdsBadFontSize, "正しいフォントサイズが指定されていません。");
    m.AddString(kIdsNoSuchFile, "指定したファイルは存在しません。");
    m.AddString(kIdsHeadingSample, "見出し");
}

}  // namespace form

// -- the page base -------------------------------------------------------------------

CQorWizardPage::CQorWizardPage(UINT templateId, std::string caption, DWORD helpContext,
                               DWORD buttons)
    : CPropertyPage(templateId, std::move(caption)),
      m_dwHelpContext(helpContext),
      m_dwButtons(buttons) {}

// Runs each time the page is shown. It drops any focus request left from an earlier refusal and
// sets the sheet's buttons from the page's flags: Next only on the first page, Back with Finish on
// the last.
BOOL CQorWizardPage::OnSetActive() {
    m_nFocusId = 0;
    if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(m_dwButtons);
    return TRUE;
}

// Tags the request with this page's help context. It is forwarded to the module's main window when
// there is one; otherwise help is opened directly by that context. A null request returns FALSE.
BOOL CQorWizardPage::OnHelpInfo(HELPINFO* info) {
    if (!info) return FALSE;
    info->dwContextId = m_dwHelpContext;
    if (CWnd* main = form::FormModule().GetMainWnd()) {
        main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info));
        return TRUE;
    }
    return ui::WinHelp(nullptr, ui::HELP_CONTEXT, m_dwHelpContext);
}

// Returning FALSE lets OnWizardNext and Check end with return Refuse(...), which keeps the wizard
// on this page. The control ID is kept in m_nFocusId, where 0 means no particular control.
BOOL CQorWizardPage::Refuse(UINT controlId, const std::string& text) {
    form::FormModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    m_nFocusId = controlId;
    return FALSE;
}

// -- 1: name and layout ------------------------------------------------------------

CWizardFormLayoutPage::CWizardFormLayoutPage(std::string name, int maxBytes)
    : CQorWizardPage(form::kWizardLayoutTemplate,
                     "フォーム作成ウィザード - フォーム名とレイアウトの設定", 66592, PSWIZB_NEXT),
      m_nMaxBytes(maxBytes) {
    // Passing the initial name through the same path as later edits truncates it to the byte limit
    // as well.
    OnNameChanged(name);
}

void CWizardFormLayoutPage::OnNameChanged(const std::string& text) {
    // A negative limit is treated as 0 and leaves the name empty.
    m_strName = Cp932Truncate(text, static_cast<std::size_t>(std::max(m_nMaxBytes, 0)));
}

std::string CWizardFormLayoutPage::GetPrompt() const {
    return form::FormatFormNumber(form::kIdsFormNamePrompt, m_nMaxBytes);
}

// An empty name is refused before the length check; each check has its own message and puts the
// focus on the name field.
BOOL CWizardFormLayoutPage::OnWizardNext() {
    if (m_strName.empty()) return Refuse(kIdName, form::FormString(form::kIdsEnterFormName));
    if (Cp932ByteCount(m_strName) > static_cast<std::size_t>(m_nMaxBytes))
        return Refuse(kIdName, GetPrompt());
    return TRUE;
}

// -- 2: grid and spacing ------------------------------------------------------------

CWizardFormStylePage::CWizardFormStylePage(const CLayoutData& layout)
    : CQorWizardPage(form::kWizardStyleTemplate, "フォーム作成ウィザード - フォームのスタイル",
                     66593, PSWIZB_BACK | PSWIZB_NEXT),
      marginLeft(layout.GetMarginLeft()),
      marginTop(layout.GetMarginTop()),
      spaceX(layout.GetSpaceX()),
      spaceY(layout.GetSpaceY()) {}

// A grid outside kMinGrid..kMaxGrid is refused with the focus on its spin control. Then each of
// the four spacings must lie in 0..kMaxSpacing, and the first one outside is refused with no focus
// target.
BOOL CWizardFormStylePage::Check() {
    m_nFocusId = 0;
    // 0 is refused as in the grid dialog: it would stop every drag's snapping.
    if (grid < form::kMinGrid || grid > form::kMaxGrid)
        return Refuse(kIdGridSpin, form::MilliRangeText(form::kGridRangeMilli));
    for (int v : {marginLeft, marginTop, spaceX, spaceY})
        if (v < 0 || v > form::kMaxSpacing)
            return Refuse(0, "0 から 10 までの整数を入力してください。");
    return TRUE;
}

// Writes only the grid and spacing fields; the other pages write theirs.
void CWizardFormStylePage::SaveTo(CLayoutData& layout) const {
    layout.SetGrid(grid);
    layout.SetMarginLeft(marginLeft);
    layout.SetMarginTop(marginTop);
    layout.SetSpaceX(spaceX);
    layout.SetSpaceY(spaceY);
}

// -- 3: headings and background ------------------------------------------------------

CWizardFormInfoPage::CWizardFormInfoPage(const CLayoutData& layout)
    : CQorWizardPage(form::kWizardInfoTemplate, "フォーム作成ウィザード - フォームの設定", 66594,
                     PSWIZB_BACK | PSWIZB_NEXT),
      itemNo(layout.GetTitleItemNo()),
      columnLength(layout.GetTitleColumnLength()),
      multiLine(layout.GetUseMultiLine()),
      tile(layout.GetTileBitmap()),
      path(layout.GetBitmapFileName()),
      color(layout.GetBackColor()),
      m_crPrevious(layout.GetBackColor()) {}

// Returns the path only when it names an existing regular file, otherwise an empty string. The
// error_code overload turns a file system error into false instead of an exception.
std::string CWizardFormInfoPage::PreviewPath() const {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

// Background 0 enables only the colour control, and background 1 only the path, browse and tile
// controls. Every other control stays enabled.
BOOL CWizardFormInfoPage::IsControlEnabled(UINT id) const {
    if (id == kIdColor) return background == 0;
    if (id == kIdPath || id == kIdBrowse || id == kIdTile) return background == 1;
    return TRUE;
}

// Nothing is checked when there is no path or when the colour background is chosen. Only the part
// after the last slash goes through ValidateFileName; for example, pics/back.bmp checks back.bmp.
// On failure the focus goes to the path and FALSE is returned without Refuse. After that, the
// whole path must name an existing regular file.
BOOL CWizardFormInfoPage::OnWizardNext() {
    m_nFocusId = 0;
    if (path.empty() || background == 0) return TRUE;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!ValidateFileName(form::FormModule(), name)) {
        m_nFocusId = kIdPath;
        return FALSE;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Refuse(kIdPath, form::FormString(form::kIdsNoSuchFile));
    return TRUE;
}

// The path is saved even when the colour background is chosen; only UseBitmap tells the layout
// which background applies.
void CWizardFormInfoPage::SaveTo(CLayoutData& layout) const {
    layout.SetTitleColumnLength(columnLength);
    layout.SetTitleItemNo(itemNo);
    layout.SetUseMultiLine(multiLine);
    layout.SetBackColor(EffectiveColor());
    layout.SetUseBitmap(background == 1);
    layout.SetBitmapFileName(path);
    layout.SetTileBitmap(tile);
}

// -- 4: fonts ------------------------------------------------------------------------

CWizardFontPage::CWizardFontPage(const CLayoutData& layout)
    : CQorWizardPage(form::kWizardFontTemplate, "フォーム作成ウィザード - フォント設定", 66595,
                     PSWIZB_BACK | PSWIZB_NEXT),
      titleFace(layout.GetTitleFont().lfFaceName),
      itemFace(layout.GetItemFont().lfFaceName),
      titleSize(std::abs(layout.GetTitleFont().lfHeight)),
      itemSize(std::abs(layout.GetItemFont().lfHeight)),
      titleStyle(StyleIndex(layout.GetTitleFont())),
      itemStyle(StyleIndex(layout.GetItemFont())),
      titleColor(layout.GetTitleColor()),
      itemColor(layout.GetItemColor()),
      m_Title(layout.GetTitleFont()),
      m_Item(layout.GetItemFont()) {}

// Bit 0 means italic and bit 1 means a weight above normal: bold italic gives 3 and plain gives 0.
// Any weight above normal counts, so a semibold weight comes back from ApplyStyleIndex as
// kWeightBold.
int CWizardFontPage::StyleIndex(const LOGFONT& lf) {
    return (lf.lfItalic ? 1 : 0) + (lf.lfWeight > form::kWeightNormal ? 2 : 0);
}

// Inverse of StyleIndex: index 2 sets non-italic with kWeightBold. Bits above bit 1 are ignored.
void CWizardFontPage::ApplyStyleIndex(LOGFONT& lf, int index) {
    lf.lfItalic = (index & 1) ? TRUE : FALSE;
    lf.lfWeight = (index & 2) ? form::kWeightBold : form::kWeightNormal;
}

// Sizes of 0 or below are refused, the title size first, each with the focus on its own field.
BOOL CWizardFontPage::OnWizardNext() {
    m_nFocusId = 0;
    if (titleSize <= 0) return Refuse(kIdTitleSize, form::FormString(form::kIdsBadFontSize));
    if (itemSize <= 0) return Refuse(kIdItemSize, form::FormString(form::kIdsBadFontSize));
    return TRUE;
}

namespace {

// Starts from the stored LOGFONT so its other fields survive. The face name is cut to fit and
// always terminated, and a width of 0 lets GDI choose the width that matches the height.
LOGFONT MakeFont(LOGFONT lf, const std::string& face, int height, int style) {
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof(lf.lfFaceName) - 1);
    lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = '\0';
    lf.lfHeight = height;
    lf.lfWidth = 0;
    CWizardFontPage::ApplyStyleIndex(lf, style);
    return lf;
}

}  // namespace

// Preview heights are negative pixel values, which GDI reads as the character height.
void CWizardFontPage::PreviewFonts(LOGFONT& title, LOGFONT& item) const {
    title = MakeFont(m_Title, titleFace, -PointToPixel(titleSize), titleStyle);
    item = MakeFont(m_Item, itemFace, -PointToPixel(itemSize), itemStyle);
}

void CWizardFontPage::SaveTo(CLayoutData& layout) const {
    // Unlike the preview, the stored height is the point size itself, so the layout keeps points.
    layout.SetTitleFont(MakeFont(m_Title, titleFace, titleSize, titleStyle));
    layout.SetItemFont(MakeFont(m_Item, itemFace, itemSize, itemStyle));
    layout.SetTitleColor(titleColor);
    layout.SetItemColor(itemColor);
}

// -- 5: item styles ------------------------------------------------------------------

CWizardItemStylePage::CWizardItemStylePage(CItemInfoArray* items, CItemStyleArray* styles,
                                           IVantorData* data, ui::DialogProvider* provider)
    : CQorWizardPage(form::kWizardItemsTemplate, "フォーム作成ウィザード - 項目のスタイル", 66596,
                     PSWIZB_BACK | PSWIZB_FINISH),
      m_pItems(items),
      m_pStyles(styles),
      m_pData(data),
      m_pProvider(provider) {}

// One row per item, in the items' order, showing its column name. Rows are matched to styles by
// the same index.
std::vector<std::string> CWizardItemStylePage::Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < m_pItems->GetSize(); ++i)
        rows.push_back(m_pItems->GetAt(i)->GetColumnName());
    return rows;
}

// Shows the control kind and IME mode of that row's style, each on its own line. A row outside the
// styles gives an empty text.
std::string CWizardItemStylePage::Description(int row) const {
    if (row < 0 || row >= m_pStyles->GetSize()) return {};
    const CItemStyle& s = *m_pStyles->GetAt(row);
    return "入力フィールド：" + std::string(s.GetControlKindName()) + "\n日本語入力：" +
           GetIMEModeName(s.GetIMEMode()) + "\n";
}

// Returns -1 for a row outside the items, otherwise the image for the item's data type.
int CWizardItemStylePage::RowImage(int row) const {
    if (row < 0 || row >= m_pItems->GetSize()) return -1;
    return form::ItemTypeImage(m_pItems->GetAt(row)->GetDataType(), FALSE);
}

const CImageList* CWizardItemStylePage::GetImageList() const {
    return form::ItemTypeImages();
}

const CItemStyle* CWizardItemStylePage::StyleOf(int row) const {
    return row >= 0 && row < m_pStyles->GetSize() ? m_pStyles->GetAt(row) : nullptr;
}

// An empty selection opens nothing. The dialog is seeded from the first selected row's item and
// the whole style array, and it writes back to the selected rows only when closed with OK.
void CWizardItemStylePage::OnChange(const std::vector<int>& rows) {
    if (rows.empty()) return;
    CItemStyleDlg dlg(m_pData, m_pProvider);
    dlg.SetItemStyles(rows, *m_pItems->GetAt(rows.front()), *m_pStyles);
    if (dlg.DoModal(m_pProvider) != IDOK) return;
    dlg.GetItemStyles(rows, *m_pItems->GetAt(rows.front()), *m_pStyles);
}

// -- the run -------------------------------------------------------------------------

BOOL form::RunFormWizard(ui::DialogProvider* provider, CItemInfoArray& items, CLayoutData& layout,
                         CItemStyleArray& styles, IVantorData* data, int maxNameBytes,
                         std::string& name, BOOL& standard) {
    // The choices edited on the last page reach the items only on Finish.
    CItemInfoArray working;
    // Each item is copied with Assign into a new object, so the fifth page edits only these
    // copies.
    for (int i = 0; i < items.GetSize(); ++i) {
        auto copy = std::make_unique<CItemInfo>();
        copy->Assign(*items.GetAt(i));
        working.Add(std::move(copy));
    }
    CItemStyleArray workingStyles;
    // Styles are copy-constructed into the working array for the same reason.
    for (int i = 0; i < styles.GetSize(); ++i)
        workingStyles.Add(std::make_unique<CItemStyle>(*styles.GetAt(i)));
    // The pages are locals that outlive the sheet's modal run and are read again afterwards for
    // SaveTo and the name.
    CWizardFormLayoutPage first(name, maxNameBytes);
    CWizardFormStylePage second(layout);
    CWizardFormInfoPage third(layout);
    CWizardFontPage fourth(layout);
    CWizardItemStylePage fifth(&working, &workingStyles, data, provider);
    CPropertySheet sheet("フォーム作成ウィザード", provider);
    sheet.SetWizardMode();
    for (CPropertyPage* p :
         std::initializer_list<CPropertyPage*>{&first, &second, &third, &fourth, &fifth})
        sheet.AddPage(p);
    // Any end other than Finish returns before anything is written, leaving the layout, items,
    // styles, name and standard flag as they were.
    if (sheet.DoModal() != ID_WIZFINISH) return FALSE;
    // The first page writes nothing into the layout; its results are the name and the standard
    // flag read below.
    second.SaveTo(layout);
    third.SaveTo(layout);
    fourth.SaveTo(layout);
    // Copied back index by index, up to the shorter of the two arrays.
    for (int i = 0; i < items.GetSize() && i < working.GetSize(); ++i)
        items.GetAt(i)->Assign(*working.GetAt(i));
    for (int i = 0; i < styles.GetSize() && i < workingStyles.GetSize(); ++i)
        styles.GetAt(i)->Assign(*workingStyles.GetAt(i));
    name = first.GetFormName();
    standard = first.IsStandardLayout();
    return TRUE;
}
