// The condition editor's model: operator lists, row texts, the "追加"
// line, the checks of the set button and of OK, sub-queries over a real
// command file, and the input method.
#include <gtest/gtest.h>

#include "core/columncondition.h"
#include "core/commandfile.h"
#include "core/forminfo.h"
#include "designer/setting/conditiondlg.h"
#include "fixture.h"
#include "shared/qordialog.h"
#include "testsupport/testing.h"
#include "ui/ime.h"

namespace {

using designer::CConditionDlg;
using designer::CConditionInfo;
using settingtest::SettingRig;
using Names = std::vector<std::string>;

// Maps the dialog's operator codes for a type and null flag to their display texts, in list order.
Names OperatorTexts(DATA_TYPE type, BOOL null) {
    Names out;
    for (SHORT c : CConditionDlg::OperatorCodes(type, null))
        out.push_back(CConditionDlg::OperatorText(c));
    return out;
}

// Numbers whole lists. Allowing null adds the two blank tests. A single-byte text column also
// gains the pattern pair and a "文字列" prefix on the comparisons. A double-byte column without null
// gets 10 entries, two fewer than the 12 of the single-byte list with null.
TEST(ConditionDlg, OperatorListsByClassAndNull) {
    EXPECT_EQ(OperatorTexts(TYPE_NUM, FALSE),
              (Names{"=", "<>", ">=", ">", "<=", "<", "IN", "<>IN"}));
    EXPECT_EQ(OperatorTexts(TYPE_NUM, TRUE),
              (Names{"=", "<>", ">=", ">", "<=", "<", "=空白値", "<>空白値", "IN", "<>IN"}));
    EXPECT_EQ(OperatorTexts(TYPE_SBCS, TRUE),
              (Names{"文字列=", "文字列<>", "文字列>=", "文字列>", "文字列<=", "文字列<",
                     "文字列=%", "文字列<>%", "=空白値", "<>空白値", "IN", "<>IN"}));
    EXPECT_EQ(OperatorTexts(TYPE_DBCS, FALSE).size(), 10u);
}

// One list-row case. Its fields are written into a fresh condition in the order of the put_ calls
// in AsTheListShowsIt, and `row` is the row index passed to FormatCondition.
struct RowCase {
    const char* label;
    int row;
    SHORT andOr, open, op;
    const char* param;
    CONDITION_KIND kind;
    LONG any, variable;
    SHORT close;
    DATA_TYPE type;
    const char* text;
};

class RowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowText, AsTheListShowsIt) {
    const RowCase& c = GetParam();
    CConditionInfo row;
    IColumnCondition* k = row.Condition();
    k->put_AndOr(c.andOr);
    k->put_Parenthesis1(c.open);
    k->put_Operator(c.op);
    k->put_OperatorParam(BSTR(c.param));
    k->put_ConditionKind(c.kind);
    k->put_SubQueryAny(c.any);
    k->put_Variable(c.variable);
    k->put_Parenthesis2(c.close);
    // Row 0 gets no joiner even when AndOr is set, as firstNoPrefix shows with AndOr 1 giving
    // "='ABC'))".
    EXPECT_EQ(CConditionDlg::FormatCondition(c.row, k, c.type), c.text);
}

// The last argument names each instantiated case by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowText,
    ::testing::Values(
        RowCase{"orOpen", 1, 1, 1, 6, "ABC", CONDITION_NORMAL, 0, 0, 0, TYPE_SBCS, "OR (='ABC'"},
        RowCase{"firstNoPrefix", 0, 1, 0, 6, "ABC", CONDITION_NORMAL, 0, 0, 2, TYPE_SBCS,
                "='ABC'))"},
        RowCase{"blank", 0, 0, 0, 14, "", CONDITION_NORMAL, 0, 0, 0, TYPE_SBCS, "=空白値"},
        RowCase{"numericIn", 2, 0, 0, 16, "1,2", CONDITION_NORMAL, 0, 0, 0, TYPE_NUM,
                "AND IN(1,2)"},
        RowCase{"someSubquery", 0, 0, 0, 7, "Q", CONDITION_SUBQUERY, 1, 0, 0, TYPE_SBCS,
                "<>'SOME[Q]'"},
        RowCase{"inSubquery", 0, 0, 0, 16, "Q", CONDITION_SUBQUERY, 1, 0, 0, TYPE_SBCS, "IN([Q])"},
        RowCase{"variable", 1, 0, 0, 2, "X", CONDITION_NORMAL, 0, 1, 0, TYPE_NUM, "AND >=?X"},
        RowCase{"pattern", 0, 0, 0, 12, "A%", CONDITION_NORMAL, 0, 0, 0, TYPE_SBCS, "=%'A%'"}),
    [](const auto& info) { return std::string(info.param.label); });

// A dialog over the rig's control, for a text item.
class Editor : public ::testing::Test {
  protected:
    // Every Editor dialog is a nullable single-byte text item of the command "売上". The sub-query
    // test depends on that name.
    Editor() : dlg(rig.ctrl.get(), rig.wnd.get()) {
        dlg.m_nDataType = TYPE_SBCS;
        dlg.m_bNull = TRUE;
        dlg.m_strCommandName = "売上";
    }
    // Each added row has operand "v0", "v1", … and AndOr 1. This lets later lines be recognised
    // after rows shift.
    void AddRows(int n) {
        for (int i = 0; i < n; ++i) {
            auto row = std::make_unique<CConditionInfo>(TYPE_SBCS);
            row->Condition()->put_OperatorParam(BSTR("v" + std::to_string(i)));
            row->Condition()->put_AndOr(1);
            dlg.m_Rows.Add(std::move(row));
        }
    }
    // A second command "Q" of the file, with one column.
    ComPtr<ICommandInfo> AddCommandQ() {
        ComPtr<IDispatch> made;
        rig.file->NewCommand(made.put());
        auto q = made.As<ICommandInfo>();
        q->put_CommandName(BSTR("Q"));
        LONG index = 0;
        rig.file->AddCommand(q.get(), &index);
        return q;
    }
    // Declared before dlg, so it is constructed first; dlg's constructor reads rig.ctrl and
    // rig.wnd.
    SettingRig rig;
    CConditionDlg dlg;
};

// Seven rows plus the "追加" line make eight lines, and initial row 7 selects that line, where
// deletion is disabled. Filling it makes eight rows, and the add line is no longer listed.
TEST_F(Editor, AddLineLeavesAtEightRowsAndComesBack) {
    AddRows(7);
    dlg.m_nInitialRow = 7;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.lines.size(), 8u);
    EXPECT_EQ(dlg.lines.back(), "追加");
    EXPECT_FALSE(dlg.controls.IsEnabled(CConditionDlg::kIdDelete));
    dlg.value = "new";
    dlg.OnSet();
    EXPECT_EQ(dlg.m_Rows.GetSize(), 8);
    EXPECT_EQ(dlg.lines.size(), 8u);
    EXPECT_EQ(dlg.lines.back(), "AND ='new'");
    EXPECT_EQ(dlg.selected, 7);
    // Deleting the first row brings the line back and writes the new first
    // line without its prefix.
    dlg.OnSelectLine(0);
    // The AND/OR choice is disabled on the first row, which has no joiner.
    EXPECT_FALSE(dlg.controls.IsEnabled(CConditionDlg::kIdAnd));
    dlg.OnDelete();
    EXPECT_EQ(dlg.lines.size(), 8u);
    // After the delete, row v1 becomes first and loses its prefix, and the add line returns as the
    // eighth line.
    EXPECT_EQ(dlg.lines[0], "='v1'");
    EXPECT_EQ(dlg.lines.back(), "追加");
    EXPECT_EQ(dlg.selected, 0);
}

// With eight rows there is no add line, so asking for row 8 falls back to the last row, and its
// operand v7 is loaded into the value.
TEST_F(Editor, InitialRowWithoutALineSelectsTheLast) {
    AddRows(8);
    dlg.m_nInitialRow = 8;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.lines.size(), 8u);
    EXPECT_EQ(dlg.selected, 7);
    EXPECT_EQ(dlg.value, "v7");
}

// An empty operand on a non-variable row shows the "値を入力してください。" box and adds no row.
TEST_F(Editor, SetChecksTheValue) {
    dlg.OnInitDialog();
    dlg.OnSet();
    EXPECT_EQ(rig.TakeBoxes(), Names{"値を入力してください。"});
    EXPECT_EQ(dlg.m_Rows.GetSize(), 0);
    // A variable passes with an empty operand.
    dlg.variable = TRUE;
    dlg.OnSet();
    EXPECT_TRUE(rig.TakeBoxes().empty());
    ASSERT_EQ(dlg.m_Rows.GetSize(), 1);
    // The variable marker sits inside the quotes of a text item.
    EXPECT_EQ(dlg.lines[0], "='?'");
    // A blank test passes and loses the operand.
    dlg.OnSelectLine(1);
    dlg.value = "x";
    // Index 8 of the nullable single-byte list is "=空白値". Choosing it disables the value field,
    // and the typed "x" is dropped from the stored row.
    dlg.OnOperatorChanged(8);  // =空白値
    EXPECT_FALSE(dlg.controls.IsEnabled(CConditionDlg::kIdValue));
    dlg.OnSet();
    EXPECT_EQ(dlg.lines[1], "AND =空白値");
}

// Switching to the sub-query kind shows the ALL control and hides the variable control. An operand
// that names no command in the file gives the not-found box.
TEST_F(Editor, SubqueriesOverTheCommandFile) {
    ComPtr<ICommandInfo> q = AddCommandQ();
    dlg.OnInitDialog();
    dlg.OnKindChanged(CConditionDlg::kKindSubquery);
    EXPECT_TRUE(dlg.controls.IsShown(CConditionDlg::kIdAll));
    EXPECT_FALSE(dlg.controls.IsShown(CConditionDlg::kIdVariable));
    dlg.value = "NONE";
    dlg.OnSet();
    EXPECT_EQ(rig.TakeBoxes(), Names{"指定されたコマンドが見つかりません。"});
    // Q uses this command as a sub-query: a real cycle.
    rig.AddTable("T", {{"A"}});
    // Gives Q a column whose condition is an IN sub-query (operator 16) on "売上", the dialog's own
    // command. Making Q a sub-query of 売上 would therefore nest the current command inside itself.
    ComPtr<IDispatch> made;
    q->CreateColumn(made.put());
    auto column = made.As<IColumnInfo>();
    column->put_OwnerName(BSTR("SCOTT"));
    column->put_TableName(BSTR("T"));
    column->put_ColumnName(BSTR("A"));
    CConditionInfo uses;
    uses.Condition()->put_Operator(16);
    uses.Condition()->put_ConditionKind(CONDITION_SUBQUERY);
    uses.Condition()->put_OperatorParam(BSTR("売上"));
    LONG index = 0;
    column->AddCondition(uses.Condition(), &index);
    q->AddColumn(-1, column.get(), TRUE, &index);
    dlg.value = "Q";
    dlg.OnSet();
    EXPECT_EQ(rig.TakeBoxes(),
              Names{"現在のコマンドが副問い合わせの中で指定されているため、設定できません。"});
    EXPECT_EQ(dlg.m_Rows.GetSize(), 0);
    // OK refuses it too: a nesting sub-query is never stored.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(dlg.m_Rows.GetSize(), 0);
}

// A variable row whose variable an input form of the command uses: taking
// the variable away, by the set button or by deletion, asks first; No keeps
// the row as it was.
TEST_F(Editor, VariableUsedByAFormAsksBeforeItGoes) {
    // The form's object ID equals the row's VariableID, which is what ties the variable to the
    // form.
    constexpr ULONG kVariable = 77;
    auto form = coretest::Create<IFormInfo>(CLSID_FormInfo);
    form->put_Type(1);
    form->put_Name(BSTR("条件"));
    ComPtr<IDispatch> element;
    form->CreateObject(element.put());
    element.As<IFormObject>()->put_ID(kVariable);
    LONG index = -1;
    form->AddObject(element.As<IFormObject>().get(), &index);
    rig.command->AddForm(form.get(), &index);
    // Each case builds its own dialog and row, so no result carries over. The form stays on the
    // command across all four cases.
    struct Case {
        const char* label;
        bool remove;  // deletion, else the set button without the variable
        INT_PTR answer;
        int rows;
        Names lines;
    } cases[] = {
        {"setNo", false, IDNO, 1, {"='?'"}},
        {"setYes", false, IDYES, 1, {"='x'"}},
        {"deleteNo", true, IDNO, 1, {"='?'"}},
        {"deleteYes", true, IDYES, 0, {}},
    };
    for (const Case& c : cases) {
        CConditionDlg d(rig.ctrl.get(), rig.wnd.get());
        d.m_nDataType = TYPE_SBCS;
        auto row = std::make_unique<CConditionInfo>(TYPE_SBCS);
        row->Condition()->put_Variable(1);
        row->Condition()->put_VariableID(kVariable);
        d.m_Rows.Add(std::move(row));
        d.m_nInitialRow = 0;
        d.OnInitDialog();
        ASSERT_TRUE(d.variable) << c.label;
        // Clears any boxes raised during initialisation, then scripts the answer that the next box
        // returns.
        rig.TakeBoxes();
        rig.boxes->Answer(c.answer);
        if (c.remove) {
            d.OnDelete();
        } else {
            d.variable = FALSE;
            d.value = "x";
            d.OnSet();
        }
        EXPECT_EQ(rig.TakeBoxes(),
                  Names{"可変条件はフォームで使用されています。\n削除してもよろしいですか？"})
            << c.label;
        ASSERT_EQ(d.m_Rows.GetSize(), c.rows) << c.label;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(d.lines[i], c.lines[i]) << c.label;
        if (c.rows == 1) {
            ULONG id = 0;
            d.m_Rows[0]->Condition()->get_VariableID(&id);
            // A kept variable keeps its id; one given up loses it.
            EXPECT_EQ(id == kVariable, c.answer == IDNO) << c.label;
        }
    }
}

// Row "a" with two opening parentheses is applied. Then "b" with one closing parenthesis makes OK
// fail with the unbalanced box; "b" has still been applied, giving two rows.
TEST_F(Editor, OkAppliesAndBalancesParentheses) {
    dlg.OnInitDialog();
    dlg.value = "a";
    dlg.parenthesis1 = 2;
    dlg.OnSet();
    dlg.value = "b";
    dlg.parenthesis1 = 0;
    dlg.parenthesis2 = 1;
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(rig.TakeBoxes(), Names{"括弧の数が合っていません。"});
    EXPECT_EQ(dlg.m_Rows.GetSize(), 2);  // the applied row kept
    dlg.OnSelectLine(1);
    // Two openings against two closings now balance, so OK succeeds.
    dlg.parenthesis2 = 2;
    EXPECT_TRUE(dlg.OnOK());
    // An empty value at OK is left unapplied.
    dlg.OnSelectLine(2);
    dlg.value.clear();
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.m_Rows.GetSize(), 2);
}

TEST_F(Editor, DateShortcutAndKinds) {
    dlg.OnInitDialog();
    // The value list offers six entries, and the one at index 2 turns into the pattern text
    // "[!%Y-%m-%d]".
    EXPECT_EQ(dlg.valueList.size(), 6u);
    EXPECT_EQ(dlg.valueList[2], "YYYY-MM-DD");
    dlg.ApplyDateShortcut(2);
    EXPECT_EQ(dlg.value, "[!%Y-%m-%d]");
    dlg.m_References = {"SCOTT.T.A"};
    // The reference kind replaces the list with m_References but leaves the typed value alone.
    dlg.OnKindChanged(CConditionDlg::kKindReference);
    EXPECT_EQ(dlg.valueList, Names{"SCOTT.T.A"});
    EXPECT_EQ(dlg.value, "[!%Y-%m-%d]");  // the text is kept
    // Index 10 of the nullable single-byte list is "IN", which shows the opening-parenthesis
    // label.
    dlg.OnOperatorChanged(10);            // IN
    EXPECT_TRUE(dlg.controls.IsShown(CConditionDlg::kIdOpenLabel));
}

// Uses a fake input method. A date item closes an open one and OnDestroy reopens it; a double-byte
// item opens a closed one and OnDestroy closes it again. The backend is reset at the end so other
// tests do not see the fake.
TEST_F(Editor, InputMethodFollowsTheItemAndIsRestored) {
    auto ime = std::make_shared<ui::FakeIme>();
    ui::SetImeBackend(ime);
    ime->SetOpen(rig.wnd->m_hWnd, true);
    dlg.m_nDataType = TYPE_DATE;
    dlg.OnInitDialog();
    EXPECT_FALSE(ime->IsOpen(rig.wnd->m_hWnd));
    dlg.OnDestroy();
    EXPECT_TRUE(ime->IsOpen(rig.wnd->m_hWnd));
    // A text item opens a closed one, and closing closes it again.
    ime->SetOpen(rig.wnd->m_hWnd, false);
    CConditionDlg text(rig.ctrl.get(), rig.wnd.get());
    text.m_nDataType = TYPE_DBCS;
    text.OnInitDialog();
    EXPECT_TRUE(ime->IsOpen(rig.wnd->m_hWnd));
    text.OnDestroy();
    EXPECT_FALSE(ime->IsOpen(rig.wnd->m_hWnd));
    ui::SetImeBackend(nullptr);
}

// The dialog sits over a child window whose parent is Owner. Owner records the context id of any
// WM_HELP that reaches it, and the test expects the fixed id 66056.
TEST_F(Editor, HelpGoesToTheControlWindow) {
    class Owner : public CWnd {
      public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_HELP) context = reinterpret_cast<HELPINFO*>(lParam)->dwContextId;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        UINT_PTR context = 0;
    } owner;
    ASSERT_TRUE(owner.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 1));
    CWnd setting;
    ASSERT_TRUE(setting.Create(WS_CHILD, CRect(0, 0, 50, 50), &owner, 1002));
    CConditionDlg over(rig.ctrl.get(), &setting);
    HELPINFO info;
    EXPECT_TRUE(over.OnHelpInfo(&info));
    EXPECT_EQ(owner.context, 66056u);
}

}  // namespace
