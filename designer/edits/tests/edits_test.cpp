// UpdateSQL over the recording data object and its scripted API object: the
// statements of the real command model over a real result set, in the order
// and form they reach the driver, the questions and the report, refusals,
// and failures with what stands in the table afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "designer/run/sqldialog.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "resultsets.h"
#include "ui/msgbox.h"

namespace designer {
namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using Answer = designertest::RecordingApi::Answer;

// Columns of S.T: ID (a number, the key), NAME (double-byte text, no
// empty value allowed) and NOTE (text).
struct ColumnSpec {
    const char* name;
    DATA_TYPE dataType;
    // The SQL type code each column is given through put_Type; kInsertParams shows 4, -9 and 12
    // reaching SetParam in this order.
    SHORT type;
    // The length put on the result column; SetParam receives 10, 20 and 30 as 9, 19 and 29.
    LONG length;
    // Put with put_Null. NAME's 0 is what makes an empty NAME on a new record a refusal, while
    // NOTE's 1 lets an empty NOTE through as NULL.
    SHORT nullable;
};
// The order here fixes the 0-based column indices used everywhere below: Column(i),
// SetColumnUpdateKey(0) for ID, the value lists of Record and the per-column modified flags.
constexpr ColumnSpec kColumns[] = {
    {"ID", TYPE_NUM, 4, 10, 0},
    {"NAME", TYPE_DBCS, -9, 20, 0},
    {"NOTE", TYPE_SBCS, 12, 30, 1},
};

// A control in result mode (the grid) over S.T, with the command made by
// the command model and the result set the run left.
class Edits {
  public:
    // The message box backend is installed before anything can show a box, so every box goes to
    // the script. The command is handed to the control before the mode is set. The setup calls are
    // taken off the log at the end, so each test sees only its own calls.
    explicit Edits(DB_KIND kind, SHORT mode, LONG autoCommit = FALSE) {
        ui::SetMessageBoxBackend(boxes);
        EXPECT_EQ(rig.Initialize(), S_OK);
        ctrl().put_DBKind(kind);
        command->put_DBKind(kind);
        command->put_DBMSKind(DBMS_NONE);
        command->put_RDBKind(RDB_NONE);
        // With no quote character, names reach the statements bare, as in S.T(ID,NAME,NOTE).
        command->put_QuoteChar(BSTR(""));
        std::vector<coretest::ResultColumn> described;
        // Each spec becomes both an item of the command and a described column of the result set,
        // so the command and the result agree column by column.
        for (const ColumnSpec& c : kColumns) {
            AddItem(c.name, c.dataType);
            coretest::ResultColumn column;
            column.owner = "S";
            column.table = "T";
            column.name = c.name;
            column.dataType = c.dataType;
            described.push_back(column);
        }
        ctrl().SetCommandInfoPtr(command.get());
        EXPECT_EQ(ctrl().put_Mode(mode), S_OK);
        result = coretest::MakeResultSet(kind, described);
        // The bound 3 is the number of entries in kColumns.
        for (LONG i = 0; i < 3; ++i) {
            const ColumnSpec& c = kColumns[i];
            ComPtr<IQueryColumn> column = Column(i);
            column->put_Type(c.type);
            column->put_Length(c.length);
            column->put_Null(c.nullable);
        }
        LONG ok = 0;
        // ID becomes the only update key, which gives the WHERE ID=? and WHERE ID=2 clauses below;
        // the ok value is not checked.
        result->SetColumnUpdateKey(0, TRUE, &ok);
        rig.data->queryData = ComPtr<IDispatch>(result.As<IDispatch>());
        // FALSE, the default, stands for a connection that needs an explicit commit, as the
        // transaction-control cases show; TRUE stands for one that commits each statement itself.
        rig.data->autoCommit = autoCommit;
        ctrl().SetDisplayMode(kDisplayGrid);
        // The grid answers TRUE to the pending-edit question, so the edit counts as taken; the
        // refusal test scripts FALSE instead.
        rig.grid->Script("SetUndecidedData", ArgLong(TRUE));
        ctrl().put_DispMessage(TRUE);
        // Discards everything logged during setup.
        rig.Take();
    }
    // Clears the backend so no later test shows its boxes through this object's script.
    ~Edits() { ui::SetMessageBoxBackend(nullptr); }

    CVantorCtrl& ctrl() { return rig.ctrl(); }
    // Returns the result set's column i (0-based), through which a test can change a type or
    // length after construction.
    ComPtr<IQueryColumn> Column(LONG i) {
        ComPtr<IDispatch> d;
        result->GetColumn(i, d.put());
        return d.As<IQueryColumn>();
    }
    // Returns the item the command holds at the index AddColumn reported, not the freshly created
    // col. Later calls such as put_Display(0) or AddCondition therefore act on the command's own
    // item.
    ComPtr<IColumnInfo> AddItem(const char* name, DATA_TYPE type) {
        ComPtr<IDispatch> disp;
        command->CreateColumn(disp.put());
        ComPtr<IColumnInfo> col = disp.As<IColumnInfo>();
        col->put_OwnerName(BSTR("S"));
        col->put_TableName(BSTR("T"));
        col->put_ColumnName(BSTR(name));
        col->put_DataType(type);
        col->put_Display(1);
        LONG index = -1;
        command->AddColumn(1000, col.get(), 1, &index);
        ComPtr<IDispatch> item;
        command->GetColumn(index, 0, item.put());
        return item.As<IColumnInfo>();
    }
    // The records are numbered from 0 in the order they are added, so the second record is 1. That
    // number is the row in cursor calls such as grid.SetCurrentPos(1,1). An empty modified list
    // leaves the flags to AddEditedRecord.
    LONG Record(RECORD_KIND kind, std::vector<BSTR> values, std::vector<bool> modified = {}) {
        return coretest::AddEditedRecord(result.get(), kind, values, std::move(modified));
    }
    // Scripts the next message boxes' answers.
    void Answer(std::initializer_list<int> answers) {
        // Answers are queued and taken by the boxes in the order they appear. Unused answers stay
        // with this Edits and go away with it.
        for (int a : answers) boxes->Answer(a);
    }
    LONG Update() {
        // Starts at -1, so a call that never writes the result would show. The HRESULT is expected
        // to be S_OK even when the run is refused, since the outcome travels in ok.
        LONG ok = -1;
        EXPECT_EQ(ctrl().UpdateSQL(&ok), S_OK);
        return ok;
    }
    // The calls of the API object and the result set's fate, in order.
    CallLog Statements() {
        CallLog out;
        // Take empties the log, so a second call sees only calls made since the first. Only API
        // calls, the clearing of the query data and the grid cursor moves are kept; other grid and
        // form calls are dropped.
        for (const std::string& e : rig.Take()) {
            if (e.rfind("api.", 0) == 0 || e == "data.ClearQueryData()" ||
                e.rfind("grid.SetCurrentPos", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes->Shown()) out.push_back(b.text);
        return out;
    }

    // A shared pointer, because the message box backend set in the constructor holds the same
    // object.
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    DesignerRig rig;
    ComPtr<ICommandInfo> command = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
    ComPtr<IQueryData> result;
};

// Leaving result mode ends the transaction of the rows the run read.
const std::string kLeave = "api.Transact(0)";

// Ends in a space. Prepared statements therefore read "NOTE)  VALUES(?,?,?)" with two spaces,
// while literal statements put "\r\n VALUES" after it.
const std::string kInsertHead = "INSERT INTO S.T(ID,NAME,NOTE) ";
// SetParam of the three columns: SQL types, lengths less one (ODBC and
// DB2 keep them otherwise) and scales.
const std::string kInsertParams = "api.SetParam(3,4;-9;12,9;19;29,0;0;0)";

// The all-empty middle record is skipped, so two inserts are reported. The empty NOTE becomes NULL
// in literals and an empty field in Execute. O'Brien's quote is doubled in literals, and the
// double-byte NAME gets the N prefix except in the ODBC literal case.
void ThreeNewOneEmpty(Edits& e) {
    e.Record(RECORD_INSERT, {BSTR("1"), BSTR("山田"), BSTR("")});
    e.Record(RECORD_INSERT, {BSTR(""), BSTR(""), BSTR("")});
    e.Record(RECORD_INSERT, {BSTR("2"), BSTR("O'Brien"), BSTR("x")});
}
// Three records are marked for deletion and the normal one is left alone. The report counts 3, and
// the record with an empty ID is deleted by IS NULL.
void MarkedOneWithoutKey(Edits& e) {
    e.Record(RECORD_DELETE, {BSTR("1"), BSTR("a"), BSTR("")});
    e.Record(RECORD_NORMAL, {BSTR("2"), BSTR("b"), BSTR("")});
    e.Record(RECORD_DELETE, {BSTR(""), BSTR("c"), BSTR("")});
    e.Record(RECORD_DELETE, {BSTR("3"), BSTR("d"), BSTR("")});
}
// A number column's text that is no number (a cell filled by a paste or an
// import) must not reach the statement bare.
void NotANumber(Edits& e) {
    // In the Oracle case below, only the bare "INSERT INTO" reaches the driver; this text never
    // appears in it.
    e.Record(RECORD_INSERT, {BSTR("1);DELETE FROM T;--"), BSTR("x"), BSTR("")});
}
// Update mode handles the records in the order deletions, changes, new records. The flags mark
// only NAME as modified, so the SET clause holds NAME alone and the WHERE clause uses the key
// ID=2.
void DeletedChangedNew(Edits& e) {
    e.Record(RECORD_INSERT, {BSTR("9"), BSTR("新"), BSTR("")});
    e.Record(RECORD_UPDATE, {BSTR("2"), BSTR("変"), BSTR("")}, {false, true, false});
    e.Record(RECORD_DELETE, {BSTR("3"), BSTR("d"), BSTR("")});
}

// Each run answers Yes to every question (or runs unshown) and ends with a
// commit; the statements are those the driver sees.
TEST(UpdateSql, StatementsByModeAndKind) {
    struct Case {
        const char* name;
        DB_KIND kind;
        SHORT mode;
        // "" means no web service. Any other text is put into the control, and those cases run as
        // literals instead of prepared statements.
        const char* webService;
        // When set, NOTE's type becomes -10 before the records are added; per the case name, that
        // gives the large-object path, and there ODBC falls back to literals without the N prefix.
        bool largeObject;
        bool shown;
        void (*records)(Edits&);
        CallLog statements;
        // nullptr means no box may be shown at all.
        const char* report;
    } cases[] = {
        {"insert, ODBC: prepared, the empty record skipped",
         DB_ODBC,
         1,
         "",
         false,
         true,
         ThreeNewOneEmpty,
         {"api.Prepare(user," + kInsertHead + " VALUES(?,?,?))", kInsertParams,
          "api.Execute(user,1|山田|)", "api.Execute(user,2|O'Brien|x)", "api.EndExec(user)",
          "api.Transact(0)", kLeave, "data.ClearQueryData()"},
         "2 件のデータを挿入しました。\n処理を確定しますか？"},
        {"insert, Oracle: literals",
         DB_ORACLE,
         1,
         "",
         false,
         true,
         ThreeNewOneEmpty,
         {"api.QuerySQL(user," + kInsertHead + "\r\n VALUES(1,N'山田',NULL))",
          "api.QuerySQL(user," + kInsertHead + "\r\n VALUES(2,N'O''Brien','x'))", "api.Transact(0)",
          kLeave, "data.ClearQueryData()"},
         "2 件のデータを挿入しました。\n処理を確定しますか？"},
        {"insert, ODBC with a large object: literals",
         DB_ODBC,
         1,
         "",
         true,
         false,
         ThreeNewOneEmpty,
         {"api.QuerySQL(user," + kInsertHead + "\r\n VALUES(1,'山田',NULL))",
          "api.QuerySQL(user," + kInsertHead + "\r\n VALUES(2,'O''Brien','x'))", "api.Transact(0)",
          kLeave, "data.ClearQueryData()"},
         nullptr},
        {"insert, DB2 through the web service: literals",
         DB_DB2,
         1,
         "http://ws",
         false,
         false,
         ThreeNewOneEmpty,
         {"api.QuerySQL(user," + kInsertHead + "\r\n VALUES(1,N'山田',NULL))",
          "api.QuerySQL(user," + kInsertHead + "\r\n VALUES(2,N'O''Brien','x'))", "api.Transact(0)",
          kLeave, "data.ClearQueryData()"},
         nullptr},
        {"delete, DB2: prepared, each empty key by IS NULL",
         DB_DB2,
         2,
         "",
         false,
         true,
         MarkedOneWithoutKey,
         {"api.Prepare(user,DELETE FROM S.T WHERE ID=?)", "api.SetParam(1,4,9,0)",
          "api.Execute(user,1)", "api.Execute(user,3)", "api.EndExec(user)",
          "api.QuerySQL(user,DELETE FROM S.T\r\n WHERE ID IS NULL)", "api.Transact(0)", kLeave,
          "data.ClearQueryData()"},
         "3 件のデータを削除しました。\n処理を確定しますか？"},
        {"delete, Oracle, unshown: one literal statement",
         DB_ORACLE,
         2,
         "",
         false,
         false,
         MarkedOneWithoutKey,
         {"api.QuerySQL(user,DELETE FROM S.T WHERE (ID=1) OR (ID IS NULL) OR (ID=3))",
          "api.Transact(0)", kLeave, "data.ClearQueryData()"},
         nullptr},
        {"insert, Oracle: a number column's other text gives no statement",
         DB_ORACLE,
         1,
         "",
         false,
         false,
         NotANumber,
         {"api.QuerySQL(user,INSERT INTO)", "api.Transact(0)", kLeave, "data.ClearQueryData()"},
         nullptr},
        {"delete, DB2 through the web service: one literal statement",
         DB_DB2,
         2,
         "http://ws",
         false,
         false,
         MarkedOneWithoutKey,
         {"api.QuerySQL(user,DELETE FROM S.T WHERE (ID=1) OR (ID IS NULL) OR (ID=3))",
          "api.Transact(0)", kLeave, "data.ClearQueryData()"},
         nullptr},
        {"update, DB2: deletions, changes, new records",
         DB_DB2,
         4,
         "",
         false,
         true,
         DeletedChangedNew,
         {"api.Prepare(user,DELETE FROM S.T WHERE ID=?)", "api.SetParam(1,4,9,0)",
          "api.Execute(user,3)", "api.EndExec(user)",
          "api.QuerySQL(user,UPDATE S.T\r\n SET NAME=N'変'\r\n  WHERE ID=2)",
          "api.Prepare(user," + kInsertHead + " VALUES(?,?,?))", kInsertParams,
          "api.Execute(user,9|新|)", "api.EndExec(user)", "api.Transact(0)", kLeave,
          "data.ClearQueryData()"},
         "1 件のデータを挿入しました。\n1 件のデータを削除しました。\n1 "
         "件のデータを更新しました。\n処理を確定しますか？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits e(c.kind, c.mode);
        // Tests only the first character, so an empty string means no web service.
        if (*c.webService) e.ctrl().put_WebService(BSTR(c.webService));
        if (c.largeObject) e.Column(2)->put_Type(-10);
        if (!c.shown) e.ctrl().put_DispMessage(FALSE);
        c.records(e);
        // Drops the calls logged while the records were added, so Statements() returns the run
        // alone.
        e.rig.Take();
        // The first Yes confirms the run and the second answers the commit question. Unshown cases
        // leave both unused.
        e.Answer({IDYES, IDYES});
        EXPECT_EQ(e.Update(), TRUE);
        // Two Transact(0) calls end each list: the commit, then kLeave, which ends the read
        // transaction when result mode is left.
        EXPECT_EQ(e.Statements(), c.statements);
        if (c.report) {
            // Checked first, so back() is never called on an empty list.
            ASSERT_FALSE(e.boxes->Shown().empty());
            const auto& last = e.boxes->Shown().back();
            EXPECT_EQ(last.text, c.report);
            EXPECT_EQ(last.type, UINT{MB_YESNO | MB_ICONQUESTION});
        } else {
            EXPECT_TRUE(e.boxes->Shown().empty());
        }
        // Every statement stands after the commit.
        const auto written = std::count_if(c.statements.begin(), c.statements.end(), [](auto& s) {
            return s.rfind("api.Execute", 0) == 0 || s.rfind("api.QuerySQL", 0) == 0;
        });
        EXPECT_EQ(e.rig.data->api->committed.size(), static_cast<std::size_t>(written));
    }
}

// Every marked record with an empty key value is deleted by a statement of
// its own, not only the first.
TEST(UpdateSql, EachRecordWithAnEmptyKeyGetsItsOwnStatement) {
    Edits e(DB_ODBC, 2);
    LONG ok = 0;
    // NAME joins ID as a key, so the prepared form is WHERE ID=? AND NAME=? with two parameters,
    // and each empty ID becomes ID IS NULL beside its own NAME value.
    e.result->SetColumnUpdateKey(1, TRUE, &ok);
    e.Record(RECORD_DELETE, {BSTR(""), BSTR("a"), BSTR("")});
    e.Record(RECORD_DELETE, {BSTR("2"), BSTR("b"), BSTR("")});
    e.Record(RECORD_DELETE, {BSTR(""), BSTR("c"), BSTR("")});
    e.ctrl().put_DispMessage(FALSE);
    // Moved to 1 so the run can be seen putting it back at the end.
    e.result->put_CurrentRecord(1);
    EXPECT_EQ(e.Update(), TRUE);
    EXPECT_EQ(
        e.Statements(),
        (CallLog{"api.Prepare(user,DELETE FROM S.T WHERE ID=? AND NAME=?)",
                 "api.SetParam(2,4;-9,9;19,0;0)", "api.Execute(user,2|b)", "api.EndExec(user)",
                 "api.QuerySQL(user,DELETE FROM S.T\r\n WHERE ID IS NULL AND NAME='a')",
                 "api.QuerySQL(user,DELETE FROM S.T\r\n WHERE ID IS NULL AND NAME='c')",
                 "api.Transact(0)", kLeave, "data.ClearQueryData()"}));
    LONG current = -1;
    e.result->get_CurrentRecord(&current);
    EXPECT_EQ(current, 1) << "the current record is put back";
}

// The expected values are taken as given. Examples: Oracle type 3 with length 10 gives 9, and DB2
// type -96 with length 0 gives the largest LONG. For ODBC type 11 with length 26, scale 0 gives 19
// while scale 3 gives 23, so the scale changes the result.
TEST(UpdateSql, AdjustParamLengthByKindAndType) {
    struct Case {
        DB_KIND kind;
        int type;
        int scale;
        LONG length;
        LONG expected;
    } cases[] = {
        {DB_ORACLE, 3, 0, 10, 9},        {DB_FUJITSU, 2, 0, 10, 7},     {DB_FUJITSU, -1, 0, 21, 10},
        {DB_FUJITSU, -12, 0, 9, 4},      {DB_DB2, 3, 0, 10, 7},         {DB_DB2, -95, 0, 21, 10},
        {DB_DB2, -96, 0, 0, 2147483647}, {DB_DB2, 11, 0, 26, 19},       {DB_DB2, 12, 0, 26, 25},
        {DB_ODBC, 2, 0, 10, 7},          {DB_ODBC, 11, 0, 26, 19},      {DB_ODBC, 11, 3, 26, 23},
        {DB_ODBC, -9, 0, 20, 19},        {DB_SQLSERVER, 11, 0, 26, 25},
    };
    // One control serves every case; put_DBKind switches the kind before each call, and
    // resultEdits() reaches the editing object directly.
    Edits e(DB_ODBC, 1);
    for (const Case& c : cases) {
        e.ctrl().put_DBKind(c.kind);
        LONG length = c.length;
        e.ctrl().resultEdits().AdjustParamLength(c.type, c.scale, &length);
        EXPECT_EQ(length, c.expected) << c.kind << " " << c.type << " " << c.scale;
    }
}

// The rows the database reports against the records marked: the report's
// last line and the commit question's default button.
TEST(UpdateSql, CountsAgainstRecordsChooseTheWarningAndTheDefault) {
    struct Case {
        // One {code, rows} answer for each prepared Execute, in order. The two deletes are
        // compared against the 2 records marked.
        std::vector<Answer> answers;
        const char* report;
        UINT type;
    } cases[] = {
        {{{ZAN_OK, 1}, {ZAN_OK, 1}},
         "2 件のデータを削除しました。\n処理を確定しますか？",
         MB_YESNO | MB_ICONQUESTION},
        {{{ZAN_OK, 1}, {ZAN_OK, 0}},
         "1 件のデータを削除しました。\n処理しようとしたデータ数より、実際に処理されたデータ数が少"
         "なくなりました。\nなんらかの障害が起こった可能性があります。\n処理を確定しますか？",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {{{ZAN_OK, 1}, {ZAN_OK, 2}},
         "3 件のデータを削除しました。\n処理しようとしたデータ数より多くのデータが、実際に処理さ"
         "れました。\n指定したキーが重複していた可能性があります。\n処理を確定しますか？",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
    };
    for (const Case& c : cases) {
        Edits e(DB_DB2, 2);
        e.Record(RECORD_DELETE, {BSTR("1"), BSTR("a"), BSTR("")});
        e.Record(RECORD_DELETE, {BSTR("2"), BSTR("b"), BSTR("")});
        for (const Answer& a : c.answers) e.rig.data->api->answers.push_back(a);
        e.Answer({IDYES, IDYES});
        EXPECT_EQ(e.Update(), TRUE);
        // Box 0 is the confirmation and box 1 the report. Both executions are committed whatever
        // the counts, because the commit question is answered Yes.
        ASSERT_EQ(e.boxes->Shown().size(), 2u);
        EXPECT_EQ(e.boxes->Shown()[1].text, c.report);
        EXPECT_EQ(e.boxes->Shown()[1].type, c.type);
        EXPECT_EQ(e.rig.data->api->committed.size(), 2u);
    }
}

// Each refusal shows its message, keeps it as the last error text, runs no
// statement and leaves UpdateSQL FALSE; all but the empty delete-all end
// result mode after a rollback.
TEST(UpdateSql, RefusalsRunNothing) {
    // The statements are the rollback (Transact(1)) and kLeave. Insert-mode refusals also clear
    // the query data, and the empty NOT NULL case first moves the cursor to column 1 of record 1.
    struct Case {
        const char* name;
        SHORT mode;
        bool shown;
        std::function<void(Edits&)> setup;
        const char* text;
        CallLog statements;
    } cases[] = {
        {"no key column",
         2,
         true,
         [](Edits& e) {
             LONG ok = 0;
             // Removes the only key the constructor set, which leaves the deletion with no key
             // column.
             e.result->SetColumnUpdateKey(0, FALSE, &ok);
             e.Record(RECORD_DELETE, {BSTR("1"), BSTR("a"), BSTR("")});
         },
         "いずれかの列項目をキーに指定してください。",
         {"api.Transact(1)", kLeave}},
        {"nothing marked",
         2,
         true,
         [](Edits& e) {
             e.Record(RECORD_NORMAL, {BSTR("1"), BSTR("a"), BSTR("")});
         },
         "削除するレコードを指定してください。",
         {"api.Transact(1)", kLeave}},
        {"update with nothing to do",
         4,
         true,
         [](Edits& e) {
             e.Record(RECORD_NORMAL, {BSTR("1"), BSTR("a"), BSTR("")});
         },
         "処理するレコードがありません。",
         {"api.Transact(1)", kLeave}},
        {"insert with nothing typed",
         1,
         true,
         [](Edits& e) {
             e.Record(RECORD_INSERT, {BSTR(""), BSTR(""), BSTR("")});
         },
         "挿入するレコードがありません。",
         {"api.Transact(1)", kLeave, "data.ClearQueryData()"}},
        {"an empty value where none is allowed: the cursor goes there",
         1,
         true,
         [](Edits& e) {
             e.Record(RECORD_INSERT, {BSTR("1"), BSTR("a"), BSTR("")});
             e.Record(RECORD_INSERT, {BSTR("2"), BSTR(""), BSTR("x")});
         },
         "空白値を許さない列に、空白値が設定されました。",
         {"grid.SetCurrentPos(1,1)", "api.Transact(1)", kLeave, "data.ClearQueryData()"}},
        {"update-all without update values",
         5,
         true,
         [](Edits&) {},
         "一括更新する列項目がありません。",
         {"api.Transact(1)", kLeave}},
        {"a changed key, unshown",
         4,
         false,
         [](Edits& e) {
             // The first record's flags mark ID, the key column, as changed. With messages off,
             // the question is not shown, but its text is still the last error.
             e.Record(RECORD_UPDATE, {BSTR("5"), BSTR("a"), BSTR("")}, {true, false, false});
             e.Record(RECORD_UPDATE, {BSTR("6"), BSTR("b"), BSTR("")}, {false, true, false});
         },
         "キーに指定されている項目が変更されているため、キーを除外します。\nその為正しく更新されな"
         "い可能性がありますが、続けますか？",
         {"api.Transact(1)", kLeave}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits e(DB_DB2, c.mode);
        if (!c.shown) e.ctrl().put_DispMessage(FALSE);
        c.setup(e);
        e.rig.Take();
        EXPECT_EQ(e.Update(), FALSE);
        EXPECT_EQ(e.Statements(), c.statements);
        EXPECT_EQ(e.Texts(),
                  c.shown ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(e.ctrl().lastErrorText(), c.text);
    }
}

// Shown in the form control, the pending edit and the cursor are the form's.
TEST(UpdateSql, TheFormControlTakesThePendingEditAndTheCursor) {
    Edits e(DB_DB2, 1);
    // Switches to the form before scripting it; the grid stays scripted TRUE from the constructor
    // and must see no call at all.
    e.ctrl().SetDisplayMode(kDisplayForm);
    e.rig.form->Script("SetUndecidedData", ArgLong(TRUE));
    // NAME is empty where none is allowed, so the run is refused and the cursor goes to column 1
    // of record 0 in the form.
    e.Record(RECORD_INSERT, {BSTR("1"), BSTR(""), BSTR("x")});
    e.rig.Take();
    EXPECT_EQ(e.Update(), FALSE);
    // Unlike Statements(), this keeps every call, including the form's, in order.
    const CallLog log = e.rig.Take();
    EXPECT_EQ(log.front(), "form.SetUndecidedData()");
    EXPECT_NE(std::find(log.begin(), log.end(), "form.SetCurrentPos(1,0)"), log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("grid.", 0) == 0; }),
              0);
}

TEST(UpdateSql, DeleteAllThatRemovesNothingStaysInResultMode) {
    // Mode 3, the delete-all, with no condition: the warning is answered Yes, the driver reports 0
    // rows, and the second box is answered OK. No Transact and no clearing follow, so result mode
    // stays.
    Edits e(DB_ODBC, 3);
    e.rig.data->api->answers.push_back({ZAN_OK, 0});
    e.Answer({IDYES, IDOK});
    EXPECT_EQ(e.Update(), FALSE);
    EXPECT_EQ(e.Statements(), CallLog{"api.QuerySQL(user,DELETE FROM S.T )"});
    EXPECT_EQ(e.Texts(),
              (std::vector<std::string>{"検索条件が設定されていないので、表のすべてのデータを削除"
                                        "します。",
                                        "該当するレコードがありませんでした。"}));
}

// The warning comes from the command's conditions, whatever the names say.
TEST(UpdateSql, SetWiseWarningsFollowTheConditions) {
    for (bool conditioned : {false, true}) {
        for (SHORT mode : {SHORT{3}, SHORT{5}}) {
            Edits e(DB_ODBC, mode);
            // The hidden item's name contains WHERE but it has no condition, so it must not count
            // as a search condition.
            e.AddItem("WHERE_ABOUTS", TYPE_SBCS)->put_Display(0);
            if (conditioned) {
                ComPtr<IColumnInfo> item = e.AddItem("ID", TYPE_NUM);
                item->put_Display(0);
                // A condition on a hidden ID item is enough to switch both modes to the
                // conditioned warning.
                auto cond = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
                cond->put_Operator(0);
                cond->put_OperatorParam(BSTR("1"));
                LONG at = -1;
                item->AddCondition(cond.get(), &at);
            }
            LONG ok = 0;
            // Gives NOTE an update value so update-all is not refused before its warning;
            // delete-all ignores the value.
            e.result->SetColumnUpdateValue(2, 1, BSTR("済"), &ok);
            // No to the warning stops the run, so nothing is committed in any of the four
            // combinations.
            e.Answer({IDNO});
            EXPECT_EQ(e.Update(), FALSE);
            const char* expected =
                mode == 3 ? (conditioned ? "検索条件に該当するデータをすべて削除します。"
                                         : "検索条件が設定されていないので、表のすべてのデータを"
                                           "削除します。")
                          : (conditioned ? "検索条件に該当するデータをすべて更新します。"
                                         : "検索条件が設定されていないので、表のすべてのデータを"
                                           "更新します。");
            EXPECT_EQ(e.Texts(), std::vector<std::string>{expected});
            EXPECT_EQ(e.rig.data->api->committed, std::vector<std::string>{});
        }
    }
}

TEST(UpdateSql, UpdateAllSetsTheValuesWhereTheConditionsHold) {
    Edits e(DB_ODBC, 5);
    LONG ok = 0;
    e.result->SetColumnUpdateValue(2, 1, BSTR("済"), &ok);
    // The driver reports 4 rows, and the report repeats that count.
    e.rig.data->api->answers.push_back({ZAN_OK, 4});
    e.Answer({IDYES, IDYES});
    EXPECT_EQ(e.Update(), TRUE);
    EXPECT_EQ(e.Statements(), (CallLog{"api.QuerySQL(user,UPDATE S.T SET NOTE='済')",
                                       "api.Transact(0)", kLeave, "data.ClearQueryData()"}));
    EXPECT_EQ(e.Texts().back(), "4 件のデータを更新しました。\n処理を確定しますか？");
}

// A statement the user typed runs as it is; its first word, in any case,
// names the line of the report.
TEST(UpdateSql, TypedStatementsReportByTheirFirstWord) {
    struct Case {
        SHORT mode;
        const char* sql;
        const char* report;
    } cases[] = {
        {4, "delete from T where ID > 1", "2 件のデータを削除しました。\n処理を確定しますか？"},
        {4, "Update T set NOTE = 'a'", "2 件のデータを更新しました。\n処理を確定しますか？"},
        {2, "DELETE FROM T", "2 件のデータを削除しました。\n処理を確定しますか？"},
        {1, "INSERT INTO T VALUES (1, 'a', 'b')",
         "2 件のデータを挿入しました。\n処理を確定しますか？"},
    };
    for (const Case& c : cases) {
        Edits e(DB_ODBC, c.mode);
        e.command->put_CommandKind(ZAN_COM_USER_WORK);
        e.command->put_UserSQL(BSTR(c.sql));
        e.rig.data->api->answers.push_back({ZAN_OK, 2});
        // A typed statement asks no confirmation, so one Yes answers the commit question and only
        // the report box appears.
        e.Answer({IDYES});
        EXPECT_EQ(e.Update(), TRUE);
        EXPECT_EQ(e.Statements().front(), std::string("api.QuerySQL(user,") + c.sql + ")");
        EXPECT_EQ(e.Texts(), std::vector<std::string>{c.report});
    }
}

// The SQL dialog's statement outside a search is written back by UpdateSQL;
// the command keeps its own kind, text and modified state.
TEST(UpdateSql, TheSqlDialogsStatementIsWrittenBackAndTheCommandKept) {
    Edits e(DB_ODBC, 2);
    e.command->put_UserSQL(BSTR(""));
    e.command->SetDirty(FALSE);
    // The dialog step plays the user: it sets the statement in the SQL dialog's model and closes
    // with IDOK.
    e.rig.dialogs.modelSteps.push_back([](designer::DialogModel& m) {
        dynamic_cast<designer::SqlDialogModel&>(m).sql = "DELETE FROM T WHERE ID = 7";
        return IDOK;
    });
    e.rig.data->api->answers.push_back({ZAN_OK, 1});
    e.Answer({IDYES});
    LONG ran = FALSE;
    ASSERT_EQ(e.ctrl().EditSQL(&ran), S_OK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(e.Statements().front(), "api.QuerySQL(user,DELETE FROM T WHERE ID = 7)");
    // Each value starts as the opposite of what is expected, so a getter that writes nothing would
    // fail the check.
    COMMAND_KIND kind = ZAN_COM_USER_WORK;
    e.command->get_CommandKind(&kind);
    EXPECT_EQ(kind, ZAN_COM_AUTO);
    BSTR sql;
    e.command->get_UserSQL(&sql);
    EXPECT_EQ(sql.str(), "");
    LONG modified = TRUE;
    e.ctrl().IsCommandModified(&modified);
    EXPECT_FALSE(modified);
}

// The statements run under the user's transaction control when the
// connection needs an explicit commit, else each commits itself; a driver
// that then refuses the user's control fails the call.
TEST(UpdateSql, TheConnectionChoosesTheTransactionControl) {
    struct Case {
        const char* name;
        DB_KIND kind;
        SHORT rdbKind;
        LONG autoCommit;
        bool driverOnlyAuto;
        LONG result;
        std::string statement;
    } cases[] = {
        {"needs a commit", DB_ORACLE, RDB_NONE, FALSE, false, TRUE, "api.QuerySQL(user,"},
        {"commits by itself", DB_ORACLE, RDB_NONE, TRUE, false, TRUE, "api.QuerySQL(auto,"},
        {"NEC AVX commits explicitly", DB_NEC, RDB_AVX, TRUE, false, TRUE, "api.QuerySQL(user,"},
        {"driver refuses user control", DB_ORACLE, RDB_NONE, FALSE, true, FALSE,
         "api.QuerySQL(user,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits e(c.kind, 4, c.autoCommit);
        e.ctrl().put_RDBKind(c.rdbKind);
        e.ctrl().put_DispMessage(FALSE);
        e.Record(RECORD_UPDATE, {BSTR("2"), BSTR("変"), BSTR("")}, {false, true, false});
        e.rig.data->api->onlyAuto = c.driverOnlyAuto;
        EXPECT_EQ(e.Update(), c.result);
        std::vector<std::string> statements;
        for (const std::string& call : e.Statements()) {
            // The first 18 characters cover "api.QuerySQL(" (13) plus "user," or "auto," (5),
            // which is all that tells the transaction control.
            if (call.rfind("api.QuerySQL(", 0) == 0) statements.push_back(call.substr(0, 18));
        }
        EXPECT_EQ(statements, std::vector<std::string>{c.statement});
        EXPECT_EQ(e.rig.data->api->committed.size(), c.result ? 1u : 0u);
    }
}

// The second of three statements fails: on a connection that needs a
// commit the batch is rolled back, nothing stands and the error is kept; on
// one that commits each statement by itself the first stands, and the report
// says so.
TEST(UpdateSql, AFailedStatementRollsTheBatchBack) {
    struct Case {
        const char* name;
        LONG autoCommit;
        std::vector<std::string> stands;
        std::vector<std::string> texts;
    } cases[] = {
        {"needs a commit",
         FALSE,
         {},
         {"2 件のデータを挿入します。\nよろしいですか？", "エラー -1"}},
        {"commits by itself",
         TRUE,
         {kInsertHead + "\r\n VALUES(1,N'山田',NULL)"},
         {"2 件のデータを挿入します。\nよろしいですか？", "エラー -1",
          "この接続は処理ごとに確定されるため、エラーの前に行った次の処理は取り消されていませ"
          "ん。\n1 件のデータを挿入しました。\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits e(DB_ORACLE, 1, c.autoCommit);
        ThreeNewOneEmpty(e);
        // The first statement succeeds and the second fails, so the third record is never sent.
        e.rig.data->api->answers = {{ZAN_OK, 1}, {ZAN_ERROR, 0}};
        // Yes to the confirmation, then OK to the error box and OK to the auto-commit notice where
        // it appears.
        e.Answer({IDYES, IDOK, IDOK});
        EXPECT_EQ(e.Update(), FALSE);
        EXPECT_EQ(e.rig.data->api->committed, c.stands);
        // No statement may be left neither committed nor rolled back.
        EXPECT_TRUE(e.rig.data->api->pending.empty());
        EXPECT_EQ(e.Texts(), c.texts);
        EXPECT_EQ(e.ctrl().lastErrorText().rfind("エラー -1", 0), 0u);
        const CallLog log = e.Statements();
        // Both kinds of connection end the same way: a rollback, kLeave, and the query data
        // cleared.
        EXPECT_EQ(CallLog(log.end() - 3, log.end()),
                  (CallLog{"api.Transact(1)", kLeave, "data.ClearQueryData()"}));
    }
}

TEST(UpdateSql, AFailedPreparedExecutionLetsTheStatementGo) {
    Edits e(DB_DB2, 1);
    ThreeNewOneEmpty(e);
    // The first Execute fails. The second record is then never executed, yet EndExec still runs
    // before the rollback.
    e.rig.data->api->answers = {{ZAN_ERROR, 0}};
    e.ctrl().put_DispMessage(FALSE);
    EXPECT_EQ(e.Update(), FALSE);
    EXPECT_EQ(e.Statements(),
              (CallLog{"api.Prepare(user," + kInsertHead + " VALUES(?,?,?))", kInsertParams,
                       "api.Execute(user,1|山田|)", "api.EndExec(user)", "api.Transact(1)", kLeave,
                       "data.ClearQueryData()"}));
    EXPECT_EQ(e.ctrl().lastErrorText(), "エラー -1");
}

// The end of the call: a No rolls back; a connection that commits each
// statement by itself asks nothing, shows the report and is not asked to
// commit.
TEST(UpdateSql, TheEndOfTheCall) {
    struct Case {
        const char* name;
        LONG autoCommit;
        int answer;
        LONG result;
        CallLog tail;
        // Box 1 is the commit question on an explicit-commit connection, and a plain information
        // box under auto-commit.
        UINT type;
    } cases[] = {
        {"No to the commit question",
         FALSE,
         IDNO,
         FALSE,
         {"api.Transact(1)", kLeave},
         MB_YESNO | MB_ICONQUESTION},
        {"auto-commit",
         TRUE,
         IDOK,
         TRUE,
         {"api.QuerySQL(auto,UPDATE S.T\r\n SET NAME=N'変'\r\n  WHERE ID=2)", kLeave,
          "data.ClearQueryData()"},
         MB_OK | MB_ICONINFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits e(DB_ORACLE, 4, c.autoCommit);
        e.Record(RECORD_UPDATE, {BSTR("2"), BSTR("変"), BSTR("")}, {false, true, false});
        e.Answer({IDYES, c.answer});
        EXPECT_EQ(e.Update(), c.result);
        CallLog log = e.Statements();
        // Keeps only the last tail.size() calls. In the No case there is no clearing after kLeave,
        // because result mode is left through the rollback without it.
        log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(c.tail.size()));
        EXPECT_EQ(log, c.tail);
        ASSERT_EQ(e.boxes->Shown().size(), 2u);
        EXPECT_EQ(e.boxes->Shown()[1].type, c.type);
        EXPECT_EQ(e.rig.data->api->committed.size(), c.result ? 1u : 0u);
    }
}

// What a failed commit left is unknown: it is shown, rolled back, and the
// changes do not count as written.
TEST(UpdateSql, AFailedCommitIsShownAndRolledBack) {
    Edits e(DB_ORACLE, 4);
    e.Record(RECORD_UPDATE, {BSTR("2"), BSTR("変"), BSTR("")}, {false, true, false});
    // Every Transact is scripted to fail, the commit included.
    e.rig.data->api->transactResult = ZAN_ERROR;
    // Yes to the confirmation, Yes to the commit question, OK to the error box.
    e.Answer({IDYES, IDYES, IDOK});
    EXPECT_EQ(e.Update(), FALSE);
    CallLog log = e.Statements();
    // The failed commit is followed by a rollback and kLeave, with no clearing of the query data
    // after them.
    EXPECT_EQ(CallLog(log.end() - 3, log.end()),
              (CallLog{"api.Transact(0)", "api.Transact(1)", kLeave}));
    EXPECT_EQ(e.Texts().back(), "エラー -1");
    EXPECT_EQ(e.ctrl().lastErrorText(), "エラー -1");
    EXPECT_TRUE(e.rig.data->api->committed.empty());
}

TEST(UpdateSql, RefusedWhileAFetchRunsAndWhenThePendingEditIsRefused) {
    Edits e(DB_ODBC, 1);
    ThreeNewOneEmpty(e);
    // With 3000 rows and this notice setting, the fetch runs long enough for the message pump to
    // fire during it.
    e.ctrl().put_NoticeFetchCount(0);
    e.rig.data->rows = 3000;
    LONG during = -1;
    e.rig.pump.onPump = [&] {
        // The guard lets only the first pump call UpdateSQL, and during holds its result.
        if (during == -1) e.ctrl().UpdateSQL(&during);
    };
    ASSERT_TRUE(e.ctrl().StartFetch());
    EXPECT_EQ(during, FALSE);
    // Now the grid refuses the pending edit, so the second call fails before any statement or box.
    e.rig.grid->Script("SetUndecidedData", ArgLong(FALSE));
    EXPECT_EQ(e.Update(), FALSE);
    EXPECT_EQ(e.Statements(), CallLog{});
    EXPECT_TRUE(e.boxes->Shown().empty());
}

TEST(UpdateSql, SearchModeAttemptsNothing) {
    // Mode 0 is search mode; UpdateSQL refuses there without a statement.
    Edits e(DB_ODBC, 0);
    EXPECT_EQ(e.Update(), FALSE);
    EXPECT_EQ(e.Statements(), CallLog{});
}

}  // namespace
}  // namespace designer
