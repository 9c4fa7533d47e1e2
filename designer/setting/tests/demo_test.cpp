// The demo database and command file that the walk-through makes (goods.db,
// goods.kqf), opened in the control's window on the fake hosts over the real
// data object and the SQLite ODBC driver. Conditions and a sort are set in
// the setting window through its editors as a user sets them; the run gives
// the filtered, sorted rows; the file saved, a new window on it shows and
// returns the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/querydata.h"
#include "datasource.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/querywnd.h"
#include "designer/setting/settingsheet.h"
#include "designer/window/ctrlwnd.h"
#include "designertest/recording.h"
#include "settings/registry.h"
#include "testsupport/programrun.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/msgbox.h"
#include "ui/propsheet.h"
#include "ui/system.h"

namespace {

namespace fs = std::filesystem;
using designer::CConditionDlg;
using designer::CQueryWnd;
using designer::CSettingPage;
using Lines = std::vector<std::string>;

constexpr const char kCommand[] = "商品一覧";
// The demo command's items: 番号 (id), 品名, 価格 (price), 入荷日, 備考.
constexpr int kIdItem = 0;
constexpr int kPriceItem = 2;

class DemoFile : public ::testing::Test {
  protected:
    DemoFile() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        db2test::UseTestDrivers(odbc_.path());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        ui::SetDesktop(desktop_);
    }
    ~DemoFile() override {
        Close();
        ui::SetDesktop(nullptr);
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    // The walk-through's first half, as scripts/run.sh starts it: the
    // database and the command file in its folder.
    void MakeDemo() {
        ASSERT_EQ(testsupport::RunProgram(VANTOR_WALKTHROUGH, {demo_.path().string()}), 0);
        ASSERT_TRUE(fs::is_regular_file(Database()));
        ASSERT_TRUE(fs::is_regular_file(CommandFile()));
    }
    fs::path Database() const { return demo_ / "goods.db"; }
    fs::path CommandFile() const { return demo_ / "goods.kqf"; }

    // The control's window as the program makes it: logged on to the demo
    // database, the demo file open and its command current.
    void Open() {
        ctrl_ = MakeComObject<designer::CVantorCtrl>();
        ctrl_->ResetState();
        ctrl_->put_DBKind(DB_ODBC);
        ctrl_->put_AutoLoginServer(BSTR("DRIVER={Vantor SQLite};Database=" + Database().string()));
        ctrl_->put_AutoLoginUserID(BSTR(""));
        ctrl_->put_AutoLoginPassword(BSTR(""));
        ctrl_->put_DefaultCommandFile(BSTR(CommandFile().string()));
        ctrl_->put_DefaultCommandName(BSTR(kCommand));
        designer::Neighbours given;
        given.dialogs = &dialogs_;
        wnd_ = std::make_unique<designer::window::CVantorCtrlWnd>(*ctrl_);
        wnd_->SetNeighbours(given);
        ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, 1000, 640), nullptr, 0));
        ASSERT_TRUE(ctrl_->IsConnected()) << (messages_.empty() ? "" : messages_[0]);
        ASSERT_TRUE(ctrl_->GetCommandInfoPtr());
        ASSERT_NE(Setting(), nullptr);
        ASSERT_EQ(Setting()->ItemCount(), 5);
    }
    void Close() {
        if (!wnd_) return;
        LONG done = 0;
        if (ctrl_->IsConnected()) ctrl_->Disconnect(&done);
        wnd_->DestroyWindow();
        wnd_.reset();
    }

    CQueryWnd* Setting() const { return wnd_->Panes().Setting(); }

    // A click on a cell of the setting window; the step acts on the dialog
    // the click opens.
    void Click(int row, int item, std::function<INT_PTR(designer::DialogModel&)> step) {
        const std::size_t shown = dialogs_.shown.size();
        dialogs_.modelSteps.push_back(std::move(step));
        CRect cell;
        Setting()->GetCellRect(row, item, &cell);
        const CPoint p = cell.CenterPoint();
        Setting()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        Setting()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(dialogs_.shown.size(), shown + 1) << "row " << row << ", item " << item;
        EXPECT_TRUE(dialogs_.modelSteps.empty());
    }

    // The first condition of an item: its editor opened on the empty row,
    // the operator chosen by its text, the value typed, set, then OK.
    void SetCondition(int item, const char* op, const char* value) {
        Click(CQueryWnd::kFixedRows, item, [op, value](designer::DialogModel& m) {
            auto& dlg = dynamic_cast<CConditionDlg&>(m);
            dlg.OnInitDialog();
            const auto at = std::find_if(dlg.operators.begin(), dlg.operators.end(), [op](SHORT c) {
                return CConditionDlg::OperatorShortText(c) == std::string(op);
            });
            EXPECT_NE(at, dlg.operators.end()) << op;
            dlg.OnOperatorChanged(static_cast<int>(at - dlg.operators.begin()));
            dlg.value = value;
            dlg.OnSet();
            const BOOL ok = dlg.OnOK();
            dlg.OnDestroy();
            return static_cast<INT_PTR>(ok ? IDOK : IDCANCEL);
        });
    }

    // What the setting window shows in an item's setting and first
    // condition cells.
    std::string Shown(int item) {
        std::string setting, condition;
        Setting()->GetSettingText(item, &setting);
        Setting()->GetConditionText(item, 0, &condition);
        return setting + " / " + condition;
    }

    // Runs the current command with every row fetched; the rows' 番号 and
    // 品名, one row a line. The result mode is ended afterwards.
    Lines Run() {
        LONG ok = FALSE;
        EXPECT_EQ(ctrl_->QuerySQL(TRUE, &ok), S_OK);
        EXPECT_TRUE(ok) << ctrl_->lastErrorText();
        ComPtr<IVantorData> data;
        ctrl_->GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        if (data) data->GetQueryData(made.put());
        auto result = made ? made.As<IQueryData>() : nullptr;
        if (!result) return {"<no result>"};
        LONG records = 0;
        result->GetRecordNum(&records);
        Lines rows;
        for (LONG r = 0; r < records; ++r) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR id, name;
            result->GetRecordColumnIndex(r, 0, &kind, &id);
            result->GetRecordColumnIndex(r, 1, &kind, &name);
            rows.push_back(id.str() + "|" + name.str());
        }
        // Back to the designer, as the user goes back to set more.
        EXPECT_EQ(ctrl_->EndQueryResult(), S_OK);
        return rows;
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder demo_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    designertest::ScriptedDialogs dialogs_;
    ComPtr<designer::CVantorCtrl> ctrl_;
    std::unique_ptr<designer::window::CVantorCtrlWnd> wnd_;
    std::vector<std::string> messages_;
    MessageSink previous_;
};

// The demo rows: 1 りんご 120.5, 2 ﾊﾞﾅﾅ 98, 3 葡萄「巨峰」 1280, 4 Lemon -7.25,
// sorted by 番号. IN(1,2,3) leaves out 4, >= 100 on 価格 leaves out 2, and
// 番号 turned to descending gives 3 before 1.
TEST_F(DemoFile, ConditionsAndADescendingSortSetInTheEditorsRunSaveAndReopen) {
    MakeDemo();
    Open();
    EXPECT_EQ(Run(), (Lines{"1|りんご", "2|ﾊﾞﾅﾅ", "3|葡萄「巨峰」", "4|Lemon"}));

    SetCondition(kIdItem, "IN", "1,2,3");
    SetCondition(kPriceItem, ">=", "100");
    Click(2, kIdItem, [](designer::DialogModel& m) {
        auto& sheet = dynamic_cast<CPropertySheet&>(m);
        auto* page = dynamic_cast<CSettingPage*>(sheet.GetPage(0));
        EXPECT_NE(page, nullptr);
        if (!page) return static_cast<INT_PTR>(IDCANCEL);
        EXPECT_EQ(page->m_nSort, 1);
        page->m_nSort = 2;  // 降順
        return static_cast<INT_PTR>(sheet.PressOk() ? IDOK : IDCANCEL);
    });
    EXPECT_TRUE(boxes_->Shown().empty()) << boxes_->Shown()[0].text;
    // The setting cell shows the sort, the condition cells what was set.
    EXPECT_EQ(Shown(kIdItem), "降 / IN(1,2,3)");
    EXPECT_EQ(Shown(kPriceItem), "AND / >=100");
    const Lines filtered{"3|葡萄「巨峰」", "1|りんご"};
    EXPECT_EQ(Run(), filtered);

    // Saved into the demo file; a new window on it shows the same cells and
    // returns the same rows.
    LONG saved = FALSE;
    ASSERT_EQ(ctrl_->SaveCommandFile(BSTR(CommandFile().string()), &saved), S_OK);
    ASSERT_TRUE(saved) << ctrl_->lastErrorText();
    Close();
    Open();
    EXPECT_EQ(Shown(kIdItem), "降 / IN(1,2,3)");
    EXPECT_EQ(Shown(kPriceItem), "AND / >=100");
    EXPECT_EQ(Run(), filtered);
    EXPECT_TRUE(boxes_->Shown().empty()) << boxes_->Shown()[0].text;
}

}  // namespace
