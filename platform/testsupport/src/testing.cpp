/*
 * Implements the COM test helpers with gtest expectations: each one checks that obj offers the
 * interface it needs and that the call succeeds, and records a test failure otherwise. Streams go
 * through memstg's in-memory streams, and I16, I32 and Str build little-endian bytes for hand-made
 * records.
 */
#include "testsupport/testing.h"

#include "com/connection.h"
#include "frame/io.h"
#include "text/encoding.h"

namespace coretest {

DWORD Advise(IUnknown* obj, const IID& events, IUnknown* sink) {
    ComPtr<IConnectionPointContainer> cpc;
    EXPECT_EQ(obj->QueryInterface(IConnectionPointContainer::kIid, cpc.put_void()), S_OK);
    ComPtr<IConnectionPoint> cp;
    EXPECT_EQ(cpc->FindConnectionPoint(events, cp.put()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(cp->Advise(sink, &cookie), S_OK);
    return cookie;
}

std::string SaveStream(IUnknown* obj, BOOL clearDirty) {
    ComPtr<IPersistStream> ps;
    EXPECT_EQ(obj->QueryInterface(IPersistStream::kIid, ps.put_void()), S_OK);
    auto stm = memstg::NewStream();
    EXPECT_EQ(ps->Save(stm.get(), clearDirty), S_OK);
    return memstg::Bytes(stm.get());
}

HRESULT LoadStream(IUnknown* obj, const std::string& bytes, ULONGLONG* end) {
    ComPtr<IPersistStream> ps;
    EXPECT_EQ(obj->QueryInterface(IPersistStream::kIid, ps.put_void()), S_OK);
    auto stm = memstg::NewStream(bytes);
    HRESULT hr = ps->Load(stm.get());
    // The position after Load lets a test check that a load used exactly the bytes of its record.
    if (end) frame::Tell(stm.get(), end);
    return hr;
}

std::string I16(int v) {
    std::string s(2, '\0');
    s[0] = static_cast<char>(v & 0xFF);
    s[1] = static_cast<char>((v >> 8) & 0xFF);
    return s;
}

std::string I32(long long v) {
    std::string s(4, '\0');
    // Keeps the low 32 bits, least significant byte first; e.g. 258 gives 02 01 00 00.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string Str(const char* utf8) {
    // A null string is only the zero count, unlike an empty string, whose count is 2 for its
    // terminator.
    if (!utf8) return I32(0);
    // The count includes the two-byte terminator; e.g. "A" gives the body 41 00 00 00 with the
    // count 4 in front of it.
    std::string body = Utf8ToUtf16LeBytes(utf8) + std::string(2, '\0');
    return I32(static_cast<long long>(body.size())) + body;
}

LONG IsDirty(IUnknown* obj) {
    ComPtr<IPersistStream> ps;
    EXPECT_EQ(obj->QueryInterface(IPersistStream::kIid, ps.put_void()), S_OK);
    return ps->IsDirty() == S_OK ? 1 : 0;
}

}  // namespace coretest
