// The control's string table.
#include "designer/strings.h"

#include <mutex>

#include "core/sqlcodes.h"
#include "ui/constants.h"

namespace designer {

namespace {

// The report page: an HTML 4.01 page in Shift_JIS that shows the report
// viewer control with a report form and its CSV data. Its placeholders are
// filled by the output to the report viewer.
constexpr const char* kReportPageTemplate =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<html lang=\"ja\">\r\n"
    "<head>\r\n"
    "<style type=\"text/css\">\r\n"
    "html,body { height: 100%; min-width: 100%; min-height: 100%; }\r\n"
    "</style>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
    "<meta http-equiv=\"x-ua-compatible\" content=\"IE=10\">\r\n"
    "<meta name=\"GENERATOR\" content=\"TOLQ Vantor ActiveX Control\">\r\n"
    "<title>{{Title}}</title>\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "<object id=\"SorelX\" height=\"100%\" width=\"100%\" classid=\"CLSID:{{CLSID}}\" "
    "viewastext></object>\r\n"
    "<script language=\"VBScript\">\r\n"
    "<!--\r\n"
    "SorelX.open(\"{{File}}\")\r\n"
    "SorelX.setData(\"{{CSV}}\")\r\n"
    "SorelX.PrintReport( {{PrintReport}} )\r\n"
    "-->\r\n"
    "</script>\r\n"
    "</body>\r\n"
    "</html>\r\n";

}  // namespace

// Fills the control module's table once per process. std::call_once makes every later call, and
// any concurrent first call, return without adding the strings again. Callers need not order their
// calls, because ControlModule and the control's constructor each call this first.
void RegisterControlStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The same kControlModuleName is passed to Module::Get in ControlModule, which is how
        // later lookups reach the strings added here.
        ui::Module& m = ui::Module::Get(kControlModuleName);
        m.SetTitle("Vantor");
        m.AddString(kIdsTooManyTables, "扱える表の最大数を越えています。");
        // Each of the three history entries holds two texts in one string, a longer one before the
        // newline and a shorter one after it.
        m.AddString(kIdHistorySortAscending, "昇順にソート\n昇順");
        m.AddString(kIdHistorySortDescending, "降順にソート\n降順");
        m.AddString(kIdHistoryDelete, "履歴の削除\n削除");
        m.AddString(kIdsCommandList, "コマンドリスト");
        m.AddString(kIdsPublicSynonym, "[PUBLIC:シノニム]");
        m.AddString(kIdsCommandTables, "使用している表");
        m.AddString(kIdsCommandForms, "フォーム");
        m.AddString(kIdsCommandExcelForms, "Excelフォーム");
        m.AddString(kIdsCommandProperties, "プロパティ");
        m.AddString(kIdsTableName, "表名");
        m.AddString(kIdsTableExplanation, "表説明");
        m.AddString(kIdsColumnName, "列名");
        m.AddString(kIdsColumnExplanation, "列説明");
        m.AddString(kIdsDataType, "データ型");
        m.AddString(kIdsSize, "サイズ");
        m.AddString(kIdsScale, "スケール");
        m.AddString(kIdsNull, "null");
        m.AddString(kIdsFormName, "フォーム名");
        m.AddString(kIdsFormKind, "種別");
        m.AddString(kIdsRecordForm, "レコードフォーム");
        m.AddString(kIdsVariableForm, "可変条件入力フォーム");
        m.AddString(kIdsYes, "Yes");
        m.AddString(kIdsNo, "No");
        m.AddString(kIdsBook, "Book");
        m.AddString(kIdsSheet, "Sheet");
        m.AddString(kIdsTableNameTooLong, "表名の長さが制限を越えています。");
        // The %1 and %2 markers in texts like this are filled by FormatControlString, one marker
        // per argument in order.
        m.AddString(kIdsTableInUse, "表 '%1' は使用されています。削除してもよろしいてすか？");
        m.AddString(kIdsDeleteForm, "フォーム「%1」を削除してもよろしいですか？");
        // FormatControlString only replaces %1 to %9, so %s and %d markers like this one pass
        // through it unchanged and must be filled by the caller's own formatting.
        m.AddString(kIdsDragNameRefused,
                    "表 %s は名前に使えない文字を含むか長すぎるため、ドラッグできません。");
        m.AddString(kIdsSelectOnlyRun, "SELECT文以外は実行できません。");
        m.AddString(kIdsInsertOnlyRun, "INSERT文以外は実行できません。");
        m.AddString(kIdsDeleteOnlyRun, "DELETE文以外は実行できません。");
        m.AddString(kIdsUpdateOnlyRun, "UPDATE文以外は実行できません。");
        m.AddString(kIdsEnterCommandName, "コマンド名を入力してください。");
        m.AddString(kIdsOverwriteCommand, "指定したコマンドはすでに存在します。\n上書きしますか？");
        m.AddString(kIdsEnterOutputFile, "出力先ファイル名を入力してください。");
        m.AddString(kIdsNoWorkFile, "作業ファイルを作成できません。");
        m.AddString(kIdsOutputFileError, "%s に書き込めません。");
        m.AddString(kIdsProgramIExplore, "IExplore.exe");
        m.AddString(kIdsProgram123, "123w.exe");
        m.AddString(kIdsProgramChrome, "chrome.exe");
        m.AddString(kIdsProgramRefused, "出力先のプログラム %s を起動しません。");
        m.AddString(kIdsProgramNotAbsolute, "プログラムは絶対パスで指定してください。");
        m.AddString(kIdsProgramMissing, "プログラムのファイルが見つかりません。");
        m.AddString(kIdsProgramNotFile, "プログラムが通常のファイルではありません。");
        m.AddString(kIdsProgramNotExecutable, "プログラムを実行する権限がありません。");
        m.AddString(kIdsSameColumnTwice,
                    "同一列が複数あるので、検索モード以外での検索はできません。");
        // The %d receives the display limit. It needs a printf-style formatter, because
        // FormatControlString would copy it literally.
        m.AddString(kIdsRecordLimit,
                    "レコード数が、画面に表示できる最大数 (%d) を越えました。検索を中止します。");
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
        m.AddString(kIdsUpdateOther,
                    "更新は、［演算］・［重複なし］・［グループ指定］のいずれも設定されていては"
                    "いけません。");
        // Each filter is a series of description and pattern pairs separated by '|' and ended by
        // "||". The open filter has three pairs and the save filter two.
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
        // The twelve messages of the SQL checks, in the order of their ids.
        static const char* const kChecks[] = {
            "検索しない項目に演算の指定はできません。",
            "検索しない項目にソート・演算の指定はできません。",
            "グループを指定した項目以外の設定項目は、集計関数を指定しなければなりません。",
            "グループを指定した項目は、演算の指定はできません。",
            "集計関数を指定する場合は、条件を指定できません。また、その他の項目は集計関数であ"
            "るかグループ指定されていなければなりません。",
            "［重複なし］を指定した場合は、設定できる項目は 8までです。",
            "件数検索で、項目に［重複なし］が指定されている場合は、検索される項目は 1つでなけれ"
            "ばなりません。",
            "グループ化の条件に［件数(D)］が指定されている場合、件数検索はできません。",
            "［重複なし］と［件数(D)］は、すべての項目の設定を合わせて、ただ 1つしか設定できませ"
            "ん。",
            "結合されていない表の列項目が、設定ウィンドウに設定されていてはなりません。",
            "結合されている表は、いずれかの列項目で１つにつながっていなければなりません。",
            "条件全体の括弧の数が合っていません。",
        };
        // The ids run consecutively, so kChecks[0] gets kIdsCheckSqlBase + 1 and kChecks[11] gets
        // base + 12. The count 12 must equal the array's length, or entries are dropped or read
        // past its end.
        for (UINT i = 0; i < 12; ++i) m.AddString(kIdsCheckSqlBase + 1 + i, kChecks[i]);
        m.AddString(kIdsSelectOnly, "SELECT文以外は登録できません。");
        m.AddString(kIdsOracleFile, "'%1' は Oracle版 Vantorのコマンドファイルです。");
        m.AddString(kIdsNecFile, "'%1' は NEC RDBサーバ版 Vantorのコマンドファイルです。");
        m.AddString(kIdsFujitsuFile, "'%1' は 富士通 RDA-SV版 Vantorのコマンドファイルです。");
        m.AddString(kIdsDb2File, "'%1' は IBM DB2版 Vantorのコマンドファイルです。");
        m.AddString(kIdsOdbcFile, "'%1' は ODBC版 Vantorのコマンドファイルです。");
        m.AddString(kIdsSqlServerFile, "'%1' は SQL Server版 Vantorのコマンドファイルです。");
        m.AddString(kIdsNoMacroCommands, "このマクロファイルには、コマンドは含まれていません。");
        m.AddString(kIdsUnionColumnCount, "検索結果列数が異なるコマンドは指定できません。");
        m.AddString(kIdsFormsInUserSql,
                    "ユーザー編集コマンドで登録すると、登録済みのフォームが正しく処理されない恐れ"
                    "があります。よろしいですか？");
        m.AddString(kIdsUnusableItems, "コマンドに使用できない表、または列が含まれています。");
        m.AddString(kIdsNoKeyColumn, "いずれかの列項目をキーに指定してください。");
        m.AddString(kIdsNoDeleteRecord, "削除するレコードを指定してください。");
        m.AddString(kIdsNothingToApply, "処理するレコードがありません。");
        m.AddString(kIdsNoInsertRecord, "挿入するレコードがありません。");
        m.AddString(kIdsEmptyNotNull, "空白値を許さない列に、空白値が設定されました。");
        m.AddString(kIdsNoUpdateValue, "一括更新する列項目がありません。");
        m.AddString(kIdsNothingDeleted, "該当するレコードがありませんでした。");
        // These counts use %1, so the caller passes the number already converted to text.
        m.AddString(kIdsWillInsert, "%1 件のデータを挿入します。\n");
        m.AddString(kIdsInserted, "%1 件のデータを挿入しました。\n");
        m.AddString(kIdsWillDelete, "%1 件のデータを削除します。\n");
        m.AddString(kIdsDeleted, "%1 件のデータを削除しました。\n");
        m.AddString(kIdsWillUpdate, "%1 件のデータを更新します。\n");
        m.AddString(kIdsUpdated, "%1 件のデータを更新しました。\n");
        m.AddString(kIdsDeleteAllRows,
                    "検索条件が設定されていないので、表のすべてのデータを削除します。");
        m.AddString(kIdsDeleteMatchingRows, "検索条件に該当するデータをすべて削除します。");
        m.AddString(kIdsUpdateAllRows,
                    "検索条件が設定されていないので、表のすべてのデータを更新します。");
        m.AddString(kIdsUpdateMatchingRows, "検索条件に該当するデータをすべて更新します。");
        m.AddString(kIdsKeyChanged,
                    "キーに指定されている項目が変更されているため、キーを除外します。\n"
                    "その為正しく更新されない可能性がありますが、続けますか？");
        m.AddString(kIdsFewerRows,
                    "処理しようとしたデータ数より、実際に処理されたデータ数が少なくなりました。\n"
                    "なんらかの障害が起こった可能性があります。");
        m.AddString(kIdsMoreRows,
                    "処理しようとしたデータ数より多くのデータが、実際に処理されました。\n"
                    "指定したキーが重複していた可能性があります。");
        m.AddString(kIdsAppliedBeforeFailure,
                    "この接続は処理ごとに確定されるため、エラーの前に行った次の処理は"
                    "取り消されていません。\n");
        m.AddString(kIdsSchema, "スキーマ");
        m.AddString(kIdsSqlEdited,
                    "SQLは編集されています。\n自動作成モードにすると、変更は失われますがよろしい"
                    "ですか？");
        // NumberedName fills this pattern. With the base "Orders" and the number 3 it yields
        // "Orders_3".
        m.AddString(kIdsNameSuffix, "%s_%d");
        m.AddString(kIdsImportWrongType, "数値型の列に、不正な文字が設定されました。");
        m.AddString(kIdsImportNotNull, "空白値を許さない列に、空白値が設定されました。");
        m.AddString(kIdsImportOverLength, "列のデータが長すぎます。");
        m.AddString(kIdsImportRuleBroken, "入力規則に違反しています。");
        m.AddString(kIdsImportRecordError, "%d 番目のレコードにエラーがあります。");
        m.AddString(kIdsXmlRecordRefused, "この項目は、基準レコードに指定できません。");
        m.AddString(kIdsImported, "%1 件のレコードをインポートしました。");
        m.AddString(kIdsImportFailed, "%1 件のレコードでエラーが発生しました。");
        m.AddString(kIdsImportCutRecord,
                    "ファイルが引用符の中で終わっているため、レコードが途中までしかありません。");
        m.AddString(kIdsImportNulValue, "列のデータに NUL 文字（文字コード 0）が含まれています。");
        m.AddString(kIdsImportBadText,
                    "'%1' を読み込めません。\nUTF-8 でも Shift_JIS でもない文字が含まれています。");
        m.AddString(kIdpFailedToOpenDoc, "'%1' を開けません。");
        m.AddString(kIdpFailedInvalidPath,
                    "'%1' が見つかりません。\nファイル名とパスを確かめてください。");
        m.AddString(kIdpFailedAccessRead, "'%1' を読み込めません。アクセスが拒否されました。");
        // The report page is stored as HTML rather than as a string. Its {{...}} placeholders stay
        // unfilled in the stored text.
        m.AddHtml(kIdrReportPage, kReportPageTemplate);
    });
}

// Registration runs before the lookup, so a caller that reaches the module first still finds every
// string in it.
ui::Module& ControlModule() {
    RegisterControlStrings();
    return ui::Module::Get(kControlModuleName);
}

// A single lookup through ControlModule, so the table is registered before the first read.
std::string ControlString(UINT id) {
    return ControlModule().String(id);
}

std::string FormatControlString(UINT id, std::initializer_list<std::string_view> args) {
    // The pattern is copied to text byte by byte. A '%' is replaced only when a digit 1 to 9
    // follows it and an argument exists for that digit.
    const std::string pattern = ControlString(id);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // n is computed before the checks and wraps to a huge value when next is below '1'. The
        // range test on next runs first, so n is only used for real digits.
        const std::size_t n = static_cast<std::size_t>(next - '1');
        // Every marker in one pass: an argument that holds "%2" stays as it is.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
            text += *(args.begin() + n);
            // Skips the digit so it is not copied after the argument.
            ++i;
        } else {
            // Multi-byte characters pass through untouched: their bytes are never a '%' followed
            // by a digit.
            text += pattern[i];
        }
    }
    return text;
}

std::string NumberedName(std::string_view base, int number) {
    const std::string pattern = ControlString(kIdsNameSuffix);
    std::string text;
    // Both markers in one pass over the pattern, never inside the name.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Near the end, compare looks at only the one remaining character. A '%' in the last
        // position therefore never matches and is copied as it is.
        if (pattern.compare(i, 2, "%s") == 0) {
            text += base;
            // Steps over the marker's letter.
            ++i;
        } else if (pattern.compare(i, 2, "%d") == 0) {
            text += std::to_string(number);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// Mode 1 picks the insert messages. Any other mode up to 3, including 0 and negatives, picks the
// delete messages, and anything above 3 the update messages.
UINT UpdateRefusalId(SHORT mode, SHORT reason) {
    const UINT base = mode == 1   ? kIdsInsertUserSql
                      : mode <= 3 ? kIdsDeleteUserSql
                                  : kIdsUpdateUserSql;
    // The offsets 0, 1 and 2 need each group's user-command, joined and other ids to be
    // consecutive in that order. For example, mode 5 with the joined reason gives
    // kIdsUpdateUserSql + 1, which must equal kIdsUpdateJoined.
    if (reason == sql::kUpdateUserSql) return base;
    // Any reason other than the two named ones falls to the group's third message.
    return reason == sql::kUpdateJoinedOrCommandTable ? base + 1 : base + 2;
}

UINT CheckSqlMessageId(SHORT result) {
    // Check results from -1 down to sql::kCheckParentheses map by negation: -1 gives kIdsCheckBase
    // + 1 and -4 gives kIdsCheckBase + 4.
    if (result <= -1 && result >= sql::kCheckParentheses) return kIdsCheckBase - result;
    if (result == sql::kCheckPolicy) return kIdsUnusableItems;
    // 0 means there is no message for this result, which covers positive values and values outside
    // both cases.
    return 0;
}

int ControlMessageBox(bool shown, UINT id, UINT type) {
    // With messages off nothing is shown and the affirmative answer returns at once. Yes/No and
    // Yes/No/Cancel boxes answer IDYES, and every other button set, including OK/Cancel, answers
    // IDOK.
    if (!shown) {
        // The low four bits of a MessageBox type hold the button set. For example, MB_YESNO |
        // MB_ICONQUESTION masks to MB_YESNO and yields IDYES.
        const UINT buttons = type & 0x0F;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    return ControlModule().MessageBox(id, type);
}

int ControlFormatBox(bool shown, UINT id, std::string_view one, std::string_view two, UINT type) {
    // Without messages the text need not be formatted, so the call goes straight to the silent
    // answer.
    if (!shown) return ControlMessageBox(shown, id, type);
    // one fills %1 and two fills %2. An empty view still replaces its marker, with nothing.
    return ControlModule().MessageBox(FormatControlString(id, {one, two}), type);
}

}  // namespace designer
