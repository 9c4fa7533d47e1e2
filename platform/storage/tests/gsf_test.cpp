// Interoperability with an independent implementation of the format: libgsf's
// `gsf` tool lists and reads the files we write, and we read the files it
// writes from a folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "file_util.h"
#include "tree_util.h"

namespace {

// Runs the command through the shell with popen and collects only its standard output, in 64 KiB
// reads until end of file; callers that want error text add 2>&1 themselves. The status written
// back is the raw pclose value, so 0 means the command exited normally with code 0. If popen
// fails, the result is empty and status is left untouched, which is why callers start it at -1 and
// the ASSERT then fails.
std::string Shell(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    if (status) *status = st;
    return out;
}

// Wraps the argument in single quotes so the shell passes paths and element names, including the
// Japanese ones, as single words without expanding them.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Stream sizes straddle the 4096-byte small-stream cut-off (4095, 4096, 4097) and reach well past
// it (200000), and the tree nests two levels deep.
Tree InteropTree() {
    Tree t;
    t["Contents"] = Bytes(100, 1);
    t["Empty"] = "";
    t["S4095"] = Bytes(4095, 2);
    t["S4096"] = Bytes(4096, 3);
    t["S4097"] = Bytes(4097, 4);
    t["Big"] = Bytes(200000, 5);
    t["Command1/Contents"] = Bytes(10, 6);
    t["Command1/Table1/Contents"] = Bytes(5000, 7);
    t["コマンド/列の設定"] = "日本語のデータ";
    // Forty sizes spread by i * 211 % 6000: i = 0 gives an empty stream, i = 7 gives 1477 bytes,
    // and i = 29 wraps to 119.
    for (int i = 0; i < 40; ++i) t["Many/Item" + std::to_string(i)] = Bytes(i * 211 % 6000, i);
    return t;
}

class Gsf : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fails the test in SetUp, before its body runs, when `command -v` cannot find gsf on the
        // PATH.
        ASSERT_EQ(std::system("command -v gsf >/dev/null 2>&1"), 0)
            << "the gsf tool (Debian libgsf-bin) is needed";
    }
    TempFolder dir;
};

TEST_F(Gsf, ListsAndReadsOurFiles) {
    const std::string path = dir / "ours.kqf";
    const Tree t = InteropTree();
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, stg.put()), S_OK);
        ASSERT_EQ(Build(stg.get(), t), S_OK);
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    }

    int status = -1;
    // The exit status is read even though the output is parsed, so a gsf failure is reported as
    // such rather than as an empty listing.
    std::istringstream list(Shell("gsf list " + Quote(path) + " 2>&1", &status));
    ASSERT_EQ(status, 0);
    // Lines: type, [date time,] size, path.
    Tree listed;
    std::string line;
    while (std::getline(list, line)) {
        // Only stream lines ("f ") and storage lines ("d ") are parsed; headers and other output
        // are skipped.
        if (line.size() < 2 || (line[0] != 'd' && line[0] != 'f') || line[1] != ' ') continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        std::string name = words.back();
        if (name == "*root*") continue;
        // Storages are keyed with a trailing '/' and an empty value, and streams map to their size
        // text, the second-to-last word; this matches how `expected` is built from WithStorages
        // below.
        listed[line[0] == 'd' ? name + "/" : name] = line[0] == 'd' ? "" : words[words.size() - 2];
    }
    Tree expected;
    for (auto& [p, bytes] : WithStorages(t)) {
        expected[p] = p.back() == '/' ? "" : std::to_string(bytes.size());
    }
    EXPECT_EQ(listed, expected);

    for (auto& [p, bytes] : t) {
        // Of the forty Many items only Item7 is read, which limits gsf to one process for that
        // storage.
        if (p.rfind("Many/", 0) == 0 && p != "Many/Item7") continue;
        EXPECT_EQ(Shell("gsf cat " + Quote(path) + " " + Quote(p) + " 2>/dev/null"), bytes) << p;
    }
}

// Past about 7 MB the list of allocation-table sectors no longer fits in the
// header and continues in sectors of its own.
TEST_F(Gsf, ReadsOurLargeFiles) {
    const std::string path = dir / "large.kqf";
    Tree t;
    // Nine parts of 1 << 20 bytes each make 9437184 bytes of data.
    for (int i = 0; i < 9; ++i) t["Part" + std::to_string(i)] = Bytes(1 << 20, i);
    {
        ComPtr<IStorage> stg;
        // Direct mode, with no Commit; leaving the scope releases the storage before gsf reads the
        // file.
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, stg.put()), S_OK);
        ASSERT_EQ(Build(stg.get(), t), S_OK);
    }
    // 109 header entries × 128 entries per 512-byte table sector × 512 bytes = 7143424 bytes; a
    // larger file needs table-sector list entries beyond the header.
    ASSERT_GT(std::filesystem::file_size(path), 109u * 128 * 512);
    EXPECT_EQ(Shell("gsf cat " + Quote(path) + " Part8 2>/dev/null"), t["Part8"]);
    Tree got;
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, stg.put()), S_OK);
    ASSERT_EQ(Dump(stg.get(), &got), S_OK);
    EXPECT_EQ(got, t);
}

// A file saved in place several times: streams replaced, grown past the
// small-stream cut-off, destroyed and added, all in free sectors.
TEST_F(Gsf, ReadsOurFilesChangedInPlace) {
    const std::string path = dir / "changed.kqf";
    Tree t = InteropTree();
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, stg.put()), S_OK);
        ASSERT_EQ(Build(stg.get(), t), S_OK);
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> stg;
    // Reopened transacted and read-write, so each round below is written by its own Commit.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr,
                             STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             stg.put()),
              S_OK);
    for (int round = 0; round < 5; ++round) {
        Tree change;
        // Contents grows by 1000 bytes a round and crosses the 4096 cut-off in round 4 (4100
        // bytes), while Big shrinks from 200000 to between 150000 and 178000.
        change["Contents"] = Bytes(100 + round * 1000, round);
        change["Big"] = Bytes(150000 + round * 7000, round + 10);
        change["Many/Item" + std::to_string(round)] = Bytes(5000 + round, round + 20);
        // Round 0 adds an empty stream in a new storage; later rounds add larger ones.
        change["Added" + std::to_string(round) + "/Inner"] = Bytes(round * 900, round + 30);
        ASSERT_EQ(Build(stg.get(), change), S_OK);
        for (auto& [p, bytes] : change) t[p] = bytes;
        // round % 3 picks S4095, S4096, then S4097 in rounds 0 to 2; rounds 3 and 4 pick S4095 and
        // S4096 again, which are already gone, hence STG_E_FILENOTFOUND.
        ASSERT_EQ(stg->DestroyElement(("S409" + std::to_string(5 + round % 3)).c_str()),
                  round < 3 ? S_OK : STG_E_FILENOTFOUND);
        t.erase("S409" + std::to_string(5 + round % 3));
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    }
    stg = nullptr;

    int status = -1;
    std::istringstream list(Shell("gsf list " + Quote(path) + " 2>&1", &status));
    ASSERT_EQ(status, 0);
    std::size_t streams = 0;
    // Counts only stream lines, because `t` holds streams and no storages.
    for (std::string line; std::getline(list, line);) streams += line.rfind("f ", 0) == 0;
    EXPECT_EQ(streams, t.size());
    for (auto& [p, bytes] : t) {
        // Of the many alike, those changed.
        if (p.rfind("Many/Item", 0) == 0 && p.size() > 10) continue;
        EXPECT_EQ(Shell("gsf cat " + Quote(path) + " " + Quote(p) + " 2>/dev/null"), bytes) << p;
    }
}

TEST_F(Gsf, WeReadWhatItWrites) {
    const Tree t = InteropTree();
    const std::string src = dir / "src";
    for (auto& [p, bytes] : t) {
        std::filesystem::path file = std::filesystem::path(src) / p;
        std::filesystem::create_directories(file.parent_path());
        WriteFileBytes(file.string(), bytes);
    }
    const std::string path = dir / "theirs.ole";
    int status = -1;
    // gsf builds the file from the folder; the folder itself becomes a storage named "src" at the
    // root, as `expected` shows.
    Shell("gsf createole " + Quote(path) + " " + Quote(src) + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    // Checks the file signature before opening, so a bad file from gsf fails here rather than
    // inside Dump.
    ASSERT_EQ(StgIsStorageFile(path.c_str()), S_OK);

    Tree expected{{"src/", ""}};
    for (auto& [p, bytes] : WithStorages(t)) expected["src/" + p] = bytes;
    ComPtr<IStorage> stg;
    ASSERT_EQ(
        StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED,
                       nullptr, 0, stg.put()),
        S_OK);
    Tree got;
    ASSERT_EQ(Dump(stg.get(), &got), S_OK);
    EXPECT_EQ(got, expected);

    // And what we save from it, gsf reads back.
    const std::string copy = dir / "copy.kqf";
    ComPtr<IStorage> out;
    ASSERT_EQ(StgCreateDocfile(copy.c_str(), kCreate, 0, out.put()), S_OK);
    // Copies the whole tree gsf wrote into a new file of ours; releasing `out` next finishes the
    // file before gsf reads it.
    ASSERT_EQ(stg->CopyTo(0, nullptr, nullptr, out.get()), S_OK);
    out = nullptr;
    EXPECT_EQ(
        Shell("gsf cat " + Quote(copy) + " " + Quote("src/コマンド/列の設定") + " 2>/dev/null"),
        t.at("コマンド/列の設定"));
    EXPECT_EQ(Shell("gsf cat " + Quote(copy) + " src/S4097 2>/dev/null"), t.at("S4097"));
}

}  // namespace
