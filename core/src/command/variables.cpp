// Run-time variables: the four lists of variable texts and the members that
// read and write them.
#include "command/variables.h"

#include "command/commandinfo.h"
#include "core/frame/children.h"
#include "core/selectvalue.h"

BSTR CCommandInfo::JoinVariableTexts(const std::vector<BSTR>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += '\t';
        out += list[i].view();
    }
    return BSTR(std::move(out));
}

void CCommandInfo::StoreVariableText(std::vector<BSTR>& list, std::size_t index,
                                     const BSTR& value) {
    if (list.size() <= index) list.resize(index + 1, BSTR(""));
    list[index] = value;
}

HRESULT CCommandInfo::SetVariableItem(const BSTR& bstrVariable) {
    m_LastVariableItems = m_VariableItems;
    m_VariableItems.clear();
    // Every piece ended by a TAB counts, an empty one too; the piece after
    // the last TAB only when it holds something. Pieces are kept whole.
    std::string_view text = bstrVariable.view();
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) break;
        BSTR piece(text.substr(start, tab - start));
        m_VariableItems.push_back(piece);
        m_VariableDisplays.push_back(piece);
        start = tab + 1;
    }
    if (start < text.size()) {
        BSTR piece(text.substr(start));
        m_VariableItems.push_back(piece);
        m_VariableDisplays.push_back(piece);
    }
    return S_OK;
}

HRESULT CCommandInfo::GetVariableItem(BSTR* pbstrVariable) {
    if (!pbstrVariable) return E_POINTER;
    *pbstrVariable = JoinVariableTexts(m_VariableItems);
    return S_OK;
}

HRESULT CCommandInfo::get_VariableID(ULONG* pVal) {
    return frame::CopyOut(m_VariableID, pVal);
}

HRESULT CCommandInfo::put_VariableID(ULONG newVal) {
    m_VariableID = newVal;
    return S_OK;
}

HRESULT CCommandInfo::CreateSelectValue(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<ISelectValue> value;
    if (SUCCEEDED(frame::CreateChild(CLSID_SelectValue, &value)) && value)
        value->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

HRESULT CCommandInfo::ClearVariableItem() {
    m_VariableItems.clear();
    return S_OK;
}

HRESULT CCommandInfo::ConvertConditionData(const BSTR& bstrSrc, BSTR* pbstrDest) {
    if (!pbstrDest) return E_POINTER;
    *pbstrDest = FormatParameter(bstrSrc);
    return S_OK;
}

HRESULT CCommandInfo::GetVariableItemSave(BSTR* pbstrVariable) {
    if (!pbstrVariable) return E_POINTER;
    *pbstrVariable = JoinVariableTexts(m_SavedVariableItems);
    return S_OK;
}
