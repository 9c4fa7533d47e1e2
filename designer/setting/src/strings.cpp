#include "designer/setting/strings.h"

#include <mutex>

#include "designer/strings.h"

namespace designer {

void RegisterSettingStrings() {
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
        m.AddString(kIdsColumnNotInCatalog,
                    "列 '%1' がデータベースに見つからないため、設定ウィンドウに設定できません。");
    });
}

}  // namespace designer
