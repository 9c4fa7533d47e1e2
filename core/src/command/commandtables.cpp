// Commands used as tables of other commands, and the renaming of an owner
// throughout a command.
#include "command/commandinfo.h"

HRESULT CCommandInfo::get_CommandOwnerName(BSTR* pVal) {
    return frame::CopyOut(m_CommandOwnerName, pVal);
}

HRESULT CCommandInfo::put_CommandOwnerName(const BSTR& newVal) {
    m_CommandOwnerName = newVal;
    return S_OK;
}
