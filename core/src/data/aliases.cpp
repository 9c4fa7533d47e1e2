// Aliases and hidden schemas: the alias questions answered from the user
// policy's alias set, the module settings ("HideSchemas.ini",
// "AliasInfo.ini"), and the alias information rows 600 to 604 that a data
// object on a web server produces and a data object in web-service mode
// turns back into a user policy.
//
// A row carries its fields between tabs and travels as one line: a field that
// holds a tab or a line break cannot be carried, so the producer refuses the
// request, and the consumer takes nothing from a row it cannot read.
#include <filesystem>

#include "api/arrays.h"
#include "api/webrows.h"
#include "catalog/rows.h"
#include "com/classtable.h"
#include "core/tableinfo.h"
#include "data/aliasterms.h"
#include "data/vantordata.h"
#include "secman/guids.h"
#include "settings/paths.h"
#include "settings/profile.h"

namespace vdata {

namespace {

// The catalog requests of the alias information.
constexpr INFO_KIND kAliasOwners = static_cast<INFO_KIND>(600);
constexpr INFO_KIND kAliasTables = static_cast<INFO_KIND>(601);
constexpr INFO_KIND kAliasColumns = static_cast<INFO_KIND>(602);
constexpr INFO_KIND kAliasConditions = static_cast<INFO_KIND>(603);
constexpr INFO_KIND kUserActions = static_cast<INFO_KIND>(604);

// The fields of each kind's rows, and the elements of the user actions.
constexpr std::size_t kOwnerFields = 2;
constexpr std::size_t kTableFields = 2;
constexpr std::size_t kColumnFields = 3;
// A consumer row must have exactly these counts. A condition row carries owner, table, column,
// parameter, operator, and/or, opening and closing parentheses, in that order.
constexpr std::size_t kConditionFields = 8;
// The user actions are four one-field rows: the three flags, then the update mode.
constexpr std::size_t kUserActionElements = 4;

// Both names are looked up in the module's own folder by LoadModuleSettings.
constexpr const char kHideSchemasIni[] = "HideSchemas.ini";
constexpr const char kAliasInfoIni[] = "AliasInfo.ini";

// The section of "HideSchemas.ini" for a kind; none for a kind without one.
const char* DbmsSection(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return "Oracle";
        case DB_NEC:
            return "NEC RDB";
        case DB_FUJITSU:
            return "Fujitsu";
        case DB_DB2:
            return "DB2";
        case DB_ODBC:
            return "ODBC";
        case DB_SQLSERVER:
            return "SQL Server";
        default:
            // A kind without a section makes LoadModuleSettings return false, so it has no hidden
            // schemas and no alias INI settings.
            return nullptr;
    }
}

// Without its leading and trailing half-width spaces; others stay.
std::string_view TrimHalfWidthSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For example, "  a b  " gives "a b", and a field of spaces only gives an empty view; tabs are
    // not trimmed.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every field of a row, one per tab: n tabs make n + 1 fields, empty ones
// included.
std::vector<std::string_view> RowFields(std::string_view row) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        // With no tab left, tab - start takes the rest of the row. For example, "a\t\tb" gives
        // "a", "" and "b", and an empty row gives one empty field.
        fields.push_back(row.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// A whole field of decimal digits with an optional sign, within 16 or 32
// bits.
bool IsDecimal(std::string_view field) {
    // For example, "-12" and "+7" pass, while "", "-" and " 5" fail. The conversion itself is left
    // to catalog::Number16 and catalog::Number.
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
    return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
}
std::optional<SHORT> Short(std::string_view field) {
    if (!IsDecimal(field)) return std::nullopt;
    return catalog::Number16(field);
}
std::optional<LONG> Long(std::string_view field) {
    if (!IsDecimal(field)) return std::nullopt;
    return catalog::Number(field);
}

// A field a row can carry.
bool Carriable(std::string_view field) {
    // A field is refused if it holds a tab, carriage return or line feed.
    return field.find_first_of("\t\r\n") == std::string_view::npos;
}

// Rows being produced; false once a field could not be carried.
class RowWriter {
  public:
    // A refused field is still appended and its row kept, but ok_ never turns true again. The
    // caller therefore checks ok() once at the end and drops all rows. The return value is that
    // cumulative flag.
    bool Add(std::initializer_list<std::string_view> fields) {
        std::string row;
        bool first = true;
        for (std::string_view field : fields) {
            if (!Carriable(field)) ok_ = false;
            if (!first) row += '\t';
            row += field;
            first = false;
        }
        rows_.push_back(std::move(row));
        return ok_;
    }
    // Keeps the place of an object the set did not hand out; it leaves ok_ untouched.
    void AddEmpty() { rows_.emplace_back(); }
    bool ok() const { return ok_; }
    std::vector<std::string>& rows() { return rows_; }

  private:
    std::vector<std::string> rows_;
    bool ok_ = true;
};

std::string Decimal(LONG value) {
    return std::to_string(value);
}

}  // namespace

void ForEachAliasTerm(IAliasOwnerArrayInfo* set,
                      const std::function<void(const AliasTerm&)>& visit) {
    ComPtr<IDispatch> d;
    // One AliasTerm is reused at every level, so the visitor sees the owner, table and column of
    // the enclosing loops together with the current term.
    AliasTerm t;
    LONG owners = 0;
    set->GetOwnerNum(&owners);
    for (LONG o = 0; o < owners; ++o) {
        set->GetOwnerInfo(o, d.put());
        ComPtr<IAliasOwnerData> owner = d.As<IAliasOwnerData>();
        if (!owner) continue;
        owner->get_OwnerName(&t.owner);
        LONG tables = 0;
        owner->GetTableNum(&tables);
        for (LONG i = 0; i < tables; ++i) {
            owner->GetTableName(i, &t.table);
            owner->GetTableInfo(t.table, d.put());
            ComPtr<IAliasTableInfo> table = d.As<IAliasTableInfo>();
            if (!table) continue;
            LONG columns = 0;
            table->GetColumnNum(&columns);
            for (LONG c = 0; c < columns; ++c) {
                BSTR alias;
                table->GetColumnNames(c, &t.column, &alias);
                table->GetColumnInfo(t.column, d.put());
                ComPtr<IAliasColumnInfo> column = d.As<IAliasColumnInfo>();
                LONG terms = 0;
                // A column whose information is not handed out keeps terms at 0 and adds no terms.
                if (column) column->GetConditionNum(&terms);
                for (t.index = 0; t.index < terms; ++t.index) {
                    column->GetCondition(t.index, d.put());
                    ComPtr<IAliasColumnCondition> term = d.As<IAliasColumnCondition>();
                    if (!term) continue;
                    term->get_AndOr(&t.andOr);
                    term->get_Parenthesis1(&t.open);
                    term->get_Parenthesis2(&t.close);
                    term->get_Operator(&t.op);
                    term->get_OperatorParam(&t.param);
                    visit(t);
                }
            }
        }
    }
}

// -- the module settings --

bool CVantorData::LoadModuleSettings() {
    static const int kInModule = 0;
    const std::filesystem::path folder = GetModuleFolder(&kInModule);
    const char* section = DbmsSection(dbKind_);
    // This returns before moduleSettingsRead_ is set, so for such kinds every later
    // IsHiddenSchemaName call tries again and answers false.
    if (!section) return false;
    // Read whole: a long list is never cut into another name.
    const std::string hidden =
        GetPrivateProfileString(section, "HideSchemas", "", folder / kHideSchemasIni);
    qorapi::TokenScanner names(hidden, ",");
    while (std::optional<std::string_view> name = names.Next()) {
        // Each comma-separated name is trimmed of half-width spaces only.
        hiddenSchemas_.emplace_back(TrimHalfWidthSpaces(*name));
    }
    // This is set after the list is read, so an INI that names no hidden schemas is not read again
    // on every question.
    moduleSettingsRead_ = true;

    const std::filesystem::path aliasIni = folder / kAliasInfoIni;
    const std::string file = GetPrivateProfileString("Alias", "AliasFileName", "", aliasIni);
    // An empty AliasFileName leaves aliasPolicyFile_ and aliasFileManaged_ as they were.
    if (!file.empty()) {
        // A relative name is the INI's neighbour, wherever the process runs.
        const std::filesystem::path path(file);
        // For example, "alias.pol" becomes that name inside the module folder, while an absolute
        // name is kept as written.
        aliasPolicyFile_ = BSTR(path.is_absolute() ? file : (folder / path).string());
        aliasFileManaged_ = false;
    }
    const std::string apply = GetPrivateProfileString("Alias", "ApplyName", "", aliasIni);
    // ApplyName likewise replaces aliasSetName_ only when it is not empty.
    if (!apply.empty()) aliasSetName_ = BSTR(apply);
    return true;
}

bool CVantorData::IsHiddenSchemaName(const BSTR& schema) {
    if (hiddenSchemas_.empty()) {
        // Settings are loaded on the first question only. Names are then compared byte for byte,
        // so case matters.
        if (moduleSettingsRead_ || !LoadModuleSettings()) return false;
    }
    for (const std::string& name : hiddenSchemas_) {
        if (name == schema.view()) return true;
    }
    return false;
}

bool CVantorData::HiddenSchema(const BSTR& schema) {
    return IsHiddenSchemaName(schema);
}

HRESULT CVantorData::IsHiddenSchema(const BSTR& bstrSchema, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = IsHiddenSchemaName(bstrSchema) ? 1 : 0;
    return S_OK;
}

// -- alias questions --

HRESULT CVantorData::GetTableAlias(const BSTR& bstrOwner, const BSTR& bstrTable,
                                   BSTR* pbstrAliasName) {
    if (!pbstrAliasName) return E_POINTER;
    // Without a user policy, the table's own name is handed back as its alias.
    if (!userPolicy_) return frame::CopyOut(bstrTable, pbstrAliasName);
    return userPolicy_->GetAliasTableName(bstrOwner, bstrTable, pbstrAliasName);
}

HRESULT CVantorData::GetColumnAlias(const BSTR& bstrOwner, const BSTR& bstrTable,
                                    const BSTR& bstrColumn, BSTR* pbstrAliasName) {
    if (!pbstrAliasName) return E_POINTER;
    if (!userPolicy_) return frame::CopyOut(bstrColumn, pbstrAliasName);
    return userPolicy_->GetAliasColumnName(bstrOwner, bstrTable, bstrColumn, pbstrAliasName);
}

HRESULT CVantorData::IsAliasTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // The answer defaults to 0, and the policy call's HRESULT is not passed on: the method returns
    // S_OK either way.
    if (userPolicy_) userPolicy_->IsAliasTable(bstrOwner, bstrTable, pfRet);
    return S_OK;
}

HRESULT CVantorData::IsUseableColumn(const BSTR& bstrOwner, const BSTR& bstrTable,
                                     const BSTR& bstrColumn, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 1;
    if (userPolicy_ && !webServiceMode_) {
        userPolicy_->IsUseableColumn(bstrOwner, bstrTable, bstrColumn, pfRet);
    }
    return S_OK;
}

HRESULT CVantorData::GetAliasConditionNum(const BSTR& bstrOwner, const BSTR& bstrTable,
                                          LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = 0;
    // The count is 0 without a policy; as above, the result is S_OK whatever the policy call
    // returns.
    if (userPolicy_) userPolicy_->GetConditionNum(bstrOwner, bstrTable, plNum);
    return S_OK;
}

HRESULT CVantorData::GetAliasConditionInfo(const BSTR& bstrOwner, const BSTR& bstrTable, LONG lPos,
                                           BSTR* pbstrColumn, SHORT* psType, SHORT* psAndOr,
                                           SHORT* psOpe, BSTR* pbstrAliasParam,
                                           SHORT* psParentheisi1, SHORT* psParenthesis2,
                                           LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // No policy and a missing column or type output both give S_OK with pfRet 0. The remaining
    // outputs are optional, and each is filled only when it is given.
    if (!userPolicy_ || !pbstrColumn || !psType) return S_OK;
    ComPtr<IDispatch> d;
    userPolicy_->GetConditionInfo(bstrOwner, bstrTable, lPos, pbstrColumn, psType, d.put());
    ComPtr<IAliasColumnCondition> term = d.As<IAliasColumnCondition>();
    if (!term) return S_OK;
    if (psAndOr) term->get_AndOr(psAndOr);
    if (psOpe) term->get_Operator(psOpe);
    if (pbstrAliasParam) term->get_OperatorParam(pbstrAliasParam);
    if (psParentheisi1) term->get_Parenthesis1(psParentheisi1);
    if (psParenthesis2) term->get_Parenthesis2(psParenthesis2);
    *pfRet = 1;
    return S_OK;
}

HRESULT CVantorData::GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                           const BSTR& bstrColumn, BSTR* pbstrColumnSetting) {
    if (!pbstrColumnSetting) return E_POINTER;
    // Without a policy, the column's own name stands as its setting.
    if (!userPolicy_) return frame::CopyOut(bstrColumn, pbstrColumnSetting);
    return userPolicy_->GetAliasColumnSetting(bstrOwner, bstrTable, bstrColumn, pbstrColumnSetting);
}

// -- select lists of result columns --

ComPtr<IAliasOwnerArrayInfo> CVantorData::AliasSetInForce() {
    // The result is null without a policy, or when the policy's alias information is not an
    // IAliasOwnerArrayInfo.
    if (!userPolicy_) return nullptr;
    ComPtr<IDispatch> d;
    userPolicy_->GetAliasInfo(d.put());
    return d.As<IAliasOwnerArrayInfo>();
}

bool CVantorData::AddAliasSelectValues(IAliasOwnerArrayInfo* set, ICommandInfo* command,
                                       IQueryColumn* column) {
    BSTR owner, table, name;
    column->get_OwnerName(&owner);
    column->get_TableName(&table);
    column->get_ColumnName(&name);
    // The alias set knows a table by its name in the database.
    ComPtr<IDispatch> d;
    command->GetTable(owner, table, d.put());
    // If the command does not know the table, the query column's own table name is used as it is.
    if (ComPtr<ITableInfo> found = d.As<ITableInfo>()) found->get_TableOrgName(&table);
    set->GetColumnInfo(owner, table, name, d.put());
    ComPtr<IAliasColumnInfo> info = d.As<IAliasColumnInfo>();
    if (!info) return false;
    LONG count = 0;
    info->GetSelectListNum(&count);
    bool added = false;
    for (LONG i = 0; i < count; ++i) {
        info->GetSelectList(i, d.put());
        ComPtr<ISelectList> entry = d.As<ISelectList>();
        if (!entry) continue;
        BSTR text, value;
        entry->get_SelectText(&text);
        entry->get_SelectValue(&value);
        LONG ok = 0;
        column->AddSelectValue(text, value, 0, &ok);
        // added becomes true once any entry reaches AddSelectValue, whatever ok returns. Entries
        // that are not handed out are skipped.
        added = true;
    }
    return added;
}

// -- producing the alias information rows --

HRESULT CVantorData::GetAliasInfo(LONG Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) {
    if (!pvaInfo || !plRet) return E_POINTER;
    // The variant is cleared first, so every early return leaves no rows. Having no policy is a
    // success with no rows, not an error.
    VariantClear(pvaInfo);
    *plRet = ZAN_OK;
    if (!userPolicy_) return S_OK;
    ComPtr<IDispatch> d;
    userPolicy_->GetAliasInfo(d.put());
    ComPtr<IAliasOwnerArrayInfo> set = d.As<IAliasOwnerArrayInfo>();
    if (!set) return S_OK;

    RowWriter out;
    switch (Info) {
        // Each owner gives one row of its name and alias, in the set's order.
        case kAliasOwners: {
            LONG owners = 0;
            set->GetOwnerNum(&owners);
            for (LONG i = 0; i < owners; ++i) {
                set->GetOwnerInfo(i, d.put());
                ComPtr<IAliasOwnerData> owner = d.As<IAliasOwnerData>();
                if (!owner) {
                    // An empty row keeps the index of an owner the set did not hand out.
                    out.AddEmpty();
                    continue;
                }
                BSTR name, alias;
                owner->get_OwnerName(&name);
                owner->get_AliasName(&alias);
                out.Add({name.view(), alias.view()});
            }
            break;
        }
        case kAliasTables: {
            LONG owners = 0;
            set->GetOwnerNum(&owners);
            ComPtr<IAliasOwnerData> owner;
            // The search takes the first owner whose name equals bstrName exactly. With no match,
            // nothing is produced.
            for (LONG i = 0; i < owners && !owner; ++i) {
                set->GetOwnerInfo(i, d.put());
                ComPtr<IAliasOwnerData> candidate = d.As<IAliasOwnerData>();
                BSTR name;
                if (candidate) candidate->get_OwnerName(&name);
                if (candidate && name.view() == bstrName.view()) owner = candidate;
            }
            if (!owner) break;
            LONG tables = 0;
            owner->GetTableNum(&tables);
            for (LONG i = 0; i < tables; ++i) {
                BSTR tableName;
                owner->GetTableName(i, &tableName);
                owner->GetTableInfo(tableName, d.put());
                ComPtr<IAliasTableInfo> table = d.As<IAliasTableInfo>();
                if (!table) {
                    out.AddEmpty();
                    continue;
                }
                BSTR name, alias;
                table->get_TableName(&name);
                table->get_AliasName(&alias);
                out.Add({name.view(), alias.view()});
            }
            break;
        }
        case kAliasColumns: {
            // The owner ends at the first tab, so that an owner without a
            // name keeps its place.
            const std::string_view name = bstrName.view();
            const std::size_t tab = name.find('\t');
            // For example, "SCOTT\tEMP" gives owner "SCOTT" and table "EMP", and "\tEMP" gives an
            // empty owner. "SCOTT" alone gives an empty table, and any fields after the table are
            // dropped.
            const BSTR ownerName(name.substr(0, tab));
            const BSTR tableName(tab == std::string_view::npos
                                     ? std::string_view()
                                     : RowFields(name.substr(tab + 1)).front());
            set->GetTableInfo(ownerName, tableName, d.put());
            ComPtr<IAliasTableInfo> table = d.As<IAliasTableInfo>();
            if (!table) break;
            LONG columns = 0;
            table->GetColumnNum(&columns);
            for (LONG i = 0; i < columns; ++i) {
                BSTR column, alias;
                table->GetColumnNames(i, &column, &alias);
                table->GetColumnInfo(column, d.put());
                ComPtr<IAliasColumnInfo> info = d.As<IAliasColumnInfo>();
                // IsUseableColumn answered from the table at hand: the user
                // policy withholds a column its set names without an alias
                // (in web-service mode none), and asking it would look the
                // owner up again for every column.
                BSTR named;
                if (info) info->get_AliasName(&named);
                if (!webServiceMode_ && named.empty()) continue;
                SHORT type = 0;
                // The type stays 0 when the column's information is not handed out.
                if (info) info->get_DataType(&type);
                // A type of 12 travels as "12", and the consumer reads it back with Short.
                out.Add({column.view(), alias.view(), Decimal(type)});
            }
            break;
        }
        case kAliasConditions:
            // Each term gives one row, with the terms of a column in index order.
            ForEachAliasTerm(set.get(), [&](const AliasTerm& t) {
                out.Add({t.owner.view(), t.table.view(), t.column.view(), t.param.view(),
                         Decimal(t.op), Decimal(t.andOr), Decimal(t.open), Decimal(t.close)});
            });
            break;
        case kUserActions: {
            LONG autoMacro = 0, hide = 0, notEdit = 0, mode = 0;
            userPolicy_->get_AutoMacro(&autoMacro);
            userPolicy_->get_HideDBTree(&hide);
            userPolicy_->get_NotEditSQL(&notEdit);
            userPolicy_->get_UpdateMode(&mode);
            // Any non-zero flag is written as "1". For example, flags 1, 0, 5 and mode 2 give the
            // rows "1", "0", "1" and "2".
            for (LONG flag : {autoMacro, hide, notEdit}) out.Add({flag ? "1" : "0"});
            out.Add({Decimal(mode)});
            break;
        }
        default:
            break;
    }
    // One field that cannot be carried, anywhere in the answer, refuses the whole request, and
    // pvaInfo stays empty.
    if (!out.ok()) {
        *plRet = ZAN_NOT_CAPABLE;
        return S_OK;
    }
    std::vector<std::string>& rows = out.rows();
    // With no rows, pvaInfo stays as VariantClear left it, VT_EMPTY.
    if (rows.empty()) return S_OK;
    qorapi::PutVector<BSTR>(pvaInfo, VT_BSTR, rows.size(),
                            [&](std::size_t i) { return BSTR(std::move(rows[i])); });
    return S_OK;
}

// -- the web-service policy --

namespace {

struct ColumnRow {
    BSTR column, alias;
    SHORT type;
};
// The parsed rows are held here until every row has been checked; only then are COM objects built.
struct TableRows {
    BSTR owner, table, alias;
    std::vector<ColumnRow> columns;
};
struct ConditionRow {
    BSTR owner, table, column, param;
    SHORT op, andOr, open, close;
};

}  // namespace

// Every row is read and checked before anything is added, so that a
// malformed answer leaves no half-built alias set behind.
CVantorData::WebPolicy CVantorData::LoadWebServicePolicy() {
    // This runs only in web-service mode and only while no policy is set, so after a policy is
    // stored, later calls return None.
    if (!webServiceMode_ || userPolicy_) return WebPolicy::None;
    // ask fails on a failing call or on any code other than ZAN_OK, and it writes rows only when
    // it succeeds.
    auto ask = [&](INFO_KIND kind, const BSTR& name, std::vector<std::string>* rows) {
        VARIANT answer;
        LONG code = ZAN_UNKNOWN;
        if (FAILED(api_->DBInfo(kind, name, &answer, &code)) || code != ZAN_OK) return false;
        *rows = catalog::Rows(answer);
        return true;
    };

    std::vector<std::string> rows;
    bool haveOwners = ask(kAliasOwners, BSTR(""), &rows);
    // An answered but empty owner list counts as Applied without creating a policy, so userPolicy_
    // stays null and the next call asks again.
    if (haveOwners && rows.empty()) return WebPolicy::Applied;
    std::vector<TableRows> tables;
    if (haveOwners) {
        for (const std::string& ownerRow : rows) {
            const std::vector<std::string_view> owner = RowFields(ownerRow);
            // An owner row needs exactly two fields; an empty row, with one field, is Malformed.
            if (owner.size() != kOwnerFields) return WebPolicy::Malformed;
            const BSTR ownerName(owner[0]);
            std::vector<std::string> tableRows;
            // An owner whose tables cannot be asked for contributes nothing; this is not treated
            // as an error.
            if (!ask(kAliasTables, ownerName, &tableRows)) continue;
            for (const std::string& tableRow : tableRows) {
                const std::vector<std::string_view> table = RowFields(tableRow);
                if (table.size() != kTableFields) return WebPolicy::Malformed;
                TableRows entry{ownerName, BSTR(table[0]), BSTR(table[1]), {}};
                std::vector<std::string> columnRows;
                // The request uses the form the producer splits: owner "SCOTT" and table "EMP"
                // give "SCOTT\tEMP".
                const BSTR columnsOf(std::string(owner[0]) + "\t" + std::string(table[0]));
                // A table whose columns cannot be asked for is dropped entirely, because its entry
                // is never pushed.
                if (!ask(kAliasColumns, columnsOf, &columnRows)) continue;
                for (const std::string& columnRow : columnRows) {
                    const std::vector<std::string_view> column = RowFields(columnRow);
                    std::optional<SHORT> type;
                    // A wrong field count leaves type empty, so it is Malformed just like a type
                    // that is not numeric.
                    if (column.size() == kColumnFields) type = Short(column[2]);
                    if (!type) return WebPolicy::Malformed;
                    entry.columns.push_back({BSTR(column[0]), BSTR(column[1]), *type});
                }
                tables.push_back(std::move(entry));
            }
        }
    }
    std::vector<ConditionRow> conditions;
    // Conditions are asked for only when owners were answered, and rows is reused as the buffer.
    const bool haveConditions = haveOwners && ask(kAliasConditions, BSTR(""), &rows);
    if (haveConditions) {
        for (const std::string& row : rows) {
            const std::vector<std::string_view> f = RowFields(row);
            if (f.size() != kConditionFields) return WebPolicy::Malformed;
            // Only fields 4 to 7 must be numeric; fields 0 to 3 are taken as text.
            const std::optional<SHORT> op = Short(f[4]), andOr = Short(f[5]), open = Short(f[6]),
                                       close = Short(f[7]);
            if (!op || !andOr || !open || !close) return WebPolicy::Malformed;
            conditions.push_back(
                {BSTR(f[0]), BSTR(f[1]), BSTR(f[2]), BSTR(f[3]), *op, *andOr, *open, *close});
        }
    }
    std::vector<std::string> actions;
    // The actions are asked for whatever the owners' answer, so the flags can be applied without
    // an alias set.
    const bool haveActions = ask(kUserActions, BSTR(""), &actions);
    std::optional<LONG> updateMode;
    if (haveActions) {
        // Exactly four elements are needed. Only the last must be numeric; the flags are not
        // checked here.
        if (actions.size() != kUserActionElements) return WebPolicy::Malformed;
        updateMode = Long(actions[3]);
        if (!updateMode) return WebPolicy::Malformed;
    }

    ComPtr<IUserPolicy> policy;
    if (haveOwners) {
        ComPtr<IAliasOwnerArrayInfo> set;
        // If the policy cannot be created, the result is None and nothing is stored.
        if (FAILED(CoCreateInstance(CLSID_UserPolicy, &policy)) || !policy) return WebPolicy::None;
        if (FAILED(CoCreateInstance(CLSID_AliasOwnerArrayInfo, &set)) || !set) {
            userPolicy_ = policy;
            return WebPolicy::None;
        }
        // The set is attached to the policy first and then filled through set.
        policy->SetAliasInfo(set.get());
        for (const TableRows& t : tables) {
            ComPtr<IAliasTableInfo> table;
            // A table object that cannot be created is skipped, and the rest are still added.
            if (FAILED(CoCreateInstance(CLSID_AliasTableInfo, &table)) || !table) continue;
            table->put_TableName(t.table);
            table->put_AliasName(t.alias);
            LONG ok = 0;
            // The ok result of each column and of each table is not checked.
            for (const ColumnRow& c : t.columns) table->AddColumn(c.column, c.alias, c.type, &ok);
            set->AddAliasTable(t.owner, table.get(), &ok);
        }
        for (const ConditionRow& c : conditions) {
            LONG ok = 0;
            // The arguments go in the order and/or, parentheses, operator, parameter, which
            // differs from the row order.
            set->AddCondition(c.owner, c.table, c.column, c.andOr, c.open, c.close, c.op, c.param,
                              &ok);
        }
    }
    if (haveActions) {
        // A policy is created here when the owners gave none.
        if (!policy && (FAILED(CoCreateInstance(CLSID_UserPolicy, &policy)) || !policy)) {
            return WebPolicy::None;
        }
        // Only an exact "1" turns a flag on; any other text turns it off.
        policy->put_AutoMacro(actions[0] == "1" ? 1 : 0);
        policy->put_HideDBTree(actions[1] == "1" ? 1 : 0);
        policy->put_NotEditSQL(actions[2] == "1" ? 1 : 0);
        policy->put_UpdateMode(*updateMode);
    }
    // If neither the owners nor the actions were answered, the result is None and nothing is
    // stored.
    if (!policy) return WebPolicy::None;
    userPolicy_ = policy;
    return WebPolicy::Applied;
}

}  // namespace vdata
