// The catalog reads of a table of the database tree: its columns the first
// time they are asked for, and its indexes, keys and foreign keys once. Rows
// come from the database driver through the data object; a row that lacks a
// field the read needs, or holds a number that does not fit, is left out.
#include <algorithm>
#include <limits>
#include <string>

#include "catalog/rows.h"
#include "catalog/tableinfo.h"
#include "core/datatypes.h"
#include "core/dbprofile.h"
#include "frame/children.h"
#include "text/encoding.h"

namespace {

// One answer of the data object: its rows, or none when it failed.
std::optional<std::vector<std::string>> Request(IVantorData* data, INFO_KIND kind,
                                                const BSTR& name) {
    VARIANT answer;
    LONG ret = -1;
    if (FAILED(data->DBInfo(kind, name, &answer, &ret)) || ret != 0) return std::nullopt;
    return catalog::Rows(answer);
}

LONG Clamp(long long v) {
    return static_cast<LONG>(std::clamp<long long>(v, std::numeric_limits<LONG>::min(),
                                                   std::numeric_limits<LONG>::max()));
}

// A column row after its names: type, length, scale and null flag, then an
// optional explanation.
struct ColumnRow {
    BSTR name;
    BSTR explanation;
    SHORT type = 0;
    LONG length = 0;
    SHORT scale = 0;
    SHORT null = 0;
    std::optional<std::string_view> comment;
};

std::optional<ColumnRow> ParseColumnRow(std::string_view row, const sql::Profile& profile) {
    std::vector<std::string_view> fields = catalog::SplitTabRuns(row);
    ColumnRow out;
    std::size_t next = 0;
    if (profile.explainsNames && !row.empty() && row.front() != '\t') {
        // Explanation, then the name.
        if (fields.size() < 2) return std::nullopt;
        out.explanation = BSTR(fields[0]);
        out.name = BSTR(fields[1]);
        next = 2;
    } else if (profile.explainsNames) {
        // No explanation: the first field is the name.
        if (fields.empty()) return std::nullopt;
        out.name = BSTR(fields[0]);
        next = 1;
    } else {
        // The first field (the table) is passed over.
        if (fields.size() < 2) return std::nullopt;
        out.name = BSTR(fields[1]);
        out.explanation = out.name;
        next = 2;
    }
    if (fields.size() < next + 4) return std::nullopt;
    std::optional<SHORT> type = catalog::Number16(fields[next]);
    std::optional<LONG> length = catalog::Number(fields[next + 1]);
    std::optional<SHORT> scale = catalog::Number16(fields[next + 2]);
    std::optional<SHORT> null = catalog::Number16(fields[next + 3]);
    if (!type || !length || !scale || !null) return std::nullopt;
    out.type = *type;
    out.length = *length;
    out.scale = *scale;
    out.null = *null;
    out.comment = catalog::FieldAt(fields, next + 4);
    return out;
}

}  // namespace

void CTableInfo::CreateColumnInfo() {
    ComPtr<IVantorData> data = m_VantorData.Get();
    if (!data) return;
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    const sql::Profile profile(m_DBKind);

    BSTR name;
    if (!m_OwnerName.empty()) {
        name = BSTR(m_OwnerName.str() + "." + m_TableName.str());
    } else if (m_Synonym && profile.synonyms) {
        name = BSTR("PUBLIC." + m_TableName.str());
    } else {
        name = BSTR(m_TableName.str());
    }
    LONG withComments = 0;
    data->get_Explanation(&withComments);
    std::optional<std::vector<std::string>> rows =
        Request(data.get(), m_Synonym ? ZAN_INFO_SYNONYMCOL : ZAN_INFO_COL, name);
    if (!rows) return;
    BSTR dateFormat;
    data->get_DateFormat(&dateFormat);

    for (const std::string& text : *rows) {
        std::optional<ColumnRow> row = ParseColumnRow(text, profile);
        if (!row) continue;
        LONG useable = 0;
        data->IsUseableColumn(m_OwnerName, m_TableName, row->name, &useable);
        if (!useable) continue;

        ComPtr<IColumnInfo> column;
        if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &column))) continue;
        column->put_OwnerName(m_OwnerName);
        column->put_TableName(m_TableOrgName);
        column->put_ColumnName(row->name);
        column->put_ColumnItem(row->name);
        column->put_Explanation(row->explanation);
        if (profile.explainsNames && row->explanation.empty()) {
            column->put_Explanation(row->name);
        }

        column->put_Type(row->type);
        column->put_Length(row->length);
        column->put_Scale(row->scale);
        column->put_Null(row->null);
        if (withComments && row->comment && !row->comment->empty()) {
            column->put_Explanation(BSTR(*row->comment));
        }
        // Dates are shown through the session's date format: as wide as it.
        if (traits && traits->IsDateFormatType(row->type) && !dateFormat.is_null()) {
            column->put_Length(Clamp(static_cast<long long>(Cp932ByteCount(dateFormat.view()))));
        }
        column->put_DataType(GetDBTypeDataType(m_DBKind, row->type));

        const bool lengthEnabled = IsDBTypeLengthEnabled(m_DBKind, row->type);
        long long display = row->length;
        if (lengthEnabled && IsDBTypeScaleEnabled(m_DBKind, row->type)) {
            // Room for the sign and the decimal point.
            if (profile.decimalPointOnlyWithScale) {
                display -= 1;
                if (row->scale > 0) display -= 1;
            } else {
                display -= 2;
            }
        } else if (traits && traits->IsDoubleByteType(row->type)) {
            display /= 2;
        }
        if (!lengthEnabled) display = -1;
        column->put_DispLength(Clamp(display));

        LONG aliased = 0;
        data->IsAliasTable(m_OwnerName, m_TableName, &aliased);
        if (aliased) {
            BSTR alias;
            data->GetColumnAlias(m_OwnerName, m_TableName, row->name, &alias);
            column->put_Explanation(alias);
            column->put_ColumnItem(alias);
            BSTR setting;
            data->GetAliasColumnSetting(m_OwnerName, m_TableName, row->name, &setting);
            if (!setting.empty()) column->put_ColumnSetting(setting);
        }
        m_Columns.Add(column.get());
    }
    m_ColumnsLoaded = 1;
    if (sql::Profile(m_DBKind).readsKeys) CreateIndexInfo();
}

// Hands a row's object to the table's column of that name (the column keeps
// a copy); false when the table has no such column.
bool CTableInfo::GiveToColumn(const BSTR& column, IUnknown* object,
                              HRESULT (IColumnInfo::*put)(IDispatch*)) {
    ComPtr<IDispatch> found;
    GetColumn(column, found.put());
    ComPtr<IColumnInfo> target;
    if (!found || FAILED(found->QueryInterface(IColumnInfo::kIid, target.put_void()))) {
        return false;
    }
    ComPtr<IDispatch> value;
    object->QueryInterface(IDispatch::kIid, value.put_void());
    (target.get()->*put)(value.get());
    return true;
}

// Read once: the flag is set before the first request, so a failed request
// is not repeated and the column read that GetColumn may start does not come
// back here.
HRESULT CTableInfo::CreateIndexInfo() {
    if (!m_VantorData || m_IndexInfoCreated) return S_OK;
    m_IndexInfoCreated = 1;
    BSTR name = m_OwnerName.empty() ? BSTR(m_TableName.str())
                                    : BSTR(m_OwnerName.str() + "." + m_TableName.str());
    if (!sql::Profile(m_DBKind).readsKeys) return S_OK;
    ReadIndexRows(name) && ReadKeyRows(name) && ReadForeignKeyRows(name);
    return S_OK;
}

// Owner, table, qualifier, index name, column, position (from 1), unique flag;
// single tabs separate the fields.
bool CTableInfo::ReadIndexRows(const BSTR& name) {
    ComPtr<IVantorData> data = m_VantorData.Get();
    if (!data) return false;
    std::optional<std::vector<std::string>> rows =
        Request(data.get(), m_Synonym ? ZAN_INFO_SYNONYMINDEX : ZAN_INFO_INDEX, name);
    if (!rows) return false;
    LONG rejected = 0;
    for (const std::string& text : *rows) {
        std::vector<std::string_view> f = catalog::SplitTabs(text);
        std::optional<LONG> position = f.size() > 5 ? catalog::Number(f[5]) : std::nullopt;
        std::optional<LONG> unique = f.size() > 6 ? catalog::Number(f[6]) : std::nullopt;
        if (f.size() < 7 || !position || !unique) {
            ++rejected;
            continue;
        }
        BSTR qualifier(f[2]), indexName(f[3]);
        BSTR column = f.size() > 4 ? BSTR(f[4]) : BSTR();
        LONG no = std::max<LONG>(*position, 1);
        ComPtr<IIndexInfo> index;
        if (FAILED(frame::CreateChild(CLSID_IndexInfo, &index))) {
            ++rejected;
            continue;
        }
        index->put_Qualifier(qualifier);
        index->put_Name(indexName);
        index->put_No(no);
        index->put_Unique(*unique);
        AddIndexColumn(qualifier, indexName, no - 1, column, *unique);
        if (!GiveToColumn(column, index.get(), &IColumnInfo::put_Index)) ++rejected;
    }
    m_IndexNum = static_cast<LONG>(rows->size()) - rejected;
    return true;
}

// Owner, table, key name, column, position (from 1) and kind, each closed by
// a tab; the text after the last tab is the kind as well. Fields are read
// whole, whatever their length.
bool CTableInfo::ReadKeyRows(const BSTR& name) {
    ComPtr<IVantorData> data = m_VantorData.Get();
    if (!data) return false;
    std::optional<std::vector<std::string>> rows =
        Request(data.get(), m_Synonym ? ZAN_INFO_SYNONYMKEY : ZAN_INFO_KEY, name);
    if (!rows) return false;
    LONG rejected = 0;
    for (const std::string& text : *rows) {
        // The fields each tab closes, and the rest after the last tab.
        std::vector<std::string_view> closed;
        std::string_view rest = text;
        for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;) {
            closed.push_back(rest.substr(0, tab));
            rest.remove_prefix(tab + 1);
        }
        std::optional<LONG> no = closed.size() > 4 ? catalog::Number(closed[4]) : std::nullopt;
        std::optional<LONG> kind = catalog::Number(rest);
        std::optional<LONG> closedKind =
            closed.size() > 5 ? catalog::Number(closed[5]) : std::optional<LONG>(0);
        if (closed.size() < 5 || !no || !kind || !closedKind) {
            ++rejected;
            continue;
        }
        ComPtr<IKeyInfo> key;
        if (FAILED(frame::CreateChild(CLSID_KeyInfo, &key))) {
            ++rejected;
            continue;
        }
        BSTR column(closed[3]);
        key->put_Name(BSTR(closed[2]));
        key->put_No(*no);
        if (closed.size() > 5) key->put_Kind(static_cast<KEY_KIND>(*closedKind));
        if (!rest.empty()) key->put_Kind(static_cast<KEY_KIND>(*kind));
        BSTR keyName;
        LONG keyNo = 0;
        key->get_Name(&keyName);
        key->get_No(&keyNo);
        AddKeyColumn(keyName, column, static_cast<KEY_KIND>(*kind), keyNo > 0 ? keyNo - 1 : -1);
        if (!GiveToColumn(column, key.get(), &IColumnInfo::put_Key)) ++rejected;
    }
    m_KeyNum = static_cast<LONG>(rows->size()) - rejected;
    return true;
}

// Owner, table, key name, column, position (from 1), referenced owner, table,
// key and column, update and delete rules; runs of tabs separate the fields,
// except in a row of exactly eleven tab-separated fields: a database without
// owners leaves the owner fields empty, and runs would move the referenced
// table into the owner's place.
bool CTableInfo::ReadForeignKeyRows(const BSTR& name) {
    ComPtr<IVantorData> data = m_VantorData.Get();
    if (!data) return false;
    std::optional<std::vector<std::string>> rows =
        Request(data.get(), m_Synonym ? ZAN_INFO_SYNONYMFKEY : ZAN_INFO_FKEY, name);
    if (!rows) return false;
    LONG rejected = 0;
    for (const std::string& text : *rows) {
        std::vector<std::string_view> f = catalog::SplitTabs(text);
        if (f.size() != 11) f = catalog::SplitTabRuns(text);
        if (f.size() < 11) {
            ++rejected;
            continue;
        }
        std::optional<LONG> position = catalog::Number(f[4]);
        std::optional<LONG> updateRule = catalog::Number(f[9]);
        std::optional<LONG> deleteRule = catalog::Number(f[10]);
        ComPtr<IForeignKeyInfo> key;
        if (!position || !updateRule || !deleteRule ||
            FAILED(frame::CreateChild(CLSID_ForeignKeyInfo, &key))) {
            ++rejected;
            continue;
        }
        BSTR keyName(f[2]), column(f[3]), refOwner(f[5]), refTable(f[6]), foreignName(f[7]),
            refColumn(f[8]);
        auto update = static_cast<FKEY_RULE>(*updateRule);
        auto remove = static_cast<FKEY_RULE>(*deleteRule);
        key->put_Name(keyName);
        key->put_No(*position);
        key->put_OwnerName(refOwner);
        key->put_TableName(refTable);
        key->put_KeyName(foreignName);
        key->put_ColumnName(refColumn);
        key->put_UpdateRule(update);
        key->put_DeleteRule(remove);
        AddForeignKeyColumn(keyName, column, *position > 0 ? *position - 1 : -1, refOwner, refTable,
                            foreignName, refColumn, update, remove);
        if (!GiveToColumn(column, key.get(), &IColumnInfo::put_ForeignKey)) ++rejected;
    }
    m_ForeignKeyNum = static_cast<LONG>(rows->size()) - rejected;
    return true;
}
