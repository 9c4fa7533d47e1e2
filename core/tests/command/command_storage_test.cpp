// The storage of one command, against storages built by hand: the single
// streams of files from 0x704 and the numbered sub-storages of older ones.
#include <gtest/gtest.h>

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/tableinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using memstg::Node;
using NodePtr = std::shared_ptr<Node>;

// A stream leaf holding the given bytes.
NodePtr StreamNode(std::string bytes) {
    auto n = std::make_shared<Node>();
    n->data = std::move(bytes);
    return n;
}

// A storage node whose children are looked up by name.
NodePtr StorageNode(std::initializer_list<std::pair<const std::string, NodePtr>> kids) {
    auto n = std::make_shared<Node>();
    n->isStorage = true;
    n->kids = kids;
    return n;
}

// What the fixtures hold, field by field.
struct Fixture {
    // Decides which optional fields Contents writes and whether the loaded fixture is the
    // single-stream or the numbered layout.
    int version = 0x1200;
    int dbKind = DB_ORACLE;
    // -1 unless a test picks one; with dbKind and version it decides whether outer join kinds are
    // turned on load.
    int dbmsKind = -1;
    // Null writes a missing string, whose fallback the quote test checks.
    const char* quote = "\"";
    int outerKind = OUTER_LEFT;
    // Count of spreadsheet forms written into Contents; it must match the forms the fixture
    // storage holds.
    int excelForms = 1;
};

// Output settings: file name "out.csv", everything else default; the
// storage form has the first twelve fields, the stream form seventeen.
std::string OutputStorageForm() {
    return I32(0) + I32(0) + Str(nullptr) + I32(0) + I32(0) + Str(nullptr) + I32(0) + Str(nullptr) +
           I32(0) + Str("out.csv") + I32(0) + I32(0);
}
std::string OutputStreamForm(int version) {
    std::string s = OutputStorageForm();
    // The stream form grows with the version: one field from 0x800, four more from 0x901.
    if (version >= 0x800) s += I32(0);
    if (version >= 0x901) s += Str(nullptr) + Str(nullptr) + I32(0) + I16(0);
    return s;
}

// Two join groups (the first an empty slot, the second one entry) and one
// outer join.
std::string JoinGroupEmpty() {
    // An empty slot is stored as an entry count of 0.
    return I32(0);
}
std::string JoinGroupOne() {
    // A count of one, then one entry: two numbers and the column name, with no data type.
    return I32(1) + I32(0) + I32(1) + Str("CODE");
}
// Four numbers for the two columns, then the kind.
std::string OuterJoinRecord(int kind) {
    return I32(0) + I32(1) + I32(1) + I32(2) + I32(kind);
}

// "Contents" of a command as the fixture's version lays it out.
std::string Contents(const Fixture& f) {
    // From 0x704 the output settings sit inside Contents; older files keep them in the OutputInfo
    // sub-storage.
    const bool streams = f.version >= 0x704;
    std::string s =
        I32(f.dbKind) + I32(-1) + I32(f.dbmsKind) + I32(1) + Str(f.quote) + I32(0) + Str("Sales");
    if (f.version >= 0x1102) s += I32(0) + I32(0) + Str("");
    if (streams) s += OutputStreamForm(f.version);
    s += Str("F1") + Str(nullptr) + I32(5);
    // The variable id, 2, is written only from 0x602.
    if (f.version >= 0x602) s += I32(2);
    if (f.version >= 0x901) s += Str(nullptr) + I32(0) + I16(0);
    s += I32(0) + I32(0) + I32(2);  // tables, columns, join groups
    if (f.version >= 0x601) s += I32(1);
    s += I32(0) + I32(f.excelForms);  // forms, spreadsheet forms
    return s;
}

// A spreadsheet form named "Sheet" in its stream and storage forms.
std::string ExcelFormBytes() {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    form->put_Name(BSTR("Sheet"));
    // The stream bytes the command expects inside ExcelFormInfo/Form1.
    return SaveStream(form.get());
}
// The older layout keeps each form as its own sub-storage, written here by the form's
// IPersistStorage.
NodePtr ExcelFormStorage() {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    form->put_Name(BSTR("Sheet"));
    auto stg = memstg::NewStorage();
    ComPtr<IPersistStorage> ps;
    EXPECT_EQ(form.As(&ps), S_OK);
    EXPECT_EQ(ps->Save(stg.get(), TRUE), S_OK);
    return memstg::NodeOf(stg.get());
}

// The layout from 0x704: one stream per list, and the forms in one storage with a stream per form.
NodePtr NewEraCommand(const Fixture& f) {
    return StorageNode({
        {"Contents", StreamNode(Contents(f))},
        {"TableJoin", StreamNode(JoinGroupEmpty() + JoinGroupOne())},
        {"OuterJoin", StreamNode(OuterJoinRecord(f.outerKind))},
        {"ExcelFormInfo", StorageNode({{"Form1", StreamNode(ExcelFormBytes())}})},
    });
}

// The spreadsheet form written back from a saved command: its name.
BSTR SavedExcelFormName(const NodePtr& saved) {
    // Reads the name back through a fresh form; a missing ExcelFormInfo is reported as <missing>.
    auto it = saved->kids.find("ExcelFormInfo");
    if (it == saved->kids.end()) return BSTR("<missing>");
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    EXPECT_EQ(LoadStream(form.get(), it->second->kids.at("Form1")->data), S_OK);
    BSTR name;
    form->get_Name(&name);
    return name;
}

// The layout before 0x704: output settings, each join group, each outer join and each form in a
// numbered sub-storage with its own Contents.
NodePtr OldEraCommand(const Fixture& f) {
    return StorageNode({
        {"Contents", StreamNode(Contents(f))},
        {"OutputInfo", StorageNode({{"Contents", StreamNode(OutputStorageForm())}})},
        {"TableJoin1", StorageNode({{"Contents", StreamNode(JoinGroupEmpty())}})},
        {"TableJoin2", StorageNode({{"Contents", StreamNode(JoinGroupOne())}})},
        {"OuterJoin1", StorageNode({{"Contents", StreamNode(OuterJoinRecord(f.outerKind))}})},
        {"ExcelFormInfo1", ExcelFormStorage()},
    });
}

ComPtr<ICommandInfo> LoadCommand(NodePtr node, int version) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    // The version is put before Load so that the command reads the fixture in the layout that
    // version has.
    cmd->put_FileVersion(static_cast<SHORT>(version));
    ComPtr<IPersistStorage> ps;
    EXPECT_EQ(cmd.As(&ps), S_OK);
    auto stg = memstg::NewStorage(std::move(node));
    EXPECT_EQ(ps->Load(stg.get()), S_OK);
    return cmd;
}

// expect lets the fault tests require an error; the node is returned whatever Save answered.
NodePtr SaveCommand(ICommandInfo* cmd, HRESULT expect = S_OK) {
    ComPtr<IPersistStorage> ps;
    EXPECT_EQ(cmd->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    auto stg = memstg::NewStorage();
    EXPECT_EQ(ps->Save(stg.get(), TRUE), expect);
    return memstg::NodeOf(stg.get());
}

// Follows the path by child names and gives <missing> as soon as one step is absent, so absent
// elements compare as a plain string.
std::string Data(const NodePtr& node, std::initializer_list<const char*> path) {
    NodePtr n = node;
    for (const char* name : path) {
        auto it = n->kids.find(name);
        if (it == n->kids.end()) return "<missing>";
        n = it->second;
    }
    return n->data;
}

// Whatever era a command was stored in, it is written back in the newest
// layout: the same bytes as a file of 0x1200 holding the same command.
TEST(CommandStorage, EveryEraIsWrittenInTheNewestLayout) {
    struct Case {
        const char* what;
        bool oldEra;
        int version;
        int excelForms;  // the stream fixture holds the newest form only
    } cases[] = {
        {"current file", false, 0x1200, 1},
        {"first single-stream file", false, 0x704, 0},
        {"last file of numbered sub-storages", true, 0x703, 1},
        {"file before variable ids", true, 0x601, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture newest;
        // The expected bytes come from the newest fixture with the same form count, so any trace
        // of the older layout shows as a difference.
        newest.excelForms = c.excelForms;
        const std::string expected = Contents(newest);
        Fixture f;
        f.version = c.version;
        f.excelForms = c.excelForms;
        // The version goes both into the fixture and to the command before loading.
        auto cmd = LoadCommand(c.oldEra ? OldEraCommand(f) : NewEraCommand(f), c.version);
        NodePtr saved = SaveCommand(cmd.get());
        std::string contents = Data(saved, {"Contents"});
        if (c.version < 0x602) {
            // The variable id was not stored yet and keeps its default.
            std::string older = expected;
            // Locates the variable id, written right after the default form fields, and expects 0
            // in its four bytes in place of 2.
            const std::size_t at = expected.find(Str("F1") + Str(nullptr) + I32(5)) + 18;
            older.replace(at, 4, I32(0));
            EXPECT_EQ(contents, older);
        } else {
            EXPECT_EQ(contents, expected);
        }
        EXPECT_EQ(Data(saved, {"TableJoin"}), JoinGroupEmpty() + JoinGroupOne());
        EXPECT_EQ(Data(saved, {"OuterJoin"}),
                  c.version < 0x601 ? "<missing>" : OuterJoinRecord(OUTER_LEFT));
        // The 0x704 case has no form, so nothing is written back for it.
        EXPECT_EQ(SavedExcelFormName(saved), c.excelForms ? "Sheet" : "<missing>");
        // The numbered sub-storages of the older layout are not written back.
        EXPECT_EQ(saved->kids.count("TableJoin1"), 0u);
        EXPECT_EQ(saved->kids.count("TableInfo"), 0u);  // no tables, no stream
    }
}

TEST(CommandStorage, HeaderPartAloneWhenNotReadInFull) {
    Fixture f;
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_FileVersion(0x1200);
    // The command file's first pass: only the header part is read.
    cmd->put_AllRead(0);
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd.As(&ps), S_OK);
    auto stg = memstg::NewStorage(NewEraCommand(f));
    ASSERT_EQ(ps->Load(stg.get()), S_OK);
    BSTR text;
    cmd->get_CommandName(&text);
    EXPECT_EQ(text, "Sales");
    cmd->get_DefaultForm(&text);
    // The default form lies past the header part, so it stays null.
    EXPECT_TRUE(text.is_null());
}

TEST(CommandStorage, OuterJoinKindsOfOlderSqlServerFilesAreTurned) {
    struct Case {
        int version, dbKind, dbmsKind, stored, loaded;
    } cases[] = {
        {0x1000, DB_ODBC, DBMS_SQLSERVER1, OUTER_LEFT, OUTER_RIGHT},
        {0x1000, DB_ODBC, DBMS_SQLSERVER2, OUTER_RIGHT, OUTER_LEFT},
        {0x1000, DB_ODBC, DBMS_SQLSERVER1, OUTER_EQUAL, OUTER_EQUAL},
        {0x1001, DB_ODBC, DBMS_SQLSERVER1, OUTER_LEFT, OUTER_LEFT},
        {0x1000, DB_ODBC, DBMS_ORACLE, OUTER_LEFT, OUTER_LEFT},
        {0x1000, DB_ORACLE, DBMS_SQLSERVER1, OUTER_LEFT, OUTER_LEFT},
    };
    // Only 0x1000 files with DB_ODBC and a SQL Server kind swap LEFT and RIGHT; 0x1001, another
    // DBMS kind, DB_ORACLE and OUTER_EQUAL keep what was stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " kind " << c.dbKind << "/"
                                        << c.dbmsKind << " stored " << c.stored);
        Fixture f;
        f.version = c.version;
        f.dbKind = c.dbKind;
        f.dbmsKind = c.dbmsKind;
        f.outerKind = c.stored;
        auto cmd = LoadCommand(NewEraCommand(f), c.version);
        EXPECT_EQ(Data(SaveCommand(cmd.get()), {"OuterJoin"}), OuterJoinRecord(c.loaded));
    }
}

TEST(CommandStorage, MissingQuoteCharacterFollowsTheDatabaseKind) {
    struct Case {
        int dbKind;
        const char* quote;
    } cases[] = {{DB_FUJITSU, ""}, {DB_ORACLE, "\""}, {DB_ODBC, "\""}};
    for (const Case& c : cases) {
        Fixture f;
        f.dbKind = c.dbKind;
        // The quote string is stored as missing, so the command falls back by database kind: empty
        // for DB_FUJITSU, a double quote for the other two shown.
        f.quote = nullptr;
        auto cmd = LoadCommand(NewEraCommand(f), f.version);
        BSTR quote;
        cmd->get_QuoteChar(&quote);
        EXPECT_EQ(quote, c.quote) << "kind " << c.dbKind;
    }
}

// A damaged storage ends Load where it fails; what was read stays and the
// collections after it keep their values.
TEST(CommandStorage, DamagedStorageKeepsWhatWasRead) {
    Fixture f;
    NodePtr node = NewEraCommand(f);
    // Without TableJoin, Load still answers S_OK, as LoadCommand expects; the default form before
    // it is read, while the outer join and the forms after it are not, and are missing when saved.
    node->kids.erase("TableJoin");
    auto cmd = LoadCommand(node, f.version);
    BSTR text;
    cmd->get_DefaultForm(&text);
    EXPECT_EQ(text, "F1");
    NodePtr saved = SaveCommand(cmd.get());
    EXPECT_EQ(Data(saved, {"OuterJoin"}), "<missing>");
    EXPECT_EQ(Data(saved, {"ExcelFormInfo", "Form1"}), "<missing>");
}

// Loading the same storage twice gives the same command, not doubled lists.
TEST(CommandStorage, LoadingTwiceDoesNotDoubleTheLists) {
    Fixture f;
    NodePtr node = NewEraCommand(f);
    auto cmd = LoadCommand(node, f.version);
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd.As(&ps), S_OK);
    // The second Load on the same command must replace, not append to, the lists read the first
    // time.
    ASSERT_EQ(ps->Load(memstg::NewStorage(node).get()), S_OK);
    NodePtr saved = SaveCommand(cmd.get());
    EXPECT_EQ(Data(saved, {"Contents"}), Contents(f));
    EXPECT_EQ(Data(saved, {"TableJoin"}), JoinGroupEmpty() + JoinGroupOne());
}

TEST(CommandStorage, FailingSaveIsReportedAndKeepsTheCommandMarked) {
    Fixture f;
    auto cmd = LoadCommand(NewEraCommand(f), f.version);
    // Changing the default form marks the command, so each failed save can be seen to leave it
    // marked.
    cmd->put_DefaultForm(BSTR("F2"));
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd.As(&ps), S_OK);
    for (const char* element : {"Contents", "TableJoin", "OuterJoin", "ExcelFormInfo"}) {
        SCOPED_TRACE(element);
        // Creating the named element fails; the faults are reset after each save so one fault does
        // not leak into the next case.
        memstg::faults().failCreate = element;
        SaveCommand(cmd.get(), STG_E_ACCESSDENIED);
        memstg::faults() = {};
        EXPECT_EQ(ps->IsDirty(), S_OK);
    }
    // Writing stops after 10 bytes, so Save fails partway with STG_E_MEDIUMFULL.
    memstg::faults().writeBudget = 10;
    SaveCommand(cmd.get(), STG_E_MEDIUMFULL);
    memstg::faults() = {};
    EXPECT_EQ(ps->IsDirty(), S_OK);
    // Only a save that succeeds clears the mark.
    SaveCommand(cmd.get());
    EXPECT_EQ(ps->IsDirty(), S_FALSE);
}

TEST(CommandStorage, InitNewMarksTheCommandNew) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_DefaultForm(BSTR("x"));
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd.As(&ps), S_OK);
    // InitNew clears the mark left by put_DefaultForm and sets the new flag, which the next save
    // resets.
    ASSERT_EQ(ps->InitNew(nullptr), S_OK);
    LONG isNew = 0;
    cmd->get_New(&isNew);
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(ps->IsDirty(), S_FALSE);
    SaveCommand(cmd.get());
    cmd->get_New(&isNew);
    EXPECT_EQ(isNew, 0);
}

}  // namespace

namespace {

// A copy holds everything the command stores: saved, both give the same
// storage. UserSQL comes along only for user-SQL commands.
TEST(CommandStorage, DuplicateCopiesWhatIsStored) {
    Fixture f;
    auto source = LoadCommand(NewEraCommand(f), f.version);
    struct Case {
        COMMAND_KIND kind;
        bool keepsSql;
    } cases[] = {{ZAN_COM_USER, true}, {ZAN_COM_USER_WORK, false}, {ZAN_COM_AUTO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The same source is reused with a different command kind per case.
        source->put_CommandKind(c.kind);
        source->put_UserSQL(BSTR("select 1 from dual"));
        auto copy = Create<ICommandInfo>(CLSID_CommandInfo);
        // The copy starts with SQL of its own, so the check shows it is cleared, not only left as
        // it was, when the kind is not user SQL.
        copy->put_UserSQL(BSTR("old text"));
        LONG fRet = 0;
        ASSERT_EQ(copy->Duplicate(source.get(), &fRet), S_OK);
        EXPECT_EQ(fRet, 1);
        BSTR sql;
        copy->get_UserSQL(&sql);
        EXPECT_EQ(sql, c.keepsSql ? BSTR("select 1 from dual") : BSTR());
        // Clears the source's SQL where the copy did not take it, so the saved Contents of both
        // can match.
        if (!c.keepsSql) source->put_UserSQL(BSTR());
        NodePtr a = SaveCommand(source.get()), b = SaveCommand(copy.get());
        for (const char* element : {"Contents", "TableJoin", "OuterJoin"}) {
            EXPECT_EQ(Data(b, {element}), Data(a, {element})) << element;
        }
        EXPECT_EQ(SavedExcelFormName(b), "Sheet");
    }
    // Not a command: nothing changes.
    auto other = Create<ICommandInfo>(CLSID_CommandInfo);
    LONG fRet = 1;
    // The output object is no command: fRet turns 0 and the copy keeps its null name.
    other->Duplicate(Create<IOutputInfo>(CLSID_OutputInfo).get(), &fRet);
    EXPECT_EQ(fRet, 0);
    BSTR name;
    other->get_CommandName(&name);
    EXPECT_TRUE(name.is_null());
}

}  // namespace

namespace {

ComPtr<IColumnInfo> MakeColumn(ULONG id, const char* name, DATA_TYPE type) {
    auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
    column->put_ID(id);
    column->put_ColumnName(BSTR(name));
    column->put_DataType(type);
    return column;
}

// A command of 0x1200 with one table (SCOTT.EMP with the column CODE), two
// setting items with IDs 3 and 7, the stored next ID and a join on CODE.
NodePtr CommandWithTable(ULONG storedColumnId) {
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("SCOTT"));
    table->put_TableName(BSTR("EMP"));
    LONG fRet = 0;
    table->AddColumn(MakeColumn(0, "CODE", TYPE_NUM).get(), &fRet);
    // Contents at 0x1200 with the stored next column ID where the fixture writes 5 and a variable
    // id of 0; the trailing counts are one table, two columns, one join group and no outer joins
    // or forms.
    std::string contents = I32(DB_ORACLE) + I32(-1) + I32(-1) + I32(0) + Str("\"") + I32(0) +
                           Str("Sales") + I32(0) + I32(0) + Str("") + OutputStreamForm(0x1200) +
                           Str(nullptr) + Str(nullptr) + I32(storedColumnId) + I32(0) +
                           Str(nullptr) + I32(0) + I16(0) + I32(1) + I32(2) + I32(1) + I32(0) +
                           I32(0) + I32(0);
    // TableJoin holds one group with table 0's column 0 named CODE and no data type; ColumnInfo
    // holds the two setting items in one stream.
    return StorageNode({
        {"Contents", StreamNode(contents)},
        {"TableInfo", StreamNode(SaveStream(table.get()))},
        {"ColumnInfo", StreamNode(SaveStream(MakeColumn(3, "A", TYPE_SBCS).get()) +
                                  SaveStream(MakeColumn(7, "B", TYPE_SBCS).get()))},
        {"TableJoin", StreamNode(I32(1) + I32(0) + I32(0) + Str("CODE"))},
    });
}

TEST(CommandStorage, TablesColumnsAndJoinsFromTheirStreams) {
    struct Case {
        ULONG stored, loaded;
    } cases[] = {{5, 8}, {7, 8}, {9, 9}};
    // The loaded next ID is at least one above the highest item ID, 7: stored 5 and 7 both load as
    // 8, while 9 is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        NodePtr node = CommandWithTable(c.stored);
        auto cmd = LoadCommand(node, 0x1200);
        ULONG next = 0;
        cmd->get_ColumnID(&next);
        EXPECT_EQ(next, c.loaded);

        // The join entry's data type is looked up in the table.
        DATA_TYPE type = TYPE_UNKNOWN;
        BSTR name;
        // Null table and column pointers are allowed.
        cmd->GetJoinInfo(0, 0, nullptr, nullptr, &name, &type);
        EXPECT_EQ(name, "CODE");
        EXPECT_EQ(type, TYPE_NUM);

        // Loading left nothing to save; saved again, the command reads
        // back the same.
        ComPtr<IPersistStorage> ps;
        ASSERT_EQ(cmd.As(&ps), S_OK);
        // Raising the next ID while loading does not mark the command.
        EXPECT_EQ(ps->IsDirty(), S_FALSE);
        NodePtr saved = SaveCommand(cmd.get());
        EXPECT_EQ(Data(saved, {"TableJoin"}), Data(node, {"TableJoin"}));
        // A second round trip gives the same bytes for the three streams.
        NodePtr again = SaveCommand(LoadCommand(saved, 0x1200).get());
        for (const char* element : {"Contents", "TableInfo", "ColumnInfo"}) {
            EXPECT_EQ(Data(again, {element}), Data(saved, {element})) << element;
        }
    }
}

}  // namespace
