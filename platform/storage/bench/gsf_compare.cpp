// Our compound files beside libgsf's, on the same tree in the same run: 100
// storages of 100 streams of 0 B to 64 KiB (about 72 MB). Each piece of work
// runs in a child process of its own, ours and libgsf's in turn, so that
// each run's peak memory is its own. Both read the file we wrote. The median and the spread of the
// times and the median peak memory are printed per piece of work.
//
//   platform_storage_gsf_compare [rounds]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "storage/storage.h"
#include "testsupport/tempfolder.h"
// After our headers: glib defines TRUE and FALSE as macros.
#include <gsf/gsf.h>

namespace {

// 100 storages of 100 streams: 10,000 streams in all.
constexpr int kStorages = 100;
constexpr int kStreamsEach = 100;
// Used for every new element; the root alone also gets STGM_TRANSACTED, so the whole tree reaches
// the file on its Commit.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Mostly small streams, a few up to 64 KiB: 65536 u^8 averages 7.3 KB.
std::vector<std::size_t> Sizes() {
    // A fixed seed gives every run and both writers the same sizes.
    std::mt19937 rng(72);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::size_t> sizes(kStorages * kStreamsEach);
    // Raising u to the eighth power skews sizes toward zero: u = 0.5 gives 65536 / 256 = 256
    // bytes, u = 0.9 about 28,211; since u stays below 1, every size stays below 65536 and fits
    // the payload.
    for (auto& s : sizes) s = static_cast<std::size_t>(65536 * std::pow(u(rng), 8));
    return sizes;
}

// Numbered from 1: index 0 is "Command1", index 99 is "Command100".
std::string StorageName(int s) {
    return "Command" + std::to_string(s + 1);
}
std::string StreamName(int k) {
    return "Column" + std::to_string(k + 1);
}

// ---- ours ---------------------------------------------------------------

bool OursWrite(const std::string& path, const std::vector<std::size_t>& sizes) {
    std::vector<char> payload(65536, 'x');
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.put()))) {
        return false;
    }
    for (int s = 0; s < kStorages; ++s) {
        ComPtr<IStorage> sub;
        root->CreateStorage(StorageName(s).c_str(), kCreate, 0, 0, sub.put());
        for (int k = 0; k < kStreamsEach; ++k) {
            ComPtr<IStream> stm;
            sub->CreateStream(StreamName(k).c_str(), kCreate, 0, 0, stm.put());
            // n goes in as the count to write and comes back as the count written.
            ULONG n = static_cast<ULONG>(sizes[s * kStreamsEach + k]);
            stm->Write(payload.data(), n, &n);
        }
    }
    // Success is decided by the root's commit alone.
    return SUCCEEDED(root->Commit(STGC_DEFAULT));
}

// every: 1 reads every stream, 0 lists only; one: reads one stream only.
std::uint64_t OursRead(const std::string& path, bool read, bool one) {
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr,
                              STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED, nullptr, 0,
                              root.put()))) {
        return 0;
    }
    std::vector<char> buf(65536);
    std::uint64_t total = 0;
    // With one, the range holds only index 50, that is "Command51".
    for (int s = one ? kStorages / 2 : 0; s < (one ? kStorages / 2 + 1 : kStorages); ++s) {
        ComPtr<IStorage> sub;
        root->OpenStorage(StorageName(s).c_str(), nullptr, kRead, nullptr, 0, sub.put());
        if (!sub) return 0;
        if (one) {
            ComPtr<IStream> stm;
            sub->OpenStream(StreamName(kStreamsEach / 2).c_str(), nullptr, kRead, 0, stm.put());
            ULONG n = 0;
            if (stm) stm->Read(buf.data(), static_cast<ULONG>(buf.size()), &n);
            // Returns at once; the +1 keeps a successful open of an empty stream above zero.
            return n + 1;
        }
        ComPtr<IEnumSTATSTG> e;
        sub->EnumElements(0, nullptr, 0, e.put());
        STATSTG st;
        ULONG got = 0;
        // total sums the sizes the enumerator reports, so even listing alone yields the byte count
        // of the storage.
        while (e->Next(1, &st, &got) == S_OK && got == 1) {
            total += st.cbSize;
            if (!read) continue;
            ComPtr<IStream> stm;
            sub->OpenStream(st.pwcsName.c_str(), nullptr, kRead, 0, stm.put());
            ULONG n = 0;
            // One read of up to 64 KiB covers any stream Sizes can produce.
            if (stm) stm->Read(buf.data(), static_cast<ULONG>(buf.size()), &n);
        }
    }
    // The +1 separates success from the 0 returned on a failed open.
    return total + 1;
}

// ---- libgsf -------------------------------------------------------------

bool GsfWrite(const std::string& path, const std::vector<std::size_t>& sizes) {
    std::vector<guint8> payload(65536, 'x');
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    if (!sink) return false;
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    for (int s = 0; s < kStorages; ++s) {
        // TRUE makes the child a storage; the FALSE below makes each stream.
        GsfOutput* sub = gsf_outfile_new_child(root, StorageName(s).c_str(), TRUE);
        for (int k = 0; k < kStreamsEach; ++k) {
            GsfOutput* stm = gsf_outfile_new_child(GSF_OUTFILE(sub), StreamName(k).c_str(), FALSE);
            gsf_output_write(stm, sizes[s * kStreamsEach + k], payload.data());
            // Each stream is closed and released before the next one; the storage follows after
            // its last stream.
            gsf_output_close(stm);
            g_object_unref(stm);
        }
        gsf_output_close(sub);
        g_object_unref(sub);
    }
    // Closing the root is what finishes the file, so its result is the result of the write.
    bool ok = gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    return ok;
}

std::uint64_t GsfRead(const std::string& path, bool read, bool one) {
    GsfInput* src = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!src) return 0;
    GsfInfile* root = gsf_infile_msole_new(src, nullptr);
    g_object_unref(src);
    if (!root) return 0;
    std::vector<guint8> buf(65536);
    std::uint64_t total = 0;
    for (int s = one ? kStorages / 2 : 0; s < (one ? kStorages / 2 + 1 : kStorages); ++s) {
        GsfInput* sub = gsf_infile_child_by_name(root, StorageName(s).c_str());
        // A missing storage ends the loop early; the total gathered so far, plus 1, is still
        // returned.
        if (!sub) break;
        if (one) {
            GsfInput* stm =
                gsf_infile_child_by_name(GSF_INFILE(sub), StreamName(kStreamsEach / 2).c_str());
            if (stm) {
                // total becomes the size of this one stream; when it is not found total stays 0
                // and the function returns 1.
                gsf_off_t n = gsf_input_size(stm);
                gsf_input_read(stm, static_cast<std::size_t>(n), buf.data());
                total = static_cast<std::uint64_t>(n);
                g_object_unref(stm);
            }
            g_object_unref(sub);
            break;
        }
        int children = gsf_infile_num_children(GSF_INFILE(sub));
        for (int k = 0; k < children; ++k) {
            if (!read) {
                // Listing sums name lengths here, not sizes, so the two libraries' listing totals
                // differ; main only checks that the result is above zero.
                total += std::strlen(gsf_infile_name_by_index(GSF_INFILE(sub), k));
                continue;
            }
            GsfInput* stm = gsf_infile_child_by_index(GSF_INFILE(sub), k);
            gsf_off_t n = gsf_input_size(stm);
            // The whole stream is read at once; the file was written from Sizes, so every stream
            // fits the 64 KiB buffer.
            if (n > 0) gsf_input_read(stm, static_cast<std::size_t>(n), buf.data());
            total += static_cast<std::uint64_t>(n);
            g_object_unref(stm);
        }
        g_object_unref(sub);
    }
    g_object_unref(root);
    return total + 1;
}

// ---- the runs -------------------------------------------------------------

struct Run {
    // -1 marks a run whose work failed or whose result never arrived.
    double ms = 0;
    double peakMb = 0;
};

// Runs work in a child; its time and its peak resident memory.
Run InChild(const std::function<bool()>& work) {
    int fds[2];
    // The pipe carries the child's elapsed milliseconds to the parent as a raw double.
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    // The child times the work itself, writes the result and leaves with _exit, so stdio buffers
    // copied from the parent are not flushed a second time.
    if (pid == 0) {
        ::close(fds[0]);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = work();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        if (!ok) ms = -1;
        ssize_t w = ::write(fds[1], &ms, sizeof ms);
        ::_exit(w == sizeof ms ? 0 : 1);
    }
    ::close(fds[1]);
    Run r;
    // A short read, as when the child died before writing, counts as a failed run.
    if (::read(fds[0], &r.ms, sizeof r.ms) != sizeof r.ms) r.ms = -1;
    ::close(fds[0]);
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    r.peakMb = ru.ru_maxrss / 1024.0;
    return r;
}

// The vectors come by value, so sorting them leaves the caller's copies untouched.
void Report(const char* what, std::vector<Run> ours, std::vector<Run> gsf) {
    auto stats = [](std::vector<Run>& runs, double* med, double* lo, double* hi, double* mem) {
        // Sorted by time: with 7 rounds the median is index 3; failed runs at -1 sort first and
        // show as the minimum.
        std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
        *med = runs[runs.size() / 2].ms;
        *lo = runs.front().ms;
        *hi = runs.back().ms;
        std::vector<double> m;
        for (auto& r : runs) m.push_back(r.peakMb);
        // Peak memory is sorted on its own, so its median may come from a different run than the
        // median time.
        std::sort(m.begin(), m.end());
        *mem = m[m.size() / 2];
    };
    double om, ol, oh, omem, gm, gl, gh, gmem;
    stats(ours, &om, &ol, &oh, &omem);
    stats(gsf, &gm, &gl, &gh, &gmem);
    // The last column is the ratio of median times; below 1 means ours took less time.
    std::printf("%-22s | %9.2f ms (%.2f-%.2f) %6.1f MB | %9.2f ms (%.2f-%.2f) %6.1f MB | %.2fx\n",
                what, om, ol, oh, omem, gm, gl, gh, gmem, om / gm);
}

}  // namespace

int main(int argc, char** argv) {
    // A count that is not a positive number, such as "abc" read as 0, becomes 1 round; with no
    // argument there are 7.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::vector<std::size_t> sizes = Sizes();
    std::uint64_t total = 0;
    for (auto s : sizes) total += s;
    testsupport::TempFolder dir;
    const std::string ours = (dir / "ours.kqf").string();
    // This file is only written; every read below opens the file ours wrote.
    const std::string theirs = (dir / "theirs.ole").string();
    std::printf("tree: %d storages x %d streams, %.1f MB; %d rounds, pairs alternated\n", kStorages,
                kStreamsEach, total / 1e6, rounds);
    std::printf("%-22s | %-42s | %-42s | ours/libgsf\n", "work", "ours: median (min-max), peak",
                "libgsf: median (min-max), peak");

    struct Work {
        const char* name;
        std::function<bool()> ours, gsf;
    };
    // Order matters: the write comes first, because every later work reads the file it leaves
    // behind.
    const Work works[] = {
        {"write the tree", [&] { return OursWrite(ours, sizes); },
         [&] { return GsfWrite(theirs, sizes); }},
        {"read every stream", [&] { return OursRead(ours, true, false) > 0; },
         [&] { return GsfRead(ours, true, false) > 0; }},
        {"open and list", [&] { return OursRead(ours, false, false) > 0; },
         [&] { return GsfRead(ours, false, false) > 0; }},
        {"open, read one stream", [&] { return OursRead(ours, true, true) > 0; },
         [&] { return GsfRead(ours, true, true) > 0; }},
    };
    for (const Work& w : works) {
        std::vector<Run> a, b;
        for (int r = 0; r < rounds; ++r) {
            // Alternated, each first in turn.
            if (r % 2 == 0) {
                a.push_back(InChild(w.ours));
                b.push_back(InChild(w.gsf));
            } else {
                b.push_back(InChild(w.gsf));
                a.push_back(InChild(w.ours));
            }
        }
        Report(w.name, a, b);
    }
    return 0;
}
