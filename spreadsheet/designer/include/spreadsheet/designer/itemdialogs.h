#pragma once
// The designer's three item dialogs as models: which column a cell shows
// with its two output switches (template 216), the text of a label (243),
// and a subtotal's kind, unit and grand-total switch (217). The caller
// fills the public members, runs the dialog through a provider and reads
// them back after OK; a Qt view acts on the model.
#include <string>
#include <vector>

#include "ui/dialogs.h"

class CSheetCmd;
class CWorkSheet;

namespace exsht {

inline constexpr UINT kItemPropertyDialog = 216;
inline constexpr UINT kSubTotalDialog = 217;
inline constexpr UINT kLabelEditDialog = 243;
inline constexpr DWORD kItemPropertyHelp = 66820;
inline constexpr DWORD kSubTotalHelp = 66821;
// The last entry of the item list: the cell leaves its column.
inline constexpr const char* kRemoveFromTarget = "対象から削除";

}  // namespace exsht

class CItemProperty : public ui::DialogModel {
  public:
    static constexpr UINT kItemList = 236;
    static constexpr UINT kHideSameCheck = 224;
    static constexpr UINT kPageBreakCheck = 225;
    static constexpr UINT kForceBreakRadio = 284;
    static constexpr UINT kNextPageRadio = 285;

    // The list filled in order; the entry of m_nKey selected, none when no
    // entry has it. The break radios follow the page-break box.
    void OnInitDialog();
    void SetPageBreak(BOOL on);
    void SelectEntry(int index);
    int Selected() const { return m_nSel; }
    BOOL BreakModeEnabled() const { return m_bPageBreak; }
    // m_nKey from the selected entry; always closes with OK.
    BOOL OnOK();
    INT_PTR DoModal(ui::DialogProvider* provider);

    BOOL m_bPageBreak = FALSE;
    BOOL m_bHideSame = FALSE;
    DWORD m_nKey = 0;
    std::vector<std::string> m_arrNames;
    std::vector<DWORD> m_arrKeys;
    // 0 force a page break, 1 move to the next page's top; its radios stay
    // hidden.
    int m_nBreakMode = 0;

  private:
    int m_nSel = -1;
};

class CLabelEdit : public ui::DialogModel {
  public:
    static constexpr UINT kTextEdit = 280;
    INT_PTR DoModal(ui::DialogProvider* provider);
    std::string m_strText;
};

class CSubTotalDlg : public ui::DialogModel {
  public:
    static constexpr UINT kUnitList = 236;
    static constexpr UINT kGrandTotalCheck = 232;
    static constexpr UINT kByColumnRadio = 234;
    static constexpr UINT kByPageRadio = 233;
    // The kind radios in dialog order and their kind codes.
    struct KindRadio {
        UINT id;
        int kind;
    };
    static constexpr KindRadio kKinds[] = {{228, 10}, {229, 12}, {230, 13}, {231, 14}, {235, 11}};

    // One entry of the unit list: the column's name, its value kind (the
    // picture) and its id.
    struct Unit {
        std::string text;
        int image = 0;
        DWORD id = 0;
    };

    void OnInitDialog();
    void OnByColumn();
    void OnByPage();
    void SelectUnit(int index);
    // The kind radio turned on; unknown ids are ignored.
    void SetKind(UINT radio);
    // FALSE keeps the dialog open (a column unit without a column).
    BOOL OnOK();
    INT_PTR DoModal(ui::DialogProvider* provider);

    const std::vector<Unit>& Units() const { return m_units; }
    int SelectedUnit() const { return m_nUnitSel; }
    BOOL UnitListEnabled() const { return m_bUnitList; }
    BOOL OkEnabled() const { return m_bOk; }
    BOOL ByColumnOn() const { return m_bColumnOn; }
    // The radio that is on, 0 when none.
    UINT KindOn() const { return m_nKindRadio; }

    int m_nItemKey = -1;
    int m_nUnitKey = -1;
    CSheetCmd* m_pSheetCmd = nullptr;
    CWorkSheet* m_pWorkSheet = nullptr;
    BOOL m_bByColumn = TRUE;
    int m_nKind = 10;
    BOOL m_bGrandTotal = TRUE;

  private:
    std::vector<Unit> m_units;
    int m_nUnitSel = -1;
    BOOL m_bUnitList = TRUE;
    BOOL m_bOk = TRUE;
    BOOL m_bColumnOn = TRUE;
    UINT m_nKindRadio = 0;
};
