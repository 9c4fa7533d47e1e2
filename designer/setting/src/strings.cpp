/*
 * Registers the setting window's message strings and its context menu with the control module,
 * under the ids that the rest of the setting code looks them up by. The work runs inside a
 * one-time guard, so callers may invoke it on every use without adding duplicate entries. Strings
 * containing %1 or %2 are templates whose placeholders the caller fills. The menu is built from
 * item templates: one popup holding the delete commands of CQueryWnd, split into an all-items
 * group and a selected-items group.
 */
#include "designer/setting/strings.h"

#include <mutex>

#include "designer/setting/querywnd.h"
#include "designer/strings.h"
#include "ui/module.h"

namespace designer {

void RegisterSettingStrings() {
    // Being static, the flag outlives the call. call_once runs the lambda only on the first call;
    // later or concurrent callers return once that first run has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        ui::Module& m = ControlModule();
        m.AddString(
            kIdsUnjoinedTableColumns,
            "結合されていない表の列がありますが、設定ウィンドウに設定してもよろしいですか。");
        m.AddString(
            kIdsDistinctFirstOnly,
            "［重複なし］は、検索する先頭の項目にのみ指定できます\n現在の設定を解除します。");
        m.AddString(kIdsTooManyItems, "扱える列の最大数を超えています。");
        m.AddString(kIdsUnsupportedType, "列 '%1' は扱えない型（%2）です。");
        m.AddString(kIdsColumnNameTooLong, "列名の長さが制限を越えています。");
        m.AddString(kIdsColumnInUse,
                    "列 '%1' は%2で使用されています。\n削除してもよろしいですか？");
        m.AddString(
            kIdsDeleteAllItemsForms,
            "項目を全て削除します。よろしいですか？\n（使用されているフォームも削除されます）");
        m.AddString(kIdsVariableInUse,
                    "可変条件はフォームで使用されています。\n削除してもよろしいですか？");
        m.AddString(kIdsDeleteAllSettings,
                    "すべての列の設定・条件を削除します。\n使用されているフォームも削除されます。\n"
                    "よろしいですか？");
        m.AddString(kIdsDeleteAllItems, "項目を全て削除します。よろしいですか？");
        m.AddString(kIdsPlaceForm, "フォーム");
        m.AddString(kIdsPlaceVariableForm, "検索条件入力フォーム");
        m.AddString(kIdsHiddenItemName, "検索しない項目の項目名は変更できません。");
        m.AddString(kIdsGroupOthers, "集計指定されていない他の項目に、グループ指定を行いますか？");
        m.AddString(kIdsUngroupOthers, "他の項目のグループ指定を解除してもよろしいですか？");
        m.AddString(kIdsSettingSheet, "設定");
        m.AddString(kIdsEnterValue, "値を入力してください。");
        m.AddString(kIdsParenthesesUnbalanced, "括弧の数が合っていません。");
        m.AddString(kIdsChooseFromList, "リストから選択してください。");
        m.AddString(kIdsSubqueryNotFound, "指定されたコマンドが見つかりません。");
        m.AddString(kIdsSubqueryNestsCurrent,
                    "現在のコマンドが副問い合わせの中で指定されているため、設定できません。");
        m.AddString(kIdsDefaultBreaksRule, "デフォルト値が入力規則に違反しています。");
        using T = ui::MenuItemTemplate;
        // The menu is keyed by CQueryWnd::kContextMenu and holds a single popup. Its four commands
        // are split by a separator into whole-list and selection actions. An "&" before a letter
        // marks the access key.
        m.AddMenu(
            CQueryWnd::kContextMenu,
            {T::Popup("QueryWnd",
                      {T::Command(CQueryWnd::kCmdDeleteAllItems, "全項目を削除(&A)"),
                       T::Command(CQueryWnd::kCmdDeleteAllSettings, "全項目の設定・条件を削除(&L)"),
                       T::Separator(),
                       T::Command(CQueryWnd::kCmdDeleteSelectedItems, "選択項目を削除(&S)"),
                       T::Command(CQueryWnd::kCmdDeleteSelectedSettings,
                                  "選択項目の設定・条件を削除(&C)")})});
        m.AddString(kIdsColumnNotInCatalog,
                    "列 '%1' がデータベースに見つからないため、設定ウィンドウに設定できません。");
    });
}

}  // namespace designer
