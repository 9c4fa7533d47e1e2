#pragma once
// The choices ("選択肢") of a list, combo, check box or edit element: the
// report list that edits them, the dialog of one choice, the command picker
// of an import, the select page of the element property sheet and the
// select-value dialog of one item or variable. All without a display: a
// view shows the state below and hands the user's actions to the handlers.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form/propsheet.h"
#include "shared/selectvalue.h"
#include "ui/dialogs.h"

struct IVantorData;
class CVariableInfo;
inline namespace SHARED_ITEMS_NS {
class CItemInfo;
}  // namespace SHARED_ITEMS_NS

namespace form {
// Templates and help contexts.
inline constexpr UINT kSelectDlgTemplate = 366;
inline constexpr UINT kSelectDlgHelp = 66578;
inline constexpr UINT kImportResultTemplate = 388;
inline constexpr UINT kImportResultHelp = 66579;
inline constexpr UINT kSelectValueDlgTemplate = 390;
inline constexpr UINT kSelectValueDlgHelp = 66577;
inline constexpr UINT kSelectValuePageHelp = 66569;
// The list editing controls the page and the dialog share.
inline constexpr UINT kIdChoiceLimit = 1253;
inline constexpr UINT kIdChoiceLimitSpin = 1257;
inline constexpr UINT kIdChoiceList = 1227;
inline constexpr UINT kIdChoiceItemName = 1240;
inline constexpr UINT kIdChoiceTypeName = 1210;
inline constexpr UINT kIdChoiceBlank = 1114;
inline constexpr UINT kIdChoiceItemLabel = 1241;
inline constexpr UINT kIdChoiceTypeLabel = 1242;
inline constexpr UINT kIdChoiceBlankLabel = 1271;
inline constexpr UINT kIdMoveTop = 1254;
inline constexpr UINT kIdMoveUp = 1220;
inline constexpr UINT kIdMoveDown = 1221;
inline constexpr UINT kIdMoveBottom = 1255;
inline constexpr UINT kIdAddChoice = 1223;
inline constexpr UINT kIdChangeChoice = 1177;
inline constexpr UINT kIdDeleteChoice = 1224;
inline constexpr UINT kIdImportChoices = 1244;
// The list's menu (374) and the import button's menu (387).
inline constexpr UINT kChoiceMenu = 374;
inline constexpr UINT kImportMenu = 387;
inline constexpr UINT kCmdSelectChoice = 34044;
inline constexpr UINT kCmdImportCsv = 34045;
inline constexpr UINT kCmdImportCommand = 34046;
// The dialog of one choice.
inline constexpr UINT kIdChoiceValue = 1044;
inline constexpr UINT kIdChoiceText = 1225;
inline constexpr UINT kIdChoiceValueBox = 1226;
inline constexpr UINT kIdChoiceOn = 1228;
inline constexpr UINT kIdChoiceOff = 1229;
// The command picker.
inline constexpr UINT kIdImportCommands = 1247;
inline constexpr UINT kIdImportAtRunTime = 1273;
// Strings.
inline constexpr UINT kIdsChoiceTitle = 11016;   // "選択肢の%s"
inline constexpr UINT kIdsYes = 11017;           // "はい"
inline constexpr UINT kIdsNo = 11018;            // "いいえ"
inline constexpr UINT kIdsChoiceColumn = 11019;  // "選択肢"
inline constexpr UINT kIdsStateColumn = 11020;   // "選択"
inline constexpr UINT kIdsValueColumn = 11021;   // "値"
inline constexpr UINT kIdsBlankRefused = 20152;  // "空白値は指定出来ません。"
// The import limit: the spin's range, and what one command import fetches at most.
inline constexpr int kMinImportLimit = 1;
inline constexpr int kMaxImportLimit = 1000;
inline constexpr int kDefaultImportLimit = 100;
// The picker's item that clears the dynamic command.
inline constexpr const char* kClearCommandText = "解除";

void AddSelectValueStrings(ui::Module& m);

// Appends up to limit choices (0: none) from the result of the named command
// of the data object's command file. The data object's result set is kept
// and put back, also when the command fails. With trim, blanks at both ends
// of each text go; a result of one column gives each choice its text as
// value when oneColumnValueIsText, else an empty value. On failure answers
// false with the data object's error text in *error and appends nothing.
bool ImportChoicesFromCommand(IVantorData* data, const std::string& command, int limit, bool trim,
                              bool oneColumnValueIsText, CSelectValueArray& out,
                              std::string* error);
}  // namespace form

// The report list of choices: three columns, "はい"/"いいえ" in the second.
class CSelectValueList {
  public:
    static std::vector<std::string> Columns();

    // Replaces every row.
    void Fill(const CSelectValueArray& values);
    // Empties values and appends one new choice per row.
    void ReadAll(CSelectValueArray& values) const;
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<std::string>& GetRowCells(int row) const { return rows_.at(row); }

    int GetFirstSelected() const { return selected_.empty() ? -1 : *selected_.begin(); }
    std::vector<int> GetSelectedRows() const { return {selected_.begin(), selected_.end()}; }
    // Only that row selected; -1 selects none.
    void SelectRow(int row);
    void SetSelectedRows(const std::set<int>& rows);

    // At row, or appended for -1; answers the row.
    int InsertValue(int row, const CSelectValue& value);
    void SetRowValue(int row, const CSelectValue& value);
    CSelectValue GetRowValue(int row) const;
    void ClearStates();
    void SetStateRow(int row);

    // Each moves the first selected row and answers whether anything moved.
    bool MoveTop();
    bool MoveUp();
    bool MoveDown();
    bool MoveBottom();
    // Deletes every selected row, from the last to the first.
    bool DeleteSelected();

  private:
    bool MoveTo(int from, int to);
    std::vector<std::vector<std::string>> rows_;
    std::set<int> selected_;
};

// The dialog of one choice. In add mode each accepted choice goes straight
// to the notify callback and the dialog stays open for the next.
class CSelectDlg {
  public:
    using Notify = std::function<void(const CSelectValue&)>;
    CSelectDlg(BOOL addMode, BOOL allowBlank, Notify notify);

    void SetSelectValue(const CSelectValue& value);
    CSelectValue GetSelectValue() const;

    std::string GetTitle() const;
    std::string GetOkText() const;
    std::string GetCancelText() const;
    BOOL IsAddMode() const { return m_bAddMode; }

    const std::string& GetText() const { return m_strText; }
    const std::string& GetValue() const { return m_strValue; }
    int GetStateIndex() const { return m_nStateIndex; }
    BOOL IsValueChecked() const { return m_bValueChecked; }
    BOOL IsValueEnabled() const { return m_bValueChecked; }
    UINT GetFocusId() const { return m_nFocusId; }

    void OnTextChanged(std::string text);
    void OnValueChanged(std::string value);
    void OnValueBoxClicked(BOOL on);
    void OnStateChanged(int index) { m_nStateIndex = index; }
    // TRUE when the dialog closes (change mode); in add mode the choice is
    // handed over and the fields start again. A refused blank shows 20152.
    BOOL OnOK();

  private:
    BOOL m_bAddMode;
    BOOL m_bAllowBlank;
    Notify m_Notify;
    std::string m_strText;
    std::string m_strValue;
    int m_nStateIndex = 1;
    BOOL m_bValueChecked = FALSE;
    std::string m_strRemembered;
    UINT m_nFocusId = 0;
};

// The command picker of an import from a command.
class CImportResultSetDlg {
  public:
    struct Entry {
        std::string name;
        short kind = 0;
    };
    explicit CImportResultSetDlg(IVantorData* data) : m_pData(data) {}

    void SetCommandName(std::string name) { m_strCommandName = std::move(name); }
    const std::string& GetCommandName() const { return m_strCommandName; }
    short GetCommandKind() const { return m_nCommandKind; }
    void SetAtRunTime(BOOL on) { m_bAtRunTime = on ? TRUE : FALSE; }
    BOOL GetAtRunTime() const { return m_bAtRunTime; }

    // Fills the commands of the data object's command file, in file order.
    BOOL OnInitDialog();
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    int GetSelection() const { return m_nSelection; }
    void Select(int index) { m_nSelection = index; }
    // "設定" while the box is on, else "インポート".
    std::string GetOkText() const;
    void OnAtRunTimeClicked(BOOL on) { SetAtRunTime(on); }
    // FALSE (nothing happens) without a selected command.
    BOOL OnOK();

  private:
    IVantorData* m_pData;
    std::string m_strCommandName;
    short m_nCommandKind = 0;
    BOOL m_bAtRunTime = FALSE;
    std::vector<Entry> m_Entries;
    int m_nSelection = -1;
    BOOL m_bHasClear = FALSE;
};

namespace form {

// What the select page and the select-value dialog share: the list, its
// editing, the limit and the two imports.
class SelectValueEditor {
  public:
    SelectValueEditor(IVantorData* data, bool trimCommandChoices);

    CSelectValueList& List() { return m_List; }
    const CSelectValueList& List() const { return m_List; }
    BOOL AllowsBlank() const { return m_bAllowBlank; }
    void SetAllowBlank(BOOL on) { m_bAllowBlank = on; }
    int GetLimit() const { return m_nLimit; }
    // The limit edit's number (-1 when it holds none).
    void SetLimit(int limit) { m_nLimit = limit; }
    IVantorData* Data() const { return m_pData; }

    // The list buttons and the state menu; each answers whether the list changed.
    bool Move(UINT buttonId);
    bool DeleteSelected();
    bool SelectState();
    // The choice the add dialog hands over.
    void AddChoice(const CSelectValue& value);
    // The dialogs of one choice: add mode notifies AddChoice; change mode
    // starts from the first selected row (nullptr without one).
    CSelectDlg MakeAddDialog();
    std::unique_ptr<CSelectDlg> MakeChangeDialog() const;
    // After the change dialog's OK.
    bool ApplyChange(const CSelectDlg& dlg);

    // Replaces the choices by the file's; the limit is the file import's.
    // A file that cannot be read shows why and changes nothing.
    bool ImportFile(const std::string& path, BOOL tab, BOOL header);
    // Replaces the choices by the command's; a failure shows the data
    // object's error text and changes nothing.
    bool ImportCommand(const std::string& name);

  private:
    IVantorData* m_pData;
    bool m_bTrim;
    CSelectValueList m_List;
    BOOL m_bAllowBlank = TRUE;
    int m_nLimit = kDefaultImportLimit;
};

}  // namespace form

// The "選択" page of the element property sheet.
class CPropSelectValuePage : public form::CQorPropertyPage {
  public:
    CPropSelectValuePage(CFeSelect* selection, const CItemInfoArray* items,
                         const CVariableInfoArray* variables, IVantorData* data, BOOL isRecordForm);
    void ReadObjects(const CFeSelect& selection) override;
    BOOL IsApplicable(short type) const override;
    void WriteObject(CFeBaseObject* p) override;
    BOOL IsControlEnabled(UINT id) const override;

    form::SelectValueEditor& Editor() { return m_Editor; }
    const std::string& GetItemName() const { return m_strItemName; }
    const std::string& GetTypeName() const { return m_strTypeName; }
    const std::string& GetBlankText() const { return m_strBlankText; }
    BOOL IsDisabled() const { return m_bDisabled; }
    BOOL HasDynamic() const { return m_bHasDynamic; }
    const std::string& GetDynamicCommand() const { return m_strDynamicCommand; }
    const CSelectValueArray& GetChoices() const { return m_Choices; }

    // The user's actions; each marks the page modified when the list changed.
    void OnLimitChanged(int limit) { m_Editor.SetLimit(limit); }
    void OnMove(UINT buttonId);
    void OnDelete();
    void OnSelectState();
    void OnChoiceAdded(const CSelectValue& value);
    // The add dialog, handing each choice to OnChoiceAdded.
    CSelectDlg MakeAddDialog();
    void OnChanged(const CSelectDlg& dlg);
    void OnImportFile(const std::string& path, BOOL tab, BOOL header);
    // The picker starts at the dynamic command with its box as HasDynamic.
    void PrepareImportDialog(CImportResultSetDlg& dlg) const;
    // After the picker's OK.
    void OnImportCommand(const CImportResultSetDlg& dlg);

  protected:
    void Setup() override;
    BOOL Validate() override;

  private:
    CItemInfo* BoundItem(const CFeBaseObject* p) const;
    CVariableInfo* BoundVariable(const CFeBaseObject* p) const;

    const CItemInfoArray* m_pItems;
    const CVariableInfoArray* m_pVariables;
    BOOL m_bRecordForm;
    form::SelectValueEditor m_Editor;
    CSelectValueArray m_Choices;
    std::string m_strItemName, m_strTypeName, m_strBlankText;
    BOOL m_bDisabled = TRUE;
    BOOL m_bHasDynamic = FALSE;
    std::string m_strDynamicCommand;
};

// The choices of one item or condition variable, edited apart from the form.
class CSelectValueDlg : public ui::DialogModel {
  public:
    explicit CSelectValueDlg(IVantorData* data);
    // Asks the provider for template 390 over this model.
    INT_PTR DoModal(ui::DialogProvider* provider);
    void SetItem(const CItemInfo& item);
    void SetVariable(const CVariableInfo& variable);
    void SetSelectValues(const CSelectValueArray& values);
    const CSelectValueArray& GetSelectValues() const { return m_Choices; }

    form::SelectValueEditor& Editor() { return m_Editor; }
    const std::string& GetItemName() const { return m_strItemName; }
    const std::string& GetTypeName() const { return m_strTypeName; }
    const std::string& GetBlankText() const { return m_strBlankText; }

    void OnInitDialog();
    void OnImportFile(const std::string& path, BOOL tab, BOOL header);
    // After the picker's OK; its box has no effect here.
    void OnImportCommand(const CImportResultSetDlg& dlg);
    // The rows become the choices.
    void OnOK();

  private:
    form::SelectValueEditor m_Editor;
    CSelectValueArray m_Choices;
    std::string m_strItemName, m_strTypeName, m_strBlankText;
};
