#pragma once
// The run-time macro menu: the macros of the open file as push buttons,
// radio buttons, a list or a combo box, picked by the user. The model lays
// the buttons out and answers the picks; the view places them as it says.
#include <functional>
#include <string>
#include <vector>

#include "core/commandfile.h"
#include "dialogs/qordialog2.h"
#include "ui/types.h"

namespace app {

class CMacroFile;

inline constexpr UINT IDD_MACRO_SELECT = 271;
inline constexpr UINT kMacroSelectHelp = 0x10023;
inline constexpr int IDC_MACRO_LIST = 1302;
inline constexpr int IDC_MACRO_COMBO = 1329;
inline constexpr int IDC_MACRO_EXECUTE = 1326;
inline constexpr int kFirstMacroButton = 1000;
inline constexpr int kFirstMacroRadio = 2000;

// Menu styles (DlgType).
inline constexpr int kMenuPushButtons = 0;
inline constexpr int kMenuRadioButtons = 1;
inline constexpr int kMenuList = 2;
inline constexpr int kMenuCombo = 3;

inline constexpr char kMacroListCaption[] = "マクロリスト";
inline constexpr char kMacroNameColumn[] = "マクロ名";
inline constexpr char kMacroOutputColumn[] = "出力先";
inline constexpr char kMacroCommandNotFound[] = "コマンドが見つかりません";
inline constexpr char kNoMacroSelected[] = "マクロが選択されていません。";

// What the layout measures with.
struct MacroMenuMetrics {
    int gap = 0;
    // Text size of each title, in the menu's order.
    std::vector<CSize> titles;
    // Text size of an empty title (radio buttons add it to the cell).
    CSize emptyTitle;
    // Width a radio button adds to its text: the check box and the font's
    // widest character.
    int radioExtra = 0;
    CSize closeButton;
    CSize executeButton;
    int cxDlgFrame = 0;
    int cyDlgFrame = 0;
    int cyCaption = 0;
};

struct MacroMenuLayout {
    int columns = 0;
    int rows = 0;
    // One rectangle per button, client coordinates.
    std::vector<CRect> buttons;
    CSize window;
    CPoint close;
    CPoint execute;
};

// The button grid of the push-button and radio-button styles. Counts below
// 1 count as 1; a grid too small for the macros grows along the direction
// (0: more rows, else more columns).
MacroMenuLayout LayoutMacroMenu(int style, int columns, int rows, int direction,
                                const MacroMenuMetrics& metrics);

class CMacroSelectDlg : public CQorDialog2 {
  public:
    // The window brought to the front when the menu opens (0: none).
    CMacroSelectDlg(CMacroFile& file, ICommandFile* commandFile, HWND bringForward = nullptr,
                    CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    // A double click in the list.
    void OnListDoubleClick(int index);

    const std::string& GetSelectedTitle() const { return selected_; }
    static void ResetLastPicked();
    static int LastPicked();
    // Brings a window to the front and shows it; nothing until the program
    // has windows of other applications to show.
    static void SetForegroundHandler(std::function<void(HWND)> handler);

    int Style() const { return style_; }
    const std::vector<std::string>& Titles() const { return titles_; }
    // The second column of the list style.
    const std::vector<std::string>& Outputs() const { return outputs_; }
    const MacroMenuLayout& Layout() const { return layout_; }
    // The measures the layout takes; the program's font unless a view gives
    // its own before the dialog opens.
    void SetMetrics(MacroMenuMetrics metrics) {
        metrics_ = std::move(metrics);
        haveMetrics_ = true;
    }

  private:
    MacroMenuMetrics DefaultMetrics() const;
    void Pick(int index);

    CMacroFile& file_;
    ICommandFile* commandFile_;
    HWND bringForward_;
    int style_ = kMenuPushButtons;
    std::vector<std::string> titles_;
    std::vector<std::string> outputs_;
    std::string selected_;
    MacroMenuMetrics metrics_;
    bool haveMetrics_ = false;
    MacroMenuLayout layout_;
};

}  // namespace app
