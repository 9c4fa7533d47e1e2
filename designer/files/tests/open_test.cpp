// Opening command files: every result of OpenCommandFile and
// OpenCommandFile2 over compound files from the command model and flat
// files written by hand, with the questions asked, the read-only outcome,
// the database kind and the connection left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "filestest.h"
#include "flatfixtures.h"

namespace {

using filestest::CompoundFile;
using filestest::Control;
using filestest::WriteCompound;

using filestest::OtherProcessHolds;

// Marks a compound file as written by a newer version of the format.
void MakeNewer(const std::string& path) {
    // Opened transacted and exclusive, so the change reaches disk only at Commit.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr,
                             STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             root.put()),
              S_OK);
    ComPtr<IStream> contents;
    ASSERT_EQ(root->OpenStream("Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               contents.put()),
              S_OK);
    // Overwrites the two bytes at offset 2 of the Contents stream with a version one above
    // kCommandFileVersion.
    contents->Seek(2, STREAM_SEEK_SET, nullptr);
    const SHORT newer = kCommandFileVersion + 1;
    contents->Write(&newer, sizeof newer, nullptr);
    // The stream is released before the root storage is committed.
    contents = nullptr;
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// Matched against the boxes shown by substring, so each is only a distinctive part of the message
// text.
const char* const kOtherKind = "接続データベースが違う場合";
const char* const kOtherServer = "このコマンドファイルは現在のデータベース用ではありません。";
const char* const kWrongPassword = "パスワードが違います。";
const char* const kInUse = "は他のユーザーによって使用されています。";
const char* const kMissingTable = "使用されている表が見つかりません。";
const char* const kNewer = "新しいバージョンのコマンドファイルです。";
const char* const kNotFound = "が見つかりません。";

// One row of the table test: arrange prepares the file, the connection and any scripted answers,
// and want lists what the open must leave behind.
struct OpenCase {
    const char* name;
    bool second;  // OpenCommandFile2
    // Writes the file and sets the control up; answers the path to open.
    std::function<std::string(Control&)> arrange;
    bool heldByOther;  // a child process holds the file for writing meanwhile
    struct {
        SHORT result;
        LONG readOnly;      // the caller's flag afterwards (OpenCommandFile)
        bool ctrlReadOnly;  // the control's read-only flag
        SHORT dbKind;
        bool connected;
        std::vector<const char*> boxes;  // fragments of the boxes, in order
    } want;
};

// Writes the given compound file, or a default one, as sales.kqf; the cases expect the default to
// load as DB_DB2 with the single command checked after a successful open.
std::string DB2File(Control& c, CompoundFile f = {}) {
    const std::string path = c.Path("sales.kqf");
    WriteCompound(path, f);
    return path;
}

// EXPECT rather than ASSERT, so a failed connect still lets the case run and fail on its later
// checks.
std::string ConnectedTo(Control& c, const std::string& server, CompoundFile f = {}) {
    EXPECT_TRUE(c.Connect(server));
    return DB2File(c, std::move(f));
}

// Results seen here: 0 loaded, 1 password cancelled, 2 other server declined, 3 logon cancelled, 4
// read-only declined, -1 kind refused or file missing, -2 not a command file, and -3 for the other
// refusals.
const OpenCase kOpenCases[] = {
    {"DisconnectedConnectsAndLoads",
     false,
     [](Control& c) {
         // Not connected beforehand: the scripted logon supplies the server the open connects to.
         c.ScriptLogon("SALES");
         return DB2File(c);
     },
     false,
     {0, FALSE, false, DB_DB2, true, {}}},
    {"KindDiffersDisconnectedTakesTheFileKind",
     false,
     [](Control& c) {
         // The control is set to another kind; because it is not connected, the open takes the
         // file's DB_DB2 instead of refusing.
         c.ctrl().put_DBKind(DB_ORACLE);
         const std::string path = DB2File(c);
         c.ScriptLogon("sales");  // the server compares without case
         return path;
     },
     false,
     {0, FALSE, false, DB_DB2, true, {}}},
    {"KindDiffersConnectedIsRefused",
     false,
     [](Control& c) {
         c.ctrl().put_DBKind(DB_ORACLE);
         return ConnectedTo(c, "ORCL");
     },
     false,
     {-1, FALSE, false, DB_ORACLE, true, {kOtherKind}}},
    {"KindDiffersConnectedSwitchesInTheSecond",
     true,
     [](Control& c) {
         c.ctrl().put_DBKind(DB_ORACLE);
         const std::string path = ConnectedTo(c, "ORCL");
         // Queued before the open so the other-server question finds its answer; unlike the first
         // function, which refuses with -1, the second switches to the file's kind.
         c.boxes->Answer(IDYES);
         return path;
     },
     false,
     {0, FALSE, false, DB_DB2, true, {kOtherServer}}},
    {"PasswordWrongThenRight",
     false,
     [](Control& c) {
         const std::string path = ConnectedTo(c, "SALES", {.password = "Secret"});
         // Password answers are used in order: the first differs only in case and brings the
         // wrong-password box, the second matches.
         c.Password("secret");
         c.Password("Secret");
         return path;
     },
     false,
     {0, FALSE, false, DB_DB2, true, {kWrongPassword}}},
    {"PasswordCancelled",
     true,
     [](Control& c) {
         const std::string path = DB2File(c, {.password = "Secret"});
         c.Password("nope");
         // Cancelling after one wrong answer gives result 1, and the control is left unconnected.
         c.CancelPassword();
         return path;
     },
     false,
     {1, FALSE, false, DB_DB2, false, {kWrongPassword}}},
    {"OtherServerConnectedYes",
     false,
     [](Control& c) {
         const std::string path = ConnectedTo(c, "HR");
         c.boxes->Answer(IDYES);
         return path;
     },
     false,
     {0, FALSE, false, DB_DB2, true, {kOtherServer}}},
    {"OtherServerConnectedNo",
     true,
     [](Control& c) {
         const std::string path = ConnectedTo(c, "HR");
         c.boxes->Answer(IDNO);
         return path;
     },
     false,
     {2, FALSE, false, DB_DB2, true, {kOtherServer}}},
    {"OtherServerAfterConnectingNoDisconnects",
     false,
     [](Control& c) {
         const std::string path = DB2File(c);
         c.ScriptLogon("HR");
         // Declining after a logon made for this open drops that connection, whereas
         // OtherServerConnectedNo keeps the connection it already had.
         c.boxes->Answer(IDNO);
         return path;
     },
     false,
     {2, FALSE, false, DB_DB2, false, {kOtherServer}}},
    {"ConnectingCancelled",
     false,
     [](Control& c) { return DB2File(c); },
     false,
     {3, FALSE, false, DB_DB2, false, {}}},
    {"InUseConfirmedYesOpensWithoutShareFlags",
     false,
     [](Control& c) {
         // With ConfirmReadOnly on, a file in use brings a question; yes opens it read-only, so
         // both the caller's flag and the control's flag end up TRUE.
         c.ctrl().put_ConfirmReadOnly(TRUE);
         c.boxes->Answer(IDYES);
         return ConnectedTo(c, "SALES");
     },
     true,
     {0, TRUE, true, DB_DB2, true, {kInUse}}},
    {"InUseConfirmedNo",
     true,
     [](Control& c) {
         c.ctrl().put_ConfirmReadOnly(TRUE);
         c.boxes->Answer(IDNO);
         return ConnectedTo(c, "SALES");
     },
     true,
     {4, FALSE, false, DB_DB2, true, {kInUse}}},
    {"InUseNotConfirmedFailsDenyingWrites",
     false,
     [](Control& c) {
         // Without the confirmation a file held elsewhere is refused with -3, yet both read-only
         // flags still end up TRUE.
         c.ctrl().put_ConfirmReadOnly(FALSE);
         return ConnectedTo(c, "SALES");
     },
     true,
     {-3, TRUE, true, DB_DB2, true, {"使用中"}}},
    {"ReadOnlyFileOpensReadOnlyWithoutAsking",
     false,
     [](Control& c) {
         c.ctrl().put_ConfirmReadOnly(TRUE);
         // The file is made read-only after it is written; it then opens read-only with no
         // question even though ConfirmReadOnly is on.
         const std::string path = ConnectedTo(c, "SALES");
         ::chmod(path.c_str(), 0444);
         return path;
     },
     false,
     {0, TRUE, true, DB_DB2, true, {}}},
    {"NewerVersionIsTold",
     false,
     [](Control& c) {
         const std::string path = ConnectedTo(c, "SALES");
         // Applied after the file is written normally, so only its version differs.
         MakeNewer(path);
         return path;
     },
     false,
     {-3, FALSE, false, DB_DB2, true, {kNewer}}},
    {"NewerVersionDisconnected",
     true,
     [](Control& c) {
         const std::string path = DB2File(c);
         MakeNewer(path);
         return path;
     },
     false,
     {-3, FALSE, false, DB_DB2, false, {kNewer}}},
    {"FlatFileNamingAMissingTable",
     false,
     [](Control& c) {
         // A hand-built flat file whose one command uses table EMP of owner SCOTT; the open is
         // expected to refuse it with the missing-table box.
         EXPECT_TRUE(c.Connect("SALES"));
         const std::string path = c.Path("old.kqf");
         flatfix::FileLayout f;
         f.server = "SALES";
         f.owners = {"SCOTT"};
         f.tables = {{0, "EMP"}};
         const auto& db2 = flatfix::kKinds[3];
         f.commands.push_back(flatfix::TableRecord(db2, 3, "Cmd1", {}, {}));
         testsupport::WriteFileBytes(path, flatfix::FileBytes(db2, f));
         return path;
     },
     false,
     {-3, FALSE, false, DB_DB2, true, {kMissingTable}}},
    {"NotACommandFile",
     true,
     [](Control& c) {
         // Plain text is neither kind of command file: -2 and no box.
         const std::string path = c.Path("notes.txt");
         testsupport::WriteFileBytes(path, "hello, world\n");
         return path;
     },
     false,
     {-2, FALSE, false, DB_DB2, false, {}}},
    {"MissingFileIsToldEvenWithoutMessages",
     false,
     [](Control& c) {
         // Messages are turned off, yet the not-found box is still expected.
         c.ctrl().put_DispMessage(FALSE);
         return c.Path("missing.kqf");
     },
     false,
     {-1, FALSE, false, DB_DB2, false, {kNotFound}}},
};

// gtest calls this to print a failing parameter by its case name instead of dumping the struct.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenTable : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenTable, ResultAndWhatItLeaves) {
    const OpenCase& t = GetParam();
    Control c;
    const std::string path = t.arrange(c);
    std::unique_ptr<OtherProcessHolds> holder;
    // The child starts only after arrange has written the file, and holds it while holder lives.
    if (t.heldByOther) holder = std::make_unique<OtherProcessHolds>(path);
    c.rig.Take();
    // 99 is not a result any case expects, so an untouched out-parameter fails the check.
    SHORT result = 99;
    LONG readOnly = FALSE;
    // OpenCommandFile2 has no read-only out-parameter, so want.readOnly is checked only for the
    // first function.
    if (t.second) {
        ASSERT_EQ(c.ctrl().OpenCommandFile2(BSTR(path), FALSE, &result), S_OK);
    } else {
        ASSERT_EQ(c.ctrl().OpenCommandFile(BSTR(path), &readOnly, &result), S_OK);
        EXPECT_EQ(readOnly, t.want.readOnly);
    }
    EXPECT_EQ(result, t.want.result);
    EXPECT_EQ(c.ctrl().IsReadOnlyFile(), t.want.ctrlReadOnly);
    SHORT kind = 0;
    c.ctrl().get_DBKind(&kind);
    EXPECT_EQ(kind, t.want.dbKind);
    EXPECT_EQ(c.ctrl().IsConnected(), t.want.connected);
    const std::vector<std::string> boxes = c.Boxes();
    // The counts are compared first, so an extra or a missing box fails with the full list
    // printed; then box i must contain fragment i.
    ASSERT_EQ(boxes.size(), t.want.boxes.size()) << ::testing::PrintToString(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_NE(boxes[i].find(t.want.boxes[i]), std::string::npos) << "[" << boxes[i] << "]";
    }
    // A leftover scripted answer means a question the case expected was never asked.
    EXPECT_EQ(c.boxes->Pending(), 0u);
    EXPECT_TRUE(c.rig.dialogs.answers.empty());
    // Only a successful open keeps the path, loads the file's commands and holds a storage; every
    // failure must leave no storage.
    if (t.want.result == 0) {
        EXPECT_EQ(c.ctrl().commandFilePath(), path);
        EXPECT_EQ(filestest::CommandNames(c.file.get()), std::vector<std::string>{"売上"});
        EXPECT_NE(c.ctrl().openStorage(), nullptr);
    } else {
        EXPECT_EQ(c.ctrl().openStorage(), nullptr);
    }
}

// Each instance is named after its row, e.g.
// Files/OpenTable.ResultAndWhatItLeaves/PasswordCancelled.
INSTANTIATE_TEST_SUITE_P(Files, OpenTable, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A flat file loads without a password question, and leaves the path of
// the compound file before it and no storage.
TEST(OpenFlat, LoadsWithoutPasswordAndKeepsThePath) {
    Control c;
    ASSERT_TRUE(c.Connect("SALES"));
    const std::string compound = c.Path("a.kqf");
    WriteCompound(compound, {});
    SHORT result = 99;
    // A compound file is opened first, so there is an earlier path for the flat load to keep.
    ASSERT_EQ(c.ctrl().OpenCommandFile2(BSTR(compound), FALSE, &result), S_OK);
    ASSERT_EQ(result, 0);

    const auto& db2 = flatfix::kKinds[3];
    flatfix::FileLayout f;
    f.server = "SALES";
    f.commands.push_back(flatfix::SqlRecord(3, 1, "SQL1", "SELECT 1 FROM T"));
    const std::string flat = c.Path("old.kqf");
    testsupport::WriteFileBytes(flat, flatfix::FileBytes(db2, f));
    ASSERT_EQ(c.ctrl().OpenCommandFile2(BSTR(flat), FALSE, &result), S_OK);
    EXPECT_EQ(result, 0);
    // No dialog at all is expected, which includes any password question.
    EXPECT_TRUE(c.rig.dialogs.shown.empty());
    EXPECT_EQ(c.ctrl().commandFilePath(), compound);
    EXPECT_EQ(c.ctrl().openStorage(), nullptr);
    EXPECT_EQ(filestest::CommandNames(c.file.get()), std::vector<std::string>{"SQL1"});
    EXPECT_TRUE(c.Boxes().empty());
}

// The hidden tree after a load: the compact layout hides it in
// OpenCommandFile, OpenCommandFile2 takes the file's flag.
TEST(OpenHideTree, CompactLayoutAndTheFileFlag) {
    for (bool second : {false, true}) {
        Control c;
        c.ctrl().put_ViewStyle(0);
        ASSERT_TRUE(c.Connect("SALES"));
        const std::string path = c.Path("a.kqf");
        // The file says the tree is shown, so the expected hidden tree after OpenCommandFile comes
        // from the layout, not from the file.
        WriteCompound(path, {.hideTree = FALSE});
        SHORT result = 99;
        LONG ro = FALSE;
        if (second) {
            c.ctrl().OpenCommandFile2(BSTR(path), FALSE, &result);
        } else {
            c.ctrl().OpenCommandFile(BSTR(path), &ro, &result);
        }
        ASSERT_EQ(result, 0);
        LONG hide = -1;
        c.ctrl().get_HideTree(&hide);
        EXPECT_EQ(hide, second ? FALSE : TRUE) << second;
    }
}

// SQL Server: the connection's option wins over the file's in
// OpenCommandFile; OpenCommandFile2 keeps the file's.
TEST(OpenSqlServer, TheConnectOptionThatWins) {
    for (bool second : {false, true}) {
        Control c(DB_SQLSERVER);
        // The dynamic_cast on a reference throws std::bad_cast if any other dialog appears; the
        // database typed here, live, is the one OpenCommandFile carries into the file's option.
        c.rig.logonDialogs.steps.push_back([](designer::LogonDialog& d) {
            auto& dlg = dynamic_cast<designer::CConnectSQLServerDlg&>(d);
            dlg.TypeServer("SRV");
            dlg.databaseText = "live";
            dlg.userText = "sa";
            dlg.OnOK();
        });
        LONG done = FALSE;
        c.ctrl().Connect(FALSE, &done);
        ASSERT_TRUE(done);
        const std::string path = c.Path("a.kqf");
        WriteCompound(path, {.kind = DB_SQLSERVER,
                             .server = "SRV",
                             .connectOption = "Trusted_Connection=No;database=file;"});
        SHORT result = 99;
        LONG ro = FALSE;
        if (second) {
            c.ctrl().OpenCommandFile2(BSTR(path), FALSE, &result);
        } else {
            c.ctrl().OpenCommandFile(BSTR(path), &ro, &result);
        }
        ASSERT_EQ(result, 0);
        BSTR option;
        c.file->get_ConnectOption(&option);
        // Only the database entry differs between the two; the file's Trusted_Connection part
        // stays in both.
        EXPECT_EQ(option.str(), second ? "Trusted_Connection=No;database=file;"
                                       : "Trusted_Connection=No;database=live;");
    }
}

}  // namespace

namespace {

// Invoked late, OpenCommandFile hands its read-only flag back through the
// reference the caller passed.
TEST(OpenLate, TheReadOnlyFlagByReference) {
    Control c;
    ASSERT_TRUE(c.Connect("SALES"));
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {});
    ::chmod(path.c_str(), 0444);
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    // IDispatch takes arguments in reverse order: args[1] is the path and args[0] the by-reference
    // flag the call writes through.
    VARIANT args[2];
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &readOnly;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = BSTR(path);
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    ASSERT_EQ(
        c.ctrl().Invoke(149, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 0);
    // The file was made unwritable, so the flag comes back VARIANT_TRUE through the pointer.
    EXPECT_EQ(readOnly, VARIANT_TRUE);
}

}  // namespace
