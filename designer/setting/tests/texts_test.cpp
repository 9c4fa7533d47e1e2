// The setting and condition texts of the cells, as one table each, read from
// the command model.
#include <gtest/gtest.h>

#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "fixture.h"
#include "testsupport/testing.h"

namespace {

using settingtest::kChar;
using settingtest::kNumber;
using settingtest::SettingRig;

// One row of the setting-text table: which item of the command to set, every setting property to
// write to it, and the text GetSettingText must give back. Fields left at their defaults write
// zero or an empty string, so a case lists only what it changes.
struct SettingCase {
    const char* name;
    bool numeric;
    int item;  // 0 or 1
    LONG group = 0;
    SHORT groupFunction = 0;
    const char* groupItem = "";
    SHORT groupOperator = 0;
    const char* groupParam = "";
    LONG distinct = 0;
    SHORT sort = 0;
    SHORT function = 0;
    SHORT op = 0;
    const char* param = "";
    LONG reference = 0;
    SHORT p1 = 0;
    SHORT p2 = 0;
    SHORT andOr = 0;
    const char* expected = "";
};

// Items: 0 NAME (character), 1 SAL (numeric) or, for a second character
// item, 1 CODE.
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over SettingCase; each value passed to INSTANTIATE_TEST_SUITE_P below runs
// ReadFromTheSetting once.
class SettingTexts : public ::testing::TestWithParam<SettingCase> {};

// Each case builds a fresh rig with one EMP table of NAME (character), SAL (numeric) and CODE
// (character), so no setting carries over between cases.
TEST_P(SettingTexts, ReadFromTheSetting) {
    const SettingCase& c = GetParam();
    SettingRig rig;
    rig.AddTable("EMP", {{"NAME", kChar}, {"SAL", kNumber}, {"CODE", kChar}});
    // A numeric case always tests SAL; a character case tests NAME as item 0 and CODE as item 1,
    // so numeric=false with item=1 tests CODE.
    const std::string target = c.numeric ? "SAL" : (c.item == 0 ? "NAME" : "CODE");
    std::vector<std::string> columns;
    // For item 1 a column of the other kind goes in first, so the tested column lands at index 1:
    // numeric with item 1 gives {NAME, SAL}, character with item 1 gives {SAL, CODE}.
    if (c.item == 1) columns.push_back(c.numeric ? "NAME" : "SAL");
    columns.push_back(target);
    // ASSERT rather than EXPECT, because Column(c.item) below needs the columns to exist.
    ASSERT_TRUE(rig.Add("EMP", columns));
    ComPtr<IDispatch> made;
    // GetSetting returns the setting as an IDispatch through put(); As queries it for
    // IColumnSetting so the properties can be written.
    rig.Column(c.item)->GetSetting(made.put());
    auto s = made.As<IColumnSetting>();
    // Every property is written, defaults included, so the text depends only on the case's values.
    s->put_Group(c.group);
    s->put_GroupFunction(c.groupFunction);
    s->put_GroupItem(BSTR(c.groupItem));
    s->put_GroupOperator(c.groupOperator);
    s->put_GroupOperatorParam(BSTR(c.groupParam));
    s->put_Distinct(c.distinct);
    s->put_Sort(c.sort);
    s->put_Function(c.function);
    s->put_Operator(c.op);
    s->put_OperatorParam(BSTR(c.param));
    s->put_Reference(c.reference);
    s->put_Parenthesis1(c.p1);
    s->put_Parenthesis2(c.p2);
    s->put_AndOr(c.andOr);
    // Preset to "stale" so a call that leaves the text untouched fails, even in FirstEmpty, which
    // expects "".
    std::string text = "stale";
    rig.wnd->GetSettingText(c.item, &text);
    EXPECT_EQ(text, c.expected);
}

// Worked examples from the cases: GroupedFirst's group function 1, group operator 4 with "10" and
// sort 2 give "グ(平均>10)降"; a second item with nothing set gives only its joiner, "AND" for andOr 0
// and "OR" for 1, while the first item gives ""; reference 1 keeps "B.C" unquoted where op 5
// otherwise quotes "ABC". The lambda names each test by the case's name, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingTexts,
    ::testing::Values(
        SettingCase{.name = "GroupedFirst",
                    .numeric = true,
                    .item = 0,
                    .group = 1,
                    .groupFunction = 1,
                    .groupOperator = 4,
                    .groupParam = "10",
                    .sort = 2,
                    .expected = "グ(平均>10)降"},
        SettingCase{.name = "GroupItemOnly",
                    .numeric = false,
                    .item = 0,
                    .group = 1,
                    .groupItem = "X",
                    .expected = "グ((X))"},
        SettingCase{.name = "SumTimesTwo",
                    .numeric = true,
                    .item = 0,
                    .function = 6,
                    .op = 1,
                    .param = "2",
                    .expected = "合計(*2)"},
        SettingCase{.name = "QuotedEquals",
                    .numeric = false,
                    .item = 0,
                    .op = 5,
                    .param = "ABC",
                    .expected = "'ABC'"},
        SettingCase{.name = "ReferenceNotQuoted",
                    .numeric = false,
                    .item = 0,
                    .op = 5,
                    .param = "B.C",
                    .reference = 1,
                    .expected = "B.C"},
        SettingCase{.name = "CountOfCharacterItem",
                    .numeric = false,
                    .item = 0,
                    .function = 2,
                    .expected = "件数(*)"},
        SettingCase{.name = "DistinctAscendingInParentheses",
                    .numeric = false,
                    .item = 0,
                    .distinct = 1,
                    .sort = 1,
                    .p1 = 2,
                    .p2 = 1,
                    .expected = "((Ｄ昇)"},
        SettingCase{.name = "SecondEmptyAnd", .numeric = false, .item = 1, .expected = "AND"},
        SettingCase{
            .name = "SecondEmptyOr", .numeric = false, .item = 1, .andOr = 1, .expected = "OR"},
        SettingCase{.name = "FirstEmpty", .numeric = false, .item = 0, .expected = ""},
        // Codes outside the tables add nothing.
        SettingCase{.name = "NumericFunctionOutside",
                    .numeric = true,
                    .item = 0,
                    .function = 9,
                    .expected = ""},
        SettingCase{.name = "OtherFunctionOutside",
                    .numeric = false,
                    .item = 0,
                    .function = 6,
                    .expected = ""},
        SettingCase{.name = "GroupOperatorOutside",
                    .numeric = true,
                    .item = 0,
                    .group = 1,
                    .groupOperator = 9,
                    .expected = "グ()"}),
    [](const auto& info) { return std::string(info.param.name); });

// One condition's expected text as the four parts GetConditionTextParts returns, plus its colour;
// GetConditionText must equal the parts joined in order.
struct ConditionCase {
    const char* name;
    bool numeric;
    int k;  // the condition tested; conditions before it are plain
    SHORT andOr = 0;
    SHORT p1 = 0;
    SHORT p2 = 0;
    SHORT op = 0;
    const char* param = "";
    LONG variable = 0;
    LONG reference = 0;
    // Left at CONDITION_NORMAL except in the subquery cases, which also put the parameter in
    // square brackets ("[Q]").
    CONDITION_KIND kind = CONDITION_NORMAL;
    LONG any = 0;
    const char* joiner = "";
    const char* open = "";
    const char* body = "";
    const char* close = "";
    // Black unless the case says otherwise; VariableGreen expects RGB(0, 128, 0) once variable is
    // set, with "?" before the parameter.
    COLORREF colour = RGB(0, 0, 0);
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConditionTexts : public ::testing::TestWithParam<ConditionCase> {};

// Builds a new condition and sets only its operator and parameter; the caller sets the rest.
ComPtr<IColumnCondition> NewCondition(SHORT op, const char* param) {
    auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Operator(op);
    condition->put_OperatorParam(BSTR(param));
    return condition;
}

TEST_P(ConditionTexts, InFourParts) {
    const ConditionCase& c = GetParam();
    SettingRig rig;
    rig.AddTable("EMP", {{"NAME", kChar}, {"SAL", kNumber}});
    ASSERT_TRUE(rig.Add("EMP", {c.numeric ? "SAL" : "NAME"}));
    auto column = rig.Column(0);
    LONG index = -1;
    // Conditions 0 to k-1 are plain fillers (operator 0, parameter "1"), so the tested condition
    // sits at index c.k; the index AddCondition returns is not checked.
    for (int k = 0; k < c.k; ++k) column->AddCondition(NewCondition(0, "1").get(), &index);
    auto condition = NewCondition(c.op, c.param);
    condition->put_AndOr(c.andOr);
    condition->put_Parenthesis1(c.p1);
    condition->put_Parenthesis2(c.p2);
    condition->put_Variable(c.variable);
    condition->put_ConditionKind(c.kind);  // sets the reference flag too
    // Written after put_ConditionKind, so the case's reference value replaces the one the kind
    // set.
    condition->put_Reference(c.reference);
    condition->put_SubQueryAny(c.any);
    column->AddCondition(condition.get(), &index);
    std::string joiner, open, body, close;
    // Preset to 1, a value no case expects, so a colour left unwritten fails instead of passing as
    // black.
    COLORREF colour = 1;
    // Column 0, condition c.k: the one just added after the fillers.
    rig.wnd->GetConditionTextParts(0, c.k, &joiner, &open, &body, &close, &colour);
    EXPECT_EQ(joiner, c.joiner);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(colour, c.colour);
    std::string whole;
    rig.wnd->GetConditionText(0, c.k, &whole);
    // For SecondOrOpened: "OR " + "(" + "='ABC'" + "" gives "OR (='ABC'".
    EXPECT_EQ(whole, std::string(c.joiner) + c.open + c.body + c.close);
}

// Only a condition after the first gets a joiner, and the joiner ends with a blank ("OR ", "AND
// "). ReferenceClosed's p2 of 2 gives "))". In OperatorOutside, andOr 5 and operator 40 add
// nothing, so only the parameter "5" is left as the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionTexts,
    ::testing::Values(
        ConditionCase{.name = "SecondOrOpened",
                      .numeric = false,
                      .k = 1,
                      .andOr = 1,
                      .p1 = 1,
                      .op = 6,
                      .param = "ABC",
                      .joiner = "OR ",
                      .open = "(",
                      .body = "='ABC'"},
        ConditionCase{.name = "NumericIn",
                      .numeric = true,
                      .k = 0,
                      .op = 16,
                      .param = "1,2",
                      .body = "IN(1,2)"},
        ConditionCase{.name = "VariableGreen",
                      .numeric = false,
                      .k = 0,
                      .op = 6,
                      .param = "X",
                      .variable = 1,
                      .body = "='?X'",
                      .colour = RGB(0, 128, 0)},
        ConditionCase{.name = "CharacterNotInUnquoted",
                      .numeric = false,
                      .k = 0,
                      .op = 17,
                      .param = "'A'",
                      .body = "<>IN('A')"},
        ConditionCase{.name = "PatternQuoted", .numeric = false, .k = 0, .op = 13, .body = "<>%''"},
        ConditionCase{
            .name = "BlankTestUnquoted", .numeric = false, .k = 0, .op = 14, .body = "=空白値"},
        ConditionCase{.name = "SubQuerySome",
                      .numeric = true,
                      .k = 0,
                      .op = 3,
                      .param = "Q",
                      .kind = CONDITION_SUBQUERY,
                      .any = 1,
                      .body = ">SOME[Q]"},
        ConditionCase{.name = "SubQueryInHasNoAll",
                      .numeric = true,
                      .k = 0,
                      .op = 16,
                      .param = "Q",
                      .kind = CONDITION_SUBQUERY,
                      .body = "IN([Q])"},
        ConditionCase{.name = "ReferenceClosed",
                      .numeric = false,
                      .k = 2,
                      .p2 = 2,
                      .op = 7,
                      .param = "E.N",
                      .reference = 1,
                      .joiner = "AND ",
                      .body = "<>E.N",
                      .close = "))"},
        // Codes outside the tables add nothing.
        ConditionCase{.name = "OperatorOutside",
                      .numeric = true,
                      .k = 1,
                      .andOr = 5,
                      .op = 40,
                      .param = "5",
                      .body = "5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither a missing condition (index 0 of a column with none) nor a missing column (index 5)
// writes the text; it stays "kept".
TEST(ConditionText, MissingConditionLeavesTheText) {
    SettingRig rig;
    rig.AddTable("EMP", {{"NAME", kChar}});
    ASSERT_TRUE(rig.Add("EMP", {"NAME"}));
    std::string text = "kept";
    rig.wnd->GetConditionText(0, 0, &text);
    EXPECT_EQ(text, "kept");
    rig.wnd->GetConditionText(5, 0, &text);
    EXPECT_EQ(text, "kept");
}

}  // namespace
