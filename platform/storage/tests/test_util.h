/*
 * Defines the open modes and small helpers the storage tests share. They cover filling buffers
 * with repeatable bytes, writing and reading whole streams, and listing a storage's elements and
 * names through its enumerator.
 */
#pragma once
// Helpers shared by the storage tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/storage.h"

inline constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;                       // 0x10
inline constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;             // 0x12
inline constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x1012

// Bytes come from a linear congruential generator, each taking bits 16 to 23 of the state. The
// same seed always gives the same bytes.
inline std::string Bytes(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

inline HRESULT WriteStream(IStorage* stg, const char* name, const std::string& data) {
    ComPtr<IStream> s;
    HRESULT hr = stg->CreateStream(name, kCreate, 0, 0, s.put());
    if (FAILED(hr)) return hr;
    ULONG w = 0;
    hr = s->Write(data.data(), static_cast<ULONG>(data.size()), &w);
    if (FAILED(hr)) return hr;
    // A write that succeeds but stores fewer bytes than given still counts as a failure.
    return w == data.size() ? S_OK : E_FAIL;
}

// Reads a whole stream; answers the failure code in *hr when given.
inline std::string ReadStream(IStorage* stg, const char* name, HRESULT* hrOut = nullptr) {
    ComPtr<IStream> s;
    HRESULT hr = stg->OpenStream(name, nullptr, kRead, 0, s.put());
    std::string out;
    // Reads in 8192-byte chunks until Read returns no bytes or fails. The code returned is the
    // last Read's result.
    if (SUCCEEDED(hr)) {
        char buf[8192];
        ULONG n = 0;
        while (SUCCEEDED(hr = s->Read(buf, sizeof buf, &n)) && n > 0) out.append(buf, n);
    }
    if (hrOut) *hrOut = hr;
    return out;
}

inline std::vector<STATSTG> List(IStorage* stg) {
    std::vector<STATSTG> out;
    ComPtr<IEnumSTATSTG> e;
    // A failed enumeration gives an empty list, just as an empty storage does.
    if (FAILED(stg->EnumElements(0, nullptr, 0, e.put()))) return out;
    STATSTG st;
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) out.push_back(st);
    return out;
}

inline std::vector<std::string> Names(IStorage* stg) {
    std::vector<std::string> out;
    for (auto& st : List(stg)) out.push_back(st.pwcsName);
    return out;
}
