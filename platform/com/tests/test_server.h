#pragma once
// The interface and classes of the test server library, built separately as
// a loadable module and reached only through the class table.
#include "com/unknown.h"

struct ITestWidget : IUnknown {
    static constexpr IID kIid = MakeGuid("3c9b8e21-5f4a-4d7b-a1e0-2b6c8d9f0a11");
    virtual LONG Value() = 0;
    // Fails with error information set by the library.
    virtual HRESULT Fail() = 0;
    // Objects of the library alive now.
    virtual LONG LiveObjects() = 0;
};

inline constexpr CLSID CLSID_TestWidget = MakeGuid("3c9b8e21-5f4a-4d7b-a1e0-2b6c8d9f0a21");
// Registered to the test library, which does not serve it.
inline constexpr CLSID CLSID_TestNotServed = MakeGuid("3c9b8e21-5f4a-4d7b-a1e0-2b6c8d9f0a22");
