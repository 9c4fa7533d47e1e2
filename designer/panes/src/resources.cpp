/*
 * Registers the two context menus of the command list and command tree panes, each a list of named
 * popups holding commands with Japanese labels and accelerator keys.
 */
#include "designer/panes/resources.h"

#include "designer/panes/commandlist.h"
#include "designer/panes/commandtree.h"

namespace designer::panes {

// Popup order matters: the command tree opens its Form, ExcelForm and Table popups by position, so
// they must stay in the order kTreeMenuForm, kTreeMenuExcelForm and kTreeMenuTable expect. The
// list menu's Table and Column popups both send kCmdAddSelectedColumns.
void AddCommandPaneMenus(ui::Module& m) {
    using T = ui::MenuItemTemplate;
    m.AddMenu(kCommandListMenu,
              {T::Popup("Window", {T::Command(kCmdIconView, "アイコン(&N)"),
                                   T::Command(kCmdDetailsView, "詳細(&D)")}),
               T::Popup("Table", {T::Command(kCmdAddSelectedColumns, "設定ウィンドウに追加(&S)")}),
               T::Popup("Column", {T::Command(kCmdAddSelectedColumns, "設定ウィンドウに追加(&S)")}),
               T::Popup("Form", {T::Command(kCmdEditForm, "編集(&E)"),
                                 T::Command(kCmdDeleteForm, "削除(&D)")}),
               T::Popup("ExcelForm", {T::Command(kCmdEditExcelForm, "編集(&E)"),
                                      T::Command(kCmdDeleteExcelForm, "削除(&D)")})});
    m.AddMenu(kCommandTreeMenu,
              {T::Popup("Form", {T::Command(kCmdNewForm, "新規作成(N)")}),
               T::Popup("ExcelForm", {T::Command(kCmdNewExcelForm, "新規作成(&N)")}),
               T::Popup("Table", {T::Command(kCmdAddTableColumns, "設定ウィンドウへ追加(&S)"),
                                  T::Command(kCmdRemoveTable, "表を削除(&D)")})});
}

}  // namespace designer::panes
