#pragma once
// Property bags: where a control keeps its persisted properties, one named
// value each, in the order it writes them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/unknown.h"
#include "com/variant.h"

struct IPropertyBag : IUnknown {
    static constexpr IID kIid = MakeGuid("55272A00-42CB-11CE-8135-00AA004BB851");
    // E_INVALIDARG when the bag holds no value of that name (names are
    // compared without regard to ASCII case); with a type in *pVar other
    // than VT_EMPTY the value is converted to it (its failure returned).
    virtual HRESULT Read(const char* pszPropName, VARIANT* pVar) = 0;
    // Replaces a value of that name in its place, or appends it.
    virtual HRESULT Write(const char* pszPropName, const VARIANT* pVar) = 0;
};

// A bag in memory that keeps its values in the order they were first written.
class MemoryPropertyBag final : public ComImpl<IPropertyBag> {
  public:
    HRESULT Read(const char* pszPropName, VARIANT* pVar) override;
    HRESULT Write(const char* pszPropName, const VARIANT* pVar) override;

    const std::vector<std::pair<std::string, VARIANT>>& Values() const { return values_; }
    const VARIANT* Find(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, VARIANT>> values_;
};
