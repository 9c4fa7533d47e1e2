/*
 * Formats a GUID as braced, dash-separated uppercase hex, and tells whether two interface pointers
 * belong to one object.
 */
#include <cstdio>

#include "com/guid.h"
#include "com/unknown.h"

std::string GuidToString(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool IsSameObject(IUnknown* a, IUnknown* b) {
    // Two nulls count as the same object. Otherwise the IUnknown pointers that each object returns
    // are compared.
    if (!a || !b) return a == b;
    ComPtr<IUnknown> ua, ub;
    a->QueryInterface(IID_IUnknown, ua.put_void());
    b->QueryInterface(IID_IUnknown, ub.put_void());
    return ua.get() == ub.get();
}
