#pragma once
// Properties of the CSS settings by name, through late binding, so that one
// table of cases serves all seven classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/latebound.h"
#include "stylefixture.h"

namespace styletest {

// A property value: a short (flags and enumerations), a colour, or a text
// (nullptr for a null text).
struct Prop {
    const char* name;
    VARTYPE vt;
    long number = 0;
    const char* text = nullptr;
};
inline Prop S(const char* name, long v) {
    return {name, VT_I2, v};
}
inline Prop C(const char* name, unsigned long v) {
    return {name, VT_UI4, static_cast<long>(v)};
}
inline Prop Tx(const char* name, const char* text) {
    return {name, VT_BSTR, 0, text};
}

inline VARIANT ValueOf(const Prop& p) {
    VARIANT v;
    v.vt = p.vt;
    if (p.vt == VT_BSTR) {
        v.bstrVal = BSTR(p.text);
    } else if (p.vt == VT_UI4) {
        v.ulVal = static_cast<ULONG>(p.number);
    } else {
        v.iVal = static_cast<SHORT>(p.number);
    }
    return v;
}

inline void PutProps(IUnknown* obj, const std::vector<Prop>& props) {
    ComPtr<IDispatch> d;
    ASSERT_EQ(obj->QueryInterface(IDispatch::kIid, d.put_void()), S_OK);
    LateBound lb(d);
    for (const Prop& p : props) {
        ASSERT_EQ(lb.Put(p.name, ValueOf(p)), S_OK) << p.name;
    }
}

// Every property listed has the value listed.
inline void ExpectProps(IUnknown* obj, const std::vector<Prop>& props) {
    ComPtr<IDispatch> d;
    ASSERT_EQ(obj->QueryInterface(IDispatch::kIid, d.put_void()), S_OK);
    LateBound lb(d);
    for (const Prop& p : props) {
        SCOPED_TRACE(p.name);
        VARIANT v;
        ASSERT_EQ(lb.Get(p.name, &v), S_OK);
        if (p.vt == VT_BSTR) {
            ASSERT_EQ(v.vt, VT_BSTR);
            EXPECT_EQ(v.bstrVal, BSTR(p.text));
        } else if (p.vt == VT_UI4) {
            ASSERT_EQ(v.vt, VT_UI4);
            EXPECT_EQ(v.ulVal, static_cast<ULONG>(p.number));
        } else {
            ASSERT_EQ(v.vt, VT_I2);
            EXPECT_EQ(v.iVal, static_cast<SHORT>(p.number));
        }
    }
}

}  // namespace styletest
