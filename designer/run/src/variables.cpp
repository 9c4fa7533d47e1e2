// Run-time variables of the current command: their identifiers and
// descriptions, the value list every run sends, and the variable form the
// form control shows before a run.
#include <iterator>

#include "com/safearray.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/usedcommands.h"
#include "designer/routines.h"
#include "designer/vantorctrl.h"

namespace designer {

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

HRESULT CVantorCtrl::GetVariableItemNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (command_) command_->GetVariableItemNum(pnRet);
    return S_OK;
}

HRESULT CVantorCtrl::SetVariableItem(const BSTR& pszVariable) {
    if (command_) command_->SetVariableItem(pszVariable);
    return S_OK;
}

HRESULT CVantorCtrl::GetVariableIDs(VARIANT* pvaVariableID, LONG* plRet) {
    if (!pvaVariableID || !plRet) return E_POINTER;
    *plRet = -1;
    if (!command_) return S_OK;
    std::vector<ULONG> ids;
    ForEachVariable(command_.get(), [&](IColumnInfo*, IColumnCondition* condition, std::size_t) {
        ULONG id = 0;
        condition->get_VariableID(&id);
        ids.push_back(id);
        return true;
    });
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
        SafeArrayPutElement(array, &i, &ids[static_cast<std::size_t>(i)]);
    }
    VariantClear(pvaVariableID);
    pvaVariableID->vt = VT_ARRAY | VT_UI4;
    pvaVariableID->parray = array;
    *plRet = static_cast<LONG>(ids.size());
    return S_OK;
}

HRESULT CVantorCtrl::GetVariableInfo(LONG lID, SHORT* pnType, BSTR* pbstrItem, BSTR* pbstrOperator,
                                     BSTR* pbstrDefault, LONG* pfRet) {
    if (!pnType || !pbstrItem || !pbstrOperator || !pbstrDefault || !pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!command_) return S_OK;
    ForEachVariable(command_.get(),
                    [&](IColumnInfo* column, IColumnCondition* condition, std::size_t) {
                        if (!HasId(condition, lID)) return true;
                        column->get_Type(pnType);
                        column->get_ColumnItem(pbstrItem);
                        SHORT code = 0;
                        condition->get_Operator(&code);
                        *pbstrOperator = BSTR(OperatorText(code));
                        condition->get_OperatorParam(pbstrDefault);
                        *pfRet = TRUE;
                        return false;
                    });
    return S_OK;
}

HRESULT CVantorCtrl::SetVariableItem2(LONG lID, const BSTR& pszVariable) {
    if (!command_) return S_OK;
    ForEachVariable(command_.get(),
                    [&](IColumnInfo*, IColumnCondition* condition, std::size_t slot) {
                        if (!HasId(condition, lID)) return true;
                        if (variableValues_.size() <= slot) variableValues_.resize(slot + 1);
                        variableValues_[slot] = pszVariable.str();
                        return false;
                    });
    return S_OK;
}

SHORT CVantorCtrl::InputVariables(ICommandInfo* command) {
    if (!command) return 0;
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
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
        if (command_) command_->get_UnionQuery(&unionQuery);
        BSTR owner;
        if (data_) data_->get_CommandOwnerName(&owner);
        for (const std::string& table : names) {
            if (c == command_.get() && unionQuery != 1 && neighbours_.panes &&
                !neighbours_.panes->IsTableUsed(owner.str(), table)) {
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
        auto& form = neighbours_.form;
        if (!form) return true;
        form.put_VantorDataSite(data_.get());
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

}  // namespace designer
