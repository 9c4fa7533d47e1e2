/*
 * Lets the user edit a colour scheme for the table screen and the record screen: a combo of saved
 * and built-in schemes, a screen chooser, a list of parts, and controls for a part's colour,
 * picture, tiling and the record font. Every edit goes into the working scheme edited_. Two sample
 * dialogs draw edited_ and report clicks back through one callback, which selects the clicked part
 * in the list. Changing a part clears the scheme name so the combo shows no selection. Saving and
 * deleting work on schemes_, and OnOK pushes edited_ to the design settings and, when there is a
 * control, to its colour, image and font properties.
 */
#include "app/options/colorpage.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "app/output/outputcommon.h"
#include "app/startup/vantorapp.h"
#include "designer/font.h"
#include "designer/regkeys.h"
#include "dialogs/fontdlg.h"
#include "shared/colorpicker.h"
#include "shared/imagefiledlg.h"
#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/module.h"
#include "ui/system.h"

namespace app {

namespace {

// Help ids for the colour page and the save dialog, passed to their base constructors.
constexpr UINT kColorHelp = 65555;
constexpr UINT kSaveHelp = 65537;
constexpr char kNoName[] = "配色名を入力してください。";
constexpr char kReservedName[] = "この配色名は予約されています。別の名前を入力してください。";
constexpr char kNameNotStorable[] =
    "この配色名には配色ファイルに保存できない文字が含まれています。別の名前を入力してください。";
constexpr char kPathNotStorable[] =
    "このファイルのパスには配色ファイルに保存できない文字が含まれています。";
constexpr char kChooseToDelete[] = "削除する配色を選んでください。";
constexpr char kImageTitle[] = "イメージの選択";

// The parts of each screen, by their index in the scheme; the search-only
// module's record screen has four.
constexpr int kTableParts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// ShowScreen fills the part list from these arrays, so a list row's position picks its name here.
// OnSampleClicked uses a list position directly, so the order here must follow the samples' hit
// numbering.
constexpr int kRecordParts[] = {9, 10, 11, 12, 13, 14, 15, 16, 17};
// A subset of kRecordParts kept in the same relative order. On the search-only record screen the
// list has only these four rows.
constexpr int kSearchOnlyRecordParts[] = {9, 12, 13, 17};

// The names of the record parts and mode parts, search to update.
const char* RecordPartName(int mode) {
    // Maps a mode to its record part name, which starts at index 9. Mode 2, for example, reads
    // kColorPartNames[11]; callers keep mode below CRecordColor::kModeCount.
    return kColorPartNames[9 + mode];
}
const char* ModePartName(int mode) {
    // Maps a mode to its mode part name, which starts at index 13. Mode 0 reads
    // kColorPartNames[13].
    return kColorPartNames[13 + mode];
}

void AddColorStrings() {
    // The lambda runs once per process under C++ static-initialization rules, so building the page
    // again never adds the caption string twice.
    static const bool added = [] {
        ProgramModule().AddString(IDD_OPTION_COLOR, "デザイン");
        return true;
    }();
    (void)added;
}

bool StorableText(std::string_view text) {
    // Text counts as storable only when it converts to CP932. A failed conversion gives an empty
    // optional, so the name or path is refused.
    return Utf8ToCp932(text).has_value();
}

COLORREF PartColor(const CColorScheme& scheme, const char* name, COLORREF fallback) {
    // Callers pass the sample's current colour as the fallback, so a part the scheme lacks leaves
    // the sample unchanged. OnOK passes 0 instead.
    const CColorPart* part = scheme.FindPart(name);
    return part ? part->GetColor() : fallback;
}

}  // namespace

// ---- the samples

CTableColor::CTableColor()
    : tables_{RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),   RGB(0, 255, 255),
              RGB(0, 0, 255), RGB(255, 0, 255), RGB(128, 0, 128), RGB(200, 200, 255)} {}

void CTableColor::SetTableColor(int index, COLORREF color) {
    // An index outside 0 to kTables-1 is ignored, with no error.
    if (index >= 0 && index < kTables) tables_[static_cast<std::size_t>(index)] = color;
}

CRect CTableColor::TableRect(int index, CSize client) {
    // u is one twelfth of the client height, and table i starts at u*(i+1) on both axes. It spans
    // client.cx-9u across and 3u down. For a 240x120 client, u=10: table 0 is (10,10)-(160,40) and
    // table 7 is (80,80)-(230,110), a diagonal cascade.
    const int u = client.cy / 12;
    const int at = u * (index + 1);
    return CRect(at, at, at + client.cx - 9 * u, at + 3 * u);
}

void CTableColor::Draw(CDC& dc, CSize client) const {
    // The back colour is filled first, then each table is outlined in black in index order, so
    // later tables cover earlier ones. The old brush is restored each pass and the old pen at the
    // end, before the local GDI objects go out of scope.
    dc.FillSolidRect(0, 0, client.cx, client.cy, back_);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    for (int i = 0; i < kTables; ++i) {
        CBrush fill(tables_[static_cast<std::size_t>(i)]);
        CBrush* oldBrush = dc.SelectObject(&fill);
        const CRect r = TableRect(i, client);
        dc.Rectangle(&r);
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
}

void CTableColor::OnLButtonDown(CPoint point, CSize client) {
    // hit_ 0 means no table was hit. Table i is reported as i+1, which is also its row in the
    // table part list, because row 0 is the back colour.
    hit_ = 0;
    // Later tables lie on top.
    for (int i = kTables - 1; i >= 0; --i) {
        // The first hit found from the top is taken, so an overlap goes to the visible table.
        if (TableRect(i, client).PtInRect(point)) {
            hit_ = i + 1;
            break;
        }
    }
}

CSheetColor::CSheetColor() {
    // Stays the button-face colour until ShowMode sets the mode colour.
    background = GetSysColor(COLOR_BTNFACE);
}

void CSheetColor::Draw(CDC& dc, CSize client) const {
    // h is clamped to at least 1 so the loops always advance, and header cells are 3h wide. For
    // h=20, w=60: column headers sit at x=60,120,…, and row headers at y=20,40,… are numbered
    // 1,2,…. Because the loops use <=, the last cell can run past the client edge.
    const int h = std::max(1, RowHeight(client.cy));
    const int w = 3 * h;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    CPen lightPen(PS_SOLID, 1, light);
    CPen shadowPen(PS_SOLID, 1, shadow);
    CPen* oldPen = dc.SelectObject(&shadowPen);
    // The lambda selects its pen on every call, so the pen selected changes as it draws. oldPen,
    // saved before, is put back once at the end.
    auto line = [&](CPen& pen, int x1, int y1, int x2, int y2) {
        dc.SelectObject(&pen);
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // The corner.
    dc.FillSolidRect(0, 0, w, h, background);
    // The light top and left edges and the dark bottom and right edges give each header a raised
    // look.
    line(lightPen, 0, 0, w - 1, 0);
    line(lightPen, 0, 0, 0, h - 1);
    line(shadowPen, 0, h - 1, w, h - 1);
    line(shadowPen, w - 1, 0, w - 1, h);
    // Column headers, then row headers with their numbers.
    for (int x = w; x <= client.cx; x += w) {
        dc.FillSolidRect(x, 0, w, h, background);
        line(shadowPen, x, h - 1, x + w, h - 1);
        line(shadowPen, x + w - 1, 0, x + w - 1, h);
        line(lightPen, x, 0, x, h - 1);
    }
    // The background mode is set to transparent so the row numbers do not paint over the header
    // fill.
    dc.SetBkMode(TRANSPARENT);
    int number = 1;
    for (int y = h; y <= client.cy; y += h, ++number) {
        dc.FillSolidRect(0, y, w, h, background);
        line(shadowPen, 0, y + h - 1, w, y + h - 1);
        line(shadowPen, w - 1, y, w - 1, y + h);
        line(lightPen, 0, y, w - 1, y);
        CRect label(0, y, w, y + h);
        dc.DrawText(std::to_string(number), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The data cells fill the area right of the header column, one band per row, in the cell
    // colour.
    for (int y = h; y <= client.cy; y += h) dc.FillSolidRect(w, y, client.cx - w, h, cell);
    CPen grid(PS_SOLID, 1, RGB(192, 192, 192));
    // Grey grid lines fall on the last pixel of each cell, starting at the right edge of the first
    // data column (2w-1) and the bottom of the first row (2h-1).
    for (int x = 2 * w - 1; x <= client.cx; x += w) line(grid, x, h, x, client.cy);
    for (int y = 2 * h - 1; y <= client.cy; y += h) line(grid, w, y, client.cx, y);
    dc.SelectObject(oldPen);
}

// ---- the sample dialogs

COptColorBaseDlg::COptColorBaseDlg(UINT templateId) : CQorDialog2(templateId, 0) {}

void COptColorBaseDlg::NotifyClick() {
    // The dialog sends its own template id so the single page callback can tell which sample was
    // clicked. Nothing happens when no callback is set.
    if (notify_) notify_(GetTemplateId());
}

COptColorTableDlg::COptColorTableDlg() : COptColorBaseDlg(IDD_OPT_COLOR_TABLE) {
    Item(IDC_TABLE_SAMPLE);
}

void COptColorTableDlg::ShowPart(const CColorPart* part) {
    if (!part) return;
    // Parts are matched by name. The first name is the back colour and names 1 to 8 are tables 0
    // to 7, so record parts passed here change nothing.
    if (part->GetName() == kColorPartNames[0]) {
        table_.SetBackColor(part->GetColor());
        return;
    }
    for (int i = 0; i < CTableColor::kTables; ++i) {
        if (part->GetName() == kColorPartNames[1 + i]) table_.SetTableColor(i, part->GetColor());
    }
}

void COptColorTableDlg::ShowScheme(const CColorScheme* scheme) {
    if (!scheme) return;
    // All nine table colours are reloaded, and a part the scheme lacks keeps the colour already
    // shown.
    table_.SetBackColor(PartColor(*scheme, kColorPartNames[0], table_.GetBackColor()));
    for (int i = 0; i < CTableColor::kTables; ++i)
        table_.SetTableColor(i,
                             PartColor(*scheme, kColorPartNames[1 + i], table_.GetTableColor(i)));
}

void COptColorTableDlg::OnSampleClick(CPoint point, CSize client) {
    // The hit test runs before the notify so the page reads the new hit.
    table_.OnLButtonDown(point, client);
    NotifyClick();
}

COptColorResultDlg::COptColorResultDlg(BOOL searchOnly)
    : COptColorBaseDlg(IDD_OPT_COLOR_RESULT), searchOnly_(searchOnly) {
    // The search-only flag goes to the form sample at construction, before anything is drawn.
    form_.SetSearchOnlyModule(searchOnly);
    Item(IDC_SHEET_SAMPLE);
    Item(IDC_FORM_SAMPLE);
}

void COptColorResultDlg::RecalcLayout(int clientHeight) {
    // The sheet and form samples share one row height derived from the client height.
    const int h = CSheetColor::RowHeight(clientHeight);
    sheet_.rowHeight = h;
    form_.rowHeight = h;
}

void COptColorResultDlg::ShowMode(const CColorPart& part) {
    // The mode colour becomes the background of both samples.
    sheet_.background = part.GetColor();
    form_.background = part.GetColor();
    // A picture that cannot be read leaves the colour.
    form_.SetUsePicture(part.GetUseImage() && !part.GetImage().empty() &&
                        form_.SetPictureFile(part.GetImage()));
}

void COptColorResultDlg::ShowPart(const CColorPart* part) {
    if (!part) return;
    // A record part name sets that mode's colour in both samples. A mode part name for any mode
    // calls ShowMode, so the last mode part passed sets the background.
    for (int mode = 0; mode < CRecordColor::kModeCount; ++mode) {
        if (part->GetName() == RecordPartName(mode)) {
            sheet_.modes[static_cast<std::size_t>(mode)] = part->GetColor();
            form_.modes[static_cast<std::size_t>(mode)] = part->GetColor();
        } else if (part->GetName() == ModePartName(mode)) {
            ShowMode(*part);
        }
    }
}

void COptColorResultDlg::ShowScheme(const CColorScheme* scheme) {
    if (!scheme) return;
    for (int mode = 0; mode < CRecordColor::kModeCount; ++mode) {
        // In the search-only module only modes 0 and 3 are refreshed, and the others keep their
        // earlier colours.
        if (searchOnly_ && mode != 0 && mode != 3) continue;
        const COLORREF color =
            PartColor(*scheme, RecordPartName(mode), form_.modes[static_cast<std::size_t>(mode)]);
        sheet_.modes[static_cast<std::size_t>(mode)] = color;
        form_.modes[static_cast<std::size_t>(mode)] = color;
    }
    // Only mode 0's mode part drives the background and picture when a whole scheme is shown.
    if (const CColorPart* select = scheme->FindPart(ModePartName(0))) ShowMode(*select);
}

void COptColorResultDlg::OnSheetClick() {
    // The sheet's hit is read through CSheetColor's static GetHitPart, not through sheet_.
    hit_ = CSheetColor::GetHitPart();
    NotifyClick();
}

void COptColorResultDlg::OnFormClick(CPoint point, int labelWidth) {
    // The hit test comes first, then the clicked part is stored in hit_, then the page is told.
    form_.OnLButtonDown(point, labelWidth);
    hit_ = form_.GetClickedPart();
    NotifyClick();
}

// ---- 配色の保存

COptColorSaveDlg::COptColorSaveDlg(std::string_view proposed)
    : CQorDialog2(IDD_OPT_COLOR_SAVE, kSaveHelp), name_(proposed) {
    // The proposed name comes from the combo's current entry, or is empty.
    caption = "配色の保存";
}

BOOL COptColorSaveDlg::OnInitDialog() {
    // Puts the proposed name in the edit before the dialog shows.
    Item(IDC_COLOR_SAVE_NAME).text = name_;
    return TRUE;
}

void COptColorSaveDlg::OnOK() {
    // The name is trimmed and then refused if it is empty, is a built-in scheme name, or cannot be
    // written as CP932. The first failing test picks the message.
    const std::string name = Trim(Item(IDC_COLOR_SAVE_NAME).text);
    const char* refusal = nullptr;
    if (name.empty()) {
        refusal = kNoName;
    } else if (IsBuiltInSchemeName(name)) {
        refusal = kReservedName;
    } else if (!StorableText(name)) {
        // "COLORS.INI" is CP932 text.
        refusal = kNameNotStorable;
    }
    if (refusal) {
        // On refusal the dialog stays open with focus on the name, and name_ keeps its old value.
        MessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_COLOR_SAVE_NAME);
        NotifyView();
        return;
    }
    // Only an accepted, trimmed name is kept, and the dialog ends with IDOK.
    name_ = name;
    EndDialog(IDOK);
}

// ---- デザイン

COptionColorPage::COptionColorPage(_DVantor* control, CVantorApp& app, int screenIndex)
    : COptionBasePage(control, IDD_OPTION_COLOR, kColorHelp),
      app_(app),
      screen_(screenIndex),
      schemes_(app.IsSearchOnlyModule() ? 1 : 0),
      resultDlg_(app.IsSearchOnlyModule()) {
    // The schemes_ argument differs between the search-only module and the full module, and
    // resultDlg_ gets the same flag.
    AddColorStrings();
    Item(IDC_COLOR_FRAME).visible = false;
    Item(IDC_COLOR_BUTTON);
    // One callback serves both samples and tells them apart by the template id passed to it. It
    // captures this, and the samples are members, so they never outlive the page.
    auto notify = [this](UINT id) { OnSampleClicked(id); };
    tableDlg_.SetClickNotify(notify);
    resultDlg_.SetClickNotify(notify);
}

BOOL COptionColorPage::OnInitDialog() {
    // edited_ is filled from the current design settings before anything is shown.
    app_.design.FillScheme(edited_);
    tableDlg_.OnInitDialog();
    resultDlg_.OnInitDialog();

    schemes_.Load();
    DlgItemState& combo = Item(IDC_COLOR_SCHEME);
    combo.list.clear();
    // Saved schemes are listed first and the two built-in schemes are appended after them, both to
    // the combo and to schemes_, so combo index i and scheme i keep the same position.
    for (int i = 0; i < schemes_.GetSize(); ++i) combo.list.push_back(schemes_.GetAt(i)->GetName());
    auto standard = std::make_unique<CColorScheme>();
    standard->SetStandardColors();
    auto memories = std::make_unique<CColorScheme>();
    memories->SetMemoriesColors();
    // The loop walks pointers to the two unique_ptrs so one body can read the name before the move
    // empties the pointer.
    for (auto* scheme : {&standard, &memories}) {
        combo.list.push_back((*scheme)->GetName());
        schemes_.Add(std::move(*scheme));
    }
    const auto found = std::find(combo.list.begin(), combo.list.end(), edited_.GetName());
    // If edited_'s name is not among the schemes, nothing is selected (-1).
    combo.sel = found == combo.list.end() ? -1 : static_cast<int>(found - combo.list.begin());
    tableDlg_.ShowScheme(&edited_);
    resultDlg_.ShowScheme(&edited_);
    // The delete button is disabled for a built-in scheme name.
    Item(IDC_COLOR_DELETE).enabled = !IsBuiltInSchemeName(edited_.GetName());

    Item(IDC_COLOR_SCREEN).list = {"表画面", "レコード画面"};
    // A remembered screen index outside 0 to kColorScreens-1 falls back to the table screen.
    ShowScreen(screen_ >= 0 && screen_ < kColorScreens ? screen_ : kColorScreenTable);
    app_.design.GetRecordFont(fontFace_, fontSize_);
    for (int i = 0; i < colorpicker::kCustomColors; ++i)
        SetCustomColor(i, app_.general.GetCustColor(i));
    ShowPart();
    return TRUE;
}

void COptionColorPage::ShowScreen(int index) {
    // The part list is rebuilt for the screen and its first row selected, then the part is shown.
    // Only the matching sample is made visible, and the font button works only on the record
    // screen.
    screen_ = index;
    Item(IDC_COLOR_SCREEN).sel = index;
    DlgItemState& parts = Item(IDC_COLOR_PART);
    parts.list.clear();
    if (index == kColorScreenTable) {
        for (int part : kTableParts) parts.list.push_back(kColorPartNames[part]);
    } else if (app_.IsSearchOnlyModule()) {
        for (int part : kSearchOnlyRecordParts) parts.list.push_back(kColorPartNames[part]);
    } else {
        for (int part : kRecordParts) parts.list.push_back(kColorPartNames[part]);
    }
    parts.sel = 0;
    ShowPart();
    tableDlg_.Item(0).visible = index == kColorScreenTable;
    resultDlg_.Item(0).visible = index == kColorScreenRecord;
    Item(IDC_COLOR_FONT).enabled = index == kColorScreenRecord;
}

CColorPart* COptionColorPage::SelectedPart() {
    const DlgItemState& parts = Item(IDC_COLOR_PART);
    // The result is null when no row is selected or edited_ has no part with that row's text, so
    // list names must equal the scheme's part names exactly.
    if (parts.sel < 0 || parts.sel >= static_cast<int>(parts.list.size())) return nullptr;
    return edited_.FindPart(parts.list[static_cast<std::size_t>(parts.sel)]);
}

void COptionColorPage::EnableImage(const CColorPart& part) {
    // The image check works for picture-capable parts. The path, browse and tile controls also
    // need the part to use its image.
    const bool capable = part.IsPictureCapable();
    const bool on = capable && part.GetUseImage();
    Item(IDC_COLOR_IMAGE).enabled = capable;
    for (int id : {IDC_COLOR_IMAGE_PATH, IDC_COLOR_IMAGE_BROWSE, IDC_COLOR_TILE})
        Item(id).enabled = on;
}

void COptionColorPage::ShowPartValues(const CColorPart& part) {
    // The colour button takes the part's colour.
    buttonColor_ = part.GetColor();
    Item(IDC_COLOR_IMAGE).check = part.GetUseImage() ? BST_CHECKED : BST_UNCHECKED;
    Item(IDC_COLOR_IMAGE_PATH).text = part.GetImage();
    // The tile check is shown checked when tiling is 0. OnItemClicked writes 0 when it is checked,
    // so the two stay consistent.
    Item(IDC_COLOR_TILE).check = part.GetTiling() == 0 ? BST_CHECKED : BST_UNCHECKED;
    tableDlg_.ShowPart(&part);
    resultDlg_.ShowPart(&part);
}

void COptionColorPage::ShowPart() {
    // A name the scheme lacks leaves the controls as they were.
    CColorPart* part = SelectedPart();
    if (!part) return;
    EnableImage(*part);
    ShowPartValues(*part);
}

void COptionColorPage::ClearSchemeName() {
    // Any edit of a part makes the scheme unnamed and clears the combo selection, so delete then
    // refuses. ShowPart refreshes the controls and samples, and the page is marked modified.
    edited_.SetName("");
    Item(IDC_COLOR_SCHEME).sel = -1;
    ShowPart();
    SetModified();
}

void COptionColorPage::OnColorPicked(COLORREF color) {
    CColorPart* part = SelectedPart();
    // A cancelled or invalid colour (CLR_INVALID) and a missing part are ignored.
    if (!part || color == CLR_INVALID) return;
    part->SetColor(color);
    ClearSchemeName();
    NotifyView();
}

void COptionColorPage::OnSampleClicked(UINT dialogId) {
    int index = -1;
    if (dialogId == IDD_OPT_COLOR_TABLE) {
        // A table hit is already a list row (0 back colour, i+1 table i). A record hit is shifted
        // down by CFormColor::kPartFirstRow to become a row.
        index = tableDlg_.GetHitPart();
    } else if (dialogId == IDD_OPT_COLOR_RESULT) {
        index = resultDlg_.GetHitPart() - CFormColor::kPartFirstRow;
    }
    DlgItemState& parts = Item(IDC_COLOR_PART);
    // Rows outside the current list are ignored. For example, index 6 on the four-row search-only
    // record screen changes nothing.
    if (index < 0 || index >= static_cast<int>(parts.list.size())) return;
    parts.sel = index;
    ShowPart();
    NotifyView();
}

void COptionColorPage::OnItemSelChange(int id, int index) {
    // A screen index out of range, and ids other than these three combos, return without
    // NotifyView.
    if (id == IDC_COLOR_SCREEN && index >= 0 && index < kColorScreens) {
        ShowScreen(index);
    } else if (id == IDC_COLOR_PART) {
        Item(id).sel = index;
        ShowPart();
    } else if (id == IDC_COLOR_SCHEME) {
        OnSchemeChange(index);
    } else {
        return;
    }
    NotifyView();
}

void COptionColorPage::OnSchemeChange(int index) {
    DlgItemState& combo = Item(IDC_COLOR_SCHEME);
    // The selection is stored even when it is out of range, and then the method returns before
    // anything is copied.
    combo.sel = index;
    if (index < 0 || index >= static_cast<int>(combo.list.size())) return;
    // A name not found in schemes_ leaves edited_ as it is, but the controls and samples are still
    // refreshed.
    if (CColorScheme* scheme = schemes_.FindScheme(combo.list[static_cast<std::size_t>(index)]))
        edited_.CopyFrom(*scheme);
    ShowPart();
    tableDlg_.ShowScheme(&edited_);
    resultDlg_.ShowScheme(&edited_);
    Item(IDC_COLOR_DELETE).enabled = !IsBuiltInSchemeName(edited_.GetName());
    SetModified();
}

void COptionColorPage::OnItemText(int id, std::string_view text) {
    // The base handler records the text first. Only the image path edit then changes the selected
    // part.
    CQorPropertyPage::OnItemText(id, text);
    if (id != IDC_COLOR_IMAGE_PATH) return;
    // A typed or dropped path is the part's, as a browsed one is.
    if (CColorPart* part = SelectedPart()) {
        // Unlike browsing, typing a path does not turn the part's image use on. ShowPart is not
        // called, so the edit is not rewritten while the user types.
        part->SetImage(text);
        edited_.SetName("");
        Item(IDC_COLOR_SCHEME).sel = -1;
        SetModified();
    }
}

void COptionColorPage::OnItemClicked(int id) {
    // The part is looked up once, before the switch. Cases that need a part return quietly when
    // there is none.
    CColorPart* part = SelectedPart();
    switch (id) {
        case IDC_COLOR_BUTTON: {
            if (!part) return;
            // The page's custom colours go to the picker and are written back even when the picker
            // is cancelled, so edits to them persist.
            std::array<COLORREF, colorpicker::kCustomColors> custom{};
            for (int i = 0; i < colorpicker::kCustomColors; ++i)
                custom[static_cast<std::size_t>(i)] = GetCustomColor(i);
            colorpicker::ColorDialogRequest request;
            request.start = part->GetColor();
            request.flags = CC_RGBINIT | CC_FULLOPEN;
            const auto chosen = colorpicker::Dialog().Choose(request, custom);
            for (int i = 0; i < colorpicker::kCustomColors; ++i)
                SetCustomColor(i, custom[static_cast<std::size_t>(i)]);
            // OnColorPicked clears the scheme name and calls NotifyView itself, which is why this
            // case returns instead of breaking.
            if (chosen) OnColorPicked(*chosen);
            return;
        }
        case IDC_COLOR_IMAGE:
            if (!part) return;
            // The base call toggles the check first, so the new state is read. The path from the
            // edit is stored too, keeping a path typed earlier.
            CQorPropertyPage::OnItemClicked(id);
            part->SetUseImage(Item(id).check == BST_CHECKED);
            part->SetImage(Item(IDC_COLOR_IMAGE_PATH).text);
            ClearSchemeName();
            break;
        case IDC_COLOR_TILE:
            if (!part) return;
            CQorPropertyPage::OnItemClicked(id);
            // A checked tile box stores tiling 0 and an unchecked one stores 1, the reverse of
            // ShowPartValues's display rule.
            part->SetTiling(Item(id).check == BST_CHECKED ? 0 : 1);
            ClearSchemeName();
            break;
        case IDC_COLOR_IMAGE_BROWSE:
            OnBrowseImage();
            break;
        case IDC_COLOR_FONT: {
            // The font face and size stay in the page until OnOK writes them to the design
            // settings and the control.
            CQorFontDlg dialog(fontFace_, fontSize_);
            if (dialog.DoModal() != IDOK) return;
            dialog.GetFont(fontFace_, fontSize_);
            SetModified();
            break;
        }
        case IDC_COLOR_SAVE:
            OnSave();
            break;
        case IDC_COLOR_DELETE:
            OnDelete();
            break;
        default:
            return;
    }
    NotifyView();
}

void COptionColorPage::OnBrowseImage() {
    CColorPart* part = SelectedPart();
    if (!part) return;
    const std::string current = Item(IDC_COLOR_IMAGE_PATH).text;
    // CImageFileDlg is built only to provide the filter list and starting filter for the model.
    CImageFileDlg filters(kImageTitle, FALSE, current, 0, nullptr);
    FileDialogModel model;
    model.title = kImageTitle;
    model.filters = filters.Filters();
    model.filterIndex = filters.InitialFilter();
    // With no path the chooser opens in the personal documents folder. Otherwise it opens in the
    // path's folder with its file name filled in.
    if (current.empty()) {
        model.folder = designer::CFolderPath(designer::CSIDL_PERSONAL, 0, 0).GetPath();
    } else {
        const std::filesystem::path path(current);
        model.folder = path.parent_path().string();
        model.fileName = path.filename().string();
    }
    if (ChooseFile(model) != IDOK) return;
    // A chosen path that cannot be stored as CP932 is refused, and the part keeps its old image.
    if (!StorableText(model.chosenPath)) {
        MessageBox(kPathNotStorable, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Item(IDC_COLOR_IMAGE_PATH).text = model.chosenPath;
    part->SetImage(model.chosenPath);
    // Browsing to a file also turns the part's image use on.
    part->SetUseImage(TRUE);
    ClearSchemeName();
}

bool COptionColorPage::SaveSchemes() {
    // On failure a message names the colour file path, and false tells the caller the file was not
    // written.
    if (schemes_.Save()) return true;
    MessageBox("配色ファイル「" + CColorSchemeArray::GetColorsIniPath() +
                   "」に保存できませんでした。ファイルは変更されていません。",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void COptionColorPage::OnSave() {
    DlgItemState& combo = Item(IDC_COLOR_SCHEME);
    const bool selected = combo.sel >= 0 && combo.sel < static_cast<int>(combo.list.size());
    // The current combo entry is offered as the name, or an empty name when nothing is selected.
    COptColorSaveDlg dialog(selected ? combo.list[static_cast<std::size_t>(combo.sel)] : "");
    if (dialog.DoModal() != IDOK) return;
    edited_.SetName(dialog.GetName());
    // A scheme with the same name is overwritten in place and its combo row selected. A new name
    // is appended to both schemes_ and the combo, so the two lists stay aligned.
    if (CColorScheme* same = schemes_.FindScheme(dialog.GetName())) {
        same->CopyFrom(edited_);
        const auto at = std::find(combo.list.begin(), combo.list.end(), dialog.GetName());
        combo.sel = static_cast<int>(at - combo.list.begin());
    } else {
        schemes_.Add(std::make_unique<CColorScheme>(edited_));
        combo.list.push_back(dialog.GetName());
        combo.sel = static_cast<int>(combo.list.size()) - 1;
    }
    // The list stays as edited when the file cannot take it: OK tries again.
    SaveSchemes();
    // Reselecting copies the stored scheme back into edited_ and re-enables delete for the saved
    // name.
    OnSchemeChange(combo.sel);
}

void COptionColorPage::OnDelete() {
    // A scheme made unnamed by an edit cannot be deleted.
    if (edited_.GetName().empty()) {
        MessageBox(kChooseToDelete, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The scheme is removed from schemes_ by name. The colour file is rewritten only by
    // SaveSchemes, in OnSave or OnOK.
    schemes_.RemoveScheme(edited_.GetName());
    DlgItemState& combo = Item(IDC_COLOR_SCHEME);
    if (combo.sel < 0 || combo.sel >= static_cast<int>(combo.list.size())) return;
    combo.list.erase(combo.list.begin() + combo.sel);
    // The row now at the same index is selected, or the last row when the deleted one was last.
    // Deleting index 4 of five, for example, selects index 3.
    const int next = std::min(combo.sel, static_cast<int>(combo.list.size()) - 1);
    OnSchemeChange(next);
}

void COptionColorPage::OnOK() {
    // The design settings take the scheme first, whether or not there is a control.
    app_.design.ApplyScheme(edited_);
    const bool searchOnly = app_.IsSearchOnlyModule() != FALSE;
    if (control_) {
        _DVantor& c = *control_;
        // Parts missing from the scheme are sent to the control as colour 0.
        c.put_TableBackColor(PartColor(edited_, kColorPartNames[0], 0));
        for (int i = 0; i < CTableColor::kTables; ++i)
            c.SetTableColor(static_cast<SHORT>(i), PartColor(edited_, kColorPartNames[1 + i], 0));
        using Put = HRESULT (_DVantor::*)(OLE_COLOR);
        const Put records[] = {&_DVantor::put_SelectRecordColor, &_DVantor::put_InsertRecordColor,
                               &_DVantor::put_DeleteRecordColor, &_DVantor::put_UpdateRecordColor};
        const Put modes[] = {&_DVantor::put_SelectColor, &_DVantor::put_InsertColor,
                             &_DVantor::put_DeleteColor, &_DVantor::put_UpdateColor};
        using PutImage = HRESULT (_DVantor::*)(LONG, const BSTR&);
        const PutImage images[] = {&_DVantor::put_FormImageSelect, &_DVantor::put_FormImageInsert,
                                   &_DVantor::put_FormImageDelete, &_DVantor::put_FormImageUpdate};
        for (int mode = 0; mode < CRecordColor::kModeCount; ++mode) {
            // Record colours go out for every mode, but the search-only module sends only modes 0
            // and 3.
            if (searchOnly && mode != 0 && mode != 3) continue;
            (c.*records[mode])(PartColor(edited_, RecordPartName(mode), 0));
        }
        for (int mode = 0; mode < CRecordColor::kModeCount; ++mode) {
            // Mode colours and images go out for mode 0 only in the search-only module, and a
            // missing mode part is skipped.
            if (searchOnly && mode != 0) continue;
            const CColorPart* part = edited_.FindPart(ModePartName(mode));
            if (!part) continue;
            (c.*modes[mode])(part->GetColor());
            // The tiling flag stays the page's.
            (c.*images[mode])(part->GetUseImage(), BSTR(part->GetImage()));
        }
    }
    // The searching colour reached the design settings with the scheme; the
    // frame takes it from there after the sheet.
    SaveSchemes();
    // Custom colours and the record font are stored in the application settings after the schemes
    // are saved.
    for (int i = 0; i < colorpicker::kCustomColors; ++i)
        app_.general.SetCustColor(i, GetCustomColor(i));
    app_.design.SetRecordFont(fontFace_, fontSize_);
    if (!control_) return;
    // The sheet font is fetched as IDispatch and queried for IFontDisp. If either step gives
    // nothing, the font is left unchanged.
    ComPtr<IDispatch> dispatch;
    control_->get_SheetFont(dispatch.put());
    auto font = dispatch ? dispatch.As<IFontDisp>() : ComPtr<IFontDisp>();
    if (!font) return;
    font->put_Name(BSTR(fontFace_));
    // fontSize_ is kept in tenths of a point, so 105 becomes 10.5.
    font->put_Size(fontSize_ / 10.0);
    control_->put_SheetFont(font.get());
    control_->put_DefaultFormFont(font.get());
}

}  // namespace app
