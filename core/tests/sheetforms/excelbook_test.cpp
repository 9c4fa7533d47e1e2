/*
 * Tests the book-information object and the option object it owns. It covers the defaults of new
 * objects, how the stream form is read at each file version, how the option's lists grow, refuse
 * an oversized count and answer indexes outside their range, how CreateOption and Duplicate treat
 * the owned option, and what the storage form keeps. Expected bytes are built by hand from the
 * fixture helpers Str, I32 and BorderBytes, or taken from OptionBytes and BookinfoBytes. Loads
 * start from objects holding marker values such as -1, so a field a version gate skips shows up as
 * kept. A trailing "tail" proves exactly where the reader stopped.
 */
#include <gtest/gtest.h>

#include "core/excelbook.h"
#include "excelfixtures.h"

namespace {

using namespace coretest;
using namespace exceltest;

// Reaches the owned option through the IDispatch that GetOption hands out, then asks it for
// IExcelOption; callers check the result before using it.
ComPtr<IExcelOption> OptionOf(IExcelBookinfo* book) {
    ComPtr<IDispatch> d;
    book->GetOption(d.put());
    return d.As<IExcelOption>();
}

TEST(ExcelBookinfo, NewObjectsAndTheirStreamForm) {
    auto book = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    LONG l = -1;
    book->get_RepeatX(&l);
    EXPECT_EQ(l, 1);
    book->get_StartRow(&l);
    EXPECT_EQ(l, 0);
    // Starts as "x", so the null check below proves the getter wrote a null rather than leaving
    // the value alone.
    BSTR s("x");
    book->get_Bookname(&s);
    EXPECT_TRUE(s.is_null());

    auto option = OptionOf(book.get());
    ASSERT_TRUE(option);
    option->get_CloseFile(&l);
    EXPECT_EQ(l, 1);
    option->get_BorderCount(&l);
    EXPECT_EQ(l, 8);
    option->GetLoadFileNum(&l);
    EXPECT_EQ(l, 0);
    // Unlike Bookname, a new option's SaveBookFilename is an empty string, not a null one; that
    // difference decides how many bytes it takes in the stream.
    option->get_SaveBookFilename(&s);
    EXPECT_EQ(s, BSTR(""));
    EXPECT_FALSE(s.is_null());

    // SaveBookFilename is written as count 2, a null SubTotal as count 0.
    EXPECT_EQ(SaveStream(option.get()), OptionBytes(0x1200));
    // The book's stream is compared as a whole with the fixture, which embeds the option bytes
    // above after the book's own fields.
    EXPECT_EQ(SaveStream(book.get()), BookinfoBytes(0x1200));
    // A new book that has only been read and saved reports IsDirty as 0.
    EXPECT_EQ(IsDirty(book.get()), 0);
}

// The book information read at the versions around each gate: how far it
// reads, which fields keep their values and which take their defaults.
TEST(ExcelBookinfo, VersionGates) {
    // clearSheet and notMergeCell say whether the field was read (true) or kept its -1 marker. The
    // three LONGs are the values expected after the load. Before 0x1103 RepeatX is expected as 1
    // and the page fields as 0 even though -1 was put first, so those late fields fall back to
    // defaults when absent, while ClearSheet, NotMergeCell and ConditionSheetName keep what was
    // set.
    struct Case {
        int version;
        bool clearSheet, notMergeCell;  // read, or kept
        LONG repeatX, linesOfPage, pageCopy;
    } cases[] = {
        {0x0704, false, false, 1, 0, 0}, {0x0705, true, false, 1, 0, 0},
        {0x0802, true, true, 1, 0, 0},   {0x1102, true, true, 1, 0, 0},
        {0x1103, true, true, 7, 0, 0},   {0x1104, true, true, 7, 8, 0},
        {0x1105, true, true, 7, 8, 9},   {0x1200, true, true, 7, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const int v = c.version;
        // The ungated head is two strings and five ints; the fifth int is PageHeader, checked as 5
        // below.
        std::string bytes = Str("book") + Str("sheet") + I32(1) + I32(2) + I32(3) + I32(4) + I32(5);
        // From 0x0705 two ints follow, the first being ClearSheet (21).
        if (v >= 0x0705) bytes += I32(21) + I32(22);
        // From 0x0802 three ints and a string follow: NotMergeCell (23) first, and the string is
        // ConditionSheetName.
        if (v >= 0x0802) bytes += I32(23) + I32(24) + I32(25) + Str("cond");
        // RepeatX, LinesOfPage and PageCopy each open at their own version, 0x1103, 0x1104 and
        // 0x1105, matching the rows above.
        if (v >= 0x1103) bytes += I32(7);
        if (v >= 0x1104) bytes += I32(8);
        if (v >= 0x1105) bytes += I32(9);
        // The option follows, read with the same version: its gated items
        // hold markers.
        std::string option = I32(31) + I32(32) + I32(33);
        // ExitExcel (34) arrives from 0x0705 and the 0x1002 item (35) from 0x1002; BorderPattern
        // (36) is ungated and always read.
        if (v >= 0x0705) option += I32(34);
        if (v >= 0x1002) option += I32(35);
        option += I32(36) + Str("sub") + Str("grand");
        // The option holds 24 borders, and each border's own bytes also depend on the version.
        for (int i = 0; i < 24; ++i) option += BorderBytes(v);
        // From 0x0800: one load file named "a.xls", a macro count of 0, then CloseFile as 0.
        if (v >= 0x0800) option += I32(1) + Str("a.xls") + I32(0) + I32(0);
        if (v >= 0x1200) option += Str("out.xls");
        bytes += option;

        auto book = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
        // Each -1 marker stays visible afterwards only if the load never reached that field.
        book->put_ClearSheet(-1);
        book->put_NotMergeCell(-1);
        book->put_ConditionSheetName(BSTR("keep"));
        book->put_RepeatX(-1);
        book->put_LinesOfPage(-1);
        book->put_PageCopy(-1);
        auto opt = OptionOf(book.get());
        opt->put_ExitExcel(-1);
        opt->put_CloseFile(-1);
        ULONGLONG end = 0;
        // "tail" is not part of the record, so the end position must land exactly on bytes.size(),
        // no more and no less.
        ASSERT_EQ(LoadAt(book.get(), v, bytes + "tail", &end), S_OK);
        EXPECT_EQ(end, bytes.size());

        LONG l = 0;
        book->get_PageHeader(&l);
        EXPECT_EQ(l, 5);
        book->get_ClearSheet(&l);
        EXPECT_EQ(l, c.clearSheet ? 21 : -1);
        book->get_NotMergeCell(&l);
        EXPECT_EQ(l, c.notMergeCell ? 23 : -1);
        BSTR s;
        book->get_ConditionSheetName(&s);
        EXPECT_EQ(s, BSTR(c.notMergeCell ? "cond" : "keep"));
        book->get_RepeatX(&l);
        EXPECT_EQ(l, c.repeatX);
        book->get_LinesOfPage(&l);
        EXPECT_EQ(l, c.linesOfPage);
        book->get_PageCopy(&l);
        EXPECT_EQ(l, c.pageCopy);
        SHORT version = 0;
        // The option is read with the book's version and reports it as its own FileVersion.
        opt->get_FileVersion(&version);
        EXPECT_EQ(version, v);
        opt->get_BorderPattern(&l);
        EXPECT_EQ(l, 36);
        opt->get_ExitExcel(&l);
        EXPECT_EQ(l, v >= 0x0705 ? 34 : -1);
        opt->get_CloseFile(&l);
        // CloseFile is written after the load-file and macro lists, so it is only read once those
        // lists exist, from 0x0800.
        EXPECT_EQ(l, v >= 0x0800 ? 0 : -1);
    }
}

TEST(ExcelOption, VersionGates) {
    struct Case {
        int version;
        // Each flag marks whether a gated item is in the stream. The rows sit on and just below
        // each gate: lists at 0x0800, createTable at 0x1002, saveName at 0x1200.
        bool createTable, lists, saveName;
    } cases[] = {
        {0x07FF, false, false, false}, {0x0800, false, true, false}, {0x1002, true, true, false},
        {0x11FF, true, true, false},   {0x1200, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string bytes = I32(1) + I32(2) + I32(3) + I32(4);
        if (c.createTable) bytes += I32(5);
        bytes += I32(6) + Str(nullptr) + Str("total");
        for (int i = 0; i < 24; ++i) bytes += BorderBytes(c.version);
        // Two load files, the second with a null name, then one macro "Run", then CloseFile as 0.
        if (c.lists) bytes += I32(2) + Str("a.xlsx") + Str(nullptr) + I32(1) + Str("Run") + I32(0);
        if (c.saveName) bytes += Str(nullptr);

        auto opt = Create<IExcelOption>(CLSID_ExcelOption);
        opt->put_CreateTable(-1);
        opt->put_SaveBookFilename(BSTR("keep"));
        ULONGLONG end = 0;
        ASSERT_EQ(LoadAt(opt.get(), c.version, bytes + "tail", &end), S_OK);
        EXPECT_EQ(end, bytes.size());
        LONG l = 0;
        opt->get_CreateTable(&l);
        EXPECT_EQ(l, c.createTable ? 5 : -1);
        opt->GetLoadFileNum(&l);
        // A new option has no load files, so without the lists the count stays 0.
        EXPECT_EQ(l, c.lists ? 2 : 0);
        opt->GetMacroNum(&l);
        EXPECT_EQ(l, c.lists ? 1 : 0);
        opt->get_CloseFile(&l);
        EXPECT_EQ(l, c.lists ? 0 : 1);
        BSTR s;
        opt->get_SaveBookFilename(&s);
        if (c.saveName) {
            // A null saved name in the stream replaces the "keep" marker with null, not with an
            // empty string.
            EXPECT_TRUE(s.is_null());
        } else {
            EXPECT_EQ(s, BSTR("keep"));
        }
        if (c.lists) {
            opt->GetLoadFilename(1, &s);
            EXPECT_TRUE(s.is_null());  // a null name stays null
            opt->GetMacroName(0, &s);
            EXPECT_EQ(s, BSTR("Run"));
        }
    }
}

// Each AddLoadFile answers the new count in ret, 1 after the first call.
TEST(ExcelOption, ListsAppendAndAnswerNullOutside) {
    auto opt = Create<IExcelOption>(CLSID_ExcelOption);
    LONG ret = 0;
    opt->AddLoadFile(BSTR("first.xls"), &ret);
    EXPECT_EQ(ret, 1);
    opt->AddLoadFile(BSTR("first.xls"), &ret);  // duplicates are kept
    // The saved stream holds two entries; loading it onto the same option gives 2 + 2 = 4.
    const std::string saved = SaveStream(opt.get());
    // Loading appends what the stream holds to what is already there.
    ASSERT_EQ(LoadAt(opt.get(), 0x1200, saved), S_OK);
    LONG n = 0;
    opt->GetLoadFileNum(&n);
    EXPECT_EQ(n, 4);
    // With four entries the valid indexes are 0 to 3, so both -1 and 4 fall outside. The call
    // still returns S_OK and answers a null name.
    for (LONG i : {-1L, 4L}) {
        BSTR s("x");
        EXPECT_EQ(opt->GetLoadFilename(i, &s), S_OK);
        EXPECT_TRUE(s.is_null());
    }
    // raw starts pointing at a stack value, so the null check proves the call wrote null for index
    // 8, which is past the eight borders counted by BorderCount.
    IDispatch* raw = reinterpret_cast<IDispatch*>(&n);
    EXPECT_EQ(opt->GetHeaderBorder(8, &raw), S_OK);
    EXPECT_EQ(raw, nullptr);
    opt->RemoveAllLoadFiles();
    opt->GetLoadFileNum(&n);
    EXPECT_EQ(n, 0);

    // Late bound: AddMacro takes the name and answers pfRet as its result.
    VARIANT name = Text("Macro1");
    // One positional argument and no named ones; DISPID 17 below is the late-bound id of AddMacro.
    DISPPARAMS params{&name, nullptr, 1, 0};
    VARIANT result;
    ASSERT_EQ(opt->Invoke(17, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    BSTR macro;
    opt->GetMacroName(0, &macro);
    EXPECT_EQ(macro, BSTR("Macro1"));
}

TEST(ExcelOption, ACountLargerThanTheStreamIsRefused) {
    std::string bytes = OptionBytes(0x1200);
    // The load-file count sits after the 24 borders.
    const std::size_t at = OptionBytes(0x1200).size() - (4 + 4 + 4 + 6);
    // The largest positive 32-bit count, far more than the bytes that follow.
    bytes.replace(at, 4, I32(0x7FFFFFFF));
    auto opt = Create<IExcelOption>(CLSID_ExcelOption);
    EXPECT_TRUE(FAILED(LoadAt(opt.get(), 0x1200, bytes)));
    LONG n = -1;
    opt->GetLoadFileNum(&n);
    // The refused load leaves no partial entries behind.
    EXPECT_EQ(n, 0);
}

TEST(ExcelBookinfo, CreateOptionGivesASeparateOptionWithTheVersion) {
    auto book = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    book->put_FileVersion(0x0802);
    auto owned = OptionOf(book.get());
    ComPtr<IDispatch> d;
    // CreateOption hands out a new option carrying the book's FileVersion, while GetOption keeps
    // returning the owned one.
    ASSERT_EQ(book->CreateOption(d.put()), S_OK);
    auto created = d.As<IExcelOption>();
    ASSERT_TRUE(created);
    SHORT v = 0;
    created->get_FileVersion(&v);
    EXPECT_EQ(v, 0x0802);
    EXPECT_FALSE(IsSameObject(created.get(), owned.get()));
    EXPECT_TRUE(IsSameObject(OptionOf(book.get()).get(), owned.get()));
}

TEST(ExcelBookinfo, DuplicateCopiesIntoTheOwnedOptionAndRebuildsItsBorders) {
    auto source = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    source->put_Sheetname(BSTR("Sheet2"));
    source->put_PageCopy(3);
    source->put_FileVersion(0x1104);
    auto sourceOption = OptionOf(source.get());
    LONG ret = 0;
    sourceOption->AddMacro(BSTR("Format"), &ret);
    sourceOption->put_SaveBookFilename(BSTR("result.xlsx"));
    ComPtr<IDispatch> d;
    sourceOption->GetTotalBorder(5, d.put());
    d.As<IExcelBorders>()->put_Weight(I4(2));

    auto book = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    auto option = OptionOf(book.get());
    option->AddMacro(BSTR("Old"), &ret);
    ComPtr<IDispatch> oldBorder;
    option->GetHeaderBorder(0, oldBorder.put());
    // ret answers 1 when the source is a book information object.
    ASSERT_EQ(book->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);

    // The book keeps its own option object; Duplicate copies into it rather than swapping it for
    // the source's.
    EXPECT_TRUE(IsSameObject(OptionOf(book.get()).get(), option.get()));
    EXPECT_EQ(SaveStream(book.get()), SaveStream(source.get()));
    SHORT v = 0;
    book->get_FileVersion(&v);
    EXPECT_EQ(v, 0x1104);
    ComPtr<IDispatch> newBorder;
    option->GetHeaderBorder(0, newBorder.put());
    // The borders are rebuilt as new objects, so pointers taken before Duplicate no longer belong
    // to the option.
    EXPECT_FALSE(IsSameObject(newBorder.get(), oldBorder.get()));
    // Changing the old border changes nothing in the option.
    oldBorder.As<IExcelBorders>()->put_Weight(I4(4));
    EXPECT_EQ(SaveStream(book.get()), SaveStream(source.get()));

    // Passing an option instead of a book still returns S_OK, but ret is 0.
    EXPECT_EQ(book->Duplicate(option.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

TEST(ExcelBookinfo, StorageFormHoldsOnlyItsFields) {
    auto book = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    book->put_Bookname(BSTR("book.xls"));
    book->put_StartColumn(3);
    book->put_PageHeader(1);
    book->put_ClearSheet(1);
    book->put_RepeatX(4);
    auto option = OptionOf(book.get());
    option->put_RowsOfPage(50);
    option->put_SubTotal(BSTR("小計"));
    option->put_ExitExcel(1);
    LONG ret = 0;
    option->AddLoadFile(BSTR("x.xls"), &ret);
    ComPtr<IDispatch> d;
    option->GetDetailBorder(7, d.put());
    d.As<IExcelBorders>()->put_LineStyle(I4(-4119));

    auto stg = memstg::NewStorage();
    ASSERT_EQ(book.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    // Contents keeps only Bookname, a null Sheetname and five ints, with StartColumn (3) third and
    // PageHeader (1) fifth. ClearSheet and RepeatX are not written.
    EXPECT_EQ(node->kids.at("Contents")->data,
              Str("book.xls") + Str(nullptr) + I32(0) + I32(0) + I32(3) + I32(0) + I32(1));
    auto optionNode = node->kids.at("ExcelOption");
    // RowsOfPage (50) is the second int. SubTotal is spelled out byte by byte after its count of
    // 6, and GrandTotal is null. ExitExcel and the load files are not written.
    EXPECT_EQ(optionNode->kids.at("Contents")->data,
              I32(0) + I32(50) + I32(0) + I32(0) + I32(6) +
                  std::string("\x0F\x5C\x08\x8A\0\0", 6) +  // UTF-16LE
                  Str(nullptr));
    // Contents plus one sub-storage for each of the 24 borders, named per group with indexes from
    // 1 to 8.
    EXPECT_EQ(optionNode->kids.size(), 25u);
    EXPECT_EQ(optionNode->kids.count("ExcelHeaderBorders1"), 1u);
    EXPECT_EQ(optionNode->kids.count("ExcelTotalBorders8"), 1u);

    auto back = Create<IExcelBookinfo>(CLSID_ExcelBookinfo);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    BSTR s;
    back->get_Bookname(&s);
    EXPECT_EQ(s, BSTR("book.xls"));
    LONG l = 0;
    back->get_StartColumn(&l);
    EXPECT_EQ(l, 3);
    back->get_ClearSheet(&l);
    // Fields the storage form leaves out come back at their defaults: ClearSheet 0, RepeatX 1,
    // ExitExcel 0 and no load files.
    EXPECT_EQ(l, 0);
    back->get_RepeatX(&l);
    EXPECT_EQ(l, 1);
    auto backOption = OptionOf(back.get());
    backOption->get_RowsOfPage(&l);
    EXPECT_EQ(l, 50);
    backOption->get_SubTotal(&s);
    EXPECT_EQ(s, BSTR("小計"));
    backOption->get_ExitExcel(&l);
    EXPECT_EQ(l, 0);
    backOption->GetLoadFileNum(&l);
    EXPECT_EQ(l, 0);
    // The detail border's LineStyle comes back through that border's own sub-storage.
    backOption->GetDetailBorder(7, d.put());
    VARIANT v;
    d.As<IExcelBorders>()->get_LineStyle(&v);
    EXPECT_EQ(v.lVal, -4119);
}

}  // namespace
