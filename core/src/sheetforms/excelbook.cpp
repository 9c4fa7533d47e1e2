// The book information and its output options. Both store what they are
// given; the spreadsheet output decides what the values mean.
#include "core/excelbook.h"

#include <vector>

#include "frame/object.h"
#include "frame/registry.h"
#include "sheetforms/excelparts.h"

namespace {

using excel::kStartVersion;

// Holds the spreadsheet output options: the plain fields from the list below, three border arrays
// (header, detail, total) and two lists of names (load files and macros). It has two persisted
// forms. The stream form is a table of items plus custom load and save steps for the borders and
// names. The storage form keeps six fields in its table and puts each border array in a
// sub-storage of its own.
class CExcelOption final
    : public frame::Object<CExcelOption, IExcelOption, frame::ErrorInfo<IExcelOption>,
                           frame::PersistStorageOf<CExcelOption>,
                           frame::PersistStreamOf<CExcelOption>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelOption;
    static constexpr const char* kProgId = "TOLQ.ExcelOption.1";

// Each F entry gives a field's name, type and starting value, and FRAME_FIELDS builds the members
// from it (used below as m_Name). CloseFile is the only LONG that starts at 1, and
// SaveBookFilename starts as an empty BSTR rather than a default one.
#define EXCELOPTION_FIELDS(F)                         \
    F(CreateTable, LONG, 0, Plain, Copy)              \
    F(PageBreak, LONG, 0, Plain, Copy)                \
    F(RowsOfPage, LONG, 0, Plain, Copy)               \
    F(Action, LONG, 0, Plain, Copy)                   \
    F(BorderPattern, LONG, 0, Plain, Copy)            \
    F(ExitExcel, LONG, 0, Plain, Copy)                \
    F(SubTotal, BSTR, {}, Plain, Copy)                \
    F(GrandTotal, BSTR, {}, Plain, Copy)              \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy) \
    F(CloseFile, LONG, 1, Plain, Copy)                \
    F(SaveBookFilename, BSTR, BSTR(""), Plain, Copy)
    FRAME_FIELDS(IExcelOption, EXCELOPTION_FIELDS)

    CExcelOption() {
        // All three arrays are created with the same count, so get_BorderCount reads the size of
        // detail_ alone and stands for all three.
        excel::CreateBorders(header_, excel::kBorderCount);
        excel::CreateBorders(detail_, excel::kBorderCount);
        excel::CreateBorders(total_, excel::kBorderCount);
    }

    HRESULT GetDetailBorder(LONG i, IDispatch** pp) override {
        return excel::BorderAt(detail_, i, pp);
    }
    HRESULT GetHeaderBorder(LONG i, IDispatch** pp) override {
        return excel::BorderAt(header_, i, pp);
    }
    HRESULT GetTotalBorder(LONG i, IDispatch** pp) override {
        return excel::BorderAt(total_, i, pp);
    }
    HRESULT get_BorderCount(LONG* pVal) override {
        return frame::CopyOut(detail_.GetSize(), pVal);
    }

    HRESULT RemoveAllLoadFiles() override {
        loadFiles_.clear();
        return S_OK;
    }
    HRESULT RemoveAllMacro() override {
        macros_.clear();
        return S_OK;
    }
    // Stores the name as it is passed in. On success it always reports 1 through pfRet.
    HRESULT AddLoadFile(const BSTR& name, LONG* pfRet) override {
        return Append(loadFiles_, name, pfRet);
    }
    HRESULT AddMacro(const BSTR& name, LONG* pfRet) override {
        return Append(macros_, name, pfRet);
    }
    HRESULT GetLoadFileNum(LONG* plRet) override {
        return Count(loadFiles_, plRet);
    }
    HRESULT GetMacroNum(LONG* plRet) override {
        return Count(macros_, plRet);
    }
    // An index outside the list still returns S_OK, handing back an empty BSTR.
    HRESULT GetLoadFilename(LONG i, BSTR* pName) override {
        return NameAt(loadFiles_, i, pName);
    }
    HRESULT GetMacroName(LONG i, BSTR* pName) override {
        return NameAt(macros_, i, pName);
    }

    // Copies the fields, then each border array through the source's own getter one index at a
    // time, then both name lists through the source's count and name methods. Failures along the
    // way are not checked, and the result is always 1.
    LONG DuplicateFrom(IExcelOption* source) {
        DuplicateFields(source);
        // Turns a member getter into a callable that fetches border i from source; a failed call
        // leaves the returned pointer empty.
        auto borders = [&](HRESULT (IExcelOption::*get)(LONG, IDispatch**)) {
            return [source, get](LONG i) {
                ComPtr<IDispatch> border;
                (source->*get)(i, border.put());
                return border;
            };
        };
        excel::DuplicateBorders(header_, borders(&IExcelOption::GetHeaderBorder));
        excel::DuplicateBorders(detail_, borders(&IExcelOption::GetDetailBorder));
        excel::DuplicateBorders(total_, borders(&IExcelOption::GetTotalBorder));
        // CopyNames clears the list first, so the source's names replace the ones held rather than
        // being added to them.
        CopyNames(source, &IExcelOption::GetLoadFileNum, &IExcelOption::GetLoadFilename,
                  loadFiles_);
        CopyNames(source, &IExcelOption::GetMacroNum, &IExcelOption::GetMacroName, macros_);
        return 1;
    }

    static std::span<const frame::Item<CExcelOption>> StreamRecord() {
        using C = CExcelOption;
        // The order of this table is neither that of the field list nor its full set: FileVersion
        // has no item, and the border, load-file and macro steps sit between GrandTotal and
        // CloseFile.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_PageBreak>(),
            frame::Field<&C::m_RowsOfPage>(),
            frame::Field<&C::m_Action>(),
            frame::Field<&C::m_ExitExcel>(0x0705),
            frame::Field<&C::m_CreateTable>(0x1002),
            frame::Field<&C::m_BorderPattern>(),
            frame::Field<&C::m_SubTotal>(),
            frame::Field<&C::m_GrandTotal>(),
            frame::Custom<&C::LoadBorders, &C::SaveBorders>(),
            frame::Custom<&C::LoadLoadFiles, &C::SaveLoadFiles>(0x0800),
            frame::Custom<&C::LoadMacros, &C::SaveMacros>(0x0800),
            frame::Field<&C::m_CloseFile>(0x0800),
            frame::Field<&C::m_SaveBookFilename>(0x1200),
        };
        return record;
    }
    // Reads header, then detail, then total, stopping at the first failure. This order must match
    // SaveBorders below, and every read is given the current m_FileVersion.
    HRESULT LoadBorders(const frame::IoContext& ctx) {
        HRESULT hr = excel::LoadBorders(header_, m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadBorders(detail_, m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadBorders(total_, m_FileVersion, ctx.stm);
        return hr;
    }
    HRESULT SaveBorders(const frame::IoContext& ctx) {
        HRESULT hr = excel::SaveBorders(header_, ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(detail_, ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(total_, ctx.stm, ctx.clearDirty);
        return hr;
    }
    HRESULT LoadLoadFiles(const frame::IoContext& ctx) {
        return LoadNames(ctx.stm, loadFiles_);
    }
    HRESULT SaveLoadFiles(const frame::IoContext& ctx) {
        return SaveNames(ctx.stm, loadFiles_);
    }
    HRESULT LoadMacros(const frame::IoContext& ctx) {
        return LoadNames(ctx.stm, macros_);
    }
    HRESULT SaveMacros(const frame::IoContext& ctx) {
        return SaveNames(ctx.stm, macros_);
    }

    // Storage form: six items in "Contents" and a sub-storage per border.
    static std::span<const frame::Item<CExcelOption>> StorageRecord() {
        using C = CExcelOption;
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_PageBreak>(), frame::Field<&C::m_RowsOfPage>(),
            frame::Field<&C::m_Action>(),    frame::Field<&C::m_BorderPattern>(),
            frame::Field<&C::m_SubTotal>(),  frame::Field<&C::m_GrandTotal>(),
        };
        return record;
    }
    // The result of each border load is ignored and S_OK is always returned, so a failed
    // sub-storage leaves that array as it was without failing the whole load. The SHORT argument
    // is unused.
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        excel::LoadBorders(header_, stg, "ExcelHeaderBorders");
        excel::LoadBorders(detail_, stg, "ExcelDetailBorders");
        excel::LoadBorders(total_, stg, "ExcelTotalBorders");
        return S_OK;
    }
    // Unlike LoadChildren, saving stops at the first failure and returns it.
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        HRESULT hr = excel::SaveBorders(header_, stg, "ExcelHeaderBorders", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(detail_, stg, "ExcelDetailBorders", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(total_, stg, "ExcelTotalBorders", sameAsLoad);
        return hr;
    }

  private:
    using Names = std::vector<BSTR>;

    // Checks pfRet before changing anything, so a null pointer leaves the list untouched.
    static HRESULT Append(Names& names, const BSTR& name, LONG* pfRet) {
        if (!pfRet) return E_POINTER;
        names.push_back(name);
        *pfRet = 1;
        return S_OK;
    }
    static HRESULT Count(const Names& names, LONG* pn) {
        return frame::CopyOut(static_cast<LONG>(names.size()), pn);
    }
    static HRESULT NameAt(const Names& names, LONG i, BSTR* pName) {
        if (!pName) return E_POINTER;
        *pName = (i >= 0 && static_cast<size_t>(i) < names.size()) ? names[i] : BSTR();
        return S_OK;
    }
    // The list is cleared before the count is asked for, so if the count call fails the list ends
    // up empty rather than keeping its old names. Each name comes from the at method for indexes 0
    // to n - 1, without checking that call's result.
    static void CopyNames(IExcelOption* source, HRESULT (IExcelOption::*num)(LONG*),
                          HRESULT (IExcelOption::*at)(LONG, BSTR*), Names& names) {
        names.clear();
        LONG n = 0;
        if (FAILED((source->*num)(&n))) return;
        for (LONG i = 0; i < n; ++i) {
            BSTR name;
            (source->*at)(i, &name);
            names.push_back(std::move(name));
        }
    }
    // Names read are appended to those already held.
    static HRESULT LoadNames(IStream* stm, Names& names) {
        // Reads a count, then that many strings. The loop stops at the first failed read, and
        // names read before that point are kept.
        LONG n = 0;
        HRESULT hr = frame::ReadCount(stm, 4, &n);
        for (LONG i = 0; SUCCEEDED(hr) && i < n; ++i) {
            BSTR name;
            hr = frame::ReadString(stm, &name);
            if (SUCCEEDED(hr)) names.push_back(std::move(name));
        }
        return hr;
    }
    static HRESULT SaveNames(IStream* stm, const Names& names) {
        // Writes the count first and then each name in list order, the layout LoadNames reads
        // back.
        HRESULT hr = frame::WriteInt(stm, static_cast<LONG>(names.size()));
        for (size_t i = 0; SUCCEEDED(hr) && i < names.size(); ++i) {
            hr = frame::WriteString(stm, names[i]);
        }
        return hr;
    }

    CComPtrArray<IExcelBorders> header_;
    CComPtrArray<IExcelBorders> detail_;
    CComPtrArray<IExcelBorders> total_;
    Names loadFiles_;
    Names macros_;
};

// Holds the book and sheet settings for spreadsheet output and owns one option object, created
// when this object is built. Its stream form lists its own fields, then the option as a nested
// part. Its storage form takes the first seven of those items and keeps the option in a
// sub-storage named "ExcelOption".
class CExcelBookinfo final
    : public frame::Object<CExcelBookinfo, IExcelBookinfo, frame::ErrorInfo<IExcelBookinfo>,
                           frame::PersistStorageOf<CExcelBookinfo>,
                           frame::PersistStreamOf<CExcelBookinfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelBookinfo;
    static constexpr const char* kProgId = "TOLQ.ExcelBookinfo.1";

// RepeatX starts at 1; every other LONG starts at 0.
#define EXCELBOOKINFO_FIELDS(F)                       \
    F(PageHeader, LONG, 0, Plain, Copy)               \
    F(SetFormat, LONG, 0, Plain, Copy)                \
    F(Bookname, BSTR, {}, Plain, Copy)                \
    F(Sheetname, BSTR, {}, Plain, Copy)               \
    F(StartRow, LONG, 0, Plain, Copy)                 \
    F(StartColumn, LONG, 0, Plain, Copy)              \
    F(DispColumn, LONG, 0, Plain, Copy)               \
    F(ClearSheet, LONG, 0, Plain, Copy)               \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy) \
    F(ClearFormat, LONG, 0, Plain, Copy)              \
    F(NotMergeCell, LONG, 0, Plain, Copy)             \
    F(AllPagesApply, LONG, 0, Plain, Copy)            \
    F(OutputCondition, LONG, 0, Plain, Copy)          \
    F(ConditionSheetName, BSTR, {}, Plain, Copy)      \
    F(RepeatX, LONG, 1, Plain, Copy)                  \
    F(LinesOfPage, LONG, 0, Plain, Copy)              \
    F(PageCopy, LONG, 0, Plain, Copy)
    FRAME_FIELDS(IExcelBookinfo, EXCELBOOKINFO_FIELDS)

    CExcelBookinfo() {
        // The result is not checked, so option_ may be empty if creation fails.
        frame::CreateChild(CLSID_ExcelOption, &option_);
    }

    HRESULT GetOption(IDispatch** pp) override {
        return excel::HandOut(option_.get(), pp);
    }
    // A new option for the caller; the owned one stays.
    HRESULT CreateOption(IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        ComPtr<IExcelOption> option;
        // A failed creation still returns S_OK, with *pp left null, so the caller has to test the
        // pointer.
        if (FAILED(frame::CreateChild(CLSID_ExcelOption, &option)) || !option) return S_OK;
        // The new option takes this object's file version rather than its starting value.
        option->put_FileVersion(m_FileVersion);
        return excel::HandOut(option.get(), pp);
    }

    // Copies the fields, then the source's option into the one already owned; the owned pointer is
    // never replaced. Always returns 1.
    LONG DuplicateFrom(IExcelBookinfo* source) {
        DuplicateFields(source);
        ComPtr<IDispatch> option;
        source->GetOption(option.put());
        excel::DuplicatePart(option_.get(), option);
        return 1;
    }

    static std::span<const frame::Item<CExcelBookinfo>> StreamRecord() {
        using C = CExcelBookinfo;
        // ResetPaging sits just before RepeatX, LinesOfPage and PageCopy, so those three are set
        // to their starting values before their own items are reached on load. The option is read
        // or written last, after every field.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Bookname>(),
            frame::Field<&C::m_Sheetname>(),
            frame::Field<&C::m_SetFormat>(),
            frame::Field<&C::m_StartRow>(),
            frame::Field<&C::m_StartColumn>(),
            frame::Field<&C::m_DispColumn>(),
            frame::Field<&C::m_PageHeader>(),
            frame::Field<&C::m_ClearSheet>(0x0705),
            frame::Field<&C::m_ClearFormat>(0x0705),
            frame::Field<&C::m_NotMergeCell>(0x0802),
            frame::Field<&C::m_AllPagesApply>(0x0802),
            frame::Field<&C::m_OutputCondition>(0x0802),
            frame::Field<&C::m_ConditionSheetName>(0x0802),
            frame::LoadStep<&C::ResetPaging>(),
            frame::Field<&C::m_RepeatX>(0x1103),
            frame::Field<&C::m_LinesOfPage>(0x1104),
            frame::Field<&C::m_PageCopy>(0x1105),
            frame::Custom<&C::LoadOption, &C::SaveOption>(),
        };
        return record;
    }
    // Files older than these three fields mean their defaults.
    HRESULT ResetPaging(const frame::IoContext&) {
        m_RepeatX = 1;
        m_LinesOfPage = 0;
        m_PageCopy = 0;
        return S_OK;
    }
    HRESULT LoadOption(const frame::IoContext& ctx) {
        return excel::LoadPart(option_.get(), m_FileVersion, ctx.stm);
    }
    HRESULT SaveOption(const frame::IoContext& ctx) {
        return excel::SavePart(option_.get(), ctx.stm, ctx.clearDirty);
    }

    // Storage form: seven items in "Contents" and the option's sub-storage.
    static std::span<const frame::Item<CExcelBookinfo>> StorageRecord() {
        // Takes the first seven stream items: Bookname through PageHeader. Reordering or inserting
        // near the top of StreamRecord therefore changes the storage form as well.
        return StreamRecord().first(7);
    }
    // A failed option load is ignored; the call always succeeds.
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        excel::LoadPart(option_.get(), stg, "ExcelOption");
        return S_OK;
    }
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        return excel::SavePart(option_.get(), stg, "ExcelOption", sameAsLoad);
    }

  private:
    // The owned option, handed out by GetOption, filled in by DuplicateFrom and persisted as this
    // object's child part.
    ComPtr<IExcelOption> option_;
};

}  // namespace

// Registers each class with the frame registry under the name given.
FRAME_REGISTER_CLASS(CExcelOption, "ExcelOption");
FRAME_REGISTER_CLASS(CExcelBookinfo, "ExcelBookinfo");
