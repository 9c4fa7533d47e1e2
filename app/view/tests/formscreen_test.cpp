// The form-design screens' commands over the real control, whose hosted form
// and spreadsheet controls answer as scripted: what each screen enables,
// the element marks, the popup entries, the undo and test texts with their
// names, the three-state font toggles and the format bar's face.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "app/frame/toolbar.h"
#include "app/macro/macrowizard.h"
#include "core/columncondition.h"
#include "ui/module.h"
#include "viewfixture.h"

namespace {

using namespace viewtest;

// Wraps a 32-bit integer as a VT_I4 VARIANT, the form in which these tests script most of the
// hosted controls' answers.
VARIANT Long(LONG v) {
    VARIANT out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

// Wraps a string as a VT_BSTR VARIANT, used here to script a text answer such as the selected font
// face.
VARIANT Text(const std::string& v) {
    VARIANT out;
    out.vt = VT_BSTR;
    out.bstrVal = BSTR(v);
    return out;
}

// The fixture creates a view on a command file over table t, with recording form and sheet
// controls. These controls answer from scripts and write each call they get into the shared log_.
class FormScreen : public ViewTest {
  protected:
    // The scripted runner stays installed for the whole test, so the dialogs the view opens go to
    // runner_'s scripts. The destructor removes it again so that no later test inherits it.
    FormScreen() { SetDialogRunner(runner_); }
    ~FormScreen() override { SetDialogRunner(nullptr); }
    void SetUp() override {
        ASSERT_TRUE(db_.ok());
        db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
        view_ = std::make_unique<app::CVantorView>(app_, profile_, host_);
        view_->SetFrame(&frame_);
        view_->SetFileChooser(&chooser_);
        // Neighbours gives the view its grid, form and sheet controls, together with the panes,
        // the logon dialogs and the launcher. OnCreate must return 0 before any test can go on.
        designer::Neighbours n;
        n.grid = designer::SheetControl(ComPtr<IDispatch>(grid_.get()), grid_.get());
        n.form = designer::FormControl(ComPtr<IDispatch>(form_.get()), form_.get());
        n.excel = designer::ExcelSheetControl(ComPtr<IDispatch>(excel_.get()), excel_.get());
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        n.launcher = launcher_;
        ASSERT_EQ(view_->OnCreate(std::move(n)), 0);
        _DVantor& c = ctrl();
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(db_.logon().server));
        c.put_AutoLoginUserID(BSTR(db_.logon().user));
        c.put_AutoLoginPassword(BSTR(db_.logon().password));
        // The file made here holds command c, which the condition test later fetches by that name.
        NewFileWithCommand("t", "c");
        // Both hosted controls get the same yes answers to these questions. The answers that only
        // the form control gives follow the loop.
        for (auto* hosted : {form_.get(), excel_.get()}) {
            hosted->Script("IsFormEnabled", Long(1));
            hosted->Script("CanArrangePosition", Long(1));
            hosted->Script("CanArrangeSize", Long(1));
            hosted->Script("CanFormNew", Long(1));
            hosted->Script("QueryClose", Long(1));
        }
        // With ReadyObjectType scripted as 3, the element test expects only ID_OBJECT_LINE to show
        // as checked.
        form_->Script("ReadyObjectType", Long(3));
        form_->Script("CanVFormNew", Long(1));
        form_->Script("CanSetFontProperty", Long(1));
        form_->Script("IsSelectObject", Long(1));
    }
    bool Enabled(UINT id) { return State(id).enabled; }
    // Calls to the hosted controls since the last look.
    std::vector<std::string> HostedCalls() {
        std::vector<std::string> calls;
        // This keeps only the entries that begin with "form." or "excel.", then clears the whole
        // log. Each call therefore sees only what happened since the previous one, and a bare call
        // works as a reset.
        for (const std::string& e : *log_)
            if (e.rfind("form.", 0) == 0 || e.rfind("excel.", 0) == 0) calls.push_back(e);
        log_->clear();
        return calls;
    }
    // Matches by prefix, so "form.VFormNew" also matches "form.VFormNew(c)", and
    // "form.ReadyObjectType=" matches any value that was set.
    static bool Has(const std::vector<std::string>& calls, const std::string& start) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    }

    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    // Each recorder logs under its own name as a prefix into the shared log_, which is what
    // HostedCalls filters on.
    ComPtr<designertest::RecordingControl> form_ =
        MakeComObject<designertest::RecordingControl>("form", log_);
    ComPtr<designertest::RecordingControl> excel_ =
        MakeComObject<designertest::RecordingControl>("excel", log_);
};

TEST_F(FormScreen, EachScreenEnablesItsCommands) {
    struct Case {
        UINT id;
        bool main;
        bool form;
        bool sheet;
    };
    // The control answers yes to every question asked above.
    const Case cases[] = {
        {app::ID_EDIT_FORM, true, true, true},
        {app::ID_EDIT_EXCEL_FORM, true, true, true},
        {app::ID_NEW_FORM, false, true, true},
        {app::ID_NEW_VARIABLE_FORM, false, true, true},  // screen 2 asks nothing
        {app::ID_ALIGN_LEFT, false, true, true},
        {app::ID_ALIGN_CENTER, false, true, false},
        {app::ID_ALIGN_MIDDLE, false, true, false},
        {app::ID_SIZE_BOTH, false, true, true},
        {app::ID_OBJECT_LINE, false, true, false},
        {app::ID_OBJECT_SELECT, false, true, false},
    };
    // expected is a pointer to member, so one lambda can check whichever column of cases the
    // current screen needs. A failure message names both the screen and the command id.
    const auto check = [&](const char* screen, bool Case::*expected) {
        for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.*expected) << screen << " " << c.id;
    };
    check("main", &Case::main);
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    EXPECT_EQ(frame_.screen, app::SCREEN_FORM);
    check("form", &Case::form);
    // ID_HOME goes back to the main screen before the sheet-form screen is opened.
    ASSERT_TRUE(view().Execute(app::ID_HOME));
    ASSERT_TRUE(view().Execute(app::ID_EDIT_EXCEL_FORM));
    EXPECT_EQ(frame_.screen, app::SCREEN_SHEET_FORM);
    // The log is cleared before the checks and again after them, so the last look covers only the
    // single Enabled call on ID_NEW_FORM.
    HostedCalls();
    check("sheet", &Case::sheet);
    // On screen 2 "新規(&N)..." asks the control nothing.
    HostedCalls();
    EXPECT_TRUE(Enabled(app::ID_NEW_FORM));
    // The item is enabled even though the sheet control was never asked CanFormNew.
    EXPECT_FALSE(Has(HostedCalls(), "excel.CanFormNew"));
}

TEST_F(FormScreen, ElementItemsFollowTheReadyTypeAndOffWithoutAForm) {
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    const UINT elements[] = {app::ID_OBJECT_SELECT, app::ID_OBJECT_LABEL, app::ID_OBJECT_LINE,
                             app::ID_OBJECT_RECTANGLE, app::ID_OBJECT_IMAGE};
    // Only the line item is checked, which matches the ReadyObjectType of 3 scripted in SetUp.
    for (UINT id : elements) EXPECT_EQ(State(id).check, id == app::ID_OBJECT_LINE ? 1 : 0) << id;
    ASSERT_TRUE(view().Execute(app::ID_OBJECT_LABEL));
    // Choosing the label item sends the new ready type, 1, to the form control.
    EXPECT_TRUE(Has(HostedCalls(), "form.ReadyObjectType=1"));
    // An answer of -1 stands for having no form, and every element item must then be disabled.
    form_->Script("ReadyObjectType", Long(-1));
    for (UINT id : elements) EXPECT_FALSE(Enabled(id)) << id;
    // Chosen anyway (a stale toolbar), nothing reaches the control.
    ASSERT_TRUE(view().Execute(app::ID_OBJECT_LABEL));
    EXPECT_FALSE(Has(HostedCalls(), "form.ReadyObjectType="));
}

TEST_F(FormScreen, TheConditionFormItemMakesTheChosenCommandsFormOnScreenOneOnly) {
    // The dialog takes only a command with a variable condition.
    ComPtr<ICommandFile> file;
    view().control()->GetCommandFilePtr(&file);
    ComPtr<IDispatch> made;
    file->GetCommand(BSTR("c"), made.put());
    ComPtr<IDispatch> column;
    made.As<ICommandInfo>()->GetColumn(0, FALSE, column.put());
    ComPtr<IColumnCondition> condition;
    // The condition is created as its own COM object, marked as variable with id 1, and added to
    // the first column of c. at receives the position where it was added.
    ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
    condition->put_Operator(0);
    condition->put_Variable(TRUE);
    condition->put_VariableID(1);
    LONG at = -1;
    column.As<IColumnInfo>()->AddCondition(condition.get(), &at);

    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    HostedCalls();
    struct Case {
        const char* name;
        std::function<void(CQorModal&)> answer;
        bool made;
    };
    const Case cases[] = {
        // OK on the current command, which the dialog was opened with.
        {"ok", [](CQorModal& d) { d.OnOK(); }, true},
        {"cancel", [](CQorModal& d) { d.OnCancel(); }, false},
    };
    for (const Case& c : cases) {
        // Each pass queues one dialog answer. The runner passes the dialog to the lambda, which
        // checks that it is a CVFormNewDlg and then answers it with OK or Cancel.
        runner_->Script([&](CQorModal& d) {
            EXPECT_NE(dynamic_cast<app::CVFormNewDlg*>(&d), nullptr) << c.name;
            c.answer(d);
        });
        ASSERT_TRUE(view().Execute(app::ID_NEW_VARIABLE_FORM));
        EXPECT_EQ(runner_->Shown().back(), app::CVFormNewDlg::IDD) << c.name;
        // Only OK makes the form control create a condition form for c; after Cancel no VFormNew
        // call is logged.
        EXPECT_EQ(Has(HostedCalls(), "form.VFormNew(c)"), c.made) << c.name;
    }
    // After both passes nothing unexpected has reached the runner, and no message box has been
    // shown.
    EXPECT_EQ(runner_->Unexpected(), 0);
    EXPECT_TRUE(boxes_->Shown().empty());
    // Once CanVFormNew answers 0, the item is disabled on screen one.
    form_->Script("CanVFormNew", Long(0));
    EXPECT_FALSE(Enabled(app::ID_NEW_VARIABLE_FORM));

    // Screen 2 enables the item, but a condition form has no place there.
    ASSERT_TRUE(view().Execute(app::ID_HOME));
    ASSERT_TRUE(view().Execute(app::ID_EDIT_EXCEL_FORM));
    HostedCalls();
    ASSERT_TRUE(view().Execute(app::ID_NEW_VARIABLE_FORM));
    // Shown still holds only the two dialogs from screen one, so no dialog opened here and neither
    // control received VFormNew.
    EXPECT_EQ(runner_->Shown().size(), 2u);
    const std::vector<std::string> calls = HostedCalls();
    EXPECT_FALSE(Has(calls, "form.VFormNew") || Has(calls, "excel.VFormNew"));
}

TEST_F(FormScreen, PopupEntriesAreGreyedByPositionOnlyOnTheirScreens) {
    CMenu layout;
    layout.CreatePopupMenu();
    layout.AppendMenu(MF_POPUP, 0, "揃え");
    layout.AppendMenu(MF_POPUP, 0, "順序");
    layout.GetSubMenu(0)->AppendMenu(MF_STRING, app::ID_ALIGN_LEFT, "左揃え");
    layout.GetSubMenu(1)->AppendMenu(MF_STRING, app::ID_ORDER_FRONT, "最前面へ移動");
    // Only the form control is scripted to refuse positioning, so any greying here has to come
    // from the view asking it.
    form_->Script("CanArrangePosition", Long(0));
    // greyed runs AdjustPopup again on each call, so the result reflects the current scripted
    // answers, and then reads the grayed flag of the entry at pos.
    const auto greyed = [&](int pos) {
        view().AdjustPopup(layout);
        return (layout.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    // Off their screens the entries stay enabled.
    EXPECT_FALSE(greyed(0));
    EXPECT_FALSE(greyed(1));
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    // On the form screen, position 0 greys because CanArrangePosition is 0. Position 1 is also
    // greyed until CanArrangeVisibleOrder is scripted to 1 below.
    EXPECT_TRUE(greyed(0));
    EXPECT_TRUE(greyed(1));
    form_->Script("CanArrangePosition", Long(1));
    form_->Script("CanArrangeVisibleOrder", Long(1));
    EXPECT_FALSE(greyed(0));
    EXPECT_FALSE(greyed(1));
}

TEST_F(FormScreen, UndoRedoTestAndTabOrderCarryTheNamesTheControlGives) {
    // ScriptOutText sets the text the control hands back along with its yes answer. The view
    // builds each item's caption from that text.
    form_->Script("CanUndo", Long(1));
    form_->ScriptOutText("CanUndo", "移動の取り消し");
    form_->Script("CanRedo", Long(1));
    form_->ScriptOutText("CanRedo", "移動のやり直し");
    form_->Script("CanTest", Long(1));
    form_->ScriptOutText("CanTest", "テスト実行");
    form_->Script("CanSetupTabOrder", Long(1));
    form_->ScriptOutText("CanSetupTabOrder", "タブオーダーの終了(&B)");
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    struct Case {
        UINT id;
        const char* text;
    };
    // For the first three items the view adds a mnemonic and a shortcut to the control's text. The
    // tab order text already carries its own (&B) and is shown exactly as given.
    const Case cases[] = {
        {app::ID_EDIT_UNDO, "移動の取り消し(&U)\tCtrl+Z"},
        {app::ID_EDIT_REDO, "移動のやり直し(&R)\tCtrl+Y"},
        {app::ID_FORM_TEST, "テスト実行(&T)\tCtrl+T"},
        {app::ID_TAB_ORDER, "タブオーダーの終了(&B)"},
    };
    for (const Case& c : cases) {
        const app::CommandState s = State(c.id);
        EXPECT_TRUE(s.enabled) << c.id;
        ASSERT_TRUE(s.text) << c.id;
        EXPECT_EQ(*s.text, c.text);
    }
    // Back on the main screen the items keep their own texts.
    ASSERT_TRUE(view().Execute(app::ID_HOME));
    // An empty text means the item keeps its own caption from the resources.
    EXPECT_FALSE(State(app::ID_EDIT_UNDO).text);
    EXPECT_FALSE(State(app::ID_FORM_TEST).text);
}

TEST_F(FormScreen, FontTogglesHaveThreeStatesAndTheFaceNeedsTheControlsYes) {
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    struct Case {
        UINT id;
        std::string member;
        LONG value;
        int check;
        const char* put;
    };
    // A mixed selection (neither 0 nor 1) shows half checked and becomes 1.
    const Case cases[] = {
        {app::ID_FONT_BOLD, "SelectObjectWeight", 0, 0, "1"},
        {app::ID_FONT_ITALIC, "SelectObjectItalic", 1, 1, "0"},
        {app::ID_ALIGN_TEXT_CENTER, "SelectObjectAlignCenter", 2, 2, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Get<member> is scripted with the selection's value. Executing the command must then call
        // Set<member> with put, so 0 becomes 1 and 1 becomes 0.
        form_->Script("Get" + c.member, Long(c.value));
        const app::CommandState s = State(c.id);
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.check, c.check);
        HostedCalls();
        ASSERT_TRUE(view().Execute(c.id));
        EXPECT_TRUE(Has(HostedCalls(), "form.Set" + c.member + "(" + c.put + ")"));
    }
    // While CanSetFontProperty is yes, the face chosen in the format bar goes straight to the form
    // control.
    view().OnFontFace("IPAexGothic");
    EXPECT_TRUE(Has(HostedCalls(), "form.SetSelectObjectFontFace(IPAexGothic)"));
    // Once the control answers no, the font toggles are disabled, and neither a face nor a size
    // reaches the control.
    form_->Script("CanSetFontProperty", Long(0));
    EXPECT_FALSE(Enabled(app::ID_FONT_ITALIC));
    view().OnFontFace("IPAexMincho");
    view().OnFontSize(120);
    const auto calls = HostedCalls();
    EXPECT_FALSE(Has(calls, "form.SetSelectObjectFontFace"));
    EXPECT_FALSE(Has(calls, "form.SetSelectObjectFontSize"));
}

TEST_F(FormScreen, ASelectionChangeHandsTheFontToTheFrameOnScreenOne) {
    form_->Script("GetSelectObjectFontFace", Text("IPAexGothic"));
    form_->Script("GetSelectObjectFontSize", Long(120));
    frame_.log.clear();
    view().SelChangeObject();
    EXPECT_TRUE(frame_.log.empty()) << "not on the main screen";
    ASSERT_TRUE(view().Execute(app::ID_EDIT_FORM));
    frame_.log.clear();
    view().SelChangeObject();
    // On screen one the frame first enables font selection and then gets the face and the size
    // read from the selected object.
    EXPECT_EQ(frame_.log,
              (std::vector<std::string>{"EnableFontSelection(1)", "SetFontFace(IPAexGothic)",
                                        "SetFontSize(120)"}));
    form_->Script("CanSetFontProperty", Long(0));
    frame_.log.clear();
    view().SelChangeObject();
    // When font properties can't be set, only the disabling call reaches the frame, and no face or
    // size is passed on.
    EXPECT_EQ(frame_.log, (std::vector<std::string>{"EnableFontSelection(0)"}));
}

// Every form command of a screen can be reached in the classic frame: in
// its menu bar or on one of the toolbars it shows there.
TEST(FormScreenReach, EveryCommandSitsInTheScreensMenuOrToolbars) {
    // The frame resources are loaded into a module created just for this test, so the menus load
    // without creating a view.
    ui::Module& module = ui::Module::Get("form-screen-reach");
    app::AddFrameResources(module);
    // reachable collects every non-separator item id in a menu, walking into nested popups, plus
    // the buttons of every toolbar that BarsOfScreen lists for the screen.
    const auto reachable = [&](UINT menuId, int screen) {
        std::set<UINT> ids;
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(module, menuId));
        // walk is a std::function rather than a plain lambda so that it can call itself for nested
        // popups.
        std::function<void(const CMenu&)> walk = [&](const CMenu& m) {
            for (const auto& item : m.Items()) {
                if (item.popup)
                    walk(*item.popup);
                else if (!item.separator)
                    ids.insert(item.id);
            }
        };
        walk(menu);
        for (UINT bar : app::BarsOfScreen(screen))
            for (UINT id : app::FindToolBarDef(bar)->buttons) ids.insert(id);
        return ids;
    };
    const std::set<UINT> formScreen = reachable(app::IDR_MENU_FORM, app::SCREEN_FORM);
    const std::set<UINT> sheetScreen = reachable(app::IDR_MENU_SHEET_FORM, app::SCREEN_SHEET_FORM);
    const UINT both[] = {app::ID_NEW_FORM,
                         app::ID_NEW_VARIABLE_FORM,
                         app::ID_FORM_OPEN,
                         app::ID_FORM_REGISTER,
                         app::ID_FORM_REGISTER_AS,
                         app::ID_FORM_DELETE,
                         app::ID_EDIT_UNDO,
                         app::ID_EDIT_REDO,
                         app::ID_EDIT_CUT,
                         app::ID_EDIT_COPY,
                         app::ID_EDIT_PASTE,
                         app::ID_EDIT_CLEAR,
                         app::ID_EDIT_SELECT_ALL,
                         app::ID_FORM_PROPERTIES,
                         app::ID_ALIGN_LEFT,
                         app::ID_ALIGN_RIGHT,
                         app::ID_ALIGN_TOP,
                         app::ID_ALIGN_BOTTOM,
                         app::ID_SIZE_WIDTH,
                         app::ID_SIZE_HEIGHT,
                         app::ID_SIZE_BOTH,
                         app::ID_FORM_TEST,
                         app::ID_HOME};
    const UINT formOnly[] = {
        app::ID_OBJECT_SELECT,    app::ID_OBJECT_LABEL,    app::ID_OBJECT_LINE,
        app::ID_OBJECT_RECTANGLE, app::ID_OBJECT_IMAGE,    app::ID_ALIGN_CENTER,
        app::ID_ALIGN_MIDDLE,     app::ID_SPACE_ACROSS,    app::ID_SPACE_DOWN,
        app::ID_ORDER_FRONT,      app::ID_ORDER_BACK,      app::ID_ORDER_FORWARD,
        app::ID_ORDER_BACKWARD,   app::ID_TAB_ORDER,       app::ID_TAB_ORDER_AUTO,
        app::ID_FONT_BOLD,        app::ID_FONT_ITALIC,     app::ID_ALIGN_TEXT_CENTER,
        app::ID_ALIGN_TEXT_LEFT,  app::ID_ALIGN_TEXT_RIGHT};
    // Shared commands must be reachable on both screens, while formOnly commands are checked only
    // on the form screen.
    for (UINT id : both) {
        EXPECT_TRUE(formScreen.count(id)) << id;
        EXPECT_TRUE(sheetScreen.count(id)) << id;
    }
    for (UINT id : formOnly) EXPECT_TRUE(formScreen.count(id)) << id;
}

}  // namespace
