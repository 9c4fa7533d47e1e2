// Owner lists: owners with their tables and the tables' display names. The
// two lists of an owner stay parallel whatever a file holds; a record whose
// display-name count differs from its table count is damaged.
#include <vector>

#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "names.h"
#include "secman/enums.h"
#include "secman/ownerlist.h"

namespace {

using secman::SameExactName;

// A stored count of names: each takes at least its 4-byte count.
constexpr ULONG kMinNameBytes = 4;
// An owner: its name and the two counts.
constexpr ULONG kMinOwnerBytes = 12;

// Reads a count, checked by ReadCount against kMinNameBytes, then that many strings appended to
// names; the first failing read ends it with names partly filled, which is why LoadTables reads
// into locals.
HRESULT ReadNames(IStream* stm, std::vector<BSTR>* names) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, kMinNameBytes, &count);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        hr = frame::ReadString(stm, &name);
        if (FAILED(hr)) return hr;
        names->push_back(std::move(name));
    }
    return S_OK;
}

// Writes the count and then each string; hr is tested before every string, so a failed count write
// skips them all and the first failure is what returns.
HRESULT WriteNames(IStream* stm, const std::vector<BSTR>& names) {
    HRESULT hr = frame::WriteInt(stm, static_cast<LONG>(names.size()));
    for (const BSTR& name : names) {
        if (FAILED(hr)) return hr;
        hr = frame::WriteString(stm, name);
    }
    return hr;
}

// A position outside the list, negative included, gives an empty text and S_OK rather than an
// error; with two tables, position 2 yields the empty text.
HRESULT TextAt(const std::vector<BSTR>& list, LONG pos, BSTR* out) {
    if (!out) return E_POINTER;
    *out = pos >= 0 && static_cast<std::size_t>(pos) < list.size()
               ? list[static_cast<std::size_t>(pos)]
               : BSTR("");
    return S_OK;
}

// One owner: its name and two parallel vectors, table names and display names, which every change
// below edits at the same position; m_fDirty is set when a call changes them, and by RemoveAll
// always.
class COwnerData final : public frame::Object<COwnerData, IOwnerData, frame::ErrorInfo<IOwnerData>,
                                              frame::PersistStreamOf<COwnerData>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_OwnerData;
    static constexpr const char* kProgId = "QorSecMan.OwnerData.1";

#define OWNERDATA_FIELDS(F)             \
    F(OwnerName, BSTR, {}, Dirty, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IOwnerData, OWNERDATA_FIELDS)

    HRESULT AddTable(const BSTR& bstrTableName, const BSTR& bstrDispName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = Add(bstrTableName, bstrDispName) ? 1 : 0;
        // pfRet is 1 only when Add accepts the name, and only then is the object marked dirty.
        if (*pfRet) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveTable(const BSTR& bstrTableName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        LONG i = Find(bstrTableName);
        if (i < 0) return S_OK;
        // Same index in both vectors, so the display names stay paired with their tables.
        m_tables.erase(m_tables.begin() + i);
        m_dispNames.erase(m_dispNames.begin() + i);
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT RemoveAll() override {
        Clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetTableNum(LONG* plRet) override {
        return frame::CopyOut(static_cast<LONG>(m_tables.size()), plRet);
    }
    // The display-name count is the table count, since the two vectors have the same length.
    HRESULT GetDispNameNum(LONG* plNum) override {
        return GetTableNum(plNum);
    }
    HRESULT GetTableName(LONG lPos, BSTR* bstrTableName) override {
        return TextAt(m_tables, lPos, bstrTableName);
    }
    HRESULT GetExplanation(LONG lPos, BSTR* pbstrExplanation) override {
        return TextAt(m_dispNames, lPos, pbstrExplanation);
    }
    HRESULT FindTable(const BSTR& bstrTable, LONG* pfRet) override {
        return frame::CopyOut(Find(bstrTable) >= 0 ? LONG{1} : LONG{0}, pfRet);
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // The tables go through the rules of AddTable, in the source's order.
    LONG DuplicateFrom(IOwnerData* source) {
        DuplicateFields(source);
        Clear();
        LONG count = 0;
        source->GetTableNum(&count);
        // Always returns 1. Because Add refuses repeats and an empty name clears the list, source
        // tables A, empty, B come out as empty then B: A is cleared by the empty name and B is
        // added after it.
        for (LONG i = 0; i < count; ++i) {
            BSTR table, dispName;
            source->GetTableName(i, &table);
            source->GetExplanation(i, &dispName);
            Add(table, dispName);
        }
        return 1;
    }

    static std::span<const frame::Item<COwnerData>> StreamRecord() {
        using C = COwnerData;
        // Stream order: owner name, then the table list, then the display-name list.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_OwnerName>(),
            frame::Custom<&C::LoadTables, &C::SaveTables>(),
        };
        return record;
    }
    HRESULT LoadTables(const frame::IoContext& ctx) {
        std::vector<BSTR> tables, dispNames;
        HRESULT hr = ReadNames(ctx.stm, &tables);
        if (SUCCEEDED(hr)) hr = ReadNames(ctx.stm, &dispNames);
        if (FAILED(hr)) return hr;
        // Both lists are swapped in only when both were read and their lengths agree, so a damaged
        // record leaves the tables unchanged.
        if (tables.size() != dispNames.size()) return E_FAIL;
        m_tables = std::move(tables);
        m_dispNames = std::move(dispNames);
        return S_OK;
    }
    HRESULT SaveTables(const frame::IoContext& ctx) {
        HRESULT hr = WriteNames(ctx.stm, m_tables);
        if (FAILED(hr)) return hr;
        return WriteNames(ctx.stm, m_dispNames);
    }

  private:
    // Linear scan with exact, case-sensitive matching; the first match wins, -1 when none does.
    LONG Find(const BSTR& table) const {
        for (std::size_t i = 0; i < m_tables.size(); ++i) {
            if (SameExactName(m_tables[i], table)) return static_cast<LONG>(i);
        }
        return -1;
    }
    // A listed name is refused; the empty name (every table, null or not)
    // replaces whatever was listed. The name is kept as given, so that a null
    // one is stored as null.
    bool Add(const BSTR& table, const BSTR& dispName) {
        if (Find(table) >= 0) return false;
        if (table.empty()) Clear();
        m_tables.push_back(table);
        m_dispNames.push_back(dispName);
        return true;
    }
    void Clear() {
        m_tables.clear();
        m_dispNames.clear();
    }

    std::vector<BSTR> m_tables;
    std::vector<BSTR> m_dispNames;  // the display name of the table at the same position
};

// A list of owner objects. AddTable creates an owner only when none has the name; lookups that
// return one value use the first owner of a name, while AddTable, RemoveAtTable and FindTable act
// on every owner of it.
class COwnerArrayInfo final
    : public frame::Object<COwnerArrayInfo, IOwnerArrayInfo, frame::ErrorInfo<IOwnerArrayInfo>,
                           frame::PersistStreamOf<COwnerArrayInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_OwnerArrayInfo;
    static constexpr const char* kProgId = "QorSecMan.OwnerArrayInfo.1";

#define OWNERARRAYINFO_FIELDS(F) F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IOwnerArrayInfo, OWNERARRAYINFO_FIELDS)

    // An owner of that name is made first when there is none; it stays even
    // when the table is refused.
    HRESULT AddTable(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrDispName,
                     LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // When the owner cannot be made the call still succeeds, with pfRet 0.
        if (!First(bstrOwner)) {
            ComPtr<IOwnerData> owner;
            if (FAILED(frame::CreateChild(CLSID_OwnerData, &owner)) || !owner) return S_OK;
            owner->put_OwnerName(bstrOwner);
            m_owners.Add(owner.get());
        }
        // Every owner of that name is offered the table; pfRet is 1 if any of them took it.
        ForEachNamed(bstrOwner, [&](IOwnerData* owner) {
            LONG added = 0;
            owner->AddTable(bstrTable, bstrDispName, &added);
            if (added) *pfRet = 1;
        });
        if (*pfRet) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllTable() override {
        // Owners go too, not just their tables, so the owner count becomes 0.
        m_owners.RemoveAll();
        m_fDirty = TRUE;
        return S_OK;
    }
    // An owner left without tables stays.
    HRESULT RemoveAtTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ForEachNamed(bstrOwner, [&](IOwnerData* owner) {
            LONG removed = 0;
            owner->RemoveTable(bstrTable, &removed);
            if (removed) *pfRet = 1;
        });
        if (*pfRet) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetOwnerNum(LONG* plRet) override {
        return frame::ListCount(m_owners, plRet);
    }
    HRESULT GetTableNum(const BSTR& bstrOwner, LONG* plRet) override {
        if (!plRet) return E_POINTER;
        *plRet = 0;
        // An unknown owner counts as 0 tables.
        if (IOwnerData* owner = First(bstrOwner)) owner->GetTableNum(plRet);
        return S_OK;
    }
    HRESULT GetOwnerName(LONG lPos, BSTR* bstrOwnerName) override {
        if (!bstrOwnerName) return E_POINTER;
        *bstrOwnerName = BSTR("");
        // Set to empty first, so a position with no owner returns an empty name.
        if (IOwnerData* owner = m_owners.Peek(lPos)) owner->get_OwnerName(bstrOwnerName);
        return S_OK;
    }
    HRESULT GetTableName(const BSTR& bstrOwnerName, LONG lPos, BSTR* bstrTableName) override {
        if (!bstrTableName) return E_POINTER;
        // When no owner has that name the output is not written, and the caller's value stays.
        if (IOwnerData* owner = First(bstrOwnerName)) owner->GetTableName(lPos, bstrTableName);
        return S_OK;
    }
    HRESULT FindTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ForEachNamed(bstrOwner, [&](IOwnerData* owner) {
            LONG found = 0;
            owner->FindTable(bstrTable, &found);
            if (found) *pfRet = 1;
        });
        return S_OK;
    }
    HRESULT GetExplanation(const BSTR& bstrOwner, LONG lPos, BSTR* pbstrExplanation) override {
        if (!pbstrExplanation) return E_POINTER;
        if (IOwnerData* owner = First(bstrOwner)) owner->GetExplanation(lPos, pbstrExplanation);
        return S_OK;
    }
    HRESULT GetOwnerInfo(const BSTR& bstrOwner, IDispatch** ppDispatch) override {
        // The first owner of that name, handed out as an IDispatch.
        return frame::GiveOut(First(bstrOwner), ppDispatch);
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Each owner of the source, looked up by its name, copied into a new one.
    LONG DuplicateFrom(IOwnerArrayInfo* source) {
        // Existing owners are dropped first; each copy goes into a freshly made owner, and a
        // creation or copy failure returns 0 with the owners copied so far kept.
        m_owners.RemoveAll();
        LONG count = 0;
        source->GetOwnerNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            source->GetOwnerName(i, &name);
            ComPtr<IDispatch> from;
            source->GetOwnerInfo(name, from.put());
            ComPtr<IOwnerData> owner;
            if (FAILED(frame::CreateChild(CLSID_OwnerData, &owner)) || !owner) return 0;
            LONG ok = 0;
            owner->Copy(from.get(), &ok);
            if (!ok) return 0;
            m_owners.Add(owner.get());
        }
        return 1;
    }

    static std::span<const frame::Item<COwnerArrayInfo>> StreamRecord() {
        using C = COwnerArrayInfo;
        static constexpr frame::Item<C> record[] = {
            frame::Custom<&C::LoadOwners, &C::SaveOwners>(),
        };
        return record;
    }
    HRESULT LoadOwners(const frame::IoContext& ctx) {
        // Cleared before reading; children are made as OwnerData objects with this list's
        // FileVersion, and kMinOwnerBytes is the least an owner takes on the stream.
        m_owners.RemoveAll();
        return frame::LoadCountedChildren(CLSID_OwnerData, m_FileVersion, ctx.stm, kMinOwnerBytes,
                                          m_owners);
    }
    HRESULT SaveOwners(const frame::IoContext& ctx) {
        // ctx.clearDirty is passed on with the children.
        return frame::SaveCountedChildren(m_owners, ctx.stm, ctx.clearDirty);
    }

  private:
    IOwnerData* First(const BSTR& name) const {
        for (IOwnerData* owner : m_owners) {
            if (Named(owner, name)) return owner;
        }
        return nullptr;
    }
    template <class F>
    void ForEachNamed(const BSTR& name, F f) const {
        for (IOwnerData* owner : m_owners) {
            if (Named(owner, name)) f(owner);
        }
    }
    // The owner's name as get_OwnerName returns it, compared exactly through SameExactName.
    static bool Named(IOwnerData* owner, const BSTR& name) {
        BSTR ownerName;
        owner->get_OwnerName(&ownerName);
        return SameExactName(ownerName, name);
    }

    CComPtrArray<IOwnerData> m_owners;
};

}  // namespace

FRAME_REGISTER_CLASS(COwnerData, "OwnerData");
FRAME_REGISTER_CLASS(COwnerArrayInfo, "OwnerArrayInfo");
