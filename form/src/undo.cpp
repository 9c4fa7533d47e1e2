/*
 * Keeps an undo history of whole-form snapshots. Each CUndo copies the object list and form info
 * under a name, and CUndoArray holds them in order with m_nCurrent marking the present state.
 * Index 0 is the starting state, so undo needs at least two steps.
 */
#include "form/undo.h"

#include "form/element.h"

namespace form {

std::string FormString(UINT id) {
    return FormModule().String(id);
}

std::string FormatFormString(UINT id, std::string_view arg) {
    std::string text = FormString(id);
    // Only the first %1 is replaced.
    if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg);
    return text;
}

}  // namespace form

CUndo::CUndo(const CFeObjectList& list, const CFormInfo& info, std::string name) {
    Set(list, info, std::move(name));
}

void CUndo::Set(const CFeObjectList& list, const CFormInfo& info, std::string name) {
    m_Objects.Assign(list);
    m_FormInfo = info;
    m_strName = std::move(name);
}

void CUndo::Restore(CFeObjectList& list, CFormInfo& info, std::string* pName) const {
    list.Assign(m_Objects);
    info = m_FormInfo;
    if (pName) *pName = m_strName;
}

int CUndoArray::Add(const CFeObjectList& list, const CFormInfo& info, std::string name) {
    // Any steps after the present one are dropped before the new one is added, so a new edit
    // discards what could have been redone.
    m_Steps.resize(static_cast<std::size_t>(m_nCurrent + 1));
    m_Steps.push_back(std::make_unique<CUndo>(list, info, std::move(name)));
    m_nCurrent = GetCount() - 1;
    return m_nCurrent;
}

BOOL CUndoArray::Undo(CFeObjectList& list, CFormInfo& info) {
    std::string unused;
    if (!GetUndoText(unused)) return FALSE;
    --m_nCurrent;
    // The name shown for undo belongs to the step being left, while the state restored is the one
    // before it.
    GetAt(m_nCurrent).Restore(list, info);
    return TRUE;
}

BOOL CUndoArray::Redo(CFeObjectList& list, CFormInfo& info) {
    std::string unused;
    if (!GetRedoText(unused)) return FALSE;
    ++m_nCurrent;
    GetAt(m_nCurrent).Restore(list, info);
    return TRUE;
}

void CUndoArray::Clear() {
    m_Steps.clear();
    m_nCurrent = -1;
}

BOOL CUndoArray::GetUndoText(std::string& text) const {
    if (m_nCurrent < 1 || GetCount() < 2) {
        text = form::FormString(form::kIdsCannotUndo);
        return FALSE;
    }
    // With steps open, move and resize and the present at resize, the text names resize and Undo
    // restores the move step.
    text = form::FormatFormString(form::kIdsUndoFormat, GetAt(m_nCurrent).GetName());
    return TRUE;
}

BOOL CUndoArray::GetRedoText(std::string& text) const {
    // An empty history has no step after the present one either.
    if (m_nCurrent >= GetCount() - 1) {
        text = form::FormString(form::kIdsCannotRedo);
        return FALSE;
    }
    text = form::FormatFormString(form::kIdsRedoFormat, GetAt(m_nCurrent + 1).GetName());
    return TRUE;
}
