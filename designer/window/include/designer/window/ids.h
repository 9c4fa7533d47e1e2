#pragma once
// Identifiers of the designer control's window: its children, resources,
// commands, help contexts and private messages.
#include "ui/treectrl.h"
#include "ui/types.h"

namespace designer::window {

// Children.
inline constexpr UINT kDbTreeId = 1000;
inline constexpr UINT kTableWndId = 1001;
inline constexpr UINT kSettingWndId = 1002;
inline constexpr UINT kColumnTreeId = 1008;
inline constexpr UINT kSqlEditId = 1009;
inline constexpr UINT kCommandTreeId = 1010;
inline constexpr UINT kCommandListId = 1011;
inline constexpr UINT kJoinWndId = 1012;
inline constexpr UINT kRestrictWndId = 1013;
inline constexpr UINT kInfoTabId = 1014;
// The command information pane is a dialog; its slot goes by its template.
inline constexpr UINT kCommandInfoTemplate = 227;

// Resources: the image list of the trees and the join diagram, and the two
// splitter cursors.
inline constexpr UINT kImageListBitmap = 133;
inline constexpr int kImageListCount = 30;
inline constexpr int kImageSize = 16;
inline constexpr COLORREF kImageMask = 0xFF00FF;
inline constexpr UINT kCursorVerticalBar = 150;
inline constexpr UINT kCursorHorizontalBar = 151;

// Commands of the trees' context menus.
inline constexpr UINT kCmdAddTables = 32769;
inline constexpr UINT kCmdAddTableColumns = 32770;
inline constexpr UINT kCmdAddColumnItems = 32815;

// Help contexts by display mode.
inline constexpr UINT_PTR kHelpDesigner = 0x10100;
inline constexpr UINT_PTR kHelpResult = 0x10101;
inline constexpr UINT_PTR kHelpFormEditing = 0x10102;
inline constexpr UINT_PTR kHelpExcelForm = 0x10103;

// The SQL Server logon dialog asks for the data-source list: wParam and
// lParam point to std::vector<std::string> (names, descriptions), either null.
inline constexpr UINT kMsgDataSourceList = 0x8064;

// The tab texts of the tree area and of the table information.
inline constexpr const char* kTabDatabase = "データベース";
inline constexpr const char* kTabColumns = "列一覧";
inline constexpr const char* kTabCommands = "コマンド";
inline constexpr const char* kTabTableInfo = "表情報";
inline constexpr const char* kTabConstraints = "制約";

// The tree tabs: the database tree, the column tree (view style 1), the
// command tree (view style 0).
inline constexpr int kTreeTabDatabase = 0;
inline constexpr int kTreeTabColumns = 1;
inline constexpr int kTreeTabCommands = 2;

// The trees' context menus.
inline constexpr UINT kTreeMenu = 128;
inline constexpr UINT kTreeColumnMenu = 206;

// A pane's notification (WM_NOTIFY's lParam) and the codes the window takes
// from its panes: a right click in a tree, a new selection in the command
// tree, a new tab of the table information.
using ::NM_RCLICK;
using ::NMHDR;
using ::TVN_SELCHANGED;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);

// Command-tree item kinds that choose the information pane.
inline constexpr int kItemKindCommand = 0;
inline constexpr int kItemKindTable = 2;

}  // namespace designer::window
