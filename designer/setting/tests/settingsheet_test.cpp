// The sheet "設定" over the real command model: what the pages are given,
// what is written back after OK, the grouping questions; and the pages'
// own rules as tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "com/connection.h"
#include "core/columnsetting.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/settingsheet.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "fixture.h"
#include "settings/paths.h"
#include "shared/qordialog.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"

namespace {

using designer::CGroupPage;
using designer::CInputRulePage;
using designer::CSettingPage;
using settingtest::kChar;
using settingtest::kNumber;
using settingtest::SettingRig;
using Names = std::vector<std::string>;

// GetSetting returns an IDispatch, queried here for IColumnSetting. The tests write through it
// before opening a sheet and read it after OK, so it is the setting the sheet itself reads and
// writes.
ComPtr<IColumnSetting> SettingOf(SettingRig& rig, int i) {
    ComPtr<IDispatch> made;
    rig.Column(i)->GetSetting(made.put());
    return made.As<IColumnSetting>();
}

// Records what the model step found on the sheet. Each page pointer is the dynamic_cast of the
// page at that index, so it is null when that page is of another type.
struct SheetRun {
    CSettingPage* page = nullptr;
    CGroupPage* group = nullptr;
    CInputRulePage* rules = nullptr;
    int pages = 0;
    std::string caption;
    bool apply = true;
};

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override {
        // N is the only numeric column. All four columns become items 0 to 3, and TakeBoxes drops
        // any boxes from the setup so each test sees only its own.
        rig.AddTable("T", {{"A", kChar}, {"N", kNumber}, {"B", kChar}, {"C", kChar}});
        ASSERT_TRUE(rig.Add("T", {"A", "N", "B", "C"}));
        rig.TakeBoxes();
    }
    // Opens the sheet of an item by a click on its setting cell; the step
    // acts on the pages and answers OK or Cancel.
    SheetRun Open(int item, std::function<INT_PTR(SheetRun&)> step) {
        // The step runs while the click below is being handled, because the sheet is shown during
        // it. So `run` is filled in by the time it is returned.
        SheetRun run;
        rig.dialogs.modelSteps.push_back([&run, step](designer::DialogModel& m) {
            auto& sheet = dynamic_cast<CPropertySheet&>(m);
            run.pages = sheet.GetPageCount();
            run.caption = sheet.GetCaption();
            run.apply = sheet.HasApply();
            run.page = dynamic_cast<CSettingPage*>(sheet.GetPage(0));
            run.group = dynamic_cast<CGroupPage*>(sheet.GetPage(1));
            run.rules = dynamic_cast<CInputRulePage*>(sheet.GetPage(2));
            const INT_PTR answer = step(run);
            // OK counts only if PressOk succeeds. A page whose rules refuse to let it be left
            // turns the answer into Cancel, and then nothing is written back.
            if (answer == IDOK && !sheet.PressOk()) return static_cast<INT_PTR>(IDCANCEL);
            return answer;
        });
        CRect cell;
        // Row 2 is the item's setting row, and a click there opens the sheet for that item.
        rig.wnd->GetCellRect(2, item, &cell);
        const CPoint p = cell.CenterPoint();
        rig.wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        rig.wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        return run;
    }
    // Reads the Group field of item i. In these tests 1 means grouped and 0 means not.
    LONG GroupOf(int i) {
        LONG g = 0;
        SettingOf(rig, i)->get_Group(&g);
        return g;
    }
    SettingRig rig;
};

TEST_F(Sheet, CharacterItemIndexesTranslatedBothWays) {
    auto s = SettingOf(rig, 0);
    s->put_Operator(5);
    s->put_OperatorParam(BSTR("X"));
    s->put_Function(3);  // 件数(D)
    s->put_Sort(2);
    SheetRun run = Open(0, [](SheetRun& r) {
        // The character item's page offers shorter lists, so stored codes become list indexes.
        // Operator 5 shows as index 1 ("="), and function 3 shows as index 2.
        EXPECT_EQ(r.page->m_nOperator, 1);
        EXPECT_EQ(r.page->m_nFunction, 2);
        EXPECT_EQ(r.page->m_OperatorList, (Names{"なし", "="}));
        EXPECT_EQ(r.page->m_FunctionList, (Names{"なし", "件数(*)", "件数(D)", "最大", "最小"}));
        // The one sort key already set is item 0's own.
        EXPECT_EQ(r.page->m_nSortCount, 1);
        EXPECT_EQ(r.page->m_nSort, 2);
        // On OK the index goes back as a code: index 4 is written as function 5, as checked below.
        // m_bNoExtract is written as Display 0.
        r.page->m_nFunction = 4;  // 最小
        r.page->m_nSort = 1;
        r.page->m_bNoExtract = TRUE;
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(run.caption, "設定");
    EXPECT_FALSE(run.apply);
    EXPECT_EQ(run.pages, 2);  // search mode: no input-rule page
    SHORT op = 0, fn = 0, sort = 0;
    s->get_Operator(&op);
    s->get_Function(&fn);
    s->get_Sort(&sort);
    EXPECT_EQ(op, 5);
    EXPECT_EQ(fn, 5);
    EXPECT_EQ(sort, 1);
    LONG display = 1;
    rig.Column(0)->get_Display(&display);
    EXPECT_EQ(display, 0);
}

// A numeric item's page shows all six operators, so indexes equal the stored codes. Cancel
// discards the function change.
TEST_F(Sheet, NumericItemKeepsCodesAndCancelWritesNothing) {
    auto s = SettingOf(rig, 1);
    s->put_Operator(3);
    s->put_OperatorParam(BSTR("2"));
    s->put_Function(1);
    Open(1, [](SheetRun& r) {
        EXPECT_EQ(r.page->m_nOperator, 3);
        EXPECT_EQ(r.page->m_nFunction, 1);
        EXPECT_EQ(r.page->m_OperatorList.size(), 6u);
        r.page->m_nFunction = 6;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    SHORT fn = 0;
    s->get_Function(&fn);
    EXPECT_EQ(fn, 1);
}

TEST_F(Sheet, ReferenceListHoldsColumnsAndItemExpressions) {
    auto s = SettingOf(rig, 1);
    s->put_Operator(1);
    s->put_OperatorParam(BSTR("2"));
    SettingOf(rig, 2)->put_Operator(5);
    SheetRun run = Open(0, [](SheetRun& r) {
        // The list holds every column, qualified, then one expression per item whose setting has
        // an operator. N with operator 1 and "2" gives SCOTT.T.N*'2', and B with operator 5 gives
        // SCOTT.T.B. The group page's item list is the same list.
        EXPECT_EQ(r.page->m_OperandList, (Names{"SCOTT.T.A", "SCOTT.T.N", "SCOTT.T.B", "SCOTT.T.C",
                                                "SCOTT.T.N*'2'", "SCOTT.T.B"}));
        EXPECT_EQ(r.group->m_ItemList, r.page->m_OperandList);
        return static_cast<INT_PTR>(IDCANCEL);
    });
    EXPECT_EQ(run.pages, 2);
    // The condition editor offers only the columns of the item's type.
    Names offered;
    // Row 3 of item 0 opens the condition editor on button-down alone, so no button-up is sent.
    // The numeric column is left out, but the numeric item's expression stays.
    rig.dialogs.modelSteps.push_back([&offered](designer::DialogModel& m) {
        offered = dynamic_cast<designer::CConditionDlg&>(m).m_References;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    CRect cell;
    rig.wnd->GetCellRect(3, 0, &cell);
    const CPoint p = cell.CenterPoint();
    rig.wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(offered,
              (Names{"SCOTT.T.A", "SCOTT.T.B", "SCOTT.T.C", "SCOTT.T.N*'2'", "SCOTT.T.B"}));
}

TEST_F(Sheet, GroupingAsksToGroupTheOthers) {
    // Yes groups the others only where they are displayed and have no aggregate. So item 1 joins
    // item 0, B stays 0 because it is hidden, and C stays 0 because it has an aggregate.
    SettingOf(rig, 3)->put_Function(2);  // C has an aggregate
    rig.Column(2)->put_Display(FALSE);   // B is not displayed
    rig.boxes->Answer(IDYES);
    Open(0, [](SheetRun& r) {
        r.group->OnSetActive();
        r.group->OnGroupClicked(TRUE);
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(rig.TakeBoxes(), Names{"集計指定されていない他の項目に、グループ指定を行いますか？"});
    EXPECT_EQ((std::vector<LONG>{GroupOf(0), GroupOf(1), GroupOf(2), GroupOf(3)}),
              (std::vector<LONG>{1, 1, 0, 0}));

    // Clearing it asks only when the item has no aggregate; No keeps the
    // others, the item itself changes all the same.
    rig.boxes->Answer(IDNO);
    // Clearing item 0's group with the answer No sets item 0 to 0 but leaves item 1 grouped.
    Open(0, [](SheetRun& r) {
        r.group->OnGroupClicked(FALSE);
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(rig.TakeBoxes(), Names{"他の項目のグループ指定を解除してもよろしいですか？"});
    EXPECT_EQ(GroupOf(0), 0);
    EXPECT_EQ(GroupOf(1), 1);
    // With function 6 on item 1, clearing its group asks nothing and changes only item 1.
    SettingOf(rig, 1)->put_Function(6);
    Open(1, [](SheetRun& r) {
        r.group->OnGroupClicked(FALSE);
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_TRUE(rig.TakeBoxes().empty());
    EXPECT_EQ(GroupOf(1), 0);
}

// The setting's fields as strings, in the record's order.
std::vector<std::pair<std::string, std::string>> FieldsOf(IColumnSetting* s) {
    using Short = HRESULT (IColumnSetting::*)(SHORT*);
    using Long = HRESULT (IColumnSetting::*)(LONG*);
    using Text = HRESULT (IColumnSetting::*)(BSTR*);
    // Exactly one getter is set per entry. If neither the SHORT nor the LONG getter is set, the
    // BSTR getter is used.
    struct Field {
        const char* name;
        Short s = nullptr;
        Long l = nullptr;
        Text t = nullptr;
    };
    using I = IColumnSetting;
    // The output keeps this order. WriteOrder compares two snapshots position by position, so
    // entries must not be reordered between calls.
    const Field fields[] = {{"AndOr", &I::get_AndOr},
                            {"Sort", &I::get_Sort},
                            {"Parenthesis1", &I::get_Parenthesis1},
                            {"Parenthesis2", &I::get_Parenthesis2},
                            {"Operator", &I::get_Operator},
                            {"OperatorParam", nullptr, nullptr, &I::get_OperatorParam},
                            {"Reference", nullptr, &I::get_Reference},
                            {"Function", &I::get_Function},
                            {"Distinct", nullptr, &I::get_Distinct},
                            {"Group", nullptr, &I::get_Group},
                            {"GroupItem", nullptr, nullptr, &I::get_GroupItem},
                            {"GroupFunction", &I::get_GroupFunction},
                            {"GroupOperator", &I::get_GroupOperator},
                            {"GroupOperatorParam", nullptr, nullptr, &I::get_GroupOperatorParam}};
    std::vector<std::pair<std::string, std::string>> out;
    for (const Field& f : fields) {
        SHORT v = 0;
        LONG l = 0;
        BSTR t;
        if (f.s) {
            (s->*f.s)(&v);
            out.emplace_back(f.name, std::to_string(v));
        } else if (f.l) {
            (s->*f.l)(&l);
            out.emplace_back(f.name, std::to_string(l));
        } else {
            (s->*f.t)(&t);
            out.emplace_back(f.name, t.str());
        }
    }
    return out;
}

// Listens to the setting's Modify event, as any client of the model may,
// and logs the fields each event finds changed: the order of the writes.
ComPtr<coretest::Listener> WriteOrder(IColumnSetting* s, Names* log) {
    // `last` is shared by every copy of the handler. Each Modify event compares a fresh snapshot
    // with it, logs the names that differ, then replaces it. If one event carried two changes,
    // they would be logged in array order, not write order.
    auto last = std::make_shared<std::vector<std::pair<std::string, std::string>>>(FieldsOf(s));
    return MakeComObject<coretest::Listener>(
        DIID__IColumnSettingEvents, [s, log, last](DISPID, LCID, WORD, DISPPARAMS*, VARIANT*) {
            auto now = FieldsOf(s);
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i] != (*last)[i]) log->push_back(now[i].first);
            }
            *last = std::move(now);
            return S_OK;
        });
}

// Logs the question with what the item shows while it is asked, and
// answers No.
class QuestionLog final : public ui::MessageBoxBackend {
  public:
    QuestionLog(IColumnInfo* column, Names* log) : column_(column), log_(log) {}
    // Logs the column's Display while the question is open and answers No, so no other item is
    // grouped. If get_Display fails, the log shows -1.
    int Show(const ui::MessageBoxRequest& request) override {
        LONG display = -1;
        column_->get_Display(&display);
        log_->push_back(request.text + " (Display " + std::to_string(display) + ")");
        return IDNO;
    }

  private:
    IColumnInfo* column_;
    Names* log_;
};

// After OK every field of the setting is written once, in the order later
// readers of the setting rely on; the grouping question comes after the
// group fields are in place and before the display flag is written.
TEST_F(Sheet, WritesTheSettingBackInItsOrderBeforeTheQuestionAndTheDisplay) {
    auto s = SettingOf(rig, 1);
    Names log;
    auto order = WriteOrder(s.get(), &log);
    // Field events and the question share one log, so their relative order is checked. The cookie
    // is needed to unadvise below.
    const DWORD cookie = coretest::Advise(s.get(), DIID__IColumnSettingEvents, order.get());
    ui::SetMessageBoxBackend(std::make_shared<QuestionLog>(rig.Column(1).get(), &log));
    Open(1, [](SheetRun& r) {
        CSettingPage& p = *r.page;
        p.m_nAndOr = 1;
        p.m_nSort = 2;
        // The operator is chosen through the handler, as a user's choice would be, so the page
        // updates itself and not just the field.
        p.OnOperatorChanged(1);
        p.m_strOperand = "2";
        p.m_nFunction = 6;
        p.m_nParenthesis1 = 1;
        p.m_nParenthesis2 = 1;
        // Disabled on any item but the first; the model writes it all the same.
        p.m_bDistinct = TRUE;
        p.m_bNoExtract = TRUE;
        r.group->OnSetActive();
        r.group->OnGroupClicked(TRUE);
        r.group->m_strItem = "SCOTT.T.A";
        r.group->m_nFunction = 2;
        r.group->m_nOperator = 3;
        r.group->m_strValue = "5";
        return static_cast<INT_PTR>(IDOK);
    });
    // The message box backend is restored and the listener removed before the check. Later code
    // then neither logs nor answers No.
    ui::SetMessageBoxBackend(rig.boxes);
    ComPtr<IConnectionPoint> point;
    s.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__IColumnSettingEvents, point.put());
    point->Unadvise(cookie);
    // The writes come in the setting's own order, not in FieldsOf's order: Parenthesis1 and 2
    // follow Function here. "Display 1" shows the question is asked before m_bNoExtract writes
    // Display 0, checked below.
    EXPECT_EQ(log,
              (Names{"AndOr", "Sort", "Operator", "OperatorParam", "Reference", "Function",
                     "Parenthesis1", "Parenthesis2", "Distinct", "Group", "GroupItem",
                     "GroupFunction", "GroupOperator", "GroupOperatorParam",
                     "集計指定されていない他の項目に、グループ指定を行いますか？ (Display 1)"}));
    LONG display = 1;
    rig.Column(1)->get_Display(&display);
    EXPECT_EQ(display, 0);
}

TEST_F(Sheet, InputRulePageOnlyOutsideSearchMode) {
    // Mode 2 leaves search mode, so the sheet gets the third page. The default set on the column
    // is what that page starts with.
    ASSERT_EQ(rig.ctrl->put_Mode(2), S_OK) << "the command cannot be updated";
    rig.Column(0)->put_Default(BSTR("abc"));
    SheetRun run = Open(0, [](SheetRun& r) {
        EXPECT_EQ(r.rules->m_strDefault, "abc");
        r.rules->m_bUpdateKey = TRUE;
        r.rules->m_nKind = 3;
        r.rules->m_nRule = 3;
        r.rules->m_nMin = 5;
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(run.pages, 3);
    LONG key = 0, min = 0;
    INPUT_DATA_KIND kind{};
    rig.Column(0)->get_UpdateKey(&key);
    rig.Column(0)->get_InputKind(&kind);
    rig.Column(0)->get_InputMin(&min);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(min, 5);
}

// -- the pages' own rules --

struct SettingPageCase {
    const char* label;
    DATA_TYPE type;
    // These are the item's index, its sort code, the number of sort keys already taken and the
    // operator index.
    int item, sort, sortCount, op;
    // The expected ids appear in the order of the test's loop, since the test compares whole
    // vectors.
    std::vector<UINT> disabled;
    bool referenceOn;
};

class SettingPageOpen : public ::testing::TestWithParam<SettingPageCase> {};

TEST_P(SettingPageOpen, EnablesByItemSortAndOperator) {
    const SettingPageCase& c = GetParam();
    CSettingPage page;
    page.m_nDataType = c.type;
    page.m_nItem = c.item;
    page.m_nSort = c.sort;
    page.m_nSortCount = c.sortCount;
    page.m_nOperator = c.op;
    page.m_OperatorList = {"なし", "="};
    // Enabling is computed from the fields set above when the page becomes active.
    page.OnSetActive();
    std::vector<UINT> disabled;
    for (UINT id : {1017u, 1018u, 1019u, 1020u, 1021u, 1023u, 1024u, 1030u, 1219u})
        if (!page.controls.IsEnabled(id)) disabled.push_back(id);
    EXPECT_EQ(disabled, c.disabled);
    EXPECT_EQ(page.m_bReference != FALSE, c.referenceOn);
}

// The first item disables 1017 and 1018, and later items disable 1024. With eight sort keys taken,
// an unsorted item also loses 1019 to 1021, while a sorted one keeps them. Operator 0 disables
// 1023, 1024, 1030 and 1219, and a numeric item turns the reference on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingPageOpen,
    ::testing::Values(
        SettingPageCase{"firstItem", TYPE_SBCS, 0, 0, 0, 1, {1017, 1018}, false},
        SettingPageCase{"laterItem", TYPE_SBCS, 2, 0, 0, 1, {1024}, false},
        SettingPageCase{"ninthSort", TYPE_SBCS, 2, 0, 8, 1, {1019, 1020, 1021, 1024}, false},
        SettingPageCase{"sortedKeepsSort", TYPE_SBCS, 2, 1, 8, 1, {1024}, false},
        SettingPageCase{"noOperator", TYPE_SBCS, 2, 0, 0, 0, {1023, 1024, 1030, 1219}, false},
        SettingPageCase{"numeric", TYPE_NUM, 2, 0, 0, 1, {1024, 1030}, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SettingPage, OperandRulesOnLeaving) {
    SettingRig rig;  // the message boxes
    CSettingPage page;
    page.m_nDataType = TYPE_SBCS;
    page.m_nItem = 1;
    page.m_nOperator = 1;
    page.m_OperatorList = {"なし", "="};
    page.m_OperandList = {"SCOTT.T.A", "SCOTT.T.B"};
    page.m_strOperand = "scott.t";
    // The entries are the list items that start with the typed text, ignoring case, so "scott.t"
    // keeps both.
    page.OnSetActive();
    EXPECT_EQ(page.operandEntries.size(), 2u);  // a prefix without regard to case
    page.m_strOperand.clear();
    // With an operator chosen, an empty operand keeps the page open and asks for a value.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(rig.TakeBoxes(), Names{"値を入力してください。"});
    page.OnOperandChosen();
    EXPECT_TRUE(page.m_bReference);
    page.m_strOperand = "Q";
    // Operator 0 disables the operand. Leaving then succeeds and empties the leftover "Q".
    page.OnOperatorChanged(0);
    EXPECT_FALSE(page.controls.IsEnabled(CSettingPage::kIdOperand));
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_strOperand, "");

    CSettingPage other;
    other.m_OperatorList = {"なし", "="};
    other.m_OperandList = {"SCOTT.T.A"};
    other.m_nOperator = 1;
    other.m_strOperand = "'abc'";
    other.OnSetActive();
    // A typed literal that is not in the list is added after the list's entries.
    EXPECT_EQ(other.operandEntries, (Names{"SCOTT.T.A", "'abc'"}));
}

TEST(FunctionUsage, FileByKindNextToTheControlLibrary) {
    const std::vector<std::pair<SHORT, const char*>> cases = {
        {DB_ORACLE, "FunctionUsage_Orcl.csv"},  {DB_NEC, "FunctionUsage_Nec.csv"},
        {DB_FUJITSU, "FunctionUsage_Fuji.csv"}, {DB_DB2, "FunctionUsage_Db2.csv"},
        {DB_ODBC, "FunctionUsage_Odbc.csv"},    {DB_SQLSERVER, "FunctionUsage_SqlSvr.csv"},
        {6, "FunctionUsage_Vantor.csv"},        {DB_NONE, "FunctionUsage_Vantor.csv"}};
    // Kind 6 and DB_NONE both fall to the same file as any kind without its own.
    for (const auto& [kind, name] : cases) EXPECT_EQ(designer::FunctionUsageFile(kind), name);
    SetModuleFolderForTesting("/opt/vantor/lib");
    CSettingPage page;
    page.m_nDBKind = DB_SQLSERVER;
    // ZoomFile joins the module folder and the kind's file name. Resetting the folder afterwards
    // keeps other tests from seeing the test folder.
    EXPECT_EQ(page.ZoomFile(), "/opt/vantor/lib/FunctionUsage_SqlSvr.csv");
    SetModuleFolderForTesting(std::nullopt);
}

TEST(GroupPage, ConditionIsCompleteOrAbsent) {
    SettingRig rig;
    CGroupPage page;
    page.m_ItemList = {"SCOTT.T.A", "SCOTT.T.B"};
    page.OnSetActive();
    EXPECT_FALSE(page.controls.IsEnabled(CGroupPage::kIdItem));
    page.OnGroupClicked(TRUE);
    EXPECT_TRUE(page.controls.IsEnabled(CGroupPage::kIdValue));
    // Grouping with no item chosen may be left, and the function becomes 0.
    EXPECT_TRUE(page.OnKillActive());  // no item chosen
    EXPECT_EQ(page.m_nFunction, 0);
    page.m_strItem = "SCOTT.T.B";
    // Once an item is chosen, the function, the operator and the value are each required in turn.
    // That gives three refusals: two ask for a list choice and the last asks for a value.
    EXPECT_FALSE(page.OnKillActive());
    page.m_nFunction = 2;
    EXPECT_FALSE(page.OnKillActive());
    page.m_nOperator = 3;
    EXPECT_FALSE(page.OnKillActive());
    page.m_strValue = "10";
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(rig.TakeBoxes(), (Names{"リストから選択してください。",
                                      "リストから選択してください。", "値を入力してください。"}));
    // Clearing grouping empties item and value, sets function and operator to -1, and disables the
    // controls.
    page.OnGroupClicked(FALSE);
    EXPECT_EQ(page.m_strItem, "");
    EXPECT_EQ(page.m_nFunction, -1);
    EXPECT_EQ(page.m_nOperator, -1);
    EXPECT_EQ(page.m_strValue, "");
    EXPECT_FALSE(page.controls.IsEnabled(CGroupPage::kIdFunction));
}

struct RuleCase {
    const char* label;
    int kind, rule;
    LONG min, max;
    std::string value;
    // The message is the one box expected on leaving.
    const char* message;  // null: the page may be left
};

class InputRuleLeave : public ::testing::TestWithParam<RuleCase> {};

TEST_P(InputRuleLeave, DefaultAgainstTheRule) {
    SettingRig rig;
    const RuleCase& c = GetParam();
    CInputRulePage page;
    page.m_nKind = c.kind;
    page.m_nRule = c.rule;
    page.m_nMin = c.min;
    page.m_nMax = c.max;
    page.m_strDefault = c.value;
    page.OnSetActive();
    // Leaving must succeed exactly when no message is expected, and then no box may appear.
    EXPECT_EQ(page.OnKillActive() != FALSE, c.message == nullptr);
    EXPECT_EQ(rig.TakeBoxes(), c.message ? Names{c.message} : Names{});
}

constexpr const char* kBreaks = "デフォルト値が入力規則に違反しています。";
constexpr const char* kBadNumber = "数値型の列に、不正な文字が設定されました。";

INSTANTIATE_TEST_SUITE_P(
    Cases, InputRuleLeave,
    ::testing::Values(RuleCase{"twelveBytesOverTen", 3, 3, 10, 0, "abcdefghijkl", kBreaks},
                      RuleCase{"sixDoubleByte", 3, 3, 10, 0, "あいうえおか", kBreaks},
                      RuleCase{"fiveDoubleByte", 3, 3, 10, 0, "あいうえお", nullptr},
                      RuleCase{"tenOutsideOneToNine", 1, 0, 1, 9, "10", kBreaks},
                      RuleCase{"emptyDefault", 1, 0, 1, 9, "", nullptr},
                      RuleCase{"notBetween", 1, 1, 1, 9, "5", kBreaks},
                      RuleCase{"atLeast", 1, 2, 5, 0, "4", kBreaks},
                      RuleCase{"greaterThanBound", 1, 4, 5, 0, "5", kBreaks},
                      RuleCase{"lessThanBound", 1, 5, 5, 0, "-7", nullptr},
                      RuleCase{"decimalExponent", 2, 0, 0, 0, "1.5E3", nullptr},
                      RuleCase{"decimalComma", 2, 0, 0, 0, "1,500", kBadNumber},
                      RuleCase{"listChecksNothing", 4, 0, 1, 2, "zzz", nullptr},
                      RuleCase{"noRuleChosen", 1, -1, 1, 2, "99", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InputRulePage, KindAndRuleShowTheirControls) {
    CInputRulePage page;
    page.m_nKind = 2;
    // Kind 2 shows none of the six rule controls.
    page.OnSetActive();
    for (UINT id : {1155u, 1160u, 1156u, 1157u, 1158u, 1159u})
        EXPECT_FALSE(page.controls.IsShown(id)) << id;
    page.OnKindChanged(1);
    EXPECT_TRUE(page.controls.IsShown(CInputRulePage::kIdRule));
    // Rule 5 shows a single bound field, labelled as a maximum, and rule 0 shows both with the
    // minimum label.
    page.OnRuleChanged(5);
    EXPECT_TRUE(page.controls.IsShown(CInputRulePage::kIdMin));
    EXPECT_FALSE(page.controls.IsShown(CInputRulePage::kIdMax));
    EXPECT_EQ(page.minLabel, "最大値(&X)");
    page.OnRuleChanged(0);
    EXPECT_TRUE(page.controls.IsShown(CInputRulePage::kIdMax));
    EXPECT_EQ(page.minLabel, "最小値(&M)");
}

// Records the help requests the control's window gets.
class HelpOwner : public CWnd {
  public:
    // Answers WM_HELP itself and keeps the context id each request carries.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP) {
            contexts.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT_PTR> contexts;
};

TEST(SheetPages, HelpGoesToTheControlWindowWithThePageContext) {
    HelpOwner owner;
    ASSERT_TRUE(owner.Create(WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 1));
    CSettingPage page;
    CGroupPage group;
    CInputRulePage rules;
    // Each page forwards its help to m_pHelpOwner with its own context. The expected list follows
    // the order setting page, group page, input-rule page.
    for (designer::CSettingSheetPage* p :
         std::initializer_list<designer::CSettingSheetPage*>{&page, &group, &rules}) {
        p->m_pHelpOwner = &owner;
        HELPINFO info;
        EXPECT_TRUE(p->OnHelpInfo(&info));
    }
    EXPECT_EQ(owner.contexts, (std::vector<UINT_PTR>{66054, 66055, 66061}));
}

}  // namespace
