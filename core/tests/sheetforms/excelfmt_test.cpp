/*
 * Tests the page-setup object, whose stream form and storage "Contents" are the same bytes. It
 * checks that null strings and VT_EMPTY variants survive, that items follow the stored order, that
 * variant types are kept, what a load cut short leaves behind, that Duplicate copies independent
 * values, and that the margins are reachable through IDispatch. The FmtBytes fixture is the record
 * of a new object and serves as the base for hand-cut inputs.
 */
#include <gtest/gtest.h>

#include "core/excelfmt.h"
#include "excelfixtures.h"

namespace {

using namespace coretest;
using namespace exceltest;

// Returns only the data of the "Contents" stream from a storage save.
std::string SaveContents(IUnknown* obj) {
    auto stg = memstg::NewStorage();
    EXPECT_EQ(ComPtr<IUnknown>(obj).As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    return memstg::NodeOf(stg.get())->kids.at("Contents")->data;
}

TEST(ExcelFmt, NewPageSetupWritesNullStringsAndEmptyVariantsInBothForms) {
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    EXPECT_EQ(SaveStream(fmt.get()), FmtBytes());
    EXPECT_EQ(SaveContents(fmt.get()), FmtBytes());

    auto back = Create<IExcelFmt>(CLSID_ExcelFmt);
    back->put_LeftHeader(BSTR("x"));
    back->put_Zoom(I4(1));
    // Loading the new-object record overwrites the values put first, with a null LeftHeader and a
    // VT_EMPTY Zoom.
    ASSERT_EQ(LoadStream(back.get(), FmtBytes()), S_OK);
    BSTR s("y");
    back->get_LeftHeader(&s);
    EXPECT_TRUE(s.is_null());
    VARIANT v;
    back->get_Zoom(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

// Every item with its own value, in the stored order: PrintArea comes after
// PrintNotes although it is declared before PrintComments.
TEST(ExcelFmt, HandMadeRecordLoadsAndSavesInStoredOrder) {
    VARIANT no;
    no.vt = VT_BOOL;
    no.boolVal = VARIANT_FALSE;
    // BlackAndWhite comes first, then four margins with BottomMargin fourth, and six header and
    // footer strings ending with a null CenterFooter and an empty RightFooter. Next come five ints
    // ending with FirstPageNumber, then FitToPagesTall and FitToPagesWide as variants, and two
    // doubles ending with HeaderMargin. Then seven ints follow, with PaperSize third,
    // PrintComments fourth and PrintNotes last. The record closes with PrintArea, the title
    // columns, the title rows and Zoom.
    const std::string record =
        I32(1) + D(0.5) + D(1.25) + D(2.5) + D(3.75) + Str("LH") + Str("CH") + Str("RH") +
        Str("LF") + Str(nullptr) + Str("") + I32(12) + I32(13) + I32(14) + I32(15) + I32(16) +
        VI4(2) + VEmpty() + D(0.3) + D(0.4) + I32(21) + I32(22) + I32(9) + I32(24) + I32(25) +
        I32(26) + I32(27) + Str("$A$1:$D$9") + Str("$A:$A") + Str("$1:$2") + VBool(false);
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    ULONGLONG end = 0;
    ASSERT_EQ(LoadStream(fmt.get(), record, &end), S_OK);
    EXPECT_EQ(end, record.size());

    LONG l = 0;
    double d = 0;
    BSTR s;
    VARIANT v;
    fmt->get_BlackAndWhite(&l);
    EXPECT_EQ(l, 1);
    fmt->get_BottomMargin(&d);
    EXPECT_EQ(d, 3.75);
    fmt->get_HeaderMargin(&d);
    EXPECT_EQ(d, 0.4);
    fmt->get_CenterFooter(&s);
    EXPECT_TRUE(s.is_null());
    fmt->get_RightFooter(&s);
    EXPECT_EQ(s, BSTR(""));
    EXPECT_FALSE(s.is_null());
    fmt->get_FirstPageNumber(&l);
    EXPECT_EQ(l, 16);
    fmt->get_PaperSize(&l);
    EXPECT_EQ(l, 9);
    fmt->get_PrintComments(&l);
    EXPECT_EQ(l, 24);
    fmt->get_PrintNotes(&l);
    EXPECT_EQ(l, 27);
    fmt->get_PrintArea(&s);
    EXPECT_EQ(s, BSTR("$A$1:$D$9"));
    fmt->get_PrintTitleRows(&s);
    EXPECT_EQ(s, BSTR("$1:$2"));
    fmt->get_FitToPagesTall(&v);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 2);
    fmt->get_FitToPagesWide(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    fmt->get_Zoom(&v);
    EXPECT_EQ(v.vt, VT_BOOL);  // false keeps its type, not a number

    // Both forms write back exactly the bytes that were read.
    EXPECT_EQ(SaveStream(fmt.get()), record);
    EXPECT_EQ(SaveContents(fmt.get()), record);
}

TEST(ExcelFmt, TextAndVariantTypesSurviveSaveAndLoad) {
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    fmt->put_CenterHeader(BSTR("&D 売上一覧 &P/&N"));
    fmt->put_Zoom(I4(75));
    VARIANT small;
    small.vt = VT_I2;
    small.iVal = 3;
    fmt->put_FitToPagesWide(small);
    auto back = Create<IExcelFmt>(CLSID_ExcelFmt);
    ASSERT_EQ(LoadStream(back.get(), SaveStream(fmt.get())), S_OK);
    BSTR s;
    back->get_CenterHeader(&s);
    EXPECT_EQ(s, BSTR("&D 売上一覧 &P/&N"));
    VARIANT v;
    back->get_Zoom(&v);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 75);
    back->get_FitToPagesWide(&v);
    // A VT_I2 value is written and read back as VT_I2, not widened to VT_I4.
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 3);
}

TEST(ExcelFmt, AStreamThatEndsEarlyKeepsTheRest) {
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    fmt->put_Order(4);
    fmt->put_PrintArea(BSTR("A1"));
    // Up to FirstPageNumber, then a cut VARIANT.
    std::string bytes = FmtBytes().substr(0, 4 + 32 + 24 + 20) + I32(5).substr(0, 2);
    bytes.replace(0, 4, I32(1));
    EXPECT_TRUE(FAILED(LoadStream(fmt.get(), bytes)));
    LONG l = 0;
    fmt->get_BlackAndWhite(&l);
    // BlackAndWhite, set to 1 in the cut bytes, is taken, while Order and PrintArea keep what was
    // put before the failed load.
    EXPECT_EQ(l, 1);
    fmt->get_Order(&l);
    EXPECT_EQ(l, 4);
    BSTR s;
    fmt->get_PrintArea(&s);
    EXPECT_EQ(s, BSTR("A1"));
}

TEST(ExcelFmt, DuplicateCopiesAllPropertiesAsIndependentValues) {
    auto source = Create<IExcelFmt>(CLSID_ExcelFmt);
    source->put_TopMargin(1.5);
    source->put_PrintTitleColumns(BSTR("$B:$B"));
    source->put_Zoom(I4(80));
    source->put_PrintHeadings(1);
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    LONG ret = 0;
    ASSERT_EQ(fmt->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(fmt.get()), SaveStream(source.get()));
    // Changing the source afterwards leaves the copy at 80.
    source->put_Zoom(I4(90));
    VARIANT v;
    fmt->get_Zoom(&v);
    EXPECT_EQ(v.lVal, 80);

    auto style = Create<IExcelStyle>(CLSID_ExcelStyle);
    // A style object given to a page setup returns S_OK with ret 0.
    EXPECT_EQ(fmt->Duplicate(style.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

TEST(ExcelFmt, MarginsAreReachedLateBound) {
    auto fmt = Create<IExcelFmt>(CLSID_ExcelFmt);
    fmt->put_LeftMargin(0.75);
    DISPID id = 0;
    const char* name = "LeftMargin";
    ASSERT_EQ(fmt->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    // LeftMargin answers DISPID 20, used for both the get and the put below.
    EXPECT_EQ(id, 20);
    VARIANT result;
    DISPPARAMS none{};
    ASSERT_EQ(fmt->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_EQ(result.dblVal, 0.75);

    // A put converts its argument to a double.
    VARIANT two;
    two.vt = VT_I4;
    two.lVal = 2;
    DISPID named = DISPID_PROPERTYPUT;
    // A property put passes its value as one argument named DISPID_PROPERTYPUT.
    DISPPARAMS put{&two, &named, 1, 1};
    ASSERT_EQ(fmt->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    double margin = 0;
    fmt->get_LeftMargin(&margin);
    EXPECT_EQ(margin, 2.0);
}

}  // namespace
