// The host's editing and form commands reach the pane or hosted control of
// the display mode, with their arguments, and answer its result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designertest/recording.h"

namespace {

using designer::CVantorCtrl;
using designertest::CallLog;

// Wraps FAILED so a check can accept any failing HRESULT without naming one; the form-editor test
// uses it for EditForm and EditExcelForm run without a current command.
#define EXPECT_FAILED(expr) EXPECT_TRUE(FAILED(expr))

// Short names for the display modes a case switches to; the cases also pass the literal 4, which
// their names treat as another mode with no target.
constexpr int kDesigner = designer::kDisplayDesigner;
constexpr int kGrid = designer::kDisplayGrid;
constexpr int kForm = designer::kDisplayForm;
constexpr int kExcel = designer::kDisplayExcel;

// Builds a VT_I4 VARIANT for the scripts; 1 serves as a TRUE answer and other values as counts,
// such as the 4 that ReplaceString gives back.
VARIANT Long(LONG v) {
    VARIANT out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

// Builds a VT_BSTR VARIANT, used to script the methods that answer with text: GetEditFormName and
// the spreadsheet's undo and redo strings.
VARIANT Text(const std::string& v) {
    VARIANT out;
    out.vt = VT_BSTR;
    out.bstrVal = BSTR(v);
    return out;
}

// A control over the recording neighbours with a current command; every
// question of the hosted controls and panes answers TRUE.
class Routing : public ::testing::Test {
  protected:
    // Initialize must come first so the hosted controls and panes exist before they are scripted;
    // the closing Take then drops every call logged during setup, so each case's log starts empty.
    Routing() {
        EXPECT_EQ(rig.Initialize(), S_OK);
        // A current command is needed by some routes: the form-editor test shows EditForm and
        // EditExcelForm fail once it is cleared.
        ctrl().SetCommandInfoPtr(command.get());
        // The three hosted controls get identical scripts, so a case's result depends only on
        // which one its display mode reaches.
        for (auto* c : {rig.grid.get(), rig.form.get(), rig.excel.get()}) {
            for (const char* member :
                 {"CanUndo", "CanRedo", "CanCut", "CanCopy", "CanPaste", "CanDelete",
                  "CanSelectAllObjects", "CanAllSelect", "CanVFormNew", "CanFormOpen",
                  "CanArrangeDress", "CanTest", "CanSetupTabOrder", "CanOpenProperty",
                  "CheckNewFormName", "IsCheckedGrid", "CanSetupLayout", "FindString"}) {
                // Every listed question answers 1, so a case that expects FALSE shows the control
                // decided by its own rule or refused without asking, as "can tab order,
                // spreadsheet" does with an empty log.
                c->Script(member, Long(1));
            }
            // The count 4 is what the find-and-replace test expects back as `replaced` when a grid
            // or form does the replacing.
            c->Script("ReplaceString", Long(4));
            c->Script("GetEditFormName", Text("伝票"));
        }
        // Grid and form give their undo text through an out-parameter of CanUndo, while the
        // spreadsheet's text comes from a separate GetUndoString call, which its cases log before
        // CanUndo.
        rig.grid->ScriptOutText("CanUndo", "入力の取り消し");
        rig.form->ScriptOutText("CanUndo", "移動の取り消し");
        rig.form->ScriptOutText("CanSetupTabOrder", "タブ順");
        rig.excel->Script("GetUndoString", Text("書式の取り消し"));
        rig.excel->Script("GetRedoString", Text("書式のやり直し"));
        for (const char* call :
             {"SettingCanEdit(Undo)", "SettingCanEdit(Cut)", "SettingCanEdit(Copy)",
              "SettingCanEdit(Paste)", "SettingCanEdit(Clear)", "SqlEditorHasSelection()"}) {
            // Pane answers are keyed by the call exactly as it appears in the log, for example
            // "SettingCanEdit(Copy)".
            rig.panes.answers[call] = TRUE;
        }
        // The answer of every SendToSqlEditor call; "can undo, SQL editor" expects TRUE because of
        // it.
        rig.panes.sqlEditorAnswer = 1;
        // Take hands back and clears the log, so the scripting itself is never compared.
        rig.Take();
    }
    CVantorCtrl& ctrl() { return rig.ctrl(); }
    // ToggleSqlEditor flips the state, so it is called only when the state differs from the one
    // asked for; the following Take keeps the toggle's own calls out of the case's log.
    void SetSqlEdit(bool on) {
        if (ctrl().IsEditingSql() != on) ctrl().ToggleSqlEditor();
        rig.Take();
    }

    designertest::DesignerRig rig;
    // Created with the fixture and kept alive for its whole life, because the constructor gives
    // the control only its raw pointer.
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
};

// One command in one state: what it calls and what it answers (with the text
// it gives back where it has one).
struct Case {
    const char* what;
    // The display mode set just before the call.
    int display;
    // Whether the SQL editor is on; in the designer it moves editing commands from the setting
    // window to the SQL editor.
    bool sqlEdit;
    // Runs the command, writes any text through the BSTR pointer and returns the answer compared
    // with `answer`.
    std::function<LONG(CVantorCtrl&, BSTR*)> call;
    // Every call the hosted controls and panes must record, in order; empty means the control
    // asked no one.
    CallLog log;
    // Defaults to 0, the value None returns, so action cases built with CALL need not give an
    // answer.
    LONG answer = 0;
    const char* text = nullptr;  // the text given back, where there is one
};

// Action commands give no answer; this only checks S_OK and returns 0 to match the default answer
// of a Case.
LONG None(HRESULT hr) {
    EXPECT_EQ(hr, S_OK);
    return 0;
}

// r starts at -1, so a method that never writes its out-parameter fails both a TRUE and a FALSE
// expectation.
template <class F>
std::function<LONG(CVantorCtrl&, BSTR*)> Bool(F f) {
    return [f](CVantorCtrl& c, BSTR*) {
        LONG r = -1;
        EXPECT_EQ(f(c, &r), S_OK);
        return r;
    };
}

// Same as Bool, but the command also writes text through the pointer the test loop supplies.
template <class F>
std::function<LONG(CVantorCtrl&, BSTR*)> BoolText(F f) {
    return [f](CVantorCtrl& c, BSTR* text) {
        LONG r = -1;
        EXPECT_EQ(f(c, text, &r), S_OK);
        return r;
    };
}

// Builds a lambda that calls c.expr, checks its S_OK through None and ignores the text pointer.
#define CALL(expr) [](CVantorCtrl& c, BSTR*) { return None(c.expr); }

TEST_F(Routing, EachCommandReachesTheTargetOfTheDisplayMode) {
    // In the designer each editing command goes to the SQL editor when it is on and to the setting
    // window otherwise; some states answer without asking anyone (can redo in the designer, can
    // paste and can delete with the SQL editor on), and unsupported kinds such as spreadsheet
    // align kinds 2 and 5 do nothing. The GetEditFormName cases expect -1 because BoolText's
    // result is never written there.
    const std::vector<Case> cases = {
        // Undo and redo.
        {"can undo, SQL editor",
         kDesigner,
         true,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {"panes.SendToSqlEditor(0xc6,0x0,0x0)"},
         TRUE,
         ""},
        {"can undo, setting window",
         kDesigner,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {"panes.SettingCanEdit(Undo)"},
         TRUE,
         ""},
        {"can undo, grid",
         kGrid,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {"grid.CanUndo()"},
         TRUE,
         "入力の取り消し"},
        {"can undo, form",
         kForm,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {"form.CanUndo()"},
         TRUE,
         "移動の取り消し"},
        {"can undo, spreadsheet",
         kExcel,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {"excel.GetUndoString()", "excel.CanUndo()"},
         TRUE,
         "書式の取り消し"},
        {"can undo, other mode",
         4,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanUndo(t, r); }),
         {},
         FALSE,
         ""},
        {"undo, SQL editor",
         kDesigner,
         true,
         CALL(Undo()),
         {"panes.SendToSqlEditor(0xc7,0x0,0x0)"}},
        {"undo, setting window", kDesigner, false, CALL(Undo()), {"panes.SettingEdit(Undo)"}},
        {"undo, spreadsheet", kExcel, false, CALL(Undo()), {"excel.Undo()"}},
        {"can redo, setting window",
         kDesigner,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanRedo(t, r); }),
         {},
         FALSE,
         ""},
        {"can redo, SQL editor",
         kDesigner,
         true,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanRedo(t, r); }),
         {},
         FALSE,
         ""},
        {"can redo, spreadsheet",
         kExcel,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanRedo(t, r); }),
         {"excel.GetRedoString()", "excel.CanRedo()"},
         TRUE,
         "書式のやり直し"},
        {"redo, setting window", kDesigner, false, CALL(Redo()), {}},
        {"redo, form", kForm, false, CALL(Redo()), {"form.Redo()"}},
        // The clipboard.
        {"can cut, SQL editor",
         kDesigner,
         true,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanCut(r); }),
         {"panes.SqlEditorHasSelection()"},
         TRUE},
        {"cut, SQL editor", kDesigner, true, CALL(Cut()), {"panes.SendToSqlEditor(0x300,0x0,0x0)"}},
        {"cut, setting window", kDesigner, false, CALL(Cut()), {"panes.SettingEdit(Cut)"}},
        {"can copy, setting window",
         kDesigner,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanCopy(r); }),
         {"panes.SettingCanEdit(Copy)"},
         TRUE},
        {"copy, SQL editor",
         kDesigner,
         true,
         CALL(Copy()),
         {"panes.SendToSqlEditor(0x301,0x0,0x0)"}},
        {"copy, grid", kGrid, false, CALL(Copy()), {"grid.Copy()"}},
        {"can paste, SQL editor",
         kDesigner,
         true,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanPaste(r); }),
         {},
         TRUE},
        {"paste, SQL editor",
         kDesigner,
         true,
         CALL(Paste()),
         {"panes.SendToSqlEditor(0x302,0x0,0x0)"}},
        {"paste, setting window", kDesigner, false, CALL(Paste()), {"panes.SettingEdit(Paste)"}},
        {"can paste, form",
         kForm,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanPaste(r); }),
         {"form.CanPaste()"},
         TRUE},
        // Deleting and selecting.
        {"can delete, SQL editor",
         kDesigner,
         true,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanDelete(r); }),
         {},
         TRUE},
        {"can delete, setting window",
         kDesigner,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanDelete(r); }),
         {"panes.SettingCanEdit(Clear)"},
         TRUE},
        {"delete, SQL editor: a Delete key press",
         kDesigner,
         true,
         CALL(Delete()),
         {"panes.SendToSqlEditor(0x100,0x2e,0x1)", "panes.SendToSqlEditor(0x101,0x2e,0xc0000001)"}},
        {"delete, setting window", kDesigner, false, CALL(Delete()), {"panes.SettingEdit(Clear)"}},
        {"delete, spreadsheet", kExcel, false, CALL(Delete()), {"excel.Delete()"}},
        {"can select all, SQL editor",
         kDesigner,
         true,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanSelectAll(r); }),
         {},
         TRUE},
        {"can select all, setting window",
         kDesigner,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanSelectAll(r); }),
         {},
         FALSE},
        {"can select all, grid",
         kGrid,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanSelectAll(r); }),
         {},
         TRUE},
        {"can select all, form",
         kForm,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanSelectAll(r); }),
         {"form.CanSelectAllObjects()"},
         TRUE},
        {"can select all, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanSelectAll(r); }),
         {"excel.CanAllSelect()"},
         TRUE},
        {"select all, SQL editor",
         kDesigner,
         true,
         CALL(SelectAll()),
         {"panes.SendToSqlEditor(0xb1,0x0,0xffffffff)", "panes.SendToSqlEditor(0xb7,0x0,0x0)"}},
        {"select all, setting window", kDesigner, false, CALL(SelectAll()), {}},
        {"select all, form", kForm, false, CALL(SelectAll()), {"form.SelectAllObject()"}},
        {"column item list, spreadsheet", kExcel, false, CALL(ShowColumnItemList()), {}},
        {"column item list, grid",
         kGrid,
         false,
         CALL(ShowColumnItemList()),
         {"grid.ShowColumnItemList()"}},
        // Form and spreadsheet-form commands.
        {"new form, spreadsheet", kExcel, false, CALL(NewForm(BSTR("F1"))), {"excel.FormNew(F1)"}},
        {"new form, grid", kGrid, false, CALL(NewForm(BSTR("F1"))), {}},
        {"can new variable form, form",
         kForm,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanNewVariableForm(BSTR("V"), r); }),
         {"form.CanVFormNew(V)"},
         TRUE},
        {"can new variable form, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanNewVariableForm(BSTR("V"), r); }),
         {},
         FALSE},
        {"can open form, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanOpenForm(r); }),
         {},
         TRUE},
        {"open form, form",
         kForm,
         false,
         CALL(OpenForm(BSTR("売上"), BSTR("F1"))),
         {"form.FormOpen(売上,F1)"}},
        {"check form name, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CheckFormName(BSTR("売上"), BSTR("F"), r); }),
         {"excel.CheckNewFormName(売上,F)"},
         TRUE},
        {"align, form", kForm, false, CALL(AlignObject(2)), {"form.ArrangePosition(2)"}},
        {"align top, spreadsheet", kExcel, false, CALL(AlignObject(3)), {"excel.SetAlignTop()"}},
        {"align kind 2, spreadsheet", kExcel, false, CALL(AlignObject(2)), {}},
        {"align kind 5, spreadsheet", kExcel, false, CALL(AlignObject(5)), {}},
        {"can arrange, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanArrangeObject(r); }),
         {},
         TRUE},
        {"arrange, spreadsheet", kExcel, false, CALL(ArrangeObject(1)), {}},
        {"arrange, form", kForm, false, CALL(ArrangeObject(1)), {"form.ArrangeDress(1)"}},
        {"size kind 1, spreadsheet",
         kExcel,
         false,
         CALL(SetObjectSize(1)),
         {"excel.SetAlignHeight()"}},
        {"size kind 7, spreadsheet",
         kExcel,
         false,
         CALL(SetObjectSize(7)),
         {"excel.SetAlignWidthHeight()"}},
        {"size, form", kForm, false, CALL(SetObjectSize(7)), {"form.ArrangeSize(7)"}},
        {"test, spreadsheet", kExcel, false, CALL(FormTest()), {"excel.TestExec()"}},
        {"test, form", kForm, false, CALL(FormTest()), {"form.Test()"}},
        {"can test, spreadsheet",
         kExcel,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanFormTest(t, r); }),
         {"excel.CanTest()"},
         TRUE,
         "テスト"},
        {"can tab order, form",
         kForm,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanFormTabOrder(t, r); }),
         {"form.CanSetupTabOrder()"},
         TRUE,
         "タブ順"},
        {"can tab order, spreadsheet",
         kExcel,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG* r) { return c.CanFormTabOrder(t, r); }),
         {},
         FALSE,
         ""},
        {"can open property, form",
         kForm,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanOpenFormProperty(r); }),
         {},
         FALSE},
        {"can open property, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.CanOpenFormProperty(r); }),
         {"excel.CanOpenProperty()"},
         TRUE},
        {"edit form name, grid",
         kGrid,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG*) { return c.GetEditFormName(t); }),
         {},
         -1,
         ""},
        {"edit form name, spreadsheet",
         kExcel,
         false,
         BoolText([](CVantorCtrl& c, BSTR* t, LONG*) { return c.GetEditFormName(t); }),
         {"excel.GetEditFormName()"},
         -1,
         "伝票"},
        // The form control's own commands, whatever the display mode.
        {"insert object, designer",
         kDesigner,
         false,
         CALL(InsertFormObject(3)),
         {"form.AddObject(3)"}},
        {"object order, grid",
         kGrid,
         false,
         CALL(SetObjectOrder(1)),
         {"form.ArrangeVisibleOrder(1)"}},
        {"checked grid, spreadsheet",
         kExcel,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.FormIsCheckedGrid(r); }),
         {"form.IsCheckedGrid()"},
         TRUE},
        {"spreadsheet forms enabled",
         4,
         false,
         Bool([](CVantorCtrl& c, LONG* r) { return c.IsExcelFormEnabled(r); }),
         {},
         TRUE},
    };
    // Each case sets its SQL editor state before its display mode; SetDisplayMode is not followed
    // by Take, so the expected logs also show it records no call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSqlEdit(c.sqlEdit);
        ctrl().SetDisplayMode(c.display);
        // Preset to "unchanged" so that a case expecting "" shows the method cleared the text
        // rather than leaving it alone.
        BSTR text("unchanged");
        const LONG answer = c.call(ctrl(), &text);
        // Take both returns and clears the log, so each case is compared on its own calls only.
        EXPECT_EQ(rig.Take(), c.log);
        EXPECT_EQ(answer, c.answer);
        // Text is compared only where a case gives one; Bool cases never receive the pointer.
        if (c.text) EXPECT_EQ(text.str(), c.text);
    }
}

TEST_F(Routing, CanDeleteRefusesInTheAllRecordsModesWithoutAskingAnyone) {
    // In modes 3 and 5 CanDelete answers FALSE in all four display modes with an empty log, even
    // though every hosted CanDelete and the pane's Clear answer TRUE.
    for (SHORT mode : {3, 5}) {
        ASSERT_EQ(ctrl().put_Mode(mode), S_OK);
        for (int display : {kDesigner, kGrid, kForm, kExcel}) {
            SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(display));
            ctrl().SetDisplayMode(display);
            // Clears whatever the mode and display changes logged, so the check below covers
            // CanDelete alone.
            rig.Take();
            // Starts at -1 so that a CanDelete that never writes fails EXPECT_FALSE.
            LONG can = -1;
            ASSERT_EQ(ctrl().CanDelete(&can), S_OK);
            EXPECT_FALSE(can);
            EXPECT_EQ(rig.Take(), CallLog{});
        }
    }
    // Mode 4 in the grid answers TRUE, so the refusal above depends on the mode and not on the
    // grid.
    ASSERT_EQ(ctrl().put_Mode(4), S_OK);
    ctrl().SetDisplayMode(kGrid);
    rig.Take();
    // Starts at FALSE so that only a written TRUE passes.
    LONG can = FALSE;
    ASSERT_EQ(ctrl().CanDelete(&can), S_OK);
    EXPECT_TRUE(can);
}

// FindString and ReplaceString each call SetUndecidedData first and search only when it answers
// nonzero; refused, find answers FALSE and replace 0, while the designer and the spreadsheet
// answer TRUE and 0 without any call.
TEST_F(Routing, FindAndReplaceCommitTheTypedValueFirst) {
    struct Step {
        int display;
        bool committed;
        CallLog log;
        LONG found;
        SHORT replaced;
    };
    const std::vector<Step> steps = {
        {kGrid,
         true,
         {"grid.SetUndecidedData()", "grid.FindString(鈴木,1,0,1,0)", "grid.SetUndecidedData()",
          "grid.ReplaceString(鈴木,佐藤,1,0,1,0,1)"},
         TRUE,
         4},
        {kForm,
         true,
         {"form.SetUndecidedData()", "form.FindString(鈴木,1,0,1,0)", "form.SetUndecidedData()",
          "form.ReplaceString(鈴木,佐藤,1,0,1,0,1)"},
         TRUE,
         4},
        // The typed value is refused: nothing is searched.
        {kGrid, false, {"grid.SetUndecidedData()", "grid.SetUndecidedData()"}, FALSE, 0},
        // Nothing to search in the designer or the spreadsheet form.
        {kDesigner, true, {}, TRUE, 0},
        {kExcel, true, {}, TRUE, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.display);
        // Both are scripted alike so the step's flag holds whichever of grid and form the mode
        // reaches; the bool becomes 0 or 1.
        rig.grid->Script("SetUndecidedData", Long(s.committed));
        rig.form->Script("SetUndecidedData", Long(s.committed));
        ctrl().SetDisplayMode(s.display);
        // Sentinels that the control must overwrite in every step, including the refused one.
        LONG found = -1;
        SHORT replaced = -1;
        // The flags TRUE, FALSE, TRUE, FALSE reach the hosted control as 1,0,1,0; ReplaceString's
        // extra TRUE is the last 1 of its logged call.
        ASSERT_EQ(ctrl().FindString(BSTR("鈴木"), TRUE, FALSE, TRUE, FALSE, &found), S_OK);
        ASSERT_EQ(ctrl().ReplaceString(BSTR("鈴木"), BSTR("佐藤"), TRUE, FALSE, TRUE, FALSE, TRUE,
                                       &replaced),
                  S_OK);
        // No Take runs before the calls in a step, so the expected logs also show that Script and
        // SetDisplayMode record nothing.
        EXPECT_EQ(rig.Take(), s.log);
        EXPECT_EQ(found, s.found);
        EXPECT_EQ(replaced, s.replaced);
    }
}

TEST_F(Routing, TheFormEditorsTakeTheCommandAndFillTheControl) {
    // EditForm switches to the form display and sets form editing; the log fixes the order: panes
    // hidden, the form's properties and data sites set, then its window moved and shown, then the
    // form shown.
    ASSERT_EQ(ctrl().EditForm(), S_OK);
    EXPECT_EQ(ctrl().displayMode(), kForm);
    EXPECT_TRUE(ctrl().IsFormEditing());
    EXPECT_EQ(rig.Take(), (CallLog{"panes.HidePanes()", "form.Mode=0", "form.CommandName=売上",
                                   "form.VantorDataSite=<object>", "form.CommandFileDataSite=null",
                                   "form.CommandInfoDataSite=<object>", "form.window.Move(0,0,0,0)",
                                   "form.window.Show(1)", "form.Show(1)"}));
    // The spreadsheet path differs in order: the data site is passed and BeginEditForm gets the
    // command name before Show, and the window is moved and shown last.
    ASSERT_EQ(ctrl().EditExcelForm(), S_OK);
    EXPECT_EQ(ctrl().displayMode(), kExcel);
    EXPECT_EQ(rig.Take(),
              (CallLog{"panes.HidePanes()", "excel.Mode=0", "excel.PassDataSite(<object>)",
                       "excel.BeginEditForm(売上)", "excel.Show(1)", "excel.window.Move(0,0,0,0)",
                       "excel.window.Show(1)"}));

    // Without a current command they fail and change nothing.
    ctrl().SetDisplayMode(kDesigner);
    // Returns to the designer with editing off, so the checks below can tell whether a failing
    // call changed either.
    ctrl().SetFormEditing(false);
    // Without a current command, both editors must fail before hiding panes or touching a hosted
    // control.
    ctrl().SetCommandInfoPtr(nullptr);
    EXPECT_FAILED(ctrl().EditForm());
    EXPECT_FAILED(ctrl().EditExcelForm());
    EXPECT_EQ(ctrl().displayMode(), kDesigner);
    EXPECT_FALSE(ctrl().IsFormEditing());
    // An empty log shows the panes were not hidden and no hosted control was set up.
    EXPECT_EQ(rig.Take(), CallLog{});
}

TEST(RoutingWithoutTargets, AControlWithoutItsWindowAnswersNothing) {
    // Without Initialize there is no hosted control and no pane, yet every command below still
    // returns S_OK.
    designertest::DesignerRig rig;  // never initialised: no hosted control, no pane
    auto& ctrl = rig.ctrl();
    for (int display : {kDesigner, kGrid, kForm, kExcel}) {
        ctrl.SetDisplayMode(display);
        // Preset to "x" so CanUndo must clear the text itself in each mode.
        BSTR text("x");
        LONG can = -1;
        ASSERT_EQ(ctrl.CanUndo(&text, &can), S_OK);
        EXPECT_FALSE(can);
        EXPECT_EQ(text.str(), "");
        ASSERT_EQ(ctrl.CanPaste(&can), S_OK);
        EXPECT_FALSE(can);
        ASSERT_EQ(ctrl.CanSelectAll(&can), S_OK);
        EXPECT_FALSE(can);
        ASSERT_EQ(ctrl.CanFormSetupLayout(&can), S_OK);
        EXPECT_FALSE(can);
        ASSERT_EQ(ctrl.Paste(), S_OK);
        ASSERT_EQ(ctrl.InsertFormObject(1), S_OK);
    }
    // Checked once after the loop: any call in any of the four modes would appear here.
    EXPECT_EQ(rig.Take(), CallLog{});
}

}  // namespace
