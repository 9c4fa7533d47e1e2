// The condition members of a command that keep the model: the condition
// history, update keys, the deletion of an item's conditions, and the
// numbering of variable conditions.
#include "command/base.h"

// The entries are joined as they stand with nothing between them, so any separators must already
// be inside the entries.
HRESULT CCommandInfo::GetConditionHistory(BSTR* bstrCondition) {
    if (!bstrCondition) return E_POINTER;
    std::string all;
    for (const BSTR& entry : m_ConditionHistory) all += entry.str();
    *bstrCondition = BSTR(std::move(all));
    return S_OK;
}

HRESULT CCommandInfo::get_UseConditionHistory(LONG* pVal) {
    return frame::CopyOut(m_UseConditionHistory, pVal);
}

HRESULT CCommandInfo::put_UseConditionHistory(LONG newVal) {
    m_UseConditionHistory = newVal;
    return S_OK;
}

// Reports 1 as soon as one column has a non-zero UpdateKey; empty slots count as 0.
HRESULT CCommandInfo::IsExistUpdateKey(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        LONG key = 0;
        if (m_Columns.Peek(i)) m_Columns.Peek(i)->get_UpdateKey(&key);
        if (key != 0) {
            *pfRet = 1;
            break;
        }
    }
    return S_OK;
}

HRESULT CCommandInfo::DeleteColumnCondition(LONG lColumnIndex, LONG fCheckForm, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // An index out of range or an empty slot reports 0. A column with no conditions reports 1 and
    // nothing changes.
    if (lColumnIndex < 0 || lColumnIndex >= m_Columns.GetSize() || !m_Columns.Peek(lColumnIndex)) {
        *pfRet = 0;
        return S_OK;
    }
    IColumnInfo* col = m_Columns.Peek(lColumnIndex);
    LONG n = 0;
    col->GetConditionNum(&n);
    if (n <= 0) {
        *pfRet = 1;
        return S_OK;
    }
    // The variable IDs have to be read before DeleteAllConditions removes the conditions that hold
    // them. They are then used to delete the elements of type-1 forms that show those variables.
    const std::vector<ULONG> ids = command::VariableIdsOf(col);
    col->DeleteAllConditions();
    if (fCheckForm && !ids.empty()) {
        for (ULONG id : ids) DeleteFormObjectsByID(id, 1, 1);
        // The command is marked dirty only on this path, where form elements may have been
        // removed.
        m_fDirty = TRUE;
    }
    *pfRet = 1;
    return S_OK;
}

// For ZAN_COM_USER the id itself is returned. Otherwise this counts the conditions with Variable 1
// that come before the first one carrying id, column by column; the lambda returns false at the
// match, which ends the walk. With IDs 7, 9 and 4, id 9 gives 1, and an unknown id gives 3 - 1 =
// 2.
LONG CCommandInfo::VariableOrdinalFromID(LONG id) {
    if (m_CommandKind == ZAN_COM_USER) return id;
    LONG count = 0;
    const bool matched =
        !command::ForEachCondition(m_Columns, [&](IColumnInfo*, IColumnCondition* cond, LONG) {
            LONG variable = 0;
            cond->get_Variable(&variable);
            if (variable != 1) return true;
            ULONG vid = 0;
            cond->get_VariableID(&vid);
            if (static_cast<LONG>(vid) == id) return false;
            ++count;
            return true;
        });
    return matched ? count : count - 1;
}
