/*
 * Handles three property-sheet pages (a condition and sort setting page, a grouping page and an
 * input-rule page) and builds the path of a per-database function-usage CSV that sits beside the
 * module. Each page sets up its controls on first activation only, guarded by filled_. Its change
 * handlers then keep which controls are enabled or shown in step with the member values.
 * OnKillActive checks the values and, on bad input, shows a warning box and returns FALSE to keep
 * the page open.
 */
#include "designer/setting/settingsheet.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "settings/paths.h"
#include "shared/qordialog.h"
#include "text/encoding.h"
#include "ui/module.h"
#include "ui/wnd.h"

namespace designer {

namespace {

void Tell(UINT id) {
    ControlModule().MessageBox(ControlString(id), MB_OK | MB_ICONEXCLAMATION);
}

// An empty prefix always matches. Characters are cast to unsigned char before tolower, because
// passing a negative char to tolower is undefined.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

BOOL CSettingSheetPage::OnHelpInfo(HELPINFO* info) {
    if (!info) return FALSE;
    // The page's own context id is written in before forwarding. TRUE is returned even when there
    // is no help owner.
    info->dwContextId = helpContext_;
    if (m_pHelpOwner) m_pHelpOwner->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info));
    return TRUE;
}

std::string FunctionUsageFile(SHORT dbKind) {
    // Any kind not listed falls back to this word. For example, DB_ORACLE gives
    // "FunctionUsage_Orcl.csv".
    const char* word = "Vantor";
    switch (dbKind) {
        case DB_ORACLE:
            word = "Orcl";
            break;
        case DB_NEC:
            word = "Nec";
            break;
        case DB_FUJITSU:
            word = "Fuji";
            break;
        case DB_DB2:
            word = "Db2";
            break;
        case DB_ODBC:
            word = "Odbc";
            break;
        case DB_SQLSERVER:
            word = "SqlSvr";
            break;
        default:
            break;
    }
    return std::string("FunctionUsage_") + word + ".csv";
}

std::string FunctionUsagePath(SHORT dbKind) {
    // Next to the installed control library, which this code is part of.
    static const int here = 0;
    return (GetModuleFolder(&here) / FunctionUsageFile(dbKind)).string();
}

// -- the setting page --

BOOL CSettingPage::OnSetActive() {
    // Later activations return early, so enabled states the user has since changed are not reset.
    if (filled_) return TRUE;
    filled_ = true;
    operandEntries = m_OperandList;
    // A typed operand that is not a case-insensitive prefix of any list entry is appended, so it
    // still shows. With the list {"ABC"}, "ab" counts as listed and "xyz" is added.
    if (!m_OperatorList.empty() && !m_strOperand.empty()) {
        const bool listed =
            std::any_of(operandEntries.begin(), operandEntries.end(),
                        [&](const std::string& e) { return StartsWithNoCase(e, m_strOperand); });
        if (!listed) operandEntries.push_back(m_strOperand);
    }
    // No more than eight items of a command are sorted.
    if (m_nSort == 0 && m_nSortCount == kMaxSorted) {
        for (UINT id : {kIdSortNone, kIdSortUp, kIdSortDown}) controls.Enable(id, false);
    }
    // Operator index 0 means no condition, matching the rule in OnOperatorChanged.
    if (m_nOperator == 0) {
        for (UINT id : {kIdOperand, kIdReference, kIdZoom}) controls.Enable(id, false);
    }
    // Numeric items always use a reference, so the box is forced on and locked.
    if (numeric()) {
        m_bReference = TRUE;
        controls.Enable(kIdReference, false);
    }
    // The first item has nothing before it to join with AND or OR. Every later item loses Distinct
    // instead.
    if (m_nItem == 0) {
        controls.Enable(kIdAnd, false);
        controls.Enable(kIdOr, false);
    } else {
        controls.Enable(kIdDistinct, false);
    }
    return TRUE;
}

void CSettingPage::OnOperatorChanged(int index) {
    m_nOperator = index;
    controls.Enable(kIdOperand, index > 0);
    controls.Enable(kIdZoom, index > 0);
    controls.Enable(kIdReference, index > 0 && !numeric());
}

void CSettingPage::OnOperandChosen() {
    // The reference flag is set only when that control is enabled. For numeric items, OnSetActive
    // has already set it.
    if (controls.IsEnabled(kIdReference)) m_bReference = TRUE;
}

BOOL CSettingPage::OnKillActive() {
    // A negative index means nothing is selected and is normalised to 0.
    if (m_nOperator < 0) m_nOperator = 0;
    if (controls.IsEnabled(kIdOperand) && m_strOperand.empty()) {
        Tell(kIdsEnterValue);
        return FALSE;
    }
    // Disabled operand text is dropped so it is not saved with no operator.
    if (!controls.IsEnabled(kIdOperand)) m_strOperand.clear();
    return TRUE;
}

// -- the group page --

void CGroupPage::EnableCondition(bool on) {
    for (UINT id : {kIdItem, kIdFunction, kIdOperator, kIdValue}) controls.Enable(id, on);
}

BOOL CGroupPage::OnSetActive() {
    if (filled_) return TRUE;
    filled_ = true;
    // An item no longer in the list is cleared rather than kept stale.
    if (std::find(m_ItemList.begin(), m_ItemList.end(), m_strItem) == m_ItemList.end())
        m_strItem.clear();
    EnableCondition(m_bGroup != FALSE);
    return TRUE;
}

void CGroupPage::OnGroupClicked(BOOL checked) {
    m_bGroup = checked;
    EnableCondition(checked != FALSE);
    // Unchecking resets the condition fields. The -1 values become 0 in OnKillActive.
    if (checked) return;
    m_strItem.clear();
    m_nFunction = -1;
    m_nOperator = -1;
    m_strValue.clear();
}

BOOL CGroupPage::OnKillActive() {
    if (m_nFunction < 0) m_nFunction = 0;
    if (m_nOperator < 0) m_nOperator = 0;
    // An empty item means no group condition, so the zeroed function and operator are accepted.
    if (m_strItem.empty()) return TRUE;
    if (m_nFunction == 0 || m_nOperator == 0) {
        Tell(kIdsChooseFromList);
        return FALSE;
    }
    if (m_strValue.empty()) {
        Tell(kIdsEnterValue);
        return FALSE;
    }
    return TRUE;
}

// -- the input-rule page --

namespace {

constexpr int kKindInteger = 1;
constexpr int kKindDecimal = 2;
constexpr int kKindString = 3;

// Decimal values have no range rule; only integer and string kinds do.
bool KindHasRule(int kind) {
    return kind == kKindInteger || kind == kKindString;
}

// The C library's atoi: an optional sign and the leading digits.
long long LeadingNumber(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        // Stopping here keeps v from overflowing. For "99999999999" the loop stops at 9999999999,
        // which already exceeds any 32-bit bound.
        if (v > 0xFFFFFFFFLL) break;  // far beyond any 32-bit bound
    }
    return negative ? -v : v;
}

// Returns true when v violates the rule: 0 needs min..max, 1 needs a value outside it, 2 needs at
// least min, 3 at most min, 4 above min and 5 below min. For example, rule 0 with min 1 and max 10
// rejects 11.
bool BreaksRule(int rule, long long v, long long min, long long max) {
    switch (rule) {
        case 0:
            return v < min || v > max;
        case 1:
            return min <= v && v <= max;
        case 2:
            return v < min;
        case 3:
            return v > min;
        case 4:
            return v <= min;
        case 5:
            return v >= min;
        default:
            return false;
    }
}

}  // namespace

BOOL CInputRulePage::OnSetActive() {
    if (filled_) return TRUE;
    filled_ = true;
    RefreshKind();
    return TRUE;
}

void CInputRulePage::OnKindChanged(int kind) {
    m_nKind = kind;
    RefreshKind();
}

void CInputRulePage::OnRuleChanged(int rule) {
    m_nRule = rule;
    RefreshRule();
}

void CInputRulePage::RefreshKind() {
    const bool rule = KindHasRule(m_nKind);
    controls.Show(kIdRule, rule);
    controls.Show(kIdRuleLabel, rule);
    RefreshRule();
}

void CInputRulePage::RefreshRule() {
    if (!KindHasRule(m_nKind)) {
        for (UINT id : {kIdMin, kIdMinLabel, kIdMax, kIdMaxLabel}) controls.Show(id, false);
        return;
    }
    // With no rule chosen, visibility is left as it is.
    if (m_nRule < 0) return;
    controls.Show(kIdMin, true);
    controls.Show(kIdMinLabel, true);
    const bool between = m_nRule == 0 || m_nRule == 1;
    controls.Show(kIdMax, between);
    controls.Show(kIdMaxLabel, between);
    // Rules 3 and 5 bound from above, so the single bound field is labelled as a maximum.
    minLabel = m_nRule == 3 || m_nRule == 5 ? "最大値(&X)" : "最小値(&M)";
}

BOOL CInputRulePage::OnKillActive() {
    if (m_nKind == kKindInteger || m_nKind == kKindDecimal) {
        // Only the characters are checked here, not whether they form a valid number.
        if (m_strDefault.find_first_not_of("0123456789.+-E") != std::string::npos) {
            Tell(kIdsImportWrongType);
            return FALSE;
        }
    }
    if (KindHasRule(m_nKind) && m_nRule >= 0 && !m_strDefault.empty()) {
        // Strings are measured in CP932 bytes. Integers use their leading digits, so "12.5" is
        // checked as 12.
        const long long v = m_nKind == kKindString
                                ? static_cast<long long>(Cp932ByteCount(m_strDefault))
                                : LeadingNumber(m_strDefault);
        if (BreaksRule(m_nRule, v, m_nMin, m_nMax)) {
            Tell(kIdsDefaultBreaksRule);
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace designer
