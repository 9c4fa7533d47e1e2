// The traits a connect learns from the driver: the NEC server's operating
// system and RDB product, and the DBMS behind an ODBC data source.
#include "core/commandfile.h"
#include "core/connectedprofile.h"
#include "datatest.h"

namespace {

using namespace datatest;

// Queues one ZAN_INFO_DBMS catalog line on the scripted driver, so the next connect reads these
// fields as its DBMS answer. The field count is passed as a 32-bit value taken from the vector
// size.
void AnswerDbms(const zantest::Script& script, std::vector<const char*> fields) {
    script.addCatalogLine(ZAN_INFO_DBMS, fields.data(), static_cast<std::uint32_t>(fields.size()));
}

// Gets the data object's command file as an IDispatch and narrows it to ICommandFile. If the data
// object hands back no file, the result is empty, so callers that dereference it depend on a file
// existing after the connect.
ComPtr<ICommandFile> FileOf(IVantorData* data) {
    ComPtr<IDispatch> file;
    data->GetCommandFile(file.put());
    ComPtr<ICommandFile> commandFile;
    if (file) file->QueryInterface(ICommandFile::kIid, commandFile.put_void());
    return commandFile;
}

class Traits : public DataTest {};

// Each case gives an OS code and an RDB code as the driver answers them, plus the RDB kind given
// at logon. It then lists the server OS and server RDB expected back.
TEST_F(Traits, NecServerCodes) {
    struct Case {
        const char* os;
        const char* rdb;
        RDB_KIND logonRdb;
        SERVEROS_KIND serverOs;
        RDB_KIND serverRdb;
    } cases[] = {
        {"A2", "R1", RDB_RIQS1, SV_ACOS2, RDB_RIQS1},
        {"A4", "RQ", RDB_RIQS2, SV_ACOS4, RDB_RIQS2},
        {"A4", "RQ", RDB_RIQS1, SV_ACOS4, RDB_RIQS1},
        {"A6", "RQ", RDB_NONE, SV_ACOS6, RDB_RIQS1},
        {"A6", "R2", RDB_RIQS1, SV_ACOS6, RDB_RIQS2},
        {"IT", "IA", RDB_AVX, SV_AVX, RDB_AVX},
        {"ES", "AR", RDB_AVX, SV_EWS, RDB_AVX},
        {"WT", "SS", RDB_OTHER, SV_NT, RDB_SQLSERVER},
        {"WT", "OR", RDB_OTHER, SV_NT, RDB_ORACLE},
        {"WT", "IF", RDB_OTHER, SV_NT, RDB_INFORMIX},
        // Codes are compared whole and with case.
        {"A2", "Q9", RDB_OTHER, SV_ACOS2, RDB_OTHER},
        {"wt", "ss", RDB_OTHER, SV_NONE, RDB_OTHER},
        {"A22", "R11", RDB_RIQS1, SV_NONE, RDB_OTHER},
    };
    // Both codes must match exactly. Where the codes alone do not settle the server RDB, the logon
    // kind does: A4/RQ gives RDB_RIQS2 or RDB_RIQS1 following the logon. A6/RQ with RDB_NONE gives
    // RDB_RIQS1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + "/" + c.rdb + " logon " + std::to_string(c.logonRdb));
        // Resetting first means CallsOf below counts only this connect's calls, and the DBMS
        // answer read is the one just queued.
        Nec().reset(DB_NEC);
        AnswerDbms(Nec(), {c.os, c.rdb});
        auto data = NewData(DB_NEC);
        // The last field carries the logon RDB kind, which get_RDBKind must report back unchanged.
        const Connected r = ConnectOnly(data.get(), {"db", "scott", "tiger", {}, c.logonRdb});
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.result, ZAN_OK);
        // SV_OTHER is expected by no case, so a getter that writes nothing fails the check.
        SERVEROS_KIND os = SV_OTHER;
        RDB_KIND rdb = RDB_NONE, kind = RDB_NONE;
        data->get_ServerOS(&os);
        data->get_ServerRDB(&rdb);
        data->get_RDBKind(&kind);
        EXPECT_EQ(os, c.serverOs);
        EXPECT_EQ(rdb, c.serverRdb);
        // get_RDBKind keeps the kind given at logon rather than the decoded one. A6/R2 logs on
        // with RDB_RIQS1 and reads that back, while the server RDB reads RDB_RIQS2.
        EXPECT_EQ(kind, c.logonRdb);
        // The command file knows them too.
        auto file = FileOf(data.get());
        file->get_ServerOS(&os);
        file->get_ServerRDB(&rdb);
        EXPECT_EQ(os, c.serverOs);
        EXPECT_EQ(rdb, c.serverRdb);
        // An AVX server commits itself: the driver is not asked.
        LONG autoCommit = 0;
        data->get_AutoCommit(&autoCommit);
        EXPECT_EQ(autoCommit, 1);
        EXPECT_EQ(Nec().CallsOf("ZanGetAutoCommit").size(), c.serverOs == SV_AVX ? 0u : 1u);
        // ZanCanUseSelect is asked exactly once per connect, whatever the codes.
        EXPECT_EQ(Nec().CallsOf("ZanCanUseSelect").size(), 1u);
    }
}

// An unknown code, or no answer at all, keeps what the last connect learnt.
TEST_F(Traits, NecServerKeepsItsTraitsWithoutAKnownAnswer) {
    // One data object is reused for all three connects, so the traits of the first (SV_NT,
    // RDB_SQLSERVER) are what the later connects can keep.
    auto data = NewData(DB_NEC);
    AnswerDbms(Nec(), {"WT", "SS"});
    ASSERT_EQ(ConnectOnly(data.get()).ok, 1);
    LONG done = 0;
    data->Disconnect(&done);

    Nec().reset(DB_NEC);
    // ZZ is no known OS code; the connect still succeeds.
    AnswerDbms(Nec(), {"ZZ", "SS"});
    ASSERT_EQ(ConnectOnly(data.get()).ok, 1);
    data->Disconnect(&done);
    Nec().reset(DB_NEC);
    // Here no DBMS line is answered at all, because ZanDBInfoEx reports ZAN_NOT_CAPABLE.
    Nec().answerNext("ZanDBInfoEx", ZAN_NOT_CAPABLE);
    const Connected r = ConnectOnly(data.get());
    EXPECT_EQ(r.ok, 1);

    // The seeds differ from the expected values, so the checks prove the getters wrote the kept
    // traits.
    SERVEROS_KIND os = SV_NONE;
    RDB_KIND rdb = RDB_NONE;
    data->get_ServerOS(&os);
    data->get_ServerRDB(&rdb);
    EXPECT_EQ(os, SV_NT);
    EXPECT_EQ(rdb, RDB_SQLSERVER);
}

// The first field names the DBMS and the second, when present, is a version. The same name gives
// DBMS_SQLSERVER1 at 06.50, 07.00 or 08.00, and DBMS_SQLSERVER2 at 04.21 or with no version field.
// An empty name or no line gives DBMS_OTHER.
TEST_F(Traits, OdbcDbmsNames) {
    struct Case {
        std::vector<const char*> answer;  // none: no line at all
        DBMS_KIND kind;
    } cases[] = {
        {{"SQL Server", "07.00.0623"}, DBMS_SQLSERVER1},
        {{"Microsoft SQL Server", "06.50.0201"}, DBMS_SQLSERVER1},
        {{"Microsoft SQL Server", "04.21"}, DBMS_SQLSERVER2},
        {{"Microsoft SQL Server"}, DBMS_SQLSERVER2},
        {{"sql server", "08.00"}, DBMS_SQLSERVER1},
        {{"Oracle7", "7.3"}, DBMS_ORACLE},
        {{"INGRES", "6"}, DBMS_INGRES},
        {{"Informix", "9"}, DBMS_INFORMIX},
        {{"DB2/2", "2.1"}, DBMS_DB2},
        {{"HiRDB", "07"}, DBMS_HIRDB},
        {{"Oracle8i", "8.1.7"}, DBMS_ORACLE},
        {{"ORACLE", "19"}, DBMS_ORACLE},
        {{"PostgreSQL", "15.5"}, DBMS_POSTGRESQL},
        {{"Salesforce", "1"}, DBMS_SALESFORCE},
        {{"MySQL", "8.0"}, DBMS_POSTGRESQL},
        {{"mysql", "8.0"}, DBMS_OTHER},
        {{"My", "8.0"}, DBMS_OTHER},
        {{"Access", "04.00"}, DBMS_OTHER},
        {{"", "1"}, DBMS_OTHER},
        {{}, DBMS_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "(none)" : c.answer[0]);
        Db2().reset(DB_ODBC);
        // A case with no fields queues no line, standing for a driver that reports nothing.
        if (!c.answer.empty()) AnswerDbms(Db2(), c.answer);
        auto data = NewData(DB_ODBC);
        const Connected r = ConnectOnly(data.get());
        EXPECT_EQ(r.ok, 1);
        DBMS_KIND kind = DBMS_NONE;
        data->get_DBMSKind(&kind);
        EXPECT_EQ(kind, c.kind);
        // The command file must report the same kind as the data object.
        FileOf(data.get())->get_DBMSKind(&kind);
        EXPECT_EQ(kind, c.kind);
    }
}

// Each kind sets the driver options it needs once connected.
TEST_F(Traits, OptionsSetAfterTheConnect) {
    // Each case pairs a kind with the accessor of the scripted driver it talks to. DB_DB2 and
    // DB_ODBC share Db2() and expect the same option call.
    struct Case {
        DB_KIND kind;
        const zantest::Script& (*script)();
        std::vector<std::string> options;
    } cases[] = {
        {DB_ORACLE, &Oracle, {"ZanSetOption\t1\t10\tYYYY/MM/DD\t0"}},
        {DB_NEC, &Nec, {"ZanSetOption\t1\t20\t(null)\t1"}},
        {DB_FUJITSU, &Fujitsu, {"ZanSetOption\t1\t30\t(null)\t1"}},
        {DB_DB2, &Db2, {"ZanSetOption\t1\t30\t(null)\t2"}},
        {DB_ODBC, &Db2, {"ZanSetOption\t1\t30\t(null)\t2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.script().reset(c.kind);
        auto data = NewData(c.kind);
        data->put_DateFormat(BSTR("YYYY/MM/DD"));
        data->put_OptimizeNumber(1);
        // Resetting again after the puts means CallsOf sees only what the connect itself called.
        // Only the DB_ORACLE line carries the date format put here.
        c.script().reset(c.kind);
        EXPECT_EQ(ConnectOnly(data.get()).ok, 1);
        // Each entry is the call name and its arguments joined by tabs, with a null string logged
        // as (null). Exactly one ZanSetOption call is expected per kind.
        EXPECT_EQ(c.script().CallsOf("ZanSetOption"), c.options);
    }
}

// The profile handed out follows what the connect learnt: the DBMS behind an
// ODBC source decides whether a read is committed after its fetch, and an
// AVX logon commits only when asked.
TEST_F(Traits, ProfileFollowsTheConnection) {
    struct Case {
        DB_KIND kind;
        const zantest::Script& (*script)();
        std::vector<const char*> answer;
        RDB_KIND logonRdb;
        bool readCommit;
        bool explicitCommit;
    } cases[] = {
        {DB_ODBC, &Db2, {"HiRDB", "07"}, RDB_NONE, true, false},
        {DB_ODBC, &Db2, {"PostgreSQL", "15.5"}, RDB_NONE, false, false},
        {DB_NEC, &Nec, {"IT", "IA"}, RDB_AVX, false, true},
        {DB_NEC, &Nec, {"A4", "RQ"}, RDB_RIQS2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer[0]);
        c.script().reset(c.kind);
        AnswerDbms(c.script(), c.answer);
        auto data = NewData(c.kind);
        // Before any connect the profile knows no DBMS, so the values checked below come from the
        // connect.
        EXPECT_EQ(ConnectedProfile(data.get()).dbms, DBMS_NONE) << "nothing learnt yet";
        ASSERT_EQ(ConnectOnly(data.get(), {"db", "scott", "tiger", {}, c.logonRdb}).ok, 1);
        const sql::Profile profile = ConnectedProfile(data.get());
        EXPECT_EQ(profile.db, c.kind);
        // Among these cases only the first answer gives a read commit after the fetch.
        // alwaysExplicitCommit is set only for the RDB_AVX logon.
        EXPECT_EQ(profile.NeedsReadCommit(0, false), c.readCommit);
        EXPECT_EQ(profile.alwaysExplicitCommit, c.explicitCommit);
    }
    // A null data object yields a profile that does not report Served.
    EXPECT_FALSE(ConnectedProfile(nullptr).Served());
}

}  // namespace
