// Imports for real: a command of the command model over a table of a SQLite
// file and of the private PostgreSQL cluster, reached through the data
// object, the API object and the DB2 module; a large CSV file imported into
// its insert result and written to the table.
#include "designertest/realcommand.h"

namespace designer {
namespace {

using db2test::Kind;
using RealImport = designertest::RealCommand;

// 10,000 records with Japanese text, quotes and commas, after a header,
// into the insert result.
TEST_P(RealImport, TenThousandRecordsIntoTheInsertResult) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE imported (id INTEGER, name VARCHAR(40), qty INTEGER)");
    Connect();
    UseTable("imported",
             {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 40}, {"qty", TYPE_NUM, 4, 10}});
    ASSERT_EQ(ctrl().put_Mode(1), S_OK);
    constexpr int kRecords = 10000;
    std::string csv = "id,name,qty\r\n";
    for (int i = 1; i <= kRecords; ++i) {
        csv += std::to_string(i) + ",\"品目 " + std::to_string(i) + ", \"\"特\"\"\"," +
               std::to_string(i % 7) + "\r\n";
    }
    const auto path = databases_ / "records.csv";
    testsupport::WriteFileBytes(path, csv);
    ctrl().put_DispMessage(FALSE);
    LONG done = FALSE;
    ASSERT_EQ(ctrl().Import(0, TRUE, BSTR(path.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(ctrl().lastErrorText(), "10000 件のレコードをインポートしました。");
    ComPtr<IDispatch> d;
    data_->GetQueryData(d.put());
    auto result = d.As<IQueryData>();
    ASSERT_TRUE(result);
    LONG inserted = 0;
    result->GetInsertRecordNum(&inserted);
    EXPECT_EQ(inserted, kRecords);

    // The user applies the edits: every record reaches the table.
    LONG written = FALSE;
    ASSERT_EQ(ctrl().UpdateSQL(&written), S_OK);
    EXPECT_EQ(written, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(db_.ShellQuery("SELECT count(*), sum(id), sum(qty) FROM imported"),
              "10000|50005000|29998\n");
    EXPECT_EQ(db_.ShellQuery("SELECT id, name, qty FROM imported WHERE id IN (1, 7, 10000) "
                             "ORDER BY id"),
              "1|品目 1, \"特\"|1\n7|品目 7, \"特\"|0\n10000|品目 10000, \"特\"|4\n");
}

// A file whose records partly fail: with messages off the failing ones are
// skipped, the others written; the report's counts stay as the last error.
TEST_P(RealImport, FailingRecordsAreNotWritten) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE imported (id INTEGER, name VARCHAR(10))");
    Connect();
    UseTable("imported", {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 10}});
    ASSERT_EQ(ctrl().put_Mode(1), S_OK);
    const auto path = databases_ / "records.csv";
    testsupport::WriteFileBytes(path, "1,短い\nx,数でない\n3,長すぎる名前です。\n4,It's\n");
    ctrl().put_DispMessage(FALSE);
    LONG done = FALSE;
    ASSERT_EQ(ctrl().Import(0, FALSE, BSTR(path.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE);
    EXPECT_EQ(ctrl().lastErrorText(),
              "2 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。");
    LONG written = FALSE;
    ASSERT_EQ(ctrl().UpdateSQL(&written), S_OK);
    EXPECT_EQ(written, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(db_.ShellQuery("SELECT id, name FROM imported ORDER BY id"), "1|短い\n4|It's\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, RealImport, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace designer
