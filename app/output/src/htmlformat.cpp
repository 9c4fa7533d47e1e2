/*
 * Shows a two-page property sheet for HTML output settings held by the _DVantor control. One page
 * covers the page title, colours and background image; the other covers the table title,
 * alignment, border, padding, spacing, colour and image. Each page reads the control in its
 * constructor, fills its items in OnInitDialog, checks and keeps edits in OnKillActive, and writes
 * them back in OnOK. Colours go through CColorComboBox, a fixed list with a default entry first
 * and a custom entry filled from the colour dialog. CHTMLPageBase maps item ids to combos so that
 * selection changes reach the right combo.
 */
#include "app/output/htmlformat.h"

#include <array>
#include <charconv>

#include "app/output/outputcommon.h"
#include "designer/dvantor.h"
#include "shared/colorpicker.h"
#include "shared/comcall.h"
#include "shared/dlghelpers.h"
#include "shared/imagefiledlg.h"
#include "ui/module.h"

namespace app {

namespace {

// Order matters: entry 0 is overwritten by SetDefaultColor and the entry at kCustomIndex by
// SetCustomColor. SelectColor takes the first match, so a listed colour selects its named entry
// ahead of any later one.
const CColorComboBox::Entry kColors[] = {
    {"標準", 0},
    {"黒", RGB(0, 0, 0)},
    {"白", RGB(255, 255, 255)},
    {"緑", RGB(0, 128, 0)},
    {"茶色", RGB(128, 0, 0)},
    {"オリーブ", RGB(128, 128, 0)},
    {"紺", RGB(0, 0, 128)},
    {"紫", RGB(128, 0, 128)},
    {"灰色", RGB(128, 128, 128)},
    {"黄", RGB(255, 255, 0)},
    {"黄緑", RGB(0, 255, 0)},
    {"水色", RGB(0, 255, 255)},
    {"明るい紫", RGB(255, 0, 255)},
    {"銀色", RGB(192, 192, 192)},
    {"赤", RGB(255, 0, 0)},
    {"青", RGB(0, 0, 255)},
    {"青緑", RGB(0, 128, 128)},
    {"ユーザー設定", 0},
};

// Colours put into entry 0 of the page background, text and table background combos.
constexpr COLORREF kPageBackDefault = RGB(192, 192, 192);
constexpr COLORREF kTextDefault = RGB(0, 0, 0);
constexpr COLORREF kTableBackDefault = RGB(255, 255, 255);
constexpr char kImageTitle[] = "背景画像の選択";
constexpr char kNoImageText[] = "ファイル名を指定してください。";
constexpr const char* kAlignTexts[] = {"(標準)", "左", "中央", "右"};
// Upper bound that ParseNumber allows for border, padding and spacing.
constexpr UINT kMaxNumber = 100;

// Passes each put result and the control's interface id to CheckCall, inside the pages'
// ReportComFailure blocks.
void Call(HRESULT hr) {
    CheckCall(hr, _DVantor::kIid);
}

// Calls the given BSTR getter through a member pointer only when a control is present; its HRESULT
// is not checked.
std::string GetText(_DVantor* c, HRESULT (_DVantor::*get)(BSTR*)) {
    BSTR value;
    if (c) (c->*get)(&value);
    return value.str();
}

// Same pattern for colour getters, giving 0 when there is no control.
COLORREF GetColorProp(_DVantor* c, HRESULT (_DVantor::*get)(OLE_COLOR*)) {
    OLE_COLOR value = 0;
    if (c) (c->*get)(&value);
    return value;
}

// The SHORT goes through unsigned short before widening, so a stored -1 becomes 65535 rather than
// 4294967295.
UINT GetNumber(_DVantor* c, HRESULT (_DVantor::*get)(SHORT*)) {
    SHORT value = 0;
    if (c) (c->*get)(&value);
    return static_cast<UINT>(static_cast<unsigned short>(value));
}

// A whole number from 0 to 100, or nothing.
std::optional<UINT> ParseNumber(const std::string& text) {
    const std::string t = Trim(text);
    UINT value = 0;
    // from_chars must consume the whole trimmed text, so "12a" fails, as do signs, overflow and
    // empty text. A value such as 101 fails the kMaxNumber bound.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || value > kMaxNumber)
        return std::nullopt;
    return value;
}

}  // namespace

// Registers the sheet title and the two page titles. Every page constructor calls it, and so does
// ShowHtmlFormatSheet, so it runs several times per sheet.
void AddOutputStrings() {
    ui::Module& module = ProgramModule();
    module.AddString(IDS_HTML_FORMAT, "HTML書式");
    module.AddString(IDD_HTML_GENERAL, "全般");
    module.AddString(IDD_HTML_TABLE, "表");
}

// ---- the colour combo box

void CColorComboBox::FillColors() {
    // Resets to the fixed list, discarding any earlier default or custom colour.
    entries_.assign(std::begin(kColors), std::end(kColors));
}

std::vector<std::string> CColorComboBox::Texts() const {
    std::vector<std::string> texts;
    for (const Entry& e : entries_) texts.push_back(e.text);
    return texts;
}

// Entry 0 is ORed with kDefaultColorMark. Example: with black as the default, entry 0 no longer
// equals RGB(0, 0, 0), so SelectColor(RGB(0, 0, 0)) finds the black entry at index 1 instead.
void CColorComboBox::SetDefaultColor(COLORREF color) {
    if (!entries_.empty()) entries_[0].color = color | kDefaultColorMark;
}

void CColorComboBox::SetCustomColor(COLORREF color) {
    if (static_cast<int>(entries_.size()) > kCustomIndex) entries_[kCustomIndex].color = color;
}

COLORREF CColorComboBox::GetCustomColor() const {
    return static_cast<int>(entries_.size()) > kCustomIndex ? entries_[kCustomIndex].color : 0;
}

// Returns -1 and keeps the old selection when no entry matches.
int CColorComboBox::SelectColor(COLORREF color) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].color == color) {
            sel_ = static_cast<int>(i);
            return sel_;
        }
    }
    return -1;
}

// Returns 0 when the selection is outside the list.
COLORREF CColorComboBox::GetColor() const {
    if (sel_ < 0 || sel_ >= static_cast<int>(entries_.size())) return 0;
    return entries_[static_cast<std::size_t>(sel_)].color;
}

// Picking the custom entry opens the colour dialog, starting from the current custom colour. The
// process-wide custom slots are loaded before the dialog and saved after it, even on cancel. On
// cancel the custom entry stays selected with its old colour. A chosen colour that matches an
// entry selects that entry; otherwise it becomes the custom colour.
void CColorComboBox::OnSelChange(int index) {
    sel_ = index;
    if (index != kCustomIndex) return;
    std::array<COLORREF, colorpicker::kCustomColors> custom{};
    for (int i = 0; i < colorpicker::kCustomColors; ++i)
        custom[static_cast<std::size_t>(i)] = ::GetCustomColor(i);
    colorpicker::ColorDialogRequest request;
    request.start = GetCustomColor();
    request.flags = CC_FULLOPEN | CC_RGBINIT;
    const std::optional<COLORREF> chosen = colorpicker::Dialog().Choose(request, custom);
    for (int i = 0; i < colorpicker::kCustomColors; ++i)
        ::SetCustomColor(i, custom[static_cast<std::size_t>(i)]);
    if (!chosen) return;
    if (SelectColor(*chosen) < 0) {
        SetCustomColor(*chosen);
        sel_ = kCustomIndex;
    }
}

// ---- the pages

CHTMLPageBase::CHTMLPageBase(UINT templateId, UINT helpId, _DVantor* control)
    : CQorPropertyPage(templateId, helpId, templateId), control_(control) {
    AddOutputStrings();
}

// Linear lookup that returns nullptr for ids that are not colour combos; OnItemSelChange relies on
// this to tell combos from other lists.
CColorComboBox* CHTMLPageBase::Combo(int id) {
    for (auto& [comboId, combo] : combos_) {
        if (comboId == id) return combo;
    }
    return nullptr;
}

// FillColors resets the list, and the default entry is set before matching, so the current colour
// is compared against the final list. A colour not found is stored in the custom entry, which is
// then selected.
void CHTMLPageBase::InitCombo(int id, CColorComboBox& combo, COLORREF defaultColor,
                              COLORREF current) {
    combo.FillColors();
    combo.SetDefaultColor(defaultColor);
    if (combo.SelectColor(current) < 0) {
        combo.SetCustomColor(current);
        combo.SetCurSel(CColorComboBox::kCustomIndex);
    }
    ShowCombo(id);
}

void CHTMLPageBase::ShowCombo(int id) {
    if (CColorComboBox* combo = Combo(id)) {
        Item(id).list = combo->Texts();
        Item(id).sel = combo->GetCurSel();
    }
}

// Mirrors useImage_ into the check box, and enables the image name and browse button only while it
// is set.
void CHTMLPageBase::EnableImage() {
    Item(IDC_HTML_USE_IMAGE).check = useImage_ ? BST_CHECKED : BST_UNCHECKED;
    EnableItem(*this, IDC_HTML_IMAGE, useImage_ != FALSE);
    EnableItem(*this, IDC_HTML_IMAGE_BROWSE, useImage_ != FALSE);
}

void CHTMLPageBase::OnItemClicked(int id) {
    if (id == IDC_HTML_USE_IMAGE) {
        useImage_ = Item(id).check == BST_CHECKED ? FALSE : TRUE;
        EnableImage();
    } else if (id == IDC_HTML_IMAGE_BROWSE) {
        // CImageFileDlg supplies only the filter list and the initial filter. ChooseFile makes the
        // choice, and the name box changes only on IDOK.
        CImageFileDlg filters(kImageTitle, TRUE, Item(IDC_HTML_IMAGE).text, 0, nullptr);
        FileDialogModel model;
        model.title = kImageTitle;
        model.filters = filters.Filters();
        model.filterIndex = filters.InitialFilter();
        model.fileName = Item(IDC_HTML_IMAGE).text;
        model.folder = ImageFolder();
        if (ChooseFile(model) == IDOK) Item(IDC_HTML_IMAGE).text = model.chosenPath;
    } else {
        CQorPropertyPage::OnItemClicked(id);
    }
    NotifyView();
}

void CHTMLPageBase::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
}

// For a combo, OnSelChange may open the colour dialog and end on a different entry than the one
// clicked, so the list and selection are copied back. Other lists just store the index.
void CHTMLPageBase::OnItemSelChange(int id, int index) {
    if (CColorComboBox* combo = Combo(id)) {
        combo->OnSelChange(index);
        ShowCombo(id);
    } else {
        Item(id).sel = index;
    }
    NotifyView();
}

// The check box is read again here. A checked image whose name is blank or only spaces shows a
// message, moves focus to the name box and returns FALSE, which keeps the page active.
BOOL CHTMLPageBase::CheckImage() {
    image_ = Item(IDC_HTML_IMAGE).text;
    useImage_ = Item(IDC_HTML_USE_IMAGE).check == BST_CHECKED;
    if (useImage_ && Trim(image_).empty()) {
        MessageBox(kNoImageText, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_HTML_IMAGE);
        NotifyView();
        return FALSE;
    }
    return TRUE;
}

// Values are read while the page window does not yet exist, and OnInitDialog moves them into
// items. A non-empty stored image name turns the image option on.
CHTMLGeneralPage::CHTMLGeneralPage(_DVantor* control)
    : CHTMLPageBase(IDD_HTML_GENERAL, 0x10010, control) {
    title_ = GetText(control, &_DVantor::get_HTMLPageTitle);
    back_ = GetColorProp(control, &_DVantor::get_HTMLBackColor);
    text_ = GetColorProp(control, &_DVantor::get_HTMLTextColor);
    image_ = GetText(control, &_DVantor::get_HTMLPageImage);
    useImage_ = image_.empty() ? FALSE : TRUE;
    // Known before the view is built, so that it draws them as colours.
    combos_ = {{IDC_HTML_BACK, &backCombo_}, {IDC_HTML_TEXT, &textCombo_}};
}

BOOL CHTMLGeneralPage::OnInitDialog() {
    InitCombo(IDC_HTML_BACK, backCombo_, kPageBackDefault, back_);
    InitCombo(IDC_HTML_TEXT, textCombo_, kTextDefault, text_);
    Item(IDC_HTML_PAGE_TITLE).text = title_;
    Item(IDC_HTML_IMAGE).text = image_;
    EnableImage();
    return TRUE;
}

std::string CHTMLGeneralPage::ImageFolder() const {
    return GetMyDocumentsFolder();
}

// The title is stored even when the image check then fails; colours are taken only after it
// passes.
BOOL CHTMLGeneralPage::OnKillActive() {
    title_ = Item(IDC_HTML_PAGE_TITLE).text;
    if (!CheckImage()) return FALSE;
    back_ = backCombo_.GetColor();
    text_ = textCombo_.GetColor();
    return TRUE;
}

// Nothing is written without a control. With the image option off the name is cleared, so the
// control's page image is set to an empty name.
void CHTMLGeneralPage::OnOK() {
    if (!control_) return;
    if (!useImage_) image_.clear();
    ReportComFailure(*this, [&] {
        Call(control_->put_HTMLBackColor(back_));
        Call(control_->put_HTMLTextColor(text_));
        Call(control_->put_HTMLPageImage(BSTR(image_)));
        Call(control_->put_HTMLPageTitle(BSTR(title_)));
    });
}

// Alignment is read as a raw SHORT, not through GetNumber, so a negative value stays negative and
// OnInitDialog shows it as no selection.
CHTMLTablePage::CHTMLTablePage(_DVantor* control)
    : CHTMLPageBase(IDD_HTML_TABLE, 0x10011, control) {
    title_ = GetText(control, &_DVantor::get_HTMLTableTitle);
    back_ = GetColorProp(control, &_DVantor::get_HTMLTableColor);
    SHORT align = 0;
    if (control) control->get_HTMLAlign(&align);
    align_ = align;
    border_ = GetNumber(control, &_DVantor::get_HTMLBorder);
    padding_ = GetNumber(control, &_DVantor::get_HTMLPadding);
    spacing_ = GetNumber(control, &_DVantor::get_HTMLSpace);
    image_ = GetText(control, &_DVantor::get_HTMLTableImage);
    useImage_ = image_.empty() ? FALSE : TRUE;
    combos_ = {{IDC_HTML_BACK, &backCombo_}};
}

BOOL CHTMLTablePage::OnInitDialog() {
    InitCombo(IDC_HTML_BACK, backCombo_, kTableBackDefault, back_);
    Item(IDC_HTML_TABLE_TITLE).text = title_;
    Item(IDC_HTML_ALIGN).list.assign(std::begin(kAlignTexts), std::end(kAlignTexts));
    // Values outside the four align texts show as no selection (-1).
    Item(IDC_HTML_ALIGN).sel = align_ >= 0 && align_ < 4 ? align_ : -1;
    Item(IDC_HTML_BORDER).text = std::to_string(border_);
    Item(IDC_HTML_PADDING).text = std::to_string(padding_);
    Item(IDC_HTML_SPACING).text = std::to_string(spacing_);
    Item(IDC_HTML_IMAGE).text = image_;
    EnableImage();
    return TRUE;
}

// Border, padding and spacing must each parse to 0..kMaxNumber. The first bad field shows a
// message, takes focus and keeps the page active, while fields checked before it are already
// stored.
BOOL CHTMLTablePage::OnKillActive() {
    title_ = Item(IDC_HTML_TABLE_TITLE).text;
    align_ = Item(IDC_HTML_ALIGN).sel;
    for (auto [id, value] :
         {std::pair{IDC_HTML_BORDER, &border_}, std::pair{IDC_HTML_PADDING, &padding_},
          std::pair{IDC_HTML_SPACING, &spacing_}}) {
        const std::optional<UINT> number = ParseNumber(Item(id).text);
        if (!number) {
            MessageBox(kNumberRangeText, MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(id);
            NotifyView();
            return FALSE;
        }
        *value = *number;
    }
    if (!CheckImage()) return FALSE;
    back_ = backCombo_.GetColor();
    return TRUE;
}

void CHTMLTablePage::OnOK() {
    if (!control_) return;
    if (!useImage_) image_.clear();
    ReportComFailure(*this, [&] {
        Call(control_->put_HTMLTableTitle(BSTR(title_)));
        Call(control_->put_HTMLTableColor(back_));
        // No selection (-1) is written as 0, the first align text. Border, padding and spacing fit
        // SHORT because they are at most 100.
        Call(control_->put_HTMLAlign(static_cast<SHORT>(align_ < 0 ? 0 : align_)));
        Call(control_->put_HTMLBorder(static_cast<SHORT>(border_)));
        Call(control_->put_HTMLPadding(static_cast<SHORT>(padding_)));
        Call(control_->put_HTMLSpace(static_cast<SHORT>(spacing_)));
        Call(control_->put_HTMLTableImage(BSTR(image_)));
    });
}

// The pages and the sheet live on the stack only for the modal run. Each page writes to the
// control in its own OnOK, so nothing is returned to the caller.
void ShowHtmlFormatSheet(_DVantor* control) {
    AddOutputStrings();
    CHTMLGeneralPage general(control);
    CHTMLTablePage table(control);
    CQorPropertySheet sheet(IDS_HTML_FORMAT, nullptr);
    sheet.AddPage(&general);
    sheet.AddPage(&table);
    sheet.DoModal();
}

}  // namespace app
