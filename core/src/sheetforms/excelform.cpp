// The spreadsheet form: three owned parts, three lists of placed items, two
// stored forms (the storage form of files before 0x0704 and the stream form
// of later ones) and the identifiers of items tied to no result column.
#include "core/excelform.h"

#include <algorithm>
#include <set>

#include "frame/object.h"
#include "frame/registry.h"
#include "sheetforms/excelparts.h"

namespace excel {

// Rewrites a merged layout so that each cell takes one column, working in left-to-right chains.
// After each cell, the next one placed is the first unplaced cell whose old Left equals that
// cell's old Right. When no cell touches, one column is skipped and the leftmost unplaced cell
// starts a new chain. Tops and bottoms stay as they were. A sum only gets a new Left and Right,
// taken from the first placed cell that shared its old Left; other sums keep their rectangles.
void ConvertMergedLayout(std::vector<CellRect>& cells, std::vector<CellRect>& sums) {
    // With no cells nothing is placed, and the sums are returned unchanged.
    if (cells.empty()) return;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // These copies are needed because cells and sums are overwritten while their old Left and
    // Right values are still being compared.
    const std::vector<CellRect> oldCells = cells;
    const std::vector<CellRect> oldSums = sums;
    std::vector<bool> placed(cells.size(), false);
    std::vector<bool> moved(sums.size(), false);
    std::size_t unplaced = cells.size();

    // Among the unplaced cells the first with the smallest old Left.
    auto leftmost = [&] {
        std::size_t best = kNone;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The strict less-than keeps the lowest index among cells with equal Lefts.
            if (!placed[i] && (best == kNone || oldCells[i].left < oldCells[best].left)) best = i;
        }
        return best;
    };

    std::size_t first = leftmost();
    // A first cell at Left 0 starts in column 0. Any other start leaves column 0 empty and begins
    // at 1; for example, a leftmost Left of 3 gives that cell the columns 1 to 2.
    LONG column = oldCells[first].left == 0 ? 0 : 1;
    LONG lastRight = 0;
    // Every cell is placed once, and the sums that started in its old column
    // (the first cell's included) move with it, each sum once.
    auto place = [&](std::size_t i) {
        const CellRect& old = oldCells[i];
        // Example: cells A (0 to 2), B (2 to 3) and C (5 to 6), plus a sum with old Left 2. A
        // becomes 0 to 1. B starts at A's old Right, so it becomes 1 to 2 and the sum moves to 1
        // to 2. No cell starts at 3, so column 2 stays empty and C becomes 3 to 4.
        cells[i] = {column, old.top, column + 1, old.bottom};
        lastRight = old.right;
        ++column;
        placed[i] = true;
        --unplaced;
        for (std::size_t s = 0; s < sums.size(); ++s) {
            // The moved flag stops a sum from being taken again by a later cell with the same old
            // Left.
            if (!moved[s] && oldSums[s].left == old.left) {
                sums[s].left = cells[i].left;
                sums[s].right = cells[i].right;
                moved[s] = true;
            }
        }
    };

    place(first);
    // Each pass places exactly one cell, so the loop ends after cells.size() - 1 passes.
    while (unplaced > 0) {
        std::size_t next = kNone;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!placed[i] && oldCells[i].left == lastRight) {
                next = i;
                break;
            }
        }
        if (next == kNone) {
            ++column;  // an empty column between groups that did not touch
            next = leftmost();
        }
        place(next);
    }
}

}  // namespace excel

namespace {

using excel::kStartVersion;

// Version from which the stream form carries the header area and cells.
constexpr SHORT kHeaderCells = 0x1104;
// Files below this version may hold the merged-cell layout.
constexpr SHORT kUnmergedCells = 0x1102;
// Fewest bytes a cell or sum takes in the stream form: its fixed fields.
constexpr ULONG kMinCellBytes = 32;
// 32 and 44 are the four-byte fixed fields of a cell and of a sum (8 × 4 and 11 × 4), the same
// items each one keeps in its storage form.
constexpr ULONG kMinSumBytes = 44;

// The form object. It owns the book information, style and page setup parts, holds the cell, sum
// and header-cell lists together with the record, sum and header areas, and hands out item
// identifiers. It is saved either as one stream record or as a "Contents" record plus
// sub-storages.
class CExcelFormInfo final
    : public frame::Object<CExcelFormInfo, IExcelFormInfo, frame::ErrorInfo<IExcelFormInfo>,
                           frame::PersistStorageOf<CExcelFormInfo>,
                           frame::PersistStreamOf<CExcelFormInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelFormInfo;
    static constexpr const char* kProgId = "TOLQ.ExcelFormInfo.1";

// Modified, HeaderX and HeaderY are not Plain fields. The header area is stored only by the gated
// entries of the stream record and is copied explicitly in DuplicateFrom. New is marked NoCopy, so
// a copied form keeps its own value. FileVersion is passed on to every element and part the form
// creates or loads.
#define EXCELFORMINFO_FIELDS(F)           \
    F(Modified, LONG, 0, None, NoCopy)    \
    F(RecordWidth, LONG, 0, Plain, Copy)  \
    F(RecordHeight, LONG, 0, Plain, Copy) \
    F(SumWidth, LONG, 0, Plain, Copy)     \
    F(SumHeight, LONG, 0, Plain, Copy)    \
    F(Name, BSTR, {}, Plain, Copy)        \
    F(HeaderX, LONG, 0, None, NoCopy)     \
    F(HeaderY, LONG, 0, None, NoCopy)     \
    F(New, LONG, 0, Plain, NoCopy)        \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy)
    FRAME_FIELDS(IExcelFormInfo, EXCELFORMINFO_FIELDS)

    CExcelFormInfo() {
        // All three parts are created up front; the three lists start empty.
        frame::CreateChild(CLSID_ExcelStyle, &style_);
        frame::CreateChild(CLSID_ExcelFmt, &fmt_);
        frame::CreateChild(CLSID_ExcelBookinfo, &bookinfo_);
    }

    // ---- the lists ---------------------------------------------------------

    HRESULT CreateCell(IDispatch** pp) override {
        // A new cell or sum carries the form's file version. It is not in any list until the
        // caller passes it to AddCell or AddSum.
        return CreateItem<IExcelCell>(CLSID_ExcelCell, pp);
    }
    HRESULT CreateSum(IDispatch** pp) override {
        return CreateItem<IExcelSum>(CLSID_ExcelSum, pp);
    }
    HRESULT CreateHeaderCell(IDispatch** pp) override {
        // Header cells are ordinary cell objects; only the list they are added to sets them apart.
        return CreateItem<IExcelCell>(CLSID_ExcelCell, pp);
    }
    HRESULT AddCell(IDispatch* p, LONG* pnIndex) override {
        return AddItem(cells_, p, pnIndex);
    }
    HRESULT AddSum(IDispatch* p, LONG* pnIndex) override {
        return AddItem(sums_, p, pnIndex);
    }
    HRESULT AddHeaderCell(IDispatch* p, LONG* pnIndex) override {
        return AddItem(headers_, p, pnIndex);
    }
    HRESULT GetCellItem(LONG i, IDispatch** pp) override {
        return excel::HandOut(cells_.Peek(i), pp);
    }
    HRESULT GetSumItem(LONG i, IDispatch** pp) override {
        return excel::HandOut(sums_.Peek(i), pp);
    }
    HRESULT GetHeaderCellItem(LONG i, IDispatch** pp) override {
        return excel::HandOut(headers_.Peek(i), pp);
    }
    HRESULT GetCellNum(LONG* pn) override {
        return frame::CopyOut(cells_.GetSize(), pn);
    }
    HRESULT GetSumNum(LONG* pn) override {
        return frame::CopyOut(sums_.GetSize(), pn);
    }
    HRESULT GetHeaderCellNum(LONG* pn) override {
        return frame::CopyOut(headers_.GetSize(), pn);
    }
    HRESULT DeleteAllCells() override {
        // Clearing a whole list sets the dirty flag; DeleteAt and the Add methods leave it
        // unchanged.
        return DeleteAll(cells_);
    }
    HRESULT DeleteAllSums() override {
        return DeleteAll(sums_);
    }
    HRESULT DeleteAllHeaderCells() override {
        return DeleteAll(headers_);
    }
    HRESULT DeleteCell(LONG i, LONG* pfRet) override {
        return DeleteAt(cells_, i, pfRet);
    }
    HRESULT DeleteSum(LONG i, LONG* pfRet) override {
        return DeleteAt(sums_, i, pfRet);
    }
    HRESULT DeleteHeaderCell(LONG i, LONG* pfRet) override {
        return DeleteAt(headers_, i, pfRet);
    }

    // ---- parts and areas ---------------------------------------------------

    HRESULT GetBookinfoItem(IDispatch** pp) override {
        return excel::HandOut(bookinfo_.get(), pp);
    }
    HRESULT GetStyleItem(IDispatch** pp) override {
        return excel::HandOut(style_.get(), pp);
    }
    HRESULT GetFmtItem(IDispatch** pp) override {
        return excel::HandOut(fmt_.get(), pp);
    }
    HRESULT GetRecordArea(LONG* x, LONG* y) override {
        // The record and sum areas are width and height pairs; the header area is the pair held in
        // HeaderX and HeaderY.
        return GetPair(m_RecordWidth, m_RecordHeight, x, y);
    }
    HRESULT SetRecordArea(LONG x, LONG y) override {
        return SetPair(m_RecordWidth, m_RecordHeight, x, y);
    }
    HRESULT GetSumArea(LONG* x, LONG* y) override {
        return GetPair(m_SumWidth, m_SumHeight, x, y);
    }
    HRESULT SetSumArea(LONG x, LONG y) override {
        return SetPair(m_SumWidth, m_SumHeight, x, y);
    }
    HRESULT GetHeaderArea(LONG* x, LONG* y) override {
        return GetPair(m_HeaderX, m_HeaderY, x, y);
    }
    HRESULT SetHeaderArea(LONG x, LONG y) override {
        return SetPair(m_HeaderX, m_HeaderY, x, y);
    }
    HRESULT IsModified(LONG* pfRet) override {
        // m_Modified is only reported back to callers; it is in neither stored record.
        return frame::CopyOut(m_Modified, pfRet);
    }
    HRESULT SetModifiedFlag(LONG fModified) override {
        m_Modified = fModified;
        return S_OK;
    }

    // ---- item identifiers --------------------------------------------------

    HRESULT IsUsedItem(ULONG id, LONG* fRet) override {
        // Only cells and header cells count as using an id; sums are not searched.
        if (!fRet) return E_POINTER;
        *fRet = (FindItem(cells_, id) || FindItem(headers_, id)) ? 1 : 0;
        return S_OK;
    }

    HRESULT RemoveItem(ULONG id, LONG* fRet) override {
        if (!fRet) return E_POINTER;
        // Every cell and every sum with the id is removed. Putting RemoveAllWithItem before the ||
        // keeps the sum pass from being skipped when cells have already matched.
        bool removed = RemoveAllWithItem(cells_, id);
        removed = RemoveAllWithItem(sums_, id) || removed;
        // Header cells are searched only when no cell or sum matched, and then only the first
        // matching header cell is removed.
        if (!removed) {
            for (LONG i = 0; i < headers_.GetSize(); ++i) {
                if (ItemOf(headers_.Peek(i)) == id) {
                    headers_.RemoveAt(i);
                    removed = true;
                    break;
                }
            }
        }
        *fRet = removed ? 1 : 0;
        return S_OK;
    }

    HRESULT GetNextNonAssociationID(ULONG* pdwRet) override {
        if (!pdwRet) return E_POINTER;
        *pdwRet = NextFreeItem();
        return S_OK;
    }

    HRESULT ResetColumnAssociation(LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        // The first free id is taken once, before any item changes. Each non-null item in cells,
        // then sums, then header cells gets the next number. For example, with a first free id of
        // 100, two cells, one sum and one header cell get 100, 101, 102 and 103. Null entries use
        // up no number.
        ULONG next = NextFreeItem();
        auto renumber = [&](auto& list) {
            for (LONG i = 0; i < list.GetSize(); ++i) {
                if (auto* item = list.Peek(i)) item->put_Item(next++);
            }
        };
        renumber(cells_);
        renumber(sums_);
        renumber(headers_);
        *pfRet = 1;
        return S_OK;
    }

    // ---- copy --------------------------------------------------------------

    // Elements already held stay in front of the copies.
    LONG DuplicateFrom(IExcelFormInfo* source) {
        // Fields are copied first, then each part is copied into this form's own part, then the
        // lists are appended. The header area is set between the sums and the header cells. A
        // failed source call only skips that one step.
        DuplicateFields(source);
        excel::DuplicatePart(bookinfo_.get(), Fetch(source, &IExcelFormInfo::GetBookinfoItem));
        excel::DuplicatePart(style_.get(), Fetch(source, &IExcelFormInfo::GetStyleItem));
        excel::DuplicatePart(fmt_.get(), Fetch(source, &IExcelFormInfo::GetFmtItem));
        CopyItems<IExcelCell>(CLSID_ExcelCell, source, &IExcelFormInfo::GetCellNum,
                              &IExcelFormInfo::GetCellItem, cells_);
        CopyItems<IExcelSum>(CLSID_ExcelSum, source, &IExcelFormInfo::GetSumNum,
                             &IExcelFormInfo::GetSumItem, sums_);
        LONG x = 0, y = 0;
        if (SUCCEEDED(source->GetHeaderArea(&x, &y))) SetHeaderArea(x, y);
        CopyItems<IExcelCell>(CLSID_ExcelCell, source, &IExcelFormInfo::GetHeaderCellNum,
                              &IExcelFormInfo::GetHeaderCellItem, headers_);
        return 1;
    }

    // ---- stream form -------------------------------------------------------

    static std::span<const frame::Item<CExcelFormInfo>> StreamRecord() {
        using C = CExcelFormInfo;
        // ConvertOldLayout must follow LoadParts, because it reads the book information, and
        // LoadCellsAndSums, because it rewrites their rectangles; it runs only on load. The header
        // area and header cells are read only from version 0x1104 on, and header cells are never
        // converted.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_RecordWidth>(),
            frame::Field<&C::m_RecordHeight>(),
            frame::Field<&C::m_SumWidth>(),
            frame::Field<&C::m_SumHeight>(),
            frame::Custom<&C::LoadParts, &C::SaveParts>(),
            frame::Custom<&C::LoadCellsAndSums, &C::SaveCellsAndSums>(),
            frame::LoadStep<&C::ConvertOldLayout>(),
            frame::Field<&C::m_HeaderX>(kHeaderCells),
            frame::Field<&C::m_HeaderY>(kHeaderCells),
            frame::Custom<&C::LoadHeaderCells, &C::SaveHeaderCells>(kHeaderCells),
        };
        return record;
    }
    HRESULT LoadParts(const frame::IoContext& ctx) {
        // Reading stops at the first failure. The order (book information, style, page setup) must
        // match SaveParts.
        HRESULT hr = excel::LoadPart(bookinfo_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadPart(style_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadPart(fmt_.get(), m_FileVersion, ctx.stm);
        return hr;
    }
    HRESULT SaveParts(const frame::IoContext& ctx) {
        HRESULT hr = excel::SavePart(bookinfo_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SavePart(style_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SavePart(fmt_.get(), ctx.stm, ctx.clearDirty);
        return hr;
    }
    HRESULT LoadCellsAndSums(const frame::IoContext& ctx) {
        // Sums are read only after the cells have loaded. The byte minimum passed for each list is
        // the fixed record size of its element type.
        HRESULT hr = LoadList(CLSID_ExcelCell, kMinCellBytes, ctx.stm, cells_);
        if (SUCCEEDED(hr)) hr = LoadList(CLSID_ExcelSum, kMinSumBytes, ctx.stm, sums_);
        return hr;
    }
    HRESULT SaveCellsAndSums(const frame::IoContext& ctx) {
        HRESULT hr = SaveList(cells_, ctx);
        if (SUCCEEDED(hr)) hr = SaveList(sums_, ctx);
        return hr;
    }
    HRESULT LoadHeaderCells(const frame::IoContext& ctx) {
        return LoadList(CLSID_ExcelCell, kMinCellBytes, ctx.stm, headers_);
    }
    HRESULT SaveHeaderCells(const frame::IoContext& ctx) {
        return SaveList(headers_, ctx);
    }

    // Older files whose book information asks for cells without merging
    // get one column per cell.
    HRESULT ConvertOldLayout(const frame::IoContext&) {
        LONG notMerge = 0;
        // Nothing changes for files from version 0x1102 on, for an empty cell list, or when the
        // book information is missing, cannot be read or reports NotMergeCell as 0.
        if (m_FileVersion >= kUnmergedCells || cells_.GetSize() == 0 || !bookinfo_ ||
            FAILED(bookinfo_->get_NotMergeCell(&notMerge)) || notMerge == 0) {
            return S_OK;
        }
        // The rectangles are taken out, converted together so that sums can follow their cells,
        // and written back at the same indices.
        std::vector<excel::CellRect> cells = Rects(cells_);
        std::vector<excel::CellRect> sums = Rects(sums_);
        excel::ConvertMergedLayout(cells, sums);
        SetRects(cells_, cells);
        SetRects(sums_, sums);
        return S_OK;
    }

    // ---- storage form ------------------------------------------------------

    // "Contents" holds the name, the two areas and the two counts; the
    // parts, cells and sums have sub-storages of their own.
    static std::span<const frame::Item<CExcelFormInfo>> StorageRecord() {
        using C = CExcelFormInfo;
        // This form stores no header area and no header cells. The two counts written here tell
        // LoadChildren how many element sub-storages to open.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_RecordWidth>(),
            frame::Field<&C::m_RecordHeight>(),
            frame::Field<&C::m_SumWidth>(),
            frame::Field<&C::m_SumHeight>(),
            frame::Custom<&C::ReadStoredCounts, &C::WriteStoredCounts>(),
        };
        return record;
    }
    HRESULT ReadStoredCounts(const frame::IoContext& ctx) {
        // Both counts are zeroed first, so a count that is never read stays zero and loads no
        // elements.
        storedCells_ = storedSums_ = 0;
        HRESULT hr = frame::ReadInt(ctx.stm, &storedCells_);
        if (SUCCEEDED(hr)) hr = frame::ReadInt(ctx.stm, &storedSums_);
        return hr;
    }
    HRESULT WriteStoredCounts(const frame::IoContext& ctx) {
        // The counts come from the current list sizes, matching the sub-storages SaveChildren
        // writes for each element.
        HRESULT hr = frame::WriteInt(ctx.stm, cells_.GetSize());
        if (SUCCEEDED(hr)) hr = frame::WriteInt(ctx.stm, sums_.GetSize());
        return hr;
    }
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        // A part that cannot be read leaves the others and the lists to load.
        excel::LoadPart(bookinfo_.get(), stg, "ExcelBookinfo");
        excel::LoadPart(style_.get(), stg, "ExcelStyle");
        excel::LoadPart(fmt_.get(), stg, "ExcelFmt");
        // Unlike the parts, a failing cell ends the load before any sum is read; cells and sums
        // are appended to what the lists already hold.
        HRESULT hr = LoadStoredList(CLSID_ExcelCell, stg, "ExcelCell", storedCells_, cells_);
        if (SUCCEEDED(hr)) hr = LoadStoredList(CLSID_ExcelSum, stg, "ExcelSum", storedSums_, sums_);
        return hr;
    }
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        // Unlike loading, a failed part or element stops the save, and its result is returned.
        HRESULT hr = excel::SavePart(bookinfo_.get(), stg, "ExcelBookinfo", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SavePart(style_.get(), stg, "ExcelStyle", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SavePart(fmt_.get(), stg, "ExcelFmt", sameAsLoad);
        if (SUCCEEDED(hr)) hr = SaveStoredList(cells_, stg, "ExcelCell", sameAsLoad);
        if (SUCCEEDED(hr)) hr = SaveStoredList(sums_, stg, "ExcelSum", sameAsLoad);
        return hr;
    }

  private:
    template <class I>
    HRESULT CreateItem(REFCLSID clsid, IDispatch** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        ComPtr<I> item;
        // A failed creation still returns S_OK, with *pp left null.
        if (FAILED(frame::CreateChild(clsid, &item)) || !item) return S_OK;
        item->put_FileVersion(m_FileVersion);
        return excel::HandOut(item.get(), pp);
    }

    template <class I>
    static HRESULT AddItem(CComPtrArray<I>& list, IDispatch* p, LONG* pnIndex) {
        if (!pnIndex) return E_POINTER;
        *pnIndex = -1;
        ComPtr<I> item;
        // A null pointer, or one without the interface, gives index -1 and S_OK; otherwise the
        // index is the one Add returns.
        if (!p || FAILED(p->QueryInterface(I::kIid, item.put_void())) || !item) return S_OK;
        *pnIndex = list.Add(item.get());
        return S_OK;
    }

    template <class I>
    HRESULT DeleteAll(CComPtrArray<I>& list) {
        list.RemoveAll();
        m_fDirty = TRUE;
        return S_OK;
    }

    template <class I>
    static HRESULT DeleteAt(CComPtrArray<I>& list, LONG i, LONG* pfRet) {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // Any index out of range, negative ones included, removes nothing and reports 0.
        if (i >= 0 && i < list.GetSize()) {
            list.RemoveAt(i);
            *pfRet = 1;
        }
        return S_OK;
    }

    static HRESULT GetPair(LONG a, LONG b, LONG* x, LONG* y) {
        if (!x || !y) return E_POINTER;
        *x = a;
        *y = b;
        return S_OK;
    }
    static HRESULT SetPair(LONG& a, LONG& b, LONG x, LONG y) {
        a = x;
        b = y;
        return S_OK;
    }

    template <class I>
    static ULONG ItemOf(I* item) {
        // A null entry reports kExcelNoItem, so searching for that id also matches null entries.
        ULONG id = kExcelNoItem;
        if (item) item->get_Item(&id);
        return id;
    }
    template <class I>
    static bool FindItem(const CComPtrArray<I>& list, ULONG id) {
        for (LONG i = 0; i < list.GetSize(); ++i) {
            if (ItemOf(list.Peek(i)) == id) return true;
        }
        return false;
    }
    template <class I>
    static bool RemoveAllWithItem(CComPtrArray<I>& list, ULONG id) {
        bool removed = false;
        // The index advances only when nothing was removed, because RemoveAt shifts the next
        // element into position i.
        for (LONG i = 0; i < list.GetSize();) {
            if (ItemOf(list.Peek(i)) == id) {
                list.RemoveAt(i);
                removed = true;
            } else {
                ++i;
            }
        }
        return removed;
    }

    template <class F>
    void ForEachItem(F f) const {
        // Ids are visited in this order: cells, then sums, then header cells.
        for (LONG i = 0; i < cells_.GetSize(); ++i) f(ItemOf(cells_.Peek(i)));
        for (LONG i = 0; i < sums_.GetSize(); ++i) f(ItemOf(sums_.Peek(i)));
        for (LONG i = 0; i < headers_.GetSize(); ++i) f(ItemOf(headers_.Peek(i)));
    }

    ULONG NextFreeItem() const {
        // The free id is chosen by excel::NextCustomItem from the ids of all three lists.
        return excel::NextCustomItem([&](auto f) { ForEachItem(f); });
    }

    template <class I>
    static std::vector<excel::CellRect> Rects(const CComPtrArray<I>& list) {
        // A null entry keeps its value-initialized rectangle.
        std::vector<excel::CellRect> rects(static_cast<std::size_t>(list.GetSize()));
        for (LONG i = 0; i < list.GetSize(); ++i) {
            excel::CellRect& r = rects[static_cast<std::size_t>(i)];
            if (I* item = list.Peek(i)) item->GetRect(&r.left, &r.top, &r.right, &r.bottom);
        }
        return rects;
    }
    template <class I>
    static void SetRects(CComPtrArray<I>& list, const std::vector<excel::CellRect>& rects) {
        for (LONG i = 0; i < list.GetSize(); ++i) {
            // rects must hold at least as many entries as the list; ConvertOldLayout passes the
            // vectors that Rects built from the same lists.
            const excel::CellRect& r = rects[static_cast<std::size_t>(i)];
            if (I* item = list.Peek(i)) item->SetRect(r.left, r.top, r.right, r.bottom);
        }
    }

    static ComPtr<IDispatch> Fetch(IExcelFormInfo* source,
                                   HRESULT (IExcelFormInfo::*get)(IDispatch**)) {
        ComPtr<IDispatch> part;
        (source->*get)(part.put());
        return part;
    }

    template <class I>
    static void CopyItems(REFCLSID clsid, IExcelFormInfo* source,
                          HRESULT (IExcelFormInfo::*num)(LONG*),
                          HRESULT (IExcelFormInfo::*at)(LONG, IDispatch**), CComPtrArray<I>& list) {
        LONG n = 0;
        // A failed count skips that list; otherwise the copies are appended behind the elements
        // already held.
        if (FAILED((source->*num)(&n))) return;
        frame::AppendCopies(
            clsid, n, [&](LONG i, IDispatch** pp) { (source->*at)(i, pp); }, list);
    }

    // A count and that many elements, each created with the form's version.
    template <class I>
    HRESULT LoadList(REFCLSID clsid, ULONG minBytes, IStream* stm, CComPtrArray<I>& list) {
        return frame::LoadCountedChildren(clsid, m_FileVersion, stm, minBytes, list);
    }
    template <class I>
    static HRESULT SaveList(const CComPtrArray<I>& list, const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(list, ctx.stm, ctx.clearDirty);
    }

    // Elements in sub-storages kind1 to kindN; the storage form hands them no
    // version. A missing or unreadable element ends the load.
    template <class I>
    static HRESULT LoadStoredList(REFCLSID clsid, IStorage* stg, const char* kind, LONG count,
                                  CComPtrArray<I>& list) {
        // Elements read before a failure stay in the list.
        for (LONG i = 0; i < count; ++i) {
            ComPtr<I> item;
            HRESULT hr = frame::CreateChild(clsid, &item);
            if (SUCCEEDED(hr)) hr = excel::LoadPart(item.get(), stg, frame::ChildName(kind, i + 1));
            if (FAILED(hr)) return hr;
            list.Add(item.get());
        }
        return S_OK;
    }
    template <class I>
    static HRESULT SaveStoredList(const CComPtrArray<I>& list, IStorage* stg, const char* kind,
                                  BOOL sameAsLoad) {
        for (LONG i = 0; i < list.GetSize(); ++i) {
            // Elements are numbered from 1 in list order, and the first element that fails ends
            // the save.
            HRESULT hr =
                excel::SavePart(list.Peek(i), stg, frame::ChildName(kind, i + 1), sameAsLoad);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // The owned parts, created in the constructor and handed out by the Get…Item methods.
    ComPtr<IExcelStyle> style_;
    ComPtr<IExcelFmt> fmt_;
    ComPtr<IExcelBookinfo> bookinfo_;
    CComPtrArray<IExcelCell> cells_;
    CComPtrArray<IExcelSum> sums_;
    CComPtrArray<IExcelCell> headers_;
    // Counts read from "Contents" by ReadStoredCounts and used only by LoadChildren. They are not
    // updated when the lists change.
    LONG storedCells_ = 0;
    LONG storedSums_ = 0;
};

}  // namespace

// Registers the form under "ExcelFormInfo".
FRAME_REGISTER_CLASS(CExcelFormInfo, "ExcelFormInfo");
