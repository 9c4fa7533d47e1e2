// The questions about files on disk: database kind, server and password,
// the password dialog's loop, a file's properties and changing its server
// name.
#include <sys/stat.h>

#include "filestest.h"

namespace {

using filestest::CompoundFile;
using filestest::Control;
using filestest::FlatHeadBytes;
using filestest::WriteCompound;

TEST(FileCodes, KindsAndCodesBothWays) {
    // Each of the six kinds in kKindsWithCodes maps to one code, and each code back to its kind.
    const std::pair<SHORT, USHORT> pairs[] = {
        {DB_ORACLE, 0x3010}, {DB_NEC, 0x4010},  {DB_FUJITSU, 0x1010},
        {DB_DB2, 0x6010},    {DB_ODBC, 0x5010}, {DB_SQLSERVER, 0x7010},
    };
    for (const auto& [kind, code] : pairs) {
        EXPECT_EQ(designer::FileCodeFromDBKind(kind), code);
        EXPECT_EQ(designer::DBKindFromFileCode(code), kind);
    }
    // FileCodeFromDBKind passes kinds straight to FlatMagic; these two give 0.
    EXPECT_EQ(designer::FileCodeFromDBKind(6), 0);
    EXPECT_EQ(designer::FileCodeFromDBKind(0), 0);
    // Code 0 meets the code != 0 guard, and 0x2010 matches no listed kind, so both give DB_NONE.
    EXPECT_EQ(designer::DBKindFromFileCode(0), DB_NONE);
    EXPECT_EQ(designer::DBKindFromFileCode(0x2010), DB_NONE);
}

TEST(GetFileDBKind, FlatHeadsCompoundFilesAndFailures) {
    Control c;
    struct Case {
        const char* name;
        std::string bytes;
        SHORT kind;
    };
    // The last two are not flat heads: one byte is too short for the two words, and the first two
    // letters of "hello" form no known code.
    const Case flat[] = {
        {"oracle", FlatHeadBytes(0x3010, 3, "ORCL"), DB_ORACLE},
        {"nec", FlatHeadBytes(0x4010, 2, "ST"), DB_NEC},
        {"fujitsu", FlatHeadBytes(0x1010, 3, "F"), DB_FUJITSU},
        {"db2", FlatHeadBytes(0x6010, 3, "D"), DB_DB2},
        {"odbc", FlatHeadBytes(0x5010, 3, "DSN"), DB_ODBC},
        {"sqlserver", FlatHeadBytes(0x7010, 3, "S"), DB_SQLSERVER},
        {"unknown", FlatHeadBytes(0x1234, 3, "S"), DB_NONE},
        {"one byte", std::string("\x10", 1), DB_NONE},
        {"text", "hello", DB_NONE},
    };
    for (const Case& t : flat) {
        const std::string path = c.Path(std::string(t.name) + ".kqf");
        testsupport::WriteFileBytes(path, t.bytes);
        // Preset to 99 so an output left unwritten fails the comparison.
        SHORT kind = 99;
        ASSERT_EQ(c.ctrl().GetFileDBKind(BSTR(path), &kind), S_OK);
        EXPECT_EQ(kind, t.kind) << t.name;
    }
    // Same name as the flat NEC case, so the compound file overwrites it; its kind comes from the
    // stored DBKind.
    const std::string compound = c.Path("nec.kqf");
    WriteCompound(compound, {.kind = DB_NEC});
    SHORT kind = 99;
    c.ctrl().GetFileDBKind(BSTR(compound), &kind);
    EXPECT_EQ(kind, DB_NEC);
    // A short or unknown head is kind 0 without a word; a missing file is told.
    EXPECT_TRUE(c.Boxes().empty());
    c.ctrl().GetFileDBKind(BSTR(c.Path("missing.kqf")), &kind);
    EXPECT_EQ(kind, DB_NONE);
    const std::vector<std::string> boxes = c.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind at position 0 checks that the box text starts with the quoted path and the not-found
    // message.
    EXPECT_EQ(boxes[0].rfind("'" + c.Path("missing.kqf") + "' が見つかりません。", 0), 0u);
}

// The flat head's server is read within its 36 bytes, NUL or not.
TEST(FileServer, FlatNamesWithinTheirField) {
    Control c;
    // Fills all 36 bytes with no NUL, so the name is the whole field.
    const std::string full(36, 'S');
    const struct {
        std::string bytes;
        std::string server;
    } cases[] = {
        {FlatHeadBytes(0x6010, 3, "DB2SRV"), "DB2SRV"},
        {FlatHeadBytes(0x6010, 3, full), full},
        {FlatHeadBytes(0x6010, 3, "\x93\x8c\x8b\x9e"), "東京"},  // CP932
        {FlatHeadBytes(0x6010, 3, "").substr(0, 10), ""},
    };
    for (const auto& t : cases) {
        const std::string path = c.Path("flat.kqf");
        testsupport::WriteFileBytes(path, t.bytes);
        std::string server = "?";
        // For each flat head the call returns false yet still fills in the server name.
        EXPECT_FALSE(c.ctrl().GetFileServerAndPassword(path, &server));
        EXPECT_EQ(server, t.server);
        LONG has = TRUE;
        // A flat head never reports a password.
        c.ctrl().IsExistPassword(BSTR(path), &has);
        EXPECT_FALSE(has);
    }
    const std::string compound = c.Path("a.kqf");
    WriteCompound(compound, {.server = "本社", .password = "pw"});
    std::string server;
    // The compound file with a password makes the call return true and gives its server.
    EXPECT_TRUE(c.ctrl().GetFileServerAndPassword(compound, &server));
    EXPECT_EQ(server, "本社");
    EXPECT_TRUE(c.Boxes().empty());
}

TEST(Passwords, CheckedExactlyAndAskedUntilRightOrCancelled) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {.password = "Secret"});
    LONG right = FALSE;
    c.ctrl().CheckPassword(BSTR(path), BSTR("Secret"), &right);
    EXPECT_TRUE(right);
    // Checking is case-sensitive: only the exact spelling passes.
    c.ctrl().CheckPassword(BSTR(path), BSTR("secret"), &right);
    EXPECT_FALSE(right);

    // Without messages the dialog comes back at once after a wrong entry.
    c.ctrl().put_DispMessage(FALSE);
    // Three answers queued: two wrong, then right, so the dialog must appear three times before
    // IDOK.
    c.Password("x");
    c.Password("secret");
    c.Password("Secret");
    EXPECT_EQ(c.ctrl().AskFilePassword(path), IDOK);
    EXPECT_EQ(c.rig.dialogs.shown.size(), 3u);
    EXPECT_EQ(c.rig.dialogs.shown[0].templateId, designer::kIddPassword);
    EXPECT_TRUE(c.Boxes().empty());

    c.ctrl().put_DispMessage(TRUE);
    // With messages on, the wrong entry shows one box before the dialog returns and is cancelled.
    c.Password("x");
    c.CancelPassword();
    EXPECT_EQ(c.ctrl().AskFilePassword(path), IDCANCEL);
    EXPECT_EQ(c.Boxes(),
              std::vector<std::string>{"パスワードが違います。もう一度入力してください。\n"
                                       "パスワードは大文字小文字が区別されます。"});
}

TEST(GetFileProperty, AnObjectOfTheFileOrNone) {
    Control c;
    const std::string path = c.Path("a.kqf");
    WriteCompound(path, {.server = "HR", .password = "pw", .commands = {"一", "二"}});
    ComPtr<IDispatch> got;
    // Cancelling the password dialog gives S_OK with no object.
    c.CancelPassword();
    ASSERT_EQ(c.ctrl().GetFileProperty(BSTR(path), got.put()), S_OK);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(c.rig.dialogs.shown.size(), 1u);

    // The right password yields a separate command file read from disk, holding the file's server
    // and commands.
    c.Password("pw");
    ASSERT_EQ(c.ctrl().GetFileProperty(BSTR(path), got.put()), S_OK);
    ASSERT_NE(got, nullptr);
    ComPtr<ICommandFile> file = got.As<ICommandFile>();
    EXPECT_EQ(filestest::FileServer(file.get()), "HR");
    EXPECT_EQ(filestest::CommandNames(file.get()), (std::vector<std::string>{"一", "二"}));
    // Not the control's file.
    EXPECT_NE(file.get(), c.file.get());

    const std::string flat = c.Path("old.kqf");
    testsupport::WriteFileBytes(flat, FlatHeadBytes(0x6010, 3, "HR"));
    // The flat file gives no object and asks for no password: the dialog count stays at two.
    ASSERT_EQ(c.ctrl().GetFileProperty(BSTR(flat), got.put()), S_OK);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(c.rig.dialogs.shown.size(), 2u);
}

// Reads the server through a fresh command file, so the answer reflects disk and not the control's
// open object.
std::string ServerOnDisk(const std::string& path) {
    ComPtr<ICommandFile> fresh;
    EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &fresh), S_OK);
    BSTR server;
    LONG has = FALSE;
    fresh->IsExistFilePassword(BSTR(path), &server, &has);
    return server.str();
}

TEST(SetFileDBName2, TheOpenFileAnotherFileAndRefusals) {
    Control c;
    ASSERT_TRUE(c.Connect("SALES"));
    const std::string open = c.Path("open.kqf");
    WriteCompound(open, {});
    SHORT result = 99;
    LONG ro = FALSE;
    c.ctrl().OpenCommandFile(BSTR(open), &ro, &result);
    ASSERT_EQ(result, 0);

    // The open file: only the object changes until it is saved.
    LONG done = FALSE;
    // Renaming the open file changes only the in-memory object; disk keeps SALES until it is
    // saved.
    ASSERT_EQ(c.ctrl().SetFileDBName2(BSTR(open), BSTR("NEWSRV"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(filestest::FileServer(c.file.get()), "NEWSRV");
    EXPECT_EQ(ServerOnDisk(open), "SALES");

    // Another file is written at once.
    const std::string other = c.Path("other.kqf");
    WriteCompound(other, {.commands = {"一", "二"}});
    // A file that is not open is rewritten at once.
    ASSERT_EQ(c.ctrl().SetFileDBName2(BSTR(other), BSTR("本社"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(ServerOnDisk(other), "本社");
    ComPtr<IDispatch> got;
    // The rewrite keeps both commands of the file.
    c.ctrl().GetFileProperty(BSTR(other), got.put());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(filestest::CommandNames(got.As<ICommandFile>().get()),
              (std::vector<std::string>{"一", "二"}));

    // A file with a password asks for it first; Cancel changes nothing.
    const std::string locked = c.Path("locked.kqf");
    WriteCompound(locked, {.password = "pw"});
    // Cancelling the password leaves done FALSE and the disk unchanged; the right password then
    // lets the rename through.
    c.CancelPassword();
    ASSERT_EQ(c.ctrl().SetFileDBName2(BSTR(locked), BSTR("X"), &done), S_OK);
    EXPECT_FALSE(done);
    EXPECT_EQ(ServerOnDisk(locked), "SALES");
    c.Password("pw");
    c.ctrl().SetFileDBName2(BSTR(locked), BSTR("X"), &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(ServerOnDisk(locked), "X");
    EXPECT_TRUE(c.Boxes().empty());
}

TEST(SetFileDBName2, AReadOnlyFileNamesTheItemOfTheKind) {
    Control c(DB_NEC);
    const std::string path = c.Path("ro.kqf");
    WriteCompound(path, {.kind = DB_NEC});
    ::chmod(path.c_str(), 0444);
    // Starts TRUE so the refusal's FALSE is seen.
    LONG done = TRUE;
    ASSERT_EQ(c.ctrl().SetFileDBName2(BSTR(path), BSTR("X"), &done), S_OK);
    EXPECT_FALSE(done);
    // With a DB_NEC control, the refusal's message names the item used for that kind.
    EXPECT_EQ(c.Boxes(),
              std::vector<std::string>{
                  "'" + path + "' は読み取り専用のため、ステーション名の変更はできません。"});
    EXPECT_EQ(ServerOnDisk(path), "SALES");
}

}  // namespace

namespace {

TEST(GetOpenFileName, TheDialogsRequestAndAnswer) {
    Control c;
    c.rig.dialogs.answers.push_back({IDOK, {"/data/b.kqf"}});
    BSTR chosen;
    ASSERT_EQ(c.ctrl().GetOpenFileName(FALSE, TRUE, BSTR("a.kqf"), &chosen), S_OK);
    EXPECT_EQ(chosen.str(), "/data/b.kqf");
    // A cancelled answer's path is ignored and the chosen name comes back empty.
    c.rig.dialogs.answers.push_back({IDCANCEL, {"/data/c.kqf"}});
    ASSERT_EQ(c.ctrl().GetOpenFileName(TRUE, FALSE, BSTR(""), &chosen), S_OK);
    EXPECT_EQ(chosen.str(), "");

    const auto& shown = c.rig.dialogs.shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].templateId, designer::kIddFileDialog);
    // Flags both requests carry; the first adds OFN_HIDEREADONLY.
    const DWORD always = designer::OFN_EXPLORER | designer::OFN_ENABLESIZING | 0x1800;
    // The first call's arguments give an open request whose filter includes macro files, with the
    // given name and default extension.
    EXPECT_EQ(shown[0].in,
              (std::vector<std::string>{
                  "open",
                  "Vantor コマンドファイル(*.kqf)|*.kqf|Vantor マクロファイル(*.vmq)|*.vmq|"
                  "すべてのﾌｧｲﾙ (*.*)|*.*||",
                  "kqf", "a.kqf", std::to_string(always | designer::OFN_HIDEREADONLY)}));
    // The second call's arguments give a save request whose filter lists only command files and
    // all files, with an empty name.
    EXPECT_EQ(shown[1].in,
              (std::vector<std::string>{
                  "save", "Vantor コマンドファイル(*.kqf)|*.kqf|すべてのﾌｧｲﾙ (*.*)|*.*||", "kqf",
                  "", std::to_string(always)}));
}

}  // namespace
