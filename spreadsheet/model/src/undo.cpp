/*
 * Keeps the undo history as steps with a cursor m_nPos: steps before it can be undone, steps from
 * it on can be redone, and bMove moves the cursor.
 */
#include "spreadsheet/undo.h"

BOOL exsht::CUndoArray::BeginStep(int nKind) {
    // Starting a step drops the redo steps: five steps with the cursor at 3 become four, with the
    // new one last.
    m_arSteps.resize(static_cast<std::size_t>(m_nPos));
    m_arSteps.push_back(std::make_unique<CUndoItemArray>(nKind));
    ++m_nPos;
    m_bRecording = TRUE;
    return TRUE;
}

BOOL exsht::CUndoArray::EndStep() {
    m_bRecording = FALSE;
    // A step with no before-item is dropped.
    if (m_nPos > 0 && m_arSteps[static_cast<std::size_t>(m_nPos - 1)]->m_arBefore.empty()) {
        m_arSteps.erase(m_arSteps.begin() + (m_nPos - 1));
        --m_nPos;
    }
    return TRUE;
}

CUndoItemArray* exsht::CUndoArray::GetUndoStep(BOOL bMove) {
    if (m_nPos == 0) return nullptr;
    CUndoItemArray* step = m_arSteps[static_cast<std::size_t>(m_nPos - 1)].get();
    if (bMove) --m_nPos;
    return step;
}

CUndoItemArray* exsht::CUndoArray::GetRedoStep(BOOL bMove) {
    if (m_nPos >= GetStepCount()) return nullptr;
    CUndoItemArray* step = m_arSteps[static_cast<std::size_t>(m_nPos)].get();
    if (bMove) ++m_nPos;
    return step;
}

void exsht::CUndoArray::RemoveAll() {
    m_arSteps.clear();
    m_nPos = 0;
    m_bRecording = FALSE;
}
