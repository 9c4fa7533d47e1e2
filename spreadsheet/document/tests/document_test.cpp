// Command entries of the document: names, displayed columns, form lists,
// forms by name and the default layout.
#include <gtest/gtest.h>

#include "docfixture.h"

namespace {

using namespace doctest;

// Adds one column per length with ids counted from 1 in the order given. The default layout checks
// rely on this: the first cell's item is 1, or 3 when the range starts at index 2.
void AddLengths(CSheetCmd& cmd, std::initializer_list<int> lengths) {
    DWORD id = 1;
    for (int length : lengths) {
        CCmdColumn column;
        column.m_dwID = id++;
        column.m_nLength = length;
        cmd.AddColumn(column);
    }
}

// Collects the rectangle of every cell in index order. One CSheetCell is reused and refilled by
// each GetCellAt call.
std::vector<CRect> CellRects(CWorkSheet& ws) {
    std::vector<CRect> rects;
    CSheetCell cell;
    for (int i = 0; i < ws.GetCellCount(); ++i) {
        ws.GetCellAt(i, cell);
        rects.push_back(cell.m_rect);
    }
    return rects;
}

}  // namespace

// Each case gives column lengths, an optional column range (-1 for all) and the cells and area
// expected. For example, 10/20/30 places cells edge to edge at x 0, 10 and 30, one row high, in an
// area 100 wide.
TEST(SheetCmd, DefaultLayouts) {
    struct Case {
        const char* name;
        std::initializer_list<int> lengths;
        short first, last;
        std::vector<CRect> cells;
        CSize area;
    } cases[] = {
        {"10/20/30",
         {10, 20, 30},
         -1,
         -1,
         {CRect(0, 0, 10, 1), CRect(10, 0, 30, 1), CRect(30, 0, 60, 1)},
         CSize(100, 1)},
        {"total 95", {40, 55}, -1, -1, {CRect(0, 0, 40, 1), CRect(40, 0, 95, 1)}, CSize(105, 1)},
        {"0 and 200", {0, 200}, -1, -1, {CRect(0, 0, 10, 1), CRect(10, 0, 90, 1)}, CSize(100, 1)},
        {"columns 2 to 3",
         {5, 6, 7, 8, 9},
         2,
         3,
         {CRect(0, 0, 7, 1), CRect(7, 0, 15, 1)},
         CSize(100, 1)},
    };
    // A fresh command and sheet for each case, so cells from one case never reach the next.
    for (const Case& c : cases) {
        CSheetCmd cmd("c");
        AddLengths(cmd, c.lengths);
        CWorkSheet ws("f");
        CCellStyle style;
        // A bold font and paper size 9 are set only so the checks below can see them carried into
        // the built sheet.
        style.m_font.Bold = LongVariant(1);
        CSheetFmt fmt;
        fmt.PaperSize = 9;
        ASSERT_TRUE(cmd.BuildDefaultForm(fmt, style, &ws, c.first, c.last));
        EXPECT_EQ(CellRects(ws), c.cells) << c.name;
        CSize area;
        ws.GetRecordArea(area);
        EXPECT_EQ(area, c.area) << c.name;
        ws.GetHeaderArea(area);
        EXPECT_EQ(area, c.area) << c.name;
        CSheetCell cell;
        ws.GetCellAt(0, cell);
        EXPECT_TRUE(cell.m_style == style) << c.name;
        // With range 2 to 3, the columns taken hold lengths 7 and 8, the third and fourth added,
        // so the first cell shows id 3.
        EXPECT_EQ(cell.m_dwItem, c.first == -1 ? 1u : 3u) << c.name;
        CSheetFmt got;
        ws.GetSheetFmt(got);
        EXPECT_EQ(got.PaperSize, 9) << c.name;
    }
}

// Form names match case-sensitively. Removing the same name twice fails the second time.
TEST(SheetCmd, FormsAndColumnsByNameAndId) {
    CSheetCmd cmd("c");
    cmd.AddForm("A");
    cmd.AddForm("B");
    EXPECT_TRUE(cmd.HasForm("B"));
    EXPECT_FALSE(cmd.HasForm("b"));
    EXPECT_FALSE(cmd.CanAddForm(2));
    EXPECT_TRUE(cmd.CanAddForm(3));
    std::string s = "x";
    // An index past the two forms fails and also empties the output string, which started as "x".
    EXPECT_FALSE(cmd.GetFormName(2, s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(cmd.RemoveForm("A"));
    EXPECT_FALSE(cmd.RemoveForm("A"));
    EXPECT_EQ(cmd.GetFormCount(), 1);

    CCmdColumn first, second;
    // Both columns share id 7, so FindColumnByID and GetColumnByID give the one added first, at
    // index 0.
    first.m_dwID = second.m_dwID = 7;
    first.m_strCaption = "first";
    second.m_strCaption = "second";
    cmd.AddColumn(first);
    cmd.AddColumn(second);
    EXPECT_EQ(cmd.FindColumnByID(7), 0);
    CCmdColumn got;
    ASSERT_TRUE(cmd.GetColumnByID(7, got));
    EXPECT_EQ(got.m_strCaption, "first");
    EXPECT_FALSE(cmd.GetColumnAt(2, got));
}

// Each listed type has its own kind. Values outside the list, such as 7 or -1, give the same kind
// as TYPE_UNKNOWN.
TEST(SheetCmd, ValueKindsOfDataTypes) {
    const std::pair<LONG, int> cases[] = {
        {TYPE_UNKNOWN, 14}, {TYPE_SBCS, 0},       {TYPE_DBCS, 2}, {TYPE_NUM, 4}, {TYPE_DATE, 6},
        {TYPE_TIME, 8},     {TYPE_TIMESTAMP, 10}, {7, 14},        {-1, 14},
    };
    for (auto [type, kind] : cases) EXPECT_EQ(FormatKindOf(type), kind) << type;
}

class Document : public DocTest {
  protected:
    // "受注" gets a captioned column, one with an empty caption and one with the unlisted type value
    // 9. "Orders" has none and is added second, so it sits at index 1.
    void SetUp() override {
        Use(NewCommandFile());
        AddCommand(file_.get(), "受注",
                   {{"NO", "受注番号", TYPE_NUM, 8, 1},
                    {"NAME", "", TYPE_DBCS, 40, 2},
                    {"ODD", "", static_cast<DATA_TYPE>(9), 4, 3}});
        AddCommand(file_.get(), "Orders", {});
        ASSERT_TRUE(doc_.LoadCommands());
    }
};

TEST_F(Document, CommandEntriesFollowTheCommandFile) {
    ASSERT_EQ(doc_.GetCommandCount(), 2);
    std::string name;
    ASSERT_TRUE(doc_.GetCommandName(1, name));
    EXPECT_EQ(name, "Orders");
    EXPECT_FALSE(doc_.GetCommandName(2, name));
    EXPECT_EQ(doc_.FindCommand("Orders"), 1);
    // Command names match case-sensitively, so "orders" is not found.
    EXPECT_EQ(doc_.FindCommand("orders"), -1);

    // Without a command file the entries stay; without a data object the
    // rebuild fails.
    data_->m_CommandFile = nullptr;
    // LoadCommands still succeeds here and keeps the two entries it already had.
    EXPECT_TRUE(doc_.LoadCommands());
    EXPECT_EQ(doc_.GetCommandCount(), 2);
    CSheetDoc bare;
    EXPECT_FALSE(bare.LoadCommands());
    EXPECT_FALSE(bare.GetCommandInfo("受注"));
}

// Column details come from the command file and the fixture's data object, with the owner and
// table names it supplies.
TEST_F(Document, ColumnsOfTheCommand) {
    CSheetCmd* cmd = doc_.GetCommand("受注");
    ASSERT_TRUE(doc_.LoadCommandColumns(cmd));
    ASSERT_EQ(cmd->GetColumnCount(), 3);
    CCmdColumn c;
    cmd->GetColumnAt(0, c);
    EXPECT_EQ(c.m_strCaption, "受注番号");
    EXPECT_EQ(c.m_strColumnItem, "ORDERS.NO");
    EXPECT_EQ(c.m_nFormatKind, FORMAT_NUM);
    EXPECT_EQ(c.m_nLength, 8);
    EXPECT_EQ(c.m_nScale, -1);
    EXPECT_EQ(c.m_nNull, 1);
    EXPECT_EQ(c.m_nType, 12);
    EXPECT_EQ(c.m_dwID, 1u);
    EXPECT_EQ(c.m_strOwnerName, "SALES");
    EXPECT_EQ(c.m_strTableName, "ORDERS");
    EXPECT_EQ(c.m_nKind, CMDCOLUMN_QUERY);
    BSTR typeName;
    // The type name is checked against whatever the data object gives for the same type number.
    data_->GetTypeName(12, &typeName);
    EXPECT_EQ(c.m_strTypeName, typeName.str());
    cmd->GetColumnAt(1, c);
    EXPECT_EQ(c.m_strCaption, "NAME");  // no explanation: the column name
    cmd->GetColumnAt(2, c);
    // The unlisted type value 9 gives FORMAT_UNKNOWN.
    EXPECT_EQ(c.m_nFormatKind, FORMAT_UNKNOWN);

    // A command the file lacks gives FALSE.
    CSheetCmd ghost("ghost");
    EXPECT_FALSE(doc_.LoadCommandColumns(&ghost));
}

// AddForm stores the sheet in the command file and clears its modified flag. The list gains an
// entry that is not loaded yet but keeps the record area.
TEST_F(Document, FormsByNameAgainstTheCommandFile) {
    CSheetCmd* cmd = doc_.GetCommand("受注");
    CWorkSheet a("A");
    a.SetRecordArea(CSize(150, 2));
    ASSERT_TRUE(doc_.AddForm(cmd, &a));
    EXPECT_FALSE(a.IsModified());
    EXPECT_EQ(doc_.GetFormCount("受注"), 1);
    // An unknown command counts zero forms and gives no names.
    EXPECT_EQ(doc_.GetFormCount("ない"), 0);
    std::string name;
    EXPECT_FALSE(doc_.GetFormName("ない", 0, name));
    CWorkSheet* listed = cmd->FindForm("A");
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->IsLoaded());
    CSize area;
    listed->GetRecordArea(area);
    EXPECT_EQ(area, CSize(150, 2));

    // Renaming: the stored form and the listed one.
    ASSERT_TRUE(doc_.RenameForm("受注", "A", "B"));
    EXPECT_TRUE(cmd->HasForm("B"));
    EXPECT_TRUE(CommandOf(file_.get(), "受注").get());
    ComPtr<IDispatch> d;
    CommandOf(file_.get(), "受注")->GetExcelFormFromName(BSTR("B"), d.put());
    EXPECT_TRUE(d);
    // A form only in memory is not renamed at all.
    cmd->AddForm("memory");
    EXPECT_FALSE(doc_.RenameForm("受注", "memory", "C"));
    EXPECT_TRUE(cmd->HasForm("memory"));

    // Without the command in the file nothing is added or deleted.
    CSheetCmd ghost("ghost");
    CWorkSheet g("G");
    EXPECT_FALSE(doc_.AddForm(&ghost, &g));
    EXPECT_FALSE(doc_.DeleteForm("ghost", "G"));
    // Deleting works once; the second try finds no stored form "B".
    EXPECT_TRUE(doc_.DeleteForm("受注", "B"));
    EXPECT_FALSE(doc_.DeleteForm("受注", "B"));

    // The command entry is renamed alone, by its exact name.
    EXPECT_FALSE(doc_.RenameCommand("ORDERS", "新"));
    EXPECT_TRUE(doc_.RenameCommand("受注", "新"));
    EXPECT_EQ(doc_.FindCommand("新"), 0);
    EXPECT_TRUE(CommandOf(file_.get(), "受注"));
}
