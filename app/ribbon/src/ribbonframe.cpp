/*
 * Runs the main window in its ribbon form: it registers the ribbon's menus and strings in the
 * program module, builds the tabs from a layout file and builds the application menu from the
 * classic menu of the current screen. LoadFrame sets this up in a fixed order, and later
 * SetScreen, ApplyModule, the options command and recent-file updates rebuild parts of bar_.
 * Record, font and command-list calls from the client write into controls found by command id,
 * each followed by Changed. HandleOwnCommand and UpdateOwnCommand route the ribbon's own ids and
 * pass the rest to the shared handlers. The chosen look is read from the profile's workspace
 * section and written back there.
 */
#include "app/ribbon/ribbonframe.h"

#include <cstdio>

#include "app/frame/resources.h"
#include "app/ribbon/strips.h"
#include "dialogs/qordialog2.h"
#include "ui/constants.h"
#include "ui/module.h"

namespace app {

using namespace ribbon;

namespace {

// The ribbon's own menu resources: the application menus of the screens.
inline constexpr UINT IDR_RIBBON_MAIN_SEARCH = 30165;
inline constexpr UINT IDR_RIBBON_MAIN_SEARCH_PLAIN = 30166;
inline constexpr UINT IDR_RIBBON_MAIN = 30167;
inline constexpr UINT IDR_RIBBON_MAIN_PLAIN = 30168;
inline constexpr UINT IDR_RIBBON_FORM = 30169;
inline constexpr UINT IDR_RIBBON_SHEET_FORM = 30171;
inline constexpr UINT IDR_RIBBON_RECORD_SEARCH = 30172;
inline constexpr UINT IDR_RIBBON_RECORD = 30173;
inline constexpr UINT IDR_RIBBON_MACRO = 30174;
inline constexpr UINT IDS_COMMAND_CATEGORY = 35062;
inline constexpr UINT IDS_SEARCH_CATEGORY = 35068;
inline constexpr UINT IDS_RECORD_CATEGORY = 35065;

// The connect button's two faces, and the quick-access bar's commands.
inline constexpr UINT kConnectId = 30055;
inline constexpr UINT kDisconnectId = 30056;
inline constexpr UINT kFileNewId = 57600;
inline constexpr UINT kFileSaveId = 57603;

// The workspace section the look is kept in.
inline constexpr char kWorkspaceSection[] = "Workspace";

// Formats ints into a fixed stack buffer; snprintf cuts longer output to fit, so this overload
// returns at most 31 characters and the two-int one at most 47.
std::string Format(const char* format, int a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string Format(const char* format, int a, int b) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Copies a menu resource's layout under a new id: the ribbon's application
// menus hold what the classic menus of the same screen hold.
void Alias(ui::Module& module, UINT id, UINT from) {
    // A missing source menu is skipped, which leaves the ribbon id unregistered.
    if (const auto* t = module.FindMenu(from)) module.AddMenu(id, *t);
}

}  // namespace

// Picks the application menu for a screen. On the main screen, searchOnly and viewStyle choose
// among four menus; for example, searchOnly with viewStyle 0 gives IDR_RIBBON_MAIN_SEARCH_PLAIN.
// The macro record screen with a nonzero mode takes the classic IDR_MENU_MACRO_MODE as it is.
// Unknown screens give 0, and BuildApplicationMenu then uses an empty popup if loading that id
// fails.
UINT RibbonMenuId(int screen, bool searchOnly, int viewStyle, int mode) {
    switch (screen) {
        case SCREEN_MAIN:
            if (searchOnly)
                return viewStyle ? IDR_RIBBON_MAIN_SEARCH : IDR_RIBBON_MAIN_SEARCH_PLAIN;
            return viewStyle ? IDR_RIBBON_MAIN : IDR_RIBBON_MAIN_PLAIN;
        case SCREEN_FORM:
            return IDR_RIBBON_FORM;
        case SCREEN_SHEET_FORM:
            return IDR_RIBBON_SHEET_FORM;
        case SCREEN_RECORD:
            return searchOnly ? IDR_RIBBON_RECORD_SEARCH : IDR_RIBBON_RECORD;
        case SCREEN_MACRO_RECORD:
            return mode != 0 ? IDR_MENU_MACRO_MODE : IDR_RIBBON_MACRO;
        default:
            return 0;
    }
}

// Gives the tab name that ActivateCategory selects for a screen. Both form screens share one tab
// and both record screens share another; an empty result makes ActivateCategory change nothing.
std::string ScreenCategory(int screen) {
    switch (screen) {
        case SCREEN_MAIN:
            return "ホーム";
        case SCREEN_FORM:
        case SCREEN_SHEET_FORM:
            return "レイアウト";
        case SCREEN_RECORD:
        case SCREEN_MACRO_RECORD:
            return "レコード";
        default:
            return {};
    }
}

// The frame resources are added first because the aliases copy their classic menus. Finding
// IDR_RIBBON_MAIN already present means an earlier run completed, so a repeated frame load adds
// nothing twice.
void AddRibbonResources() {
    ui::Module& module = ProgramModule();
    AddFrameResources(module);
    if (module.FindMenu(IDR_RIBBON_MAIN)) return;
    Alias(module, IDR_RIBBON_MAIN_SEARCH, IDR_MENU_MAIN_SEARCH);
    Alias(module, IDR_RIBBON_MAIN_SEARCH_PLAIN, IDR_MENU_MAIN_SEARCH_PLAIN);
    Alias(module, IDR_RIBBON_MAIN, IDR_MENU_MAIN);
    Alias(module, IDR_RIBBON_MAIN_PLAIN, IDR_MENU_MAIN_PLAIN);
    Alias(module, IDR_RIBBON_FORM, IDR_MENU_FORM);
    Alias(module, IDR_RIBBON_SHEET_FORM, IDR_MENU_SHEET_FORM);
    Alias(module, IDR_RIBBON_RECORD_SEARCH, IDR_MENU_RECORD_SEARCH);
    Alias(module, IDR_RIBBON_RECORD, IDR_MENU_RECORD);
    Alias(module, IDR_RIBBON_MACRO, IDR_MENU_MACRO);
    using T = ui::MenuItemTemplate;
    // The screen-switch popup; FillScreenSwitch copies its items under the record tab's switch
    // button and appends one button per form after them.
    module.AddMenu(IDR_MENU_SCREEN_RIBBON,
                   {T::Popup("画面", {T::Command(ID_SHEET, "シート(&S)"), T::Separator(),
                                      T::Command(ID_DEFAULT_FORM, "デフォルトフォーム(&F)")})});
    // The look menu whose items AddStyleButton copies into the style button.
    module.AddMenu(IDR_MENU_STYLE,
                   {T::Popup("スタイル", {T::Command(30236, "Office 2007(ブルースタイル)(&B)"),
                                          T::Command(30237, "Office 2007(ブラックスタイル)(&L)"),
                                          T::Command(30238, "Office 2007(シルバースタイル)(&S"),
                                          T::Command(30239, "Office 2007(アクアスタイル)(&A)")})});
    // FillScreenSwitch, SetButtonImage and SetJoinImage look tabs up by these strings, so a layout
    // file naming its tabs differently leaves those methods finding nothing and returning early.
    module.AddString(IDS_COMMAND_CATEGORY, "コマンド");
    module.AddString(IDS_SEARCH_CATEGORY, "検索");
    module.AddString(IDS_RECORD_CATEGORY, "レコード");
}

// Base classes are built before members, so *host is read while the pointer is still the
// parameter, and only afterwards does host_ take ownership of the object. The saved look is read
// here, before any ribbon exists.
CMainFrame4Ribbon::CMainFrame4Ribbon(CVantorApp& app, CProfile& profile,
                                     std::unique_ptr<RibbonHost> host, std::filesystem::path folder)
    : CMainFrameBase(app, profile, *host), host_(std::move(host)), folder_(std::move(folder)) {
    look_ = profile_.GetInt(kWorkspaceSection, kLookKey, kDefaultLook);
}

// Writes back the current look, including one chosen since start-up through SetLook.
CMainFrame4Ribbon::~CMainFrame4Ribbon() {
    profile_.WriteInt(kWorkspaceSection, kLookKey, look_);
}

// The resources must exist before LoadRibbon loads the application menu and before AddStyleButton
// loads IDR_MENU_STYLE. The ribbon is filled and its tab chosen before the host creates the
// window. created_ turns true only after Create succeeds, so SetLook during setup only stores the
// look. A failed status bar or window creation returns false with the ribbon partly built.
bool CMainFrame4Ribbon::LoadFrame(UINT) {
    AddRibbonResources();
    if (!CreateStatusBar()) return false;
    LoadRibbon();
    AddStyleButton();
    ActivateCategory(screen_);
    if (!host_->Create(*this)) return false;
    created_ = true;
    ApplySavedPlacement();
    RefreshTitle();
    return true;
}

// ---- the ribbon's content

void CMainFrame4Ribbon::LoadRibbon() {
    // images_ is created once and cleared on each reload, so a rebuild refills the same object
    // rather than making a new one.
    if (!images_) images_ = std::make_unique<CMainCategoryImages>();
    images_->Clear();
    std::string warning;
    // A warning is shown only when the image load failed; text left in warning by a successful
    // load is dropped.
    if (!LoadMainCategoryImages(*images_, folder_ / kMainPanelImagesFile, RegistryStripWidth(),
                                &warning) &&
        !warning.empty())
        host_->Warn(warning);
    // Every tab is removed before the layout file is read again, which avoids doubled tabs on a
    // rebuild; the search-only module reads its own layout file.
    bar_.RemoveAllCategories();
    warning.clear();
    BuildRibbonFromFile(bar_,
                        folder_ / (app_.IsSearchOnlyModule() ? kSearchOnlyRibbonFile : kRibbonFile),
                        &warning);
    if (!warning.empty()) host_->Warn(warning);
    // The application menu is built after the tabs, so AttachRecentLists can reach recent-macro
    // buttons inside them.
    BuildApplicationMenu(screen_);
    if (auto* sizes = Find<CRibbonComboBox>(ID_FONT_SIZE)) {
        sizes->RemoveAllItems();
        // Each item's data holds its size in points, which OnFontSizeChosen multiplies by ten.
        for (int size : kFontSizes) sizes->AddItem(Format("%d", size), static_cast<unsigned>(size));
    }
}

void CMainFrame4Ribbon::BuildApplicationMenu(int screen) {
    FrameClient& client = Client();
    menuId_ =
        RibbonMenuId(screen, app_.IsSearchOnlyModule() != FALSE, client.ViewStyle(), client.Mode());
    // Clearing the quick-access list and the main category first lets SetScreen and the options
    // command call this again without doubling entries.
    bar_.quickAccess.clear();
    bar_.RemoveMainCategory();
    CMenu menu;
    if (!menu.LoadMenu(ProgramModule(), menuId_)) menu.CreatePopupMenu();
    CRibbonPanel* panel =
        BuildMainPanelFromMenu(bar_, menu, nullptr, images_.get(), kMainCategoryColor);
    // Entries without a command of their own stay enabled through 29999.
    std::function<void(CRibbonElement&)> mark = [&](CRibbonElement& e) {
        if (e.GetID() == -1 && e.Type() != ElementType::Separator) e.SetID(kTopLevelMenuId);
        for (const auto& s : e.SubItems()) mark(*s);
    };
    // Every element at any depth with id -1, except separators, gets kTopLevelMenuId; the
    // std::function lets the lambda call itself for each nested level.
    for (const auto& e : panel->Elements()) mark(*e);
    AttachRecentLists();
    bar_.quickAccess = {static_cast<int>(kFileNewId), static_cast<int>(kFileSaveId),
                        static_cast<int>(kDisconnectId), static_cast<int>(ID_OPTIONS)};
    // The exit button goes in last, after the recent lists, at the panel's bottom.
    panel->AddToBottom(std::make_unique<CRibbonElement>(ElementType::Button,
                                                        static_cast<int>(ID_APP_EXIT), kExitText));
    Relayout();
}

// The recent command files form a labelled list on the right of the application menu. An empty
// name is skipped but still uses up its number, so each id stays ID_FILE_MRU_FIRST plus the app's
// own index. For example, with names at 0 and 2 and an empty one at 1, the ids are first+0 and
// first+2.
void CMainFrame4Ribbon::AttachRecentLists() {
    if (CRibbonPanel* panel = bar_.GetMainPanel()) {
        auto list = std::make_unique<CRibbonButtonsList>();
        list->AddSubItem(
            std::make_unique<CRibbonElement>(ElementType::Label, -1, kRecentCommandLabel));
        for (int i = 0; i < app_.GetRecentCommandFileCount(); ++i) {
            const std::string name = app_.GetRecentCommandFileName(i);
            if (name.empty()) continue;
            list->AddSubItem(std::make_unique<CRibbonElement>(
                ElementType::Button, static_cast<int>(ID_FILE_MRU_FIRST) + i, name));
        }
        panel->AddToRight(std::move(list));
    }
    // Recent-macro buttons are filled wherever ID_RECENT_MACROS appears in the bar, and then in
    // the application menu panel as well.
    for (CRibbonElement* button : bar_.FindAllByID(ID_RECENT_MACROS)) FillMacroList(*button);
    if (CRibbonPanel* panel = bar_.GetMainPanel()) {
        if (CRibbonElement* button = panel->FindByID(ID_RECENT_MACROS)) FillMacroList(*button);
    }
}

// Existing sub-items are removed first, so refilling never stacks; ids follow the same index rule
// as the recent command files, counted from ID_MACRO_MRU_FIRST.
void CMainFrame4Ribbon::FillMacroList(CRibbonElement& button) {
    button.RemoveAllSubItems();
    for (int i = 0; i < app_.GetRecentMacroFileCount(); ++i) {
        const std::string name = app_.GetRecentMacroFileName(i);
        if (name.empty()) continue;
        button.AddSubItem(std::make_unique<CRibbonElement>(
            ElementType::Button, static_cast<int>(ID_MACRO_MRU_FIRST) + i, name));
    }
}

// Records the path with the app, then rebuilds the recent lists so the ribbon shows it at once.
void CMainFrame4Ribbon::UpdateRecentFiles(const std::string& path) {
    app_.AddToRecentFileList(path);
    AttachRecentLists();
    Relayout();
}

// Every tab is made visible again before the one named for the screen is chosen. The first tab
// with that name wins, and if none matches, the active tab stays as it was. Record screens also
// refill the screen switch on each call.
void CMainFrame4Ribbon::ActivateCategory(int screen) {
    const std::string name = ScreenCategory(screen);
    if (name.empty()) return;
    for (std::size_t i = 0; i < bar_.Categories().size(); ++i) {
        bar_.Categories()[i]->SetVisible(true);
    }
    for (std::size_t i = 0; i < bar_.Categories().size(); ++i) {
        if (bar_.Categories()[i]->GetName() == name) {
            bar_.SetActiveCategory(static_cast<int>(i));
            break;
        }
    }
    if (screen == SCREEN_RECORD || screen == SCREEN_MACRO_RECORD) FillScreenSwitch();
    Relayout();
}

// Fills the record tab's switch button with the popup items of IDR_MENU_SCREEN_RIBBON, then one
// button per form of the control. Each form's text comes from IDS_FORM_ITEM's format with the
// form's name and a one-based number, and its id is ID_FORM_FIRST plus the zero-based index. For
// example, the third form shows 3 and gets ID_FORM_FIRST + 2. Without a control only the menu
// items remain.
void CMainFrame4Ribbon::FillScreenSwitch() {
    CRibbonCategory* records = bar_.FindCategory(ProgramModule().String(IDS_RECORD_CATEGORY));
    CRibbonElement* button = records ? records->FindByID(ID_SCREEN_SWITCH) : nullptr;
    if (!button) return;
    button->RemoveAllSubItems();
    CMenu menu;
    if (menu.LoadMenu(ProgramModule(), IDR_MENU_SCREEN_RIBBON)) {
        if (CMenu* popup = menu.GetSubMenu(0)) AddMenuItemsAsSubItems(*button, *popup, nullptr);
    }
    _DVantor* control = Client().Control();
    if (!control) return;
    SHORT count = 0;
    control->GetFormNum(&count);
    const std::string format = ProgramModule().String(IDS_FORM_ITEM);
    for (SHORT i = 0; i < count; ++i) {
        BSTR name;
        control->GetFormName(i, &name);
        char text[600];
        std::snprintf(text, sizeof text, format.c_str(), name.str().c_str(), i + 1);
        button->AddSubItem(std::make_unique<CRibbonElement>(
            ElementType::Button, static_cast<int>(ID_FORM_FIRST) + i, text));
    }
}

// Stores the saved look, then places a style button carrying the look menu's items in the tab row;
// each call replaces the previous tabElement.
void CMainFrame4Ribbon::AddStyleButton() {
    SetLook(look_);
    auto style = std::make_unique<CRibbonButtonPack>(-1, kStyleText, -1, -1);
    style->SetToolTip(kStyleTip);
    style->SetDescription(kStyleDescription);
    CMenu menu;
    if (menu.LoadMenu(ProgramModule(), IDR_MENU_STYLE)) {
        if (CMenu* popup = menu.GetSubMenu(0)) AddMenuItemsAsSubItems(*style, *popup, nullptr);
    }
    bar_.tabElement = std::move(style);
}

// Before the window exists the look is only stored; HandleOwnCommand's look ids reach here after
// creation and apply at once.
void CMainFrame4Ribbon::SetLook(int look) {
    look_ = look;
    if (created_) host_->ApplyLook(look);
}

// screen_ is kept for UpdateConnectButton and UpdateOwnCommand, which read it later. The
// application menu is rebuilt before the screen's tab is chosen.
void CMainFrame4Ribbon::SetScreen(int screen) {
    screen_ = screen;
    BuildApplicationMenu(screen);
    ActivateCategory(screen);
}

void CMainFrame4Ribbon::ApplyModule(BOOL) {
    // The rebuild is posted to the host instead of run here, so it happens when the host runs the
    // queued call. The lambda holds this, so the frame must still exist at that point.
    host_->Post([this] { OnRebuildRibbon(); });
}

void CMainFrame4Ribbon::OnRebuildRibbon() {
    // The selected command's name is read before LoadRibbon replaces the combo box, then used to
    // reselect it after the refill.
    const CRibbonComboBox* list = CommandList();
    const std::string keep =
        list && list->GetCurSel() >= 0 ? list->GetItem(list->GetCurSel()) : std::string();
    LoadRibbon();
    ActivateCategory(screen_);
    UpdateConnectButton();
    RefillCommandList(keep);
    Relayout();
}

// Lists every command of the control in order, marking nonzero kinds with kUserSqlMark as item
// data. The kept name is selected when given, otherwise the first command. A kept name that no
// longer exists leaves nothing selected, because SelectCommand finds no index for it.
void CMainFrame4Ribbon::RefillCommandList(const std::string& keep) {
    ClearCommandList();
    _DVantor* control = Client().Control();
    if (!control) return;
    SHORT count = 0;
    control->GetCommandNum(&count);
    std::string first;
    for (SHORT i = 0; i < count; ++i) {
        BSTR name;
        control->GetCommandName(i, &name);
        SHORT kind = 0;
        control->GetCommandKind(name, &kind);
        if (i == 0) first = name.str();
        AddCommand(name.str(), kind);
    }
    if (count > 0) SelectCommand(keep.empty() ? first : keep);
}

// The connect button holds one of the two ids at a time and is switched in place. It shows the
// connect face only when nothing is connected on the main screen; with no control, connected stays
// FALSE. A tab holding both ids, or neither, is left unchanged.
void CMainFrame4Ribbon::UpdateConnectButton() {
    _DVantor* control = Client().Control();
    LONG connected = FALSE;
    if (control) control->IsConnected(&connected);
    const bool canConnect = !connected && screen_ == SCREEN_MAIN;
    for (const auto& c : bar_.Categories()) {
        CRibbonElement* on = c->FindByID(kConnectId);
        CRibbonElement* off = c->FindByID(kDisconnectId);
        if (canConnect && off && !on) {
            off->SetID(kConnectId);
            off->SetText("接続");
            off->SetImageIndex(3, false);
            off->SetImageIndex(3, true);
            Changed(off);
        } else if (!canConnect && on && !off) {
            on->SetID(kDisconnectId);
            on->SetText("切断");
            on->SetImageIndex(4, false);
            on->SetImageIndex(4, true);
            Changed(on);
        }
    }
}

// ---- the record display

template <typename T>
T* CMainFrame4Ribbon::Find(int id) {
    // Yields nullptr both when no element has the id and when the element is of another type,
    // which is why every caller checks the result.
    return dynamic_cast<T*>(bar_.FindByID(id));
}

// position is zero-based and shown one-based. With a slider the text adds the total taken from the
// slider's range; for example, position 2 with range maximum 9 reads 3/10. The first argument is
// not used.
void CMainFrame4Ribbon::SetRecordPosition(int, int position) {
    auto* slider = Find<CRibbonSlider>(ID_RECORD_SLIDER);
    auto* number = Find<CRibbonTextBox>(ID_RECORD_NUMBER);
    if (slider) {
        slider->SetPos(position);
        Changed(slider);
    }
    if (number) {
        number->SetEditText(slider ? Format("%d/%d", position + 1, slider->GetRangeMax() + 1)
                                   : Format("%d", position + 1));
        Changed(number);
    }
}

// RECORD_POSITION resets the slider to the range 0..count-1 at position 0; count 10 gives 0..9 and
// the text 1/10. RECORD_COUNT shows count, and -1 gives an empty box. Both bits may be set in one
// call.
void CMainFrame4Ribbon::SetRecordCount(int targets, int count) {
    if (targets & RECORD_POSITION) {
        auto* slider = Find<CRibbonSlider>(ID_RECORD_SLIDER);
        if (slider) {
            slider->SetRange(0, count - 1);
            slider->SetPos(0);
            Changed(slider);
        }
        if (auto* number = Find<CRibbonTextBox>(ID_RECORD_NUMBER)) {
            number->SetEditText(slider ? Format("%d/%d", 1, count) : Format("%d", 1));
            Changed(number);
        }
    }
    if (targets & RECORD_COUNT) {
        if (auto* box = Find<CRibbonTextBox>(ID_RECORD_COUNT)) {
            box->SetEditText(count == -1 ? std::string() : Format("%d", count));
            Changed(box);
        }
    }
}

// Applies enable to the position box, the count box or both, as the bits of targets choose.
void CMainFrame4Ribbon::EnableRecordInfo(int targets, BOOL enable) {
    for (auto [target, id] :
         {std::pair{RECORD_POSITION, ID_RECORD_NUMBER}, std::pair{RECORD_COUNT, ID_RECORD_COUNT}}) {
        if (!(targets & target)) continue;
        if (auto* box = Find<CRibbonTextBox>(static_cast<int>(id))) {
            box->EnableEdit(enable != 0);
            Changed(box);
        }
    }
}

// Answers from the count box alone, whatever targets holds; with no count box it reports enabled.
BOOL CMainFrame4Ribbon::IsRecordInfoEnabled(int) {
    auto* box = Find<CRibbonTextBox>(ID_RECORD_COUNT);
    return !box || !box->IsDisabled() ? TRUE : FALSE;
}

void CMainFrame4Ribbon::UpdateRecordInfo(int) {
    Relayout();
}

void CMainFrame4Ribbon::OnSliderMoved() {
    // The slider position goes to the client as the record index, zero-based just as
    // SetRecordPosition takes it.
    if (auto* slider = Find<CRibbonSlider>(ID_RECORD_SLIDER))
        Client().MoveToRecord(slider->GetPos());
}

// ---- fonts

void CMainFrame4Ribbon::SetFontFace(const std::string& face) {
    // A face not among the items is put into the edit field instead, so an unlisted face still
    // shows.
    auto* box = Find<CRibbonComboBox>(ID_FONT_FACE);
    if (!box) return;
    if (!box->SelectItem(face)) box->SetEditText(face);
    Changed(box);
}

// size is in tenths of a point and is shown in whole points, rounded down with 1 as the least: 105
// shows 10, and 5 shows 1.
void CMainFrame4Ribbon::SetFontSize(int size) {
    auto* box = Find<CRibbonComboBox>(ID_FONT_SIZE);
    if (!box) return;
    int points = size / 10;
    if (points == 0) points = 1;
    const std::string text = Format("%d", points);
    if (!box->SelectItem(text)) box->SetEditText(text);
    Changed(box);
}

void CMainFrame4Ribbon::OnFontFaceChosen() {
    auto* box = Find<CRibbonComboBox>(ID_FONT_FACE);
    if (!box) return;
    // The selected item wins over typed text, and an empty result is not passed to the client.
    const std::string face =
        box->GetCurSel() >= 0 ? box->GetItem(box->GetCurSel()) : box->GetEditText();
    if (!face.empty()) Client().OnFontFace(face);
}

int CMainFrame4Ribbon::OnFontSizeChosen() {
    auto* box = Find<CRibbonComboBox>(ID_FONT_SIZE);
    if (!box) return 0;
    // Typed text counts first, read in points and turned into tenths, so 12 gives 120. With no
    // text, the selected item's data is used, selecting the first item if none is selected.
    const auto sizeNow = [&] {
        if (!box->GetEditText().empty())
            return static_cast<int>(DecimalOr(box->GetEditText(), 0)) * 10;
        if (box->GetCurSel() < 0) box->SelectItem(0);
        return static_cast<int>(box->GetItemData(box->GetCurSel())) * 10;
    };
    int tenths = sizeNow();
    // Zero or less, for example from text that DecimalOr cannot read, falls back to the selected
    // item, so the client is sent a listed size rather than zero.
    if (tenths <= 0) {
        // Restores the selected size's text, and so the size.
        if (box->GetCurSel() < 0) box->SelectItem(0);
        box->SelectItem(box->GetCurSel());
        tenths = sizeNow();
    }
    Changed(box);
    Client().OnFontSize(tenths);
    return tenths;
}

// ---- the command list

CRibbonComboBox* CMainFrame4Ribbon::CommandList() {
    return Find<CRibbonComboBox>(ID_COMMAND_LIST);
}

void CMainFrame4Ribbon::ClearCommandList() {
    if (auto* list = CommandList()) {
        list->RemoveAllItems();
        Changed(list);
    }
}

// Returns the index found, or -1 when there is no list or the name is missing; a missing name
// leaves the current selection as it was.
int CMainFrame4Ribbon::SelectCommand(const std::string& name) {
    auto* list = CommandList();
    if (!list) return -1;
    const int index = list->FindItem(name);
    if (index >= 0) list->SelectItem(index);
    Changed(list);
    return index;
}

void CMainFrame4Ribbon::AddCommand(const std::string& name, int kind) {
    if (auto* list = CommandList()) {
        // The item data tells user SQL commands apart: kUserSqlMark for a nonzero kind, 0
        // otherwise.
        list->AddItem(name, kind != 0 ? kUserSqlMark : 0);
        Changed(list);
    }
}

void CMainFrame4Ribbon::RemoveCommand(const std::string& name) {
    auto* list = CommandList();
    if (!list) return;
    // When a deletion leaves an item selected, that command is run so the client follows the new
    // selection.
    if (list->DeleteItem(name) && list->GetCurSel() >= 0) RunCommandChosen();
    Changed(list);
}

BOOL CMainFrame4Ribbon::HasPreviousCommand() {
    auto* list = CommandList();
    return list && list->GetCurSel() != 0 ? TRUE : FALSE;
}

BOOL CMainFrame4Ribbon::HasNextCommand() {
    auto* list = CommandList();
    // True while the selection is before the last item; with 5 items and index 3 selected, 3 < 4
    // still allows a step forward.
    return list && list->GetCurSel() < list->GetCount() - 1 ? TRUE : FALSE;
}

// Moves one item and runs it, and does nothing when HasPreviousCommand says no.
void CMainFrame4Ribbon::SelectPreviousCommand() {
    if (!HasPreviousCommand()) return;
    CommandList()->SelectItem(CommandList()->GetCurSel() - 1);
    RunCommandChosen();
}

void CMainFrame4Ribbon::SelectNextCommand() {
    if (!HasNextCommand()) return;
    CommandList()->SelectItem(CommandList()->GetCurSel() + 1);
    RunCommandChosen();
}

void CMainFrame4Ribbon::OnCommandListChosen() {
    RunCommandChosen();
}

// Sends the client both the index and the name of the selection; without a selection nothing is
// sent.
void CMainFrame4Ribbon::RunCommandChosen() {
    auto* list = CommandList();
    if (!list || list->GetCurSel() < 0) return;
    Changed(list);
    Client().OnCommandChosen(list->GetCurSel(), list->GetItem(list->GetCurSel()));
}

// ---- pictures of buttons

void CMainFrame4Ribbon::SetOutputKind(int kind) {
    // Each of the three output kinds has its own picture index, and any other kind gets 9.
    const int image = kind == OUTPUT_SCREEN        ? 6
                      : kind == OUTPUT_APPLICATION ? 7
                      : kind == OUTPUT_FILE        ? 8
                                                   : 9;
    SetButtonImage(static_cast<int>(ID_OUTPUT_DETAIL), image);
}

// Only the command tab named by IDS_COMMAND_CATEGORY is searched; the image index is set for both
// values of the flag.
void CMainFrame4Ribbon::SetButtonImage(int commandId, int image) {
    CRibbonCategory* c = bar_.FindCategory(ProgramModule().String(IDS_COMMAND_CATEGORY));
    CRibbonElement* button = c ? c->FindByID(commandId) : nullptr;
    if (!button) return;
    button->SetImageIndex(image, false);
    button->SetImageIndex(image, true);
    Changed(button);
}

// The join pack in the search tab shows the chosen join by selecting the sub-item with joinId; the
// second argument is not used.
void CMainFrame4Ribbon::SetJoinImage(int joinId, int) {
    CRibbonCategory* c = bar_.FindCategory(ProgramModule().String(IDS_SEARCH_CATEGORY));
    auto* pack = c ? dynamic_cast<CRibbonButtonPack*>(c->FindByID(ID_JOIN_FIRST)) : nullptr;
    if (!pack) return;
    pack->SelectSubItem(joinId);
    Changed(pack);
}

void CMainFrame4Ribbon::OnSubCommand(CRibbonButtonPack& pack, int id) {
    // Changed is reported only when the pack actually selected the item.
    if (pack.SelectSubItem(id)) Changed(&pack);
}

// ---- the status bar

// ---- commands

bool CMainFrame4Ribbon::HandleOwnCommand(UINT id) {
    // Returns true for ids it consumes. kTopLevelMenuId is swallowed, so the application menu's
    // headings do nothing when clicked. Recent files take the 32 ids from ID_FILE_MRU_FIRST.
    if (id == ID_TOOLBAR_TEXT) {
        showButtonTexts_ = !showButtonTexts_;
        Relayout();
        return true;
    }
    if (id >= ID_LOOK_FIRST && id <= ID_LOOK_LAST) {
        // The look index is the id's offset, so ID_LOOK_FIRST + 2 picks look 2.
        SetLook(static_cast<int>(id - ID_LOOK_FIRST));
        return true;
    }
    if (id == static_cast<UINT>(kTopLevelMenuId)) return true;
    if (id == ID_COMMAND_LIST) {
        RunCommandChosen();
        return true;
    }
    if (id == ID_FONT_FACE) {
        OnFontFaceChosen();
        return true;
    }
    if (id == ID_FONT_SIZE) {
        OnFontSizeChosen();
        return true;
    }
    if (id == ID_RECORD_SLIDER) {
        OnSliderMoved();
        return true;
    }
    if (id == ID_OPTIONS) {
        HandleSharedCommand(id);
        // Changed settings show in the application menu.
        BuildApplicationMenu(screen_);
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + 32) {
        return app_.OpenRecentFile(id) != FALSE;
    }
    return HandleSharedCommand(id);
}

// Covers the same ids as HandleOwnCommand, setting enable and check state for them; other ids go
// to UpdateSharedCommand.
bool CMainFrame4Ribbon::UpdateOwnCommand(CCmdUI& cmd) {
    const UINT id = cmd.m_nID;
    if (id == ID_TOOLBAR_TEXT) {
        cmd.Enable(TRUE);
        cmd.SetCheck(showButtonTexts_ ? 1 : 0);
        return true;
    }
    if (id >= ID_LOOK_FIRST && id <= ID_LOOK_LAST) {
        cmd.Enable(TRUE);
        // The radio mark shows as a check: one look at a time.
        cmd.SetCheck(static_cast<int>(id - ID_LOOK_FIRST) == look_ ? 1 : 0);
        return true;
    }
    if (id == static_cast<UINT>(kTopLevelMenuId)) {
        cmd.Enable(TRUE);
        return true;
    }
    _DVantor* control = Client().Control();
    if (id == ID_FONT_FACE || id == ID_FONT_SIZE) {
        // Font controls need an enabled form whose font can be set. on is reused as the second
        // query's output, and that query runs only when the first returned true, which also means
        // control is not null.
        LONG on = FALSE;
        if (control) control->IsFormEnabled(&on);
        if (on) control->CanSetFontProperty(&on);
        cmd.Enable(on ? TRUE : FALSE);
        return true;
    }
    if (id == ID_COMMAND_LIST) {
        LONG on = FALSE;
        if (control) control->IsConnected(&on);
        cmd.Enable(on ? TRUE : FALSE);
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + 32) {
        // Recent files are offered only on the main screen.
        if (screen_ != SCREEN_MAIN) {
            cmd.Enable(FALSE);
            return true;
        }
        return app_.UpdateRecentFile(cmd) != FALSE;
    }
    // The record controls and the recent macros stay enabled here; EnableRecordInfo changes the
    // boxes' editing separately.
    if (id == ID_RECORD_SLIDER || id == ID_RECORD_NUMBER || id == ID_RECORD_COUNT ||
        id == ID_RECENT_MACROS) {
        cmd.Enable(TRUE);
        return true;
    }
    return UpdateSharedCommand(cmd);
}

}  // namespace app
