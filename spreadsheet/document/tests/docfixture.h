/*
 * Test helpers for the form document. They build command files through the command model's objects
 * and fill forms and styles with distinct values of several variant kinds. ExpectSameForm then
 * checks a save and load member by member, and the file helpers write and reread command files as
 * compound storage on disk. DocTest joins a command file to a fake data object and loads the
 * document's commands, so a test calls Use before any document call.
 */
#pragma once
// A form document over a real command file of the command model, held by a
// double of the data object; commands with displayed columns; a form that
// carries a value in every member the document moves; the whole-form
// comparison; and saving and reopening command files on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/columninfo.h"
#include "fakedata.h"
#include "spreadsheet/sheetdoc.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"

namespace doctest {

using coretest::Create;
using coretest::Persist;
using coretest::QueryAs;

// Variants of the kinds a style or page setup holds.
inline VARIANT I2(SHORT v) {
    // Only vt and the matching member are set.
    VARIANT x;
    x.vt = VT_I2;
    x.iVal = v;
    return x;
}
inline VARIANT Bool(bool v) {
    VARIANT x;
    x.vt = VT_BOOL;
    // VARIANT_TRUE is -1, as the variant bool type requires.
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}
inline VARIANT Date(double v) {
    VARIANT x;
    x.vt = VT_DATE;
    x.date = v;
    return x;
}
inline VARIANT Currency(LONGLONG v) {
    VARIANT x;
    x.vt = VT_CY;
    // A currency holds its value scaled by 10000, so 12345 stands for 1.2345.
    x.cyVal.int64 = v;
    return x;
}

// A style whose every value differs with seed, in variants of several kinds.
inline CCellStyle FullStyle(int seed) {
    CCellStyle s;
    // Border i gets colour 0x10000 * seed + i and colour index seed + i. So seed 2 gives border 3
    // the colour 0x20003 and index 5.
    for (int i = 0; i < BORDER_COUNT; ++i) {
        CBorders& b = s.m_borders[static_cast<std::size_t>(i)];
        b.Color = LongVariant(0x10000 * seed + i);
        b.ColorIndex = I2(static_cast<SHORT>(seed + i));
        b.LineStyle = LongVariant(i % 2 ? xlContinuous : -4115);
        // Border 3 keeps an empty weight so that empty variants are carried too.
        b.Weight = i == 3 ? VARIANT() : LongVariant(xlThin);
    }
    CCellFont& f = s.m_font;
    // Background is not kept by the command file: it stays empty here.
    f.Bold = Bool(seed % 2 == 0);
    f.Color = LongVariant(255 + seed);
    f.ColorIndex = LongVariant(3);
    f.FontStyle = TextVariant("太字 斜体");
    f.Italic = Bool(true);
    f.Name = TextVariant("ＭＳ 明朝");
    f.OutlineFont = Bool(false);
    f.Shadow = Bool(false);
    f.Size = DoubleVariant(10.5 + seed);
    f.Strikethrough = Bool(false);
    f.Subscript = Bool(false);
    f.Superscript = Bool(true);
    f.Underline = LongVariant(2);
    s.m_alignment.HorizontalAlignment = LongVariant(-4108);
    s.m_alignment.IndentLevel = I2(static_cast<SHORT>(seed));
    s.m_alignment.Orientation = LongVariant(90);
    s.m_alignment.VerticalAlignment = LongVariant(-4160);
    s.m_alignment.WrapText = Bool(true);
    s.m_alignment.ShrinkToFit = Bool(false);
    s.m_formatNumber.FormatNumber = TextVariant("#,##0_ ;[赤]-#,##0 ");
    s.m_pattern.Color = LongVariant(0xCCFFCC);
    s.m_pattern.ColorIndex = LongVariant(35);
    s.m_pattern.InvertIfNegative = Bool(seed % 2 == 1);
    s.m_pattern.Pattern = LongVariant(1);
    // The currency and date kinds here cover kinds the other members don't use.
    s.m_pattern.PatternColor = Currency(12345);
    s.m_pattern.PatternColorIndex = Date(45000.25);
    return s;
}

inline CSheetCell FullCell(DWORD item, CRect rect, const char* label, int seed) {
    CSheetCell c;
    // Odd seeds set a page break and multiples of 3 set sum. Seed 6 gives a sum cell with no
    // break, and seed 3 gives both.
    c.m_bPageBreak = seed % 2;
    c.m_bSum = seed % 3 == 0;
    c.m_bSuppress = TRUE;
    c.m_dwItem = item;
    c.m_rect = rect;
    c.m_style = FullStyle(seed);
    c.m_strLabel = label;
    return c;
}

// A form with a value in every member the document moves: variants of
// several kinds, all 24 borders of the options, files to load, macros,
// header cells and fixed texts. BorderPattern is 2: pattern 1 is changed on
// load.
inline CWorkSheet FullForm(const char* name) {
    CWorkSheet ws(name);
    CBookInfo info;
    info.PageHeader = TRUE;
    info.SetFormat = TRUE;
    info.Bookname = "売上[!%Y%m].xlsx";
    info.Sheetname = "明細";
    info.StartRow = 3;
    info.StartColumn = 2;
    info.DispColumn = FALSE;
    info.ClearSheet = TRUE;
    info.ClearFormat = TRUE;
    info.NotMergeCell = FALSE;
    info.AllPagesApply = TRUE;
    info.OutputCondition = TRUE;
    info.ConditionSheetName = "条件";
    info.RepeatX = 2;
    info.LinesOfPage = 40;
    info.PageCopy = TRUE;
    CSheetOption& o = info.m_option;
    o.PageBreak = TRUE;
    o.RowsOfPage = 50;
    o.Action = ACTION_SAVE;
    o.BorderPattern = 2;
    for (int i = 0; i < BORDER_COUNT; ++i) {
        // Each slot of the three lists takes a border from its own seed, so a border moved to
        // another index shows up as a mismatch.
        o.m_headerBorders[static_cast<std::size_t>(i)] = FullStyle(10 + i).m_borders[0];
        o.m_detailBorders[static_cast<std::size_t>(i)] = FullStyle(20 + i).m_borders[1];
        o.m_totalBorders[static_cast<std::size_t>(i)] = FullStyle(30 + i).m_borders[2];
    }
    o.SubTotal = "小計（部門）";
    o.GrandTotal = "合計";
    o.ExitExcel = TRUE;
    o.CreateTable = TRUE;
    // Paths and names in non-ASCII text check that such text survives the round trip.
    o.m_arrLoadFiles = {"/data/マスタ.xlsx", "/data/b.xlsx"};
    o.m_arrMacros = {"整形", "Pivot1"};
    o.CloseFile = FALSE;
    o.SaveBookFilename = "/out/売上.xlsx";
    ws.SetBookInfo(info);

    CSheetFmt fmt;
    fmt.BlackAndWhite = TRUE;
    fmt.LeftMargin = 0.5;
    fmt.TopMargin = 0.75;
    fmt.RightMargin = 0.25;
    fmt.BottomMargin = 1.5;
    fmt.LeftHeader = "&D";
    fmt.CenterHeader = "売上一覧";
    fmt.RightHeader = "&P/&N";
    fmt.LeftFooter = "左";
    fmt.CenterFooter = "中";
    fmt.RightFooter = "右";
    fmt.CenterHorizontally = TRUE;
    fmt.CenterVertically = TRUE;
    fmt.ChartSize = 2;
    fmt.Draft = TRUE;
    fmt.FirstPageNumber = 5;
    fmt.FitToPagesTall = Bool(false);
    fmt.FitToPagesWide = LongVariant(1);
    fmt.FooterMargin = 0.3;
    fmt.HeaderMargin = 0.35;
    fmt.Order = 2;
    fmt.Orientation = 2;
    fmt.PaperSize = 9;
    fmt.PrintArea = "$A$1:$H$40";
    fmt.PrintComments = -4186;
    fmt.PrintGridlines = TRUE;
    fmt.PrintHeadings = TRUE;
    fmt.PrintNotes = TRUE;
    fmt.PrintTitleColumns = "$A:$B";
    fmt.PrintTitleRows = "$1:$2";
    fmt.Zoom = I2(85);
    ws.SetSheetFmt(fmt);
    ws.SetDefaultStyle(FullStyle(1));

    ws.SetRecordArea(CSize(120, 2));
    ws.SetSumArea(CSize(120, 3));
    ws.AddCell(FullCell(1, CRect(0, 0, 10, 1), "", 2), FALSE);
    ws.AddCell(FullCell(2, CRect(10, 0, 30, 2), "", 3), FALSE);
    ws.AddCell(FullCell(0xFFFF, CRect(30, 0, 40, 1), "注記", 4), FALSE);
    ws.AddCell(FullCell(0x100003, CRect(40, 1, 50, 2), "自由", 5), FALSE);
    CSheetSum sum;
    // The sum's cell part is assigned from a full cell through a base reference, then its own
    // members are set. m_dwParent 1 is the first cell's item.
    static_cast<CSheetCell&>(sum) = FullCell(0x100004, CRect(10, 0, 30, 1), "計", 6);
    sum.m_nSumType = SUM_AVERAGE;
    sum.m_dwParent = 1;
    sum.m_bGrandTotal = FALSE;
    ws.AddSum(sum, FALSE);
    // Cells added while header mode is on are the form's header cells. Header mode is switched off
    // again before returning.
    ws.SetHeaderMode(TRUE);
    ws.SetRecordArea(CSize(120, 2));
    ws.AddCell(FullCell(0x10000, CRect(0, 0, 30, 1), "見出し", 7), FALSE);
    ws.AddCell(FullCell(0x100005, CRect(30, 1, 50, 2), "日付", 8), FALSE);
    ws.SetHeaderMode(FALSE);
    return ws;
}

// Style against style, part by part.
inline void ExpectSameStyle(const CCellStyle& a, const CCellStyle& b, const std::string& what) {
    for (int i = 0; i < BORDER_COUNT; ++i) {
        // Borders are compared one at a time so a failure names the index.
        EXPECT_TRUE(a.m_borders[static_cast<std::size_t>(i)] ==
                    b.m_borders[static_cast<std::size_t>(i)])
            << what << " border " << i;
    }
    EXPECT_TRUE(a.m_font == b.m_font) << what << " font";
    EXPECT_TRUE(a.m_alignment == b.m_alignment) << what << " alignment";
    EXPECT_TRUE(a.m_formatNumber == b.m_formatNumber) << what << " number format";
    EXPECT_TRUE(a.m_pattern == b.m_pattern) << what << " pattern";
}

// Every member the document moves, form against form; a failure names the
// member.
inline void ExpectSameForm(const CWorkSheet& a, const CWorkSheet& b) {
    std::string na, nb;
    a.GetName(na);
    b.GetName(nb);
    EXPECT_EQ(na, nb);
    // The copies are taken out of header mode so both forms are read in the same mode, whatever
    // state the originals were in.
    CWorkSheet x(a), y(b);
    x.SetHeaderMode(FALSE);
    y.SetHeaderMode(FALSE);
    CSize sa, sb;
    x.GetRecordArea(sa);
    y.GetRecordArea(sb);
    EXPECT_EQ(sa, sb) << "record area";
    x.GetSumArea(sa);
    y.GetSumArea(sb);
    EXPECT_EQ(sa, sb) << "sum area";
    x.GetHeaderArea(sa);
    y.GetHeaderArea(sb);
    EXPECT_EQ(sa, sb) << "header area";
    CBookInfo ia, ib;
    x.GetBookInfo(ia);
    y.GetBookInfo(ib);
    EXPECT_TRUE(ia == ib) << "book information";
    EXPECT_TRUE(ia.m_option == ib.m_option) << "options";
    CSheetFmt fa, fb;
    x.GetSheetFmt(fa);
    y.GetSheetFmt(fb);
    EXPECT_TRUE(fa == fb) << "page setup";
    CCellStyle da, db;
    x.GetDefaultStyle(da);
    y.GetDefaultStyle(db);
    ExpectSameStyle(da, db, "default style");
    // Besides operator==, the style, rectangle and sum flag are checked apart so a failure names
    // the part.
    auto sameCell = [](const CSheetCell& c, const CSheetCell& d, const std::string& what) {
        EXPECT_TRUE(c == d) << what;
        ExpectSameStyle(c.m_style, d.m_style, what);
        EXPECT_EQ(c.m_rect, d.m_rect) << what;
        EXPECT_EQ(c.m_bSum, d.m_bSum) << what;
    };
    // ASSERT_EQ leaves this function on mismatched counts, so the loops never index past the
    // shorter list.
    ASSERT_EQ(x.GetCellCount(), y.GetCellCount());
    CSheetCell ca, cb;
    for (int i = 0; i < x.GetCellCount(); ++i) {
        x.GetCellAt(i, ca);
        y.GetCellAt(i, cb);
        sameCell(ca, cb, "cell " + std::to_string(i));
    }
    ASSERT_EQ(x.GetHeaderCellCount(), y.GetHeaderCellCount());
    for (int i = 0; i < x.GetHeaderCellCount(); ++i) {
        x.GetHeaderCellAt(i, ca);
        y.GetHeaderCellAt(i, cb);
        sameCell(ca, cb, "header cell " + std::to_string(i));
    }
    ASSERT_EQ(x.GetSumCount(), y.GetSumCount());
    CSheetSum ua, ub;
    for (int i = 0; i < x.GetSumCount(); ++i) {
        x.GetSumAt(i, ua);
        y.GetSumAt(i, ub);
        sameCell(ua, ub, "sum " + std::to_string(i));
        EXPECT_EQ(ua.m_nSumType, ub.m_nSumType);
        EXPECT_EQ(ua.m_dwParent, ub.m_dwParent);
        EXPECT_EQ(ua.m_bGrandTotal, ub.m_bGrandTotal);
    }
}

// A column shown by a command.
struct Col {
    const char* name;
    const char* explanation;
    DATA_TYPE type;
    LONG length;
    ULONG id;
};

inline ComPtr<ICommandInfo> CommandOf(ICommandFile* file, const std::string& name) {
    ComPtr<IDispatch> d;
    file->GetCommand(BSTR(name), d.put());
    return QueryAs<ICommandInfo>(d.get());
}

// A new command of the file showing the columns.
inline ComPtr<ICommandInfo> AddCommand(ICommandFile* file, const char* name,
                                       const std::vector<Col>& columns) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->NewCommand(d.put()), S_OK);
    auto cmd = QueryAs<ICommandInfo>(d.get());
    cmd->put_CommandName(BSTR(name));
    // Every column gets the same owner, table, driver type 12, scale -1, null 1 and display 1.
    // Only the name, explanation, data type, length and ID come from Col, and the item is
    // "ORDERS." plus the name.
    for (const Col& c : columns) {
        ComPtr<IDispatch> made;
        cmd->CreateColumn(made.put());
        auto col = QueryAs<IColumnInfo>(made.get());
        col->put_OwnerName(BSTR("SALES"));
        col->put_TableName(BSTR("ORDERS"));
        col->put_ColumnName(BSTR(c.name));
        col->put_Explanation(BSTR(c.explanation));
        col->put_ColumnItem(BSTR(std::string("ORDERS.") + c.name));
        col->put_DataType(c.type);
        col->put_Type(12);
        col->put_Length(c.length);
        col->put_Scale(-1);
        col->put_Null(1);
        col->put_Display(1);
        col->put_ID(c.id);
        LONG count = 0, index = 0;
        // The current count is the insertion position, so the columns keep the order given.
        cmd->GetColumnNum(0, &count);
        cmd->AddColumn(count, col.get(), 0, &index);
    }
    return cmd;
}

inline ComPtr<ICommandFile> NewCommandFile() {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    // InitNew prepares the new file before any property is set.
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_ODBC);
    return file;
}

inline void SaveCommandFile(ICommandFile* file, const std::string& path) {
    ComPtr<IStorage> root;
    // STGM_CREATE replaces a file already at the path. An ASSERT here returns only from this
    // helper, so the caller goes on unless it checks for fatal failures.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               root.put()),
              S_OK);
    ASSERT_EQ(Persist(file)->Save(root.get(), FALSE), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

inline ComPtr<ICommandFile> OpenCommandFile(const std::string& path) {
    ComPtr<IStorage> root;
    // Opened read-only while denying writers. Failures are EXPECTs, so a file object is returned
    // even when loading fails.
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    EXPECT_EQ(Persist(file.get())->Load(root.get()), S_OK);
    return file;
}

// A document whose data object holds the file.
class DocTest : public ::testing::Test {
  protected:
    void Use(const ComPtr<ICommandFile>& file) {
        file_ = file;
        // The data object keeps only the raw pointer, so file_ holds the reference that keeps the
        // file alive for the test.
        data_->m_CommandFile = file.get();
        doc_.SetVantorData(data_.get());
        // Loading commands here lets a test look up commands right after Use.
        ASSERT_TRUE(doc_.LoadCommands());
    }

    ComPtr<coretest::FakeVantorData> data_ = coretest::FakeVantorData::Make();
    ComPtr<ICommandFile> file_;
    CSheetDoc doc_;
};

}  // namespace doctest
