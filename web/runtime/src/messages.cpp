// The run-time components' string table and their error reports.
#include "web/runtime/messages.h"

#include <mutex>

#include "com/errorinfo.h"
#include "ui/module.h"
#include "zan/zan.h"

namespace web::runtime {

namespace {

// One entry of the string table: the id that MessageHresult and ReportMessage take, paired with
// its text.
struct Message {
    UINT id;
    const char* text;
};

// Ids run 1000 to 1020 and 2000 to 2014 with 2011 absent; MessageHresult gives an interface code
// only to 1000–1020, 2000–2010 and kMsgOpenFailed, so any other id here reports E_FAIL.
constexpr Message kMessages[] = {
    {1000, "必要な領域がとれませんでした。"},
    {1001, "接続されていません。"},
    {1002, "パラメータに誤りがあります。"},
    {1003, "省略できないパラメータを省略しました。"},
    {1004, "この設定では検索できません。"},
    {1005, "検索列がないか、既に検索が終了しています。"},
    {1006, "SQL文が長すぎます。"},
    {1007, "このSQL文は使用できません。"},
    {1008, "レコード長が制限を越えています。"},
    {1009, "列数が制限を越えています。"},
    {1010, "接続数が制限を越えています。"},
    {1011, "処理中です。"},
    {1012, "検索中です。"},
    {1013, "扱えない型の列があります。"},
    {1014, "ファイルI/Oエラーが発生しました。"},
    {1015, "ファイル形式が違います。"},
    {1016, "指定コマンドが見つかりません。"},
    {1017, "列長が制限を越えました。"},
    {1018, "この機能は使用できません。"},
    {1019, "自動コミットのみ使用できます。"},
    {1020, "手順に誤りがあります。"},
    {2000, "DBKind プロパティの値が無効です。"},
    {2001, "既に接続されています。"},
    {2002, "接続されている場合は、要求された操作は許可されません。"},
    {2003, "コマンドが読み込まれていません。"},
    {2004,
     "BOF と EOF のいずれかが True "
     "になっているか、または現在のレコードが削除されています。要求された操作には、現在のレコード"
     "が必要です。"},
    {2005, "結果セットが空です。"},
    {2006, "プロパティの値が無効です。値が正しく入力されているか確認してください。"},
    {2007, "引数が間違った種類、または許容範囲外であるか、競合しています。"},
    {2008, "現在のモードでは、要求された操作は許可されません。"},
    {2009, "Ver6 以前の Vantor で作成されたコマンドファイルは扱えません。"},
    {2010, "指定されたコマンドファイルが見つかりません。"},
    {2012, "特定できないエラーが発生しました。"},
    {2013, "指定されたフォームが見つかりません。"},
    {2014, "コマンドファイルのオープンに失敗しました。"},
};

// Registers every table entry with the named module exactly once per process, even when several
// threads make the first call at once; later calls only return the module.
ui::Module& RuntimeModule() {
    static std::once_flag once;
    ui::Module& m = ui::Module::Get(kRuntimeModuleName);
    std::call_once(once, [&] {
        for (const Message& message : kMessages) m.AddString(message.id, message.text);
    });
    return m;
}

// Puts the code into the low bits of 0x80040000, so code 10005 gives 0x80040000 | 10005.
constexpr HRESULT InterfaceError(ULONG code) {
    return MakeHResult(0x80040000u | code);
}

// Codes of the data object and the message each maps to, in the mapping's
// order.
struct ZanMessage {
    LONG code;
    UINT id;
};
// Searched first match first: ZAN_IN_QUERY and ZAN_UNKNOWN both show message 1012, so the reported
// text alone does not tell those two codes apart.
constexpr ZanMessage kZanMessages[] = {
    {ZAN_NO_MEMORY, 1000},          {ZAN_NOT_CONNECT, 1001},   {ZAN_INVALID_PARAM, 1002},
    {ZAN_PARAM_NOTSET, 1003},       {ZAN_NOTABLE_QUERY, 1004}, {ZAN_NO_DATA, 1005},
    {ZAN_LONGER_SQL, 1006},         {ZAN_NOTALLOW_SQL, 1007},  {ZAN_LENGTH_OVER, 1008},
    {ZAN_COL_OVER, 1009},           {ZAN_CONNECT_OVER, 1010},  {ZAN_IN_PROCESS, 1011},
    {ZAN_IN_QUERY, 1012},           {ZAN_UNKNOWN, 1012},       {ZAN_COL_ERROR, 1013},
    {ZAN_FILE_ERROR, 1014},         {ZAN_NOT_COMFILE, 1015},   {ZAN_COM_NOTFOUND, 1016},
    {ZAN_COLLEN_OVER, 1017},        {ZAN_NOT_CAPABLE, 1018},   {ZAN_ONLY_AUTO, 1019},
    {ZAN_SEQUENCE_INCORRECT, 1020},
};

}  // namespace

std::string MessageText(UINT id) {
    return RuntimeModule().String(id);
}

// Each range maps onto consecutive codes: id 1005 gives 10000 + 5 = 10005 and id 2003 gives 10022
// + 3 = 10025, so 1000–1020 take 10000–10020 and 2000–2010 take 10022–10032.
HRESULT MessageHresult(UINT id) {
    if (id >= 1000 && id <= 1020) return InterfaceError(10000 + (id - 1000));
    if (id >= 2000 && id <= 2010) return InterfaceError(10022 + (id - 2000));
    if (id == kMsgOpenFailed) return InterfaceError(10034);
    return E_FAIL;
}

// Looks the text up on every call through RuntimeModule, so the one-time registration of the table
// always runs before the first report.
HRESULT ReportMessage(UINT id, HRESULT hr, const char* progId) {
    const std::string text = MessageText(id);
    return ReportError(IID_NULL, progId, text.c_str(), hr);
}

HRESULT ReportMessage(UINT id, const char* progId) {
    return ReportMessage(id, MessageHresult(id), progId);
}

// For a code not in kZanMessages the message id stays -1 and the answer is E_UNEXPECTED; messageId
// may be null, and then the found id goes to a local so only the HRESULT comes back.
HRESULT MapZanErrorToHresult(LONG code, LONG* messageId) {
    LONG ignored = 0;
    LONG& id = messageId ? *messageId : ignored;
    id = -1;
    for (const ZanMessage& m : kZanMessages) {
        if (m.code == code) {
            id = static_cast<LONG>(m.id);
            return MessageHresult(m.id);
        }
    }
    return E_UNEXPECTED;
}

}  // namespace web::runtime
