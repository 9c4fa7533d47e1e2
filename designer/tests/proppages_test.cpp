// The property pages over a real control, by property name: the database
// page's lists and enabling, values written back through the setters, and
// the command-file page's picker.
#include "designer/proppages.h"

#include <gtest/gtest.h>

#include "designer/files/commandfiles.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"

namespace designer {
namespace {

ComPtr<CVantorCtrl> Control() {
    auto c = MakeComObject<CVantorCtrl>();
    c->ResetState();
    // A recording data object binds any kind without a driver.
    Neighbours n;
    n.createData = [](ComPtr<IVantorData>* out) {
        *out =
            MakeComObject<designertest::RecordingData>(std::make_shared<designertest::CallLog>());
        return S_OK;
    };
    EXPECT_EQ(c->Initialize(std::move(n)), S_OK);
    return c;
}

IDispatch* Dispatch(CVantorCtrl& c) {
    return static_cast<IDispatch*>(&c);
}

// The database page's enabling for each kind and RDB kind.
TEST(PropPages, EnablingFollowsTheKindAndTheRdbKind) {
    using E = CVantorPropPage::Enabling;
    // server, user, password, rdbKind, account, rdbDir, workFile, schema, connectionId
    struct Case {
        int kind, rdb;
        E enabled;
    } cases[] = {
        {0, 0, {false, false, false, false, false, false, false, false, false}},
        {1, 0, {true, true, true, false, false, false, false, false, false}},
        {4, 1, {true, true, true, false, false, false, false, false, false}},
        {6, 5, {true, true, true, false, false, false, false, false, false}},
        {2, 0, {true, true, true, true, true, true, false, false, true}},
        {2, 1, {true, true, true, true, true, true, true, true, true}},
        {2, 5, {true, true, true, true, true, true, true, true, true}},
        {2, 2, {true, true, true, true, false, false, false, false, true}},
        {2, 3, {true, true, true, true, false, false, false, false, true}},
        {2, 4, {true, true, true, true, false, true, false, false, true}},
        {2, -1, {true, true, true, true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.rdb));
        CVantorPropPage page;
        page.kind = c.kind;
        page.rdbKind = c.rdb;
        EXPECT_EQ(page.Enabled(), c.enabled);
    }
}

// 99 shows as "その他" and goes back as 99; SQL Server (7) is the seventh
// item; a kind the list lacks is left as it was.
TEST(PropPages, ListIndexesAndValuesRoundTrip) {
    struct Case {
        SHORT kind, rdb;
        int kindIndex, rdbIndex;
    } cases[] = {
        {DB_ODBC, 99, 5, 5},
        {DB_SQLSERVER, 1, 6, 1},
        {DB_DB2, 4, 4, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        auto c = Control();
        c->put_DBKind(k.kind);
        c->put_AutoLoginRDB(k.rdb);
        CVantorPropPage page;
        ASSERT_EQ(page.Load(Dispatch(*c)), S_OK);
        EXPECT_EQ(page.kind, k.kindIndex);
        EXPECT_EQ(page.rdbKind, k.rdbIndex);
        // Applied without change: the same values, not the indexes.
        c->put_DBKind(0);
        c->put_AutoLoginRDB(0);
        ASSERT_EQ(page.Apply(Dispatch(*c)), S_OK);
        SHORT kind = -1, rdb = -1;
        c->get_DBKind(&kind);
        c->get_AutoLoginRDB(&rdb);
        EXPECT_EQ(kind, k.kind);
        EXPECT_EQ(rdb, k.rdb);
    }
    // Values the lists have no item for select nothing and are not written.
    EXPECT_EQ(CVantorPropPage::KindIndex(6), -1);
    EXPECT_EQ(CVantorPropPage::KindValue(-1), -1);
    EXPECT_EQ(CVantorPropPage::RdbIndex(7), -1);
    EXPECT_EQ(CVantorPropPage::RdbValue(6), -1);
}

// Apply runs the control's setters for every field; the password is among
// them but never persisted by the control.
TEST(PropPages, ApplyWritesEveryFieldThroughTheSetters) {
    auto c = Control();
    CVantorPropPage page;
    ASSERT_EQ(page.Load(Dispatch(*c)), S_OK);
    page.kind = 2;
    page.rdbKind = 1;
    page.server = "SRV";
    page.user = "scott";
    page.password = "tiger";
    page.rdbDir = "/rdb";
    page.connectionId = "C1";
    page.account = "ACC";
    page.schema = "SCH";
    page.workFile = "/work";
    ASSERT_EQ(page.Apply(Dispatch(*c)), S_OK);
    CVantorPropPage read;
    ASSERT_EQ(read.Load(Dispatch(*c)), S_OK);
    EXPECT_EQ(read.kind, 2);
    EXPECT_EQ(read.rdbKind, 1);
    for (auto [got, want] : {std::pair{read.server, "SRV"},
                             {read.user, "scott"},
                             {read.password, "tiger"},
                             {read.rdbDir, "/rdb"},
                             {read.connectionId, "C1"},
                             {read.account, "ACC"},
                             {read.schema, "SCH"},
                             {read.workFile, "/work"}}) {
        EXPECT_EQ(got, want);
    }

    CFilePropPage files;
    files.file = "/q/a.kqf";
    files.command = "売上";
    ASSERT_EQ(files.Apply(Dispatch(*c)), S_OK);
    CFilePropPage back;
    ASSERT_EQ(back.Load(Dispatch(*c)), S_OK);
    EXPECT_EQ(back.file, "/q/a.kqf");
    EXPECT_EQ(back.command, "売上");
    EXPECT_EQ(GetPropPageIDs(),
              (std::vector<std::string>{"TOLQ.VantorPropPage.1", "VantorCtl.CFilePropPage"}));
}

// The picker starts from the typed name; cancel keeps it, OK replaces it.
TEST(PropPages, PickerCancelKeepsTheTypedName) {
    designertest::ScriptedDialogs dialogs;
    dialogs.answers.push_back({IDCANCEL, {}});
    dialogs.answers.push_back({IDOK, {"/data/b.kqf"}});
    CFilePropPage page;
    page.file = "typed.kqf";
    page.PickFile(&dialogs);
    EXPECT_EQ(page.file, "typed.kqf");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].templateId, kIddFileDialog);
    EXPECT_EQ(dialogs.shown[0].in[1], "Vantorコマンドファイル(*.kqf)|*.kqf||");
    EXPECT_EQ(dialogs.shown[0].in[3], "typed.kqf");
    page.PickFile(&dialogs);
    EXPECT_EQ(page.file, "/data/b.kqf");
}

}  // namespace
}  // namespace designer
