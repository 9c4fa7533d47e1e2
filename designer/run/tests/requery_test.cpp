// ReQuerySQL's checks, in their order, over the recording neighbours.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/strings.h"
#include "designertest/recording.h"
#include "ui/msgbox.h"

namespace designer {
namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using designertest::FakeCommand;

// Boxes is built before the rig in each test, and its member is initialized before the constructor
// body runs, so the backend handed to ui::SetMessageBoxBackend already exists. The destructor sets
// the backend back to nullptr, so boxes shown in one case or test never reach the next.
class Boxes {
  public:
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Each case fails every check from its own on; the first one refuses, with
// its text shown and kept as the last error text, and nothing runs.
TEST(ReQuerySQL, ChecksRefuseInOrder) {
    // emptyFileOutput selects output kind 2 with an empty file name. A mode of 0 leaves the
    // control's mode as it starts, because put_Mode is only called for values above zero.
    // canUpdate and checkSql are what the FakeCommand answers. A null text means the expected text
    // is ControlString(kIdsUnusableItems), as in the last case.
    struct Case {
        const char* name;
        bool emptyFileOutput;
        SHORT mode;
        SHORT canUpdate;
        SHORT checkSql;
        const char* text;
    } cases[] = {
        {"file without name", true, 1, -1, -1, "出力先ファイル名を入力してください。"},
        {"insert, joined", false, 1, -1, -1, "挿入は、表結合されていてはいけません。"},
        {"delete all, user SQL", false, 3, -6, -1, "削除は、ユーザー作成コマンドでは行えません。"},
        {"update all, other", false, 5, -2, -1,
         "更新は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていてはいけません。"},
        {"search, check", false, 0, -1, -1, "検索しない項目に演算の指定はできません。"},
        {"search, unusable items", false, 0, 0, 10026, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Boxes and rig for each case keep earlier refusals out of Shown() and out of the
        // call log.
        Boxes boxes;
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        auto command = MakeComObject<FakeCommand>();
        ctrl.SetCommandInfoPtr(command.get());
        if (c.mode > 0) ASSERT_EQ(ctrl.put_Mode(c.mode), S_OK);
        command->canUpdate = c.canUpdate;
        command->checkSql = c.checkSql;
        if (c.emptyFileOutput) {
            ctrl.put_OutputKind(2);
            ctrl.put_OutputFileName(BSTR(""));
        }
        // DispMessage is TRUE so that a refusal puts its text in a message box, which the case
        // then counts.
        ctrl.put_DispMessage(TRUE);
        // Take drains the calls made during setup, so the Take at the end of the case holds only
        // what ReQuerySQL did.
        rig.Take();
        // ran starts TRUE, so EXPECT_FALSE proves that ReQuerySQL wrote FALSE into it.
        LONG ran = TRUE;
        ASSERT_EQ(ctrl.ReQuerySQL(FALSE, &ran), S_OK);
        EXPECT_FALSE(ran);
        const std::string text = c.text ? c.text : ControlString(kIdsUnusableItems);
        ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes.boxes->Shown()[0].text, text);
        EXPECT_EQ(ctrl.lastErrorText(), text);
        // An empty log means the refusal came before any call reached the data object, the events
        // or the panes.
        EXPECT_EQ(rig.Take(), CallLog{});
    }
}

TEST(ReQuerySQL, AFailedExecutionKeepsTheDataObjectsErrorAndShowsNothing) {
    Boxes boxes;
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ctrl.SetCommandInfoPtr(command.get());
    ctrl.put_DispMessage(TRUE);
    // With querySqlResult FALSE, the data object's QuerySQL fails. The control makes that one call
    // and then neither runs on nor shows a box, even though DispMessage is TRUE.
    rig.data->querySqlResult = FALSE;
    rig.Take();
    LONG ran = TRUE;
    ASSERT_EQ(ctrl.ReQuerySQL(FALSE, &ran), S_OK);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(boxes.boxes->Shown().empty());
    EXPECT_EQ(rig.Take(), CallLog{"data.QuerySQL(0,0)"});
}

TEST(ReQuerySQL, ASearchFetchesOnTheWorkerAndEndsWithFetchEnd) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ctrl.SetCommandInfoPtr(command.get());
    rig.data->rows = 1200;
    LONG ran = FALSE;
    ASSERT_EQ(ctrl.ReQuerySQL(FALSE, &ran), S_OK);
    // ran is TRUE and the display is already the grid while the fetch may still be running on the
    // worker.
    EXPECT_TRUE(ran);
    EXPECT_EQ(ctrl.displayMode(), kDisplayGrid);
    // DeliverOne hands over one queued notice. When none is waiting, WaitForNotice blocks up to 5
    // ms instead of spinning. The loop ends once IsFetchBusy turns false.
    while (ctrl.IsFetchBusy()) {
        if (!ctrl.fetchLoop().DeliverOne()) {
            ctrl.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
    }
    const CallLog log = rig.Take();
    ASSERT_FALSE(log.empty());
    // FetchEnd's first argument is 1 here and 0 in the failing run below. Its second is the row
    // count, all 1200.
    EXPECT_EQ(log.back(), "event.FetchEnd(1,1200)");
}

// A failure on the worker ends the run early; its text is the last error.
TEST(ReQuerySQL, AFailureOnTheWorkerIsTheLastErrorText) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ctrl.SetCommandInfoPtr(command.get());
    ctrl.put_NoticeFetchCount(1000);
    // With 5000 rows and failAt 1500, the worker stops at row 1500. That count is what FetchEnd
    // reports, with a 0 flag.
    rig.data->rows = 5000;
    rig.data->failAt = 1500;
    LONG ran = FALSE;
    ASSERT_EQ(ctrl.ReQuerySQL(FALSE, &ran), S_OK);
    ASSERT_TRUE(ran);
    while (ctrl.IsFetchBusy()) {
        if (!ctrl.fetchLoop().DeliverOne()) {
            ctrl.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(rig.Take().back(), "event.FetchEnd(0,1500)");
    BSTR text;
    // 0x80004005 is E_FAIL, formatted after the "Fetch: " prefix. It can be read after the run has
    // ended.
    ctrl.GetErrorText(&text);
    EXPECT_EQ(text.str(), "Fetch: 0x80004005");
}

}  // namespace
}  // namespace designer

namespace designer {
namespace {

// A statement typed in the SQL editor runs once in place of the command's
// SQL; the command keeps its kind, SQL and modified state.
TEST(QuerySQL, TheEditorsStatementRunsOnceAndTheCommandIsRestored) {
    // text is what the SQL editor pane holds. ran is whether QuerySQL runs it. box is the only
    // message expected, or nullptr for no message at all.
    struct Case {
        const char* name;
        SHORT mode;
        const char* text;
        bool ran;
        const char* box;
    } cases[] = {
        {"select after line breaks", 0, " \r\n\tSELECT * FROM EMP", true, nullptr},
        {"not a select", 0, "DELETE FROM EMP", false, "SELECT文以外は実行できません。"},
        {"a second statement", 0, "select 1; delete from emp", false,
         "SELECT文以外は実行できません。"},
        {"update mode runs nothing", 4, "select * from emp", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes;
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        auto command = MakeComObject<FakeCommand>();
        // The command's own SQL is "stored", so the last checks can prove it was put back.
        command->userSql = BSTR("stored");
        ctrl.SetCommandInfoPtr(command.get());
        if (c.mode) ASSERT_EQ(ctrl.put_Mode(c.mode), S_OK);
        // ToggleSqlEditor puts the control into SQL editing, which is what makes QuerySQL take the
        // editor's text.
        ctrl.ToggleSqlEditor();
        ASSERT_TRUE(ctrl.IsEditingSql());
        ctrl.put_DispMessage(FALSE);  // 20046 is shown all the same
        rig.panes.editorText = c.text;
        // Clearing changes leaves only the writes QuerySQL makes to the command for the comparison
        // below.
        command->changes.clear();
        rig.Take();
        // ran starts as the opposite of the expected answer, so each outcome must be written by
        // QuerySQL.
        LONG ran = !c.ran;
        ASSERT_EQ(ctrl.QuerySQL(FALSE, &ran), S_OK);
        EXPECT_EQ(ran != FALSE, c.ran);
        const CallLog log = rig.Take();
        // data.QuerySQL(0,0) is logged exactly when the statement ran, and a run also fires
        // BeginQuery.
        const bool queried = std::find(log.begin(), log.end(), "data.QuerySQL(0,0)") != log.end();
        EXPECT_EQ(queried, c.ran);
        if (c.ran) EXPECT_NE(std::find(log.begin(), log.end(), "event.BeginQuery()"), log.end());
        if (c.box) {
            ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
            EXPECT_EQ(boxes.boxes->Shown()[0].text, c.box);
            // A refused statement leaves the command untouched: no kind or SQL change is recorded.
            EXPECT_TRUE(command->changes.empty());
        } else {
            // The command is switched to kind 2 with the trimmed editor text, then restored to
            // kind 0, its stored SQL and dirty 0. For " \r\n\tSELECT * FROM EMP",
            // find_first_not_of returns 4 and the SQL is "SELECT * FROM EMP". The update-mode case
            // has no leading blanks and records the same swap and restore, though nothing is
            // queried.
            EXPECT_EQ(command->changes,
                      (std::vector<std::string>{
                          "kind=2",
                          "sql=" + std::string(c.text).substr(
                                       std::string(c.text).find_first_not_of(" \r\n\t")),
                          "kind=0", "sql=stored", "dirty=0"}));
        }
        // Whatever the case, the command ends as ZAN_COM_AUTO with its SQL back at "stored".
        EXPECT_EQ(command->kind, ZAN_COM_AUTO);
        EXPECT_EQ(command->userSql.str(), "stored");
    }
}

}  // namespace
}  // namespace designer
