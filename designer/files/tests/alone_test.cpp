// The command files alone, over a context that records what they ask of the
// control: opening takes the file's kind, connects for it (only connecting
// when the file or the connection hides the tree) and loads it; a refused or
// declined connection loads nothing; saving refuses the read-only file and
// moves to a new one; a new file takes the remembered tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "designer/files/files.h"
#include "designer/strings.h"
#include "filestest.h"

namespace {

using designer::files::CommandFiles;
using filestest::CompoundFile;
using filestest::WriteCompound;

// A FilesContext whose state-changing calls append one line each to log, in call order, while its
// questions answer from public fields each test sets beforehand.
class RecordingContext final : public designer::files::FilesContext {
  public:
    // The real command file the CommandFiles load into, so tests read back its commands after
    // opening or making a new file.
    RecordingContext() { EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK); }

    // DB_DB2 matches CompoundFile's default kind, so opening a default file logs no SetDBKind.
    SHORT kind = DB_DB2;
    bool connected = false;
    bool connectOnly = false;
    // What ConnectForFile reports and leaves in connected; false makes a connection refused.
    bool connects = true;
    bool showMessages = false;
    // Matches CompoundFile's default server, so no other-server question comes up unless a test
    // changes it.
    std::string rememberedServer = "SALES";
    std::vector<std::pair<std::string, std::string>> remembered;
    // A value of 1 is the default the open cases vary; the CompactViewHidesTree case sets 0 and
    // expects SetHideTree(1) on a first open.
    SHORT viewStyle = 1;
    ComPtr<ICommandFile> file;
    ComPtr<ICommandInfo> command;
    designer::Neighbours hosts;
    std::vector<std::string> log;

    IVantorData* Data() override { return nullptr; }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return showMessages; }
    SHORT DBKind() override { return kind; }
    void SetDBKind(SHORT k) override {
        log.push_back("SetDBKind(" + std::to_string(k) + ")");
        kind = k;
    }
    bool IsConnected() override { return connected; }
    bool IsConnectOnly() override { return connectOnly; }
    std::string RememberedServer() override { return rememberedServer; }
    void SetRememberedConnectOption(const BSTR&) override {}
    void SetCommandFileServer(const std::string& server) override {
        log.push_back("SetCommandFileServer(" + server + ")");
    }
    bool ConnectForFile(bool only) override {
        log.push_back("ConnectForFile(" + std::to_string(only) + ")");
        connected = connects;
        return connected;
    }
    void Disconnect() override {
        log.push_back("Disconnect()");
        connected = false;
    }
    std::string StoredServer(const std::string& server) override { return server; }
    // Hands out the same object on every call, which is why c.file shows what was loaded.
    ComPtr<ICommandFile> CommandFile() override { return file; }
    void SetCurrentCommand(ICommandInfo* c) override {
        command = c;
        BSTR name;
        // A null command is logged as "none", which marks each point where the current command is
        // cleared.
        if (c) c->get_CommandName(&name);
        log.push_back("SetCurrentCommand(" + (c ? name.str() : std::string("none")) + ")");
    }
    void DropMacro() override { log.push_back("DropMacro()"); }
    ComPtr<IOutputInfo> TempOutput() override { return nullptr; }
    std::vector<std::pair<std::string, std::string>> RememberedTables() override {
        return remembered;
    }
    void AddTableToCommand(const std::string& owner, const std::string& table) override {
        log.push_back("AddTableToCommand(" + owner + "." + table + ")");
    }
    HRESULT SetFileServer(const BSTR&) override { return S_OK; }
    bool ConfirmsReadOnly() override { return false; }
    bool ExtractsConditions() override { return false; }
    SHORT QueryTimeOut() override { return 0; }
    SHORT UpdateTimeOut() override { return 0; }
    SHORT ViewStyle() override { return viewStyle; }
    void SetHideTree(LONG hide) override {
        log.push_back("SetHideTree(" + std::to_string(hide) + ")");
    }
    void KeepHideTree(LONG hide) override {
        log.push_back("KeepHideTree(" + std::to_string(hide) + ")");
    }
};

// Registers the control's strings so ControlString and FormatControlString give the texts the
// boxes show, and drops any scripted message-box backend afterward so it cannot reach the next
// test.
class FilesAlone : public ::testing::Test {
  protected:
    FilesAlone() { designer::RegisterControlStrings(); }
    ~FilesAlone() override { ui::SetMessageBoxBackend(nullptr); }

    // With the defaults this writes a DB2 file on server SALES, without a password, holding one
    // command.
    std::string Write(const CompoundFile& f = {}, const std::string& name = "sales.kqf") {
        const std::string path = (dir / name).string();
        WriteCompound(path, f);
        return path;
    }
    // Message boxes appear only when the context shows messages, so this turns that on and
    // installs a scripted backend the test can answer and inspect.
    std::shared_ptr<ui::ScriptedMessageBoxes> ShowBoxes() {
        context.showMessages = true;
        auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        return boxes;
    }

    testsupport::TempFolder dir;
    // Declared after dir, so it is destroyed first and lets go of its file before the folder is
    // removed.
    RecordingContext context;
};

struct OpenCase {
    const char* name;
    SHORT kind;  // the control's kind before
    // Written into the file's own hide-tree flag.
    LONG fileHidesTree;
    bool connectOnly;
    SHORT viewStyle;
    // Passed as Open's third argument.
    bool second;
    // The full expected call sequence, so a missing, extra or reordered call fails the case.
    std::vector<std::string> log;
};

TEST_F(FilesAlone, OpeningWhileDisconnectedTakesTheKindConnectsAndLoads) {
    // Each case changes one input from the defaults: kind DB_DB2, flag FALSE, not connect-only,
    // view style 1, first open.
    const OpenCase cases[] = {
        {"OtherKind",
         DB_ORACLE,
         FALSE,
         false,
         1,
         false,
         {"SetDBKind(" + std::to_string(DB_DB2) + ")", "SetCommandFileServer(SALES)",
          "ConnectForFile(0)", "SetCurrentCommand(none)", "SetHideTree(0)"}},
        {"FileHidesTree",
         DB_DB2,
         TRUE,
         false,
         1,
         false,
         {"SetCommandFileServer(SALES)", "ConnectForFile(1)", "SetCurrentCommand(none)",
          "SetHideTree(1)"}},
        // Only the connection hides the tree: the file's own flag is passed on.
        {"ConnectOnly",
         DB_DB2,
         FALSE,
         true,
         1,
         false,
         {"SetCommandFileServer(SALES)", "ConnectForFile(1)", "SetCurrentCommand(none)",
          "SetHideTree(0)"}},
        {"CompactViewHidesTree",
         DB_DB2,
         FALSE,
         false,
         0,
         false,
         {"SetCommandFileServer(SALES)", "ConnectForFile(0)", "SetCurrentCommand(none)",
          "SetHideTree(1)"}},
        // The second open lets the macro file go and keeps the file's flag.
        {"SecondOpen",
         DB_DB2,
         FALSE,
         false,
         0,
         true,
         {"SetCommandFileServer(SALES)", "ConnectForFile(0)", "SetCurrentCommand(none)",
          "DropMacro()", "SetHideTree(0)"}},
    };
    for (const OpenCase& t : cases) {
        SCOPED_TRACE(t.name);
        // A fresh context per case keeps logs and the loaded file from carrying over; the
        // fixture's context is unused here.
        RecordingContext c;
        c.kind = t.kind;
        c.connectOnly = t.connectOnly;
        c.viewStyle = t.viewStyle;
        CommandFiles files(&c);
        CompoundFile f;
        f.hideTree = t.fileHidesTree;
        // Distinct names keep each case's file apart in the shared folder.
        const std::string path = Write(f, std::string(t.name) + ".kqf");
        LONG readOnly = FALSE;
        EXPECT_EQ(files.Open(path, &readOnly, t.second), designer::files::kOpened);
        EXPECT_EQ(c.log, t.log);
        EXPECT_EQ(files.path(), path);
        // A successful open keeps the storage open and, with readOnly left FALSE, writable.
        EXPECT_NE(files.storage(), nullptr);
        EXPECT_FALSE(files.IsReadOnly());
        // The default file's single command arrives in the context's command file.
        EXPECT_EQ(filestest::CommandNames(c.file.get()), std::vector<std::string>{"売上"});
    }
}

TEST_F(FilesAlone, ARefusedOrDeclinedConnectionLoadsNothing) {
    const std::string path = Write();
    {
        SCOPED_TRACE("refused");
        RecordingContext c;
        // ConnectForFile now returns false, so opening stops right after it: the log shows no
        // Disconnect and no current command.
        c.connects = false;
        CommandFiles files(&c);
        LONG readOnly = FALSE;
        EXPECT_EQ(files.Open(path, &readOnly, false), designer::files::kNotConnected);
        EXPECT_EQ(c.log,
                  (std::vector<std::string>{"SetCommandFileServer(SALES)", "ConnectForFile(0)"}));
        // A failed open records neither path nor storage.
        EXPECT_EQ(files.path(), "");
        EXPECT_EQ(files.storage(), nullptr);
    }
    {
        SCOPED_TRACE("another server, declined after connecting");
        auto boxes = ShowBoxes();
        // Scripted before the open: the other-server question is answered No.
        boxes->Answer(IDNO);
        // Differs from the file's SALES, which after connecting raises one question and, on No, a
        // Disconnect.
        context.rememberedServer = "HR";
        CommandFiles files(&context);
        LONG readOnly = FALSE;
        EXPECT_EQ(files.Open(path, &readOnly, false), designer::files::kOtherServerDeclined);
        EXPECT_EQ(context.log, (std::vector<std::string>{"SetCommandFileServer(SALES)",
                                                         "ConnectForFile(0)", "Disconnect()"}));
        ASSERT_EQ(boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes->Shown()[0].text, designer::ControlString(designer::kIdsOtherServer));
        EXPECT_EQ(files.path(), "");
        EXPECT_EQ(files.storage(), nullptr);
    }
}

TEST_F(FilesAlone, SavingRefusesTheReadOnlyFileAndMovesToANewOne) {
    const std::string path = Write();
    auto boxes = ShowBoxes();
    CommandFiles files(&context);
    // Passing TRUE asks for a read-only open, which IsReadOnly then reports.
    LONG readOnly = TRUE;
    ASSERT_EQ(files.Open(path, &readOnly, false), designer::files::kOpened);
    EXPECT_TRUE(files.IsReadOnly());

    // Saving over the read-only file's own path is refused with one box naming that path.
    EXPECT_FALSE(files.Save(path));
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text,
              designer::FormatControlString(designer::kIdsReadOnlyNoChange, {path, "ファイル"}));

    const std::string copy = (dir / "copy.kqf").string();
    // Saving to another path succeeds and moves the object to it, clearing read-only.
    ASSERT_TRUE(files.Save(copy));
    EXPECT_EQ(files.path(), copy);
    EXPECT_FALSE(files.IsReadOnly());
    ASSERT_NE(files.storage(), nullptr);
    // The new file stays open for the next save; the old one is free.
    EXPECT_FALSE(filestest::FreeForOthers(copy));
    EXPECT_TRUE(filestest::FreeForOthers(path));
    // Forget drops both path and storage without saving.
    files.Forget();
    EXPECT_EQ(files.path(), "");
    EXPECT_EQ(files.storage(), nullptr);
}

TEST_F(FilesAlone, ANewFileTakesTheRememberedTablesIntoAFreshCommand) {
    const std::string path = Write();
    // Two tables in order; the log must show them added in this order.
    context.remembered = {{"SCOTT", "EMP"}, {"SCOTT", "DEPT"}};
    context.viewStyle = 0;
    CommandFiles files(&context);
    LONG readOnly = FALSE;
    ASSERT_EQ(files.Open(path, &readOnly, false), designer::files::kOpened);
    // Cleared so only the calls New makes are compared.
    context.log.clear();

    ASSERT_TRUE(files.New());
    ASSERT_NE(context.command, nullptr);
    BSTR name;
    // The new command's name is generated, so it is read back to build the expected log.
    context.command->get_CommandName(&name);
    // New first drops the macro and the current command, then makes and selects a fresh command,
    // adds the tables, then passes on the tree flag; with view style 0 here it still sets 0.
    EXPECT_EQ(context.log,
              (std::vector<std::string>{
                  "DropMacro()", "SetCurrentCommand(none)", "SetCurrentCommand(" + name.str() + ")",
                  "AddTableToCommand(SCOTT.EMP)", "AddTableToCommand(SCOTT.DEPT)",
                  "KeepHideTree(0)", "SetHideTree(0)"}));
    // The new file has no path and no storage, and the old file is released for others to open
    // exclusively.
    EXPECT_EQ(files.path(), "");
    EXPECT_EQ(files.storage(), nullptr);
    EXPECT_TRUE(filestest::FreeForOthers(path));
    EXPECT_FALSE(files.IsModified());
    // The file holds the new command alone.
    EXPECT_EQ(filestest::CommandNames(context.file.get()), std::vector<std::string>{name.str()});
}

}  // namespace
