// The texts of the setting and condition cells, read from the command.
#include <array>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "designer/setting/querywnd.h"

namespace designer {

namespace {

// Indexed directly by a function code, so code 0 is "なし". Numeric columns and every group function
// use this table.
constexpr std::array<const char*, 7> kNumericFunctions = {"なし", "平均", "件数(*)", "件数(D)",
                                                          "最大", "最小", "合計"};
// Lacks 平均 and 合計 and is indexed with function - 1. As a result, codes 2 to 5 give the same words
// as the numeric table (code 4 gives index 3, "最大"). Code 1 gives "なし", and code 6 falls outside
// the table and adds nothing.
constexpr std::array<const char*, 5> kOtherFunctions = {"なし", "件数(*)", "件数(D)", "最大",
                                                        "最小"};
constexpr std::array<const char*, 7> kGroupOperators = {"なし", "=", "<>", ">=", ">", "<=", "<"};
// Code 5 ("=") is never printed, because GetSettingText skips the operator text for it and writes
// the operand alone.
constexpr std::array<const char*, 6> kArithmeticOperators = {"なし", "*", "/", "+", "-", "="};
// Indexed by a condition operator code after codes above 5 are shifted down by 6.
constexpr std::array<const char*, 12> kConditionOperators = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", "=空白値", "<>空白値", "IN", "<>IN"};
// The trailing space lets the joiner run straight into the parentheses and body, as in "OR
// (='ABC'".
constexpr std::array<const char*, 2> kJoiners = {"AND ", "OR "};
// Positions of "IN" and "<>IN" in kConditionOperators. Bodies using them are wrapped in
// parentheses.
constexpr int kInIndex = 10;
constexpr int kNotInIndex = 11;
// Variable conditions are drawn green; all others are drawn black.
constexpr COLORREF kVariableColour = RGB(0, 128, 0);

// The entry at a code; a code outside the table adds nothing.
template <std::size_t N>
const char* TextAt(const std::array<const char*, N>& table, long code) {
    // A negative code or one at or past N yields an empty string instead of reading outside the
    // array. For example, code 7 in a 7-entry table gives "".
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)]
                                                           : "";
}

// A zero or negative count gives an empty string.
std::string Repeat(char c, SHORT times) {
    return std::string(times > 0 ? static_cast<std::size_t>(times) : 0, c);
}

// Narrows a dispatch object to one of the core interfaces. A null input leaves the result null,
// and callers return early when the result is null.
template <class T>
ComPtr<T> AsText(const ComPtr<IDispatch>& made) {
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

}  // namespace

// Builds a setting cell's text in a fixed order: the group part, "Ｄ" for distinct, the sort mark,
// the function, then the operator and operand. The whole text is then wrapped in the row's
// parentheses. The output is cleared first, so every early return leaves an empty text.
void CQueryWnd::GetSettingText(int item, std::string* text) {
    if (!text) return;
    text->clear();
    // ColumnAt is only reached when the data object exists.
    ComPtr<IColumnInfo> column = Data() ? ColumnAt(item) : nullptr;
    if (!column) return;
    ComPtr<IDispatch> made;
    column->GetSetting(made.put());
    auto setting = AsText<IColumnSetting>(made);
    if (!setting) return;
    // Decides both the function table and whether operands are quoted.
    const bool numeric = IsNumeric(column.get());
    LONG reference = 0;
    setting->get_Reference(&reference);
    std::string s;
    LONG group = 0;
    setting->get_Group(&group);
    // The group part is "グ" followed by one parenthesised run of whichever group fields are set.
    // For example, group function 1, operator 1 and parameter "10" give "グ(平均=10)".
    if (group) {
        s += "グ";
        bool opened = false;
        // Opens the run before the first field that is present, and only once, so an all-empty
        // group stays a bare "グ".
        auto open = [&] {
            if (!opened) s += "(";
            opened = true;
        };
        SHORT function = 0, op = 0;
        BSTR groupItem, param;
        setting->get_GroupFunction(&function);
        setting->get_GroupItem(&groupItem);
        setting->get_GroupOperator(&op);
        setting->get_GroupOperatorParam(&param);
        if (function != 0) {
            open();
            s += TextAt(kNumericFunctions, function);
        }
        if (!groupItem.empty()) {
            open();
            // The group item gets its own parentheses, so a group with only an item X reads
            // "グ((X))".
            s += "(" + groupItem.str() + ")";
        }
        if (op != 0) {
            open();
            s += TextAt(kGroupOperators, op);
        }
        if (!param.empty()) {
            open();
            s += param.str();
        }
        if (opened) s += ")";
    }
    LONG distinct = 0;
    setting->get_Distinct(&distinct);
    if (distinct) s += "Ｄ";
    SHORT sort = 0;
    setting->get_Sort(&sort);
    // Only 1 and 2 produce a mark; other sort codes add nothing.
    if (sort == 1) s += "昇";
    if (sort == 2) s += "降";
    SHORT function = 0;
    setting->get_Function(&function);
    if (function != 0) {
        s += numeric ? TextAt(kNumericFunctions, function) : TextAt(kOtherFunctions, function - 1);
    }
    SHORT op = 0;
    setting->get_Operator(&op);
    if (op != 0) {
        BSTR param;
        setting->get_OperatorParam(&param);
        // Only text columns whose operand is not a reference get quotes. The lambda runs only when
        // the first two tests pass, so GetDataType is not called for numeric or reference
        // settings.
        const bool quoted = !numeric && !reference && [&] {
            SHORT type = 0;
            column->get_Type(&type);
            DATA_TYPE kind = TYPE_UNKNOWN;
            Data()->GetDataType(type, &kind);
            return kind == TYPE_SBCS || kind == TYPE_DBCS;
        }();
        // With a function, the operator and operand follow it in parentheses. For example, numeric
        // function 6, operator 3 and "1" give "合計(+1)"; operator 5 gives "合計(1)". A text column
        // with operator 5, no function and "ABC" gives "'ABC'".
        if (function != 0) s += "(";
        if (op != 5) s += TextAt(kArithmeticOperators, op);
        if (quoted) s += "'";
        s += param.str();
        if (quoted) s += "'";
        if (function != 0) s += ")";
    }
    SHORT p1 = 0, p2 = 0;
    setting->get_Parenthesis1(&p1);
    setting->get_Parenthesis2(&p2);
    // Parentheses wrap the whole text. For example, p1 = 2 and p2 = 0 around "昇" give "((昇".
    s = Repeat('(', p1) + s + Repeat(')', p2);
    // Only a setting left entirely empty shows its joiner, and the first item never does. Any
    // nonzero AndOr reads as OR.
    if (s.empty() && item > 0) {
        SHORT andOr = 0;
        setting->get_AndOr(&andOr);
        s = andOr == 0 ? "AND" : "OR";
    }
    *text = std::move(s);
}

// Checks the index against the column's condition count before asking for the parts. The colour
// part is fetched but not used in the text.
void CQueryWnd::GetConditionText(int item, int k, std::string* text) {
    if (!text) return;
    // A missing condition leaves the caller's text as it was.
    ComPtr<IColumnInfo> column = ColumnAt(item);
    LONG conditions = 0;
    if (column) column->GetConditionNum(&conditions);
    if (k < 0 || k >= conditions) return;
    std::string joiner, open, body, close;
    COLORREF colour = 0;
    GetConditionTextParts(item, k, &joiner, &open, &body, &close, &colour);
    *text = joiner + open + body + close;
}

// Every output pointer is optional, and a null one is skipped. On an early return (no data, no
// column, a negative k or no condition) no output is written.
void CQueryWnd::GetConditionTextParts(int item, int k, std::string* joiner, std::string* open,
                                      std::string* body, std::string* close, COLORREF* colour) {
    ComPtr<IColumnInfo> column = Data() ? ColumnAt(item) : nullptr;
    if (!column || k < 0) return;
    ComPtr<IDispatch> made;
    column->GetCondition(k, made.put());
    auto condition = AsText<IColumnCondition>(made);
    if (!condition) return;
    SHORT type = 0;
    column->get_Type(&type);
    DATA_TYPE kind = TYPE_UNKNOWN;
    Data()->GetDataType(type, &kind);
    const bool character = kind == TYPE_SBCS || kind == TYPE_DBCS;
    SHORT andOr = 0, p1 = 0, p2 = 0, op = 0;
    LONG reference = 0, variable = 0, any = 0;
    CONDITION_KIND conditionKind = CONDITION_NORMAL;
    BSTR param;
    condition->get_AndOr(&andOr);
    condition->get_Parenthesis1(&p1);
    condition->get_Parenthesis2(&p2);
    condition->get_Operator(&op);
    condition->get_Reference(&reference);
    condition->get_Variable(&variable);
    condition->get_ConditionKind(&conditionKind);
    condition->get_SubQueryAny(&any);
    condition->get_OperatorParam(&param);
    // Codes 0 to 5 and 6 and up share the table: 6 and 0 both give "=". For example, 12 gives
    // index 6 "=%", 14 gives 8 "=空白値" and 16 gives 10 "IN".
    const int index = op > 5 ? op - 6 : op;
    const bool known = index >= 0 && index < static_cast<int>(kConditionOperators.size());
    const bool in = index == kInIndex || index == kNotInIndex;
    // Quotes apply to text columns without a reference, and only to the first eight operators
    // (comparisons and patterns). Blank tests and IN are never quoted.
    const bool quoted = character && !reference && known && index < 8;
    const bool subQuery = conditionKind == CONDITION_SUBQUERY;
    std::string b = TextAt(kConditionOperators, index);
    if (in) b += "(";
    if (quoted) b += "'";
    if (variable) b += "?";
    if (subQuery) {
        // SOME/ALL is added only for the six plain comparisons. For example, op 7 on a text column
        // with any set and param Q traces to "<>'SOME[Q]'", while op 16 gives "IN([Q])".
        if (known && index < 6) b += any ? "SOME" : "ALL";
        b += "[";
    }
    b += param.str();
    if (subQuery) b += "]";
    if (quoted) b += "'";
    if (in) b += ")";
    // The first condition has no joiner. An AndOr outside 0..1 gives an empty one.
    if (joiner) *joiner = k > 0 ? TextAt(kJoiners, andOr) : "";
    if (open) *open = Repeat('(', p1);
    if (body) *body = std::move(b);
    if (close) *close = Repeat(')', p2);
    if (colour) *colour = variable ? kVariableColour : RGB(0, 0, 0);
}

}  // namespace designer
