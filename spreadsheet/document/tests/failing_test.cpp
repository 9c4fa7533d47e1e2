// Stored forms that fail part way: a save must leave the stored form as it
// was, a copy for output must not hand out a form read in part.
#include <gtest/gtest.h>

#include <set>

#include "docfixture.h"
#include "frame/object.h"

// A spreadsheet form whose members all answer E_NOTIMPL.
struct ExcelFormStubs : IExcelFormInfo {
    IEXCELFORMINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
};
FRAME_DISPATCH_TABLE(ExcelFormStubs, IEXCELFORMINFO_MEMBERS)

namespace {

using namespace doctest;

// A spreadsheet form over a real one that answers null or fails at the
// members named in `fail` (by the member's name; "CreateCell#n" for the
// n-th cell object asked for, from 1).
class FailingForm final : public frame::Object<FailingForm, ExcelFormStubs> {
  public:
    ComPtr<IExcelFormInfo> inner = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    std::set<std::string> fail;
    int createdCells = 0;

    // Duplicate is forwarded: the frame's own copy is never used.
    template <class S>
    void DuplicateFields(S*) {}

    bool Fails(const std::string& member) const { return fail.count(member) != 0; }
    HRESULT Null(IDispatch** pp) {
        *pp = nullptr;
        return S_OK;
    }

#define FORWARD_PROP(name, T)                                \
    HRESULT get_##name(T* p) override {                      \
        return inner->get_##name(p);                         \
    }                                                        \
    HRESULT put_##name(::frame::In<T> v) override {          \
        return Fails(#name) ? E_FAIL : inner->put_##name(v); \
    }
    FORWARD_PROP(Name, BSTR)
    FORWARD_PROP(RecordWidth, LONG)
    FORWARD_PROP(RecordHeight, LONG)
    FORWARD_PROP(SumWidth, LONG)
    FORWARD_PROP(SumHeight, LONG)
    FORWARD_PROP(FileVersion, SHORT)
    FORWARD_PROP(New, LONG)
#undef FORWARD_PROP

#define FORWARD_OBJECT(name)                              \
    HRESULT name(IDispatch** pp) override {               \
        return Fails(#name) ? Null(pp) : inner->name(pp); \
    }
    FORWARD_OBJECT(GetBookinfoItem)
    FORWARD_OBJECT(GetStyleItem)
    FORWARD_OBJECT(GetFmtItem)
    FORWARD_OBJECT(CreateSum)
#undef FORWARD_OBJECT
#define FORWARD_ITEM(name)                                   \
    HRESULT name(LONG i, IDispatch** pp) override {          \
        return Fails(#name) ? Null(pp) : inner->name(i, pp); \
    }
    FORWARD_ITEM(GetCellItem)
    FORWARD_ITEM(GetSumItem)
    FORWARD_ITEM(GetHeaderCellItem)
#undef FORWARD_ITEM
#define FORWARD_CALL(name, params, args)                 \
    HRESULT name params override {                       \
        return Fails(#name) ? E_FAIL : inner->name args; \
    }
    FORWARD_CALL(AddCell, (IDispatch * p, LONG* n), (p, n))
    FORWARD_CALL(AddSum, (IDispatch * p, LONG* n), (p, n))
    FORWARD_CALL(AddHeaderCell, (IDispatch * p, LONG* n), (p, n))
    FORWARD_CALL(GetCellNum, (LONG * n), (n))
    FORWARD_CALL(GetSumNum, (LONG * n), (n))
    FORWARD_CALL(GetHeaderCellNum, (LONG * n), (n))
    FORWARD_CALL(DeleteAllCells, (), ())
    FORWARD_CALL(DeleteAllSums, (), ())
    FORWARD_CALL(DeleteAllHeaderCells, (), ())
    FORWARD_CALL(GetRecordArea, (LONG * x, LONG* y), (x, y))
    FORWARD_CALL(SetRecordArea, (LONG x, LONG y), (x, y))
    FORWARD_CALL(GetSumArea, (LONG * x, LONG* y), (x, y))
    FORWARD_CALL(SetSumArea, (LONG x, LONG y), (x, y))
    FORWARD_CALL(GetHeaderArea, (LONG * x, LONG* y), (x, y))
    FORWARD_CALL(SetHeaderArea, (LONG x, LONG y), (x, y))
    FORWARD_CALL(Duplicate, (IDispatch * p, LONG* ok), (p, ok))
    FORWARD_CALL(SetModifiedFlag, (LONG f), (f))
    FORWARD_CALL(IsModified, (LONG * f), (f))
#undef FORWARD_CALL

    HRESULT CreateCell(IDispatch** pp) override {
        ++createdCells;
        if (Fails("CreateCell#" + std::to_string(createdCells))) return Null(pp);
        return inner->CreateCell(pp);
    }
};

// A document whose saves write first into a failing form.
class FailingSaveDoc : public CSheetDoc {
  public:
    std::set<std::string> fail;
    ComPtr<FailingForm> last;

  protected:
    ComPtr<IExcelFormInfo> CreateFormObject() override {
        last = MakeComObject<FailingForm>();
        last->fail = fail;
        return ComPtr<IExcelFormInfo>(last.get());
    }
};

std::vector<Col> Columns() {
    return {{"NO", "番号", TYPE_NUM, 8, 1}, {"NAME", "名前", TYPE_DBCS, 20, 2}};
}

}  // namespace

// Whatever part of the save fails, the stored form keeps every value it had,
// the sheet keeps its header mode and stays modified.
TEST(FailingForms, ASaveFailingAtEachStepLeavesTheStoredFormUnchanged) {
    struct Case {
        const char* step;
        bool raises;  // a failing call rather than a missing object
    } cases[] = {
        // Five record cells, then the sum, then two header cells.
        {"GetBookinfoItem", false}, {"GetFmtItem", false},
        {"GetStyleItem", false},    {"CreateCell#1", false},
        {"CreateCell#5", false},    {"CreateSum", false},
        {"CreateCell#6", false},    {"SetHeaderArea", true},
        {"AddHeaderCell", true},    {"Name", true},
    };
    for (const Case& c : cases) {
        auto file = NewCommandFile();
        auto info = AddCommand(file.get(), "受注", Columns());
        auto data = coretest::FakeVantorData::Make();
        data->m_CommandFile = file.get();
        FailingSaveDoc doc;
        doc.SetVantorData(data.get());
        ASSERT_TRUE(doc.LoadCommands());
        CSheetCmd* cmd = doc.GetCommand("受注");
        CWorkSheet original = FullForm("月次");
        ASSERT_TRUE(doc.AddForm(cmd, &original)) << c.step;

        // Every value edited, then saved through a form failing at the step.
        CWorkSheet edited = FullForm("月次");
        edited.SetSheetname("別");
        edited.SetDefaultStyle(FullStyle(9));
        edited.AddCell(FullCell(7, CRect(60, 0, 70, 1), "", 9), FALSE);
        edited.SetHeaderMode(TRUE);
        doc.fail = {c.step};
        BOOL saved = FALSE;
        if (c.raises) {
            EXPECT_THROW(doc.SaveForm(cmd, &edited), CSheetComError) << c.step;
        } else {
            saved = doc.SaveForm(cmd, &edited);
        }
        EXPECT_FALSE(saved) << c.step;
        EXPECT_TRUE(edited.GetHeaderMode()) << c.step;
        EXPECT_TRUE(edited.IsModified()) << c.step;

        ComPtr<IDispatch> d;
        info->GetExcelFormFromName(BSTR("月次"), d.put());
        auto stored = QueryAs<IExcelFormInfo>(d.get());
        ASSERT_TRUE(stored) << c.step;
        CWorkSheet read;
        ASSERT_TRUE(doc.LoadWorkSheet(stored.get(), read, cmd)) << c.step;
        SCOPED_TRACE(c.step);
        ExpectSameForm(original, read);
    }
}

// A stored form that cannot be read whole is not handed out for output, and
// the form in the list keeps what it held.
TEST(FailingForms, AFormReadInPartIsNotCopied) {
    for (const char* step :
         {"GetStyleItem", "GetCellItem", "GetSumItem", "GetHeaderCellItem", "GetBookinfoItem"}) {
        auto file = NewCommandFile();
        auto info = AddCommand(file.get(), "受注", Columns());
        auto data = coretest::FakeVantorData::Make();
        data->m_CommandFile = file.get();
        CSheetDoc doc;
        doc.SetVantorData(data.get());
        ASSERT_TRUE(doc.LoadCommands());
        CSheetCmd* cmd = doc.GetCommand("受注");

        auto form = MakeComObject<FailingForm>();
        CWorkSheet full = FullForm("部分");
        ASSERT_TRUE(doc.SaveWorkSheet(form.get(), full));
        LONG index = 0;
        ASSERT_EQ(info->AddExcelForm(static_cast<IExcelFormInfo*>(form.get()), &index), S_OK);
        form->fail = {step};

        ASSERT_EQ(doc.GetFormCount("受注"), 1) << step;
        CWorkSheet target("target");
        target.SetSheetname("元のまま");
        EXPECT_FALSE(doc.GetFormCopy("受注", "部分", target)) << step;
        std::string s;
        target.GetSheetname(s);
        EXPECT_EQ(s, "元のまま") << step;
        CWorkSheet* listed = cmd->FindForm("部分");
        EXPECT_FALSE(listed->IsLoaded()) << step;
        EXPECT_EQ(listed->GetCellCount(), 0) << step;

        // With the form readable again the copy is whole.
        form->fail.clear();
        ASSERT_TRUE(doc.GetFormCopy("受注", "部分", target)) << step;
        ExpectSameForm(full, target);
    }
}
