// Bytes of changed streams between a write and the commit that puts them in
// the compound file: small streams in memory, large ones in a scratch file of
// the root's own, so that writing a large tree does not hold it in memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace storage_detail {

namespace {

// An unnamed file in folder: gone with its last descriptor, whatever ends
// the process.
int UnnamedFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // File systems without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/.scratch-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}

}  // namespace

std::shared_ptr<Scratch> Scratch::Create(const std::string& path) {
    int fd = UnnamedFile(DirOf(path));
    if (fd < 0) {
        const char* tmp = std::getenv("TMPDIR");
        fd = UnnamedFile(tmp && *tmp ? tmp : "/tmp");
    }
    if (fd < 0) return nullptr;
    return std::make_shared<Scratch>(fd);
}

Scratch::~Scratch() {
    ::close(fd_);
}

std::uint64_t Scratch::Take() {
    ++used_;
    if (!free_.empty()) {
        std::uint64_t c = free_.back();
        free_.pop_back();
        return c;
    }
    end_ += kChunk;
    return end_ - kChunk;
}

void Scratch::Give(std::uint64_t chunk) {
    free_.push_back(chunk);
    if (--used_ > 0) return;
    // Nothing pending any more: the disk space goes back too.
    free_.clear();
    end_ = 0;
    if (::ftruncate(fd_, 0) != 0) {
        // The space stays taken until the root is closed; nothing is lost.
    }
}

Pending::~Pending() {
    for (std::uint64_t c : chunks_) scratch_->Give(c);
}

HRESULT Pending::WriteScratch(std::uint64_t pos, const std::uint8_t* p, std::uint64_t n) {
    while (n > 0) {
        const std::size_t index = static_cast<std::size_t>(pos / Scratch::kChunk);
        while (chunks_.size() <= index) chunks_.push_back(scratch_->Take());
        const std::uint64_t within = pos % Scratch::kChunk;
        const std::uint64_t piece = std::min(n, Scratch::kChunk - within);
        if (HRESULT hr = WriteAll(scratch_->fd(), p, static_cast<std::size_t>(piece),
                                  static_cast<long long>(chunks_[index] + within));
            FAILED(hr)) {
            return hr;
        }
        pos += piece;
        p += piece;
        n -= piece;
    }
    return S_OK;
}

HRESULT Pending::Read(std::uint64_t pos, void* buf, std::size_t n) const {
    auto* out = static_cast<std::uint8_t*>(buf);
    while (n > 0 && pos < spilled_) {
        const std::size_t index = static_cast<std::size_t>(pos / Scratch::kChunk);
        const std::uint64_t within = pos % Scratch::kChunk;
        const std::size_t piece = static_cast<std::size_t>(
            std::min<std::uint64_t>({n, Scratch::kChunk - within, spilled_ - pos}));
        std::size_t done = 0;
        while (done < piece) {
            ssize_t r = ::pread(scratch_->fd(), out + done, piece - done,
                                static_cast<off_t>(chunks_[index] + within + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return STG_E_READFAULT;
            done += static_cast<std::size_t>(r);
        }
        pos += piece;
        out += piece;
        n -= piece;
    }
    if (n > 0) std::memcpy(out, tail_.data() + (pos - spilled_), n);
    return S_OK;
}

HRESULT Pending::Write(std::uint64_t pos, const void* buf, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(buf);
    if (pos < spilled_) {
        const std::uint64_t part = std::min<std::uint64_t>(n, spilled_ - pos);
        if (HRESULT hr = WriteScratch(pos, p, part); FAILED(hr)) return hr;
        pos += part;
        p += part;
        n -= static_cast<std::size_t>(part);
    }
    if (n == 0) return S_OK;
    // A large write at the end goes straight to the scratch file; where that
    // is full, to memory.
    if (scratch_ && tail_.empty() && pos == spilled_ && n >= kMiniStreamCutoff &&
        SUCCEEDED(WriteScratch(pos, p, n))) {
        spilled_ += n;
        return S_OK;
    }
    const std::size_t at = static_cast<std::size_t>(pos - spilled_);
    const std::size_t old = tail_.size();
    if (at + n > old) {
        tail_.resize(at + n);
        // Only a gap left by seeking past the end needs zeros.
        if (at > old) std::memset(tail_.data() + old, 0, at - old);
    }
    std::memcpy(tail_.data() + at, p, n);
    // Bytes that cannot move stay in memory.
    if (scratch_ && tail_.size() >= Scratch::kChunk) Spill();
    return S_OK;
}

HRESULT Pending::Resize(std::uint64_t size) {
    if (size <= spilled_) {
        spilled_ = size;
        ByteVec().swap(tail_);
        const std::size_t keep =
            static_cast<std::size_t>((size + Scratch::kChunk - 1) / Scratch::kChunk);
        while (chunks_.size() > keep) {
            scratch_->Give(chunks_.back());
            chunks_.pop_back();
        }
        return S_OK;
    }
    const std::size_t old = tail_.size();
    const std::size_t now = static_cast<std::size_t>(size - spilled_);
    tail_.resize(now);
    if (now > old) std::memset(tail_.data() + old, 0, now - old);
    return S_OK;
}

HRESULT Pending::Spill() {
    if (!scratch_ || tail_.empty()) return S_OK;
    if (HRESULT hr = WriteScratch(spilled_, tail_.data(), tail_.size()); FAILED(hr)) return hr;
    spilled_ += tail_.size();
    ByteVec().swap(tail_);
    return S_OK;
}

HRESULT Pending::WriteTo(int fd, std::uint64_t offset, std::uint64_t pos, std::uint64_t len) const {
    while (len > 0 && pos < spilled_) {
        const std::size_t index = static_cast<std::size_t>(pos / Scratch::kChunk);
        const std::uint64_t within = pos % Scratch::kChunk;
        const std::uint64_t piece =
            std::min<std::uint64_t>({len, Scratch::kChunk - within, spilled_ - pos});
        if (HRESULT hr = CopyRange(scratch_->fd(), chunks_[index] + within, fd, offset, piece);
            FAILED(hr)) {
            return hr;
        }
        pos += piece;
        offset += piece;
        len -= piece;
    }
    if (len == 0) return S_OK;
    return WriteAll(fd, tail_.data() + (pos - spilled_), static_cast<std::size_t>(len),
                    static_cast<long long>(offset));
}

}  // namespace storage_detail
