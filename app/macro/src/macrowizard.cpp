/*
 * Holds the dialogs that add a macro step and that create a condition-input form for a command.
 * RunMacroStepWizard builds a wizard from the command page and, when the previous step shows on
 * screen, the relation page. The command page validates the user's choices and stores them only
 * when it is left. The relation page lists the previous command's result columns next to the
 * chosen command's variable conditions, and links each condition to a column; Finish requires
 * every condition to be linked. CVFormNewDlg checks that a command may take a new form. Failures
 * in the command model arrive as ComError and are shown in a message box.
 */
#include "app/macro/macrowizard.h"

#include <algorithm>
#include <iterator>

#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "shared/comcall.h"

namespace app {

namespace {

// Registered with the sheet's caption text in RunMacroStepWizard just before the sheet is built.
constexpr UINT IDS_STEP_WIZARD = 35091;
// These texts are shown when CVFormNewDlg::OnOK refuses the chosen command.
constexpr char kUserSqlNoForm[] =
    "ユーザー作成コマンドではフォームを作成できません。\n他のコマンドを選択してください。";
constexpr char kNoVariables[] =
    "このコマンドには可変条件が存在しません。\n可変条件が設定されているコマンドを選択してください"
    "。";
// The %1 in this text is filled with kMaxVariableForms.
constexpr char kFormLimit[] =
    "選択したコマンドはすでに最大数のフォームが存在します。\n一つのコマンドに持てるフォームの数は "
    "%1です。";
constexpr char kCannotMakeForm[] = "フォームが作成できません。";
// A command holds at most this many condition-input forms.
constexpr LONG kMaxVariableForms = 1;
// The command kind that the combo reports for commands that cannot take a form.
constexpr SHORT kUserSqlKind = 1;

template <class T>
ComPtr<T> As(const ComPtr<IDispatch>& made) {
    // An empty pointer gives an empty result.
    return made ? made.As<T>() : ComPtr<T>();
}

// The command by name through the control; a missing one is the pointer
// error the command model's wrappers raise.
ComPtr<ICommandInfo> RequireCommand(_DVantor& control, const std::string& name) {
    ComPtr<ICommandInfo> command = FindCommand(ControlCommandFile(control).get(), name);
    if (!command) CheckCall(E_POINTER, ICommandFile::kIid);
    return command;
}

ComPtr<IVantorData> DataOf(_DVantor& control) {
    ComPtr<IDispatch> data;
    control.GetVantorData(data.put());
    auto vantor = As<IVantorData>(data);
    // Missing data raises the same pointer error as a missing command.
    if (!vantor) CheckCall(E_POINTER, IVantorData::kIid);
    return vantor;
}

std::string ComText(const ComError& e) {
    const std::string text = e.what();
    // An error without text falls back to kCannotSetCommand.
    return text.empty() ? kCannotSetCommand : text;
}

}  // namespace

const char* OperatorText(int index) {
    // An out-of-range operator gives empty text.
    return index >= 0 && index < static_cast<int>(std::size(kOperatorTexts)) ? kOperatorTexts[index]
                                                                             : "";
}

// ---- the command page

CWizardMacroCommandPage::CWizardMacroCommandPage(_DVantor& control)
    : CQorPropertyPage(IDD, 65575, (AddMacroStrings(), IDD)), control_(control) {}

BOOL CWizardMacroCommandPage::OnInitDialog() {
    // The controls are filled from the stored members, so a page shown again keeps the earlier
    // choices.
    FillCommandCombo(control_, commands_, Item(IDC_COMMAND));
    Item(IDC_MODE).list.assign(std::begin(kProcessModeNames), std::end(kProcessModeNames));
    Item(IDC_MODE).sel = processMode_;
    Item(IDC_DISPLAY_NAME).text = displayName_;
    Item(IDC_INHERIT).check = inherit_ ? BST_CHECKED : BST_UNCHECKED;
    // Auto-run fixes the process mode; link mode hides the inherit box instead.
    if (pageMode_ == kAutoRun) {
        Item(IDC_INSTRUCTION).text = kAutoRunInstruction;
        Item(IDC_MODE).enabled = false;
    } else {
        Item(IDC_INSTRUCTION).text = kLinkInstruction;
        Item(IDC_INHERIT).visible = false;
    }
    return TRUE;
}

BOOL CWizardMacroCommandPage::OnSetActive() {
    if (CQorPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(pageMode_ == kAutoRun ? PSWIZB_FINISH : PSWIZB_NEXT);
    return TRUE;
}

void CWizardMacroCommandPage::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id == IDC_COMMAND) commands_.SetCurSel(index);
}

// Needs a chosen command, at least one variable condition in link mode, and a display name. The
// members are updated only after every check passes, so a refused leave keeps the old values.
bool CWizardMacroCommandPage::CheckLeave() {
    const int chosen = Item(IDC_COMMAND).sel;
    std::string name;
    if (chosen < 0 || commands_.GetItem(chosen, name, nullptr) == CB_ERR) return false;
    if (pageMode_ == kLinkConditions) {
        SHORT count = 0;
        CheckCall(RequireCommand(control_, name)->GetVariableItemNum(&count), ICommandInfo::kIid);
        if (count < 1) {
            MessageBox(kNoVariableConditions, MB_OK | MB_ICONINFORMATION);
            GotoDlgCtrl(IDC_COMMAND);
            return false;
        }
    }
    if (Item(IDC_DISPLAY_NAME).text.empty()) {
        MessageBox(kDisplayNameMissing, MB_OK | MB_ICONINFORMATION);
        GotoDlgCtrl(IDC_DISPLAY_NAME);
        return false;
    }
    displayName_ = Item(IDC_DISPLAY_NAME).text;
    commandName_ = name;
    // A combo with no selection (-1) stores mode 0.
    processMode_ = std::max(0, Item(IDC_MODE).sel);
    inherit_ = Item(IDC_INHERIT).check == BST_CHECKED;
    return true;
}

BOOL CWizardMacroCommandPage::OnKillActive() {
    // A failing call of the command model is told; the page stays.
    try {
        return CheckLeave() ? TRUE : FALSE;
    } catch (const ComError& e) {
        MessageBox(ComText(e), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}

// ---- the relation page

CWizardMacroRelationPage::CWizardMacroRelationPage(_DVantor& control, const std::string& previous,
                                                   CWizardMacroCommandPage& commandPage,
                                                   CRelationDataArray& result)
    : CQorPropertyPage(IDD, 65576, (AddMacroStrings(), IDD)),
      control_(control),
      previous_(previous),
      commandPage_(commandPage),
      result_(result) {}

// Lists the columns of the previous step's command. row.data packs the data type into the high 16
// bits and the low 16 bits of the id into the low half: type 3 with id 0x12345 gives 0x00032345.
// The image index is twice the type.
BOOL CWizardMacroRelationPage::OnInitDialog() {
    results_.clear();
    Item(IDC_RESULTS).list.clear();
    try {
        ComPtr<ICommandInfo> command = RequireCommand(control_, previous_);
        LONG count = 0;
        CheckCall(command->GetColumnNum(TRUE, &count), ICommandInfo::kIid);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> made;
            CheckCall(command->GetColumn(i, TRUE, made.put()), ICommandInfo::kIid);
            auto column = As<IColumnInfo>(made);
            if (!column) CheckCall(E_POINTER, IColumnInfo::kIid);
            BSTR name;
            column->get_ColumnName(&name);
            DATA_TYPE type{};
            column->get_DataType(&type);
            ULONG id = 0;
            column->get_ID(&id);
            ResultRow row;
            row.text = name.str();
            row.image = static_cast<int>(type) * 2;
            row.data = (static_cast<DWORD>(type) << 16) | (id & 0xFFFF);
            results_.push_back(row);
            Item(IDC_RESULTS).list.push_back(row.text);
        }
    } catch (const ComError& e) {
        // A failure stops the listing, but the page still opens with the rows added so far.
        MessageBox(ComText(e), MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

// Rebuilds one row per variable condition of listed_. Each row shows the item and its operator
// text, and each starts with no source column.
void CWizardMacroRelationPage::RebuildConditions() {
    conditions_.clear();
    Item(IDC_CONDITIONS).list.clear();
    Item(IDC_CONDITIONS).sel = -1;
    ComPtr<ICommandInfo> command = RequireCommand(control_, listed_);
    ComPtr<IVantorData> data = DataOf(control_);
    VARIANT ids;
    LONG count = 0;
    CheckCall(command->GetVariableIDs(&ids, &count), ICommandInfo::kIid);
    // A null array ends the loop even when count is positive.
    for (LONG i = 0; i < count && ids.parray; ++i) {
        ULONG id = 0;
        SafeArrayGetElement(ids.parray, &i, &id);
        SHORT type = 0, op = 0;
        BSTR item, value;
        LONG found = FALSE;
        CheckCall(
            command->GetVariableInfo(static_cast<LONG>(id), &type, &item, &op, &value, &found),
            ICommandInfo::kIid);
        DATA_TYPE dataType{};
        data->GetDataType(type, &dataType);
        ConditionRow row;
        row.text = item.str() + " " + OperatorText(op);
        row.image = static_cast<int>(dataType) * 2;
        row.relation = CRelationData(static_cast<LONG>(id), type);
        conditions_.push_back(row);
        Item(IDC_CONDITIONS).list.push_back(row.text);
    }
    VariantClear(&ids);
}

BOOL CWizardMacroRelationPage::OnSetActive() {
    // Rebuilds only when the chosen command has changed, so links made earlier survive Back and
    // Next when the command is the same.
    if (commandPage_.GetCommandName() != listed_) {
        listed_ = commandPage_.GetCommandName();
        try {
            RebuildConditions();
        } catch (const ComError& e) {
            MessageBox(ComText(e), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (CQorPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}

void CWizardMacroRelationPage::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

void CWizardMacroRelationPage::OnItemClicked(int id) {
    const int r = Item(IDC_RESULTS).sel;
    const int c = Item(IDC_CONDITIONS).sel;
    // Linking needs both a valid condition and a valid result row; unlinking needs only the
    // condition.
    const bool condition = c >= 0 && c < static_cast<int>(conditions_.size());
    if (id == IDC_LINK && condition && r >= 0 && r < static_cast<int>(results_.size())) {
        const ResultRow& from = results_[static_cast<std::size_t>(r)];
        ConditionRow& to = conditions_[static_cast<std::size_t>(c)];
        to.target = from.text;
        // Unpacks the column id and type from row.data.
        to.relation.SetSource(static_cast<LONG>(from.data & 0xFFFF),
                              static_cast<SHORT>(from.data >> 16));
    } else if (id == IDC_UNLINK && condition) {
        ConditionRow& row = conditions_[static_cast<std::size_t>(c)];
        row.target.clear();
        row.relation.ClearSource();
    }
}

// Finish is refused until every condition has a source. The relations are then appended to
// result_, after anything it already holds.
BOOL CWizardMacroRelationPage::OnWizardFinish() {
    for (const ConditionRow& row : conditions_) {
        if (!row.relation.HasSource()) {
            MessageBox(kNotAllLinked, MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_RESULTS);
            return FALSE;
        }
    }
    for (const ConditionRow& row : conditions_) result_.push_back(row.relation);
    return TRUE;
}

std::optional<MacroStepAnswer> RunMacroStepWizard(_DVantor& control, const std::string& previous,
                                                  bool previousToScreen, CWnd* parent) {
    ProgramModule().AddString(IDS_STEP_WIZARD, "コマンドの追加");
    CRelationDataArray relations;
    CWizardMacroCommandPage step(control);
    CWizardMacroRelationPage links(control, previous, step, relations);
    CQorPropertySheet sheet(IDS_STEP_WIZARD, parent);
    sheet.SetWizardMode();
    // The page mode also decides whether the relation page is added.
    step.SetPageMode(previousToScreen ? CWizardMacroCommandPage::kLinkConditions
                                      : CWizardMacroCommandPage::kAutoRun);
    sheet.AddPage(&step);
    if (previousToScreen) sheet.AddPage(&links);
    // Any ending other than Finish, including cancel, returns nullopt.
    if (sheet.DoModal() != static_cast<INT_PTR>(ID_WIZFINISH)) return std::nullopt;
    MacroStepAnswer answer;
    answer.displayName = step.GetDisplayName();
    answer.commandName = step.GetCommandName();
    answer.processMode = step.GetProcessMode();
    answer.autoRun = step.GetPageMode() == CWizardMacroCommandPage::kAutoRun ? 1 : 0;
    answer.carryOver = step.GetInherit();
    answer.relations = std::move(relations);
    return answer;
}

// ---- the command of a new condition-input form

CVFormNewDlg::CVFormNewDlg(_DVantor& control, const std::string& commandName, CWnd* parent)
    : CQorDialog2(IDD, 0, parent), control_(control), commandName_(commandName) {
    caption = "検索条件入力フォームの新規作成";
}

BOOL CVFormNewDlg::OnInitDialog() {
    FillCommandCombo(control_, commands_, Item(IDC_COMMANDS));
    const int at = commands_.SelectItem(commandName_);
    Item(IDC_COMMANDS).sel = at;
    return TRUE;
}

void CVFormNewDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id == IDC_COMMANDS) commands_.SetCurSel(index);
}

void CVFormNewDlg::Refuse(const std::string& text) {
    MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(IDC_COMMANDS);
}

// Checks run in this order: a selection exists, the command is not the user-SQL kind, it has
// variable conditions, it is below the form limit, and the control allows a new form. Since the
// limit is 1, any existing form refuses. Refuse keeps the dialog open, with focus on the command
// combo.
void CVFormNewDlg::OnOK() {
    const int chosen = Item(IDC_COMMANDS).sel;
    std::string name;
    short kind = 0;
    if (chosen < 0 || commands_.GetItem(chosen, name, &kind) == CB_ERR)
        return Refuse(kChooseCommand);
    if (kind == kUserSqlKind) return Refuse(kUserSqlNoForm);
    ComPtr<ICommandInfo> command = RequireCommand(control_, name);
    SHORT variables = 0;
    CheckCall(command->GetVariableItemNum(&variables), ICommandInfo::kIid);
    if (variables == 0) return Refuse(kNoVariables);
    LONG forms = 0;
    CheckCall(command->GetVariableFormNum(&forms), ICommandInfo::kIid);
    if (forms >= kMaxVariableForms)
        return Refuse(FormatMessage1(kFormLimit, std::to_string(kMaxVariableForms)));
    LONG can = FALSE;
    control_.CanNewVariableForm(BSTR(name), &can);
    if (!can) return Refuse(kCannotMakeForm);
    // The accepted name replaces the one given to the constructor.
    commandName_ = name;
    EndDialog(IDOK);
}

}  // namespace app
