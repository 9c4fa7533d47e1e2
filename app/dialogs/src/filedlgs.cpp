/*
 * The command and macro file dialogs and the list box of file paths. Process-wide seams hold the
 * default-folder source, the macro inspector and the details service; callers set them, and these
 * dialogs only read them. CQorFileDialog also shares a memory of the last folder and the last
 * filter entry. The constructor seeds its model from that memory, DoModal and OnTypeChanged update
 * it, and ResetMemory clears it. Each dialog fills its model's fields and extra controls.
 * RunFileDialog then shows them and calls back through the On… handlers.
 */
#include "dialogs/filedlgs.h"

#include "settings/files.h"
#include "shared/dlghelpers.h"
#include "text/encoding.h"
#include "ui/system.h"

namespace {

// Filters in the pipe-separated "name|pattern|" form, ended by "||". The combined one has four
// entries: both kinds, command files, macro files and all files.
constexpr std::string_view kCombinedFilter =
    "Vantorコマンド及びマクロ(*.kqf,*.vmq)|*.kqf;*.vmq|Vantorコマンドファイル(*.kqf)|*.kqf|"
    "Vantorマクロファイル(*.vmq)|*.vmq|すべてのファイル (*.*)|*.*||";
constexpr std::string_view kCommandFilter =
    "Vantorコマンドファイル(*.kqf)|*.kqf|すべてのファイル (*.*)|*.*||";
constexpr std::string_view kMacroFilter =
    "Vantorマクロファイル(*.vmq)|*.vmq|すべてのファイル (*.*)|*.*||";
// The combined filter's entry of macro files (1-based).
constexpr int kMacroEntry = 3;

// The filters in Qt's form, converted once.
const std::vector<std::string>& Filters(std::string_view which) {
    static const std::vector<std::string> combined = QtFileFilters(kCombinedFilter);
    static const std::vector<std::string> command = QtFileFilters(kCommandFilter);
    static const std::vector<std::string> macro = QtFileFilters(kMacroFilter);
    // Compares contents, not addresses. Any string other than the first two gets the macro list.
    if (which == kCombinedFilter) return combined;
    if (which == kCommandFilter) return command;
    return macro;
}

// Process-wide hooks set from outside. The shared_ptrs keep the inspector and service alive while
// they are set.
struct Seams {
    std::function<std::string()> defaultFolder;
    std::shared_ptr<MacroFileInspector> inspector;
    std::shared_ptr<FileDetailsService> details;
};

Seams& TheSeams() {
    static Seams seams;
    return seams;
}

// lastFilterIndex is 1-based, and its default of 1 is the first filter entry.
struct Memory {
    std::string lastFolder;
    int lastFilterIndex = 1;
};

Memory& TheMemory() {
    static Memory memory;
    return memory;
}

// "/a/b.kqf" gives "/a", "/b.kqf" gives "/", and a name with no slash gives "".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void SetDefaultFolderSource(std::function<std::string()> source) {
    TheSeams().defaultFolder = std::move(source);
}

// A source that is unset or returns an empty string falls back to the documents folder.
std::string DefaultFolder() {
    if (TheSeams().defaultFolder) {
        std::string folder = TheSeams().defaultFolder();
        if (!folder.empty()) return folder;
    }
    return GetMyDocumentsFolder();
}

void SetMacroFileInspector(std::shared_ptr<MacroFileInspector> inspector) {
    TheSeams().inspector = std::move(inspector);
}

// Null while no inspector has been set, as GetFileDetailsService is for the service.
MacroFileInspector* GetMacroFileInspector() {
    return TheSeams().inspector.get();
}

void SetFileDetailsService(std::shared_ptr<FileDetailsService> service) {
    TheSeams().details = std::move(service);
}

FileDetailsService* GetFileDetailsService() {
    return TheSeams().details.get();
}

// ---- command and macro files

const std::string& CQorFileDialog::LastFolder() {
    return TheMemory().lastFolder;
}

int CQorFileDialog::LastFilterIndex() {
    return TheMemory().lastFilterIndex;
}

// Back to the first-run state, so the next dialog asks DefaultFolder again and uses filter entry
// 1.
void CQorFileDialog::ResetMemory() {
    TheMemory() = Memory{};
}

CQorFileDialog::CQorFileDialog(BOOL bOpenFileDialog, std::string_view title,
                               std::string_view fileName, DWORD flags, CWnd* parent,
                               BOOL editModeCheck, BOOL writeCommandFileCheck)
    : parent_(parent),
      editModeCheck_(editModeCheck),
      writeCommandFileCheck_(writeCommandFileCheck) {
    this->title = std::string(title);
    open = bOpenFileDialog != FALSE;
    overwritePrompt = true;
    this->fileName = std::string(fileName);
    // A name without a folder opens in the last folder, the default folder
    // the first time.
    if (this->fileName.empty() || this->fileName.front() != '/') {
        Memory& memory = TheMemory();
        if (memory.lastFolder.empty()) memory.lastFolder = DefaultFolder();
        folder = memory.lastFolder;
    } else {
        folder = FolderOf(this->fileName);
    }
    // Open dialogs use the remembered entry, changed from 1-based to 0-based. A save in edit mode
    // preselects the macro entry (index 2). A plain save offers only command files.
    if (open) {
        filters = Filters(kCombinedFilter);
        filterIndex = TheMemory().lastFilterIndex - 1;
    } else if (editModeCheck) {
        filters = Filters(kCombinedFilter);
        filterIndex = kMacroEntry - 1;
    } else {
        filters = Filters(kCommandFilter);
        filterIndex = 0;
    }
    // A remembered or chosen entry beyond the list, such as index 5 with four entries, falls back
    // to 0.
    if (filterIndex < 0 || filterIndex >= static_cast<int>(filters.size())) filterIndex = 0;
    defaultSuffix = "kqf";
    // Each control is made in place and filled: GCC 12 misreads copying a
    // braced one in (a false -Warray-bounds in a Release build).
    FileDialogControl& details = controls.emplace_back();
    // Made hidden here; OnInitDialog shows the box only when a details service exists.
    details.id = IDC_FILE_DETAILS;
    details.text = "詳細情報(&D)...";
    details.button = true;
    details.visible = false;
    FileDialogControl& editMode = controls.emplace_back();
    editMode.id = IDC_FILE_EDITMODE;
    editMode.text = "編集モードでマクロファイルを開く(&M)";
    editMode.visible = false;
    // The read-only box exists only on open dialogs and only when the caller did not pass
    // kHideReadOnly.
    if (open && !(flags & kHideReadOnly)) {
        FileDialogControl& box = controls.emplace_back();
        box.id = IDC_FILE_READONLY;
        box.text = "読み取り専用ファイルとして開く(&R)";
    }
}

// Must run before RunFileDialog, as DoModal ensures. Both controls it dereferences are always made
// by the constructor.
void CQorFileDialog::OnInitDialog() {
    // The details need someone to show them.
    Control(IDC_FILE_DETAILS)->visible = GetFileDetailsService() != nullptr;
    FileDialogControl& box = *Control(IDC_FILE_EDITMODE);
    box.visible = optionShown_;
    if (!optionShown_) return;
    // On an open dialog the box stays disabled until OnSelectionChanged finds a macro file that
    // includes a command file.
    if (open) {
        // Nothing is selected yet, so no macro file either.
        box.checked = false;
        box.enabled = false;
        editModeCheck_ = FALSE;
    } else {
        box.text = "コマンドファイルも書き込む(&I)";
        // When the caller passes TRUE, the box is checked and disabled, so the user cannot turn it
        // off.
        box.checked = writeCommandFileCheck_ != FALSE;
        // Set by the caller, writing the command file is forced.
        box.enabled = !writeCommandFileCheck_;
    }
}

INT_PTR CQorFileDialog::DoModal() {
    OnInitDialog();
    INT_PTR result = RunFileDialog(*this, parent_);
    // Only an accepted dialog updates the remembered folder. A chosen path with no slash empties
    // it, and the next dialog then asks DefaultFolder again.
    if (result == IDOK) TheMemory().lastFolder = FolderOf(chosenPath);
    return result;
}

void CQorFileDialog::OnSelectionChanged(const std::string& path) {
    // Save dialogs ignore selection changes and keep their controls as OnInitDialog set them.
    if (!open) return;
    MacroFileInspector* inspector = GetMacroFileInspector();
    // With no inspector no file counts as a macro, so edit mode stays disabled and details stay
    // enabled.
    const bool macro = !path.empty() && inspector && inspector->IsVantorMacro(path);
    Control(IDC_FILE_EDITMODE)->enabled = macro && inspector->IsIncludeCommandFile(path);
    // A macro file's details wait for its information dialog.
    Control(IDC_FILE_DETAILS)->enabled = !macro;
}

void CQorFileDialog::OnTypeChanged(int index) {
    // Stored 1-based. Only open dialogs remember the entry.
    if (open && index >= 0) TheMemory().lastFilterIndex = index + 1;
}

// The base handler records the check on the control first, then the matching flag follows it. Ids
// other than these two reach neither.
void CQorFileDialog::OnCheckClicked(int id, bool checked) {
    if (id == IDC_FILE_READONLY) {
        FileDialogModel::OnCheckClicked(id, checked);
        readOnly_ = checked;
        return;
    }
    if (id != IDC_FILE_EDITMODE) return;
    FileDialogModel::OnCheckClicked(id, checked);
    if (open) {
        editModeCheck_ = checked;
    } else {
        writeCommandFileCheck_ = checked;
    }
}

void CQorFileDialog::OnButtonClicked(int id, const std::string& selectedPath) {
    if (id != IDC_FILE_DETAILS) return;
    FileDetailsService* details = GetFileDetailsService();
    // Details are shown only for an existing file that is not a folder. Whether Ctrl is held at
    // the click is passed along.
    if (!details || selectedPath.empty() || !FileExists(selectedPath) ||
        FolderExists(selectedPath)) {
        return;
    }
    details->ShowDetails(selectedPath, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

// The macro dialog always starts in the default folder, never touches the shared memory, and adds
// the include box only when saving.
CQorMacroFileDlg::CQorMacroFileDlg(BOOL bOpenFileDialog, std::string_view fileName) {
    open = bOpenFileDialog != FALSE;
    overwritePrompt = true;
    this->fileName = std::string(fileName);
    folder = DefaultFolder();
    filters = Filters(kMacroFilter);
    defaultSuffix = "vmq";
    if (!open) {
        FileDialogControl& include = controls.emplace_back();
        include.id = IDC_MACRO_INCLUDE;
        include.text = "コマンドファイルを含める(&I)";
    }
}

INT_PTR CQorMacroFileDlg::DoModal() {
    return RunFileDialog(*this, nullptr);
}

// Open dialogs have no include box, so the answer there is FALSE.
BOOL CQorMacroFileDlg::IsIncludeCommandFile() const {
    const FileDialogControl* box = Control(IDC_MACRO_INCLUDE);
    return box && box->checked;
}

// ---- the list of file paths

int CQorFileListBox::ItemHeight(CDC* dc) {
    // The default GUI font's height plus a quarter, e.g. 16 becomes 20. The previous font is put
    // back when there was one.
    CGdiObject* old = dc->SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old) dc->SelectObject(static_cast<CFont*>(old));
    return tm.tmHeight * 5 / 4;
}

// Returns the path unchanged when it fits. Otherwise it tries to keep fewer and fewer whole
// characters around "...", with the tail getting the odd one. For example, with 10 characters and
// keep 9, it tries the first 4 characters + "..." + the last 5. If nothing fits, the last and
// shortest try is returned.
std::string CQorFileListBox::FitPath(CDC* dc, std::string_view path, int width) {
    if (dc->GetTextExtent(path).cx <= width) return std::string(path);
    // Whole characters from both ends, the end (the file's name) first.
    std::vector<std::size_t> starts;
    // Records each character's starting byte offset, so cuts never split a UTF-8 sequence.
    for (std::size_t i = 0; i < path.size();) {
        starts.push_back(i);
        char32_t cp;
        NextUtf8(path, i, cp);
    }
    const std::size_t n = starts.size();
    std::string best = "...";
    for (std::size_t keep = n; keep-- > 0;) {
        const std::size_t tail = (keep + 1) / 2, head = keep - tail;
        const std::size_t headEnd = head < n ? starts[head] : path.size();
        const std::size_t tailStart = starts[n - tail];
        std::string text = std::string(path.substr(0, headEnd)) + "..." +
                           std::string(path.substr(tail ? tailStart : path.size()));
        if (dc->GetTextExtent(text).cx <= width) return text;
        best = text;
    }
    return best;
}

void CQorFileListBox::DrawItem(CDC* dc, const CRect& item, std::string_view path, UINT action,
                               UINT state) {
    const bool selected = (state & ODS_SELECTED) != 0;
    // Background, colours and text are redrawn only for a full draw or a selection change.
    if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
        dc->FillSolidRect(&item, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc->SetBkMode(TRANSPARENT);
        dc->SelectStockObject(DEFAULT_GUI_FONT);
        // Insets of 2 pixels sideways and 1 pixel vertically; the path is fitted to the inner
        // width.
        CRect text(item.left + 2, item.top + 1, item.right - 2, item.bottom - 1);
        dc->DrawText(FitPath(dc, path, text.Width()), &text,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    // A focus change alone only toggles the focus rectangle.
    const bool focus = (state & ODS_FOCUS) != 0;
    // DrawFocusRect inverts, so a focus notice toggles the rectangle, and a full draw adds it only
    // when the row has the focus.
    if ((action & ODA_FOCUS) || ((action & ODA_DRAWENTIRE) && focus)) dc->DrawFocusRect(&item);
}
