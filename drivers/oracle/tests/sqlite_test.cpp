// The Oracle driver end to end on the client of this tree: a folder of SQLite
// files, one per owner, with the dictionary in SYS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfiles.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "oracledriver.h"
#include "qorapi2/qorapi2.h"
#include "selectfixture.h"
#include "settings/registry.h"
#include "storage/storage.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace {

namespace oci = dbclient::oracle;

bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}
// The driver takes this table at construction, giving it the compound-file test, the listing
// function and both readers of stored commands.
const zan::CompoundFiles kCompound{IsCompound, ZanFileInfo2, ReadCommandFile2, ReadCommandFileNec};

class OracleOnSqlite : public ::testing::Test {
  protected:
    // Each test gets SCOTT.db and HR.db in a fresh temporary folder. The inner braces close both
    // database handles before the test body connects through the driver.
    void SetUp() override {
        {
            testsupport::SqliteDb scott(dir_ / "SCOTT.db");
            // KING's SAL is stored as 0.1 + 0.2 and is expected back as 0.3; one HIREDATE has a
            // time and one does not, and both come back as dates. COMMENTS$ holds the comments
            // read back by the catalog, where the row with an empty COLUMN_NAME is the table's own
            // comment. SYNONYMS$ makes SCOTT.STAFF point at HR.PEOPLE.
            scott.Exec(R"(
CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14) NOT NULL, LOC VARCHAR2(13));
CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10), SAL NUMBER(10,2),
  HIREDATE DATE, DEPTNO NUMBER(2) REFERENCES DEPT (DEPTNO) ON DELETE CASCADE, CODE CHAR(3),
  UNIQUE (CODE));
CREATE INDEX EMP_NAME ON EMP (ENAME, EMPNO);
INSERT INTO DEPT VALUES (10, '経理', 'TOKYO');
INSERT INTO DEPT VALUES (20, 'RESEARCH', 'OSAKA');
INSERT INTO EMP VALUES (7839, 'KING', 0.1 + 0.2, '1981-11-17 00:00:00', 10, 'K01');
INSERT INTO EMP VALUES (7902, 'FORD', 3000, '1981-12-03', 20, 'F01');
CREATE TABLE "COMMENTS$" (TABLE_NAME, COLUMN_NAME, COMMENTS);
INSERT INTO "COMMENTS$" VALUES ('EMP', '', '社員'), ('EMP', 'ENAME', '氏名');
CREATE TABLE "SYNONYMS$" (SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK);
INSERT INTO "SYNONYMS$" VALUES ('STAFF', 'HR', 'PEOPLE', NULL);
)");
            testsupport::SqliteDb hr(dir_ / "HR.db");
            hr.Exec(R"(
CREATE TABLE PEOPLE (ID INTEGER PRIMARY KEY, NAME VARCHAR2(20));
INSERT INTO PEOPLE VALUES (1, '山田'), (2, 'SMITH');
)");
        }
    }
    // The password is always "tiger". A mismatch is recorded but the handle is still returned, so
    // a test can read the error through it.
    std::int32_t Connect(const char* user = "SCOTT", std::int32_t expected = ZAN_OK) {
        std::int32_t h = 0;
        EXPECT_EQ(driver_.Connect(dir_.path().c_str(), user, "tiger", &h), expected);
        return h;
    }
    // length goes in as the capacity of the zeroed buffer; the text is returned up to its first
    // NUL.
    std::string ErrorText(std::int32_t h) {
        char buffer[5000] = {};
        std::size_t length = sizeof buffer;
        driver_.Error(h, ZAN_ERR_GET, buffer, &length);
        return buffer;
    }
    // Every row of a query (the heading row first when asked), values joined
    // by "|".
    std::vector<std::string> Rows(std::int32_t h, const std::string& sql, bool heading = false,
                                  std::int32_t* code = nullptr) {
        // Drain stops at the first zero size, so the number of leading non-zero sizes left by
        // QuerySql decides how many value slots each row gets.
        std::vector<std::int32_t> sizes(1000);
        ZanColumns cols;
        cols.entries = 1000;
        cols.sizes = sizes.data();
        std::vector<std::string> out;
        const std::int32_t r =
            driver_.QuerySql(h, ZAN_TRCTL_AUTO, sql.c_str(), &cols, nullptr, heading);
        if (code) *code = r;
        // On failure there are no rows; the status reaches the caller only through code.
        if (r != ZAN_OK) return out;
        return Drain(h, sizes);
    }
    // Each slot holds three bytes per declared unit plus one, so a size of 10 gives a 31-byte
    // buffer: room for ten characters of three UTF-8 bytes each.
    std::vector<std::string> Drain(std::int32_t h, const std::vector<std::int32_t>& sizes,
                                   std::int32_t* end = nullptr) {
        std::vector<std::vector<char>> buffers;
        std::vector<ZanValue> slots;
        for (std::int32_t s : sizes) {
            if (s == 0) break;
            buffers.emplace_back(static_cast<std::size_t>(s) * 3 + 1);
        }
        for (auto& b : buffers) slots.push_back(ZanValue{b.data(), b.size(), 0});
        std::vector<std::string> out;
        std::int32_t r;
        // Each row answers ZAN_CONTINUE. The first other code ends the loop: ZAN_END after the
        // last row, ZAN_ERROR when a fetch fails, as a lock refused at fetch time does.
        while ((r = driver_.Fetch(h, slots.data(), static_cast<std::uint32_t>(slots.size()))) ==
               ZAN_CONTINUE) {
            std::string row;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                row += (i ? "|" : "") + std::string(slots[i].data, slots[i].length);
            }
            out.push_back(row);
        }
        if (end) *end = r;
        // When the caller asks for the end code, r is compared with itself and always passes,
        // leaving the verdict to the caller; otherwise ZAN_END is required and the error text is
        // shown.
        EXPECT_EQ(r, end ? r : ZAN_END) << ErrorText(h);
        return out;
    }
    // Catalog answers are read as text up to the first NUL: fields are split by tabs and records
    // end in CRLF.
    std::string Info(std::int32_t h, std::int32_t kind, const char* name) {
        std::vector<char> buffer(20000);
        std::size_t length = buffer.size();
        EXPECT_EQ(driver_.DBInfo(h, kind, name, buffer.data(), &length), ZAN_OK) << ErrorText(h);
        return buffer.data();
    }
    // Passes no column array and no heading, so it is meant for statements that return no rows;
    // processed receives the number of affected rows.
    std::int32_t Run(std::int32_t h, std::int32_t trctl, const std::string& sql,
                     std::int32_t* processed = nullptr) {
        return driver_.QuerySql(h, trctl, sql.c_str(), nullptr, processed, false);
    }

    testsupport::TempFolder dir_;
    oci::SqliteClient client_;
    // Members are built in declaration order and destroyed in reverse, so driver_ is destroyed
    // before client_ and dir_.
    oracle::Driver driver_{client_, &kCompound};
};

using Lines = std::vector<std::string>;

// With a heading the first row is the column names. Dates use the default format, so 1981-11-17
// shows as 17-NOV-81, and D.DNAME comes from DEPT 10.
TEST_F(OracleOnSqlite, QueriesReadOwnersByNameWithHeadingNumbersAndDates) {
    const std::int32_t h = Connect();
    EXPECT_EQ(Rows(h,
                   "SELECT E.ENAME, E.SAL, E.HIREDATE, D.DNAME FROM SCOTT.EMP E, DEPT D "
                   "WHERE E.DEPTNO = D.DEPTNO ORDER BY E.EMPNO",
                   true),
              (Lines{"ENAME|SAL|HIREDATE|DNAME", "KING|0.3|17-NOV-81|経理",
                     "FORD|3000|03-DEC-81|RESEARCH"}));
    // Another owner is attached when a statement names it.
    EXPECT_EQ(Rows(h, "select name from hr.people order by id"), (Lines{"山田", "SMITH"}));
    // The date format applies to later fetches on this handle; text in double quotes is copied as
    // a literal.
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY\"年\"MM\"月\"DD\"日\" HH24:MI", 0),
              ZAN_OK);
    EXPECT_EQ(Rows(h, "SELECT HIREDATE FROM EMP ORDER BY EMPNO"),
              (Lines{"1981年11月17日 00:00", "1981年12月03日 00:00"}));
    // A count has no declared type: it is a number.
    EXPECT_EQ(Rows(h, "SELECT COUNT(*) FROM SCOTT.EMP"), Lines{"2"});
}

// Writes through the driver and reads the same file directly, checking that the text, half-width
// katakana included, is stored unchanged.
TEST_F(OracleOnSqlite, JapaneseTextGoesInAndComesBack) {
    const std::int32_t h = Connect();
    std::int32_t processed = 0;
    ASSERT_EQ(
        Run(h, ZAN_TRCTL_AUTO, "INSERT INTO SCOTT.DEPT VALUES (30, '営業部', 'ｵｵｻｶ')", &processed),
        ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(processed, 1);
    // The session is closed first, so the direct check is the only one reading the file.
    driver_.Disconnect(h);
    testsupport::SqliteDb check(dir_ / "SCOTT.db");
    EXPECT_EQ(check.Query("SELECT DNAME, LOC FROM DEPT WHERE DEPTNO = 30"), Lines{"営業部|ｵｵｻｶ"});
}

TEST_F(OracleOnSqlite, AnUpdateUnderUserControlIsRolledBack) {
    const std::int32_t h = Connect();
    std::int32_t processed = 0;
    // Under user control both rows are updated (processed 2), and the same session sees FORD's
    // 3000 doubled to 6000 before the rollback restores it.
    ASSERT_EQ(Run(h, ZAN_TRCTL_USER, "UPDATE SCOTT.EMP SET SAL = SAL * 2", &processed), ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(Rows(h, "SELECT SAL FROM EMP WHERE EMPNO = 7902"), Lines{"6000"});
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    EXPECT_EQ(Rows(h, "SELECT SAL FROM EMP WHERE EMPNO = 7902"), Lines{"3000"});
    // Under auto control the change is committed at once: another session
    // sees it.
    ASSERT_EQ(Run(h, ZAN_TRCTL_AUTO, "UPDATE EMP SET SAL = 3100 WHERE EMPNO = 7902"), ZAN_OK);
    const std::int32_t other = Connect();
    EXPECT_EQ(Rows(other, "SELECT SAL FROM SCOTT.EMP WHERE EMPNO = 7902"), Lines{"3100"});

    // A query another session has not read to its end holds no commit up.
    std::vector<std::int32_t> sizes(1000);
    ZanColumns cols;
    cols.entries = 1000;
    cols.sizes = sizes.data();
    ASSERT_EQ(driver_.QuerySql(other, ZAN_TRCTL_AUTO, "SELECT ENAME FROM SCOTT.EMP", &cols, nullptr,
                               false),
              ZAN_OK);
    // Only one 64-byte slot is given, enough for ENAME; the sizes QuerySql filled are not used
    // here.
    char name[64];
    ZanValue slot{name, sizeof name, 0};
    ASSERT_EQ(driver_.Fetch(other, &slot, 1), ZAN_CONTINUE);
    EXPECT_EQ(Run(h, ZAN_TRCTL_AUTO, "UPDATE EMP SET SAL = 3200 WHERE EMPNO = 7902"), ZAN_OK)
        << ErrorText(h);
}

TEST_F(OracleOnSqlite, ALockingQueryMakesASecondFailAtOnce) {
    // b logs on as HR but asks for locks on SCOTT's table, so owners are reachable across
    // sessions.
    const std::int32_t a = Connect(), b = Connect("HR");
    std::vector<std::int32_t> sizes(1000);
    ZanColumns cols;
    cols.entries = 1000;
    cols.sizes = sizes.data();
    ASSERT_EQ(driver_.QuerySql(a, ZAN_TRCTL_USER,
                               "SELECT ENAME FROM SCOTT.EMP WHERE EMPNO = 7839 FOR UPDATE NOWAIT",
                               &cols, nullptr, false),
              ZAN_OK)
        << ErrorText(a);
    EXPECT_EQ(Drain(a, sizes), Lines{"KING"});

    std::vector<std::int32_t> sizesB(1000);
    cols.sizes = sizesB.data();
    // QuerySql succeeds; the refusal only appears when rows are fetched, as ORA-00054 with no
    // rows.
    ASSERT_EQ(driver_.QuerySql(b, ZAN_TRCTL_USER, "SELECT ENAME FROM SCOTT.EMP FOR UPDATE NOWAIT",
                               &cols, nullptr, false),
              ZAN_OK);
    std::int32_t end = 0;
    EXPECT_EQ(Drain(b, sizesB, &end), Lines{});
    EXPECT_EQ(end, ZAN_ERROR);
    EXPECT_NE(ErrorText(b).find("ORA-00054"), std::string::npos) << ErrorText(b);
    // Reading without a lock is not held up.
    EXPECT_EQ(Rows(b, "SELECT COUNT(*) FROM SCOTT.EMP"), Lines{"2"});
    // Once the first ends its transaction the lock can be taken.
    ASSERT_EQ(driver_.Transact(a, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // Once a has rolled back, b's NOWAIT lock is granted, and b's explicit commit afterwards still
    // answers ZAN_OK.
    EXPECT_EQ(Rows(b, "SELECT ENAME FROM SCOTT.EMP WHERE EMPNO = 7902 FOR UPDATE NOWAIT"),
              Lines{"FORD"});
    EXPECT_EQ(driver_.Transact(b, ZAN_TRANSACT_COMMIT), ZAN_OK);
}

TEST_F(OracleOnSqlite, CatalogOfAFolderOfTwoOwners) {
    const std::int32_t h = Connect();
    // Owners are the file names in the folder, sorted.
    EXPECT_EQ(Info(h, ZAN_INFO_OWNER, nullptr), "HR\r\nSCOTT\r\n");
    EXPECT_EQ(Info(h, ZAN_INFO_TABLE, "SCOTT"), "SCOTT\tDEPT\r\nSCOTT\tEMP\r\n");
    EXPECT_EQ(Info(h, ZAN_INFO_TABLE_EX, "SCOTT"), "SCOTT\tDEPT\t\r\nSCOTT\tEMP\t社員\r\n");
    // Fields per column: table, column, type code (1 VARCHAR2, 2 NUMBER, 12 DATE, 96 CHAR),
    // length, scale, a flag that is 0 only for the key EMPNO, and the comment. A NUMBER's length
    // is its precision plus 2: NUMBER(4) gives 6 and NUMBER(10,2) gives 12; non-numbers get scale
    // -1.
    EXPECT_EQ(Info(h, ZAN_INFO_COL_EX, "SCOTT.EMP"),
              "EMP\tEMPNO\t2\t6\t0\t0\t\r\n"
              "EMP\tENAME\t1\t10\t-1\t1\t氏名\r\n"
              "EMP\tSAL\t2\t12\t2\t1\t\r\n"
              "EMP\tHIREDATE\t12\t75\t-1\t1\t\r\n"
              "EMP\tDEPTNO\t2\t4\t0\t1\t\r\n"
              "EMP\tCODE\t96\t3\t-1\t1\t\r\n");
    // The unnamed primary key and unique constraint are reported as EMP_PK and EMP_UK1. EMP_NAME
    // lists ENAME at position 1 and EMPNO at 2, with 0 in its last field where the key and unique
    // entries have 1.
    EXPECT_EQ(Info(h, ZAN_INFO_INDEX, "SCOTT.EMP"),
              "SCOTT\tEMP\tSCOTT\tEMP_NAME\tENAME\t1\t0\r\n"
              "SCOTT\tEMP\tSCOTT\tEMP_NAME\tEMPNO\t2\t0\r\n"
              "SCOTT\tEMP\tSCOTT\tEMP_PK\tEMPNO\t1\t1\r\n"
              "SCOTT\tEMP\tSCOTT\tEMP_UK1\tCODE\t1\t1\r\n");
    EXPECT_EQ(Info(h, ZAN_INFO_KEY, "SCOTT.EMP"),
              "SCOTT\tEMP\tEMP_PK\tEMPNO\t1\t0\r\nSCOTT\tEMP\tEMP_UK1\tCODE\t1\t1\r\n");
    // The unnamed REFERENCES clause appears as EMP_FK1, pointing at DEPT_PK.
    EXPECT_EQ(Info(h, ZAN_INFO_FKEY, "SCOTT.EMP"),
              "SCOTT\tEMP\tEMP_FK1\tDEPTNO\t1\tSCOTT\tDEPT\tDEPT_PK\tDEPTNO\t-1\t0\r\n");
    EXPECT_EQ(Info(h, ZAN_INFO_SYNONYM, "SCOTT"), "SCOTT\tSTAFF\r\n");
    // The synonym's columns are those of its target, HR.PEOPLE, where INTEGER is reported as a
    // NUMBER.
    EXPECT_EQ(Info(h, ZAN_INFO_SYNONYMCOL, "SCOTT.STAFF"),
              "PEOPLE\tID\t2\t40\t0\t0\r\nPEOPLE\tNAME\t1\t20\t-1\t1\r\n");
    EXPECT_EQ(Info(h, ZAN_INFO_DBMS, nullptr), std::to_string(oci::kSqliteClientRelease));
    // A table without indexes answers nothing.
    EXPECT_EQ(Info(h, ZAN_INFO_INDEX, "HR.PEOPLE"), "");
}

TEST_F(OracleOnSqlite, DefinitionsKeepTheDictionaryCurrent) {
    const std::int32_t h = Connect();
    // An unqualified CREATE goes to the logon owner SCOTT, and the table list then shows BONUS in
    // name order.
    ASSERT_EQ(Run(h, ZAN_TRCTL_AUTO, "CREATE TABLE BONUS (ENAME VARCHAR2(10), AMOUNT NUMBER(7,2))"),
              ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Info(h, ZAN_INFO_TABLE, "SCOTT"), "SCOTT\tBONUS\r\nSCOTT\tDEPT\r\nSCOTT\tEMP\r\n");
    ASSERT_EQ(Run(h, ZAN_TRCTL_AUTO, "DROP TABLE SCOTT.BONUS"), ZAN_OK) << ErrorText(h);
    EXPECT_EQ(Info(h, ZAN_INFO_TABLE, "SCOTT"), "SCOTT\tDEPT\r\nSCOTT\tEMP\r\n");
}

TEST_F(OracleOnSqlite, SyntaxTheClientDoesNotRewriteIsNamed) {
    const std::int32_t h = Connect();
    std::int32_t code = 0;
    Rows(h, "SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+)", false, &code);
    EXPECT_EQ(code, ZAN_ERROR);
    // The error text carries a message from the parse step followed by the ORA code the client
    // gives for the outer-join operator.
    EXPECT_EQ(ErrorText(h),
              "oparseでエラーになりました。\r\n  ORA-03001: unimplemented feature: outer join "
              "operator (+)");
    EXPECT_EQ(Run(h, ZAN_TRCTL_AUTO, "BEGIN UPDATE EMP SET SAL = 0; END;"), ZAN_ERROR);
    EXPECT_NE(ErrorText(h).find("PL/SQL block"), std::string::npos);
    Rows(h, "SELECT * FROM NOSUCH", false, &code);
    EXPECT_EQ(code, ZAN_ERROR);
    EXPECT_NE(ErrorText(h).find("ORA-00942"), std::string::npos);
}

TEST_F(OracleOnSqlite, LogonsThatFindNoOwnerFail) {
    testsupport::SettingsFolders settings;
    std::int32_t h = 0;
    // An owner with no file in the folder is refused with ORA-01017.
    EXPECT_EQ(driver_.Connect(dir_.path().c_str(), "NOBODY", "x", &h), ZAN_ERROR);
    EXPECT_EQ(ErrorText(h),
              "接続できませんでした。\r\n  ORA-01017: invalid username/password; "
              "logon denied");
    // A user name carrying a path part is refused as well; only its error is read.
    EXPECT_EQ(driver_.Connect(dir_.path().c_str(), "../SCOTT", "x", &h), ZAN_ERROR);
    ErrorText(h);
    // "ORCL" is neither a folder nor yet a server name in the settings, so it gives ORA-12154.
    EXPECT_EQ(driver_.Connect("ORCL", "SCOTT", "x", &h), ZAN_ERROR);
    EXPECT_NE(ErrorText(h).find("ORA-12154"), std::string::npos);
    // A server name the settings map to the folder.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\OracleServers", "ORCL",
                             dir_.path().string()));
    // A lower-case user name still finds SCOTT.db.
    h = Connect("scott");
    EXPECT_EQ(Rows(h, "SELECT COUNT(*) FROM EMP"), Lines{"2"});
}

TEST_F(OracleOnSqlite, MoreOwnersThanSQLiteAttachesAreReachedInTurn) {
    // Twelve more owners make fourteen files. That is more than SQLite attaches by default, so
    // reaching every owner needs earlier attachments to be given up.
    for (int i = 0; i < 12; ++i) {
        testsupport::SqliteDb db(dir_ / ("O" + std::to_string(i) + ".db"));
        db.Exec("CREATE TABLE T (V NUMBER); INSERT INTO T VALUES (" + std::to_string(i) + ");");
    }
    const std::int32_t h = Connect();
    // The second round reaches each owner again after the others have been attached in between.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(Rows(h, "SELECT V FROM O" + std::to_string(i) + ".T"),
                      Lines{std::to_string(i)});
        }
    }
    // Names sort bytewise, so O10 and O11 come before O2.
    EXPECT_EQ(Info(h, ZAN_INFO_OWNER, nullptr),
              "HR\r\nO0\r\nO1\r\nO10\r\nO11\r\nO2\r\nO3\r\nO4\r\nO5\r\nO6\r\nO7\r\nO8\r\nO9\r\n"
              "SCOTT\r\n");
}

TEST_F(OracleOnSqlite, StoredCommandsOfFlatAndCompoundFilesOnAttachedOwners) {
    // The flat file's schema: owner O with T (A, B, K) and U (K, C).
    {
        testsupport::SqliteDb o(dir_ / "O.db");
        o.Exec(
            "CREATE TABLE T (A VARCHAR2(10), B NUMBER(5), K NUMBER(3));"
            "INSERT INTO T VALUES ('一', 1, 1), ('二', 2, 2);");
    }
    const zantest::KindLayout& k = zantest::LayoutOf(DB_ORACLE);
    const auto flat = dir_ / "flat.kqf";
    zantest::Block a = zantest::Item(0, 1), b = zantest::Item(0, 2);
    // The item title is stored in CP932, as flat files hold text, and it comes back as UTF-8 in
    // the heading.
    a.columnItem = *Utf8ToCp932("名前");
    b.columnItem = "B";
    testsupport::WriteFileBytes(flat, zantest::TableFile(k, zantest::InSlots({a, b})));

    const std::int32_t h = Connect();
    std::vector<std::int32_t> sizes(1000);
    // Title buffers of 130 bytes each; nameCapacity tells the driver that size.
    std::vector<std::vector<char>> names(1000, std::vector<char>(130));
    std::vector<char*> namePtrs;
    for (auto& n : names) namePtrs.push_back(n.data());
    ZanColumns cols;
    cols.entries = 1000;
    cols.sizes = sizes.data();
    cols.titles = namePtrs.data();
    cols.nameCapacity = 130;
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, flat.c_str(), "C", nullptr, &cols, true),
              ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Drain(h, sizes), (Lines{"名前|B", "一|1", "二|2"}));
    // A count answers on its only fetch.
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_COUNT, flat.c_str(), "C", nullptr, &cols, false),
              ZAN_OK)
        << ErrorText(h);
    // A count answers its value together with ZAN_END on the single fetch; there is no
    // ZAN_CONTINUE row.
    char count[64] = {};
    ZanValue slot{count, sizeof count, 0};
    EXPECT_EQ(driver_.Fetch(h, &slot, 1), ZAN_END);
    EXPECT_STREQ(count, "2");

    // A locking query takes the owner's write lock until the transaction
    // ends: another session's locking query fails at once.
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA_LOCK, flat.c_str(), "C", nullptr, &cols, false),
        ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Drain(h, sizes), (Lines{"一|1", "二|2"}));
    // HR's session asks for the same rows locked while h still holds them; the refusal comes at
    // fetch as ORA-00054.
    const std::int32_t other = Connect("HR");
    ASSERT_EQ(
        driver_.QueryCommand(other, ZAN_QUERY_DATA_LOCK, flat.c_str(), "C", nullptr, &cols, false),
        ZAN_OK);
    std::int32_t end = 0;
    EXPECT_EQ(Drain(other, sizes, &end), Lines{});
    EXPECT_EQ(end, ZAN_ERROR);
    EXPECT_NE(ErrorText(other).find("ORA-00054"), std::string::npos);
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);

    // A compound file with a table command on HR and a command of user SQL.
    const auto compound = dir_ / "commands.kqf";
    {
        using namespace coretest;
        // The block builds a compound file holding two commands: a table command on HR.PEOPLE that
        // shows NAME, and a user-SQL command over SCOTT.DEPT. Leaving the block releases the file
        // and its root storage, which are open for writing, before the driver opens the file for
        // shared reading.
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        Persist(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_ORACLE);
        CommandFixture people(DB_ORACLE, "", "名簿");
        people.Table("HR", "PEOPLE", {"ID", "NAME"});
        people.Item("HR", "PEOPLE", "NAME");
        LONG ok = 0;
        file->AddCommand(people.cmd.get(), &ok);
        CommandFixture sql(DB_ORACLE, "", "SQL");
        sql.cmd->put_CommandKind(ZAN_COM_USER);
        sql.cmd->put_UserSQL(BSTR("SELECT DNAME \r\nFROM SCOTT.DEPT \r\nORDER BY DEPTNO"));
        file->AddCommand(sql.cmd.get(), &ok);
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(compound.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             0, root.put()),
            S_OK);
        ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // Sizes are zeroed before each reuse, because Drain counts leading non-zero sizes: without
    // this, the flat file's second size would remain after a one-column answer and add a slot.
    std::fill(sizes.begin(), sizes.end(), 0);
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, compound.c_str(), "名簿", nullptr, &cols, false),
        ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Drain(h, sizes), (Lines{"山田", "SMITH"}));
    // ZanCommand gives the titles QorApi2 read as the heading row.
    std::fill(sizes.begin(), sizes.end(), 0);
    // No title buffers are given, yet the heading row still comes back.
    ZanColumns sizesOnly;
    sizesOnly.entries = 1000;
    sizesOnly.sizes = sizes.data();
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, compound.c_str(), "名簿", nullptr, &sizesOnly,
                                   true),
              ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Drain(h, sizes), (Lines{"NAME", "山田", "SMITH"}));
    std::fill(sizes.begin(), sizes.end(), 0);
    // A user-SQL command also answers a heading, taken from its result column DNAME.
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, compound.c_str(), "SQL", nullptr, &cols, true),
        ZAN_OK)
        << ErrorText(h);
    EXPECT_EQ(Drain(h, sizes), (Lines{"DNAME", "経理", "RESEARCH"}));
}

}  // namespace
