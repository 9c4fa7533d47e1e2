// Alias sets and their owners. A set answers the alias questions of a user
// policy (the names a user sees, the columns hidden, the fixed conditions)
// by walking owner, table and column in turn; each level that is missing
// gives the fallback the member names.
#include "secman/aliasset.h"
#include "aliastree.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "secman/datasource.h"
#include "secman/enums.h"

namespace {

using secman::FindExact;

// An owner: its two names and its table count.
constexpr ULONG kMinOwnerBytes = 12;

// Keeps one owner's alias tables in m_tables, in the order they were added. The owner array
// reaches them by name through GetTableInfo, and the stream record saves them as a counted list
// after the two names.
class CAliasOwnerData final
    : public frame::Object<CAliasOwnerData, IAliasOwnerData, frame::ErrorInfo<IAliasOwnerData>,
                           frame::PersistStreamOf<CAliasOwnerData>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasOwnerData;
    static constexpr const char* kProgId = "QorSecMan.AliasOwnerData.1";

// FileVersion starts at kPolicyFileVersion and is the version LoadTables hands to each child table
// it loads.
#define ALIASOWNERDATA_FIELDS(F)        \
    F(OwnerName, BSTR, {}, Dirty, Copy) \
    F(AliasName, BSTR, {}, Dirty, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasOwnerData, ALIASOWNERDATA_FIELDS)

    // The table object itself is held, not a copy; one of the same name is
    // replaced and the new one comes last.
    HRESULT AddTable(IDispatch* pDispatch, LONG* pfRet) override {
        // *pfRet is zeroed before anything else, so each early S_OK return below reports 0 instead
        // of leaving the caller's value.
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IAliasTableInfo> table;
        // An argument that is null or does not expose IAliasTableInfo is not an error: the call
        // still returns S_OK with *pfRet left at 0.
        if (!pDispatch ||
            FAILED(pDispatch->QueryInterface(IAliasTableInfo::kIid, table.put_void())) || !table) {
            return S_OK;
        }
        BSTR name;
        table->get_TableName(&name);
        // Removing before adding keeps table names unique within the owner, so the by-name lookups
        // of Table, RemoveTable and the owner array find a single table.
        m_tables.RemoveAt(FindExact(m_tables, &IAliasTableInfo::get_TableName, name));
        if (m_tables.Add(table.get()) < 0) return S_OK;
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT GetTableInfo(const BSTR& bstrTableName, IDispatch** ppDispatch) override {
        // Table yields null for an unknown name, and that null is what GiveOut is given to hand
        // out.
        return frame::GiveOut(Table(bstrTableName), ppDispatch);
    }
    HRESULT GetTableNum(LONG* plNum) override {
        return frame::ListCount(m_tables, plNum);
    }
    HRESULT GetTableName(LONG lPos, BSTR* pbstrTableName) override {
        if (!pbstrTableName) return E_POINTER;
        *pbstrTableName = BSTR("");
        // An lPos outside the list leaves the empty string set above.
        if (IAliasTableInfo* table = m_tables.Peek(lPos)) table->get_TableName(pbstrTableName);
        return S_OK;
    }
    HRESULT RemoveTable(const BSTR& bstrTableName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        // *pfRet tells whether the name was found, and only an actual removal marks the owner
        // modified.
        LONG i = FindExact(m_tables, &IAliasTableInfo::get_TableName, bstrTableName);
        *pfRet = i >= 0 ? 1 : 0;
        if (i >= 0) {
            m_tables.RemoveAt(i);
            m_fDirty = TRUE;
        }
        return S_OK;
    }
    // A table that is not there yet is made, named and aliased like the
    // argument, and appended.
    HRESULT AddCondition(const BSTR& bstrTable, const BSTR& bstrColumn, SHORT nAndOr,
                         SHORT nParenthesis1, SHORT nParenthesis2, SHORT nOperator,
                         const BSTR& bstrOperator, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The owner is marked modified only when a table had to be made. The condition's own
        // result reaches the caller through pfRet, which the table's AddCondition overwrites.
        ComPtr<IAliasTableInfo> table(Table(bstrTable));
        if (!table) {
            table = secman::NewAliasChild<IAliasTableInfo>(CLSID_AliasTableInfo, bstrTable);
            if (!table || m_tables.Add(table.get()) < 0) return S_OK;
            m_fDirty = TRUE;
        }
        return table->AddCondition(bstrColumn, nAndOr, nParenthesis1, nParenthesis2, nOperator,
                                   bstrOperator, pfRet);
    }
    // Every condition of one table, or of every table for an empty name;
    // the answer is the last table's.
    HRESULT RemoveCondition(const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // An empty column name with position -1 asks the table to clear every condition of every
        // column. Each call overwrites *pfRet, so with no tables it stays 0.
        auto clear = [&](IAliasTableInfo* table) { table->RemoveCondition(BSTR(""), -1, pfRet); };
        if (!bstrTable.empty()) {
            if (IAliasTableInfo* table = Table(bstrTable)) clear(table);
        } else {
            for (IAliasTableInfo* table : m_tables) clear(table);
        }
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Tables by name; one the source does not hand out stops the copy.
    LONG DuplicateFrom(IAliasOwnerData* source) {
        // Fields are copied first, then the table list is rebuilt from empty. A failing table
        // returns 0 and keeps the tables appended so far.
        DuplicateFields(source);
        m_tables.RemoveAll();
        LONG count = 0;
        source->GetTableNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            // The name read at position i is used to fetch the table, so the copy goes through the
            // source's name lookup, not its positions.
            source->GetTableName(i, &name);
            ComPtr<IDispatch> from;
            source->GetTableInfo(name, from.put());
            if (!secman::AppendCopy(CLSID_AliasTableInfo, from.get(), m_tables)) return 0;
        }
        return 1;
    }

    static std::span<const frame::Item<CAliasOwnerData>> StreamRecord() {
        using C = CAliasOwnerData;
        // This array fixes the stream layout: alias name, then owner name, then the counted
        // tables. That is not the field order above, and reordering the array changes the file
        // format.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AliasName>(),
            frame::Field<&C::m_OwnerName>(),
            frame::Custom<&C::LoadTables, &C::SaveTables>(),
        };
        return record;
    }
    HRESULT LoadTables(const frame::IoContext& ctx) {
        // Cleared first, so that loading into a used owner replaces its tables instead of adding
        // to them.
        m_tables.RemoveAll();
        return frame::LoadCountedChildren(CLSID_AliasTableInfo, m_FileVersion, ctx.stm,
                                          secman::kMinAliasTableBytes, m_tables);
    }
    HRESULT SaveTables(const frame::IoContext& ctx) {
        // ctx.clearDirty is passed on to each child save along with the stream.
        return frame::SaveCountedChildren(m_tables, ctx.stm, ctx.clearDirty);
    }

  private:
    IAliasTableInfo* Table(const BSTR& name) const {
        return m_tables.Peek(FindExact(m_tables, &IAliasTableInfo::get_TableName, name));
    }

    CComPtrArray<IAliasTableInfo> m_tables;
};

// The root of an alias set: a list of owners, one logon account, and the AllRead and New flags.
// Lookups go owner, then table, then column, each through the lower level's by-name methods.
class CAliasOwnerArrayInfo final
    : public frame::Object<CAliasOwnerArrayInfo, IAliasOwnerArrayInfo,
                           frame::ErrorInfo<IAliasOwnerArrayInfo>,
                           frame::PersistStreamOf<CAliasOwnerArrayInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasOwnerArrayInfo;
    static constexpr const char* kProgId = "QorSecMan.AliasOwnerArrayInfo.1";

    // The logon account is made once, here. If it cannot be made, m_logon stays empty:
    // SetLogonAccount does nothing, and loading or saving the record fails with
    // REGDB_E_CLASSNOTREG.
    CAliasOwnerArrayInfo() { frame::CreateChild(CLSID_LogonAccount, &m_logon); }

// AllRead starts at 0 and New at 1; LoadFromStream sets AllRead to 1 after a successful load.
#define ALIASOWNERARRAYINFO_FIELDS(F)   \
    F(AliasName, BSTR, {}, Dirty, Copy) \
    F(AllRead, LONG, 0, Plain, Copy)    \
    F(New, LONG, 1, Plain, Copy)        \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasOwnerArrayInfo, ALIASOWNERARRAYINFO_FIELDS)

    // An owner that is not there yet is made, named and aliased like the
    // argument, and appended.
    HRESULT AddAliasTable(const BSTR& bstrOwner, IDispatch* pAliasTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The set is marked modified before the owner's AddTable runs, whatever that call then
        // reports through pfRet.
        ComPtr<IAliasOwnerData> owner = OwnerOrNew(bstrOwner);
        if (!owner) return S_OK;
        m_fDirty = TRUE;
        return owner->AddTable(pAliasTable, pfRet);
    }
    HRESULT GetOwnerNum(LONG* plNum) override {
        return frame::ListCount(m_owners, plNum);
    }
    HRESULT GetOwnerInfo(LONG lPos, IDispatch** ppDispatch) override {
        return frame::ListGet(m_owners, lPos, ppDispatch);
    }

    // The set's own logon account takes the given one's values, all but the
    // connect option.
    HRESULT SetLogonAccount(IDispatch* pDispatch) override {
        // Copying happens only from a non-null argument that exposes ILogonAccount, and only into
        // an existing m_logon. Otherwise nothing changes and S_OK is returned.
        ComPtr<ILogonAccount> from;
        if (!pDispatch || FAILED(pDispatch->QueryInterface(ILogonAccount::kIid, from.put_void())) ||
            !from || !m_logon) {
            return S_OK;
        }
        // Each text field is copied only when its getter succeeds, so a failing getter leaves the
        // set's own value as it was.
        auto text = [&](HRESULT (ILogonAccount::*get)(BSTR*),
                        HRESULT (ILogonAccount::*put)(const BSTR&)) {
            BSTR value;
            if (SUCCEEDED((from.get()->*get)(&value))) (m_logon.get()->*put)(value);
        };
        text(&ILogonAccount::get_AccountName, &ILogonAccount::put_AccountName);
        text(&ILogonAccount::get_ConnectionID, &ILogonAccount::put_ConnectionID);
        // The kind starts at qorDB_NONE but is written only when get_DBKind succeeds; RDBKind
        // below works the same way.
        DBKindEnum kind = qorDB_NONE;
        if (SUCCEEDED(from->get_DBKind(&kind))) m_logon->put_DBKind(kind);
        text(&ILogonAccount::get_Password, &ILogonAccount::put_Password);
        text(&ILogonAccount::get_RDBDir, &ILogonAccount::put_RDBDir);
        RDBKindEnum rdb = qorRDB_NONE;
        if (SUCCEEDED(from->get_RDBKind(&rdb))) m_logon->put_RDBKind(rdb);
        text(&ILogonAccount::get_RDBSchema, &ILogonAccount::put_RDBSchema);
        text(&ILogonAccount::get_RDBWorkFile, &ILogonAccount::put_RDBWorkFile);
        text(&ILogonAccount::get_Server, &ILogonAccount::put_Server);
        text(&ILogonAccount::get_UserID, &ILogonAccount::put_UserID);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetLogonAccount(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_logon.get(), ppDispatch);
    }

    HRESULT GetTableInfo(const BSTR& bstrOwner, const BSTR& bstrTable,
                         IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        // An unknown owner leaves *ppDispatch null; for a known owner, that owner's GetTableInfo
        // decides the answer for an unknown table.
        if (IAliasOwnerData* owner = Owner(bstrOwner)) owner->GetTableInfo(bstrTable, ppDispatch);
        return S_OK;
    }
    HRESULT GetColumnInfo(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                          IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        if (ComPtr<IAliasTableInfo> table = Table(bstrOwner, bstrTable)) {
            table->GetColumnInfo(bstrColumn, ppDispatch);
        }
        return S_OK;
    }
    HRESULT IsExistTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        return frame::CopyOut(Table(bstrOwner, bstrTable) ? LONG{1} : LONG{0}, pfRet);
    }

    // A table the set does not name keeps its own name.
    HRESULT GetAliasTableName(const BSTR& bstrOwner, const BSTR& bstrTableName,
                              BSTR* pbstrAlias) override {
        if (!pbstrAlias) return E_POINTER;
        *pbstrAlias = bstrTableName;
        // A found table overwrites the preset name with its alias. Example: if table T of owner A
        // is aliased Orders, the answer is Orders; table U, not in the set, answers U.
        if (ComPtr<IAliasTableInfo> table = Table(bstrOwner, bstrTableName)) {
            table->get_AliasName(pbstrAlias);
        }
        return S_OK;
    }
    // A column of a table the set does not name keeps its own name; a column
    // the set's table does not list has none (it is hidden).
    HRESULT GetAliasColumnName(const BSTR& bstrOwner, const BSTR& bstrTable,
                               const BSTR& bstrColumnName, BSTR* pbstrAlias) override {
        if (!pbstrAlias) return E_POINTER;
        *pbstrAlias = bstrColumnName;
        ComPtr<IAliasTableInfo> table = Table(bstrOwner, bstrTable);
        // Once the table is known, the preset becomes an empty string, so a column the table does
        // not list reads as hidden. Only a listed column overwrites it with its alias.
        if (!table) return S_OK;
        *pbstrAlias = BSTR("");
        if (ComPtr<IAliasColumnInfo> column = Column(table.get(), bstrColumnName)) {
            column->get_AliasName(pbstrAlias);
        }
        return S_OK;
    }
    HRESULT GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                  const BSTR& bstrColumn, BSTR* pbstrSetting) override {
        if (!pbstrSetting) return E_POINTER;
        *pbstrSetting = bstrColumn;
        // The column's own name stays as the setting both when the table is not in the set and
        // when the column is not listed, unlike GetAliasColumnName.
        if (ComPtr<IAliasTableInfo> table = Table(bstrOwner, bstrTable)) {
            if (ComPtr<IAliasColumnInfo> column = Column(table.get(), bstrColumn)) {
                column->get_ColumnSetting(pbstrSetting);
            }
        }
        return S_OK;
    }

    HRESULT RemoveTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        IAliasOwnerData* owner = Owner(bstrOwner);
        if (!owner) return S_OK;
        // The set is marked modified whenever the owner exists, whether or not the table was
        // found; *pfRet carries the owner's answer.
        owner->RemoveTable(bstrTable, pfRet);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveOwner(const BSTR& bstrOwner, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        LONG i = FindExact(m_owners, &IAliasOwnerData::get_OwnerName, bstrOwner);
        *pfRet = i >= 0 ? 1 : 0;
        if (i >= 0) {
            m_owners.RemoveAt(i);
            m_fDirty = TRUE;
        }
        return S_OK;
    }
    HRESULT RemoveAll() override {
        // Empties the owner list only; the logon account, the alias name and the flags stay.
        m_owners.RemoveAll();
        return S_OK;
    }

    HRESULT AddCondition(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                         SHORT nAndOr, SHORT nParenthesis1, SHORT nParenthesis2, SHORT nOperator,
                         const BSTR& bstrOperator, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The owner is made on demand, and it in turn makes the table and the column, so one call
        // can build the whole path owner, table, column.
        ComPtr<IAliasOwnerData> owner = OwnerOrNew(bstrOwner);
        if (!owner) return S_OK;
        return owner->AddCondition(bstrTable, bstrColumn, nAndOr, nParenthesis1, nParenthesis2,
                                   nOperator, bstrOperator, pfRet);
    }
    // Every condition of one owner's tables, or of every owner's for an
    // empty name; the answer is the last owner's.
    HRESULT RemoveCondition(const BSTR& bstrOwner, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (!bstrOwner.empty()) {
            // An empty table name asks each owner to clear every condition of all its tables.
            if (IAliasOwnerData* owner = Owner(bstrOwner)) owner->RemoveCondition(BSTR(""), pfRet);
        } else {
            for (IAliasOwnerData* owner : m_owners) owner->RemoveCondition(BSTR(""), pfRet);
        }
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Owners by position; one the source does not hand out stops the copy.
    LONG DuplicateFrom(IAliasOwnerArrayInfo* source) {
        // Fields are copied one by one here; FileVersion is not among them, and m_AllRead takes
        // the source's value.
        source->get_AliasName(&m_AliasName);
        if (m_logon) {
            ComPtr<IDispatch> logon;
            source->GetLogonAccount(logon.put());
            LONG ok = 0;
            // The logon account is copied through its own Copy, and its result does not affect
            // what DuplicateFrom returns.
            m_logon->Copy(logon.get(), &ok);
        }
        source->get_AllRead(&m_AllRead);
        source->get_New(&m_New);
        m_owners.RemoveAll();
        LONG count = 0;
        source->GetOwnerNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> from;
            source->GetOwnerInfo(i, from.put());
            // Copies go by position, so the new list keeps the source's owner order.
            if (!secman::AppendCopy(CLSID_AliasOwnerData, from.get(), m_owners)) return 0;
        }
        return 1;
    }

    static std::span<const frame::Item<CAliasOwnerArrayInfo>> StreamRecord() {
        using C = CAliasOwnerArrayInfo;
        // Stream layout: alias name, the logon account's own record, then the counted owners.
        // AllRead and New are not written.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AliasName>(),
            frame::Custom<&C::LoadLogon, &C::SaveLogon>(),
            frame::Custom<&C::LoadOwners, &C::SaveOwners>(),
        };
        return record;
    }
    // A set counts as read only once its whole record was.
    HRESULT LoadFromStream(IStream* stm) {
        HRESULT hr = Object::LoadFromStream(stm);
        // A failed load leaves AllRead at the value it had.
        if (SUCCEEDED(hr)) m_AllRead = 1;
        return hr;
    }
    HRESULT LoadLogon(const frame::IoContext& ctx) {
        if (!m_logon) return REGDB_E_CLASSNOTREG;
        // The set's file version is passed to the logon account before it reads, so the account
        // reads the layout of the same version.
        frame::PassVersion(m_logon.get(), m_FileVersion);
        ComPtr<IPersistStream> persist;
        HRESULT hr = m_logon.As(&persist);
        if (FAILED(hr)) return hr;
        return persist->Load(ctx.stm);
    }
    HRESULT SaveLogon(const frame::IoContext& ctx) {
        if (!m_logon) return REGDB_E_CLASSNOTREG;
        return frame::SaveChildToStream(m_logon.get(), ctx.stm, ctx.clearDirty);
    }
    HRESULT LoadOwners(const frame::IoContext& ctx) {
        // Cleared first, so that reading into a used set replaces its owners instead of adding to
        // them.
        m_owners.RemoveAll();
        return frame::LoadCountedChildren(CLSID_AliasOwnerData, m_FileVersion, ctx.stm,
                                          kMinOwnerBytes, m_owners);
    }
    HRESULT SaveOwners(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_owners, ctx.stm, ctx.clearDirty);
    }

  private:
    IAliasOwnerData* Owner(const BSTR& name) const {
        return m_owners.Peek(FindExact(m_owners, &IAliasOwnerData::get_OwnerName, name));
    }
    // Returns the existing owner or appends a new one, marking the set modified only for a new
    // one. An empty pointer means the owner could not be made or added.
    ComPtr<IAliasOwnerData> OwnerOrNew(const BSTR& name) {
        if (IAliasOwnerData* owner = Owner(name)) return ComPtr<IAliasOwnerData>(owner);
        auto owner = secman::NewAliasChild<IAliasOwnerData>(CLSID_AliasOwnerData, name);
        if (!owner || m_owners.Add(owner.get()) < 0) return nullptr;
        m_fDirty = TRUE;
        return owner;
    }
    // d stays empty when the owner is unknown, and the owner leaves it empty for an unknown table,
    // so the result is empty in both cases.
    ComPtr<IAliasTableInfo> Table(const BSTR& owner, const BSTR& table) const {
        ComPtr<IDispatch> d;
        if (IAliasOwnerData* o = Owner(owner)) o->GetTableInfo(table, d.put());
        return d.As<IAliasTableInfo>();
    }
    // table must not be null; every caller checks the Table result before calling this.
    static ComPtr<IAliasColumnInfo> Column(IAliasTableInfo* table, const BSTR& column) {
        ComPtr<IDispatch> d;
        table->GetColumnInfo(column, d.put());
        return d.As<IAliasColumnInfo>();
    }

    ComPtr<ILogonAccount> m_logon;
    CComPtrArray<IAliasOwnerData> m_owners;
};

}  // namespace

// Registers the two owner-level classes; tables, columns, condition terms and select lists are
// registered in aliastable.cpp.
FRAME_REGISTER_CLASS(CAliasOwnerArrayInfo, "AliasOwnerArrayInfo");
FRAME_REGISTER_CLASS(CAliasOwnerData, "AliasOwnerData");
