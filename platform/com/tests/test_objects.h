#pragma once
// Small objects for the tests of this folder: they count the live instances
// so that a test can tell every reference was released.
#include "com/dispatch.h"
#include "com/unknown.h"
#include "com/variant.h"

namespace com_test {

inline int g_liveObjects = 0;

// Answers DISPID_VALUE (get) with a stored value; records the last call.
class CValueObject final : public ComImpl<IDispatch> {
  public:
    explicit CValueObject(VARIANT value = {}) : value_(std::move(value)) { ++g_liveObjects; }
    ~CValueObject() override { --g_liveObjects; }

    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        ++calls;
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (result) return VariantCopy(result, &value_);
        return S_OK;
    }

    ULONG RefCount() {
        AddRef();
        return Release();
    }

    int calls = 0;

  private:
    VARIANT value_;
};

}  // namespace com_test
