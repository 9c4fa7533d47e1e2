/*
 * Implements the fake result set and its column object, answering the query-data members from the
 * column shapes a test passes to MakeResultSet. Each per-column member first goes through Note,
 * which logs "Member index" into m_Calls and yields the shape, or null when the index is out of
 * range. On null the members still answer S_OK, with zero, empty or null outputs. Only the getters
 * built by FAKE_GETTER consult m_Failing. GetColumn builds a new FakeResultColumn on each call,
 * filled with select-value objects made from the shape's choices.
 */
#include "fakeresult.h"

#include <algorithm>

#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "testsupport/testing.h"

namespace sharedtest {

using coretest::Create;

HRESULT FakeResultColumn::GetSelectValueNum(LONG* plRet) {
    *plRet = static_cast<LONG>(m_Values.size());
    return S_OK;
}

HRESULT FakeResultColumn::GetSelectValue(LONG lIndex, IDispatch** ppDispatch) {
    *ppDispatch = nullptr;
    // An index outside the values leaves the out-parameter null and still reports S_OK.
    if (lIndex < 0 || lIndex >= static_cast<LONG>(m_Values.size())) return S_OK;
    return m_Values[static_cast<std::size_t>(lIndex)].CopyTo(ppDispatch);
}

ResultColumnShape* FakeResultSet::Note(const char* member, LONG i) {
    m_Calls.push_back(std::string(member) + " " + std::to_string(i));
    if (i < 0 || i >= static_cast<LONG>(m_Columns.size())) return nullptr;
    return &m_Columns[static_cast<std::size_t>(i)];
}

bool FakeResultSet::Fails(const char* member) const {
    return std::find(m_Failing.begin(), m_Failing.end(), member) != m_Failing.end();
}

std::vector<std::string> FakeResultSet::CalledMembers() const {
    std::vector<std::string> names;
    // Keeps the text before the first space, so "GetColumnIME 0" becomes "GetColumnIME"; the
    // GetColumnNum entry has no index and stays whole.
    for (const std::string& call : m_Calls) names.push_back(call.substr(0, call.find(' ')));
    return names;
}

HRESULT FakeResultSet::GetColumnNum(LONG* plColumnNum) {
    m_Calls.push_back("GetColumnNum");
    *plColumnNum = static_cast<LONG>(m_Columns.size());
    return S_OK;
}

// The call is logged before the failure check, so a member listed in m_Failing still appears in
// CalledMembers; with no shape the out-parameter gets a value-initialized Type, such as 0 or an
// empty BSTR.
#define FAKE_GETTER(Member, Type, field)                    \
    HRESULT FakeResultSet::Member(LONG lIndex, Type* out) { \
        const ResultColumnShape* c = Note(#Member, lIndex); \
        if (Fails(#Member)) return E_FAIL;                  \
        *out = c ? Type(c->field) : Type();                 \
        return S_OK;                                        \
    }
FAKE_GETTER(GetColumnID, ULONG, id)
FAKE_GETTER(GetOwnerName, BSTR, owner)
FAKE_GETTER(GetTableName, BSTR, table)
FAKE_GETTER(GetColumnItem, BSTR, item)
FAKE_GETTER(GetColumnLength, LONG, length)
FAKE_GETTER(GetColumnDispLength, LONG, dispLength)
FAKE_GETTER(GetColumnType, SHORT, type)
FAKE_GETTER(GetColumnScale, SHORT, scale)
FAKE_GETTER(GetColumnNull, SHORT, null)
FAKE_GETTER(GetColumnIME, SHORT, ime)
#undef FAKE_GETTER

HRESULT FakeResultSet::SetColumnIME(LONG lIndex, SHORT nIME) {
    if (ResultColumnShape* c = Note("SetColumnIME", lIndex)) c->ime = nIME;
    return S_OK;
}

HRESULT FakeResultSet::GetColumnKey(LONG lIndex, IDispatch** ppDispatch) {
    *ppDispatch = nullptr;
    const ResultColumnShape* c = Note("GetColumnKey", lIndex);
    // A negative key kind means the column has no key, so the out-parameter stays null.
    if (!c || c->key < 0) return S_OK;
    ComPtr<IKeyInfo> key = Create<IKeyInfo>(CLSID_KeyInfo);
    key->put_Kind(static_cast<KEY_KIND>(c->key));
    return key->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

HRESULT FakeResultSet::SetColumnUpdateKey(LONG lIndex, LONG fUpdateKey, LONG* pfRet) {
    // pfRet is 1 when the index named a column and 0 otherwise, as in the other update members.
    ResultColumnShape* c = Note("SetColumnUpdateKey", lIndex);
    if (c) c->updateKey = fUpdateKey;
    *pfRet = c ? 1 : 0;
    return S_OK;
}

HRESULT FakeResultSet::GetColumnUpdateKey(LONG lIndex, LONG* pfUpdateKey, LONG* pfRet) {
    const ResultColumnShape* c = Note("GetColumnUpdateKey", lIndex);
    *pfUpdateKey = c ? c->updateKey : 0;
    *pfRet = c ? 1 : 0;
    return S_OK;
}

HRESULT FakeResultSet::SetColumnUpdateValue(LONG lIndex, SHORT nOperator, const BSTR& bstrValue,
                                            LONG* pfRet) {
    ResultColumnShape* c = Note("SetColumnUpdateValue", lIndex);
    if (c) {
        c->updateOperator = nOperator;
        c->updateValue = bstrValue.str();
    }
    *pfRet = c ? 1 : 0;
    return S_OK;
}

HRESULT FakeResultSet::GetColumnUpdateValue(LONG lIndex, SHORT* pnOperator, BSTR* pbstrValue,
                                            LONG* pfRet) {
    const ResultColumnShape* c = Note("GetColumnUpdateValue", lIndex);
    *pnOperator = c ? c->updateOperator : 0;
    *pbstrValue = c ? BSTR(c->updateValue) : BSTR();
    *pfRet = c ? 1 : 0;
    return S_OK;
}

HRESULT FakeResultSet::GetColumn(LONG lIndex, IDispatch** ppDispatch) {
    *ppDispatch = nullptr;
    const ResultColumnShape* c = Note("GetColumn", lIndex);
    // noColumnObject makes an existing column answer null, just as an out-of-range index does.
    if (!c || c->noColumnObject) return S_OK;
    auto column = MakeComObject<FakeResultColumn>();
    for (const Choice& choice : c->choices) {
        ComPtr<ISelectValue> v = Create<ISelectValue>(CLSID_SelectValue);
        v->put_SelectText(BSTR(choice.text));
        v->put_SelectValue(BSTR(choice.value));
        v->put_SelectState(choice.state);
        // Each select value is stored through its IDispatch pointer so GetSelectValue can hand it
        // out unchanged.
        column->m_Values.push_back(ComPtr<IDispatch>(static_cast<IDispatch*>(v.get())));
    }
    return column->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

ComPtr<FakeResultSet> MakeResultSet(std::vector<ResultColumnShape> columns) {
    auto q = MakeComObject<FakeResultSet>();
    // The shapes are moved in after creation; m_Calls and m_Failing start empty, so no member
    // fails until a test adds its name.
    q->m_Columns = std::move(columns);
    return q;
}

}  // namespace sharedtest
