// The editor's dialogs over the real macro file and control: the file's
// pages (silent mode, the password placeholder, defaults mode), the details
// dialog, a page's properties, adding and arranging macros, the step wizard
// and the new condition-form dialog.
#include <gtest/gtest.h>

#include "app/macro/macrodlgs.h"
#include "app/macro/macrowizard.h"
#include "app/settings/records.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "macrofixture.h"

namespace {

using namespace app;

// A variable condition to put on a column: the operator code and variable ID, both passed
// unchanged to the IColumnCondition made for it.
struct Cond {
    SHORT op;
    ULONG id;
};
// A shown column and its conditions; the name also gives the column item "<name>の項目", which the
// relation page shows as a condition's text.
struct Col {
    std::string name;
    std::vector<Cond> conditions;
};

// Dialog fixture over one fresh macro file; each test builds on the two commands added in SetUp
// and on their list order, 受注 at index 0 and 出力 at index 1.
class MacroDialogs : public macrotest::EditorFixture {
  protected:
    void SetUp() override {
        // 受注 shows its result on the screen and 出力 writes a file; many checks below depend on that
        // difference (silent mode, output labels, auto-run steps).
        AddCommand("受注", OUTPUT_DISPLAY, 0);
        AddCommand("出力", OUTPUT_FILE, 0);
        // The file is made after both commands exist, so it starts empty of macros but over a
        // control that already holds them.
        file_.NewMacroFile(Ctrl());
    }
    ComPtr<ICommandInfo> Command(const std::string& name) {
        return FindCommand(commands_.get(), name);
    }
    // A command with shown columns, some with variable conditions.
    void AddColumns(const std::string& name, const std::vector<Col>& columns) {
        // Every column gets the same owner, table, type and length and is marked displayed, so
        // only the name and conditions differ between columns.
        ComPtr<ICommandInfo> command = AddCommand(name, OUTPUT_DISPLAY, 0);
        for (const Col& c : columns) {
            ComPtr<IDispatch> made;
            command->CreateColumn(made.put());
            auto column = made.As<IColumnInfo>();
            column->put_OwnerName(BSTR("SCOTT"));
            column->put_TableName(BSTR("EMP"));
            column->put_ColumnName(BSTR(c.name));
            column->put_ColumnItem(BSTR(c.name + "の項目"));
            column->put_Type(1);
            column->put_Length(20);
            column->put_Display(TRUE);
            for (const Cond& k : c.conditions) {
                ComPtr<IColumnCondition> condition;
                // An ASSERT here returns from AddColumns only, so a failed create stops adding
                // columns for this command and the test goes on.
                ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
                condition->put_Operator(k.op);
                condition->put_OperatorParam(BSTR("x"));
                // Each condition is marked variable with a variable ID; the wizard pages accept a
                // command only when it carries such conditions.
                condition->put_Variable(TRUE);
                condition->put_VariableID(k.id);
                LONG at = -1;
                column->AddCondition(condition.get(), &at);
            }
            LONG index = -1;
            command->AddColumn(-1, column.get(), TRUE, &index);
        }
    }
    CMacroFile file_;
};

// The general page names its server and user labels by the control's database kind; the command
// browse button stays disabled for every kind.
TEST_F(MacroDialogs, GeneralPageLabelsByDatabaseKind) {
    const std::tuple<SHORT, const char*, const char*> cases[] = {
        {1, "データベース(&N)", "ユーザー(&U)"},
        {2, "ステーション(&N)", "ユーザー(&U)"},
        {3, "サーバー(&N)", "利用者ID(&U)"},
        {5, "データソース(&N)", "ユーザー(&U)"},
    };
    for (const auto& [kind, server, user] : cases) {
        // The kind is set before the page is built, and the labels are read after OnInitDialog
        // fills them.
        Ctrl().put_DBKind(kind);
        CMacroFileGeneralPage page(file_, Ctrl());
        page.OnInitDialog();
        EXPECT_EQ(page.Item(CMacroFileGeneralPage::IDC_SERVER_LABEL).text, server);
        EXPECT_EQ(page.Item(CMacroFileGeneralPage::IDC_USER_LABEL).text, user);
        EXPECT_FALSE(page.Item(CMacroFileGeneralPage::IDC_COMMAND_BROWSE).enabled);
    }
}

TEST_F(MacroDialogs, SilentModeIsRefusedWhileAMacroShowsItsResultAndLocksTerminate) {
    using P = CMacroFileGeneralPage;
    // A macro whose command shows its result on the screen is what makes silent mode refused.
    file_.AddMacro("画面", Command("受注").get(), 0);
    {
        P page(file_, Ctrl());
        page.OnInitDialog();
        // Choosing index 1 (silent) shows one message, puts the selection back to 0, focuses the
        // mode box and leaves terminate enabled.
        page.OnItemSelChange(P::IDC_EXEC_MODE, 1);
        EXPECT_EQ(Boxes(), std::vector<std::string>{kSilentRefusesScreen});
        EXPECT_EQ(page.Item(P::IDC_EXEC_MODE).sel, 0);
        EXPECT_EQ(page.GetFocusId(), P::IDC_EXEC_MODE);
        EXPECT_TRUE(page.Item(P::IDC_TERMINATE).enabled);
    }
    // Files and missing commands do not block.
    file_.DeleteTopPage(PageLong(file_.FindTopPageByTitle("画面").get(), &IPage::get_ID));
    file_.AddMacro("ファイル", Command("出力").get(), 0);
    AddCommand("消える", OUTPUT_DISPLAY, 0);
    file_.AddMacro("消える", Command("消える").get(), 0);
    LONG gone = FALSE;
    commands_->DeleteCommand(BSTR("消える"), &gone);
    P page(file_, Ctrl());
    page.OnInitDialog();
    page.OnItemSelChange(P::IDC_EXEC_MODE, 1);
    EXPECT_TRUE(Boxes().empty());
    // In silent mode terminate is forced checked and disabled.
    EXPECT_EQ(page.Item(P::IDC_TERMINATE).check, BST_CHECKED);
    EXPECT_FALSE(page.Item(P::IDC_TERMINATE).enabled);
    // The log edit follows its box.
    EXPECT_FALSE(page.Item(P::IDC_LOG_FILE).enabled);
    // Checking the save-log box enables the log path controls that were disabled before.
    page.OnItemClicked(P::IDC_SAVE_LOG);
    EXPECT_TRUE(page.Item(P::IDC_LOG_BROWSE).enabled);
    page.OnItemText(P::IDC_LOG_FILE, "/tmp/run.log");
    // OnOK only collects the fields; ApplyToFile is the step that writes them into the macro file,
    // and every value read back below comes from there.
    page.OnOK();
    EXPECT_TRUE(page.ApplyToFile(file_));
    EXPECT_EQ(file_.GetExecMode(), 1);
    EXPECT_EQ(file_.GetTerminate(), 1);
    EXPECT_EQ(file_.GetSaveLogFile(), 1);
    EXPECT_EQ(file_.GetLogPathName(), "/tmp/run.log");
    // Back in select mode the box is free again.
    P again(file_, Ctrl());
    again.OnInitDialog();
    EXPECT_FALSE(again.Item(P::IDC_TERMINATE).enabled);
    again.OnItemSelChange(P::IDC_EXEC_MODE, 0);
    EXPECT_TRUE(again.Item(P::IDC_TERMINATE).enabled);
}

TEST_F(MacroDialogs, ThePlaceholderKeepsTheEncodedPassword) {
    using P = CMacroFileGeneralPage;
    ASSERT_TRUE(file_.ChangeLogon("db", "scott", TRUE, "tiger", Ctrl()));
    // The encoded form of "tiger", kept to show at the end that a later accepted password replaced
    // it.
    const auto tiger = file_.EncodedPassword();
    struct Case {
        const char* server;
        const char* password;  // null: left alone
        bool keeps;
        bool applied;
    };
    // Leaving the field alone or leaving the placeholder keeps the encoded password; "lion"
    // replaces it; the 34-character password makes ApplyToFile fail, so neither the password nor
    // the server changes.
    const Case cases[] = {
        {"db2", nullptr, true, true},
        {"db3", kPasswordPlaceholder, true, true},
        {"db4", "lion", false, true},
        {"db5", "0123456789012345678901234567890123", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const auto before = file_.EncodedPassword();
        P page(file_, Ctrl());
        page.OnInitDialog();
        // Each page shows the placeholder, never the stored password, whatever was applied before.
        EXPECT_EQ(page.Item(P::IDC_PASSWORD).text, kPasswordPlaceholder);
        page.OnItemText(P::IDC_SERVER, c.server);
        if (c.password) page.OnItemText(P::IDC_PASSWORD, c.password);
        page.OnOK();
        EXPECT_EQ(page.ApplyToFile(file_), c.applied);
        // A refused apply leaves the file as it was, so the password matches when it is kept or
        // when nothing was applied.
        EXPECT_EQ(file_.EncodedPassword() == before, c.keeps || !c.applied);
        if (c.applied) EXPECT_EQ(file_.GetServerName(), c.server);
    }
    // Only "lion" was applied after tiger, so the encoded password now differs from tiger's.
    EXPECT_NE(file_.EncodedPassword(), tiger);
    // Nothing typed: the logon is not touched.
    P page(file_, Ctrl());
    page.OnInitDialog();
    page.OnOK();
    // Opening and closing the page without typing leaves LogonChanged false.
    EXPECT_FALSE(page.LogonChanged());
}

TEST_F(MacroDialogs, DesignPageInDefaultsModeStoresTitleTypeAndDirection) {
    using P = CMacroFileDesignPage;
    CMacroDesignData defaults;
    P page(file_, IDS_MACRO_OPTIONS_CAPTION);
    // Defaults mode must be set before OnInitDialog: rows and columns are disabled there and OnOK
    // writes into the given CMacroDesignData, not the file.
    page.SetDefaultsMode(&defaults);
    page.OnInitDialog();
    EXPECT_FALSE(page.Item(P::IDC_ROWS).enabled);
    EXPECT_FALSE(page.Item(P::IDC_COLUMNS).enabled);
    EXPECT_TRUE(page.Item(P::IDC_DIRECTION).enabled);
    EXPECT_FALSE(page.IsModified());
    // Window type 2 disables the direction box and marks the page modified.
    page.OnItemSelChange(P::IDC_TYPE, 2);
    EXPECT_FALSE(page.Item(P::IDC_DIRECTION).enabled);
    EXPECT_TRUE(page.IsModified());
    page.OnItemSelChange(P::IDC_TYPE, 1);
    page.OnItemSelChange(P::IDC_DIRECTION, 1);
    page.OnItemText(P::IDC_TITLE, "業務");
    page.OnOK();
    EXPECT_EQ(defaults.Title, "業務");
    EXPECT_EQ(defaults.WindowType, 1);
    EXPECT_EQ(defaults.Direction, 1);

    // File mode: the counts are edited and written, within 1 to 10.
    P file(file_, 0);
    file.OnInitDialog();
    EXPECT_TRUE(file.Item(P::IDC_ROWS).enabled);
    EXPECT_EQ(file.Item(P::IDC_TITLE).limit, 80);
    file.OnItemText(P::IDC_ROWS, "3");
    // Typing 12 stores 10 while 3 stays 3, as the arranged counts read back below.
    file.OnItemText(P::IDC_COLUMNS, "12");
    file.OnItemSelChange(P::IDC_TYPE, 3);
    // Window type 3 disables the rows spin; unlike defaults mode, these edits leave IsModified
    // false.
    EXPECT_FALSE(file.Item(P::IDC_ROWS_SPIN).enabled);
    EXPECT_FALSE(file.IsModified());
    file.OnOK();
    file.ApplyToFile(file_);
    EXPECT_EQ(file_.GetVertArrange(), 3);
    EXPECT_EQ(file_.GetHorzArrange(), 10);
    EXPECT_EQ(file_.GetDlgType(), 3);
}

TEST_F(MacroDialogs, ThePropertySheetWritesBothPagesAfterOk) {
    // The script answers the next modal the fixture shows, here the property sheet with the
    // general and design pages.
    dialogs_->Script([](CQorModal& d) {
        auto& sheet = dynamic_cast<CQorPropertySheet&>(d);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetCaption(), "マクロファイルのプロパティ");
        // Page 1 is the design page; its title reaches the file only because the sheet's OK
        // applies both pages.
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.GetPage(1)->OnItemText(CMacroFileDesignPage::IDC_TITLE, "新メニュー");
        sheet.OnOK();
    });
    EXPECT_EQ(ShowMacroFileProperties(file_, Ctrl(), nullptr), IDOK);
    EXPECT_EQ(file_.GetTitle(), "新メニュー");
}

TEST_F(MacroDialogs, DetailsOkRewritesEveryChainAndSaves) {
    ComPtr<IPage> top = file_.AddMacro("一覧", Command("受注").get(), 0);
    file_.AddMacroCommand("次", Command("出力").get(), {}, top.get(), 0, 1, 0);
    file_.AddMacro("明細", Command("受注").get(), 0);
    // Path gives a file name inside the fixture's folder.
    const std::string path = Path("info.vmq");
    ASSERT_TRUE(file_.Save(path));
    // Closing and reopening makes the details dialog work over a file read from disk.
    file_.Close();
    {
        CMacroFile opened;
        ASSERT_TRUE(opened.Open(path, FALSE));
        CMacroFileInfoDlg dialog(path, opened, Ctrl());
        dialog.OnInitDialog();
        auto& tree = dialog.Tree();
        // The tree's root shows the path; top macros are its children and each step hangs under
        // the page before it.
        HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemText(root), path);
        HTREEITEM first = tree.GetChildItem(root);
        EXPECT_EQ(tree.GetItemText(first), "一覧");
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(first)), "次");
        EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), "明細");
        EXPECT_TRUE(dialog.Item(CMacroFileInfoDlg::IDC_COMMAND_FILE).enabled);
        dialog.OnItemText(CMacroFileInfoDlg::IDC_SERVER, "新サーバー");
        dialog.OnItemText(CMacroFileInfoDlg::IDC_COMMAND_FILE, "/data/新.kqf");
        // OK writes the server and command file into every page of every chain and saves the file,
        // which the reread below checks.
        dialog.OnOK();
        EXPECT_EQ(dialog.GetResult(), IDOK);
    }
    CMacroFile reread;
    ASSERT_TRUE(reread.Open(path, TRUE));
    int pages = 0;
    // Top pages are walked by ID with GetNextTopPage, and each chain down with GetChildPage: 一覧
    // with 次, then 明細, three pages in all.
    for (ComPtr<IPage> page = reread.GetRootPage(); page;
         page = reread.GetNextTopPage(PageLong(page.get(), &IPage::get_ID))) {
        for (ComPtr<IPage> at = page; at; at = reread.GetChildPage(at.get())) {
            EXPECT_EQ(PageText(at.get(), &IPage::get_Server), "新サーバー");
            EXPECT_EQ(PageText(at.get(), &IPage::get_CommandFile), "/data/新.kqf");
            ++pages;
        }
    }
    EXPECT_EQ(pages, 3);

    // A file carrying its command file keeps the path fields locked.
    {
        // A command file of its own, which lets go of the storage it was
        // saved into when it goes.
        ComPtr<ICommandFile> carried;
        // The command file is created new and handed to SaveInnerCommandFile, which stores it
        // inside inner.vmq.
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &carried), S_OK);
        carried.As<IPersistStorage>()->InitNew(nullptr);
        CMacroFile made;
        made.NewMacroFile(Ctrl());
        made.AddMacro("一覧", Command("受注").get(), 0);
        ASSERT_TRUE(made.SaveInnerCommandFile(Path("inner.vmq"), carried.get()));
    }
    ComPtr<ICommandFile> into;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &into), S_OK);
    into.As<IPersistStorage>()->InitNew(nullptr);
    CMacroFile inner;
    // OpenWithCommandFile reads the inner command file into `into`; a file that carries its own
    // command file keeps the path and browse fields disabled.
    ASSERT_TRUE(inner.OpenWithCommandFile(Path("inner.vmq"), into.get(), FALSE));
    CMacroFileInfoDlg dialog(Path("inner.vmq"), inner, Ctrl());
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.Item(CMacroFileInfoDlg::IDC_COMMAND_FILE).enabled);
    EXPECT_FALSE(dialog.Item(CMacroFileInfoDlg::IDC_COMMAND_BROWSE).enabled);
}

TEST_F(MacroDialogs, PropertiesLockTheModeBeforeAStepAndShowCarryOverOnlyForAutoRun) {
    using D = CMacroPropertyDlg;
    // The top macro queries and the step under it updates, so the two pages differ in mode, output
    // and carry-over.
    ComPtr<IPage> top = file_.AddMacro("一覧", Command("受注").get(), qorCmdQuery);
    ComPtr<IPage> step =
        file_.AddMacroCommand("次", Command("出力").get(), {}, top.get(), qorCmdUpdate, 1, 1);
    D macro(top.get(), Ctrl());
    // The lock must be set before OnInitDialog; a top macro also hides carry-over.
    macro.SetModeLocked(true);
    macro.OnInitDialog();
    EXPECT_FALSE(macro.Item(D::IDC_CARRY_OVER).visible);
    EXPECT_FALSE(macro.Item(D::IDC_MODE).enabled);
    // The output text follows the command's output: a screen command shows シート, a file command
    // CSVファイル.
    EXPECT_EQ(macro.Item(D::IDC_OUTPUT).text, "シート");

    D next(step.get(), Ctrl());
    next.OnInitDialog();
    EXPECT_TRUE(next.Item(D::IDC_CARRY_OVER).visible);
    EXPECT_EQ(next.Item(D::IDC_CARRY_OVER).check, BST_CHECKED);
    EXPECT_TRUE(next.Item(D::IDC_MODE).enabled);
    EXPECT_EQ(next.Item(D::IDC_MODE).sel, qorCmdUpdate);
    EXPECT_EQ(next.Item(D::IDC_OUTPUT).text, "CSVファイル");
    // An empty name is refused with a message; the dialog stays open with focus on the name.
    next.OnItemText(D::IDC_NAME, "");
    next.OnOK();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kMacroNameMissing});
    EXPECT_FALSE(next.IsEnded());
    EXPECT_EQ(next.GetFocusId(), D::IDC_NAME);
    next.OnItemText(D::IDC_NAME, "続き");
    // Clicking carry-over clears the check it started with, so OK returns 0 for it.
    next.OnItemClicked(D::IDC_CARRY_OVER);
    next.OnOK();
    EXPECT_EQ(next.GetResult(), IDOK);
    EXPECT_EQ(next.GetName(), "続き");
    EXPECT_EQ(next.GetCarryOver(), 0);

    // A command that left the file closes the dialog with its message.
    LONG gone = FALSE;
    // Once the step's command is deleted, OnInitDialog shows the message and ends the dialog with
    // IDCANCEL.
    commands_->DeleteCommand(BSTR("出力"), &gone);
    D missing(step.get(), Ctrl());
    missing.OnInitDialog();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kMacroCommandMissing});
    EXPECT_EQ(missing.GetResult(), IDCANCEL);
    EXPECT_TRUE(missing.IsEnded());
}

TEST_F(MacroDialogs, AddDialogLabelsAndRefusals) {
    const std::tuple<LONG, LONG, const char*> labels[] = {
        {0, 0, "シート"},      {0, 3, "フォーム"},       {1, 0, "Excel"},
        {1, 1, "Lotus 1-2-3"}, {1, 2, "WEBブラウザ"},    {1, 3, "ユーザー定義アプリケーション"},
        {1, 4, "PLOTVIA"},     {1, 5, "ソレルレポート"}, {1, 6, "ソレルレポートルックアップ"},
        {2, 7, "ファイル"},    {3, 0, "クリップボード"}, {9, 0, "クリップボード"},
    };
    // OutputLabelOf picks the text by output kind and detail; kind 9 gets the same text as kind 3.
    for (const auto& [kind, detail, text] : labels) EXPECT_EQ(OutputLabelOf(kind, detail), text);

    using D = CMacroAddDlg;
    file_.AddMacro("既存", Command("受注").get(), 0);
    D add(Ctrl(), file_);
    add.OnInitDialog();
    // The command box lists the commands in their order in the control.
    EXPECT_EQ(add.Item(D::IDC_COMMAND).list, (std::vector<std::string>{"受注", "出力"}));
    EXPECT_EQ(add.Commands().GetCount(), 2);
    // OK with no name gives the first message of the three checked below.
    add.OnOK();
    add.OnItemText(D::IDC_NAME, "  ");
    // A name of only spaces counts as empty, so picking 出力 fills the name with it; picking 受注 next
    // keeps 出力 because the name is no longer blank.
    add.OnItemSelChange(D::IDC_COMMAND, 1);
    EXPECT_EQ(add.Item(D::IDC_NAME).text, "出力");
    EXPECT_EQ(add.Item(D::IDC_OUTPUT).text, "ファイル");
    add.OnItemSelChange(D::IDC_COMMAND, 0);
    EXPECT_EQ(add.Item(D::IDC_NAME).text, "出力");
    EXPECT_EQ(add.Item(D::IDC_OUTPUT).text, "シート");
    add.OnItemText(D::IDC_NAME, "既存");
    // A name used by an existing macro is refused with the message quoting it.
    add.OnOK();
    add.Item(D::IDC_COMMAND).sel = -1;
    add.OnItemText(D::IDC_NAME, "新規");
    // With no command selected OK refuses and focuses the command box.
    add.OnOK();
    EXPECT_EQ(add.GetFocusId(), D::IDC_COMMAND);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{kMacroNameMissing, "'既存'この名前は既に使用されています。",
                                        kChooseCommand}));
    // A silent file refuses a command shown on the screen, not others.
    file_.SetExecMode(1);
    add.OnItemSelChange(D::IDC_COMMAND, 0);
    add.OnOK();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kSilentRefusesScreenCommand});
    EXPECT_FALSE(add.IsEnded());
    add.OnItemSelChange(D::IDC_COMMAND, 1);
    add.OnItemSelChange(D::IDC_MODE, 2);
    add.OnOK();
    EXPECT_EQ(add.GetResult(), IDOK);
    EXPECT_EQ(add.GetCommandName(), "出力");
    EXPECT_EQ(add.GetMacroName(), "新規");
    EXPECT_EQ(add.GetProcessMode(), 2);
}

TEST_F(MacroDialogs, ArrangeMovesEnablesAndKeepsTheOrderWhenAllAreRemoved) {
    using D = CMacroArrangeDlg;
    for (const char* title : {"A", "B", "C"}) file_.AddMacro(title, Command("受注").get(), 0);
    // The titles of the top pages in file order, concatenated.
    auto order = [&] {
        std::string titles;
        for (ComPtr<IPage> page = file_.GetRootPage(); page;
             page = file_.GetNextTopPage(PageLong(page.get(), &IPage::get_ID)))
            titles += PageText(page.get(), &IPage::get_Title);
        return titles;
    };
    // One digit per button in the order top, up, down, bottom, remove.
    auto enabled = [](D& d) {
        std::string on;
        for (int id : {D::IDC_TOP, D::IDC_UP, D::IDC_DOWN, D::IDC_BOTTOM, D::IDC_REMOVE})
            on += d.Item(id).enabled ? '1' : '0';
        return on;
    };
    D dialog(file_);
    dialog.OnInitDialog();
    EXPECT_EQ(enabled(dialog), "00000");
    // With the first entry selected, top and up stay off; after moving it to the bottom, down and
    // bottom go off instead.
    dialog.OnItemSelChange(D::IDC_LIST, 0);
    EXPECT_EQ(enabled(dialog), "00111");
    dialog.OnItemClicked(D::IDC_BOTTOM);
    EXPECT_EQ(dialog.Item(D::IDC_LIST).list, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(dialog.Item(D::IDC_LIST).sel, 2);
    EXPECT_EQ(enabled(dialog), "11001");
    // Up moves A from index 2 to 1 (B A C); moving index 0 to 2 then gives A C B.
    dialog.OnItemClicked(D::IDC_UP);
    dialog.MoveEntry(0, 2);  // a drag in the list
    EXPECT_EQ(dialog.Item(D::IDC_LIST).list, (std::vector<std::string>{"A", "C", "B"}));
    // OK writes the list's order into the file.
    dialog.OnOK();
    EXPECT_EQ(order(), "ACB");

    D all(file_);
    all.OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        // Selections 1, 1 and 0 remove all three entries one by one.
        all.OnItemSelChange(D::IDC_LIST, 1 - i / 2);
        all.OnItemClicked(D::IDC_REMOVE);
    }
    EXPECT_TRUE(all.Item(D::IDC_LIST).list.empty());
    EXPECT_EQ(enabled(all), "00000");
    // OK over an empty list leaves the file's order as it was.
    all.OnOK();
    EXPECT_EQ(order(), "ACB");

    file_.DeleteTopPage(PageLong(file_.FindTopPageByTitle("A").get(), &IPage::get_ID));
    file_.DeleteTopPage(PageLong(file_.FindTopPageByTitle("B").get(), &IPage::get_ID));
    D one(file_);
    one.OnInitDialog();
    // With one macro only remove is enabled.
    one.OnItemSelChange(D::IDC_LIST, 0);
    EXPECT_EQ(enabled(one), "00001");
}

class MacroWizard : public MacroDialogs {
  protected:
    void SetUp() override {
        MacroDialogs::SetUp();
        // 前 has two result columns and no conditions; 条件あり has two variable conditions with IDs 4
        // and 7; 別条件 has one with ID 2.
        AddColumns("前", {{"ENO", {}}, {"ENAME", {}}});
        // Operator 12 is 6 ("=%") with a quoted value.
        AddColumns("条件あり", {{"NO", {{12, 4}}}, {"NAME", {{0, 7}}}});
        AddColumns("別条件", {{"X", {{1, 2}}}});
    }
    int IndexOf(CQorModal& page, const std::string& name) {
        // Index of the name in the step page's command list, or the list's size when absent.
        const auto& list = page.Item(CWizardMacroCommandPage::IDC_COMMAND).list;
        return static_cast<int>(std::find(list.begin(), list.end(), name) - list.begin());
    }
};

TEST_F(MacroWizard, TheCommandPageChecksWhatItIsLeftWith) {
    using P = CWizardMacroCommandPage;
    P page(Ctrl());
    page.OnInitDialog();
    EXPECT_FALSE(page.Item(P::IDC_INHERIT).visible);
    // With no command chosen the page refuses silently.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_TRUE(Boxes().empty());
    page.OnItemSelChange(P::IDC_COMMAND, IndexOf(page, "受注"));
    // A command without variable conditions is refused with a message and focus back on the
    // command.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(page.GetFocusId(), P::IDC_COMMAND);
    page.OnItemSelChange(P::IDC_COMMAND, IndexOf(page, "条件あり"));
    // A command with conditions still needs a display name; focus goes to it.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(page.GetFocusId(), P::IDC_DISPLAY_NAME);
    page.OnItemText(P::IDC_DISPLAY_NAME, "明細");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.GetCommandName(), "条件あり");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNoVariableConditions, kDisplayNameMissing}));

    // After a command that does not show its result: no variables needed.
    P follow(Ctrl());
    // Auto-run mode is set before OnInitDialog: its instruction shows, the mode box is disabled
    // and inherit appears.
    follow.SetPageMode(P::kAutoRun);
    follow.OnInitDialog();
    EXPECT_EQ(follow.Item(P::IDC_INSTRUCTION).text, kAutoRunInstruction);
    EXPECT_FALSE(follow.Item(P::IDC_MODE).enabled);
    EXPECT_TRUE(follow.Item(P::IDC_INHERIT).visible);
    // In auto-run mode a command without variable conditions is accepted.
    follow.OnItemSelChange(P::IDC_COMMAND, IndexOf(follow, "受注"));
    follow.OnItemText(P::IDC_DISPLAY_NAME, "続き");
    follow.OnItemClicked(P::IDC_INHERIT);
    EXPECT_TRUE(follow.OnKillActive());
    EXPECT_EQ(follow.GetInherit(), 1);
}

TEST_F(MacroWizard, FinishWaitsUntilEveryConditionIsLinkedAndTheListFollowsTheCommand) {
    using P = CWizardMacroCommandPage;
    using R = CWizardMacroRelationPage;
    CRelationDataArray result;
    P step(Ctrl());
    // The relation page lists the result columns of 前 and the conditions of whatever command the
    // step page has chosen, and writes the links into result.
    R links(Ctrl(), "前", step, result);
    CQorPropertySheet sheet(0, nullptr);
    sheet.SetWizardMode();
    sheet.AddPage(&step);
    sheet.AddPage(&links);
    sheet.OnInitDialog();
    // The first page offers only Next; the relation page offers Back and Finish.
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_NEXT);
    step.OnItemSelChange(P::IDC_COMMAND, IndexOf(step, "条件あり"));
    step.OnItemText(P::IDC_DISPLAY_NAME, "明細");
    sheet.PressNext();
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    ASSERT_EQ(links.Results().size(), 2u);
    EXPECT_EQ(links.Results()[1].text, "ENAME");
    ASSERT_EQ(links.Conditions().size(), 2u);
    // A condition's text is its column item followed by the operator text.
    EXPECT_EQ(links.Conditions()[0].text, "NOの項目 =%");
    EXPECT_EQ(links.Conditions()[1].text, "NAMEの項目 =");

    // Finish with unlinked conditions is refused and focuses the results list.
    sheet.PressFinish();
    EXPECT_FALSE(sheet.IsEnded());
    EXPECT_EQ(links.GetFocusId(), R::IDC_RESULTS);
    // Links the selected result to the selected condition.
    auto link = [&](int result, int condition) {
        links.OnItemSelChange(R::IDC_RESULTS, result);
        links.OnItemSelChange(R::IDC_CONDITIONS, condition);
        links.OnItemClicked(R::IDC_LINK);
    };
    // Condition 0 gets ENAME and condition 1 gets ENO; unlink then clears condition 1, which is
    // still selected.
    link(1, 0);
    link(0, 1);
    EXPECT_EQ(links.Conditions()[0].target, "ENAME");
    links.OnItemClicked(R::IDC_UNLINK);  // condition 1 is selected
    EXPECT_EQ(links.Conditions()[1].target, "");
    sheet.PressFinish();
    EXPECT_FALSE(sheet.IsEnded());
    // One message for each refused Finish.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNotAllLinked, kNotAllLinked}));

    // Back and forward with the same command keeps the links; another
    // command lists its own conditions.
    link(0, 1);
    sheet.PressBack();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.PressNext();
    // Going back and forward with the same command keeps the ENO link.
    EXPECT_EQ(links.Conditions()[1].target, "ENO");
    sheet.PressBack();
    // A different command rebuilds the condition list, with no targets.
    step.OnItemSelChange(P::IDC_COMMAND, IndexOf(step, "別条件"));
    sheet.PressNext();
    ASSERT_EQ(links.Conditions().size(), 1u);
    EXPECT_EQ(links.Conditions()[0].text, "Xの項目 <>");
    EXPECT_EQ(links.Conditions()[0].target, "");
    sheet.PressBack();
    step.OnItemSelChange(P::IDC_COMMAND, IndexOf(step, "条件あり"));
    sheet.PressNext();
    link(1, 0);
    link(0, 1);
    sheet.PressFinish();
    EXPECT_EQ(sheet.GetResult(), static_cast<int>(ID_WIZFINISH));
    // One relation per condition, in condition order: result[0] links NO's condition, variable ID
    // 4, to ENAME.
    ASSERT_EQ(result.size(), 2u);
    LONG sourceId = 0, targetId = 0;
    SHORT sourceType = 0, targetType = 0;
    result[0].GetValues(sourceId, sourceType, targetId, targetType);
    EXPECT_EQ(targetId, 4);
    // A result's data holds the source type in its high 16 bits and the source ID in its low 16.
    EXPECT_EQ(sourceType, static_cast<SHORT>(links.Results()[1].data >> 16));
    EXPECT_EQ(sourceId, static_cast<LONG>(links.Results()[1].data & 0xFFFF));
    EXPECT_NE(links.Results()[0].data & 0xFFFF, links.Results()[1].data & 0xFFFF);
}

TEST_F(MacroWizard, AfterAFileCommandTheWizardHasOnlyTheStepPage) {
    dialogs_->Script([](CQorModal& d) {
        auto& sheet = dynamic_cast<CQorPropertySheet&>(d);
        EXPECT_TRUE(sheet.IsWizardMode());
        ASSERT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_FINISH);
        auto* page = sheet.GetPage(0);
        const auto& list = page->Item(CWizardMacroCommandPage::IDC_COMMAND).list;
        page->OnItemSelChange(
            CWizardMacroCommandPage::IDC_COMMAND,
            static_cast<int>(std::find(list.begin(), list.end(), "受注") - list.begin()));
        page->OnItemText(CWizardMacroCommandPage::IDC_DISPLAY_NAME, "続き");
        sheet.PressFinish();
    });
    // After the file command 出力 the wizard has the step page only, and the answer is auto-run with
    // no relations.
    std::optional<MacroStepAnswer> answer = RunMacroStepWizard(Ctrl(), "出力", false, nullptr);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->commandName, "受注");
    EXPECT_EQ(answer->autoRun, 1);
    EXPECT_TRUE(answer->relations.empty());
    // With no script queued for it, the second run gives no answer.
    EXPECT_FALSE(RunMacroStepWizard(Ctrl(), "出力", false, nullptr));
}

TEST_F(MacroWizard, OperatorTextsAndTheNewFormDialogsRefusals) {
    // OperatorText gives an empty string for 10 and for -1.
    EXPECT_STREQ(OperatorText(6), "=%");
    EXPECT_STREQ(OperatorText(9), "<>空白値");
    EXPECT_STREQ(OperatorText(10), "");
    EXPECT_STREQ(OperatorText(-1), "");

    // The command named in the constructor is selected at start; 受注 has no variable conditions, so
    // OK refuses it, and with no selection OK asks for a command.
    CVFormNewDlg dialog(Ctrl(), "受注");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Item(CVFormNewDlg::IDC_COMMANDS).sel, 0);
    dialog.OnOK();
    dialog.OnItemSelChange(CVFormNewDlg::IDC_COMMANDS, -1);
    dialog.OnOK();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "このコマンドには可変条件が存在しません。\n可変条件が設定されているコマ"
                           "ンドを選択してください。",
                           kChooseCommand}));
    EXPECT_EQ(dialog.GetFocusId(), CVFormNewDlg::IDC_COMMANDS);
    EXPECT_FALSE(dialog.IsEnded());
}

}  // namespace
