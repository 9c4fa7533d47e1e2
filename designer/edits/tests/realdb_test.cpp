// Edits written for real: the control runs a command of the command model
// through the data object, the API object and the DB2 module on a SQLite
// file and on the private PostgreSQL cluster, the result set is edited as a
// user edits it, UpdateSQL writes it back, and the table is read back with
// the database's own shell.
#include "designertest/realcommand.h"

namespace designer {
namespace {

using db2test::Kind;

class RealEdits : public designertest::RealCommand {
  protected:
    RealEdits() { control_->put_DispMessage(TRUE); }

    // Connected without automatic commits: the edits wait for the question.
    void Connect() {
        designertest::RealCommand::Connect();
        LONG autoCommit = -1;
        data_->get_AutoCommit(&autoCommit);
        ASSERT_EQ(autoCommit, FALSE);
    }

    // Runs the command in the mode and answers its result set.
    ComPtr<IQueryData> Run(SHORT mode) {
        EXPECT_EQ(ctrl().put_Mode(mode), S_OK);
        if (mode != 1) {
            LONG ran = FALSE;
            EXPECT_EQ(ctrl().QuerySQL(TRUE, &ran), S_OK);
            EXPECT_EQ(ran, TRUE) << ctrl().lastErrorText();
        }
        ComPtr<IDispatch> d;
        data_->GetQueryData(d.put());
        auto result = d.As<IQueryData>();
        EXPECT_TRUE(result);
        LONG ok = 0;
        if (result) result->SetColumnUpdateKey(0, TRUE, &ok);
        return result;
    }

    // The record holding the key, or -1.
    static LONG Find(IQueryData* result, const char* key) {
        LONG records = 0;
        result->GetRecordNum(&records);
        for (LONG r = 0; r < records; ++r) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR text;
            result->GetRecordColumnIndex(r, 0, &kind, &text);
            if (text.str() == key) return r;
        }
        return -1;
    }
    static void Set(IQueryData* result, LONG record, LONG column, const char* value) {
        SHORT answer = -1;
        result->SetRecordColumnIndex(record, column, BSTR(value), &answer);
        // 1: the cell held that value already.
        EXPECT_GE(answer, 0) << value;
    }
    static LONG Append(IQueryData* result, std::initializer_list<const char*> values) {
        LONG at = -1;
        result->InsertRecord(-1, &at);
        LONG c = 0;
        for (const char* v : values) Set(result, at, c++, v);
        return at;
    }
    static void Mark(IQueryData* result, LONG record) {
        LONG ok = 0;
        result->DeleteRecord(record, 1, &ok);
        EXPECT_EQ(ok, 1);
    }
    LONG Update() {
        LONG ok = -1;
        EXPECT_EQ(ctrl().UpdateSQL(&ok), S_OK);
        return ok;
    }
    std::string Table(const char* select) { return db_.ShellQuery(select); }
};

constexpr const char kItems[] = "SELECT id, name, note FROM items ORDER BY coalesce(id, 0), name";

// Update mode, prepared statements: three new records (one left empty),
// three deletions (one by an empty key), two changes, Japanese text, a
// quote and NULLs; then duplicate keys and a No to the commit question.
TEST_P(RealEdits, UpdateModeWritesNewDeletedAndChangedRecords) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(
        "CREATE TABLE items (id INTEGER, name VARCHAR(40), note VARCHAR(40));"
        "INSERT INTO items VALUES (1, 'りんご', 'a');"
        "INSERT INTO items VALUES (2, 'みかん', NULL);"
        "INSERT INTO items VALUES (NULL, '鍵なし', NULL);"
        "INSERT INTO items VALUES (4, 'ぶどう', 'b');"
        "INSERT INTO items VALUES (5, 'もも', 'c');"
        "INSERT INTO items VALUES (6, 'なし', 'd');");
    Connect();
    UseTable("items",
             {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 40}, {"note", TYPE_SBCS, 12, 40}});
    ComPtr<IQueryData> result = Run(4);
    ASSERT_TRUE(result);
    Append(result.get(), {"7", "It's 新しい", ""});
    Append(result.get(), {"", "", ""});
    Append(result.get(), {"8", "新", "メモ"});
    Mark(result.get(), Find(result.get(), "1"));
    Mark(result.get(), Find(result.get(), ""));
    Mark(result.get(), Find(result.get(), "4"));
    Set(result.get(), Find(result.get(), "5"), 1, "桃");
    Set(result.get(), Find(result.get(), "6"), 2, "");
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    EXPECT_EQ(Update(), TRUE) << ctrl().lastErrorText();
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[0].text,
              "2 件のデータを挿入します。\n3 件のデータを削除します。\n2 "
              "件のデータを更新します。\nよろしいですか？");
    EXPECT_EQ(boxes_->Shown()[1].text,
              "2 件のデータを挿入しました。\n3 件のデータを削除しました。\n2 "
              "件のデータを更新しました。\n処理を確定しますか？");
    EXPECT_EQ(Table(kItems), "2|みかん|\n5|桃|c\n6|なし|\n7|It's 新しい|\n8|新|メモ\n");

    // Two rows share a key: the one deletion removes both, the report warns,
    // and No leaves the table as it was.
    db_.Shell("INSERT INTO items VALUES (8, '重複', NULL)");
    boxes_->Clear();
    result = Run(2);
    ASSERT_TRUE(result);
    Mark(result.get(), Find(result.get(), "8"));
    boxes_->Answer(IDYES);
    boxes_->Answer(IDNO);
    EXPECT_EQ(Update(), FALSE);
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[1].text,
              "2 件のデータを削除しました。\n処理しようとしたデータ数より多くのデータが、実際に処"
              "理されました。\n指定したキーが重複していた可能性があります。\n処理を確定しますか？");
    EXPECT_EQ(boxes_->Shown()[1].type, UINT{MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2});
    EXPECT_EQ(Table(kItems), "2|みかん|\n5|桃|c\n6|なし|\n7|It's 新しい|\n8|新|メモ\n8|重複|\n");
}

// Insert mode on a table with a large object: literal statements. A record
// the table refuses rolls back the records before it; the same records
// without it are written.
TEST_P(RealEdits, InsertModeWithALargeObjectWritesLiterals) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE notes (id INTEGER, body TEXT CHECK (length(body) < 20))");
    Connect();
    UseTable("notes", {{"id", TYPE_NUM, 4, 10}, {"body", TYPE_SBCS, -1, 65535}});
    ComPtr<IQueryData> result = Run(1);
    ASSERT_TRUE(result);
    VARIANT_BOOL large = 0;
    result->IsLargeObject(-1, &large);
    EXPECT_EQ(large, 1);
    Set(result.get(), 0, 0, "1");
    Set(result.get(), 0, 1, "O'Reilly の本");
    Append(result.get(), {"2", ""});
    Append(result.get(), {"3", "長すぎる本文がここに入っています。とても長い。"});
    ctrl().put_DispMessage(FALSE);
    EXPECT_EQ(Update(), FALSE);
    EXPECT_FALSE(ctrl().lastErrorText().empty());
    EXPECT_EQ(Table("SELECT count(*) FROM notes"), "0\n");

    result = Run(1);
    ASSERT_TRUE(result);
    Set(result.get(), 0, 0, "1");
    Set(result.get(), 0, 1, "O'Reilly の本");
    Append(result.get(), {"2", ""});
    EXPECT_EQ(Update(), TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(
        Table("SELECT id, body, body IS NULL FROM notes ORDER BY id"),
        GetParam() == Kind::Sqlite ? "1|O'Reilly の本|0\n2||1\n" : "1|O'Reilly の本|f\n2||t\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, RealEdits, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace designer
