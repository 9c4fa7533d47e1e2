// The condition entry dialog on Qt's widgets, offscreen: typing into the
// generated form and pressing its buttons, the defaults of user SQL, Tab
// around the form, a form larger than the screen, and the dynamic choices of
// a combo box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "fakecommand.h"
#include "form/controls.h"
#include "form/variableform.h"
#include "formhost.h"
#include "formtest.h"
#include "shared/runctl.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/stdctrl.h"
#include "ui/system.h"

namespace {

// The Qt widget of a run-time control: the one of its kind at its place on
// the form window.
template <class W>
W* Find(CFeControl* c) {
    CWnd* ctl = c->GetRunControl();
    CWnd* canvas = ctl->GetParent();
    QWidget* root = ui::qt::ClientWidget(canvas);
    CRect r;
    ctl->GetWindowRect(&r);
    // The window rectangle is in screen coordinates, so it is turned into form client coordinates.
    // Each widget's top-left, mapped into the root, is compared against it; the first match is
    // returned, and null if none.
    canvas->ScreenToClient(&r);
    for (W* w : root->findChildren<W*>()) {
        if (w->mapTo(root, QPoint(0, 0)) == QPoint(r.left, r.top)) return w;
    }
    return nullptr;
}

// A click on a run-time button, which is a window of its own.
void Click(CFeControl* c) {
    QWidget* w = ui::qt::ClientWidget(c->GetRunControl());
    ASSERT_NE(w, nullptr);
    // The click lands at (5, 5), just inside the widget's corner.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
}

class VariableDialog : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // Variables 7 and 9 of the fake command are copied into the host's list with the same ID,
        // item name, data type and operator. GenerateForm builds its fields from that list.
        command = MakeComObject<formtest::VariableCommand>();
        command->variables[7] = {2, "社員名", 0, "", ""};
        command->variables[9] = {3, "価格", 4, "", ""};
        for (auto& [id, v] : command->variables) {
            auto info = std::make_unique<CVariableInfo>();
            info->SetID(id);
            info->SetItemName(v.item);
            info->SetDataType(v.type);
            info->SetOperator(v.op);
            host.variables.Add(std::move(info));
        }
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
    }
    void TearDown() override {
        ui::SetMessageBoxBackend(nullptr);
        // The dialog changes the static run mode and scroll origin. Both are put back so later
        // tests start in design mode at origin 0.
        CFeBaseObject::SetRunMode(FALSE);
        CFeBaseObject::SetScrollOrigin(CPoint());
    }
    // Runs the dialog over the generated form; act runs once it is up.
    INT_PTR Run(std::function<void(CVariableDlg&)> act) {
        CVariableDlg dlg(&host, command.get(), nullptr);
        dlg.GenerateForm(host.variables, CLayoutData());
        // act runs inside the dialog's modal loop. If act did not end the dialog,
        // EndDialog(IDRETRY) does so, letting DoModal return. dlg is captured by reference, which
        // holds because dlg lives until DoModal returns.
        QTimer::singleShot(0, [&] {
            act(dlg);
            if (!dlg.IsEnded()) dlg.EndDialog(IDRETRY);
        });
        return dlg.DoModal();
    }
    static CFeControl* Control(CVariableDlg& dlg, int tab) {
        // Fields are looked up by tab index. Here 1 and 2 are the two variables, 3 ends the dialog
        // with IDOK, and 4 ends it with IDCANCEL.
        return dlg.GetFormWnd().FindControlByTabIndex(tab);
    }

    formtest::FakeFormHost host;
    ComPtr<formtest::VariableCommand> command;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

TEST_F(VariableDialog, TypedValuesAndSearchWriteTheCommandAndCancelNothing) {
    const INT_PTR answer = Run([&](CVariableDlg& dlg) {
        // The form has two fields and two buttons, and focus starts on tab 1.
        ASSERT_EQ(dlg.GetFormWnd().GetRunControls().size(), 4u);
        EXPECT_EQ(dlg.GetFormWnd().GetCurrentControlID(), Control(dlg, 1)->GetRunControlID());
        QTest::keyClicks(Find<QLineEdit>(Control(dlg, 1)), "Yamada");
        QTest::keyClicks(Find<QLineEdit>(Control(dlg, 2)), "500");
        Click(Control(dlg, 3));
    });
    EXPECT_EQ(answer, IDOK);
    // Values are stored under the variable IDs. Variable 9 also gets a display text.
    EXPECT_EQ(command->values[7], "Yamada");
    EXPECT_EQ(command->values[9], "500");
    EXPECT_EQ(command->displays[9], "500");

    command->values.clear();
    command->displays.clear();
    // Cancel stores nothing, even though text was typed.
    const INT_PTR cancelled = Run([&](CVariableDlg& dlg) {
        QTest::keyClicks(Find<QLineEdit>(Control(dlg, 1)), "Suzuki");
        Click(Control(dlg, 4));
    });
    EXPECT_EQ(cancelled, IDCANCEL);
    EXPECT_TRUE(command->values.empty());
    EXPECT_TRUE(command->displays.empty());
}

TEST_F(VariableDialog, UserSqlFillsDefaultsAndRefusesBlanksWithout) {
    // Under the user SQL kind, a blank with a default takes the default, and a blank without one
    // is refused.
    command->kind = ZAN_COM_USER;
    command->variables[7].def = "既定";
    // 9 has no default: the dialog stays open with the message.
    Run([&](CVariableDlg& dlg) {
        Control(dlg, 1)->SetValue("");
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        ASSERT_EQ(boxes->Shown().size(), 1u);
        EXPECT_EQ(boxes->Shown()[0].text, "空白値は指定出来ません。");
        // Focus moves to the refused field, tab 2.
        EXPECT_EQ(dlg.GetFormWnd().GetCurrentControlID(), Control(dlg, 2)->GetRunControlID());
        Control(dlg, 2)->SetValue("10");
        dlg.OnOK();
        EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(command->values[7], "既定");
    EXPECT_EQ(command->values[9], "10");

    // A command built from the model stores blanks as they are.
    command->kind = ZAN_COM_AUTO;
    command->values.clear();
    boxes->Clear();
    // Under ZAN_COM_AUTO no message is shown, and both blanks are stored as empty strings.
    Run([&](CVariableDlg& dlg) {
        // The default was put in when the dialog opened.
        EXPECT_EQ(Control(dlg, 1)->GetValue(), "既定");
        Control(dlg, 1)->SetValue("");
        dlg.OnOK();
    });
    EXPECT_TRUE(boxes->Shown().empty());
    EXPECT_EQ(command->values[7], "");
    EXPECT_EQ(command->values[9], "");
}

TEST_F(VariableDialog, TabWrapsAndStepsOverGaps) {
    Run([&](CVariableDlg& dlg) {
        CVariableFormWnd& form = dlg.GetFormWnd();
        auto tabTo = [&](int tab, bool shift) {
            // wParam 1 steps back, as with Shift, and lParam is the ID of the control tabbed from.
            // The lambda returns the tab index of the control now current.
            form.SendMessage(WM_RUNCTL_TAB, shift ? 1 : 0, Control(dlg, tab)->GetRunControlID());
            return form.FindControlByID(form.GetCurrentControlID())->GetTabIndex();
        };
        // From the last field, 4, the step wraps to 1; Shift from 1 wraps back to 4.
        EXPECT_EQ(tabTo(4, false), 1);
        EXPECT_EQ(tabTo(1, true), 4);
        EXPECT_EQ(tabTo(2, false), 3);
        // Numbers 1, 2, 5, 9: the next existing one, wrapping to the lowest.
        Control(dlg, 3)->SetTabIndex(5);
        Control(dlg, 4)->SetTabIndex(9);
        EXPECT_EQ(tabTo(2, false), 5);
        EXPECT_EQ(tabTo(5, false), 9);
        EXPECT_EQ(tabTo(9, false), 1);
        EXPECT_EQ(tabTo(1, true), 9);
        EXPECT_EQ(tabTo(9, true), 5);
    });
}

TEST_F(VariableDialog, AFormLargerThanTheScreenGetsTheWorkAreaAndScrollBars) {
    // Sixty more variables, IDs 100 to 159, make the generated form taller than the work area.
    for (LONG id = 100; id < 160; ++id) {
        auto info = std::make_unique<CVariableInfo>();
        info->SetID(id);
        info->SetItemName("項目" + std::to_string(id));
        host.variables.Add(std::move(info));
    }
    const CRect work = ui::GetDesktop().WorkArea();
    Run([&](CVariableDlg& dlg) {
        CRect r;
        dlg.GetWindowRect(&r);
        EXPECT_EQ(r.Height(), work.Height());
        EXPECT_LE(r.Width(), work.Width());
        EXPECT_GE(r.top, work.top);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        dlg.GetFormWnd().GetScrollInfo(SB_VERT, &info);
        // The page is smaller than nMax + 1, so part of the form is out of view and must be
        // scrolled.
        EXPECT_LT(static_cast<int>(info.nPage), info.nMax + 1);
        // Tab to the last field brings it into view.
        CVariableFormWnd& form = dlg.GetFormWnd();
        // Shift-tab from the first field wraps to the last one, far down the form, and the form
        // scrolls down to it.
        form.SendMessage(WM_RUNCTL_TAB, 1, Control(dlg, 1)->GetRunControlID());
        EXPECT_GT(CFeBaseObject::GetScrollY(), 0);
    });
}

TEST_F(VariableDialog, DynamicComboRunsOnceWithTheTextAndAgainOnlyWithCtrl) {
    auto data = MakeComObject<formtest::RowsData>();
    // RowsData records each run of the dynamic command in runs and answers with rows. The host is
    // given both the data and the command.
    host.data = ComPtr<IVantorData>(data.get());
    host.command = ComPtr<ICommandInfo>(command.get());
    command->variables[7].dynamic = "社員一覧";
    // Both the command's variable 7 and the host's variable info name 社員一覧 as their dynamic
    // command.
    host.variables.FindByID(7)->SetDynamicCommand("社員一覧");
    // A variable form holding one drop-down combo named Combo1 is built and loaded with LoadForm,
    // instead of being generated.
    auto form = formtest::NewFormInfo();
    form->put_Type(form::kFormVariable);
    form->put_Name(BSTR(std::string("V")));
    auto o = formtest::NewFormObject();
    o->put_Type(7);
    o->put_Name(BSTR(std::string("Combo1")));
    o->put_ID(7);
    o->put_ItemIndex(0);
    o->put_Width(400);
    o->put_Height(60);
    o->put_ComboStyle(form::kComboDropDown);
    LONG index = 0;
    form->AddObject(o.get(), &index);

    CVariableDlg dlg(&host, command.get(), nullptr);
    ASSERT_TRUE(dlg.LoadForm(form.get()));
    QTimer::singleShot(0, [&] {
        CVariableFormWnd& wnd = dlg.GetFormWnd();
        CFeControl* c = Control(dlg, 1);
        ASSERT_NE(c, nullptr);
        // Filled once when made, with no search text.
        EXPECT_EQ(data->runs, std::vector<std::string>{"社員一覧|"});
        auto* combo = static_cast<CComboBox*>(c->GetRunControl());
        EXPECT_EQ(combo->GetCount(), 0);
        data->rows = {{"山田", "1"}};
        c->SetValue("山");
        // The drop-down notification is sent as the form window would receive it: the control ID
        // and CBN_DROPDOWN in wParam, and the combo's handle in lParam.
        const WPARAM drop = MAKEWPARAM(c->GetRunControlID(), CBN_DROPDOWN);
        wnd.SendMessage(WM_COMMAND, drop, reinterpret_cast<LPARAM>(combo->m_hWnd));
        // The edit part's text 山 is passed to the run, and the single row answered becomes the one
        // item.
        EXPECT_EQ(data->runs.back(), "社員一覧|山\t");
        EXPECT_EQ(combo->GetCount(), 1);
        // Items present: nothing more unless Ctrl is held.
        wnd.SendMessage(WM_COMMAND, drop, reinterpret_cast<LPARAM>(combo->m_hWnd));
        EXPECT_EQ(data->runs.size(), 2u);
        data->columns = 1;
        data->rows = {{"佐藤"}, {"鈴木"}};
        // GetKeyState is checked before relying on the Ctrl press, so that an unseen Ctrl reports
        // a failure instead of wrong counts.
        QTest::keyPress(Find<QComboBox>(c), Qt::Key_Control, Qt::ControlModifier);
        if (GetKeyState(VK_CONTROL) & 0x8000) {
            wnd.SendMessage(WM_COMMAND, drop, reinterpret_cast<LPARAM>(combo->m_hWnd));
            EXPECT_EQ(data->runs.size(), 3u);
            // One column: the text is the value too.
            EXPECT_EQ(combo->GetCount(), 2);
            std::string value;
            static_cast<CQorComboBoxEx*>(combo)->GetValue(1, value);
            EXPECT_EQ(value, "鈴木");
        } else {
            ADD_FAILURE() << "Ctrl not seen as held";
        }
        // Ctrl is released so the held state does not carry over.
        QTest::keyRelease(Find<QComboBox>(c), Qt::Key_Control);
        // The dialog is ended from inside its own loop, so DoModal returns.
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
