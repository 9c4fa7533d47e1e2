// Run-time variables of the current command: their identifiers and
// descriptions, the value list every run sends, and the variable form the
// form control shows before a run.
#include <iterator>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/usedcommands.h"
#include "designer/routines.h"
#include "designer/run/run.h"

namespace designer::run {

namespace {

// Calls fn(column, condition) for every condition of every column (all
// columns, in order) until it answers false.
template <class Fn>
void ForEachCondition(ICommandInfo* command, Fn fn) {
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> item;
        if (FAILED(command->GetColumn(i, FALSE, item.put()))) continue;
        auto column = item.As<IColumnInfo>();
        if (!column) continue;
        LONG conditions = 0;
        column->GetConditionNum(&conditions);
        for (LONG j = 0; j < conditions; ++j) {
            ComPtr<IDispatch> made;
            if (FAILED(column->GetCondition(j, made.put()))) continue;
            auto condition = made.As<IColumnCondition>();
            if (condition && !fn(column.get(), condition.get())) return;
        }
    }
}

// The variable conditions in slot order, by fn(column, condition, slot).
template <class Fn>
void ForEachVariable(ICommandInfo* command, Fn fn) {
    std::size_t slot = 0;
    ForEachCondition(command, [&](IColumnInfo* column, IColumnCondition* condition) {
        LONG variable = FALSE;
        condition->get_Variable(&variable);
        if (!variable) return true;
        return fn(column, condition, slot++);
    });
}

bool HasId(IColumnCondition* condition, LONG id) {
    ULONG own = 0;
    condition->get_VariableID(&own);
    return id >= 0 && own == static_cast<ULONG>(id);
}

// The operator texts; codes above 5 are those of 0 to 13 less 6.
constexpr const char* kOperatorTexts[] = {
    "=",   "<>",      ">=",       ">",  "<=",   "<",    "=%",
    "<>%", "=空白値", "<>空白値", "IN", "<>IN", "AND ", "OR ",
};

std::string OperatorText(SHORT code) {
    const int p = code > 5 ? code - 6 : code;
    if (p < 0 || p >= static_cast<int>(std::size(kOperatorTexts))) return {};
    return kOperatorTexts[p];
}

ComPtr<ICommandInfo> StoredCommand(ICommandFile* file, const BSTR& name) {
    ComPtr<IDispatch> made;
    if (file) file->GetCommand(name, made.put());
    return made.As<ICommandInfo>();
}

}  // namespace

std::vector<ULONG> CommandRun::VariableIds() const {
    std::vector<ULONG> ids;
    if (ICommandInfo* command = context_->Command()) {
        ForEachVariable(command, [&](IColumnInfo*, IColumnCondition* condition, std::size_t) {
            ULONG id = 0;
            condition->get_VariableID(&id);
            ids.push_back(id);
            return true;
        });
    }
    return ids;
}

bool CommandRun::VariableInfo(LONG id, SHORT* type, BSTR* item, BSTR* op, BSTR* def) const {
    ICommandInfo* command = context_->Command();
    if (!command) return false;
    bool found = false;
    ForEachVariable(command, [&](IColumnInfo* column, IColumnCondition* condition, std::size_t) {
        if (!HasId(condition, id)) return true;
        column->get_Type(type);
        column->get_ColumnItem(item);
        SHORT code = 0;
        condition->get_Operator(&code);
        *op = BSTR(OperatorText(code));
        condition->get_OperatorParam(def);
        found = true;
        return false;
    });
    return found;
}

void CommandRun::SetVariableValue(LONG id, const std::string& value) {
    ICommandInfo* command = context_->Command();
    if (!command) return;
    ForEachVariable(command, [&](IColumnInfo*, IColumnCondition* condition, std::size_t slot) {
        if (!HasId(condition, id)) return true;
        if (variableValues_.size() <= slot) variableValues_.resize(slot + 1);
        variableValues_[slot] = value;
        return false;
    });
}

void CommandRun::PassVariableValues() {
    ICommandInfo* command = context_->Command();
    if (!command || variableValues_.empty()) return;
    std::string joined;
    for (const auto& value : variableValues_) joined += value + "\t";
    command->SetVariableItem(BSTR(joined));
}

SHORT CommandRun::InputVariables(ICommandInfo* command) {
    if (!command) return 0;
    ComPtr<ICommandFile> file = context_->CommandFile();
    ICommandInfo* current = context_->Command();
    IVantorData* data = context_->Data();
    Neighbours& hosts = context_->Hosts();
    auto name = [](ICommandInfo* c) {
        BSTR n;
        c->get_CommandName(&n);
        return n.str();
    };
    auto uses = [&](ICommandInfo* c, auto next) {
        if (editSql_) return true;
        std::vector<ComPtr<ICommandInfo>> used;
        // The commands used as tables; those of the current command only
        // when its setting window uses them, unless it is a union query.
        VARIANT tables;
        LONG count = 0;
        c->GetCommandTables(&tables, &count);
        std::vector<std::string> names, unused;
        SplitTabbedList(tables, names, unused);
        VariantClear(&tables);
        LONG unionQuery = 0;
        if (current) current->get_UnionQuery(&unionQuery);
        BSTR owner;
        if (data) data->get_CommandOwnerName(&owner);
        for (const std::string& table : names) {
            if (c == current && unionQuery != 1 && hosts.panes &&
                !hosts.panes->IsTableUsed(owner.str(), table)) {
                continue;
            }
            used.push_back(StoredCommand(file.get(), BSTR(table)));
        }
        // The commands of sub-query conditions.
        ForEachCondition(c, [&](IColumnInfo*, IColumnCondition* condition) {
            CONDITION_KIND kind = CONDITION_NORMAL;
            condition->get_ConditionKind(&kind);
            if (kind == CONDITION_SUBQUERY) {
                BSTR sub;
                condition->get_OperatorParam(&sub);
                used.push_back(StoredCommand(file.get(), sub));
            }
            return true;
        });
        for (const auto& other : used)
            if (other && !next(other.get())) return false;
        return true;
    };
    // The form of a command is shown after those of the commands it uses;
    // one answered with 1 ends the walk.
    auto ask = [&](ICommandInfo* c) {
        SHORT variables = 0;
        c->GetVariableItemNum(&variables);
        if (variables == 0) return true;
        auto& form = hosts.form;
        if (!form) return true;
        form.put_VantorDataSite(data);
        form.put_CommandFileDataSite(file.get());
        form.put_CommandInfoDataSite(c);
        BSTR commandName;
        c->get_CommandName(&commandName);
        form.put_CommandName(commandName);
        SHORT answer = 0;
        form.ShowVariableItemForm(c, &answer);
        return answer != 1;
    };
    // Commands that use each other are asked once on each path.
    const bool answered = WalkUsedCommands(
        command, UsedCommandRules{UsedCommandCycle::kPassed, false}, name, uses, ask);
    return answered ? 1 : 0;
}

}  // namespace designer::run
