#pragma once
// The wizard of a macro's next step without a display: the command page
// (display name, command, processing mode, carry-over) and the relation
// page that links each variable condition of the new command to a result
// column of the previous one; and the dialog that picks the command of a
// new condition-input form.
#include <optional>
#include <string>
#include <vector>

#include "app/macro/macroaction.h"
#include "app/macro/macroedit.h"
#include "dialogs/qordialog2.h"
#include "shared/cmdcombo.h"

namespace app {

inline constexpr char kAutoRunInstruction[] =
    "ここで選択されたコマンドは、前のコマンド終了後に自動的に実行されます。\n"
    "１つ前の可変条件の条件値をこのコマンドでも利用する場合は、[可変条件を引き継ぐ]チェックボック"
    "スをチェックしてください。";
inline constexpr char kLinkInstruction[] =
    "実行するコマンドを選択してください。次の画面で、可変条件に前のコマンドの検索結果列を設定しま"
    "す。";
inline constexpr char kNoVariableConditions[] = "このコマンドには可変条件が設定されていません。";
inline constexpr char kNotAllLinked[] = "すべて設定されていません。";
// The condition list's operator texts by operator index.
inline constexpr const char* kOperatorTexts[] = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", "=空白値", "<>空白値"};
// The operator text of an index; "" outside 0 to 9.
const char* OperatorText(int index);

class CWizardMacroCommandPage : public CQorPropertyPage {
  public:
    static constexpr UINT IDD = 1541;
    static constexpr int IDC_DISPLAY_NAME = 1321;
    static constexpr int IDC_COMMAND = 1036;
    static constexpr int IDC_MODE = 1037;
    static constexpr int IDC_INHERIT = 1352;
    static constexpr int IDC_INSTRUCTION = 1353;
    // Page modes.
    static constexpr int kLinkConditions = 0;
    static constexpr int kAutoRun = 1;

    explicit CWizardMacroCommandPage(_DVantor& control);
    void SetPageMode(int mode) { pageMode_ = mode; }
    int GetPageMode() const { return pageMode_; }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnItemSelChange(int id, int index) override;

    const std::string& GetDisplayName() const { return displayName_; }
    const std::string& GetCommandName() const { return commandName_; }
    int GetProcessMode() const { return processMode_; }
    int GetInherit() const { return inherit_; }

  private:
    bool CheckLeave();
    _DVantor& control_;
    CCmdComboBox commands_;
    int pageMode_ = kLinkConditions;
    std::string displayName_;
    std::string commandName_;
    int processMode_ = 0;
    int inherit_ = 0;
};

class CWizardMacroRelationPage : public CQorPropertyPage {
  public:
    static constexpr UINT IDD = 1540;
    static constexpr int IDC_RESULTS = 1296;
    static constexpr int IDC_CONDITIONS = 1297;
    static constexpr int IDC_LINK = 1305;
    static constexpr int IDC_UNLINK = 1304;

    struct ResultRow {
        std::string text;
        int image = 0;
        // The data type in the high 16 bits, the column ID's low 16 bits
        // below.
        DWORD data = 0;
    };
    struct ConditionRow {
        std::string text;
        std::string target;
        int image = 0;
        CRelationData relation;
    };

    CWizardMacroRelationPage(_DVantor& control, const std::string& previous,
                             CWizardMacroCommandPage& commandPage, CRelationDataArray& result);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL OnWizardFinish() override;

    const std::vector<ResultRow>& Results() const { return results_; }
    const std::vector<ConditionRow>& Conditions() const { return conditions_; }

  private:
    void RebuildConditions();
    _DVantor& control_;
    std::string previous_;
    CWizardMacroCommandPage& commandPage_;
    std::string listed_;
    std::vector<ResultRow> results_;
    std::vector<ConditionRow> conditions_;
    CRelationDataArray& result_;
};

// The wizard of a new step after the previous command; nothing when
// cancelled.
std::optional<MacroStepAnswer> RunMacroStepWizard(_DVantor& control, const std::string& previous,
                                                  bool previousToScreen, CWnd* parent);

class CVFormNewDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 1548;
    static constexpr int IDC_COMMANDS = 1036;

    CVFormNewDlg(_DVantor& control, const std::string& commandName, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    const std::string& GetCommandName() const { return commandName_; }

  private:
    void Refuse(const std::string& text);
    _DVantor& control_;
    CCmdComboBox commands_;
    std::string commandName_;
};

}  // namespace app
