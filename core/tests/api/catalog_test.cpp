// Catalog answers, their filtering through the data object, the column
// table, command lists of command files, options and the drivers' defaults.
#include "apitest.h"
#include "core/datatypes.h"
#include "fakedata.h"
#include "flatfixtures.h"
#include "testsupport/tempfolder.h"

namespace {

using namespace apitest;

void AddLine(const zantest::Script& s, INFO_KIND kind, std::vector<std::string> fields) {
    std::vector<const char*> texts;
    for (const std::string& f : fields) texts.push_back(f.c_str());
    s.addCatalogLine(kind, texts.data(), static_cast<std::uint32_t>(texts.size()));
}

// The capacity each recorded catalog call offered.
std::vector<std::string> Capacities(const zantest::Script& s) {
    // Each recorded ZanDBInfoEx call ends with the capacity it offered, after its last TAB, so
    // "…\t65535" gives "65535". A call without a TAB would give its whole text, because rfind's
    // npos plus one wraps to 0.
    std::vector<std::string> out;
    for (const std::string& call : s.CallsOf("ZanDBInfoEx")) {
        out.push_back(call.substr(call.rfind('\t') + 1));
    }
    return out;
}

class Catalog : public ApiTest {};

TEST_F(Catalog, ALargeAnswerIsAskedForAgainAndEmptyLinesAreSkipped) {
    // Each line is "SCOTT", a TAB, 100 T's and a number of one to three digits, about 108 bytes.
    // The 1000 lines come to roughly 108,000 bytes, well past the 65535 offered at first, so the
    // test expects exactly one more call offering a larger capacity.
    const std::string table(100, 'T');
    for (int i = 0; i < 1000; ++i) {
        AddLine(Oracle(), ZAN_INFO_TABLE, {"SCOTT", table + std::to_string(i)});
        if (i % 100 == 0) AddLine(Oracle(), ZAN_INFO_TABLE, {});
    }
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    VARIANT info;
    LONG ret = -99;
    ASSERT_EQ(api->DBInfo(ZAN_INFO_TABLE, BSTR("SCOTT"), &info, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    const std::vector<std::string> lines = Texts(info);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines[0], "SCOTT\t" + table + "0");
    EXPECT_EQ(lines[999], "SCOTT\t" + table + "999");
    const std::vector<std::string> capacities = Capacities(Oracle());
    ASSERT_EQ(capacities.size(), 2u);
    EXPECT_EQ(capacities[0], "65535");
    EXPECT_GT(std::stoul(capacities[1]), 65535u);
}

TEST_F(Catalog, DBInfo2KeepsTheLinesTheDataObjectAllows) {
    AddLine(Oracle(), ZAN_INFO_TABLE, {"SCOTT", "EMP", "TABLE"});
    AddLine(Oracle(), ZAN_INFO_TABLE, {"SCOTT", "DEPT", "TABLE"});
    AddLine(Oracle(), ZAN_INFO_TABLE, {"", "X", "TABLE"});
    AddLine(Oracle(), ZAN_INFO_COL, {"EMP", "ENAME", "1"});
    AddLine(Oracle(), ZAN_INFO_COL, {"EMP", "SAL", "2"});
    AddLine(Oracle(), ZAN_INFO_OWNER, {"SCOTT"});
    AddLine(Oracle(), ZAN_INFO_OWNER, {"SYS"});
    AddLine(Oracle(), ZAN_INFO_OWNER, {"HR"});
    AddLine(Oracle(), ZAN_INFO_SERVER, {"ORCL"});
    // Traced against the cases below: (SCOTT, EMP) and ("", X) refuse those tables, which leaves
    // DEPT. SYS is hidden, and (HR, "") with an empty table name goes with HR being dropped, so
    // only SCOTT is kept as an owner. (SCOTT, EMP, SAL) refuses SAL when the owner is given, and
    // ("", EMP, ENAME) refuses ENAME when it is not.
    auto data = coretest::FakeVantorData::Make();
    data->m_HasUserPolicy = true;
    data->m_RefusedTables = {{"SCOTT", "EMP"}, {"", "X"}, {"HR", ""}};
    data->m_RefusedColumns = {{"SCOTT", "EMP", "SAL"}, {"", "EMP", "ENAME"}};
    data->m_HiddenSchemas = {"SYS"};
    // An object that is not the data object filters nothing, just like a null filter. Every line
    // is kept in the driver's order, joined by CRLF, including the one with an empty owner.
    auto other = MakeComObject<FakeQorAdo>();

    struct Case {
        const char* name;
        LONG info;
        const char* object;
        IDispatch* filter;
        const char* kept;
    };
    const Case cases[] = {
        {"tables", ZAN_INFO_TABLE, "", data->Dispatch(), "SCOTT\tDEPT\tTABLE\r\n"},
        {"columns of owner.table", ZAN_INFO_COL, "SCOTT.EMP", data->Dispatch(),
         "EMP\tENAME\t1\r\n"},
        {"columns of a table alone", ZAN_INFO_COL, "EMP", data->Dispatch(), "EMP\tSAL\t2\r\n"},
        {"owners", ZAN_INFO_OWNER, "", data->Dispatch(), "SCOTT\r\n"},
        {"other kinds", ZAN_INFO_SERVER, "", data->Dispatch(), "ORCL\r\n"},
        {"no data object", ZAN_INFO_TABLE, "", static_cast<IQorAdo*>(other.get()),
         "SCOTT\tEMP\tTABLE\r\nSCOTT\tDEPT\tTABLE\r\n\tX\tTABLE\r\n"},
        {"none at all", ZAN_INFO_OWNER, "", nullptr, "SCOTT\r\nSYS\r\nHR\r\n"},
    };
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR kept;
        LONG ret = -99;
        ASSERT_EQ(api->DBInfo2(c.info, BSTR(c.object), c.filter, &kept, &ret), S_OK);
        EXPECT_EQ(ret, ZAN_OK);
        EXPECT_EQ(kept.str(), c.kept);
    }

    // A failing DBInfo leaves its answer and no text.
    auto unbound = NewApi();
    BSTR kept;
    LONG ret = 12345;
    // An object that was never bound cannot answer DBInfo. DBInfo2 still returns S_OK, but ret
    // keeps its 12345 and the text stays empty, so only ret tells the failure apart.
    EXPECT_EQ(unbound->DBInfo2(ZAN_INFO_TABLE, BSTR(""), data->Dispatch(), &kept, &ret), S_OK);
    EXPECT_EQ(ret, 12345);
    EXPECT_TRUE(kept.empty());
}

// The DB2 and ODBC drivers answer a table as its name and type: the policy
// is asked about the owner asked and the table, never about the type.
TEST_F(Catalog, DBInfo2ChecksDb2TablesByOwnerAndName) {
    AddLine(Db2(), ZAN_INFO_TABLE, {"EMP", "TABLE"});
    AddLine(Db2(), ZAN_INFO_TABLE, {"DEPT", "VIEW"});
    AddLine(Db2(), ZAN_INFO_TABLE, {"TABLE", "TABLE"});
    auto data = coretest::FakeVantorData::Make();
    data->m_HasUserPolicy = true;
    // A check of (table, type) would refuse DEPT and keep EMP and TABLE.
    data->m_RefusedTables = {{"SCOTT", "EMP"}, {"DEPT", "VIEW"}, {"TABLE", "TABLE"}};
    // Both kinds are answered by the Db2 script, so each gets the same three lines. Only EMP is
    // refused, through the pair made of the owner asked and the line's first field.
    for (DB_KIND kind : {DB_DB2, DB_ODBC}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto api = Bound(kind);
        ConnectOk(api.get());
        BSTR kept;
        LONG ret = -99;
        ASSERT_EQ(api->DBInfo2(ZAN_INFO_TABLE, BSTR("SCOTT"), data->Dispatch(), &kept, &ret), S_OK);
        EXPECT_EQ(ret, ZAN_OK);
        EXPECT_EQ(kept.str(), "DEPT\tVIEW\r\nTABLE\tTABLE\r\n");
    }
}

// Value v of line i of the column table.
VARIANT Cell(const VARIANT& table, LONG v, LONG i) {
    VARIANT cell;
    // The first index picks the value and the second picks the line. A failed read is recorded as
    // a test failure, and the test goes on.
    LONG index[2] = {v, i};
    EXPECT_EQ(SafeArrayGetElement(table.parray, index, &cell), S_OK);
    return cell;
}

// Any variant that is not text becomes "<vt N>", so a failing comparison shows which type arrived.
std::string TextOf(const VARIANT& v) {
    return v.vt == VT_BSTR ? v.bstrVal.str() : "<vt " + std::to_string(v.vt) + ">";
}

TEST_F(Catalog, DBColumnInfoMakesATableOfTheColumnLines) {
    // After the table name, the fields fill values 0 to 4 in order: name, mapped type, 10, 0 and
    // 1. The seventh field is not checked.
    AddLine(Oracle(), ZAN_INFO_COL, {"EMP", "ENAME", "1", "10", "0", "1", "extra"});
    AddLine(Oracle(), ZAN_INFO_COL, {"EMP", "N", "2"});
    // A line without a TAB still takes a place: exp is expected to hold three entries, one for
    // each line.
    AddLine(Oracle(), ZAN_INFO_COL, {"NOTAB"});
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    VARIANT exp, table;
    LONG ret = -99;
    ASSERT_EQ(api->DBColumnInfo(BSTR("SCOTT.EMP"), &exp, &table, &ret), S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    ASSERT_EQ(table.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(SafeArrayGetDim(table.parray), 2u);

    EXPECT_EQ(TextOf(Cell(table, 0, 0)), "ENAME");
    const VARIANT category = Cell(table, 1, 0);
    EXPECT_EQ(category.vt, VT_I2);
    // The type field is not copied as it stands: Oracle's type 1 goes through GetDBTypeDataType
    // and is stored as a 16-bit integer.
    EXPECT_EQ(category.iVal, GetDBTypeDataType(DB_ORACLE, 1));
    EXPECT_EQ(Cell(table, 2, 0).vt, VT_I4);
    EXPECT_EQ(Cell(table, 2, 0).lVal, 10);
    EXPECT_EQ(Cell(table, 3, 0).iVal, 0);
    EXPECT_EQ(Cell(table, 4, 0).vt, VT_I2);
    EXPECT_EQ(Cell(table, 4, 0).iVal, 1);
    // A short line: its last field is a 16-bit value where it stands.
    EXPECT_EQ(TextOf(Cell(table, 0, 1)), "N");
    EXPECT_EQ(Cell(table, 1, 1).vt, VT_I2);
    EXPECT_EQ(Cell(table, 1, 1).iVal, 2);
    EXPECT_EQ(Cell(table, 2, 1).vt, VT_EMPTY);
    // A line without a TAB leaves its cells empty.
    EXPECT_EQ(Cell(table, 0, 2).vt, VT_EMPTY);
    // For Oracle the explanations are the names.
    ASSERT_EQ(qorapi::ElementCount(exp), 3u);
    VARIANT name;
    LONG i = 0;
    SafeArrayGetElement(exp.parray, &i, &name);
    EXPECT_EQ(TextOf(name), "ENAME");

    // Without Exp only the table is made.
    VARIANT missing;
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how COM callers mark an omitted optional argument. The
    // check below shows that DBColumnInfo leaves such an Exp as it was.
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(api->DBColumnInfo(BSTR("SCOTT.EMP"), &missing, &table, &ret), S_OK);
    EXPECT_EQ(missing.vt, VT_ERROR);
}

TEST_F(Catalog, DBColumnInfoForNecTakesTheExplanationFromTheFirstField) {
    AddLine(Nec(), ZAN_INFO_COL, {"社員名", "ENAME", "1", "10", "0", "1"});
    AddLine(Nec(), ZAN_INFO_COL, {"", "SAL", "9", "7", "2", "0"});
    auto api = Bound(DB_NEC);
    LONG ret = -99;
    // A NEC object refuses plain Connect, so this test connects through ConnectNEC.
    ASSERT_EQ(api->ConnectNEC(BSTR("s"), BSTR("u"), BSTR("p"), BSTR(), BSTR(), BSTR(), BSTR(),
                              BSTR(), RDB_NONE, &ret),
              S_OK);
    VARIANT exp, table;
    ASSERT_EQ(api->DBColumnInfo(BSTR("S.EMP"), &exp, &table, &ret), S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    std::vector<std::string> explanations;
    for (LONG i = 0; i < 2; ++i) {
        VARIANT e;
        SafeArrayGetElement(exp.parray, &i, &e);
        explanations.push_back(TextOf(e));
    }
    // The first field is the explanation when it is given. In the second line it is empty, so the
    // column name SAL stands in.
    EXPECT_EQ(explanations, (std::vector<std::string>{"社員名", "SAL"}));
    // Type 9 is mapped with NEC's table, not Oracle's.
    EXPECT_EQ(Cell(table, 1, 1).iVal, GetDBTypeDataType(DB_NEC, 9));
}

TEST_F(Catalog, FileInfoListsEveryCommandAndAtLeastFifty) {
    testsupport::TempFolder folder;
    const flatfix::KindLayout& oracle = flatfix::kKinds[0];
    auto api = Bound(DB_ORACLE);
    // With 3 or 50 commands one ZanFileInfo call is expected; with 255 a second one is. The lists
    // always hold max(50, commands) entries, so 3 commands give 3 names followed by 47 empty names
    // of kind 0.
    for (int commands : {3, 50, 255}) {
        SCOPED_TRACE(commands);
        Oracle().reset(DB_ORACLE);
        flatfix::FileLayout layout;
        for (int i = 0; i < commands; ++i) {
            // The kinds alternate between 1 and 2, so entries that get mixed up show in
            // listedKinds.
            layout.commands.push_back(
                flatfix::SqlRecord(3, 1 + i % 2, "Q" + std::to_string(i), "SELECT 1"));
        }
        const auto path = folder / ("f" + std::to_string(commands) + ".kqf");
        testsupport::WriteFileBytes(path, flatfix::FileBytes(oracle, layout));

        VARIANT names, kinds;
        LONG ret = -99;
        ASSERT_EQ(api->FileInfo(BSTR(path.string()), &names, &kinds, &ret), S_OK);
        ASSERT_EQ(ret, ZAN_OK);
        const std::vector<std::string> listed = Texts(names);
        const std::vector<LONG> listedKinds = Longs(kinds);
        const std::size_t expected = std::max(50, commands);
        ASSERT_EQ(listed.size(), expected);
        ASSERT_EQ(listedKinds.size(), expected);
        for (int i = 0; i < commands; ++i) {
            EXPECT_EQ(listed[i], "Q" + std::to_string(i));
            EXPECT_EQ(listedKinds[i], 1 + i % 2);
        }
        for (std::size_t i = commands; i < expected; ++i) {
            EXPECT_EQ(listed[i], "");
            EXPECT_EQ(listedKinds[i], 0);
        }
        EXPECT_EQ(Oracle().CallsOf("ZanFileInfo").size(), commands > 50 ? 2u : 1u);
    }
}

TEST_F(Catalog, OptionsReachTheDriverAsTextOrNumber) {
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    LONG ret = -99;
    ASSERT_EQ(api->SetOption(ZAN_OPTION_DATEFORMAT, "YYYY/MM/DD", 0, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    ASSERT_EQ(api->SetOption(ZAN_OPTION_ANY_STATEMENT, nullptr, 1, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    const std::vector<std::string> calls = Oracle().CallsOf("ZanSetOption");
    ASSERT_EQ(calls.size(), 2u);
    // "ZanSetOption" has 12 characters, so its TAB sits at index 12 and the search from 13 skips
    // the field after it. What remains is the option, its text and its number. A text option goes
    // with number 0, and a numeric one with a null text, recorded as "(null)".
    EXPECT_EQ(calls[0].substr(calls[0].find('\t', 13)), "\t10\tYYYY/MM/DD\t0");
    EXPECT_EQ(calls[1].substr(calls[1].find('\t', 13)), "\t0\t(null)\t1");
}

TEST_F(Catalog, DefaultsStandInForMissingDriverFunctions) {
    // The partial modules lack these exports, so every answer below is a default, and no call
    // reaches the module.
    SetDriverFolder(PartialModules());
    auto partial = Bound(DB_ORACLE);
    LONG flag = -1, ret = -99;
    BSTR quote;
    ASSERT_EQ(partial->GetQuoteChar(&quote, &ret), S_OK);
    EXPECT_EQ(quote.str(), "\"");
    EXPECT_EQ(ret, ZAN_OK);
    ASSERT_EQ(partial->GetAutoCommit(&flag, &ret), S_OK);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(partial->CanUseSelect(&flag, &ret), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(partial->SetLockFlag(1), S_OK);
    ASSERT_EQ(partial->SetTimeoutOption(1, 2, 3, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_TRUE(Partial().Calls().empty());

    // Fujitsu names take no quote; web-service mode answers the default.
    SetDriverFolder(Modules());
    // Fujitsu is bound from the full modules, so its own ZanGetQuoteChar exists and is called
    // once.
    auto fujitsu = Bound(DB_FUJITSU);
    ASSERT_EQ(fujitsu->GetQuoteChar(&quote, &ret), S_OK);
    EXPECT_EQ(Fujitsu().CallsOf("ZanGetQuoteChar").size(), 1u);
    // In web-service mode the count stays at 1: the empty quote is answered without asking the
    // driver.
    fujitsu->put_WebService(BSTR("http://svc/"));
    ASSERT_EQ(fujitsu->GetQuoteChar(&quote, &ret), S_OK);
    EXPECT_EQ(quote.str(), "");
    EXPECT_EQ(Fujitsu().CallsOf("ZanGetQuoteChar").size(), 1u);

    // A driver with the functions answers itself.
    auto full = Bound(DB_ORACLE);
    ConnectOk(full.get());
    // The full Oracle driver answers autocommit 1 by itself. It receives the time-outs and the
    // lock flag as one recorded call each.
    ASSERT_EQ(full->GetAutoCommit(&flag, &ret), S_OK);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(full->SetTimeoutOption(0, 30, 60, &ret), S_OK);
    EXPECT_EQ(full->SetLockFlag(1), S_OK);
    EXPECT_EQ(Oracle().CallsOf("ZanSetTimeoutOption"),
              std::vector<std::string>{"ZanSetTimeoutOption\t0\t30\t60"});
    EXPECT_EQ(Oracle().CallsOf("ZanSetLockFlag"), std::vector<std::string>{"ZanSetLockFlag\t1"});
}

TEST_F(Catalog, TheSqlServerObjectAnswersForItself) {
    SqlServerDouble sqlServer;
    auto api = Bound(DB_SQLSERVER);
    ConnectOk(api.get());
    FakeQorAdo* ado = sqlServer.last();
    ado->infoLines = {"dbo\tT", "dbo\tU"};
    VARIANT info;
    LONG ret = -99;
    ASSERT_EQ(api->DBInfo(ZAN_INFO_TABLE, BSTR("dbo"), &info, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Texts(info), (std::vector<std::string>{"dbo\tT", "dbo\tU"}));
    // A single SetTimeoutOption reaches the object as three calls, in the order connect, query and
    // update, as the expected list shows.
    ASSERT_EQ(api->SetTimeoutOption(0, 30, 60, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    BSTR quote;
    ASSERT_EQ(api->GetQuoteChar(&quote, &ret), S_OK);
    EXPECT_EQ(api->SetLockFlag(1), S_OK);
    const std::vector<std::string> expected = {"DBInfo 0,dbo",    "ConnectTimeout 0",
                                               "QueryTimeout 30", "UpdateTimeout 60",
                                               "GetQuoteChar",    "SetLockFlag 1"};
    // Only the last six calls are compared, because binding and connecting recorded others before
    // them.
    EXPECT_EQ(std::vector<std::string>(ado->calls.end() - 6, ado->calls.end()), expected);
}

}  // namespace
