// Command management alone, over a context that records what it asks of
// the control: a new command takes the last one's tables and the output
// defaults, registering keeps the stored command and stores typed SQL,
// choosing a command hands the run its state, and deleting the current
// command leaves none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commandstest.h"
#include "designer/commands/manager.h"
#include "designer/strings.h"
#include "designertest/recording.h"

namespace {

using commandstest::AddCommand;
using commandstest::TableNames;
using designer::commands::CommandManager;

class RecordingContext final : public designer::commands::CommandsContext {
  public:
    RecordingContext()
        : log(std::make_shared<designertest::CallLog>()),
          data(MakeComObject<designertest::RecordingData>(log)),
          panes(log) {
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        file->put_DBKind(DB_DB2);
        EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &output), S_OK);
        hosts.panes = &panes;
        panes.currentCommand = [this] { return command.get(); };
        const designer::TreeItem scott = panes.AddOwner("SCOTT");
        panes.AddPendingTable(scott, "EMP", "社員");
        panes.AddPendingTable(scott, "DEPT", "部署");
    }

    std::shared_ptr<designertest::CallLog> log;
    ComPtr<designertest::RecordingData> data;
    designertest::RecordingPanes panes;
    designer::Neighbours hosts;
    ComPtr<ICommandFile> file;
    ComPtr<ICommandInfo> command;
    ComPtr<IOutputInfo> output;
    std::vector<std::pair<std::string, std::string>> kept;
    bool showMessages = false;
    bool editingSql = false;
    int displayMode = designer::kDisplayDesigner;
    std::vector<std::string> calls;

    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return showMessages; }
    void SetCurrentCommand(ICommandInfo* c) override {
        command = c;
        BSTR name;
        if (c) c->get_CommandName(&name);
        calls.push_back("SetCurrentCommand(" + (c ? name.str() : std::string("none")) + ")");
    }
    ComPtr<ICommandFile> CommandFile() override { return file; }
    std::string CommandFilePath() override { return ""; }
    SHORT FileDBKind(const std::string&) override { return DB_DB2; }
    BOOL FileServerAndPassword(const std::string&, std::string*) override { return FALSE; }
    INT_PTR AskFilePassword(const std::string&) override { return IDOK; }
    SHORT DBKind() override { return DB_DB2; }
    SHORT RDBKind() override { return 0; }
    bool IsConnected() override { return true; }
    std::string RememberedServer() override { return "SAMPLE"; }
    std::vector<std::pair<std::string, std::string>>& KeptTables() override { return kept; }
    LONG OwnerWindow() override { return 77; }
    LONG ExtractCondition() override { return TRUE; }
    bool ConfirmsReadOnly() override { return false; }
    LONG HideTree() override { return FALSE; }
    SHORT ViewStyle() override { return 1; }
    int DisplayMode() override { return displayMode; }
    COLORREF TableColor(int index) override { return static_cast<COLORREF>(0x100 + index); }
    bool IsEditingSql() override { return editingSql; }
    void SetEditingSql(bool editing) override {
        calls.push_back(std::string("SetEditingSql(") + (editing ? "1" : "0") + ")");
        editingSql = editing;
    }
    void ClearVariableValues() override { calls.push_back("ClearVariableValues()"); }
    ComPtr<IOutputInfo> DefaultOutput() override {
        calls.push_back("DefaultOutput()");
        output->put_FileName(BSTR("既定.csv"));
        return output;
    }
    void SetTempOutput(IOutputInfo* o) override {
        calls.push_back(o ? "SetTempOutput" : "SetTempOutput(none)");
    }
    designer::WebFile* MacroDocument() override { return nullptr; }
    void CloseMacro() override { calls.push_back("CloseMacro()"); }
};

std::string NameOf(ICommandInfo* command) {
    BSTR name;
    if (command) command->get_CommandName(&name);
    return name.str();
}

class CommandsAlone : public ::testing::Test {
  protected:
    CommandsAlone() { designer::RegisterControlStrings(); }
    // A stored command A on SCOTT.EMP, current.
    void TakeStoredA() {
        AddCommand(context.file.get(), {.name = "A"});
        LONG set = FALSE;
        ASSERT_EQ(commands.SetCommand(BSTR("A"), &set), S_OK);
        ASSERT_TRUE(set);
        context.calls.clear();
    }
    RecordingContext context;
    CommandManager commands{&context};
};

// A new command starts with the last command's tables (at their places,
// through the table window) and the control's output defaults; while the
// current command is still new, it is only renamed.
TEST_F(CommandsAlone, ANewCommandTakesTheLastCommandsTablesAndTheOutputDefaults) {
    TakeStoredA();
    ComPtr<ITableInfo> emp = commandstest::TableAt(context.command.get(), 0);
    ASSERT_TRUE(emp);
    emp->SetRect(10, 20, 110, 220);
    LONG made = FALSE;
    ASSERT_EQ(commands.NewCommand2(BSTR("B"), &made), S_OK);
    EXPECT_TRUE(made);
    ICommandInfo* fresh = context.command.get();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(NameOf(fresh), "B");
    EXPECT_EQ(TableNames(fresh), (std::vector<std::string>{"SCOTT.EMP"}));
    CRect rect;
    commandstest::TableAt(fresh, 0)->GetRect(&rect.left, &rect.top, &rect.right, &rect.bottom);
    EXPECT_EQ(rect, CRect(10, 20, 110, 220));
    EXPECT_TRUE(context.kept.empty());
    EXPECT_FALSE(commands.HasUnusableItems());
    LONG dirty = TRUE;
    commands.IsCommandModified(&dirty);
    EXPECT_FALSE(dirty);
    // The defaults went to the command that was current when asked; the
    // fresh command became current before it took its name.
    ASSERT_EQ(context.calls.size(), 3u);
    EXPECT_EQ(context.calls[0], "DefaultOutput()");
    EXPECT_EQ(context.calls[1], "SetCurrentCommand(none)");
    EXPECT_NE(context.calls[2], "SetCurrentCommand(B)");

    context.calls.clear();
    ASSERT_EQ(commands.NewCommand2(BSTR("C"), &made), S_OK);
    EXPECT_TRUE(made);
    EXPECT_EQ(context.command.get(), fresh);
    EXPECT_EQ(NameOf(fresh), "C");
    EXPECT_EQ(context.calls, (std::vector<std::string>{"DefaultOutput()"}));
}

// Registering under another name keeps the stored command as it was and
// makes a copy current; a table the table window holds as not available
// marks the command unusable. Typed SQL is stored as a user-SQL command,
// and outside the grid only a single SELECT is taken.
TEST_F(CommandsAlone, RegisteringKeepsTheStoredCommandAndStoresTypedSql) {
    TakeStoredA();
    context.panes.unavailable.insert("SCOTT.EMP");
    LONG done = FALSE;
    ASSERT_EQ(commands.RegisterCommand(BSTR("A2"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(filestest::CommandNames(context.file.get()), (std::vector<std::string>{"A", "A2"}));
    EXPECT_EQ(NameOf(context.command.get()), "A2");
    EXPECT_TRUE(commands.HasUnusableItems());

    struct Case {
        const char* name;
        int displayMode;
        std::string sql;
        bool stored;
    } cases[] = {
        {"a SELECT in the design view", designer::kDisplayDesigner, "SELECT 1 FROM T", true},
        {"an UPDATE in the design view", designer::kDisplayDesigner, "UPDATE T SET A = 1", false},
        {"an UPDATE from the grid", designer::kDisplayGrid, "UPDATE T SET A = 1", true},
    };
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes->Clear();
        context.editingSql = true;
        context.displayMode = c.displayMode;
        context.panes.editorText = c.sql;
        ASSERT_EQ(commands.RegisterCommand(BSTR("* U"), &done), S_OK);
        EXPECT_EQ(done != FALSE, c.stored);
        EXPECT_EQ(boxes->Shown().empty(), c.stored);
        if (!c.stored) continue;
        EXPECT_EQ(NameOf(context.command.get()), "U");
        COMMAND_KIND kind = ZAN_COM_AUTO;
        context.command->get_CommandKind(&kind);
        EXPECT_EQ(kind, ZAN_COM_USER);
        BSTR sql;
        context.command->get_UserSQL(&sql);
        EXPECT_EQ(sql.str(), c.sql);
    }
    ui::SetMessageBoxBackend(nullptr);
}

// Choosing a stored command hands the run what goes with it: the variable
// values emptied, SQL editing off for a designed command without asking
// about the edited text, its output settings; deleting it leaves no
// current command.
TEST_F(CommandsAlone, ChoosingACommandResetsTheRunAndDeletingItLeavesNone) {
    AddCommand(context.file.get(), {.name = "A"});
    context.editingSql = true;
    context.showMessages = true;
    context.panes.editorModified = true;
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    LONG set = FALSE;
    ASSERT_EQ(commands.SetCommand(BSTR("A"), &set), S_OK);
    ui::SetMessageBoxBackend(nullptr);
    EXPECT_TRUE(set);
    EXPECT_TRUE(boxes->Shown().empty());
    EXPECT_EQ(context.calls,
              (std::vector<std::string>{"SetCurrentCommand(none)", "ClearVariableValues()",
                                        "SetCurrentCommand(A)", "SetEditingSql(1)",
                                        "SetEditingSql(0)", "SetTempOutput"}));
    EXPECT_EQ(context.panes.columnBlocks.size(), 1u);
    ASSERT_FALSE(context.panes.columnBlocks.empty());
    EXPECT_EQ(context.panes.columnBlocks.back().window, 77);
    ASSERT_EQ(context.panes.columnBlocks.back().columns.size(), 1u);
    EXPECT_EQ(context.panes.columnBlocks.back().columns[0].color, 0x100u);

    context.calls.clear();
    LONG deleted = FALSE;
    ASSERT_EQ(commands.DeleteCommand(BSTR("A"), &deleted), S_OK);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(context.calls, (std::vector<std::string>{"SetCurrentCommand(none)"}));
    EXPECT_TRUE(filestest::CommandNames(context.file.get()).empty());
}

}  // namespace
