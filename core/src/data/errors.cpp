// Error texts of the driver results and the error report of the data object.
#include "api/messages.h"
#include "data/vantordata.h"

namespace vdata {

namespace {

// One driver result code and its fixed text; TextOf looks entries up by code.
struct CodeText {
    LONG code;
    std::string_view text;
};

// QorCOM's string table, 10001 to 10025. ZAN_ERROR's text is the driver's;
// every code that is not here has none.
constexpr CodeText kCodeTexts[] = {
    {ZAN_NO_MEMORY, "メモリが不足しています。"},
    {ZAN_NOT_CONNECT, "接続されていません。"},
    {ZAN_INVALID_PARAM, "パラメータに誤りがあります。"},
    {ZAN_NOTABLE_QUERY, "この設定では検索できません。"},
    {ZAN_NO_DATA, "検索列がないか、既に検索が終了しています。"},
    {ZAN_LONGER_SQL, "SQL文が長すぎます。"},
    {ZAN_NOTALLOW_SQL, "使用できないSQL文です。"},
    {ZAN_LENGTH_OVER, "レコード長が制限を越えるため、続行できません。"},
    {ZAN_COL_OVER, "検索する列の数が制限を越えたため、続行できません。"},
    {ZAN_CONNECT_OVER, "接続数が制限を越えました。"},
    {ZAN_IN_PROCESS, "処理中です。"},
    {ZAN_IN_QUERY, "現在検索中です。"},
    {ZAN_COL_ERROR, "この表には扱えない型の列があるため、処理することができません。"},
    {ZAN_FILE_ERROR, "ファイルI/Oエラーが発生しました。"},
    {ZAN_NOT_COMFILE, "ファイル形式が違います。"},
    {ZAN_AREA_OVER, "領域に収まりません。"},
    {ZAN_COM_NOTFOUND, "指定コマンドがありません。"},
    {ZAN_PARAM_NOTSET, "省略できないパラメータを省略しました。"},
    {ZAN_COLLEN_OVER, "列長が制限を越えました。"},
    {ZAN_NOT_CAPABLE, "この機能は使用できません。"},
    {ZAN_ONLY_AUTO, "自動コミットのみ。"},
    {ZAN_GENERAL_ERROR, "一般エラー。"},
    {ZAN_SEQUENCE_INCORRECT, "手順に誤りがあります。"},
    {ZAN_DISCONNECT, "強制的に切断されています。"},
    {ZAN_LOGON_DENIED, "接続に失敗しました。"},
};

// A linear scan that returns the first matching entry's text; a code absent from the table,
// ZAN_ERROR included, gives a default-constructed BSTR, which ErrorText passes on unchanged.
BSTR TextOf(LONG code) {
    for (const CodeText& entry : kCodeTexts) {
        if (entry.code == code) return BSTR(entry.text);
    }
    return BSTR();
}

}  // namespace

// Every code but ZAN_ERROR comes back as it was, with its table text. For ZAN_ERROR the driver is
// asked instead: the code becomes the one GetError reports, or ZAN_UNKNOWN if the call leaves it
// untouched, and the text is taken only when the call succeeds.
LONG CVantorData::ErrorText(LONG code, BSTR* text) {
    *text = BSTR();
    if (code != ZAN_ERROR) {
        *text = TextOf(code);
        return code;
    }
    LONG result = ZAN_UNKNOWN;
    BSTR driverText;
    if (SUCCEEDED(api_->GetError(ZAN_ERR_GET, &driverText, &result))) *text = std::move(driverText);
    return result;
}

// While ReconnectDropped's Disconnect runs, reconnecting_ makes this false, so nothing checked
// during it can start a second reconnect.
bool CVantorData::Dropped(LONG result) const {
    return profile_.reconnectsDropped && result == ZAN_DISCONNECT && !reconnecting_;
}

// The dropped connection is closed and opened again. A reconnect that fails
// has reported its own code, which ends the request: nothing is resent.
bool CVantorData::ReconnectDropped(LONG* result) {
    reconnecting_ = true;
    LONG done = 0;
    Disconnect(&done);
    reconnecting_ = false;
    LONG code = ZAN_OK;
    // Success still returns ZAN_DISCONNECT, so the caller sees the request failed. On failure, a
    // code still at ZAN_OK or left at ZAN_DISCONNECT becomes ZAN_NOT_CONNECT; any other failure
    // code is kept.
    if (ReconnectWith(&code)) {
        *result = ZAN_DISCONNECT;
        return true;
    }
    *result = code == ZAN_OK || code == ZAN_DISCONNECT ? ZAN_NOT_CONNECT : code;
    return false;
}

HRESULT CVantorData::GetErrorMessage(LONG lErrorCode, BSTR* pbstrErrorMessage, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BSTR text;
    *plRet = ErrorText(lErrorCode, &text);
    // A reconnect gives no text and leaves the argument as it was.
    if (Dropped(*plRet)) {
        ReconnectDropped(plRet);
        return S_OK;
    }
    if (pbstrErrorMessage) *pbstrErrorMessage = std::move(text);
    return S_OK;
}

// Reports with reconnecting allowed, and nobody is told whether a reconnect happened.
LONG CVantorData::ReportError(LONG code) {
    return Report(code, true, nullptr);
}

LONG CVantorData::Report(LONG code, bool reconnect, bool* reconnected) {
    if (reconnected) *reconnected = false;
    BSTR text;
    LONG result = ErrorText(code, &text);
    if (reconnect && Dropped(result)) {
        {
            std::lock_guard lock(errorLock_);
            // A reconnect leaves an empty last text rather than the text of the drop.
            lastErrorText_ = BSTR("");
        }
        const bool done = ReconnectDropped(&result);
        if (reconnected) *reconnected = done;
        return result;
    }
    {
        std::lock_guard lock(errorLock_);
        // A code without text stores an empty, not null, last text.
        lastErrorText_ = text.is_null() ? BSTR("") : text;
    }
    if (!text.empty() && dispMessage_) qorapi::ShowMessage(text.view(), MessageIcon::Warning);
    return result;
}

// Reads under errorLock_, the same lock Report and DenyLogon write the last text under.
HRESULT CVantorData::GetLastError(BSTR* pbstrError, LONG* plErrorCode) {
    if (!plErrorCode) return E_POINTER;
    std::lock_guard lock(errorLock_);
    if (pbstrError) *pbstrError = lastErrorText_;
    *plErrorCode = lastErrorCode_;
    return S_OK;
}

}  // namespace vdata
