// The form dialogs over the real control and command model: the refusals of
// the new dialogs, the open dialog's lists, the register dialog's name
// checks, and a command file the dialogs cannot reach.
#include <gtest/gtest.h>

#include "app/forms/formdialogs.h"
#include "commandstest.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "designer/context.h"
#include "designer/hosted.h"

namespace {

class FormDialogs : public ::testing::Test {
  protected:
    FormDialogs() {
        runner_ = std::make_shared<ScriptedDialogRunner>();
        SetDialogRunner(runner_);
    }
    ~FormDialogs() override { SetDialogRunner(nullptr); }
    _DVantor* ctrl() { return &rig_.ctrl(); }

    ComPtr<ICommandInfo> Command(const std::string& name, const std::string& userSql = "") {
        commandstest::Built b;
        b.name = name;
        b.userSql = userSql;
        return commandstest::AddCommand(rig_.file.get(), b);
    }
    // Forms of a kind (0 data entry, 1 condition input) named prefix1...
    static void AddForms(ICommandInfo* command, const std::string& prefix, int count,
                         SHORT type = 0) {
        for (int i = 1; i <= count; ++i) {
            ComPtr<IDispatch> made;
            command->CreateForm(made.put());
            ComPtr<IFormInfo> form = made.As<IFormInfo>();
            form->put_Name(BSTR(prefix + std::to_string(i)));
            form->put_Type(type);
            LONG index = -1;
            command->AddForm(form.get(), &index);
        }
    }
    static void AddSheetForms(ICommandInfo* command, int count) {
        for (int i = 1; i <= count; ++i) {
            ComPtr<IDispatch> made;
            command->CreateExcelForm(made.put());
            ComPtr<IExcelFormInfo> form = made.As<IExcelFormInfo>();
            form->put_Name(BSTR("S" + std::to_string(i)));
            LONG index = -1;
            command->AddExcelForm(form.get(), &index);
        }
    }

    // The designer on its form screen, its form control editing that form
    // of that command.
    void EditingForm(const std::string& command, const std::string& form) {
        rig_.ctrl().SetDisplayMode(designer::kDisplayForm);
        rig_.rig.form->Script("GetEditFormName", designer::ArgText(BSTR(form)));
        rig_.rig.form->Script("GetCurrentCommandName", designer::ArgText(BSTR(command)));
    }

    commandstest::Rig rig_;
    std::shared_ptr<ScriptedDialogRunner> runner_;
};

TEST_F(FormDialogs, NewDialogsRefuseNoChoiceUserSqlAndAFullCommand) {
    AddForms(Command("満杯").get(), "F", kMaxFormsPerCommand);
    Command("手書き", "SELECT 1");
    AddSheetForms(Command("空き").get(), kMaxFormsPerCommand);
    struct Case {
        bool sheet;
        int pick;  // -1: nothing chosen
        const char* message;
    };
    const std::string full = TooManyFormsMessage();
    EXPECT_NE(full.find("フォームの数は 20です。"), std::string::npos) << full;
    const Case cases[] = {
        {false, -1, "コマンドを選択してください。"},
        {false, 1,
         "ユーザー作成コマンドではフォームを作成できません。\n他のコマンドを選択してください。"},
        {false, 0, full.c_str()},
        // The spreadsheet dialog counts the spreadsheet forms instead.
        {true, 2, full.c_str()},
        {true, -1, "コマンドを選択してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sheet) + "/" + std::to_string(c.pick));
        std::unique_ptr<CFormNewDlg> dialog = c.sheet
                                                  ? std::make_unique<CExcelFormNewDlg>(ctrl(), "")
                                                  : std::make_unique<CFormNewDlg>(ctrl(), "");
        runner_->Script([&](CQorModal& d) {
            EXPECT_EQ(d.Item(IDC_FORM_COMMANDS).list,
                      (std::vector<std::string>{"満杯", "手書き", "空き"}));
            // No preset name: nothing selected, OK off until a choice.
            EXPECT_FALSE(d.Item(IDOK).enabled);
            if (c.pick >= 0) {
                d.OnItemSelChange(IDC_FORM_COMMANDS, c.pick);
                EXPECT_TRUE(d.Item(IDOK).enabled);
            }
            d.OnOK();
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.GetFocusId(), IDC_FORM_COMMANDS);
            d.OnCancel();
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_EQ(rig_.Boxes(), (std::vector<std::string>{c.message}));
    }
}

TEST_F(FormDialogs, TheNewDialogSelectsTheCurrentCommandAndCountsSheetForms) {
    Command("売上");
    AddSheetForms(Command("仕入").get(), 3);
    CExcelFormNewDlg dialog(ctrl(), "仕入");
    runner_->Script([&](CQorModal& d) {
        EXPECT_EQ(d.Item(IDC_FORM_COMMANDS).sel, 1);
        EXPECT_TRUE(d.Item(IDOK).enabled);
        d.OnCancel();
    });
    dialog.DoModal();
    std::string text;
    WORD kind = 0, count = 0;
    ASSERT_TRUE(dialog.List().GetItem(1, text, &kind, &count));
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(dialog.List().GetItem(0, text, &kind, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(FormDialogs, TheOpenListsFollowTheCommandAndAskForAForm) {
    auto sales = Command("売上");
    AddForms(sales.get(), "F", 2);
    AddForms(sales.get(), "条件", 1, 1);
    Command("仕入");
    AddSheetForms(Command("在庫").get(), 2);
    CFormOpenDlg dialog(ctrl());
    runner_->Script([&](CQorModal& d) {
        EXPECT_EQ(d.Item(IDC_FORM_COMMANDS).sel, 0);
        // Data-entry forms first, then the condition input forms.
        EXPECT_EQ(d.Item(IDC_FORM_FORMS).list, (std::vector<std::string>{"F1", "F2", "条件1"}));
        EXPECT_EQ(d.Item(IDC_FORM_FORMS).sel, 0);
        EXPECT_TRUE(d.Item(IDOK).enabled);
        // A command without forms: nothing to open.
        d.OnItemSelChange(IDC_FORM_COMMANDS, 1);
        EXPECT_TRUE(d.Item(IDC_FORM_FORMS).list.empty());
        EXPECT_FALSE(d.Item(IDOK).enabled);
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        d.OnItemSelChange(IDC_FORM_COMMANDS, 0);
        d.OnItemSelChange(IDC_FORM_FORMS, 2);
        d.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetCommandName(), "売上");
    EXPECT_EQ(dialog.GetFormName(), "条件1");
    EXPECT_EQ(rig_.Boxes(), (std::vector<std::string>{"フォームを選択してください。"}));

    CExcelFormOpenDlg sheets(ctrl());
    runner_->Script([&](CQorModal& d) {
        EXPECT_TRUE(d.Item(IDC_FORM_FORMS).list.empty());
        d.OnItemSelChange(IDC_FORM_COMMANDS, 2);
        EXPECT_EQ(d.Item(IDC_FORM_FORMS).list, (std::vector<std::string>{"S1", "S2"}));
        d.OnOK();
    });
    ASSERT_EQ(sheets.DoModal(), IDOK);
    EXPECT_EQ(sheets.GetFormName(), "S1");
}

// The form being edited is left out of the open list; when it is its
// command's only form the list is empty, yet OK stays on and asks for a form.
TEST_F(FormDialogs, TheOnlyFormBeingEditedLeavesAnEmptyListWithOkOn) {
    AddForms(Command("売上").get(), "F", 1);
    EditingForm("売上", "F1");
    CFormOpenDlg dialog(ctrl());
    runner_->Script([&](CQorModal& d) {
        EXPECT_TRUE(d.Item(IDC_FORM_FORMS).list.empty());
        EXPECT_TRUE(d.Item(IDOK).enabled);
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocusId(), IDC_FORM_FORMS);
        d.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(rig_.Boxes(), (std::vector<std::string>{"フォームを選択してください。"}));
}

// A free name the control cannot register under (its command is full) is
// refused with the form limit; the dialog stays with the focus on the name.
TEST_F(FormDialogs, AFreeNameTheControlCannotRegisterShowsTheFormLimit) {
    Command("売上");
    EditingForm("売上", "F1");
    rig_.rig.form->Script("CheckNewFormName", designer::ArgLong(TRUE));
    rig_.rig.form->Script("CanFormRegisterAs", designer::ArgLong(FALSE));
    CFormRegisterDlg dialog(ctrl());
    runner_->Script([&](CQorModal& d) {
        EXPECT_EQ(d.Item(IDC_FORM_NAME).text, "F1");
        d.OnItemText(IDC_FORM_NAME, "F2");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocusId(), IDC_FORM_NAME);
        d.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.Overwrite());
    EXPECT_EQ(rig_.Boxes(), (std::vector<std::string>{TooManyFormsMessage()}));
}

TEST_F(FormDialogs, ARegisterNameOfBlanksIsEmptyAndATakenOneAsksToOverwrite) {
    Command("売上");
    struct Case {
        const char* typed;
        int answer;  // to the overwrite question; 0 when none is asked
        bool ended;
        std::vector<std::string> boxes;
    };
    const std::string taken = "F1 はすでに存在します。\n上書きしますか？";
    // Without a form being edited the control finds every name taken.
    const Case cases[] = {
        {"   ", 0, false, {"フォーム名を入力してください。"}},
        // Full-width blanks are blanks too, at either end.
        {"\u3000 \u3000", 0, false, {"フォーム名を入力してください。"}},
        {"\u3000F1 ", IDNO, false, {taken}},
        {" F1 ", IDNO, false, {taken}},
        {"F1", IDYES, true, {taken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.answer) rig_.boxes->Answer(c.answer);
        CFormRegisterDlg dialog(ctrl());
        runner_->Script([&](CQorModal& d) {
            d.OnItemText(IDC_FORM_NAME, c.typed);
            d.OnOK();
            EXPECT_EQ(d.IsEnded(), c.ended);
            if (!c.ended) d.OnCancel();
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.Overwrite(), c.ended);
        if (c.ended) {
            EXPECT_EQ(dialog.GetFormName(), "F1");
        }
        EXPECT_EQ(rig_.Boxes(), c.boxes);
    }
}

TEST_F(FormDialogs, AMissingCommandFileShowsItsErrorAndNoDialog) {
    Command("売上");
    rig_.rig.data->commandFile = nullptr;
    CFormOpenDlg open(ctrl());
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(runner_->Shown().empty());
    const auto boxes = rig_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    for (const std::string& text : boxes)
        EXPECT_EQ(text.rfind(app::formtexts::kFormSourceUnreadable, 0), 0u) << text;
}

}  // namespace
