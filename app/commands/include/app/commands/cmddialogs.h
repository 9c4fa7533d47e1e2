#pragma once
// The dialogs that edit the command list of the open command file: the
// register dialog asks for the name the current command is registered
// under, the customize dialog reorders, renames and deletes commands in one
// go. Both only collect names; their callers change the control.
#include <string>
#include <vector>

#include "app/commands/cmdlistbox.h"
#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"

inline constexpr UINT IDD_CMD_ADD = 308;
inline constexpr int IDC_CMD_NAME = 1034;
inline constexpr UINT IDD_CMD_CUSTOMIZE = 310;
inline constexpr int IDC_CUSTOMIZE_NAME = 1037;
inline constexpr int IDC_CUSTOMIZE_LIST = 1036;
inline constexpr int IDC_CUSTOMIZE_RENAME = 1084;
inline constexpr int IDC_CUSTOMIZE_TOP = 1072;
inline constexpr int IDC_CUSTOMIZE_UP = 1135;
inline constexpr int IDC_CUSTOMIZE_DOWN = 1055;
inline constexpr int IDC_CUSTOMIZE_BOTTOM = 1132;
inline constexpr int IDC_CUSTOMIZE_DELETE = 1049;

// The longest command name in CP932 bytes.
inline constexpr int kCommandNameLimit = 64;

// Texts of the two dialogs.
inline constexpr char kNewCommandFormat[] = "新規コマンド%d";
inline constexpr char kEnterCommandName[] = "コマンド名を入力してください。";
inline constexpr char kTooLongFormat[] = "長さの制限を超えています。\n長さは半角%d文字までです。";
inline constexpr char kOverwriteFormat[] = "%1 はすでに存在します。\n上書きしますか？";
inline constexpr char kNameTaken[] =
    "すでに同じ名前が登録されています。\n別の名前を入力してください。";

// The refusal of a text longer than limit CP932 bytes.
std::string TooLongMessage(int limit);

class CCmdAddDlg : public CQorDialog2 {
  public:
    // proposed: the current command's name; empty proposes a new default
    // name.
    CCmdAddDlg(_DVantor* control, std::string proposed, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& GetName() const { return name_; }

    // The process-wide number of the next default name (1 at first).
    static WORD NextNumber();
    static void ResetNumber();

  private:
    _DVantor* control_;
    std::string name_;
    int ownIndex_ = -1;
};

class CCmdCustomizeDlg : public CQorDialog2 {
  public:
    CCmdCustomizeDlg(_DVantor* control, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    // The names in the new order and, for each, its starting position.
    void GetCommandOrder(std::vector<std::string>& names, std::vector<WORD>& positions) const {
        names = names_;
        positions = positions_;
    }
    CCmdDragListBox& List() { return list_; }

  private:
    void SetButtons();
    void OnSelChange();
    void MoveTo(int to);
    void OnDelete();
    void OnRename();

    _DVantor* control_;
    CCmdDragListBox list_;
    std::vector<std::string> names_;
    std::vector<WORD> positions_;
};
