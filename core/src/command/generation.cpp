// The members that generate statement text, as adapters of the builders in
// sql/: each takes a snapshot of the command, binds a resolver to the command
// file, builds, and writes what the build left back into the command.
#include <algorithm>

#include "command/base.h"
#include "command/resolver.h"
#include "core/columncondition.h"
#include "core/usedcommands.h"
#include "sql/checks.h"
#include "sql/datemarkers.h"
#include "sql/select.h"
#include "sql/unions.h"

namespace {

BSTR FromNullable(const sql::NullableText& text) {
    return text ? BSTR(*text) : BSTR();
}

}  // namespace

sql::Dialect CCommandInfo::MakeDialect() const {
    return sql::Dialect(m_DBKind, m_RDBKind, m_DBMSKind, m_ServerRDB, m_QuoteChar.str());
}

// Each part of the result is applied only when the build produced it, so missing parts leave the
// command as it was. Saved variable items replace the whole list. Last conditions whose item or
// condition cannot be found are skipped.
void CCommandInfo::WriteBack(const sql::Result& result, bool ownEntered) {
    if (result.checkWritten) m_ConditionCheck = result.check;
    if (result.groupFlag) m_GroupFlag = *result.groupFlag;
    if (result.historyEntry) m_ConditionHistory.emplace_back(*result.historyEntry);
    if (result.savedVariableItems) {
        m_SavedVariableItems.clear();
        for (const sql::NullableText& item : *result.savedVariableItems)
            m_SavedVariableItems.push_back(FromNullable(item));
    }
    if (ownEntered) {
        while (m_VariableItems.size() < result.variableItemCount) m_VariableItems.emplace_back("");
    }
    for (const sql::Result::Display& display : result.displays)
        StoreVariableText(m_VariableDisplays, display.index, BSTR(display.text));
    for (const sql::Result::LastCondition& last : result.lastConditions) {
        IColumnInfo* item = m_Columns.Peek(static_cast<LONG>(last.item));
        if (!item) continue;
        ComPtr<IDispatch> d;
        item->GetCondition(static_cast<LONG>(last.condition), d.put());
        if (ComPtr<IColumnCondition> condition = d.As<IColumnCondition>())
            condition->put_LastCondition(BSTR(last.text));
    }
    if (result.unionCounter) m_UnionCounter = *result.unionCounter;
}

// The guard comes from the caller, so nested generations of used commands share it and can detect
// a cycle.
sql::Result CCommandInfo::GenerateSelect(SHORT nFlag, LONG fUpdate, IDispatch* commandFile,
                                         sql::CycleGuard& guard) {
    CommandResolver resolver(*this, commandFile);
    const std::shared_ptr<sql::Command> snapshot = TakeSnapshot();
    sql::Result result;
    sql::GenerateSelect(MakeDialect(), *snapshot, resolver, guard, nFlag, fUpdate, result);
    WriteBack(result);
    return result;
}

sql::Result CCommandInfo::GenerateStatement(SHORT nFlag, LONG fUpdate, IDispatch* commandFile,
                                            sql::CycleGuard& guard,
                                            const std::vector<BSTR>* entered,
                                            std::string_view lockClause) {
    CommandResolver resolver(*this, commandFile);
    const std::shared_ptr<sql::Command> snapshot = TakeSnapshot(entered);
    sql::Result result;
    // Two facts are passed separately: whether a command file was given at all, and whether the
    // resolver actually has one.
    sql::GenerateRunStatement(MakeDialect(), *snapshot, resolver, guard, nFlag, fUpdate,
                              commandFile != nullptr, resolver.HasCommandFile(), lockClause,
                              result);
    // Only a run with the command's own values may grow m_VariableItems.
    WriteBack(result, entered == nullptr);
    return result;
}

BSTR CCommandInfo::StatementWith(SHORT form, LONG forUpdate, IDispatch* commandFile,
                                 const BSTR& values) {
    // The packed value text is split into one entry per variable before building.
    return StatementWith(form, forUpdate, commandFile, SplitVariableTexts(values.view()));
}

BSTR CCommandInfo::StatementWith(SHORT form, LONG forUpdate, IDispatch* commandFile,
                                 const std::vector<BSTR>& entered, std::string_view lockClause) {
    // Each call starts a fresh guard, so cycle detection covers only this one generation.
    sql::CycleGuard guard;
    return FromNullable(
        GenerateStatement(form, forUpdate, commandFile, guard, &entered, lockClause).sql);
}

HRESULT CCommandInfo::GetSQL(SHORT nFlag, LONG fUpdate, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    sql::CycleGuard guard;
    *pbstrSQL =
        FromNullable(GenerateSelect(nFlag, fUpdate, m_CommandFilePtr.Get().get(), guard).sql);
    return S_OK;
}

HRESULT CCommandInfo::GetSQL2(SHORT nFlag, LONG fUpdate, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    sql::CycleGuard guard;
    *pbstrSQL = FromNullable(GenerateStatement(nFlag, fUpdate, pDispatch, guard).sql);
    return S_OK;
}

HRESULT CCommandInfo::CheckSQL(SHORT nFlag, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = sql::kCheckOk;
    // Only automatically built commands are checked; every other kind reports kCheckOk.
    if (m_CommandKind != ZAN_COM_AUTO) return S_OK;
    CommandResolver resolver(*this, m_CommandFilePtr.Get().get());
    *pnRet = sql::CheckCommand(MakeDialect(), *TakeSnapshot(), resolver, nFlag);
    return S_OK;
}

HRESULT CCommandInfo::CanUpdate(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = sql::UpdateCheck(*TakeSnapshot());
    return S_OK;
}

HRESULT CCommandInfo::GetFormatString(const BSTR& bstrParam, BSTR* pbstrFormatString) {
    if (!pbstrFormatString) return E_POINTER;
    *pbstrFormatString = FormatParameter(bstrParam);
    return S_OK;
}

BSTR CCommandInfo::FormatParameter(const BSTR& param) {
    return BSTR(sql::FormatParameter(param.view()));
}

// Clears the history and displays of this command and then of the commands it uses. Those are
// taken from the names in subquery conditions and, for commands not written as user SQL, from
// their command tables. Commands of this implementation are walked through next; others are
// cleared through their own interface. Without a command file only this command is cleared.
HRESULT CCommandInfo::ClearConditionHistory(IDispatch* pDispatch, LONG* pfRet) {
    // Commands used as sub-queries or tables are narrowed with this one, and
    // are emptied with it; one met again on the way is emptied already.
    ComPtr<ICommandFile> file = ComPtr<IDispatch>(pDispatch).As<ICommandFile>();
    auto uses = [&](CCommandInfo* walked, auto next) {
        walked->m_ConditionHistory.clear();
        walked->m_VariableDisplays.clear();
        if (!file) return true;
        std::vector<BSTR> names;
        command::ForEachCondition(walked->m_Columns,
                                  [&](IColumnInfo*, IColumnCondition* condition, LONG) {
                                      CONDITION_KIND kind = CONDITION_NORMAL;
                                      condition->get_ConditionKind(&kind);
                                      if (kind != CONDITION_SUBQUERY) return true;
                                      BSTR name;
                                      condition->get_OperatorParam(&name);
                                      names.push_back(name);
                                      return true;
                                  });
        if (!walked->IsUserSQL())
            for (const BSTR& name : walked->CommandTableNames()) names.push_back(name);
        for (const BSTR& name : names) {
            ComPtr<IDispatch> d;
            file->GetCommand(BSTR(name.str()), d.put());
            ComPtr<ICommandInfo> other = d.As<ICommandInfo>();
            if (CCommandInfo* used = FromInterface(other.get())) {
                // A false answer from next ends the walk of this command's remaining names.
                if (!next(used)) return false;
            } else if (other) {
                LONG ret = 0;
                other->ClearConditionHistory(pDispatch, &ret);
            }
        }
        return true;
    };
    WalkUsedCommands(
        this, UsedCommandRules{UsedCommandCycle::kPassed, true},
        [](CCommandInfo* walked) { return walked; }, uses);
    // pfRet is optional, and when present it always receives 1.
    if (pfRet) *pfRet = 1;
    return S_OK;
}
