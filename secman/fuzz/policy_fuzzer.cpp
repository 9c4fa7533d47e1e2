// Coverage-guided fuzzing of the policy file. A sound policy (an
// administrator, a user, a data source admitting the user with a table, an
// alias set it names, fixed conditions) is saved once; each input takes one
// of its elements (the first byte chooses which) and replaces its bytes with
// the rest. The file is sealed again, as a forger holding the key would, so
// that the records themselves are read. Loading, a logon and the reading of
// every element end on any bytes, and a policy that loads saves and loads
// again. Unsealed, a changed file never loads.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "com/classtable.h"
#include "seal.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/guids.h"
#include "secman/policy.h"
#include "secman/users.h"
#include "storage/storage.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

using Element = std::pair<std::string, std::string>;  // path, bytes

std::vector<Element> Elements(IStorage* stg, const std::string& prefix) {
    std::vector<Element> out;
    ComPtr<IEnumSTATSTG> list;
    if (FAILED(stg->EnumElements(0, nullptr, 0, list.put()))) return out;
    STATSTG st;
    ULONG fetched = 0;
    while (list->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STORAGE) {
            ComPtr<IStorage> sub;
            stg->OpenStorage(st.pwcsName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, sub.put());
            for (auto& e : Elements(sub.get(), st.pwcsName + "/")) out.push_back(e);
            continue;
        }
        if (st.pwcsName == secman::kSealStream) continue;
        ComPtr<IStream> stm;
        stg->OpenStream(st.pwcsName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                        stm.put());
        std::string bytes(static_cast<std::size_t>(st.cbSize), '\0');
        ULONG read = 0;
        stm->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
        out.emplace_back(prefix + st.pwcsName, bytes);
    }
    return out;
}

ComPtr<IStorage> Build(const std::vector<Element>& elements) {
    ComPtr<IStorage> stg;
    StgCreateInMemory(stg.put());
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    for (const auto& [path, bytes] : elements) {
        IStorage* parent = stg.get();
        ComPtr<IStorage> sub;
        std::string name = path;
        if (const std::size_t slash = path.find('/'); slash != std::string::npos) {
            const std::string folder = path.substr(0, slash);
            if (FAILED(stg->OpenStorage(folder.c_str(), nullptr,
                                        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        sub.put()))) {
                stg->CreateStorage(folder.c_str(), kCreate, 0, 0, sub.put());
            }
            parent = sub.get();
            name = path.substr(slash + 1);
        }
        ComPtr<IStream> stm;
        parent->CreateStream(name.c_str(), kCreate, 0, 0, stm.put());
        ULONG written = 0;
        stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    return stg;
}

std::vector<Element> SoundPolicy() {
    // The machine's key lives in a settings folder of the fuzzer's own.
    char folder[] = "/tmp/policyfuzzXXXXXX";
    Check(mkdtemp(folder) != nullptr, "a settings folder");
    setenv("VANTOR_MACHINE_CONFIG_DIR", folder, 1);
    setenv("VANTOR_USER_CONFIG_DIR", folder, 1);
    ComPtr<IDBPolicy> policy;
    Check(SUCCEEDED(CoCreateInstance(CLSID_DBPolicy, &policy)) && policy, "a policy");
    auto persist = policy.As<IPersistStorage>();
    persist->InitNew(nullptr);
    LONG ok = 0;
    policy->SetAccount(BSTR("admin"), BSTR("adminpw"), &ok);
    policy->AddAlias(BSTR("別名"), &ok);
    ComPtr<IDispatch> d;
    policy->GetAliasInfo(BSTR("別名"), d.put());
    if (auto set = d.As<IAliasOwnerArrayInfo>()) {
        set->AddCondition(BSTR("SCOTT"), BSTR("EMP"), BSTR("DEPTNO"), 0, 0, 0, 0, BSTR("10"), &ok);
    }
    policy->AddDataSource(BSTR("Sales"), &ok);
    policy->GetDataSourceInfo(BSTR("Sales"), d.put());
    auto source = d.As<IDataSourceInfo>();
    Check(static_cast<bool>(source), "a data source");
    source->put_Server(BSTR("srv"));
    source->put_UserID(BSTR("dbuser"));
    source->put_Password(BSTR("dbpw"));
    source->AddTable(BSTR("SCOTT"), BSTR("EMP"), BSTR("従業員"), &ok);
    policy->AddUser(BSTR("sato"), BSTR("pw"), &ok);
    source->AddUser(BSTR("sato"), &ok);
    source->put_AliasName(BSTR("別名"));
    source->GetFixedCondition(d.put());
    if (auto fixed = d.As<IAliasOwnerArrayInfo>()) {
        fixed->AddCondition(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), 0, 0, 0, 2, BSTR("0"), &ok);
    }
    ComPtr<IStorage> stg;
    StgCreateInMemory(stg.put());
    Check(SUCCEEDED(persist->Save(stg.get(), TRUE)), "the sound policy saves");
    return Elements(stg.get(), "");
}

ComPtr<IDBPolicy> Load(IStorage* stg) {
    ComPtr<IDBPolicy> policy;
    CoCreateInstance(CLSID_DBPolicy, &policy);
    auto persist = policy.As<IPersistStorage>();
    persist->InitNew(nullptr);
    if (FAILED(persist->Load(stg))) return nullptr;
    return policy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Element> sound = SoundPolicy();
    if (size == 0) return 0;
    std::vector<Element> elements = sound;
    Element& changed = elements[data[0] % elements.size()];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool same = changed.second == bytes;
    changed.second = bytes;

    ComPtr<IStorage> unsealed = Build(elements);
    secman::WriteSeal(unsealed.get());
    // Sealed before the change, the file is refused.
    {
        ComPtr<IStorage> stale = Build(sound);
        secman::WriteSeal(stale.get());
        std::vector<Element> withOldSeal = elements;
        ComPtr<IStorage> forged = Build(withOldSeal);
        ComPtr<IStream> from, to;
        stale->OpenStream(secman::kSealStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                          from.put());
        forged->CreateStream(secman::kSealStream,
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, to.put());
        char seal[64];
        ULONG n = 0, written = 0;
        from->Read(seal, sizeof seal, &n);
        to->Write(seal, n, &written);
        if (!same) Check(!Load(forged.get()), "a changed file with the old seal is refused");
    }

    ComPtr<IDBPolicy> policy = Load(unsealed.get());
    if (!policy) return 0;
    ComPtr<IDispatch> d;
    LONG ok = 0;
    policy->LoginUser(BSTR("Sales"), BSTR("sato"), BSTR("pw"), d.put(), &ok);
    policy->LoginUser(BSTR("Sales"), BSTR("admin"), BSTR("adminpw"), d.put(), &ok);
    LONG n = 0;
    policy->GetDataSourceNum(&n);
    for (LONG i = 0; i < n && i < 64; ++i) {
        BSTR name;
        policy->GetDataSourceName(i, &name);
        policy->GetDataSourceInfo(name, d.put());
    }
    // What loads and can be read whole saves, and the saved file loads.
    ComPtr<IStorage> saved;
    StgCreateInMemory(saved.put());
    if (SUCCEEDED(policy.As<IPersistStorage>()->Save(saved.get(), FALSE))) {
        Check(static_cast<bool>(Load(saved.get())), "a saved policy loads");
    }
    return 0;
}
