// A root storage that lives in memory only.
#include "internal.h"

// Builds a writable, direct root that holds only an empty storage named Root Entry, and gives the
// caller its first reference.
HRESULT StgCreateInMemory(IStorage** ppstg) {
    using namespace storage_detail;
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    auto rs = std::make_shared<RootState>();
    rs->root = Node::MakeStorage(u"Root Entry");
    rs->writable = true;
    rs->transacted = false;
    // Copied out first, because rs is moved away in the call below.
    NodePtr root = rs->root;
    return MakeStorageObject(std::move(rs), std::move(root), STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             true, ppstg);
}
