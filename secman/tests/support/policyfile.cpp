/*
 * Writes whole policy files into a structured storage by hand. The record builders produce the
 * bytes of users, rights, logon accounts, data sources and alias sets for a given version, and
 * Contents lists only the counts and names. WritePolicy then puts each element in a stream of its
 * own and seals the root. Elements reads every stream back by path, so a test can compare what the
 * product saved with what WritePolicy writes for the same PolicyFile. A global test environment
 * keeps the settings folders in place for the whole run.
 */
#include "policyfile.h"

#include <gtest/gtest.h>

#include <memory>

#include "seal.h"
#include "secman/scrambler.h"
#include "testsupport/settingsfolders.h"

namespace secmantest {

namespace {

// A null password gives key 0 and kPasswordBlockBytes zero bytes. When Scramble gives nothing, the
// key is 0 and the block is empty, so the record comes out shorter than its layout.
std::string Block(const char* password, LONG* key) {
    if (!password) {
        *key = 0;
        return std::string(secman::kPasswordBlockBytes, '\0');
    }
    std::optional<secman::ScrambledPassword> s = secman::Scramble(password);
    *key = s ? s->key : 0;
    return s ? std::string(s->block.begin(), s->block.end()) : std::string();
}

// A condition term "= param", joined with AND, without parentheses.
std::string Term(const char* param) {
    // The parameter string, followed by four 16-bit fields.
    return Str(param) + I16(1) + I16(1) + I16(0) + I16(0);
}

}  // namespace

std::string KeyAndBlock(const char* password) {
    LONG key = 0;
    std::string block = Block(password, &key);
    return I32(key) + block;
}

std::string BlockAndKey(const char* password) {
    LONG key = 0;
    std::string block = Block(password, &key);
    return block + I32(key);
}

std::string Owners(std::initializer_list<std::string> owners) {
    // The count comes first, then the records as given, so Owners({}) is just I32(0).
    std::string r = I32(static_cast<LONG>(owners.size()));
    for (const std::string& o : owners) r += o;
    return r;
}

std::string User(int version, const char* name, const char* password, LONG invalid, LONG domain,
                 const char* domainName) {
    // Explanation is always written empty; Domain and DomainName are added only from version 257.
    std::string r = Str(name) + KeyAndBlock(password) + Str("") + I32(invalid);
    if (version >= 257) r += I32(domain) + Str(domainName);
    return r;
}

std::string Rights(int version, const char* name, LONG updateMode, const std::string& owners,
                   LONG flags) {
    // One flags value fills AutoMacro and HideDBTree and, from 257, NotEditSQL.
    std::string r = Str(name) + I32(updateMode) + I32(flags) + I32(flags);
    if (version >= 257) r += I32(flags);
    return r + owners;
}

std::string Logon(int version, LONG kind) {
    // Unlike the fixtures' LogonRecord, ConnectionID here is "conn" and the password is "dbpw",
    // stored block first, then key.
    std::string r = I32(kind) + I32(1) + Str("srv") + Str("scott") + Str("会計") + Str("conn") +
                    Str("") + Str("work") + Str("sch") + BlockAndKey("dbpw");
    if (version >= 260) r += Str("opt");
    return r;
}

std::string Source(int version, const char* name, const std::vector<std::string>& rights,
                   const std::string& owners, const char* aliasName,
                   const std::string& fixedConditions, LONG maxRecords, LONG kind) {
    std::string r = Str(name) + I32(static_cast<LONG>(rights.size()));
    for (const std::string& record : rights) r += record;
    r += Logon(version, kind) + owners;
    // fixedConditions is written as given, straight after the alias name, so it must be a whole
    // alias set record such as AliasSet returns.
    if (version >= 257) r += Str(aliasName) + fixedConditions;
    if (version >= 258) r += I32(maxRecords);
    return r;
}

std::string AliasSet(int version, const char* name, const std::vector<std::string>& owners) {
    std::string r = Str(name) + EmptyLogonRecord(version) + I32(static_cast<LONG>(owners.size()));
    for (const std::string& owner : owners) r += owner;
    return r;
}

std::string AliasOwner(int version, const char* owner, const char* table, const char* tableAlias,
                       const std::vector<AliasColumn>& columns) {
    // The owner name is written twice, then a table count of 1, the table alias and the table
    // name.
    std::string r = Str(owner) + Str(owner) + I32(1) + Str(tableAlias) + Str(table) +
                    I32(static_cast<LONG>(columns.size()));
    for (const AliasColumn& c : columns) {
        r += Str(c.alias) + Str(c.name) + I16(1) + I32(static_cast<LONG>(c.conditions.size()));
        for (const char* param : c.conditions) r += Term(param);
        // Layouts from 258 give each column two more fields, written here as a null string and 0.
        if (version >= 258) r += Str(nullptr) + I32(0);
    }
    return r;
}

std::string Contents(const PolicyFile& file) {
    // Starts with I16(0) and the version. Only counts and names go here: user records go to
    // UserList, and each source's and each alias set's bytes go to streams of their own.
    std::string r = I16(0) + I16(file.version) + Str("") + Str(file.adminName) +
                    KeyAndBlock(file.adminPassword) + I32(static_cast<LONG>(file.sources.size()));
    for (const auto& source : file.sources) r += Str(source.first.c_str());
    r += I32(static_cast<LONG>(file.users.size()));
    if (file.version >= 257) {
        r += I32(static_cast<LONG>(file.aliases.size()));
        for (const auto& alias : file.aliases) r += Str(alias.first.c_str());
    }
    return r;
}

namespace {
// STGM_CREATE replaces any element of the same name.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

HRESULT Put(IStorage* stg, const std::string& name, const std::string& bytes) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->CreateStream(name.c_str(), kCreate, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    return stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
}
}  // namespace

namespace {

// Policy files are sealed with the machine's key, kept in the machine's
// settings: the tests keep theirs in a folder of their own.
class MachineKeyFolder : public ::testing::Environment {
  public:
    // Registered through AddGlobalTestEnvironment during static initialisation, so SetUp runs
    // before the first test and TearDown after the last; the folders live in between.
    void SetUp() override { folders_ = std::make_unique<testsupport::SettingsFolders>(); }
    void TearDown() override { folders_.reset(); }

  private:
    std::unique_ptr<testsupport::SettingsFolders> folders_;
};
::testing::Environment* const kMachineKeyFolder =
    ::testing::AddGlobalTestEnvironment(new MachineKeyFolder);

}  // namespace

HRESULT WritePolicy(IStorage* root, const PolicyFile& file) {
    HRESULT hr = Put(root, "Contents", Contents(file));
    // Each step runs only while every earlier one succeeded, and the first failure is returned.
    // UserList and AliasList are created only when there is something to put in them.
    if (SUCCEEDED(hr) && !file.users.empty()) {
        std::string users;
        for (const std::string& user : file.users) users += user;
        hr = Put(root, "UserList", users);
    }
    if (SUCCEEDED(hr) && !file.aliases.empty()) {
        ComPtr<IStorage> list;
        hr = root->CreateStorage("AliasList", kCreate, 0, 0, list.put());
        for (const auto& alias : file.aliases) {
            if (SUCCEEDED(hr)) hr = Put(list.get(), alias.first, alias.second);
        }
    }
    // Source streams sit at the root, each named by its data source's name.
    for (const auto& source : file.sources) {
        if (SUCCEEDED(hr)) hr = Put(root, source.first, source.second);
    }
    // Sealed as the administrator's tool seals what it saves.
    if (SUCCEEDED(hr)) hr = secman::WriteSeal(root);
    return hr;
}

std::map<std::string, std::string> Elements(IStorage* root) {
    std::map<std::string, std::string> out;
    ComPtr<IEnumSTATSTG> list;
    // A failed enumeration gives an empty map.
    if (FAILED(root->EnumElements(0, nullptr, 0, list.put())) || !list) return out;
    STATSTG st;
    ULONG fetched = 0;
    while (list->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            if (FAILED(root->OpenStorage(st.pwcsName.c_str(), nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         sub.put()))) {
                // Elements that cannot be opened are skipped without any report.
                continue;
            }
            // Sub-storages are read recursively and their stream names prefixed, as in
            // "AliasList/name".
            for (auto& [name, bytes] : Elements(sub.get())) out[st.pwcsName + "/" + name] = bytes;
            continue;
        }
        ComPtr<IStream> stm;
        if (FAILED(root->OpenStream(st.pwcsName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    0, stm.put()))) {
            continue;
        }
        // Sized from the stat entry, then cut to the count Read returned.
        std::string bytes(static_cast<std::size_t>(st.cbSize), '\0');
        ULONG read = 0;
        stm->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
        out[st.pwcsName] = bytes;
    }
    return out;
}

std::map<std::string, std::string> Elements(const PolicyFile& file) {
    ComPtr<IStorage> stg;
    // Writes into an in-memory storage. Any failure gives an empty map, which looks the same as a
    // file with no elements.
    if (FAILED(StgCreateInMemory(stg.put())) || FAILED(WritePolicy(stg.get(), file))) return {};
    return Elements(stg.get());
}

}  // namespace secmantest
