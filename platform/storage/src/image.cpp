// Reading an opened compound file.
#include <unistd.h>

#include "internal.h"

namespace storage_detail {

std::atomic<std::uint64_t> g_fileReads{0};

Image::~Image() {
    if (fd_ >= 0) ::close(fd_);
}

HRESULT Image::ReadStream(std::uint32_t, std::uint64_t, std::vector<std::uint8_t>*) {
    return STG_E_UNIMPLEMENTEDFUNCTION;
}

}  // namespace storage_detail
