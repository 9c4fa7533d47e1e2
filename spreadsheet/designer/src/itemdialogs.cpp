/*
 * Dialog models for an item property, a label edit and subtotal settings, each shown through a
 * ui::DialogProvider with its own template. OnInitDialog turns stored keys into list and radio
 * selections, the select and radio handlers update those selections and the OK flag, and OnOK
 * writes the chosen key and kind back to the model's fields.
 */
#include "spreadsheet/designer/itemdialogs.h"

#include <algorithm>

#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"

namespace {

INT_PTR RunDialog(ui::DialogProvider* provider, UINT templateId, ui::DialogModel* model) {
    // Without a provider no dialog is shown and the call reports IDCANCEL.
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = templateId;
    request.model = model;
    return provider->DoModal(request).result;
}

}  // namespace

void CItemProperty::OnInitDialog() {
    m_nSel = -1;
    // Only indices inside both parallel arrays count; the first matching key wins, and no match
    // leaves -1.
    for (std::size_t i = 0; i < m_arrKeys.size() && i < m_arrNames.size(); ++i) {
        if (m_arrKeys[i] == m_nKey) {
            m_nSel = static_cast<int>(i);
            break;
        }
    }
}

void CItemProperty::SetPageBreak(BOOL on) {
    m_bPageBreak = on ? TRUE : FALSE;
}

void CItemProperty::SelectEntry(int index) {
    const int count = static_cast<int>(std::min(m_arrKeys.size(), m_arrNames.size()));
    m_nSel = index >= 0 && index < count ? index : -1;
}

BOOL CItemProperty::OnOK() {
    // With no selection the stored key stays unchanged.
    if (m_nSel >= 0) m_nKey = m_arrKeys[static_cast<std::size_t>(m_nSel)];
    return TRUE;
}

INT_PTR CItemProperty::DoModal(ui::DialogProvider* provider) {
    return RunDialog(provider, exsht::kItemPropertyDialog, this);
}

INT_PTR CLabelEdit::DoModal(ui::DialogProvider* provider) {
    return RunDialog(provider, exsht::kLabelEditDialog, this);
}

void CSubTotalDlg::OnInitDialog() {
    m_units.clear();
    m_nUnitSel = -1;
    if (m_pSheetCmd) {
        CCmdColumn column;
        // The list skips the item's own column and any column the worksheet does not use, and
        // stays empty without a worksheet; in column mode the stored unit key is preselected at
        // its list position.
        for (int i = 0; i < m_pSheetCmd->GetColumnCount(); ++i) {
            if (!m_pSheetCmd->GetColumnAt(i, column)) continue;
            if (column.m_dwID == static_cast<DWORD>(m_nItemKey)) continue;
            if (!m_pWorkSheet || !m_pWorkSheet->IsUsedItem(column.m_dwID)) continue;
            if (m_bByColumn && column.m_dwID == static_cast<DWORD>(m_nUnitKey))
                m_nUnitSel = static_cast<int>(m_units.size());
            m_units.push_back({column.m_strColumnItem, column.m_nFormatKind, column.m_dwID});
        }
    }
    m_nKindRadio = 0;
    // A kind with no radio leaves 0, and with duplicates the last match wins.
    for (const KindRadio& k : kKinds)
        if (k.kind == m_nKind) m_nKindRadio = k.id;
    m_bOk = TRUE;
    if (m_bByColumn) {
        m_bColumnOn = TRUE;
        m_bUnitList = TRUE;
        if (m_nUnitKey == -1) m_bOk = FALSE;
    } else {
        m_bColumnOn = FALSE;
        m_bUnitList = FALSE;
    }
}

void CSubTotalDlg::OnByColumn() {
    m_bColumnOn = TRUE;
    m_bUnitList = TRUE;
    m_bOk = m_nUnitSel >= 0;
}

void CSubTotalDlg::OnByPage() {
    m_bColumnOn = FALSE;
    m_bUnitList = FALSE;
    m_bOk = TRUE;
}

void CSubTotalDlg::SelectUnit(int index) {
    m_nUnitSel = index >= 0 && index < static_cast<int>(m_units.size()) ? index : -1;
    m_bOk = m_nUnitSel >= 0;
}

void CSubTotalDlg::SetKind(UINT radio) {
    for (const KindRadio& k : kKinds)
        if (k.id == radio) m_nKindRadio = radio;
}

BOOL CSubTotalDlg::OnOK() {
    // Returning FALSE keeps the dialog open in column mode with no unit chosen; page mode stores
    // -1 as the unit key.
    if (m_bColumnOn && m_nUnitSel < 0) return FALSE;
    m_nUnitKey =
        m_bColumnOn ? static_cast<int>(m_units[static_cast<std::size_t>(m_nUnitSel)].id) : -1;
    for (const KindRadio& k : kKinds)
        if (k.id == m_nKindRadio) m_nKind = k.kind;
    return TRUE;
}

INT_PTR CSubTotalDlg::DoModal(ui::DialogProvider* provider) {
    return RunDialog(provider, exsht::kSubTotalDialog, this);
}
