/*
 * A gtest fixture that builds the main view over the real control, with recording fakes for the
 * frame, host, wait cursor, notice and file chooser. The frame and notice fakes turn each call
 * into a string in a log, and the frame also keeps the values that its getters must hand back. The
 * host queues posted tasks until Deliver runs them, and the chooser answers from a queue a test
 * fills. ViewTest sets the registry, message-box and connection state in its constructor, then
 * Create or CreateBare builds the view. FinishFetch pumps the control's fetch loop until it is
 * idle, and NewFileWithCommand builds a one-command file to select.
 */
#pragma once
// The main view over the real query designer control: connected to a SQLite
// file through the DB2 module (and, for the run, to the private PostgreSQL
// cluster), with a frame that records what the view asks of it, a window
// that keeps posted tasks until the test delivers them, and scripted message
// boxes and file dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/frame/notice.h"
#include "app/frame/resources.h"
#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"
#include "app/view/vantorview.h"
#include "app/view/viewtexts.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/outputinfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/strings.h"
#include "designer/window/ctrlwnd.h"
#include "designertest/recording.h"
#include "dialogs/qordialog2.h"
#include "logontest.h"
#include "settings/registry.h"
#include "testsupport/testing.h"
#include "ui/dialogs.h"
#include "ui/msgbox.h"

namespace viewtest {

using db2test::Kind;

// Each call the view makes is logged as its name with its arguments, such as
// "SetRecordCount(2,10)". The screen, position flag, running flag, output kind and command list
// are kept, so the matching getters return what the view last set.
class RecordingFrame final : public app::CFrameInterface {
  public:
    std::vector<std::string> log;
    std::vector<std::string> commands;
    // GetScreen returns this, so it stays SCREEN_MAIN until the view calls SetScreen.
    int screen = app::SCREEN_MAIN;
    bool positionEnabled = true;
    BOOL queryRunning = FALSE;
    // Stays -1 until the view calls SetOutputKind, so a test can tell whether the call was made.
    int outputKind = -1;

    int ShowAtStart(int, const app::CVantorCommandLineInfo&) override { return 0; }
    app::CVantorView* GetView() override { return nullptr; }
    void SetScreen(int s) override {
        screen = s;
        log.push_back("SetScreen(" + std::to_string(s) + ")");
    }
    int GetScreen() const override { return screen; }
    void ApplyModule(BOOL) override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void UpdateRecentFiles(const std::string& path) override {
        // Only the file name is logged, so the entry does not depend on which temporary folder
        // holds the file.
        log.push_back("UpdateRecentFiles(" + std::filesystem::path(path).filename().string() + ")");
    }
    void SetRecordPosition(int targets, int position) override {
        log.push_back("SetRecordPosition(" + std::to_string(targets) + "," +
                      std::to_string(position) + ")");
    }
    void SetRecordCount(int targets, int count) override {
        log.push_back("SetRecordCount(" + std::to_string(targets) + "," + std::to_string(count) +
                      ")");
    }
    void EnableRecordInfo(int targets, BOOL enable) override {
        // The flag changes only when the RECORD_POSITION bit is in targets, but the log records
        // every call. The value is logged as a number, so TRUE gives "1".
        if (targets & app::RECORD_POSITION) positionEnabled = enable != FALSE;
        log.push_back("EnableRecordInfo(" + std::to_string(targets) + "," + std::to_string(enable) +
                      ")");
    }
    // Ignores its argument and answers with the position flag for any targets.
    BOOL IsRecordInfoEnabled(int) override { return positionEnabled; }
    void UpdateRecordInfo(int) override {}
    void EnableFontSelection(BOOL enable) override {
        log.push_back("EnableFontSelection(" + std::to_string(enable) + ")");
    }
    void SetFontFace(const std::string& face) override {
        log.push_back("SetFontFace(" + face + ")");
    }
    void SetFontSize(int size) override {
        log.push_back("SetFontSize(" + std::to_string(size) + ")");
    }
    void SetQueryRunning(BOOL running) override {
        queryRunning = running;
        log.push_back("SetQueryRunning(" + std::to_string(running) + ")");
    }
    void ShowScreenMenu(const std::vector<std::string>&, int) override {}
    void ClearCommandList() override { commands.clear(); }
    int SelectCommand(const std::string&) override { return 0; }
    void AddCommand(const std::string& name, int) override { commands.push_back(name); }
    // std::erase removes every entry equal to name, so duplicate names all go at once.
    void RemoveCommand(const std::string& name) override { std::erase(commands, name); }
    BOOL HasPreviousCommand() override { return FALSE; }
    BOOL HasNextCommand() override { return FALSE; }
    void SelectPreviousCommand() override {}
    void SelectNextCommand() override {}
    void EnableCommandList(BOOL) override {}
    void SetOutputKind(int kind) override { outputKind = kind; }
    void SetButtonImage(int, int) override {}
    void SetJoinImage(int, int) override {}
    void SetPaneText(int, const std::string&, BOOL) override {}
    void SetPaneLock(BOOL, BOOL) override {}
    void UpdateConnectButton() override {}
    void SetQueryColor(COLORREF) override {}
};

// The wait cursor's calls, with what the notice showed at the time.
class RecordingBusy final : public ui::BusyService {
  public:
    std::vector<std::string> log;
    void BeginWaitCursor() override { log.push_back("BeginWaitCursor"); }
    void EndWaitCursor() override { log.push_back("EndWaitCursor"); }
    void BeginBusy() override { log.push_back("BeginBusy"); }
    void EndBusy() override { log.push_back("EndBusy"); }
};

// A notice window that writes what it shows into a log.
class RecordingNotice final : public app::NoticeView {
  public:
    // The log is borrowed, not owned, and must outlive this object, because the destructor writes
    // "Gone" into it.
    explicit RecordingNotice(std::vector<std::string>* log) : log_(log) {}
    ~RecordingNotice() override { log_->push_back("Gone"); }
    // Keeps the notice window so that Show can log the text it holds at that moment.
    bool Create(app::CdtcMessageWnd& notice) override {
        notice_ = &notice;
        return true;
    }
    CSize CharExtent() override { return CSize(12, 12); }
    CSize TextExtent(const std::string& text) override {
        // Each character counts as 6 wide and 12 high, so "abc" measures 18 by 12.
        return CSize(static_cast<int>(text.size()) * 6, 12);
    }
    void Show(CSize) override {
        visible_ = true;
        log_->push_back("Show " + notice_->Text());
    }
    void Hide() override {
        visible_ = false;
        log_->push_back("Hide");
    }
    bool IsVisible() override { return visible_; }
    void RaiseMain() override {}
    bool MainIsForeground() override { return true; }
    void Focus() override {}

  private:
    std::vector<std::string>* log_;
    app::CdtcMessageWnd* notice_ = nullptr;
    bool visible_ = false;
};

// Fakes the window side of the view: it records control moves and close requests, reports a fixed
// 800 by 600 client size, and answers the Alt-key query from a flag.
class RecordingHost final : public app::ViewHost {
  public:
    RecordingBusy busy;
    ui::BusyService* Busy() override { return &busy; }
    // The control's own window on the fake desktop, with the real grid,
    // instead of the bare control.
    bool realWindow = false;
    std::unique_ptr<designer::window::CVantorCtrlWnd> window;
    HRESULT CreateControl(designer::CVantorCtrl& control, UINT id,
                          designer::Neighbours neighbours) override {
        // With realWindow false the base class creates the control, so realWindow must be set
        // before CreateBare.
        if (!realWindow) return ViewHost::CreateControl(control, id, std::move(neighbours));
        window = std::make_unique<designer::window::CVantorCtrlWnd>(control);
        window->SetNeighbours(std::move(neighbours));
        // The window's Create result decides between S_OK and E_FAIL.
        return window->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, id) ? S_OK : E_FAIL;
    }
    bool alt = false;
    bool IsAltKeyDown() override { return alt; }
    CSize client{800, 600};
    std::vector<CRect> moves;
    // Posted tasks wait here and run only when a test calls Deliver.
    std::deque<std::function<void()>> posted;
    int closes = 0;
    CSize ClientSize() override { return client; }
    void MoveControl(const CRect& rect) override { moves.push_back(rect); }
    void Invalidate() override {}
    void Post(std::function<void()> task) override { posted.push_back(std::move(task)); }
    void CloseMainWindow() override { ++closes; }
    // Runs tasks in the order they were posted, until the queue is empty. Each task is moved out
    // and popped before it runs, so it can post more tasks, and those also run in this same call.
    void Deliver() {
        while (!posted.empty()) {
            auto task = std::move(posted.front());
            posted.pop_front();
            task();
        }
    }
};

// Each request is stored in asked, and the answer is taken from the front of answers. An empty
// queue gives nullopt, and so does a queued nullopt.
class ScriptedChooser final : public app::FileChooser {
  public:
    std::vector<app::FileRequest> asked;
    std::deque<std::optional<app::FileChoice>> answers;
    std::optional<app::FileChoice> Choose(const app::FileRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The view created over the real control, its fetch run on the
// user-interface thread.
class ViewTest : public ::testing::Test {
  protected:
    // Points the registry's DriverFolder at the folder that holds VANTOR_QORAPID, routes message
    // boxes to the scripted ones, and selects ODBC as the connection index.
    explicit ViewTest(Kind kind = Kind::Sqlite) : db_(kind, databases_) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        ui::SetMessageBoxBackend(boxes_);
        app_.connect.SetConnectDBIndex(DB_ODBC);
        // The built-in background picture, without pixels.
        CPictureEx::AddImageResource(app::CChildView::kBackgroundPicture, "");
    }
    ~ViewTest() override {
        // A view exists only if Create or CreateBare ran. Its control is disconnected before the
        // members are destroyed.
        if (view_) {
            LONG ok = FALSE;
            view_->control()->Disconnect(&ok);
        }
        // Clears the backend, so that later code does not reach this fixture's message boxes after
        // they are destroyed.
        ui::SetMessageBoxBackend(nullptr);
    }

    // Builds the view, then gives the control the test database's server, user and password for
    // automatic logon.
    void Create() {
        CreateBare();
        _DVantor& c = ctrl();
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(db_.logon().server));
        c.put_AutoLoginUserID(BSTR(db_.logon().user));
        c.put_AutoLoginPassword(BSTR(db_.logon().password));
        c.put_NoticeFetchCount(0);
    }
    // The grid neighbour is the recording grid unless the host makes the real window. The ASSERT
    // returns from this function only, so callers go on even when OnCreate fails.
    void CreateBare() {
        view_ = std::make_unique<app::CVantorView>(app_, profile_, host_);
        view_->SetFrame(&frame_);
        view_->SetFileChooser(&chooser_);
        designer::Neighbours n;
        if (!host_.realWindow) {
            n.grid = designer::SheetControl(ComPtr<IDispatch>(grid_.get()), grid_.get());
        } else {
            // The control's dialogs come from its registry, as in the program.
            n.dialogs = &ui::DialogRegistry::Of(designer::kControlModuleName);
        }
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        n.launcher = launcher_;
        ASSERT_EQ(view_->OnCreate(std::move(n)), 0);
    }
    // The control's fetch ends and hands its notices over; then the view's
    // posted tasks run.
    void FinishFetch() {
        designer::CVantorCtrl& c = *view().control();
        // The wait is capped at 60 seconds so that a fetch which never ends fails the test instead
        // of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.IsFetchBusy() && std::chrono::steady_clock::now() < deadline) {
            // Delivers one notice at a time, and sleeps up to 5 ms for the next one when none is
            // queued.
            if (!c.fetchLoop().DeliverOne())
                c.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
        // Drains any notices still queued after the fetch stopped being busy.
        while (c.fetchLoop().DeliverOne()) {
        }
        ASSERT_FALSE(c.IsFetchBusy());
    }
    _DVantor& ctrl() { return *view_->control(); }
    app::CVantorView& view() { return *view_; }

    // A new command file with one command over the table, its columns shown.
    void NewFileWithCommand(const char* table, const char* command) {
        view().OnFileNew();
        ASSERT_TRUE(view().IsControlConnected());
        ComPtr<ICommandFile> file;
        view().control()->GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto info = made.As<ICommandInfo>();
        info->put_CommandName(BSTR(command));
        ComPtr<IDispatch> t;
        info->CreateTable(t.put());
        auto tableInfo = t.As<ITableInfo>();
        tableInfo->put_OwnerName(BSTR(db_.schema()));
        tableInfo->put_TableName(BSTR(table));
        tableInfo->put_TableOrgName(BSTR(table));
        LONG ok = 0, index = 0;
        for (const char* name : {"id", "name"}) {
            ComPtr<IColumnInfo> column;
            ASSERT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
            column->put_OwnerName(BSTR(db_.schema()));
            column->put_TableName(BSTR(table));
            column->put_ColumnName(BSTR(name));
            // Only "id" is numeric, and every other name is single-byte text.
            column->put_DataType(std::string(name) == "id" ? TYPE_NUM : TYPE_SBCS);
            tableInfo->AddColumn(column.get(), &ok);
        }
        info->AddTable(0, tableInfo.get(), &index);
        for (const char* name : {"id", "name"}) {
            ComPtr<IDispatch> m;
            info->CreateColumn(m.put());
            auto column = m.As<IColumnInfo>();
            column->put_OwnerName(BSTR(db_.schema()));
            column->put_TableName(BSTR(table));
            column->put_ColumnName(BSTR(name));
            column->put_ColumnItem(BSTR(name));
            column->put_DataType(std::string(name) == "id" ? TYPE_NUM : TYPE_SBCS);
            column->put_Display(1);
            LONG count = 0;
            // The current count is the insert position, so columns are appended: "id" goes in at 0
            // and "name" at 1.
            info->GetColumnNum(0, &count);
            info->AddColumn(count, column.get(), 1, &index);
        }
        file->AddCommand(info.get(), &ok);
        ASSERT_TRUE(ok);
        view().RefreshCommandList();
        ASSERT_TRUE(view().SelectCommand(command, false));
    }

    // Update must report the id as handled. On failure the id is streamed into the message.
    app::CommandState State(UINT id) {
        app::CommandState s;
        EXPECT_TRUE(view().Update(id, s)) << id;
        return s;
    }

    // Members are built in the order they are declared. profile_ must come before app_, and
    // databases_ before db_, because each one is passed to the next.
    logontest::DataFolder folder_;
    app::CProfile profile_;
    app::CVantorApp app_{profile_};
    testsupport::TempFolder databases_;
    db2test::Database db_;
    // The grid, panes and logon dialogs share one call log, so a test sees the order of calls
    // across all three.
    std::shared_ptr<designertest::CallLog> log_ = std::make_shared<designertest::CallLog>();
    ComPtr<designertest::RecordingControl> grid_ =
        MakeComObject<designertest::RecordingControl>("grid", log_);
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    RecordingFrame frame_;
    RecordingHost host_;
    ScriptedChooser chooser_;
    std::unique_ptr<app::CVantorView> view_;
    // Starts the outside programs of application outputs; none unless a
    // test gives one.
    designer::ProgramLauncher* launcher_ = nullptr;
};

}  // namespace viewtest
