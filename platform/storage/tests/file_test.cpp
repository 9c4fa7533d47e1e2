// Compound files on disk: round trips, modes of opening and creating,
// transactions, share modes between processes, failed saves and lazy reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <vector>

#include "cfb_bytes.h"
#include "file_util.h"
#include "internal.h"
#include "tree_util.h"

namespace {

// A read-only transacted open that denies nothing to others, so it can sit beside an editor and
// still see only the last committed state. The share test below checks that it is the one open
// that a kEdit holder lets through.
constexpr DWORD kQuery = STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED;
// Changes made through this open stay out of the file until Commit. Another kEdit open, in this
// process or another, gets STG_E_SHAREVIOLATION while this one is held.
constexpr DWORD kEdit = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;  // 0x10022

// The streams sit just below, at and above 4096 bytes, so each side of the small/large cut-off is
// covered. It also holds an empty stream, an empty storage, three levels of nesting and non-ASCII
// names. The 300 items under Many fill many directory sectors, with sizes i*37 % 9000: item 0 is
// empty, item 111 is 4107 bytes, and so on.
Tree SampleTree() {
    Tree t;
    t["Contents"] = Bytes(100, 1);
    t["Empty"] = "";
    t["S4095"] = Bytes(4095, 2);
    t["S4096"] = Bytes(4096, 3);
    t["S4097"] = Bytes(4097, 4);
    t["Big"] = Bytes(300000, 5);
    t["Command1/Contents"] = Bytes(10, 6);
    t["Command1/Table1/Contents"] = Bytes(5000, 7);
    t["Command1/Table1/Column1/Contents"] = "";
    t["コマンド一覧/列の設定"] = "日本語のデータ";
    t["EmptyStorage/"] = "";
    for (int i = 0; i < 300; ++i) t["Many/Item" + std::to_string(i)] = Bytes(i * 37 % 9000, i);
    return t;
}

// Fills the new file through Build, then commits. A failure in Build is returned before any commit
// is tried. The default kCreate makes a direct-mode file, and callers may pass STGM_TRANSACTED as
// well.
HRESULT CreateFile(const std::string& path, const Tree& t, DWORD mode = kCreate) {
    ComPtr<IStorage> stg;
    HRESULT hr = StgCreateDocfile(path.c_str(), mode, 0, stg.put());
    if (FAILED(hr)) return hr;
    if (HRESULT b = Build(stg.get(), t); FAILED(b)) return b;
    return stg->Commit(STGC_DEFAULT);
}

// On return, *hr holds the open's failure or else Dump's result. The tree stays empty when the
// open fails, so a failed open also fails the tree comparison.
Tree DumpFile(const std::string& path, HRESULT* hr, DWORD mode = kRead) {
    Tree out;
    ComPtr<IStorage> stg;
    *hr = StgOpenStorage(path.c_str(), nullptr, mode, nullptr, 0, stg.put());
    if (SUCCEEDED(*hr)) *hr = Dump(stg.get(), &out);
    return out;
}

// Runs fn in a child process and answers the HRESULTs it reports.
template <class Fn>
std::vector<HRESULT> InChild(Fn fn) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    // The child writes everything in one call and ends with _exit. It never returns into the test
    // body or the test framework, so nothing the fixture owns is torn down from the child.
    if (pid == 0) {
        ::close(fds[0]);
        std::vector<HRESULT> results = fn();
        ssize_t n = ::write(fds[1], results.data(), results.size() * sizeof(HRESULT));
        ::_exit(n < 0 ? 1 : 0);
    }
    ::close(fds[1]);
    // The parent closed its copy of the write end above. The read therefore sees end of file once
    // the child exits, and a short trailing piece is dropped.
    std::vector<HRESULT> results;
    HRESULT v;
    while (::read(fds[0], &v, sizeof v) == sizeof v) results.push_back(v);
    ::close(fds[0]);
    // Reaps the child without checking its status. A child that dies early shows up only as a
    // shorter result list.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return results;
}

// Every test gets a fresh temporary folder. CountFiles on it shows whether a save left a temporary
// behind.
class Files : public ::testing::Test {
  protected:
    TempFolder dir;
    std::string path = dir / "file.kqf";
};

TEST_F(Files, RoundTripInDirectAndTransactedMode) {
    const Tree t = SampleTree();
    // The same tree is written once in direct mode and once transacted. Each file is then read
    // back through three different open modes.
    for (DWORD mode : {kCreate, kCreate | STGM_TRANSACTED}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(CreateFile(path, t, mode), S_OK);
        for (DWORD open : {kRead, kQuery, kReadWrite}) {
            HRESULT hr;
            EXPECT_EQ(DumpFile(path, &hr, open), WithStorages(t));
            EXPECT_EQ(hr, S_OK);
        }
        EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
        // The file is always whole 512-byte sectors; no header or sector is cut short.
        EXPECT_EQ(ReadFileBytes(path).size() % 512, 0u);
    }
}

// In direct mode nothing is committed here. Every change must reach the file when the root is
// released at the end of the block.
TEST_F(Files, DirectRootReachesTheFileWhenReleased) {
    ASSERT_EQ(CreateFile(path, SampleTree()), S_OK);
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kReadWrite, nullptr, 0, stg.put()), S_OK);
        ASSERT_EQ(WriteStream(stg.get(), "Contents", "changed"), S_OK);
        ASSERT_EQ(stg->DestroyElement("Big"), S_OK);
        ASSERT_EQ(stg->RenameElement("S4097", "Renamed"), S_OK);
        const CLSID cls = MakeGuid("01234567-89ab-cdef-0123-456789abcdef");
        ASSERT_EQ(stg->SetClass(cls), S_OK);
    }
    Tree expected = WithStorages(SampleTree());
    expected["Contents"] = "changed";
    expected.erase("Big");
    expected["Renamed"] = expected["S4097"];
    expected.erase("S4097");
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr), expected);
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, stg.put()), S_OK);
    STATSTG st;
    ASSERT_EQ(stg->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.clsid, MakeGuid("01234567-89ab-cdef-0123-456789abcdef"));
    // Stat reports the path the root was opened with as its name, and the mode it was opened with.
    EXPECT_EQ(st.pwcsName, path);
    EXPECT_EQ(st.type, STGTY_STORAGE);
    EXPECT_EQ(st.grfMode, kRead);
}

TEST_F(Files, OpenAndCreateErrors) {
    ASSERT_EQ(CreateFile(path, {{"A", "1"}}), S_OK);
    const std::string text = dir / "flat.kqf";
    WriteFileBytes(text, std::string(600, 'x'));
    const std::string empty = dir / "empty";
    WriteFileBytes(empty, "");
    const std::string missing = dir / "missing.kqf";
    const std::string readOnly = dir / "ro.kqf";
    ASSERT_EQ(CreateFile(readOnly, {{"A", "1"}}), S_OK);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

    ComPtr<IStorage> stg;
    struct Case {
        const char* what;
        HRESULT got;
        HRESULT expected;
    };
    // Every call runs while the array is initialized, in order, before any check. stg is reused
    // for each of them.
    const Case cases[] = {
        {"open missing", StgOpenStorage(missing.c_str(), nullptr, kRead, nullptr, 0, stg.put()),
         STG_E_FILENOTFOUND},
        {"open a file that is no compound file",
         StgOpenStorage(text.c_str(), nullptr, kRead, nullptr, 0, stg.put()),
         STG_E_FILEALREADYEXISTS},
        {"create over an existing file without STGM_CREATE",
         StgCreateDocfile(path.c_str(), kReadWrite, 0, stg.put()), STG_E_FILEALREADYEXISTS},
        {"create read-only", StgCreateDocfile(missing.c_str(), kRead, 0, stg.put()),
         STG_E_INVALIDFLAG},
        {"open a read-only file for writing",
         StgOpenStorage(readOnly.c_str(), nullptr, kReadWrite, nullptr, 0, stg.put()),
         STG_E_ACCESSDENIED},
        {"open a read-only file for reading",
         StgOpenStorage(readOnly.c_str(), nullptr, kRead, nullptr, 0, stg.put()), S_OK},
        {"open with STGM_CREATE",
         StgOpenStorage(path.c_str(), nullptr, kCreate, nullptr, 0, stg.put()), STG_E_INVALIDFLAG},
        {"null name", StgOpenStorage(nullptr, nullptr, kRead, nullptr, 0, stg.put()),
         STG_E_INVALIDNAME},
        {"is storage file: compound", StgIsStorageFile(path.c_str()), S_OK},
        {"is storage file: other", StgIsStorageFile(text.c_str()), S_FALSE},
        {"is storage file: empty", StgIsStorageFile(empty.c_str()), S_FALSE},
        {"is storage file: missing", StgIsStorageFile(missing.c_str()), STG_E_FILENOTFOUND},
    };
    // A failing case is reported by its description, not by its position.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // None of the failing opens or creates may leave a file behind at the missing path, not even
    // the read-only create.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(Files, TransactedChangesStayInvisibleUntilCommit) {
    ASSERT_EQ(CreateFile(path, {{"A", "old"}}), S_OK);
    const std::string before = ReadFileBytes(path);

    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    ASSERT_EQ(WriteStream(edit.get(), "A", "new"), S_OK);
    ASSERT_EQ(WriteStream(edit.get(), "B", "added"), S_OK);
    // Uncommitted writes leave the file's bytes untouched, byte for byte.
    EXPECT_EQ(ReadFileBytes(path), before);
    HRESULT hr;
    // A reader beside the writer sees the last committed state.
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"A", "old"}}));
    EXPECT_EQ(hr, S_OK);

    // A stream opened before the Revert answers STG_E_REVERTED from then on. The root itself drops
    // back to the committed tree.
    ComPtr<IStream> open;
    ASSERT_EQ(edit->OpenStream("B", nullptr, kRead, 0, open.put()), S_OK);
    ASSERT_EQ(edit->Revert(), S_OK);
    char c;
    ULONG n;
    EXPECT_EQ(open->Read(&c, 1, &n), STG_E_REVERTED);
    Tree now;
    ASSERT_EQ(Dump(edit.get(), &now), S_OK);
    EXPECT_EQ(now, (Tree{{"A", "old"}}));

    ASSERT_EQ(WriteStream(edit.get(), "C", "committed"), S_OK);
    // No other open has committed since this one opened, so STGC_ONLYIFCURRENT lets the commit
    // through.
    ASSERT_EQ(edit->Commit(STGC_ONLYIFCURRENT), S_OK);
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"A", "old"}, {"C", "committed"}}));
    // Still usable after the commit, reading from the new file.
    EXPECT_EQ(ReadStream(edit.get(), "A"), "old");
    ASSERT_EQ(WriteStream(edit.get(), "A", "again"), S_OK);
    open = nullptr;
    edit = nullptr;  // released without commit: dropped
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"A", "old"}, {"C", "committed"}}));

    // Save under the same name with STGM_CREATE: the old contents stay until
    // the commit.
    const std::string committed = ReadFileBytes(path);
    ComPtr<IStorage> fresh;
    // STGM_CREATE on a transacted root does not empty the existing file at once. The file's bytes
    // stay the same until this root commits.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kEdit | STGM_CREATE, 0, fresh.put()), S_OK);
    ASSERT_EQ(WriteStream(fresh.get(), "Only", "x"), S_OK);
    EXPECT_EQ(ReadFileBytes(path), committed);
    ASSERT_EQ(fresh->Commit(STGC_DEFAULT), S_OK);
    fresh = nullptr;
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"Only", "x"}}));
    // The commit leaves no temporary in the folder.
    EXPECT_EQ(CountFiles(dir.path()), 1u);
}

TEST_F(Files, SavingThroughASymbolicLinkSavesItsTarget) {
    ASSERT_EQ(CreateFile(path, {{"A", "1"}}), S_OK);
    const std::string link = dir / "link.kqf";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(link.c_str(), nullptr, kEdit, nullptr, 0, stg.put()), S_OK);
    ASSERT_EQ(WriteStream(stg.get(), "A", "2"), S_OK);
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    // The commit replaces the file the link points to and leaves the link itself as a link.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"A", "2"}}));
}

// Neither open denies writing, so both succeed. a commits first, which makes b's snapshot stale.
TEST_F(Files, CommitOnlyIfCurrentRefusesAFileChangedMeanwhile) {
    ASSERT_EQ(CreateFile(path, {{"A", "1"}}), S_OK);
    ComPtr<IStorage> a, b;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE, nullptr, 0,
                             a.put()),
              S_OK);
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_READWRITE, nullptr, 0,
                             b.put()),
              S_OK);
    ASSERT_EQ(WriteStream(a.get(), "A", "from a"), S_OK);
    ASSERT_EQ(WriteStream(b.get(), "A", "from b"), S_OK);
    ASSERT_EQ(a->Commit(STGC_ONLYIFCURRENT), S_OK);
    EXPECT_EQ(b->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr, kQuery), (Tree{{"A", "from a"}}));
}

TEST_F(Files, ShareModesHoldBetweenProcesses) {
    ASSERT_EQ(CreateFile(path, {{"A", "1"}}), S_OK);
    // The five attempts run in another process, because the locks are checked between processes.
    // They are made in this order: kEdit, kQuery, read with deny-write, kRead, then a create.
    auto tryOpens = [&] {
        return InChild([&] {
            std::vector<HRESULT> r;
            for (DWORD mode : {kEdit, kQuery, DWORD(STGM_READ | STGM_SHARE_DENY_WRITE), kRead}) {
                ComPtr<IStorage> s;
                r.push_back(StgOpenStorage(path.c_str(), nullptr, mode, nullptr, 0, s.put()));
            }
            ComPtr<IStorage> s;
            r.push_back(StgCreateDocfile(path.c_str(), kCreate, 0, s.put()));
            return r;
        });
    };
    // Only the kQuery open gets through while an editor holds the file.
    const std::vector<HRESULT> whileEditing{STG_E_SHAREVIOLATION, S_OK, STG_E_SHAREVIOLATION,
                                            STG_E_SHAREVIOLATION, STG_E_SHAREVIOLATION};
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    EXPECT_EQ(tryOpens(), whileEditing);
    // The locks follow the file to its new version after a commit.
    ASSERT_EQ(WriteStream(edit.get(), "B", "2"), S_OK);
    ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(tryOpens(), whileEditing);
    // Two opens in one process see each other as well.
    ComPtr<IStorage> second;
    // The second editor is refused within one process as well.
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, second.put()),
              STG_E_SHAREVIOLATION);
    edit = nullptr;

    ComPtr<IStorage> exclusive;
    // A kRead open held here refuses a kQuery open in another process. Once it is released, an
    // editor can open the file again.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, exclusive.put()), S_OK);
    auto r = InChild([&] {
        ComPtr<IStorage> s;
        return std::vector<HRESULT>{
            StgOpenStorage(path.c_str(), nullptr, kQuery, nullptr, 0, s.put())};
    });
    EXPECT_EQ(r, std::vector<HRESULT>{STG_E_SHAREVIOLATION});
    exclusive = nullptr;
    r = InChild([&] {
        ComPtr<IStorage> s;
        return std::vector<HRESULT>{
            StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, s.put())};
    });
    EXPECT_EQ(r, std::vector<HRESULT>{S_OK});
}

TEST_F(Files, CommitOnAFullDiskLeavesTheOldFileWhole) {
    ASSERT_EQ(CreateFile(path, SampleTree()), S_OK);
    const std::string before = ReadFileBytes(path);

    // A full disk: the new file cannot grow past a size limit.
    auto r = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            64 * 1024, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ComPtr<IStorage> s;
        HRESULT open = StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, s.put());
        // The 1 MiB stream only has to pass the limit at commit time, when it is written out.
        HRESULT write = s ? WriteStream(s.get(), "Huge", Bytes(1 << 20)) : E_FAIL;
        HRESULT commit = s ? s->Commit(STGC_DEFAULT) : E_FAIL;
        // After the failed commit, the file must be byte-for-byte as before, with no leftover
        // beside it.
        bool intact = ReadFileBytes(path) == before && CountFiles(dir.path()) == 1;
        // Space again: the same changes can still be saved.
        lim.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        HRESULT retry = s ? s->Commit(STGC_DEFAULT) : E_FAIL;
        return std::vector<HRESULT>{open, write, commit, intact ? S_OK : E_FAIL, retry};
    });
    // The results come back in the order the child pushed them: open, write, commit, intact,
    // retry.
    EXPECT_EQ(r, (std::vector<HRESULT>{S_OK, S_OK, STG_E_MEDIUMFULL, S_OK, S_OK}));
    HRESULT hr;
    Tree expected = WithStorages(SampleTree());
    // The parent sees the content the retried commit wrote.
    expected["Huge"] = Bytes(1 << 20);
    EXPECT_EQ(DumpFile(path, &hr), expected);
    EXPECT_EQ(CountFiles(dir.path()), 1u);
}

TEST_F(Files, CommitInAReadOnlyFolderWritesIntoTheFileOnly) {
    // Root may write anywhere, so the child works as an ordinary user in a
    // folder of its own.
    const std::string sub = dir / "sub";
    const std::string inSub = sub + "/file.kqf";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Only when running as root is sub handed to ids 65534, which the child then takes on.
    const bool root = ::geteuid() == 0;
    if (root) {
        // The ordinary user must be able to reach the folder.
        for (auto p = std::filesystem::path(dir.path()).parent_path(); p != p.root_path();
             p = p.parent_path()) {
            struct stat st;
            if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
                GTEST_SKIP() << p << " cannot be crossed by an ordinary user";
            }
        }
        ASSERT_EQ(::chown(sub.c_str(), 65534, 65534), 0);
    }
    auto r = InChild([&] {
        // setgid must come before setuid. After setuid has dropped root, the process may no longer
        // change its group.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return std::vector<HRESULT>{E_FAIL};
        }
        HRESULT create = CreateFile(inSub, {{"A", "v1"}});
        ComPtr<IStorage> s;
        HRESULT open = StgOpenStorage(inSub.c_str(), nullptr, kEdit, nullptr, 0, s.put());
        ::chmod(sub.c_str(), 0555);
        HRESULT write = s ? WriteStream(s.get(), "A", "v2") : E_FAIL;
        // A new file cannot be made beside the old one; the file itself can
        // still be written.
        HRESULT whole = s ? s->Commit(STGC_CONSOLIDATE) : E_FAIL;
        HRESULT read;
        // After the refused commit, the file must still read as v1 and no temporary may be left in
        // sub.
        bool intact = DumpFile(inSub, &read, kQuery) == Tree{{"A", "v1"}} && CountFiles(sub) == 1;
        // An in-place commit needs no new file in the folder, so it succeeds where the
        // consolidating one could not.
        HRESULT inPlace = s ? s->Commit(STGC_DEFAULT) : E_FAIL;
        return std::vector<HRESULT>{create, open, write, whole, intact ? S_OK : E_FAIL, inPlace};
    });
    EXPECT_EQ(r, (std::vector<HRESULT>{S_OK, S_OK, S_OK, STG_E_ACCESSDENIED, S_OK, S_OK}));
    HRESULT hr;
    EXPECT_EQ(DumpFile(inSub, &hr), (Tree{{"A", "v2"}}));
    EXPECT_EQ(CountFiles(sub), 1u);
}

// A file saved to its path is written new: the old one is replaced only
// when the whole write succeeds, and keeps nothing of its old elements.
TEST_F(Files, SaveToPathReplacesTheFileOnlyWhenTheWriteSucceeds) {
    // Each call returns a save callback that builds its own copy of t.
    auto write = [](const Tree& t) { return [t](IStorage* stg) { return Build(stg, t); }; };
    // Stands for a save that writes part of the document and then fails.
    auto failing = [](IStorage* stg) {
        WriteStream(stg, "A", "half");
        return STG_E_MEDIUMFULL;
    };
    // No file yet: a failed save leaves none.
    EXPECT_EQ(StgSaveToPath(path.c_str(), failing), STG_E_MEDIUMFULL);
    // The failed save leaves no temporary and no document behind.
    EXPECT_EQ(CountFiles(dir.path()), 0u);

    ASSERT_EQ(StgSaveToPath(path.c_str(), write({{"A", "v1"}, {"Old/B", "v1"}})), S_OK);
    const std::string before = ReadFileBytes(path);
    EXPECT_EQ(StgSaveToPath(path.c_str(), failing), STG_E_MEDIUMFULL);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(CountFiles(dir.path()), 1u);

    // A reader that lets others write does not stand in the way, and keeps
    // reading the file it opened; one that denies writing does.
    ComPtr<IStorage> reader;
    // This reader denies nothing to others, so it does not block the save. It keeps reading the
    // file it opened, and that file still holds v1 and Old/B.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kQuery, nullptr, 0, reader.put()), S_OK);
    ASSERT_EQ(StgSaveToPath(path.c_str(), write({{"A", "v2"}})), S_OK);
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr), (Tree{{"A", "v2"}}));
    Tree old;
    ASSERT_EQ(Dump(reader.get(), &old), S_OK);
    EXPECT_EQ(old, WithStorages({{"A", "v1"}, {"Old/B", "v1"}}));
    reader = nullptr;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             reader.put()),
              S_OK);
    // A reader that denies writing makes the save fail, and v2 stays in place.
    EXPECT_EQ(StgSaveToPath(path.c_str(), write({{"A", "v3"}})), STG_E_SHAREVIOLATION);
    reader = nullptr;
    EXPECT_EQ(DumpFile(path, &hr), (Tree{{"A", "v2"}}));
    EXPECT_EQ(CountFiles(dir.path()), 1u);
}

// Paths that name something other than a regular file answer as missing
// files, at once: opening a FIFO for reading waits for a writer that never
// comes, so a regression ends this test by the alarm.
TEST_F(Files, AFifoOrADeviceAnswersAsAMissingFile) {
    const std::string fifo = dir / "fifo.kqf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(30);
    // The three paths are a FIFO, a character device and a directory. Each must be refused in
    // every open mode.
    for (const std::string& p : {fifo, std::string("/dev/null"), std::string(dir.path())}) {
        SCOPED_TRACE(p);
        for (DWORD mode : {kRead, kQuery, kEdit}) {
            ComPtr<IStorage> stg;
            EXPECT_EQ(StgOpenStorage(p.c_str(), nullptr, mode, nullptr, 0, stg.put()),
                      STG_E_FILENOTFOUND);
        }
        EXPECT_EQ(StgIsStorageFile(p.c_str()), STG_E_FILENOTFOUND);
    }
    // Creating never replaces what is there.
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgCreateDocfile(fifo.c_str(), kCreate, 0, stg.put()), STG_E_FILEALREADYEXISTS);
    ::alarm(0);
    struct stat st;
    // lstat confirms that the FIFO itself is still there and still a FIFO.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(CountFiles(dir.path()), 1u);
}

// A save killed before its rename leaves its temporary beside the document;
// the next open for writing removes it, but never a temporary that a live
// save still holds, nor one of another document.
TEST_F(Files, TemporariesOfKilledSavesGoAtTheNextOpenForWriting) {
    ASSERT_EQ(CreateFile(path, SampleTree()), S_OK);
    const std::string before = ReadFileBytes(path);
    // The child does not ignore SIGXFSZ. Crossing the file size limit therefore kills it in the
    // middle of its write, which the parent checks through WTERMSIG.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The file size limit kills the save while it writes its temporary
        // (a commit that writes the file anew).
        struct rlimit lim {
            64 * 1024, RLIM_INFINITY
        };
        ComPtr<IStorage> s;
        if (StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, s.put()) == S_OK &&
            WriteStream(s.get(), "Huge", Bytes(1 << 20)) == S_OK) {
            ::setrlimit(RLIMIT_FSIZE, &lim);
            s->Commit(STGC_CONSOLIDATE);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(ReadFileBytes(path), before);
    // The folder now holds two files: the document and the temporary the killed save left.
    ASSERT_EQ(CountFiles(dir.path()), 2u);

    // Two temporaries are made by hand. One is named for this document and one for another
    // document.
    const std::string held = dir / ".file.kqf.~0123456789abcdef.tmp";
    const std::string other = dir / ".other.kqf.~0123456789abcdef.tmp";
    WriteFileBytes(held, "in use");
    WriteFileBytes(other, "another document's");
    int fd = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An OFD lock belongs to this open file description. A check made through another descriptor,
    // even in this same process, sees it as held, as it would see a live save's lock.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = storage_detail::kLockBase + storage_detail::kTempInUse;
    fl.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);

    // Reading removes nothing.
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr, kQuery), WithStorages(SampleTree()));
    // Four files: the document, the killed save's temporary and the two made by hand.
    EXPECT_EQ(CountFiles(dir.path()), 4u);
    {
        ComPtr<IStorage> s;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, s.put()), S_OK);
        ASSERT_EQ(WriteStream(s.get(), "Contents", "saved"), S_OK);
        ASSERT_EQ(s->Commit(STGC_DEFAULT), S_OK);
    }
    // Opening for writing removed only the killed save's temporary. It kept the locked one and the
    // other document's.
    EXPECT_EQ(CountFiles(dir.path()), 3u);
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(other));

    ::close(fd);
    ComPtr<IStorage> s;
    // A create over the document counts as an open for writing. It now removes the unlocked
    // temporary, but still not the other document's.
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, s.put()), S_OK);
    EXPECT_FALSE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(Files, OpeningReadsNoStreamData) {
    Tree t;
    for (int i = 0; i < 2000; ++i) {
        t["Small" + std::to_string(i)] = Bytes(100 + i % 50, i);
        t["Large" + std::to_string(i)] = Bytes(5000, i);
    }
    ASSERT_EQ(CreateFile(path, t), S_OK);

    // Damage the chain of one large stream: it points past the end of the file.
    std::string bytes = ReadFileBytes(path);
    // The file is searched by the ASCII name. The stream's first sector is read from offset 116 of
    // its directory entry.
    int e = FindEntry(bytes, "Large7");
    ASSERT_GE(e, 0);
    std::uint32_t start = GetU32(bytes, DirEntryOffset(bytes, e) + 116);
    // The FAT link after Large7's first sector now leads outside the file. Any read that follows
    // that chain fails.
    PutU32(bytes, FatEntryOffset(bytes, start), 0x00FFFFFF);
    WriteFileBytes(path, bytes);

    using storage_detail::g_fileReads;
    std::uint64_t reads = g_fileReads;
    ComPtr<IStorage> stg;
    // The open must succeed despite the damage, because it follows no stream's chain.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, stg.put()), S_OK);
    // Header, allocation table, directory and mini allocation table, each
    // laid out in one run.
    EXPECT_LE(g_fileReads - reads, 6u);
    reads = g_fileReads;
    EXPECT_EQ(ReadStream(stg.get(), "Large8"), t["Large8"]);
    EXPECT_EQ(ReadStream(stg.get(), "Small8"), t["Small8"]);
    // Large8 and Small8 take at most one read each, since each is laid out in one run.
    EXPECT_LE(g_fileReads - reads, 2u);
    HRESULT hr;
    ReadStream(stg.get(), "Large7", &hr);
    // The damage shows up only when that one stream is read. It is reported as a corrupt file, not
    // as a failed open.
    EXPECT_EQ(hr, STG_E_DOCFILECORRUPT);
}

}  // namespace
