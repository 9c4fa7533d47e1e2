// Commits that write into the file itself: only what changed is written,
// nothing unchanged is read, and a save that fails or is killed at any moment
// leaves the file holding its old content or its new, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "file_util.h"
#include "internal.h"
#include "tree_util.h"

namespace {

using storage_detail::g_fileReads;
using storage_detail::g_writesBeforeFault;

constexpr DWORD kEdit = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
constexpr DWORD kQuery = STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED;

HRESULT CreateFile(const std::string& path, const Tree& t) {
    ComPtr<IStorage> stg;
    HRESULT hr = StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, stg.put());
    if (FAILED(hr)) return hr;
    if (HRESULT b = Build(stg.get(), t); FAILED(b)) return b;
    return stg->Commit(STGC_DEFAULT);
}

Tree DumpFile(const std::string& path, HRESULT* hr) {
    Tree out;
    ComPtr<IStorage> stg;
    *hr = StgOpenStorage(path.c_str(), nullptr, kQuery, nullptr, 0, stg.put());
    if (SUCCEEDED(*hr)) *hr = Dump(stg.get(), &out);
    return out;
}

// Bytes this process has handed to write calls so far.
std::uint64_t BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// Forty commands' worth of storages around a large stream.
Tree CommandTree() {
    Tree t;
    t["Contents"] = Bytes(100, 1);
    t["Big"] = Bytes(300000, 2);
    t["S4097"] = Bytes(4097, 3);
    for (int i = 0; i < 40; ++i) {
        std::string c = "Command" + std::to_string(i) + "/";
        t[c + "Contents"] = Bytes(200 + i, i);
        t[c + "Table1/Contents"] = Bytes(5000 + i, i + 100);
    }
    return t;
}

class InPlace : public ::testing::Test {
  protected:
    void TearDown() override {
        g_writesBeforeFault = 0;
        storage_detail::g_skipSync = false;
    }
    TempFolder dir;
    std::string path = dir / "file.kqf";
};

TEST_F(InPlace, ACommitWritesWhatChangedAndReadsNoStream) {
    const Tree t = CommandTree();
    ASSERT_EQ(CreateFile(path, t), S_OK);
    const auto size = std::filesystem::file_size(path);
    const ino_t inode = InodeOf(path);

    Tree expected = WithStorages(t);
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    ComPtr<IStorage> command;
    ASSERT_EQ(edit->OpenStorage("Command7", nullptr, kReadWrite, nullptr, 0, command.put()), S_OK);
    ASSERT_EQ(WriteStream(command.get(), "Contents", Bytes(300, 77)), S_OK);
    command = nullptr;
    expected["Command7/Contents"] = Bytes(300, 77);

    const std::uint64_t reads = g_fileReads, written = BytesWritten();
    ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
    // No stream is read: only the directory sectors written again (the
    // stream's, its storage's and the root's), for the entries beside them.
    EXPECT_LE(g_fileReads - reads, 3u);
    // The stream, a directory sector, sectors of the allocation tables and
    // the header: a few sectors of a file of a thousand.
    EXPECT_LE(BytesWritten() - written, 12u * 512);
    EXPECT_LE(std::filesystem::file_size(path), size + 8 * 512);
    EXPECT_EQ(InodeOf(path), inode);

    // The open goes on from the new content.
    EXPECT_EQ(ReadStream(edit.get(), "Big"), t.at("Big"));
    ASSERT_EQ(WriteStream(edit.get(), "Big", Bytes(5000, 9)), S_OK);
    ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
    expected["Big"] = Bytes(5000, 9);
    edit = nullptr;
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr), expected);
    EXPECT_EQ(hr, S_OK);
}

// Elements replaced by elements of the other kind, storages destroyed with
// what they hold and a stream replaced under a name in other case, each
// committed into the file and read back, also through the open that wrote
// them (which read the old bytes just before).
TEST_F(InPlace, ReplacedAndDestroyedElementsReadBackAfterEachCommit) {
    const Tree t = CommandTree();
    ASSERT_EQ(CreateFile(path, t), S_OK);
    const ino_t inode = InodeOf(path);
    Tree model = WithStorages(t);
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    auto dropUnder = [&](const std::string& prefix) {
        for (auto it = model.lower_bound(prefix);
             it != model.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            it = model.erase(it);
        }
    };
    struct Step {
        const char* what;
        std::function<HRESULT()> change;
        std::function<void()> expect;
    };
    const Step steps[] = {
        {"a storage destroyed with its streams and storages",
         [&] { return edit->DestroyElement("Command3"); }, [&] { dropUnder("Command3/"); }},
        {"the name made a stream",
         [&] { return WriteStream(edit.get(), "Command3", Bytes(70, 5)); },
         [&] { model["Command3"] = Bytes(70, 5); }},
        {"a stream replaced by a storage holding a stream",
         [&] {
             ComPtr<IStorage> sub;
             HRESULT hr = edit->CreateStorage("S4097", kCreate, 0, 0, sub.put());
             return FAILED(hr) ? hr : WriteStream(sub.get(), "Inner", Bytes(6000, 6));
         },
         [&] {
             model.erase("S4097");
             model["S4097/"] = "";
             model["S4097/Inner"] = Bytes(6000, 6);
         }},
        {"a storage replaced by a stream",
         [&] { return WriteStream(edit.get(), "Command4", Bytes(9000, 8)); },
         [&] {
             dropUnder("Command4/");
             model["Command4"] = Bytes(9000, 8);
         }},
        {"a stream replaced under its name in other case",
         [&] { return WriteStream(edit.get(), "CONTENTS", Bytes(50, 4)); },
         [&] {
             model.erase("Contents");
             model["CONTENTS"] = Bytes(50, 4);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.change(), S_OK);
        step.expect();
        ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
        HRESULT hr;
        EXPECT_EQ(DumpFile(path, &hr), model);
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(InodeOf(path), inode);  // written into the file, not beside it
        // The open that committed reads the new content too.
        Tree same;
        EXPECT_EQ(Dump(edit.get(), &same), S_OK);
        EXPECT_EQ(same, model);
    }
}

// Random changes over many commits of one open, checked against a model of
// the content; the file is large enough that its FAT sectors are listed
// beyond the header too.
TEST_F(InPlace, ManyCommitsOfRandomChangesReadBackAsTheModel) {
    Tree model;
    model["Huge"] = Bytes(8 << 20, 1);
    model["A/Keep"] = Bytes(10, 2);
    model["B/Keep"] = Bytes(7000, 3);
    ASSERT_EQ(CreateFile(path, model), S_OK);
    model = WithStorages(model);
    const ino_t inode = InodeOf(path);

    std::mt19937 rng(34);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string dirs[] = {"", "A/", "B/"};
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    auto storageOf = [&](const std::string& d) {
        ComPtr<IStorage> s = edit;
        if (!d.empty()) {
            ComPtr<IStorage> sub;
            edit->OpenStorage(d.substr(0, 1).c_str(), nullptr, kReadWrite, nullptr, 0, sub.put());
            s = sub;
        }
        return s;
    };
    for (int round = 0; round < 60; ++round) {
        for (int op = 1 + pick(4); op > 0; --op) {
            const std::string d = dirs[pick(3)];
            const std::string name = "N" + std::to_string(pick(12));
            const std::string key = d + name;
            ComPtr<IStorage> s = storageOf(d);
            ASSERT_TRUE(s);
            switch (pick(4)) {
                case 0: {  // small or large, crossing the cut-off both ways
                    std::string bytes = Bytes(pick(2) ? pick(5000) : 4096 + pick(70000), round);
                    ASSERT_EQ(WriteStream(s.get(), name.c_str(), bytes), S_OK);
                    model[key] = bytes;
                    break;
                }
                case 1: {  // appended to, which reads an unchanged stream first
                    if (!model.count(key)) break;
                    ComPtr<IStream> stm;
                    ASSERT_EQ(s->OpenStream(name.c_str(), nullptr, kReadWrite, 0, stm.put()), S_OK);
                    ASSERT_EQ(stm->Seek(0, STREAM_SEEK_END, nullptr), S_OK);
                    std::string more = Bytes(1 + pick(3000), round + 1000);
                    ULONG w = 0;
                    ASSERT_EQ(stm->Write(more.data(), static_cast<ULONG>(more.size()), &w), S_OK);
                    model[key] += more;
                    break;
                }
                case 2:
                    if (!model.count(key)) break;
                    ASSERT_EQ(s->DestroyElement(name.c_str()), S_OK);
                    model.erase(key);
                    break;
                default: {
                    const std::string to = "R" + std::to_string(pick(12));
                    if (!model.count(key) || model.count(d + to)) break;
                    ASSERT_EQ(s->RenameElement(name.c_str(), to.c_str()), S_OK);
                    model[d + to] = model[key];
                    model.erase(key);
                    break;
                }
            }
        }
        ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK) << "round " << round;
        if (round % 10 == 9) {
            HRESULT hr;
            ASSERT_EQ(DumpFile(path, &hr), model) << "round " << round;
            ASSERT_EQ(hr, S_OK);
        }
    }
    edit = nullptr;
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr), model);
    EXPECT_EQ(InodeOf(path), inode);
    // Freed sectors are used again: the file holds little besides its data.
    std::uint64_t live = 0;
    for (auto& [p, bytes] : model) live += bytes.size();
    EXPECT_LT(std::filesystem::file_size(path), live + live / 4);
}

TEST_F(InPlace, FreeSpaceOutweighingTheDataIsWrittenAwayCompactly) {
    Tree t{{"Large", Bytes(1 << 20, 1)}, {"Small", "s"}};
    ASSERT_EQ(CreateFile(path, t), S_OK);
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    // Half the file freed at the first commit; the second writes it anew.
    ASSERT_EQ(WriteStream(edit.get(), "Large", Bytes(5000, 2)), S_OK);
    ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
    EXPECT_GT(std::filesystem::file_size(path), 1u << 20);
    ASSERT_EQ(WriteStream(edit.get(), "Small", "t"), S_OK);
    ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
    EXPECT_LT(std::filesystem::file_size(path), 20u * 512);
    edit = nullptr;
    HRESULT hr;
    EXPECT_EQ(DumpFile(path, &hr), (Tree{{"Large", Bytes(5000, 2)}, {"Small", "t"}}));
    EXPECT_EQ(CountFiles(dir.path()), 1u);
}

// Every write of a commit in turn fails as on a full disk: the file still
// reads as before, and the same changes can be saved afterwards.
TEST_F(InPlace, AFailedWriteLeavesTheOldContentAndTheSaveCanBeRetried) {
    const Tree before = CommandTree();
    ASSERT_EQ(CreateFile(path, before), S_OK);
    const std::string pristine = ReadFileBytes(path);

    Tree after = WithStorages(before);
    after.erase("Big");
    after["S4097"] = Bytes(9000, 5);
    after["Command3/Contents"] = Bytes(10, 6);
    after["New/"] = "";
    after["New/Stream"] = Bytes(6000, 7);
    auto change = [](IStorage* stg) {
        ComPtr<IStorage> sub;
        stg->DestroyElement("Big");
        WriteStream(stg, "S4097", Bytes(9000, 5));
        stg->OpenStorage("Command3", nullptr, kReadWrite, nullptr, 0, sub.put());
        WriteStream(sub.get(), "Contents", Bytes(10, 6));
        sub = nullptr;
        stg->CreateStorage("New", kCreate, 0, 0, sub.put());
        WriteStream(sub.get(), "Stream", Bytes(6000, 7));
    };

    for (DWORD flags : {STGC_DEFAULT, STGC_CONSOLIDATE}) {
        // How many writes a commit makes.
        long writes = 0;
        {
            WriteFileBytes(path, pristine);
            ComPtr<IStorage> edit;
            ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
            change(edit.get());
            const long plenty = 1'000'000;
            g_writesBeforeFault = plenty;
            ASSERT_EQ(edit->Commit(flags), S_OK);
            writes = plenty - g_writesBeforeFault;
            g_writesBeforeFault = 0;
        }
        ASSERT_GT(writes, 2);
        for (long n = 1; n <= writes; ++n) {
            SCOPED_TRACE("flags " + std::to_string(flags) + ", write " + std::to_string(n));
            WriteFileBytes(path, pristine);
            ComPtr<IStorage> edit;
            ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
            change(edit.get());
            g_writesBeforeFault = n;
            EXPECT_EQ(edit->Commit(flags), STG_E_MEDIUMFULL);
            g_writesBeforeFault = 0;
            HRESULT hr;
            EXPECT_EQ(DumpFile(path, &hr), WithStorages(before));
            EXPECT_EQ(hr, S_OK);
            ASSERT_EQ(edit->Commit(flags), S_OK);
            edit = nullptr;
            EXPECT_EQ(DumpFile(path, &hr), after);
            EXPECT_EQ(CountFiles(dir.path()), 1u);
        }
    }
}

// Storages never opened in this session are replaced over and over: what
// they held is freed each time, so the file grows by no more than a moved
// table sector or two, never by what each round wrote.
TEST_F(InPlace, StoragesReplacedUnopenedFreeWhatTheyHeld) {
    Tree t;
    for (int i = 0; i < 10; ++i) {
        const std::string c = "Command" + std::to_string(i) + "/";
        t[c + "Contents"] = Bytes(300, i);
        t[c + "Body"] = Bytes(6000, i + 10);
        t[c + "Forms/Form1"] = Bytes(100, i + 20);
    }
    ASSERT_EQ(CreateFile(path, t), S_OK);
    ComPtr<IStorage> edit;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
    std::uintmax_t size = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "Command" + std::to_string(round % 10);
        ASSERT_EQ(edit->DestroyElement(name.c_str()), S_OK);
        ComPtr<IStorage> sub, forms;
        ASSERT_EQ(edit->CreateStorage(name.c_str(), kCreate, 0, 0, sub.put()), S_OK);
        ASSERT_EQ(WriteStream(sub.get(), "Contents", Bytes(300, round + 50)), S_OK);
        ASSERT_EQ(WriteStream(sub.get(), "Body", Bytes(6000, round + 60)), S_OK);
        ASSERT_EQ(sub->CreateStorage("Forms", kCreate, 0, 0, forms.put()), S_OK);
        ASSERT_EQ(WriteStream(forms.get(), "Form1", Bytes(100, round + 70)), S_OK);
        forms = nullptr;
        sub = nullptr;
        t[name + "/Contents"] = Bytes(300, round + 50);
        t[name + "/Body"] = Bytes(6000, round + 60);
        t[name + "/Forms/Form1"] = Bytes(100, round + 70);
        const ino_t inode = InodeOf(path);
        ASSERT_EQ(edit->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(InodeOf(path), inode) << "written whole";
        HRESULT hr;
        ASSERT_EQ(DumpFile(path, &hr), WithStorages(t));
        if (round == 1) size = std::filesystem::file_size(path);
        if (round > 1) {
            EXPECT_LT(std::filesystem::file_size(path), size + 4 * 512);
        }
    }
}

// A storage let go forgets its elements only when nothing under it is open
// or changed: a stream still open through it, and changes made through it,
// reach the file.
TEST_F(InPlace, StoragesLetGoKeepWhatIsOpenOrChangedUnderThem) {
    for (DWORD flags : {STGC_DEFAULT, STGC_CONSOLIDATE}) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        Tree t = CommandTree();
        ASSERT_EQ(CreateFile(path, t), S_OK);
        ComPtr<IStorage> edit;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
        // A stream opened through a storage that is then let go.
        ComPtr<IStorage> sub, table;
        ASSERT_EQ(edit->OpenStorage("Command1", nullptr, kReadWrite, nullptr, 0, sub.put()), S_OK);
        ComPtr<IStream> open;
        ASSERT_EQ(sub->OpenStream("Contents", nullptr, kReadWrite, 0, open.put()), S_OK);
        sub = nullptr;
        // A change two levels down, both storages let go.
        ASSERT_EQ(edit->OpenStorage("Command2", nullptr, kReadWrite, nullptr, 0, sub.put()), S_OK);
        ASSERT_EQ(sub->OpenStorage("Table1", nullptr, kReadWrite, nullptr, 0, table.put()), S_OK);
        ASSERT_EQ(WriteStream(table.get(), "Contents", Bytes(7000, 77)), S_OK);
        table = nullptr;
        sub = nullptr;
        // Opened again and let go unchanged in between.
        for (const char* name : {"Command1", "Command2", "Command3"}) {
            ASSERT_EQ(edit->OpenStorage(name, nullptr, kRead, nullptr, 0, sub.put()), S_OK);
            EXPECT_EQ(Names(sub.get()), (std::vector<std::string>{"Table1", "Contents"}));
            sub = nullptr;
        }
        ULONG n = 0;
        const std::string bytes = Bytes(50, 88);
        ASSERT_EQ(open->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n), S_OK);
        open = nullptr;
        t["Command1/Contents"].replace(0, bytes.size(), bytes);
        t["Command2/Table1/Contents"] = Bytes(7000, 77);
        ASSERT_EQ(edit->Commit(flags), S_OK);
        edit = nullptr;
        HRESULT hr;
        EXPECT_EQ(DumpFile(path, &hr), WithStorages(t));
        EXPECT_EQ(hr, S_OK);
    }
}

// Large streams wait for their commit outside memory: written in pieces,
// overwritten across the chunks they are kept in, grown past a gap, cut and
// grown again, they read back as a model of their bytes before the commit,
// after it (into the file or written whole) and after a revert.
TEST_F(InPlace, LargeChangedStreamsReadBackBeforeAndAfterTheCommit) {
    for (DWORD flags : {STGC_DEFAULT, STGC_CONSOLIDATE}) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        ASSERT_EQ(CreateFile(path, {{"Keep", Bytes(5000, 9)}}), S_OK);
        ComPtr<IStorage> edit;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, edit.put()), S_OK);
        ComPtr<IStream> stm;
        ASSERT_EQ(edit->CreateStream("Big", kCreate, 0, 0, stm.put()), S_OK);
        std::string model;
        auto write = [&](std::size_t at, const std::string& bytes) {
            ASSERT_EQ(stm->Seek(static_cast<LONGLONG>(at), STREAM_SEEK_SET, nullptr), S_OK);
            ULONG n = 0;
            ASSERT_EQ(stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n), S_OK);
            if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), '\0');
            model.replace(at, bytes.size(), bytes);
        };
        // In record-sized pieces past a chunk, then one large write.
        for (std::size_t at = 0; at < 70000; at += 700) write(at, Bytes(700, unsigned(at)));
        write(model.size(), Bytes(200000, 3));
        write(65000, Bytes(3000, 4));              // across a chunk's end
        write(model.size() + 5000, Bytes(10, 5));  // past a gap of zeros
        ASSERT_EQ(stm->SetSize(100000), S_OK);
        model.resize(100000);
        ASSERT_EQ(stm->SetSize(140000), S_OK);
        model.resize(140000, '\0');
        write(120000, Bytes(100, 6));
        stm = nullptr;
        EXPECT_EQ(ReadStream(edit.get(), "Big"), model);

        ASSERT_EQ(edit->Commit(flags), S_OK);
        EXPECT_EQ(ReadStream(edit.get(), "Big"), model);
        // Changed again and let go: the revert brings back the committed bytes.
        ASSERT_EQ(WriteStream(edit.get(), "Big", Bytes(90000, 7)), S_OK);
        ASSERT_EQ(edit->Revert(), S_OK);
        EXPECT_EQ(ReadStream(edit.get(), "Big"), model);
        edit = nullptr;
        HRESULT hr;
        EXPECT_EQ(DumpFile(path, &hr), (Tree{{"Keep", Bytes(5000, 9)}, {"Big", model}}));
        EXPECT_EQ(CountFiles(dir.path()), 1u);
    }
}

// The content of save number g: every one changes a large stream and adds
// or removes small ones, so that consecutive saves differ in every part.
Tree Generation(int g) {
    Tree t;
    t["Gen"] = std::to_string(g);
    t["Big"] = Bytes(4096 + static_cast<std::size_t>(g) * 7919 % 60000, g);
    t["Fixed"] = Bytes(20000, 99);
    t["Sub/Keep"] = "k";
    for (int k = 0; k < 6; ++k) {
        if ((g >> k) & 1) {
            t["Sub/S" + std::to_string(k)] = Bytes(50 + (g * 31 + k) % 3000, g + k);
        }
    }
    return t;
}

// Turns the file's content into generation g's.
HRESULT SaveGeneration(IStorage* stg, int g) {
    const Tree t = Generation(g);
    ComPtr<IStorage> sub;
    HRESULT hr;
    if (FAILED(hr = WriteStream(stg, "Gen", t.at("Gen"))) ||
        FAILED(hr = WriteStream(stg, "Big", t.at("Big"))) ||
        FAILED(hr = stg->OpenStorage("Sub", nullptr, kReadWrite, nullptr, 0, sub.put()))) {
        return hr;
    }
    for (int k = 0; k < 6; ++k) {
        const std::string name = "S" + std::to_string(k);
        auto it = t.find("Sub/" + name);
        if (it != t.end()) {
            if (FAILED(hr = WriteStream(sub.get(), name.c_str(), it->second))) return hr;
        } else {
            sub->DestroyElement(name.c_str());
        }
    }
    sub = nullptr;
    return stg->Commit(STGC_DEFAULT);
}

TEST_F(InPlace, SavesKilledAtRandomMomentsLeaveTheOldContentOrTheNew) {
    ASSERT_EQ(CreateFile(path, Generation(0)), S_OK);
    // What a killed process wrote stays written: flushing to the disk would
    // only slow the saves down.
    storage_detail::g_skipSync = true;
    std::mt19937 rng(341);
    int saves = 0;
    for (int round = 0; round < 100 && saves < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            for (;;) {
                ComPtr<IStorage> stg;
                if (FAILED(StgOpenStorage(path.c_str(), nullptr, kEdit, nullptr, 0, stg.put()))) {
                    ::_exit(1);
                }
                const int g = std::stoi(ReadStream(stg.get(), "Gen"));
                if (FAILED(SaveGeneration(stg.get(), g + 1))) ::_exit(2);
                if (::write(fds[1], "s", 1) != 1) ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Once the child has saved twice, it is killed at a random moment of
        // the next two saves, however long a save takes on this machine.
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the first save failed";
        const auto first = std::chrono::steady_clock::now();
        ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the second save failed";
        const auto save = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - first)
                              .count();
        saves += 2;
        ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(2 * save + 1)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char buf[256];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) saves += static_cast<int>(n);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself";

        HRESULT hr;
        Tree got = DumpFile(path, &hr);
        ASSERT_EQ(hr, S_OK) << "round " << round;
        ASSERT_TRUE(got.count("Gen"));
        ASSERT_EQ(got, WithStorages(Generation(std::stoi(got["Gen"])))) << "round " << round;
    }
    EXPECT_GE(saves, 100);
}

}  // namespace
