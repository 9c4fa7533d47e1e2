/*
 * Hosts the designer control in the view and drives it: creation applies the program's settings,
 * sheet font and pane sizes, and destruction writes the pane sizes back to the profile. While no
 * document is visible, the control is shrunk to nothing and the background picture is painted
 * instead. A title set outside a macro run brings the control up over the whole client area. The
 * file commands share one path: SaveModified guards every replacement of the document, and saving
 * goes through DoSaveAs, which writes either a command file or, in macro edit mode, the macro
 * file.
 */
#include "app/view/childview.h"

#include <cstdio>
#include <filesystem>

#include "app/settings/profile.h"
#include "app/startup/files.h"
#include "app/startup/vantorapp.h"
#include "app/view/viewtexts.h"
#include "designer/font.h"
#include "shared/comcall.h"
#include "ui/msgbox.h"

namespace app {

namespace {

// Profile section that holds the command tree name and the pane sizes.
constexpr char kSettings[] = "Settings";

// Replaces the first "%1" or "%s" of a text.
std::string Fill(std::string text, const std::string& value) {
    for (const char* mark : {"%1", "%s"}) {
        const auto at = text.find(mark);
        if (at != std::string::npos) return text.replace(at, 2, value);
    }
    return text;
}

// Both bounds are inclusive.
bool HalfInRange(LONG half) {
    return half >= kPaneMin && half <= kPaneMax;
}

}  // namespace

// The built-in picture ignores every setting and sits bottom-right: a 640x400 client and a 100x50
// picture give (540,350). For a picture file, a saved position wins. Otherwise arrange 0 tiles, 1
// centres using integer halves, and 2 to 5 go top-left, top-right, bottom-right and bottom-left. A
// picture larger than the client gives negative coordinates.
BackgroundPlacement PlaceBackground(bool fromFile, std::optional<CPoint> position, int arrange,
                                    CSize client, CSize picture) {
    const LONG w = client.cx, h = client.cy, cw = picture.cx, ch = picture.cy;
    if (!fromFile) return {false, CPoint(w - cw, h - ch)};
    if (position) return {false, *position};
    switch (arrange) {
        case 0:
            return {true, CPoint(0, 0)};
        case 1:
            return {false, CPoint((w - cw) / 2, (h - ch) / 2)};
        case 2:
            return {false, CPoint(0, 0)};
        case 3:
            return {false, CPoint(w - cw, 0)};
        case 4:
            return {false, CPoint(w - cw, h - ch)};
        case 5:
            return {false, CPoint(0, h - ch)};
        default:
            return {false, CPoint(cw, ch)};
    }
}

// All three comma-separated numbers are needed: "10,20" gives nullopt, and any text after the
// third number is ignored.
std::optional<std::array<LONG, 3>> ParsePaneSizes(const std::string& text) {
    long a = 0, b = 0, c = 0;
    if (std::sscanf(text.c_str(), "%ld,%ld,%ld", &a, &b, &c) != 3) return std::nullopt;
    return std::array<LONG, 3>{static_cast<LONG>(a), static_cast<LONG>(b), static_cast<LONG>(c)};
}

// Each size holds two 16-bit halves, and both must be in range: (3 << 16) | 5 is checked as 5 and
// as 3.
bool PaneSizesValid(const std::array<LONG, 3>& sizes) {
    for (LONG v : sizes) {
        const auto bits = static_cast<ULONG>(v);
        if (!HalfInRange(static_cast<LONG>(bits & 0xFFFF)) ||
            !HalfInRange(static_cast<LONG>(bits >> 16)))
            return false;
    }
    return true;
}

CChildView::CChildView(CVantorApp& app, CProfile& profile, ViewHost& host)
    : app_(app), profile_(profile), host_(host), control_(MakeComObject<designer::CVantorCtrl>()) {}

// Stops the control's callbacks before the view they point to goes away.
CChildView::~CChildView() {
    if (control_) control_->Unadvise(this);
}

// Returns -1 when the host cannot create the control or the built-in picture is missing, and 0
// otherwise. A failure to apply the settings goes to CheckCall instead.
int CChildView::OnCreate(designer::Neighbours neighbours) {
    if (FAILED(host_.CreateControl(*control_, kControlId, std::move(neighbours)))) return -1;
    control_->Advise(this);
    _DVantor& c = *control_;
    c.put_MaxCommandName(kMaxCommandName);
    c.put_MaxFormNum(kMaxFormNum);
    c.put_CommandTreeName(BSTR(profile_.GetString(kSettings, kCommandTreeNameKey, "")));
    // A picture file that cannot be read leaves no picture; the built-in one
    // must exist.
    if (app_.general.HasBgImage()) {
        picture_.LoadFromFile(app_.general.bgImagePathName);
    } else if (!picture_.LoadFromResource(kBackgroundPicture)) {
        return -1;
    }
    c.put_AutomaticJoin(app_.general.automaticJoin);
    LoadPaneSizes();
    const HRESULT hr = app_.ApplySettingsToControl(c);
    CheckCall(hr, _DVantor::kIid);
    // The sheet font: the design settings keep the size in tenths of a point.
    ComPtr<IDispatch> fontDispatch;
    c.get_SheetFont(fontDispatch.put());
    auto font = fontDispatch ? fontDispatch.As<IFontDisp>() : ComPtr<IFontDisp>();
    if (!font) CheckCall(E_POINTER, IFontDisp::kIid);
    font->put_Name(BSTR(app_.design.fontFace));
    // For example, a stored 105 becomes a 10.5-point font, used both for the sheet and as the
    // default form font.
    font->put_Size(app_.design.fontSize / 10.0);
    c.put_SheetFont(font.get());
    c.put_DefaultFormFont(font.get());
    c.put_PolicyFile(BSTR(app_.GetManagingServer()));
    c.put_ExtractCondition(TRUE);
    // The log server is handed over only when one is configured.
    if (!app_.GetLogServer().empty()) c.SetLogServer(BSTR(app_.GetLogServer()));
    return 0;
}

void CChildView::OnDestroy() {
    SavePaneSizes();
}

// Missing or unreadable text leaves the control's sizes as they are. Three numbers with any one
// out of range reset all three sizes to 0.
void CChildView::LoadPaneSizes() {
    const auto sizes = ParsePaneSizes(profile_.GetString(kSettings, kPaneSizesKey, ""));
    if (!sizes) return;
    const bool valid = PaneSizesValid(*sizes);
    control_->put_DBTreeSize(valid ? (*sizes)[0] : 0);
    control_->put_TableWindowSize(valid ? (*sizes)[1] : 0);
    control_->put_SettingWindowSize(valid ? (*sizes)[2] : 0);
}

// Writes only when all three sizes are valid, in the same "a,b,c" form that ParsePaneSizes reads.
// An out-of-range size therefore never reaches the profile, and the saved one stays.
void CChildView::SavePaneSizes() {
    std::array<LONG, 3> sizes{};
    control_->get_DBTreeSize(&sizes[0]);
    control_->get_TableWindowSize(&sizes[1]);
    control_->get_SettingWindowSize(&sizes[2]);
    if (!PaneSizesValid(sizes)) return;
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld", static_cast<long>(sizes[0]),
                  static_cast<long>(sizes[1]), static_cast<long>(sizes[2]));
    profile_.WriteString(kSettings, kPaneSizesKey, text);
}

// A saved position is passed only when the settings have one, which lets it win over the
// arrangement in PlaceBackground.
BackgroundPlacement CChildView::Background(CSize picture) const {
    const CGeneralData& g = app_.general;
    std::optional<CPoint> position;
    if (g.HasBgImagePos()) {
        CPoint at;
        g.GetBgImagePos(at);
        position = at;
    }
    return PlaceBackground(g.HasBgImage(), position, g.bgImageArrange, host_.ClientSize(), picture);
}

// Nothing is painted while a document covers the client or there is no picture. Tiling fills the
// whole client rather than starting at a point.
void CChildView::OnPaint(CDC* dc) {
    if (HasVisibleDocument() || !picture_.HasPicture()) return;
    const BackgroundPlacement placed = Background(picture_.GetImageSize(dc));
    if (placed.tiled) {
        const CSize size = host_.ClientSize();
        const CRect client(0, 0, size.cx, size.cy);
        picture_.DrawTiled(dc, &client);
    } else {
        picture_.DrawAt(dc, placed.at);
    }
}

// A running macro hides the document, so the background stays even though the title is set.
bool CChildView::HasVisibleDocument() const {
    return !title_.empty() && !IsMacroRunning();
}

bool CChildView::IsControlConnected() const {
    if (!control_) return false;
    LONG connected = FALSE;
    control_->IsConnected(&connected);
    return connected != FALSE;
}

bool CChildView::IsDocumentModified() const {
    if (!control_) return false;
    LONG modified = FALSE;
    control_->IsFileModified(&modified);
    return modified != FALSE;
}

// Without a visible document the control gets an empty rectangle, which leaves only the background
// showing. The invalidate repaints whichever of the two now shows.
void CChildView::LayoutControl(int cx, int cy) {
    if (!control_) return;
    if (HasVisibleDocument()) {
        host_.MoveControl(CRect(0, 0, cx, cy));
    } else {
        host_.MoveControl(CRect(0, 0, 0, 0));
    }
    host_.Invalidate();
}

void CChildView::LayoutToClient() {
    const CSize size = host_.ClientSize();
    LayoutControl(size.cx, size.cy);
}

// Shows a message box with no owner and the program's caption, and returns the button pressed,
// such as IDYES or IDCANCEL.
int CChildView::Ask(const std::string& text, UINT type) {
    return ui::MessageBox(nullptr, text, "Vantor", type);
}

// ---- file commands

void CChildView::OnFileNew() {
    // The database kind comes from the program's settings only while not connected; a connected
    // control keeps its own.
    if (!IsControlConnected()) control_->put_DBKind(static_cast<SHORT>(app_.GetEffectiveDBKind()));
    macroEditMode_ = false;
    OpenOrCreateCommandDocument(nullptr, false, false);
}

// When the chooser's check box is ticked, a macro file opens for editing instead of running.
void CChildView::OnFileOpen() {
    FileRequest request;
    request.open = true;
    request.title = texts::kOpenTitle;
    request.showCheck = true;
    const auto choice = chooser().Choose(request);
    if (choice) OpenFileByPath(choice->path, choice->readOnly, choice->checked);
}

void CChildView::OnFileSave() {
    if (QuerySaveCommand()) DoSave();
}

void CChildView::OnFileSaveAs() {
    if (QuerySaveCommand()) DoSaveAs(nullptr);
}

// Macro files, as IsMacroFile judges the path, go to running or editing according to that box. Any
// other file opens as a command file, and opening without a connection still counts as success.
bool CChildView::OpenFileByPath(const std::string& path, bool readOnly, bool editMacro) {
    macroEditMode_ = false;
    if (CMacroFile::IsMacroFile(path)) {
        macroEditMode_ = editMacro;
        if (!editMacro) return OpenMacroForRun(path);
        control_->put_ExtractCondition(TRUE);
        return OpenMacroForEdit(path);
    }
    control_->put_ExtractCondition(TRUE);
    const int result = OpenOrCreateCommandDocument(&path, false, readOnly);
    return result == kDocumentOpen || result == kDocumentNotConnected;
}

// Returns kDocumentUnchanged when the current document is kept or no new one can be made, and
// kDocumentNotConnected without recording the path. Returns kDocumentOpen on success, or the
// open's own failure code after a new empty document replaces the file. Clearing title_ on failure
// hides the control again.
int CChildView::OpenOrCreateCommandDocument(const std::string* path, bool useRememberedLogon,
                                            bool readOnly) {
    if (!SaveModified()) return kDocumentUnchanged;
    if (macroFile_) {
        // A command file replaces the macro file, and any run of it.
        macroFile_->Close();
        macroFile_.reset();
        macroScenario_.reset();
        control_->put_DispMessage(TRUE);
    }
    if (!path) {
        ResetDocumentTitle();
        if (!NewCommandDocument(useRememberedLogon)) {
            title_.clear();
            return kDocumentUnchanged;
        }
    } else {
        // The always-read-only setting overrides the caller's flag.
        if (app_.general.GetAlwaysReadOnly()) readOnly = true;
        const int code = OpenCommandDocument(*path, &readOnly);
        if (code == kDocumentNotConnected) {
            LayoutToClient();
            return kDocumentNotConnected;
        }
        if (code != kDocumentOpen) {
            // A file that cannot be opened leaves a new, empty one.
            ResetDocumentTitle();
            if (!NewCommandDocument(useRememberedLogon)) {
                title_.clear();
                return kDocumentUnchanged;
            }
            control_->put_DispVariableItemDialog(TRUE);
            LayoutToClient();
            return code;
        }
        SetDocumentPath(*path, readOnly, true);
    }
    control_->put_DispVariableItemDialog(TRUE);
    LayoutToClient();
    return kDocumentOpen;
}

// Returns true when nothing needs saving or the answer is No, false on Cancel, and the save's
// outcome on Yes. The prompt names the path, or the title while the document has never been saved.
bool CChildView::SaveModified() {
    if (!QuerySaveCommand()) return false;
    if (!IsDocumentModified()) return true;
    const std::string name = pathName_.empty() ? title_ : pathName_;
    switch (Ask(Fill(texts::kFileModified, name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return false;
        case IDYES:
            return DoSave();
        default:
            return true;
    }
}

// A read-only document shows a warning and then asks for a new name. Otherwise the file is written
// in place only if its path is set, exists and has the owner-write bit. A never-saved document or
// a failed status lookup falls back to the Save As dialog.
bool CChildView::DoSave() {
    if (readOnly_) {
        Ask(texts::kOpenedReadOnly, MB_OK | MB_ICONEXCLAMATION);
        return DoSaveAs(nullptr);
    }
    std::error_code ec;
    const auto status = std::filesystem::status(pathName_, ec);
    const bool writable = !pathName_.empty() && std::filesystem::exists(status) &&
                          (status.permissions() & std::filesystem::perms::owner_write) !=
                              std::filesystem::perms::none;
    if (!writable) return DoSaveAs(nullptr);
    return DoSaveAs(&pathName_);
}

// Cuts the title at the first space, #, %, ;, / or backslash: "Sales report" gives "Sales" plus
// the command file extension. A title with none of these is kept whole.
std::string CChildView::ProposedFileName(const std::string& title) {
    const auto cut = title.find_first_of(" #%;/\\");
    return title.substr(0, cut) + texts::kCommandFileExtension;
}

// A null path asks the user for one; in macro edit mode the box is offered, and it starts ticked
// when the macro already holds its command file. A macro refuses a target with the command-file
// extension. With an inner or ticked command file, it saves the control's commands inside the
// macro after clearing the external name; otherwise it saves the macro alone. The path is recorded
// only after a successful save.
bool CChildView::DoSaveAs(const std::string* path) {
    std::string target;
    bool checked = false;
    if (!path) {
        FileRequest request;
        request.open = false;
        request.title = texts::kSaveAsTitle;
        request.initialPath = pathName_.empty() ? ProposedFileName(title_) : pathName_;
        request.showCheck = macroEditMode_;
        request.checked = macroEditMode_ && macroFile_ && macroFile_->HasInnerCommandFile();
        const auto choice = chooser().Choose(request);
        if (!choice) return false;
        target = choice->path;
        checked = choice->checked;
    } else {
        target = *path;
    }
    if (macroEditMode_) {
        if (!macroFile_) return false;
        if (EndsWithNoCase(target, kCommandFileExtension)) {
            Ask(texts::kSplitByImport, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        bool saved = false;
        if (macroFile_->HasInnerCommandFile() || checked) {
            macroFile_->SetCommandFileName("");
            saved = macroFile_->SaveInnerCommandFile(target, ControlCommandFile().get());
        } else {
            saved = macroFile_->Save(target);
        }
        if (saved) SetDocumentPath(target, false, true);
        return saved;
    }
    if (!SaveCommandDocument(target)) return false;
    SetDocumentPath(target, false, true);
    return true;
}

}  // namespace app
