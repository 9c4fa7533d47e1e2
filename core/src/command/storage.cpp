// The storage of one command: "Contents" with the header part (read alone on
// the command file's first pass) and the body, and beside it the collections:
// one stream or storage each from version 0x704, a numbered sub-storage per
// element before it. Save always writes the newest layout.
#include <algorithm>

#include "command/base.h"
#include "frame/io.h"

namespace {

using frame::kCreateWrite;
using frame::kOpenRead;

// Versions that added parts of the layout.
constexpr SHORT kOuterJoinVersion = 0x0601;
// Each constant is compared with >= against the file version. A file at exactly that version
// already has the part.
constexpr SHORT kVariableIdVersion = 0x0602;
// From this version on, a collection is one stream or one storage named after it. Before it, each
// element has its own sub-storage with a 1-based number, such as "Table1" or "Table2".
constexpr SHORT kSingleStreamVersion = 0x0704;
constexpr SHORT kCommentVersion = 0x0901;
constexpr SHORT kOuterKindFixedVersion = 0x1001;
// Below this version the Contents header ends after the command name, so there are no union fields
// or order-by.
constexpr SHORT kUnionVersion = 0x1102;

// Fewest bytes a join entry and an outer join take in their streams.
constexpr ULONG kJoinEntryBytes = 12;
// Passed to ReadCount as the minimum size of one union parameter, as kJoinEntryBytes is for join
// entries. The table, column, join and form counts pass 0.
constexpr ULONG kStringBytes = 4;

// These helpers open every part with kOpenRead and create every part with kCreateWrite, so Load
// and Save share one access mode each.
HRESULT OpenStream(IStorage* stg, const std::string& name, ComPtr<IStream>* out) {
    return stg->OpenStream(name.c_str(), nullptr, kOpenRead, 0, out->put());
}
HRESULT OpenStorage(IStorage* stg, const std::string& name, ComPtr<IStorage>* out) {
    return stg->OpenStorage(name.c_str(), nullptr, kOpenRead, nullptr, 0, out->put());
}
HRESULT CreateStream(IStorage* stg, const std::string& name, ComPtr<IStream>* out) {
    return stg->CreateStream(name.c_str(), kCreateWrite, 0, 0, out->put());
}
HRESULT CreateStorage(IStorage* stg, const std::string& name, ComPtr<IStorage>* out) {
    return stg->CreateStorage(name.c_str(), kCreateWrite, 0, 0, out->put());
}

// Loads count children of one collection: from the stream `streamName` of
// stg (one after the other) from 0x704, else from the sub-storages
// `perItem`1, `perItem`2, ...; each loaded child goes to add.
template <class I, class Add>
HRESULT LoadCollection(IStorage* stg, SHORT version, LONG count, REFCLSID clsid,
                       const char* streamName, const char* perItem, Add add) {
    // An empty collection returns before any stream is opened. This matches the save side, which
    // writes no stream for an empty list.
    if (count <= 0) return S_OK;
    ComPtr<IStream> stm;
    // Before 0x704, stm stays null, which selects the per-item storage path in the loop below.
    if (version >= kSingleStreamVersion) {
        HRESULT hr = OpenStream(stg, streamName, &stm);
        if (FAILED(hr)) return hr;
    }
    for (LONG i = 0; i < count; ++i) {
        ComPtr<I> child;
        // Children in one stream are read back to back, so each must consume exactly its own
        // bytes. Storage names are 1-based, so i = 0 loads perItem"1".
        HRESULT hr = stm ? frame::LoadChildFromStream(clsid, version, stm.get(), &child)
                         : frame::LoadChildFromStorage(clsid, version, stg,
                                                       frame::ChildName(perItem, i + 1), &child);
        // The first failure stops the loop, and children already passed to add stay added.
        if (FAILED(hr)) return hr;
        add(child.get());
    }
    return S_OK;
}

// The elements of a list that are set (a slot may be empty).
template <class I>
std::vector<I*> Present(const CComPtrArray<I>& list) {
    // Null slots are dropped. Saving [A, null, B] therefore writes a count of 2, and a reload
    // gives [A, B].
    std::vector<I*> items;
    for (I* item : list) {
        if (item) items.push_back(item);
    }
    return items;
}

// Writes the count of a list to "Contents" and, when there are elements, the
// stream streamName with each element's stream form.
template <class I>
HRESULT SaveStreamCollection(IStorage* stg, IStream* contents, const CComPtrArray<I>& list,
                             const char* streamName, BOOL clearDirty) {
    std::vector<I*> items = Present(list);
    // The count goes to Contents even when it is 0, because the load side always reads one count
    // per collection.
    HRESULT hr = frame::WriteInt(contents, static_cast<LONG>(items.size()));
    if (FAILED(hr) || items.empty()) return hr;
    ComPtr<IStream> stm;
    hr = CreateStream(stg, streamName, &stm);
    if (FAILED(hr)) return hr;
    for (I* item : items) {
        hr = frame::SaveChildToStream(item, stm.get(), clearDirty);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Writes the count of a form list to "Contents" and, when there are forms,
// the storage storageName with a stream "Form%d" per form.
template <class I>
HRESULT SaveFormCollection(IStorage* stg, IStream* contents, const CComPtrArray<I>& list,
                           const char* storageName, BOOL clearDirty) {
    // Form streams are numbered from 1 over the set elements only, so "Form1" is the first
    // non-null form.
    std::vector<I*> items = Present(list);
    HRESULT hr = frame::WriteInt(contents, static_cast<LONG>(items.size()));
    if (FAILED(hr) || items.empty()) return hr;
    ComPtr<IStorage> sub;
    hr = CreateStorage(stg, storageName, &sub);
    if (FAILED(hr)) return hr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ComPtr<IStream> stm;
        hr = CreateStream(sub.get(), frame::ChildName("Form", static_cast<LONG>(i + 1)), &stm);
        if (FAILED(hr)) return hr;
        hr = frame::SaveChildToStream(items[i], stm.get(), clearDirty);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// out is reset first, so both a failure and an empty group leave it null. Each entry is stored as
// TableNo, ColumnNo and ColumnName in that order, matching WriteJoinGroup.
HRESULT ReadJoinGroup(IStream* stm, std::unique_ptr<JoinGroup>* out) {
    LONG m = 0;
    HRESULT hr = frame::ReadCount(stm, kJoinEntryBytes, &m);
    if (FAILED(hr)) return hr;
    out->reset();
    if (m == 0) return S_OK;  // an empty slot keeps its join number
    auto group = std::make_unique<JoinGroup>();
    for (LONG i = 0; i < m; ++i) {
        JoinColumn entry;
        // A failure partway through a group drops the entries read so far, since group is only
        // moved into out at the end.
        if (FAILED(hr = frame::ReadInt(stm, &entry.TableNo)) ||
            FAILED(hr = frame::ReadInt(stm, &entry.ColumnNo)) ||
            FAILED(hr = frame::ReadString(stm, &entry.ColumnName))) {
            return hr;
        }
        group->push_back(std::move(entry));
    }
    *out = std::move(group);
    return S_OK;
}

HRESULT WriteJoinGroup(IStream* stm, const JoinGroup* group) {
    // A null group is written as count 0, which ReadJoinGroup reads back as a null slot. The loop
    // condition stops at the first failed write.
    LONG m = group ? static_cast<LONG>(group->size()) : 0;
    HRESULT hr = frame::WriteInt(stm, m);
    for (LONG i = 0; SUCCEEDED(hr) && i < m; ++i) {
        const JoinColumn& entry = (*group)[i];
        if (SUCCEEDED(hr = frame::WriteInt(stm, entry.TableNo)) &&
            SUCCEEDED(hr = frame::WriteInt(stm, entry.ColumnNo))) {
            hr = frame::WriteString(stm, entry.ColumnName);
        }
    }
    return hr;
}

HRESULT ReadOuterJoin(IStream* stm, OuterJoin* join) {
    HRESULT hr;
    // The order is TableNo1, ColumnNo1, TableNo2, ColumnNo2, then OuterKind; WriteOuterJoin writes
    // the same five integers in the same order.
    if (FAILED(hr = frame::ReadInt(stm, &join->TableNo1)) ||
        FAILED(hr = frame::ReadInt(stm, &join->ColumnNo1)) ||
        FAILED(hr = frame::ReadInt(stm, &join->TableNo2)) ||
        FAILED(hr = frame::ReadInt(stm, &join->ColumnNo2))) {
        return hr;
    }
    return frame::ReadInt(stm, &join->OuterKind);
}

HRESULT WriteOuterJoin(IStream* stm, const OuterJoin& join) {
    HRESULT hr;
    if (FAILED(hr = frame::WriteInt(stm, join.TableNo1)) ||
        FAILED(hr = frame::WriteInt(stm, join.ColumnNo1)) ||
        FAILED(hr = frame::WriteInt(stm, join.TableNo2)) ||
        FAILED(hr = frame::WriteInt(stm, join.ColumnNo2))) {
        return hr;
    }
    return frame::WriteInt(stm, join.OuterKind);
}

}  // namespace

namespace command {

// S_FALSE: the stream ended before the quote character was read; a failure:
// it ended after it, before the name was read whole.
HRESULT ReadCommandHead(IStream* stm, CommandHead* head) {
    // Fields read before a failure keep their new values. Fields not reached keep what head held,
    // which LoadFromStorage seeds from the command's members.
    if (FAILED(frame::ReadInt(stm, &head->dbKind)) || FAILED(frame::ReadInt(stm, &head->rdbKind)) ||
        FAILED(frame::ReadInt(stm, &head->dbmsKind)) ||
        FAILED(frame::ReadInt(stm, &head->autoCommit)) ||
        FAILED(frame::ReadString(stm, &head->quoteChar))) {
        return S_FALSE;
    }
    HRESULT hr;
    if (FAILED(hr = frame::ReadInt(stm, &head->kind))) return hr;
    return frame::ReadString(stm, &head->name);
}

// A missing Contents stream leaves name and kind untouched. The read's result is not checked, so
// name and kind are written from head whatever it reached.
void ReadCommandHead(IStorage* stg, BSTR* name, COMMAND_KIND* kind) {
    ComPtr<IStream> contents;
    if (FAILED(stg->OpenStream(frame::kContents, nullptr, kOpenRead, 0, contents.put()))) return;
    CommandHead head;
    ReadCommandHead(contents.get(), &head);
    *name = std::move(head.name);
    *kind = head.kind;
}

}  // namespace command

// m_OrderBy is set to an empty, non-null string, and the fixed cell count starts at 0.
HRESULT CCommandInfo::InitNewStorage(IStorage*) {
    m_New = 1;
    m_FixedCellCount = 0;
    m_fDirty = FALSE;
    m_OrderBy = BSTR("");
    return S_OK;
}

// Load answers S_OK whatever it meets: the first failing read ends it, and
// what was read before stays (older and damaged files keep what they hold).
HRESULT CCommandInfo::LoadFromStorage(IStorage* stg) {
    // A storage without Contents loads nothing and still succeeds, leaving the command as it was.
    ComPtr<IStream> contents;
    if (FAILED(stg->OpenStream(frame::kContents, nullptr, kOpenRead, 0, contents.put()))) {
        return S_OK;
    }
    IStream* stm = contents.get();
    // The layout is chosen by m_FileVersion, which this method reads but never sets.
    const SHORT version = m_FileVersion;

    // Seeding head from the members means that fields the read never reaches keep their current
    // values.
    command::CommandHead head{m_DBKind,    m_RDBKind,     m_DBMSKind,   m_AutoCommit,
                              m_QuoteChar, m_CommandKind, m_CommandName};
    const HRESULT read = command::ReadCommandHead(stm, &head);
    // These five are copied back before read is examined, because S_FALSE can come after some of
    // them were read.
    m_DBKind = head.dbKind;
    m_RDBKind = head.rdbKind;
    m_DBMSKind = head.dbmsKind;
    m_AutoCommit = head.autoCommit;
    m_QuoteChar = std::move(head.quoteChar);
    if (read == S_FALSE) return S_OK;  // the stream ends before the quote character
    // The fallback order is: the quote character the connected database reports, then the default
    // from the profile for m_DBKind.
    if (m_QuoteChar.is_null()) {
        // Files of some releases leave it out: the connected database knows it.
        if (ComPtr<CommandContext> context = Context()) {
            if (std::optional<std::string> quote = context->QuoteChar()) m_QuoteChar = BSTR(*quote);
        }
        if (m_QuoteChar.is_null()) m_QuoteChar = BSTR(sql::Profile(m_DBKind).quote);
    }
    // The old name is copied before the overwrite so that NameChanged receives both names.
    const BSTR oldName = m_CommandName;
    m_CommandKind = head.kind;
    m_CommandName = std::move(head.name);
    NameChanged(oldName);
    if (FAILED(read)) return S_OK;

    // The reset gives files older than 0x1102 no union query. Their union params and order-by keep
    // their previous values.
    m_UnionQuery = 0;
    if (version >= kUnionVersion) {
        LONG n = 0;
        if (FAILED(frame::ReadInt(stm, &m_UnionQuery)) ||
            FAILED(frame::ReadCount(stm, kStringBytes, &n))) {
            return S_OK;
        }
        // The parameters are cleared only after the count was read, so a failed count read keeps
        // the old list.
        m_UnionParams.clear();
        for (LONG i = 0; i < n; ++i) {
            BSTR param;
            if (FAILED(frame::ReadString(stm, &param))) return S_OK;
            m_UnionParams.push_back(std::move(param));
        }
        if (FAILED(frame::ReadString(stm, &m_OrderBy))) return S_OK;
    }
    // Without m_AllRead, loading stops after the header, and the body stays as it was.
    if (!m_AllRead) return S_OK;

    LoadBody(stg, stm, version);
    return S_OK;
}

// The read order must mirror SaveBody exactly: output info, default form, user SQL, column ID,
// then the version-gated fields, then tables, columns, join groups, outer joins, forms and Excel
// forms.
HRESULT CCommandInfo::LoadBody(IStorage* stg, IStream* stm, SHORT version) {
    HRESULT hr = S_OK;
    if (m_OutputInfo) {
        // The output info receives the file version before its Load, so it can choose its own
        // layout.
        m_OutputInfo->put_FileVersion(version);
        // From 0x704 the output info is read inline from Contents at the current position. Before
        // that, it has its own "OutputInfo" sub-storage.
        if (version >= kSingleStreamVersion) {
            ComPtr<IPersistStream> persist;
            if (FAILED(hr = m_OutputInfo.As(&persist)) || FAILED(hr = persist->Load(stm))) {
                return hr;
            }
        } else {
            ComPtr<IStorage> sub;
            ComPtr<IPersistStorage> persist;
            if (FAILED(hr = OpenStorage(stg, "OutputInfo", &sub)) ||
                FAILED(hr = m_OutputInfo.As(&persist)) || FAILED(hr = persist->Load(sub.get()))) {
                return hr;
            }
        }
    }

    if (FAILED(hr = frame::ReadString(stm, &m_DefaultForm)) ||
        FAILED(hr = frame::ReadString(stm, &m_UserSQL)) ||
        FAILED(hr = frame::ReadInt(stm, &m_ColumnID))) {
        return hr;
    }
    if (version >= kVariableIdVersion && FAILED(hr = frame::ReadInt(stm, &m_VariableID))) return hr;
    if (version >= kCommentVersion && (FAILED(hr = frame::ReadString(stm, &m_Comment)) ||
                                       FAILED(hr = frame::ReadInt(stm, &m_Reserved)) ||
                                       FAILED(hr = frame::ReadInt(stm, &m_FixedCellCount)))) {
        return hr;
    }

    // Tables must be loaded before join groups, because JoinDataType looks up each entry's table
    // in m_Tables.
    if (FAILED(hr = LoadTables(stg, stm, version)) || FAILED(hr = LoadColumns(stg, stm, version)) ||
        FAILED(hr = LoadJoinGroups(stg, stm, version))) {
        return hr;
    }
    // Files older than 0x0601 have no outer-join count at this point, so nothing is read for them.
    if (version >= kOuterJoinVersion && FAILED(hr = LoadOuterJoins(stg, stm, version))) return hr;
    if (FAILED(hr = LoadForms(stg, stm, version))) return hr;
    return LoadExcelForms(stg, stm, version);
}

// Each collection is emptied before it is read, so that loading a storage
// twice never doubles it.
HRESULT CCommandInfo::LoadTables(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    // The old tables are removed only after the count was read. A failure on the count keeps them.
    m_Tables.RemoveAll();
    return LoadCollection<ITableInfo>(stg, version, count, CLSID_TableInfo, "TableInfo", "Table",
                                      [&](ITableInfo* table) { m_Tables.Add(table); });
}

HRESULT CCommandInfo::LoadColumns(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    m_Columns.RemoveAll();
    if (count == 0) return S_OK;
    ComPtr<IStream> columns;
    if (version >= kSingleStreamVersion && FAILED(hr = OpenStream(stg, "ColumnInfo", &columns))) {
        return hr;
    }
    auto* owner = static_cast<ICommandInfo*>(this);
    ULONG largest = 0;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColumnInfo> column;
        // break rather than return lets the identifier check below still run over the columns
        // loaded so far; hr still carries the failure out.
        if (FAILED(hr = frame::CreateChild(CLSID_ColumnInfo, &column))) break;
        frame::PassVersion(column.get(), version);
        // Tied to its command before its load (what it reads may refer to
        // the command) and again after it.
        column->put_CommandInfo(owner);
        if (columns) {
            ComPtr<IPersistStream> persist;
            if (FAILED(hr = column.As(&persist)) || FAILED(hr = persist->Load(columns.get())))
                break;
        } else {
            ComPtr<IStorage> sub;
            ComPtr<IPersistStorage> persist;
            if (FAILED(hr = OpenStorage(stg, frame::ChildName("Column", i + 1), &sub)) ||
                FAILED(hr = column.As(&persist)) || FAILED(hr = persist->Load(sub.get()))) {
                break;
            }
        }
        column->put_CommandInfo(owner);
        // A freshly loaded column starts clean, so only later edits mark it dirty.
        column->SetDirty(0);
        // For example, loaded IDs 3, 7 and 5 give a largest of 7. A stored m_ColumnID of 5 then
        // becomes 8, while a stored 9 stays 9.
        ULONG id = 0;
        column->get_ID(&id);
        largest = std::max(largest, id);
        m_Columns.Add(column.get());
    }
    // A stored next identifier at or below one in use would hand that one
    // out again; it is raised past the largest.
    if (m_Columns.GetSize() > 0 && largest >= m_ColumnID) m_ColumnID = largest + 1;
    return hr;
}

// A table number outside m_Tables, or one naming a null slot, yields TYPE_UNKNOWN.
DATA_TYPE CCommandInfo::JoinDataType(LONG tableNo, LONG columnNo) {
    ITableInfo* table = m_Tables.Peek(tableNo);
    return table ? command::ColumnTypeOf(table, columnNo) : TYPE_UNKNOWN;
}

HRESULT CCommandInfo::LoadJoinGroups(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    m_JoinGroups.clear();
    if (count == 0) return S_OK;
    ComPtr<IStream> joins;
    if (version >= kSingleStreamVersion && FAILED(hr = OpenStream(stg, "TableJoin", &joins))) {
        return hr;
    }
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IStream> one;
        // Before 0x704, each group has its own sub-storage "TableJoin<n>" that holds a Contents
        // stream.
        if (!joins) {
            ComPtr<IStorage> sub;
            if (FAILED(hr = OpenStorage(stg, frame::ChildName("TableJoin", i + 1), &sub)) ||
                FAILED(hr = OpenStream(sub.get(), frame::kContents, &one))) {
                return hr;
            }
        }
        std::unique_ptr<JoinGroup> group;
        if (FAILED(hr = ReadJoinGroup(joins ? joins.get() : one.get(), &group))) return hr;
        // A null group gets no types, but it is still pushed, so later groups keep their numbers.
        if (group) {
            for (JoinColumn& entry : *group) {
                entry.DataType = JoinDataType(entry.TableNo, entry.ColumnNo);
            }
        }
        m_JoinGroups.push_back(std::move(group));
    }
    return S_OK;
}

HRESULT CCommandInfo::LoadOuterJoins(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    m_OuterJoins.clear();
    if (count == 0) return S_OK;
    ComPtr<IStream> joins;
    if (version >= kSingleStreamVersion && FAILED(hr = OpenStream(stg, "OuterJoin", &joins))) {
        return hr;
    }
    // Older ODBC files on SQL Server stored the left and right kinds the
    // other way round.
    const bool swapKinds = version < kOuterKindFixedVersion && m_DBKind == DB_ODBC &&
                           (m_DBMSKind == DBMS_SQLSERVER1 || m_DBMSKind == DBMS_SQLSERVER2);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IStream> one;
        if (!joins) {
            ComPtr<IStorage> sub;
            if (FAILED(hr = OpenStorage(stg, frame::ChildName("OuterJoin", i + 1), &sub)) ||
                FAILED(hr = OpenStream(sub.get(), frame::kContents, &one))) {
                return hr;
            }
        }
        OuterJoin join;
        if (FAILED(hr = ReadOuterJoin(joins ? joins.get() : one.get(), &join))) return hr;
        if (swapKinds && join.OuterKind != OUTER_EQUAL) {
            join.OuterKind = join.OuterKind == OUTER_LEFT ? OUTER_RIGHT : OUTER_LEFT;
        }
        m_OuterJoins.push_back(join);
    }
    return S_OK;
}

// From 0x704, forms are streams "Form<n>" inside the "FormInfo" storage. Before it, they are
// sub-storages "Form<n>" directly under the command's storage.
HRESULT CCommandInfo::LoadForms(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    m_Forms.RemoveAll();
    if (count == 0) return S_OK;
    ComPtr<IStorage> sub;
    if (version >= kSingleStreamVersion) {
        if (FAILED(hr = OpenStorage(stg, "FormInfo", &sub))) return hr;
    }
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IFormInfo> form;
        if (sub) {
            ComPtr<IStream> one;
            if (FAILED(hr = OpenStream(sub.get(), frame::ChildName("Form", i + 1), &one)) ||
                FAILED(hr =
                           frame::LoadChildFromStream(CLSID_FormInfo, version, one.get(), &form))) {
                return hr;
            }
        } else if (FAILED(hr = frame::LoadChildFromStorage(CLSID_FormInfo, version, stg,
                                                           frame::ChildName("Form", i + 1),
                                                           &form))) {
            return hr;
        }
        m_Forms.Add(form.get());
    }
    return S_OK;
}

// From 0x704, the streams are "Form<n>" inside "ExcelFormInfo". Before it, they are sub-storages
// "ExcelFormInfo<n>" under the command's storage.
HRESULT CCommandInfo::LoadExcelForms(IStorage* stg, IStream* stm, SHORT version) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, 0, &count);
    if (FAILED(hr)) return hr;
    m_ExcelForms.RemoveAll();
    if (count == 0) return S_OK;
    ComPtr<IStorage> sub;
    if (version >= kSingleStreamVersion) {
        if (FAILED(hr = OpenStorage(stg, "ExcelFormInfo", &sub))) return hr;
    }
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IExcelFormInfo> form;
        if (sub) {
            ComPtr<IStream> one;
            if (FAILED(hr = OpenStream(sub.get(), frame::ChildName("Form", i + 1), &one)) ||
                FAILED(hr = frame::LoadChildFromStream(CLSID_ExcelFormInfo, version, one.get(),
                                                       &form))) {
                return hr;
            }
        } else if (FAILED(hr = frame::LoadChildFromStorage(CLSID_ExcelFormInfo, version, stg,
                                                           frame::ChildName("ExcelFormInfo", i + 1),
                                                           &form))) {
            return hr;
        }
        m_ExcelForms.Add(form.get());
    }
    return S_OK;
}

// Save answers the first failing call; New, the dirty flag and the save
// mark then stay as they were, so that the command is saved again next time.
HRESULT CCommandInfo::SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
    // The header is always written in full, including the union fields and order-by, whatever
    // version the command was loaded from.
    ComPtr<IStream> contents;
    HRESULT hr = CreateStream(stg, frame::kContents, &contents);
    if (FAILED(hr)) return hr;
    IStream* stm = contents.get();
    if (FAILED(hr = frame::WriteInt(stm, m_DBKind)) ||
        FAILED(hr = frame::WriteInt(stm, m_RDBKind)) ||
        FAILED(hr = frame::WriteInt(stm, m_DBMSKind)) ||
        FAILED(hr = frame::WriteInt(stm, m_AutoCommit)) ||
        FAILED(hr = frame::WriteString(stm, m_QuoteChar)) ||
        FAILED(hr = frame::WriteInt(stm, m_CommandKind)) ||
        FAILED(hr = frame::WriteString(stm, m_CommandName)) ||
        FAILED(hr = frame::WriteInt(stm, m_UnionQuery)) ||
        FAILED(hr = frame::WriteInt(stm, static_cast<LONG>(m_UnionParams.size())))) {
        return hr;
    }
    for (const BSTR& param : m_UnionParams) {
        if (FAILED(hr = frame::WriteString(stm, param))) return hr;
    }
    if (FAILED(hr = frame::WriteString(stm, m_OrderBy))) return hr;
    // The body follows the header in the same Contents stream.
    if (FAILED(hr = SaveBody(stg, stm, sameAsLoad))) return hr;
    m_New = 0;
    m_SaveFlag = 0;
    return S_OK;
}

HRESULT CCommandInfo::SaveBody(IStorage* stg, IStream* stm, BOOL sameAsLoad) {
    // Without an output info the save fails here with E_POINTER, before any body field is written.
    // The output info is saved inline, matching the 0x704 load path.
    HRESULT hr =
        m_OutputInfo ? frame::SaveChildToStream(m_OutputInfo.get(), stm, sameAsLoad) : E_POINTER;
    // Every version-gated field is written unconditionally, because the save always produces the
    // newest layout.
    if (FAILED(hr) || FAILED(hr = frame::WriteString(stm, m_DefaultForm)) ||
        FAILED(hr = frame::WriteString(stm, m_UserSQL)) ||
        FAILED(hr = frame::WriteInt(stm, m_ColumnID)) ||
        FAILED(hr = frame::WriteInt(stm, m_VariableID)) ||
        FAILED(hr = frame::WriteString(stm, m_Comment)) ||
        FAILED(hr = frame::WriteInt(stm, m_Reserved)) ||
        FAILED(hr = frame::WriteInt(stm, m_FixedCellCount))) {
        return hr;
    }
    // Null table or column slots are dropped, so a saved list can be shorter than the one in
    // memory.
    if (FAILED(hr = SaveStreamCollection(stg, stm, m_Tables, "TableInfo", sameAsLoad)) ||
        FAILED(hr = SaveStreamCollection(stg, stm, m_Columns, "ColumnInfo", sameAsLoad))) {
        return hr;
    }

    // Unlike tables and columns, join groups are counted with their null slots. Each null slot is
    // written as an empty group, so group positions survive the reload.
    LONG groups = static_cast<LONG>(m_JoinGroups.size());
    if (FAILED(hr = frame::WriteInt(stm, groups))) return hr;
    if (groups > 0) {
        ComPtr<IStream> joins;
        if (FAILED(hr = CreateStream(stg, "TableJoin", &joins))) return hr;
        for (const auto& group : m_JoinGroups) {
            if (FAILED(hr = WriteJoinGroup(joins.get(), group.get()))) return hr;
        }
    }
    // Outer joins are written in memory order with their kinds as they stand. Since the file is
    // saved at the newest version, the swap applied to old files on load is not applied again.
    LONG outer = static_cast<LONG>(m_OuterJoins.size());
    if (FAILED(hr = frame::WriteInt(stm, outer))) return hr;
    if (outer > 0) {
        ComPtr<IStream> joins;
        if (FAILED(hr = CreateStream(stg, "OuterJoin", &joins))) return hr;
        for (const OuterJoin& join : m_OuterJoins) {
            if (FAILED(hr = WriteOuterJoin(joins.get(), join))) return hr;
        }
    }

    // Each form goes into its own numbered stream inside one sub-storage, which is the layout
    // LoadForms and LoadExcelForms expect from 0x704.
    if (FAILED(hr = SaveFormCollection(stg, stm, m_Forms, "FormInfo", sameAsLoad))) return hr;
    return SaveFormCollection(stg, stm, m_ExcelForms, "ExcelFormInfo", sameAsLoad);
}
