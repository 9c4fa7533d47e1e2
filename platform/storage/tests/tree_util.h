#pragma once
// A storage's whole content as a map from "a/b/c" paths to bytes (storages
// end in "/"), to build files from and to compare them with.
#include <map>
#include <string>

#include "test_util.h"

using Tree = std::map<std::string, std::string>;

// Creates every element of the tree under stg. Storages are listed as
// "name/" or implied by the paths of their children.
inline HRESULT Build(IStorage* stg, const Tree& tree) {
    for (auto& [path, bytes] : tree) {
        ComPtr<IStorage> cur(stg);
        std::size_t from = 0;
        for (;;) {
            auto slash = path.find('/', from);
            if (slash == std::string::npos) break;
            std::string part = path.substr(from, slash - from);
            ComPtr<IStorage> sub;
            HRESULT hr = cur->OpenStorage(part.c_str(), nullptr, kReadWrite, nullptr, 0, sub.put());
            if (hr == STG_E_FILENOTFOUND) {
                hr = cur->CreateStorage(part.c_str(), kCreate, 0, 0, sub.put());
            }
            if (FAILED(hr)) return hr;
            cur = sub;
            from = slash + 1;
        }
        if (from < path.size()) {
            HRESULT hr = WriteStream(cur.get(), path.substr(from).c_str(), bytes);
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Reads every element; the first failure is answered and the walk stops.
inline HRESULT Dump(IStorage* stg, Tree* out, const std::string& prefix = "") {
    for (auto& st : List(stg)) {
        std::string path = prefix + st.pwcsName;
        if (st.type == STGTY_STORAGE) {
            (*out)[path + "/"] = "";
            ComPtr<IStorage> sub;
            HRESULT hr =
                stg->OpenStorage(st.pwcsName.c_str(), nullptr, kRead, nullptr, 0, sub.put());
            if (FAILED(hr)) return hr;
            if (HRESULT d = Dump(sub.get(), out, path + "/"); FAILED(d)) return d;
        } else {
            HRESULT hr;
            (*out)[path] = ReadStream(stg, st.pwcsName.c_str(), &hr);
            if (FAILED(hr)) return hr;
            if (st.cbSize != (*out)[path].size()) return E_FAIL;
        }
    }
    return S_OK;
}

// The tree with every storage listed explicitly, as Dump answers it.
inline Tree WithStorages(const Tree& t) {
    Tree out;
    for (auto& [path, bytes] : t) {
        for (auto slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            out[path.substr(0, slash + 1)] = "";
        }
        out[path] = bytes;
    }
    return out;
}
