// Whole policy files on disk: files of every version written by hand are
// read, saved as the newest version and read again the same; a save that
// fails anywhere leaves the old file as it was; what the policy no longer
// holds leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "authenticator.h"
#include "com/errorinfo.h"
#include "fixtures.h"
#include "policyfile.h"
#include "probestorage.h"
#include "seal.h"
#include "secman/datasource.h"
#include "secman/policy.h"
#include "secman/users.h"
#include "settings/registry.h"
#include "testsupport/tempfolder.h"

namespace {

using namespace secmantest;
using coretest::Create;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;

// Shares the file with any other opener, so a saved file can be read again while an earlier Opened
// still holds it open.
constexpr DWORD kReadShared = STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE;

// A policy of every kind of element: an administrator, users with and
// without domains, two data sources (one with an alias set and its fixed
// conditions) and two alias sets.
PolicyFile FullPolicy(int v) {
    PolicyFile f;
    // The same version goes to every record maker below, so each record is laid out as a file of
    // that version would hold it.
    f.version = v;
    f.adminName = "管理者";
    f.adminPassword = "secret";
    // Three users; the read-back test expects GetUserNum to give 3.
    f.users = {User(v, "sato", "pw"), User(v, "tanaka", "", 1, 0, "CORP"),
               User(v, "CORP", "", 0, 1)};
    // The fixed conditions carry the name of the alias set that is added for 257 and above; the
    // read-back test expects that alias name only from 257.
    const std::string fixed =
        AliasSet(v, "別名", {AliasOwner(v, "SCOTT", "EMP", "EMP", {{"DEPTNO", "DEPTNO", {"10"}}})});
    // The second source is keyed "Other", while the tests look it up and remove it as "other".
    f.sources = {
        {"営業", Source(v, "営業",
                        {Rights(v, "sato", 7,
                                Owners({OwnerRecord("SCOTT", {"EMP", "DEPT"}, {"社員", "部署"})})),
                         Rights(v, "CORP", 2, Owners({}), 1)},
                        Owners({OwnerRecord("HR", {"SAL"}, {"給与"})}), "別名", fixed, 500)},
        {"Other", Source(v, "Other", {Rights(v, "sato", 1, Owners({}))}, Owners({}), "",
                         AliasSet(v, "", {}), 0, 6)},
    };
    // The alias list is written only from version 257, so GetAliasNum gives 2 there and 0 before;
    // "Unused" is the set a later test removes.
    if (v >= 257) {
        f.aliases = {
            {"別名", AliasSet(v, "別名",
                              {AliasOwner(v, "SCOTT", "EMP", "社員",
                                          {{"ENAME", "氏名", {}}, {"SAL", "", {"1"}}})})},
            {"Unused", AliasSet(v, "Unused", {})},
        };
    }
    return f;
}

// The ASSERTs in this void helper end only the helper on failure; the caller goes on and then
// fails at the open that follows.
void WriteFile(const std::string& path, const PolicyFile& file) {
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               stg.put()),
              S_OK);
    ASSERT_EQ(WritePolicy(stg.get(), file), S_OK);
    // The commit writes the elements out before the path is opened again.
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
}

// Holds the open storage together with the policy loaded from it. Assigning an empty Opened
// releases all three, which the failed-save test does before it reads the same path again.
struct Opened {
    ComPtr<IStorage> file;
    ComPtr<IDBPolicy> policy;
    ComPtr<IPersistStorage> persist;
};
Opened Open(const std::string& path) {
    Opened o;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kReadShared, nullptr, 0, o.file.put()), S_OK);
    o.policy = Create<IDBPolicy>(CLSID_DBPolicy);
    o.persist = o.policy.As<IPersistStorage>();
    o.persist->InitNew(nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value; a failed open is reported and the caller gets empty pointers.
    EXPECT_EQ(o.persist->Load(o.file.get()), S_OK);
    return o;
}

// Gives every element as a map from path to bytes, with sub-storage streams named
// "storage/stream". A failed open gives an empty map, so the comparisons fail rather than crash.
std::map<std::string, std::string> ElementsOf(const std::string& path) {
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kReadShared, nullptr, 0, stg.put()), S_OK);
    return stg ? Elements(stg.get()) : std::map<std::string, std::string>{};
}

// The status is written only when the pipe opened, so callers preset it (to -1 below) to catch a
// command that never ran.
std::string Shell(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = ::pclose(p);
    return out;
}

TEST(PolicyFiles, EveryVersionReadsSavesAndReadsAgain) {
    FixedScrambler fixed;
    // Each version passes a gate checked below: alias name and alias list from 257, max records
    // from 258, connect option from 260.
    for (int version : {256, 257, 258, 260}) {
        SCOPED_TRACE(version);
        // A fresh folder each round, so no file from one version is seen by the next.
        TempFolder dir;
        const std::string path = dir / "policy.qsm";
        const std::string saved = dir / "saved.qsm";
        const std::string again = dir / "again.qsm";
        WriteFile(path, FullPolicy(version));

        Opened first = Open(path);
        LONG ret = 0, n = 0;
        first.policy->GetUserNum(&n);
        EXPECT_EQ(n, 3);
        first.policy->LoginAdmin(BSTR("管理者"), BSTR("secret"), &ret);
        EXPECT_EQ(ret, 1);
        DBKindEnum kind = qorDB_NONE;
        first.policy->GetDataSourceDBKind(BSTR("other"), &kind);
        EXPECT_EQ(kind, qorDB_ODBC);  // stored as JDBC
        ComPtr<IDispatch> d;
        first.policy->GetDataSourceInfo(BSTR("営業"), d.put());
        auto source = d.As<IDataSourceInfo>();
        ASSERT_TRUE(source);
        LONG max = -1;
        BSTR text;
        source->get_MaxRecords(&max);
        source->get_AliasName(&text);
        // A field the version lacks reads back as 0 or empty. For example, a 257 file gives 0 max
        // records even though 500 was passed to the maker.
        EXPECT_EQ(max, version >= 258 ? 500 : 0);
        EXPECT_EQ(text.view(), version >= 257 ? "別名" : "");
        source->get_ConnectOption(&text);
        EXPECT_EQ(text.view(), version >= 260 ? "opt" : "");
        first.policy->GetAliasNum(&n);
        EXPECT_EQ(n, version >= 257 ? 2 : 0);

        // Save the first load, load that, and save again; the two files must match element for
        // element, so a second pass through the newest layout changes nothing.
        ASSERT_EQ(StgSaveToPath(saved.c_str(),
                                [&](IStorage* s) { return first.persist->Save(s, FALSE); }),
                  S_OK);
        Opened second = Open(saved);
        ASSERT_EQ(StgSaveToPath(again.c_str(),
                                [&](IStorage* s) { return second.persist->Save(s, FALSE); }),
                  S_OK);
        const auto elements = ElementsOf(saved);
        EXPECT_EQ(ElementsOf(again), elements);
        ASSERT_TRUE(elements.count("Contents"));
        // Bytes 2 and 3 of Contents hold the version as a 16-bit value; each save writes 260,
        // whatever version it read.
        EXPECT_EQ(elements.at("Contents").substr(2, 2), I16(260));
        // Written as the newest version, a file is what the newest layout
        // says, field by field.
        if (version == 260) EXPECT_EQ(elements, Elements(FullPolicy(260)));

        int status = -1;
        // An outside reader, gsf, must list the saved file and its main streams, so the result is
        // a compound file that other tools can open.
        std::string listed = Shell("gsf list '" + saved + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << listed;
        for (const char* name : {"Contents", "UserList", "営業", "Other"}) {
            EXPECT_NE(listed.find(name), std::string::npos) << name << "\n" << listed;
        }
    }
}

// A save that fails at any write answers the failure, and the file on disk
// stays byte for byte what it was; the save that gets through writes it all.
TEST(PolicyFiles, ASaveThatFailsLeavesTheOldFile) {
    FixedScrambler fixed;
    TempFolder dir;
    const std::string path = dir / "policy.qsm";
    WriteFile(path, FullPolicy(260));
    // The exact bytes before any save, compared after every failed try.
    const std::string before = ReadFileBytes(path);
    Opened o = Open(path);
    LONG ret = 0;
    o.policy->LoginAdmin(BSTR("管理者"), BSTR("secret"), &ret);
    // Adding a user makes the new save differ from the file on disk, so any partial write would
    // show in the bytes.
    o.policy->AddUser(BSTR("new"), BSTR("pw2"), &ret);
    ASSERT_EQ(ret, 1);
    auto probe = std::make_shared<Probe>();
    long n = 1;
    // Try n fails the nth write, for n = 1, 2 and so on. Once the save makes fewer writes than n,
    // nothing was failed, the save must succeed, and the loop ends. For example, a save of 30
    // writes ends at try 31.
    for (;; ++n) {
        SCOPED_TRACE(n);
        *probe = Probe{};
        probe->failAt = n;
        HRESULT hr = StgSaveToPath(path.c_str(), [&](IStorage* s) {
            return o.persist->Save(Watch(s, probe).get(), FALSE);
        });
        if (probe->writes < n) {
            ASSERT_EQ(hr, S_OK);
            break;
        }
        EXPECT_TRUE(FAILED(hr));
        // ASSERT stops at the first try that changed the file, instead of reporting it again for
        // every later n.
        ASSERT_EQ(ReadFileBytes(path), before);
    }
    // Ending past 10 means tries 1 to 10 each failed a write, so the save made at least ten writes
    // and was cut at each of them.
    EXPECT_GT(n, 10);
    // Releases the storage and the policy that still hold the file before it is opened again.
    o = Opened{};
    Opened reread = Open(path);
    LONG users = 0;
    reread.policy->GetUserNum(&users);
    // The three users written plus the one added, so the successful save wrote the change.
    EXPECT_EQ(users, 4);
}

// An element listed but unreadable fails the save before anything is
// written, so that the stream is never replaced by an empty one.
TEST(PolicyFiles, AnUnreadableElementFailsTheSaveFirst) {
    for (const char* missing : {"Other", "AliasList"}) {
        SCOPED_TRACE(missing);
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateInMemory(stg.put()), S_OK);
        ASSERT_EQ(WritePolicy(stg.get(), FullPolicy(260)), S_OK);
        ASSERT_EQ(stg->DestroyElement(missing), S_OK);
        // Sealing again after the removal lets Load succeed, so the failure below comes from Save
        // alone.
        ASSERT_EQ(secman::WriteSeal(stg.get()), S_OK);
        auto policy = Create<IDBPolicy>(CLSID_DBPolicy);
        auto persist = policy.As<IPersistStorage>();
        ASSERT_EQ(persist->Load(stg.get()), S_OK);
        ComPtr<IStorage> target;
        ASSERT_EQ(StgCreateInMemory(target.put()), S_OK);
        auto probe = std::make_shared<Probe>();
        EXPECT_TRUE(FAILED(persist->Save(Watch(target.get(), probe).get(), FALSE)));
        // No write reached the target, so the save failed before its first write.
        EXPECT_EQ(probe->writes, 0);
    }
}

// Saved into the storage it came from, the policy leaves no stream of a data
// source or alias set it removed or renamed, and no password in them.
TEST(PolicyFiles, RemovedAndRenamedElementsLeaveNothingBehind) {
    FixedScrambler fixed;
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgCreateInMemory(stg.put()), S_OK);
    ASSERT_EQ(WritePolicy(stg.get(), FullPolicy(260)), S_OK);
    auto policy = Create<IDBPolicy>(CLSID_DBPolicy);
    auto persist = policy.As<IPersistStorage>();
    ASSERT_EQ(persist->Load(stg.get()), S_OK);
    LONG ret = 0;
    policy->LoginAdmin(BSTR("管理者"), BSTR("secret"), &ret);
    policy->RemoveDataSource(BSTR("other"), &ret);
    EXPECT_EQ(ret, 1);
    policy->RenameDataSource(BSTR("営業"), BSTR("販売"), &ret);
    EXPECT_EQ(ret, 1);
    policy->RemoveAlias(BSTR("Unused"), &ret);
    EXPECT_EQ(ret, 1);
    // TRUE means the storage it was loaded from, so this save itself must remove the streams of
    // the old names.
    ASSERT_EQ(persist->Save(stg.get(), TRUE), S_OK);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Elements(stg.get())) names.push_back(name);
    // Elements returns a sorted map. "Other", "営業" and "AliasList/Unused" are gone, "販売" is new,
    // and QorSeal is written with the rest.
    EXPECT_EQ(names, (std::vector<std::string>{"AliasList/別名", "Contents", "QorSeal", "UserList",
                                               "販売"}));
}

// The seal: every change of the file after the save, down to one bit, and a
// file without a seal or sealed with another key, admits nobody; the
// administrator's tool seals again what it saves.
TEST(PolicySeal, AnyChangeAfterTheSaveRefusesTheFile) {
    FixedScrambler fixed;
    const PolicyFile file = FullPolicy(260);
    ComPtr<IStorage> sealed;
    ASSERT_EQ(StgCreateInMemory(sealed.put()), S_OK);
    ASSERT_EQ(WritePolicy(sealed.get(), file), S_OK);
    // Every element of the sealed file, QorSeal included: the baseline that each case changes.
    const std::map<std::string, std::string> elements = Elements(sealed.get());
    ASSERT_TRUE(elements.count("QorSeal"));

    // Rebuilds an in-memory storage from a path-to-bytes map with at most one level of
    // sub-storage. It loads a fresh policy from it and returns Load's result with the error
    // description.
    auto load = [](const std::map<std::string, std::string>& changed) {
        ComPtr<IStorage> stg;
        EXPECT_EQ(StgCreateInMemory(stg.put()), S_OK);
        for (const auto& [path, bytes] : changed) {
            IStorage* parent = stg.get();
            ComPtr<IStorage> sub;
            std::string name = path;
            if (const std::size_t slash = path.find('/'); slash != std::string::npos) {
                // Opens the sub-storage made for an earlier element under the same name, and
                // creates it only the first time.
                if (FAILED(stg->OpenStorage(path.substr(0, slash).c_str(), nullptr,
                                            STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                            sub.put()))) {
                    stg->CreateStorage(path.substr(0, slash).c_str(),
                                       STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                       sub.put());
                }
                parent = sub.get();
                name = path.substr(slash + 1);
            }
            ComPtr<IStream> stm;
            parent->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 0, 0, stm.put());
            ULONG written = 0;
            stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        }
        auto policy = Create<IDBPolicy>(CLSID_DBPolicy);
        // Clears any error info left by an earlier load, so the description read below belongs to
        // this load.
        SetErrorInfo(0, nullptr);
        const HRESULT hr = policy.As<IPersistStorage>()->Load(stg.get());
        ComPtr<IErrorInfo> info;
        BSTR text;
        if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&text);
        return std::make_pair(hr, text.str());
    };
    EXPECT_EQ(load(elements).first, S_OK);

    // One bit of every byte of every element but the seal, in turn.
    for (const auto& [path, bytes] : elements) {
        if (path == "QorSeal") continue;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::map<std::string, std::string> changed = elements;
            // Each byte flips a different bit: byte 0 flips bit 0 and byte 9 flips bit 1 (9 % 8),
            // so every bit position is tried across an element.
            changed[path][at] = static_cast<char>(changed[path][at] ^ (1 << (at % 8)));
            const auto [hr, text] = load(changed);
            // ASSERT ends the scan at the first change that still loads.
            ASSERT_TRUE(FAILED(hr)) << path << " byte " << at;
        }
    }
    struct Case {
        const char* name;
        std::function<void(std::map<std::string, std::string>&)> change;
        const char* text;
    };
    // A missing seal gets its own message; each other change gets the same message as a changed
    // file.
    const Case cases[] = {
        {"no seal", [](auto& e) { e.erase("QorSeal"); }, "ポリシーファイルに検査値がありません。"},
        {"seal cut short", [](auto& e) { e["QorSeal"].pop_back(); },
         "ポリシーファイルが書き換えられています。"},
        {"seal changed", [](auto& e) { e["QorSeal"].back() ^= 1; },
         "ポリシーファイルが書き換えられています。"},
        {"element added", [](auto& e) { e["Extra"] = "x"; },
         "ポリシーファイルが書き換えられています。"},
        {"element removed", [](auto& e) { e.erase("Other"); },
         "ポリシーファイルが書き換えられています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> changed = elements;
        c.change(changed);
        const auto [hr, text] = load(changed);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(text, c.text);
    }

    // Another machine's key: the file is not this machine's.
    const std::optional<std::string> key =
        RegGetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor\\QorSecMan", "PolicySealKey");
    // The key must already exist, so that it can be put back at the end.
    ASSERT_TRUE(key);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor\\QorSecMan", "PolicySealKey",
                 std::string(64, '7'));
    // A different key of 64 '7' characters makes the unchanged file fail as changed.
    EXPECT_EQ(load(elements).second, "ポリシーファイルが書き換えられています。");
    // Deleting the whole tree removes the key, which gives the missing-key message.
    RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor\\QorSecMan");
    EXPECT_EQ(load(elements).second,
              "ポリシーファイルを検査する鍵がこのコンピューターにありません。");
    // Restoring the saved key makes the untouched file load again and leaves the registry as it
    // was found.
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor\\QorSecMan", "PolicySealKey", *key);
    EXPECT_EQ(load(elements).first, S_OK);
}

}  // namespace
