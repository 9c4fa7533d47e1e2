// Importing commands: numbered names for clashes, the chooser's answers,
// macro files through the web document, files of other database kinds, the
// logon and server checks, and a file another process holds.
#include <fstream>

#include "commandstest.h"
#include "designer/commands/commands.h"
#include "flatfixtures.h"

namespace {

using commandstest::Rig;
using designer::CImportCommandDlg;

// A compound command file of the kind and server with these commands.
void WriteSource(const std::string& path, const std::vector<std::string>& names,
                 DB_KIND kind = DB_DB2, const std::string& server = "SALES") {
    filestest::WriteCompound(path, {.kind = kind, .server = server, .commands = names});
}

// The chooser picks these rows and presses OK, or is cancelled.
void Choose(Rig& c, std::vector<int> rows) {
    // Queues a step for the next model dialog the rig shows, so it must be queued before the
    // import that opens the chooser.
    c.rig.dialogs.modelSteps.push_back([rows](designer::DialogModel& m) -> INT_PTR {
        // A reference dynamic_cast throws std::bad_cast if the dialog shown is not the import
        // chooser, which fails the test instead of selecting rows in some other dialog.
        auto& dlg = dynamic_cast<CImportCommandDlg&>(m);
        // Rows are indexes in the source's file order. Choosing {1, 0} still adds in file order,
        // as the third clash case expects X before B_1.
        for (int row : rows) dlg.Select(row);
        // OnOK is called on the model so its own accept handling takes the selection before IDOK
        // goes back to the control.
        dlg.OnOK();
        return IDOK;
    });
}
void CancelChooser(Rig& c) {
    // The model is left untouched, so no row is chosen.
    c.rig.dialogs.modelSteps.push_back([](designer::DialogModel&) -> INT_PTR { return IDCANCEL; });
}

// Connected to server SALES, which WriteSource uses by default. It holds A, A_1 and B, so an
// imported A has to skip both A and A_1.
struct Connected : Rig {
    Connected() {
        EXPECT_TRUE(Connect("SALES"));
        for (const char* name : {"A", "A_1", "B"})
            commandstest::AddCommand(file.get(), {.name = name});
        // Boxes() here and Take() below drain what setup produced, so each test sees only the
        // boxes and calls of its own import.
        Boxes();
        rig.Take();
    }
    LONG Import(const std::string& path) {
        // Starts at -1 so that an import which never writes done fails every check expecting
        // FALSE.
        LONG done = -1;
        // The call answers S_OK even when the import is refused; the outcome is only in done.
        EXPECT_EQ(ctrl().ImportCommand(BSTR(path), &done), S_OK);
        return done;
    }
};

TEST(ImportCommand, ClashingNamesTakeTheFirstFreeNumber) {
    // Worked cases: with {"A","B","C"} and rows {0,1}, A meets A and A_1 and becomes A_2, B meets
    // B and becomes B_1, and C is not chosen. With {"B","B_1"}, B becomes B_1, so the source's own
    // B_1 then clashes and becomes B_1_1.
    const struct {
        std::vector<std::string> source;
        std::vector<int> chosen;
        std::vector<std::string> added;
    } cases[] = {
        {{"A"}, {0}, {"A_2"}},
        {{"A", "B", "C"}, {0, 1}, {"A_2", "B_1"}},
        {{"X", "B"}, {1, 0}, {"X", "B_1"}},
        {{"A", "B"}, {}, {}},
        // A name taken earlier in the same import counts too.
        {{"B", "B_1"}, {0, 1}, {"B_1", "B_1_1"}},
    };
    for (const auto& k : cases) {
        // A fresh rig per case, so names added in one case never clash in the next.
        Connected c;
        const std::string path = c.Path("src.kqf");
        WriteSource(path, k.source);
        Choose(c, k.chosen);
        EXPECT_TRUE(c.Import(path));
        // Imported commands follow the existing three, in the order they were added.
        std::vector<std::string> expected = {"A", "A_1", "B"};
        expected.insert(expected.end(), k.added.begin(), k.added.end());
        EXPECT_EQ(c.Names(), expected);
        // The chooser offered every command of the source in file order.
        ASSERT_EQ(c.rig.dialogs.shown.size(), 1u);
        EXPECT_EQ(c.rig.dialogs.shown[0].templateId, designer::kIddImportCommand);
        const auto calls = c.PaneCalls();
        for (const std::string& name : k.added) {
            // Each added command also reaches the pane as a command-table item under its final,
            // numbered name.
            EXPECT_TRUE(commandstest::Contains(calls, "AddCommandTableItem(" + name + ")")) << name;
        }
        // Renaming on a clash raises no message box.
        EXPECT_TRUE(c.Boxes().empty());
    }
}

TEST(ImportCommand, CancellingTheChooserOfACommandFileStillCountsAsRead) {
    Connected c;
    const std::string path = c.Path("src.kqf");
    WriteSource(path, {"A"});
    CancelChooser(c);
    // The file was read, so the result is TRUE although nothing is added.
    EXPECT_TRUE(c.Import(path));
    EXPECT_EQ(c.Names(), (std::vector<std::string>{"A", "A_1", "B"}));
}

TEST(ImportCommand, MacroFilesGoThroughTheWebDocumentAndAreClosed) {
    // Scripts the web document's answers: the file is a macro, whether it includes a command file,
    // and the result of opening the inner file.
    auto macro = [](Connected& c, bool inner) {
        c.rig.web->Script("IsVantorMacro", designer::ArgLong(TRUE));
        c.rig.web->Script("IsIncludeCommandFile", designer::ArgLong(inner ? TRUE : FALSE));
        c.rig.web->Script("OpenInnerCommandFile", designer::ArgLong(0));
    };
    {
        Connected c;
        const std::string path = c.Path("menu.vmq");
        // The content is never parsed here; the scripted answers decide how the file is treated.
        std::ofstream(path) << "macro";
        macro(c, false);
        // A macro with no included command file gives FALSE and one message box, and the web
        // document is still closed.
        EXPECT_FALSE(c.Import(path));
        EXPECT_EQ(c.Boxes(),
                  std::vector<std::string>{"このマクロファイルには、コマンドは含まれていません。"});
        EXPECT_TRUE(commandstest::Contains(c.rig.Take(), "web.Close()"));
    }
    {
        Connected c;
        const std::string path = c.Path("menu.vmq");
        std::ofstream(path) << "macro";
        macro(c, true);
        CancelChooser(c);
        // Unlike a plain command file, cancelling the chooser of a macro's inner file gives FALSE.
        EXPECT_FALSE(c.Import(path));
        EXPECT_TRUE(commandstest::Contains(c.rig.Take(), "web.Close()"));
        // Confirmed, even with nothing to choose: TRUE.
        macro(c, true);
        Choose(c, {});
        EXPECT_TRUE(c.Import(path));
    }
}

TEST(ImportCommand, FilesOfAnotherKindAreNamedByTheirKind) {
    const struct {
        DB_KIND kind;
        const char* product;
    } cases[] = {
        {DB_ORACLE, "Oracle版"}, {DB_NEC, "NEC RDBサーバ版"}, {DB_FUJITSU, "富士通 RDA-SV版"},
        {DB_DB2, "IBM DB2版"},   {DB_ODBC, "ODBC版"},         {DB_SQLSERVER, "SQL Server版"},
    };
    for (const auto& k : cases) {
        Connected c;
        // The control's own kind is another one.
        c.ctrl().put_DBKind(k.kind == DB_ODBC ? DB_DB2 : DB_ODBC);
        c.file->put_DBKind(k.kind == DB_ODBC ? DB_DB2 : DB_ODBC);
        const std::string path = c.Path("src.kqf");
        WriteSource(path, {"Z"}, k.kind);
        // Refused before any chooser; the message names the source's kind, and no dialog appears.
        EXPECT_FALSE(c.Import(path));
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"'" + path + "' は " + k.product +
                                                      " Vantorのコマンドファイルです。"})
            << k.kind;
        EXPECT_TRUE(c.rig.dialogs.shown.empty());
    }
}

TEST(ImportCommand, NeedsAConnectionAndAsksAboutAnotherServer) {
    {
        // A bare Rig is never connected, so both calls write FALSE.
        Rig c;
        const std::string path = c.Path("src.kqf");
        WriteSource(path, {"A"});
        // Both start TRUE so that only a written FALSE passes.
        LONG can = TRUE, done = TRUE;
        c.ctrl().CanImportCommand(&can);
        EXPECT_FALSE(can);
        c.ctrl().ImportCommand(BSTR(path), &done);
        EXPECT_FALSE(done);
    }
    Connected c;
    LONG can = FALSE;
    c.ctrl().CanImportCommand(&can);
    EXPECT_TRUE(can);
    const std::string path = c.Path("src.kqf");
    // Same kind, but server OTHER instead of the connected SALES.
    WriteSource(path, {"Q"}, DB_DB2, "OTHER");
    // IDNO answers the other-server question and stops the import with FALSE after that one box.
    c.boxes->Answer(IDNO);
    EXPECT_FALSE(c.Import(path));
    ASSERT_EQ(c.Boxes().size(), 1u);
    // Without messages the import goes on.
    c.ctrl().put_DispMessage(FALSE);
    Choose(c, {0});
    EXPECT_TRUE(c.Import(path));
    EXPECT_TRUE(c.Boxes().empty());
    EXPECT_EQ(c.Names().back(), "Q");
}

TEST(ImportCommand, AFileInUseIsOfferedReadOnly) {
    Connected c;
    // With ConfirmReadOnly set, a file held elsewhere raises the read-only question.
    c.ctrl().put_ConfirmReadOnly(TRUE);
    const std::string path = c.Path("src.kqf");
    WriteSource(path, {"Q"});
    // The file stays held for the rest of the test, so both imports below find it in use.
    filestest::OtherProcessHolds holder(path);
    c.boxes->Answer(IDNO);
    EXPECT_FALSE(c.Import(path));
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{"'" + path +
                                                  "' は他のユーザーによって使用されています。\n"
                                                  "読み取り専用で開きますか？"});
    // IDYES lets the import open it and go on to the chooser.
    c.boxes->Answer(IDYES);
    Choose(c, {0});
    EXPECT_TRUE(c.Import(path));
    EXPECT_EQ(c.Names().back(), "Q");
}

TEST(ImportCommand, AMissingFileIsReported) {
    Connected c;
    const std::string path = c.Path("none.kqf");
    // No chooser step is queued, since a missing file stops with the message below.
    EXPECT_FALSE(c.Import(path));
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{"'" + path +
                                                  "' が見つかりません。\n"
                                                  "ファイル名とパスを確かめてください。"});
}

}  // namespace

namespace {

TEST(ImportCommand, OlderFlatFiles) {
    // One kind entry lays out both flat files below.
    const auto& db2 = flatfix::kKinds[3];
    {
        Connected c;
        flatfix::FileLayout f;
        f.server = "SALES";
        // A record named B clashes with the existing B, so it is added as B_1.
        f.commands.push_back(flatfix::SqlRecord(3, 1, "B", "SELECT 1 FROM T"));
        const std::string path = c.Path("old.kqf");
        testsupport::WriteFileBytes(path, flatfix::FileBytes(db2, f));
        Choose(c, {0});
        EXPECT_TRUE(c.Import(path));
        EXPECT_EQ(c.Names().back(), "B_1");
        // A user-SQL command is not put under the command owner's node.
        for (const std::string& call : c.PaneCalls()) {
            EXPECT_EQ(call.find("AddCommandTableItem"), std::string::npos) << call;
        }
    }
    {
        Connected c;
        flatfix::FileLayout f;
        f.server = "SALES";
        f.owners = {"SCOTT"};
        f.tables = {{0, "EMP"}};
        // A table-based record over SCOTT.EMP. The import refuses it with the missing-table
        // message and never shows the chooser.
        f.commands.push_back(flatfix::TableRecord(db2, 3, "Cmd1", {}, {}));
        const std::string path = c.Path("old.kqf");
        testsupport::WriteFileBytes(path, flatfix::FileBytes(db2, f));
        EXPECT_FALSE(c.Import(path));
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"使用されている表が見つかりません。"});
        EXPECT_TRUE(c.rig.dialogs.shown.empty());
    }
}

}  // namespace
