// Roots: the state shared by every element object of one open storage, and
// the file behind it.
#include "internal.h"

namespace storage_detail {

class FileBacking {};

RootState::RootState() = default;
RootState::~RootState() = default;

HRESULT RootState::Commit(DWORD) {
    return S_OK;
}

HRESULT RootState::Revert() {
    return S_OK;
}

}  // namespace storage_detail

// Files come with the compound-file reader and writer.
HRESULT StgCreateDocfile(const char*, DWORD, DWORD, IStorage** ppstg) {
    if (ppstg) *ppstg = nullptr;
    return STG_E_UNIMPLEMENTEDFUNCTION;
}
HRESULT StgOpenStorage(const char*, IStorage*, DWORD, SNB, DWORD, IStorage** ppstg) {
    if (ppstg) *ppstg = nullptr;
    return STG_E_UNIMPLEMENTEDFUNCTION;
}
HRESULT StgIsStorageFile(const char*) {
    return STG_E_UNIMPLEMENTEDFUNCTION;
}
