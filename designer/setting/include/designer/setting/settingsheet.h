#pragma once
// The pages of the sheet "設定" in which the setting window edits one item:
// the setting page, the group page and the input-rule page. Each is a plain
// holder of the item's values with the state of its controls (what is
// enabled, shown, listed and chosen) and the checks made when it is left;
// the setting window fills the values in and reads them back after OK.
#include <string>
#include <vector>

#include "core/vantordata.h"
#include "designer/setting/dlgstate.h"
#include "ui/propsheet.h"
#include "ui/types.h"

class CWnd;

namespace designer {

// A page whose help request goes to its owner (the control's window) with
// the page's help context.
class CSettingSheetPage : public CPropertyPage {
  public:
    CSettingSheetPage(UINT templateId, std::string caption, UINT helpContext)
        : CPropertyPage(templateId, std::move(caption)), helpContext_(helpContext) {}
    BOOL OnHelpInfo(HELPINFO* info) override;
    UINT HelpContext() const { return helpContext_; }
    CWnd* m_pHelpOwner = nullptr;
    PageControls controls;

  private:
    UINT helpContext_;
};

// The file of a database kind's function usages, in the folder of the
// installed control library.
std::string FunctionUsageFile(SHORT dbKind);
std::string FunctionUsagePath(SHORT dbKind);

class CSettingPage : public CSettingSheetPage {
  public:
    static constexpr UINT kTemplateId = 166;
    static constexpr UINT kHelpContext = 66054;
    static constexpr UINT kIdAnd = 1017, kIdOr = 1018;
    static constexpr UINT kIdSortNone = 1019, kIdSortUp = 1020, kIdSortDown = 1021;
    static constexpr UINT kIdOperator = 1022, kIdOperand = 1023, kIdDistinct = 1024;
    static constexpr UINT kIdFunction = 1027, kIdParen1 = 1028, kIdParen2 = 1029;
    static constexpr UINT kIdReference = 1030, kIdNoExtract = 1140, kIdZoom = 1219;
    static constexpr int kMaxSorted = 8;

    CSettingPage() : CSettingSheetPage(kTemplateId, "全体", kHelpContext) {}

    int m_nAndOr = -1;
    int m_nSort = -1;
    int m_nParenthesis1 = -1;
    int m_nParenthesis2 = -1;
    int m_nOperator = -1;
    std::string m_strOperand;
    BOOL m_bReference = FALSE;
    int m_nFunction = -1;
    BOOL m_bDistinct = FALSE;
    BOOL m_bNoExtract = FALSE;
    std::vector<std::string> m_OperatorList;
    std::vector<std::string> m_OperandList;
    std::vector<std::string> m_FunctionList;
    DATA_TYPE m_nDataType = TYPE_UNKNOWN;
    int m_nItem = 0;
    int m_nSortCount = 0;
    // The database kind whose function usages the zoom shows.
    SHORT m_nDBKind = 0;

    // The operand box's list as shown (the operand added when no entry
    // begins with it).
    std::vector<std::string> operandEntries;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // Another operator chosen.
    void OnOperatorChanged(int index);
    // An entry of the operand list chosen.
    void OnOperandChosen();
    // The zoom: the function-usage file it hands to the SQL function dialog.
    std::string ZoomFile() const { return FunctionUsagePath(m_nDBKind); }

  private:
    bool numeric() const { return m_nDataType == TYPE_NUM; }
    bool filled_ = false;
};

class CGroupPage : public CSettingSheetPage {
  public:
    static constexpr UINT kTemplateId = 167;
    static constexpr UINT kHelpContext = 66055;
    static constexpr UINT kIdGroup = 1025, kIdItem = 1026, kIdFunction = 1027;
    static constexpr UINT kIdOperator = 1022, kIdValue = 1023;

    CGroupPage() : CSettingSheetPage(kTemplateId, "グループ", kHelpContext) {}

    BOOL m_bGroup = FALSE;
    std::string m_strItem;
    int m_nFunction = -1;
    int m_nOperator = -1;
    std::string m_strValue;
    std::vector<std::string> m_ItemList;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // The group check box clicked to that state.
    void OnGroupClicked(BOOL checked);

  private:
    void EnableCondition(bool on);
    bool filled_ = false;
};

class CInputRulePage : public CSettingSheetPage {
  public:
    static constexpr UINT kTemplateId = 322;
    static constexpr UINT kHelpContext = 66061;
    static constexpr UINT kIdUpdateKey = 1153, kIdKind = 1154, kIdRule = 1155;
    static constexpr UINT kIdMin = 1156, kIdMax = 1157, kIdMaxLabel = 1158;
    static constexpr UINT kIdMinLabel = 1159, kIdRuleLabel = 1160, kIdDefault = 1161;

    CInputRulePage() : CSettingSheetPage(kTemplateId, "入力規則", kHelpContext) {}

    BOOL m_bUpdateKey = FALSE;
    int m_nKind = -1;
    int m_nRule = -1;
    LONG m_nMin = 0;
    LONG m_nMax = 0;
    std::string m_strDefault;
    DATA_TYPE m_nDataType = TYPE_UNKNOWN;

    // The first bound's label: "最大値(&X)" or "最小値(&M)".
    std::string minLabel = "最小値(&M)";

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnKindChanged(int kind);
    void OnRuleChanged(int rule);

  private:
    void RefreshKind();
    void RefreshRule();
    bool filled_ = false;
};

}  // namespace designer
