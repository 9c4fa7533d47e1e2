// A table of the database tree or of a command: its properties, columns,
// index, key and foreign-key lists, copying, comparing and stored forms.
#include "catalog/tableinfo.h"

#include <string_view>
#include <typeinfo>
#include <vector>

#include "catalog/columnview.h"
#include "frame/children.h"
#include "frame/registry.h"

namespace {

// The smallest stored column record (the items every version reads, with
// null strings, an empty setting and no conditions): counts that the rest of
// the stream cannot hold are refused before anything is created.
constexpr ULONG kMinColumnBytes = 100;

// Holds one table's properties and its lists of columns, indexes, keys and foreign keys, and
// answers ITableInfo requests over them. Column requests call EnsureColumns first, while the
// index, key and foreign-key getters answer from their lists as they are. Copying rebuilds the
// columns and merges the other three lists. It splits each source entry's comma-separated column
// list and adds the names one at a time, so entries of equal name collect their columns. Two
// stored forms are read: a stream record with counted columns, and an older storage form with one
// sub-storage per column.
bool SameName(const BSTR& a, const BSTR& b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// An exact ordinal comparison, used by Compare, whereas the look-ups use SameName's locale
// comparison.
bool SameText(const BSTR& a, const BSTR& b) {
    return BstrCmpOrdinal(a, b) == 0;
}

// The names of a column list. Index and key lists join their names with ", ",
// foreign-key lists with ","; empty names are skipped and the blanks after a
// comma belong to the separator, not to the name.
std::vector<BSTR> SplitColumnList(const BSTR& list) {
    // Example: "A, B,,C " gives A, B and "C ". The empty part between the two commas is skipped,
    // and only leading blanks are trimmed, so a trailing blank stays.
    std::vector<BSTR> names;
    std::string_view rest = list.view();
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view name = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

template <class I>
HRESULT EntryAt(const CComPtrArray<I>& list, LONG i, IDispatch** pp) {
    return frame::ListGet(list, i, pp);
}

}  // namespace

HRESULT CTableInfo::get_TableName(BSTR* pVal) {
    return frame::CopyOut(m_TableName, pVal);
}

// The columns take the new name too; the catalog name stays.
HRESULT CTableInfo::put_TableName(const BSTR& newVal) {
    m_TableName = newVal;
    // The column list is walked as it is, without EnsureColumns, and null entries are skipped.
    for (IColumnInfo* column : m_Columns) {
        if (column) column->put_TableName(newVal);
    }
    return S_OK;
}

// A table that never had a catalog name answers its table name, and keeps it.
HRESULT CTableInfo::get_TableOrgName(BSTR* pVal) {
    if (m_TableOrgName.empty()) m_TableOrgName = m_TableName;
    return frame::CopyOut(m_TableOrgName, pVal);
}

HRESULT CTableInfo::put_TableOrgName(const BSTR& newVal) {
    m_TableOrgName = newVal;
    return S_OK;
}

HRESULT CTableInfo::SetVantorData(IDispatch* pDispatch) {
    m_VantorData.Set(pDispatch);
    return S_OK;
}

const CComPtrArray<IColumnInfo>* ViewTableColumns(ITableInfo* table) {
    // typeid of the dereferenced interface checks that the object is exactly a CTableInfo before
    // the static_cast. Any other implementation, including a derived class, gives null.
    if (!table || typeid(*table) != typeid(CTableInfo)) return nullptr;
    auto* impl = static_cast<CTableInfo*>(table);
    impl->EnsureColumns();
    // The pointer refers to the table's own list, so it reflects later changes to that list and is
    // valid only while the table lives.
    return &impl->m_Columns;
}

HRESULT CTableInfo::GetColumnNum(LONG* plColumnNum) {
    EnsureColumns();
    return frame::ListCount(m_Columns, plColumnNum);
}

HRESULT CTableInfo::GetColumnName(LONG lIndex, BSTR* pbstrColumnName) {
    if (!pbstrColumnName) return E_POINTER;
    EnsureColumns();
    *pbstrColumnName = BSTR();
    // An index out of range leaves the empty string and returns S_OK.
    if (IColumnInfo* column = m_Columns.Peek(lIndex)) column->get_ColumnName(pbstrColumnName);
    return S_OK;
}

HRESULT CTableInfo::GetColumnExplanation(LONG lIndex, BSTR* pbstrExplanation) {
    if (!pbstrExplanation) return E_POINTER;
    EnsureColumns();
    *pbstrExplanation = BSTR();
    if (IColumnInfo* column = m_Columns.Peek(lIndex)) column->get_Explanation(pbstrExplanation);
    return S_OK;
}

// Returns the first column equal by SameName. It does not load the columns itself, so callers run
// EnsureColumns before it.
ComPtr<IColumnInfo> CTableInfo::FindColumn(const BSTR& name) {
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        BSTR columnName;
        column->get_ColumnName(&columnName);
        if (SameName(columnName, name)) return ComPtr<IColumnInfo>(column);
    }
    return nullptr;
}

HRESULT CTableInfo::GetColumn(const BSTR& bstrColumnName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    EnsureColumns();
    // A missing column gives null with S_OK, and the QueryInterface result is not returned.
    if (ComPtr<IColumnInfo> column = FindColumn(bstrColumnName)) {
        column->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    }
    return S_OK;
}

HRESULT CTableInfo::GetColumnFromAlias(const BSTR& bstrColumnName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    EnsureColumns();
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        BSTR explanation;
        column->get_Explanation(&explanation);
        // Matches the column's explanation rather than its name; the first match wins.
        if (SameName(explanation, bstrColumnName)) {
            return column->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
        }
    }
    return S_OK;
}

HRESULT CTableInfo::GetColumnIndex(LONG lIndex, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    EnsureColumns();
    return frame::ListGet(m_Columns, lIndex, ppDispatch);
}

// Forgets everything the catalog gave, so that the next request reads again.
HRESULT CTableInfo::FreeColumnInfo(LONG* pfRet) {
    m_ColumnsLoaded = 0;
    m_Columns.RemoveAll();
    // The index flag and the three stored counts are cleared together with their lists, so counts
    // and lists agree at zero.
    m_IndexInfoCreated = 0;
    m_IndexNum = m_KeyNum = m_ForeignKeyNum = 0;
    m_IndexList.RemoveAll();
    m_KeyList.RemoveAll();
    m_ForeignKeyList.RemoveAll();
    if (pfRet) *pfRet = 1;
    return S_OK;
}

HRESULT CTableInfo::SetDirty(LONG fDirty) {
    m_fDirty = fDirty;
    return S_OK;
}

HRESULT CTableInfo::GetIndexInfoNum(LONG* plNums) {
    // These counts are list sizes, while m_IndexNum, m_KeyNum and m_ForeignKeyNum are separate
    // stored values that Compare and the stream record use.
    return frame::ListCount(m_IndexList, plNums);
}
HRESULT CTableInfo::GetKeyInfoNum(LONG* plNums) {
    return frame::ListCount(m_KeyList, plNums);
}
HRESULT CTableInfo::GetForeignKeyInfoNum(LONG* plNums) {
    return frame::ListCount(m_ForeignKeyList, plNums);
}
HRESULT CTableInfo::GetIndexInfo(LONG lPos, IDispatch** ppDispatch) {
    return EntryAt(m_IndexList, lPos, ppDispatch);
}
HRESULT CTableInfo::GetKeyInfo(LONG lPos, IDispatch** ppDispatch) {
    return EntryAt(m_KeyList, lPos, ppDispatch);
}
HRESULT CTableInfo::GetForeignKeyInfo(LONG lPos, IDispatch** ppDispatch) {
    return EntryAt(m_ForeignKeyList, lPos, ppDispatch);
}

// Appends a copy of the column whatever the copy answers.
HRESULT CTableInfo::AddColumn(IDispatch* pDispatch, LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    ComPtr<IColumnInfo> column;
    if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &column))) return S_OK;
    LONG result = 0;
    // Unlike the owner's AddTable, this does not check for a column of the same name.
    column->Duplicate(pDispatch, &result);
    if (pfRet) *pfRet = result;
    m_Columns.Add(column.get());
    return S_OK;
}

HRESULT CTableInfo::RemoveColumn(LONG lIndex, LONG* pfRet) {
    LONG done = 0;
    // -1 removes every column; an index outside 0 to size-1 removes nothing and reports 0.
    if (lIndex == -1) {
        m_Columns.RemoveAll();
        done = 1;
    } else if (lIndex >= 0 && lIndex < m_Columns.GetSize()) {
        m_Columns.RemoveAt(lIndex);
        done = 1;
    }
    if (pfRet) *pfRet = done;
    return S_OK;
}

HRESULT CTableInfo::GetRect(LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom) {
    // All four pointers are required; if any is null, nothing is written.
    if (!pnLeft || !pnTop || !pnRight || !pnBottom) return E_POINTER;
    *pnLeft = m_Left;
    *pnTop = m_Top;
    *pnRight = m_Right;
    *pnBottom = m_Bottom;
    return S_OK;
}

HRESULT CTableInfo::SetRect(LONG Left, LONG Top, LONG Right, LONG Bottom) {
    m_Left = Left;
    m_Top = Top;
    m_Right = Right;
    m_Bottom = Bottom;
    // Changing the rectangle marks the table dirty.
    m_fDirty = TRUE;
    return S_OK;
}

// An owner renamed: the table, its columns and the foreign keys that refer to
// a table of that owner.
HRESULT CTableInfo::RenameSchema(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) {
    // Each match uses SameName, and pfRet is 1 whether or not anything changed. Columns not yet
    // loaded are not visited.
    if (SameName(m_OwnerName, bstrOldName)) {
        m_OwnerName = bstrNewName;
        m_fDirty = TRUE;
    }
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        BSTR owner;
        column->get_OwnerName(&owner);
        if (SameName(owner, bstrOldName)) {
            column->put_OwnerName(bstrNewName);
            m_fDirty = TRUE;
        }
    }
    for (IForeignKeyInfo2* key : m_ForeignKeyList) {
        if (!key) continue;
        BSTR owner;
        key->get_OwnerName(&owner);
        if (SameName(owner, bstrOldName)) {
            key->put_OwnerName(bstrNewName);
            m_fDirty = TRUE;
        }
    }
    if (pfRet) *pfRet = 1;
    return S_OK;
}

// 0 when the other table has the same explanation, counts, owner, table and
// columns (each equal by the column's own Compare). This table's columns are
// taken as they are now, without a catalog read.
HRESULT CTableInfo::Compare(IDispatch* pDispatch, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 1;
    ComPtr<ITableInfo> other;
    if (!pDispatch || FAILED(pDispatch->QueryInterface(ITableInfo::kIid, other.put_void())) ||
        !other) {
        return S_OK;
    }
    BSTR text;
    LONG number = 0;
    other->get_Explanation(&text);
    // The checks run in this order: explanation, the three stored counts, owner, table name,
    // column count, then each column; the first difference stops.
    if (!SameText(text, m_Explanation)) return S_OK;
    other->get_ForeignKeyNum(&number);
    if (number != m_ForeignKeyNum) return S_OK;
    other->get_IndexNum(&number);
    if (number != m_IndexNum) return S_OK;
    other->get_KeyNum(&number);
    if (number != m_KeyNum) return S_OK;
    other->get_OwnerName(&text);
    if (!SameText(text, m_OwnerName)) return S_OK;
    other->get_TableName(&text);
    if (!SameText(text, m_TableName)) return S_OK;
    other->GetColumnNum(&number);
    if (number != m_Columns.GetSize()) return S_OK;
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        IColumnInfo* own = m_Columns.Peek(i);
        if (!own) return S_OK;
        BSTR name;
        other->GetColumnName(i, &name);
        ComPtr<IDispatch> column;
        // The other table's column is looked up by the name at the same position, so the columns
        // must be in the same order. own->Compare then decides with whatever GetColumn returned.
        other->GetColumn(name, column.put());
        LONG differs = 1;
        own->Compare(column.get(), &differs);
        if (differs) return S_OK;
    }
    *pfRet = 0;
    return S_OK;
}

// A copy of another table: its properties, a copy of each of its columns
// and its index, key and foreign-key lists merged into this table's.
LONG CTableInfo::DuplicateFrom(ITableInfo* source) {
    // source must be non-null; it is dereferenced at once.
    source->get_DBKind(&m_DBKind);
    source->get_RDBKind(&m_RDBKind);
    source->get_OwnerName(&m_OwnerName);
    source->get_TableName(&m_TableName);
    source->get_Explanation(&m_Explanation);
    source->get_IndexNum(&m_IndexNum);
    source->get_KeyNum(&m_KeyNum);
    source->get_ForeignKeyNum(&m_ForeignKeyNum);
    source->get_Synonym(&m_Synonym);
    LONG rect[4] = {0, 0, 0, 0};
    // The rectangle is copied only when GetRect succeeds and is not all zeros, so a source without
    // a position leaves this table's own.
    if (SUCCEEDED(source->GetRect(&rect[0], &rect[1], &rect[2], &rect[3])) &&
        (rect[0] || rect[1] || rect[2] || rect[3])) {
        m_Left = rect[0];
        m_Top = rect[1];
        m_Right = rect[2];
        m_Bottom = rect[3];
    }
    source->get_TableOrgName(&m_TableOrgName);
    source->get_CommandTable(&m_CommandTable);
    m_IndexInfoCreated = 1;
    // Columns are cleared, but the index, key and foreign-key lists are not, so entries already
    // here with a matching name also receive the source's columns.
    m_Columns.RemoveAll();

    LONG count = 0;
    source->GetColumnNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        source->GetColumnName(i, &name);
        ComPtr<IDispatch> column;
        source->GetColumn(name, column.put());
        ComPtr<IColumnInfo> copy;
        if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &copy))) continue;
        LONG copied = 0;
        // The copy is listed even when the source column is missing or Duplicate reports 0.
        copy->Duplicate(column.get(), &copied);
        m_Columns.Add(copy.get());
    }

    // count is reset before each getter, so a source whose getter fails without writing adds
    // nothing.
    count = 0;
    source->GetIndexInfoNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> entry;
        source->GetIndexInfo(i, entry.put());
        ComPtr<IIndexInfo2> index;
        if (!entry || FAILED(entry->QueryInterface(IIndexInfo2::kIid, index.put_void()))) continue;
        BSTR list, name, qualifier;
        LONG unique = 0;
        index->get_ColumnList(&list);
        index->get_Name(&name);
        index->get_Qualifier(&qualifier);
        index->get_Unique(&unique);
        LONG position = 0;
        // Positions restart at 0 for each source entry: the list "ID, NAME" gives ID at 0 and NAME
        // at 1.
        for (const BSTR& column : SplitColumnList(list)) {
            AddIndexColumn(qualifier, name, position++, column, unique);
        }
    }
    // m_IndexNum ends as the source's stored count, not as this list's size.
    source->get_IndexNum(&m_IndexNum);

    count = 0;
    source->GetKeyInfoNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> entry;
        source->GetKeyInfo(i, entry.put());
        ComPtr<IKeyInfo2> key;
        if (!entry || FAILED(entry->QueryInterface(IKeyInfo2::kIid, key.put_void()))) continue;
        BSTR list, name;
        KEY_KIND kind = KEY_PRIMARY;
        key->get_ColumnList(&list);
        key->get_Name(&name);
        key->get_Kind(&kind);
        LONG position = 0;
        for (const BSTR& column : SplitColumnList(list)) {
            AddKeyColumn(name, column, kind, position++);
        }
    }
    source->get_KeyNum(&m_KeyNum);

    count = 0;
    source->GetForeignKeyInfoNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> entry;
        source->GetForeignKeyInfo(i, entry.put());
        ComPtr<IForeignKeyInfo2> key;
        if (!entry || FAILED(entry->QueryInterface(IForeignKeyInfo2::kIid, key.put_void()))) {
            continue;
        }
        BSTR list, foreignList, foreignName, keyName, owner, table;
        FKEY_RULE deleteRule = RULE_UNKNOWN, updateRule = RULE_UNKNOWN;
        key->get_ColumnList(&list);
        key->get_DeleteRule(&deleteRule);
        key->get_ForeignColumnList(&foreignList);
        key->get_ForeignName(&foreignName);
        key->get_KeyName(&keyName);
        key->get_OwnerName(&owner);
        key->get_TableName(&table);
        key->get_UpdateRule(&updateRule);
        std::vector<BSTR> columns = SplitColumnList(list);
        LONG position = 0;
        // Columns are paired by position. With local "A,B" and referenced "X,Y,Z", the pairs are
        // A-X, B-Y and an empty column with Z; local columns beyond the referenced ones are
        // dropped.
        for (const BSTR& refColumn : SplitColumnList(foreignList)) {
            BSTR column = static_cast<std::size_t>(position) < columns.size()
                              ? columns[static_cast<std::size_t>(position)]
                              : BSTR();
            AddForeignKeyColumn(keyName, column, position, owner, table, foreignName, refColumn,
                                updateRule, deleteRule);
            ++position;
        }
    }
    source->get_ForeignKeyNum(&m_ForeignKeyNum);
    return 1;
}

void CTableInfo::AddIndexColumn(const BSTR& qualifier, const BSTR& name, LONG position,
                                const BSTR& column, LONG unique) {
    bool found = false;
    // Every entry with equal qualifier and name gets the column, not only the first. unique is set
    // only when a new entry is created.
    for (IIndexInfo2* index : m_IndexList) {
        if (!index) continue;
        BSTR q, n;
        index->get_Qualifier(&q);
        index->get_Name(&n);
        if (SameName(q, qualifier) && SameName(n, name)) {
            index->AddColumn(column, position);
            found = true;
        }
    }
    if (found) return;
    ComPtr<IIndexInfo2> index;
    // If the entry cannot be created, the column is dropped without an error.
    if (FAILED(frame::CreateChild(CLSID_IndexInfo2, &index))) return;
    index->put_Qualifier(qualifier);
    index->put_Name(name);
    index->put_Unique(unique);
    m_IndexList.Add(index.get());
    index->AddColumn(column, position);
}

void CTableInfo::AddKeyColumn(const BSTR& name, const BSTR& column, KEY_KIND kind, LONG position) {
    bool found = false;
    for (IKeyInfo2* key : m_KeyList) {
        if (!key) continue;
        BSTR n;
        key->get_Name(&n);
        // Keys are matched by name alone; the kind comes from the call that creates the key.
        if (SameName(n, name)) {
            key->AddColumn(column, position);
            found = true;
        }
    }
    if (found) return;
    ComPtr<IKeyInfo2> key;
    if (FAILED(frame::CreateChild(CLSID_KeyInfo2, &key))) return;
    key->put_Name(name);
    key->put_Kind(kind);
    m_KeyList.Add(key.get());
    key->AddColumn(column, position);
}

void CTableInfo::AddForeignKeyColumn(const BSTR& keyName, const BSTR& column, LONG position,
                                     const BSTR& refOwner, const BSTR& refTable,
                                     const BSTR& foreignName, const BSTR& refColumn,
                                     FKEY_RULE updateRule, FKEY_RULE deleteRule) {
    bool found = false;
    for (IForeignKeyInfo2* key : m_ForeignKeyList) {
        if (!key) continue;
        BSTR n;
        key->get_KeyName(&n);
        // Matched by key name only. The referenced owner, table, foreign name and rules come from
        // the call that creates the entry, and later calls do not change them.
        if (SameName(n, keyName)) {
            key->AddColumn(column, refColumn, position);
            found = true;
        }
    }
    if (found) return;
    ComPtr<IForeignKeyInfo2> key;
    if (FAILED(frame::CreateChild(CLSID_ForeignKeyInfo2, &key))) return;
    key->put_KeyName(keyName);
    key->put_DeleteRule(deleteRule);
    key->put_ForeignName(foreignName);
    key->put_OwnerName(refOwner);
    key->put_TableName(refTable);
    key->put_UpdateRule(updateRule);
    m_ForeignKeyList.Add(key.get());
    key->AddColumn(column, refColumn, position);
}

// -- stored forms --

std::span<const frame::Item<CTableInfo>> CTableInfo::StreamRecord() {
    using C = CTableInfo;
    // Item order is the stream order for both reading and writing. OrgNameFromName runs just
    // before the versioned org-name field: streams older than kTableOrgNameVersion get the table
    // name, and newer ones then read the stored name over it.
    static constexpr frame::Item<C> record[] = {
        frame::Field<&C::m_OwnerName>(),
        frame::Field<&C::m_TableName>(),
        frame::Field<&C::m_Explanation>(),
        frame::LoadStep<&C::ExplanationFromName>(),
        frame::Field<&C::m_Synonym>(kTableSynonymVersion),
        frame::LoadStep<&C::OrgNameFromName>(),
        frame::Field<&C::m_TableOrgName>(kTableOrgNameVersion),
        frame::Field<&C::m_Left>(kTableRectVersion),
        frame::Field<&C::m_Top>(kTableRectVersion),
        frame::Field<&C::m_Right>(kTableRectVersion),
        frame::Field<&C::m_Bottom>(kTableRectVersion),
        frame::Field<&C::m_IndexNum>(),
        frame::Field<&C::m_KeyNum>(),
        frame::Field<&C::m_ForeignKeyNum>(),
        frame::Custom<&C::LoadColumns, &C::SaveColumns>(),
        frame::LoadStep<&C::MarkColumnsLoaded>(),
    };
    return record;
}

HRESULT CTableInfo::ExplanationFromName(const frame::IoContext&) {
    // Also used by the older storage form, so both forms fill an empty explanation with the table
    // name in the same way.
    if (m_Explanation.empty()) m_Explanation = m_TableName;
    return S_OK;
}

// Data from before the catalog name was stored: the table name is it.
HRESULT CTableInfo::OrgNameFromName(const frame::IoContext& ctx) {
    if (ctx.version < kTableOrgNameVersion) m_TableOrgName = m_TableName;
    return S_OK;
}

HRESULT CTableInfo::LoadColumns(const frame::IoContext& ctx) {
    // The children are loaded at the table's m_FileVersion rather than at ctx.version.
    return frame::LoadCountedChildren(CLSID_ColumnInfo, m_FileVersion, ctx.stm, kMinColumnBytes,
                                      m_Columns);
}

HRESULT CTableInfo::SaveColumns(const frame::IoContext& ctx) {
    // ctx.clearDirty is passed on to each column's save.
    return frame::SaveCountedChildren(m_Columns, ctx.stm, ctx.clearDirty);
}

HRESULT CTableInfo::MarkColumnsLoaded(const frame::IoContext&) {
    // The last item, reached only after the columns were read, so later column requests use them
    // instead of reading again.
    m_ColumnsLoaded = 1;
    return S_OK;
}

// The storage form of older files: "Contents" with the names, the synonym
// flag, the three counts and the column count, then "Column1" ... What was
// read before a failure stays; only a complete load counts as loaded.
HRESULT CTableInfo::LoadFromStorage(IStorage* stg) {
    ComPtr<IStream> stm;
    // Without a Contents stream there is nothing to read, and every failure below also returns
    // S_OK.
    if (FAILED(stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put()))) {
        return S_OK;
    }
    using C = CTableInfo;
    static constexpr frame::Item<C> contents[] = {
        frame::Field<&C::m_OwnerName>(),
        frame::Field<&C::m_TableName>(),
        frame::Field<&C::m_Explanation>(),
        frame::LoadStep<&C::ExplanationFromName>(),
        frame::Field<&C::m_Synonym>(kTableSynonymVersion),
        frame::Field<&C::m_IndexNum>(),
        frame::Field<&C::m_KeyNum>(),
        frame::Field<&C::m_ForeignKeyNum>(),
    };
    const SHORT version = m_FileVersion;
    // The version comes from m_FileVersion rather than from the stream; this older record has no
    // catalog name and no rectangle.
    frame::IoContext ctx{stm.get(), version, FALSE};
    if (FAILED(frame::LoadRecord<C>(*this, contents, ctx))) return S_OK;
    // The older form stores no catalog name, so the table name is used.
    m_TableOrgName = m_TableName;
    LONG count = 0;
    if (FAILED(frame::ReadCount(stm.get(), 0, &count))) return S_OK;
    // Each column is loaded at the same version; the first failure returns before m_ColumnsLoaded
    // is set.
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColumnInfo> column;
        if (FAILED(frame::LoadChildFromStorage(CLSID_ColumnInfo, version, stg,
                                               frame::ChildName("Column", i + 1), &column))) {
            return S_OK;
        }
        m_Columns.Add(column.get());
    }
    m_ColumnsLoaded = 1;
    return S_OK;
}

FRAME_REGISTER_CLASS(CTableInfo, "TableInfo");
