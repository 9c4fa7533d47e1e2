#pragma once
// The condition editor of one item: up to eight condition rows joined by
// AND or OR. The rows are copies; the setting window writes them into the
// command only after OK. The rules and the state of the controls are here;
// a view registered for template 168 shows it.
#include <string>
#include <vector>

#include "core/columncondition.h"
#include "core/vantordata.h"
#include "designer/setting/dlgstate.h"
#include "shared/autoptr.h"
#include "ui/dialogs.h"
#include "ui/types.h"

class CWnd;
struct HELPINFO;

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
    static constexpr const char* kAddLine = "追加";
    // Controls.
    static constexpr UINT kIdAnd = 1017, kIdOr = 1018, kIdOperator = 1022, kIdValue = 1023;
    static constexpr UINT kIdParen1 = 1028, kIdParen2 = 1029, kIdVariable = 1031;
    static constexpr UINT kIdList = 1032, kIdSet = 1033, kIdDelete = 1034, kIdKind = 1135;
    static constexpr UINT kIdAll = 1136, kIdSome = 1137, kIdOpenLabel = 1143;
    static constexpr UINT kIdCloseLabel = 1144;
    // Value kinds.
    static constexpr int kKindValue = 0, kKindReference = 1, kKindSubquery = 2;

    struct DateShortcut {
        const char* text;
        const char* value;
    };
    static constexpr DateShortcut kDateShortcuts[6] = {
        {"YYYY/MM/DD", "[!%Y/%m/%d]"},
        {"YY/MM/DD", "[!%y/%m/%d]"},
        {"YYYY-MM-DD", "[!%Y-%m-%d]"},
        {"YY-MM-DD", "[!%y-%m-%d]"},
        {"YYYY/MM/DD hh:mm:ss", "[!%Y/%m/%d %H:%M:%S]"},
        {"YY/MM/DD hh:mm:ss", "[!%y/%m/%d %H:%M:%S]"}};

    // The operator codes offered, in list order: without NULL no blank-value
    // tests.
    static std::vector<SHORT> OperatorCodes(DATA_TYPE type, BOOL acceptsNull);
    static const char* OperatorText(SHORT code);
    static const char* OperatorShortText(SHORT code);
    // The list line of row r.
    static std::string FormatCondition(int row, IColumnCondition* condition, DATA_TYPE type);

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

    // -- what the controls show --
    std::vector<SHORT> operators;
    std::vector<std::string> lines;
    int selected = -1;
    int andOr = 0;
    int parenthesis1 = 0;
    int operatorIndex = 0;
    std::string value;
    int parenthesis2 = 0;
    int kind = kKindValue;
    BOOL variable = FALSE;
    int subQueryAny = 0;
    std::vector<std::string> valueList;
    PageControls controls;

    // -- the view's calls --
    void OnInitDialog();
    void OnSelectLine(int line);
    void OnKindChanged(int newKind);
    void OnOperatorChanged(int index);
    // A value-list entry chosen while the kind is 0: the view calls this
    // after the combo box has finished its own handling of the choice.
    void ApplyDateShortcut(int entry);
    void OnSet();
    void OnDelete();
    // FALSE keeps the dialog open.
    BOOL OnOK();
    // The dialog window is gone: the input method as it was.
    void OnDestroy();
    // F1: the help context goes to the control's window (the setting
    // window's parent); TRUE when answered.
    BOOL OnHelpInfo(HELPINFO* info);

  private:
    bool AddLineSelected() const;
    void ShowLine();
    void RefreshKind();
    void RefreshOperator();
    SHORT SelectedCode() const;
    std::unique_ptr<CConditionInfo> ReadCondition() const;
    bool CheckCondition(const CConditionInfo& row);
    void ApplyCondition(std::unique_ptr<CConditionInfo> read);
    // Whether a variable-condition input form uses the row's variable and
    // the user keeps it (No to 30028).
    bool KeepsUsedVariable(IColumnCondition* row) const;

    CVantorCtrl* ctrl_;
    CWnd* parent_;
    // What closing does with the input method: 2 nothing, 1 close, 0 open.
    int imeRestore_ = 2;
};

}  // namespace designer
