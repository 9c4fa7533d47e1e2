/*
 * Holds the frame's command table, its toolbar image table and its menu layouts, and loads them
 * into a ui::Module. Each command carries menu text, with an optional tab and shortcut, and a
 * prompt made of status text, a newline, then a tooltip. Both tables are built once and sorted by
 * id so FindCommandText and FindCommandImage can binary-search them. The menu builders look up
 * each command's menu text in the command table as they assemble popups. AddFrameResources
 * registers every prompt, the extra strings and every menu variant, once per module.
 */
#include "app/frame/resources.h"

#include <algorithm>

namespace app {

namespace {

using T = ui::MenuItemTemplate;

// Menu text, then "status\ntip". The accelerators are those the commands'
// handlers are known by.
const std::vector<CommandText> kCommands = [] {
    // Order here does not matter, because the table is sorted after the generated entries are
    // appended.
    std::vector<CommandText> v = {
        {30000, "中央寄せ", "選択したオブジェクトの文字列を中央に寄せます\n中央寄せ"},
        {30001, "左寄せ", "選択したオブジェクトの文字列を左に寄せます\n左寄せ"},
        {30002, "右寄せ", "選択したオブジェクトの文字列を右に寄せます\n右寄せ"},
        {30015, "全削除(&A)", "コマンドをすべて削除します\n全削除"},
        {30016, "カスタマイズ(&C)...", "コマンドの名前と順序を変更します\nカスタマイズ"},
        {30017, "削除(&D)", "現在のコマンドを削除します\n削除"},
        {30018, "登録(&R)...", "現在のコマンドを登録します\n登録"},
        {30019, "Excelフォーム編集(&L)", "Excelフォームを編集します\nExcelフォーム"},
        {30020, "フォーム編集(&F)", "フォームを編集します\nフォーム"},
        {30021, "", "コマンドを選択します\nコマンド"},
        {30022, "新規(&N)", "新しいコマンドを作成します\n新規"},
        {30023, "次へ(&J)\tCtrl+E", "次のコマンドを表示します\n次へ"},
        {30024, "画面(&V)", "検索結果を画面に出力します\n出力先"},
        {30025, "アプリケーション(&A)", "検索結果をアプリケーションに出力します\nアプリケーション"},
        {30026, "クリップボード(&C)", "検索結果をクリップボードに出力します\nクリップボード"},
        {30027, "ファイル(&F)", "検索結果をファイルに出力します\nファイル"},
        {30029, "前へ(&P)\tCtrl+B", "前のコマンドを表示します\n前へ"},
        {30035, "左右に整列(&D)", "オブジェクトを左右に等間隔で並べます\n左右に整列"},
        {30036, "上下に整列(&S)", "オブジェクトを上下に等間隔で並べます\n上下に整列"},
        {30039, "削除(&D)", "フォームを削除します\nフォーム削除"},
        {30040, "登録(&R)", "フォームを登録します\nフォーム登録"},
        {30041, "名前を付けて登録(&A)...", "フォームに名前を付けて登録します\n名前を付けて登録"},
        {30042, "新規(&N)...", "新しいフォームを作成します\n新規フォーム"},
        {30043, "開く(&O)...", "フォームを開きます\nフォームを開く"},
        {30045, "見出しの追加(&H)", "見出しを追加します\n見出し"},
        {30046, "イメージの追加(&I)", "イメージを追加します\nイメージ"},
        {30047, "線の追加(&L)", "線を追加します\n線"},
        {30048, "矩形の追加(&R)", "矩形を追加します\n矩形"},
        {30049, "プロパティ(&I)...\tAlt+Enter", "オブジェクトのプロパティを設定します\nプロパティ"},
        {30051, "選択項目を削除(&S)", "選択した項目を削除します\n項目削除"},
        {30052, "選択列追加(&T)", "選択した列を設定ウィンドウに追加します\n列追加"},
        {30053, "", "表ウィンドウに表示されている表を削除する\n表削除"},
        {30054, "", "表ウィンドウに表を追加する\n表追加"},
        {30055, "接続(&T)...", "データベースに接続します\n接続"},
        {30056, "切断(&D)", "データベースとの接続を切断します\n切断"},
        {30061, "記憶した設定で接続(&M)...",
         "記憶した設定でデータベースに接続します\n記憶した設定で接続"},
        {30062, "ファイルのプロパティ(&R)...",
         "コマンドファイルのプロパティを表示します\nプロパティ"},
        {30063, "ホーム(&H)\tAlt+Home", "メイン画面に戻ります\nホーム"},
        {30064, "太字", "文字を太字にします\n太字"},
        {30065, "", "フォントを選択します\nフォント"},
        {30066, "斜体", "文字を斜体にします\n斜体"},
        {30067, "", "フォントサイズを選択します\nサイズ"},
        {30070, "Vantor Webサイトへ(&W)", "Vantor のWebサイトを開きます\nWebサイト"},
        {30071, "下揃え(&B)\tCtrl+↓", "オブジェクトの下端を揃えます\n下揃え"},
        {30072, "左揃え(&L)\tCtrl+←", "オブジェクトの左端を揃えます\n左揃え"},
        {30073, "左右中央揃え(&H)\tShift+F9", "オブジェクトを左右中央に揃えます\n左右中央揃え"},
        {30074, "右揃え(&R)\tCtrl+→", "オブジェクトの右端を揃えます\n右揃え"},
        {30075, "上下中央揃え(&V)\tF9", "オブジェクトを上下中央に揃えます\n上下中央揃え"},
        {30076, "上揃え(&T)\tCtrl+↑", "オブジェクトの上端を揃えます\n上揃え"},
        {30078, "両方(&B)", "幅と高さを揃えます\n幅と高さ"},
        {30079, "高さ(&H)", "高さを揃えます\n高さ"},
        {30080, "幅(&W)", "幅を揃えます\n幅"},
        {30081, "背面へ移動(&B)", "オブジェクトを一つ背面へ移動します\n背面へ"},
        {30082, "前面へ移動(&F)", "オブジェクトを一つ前面へ移動します\n前面へ"},
        {30083, "最背面へ移動(&K)", "オブジェクトを最背面へ移動します\n最背面へ"},
        {30084, "最前面へ移動(&T)", "オブジェクトを最前面へ移動します\n最前面へ"},
        {30085, "タブオーダー自動設定(&U)", "タブオーダーを自動で設定します\nタブオーダー自動設定"},
        {30086, "タブオーダー(&B)", "タブオーダーを設定します\nタブオーダー"},
        {30087, "テスト(&T)\tCtrl+T", "フォームをテストします\nテスト"},
        {30089, "キー(&K)", "キーでデータを削除するモードにします\nキー削除"},
        {30090, "一括(&L)", "条件に該当するデータを一括で削除するモードにします\n一括削除"},
        {30091, "挿入(&I)", "データを挿入するモードにします\n挿入"},
        {30094, "検索(&S)", "データを検索するモードにします\n検索"},
        {30095, "キー(&K)", "キーでデータを更新するモードにします\nキー更新"},
        {30096, "一括(&L)", "条件に該当するデータを一括で更新するモードにします\n一括更新"},
        {30101, "", "オブジェクトを選択する\n選択"},
        {30105, "追加(&A)", "レコードを追加します\n追加"},
        {30106, "前へ(&B)\tCtrl+L", "前のレコードへ移動します\n前へ"},
        {30107, "最後へ(&O)\tCtrl+End", "最後のレコードへ移動します\n最後へ"},
        {30108, "画面切り替え(&C)\tF5", "シートとフォームを切り替えます\n画面切り替え"},
        {30109, "コマンド情報(&N)...", "コマンドの情報を表示します\nコマンド情報"},
        {30110, "削除指定(&M)\tCtrl+M", "レコードを削除対象にします\n削除指定"},
        {30112, "次へ(&F)\tCtrl+K", "次のレコードへ移動します\n次へ"},
        {30113, "CSV(&C)...", "CSVファイルを取り込みます\nCSV"},
        {30114, "ジャンプ(&G)...\tCtrl+G", "指定したレコードへ移動します\nジャンプ"},
        {30115, "", "現在のレコード\nレコード"},
        {30116, "", "レコードを移動します\n移動"},
        {30117, "処理実行(&X)\tCtrl+F12", "挿入・削除・更新を実行します\n処理実行"},
        {30118, "再検索(&R)\tF12", "もう一度検索します\n再検索"},
        {30119, "SQL(&Q)...", "SQLを編集します\nSQL"},
        {30120, "最初へ(&T)\tCtrl+Home", "最初のレコードへ移動します\n最初へ"},
        {30121, "一括削除実行(X)\tShift+F12",
         "条件に該当するデータを一括で削除します\n一括削除実行"},
        {30122, "", "レコード件数\n件数"},
        {30123, "レコード(&S)\tF12", "検索してレコードを表示します\nレコード"},
        {30124, "レコード件数(&N)", "レコードの件数を数えます\n件数"},
        {30125, "SQL(&Q)...", "SQLを編集します\nSQL"},
        {30126, "レコード画面(&R)", "レコード画面を表示します\nレコード画面"},
        {30127, "データベース名登録(&D)...", "データベース名を登録します\nデータベース名登録"},
        {30128, "データベースツリー(&B)", "データベースツリーの表示を切り替えます\nツリー"},
        {30129, "オプション(&O)...", "オプションを設定します\nオプション"},
        {30130, "各ツールバーのボタンの文字列の表示",
         "ツールバーのボタンに文字列を表示します\nボタンの文字列"},
        {30132, "コマンド", "コマンドツールバーの表示を切り替えます\nコマンド"},
        {30133, "編集", "編集ツールバーの表示を切り替えます\n編集"},
        {30134, "デフォルトフォーム(&F)", "デフォルトフォームを表示します\nデフォルトフォーム"},
        {30135, "書式設定", "書式設定ツールバーの表示を切り替えます\n書式設定"},
        {30136, "レイアウト設定", "レイアウト設定ツールバーの表示を切り替えます\nレイアウト設定"},
        {30137, "オブジェクト", "オブジェクトツールバーの表示を切り替えます\nオブジェクト"},
        {30139, "レコード", "レコードツールバーの表示を切り替えます\nレコード"},
        {30140, "検索", "検索ツールバーの表示を切り替えます\n検索"},
        {30141, "シート(&S)", "シートを表示します\nシート"},
        {30142, "画面から削除(&E)", "レコードを画面から削除します\n画面から削除"},
        {30143, "インプレース編集", "シートの中で編集します\nインプレース編集"},
        {30144, "レコード処理", "処理実行ツールバーの表示を切り替えます\nレコード処理"},
        {30145, "プロパティ(&I)...", "列の一覧を表示します\nプロパティ"},
        {30150, "出力先詳細(&T)...", "出力先の詳細を設定します\n出力先詳細"},
        {30151, "全項目を削除(&A)", "すべての項目を削除します\n全項目削除"},
        {30152, "全項目の設定・条件を削除(&L)", "すべての項目の設定と条件を削除します\n全設定削除"},
        {30153, "選択項目の設定・条件を削除(&C)", "選択した項目の設定と条件を削除します\n設定削除"},
        {30154, "移動", "移動ツールバーの表示を切り替えます\n移動"},
        {30156, "表結合全解除(&R)", "すべての表結合を解除します\n表結合全解除"},
        {30159, "マクロ編集(&M)...", "メニューマクロを編集します\nマクロ編集"},
        {30189, "前に戻る(&B)\tAlt+←", "マクロの前の手順に戻ります\n前に戻る"},
        {30190, "次に進む(&F)\tAlt+→", "マクロの次の手順に進みます\n次に進む"},
        {30193, "検索条件入力フォーム(&V)...",
         "検索条件入力フォームを作成します\n検索条件入力フォーム"},
        {30199, "昇順(&A)", "昇順に並べ替えます\n昇順"},
        {30202, "検索履歴(&H)", "検索履歴の表示を切り替えます\n検索履歴"},
        {30203, "履歴に追加(&D)...", "検索条件を履歴に追加します\n履歴に追加"},
        {30204, "降順(&D)", "降順に並べ替えます\n降順"},
        {30205, "インポート(&I)...", "コマンドを取り込みます\nインポート"},
        {30206, "XML(&X)...", "XMLファイルを取り込みます\nXML"},
        {30211, "目次(&H)", "ヘルプの目次を表示します\n目次"},
        {30212, "絞込み検索(&W)\tAlt+F12", "検索結果を絞り込みます\n絞込み検索"},
        {30214, "表結合情報(&I)", "表結合の情報を表示します\n表結合情報"},
        {30216, "コメント(&H)...", "コマンドのコメントを編集します\nコメント"},
        {30221, "整列(&A)", "表ウィンドウを整列します\n整列"},
        {30222, "現在のウィンドウ位置を保存(&S)", "表ウィンドウの位置を保存します\n位置を保存"},
        {31014, "結合解除(&F)", "表結合を解除します\n結合解除"},
        {33111, "アプリケーション(&A)...", "アプリケーションへ出力します\nアプリケーション"},
        {33112, "ファイル(&F)...", "ファイルへ出力します\nファイル"},
        {35001, "Vantor ユーザーズマニュアル(&M)", "ユーザーズマニュアルを開きます\nマニュアル"},
        {57600, "新規作成(&N)...\tCtrl+N", "新しいコマンドファイルを作成します\n新規作成"},
        {57601, "開く(&O)...\tCtrl+O", "コマンドファイルを開きます\n開く"},
        {57603, "上書き保存(&S)\tCtrl+S", "コマンドファイルを上書き保存します\n上書き保存"},
        {57604, "名前を付けて保存(&A)...",
         "コマンドファイルに名前を付けて保存します\n名前を付けて保存"},
        {57632, "削除(&D)\tDel", "選択したものを削除します\n削除"},
        {57634, "コピー(&C)\tCtrl+C", "選択したものをコピーします\nコピー"},
        {57635, "切り取り(&T)\tCtrl+X", "選択したものを切り取ります\n切り取り"},
        {57636, "文字列検索(&S)...\tCtrl+F", "文字列を検索します\n文字列検索"},
        {57637, "貼り付け(&P)\tCtrl+V", "クリップボードの内容を貼り付けます\n貼り付け"},
        {57641, "文字列置換(&E)...\tCtrl+H", "文字列を置換します\n文字列置換"},
        {57642, "すべて選択(&L)\tCtrl+A", "すべてを選択します\nすべて選択"},
        {57643, "元に戻す(&U)\tCtrl+Z", "直前の操作を元に戻します\n元に戻す"},
        {57644, "やり直し(&R)\tCtrl+Y", "元に戻した操作をやり直します\nやり直し"},
        {57664, "Vantor のバージョン情報(&A)...", "バージョン情報を表示します\nバージョン情報"},
        {57665, "Vantorを終了する(&X)", "Vantor を終了します\n終了"},
        {59392, "標準", "標準ツールバーの表示を切り替えます\n標準"},
        {59393, "ステータスバー", "ステータスバーの表示を切り替えます\nステータスバー"},
    };
    // The fourteen join types; the tenth and later take letters as mnemonics.
    static const std::vector<std::string> joins = [] {
        // Static keeps these strings alive for the whole run, so the c_str pointers handed to the
        // table below stay valid.
        std::vector<std::string> texts;
        for (int i = 1; i <= 14; ++i) {
            const std::string key =
                i < 10 ? std::to_string(i) : std::string(1, static_cast<char>('A' + i - 10));
            texts.push_back("結合" + std::to_string(i) + "(&" + key + ")");
        }
        return texts;
    }();
    // Join ids run from ID_JOIN_FIRST to ID_JOIN_FIRST + 13, one per text.
    for (int i = 0; i < 14; ++i)
        v.push_back({ID_JOIN_FIRST + i, joins[i].c_str(), "表の結合方法を選択します\n表結合"});
    // The entries of both recent-file lists, sixteen each, open the file they
    // name; their menu texts are the lists' own.
    for (UINT id = ID_FILE_MRU_FIRST; id < ID_MACRO_MRU_FIRST + 16; ++id)
        v.push_back({id, "", "指定のファイルを開く"});
    // FindCommandText's lower_bound depends on this ascending order; if two entries share an id,
    // it finds the first.
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return v;
}();

// An id absent from the table still yields a command item, with empty text.
T C(UINT id) {
    const CommandText* t = FindCommandText(id);
    return T::Command(id, t ? t->menu : "");
}
T S() {
    return T::Separator();
}
T P(std::string text, std::vector<T> items) {
    return T::Popup(std::move(text), std::move(items));
}
std::vector<T> Ids(std::initializer_list<UINT> ids) {
    std::vector<T> items;
    // A zero id stands for a separator, so a list like {a, b, 0, c} reads as a menu.
    for (UINT id : ids) items.push_back(id ? C(id) : S());
    return items;
}

T HelpMenu() {
    return P("ヘルプ(&H)", Ids({30211, 35001, 30070, 0, 57664}));
}
T ToolsMenu() {
    return P("ツール(&T)", Ids({30129, 30127, 0, 30128, 30159}));
}
// The view menu carries the bar toggles of the screen, as the bar menu does.
T ViewMenu(std::vector<T> bars) {
    // The toolbar-text toggle always ends the view menu, after a separator.
    bars.push_back(S());
    bars.push_back(C(ID_TOOLBAR_TEXT));
    return P("表示(&V)", std::move(bars));
}

// searchOnly drops the mode popup. plainView replaces the list of join types with a single join
// entry, join info and a table-arrangement popup.
std::vector<T> MainMenu(bool searchOnly, bool plainView) {
    std::vector<T> m;
    // Each recent-file popup starts with one placeholder at its list's first id. Its text is given
    // here rather than looked up, because those table entries have empty menu text.
    m.push_back(P(
        "ファイル(&F)",
        {C(57600), C(57601), C(57603), C(57604), S(), C(30055), C(30061), C(30056), S(), C(30062),
         S(),
         P("最近使ったコマンドファイル(&C)", {T::Command(ID_FILE_MRU_FIRST, "最近使ったファイル")}),
         P("最近使ったマクロファイル(&L)", {T::Command(ID_MACRO_MRU_FIRST, "最近使ったファイル")}),
         S(), C(ID_APP_EXIT)}));
    m.push_back(P("編集(&E)", Ids({30052, 30051, 30151, 0, 30153, 30152})));
    m.push_back(P("検索(&S)", {C(30125), C(30123), C(30124), C(30126), C(30121), S(),
                               P("出力先(&O)", Ids({30024, 30025, 30027, 30026, 0, 30150}))}));
    m.push_back(P("コマンド(&C)", Ids({30022, 30018, 30017, 30015, 0, 30029, 30023, 0, 30016, 30205,
                                       0, 30020, 30019, 0, 30216})));
    if (plainView) {
        m.push_back(P("表結合(&J)", {T::Command(ID_JOIN_FIRST, "表結合(&J)..."), C(30214), S(),
                                     P("表の配置(&G)", Ids({30221, 30222}))}));
    } else {
        std::vector<T> joins;
        // Lists every join type from ID_JOIN_FIRST through ID_JOIN_LAST, followed by cancel and
        // remove-all.
        for (UINT id = ID_JOIN_FIRST; id <= ID_JOIN_LAST; ++id) joins.push_back(C(id));
        joins.push_back(S());
        joins.push_back(C(ID_JOIN_CANCEL));
        joins.push_back(C(30156));
        m.push_back(P("表結合(&J)", std::move(joins)));
    }
    if (!searchOnly) {
        m.push_back(P("モード(&M)", {C(30094), C(30091), P("削除(&D)", Ids({30089, 30090})),
                                     P("更新(&U)", Ids({30095, 30096}))}));
    }
    m.push_back(ViewMenu(Ids({59392, 30132, 30140, 0, 59393})));
    m.push_back(ToolsMenu());
    m.push_back(HelpMenu());
    return m;
}

// sheetForm drops the insert popup and the arrange, order and tab-order layout entries, and uses
// the shorter bar list in the view menu.
std::vector<T> FormMenu(bool sheetForm) {
    std::vector<T> m;
    m.push_back(P("ファイル(&F)", Ids({30042, 30193, 30043, 0, 30040, 30041, 30039, 0, 30063})));
    m.push_back(
        P("編集(&E)", Ids({57643, 57644, 0, 57635, 57634, 57637, 57632, 0, 57642, 0, 30049})));
    if (!sheetForm) m.push_back(P("挿入(&I)", Ids({30045, 30047, 30048, 30046})));
    std::vector<T> layout = {P("揃え(&A)", Ids({30072, 30074, 30073, 30076, 30071, 30075})),
                             P("サイズ(&S)", Ids({30080, 30079, 30078}))};
    if (!sheetForm) {
        layout.push_back(P("整列(&R)", Ids({30035, 30036})));
        layout.push_back(P("順序(&O)", Ids({30084, 30083, 30082, 30081})));
        layout.push_back(S());
        layout.push_back(C(30086));
        layout.push_back(C(30085));
    }
    // The test command ends the layout popup in both variants.
    layout.push_back(S());
    layout.push_back(C(30087));
    m.push_back(P("レイアウト(&L)", std::move(layout)));
    m.push_back(ViewMenu(sheetForm ? Ids({30133, 30136, 0, 59393})
                                   : Ids({30133, 30137, 30135, 30136, 0, 59393})));
    m.push_back(HelpMenu());
    return m;
}

// macro is 0 for a plain record screen. A value of 1 drops the add, mark-delete,
// remove-from-screen and execute commands. Any nonzero value adds the back/forward popup and the
// move-bar toggle. The mode popup appears only when both searchOnly and macro are unset.
std::vector<T> RecordMenu(bool searchOnly, int macro) {
    std::vector<T> m;
    m.push_back(P("ファイル(&F)",
                  {C(30063), S(), P("インポート(&I)", Ids({30113, 30206})),
                   P("エクスポート(&E)", Ids({33112, 33111})), S(), C(30109), S(), C(57665)}));
    m.push_back(P("編集(&E)",
                  Ids({57643, 57644, 0, 57635, 57634, 57637, 0, 57636, 57641, 0, 30143, 30145})));
    // The record list starts with navigation and jump commands, then a separator.
    std::vector<T> records = Ids({30120, 30106, 30112, 30107, 30114, 0});
    if (macro != 1) {
        for (UINT id : {30105u, 30110u, 30142u}) records.push_back(C(id));
        records.push_back(S());
    }
    for (UINT id : {30118u, 30212u, 30119u}) records.push_back(C(id));
    if (macro != 1) records.push_back(C(30117));
    records.push_back(S());
    // Uses the same zero-for-separator rule as Ids, written out so it appends to the existing
    // list.
    for (UINT id : {30199u, 30204u, 0u, 30203u, 30202u}) records.push_back(id ? C(id) : S());
    m.push_back(P("レコード(&R)", std::move(records)));
    if (macro) m.push_back(P("移動(&G)", Ids({30189, 30190})));
    std::vector<T> view = Ids({30108, 30141, 30134, 0});
    for (UINT id : macro ? std::vector<UINT>{30154, 30133, 30139, 30144}
                         : std::vector<UINT>{30133, 30139, 30144})
        view.push_back(C(id));
    view.push_back(S());
    view.push_back(C(59393));
    m.push_back(ViewMenu(std::move(view)));
    if (!searchOnly && !macro) {
        m.push_back(P("モード(&M)", {C(30094), C(30091), P("削除(&D)", Ids({30089, 30090})),
                                     P("更新(&U)", Ids({30095, 30096}))}));
    }
    m.push_back(HelpMenu());
    return m;
}

// Each image is a short label and a color for its command's button, sorted by id like kCommands so
// FindCommandImage can binary-search it.
const std::vector<CommandImage> kImages = [] {
    std::vector<CommandImage> v = {
        {30000, "中", RGB(0, 96, 160)},    {30001, "左", RGB(0, 96, 160)},
        {30002, "右", RGB(0, 96, 160)},    {30017, "削", RGB(176, 32, 32)},
        {30018, "登", RGB(0, 128, 64)},    {30021, "コ", RGB(64, 64, 64)},
        {30022, "新", RGB(0, 128, 64)},    {30023, "▶", RGB(32, 96, 192)},
        {30024, "画", RGB(96, 64, 160)},   {30025, "ア", RGB(96, 64, 160)},
        {30026, "ク", RGB(96, 64, 160)},   {30027, "フ", RGB(96, 64, 160)},
        {30029, "◀", RGB(32, 96, 192)},    {30045, "見", RGB(160, 96, 0)},
        {30046, "像", RGB(160, 96, 0)},    {30047, "線", RGB(160, 96, 0)},
        {30048, "□", RGB(160, 96, 0)},     {30055, "接", RGB(0, 128, 64)},
        {30056, "断", RGB(176, 32, 32)},   {30063, "⌂", RGB(32, 96, 192)},
        {30064, "B", RGB(48, 48, 48)},     {30065, "F", RGB(48, 48, 48)},
        {30066, "I", RGB(48, 48, 48)},     {30067, "S", RGB(48, 48, 48)},
        {30071, "下", RGB(0, 112, 112)},   {30072, "左", RGB(0, 112, 112)},
        {30074, "右", RGB(0, 112, 112)},   {30076, "上", RGB(0, 112, 112)},
        {30078, "両", RGB(112, 80, 0)},    {30079, "高", RGB(112, 80, 0)},
        {30080, "幅", RGB(112, 80, 0)},    {30081, "背", RGB(80, 80, 128)},
        {30082, "前", RGB(80, 80, 128)},   {30083, "最背", RGB(80, 80, 128)},
        {30084, "最前", RGB(80, 80, 128)}, {30087, "テ", RGB(0, 128, 64)},
        {30101, "↖", RGB(48, 48, 48)},     {30106, "◀", RGB(32, 96, 192)},
        {30107, "▶|", RGB(32, 96, 192)},   {30108, "切", RGB(96, 64, 160)},
        {30110, "×", RGB(176, 32, 32)},    {30112, "▶", RGB(32, 96, 192)},
        {30115, "No", RGB(64, 64, 64)},    {30116, "⇔", RGB(64, 64, 64)},
        {30117, "実", RGB(176, 32, 32)},   {30118, "再", RGB(0, 128, 64)},
        {30119, "Q", RGB(0, 96, 160)},     {30120, "|◀", RGB(32, 96, 192)},
        {30122, "件", RGB(64, 64, 64)},    {30123, "検", RGB(0, 128, 64)},
        {30124, "数", RGB(0, 128, 64)},    {30125, "Q", RGB(0, 96, 160)},
        {30126, "レ", RGB(96, 64, 160)},   {30128, "木", RGB(0, 112, 112)},
        {30150, "出", RGB(96, 64, 160)},   {30189, "←", RGB(32, 96, 192)},
        {30190, "→", RGB(32, 96, 192)},    {30199, "↑", RGB(0, 96, 160)},
        {30202, "履", RGB(0, 96, 160)},    {30203, "追", RGB(0, 96, 160)},
        {30204, "↓", RGB(0, 96, 160)},     {31014, "解", RGB(176, 32, 32)},
        {57600, "新", RGB(0, 128, 64)},    {57601, "開", RGB(160, 96, 0)},
        {57603, "保", RGB(32, 96, 192)},   {57632, "削", RGB(176, 32, 32)},
        {57634, "写", RGB(48, 48, 48)},    {57635, "切", RGB(48, 48, 48)},
        {57637, "貼", RGB(48, 48, 48)},    {57643, "戻", RGB(32, 96, 192)},
        {57644, "進", RGB(32, 96, 192)},
    };
    // Static for the same reason as the join texts, so the c_str pointers stay valid. Join i gets
    // its number as a label, from 1 to 14.
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 14; ++i) n.push_back(std::to_string(i));
        return n;
    }();
    for (int i = 0; i < 14; ++i)
        v.push_back({ID_JOIN_FIRST + i, numbers[i].c_str(), RGB(0, 112, 112)});
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return v;
}();

}  // namespace

const std::vector<CommandText>& CommandTexts() {
    return kCommands;
}

const CommandText* FindCommandText(UINT id) {
    // Binary search over the sorted table; returns null when the id is absent, never an entry for
    // a nearby id.
    const auto it = std::lower_bound(kCommands.begin(), kCommands.end(), id,
                                     [](const CommandText& t, UINT v) { return t.id < v; });
    return it != kCommands.end() && it->id == id ? &*it : nullptr;
}

// The same search over the image table.
const CommandImage* FindCommandImage(UINT id) {
    const auto it = std::lower_bound(kImages.begin(), kImages.end(), id,
                                     [](const CommandImage& t, UINT v) { return t.id < v; });
    return it != kImages.end() && it->id == id ? &*it : nullptr;
}

std::string TipOf(std::string_view prompt) {
    // The tip is everything after the first newline: "Status\nTip" gives "Tip", and a prompt with
    // no newline gives an empty tip.
    const auto lf = prompt.find('\n');
    return lf == std::string_view::npos ? std::string() : std::string(prompt.substr(lf + 1));
}

std::string StatusOf(std::string_view prompt) {
    // Everything before the first newline, or the whole prompt when there is none, because substr
    // with npos takes the rest.
    return std::string(prompt.substr(0, prompt.find('\n')));
}

std::string AcceleratorOf(std::string_view menuText) {
    return SplitMenuText(menuText).accelerator;
}

MenuText SplitMenuText(std::string_view text) {
    // Splits at the last tab: "Next(&J)\tCtrl+E" gives text "Next(&J)" and accelerator "Ctrl+E".
    // With no tab, the accelerator is empty.
    const auto tab = text.rfind('\t');
    if (tab == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, tab)), std::string(text.substr(tab + 1))};
}

void AddFrameResources(ui::Module& module) {
    // The main menu's presence marks a module as already filled, so a second call adds nothing.
    // The check relies on IDR_MENU_MAIN being added below.
    if (module.FindMenu(IDR_MENU_MAIN)) return;
    // Every prompt is stored under its id, including the generated join and recent-file entries.
    for (const CommandText& t : kCommands) module.AddString(t.id, t.prompt);
    module.AddString(35060, "オプション");
    module.AddString(35061, "標準");
    module.AddString(35062, "コマンド");
    module.AddString(35063, "書式設定");
    module.AddString(35064, "レイアウト設定");
    module.AddString(35065, "レコード");
    module.AddString(35066, "オブジェクト");
    module.AddString(35067, "編集");
    module.AddString(35068, "検索");
    module.AddString(35091, "移動");
    module.AddString(35136, "処理実行");
    // %s and %d are printf-style fields; the %1 below is a positional insert.
    module.AddString(IDS_FORM_ITEM, "%s(&%d)");
    module.AddString(35077, "件数検索中…");
    module.AddString(IDS_ENTRY_STATION, "%1名登録(&D)...");
    module.AddString(35039, "画像処理モード");
    module.AddString(35019, "コマンド名は２４文字です");
    module.AddString(35046, "[デフォルトフォーム]");
    module.AddString(35033, "挿入 000件");
    module.AddString(35041, "更新 000件");
    module.AddString(35027, "削除 000件");

    // The four main-menu variants cover the combinations of searchOnly and plainView.
    module.AddMenu(IDR_MENU_MAIN_SEARCH, MainMenu(true, false));
    module.AddMenu(IDR_MENU_MAIN, MainMenu(false, false));
    module.AddMenu(IDR_MENU_MAIN_SEARCH_PLAIN, MainMenu(true, true));
    module.AddMenu(IDR_MENU_MAIN_PLAIN, MainMenu(false, true));
    module.AddMenu(IDR_MENU_FORM, FormMenu(false));
    module.AddMenu(IDR_MENU_SHEET_FORM, FormMenu(true));
    // The two macro menus differ only in the macro value, so only the second keeps add,
    // mark-delete and execute.
    module.AddMenu(IDR_MENU_RECORD_SEARCH, RecordMenu(true, 0));
    module.AddMenu(IDR_MENU_RECORD, RecordMenu(false, 0));
    module.AddMenu(IDR_MENU_MACRO, RecordMenu(true, 1));
    module.AddMenu(IDR_MENU_MACRO_MODE, RecordMenu(true, 2));
    module.AddMenu(IDR_MENU_OUTPUT, {P("出力先", Ids({30024, 30025, 30027, 30026}))});
    // The join drop-down holds only the first join id.
    module.AddMenu(IDR_MENU_JOIN, {P("結合", Ids({ID_JOIN_FIRST}))});
    module.AddMenu(IDR_MENU_SCREEN, {P("画面", Ids({ID_SHEET, 0, ID_DEFAULT_FORM}))});
    // Context menus for the toolbars, each listing bar toggles with the status-bar toggle last.
    module.AddMenu(IDR_BARMENU_MAIN, {P("メイン", Ids({59392, 30140, 30132, 0, 59393}))});
    module.AddMenu(IDR_BARMENU_FORM, {P("フォーム", Ids({30133, 30137, 30135, 30136, 0, 59393}))});
    module.AddMenu(IDR_BARMENU_SHEET_FORM, {P("Excelフォーム", Ids({30133, 30136, 0, 59393}))});
    module.AddMenu(IDR_BARMENU_RECORD, {P("レコード", Ids({30133, 30139, 30144, 0, 59393}))});
    module.AddMenu(IDR_BARMENU_MACRO,
                   {P("レコード（マクロ）", Ids({30154, 30133, 30139, 0, 59393}))});
}

}  // namespace app
