#pragma once
// A small storage in memory for the tests, with failures that can be
// switched on to check how objects report a failing store.
#include <map>
#include <memory>
#include <string>

#include "storage/storage.h"

namespace memstg {

// Failures the next calls meet. Reset by Faults{} between cases.
struct Faults {
    long writeBudget = -1;   // bytes that may still be written; -1: no limit
    std::string failCreate;  // an element name whose creation fails
};
Faults& faults();

struct Node {
    bool isStorage = false;
    std::string data;                                   // a stream's bytes
    std::map<std::string, std::shared_ptr<Node>> kids;  // a storage's elements
};

ComPtr<IStorage> NewStorage(std::shared_ptr<Node> root = nullptr);
// A stream over data, positioned at 0.
ComPtr<IStream> NewStream(std::string data = {});
// The bytes of a stream made by NewStream.
std::string Bytes(IStream* stm);
// The node behind a storage made here.
std::shared_ptr<Node> NodeOf(IStorage* stg);

}  // namespace memstg
