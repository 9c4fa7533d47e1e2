/*
 * Tests the form object, which holds lists of cells, sums and header cells beside its book
 * information, style and format parts. The tests cover its stream and storage persistence, its
 * list edits, its dirty flag, its item numbering and its duplication, plus the free function that
 * moves an unmerged layout into single columns. FormBytes builds the expected stream bytes for a
 * version. LoadAt and SaveStream carry a form to and from those bytes. RectOf, AddWithItem and
 * Count take member-function pointers, so one helper serves cells, sums and header cells alike.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/excelform.h"
#include "excelfixtures.h"

namespace {

using namespace coretest;
using namespace exceltest;
using excel::CellRect;

// One element to place in FormBytes: its item number and the rectangle written for it.
struct Placed {
    unsigned long item;
    CellRect rect;
};

// A form's stream form written by version v: name "F", record area 2 x 1,
// sum area 3 x 1, new parts, the cells and sums given, and from 0x1104 the
// header area 5 x 6 with the header cells given.
std::string FormBytes(int v, const std::vector<Placed>& cells = {},
                      const std::vector<Placed>& sums = {}, const std::vector<Placed>& headers = {},
                      long notMergeCell = 0) {
    // The fixed head, in stream order: the name, the record area X and Y, the sum area X and Y,
    // then the book information, style and format parts, each written for version v.
    std::string s = Str("F") + I32(2) + I32(1) + I32(3) + I32(1) + BookinfoBytes(v, notMergeCell) +
                    StyleBytes(v) + FmtBytes();
    // Each list is a 32-bit count followed by that many elements, so a reader must take the count
    // before the elements.
    s += I32(static_cast<long>(cells.size()));
    for (const Placed& c : cells) s += CellBytes(v, c.item, c.rect);
    s += I32(static_cast<long>(sums.size()));
    for (const Placed& c : sums) s += SumBytes(v, c.item, c.rect);
    // Below 0x1104 no header area or header cells are written, so older streams end right after
    // the sums; StreamVersionGatesOfTheHeaderCells relies on this cut.
    if (v >= 0x1104) {
        s += I32(5) + I32(6) + I32(static_cast<long>(headers.size()));
        for (const Placed& c : headers) s += CellBytes(v, c.item, c.rect);
    }
    return s;
}

template <class I>
CellRect RectOf(IExcelFormInfo* form, HRESULT (IExcelFormInfo::*get)(LONG, IDispatch**), LONG i) {
    ComPtr<IDispatch> d;
    (form->*get)(i, d.put());
    CellRect r;
    d.As<I>()->GetRect(&r.left, &r.top, &r.right, &r.bottom);
    return r;
}
CellRect CellAt(IExcelFormInfo* f, LONG i) {
    return RectOf<IExcelCell>(f, &IExcelFormInfo::GetCellItem, i);
}
CellRect SumAt(IExcelFormInfo* f, LONG i) {
    return RectOf<IExcelSum>(f, &IExcelFormInfo::GetSumItem, i);
}

// Adds a new cell (or sum, or header cell) with the item and answers it.
template <class I>
ComPtr<I> AddWithItem(IExcelFormInfo* form, ULONG item,
                      HRESULT (IExcelFormInfo::*create)(IDispatch**),
                      HRESULT (IExcelFormInfo::*add)(IDispatch*, LONG*)) {
    // Makes the element through create, sets its item before adding it, then appends it through
    // add; the element is returned so the caller can keep editing the object the form now holds.
    ComPtr<IDispatch> d;
    (form->*create)(d.put());
    auto element = d.As<I>();
    element->put_Item(item);
    // The index starts at -1, the value a refused add reports, so an add that writes nothing or
    // refuses the element fails the check.
    LONG index = -1;
    (form->*add)(d.get(), &index);
    EXPECT_GE(index, 0);
    return element;
}
ComPtr<IExcelCell> AddCell(IExcelFormInfo* f, ULONG item) {
    return AddWithItem<IExcelCell>(f, item, &IExcelFormInfo::CreateCell, &IExcelFormInfo::AddCell);
}
ComPtr<IExcelSum> AddSum(IExcelFormInfo* f, ULONG item) {
    return AddWithItem<IExcelSum>(f, item, &IExcelFormInfo::CreateSum, &IExcelFormInfo::AddSum);
}
ComPtr<IExcelCell> AddHeader(IExcelFormInfo* f, ULONG item) {
    return AddWithItem<IExcelCell>(f, item, &IExcelFormInfo::CreateHeaderCell,
                                   &IExcelFormInfo::AddHeaderCell);
}

LONG Count(IExcelFormInfo* f, HRESULT (IExcelFormInfo::*num)(LONG*)) {
    // Starts at -1 so a count getter that writes nothing is told apart from a true zero.
    LONG n = -1;
    (f->*num)(&n);
    return n;
}

TEST(ExcelFormInfo, NewFormSavesItsStreamFormWithZeroCounts) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    form->put_Name(BSTR("F"));
    form->SetRecordArea(2, 1);
    form->SetSumArea(3, 1);
    form->SetHeaderArea(5, 6);
    // With no elements, all three counts in the saved bytes are 0 and the header area 5 x 6 is
    // present, because 0x1200 is at or above the header gate.
    EXPECT_EQ(SaveStream(form.get()), FormBytes(0x1200));

    auto back = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    ULONGLONG end = 0;
    // The end position is where the load stopped; equal to the byte count means the whole stream
    // form, and nothing past it, was read.
    ASSERT_EQ(LoadAt(back.get(), 0x1200, FormBytes(0x1200), &end), S_OK);
    EXPECT_EQ(end, FormBytes(0x1200).size());
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetCellNum), 0);
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetSumNum), 0);
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetHeaderCellNum), 0);
    LONG x = 0, y = 0;
    back->GetSumArea(&x, &y);
    EXPECT_EQ(x, 3);
    back->GetHeaderArea(&x, &y);
    EXPECT_EQ(y, 6);
}

TEST(ExcelFormInfo, StreamVersionGatesOfTheHeaderCells) {
    struct Case {
        int version;
        bool header;
    } cases[] = {{0x1102, false}, {0x1103, false}, {0x1104, true}, {0x1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = FormBytes(c.version, {{1, {0, 0, 1, 1}}, {2, {1, 0, 2, 1}}},
                                            {{1, {0, 1, 1, 2}}}, {{1, {0, 0, 1, 1}}});
        auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
        ULONGLONG end = 0;
        // The trailing "tail" must be left unread; the end check proves the form stops exactly at
        // its own bytes.
        ASSERT_EQ(LoadAt(form.get(), c.version, bytes + "tail", &end), S_OK);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 2);
        EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetSumNum), 1);
        EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetHeaderCellNum), c.header ? 1 : 0);
        LONG x = -1, y = -1;
        form->GetHeaderArea(&x, &y);
        // Below the gate nothing sets the header area, so it reads back as 0 instead of 5.
        EXPECT_EQ(x, c.header ? 5 : 0);
        // The cells were created with the form's version.
        ComPtr<IDispatch> d;
        // Index 1 is the second cell written, placed at {1, 0, 2, 1}, so its rect also checks the
        // list order.
        form->GetCellItem(1, d.put());
        SHORT version = 0;
        d.As<IExcelCell>()->get_FileVersion(&version);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(CellAt(form.get(), 1), CellRect({1, 0, 2, 1}));
    }
}

TEST(ExcelFormInfo, StreamCountsBeyondTheDataAreRefused) {
    std::string bytes = FormBytes(0x1200);
    // For an empty form at 0x1200 the last five 32-bit fields are these counts and the header
    // area, so this offset is the cell count.
    const std::size_t counts = bytes.size() - 5 * 4;  // cell count, sum count, header X, Y, count
    // A cell count of 1000 with no cell bytes after it cannot be met, and the load must fail
    // rather than read past the data.
    bytes.replace(counts, 4, I32(1000));
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    EXPECT_TRUE(FAILED(LoadAt(form.get(), 0x1200, bytes)));
    // The failed load leaves no partly read cells in the list.
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 0);
}

TEST(ExcelFormInfo, StorageFormHasNoHeaderCells) {
    // The storage form keeps each element in a sub-storage of its own, and header cells have no
    // place in it.
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    form->put_Name(BSTR("F"));
    form->SetRecordArea(2, 1);
    form->SetSumArea(3, 1);
    form->SetHeaderArea(5, 6);
    AddCell(form.get(), 1)->SetRect(0, 0, 1, 1);
    AddCell(form.get(), 2)->put_Label(BSTR("gone"));
    AddSum(form.get(), 1)->put_SumType(4);
    // The header cell is added only to show that the storage form drops it.
    AddHeader(form.get(), 1);

    auto stg = memstg::NewStorage();
    ASSERT_EQ(form.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    // Contents holds the name, the record area, the sum area, the cell count 2 and the sum count
    // 1, with no header area after them.
    EXPECT_EQ(node->kids.at("Contents")->data,
              Str("F") + I32(2) + I32(1) + I32(3) + I32(1) + I32(2) + I32(1));
    std::vector<std::string> names;
    for (const auto& [name, kid] : node->kids) names.push_back(name);
    // Elements get sub-storages ExcelCell1, ExcelCell2 and ExcelSum1, numbered from 1; the
    // expected names are in alphabetical order.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Contents", "ExcelBookinfo", "ExcelCell1", "ExcelCell2",
                                        "ExcelFmt", "ExcelStyle", "ExcelSum1"}));
    EXPECT_EQ(node->kids.at("ExcelSum1")->kids.at("Contents")->data.size(), 44u);

    auto back = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetCellNum), 2);
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetSumNum), 1);
    EXPECT_EQ(Count(back.get(), &IExcelFormInfo::GetHeaderCellNum), 0);
    LONG x = -1, y = -1;
    back->GetHeaderArea(&x, &y);
    // With no header area stored, the reloaded form keeps 0 for it.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(CellAt(back.get(), 0), CellRect({0, 0, 1, 1}));
    ComPtr<IDispatch> d;
    back->GetSumItem(0, d.put());
    LONG type = 0;
    d.As<IExcelSum>()->get_SumType(&type);
    EXPECT_EQ(type, 4);

    // A missing cell storage ends the load there.
    node->kids.erase("ExcelCell2");
    auto partial = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    ASSERT_EQ(partial.As<IPersistStorage>()->Load(stg.get()), S_OK);
    EXPECT_EQ(Count(partial.get(), &IExcelFormInfo::GetCellNum), 1);
    EXPECT_EQ(Count(partial.get(), &IExcelFormInfo::GetSumNum), 0);
}

// A save that cannot write its elements says so, and the form stays dirty.
TEST(ExcelFormInfo, FailingSavesAreReported) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    AddCell(form.get(), 1);
    AddCell(form.get(), 2);
    // DeleteAllSums is used only to set the flag; this form has no sums.
    form->DeleteAllSums();  // sets the dirty flag
    // The in-memory storage is set to fail at the element named ExcelCell2, so the save fails
    // while it writes the second cell.
    memstg::faults() = {-1, "ExcelCell2"};
    auto stg = memstg::NewStorage();
    EXPECT_TRUE(FAILED(form.As<IPersistStorage>()->Save(stg.get(), TRUE)));
    // The faults are reset before the checks, so the objects made later are not hit by them.
    memstg::faults() = {};
    // The failed save was asked to clear the flag, yet the flag stays set.
    EXPECT_EQ(IsDirty(form.get()), 1);

    // The stream is set to fail at half the size of an empty form's bytes; this form's stream form
    // is longer, so the write breaks partway.
    memstg::faults() = {static_cast<long>(FormBytes(0x1200).size() / 2), ""};
    auto stm = memstg::NewStream();
    EXPECT_TRUE(FAILED(form.As<IPersistStream>()->Save(stm.get(), TRUE)));
    memstg::faults() = {};
    EXPECT_EQ(IsDirty(form.get()), 1);
}

// Cells A (old columns 2 to 4), B (4 to 6) and C (9 to 10) in any list
// order become A in column 1, B in column 2 and C in column 4; sums follow
// the cell that started in their old column, the first cell's included.
TEST(ExcelLayoutConversion, WorkedExampleInEveryOrder) {
    // B's old Left 4 equals A's old Right 4, and B lands one column after A; C's Left 9 lies past
    // B's Right 6, and C lands two columns on, leaving column 3 empty. Every cell keeps its top
    // and bottom and becomes one column wide.
    const CellRect a{2, 0, 4, 1}, b{4, 0, 6, 2}, c{9, 1, 10, 3};
    const CellRect a1{1, 0, 2, 1}, b1{2, 0, 3, 2}, c1{4, 1, 5, 3};
    struct Case {
        std::vector<CellRect> cells, expected;
    } cases[] = {
        {{a, b, c}, {a1, b1, c1}},
        {{c, b, a}, {c1, b1, a1}},
        {{b, c, a}, {b1, c1, a1}},
    };
    for (const Case& k : cases) {
        // The conversion rewrites both vectors in place, so each case works on fresh copies.
        std::vector<CellRect> cells = k.cells;
        // These sums start at B's old Left 4, C's 9, A's 2, and at 3, which starts no cell.
        std::vector<CellRect> sums = {{4, 5, 6, 5}, {9, 5, 10, 6}, {2, 7, 4, 7}, {3, 7, 4, 8}};
        excel::ConvertMergedLayout(cells, sums);
        // Each expected list follows the input order, so a cell's new column comes from its Left,
        // not from its place in the list.
        EXPECT_EQ(cells, k.expected);
        EXPECT_EQ(
            sums,
            (std::vector<CellRect>{
                {2, 5, 3, 5}, {4, 5, 5, 6}, {1, 7, 2, 7}, {3, 7, 4, 8}}));  // Left 3 starts no cell
    }
}

TEST(ExcelLayoutConversion, EdgeCases) {
    struct Case {
        const char* what;
        std::vector<CellRect> cells, sums, cellsAfter, sumsAfter;
    } cases[] = {
        // One cell is placed once, with its sum.
        {"one cell", {{3, 0, 5, 1}}, {{3, 2, 5, 2}}, {{1, 0, 2, 1}}, {{1, 2, 2, 2}}},
        // A first Left of 0 starts at column 0.
        {"from zero", {{0, 0, 2, 1}, {2, 0, 3, 1}}, {}, {{0, 0, 1, 1}, {1, 0, 2, 1}}, {}},
        // Equal Lefts: the earlier cell wins; a sum moves once, with the first.
        {"equal lefts",
         {{2, 1, 3, 1}, {2, 0, 3, 0}},
         {{2, 4, 3, 4}},
         {{1, 1, 2, 1}, {3, 0, 4, 0}},
         {{1, 4, 2, 4}}},
        // Lefts beyond 32767 are placed too.
        {"far right", {{1, 0, 2, 0}, {40000, 0, 40001, 0}}, {}, {{1, 0, 2, 0}, {3, 0, 4, 0}}, {}},
        {"no cells", {}, {{4, 0, 5, 0}}, {}, {{4, 0, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CellRect> cells = c.cells, sums = c.sums;
        excel::ConvertMergedLayout(cells, sums);
        EXPECT_EQ(cells, c.cellsAfter);
        EXPECT_EQ(sums, c.sumsAfter);
    }
}

// The form converts on stream Load only for files before 0x1102 whose book
// information asks for cells without merging.
TEST(ExcelLayoutConversion, RunsOnLoadOfOldUnmergedForms) {
    // Item 1 is placed first in the list but lies furthest right, so the converted rects also show
    // that list order is kept.
    const std::vector<Placed> cells = {{1, {9, 1, 10, 3}}, {2, {2, 0, 4, 1}}, {3, {4, 0, 6, 2}}};
    const std::vector<Placed> sums = {{1, {9, 5, 10, 6}}, {2, {2, 7, 4, 7}}};
    struct Case {
        int version;
        long notMergeCell;
        bool converted;
    } cases[] = {{0x1101, 1, true}, {0x1101, 0, false}, {0x1102, 1, false}, {0x0802, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
        // The notMergeCell value goes into the book information bytes, which the form reads before
        // its cells.
        const std::string bytes = FormBytes(c.version, cells, sums, {}, c.notMergeCell);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadAt(form.get(), c.version, bytes, &end), S_OK);
        // The conversion changes only the rectangles held in memory, not how many bytes the load
        // takes.
        EXPECT_EQ(end, bytes.size());
        if (c.converted) {
            EXPECT_EQ(CellAt(form.get(), 0), CellRect({4, 1, 5, 3}));
            EXPECT_EQ(CellAt(form.get(), 1), CellRect({1, 0, 2, 1}));
            EXPECT_EQ(CellAt(form.get(), 2), CellRect({2, 0, 3, 2}));
            EXPECT_EQ(SumAt(form.get(), 0), CellRect({4, 5, 5, 6}));
            EXPECT_EQ(SumAt(form.get(), 1), CellRect({1, 7, 2, 7}));
        } else {
            EXPECT_EQ(CellAt(form.get(), 1), CellRect({2, 0, 4, 1}));
            EXPECT_EQ(SumAt(form.get(), 1), CellRect({2, 7, 4, 7}));
        }
    }
}

TEST(ExcelFormInfo, NextNonAssociationIdIgnoresUnassignedItems) {
    struct Case {
        const char* what;
        std::vector<ULONG> cells, sums, headers;
        ULONG expected;
    } cases[] = {
        {"empty", {}, {}, {}, 0x100000},
        {"columns only", {5, 0xFFFFF}, {}, {}, 0x100000},
        {"free ids", {5}, {0x100002}, {}, 0x100003},
        {"header cells count", {}, {}, {0x100009}, 0x10000A},
        {"unassigned items", {0xFFFFFFFF, 7}, {0xFFFFFFFF}, {0xFFFFFFFF}, 0x100000},
        {"unassigned beside free", {0xFFFFFFFF, 0x100004}, {}, {}, 0x100005},
        // The top identifier is taken: the smallest free one above the columns.
        {"top taken", {0xFFFFFFFE, 0x100000, 0x100001}, {}, {}, 0x100002},
    };
    // From the cases: items at or below 0xFFFFF, and the unassigned 0xFFFFFFFF, are ignored. The
    // answer is one above the largest remaining item in any of the three lists, or 0x100000 when
    // none is left. When that largest item is 0xFFFFFFFE, the answer is the smallest free number
    // from 0x100000 on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
        for (ULONG id : c.cells) AddCell(form.get(), id);
        for (ULONG id : c.sums) AddSum(form.get(), id);
        for (ULONG id : c.headers) AddHeader(form.get(), id);
        ULONG next = 0;
        ASSERT_EQ(form->GetNextNonAssociationID(&next), S_OK);
        EXPECT_EQ(next, c.expected);
    }
    // New cells are unassigned until given an item.
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    ComPtr<IDispatch> d;
    // The cell is made and added without put_Item, so it keeps the unassigned item value.
    form->CreateCell(d.put());
    LONG index = -1;
    form->AddCell(d.get(), &index);
    ULONG next = 0;
    form->GetNextNonAssociationID(&next);
    EXPECT_EQ(next, 0x100000u);
}

TEST(ExcelFormInfo, ResetColumnAssociationNumbersCellsSumsThenHeaders) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    auto c1 = AddCell(form.get(), 1);
    auto c2 = AddCell(form.get(), 2);
    auto s1 = AddSum(form.get(), 1);
    auto h = AddHeader(form.get(), 0xFFFFFFFF);
    LONG ret = 0;
    // Every element gets a new item from 0x100000 up, cells first, then sums, then header cells,
    // each list in its own order; the unassigned header cell is numbered too.
    ASSERT_EQ(form->ResetColumnAssociation(&ret), S_OK);
    EXPECT_EQ(ret, 1);
    ULONG id = 0;
    c1->get_Item(&id);
    EXPECT_EQ(id, 0x100000u);
    c2->get_Item(&id);
    EXPECT_EQ(id, 0x100001u);
    s1->get_Item(&id);
    EXPECT_EQ(id, 0x100002u);
    h->get_Item(&id);
    EXPECT_EQ(id, 0x100003u);
    ULONG next = 0;
    form->GetNextNonAssociationID(&next);
    // After four elements are numbered, the next free identifier is one past the last one given.
    EXPECT_EQ(next, 0x100004u);
}

TEST(ExcelFormInfo, RemoveItemAndIsUsedItem) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    AddCell(form.get(), 7);
    AddCell(form.get(), 3);
    AddCell(form.get(), 7);
    AddSum(form.get(), 9);
    AddHeader(form.get(), 7);
    AddHeader(form.get(), 7);
    LONG used = -1;
    // Item 9 is held only by a sum, and the answer is 0.
    form->IsUsedItem(9, &used);
    EXPECT_EQ(used, 0);  // sums are not asked
    form->IsUsedItem(3, &used);
    EXPECT_EQ(used, 1);

    LONG ret = 0;
    // Both cells with item 7 are removed in one call, and the header cells with 7 are left alone.
    form->RemoveItem(7, &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 1);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetHeaderCellNum), 2);
    // With no cell holding 7, the call removes one header cell, not both.
    form->RemoveItem(7, &ret);  // now the first header cell
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetHeaderCellNum), 1);
    form->RemoveItem(9, &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetSumNum), 0);
    // An item held by no element is reported with 0.
    form->RemoveItem(12345, &ret);
    EXPECT_EQ(ret, 0);
    // None of these removals sets the dirty flag.
    EXPECT_EQ(IsDirty(form.get()), 0);
}

TEST(ExcelFormInfo, ListEditsAndTheDirtyFlag) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    form->put_FileVersion(0x1103);
    ComPtr<IDispatch> d;
    // A created cell takes the form's file version but is not added to any list.
    ASSERT_EQ(form->CreateCell(d.put()), S_OK);
    SHORT version = 0;
    d.As<IExcelCell>()->get_FileVersion(&version);
    EXPECT_EQ(version, 0x1103);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 0);  // not added

    LONG index = 0;
    auto sum = Create<IExcelSum>(CLSID_ExcelSum);
    // A sum offered as a cell, and below a cell offered as a sum, are refused with index -1.
    form->AddCell(sum.get(), &index);
    EXPECT_EQ(index, -1);
    form->AddSum(d.get(), &index);
    EXPECT_EQ(index, -1);
    form->AddCell(d.get(), &index);
    EXPECT_EQ(index, 0);
    // The same cell object added again gets a second place, so the list holds duplicates.
    form->AddCell(d.get(), &index);
    EXPECT_EQ(index, 1);

    ComPtr<IDispatch> out;
    // Both indexes, one below and one past the two cells, answer a null element.
    for (LONG i : {-1, 2}) {
        form->GetCellItem(i, out.put());
        EXPECT_FALSE(out);
    }
    LONG ret = -1;
    for (LONG i : {-1, 2}) {
        // Out-of-range deletes report 0 and change nothing.
        form->DeleteCell(i, &ret);
        EXPECT_EQ(ret, 0);
    }
    form->DeleteCell(0, &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(IsDirty(form.get()), 0);  // deleting one element leaves the flag
    form->DeleteAllCells();
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 0);
    EXPECT_EQ(IsDirty(form.get()), 1);
    // A save that does not ask to clear the flag leaves it set.
    SaveStream(form.get(), FALSE);
    EXPECT_EQ(IsDirty(form.get()), 1);
    // Only a save with TRUE clears the flag.
    SaveStream(form.get(), TRUE);
    EXPECT_EQ(IsDirty(form.get()), 0);
    form->DeleteAllHeaderCells();
    EXPECT_EQ(IsDirty(form.get()), 1);
    form->SetDirty(0);
    EXPECT_EQ(IsDirty(form.get()), 0);

    // The modified flag is kept apart from the dirty flag: setting it leaves IsDirty at 0.
    form->SetModifiedFlag(1);
    form->IsModified(&ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(IsDirty(form.get()), 0);
}

TEST(ExcelFormInfo, DuplicateAppendsCopiesAfterTheElementsHeld) {
    auto source = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    source->put_Name(BSTR("集計"));
    source->SetRecordArea(4, 2);
    source->SetHeaderArea(1, 3);
    source->put_FileVersion(0x1104);
    // The source is marked new, so that the copy's New value can be checked.
    source->put_New(1);
    AddCell(source.get(), 10)->put_Label(BSTR("a"));
    AddSum(source.get(), 11);
    AddHeader(source.get(), 12);
    ComPtr<IDispatch> d;
    source->GetBookinfoItem(d.put());
    d.As<IExcelBookinfo>()->put_Sheetname(BSTR("S"));
    source->GetFmtItem(d.put());
    d.As<IExcelFmt>()->put_Orientation(2);

    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    AddCell(form.get(), 1);
    ComPtr<IDispatch> bookBefore;
    form->GetBookinfoItem(bookBefore.put());
    LONG ret = 0;
    // The target already holds one cell, to show that Duplicate appends after it rather than
    // replacing the list.
    ASSERT_EQ(form->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);

    BSTR name;
    form->get_Name(&name);
    EXPECT_EQ(name, BSTR("集計"));
    LONG x = 0, y = 0;
    form->GetRecordArea(&x, &y);
    EXPECT_EQ(x, 4);
    form->GetHeaderArea(&x, &y);
    EXPECT_EQ(y, 3);
    LONG isNew = -1;
    form->get_New(&isNew);
    // New is not copied: the duplicate reads 0 though the source is 1.
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetCellNum), 2);
    form->GetCellItem(0, d.put());
    ULONG id = 0;
    d.As<IExcelCell>()->get_Item(&id);
    EXPECT_EQ(id, 1u);
    form->GetCellItem(1, d.put());
    d.As<IExcelCell>()->get_Item(&id);
    EXPECT_EQ(id, 10u);
    ComPtr<IDispatch> sourceCell;
    source->GetCellItem(0, sourceCell.put());
    // The appended cell is a separate object from the source's cell.
    EXPECT_FALSE(IsSameObject(d.get(), sourceCell.get()));
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetSumNum), 1);
    EXPECT_EQ(Count(form.get(), &IExcelFormInfo::GetHeaderCellNum), 1);
    ComPtr<IDispatch> bookAfter;
    form->GetBookinfoItem(bookAfter.put());
    // The book information object is kept, and the source's values are copied into it, as the
    // sheet name below shows.
    EXPECT_TRUE(IsSameObject(bookBefore.get(), bookAfter.get()));
    BSTR sheet;
    bookAfter.As<IExcelBookinfo>()->get_Sheetname(&sheet);
    EXPECT_EQ(sheet, BSTR("S"));
    form->GetFmtItem(d.put());
    LONG orientation = 0;
    d.As<IExcelFmt>()->get_Orientation(&orientation);
    EXPECT_EQ(orientation, 2);

    auto cell = Create<IExcelCell>(CLSID_ExcelCell);
    // An object that is not a form is answered with S_OK and ret 0.
    EXPECT_EQ(form->Duplicate(cell.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
}

TEST(ExcelFormInfo, ElementsAreReachedLateBound) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    AddCell(form.get(), 77);
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = 0;
    // DISPPARAMS takes the arguments, the named-argument ids, the argument count and the named
    // count: here one positional index and no named ones.
    DISPPARAMS params{&index, nullptr, 1, 0};
    VARIANT result;
    // DISPID 6, called as a method with index 0, answers the first cell as a VT_DISPATCH value.
    ASSERT_EQ(form->Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    ComPtr<IExcelCell> cell = ComPtr<IDispatch>(result.pdispVal).As<IExcelCell>();
    ASSERT_TRUE(cell);
    ULONG id = 0;
    cell->get_Item(&id);
    EXPECT_EQ(id, 77u);
}

}  // namespace
