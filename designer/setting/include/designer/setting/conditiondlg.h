#pragma once
// The condition editor of one item: up to eight condition rows joined by
// AND or OR. The rows are copies; the setting window writes them into the
// command only after OK. The rules are here; a view registered for template
// 168 shows it.
#include <string>
#include <vector>

#include "core/columncondition.h"
#include "core/vantordata.h"
#include "shared/autoptr.h"
#include "ui/dialogs.h"
#include "ui/types.h"

class CWnd;

namespace designer {

class CVantorCtrl;

// One condition row, owning its own condition object.
class CConditionInfo {
  public:
    CConditionInfo();
    // The row offered for adding: "=" for a numeric item, "文字列=" else.
    explicit CConditionInfo(DATA_TYPE type);
    virtual ~CConditionInfo() = default;
    void CopyFrom(IColumnCondition* condition);
    void CopyFrom(const CConditionInfo& other);
    IColumnCondition* Condition() const { return condition_.get(); }

  private:
    ComPtr<IColumnCondition> condition_;
};

class CConditionArray : public CAutoPtrArray<CConditionInfo> {};

class CConditionDlg : public ui::DialogModel {
  public:
    static constexpr UINT kTemplateId = 168;
    static constexpr UINT kHelpContext = 66056;
    static constexpr int kMaxRows = 8;

    CConditionDlg(CVantorCtrl* ctrl, CWnd* parent) : ctrl_(ctrl), parent_(parent) {}

    // Set by the caller before DoModal.
    int m_nInitialRow = 0;
    CConditionArray m_Rows;
    DATA_TYPE m_nDataType = TYPE_UNKNOWN;
    BOOL m_bNull = TRUE;
    int m_nMaxConditions = 0;
    std::string m_strCommandName;
    std::vector<std::string> m_SubQueries;
    std::vector<std::string> m_References;

    // IDOK or IDCANCEL (also without a view).
    INT_PTR DoModal();

  private:
    CVantorCtrl* ctrl_;
    CWnd* parent_;
};

}  // namespace designer
