// The control's string table.
#include "designer/strings.h"

#include <mutex>

namespace designer {

void RegisterControlStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        ui::Module& m = ui::Module::Get(kControlModuleName);
        m.SetTitle("Vantor");
        m.AddString(kIdsCommandList, "コマンドリスト");
        m.AddString(kIdsInsertUserSql, "挿入は、ユーザー作成コマンドでは行えません。");
        m.AddString(kIdsInsertJoined, "挿入は、表結合されていてはいけません。");
        m.AddString(kIdsInsertOther,
                    "挿入は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていては"
                    "いけません。");
        m.AddString(kIdsDeleteUserSql, "削除は、ユーザー作成コマンドでは行えません。");
        m.AddString(kIdsDeleteJoined, "削除は、表結合されていてはいけません。");
        m.AddString(kIdsDeleteOther,
                    "削除は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていては"
                    "いけません。");
        m.AddString(kIdsUpdateUserSql, "更新は、ユーザー作成コマンドでは行えません。");
        m.AddString(kIdsUpdateJoined, "更新は、表結合されていてはいけません。");
        m.AddString(kIdsEnterDatabase, "データベース名を入力してください。");
        m.AddString(kIdsEnterStation, "実行ステーション名を入力してください。");
        m.AddString(kIdsEnterServer, "サーハー名を入力してください。");
        m.AddString(kIdsEnterUser, "ユーザ名を入力してください。");
        m.AddString(kIdsNoSysUser, "SYSとSYSTEMのオーナー名は使えません。");
        m.AddString(kIdsDatabaseNameKeys, "データベース名に「;」「=」「{」「}」は使えません。");
        m.AddString(kIdsUpdateOther,
                    "更新は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていては"
                    "いけません。");
        m.AddString(kIdsOpenFilter,
                    "Vantor コマンドファイル(*.kqf)|*.kqf|Vantor マクロファイル(*.vmq)|*.vmq|"
                    "すべてのﾌｧｲﾙ (*.*)|*.*||");
        m.AddString(kIdsSaveFilter,
                    "Vantor コマンドファイル(*.kqf)|*.kqf|すべてのﾌｧｲﾙ (*.*)|*.*||");
        m.AddString(kIdsItemDatabase, "データベース名");
        m.AddString(kIdsItemStation, "ステーション名");
        m.AddString(kIdsItemServer, "サーバー名");
        m.AddString(kIdsItemDataSource, "データソース名");
        m.AddString(kIdsTableNotFound, "使用されている表が見つかりません。");
        m.AddString(kIdsWrongPassword,
                    "パスワードが違います。もう一度入力してください。\n"
                    "パスワードは大文字小文字が区別されます。");
        m.AddString(kIdsReadOnlyNoChange, "'%1' は読み取り専用のため、%2の変更はできません。");
        m.AddString(kIdsInUseNoChange, "'%1' は他で使用中のため、%2の変更はできません。");
        m.AddString(kIdsOpenReadOnly,
                    "'%1' は他のユーザーによって使用されています。\n読み取り専用で開きますか？");
        m.AddString(kIdsOverwriteOlder,
                    "'%1' は以前のバージョンのコマンドファイルです。\n"
                    "上書きすると、以前のバージョンの Vantorで使用できなくなります。\n"
                    "よろしいですか？");
        m.AddString(kIdsOtherServer,
                    "このコマンドファイルは現在のデータベース用ではありません。\n続けますか？");
        m.AddString(kIdpFailedToOpenDoc, "'%1' を開けません。");
        m.AddString(kIdpFailedInvalidPath,
                    "'%1' が見つかりません。\nファイル名とパスを確かめてください。");
        m.AddString(kIdpFailedAccessRead, "'%1' を読み込めません。アクセスが拒否されました。");
    });
}

ui::Module& ControlModule() {
    RegisterControlStrings();
    return ui::Module::Get(kControlModuleName);
}

std::string ControlString(UINT id) {
    return ControlModule().String(id);
}

}  // namespace designer
