// Data sources: their user-rights entries, the members that reach the logon
// account, the table list and the fixed conditions, a deep Copy, and a data
// source stored in a compound file on disk.
#include <gtest/gtest.h>

#include "aliasstandin.h"
#include "fixtures.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/users.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"

namespace {

using namespace secmantest;
using coretest::Create;
using coretest::IsDirty;
using coretest::SaveStream;

std::string UserNames(IDataSourceInfo* source) {
    // Joins the names in list order with single spaces. An empty list gives "".
    LONG n = 0;
    source->GetUserNum(&n);
    std::string out;
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        source->GetUserName(i, &name);
        out += (i ? " " : "") + name.str();
    }
    return out;
}

// Entry names ignore case the way element names of the storage do: Latin,
// Greek, Cyrillic and full-width letters fold, other characters do not.
TEST(DataSources, UserRightsEntries) {
    // The steps run in order on one data source. after is the whole list once the step is done,
    // and is null for "is" steps, which change nothing.
    struct Step {
        const char* op;
        const char* name;
        LONG ret;
        const char* after;
    } steps[] = {
        {"add", "yamada", 1, "yamada"},
        {"add", "YAMADA", 0, "yamada"},
        {"add", "", 0, "yamada"},
        {"add", nullptr, 0, "yamada"},
        {"add", "äbc", 1, "yamada äbc"},
        {"add", "ÄBC", 0, "yamada äbc"},
        {"add", "ｙａｍａｄａ", 1, "yamada äbc ｙａｍａｄａ"},
        {"add", "ＹＡＭＡＤＡ", 0, "yamada äbc ｙａｍａｄａ"},
        {"add", "ß", 1, "yamada äbc ｙａｍａｄａ ß"},
        {"add", "SS", 1, "yamada äbc ｙａｍａｄａ ß SS"},
        {"add", "やまだ", 1, "yamada äbc ｙａｍａｄａ ß SS やまだ"},
        {"add", "ヤマダ", 1, "yamada äbc ｙａｍａｄａ ß SS やまだ ヤマダ"},
        {"is", "Yamada", 1, nullptr},
        {"is", "yamad", 0, nullptr},
        {"remove", "ÄbC", 1, "yamada ｙａｍａｄａ ß SS やまだ ヤマダ"},
        {"remove", "nobody", 0, "yamada ｙａｍａｄａ ß SS やまだ ヤマダ"},
        {"remove", "ss", 1, "yamada ｙａｍａｄａ ß やまだ ヤマダ"},
    };
    // Examples of the folding: "ÄBC" is refused as a copy of "äbc", and "ＹＡＭＡＤＡ" as a copy of
    // "ｙａｍａｄａ". "ß" and "SS" are both kept, and removing "ss" takes "SS" but leaves "ß".
    auto source = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + (s.name ? s.name : "(null)"));
        LONG ret = -1;
        std::string op = s.op;
        if (op == "add") source->AddUser(BSTR(s.name), &ret);
        if (op == "remove") source->RemoveUser(BSTR(s.name), &ret);
        if (op == "is") source->IsUser(BSTR(s.name), &ret);
        EXPECT_EQ(ret, s.ret);
        if (s.after) EXPECT_EQ(UserNames(source.get()), s.after);
    }
    ComPtr<IDispatch> entry;
    // Lookup folds case and answers the entry's stored spelling, "yamada".
    source->GetUserInfo(BSTR("YAMADA"), entry.put());
    BSTR name;
    ASSERT_TRUE(entry.As<IUserInfo>());
    entry.As<IUserInfo>()->get_UserName(&name);
    EXPECT_EQ(name, "yamada");
    source->GetUserInfo(BSTR("nobody"), entry.put());
    EXPECT_FALSE(entry);
    // Positions outside the list write nothing.
    for (LONG pos : {-1, 5, 100}) {
        BSTR untouched("x");
        source->GetUserName(pos, &untouched);
        EXPECT_EQ(untouched, "x");
    }
    source->GetUserInfoList(entry.put());
    EXPECT_FALSE(entry);
}

TEST(DataSources, PropertiesOfTheLogonAndTheLimit) {
    auto source = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    // Each output starts at a value other than the expected default, so a getter that writes
    // nothing fails.
    LONG value = -1;
    source->get_NewDataSource(&value);
    EXPECT_EQ(value, 1);
    source->get_AllRead(&value);
    EXPECT_EQ(value, 0);
    DBKindEnum kind = qorDB_ORACLE;
    source->get_DBKind(&kind);
    EXPECT_EQ(kind, qorDB_NONE);
    RDBKindEnum rdb = qorRDB_ORACLE;
    source->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, qorRDB_NONE);

    // The logon properties are the logon account's.
    source->put_DBKind(qorDB_JDBC);
    // Puts on the data source show up on the logon account, and a put on the account shows up on
    // the data source. The source must therefore hold that account object itself.
    source->put_Server(BSTR("db.example"));
    source->put_ConnectOption(BSTR("timeout=5"));
    ComPtr<IDispatch> d;
    source->GetLogonAccount(d.put());
    auto logon = d.As<ILogonAccount>();
    ASSERT_TRUE(logon);
    logon->get_DBKind(&kind);
    EXPECT_EQ(kind, qorDB_JDBC);
    BSTR text;
    logon->get_Server(&text);
    EXPECT_EQ(text, "db.example");
    logon->get_ConnectOption(&text);
    EXPECT_EQ(text, "timeout=5");
    logon->put_UserID(BSTR("scott"));
    source->get_UserID(&text);
    EXPECT_EQ(text, "scott");

    // Negative limits, INT32_MIN included, are stored as 0. Zero and positive limits are kept: -5
    // becomes 0, 7 stays 7.
    for (const auto& [put, stored] : {std::pair{-5, 0}, {0, 0}, {7, 7}, {INT32_MIN, 0}}) {
        source->put_MaxRecords(put);
        source->get_MaxRecords(&value);
        EXPECT_EQ(value, stored) << put;
    }

    // Tables go to the table list.
    source->AddTable(BSTR("HR"), BSTR("SAL"), BSTR("給与"), &value);
    EXPECT_EQ(value, 1);
    source->GetOwnerArrayInfo(d.put());
    d.As<IOwnerArrayInfo>()->FindTable(BSTR("HR"), BSTR("SAL"), &value);
    EXPECT_EQ(value, 1);
}

// Naming the alias set empties the fixed conditions, even under the same
// name, and names them; a data source that is read names them too.
TEST(DataSources, AliasNameEmptiesTheFixedConditions) {
    // AliasCalls lists the calls reaching the fixed-condition set. Each put_AliasName empties the
    // conditions and then names the set, even when the name is unchanged.
    AliasCalls().clear();
    auto source = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    source->put_AliasName(BSTR("別名"));
    source->put_AliasName(BSTR("別名"));
    EXPECT_EQ(AliasCalls(), (std::vector<std::string>{"RemoveCondition:", "AliasName:別名",
                                                      "RemoveCondition:", "AliasName:別名"}));
    BSTR name;
    source->get_AliasName(&name);
    EXPECT_EQ(name, "別名");

    AliasCalls().clear();
    FixedScrambler fixed;
    Loaded l = LoadAt(CLSID_DataSourceInfo, DataSourceRecord(257, 257), 257);
    ASSERT_EQ(l.hr, S_OK);
    // Reading a 257 record only names the set and does not empty its conditions.
    EXPECT_EQ(AliasCalls(), (std::vector<std::string>{"AliasName:別名"}));
}

// This uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot return from a function
// with a value. Callers check the pointer themselves.
ComPtr<IDataSourceInfo> Loaded260() {
    Loaded l = LoadAt(CLSID_DataSourceInfo, DataSourceRecord(260, 260), 260);
    EXPECT_EQ(l.hr, S_OK);
    return l.object.As<IDataSourceInfo>();
}

TEST(DataSources, CopyIsDeep) {
    FixedScrambler fixed;
    auto source = Loaded260();
    ASSERT_TRUE(source);
    // The flag is cleared before the bytes are taken, so the copy showing 0 proves the flag is
    // copied and not left at the default of 1.
    source->put_NewDataSource(0);
    const std::string before = SaveStream(source.get());

    auto copy = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    LONG ret = 0;
    ASSERT_EQ(copy->Copy(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(copy.get()), before);
    LONG flag = -1;
    copy->get_AllRead(&flag);
    // AllRead is copied as 1, although the copy itself never loaded anything.
    EXPECT_EQ(flag, 1);
    copy->get_NewDataSource(&flag);
    EXPECT_EQ(flag, 0);

    // Changing every part of the copy leaves the source as it was.
    copy->put_DataSource(BSTR("複製"));
    copy->AddUser(BSTR("suzuki"), &ret);
    ComPtr<IDispatch> d;
    copy->GetUserInfo(BSTR("yamada"), d.put());
    d.As<IUserInfo>()->AddTable(BSTR("NEW"), BSTR("T"), BSTR(""), &ret);
    d.As<IUserInfo>()->put_UpdateMode(0);
    copy->put_Server(BSTR("other"));
    copy->put_Password(BSTR("changed"));
    copy->AddTable(BSTR("HR"), BSTR("BONUS"), BSTR("賞与"), &ret);
    copy->GetFixedCondition(d.put());
    d.As<IAliasOwnerArrayInfo>()->put_AliasName(BSTR("他"));
    copy->put_MaxRecords(1);
    EXPECT_EQ(SaveStream(source.get()), before);
}

// A data source made through its members, stored as a stream of a compound
// file on disk, reads back equal.
TEST(DataSources, StoredOnDiskReadsBackEqual) {
    FixedScrambler fixed;
    auto source = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    LONG ret = 0;
    source->put_DataSource(BSTR("営業データ"));
    source->put_DBKind(qorDB_ORACLE);
    source->put_Server(BSTR("orcl"));
    source->put_UserID(BSTR("scott"));
    source->put_Password(BSTR("タイガー"));
    source->put_ConnectOption(BSTR("RETRY=2"));
    source->AddUser(BSTR("yamada"), &ret);
    source->AddUser(BSTR("sales"), &ret);
    ComPtr<IDispatch> d;
    source->GetUserInfo(BSTR("yamada"), d.put());
    auto rights = d.As<IUserInfo>();
    // The update mode is a set of flags combined with OR, and it must read back as the same
    // combination.
    rights->put_UpdateMode(kUpdateModeInsert | kUpdateModeDelete);
    rights->put_NotEditSQL(1);
    rights->AddTable(BSTR("SCOTT"), BSTR("EMP"), BSTR("社員"), &ret);
    source->AddTable(BSTR(""), BSTR(""), BSTR("すべて"), &ret);
    source->put_AliasName(BSTR("営業別名"));
    source->put_MaxRecords(1000);
    const std::string expected = SaveStream(source.get());

    // Inner scope: the docfile and stream are created and saved, then released at the end of the
    // scope. They were opened share-exclusive, so they must be released before the file can be
    // opened again.
    testsupport::TempFolder dir;
    const std::string path = (dir / "policy.qsm").string();
    const char* stream = "営業データ";
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ComPtr<IStream> stm;
        ASSERT_EQ(root->CreateStream(stream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     0, stm.put()),
                  S_OK);
        ASSERT_EQ(source.As<IPersistStream>()->Save(stm.get(), TRUE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // Save with TRUE clears the changed flag once the stream is written.
    EXPECT_EQ(IsDirty(source.get()), 0);

    ComPtr<IStorage> root;
    ASSERT_EQ(
        StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_READ | STGM_SHARE_DENY_WRITE,
                       nullptr, 0, root.put()),
        S_OK);
    ComPtr<IStream> stm;
    ASSERT_EQ(root->OpenStream(stream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stm.put()),
              S_OK);
    auto back = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    // The file version is set before Load. The alias-set tests show that the same bytes read
    // differently by version.
    back->put_FileVersion(kPolicyFileVersion);
    ASSERT_EQ(back.As<IPersistStream>()->Load(stm.get()), S_OK);
    // The read-back object must save the same bytes. The password must come back decoded, and the
    // rights entry must be found under a name in another case.
    EXPECT_EQ(SaveStream(back.get()), expected);
    BSTR text;
    back->get_Password(&text);
    EXPECT_EQ(text, "タイガー");
    back->GetUserInfo(BSTR("YAMADA"), d.put());
    LONG value = 0;
    d.As<IUserInfo>()->get_UpdateMode(&value);
    EXPECT_EQ(value, kUpdateModeInsert | kUpdateModeDelete);
    d.As<IUserInfo>()->GetTableNum(BSTR("SCOTT"), &value);
    EXPECT_EQ(value, 1);
}

}  // namespace
