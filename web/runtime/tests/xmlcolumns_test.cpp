// XML column lists read into a command the model holds in memory: two
// tables of the command, entries that name them, and what the added columns
// carry afterwards.
#include "xmlcolumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfiles.h"
#include "core/columnsetting.h"
#include "text/encoding.h"

namespace {

using namespace runtimetest;
using web::runtime::XML2Columns;

// One column of a model table. AddModelTable writes the name into the column name, the explanation
// and the column item alike. Describe therefore prints the same text twice unless an entry's
// ITEMNAME replaces the heading.
struct ModelColumn {
    std::string name;  // its explanation
    DATA_TYPE type;
};

// A table of the command: owner, display name and columns.
void AddModelTable(ICommandInfo* command, const std::string& owner, const std::string& name,
                   const std::vector<ModelColumn>& columns) {
    ComPtr<IDispatch> made;
    command->CreateTable(made.put());
    // CreateTable hands back an IDispatch, so the table is reached through QueryAs; a null result
    // stops this helper.
    ComPtr<ITableInfo> table = QueryAs<ITableInfo>(made.get());
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // with a command that lacks this table.
    ASSERT_TRUE(table);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    // The explanation is the display name that Describe prints first.
    table->put_Explanation(BSTR(name));
    for (const ModelColumn& c : columns) {
        ComPtr<IDispatch> d;
        command->CreateColumn(d.put());
        ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(d.get());
        column->put_OwnerName(BSTR(owner));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_Explanation(BSTR(c.name));
        // The column item is the heading that Describe prints second. The cases expect it copied
        // unchanged unless an entry's ITEMNAME differs from the column name.
        column->put_ColumnItem(BSTR(c.name));
        column->put_DataType(c.type);
        LONG ok = 0;
        // The success flag of AddColumn is not checked; every column listed is expected to be
        // accepted.
        table->AddColumn(column.get(), &ok);
    }
    LONG count = 0, at = -1;
    command->GetTableNum(&count);
    // Inserting at the current table count appends, so 売上 comes before 顧客. A negative position
    // means the command refused the table.
    command->AddTable(count, table.get(), &at);
    ASSERT_GE(at, 0);
}

// "売上" of owner S (番号 a number, 品名 text) and "顧客" (名前 text).
ComPtr<ICommandInfo> SalesCommand(DB_KIND kind = DB_ODBC, RDB_KIND rdb = RDB_NONE,
                                  const std::string& owner = "S") {
    // NewFile makes a command file of the given database kind, and the command's own kinds are set
    // to match. The NEC test relies on this to change how SCHEMA is looked up.
    ComPtr<ICommandFile> file = NewFile(kind);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(made.get());
    command->put_DBKind(kind);
    command->put_RDBKind(rdb);
    // 番号 is numeric and 品名 text, so the condition cases can show that an expression number maps to
    // an operator by the column's type.
    AddModelTable(command.get(), owner, "売上", {{"番号", TYPE_NUM}, {"品名", TYPE_SBCS}});
    AddModelTable(command.get(), owner, "顧客", {{"名前", TYPE_SBCS}});
    return command;
}

// The columns of the command, one line each: display name, heading,
// display flag, the setting row when it is not the default (sort, operator,
// its parameter, group item) and the conditions (and/or, operator, parameter, variable).
std::string Describe(ICommandInfo* command) {
    std::string out;
    LONG count = 0;
    command->GetColumnNum(0, &count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        // Columns are read in the command's order, so the expected text lists them in the order
        // the entries added them.
        command->GetColumn(i, 0, d.put());
        ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(d.get());
        BSTR name, item;
        LONG display = 0;
        column->get_Explanation(&name);
        column->get_ColumnItem(&item);
        column->get_Display(&display);
        out += name.str() + "|" + item.str() + "|" + std::to_string(display);
        // The same pointer is reused for the setting and each condition; put() hands a fresh slot
        // each time.
        column->GetSetting(d.put());
        if (ComPtr<IColumnSetting> s = QueryAs<IColumnSetting>(d.get())) {
            SHORT sort = 0, op = 0;
            BSTR param, groupItem;
            s->get_Sort(&sort);
            s->get_Operator(&op);
            s->get_OperatorParam(&param);
            s->get_GroupItem(&groupItem);
            const std::string row = std::to_string(sort) + "/" + std::to_string(op) + "/" +
                                    param.str() + "/" + groupItem.str();
            // "0/0//" is the row of an untouched setting. Leaving it out keeps a plain column down
            // to name|heading|display.
            if (row != "0/0//") out += " s=" + row;
        }
        LONG conditions = 0;
        column->GetConditionNum(&conditions);
        // Conditions are printed as c0, c1 … in the order the column holds them, each as and/or,
        // operator, parameter and variable flag.
        for (LONG c = 0; c < conditions; ++c) {
            column->GetCondition(c, d.put());
            ComPtr<IColumnCondition> k = QueryAs<IColumnCondition>(d.get());
            SHORT andOr = 0, op = 0;
            BSTR param;
            LONG variable = 0;
            k->get_AndOr(&andOr);
            k->get_Operator(&op);
            k->get_OperatorParam(&param);
            k->get_Variable(&variable);
            out += " c" + std::to_string(c) + "=" + std::to_string(andOr) + "/" +
                   std::to_string(op) + "/" + param.str() + "/" + std::to_string(variable);
        }
        out += "\n";
    }
    return out;
}

// Writes TABLENAME, COLUMNNAME, SCHEMA and DATA_TYPE in that order, then any extra elements inside
// the same COLUMNINFO. The schema defaults to "S", the default owner of SalesCommand. Passing ""
// writes an empty SCHEMA element, not a missing one.
std::string Entry(const std::string& table, const std::string& column, const std::string& type,
                  const std::string& more = "", const std::string& schema = "S") {
    return "<COLUMNINFO><TABLENAME>" + table + "</TABLENAME><COLUMNNAME>" + column +
           "</COLUMNNAME><SCHEMA>" + schema + "</SCHEMA><DATA_TYPE>" + type + "</DATA_TYPE>" +
           more + "</COLUMNINFO>";
}

// The root's name is not what the reader goes by: the encoding test uses 一覧 and the refusal case
// uses L.
std::string List(const std::string& entries) {
    return "<?xml version=\"1.0\"?><COLUMNLIST>" + entries + "</COLUMNLIST>";
}

TEST(XmlColumns, EntriesAddColumnsWithTheirSettingsAndConditions) {
    // count is the expected return value, which counts entries read, not columns added: the first
    // case reads 3 entries and adds 2 columns. A negative count only requires a negative result.
    struct Case {
        const char* what;
        std::string xml;
        LONG count;
        std::string columns;
        std::string owner = "S";  // of the command's tables
    };
    // A minimal valid condition. On a text column, expression 0 gives operator 6, which shows up
    // as c0=0/6//0.
    const std::string cond = "<CONDITION1><Expression>0</Expression></CONDITION1>";
    std::string deep;
    // 1001 nested elements before the first entry. The whole document is refused, so even the
    // valid 売上/番号 entry after them adds nothing.
    for (int i = 0; i < 1001; ++i) deep += "<a>";
    for (int i = 0; i < 1001; ++i) deep += "</a>";
    const std::vector<Case> cases = {
        {"three entries, one of a table the command lacks",
         List(Entry("売上", "番号", "3") + Entry("在庫", "番号", "3") + Entry("顧客", "名前", "1")),
         3, "番号|番号|1\n名前|名前|1\n"},
        {"a heading equal to the column name leaves the copied one; another replaces it",
         List(Entry("売上", "品名", "1", "<ITEMNAME>品名</ITEMNAME>") +
              Entry("売上", "番号", "3", "<ITEMNAME>No.</ITEMNAME>")),
         2, "品名|品名|1\n番号|No.|1\n"},
        {"the arithmetic column wins over the parameter, whatever their order",
         List(Entry("売上", "番号", "3",
                    "<SETTING><ArithmeticColumn>[税]</ArithmeticColumn><ArithmeticOperator>2"
                    "</ArithmeticOperator><ArithmeticParam>1.1</ArithmeticParam><Sort>1</Sort>"
                    "<GroupItem> 区分 </GroupItem></SETTING>")),
         1, "番号|番号|1 s=1/2/[税]/ 区分 \n"},
        {"only \"true\" hides the column",
         List(Entry("売上", "番号", "3", "<SETTING><NotPickupData>TRUE</NotPickupData></SETTING>") +
              Entry("売上", "品名", "1", "<SETTING><NotPickupData>true</NotPickupData></SETTING>")),
         2, "番号|番号|1\n品名|品名|0\n"},
        {"expressions by the column's type",
         List(Entry("売上", "番号", "3",
                    "<CONDITION1><Expression>2</Expression><ConditionValue>10</ConditionValue>"
                    "</CONDITION1><CONDITION2><Expression>6</Expression></CONDITION2>") +
              Entry("売上", "品名", "1",
                    "<CONDITION1><Expression>2</Expression></CONDITION1>"
                    "<CONDITION2><Expression>6</Expression><AndOr>1</AndOr>"
                    "<Variable>true</Variable></CONDITION2>")),
         2, "番号|番号|1 c0=0/2/10/0 c1=0/12//0\n品名|品名|1 c0=0/8//0 c1=1/12//1\n"},
        {"condition 1 rewrites the first, 5 appends after it; a missing value empties it",
         List(Entry("顧客", "名前", "1",
                    "<CONDITION1><Expression>0</Expression><ConditionValue>a</ConditionValue>"
                    "</CONDITION1><CONDITION1><AndOr>1</AndOr></CONDITION1>"
                    "<CONDITION5><Expression>1</Expression><ConditionValue>b</ConditionValue>"
                    "</CONDITION5>")),
         1, "名前|名前|1 c0=1/6//0 c1=0/7/b/0\n"},
        {"conditions numbered below 1 or without a number are skipped",
         List(Entry("顧客", "名前", "1",
                    "<CONDITION0><ConditionValue>x</ConditionValue></CONDITION0>"
                    "<CONDITION><ConditionValue>y</ConditionValue></CONDITION>"
                    "<CONDITION-3><ConditionValue>z</ConditionValue></CONDITION-3>" +
                        cond)),
         1, "名前|名前|1 c0=0/6//0\n"},
        {"surrounding blanks are kept: a padded table name finds no table",
         List(Entry("売上 ", "番号", "3") +
              Entry("売上", "品名", "1", "<ITEMNAME>\n 品名 \n</ITEMNAME>")),
         2, "品名|\n 品名 \n|1\n"},
        {"entries below the root's children are not read; names keep their case",
         List("<GROUP>" + Entry("売上", "番号", "3") + "</GROUP>" +
              "<columninfo><TABLENAME>売上</TABLENAME></columninfo>"),
         0, ""},
        {"a missing, empty or element-valued required element adds nothing",
         List("<COLUMNINFO><TABLENAME>売上</TABLENAME><COLUMNNAME>番号</COLUMNNAME>"
              "<SCHEMA>S</SCHEMA></COLUMNINFO>" +
              Entry("売上", "番号", "") + Entry("<b>売上</b>", "番号", "3") +
              Entry("売上", "番号", "3", "", "T")),
         4, ""},
        {"a column the table lacks adds nothing; the first of repeated values counts",
         List(Entry("売上", "単価", "3") +
              "<COLUMNINFO><TABLENAME>顧客</TABLENAME><TABLENAME>売上</TABLENAME>"
              "<COLUMNNAME>名前</COLUMNNAME><SCHEMA>S</SCHEMA><DATA_TYPE>1</DATA_TYPE>"
              "</COLUMNINFO>"),
         2, "名前|名前|1\n"},
        {"an empty SCHEMA names the nameless owner; a missing one names none",
         List(Entry("顧客", "名前", "1", "", "") +
              "<COLUMNINFO><TABLENAME>顧客</TABLENAME><COLUMNNAME>名前</COLUMNNAME>"
              "<DATA_TYPE>1</DATA_TYPE></COLUMNINFO>"),
         2, "名前|名前|1\n", ""},
        {"not XML", "<COLUMNLIST><COLUMNINFO>", -1, ""},
        {"empty text", "", -1, ""},
        {"a document type is refused",
         "<?xml version=\"1.0\"?><!DOCTYPE L [<!ENTITY e \"売上\">]><L>" +
             Entry("&e;", "番号", "3") + "</L>",
         -1, ""},
        {"nesting past the XML layer's limit is refused", List(deep + Entry("売上", "番号", "3")),
         -1, ""},
    };
    // A fresh command for each case, so columns added by one case never show in the next case's
    // Describe text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the case whose SCHEMA is empty or missing builds its tables under the empty owner;
        // the others use "S".
        ComPtr<ICommandInfo> command = SalesCommand(DB_ODBC, RDB_NONE, c.owner);
        const LONG n = XML2Columns(c.xml, command.get());
        // Failures are checked by sign only; no particular error code is fixed.
        if (c.count < 0) {
            EXPECT_LT(n, 0);
        } else {
            EXPECT_EQ(n, c.count);
        }
        // Checked for refused documents too, where the expected empty text proves nothing was
        // added before the failure.
        EXPECT_EQ(Describe(command.get()), c.columns);
    }
}

// A document in Shift_JIS bytes that says so: its Japanese names find the
// tables and columns; a UTF-8 text that declares Shift_JIS is read as the
// text it is.
TEST(XmlColumns, EncodingsAsTheDocumentHoldsThem) {
    // The root is named 一覧 rather than COLUMNLIST, so the entry must be found by being a child of
    // the root, whatever the root is called.
    const std::string body =
        "<一覧>" + Entry("売上", "品名", "1", "<ITEMNAME>商品の名前</ITEMNAME>") + "</一覧>";
    const std::string declared = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body;
    // Utf8ToCp932 returns nothing when a character has no CP932 form; the assertion keeps the loop
    // from reading a missing value.
    const std::optional<std::string> sjis = Utf8ToCp932(declared);
    ASSERT_TRUE(sjis);
    // Makes sure the converted bytes could not pass as UTF-8 by chance, so the first pass really
    // depends on the declaration.
    ASSERT_FALSE(IsValidUtf8(*sjis));
    // Both the CP932 bytes and the UTF-8 original, which still declares Shift_JIS, must give the
    // same single column with the heading from ITEMNAME.
    for (const std::string& text : {*sjis, declared}) {
        ComPtr<ICommandInfo> command = SalesCommand();
        EXPECT_EQ(XML2Columns(text, command.get()), 1);
        EXPECT_EQ(Describe(command.get()), "品名|商品の名前|1\n");
    }
    // Bytes that are neither UTF-8 nor what they declare.
    ComPtr<ICommandInfo> command = SalesCommand();
    // No encoding is declared here, and only a negative result is required.
    EXPECT_LT(XML2Columns("<?xml version=\"1.0\"?><L>\x82\xA0</L>", command.get()), 0);
}

// On NEC A-VX the tables lie under a nameless owner, whatever SCHEMA says.
TEST(XmlColumns, NecAvxLooksTablesUpUnderTheEmptyOwner) {
    // The tables are built under the empty owner while the entry says USER1. On A-VX the entry
    // still finds 売上, so one column is added.
    ComPtr<ICommandInfo> command = SalesCommand(DB_NEC, RDB_AVX, "");
    EXPECT_EQ(XML2Columns(List(Entry("売上", "番号", "3", "", "USER1")), command.get()), 1);
    EXPECT_EQ(Describe(command.get()), "番号|番号|1\n");
    ComPtr<ICommandInfo> other = SalesCommand(DB_NEC, RDB_RIQS2, "");
    // Same layout on RIQS2: the entry is still read and counted as 1, but USER1 is looked up as
    // the owner, finds no table, and Describe stays empty.
    EXPECT_EQ(XML2Columns(List(Entry("売上", "番号", "3", "", "USER1")), other.get()), 1);
    EXPECT_EQ(Describe(other.get()), "");
}

}  // namespace
