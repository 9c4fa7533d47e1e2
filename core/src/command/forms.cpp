// The forms of a command: data-entry forms (Type 0) and variable forms (any
// other Type) in one list, found by name.
#include "command/base.h"

namespace {

using command::FormName;
using command::FormType;

// Names are compared with VarBstrCmp in the user's default locale with no comparison flags.
bool SameName(const BSTR& a, const BSTR& b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

}  // namespace

// The loop does not stop at a match, so among forms of one kind with the same name the last one
// wins. Type 0 means data-entry; dataEntry false matches forms of every other type. The answer is
// -1 when nothing matches.
LONG CCommandInfo::FindForm(const BSTR& name, bool dataEntry) {
    LONG found = -1;
    for (LONG i = 0; i < m_Forms.GetSize(); ++i) {
        IFormInfo* form = m_Forms.Peek(i);
        if (form && (FormType(form) == 0) == dataEntry && SameName(FormName(form), name)) {
            found = i;
        }
    }
    return found;
}

HRESULT CCommandInfo::CreateForm(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<IFormInfo> form;
    if (SUCCEEDED(frame::CreateChild(CLSID_FormInfo, &form)) && form) {
        form->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    }
    return S_OK;
}

HRESULT CCommandInfo::AddForm(IDispatch* pDispatch, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    // The command is marked dirty only when ListAdd reports that it added the form.
    if (frame::ListAdd(m_Forms, pDispatch, plIndex)) m_fDirty = TRUE;
    return S_OK;
}

// Only the first form with the name is removed, whatever its type. This differs from FindForm,
// which looks at one kind and takes the last match.
HRESULT CCommandInfo::DeleteForm(const BSTR& bstrFormName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    for (LONG i = 0; i < m_Forms.GetSize(); ++i) {
        IFormInfo* form = m_Forms.Peek(i);
        if (form && SameName(FormName(form), bstrFormName)) {
            m_Forms.RemoveAt(i);
            m_fDirty = TRUE;
            *pfRet = 1;
            break;
        }
    }
    return S_OK;
}

HRESULT CCommandInfo::DeleteAllForms() {
    m_Forms.RemoveAll();
    m_fDirty = TRUE;
    return S_OK;
}

// Only data-entry forms are counted, so this can be smaller than the size of the list.
HRESULT CCommandInfo::GetFormNum(LONG* plFormNum) {
    if (!plFormNum) return E_POINTER;
    LONG n = 0;
    for (IFormInfo* form : m_Forms) {
        if (form && FormType(form) == 0) ++n;
    }
    *plFormNum = n;
    return S_OK;
}

HRESULT CCommandInfo::GetFormName(LONG lIndex, BSTR* pbstrFormName) {
    if (!pbstrFormName) return E_POINTER;
    *pbstrFormName = BSTR();
    // lIndex counts data-entry forms only. The check against the whole list is just a quick
    // reject. Example: for the list [variable form, entry A, entry B], index 1 answers B and index
    // 2 leaves the null BSTR.
    if (lIndex < 0 || lIndex >= m_Forms.GetSize()) return S_OK;
    LONG n = 0;
    for (IFormInfo* form : m_Forms) {
        if (!form || FormType(form) != 0) continue;
        if (n++ == lIndex) {
            *pbstrFormName = FormName(form);
            break;
        }
    }
    return S_OK;
}

HRESULT CCommandInfo::GetForm(const BSTR& bstrFormName, IDispatch** ppDispatch) {
    return frame::ListGet(m_Forms, FindForm(bstrFormName, true), ppDispatch);
}

HRESULT CCommandInfo::GetVariableForm(const BSTR& bstrFormName, IDispatch** ppDispatch) {
    return frame::ListGet(m_Forms, FindForm(bstrFormName, false), ppDispatch);
}

// Unlike GetFormName, this index runs over the whole list and includes both kinds of form.
HRESULT CCommandInfo::GetFormInfo(LONG lIndex, IDispatch** ppDispatch) {
    return frame::ListGet(m_Forms, lIndex, ppDispatch);
}
