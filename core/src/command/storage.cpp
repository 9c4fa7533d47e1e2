// The storage of one command.
#include "command/commandinfo.h"

HRESULT CCommandInfo::InitNewStorage(IStorage*) {
    m_New = 1;
    m_FixedCellCount = 0;
    m_fDirty = FALSE;
    m_OrderBy = BSTR("");
    return S_OK;
}

HRESULT CCommandInfo::LoadFromStorage(IStorage*) {
    return E_NOTIMPL;
}

HRESULT CCommandInfo::SaveToStorage(IStorage*, BOOL) {
    return E_NOTIMPL;
}

bool CCommandInfo::ChildrenDirty() {
    return false;
}
