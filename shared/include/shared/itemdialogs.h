#pragma once
// The item dialogs: the properties of one item, of several items in a list,
// and the read-only list of a command's items. Each keeps the state of its
// controls itself (shown, enabled, texts, combo entries, list rows), so that
// it runs and is tested without a display; a view draws that state and
// forwards the user's actions to the handlers below.
#include <set>
#include <string>
#include <vector>

#include "shared/iteminfo.h"
#include "shared/itemsbuild.h"
#include "shared/qordialog.h"

namespace ui {
class Module;
}

inline namespace SHARED_ITEMS_NS {

namespace itemdlg {

// Templates and help contexts.
inline constexpr UINT kItemTemplate = 112;
inline constexpr UINT kItemHelp = 66305;
inline constexpr UINT kListTemplate = 117;
inline constexpr UINT kListHelp = 66306;
inline constexpr UINT kCommandTemplate = 367;
inline constexpr UINT kCommandHelp = 66304;

// Controls.
inline constexpr UINT kKeyText = 1018;  // the key text, or the list's key button
inline constexpr UINT kOperatorCombo = 1043;
inline constexpr UINT kValueEdit = 1044;
inline constexpr UINT kInputModeCombo = 1106;
inline constexpr UINT kOperatorLabel = 1109;
inline constexpr UINT kColumnNameText = 1112;
inline constexpr UINT kLengthText = 1113;
inline constexpr UINT kNullText = 1114;
inline constexpr UINT kKeyCheck = 1116;
inline constexpr UINT kInputModeLabel = 1207;
inline constexpr UINT kTypeText = 1210;
inline constexpr UINT kItemList = 1040;
inline constexpr UINT kKeyCount = 1041;
inline constexpr UINT kKeyCountLabel = 1108;
inline constexpr UINT kCommandNameText = 1025;
inline constexpr UINT kCommandList = 1209;

// Strings.
inline constexpr UINT kStrNoUpdateValue = 20159;
inline constexpr UINT kStrSetKeys = 10121;
inline constexpr UINT kStrClearKeys = 10122;

// The row pictures of the list dialog.
inline constexpr int kImageNone = -1;
inline constexpr int kImageKey = 2;
inline constexpr int kImagePen = 4;

// Registers the dialogs' strings in the deliverable's module.
void AddStrings(ui::Module& module);

// A combo box's entries and selection (-1: none).
struct ComboState : ComboList {
    std::vector<std::string> entries;
    int selection = -1;
    void ResetContent() override {
        entries.clear();
        selection = -1;
    }
    int AddString(const std::string& text) override {
        entries.push_back(text);
        return static_cast<int>(entries.size()) - 1;
    }
};

// Shown and enabled flags of the controls a dialog hides or disables.
class ControlStates {
  public:
    void Show(UINT id, bool shown) { Set(hidden_, id, !shown); }
    void Enable(UINT id, bool on) { Set(disabled_, id, !on); }
    bool IsShown(UINT id) const { return hidden_.count(id) == 0; }
    bool IsEnabled(UINT id) const { return disabled_.count(id) == 0; }

  private:
    std::set<UINT> hidden_;
    std::set<UINT> disabled_;
    static void Set(std::set<UINT>& ids, UINT id, bool in) {
        if (in) {
            ids.insert(id);
        } else {
            ids.erase(id);
        }
    }
};

// One row of a report list: its cells, its picture and its data word.
struct ListRow {
    std::vector<std::string> cells;
    int image = kImageNone;
    int data = 0;
};

}  // namespace itemdlg

// The properties of one item.
class CItemInfoDlg : public CQorDialog {
  public:
    CItemInfoDlg(int sqlMode, CWnd* parent, const ui::Module& module);
    // Copies the item in and fills the texts and controls from it.
    void SetItem(const CItemInfo& item);
    void GetItem(CItemInfo& target) const { target.Assign(item_); }

    BOOL OnInitDialog() override;
    // Takes the controls' values; in mode 5 a missing value stops the
    // dialog with message 20159 and the focus on the value edit.
    void OnOK() override;

    // What the view shows and the user changes.
    const itemdlg::ControlStates& States() const { return states_; }
    std::string Text(UINT id) const;
    const itemdlg::ComboState& InputModes() const { return ime_; }
    const itemdlg::ComboState& Operators() const { return operators_; }
    BOOL GetKeyCheck() const { return keyCheck_; }
    const std::string& GetValueText() const { return value_; }
    UINT GetFocusId() const { return focus_; }
    void SetKeyCheck(BOOL on) { keyCheck_ = on ? TRUE : FALSE; }
    void SelectInputMode(int index) { ime_.selection = index; }
    void SelectOperator(int position);
    void SetValueText(std::string text) { value_ = std::move(text); }

  private:
    void ApplyValueRule(int position);

    int mode_;
    CItemInfo item_;
    std::string columnName_, typeName_, length_, null_, key_;
    itemdlg::ComboState ime_;
    itemdlg::ComboState operators_;
    BOOL keyCheck_ = FALSE;
    std::string value_;
    itemdlg::ControlStates states_;
    UINT focus_ = 0;
};

// The properties of several items at once.
class CItemInfoListDlg : public CQorDialog {
  public:
    CItemInfoListDlg(int sqlMode, CWnd* parent, const ui::Module& module);
    void SetItems(const CItemInfoArray& items);
    // Copies the dialog's items onto the target's, position by position, for
    // the positions both have; the target's count.
    int GetItems(CItemInfoArray& target) const;
    const CItemInfoArray& Items() const { return items_; }

    BOOL OnInitDialog() override;
    // In mode 5 the first item with an operator that needs a value and none
    // stops the dialog with message 20159 and the focus on the list.
    void OnOK() override;

    // What the view shows.
    const itemdlg::ControlStates& States() const { return states_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    const std::vector<itemdlg::ListRow>& Rows() const { return rows_; }
    const std::set<int>& Selected() const { return selected_; }
    const itemdlg::ComboState& InputModes() const { return ime_; }
    const itemdlg::ComboState& Operators() const { return operators_; }
    const std::string& GetValueText() const { return value_; }
    const std::string& GetKeyButtonText() const { return keyButton_; }
    const std::string& GetKeyCountText() const { return keyCount_; }
    UINT GetFocusId() const { return focus_; }

    // The user's actions.
    void SelectRows(const std::set<int>& rows);
    void PressKeyButton();
    void SelectInputMode(int index);
    void SelectOperator(int position);
    void EditValue(const std::string& text);

  private:
    bool Numeric() const;
    void Refresh();
    void ApplyValueRule(int position);
    void CountKeys();

    int mode_;
    CItemInfoArray items_;
    std::vector<std::string> columns_;
    std::vector<itemdlg::ListRow> rows_;
    std::set<int> selected_;
    itemdlg::ComboState ime_;
    itemdlg::ComboState operators_;
    std::string value_;
    std::string keyButton_;
    std::string keyCount_;
    bool filling_ = false;
    itemdlg::ControlStates states_;
    UINT focus_ = 0;
};

// The items of a command, read-only.
class CCommandInfoDlg : public CQorDialog {
  public:
    CCommandInfoDlg(const CItemInfoArray* items, std::string commandName, CWnd* parent,
                    const ui::Module& module);
    BOOL OnInitDialog() override;

    const std::string& GetCommandName() const { return commandName_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    const std::vector<itemdlg::ListRow>& Rows() const { return rows_; }

  private:
    const CItemInfoArray* items_;
    std::string commandName_;
    std::vector<std::string> columns_;
    std::vector<itemdlg::ListRow> rows_;
};

}  // namespace SHARED_ITEMS_NS
