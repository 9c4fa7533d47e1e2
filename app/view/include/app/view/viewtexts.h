#pragma once
// The texts the view shows, by string id.
namespace app::texts {

inline constexpr char kReadOnlyTitle[] = "%s [読み取り専用]";                              // 37000
inline constexpr char kNewCommandFile[] = "新しいコマンドファイル";                        // 35055
inline constexpr char kCommandModified[] = "コマンドは変更されています。登録しますか？";   // 36022
inline constexpr char kFileModified[] = "%1は変更されています。ファイルに保存しますか？";  // 35042
inline constexpr char kOpenedReadOnly[] = "このファイルは読み取り専用で開かれています。";  // 36032
inline constexpr char kOpenTitle[] = "開く";                                               // 35108
inline constexpr char kSaveAsTitle[] = "名前を付けて保存";                                 // 35074
inline constexpr char kCommandFileExtension[] = ".kqf";                                    // 35054
inline constexpr char kCannotRegister[] =
    "コマンドを登録できません。登録できる最大数は %1です。";                   // 36046
inline constexpr char kRegisterEdited[] = "編集中のコマンドを登録しますか？";  // 36002
inline constexpr char kDeleteCommand[] =
    "コマンドを削除します。\n削除したコマンドは元に戻せません。\nよろしいですか？";  // 36000
inline constexpr char kDeleteAllCommands[] =
    "コマンドをすべて削除します。\n削除したコマンドは元に戻せません。\nよろしいですか？";  // 36001
inline constexpr char kUsedByOthers[] =
    "%sは他のコマンドで使用されていますがよろしいですか？";                     // 36074
inline constexpr char kImportTitle[] = "コマンドのインポート";                  // 35018
inline constexpr char kNotDone[] = "処理は行われていません。よろしいですか？";  // 36029
inline constexpr char kNothingToDo[] = "処理対象がありません。";                // 36030
// The undo, redo and test items with the name of what they act on.
inline constexpr char kUndoFormat[] = "%1(&U)\tCtrl+Z";  // 35083
inline constexpr char kRedoFormat[] = "%1(&R)\tCtrl+Y";  // 35084
inline constexpr char kTestFormat[] = "%1(&T)\tCtrl+T";  // 35085
// The pending counts of the status bar's panes 4 to 6.
inline constexpr char kInsertedCount[] = "挿入 %ld件";  // 37003
inline constexpr char kUpdatedCount[] = "更新 %ld件";   // 37004
inline constexpr char kDeletedCount[] = "削除 %ld件";   // 37005
// Menu-macro files open once the macro runner exists; until then the view
// says so and keeps what is open.
inline constexpr char kSplitByImport[] = "コマンドファイルの分離は、インポートで行ってください。";
inline constexpr char kNoRecords[] = "該当するレコードはありませんでした。";
inline constexpr char kMacroStatus[] = "マクロ";

// The mode texts (35039) in the order of the control's modes.
inline constexpr const char* kModeTexts[] = {"検索",     "挿入",     "キー削除",
                                             "一括削除", "キー更新", "一括更新"};
// The destination texts (35046).
inline constexpr char kDestApplication[] = "アプリケーション";    // 35047
inline constexpr char kDestFile[] = "ファイル";                   // 35050
inline constexpr char kDestClipboard[] = "クリップボード";        // 35048
inline constexpr char kDestDefaultForm[] = "デフォルトフォーム";  // 35026
inline constexpr char kDestSheet[] = "シート";                    // 35049

}  // namespace app::texts
