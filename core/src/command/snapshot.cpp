// The snapshot of a command that the statement builders read, and the
// resolver that answers them what lies outside the command.
#include "command/resolver.h"

#include "catalog/columnview.h"
#include "command/base.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"

namespace {

// A null BSTR becomes nullopt rather than an empty string, so a builder can still tell a text that
// was never set from one set to "".
sql::NullableText Nullable(const BSTR& text) {
    if (text.is_null()) return std::nullopt;
    return text.str();
}

// Converts element by element in the same order, so the result has exactly as many entries as the
// input, and null entries stay nullopt.
std::vector<sql::NullableText> NullableList(const std::vector<BSTR>& list) {
    std::vector<sql::NullableText> out;
    out.reserve(list.size());
    for (const BSTR& text : list) out.push_back(Nullable(text));
    return out;
}

// When ReadOwnSetting can fill s directly, that result is returned as it stands. Otherwise every
// property is read through the interface getters.
sql::Setting ReadSetting(IColumnSetting* setting) {
    sql::Setting s;
    if (ReadOwnSetting(setting, s)) return s;
    // The three text properties arrive as BSTRs and are turned into strings only after all getters
    // have run.
    BSTR operatorParam, groupItem, groupOperatorParam;
    setting->get_AndOr(&s.andOr);
    setting->get_Sort(&s.sort);
    setting->get_Parenthesis1(&s.open);
    setting->get_Parenthesis2(&s.close);
    setting->get_Operator(&s.op);
    setting->get_OperatorParam(&operatorParam);
    setting->get_Reference(&s.reference);
    setting->get_Function(&s.function);
    setting->get_Distinct(&s.distinct);
    setting->get_Group(&s.group);
    setting->get_GroupItem(&groupItem);
    setting->get_GroupFunction(&s.groupFunction);
    setting->get_GroupOperator(&s.groupOperator);
    setting->get_GroupOperatorParam(&groupOperatorParam);
    s.operatorParam = operatorParam.str();
    s.groupItem = groupItem.str();
    s.groupOperatorParam = groupOperatorParam.str();
    return s;
}

// Reads the item into place; the catalog's own column is read field by
// field without the copies its interface makes.
void ReadItem(IColumnInfo* column, sql::Item& item) {
    // A null column leaves the item as emplace_back built it, with present never set. The item is
    // still kept, so item positions keep matching column positions.
    if (!column) return;
    item.present = true;
    ColumnView view;
    // The view path reads the catalog's fields through pointers. The else branch gets the same
    // fields through the COM getters.
    if (ViewColumn(column, view)) {
        item.owner = view.owner->str();
        item.table = view.table->str();
        item.column = view.column->str();
        item.columnItem = view.columnItem->str();
        item.columnSetting = view.columnSetting->str();
        item.display = view.display;
        item.dataType = view.dataType;
        // emplace() makes item.setting present before ReadOwnSetting fills it. Only when that fill
        // fails is the whole setting read again through the getters.
        if (view.setting && !ReadOwnSetting(view.setting, item.setting.emplace()))
            item.setting = ReadSetting(view.setting);
        // A null slot is skipped, but i still advances, so a position records the slot index. For
        // example, conditions at slots 0 and 2 around a null at 1 get positions 0 and 2.
        for (LONG i = 0; i < view.conditions->GetSize(); ++i)
            if (IColumnCondition* condition = view.conditions->Peek(i))
                item.conditions.push_back(ReadCondition(condition, i));
    } else {
        BSTR owner, table, name, columnItem, columnSetting;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_ColumnName(&name);
        column->get_ColumnItem(&columnItem);
        column->get_ColumnSetting(&columnSetting);
        column->get_Display(&item.display);
        column->get_DataType(&item.dataType);
        item.owner = owner.str();
        item.table = table.str();
        item.column = name.str();
        item.columnItem = columnItem.str();
        item.columnSetting = columnSetting.str();
        // GetSetting hands back an IDispatch. The setting is filled only when that object also
        // exposes IColumnSetting; otherwise item.setting stays empty.
        ComPtr<IDispatch> setting;
        column->GetSetting(setting.put());
        if (ComPtr<IColumnSetting> s = setting.As<IColumnSetting>())
            item.setting = ReadSetting(s.get());
        // The callback returns true for every condition it receives. The index ForEachCondition
        // passes becomes the condition's position.
        command::ForEachCondition(column, [&](IColumnInfo*, IColumnCondition* condition, LONG i) {
            item.conditions.push_back(ReadCondition(condition, i));
            return true;
        });
    }
    // This runs after both branches, so the UTF-16 length always matches whichever columnItem was
    // stored.
    item.columnItemUnits = Utf16Length(item.columnItem);
}

}  // namespace

// The operator parameter is read into a BSTR and converted last; every other property is written
// straight into c.
sql::Condition ReadCondition(IColumnCondition* condition, LONG position) {
    sql::Condition c;
    c.position = static_cast<std::size_t>(position);
    BSTR param;
    condition->get_Operator(&c.code);
    condition->get_OperatorParam(&param);
    condition->get_Reference(&c.reference);
    condition->get_Variable(&c.variable);
    condition->get_VariableID(&c.variableId);
    condition->get_ConditionKind(&c.kind);
    condition->get_SubQueryAny(&c.subQueryAny);
    condition->get_AndOr(&c.andOr);
    condition->get_Parenthesis1(&c.open);
    condition->get_Parenthesis2(&c.close);
    c.param = param.str();
    return c;
}

// Copies everything the statement builders read into a standalone sql::Command. When entered is
// given, it replaces m_VariableItems as the variable items, but savedVariableItems always come
// from the command itself.
std::shared_ptr<sql::Command> CCommandInfo::TakeSnapshot(const std::vector<BSTR>* entered) {
    auto c = std::make_shared<sql::Command>();
    // The identity is this CCommandInfo. FindCommand picks the same pointer for its own
    // implementation, so a reference and a snapshot of one command compare equal.
    c->identity = this;
    c->name = m_CommandName.str();
    c->kind = m_CommandKind;
    c->userSql = Nullable(m_UserSQL);
    c->autoCommit = m_AutoCommit;
    c->queryTimeOut = m_QueryTimeOut;
    c->items.reserve(static_cast<std::size_t>(m_Columns.GetSize()));
    for (LONG i = 0; i < m_Columns.GetSize(); ++i)
        ReadItem(m_Columns.Peek(i), c->items.emplace_back());
    c->tables.reserve(static_cast<std::size_t>(m_Tables.GetSize()));
    // In the same way, a null table still adds a Table whose present flag stays unset, so table
    // numbers keep indexing the right entry.
    for (LONG i = 0; i < m_Tables.GetSize(); ++i) {
        sql::Table table;
        if (ITableInfo* t = m_Tables.Peek(i)) {
            table.present = true;
            BSTR owner, name, orgName;
            t->get_OwnerName(&owner);
            t->get_TableName(&name);
            t->get_TableOrgName(&orgName);
            table.owner = owner.str();
            table.name = name.str();
            table.orgName = orgName.str();
        }
        c->tables.push_back(std::move(table));
    }
    c->joinGroups = JoinEntriesOfGroups();
    c->outerJoins = m_OuterJoins;
    c->commandOwnerName = m_CommandOwnerName.str();
    c->unionCounter = m_UnionCounter;
    c->unionQuery = m_UnionQuery;
    c->unionParams = NullableList(m_UnionParams);
    c->orderBy = Nullable(m_OrderBy);
    // Unlike the union parameters and variable items, history entries go through str() and not
    // Nullable.
    for (const BSTR& entry : m_ConditionHistory) c->conditionHistory.push_back(entry.str());
    c->useConditionHistory = m_UseConditionHistory;
    c->variableItems = NullableList(entered ? *entered : m_VariableItems);
    c->savedVariableItems = NullableList(m_SavedVariableItems);
    return c;
}

// --- The resolver ---

CommandResolver::CommandResolver(CCommandInfo& command, IDispatch* commandFile)
    : command_(command), fileDispatch_(commandFile) {
    // file_ is used for command lookups. When the dispatch is not an ICommandFile, the constructor
    // also skips the context, so every context-based answer falls back to its default.
    file_ = fileDispatch_.As<ICommandFile>();
    if (!file_) return;
    // A context is taken only when the same object also exposes CommandContextHolder.
    if (ComPtr<CommandContextHolder> holder = fileDispatch_.As<CommandContextHolder>())
        context_ = holder->Context();
}

// Without a context: no outer-join options, default values used, every
// table and column usable, no name taken as a column name, no fixed
// conditions.
bool CommandResolver::OuterJoinCondition() {
    return context_ && context_->OuterJoinCondition();
}

bool CommandResolver::OuterJoinSql92() {
    return context_ && context_->OuterJoinSql92();
}

bool CommandResolver::UseDefaultValue() {
    return !context_ || context_->UseDefaultValue();
}

std::string CommandResolver::DataCommandOwnerName() {
    return context_ ? context_->CommandOwnerName() : std::string();
}

bool CommandResolver::IsUseable(const std::string& owner, const std::string& table) {
    return !context_ || context_->MayUseTable(owner, table);
}

bool CommandResolver::IsUseableColumn(const std::string& owner, const std::string& table,
                                      const std::string& column) {
    return !context_ || context_->MayUseColumn(owner, table, column);
}

bool CommandResolver::AcceptsColumnName(const std::string& name) {
    return context_ && context_->AcceptsColumnName(name);
}

std::vector<sql::PolicyCondition> CommandResolver::AliasConditions(const std::string& owner,
                                                                   const std::string& table) {
    // With no context there are no alias conditions, and the empty list is returned without a
    // call.
    if (!context_) return {};
    return context_->AliasConditions(owner, table);
}

// try_emplace stores an empty entry before any reading. A table that gives no columns is therefore
// cached as empty too, and later calls return the cached entry without asking the catalog again.
const sql::TableColumns& CommandResolver::ColumnsOf(LONG tableNo) {
    auto [it, added] = columns_.try_emplace(tableNo);
    if (!added) return it->second;
    // Asked when a statement first needs them: a table reads its columns
    // from the catalog on first use.
    ITableInfo* table = command_.TableAt(tableNo);
    // When the catalog's own column array is reachable, it is walked directly; otherwise the table
    // is asked for each column by number.
    if (const CComPtrArray<IColumnInfo>* columns = ViewTableColumns(table)) {
        it->second.names.reserve(static_cast<std::size_t>(columns->GetSize()));
        it->second.explanations.reserve(static_cast<std::size_t>(columns->GetSize()));
        for (IColumnInfo* column : *columns) {
            ColumnView view;
            if (ViewColumn(column, view)) {
                it->second.names.push_back(view.column->str());
                it->second.explanations.push_back(view.explanation->str());
                continue;
            }
            BSTR name, explanation;
            // A null column still pushes a name and an explanation, built from the default BSTRs,
            // so names and explanations stay aligned with column numbers.
            if (column) {
                column->get_ColumnName(&name);
                column->get_Explanation(&explanation);
            }
            it->second.names.push_back(name.str());
            it->second.explanations.push_back(explanation.str());
        }
    } else if (table) {
        LONG count = 0;
        table->GetColumnNum(&count);
        for (LONG c = 0; c < count; ++c) {
            BSTR name, explanation;
            table->GetColumnName(c, &name);
            table->GetColumnExplanation(c, &explanation);
            it->second.names.push_back(name.str());
            it->second.explanations.push_back(explanation.str());
        }
    }
    return it->second;
}

// The returned reference keeps its default kind when there is no file or no command of that name.
// It is kNotACommand when the object found is not an ICommandInfo.
sql::CommandRef CommandResolver::FindCommand(const std::string& name) {
    sql::CommandRef ref;
    if (!file_) return ref;
    ComPtr<IDispatch> d;
    file_->GetCommand(BSTR(name), d.put());
    if (!d) return ref;
    ComPtr<ICommandInfo> command = d.As<ICommandInfo>();
    if (!command) {
        ref.kind = sql::CommandRef::kNotACommand;
        return ref;
    }
    ref.kind = sql::CommandRef::kCommand;
    CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
    // For this module's own class, the identity is the CCommandInfo pointer, as TakeSnapshot sets
    // it. For other implementations it is the interface pointer.
    ref.identity = impl ? static_cast<const void*>(impl) : static_cast<const void*>(command.get());
    BSTR commandName;
    command->get_CommandName(&commandName);
    ref.name = commandName.str();
    // found_ holds the interface so that Statement, MemberSelect and SnapshotOf can reach the
    // command later from the reference alone.
    found_[ref.identity] = command;
    return ref;
}

// Only references returned by this resolver's FindCommand resolve; any other gives null.
ComPtr<ICommandInfo> CommandResolver::Found(const sql::CommandRef& command) const {
    auto it = found_.find(command.identity);
    return it == found_.end() ? nullptr : it->second;
}

// The own implementation takes the caller's guard, so cycles between commands are tracked and a
// check value is returned. A foreign implementation is asked through GetSQL2, with no guard and
// the check left at its default.
sql::OtherStatement CommandResolver::Statement(const sql::CommandRef& command,
                                               sql::CycleGuard& guard) {
    ComPtr<ICommandInfo> other = Found(command);
    if (!other) return {};
    if (CCommandInfo* impl = CCommandInfo::FromInterface(other.get())) {
        sql::Result result = impl->GenerateStatement(0, 0, fileDispatch_.get(), guard);
        return {std::move(result.sql), result.check};
    }
    BSTR sql;
    other->GetSQL2(0, 0, fileDispatch_.get(), &sql);
    return {Nullable(sql)};
}

// Works the same way as Statement, but passes the form and forUpdate to the select generator.
sql::OtherStatement CommandResolver::MemberSelect(const sql::CommandRef& command, SHORT form,
                                                  LONG forUpdate, sql::CycleGuard& guard) {
    ComPtr<ICommandInfo> member = Found(command);
    if (!member) return {};
    if (CCommandInfo* impl = CCommandInfo::FromInterface(member.get())) {
        sql::Result result = impl->GenerateSelect(form, forUpdate, fileDispatch_.get(), guard);
        return {std::move(result.sql), result.check};
    }
    // Another implementation generates with the file it holds.
    BSTR sql;
    member->GetSQL(form, forUpdate, &sql);
    return {Nullable(sql)};
}

// A snapshot exists only for this module's own class. Unknown references and foreign
// implementations give nullptr. No entered list is passed, so the member's own variable items are
// used.
std::shared_ptr<const sql::Command> CommandResolver::SnapshotOf(const sql::CommandRef& command) {
    ComPtr<ICommandInfo> other = Found(command);
    CCommandInfo* impl = CCommandInfo::FromInterface(other.get());
    if (!impl) return nullptr;
    return impl->TakeSnapshot();
}
