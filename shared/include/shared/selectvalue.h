#pragma once
// Select values: one choice of a list, combo or check box bound to an item,
// or of a condition variable (the text shown, the value stored, a default
// state), and the owning array of them. They are copied to and from the
// command model's select values (ISelectValue).
#include <string>

#include "base/types.h"
#include "shared/autoptr.h"
#include "shared/itemsbuild.h"

struct ISelectValue;

inline namespace SHARED_ITEMS_NS {

// "はい" for TRUE and "いいえ" for FALSE.
const char* GetYesNoText(BOOL flag);

class CSelectValue {
  public:
    CSelectValue() = default;
    CSelectValue(const CSelectValue& other) { Assign(other); }
    CSelectValue& operator=(const CSelectValue& other) {
        Assign(other);
        return *this;
    }
    virtual ~CSelectValue() = default;

    void SetText(std::string text) { m_strText = std::move(text); }
    const std::string& GetText() const { return m_strText; }
    void SetValue(std::string value) { m_strValue = std::move(value); }
    const std::string& GetValue() const { return m_strValue; }
    void SetState(BOOL state) { m_bState = state ? TRUE : FALSE; }
    BOOL GetState() const { return m_bState; }
    void Set(std::string text, std::string value, BOOL state);

    // TRUE exactly for "はい".
    void SetStateText(const std::string& text);
    std::string GetStateText() const { return GetYesNoText(m_bState); }

    void Assign(const CSelectValue& other);
    BOOL IsEqual(const CSelectValue& other) const;
    BOOL IsNotEqual(const CSelectValue& other) const { return !IsEqual(other); }

    // Copies from and to the command model's select value; a failing call
    // throws ComError.
    void LoadFrom(ISelectValue* source);
    void SaveTo(ISelectValue* target) const;

  private:
    std::string m_strText;
    std::string m_strValue;
    BOOL m_bState = FALSE;
};

class CSelectValueArray : public CAutoPtrArray<CSelectValue> {
  public:
    CSelectValueArray() = default;
    // Deletes the own choices and appends copies of the other's, in order.
    CSelectValueArray& Assign(const CSelectValueArray& other);
    // Appends a new choice and answers it.
    CSelectValue* AddNew(std::string text, std::string value, BOOL state = FALSE);
};

}  // namespace SHARED_ITEMS_NS
