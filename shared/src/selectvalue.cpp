/*
 * Holds the yes and no texts and a choice's text, value and state. The state is copied between
 * CSelectValue objects and to or from an ISelectValue object, with each COM call wrapped in
 * SHARED_CALL. CSelectValueArray builds entries through AddNew and owns them.
 */
#include "shared/selectvalue.h"

#include "core/selectvalue.h"
#include "shared/comcall.h"

inline namespace SHARED_ITEMS_NS {

namespace {
constexpr const char kYes[] = "はい";
constexpr const char kNo[] = "いいえ";
}  // namespace

const char* GetYesNoText(BOOL flag) {
    return flag ? kYes : kNo;
}

void CSelectValue::Set(std::string text, std::string value, BOOL state) {
    m_strText = std::move(text);
    m_strValue = std::move(value);
    SetState(state);
}

void CSelectValue::SetStateText(const std::string& text) {
    // Only text equal to the yes text gives TRUE; anything else, the no text included, gives
    // FALSE.
    m_bState = text == kYes ? TRUE : FALSE;
}

void CSelectValue::Assign(const CSelectValue& other) {
    // Assigning an object to itself does nothing.
    if (&other == this) return;
    m_strText = other.m_strText;
    m_strValue = other.m_strValue;
    m_bState = other.m_bState;
}

BOOL CSelectValue::IsEqual(const CSelectValue& other) const {
    return m_strText == other.m_strText && m_strValue == other.m_strValue &&
           m_bState == other.m_bState;
}

void CSelectValue::LoadFrom(ISelectValue* source) {
    BSTR text, value;
    LONG state = 0;
    SHARED_CALL(ISelectValue, source->get_SelectText(&text));
    SHARED_CALL(ISelectValue, source->get_SelectValue(&value));
    SHARED_CALL(ISelectValue, source->get_SelectState(&state));
    // Any nonzero COM state reads as TRUE.
    Set(text.str(), value.str(), state != 0);
}

void CSelectValue::SaveTo(ISelectValue* target) const {
    SHARED_CALL(ISelectValue, target->put_SelectText(BSTR(m_strText)));
    SHARED_CALL(ISelectValue, target->put_SelectValue(BSTR(m_strValue)));
    SHARED_CALL(ISelectValue, target->put_SelectState(m_bState));
}

CSelectValueArray& CSelectValueArray::Assign(const CSelectValueArray& other) {
    AssignCopies(other);
    return *this;
}

// The pointer is taken before ownership moves into the array, and it stays valid while the array
// holds the entry.
CSelectValue* CSelectValueArray::AddNew(std::string text, std::string value, BOOL state) {
    auto v = std::make_unique<CSelectValue>();
    v->Set(std::move(text), std::move(value), state);
    CSelectValue* p = v.get();
    Add(std::move(v));
    return p;
}

}  // namespace SHARED_ITEMS_NS
