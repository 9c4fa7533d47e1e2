// The older flat form of command files. This library does not read it yet:
// every file is answered as one that cannot be read, and nothing changes.
#include "commandfile/commandfile.h"

HRESULT CCommandFile::OpenOldFile(const BSTR&, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = -2;
    return S_OK;
}
