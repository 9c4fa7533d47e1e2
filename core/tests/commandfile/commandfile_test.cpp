// The command file: its commands, its compound-file form on disk and in
// memory, the lazy reading of commands and saving in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "com/errorinfo.h"
#include "command/commandinfo.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using memstg::Node;
using NodePtr = std::shared_ptr<Node>;

// A null name keeps the default name that NewCommand gave.
ComPtr<ICommandInfo> NewCommand(ICommandFile* file, const char* name) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->NewCommand(d.put()), S_OK);
    auto cmd = QueryAs<ICommandInfo>(d.get());
    EXPECT_TRUE(cmd);
    if (name) cmd->put_CommandName(BSTR(name));
    return cmd;
}

// A missing name still returns S_OK with a null pointer, so tests check for a miss by the pointer
// being empty.
ComPtr<ICommandInfo> GetCommand(ICommandFile* file, const char* name) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->GetCommand(BSTR(name), d.put()), S_OK);
    return QueryAs<ICommandInfo>(d.get());
}

// Names come back in the file's list order, by position.
std::vector<std::string> Names(ICommandFile* file) {
    LONG n = 0;
    file->GetCommandNum(&n);
    std::vector<std::string> names;
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        names.push_back(name.str());
    }
    return names;
}

BSTR DefaultFormOf(ICommandInfo* cmd) {
    BSTR text;
    cmd->get_DefaultForm(&text);
    return text;
}

// A file with commands A, B and C, each with its own default form.
ComPtr<ICommandFile> ThreeCommands() {
    // InitNew comes first, and the DB kind is set before the commands are made, so each new
    // command takes it.
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_ORACLE);
    for (const char* name : {"A", "B", "C"}) {
        auto cmd = NewCommand(file.get(), name);
        cmd->put_DefaultForm(BSTR((std::string("form of ") + name).c_str()));
    }
    return file;
}

ComPtr<ICommandFile> LoadFile(IStorage* stg, HRESULT expect = S_OK) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    EXPECT_EQ(Persist(file.get())->Load(stg), expect);
    return file;
}

TEST(CommandFile, NewCommandsAreNamedAndNumbered) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_FUJITSU);
    file->put_ServerRDB(RDB_AVX);
    // A command already named like the first default name is skipped.
    auto first = NewCommand(file.get(), nullptr);
    BSTR name;
    first->get_CommandName(&name);
    EXPECT_EQ(name, "新規コマンド1");
    first->put_CommandName(BSTR("新規コマンド2"));
    auto second = NewCommand(file.get(), nullptr);
    second->get_CommandName(&name);
    EXPECT_EQ(name, "新規コマンド3");

    // A command made by the file is marked new.
    LONG isNew = 0;
    second->get_New(&isNew);
    EXPECT_EQ(isNew, 1);
    DB_KIND kind = DB_NONE;
    // The DB kind and server RDB set on the file pass on to commands it makes.
    second->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_FUJITSU);
    RDB_KIND rdb = RDB_NONE;
    second->get_ServerRDB(&rdb);
    EXPECT_EQ(rdb, RDB_AVX);
    BSTR quote;
    second->get_QuoteChar(&quote);
    // Without a data object no quote character is given.
    EXPECT_EQ(quote, "");
    // The fresh command is not dirty itself, while the file counts as changed because it gained
    // commands.
    EXPECT_EQ(Persist(second.get())->IsDirty(), S_FALSE);
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_OK);

    EXPECT_EQ(GetCommand(file.get(), "新規コマンド2"), first);
    EXPECT_FALSE(GetCommand(file.get(), "新規コマンド1"));
    // none starts non-null so the call can be seen to set it to null; index 2 lies past the two
    // commands.
    BSTR none("x");
    file->GetCommandName(2, &none);
    EXPECT_TRUE(none.is_null());
}

TEST(CommandFile, AddCommandReplacesByNameAndKeepsTheSlot) {
    auto file = ThreeCommands();
    auto replacement = Create<ICommandInfo>(CLSID_CommandInfo);
    replacement->put_CommandName(BSTR("B"));
    replacement->put_DefaultForm(BSTR("new form"));
    LONG fRet = 0;
    // A command of the same name replaces the old one in the same list slot and reports 1.
    ASSERT_EQ(file->AddCommand(replacement.get(), &fRet), S_OK);
    EXPECT_EQ(fRet, 1);
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(GetCommand(file.get(), "B"), replacement);

    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), FALSE), S_OK);
    auto root = memstg::NodeOf(stg.get());
    // The replacement is saved under the old slot's identifier, Command2, and takes no new
    // identifier of its own.
    EXPECT_EQ(root->kids.count("Command2"), 1u);
    EXPECT_EQ(root->kids.count("Command4"), 0u);

    // Something that is not a command is refused.
    ASSERT_EQ(file->AddCommand(Create<IOutputInfo>(CLSID_OutputInfo).get(), &fRet), S_OK);
    EXPECT_EQ(fRet, 0);
    EXPECT_EQ(Names(file.get()).size(), 3u);
}

TEST(CommandFile, IdentifiersOfDeletedCommandsAreReused) {
    auto file = ThreeCommands();
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), FALSE), S_OK);
    auto root = memstg::NodeOf(stg.get());
    LONG fRet = 0;
    // The deleted command's sub-storage leaves the saved storage on the delete itself, not on the
    // next save.
    file->DeleteCommand(BSTR("B"), &fRet);
    EXPECT_EQ(fRet, 1);
    EXPECT_EQ(root->kids.count("Command2"), 0u);  // gone from the file at once
    // A second delete of the same name finds nothing and reports 0.
    file->DeleteCommand(BSTR("B"), &fRet);
    EXPECT_EQ(fRet, 0);
    // D takes identifier 1, freed by B.
    NewCommand(file.get(), "D")->put_DefaultForm(BSTR("form of D"));
    file->SetCommandPos(0, BSTR("D"));
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"D", "A", "C"}));
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), TRUE), S_OK);

    // D took identifier 1 and so the sub-storage Command2; the order and the
    // identifiers travel together.
    auto again = LoadFile(stg.get());
    EXPECT_EQ(Names(again.get()), (std::vector<std::string>{"D", "A", "C"}));
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "D").get()), "form of D");
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "C").get()), "form of C");
    std::string contents = root->kids.at("Contents")->data;
    // Contents ends with the count and then each command's identifier in list order: 3, then D 1,
    // A 0, C 2; identifier n is stored in sub-storage Command(n+1).
    EXPECT_EQ(contents.substr(contents.size() - 16), I32(3) + I32(1) + I32(0) + I32(2));
}

// Look-ups by name follow the commands' names as they are now, however the
// names and the list changed: renamed commands, two of one name (the first
// in the list wins), moves, deletions, replacements and copies.
TEST(CommandFile, CommandsAreFoundByTheirNameAsItIsNow) {
    auto file = ThreeCommands();
    auto a = GetCommand(file.get(), "A"), b = GetCommand(file.get(), "B"),
         c = GetCommand(file.get(), "C");
    ASSERT_TRUE(a && b && c);
    LONG fRet = 0;
    auto replacement = Create<ICommandInfo>(CLSID_CommandInfo);
    replacement->put_CommandName(BSTR("C"));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<const char*, ICommandInfo*>> found;
    };
    // The first X is the earliest in the list: after A is also renamed X the list holds A, B, C,
    // and moving the first X last gives B, C, A. The replacement takes C's slot ahead of A, so
    // after a copies the replacement and is named C as well, C still finds the replacement.
    const Step steps[] = {
        {"B renamed X", [&] { b->put_CommandName(BSTR("X")); }, {{"B", nullptr}, {"X", b.get()}}},
        {"A renamed X too",
         [&] { a->put_CommandName(BSTR("X")); },
         {{"A", nullptr}, {"X", a.get()}}},
        {"the first X moved last",
         [&] { file->SetCommandPos(2, BSTR("X")); },
         {{"X", b.get()}, {"C", c.get()}}},
        {"the first X deleted",
         [&] { file->DeleteCommand(BSTR("X"), &fRet); },
         {{"X", a.get()}, {"B", nullptr}}},
        {"a command deleted and renamed", [&] { b->put_CommandName(BSTR("Z")); }, {{"Z", nullptr}}},
        {"C replaced",
         [&] { file->AddCommand(replacement.get(), &fRet); },
         {{"C", replacement.get()}}},
        {"the replaced one renamed",
         [&] { c->put_CommandName(BSTR("Old")); },
         {{"Old", nullptr}, {"C", replacement.get()}}},
        {"a copy of another taken",
         [&] { a->Duplicate(replacement.get(), &fRet); },
         {{"X", nullptr}, {"C", replacement.get()}}},
        {"renamed back",
         [&] { a->put_CommandName(BSTR("A")); },
         {{"A", a.get()}, {"C", replacement.get()}}},
    };
    // Each step changes the file, then every listed name is looked up; a null expected pointer
    // means the name must not be found.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (auto& [name, command] : step.found)
            EXPECT_EQ(GetCommand(file.get(), name).get(), command) << name;
    }
    // Commands outlive their file; renaming them then touches nothing of it.
    file = nullptr;
    a->put_CommandName(BSTR("after"));
}

// Building a large file adds each command at a cost of its own, and every
// command is found by name.
TEST(CommandFile, ManyNewCommandsAreFoundByName) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    std::vector<ComPtr<ICommandInfo>> made;
    // Three thousand commands, each with a distinct name.
    for (int i = 0; i < 3000; ++i) {
        made.push_back(NewCommand(file.get(), ("コマンド" + std::to_string(i)).c_str()));
    }
    // Every 299th command is looked up, which covers the start, the middle and near the end of the
    // list.
    for (int i = 0; i < 3000; i += 299) {
        EXPECT_EQ(GetCommand(file.get(), ("コマンド" + std::to_string(i)).c_str()), made[i]);
    }
    LONG fRet = 0;
    // The delete frees identifier 5, the one that the next new command takes.
    file->DeleteCommand(BSTR("コマンド5"), &fRet);
    auto again = NewCommand(file.get(), "again");
    // The identifier of the deleted command is taken first.
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), FALSE), S_OK);
    auto loaded = LoadFile(stg.get());
    // again is last in the list though it holds an older identifier, so list order and identifiers
    // do not coincide.
    EXPECT_EQ(Names(loaded.get()).back(), "again");
    // Identifier 5 is stored in sub-storage Command6.
    EXPECT_EQ(memstg::NodeOf(stg.get())->kids.count("Command6"), 1u);
}

// The whole road: created, saved to disk, opened again, read command by
// command on first use, and saved in place writing only what changed.
TEST(CommandFile, DiskRoundTripWithLazyReadAndSaveInPlace) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "roundtrip.kqf").string();
    {
        auto file = ThreeCommands();
        file->put_Author(BSTR("山田"));
        file->put_Server(BSTR("orcl"));
        file->put_HideTree(1);
        ComPtr<IStorage> root;
        // A compound file on disk, created new and opened exclusively for writing.
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        // The save lands in the file only after Commit.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        // A save to a storage clears the file's dirty state.
        EXPECT_EQ(Persist(file.get())->IsDirty(), S_FALSE);
    }

    // The probe answers from the file's header on disk without loading it.
    auto probe = Create<ICommandFile>(CLSID_CommandFile);
    DB_KIND kind = DB_NONE;
    probe->GetFileDBKind(BSTR(path.c_str()), &kind);
    EXPECT_EQ(kind, DB_ORACLE);
    LONG fRet = 0;
    probe->IsHideTreeFile(BSTR(path.c_str()), &fRet);
    EXPECT_EQ(fRet, 1);

    ComPtr<IStorage> root;
    // Opened transacted, so the save in place reaches disk only on Commit.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr,
                             STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             root.put()),
              S_OK);
    auto file = LoadFile(root.get());
    BSTR author;
    file->get_Author(&author);
    EXPECT_EQ(author, "山田");
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"A", "B", "C"}));

    // B is read in full only here, on first use.
    auto b = GetCommand(file.get(), "B");
    EXPECT_EQ(DefaultFormOf(b.get()), "form of B");
    b->put_DefaultForm(BSTR("changed"));
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_OK);
    // TRUE means the same storage it was loaded from, so the save happens in place.
    ASSERT_EQ(Persist(file.get())->Save(root.get(), TRUE), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // Both are released before reopening, because the storage was opened exclusively.
    root = nullptr;
    file = nullptr;

    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto reread = LoadFile(root.get());
    EXPECT_EQ(DefaultFormOf(GetCommand(reread.get(), "A").get()), "form of A");
    EXPECT_EQ(DefaultFormOf(GetCommand(reread.get(), "B").get()), "changed");
    EXPECT_EQ(DefaultFormOf(GetCommand(reread.get(), "C").get()), "form of C");
}

// Collects all of the command's output. status takes the wait status from pclose, so 0 means the
// command exited with 0; if popen fails status is left as the caller set it.
std::string Shell(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    *status = ::pclose(p);
    return out;
}

// Command files are ordinary compound files: an independent reader (libgsf's
// gsf tool) lists them and reads their streams as we do.
TEST(CommandFile, AnIndependentReaderReadsTheFile) {
    // The test needs the gsf tool on the PATH and fails with the message below if it is absent.
    ASSERT_EQ(std::system("command -v gsf >/dev/null 2>&1"), 0)
        << "the gsf tool (Debian libgsf-bin) is needed";
    testsupport::TempFolder dir;
    const std::string path = (dir / "gsf.kqf").string();
    {
        auto file = ThreeCommands();
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    int status = -1;
    // stderr goes into the listing too, so only lines of the expected form are taken below.
    std::istringstream list(Shell("gsf list '" + path + "' 2>&1", &status));
    ASSERT_EQ(status, 0);
    std::vector<std::string> storages, streams;
    for (std::string line; std::getline(list, line);) {
        // A listed entry has its kind letter first and a space second: d for a storage, f for a
        // stream; the name is the last word of the line.
        if (line.size() < 2 || line[1] != ' ') continue;
        std::string name = line.substr(line.find_last_of(' ') + 1);
        // The root storage itself is listed too, so it is left out.
        if (line[0] == 'd' && name != "*root*") storages.push_back(name);
        if (line[0] == 'f') streams.push_back(name);
    }
    for (const char* name : {"Command1", "Command2", "Command3"}) {
        EXPECT_NE(std::find(storages.begin(), storages.end(), name), storages.end()) << name;
    }
    ASSERT_FALSE(streams.empty());

    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    for (const std::string& stream : streams) {
        // Open the stream through our own reader, storage by storage.
        ComPtr<IStorage> at = root;
        std::string rest = stream;
        // Stream names come as paths joined by '/', so each part before the last is opened as a
        // sub-storage in turn.
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos;) {
            ComPtr<IStorage> sub;
            ASSERT_EQ(at->OpenStorage(rest.substr(0, slash).c_str(), nullptr,
                                      STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
                      S_OK)
                << stream;
            at = sub;
            rest = rest.substr(slash + 1);
        }
        ComPtr<IStream> stm;
        ASSERT_EQ(
            at->OpenStream(rest.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stm.put()),
            S_OK)
            << stream;
        std::string ours;
        char buf[4096];
        // Reads until Read fails or gives 0 bytes.
        for (ULONG n = 0; SUCCEEDED(stm->Read(buf, sizeof buf, &n)) && n > 0;) ours.append(buf, n);
        // The tool's bytes and ours must match exactly.
        EXPECT_EQ(Shell("gsf cat '" + path + "' '" + stream + "' 2>/dev/null", &status), ours)
            << stream;
        EXPECT_EQ(status, 0) << stream;
    }
}

// Saving in place rewrites only the commands that changed; the others keep
// the very streams they had.
TEST(CommandFile, SaveInPlaceWritesOnlyChangedCommands) {
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    auto root = memstg::NodeOf(stg.get());
    // Compares stream nodes by pointer: the same node means the stream was not written again.
    auto contentsOf = [&](const char* sub) { return root->kids.at(sub)->kids.at("Contents"); };
    auto a = contentsOf("Command1"), b = contentsOf("Command2"), c = contentsOf("Command3");

    auto file = LoadFile(stg.get());
    // Read in full but left unchanged, so it is not rewritten.
    GetCommand(file.get(), "A");  // read in full, not changed
    GetCommand(file.get(), "B")->put_DefaultForm(BSTR("changed"));
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), TRUE), S_OK);
    EXPECT_EQ(contentsOf("Command1"), a);
    EXPECT_NE(contentsOf("Command2"), b);
    EXPECT_EQ(contentsOf("Command3"), c);
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_FALSE);

    // Saved elsewhere, every command is read in full and written.
    auto other = memstg::NewStorage();
    // A save to another storage makes every command be read in full and written there.
    ASSERT_EQ(Persist(file.get())->Save(other.get(), FALSE), S_OK);
    auto copy = LoadFile(other.get());
    for (const char* name : {"A", "C"}) {
        EXPECT_EQ(DefaultFormOf(GetCommand(copy.get(), name).get()),
                  BSTR((std::string("form of ") + name).c_str()));
    }
}

// Load reads only each command's header part; the rest is read from the
// storage when the command is first asked for.
TEST(CommandFile, CommandsAreReadInFullOnFirstUse) {
    auto stg = memstg::NewStorage();
    auto source = ThreeCommands();
    ASSERT_EQ(Persist(source.get())->Save(stg.get(), FALSE), S_OK);
    auto root = memstg::NodeOf(stg.get());

    auto file = LoadFile(stg.get());
    // What lies in storage after Load is what the first use reads.
    auto edited = Create<ICommandInfo>(CLSID_CommandInfo);
    edited->put_CommandName(BSTR("B"));
    edited->put_DefaultForm(BSTR("edited on disk"));
    auto sub = memstg::NewStorage();
    ASSERT_EQ(Persist(edited.get())->Save(sub.get(), TRUE), S_OK);
    root->kids["Command2"] = memstg::NodeOf(sub.get());
    EXPECT_EQ(DefaultFormOf(GetCommand(file.get(), "B").get()), "edited on disk");

    // A command whose storage went missing keeps its header part and is
    // answered; saving it elsewhere would drop its body and is refused.
    root->kids.erase("Command3");
    auto c = GetCommand(file.get(), "C");
    ASSERT_TRUE(c);
    // The header still names C, but its body is gone, so the default form comes back null.
    EXPECT_TRUE(DefaultFormOf(c.get()).is_null());
    auto other = memstg::NewStorage();
    // The refused save leaves the file dirty.
    EXPECT_EQ(Persist(file.get())->Save(other.get(), FALSE), STG_E_READFAULT);
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_OK);
}

// A file read back lists its commands before any is made: what is put on
// the file, moved, renamed or replaced meanwhile holds for the commands made
// afterwards, and a save in place keeps the ones never made as they were.
TEST(CommandFile, CommandsNotYetMadeFollowTheFile) {
    auto stg = memstg::NewStorage();
    {
        auto source = ThreeCommands();
        GetCommand(source.get(), "B")->put_CommandKind(ZAN_COM_USER);
        ASSERT_EQ(Persist(source.get())->Save(stg.get(), FALSE), S_OK);
    }
    auto root = memstg::NodeOf(stg.get());
    // The node of C's stream as saved, kept to see whether the save in place writes it again.
    auto storedC = root->kids.at("Command3")->kids.at("Contents");

    auto file = LoadFile(stg.get());
    SHORT kind = 0;
    // The kind is answered from the header without making B.
    file->GetCommandKind(BSTR("B"), &kind);
    EXPECT_EQ(kind, ZAN_COM_USER);
    // Set on the file before C is made.
    file->put_QueryTimeOut(45);
    file->put_ServerOS(SV_NT);

    LONG fRet = 0;
    file->SetCommandPos(0, BSTR("C"));
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"C", "A", "B"}));
    auto a = GetCommand(file.get(), "A");
    ASSERT_TRUE(a);
    // Renaming a command that has been made takes effect at once: the old name finds nothing.
    a->put_CommandName(BSTR("A2"));
    EXPECT_FALSE(GetCommand(file.get(), "A"));
    EXPECT_EQ(GetCommand(file.get(), "A2"), a);
    auto replacement = Create<ICommandInfo>(CLSID_CommandInfo);
    replacement->put_CommandName(BSTR("B"));
    replacement->put_DefaultForm(BSTR("replaced"));
    file->AddCommand(replacement.get(), &fRet);
    EXPECT_EQ(GetCommand(file.get(), "B"), replacement);

    // C, made only now, takes the timeout and server OS put on the file before, and its body from
    // storage.
    auto c = GetCommand(file.get(), "C");
    ASSERT_TRUE(c);
    SHORT timeout = 0;
    c->get_QueryTimeOut(&timeout);
    SERVEROS_KIND os = SV_NONE;
    c->get_ServerOS(&os);
    EXPECT_EQ(timeout, 45);
    EXPECT_EQ(os, SV_NT);
    EXPECT_EQ(DefaultFormOf(c.get()), "form of C");

    ASSERT_EQ(Persist(file.get())->Save(stg.get(), TRUE), S_OK);
    // C was made but not changed, so its stream is the very node stored before.
    EXPECT_EQ(root->kids.at("Command3")->kids.at("Contents"), storedC);
    auto again = LoadFile(stg.get());
    // The move, the rename and the replacement all survive the save.
    EXPECT_EQ(Names(again.get()), (std::vector<std::string>{"C", "A2", "B"}));
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "C").get()), "form of C");
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "A2").get()), "form of A");
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "B").get()), "replaced");

    // A kind put on the file is stored with every command, made or not.
    auto unread = LoadFile(stg.get());
    // Set on a file none of whose commands has been made.
    unread->put_RDBKind(RDB_ORACLE);
    // The save in place writes the RDB kind into each command's stream, so every command is
    // written even though none was made.
    ASSERT_EQ(Persist(unread.get())->Save(stg.get(), TRUE), S_OK);
    auto third = LoadFile(stg.get());
    for (const char* name : {"C", "A2", "B"}) {
        RDB_KIND rdb = RDB_NONE;
        GetCommand(third.get(), name)->get_RDBKind(&rdb);
        EXPECT_EQ(rdb, RDB_ORACLE) << name;
    }
}

TEST(CommandFile, LoadingTwiceDoesNotDoubleTheCommands) {
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    auto file = LoadFile(stg.get());
    // A second Load replaces the list rather than adding to it.
    ASSERT_EQ(Persist(file.get())->Load(stg.get()), S_OK);
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"A", "B", "C"}));
    NewCommand(file.get(), "D");
    auto stg2 = memstg::NewStorage();
    ASSERT_EQ(Persist(file.get())->Save(stg2.get(), FALSE), S_OK);
    // The reloaded commands hold identifiers 0 to 2, so D takes 3 and the sub-storage Command4.
    EXPECT_EQ(memstg::NodeOf(stg2.get())->kids.count("Command4"), 1u);
}

// The root "Contents" of a file, written by hand.
std::string RootContents(int version, long long count, const std::string& ids) {
    // The leading 16-bit values are the fixed mark and the version; from version 0x1000 on a
    // connect-option string follows the four strings. The count is written as a 32-bit value and
    // the identifier list is appended after it.
    std::string s = I16(0x3010) + I16(version) + Str("srv") + Str("me") + Str(nullptr) + Str("pw");
    if (version >= 0x1000) s += Str("opt");
    s += I32(1) + I32(DB_ORACLE) + I32(-1) + I32(-1) + I32(-1) + I32(-1) + I32(count) + ids;
    return s;
}

// The command is saved in a storage of its own, with its name also as its default form.
NodePtr CommandNode(const char* name) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_CommandName(BSTR(name));
    cmd->put_DefaultForm(BSTR(name));
    auto stg = memstg::NewStorage();
    EXPECT_EQ(Persist(cmd.get())->Save(stg.get(), TRUE), S_OK);
    return memstg::NodeOf(stg.get());
}

TEST(CommandFile, NewerFileIsRefusedAndLeavesTheObjectAsItWas) {
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    auto file = LoadFile(stg.get());
    file->put_Author(BSTR("kept"));

    auto newer = memstg::NewStorage();
    // Version 0x1201 is one past the newest known, 0x1200.
    memstg::NodeOf(newer.get())->kids["Contents"] = std::make_shared<Node>();
    memstg::NodeOf(newer.get())->kids["Contents"]->data = RootContents(0x1201, 0, "");
    // Load fails with E_FAIL and leaves an error info object behind for the caller.
    ASSERT_EQ(Persist(file.get())->Load(newer.get()), E_FAIL);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR text;
    info->GetDescription(&text);
    EXPECT_EQ(text,
              "このファイルは、新しいバージョンのコマンドファイルです。\n"
              "リリースアップまたはバージョンアップを行ってください。");
    GUID iid;
    info->GetGUID(&iid);
    // The error info names the command file interface as its source.
    EXPECT_EQ(iid, IID_ICommandFile);

    BSTR author;
    file->get_Author(&author);
    // The refused load changed nothing: the author set before, the list and the storage used for
    // later reads all stay.
    EXPECT_EQ(author, "kept");
    EXPECT_EQ(Names(file.get()), (std::vector<std::string>{"A", "B", "C"}));
    // Still reading from the storage it was loaded from.
    EXPECT_EQ(DefaultFormOf(GetCommand(file.get(), "C").get()), "form of C");

    // The newest version this reader knows loads.
    memstg::NodeOf(newer.get())->kids["Contents"]->data = RootContents(0x1200, 0, "");
    // With the newest known version and a count of 0 the load succeeds and empties the list.
    EXPECT_EQ(Persist(file.get())->Load(newer.get()), S_OK);
    EXPECT_TRUE(Names(file.get()).empty());
}

// Files without an identifier list hold their commands in Command1,
// Command2, ... up to the first missing one, whatever count they claim: a
// huge count costs nothing (it once filled memory for every counted entry).
TEST(CommandFile, OlderHeadersAndIdentifiers) {
    struct Case {
        const char* what;
        int version;
        std::string ids;
        std::vector<std::string> names;
        const char* connectOption;
        long long count = 2;
        bool firstMissing = false;
    } cases[] = {
        {"no identifier list", 0x0700, "", {"X", "Y"}, nullptr},
        {"no identifier list, largest count", 0x0700, "", {"X", "Y"}, nullptr, 0x7FFFFFFF},
        {"no identifier list, first command missing", 0x0700, "", {}, nullptr, 2, true},
        {"identifiers", 0x0701, I32(1) + I32(0), {"Y", "X"}, nullptr},
        {"no connect option", 0x0FFF, I32(0) + I32(1), {"X", "Y"}, nullptr},
        {"connect option", 0x1000, I32(0) + I32(1), {"X", "Y"}, "opt"},
        {"repeated identifier", 0x1200, I32(0) + I32(0), {}, "opt"},
        {"negative identifier", 0x1200, I32(-1) + I32(0), {}, "opt"},
        {"count beyond the stream", 0x1200, I32(0), {}, "opt"},
        {"largest count beyond the stream", 0x1200, I32(0) + I32(1), {}, "opt", 0x7FFFFFFF},
    };
    // Each case loads with S_OK, even when no commands are taken; names then come back empty. With
    // identifiers 1, 0 the first command is Command2, so the list is Y, X.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stg = memstg::NewStorage();
        auto root = memstg::NodeOf(stg.get());
        root->kids["Contents"] = std::make_shared<Node>();
        root->kids["Contents"]->data = RootContents(c.version, c.count, c.ids);
        // For firstMissing there is no Command1, so without an identifier list nothing is read,
        // though Command2 exists.
        if (!c.firstMissing) root->kids["Command1"] = CommandNode("X");
        root->kids["Command2"] = CommandNode("Y");
        auto file = LoadFile(stg.get());
        EXPECT_EQ(Names(file.get()), c.names);
        BSTR option;
        file->get_ConnectOption(&option);
        EXPECT_EQ(option, BSTR(c.connectOption));
        BSTR server;
        file->get_Server(&server);
        EXPECT_EQ(server, "srv");
        // New commands are numbered after the commands the file holds.
        if (c.names.size() == 2) {
            BSTR name;
            NewCommand(file.get(), nullptr)->get_CommandName(&name);
            EXPECT_EQ(name, "新規コマンド3");
        }
    }
}

// A command as files from 0x0901 to 0x1101 store it (no union fields).
NodePtr OlderCommandNode(const char* name) {
    // Builds a command stream by hand in the field layout those versions use.
    std::string s = I32(DB_ORACLE) + I32(-1) + I32(-1) + I32(0) + Str("\"") + I32(0) + Str(name);
    s += I32(0) + I32(0) + Str(nullptr) + I32(0) + I32(0) + Str(nullptr) + I32(0) + Str(nullptr) +
         I32(0) + Str(nullptr) + I32(0) + I32(0) + I32(0) + Str(nullptr) + Str(nullptr) + I32(0) +
         I16(0);  // output settings
    s += Str(name) + Str(nullptr) + I32(0) + I32(0) + Str(nullptr) + I32(0) + I16(0);
    s += I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(0);  // no collections
    auto contents = std::make_shared<Node>();
    contents->data = s;
    auto node = std::make_shared<Node>();
    // The node is marked as a storage, as the Command entries of a file must be.
    node->isStorage = true;
    node->kids["Contents"] = contents;
    return node;
}

// A file of an older version saved in place is written whole, and the
// header in the newest layout.
TEST(CommandFile, OlderFileSavedInPlaceIsWrittenWhole) {
    auto stg = memstg::NewStorage();
    auto root = memstg::NodeOf(stg.get());
    root->kids["Contents"] = std::make_shared<Node>();
    root->kids["Contents"]->data = RootContents(0x0FFF, 2, I32(0) + I32(1));
    root->kids["Command1"] = OlderCommandNode("X");
    root->kids["Command2"] = OlderCommandNode("Y");
    auto before = root->kids["Command2"]->kids["Contents"];
    auto file = LoadFile(stg.get());
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), TRUE), S_OK);
    // Command2 was never changed, yet its stream is a new node because an older file is written
    // whole.
    EXPECT_NE(root->kids["Command2"]->kids["Contents"], before);
    // The header now carries the newest version, 0x1200.
    EXPECT_EQ(root->kids["Contents"]->data.substr(0, 4), I16(0x3010) + I16(0x1200));
    auto again = LoadFile(stg.get());
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "Y").get()), "Y");
}

// A save that fails is reported; the file stays dirty and the commands not
// written stay marked, so the next save writes them.
TEST(CommandFile, FailingSaveIsReported) {
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    auto root = memstg::NodeOf(stg.get());
    auto file = LoadFile(stg.get());
    GetCommand(file.get(), "C")->put_DefaultForm(BSTR("changed"));
    NewCommand(file.get(), "D");

    for (const char* element : {"Contents", "Command4"}) {
        SCOPED_TRACE(element);
        // A failure is injected when the named element is created: first the root Contents, then
        // the sub-storage that D needs.
        memstg::faults().failCreate = element;
        EXPECT_EQ(Persist(file.get())->Save(stg.get(), TRUE), STG_E_ACCESSDENIED);
        // Faults are reset after each case so the next save runs normally.
        memstg::faults() = {};
        EXPECT_EQ(Persist(file.get())->IsDirty(), S_OK);
    }
    // A budget of 40 written bytes runs out during the save and gives STG_E_MEDIUMFULL.
    memstg::faults().writeBudget = 40;
    EXPECT_EQ(Persist(file.get())->Save(stg.get(), TRUE), STG_E_MEDIUMFULL);
    memstg::faults() = {};
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_OK);

    // With no faults the next save writes everything still marked, D included.
    ASSERT_EQ(Persist(file.get())->Save(stg.get(), TRUE), S_OK);
    EXPECT_EQ(Persist(file.get())->IsDirty(), S_FALSE);
    auto again = LoadFile(stg.get());
    EXPECT_EQ(Names(again.get()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(DefaultFormOf(GetCommand(again.get(), "C").get()), "changed");
    EXPECT_EQ(root->kids.count("Command4"), 1u);
}

TEST(CommandFile, CancelUpdateRestoresTheLastSavedState) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    SHORT nRet = 0;
    auto cmd = NewCommand(file.get(), "A");
    cmd->put_DefaultForm(BSTR("saved"));
    // SaveCommand records the command's present state as the one CancelUpdate goes back to.
    file->SaveCommand(cmd.get());
    EXPECT_EQ(Persist(cmd.get())->IsDirty(), S_FALSE);
    cmd->put_DefaultForm(BSTR("edited"));
    // Mode 0 restores the recorded state, returns 0 and leaves the command clean.
    ASSERT_EQ(file->CancelUpdate(0, cmd.get(), &nRet), S_OK);
    EXPECT_EQ(nRet, 0);
    EXPECT_EQ(DefaultFormOf(cmd.get()), "saved");
    EXPECT_EQ(Persist(cmd.get())->IsDirty(), S_FALSE);
    // Mode 7, a null command and a file that never saved the command each give -1.
    file->CancelUpdate(7, cmd.get(), &nRet);
    EXPECT_EQ(nRet, -1);
    file->CancelUpdate(0, nullptr, &nRet);
    EXPECT_EQ(nRet, -1);
    auto fresh = Create<ICommandFile>(CLSID_CommandFile);
    fresh->CancelUpdate(0, cmd.get(), &nRet);
    EXPECT_EQ(nRet, -1);
}

TEST(CommandFile, HeaderQueriesOnPaths) {
    testsupport::TempFolder dir;
    const std::string withPassword = (dir / "password.kqf").string();
    const std::string without = (dir / "nopassword.kqf").string();
    for (const auto& [path, password] :
         {std::pair{withPassword, "secret"}, std::pair{without, ""}}) {
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        Persist(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_DB2);
        file->put_Server(BSTR("db2srv"));
        // The second file gets an empty password, which counts as no password.
        file->put_Password(BSTR(password));
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const std::string flat = (dir / "flat.kqf").string();
    FILE* f = std::fopen(flat.c_str(), "wb");
    ASSERT_TRUE(f);
    // A plain file, not a compound file, so every query answers as for no file.
    std::fputs("\x10\x30\x03\x00 not a compound file", f);
    std::fclose(f);

    // A FIFO answers as a missing file, at once: a regression waits for a
    // writer until the alarm ends the test.
    const std::string fifo = (dir / "fifo.kqf").string();
    // Opening a FIFO for reading blocks until a writer appears, and the alarm set below ends the
    // test if a query waits on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    auto probe = Create<ICommandFile>(CLSID_CommandFile);
    struct Case {
        std::string path;
        DB_KIND kind;
        LONG hasPassword;
        const char* server;
        LONG emptyMatches, secretMatches;
    } cases[] = {
        {withPassword, DB_DB2, 1, "db2srv", 0, 1},
        {without, DB_DB2, 0, "db2srv", 1, 0},
        {flat, DB_NONE, 0, nullptr, 0, 0},
        {(dir / "missing.kqf").string(), DB_NONE, 0, nullptr, 0, 0},
        {fifo, DB_NONE, 0, nullptr, 0, 0},
    };
    ::alarm(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BSTR path(c.path.c_str());
        // kind starts as Oracle, so the DB_NONE answer for bad paths can be seen.
        DB_KIND kind = DB_ORACLE;
        probe->GetFileDBKind(path, &kind);
        EXPECT_EQ(kind, c.kind);
        LONG fRet = -1;
        BSTR server;
        // The server comes back only from a readable file; otherwise it is null.
        probe->IsExistFilePassword(path, &server, &fRet);
        EXPECT_EQ(fRet, c.hasPassword);
        EXPECT_EQ(server, BSTR(c.server));
        // An empty password matches only the file that has none.
        probe->CheckFilePassword(path, BSTR(""), &fRet);
        EXPECT_EQ(fRet, c.emptyMatches);
        probe->CheckFilePassword(path, BSTR("secret"), &fRet);
        EXPECT_EQ(fRet, c.secretMatches);
        probe->IsHideTreeFile(path, &fRet);
        EXPECT_EQ(fRet, 0);
    }
    ::alarm(0);
    // Without a path the object answers about itself.
    probe->put_Password(BSTR("own"));
    LONG fRet = 0;
    // An empty path asks about the object itself; the server pointer may be null.
    probe->IsExistFilePassword(BSTR(""), nullptr, &fRet);
    EXPECT_EQ(fRet, 1);
    // A null path also asks about the object itself.
    probe->CheckFilePassword(BSTR(), BSTR("own"), &fRet);
    EXPECT_EQ(fRet, 1);
}

TEST(CommandFile, PropertiesReachTheCommands) {
    auto file = ThreeCommands();
    auto a = GetCommand(file.get(), "A");
    // Set after A was made, and A still sees them.
    file->put_QueryTimeOut(45);
    file->put_ServerOS(SV_NT);
    SHORT timeout = 0;
    a->get_QueryTimeOut(&timeout);
    EXPECT_EQ(timeout, 45);
    SERVEROS_KIND os = SV_NONE;
    a->get_ServerOS(&os);
    EXPECT_EQ(os, SV_NT);
    SHORT kind = 0;
    a->put_CommandKind(ZAN_COM_USER);
    file->GetCommandKind(BSTR("A"), &kind);
    EXPECT_EQ(kind, ZAN_COM_USER);
    // An unknown name gives -1.
    file->GetCommandKind(BSTR("none"), &kind);
    EXPECT_EQ(kind, -1);

    // Late binding reaches the same members by DISPID.
    VARIANT result;
    DISPPARAMS none{};
    ASSERT_EQ(file->Invoke(15, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 3);
}

}  // namespace

namespace {

using coretest::FakeVantorData;

// Returns the first owner the data object marks as the command owner, or null if there is none.
ComPtr<IOwnerInfo> CommandOwner(FakeVantorData* data) {
    for (IOwnerInfo* owner : data->m_Owners) {
        LONG isCommandOwner = 0;
        owner->get_CommandOwner(&isCommandOwner);
        if (isCommandOwner) return owner;
    }
    return nullptr;
}

// True when the command owner exists and lists a table of that name.
bool HasCommandTable(FakeVantorData* data, const char* name) {
    ComPtr<IOwnerInfo> owner = CommandOwner(data);
    ComPtr<IDispatch> table;
    if (owner) owner->GetTable(BSTR(name), table.put());
    return static_cast<bool>(table);
}

TEST(CommandFile, DataObjectGivesNewCommandsTheirSettings) {
    auto data = FakeVantorData::Make();
    data->m_AutoCommit = 1;
    data->m_QuoteChar = BSTR("`");
    data->m_CommandOwnerName = BSTR("CMDS");
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    file->put_VantorData(data->Dispatch());
    ComPtr<IDispatch> held;
    file->get_VantorData(held.put());
    // The data object is held as the very object given, not as a copy.
    EXPECT_TRUE(IsSameObject(held.get(), data->Dispatch()));

    // A command made after the data object is set takes its auto-commit, quote character and
    // command owner name.
    auto cmd = NewCommand(file.get(), nullptr);
    LONG autoCommit = 0;
    cmd->get_AutoCommit(&autoCommit);
    EXPECT_EQ(autoCommit, 1);
    BSTR text;
    cmd->get_QuoteChar(&text);
    EXPECT_EQ(text, "`");
    cmd->get_CommandOwnerName(&text);
    EXPECT_EQ(text, "CMDS");

    // Anything else is no data object.
    file->put_VantorData(Create<IOutputInfo>(CLSID_OutputInfo).get());
    file->get_VantorData(held.put());
    EXPECT_FALSE(held);
}

// The data object lists the file's commands as tables; renaming and
// deleting a command, and starting a new file, keep that list in step.
TEST(CommandFile, CommandTablesFollowTheCommands) {
    auto data = FakeVantorData::Make();
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    file->put_VantorData(data->Dispatch());
    auto cmd = NewCommand(file.get(), "A");
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_TableName(BSTR("A"));
    LONG fRet = 0;
    // Registers command A as a table with the data object.
    data->AddTableCommand(table.get(), &fRet);
    ASSERT_TRUE(HasCommandTable(data.get(), "A"));

    // Renaming the command renames its table too.
    cmd->put_CommandName(BSTR("B"));
    EXPECT_FALSE(HasCommandTable(data.get(), "A"));
    EXPECT_TRUE(HasCommandTable(data.get(), "B"));
    file->DeleteCommand(BSTR("B"), &fRet);
    EXPECT_EQ(fRet, 1);
    EXPECT_FALSE(HasCommandTable(data.get(), "B"));

    ASSERT_TRUE(CommandOwner(data.get()));
    // InitNew starts a new file and removes the command owner altogether.
    Persist(file.get())->InitNew(nullptr);
    EXPECT_FALSE(CommandOwner(data.get()));

    // Loading a file offers each of its commands; an added command takes
    // the place of the table of its name.
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    // Loading offers each command as a table.
    ASSERT_EQ(Persist(file.get())->Load(stg.get()), S_OK);
    for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(HasCommandTable(data.get(), name));
    auto added = Create<ICommandInfo>(CLSID_CommandInfo);
    added->put_CommandName(BSTR("D"));
    file->AddCommand(added.get(), &fRet);
    EXPECT_TRUE(HasCommandTable(data.get(), "D"));
    LONG tables = 0;
    CommandOwner(data.get())->GetTableNum(&tables);
    // Four tables: the three loaded and D, each listed once.
    EXPECT_EQ(tables, 4);
}

TEST(CommandFile, RenameSchemaReadsEveryCommandInFull) {
    auto stg = memstg::NewStorage();
    ASSERT_EQ(Persist(ThreeCommands().get())->Save(stg.get(), FALSE), S_OK);
    auto file = LoadFile(stg.get());
    LONG fRet = 0;
    // Reports 1 after reading every command in full.
    ASSERT_EQ(file->RenameSchema(BSTR("SCOTT"), BSTR("TIGER"), &fRet), S_OK);
    EXPECT_EQ(fRet, 1);
    // Every command was read in full on the way: a save elsewhere needs no
    // storage of the old file any more.
    memstg::NodeOf(stg.get())->kids.clear();
    auto other = memstg::NewStorage();
    EXPECT_EQ(Persist(file.get())->Save(other.get(), FALSE), S_OK);
    EXPECT_EQ(DefaultFormOf(GetCommand(LoadFile(other.get()).get(), "B").get()), "form of B");
}

}  // namespace

namespace {

// A command "Pay" with one shown item SCOTT.EMP.SAL, stored as files of
// 0x1200 store it.
NodePtr CommandWithItem() {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_CommandName(BSTR("Pay"));
    auto stg = memstg::NewStorage();
    EXPECT_EQ(Persist(cmd.get())->Save(stg.get(), TRUE), S_OK);
    NodePtr node = memstg::NodeOf(stg.get());
    std::string& contents = node->kids.at("Contents")->data;
    // The item count sits 20 bytes from the end of the stream in this layout; writing 1 there
    // makes Load expect one item in the ColumnInfo stream added below.
    contents.replace(contents.size() - 20, 4, I32(1));  // one setting item

    auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
    column->put_OwnerName(BSTR("SCOTT"));
    column->put_TableName(BSTR("EMP"));
    column->put_ColumnName(BSTR("SAL"));
    column->put_Display(1);
    auto items = std::make_shared<Node>();
    // The column is saved on its own as the ColumnInfo stream of the command.
    items->data = SaveStream(column.get());
    node->kids["ColumnInfo"] = items;
    return node;
}

// A command read in full takes the policy's setting for the items of alias
// tables.
TEST(CommandFile, AliasSettingsReachItemsReadInFull) {
    struct Case {
        const char* what;
        bool aliasTable;
        const char* setting;
    } cases[] = {{"alias table", true, "SAL * 2"}, {"plain table", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = FakeVantorData::Make();
        data->m_HasUserPolicy = true;
        // Only the alias case registers EMP as an alias table; the column setting exists in both
        // cases.
        if (c.aliasTable) data->m_TableAliases[{"SCOTT", "EMP"}] = "社員";
        data->m_ColumnSettings[{"SCOTT", "EMP", "SAL"}] = "SAL * 2";
        auto stg = memstg::NewStorage();
        auto root = memstg::NodeOf(stg.get());
        root->kids["Contents"] = std::make_shared<Node>();
        // One command with identifier 0, stored in Command1.
        root->kids["Contents"]->data = RootContents(0x1200, 1, I32(0));
        root->kids["Command1"] = CommandWithItem();

        auto file = Create<ICommandFile>(CLSID_CommandFile);
        file->put_VantorData(data->Dispatch());
        ASSERT_EQ(Persist(file.get())->Load(stg.get()), S_OK);
        auto cmd = GetCommand(file.get(), "Pay");
        // FromInterface is checked for null before the items are counted.
        CCommandInfo* impl = CCommandInfo::FromInterface(cmd.get());
        ASSERT_TRUE(impl && impl->m_Columns.GetSize() == 1);
        BSTR setting;
        impl->m_Columns.Peek(0)->get_ColumnSetting(&setting);
        // The plain table's item gets no setting: a null string.
        EXPECT_EQ(setting, BSTR(c.setting));
    }
}

}  // namespace
