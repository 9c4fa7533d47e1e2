// The join diagram's menu (221: a line, a box's list, the diagram, a box's
// caption) and its up-arrow cursor, drawn in code.
#include <mutex>
#include <string>
#include <vector>

#include "designer/joins/dialogs.h"
#include "designer/joins/joinwnd.h"
#include "designer/joins/strings.h"

namespace designer {

namespace {

using ui::MenuItemTemplate;

// Sixteen rows of sixteen characters. The hot spot passed to CursorFromPicture below, (7, 0), is
// the only '#' in the first row.
const std::vector<std::string> kUpArrowPicture = {
    "       #        ", "      #.#       ", "     #...#      ", "    #.....#     ",
    "   #.......#    ", "  #.........#   ", " #####...#####  ", "     #...#      ",
    "     #...#      ", "     #...#      ", "     #...#      ", "     #...#      ",
    "     #...#      ", "     #...#      ", "     #####      ", "                ",
};

}  // namespace

// Every CJoinTableWnd constructor calls this. Through call_once, only the first call registers
// anything, and a caller on another thread waits until that registration has finished.
void RegisterJoinResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterJoinDialogStrings();
        ui::Module& m = ControlModule();
        m.AddMenu(
            CJoinWnd::kMenuId,
            {MenuItemTemplate::Popup(
                 "Line", {MenuItemTemplate::Command(CJoinWnd::kCmdEditJoin, "結合(&J)"),
                          MenuItemTemplate::Command(CJoinWnd::kCmdCancelJoin, "結合解除(&C)")}),
             MenuItemTemplate::Popup("List",
                                     {MenuItemTemplate::Command(CJoinTableWnd::kCmdAddSelected,
                                                                "設定ウィンドウに追加(&S)")}),
             MenuItemTemplate::Popup(
                 "Diagram", {MenuItemTemplate::Command(CJoinWnd::kCmdJoinInfo, "結合情報(&I)"),
                             MenuItemTemplate::Command(CJoinWnd::kCmdArrange, "整列(&A)"),
                             MenuItemTemplate::Command(CJoinWnd::kCmdSavePositions,
                                                       "現在のウィンドウ位置を保存(&S)"),
                             MenuItemTemplate::Command(CJoinWnd::kCmdReloadTables,
                                                       "表情報を最新の情報に更新(&R)")}),
             MenuItemTemplate::Popup(
                 "Box",
                 {MenuItemTemplate::Command(CJoinTableWnd::kCmdAddAll, "設定ウィンドウに追加(&S)"),
                  MenuItemTemplate::Command(CJoinTableWnd::kCmdFindColumn, "列を検索(&F)..."),
                  MenuItemTemplate::Command(CJoinTableWnd::kCmdRefreshTable, "表を更新(&C)"),
                  MenuItemTemplate::Separator(),
                  MenuItemTemplate::Command(CJoinTableWnd::kCmdDelete, "削除(&D)")})});
        m.AddCursor(kCursorUpArrow, ui::CursorFromPicture(kUpArrowPicture, CPoint(7, 0)));
    });
}

}  // namespace designer
