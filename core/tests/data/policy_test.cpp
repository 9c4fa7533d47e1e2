// The security policy in the data object, through the test driver modules:
// the answers without a policy, the logon through a policy file written by
// QorSecMan, the refusals of a policy that cannot be had, the named alias set
// that never widens a logged-on user, the logon values written back, the
// data source list and the managing server.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "api/arrays.h"
#include "commands.h"
#include "datatest.h"
#include "policyfiles.h"
#include "settings/profile.h"
#include "settings/registry.h"
#include "storage/storage.h"
#include "testsupport/socketserver.h"

namespace {

using namespace datatest;
using namespace policytest;

// Calls one LONG getter of IVantorData through a member pointer and checks its HRESULT; -99 shows
// a getter that wrote nothing.
LONG Ask(IVantorData* data, HRESULT (IVantorData::*member)(LONG*)) {
    LONG value = -99;
    EXPECT_EQ((data->*member)(&value), S_OK);
    return value;
}

// Unlike Ask, the HRESULT of IsUseable is not checked, so a failing call shows only as the -99
// sentinel.
LONG Useable(IVantorData* data, const char* owner, const char* table) {
    LONG value = -99;
    data->IsUseable(BSTR(owner), BSTR(table), &value);
    return value;
}

class PolicyTest : public DataTest {
  protected:
    // Policy files live under the fixture's settings root, while AliasInfo.ini goes into the
    // module folder.
    std::filesystem::path PolicyPath(const char* name = "policy.pol") const {
        return settings_.root() / name;
    }
    // A data object with the policy file set, of no kind yet.
    ComPtr<IVantorData> WithPolicy(const std::filesystem::path& file) {
        // No kind is set: a policy logon takes its kind from the data source, as the DB_ORACLE
        // read back after the connect shows.
        auto data = NewData();
        data->put_PolicyFile(BSTR(file.string()));
        return data;
    }
    // Writes both keys of the Alias section of AliasInfo.ini in the module folder. A relative file
    // name there is resolved against that folder, as the named alias set test relies on.
    void WriteAliasIni(const std::string& file, const std::string& set) {
        const std::string ini = (settings_.module() / "AliasInfo.ini").string();
        WritePrivateProfileString("Alias", "AliasFileName", file.c_str(), ini.c_str());
        WritePrivateProfileString("Alias", "ApplyName", set.c_str(), ini.c_str());
    }
};

// A plain DB_ORACLE connect with no policy file: only CanEditSQL is on, tables and columns are
// usable, aliases fall back to the real names, the alias info answers 0 with no rows and the data
// source list answers -1.
TEST_F(PolicyTest, WithoutAPolicyEverythingIsUsableAndNothingIsAllowedBeyond) {
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    struct Case {
        const char* member;
        HRESULT (IVantorData::*ask)(LONG*);
        LONG expected;
    };
    const Case cases[] = {
        {"CanEditSQL", &IVantorData::CanEditSQL, 1},
        {"IsUpdateVantor", &IVantorData::IsUpdateVantor, 0},
        {"IsInsertVantor", &IVantorData::IsInsertVantor, 0},
        {"IsDeleteVantor", &IVantorData::IsDeleteVantor, 0},
        {"IsAutoMacroMode", &IVantorData::IsAutoMacroMode, 0},
        {"IsHideDBTree", &IVantorData::IsHideDBTree, 0},
        {"IsUsedAlias", &IVantorData::IsUsedAlias, 0},
        {"MaxRecord", &IVantorData::get_MaxRecord, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(data.get(), c.ask), c.expected) << c.member;
    EXPECT_EQ(Useable(data.get(), "SCOTT", "EMP"), 1);
    LONG value = -99;
    data->IsUseableColumn(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &value);
    EXPECT_EQ(value, 1);
    data->IsAliasTable(BSTR("SCOTT"), BSTR("EMP"), &value);
    EXPECT_EQ(value, 0);
    data->GetAliasConditionNum(BSTR("SCOTT"), BSTR("EMP"), &value);
    EXPECT_EQ(value, 0);
    BSTR text;
    data->GetTableAlias(BSTR("SCOTT"), BSTR("EMP"), &text);
    EXPECT_EQ(text, BSTR("EMP"));
    data->GetColumnAlias(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &text);
    EXPECT_EQ(text, BSTR("SAL"));
    data->GetAliasColumnSetting(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &text);
    EXPECT_EQ(text, BSTR("SAL"));
    VARIANT rows;
    LONG ret = -99;
    data->GetAliasInfo(600, BSTR(""), &rows, &ret);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(rows.vt, VT_EMPTY);
    data->GetDataSourceList(&rows, &ret);
    EXPECT_EQ(ret, -1);
}

TEST_F(PolicyTest, ALoggedOnUserConnectsWithThePolicysAccountAndRights) {
    // The policy holds SalesSource alone and no alias sets. SCOTT, HR and SYS are scripted as the
    // driver's owner catalog, of which the owner list later shows only SCOTT and HR.
    WritePolicy(PolicyPath(), {{SalesSource()}, {}});
    for (const char* owner : {"SCOTT", "HR", "SYS"}) CatalogLine(Oracle(), ZAN_INFO_OWNER, {owner});
    auto data = WithPolicy(PolicyPath());
    data->put_MaxRecord(9999);
    // The user logs on with the data source's name as server and the policy's user and password.
    // The driver receives the data source's account (orasrv, dbuser, dbpw) instead, while
    // GetServerName still answers the data source's name.
    const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
    ASSERT_EQ(r.ok, 1) << LastError(data.get());
    EXPECT_EQ(r.result, ZAN_OK);
    EXPECT_EQ(Oracle().CallsOf("ZanConnect"),
              std::vector<std::string>{"ZanConnect\torasrv\t768\tdbuser\tdbpw"});
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ORACLE);
    BSTR server;
    data->GetServerName(&server);
    EXPECT_EQ(server, BSTR("営業"));
    EXPECT_EQ(Owners(data.get()), (std::vector<std::string>{"SCOTT", "HR"}));
    EXPECT_EQ(Useable(data.get(), "SCOTT", "EMP"), 1);
    EXPECT_EQ(Useable(data.get(), "SCOTT", "DEPT"), 0);
    EXPECT_EQ(Useable(data.get(), "HR", "SAL"), 1);
    // The owner コマンドリスト is usable even though the owner list never names it.
    EXPECT_EQ(Useable(data.get(), "コマンドリスト", "月報"), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsInsertVantor), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsUpdateVantor), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsDeleteVantor), 0);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsAutoMacroMode), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsUsedAlias), 1);
    // The data source's limit replaces the one set before.
    EXPECT_EQ(Ask(data.get(), &IVantorData::get_MaxRecord), 50);
    // The same limit is seen through the IQorApi interface of the same object.
    ComPtr<IQorApi> api;
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    LONG apiLimit = 0;
    api->get_MaxRecord(&apiLimit);
    EXPECT_EQ(apiLimit, 50);

    // Disconnected, the rights answer as without a policy.
    LONG done = 0;
    data->Disconnect(&done);
    EXPECT_EQ(Useable(data.get(), "SCOTT", "DEPT"), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsInsertVantor), 0);
}

// Patches the file's "Contents": its version, or its length.
void PatchContents(const std::filesystem::path& file, std::optional<WORD> version,
                   std::optional<ULONG> length) {
    // Opens the compound file exclusively, then overwrites the two bytes at offset 2 of Contents
    // or truncates that stream to the given length. Commit makes the change reach the file. An
    // ASSERT failure returns early from this void helper.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                             0, root.put()),
              S_OK);
    ComPtr<IStream> contents;
    ASSERT_EQ(root->OpenStream("Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               contents.put()),
              S_OK);
    if (version) {
        contents->Seek(2, STREAM_SEEK_SET, nullptr);
        ULONG written = 0;
        contents->Write(&*version, sizeof *version, &written);
    }
    if (length) {
        contents->SetSize(*length);
    }
    ASSERT_EQ(root->Commit(0), S_OK);
}

// Flips one bit of a stream of the file, as a bit changed on disk or by hand.
void FlipBit(const std::filesystem::path& file, const char* stream, ULONG at, int bit) {
    // Reads the byte at offset at, XORs it with 1 << bit and writes it back in place. Reading
    // first keeps every other bit, so the file differs in exactly one bit; for example, bit 0
    // turns an even byte odd.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                             0, root.put()),
              S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(root->OpenStream(stream, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, s.put()),
              S_OK);
    s->Seek(at, STREAM_SEEK_SET, nullptr);
    char byte = 0;
    ULONG done = 0;
    s->Read(&byte, 1, &done);
    ASSERT_EQ(done, 1u);
    byte = static_cast<char>(byte ^ (1 << bit));
    s->Seek(at, STREAM_SEEK_SET, nullptr);
    s->Write(&byte, 1, &done);
    ASSERT_EQ(root->Commit(0), S_OK);
}

// Every case must end in ZAN_LOGON_DENIED before any ZanConnect reaches the driver, with exactly
// one box equal to the last error, which starts with the standard logon text and never contains
// the typed password.
TEST_F(PolicyTest, APolicyThatCannotBeHadRefusesTheConnectBeforeTheDriver) {
    const std::filesystem::path good = PolicyPath();
    // A second data source whose only user is marked invalid, used by the disabled-account case
    // and by the flipped-bit file.
    Source invalid = SalesSource();
    invalid.name = "経理";
    invalid.users[0].name = "suzuki";
    invalid.users[0].invalid = true;
    // A data source whose alias set the file does not list: admitted, its
    // users would lose the set's fixed row conditions.
    Source unlisted = SalesSource();
    unlisted.name = "総務";
    unlisted.aliasSet = "未登録";
    WritePolicy(good, {{SalesSource(), invalid, unlisted}, {}});
    const std::filesystem::path text = PolicyPath("text.pol");
    // A plain text file where a compound file is expected.
    std::ofstream(text) << "[policy]\nnot a compound file\n";
    const std::filesystem::path newer = PolicyPath("newer.pol");
    WritePolicy(newer, {{SalesSource()}, {}});
    // The patched version is one the newer-version case expects to be refused.
    PatchContents(newer, WORD{261}, std::nullopt);
    const std::filesystem::path cut = PolicyPath("cut.pol");
    WritePolicy(cut, {{SalesSource()}, {}});
    // Contents is cut to 9 bytes, so its record cannot be read whole.
    PatchContents(cut, std::nullopt, 9);
    const std::filesystem::path locked = PolicyPath("locked.pol");
    WritePolicy(locked, {{SalesSource()}, {}});
    // One bit of the user list changed after the save (the disabled flag,
    // a password or a name: any of them).
    const std::filesystem::path flipped = PolicyPath("flipped.pol");
    WritePolicy(flipped, {{SalesSource(), invalid}, {}});
    // Bit 0 of byte 60 of UserList; the check must notice the change whichever field that byte
    // belongs to.
    FlipBit(flipped, "UserList", 60, 0);

    struct Case {
        const char* what;
        std::filesystem::path file;
        Logon logon;
        std::string cause;  // in the text after the standard one; empty: none
        const char* aliasSet = nullptr;
        // The set comes from this file of "AliasInfo.ini", without a policy
        // file; the text names it.
        const char* aliasFile = nullptr;
        bool namesTheFile = true;
    };
    const Case cases[] = {
        {"missing file",
         PolicyPath("none.pol"),
         {"営業", "tanaka", "pw"},
         "ファイルがありません。"},
        {"not a compound file",
         text,
         {"営業", "tanaka", "pw"},
         "ポリシーファイルの形式ではありません。"},
        {"newer version", newer, {"営業", "tanaka", "pw"}, "バージョンが違います。"},
        {"record cut short", cut, {"営業", "tanaka", "pw"}, "読み込めません。"},
        {"locked by a writer",
         locked,
         {"営業", "tanaka", "pw"},
         "ほかのプロセスが書き込み中です。"},
        {"wrong password", good, {"営業", "tanaka", "nope"}, ""},
        {"disabled account", good, {"経理", "suzuki", "pw"}, ""},
        {"unknown data source", good, {"人事", "tanaka", "pw"}, ""},
        {"alias set the file lacks",
         good,
         {"営業", "tanaka", "pw"},
         "エイリアス \"無い\" がありません。",
         "無い"},
        {"alias file missing",
         settings_.module() / "gone.pol",
         {"営業", "tanaka", "pw"},
         "ファイルがありません。",
         "営業部",
         "gone.pol"},
        {"one bit changed after the save",
         flipped,
         {"経理", "suzuki", "pw"},
         "ポリシーファイルが書き換えられています。"},
        {"alias set of the data source not listed",
         good,
         {"総務", "tanaka", "pw"},
         "データソース \"総務\" のエイリアス \"未登録\" がポリシーファイルにありません。",
         nullptr,
         nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the driver script makes the empty-ZanConnect check cover this case alone.
        Oracle().reset(DB_ORACLE);
        // Each case starts without AliasInfo.ini, so an alias set written by an earlier case
        // cannot leak into a later one.
        std::filesystem::remove(settings_.module() / "AliasInfo.ini");
        // Without its own alias file, a case's INI names the good policy file.
        if (c.aliasSet) WriteAliasIni(c.aliasFile ? c.aliasFile : good.string(), c.aliasSet);
        ComPtr<IStorage> writer;
        // A transacted writer opened with deny-none holds the locked file open during the connect.
        // It is released when writer leaves scope at the end of the iteration.
        if (c.file == locked) {
            ASSERT_EQ(StgOpenStorage(locked.c_str(), nullptr,
                                     STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE,
                                     nullptr, 0, writer.put()),
                      S_OK);
        }
        // The alias-file case has no policy file at all; its set is reached only through
        // AliasInfo.ini.
        auto data = c.aliasFile ? NewData() : WithPolicy(c.file);
        // The kind is set directly, because the refused connect never gets as far as the policy's
        // kind.
        data->put_DBKind(DB_ORACLE);
        const std::size_t before = shown().size();
        const Connected r = Connect(data.get(), c.logon);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.result, ZAN_LOGON_DENIED);
        EXPECT_TRUE(Oracle().CallsOf("ZanConnect").empty());
        const std::string error = LastError(data.get());
        // rfind with position 0 checks that the error starts with the standard text.
        EXPECT_EQ(error.rfind("接続に失敗しました。", 0), 0u) << error;
        if (!c.cause.empty()) {
            // The unlisted-set case names the data source and the set, not the file, so the file
            // check is skipped for it.
            if (c.namesTheFile) {
                EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
            }
            EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        }
        // The wrong password typed in one case must never appear in the reported text.
        EXPECT_EQ(error.find("nope"), std::string::npos);
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_EQ(shown().back(), error);
        // After the refusal no policy rights remain: DEPT, which the policy closes, answers usable
        // as it does without a policy.
        EXPECT_EQ(Useable(data.get(), "SCOTT", "DEPT"), 1);
    }
}

// The data source's kind cannot be taken while another connection is open:
// the connect ends before the driver is asked.
TEST_F(PolicyTest, ADataSourceKindThatCannotBeSetEndsTheConnect) {
    // The data source asks for qorDB_DB2 while the object already holds an open DB_ORACLE
    // connection; the policy file is set only after that connect.
    Source s = SalesSource();
    s.kind = qorDB_DB2;
    WritePolicy(PolicyPath(), {{s}, {}});
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    data->put_PolicyFile(BSTR(PolicyPath().string()));
    const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.result, ZAN_LOGON_DENIED);
    EXPECT_TRUE(Db2().CallsOf("ZanConnect").empty());
    // The error names the refused kind by its number.
    EXPECT_NE(LastError(data.get()).find("データベースの種類 (4)"), std::string::npos)
        << LastError(data.get());
    // The refused switch leaves the kind as it was.
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ORACLE);
}

// The data source applies the set "基本" with a fixed condition on
// SCOTT.EMP; the set "営業部" names the same table otherwise.
Policy WithAliasSets() {
    Source s = SalesSource();
    s.aliasSet = "基本";
    s.fixed = {{"SCOTT", "EMP", "DEPTNO", "10"}};
    AliasSet basic{"基本",
                   {{"SCOTT", "EMP", "社員", {{"ENAME", "名前"}, {"DEPTNO", "部門"}}}},
                   {{"SCOTT", "EMP", "ENAME", "'X%'", 6}}};
    AliasSet sales{"営業部",
                   {{"SCOTT", "EMP", "従業員", {{"ENAME", "氏名"}, {"DEPTNO", "部"}, {"SAL", ""}}}},
                   {{"SCOTT", "EMP", "SAL", "0", 2}}};
    return {{s}, {basic, sales}};
}

// Formats each alias condition as column, operator code and parameter; for example, the SAL entry
// of the set 営業部, with operator 2 and parameter "0", gives "SAL 2 0". A row whose ok flag is 0
// gets " (none)" appended.
std::vector<std::string> Conditions(IVantorData* data, const char* owner, const char* table) {
    LONG count = 0;
    data->GetAliasConditionNum(BSTR(owner), BSTR(table), &count);
    std::vector<std::string> terms;
    for (LONG i = 0; i < count; ++i) {
        BSTR column, param;
        SHORT type = 0, andOr = -1, op = -1, open = -1, close = -1;
        LONG ok = 0;
        data->GetAliasConditionInfo(BSTR(owner), BSTR(table), i, &column, &type, &andOr, &op,
                                    &param, &open, &close, &ok);
        terms.push_back(column.str() + " " + std::to_string(op) + " " + param.str() +
                        (ok ? "" : " (none)"));
    }
    return terms;
}

TEST_F(PolicyTest, ANamedAliasSetReplacesOnlyTheAliasesOfALoggedOnUser) {
    WritePolicy(PolicyPath(), WithAliasSets());
    // The INI's relative file name is its neighbour.
    std::filesystem::copy_file(PolicyPath(), settings_.module() / "sales.pol");
    WriteAliasIni("sales.pol", "営業部");

    auto data = WithPolicy(PolicyPath());
    const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
    ASSERT_EQ(r.ok, 1) << LastError(data.get());
    BSTR alias;
    data->GetTableAlias(BSTR("SCOTT"), BSTR("EMP"), &alias);
    EXPECT_EQ(alias, BSTR("従業員"));
    data->GetColumnAlias(BSTR("SCOTT"), BSTR("EMP"), BSTR("ENAME"), &alias);
    EXPECT_EQ(alias, BSTR("氏名"));
    LONG value = -1;
    data->IsUseableColumn(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &value);
    // SAL has an empty alias in the named set, and the column answers unusable.
    EXPECT_EQ(value, 0);
    // The named set's own condition, then the data source's fixed one; not
    // the conditions of the set the data source applies.
    EXPECT_EQ(Conditions(data.get(), "SCOTT", "EMP"),
              (std::vector<std::string>{"DEPTNO 0 10", "SAL 2 0"}));
    // The logon's tables, rights and limit stay.
    EXPECT_EQ(Useable(data.get(), "SCOTT", "DEPT"), 0);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsUpdateVantor), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::IsAutoMacroMode), 1);
    EXPECT_EQ(Ask(data.get(), &IVantorData::get_MaxRecord), 50);

    // Without a logon the set's own policy applies: every table, no rights.
    auto other = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(other.get()).ok, 1) << LastError(other.get());
    other->GetTableAlias(BSTR("SCOTT"), BSTR("EMP"), &alias);
    EXPECT_EQ(alias, BSTR("従業員"));
    EXPECT_EQ(Useable(other.get(), "SCOTT", "DEPT"), 1);
    EXPECT_EQ(Ask(other.get(), &IVantorData::IsUpdateVantor), 0);
    EXPECT_EQ(Conditions(other.get(), "SCOTT", "EMP"), std::vector<std::string>{"SAL 2 0"});
}

// The alias set's select lists reach the result columns, and the API object
// shows their texts for the stored values.
TEST_F(PolicyTest, AliasSelectListsNameTheValuesOfResultColumns) {
    // ID has no select list and KIND maps 甲 to A and 乙 to B, so the counts are 0 and 2. The
    // records show the texts for A and B, while C, which is not listed, stays as stored.
    Source s = SalesSource();
    s.aliasSet = "基本";
    AliasSet set{"基本",
                 {{"SCOTT",
                   "EMP",
                   "社員",
                   {{"ID", "番号", 3}, {"KIND", "区分", 1, {{"甲", "A"}, {"乙", "B"}}}}}},
                 {}};
    WritePolicy(PolicyPath(), {{s}, {set}});
    Oracle().addColumn("ID", 4, 1, 0);
    Oracle().addColumn("KIND", 11, 1, 0);
    for (std::vector<const char*> row :
         {std::vector<const char*>{"1", "A"}, {"2", "B"}, {"3", "C"}}) {
        Oracle().addRow(row.data(), static_cast<std::uint32_t>(row.size()));
    }
    auto data = WithPolicy(PolicyPath());
    ASSERT_EQ(Connect(data.get(), {"営業", "tanaka", "pw"}).ok, 1) << LastError(data.get());
    auto cmd = AddCommand(data.get(), "社員一覧", "SCOTT", "EMP",
                          {{"ID", TYPE_SBCS, 1, 4}, {"KIND", TYPE_SBCS, 1, 2}});
    LONG ok = 0;
    // Only the IDs of the select values are stored in the rows; the texts come from the alias set
    // when the records are read.
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    ASSERT_EQ(ok, 1) << LastError(data.get());
    auto result = Current(data.get());
    LONG values[2] = {-1, -1};
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IDispatch> d;
        result->GetColumn(i, d.put());
        coretest::QueryAs<IQueryColumn>(d.get())->GetSelectValueNum(&values[i]);
    }
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"1|甲", "2|乙", "3|C"}));
}

TEST_F(PolicyTest, TheLogonGetsThePolicysValuesBackWithoutAnyPassword) {
    // An ODBC-kind data source with an empty user, so the connection text the driver reports is
    // what goes back into the logon.
    Source s = SalesSource();
    s.kind = qorDB_ODBC;
    s.server = "倉庫";
    s.user = "";  // the data source completes the connection
    s.rdbKind = qorRDB_OTHER;
    s.accountName = "会計";
    s.rdbSchema = "sch";
    WritePolicy(PolicyPath(), {{s}, {}});
    Db2().reset(DB_ODBC);
    // PWD, Password with a braced value and MyPwdHint are all dropped from the server text written
    // back, while Extra's braced value is kept whole even though it contains PWD=.
    Db2().setConnectText("DSN=倉庫;UID=u;PWD=p;Password={x;y};MyPwdHint=z;Extra={a;PWD=b};Mode=1");
    auto data = WithPolicy(PolicyPath());
    ComPtr<ILogonInfo> logon = MakeLogon({"営業", "tanaka", "pw"});
    Connected r;
    ASSERT_EQ(data->ConnectOnly(logon.get(), &r.result, &r.ok), S_OK);
    ASSERT_EQ(r.ok, 1) << LastError(data.get());
    BSTR text;
    logon->get_Server(&text);
    EXPECT_EQ(text, BSTR("DSN=倉庫;UID=u;Extra={a;PWD=b};Mode=1"));
    logon->get_AccountName(&text);
    EXPECT_EQ(text, BSTR("会計"));
    logon->get_RDBSchema(&text);
    EXPECT_EQ(text, BSTR("sch"));
    RDB_KIND rdb = RDB_NONE;
    logon->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, RDB_OTHER);
    // What the user typed stays: the password is never written back.
    logon->get_Password(&text);
    EXPECT_EQ(text, BSTR("pw"));
    data->GetServerName(&text);
    EXPECT_EQ(text, BSTR("営業"));
}

// NEC's logon fields come from the policy, whatever the user typed, and go
// back into the logon.
TEST_F(PolicyTest, NecLogonFieldsComeFromThePolicy) {
    // The driver receives the policy's account, connection id, directories, schema and RDB kind.
    // The typed account 自分 and RDB_AVX are overwritten in the logon and in the data object.
    Source s = SalesSource();
    s.kind = qorDB_NEC;
    s.accountName = "会計";
    s.connectionId = "c1";
    s.rdbDir = "/rdb";
    s.rdbWorkFile = "work";
    s.rdbSchema = "sch";
    s.rdbKind = qorRDB_RIQS2;
    WritePolicy(PolicyPath(), {{s}, {}});
    auto data = WithPolicy(PolicyPath());
    Logon typed{"営業", "tanaka", "pw"};
    typed.rdbKind = RDB_AVX;
    ComPtr<ILogonInfo> logon = MakeLogon(typed);
    logon->put_AccountName(BSTR("自分"));
    Connected r;
    ASSERT_EQ(data->Connect(logon.get(), &r.result, &r.ok), S_OK);
    ASSERT_EQ(r.ok, 1) << LastError(data.get());
    EXPECT_EQ(
        Nec().CallsOf("ZanConnect"),
        std::vector<std::string>{"ZanConnect\torasrv\tdbuser\tdbpw\t会計\tc1\t/rdb\twork\tsch\t1"});
    BSTR text;
    logon->get_AccountName(&text);
    EXPECT_EQ(text, BSTR("会計"));
    RDB_KIND rdb = RDB_NONE;
    logon->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, RDB_RIQS2);
    data->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, RDB_RIQS2);
}

TEST_F(PolicyTest, TheDataSourceListComesFromThePolicyFile) {
    Source second = SalesSource();
    second.name = "経理";
    WritePolicy(PolicyPath(), {{SalesSource(), second}, {}});
    // A policy with no data sources still answers 0, with an empty list.
    WritePolicy(PolicyPath("empty.pol"), {});
    struct Case {
        std::filesystem::path file;
        const char* webService;
        LONG ret;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {PolicyPath(), "", 0, {"営業", "経理"}},
        {PolicyPath("empty.pol"), "", 0, {}},
        {PolicyPath("none.pol"), "", -1, {}},
        // In web-service mode no policy file is opened.
        {PolicyPath(), "http://ws/", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + c.webService);
        auto data = WithPolicy(c.file);
        // An empty web-service string keeps the policy file in use.
        data->put_WebService(BSTR(c.webService));
        VARIANT list;
        LONG ret = -99;
        ASSERT_EQ(data->GetDataSourceList(&list, &ret), S_OK);
        EXPECT_EQ(ret, c.ret);
        if (c.ret == 0) {
            EXPECT_EQ(list.vt, VT_ARRAY | VT_BSTR);
            // The fallback {"?"} makes a value that is not a text array fail the comparison
            // instead of passing as an empty list.
            EXPECT_EQ(qorapi::TextsOf(list).value_or(std::vector<std::string>{"?"}), c.names);
        } else {
            EXPECT_EQ(list.vt, VT_EMPTY);
        }
    }
}

// A local socket server registered under the name mgr; Answer sets its reply to the request
// isuseqorsecman.
class ManagingServer : public PolicyTest {
  protected:
    // The member server is built before the body runs, so it is already listening when the
    // registry value points mgr at its socket.
    ManagingServer() : manager_(settings_.root() / "mgr.sock") {
        RegSetString(HKEY_LOCAL_MACHINE, kServers, "mgr", (settings_.root() / "mgr.sock").string());
    }
    static constexpr char kServers[] = "Software\\TOLQ\\Vantor\\Servers";
    testsupport::SocketServer manager_;
};

TEST_F(ManagingServer, ItsAnswerChoosesThePolicyFileOrTheAliasSet) {
    const std::string file = PolicyPath().string();
    // gone is registered with a socket path no server listens on.
    RegSetString(HKEY_LOCAL_MACHINE, kServers, "gone", (settings_.root() / "gone.sock").string());
    struct Case {
        const char* server;
        std::string reply;
        std::string answer;
        std::string policyFile;
        LONG usedAlias;
    };
    // A reply starting with 2 chooses the alias set: no answer, no policy file, aliases used.
    // Starting with 1 it chooses the file, which becomes both the answer and the policy file. A 0,
    // an empty reply or an unreachable server changes nothing.
    const Case cases[] = {
        {"mgr", "2;" + file + ";営業部;0", "", "", 1},
        {"mgr", "1;" + file + ";;0", file, file, 1},
        {"mgr", "0;;;", "", "", 0},
        {"mgr", "", "", "", 0},
        {"gone", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        manager_.Answer("isuseqorsecman", c.reply);
        auto data = NewData(DB_ORACLE);
        BSTR answer("x");
        ASSERT_EQ(data->SetManagingServer(BSTR(c.server), &answer), S_OK);
        EXPECT_EQ(answer.str(), c.answer);
        BSTR policy;
        data->get_PolicyFile(&policy);
        EXPECT_EQ(policy.str(), c.policyFile);
        EXPECT_EQ(Ask(data.get(), &IVantorData::IsUsedAlias), c.usedAlias);
    }
}

TEST_F(ManagingServer, ANamedFileThatIsNotAbsoluteRefusesTheConnect) {
    // A relative file name is still handed back as the answer, but the connect refuses it before
    // the driver is called.
    manager_.Answer("isuseqorsecman", "1;policy.pol;;0");
    auto data = NewData(DB_ORACLE);
    BSTR answer;
    data->SetManagingServer(BSTR("mgr"), &answer);
    EXPECT_EQ(answer, BSTR("policy.pol"));
    const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
    EXPECT_EQ(r.result, ZAN_LOGON_DENIED);
    EXPECT_TRUE(Oracle().CallsOf("ZanConnect").empty());
    EXPECT_NE(LastError(data.get()).find("絶対パスではありません。"), std::string::npos);
}

// A managing server of another user is not asked: nothing changes. As root
// the server runs as "nobody".
TEST_F(ManagingServer, AServerOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
    const std::filesystem::path path = settings_.root() / "other.sock";
    RegSetString(HKEY_LOCAL_MACHINE, kServers, "other", path.string());
    // The parent binds the socket before forking. The child takes uid and gid 65534 before it
    // listens and answers, so the server answering belongs to another user.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int ready[2];
    // The pipe lets the parent wait until the child listens, so the request is not made before the
    // server is up.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        listen(fd, 1);
        (void)!write(ready[1], "r", 1);
        // Answers whoever comes, until the parent ends it.
        for (;;) {
            const int client = accept(fd, nullptr, nullptr);
            if (client < 0) _exit(3);
            // The reply names a policy file; 19 is its length in bytes.
            send(client, "1;/srv/other.pol;;0", 19, MSG_NOSIGNAL);
            close(client);
        }
    }
    // The parent closes its copy of the listening socket; only the child serves it.
    close(fd);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    auto data = NewData(DB_ORACLE);
    BSTR answer("x");
    EXPECT_EQ(data->SetManagingServer(BSTR("other"), &answer), S_OK);
    // The server answered as another user, so SetManagingServer still returns S_OK but with an
    // empty answer and no policy file.
    EXPECT_EQ(answer, BSTR(""));
    BSTR policy;
    data->get_PolicyFile(&policy);
    EXPECT_EQ(policy, BSTR(""));
    // Without the server's policy nothing is connected.
    const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
    EXPECT_EQ(r.result, ZAN_LOGON_DENIED);
    EXPECT_TRUE(Oracle().CallsOf("ZanConnect").empty());
    EXPECT_NE(LastError(data.get()).find("管理サーバー \"other\" の応答を確認できません。"),
              std::string::npos)
        << LastError(data.get());
    // The child loops forever, so it is ended with SIGTERM and reaped before the pipe ends are
    // closed.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
