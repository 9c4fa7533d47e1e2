// The real form control hosted by the control's window as child 1004: made
// by its ProgID, its events coming back tagged with the child id, and every
// member the designer's form routing, record forwarding and form settings
// call by name found in its dispatch interface. The real spreadsheet control
// beside it as child 1005, taking the designer's export.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "com/controlwindow.h"
#include "core/commandfile.h"
#include "core/guids.h"
#include "designer/font.h"
#include "designer/window/ctrlwnd.h"
#include "designertest/recording.h"
#include "exsht/exshtclass.h"
#include "exsht/exshtguids.h"
#include "formctl/formdisp.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::window {
namespace {

// The hosted control as the designer sees it, keeping every name the
// designer asked for and those the control did not know.
class NameCheck final : public ComImpl<IDispatch> {
  public:
    explicit NameCheck(ComPtr<IDispatch> real) : real_(std::move(real)) {}
    std::set<std::string> asked, unknown;

    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT n, LCID lcid,
                          DISPID* ids) override {
        HRESULT hr = real_->GetIDsOfNames(riid, names, n, lcid, ids);
        if (n > 0 && names[0]) {
            asked.insert(names[0]);
            if (hr == DISP_E_UNKNOWNNAME) unknown.insert(names[0]);
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override {
        return real_->Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

  private:
    ComPtr<IDispatch> real_;
};

class FormHost : public ::testing::Test {
  protected:
    FormHost() {
        ui::SetDesktop(desktop_);
        ui::SetMessageBoxBackend(boxes_);
        ctrl_->ResetState();
        ctrl_->Advise(&events_);
    }
    ~FormHost() override {
        wnd_.reset();
        ctrl_->Unadvise(&events_);
        ui::SetMessageBoxBackend(nullptr);
        ui::SetDesktop(nullptr);
    }
    void Create() {
        ASSERT_TRUE(formctl::RegisterFormControlClass());
        wnd_ = std::make_unique<CVantorCtrlWnd>(*ctrl_);
        ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    }

    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<designertest::CallLog> log_ = std::make_shared<designertest::CallLog>();
    designertest::RecordingEvents events_{log_};
    ComPtr<CVantorCtrl> ctrl_ = MakeComObject<CVantorCtrl>();
    std::unique_ptr<CVantorCtrlWnd> wnd_;
};

TEST_F(FormHost, MadeByItsProgIdAsChild1004WithItsEvents) {
    Create();
    ASSERT_NE(wnd_->Form(), nullptr);
    FormControl& form = ctrl_->neighbours().form;
    ASSERT_TRUE(form);
    ComPtr<IControlWindow> window = ComPtr<IDispatch>(wnd_->Form()).As<IControlWindow>();
    CWnd* child = window->GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetDlgCtrlID(), static_cast<int>(kFormChildId));
    EXPECT_EQ(child->GetParent(), wnd_.get());
    // The control handed it its limits when it took its neighbours.
    SHORT limit = 0;
    form.get_MaxFormNum(&limit);
    SHORT own = 0;
    ctrl_->get_MaxFormNum(&own);
    EXPECT_EQ(limit, own);

    // A closed form in design mode: the form's event becomes the control's.
    log_->clear();
    form.Invoke("FormClose");
    EXPECT_EQ(*log_, std::vector<std::string>{"event.SelChangeObject()"});

    // Gone with the window: nothing calls a control whose window went.
    wnd_.reset();
    EXPECT_FALSE(ctrl_->neighbours().form);
}

TEST_F(FormHost, EveryNameTheDesignerCallsResolves) {
    Create();
    auto check = MakeComObject<NameCheck>(ComPtr<IDispatch>(wnd_->Form()));
    ctrl_->neighbours().form = FormControl(ComPtr<IDispatch>(check.get()));
    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR("A"));
    ctrl_->SetCommandInfoPtr(command.get());

    // The form settings, each read and written once.
#define READ_WRITE(X, kind, Name, dispid, T, member) \
    {                                                \
        T value{};                                   \
        ctrl_->get_##Name(&value);                   \
        ctrl_->put_##Name(value);                    \
    }
    DVANTOR_FORM_DEFAULTS(READ_WRITE, unused)
#undef READ_WRITE
    ctrl_->put_DefaultFormFont(MakeFont().get());
    ctrl_->put_FormImageSelect(TRUE, BSTR("a.bmp"));
    ctrl_->put_FormImageInsert(TRUE, BSTR("a.bmp"));
    ctrl_->put_FormImageDelete(TRUE, BSTR("a.bmp"));
    ctrl_->put_FormImageUpdate(TRUE, BSTR("a.bmp"));
    ctrl_->put_Mode(0);
    ctrl_->put_DateFormat(BSTR("yyyy"));
    ctrl_->put_CopyPrevRecord(TRUE);

    // The form routing, in the form display.
    ASSERT_EQ(ctrl_->EditForm(), S_OK);
    ctrl_->SetDisplayMode(kDisplayForm);
    LONG b = 0;
    BSTR text;
    SHORT s = 0;
    const BSTR a("A"), f("F");
    ctrl_->CanUndo(&text, &b);
    ctrl_->Undo();
    ctrl_->CanRedo(&text, &b);
    ctrl_->Redo();
    ctrl_->CanCut(&b);
    ctrl_->Cut();
    ctrl_->CanCopy(&b);
    ctrl_->Copy();
    ctrl_->CanPaste(&b);
    ctrl_->Paste();
    ctrl_->CanDelete(&b);
    ctrl_->Delete();
    ctrl_->CanSelectAll(&b);
    ctrl_->SelectAll();
    ctrl_->FindString(a, 0, 0, 0, 0, &b);
    ctrl_->ReplaceString(a, f, 0, 0, 0, 0, 0, &s);
    ctrl_->ShowColumnItemList();
    ctrl_->CanNewForm(a, &b);
    ctrl_->NewForm(a);
    ctrl_->CanNewVariableForm(a, &b);
    ctrl_->NewVariableForm(a);
    ctrl_->CanOpenForm(&b);
    ctrl_->OpenForm(a, f);
    ctrl_->CanRegisterForm(&b);
    ctrl_->RegisterForm();
    ctrl_->CanRegisterAsForm(&b);
    ctrl_->RegisterAsForm(f);
    ctrl_->CanDeleteForm(&b);
    ctrl_->DeleteForm();
    ctrl_->CheckFormName(a, f, &b);
    ctrl_->CanSetupFormProperty(&b);
    ctrl_->SetFormProperty();
    ctrl_->CanAlignObject(&b);
    ctrl_->AlignObject(0);
    ctrl_->CanArrangeObject(&b);
    ctrl_->ArrangeObject(0);
    ctrl_->CanSetObjectSize(&b);
    ctrl_->SetObjectSize(0);
    ctrl_->CanSetObjectOrder(&b);
    ctrl_->SetObjectOrder(0);
    ctrl_->FormTest();
    ctrl_->CanFormTest(&text, &b);
    ctrl_->CanFormTabOrder(&text, &b);
    ctrl_->GetEditFormName(&text);
    ctrl_->GetFormCurrentCommandName(&text);
    ctrl_->IsFormEnabled(&b);
    ctrl_->CanOpenFormProperty(&b);
    ctrl_->InsertFormObject(1);
    ctrl_->CanInsertFormObject(&b);
    ctrl_->AutoLayout();
    ctrl_->SetTabOrder();
    ctrl_->AutoTabOrder();
    ctrl_->FormSetupGrid();
    ctrl_->FormCheckGrid();
    ctrl_->FormIsCheckedGrid(&b);
    ctrl_->CanSetFontProperty(&b);
    ctrl_->IsSelectObject(&b);
    ctrl_->CanFormSetupLayout(&b);
    // Record forwarding.
    ctrl_->MoveRecord(-1, &b);
    ctrl_->MarkDeleteRecord(&b);
    ctrl_->InsertRecord(&b);
    ctrl_->HideRecord(&b);
    ctrl_->GetCurrentText(&text);
    ctrl_->MoveToFirstItem(&b);
    ctrl_->MoveToLastItem(&b);
    ctrl_->FormQueryClose(&b);

    std::string unknown;
    for (const std::string& name : check->unknown) unknown += name + " ";
    EXPECT_EQ(unknown, "");
    // The routing reached the control: a good share of its members.
    EXPECT_GT(check->asked.size(), 100u);
    ctrl_->SetCommandInfoPtr(nullptr);
}

TEST_F(FormHost, TheSpreadsheetControlIsMadeByItsProgIdAndTakesAnExport) {
    ASSERT_TRUE(exsht::RegisterExcelSheetControlClass());
    Create();
    ASSERT_NE(wnd_->Excel(), nullptr);
    ExcelSheetControl& excel = ctrl_->neighbours().excel;
    ASSERT_TRUE(excel);
    // Child 1005, hidden, with its two panes.
    ComPtr<IControlWindow> window = ComPtr<IDispatch>(wnd_->Excel()).As<IControlWindow>();
    ASSERT_TRUE(window);
    CWnd* child = window->GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetDlgCtrlID(), static_cast<int>(kExcelChildId));
    EXPECT_EQ(child->GetParent(), wnd_.get());
    EXPECT_FALSE(child->IsWindowVisible());
    EXPECT_NE(child->GetDlgItem(exsht::kCommandTreeId), nullptr);
    EXPECT_NE(child->GetDlgItem(exsht::kLayoutPaneId), nullptr);
    // The spreadsheet-form editor shows it over the whole client area.
    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR("A"));
    ctrl_->SetCommandInfoPtr(command.get());
    ASSERT_EQ(ctrl_->EditExcelForm(), S_OK);
    EXPECT_TRUE(child->IsWindowVisible());
    CRect shown, client;
    child->GetWindowRect(&shown);
    wnd_->ScreenToClient(&shown);
    wnd_->GetClientRect(&client);
    EXPECT_EQ(shown, client);
    ctrl_->SetCommandInfoPtr(nullptr);
    SHORT limit = 0;
    excel.get_MaxFormNum(&limit);
    SHORT own = 0;
    ctrl_->get_MaxFormNum(&own);
    EXPECT_EQ(limit, own);

    // An unattended export as the program's DDE command asks it: the book
    // the control added is saved under the book's name.
    testsupport::TempFolder dir;
    const std::string path = (dir / "book.xlsx").string();
    excel.put_Mode(1);
    LONG result = -1;
    ASSERT_EQ(excel.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, BSTR(path), BSTR("S"), 1, 1,
                                      TRUE, &result),
              S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The destination with a form reaches the control's output through a
    // form: a command the control does not know is passed over quietly.
    result = -1;
    ASSERT_EQ(excel.ExecuteExcelOutput(BSTR("無い"), BSTR("月報"), -1, -1, -1, -1, &result), S_OK);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(excel.ExecuteExcelOutputToFetch(BSTR("無い"), BSTR(""), -1, -1, -1, -1, &result),
              S_OK);

    wnd_.reset();
    EXPECT_FALSE(ctrl_->neighbours().excel);
}

}  // namespace

}  // namespace designer::window
