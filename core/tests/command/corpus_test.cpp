// The generated SQL of commands, pinned byte for byte. A broad set of
// commands is built through the public interfaces only, every statement
// member is called in every form, and the whole text is compared with
// corpus.txt beside this file. Set VANTOR_UPDATE_CORPUS=1 to write the file
// from the current code instead.
//
// The dates of date markers depend on the day the test runs, so only
// markers whose text does not are used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/safearray.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "resultsets.h"
#include "selectfixture.h"
#include "testsupport/seeds.h"
#include "testsupport/testing.h"
#include "textlines.h"

#ifndef CORPUS_DIR
#error "CORPUS_DIR names the folder of corpus.txt"
#endif

namespace {

using namespace coretest;

// ---- the text ----

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// A null string and an empty one are told apart.
std::string Shown(const BSTR& text) {
    return text.is_null() ? "null" : "\"" + Escaped(text.view()) + "\"";
}

std::string Result(HRESULT hr, const std::string& value) {
    if (hr == S_OK) return value;
    char code[32];
    std::snprintf(code, sizeof code, "hr=0x%08X ", static_cast<unsigned>(hr));
    return code + value;
}

template <class... Args>
std::string Call(const char* member, Args... args) {
    std::string out = member;
    out += '(';
    bool first = true;
    ((out += (first ? "" : ",") + std::string(args), first = false), ...);
    return out + ')';
}

std::string N(long v) {
    return std::to_string(v);
}

class Corpus {
  public:
    void Add(const std::string& name, const std::string& call, const std::string& result) {
        text_ += name + " | " + call + " | " + result + "\n";
    }
    void Comment(const std::string& text) { text_ += "# " + text + "\n"; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// ---- building commands ----

struct Col {
    const char* name;
    DATA_TYPE type = TYPE_SBCS;
    const char* explanation = nullptr;  // the name when null
};

// Adds owner.name with nullable columns, so that no automatic join is made
// whatever the settings say; answers its table number.
LONG Table(ICommandInfo* cmd, const char* owner, const char* name, std::initializer_list<Col> cols,
           const char* orgName = nullptr) {
    ComPtr<IDispatch> d;
    cmd->CreateTable(d.put());
    ComPtr<ITableInfo> table = d.As<ITableInfo>();
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(orgName ? orgName : name));
    table->put_Explanation(BSTR(name));
    for (const Col& col : cols) {
        auto c = Create<IColumnInfo>(CLSID_ColumnInfo);
        c->put_OwnerName(BSTR(owner));
        c->put_TableName(BSTR(name));
        c->put_ColumnName(BSTR(col.name));
        c->put_Explanation(BSTR(col.explanation ? col.explanation : col.name));
        c->put_DataType(col.type);
        c->put_Length(10);
        c->put_Null(1);
        LONG ok = 0;
        table->AddColumn(c.get(), &ok);
    }
    LONG count = 0, index = -1;
    cmd->GetTableNum(&count);
    cmd->AddTable(count, table.get(), &index);
    return index;
}

// Adds another command as a table of cmd, its columns nullable.
LONG CommandAsTable(ICommandInfo* cmd, ICommandInfo* source) {
    ComPtr<IDispatch> d;
    source->CreateCommandTable(d.put());
    ComPtr<ITableInfo> table = d.As<ITableInfo>();
    LONG columns = 0;
    table->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> c;
        table->GetColumnIndex(i, c.put());
        c.As<IColumnInfo>()->put_Null(1);
    }
    LONG count = 0, index = -1;
    cmd->GetTableNum(&count);
    cmd->AddTable(count, table.get(), &index);
    return index;
}

struct Cond {
    SHORT op = 0;
    const char* param = "";
    SHORT andOr = 0;
    SHORT open = 0;
    SHORT close = 0;
    LONG variable = 0;
    ULONG id = 0;
    CONDITION_KIND kind = CONDITION_NORMAL;
    LONG any = 0;
    LONG reference = 0;
};

void AddConditions(IColumnInfo* column, const std::vector<Cond>& conds) {
    for (const Cond& k : conds) {
        auto c = Create<IColumnCondition>(CLSID_ColumnCondition);
        c->put_Operator(k.op);
        c->put_OperatorParam(BSTR(k.param));
        c->put_AndOr(k.andOr);
        c->put_Parenthesis1(k.open);
        c->put_Parenthesis2(k.close);
        c->put_Variable(k.variable);
        c->put_VariableID(k.id);
        c->put_ConditionKind(k.kind);
        c->put_SubQueryAny(k.any);
        c->put_Reference(k.reference);
        LONG index = -1;
        column->AddCondition(c.get(), &index);
    }
}

using Setup = std::function<void(IColumnInfo*, IColumnSetting*)>;

// A setting item of the given type; displayed unless setup hides it.
LONG Item(CommandFixture& f, const char* owner, const char* table, const char* column,
          DATA_TYPE type, const Setup& setup = {}) {
    return f.Item(owner, table, column, [&](IColumnInfo* c, IColumnSetting* s) {
        c->put_DataType(type);
        if (setup) setup(c, s);
    });
}

// A hidden item that only contributes its conditions.
Setup Hidden(std::vector<Cond> conds) {
    return [conds](IColumnInfo* c, IColumnSetting*) {
        c->put_Display(0);
        AddConditions(c, conds);
    };
}

Setup Conditions(std::vector<Cond> conds) {
    return [conds](IColumnInfo* c, IColumnSetting*) { AddConditions(c, conds); };
}

Setup Sorted(SHORT sort) {
    return [sort](IColumnInfo*, IColumnSetting* s) { s->put_Sort(sort); };
}

// ---- where a command lives ----

struct Dialect {
    const char* name;
    DB_KIND kind;
    RDB_KIND rdb = RDB_NONE;
    RDB_KIND server = RDB_NONE;
    DBMS_KIND dbms = DBMS_NONE;
    LONG autoCommit = 0;
    SHORT queryTimeOut = 0;
};

struct Place {
    const char* name;
    const char* quote;
    bool file = false;
    bool data = false;
    LONG outerJoinCondition = 0;
    LONG outerJoinSql92 = 0;
};

// The command under test ("Main"), its file and data object when the place
// has them, and the other commands a shape adds to the file.
class Scene {
  public:
    Scene(const Dialect& dialect, const Place& place)
        : main(dialect.kind, place.quote, "Main"), dialect_(dialect), place_(place) {
        Apply(main.cmd.get());
        if (place.data) {
            FakeVantorData* data = main.WithDataObject();
            data->m_OuterJoinCondition = place.outerJoinCondition;
            data->m_OuterJoinSQL92 = place.outerJoinSql92;
        } else if (place.file) {
            main.file = Create<ICommandFile>(CLSID_CommandFile);
            main.Add(main.cmd.get());
        }
    }

    // Another command of the same database; Add puts it into the file.
    CommandFixture Command(const char* name) {
        CommandFixture f(dialect_.kind, place_.quote, name);
        Apply(f.cmd.get());
        return f;
    }
    void Add(ICommandInfo* cmd) {
        if (main.file) main.Add(cmd);
        keep_.emplace_back(cmd);
    }
    // A command of the file recorded after Main.
    void Record(const char* name, ICommandInfo* cmd) { recorded.emplace_back(name, cmd); }

    FakeVantorData* Data() { return main.data.get(); }

    CommandFixture main;
    std::vector<std::pair<std::string, ComPtr<ICommandInfo>>> recorded;

  private:
    void Apply(ICommandInfo* cmd) const {
        cmd->put_RDBKind(dialect_.rdb);
        cmd->put_ServerRDB(dialect_.server);
        cmd->put_DBMSKind(dialect_.dbms);
        cmd->put_AutoCommit(dialect_.autoCommit);
        cmd->put_QueryTimeOut(dialect_.queryTimeOut);
    }

    Dialect dialect_;
    Place place_;
    std::vector<ComPtr<ICommandInfo>> keep_;  // commands outside a file live as long
};

// ---- recording ----

// What a statement leaves on the command for its caller.
std::string Effects(ICommandInfo* cmd) {
    LONG group = -1;
    cmd->get_GroupFlag(&group);
    BSTR saved;
    cmd->GetVariableItemSave(&saved);
    std::string out = "group=" + N(group) + " saved=" + Shown(saved);
    VARIANT ids;
    LONG count = 0;
    cmd->GetVariableIDs(&ids, &count);
    if (count > 0) {
        out += " display=[";
        for (LONG i = 0; i < count; ++i) {
            ULONG id = 0;
            SafeArrayGetElement(ids.parray, &i, &id);
            BSTR text;
            cmd->GetVariableItemDisplay(static_cast<LONG>(id), &text);
            out += (i ? " " : "") + N(static_cast<long>(id)) + ":" + Shown(text);
        }
        out += "]";
    }
    LONG history = 0;
    cmd->get_UseConditionHistory(&history);
    if (history) {
        BSTR text;
        cmd->GetConditionHistory(&text);
        out += " history=" + Shown(text);
    }
    return out;
}

// The result set the DML statements are asked over: none, plain values with
// quotes and Japanese text, or values that would leave their literal.
enum class Rows { None, Plain, Hostile };

// A result set over the displayed items of cmd: the first is the update key,
// and there are a record to insert, a record with every other column changed,
// and two records to delete. Set-wise update values are on every column
// after the first.
ComPtr<IQueryData> ResultSetOf(ICommandInfo* cmd, Rows rows) {
    LONG shown = 0;
    cmd->GetColumnNum(1, &shown);
    const bool hostile = rows == Rows::Hostile;
    auto value = [&](DATA_TYPE type, int record) -> BSTR {
        if (type == TYPE_NUM) {
            const char* numbers[] = {"7", "-1.5E+3", "9", ""};
            const char* hostileNumbers[] = {"7 OR 1=1", "1)--", "9; DROP TABLE T", "-"};
            return BSTR((hostile ? hostileNumbers : numbers)[record]);
        }
        if (type == TYPE_DATE) return BSTR("2024-01-15");
        const char* texts[] = {"O'Neil 山田", "It's 田中", "x", ""};
        const char* hostileTexts[] = {"'); DROP TABLE T; --", "x' OR '1'='1", "'", "''"};
        return BSTR((hostile ? hostileTexts : texts)[record]);
    };
    std::vector<coretest::ResultColumn> columns;
    std::vector<DATA_TYPE> types;
    for (LONG i = 0; i < shown; ++i) {
        ComPtr<IDispatch> d;
        cmd->GetColumn(i, 1, d.put());
        ComPtr<IColumnInfo> c = d.As<IColumnInfo>();
        BSTR owner, table, name;
        DATA_TYPE type = TYPE_UNKNOWN;
        c->get_OwnerName(&owner);
        c->get_TableName(&table);
        c->get_ColumnName(&name);
        c->get_DataType(&type);
        coretest::ResultColumn column{owner.str(), table.str(), name.str(), type, i == 0 ? 1 : 0};
        if (i > 0) {
            column.updateOperator = static_cast<SHORT>(i % 2 ? 1 : 5);
            column.updateValue = type == TYPE_NUM ? BSTR(hostile ? "1 WHERE 1=1" : "-5")
                                                  : BSTR(hostile ? "'; --" : "It's");
        }
        columns.push_back(column);
        types.push_back(type);
    }
    auto rs = coretest::MakeResultSet(DB_NONE, columns);
    const RECORD_KIND kinds[] = {RECORD_INSERT, RECORD_NORMAL, RECORD_DELETE, RECORD_DELETE};
    for (int r = 0; r < 4; ++r) {
        std::vector<BSTR> values;
        std::vector<bool> modified;
        for (std::size_t i = 0; i < types.size(); ++i) {
            // The last column of the inserted record is left empty.
            const bool empty = r == 0 && i + 1 == types.size() && i > 0;
            values.push_back(empty ? BSTR("") : value(types[i], r));
            modified.push_back(r == 1 && i % 2 == 1);
        }
        coretest::AddEditedRecord(rs.get(), kinds[r], values, modified);
    }
    return rs;
}

void RecordDml(Corpus& corpus, const std::string& name, ICommandInfo* cmd, Rows rows) {
    ComPtr<IQueryData> rs = ResultSetOf(cmd, rows);
    // Inserting takes the inserted record as the current one; the others
    // the changed one.
    rs->put_CurrentRecord(0);
    for (SHORT flag : {0, 2, 10}) {
        BSTR sql;
        HRESULT hr = cmd->GetInsertSQL(flag, rs.get(), &sql);
        corpus.Add(name, Call("GetInsertSQL", N(flag), "rs"), Result(hr, Shown(sql)));
    }
    rs->put_CurrentRecord(1);
    const std::pair<SHORT, SHORT> modes[] = {{0, 0}, {0, 2}, {0, 10}, {1, 0}, {1, 2}};
    for (auto [flag, mode] : modes) {
        BSTR sql;
        HRESULT hr = cmd->GetDeleteSQL(flag, mode, rs.get(), &sql);
        corpus.Add(name, Call("GetDeleteSQL", N(flag), N(mode), "rs"), Result(hr, Shown(sql)));
    }
    for (auto [flag, mode] : modes) {
        BSTR sql;
        HRESULT hr = cmd->GetUpdateSQL(flag, mode, rs.get(), &sql);
        corpus.Add(name, Call("GetUpdateSQL", N(flag), N(mode), "rs"), Result(hr, Shown(sql)));
    }
    // Without a result set only what needs none is written.
    BSTR sql;
    HRESULT hr = cmd->GetInsertSQL(2, nullptr, &sql);
    corpus.Add(name, Call("GetInsertSQL", "2", "null"), Result(hr, Shown(sql)));
    hr = cmd->GetDeleteSQL(0, 2, nullptr, &sql);
    corpus.Add(name, Call("GetDeleteSQL", "0", "2", "null"), Result(hr, Shown(sql)));
    for (SHORT flag : {0, 1}) {
        hr = cmd->GetUpdateSQL(flag, 0, nullptr, &sql);
        corpus.Add(name, Call("GetUpdateSQL", N(flag), "0", "null"), Result(hr, Shown(sql)));
    }
}

// Every statement member of cmd in every form. DML statements are recorded
// for the commands whose rows are meant to be edited.
void RecordCommand(Corpus& corpus, const std::string& name, ICommandInfo* cmd, ICommandFile* file,
                   Rows rows) {
    // The check tells the count form from all the others.
    for (SHORT form : {0, 1}) {
        SHORT code = 99;
        HRESULT hr = cmd->CheckSQL(form, &code);
        corpus.Add(name, Call("CheckSQL", N(form)), Result(hr, "code=" + N(code)));
    }
    for (SHORT form = 0; form <= 4; ++form) {
        for (LONG update = 0; update <= 1; ++update) {
            BSTR sql;
            HRESULT hr = cmd->GetSQL(form, update, &sql);
            corpus.Add(name, Call("GetSQL", N(form), N(update)),
                       Result(hr, Shown(sql)) + " | " + Effects(cmd));
        }
    }
    // With the file every form and the run form for update; without one the
    // member is asked once, with nothing in its place.
    std::vector<std::pair<SHORT, LONG>> calls = {{0, 0}};
    if (file) calls = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    for (auto [form, update] : calls) {
        BSTR sql;
        HRESULT hr = cmd->GetSQL2(form, update, file, &sql);
        corpus.Add(name, Call("GetSQL2", N(form), N(update), file ? "file" : "null"),
                   Result(hr, Shown(sql)) + " | " + Effects(cmd));
    }
    SHORT code = 99;
    HRESULT hr = cmd->CanUpdate(&code);
    corpus.Add(name, Call("CanUpdate"), Result(hr, "code=" + N(code)));
    if (rows != Rows::None) RecordDml(corpus, name, cmd, rows);
}

struct Shape {
    const char* name;
    void (*build)(Scene&);
    Rows rows = Rows::None;
};

void RecordCase(Corpus& corpus, const std::string& name, const Dialect& dialect, const Place& place,
                const Shape& shape) {
    Scene scene(dialect, place);
    shape.build(scene);
    RecordCommand(corpus, name, scene.main.cmd.get(), scene.main.file.get(), shape.rows);
    for (const auto& [suffix, cmd] : scene.recorded)
        RecordCommand(corpus, name + "/" + suffix, cmd.get(), scene.main.file.get(), Rows::None);
}

// ---- shapes over the database kinds ----

// SCOTT.EMP as a grid edits it: a key, a national text and a number sorted
// both ways, and a hidden item with a condition.
void PlainShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM}, {"ENAME", TYPE_DBCS}, {"SAL", TYPE_NUM}, {"DEPTNO", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM);
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_DBCS, Sorted(1));
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, Sorted(2));
    Item(f, "SCOTT", "EMP", "DEPTNO", TYPE_NUM, Hidden({{.op = 0, .param = "10"}}));
}

// Grouping, aggregates under display names (one too long for the names of
// some databases), an operator with a quote in its parameter, counts.
void ComputedShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM},
           {"ENAME", TYPE_DBCS},
           {"SAL", TYPE_NUM},
           {"COMM", TYPE_NUM},
           {"DEPTNO", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "DEPTNO", TYPE_NUM, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Group(1);
        st->put_Sort(1);
    });
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_ColumnItem(BSTR("給与合計"));
        st->put_Function(6);
        st->put_Sort(2);
    });
    Item(f, "SCOTT", "EMP", "COMM", TYPE_NUM, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Operator(1);
        st->put_OperatorParam(BSTR("1'5"));
        st->put_Function(4);
    });
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_DBCS,
         [](IColumnInfo*, IColumnSetting* st) { st->put_Function(3); });
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_ColumnItem(BSTR("A_NAME_LONGER_THAN_THIRTY_BYTES_X"));
        st->put_Function(2);
    });
}

// SCOTT.EMP joined to SCOTT.DEPT, and outer-joined to SCOTT.BONUS.
void JoinsShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"EMPNO", TYPE_NUM}, {"ENAME"}, {"DEPTNO", TYPE_NUM}});
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME"}});
    Table(f.cmd.get(), "SCOTT", "BONUS", {{"ENAME"}, {"COMM", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS, Sorted(1));
    Item(f, "SCOTT", "DEPT", "DNAME", TYPE_SBCS);
    Item(f, "SCOTT", "BONUS", "COMM", TYPE_NUM);
    f.Join(0, 2, 1, 0);
    f.Join(0, 1, 2, 0, OUTER_RIGHT);
}

// Conditions whose text depends on the database: national literals and the
// literals of dates and times.
void ConditionsShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM},
           {"ENAME", TYPE_DBCS},
           {"JOB"},
           {"SAL", TYPE_NUM},
           {"HIREDATE", TYPE_DATE},
           {"STARTS", TYPE_TIME},
           {"STAMP", TYPE_TIMESTAMP},
           {"NOTE", TYPE_UNKNOWN}});
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM);
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_DBCS,
         Conditions({{.op = 7, .param = "山田'"}, {.op = 12, .param = "山%", .andOr = 1}}));
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS,
         Hidden({{.op = 6, .param = "O'Brien"},
                 {.op = 16, .param = "'CLERK','MANAGER'", .andOr = 1}}));
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, Hidden({{.op = 3, .param = "1000"}, {.op = 15}}));
    Item(f, "SCOTT", "EMP", "HIREDATE", TYPE_DATE, Hidden({{.op = 8, .param = "2024-01-15"}}));
    Item(f, "SCOTT", "EMP", "STARTS", TYPE_TIME, Hidden({{.op = 9, .param = "10:00"}}));
    Item(f, "SCOTT", "EMP", "STAMP", TYPE_TIMESTAMP,
         Hidden({{.op = 11, .param = "2024-01-15 10:00:00"}}));
    Item(f, "SCOTT", "EMP", "NOTE", TYPE_UNKNOWN, Hidden({{.op = 13, .param = "%'x"}}));
}

// ---- outer joins ----

// SCOTT.EMP outer-joined to SCOTT.DEPT on two column pairs, with conditions
// on both tables.
void OuterPairShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM}, {"ENAME"}, {"DEPTNO", TYPE_NUM}, {"LOC"}});
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME"}, {"LOC"}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS);
    Item(f, "SCOTT", "DEPT", "DNAME", TYPE_SBCS, Conditions({{.op = 12, .param = "S%"}}));
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM, Hidden({{.op = 3, .param = "7000"}}));
    Item(f, "SCOTT", "DEPT", "DEPTNO", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_Display(0);
        st->put_Function(4);
        AddConditions(c, {{.op = 0, .param = "10"}});
    });
    f.Join(0, 2, 1, 0, OUTER_RIGHT);
    f.Join(0, 3, 1, 2, OUTER_RIGHT);
}

// A chain EMP -> DEPT -> LOC of right outer joins, EMP <- BONUS as a left
// one, a join turned outer afterwards (stored the other way round), and a
// table outside every join.
void OuterChainShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"ENAME"}, {"DEPTNO", TYPE_NUM}, {"MGR", TYPE_NUM}});
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"LOC"}});
    Table(f.cmd.get(), "SCOTT", "LOC", {{"LOC"}, {"CITY"}});
    Table(f.cmd.get(), "SCOTT", "BONUS", {{"ENAME"}, {"COMM", TYPE_NUM}});
    Table(f.cmd.get(), "SCOTT", "MGRS", {{"MGR", TYPE_NUM}, {"MNAME"}});
    Table(f.cmd.get(), "SCOTT", "SALGRADE", {{"GRADE", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS, Sorted(1));
    Item(f, "SCOTT", "LOC", "CITY", TYPE_SBCS, Conditions({{.op = 6, .param = "東京"}}));
    Item(f, "SCOTT", "BONUS", "COMM", TYPE_NUM, Sorted(2));
    Item(f, "SCOTT", "MGRS", "MNAME", TYPE_SBCS);
    Item(f, "SCOTT", "SALGRADE", "GRADE", TYPE_NUM);
    f.Join(0, 1, 1, 0, OUTER_RIGHT);
    f.Join(1, 1, 2, 0, OUTER_RIGHT);
    f.Join(0, 0, 3, 0, OUTER_LEFT);
    f.Join(4, 0, 0, 2);
    f.cmd->SetOuterJoin(4, 0, 0, 2, OUTER_LEFT);
}

// ---- features, on one database ----

// Two tables, a grouped item, HAVING terms of group functions with and
// without an operator, an aggregate, sorting both ways.
void GroupHavingShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_DBCS}});
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM}, {"SAL", TYPE_NUM}, {"COMM", TYPE_NUM}, {"DEPTNO", TYPE_NUM}});
    Item(f, "SCOTT", "DEPT", "DNAME", TYPE_DBCS, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Group(1);
        st->put_Sort(1);
    });
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_Display(0);
        st->put_Group(1);
        st->put_GroupFunction(6);
        st->put_GroupItem(BSTR("SCOTT.EMP.SAL"));
        st->put_GroupOperator(4);
        st->put_GroupOperatorParam(BSTR("1000"));
    });
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_Display(0);
        st->put_Group(1);
        st->put_GroupFunction(2);
        st->put_GroupOperator(3);
        st->put_GroupOperatorParam(BSTR("2"));
    });
    Item(f, "SCOTT", "EMP", "COMM", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_ColumnItem(BSTR("平均手当"));
        st->put_Function(1);
        st->put_Sort(2);
    });
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_Display(0);
        st->put_Group(1);
        st->put_GroupFunction(4);
        st->put_GroupItem(BSTR("SCOTT.EMP.SAL"));
    });
    f.Join(1, 3, 0, 0);
}

// A grouped count of distinct values, which the count form cannot hold.
void GroupCountDistinctShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"JOB"}, {"ENAME"}});
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Group(1);
        st->put_GroupFunction(3);
        st->put_GroupItem(BSTR("SCOTT.EMP.ENAME"));
        st->put_GroupOperator(5);
        st->put_GroupOperatorParam(BSTR("3"));
    });
}

// DISTINCT on the last of two items, and on a single one.
void DistinctShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"JOB"}, {"ENAME"}});
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS, Sorted(2));
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Distinct(1);
        st->put_Sort(1);
    });
}

void DistinctOneShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"JOB"}});
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS,
         [](IColumnInfo*, IColumnSetting* st) { st->put_Distinct(1); });
}

// Every arithmetic operator of the select list, a parameter naming another
// column, an operator inside a function, codes out of range, a column
// replaced by an expression.
void SelectOperatorsShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"SAL", TYPE_NUM}, {"COMM", TYPE_NUM, "手当"}});
    const char* params[] = {"", "2", "0.5", "SCOTT.EMP.手当", "O'Brien", "固定値"};
    for (SHORT op = 1; op <= 5; ++op) {
        Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, [&](IColumnInfo*, IColumnSetting* st) {
            st->put_Operator(op);
            st->put_OperatorParam(BSTR(params[op]));
            st->put_Reference(op == 3 ? 1 : 0);
            st->put_Sort(op == 2 ? 2 : 0);
        });
    }
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Operator(2);
        st->put_OperatorParam(BSTR("12"));
        st->put_Function(5);
        st->put_Sort(1);
    });
    Item(f, "SCOTT", "EMP", "COMM", TYPE_NUM, [](IColumnInfo*, IColumnSetting* st) {
        st->put_Operator(9);
        st->put_Function(-2);
        st->put_Sort(5);
    });
    Item(f, "SCOTT", "EMP", "COMM", TYPE_NUM, [](IColumnInfo* c, IColumnSetting*) {
        c->put_ColumnSetting(BSTR("SCOTT.EMP.手当 * 2"));
        AddConditions(c, {{.op = 3, .param = "100"}});
    });
}

// Reference conditions naming columns of the command's one table, by name
// and by explanation.
void ReferenceShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM}, {"SAL", TYPE_NUM}, {"COMM", TYPE_NUM, "手当"}, {"ENAME"}});
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM);
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM,
         Conditions({{.op = 3,
                      .param = "SCOTT.EMP.手当 * 1.1",
                      .kind = CONDITION_REFERENCE,
                      .reference = 1}}));
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS,
         Conditions({{.op = 6,
                      .param = "SCOTT.EMP.ENAME || 'A.B'",
                      .kind = CONDITION_REFERENCE,
                      .reference = 1}}));
}

// Reference conditions across two joined tables, one owner-less.
void ReferenceAcrossShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"ENAME"}, {"DEPTNO", TYPE_NUM}, {"SAL", TYPE_NUM}});
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"LOC", TYPE_SBCS, "所在地"}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS,
         Conditions({{.op = 0,
                      .param = "SCOTT.DEPT.所在地",
                      .kind = CONDITION_REFERENCE,
                      .reference = 1}}));
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM,
         Hidden(
             {{.op = 2, .param = ".EMP.DEPTNO*100", .kind = CONDITION_REFERENCE, .reference = 1}}));
    f.Join(0, 1, 1, 0);
}

// Run-time variables of every quoting: a national text, LIKE, a bare
// number, an IN list, a date with a default.
void VariablesItems(CommandFixture& f) {
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"ENAME", TYPE_DBCS},
           {"JOB"},
           {"SAL", TYPE_NUM},
           {"DEPTNO", TYPE_NUM},
           {"HIREDATE", TYPE_DATE}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_DBCS,
         Conditions({{.op = 6, .param = "D'X", .variable = 1, .id = 3}}));
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS,
         Hidden({{.op = 12, .variable = 1, .id = 4}, {.op = 14, .andOr = 1}}));
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM,
         Hidden({{.op = 2, .param = "100", .variable = 1, .id = 5}}));
    Item(f, "SCOTT", "EMP", "DEPTNO", TYPE_NUM,
         Hidden({{.op = 16, .param = "10,20", .variable = 1, .id = 6}}));
    Item(f, "SCOTT", "EMP", "HIREDATE", TYPE_DATE,
         Hidden({{.op = 8, .param = "2024-01-01[!%]", .variable = 1, .id = 7}}));
}

void VariablesEnteredShape(Scene& s) {
    VariablesItems(s.main);
    s.main.cmd->SetVariableItem(BSTR("山田'\t%CLERK%\t3000\t10, 20, 'x,y'\t"));
}

void VariablesRefusedShape(Scene& s) {
    VariablesItems(s.main);
    s.main.cmd->SetVariableItem(BSTR("x' OR '1'='1\t1; DROP TABLE x\t1 OR 1=1\t1) OR (1=1\t"));
}

void VariablesDefaultsShape(Scene& s) {
    VariablesItems(s.main);
}

void VariablesWithoutDefaultsShape(Scene& s) {
    VariablesItems(s.main);
    if (s.Data()) s.Data()->m_UseDefaultValue = 0;
    s.main.cmd->SetVariableItem(BSTR("\t\t42"));
}

// Sub-queries on another command of the file: ANY, ALL, IN, NOT IN, a user
// SQL command, and a name no command has.
void SubQueriesShape(Scene& s) {
    CommandFixture dept = s.Command("部署別");
    Table(dept.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"LOC"}});
    Item(dept, "SCOTT", "DEPT", "DEPTNO", TYPE_NUM);
    Item(dept, "SCOTT", "DEPT", "LOC", TYPE_SBCS, Hidden({{.op = 6, .param = "NEW YORK"}}));
    s.Add(dept.cmd.get());
    CommandFixture user = s.Command("東京");
    user.cmd->put_CommandKind(ZAN_COM_USER);
    user.cmd->put_UserSQL(BSTR("SELECT DEPTNO FROM DEPT WHERE LOC='東京'"));
    s.Add(user.cmd.get());

    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"ENAME"}, {"DEPTNO", TYPE_NUM}, {"MGR", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS);
    Item(f, "SCOTT", "EMP", "DEPTNO", TYPE_NUM,
         Hidden({{.op = 0, .param = "部署別", .kind = CONDITION_SUBQUERY, .any = 1},
                 {.op = 3, .param = "部署別", .andOr = 1, .kind = CONDITION_SUBQUERY},
                 {.op = 16, .param = "東京", .kind = CONDITION_SUBQUERY},
                 {.op = 6, .param = "東京", .kind = CONDITION_SUBQUERY, .any = 1}}));
    Item(f, "SCOTT", "EMP", "MGR", TYPE_NUM,
         Hidden({{.op = 17, .param = "Nobody", .kind = CONDITION_SUBQUERY},
                 {.op = 0, .param = "", .kind = CONDITION_SUBQUERY}}));
    s.Record("部署別", dept.cmd.get());
}

// Commands used as tables: one made by CreateCommandTable and joined to a
// table of the database, one named by its owner alone (a user SQL command).
void CommandTablesShape(Scene& s) {
    CommandFixture dept = s.Command("部署別");
    Table(dept.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_DBCS}});
    Item(dept, "SCOTT", "DEPT", "DEPTNO", TYPE_NUM);
    Item(dept, "SCOTT", "DEPT", "DNAME", TYPE_DBCS, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_ColumnItem(BSTR("部署名"));
        st->put_Function(4);
    });
    s.Add(dept.cmd.get());
    CommandFixture sales = s.Command("売上");
    sales.cmd->put_CommandKind(ZAN_COM_USER);
    sales.cmd->put_UserSQL(BSTR("SELECT EMPNO, AMOUNT FROM SALES"));
    s.Add(sales.cmd.get());

    CommandFixture& f = s.main;
    const LONG commandTable = CommandAsTable(f.cmd.get(), dept.cmd.get());
    const LONG emp =
        Table(f.cmd.get(), "SCOTT", "EMP", {{"ENAME"}, {"DEPTNO", TYPE_NUM}, {"EMPNO"}});
    const LONG byOwner = Table(f.cmd.get(), "コマンドリスト", "売上", {{"EMPNO"}, {"AMOUNT"}});
    Item(f, "コマンドリスト", "部署別", "部署名", TYPE_DBCS);
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS, Conditions({{.op = 12, .param = "S%"}}));
    Item(f, "コマンドリスト", "売上", "AMOUNT", TYPE_SBCS);
    f.Join(emp, 1, commandTable, 0);
    f.Join(byOwner, 0, emp, 2);
}

// A command that names itself as a table.
void CommandSelfShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "コマンドリスト", "Main", {{"DNAME"}});
    Item(f, "コマンドリスト", "Main", "DNAME", TYPE_SBCS);
}

// Main uses A as a table, A uses B, B uses A again.
void CycleTablesShape(Scene& s) {
    auto make = [&](const char* name, const char* uses) {
        CommandFixture c = s.Command(name);
        Table(c.cmd.get(), "SCOTT", "DEPT", {{"DNAME"}});
        Item(c, "SCOTT", "DEPT", "DNAME", TYPE_SBCS);
        Table(c.cmd.get(), "コマンドリスト", uses, {{"DNAME"}});
        Item(c, "コマンドリスト", uses, "DNAME", TYPE_SBCS);
        s.Add(c.cmd.get());
        return c.cmd;
    };
    ComPtr<ICommandInfo> a = make("A", "B");
    make("B", "A");
    Table(s.main.cmd.get(), "コマンドリスト", "A", {{"DNAME"}});
    Item(s.main, "コマンドリスト", "A", "DNAME", TYPE_SBCS);
    s.Record("A", a.get());
}

// Main's sub-query is B, B's is Main; Self names itself.
void CycleSubQueriesShape(Scene& s) {
    auto build = [](CommandFixture& c, const char* subQuery) {
        Table(c.cmd.get(), "SCOTT", "T", {{"X", TYPE_NUM}});
        Item(c, "SCOTT", "T", "X", TYPE_NUM,
             Conditions({{.op = 0, .param = subQuery, .kind = CONDITION_SUBQUERY, .any = 1}}));
    };
    CommandFixture b = s.Command("B");
    build(b, "Main");
    s.Add(b.cmd.get());
    CommandFixture self = s.Command("Self");
    build(self, "Self");
    s.Add(self.cmd.get());
    build(s.main, "B");
    s.Record("Self", self.cmd.get());
}

// A union of a built command, a user SQL command, a member that names no
// command and the first member again, with their texts and an order.
void UnionShape(Scene& s) {
    CommandFixture m1 = s.Command("M1");
    Table(m1.cmd.get(), "SCOTT", "EMP", {{"ENAME", TYPE_DBCS}, {"SAL", TYPE_NUM}});
    Item(m1, "SCOTT", "EMP", "ENAME", TYPE_DBCS);
    Item(m1, "SCOTT", "EMP", "SAL", TYPE_NUM, Hidden({{.op = 2, .param = "100"}}));
    s.Add(m1.cmd.get());
    CommandFixture m2 = s.Command("M2");
    m2.cmd->put_CommandKind(ZAN_COM_USER);
    m2.cmd->put_UserSQL(BSTR("SELECT DNAME FROM DEPT WHERE DNAME='営業部'"));
    s.Add(m2.cmd.get());

    ICommandInfo* u = s.main.cmd.get();
    u->put_UnionQuery(1);
    auto member = [&](ICommandInfo* source, const char* name, const char* param) {
        ComPtr<IDispatch> d;
        if (source) {
            source->CreateCommandTable(d.put());
        } else {
            u->CreateTable(d.put());
            ComPtr<ITableInfo> table = d.As<ITableInfo>();
            table->put_TableName(BSTR(name));
            table->put_TableOrgName(BSTR(name));
        }
        LONG count = 0, index = -1;
        u->GetTableNum(&count);
        u->AddUnionQuery(count, d.get(), BSTR(param), &index);
    };
    member(m1.cmd.get(), "M1", "UNION");
    member(m2.cmd.get(), "M2", "UNION ALL");
    member(nullptr, "Gone", "UNION");
    member(m1.cmd.get(), "M1", "");
    u->put_OrderBy(BSTR("1 DESC"));
}

// A member put in front of the first: its text still goes to the end.
void UnionInsertedShape(Scene& s) {
    CommandFixture m1 = s.Command("M1");
    m1.cmd->put_CommandKind(ZAN_COM_USER);
    m1.cmd->put_UserSQL(BSTR("SELECT 1"));
    s.Add(m1.cmd.get());
    CommandFixture m2 = s.Command("M2");
    m2.cmd->put_CommandKind(ZAN_COM_USER);
    m2.cmd->put_UserSQL(BSTR("SELECT 2"));
    s.Add(m2.cmd.get());
    ICommandInfo* u = s.main.cmd.get();
    u->put_UnionQuery(1);
    LONG index = -1;
    ComPtr<IDispatch> d;
    m1.cmd->CreateCommandTable(d.put());
    u->AddUnionQuery(0, d.get(), BSTR("INTERSECT"), &index);
    m2.cmd->CreateCommandTable(d.put());
    u->AddUnionQuery(0, d.get(), BSTR("EXCEPT"), &index);
}

// User SQL with variable markers in every place a value can land.
void UserSqlItems(CommandFixture& f) {
    f.cmd->put_CommandKind(ZAN_COM_USER);
    f.cmd->put_UserSQL(
        BSTR("SELECT * FROM 社員 WHERE 部署名='[#部署名]' AND 番号=[#番号=[!%]] -- [#メモ]\r\n"
             " AND \"[#列]\" IS NOT NULL /* [#注] */"));
}

void UserSqlShape(Scene& s) {
    UserSqlItems(s.main);
    s.main.cmd->SetVariableItem(BSTR("営業部'\t42\tメモ\t列\"名\t*"));
}

void UserSqlRefusedShape(Scene& s) {
    UserSqlItems(s.main);
    s.main.cmd->SetVariableItem(BSTR("x\t1 OR 1=1\tx\nDROP TABLE T\t\t*/ DROP TABLE T /*"));
}

void UserSqlPlainShape(Scene& s) {
    s.main.cmd->put_CommandKind(ZAN_COM_USER);
    s.main.cmd->put_UserSQL(BSTR("SELECT 1 FROM DUAL WHERE A LIKE '[!100%]' OR B = '[!%%]'"));
}

// A work statement: every DML member answers the text itself.
void UserWorkShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"EMPNO", TYPE_NUM}, {"SAL", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM);
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM);
    f.cmd->put_CommandKind(ZAN_COM_USER_WORK);
    f.cmd->put_UserSQL(BSTR("UPDATE 社員 SET 給与=給与*1.1"));
}

// The policy refuses a column of a table known by another name in the
// database, and a whole table of a join.
void PolicyShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "社員", {{"ENAME"}, {"SAL", TYPE_NUM}, {"DEPTNO", TYPE_NUM}},
          "EMP");
    Table(f.cmd.get(), "SCOTT", "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME"}});
    Item(f, "SCOTT", "社員", "ENAME", TYPE_SBCS);
    Item(f, "SCOTT", "社員", "SAL", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        st->put_Sort(2);
        AddConditions(c, {{.op = 2, .param = "100"}});
    });
    Item(f, "SCOTT", "DEPT", "DNAME", TYPE_SBCS);
    f.Join(0, 2, 1, 0);
    FakeVantorData* data = s.Data();
    data->m_HasUserPolicy = true;
    data->m_RefusedColumns.insert({"SCOTT", "EMP", "SAL"});
    data->m_RefusedTables.insert({"SCOTT", "DEPT"});
}

// The fixed conditions of the policy's alias set on the command's table,
// with every kind of operator.
void AliasConditionsShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP",
          {{"EMPNO", TYPE_NUM}, {"ENAME", TYPE_DBCS}, {"JOB"}, {"HIREDATE", TYPE_DATE}});
    Item(f, "SCOTT", "EMP", "EMPNO", TYPE_NUM);
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_DBCS, Conditions({{.op = 12, .param = "山%"}}));
    Item(f, "SCOTT", "EMP", "JOB", TYPE_SBCS);
    FakeVantorData* data = s.Data();
    data->m_HasUserPolicy = true;
    data->m_AliasSetLoaded = true;
    data->m_AliasConditions[{"SCOTT", "EMP"}] = {
        {"EMPNO", TYPE_NUM, 0, 2, "7000", 1, 0},
        {"ENAME", TYPE_DBCS, 1, 7, "山田", 0, 1},
        {"JOB", TYPE_SBCS, 0, 12, "C%", 0, 0},
        {"ENAME", TYPE_DBCS, 0, 13, "%x", 0, 0},
        {"HIREDATE", TYPE_DATE, 0, 8, "2024-01-01", 0, 0},
        {"JOB", TYPE_SBCS, 0, 14, "", 0, 0},
        {"JOB", TYPE_SBCS, 1, 15, "", 0, 0},
        {"EMPNO", TYPE_NUM, 0, 16, "1,2", 0, 0},
        {"EMPNO", TYPE_NUM, 0, 17, "3", 0, 0},
    };
}

// Conditions and a variable with the condition history on: each statement
// narrows by the ones before.
void HistoryShape(Scene& s) {
    CommandFixture& f = s.main;
    f.cmd->put_UseConditionHistory(1);
    Table(f.cmd.get(), "SCOTT", "EMP", {{"ENAME"}, {"SAL", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "ENAME", TYPE_SBCS, Conditions({{.op = 12, .param = "A%"}}));
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM,
         Conditions({{.op = 3, .param = "", .variable = 1, .id = 0}}));
    f.cmd->SetVariableItem(BSTR("1000"));
}

// Twelve tables with an item each, joined in a chain but for the last: the
// aliases beyond nine sort as text.
void ManyTablesShape(Scene& s) {
    CommandFixture& f = s.main;
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "T" + std::to_string(i);
        Table(f.cmd.get(), "O", name.c_str(), {{"K", TYPE_NUM}, {"V"}});
        Item(f, "O", name.c_str(), "V", TYPE_SBCS, Sorted(i % 3 == 0 ? 2 : 0));
    }
    for (LONG t = 0; t + 2 < 12; ++t) f.Join(t, 0, t + 1, 0);
}

// Join groups of three entries and of two, and a joined pair of tables no
// item reaches.
void JoinGroupsShape(Scene& s) {
    CommandFixture& f = s.main;
    for (const char* name : {"A", "B", "C", "D", "E"})
        Table(f.cmd.get(), "S", name, {{"K", TYPE_SBCS}, {"L", TYPE_SBCS}});
    Item(f, "S", "A", "L", TYPE_SBCS);
    Item(f, "S", "C", "L", TYPE_SBCS);
    f.Group(0, {{0, 0}, {1, 0}, {2, 0}});
    f.Group(1, {{1, 1}, {2, 1}});
    f.Join(3, 0, 4, 0);
}

// Names and values in Japanese throughout.
void JapaneseShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "人事", "社員",
          {{"社員番号", TYPE_NUM},
           {"氏名", TYPE_DBCS},
           {"部署コード", TYPE_NUM},
           {"給与", TYPE_NUM}});
    Table(f.cmd.get(), "人事", "部署", {{"部署コード", TYPE_NUM}, {"部署名", TYPE_DBCS}});
    Item(f, "人事", "社員", "氏名", TYPE_DBCS, [](IColumnInfo* c, IColumnSetting* st) {
        st->put_Sort(1);
        AddConditions(c, {{.op = 12, .param = "山田%"}, {.op = 6, .param = "山田'", .andOr = 1}});
    });
    Item(f, "人事", "部署", "部署名", TYPE_DBCS, Conditions({{.op = 6, .param = "営業部"}}));
    Item(f, "人事", "社員", "給与", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        c->put_ColumnItem(BSTR("給与"));
        st->put_Operator(1);
        st->put_OperatorParam(BSTR("1.1"));
    });
    f.Join(0, 2, 1, 0);
}

// Only hidden items: the head of the statement alone.
void HiddenOnlyShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"SAL", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "SAL", TYPE_NUM, Hidden({{.op = 0, .param = "1"}}));
}

void NoItemsShape(Scene& s) {
    Table(s.main.cmd.get(), "SCOTT", "EMP", {{"SAL", TYPE_NUM}});
}

// Items joined by OR, with parentheses of items and of conditions, some of
// them around conditions that give no text; the parentheses do not balance.
void ParenthesesShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "EMP", {{"A", TYPE_NUM}, {"B", TYPE_NUM}, {"C", TYPE_NUM}});
    Item(f, "SCOTT", "EMP", "A", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        st->put_Parenthesis1(2);
        AddConditions(c, {{.op = 0, .param = "1"}, {.op = 6, .param = "", .open = 1, .close = 1}});
    });
    Item(f, "SCOTT", "EMP", "B", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        st->put_AndOr(1);
        st->put_Parenthesis2(1);
        AddConditions(c, {{.op = 3, .param = "2", .open = 1},
                          {.op = 4, .param = "9", .andOr = 1, .close = 1}});
    });
    Item(f, "SCOTT", "EMP", "C", TYPE_NUM, [](IColumnInfo* c, IColumnSetting* st) {
        st->put_AndOr(1);
        AddConditions(c, {{.op = 14}});
    });
}

// One column of a type with a condition of every operator code, alternately
// joined by AND and OR, and two codes beyond them.
template <DATA_TYPE kType>
void OperatorsShape(Scene& s) {
    CommandFixture& f = s.main;
    Table(f.cmd.get(), "SCOTT", "T", {{"ID", TYPE_NUM}, {"C", kType}});
    Item(f, "SCOTT", "T", "ID", TYPE_NUM);
    Item(f, "SCOTT", "T", "C", kType, [](IColumnInfo* c, IColumnSetting*) {
        const bool number = kType == TYPE_NUM;
        for (SHORT op = 0; op < 18; ++op) {
            const char* param = op < 6    ? (number ? "10" : "'10'")
                                : op < 12 ? (kType == TYPE_DATE ? "2024-01-15" : "O'Brien")
                                : op < 14 ? "A%'"
                                : op < 16 ? ""
                                          : (number ? "1,2" : "'A','B'");
            AddConditions(c, {{.op = op, .param = param, .andOr = static_cast<SHORT>(op % 2)}});
        }
    });
    Item(f, "SCOTT", "T", "C", kType,
         Hidden({{.op = 18, .param = "5"}, {.op = -1, .param = "6", .andOr = 1}}));
}

// ---- the axes ----

const Dialect kDialects[] = {
    {"oracle", DB_ORACLE},
    {"nec", DB_NEC},
    {"nec-riqs1", DB_NEC, RDB_RIQS1},
    {"nec-riqs2", DB_NEC, RDB_RIQS2},
    {"nec-avx", DB_NEC, RDB_AVX},
    {"nec-rdb-oracle", DB_NEC, RDB_ORACLE},
    {"nec-server-oracle", DB_NEC, RDB_NONE, RDB_ORACLE},
    {"nec-server-sqlserver", DB_NEC, RDB_NONE, RDB_SQLSERVER},
    {"nec-server-informix", DB_NEC, RDB_NONE, RDB_INFORMIX},
    {"fujitsu", DB_FUJITSU},
    {"db2", DB_DB2},
    {"sqlserver", DB_SQLSERVER},
    {"odbc-sqlserver1", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_SQLSERVER1},
    {"odbc-sqlserver2", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_SQLSERVER2},
    {"odbc-oracle", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_ORACLE},
    {"odbc-ingres", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_INGRES},
    {"odbc-informix", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_INFORMIX},
    {"odbc-db2", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_DB2},
    {"odbc-hirdb", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_HIRDB},
    {"odbc-postgresql", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_POSTGRESQL},
    {"odbc-other", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_OTHER},
};

// The kinds whose locks depend on automatic commit and the query time-out.
const Dialect kLockDialects[] = {
    {"oracle-autocommit", DB_ORACLE, RDB_NONE, RDB_NONE, DBMS_NONE, 1},
    {"fujitsu-autocommit", DB_FUJITSU, RDB_NONE, RDB_NONE, DBMS_NONE, 1},
    {"sqlserver-autocommit", DB_SQLSERVER, RDB_NONE, RDB_NONE, DBMS_NONE, 1},
    {"odbc-oracle-timeout", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_ORACLE, 0, 30},
    {"odbc-oracle-autocommit", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_ORACLE, 1, 30},
    {"odbc-ingres-autocommit", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_INGRES, 1},
    {"odbc-hirdb-autocommit", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_HIRDB, 1},
    {"odbc-sqlserver1-autocommit", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_SQLSERVER1, 1},
    {"odbc-sqlserver2-autocommit", DB_ODBC, RDB_NONE, RDB_NONE, DBMS_SQLSERVER2, 1},
};

// The kinds that write outer joins differently.
const char* const kOuterDialects[] = {
    "oracle", "sqlserver",   "nec-riqs2",       "nec-server-oracle", "nec-server-informix",
    "db2",    "odbc-oracle", "odbc-sqlserver1", "odbc-postgresql",
};

const Place kAlone = {"alone", ""};
const Place kAloneQuoted = {"alone-quoted", "\""};
const Place kWithData = {"data", "", true, true};
const Place kFileOnly = {"file", "", true, false};

// The options of the data object that decide how outer joins are written.
const Place kOuterPlaces[] = {kAlone, kWithData, {"data-sql92", "", true, true, 0, 1}};

// The option of conditions on the optional table, read where the outer-join
// operator is Oracle's.
const char* const kOracleSyntaxDialects[] = {"oracle", "nec-server-oracle", "odbc-oracle"};
const Place kOuterConditionPlaces[] = {{"data-outer-condition", "", true, true, 1, 0},
                                       {"data-outer-condition-sql92", "", true, true, 1, 1}};

const Dialect& DialectNamed(std::string_view name) {
    for (const Dialect& d : kDialects)
        if (name == d.name) return d;
    ADD_FAILURE() << "no dialect " << name;
    return kDialects[0];
}

struct Feature {
    Shape shape;
    std::vector<Place> places;
};

// The cases, each named kind/, lock/, outer/, operators/, feature/ or format:
// the shapes whose text depends on the database on every kind; the lock
// options; outer joins under every option of the data object on the kinds
// that write them differently; every condition operator on every column
// type; the features of the command model on one database.
std::string CorpusText() {
    Corpus corpus;
    corpus.Comment("Generated by corpus_test.cpp: case | member(arguments) | result | effects.");
    corpus.Comment("VANTOR_UPDATE_CORPUS=1 ./core_tests --gtest_filter='Corpus*' rewrites it.");

    // Each shape on every kind; quoted where names are written, with the
    // data object where it decides the display names.
    struct KindCase {
        Shape shape;
        Place place;
    };
    const KindCase kindCases[] = {
        {{"plain", PlainShape, Rows::Plain}, kAlone},
        {{"plain", PlainShape}, kAloneQuoted},
        {{"computed", ComputedShape}, kAlone},
        {{"computed", ComputedShape}, kWithData},
        {{"joins", JoinsShape}, kAlone},
        {{"conditions", ConditionsShape, Rows::Plain}, kAlone},
    };
    for (const Dialect& d : kDialects) {
        for (const KindCase& k : kindCases) {
            RecordCase(corpus,
                       std::string("kind/") + d.name + "/" + k.place.name + "/" + k.shape.name, d,
                       k.place, k.shape);
        }
    }
    for (const Dialect& d : kLockDialects)
        RecordCase(corpus, std::string("lock/") + d.name, d, kAlone, {"plain", PlainShape});

    const Shape outerShapes[] = {{"outer-pair", OuterPairShape}, {"outer-chain", OuterChainShape}};
    auto outer = [&](const char* dialect, const Place& place) {
        for (const Shape& shape : outerShapes) {
            RecordCase(corpus,
                       std::string("outer/") + dialect + "/" + place.name + "/" + shape.name,
                       DialectNamed(dialect), place, shape);
        }
    };
    for (const char* dialect : kOuterDialects)
        for (const Place& place : kOuterPlaces) outer(dialect, place);
    for (const char* dialect : kOracleSyntaxDialects)
        for (const Place& place : kOuterConditionPlaces) outer(dialect, place);

    const Dialect operatorDialects[] = {DialectNamed("oracle"), DialectNamed("fujitsu"),
                                        DialectNamed("sqlserver"), DialectNamed("odbc-postgresql")};
    const Shape operatorShapes[] = {{"sbcs", OperatorsShape<TYPE_SBCS>, Rows::Plain},
                                    {"dbcs", OperatorsShape<TYPE_DBCS>, Rows::Plain},
                                    {"number", OperatorsShape<TYPE_NUM>, Rows::Plain},
                                    {"date", OperatorsShape<TYPE_DATE>, Rows::Plain}};
    for (const Dialect& d : operatorDialects)
        for (const Shape& shape : operatorShapes)
            RecordCase(corpus, std::string("operators/") + d.name + "/" + shape.name, d, kAlone,
                       shape);

    const Place quotedData = {"data-quoted", "\"", true, true};
    const std::vector<Place> data = {quotedData};
    const Feature features[] = {
        {{"group-having", GroupHavingShape}, data},
        {{"group-count-distinct", GroupCountDistinctShape}, data},
        {{"distinct", DistinctShape}, data},
        {{"distinct-one", DistinctOneShape}, data},
        {{"select-operators", SelectOperatorsShape}, data},
        {{"reference", ReferenceShape, Rows::Plain}, data},
        {{"reference-across", ReferenceAcrossShape}, data},
        {{"variables-entered", VariablesEnteredShape, Rows::Plain}, {quotedData, kAlone}},
        {{"variables-refused", VariablesRefusedShape, Rows::Plain}, data},
        {{"variables-defaults", VariablesDefaultsShape, Rows::Plain}, data},
        {{"variables-without-defaults", VariablesWithoutDefaultsShape, Rows::Plain}, data},
        {{"subqueries", SubQueriesShape}, {quotedData, kFileOnly, kAlone}},
        {{"command-tables", CommandTablesShape}, {quotedData, kFileOnly}},
        {{"command-self", CommandSelfShape}, data},
        {{"cycle-tables", CycleTablesShape}, data},
        {{"cycle-subqueries", CycleSubQueriesShape}, data},
        {{"union", UnionShape}, {quotedData, kAlone}},
        {{"union-inserted", UnionInsertedShape}, data},
        {{"user-sql", UserSqlShape}, data},
        {{"user-sql-refused", UserSqlRefusedShape}, data},
        {{"user-sql-plain", UserSqlPlainShape}, data},
        {{"user-work", UserWorkShape, Rows::Plain}, data},
        {{"policy", PolicyShape}, data},
        {{"alias-conditions", AliasConditionsShape, Rows::Plain}, data},
        {{"history", HistoryShape, Rows::Plain}, data},
        {{"many-tables", ManyTablesShape}, data},
        {{"join-groups", JoinGroupsShape}, data},
        {{"japanese", JapaneseShape}, data},
        {{"hidden-only", HiddenOnlyShape}, data},
        {{"no-items", NoItemsShape}, data},
        {{"parentheses", ParenthesesShape}, data},
        {{"rows-hostile", PlainShape, Rows::Hostile}, {quotedData, kAlone}},
    };
    for (const Feature& feature : features) {
        for (const Place& place : feature.places) {
            RecordCase(corpus,
                       std::string("feature/") + feature.shape.name + "/oracle/" + place.name,
                       DialectNamed("oracle"), place, feature.shape);
        }
    }

    // Date markers whose text does not depend on the day.
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    const char* params[] = {
        "",
        "no markers",
        "A[!%]B",
        "[!%%]",
        "[!100%]",
        "[!abc]",
        "[!日付]まで",
        "[!%k][!%Q][!%1]",
        "[!%+3]",
        "[!%+3q]",
        "[!a%]",
        "A[!%Y",
        "[#x[!%]]",
        "[!%+99999999999999Y]",
        "[!%+9999999999999d]",
        "[!%-9999999999999m]",
        "'[!%%]' AND '[!%]'",
    };
    for (const char* param : params) {
        BSTR out;
        HRESULT hr = cmd->GetFormatString(BSTR(param), &out);
        corpus.Add("format", Call("GetFormatString", Shown(BSTR(param))), Result(hr, Shown(out)));
    }
    BSTR out;
    HRESULT hr = cmd->GetFormatString(BSTR(), &out);
    corpus.Add("format", Call("GetFormatString", "null"), Result(hr, Shown(out)));
    return corpus.Text();
}

// ---- seeds of the command-file fuzzer ----

// Files of commands of the shapes above, each saved with the commands its
// scene puts in its file.
struct SeedCase {
    const char* name;
    const char* dialect;
    Shape shape;
};
const SeedCase kSeedCases[] = {
    {"plain-oracle", "oracle", {"plain", PlainShape}},
    {"joins-sqlserver", "sqlserver", {"joins", JoinsShape}},
    {"conditions-postgresql", "odbc-postgresql", {"conditions", ConditionsShape}},
    {"outer-chain-nec", "nec", {"outer-chain", OuterChainShape}},
    {"group-having", "oracle", {"group-having", GroupHavingShape}},
    {"subqueries", "oracle", {"subqueries", SubQueriesShape}},
    {"command-tables", "oracle", {"command-tables", CommandTablesShape}},
    {"union", "oracle", {"union", UnionShape}},
    {"variables", "oracle", {"variables-entered", VariablesEnteredShape}},
    {"user-sql", "oracle", {"user-sql", UserSqlShape}},
    {"japanese", "oracle", {"japanese", JapaneseShape}},
};

std::string SeedPath() {
    return (std::filesystem::path(testing::TempDir()) / "corpus-seed.kqf").string();
}

std::string SavedFile(ICommandFile* file) {
    const std::string path = SeedPath();
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               stg.put()),
              S_OK);
    ComPtr<IPersistStorage> persist;
    file->QueryInterface(IPersistStorage::kIid, persist.put_void());
    EXPECT_EQ(persist->Save(stg.get(), FALSE), S_OK);
    EXPECT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    stg = nullptr;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every statement of every command of a file, loaded from its bytes.
std::string StatementsOfFile(const std::string& bytes) {
    const std::string path = SeedPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             stg.put()),
              S_OK);
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    ComPtr<IPersistStorage> persist;
    file->QueryInterface(IPersistStorage::kIid, persist.put_void());
    if (!stg || persist->Load(stg.get()) != S_OK) return "not loaded";
    Corpus corpus;
    LONG count = 0;
    file->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        ComPtr<IDispatch> d;
        file->GetCommand(name, d.put());
        RecordCommand(corpus, name.str(), d.As<ICommandInfo>().get(), file.get(), Rows::None);
    }
    return corpus.Text();
}

// The seeds in the tree hold these commands: loaded from disk they give the
// statements the commands give when saved now.
TEST(Corpus, FuzzSeedsAreFilesOfTheseShapes) {
    testseeds::Seeds seeds;
    for (const SeedCase& c : kSeedCases) {
        Scene scene(DialectNamed(c.dialect), {"file", "\"", true, false});
        c.shape.build(scene);
        seeds[std::string(c.name) + ".kqf"] = SavedFile(scene.main.file.get());
    }
    testseeds::CheckSeeds(SEEDS_DIR "/commandfile", seeds,
                          [](const std::string& kept, const std::string& made) {
                              return StatementsOfFile(kept) == StatementsOfFile(made);
                          });
}

// ---- comparing with the golden file ----

// A long line is shown around its first difference from the other.
std::string Around(const std::string& line, std::size_t at) {
    constexpr std::size_t kWidth = 120;
    if (line.size() <= 2 * kWidth) return line;
    const std::size_t from = at > kWidth ? at - kWidth : 0;
    std::string out = from ? "..." : "";
    out += line.substr(from, 2 * kWidth);
    if (from + 2 * kWidth < line.size()) out += "...";
    return out;
}

// The first differences as a short diff: lines missing from the generated
// text, lines it has in excess, lines changed (shown around the change).
std::string FirstDifferences(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(actual);
    constexpr std::size_t kLookahead = 50;
    constexpr std::size_t kShown = 12;
    std::ostringstream out;
    out << "corpus.txt has " << want.size() << " lines, the generated text " << got.size() << "\n";
    std::size_t shown = 0, removed = 0, added = 0;
    auto line = [&](char mark, std::size_t number, const std::string& text, std::size_t at) {
        ++(mark == '-' ? removed : added);
        if (shown++ < kShown) out << mark << ' ' << number + 1 << ": " << Around(text, at) << "\n";
    };
    std::size_t i = 0, j = 0;
    while (i < want.size() || j < got.size()) {
        if (i < want.size() && j < got.size() && want[i] == got[j]) {
            ++i, ++j;
            continue;
        }
        // The nearest place where both texts agree again.
        std::size_t missing = 0, extra = 0;
        for (std::size_t d = 1; d <= kLookahead && !missing && !extra; ++d) {
            if (j < got.size() && i + d < want.size() && want[i + d] == got[j]) missing = d;
            if (i < want.size() && j + d < got.size() && got[j + d] == want[i]) extra = d;
        }
        if (missing || (!extra && j == got.size())) {
            for (std::size_t k = 0; k < std::max<std::size_t>(missing, 1); ++k, ++i)
                line('-', i, want[i], 0);
        } else if (extra || i == want.size()) {
            for (std::size_t k = 0; k < std::max<std::size_t>(extra, 1); ++k, ++j)
                line('+', j, got[j], 0);
        } else {
            std::size_t at = 0;
            while (at < want[i].size() && at < got[j].size() && want[i][at] == got[j][at]) ++at;
            line('-', i, want[i], at);
            line('+', j, got[j], at);
            ++i, ++j;
        }
    }
    out << removed << " lines of corpus.txt and " << added << " generated lines differ";
    if (shown > kShown) out << " (the first " << kShown << " shown)";
    out << "; VANTOR_UPDATE_CORPUS=1 rewrites corpus.txt when the change is meant";
    return out.str();
}

TEST(Corpus, GeneratedStatementsMatchTheGoldenFile) {
    const std::string path = std::string(CORPUS_DIR) + "/corpus.txt";
    const std::string actual = CorpusText();

    const char* update = std::getenv("VANTOR_UPDATE_CORPUS");
    if (update && std::string(update) == "1") {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << actual;
        ASSERT_TRUE(file.good()) << "cannot write " << path;
        GTEST_SKIP() << "wrote " << path;
    }

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "no " << path << "; VANTOR_UPDATE_CORPUS=1 writes it";
    std::ostringstream expected;
    expected << file.rdbuf();
    if (expected.str() != actual) FAIL() << FirstDifferences(expected.str(), actual);
}

}  // namespace
