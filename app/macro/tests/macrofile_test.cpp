// The macro file over the real web document and control: output types, the
// logon taken from the control and written into pages, macros and steps
// with relations saved and opened again, the reach of the logon changes,
// refused names and passwords, and a command file carried inside asking
// for its password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/macro/macrofile.h"
#include "app/settings/records.h"
#include "dialogs/passworddlg.h"
#include "macrofixture.h"

namespace {

using app::CMacroFile;
using app::CMacroScenario;
using app::CRelationDataArray;

// Each row pairs one kind with the expected ToOutputType result for details -1 through 8, and the
// loop reads the row with detail + 1 as the index. For example, kind 1 with detail 2 reads
// types[3], which is 5. Kinds -1 and 4 expect -1 for every detail.
TEST(MacroOutputType, EveryKindAndDetailMapsAsTheTableSays) {
    // Expected type per detail -1..8 for each kind -1..4; -1 where the
    // table lists nothing.
    struct Row {
        LONG kind;
        int types[10];
    };
    const Row rows[] = {
        {-1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {0, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {1, {-1, 2, 4, 5, 6, 11, 12, 13, -1, -1}},
        {2, {-1, 3, 3, 3, 3, 3, 7, 8, 10, -1}},
        {3, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {4, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Row& row : rows) {
        for (LONG detail = -1; detail <= 8; ++detail) {
            EXPECT_EQ(CMacroFile::ToOutputType(row.kind, detail), row.types[detail + 1])
                << "kind " << row.kind << " detail " << detail;
        }
    }
    // The names are checked at both ends: -1 and 14 expect the empty string, and the types in
    // between expect their labels.
    const std::pair<int, const char*> labels[] = {{-1, ""},
                                                  {0, "シート"},
                                                  {3, "CSVファイル"},
                                                  {9, "クリップボード"},
                                                  {13, "ソレルレポートルックアップ"},
                                                  {14, ""}};
    for (const auto& [type, label] : labels) EXPECT_EQ(CMacroFile::GetOutputTypeName(type), label);
}

class MacroFile : public macrotest::MacroFixture {
  protected:
    // The control's remembered logon, as NewMacroFile takes it.
    void RememberLogon() {
        // These setters store the server, user, encoded password with its key, schema and database
        // kind on the control, and NewMacroFile reads them from there afterwards.
        control_->put_MemoryServer(BSTR("db.example"));
        control_->put_MemoryUser(BSTR("scott"));
        VARIANT block;
        LONG key = 0;
        // EncodePassword returns both a block and a key. The block goes to put_MemoryPassword and
        // the key to put_Memory, so the two are stored together.
        ASSERT_EQ(control_->EncodePassword(BSTR("tiger"), &block, &key), S_OK);
        control_->put_MemoryPassword(block);
        control_->put_Memory(key);
        control_->put_RDBSchema(BSTR("sales"));
        control_->put_DBKind(5);
    }
};

TEST_F(MacroFile, MacrosAndStepsWithRelationsSurviveSaveAndOpen) {
    RememberLogon();
    auto orders = AddCommand("受注", OUTPUT_DISPLAY, 0);
    auto lines = AddCommand("明細", OUTPUT_FILE, 0);
    // The first CMacroFile is scoped and destroyed before Open, so a fresh object reads back only
    // what Save wrote.
    const std::string path = Path("受注.vmq");
    {
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(*control_));
        EXPECT_EQ(file.GetServerName(), "db.example");
        file.SetTitle("業務メニュー");
        ComPtr<IPage> top = file.AddMacro("受注照会", orders.get(), app::qorCmdQuery);
        ASSERT_TRUE(top);
        // These are two relations, source 7 to target 0 and source 9 to target 3, each with type
        // -1. They are checked on the reopened step further down.
        CRelationDataArray relations(2);
        relations[0].SetSource(7, -1);
        relations[0].SetTarget(0, -1);
        relations[1].SetSource(9, -1);
        relations[1].SetTarget(3, -1);
        ASSERT_TRUE(file.AddMacroCommand("明細", lines.get(), relations, top.get(),
                                         app::qorCmdUpdate, 1, 1));
        ASSERT_TRUE(file.AddMacro("明細照会", lines.get(), app::qorCmdQuery));
        EXPECT_TRUE(file.Save(path));
    }
    CMacroFile file;
    ASSERT_TRUE(file.Open(path, TRUE));
    EXPECT_EQ(file.GetTitle(), "業務メニュー");
    EXPECT_EQ(file.GetServerName(), "db.example");
    EXPECT_EQ(file.GetUserName(), "scott");
    EXPECT_EQ(file.GetTopPageCount(), 2);
    // An index past the two top pages answers -1.
    EXPECT_EQ(file.GetTopPageId(5), -1);
    // The password comes back to the control as the control encoded it.
    file.ApplyLogonToControl(*control_);
    BSTR schema;
    control_->get_RDBSchema(&schema);
    EXPECT_EQ(schema.str(), "sales");

    CMacroScenario scenario;
    // The scenario for the top macro holds the macro, then its one step, which gives a count of 2.
    ASSERT_TRUE(file.PrepareScenario(scenario, "受注照会", commands_.get()));
    ASSERT_EQ(scenario.GetCount(), 2);
    const app::CMacroAction* first = scenario.GetAt(0);
    // The display command is expected to give qorOutputList here, and the file command
    // qorOutputCSV for the step.
    EXPECT_EQ(first->GetOutputType(), app::qorOutputList);
    EXPECT_EQ(first->GetRelationCount(), 0);
    EXPECT_EQ(first->GetNewWindow(), 0);
    const app::CMacroAction* second = scenario.GetAt(1);
    EXPECT_EQ(second->GetMacroName(), "受注照会");
    EXPECT_EQ(second->GetCommandName(), "明細");
    EXPECT_EQ(second->GetOutputType(), app::qorOutputCSV);
    EXPECT_EQ(second->GetCommandType(), app::qorCmdUpdate);
    EXPECT_NE(second->GetNewWindow(), 0);
    EXPECT_NE(second->GetCookie(), 0);
    ASSERT_EQ(second->GetRelationCount(), 2);
    LONG source = 0, variable = 0;
    // Index 1 is the second relation, so it returns source 9 and target 3 as set before saving.
    second->GetRelation(1, source, variable);
    EXPECT_EQ(source, 9);
    EXPECT_EQ(variable, 3);
    LONG sid, tid;
    SHORT stype, ttype;
    second->Relations()[0].GetValues(sid, stype, tid, ttype);
    EXPECT_EQ(stype, -1);
    EXPECT_EQ(ttype, -1);
    // A title that no macro has answers FALSE with nothing built.
    EXPECT_FALSE(file.PrepareScenario(scenario, "ない", commands_.get()));
    EXPECT_EQ(scenario.GetCount(), 0);
}

TEST_F(MacroFile, LogonChangesReachFirstChildrenAndServerNamesWholeChains) {
    RememberLogon();
    auto command = AddCommand("受注", OUTPUT_FILE, 0);
    CMacroFile file;
    ASSERT_TRUE(file.NewMacroFile(*control_));
    ComPtr<IPage> top = file.AddMacro("一", command.get(), 0);
    ComPtr<IPage> child = file.AddMacroCommand("二", command.get(), {}, top.get(), 0, 0, 0);
    ComPtr<IPage> grandchild = file.AddMacroCommand("三", command.get(), {}, child.get(), 0, 0, 0);
    ASSERT_TRUE(grandchild);

    // With TRUE, the new user reaches the top page and its direct child only. The grandchild keeps
    // "scott", taken from the control by NewMacroFile.
    ASSERT_TRUE(file.ChangeLogon("new.example", "adams", TRUE, "secret", *control_));
    auto user = [](IPage* p) {
        BSTR v;
        p->get_UserID(&v);
        return v.str();
    };
    EXPECT_EQ(user(top.get()), "adams");
    EXPECT_EQ(user(child.get()), "adams");
    EXPECT_EQ(user(grandchild.get()), "scott");

    // SetServerName reaches every page of the chain, which ChangeLogon does not.
    file.SetServerName("third.example");
    for (IPage* page : {top.get(), child.get(), grandchild.get()}) {
        BSTR server;
        page->get_Server(&server);
        EXPECT_EQ(server.str(), "third.example");
    }
    // The command file name likewise reaches the deepest page.
    file.SetCommandFileName("/data/受注.kqf");
    BSTR commandFile;
    grandchild->get_CommandFile(&commandFile);
    EXPECT_EQ(commandFile.str(), "/data/受注.kqf");

    // A password the 34-byte block cannot hold is refused and changes
    // nothing.
    const auto before = file.EncodedPassword();
    // The call is refused with 34 characters, and both the encoded password and the server set
    // just before stay as they were.
    EXPECT_FALSE(file.ChangeLogon("x", "y", TRUE, std::string(34, 'p'), *control_));
    EXPECT_EQ(file.EncodedPassword(), before);
    EXPECT_EQ(file.GetServerName(), "third.example");
}

TEST_F(MacroFile, NamesOverSixtyFourBytesAreRefusedAndEmptyFilesDoNotOpen) {
    auto command = AddCommand("受注", OUTPUT_FILE, 0);
    CMacroFile file;
    ASSERT_TRUE(file.NewMacroFile(*control_));
    // 32 two-byte characters fit; one more does not.
    std::string title;
    // The 32 copies make the longest accepted title. Adding one ASCII byte makes AddMacro refuse,
    // so the page count stays 1.
    for (int i = 0; i < 32; ++i) title += "あ";
    EXPECT_TRUE(file.AddMacro(title, command.get(), 0));
    EXPECT_FALSE(file.AddMacro(title + "a", command.get(), 0));
    EXPECT_EQ(file.GetTopPageCount(), 1);

    CMacroFile empty;
    ASSERT_TRUE(empty.NewMacroFile(*control_));
    const std::string path = Path("空.vmq");
    // The file is saved with no macro added at all.
    ASSERT_TRUE(empty.Save(path));
    empty.Close();
    // Without a page the file is no macro file and does not open.
    EXPECT_FALSE(CMacroFile::IsMacroFile(path));
    EXPECT_FALSE(empty.Open(path, TRUE));
    // A path that was never written is not a macro file either.
    EXPECT_FALSE(CMacroFile::IsMacroFile(Path("none.vmq")));
    // Saving into a folder that does not exist is a failure, not a success.
    EXPECT_FALSE(file.Save(Path("missing/受注.vmq")));
}

TEST_F(MacroFile, ACarriedCommandFileAsksItsPasswordAndRefusesAWrongOne) {
    auto command = AddCommand("受注", OUTPUT_FILE, 0);
    // The password is set on the command file before it is saved inside the macro file, which
    // makes opening ask for it.
    commands_->put_Password(BSTR("pw"));
    const std::string path = Path("内蔵.vmq");
    {
        CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(*control_));
        file.AddMacro("受注照会", command.get(), 0);
        ASSERT_TRUE(file.SaveInnerCommandFile(path, commands_.get()));
    }
    // The command file lets go of the storage it was saved into.
    command = nullptr;
    commands_ = nullptr;
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    // The answers are scripted in order: "pw", then "wrong", then a cancel. Each
    // OpenWithCommandFile call takes the next one.
    for (const char* typed : {"pw", "wrong"}) {
        runner->Script([typed](CQorModal& d) {
            auto& dialog = dynamic_cast<CPasswordDlg&>(d);
            dialog.OnItemText(IDC_PASSWORD, typed);
            dialog.OnOK();
        });
    }
    runner->Script([](CQorModal& d) { d.OnCancel(); });
    // So only the first open succeeds. The wrong password fails, and so does the cancelled one.
    const bool expected[] = {true, false, false};
    for (bool opens : expected) {
        ComPtr<ICommandFile> inner;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &inner), S_OK);
        // Each round makes a fresh command file, initialised empty, for OpenWithCommandFile to
        // fill from the carried one.
        inner.As<IPersistStorage>()->InitNew(nullptr);
        CMacroFile file;
        ASSERT_TRUE(file.IsIncludeCommandFile(path));
        EXPECT_EQ(file.OpenWithCommandFile(path, inner.get(), TRUE) != FALSE, opens);
        if (opens) {
            EXPECT_TRUE(file.HasInnerCommandFile());
            CMacroScenario scenario;
            EXPECT_TRUE(file.PrepareScenario(scenario, "受注照会", inner.get()));
        }
    }
    // There are three dialogs, one per open, and none arrived without a scripted answer.
    EXPECT_EQ(runner->Shown().size(), 3u);
    EXPECT_EQ(runner->Unexpected(), 0);
    SetDialogRunner(nullptr);
}

TEST_F(MacroFile, DesignDefaultsWithoutTheirSectionAndAfterASave) {
    app::CProfile profile;
    // The profile has no design section, so Load leaves an empty title and zeros.
    app::CMacroDesignData fresh(profile);
    fresh.Load();
    EXPECT_EQ(fresh.Title, "");
    EXPECT_EQ(fresh.WindowType, 0);
    EXPECT_EQ(fresh.Direction, 0);
    fresh.Title = "業務";
    fresh.WindowType = 3;
    fresh.Direction = 1;
    fresh.Save();
    // Flush must succeed before a second object reads the saved values from the same profile.
    ASSERT_TRUE(profile.Flush());
    app::CMacroDesignData again(profile);
    again.Load();
    EXPECT_EQ(again.Title, "業務");
    EXPECT_EQ(again.WindowType, 3);
    EXPECT_EQ(again.Direction, 1);
}

}  // namespace
