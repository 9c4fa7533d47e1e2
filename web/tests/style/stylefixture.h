#pragma once
// Helpers of the style objects' tests: objects created by class, "Contents"
// streams in storages in memory (with switchable failures), and compound
// files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "com/classtable.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"

namespace styletest {

using coretest::I16;
using coretest::I32;
using coretest::Str;
using namespace std::string_literals;

template <class I>
ComPtr<I> New(REFCLSID clsid) {
    return coretest::Create<I>(clsid);
}

inline ComPtr<IPersistStorage> Persist(IUnknown* p) {
    return coretest::Persist(p);
}

// The storage failures of memstg, off again at the end of the test.
struct Faults {
    Faults() { memstg::faults() = memstg::Faults{}; }
    ~Faults() { memstg::faults() = memstg::Faults{}; }
    memstg::Faults& operator*() { return memstg::faults(); }
    memstg::Faults* operator->() { return &memstg::faults(); }
};

// A storage in memory holding one "Contents" stream of these bytes.
inline ComPtr<IStorage> StorageWith(const std::string& contents) {
    auto root = std::make_shared<memstg::Node>();
    root->isStorage = true;
    auto stream = std::make_shared<memstg::Node>();
    stream->data = contents;
    root->kids["Contents"] = stream;
    return memstg::NewStorage(root);
}

inline ComPtr<IStorage> EmptyStorage() {
    auto root = std::make_shared<memstg::Node>();
    root->isStorage = true;
    return memstg::NewStorage(root);
}

// The bytes of the "Contents" stream of a storage made here; "<none>"
// without one.
inline std::string ContentsOf(IStorage* stg) {
    auto node = memstg::NodeOf(stg);
    auto it = node->kids.find("Contents");
    return it == node->kids.end() ? std::string("<none>") : it->second->data;
}

// Loads obj from a storage holding these "Contents" bytes.
inline HRESULT LoadBytes(IUnknown* obj, const std::string& contents) {
    return Persist(obj)->Load(StorageWith(contents).get());
}

// Saves obj into a fresh storage and answers its "Contents" bytes.
inline std::string SaveBytes(IUnknown* obj) {
    ComPtr<IStorage> stg = EmptyStorage();
    EXPECT_EQ(Persist(obj)->Save(stg.get(), TRUE), S_OK);
    return ContentsOf(stg.get());
}

inline bool Dirty(IUnknown* obj) {
    return Persist(obj)->IsDirty() == S_OK;
}

// A compound file on disk: saves an object into its root, commits, and
// loads the file back into another object.
class DocFile {
  public:
    explicit DocFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    HRESULT Save(IUnknown* obj) {
        ComPtr<IStorage> root;
        HRESULT hr = StgCreateDocfile(
            path_.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, root.put());
        if (FAILED(hr)) return hr;
        hr = Persist(obj)->Save(root.get(), TRUE);
        if (FAILED(hr)) return hr;
        return root->Commit(STGC_DEFAULT);
    }
    HRESULT Load(IUnknown* obj) {
        ComPtr<IStorage> root;
        HRESULT hr = StgOpenStorage(path_.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, root.put());
        if (FAILED(hr)) return hr;
        return Persist(obj)->Load(root.get());
    }

  private:
    std::filesystem::path path_;
};

}  // namespace styletest
