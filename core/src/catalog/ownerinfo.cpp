// An owner of the database tree with its tables, read from the catalog the
// first time they are asked for; also the public-synonym owner and the owner
// of the commands that serve as tables.
#include "core/ownerinfo.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/datalink.h"
#include "catalog/rows.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/dbprofile.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Keeps one owner's list of tables, read on first request from the data object's catalog answers,
// or from its command file when the owner holds commands, or loaded from a stored form. Requests
// for counts, names and tables call EnsureTables, which reads once a data link is set and, for an
// ordinary owner, may also add the owner's private synonyms. Look-ups by name go through a
// name-to-position index. Each change to the list marks the index stale, and the next look-up
// rebuilds it. Saving writes the kinds, owner name and table count, then one sub-storage per
// table; loading reads the count first and then opens that many sub-storages.
bool SameName(const BSTR& a, const BSTR& b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

class COwnerInfo final : public frame::Object<COwnerInfo, IOwnerInfo, frame::ErrorInfo<IOwnerInfo>,
                                              frame::PersistStorageOf<COwnerInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_OwnerInfo;
    static constexpr const char* kProgId = "TOLQ.OwnerInfo.1";

// Synonym marks the owner of public synonyms and CommandOwner the owner of command tables; they
// choose the branches in EnsureTables and ReadCatalogTables but are not items of the stream record
// below.
#define OWNERINFO_FIELDS(F)                       \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)    \
    F(RDBKind, RDB_KIND, RDB_NONE, Plain, NoCopy) \
    F(OwnerName, BSTR, {}, Plain, NoCopy)         \
    F(Synonym, LONG, 0, Plain, NoCopy)            \
    F(CommandOwner, LONG, 0, Plain, NoCopy)
    FRAME_FIELDS(IOwnerInfo, OWNERINFO_FIELDS)

    catalog::DataLink m_VantorData;
    // Becomes 1 once tables have been read. It stays 0 when no data link is set or the catalog
    // answer is an error, so a later request reads again.
    LONG m_TablesLoaded = 0;
    // Tables in list order. m_byName stores positions in this list, so every add or remove must
    // clear m_indexed.
    CComPtrArray<ITableInfo> m_Tables;

    HRESULT SetVantorData(IDispatch* pDispatch) override {
        m_VantorData.Set(pDispatch);
        return S_OK;
    }

    HRESULT GetTableNum(LONG* plTableNum) override {
        EnsureTables();
        return frame::ListCount(m_Tables, plTableNum);
    }
    HRESULT GetTableName(LONG lIndex, BSTR* pbstrTableName) override {
        if (!pbstrTableName) return E_POINTER;
        EnsureTables();
        *pbstrTableName = BSTR();
        // An index out of range leaves the empty string and still returns S_OK.
        if (ITableInfo* table = m_Tables.Peek(lIndex)) table->get_TableName(pbstrTableName);
        return S_OK;
    }
    HRESULT GetTable(const BSTR& bstrTableName, IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        EnsureTables();
        ITableInfo* table = Named(bstrTableName);
        // A name that is not listed gives a null pointer with S_OK, not an error.
        return table ? table->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch))
                     : S_OK;
    }
    HRESULT GetTableFromAlias(const BSTR& bstrTableName, IDispatch** ppDispatch) override {
        // Matches the explanation, which the catalog read fills with an alias, comment or name, by
        // SameName over all tables; the name index is not used here.
        return Find(bstrTableName, &ITableInfo::get_Explanation, ppDispatch);
    }

    // A copy of the table, unless one of that name is listed already.
    HRESULT AddTable(IDispatch* pDispatch, LONG* pfRet) override {
        // pfRet stays 0 when the argument is not an ITableInfo, its name is already listed or the
        // copy cannot be created; otherwise it carries Duplicate's answer.
        if (pfRet) *pfRet = 0;
        ComPtr<ITableInfo> source;
        if (!pDispatch || FAILED(pDispatch->QueryInterface(ITableInfo::kIid, source.put_void())) ||
            !source) {
            return S_OK;
        }
        BSTR name;
        source->get_TableName(&name);
        // This does not call EnsureTables, so a table added before the first read stays in the
        // list, and catalog tables read later are appended after it.
        if (Named(name)) return S_OK;
        ComPtr<ITableInfo> table;
        if (FAILED(frame::CreateChild(CLSID_TableInfo, &table))) return S_OK;
        LONG result = 0;
        table->Duplicate(pDispatch, &result);
        if (pfRet) *pfRet = result;
        // The new copy is listed, not the caller's object; the list changed, so the index must be
        // rebuilt.
        m_Tables.Add(table.get());
        m_indexed = false;
        return S_OK;
    }
    HRESULT RemoveTable(const BSTR& bstrTableName, LONG* pfRet) override {
        // Only the first ordinal match is removed; pfRet is 1 when one was removed and 0
        // otherwise.
        LONG i = IndexOf(bstrTableName);
        if (i >= 0) m_Tables.RemoveAt(i);
        m_indexed = false;
        if (pfRet) *pfRet = i >= 0 ? 1 : 0;
        return S_OK;
    }

    // -- stored form: "Contents" and an empty sub-storage per table --

    HRESULT IsDirty() override {
        return E_FAIL;
    }

    static std::span<const frame::Item<COwnerInfo>> StreamRecord() {
        using C = COwnerInfo;
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_DBKind>(),
            frame::Field<&C::m_RDBKind>(),
            frame::Field<&C::m_OwnerName>(),
            frame::Custom<&C::LoadCount, &C::SaveCount>(),
        };
        return record;
    }
    HRESULT LoadCount(const frame::IoContext& ctx) {
        // Kept for LoadChildren, which relies on this having run first and opens exactly this many
        // sub-storages.
        m_storedCount = 0;
        return frame::ReadCount(ctx.stm, 0, &m_storedCount);
    }
    HRESULT SaveCount(const frame::IoContext& ctx) {
        // Writes the current list size; SaveChildren then writes one sub-storage per entry, so the
        // count and the sub-storages agree.
        return frame::WriteInt(ctx.stm, m_Tables.GetSize());
    }
    // Each table reads its own storage form at its default version.
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        // Sub-storages are numbered from 1 through frame::ChildName. The first one that fails to
        // open, create or load stops the load with its error, and the tables added before it stay.
        for (LONG i = 0; i < m_storedCount; ++i) {
            ComPtr<IStorage> sub;
            HRESULT hr = stg->OpenStorage(frame::ChildName("Table", i + 1).c_str(), nullptr,
                                          frame::kOpenRead, nullptr, 0, sub.put());
            if (FAILED(hr)) return hr;
            ComPtr<ITableInfo> table;
            hr = frame::CreateChild(CLSID_TableInfo, &table);
            if (FAILED(hr)) return hr;
            ComPtr<IPersistStorage> persist;
            hr = table.As(&persist);
            if (FAILED(hr)) return hr;
            hr = persist->Load(sub.get());
            if (FAILED(hr)) return hr;
            ComPtr<IDispatch> data;
            // Each loaded table gets this owner's data link as IDispatch, or null when no link is
            // set yet.
            if (ComPtr<IVantorData> link = m_VantorData.Get()) {
                link->QueryInterface(IDispatch::kIid, data.put_void());
            }
            table->SetVantorData(data.get());
            m_Tables.Add(table.get());
            m_indexed = false;
        }
        return S_OK;
    }
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        LONG number = 0;
        for (ITableInfo* table : m_Tables) {
            // A null entry stops the save with E_POINTER. Numbering with ++number starts at 1,
            // matching LoadChildren's i + 1.
            if (!table) return E_POINTER;
            HRESULT hr = frame::SaveChildToStorage(table, stg, frame::ChildName("Table", ++number),
                                                   sameAsLoad);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

  private:
    LONG m_storedCount = 0;  // tables the stored form announces
    // The first position of each table name, so that a look-up by name does
    // not walk a catalog of thousands of tables. Rebuilt after the list
    // changes; a hit is checked against the table's name now (a caller may
    // have renamed it), and a miss walks the list.
    std::unordered_map<std::string, LONG> m_byName;
    bool m_indexed = false;

    void Reindex() {
        m_byName.clear();
        m_byName.reserve(static_cast<std::size_t>(m_Tables.GetSize()));
        for (LONG i = 0; i < m_Tables.GetSize(); ++i) {
            ITableInfo* table = m_Tables.Peek(i);
            if (!table) continue;
            BSTR name;
            table->get_TableName(&name);
            // emplace keeps the first position of a repeated name. For example, with table A at 0
            // and again at 3, the index holds A at 0, which is the same as IndexOf's first-match
            // rule.
            m_byName.emplace(name.str(), i);
        }
        m_indexed = true;
    }

    // The first table whose name equals name; null when none does.
    ITableInfo* Named(const BSTR& name) {
        // The first pass may hit a stale entry whose table now has another name. That clears
        // m_indexed, so the second pass rebuilds the index and looks again. A miss in the index
        // ends the loop at once, and the ordinal walk below gives the final answer.
        for (int pass = 0; pass < 2; ++pass) {
            if (!m_indexed) Reindex();
            auto it = m_byName.find(name.str());
            if (it == m_byName.end()) break;
            ITableInfo* table = m_Tables.Peek(it->second);
            BSTR value;
            if (table) table->get_TableName(&value);
            if (table && SameName(value, name)) return table;
            m_indexed = false;
        }
        const LONG i = IndexOf(name);
        // Found only by walking: a table was renamed behind the index.
        if (i >= 0) m_indexed = false;
        return m_Tables.Peek(i);
    }

    LONG IndexOf(const BSTR& name) {
        for (LONG i = 0; i < m_Tables.GetSize(); ++i) {
            ITableInfo* table = m_Tables.Peek(i);
            if (!table) continue;
            BSTR tableName;
            table->get_TableName(&tableName);
            // This is an exact ordinal comparison, stricter than the locale comparison SameName
            // uses to check index hits.
            if (BstrCmpOrdinal(tableName, name) == 0) return i;
        }
        return -1;
    }

    // Walks every table with the given getter and compares by SameName. The first match is handed
    // out as IDispatch; no match gives null with S_OK.
    HRESULT Find(const BSTR& name, HRESULT (ITableInfo::*getter)(BSTR*), IDispatch** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        EnsureTables();
        for (ITableInfo* table : m_Tables) {
            if (!table) continue;
            BSTR value;
            (table->*getter)(&value);
            if (SameName(value, name)) {
                return table->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(pp));
            }
        }
        return S_OK;
    }

    void EnsureTables() {
        if (m_TablesLoaded) return;
        ComPtr<IVantorData> data = m_VantorData.Get();
        // Without a link nothing is read or marked, so a call made after SetVantorData does the
        // read.
        if (!data) return;
        if (m_CommandOwner) {
            ReadCommandTables(data.get());
        } else {
            ReadCatalogTables(data.get());
        }
    }

    // The commands of the data object's command file, each made into a table
    // that the data object hands back to this owner's AddTable.
    void ReadCommandTables(IVantorData* data) {
        ComPtr<IDispatch> dispatch;
        data->GetCommandFile(dispatch.put());
        // A command file that is missing or has no ICommandFile ends the read with m_TablesLoaded
        // still 0.
        ComPtr<ICommandFile> file = dispatch ? dispatch.As<ICommandFile>() : nullptr;
        if (!file) return;
        LONG count = 0;
        file->GetCommandNum(&count);
        for (LONG i = 0; i < count; ++i) {
            // Set before any call out to the data object, so a call back into this owner during
            // the loop returns from EnsureTables at once. With zero commands it stays 0.
            m_TablesLoaded = 1;
            BSTR name;
            file->GetCommandName(i, &name);
            file->GetCommand(name, dispatch.put());
            // dispatch is reused for each command; a command without ICommandInfo is skipped.
            ComPtr<ICommandInfo> command = dispatch ? dispatch.As<ICommandInfo>() : nullptr;
            if (!command) continue;
            ComPtr<IDispatch> table;
            command->CreateCommandTable(table.put());
            BSTR commandName;
            command->get_CommandName(&commandName);
            LONG done = 0;
            // Any earlier table of the same command name is removed from the data object before
            // the new table is added.
            data->RemoveTableCommand(commandName, &done);
            data->AddTableCommand(table.get(), &done);
        }
    }

    // A new table carrying this owner's kinds and the data link; null when creation fails, and
    // every caller skips that row.
    ComPtr<ITableInfo> NewTable(IVantorData* data) {
        ComPtr<ITableInfo> table;
        if (FAILED(frame::CreateChild(CLSID_TableInfo, &table))) return nullptr;
        table->put_DBKind(m_DBKind);
        table->put_RDBKind(m_RDBKind);
        ComPtr<IDispatch> dispatch;
        data->QueryInterface(IDispatch::kIid, dispatch.put_void());
        table->SetVantorData(dispatch.get());
        return table;
    }

    void ReadCatalogTables(IVantorData* data) {
        LONG withComments = 0;
        // When nonzero, a non-empty third field of an owner-and-table row becomes the explanation.
        data->get_Explanation(&withComments);
        VARIANT answer;
        LONG ret = -1;
        // The synonym owner asks once for every public synonym with an empty owner argument; any
        // other owner asks for its own tables.
        if (m_Synonym) {
            data->DBInfo(ZAN_INFO_SYNONYM, BSTR(""), &answer, &ret);
        } else {
            data->DBInfo(ZAN_INFO_TABLE, m_OwnerName, &answer, &ret);
        }
        // An error answer returns before m_TablesLoaded is set, so the next request asks again.
        if (ret != 0) return;
        const bool avx = m_DBKind == DB_NEC && m_RDBKind == RDB_AVX;
        const bool riqs1 = m_DBKind == DB_NEC && m_RDBKind == RDB_RIQS1;
        const sql::Profile profile(m_DBKind, m_RDBKind);
        // The one-field row form applies only to ordinary owners of kinds whose profile says so.
        // The synonym owner always uses the forms below.
        const bool tableRows = !m_Synonym && profile.ownerTableRows;
        for (const std::string& row : catalog::Rows(answer)) {
            std::vector<std::string_view> fields = catalog::SplitTabRuns(row);
            // SplitTabRuns drops empty fields, so a row made only of tabs gives no fields and is
            // skipped.
            if (fields.empty()) continue;
            BSTR rowOwner(""), tableName, explanation("");
            std::optional<std::string_view> first;
            if (tableRows) {
                // The DB2 and ODBC drivers answer the table name and its
                // type, for the owner asked.
                rowOwner = m_OwnerName;
                tableName = BSTR(fields[0]);
                explanation = tableName;
            } else if (row.front() != '\t') {
                // Owner, table and, where the kind or the switch asks for it,
                // an explanation.
                if (fields.size() < 2) continue;
                rowOwner = BSTR(fields[0]);
                tableName = BSTR(fields[1]);
                first = fields[0];
                // With comments on, fields Owner, Orders, Sales give the explanation Sales, while
                // Owner, Orders gives Orders. RIQS1 takes the third field even when it is empty;
                // the empty-explanation fallback below then uses the table name.
                std::optional<std::string_view> third = catalog::FieldAt(fields, 2);
                if (riqs1) {
                    explanation = third ? BSTR(*third) : BSTR("");
                } else if (withComments) {
                    explanation = third && !third->empty() ? BSTR(*third) : tableName;
                } else {
                    explanation = tableName;
                }
            } else {
                // A row that starts with a tab carries no owner, so rowOwner stays empty. The
                // owner filter below then drops it unless the kind is AVX, this is the synonym
                // owner, or the owner name is itself empty.
                tableName = BSTR(fields[0]);
            }
            // AVX and the synonym owner keep rows of any owner; every other owner keeps only rows
            // whose owner equals its own ordinally.
            if (!avx && !m_Synonym && BstrCmpOrdinal(rowOwner, m_OwnerName) != 0) continue;
            LONG useable = 0;
            // Usability is asked with this owner's name, even for public synonyms.
            data->IsUseable(m_OwnerName, tableName, &useable);
            if (!useable) continue;

            ComPtr<ITableInfo> table = NewTable(data);
            if (!table) continue;
            table->put_TableName(tableName);
            table->put_TableOrgName(tableName);
            // AVX tables carry this owner, public synonyms carry no owner, and all others carry
            // the owner from the row.
            BSTR tableOwner = avx ? m_OwnerName : m_Synonym ? BSTR("") : rowOwner;
            LONG aliased = 0;
            data->IsAliasTable(m_OwnerName, tableName, &aliased);
            // An alias from the data object wins over any catalog text. Otherwise AVX uses the
            // row's first field, falling back to the table name when the row has none.
            if (aliased) {
                BSTR alias;
                data->GetTableAlias(m_OwnerName, tableName, &alias);
                table->put_Explanation(alias);
            } else if (avx) {
                table->put_Explanation(first && !first->empty() ? BSTR(*first) : tableName);
            } else {
                table->put_Explanation(explanation.empty() ? tableName : explanation);
            }
            table->put_OwnerName(tableOwner);
            if (profile.synonyms && m_Synonym) table->put_Synonym(1);
            m_Tables.Add(table.get());
            m_indexed = false;
        }

        SHORT synonymType = 0;
        data->get_SynonymType(&synonymType);
        // Private synonyms are added only for ordinary owners of kinds with synonyms, when the
        // synonym type is 2 or 3. Their read failing does not stop the owner from counting as
        // loaded.
        if (profile.synonyms && !m_Synonym && (synonymType == 2 || synonymType == 3)) {
            ReadPrivateSynonyms(data);
        }
        m_TablesLoaded = 1;
    }

    // Private synonyms of this owner, listed as tables under their own names.
    void ReadPrivateSynonyms(IVantorData* data) {
        VARIANT answer;
        LONG ret = -1;
        // Unlike the public read, this asks with this owner's name and keeps the row's owner on
        // each table.
        data->DBInfo(ZAN_INFO_SYNONYM, m_OwnerName, &answer, &ret);
        if (ret != 0) return;
        for (const std::string& row : catalog::Rows(answer)) {
            std::vector<std::string_view> fields = catalog::SplitTabRuns(row);
            if (fields.empty()) continue;
            BSTR rowOwner(""), tableName;
            if (row.front() != '\t') {
                if (fields.size() < 2) continue;
                rowOwner = BSTR(fields[0]);
                tableName = BSTR(fields[1]);
            } else {
                tableName = BSTR(fields[0]);
            }
            // Rows with another owner are skipped, and so, for a named owner, are rows that start
            // with a tab and have an empty owner.
            if (BstrCmpOrdinal(rowOwner, m_OwnerName) != 0) continue;
            LONG useable = 0;
            data->IsUseable(rowOwner, tableName, &useable);
            if (!useable) continue;
            ComPtr<ITableInfo> table = NewTable(data);
            if (!table) continue;
            table->put_OwnerName(rowOwner);
            table->put_Explanation(tableName);
            table->put_TableName(tableName);
            table->put_TableOrgName(tableName);
            table->put_Synonym(1);
            m_Tables.Add(table.get());
            m_indexed = false;
        }
    }
};

}  // namespace

FRAME_REGISTER_CLASS(COwnerInfo, "OwnerInfo");
