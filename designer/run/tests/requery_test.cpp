// ReQuerySQL's checks, in their order, over the recording neighbours.
#include <gtest/gtest.h>

#include "designer/strings.h"
#include "designertest/recording.h"
#include "ui/msgbox.h"

namespace designer {
namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using designertest::FakeCommand;

class Boxes {
  public:
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Each case fails every check from its own on; the first one refuses, with
// its text shown and kept as the last error text, and nothing runs.
TEST(ReQuerySQL, ChecksRefuseInOrder) {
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
        ctrl.put_DispMessage(TRUE);
        rig.Take();
        LONG ran = TRUE;
        ASSERT_EQ(ctrl.ReQuerySQL(FALSE, &ran), S_OK);
        EXPECT_FALSE(ran);
        const std::string text = c.text ? c.text : ControlString(kIdsUnusableItems);
        ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes.boxes->Shown()[0].text, text);
        EXPECT_EQ(ctrl.lastErrorText(), text);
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
    EXPECT_TRUE(ran);
    EXPECT_EQ(ctrl.displayMode(), kDisplayGrid);
    while (ctrl.IsFetchBusy()) {
        if (!ctrl.fetchLoop().DeliverOne()) {
            ctrl.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
    }
    const CallLog log = rig.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "event.FetchEnd(1,1200)");
}

}  // namespace
}  // namespace designer
