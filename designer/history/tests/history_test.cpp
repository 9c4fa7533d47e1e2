// The search history over real result sets and a real data object of its
// own: entries are copies, the list keeps its selection, deleting and
// sorting move the grid as the user expects.
#include <gtest/gtest.h>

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
using resulttest::MakeResult;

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
class UncopyableResult final : public ComImpl<QueryDataStubs> {};

class History : public ::testing::Test {
  protected:
    History() {
        EXPECT_EQ(rig.Initialize(), S_OK);
        command->name = BSTR("売上");
        command->conditionHistory = BSTR(" 地域=関東");
        ctrl().SetCommandInfoPtr(command.get());
        EXPECT_EQ(ctrl().CreateHistory(
                      &window, designer::SheetControl(ComPtr<IDispatch>(hgrid.get()), hgrid.get())),
                  S_OK);
        rig.Take();
    }
    designer::CVantorCtrl& ctrl() { return rig.ctrl(); }
    CHistoryDlg& history() { return *ctrl().history(); }

    // The live result: one text column, the rows given.
    ComPtr<IQueryData> Live(const std::vector<std::string>& rows) {
        auto result = MakeResult(DB_DB2, {{"NAME"}});
        for (const std::string& row : rows) resulttest::Add(result.get(), {row});
        rig.data->queryData = ComPtr<IDispatch>(result.get());
        return result;
    }
    LONG Add(const std::string& comment, INT_PTR button = IDOK) {
        rig.dialogs.answers.push_back({button, {comment}});
        LONG added = -1;
        EXPECT_EQ(ctrl().AddHistory(&added), S_OK);
        return added;
    }
    // The cell shown by the history's own data object.
    std::string Shown(LONG record) {
        ComPtr<IDispatch> made;
        history().data()->GetQueryData(made.put());
        auto result = ComPtr<IDispatch>(made).As<IQueryData>();
        if (!result) return "<none>";
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(record, 0, &kind, &text);
        return text.str();
    }
    CallLog GridCalls() {
        CallLog calls;
        for (const std::string& e : rig.Take()) {
            if (e.rfind("hgrid.", 0) == 0) calls.push_back(e);
        }
        return calls;
    }
    LONG Count() {
        LONG count = -1;
        EXPECT_EQ(ctrl().GetHistoryCount(&count), S_OK);
        return count;
    }

    designertest::DesignerRig rig;
    ComPtr<designertest::RecordingControl> hgrid =
        MakeComObject<designertest::RecordingControl>("hgrid", rig.log);
    FakeHistoryWindow window;
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
};

TEST_F(History, TheFirstEntryIsSelectedAndShownTheNextKeepTheSelection) {
    LONG added = -1;
    ASSERT_EQ(ctrl().AddHistory(&added), S_OK);
    EXPECT_FALSE(added);  // no result yet
    EXPECT_TRUE(rig.dialogs.shown.empty());

    Live({"鈴木", "佐藤", "高橋"});
    EXPECT_EQ(Add("一回目"), TRUE);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].templateId, designer::kIddAddHistory);
    EXPECT_EQ(rig.dialogs.shown[0].in, std::vector<std::string>{"売上 地域=関東"});
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.Initialize()", "hgrid.SetColumnInfo()",
                                    "hgrid.SetCommandName(売上)", "hgrid.SetRecordCount(3)"}));
    EXPECT_EQ(history().selection(), 0);
    EXPECT_EQ(history().positionText(), "1/3");
    EXPECT_FALSE(window.visible);  // adding does not show the window

    EXPECT_EQ(Add("取り消し", IDCANCEL), FALSE);
    Live({"伊藤"});
    EXPECT_EQ(Add("二回目"), TRUE);
    EXPECT_EQ(history().listItems(), (std::vector<std::string>{"一回目", "二回目"}));
    EXPECT_EQ(history().selection(), 0);
    EXPECT_EQ(GridCalls(), CallLog{});
    EXPECT_EQ(Shown(0), "鈴木");
    EXPECT_EQ(Count(), 2);
}

TEST_F(History, EntriesAreCopiesTheLiveResultCannotChange) {
    auto live = Live({"鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    SHORT set = -1;
    live->SetRecordColumnIndex(0, 0, BSTR("変更後"), &set);
    LONG index = -1;
    live->AddRecord("追加\0", 7, &index);
    EXPECT_EQ(Shown(0), "鈴木");
    LONG records = 0;
    history().entries().GetAt(0)->result->GetRecordNum(&records);
    EXPECT_EQ(records, 1);
}

TEST_F(History, AFailedCopyAddsNoEntry) {
    rig.data->queryData = ComPtr<IDispatch>(MakeComObject<UncopyableResult>().get());
    EXPECT_EQ(Add("壊れた"), FALSE);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(history().listItems().empty());
}

TEST_F(History, ShowHistoryTogglesOnlyWithEntries) {
    LONG shown = FALSE;
    ASSERT_EQ(ctrl().ShowHistory(&shown), S_OK);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window.visible);
    Live({"鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    for (bool expected : {true, false, true}) {
        ASSERT_EQ(ctrl().ShowHistory(&shown), S_OK);
        LONG visible = -1;
        ASSERT_EQ(ctrl().IsVisibleHistory(&visible), S_OK);
        EXPECT_EQ(visible, expected ? TRUE : FALSE);
    }
    // Counted while hidden too.
    window.visible = false;
    EXPECT_EQ(Count(), 1);
    window.created = false;
    LONG visible = -1;
    ASSERT_EQ(ctrl().IsVisibleHistory(&visible), S_OK);
    EXPECT_FALSE(visible);
}

TEST_F(History, DeletingSelectsTheNextEntryAndTheLastHidesTheWindow) {
    for (const char* name : {"一", "二", "三"}) {
        Live({name});
        ASSERT_EQ(Add(name), TRUE);
    }
    window.visible = true;
    history().OnSelChange(1);
    EXPECT_EQ(Shown(0), "二");
    history().OnDeleteEntry();  // the middle one: the former third follows
    EXPECT_EQ(history().listItems(), (std::vector<std::string>{"一", "三"}));
    EXPECT_EQ(history().selection(), 1);
    EXPECT_EQ(Shown(0), "三");
    history().OnDeleteEntry();  // the last position: the one before it follows
    EXPECT_EQ(history().selection(), 0);
    EXPECT_EQ(Shown(0), "一");
    rig.Take();
    history().OnDeleteEntry();  // the last remaining entry
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(history().selection(), -1);
    EXPECT_EQ(Shown(0), "<none>");
    EXPECT_EQ(history().positionText(), "");
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.VantorDataSite=<object>", "hgrid.Initialize()",
                                    "hgrid.SetColumnInfo()", "hgrid.SetRecordCount(0)"}));
    history().OnDeleteEntry();  // nothing selected: nothing happens
    EXPECT_EQ(Count(), 0);
}

TEST_F(History, SortingKeepsTheGridOnTheSamePosition) {
    Live({"佐藤", "伊藤", "鈴木"});
    ASSERT_EQ(Add("一回目"), TRUE);
    ComPtr<IDispatch> made;
    history().data()->GetQueryData(made.put());
    auto shown = ComPtr<IDispatch>(made).As<IQueryData>();
    shown->put_CurrentRecord(2);
    rig.Take();
    history().OnSort(designer::kIdHistorySortAscending);
    EXPECT_EQ(GridCalls(), (CallLog{"hgrid.MoveToRecord(2)", "hgrid.SetRecordCount(3)",
                                    "hgrid.window.Redraw()"}));
    // Position 2 now holds another record.
    EXPECT_EQ(Shown(2), "鈴木");
    history().OnSort(designer::kIdHistorySortDescending);
    EXPECT_EQ(Shown(0), "鈴木");
}

TEST_F(History, TheControlsSettingsReachTheHistoryGrid) {
    ASSERT_EQ(ctrl().put_SheetColumnWidth(2), S_OK);
    EXPECT_EQ(GridCalls(), CallLog{"hgrid.AdjustColumnWidthType=2"});
    ASSERT_EQ(ctrl().put_SelectColor(0x112233), S_OK);
    ComPtr<IDispatch> font;
    ctrl().get_SheetFont(font.put());
    ASSERT_EQ(ctrl().put_SheetFont(font.get()), S_OK);
    const CallLog calls = GridCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "hgrid.SelectModeColor=" + std::to_string(0x112233));
    EXPECT_EQ(calls.back(), "hgrid.Font=<object>");
    EXPECT_EQ(CHistoryDlg::ToolTipText(designer::kIdHistorySortAscending), "昇順");
    EXPECT_EQ(CHistoryDlg::ToolTipText(designer::kIdHistoryDelete), "削除");
}

TEST(HistoryWithoutWindow, AnswersNothingAndAFailedCreationIsReported) {
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    LONG count = -1, visible = -1, shown = -1;
    ASSERT_EQ(rig.ctrl().GetHistoryCount(&count), S_OK);
    ASSERT_EQ(rig.ctrl().IsVisibleHistory(&visible), S_OK);
    ASSERT_EQ(rig.ctrl().ShowHistory(&shown), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(shown);

    FakeHistoryWindow window;
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    rig.ctrl().put_DispMessage(TRUE);
    EXPECT_EQ(rig.ctrl().CreateHistory(&window, designer::SheetControl(),
                                       [](ComPtr<IVantorData>*) { return E_OUTOFMEMORY; }),
              E_OUTOFMEMORY);
    EXPECT_EQ(rig.ctrl().history(), nullptr);
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "Unanticipated exception initializing IVantorData object.");
    ui::SetMessageBoxBackend(nullptr);
}

}  // namespace
