/*
 * Edits the list of conditions on one item in a modal dialog. The rows live in m_Rows as
 * CConditionInfo wrappers around IColumnCondition objects, and lines holds one display string per
 * row, built by FormatCondition, plus an add line while there is room. OnInitDialog fills lines
 * and picks a selection. ShowLine loads the selected row, or a fresh default row for the add line,
 * into the editor fields, and ReadCondition turns those fields back into a new row. OnSet and OnOK
 * pass that row through CheckCondition and then ApplyCondition, which keeps m_Rows and lines
 * aligned index for index, and OnDestroy puts back the IME state that OnInitDialog changed.
 */
#include "designer/setting/conditiondlg.h"

#include <algorithm>
#include <memory>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "shared/imestate.h"
#include "shared/qordialog.h"
#include "ui/module.h"

namespace designer {

namespace {

// Default operators of a fresh row: numeric "=" for numbers, the text "=" for everything else.
constexpr SHORT kOperatorNumEqual = 0;
constexpr SHORT kOperatorTextEqual = 6;
// Codes of the null tests and the list tests, shared by numeric and text columns.
constexpr SHORT kBlank = 14, kNotBlank = 15, kIn = 16, kNotIn = 17;

struct OperatorInfo {
    const char* text;
    const char* shortText;
};
// Indexed by operator code. Codes 0 to 5 compare numbers and 6 to 11 compare text with the same
// short symbols, which is why ShortIndex folds them together.
constexpr OperatorInfo kOperators[18] = {
    {"=", "="},         {"<>", "<>"},         {">=", ">="},           {">", ">"},
    {"<=", "<="},       {"<", "<"},           {"文字列=", "="},       {"文字列<>", "<>"},
    {"文字列>=", ">="}, {"文字列>", ">"},     {"文字列<=", "<="},     {"文字列<", "<"},
    {"文字列=%", "=%"}, {"文字列<>%", "<>%"}, {"=空白値", "=空白値"}, {"<>空白値", "<>空白値"},
    {"IN", "IN"},       {"<>IN", "<>IN"}};

bool IsBlankTest(SHORT code) {
    return code == kBlank || code == kNotBlank;
}

// The short-text index: comparisons 0 to 5, pattern matches 6 and 7, blank
// tests 8 and 9, IN and <>IN 10 and 11.
int ShortIndex(SHORT code) {
    return code <= 5 ? code : code - 6;
}

// The result is null if the object cannot be created, so every user of condition_ tests it first.
ComPtr<IColumnCondition> NewCondition() {
    ComPtr<IColumnCondition> made;
    CoCreateInstance(CLSID_ColumnCondition, &made);
    return made;
}

}  // namespace

// -- rows --

CConditionInfo::CConditionInfo() : condition_(NewCondition()) {
    // A new row is not tied to any variable until ApplyCondition gives it one.
    if (condition_) condition_->put_VariableID(kNoVariableId);
}

// The operator depends on the type: TYPE_NUM gets code 0 and any other type gets code 6.
CConditionInfo::CConditionInfo(DATA_TYPE type) : CConditionInfo() {
    if (condition_)
        condition_->put_Operator(type == TYPE_NUM ? kOperatorNumEqual : kOperatorTextEqual);
}

// Duplicate fills this row from the given condition. Nothing happens if either side is null, and
// the done count is ignored.
void CConditionInfo::CopyFrom(IColumnCondition* condition) {
    LONG done = 0;
    if (condition_ && condition) condition_->Duplicate(condition, &done);
}

void CConditionInfo::CopyFrom(const CConditionInfo& other) {
    CopyFrom(other.Condition());
}

// -- texts --

std::vector<SHORT> CConditionDlg::OperatorCodes(DATA_TYPE type, BOOL acceptsNull) {
    // Numbers get the six comparisons and then the null and list tests. Other types get codes 6
    // through 17, so in both lists the first six entries are the comparisons.
    std::vector<SHORT> codes;
    if (type == TYPE_NUM) {
        codes = {0, 1, 2, 3, 4, 5, kBlank, kNotBlank, kIn, kNotIn};
    } else {
        for (SHORT c = 6; c <= kNotIn; ++c) codes.push_back(c);
    }
    // A column that cannot hold null offers no blank tests, which removes codes 14 and 15.
    if (!acceptsNull) std::erase_if(codes, IsBlankTest);
    return codes;
}

const char* CConditionDlg::OperatorText(SHORT code) {
    // A code outside the table yields an empty string rather than reading past kOperators.
    return code >= 0 && code < 18 ? kOperators[code].text : "";
}

const char* CConditionDlg::OperatorShortText(SHORT code) {
    return code >= 0 && code < 18 ? kOperators[code].shortText : "";
}

// For example, row 1 with OR, one open parenthesis, operator 6 and parameter abc on a text column
// gives "OR (='abc'". Numeric IN with 1,2 gives "AND IN(1,2)".
std::string CConditionDlg::FormatCondition(int row, IColumnCondition* c, DATA_TYPE type) {
    if (!c) return {};
    SHORT andOr = 0, open = 0, close = 0, op = 0;
    c->get_AndOr(&andOr);
    c->get_Parenthesis1(&open);
    c->get_Parenthesis2(&close);
    c->get_Operator(&op);
    BSTR param;
    c->get_OperatorParam(&param);
    CONDITION_KIND kind{};
    c->get_ConditionKind(&kind);
    LONG any = 0, variable = 0;
    c->get_SubQueryAny(&any);
    c->get_Variable(&variable);
    std::string text;
    // The first row has no connective, because nothing comes before it.
    if (row > 0) text = andOr == 1 ? "OR " : "AND ";
    // Negative parenthesis counts are clamped to zero so the repeat count cannot wrap.
    text += std::string(static_cast<std::size_t>(std::max<SHORT>(open, 0)), '(');
    text += OperatorShortText(op);
    const int index = ShortIndex(op);
    std::string operand;
    if (kind == CONDITION_SUBQUERY) {
        // SOME or ALL is only prefixed for the six comparisons, because a pattern, blank or list
        // test on a subquery has no quantifier.
        if (index < 6) operand = any ? "SOME" : "ALL";
        operand += "[" + param.str() + "]";
    } else {
        operand = param.str();
    }
    const char* quote = type == TYPE_NUM ? "" : "'";
    // Comparisons and patterns show a quoted operand, with "?" marking a variable. Blank tests (8,
    // 9) show no operand at all, and IN lists are shown in parentheses without quotes.
    if (index < 8) {
        text += quote;
        if (variable) text += "?";
        text += operand + quote;
    } else if (index == 10 || index == 11) {
        text += "(" + operand + ")";
    }
    return text + std::string(static_cast<std::size_t>(std::max<SHORT>(close, 0)), ')');
}

// -- running --

INT_PTR CConditionDlg::DoModal() {
    // Without a dialog provider the dialog counts as cancelled, so callers write nothing back.
    DialogProvider* provider = ctrl_ ? ctrl_->neighbours().dialogs : nullptr;
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.model = this;
    // Any result other than IDOK is reported as IDCANCEL.
    return provider->DoModal(request).result == IDOK ? IDOK : IDCANCEL;
}

void CConditionDlg::OnInitDialog() {
    // The operator list depends only on the type and on whether the column accepts null, so it is
    // built once per run.
    operators = OperatorCodes(m_nDataType, m_bNull);
    operatorIndex = 0;
    andOr = 0;
    lines.clear();
    for (int r = 0; r < m_Rows.GetSize(); ++r)
        lines.push_back(FormatCondition(r, m_Rows[r]->Condition(), m_nDataType));
    // The add line exists only while fewer than kMaxRows rows are present.
    if (m_Rows.GetSize() < kMaxRows) lines.push_back(kAddLine);
    // An initial row without a line (eight rows, index 8) shows the last.
    selected = m_nInitialRow >= 0 && m_nInitialRow < static_cast<int>(lines.size())
                   ? m_nInitialRow
                   : static_cast<int>(lines.size()) - 1;
    ShowLine();
    // Text types want the IME open and others want it closed. imeRestore_ records what to undo: 1
    // means it was opened here, 0 means it was closed here.
    const bool text = m_nDataType == TYPE_SBCS || m_nDataType == TYPE_DBCS;
    CIMEState ime;
    const bool open = ime.IsOpen(parent_) != FALSE;
    if (text && !open) {
        ime.SetOpen(parent_, TRUE);
        imeRestore_ = 1;
    } else if (!text && open) {
        ime.SetOpen(parent_, FALSE);
        imeRestore_ = 0;
    }
    RefreshOperator();
}

void CConditionDlg::OnDestroy() {
    // A value of 2 means there is nothing to undo. Resetting it to 2 keeps a second call from
    // toggling the IME again.
    if (imeRestore_ != 2) CIMEState().SetOpen(parent_, imeRestore_ == 0 ? TRUE : FALSE);
    imeRestore_ = 2;
}

// Help is forwarded to the grandparent window with this dialog's context id. It returns FALSE when
// there is no info or no such owner.
BOOL CConditionDlg::OnHelpInfo(HELPINFO* info) {
    CWnd* owner = parent_ ? parent_->GetParent() : nullptr;
    if (!info || !owner) return FALSE;
    info->dwContextId = kHelpContext;
    owner->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info));
    return TRUE;
}

// The add line is always the entry just after the last row, so its index equals the row count.
bool CConditionDlg::AddLineSelected() const {
    return selected >= 0 && selected < static_cast<int>(lines.size()) &&
           selected == m_Rows.GetSize();
}

SHORT CConditionDlg::SelectedCode() const {
    // Returns -1 when no valid operator is chosen, which IsBlankTest and the IN test treat as
    // neither.
    if (operatorIndex < 0 || operatorIndex >= static_cast<int>(operators.size())) return -1;
    return operators[static_cast<std::size_t>(operatorIndex)];
}

void CConditionDlg::OnSelectLine(int line) {
    selected = line;
    ShowLine();
}

void CConditionDlg::ShowLine() {
    // The first row has no connective, so AND and OR are disabled while it is selected.
    controls.Enable(kIdAnd, selected > 0);
    controls.Enable(kIdOr, selected > 0);
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
    // The add line is shown from a default row of this type, so its editor starts blank with the
    // type's "=" operator.
    CConditionInfo fresh(m_nDataType);
    IColumnCondition* c = AddLineSelected() ? fresh.Condition() : m_Rows[selected]->Condition();
    SHORT v = 0;
    c->get_AndOr(&v);
    andOr = v;
    c->get_Parenthesis1(&v);
    parenthesis1 = v;
    c->get_Operator(&v);
    auto it = std::find(operators.begin(), operators.end(), v);
    // An operator missing from this column's list, such as a blank test on a column that no longer
    // accepts null, falls back to the first entry.
    operatorIndex = it == operators.end() ? 0 : static_cast<int>(it - operators.begin());
    BSTR param;
    c->get_OperatorParam(&param);
    value = param.str();
    c->get_Parenthesis2(&v);
    parenthesis2 = v;
    LONG flag = 0;
    c->get_Variable(&flag);
    variable = flag ? TRUE : FALSE;
    CONDITION_KIND k{};
    c->get_ConditionKind(&k);
    kind = k;
    // Only subquery rows carry a SOME/ALL choice, so for other kinds subQueryAny keeps its
    // previous value.
    if (kind == kKindSubquery) {
        c->get_SubQueryAny(&flag);
        subQueryAny = flag ? 1 : 0;
    }
    RefreshKind();
    // A blank test takes no value, so the value and variable controls are disabled and the
    // variable flag is cleared.
    const bool blank = IsBlankTest(SelectedCode());
    if (blank) variable = FALSE;
    controls.Enable(kIdValue, !blank);
    controls.Enable(kIdVariable, !blank);
    // There is no row behind the add line, so Delete is disabled there.
    controls.Enable(kIdDelete, !AddLineSelected());
}

void CConditionDlg::RefreshKind() {
    valueList.clear();
    // Value rows offer date shortcuts and a variable option, reference rows offer the column
    // references, and subquery rows offer the other commands.
    switch (kind) {
        case kKindValue:
            for (const DateShortcut& d : kDateShortcuts) valueList.push_back(d.text);
            controls.Show(kIdVariable, true);
            controls.Show(kIdAll, false);
            controls.Show(kIdSome, false);
            break;
        case kKindReference:
            valueList = m_References;
            controls.Show(kIdVariable, false);
            controls.Show(kIdAll, false);
            controls.Show(kIdSome, false);
            break;
        default: {
            valueList = m_SubQueries;
            controls.Show(kIdVariable, false);
            // The first six list entries are always the comparisons, so ALL and SOME are shown
            // only for them.
            const bool comparison = operatorIndex >= 0 && operatorIndex < 6;
            controls.Show(kIdAll, comparison);
            controls.Show(kIdSome, comparison);
            break;
        }
    }
}

void CConditionDlg::OnKindChanged(int newKind) {
    kind = newKind;
    RefreshKind();
}

void CConditionDlg::RefreshOperator() {
    const SHORT code = SelectedCode();
    // The parenthesis labels around the value are shown only for IN and <>IN.
    const bool list = code == kIn || code == kNotIn;
    controls.Show(kIdOpenLabel, list);
    controls.Show(kIdCloseLabel, list);
    const bool blank = IsBlankTest(code);
    controls.Enable(kIdValue, !blank);
    controls.Enable(kIdVariable, !blank);
    if (blank) variable = FALSE;
    // RefreshKind runs again because the ALL and SOME choice depends on the operator.
    RefreshKind();
}

void CConditionDlg::OnOperatorChanged(int index) {
    operatorIndex = index;
    RefreshOperator();
}

void CConditionDlg::ApplyDateShortcut(int entry) {
    // Shortcuts only fill the value on a value row; other kinds and entries outside 0 to 5 are
    // ignored.
    if (kind != kKindValue || entry < 0 || entry >= 6) return;
    value = kDateShortcuts[entry].value;
}

// -- reading, checking and applying a row --

std::unique_ptr<CConditionInfo> CConditionDlg::ReadCondition() const {
    // Always a new row with no variable id. ApplyCondition decides which id it keeps.
    auto row = std::make_unique<CConditionInfo>();
    IColumnCondition* c = row->Condition();
    const SHORT code = SelectedCode();
    c->put_AndOr(static_cast<SHORT>(andOr));
    c->put_Parenthesis1(static_cast<SHORT>(parenthesis1));
    c->put_Parenthesis2(static_cast<SHORT>(parenthesis2));
    c->put_Operator(code);
    // Blank tests store an empty parameter, whatever the value field holds.
    c->put_OperatorParam(BSTR(IsBlankTest(code) ? std::string() : value));
    // Only value rows can be variables.
    c->put_Variable(kind == kKindValue ? variable : FALSE);
    c->put_ConditionKind(static_cast<CONDITION_KIND>(kind));
    if (kind == kKindSubquery) c->put_SubQueryAny(subQueryAny);
    return row;
}

// Checks in this order: blank tests and variables pass at once, an empty value is refused, and a
// subquery must name an existing command that does not nest the current one. Each refusal shows a
// message and returns false.
bool CConditionDlg::CheckCondition(const CConditionInfo& row) {
    IColumnCondition* c = row.Condition();
    SHORT code = 0;
    c->get_Operator(&code);
    if (IsBlankTest(code)) return true;
    LONG isVariable = 0;
    c->get_Variable(&isVariable);
    if (isVariable) return true;
    BSTR param;
    c->get_OperatorParam(&param);
    if (param.str().empty()) {
        ControlModule().MessageBox(ControlString(kIdsEnterValue), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CONDITION_KIND k{};
    c->get_ConditionKind(&k);
    if (k != CONDITION_SUBQUERY) return true;
    ComPtr<ICommandFile> file;
    if (ctrl_) ctrl_->GetCommandFilePtr(&file);
    ComPtr<IDispatch> found;
    // With no command file, found stays null and the subquery is reported as not found.
    if (file) file->GetCommand(param, found.put());
    if (!found) {
        ControlModule().MessageBox(ControlString(kIdsSubqueryNotFound), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    ComPtr<IVantorData> data;
    if (ctrl_) ctrl_->GetVantorDataPtr(&data);
    LONG nested = 0;
    const BSTR current(m_strCommandName);
    // The current command's name is passed as both arguments. Without data, nested stays 0 and the
    // check passes.
    if (data) data->IsNestedSubquery(found.get(), current, current, &nested);
    if (nested) {
        ControlModule().MessageBox(ControlString(kIdsSubqueryNestsCurrent),
                                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// True means the row must be kept: a variable form uses this row's variable and the user did not
// answer Yes, where No is the default button.
bool CConditionDlg::KeepsUsedVariable(IColumnCondition* row) const {
    ULONG id = kNoVariableId;
    row->get_VariableID(&id);
    if (!ctrl_ || !ctrl_->FindVariableFormUsingColumn(id)) return false;
    return ControlModule().MessageBox(ControlString(kIdsVariableInUse),
                                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES;
}

// Adds the read row when the add line is selected; otherwise merges it into the selected row.
// Either way lines[i] stays the formatted text of m_Rows[i].
void CConditionDlg::ApplyCondition(std::unique_ptr<CConditionInfo> read) {
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
    const int s = selected;
    // The new line goes where the add line was and the selection moves on to the add line. When
    // this fills the list, the add line is dropped and the new row stays selected.
    if (AddLineSelected()) {
        lines.insert(lines.begin() + s, FormatCondition(s, read->Condition(), m_nDataType));
        m_Rows.Add(std::move(read));
        selected = s + 1;
        if (static_cast<int>(lines.size()) == kMaxRows + 1) {
            lines.pop_back();
            selected = s;
        }
    } else {
        IColumnCondition* row = m_Rows[s]->Condition();
        LONG wasVariable = 0, isVariable = 0;
        row->get_Variable(&wasVariable);
        read->Condition()->get_Variable(&isVariable);
        // Clearing the variable flag of a row whose variable is in use asks first. If the user
        // keeps it, nothing changes; otherwise the row loses its variable id.
        if (wasVariable && !isVariable) {
            if (KeepsUsedVariable(row)) return;
            read->Condition()->put_VariableID(kNoVariableId);
        } else {
            // In every other case the row keeps its existing variable id.
            ULONG id = kNoVariableId;
            row->get_VariableID(&id);
            read->Condition()->put_VariableID(id);
        }
        m_Rows[s]->CopyFrom(*read);
        // The line is formatted from the stored row after the copy, not from the read one.
        lines[static_cast<std::size_t>(s)] = FormatCondition(s, row, m_nDataType);
    }
    ShowLine();
}

void CConditionDlg::OnSet() {
    std::unique_ptr<CConditionInfo> read = ReadCondition();
    if (CheckCondition(*read)) ApplyCondition(std::move(read));
}

void CConditionDlg::OnDelete() {
    // Only real rows can be deleted. A variable row whose variable is in use is kept unless the
    // user agrees.
    if (selected < 0 || AddLineSelected() || selected >= m_Rows.GetSize()) return;
    const int s = selected;
    IColumnCondition* row = m_Rows[s]->Condition();
    LONG isVariable = 0;
    row->get_Variable(&isVariable);
    if (isVariable && KeepsUsedVariable(row)) return;
    m_Rows.RemoveAt(s);
    lines.erase(lines.begin() + s);
    // The row that becomes first loses its connective, so its line is rebuilt without AND or OR.
    if (s == 0 && m_Rows.GetSize() > 0)
        lines[0] = FormatCondition(0, m_Rows[0]->Condition(), m_nDataType);
    // The selection stays at the same index, or moves to the last line when the deleted row was at
    // the end.
    selected = s < static_cast<int>(lines.size()) ? s : static_cast<int>(lines.size()) - 1;
    // If the list was full and had no add line, deleting a row makes room again, so the add line
    // comes back.
    if (lines.size() == 7 && lines[6] != kAddLine) lines.push_back(kAddLine);
    ShowLine();
}

BOOL CConditionDlg::OnOK() {
    std::unique_ptr<CConditionInfo> read = ReadCondition();
    IColumnCondition* c = read->Condition();
    SHORT code = 0;
    c->get_Operator(&code);
    LONG isVariable = 0;
    c->get_Variable(&isVariable);
    BSTR param;
    c->get_OperatorParam(&param);
    // Whatever is still in the editor is stored only if it would pass as a row: a blank test, a
    // variable, or a non-empty value. An empty editor is ignored.
    if (IsBlankTest(code) || isVariable || !param.str().empty()) {
        // The set button's checks first: a row naming a missing command or
        // one that nests this command is never stored.
        if (!CheckCondition(*read)) return FALSE;
        ApplyCondition(std::move(read));
    }
    // Parentheses are balanced over all rows together. For example, opens of 2 and 0 with closes
    // of 1 and 0 give 2 against 1, which is refused.
    int open = 0, close = 0;
    for (CConditionInfo* row : m_Rows) {
        SHORT v = 0;
        row->Condition()->get_Parenthesis1(&v);
        open += v;
        row->Condition()->get_Parenthesis2(&v);
        close += v;
    }
    if (open != close) {
        ControlModule().MessageBox(ControlString(kIdsParenthesesUnbalanced),
                                   MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

}  // namespace designer
