// Saving command files: into the open storage, under a new name with every
// element copied, refusals over read-only and older flat files, and failing
// writes that leave the old file as it was; NewCommandFile and Disconnect
// letting the file go.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "filestest.h"

namespace {

using filestest::CompoundFile;
using filestest::Control;
using filestest::WriteCompound;
using testsupport::ReadFileBytes;

// Lists a compound file's element names with the gsf command-line tool, marking storages with a
// trailing slash, so two files can be compared element by element; if popen fails the set is
// empty.
std::set<std::string> GsfList(const std::string& path) {
    std::set<std::string> names;
    FILE* p = ::popen(("gsf list '" + path + "' 2>&1").c_str(), "r");
    if (!p) return names;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        if (l.find(':') != std::string::npos) continue;  // the file's own line
        while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
        // "f  <size> <name>" or "d  <name>": the name is the last field.
        names.insert(l.substr(l.rfind(' ') + 1) + (l[0] == 'd' ? "/" : ""));
    }
    ::pclose(p);
    return names;
}

// Opens the file as the control's current file, connected to its server.
void Open(Control& c, const std::string& path, LONG readOnly = FALSE) {
    // Connects only when needed, so a test can connect first on its own.
    if (!c.ctrl().IsConnected()) ASSERT_TRUE(c.Connect("SALES"));
    SHORT result = 99;
    // readOnly is passed by address, so a caller's TRUE reaches OpenCommandFile as a read-only
    // request.
    ASSERT_EQ(c.ctrl().OpenCommandFile(BSTR(path), &readOnly, &result), S_OK);
    ASSERT_EQ(result, 0);
}

void AddCommand(ICommandFile* file, const std::string& name) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(file->NewCommand(made.put()), S_OK);
    made.As<ICommandInfo>()->put_CommandName(BSTR(name));
    LONG added = FALSE;
    file->AddCommand(made.get(), &added);
    ASSERT_TRUE(added);
}

// Loads the file into a fresh command file object, apart from the control, so the names show what
// reached disk; share-deny-none lets it read while the control still holds the file.
std::vector<std::string> NamesOnDisk(const std::string& path) {
    ComPtr<ICommandFile> fresh;
    EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &fresh), S_OK);
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0,
                              storage.put()))) {
        // A name no expected list contains, so a file that cannot be opened fails the comparison.
        return {"<unreadable>"};
    }
    fresh.As<IPersistStorage>()->Load(storage.get());
    return filestest::CommandNames(fresh.get());
}

TEST(Save, TheSamePathCommitsIntoTheOpenStorage) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {});
    Open(c, path);
    AddCommand(c.file.get(), "在庫");
    LONG modified = FALSE;
    // Adding a command marks the file modified, and the successful save clears the mark.
    c.ctrl().IsFileModified(&modified);
    EXPECT_TRUE(modified);
    LONG saved = FALSE;
    ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(path), &saved), S_OK);
    EXPECT_TRUE(saved);
    c.ctrl().IsFileModified(&modified);
    EXPECT_FALSE(modified);
    // The default file holds 売上, so the saved order shows the new command appended after it.
    EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"売上", "在庫"}));
    EXPECT_TRUE(c.Boxes().empty());
}

TEST(Save, ANewPathCopiesEveryElementAndBecomesTheFile) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {.commands = {"売上", "在庫", "顧客"}});
    Open(c, path);
    const std::string copy = c.Path("b.kqf");
    LONG saved = FALSE;
    ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(copy), &saved), S_OK);
    EXPECT_TRUE(saved);
    // Commands never read are in the new file all the same.
    const std::set<std::string> before = GsfList(path);
    // Guards against an empty listing, which would make the equality below pass trivially.
    EXPECT_GE(before.size(), 4u);
    EXPECT_EQ(GsfList(copy), before);
    EXPECT_EQ(NamesOnDisk(copy), (std::vector<std::string>{"売上", "在庫", "顧客"}));
    EXPECT_EQ(c.ctrl().commandFilePath(), copy);
    EXPECT_FALSE(c.ctrl().IsReadOnlyFile());
    // The old file is free again, the new one held.
    EXPECT_TRUE(filestest::FreeForOthers(path));
    EXPECT_FALSE(filestest::FreeForOthers(copy));
}

TEST(Save, AfterAReadOnlyOpenTheSamePathIsRefused) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {});
    // TRUE requests a read-only open.
    Open(c, path, TRUE);
    EXPECT_TRUE(c.ctrl().IsReadOnlyFile());
    const std::string bytes = ReadFileBytes(path);
    LONG saved = TRUE;
    ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(path), &saved), S_OK);
    EXPECT_FALSE(saved);
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{
                             "'" + path + "' は読み取り専用のため、ファイルの変更はできません。"});
    // The refused save leaves the file untouched, byte for byte.
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // Another name is a plain save.
    ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(c.Path("b.kqf")), &saved), S_OK);
    EXPECT_TRUE(saved);
}

// Over an existing flat file of an older version the save asks first; over
// SQL Server's flat files and version 6 it does not.
TEST(Save, OverAnOlderFlatFile) {
    struct Case {
        int code, version;
        bool asks;
    };
    // Every case runs with both answers, but an answer is queued only where asks is set.
    const Case cases[] = {
        {0x6010, 5, true},  {0x3010, 1, true},       {0x7010, 5, false},
        {0x6010, 6, false}, {0x6010, 0xFFFF, false}, {0x1234, 1, false},
    };
    for (const Case& t : cases) {
        for (int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(::testing::Message() << std::hex << t.code << " v" << t.version << " "
                                              << (answer == IDYES ? "yes" : "no"));
            Control c;
            const std::string path = c.Path("old.kqf");
            const std::string bytes = filestest::FlatHeadBytes(t.code, t.version, "SALES");
            testsupport::WriteFileBytes(path, bytes);
            if (t.asks) c.boxes->Answer(answer);
            LONG saved = FALSE;
            ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(path), &saved), S_OK);
            const std::vector<std::string> boxes = c.Boxes();
            if (t.asks) {
                ASSERT_EQ(boxes.size(), 1u);
                // rfind from position 0 checks that the box begins with the text.
                EXPECT_EQ(
                    boxes[0].rfind("'" + path + "' は以前のバージョンのコマンドファイルです。", 0),
                    0u);
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            // The file is rewritten when no question is asked or the answer is yes; on no it keeps
            // its flat bytes, so StgIsStorageFile answers S_FALSE.
            const bool written = !t.asks || answer == IDYES;
            EXPECT_EQ(saved, written ? TRUE : FALSE);
            EXPECT_EQ(StgIsStorageFile(path.c_str()), written ? S_OK : S_FALSE);
        }
    }
}

// A save whose writing fails (the file size limit of a child process) answers
// FALSE and leaves the file on disk as it was, byte for byte.
TEST(Save, AFailingWriteLeavesTheOldFile) {
    Control c;
    const std::string path = c.Path("big.kqf");
    CompoundFile big;
    big.commands.clear();
    // 300 commands push the file past 8192 bytes, twice the 4096-byte limit set in the child, so a
    // write of the whole file cannot fit.
    for (int i = 0; i < 300; ++i) big.commands.push_back("コマンド" + std::to_string(i));
    WriteCompound(path, big);
    const std::string target = c.Path("target.kqf");
    WriteCompound(target, {});
    Open(c, path);
    AddCommand(c.file.get(), "新規");
    const std::string bigBytes = ReadFileBytes(path);
    const std::string targetBytes = ReadFileBytes(target);
    ASSERT_GT(bigBytes.size(), 8192u);

    // Saves to the other file first, then over the open file itself; each runs in its own child,
    // so the size limit and whatever the save changes in the control stay there.
    for (const std::string& where : {target, path}) {
        const pid_t child = ::fork();
        // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with an error instead of killing
        // the child, so the save itself sees the failure.
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Starts TRUE, so the child exits with 0 only if the save actually answered FALSE.
            LONG saved = TRUE;
            c.ctrl().SaveCommandFile(BSTR(where), &saved);
            ::_exit(saved ? 1 : 0);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where << " " << status;
    }
    // Both files are compared with the bytes read before either failing save.
    EXPECT_EQ(ReadFileBytes(target), targetBytes);
    EXPECT_EQ(ReadFileBytes(path), bigBytes);
}

TEST(NewFile, LetsTheFileGoAndStartsOneNewCommand) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {.password = "pw", .commands = {"売上", "在庫"}});
    c.Password("pw");
    Open(c, path);
    // Remembered tables with their panes entries, so the new file is expected to add them back as
    // table boxes.
    c.ctrl().rememberedTables() = {{"SCOTT", "EMP"}, {"", "部署"}};
    c.rig.panes.AddTable(c.rig.panes.AddOwner("SCOTT"), "EMP", "社員");
    c.rig.panes.AddTable(c.rig.panes.AddOwner(""), "部署", "部署");
    c.ctrl().put_ViewStyle(1);
    c.ctrl().put_ExtractCondition(TRUE);
    // Taken here so that the list read after NewCommandFile, checked to begin with
    // ClearCommandMarks, holds only that call's entries.
    c.rig.Take();
    LONG done = FALSE;
    ASSERT_EQ(c.ctrl().NewCommandFile(&done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.ctrl().commandFilePath(), "");
    EXPECT_EQ(c.ctrl().openStorage(), nullptr);
    EXPECT_FALSE(c.ctrl().IsReadOnlyFile());
    // Only the new command, which the column tree's root names.
    EXPECT_EQ(filestest::CommandNames(c.file.get()), std::vector<std::string>{"新規コマンド1"});
    ASSERT_NE(c.ctrl().GetCommandInfoPtr(), nullptr);
    LONG history = FALSE;
    // ExtractCondition was set before, and the new command's condition history flag is expected to
    // follow it.
    c.ctrl().GetCommandInfoPtr()->get_UseConditionHistory(&history);
    EXPECT_TRUE(history);
    LONG modified = TRUE;
    c.ctrl().IsFileModified(&modified);
    // A fresh file starts unmodified even though it already holds a new command.
    EXPECT_FALSE(modified);
    std::vector<std::string> panes;
    for (const std::string& e : c.rig.Take()) {
        if (e.rfind("panes.", 0) == 0) panes.push_back(e);
    }
    ASSERT_GE(panes.size(), 4u);
    EXPECT_EQ(panes[0], "panes.ClearCommandMarks()");
    EXPECT_NE(std::find(panes.begin(), panes.end(), "panes.ResetColumnTree(新規コマンド1)"),
              panes.end());
    EXPECT_NE(std::find(panes.begin(), panes.end(), "panes.AddTableBox(1,SCOTT.EMP,社員,new)"),
              panes.end());
    EXPECT_NE(std::find(panes.begin(), panes.end(), "panes.AddTableBox(1,.部署,部署,new)"),
              panes.end());
    EXPECT_EQ(panes.back(), "panes.RepaintTableAndSetting()");
    EXPECT_TRUE(filestest::FreeForOthers(path));
}

TEST(NewFile, WithoutACommandFileObjectAnswersFalse) {
    // A bare rig without Control's setup has no command file object: NewCommandFile still returns
    // S_OK but answers FALSE.
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    LONG done = TRUE;
    ASSERT_EQ(rig.ctrl().NewCommandFile(&done), S_OK);
    EXPECT_FALSE(done);
}

TEST(Disconnect, LetsTheOpenFileGo) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {});
    Open(c, path);
    LONG done = FALSE;
    // Disconnecting is expected to close the storage and clear the path, as the checks below
    // require.
    c.ctrl().Disconnect(&done);
    EXPECT_EQ(c.ctrl().openStorage(), nullptr);
    EXPECT_EQ(c.ctrl().commandFilePath(), "");
    EXPECT_TRUE(filestest::FreeForOthers(path));
}

// With no storage open (a flat file loaded after a compound one) a save to
// the path is a save under a new name.
TEST(Save, AfterAFlatLoadTheOldPathIsWrittenNew) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {});
    Open(c, path);
    const std::string flat = c.Path("old.kqf");
    // The flat load replaces the open compound file and leaves no storage; its result is not
    // checked here.
    testsupport::WriteFileBytes(
        flat, filestest::FlatHeadBytes(0x6010, 3, "SALES", 32) + std::string(64, '\0'));
    SHORT result = 99;
    LONG ro = FALSE;
    c.ctrl().OpenCommandFile(BSTR(flat), &ro, &result);
    EXPECT_EQ(c.ctrl().openStorage(), nullptr);
    // Boxes from the flat load are cleared, since only the save's outcome matters.
    c.boxes->Clear();
    AddCommand(c.file.get(), "在庫");
    LONG saved = FALSE;
    ASSERT_EQ(c.ctrl().SaveCommandFile(BSTR(path), &saved), S_OK);
    EXPECT_TRUE(saved);
    // Writing the path anew opens a storage again, so the control holds the file after the save.
    EXPECT_NE(c.ctrl().openStorage(), nullptr);
    const std::vector<std::string> names = NamesOnDisk(path);
    // Checked for presence only, since the flat load decides which other commands exist.
    EXPECT_NE(std::find(names.begin(), names.end(), "在庫"), names.end());
}

}  // namespace
