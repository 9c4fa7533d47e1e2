// SELECT generation: the select list and the frame of the statement, the
// identifier quoting shared by every SQL builder of the command, and the
// checks that tell the editors whether a statement can be built.
#include "command/select.h"

#include <algorithm>
#include <functional>
#include <set>

#include "command/conditions.h"
#include "command/variables.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/sqlquote.h"
#include "core/vantordata.h"

namespace sqlgen {

// Example: FormatText("%s*%s", {"WOW01.\"A\"", "'2'"}) gives WOW01."A"*'2'. A %s with no argument
// left writes nothing. A '%' followed by any other character, or at the end of the format, is
// copied as it is.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'S')) {
            if (next != args.end()) out += *next++;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// Example: union counter 0 and n 3 give "WOW03"; counter 1 and n 12 give "WOW112".
std::string TableAlias(LONG unionCounter, std::size_t n) {
    return "WOW" + std::to_string(unionCounter) + std::to_string(n);
}

// Null unless commandFile answers ICommandFile and its data object answers IVantorData.
ComPtr<IDispatch> VantorDataOf(IDispatch* commandFile) {
    ComPtr<ICommandFile> file = ComPtr<IDispatch>(commandFile).As<ICommandFile>();
    if (!file) return nullptr;
    ComPtr<IDispatch> data;
    file->get_VantorData(data.put());
    if (!data.As<IVantorData>()) return nullptr;
    return data;
}

namespace {

// COM returns the same IUnknown pointer for every interface of one object, so comparing identities
// finds a command however it was reached.
IUnknown* IdentityOf(IUnknown* object) {
    if (!object) return nullptr;
    ComPtr<IUnknown> unknown;
    object->QueryInterface(IID_IUnknown, unknown.put_void());
    return unknown.get();  // the object lives on: its caller holds it
}

// The commands being generated on this thread, innermost last.
thread_local std::vector<IUnknown*> t_generating;

}  // namespace

// Only the first scope of a command pushes its identity. A nested scope for the same command only
// records that it re-entered, so scopes must end in the reverse order of their start.
GenerationScope::GenerationScope(ICommandInfo* command) : identity_(IdentityOf(command)) {
    reentered_ =
        std::find(t_generating.begin(), t_generating.end(), identity_) != t_generating.end();
    if (!reentered_) t_generating.push_back(identity_);
}

// Pops only what this scope pushed, so the innermost entry is its own.
GenerationScope::~GenerationScope() {
    if (!reentered_) t_generating.pop_back();
}

// True while any live scope on this thread holds the command's identity.
bool IsGenerating(ICommandInfo* command) {
    IUnknown* identity = IdentityOf(command);
    return std::find(t_generating.begin(), t_generating.end(), identity) != t_generating.end();
}

}  // namespace sqlgen

// Linear search over the insertion-ordered entries; a missing key gives the empty string, not an
// error.
std::string CCommandInfo::TableAliasMap::Lookup(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    return {};
}

bool CCommandInfo::TableAliasMap::Contains(std::string_view key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.first == key; });
}

// A key already present keeps its alias and nothing is renumbered. Example: with union counter 0,
// the first new key gets WOW01 and the second gets WOW02.
std::string CCommandInfo::TableAliasMap::Add(std::string key) {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    std::string alias = sqlgen::TableAlias(unionCounter_, entries_.size() + 1);
    entries_.emplace_back(std::move(key), alias);
    return alias;
}

bool CCommandInfo::TableAliasMap::Remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const CCommandInfo::TableAliasMap::Entry* CCommandInfo::TableAliasMap::FindByAlias(
    std::string_view alias) const {
    for (const Entry& e : entries_)
        if (e.second == alias) return &e;
    return nullptr;
}

// The sort is stable, so equal aliases keep their insertion order.
std::vector<CCommandInfo::TableAliasMap::Entry> CCommandInfo::TableAliasMap::SortedByAlias() const {
    std::vector<Entry> sorted = entries_;
    // Aliases are ASCII, so byte order is code-unit order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.second < b.second; });
    return sorted;
}

// The quote character comes from m_QuoteChar. With an empty or multi-character quote, the name is
// written between the quotes unchanged.
void CCommandInfo::AppendQuoted(std::string& text, std::string_view name) const {
    const std::string_view quote = m_QuoteChar.view();
    text += quote;
    if (quote.size() == 1) {
        // A quote inside a quoted name is written twice, so that a name
        // holding one can neither end the name early nor break the statement.
        for (char c : name) {
            text += c;
            if (c == quote.front()) text += c;
        }
    } else {
        text += name;
    }
    text += quote;
}

// An empty owner is never written. For DB_NEC with RDB_RIQS1, names are never owner-qualified.
bool CCommandInfo::ShouldQualifyOwner(std::string_view owner) const {
    if (owner.empty()) return false;
    return !(m_DBKind == DB_NEC && m_RDBKind == RDB_RIQS1);
}

// Replaces text rather than appending to it. Example: owner S, table T and quote " give "S"."T".
// This text is also the key of the alias map, so keys depend on the quote character and the
// database kind.
void CCommandInfo::QualifiedTableName(std::string& text, std::string_view owner,
                                      std::string_view table) const {
    text.clear();
    if (ShouldQualifyOwner(owner)) {
        AppendQuoted(text, owner);
        text += '.';
    }
    AppendQuoted(text, table);
}

// The alias is written unquoted. Example: WOW01."PRICE".
void CCommandInfo::ColumnReference(std::string& text, std::string_view alias,
                                   std::string_view column) const {
    text.assign(alias);
    text += '.';
    AppendQuoted(text, column);
}

// NEC takes AS names only when its RDB is Oracle; any kind not listed takes none.
bool CCommandInfo::SupportsColumnAlias() const {
    switch (m_DBKind) {
        case DB_ORACLE:
        case DB_DB2:
        case DB_ODBC:
        case DB_SQLSERVER:
            return true;
        case DB_NEC:
            return m_RDBKind == RDB_ORACLE;
        default:
            return false;
    }
}

namespace {

// The values of one column setting as the select builder reads them. Only op, function,
// groupFunction and sort are clamped to their tables.
struct ItemSetting {
    LONG distinct = 0;
    SHORT op = 0;  // Operator
    BSTR operatorParam;
    LONG reference = 0;
    SHORT function = 0;
    LONG group = 0;
    BSTR groupItem;
    SHORT groupFunction = 0;
    SHORT sort = 0;
    SHORT parenthesis1 = 0;
    SHORT parenthesis2 = 0;
};

// A null item skips GetSetting and yields whatever the conversion of an empty pointer gives.
ComPtr<IColumnSetting> SettingOf(IColumnInfo* item) {
    ComPtr<IDispatch> d;
    if (item) item->GetSetting(d.put());
    return d.As<IColumnSetting>();
}

// Codes read from a command file may lie outside the tables; such a code
// counts as none.
ItemSetting ReadSetting(IColumnSetting* setting) {
    ItemSetting s;
    if (!setting) return s;
    setting->get_Distinct(&s.distinct);
    setting->get_Operator(&s.op);
    setting->get_OperatorParam(&s.operatorParam);
    setting->get_Reference(&s.reference);
    setting->get_Function(&s.function);
    setting->get_Group(&s.group);
    setting->get_GroupItem(&s.groupItem);
    setting->get_GroupFunction(&s.groupFunction);
    setting->get_Sort(&s.sort);
    setting->get_Parenthesis1(&s.parenthesis1);
    setting->get_Parenthesis2(&s.parenthesis2);
    // Example: an op of 9 is past the six operator formats, so it becomes 0, no operator. Later
    // lines then index the format tables without a bounds check.
    if (s.op < 0 || s.op >= static_cast<SHORT>(sqlgen::OperatorFormats.size())) s.op = 0;
    if (s.function < 0 || s.function >= static_cast<SHORT>(sqlgen::FunctionFormats.size()))
        s.function = 0;
    if (s.groupFunction < 0 ||
        s.groupFunction >= static_cast<SHORT>(sqlgen::GroupFunctionFormats.size()))
        s.groupFunction = 0;
    if (s.sort < 0 || s.sort >= static_cast<SHORT>(sqlgen::SortSuffixTexts.size())) s.sort = 0;
    return s;
}

// A null item counts as not displayed.
LONG DisplayOf(IColumnInfo* item) {
    LONG display = 0;
    if (item) item->get_Display(&display);
    return display;
}

// The AS name of a computed item: its display name where the database
// takes it as a name, otherwise the column's own name.
std::string AliasNameOf(const BSTR& columnItem, const BSTR& column, IDispatch* dataObject,
                        DB_KIND kind) {
    // Without a data object, or when it rejects the display name, the column name is used.
    // Example: on Oracle a display name of 16 UTF-16 units falls back to the column name.
    ComPtr<IVantorData> data = ComPtr<IDispatch>(dataObject).As<IVantorData>();
    if (!data) return column.str();
    LONG accepted = 0;
    data->CheckRDANameLength(columnItem, &accepted);
    // Oracle names hold at most 30 bytes of UTF-16.
    if (accepted && (kind != DB_ORACLE || Utf16Length(columnItem.view()) <= 15))
        return columnItem.str();
    return column.str();
}

// Owner name that marks a table as another command of the file. It is used when the command's own
// owner name is empty.
constexpr std::string_view kDefaultCommandOwner = "コマンドリスト";

// Puts the default command owner name in place of an empty one while a
// generation runs.
class CommandOwnerScope {
  public:
    // Holds a reference to the name, so the command must outlive the scope. The destructor
    // restores the saved value even when generation leaves by an exception.
    explicit CommandOwnerScope(BSTR& name) : name_(name), saved_(name) {
        if (name_.empty()) name_ = BSTR(kDefaultCommandOwner);
    }
    ~CommandOwnerScope() { name_ = saved_; }

  private:
    BSTR& name_;
    BSTR saved_;
};

}  // namespace

// Any nonzero nFlag returns the entered text as it stands, with no parameter formatting and no
// marker replacement.
BSTR CCommandInfo::UserSQLText(SHORT nFlag) {
    if (nFlag != 0) return m_UserSQL;
    const std::string_view text = m_UserSQL.view();
    if (variables::MarkerPositions(text).empty()) return FormatParameter(m_UserSQL);

    // Each variable marker takes the entered value of its own number,
    // written as its place in the text allows. A value that fits nowhere
    // gives no statement at all rather than a changed one.
    std::string out;
    if (!ReplaceVariableMarkers(&out)) {
        m_ConditionCheck = conditions::kCheckVariableValue;
        return BSTR("");
    }
    return BSTR(std::move(out));
}

// Without a command file there are no other commands to reach, so there can be no cycle.
bool CCommandInfo::HasCommandCycle() {
    ComPtr<ICommandFile> file = m_CommandFilePtr.Get().As<ICommandFile>();
    if (!file) return false;
    // Only tables whose owner is this name stand for commands; tables of any other owner are
    // database tables and are not followed.
    const std::string owner =
        m_CommandOwnerName.empty() ? std::string(kDefaultCommandOwner) : m_CommandOwnerName.str();

    // Depth-first walk over the commands reached through command tables and
    // sub-query conditions; meeting a command of the current path again is
    // a cycle.
    std::vector<IUnknown*> path;
    std::set<IUnknown*> done;
    // Each visited command is held here, so the raw identity pointers in path and done stay valid
    // for the whole walk.
    std::vector<ComPtr<ICommandInfo>> keep;  // identities stay valid while walking
    auto commandNamed = [&](const BSTR& name) -> ComPtr<ICommandInfo> {
        ComPtr<IDispatch> d;
        file->GetCommand(name, d.put());
        return d.As<ICommandInfo>();
    };
    std::function<bool(ICommandInfo*)> walk = [&](ICommandInfo* command) -> bool {
        keep.emplace_back(command);
        IUnknown* self = sqlgen::IdentityOf(command);
        // The path check finds a cycle. The done set skips a command already finished by another
        // route: if A uses B and C, and both use D, D is walked only once.
        if (std::find(path.begin(), path.end(), self) != path.end()) return true;
        if (done.count(self)) return false;
        path.push_back(self);
        BSTR name;
        command->get_CommandName(&name);
        LONG tables = 0;
        command->GetTableNum(&tables);
        for (LONG t = 0; t < tables; ++t) {
            BSTR tableOwner, tableName;
            command->GetOwnerName(t, &tableOwner);
            command->GetTableName(t, &tableName);
            if (tableOwner.view() != owner) continue;
            // A table that names the command itself counts as a cycle before any lookup.
            if (tableName.view() == name.view()) return true;  // names itself
            // A name that is not a command of the file gives null and is skipped.
            if (auto next = commandNamed(tableName); next && walk(next.get())) return true;
        }
        LONG columns = 0;
        // Only column set 0 is searched for conditions.
        command->GetColumnNum(0, &columns);
        for (LONG c = 0; c < columns; ++c) {
            ComPtr<IDispatch> d;
            command->GetColumn(c, 0, d.put());
            ComPtr<IColumnInfo> column = d.As<IColumnInfo>();
            if (!column) continue;
            LONG conditions = 0;
            column->GetConditionNum(&conditions);
            for (LONG k = 0; k < conditions; ++k) {
                ComPtr<IDispatch> cd;
                column->GetCondition(k, cd.put());
                ComPtr<IColumnCondition> condition = cd.As<IColumnCondition>();
                if (!condition) continue;
                CONDITION_KIND kind = CONDITION_NORMAL;
                condition->get_ConditionKind(&kind);
                // Only sub-query conditions name another command, through their operator
                // parameter.
                if (kind != CONDITION_SUBQUERY) continue;
                BSTR param;
                condition->get_OperatorParam(&param);
                if (param.empty()) continue;
                if (param.view() == name.view()) return true;
                if (auto next = commandNamed(param); next && walk(next.get())) return true;
            }
        }
        // Popped before being marked done, so a later route to this command is not mistaken for a
        // cycle.
        path.pop_back();
        done.insert(self);
        return false;
    };
    return walk(this);
}

// Checks run in a fixed order and the first failure sets the code. A nonzero code is a finding;
// the HRESULT stays S_OK. Commands that are not ZAN_COM_AUTO are never checked.
HRESULT CCommandInfo::CheckSQL(SHORT nFlag, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (m_CommandKind != ZAN_COM_AUTO) return S_OK;

    struct Item {
        IColumnInfo* column;
        ItemSetting setting;
        bool displayed;
    };
    std::vector<Item> items;
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        IColumnInfo* column = m_Columns.Peek(i);
        if (!column) continue;
        items.push_back({column, ReadSetting(SettingOf(column).get()), DisplayOf(column) != 0});
    }
    auto any = [&](auto pred) { return std::any_of(items.begin(), items.end(), pred); };
    auto count = [&](auto pred) { return std::count_if(items.begin(), items.end(), pred); };

    LONG open = 0, close = 0;
    for (const Item& it : items) {
        open += it.setting.parenthesis1;
        close += it.setting.parenthesis2;
    }
    // Parentheses are balanced only as totals. Example: one item opening 2 and another closing 1
    // gives 2 against 1, hence -12.
    if (open != close) return *pnRet = -12, S_OK;

    const bool grouped = any([](const Item& it) { return it.setting.group != 0; });
    // With grouping, each displayed item must be grouped, aggregated, or use operator 5, which
    // selects the parameter alone.
    if (grouped && any([](const Item& it) {
            return it.displayed && !it.setting.group && !it.setting.function && it.setting.op != 5;
        }))
        return *pnRet = -3, S_OK;

    // The policy is asked whenever there is a data object; without a policy
    // it allows everything.
    ComPtr<IDispatch> data = sqlgen::VantorDataOf(m_CommandFilePtr.Get().get());
    for (const Item& it : items)
        if (IsPolicyHidden(it.column, data.get())) return *pnRet = 10026, S_OK;
    // Without grouping, displayed aggregates and displayed plain items cannot be mixed.
    if (!grouped && any([](const Item& it) { return it.displayed && it.setting.function; }) &&
        any([](const Item& it) { return it.displayed && !it.setting.function; }))
        return *pnRet = -5, S_OK;

    const bool distinct = any([](const Item& it) { return it.setting.distinct != 0; });
    const auto displayed = count([](const Item& it) { return it.displayed; });
    if (distinct && displayed > 8) return *pnRet = -6, S_OK;
    // nFlag 1 is the count form, which takes at most one DISTINCT column.
    if (nFlag == 1 && distinct && displayed > 1) return *pnRet = -7, S_OK;
    if (nFlag == 1 &&
        any([](const Item& it) { return it.setting.group && it.setting.groupFunction == 3; }))
        return *pnRet = -8, S_OK;
    // Function and GroupFunction code 3 is COUNT(DISTINCT …). Example: one item with Distinct set
    // and another displayed with function 3 give 2 uses, hence -9.
    const auto distinctUses =
        count([](const Item& it) { return it.setting.distinct != 0; }) +
        count([](const Item& it) { return it.displayed && it.setting.function == 3; }) +
        count([](const Item& it) { return it.setting.group && it.setting.groupFunction == 3; });
    if (distinctUses > 1) return *pnRet = -9, S_OK;

    // A nonzero result of the join check becomes the code, cut down to SHORT.
    if (LONG joins = CheckJoinConnection()) return *pnRet = static_cast<SHORT>(joins), S_OK;
    // The cycle check runs last; a cycle only sets the code.
    if (HasCommandCycle()) *pnRet = conditions::kCheckCommandCycle;
    return S_OK;
}

HRESULT CCommandInfo::GetSQL(SHORT nFlag, LONG fUpdate, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    // The scope must start before any generation, so that commands reached through tables or
    // sub-queries see this command as in progress.
    sqlgen::GenerationScope scope(this);
    if (scope.Reentered()) {
        // Reached again through the commands it uses: the statement cannot
        // hold itself (CheckSQL reports the cycle).
        m_ConditionCheck = conditions::kCheckCommandCycle;
        *pbstrSQL = BSTR("");
        return S_OK;
    }
    // Per-generation state is reset on every call, so flags from an earlier statement do not carry
    // over.
    m_ConditionCheck = 0;
    m_GroupFlag = 0;
    m_SavedVariableItems.clear();
    CommandOwnerScope owner(m_CommandOwnerName);
    if (m_CommandKind != ZAN_COM_AUTO)
        *pbstrSQL = UserSQLText(nFlag);
    else
        *pbstrSQL = BSTR(BuildSelect(nFlag, fUpdate));
    return S_OK;
}

std::string CCommandInfo::BuildSelect(SHORT nFlag, LONG fUpdate) {
    // A command with no items gives an empty statement.
    if (m_Columns.GetSize() == 0) return {};
    SelectParts parts;
    parts.form = nFlag;
    parts.fUpdate = fUpdate;
    parts.aliases = TableAliasMap(m_UnionCounter);

    // 1. Options of the data object.
    parts.data = sqlgen::VantorDataOf(m_CommandFilePtr.Get().get());
    if (ComPtr<IVantorData> data = parts.data.As<IVantorData>()) {
        LONG condition = 0, sql92 = 0;
        data->get_OuterJoinCondition(&condition);
        data->get_OuterJoinSQL92(&sql92);
        parts.outerJoinCondition = condition != 0;
        // Kinds without an outer-join operator of their own take the SQL-92
        // form whenever the command has outer joins.
        const bool operatorKind =
            m_DBKind == DB_ORACLE || m_DBKind == DB_SQLSERVER ||
            (m_DBKind == DB_ODBC && (m_DBMSKind == DBMS_SQLSERVER1 ||
                                     m_DBMSKind == DBMS_SQLSERVER2 || m_DBMSKind == DBMS_ORACLE)) ||
            (m_DBKind == DB_NEC && (m_ServerRDB == RDB_ORACLE || m_ServerRDB == RDB_SQLSERVER));
        // Example: DB_DB2 with outer joins is not an operator kind, so it takes SQL-92 joins even
        // when the option is off. Without a data object, both options stay false.
        parts.sql92 = sql92 != 0 || (!operatorKind && !m_OuterJoins.empty());
    }

    // 2. Aliases of the items' tables, then of the tables joined to them.
    BuildTableAliases(parts.aliases, parts.hidden);
    AliasJoinedTables(parts.aliases, parts.joinGroups);

    // 3. The select list and what the items give the clauses.
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) BuildSelectItem(i, parts);

    // 4. The head of the count form.
    if (!parts.anyDisplayed) return parts.head;
    const bool count = nFlag == 1;
    const bool display = nFlag == 2;
    std::string sql;
    if (count) {
        // In the count form, if the last displayed item was DISTINCT, the statement becomes
        // COUNT(DISTINCT list); otherwise it is COUNT(*).
        sql = parts.lastDisplayedDistinct ? parts.head + parts.list + ")" : "SELECT COUNT(*)";
    } else {
        sql = parts.head + parts.list;
    }

    // 5. The clauses.
    const std::string_view separator = display ? "\r\n " : " ";
    // Row locking never applies to the count form.
    const bool lock = fUpdate != 0 && !count;
    sql += separator;
    sql += "FROM ";
    // The SQL-92 FROM text is written only when the command has outer joins.
    if (parts.sql92 && !m_OuterJoins.empty())
        BuildOuterJoinFromText(sql, parts.aliases, parts.where, lock);
    else
        BuildFromList(sql, parts.aliases, parts.where, lock);

    std::string where;
    // Join conditions come before the items' conditions in WHERE.
    if (!parts.joinGroups.empty())
        BuildJoinConditions(where, parts.joinGroups, parts.aliases, parts.sql92);
    AppendWhereConditions(where, parts.where);
    if (!where.empty()) {
        sql += separator;
        sql += " WHERE ";
        sql += where;
    }

    std::string clause;
    if (BuildGroupByClause(clause, parts.groupBy)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    clause.clear();
    if (BuildHavingClause(clause, parts.having)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    clause.clear();
    // ORDER BY is left out of the count form.
    if (!count && BuildOrderByClause(clause, parts.orderBy)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    AppendLockClause(sql, fUpdate, parts.lockColumn);
    return sql;
}

void CCommandInfo::BuildSelectItem(LONG index, SelectParts& parts) {
    IColumnInfo* item = m_Columns.Peek(index);
    // parts.hidden must hold an entry for every item index; hidden items add nothing to any
    // clause.
    if (!item || parts.hidden[static_cast<std::size_t>(index)]) return;
    const bool count = parts.form == 1;

    // 1. Names, alias and setting.
    BSTR owner, table, column, columnItem, columnSetting;
    item->get_OwnerName(&owner);
    item->get_TableName(&table);
    item->get_ColumnName(&column);
    item->get_ColumnItem(&columnItem);
    item->get_ColumnSetting(&columnSetting);
    const bool displayed = DisplayOf(item) != 0;
    ComPtr<IColumnSetting> settingObject = SettingOf(item);
    const ItemSetting setting = ReadSetting(settingObject.get());
    std::string key;
    QualifiedTableName(key, owner.view(), table.view());
    // A table without an alias gives an empty alias, and the column reference then starts with a
    // dot.
    const std::string alias = parts.aliases.Lookup(key);
    const bool qualify = ShouldQualifyOwner(owner.view());

    // 2. DISTINCT, once per displayed item that asks for it.
    if (displayed && setting.distinct) parts.head += count ? "COUNT(DISTINCT " : "DISTINCT ";

    // 3. The expression of the item.
    std::string expression;
    ColumnReference(expression, alias, column.view());
    std::string orderExpression = expression;
    std::string groupExpression;
    std::string conditionExpression;

    // 4. The column an Ingres statement locks.
    if (parts.fUpdate && m_DBKind == DB_ODBC && m_DBMSKind == DBMS_INGRES && m_AutoCommit == 0 &&
        parts.lockColumn.empty())
        parts.lockColumn = expression;  // the column is quoted in it already

    // 5. An expression the policy puts in place of the column.
    if (!columnSetting.empty())
        expression = ResolveReferenceText(columnSetting.view(), qualify, parts.aliases);

    // 6. Operator, then function.
    const bool hasOperator = setting.op != 0;
    // A non-reference parameter is a literal with its single quotes doubled. Example: op 1 on
    // WOW01."PRICE" with parameter 2 gives WOW01."PRICE"*'2'.
    if (hasOperator) {
        std::string param;
        if (setting.reference) {
            param = ResolveReferenceText(setting.operatorParam.view(), qualify, parts.aliases);
        } else {
            BSTR quoted = setting.operatorParam;
            DoubleSqlQuotes(quoted);
            param = "'" + quoted.str() + "'";
        }
        if (setting.op == 5)
            expression = param;
        else
            expression =
                sqlgen::FormatText(sqlgen::OperatorFormats[setting.op], {expression, param});
        // Conditions apply to the arithmetic result, before any aggregate wraps it.
        conditionExpression = expression;
        if (setting.function) {
            expression =
                sqlgen::FormatText(sqlgen::FunctionFormats[setting.function], {expression});
            m_GroupFlag = 1;
        }
        orderExpression = expression;
        groupExpression = expression;
    } else if (setting.function) {
        // 7. Function alone.
        expression = sqlgen::FormatText(sqlgen::FunctionFormats[setting.function], {expression});
        // With a function alone, groupExpression stays empty unless step 8 sets it.
        orderExpression = expression;
        m_GroupFlag = 1;
    }

    // 8. The select list.
    const bool computed = setting.function || hasOperator;
    if (displayed) {
        if (parts.anyDisplayed) parts.list += ", ";
        parts.list += expression;
        parts.anyDisplayed = true;
        parts.lastDisplayedDistinct = setting.distinct != 0;
        // The AS name is added only when the item has an owner. It is followed by a space.
        if (computed && SupportsColumnAlias()) {
            if (!owner.empty()) {
                parts.list += " AS ";
                AppendQuoted(parts.list,
                             AliasNameOf(columnItem, column, parts.data.get(), m_DBKind));
                parts.list += ' ';
            }
            // When the database takes AS names, GROUP BY repeats the computed expression.
            groupExpression = expression;
        }
    }

    // 9. Back to the bare column.
    ColumnReference(expression, alias, column.view());

    // 10. Grouping and its condition.
    if (setting.group) {
        parts.groupBy.push_back(groupExpression.empty() ? expression : groupExpression);
        m_GroupFlag = 1;
        if (setting.groupFunction) {
            const std::string groupItem =
                ResolveReferenceText(setting.groupItem.view(), qualify, parts.aliases);
            std::string term;
            if (BuildHavingTerm(term, settingObject.get(), setting.groupFunction, groupItem))
                parts.having.push_back(std::move(term));
        }
    }

    // 11. Sorting, displayed or not.
    if (setting.sort) {
        // Undisplayed items sort too. Sort 2 appends " DESC"; 0 and 1 add nothing.
        parts.orderBy.push_back(orderExpression +
                                std::string(sqlgen::TextAt(sqlgen::SortSuffixTexts, setting.sort)));
    }

    // 12. What the item's conditions apply to.
    if (!hasOperator) {
        conditionExpression = expression;
        const bool aliased = setting.function && displayed && SupportsColumnAlias();
        // Oracle's (+) marks the optional table's column, only in operator-style outer joins with
        // the conditions option on and no AS-named aggregate.
        if (!aliased && !parts.sql92 && m_DBKind == DB_ORACLE && parts.outerJoinCondition &&
            IsOuterOptionalTable(owner.view(), table.view()))
            conditionExpression += "(+)";
    }

    // 13. The conditions.
    if (!(parts.form == 2 && !m_ConditionHistory.empty())) {
        BuildColumnCondition(item, conditionExpression, !parts.where.empty(), 1, parts.aliases,
                             parts.variableCount, parts.where, parts.form == 4);
    }
}
