// What writing a property does beyond keeping it: binding the database kind,
// the modes, the tree, the window sizes, time-outs, output settings, the
// password block; and the initialisation itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "com/classtable.h"
#include "com/safearray.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using designertest::FakeCommand;

// Message boxes are answered from a script and kept.
class Boxes {
  public:
    // Installing the scripted backend sends every message box raised while this object lives to
    // the script. Each loop iteration makes a fresh Boxes, so Shown() only counts that iteration's
    // boxes.
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    // Clearing the backend on destruction stops later tests from answering through a script that
    // is gone.
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Before Initialize, the properties that need the data object are dropped or fail with E_POINTER.
// Values that need no data object are remembered. Initialize then hands them, together with the
// stored settings, to the grid, form and Excel neighbours.
TEST(Initialization, MakesTheDataObjectAndHandsItOnWithTheStoredSettings) {
    testsupport::SettingsFolders folders;
    // AliasInfo.ini is written into the module folder before the rig exists so that Initialize can
    // read IgnoreMemoryConnect=1 from it, which is checked after initialisation.
    std::ofstream(folders.module() / "AliasInfo.ini") << "[Connect]\nIgnoreMemoryConnect=1\n";
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ctrl.put_DBKind(DB_ORACLE);  // dropped: nothing to bind it in yet
    SHORT kind = -1;
    ctrl.get_DBKind(&kind);
    // Reading the kind back gives 0, which shows that the earlier write left no value behind.
    EXPECT_EQ(kind, 0);
    ComPtr<ICommandFile> file;
    // Without a data object there is no command file or data pointer to hand out. Changing the
    // mode fails the same way, with E_POINTER.
    EXPECT_EQ(ctrl.GetCommandFilePtr(&file), E_POINTER);
    ComPtr<IVantorData> data;
    EXPECT_EQ(ctrl.GetVantorDataPtr(&data), E_POINTER);
    EXPECT_EQ(ctrl.put_Mode(1), E_POINTER);

    // These two writes come before Initialize and still reach the neighbours. MaxCommandName 30
    // goes to the grid, the form and Excel. SelectColor 0x0000FF, which is 255, shows up as
    // grid.SelectModeColor=255 and form.ColorSelect=255.
    ctrl.put_MaxCommandName(30);
    ctrl.put_SelectColor(0x0000FF);
    // Take empties the log, so the comparison below sees only the calls that Initialize makes.
    rig.Take();
    ASSERT_EQ(rig.Initialize(), S_OK);
    // The order is fixed: data object settings first. Then the grid, the form and Excel each get
    // the data site before their limits. Then the colours go to the grid and after that to the
    // form. Only the select mode colour comes from the earlier write; the other colours are the
    // defaults.
    const CallLog expected = {
        "data.CommandOwnerName=コマンドリスト",
        "data.AutomaticJoin=1",
        "grid.VantorDataSite=<object>",
        "grid.MaxCommandName=30",
        "form.VantorDataSite=<object>",
        "form.MaxCommandName=30",
        "form.MaxFormNum=20",
        "excel.PassDataSite(<object>)",
        "excel.MaxCommandName=30",
        "excel.MaxFormNum=20",
        "grid.SelectModeColor=255",
        "grid.InsertModeColor=13739168",
        "grid.DeleteModeColor=12426704",
        "grid.UpdateModeColor=10734502",
        "grid.SelectRecordColor=16777215",
        "grid.InsertRecordColor=14928070",
        "grid.DeleteRecordColor=14272227",
        "grid.UpdateRecordColor=13230283",
        "form.ColorSelect=255",
        "form.ColorInsert=13739168",
        "form.ColorDelete=12426704",
        "form.ColorUpdate=10734502",
        "form.SelectRecordColor=16777215",
        "form.InsertRecordColor=14928070",
        "form.DeleteRecordColor=14272227",
        "form.UpdateRecordColor=13230283",
    };
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_TRUE(ctrl.IgnoreMemoryConnect());
    // Initialize also creates the temporary output settings, which are null before it.
    EXPECT_TRUE(ctrl.GetTempOutputInfoPtr());
    EXPECT_EQ(ctrl.GetVantorDataPtr(&data), S_OK);
    // The data object handed out is the one the rig supplied through its create hook, not a copy.
    EXPECT_EQ(data.get(), static_cast<IVantorData*>(rig.data.get()));
    // Table colour index 9 reads the same value as index 1, and index 1 is 0xFFFF90.
    EXPECT_EQ(ctrl.GetTableColor(9), ctrl.GetTableColor(1));
    EXPECT_EQ(ctrl.GetTableColor(1), 0xFFFF90u);
}

TEST(Initialization, BindsAValidStoredDatabaseKindAndFailsWithoutADataObject) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    // The kind arrives through Load from a property bag as a VT_I2 before Initialize. This is the
    // stored path, not put_DBKind.
    auto bag = MakeComObject<MemoryPropertyBag>();
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = DB_SQLSERVER;
    bag->Write("DBKind", &v);
    ctrl.Load(bag.get());
    ASSERT_EQ(rig.Initialize(), S_OK);
    const CallLog log = rig.Take();
    // std::find is used because Initialize logs many other calls. Only the presence of both
    // bindings, with DB_SQLSERVER logged as 7, is checked, not their position.
    EXPECT_NE(std::find(log.begin(), log.end(), "data.DBKind=7"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "panes.SetDBKind(7)"), log.end());

    // The failure path runs once with DispMessage on and once with it off. Only the first should
    // raise a box.
    for (bool shown : {true, false}) {
        Boxes boxes;
        DesignerRig failing;
        failing.ctrl().put_DispMessage(shown);
        designer::Neighbours n;
        // The create hook stands in for data object creation and fails. Initialize returns that
        // HRESULT unchanged and leaves the control uninitialised.
        n.createData = [](ComPtr<IVantorData>*) { return REGDB_E_CLASSNOTREG; };
        EXPECT_EQ(failing.ctrl().Initialize(std::move(n)), REGDB_E_CLASSNOTREG);
        EXPECT_FALSE(failing.ctrl().IsInitialized());
        ASSERT_EQ(boxes.boxes->Shown().size(), shown ? 1u : 0u);
        // The box text is the failing HRESULT written in hex.
        if (shown) EXPECT_EQ(boxes.boxes->Shown()[0].text, "0x80040154");
    }
}

// With DispMessage off, MessageBox ignores the scripted answer and returns the accepting one for
// the box type: IDYES for MB_YESNO and MB_YESNOCANCEL, IDOK for MB_OK. With DispMessage on, the
// scripted IDNO is returned.
TEST(Messages, BoxesNotShownAnswerAsIfAccepted) {
    struct Case {
        bool shown;
        UINT type;
        int scripted;
        int answer;
    } cases[] = {
        {false, MB_YESNO, IDNO, IDYES},
        {false, MB_YESNOCANCEL, IDCANCEL, IDYES},
        {false, MB_OK, IDOK, IDOK},
        {true, MB_YESNO, IDNO, IDNO},
    };
    for (const Case& c : cases) {
        Boxes boxes;
        // The script is loaded before the rig is built, so whatever box the control raises takes
        // this answer.
        boxes.boxes->Answer(c.scripted);
        DesignerRig rig;
        rig.ctrl().put_DispMessage(c.shown);
        // The string id resolves to the Japanese insert-join text checked below.
        EXPECT_EQ(rig.ctrl().MessageBox(designer::kIdsInsertJoined, c.type), c.answer);
        ASSERT_EQ(boxes.boxes->Shown().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(boxes.boxes->Shown()[0].text, "挿入は、表結合されていてはいけません。");
        }
    }
}

// Each row is {dbKind, rdbKind, autoCommit, valid, explicitCommit}. Kinds 1, 2, 5 and 7 are valid;
// 0, 6, 8 and -1 are not. Kind 2 needs an explicit commit only with RDB kind 2. Kind 5 needs one
// when autoCommit is FALSE.
TEST(ControlQueries, ValidKindsAndExplicitCommits) {
    struct Case {
        SHORT dbKind;
        SHORT rdbKind;
        LONG autoCommit;
        BOOL valid;
        BOOL explicitCommit;
    } cases[] = {
        {0, 0, TRUE, FALSE, FALSE}, {1, 0, TRUE, TRUE, FALSE},  {2, 2, TRUE, TRUE, TRUE},
        {2, 0, TRUE, TRUE, FALSE},  {5, 0, FALSE, TRUE, TRUE},  {6, 0, TRUE, FALSE, FALSE},
        {7, 0, TRUE, TRUE, FALSE},  {8, 0, TRUE, FALSE, FALSE}, {-1, 0, TRUE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbKind);
        DesignerRig rig;
        ASSERT_EQ(rig.Initialize(), S_OK);
        // autoCommit is set on the data object before the kinds are written, so both queries see
        // it.
        rig.data->autoCommit = c.autoCommit;
        rig.ctrl().put_DBKind(c.dbKind);
        rig.ctrl().put_RDBKind(c.rdbKind);
        EXPECT_EQ(rig.ctrl().IsValidDBKind(), c.valid);
        EXPECT_EQ(rig.ctrl().NeedsExplicitCommit(), c.explicitCommit);
    }
}

// With a web service set, writing the kind passes the service to the data object first, then the
// kind, then the panes. DispExplanation stays TRUE only for DB_NEC written without RDB_AVX. DB2,
// or NEC followed by RDBKind RDB_AVX, turns it off.
TEST(DatabaseKind, BindsThroughTheWebServiceFirstAndTurnsExplanationsOffButForNec) {
    struct Case {
        SHORT kind;
        bool viaRdbKind;
        LONG explanationAfter;
    } cases[] = {{DB_NEC, false, TRUE}, {DB_DB2, false, FALSE}, {DB_NEC, true, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        // The web service write logs nothing the test keeps: Take clears it. Yet data.WebService
        // appears in the expected log, so the service reaches the data object only when the kind
        // is written.
        ctrl.put_WebService(BSTR("http://ws/"));
        rig.Take();
        ASSERT_EQ(ctrl.put_DBKind(c.kind), S_OK);
        // Writing the RDB kind adds no logged call, since the expected log still has three
        // entries. It only changes DispExplanation.
        if (c.viaRdbKind) ctrl.put_RDBKind(RDB_AVX);
        const CallLog expected = {"data.WebService=http://ws/",
                                  "data.DBKind=" + std::to_string(c.kind),
                                  "panes.SetDBKind(" + std::to_string(c.kind) + ")"};
        EXPECT_EQ(rig.Take(), expected);
        LONG explanation = -1;
        ctrl.get_DispExplanation(&explanation);
        EXPECT_EQ(explanation, c.explanationAfter);
        // Binding a kind also leaves a help path containing Vantor.chm and a temp folder that ends
        // in '/'.
        EXPECT_NE(ctrl.helpFilePath().find("Vantor.chm"), std::string::npos);
        EXPECT_EQ(ctrl.tempFolder().back(), '/');
    }
}

// A FakeCommand whose canUpdate is negative refuses the mode. The message depends on both values.
// Mode 1 uses the insert wording, 2 and 3 the delete wording, 4 and 5 the update wording. Reason
// -1 means joined, -6 means user-created, and -2 or -3 means arithmetic, distinct or grouping set.
TEST(Mode, CommandsThatCannotChangeAreRefusedWithTheirMessageAndNothingChanges) {
    struct Case {
        SHORT mode;
        SHORT reason;
        const char* text;
    } cases[] = {
        {1, -1, "挿入は、表結合されていてはいけません。"},
        {1, -6, "挿入は、ユーザー作成コマンドでは行えません。"},
        {1, -3,
         "挿入は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていてはいけ"
         "ません。"},
        {3, -1, "削除は、表結合されていてはいけません。"},
        {2, -6, "削除は、ユーザー作成コマンドでは行えません。"},
        {4, -1, "更新は、表結合されていてはいけません。"},
        {5, -2,
         "更新は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていてはいけ"
         "ません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool shown : {true, false}) {
            Boxes boxes;
            DesignerRig rig;
            auto& ctrl = rig.ctrl();
            ASSERT_EQ(rig.Initialize(), S_OK);
            auto command = MakeComObject<FakeCommand>();
            command->canUpdate = c.reason;
            ctrl.SetCommandInfoPtr(command.get());
            ctrl.put_DispMessage(shown);
            // The modified flag is cleared so that the check below shows a refused mode does not
            // mark the control.
            ctrl.SetModifiedFlag(false);
            rig.Take();

            // The refusal returns E_INVALIDARG. The mode stays 0, no neighbour call is made, and a
            // box appears only when DispMessage is on.
            EXPECT_EQ(ctrl.put_Mode(c.mode), E_INVALIDARG);
            SHORT mode = -1;
            ctrl.get_Mode(&mode);
            EXPECT_EQ(mode, 0);
            EXPECT_FALSE(ctrl.IsModified());
            EXPECT_EQ(rig.Take(), CallLog{});
            if (shown) {
                ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
                EXPECT_EQ(boxes.boxes->Shown()[0].text, c.text);
            } else {
                EXPECT_TRUE(boxes.boxes->Shown().empty());
            }
        }
    }
}

// Insert mode opens both result controls. The detail of the temporary output settings picks which
// one is shown: OUTPUT_DISPLAY shows the grid, DISPLAY_FORM shows the form.
TEST(Mode, InsertionFromTheDesignerOpensTheResultControlsInOrder) {
    for (OUTPUT_KIND detail : {OUTPUT_DISPLAY, static_cast<OUTPUT_KIND>(DISPLAY_FORM)}) {
        SCOPED_TRACE(detail);
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        auto command = MakeComObject<FakeCommand>();
        ctrl.SetCommandInfoPtr(command.get());
        // The form name and detail are read from the temporary output settings at mode change. The
        // command name 売上 in the log comes from FakeCommand.
        ctrl.GetTempOutputInfoPtr()->put_FormName(BSTR("入力"));
        ctrl.GetTempOutputInfoPtr()->put_Detail(detail);
        ctrl.put_CheckNull(FALSE);
        rig.Take();

        ASSERT_EQ(ctrl.put_Mode(1), S_OK);
        const bool grid = detail == OUTPUT_DISPLAY;
        // The order is fixed: the SQL mode goes to both controls, the insert query data is
        // created, both windows are moved to an empty rectangle, the grid is set up, and the form
        // gets its settings. Then the panes are hidden, exactly one of the grid and the form is
        // shown, and finally the record count event is raised.
        const CallLog expected = {
            "grid.SQLMode=1",
            "form.SQLMode=1",
            "data.CreateInsertQueryData(<object>)",
            "grid.window.Move(0,0,0,0)",
            "form.window.Move(0,0,0,0)",
            "grid.Initialize()",
            "grid.SetCommandName(売上)",
            "grid.SetColumnInfo()",
            "grid.SetRecordCount(1)",
            "form.Mode=1",
            "form.CommandName=売上",
            "form.FormName=入力",
            "form.VantorDataSite=<object>",
            "form.CommandFileDataSite=null",
            "form.CommandInfoDataSite=<object>",
            "panes.HidePanes()",
            std::string("grid.Show(") + (grid ? "1" : "0") + ")",
            std::string("grid.window.Show(") + (grid ? "1" : "0") + ")",
            std::string("form.Show(") + (grid ? "0" : "1") + ")",
            std::string("form.window.Show(") + (grid ? "0" : "1") + ")",
            "event.ChangeRecordNum(1)",
        };
        EXPECT_EQ(rig.Take(), expected);
        // displayMode follows whichever control was shown.
        EXPECT_EQ(ctrl.displayMode(), grid ? designer::kDisplayGrid : designer::kDisplayForm);
        SHORT mode = 0;
        ctrl.get_Mode(&mode);
        EXPECT_EQ(mode, 1);
    }
}

// With a grid already displayed and the lock held, insert mode commits through api.Transact(0). A
// -5 result is reported as the box text "エラー -5", and the lock is released even though the commit
// failed.
TEST(Mode, InsertionOverADisplayedResultCommitsAndReportsAFailedCommit) {
    Boxes boxes;
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ctrl.SetCommandInfoPtr(command.get());
    // These settings stand in for a displayed and locked result: a grid display mode with the lock
    // held. transactResult makes the commit return -5.
    ctrl.SetDisplayMode(designer::kDisplayGrid);
    ctrl.SetLocked(true);
    rig.data->api->transactResult = -5;
    rig.Take();

    ASSERT_EQ(ctrl.put_Mode(1), S_OK);
    // Compared with a fresh insertion there is no SetCommandName and no form settings.
    // form.ReportSpool appears instead. The commit comes after the controls are shown and before
    // the record count event.
    const CallLog expected = {
        "grid.SQLMode=1",
        "form.SQLMode=1",
        "data.CreateInsertQueryData(<object>)",
        "grid.window.Move(0,0,0,0)",
        "form.window.Move(0,0,0,0)",
        "grid.Initialize()",
        "grid.SetColumnInfo()",
        "grid.SetRecordCount(1)",
        "form.ReportSpool()",
        "grid.Show(1)",
        "grid.window.Show(1)",
        "form.Show(0)",
        "form.window.Show(0)",
        "api.Transact(0)",
        "event.ChangeRecordNum(1)",
    };
    EXPECT_EQ(rig.Take(), expected);
    ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes.boxes->Shown()[0].text, "エラー -5");
    LONG locked = TRUE;
    ctrl.get_Locked(&locked);
    EXPECT_EQ(locked, FALSE);
}

// Non-insert modes need a current command, except mode 0, which is accepted without one. Once a
// command is set, the mode reaches the grid and the form in turn.
TEST(Mode, OtherModesCheckTheCommandAndReachBothControls) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.Take();
    EXPECT_EQ(ctrl.put_Mode(4), E_INVALIDARG);  // no current command
    // Mode 0 needs no command and still sends SQLMode=0 to both controls, as the log below shows.
    ASSERT_EQ(ctrl.put_Mode(0), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ctrl.SetCommandInfoPtr(command.get());
    ASSERT_EQ(ctrl.put_Mode(4), S_OK);
    EXPECT_EQ(rig.Take(),
              (CallLog{"grid.SQLMode=0", "form.SQLMode=0", "grid.SQLMode=4", "form.SQLMode=4"}));
}

// Showing the tree is refused silently while the user policy hides it or while the connection was
// made through Connect2. Otherwise the first showing fills the tree and later ones only lay the
// panes out again.
TEST(HideTree, RefusalsAndTheTreeFilledWhenShown) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    ctrl.put_HideTree(TRUE);
    rig.Take();

    // The user policy hides the tree: it reads as hidden and stays so.
    rig.data->hideTree = TRUE;
    // The write still returns S_OK, but it neither calls a neighbour nor changes what get_HideTree
    // reads.
    EXPECT_EQ(ctrl.put_HideTree(FALSE), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{});
    LONG hidden = FALSE;
    ctrl.get_HideTree(&hidden);
    EXPECT_EQ(hidden, TRUE);
    rig.data->hideTree = FALSE;

    // A connection made through Connect2 keeps it hidden as well.
    ctrl.SetConnectedState(true, true);
    EXPECT_EQ(ctrl.put_HideTree(FALSE), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{});
    ctrl.SetConnectedState(true, false);

    // The modified flag is cleared so the check below shows that showing the tree marks the
    // control.
    ctrl.SetModifiedFlag(false);
    ASSERT_EQ(ctrl.put_HideTree(FALSE), S_OK);
    // The first real showing resets NoCheckTable, fills the tree and lays out the panes.
    EXPECT_EQ(rig.Take(),
              (CallLog{"data.NoCheckTable=0", "panes.FillDatabaseTree()", "panes.LayoutPanes(0)"}));
    EXPECT_TRUE(ctrl.IsModified());
    ASSERT_EQ(ctrl.put_HideTree(FALSE), S_OK);  // the tree is filled by now
    EXPECT_EQ(rig.Take(), (CallLog{"data.NoCheckTable=0", "panes.LayoutPanes(0)"}));
}

// Sizes are packed with the width in the high 16 bits and the height in the low 16. For (200 <<
// 16) | 400 the tree ends at right 200 and bottom 400. The table and setting areas then start 5
// pixels further, at 205.
TEST(WindowSizes, PackedSizesMoveTheAreas) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    const auto before = ctrl.areas();
    // -1 is ignored: the tree rectangle is unchanged and treeWidth reads 200.
    ctrl.put_DBTreeSize(-1);
    EXPECT_EQ(ctrl.areas().tree, before.tree);
    EXPECT_EQ(ctrl.areas().treeWidth, 200);

    ctrl.put_DBTreeSize((200 << 16) | 400);
    EXPECT_EQ(ctrl.areas().tree.right, 200);
    EXPECT_EQ(ctrl.areas().tree.bottom, 400);
    EXPECT_EQ(ctrl.areas().table.left, 205);
    EXPECT_EQ(ctrl.areas().setting.left, 205);

    // While the tree is hidden, its rectangle collapses to zero width and the other areas start at
    // 0. The written width, 300, is still kept in treeWidth.
    ctrl.put_HideTree(TRUE);
    ctrl.put_DBTreeSize((300 << 16) | 500);
    EXPECT_EQ(ctrl.areas().tree.right, 0);
    EXPECT_EQ(ctrl.areas().table.left, 0);
    EXPECT_EQ(ctrl.areas().setting.left, 0);
    EXPECT_EQ(ctrl.areas().treeWidth, 300);

    // (640 << 16) | 300 gives the table right 640 and bottom 300. The setting area starts 5 below
    // it, at 305, and both table heights record 300.
    ctrl.put_TableWindowSize((640 << 16) | 300);
    EXPECT_EQ(ctrl.areas().table.right, 640);
    EXPECT_EQ(ctrl.areas().table.bottom, 300);
    EXPECT_EQ(ctrl.areas().setting.top, 305);
    EXPECT_EQ(ctrl.areas().tableHeights[0], 300);
    EXPECT_EQ(ctrl.areas().tableHeights[1], 300);

    ctrl.put_SettingWindowSize((0xFFFF << 16) | 0x8000);  // full 16-bit extents
    // Both halves are taken as unsigned 16-bit values, so 0xFFFF and 0x8000 come through without
    // sign extension.
    EXPECT_EQ(ctrl.areas().setting.right, 0xFFFF);
    EXPECT_EQ(ctrl.areas().setting.bottom, 0x8000);
}

// The style is accepted before a connection. Once SetConnectedState reports a connection, the
// write of 0 is ignored and the style stays 1.
TEST(ViewStyle, ChangesOnlyWhileDisconnected) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ctrl.put_ViewStyle(1);
    ctrl.SetConnectedState(true, false);
    ctrl.put_ViewStyle(0);
    SHORT style = -1;
    ctrl.get_ViewStyle(&style);
    EXPECT_EQ(style, 1);
}

// The empty name is ignored: the default コマンドリスト, the same name given to the data object at
// initialisation, stays, and no call is logged.
TEST(CommandTreeName, AnEmptyNameKeepsTheOldOne) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.Take();
    ctrl.put_CommandTreeName(BSTR(""));
    BSTR name;
    ctrl.get_CommandTreeName(&name);
    EXPECT_EQ(name, "コマンドリスト");
    EXPECT_EQ(rig.Take(), CallLog{});
}

// With the API object unavailable, the time-out is only stored. No call is made, and reading it
// back gives 5.
TEST(TimeOuts, WithoutTheApiObjectOnlyTheValuesChange) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.data->apiAvailable = false;
    rig.Take();
    ASSERT_EQ(ctrl.put_UpdateTimeOut(5), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{});
    SHORT value = 0;
    ctrl.get_UpdateTimeOut(&value);
    EXPECT_EQ(value, 5);
}

// A value with a path goes straight to the data object as PolicyFile. A bare name is sent to
// SetManagingServer instead, and the path is replaced only by a non-empty answer.
TEST(PolicyFile, AServerNameAsksTheManagingServer) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.Take();
    BSTR path;

    ctrl.put_PolicyFile(BSTR("/etc/vantor/policy.qsp"));
    EXPECT_EQ(rig.Take(), CallLog{"data.PolicyFile=/etc/vantor/policy.qsp"});

    // An empty answer and an empty name leave the path alone.
    ctrl.put_PolicyFile(BSTR("manager"));
    ctrl.SetManagingServer(BSTR(""));
    EXPECT_EQ(rig.Take(), CallLog{"data.SetManagingServer(manager)"});
    ctrl.get_PolicyFile(&path);
    EXPECT_EQ(path, "/etc/vantor/policy.qsp");

    // Once the managing server answers with a path, that answer becomes the policy file.
    rig.data->managingAnswer = BSTR("/srv/share/policy.qsp");
    ctrl.put_PolicyFile(BSTR("manager"));
    ctrl.get_PolicyFile(&path);
    EXPECT_EQ(path, "/srv/share/policy.qsp");

    // An empty log server name makes no call; only "logger" is logged.
    ctrl.SetLogServer(BSTR(""));
    ctrl.SetLogServer(BSTR("logger"));
    EXPECT_EQ(rig.Take(),
              (CallLog{"data.SetManagingServer(manager)", "data.SetLogServer(logger)"}));
}

// Before Initialize there are no settings and the detail reads 0. Afterwards the kind is read from
// the current command's output settings, here OUTPUT_FILE, while the detail comes from the
// temporary settings, here DISPLAY_FORM.
TEST(OutputSettings, KindReadsTheCommandAndTheOthersTheTemporarySettings) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    SHORT value = -1;
    ctrl.get_OutputDetail(&value);  // no settings at all
    EXPECT_EQ(value, 0);
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &command->output), S_OK);
    command->output->put_Kind(OUTPUT_FILE);
    command->output->put_Detail(static_cast<OUTPUT_KIND>(FILE_HTML));
    ctrl.GetTempOutputInfoPtr()->put_Kind(OUTPUT_DISPLAY);
    ctrl.GetTempOutputInfoPtr()->put_Detail(static_cast<OUTPUT_KIND>(DISPLAY_FORM));
    ctrl.SetCommandInfoPtr(command.get());

    ctrl.get_OutputKind(&value);
    EXPECT_EQ(value, OUTPUT_FILE);
    ctrl.get_OutputDetail(&value);
    EXPECT_EQ(value, DISPLAY_FORM);

    // Writing reaches both; only the command's change marks the control.
    ctrl.SetCommandInfoPtr(nullptr);
    ctrl.SetModifiedFlag(false);
    ctrl.put_OutputFileName(BSTR("a.csv"));
    EXPECT_FALSE(ctrl.IsModified());
    ctrl.SetCommandInfoPtr(command.get());
    ctrl.put_OutputFileName(BSTR("b.csv"));
    EXPECT_TRUE(ctrl.IsModified());
    BSTR name;
    ctrl.GetTempOutputInfoPtr()->get_FileName(&name);
    EXPECT_EQ(name, "b.csv");
    command->output->get_FileName(&name);
    EXPECT_EQ(name, "b.csv");
}

// put_OutputInfo rejects null and any object that is not an output-settings object, such as the
// command itself, and leaves the command's settings alone. An accepted object becomes the
// command's own settings, not a copy. Its values are copied into the temporary settings, and
// get_OutputInfo returns that same object.
TEST(OutputSettings, TheCommandsSettingsAreReplacedOnlyBySettings) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<FakeCommand>();
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &command->output), S_OK);
    ctrl.SetCommandInfoPtr(command.get());
    const ComPtr<IOutputInfo> kept = command->output;
    EXPECT_EQ(ctrl.put_OutputInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(ctrl.put_OutputInfo(ComPtr<IDispatch>(command.get()).get()), E_INVALIDARG);
    EXPECT_EQ(command->output, kept);

    ComPtr<IOutputInfo> given;
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &given), S_OK);
    given->put_FileName(BSTR("given.csv"));
    ASSERT_EQ(ctrl.put_OutputInfo(ComPtr<IDispatch>(given.get()).get()), S_OK);
    EXPECT_EQ(command->output, given);
    BSTR name;
    ctrl.GetTempOutputInfoPtr()->get_FileName(&name);
    EXPECT_EQ(name, "given.csv");
    ComPtr<IDispatch> read;
    ASSERT_EQ(ctrl.get_OutputInfo(read.put()), S_OK);
    EXPECT_TRUE(IsSameObject(read.get(), given.get()));
}

// Each get_TempOutputInfo returns a new copy, so two reads give distinct objects, and changing a
// copy does not reach the control. put_TempOutputInfo copies the given values back in.
TEST(OutputSettings, EachTemporarySettingsReadIsADistinctCopy) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    ctrl.GetTempOutputInfoPtr()->put_FileName(BSTR("out.csv"));
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(ctrl.get_TempOutputInfo(first.put()), S_OK);
    ASSERT_EQ(ctrl.get_TempOutputInfo(second.put()), S_OK);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    auto copy = first.As<IOutputInfo>();
    BSTR name;
    copy->get_FileName(&name);
    EXPECT_EQ(name, "out.csv");
    copy->put_FileName(BSTR("changed.csv"));
    ctrl.GetTempOutputInfoPtr()->get_FileName(&name);
    EXPECT_EQ(name, "out.csv");

    // Writing copies the given settings in.
    ASSERT_EQ(ctrl.put_TempOutputInfo(first.get()), S_OK);
    ctrl.GetTempOutputInfoPtr()->get_FileName(&name);
    EXPECT_EQ(name, "changed.csv");
}

// Builds a one-dimensional VT_UI1 safe array with lower bound 0, holding n bytes all equal to
// fill, wrapped in a VARIANT.
VARIANT Bytes(std::size_t n, BYTE fill) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    std::memset(data, fill, n);
    SafeArrayUnaccessData(v.parray);
    return v;
}

// Reads the password block back as a byte vector. The array is read from bound 0, so a 34-byte
// block has upper bound 33 and gives 34 entries.
std::vector<BYTE> BlockOf(designer::CVantorCtrl& ctrl) {
    VARIANT v;
    EXPECT_EQ(ctrl.get_MemoryPassword(&v), S_OK);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    std::vector<BYTE> out(static_cast<std::size_t>(upper + 1));
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    std::memcpy(out.data(), data, out.size());
    SafeArrayUnaccessData(v.parray);
    return out;
}

// The block is 34 zero bytes by default. A 40-byte array is accepted but only its first 34 bytes
// are kept. A 33-byte array, a string or an empty VARIANT returns E_INVALIDARG and leaves the
// block as it was. VT_ERROR, as passed for an omitted argument, resets the block to zeros.
TEST(MemoryPassword, OnlyByteArraysOfAtLeast34BytesAreTaken) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    EXPECT_EQ(BlockOf(ctrl), std::vector<BYTE>(34, 0));
    ASSERT_EQ(ctrl.put_MemoryPassword(Bytes(40, 0xAB)), S_OK);
    EXPECT_EQ(BlockOf(ctrl), std::vector<BYTE>(34, 0xAB));

    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = BSTR(std::string(40, 'x'));
    EXPECT_EQ(ctrl.put_MemoryPassword(Bytes(33, 0x11)), E_INVALIDARG);
    EXPECT_EQ(ctrl.put_MemoryPassword(text), E_INVALIDARG);
    EXPECT_EQ(ctrl.put_MemoryPassword(VARIANT()), E_INVALIDARG);
    EXPECT_EQ(BlockOf(ctrl), std::vector<BYTE>(34, 0xAB));

    VARIANT missing;
    missing.vt = VT_ERROR;
    ASSERT_EQ(ctrl.put_MemoryPassword(missing), S_OK);
    EXPECT_EQ(BlockOf(ctrl), std::vector<BYTE>(34, 0));
}

// Without an open command file, writes are dropped, nothing is marked modified, and reads give "".
// Once the data object has a command file, writes reach that file and mark the control.
// FileHideTree also sends NoCheckTable=1 to the data object.
TEST(CommandFileProperties, ReachTheOpenFileAndNothingWithoutOne) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    BSTR text;
    ctrl.SetModifiedFlag(false);
    ctrl.put_FileAuthor(BSTR("山田"));
    EXPECT_FALSE(ctrl.IsModified());
    ctrl.get_FileAuthor(&text);
    EXPECT_EQ(text, "");

    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    // The command file is handed to the data object as an IDispatch, which the control's file
    // properties then go through.
    rig.data->commandFile = ComPtr<IDispatch>(file.get());
    ctrl.put_FileAuthor(BSTR("山田"));
    ctrl.put_FileDBName(BSTR("orcl"));
    EXPECT_TRUE(ctrl.IsModified());
    file->get_Author(&text);
    EXPECT_EQ(text, "山田");
    ctrl.get_FileDBName(&text);
    EXPECT_EQ(text, "orcl");

    rig.Take();
    ctrl.put_FileHideTree(TRUE);
    LONG hidden = FALSE;
    file->get_HideTree(&hidden);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(rig.Take(), CallLog{"data.NoCheckTable=1"});
}

}  // namespace
