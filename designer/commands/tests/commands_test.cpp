// Command management over the real command model and the recording panes:
// new commands (keeping tables, reusing a fresh one, union with Ctrl),
// registering under the same and a new name, user SQL, deleting, showing a
// stored command in the panes, renaming and the name checks.
#include <sys/stat.h>

#include "com/propertybag.h"
#include "commandstest.h"
#include "core/columnsetting.h"
#include "designer/commands/commands.h"
#include "designer/strings.h"
#include "ui/system.h"

namespace {

using commandstest::Built;
using commandstest::Contains;
using commandstest::Rig;
using commandstest::TableAt;
using commandstest::TableNames;

// Reads the four edges the table reports through GetRect into one CRect, so a table's placement
// compares as a single value in EXPECT_EQ.
CRect RectOf(ITableInfo* table) {
    CRect r;
    table->GetRect(&r.left, &r.top, &r.right, &r.bottom);
    return r;
}

// After a registered command, NewCommand makes a new current command that copies the table list
// and each table's rectangle but starts with no columns, no remembered tables and no modified
// flag, while the stored command stays in the file.
TEST(NewCommand, KeepsTablesAndTheirPlacesWithoutJoinsOrColumns) {
    Rig c;
    c.NewFile();
    // The return is the table's index in the command: EMP lands at 0 and DEPT at 1, while each
    // refusal below returns -2.
    ASSERT_EQ(c.ctrl().AddTableToCommand("SCOTT", "EMP"), 0);
    ASSERT_EQ(c.ctrl().AddTableToCommand("SCOTT", "DEPT"), 1);
    // Already in the command, and a table the tree does not hold.
    EXPECT_EQ(c.ctrl().AddTableToCommand("SCOTT", "EMP"), -2);
    EXPECT_EQ(c.ctrl().AddTableToCommand("SCOTT", "NONE"), -2);
    // HR has no owner node in the rig's tree, so even a table name the tree holds under SCOTT is
    // refused under HR.
    EXPECT_EQ(c.ctrl().AddTableToCommand("HR", "EMP"), -2);
    auto old = c.ctrl().GetCommandInfoPtr();
    // The rectangles are set on the working command's own tables after adding them, so they reach
    // the new command only if NewCommand carries placements across.
    TableAt(old.get(), 0)->SetRect(10, 20, 110, 220);
    TableAt(old.get(), 1)->SetRect(300, 40, 420, 260);
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("A"), &done), S_OK);
    ASSERT_TRUE(done);
    // Take empties the call log, so nothing logged while building the command is read later.
    c.rig.Take();

    BSTR name;
    ASSERT_EQ(c.ctrl().NewCommand(&name, &done), S_OK);
    EXPECT_TRUE(done);
    // The generated name is only required to differ from A and to be the current command's name;
    // its text is not fixed.
    EXPECT_NE(name.str(), "A");
    EXPECT_EQ(c.CurrentName(), name.str());
    auto made = c.ctrl().GetCommandInfoPtr();
    EXPECT_EQ(TableNames(made.get()), (std::vector<std::string>{"SCOTT.EMP", "SCOTT.DEPT"}));
    EXPECT_EQ(RectOf(TableAt(made.get(), 0).get()), CRect(10, 20, 110, 220));
    EXPECT_EQ(RectOf(TableAt(made.get(), 1).get()), CRect(300, 40, 420, 260));
    LONG columns = -1;
    made->GetColumnNum(FALSE, &columns);
    EXPECT_EQ(columns, 0);
    EXPECT_TRUE(c.ctrl().rememberedTables().empty());
    // modified starts TRUE, so the check passes only if IsCommandModified writes FALSE.
    LONG modified = TRUE;
    c.ctrl().IsCommandModified(&modified);
    EXPECT_FALSE(modified);
    // The stored command kept its tables.
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"A", name.str()}));
}

// NewCommand refuses without a command file, and on a file holding only its fresh command it hands
// back that command instead of adding one.
TEST(NewCommand, ReusesTheFreshCommandAndNeedsAFile) {
    Rig c;
    BSTR name;
    LONG done = TRUE;
    // With commandFile cleared the call still returns S_OK and reports the refusal only through
    // done, which starts TRUE so an untouched value would fail.
    c.rig.data->commandFile = nullptr;
    EXPECT_EQ(c.ctrl().NewCommand(&name, &done), S_OK);
    EXPECT_FALSE(done);
    // The file pointer is restored before NewFile, which needs it.
    c.rig.data->commandFile = ComPtr<IDispatch>(c.file.get());

    c.NewFile();
    const std::string fresh = c.CurrentName();
    ASSERT_EQ(c.ctrl().NewCommand(&name, &done), S_OK);
    EXPECT_TRUE(done);
    // The returned name is the fresh command's, and Names still lists it alone, so no second
    // command was made.
    EXPECT_EQ(name.str(), fresh);
    EXPECT_EQ(c.Names(), std::vector<std::string>{fresh});
    // NewCommand2 renames the fresh command instead of making another.
    ASSERT_EQ(c.ctrl().NewCommand2(BSTR("月次"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.CurrentName(), "月次");
}

// Holding the key during NewCommand opens the union-query dialog instead of making a plain new
// command.
TEST(NewCommand, WithCtrlDownMakesAUnionQuery) {
    Rig c;
    auto desktop = std::make_shared<ui::FakeDesktop>();
    // The fake desktop is installed globally so the control can read key state, and it is removed
    // right after the call so later tests see none.
    ui::SetDesktop(desktop);
    c.NewFile();
    LONG done = FALSE;
    c.ctrl().RegisterCommand(BSTR("A"), &done);
    // Key 0x11 is down only around the NewCommand call and released before any check.
    desktop->SetKeyDown(0x11, true);
    BSTR name;
    c.ctrl().NewCommand(&name, &done);
    desktop->SetKeyDown(0x11, false);
    ui::SetDesktop(nullptr);
    // Exactly one dialog is recorded, and its template is the union-query one.
    ASSERT_EQ(c.rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(c.rig.dialogs.shown[0].templateId, designer::kIddUnionQuery);
    // Cancelled: the previous command is current again.
    EXPECT_FALSE(done);
    EXPECT_EQ(c.CurrentName(), "A");
}

// Output defaults loaded as stored properties are written onto the output info of the command
// current when NewCommand2 runs, and the new command takes the given name and the current table
// list.
TEST(NewCommand2, GivesTheCurrentCommandTheOutputDefaultsAndNamesTheNewOne) {
    Rig c;
    // The output defaults come with the control's stored properties.
    auto bag = MakeComObject<MemoryPropertyBag>();
    // One VARIANT is reused for the three keys, as a short, a string and a long, all written
    // before Load reads the bag.
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = 3;
    bag->Write("OutputKind", &v);
    v.vt = VT_BSTR;
    v.bstrVal = BSTR("/tmp/out.csv");
    bag->Write("OutputFileName", &v);
    v.vt = VT_I4;
    v.lVal = TRUE;
    bag->Write("OutputFileAppend", &v);
    ASSERT_EQ(c.ctrl().Load(bag.get()), S_OK);
    c.ctrl().put_DBKind(DB_DB2);
    commandstest::AddCommand(c.file.get(), {.name = "売上"});
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().SetCommand(BSTR("売上"), &done), S_OK);
    ASSERT_TRUE(done);
    // stored is taken before NewCommand2, so the output checks read the command that was current,
    // not the new one.
    auto stored = c.ctrl().GetCommandInfoPtr();
    ASSERT_EQ(c.ctrl().NewCommand2(BSTR("集計"), &done), S_OK);
    EXPECT_TRUE(done);
    ComPtr<IOutputInfo> output;
    stored->get_OutputInfo(output.put());
    ASSERT_NE(output, nullptr);
    OUTPUT_KIND kind{};
    output->get_Kind(&kind);
    EXPECT_EQ(kind, 3);
    BSTR file;
    output->get_FileName(&file);
    EXPECT_EQ(file.str(), "/tmp/out.csv");
    LONG append = FALSE;
    output->get_Append(&append);
    EXPECT_TRUE(append);
    EXPECT_EQ(c.CurrentName(), "集計");
    // SCOTT.EMP is the single table AddCommand gives 売上 by default, carried into the new command.
    EXPECT_EQ(TableNames(c.ctrl().GetCommandInfoPtr().get()),
              std::vector<std::string>{"SCOTT.EMP"});
}

// Registering an edited command under a new name leaves the stored 売上 with only EMP, stores the
// edited copy as 売上2, makes it current and adds its tree item.
TEST(RegisterCommand, UnderANewNameRestoresTheStoredCommandAndAddsACopy) {
    Rig c;
    commandstest::AddCommand(c.file.get(), {.name = "売上"});
    LONG done = FALSE;
    c.ctrl().SetCommand(BSTR("売上"), &done);
    // DEPT goes only into the working copy; any non-negative index is accepted.
    ASSERT_GE(c.ctrl().AddTableToCommand("SCOTT", "DEPT"), 0);
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("売上2"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"売上", "売上2"}));
    ComPtr<IDispatch> made;
    // Reading 売上 straight from the file shows the added DEPT did not reach the stored command.
    c.file->GetCommand(BSTR("売上"), made.put());
    EXPECT_EQ(TableNames(made.As<ICommandInfo>().get()), std::vector<std::string>{"SCOTT.EMP"});
    EXPECT_EQ(TableNames(c.ctrl().GetCommandInfoPtr().get()),
              (std::vector<std::string>{"SCOTT.EMP", "SCOTT.DEPT"}));
    EXPECT_EQ(c.CurrentName(), "売上2");
    EXPECT_TRUE(Contains(c.PaneCalls(), "AddCommandTableItem(売上2)"));

    // The same name replaces the command in its place.
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("売上2"), &done), S_OK);
    EXPECT_TRUE(done);
    // The list keeps two names in the same order, so the second registration overwrote 売上2 where
    // it stood.
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"売上", "売上2"}));
}

// Registering the fresh command under another name renames it rather than adding a second command,
// and clears its New flag.
TEST(RegisterCommand, AFreshCommandUnderAnotherNameLeavesNoTrace) {
    Rig c;
    c.NewFile();
    const std::string fresh = c.CurrentName();
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("在庫"), &done), S_OK);
    EXPECT_TRUE(done);
    // Only 在庫 is listed: the fresh command's generated name is gone from the file.
    EXPECT_EQ(c.Names(), std::vector<std::string>{"在庫"});
    // fresh2 starts TRUE, so only a get_New that writes FALSE passes.
    LONG fresh2 = TRUE;
    c.ctrl().GetCommandInfoPtr()->get_New(&fresh2);
    EXPECT_FALSE(fresh2);
    // Without a current command there is nothing to register.
    c.ctrl().DeleteCommand(BSTR("在庫"), &done);
    c.ctrl().RegisterCommand(BSTR("x"), &done);
    EXPECT_FALSE(done);
}

// A failed model check stops registration, shows the mapped message when DispMessage is on, and
// stores nothing under the new name.
TEST(RegisterCommand, RefusesACommandItsCheckFails) {
    Rig c;
    // DISTINCT over nine shown items: the model's check -6.
    auto stored = commandstest::AddCommand(
        c.file.get(),
        {.name = "重複", .columns = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"}});
    // Distinct is set on the first column's setting of the stored command before SetCommand, so
    // the working copy starts with it.
    ComPtr<IDispatch> made;
    stored->GetColumn(0, FALSE, made.put());
    ComPtr<IDispatch> setting;
    made.As<IColumnInfo>()->GetSetting(setting.put());
    ASSERT_NE(setting, nullptr);
    setting.As<IColumnSetting>()->put_Distinct(TRUE);
    LONG done = FALSE;
    c.ctrl().SetCommand(BSTR("重複"), &done);
    // The result is dropped so the next Boxes call compares only what RegisterCommand shows.
    c.Boxes();
    c.ctrl().RegisterCommand(BSTR("重複2"), &done);
    EXPECT_FALSE(done);
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{
                             "［重複なし］を指定した場合は、設定できる項目は 8までです。"});
    // Only 重複 remains, so the refused copy was never stored.
    EXPECT_EQ(c.Names(), std::vector<std::string>{"重複"});
    // Without messages the refusal is silent.
    c.ctrl().put_DispMessage(FALSE);
    c.ctrl().RegisterCommand(BSTR("重複2"), &done);
    EXPECT_FALSE(done);
    // With DispMessage FALSE the same refusal leaves done FALSE and no box at all.
    EXPECT_TRUE(c.Boxes().empty());
}

// CheckSqlMessageId turns a check result into a string id, 0 meaning no message; the three
// negative pairs shown fit 20018 minus the result, e.g. -12 gives 20030, while -13 and 5 give 0.
TEST(CheckSqlMessages, MapEveryResultOfTheChecks) {
    const struct {
        SHORT result;
        UINT id;
    } cases[] = {{0, 0}, {-1, 20019}, {-7, 20025}, {-12, 20030}, {-13, 0}, {10026, 30044}, {5, 0}};
    for (const auto& k : cases) {
        // Streaming k.result names the failing case in the report.
        EXPECT_EQ(designer::CheckSqlMessageId(k.result), k.id) << k.result;
    }
    // ControlString resolves an id to the text shown in the message box.
    EXPECT_EQ(designer::ControlString(20030), "条件全体の括弧の数が合っていません。");
    EXPECT_EQ(designer::ControlString(30044),
              "コマンドに使用できない表、または列が含まれています。");
}

// Registering in the SQL editor: the text must be one SELECT in the designer
// view, "* " leaves the name, and forms of a built command ask first.
TEST(RegisterCommand, UserSqlFromTheEditor) {
    // In display mode 0 only one SELECT is accepted, with leading blanks and any letter case
    // allowed; mode 1 accepts an UPDATE; a leading "* " is dropped from the stored name.
    const struct {
        int displayMode;
        const char* sql;
        const char* name;
        bool registered;
        const char* stored;
    } cases[] = {
        {0, "  \n SeLeCt * FROM EMP", "* 社員一覧", true, "社員一覧"},
        {0, "  UPDATE EMP SET SAL = 0", "更新", false, ""},
        {0, "SELECT 1; DELETE FROM EMP", "二文", false, ""},
        {1, "  UPDATE EMP SET SAL = 0", "更新", true, "更新"},
    };
    for (const auto& k : cases) {
        // Each case gets its own Rig, so a registration in one case never shows in the next case's
        // Names.
        Rig c;
        c.ctrl().put_DispMessage(FALSE);
        commandstest::AddCommand(c.file.get(), {.name = "元", .userSql = "SELECT 1"});
        LONG done = FALSE;
        c.ctrl().SetCommand(BSTR("元"), &done);
        // A user-SQL command opens in the SQL editor as soon as SetCommand makes it current.
        ASSERT_TRUE(c.ctrl().IsEditingSql());
        c.ctrl().SetDisplayMode(k.displayMode);
        // editorText is what the control reads as the editor's contents when it registers.
        c.rig.panes.editorText = k.sql;
        c.ctrl().RegisterCommand(BSTR(k.name), &done);
        // done != FALSE turns the LONG into a bool, and streaming the SQL names the failing case.
        EXPECT_EQ(done != FALSE, k.registered) << k.sql;
        const auto boxes = c.Boxes();
        if (!k.registered) {
            // Shown whatever DispMessage says.
            EXPECT_EQ(boxes, std::vector<std::string>{"SELECT文以外は登録できません。"});
            EXPECT_EQ(c.Names(), std::vector<std::string>{"元"});
            continue;
        }
        // The stored name is k.stored, e.g. "* 社員一覧" is kept as 社員一覧, next to the untouched 元.
        EXPECT_EQ(c.Names(), (std::vector<std::string>{"元", k.stored}));
        ComPtr<IDispatch> made;
        c.file->GetCommand(BSTR(k.stored), made.put());
        auto stored = made.As<ICommandInfo>();
        COMMAND_KIND kind{};
        stored->get_CommandKind(&kind);
        EXPECT_EQ(kind, ZAN_COM_USER);
        BSTR sql;
        stored->get_UserSQL(&sql);
        // The SQL is kept exactly as typed, leading blanks and newline included.
        EXPECT_EQ(sql.str(), k.sql);
    }
}

// For a table-built command that has a form, registering edited SQL asks once; IDNO leaves done
// FALSE and IDYES registers it.
TEST(RegisterCommand, ABuiltCommandWithFormsAsksBeforeBecomingUserSql) {
    for (int answer : {IDNO, IDYES}) {
        Rig c;
        c.ctrl().put_DispMessage(FALSE);
        auto stored = commandstest::AddCommand(c.file.get(), {.name = "帳票"});
        ComPtr<IDispatch> form;
        stored->CreateForm(form.put());
        ASSERT_NE(form, nullptr);
        LONG index = -1;
        // CreateForm makes the form object and AddForm attaches it, giving the command one form.
        stored->AddForm(form.get(), &index);
        LONG done = FALSE;
        c.ctrl().SetCommand(BSTR("帳票"), &done);
        // SetCommand leaves a built command in design view, so the editor is opened by toggling.
        c.ctrl().ToggleSqlEditor();
        ASSERT_TRUE(c.ctrl().IsEditingSql());
        c.rig.panes.editorText = "select ENAME from EMP";
        // Answer sets what the next message box returns.
        c.boxes->Answer(answer);
        c.ctrl().RegisterCommand(BSTR("帳票"), &done);
        EXPECT_EQ(done != FALSE, answer == IDYES);
        const auto boxes = c.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The question is shown in both runs, matched by a fragment of its text.
        EXPECT_NE(boxes[0].find("ユーザー編集コマンドで登録すると"), std::string::npos);
    }
}

// Deleting by name removes that command and clears the current one; an empty name deletes every
// command.
TEST(DeleteCommand, AllCommandsOrOneByName) {
    Rig c;
    for (const char* name : {"A", "B", "C"}) commandstest::AddCommand(c.file.get(), {.name = name});
    LONG done = FALSE;
    c.ctrl().SetCommand(BSTR("B"), &done);
    c.rig.Take();
    ASSERT_EQ(c.ctrl().DeleteCommand(BSTR("B"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.ctrl().GetCommandInfoPtr(), nullptr);
    auto calls = c.PaneCalls();
    EXPECT_TRUE(Contains(calls, "RemoveAllTables()"));
    // The panes are cleared, and the last logged call removes B's tree item.
    EXPECT_EQ(calls.back(), "DeleteCommandTableItem(B)");
    // A second delete of the same name finds nothing, so done is FALSE.
    c.ctrl().DeleteCommand(BSTR("B"), &done);
    EXPECT_FALSE(done);

    c.ctrl().SetCommand(BSTR("A"), &done);
    c.rig.Take();
    // An empty name deletes both commands left, A and C, logged as two tree removals with an empty
    // name.
    ASSERT_EQ(c.ctrl().DeleteCommand(BSTR(""), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_TRUE(c.Names().empty());
    EXPECT_EQ(c.ctrl().GetCommandInfoPtr(), nullptr);
    calls = c.PaneCalls();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"DeleteCommandTableItem()", "DeleteCommandTableItem()"}));
    // No command left: FALSE.
    c.ctrl().DeleteCommand(BSTR(""), &done);
    EXPECT_FALSE(done);
}

// SetCommand clears the panes, fills the trees and table boxes with redraw off, then loads the
// setting pane, hides the editor and shows the command tree, in exactly this order.
TEST(SetCommand, ShowsAStoredCommandInEveryPaneInOrder) {
    Rig c;
    auto stored =
        commandstest::AddCommand(c.file.get(), {.name = "売上", .columns = {"ENAME", "SAL"}});
    // A second table the database no longer holds.
    ComPtr<IDispatch> t;
    // The second table is added to the stored command directly, never through the tree; listing it
    // as unavailable makes its box carry 0 in the first field where EMP's carries 1.
    stored->CreateTable(t.put());
    auto gone = t.As<ITableInfo>();
    gone->put_OwnerName(BSTR("SCOTT"));
    gone->put_TableName(BSTR("OLD"));
    gone->put_TableOrgName(BSTR("OLD"));
    LONG index = -1;
    stored->AddTable(-1, gone.get(), &index);
    c.rig.panes.unavailable = {"SCOTT.OLD"};
    // DispMessage is set TRUE first, so the check further down shows SetCommand restored it.
    c.ctrl().put_ViewStyle(1);
    c.ctrl().put_DispMessage(TRUE);
    // Take empties the log, so PaneCalls holds only SetCommand's calls.
    c.rig.Take();
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().SetCommand(BSTR("売上"), &done), S_OK);
    EXPECT_TRUE(done);
    const std::vector<std::string> expected = {
        "ClearCommandMarks()",
        "RemoveAllTables()",
        "DeleteAllSettingItems()",
        "RemoveAllJoinTables()",
        "SetTreeRedraw(0)",
        "SetTableRedraw(0)",
        "ResetColumnTree(売上)",
        "FillOwnerNode(SCOTT)",
        "SetTableMark(EMP,1)",
        "AddTableToColumnTree(SCOTT.EMP,社員)",
        "ShowCommandTree()",
        "AddTableBox(1,SCOTT.EMP,EMPの説明,shown)",
        "AddTableBox(0,SCOTT.OLD,,shown)",
        "ExpandColumnTreeRoot()",
        "SetTreeRedraw(1)",
        "RepaintTree()",
        "SetTableRedraw(1)",
        "RepaintTableWindow()",
        "SetSettingRedraw(0)",
        "AddColumns(ENAME,SAL,show)",
        "ScrollSettingHome()",
        "SetSettingRedraw(1)",
        "RepaintSetting()",
        "ShowSqlEditor(0)",
        "ShowCommandTree()",
    };
    EXPECT_EQ(c.PaneCalls(), expected);
    EXPECT_FALSE(c.ctrl().IsEditingSql());
    // No column comes from SCOTT.OLD, and HasUnusableItems stays FALSE.
    EXPECT_FALSE(c.ctrl().HasUnusableItems());
    // EditSQL2 ran with DispMessage held FALSE, and it is back.
    LONG disp = FALSE;
    c.ctrl().get_DispMessage(&disp);
    EXPECT_TRUE(disp);
    EXPECT_TRUE(c.Boxes().empty());
    // The block carries the command's columns with the first table's colour.
    ASSERT_EQ(c.rig.panes.columnBlocks.size(), 1u);
    // The first column comes from EMP, table 0, so it carries table colour 0.
    EXPECT_EQ(c.rig.panes.columnBlocks[0].columns[0].color, c.ctrl().GetTableColor(0));

    // A missing command: FALSE, and no command is current.
    c.ctrl().SetCommand(BSTR("無い"), &done);
    EXPECT_FALSE(done);
    EXPECT_EQ(c.ctrl().GetCommandInfoPtr(), nullptr);
}

// For a command whose only table is unavailable, its box is marked unavailable with the tree shown
// and available with the tree hidden, and unusable items are reported either way.
TEST(SetCommand, MarksUnusableItemsAndCountsMissingTablesAvailableWithTheTreeHidden) {
    for (LONG hideTree : {FALSE, TRUE}) {
        Rig c;
        commandstest::AddCommand(c.file.get(), {.name = "旧", .table = "GONE"});
        c.rig.panes.unavailable = {"SCOTT.GONE"};
        c.ctrl().put_HideTree(hideTree);
        LONG done = FALSE;
        c.ctrl().SetCommand(BSTR("旧"), &done);
        ASSERT_EQ(c.rig.panes.tableBoxes.size(), 1u);
        // hideTree ? 1 : 0 means the box reads 0 with the tree shown and 1 with it hidden.
        EXPECT_EQ(c.rig.panes.tableBoxes[0].available, hideTree ? 1 : 0);
        EXPECT_TRUE(c.ctrl().HasUnusableItems());
    }
}

// SetCommand2 makes 売上 current and clears variable values, but draws no table box, column block or
// tree entry.
TEST(SetCommand2, MakesTheCommandCurrentWithoutShowingIt) {
    Rig c;
    commandstest::AddCommand(c.file.get(), {.name = "売上"});
    // variableValues is filled first so its clearing by SetCommand2 can be seen.
    c.ctrl().variableValues() = {"1"};
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().SetCommand2(BSTR("売上"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.CurrentName(), "売上");
    EXPECT_TRUE(c.ctrl().variableValues().empty());
    EXPECT_TRUE(c.rig.panes.tableBoxes.empty());
    EXPECT_TRUE(c.rig.panes.columnBlocks.empty());
    for (const std::string& call : c.PaneCalls()) {
        EXPECT_EQ(call.find("AddTable"), std::string::npos) << call;
        EXPECT_EQ(call.find("ResetColumnTree"), std::string::npos) << call;
    }
    // The stored state is kept for a later cancel.
    ASSERT_GE(c.ctrl().AddTableToCommand("SCOTT", "DEPT"), 0);
    SHORT restored = -1;
    c.ctrl().CancelCommandUpdate(&restored);
    ComPtr<IDispatch> made;
    c.file->GetCommand(BSTR("売上"), made.put());
    EXPECT_EQ(TableNames(made.As<ICommandInfo>().get()), std::vector<std::string>{"SCOTT.EMP"});
}

// CheckCommandName matches case exactly, and RenameCommand skips empty or taken names and
// otherwise renames the file entry, the tree item and the display map.
TEST(CommandNames, CheckIsCaseSensitiveAndRenameKeepsNamesApart) {
    Rig c;
    commandstest::AddCommand(c.file.get(), {.name = "SALES"});
    commandstest::AddCommand(c.file.get(), {.name = "在庫"});
    // AddCommand touches only the file, so the tree item is added by hand for the rename to
    // change.
    c.rig.panes.AddCommandTableItem("SALES");
    LONG found = FALSE;
    c.ctrl().CheckCommandName(BSTR("SALES"), &found);
    EXPECT_TRUE(found);
    c.ctrl().CheckCommandName(BSTR("sales"), &found);
    EXPECT_FALSE(found);

    // Empty and taken names change nothing.
    c.ctrl().RenameCommand(BSTR("SALES"), BSTR(""));
    c.ctrl().RenameCommand(BSTR("SALES"), BSTR("在庫"));
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"SALES", "在庫"}));
    // Take empties the log so only the successful rename's calls are compared.
    c.rig.Take();
    c.ctrl().RenameCommand(BSTR("SALES"), BSTR("売上"));
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"売上", "在庫"}));
    EXPECT_EQ(c.PaneCalls(), std::vector<std::string>{"RenameTreeItem(SALES,売上)"});
    EXPECT_EQ(c.rig.panes.displayMap.count("SALES"), 0u);
    // The display map drops the old key and maps the new name to itself.
    EXPECT_EQ(c.rig.panes.displayMap["売上"], "売上");

    SHORT num = 0;
    c.ctrl().GetCommandNum(&num);
    EXPECT_EQ(num, 2);
    BSTR name;
    c.ctrl().GetCommandName(1, &name);
    EXPECT_EQ(name.str(), "在庫");
    // GetCommandNum counts 2 and index 1 holds 在庫; SetCommandPos(0, 在庫) moves it to the front.
    c.ctrl().SetCommandPos(0, BSTR("在庫"));
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"在庫", "売上"}));
}

// GetVantorData hands out a reference of its own, so the caller dropping it leaves the control's
// reference alive.
TEST(GetVantorData, HandsTheCallerItsOwnReference) {
    Rig c;
    ComPtr<IDispatch> data;
    ASSERT_EQ(c.ctrl().GetVantorData(data.put()), S_OK);
    ASSERT_NE(data, nullptr);
    // The control keeps its own: releasing ours leaves the object alive.
    const ULONG before = c.rig.data->AddRef();
    c.rig.data->Release();
    data = nullptr;
    const ULONG after = c.rig.data->AddRef();
    c.rig.data->Release();
    EXPECT_EQ(after + 1, before);
}

TEST(RenameSchema, OnTheOpenFileAnotherFileAndAReadOnlyOne) {
    Rig c;
    ASSERT_TRUE(c.Connect("SALES"));
    const std::string open = c.Path("open.kqf");
    const std::string other = c.Path("other.kqf");
    // Both files are built alike: a DB2 command file for server SALES whose one command, 売上, is
    // owned by OLD, saved to a compound file through IPersistStorage.
    for (const std::string& path : {open, other}) {
        ComPtr<ICommandFile> f;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &f), S_OK);
        f->put_DBKind(DB_DB2);
        f->put_Server(BSTR("SALES"));
        commandstest::AddCommand(f.get(), {.name = "売上", .owner = "OLD"});
        auto persist = ComPtr<ICommandFile>(f).As<IPersistStorage>();
        ASSERT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
                  S_OK);
    }
    LONG readOnly = FALSE;
    SHORT opened = -1;
    // Only open becomes the control's file, and opened 0 is the success value here.
    ASSERT_EQ(c.ctrl().OpenCommandFile(BSTR(open), &readOnly, &opened), S_OK);
    ASSERT_EQ(opened, 0);
    // ownerOf reads the owner of table 0 of 売上.
    auto ownerOf = [](ICommandFile* file) {
        ComPtr<IDispatch> made;
        file->GetCommand(BSTR("売上"), made.put());
        BSTR owner;
        made.As<ICommandInfo>()->GetOwnerName(0, &owner);
        return owner.str();
    };

    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().RenameSchema(BSTR(open), BSTR("OLD"), BSTR("NEW"), &done), S_OK);
    EXPECT_TRUE(done);
    // For the open file the new owner shows on the control's in-memory file.
    EXPECT_EQ(ownerOf(c.file.get()), "NEW");

    // For another file the change is written to disk, which a fresh CommandFile loaded from the
    // path confirms.
    ASSERT_EQ(c.ctrl().RenameSchema(BSTR(other), BSTR("OLD"), BSTR("NEW"), &done), S_OK);
    EXPECT_TRUE(done);
    {
        ComPtr<ICommandFile> reread;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &reread), S_OK);
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgOpenStorage(other.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                 0, storage.put()),
                  S_OK);
        ASSERT_EQ(ComPtr<ICommandFile>(reread).As<IPersistStorage>()->Load(storage.get()), S_OK);
        EXPECT_EQ(ownerOf(reread.get()), "NEW");
    }

    ::chmod(other.c_str(), 0444);
    // The call drops earlier boxes, so only the read-only refusal, naming the path, is compared.
    c.Boxes();
    ASSERT_EQ(c.ctrl().RenameSchema(BSTR(other), BSTR("NEW"), BSTR("X"), &done), S_OK);
    EXPECT_FALSE(done);
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{
                             "'" + other + "' は読み取り専用のため、スキーマの変更はできません。"});
}

}  // namespace

namespace {

// A tree lookup fills an unfilled owner node first, a table added to the command becomes marked,
// and RefreshTableMark unmarks a table and removes its columns and column-tree item.
TEST(TreeServices, MarksFillOwnerNodesOnceAndFollowTablesLeavingTheCommand) {
    Rig c;
    c.NewFile();
    // Not filled yet: the lookup fills the owner node first.
    EXPECT_FALSE(c.ctrl().IsTableMarkedInTree("SCOTT", "EMP"));
    // Only the first lookup is logged here: the fill of SCOTT.
    EXPECT_EQ(c.PaneCalls(), std::vector<std::string>{"FillOwnerNode(SCOTT)"});
    EXPECT_FALSE(c.ctrl().IsTableMarkedInTree("HR", "EMP"));
    ASSERT_EQ(c.ctrl().AddTableToCommand("SCOTT", "EMP"), 0);
    EXPECT_TRUE(c.ctrl().IsTableMarkedInTree("SCOTT", "EMP"));
    c.rig.Take();

    // The column-tree item is named by owner and the table's caption 社員, not the table name.
    c.ctrl().RefreshTableMark("SCOTT", "EMP");
    EXPECT_EQ(c.PaneCalls(),
              (std::vector<std::string>{"SetTableMark(EMP,0)", "RemoveTableColumns(SCOTT.EMP)",
                                        "RemoveColumnTreeItem(SCOTT.社員)"}));
    // A table the table window refuses stays unmarked.
    c.rig.panes.addTableResult = -1;
    // addTableResult -1 makes the table window refuse, and AddTableToCommand passes that -1 back.
    EXPECT_EQ(c.ctrl().AddTableToCommand("SCOTT", "DEPT"), -1);
    EXPECT_FALSE(c.ctrl().IsTableMarkedInTree("SCOTT", "DEPT"));

    // With a dummy owner the first owner node stands for any owner, and the
    // column tree's item has no owner.
    c.rig.data->dummyOwner = TRUE;
    // The refusal is reset so the table window accepts tables again.
    c.rig.panes.addTableResult.reset();
    c.rig.Take();
    c.ctrl().ExpandOwnerNode("");
    // With an empty owner the node expanded is SCOTT, the first owner node.
    EXPECT_EQ(c.PaneCalls(), std::vector<std::string>{"ExpandTreeItem(SCOTT)"});
    c.ctrl().RefreshTableMark("", "EMP");
    EXPECT_TRUE(commandstest::Contains(c.PaneCalls(), "RemoveColumnTreeItem(社員)"));
    EXPECT_TRUE(c.ctrl().DeleteSelectedTableBox());
}

// Renaming in a password-protected file shows the password dialog; a cancel stops with done FALSE,
// and the right password lets the rename finish.
TEST(RenameSchema, AnotherFileWithAPasswordAsksForItFirst) {
    Rig c;
    const std::string path = c.Path("locked.kqf");
    filestest::WriteCompound(path, {.password = "pw"});
    // CancelPassword makes the coming password dialog cancel, so the first rename stops.
    c.CancelPassword();
    LONG done = TRUE;
    ASSERT_EQ(c.ctrl().RenameSchema(BSTR(path), BSTR("OLD"), BSTR("NEW"), &done), S_OK);
    EXPECT_FALSE(done);
    ASSERT_EQ(c.rig.dialogs.shown.size(), 1u);
    EXPECT_EQ(c.rig.dialogs.shown[0].templateId, designer::kIddPassword);
    // The next password dialog returns "pw", so the second rename goes through.
    c.Password("pw");
    ASSERT_EQ(c.ctrl().RenameSchema(BSTR(path), BSTR("OLD"), BSTR("NEW"), &done), S_OK);
    EXPECT_TRUE(done);
}

}  // namespace

namespace {

// The SQL editor's design-view toggle: leaving an edited text asks first.
TEST(SqlEditor, LeavingAnEditedTextAsksAndTurnsUserSqlBackIntoABuiltCommand) {
    // With the text marked as edited, leaving the editor asks first: IDNO stays in the editor,
    // IDYES hides it and makes the command built again.
    Rig c;
    commandstest::AddCommand(c.file.get(), {.name = "元", .userSql = "SELECT 1"});
    LONG done = FALSE;
    c.ctrl().SetCommand(BSTR("元"), &done);
    ASSERT_TRUE(c.ctrl().IsEditingSql());
    // editorModified marks the text as changed, which is what makes leaving ask.
    c.rig.panes.editorModified = true;
    c.Boxes();
    c.boxes->Answer(IDNO);
    EXPECT_FALSE(c.ctrl().ToggleSqlEditor());
    // After IDNO the toggle returns false and the editor stays open, with exactly one box shown.
    EXPECT_TRUE(c.ctrl().IsEditingSql());
    ASSERT_EQ(c.Boxes().size(), 1u);
    c.boxes->Answer(IDYES);
    c.rig.Take();
    c.ctrl().ToggleSqlEditor();
    EXPECT_FALSE(c.ctrl().IsEditingSql());
    EXPECT_EQ(c.PaneCalls(), std::vector<std::string>{"ShowSqlEditor(0)"});
    COMMAND_KIND kind{};
    c.ctrl().GetCommandInfoPtr()->get_CommandKind(&kind);
    // After IDYES the command kind is back to ZAN_COM_AUTO, and the only pane call is hiding the
    // editor.
    EXPECT_EQ(kind, ZAN_COM_AUTO);
    // Entering gives the editor the statement and the quote.
    c.ctrl().ToggleSqlEditor();
    EXPECT_TRUE(c.ctrl().IsEditingSql());
    EXPECT_TRUE(commandstest::Contains(c.PaneCalls(), "ShowSqlEditor(1)"));
}

}  // namespace
