/*
 * Tests the Windows-style profile functions that read and write INI files kept in CP932. They
 * check name matching and trimming, parsing of integers, listing of sections and keys, cutting of
 * text to a buffer, byte-for-byte preservation of untouched lines, line endings, FIFOs and
 * devices, leftovers of a killed writer, refused writes, batches, failed writes and the fuzz
 * seeds. The Profile fixture gives each test one file in a temporary folder, and its helpers
 * convert the UTF-8 test text to and from CP932.
 */
#include "settings/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_dirs.h"
#include "testsupport/seeds.h"
#include "text/encoding.h"

namespace {

class Profile : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        file_ = (root_ / "AliasInfo.ini").string();
    }
    // Writes UTF-8 test text to the file as CP932, as the files are kept.
    void WriteIni(const std::string& utf8) { WriteFileBytes(file_, *Utf8ToCp932(utf8)); }
    std::string IniText() { return Cp932ToUtf8Lossy(ReadFileBytes(file_)); }
    // The buffer is one byte longer than size and filled with '#', so checking buf[n] proves the
    // text ends in NUL at the returned length. The "<def>" default tells a missing key from an
    // empty value.
    std::string Get(const char* section, const char* key, const char* def = "<def>",
                    DWORD size = 256) {
        std::vector<char> buf(size + 1, '#');
        const DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file_.c_str());
        EXPECT_EQ(buf[n], '\0');
        return std::string(buf.data(), n);
    }

    std::string file_;
};

// CR LF lines covering a key before any section, a comment line, blanks around names and values,
// duplicates, quotes, a line without '=', an inline ';', CP932 text, and a second section that
// differs only in case and spaces.
const char* kSample =
    "; settings of the data access\r\n"
    "stray=before any section\r\n"
    "[Connect]\r\n"
    "IgnoreMemoryConnect = 1 \r\n"
    "  Spaced Key  =   value with  inner  spaces   \r\n"
    ";IgnoreMemoryConnect=9\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Quoted=\"  kept inside  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"abc'\r\n"
    "OneQuote=\"\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Inline=a ; not a comment\r\n"
    "[Alias]\r\n"
    "AliasFileName=C:\\ポリシー\\社員.pol\r\n"
    "ApplyName=営業部ソ表\r\n"
    "[ connect ]\r\n"
    "Later=hidden by the first section\r\n"
    "[Oracle]\r\n"
    "HideSchemas=SYS, SYSTEM ,CTXSYS\r\n";

TEST_F(Profile, ReadsValuesWithWindowsRules) {
    WriteIni(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Section names are trimmed and compared without case, so "[ connect ]" names the same section
    // as "Connect". Quotes are removed only when the first and last characters are the same quote;
    // otherwise the value stays as written.
    const Case cases[] = {
        {"Connect", "IgnoreMemoryConnect", "1"},
        {"CONNECT", "ignorememoryconnect", "1"},                     // names ignore case
        {" Connect ", " Spaced Key ", "value with  inner  spaces"},  // trimmed
        {"Connect", "Dup", "first"},                                 // the first of duplicates wins
        {"Connect", "Quoted", "  kept inside  "},                    // matching quotes go
        {"Connect", "Single", "x"},
        {"Connect", "Mismatched", "\"abc'"},
        {"Connect", "OneQuote", "\""},
        {"Connect", "Empty", ""},  // present but empty: not the default
        {"Connect", "NoEquals", "<def>"},
        {"Connect", "Inline", "a ; not a comment"},
        {"Connect", ";IgnoreMemoryConnect", "<def>"},          // comment lines are no keys
        {"Connect", "Later", "<def>"},                         // only the first section is read
        {"Alias", "AliasFileName", "C:\\ポリシー\\社員.pol"},  // CP932 trail bytes 0x5C
        {"Alias", "ApplyName", "営業部ソ表"},
        {"Oracle", "HideSchemas", "SYS, SYSTEM ,CTXSYS"},
        {"Missing", "Key", "<def>"},
        {"Connect", "Missing", "<def>"},
        {"", "stray", "<def>"},
    };
    // The file read once answers alike.
    const ProfileSnapshot snapshot(file_);
    // The buffer form, the string form and the snapshot, which reads the file once before the
    // loop, must give the same answer for every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Get(c.section, c.key), c.expected);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "<def>", file_), c.expected);
        EXPECT_EQ(snapshot.GetString(c.section, c.key, "<def>"), c.expected);
    }
}

TEST_F(Profile, MissingFileGivesDefaults) {
    // With no file, the default's trailing blanks are cut and a null default gives an empty
    // string.
    EXPECT_EQ(Get("Connect", "IgnoreMemoryConnect", "dflt  "), "dflt");  // trailing blanks go
    EXPECT_EQ(Get("Connect", "IgnoreMemoryConnect", nullptr), "");
    EXPECT_EQ(GetPrivateProfileInt("Connect", "IgnoreMemoryConnect", 7, file_.c_str()), 7u);
    const ProfileSnapshot snapshot(file_);
    EXPECT_EQ(snapshot.GetString("Connect", "IgnoreMemoryConnect", "dflt  "), "dflt");
    EXPECT_EQ(snapshot.GetInt("Connect", "IgnoreMemoryConnect", 7), 7u);
    EXPECT_EQ(Get(nullptr, nullptr), "");
    EXPECT_TRUE(GetPrivateProfileSectionNames(file_).empty());
    // Even with nothing to list, the section call writes two NULs, an empty double-NUL list, and
    // returns 0.
    char buf[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetPrivateProfileSection("Connect", buf, sizeof buf, file_.c_str()), 0u);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '\0');
}

TEST_F(Profile, ReadsIntegersFromLeadingDigits) {
    WriteIni(
        "[N]\r\nplain=42\r\nsuffix=12abc\r\nword=abc\r\nempty=\r\nneg=-5\r\nquoted=\"7\"\r\n"
        "hex=0x10\r\nbig=4294967297\r\n");
    struct Case {
        const char* key;
        UINT expected;
    };
    // Digits are read only up to the first non-digit, so "0x10" gives 0. 4294967297 is 2^32 + 1
    // and leaves 1. An empty value counts as absent and gives 99, while "abc" has no digits and
    // gives 0.
    const Case cases[] = {
        {"plain", 42},     {"suffix", 12}, {"word", 0}, {"empty", 99},
        {"neg", UINT(-5)}, {"quoted", 7},  {"hex", 0},  {"big", 1},  // wraps at 32 bits
        {"missing", 99},
    };
    const ProfileSnapshot snapshot(file_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("N", c.key, 99, file_.c_str()), c.expected);
        EXPECT_EQ(snapshot.GetInt("N", c.key, 99), c.expected);
    }
}

TEST_F(Profile, ListsSectionsKeysAndEntries) {
    WriteIni(kSample);
    // Names are listed as written after trimming, including both spellings of connect, each ending
    // in NUL, plus a final NUL: 8 + 6 + 8 + 7 + 1 = 30 bytes, with a returned count of 29 that
    // leaves out the last NUL.
    const std::string sections = std::string("Connect\0Alias\0connect\0Oracle\0\0", 30);
    std::vector<char> buf(100, '#');
    DWORD n = GetPrivateProfileString(nullptr, "ignored", "d", buf.data(), 100, file_.c_str());
    EXPECT_EQ(n, sections.size() - 1);
    EXPECT_EQ(std::string(buf.data(), n + 1), sections);

    EXPECT_EQ(GetPrivateProfileKeys("alias", file_),
              (std::vector<std::string>{"AliasFileName", "ApplyName"}));
    EXPECT_EQ(GetPrivateProfileSectionNames(file_),
              (std::vector<std::string>{"Connect", "Alias", "connect", "Oracle"}));
    // A null key lists the section's keys in the same double-NUL form.
    n = GetPrivateProfileString("Oracle", nullptr, "d", buf.data(), 100, file_.c_str());
    EXPECT_EQ(std::string(buf.data(), n + 1), std::string("HideSchemas\0\0", 13));

    // The 11 entries are the section's lines apart from the comment. Duplicates stay, names and
    // values are trimmed and joined by '=', and a line without '=' stays bare.
    const std::vector<std::string> connect = GetPrivateProfileSection("Connect", file_);
    ASSERT_EQ(connect.size(), 11u);
    EXPECT_EQ(connect[0], "IgnoreMemoryConnect=1");
    EXPECT_EQ(connect[1], "Spaced Key=value with  inner  spaces");
    EXPECT_EQ(connect[4], "Quoted=\"  kept inside  \"");  // quotes kept here
    EXPECT_EQ(connect[9], "NoEquals");
    n = GetPrivateProfileSection("Alias", buf.data(), 100, file_.c_str());
    EXPECT_EQ(std::string(buf.data(), n + 1),
              std::string("AliasFileName=C:\\ポリシー\\社員.pol\0ApplyName=営業部ソ表\0\0",
                          sizeof("AliasFileName=C:\\ポリシー\\社員.pol\0ApplyName=営業部ソ表\0")));
}

TEST_F(Profile, CutsWhatDoesNotFitAsWindowsDoesWithoutSplittingCharacters) {
    WriteIni("[S]\r\nk=日本語\r\n[Second]\r\n[Third]\r\n");
    struct Case {
        const char* section;
        const char* key;
        DWORD size;
        std::string expected;  // the buffer up to the result plus its NULs
        DWORD result;
    };
    // Here 日本語 is 9 bytes, three per character. With size 9 only 8 bytes fit, so the text stops at
    // 6 bytes rather than split 語. A cut section list returns size - 2: with 15, "Third" loses its
    // last letter and 13 is returned.
    const Case cases[] = {
        {"S", "k", 10, std::string("日本語\0", 10), 9},
        {"S", "k", 9, std::string("日本\0", 7), 6},  // 8 bytes would cut 語
        {"S", "k", 3, std::string("\0", 1), 0},
        {"S", "k", 1, std::string("\0", 1), 0},
        {nullptr, nullptr, 16, std::string("S\0Second\0Third\0\0", 16), 15},
        {nullptr, nullptr, 15, std::string("S\0Second\0Thir\0\0", 15), 13},
        {nullptr, nullptr, 5, std::string("S\0S\0\0", 5), 3},
        {nullptr, nullptr, 2, std::string("\0\0", 2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size));
        // Four extra '#' bytes past size show whether anything was written beyond the buffer.
        std::vector<char> buf(c.size + 4, '#');
        const DWORD n =
            GetPrivateProfileString(c.section, c.key, "", buf.data(), c.size, file_.c_str());
        EXPECT_EQ(n, c.result);
        EXPECT_EQ(std::string(buf.data(), c.expected.size()), c.expected);
        EXPECT_EQ(buf[c.size], '#');  // nothing past the buffer
    }
}

TEST_F(Profile, WritesInCp932AndKeepsEverythingItDoesNotTouch) {
    const std::string original =
        "; comment\r\n"
        "[Connect]\r\n"
        "IgnoreMemoryConnect=0\r\n"
        "\r\n"
        "[Other]\r\n"
        "bad=" +
        std::string("\x81\x20\xff", 3) +
        "\r\n"  // not CP932: kept byte for byte
        "x = 1 \r\n";
    WriteFileBytes(file_, original);

    // The key is found ignoring case and keeps the spelling already in the file. The new key goes
    // after the last key of [Connect], before its blank line, and the new section is added at the
    // end.
    EXPECT_TRUE(WritePrivateProfileString("connect", "ignorememoryconnect", "1", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Connect", "利用者", "山田 太郎", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("新規", "キー", "値", file_.c_str()));
    const std::string expected =
        "; comment\r\n"
        "[Connect]\r\n"
        "IgnoreMemoryConnect=1\r\n" +
        *Utf8ToCp932("利用者=山田 太郎\r\n") +
        "\r\n"
        "[Other]\r\n"
        "bad=" +
        std::string("\x81\x20\xff", 3) +
        "\r\n"
        "x = 1 \r\n" +
        *Utf8ToCp932("[新規]\r\nキー=値\r\n");
    EXPECT_EQ(ReadFileBytes(file_), expected);
    EXPECT_EQ(Get("新規", "キー"), "値");

    // Deleting X matches "x = 1 " despite the case and blanks. Deleting a section also takes its
    // trailing blank line. Deleting from a missing section still succeeds.
    EXPECT_TRUE(WritePrivateProfileString("Other", "X", nullptr, file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Connect", nullptr, nullptr, file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Nowhere", "k", nullptr, file_.c_str()));
    EXPECT_EQ(ReadFileBytes(file_),
              "; comment\r\n[Other]\r\nbad=" + std::string("\x81\x20\xff", 3) + "\r\n" +
                  *Utf8ToCp932("[新規]\r\nキー=値\r\n"));
}

TEST_F(Profile, CreatesFilesAndDeletesDuplicates) {
    EXPECT_TRUE(WritePrivateProfileString("Viewer", "CLSID", "1234", file_.c_str()));
    // A new file is written with CR LF line ends.
    EXPECT_EQ(ReadFileBytes(file_), "[Viewer]\r\nCLSID=1234\r\n");

    WriteIni("[A]\nk=1\nK=2\n[a]\nk=3\nlast=no newline");
    // Deleting a key removes k and K from the first [A] section only, and k=3 under [a] stays.
    // Deleting the section at 900 removes both [A] and [a].
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, file_.c_str()));
    EXPECT_EQ(IniText(), "[A]\n[a]\nk=3\nlast=no newline");
    EXPECT_EQ(Get("A", "k"), "<def>");
    EXPECT_TRUE(WritePrivateProfileString("a", "new", "v", file_.c_str()));
    EXPECT_EQ(IniText(), "[A]\nnew=v\n[a]\nk=3\nlast=no newline");
    EXPECT_TRUE(WritePrivateProfileString("B", "k", "v", file_.c_str()));
    // A line added after a last line that has no line end starts on a line of its own, using the
    // file's LF ends.
    EXPECT_EQ(IniText(), "[A]\nnew=v\n[a]\nk=3\nlast=no newline\n[B]\nk=v\n");
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, file_.c_str()));
    EXPECT_EQ(IniText(), "[B]\nk=v\n");
}

// A line ends at CR LF, LF or a lone CR, whichever the file uses, and a line
// written after the last one starts on a line of its own: a lone CR once
// glued the new section to the value before it.
struct LineEndCase {
    const char* what;
    std::string before;
    std::string after;
};
// Each after is the before file once [b] k=v and then [a] z=3 are written. New lines take the line
// end of the file's first line: LF in the first case, CR in the second and fourth, CR LF in the
// mixed case. z goes right after x=1, ahead of any blank lines.
const LineEndCase kLineEndCases[] = {
    {"last line ends in a lone CR", "[a]\nw=0\nx=1\r", "[a]\nw=0\nx=1\rz=3\n[b]\nk=v\n"},
    {"lone CRs only", "[a]\rw=0\rx=1\r", "[a]\rw=0\rx=1\rz=3\r[b]\rk=v\r"},
    {"mixed", "[a]\r\nw=0\rx=1\n", "[a]\r\nw=0\rx=1\nz=3\r\n[b]\r\nk=v\r\n"},
    {"blank lines of CRs", "[a]\r\r\nw=0\r\rx=1\r\r", "[a]\r\r\nw=0\r\rx=1\rz=3\r\r[b]\rk=v\r"},
};

TEST_F(Profile, EveryLineEndEndsALine) {
    for (const LineEndCase& c : kLineEndCases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(file_, c.before);
        EXPECT_EQ(GetPrivateProfileKeys("a", file_), (std::vector<std::string>{"w", "x"}));
        EXPECT_TRUE(WritePrivateProfileString("b", "k", "v", file_.c_str()));
        EXPECT_TRUE(WritePrivateProfileString("a", "z", "3", file_.c_str()));
        EXPECT_EQ(ReadFileBytes(file_), c.after);
        EXPECT_EQ(Get("a", "w"), "0");
        EXPECT_EQ(Get("a", "x"), "1");
        EXPECT_EQ(Get("a", "z"), "3");
        EXPECT_EQ(Get("b", "k"), "v");
    }
}

// A FIFO or a device is no profile: it reads as a missing file, at once
// (opening a FIFO to read waits for a writer, so a regression ends this test
// by the alarm), and a write refuses to put a file in its place.
TEST_F(Profile, AFifoReadsAsMissingAndIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    ::alarm(30);
    // The FIFO must read as missing without blocking; the alarm ends the process if a read waits.
    EXPECT_EQ(Get("S", "k"), "<def>");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, file_.c_str()), 7u);
    EXPECT_TRUE(GetPrivateProfileSectionNames(file_).empty());
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", file_.c_str()));
    // A character device such as /dev/null is also read as having no entries.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "none", "/dev/null"), "none");
    ::alarm(0);
    EXPECT_TRUE(std::filesystem::is_fifo(file_));
}

// A writer killed before its rename leaves its temporary beside the file;
// the next write removes it, and nothing else.
TEST_F(Profile, AWriteRemovesTheTemporaryOfAKilledWriter) {
    WriteIni("[S]\r\nk=old\r\n");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A soft file-size limit of 1024 bytes makes the 100000-byte write raise SIGXFSZ, which
        // kills the child partway through the temporary file.
        struct rlimit lim {
            1024, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
        WritePrivateProfileString("S", "big", std::string(100000, 'x').c_str(), file_.c_str());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root_)) {
            if (e.is_regular_file()) out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> left = names();
    ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
    // Sorted, the temporary comes after AliasInfo.ini and starts with "AliasInfo.ini.tmp.".
    EXPECT_EQ(left[1].rfind("AliasInfo.ini.tmp.", 0), 0u) << left[1];
    // A file that only shares the prefix must survive the cleanup, so removal does not go by the
    // prefix alone.
    WriteFileBytes(root_ / "AliasInfo.ini.tmp.mine", "not a temporary of ours");

    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", file_.c_str()));
    EXPECT_EQ(names(), (std::vector<std::string>{"AliasInfo.ini", "AliasInfo.ini.tmp.mine"}));
    EXPECT_EQ(Get("S", "k"), "new");
}

TEST_F(Profile, RefusesWritesThatWouldCorruptTheFile) {
    WriteIni("[S]\r\nk=v\r\n");
    const std::string before = ReadFileBytes(file_);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row would break the file's structure or cannot be encoded: a line break in any name or
    // value, '=' or a leading '[' or ';' in a key, an empty key, a character with no CP932 code,
    // or a null section.
    const Case cases[] = {
        {"S", "k", "two\r\nlines"},
        {"S", "k\nx", "v"},
        {"S\n[T]", "k", "v"},
        {"S", "a=b", "v"},
        {"S", "[k", "v"},
        {"S", ";k", "v"},
        {"S", "", "v"},
        {"S", "k", "絵文字😀"},  // no CP932 code
        {nullptr, "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file_.c_str()));
    }
    EXPECT_EQ(ReadFileBytes(file_), before);
    // A missing folder is not created for the file.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (root_ / "no" / "x.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(root_ / "no"));
}

// A batch is one rewrite: its writes apply in order, and one refused write
// leaves the whole file as it was.
TEST_F(Profile, ABatchAppliesItsWritesInOneRewriteOrNone) {
    WriteIni("; kept\r\n[D3]\r\nName=old\r\nX=1\r\n[D4]\r\nName=gone\r\n[Other]\r\nk=v\r\n");
    // The writes apply in order. D3 is deleted and then re-created at the end of the file, after
    // [Other]. Deleting the missing D5 succeeds, and removing Other's only key leaves an empty
    // [Other].
    EXPECT_TRUE(WritePrivateProfileStrings(file_, {{"D3", std::nullopt, std::nullopt},
                                                   {"D3", "Name", "配色"},
                                                   {"D3", "X", "2"},
                                                   {"D4", std::nullopt, std::nullopt},
                                                   {"D5", std::nullopt, std::nullopt},
                                                   {"Other", "k", std::nullopt}}));
    EXPECT_EQ(IniText(), "; kept\r\n[Other]\r\n[D3]\r\nName=配色\r\nX=2\r\n");

    const std::string before = ReadFileBytes(file_);
    EXPECT_FALSE(WritePrivateProfileStrings(
        file_, {{"D3", std::nullopt, std::nullopt}, {"D3", "Name", "絵文字😀"}}));
    EXPECT_FALSE(WritePrivateProfileStrings(file_, {{"D9", "a=b", "v"}}));
    EXPECT_EQ(ReadFileBytes(file_), before);
    EXPECT_FALSE(WritePrivateProfileStrings(root_ / "no" / "x.ini", {{"S", "k", "v"}}));
    EXPECT_FALSE(std::filesystem::exists(root_ / "no"));
}

TEST_F(Profile, AFailedWriteLeavesTheOldFileIntact) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    WriteIni("[S]\r\nk=old\r\n");
    const std::string before = ReadFileBytes(file_);
    // With the folder read-only, no temporary file can be created next to the profile, so the
    // write fails before touching it.
    std::filesystem::permissions(
        root_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", file_.c_str()));
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(file_), before);
}

// The profile fuzzer starts from the files above.
TEST(FuzzSeeds, AreTheProfilesAbove) {
    // The seeds are the CP932 sample and the before text of each line-end case, numbered from 1,
    // checked against the profile seed folder.
    testseeds::Seeds seeds{{"sample.ini", *Utf8ToCp932(kSample)}};
    int n = 0;
    for (const LineEndCase& c : kLineEndCases)
        seeds["line-ends-" + std::to_string(++n) + ".ini"] = c.before;
    testseeds::CheckSeeds(SEEDS_DIR "/profile", seeds);
}

}  // namespace
