// Flat command files as the drivers read them: the one parser with each
// driver's own layout, its answers as Zan codes, and ZanFileInfo's command
// list. The files are written byte by byte by the readers' shared writer.
#include "zan/flatfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flatfixtures.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace {

using namespace flatfix;

// Pairs a driver with its file layout; recordsAt differs per driver because the server field
// before the records has a different width.
struct DriverKind {
    const zan::DriverTraits* driver;
    const KindLayout* layout;
    std::size_t recordsAt;  // where ZanFileInfo's kind-1 answer puts the first record
};

// Linear search over kKinds; a kind with no layout throws, stopping the test instead of reading a
// wrong layout.
const KindLayout& LayoutOf(DB_KIND kind) {
    for (const KindLayout& k : kKinds) {
        if (k.kind == kind) return k;
    }
    throw std::logic_error("no such kind");
}

std::vector<DriverKind> Drivers() {
    return {{&zan::kOracle, &LayoutOf(DB_ORACLE), 38},
            {&zan::kNec, &LayoutOf(DB_NEC), 36},
            {&zan::kDb2, &LayoutOf(DB_DB2), 50}};
}

// The converted value is taken unchecked, so only names that convert from CP932 may be passed.
std::string Utf8(const std::string& cp932) {
    return Cp932ToUtf8(cp932).value();
}

// Reads a little-endian 16-bit word; bytes 0x01 0x00 give 1, and at() throws if the answer is too
// short.
std::uint16_t Word(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s.at(at)) |
                                      static_cast<std::uint8_t>(s.at(at + 1)) << 8);
}

// Each version is parsed whole by the legacy core, then each command is fetched by name through
// zan, and the two results must agree.
TEST(FlatFiles, CoreAndTheDriversReadEveryVersionAlike) {
    for (const DriverKind& d : Drivers()) {
        for (int version : {1, 2, 3}) {
            SCOPED_TRACE(std::string(d.driver->name) + " version " + std::to_string(version));
            const std::string bytes = FileBytes(*d.layout, RichFile(*d.layout, version));
            legacy::FlatFile whole;
            ASSERT_EQ(legacy::ParseFlatFile(bytes, d.layout->kind, d.layout->kind, &whole),
                      legacy::FlatResult::Ok);
            for (const legacy::FlatCommand& c : whole.commands) {
                legacy::FlatFile one;
                // Command names come from the file in CP932, while ParseFlatCommand takes UTF-8,
                // so each name is converted first.
                const std::int32_t r = zan::ParseFlatCommand(*d.driver, bytes, Utf8(c.name), &one);
                // NEC and DB2 refuse the first version, which the command model reads.
                if (version < d.driver->firstFlatVersion) {
                    EXPECT_EQ(r, ZAN_NOT_COMFILE);
                    continue;
                }
                ASSERT_EQ(r, ZAN_OK);
                ASSERT_EQ(one.commands.size(), 1u);
                // The single command must match the core's record field for field, and the shared
                // areas must match too.
                EXPECT_EQ(one.commands[0], c);
                EXPECT_EQ(one.server, whole.server);
                EXPECT_EQ(one.owners, whole.owners);
                EXPECT_EQ(one.tables, whole.tables);
                EXPECT_EQ(one.columns, whole.columns);
            }
        }
    }
}

TEST(FlatFiles, TheFieldsOnlyTheDriversUse) {
    // An NEC block carries the column's length and scale after its type code.
    const KindLayout& nec = LayoutOf(DB_NEC);
    FileLayout f;
    f.version = 2;
    f.owners = {"RQ"};
    f.tables = {{0, "T"}};
    f.columnCounts = {3};
    f.columns = {{0, 3, "AMOUNT"}};
    Block b;
    b.table = 0;
    b.column = 3;
    b.type = 9;
    b.length = 12;
    b.scale = 2;
    b.use = 2;
    // Slot 55 is the block's slot, carried through into the parsed column.
    f.commands = {TableRecord(nec, 2, "N", {}, {{55, b}})};
    legacy::FlatFile out;
    ASSERT_EQ(zan::ParseFlatCommand(zan::kNec, FileBytes(nec, f), "N", &out), ZAN_OK);
    const legacy::FlatColumn& c = out.commands[0].columns.at(0);
    EXPECT_EQ(c.slot, 55u);  // the last slot a version-2 NEC command has
    EXPECT_EQ(c.type, 9);
    EXPECT_EQ(c.length, 12);
    EXPECT_EQ(c.scale, 2);
    EXPECT_EQ(c.use, 2);
    // The table's column count comes from columnCounts, 3, though the column list names only one
    // column.
    EXPECT_EQ(out.tables[0].columns, 3);
    EXPECT_EQ(out.columns[0].name, "AMOUNT");
}

TEST(FlatFiles, DamageIsRefusedByBothReaders) {
    const KindLayout& k = LayoutOf(DB_ORACLE);
    const std::string valid = FileBytes(k, RichFile(k, 3));
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t zan;
        legacy::FlatResult core;
    };
    auto edited = [&](auto change) {
        FileLayout f = RichFile(k, 3);
        change(f);
        return FileBytes(k, f);
    };
    // The copy differs from valid only in the table command's size, raised by 400 bytes so it runs
    // past its blocks.
    std::string bigger = valid;
    {
        // The table command's four-byte size sits four bytes into its record.
        legacy::FlatFile f;
        ASSERT_EQ(legacy::ParseFlatFile(valid, k.kind, k.kind, &f), legacy::FlatResult::Ok);
        const std::size_t at = f.commands[0].offset + 4;
        bigger.replace(at, 4, U32(f.commands[0].size + 400));
    }
    // ZAN_FILE_ERROR stands for both Damaged and Truncated, and ZAN_NOT_COMFILE for both OtherKind
    // and Version; empty input counts as truncated, plain text as another kind.
    const Case cases[] = {
        {"sound", valid, ZAN_OK, legacy::FlatResult::Ok},
        {"size larger than the blocks", bigger, ZAN_FILE_ERROR, legacy::FlatResult::Damaged},
        {"column-list entry outside its table", edited([](FileLayout& f) {
             f.columns[1] = {2, 8, "X"};
         }),
         ZAN_FILE_ERROR, legacy::FlatResult::Damaged},
        {"lead byte before a terminator", edited([](FileLayout& f) { f.owners[0] = "SCOTT\x83"; }),
         ZAN_FILE_ERROR, legacy::FlatResult::Damaged},
        {"cut short", valid.substr(0, valid.size() - 1), ZAN_FILE_ERROR,
         legacy::FlatResult::Truncated},
        {"another kind", FileBytes(LayoutOf(DB_NEC), RichFile(LayoutOf(DB_NEC), 3)),
         ZAN_NOT_COMFILE, legacy::FlatResult::OtherKind},
        {"version 4", edited([](FileLayout& f) { f.version = 4; }), ZAN_NOT_COMFILE,
         legacy::FlatResult::Version},
        {"not a command file", "just some text", ZAN_NOT_COMFILE, legacy::FlatResult::OtherKind},
        {"empty", "", ZAN_FILE_ERROR, legacy::FlatResult::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        legacy::FlatFile out;
        EXPECT_EQ(zan::ParseFlatCommand(zan::kOracle, c.bytes, "Cmd1", &out), c.zan);
        legacy::FlatFile core;
        EXPECT_EQ(legacy::ParseFlatFile(c.bytes, k.kind, k.kind, &core), c.core);
    }

    // A name no record carries, and one CP932 cannot hold.
    legacy::FlatFile out;
    // Names match exactly: "cmd1" is not found although "Cmd1" is there.
    EXPECT_EQ(zan::ParseFlatCommand(zan::kOracle, valid, "cmd1", &out), ZAN_COM_NOTFOUND);
    // A name with no CP932 form is answered as not found rather than as a bad parameter.
    EXPECT_EQ(zan::ParseFlatCommand(zan::kOracle, valid, "Cmd😀", &out), ZAN_COM_NOTFOUND);
    // A kanji name converts to CP932 and matches the record written with the same bytes.
    EXPECT_EQ(zan::ParseFlatCommand(zan::kOracle, valid, "SQL佐藤", &out), ZAN_OK);
}

TEST(FlatFiles, ReadFromAPath) {
    testsupport::TempFolder dir;
    const KindLayout& k = LayoutOf(DB_DB2);
    const auto path = dir / "cmd.kqf";
    testsupport::WriteFileBytes(path, FileBytes(k, RichFile(k, 3)));
    legacy::FlatFile out;
    EXPECT_EQ(zan::ReadFlatCommand(zan::kDb2, path.c_str(), "Cmd1", &out), ZAN_OK);
    // A missing file and a folder both answer ZAN_FILE_ERROR.
    EXPECT_EQ(zan::ReadFlatCommand(zan::kDb2, (dir / "none.kqf").c_str(), "Cmd1", &out),
              ZAN_FILE_ERROR);
    EXPECT_EQ(zan::ReadFlatCommand(zan::kDb2, dir.path().c_str(), "Cmd1", &out), ZAN_FILE_ERROR);
}

// The compound-file side of ZanFileInfo, as a test sets it up.
struct CompoundDouble {
    // Static members let the captureless lambdas in Seam read and record without capturing
    // anything.
    static inline bool compound = false;
    // Three entries per call, in the order driver code, kind, flag.
    static inline std::vector<std::int32_t> calls;  // driver code, kind, flag of each call

    static zan::CompoundFiles Seam() {
        return {[](const char*) { return compound; },
                [](std::int32_t code, std::int32_t kind, const char*, char*, std::size_t*,
                   std::int32_t flag) {
                    calls.insert(calls.end(), {code, kind, flag});
                    // The fixed ZAN_COM_NOTFOUND lets a test see that FileInfo hands the reader's
                    // answer back unchanged.
                    return std::int32_t{ZAN_COM_NOTFOUND};
                }};
    }
};

class FileInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The statics outlive each test, so they are reset before every test.
        CompoundDouble::compound = false;
        CompoundDouble::calls.clear();
    }
    std::string Write(const std::string& bytes) {
        // A running number gives each file written in one test its own name.
        const auto path = dir_ / ("f" + std::to_string(files_++) + ".kqf");
        testsupport::WriteFileBytes(path, bytes);
        return path.string();
    }
    // The answer of that kind, asked for with the size it gives.
    static std::int32_t Ask(const zan::DriverTraits& driver, std::int32_t kind,
                            const std::string& path, std::string* answer) {
        // The first call passes a null buffer and length 0 only to learn the size; ZAN_AREA_OVER
        // or ZAN_OK both mean it was measured, and the second call gets a buffer of exactly that
        // size.
        std::size_t length = 0;
        const std::int32_t measured =
            zan::FileInfo(driver, CompoundDouble::Seam(), kind, path.c_str(), nullptr, &length, 0);
        if (measured != ZAN_AREA_OVER && measured != ZAN_OK) return measured;
        answer->assign(length, '#');
        return zan::FileInfo(driver, CompoundDouble::Seam(), kind, path.c_str(), answer->data(),
                             &length, 0);
    }

    testsupport::TempFolder dir_;
    int files_ = 0;
};

TEST_F(FileInfo, OneRecordPerCommand) {
    for (const DriverKind& d : Drivers()) {
        SCOPED_TRACE(d.driver->name);
        const std::string path = Write(FileBytes(*d.layout, RichFile(*d.layout, 3)));
        std::string answer;
        ASSERT_EQ(Ask(*d.driver, 0, path, &answer), ZAN_OK);
        // Two commands give two records; the name fields at 0 and 28 and the words at 26 and 54
        // make each record 28 bytes, 56 in all.
        ASSERT_EQ(answer.size(), 2 * kZanCommandInfoRecord);
        EXPECT_EQ(answer.substr(0, 26), Fixed("Cmd1", 26));
        EXPECT_EQ(Word(answer, 26), 0);
        // The name as the file holds it, CP932 in its field.
        EXPECT_EQ(answer.substr(28, 26), Fixed("SQL" + kSatoSjis, 26));
        EXPECT_EQ(Word(answer, 54), 1);

        // Exactly the size, one short, and nothing to write into.
        for (std::size_t capacity : {std::size_t{56}, std::size_t{55}, std::size_t{0}}) {
            // Four spare '#' bytes past the capacity show that nothing was written, not even past
            // the end.
            std::string buffer(capacity + 4, '#');
            std::size_t length = capacity;
            EXPECT_EQ(zan::FileInfo(*d.driver, CompoundDouble::Seam(), 0, path.c_str(),
                                    buffer.data(), &length, 0),
                      capacity == 56 ? ZAN_OK : ZAN_AREA_OVER);
            // Whatever the outcome, length comes back as the 56 bytes needed.
            EXPECT_EQ(length, 56u);
            if (capacity < 56) {
                EXPECT_EQ(buffer, std::string(capacity + 4, '#'));  // nothing written
            }
        }
    }
}

TEST_F(FileInfo, HeaderRecordsAndAreas) {
    for (const DriverKind& d : Drivers()) {
        SCOPED_TRACE(d.driver->name);
        const std::string bytes = FileBytes(*d.layout, RichFile(*d.layout, 2));
        legacy::FlatFile f;
        ASSERT_EQ(legacy::ParseFlatFile(bytes, d.layout->kind, d.layout->kind, &f),
                  legacy::FlatResult::Ok);
        std::string answer;
        ASSERT_EQ(Ask(*d.driver, 1, Write(bytes), &answer), ZAN_OK);

        const legacy::FlatAreas& a = f.areas;
        const std::size_t owners = d.recordsAt + 2 * kZanCommandInfoRecord;
        const std::size_t tables = owners + (a.tables - a.owners);
        const std::size_t columns = tables + (a.columns - a.tables);
        // Words 2, 4, 6 and 8 are the offsets of the command records, owner area, table area and
        // column area in the answer; for Oracle the owners start at 38 plus 56, byte 94.
        const std::vector<std::size_t> header = {1, 2,      d.recordsAt, 2,      owners,
                                                 3, tables, 2,           columns};
        for (std::size_t i = 0; i < header.size(); ++i) {
            EXPECT_EQ(Word(answer, 2 * i), header[i]) << i;
        }
        EXPECT_EQ(answer.substr(18, d.layout->server), Fixed("ORCL", d.layout->server));
        EXPECT_EQ(answer.substr(d.recordsAt, 26), Fixed("Cmd1", 26));
        // From the owner offset on, the answer is the file's bytes from the owner area up to the
        // directory, copied unchanged.
        EXPECT_EQ(answer.substr(owners), bytes.substr(a.owners, a.directory - a.owners));
    }
}

TEST_F(FileInfo, VersionsKindsAndAnswersTooLarge) {
    // NEC and DB2 read no version-1 file; Oracle does.
    for (const DriverKind& d : Drivers()) {
        std::string answer;
        EXPECT_EQ(Ask(*d.driver, 0, Write(FileBytes(*d.layout, RichFile(*d.layout, 1))), &answer),
                  d.driver->firstFlatVersion == 1 ? ZAN_OK : ZAN_NOT_COMFILE)
            << d.driver->name;
    }
    std::string answer;
    const KindLayout& oracle = LayoutOf(DB_ORACLE);
    // An Oracle file asked for through the NEC driver is refused as not a command file.
    EXPECT_EQ(Ask(zan::kNec, 0, Write(FileBytes(oracle, RichFile(oracle, 3))), &answer),
              ZAN_NOT_COMFILE);
    const std::string cut = FileBytes(oracle, RichFile(oracle, 3));
    // Cutting two bytes turns a readable file into ZAN_FILE_ERROR, not ZAN_NOT_COMFILE.
    EXPECT_EQ(Ask(zan::kOracle, 0, Write(cut.substr(0, cut.size() - 2)), &answer), ZAN_FILE_ERROR);

    // No owner names: the owner area stays out of the answer.
    FileLayout noOwners;
    noOwners.tables = {{0, "T"}};
    ASSERT_EQ(Ask(zan::kOracle, 1, Write(FileBytes(oracle, noOwners)), &answer), ZAN_OK);
    // With no owners the word before the owner offset is 0, and the owner and table offsets
    // coincide, an area of zero length.
    EXPECT_EQ(Word(answer, 6), 0);
    EXPECT_EQ(Word(answer, 8), Word(answer, 12));

    // Offsets in the answer are 16-bit: a column list of 100 KB cannot be
    // answered, whatever the buffer.
    FileLayout large;
    large.owners = {"S"};
    large.tables = {{0, "T"}};
    large.columnCounts = {10000};
    // Ten thousand names of 7 to 11 bytes each push the column area past what a 16-bit offset can
    // reach.
    for (int i = 1; i <= 10000; ++i) large.columns.push_back({0, i, "COLUMN" + std::to_string(i)});
    const std::string path = Write(FileBytes(oracle, large));
    std::size_t length = 0;
    EXPECT_EQ(
        zan::FileInfo(zan::kOracle, CompoundDouble::Seam(), 1, path.c_str(), nullptr, &length, 0),
        ZAN_AREA_OVER);
    EXPECT_GT(length, 65536u);
    std::string big(length, '#');
    // Even with a buffer of the size reported, the answer cannot be built, so ZAN_AREA_OVER is
    // given again.
    EXPECT_EQ(zan::FileInfo(zan::kOracle, CompoundDouble::Seam(), 1, path.c_str(), big.data(),
                            &length, 0),
              ZAN_AREA_OVER);
    // Kind 0 lists the commands alone, and answers.
    EXPECT_EQ(Ask(zan::kOracle, 0, path, &answer), ZAN_OK);
}

TEST_F(FileInfo, PathsAndCompoundFiles) {
    std::size_t length = 100;
    char buffer[100];
    const zan::CompoundFiles seam = CompoundDouble::Seam();
    // A null path and an empty path are refused before any file is opened.
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(zan::FileInfo(zan::kDb2, seam, 0, path, buffer, &length, 0), ZAN_INVALID_PARAM);
    }
    std::string longest = (dir_ / "").string();
    longest += std::string(260 - longest.size(), 'p');
    // 260 bytes is still accepted as a path, so the answer is ZAN_FILE_ERROR for the missing file;
    // one more byte is refused as a parameter.
    EXPECT_EQ(zan::FileInfo(zan::kDb2, seam, 0, longest.c_str(), buffer, &length, 0),
              ZAN_FILE_ERROR);  // 260 bytes: a path, just no file
    longest += "p";
    EXPECT_EQ(zan::FileInfo(zan::kDb2, seam, 0, longest.c_str(), buffer, &length, 0),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(zan::FileInfo(zan::kDb2, seam, 0, "x.kqf", buffer, nullptr, 0), ZAN_INVALID_PARAM);
    // No check above ever called the reader of compound files.
    EXPECT_TRUE(CompoundDouble::calls.empty());

    // A compound file goes to the reader of compound files, with the driver's
    // code, the kind and the flag; its answer is the answer.
    CompoundDouble::compound = true;
    for (const DriverKind& d : Drivers()) {
        EXPECT_EQ(zan::FileInfo(*d.driver, seam, 1, "x.kqf", buffer, &length, 7), ZAN_COM_NOTFOUND);
    }
    // One triple per driver in Drivers() order: codes 1, 2 and 4 for Oracle, NEC and DB2, each
    // with kind 1 and flag 7.
    EXPECT_EQ(CompoundDouble::calls, (std::vector<std::int32_t>{1, 1, 7, 2, 1, 7, 4, 1, 7}));
}

}  // namespace
