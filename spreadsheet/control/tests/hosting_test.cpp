// The designer's commands in its spreadsheet-form mode, and its editor's
// start, reach the real control: every member the designer names is one
// the control serves.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "designertest/recording.h"
#include "exsht/exshtdisp.h"

namespace {

// Forwards to the control and keeps every name it did not know and every
// call that failed.
class NameCheck final : public ComImpl<IDispatch> {
  public:
    // Holds the control's dispatch object; each call is passed on to it unchanged and returned as
    // the control's own result, and only the outcome is recorded here.
    explicit NameCheck(ComPtr<IDispatch> inner) : inner_(std::move(inner)) {}
    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT count, LCID lcid,
                          DISPID* ids) override {
        // Only the first name of a batch is looked at: on failure it goes into unknown, and on
        // success ids[0] is mapped back to it so Invoke can record calls by name instead of by id.
        const HRESULT hr = inner_->GetIDsOfNames(riid, names, count, lcid, ids);
        if (FAILED(hr)) unknown.insert(names[0]);
        if (SUCCEEDED(hr)) byId[ids[0]] = names[0];
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) override {
        // A call is recorded in called whether it failed or not; an id never resolved through
        // GetIDsOfNames maps to an empty name, because operator[] inserts one.
        const HRESULT hr = inner_->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
        if (FAILED(hr)) failed.insert(byId[id]);
        called.insert(byId[id]);
        return hr;
    }
    // Filled while the designer runs and read by the test afterwards; only names are kept, so
    // repeated lookups and calls collapse to one entry.
    std::set<std::string> unknown, failed, called;

  private:
    ComPtr<IDispatch> inner_;
    std::map<DISPID, std::string> byId;
};

TEST(Hosting, TheDesignersSpreadsheetModeFindsEveryMemberByName) {
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<designertest::FakeCommand>();
    rig.ctrl().SetCommandInfoPtr(command.get());
    ComPtr<IDispatch> made;
    ASSERT_EQ(CQorExcelSheetDispatch::Create(IID_IDispatch, made.put_void()), S_OK);
    auto check = MakeComObject<NameCheck>(made);
    // The wrapper takes the control's place, so every member the designer resolves or invokes
    // passes through NameCheck on its way to the sheet dispatch object.
    rig.ctrl().neighbours().excel = designer::ExcelSheetControl(ComPtr<IDispatch>(check.get()));

    designer::CVantorCtrl& c = rig.ctrl();
    // Entering the spreadsheet-form mode has to succeed first; the commands below are sent while
    // the display mode is kDisplayExcel.
    ASSERT_EQ(c.EditExcelForm(), S_OK);
    ASSERT_EQ(c.displayMode(), designer::kDisplayExcel);
    BSTR text;
    LONG can = 0;
    SHORT n = 0;
    // The return values and out parameters of these commands are not checked; what matters is that
    // each name they use resolves and each call succeeds.
    c.CanUndo(&text, &can);
    c.CanRedo(&text, &can);
    c.Undo();
    c.Redo();
    c.CanCut(&can);
    c.Cut();
    c.CanCopy(&can);
    c.Copy();
    c.CanPaste(&can);
    c.Paste();
    c.CanDelete(&can);
    c.Delete();
    c.CanSelectAll(&can);
    c.SelectAll();
    c.CanNewForm(BSTR("売上"), &can);
    c.CanOpenForm(&can);
    c.CanRegisterForm(&can);
    c.RegisterForm();
    c.CanRegisterAsForm(&can);
    c.CanDeleteForm(&can);
    c.CheckFormName(BSTR("売上"), BSTR("月報"), &can);
    c.CanSetupFormProperty(&can);
    c.CanAlignObject(&can);
    for (SHORT kind : {0, 1, 3, 4}) c.AlignObject(kind);
    c.CanSetObjectSize(&can);
    for (SHORT kind : {0, 1, 2}) c.SetObjectSize(kind);
    c.CanFormTest(&text, &can);
    c.FormTest();
    c.GetEditFormName(&text);
    c.GetFormCurrentCommandName(&text);
    c.IsFormEnabled(&can);
    c.FormQueryClose(&can);
    c.CanOpenFormProperty(&can);
    c.GetFormNum(&n);
    c.OpenExcelFormEditor(-1);

    EXPECT_EQ(check->unknown, std::set<std::string>{});
    EXPECT_EQ(check->failed, std::set<std::string>{});
    // These members are only a sample that must each have been invoked at least once; other calls
    // are allowed, and any failure was already caught by the failed set above.
    for (const char* member :
         {"Mode", "PassDataSite", "BeginEditForm", "Show", "CanUndo", "GetUndoString", "Cut",
          "CanFormRegister", "FormRegister", "CheckNewFormName", "SetAlignLeft",
          "SetAlignWidthHeight", "CanTest", "TestExec", "QueryClose", "GetEditFormName"}) {
        EXPECT_TRUE(check->called.count(member)) << member;
    }
}

}  // namespace
