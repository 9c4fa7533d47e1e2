// The record screen's commands as one table: each command's id, the rule
// that enables it (over the state read once per update) and its action.
#include <algorithm>
#include <span>

#include "app/frame/frameinterface.h"
#include "app/output/exportdlgs.h"
#include "app/output/outputdlgs.h"
#include "app/startup/vantorapp.h"
#include "app/view/finddlgs.h"
#include "app/view/vantorview.h"
#include "app/view/viewtexts.h"
#include "designer/strings.h"
#include "ui/dialogs.h"
#include "ui/msgbox.h"

namespace app {

namespace {

// Both the position display and the count display.
constexpr int kBothRecordDisplays = RECORD_POSITION | RECORD_COUNT;

// Replaces only the first "%ld" with the value; for example, a format "%ld rows" with 3 gives "3
// rows". A format without "%ld" is returned unchanged.
std::string FillCount(const char* format, LONG value) {
    std::string text = format;
    const auto at = text.find("%ld");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// A linear search through the mode list.
bool IsOneOf(SHORT mode, std::initializer_list<SHORT> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

// The table of record-screen commands. ExecuteRecordCommand and UpdateRecordCommand find an id's
// entry through Find, and each reads the state once with GetRecordState before using it.
struct RecordCommands {
    using Rule = bool (*)(const CVantorView&, const RecordState&);
    using Action = void (*)(CVantorView&, const RecordState&);
    // Each entry covers the inclusive id range first to last, with first equal to last for single
    // commands. A null action leaves the range to ExecuteRecordCommand.
    struct Entry {
        UINT first;
        UINT last;
        Rule enabled;
        Action action;
        // The mark; none when null.
        Rule checked = nullptr;
    };

    // True from the second record on, so first and previous are disabled at record 0.
    static bool AfterFirst(const CVantorView&, const RecordState& s) {
        return s.recordScreen && s.position > 0;
    }
    // For example, with a count of 10, position 8 is enabled and position 9 is not; a count of 0
    // or 1 never enables it.
    static bool BeforeLast(const CVantorView&, const RecordState& s) {
        return s.recordScreen && s.position < s.count - 1;
    }
    static bool OnRecords(const CVantorView&, const RecordState& s) {
        return s.connected && s.recordScreen;
    }
    static bool Researchable(const CVantorView&, const RecordState& s) {
        return s.connected && s.recordScreen && s.mode != MODE_INSERT;
    }
    // Also needs a control, because the sort and history actions use control_ directly.
    static bool Searching(const CVantorView& v, const RecordState& s) {
        return v.control_ && s.mode == MODE_SEARCH;
    }
    static void Move(CVantorView& v, LONG code) {
        LONG done = FALSE;
        v.control_->MoveRecord(code, &done);
    }
    // Calls a control method whose only argument is a LONG out-value, ignoring that value; the
    // entries use it for insert, mark delete, hide, add history and show history.
    template <HRESULT (_DVantor::*method)(LONG*)>
    static void Call(CVantorView& v, const RecordState&) {
        LONG done = FALSE;
        (v.control_.get()->*method)(&done);
    }
    // Both CSV and XML import go through this rule, each with its own dialog view.
    static bool CanImport(const CVantorView& v, const RecordState& s, UINT view) {
        // The control's import asks for these dialogs; without their views
        // it cannot ask.
        return s.connected && v.Is(&_DVantor::CanImport) && v.ControlHasView(view);
    }
    static bool CanExport(const CVantorView& v, const RecordState& s) {
        return s.connected && !s.fetching && v.Is(&_DVantor::CanExport);
    }
    // The index is the id's offset from ID_FORM_FIRST, and only forms below the control's form
    // count are shown; for example, ID_FORM_FIRST + 2 with two forms does nothing.
    static void ShowForm(CVantorView& v, UINT id) {
        SHORT forms = 0;
        v.control_->GetFormNum(&forms);
        const auto index = static_cast<SHORT>(id - ID_FORM_FIRST);
        if (index < forms) v.viewChange_.ShowForm(index);
    }

    static const Entry* Find(UINT id);
    static std::span<const Entry> Table();
};

std::span<const RecordCommands::Entry> RecordCommands::Table() {
    using RC = RecordCommands;
    // Built once as a function-local static; Find returns the first entry whose range holds the
    // id.
    static const Entry kRecordCommands[] = {
        // Navigation and jump.
        {ID_RECORD_FIRST, ID_RECORD_FIRST, &RC::AfterFirst,
         [](CVantorView& v, const RecordState& s) {
             // ExecuteRecordCommand runs actions without consulting the enabled rule, so each
             // action repeats its own guard.
             if (s.connected && s.recordScreen && s.position != 0) RC::Move(v, MOVE_FIRST);
         }},
        {ID_RECORD_PREVIOUS, ID_RECORD_PREVIOUS, &RC::AfterFirst,
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen && s.position != 0) RC::Move(v, MOVE_PREVIOUS);
         }},
        {ID_RECORD_NEXT, ID_RECORD_NEXT, &RC::BeforeLast,
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen && s.position < s.count) RC::Move(v, MOVE_NEXT);
         }},
        {ID_RECORD_LAST, ID_RECORD_LAST, &RC::BeforeLast,
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen && s.count != s.position + 1) RC::Move(v, MOVE_LAST);
         }},
        {ID_RECORD_JUMP, ID_RECORD_JUMP,
         [](const CVantorView&, const RecordState& s) { return s.connected && s.count > 1; },
         [](CVantorView& v, const RecordState&) { v.OnRecordJump(); }},
        // Editing.
        {ID_RECORD_ADD, ID_RECORD_ADD,
         [](const CVantorView& v, const RecordState& s) {
             return RC::OnRecords(v, s) && IsOneOf(s.mode, {MODE_INSERT, MODE_KEY_UPDATE});
         },
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen && IsOneOf(s.mode, {MODE_INSERT, MODE_KEY_UPDATE}))
                 RC::Call<&_DVantor::InsertRecord>(v, s);
         }},
        {ID_RECORD_MARK_DELETE, ID_RECORD_MARK_DELETE,
         [](const CVantorView& v, const RecordState& s) {
             return RC::OnRecords(v, s) && IsOneOf(s.mode, {MODE_KEY_UPDATE, MODE_KEY_DELETE});
         },
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen &&
                 IsOneOf(s.mode, {MODE_KEY_UPDATE, MODE_KEY_DELETE}))
                 RC::Call<&_DVantor::MarkDeleteRecord>(v, s);
         }},
        {ID_RECORD_HIDE, ID_RECORD_HIDE,
         [](const CVantorView&, const RecordState& s) {
             // Hide is disabled only in the two bulk modes.
             return s.connected && !IsOneOf(s.mode, {MODE_BULK_DELETE, MODE_BULK_UPDATE});
         },
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && !IsOneOf(s.mode, {MODE_BULK_DELETE, MODE_BULK_UPDATE}))
                 RC::Call<&_DVantor::HideRecord>(v, s);
         }},
        {ID_RECORD_EXECUTE, ID_RECORD_EXECUTE,
         [](const CVantorView&, const RecordState& s) {
             // Executing pending changes needs an edit mode and no running fetch.
             return s.connected && !s.fetching && s.recordScreen && s.mode != MODE_SEARCH;
         },
         [](CVantorView& v, const RecordState&) { v.OnExecutePending(); }},
        {ID_RECORD_IN_PLACE, ID_RECORD_IN_PLACE,
         [](const CVantorView& v, const RecordState& s) {
             return RC::OnRecords(v, s) && s.sheetShown;
         },
         [](CVantorView& v, const RecordState& s) {
             if (RC::OnRecords(v, s) && s.sheetShown) v.control_->SheetInPlaceEdit();
         }},
        {ID_RECORD_PROPERTIES, ID_RECORD_PROPERTIES, &RC::OnRecords,
         [](CVantorView& v, const RecordState& s) {
             if (RC::OnRecords(v, s)) v.control_->ShowColumnItemList();
         }},
        // Searching.
        {ID_RESEARCH, ID_RESEARCH, &RC::Researchable,
         [](CVantorView& v, const RecordState&) { v.OnReSearch(v.host_.IsAltKeyDown()); }},
        {ID_NARROW_SEARCH, ID_NARROW_SEARCH, &RC::Researchable,
         [](CVantorView& v, const RecordState&) { v.OnReSearch(true); }},
        {ID_RECORD_SQL, ID_RECORD_SQL,
         [](const CVantorView& v, const RecordState& s) {
             // SQL editing is disabled while a macro runs or a fetch is running, and needs the
             // control's SQL dialog view.
             return s.connected && !s.macro && !s.fetching && v.Is(&_DVantor::CanEditSQL) &&
                    v.ControlHasView(kSqlDialogTemplate);
         },
         [](CVantorView& v, const RecordState&) { v.OnRecordEditSql(); }},
        {ID_SORT_ASCENDING, ID_SORT_ASCENDING, &RC::Searching,
         [](CVantorView& v, const RecordState& s) {
             LONG done = FALSE;
             // Ascending and descending differ only in the first argument, 1 or -1.
             if (RC::Searching(v, s)) v.control_->SortResultSet(1, -1, &done);
         }},
        {ID_SORT_DESCENDING, ID_SORT_DESCENDING, &RC::Searching,
         [](CVantorView& v, const RecordState& s) {
             LONG done = FALSE;
             if (RC::Searching(v, s)) v.control_->SortResultSet(-1, -1, &done);
         }},
        {ID_ADD_HISTORY, ID_ADD_HISTORY,
         [](const CVantorView& v, const RecordState& s) {
             return RC::Searching(v, s) && v.ControlHasView(kAddHistoryTemplate);
         },
         [](CVantorView& v, const RecordState& s) {
             if (RC::Searching(v, s)) RC::Call<&_DVantor::AddHistory>(v, s);
         }},
        {ID_SEARCH_HISTORY, ID_SEARCH_HISTORY,
         [](const CVantorView& v, const RecordState&) {
             // Enabled only when the control reports at least one history entry; the mark follows
             // IsVisibleHistory.
             LONG n = 0;
             if (v.control_) v.control_->GetHistoryCount(&n);
             return n > 0;
         },
         [](CVantorView& v, const RecordState& s) {
             if (v.control_) RC::Call<&_DVantor::ShowHistory>(v, s);
         },
         [](const CVantorView& v, const RecordState&) {
             return v.Is(&_DVantor::IsVisibleHistory);
         }},
        {ID_FIND_CURRENT_TEXT, ID_FIND_CURRENT_TEXT, &RC::OnRecords,
         [](CVantorView& v, const RecordState&) { v.OnFindCurrentText(); }},
        {ID_FIND_AGAIN, ID_FIND_AGAIN, &RC::OnRecords,
         [](CVantorView& v, const RecordState&) { v.OnFindAgain(); }},
        {ID_EDIT_FIND, ID_EDIT_FIND, &RC::OnRecords,
         [](CVantorView& v, const RecordState&) { v.OnFindReplace(false); }},
        {ID_EDIT_REPLACE, ID_EDIT_REPLACE,
         [](const CVantorView&, const RecordState& s) {
             // Replace is disabled in key-delete and both bulk modes; find has no mode limit.
             return s.connected &&
                    !IsOneOf(s.mode, {MODE_KEY_DELETE, MODE_BULK_DELETE, MODE_BULK_UPDATE});
         },
         [](CVantorView& v, const RecordState&) { v.OnFindReplace(true); }},
        // Display and import.
        {ID_SHEET, ID_SHEET,
         [](const CVantorView&, const RecordState& s) { return s.recordScreen; },
         [](CVantorView& v, const RecordState& s) {
             if (s.connected && s.recordScreen) v.viewChange_.ShowSheet();
         },
         [](const CVantorView& v, const RecordState& s) {
             // Checked only on the record screen while the display index is the sheet's.
             return s.recordScreen && v.viewChange_.GetDisplayIndex() == kDisplaySheetIndex;
         }},
        {ID_DEFAULT_FORM, ID_DEFAULT_FORM, &RC::OnRecords,
         [](CVantorView& v, const RecordState& s) {
             if (RC::OnRecords(v, s)) v.viewChange_.ShowDefaultForm();
         }},
        {ID_FORM_FIRST, ID_FORM_LAST,
         [](const CVantorView&, const RecordState& s) { return s.connected; }, nullptr},
        {ID_IMPORT_CSV, ID_IMPORT_CSV,
         [](const CVantorView& v, const RecordState& s) {
             // CSV import needs the matching dialog view, and XML import needs the XML one.
             return RC::CanImport(v, s, kImportMatchingTemplate);
         },
         [](CVantorView& v, const RecordState&) { v.OnImport(false); }},
        {ID_IMPORT_XML, ID_IMPORT_XML,
         [](const CVantorView& v, const RecordState& s) {
             return RC::CanImport(v, s, kImportXmlTemplate);
         },
         [](CVantorView& v, const RecordState&) { v.OnImport(true); }},
        {ID_EXPORT_FILE, ID_EXPORT_FILE, &RC::CanExport,
         [](CVantorView& v, const RecordState&) { v.OnExport(true); }},
        {ID_EXPORT_APPLICATION, ID_EXPORT_APPLICATION, &RC::CanExport,
         [](CVantorView& v, const RecordState&) { v.OnExport(false); }},
    };
    // The span views the static array, so it stays valid for the whole program.
    return kRecordCommands;
}

// Returns null for ids outside every range, which makes both callers return false.
const RecordCommands::Entry* RecordCommands::Find(UINT id) {
    for (const Entry& e : Table())
        if (id >= e.first && id <= e.last) return &e;
    return nullptr;
}

// Every field is read once here; without a control, position and count keep RecordState's own
// initial values.
RecordState CVantorView::GetRecordState() const {
    RecordState s;
    s.connected = IsControlConnected();
    s.recordScreen = IsRecordScreen();
    s.fetching = IsFetching();
    s.macro = IsMacroRunning();
    s.sheetShown = SheetShown();
    s.mode = CurrentMode();
    if (control_) {
        control_->GetRecordPos(&s.position);
        control_->GetRecordNum(&s.count);
    }
    return s;
}

// A grid display counts as the sheet; without a control the display stays 0.
bool CVantorView::SheetShown() const {
    SHORT display = 0;
    if (control_) control_->GetDisplayMode(&display);
    return display == designer::kDisplayGrid;
}

// Asks the control module's dialog registry whether the template's view exists.
bool CVantorView::ControlHasView(UINT templateId) const {
    return ui::DialogRegistry::Of(designer::kControlModuleName).HasView(templateId);
}

// Without a control the count is 0.
LONG CVantorView::RecordCount() const {
    LONG count = 0;
    if (control_) control_->GetRecordNum(&count);
    return count;
}

// Leaves edit mode for search and puts the frame back on the main screen with the new count.
void CVantorView::BackToSearchWithCount() {
    control_->put_Mode(MODE_SEARCH);
    if (CFrameInterface* f = frame()) {
        f->SetScreen(SCREEN_MAIN);
        f->SetRecordCount(RECORD_COUNT, RecordCount());
    }
}

CReplaceData& CVantorView::FindSettings() const {
    return app_.replace;
}

// Runs the entry's action with the state just read; for the form range it shows the form only on
// the record screen.
bool CVantorView::ExecuteRecordCommand(UINT id) {
    const RecordCommands::Entry* e = RecordCommands::Find(id);
    if (!e) return false;
    const RecordState s = GetRecordState();
    if (e->action) {
        e->action(*this, s);
    } else if (id >= ID_FORM_FIRST && id <= ID_FORM_LAST && s.recordScreen) {
        RecordCommands::ShowForm(*this, id);
    }
    return true;
}

// The three pane ids are answered before the table and are always enabled.
bool CVantorView::UpdateRecordCommand(UINT id, CommandState& state) {
    const RecordState s = GetRecordState();
    // The text stays empty unless the current mode is in the list; which selects the inserted,
    // updated or deleted count, in GetUpdateRecordNum's order. For example, key-update mode with 4
    // updates fills kUpdatedCount with 4.
    auto pending = [&](const char* format, std::initializer_list<SHORT> modes, int which) {
        state.enabled = true;
        state.text = std::string();
        if (!control_ || !IsOneOf(s.mode, modes)) return true;
        LONG counts[3] = {0, 0, 0};
        control_->GetUpdateRecordNum(&counts[0], &counts[1], &counts[2]);
        state.text = FillCount(format, counts[which]);
        return true;
    };
    switch (id) {
        case ID_PANE_INSERTED:
            return pending(texts::kInsertedCount, {MODE_INSERT, MODE_KEY_UPDATE}, 0);
        case ID_PANE_UPDATED:
            return pending(texts::kUpdatedCount, {MODE_KEY_UPDATE}, 1);
        case ID_PANE_DELETED:
            return pending(texts::kDeletedCount, {MODE_KEY_DELETE, MODE_KEY_UPDATE}, 2);
        default:
            break;
    }
    const RecordCommands::Entry* e = RecordCommands::Find(id);
    if (!e) return false;
    state.enabled = e->enabled(*this, s);
    if (e->checked) state.check = e->checked(*this, s) ? 1 : 0;
    // Form marks are set after the checked rule: form n is checked when the display index is
    // kDisplayFirstForm + n.
    if (id >= ID_FORM_FIRST && id <= ID_FORM_LAST && s.recordScreen)
        state.check = viewChange_.GetDisplayIndex() ==
                              kDisplayFirstForm + static_cast<int>(id - ID_FORM_FIRST)
                          ? 1
                          : 0;
    return true;
}

// ---- the record screen's actions

void CVantorView::OnRecordSlider(LONG index) {
    // The slider's range ends at the count; a stale index moves nothing.
    if (!control_ || index < 0 || index >= RecordCount()) return;
    LONG done = FALSE;
    control_->MoveRecord(index, &done);
    // Only the position display follows the slider.
    if (CFrameInterface* f = frame()) f->SetRecordPosition(RECORD_POSITION, index);
}

// Writes pending edits with UpdateSQL and returns to search with the new count, or warns when the
// mode has nothing to write.
void CVantorView::OnExecutePending() {
    const RecordState s = GetRecordState();
    if (!s.connected || !s.recordScreen || s.mode == MODE_SEARCH) return;
    LONG inserted = 0, updated = 0, deleted = 0;
    control_->GetUpdateRecordNum(&inserted, &updated, &deleted);
    // The bulk modes work on the database's rows, never on marked records.
    const bool nothing =
        (s.mode == MODE_INSERT && inserted == 0) ||
        (s.mode == MODE_KEY_UPDATE && inserted == 0 && updated == 0 && deleted == 0) ||
        (s.mode == MODE_KEY_DELETE && deleted == 0);
    if (nothing) {
        Ask(texts::kNothingToDo, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    LONG ok = FALSE;
    control_->UpdateSQL(&ok);
    // On failure the record screen and its pending edits stay as they are.
    if (!ok) return;
    BackToSearchWithCount();
}

void CVantorView::OnReSearch(bool narrow) {
    // Research is refused in insert mode, matching the Researchable rule.
    if (!IsControlConnected() || CurrentMode() == MODE_INSERT) return;
    CFrameInterface* f = frame();
    if (IsFetching()) {
        // Only the cancel: the fetch ends here as if the control had ended it.
        const LONG count = RecordCount();
        // The count is read before CancelFetch, so OnFetchEnd receives it as it stood.
        CancelFetch();
        OnFetchEnd(0, count);
        return;
    }
    // While the query runs, the frame shows position 0 and count -1; on failure both are restored
    // from the control.
    if (f) {
        f->SetRecordPosition(kBothRecordDisplays, 0);
        f->SetRecordCount(kBothRecordDisplays, -1);
        f->EnableRecordInfo(kBothRecordDisplays, TRUE);
    }
    LONG ok = FALSE;
    if (narrow) {
        control_->ReQuerySQL(FALSE, &ok);
    } else {
        control_->QuerySQL(FALSE, &ok);
    }
    // A failed query returns without setting the fetching flag.
    if (!ok) {
        if (f) {
            LONG position = 0;
            control_->GetRecordPos(&position);
            f->SetRecordPosition(kBothRecordDisplays, position);
            f->SetRecordCount(kBothRecordDisplays, RecordCount());
            f->EnableRecordInfo(kBothRecordDisplays, TRUE);
        }
        return;
    }
    // After a successful query, the display target is copied from output_ into a new output
    // object, and its detail and form name go to viewChange_.
    SetFetching(true);
    ComPtr<IOutputInfo> screen = NewOutputInfo();
    CheckCall(output_.PutDisplayTo(screen.get()), IOutputInfo::kIid);
    OUTPUT_KIND detail{};
    screen->get_Detail(&detail);
    BSTR form;
    screen->get_FormName(&form);
    viewChange_.Set(static_cast<SHORT>(detail), form.str());
    if (f) f->SetRecordPosition(RECORD_POSITION, 0);
}

void CVantorView::OnRecordEditSql() {
    // Refused during a fetch, and also when there is neither a connection nor a running macro.
    if (!(IsControlConnected() || IsMacroRunning()) || IsFetching()) return;
    LONG ok = FALSE;
    control_->EditSQL2(&ok);
    if (!ok) return;
    CFrameInterface* f = frame();
    if (CurrentMode() != MODE_SEARCH) {
        control_->put_Mode(MODE_SEARCH);
        if (f) f->SetScreen(SCREEN_MAIN);
    }
    if (f) f->SetRecordCount(RECORD_COUNT, RecordCount());
}

// Searches with the saved case, width and direction settings.
void CVantorView::FindText(const std::string& text) {
    const CReplaceData& settings = FindSettings();
    LONG selection = FALSE;
    // A multi-selection can limit the search only while the sheet is shown.
    if (SheetShown()) control_->IsSheetMultiSelected(&selection);
    LONG found = FALSE;
    control_->FindString(BSTR(text), settings.GetCase(), settings.GetFullHalf(),
                         settings.GetDirection(), selection, &found);
}

// Searches for the text under the cursor, then adds it to the search history; empty text does
// nothing.
void CVantorView::OnFindCurrentText() {
    if (!IsControlConnected() || !IsRecordScreen()) return;
    BSTR text;
    control_->GetCurrentText(&text);
    if (text.str().empty()) return;
    FindText(text.str());
    // The text is added after the search has run.
    FindSettings().AddSearchText(text.str());
}

// Repeats the search with the first history entry; with an empty history it does nothing.
void CVantorView::OnFindAgain() {
    if (!IsControlConnected() || !IsRecordScreen()) return;
    const auto& history = FindSettings().SearchHistory();
    if (history.empty()) return;
    FindText(history.front());
}

// The dialog is given the current text, whether the sheet is shown and whether the sheet has a
// multi-selection.
void CVantorView::OnFindReplace(bool replace) {
    if (!IsControlConnected() || !IsRecordScreen()) return;
    BSTR text;
    control_->GetCurrentText(&text);
    const bool sheet = SheetShown();
    LONG multi = FALSE;
    if (sheet) control_->IsSheetMultiSelected(&multi);
    CReplaceDlg dialog(*control_, FindSettings(), replace ? TRUE : FALSE, sheet ? TRUE : FALSE,
                       sheet && multi ? TRUE : FALSE, text.str());
    dialog.SetBusy(host_.Busy());
    dialog.DoModal();
}

// The dialog gets the control and the frame, which may be null.
void CVantorView::OnRecordJump() {
    if (!IsControlConnected() || !IsRecordScreen()) return;
    CRecordJumpDlg dialog(*control_, frame());
    dialog.DoModal();
}

// XML import keeps the IMPORT_XML kind with no header; CSV takes the separator and header row from
// the chooser. Cancelling either chooser returns before the control is called.
void CVantorView::OnImport(bool xml) {
    if (!IsControlConnected() || IsFetching() || !Is(&_DVantor::CanImport)) return;
    // An injected chooser takes precedence over the program's own.
    ImportChooser& chooser = importChooser_ ? *importChooser_ : ProgramImportChooser();
    SHORT kind = IMPORT_XML;
    LONG header = FALSE;
    std::string path;
    if (xml) {
        auto chosen = chooser.ChooseXml();
        if (!chosen) return;
        path = *chosen;
    } else {
        auto chosen = chooser.ChooseCsv();
        if (!chosen) return;
        // A tab-separated choice maps to IMPORT_TAB, and any other to IMPORT_COMMA.
        kind = chosen->tabSeparated ? IMPORT_TAB : IMPORT_COMMA;
        header = chosen->firstRowHeader ? TRUE : FALSE;
        path = chosen->path;
    }
    if (CFrameInterface* f = frame()) f->EnableRecordInfo(kBothRecordDisplays, TRUE);
    LONG ok = FALSE;
    control_->Import(kind, header, BSTR(path), &ok);
}

// fileExport_ and appExport_ each keep their own last settings, which seed the dialog and are
// updated only after OK; cancelling leaves the stored settings unchanged.
void CVantorView::OnExport(bool toFile) {
    if (!IsControlConnected() || IsFetching() || !Is(&_DVantor::CanExport)) return;
    // A reference, so the dialog's choices are saved back into the view's own settings.
    COutputInfo& record = toFile ? fileExport_ : appExport_;
    ComPtr<IOutputInfo> info = NewOutputInfo();
    CheckCall(toFile ? record.PutFileTo(info.get()) : record.PutApplicationTo(info.get()),
              IOutputInfo::kIid);
    // Only the sheet has a selection to export.
    const BOOL selection = SheetShown() ? TRUE : FALSE;
    // The stored all-records choice seeds the dialog.
    const BOOL all = record.exportOption ? TRUE : FALSE;
    BOOL allChosen = TRUE;
    if (toFile) {
        CExportFileDlg dialog(control_.get(), info.get(), selection, all);
        if (dialog.DoModal() != IDOK) return;
        CheckCall(record.GetFileFrom(info.get()), IOutputInfo::kIid);
        // The record keeps its file name apart from the object's settings.
        record.fileName = dialog.GetFileName();
        allChosen = dialog.IsAllRecords();
    } else {
        CExportAppDlg dialog(control_.get(), info.get(), selection, all);
        if (dialog.DoModal() != IDOK) return;
        CheckCall(record.GetApplicationFrom(info.get()), IOutputInfo::kIid);
        allChosen = dialog.IsAllRecords();
    }
    // The all-records choice is saved for the next export of the same kind.
    record.exportOption = allChosen ? TRUE : FALSE;
    LONG ok = FALSE;
    control_->Export(info.get(), allChosen, &ok);
}

// The output button is refreshed only when the dialog ends with OK.
void CVantorView::OnOutputDetail() {
    if (!IsControlConnected()) return;
    COutputDetailDlg dialog(control_.get(), &output_);
    if (dialog.DoModal() == IDOK) UpdateOutputButton();
}

}  // namespace app
