// The main view over the real control: files, commands and runs.
#include <gtest/gtest.h>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/filedetails.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "ui/system.h"
#include "viewfixture.h"

namespace {

using namespace viewtest;

// ---- creation and the values kept between runs

TEST_F(ViewTest, CreationPushesTheSettingsWithTheOracleExplanationLastForOracle) {
    // Each case sets the connection kind and both explanation switches, then builds a fresh view.
    // The expected values show the pushed explanation follows UseOracleComment only under
    // DB_ORACLE and ShowExplain only under DB_NEC; DB_ODBC with the comment switch on still gives
    // 0.
    struct Case {
        int kind;
        int oracleComment;
        int necExplain;
        LONG expected;
    } cases[] = {{DB_ORACLE, 1, 0, 1}, {DB_ORACLE, 0, 1, 0}, {DB_ODBC, 1, 0, 0}, {DB_NEC, 0, 1, 1}};
    for (const Case& c : cases) {
        app_.connect.SetConnectDBIndex(c.kind);
        app_.oracle.SetUseOracleComment(c.oracleComment);
        app_.nec.SetShowExplain(c.necExplain);
        // The record font is stored as 120 and read back from the control's sheet font as 12.0
        // points, so the stored size is in tenths of a point.
        app_.design.SetRecordFont("IPAGothic", 120);
        // CreateBare runs inside the loop, so each case's settings are pushed when its own view is
        // created.
        CreateBare();
        LONG explanation = -1;
        ctrl().get_DispExplanation(&explanation);
        EXPECT_EQ(explanation, c.expected) << c.kind << "," << c.oracleComment;
        SHORT names = 0, forms = 0;
        ctrl().get_MaxCommandName(&names);
        ctrl().get_MaxFormNum(&forms);
        // These limits are the same for every connection kind: 64 for command names, 20 for forms,
        // and ExtractCondition on.
        EXPECT_EQ(names, 64);
        EXPECT_EQ(forms, 20);
        LONG extract = 0;
        ctrl().get_ExtractCondition(&extract);
        EXPECT_EQ(extract, TRUE);
        ComPtr<IDispatch> font;
        ctrl().get_SheetFont(font.put());
        const auto desc = designer::DescribeFont(font.As<IFontDisp>().get());
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->name, "IPAGothic");
        EXPECT_DOUBLE_EQ(desc->size, 12.0);
    }
}

TEST_F(ViewTest, PaneSizesLoadOnlyInRangeAndSaveOnlyWhenEveryHalfIsInRange) {
    Create();
    // The preset packs 300 in the high half and 200 in the low half. A case that sets nothing
    // leaves this value in all three sizes.
    const LONG preset = (300 << 16) | 200;
    using Sizes = std::array<LONG, 3>;
    // Each stored value holds three packed sizes. 65537 is (1 << 16) | 1 and 131073000 is (2000 <<
    // 16) | 1000, so a half is accepted from 1 to 2000. One bad half among the three, as in
    // 131074001 = (2000 << 16) | 2001, zeroes all three.
    struct Case {
        const char* stored;
        Sizes expected;
    } cases[] = {
        {"0,0,0", {0, 0, 0}},                          // parses, every half out of range: zeros
        {"65537,65537,65537", {65537, 65537, 65537}},  // every half 1
        {"131073000,65537,65537", {131073000, 65537, 65537}},  // halves 2000 and 1000
        {"131074001,65537,65537", {0, 0, 0}},                  // a half of 2001
        {"abc", {preset, preset, preset}},                     // not numbers: nothing set
        {"65537,65537", {preset, preset, preset}},
    };
    for (const Case& c : cases) {
        // All three sizes are reset to the preset before each case, because a case that loads
        // zeros would otherwise carry them into the next.
        for (auto put : {&_DVantor::put_DBTreeSize, &_DVantor::put_TableWindowSize,
                         &_DVantor::put_SettingWindowSize})
            (ctrl().*put)(preset);
        // The key is spelled PainSize here and in the saving part below. Loading and saving must
        // both use that same key.
        profile_.WriteString("Settings", "PainSize", c.stored);
        // Flush must succeed before LoadPaneSizes reads the value back.
        ASSERT_TRUE(profile_.Flush());
        view().LoadPaneSizes();
        Sizes got{-1, -1, -1};
        ctrl().get_DBTreeSize(&got[0]);
        ctrl().get_TableWindowSize(&got[1]);
        ctrl().get_SettingWindowSize(&got[2]);
        EXPECT_EQ(got, c.expected) << c.stored;
    }
    // PaneSizesValid checks both halves of each size. A high half of 2001 fails even with a low
    // half of 5, while 2000 in both halves passes.
    EXPECT_FALSE(app::PaneSizesValid({(2001 << 16) | 5, 65537, 65537}));
    EXPECT_TRUE(app::PaneSizesValid({(2000 << 16) | 2000, 65537, 65537}));

    // Saving: only values whose halves are all in range reach the profile.
    profile_.WriteString("Settings", "PainSize", "1,2,3");
    // With one size out of range, OnDestroy writes nothing, so the earlier "1,2,3" survives.
    ctrl().put_DBTreeSize((2001 << 16) | 5);
    view().OnDestroy();
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(profile_.GetString("Settings", "PainSize", ""), "1,2,3");
    // Every half is now in range: 150 and 250, 1 and 1, 2000 and 1. The saved text is the three
    // packed values in decimal: 9830650,65537,131072001.
    ctrl().put_DBTreeSize((150 << 16) | 250);
    ctrl().put_TableWindowSize(65537);
    ctrl().put_SettingWindowSize((2000 << 16) | 1);
    view().OnDestroy();
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(profile_.GetString("Settings", "PainSize", ""),
              std::to_string((150 << 16) | 250) + ",65537," + std::to_string((2000 << 16) | 1));
}

TEST(ViewBackground, ThePictureIsPlacedByTheStoredPositionOrArrangement) {
    // The client is 400 by 300 and the picture 100 by 50, leaving 300 across and 250 down. The big
    // picture exceeds the client in both directions.
    const CSize client(400, 300), picture(100, 50), big(500, 400);
    // With fromFile false and arrangement 0, the picture is not tiled and goes bottom-right at
    // (300, 250). A stored position overrides the arrangement for a picture from a file.
    struct Case {
        bool fromFile;
        std::optional<CPoint> position;
        int arrange;
        CSize picture;
        bool tiled;
        CPoint at;
    } cases[] = {
        {false, std::nullopt, 0, picture, false, {300, 250}},  // built-in: bottom-right
        {true, CPoint(7, 9), 1, picture, false, {7, 9}},       // a stored position wins
        {true, std::nullopt, 0, picture, true, {0, 0}},
        {true, std::nullopt, 1, picture, false, {150, 125}},
        {true, std::nullopt, 2, picture, false, {0, 0}},
        {true, std::nullopt, 3, picture, false, {300, 0}},
        {true, std::nullopt, 4, picture, false, {300, 250}},
        {true, std::nullopt, 5, picture, false, {0, 250}},
        {true, std::nullopt, 5, big, false, {0, -100}},  // clipped above
        {true, std::nullopt, 9, picture, false, {100, 50}},
    };
    // Arrangements 0 to 5 trace as follows: 0 tiles, 1 centres at (150, 125) from half the free
    // space, 2 is top-left, 3 is top-right at (300, 0), 4 is bottom-right at (300, 250), and 5 is
    // bottom-left at (0, 250). Bottom-left with the 500 by 400 picture gives y = 300 - 400 = -100.
    // Arrangement 9 lands at (100, 50).
    for (const Case& c : cases) {
        const auto placed =
            app::PlaceBackground(c.fromFile, c.position, c.arrange, client, c.picture);
        EXPECT_EQ(placed.tiled, c.tiled) << c.arrange;
        EXPECT_EQ(placed.at.x, c.at.x) << c.arrange;
        EXPECT_EQ(placed.at.y, c.at.y) << c.arrange;
    }
}

TEST(ViewFiles, SaveAsProposesTheTitleCutBeforeTheFirstReservedCharacter) {
    // Each title is cut before its first space, '#', '%', ';', '/' or '\', and ".kqf" is appended.
    // A title that starts with such a character, such as "#", proposes just ".kqf".
    const std::pair<const char*, const char*> cases[] = {
        {"新しいコマンドファイル", "新しいコマンドファイル.kqf"},
        {"売上 一覧", "売上.kqf"},
        {"a#b", "a.kqf"},
        {"a%b", "a.kqf"},
        {"a;b", "a.kqf"},
        {"a/b", "a.kqf"},
        {"a\\b", "a.kqf"},
        {"#", ".kqf"},
    };
    for (const auto& [title, proposed] : cases)
        EXPECT_EQ(app::CChildView::ProposedFileName(title), proposed) << title;
}

// ---- files over the connected control

TEST_F(ViewTest, ANewFileConnectsShowsTheControlAndSavingAsTakesTheProposedName) {
    // Every test that needs the fixture's database checks db_.ok() first, so a missing database
    // fails here rather than inside the view.
    ASSERT_TRUE(db_.ok());
    Create();
    view().OnFileNew();
    ASSERT_TRUE(view().IsControlConnected());
    EXPECT_EQ(view().GetTitle(), "新しいコマンドファイル");
    // OnFileNew shows the control by moving it to the full client rectangle, 800 by 600 here, as
    // the host's last recorded move.
    ASSERT_FALSE(host_.moves.empty());
    EXPECT_EQ(host_.moves.back(), CRect(0, 0, 800, 600));

    const std::string path = (databases_.path() / "売上.kqf").string();
    // The chooser answers with this path. The checks then cover what it was asked: a save dialog,
    // its title, and the ProposedFileName result as the initial path.
    chooser_.answers.push_back(app::FileChoice{path});
    EXPECT_TRUE(view().DoSave());
    ASSERT_EQ(chooser_.asked.size(), 1u);
    EXPECT_FALSE(chooser_.asked[0].open);
    EXPECT_EQ(chooser_.asked[0].title, "名前を付けて保存");
    EXPECT_EQ(chooser_.asked[0].initialPath, "新しいコマンドファイル.kqf");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(view().GetTitle(), "売上.kqf");
    EXPECT_EQ(view().GetPathName(), path);
    // Saving under the new name passes the title, not the full path, to the frame's recent-file
    // update.
    EXPECT_EQ(frame_.log.back(), "UpdateRecentFiles(売上.kqf)");

    // Disconnecting hides the control and empties the document.
    EXPECT_TRUE(view().CloseCurrentDocument());
    EXPECT_FALSE(view().IsControlConnected());
    EXPECT_EQ(view().GetTitle(), "");
    EXPECT_EQ(host_.moves.back(), CRect(0, 0, 0, 0));
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

TEST_F(ViewTest, AFileOpenedReadOnlyIsSavedOnlyUnderAnotherName) {
    ASSERT_TRUE(db_.ok());
    Create();
    view().OnFileNew();
    const std::string path = (databases_.path() / "a.kqf").string();
    ASSERT_TRUE(view().DoSaveAs(&path));
    // The third argument opens the file read-only: the title gains " [読み取り専用]" and IsReadOnly
    // turns true.
    ASSERT_EQ(view().OpenOrCreateCommandDocument(&path, false, true), app::kDocumentOpen);
    EXPECT_EQ(view().GetTitle(), "a.kqf [読み取り専用]");
    EXPECT_TRUE(view().IsReadOnly());

    // The box is answered before DoSave because saving a read-only file shows the notice first and
    // only then the chooser. No chooser answer is queued, so DoSave returns false.
    boxes_->Answer(IDOK);
    EXPECT_FALSE(view().DoSave());  // the save-as dialog is cancelled
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "このファイルは読み取り専用で開かれています。");
    ASSERT_EQ(chooser_.asked.size(), 1u);
    // The chooser starts at the file's current path, unlike the new file above, which started at a
    // proposed name.
    EXPECT_EQ(chooser_.asked[0].initialPath, path);

    const std::string other = (databases_.path() / "b.kqf").string();
    chooser_.answers.push_back(app::FileChoice{other});
    boxes_->Answer(IDOK);
    // With an answer queued, the same sequence saves to b.kqf, drops the read-only state and
    // retitles the view.
    EXPECT_TRUE(view().DoSave());
    EXPECT_FALSE(view().IsReadOnly());
    EXPECT_EQ(view().GetTitle(), "b.kqf");
}

TEST_F(ViewTest, AFileThatCannotBeOpenedLeavesANewFileAndNoConnectionOnlyResizes) {
    ASSERT_TRUE(db_.ok());
    Create();
    view().OnFileNew();
    const std::string broken = (databases_.path() / "broken.kqf").string();
    // The file holds plain text, so opening it fails with a code that is none of the open,
    // not-connected or unchanged results.
    std::ofstream(broken) << "not a command file";
    boxes_->Answer(IDOK);
    const int code = view().OpenOrCreateCommandDocument(&broken, false, false);
    EXPECT_NE(code, app::kDocumentOpen);
    EXPECT_NE(code, app::kDocumentNotConnected);
    EXPECT_NE(code, app::kDocumentUnchanged);
    // After the failure, the new file stays the document, still connected, and the control keeps
    // its full-size rectangle.
    EXPECT_EQ(view().GetTitle(), "新しいコマンドファイル");
    EXPECT_TRUE(view().IsControlConnected());
    EXPECT_EQ(host_.moves.back(), CRect(0, 0, 800, 600));

    // Not connected and the logon cancelled: code 3, only the control's size.
    const std::string path = (databases_.path() / "c.kqf").string();
    // The file is saved and the document closed, so the next open starts from a disconnected view.
    ASSERT_TRUE(view().DoSaveAs(&path));
    ASSERT_TRUE(view().CloseCurrentDocument());
    // The server is gone: the logon fails and its dialog is cancelled.
    std::filesystem::remove_all(databases_.path() / "gone");
    // The auto-logon string points at a database file inside the removed directory.
    ctrl().put_AutoLoginServer(
        BSTR("DRIVER={Vantor SQLite};Database=" + (databases_.path() / "gone" / "x.db").string()));
    // Three cancel steps are queued, so each of up to three showings of the logon dialog is
    // answered with Cancel.
    for (int i = 0; i < 3; ++i)
        dialogs_.steps.push_back([](designer::LogonDialog& d) { d.OnCancel(); });
    // Moves and boxes are cleared so the checks below see only this open: exactly one move, to the
    // empty rectangle.
    host_.moves.clear();
    boxes_->Clear();
    EXPECT_EQ(view().OpenOrCreateCommandDocument(&path, false, false), app::kDocumentNotConnected);
    EXPECT_FALSE(view().IsControlConnected());
    EXPECT_EQ(view().GetTitle(), "");
    ASSERT_EQ(host_.moves.size(), 1u);
    EXPECT_EQ(host_.moves.back(), CRect(0, 0, 0, 0));
}

TEST_F(ViewTest, AMenuMacroFileGetsAMessageAndChangesNothing) {
    ASSERT_TRUE(db_.ok());
    Create();
    view().OnFileNew();
    boxes_->Answer(IDOK);
    // A .VMQ path is refused with a message naming the path. The call returns false and the new
    // file stays the document.
    EXPECT_FALSE(view().OpenFileByPath("/tmp/x.VMQ", false, false));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_NE(boxes_->Shown()[0].text.find("/tmp/x.VMQ"), std::string::npos);
    EXPECT_EQ(view().GetTitle(), "新しいコマンドファイル");
}

// ---- commands over the connected control

TEST_F(ViewTest, AFullFileRefusesANewCommandWhileOneIsModified) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    Create();
    NewFileWithCommand("t", "c0");
    ComPtr<ICommandFile> file;
    view().control()->GetCommandFilePtr(&file);
    SHORT held = 0;
    ctrl().GetCommandNum(&held);
    // NewFileWithCommand leaves held commands in the file, so adding c1 up to c(100 - held) brings
    // the total to exactly 100, the maximum the later message names.
    for (int i = 1; i <= 100 - held; ++i) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto info = made.As<ICommandInfo>();
        info->put_CommandName(BSTR("c" + std::to_string(i)));
        LONG ok = FALSE;
        file->AddCommand(info.get(), &ok);
    }
    // Commands added straight to the file object reach the frame's list through
    // RefreshCommandList.
    view().RefreshCommandList();
    ASSERT_EQ(frame_.commands.size(), 100u);
    ASSERT_TRUE(view().SelectCommand("c0", false));
    ComPtr<ICommandInfo> current = view().control()->GetCommandInfoPtr();
    // Changing the quote character marks the current command modified, the state in which a new
    // command is refused.
    current->put_QuoteChar(BSTR("`"));
    LONG modified = FALSE;
    ctrl().IsCommandModified(&modified);
    ASSERT_TRUE(modified);

    // At 100 commands with one modified, the New command is disabled. Calling OnNewCommand
    // directly still shows the limit message and changes neither the list nor the current command.
    EXPECT_FALSE(State(app::ID_COMMAND_NEW).enabled);
    boxes_->Answer(IDOK);
    view().OnNewCommand();
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "コマンドを登録できません。登録できる最大数は 100です。");
    EXPECT_EQ(frame_.commands.size(), 100u);
    EXPECT_EQ(view().GetCurrentCommandName(), "c0");

    // Registering: the name the file holds is taken again, a new one refused.
    EXPECT_TRUE(State(app::ID_COMMAND_REGISTER).enabled);
    // Each Script call drives one showing of a dialog through the scripted runner, which records
    // the id of every dialog it shows.
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    runner->Script([](CQorModal& d) { d.OnOK(); });
    // OK with the name unchanged registers over c0, which the file already holds, so the limit
    // does not stop it.
    EXPECT_TRUE(view().RegisterCurrentCommand("c0"));
    boxes_->Answer(IDOK);
    // Typing c100 into the name field asks for a 101st command. It is refused with the limit
    // message, answered by IDOK.
    runner->Script([](CQorModal& d) {
        d.OnItemText(1034, "c100");
        d.OnOK();
    });
    EXPECT_FALSE(view().RegisterCurrentCommand("c0"));
    // Cancelling the dialog registers nothing and asks nothing more.
    const std::size_t shown = boxes_->Shown().size();
    EXPECT_FALSE(view().RegisterCurrentCommand("c0"));
    EXPECT_EQ(boxes_->Shown().size(), shown);
    // All three RegisterCurrentCommand calls showed the same dialog id, 308.
    EXPECT_EQ(runner->Shown(), (std::vector<UINT>{308, 308, 308}));
    SetDialogRunner(nullptr);
    // The last box is still the one from the c100 attempt, so the third call added none.
    EXPECT_EQ(boxes_->Shown().back().text,
              "コマンドを登録できません。登録できる最大数は 100です。");
}

// The file destination names the command's own file, else the stored one,
// and keeps it when the screen is chosen in between.
TEST_F(ViewTest, TheFileDestinationNamesTheCommandsOwnFileElseTheStoredOne) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    // The Output section's file name is set before Create, so the view starts with it.
    app_.output.fileName = "stored.csv";
    Create();
    NewFileWithCommand("t", "c");
    // Reads the file name from the control's current output object on every call, so it sees any
    // object that has been swapped in.
    auto controlFile = [&] {
        ComPtr<IDispatch> d;
        ctrl().get_OutputInfo(d.put());
        BSTR name;
        d.As<IOutputInfo>()->get_FileName(&name);
        return name.str();
    };
    // The command's output is not yet a file, so choosing the file destination takes the stored
    // name.
    ASSERT_TRUE(view().Execute(app::ID_OUTPUT_FILE));
    EXPECT_EQ(controlFile(), "stored.csv");

    auto own = coretest::Create<IOutputInfo>(CLSID_OutputInfo);
    own->put_Kind(static_cast<OUTPUT_KIND>(app::kOutputFile));
    own->put_FileName(BSTR("own.csv"));
    // The command's own output object names own.csv. After selecting c again, then switching to
    // the screen and back to file, the control must still hold own.csv.
    ctrl().put_OutputInfo(own.get());
    ASSERT_TRUE(view().SelectCommand("c", false));
    for (UINT id : {app::ID_OUTPUT_SCREEN, app::ID_OUTPUT_FILE}) ASSERT_TRUE(view().Execute(id));
    EXPECT_EQ(controlFile(), "own.csv");
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

TEST_F(ViewTest, DestinationTextAndCommandsFollowTheKindAndTheMode) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    Create();
    // Before any file is open, the destination text is empty and its pane is disabled.
    EXPECT_EQ(view().DestinationText(), "");
    EXPECT_FALSE(State(app::ID_PANE_DESTINATION).enabled);
    NewFileWithCommand("t", "c");
    // Each destination command maps to a kind: application 1, file 2, clipboard 3, screen 0. The
    // view's settings, the frame, the pane text, the check mark and the control's output object
    // must all agree on it.
    struct Case {
        UINT id;
        int kind;
        const char* text;
    } cases[] = {{app::ID_OUTPUT_APPLICATION, 1, "アプリケーション"},
                 {app::ID_OUTPUT_FILE, 2, "ファイル"},
                 {app::ID_OUTPUT_CLIPBOARD, 3, "クリップボード"},
                 {app::ID_OUTPUT_SCREEN, 0, "シート"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(view().Execute(c.id));
        EXPECT_EQ(view().OutputSettings().kind, c.kind);
        EXPECT_EQ(frame_.outputKind, c.kind);
        EXPECT_EQ(*State(app::ID_PANE_DESTINATION).text, c.text);
        EXPECT_EQ(State(c.id).check, 1);
        ComPtr<IDispatch> d;
        ctrl().get_OutputInfo(d.put());
        OUTPUT_KIND kind{};
        d.As<IOutputInfo>()->get_Kind(&kind);
        EXPECT_EQ(kind, c.kind);
    }
    // The same destination again makes no new output object.
    ComPtr<IDispatch> before, after;
    // The loop ends on the screen destination, so choosing it again must leave the control's
    // output object the same pointer.
    ctrl().get_OutputInfo(before.put());
    view().Execute(app::ID_OUTPUT_SCREEN);
    ctrl().get_OutputInfo(after.put());
    EXPECT_EQ(before.get(), after.get());

    // A form display names its form, or the default form.
    for (const char* form : {"", "入力"}) {
        // Kind 0 with detail 1 makes a form display. An empty form name shows as "デフォルトフォーム", any
        // other name as itself.
        auto info = coretest::Create<IOutputInfo>(CLSID_OutputInfo);
        info->put_Kind(static_cast<OUTPUT_KIND>(0));
        info->put_Detail(static_cast<OUTPUT_KIND>(1));
        info->put_FormName(BSTR(form));
        ctrl().put_OutputInfo(info.get());
        ASSERT_TRUE(view().SelectCommand("c", false));
        EXPECT_EQ(view().DestinationText(), *form ? form : "デフォルトフォーム");
    }

    // In an editing mode only the screen can be chosen.
    ctrl().put_Mode(app::MODE_KEY_UPDATE);
    EXPECT_FALSE(State(app::ID_OUTPUT_FILE).enabled);
    EXPECT_TRUE(State(app::ID_OUTPUT_SCREEN).enabled);
    view().Execute(app::ID_OUTPUT_FILE);
    EXPECT_EQ(view().OutputSettings().kind, 0);
    EXPECT_EQ(*State(app::ID_PANE_MODE).text, "キー更新");
    // The mode is returned to search so the control leaves the test outside an editing mode.
    ctrl().put_Mode(app::MODE_SEARCH);
}

TEST_F(ViewTest, DeleteModesNeedTheDeleteRightOnlyWithAPolicySource) {
    ASSERT_TRUE(db_.ok());
    // The table has a primary key, and CanChangeMode must accept key delete on it before the mode
    // is set.
    db_.Shell("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    Create();
    NewFileWithCommand("t", "c");
    LONG can = FALSE;
    ctrl().CanChangeMode(app::MODE_KEY_DELETE, &can);
    ASSERT_TRUE(can);
    ctrl().put_Mode(app::MODE_KEY_DELETE);
    auto state = State(app::ID_MODE_KEY_DELETE);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.check, 1);
    // Without a managing server, both delete modes are enabled and key delete is checked as the
    // current mode.
    EXPECT_TRUE(State(app::ID_MODE_BULK_DELETE).enabled);

    LONG right = TRUE;
    ctrl().IsDeleteVantor(&right);
    // If the data object already grants the delete right without a policy, the check below could
    // not show any difference, so the test stops here.
    if (right) GTEST_SKIP() << "the data object grants the delete right without a policy";
    // Writing ManagingServer into the machine registry and reloading the settings gives the
    // application a managing server. From then on both delete modes are disabled and unchecked,
    // even the one currently set.
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "ManagingServer", "policy");
    app_.CopyServerSettingsToMachine();
    app_.LoadSettings();
    ASSERT_FALSE(app_.GetManagingServer().empty());
    for (UINT id : {app::ID_MODE_KEY_DELETE, app::ID_MODE_BULK_DELETE}) {
        state = State(id);
        EXPECT_FALSE(state.enabled) << id;
        EXPECT_EQ(state.check, 0) << id;
    }
    ctrl().put_Mode(app::MODE_SEARCH);
}

// ---- running

TEST_F(ViewTest, AnEmptyResultReturnsToTheMainScreenOnceTheControlHasReturned) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    Create();
    NewFileWithCommand("t", "c");
    // Before any run, the record screen command is disabled.
    EXPECT_FALSE(State(app::ID_RECORD_SCREEN).enabled);
    ASSERT_TRUE(State(app::ID_RUN_QUERY).enabled);
    frame_.log.clear();
    ASSERT_TRUE(view().Execute(app::ID_RUN_QUERY));
    FinishFetch();
    // The fetch end waits for the control's code to return.
    EXPECT_EQ(frame_.screen, app::SCREEN_RECORD);
    EXPECT_TRUE(view().IsFetching());
    EXPECT_EQ(frame_.queryRunning, TRUE);
    ASSERT_EQ(host_.posted.size(), 1u);
    // Delivering the single posted message ends the fetch, clears queryRunning and, with an empty
    // result, returns to the main screen.
    host_.Deliver();
    EXPECT_FALSE(view().IsFetching());
    EXPECT_EQ(frame_.queryRunning, FALSE);
    EXPECT_EQ(frame_.screen, app::SCREEN_MAIN);
    // The log starts with the position reset and also holds a count of 0, both with 192 as the
    // first argument. The record screen stays disabled with no rows.
    EXPECT_EQ(frame_.log.front(), "SetRecordPosition(192,0)");
    const auto at = std::find(frame_.log.begin(), frame_.log.end(), "SetRecordCount(192,0)");
    EXPECT_NE(at, frame_.log.end());
    EXPECT_FALSE(State(app::ID_RECORD_SCREEN).enabled);
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

TEST_F(ViewTest, RowsStayOnTheRecordScreenAndTheRecordScreenRuleFollowsThem) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Create();
    NewFileWithCommand("t", "c");
    // Three rows keep the record screen after delivery, and the last log entry is the count of 3.
    ASSERT_TRUE(view().RunQuery());
    FinishFetch();
    host_.Deliver();
    EXPECT_EQ(frame_.screen, app::SCREEN_RECORD);
    EXPECT_EQ(frame_.log.back(), "SetRecordCount(192,3)");
    EXPECT_TRUE(view().HasVisibleDocument());
    // Not on the main screen, running, or with another destination: no.
    EXPECT_FALSE(State(app::ID_RECORD_SCREEN).enabled);
    view().OnHome();
    EXPECT_EQ(frame_.screen, app::SCREEN_MAIN);
    LONG records = 0;
    ctrl().GetRecordNum(&records);
    ASSERT_EQ(records, 3);
    EXPECT_TRUE(State(app::ID_RECORD_SCREEN).enabled);
    view().Execute(app::ID_OUTPUT_FILE);
    EXPECT_FALSE(State(app::ID_RECORD_SCREEN).enabled);
    view().Execute(app::ID_OUTPUT_SCREEN);
    // Returning through the command logs a count of -1 with 128 first, the same entry that opens a
    // count in the next test.
    view().Execute(app::ID_RECORD_SCREEN);
    EXPECT_EQ(frame_.screen, app::SCREEN_RECORD);
    EXPECT_EQ(frame_.log.back(), "SetRecordCount(128,-1)");
}

// Counting waits for the database: the notice "件数検索中…" and the wait
// cursor for as long as it takes, the count in its pane afterwards.
TEST_F(ViewTest, CountingShowsTheNoticeAndTheWaitCursorUntilTheCountIsIn) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Create();
    NewFileWithCommand("t", "c");
    // The notice's text is the frame's string, as the program's frame adds it.
    app::AddFrameResources(ProgramModule());
    std::vector<std::string> notices;
    // The factory records each notice's Show text and its removal. It is reset to null afterwards
    // so later code does not get the recording notice.
    app::SetNoticeViewFactory([&] { return std::make_unique<RecordingNotice>(&notices); });
    ASSERT_TRUE(State(app::ID_RUN_COUNT).enabled);
    frame_.log.clear();
    ASSERT_TRUE(view().Execute(app::ID_RUN_COUNT));
    app::SetNoticeViewFactory(nullptr);
    // One notice is shown and removed, and the wait cursor begins and ends once. The frame sees
    // the count first as -1, then the record info enabled, then 3.
    EXPECT_EQ(notices, (std::vector<std::string>{"Show 件数検索中…", "Gone"}));
    EXPECT_EQ(host_.busy.log, (std::vector<std::string>{"BeginWaitCursor", "EndWaitCursor"}));
    EXPECT_EQ(frame_.log,
              (std::vector<std::string>{"SetRecordCount(128,-1)", "EnableRecordInfo(128,1)",
                                        "SetRecordCount(128,3)"}));
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

TEST_F(ViewTest, ToggleToAFormWithoutAFormControlKeepsTheSheet) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("INSERT INTO t VALUES (1, 'a')");
    Create();
    NewFileWithCommand("t", "c");
    // The output names a form, "消えたフォーム", for which the view has no form control.
    auto info = coretest::Create<IOutputInfo>(CLSID_OutputInfo);
    info->put_FormName(BSTR("消えたフォーム"));
    ctrl().put_OutputInfo(info.get());
    ASSERT_TRUE(view().RunQuery());
    FinishFetch();
    host_.Deliver();
    ASSERT_EQ(frame_.screen, app::SCREEN_RECORD);
    app::CViewChange& change = view().ViewChange();
    ASSERT_EQ(change.Kind(), app::DISPLAY_SHEET);
    // Toggle fails and leaves the display on the sheet, with no form name and the sheet index.
    EXPECT_FALSE(change.Toggle());
    EXPECT_EQ(change.Kind(), app::DISPLAY_SHEET);
    EXPECT_EQ(change.FormName(), "");
    EXPECT_EQ(change.GetDisplayIndex(), app::kDisplaySheetIndex);
}

TEST(ViewPieces, JoinPictures) {
    // For 31000, 31013 and 31014, the image is 400 plus the id less 31000. The mask is 416 except
    // for 31014, which takes 417. Both grayed items, 31005 and 31014, take image 415 and mask 416.
    struct Case {
        UINT id;
        bool grayed;
        UINT image, mask;
    } cases[] = {{31000, false, 400, 416},
                 {31013, false, 413, 416},
                 {31014, false, 414, 417},
                 {31005, true, 415, 416},
                 {31014, true, 415, 416}};
    for (const Case& c : cases) {
        const auto picture = app::JoinMenuItemPicture(c.id, c.grayed);
        EXPECT_EQ(picture.image, c.image) << c.id;
        EXPECT_EQ(picture.mask, c.mask) << c.id;
    }
}

// The file destination over SQLite and the private PostgreSQL cluster.
class ViewRun : public ViewTest, public ::testing::WithParamInterface<Kind> {
  protected:
    // The fixture is built for the parameter's kind, so each test runs once over SQLite and once
    // over PostgreSQL.
    ViewRun() : ViewTest(GetParam()) {}

    // The command's output: a CSV file of the Output section's settings.
    void OutputTo(const std::filesystem::path& csv, int kind) {
        // The settings go into the Output section first and only then become an output object;
        // ToOutputInfo must return S_OK before the control gets it.
        app_.output.kind = kind;
        app_.output.file = 0;  // CSV
        app_.output.fileName = csv.string();
        app_.output.fileShowColumnName = TRUE;
        app_.output.fileAppend = FALSE;
        auto info = coretest::Create<IOutputInfo>(CLSID_OutputInfo);
        ASSERT_EQ(app_.output.ToOutputInfo(info.get()), S_OK);
        ctrl().put_OutputInfo(info.get());
        // Selecting c after installing the output object follows the same order the
        // single-database tests use for a command's own destination.
        ASSERT_TRUE(view().SelectCommand("c", false));
    }
};

TEST_P(ViewRun, TheFileDestinationWritesTheCsvNamedInTheOutputSection) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, '日本'), (3, 'x,y')");
    Create();
    NewFileWithCommand("t", "c");
    const auto csv = databases_.path() / "out.csv";
    // The command starts with the display kind, and the file destination is then chosen through
    // the view's command.
    OutputTo(csv, app::kOutputDisplay);
    // The file already holds old contents. With fileAppend FALSE, the run must replace them, so
    // only the new rows are read back.
    std::ofstream(csv, std::ios::binary) << "old\r\n";

    ASSERT_TRUE(view().Execute(app::ID_OUTPUT_FILE));
    EXPECT_EQ(view().OutputSettings().kind, app::kOutputFile);
    EXPECT_EQ(*State(app::ID_PANE_DESTINATION).text, "ファイル");
    ASSERT_TRUE(State(app::ID_RUN_QUERY).enabled);
    frame_.log.clear();
    ASSERT_TRUE(view().Execute(app::ID_RUN_QUERY));
    FinishFetch();
    host_.Deliver();
    // The result went to the file: the screen stays.
    EXPECT_EQ(std::count(frame_.log.begin(), frame_.log.end(), "SetScreen(3)"), 0);
    EXPECT_FALSE(view().IsFetching());
    // The expected bytes are a header row from fileShowColumnName, CRLF line ends, and the value
    // containing a comma wrapped in double quotes.
    const std::string byHand = "id,name\r\n1,a\r\n2,日本\r\n3,\"x,y\"\r\n";
    EXPECT_EQ(logontest::ReadBytes(csv), byHand);
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewRun, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) {
                             // Names the instantiations by database, so each test name ends in
                             // Sqlite or Postgres.
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace

// Customizing through the control on a SQLite file: a command another uses
// keeps its name when the question is answered No while the new order still
// applies, a dropped command is deleted, and the saved file holds the result.
TEST_F(ViewTest, CustomizeRenamesDeletesAndReordersTheFile) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    Create();
    NewFileWithCommand("t", "c0");
    ComPtr<ICommandFile> file;
    view().control()->GetCommandFilePtr(&file);
    // The owner is the control's tree name, so c1's column points at c0 as a table in the same
    // tree, which makes c0 a subquery command.
    BSTR owner;
    ctrl().get_CommandTreeName(&owner);
    for (const char* name : {"c1", "c2", "c3"}) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto info = made.As<ICommandInfo>();
        info->put_CommandName(BSTR(name));
        if (std::string(name) == "c1") {
            // c1 reads c0 as a table.
            ComPtr<IDispatch> m;
            info->CreateColumn(m.put());
            auto column = m.As<IColumnInfo>();
            column->put_OwnerName(owner);
            column->put_TableName(BSTR("c0"));
            column->put_ColumnName(BSTR("id"));
            column->put_ColumnItem(BSTR("id"));
            column->put_Display(1);
            LONG index = 0;
            info->AddColumn(0, column.get(), 1, &index);
        }
        LONG ok = FALSE;
        file->AddCommand(info.get(), &ok);
        ASSERT_TRUE(ok);
    }
    view().RefreshCommandList();
    LONG used = FALSE;
    ctrl().IsSubqueryCommand(BSTR("c0"), &used);
    ASSERT_TRUE(used);
    EXPECT_TRUE(State(app::ID_COMMAND_CUSTOMIZE).enabled);
    // The file starts with its own first command, 新規コマンド1, ahead of c0.
    ASSERT_EQ(frame_.commands, (std::vector<std::string>{"新規コマンド1", "c0", "c1", "c2", "c3"}));

    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    runner->Script([](CQorModal& m) {
        // Trace of the dialog's list: deleting index 0 leaves c0, c1, c2, c3. Renaming c0 and
        // moving it to the end gives c1, c2, c3, renamed. Index 1 is then c2, renamed C2, and
        // index 2, c3, is deleted.
        auto& d = static_cast<CCmdCustomizeDlg&>(m);
        d.OnItemSelChange(1036, 0);
        d.OnItemClicked(1049);  // the file's first, unused command deleted
        d.OnItemText(1037, "renamed");
        d.OnItemClicked(1084);  // c0 -> renamed
        d.OnItemClicked(1132);  // to the end
        d.OnItemSelChange(1036, 1);
        d.OnItemText(1037, "C2");
        d.OnItemClicked(1084);  // c2 -> C2
        d.OnItemSelChange(1036, 2);
        d.OnItemClicked(1049);  // c3 deleted
        d.OnOK();
    });
    // The question about c0, which c1 uses, is answered No, so c0 keeps its name while the new
    // order and the other edits still apply.
    boxes_->Answer(IDNO);
    EXPECT_TRUE(view().Execute(app::ID_COMMAND_CUSTOMIZE));
    EXPECT_EQ(runner->Unexpected(), 0);
    EXPECT_EQ(runner->Shown(), std::vector<UINT>{310});
    SetDialogRunner(nullptr);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "c0は他のコマンドで使用されていますがよろしいですか？");
    // The final order is c1, C2, c0, and the current command becomes the first, c1.
    const std::vector<std::string> expected = {"c1", "C2", "c0"};
    EXPECT_EQ(frame_.commands, expected);
    EXPECT_EQ(view().GetCurrentCommandName(), "c1");

    const std::string path = (databases_.path() / "customized.kqf").string();
    ASSERT_TRUE(view().SaveCommandDocument(path));
    // The control lets go of the file it holds open.
    LONG closed = FALSE;
    ctrl().Disconnect(&closed);
    ComPtr<ICommandFile> back;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &back), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             storage.put()),
              S_OK);
    // The saved file is read back through structured storage and IPersistStorage, apart from the
    // view. Its command names must match the list, in order.
    ASSERT_EQ(ComPtr<ICommandFile>(back).As<IPersistStorage>()->Load(storage.get()), S_OK);
    std::vector<std::string> stored;
    LONG count = 0;
    back->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        back->GetCommandName(i, &name);
        stored.push_back(name.str());
    }
    EXPECT_EQ(stored, expected);
}

// The property sheet over the control on a SQLite file: the tree, an empty
// name refused, the password changed then cancelled, OK without the user
// page, and the hide-tree flag hiding the tree.
TEST_F(ViewTest, ThePropertySheetShowsTheTreeAndWritesOnlyOnOk) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    db_.Shell("CREATE TABLE u (id INTEGER)");
    Create();
    NewFileWithCommand("t", "c0");
    // The password and author are set here so the later sheets can be checked against them.
    ctrl().put_FilePassword(BSTR("old"));
    ctrl().put_FileAuthor(BSTR("me"));
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);

    // The tree and the refusal of an empty name; then Cancel.
    CmdTreeNode tree;
    std::string label;
    // The first sheet records page 0's tree and the name label. An empty name makes OK show the
    // message, keep the sheet open and return focus to the name field; Cancel then ends it.
    runner->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        auto* page = static_cast<CCmdCommandPage*>(sheet.GetPage(0));
        tree = page->Tree();
        label = page->Item(1275).text;
        page->OnItemText(1045, "");
        sheet.OnOK();
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(page->GetFocusId(), 1045);
        sheet.OnCancel();
    });
    boxes_->Answer(IDOK);
    EXPECT_TRUE(State(app::ID_FILE_PROPERTIES).enabled);
    view().Execute(app::ID_FILE_PROPERTIES);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "データソース名を入力してください。");
    EXPECT_EQ(label, "データソース名(&N)");
    EXPECT_EQ(tree.text, "新規コマンドファイル");
    // The tree root is the file. c0 has two branches: the first lists table t with image 4, and
    // the second is empty.
    ASSERT_EQ(tree.children.size(), 2u);  // the file's first command and c0
    const CmdTreeNode& c0 = tree.children[1];
    EXPECT_EQ(c0.text, "c0");
    ASSERT_EQ(c0.children.size(), 2u);
    EXPECT_EQ(c0.children[0].text, "使用している表");
    ASSERT_EQ(c0.children[0].children.size(), 1u);
    EXPECT_EQ(c0.children[0].children[0].text, "t");
    EXPECT_EQ(c0.children[0].children[0].image, 4);
    EXPECT_TRUE(c0.children[1].children.empty());

    // The password changed to empty clears the shown text; Cancel keeps the
    // old one.
    std::string shownBefore, shownAfter;
    // Two scripts are queued before one Execute: the sheet first, then a second dialog given old
    // in item 1089 and OK. The shown text goes from 11111111 to empty, and cancelling the sheet
    // leaves the password old.
    runner->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        sheet.SetActivePage(1);
        CQorPropertyPage* page = sheet.GetPage(1);
        shownBefore = page->Item(1096).text;
        page->OnItemClicked(1085);
        shownAfter = page->Item(1096).text;
        sheet.OnCancel();
    });
    runner->Script([](CQorModal& d) {
        d.OnItemText(1089, "old");
        d.OnOK();
    });
    view().Execute(app::ID_FILE_PROPERTIES);
    EXPECT_EQ(shownBefore, "11111111");
    EXPECT_EQ(shownAfter, "");
    BSTR password;
    ctrl().get_FilePassword(&password);
    EXPECT_EQ(password.str(), "old");

    // OK without the user page keeps its values.
    runner->Script([](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        // Only page 0 is changed before OK, and the author and password keep their values.
        sheet.GetPage(0)->OnItemText(1045, "NEWDB");
        sheet.OnOK();
    });
    view().Execute(app::ID_FILE_PROPERTIES);
    BSTR db, author;
    ctrl().get_FileDBName(&db);
    ctrl().get_FileAuthor(&author);
    ctrl().get_FilePassword(&password);
    EXPECT_EQ(db.str(), "NEWDB");
    EXPECT_EQ(author.str(), "me");
    EXPECT_EQ(password.str(), "old");

    // The flag that forbids adding tables hides the tree.
    runner->Script([](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        sheet.SetActivePage(1);
        // Item 1225 on page 1 sets the file's hide-tree flag. After OK both the file flag and the
        // control's HideTree are on, and the DB tree command is disabled.
        sheet.GetPage(1)->OnItemClicked(1225);
        sheet.OnOK();
    });
    view().Execute(app::ID_FILE_PROPERTIES);
    SetDialogRunner(nullptr);
    LONG hide = FALSE, hidden = FALSE;
    ctrl().get_FileHideTree(&hide);
    ctrl().get_HideTree(&hidden);
    EXPECT_TRUE(hide);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(State(app::ID_DB_TREE).enabled);
    EXPECT_EQ(runner->Unexpected(), 0);
}

TEST_F(ViewTest, TheOpenDialogsDetailsChangeAFileThatIsNotOpenThroughTheViewsControl) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
    Create();
    // The file details service exists once the view is created; the last check shows it is gone
    // after OnDestroy.
    ASSERT_NE(GetFileDetailsService(), nullptr);
    NewFileWithCommand("t", "c0");
    // The table's owner as a catalog with schemas would spell it.
    ComPtr<ICommandFile> current;
    view().control()->GetCommandFilePtr(&current);
    ComPtr<IDispatch> c0, table;
    current->GetCommand(BSTR("c0"), c0.put());
    c0.As<ICommandInfo>()->GetTableFromIndex(0, table.put());
    // Both files are saved with owner SCOTT, and the view then holds open.kqf, the last name
    // saved.
    table.As<ITableInfo>()->put_OwnerName(BSTR("SCOTT"));
    const std::string shut = (databases_.path() / "shut.kqf").string();
    const std::string open = (databases_.path() / "open.kqf").string();
    ASSERT_TRUE(view().DoSaveAs(&shut));
    ASSERT_TRUE(view().DoSaveAs(&open));
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    // The fake desktop reports the Control key down while the file dialog's details button is
    // pressed.
    auto desktop = std::make_shared<ui::FakeDesktop>();
    ui::SetDesktop(desktop);
    desktop->SetKeyDown(VK_CONTROL, true);
    std::string root;
    // The sheet for shut.kqf has the file's path as its tree root. Item 1355 leads to the second
    // script, which changes owner scott to arch, and the data source name becomes 本社.
    runner->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        CQorPropertyPage* page = sheet.GetPage(0);
        root = static_cast<CFileCommandInfoPage*>(page)->Tree().text;
        page->OnItemClicked(1355);
        page->OnItemText(1045, "本社");
        sheet.OnOK();
    });
    runner->Script([&](CQorModal& d) {
        d.OnItemText(1356, "scott");
        d.OnItemText(1357, "arch");
        d.OnOK();
    });
    // The details button is pressed in an open dialog for shut.kqf, a file the view does not hold.
    CQorFileDialog dialog(TRUE, "開く", "");
    dialog.OnButtonClicked(IDC_FILE_DETAILS, shut);
    ui::SetDesktop(nullptr);
    SetDialogRunner(nullptr);
    EXPECT_EQ(runner->Unexpected(), 0);
    EXPECT_EQ(root, shut);

    // The file on disk has both; the open one neither.
    struct OnDisk {
        std::string path;
        bool named;
        const char* owner;
    };
    // The owner typed as arch is read back as ARCH in shut.kqf. open.kqf, which the view holds,
    // gets neither the server name 本社 nor the new owner and keeps SCOTT.
    for (const OnDisk& f : {OnDisk{shut, true, "ARCH"}, OnDisk{open, false, "SCOTT"}}) {
        SCOPED_TRACE(f.path);
        ComPtr<IDispatch> got;
        ctrl().GetFileProperty(BSTR(f.path), got.put());
        ASSERT_NE(got, nullptr);
        auto file = got.As<ICommandFile>();
        BSTR name;
        file->get_Server(&name);
        EXPECT_EQ(name.str() == "本社", f.named);
        ComPtr<IDispatch> made;
        file->GetCommand(BSTR("c0"), made.put());
        ASSERT_NE(made, nullptr);
        ComPtr<IDispatch> t;
        made.As<ICommandInfo>()->GetTableFromIndex(0, t.put());
        BSTR tableOwner;
        t.As<ITableInfo>()->get_OwnerName(&tableOwner);
        EXPECT_EQ(tableOwner.str(), f.owner);
    }
    // OnDestroy removes the service that Create installed.
    view().OnDestroy();
    EXPECT_EQ(GetFileDetailsService(), nullptr);
}
