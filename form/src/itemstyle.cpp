/*
 * Holds the state of a dialog that edits the control kind, heading and input mode of one item or
 * of several at once. SetItemStyle or SetItemStyles fills the fields before the dialog runs, and
 * GetItemStyle or GetItemStyles writes them back afterwards. With several items, -1 or an empty
 * heading marks a value the items disagree on, and GetItemStyles leaves such values untouched.
 * DoModal shows the dialog through a provider, with this object as its model.
 */
#include "form/itemstyle.h"

#include "form/selectvalues.h"

namespace form {

// The dialog's own wording, which differs from the item's mode names in one.
std::vector<std::string> InputModeNames() {
    return {"制御しない", "オフにする",   "初期入力モードに従う",
            "ひらがな",   "半角カタカナ", "全角カタカナ",
            "半角英数",   "全角英数"};
}

}  // namespace form

void CItemStyleDlg::SetItemStyle(const CItemInfo& item, const CItemStyle& style) {
    m_nKind = style.GetControlKind();
    m_strHeading = style.GetItemName();
    m_nIMEIndex = style.GetIMEMode();
    m_Item.Assign(item);
    m_bMultiple = FALSE;
}

void CItemStyleDlg::SetItemStyles(const std::vector<int>& indexes, const CItemInfo& first,
                                  const CItemStyleArray& styles) {
    // No indexes leaves every field as it was, m_bMultiple included.
    if (indexes.empty()) return;
    SetItemStyle(first, *styles.GetAt(indexes.front()));
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const CItemStyle& s = *styles.GetAt(indexes[i]);
        // Example: kinds 1 and 2 give m_nKind -1, which also disables the input-mode controls.
        if (s.GetControlKind() != m_nKind) m_nKind = -1;
        if (s.GetItemName() != m_strHeading) m_strHeading.clear();
        if (s.GetIMEMode() != m_nIMEIndex) m_nIMEIndex = -1;
        m_bMultiple = TRUE;
    }
}

void CItemStyleDlg::GetItemStyle(CItemStyle& style) const {
    style.SetControlKind(m_nKind);
    style.SetItemName(m_strHeading);
    style.SetIMEMode(m_nIMEIndex);
}

void CItemStyleDlg::GetItemStyles(const std::vector<int>& indexes, CItemInfo& first,
                                  CItemStyleArray& styles) const {
    for (int index : indexes) {
        CItemStyle& s = *styles.GetAt(index);
        if (m_nKind != -1) s.SetControlKind(m_nKind);
        // An empty heading is never written, so this path cannot blank a name.
        if (!m_strHeading.empty()) s.SetItemName(m_strHeading);
        if (m_nIMEIndex != -1) s.SetIMEMode(m_nIMEIndex);
    }
    // The item details edited through the choices dialog go to the first item only.
    first.Assign(m_Item);
}

BOOL CItemStyleDlg::IsControlEnabled(UINT id) const {
    switch (id) {
        case form::kIdStyleIME:
        case form::kIdStyleIMELabel:
            return m_nKind == form::kKindEdit || m_nKind == form::kKindCombo;
        case form::kIdStyleHeading:
        case form::kIdStyleChoices:
            return !m_bMultiple;
        default:
            return TRUE;
    }
}

void CItemStyleDlg::OnChoices() {
    CSelectValueDlg dlg(m_pData);
    dlg.SetItem(m_Item);
    dlg.SetSelectValues(*m_Item.GetSelectValues());
    // The item's choices change only when the nested dialog ends with IDOK.
    if (dlg.DoModal(m_pProvider) == IDOK) m_Item.GetSelectValues()->Assign(dlg.GetSelectValues());
}

INT_PTR CItemStyleDlg::DoModal(ui::DialogProvider* provider) {
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = form::kItemStyleDlgTemplate;
    request.model = this;
    return provider->DoModal(request).result;
}
