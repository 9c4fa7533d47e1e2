// The record screen over a real SQLite result shown in the real grid: the
// commands' enabling by record and mode, re-searching, the find and replace
// dialog and the record jump through the control, and the import.
#include <gtest/gtest.h>

#include <thread>

#include "app/output/exportdlgs.h"
#include "app/output/htmlformat.h"
#include "app/output/outputdlgs.h"
#include "app/view/finddlgs.h"
#include "core/columncondition.h"
#include "designer/import/dialogs.h"
#include "designer/output/outside.h"
#include "designer/strings.h"
#include "text/encoding.h"
#include "ui/dialogs.h"
#include "ui/fakehost.h"
#include "ui/system.h"
#include "viewfixture.h"

namespace {

using namespace viewtest;
using app::CRecordJumpDlg;
using app::CReplaceDlg;

// The import's file choices, in the order asked.
class ScriptedImport final : public app::ImportChooser {
  public:
    // Left unset, the chooser answers the view with no CSV choice; the import test fills it just
    // before executing the CSV import.
    std::optional<app::CsvImportChoice> csv;
    std::optional<std::string> xml;
    // Returns the stored choice as it stands on every call, so the same file is offered each time
    // the view asks until the test assigns the field again.
    std::optional<app::CsvImportChoice> ChooseCsv() override { return csv; }
    std::optional<std::string> ChooseXml() override { return xml; }
};

// Unlike the macro fixture, this one runs over the SQLite base only, on a real host window inside
// a fake desktop, with every modal dialog answered by the scripted runner.
class RecordScreen : public ViewTest {
  protected:
    // The desktop goes in first, before Create() or any run can make a window, and the runner is
    // installed so each modal the view opens is handed to the next queued script.
    RecordScreen() {
        ui::SetDesktop(desktop_);
        host_.realWindow = true;
        SetDialogRunner(runner_);
    }
    // Teardown runs in reverse of setup: the control is disconnected and the view destroyed before
    // the host window is dropped and the desktop removed.
    ~RecordScreen() override {
        // The control's window goes while the fake desktop is there.
        if (view_) {
            LONG ok = FALSE;
            view_->control()->Disconnect(&ok);
            view_->OnDestroy();
            view_.reset();
        }
        // The host's window goes only after the view, whose control window it holds.
        host_.window.reset();
        // Both hooks are reset to null so a later test starts with the defaults.
        SetDialogRunner(nullptr);
        ui::SetDesktop(nullptr);
    }

    // Five rows shown on the record screen, the first current.
    void ShowRows() {
        // Rows 1 and 4 both contain "apple", so the find and replace tests have two matches to
        // walk; "banana" and "date" are the only other names with an "a".
        ASSERT_TRUE(db_.ok());
        db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
        db_.Shell(
            "INSERT INTO t VALUES (1, 'apple'), (2, 'banana'), (3, 'cherry'), (4, 'apple pie'), "
            "(5, 'date')");
        Create();
        // Set before the command file is made, so every import command the view runs asks import_
        // for its file.
        view().SetImportChooser(&import_);
        NewFileWithCommand("t", "c");
        // Leaves record 0 current, as Position() reads it.
        Run();
    }
    // Runs the current command, completes the fetch and delivers the posted messages, then
    // requires the record screen; a failed assertion here returns from Run only.
    void Run() {
        ASSERT_TRUE(view().RunQuery());
        FinishFetch();
        host_.Deliver();
        ASSERT_EQ(frame_.screen, app::SCREEN_RECORD);
    }
    // Starts at -1 so a call that sets nothing reads as -1 rather than record 0; positions are
    // zero-based, so a jump to "3" reads back as 2.
    LONG Position() {
        LONG p = -1;
        ctrl().GetRecordPos(&p);
        return p;
    }
    // Starts at -1 for the same reason as Position().
    LONG Count() {
        LONG n = -1;
        ctrl().GetRecordNum(&n);
        return n;
    }
    // Record and column are zero-based indexes into the shown result; column 1 is name.
    std::string Cell(LONG record, LONG column) {
        BSTR text;
        ctrl().GetQueryData(record, column, &text);
        return text.str();
    }
    // The texts of the message boxes shown since the last boxes_->Clear(), oldest first.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& shown : boxes_->Shown()) texts.push_back(shown.text);
        return texts;
    }
    // Opens the find (57636) or replace (57641) dialog and runs the steps in
    // it; the settings are the application's.
    void InDialog(UINT command, std::function<void(CReplaceDlg&)> steps) {
        runner_->Script([steps](CQorModal& m) { steps(dynamic_cast<CReplaceDlg&>(m)); });
        ASSERT_TRUE(view().Execute(command));
        EXPECT_EQ(runner_->Unexpected(), 0);
    }

    // Shared with ui::SetDesktop, which the destructor clears before this member goes.
    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    // The view keeps only a pointer to it, so it has to live as long as the fixture.
    ScriptedImport import_;
};

// ---- enabling

TEST_F(RecordScreen, MovesEnableByTheRecordAndASliderIndexAtTheCountIsIgnored) {
    ShowRows();
    // Five records, zero-based positions 0 to 4.
    ASSERT_EQ(Count(), 5);
    // A command to run, the position it should leave, and whether First, Previous, Next and Last
    // are enabled there.
    struct Case {
        UINT command;
        LONG position;
        bool first, previous, next, last;
    } cases[] = {
        {0, 0, false, false, true, true},
        {app::ID_RECORD_LAST, 4, true, true, false, false},
        {app::ID_RECORD_PREVIOUS, 3, true, true, true, true},
        {app::ID_RECORD_FIRST, 0, false, false, true, true},
        {app::ID_RECORD_NEXT, 1, true, true, true, true},
    };
    // Command 0 runs nothing and checks the state ShowRows left. Each later case starts where the
    // one before it ended: Last goes to 4, Previous to 3, First to 0, Next to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Execute must report that the command was taken.
        if (c.command) ASSERT_TRUE(view().Execute(c.command));
        EXPECT_EQ(Position(), c.position);
        EXPECT_EQ(State(app::ID_RECORD_FIRST).enabled, c.first);
        EXPECT_EQ(State(app::ID_RECORD_PREVIOUS).enabled, c.previous);
        EXPECT_EQ(State(app::ID_RECORD_NEXT).enabled, c.next);
        EXPECT_EQ(State(app::ID_RECORD_LAST).enabled, c.last);
        // Jump stays enabled at every position, ends included.
        EXPECT_TRUE(State(app::ID_RECORD_JUMP).enabled);
    }
    // The slider's end is count - 1; an index at the count moves nothing.
    frame_.log.clear();
    // Record 1, left by Next, is still current after this call.
    view().OnRecordSlider(5);
    EXPECT_EQ(Position(), 1);
    EXPECT_TRUE(frame_.log.empty());
    // 4 is the last valid index, so this one moves.
    view().OnRecordSlider(4);
    EXPECT_EQ(Position(), 4);
    // The view moves the display, and so does the grid's record event.
    ASSERT_FALSE(frame_.log.empty());
    // Every logged call carries position 4, whichever of the two sent it.
    for (const std::string& call : frame_.log) EXPECT_EQ(call, "SetRecordPosition(64,4)");
}

// Each mode run onto the record screen; what its commands allow, and what
// executing with nothing marked says.
TEST_F(RecordScreen, ModesEnableTheirCommandsAndOnlyMarkedModesHaveNothingToDo) {
    ShowRows();
    // For each mode: which commands are enabled and the status pane texts; an empty pane text
    // means the mode shows no such count.
    struct Case {
        SHORT mode;
        bool add, mark, hide, execute, research, replace, sort;
        const char *inserted, *updated, *deleted;
    } cases[] = {
        {app::MODE_SEARCH, false, false, true, false, true, true, true, "", "", ""},
        {app::MODE_KEY_DELETE, false, true, true, true, true, false, false, "", "", "削除 0件"},
        {app::MODE_KEY_UPDATE, true, true, true, true, true, true, false, "挿入 0件", "更新 0件",
         "削除 0件"},
        {app::MODE_INSERT, true, false, true, true, false, true, false, "挿入 0件", "", ""},
    };
    // Every case starts from the main screen, so each mode is entered afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        view().OnHome();
        // Insert mode enters the record screen without a query run; every other mode is set and
        // then run onto it.
        if (c.mode == app::MODE_INSERT) {
            view().OnInsertMode();
        } else {
            view().OnSetMode(c.mode);
            Run();
        }
        // -1 is not one of the modes, so a call that sets nothing fails the next assertion.
        SHORT mode = -1;
        ctrl().get_Mode(&mode);
        ASSERT_EQ(mode, c.mode);
        ASSERT_EQ(frame_.screen, app::SCREEN_RECORD);
        EXPECT_EQ(State(app::ID_RECORD_ADD).enabled, c.add);
        EXPECT_EQ(State(app::ID_RECORD_MARK_DELETE).enabled, c.mark);
        EXPECT_EQ(State(app::ID_RECORD_HIDE).enabled, c.hide);
        EXPECT_EQ(State(app::ID_RECORD_EXECUTE).enabled, c.execute);
        EXPECT_EQ(State(app::ID_RESEARCH).enabled, c.research);
        EXPECT_EQ(State(app::ID_NARROW_SEARCH).enabled, c.research);
        EXPECT_EQ(State(app::ID_EDIT_REPLACE).enabled, c.replace);
        EXPECT_EQ(State(app::ID_SORT_ASCENDING).enabled, c.sort);
        EXPECT_EQ(State(app::ID_PANE_INSERTED).text, c.inserted);
        EXPECT_EQ(State(app::ID_PANE_UPDATED).text, c.updated);
        EXPECT_EQ(State(app::ID_PANE_DELETED).text, c.deleted);
        // Search mode has no execute command to try, as its case has execute false.
        if (c.mode == app::MODE_SEARCH) continue;
        // Nothing marked: nothing to do, and the records stay on screen.
        boxes_->Clear();
        ASSERT_TRUE(view().Execute(app::ID_RECORD_EXECUTE));
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{app::texts::kNothingToDo}));
        EXPECT_EQ(frame_.screen, app::SCREEN_RECORD);
    }
    // A marked record is counted in its pane.
    view().OnHome();
    // Key-delete mode is set again from the main screen and its run repeated, so the mark lands on
    // a fresh result.
    view().OnSetMode(app::MODE_KEY_DELETE);
    Run();
    // Marks the current record (record 0 after the run), which moves the deleted pane from 0 to 1.
    ASSERT_TRUE(view().Execute(app::ID_RECORD_MARK_DELETE));
    EXPECT_EQ(State(app::ID_PANE_DELETED).text, "削除 1件");
}

// The bulk modes work on the database's rows: executing never says there is
// nothing to do.
TEST_F(RecordScreen, BulkModesNeverSayThereIsNothingToDo) {
    ShowRows();
    for (SHORT mode : {app::MODE_BULK_DELETE, app::MODE_BULK_UPDATE}) {
        SCOPED_TRACE(mode);
        view().OnHome();
        // The bulk modes are set but never run.
        view().OnSetMode(mode);
        SHORT now = -1;
        ctrl().get_Mode(&now);
        ASSERT_EQ(now, mode);
        // No query runs here, so the screen is set by hand so the state queries read as they would
        // on the record screen.
        frame_.screen = app::SCREEN_RECORD;
        EXPECT_FALSE(State(app::ID_RECORD_HIDE).enabled);
        EXPECT_FALSE(State(app::ID_EDIT_REPLACE).enabled);
        ASSERT_TRUE(State(app::ID_RECORD_EXECUTE).enabled);
        boxes_->Clear();
        // Whatever the control asks is declined.
        for (int i = 0; i < 4; ++i) boxes_->Answer(IDNO);
        // The result is not checked: only the boxes it shows matter here.
        view().Execute(app::ID_RECORD_EXECUTE);
        for (const std::string& text : BoxTexts()) EXPECT_NE(text, app::texts::kNothingToDo);
    }
}

// ---- searching again

TEST_F(RecordScreen, ReSearchDuringAFetchOnlyCancelsAndEndsTheFetch) {
    ShowRows();
    // A second run from the record screen; no FinishFetch follows, so the fetch is still going
    // when the re-search comes.
    ASSERT_TRUE(view().RunQuery());
    ASSERT_TRUE(view().IsFetching());
    // Cleared so the counts below see only the calls the re-search made.
    frame_.log.clear();
    ASSERT_TRUE(view().Execute(app::ID_RESEARCH));
    EXPECT_FALSE(view().IsFetching());
    // The frame is told that no query is running once the fetch has been cancelled.
    EXPECT_EQ(frame_.queryRunning, FALSE);
    // No new run: the displays end as a fetch end with state 0 leaves them.
    const auto runs = std::count(frame_.log.begin(), frame_.log.end(), "SetRecordCount(192,-1)");
    EXPECT_EQ(runs, 0);
    EXPECT_NE(std::find(frame_.log.begin(), frame_.log.end(), "EnableRecordInfo(192,0)"),
              frame_.log.end());
    // The fetch left from the first run is completed and delivered before the test ends.
    FinishFetch();
    host_.Deliver();
}

// The Alt key narrows: the command's condition history is kept and grows;
// without it the history starts again.
TEST_F(RecordScreen, ReSearchNarrowsOnlyWithTheAltKey) {
    ShowRows();
    ComPtr<ICommandInfo> command = view().control()->GetCommandInfoPtr();
    ASSERT_TRUE(command);
    // With the flag on, each run of the command adds its conditions to the history text.
    command->put_UseConditionHistory(1);
    ComPtr<IDispatch> d;
    // Column 0 is id; the condition added to it is what each run records in the history.
    command->GetColumn(0, FALSE, d.put());
    auto column = d.As<IColumnInfo>();
    auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Operator(0);
    condition->put_OperatorParam(BSTR("2"));
    LONG index = 0;
    column->AddCondition(condition.get(), &index);
    // Reads the whole history text after each run.
    const auto history = [&] {
        BSTR text;
        command->GetConditionHistory(&text);
        return text.str();
    };
    // The number of history entries each run should leave behind.
    struct Case {
        bool alt;
        UINT command;
        int entries;
    } cases[] = {{false, app::ID_RESEARCH, 1},
                 {true, app::ID_RESEARCH, 2},
                 {false, app::ID_NARROW_SEARCH, 3},
                 {false, app::ID_RESEARCH, 1}};
    // Cases run in order on one command: a plain re-search leaves 1 entry, one with Alt 2, a
    // narrowing search 3 without Alt, and a plain re-search 1 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alt);
        // Read by the view while the command executes, as the Alt key's state.
        host_.alt = c.alt;
        ASSERT_TRUE(view().Execute(c.command));
        FinishFetch();
        host_.Deliver();
        const std::string all = history();
        ASSERT_FALSE(all.empty());
        // All entries are the same text, so with 2 entries a history of 20 characters is two
        // copies of its first 10; any other split fails the comparison.
        const std::string one = all.substr(0, all.size() / static_cast<std::size_t>(c.entries));
        std::string expected;
        for (int i = 0; i < c.entries; ++i) expected += one;
        EXPECT_EQ(all, expected);
    }
}

// ---- find and replace through the control

TEST_F(RecordScreen, FindNextReportsAFreshMissAtOnceAndAnOldSearchsMissOnTheSecondTry) {
    ShowRows();
    // A reference to the view's own settings: what the dialog changes outlives it and seeds the
    // next one.
    app::CReplaceData& settings = view().FindSettings();
    // Set before the dialog opens so it shows them; the second dialog below shows that the case
    // box does not keep its saved state.
    settings.SetFullHalf(TRUE);
    settings.SetDirection(0);
    InDialog(app::ID_EDIT_FIND, [&](CReplaceDlg& d) {
        EXPECT_EQ(d.caption, "文字列検索");
        EXPECT_FALSE(d.Item(CReplaceDlg::IDC_REPLACE).visible);
        EXPECT_FALSE(d.Item(CReplaceDlg::IDC_REPLACE_ALL).visible);
        // The case box starts clear, the others as saved.
        EXPECT_EQ(d.Item(CReplaceDlg::IDC_CASE).check, BST_UNCHECKED);
        EXPECT_EQ(d.Item(CReplaceDlg::IDC_FULL_HALF).check, BST_CHECKED);
        EXPECT_EQ(d.Direction(), 0);
        EXPECT_TRUE(d.Item(CReplaceDlg::IDC_SELECTION).enabled);
        // Empty text: asked for.
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "");
        // An empty search text gives the first box, kEnterText.
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        // A fresh miss reports at once.
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "zzz");
        // "zzz" matches no record: the second box, the first kNotFound.
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        EXPECT_TRUE(d.IsNewSearch());
        // Found without case; ticking the case box keeps the search going,
        // so its first miss is silent and the miss after it reports.
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "APPLE");
        // "APPLE" matches "apple" in record 0 while the case box is clear.
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        EXPECT_FALSE(d.IsNewSearch());
        d.OnItemClicked(CReplaceDlg::IDC_CASE);
        EXPECT_FALSE(d.IsNewSearch());
        // Case on, "APPLE" matches no record: this miss shows no box but starts the search afresh,
        // so the next click gives the third box.
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        EXPECT_TRUE(d.IsNewSearch());
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        // "banana" is found afresh, which makes the search old again before each option is tried.
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "banana");
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        ASSERT_FALSE(d.IsNewSearch());
        // The direction, the width box and the range do.
        d.OnItemSelChange(CReplaceDlg::IDC_DIRECTION, 1);
        EXPECT_TRUE(d.IsNewSearch());
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        d.OnItemClicked(CReplaceDlg::IDC_FULL_HALF);
        EXPECT_TRUE(d.IsNewSearch());
        d.OnItemClicked(CReplaceDlg::IDC_FIND_NEXT);
        d.OnItemClicked(CReplaceDlg::IDC_SELECTION);
        EXPECT_TRUE(d.IsNewSearch());
        d.OnCancel();
    });
    // Three boxes in all, one for each click traced above.
    const std::string notFound = app::findtexts::kNotFound;
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{app::findtexts::kEnterText, notFound, notFound}));
    // The options and the history were kept; the case box as last ticked.
    EXPECT_EQ(settings.SearchHistory(), (std::vector<std::string>{"banana", "APPLE", "zzz"}));
    // The case box was clicked once, so the saved case is on although the next dialog opens with
    // it clear.
    EXPECT_EQ(settings.GetCase(), TRUE);
    // From the direction change made in the dialog.
    EXPECT_EQ(settings.GetDirection(), 1);
    // The case box starts clear again.
    InDialog(app::ID_EDIT_FIND, [&](CReplaceDlg& d) {
        EXPECT_EQ(d.Item(CReplaceDlg::IDC_CASE).check, BST_UNCHECKED);
        EXPECT_EQ(d.SearchList(), settings.SearchHistory());
        d.OnCancel();
    });
}

TEST_F(RecordScreen, ReplaceWalksTheMatchesAndReplaceAllReportsAllReplaced) {
    ShowRows();
    InDialog(app::ID_EDIT_REPLACE, [&](CReplaceDlg& d) {
        EXPECT_EQ(d.caption, "文字列置換");
        EXPECT_TRUE(d.Item(CReplaceDlg::IDC_REPLACE).visible);
        // Matches rows 1 and 4, "apple" and "apple pie".
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "apple");
        d.OnItemText(CReplaceDlg::IDC_REPLACE, "kiwi");
        // The first finds, each later one replaces the match found and
        // searches on.
        for (int i = 0; i < 4; ++i) d.OnItemClicked(CReplaceDlg::IDC_REPLACE_ONE);
        // Nothing left: replace all finds nothing.
        d.OnItemClicked(CReplaceDlg::IDC_REPLACE_ALL);
        d.OnItemText(CReplaceDlg::IDC_SEARCH, "a");
        d.OnItemText(CReplaceDlg::IDC_REPLACE, "A");
        // With case on only lowercase "a" matches: "banana" and "date" change, while "cherry" and
        // the two "kiwi" names hold none.
        d.OnItemClicked(CReplaceDlg::IDC_CASE);
        d.OnItemClicked(CReplaceDlg::IDC_REPLACE_ALL);
        // A replace that found something leaves the search old.
        EXPECT_FALSE(d.IsNewSearch());
        d.OnCancel();
    });
    std::vector<std::string> names;
    // The name column of every record, read back after both replaces.
    for (LONG r = 0; r < Count(); ++r) names.push_back(Cell(r, 1));
    EXPECT_EQ(names, (std::vector<std::string>{"kiwi", "bAnAnA", "cherry", "kiwi pie", "dAte"}));
    // Two replaced and searched on, the end reached (36041); afresh nothing
    // is left (36039), nor for replace all; then all replaced (36040).
    const std::string notFound = app::findtexts::kNotFound;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{app::findtexts::kSearchedToEnd, notFound,
                                                    notFound, app::findtexts::kAllReplaced}));
    // The search puts up the wait cursor before any other busy call.
    EXPECT_EQ(host_.busy.log.front(), "BeginWaitCursor");
    // Newest first, one entry for each replace text used.
    EXPECT_EQ(view().FindSettings().ReplaceHistory(), (std::vector<std::string>{"A", "kiwi"}));
}

// ---- record jump

TEST_F(RecordScreen, JumpTakesOneToTheCountAndRefusesZeroAndCountPlusOne) {
    ShowRows();
    struct Case {
        const char* number;
        LONG position;
        bool refused;
    } cases[] = {{"0", 0, true}, {"6", 0, true}, {"x", 0, true}, {"3", 2, false}, {"5", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        boxes_->Clear();
        frame_.log.clear();
        // Record 0 stays current through the refused cases, so the number box opens as "1" until
        // the "3" case moves it.
        const LONG before = Position();
        runner_->Script([&](CQorModal& m) {
            auto& d = dynamic_cast<CRecordJumpDlg&>(m);
            // The box opens on the current record counted from 1.
            EXPECT_EQ(d.Item(CRecordJumpDlg::IDC_NUMBER).text, std::to_string(before + 1));
            EXPECT_EQ(d.Item(CRecordJumpDlg::IDC_RANGE).text, "1から 5の範囲で指定してください。");
            EXPECT_EQ(d.SpinMaximum(), 5);
            d.OnItemText(CRecordJumpDlg::IDC_NUMBER, c.number);
            // Refused or taken, the dialog stays open with focus on the number; only the Cancel
            // click after it closes it.
            d.OnItemClicked(CRecordJumpDlg::IDC_JUMP);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.GetFocusId(), CRecordJumpDlg::IDC_NUMBER);
            d.OnItemClicked(IDCANCEL);
        });
        ASSERT_TRUE(view().Execute(app::ID_RECORD_JUMP));
        if (c.refused) {
            EXPECT_EQ(Position(), before);
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"1から 5の範囲で指定してください。"}));
        } else {
            // The typed number less one, as positions count from zero.
            EXPECT_EQ(Position(), c.position);
            EXPECT_TRUE(BoxTexts().empty());
            // As with the slider, every display call carries the new position.
            ASSERT_FALSE(frame_.log.empty());
            for (const std::string& call : frame_.log)
                EXPECT_EQ(call, "SetRecordPosition(64," + std::to_string(c.position) + ")");
        }
    }
}

// ---- import

// Finds an item of the XML wizard's tree by its text.
int FindItem(const designer::XmlTree& tree, const std::string& text) {
    // Linear walk over the items: the first whose text matches, or -1 if none does.
    for (std::size_t i = 0; i < tree.items.size(); ++i)
        if (tree.items[i].text == text) return static_cast<int>(i);
    return -1;
}

// A hand-written Shift_JIS CSV with a header row and an XML file go into an
// insert result; executing writes them to the table.
TEST_F(RecordScreen, CsvAndXmlImportIntoAnInsertResultAndReachTheTable) {
    ShowRows();
    // Back on the main screen, so the column lengths below are set on the command before insert
    // mode starts.
    view().OnHome();
    // The columns' lengths as the database describes them.
    for (LONG column : {0, 1}) {
        ComPtr<IDispatch> d;
        view().control()->GetCommandInfoPtr()->GetColumn(column, FALSE, d.put());
        ASSERT_TRUE(d);
        // Twenty matches the VARCHAR(20) of name; the insert checks values against this length.
        d.As<IColumnInfo>()->put_Length(20);
    }
    view().OnInsertMode();
    ASSERT_EQ(frame_.screen, app::SCREEN_RECORD);
    // The import asks for the control's column matching and XML wizard:
    // without their views the commands stay disabled.
    ui::DialogRegistry& registry = ui::DialogRegistry::Of(designer::kControlModuleName);
    EXPECT_FALSE(State(app::ID_IMPORT_CSV).enabled);
    EXPECT_FALSE(State(app::ID_IMPORT_XML).enabled);
    std::vector<std::string> matched;
    // Keeps the samples the matching dialog was given and accepts them as they stand.
    registry.Register(designer::kIddMatchingColumn, [&](const ui::DialogRequest& r) {
        auto& dialog = dynamic_cast<designer::CMatchingColumnDlg&>(*r.model);
        matched = dialog.samples;
        ui::DialogAnswer answer;
        answer.result = IDOK;
        return answer;
    });
    // Picks the "row" element as the record, then assigns every column; an empty answer goes back
    // if either page step fails, and the finish id only when Finish succeeds.
    registry.Register(designer::kIddXmlImport, [](const ui::DialogRequest& r) {
        auto& sheet = dynamic_cast<designer::CXmlImportSheet&>(*r.model);
        sheet.recordPage.selection = FindItem(sheet.recordPage.tree, "row");
        ui::DialogAnswer answer;
        if (!sheet.PressNext()) return answer;
        sheet.columnPage.AssignAll();
        if (sheet.PressFinish()) answer.result = designer::kIdWizFinish;
        return answer;
    });
    // Any message from the control during import means it failed: the test fails with that
    // message.
    registry.Register(designer::kIddMessage2, [](const ui::DialogRequest& r) {
        ADD_FAILURE() << dynamic_cast<designer::CMessage2Dlg&>(*r.model).message;
        return ui::DialogAnswer{};
    });
    std::vector<std::string> reports;
    // Collects each end-of-import report in order; the check after both imports expects one per
    // import.
    registry.Register(designer::kIddEndImport, [&](const ui::DialogRequest& r) {
        reports.push_back(dynamic_cast<designer::CEndImportDlg&>(*r.model).message);
        ui::DialogAnswer answer;
        answer.result = IDOK;
        return answer;
    });
    // With the views registered, both imports become available.
    EXPECT_TRUE(State(app::ID_IMPORT_CSV).enabled);
    EXPECT_TRUE(State(app::ID_IMPORT_XML).enabled);

    const auto csv = databases_.path() / "rows.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        // The file's bytes are CP932; the quoted second field holds a comma that has to stay
        // inside one value.
        out << *Utf8ToCp932("id,name\r\n10,漢字の名前\r\n11,\"カナ,読点\"\r\n");
    }
    // The third field is true here; the header row is not imported as a record, since only two
    // records result.
    import_.csv = app::CsvImportChoice{csv.string(), false, true};
    ASSERT_TRUE(view().Execute(app::ID_IMPORT_CSV));
    // The header row was the matching's sample, read as Shift_JIS.
    EXPECT_EQ(matched, (std::vector<std::string>{"id", "name"}));
    // Two records: the header row was not imported.
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Cell(0, 1), "漢字の名前");
    EXPECT_EQ(Cell(1, 1), "カナ,読点");

    const auto xml = databases_.path() / "rows.xml";
    {
        std::ofstream out(xml, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>\n"
               " <row><id>12</id><name>XMLの行</name></row>\n</rows>\n";
    }
    import_.xml = xml.string();
    ASSERT_TRUE(view().Execute(app::ID_IMPORT_XML));
    // The XML row is added after the two CSV records, not in place of them.
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Cell(2, 1), "XMLの行");
    EXPECT_EQ(reports, (std::vector<std::string>{"2 件のレコードをインポートしました。",
                                                 "1 件のレコードをインポートしました。"}));
    // Registering an empty handler clears each one, so the captures made in this test are not left
    // behind.
    for (UINT id : {designer::kIddMatchingColumn, designer::kIddXmlImport, designer::kIddEndImport,
                    designer::kIddMessage2})
        registry.Register(id, {});

    // Executing asks to insert and to commit.
    boxes_->Clear();
    // Four Yes answers cover the confirmations asked, insert and commit among them.
    for (int i = 0; i < 4; ++i) boxes_->Answer(IDYES);
    ASSERT_TRUE(view().Execute(app::ID_RECORD_EXECUTE));
    // After a successful execute the view goes back to the main screen.
    EXPECT_EQ(frame_.screen, app::SCREEN_MAIN);
    // Only the three imported rows: the five seeded ones all have ids below 10.
    EXPECT_EQ(db_.ShellQuery("SELECT id || ':' || name FROM t WHERE id >= 10 ORDER BY id"),
              "10:漢字の名前\n11:カナ,読点\n12:XMLの行\n");
}

// ---- output settings and exports through their dialogs

std::string ReadText(const std::filesystem::path& path) {
    // Reads the raw bytes; a missing file gives an empty string, since the failed stream yields no
    // characters.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// No ShowRows here: the command is made but not run until the output settings are chosen.
TEST_F(RecordScreen, OutputDetailSendsTheRunToAFileInTheChosenCsvVariant) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, '日本'), (3, 'x,y')");
    Create();
    NewFileWithCommand("t", "c");
    ASSERT_TRUE(State(app::ID_OUTPUT_DETAIL).enabled);
    const auto csv = databases_.path() / "detail.csv";
    // Sends the output to a file as CSV variant 2, and clears Append if it is ticked so the run
    // writes a new file.
    runner_->Script([&](CQorModal& m) {
        auto& d = dynamic_cast<app::COutputDetailDlg&>(m);
        EXPECT_EQ(d.GetFocusId(), app::IDC_DEST_SCREEN);
        d.OnItemClicked(app::IDC_DEST_FILE);
        app::COutputFileDlg& file = d.File();
        file.OnItemClicked(app::IDC_OUT_CSV);
        file.OnItemSelChange(app::IDC_OUT_CSV_KIND, 2);
        file.OnItemText(app::IDC_OUT_FILE_NAME, csv.string());
        if (file.Item(app::IDC_OUT_APPEND).check == BST_CHECKED)
            file.OnItemClicked(app::IDC_OUT_APPEND);
        d.OnOK();
    });
    ASSERT_TRUE(view().Execute(app::ID_OUTPUT_DETAIL));
    EXPECT_EQ(view().OutputSettings().kind, app::kOutputFile);
    // The variant is kept as the index chosen in the kind list.
    EXPECT_EQ(view().OutputSettings().file, 2);
    ASSERT_TRUE(view().RunQuery());
    FinishFetch();
    host_.Deliver();
    // In variant 2 each text value, header names included, starts with a quote while numbers do
    // not; "x,y" gets the quote and is then wrapped in double quotes for its comma.
    EXPECT_EQ(ReadText(csv), "'id,'name\r\n1,'a\r\n2,'日本\r\n3,\"'x,y\"\r\n");

    // While records are inserted only the screen can be chosen.
    ASSERT_EQ(ctrl().put_Mode(app::MODE_INSERT), S_OK);
    runner_->Script([&](CQorModal& d) {
        EXPECT_TRUE(d.Item(app::IDC_DEST_SCREEN).enabled);
        for (int id : {app::IDC_DEST_APP, app::IDC_DEST_FILE, app::IDC_DEST_CLIP})
            EXPECT_FALSE(d.Item(id).enabled) << id;
        d.OnCancel();
    });
    ASSERT_TRUE(view().Execute(app::ID_OUTPUT_DETAIL));
    // Back to search mode so the fixture's teardown finds the control as other tests leave it.
    ctrl().put_Mode(app::MODE_SEARCH);
    EXPECT_EQ(runner_->Unexpected(), 0);
}

TEST_F(RecordScreen, ExportsToXmlInANewFolderToHtmlWithTheSheetsLookAndToAUserProgram) {
    // The real launcher, so the user program below really starts.
    designer::SystemLauncher programs;
    launcher_ = &programs;
    ShowRows();
    ASSERT_TRUE(State(app::ID_EXPORT_FILE).enabled);
    ASSERT_TRUE(State(app::ID_EXPORT_APPLICATION).enabled);
    const auto root = databases_.path();

    // XML with attributes into a folder that is not there yet.
    const auto xml = root / "new" / "deep" / "rows.xml";
    runner_->Script([&](CQorModal& d) {
        d.OnItemClicked(app::IDC_OUT_XML);
        d.OnItemClicked(app::IDC_OUT_ATTRIBUTES);
        d.OnItemText(app::IDC_OUT_FILE_NAME, xml.string());
        d.OnOK();
    });
    ASSERT_TRUE(view().Execute(app::ID_EXPORT_FILE));
    const std::string written = ReadText(xml);
    EXPECT_NE(written.find("apple pie"), std::string::npos) << written;
    // With attributes the value is written as an attribute, not only as element text.
    EXPECT_NE(written.find("=\"apple pie\""), std::string::npos) << written;

    // HTML with the look chosen on the sheet behind the format button.
    const auto page = root / "page.htm";
    runner_->Script([&](CQorModal& d) {
        d.OnItemClicked(app::IDC_OUT_HTML);
        // The format button opens the HTML sheet, scripted next; the file dialog's OnOK runs after
        // the sheet is closed.
        d.OnItemClicked(app::IDC_OUT_FORMAT_BUTTON);
        d.OnItemText(app::IDC_OUT_FILE_NAME, page.string());
        d.OnOK();
    });
    runner_->Script([&](CQorModal& m) {
        auto& sheet = dynamic_cast<CQorPropertySheet&>(m);
        CQorPropertyPage* general = sheet.GetPage(0);
        general->OnItemText(app::IDC_HTML_PAGE_TITLE, "果物");
        general->OnItemSelChange(app::IDC_HTML_BACK, 9);   // 黄
        general->OnItemSelChange(app::IDC_HTML_TEXT, 14);  // 赤
        // Page 1 is made active before its fields are set.
        ASSERT_TRUE(sheet.SetActivePage(1));
        CQorPropertyPage* table = sheet.GetPage(1);
        table->OnItemText(app::IDC_HTML_TABLE_TITLE, "一覧");
        table->OnItemText(app::IDC_HTML_BORDER, "1");
        table->OnItemText(app::IDC_HTML_PADDING, "2");
        table->OnItemText(app::IDC_HTML_SPACING, "0");
        table->OnItemSelChange(app::IDC_HTML_ALIGN, 0);
        table->OnItemSelChange(app::IDC_HTML_BACK, 11);  // 水色
        sheet.OnOK();
    });
    ASSERT_TRUE(view().Execute(app::ID_EXPORT_FILE));
    std::string byHand =
        "<HTML>\r\n<HEAD>\r\n<TITLE>果物</TITLE>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=\"GENERATOR\" content=\"TOLQ Vantor ActiveX Control\">\r\n"
        // The link colours are the control's own; the sheet has none.
        "</HEAD>\r\n<BODY BGCOLOR=\"#FFFF00\" TEXT=\"#FF0000\" LINK=\"#0000FF\" "
        "VLINK=\"#800080\" ALINK=\"#FF0000\">\r\n"
        "<TABLE BORDER=\"1\" CELLPADDING=\"2\" CELLSPACING=\"0\" BGCOLOR=\"#00FFFF\">\r\n"
        "<CAPTION>一覧</CAPTION>\r\n\t<TR>\r\n\t\t<TH NOWRAP>id</TH>\r\n"
        "\t\t<TH NOWRAP>name</TH>\r\n\t</TR>\r\n";
    // Numbers are right-aligned in their cells, text cells have no alignment.
    for (auto [id, name] :
         {std::pair{"1", "apple"}, std::pair{"2", "banana"}, std::pair{"3", "cherry"},
          std::pair{"4", "apple pie"}, std::pair{"5", "date"}}) {
        byHand += std::string("\t<TR>\r\n\t\t<TD NOWRAP ALIGN=RIGHT>") + id +
                  "</TD>\r\n\t\t<TD NOWRAP>" + name + "</TD>\r\n\t</TR>\r\n";
    }
    byHand += "</TABLE>\r\n</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(ReadText(page), byHand);

    // A user program (a script) registered on the page receives the CSV.
    const auto marker = root / "marker.csv";
    const auto script = root / "take.sh";
    // The script copies the file it is handed to the marker path, so the test can read what the
    // program received.
    std::ofstream(script) << "#!/bin/sh\ncp \"$1\" '" << marker.string() << "'\n";
    // Owner read, write and execute, so the launcher can start the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    runner_->Script([&](CQorModal& d) {
        d.OnItemSelChange(app::IDC_OUT_APPLICATION, app::kApplicationUser);
        auto& host = dynamic_cast<app::CExportAppDlg&>(d);
        // Add on the user page opens the program dialog scripted next.
        host.Page(app::kApplicationUser)->OnItemClicked(app::IDC_USER_ADD);
        d.OnOK();
    });
    runner_->Script([&](CQorModal& d) {
        d.OnItemText(app::IDC_USER_APP_NAME, "Marker");
        d.OnItemText(app::IDC_USER_APP_PATH, script.string());
        d.OnOK();
    });
    ASSERT_TRUE(view().Execute(app::ID_EXPORT_APPLICATION));
    // The program starts on its own, so the marker is polled every 50 ms for up to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Plain CSV with a header row, without the quote prefix of variant 2.
    EXPECT_EQ(ReadText(marker),
              "id,name\r\n1,apple\r\n2,banana\r\n3,cherry\r\n4,apple pie\r\n5,date\r\n");
    EXPECT_EQ(runner_->Unexpected(), 0);
}

}  // namespace
