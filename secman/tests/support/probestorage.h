#pragma once
// A storage that passes every call on to another one and watches them: it
// notes the streams opened, counts the writes (each stream Write, each element
// created, destroyed or renamed) and can make the n-th of them fail.
#include <memory>
#include <string>
#include <vector>

#include "storage/storage.h"

namespace secmantest {

struct Probe {
    std::vector<std::string> opened;  // streams opened, "AliasList/name" inside a storage
    long writes = 0;
    long failAt = 0;  // the write that fails, counting from 1; 0: none
    // Counts a write; true when it is the one to fail.
    bool Fails() { return ++writes == failAt; }
};

ComPtr<IStorage> Watch(IStorage* inner, std::shared_ptr<Probe> probe, std::string prefix = {});

}  // namespace secmantest
