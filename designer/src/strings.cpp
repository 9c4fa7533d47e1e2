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
