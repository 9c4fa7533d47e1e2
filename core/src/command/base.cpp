// The command's own properties. Persistence, SetDirty and Duplicate of the
// whole command live here too.
#include "command/commandinfo.h"

#include "core/frame/children.h"
#include "core/frame/registry.h"

CCommandInfo::CCommandInfo() : m_CommandOwnerName("コマンドリスト") {
    frame::CreateChild(CLSID_OutputInfo, &m_OutputInfo);
}

CCommandInfo::~CCommandInfo() = default;

HRESULT CCommandInfo::get_CommandName(BSTR* pVal) {
    return frame::CopyOut(m_CommandName, pVal);
}

HRESULT CCommandInfo::put_CommandName(const BSTR& newVal) {
    m_CommandName = newVal;
    m_fDirty = TRUE;
    FireModify();
    return S_OK;
}

HRESULT CCommandInfo::get_OutputInfo(IOutputInfo** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_OutputInfo.get();
    if (*pVal) (*pVal)->AddRef();
    return S_OK;
}

HRESULT CCommandInfo::put_OutputInfo(IOutputInfo* newVal) {
    m_OutputInfo = ComPtr<IOutputInfo>(newVal);
    m_fDirty = TRUE;
    FireModify();
    return S_OK;
}

#define COMMAND_TIMEOUT(name)                                  \
    HRESULT CCommandInfo::get_##name(SHORT* pVal) {            \
        return frame::CopyOut(m_##name, pVal);                 \
    }                                                          \
    HRESULT CCommandInfo::put_##name(SHORT newVal) {           \
        m_##name = newVal;                                     \
        FireModify();                                          \
        return S_OK;                                           \
    }
COMMAND_TIMEOUT(ConnectTimeOut)
COMMAND_TIMEOUT(QueryTimeOut)
COMMAND_TIMEOUT(UpdateTimeOut)
#undef COMMAND_TIMEOUT

FRAME_REGISTER_CLASS(CCommandInfo, "CommandInfo");
