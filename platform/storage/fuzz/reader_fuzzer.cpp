// Coverage-guided fuzzing of the compound-file reader: each input is written
// to a file, opened, and every element read. Before the run a few valid files
// are written into the corpus folder as starting points.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "internal.h"

using namespace storage_detail;

namespace {

// One scratch path per process, set during initialization and rewritten for every input.
std::string g_path;

void ReadAll(IStorage* stg, int depth) {
    ComPtr<IEnumSTATSTG> e;
    // Depth is capped at 300, so a tree nested deeper, or one that leads back into itself, cannot
    // recurse without end.
    if (depth > 300 || FAILED(stg->EnumElements(0, nullptr, 0, e.put()))) return;
    STATSTG st;
    ULONG n = 0;
    // n is shared with the read loop below; Next sets it anew on every turn.
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            if (SUCCEEDED(stg->OpenStorage(st.pwcsName.c_str(), nullptr,
                                           STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           sub.put()))) {
                ReadAll(sub.get(), depth + 1);
            }
        } else {
            ComPtr<IStream> s;
            if (SUCCEEDED(stg->OpenStream(st.pwcsName.c_str(), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put()))) {
                char buf[4096];
                // Reads in 4 KiB pieces until a read fails or returns no bytes.
                while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) {
                }
            }
        }
    }
}

void WriteSeed(const std::string& dir, const char* name, int version, int streams) {
    NodePtr root = Node::MakeStorage(u"Root Entry");
    NodePtr sub = Node::MakeStorage(u"Command1");
    root->children.insert(sub);
    for (int i = 0; i < streams; ++i) {
        // Names are "S", a capital and a small letter: i = 0 gives "SAa", i = 27 gives "SBb".
        NodePtr s = Node::MakeStream(u"S" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                     std::u16string(1, char16_t(u'a' + i / 26)));
        // Size i * 523 % 9000, filled with the byte i: i = 11 gives 5753 bytes of 11.
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(i * 523 % 9000),
                                              static_cast<std::uint8_t>(i));
        s->SetBytes(bytes.data(), bytes.size());
        (i % 2 ? sub : root)->children.insert(s);
    }
    std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    Written written;
    // The two seeds differ only in the version passed to the writer and in their stream counts.
    WriteCompoundFile(fd, *root, nullptr, &written, version);
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        // The first argument not starting with '-' is taken as the corpus folder; the seeds go
        // there, and only there.
        if (!arg.empty() && arg[0] != '-') {
            WriteSeed(arg, "seed-v3", 3, 12);
            WriteSeed(arg, "seed-v4", 4, 6);
            break;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used when set and non-empty, /tmp otherwise; the process id keeps parallel fuzzers
    // apart.
    g_path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/storage_fuzz." + std::to_string(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // O_TRUNC makes each input replace every byte of the one before.
    int fd = ::open(g_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    // A short write skips the open, so a truncated copy is never parsed.
    bool ok = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (ok) {
        ComPtr<IStorage> stg;
        if (SUCCEEDED(StgOpenStorage(g_path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                     nullptr, 0, stg.put()))) {
            ReadAll(stg.get(), 0);
        }
    }
    ::unlink(g_path.c_str());
    return 0;
}
