// The search history over real result sets and a real data object of its
// own: entries are copies, the list keeps its selection, deleting and
// sorting move the grid as the user expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "designer/history/history.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "resultfixtures.h"
#include "ui/msgbox.h"

namespace {

using designer::CHistoryDlg;
using designertest::CallLog;
using designertest::RecordingControl;
using designertest::RecordingData;
using resulttest::MakeResult;

// Records visibility and counts refreshes; clearing created makes the window count as destroyed.
class FakeHistoryWindow final : public designer::HistoryWindow {
  public:
    bool created = true;
    bool visible = false;
    int refreshed = 0;
    bool HasWindow() override { return created; }
    bool IsVisible() override { return visible; }
    void Show(bool show) override { visible = show; }
    void Refresh() override { ++refreshed; }
};

// A result set whose copy fails.
struct QueryDataStubs : IQueryData {
    IQUERYDATA_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};
// Used where AddEntry's CopyRecordset must fail, so that neither the entries nor the list change.
class UncopyableResult final : public ComImpl<QueryDataStubs> {};

// The control as the history sees it: a recording data object, a command,
// scripted dialogs and the grid's settings.
class FakeContext final : public designer::history::HistoryContext {
  public:
    // The scripted dialogs are wired into the hosts so SearchHistory::Add finds a dialog provider;
    // without one, Add returns FALSE before any dialog.
    explicit FakeContext(std::shared_ptr<CallLog> log) : data(MakeComObject<RecordingData>(log)) {
        hosts.dialogs = &dialogs;
    }
    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return showMessages; }
    designer::GridColours Colours() override { return colours; }
    ComPtr<IDispatch> SheetFont() override { return font; }
    std::optional<SHORT> BoundDBKind() override { return dbKind; }

    ComPtr<RecordingData> data;
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
    designertest::ScriptedDialogs dialogs;
    designer::Neighbours hosts;
    bool showMessages = false;
    designer::GridColours colours;
    ComPtr<IDispatch> font;
    std::optional<SHORT> dbKind;
};

// The history alone, over its context, with a grid and a window of its own.
class History : public ::testing::Test {
  protected:
    // The command's name and conditions make the preset comment "売上 地域=関東". The log is cleared
    // after Create, so each test sees only its own grid calls.
    History() {
        context.command->name = BSTR("売上");
        context.command->conditionHistory = BSTR(" 地域=関東");
        EXPECT_EQ(history.Create(
                      &window, designer::SheetControl(ComPtr<IDispatch>(hgrid.get()), hgrid.get())),
                  S_OK);
        log->clear();
    }
    CHistoryDlg& dialog() { return *history.dialog(); }

    // The live result: one text column, the rows given.
    ComPtr<IQueryData> Live(const std::vector<std::string>& rows) {
        auto result = MakeResult(DB_DB2, {{"NAME"}});
        for (const std::string& row : rows) resulttest::Add(result.get(), {row});
        context.data->queryData = ComPtr<IDispatch>(result.get());
        return result;
    }
    // Queues one answer, with its button and comment, then calls Add; the answer is used only if
    // Add reaches the dialog.
    LONG Add(const std::string& comment, INT_PTR button = IDOK) {
        context.dialogs.answers.push_back({button, {comment}});
        return history.Add();
    }
    // The cell shown by the history's own data object.
    std::string Shown(LONG record) {
        ComPtr<IDispatch> made;
        dialog().data()->GetQueryData(made.put());
        auto result = ComPtr<IDispatch>(made).As<IQueryData>();
        if (!result) return "<none>";
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(record, 0, &kind, &text);
        return text.str();
    }
    // Keeps only the hgrid entries and clears the whole log, so the next call starts empty.
    CallLog GridCalls() {
        CallLog calls;
        for (const std::string& e : *log) {
            if (e.rfind("hgrid.", 0) == 0) calls.push_back(e);
        }
        log->clear();
        return calls;
    }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    FakeContext context{log};
    designer::history::SearchHistory history{&context};
    ComPtr<RecordingControl> hgrid = MakeComObject<RecordingControl>("hgrid", log);
    FakeHistoryWindow window;
};

// With no result, Add fails before showing the dialog. The first entry goes through
// OnSelChange(0): the grid is reset to 3 records and the position reads "1/3". A later entry only
// refreshes the window: no grid calls, selection 0, still showing "鈴木".
TEST_F(History, TheFirstEntryIsSelectedAndShownTheNextKeepTheSelection) {
    EXPECT_FALSE(history.Add());  // no result yet
    EXPECT_TRUE(context.dialogs.shown.empty());

    Live({"鈴木", "佐藤", "高橋"});
    EXPECT_EQ(Add("一回目"), TRUE);
    ASSERT_EQ(context.dialogs.shown.size(), 1u);
    EXPECT_EQ(context.dialogs.shown[0].templateId, designer::kIddAddHistory);
    EXPECT_EQ(context.dialogs.shown[0].in, std::vector<std::string>{"売上 地域=関東"});
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.Initialize()", "hgrid.SetColumnInfo()",
                                    "hgrid.SetCommandName(売上)", "hgrid.SetRecordCount(3)"}));
    EXPECT_EQ(dialog().selection(), 0);
    EXPECT_EQ(dialog().positionText(), "1/3");
    EXPECT_FALSE(window.visible);  // adding does not show the window

    EXPECT_EQ(Add("取り消し", IDCANCEL), FALSE);
    Live({"伊藤"});
    EXPECT_EQ(Add("二回目"), TRUE);
    EXPECT_EQ(dialog().listItems(), (std::vector<std::string>{"一回目", "二回目"}));
    EXPECT_EQ(dialog().selection(), 0);
    EXPECT_EQ(GridCalls(), CallLog{});
    EXPECT_EQ(Shown(0), "鈴木");
    EXPECT_EQ(history.Count(), 2);
}

// Changing a cell and adding a row to the live result afterwards leaves the entry at "鈴木" with one
// record, because the entry holds its own copy.
TEST_F(History, EntriesAreCopiesTheLiveResultCannotChange) {
    auto live = Live({"鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    SHORT set = -1;
    live->SetRecordColumnIndex(0, 0, BSTR("変更後"), &set);
    LONG index = -1;
    live->AddRecord("追加\0", 7, &index);
    EXPECT_EQ(Shown(0), "鈴木");
    LONG records = 0;
    dialog().entries().GetAt(0)->result->GetRecordNum(&records);
    EXPECT_EQ(records, 1);
}

TEST_F(History, AFailedCopyAddsNoEntry) {
    context.data->queryData = ComPtr<IDispatch>(MakeComObject<UncopyableResult>().get());
    EXPECT_EQ(Add("壊れた"), FALSE);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_TRUE(dialog().listItems().empty());
}

// Toggle does nothing without entries, and flips visibility once there is one. Count does not
// depend on visibility, and a window no longer created is never visible.
TEST_F(History, ShowHistoryTogglesOnlyWithEntries) {
    history.Toggle();
    EXPECT_FALSE(window.visible);
    Live({"鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    for (bool expected : {true, false, true}) {
        history.Toggle();
        EXPECT_EQ(history.IsVisible(), expected);
    }
    // Counted while hidden too.
    window.visible = false;
    EXPECT_EQ(history.Count(), 1);
    window.created = false;
    EXPECT_FALSE(history.IsVisible());
}

// Deleting index 1 of 3 selects index 1 again, now "三". Deleting index 1 of the remaining 2
// selects 0, "一". Deleting the last entry rebinds the grid's data site and resets the grid without
// a command name, clears the position and hides the window. A further delete, with selection -1,
// returns at once.
TEST_F(History, DeletingSelectsTheNextEntryAndTheLastHidesTheWindow) {
    for (const char* name : {"一", "二", "三"}) {
        Live({name});
        ASSERT_EQ(Add(name), TRUE);
    }
    window.visible = true;
    dialog().OnSelChange(1);
    EXPECT_EQ(Shown(0), "二");
    dialog().OnDeleteEntry();  // the middle one: the former third follows
    EXPECT_EQ(dialog().listItems(), (std::vector<std::string>{"一", "三"}));
    EXPECT_EQ(dialog().selection(), 1);
    EXPECT_EQ(Shown(0), "三");
    dialog().OnDeleteEntry();  // the last position: the one before it follows
    EXPECT_EQ(dialog().selection(), 0);
    EXPECT_EQ(Shown(0), "一");
    log->clear();
    dialog().OnDeleteEntry();  // the last remaining entry
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(dialog().selection(), -1);
    EXPECT_EQ(Shown(0), "<none>");
    EXPECT_EQ(dialog().positionText(), "");
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.VantorDataSite=<object>", "hgrid.Initialize()",
                                    "hgrid.SetColumnInfo()", "hgrid.SetRecordCount(0)"}));
    dialog().OnDeleteEntry();  // nothing selected: nothing happens
    EXPECT_EQ(history.Count(), 0);
}

// OnSort reads current record 2 before sorting and moves the grid back to record 2. After the
// ascending sort that position holds "鈴木"; after the descending sort "鈴木" is at position 0.
TEST_F(History, SortingKeepsTheGridOnTheSamePosition) {
    Live({"佐藤", "伊藤", "鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    ComPtr<IDispatch> made;
    dialog().data()->GetQueryData(made.put());
    auto shown = ComPtr<IDispatch>(made).As<IQueryData>();
    shown->put_CurrentRecord(2);
    log->clear();
    dialog().OnSort(designer::kIdHistorySortAscending);
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.MoveToRecord(2)", "hgrid.SetRecordCount(3)",
                                    "hgrid.window.Redraw()"}));
    // Position 2 now holds another record.
    EXPECT_EQ(Shown(2), "鈴木");
    dialog().OnSort(designer::kIdHistorySortDescending);
    EXPECT_EQ(Shown(0), "鈴木");
}

// Before Create, Count, IsVisible and Toggle act on an empty history. A maker that fails leaves no
// model either time, but only the run with showMessages true shows a box. The later successful
// Create takes the bound kind and the colours.
TEST(HistoryAlone, CreationTakesTheContextsSettingsAndAFailureIsReported) {
    auto log = std::make_shared<CallLog>();
    FakeContext context{log};
    context.dbKind = DB_DB2;
    context.colours.select = 0x112233;
    context.colours.updateRecord = 0x445566;
    designer::history::SearchHistory history{&context};
    // Before the window's creation the history holds nothing.
    EXPECT_EQ(history.Count(), 0);
    EXPECT_FALSE(history.IsVisible());
    history.Toggle();
    EXPECT_EQ(history.dialog(), nullptr);

    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    FakeHistoryWindow window;
    for (bool shown : {false, true}) {
        context.showMessages = shown;
        EXPECT_EQ(history.Create(&window, designer::SheetControl(),
                                 [](ComPtr<IVantorData>*) { return E_OUTOFMEMORY; }),
                  E_OUTOFMEMORY);
        EXPECT_EQ(history.dialog(), nullptr);
    }
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "Unanticipated exception initializing IVantorData object.");
    ui::SetMessageBoxBackend(nullptr);

    auto hgrid = MakeComObject<RecordingControl>("hgrid", log);
    ASSERT_EQ(history.Create(&window,
                             designer::SheetControl(ComPtr<IDispatch>(hgrid.get()), hgrid.get())),
              S_OK);
    ASSERT_NE(history.dialog(), nullptr);
    EXPECT_EQ(history.dialog()->dbKind(), DB_DB2);
    auto has = [&](const std::string& entry) {
        return std::find(log->begin(), log->end(), entry) != log->end();
    };
    EXPECT_TRUE(has("hgrid.SelectModeColor=" + std::to_string(0x112233)));
    EXPECT_TRUE(has("hgrid.UpdateRecordColor=" + std::to_string(0x445566)));
}

// The control hands its members and its settings on to its history.
TEST(HistoryInTheControl, TheMembersAndSettingsReachTheHistory) {
    // ShowHistory succeeds and reports TRUE even before any history window exists, while the count
    // stays 0 and visibility FALSE.
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    designer::CVantorCtrl& ctrl = rig.ctrl();
    LONG count = -1, visible = -1, shown = -1;
    ASSERT_EQ(ctrl.GetHistoryCount(&count), S_OK);
    ASSERT_EQ(ctrl.IsVisibleHistory(&visible), S_OK);
    ASSERT_EQ(ctrl.ShowHistory(&shown), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(shown);

    auto hgrid = MakeComObject<RecordingControl>("hgrid", rig.log);
    FakeHistoryWindow window;
    ASSERT_EQ(ctrl.CreateHistory(
                  &window, designer::SheetControl(ComPtr<IDispatch>(hgrid.get()), hgrid.get())),
              S_OK);
    auto command = MakeComObject<designertest::FakeCommand>();
    command->name = BSTR("売上");
    ctrl.SetCommandInfoPtr(command.get());
    auto result = MakeResult(DB_DB2, {{"NAME"}});
    resulttest::Add(result.get(), {"鈴木"});
    rig.data->queryData = ComPtr<IDispatch>(result.get());
    rig.dialogs.answers.push_back({IDOK, {"一回目"}});
    LONG added = -1;
    ASSERT_EQ(ctrl.AddHistory(&added), S_OK);
    EXPECT_EQ(added, TRUE);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    // Only the name is set on this command, so the preset comment is "売上".
    EXPECT_EQ(rig.dialogs.shown[0].in, std::vector<std::string>{"売上"});
    ASSERT_EQ(ctrl.ShowHistory(&shown), S_OK);
    ASSERT_EQ(ctrl.IsVisibleHistory(&visible), S_OK);
    ASSERT_EQ(ctrl.GetHistoryCount(&count), S_OK);
    EXPECT_TRUE(visible);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ctrl.history()->listItems(), std::vector<std::string>{"一回目"});

    auto gridCalls = [&] {
        CallLog calls;
        for (const std::string& e : rig.Take()) {
            if (e.rfind("hgrid.", 0) == 0) calls.push_back(e);
        }
        return calls;
    };
    // Discards the calls made so far, so the next check sees only the width setter's call.
    gridCalls();
    ASSERT_EQ(ctrl.put_SheetColumnWidth(2), S_OK);
    EXPECT_EQ(gridCalls(), CallLog{"hgrid.AdjustColumnWidthType=2"});
    // The colour and font setters each reach ApplyColours, whose first grid call sets the select
    // colour and whose last sets the font.
    ASSERT_EQ(ctrl.put_SelectColor(0x112233), S_OK);
    ComPtr<IDispatch> font;
    ctrl.get_SheetFont(font.put());
    ASSERT_EQ(ctrl.put_SheetFont(font.get()), S_OK);
    const CallLog calls = gridCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "hgrid.SelectModeColor=" + std::to_string(0x112233));
    EXPECT_EQ(calls.back(), "hgrid.Font=<object>");
    // Each tooltip is the text after the line break in the command's string.
    EXPECT_EQ(CHistoryDlg::ToolTipText(designer::kIdHistorySortAscending), "昇順");
    EXPECT_EQ(CHistoryDlg::ToolTipText(designer::kIdHistoryDelete), "削除");
}

}  // namespace
