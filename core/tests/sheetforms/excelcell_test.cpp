/*
 * Tests cell and sum objects: their defaults, that the rectangle is stored as given, and the exact
 * bytes of both their storage "Contents" and their stream form. It also covers the label gate at
 * version 0x1103, the label being dropped by the storage form, what a truncated load leaves
 * behind, and Duplicate. A sum's record is a cell's record plus three more fields. In both forms
 * the style is saved after the record: as an "ExcelStyle" sub-storage, or as StyleBytes following
 * the label in the stream.
 */
#include <gtest/gtest.h>

#include "core/excelcell.h"
#include "excelfixtures.h"

namespace {

using namespace coretest;
using namespace exceltest;

// Saves with fClearDirty TRUE into a new in-memory storage and returns its root node, so tests can
// look up child streams by name. A failed Save is recorded as a test failure, but the node is
// still returned.
std::shared_ptr<memstg::Node> SaveStorage(IUnknown* obj) {
    auto stg = memstg::NewStorage();
    EXPECT_EQ(ComPtr<IUnknown>(obj).As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    return memstg::NodeOf(stg.get());
}

TEST(ExcelCell, NewCellAndSum) {
    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    ULONG item = 0;
    // Both a new cell and a new sum start with Item as all bits set, 0xFFFFFFFF.
    cell->get_Item(&item);
    EXPECT_EQ(item, 0xFFFFFFFFu);
    BSTR label;
    cell->get_Label(&label);
    EXPECT_EQ(label, BSTR(""));
    EXPECT_FALSE(label.is_null());
    EXPECT_EQ(IsDirty(cell.get()), 0);
    ComPtr<IDispatch> style;
    cell->GetStyle(style.put());
    // A style object exists from creation, before anything is put.
    EXPECT_TRUE(style.As<IExcelStyle>());

    auto sum = Create<IExcelSum>(CLSID_ExcelSum);
    sum->get_Item(&item);
    EXPECT_EQ(item, 0xFFFFFFFFu);
    sum->get_Label(&label);
    EXPECT_EQ(label, BSTR(""));
}

TEST(ExcelCell, RectangleIsStoredUnchanged) {
    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    // Left is greater than right and top greater than bottom; nothing is swapped or normalised on
    // the way back.
    cell->SetRect(5, 2, 3, 1);
    LONG l = 0, t = 0, r = 0, b = 0;
    cell->GetRect(&l, &t, &r, &b);
    EXPECT_EQ(excel::CellRect({l, t, r, b}), excel::CellRect({5, 2, 3, 1}));
    auto sum = Create<IExcelSum>(CLSID_ExcelSum);
    sum->SetRect(-1, 0, 7, 9);
    sum->GetRect(&l, &t, &r, &b);
    EXPECT_EQ(excel::CellRect({l, t, r, b}), excel::CellRect({-1, 0, 7, 9}));
}

// The records of both forms, by hand: 32 bytes for a cell, 44 for a sum in
// "Contents"; the stream form adds the label and the style.
TEST(ExcelCell, BothFormsOfCellAndSumByteForByte) {
    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    cell->put_Item(0x100001);
    cell->SetRect(1, 2, 3, 4);
    cell->put_Suppress(5);
    cell->put_PageBreak(6);
    cell->put_Sum(7);
    cell->put_Label(BSTR("Lbl"));
    // Eight ints in order: Item, left, top, right, bottom, Suppress, PageBreak, Sum.
    const std::string cellRecord =
        I32(0x100001) + I32(1) + I32(2) + I32(3) + I32(4) + I32(5) + I32(6) + I32(7);
    ASSERT_EQ(cellRecord.size(), 32u);
    auto node = SaveStorage(cell.get());
    EXPECT_EQ(node->kids.at("Contents")->data, cellRecord);
    EXPECT_EQ(node->kids.count("ExcelStyle"), 1u);
    // The storage form holds just Contents and ExcelStyle; the label has no stream of its own
    // there.
    EXPECT_EQ(node->kids.size(), 2u);
    EXPECT_EQ(SaveStream(cell.get()), cellRecord + Str("Lbl") + StyleBytes(0x1200));

    auto sum = Create<IExcelSum>(CLSID_ExcelSum);
    sum->put_Item(9);
    sum->SetRect(1, 2, 3, 4);
    sum->put_Suppress(5);
    sum->put_PageBreak(6);
    sum->put_Sum(7);
    sum->put_GrandTotal(8);
    sum->put_Parent(0xFFFFFFFE);
    sum->put_SumType(10);
    // After the cell's eight ints come GrandTotal, Parent and SumType: 11 ints, so 44 bytes.
    const std::string sumRecord = I32(9) + I32(1) + I32(2) + I32(3) + I32(4) + I32(5) + I32(6) +
                                  I32(7) + I32(8) + I32(0xFFFFFFFE) + I32(10);
    ASSERT_EQ(sumRecord.size(), 44u);
    EXPECT_EQ(SaveStorage(sum.get())->kids.at("Contents")->data, sumRecord);
    // A sum whose label was never set still writes it as an empty string.
    EXPECT_EQ(SaveStream(sum.get()), sumRecord + Str("") + StyleBytes(0x1200));

    // And back: the stream form of the sum into a new sum.
    auto back = Create<IExcelSum>(CLSID_ExcelSum);
    ULONGLONG end = 0;
    const std::string bytes = sumRecord + Str("") + StyleBytes(0x1200);
    // Parent 0xFFFFFFFE must survive the trip unchanged through the unsigned getter.
    ASSERT_EQ(LoadAt(back.get(), 0x1200, bytes, &end), S_OK);
    EXPECT_EQ(end, bytes.size());
    ULONG parent = 0;
    back->get_Parent(&parent);
    EXPECT_EQ(parent, 0xFFFFFFFEu);
    LONG l = 0;
    back->get_SumType(&l);
    EXPECT_EQ(l, 10);
    back->get_GrandTotal(&l);
    EXPECT_EQ(l, 8);
}

TEST(ExcelCell, LabelIsInTheStreamFormFromVersion0x1103Only) {
    struct Case {
        int version;
        bool read;
    } cases[] = {{0x1102, false}, {0x1103, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // CellBytes leaves the label out below 0x1103, so the end check shows the reader consumed
        // no label at 0x1102.
        const std::string bytes = CellBytes(c.version, 3, {0, 0, 1, 1}, "Title");
        auto cell = Create<IExcelCell>(CLSID_ExcelCell);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadAt(cell.get(), c.version, bytes + "tail", &end), S_OK);
        EXPECT_EQ(end, bytes.size());
        BSTR label("x");
        cell->get_Label(&label);
        if (c.read) {
            EXPECT_EQ(label, BSTR("Title"));
        } else {
            // Loading at 0x1102 replaces a new cell's "" label with null.
            EXPECT_TRUE(label.is_null());  // an older stream has no label
        }
    }
}

TEST(ExcelCell, StorageFormLosesTheLabel) {
    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    cell->put_Label(BSTR("lost"));
    cell->put_Item(42);
    ComPtr<IDispatch> d;
    cell->GetStyle(d.put());
    ComPtr<IDispatch> font;
    d.As<IExcelStyle>()->GetFont(font.put());
    font.As<IExcelFont>()->put_Bold(I4(1));
    auto stg = memstg::NewStorage();
    ASSERT_EQ(cell.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);

    auto back = Create<IExcelCell>(CLSID_ExcelCell);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    BSTR label;
    back->get_Label(&label);
    // The label comes back as the empty default, while Item and the style's bold font do survive.
    EXPECT_EQ(label, BSTR(""));
    ULONG item = 0;
    back->get_Item(&item);
    EXPECT_EQ(item, 42u);
    back->GetStyle(d.put());
    d.As<IExcelStyle>()->GetFont(font.put());
    VARIANT v;
    font.As<IExcelFont>()->get_Bold(&v);
    EXPECT_EQ(v.lVal, 1);
}

TEST(ExcelCell, ATruncatedRecordStopsTheLoad) {
    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    cell->put_Sum(9);
    // The 32-byte record cut to 30 bytes ends inside Sum, its last field.
    const std::string bytes = CellRecord(4, {1, 1, 2, 2}, 0, 0, 3).substr(0, 30);
    EXPECT_TRUE(FAILED(LoadAt(cell.get(), 0x1200, bytes)));
    ULONG item = 0;
    cell->get_Item(&item);
    // Item, read before the cut, is taken; Sum keeps the 9 put beforehand, so fields are assigned
    // one by one as they are read.
    EXPECT_EQ(item, 4u);
    LONG sum = 0;
    cell->get_Sum(&sum);
    EXPECT_EQ(sum, 9);
}

TEST(ExcelCell, DuplicateCopiesFieldsRectangleAndStyle) {
    auto source = Create<IExcelSum>(CLSID_ExcelSum);
    source->put_Item(0x100005);
    source->put_Parent(3);
    source->put_SumType(2);
    source->put_GrandTotal(1);
    source->put_Label(BSTR("合計"));
    source->put_FileVersion(0x1103);
    source->SetRect(4, 1, 5, 2);
    ComPtr<IDispatch> d;
    source->GetStyle(d.put());
    ComPtr<IDispatch> number;
    d.As<IExcelStyle>()->GetFormatNumber(number.put());
    number.As<IExcelFormatNumber>()->put_FormatNumber(Text("#,##0"));

    auto sum = Create<IExcelSum>(CLSID_ExcelSum);
    ComPtr<IDispatch> styleBefore;
    sum->GetStyle(styleBefore.put());
    LONG ret = 0;
    // ret answers 1 for a sum source.
    ASSERT_EQ(sum->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(sum.get()), SaveStream(source.get()));
    SHORT version = 0;
    sum->get_FileVersion(&version);
    EXPECT_EQ(version, 0x1103);
    ComPtr<IDispatch> styleAfter;
    sum->GetStyle(styleAfter.put());
    // The style's contents are copied into the sum's existing style object; the same object is
    // kept.
    EXPECT_TRUE(IsSameObject(styleBefore.get(), styleAfter.get()));

    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    // A plain cell given a sum returns S_OK with ret 0.
    EXPECT_EQ(cell->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

}  // namespace
