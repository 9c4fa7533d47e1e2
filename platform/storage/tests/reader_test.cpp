// The reader on files it did not write itself: version 4 files, files damaged
// on purpose, and a fixed run of random damage. A damaged file must give an
// error, never a crash, a hang or a huge allocation.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "cfb_bytes.h"
#include "file_util.h"
#include "internal.h"
#include "tree_util.h"

namespace {

using namespace storage_detail;

// Builds the element tree for a Tree directly, to write it in any version.
NodePtr NodesOf(const Tree& t) {
    // Each path is split at '/'. A missing middle part becomes a storage, and the last part
    // becomes a stream holding the bytes. For example, "Sub/Deep/X" makes storage Sub, then Deep
    // inside it, then stream X.
    NodePtr root = Node::MakeStorage(u"Root Entry");
    for (auto& [path, bytes] : t) {
        Node* cur = root.get();
        std::size_t from = 0;
        for (;;) {
            auto slash = path.find('/', from);
            // When no slash is left, slash - from is huge, and substr just takes the rest of the
            // path.
            std::u16string part = *Utf8ToUtf16(path.substr(from, slash - from));
            if (slash == std::string::npos) {
                // A path ending in '/' leaves an empty last part, so it only makes the storages
                // before it.
                if (part.empty()) break;
                NodePtr s = Node::MakeStream(part);
                s->SetBytes(bytes.data(), bytes.size());
                cur->children.insert(s);
                break;
            }
            auto it = cur->children.find(part);
            if (it == cur->children.end()) {
                // The new storage is looked up again by name so that the walk can descend into it.
                cur->children.insert(Node::MakeStorage(part));
                it = cur->children.find(part);
            }
            cur = it->get();
            from = slash + 1;
        }
    }
    return root;
}

// Writes the tree in the given major version and returns the file's bytes, so that tests can read
// and patch header and directory fields.
std::string WriteVersion(const std::string& path, const Tree& t, int version) {
    NodePtr root = NodesOf(t);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Written written;
    HRESULT hr = WriteCompoundFile(fd, *root, nullptr, &written, version);
    ::close(fd);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_EQ(hr, S_OK);
    return ReadFileBytes(path);
}

// Opens the file and reads every element: the open's failure, or the first
// read failure, or S_OK.
HRESULT OpenAndReadAll(const std::string& path) {
    ComPtr<IStorage> stg;
    HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, stg.put());
    if (FAILED(hr)) return hr;
    Tree t;
    // Dump opens every storage and reads every stream, so damage found only when data is read
    // still shows up as a failure here.
    return Dump(stg.get(), &t);
}

// The damage test relies on these sizes: Big is read through regular sectors
// (SectorOffset(bigStart)), and Contents through the mini FAT.
Tree SmallTree() {
    return {{"Contents", Bytes(100, 1)},
            {"Big", Bytes(5000, 2)},
            {"Sub/Inner", Bytes(10, 3)},
            {"Sub/Deep/X", "xyz"}};
}

TEST(Reader, ReadsVersion4Files) {
    TempFolder dir;
    const std::string path = dir / "v4.cfb";
    Tree t = SmallTree();
    // Sizes one short of, exactly at, and one past a 4096-byte sector.
    t["S4095"] = Bytes(4095, 4);
    t["S4096"] = Bytes(4096, 5);
    t["S4097"] = Bytes(4097, 6);
    t["日本語の名前"] = "値";
    // These 100 streams range from 0 to 9603 bytes. At 128 bytes a directory entry, they fill more
    // than one 4096-byte directory sector.
    for (int i = 0; i < 100; ++i) t["Many/N" + std::to_string(i)] = Bytes(i * 97, i);
    std::string bytes = WriteVersion(path, t, 4);
    // Offset 26 of the header holds the major version.
    ASSERT_EQ(GetU16(bytes, 26), 4);
    ASSERT_EQ(bytes.size() % 4096, 0u);
    HRESULT hr;
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, stg.put()), S_OK);
    Tree got;
    ASSERT_EQ(Dump(stg.get(), &got), S_OK);
    // Dump lists every storage as "name/", so the expected tree needs those entries too.
    EXPECT_EQ(got, WithStorages(t));
    // The read-only storage is released before the file is opened again for writing.
    stg = nullptr;

    // Saving it again writes version 3 with the same contents.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kReadWrite, nullptr, 0, stg.put()), S_OK);
    ASSERT_EQ(WriteStream(stg.get(), "Contents", "changed"), S_OK);
    stg = nullptr;
    // After the change is saved, the header's major version reads 3.
    EXPECT_EQ(GetU16(ReadFileBytes(path), 26), 3);
    t["Contents"] = "changed";
    ComPtr<IStorage> again;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, again.put()), S_OK);
    got.clear();
    ASSERT_EQ(Dump(again.get(), &got), S_OK);
    EXPECT_EQ(got, WithStorages(t));
    (void)hr;
}

TEST(Reader, DamagedFilesGiveErrors) {
    TempFolder dir;
    const std::string path = dir / "base.cfb";
    const std::string base = WriteVersion(path, SmallTree(), 3);
    ASSERT_EQ(OpenAndReadAll(path), S_OK);

    // Gives the offset of the named element's directory entry. EXPECT lets a missing name be
    // reported without stopping the test.
    const auto entry = [&](const char* name) {
        int e = FindEntry(base, name);
        EXPECT_GE(e, 0) << name;
        return DirEntryOffset(base, static_cast<std::uint32_t>(e));
    };
    const std::size_t root = DirEntryOffset(base, 0);
    const std::size_t contents = entry("Contents");
    const std::size_t big = entry("Big");
    const std::size_t sub = entry("Sub");
    // The directory-entry offsets used here are 116 for the start sector, 120 for the size, 64 for
    // the name length, 66 for the type, 68 for a sibling and 76 for the child. The header offsets
    // are 44 for the FAT sector count, 48 for the first directory sector, 60 for the first mini
    // FAT sector, and 76 and 80 for the first two FAT sector ids.
    const std::uint32_t bigStart = GetU32(base, big + 116);
    const std::uint32_t dirStart = GetU32(base, 48);
    const std::uint32_t miniFatStart = GetU32(base, 60);
    const std::uint32_t contentsStart = GetU32(base, contents + 116);
    // Sub's own id, so that a sibling link can be pointed back at Sub itself.
    const std::uint32_t subId = static_cast<std::uint32_t>(FindEntry(base, "Sub"));

    // A label printed when the check fails, an edit applied to a copy of the file, and the code
    // the open-and-read must return.
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        HRESULT expected;
    };
    const Damage damages[] = {
        {"shorter than a header", [](std::string& b) { b.resize(300); }, STG_E_FILEALREADYEXISTS},
        {"wrong signature", [](std::string& b) { b[0] = 'X'; }, STG_E_FILEALREADYEXISTS},
        {"cut in the middle of a stream",
         [&](std::string& b) { b.resize(SectorOffset(bigStart) + 700); }, STG_E_DOCFILECORRUPT},
        {"unknown major version", [](std::string& b) { PutU16(b, 26, 5); }, STG_E_INVALIDHEADER},
        {"version 4 with 512-byte sectors", [](std::string& b) { PutU16(b, 26, 4); },
         STG_E_INVALIDHEADER},
        {"wrong byte order mark", [](std::string& b) { PutU16(b, 28, 0xFEFF); },
         STG_E_INVALIDHEADER},
        {"other mini stream cut-off", [](std::string& b) { PutU32(b, 56, 8192); },
         STG_E_INVALIDHEADER},
        {"absurd number of FAT sectors", [](std::string& b) { PutU32(b, 44, 0xFFFFFFF0); },
         STG_E_DOCFILECORRUPT},
        {"FAT sector outside the file", [](std::string& b) { PutU32(b, 76, 0x7FFFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"FAT listed twice", [](std::string& b) { PutU32(b, 44, 2), PutU32(b, 80, GetU32(b, 76)); },
         STG_E_DOCFILECORRUPT},
        {"directory outside the file", [](std::string& b) { PutU32(b, 48, 0x00FFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"directory chain loops",
         [&](std::string& b) { PutU32(b, FatEntryOffset(b, dirStart), dirStart); },
         STG_E_DOCFILECORRUPT},
        {"mini FAT outside the file", [](std::string& b) { PutU32(b, 60, 0x00FFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"root is not a root", [&](std::string& b) { b[root + 66] = 1; }, STG_E_DOCFILECORRUPT},
        {"mini stream larger than the file",
         [&](std::string& b) { PutU32(b, root + 120, 0x7FFFFF00); }, STG_E_DOCFILECORRUPT},
        {"child id out of range", [&](std::string& b) { PutU32(b, root + 76, 0x7FFF); },
         STG_E_DOCFILECORRUPT},
        {"sibling link to itself", [&](std::string& b) { PutU32(b, sub + 68, subId); },
         STG_E_DOCFILECORRUPT},
        {"child link back to the root", [&](std::string& b) { PutU32(b, sub + 76, 0); },
         STG_E_DOCFILECORRUPT},
        {"unknown entry type", [&](std::string& b) { b[big + 66] = 7; }, STG_E_DOCFILECORRUPT},
        {"odd name length", [&](std::string& b) { PutU16(b, big + 64, 7); }, STG_E_DOCFILECORRUPT},
        {"name longer than the field", [&](std::string& b) { PutU16(b, big + 64, 200); },
         STG_E_DOCFILECORRUPT},
        {"empty name", [&](std::string& b) { PutU16(b, big + 64, 2); }, STG_E_DOCFILECORRUPT},
        {"name with a slash", [&](std::string& b) { PutU16(b, big, '/'); }, STG_E_DOCFILECORRUPT},
        {"two elements of one name",
         [&](std::string& b) {
             // The first 66 bytes of Big's entry are its name field and name length. Copying them
             // over Contents leaves Contents' type and links as they were, but now two siblings
             // share one name.
             std::memcpy(&b[contents], &b[big], 66);  // "Big" twice under the root
         },
         STG_E_DOCFILECORRUPT},
        {"stream larger than the file", [&](std::string& b) { PutU32(b, big + 120, 0x7FFFFFF0); },
         STG_E_DOCFILECORRUPT},
        {"stream chain loops",
         [&](std::string& b) { PutU32(b, FatEntryOffset(b, bigStart + 2), bigStart); },
         STG_E_DOCFILECORRUPT},
        {"stream chain ends early",
         [&](std::string& b) { PutU32(b, FatEntryOffset(b, bigStart + 2), 0xFFFFFFFE); },
         STG_E_DOCFILECORRUPT},
        {"mini stream chain loops",
         [&](std::string& b) {
             // Mini FAT entries are 4 bytes each, so this word is the entry for Contents' first
             // mini sector. Setting it to that sector's own index makes the chain point back to
             // itself. With contentsStart 0, the first word of the mini FAT sector is changed.
             PutU32(b, SectorOffset(miniFatStart) + 4 * contentsStart, contentsStart);
         },
         STG_E_DOCFILECORRUPT},
        {"mini stream chain leaves the mini stream",
         [&](std::string& b) { PutU32(b, contents + 116, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
    };
    // Each damage starts from a fresh copy of base, so no damage carries into the next, and each
    // one is written over the same path.
    for (const auto& d : damages) {
        std::string bytes = base;
        d.apply(bytes);
        WriteFileBytes(path, bytes);
        EXPECT_EQ(OpenAndReadAll(path), d.expected) << d.what;
    }
}

// Random damage from fixed seeds, replayed the same way on every run: bytes
// and words overwritten with values that matter to the format (chain ends,
// free marks, large and small numbers), and cuts of the file.
TEST(Reader, RandomDamageNeverCrashes) {
    TempFolder dir;
    Tree t = SmallTree();
    // Thirty more streams, from 0 to 4350 bytes, give the version 3 seed a larger directory and
    // FAT.
    for (int i = 0; i < 30; ++i) t["Many/N" + std::to_string(i)] = Bytes(i * 150, i);
    std::vector<std::string> seeds = {WriteVersion(dir / "s3", t, 3),
                                      WriteVersion(dir / "s4", SmallTree(), 4)};
    const std::uint32_t special[] = {0,          1,          2,          3,          5,
                                     0x7F,       0xFFFFFFFA, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE,
                                     0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x1000,     0x0FFF};
    // A fixed seed makes the sequence of edits the same on every run.
    std::mt19937 rng(20240601);
    const std::string path = dir / "fuzz.cfb";
    // A fixed number of runs, so that every machine replays the same damages
    // whatever its speed.
    int runs = 0, opened = 0;
    for (; runs < 600; ++runs) {
        // Even runs damage the version 3 file and odd runs the version 4 file.
        std::string b = seeds[runs % seeds.size()];
        // Most of the structure lives in the first sectors.
        std::size_t hot = std::min<std::size_t>(b.size(), runs % 2 ? 4096 : 5 * 4096);
        // Between 1 and 6 edits per run.
        int n = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < n; ++k) {
            switch (rng() % 5) {
                case 0:
                    b[rng() % hot] = static_cast<char>(rng());
                    break;
                // Cases 1 and 2 share this branch, so the listed values are written in two of five
                // edits.
                case 1:
                case 2: {
                    // The offset is rounded down to a multiple of 4 and kept below hot - 3, so the
                    // word fits inside the hot bytes. With hot = 4096 the largest offset is 4092,
                    // which covers bytes 4092 to 4095.
                    std::size_t off = (rng() % (hot - 3)) & ~std::size_t(3);
                    PutU32(b, off, special[rng() % std::size(special)]);
                    break;
                }
                case 3:
                    // Small values, in range of low sector and entry numbers.
                    PutU32(b, (rng() % (hot - 3)) & ~std::size_t(3), rng() % 64);
                    break;
                case 4:
                    // One time in four, this case cuts the file to a random shorter length.
                    if (rng() % 4 == 0) b.resize(rng() % b.size());
                    break;
            }
        }
        WriteFileBytes(path, b);
        HRESULT hr = OpenAndReadAll(path);
        if (hr == S_OK) ++opened;
        // Only these four codes are accepted. Anything else, including E_FAIL from Dump's size
        // check, stops the test and prints the run number with the code in hex.
        ASSERT_TRUE(hr == S_OK || hr == STG_E_DOCFILECORRUPT || hr == STG_E_INVALIDHEADER ||
                    hr == STG_E_FILEALREADYEXISTS)
            << "run " << runs << " answered " << std::hex << hr;
    }
    // Both counts are added to gtest's XML report for this test.
    RecordProperty("runs", runs);
    RecordProperty("opened", opened);
}

}  // namespace
