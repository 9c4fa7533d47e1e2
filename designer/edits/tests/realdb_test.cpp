// Edits written for real: the control runs a command of the command model
// through the data object, the API object and the DB2 module on a SQLite
// file and on the private PostgreSQL cluster, the result set is edited as a
// user edits it, UpdateSQL writes it back, and the table is read back with
// the database's own shell.
#include "core/columncondition.h"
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

// A record whose key was edited is still found by the key it was read with:
// marked for deletion, changed, or both in one run, in the bound, literal
// and current-record forms, on a single and on a two-column key.
TEST_P(RealEdits, EditedKeysNameTheRecordsAsTheyWereRead) {
    ASSERT_TRUE(db_.ok());
    Connect();
    const struct {
        const char* name;
        bool literal;  // a large object among the columns: literal statements
        SHORT mode;
    } forms[] = {
        {"bound", false, 2},
        {"literal", true, 2},
        {"bound, update mode", false, 4},
        {"literal, update mode", true, 4},
    };
    int n = 0;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        const std::string table = "pairs" + std::to_string(n++);
        db_.Shell("CREATE TABLE " + table +
                  " (cust INTEGER, seq INTEGER, amount INTEGER, memo TEXT);"
                  "INSERT INTO " +
                  table +
                  " VALUES (1, 1, 100, 'a'), (1, 2, 200, 'b'), (1, 3, 300, 'c'), (2, 1, 400, "
                  "'d'), (NULL, 1, 500, 'e')");
        UseTable(table.c_str(), {{"cust", TYPE_NUM, 4, 10},
                                 {"seq", TYPE_NUM, 4, 10},
                                 {"amount", TYPE_NUM, 4, 10},
                                 {"memo", TYPE_SBCS, static_cast<SHORT>(f.literal ? -1 : 12),
                                  f.literal ? 65535 : 40}});
        boxes_->Clear();
        ComPtr<IQueryData> result = Run(f.mode);
        ASSERT_TRUE(result);
        LONG ok = 0;
        result->SetColumnUpdateKey(1, TRUE, &ok);
        // (1, 2): its seq edited to 3, then marked: (1, 2) goes, (1, 3) stays.
        // (NULL, 1): its cust edited to 2, then marked: found by IS NULL.
        const auto find = [&](const char* cust, const char* seq) {
            LONG records = 0;
            result->GetRecordNum(&records);
            for (LONG r = 0; r < records; ++r) {
                RECORD_KIND kind = RECORD_NORMAL;
                BSTR c, q;
                result->GetRecordColumnIndex(r, 0, &kind, &c);
                result->GetRecordColumnIndex(r, 1, &kind, &q);
                if (c.str() == cust && q.str() == seq) return r;
            }
            return LONG{-1};
        };
        LONG r = find("1", "2");
        Set(result.get(), r, 1, "3");
        Mark(result.get(), r);
        r = find("", "1");
        Set(result.get(), r, 0, "2");
        Mark(result.get(), r);
        std::string expected = "1|1|100\n1|3|300\n2|1|400\n";
        if (f.mode == 4) {
            // (1, 1): seq edited to 5 and amount to 150: that row alone.
            r = find("1", "1");
            Set(result.get(), r, 1, "5");
            Set(result.get(), r, 2, "150");
            boxes_->Answer(IDYES);  // the key column was changed
            expected = "1|3|300\n1|5|150\n2|1|400\n";
        }
        boxes_->Answer(IDYES);
        boxes_->Answer(IDYES);
        EXPECT_EQ(Update(), TRUE) << ctrl().lastErrorText();
        EXPECT_EQ(Table(("SELECT cust, seq, amount FROM " + table + " ORDER BY cust, seq").c_str()),
                  expected);
    }
}

// A change that would reach more rows than the record the user changed is
// not made: the two rows that share the key stay as they were.
TEST_P(RealEdits, AChangeThatReachesFurtherRowsIsNotMade) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(
        "CREATE TABLE items (id INTEGER, name VARCHAR(40), note VARCHAR(40));"
        "INSERT INTO items VALUES (1, 'a', 'x');"
        "INSERT INTO items VALUES (1, 'b', 'y');"
        "INSERT INTO items VALUES (2, 'c', 'z');");
    Connect();
    UseTable("items",
             {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 40}, {"note", TYPE_SBCS, 12, 40}});
    ComPtr<IQueryData> result = Run(4);
    ASSERT_TRUE(result);
    Set(result.get(), Find(result.get(), "1"), 2, "変更");
    Set(result.get(), Find(result.get(), "2"), 2, "w");
    boxes_->Answer(IDYES);
    EXPECT_EQ(Update(), FALSE);
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[1].text,
              "処理しようとしたデータ数より多くのデータが、実際に処理されました。\n指定したキーが重"
              "複していた可能性があります。");
    EXPECT_EQ(Table("SELECT id, name, note FROM items ORDER BY id, name"), "1|a|x\n1|b|y\n2|c|z\n");
}

// A set-wise change after the condition history narrowed the result reaches
// exactly the rows shown, or is not made: after one run it deletes or
// updates the rows that run showed; after a second, narrowing run it
// changes nothing.
TEST_P(RealEdits, SetWiseChangesAfterNarrowingRuns) {
    ASSERT_TRUE(db_.ok());
    const struct {
        SHORT mode;
        int runs;
        const char* after;
    } cases[] = {
        {3, 1, "3|c|30\n4|d|40\n"},
        {3, 2, "1|a|10\n2|b|20\n3|c|30\n4|d|40\n"},
        {5, 1, "1|a|0\n2|b|0\n3|c|30\n4|d|40\n"},
        {5, 2, "1|a|10\n2|b|20\n3|c|30\n4|d|40\n"},
    };
    Connect();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " after " + std::to_string(c.runs));
        const std::string table = "items" + std::to_string(n++);
        db_.Shell("CREATE TABLE " + table + " (id INTEGER, name VARCHAR(40), qty INTEGER);" +
                  "INSERT INTO " + table + " VALUES (1, 'a', 10), (2, 'b', 20), (3, 'c', 30), " +
                  "(4, 'd', 40)");
        UseTable(table.c_str(),
                 {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 40}, {"qty", TYPE_NUM, 4, 10}});
        command_->put_UseConditionHistory(1);
        ComPtr<IDispatch> d;
        command_->GetColumn(0, 0, d.put());
        auto id = d.As<IColumnInfo>();
        // Run 1: id <= 2. Run 2: id >= 2 as well, which shows id 2 only.
        const auto condition = [&](SHORT code, const char* value) {
            auto cond = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
            cond->put_Operator(code);
            cond->put_OperatorParam(BSTR(value));
            LONG index = 0;
            id->DeleteAllConditions();
            id->AddCondition(cond.get(), &index);
        };
        condition(4, "2");
        ComPtr<IQueryData> result = Run(c.mode);
        if (c.runs == 2) {
            // A run again over the rows shown narrows them.
            condition(2, "2");
            LONG ran = FALSE;
            EXPECT_EQ(ctrl().ReQuerySQL(TRUE, &ran), S_OK);
            EXPECT_EQ(ran, TRUE) << ctrl().lastErrorText();
            ComPtr<IDispatch> d;
            data_->GetQueryData(d.put());
            result = d.As<IQueryData>();
        }
        ASSERT_TRUE(result);
        if (c.mode == 5) {
            LONG ok = 0;
            result->SetColumnUpdateValue(2, 1, BSTR("0"), &ok);
        }
        boxes_->Clear();
        boxes_->Answer(IDYES);
        boxes_->Answer(IDYES);
        Update();
        EXPECT_EQ(Table(("SELECT id, name, qty FROM " + table + " ORDER BY id").c_str()), c.after);
    }
}

// Literal INSERT and UPDATE statements write text as it was entered:
// trailing blanks and characters outside CP932 come back unchanged.
TEST_P(RealEdits, LiteralTextComesBackAsEntered) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE notes (id INTEGER, name VARCHAR(40), body TEXT)");
    Connect();
    UseTable(
        "notes",
        {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_DBCS, 12, 40}, {"body", TYPE_DBCS, -1, 65535}});
    const char* texts[] = {"ab  ", "𠮷野家 ", "😀", " 先頭", "It's  "};
    ComPtr<IQueryData> result = Run(1);
    ASSERT_TRUE(result);
    LONG id = 1;
    for (const char* text : texts) {
        const std::string key = std::to_string(id++);
        if (key == "1") {
            Set(result.get(), 0, 0, key.c_str());
            Set(result.get(), 0, 1, text);
            Set(result.get(), 0, 2, text);
        } else {
            Append(result.get(), {key.c_str(), text, text});
        }
    }
    EXPECT_EQ(Update(), TRUE) << ctrl().lastErrorText();
    std::string expected;
    id = 1;
    for (const char* text : texts)
        expected += std::to_string(id++) + "|[" + text + "]|[" + text + "]\n";
    const char* kRead = "SELECT id, '[' || name || ']', '[' || body || ']' FROM notes ORDER BY id";
    EXPECT_EQ(Table(kRead), expected);

    // Changed in update mode: each record's own statement, literal values.
    result = Run(4);
    ASSERT_TRUE(result);
    for (LONG r = 0; r < 5; ++r) Set(result.get(), r, 1, texts[(r + 1) % 5]);
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    EXPECT_EQ(Update(), TRUE) << ctrl().lastErrorText();
    expected.clear();
    for (int i = 0; i < 5; ++i)
        expected += std::to_string(i + 1) + "|[" + texts[(i + 1) % 5] + "]|[" + texts[i] + "]\n";
    EXPECT_EQ(Table(kRead), expected);
}

// A write that fails because the database is full (SQLite held to a few
// pages, which then undoes the whole transaction itself) or because the
// connection is gone (the server ends the PostgreSQL session) is told by its
// cause in the data source's words: the rollback failing after it does not
// bury it, and neither the write nor a run after it blames the SQL.
TEST_P(RealEdits, AFullDatabaseOrALostConnectionIsToldByItsCause) {
    ASSERT_TRUE(db_.ok());
    const bool sqlite = GetParam() == Kind::Sqlite;
    db_.Shell("CREATE TABLE big (id INTEGER, body VARCHAR(4000))");
    // The session carries a name of its own, so that only it is ended.
    const std::string session = "vantor_" + db_.schema();
    std::string server = db_.logon().server;
    if (!sqlite) server.insert(server.rfind('}'), "; SET application_name TO " + session);
    auto logon = coretest::Create<ILogonInfo>(CLSID_LogonInfo);
    logon->put_Server(BSTR(server));
    logon->put_UserID(BSTR(db_.logon().user));
    logon->put_Password(BSTR(db_.logon().password));
    LONG connected = 0, ok = 0;
    data_->Connect(logon.get(), &connected, &ok);
    ASSERT_EQ(ok, 1);
    UseTable("big", {{"id", TYPE_NUM, 4, 10}, {"body", TYPE_SBCS, 12, 4000}});
    ComPtr<IQueryData> result = Run(1);
    ASSERT_TRUE(result);
    const std::string body(3000, 'x');
    Set(result.get(), 0, 0, "1");
    Set(result.get(), 0, 1, body.c_str());
    for (int i = 2; i <= 8; ++i) Append(result.get(), {std::to_string(i).c_str(), body.c_str()});

    auto api = ComPtr<IVantorData>(data_).As<IQorApi>();
    ASSERT_TRUE(api);
    if (sqlite) {
        LONG ret = -1, processed = 0;
        api->SetOption(ZAN_OPTION_ANY_STATEMENT, nullptr, 1, &ret);
        ASSERT_EQ(ret, ZAN_OK);
        VARIANT sizes, names, types, scales;
        ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("PRAGMA max_page_count = 3"), &sizes, &names,
                                &types, &scales, &processed, &ret),
                  S_OK);
        ASSERT_EQ(ret, ZAN_OK);
    } else {
        ASSERT_EQ(db_.ShellQuery("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                 "WHERE application_name = '" +
                                 session + "'"),
                  "1\n");
    }

    boxes_->Clear();
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    EXPECT_EQ(Update(), FALSE);
    const std::string told = ctrl().lastErrorText();
    if (sqlite) {
        EXPECT_NE(told.find("database or disk is full"), std::string::npos) << told;
    } else {
        EXPECT_EQ(told.rfind("データベースとの接続が切れました。", 0), 0u) << told;
        EXPECT_NE(told.find("connection has been lost"), std::string::npos) << told;
    }
    ASSERT_FALSE(boxes_->Shown().empty());
    EXPECT_EQ(boxes_->Shown().back().text, told);
    for (const ui::MessageBoxRequest& box : boxes_->Shown()) {
        EXPECT_EQ(box.text.find("rollback"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("SQL文を確認"), std::string::npos) << box.text;
    }
    EXPECT_EQ(Table("SELECT count(*) FROM big"), "0\n");
    if (sqlite) return;

    // The run on the lost connection is not blamed on the SQL either.
    LONG ran = TRUE;
    EXPECT_EQ(ctrl().put_Mode(2), S_OK);
    EXPECT_EQ(ctrl().QuerySQL(TRUE, &ran), S_OK);
    EXPECT_EQ(ran, FALSE);
    EXPECT_EQ(ctrl().lastErrorText().rfind("データベースとの接続が切れました。", 0), 0u)
        << ctrl().lastErrorText();
}

INSTANTIATE_TEST_SUITE_P(Databases, RealEdits, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace designer
