// The conditions of one setting item as WHERE tokens, the fixed conditions of
// the security policy, union statements and the condition history.
#include "command/conditions.h"

namespace conditions {

namespace {

std::size_t SkipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && t[i] == ' ') ++i;
    return i;
}

// Length of one literal at i: a signed number or a complete string literal
// (N prefix allowed, inner quotes doubled); 0 when there is none.
std::size_t LiteralLength(std::string_view t, std::size_t i) {
    std::size_t j = i;
    if (j < t.size() && (t[j] == 'N' || t[j] == 'n') && j + 1 < t.size() && t[j + 1] == '\'') ++j;
    if (j < t.size() && t[j] == '\'') {
        for (++j; j < t.size(); ++j) {
            if (t[j] != '\'') continue;
            if (j + 1 < t.size() && t[j + 1] == '\'') {
                ++j;  // a doubled quote inside the literal
                continue;
            }
            return j + 1 - i;
        }
        return 0;  // not closed
    }
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t n = NumberLength(t.substr(j));
    return n ? j + n - i : 0;
}

}  // namespace

bool IsBareLiteral(std::string_view value) {
    std::size_t i = SkipBlanks(value, 0);
    std::size_t n = LiteralLength(value, i);
    return n && SkipBlanks(value, i + n) == value.size();
}

bool IsInListOfLiterals(std::string_view value) {
    std::size_t i = 0;
    for (;;) {
        i = SkipBlanks(value, i);
        std::size_t n = LiteralLength(value, i);
        if (!n) return false;
        i = SkipBlanks(value, i + n);
        if (i == value.size()) return true;
        if (value[i] != ',') return false;
        ++i;
    }
}

std::string DoubledQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

}  // namespace conditions

#include "command/commandinfo.h"
#include "core/frame/children.h"

using namespace conditions;

HRESULT CCommandInfo::GetConditionHistory(BSTR* bstrCondition) {
    if (!bstrCondition) return E_POINTER;
    std::string all;
    for (const BSTR& entry : m_ConditionHistory) all += entry.str();
    *bstrCondition = BSTR(std::move(all));
    return S_OK;
}

HRESULT CCommandInfo::get_UseConditionHistory(LONG* pVal) {
    return frame::CopyOut(m_UseConditionHistory, pVal);
}

HRESULT CCommandInfo::put_UseConditionHistory(LONG newVal) {
    m_UseConditionHistory = newVal;
    return S_OK;
}

// Members below wait for the column, command-file and SELECT interfaces.
HRESULT CCommandInfo::DeleteColumnCondition(LONG lColumnIndex, LONG fCheckForm, LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    return E_NOTIMPL;
}

HRESULT CCommandInfo::ClearConditionHistory(IDispatch* pDispatch, LONG* pfRet) {
    m_ConditionHistory.clear();
    m_VariableDisplays.clear();
    if (pfRet) *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::IsExistUpdateKey(LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    return E_NOTIMPL;
}

HRESULT CCommandInfo::GetSQL2(SHORT nFlag, LONG fUpdate, IDispatch* pDispatch, BSTR* pbstrSQL) {
    return E_NOTIMPL;
}
