// The database-name registration over the real control and the settings
// store, and the date-format dialog.
#include <gtest/gtest.h>

#include "app/databases/entrydb.h"
#include "app/settings/profile.h"
#include "filestest.h"

namespace {

class EntryDb : public ::testing::Test {
  protected:
    // Each test runs its dialogs through the scripted runner, whose script plays the user's part;
    // the runner is cleared afterwards so it does not carry over to later tests.
    EntryDb() { SetDialogRunner(runner_); }
    ~EntryDb() override { SetDialogRunner(nullptr); }

    // Each row becomes "name/user", so an empty user shows as "HR/".
    std::vector<std::string> Rows(CEntryDbDlg& d) {
        std::vector<std::string> rows;
        for (int i = 0; i < d.List().GetRowCount(); ++i) {
            std::string name, user;
            d.List().GetRow(i, name, user);
            rows.push_back(name + "/" + user);
        }
        return rows;
    }
    // One digit per button, in the order add, change, up, down, delete; e.g. "11101" means every
    // button except down.
    static std::string Buttons(CQorModal& d) {
        std::string s;
        for (int id : {IDC_ENTRY_DB_ADD, IDC_ENTRY_DB_CHANGE, IDC_ENTRY_DB_UP, IDC_ENTRY_DB_DOWN,
                       IDC_ENTRY_DB_DELETE})
            s += d.Item(id).enabled ? '1' : '0';
        return s;
    }
    // Types both edits and then clicks add, so the trimming and refusals are left to OnAdd.
    void Add(CQorModal& d, const std::string& name, const std::string& user) {
        d.OnItemText(IDC_ENTRY_DB_NAME, name);
        d.OnItemText(IDC_ENTRY_DB_USER, user);
        d.OnItemClicked(IDC_ENTRY_DB_ADD);
    }

    filestest::Control rig_;
    app::CProfile profile_;
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
};

TEST_F(EntryDb, RowsAreAddedChangedMovedAndReachTheControlAndTheStore) {
    app::CDbInfoArray databases(profile_);
    databases.Add("SALES", "scott");
    CEntryDbDlg dialog(&rig_.ctrl(), databases);
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> states;
    runner_->Script([&](CQorModal& m) {
        auto& d = static_cast<CEntryDbDlg&>(m);
        EXPECT_EQ(d.List().Columns()[0].text, "データベース");
        EXPECT_EQ(d.List().Columns()[1].text, "ユーザー名");
        EXPECT_EQ(d.List().Columns()[0].width, CEntryDbDlg::kListWidth / 2);
        states.push_back(Buttons(d));
        Add(d, "  SALES ", " adams ");  // trimmed; the same name twice is allowed
        Add(d, "HR", "");
        EXPECT_EQ(d.List().GetSelectedIndex(), -1);  // a new row is not selected
        seen.push_back(Rows(d));
        // Row 2 is HR, the last of three rows, which gives "11101" and puts HR into the name edit.
        d.OnItemSelChange(IDC_ENTRY_DB_LIST, 2);
        states.push_back(Buttons(d));  // the last row cannot move down
        EXPECT_EQ(d.Item(IDC_ENTRY_DB_NAME).text, "HR");
        // Down is disabled on the last row, so it changes nothing; the two Ups then bring HR to
        // row 0.
        d.OnItemClicked(IDC_ENTRY_DB_DOWN);
        d.OnItemClicked(IDC_ENTRY_DB_UP);
        d.OnItemClicked(IDC_ENTRY_DB_UP);
        states.push_back(Buttons(d));  // the first row cannot move up
        // Up is disabled on row 0, so the second expected list still shows HR first.
        d.OnItemClicked(IDC_ENTRY_DB_UP);
        seen.push_back(Rows(d));
        // Changing keeps a leading blank.
        d.OnItemText(IDC_ENTRY_DB_NAME, " HR2");
        // The user edit is still empty from HR's selection, so the row becomes " HR2/".
        d.OnItemClicked(IDC_ENTRY_DB_CHANGE);
        d.OnItemSelChange(IDC_ENTRY_DB_LIST, 1);
        // Deletes SALES/scott, which is at row 1 after the moves.
        d.OnItemClicked(IDC_ENTRY_DB_DELETE);
        seen.push_back(Rows(d));
        d.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::vector<std::string>> expected = {
        {"SALES/scott", "SALES/adams", "HR/"},
        {"HR/", "SALES/scott", "SALES/adams"},
        {" HR2/", "SALES/adams"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(states, (std::vector<std::string>{"10000", "11101", "11011"}));
    // No message box appeared anywhere in the script.
    EXPECT_TRUE(rig_.Boxes().empty());
    // The control receives the list only on OK, in list order.
    EXPECT_EQ(rig_.ctrl().registeredServers(), (std::vector<std::string>{" HR2", "SALES"}));
    EXPECT_EQ(rig_.ctrl().registeredUsers(), (std::vector<std::string>{"", "adams"}));
    // The store takes the list when the settings are saved, as at exit.
    databases.Save();
    ASSERT_TRUE(profile_.Flush());
    app::CDbInfoArray stored(profile_);
    stored.Load();
    ASSERT_EQ(stored.GetSize(), 2u);
    EXPECT_EQ(stored[0].GetDbName(), " HR2");
    EXPECT_EQ(stored[1].GetDbUser(), "adams");
}

TEST_F(EntryDb, CancelChangesNeitherTheListNorTheControl) {
    app::CDbInfoArray databases(profile_);
    databases.Add("SALES", "scott");
    // Writing the control first gives cancel a state that must stay unchanged.
    databases.WriteToControl(rig_.ctrl());
    CEntryDbDlg dialog(&rig_.ctrl(), databases);
    runner_->Script([&](CQorModal& d) {
        Add(d, "HR", "x");
        d.OnItemSelChange(IDC_ENTRY_DB_LIST, 0);
        d.OnItemClicked(IDC_ENTRY_DB_DELETE);
        // The added row and the deletion existed only in the dialog's list.
        d.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(databases.GetSize(), 1u);
    EXPECT_EQ(databases[0].GetDbName(), "SALES");
    EXPECT_EQ(rig_.ctrl().registeredServers(), std::vector<std::string>{"SALES"});
}

// The database term by kind names the heading, the label and the refusals:
// an empty name, and a twenty-first row.
TEST_F(EntryDb, TheTermOfTheKindNamesHeadingAndRefusals) {
    struct Case {
        SHORT kind;
        const char* heading;
        const char* label;
        const char* caption;
    };
    const Case cases[] = {
        {DB_ODBC, "データソース", "データベース名(&N)", "データベース名登録"},
        {DB_NEC, "ステーション", "ステーション名(&N)", "ステーション名登録"},
        {DB_SQLSERVER, "サーバー", "データベース名(&N)", "データベース名登録"},
        {0, "データベース", "データベース名(&N)", "データベース名登録"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // One rig serves every kind; put_DBKind changes the kind the dialog reads.
        rig_.ctrl().put_DBKind(c.kind);
        app::CDbInfoArray databases(profile_);
        // Nineteen rows leave room for exactly one more under the limit of 20.
        for (int i = 0; i < 19; ++i) databases.Add("db" + std::to_string(i), "");
        CEntryDbDlg dialog(&rig_.ctrl(), databases);
        int rows = 0, focus = 0;
        runner_->Script([&](CQorModal& m) {
            auto& d = static_cast<CEntryDbDlg&>(m);
            EXPECT_EQ(d.List().Columns()[0].text, c.heading);
            EXPECT_EQ(d.Item(IDC_ENTRY_DB_LABEL).text, c.label);
            EXPECT_EQ(d.caption, c.caption);
            // The blank name trims to empty and is refused with focus on the name edit, and no row
            // is added.
            Add(d, "   ", "user");
            focus = d.GetFocusId();
            Add(d, "twentieth", "");
            // The twentieth row filled the list, so the twenty-first gets the limit message.
            Add(d, "twenty-first", "");
            rows = d.List().GetRowCount();
            d.OnCancel();
        });
        dialog.DoModal();
        EXPECT_EQ(focus, IDC_ENTRY_DB_NAME);
        EXPECT_EQ(rows, 20);
        const std::string term = c.heading;
        // Both boxes appear in order, each naming the kind's term.
        EXPECT_EQ(rig_.Boxes(), (std::vector<std::string>{
                                    term + "名を入力してください。",
                                    term + "名を登録できません。登録できる最大数は 20です。"}));
    }
}

TEST(DateFormat, OnlyATextThatIsNotBlankIsTaken) {
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    struct Case {
        std::string typed;
        INT_PTR result;
        std::string format;
    };
    // The first text is trimmed and accepted; the blank one is refused, so the script cancels and
    // the starting format remains.
    const Case cases[] = {{"  YYYY/MM/DD ", IDOK, "YYYY/MM/DD"}, {"   ", IDCANCEL, "RR-MM"}};
    for (const Case& c : cases) {
        CDateFormatDlg dialog("RR-MM");
        std::string shown;
        runner->Script([&](CQorModal& d) {
            shown = d.Item(IDC_DATE_FORMAT).text;
            d.OnItemText(IDC_DATE_FORMAT, c.typed);
            // Moves focus away, so the later focus check shows that OnOK moved it back.
            d.GotoDlgCtrl(1);
            d.OnOK();
            // Only a refused text leaves the dialog open.
            if (!d.IsEnded()) {
                EXPECT_EQ(d.GetFocusId(), IDC_DATE_FORMAT);
                d.OnCancel();
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(shown, "RR-MM");
        EXPECT_EQ(dialog.GetFormat(), c.format);
    }
    SetDialogRunner(nullptr);
}

}  // namespace
