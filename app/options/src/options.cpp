/*
 * Builds the options property sheet and its general, record, connection, output-destination and
 * detail pages; the colour page comes from colorpage. Each page reads the control's properties or
 * the application settings in its constructor, shows them in OnInitDialog, checks input in
 * OnKillActive and writes back in OnOK, and most writes are skipped when there is no control. The
 * detail page holds three database dialogs, shows the one matching the database kind, and reads
 * the connection page's outer-join check. COptionsSheet::DoModal builds the pages on the stack
 * each time and keeps the last page and colour screen in statics for the next call.
 */
#include "app/options/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>

#include "app/databases/entrydb.h"
#include "app/macro/macrodlgs.h"
#include "app/macro/macrofile.h"
#include "app/options/colorpage.h"
#include "app/startup/vantorapp.h"
#include "designer/regkeys.h"
#include "dialogs/browsefolder.h"
#include "shared/comcall.h"
#include "ui/module.h"

namespace app {

namespace {

// Help ids for each page and detail dialog, passed to their base constructors.
constexpr UINT kGeneralHelp = 65556;
constexpr UINT kResultHelp = 65560;
constexpr UINT kConnectHelp = 65583;
constexpr UINT kOutputHelp = 65570;
constexpr UINT kDetailHelp = 65584;
constexpr UINT kNecHelp = 65559;
constexpr UINT kOracleHelp = 65558;
constexpr UINT kOdbcHelp = 65557;
constexpr char kTimeRange[] = "時間は 0～9999秒の範囲で設定してください。";
// The upper limit for each ODBC time-out. The edits' four-character limit also allows at most
// 9999.
constexpr int kMaxSeconds = 9999;

constexpr char kMruRange[] = "最近使った一覧で表示するファイル数は 1～ 16の範囲です。";
constexpr char kNotUnsigned[] = "正の整数を入力してください。";
constexpr char kNoUri[] = "URIが指定されていません。";
constexpr char kJavaNeedsUri[] =
    "「Java Webサービス接続」を選択した場合、WebサービスURIを設定しなければなりません。";
// The largest recent-file count, checked in OnKillActive, and the edit's two-character limit.
constexpr int kMaxMru = 16;
// The control's kinds of the database radios; the web-service connection
// runs on ODBC's kind, SQL Server's reaches the control at the next start.
constexpr SHORT kRadioKinds[] = {1, 2, 3, 4, 5, 5};

void AddOptionStrings() {
    // The lambda runs once per process, so the sheet caption and page captions are added only once
    // however many pages are built.
    static const bool added = [] {
        ui::Module& module = ProgramModule();
        module.AddString(IDS_OPTIONS_SHEET, "オプション");
        module.AddString(IDD_OPTION_GENERAL, "全般");
        module.AddString(IDD_OPTION_RESULT, "レコード");
        module.AddString(IDD_OPTION_CONNECT, "接続");
        module.AddString(IDD_OPTION_OUTPUT, "出力先");
        module.AddString(IDD_OPTION_DETAIL, "詳細");
        return true;
    }();
    (void)added;
}

COptionBasePage*& LastActive() {
    // The one static is shared by every page: activation sets it, and the destructor clears it if
    // it still points at the page being destroyed.
    static COptionBasePage* page = nullptr;
    return page;
}

int Check(bool on) {
    // Any non-zero int field passed here converts to true and shows checked.
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// A whole decimal number of the text, blanks around it allowed.
std::optional<long long> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Only spaces are stripped, not tabs, and the whole remaining text must be a decimal number. "
    // 12 " gives 12, while "12a", "" and a value too large for long long give nullopt. from_chars
    // accepts a leading minus, so "-5" gives -5 and callers check the range.
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // Strips spaces and tabs at both ends. It is used for web-service URIs.
    return std::string(s);
}

}  // namespace

// ---- the base

COptionBasePage::COptionBasePage(_DVantor* control, UINT templateId, UINT helpId)
    : CQorPropertyPage(templateId, helpId, templateId), control_(control) {
    // Every page registers the shared caption strings when it is built.
    AddOptionStrings();
}

COptionBasePage::~COptionBasePage() {
    // Clears the shared pointer only if it still points at this page.
    if (LastActive() == this) LastActive() = nullptr;
}

BOOL COptionBasePage::OnSetActive() {
    // The page is recorded before the base activation runs.
    LastActive() = this;
    return CQorPropertyPage::OnSetActive();
}

COptionBasePage* COptionBasePage::GetLastActivePage() {
    return LastActive();
}

bool COptionBasePage::Connected() const {
    // Reports not connected when there is no control.
    LONG connected = FALSE;
    if (control_) control_->IsConnected(&connected);
    return connected != FALSE;
}

SHORT COptionBasePage::ControlDbKind() const {
    // Gives database kind 0 when there is no control.
    SHORT kind = 0;
    if (control_) control_->get_DBKind(&kind);
    return kind;
}

// ---- 全般

COptionGeneralPage::COptionGeneralPage(_DVantor* control, CVantorApp& app)
    : COptionBasePage(control, IDD_OPTION_GENERAL, kGeneralHelp), app_(app) {
    if (control_) {
        // Each LONG flag is reduced to 0 or 1, and the same v is reused for every getter.
        LONG v = 0;
        control_->get_StartConnectDlg(&v);
        startDlg_ = v ? 1 : 0;
        control_->get_FixConnect(&v);
        fixConnect_ = v ? 1 : 0;
        control_->get_DispColumnNo(&v);
        columnNo_ = v ? 1 : 0;
        control_->get_EnableVariableItem(&v);
        variableItem_ = v ? 1 : 0;
        control_->get_VariableConditionDetaultValue(&v);
        variableDefault_ = v ? 1 : 0;
        control_->get_NoticeFetchCount(&v);
        fetchUnit_ = static_cast<UINT>(v);
        SHORT style = 0;
        control_->get_ViewStyle(&style);
        // Classic view is on only for view style 1.
        classic_ = style == 1 ? 1 : 0;
    }
    // Application settings are read whether or not there is a control.
    mruCount_ = app_.general.GetMRUCount();
    readOnly_ = app_.general.GetAlwaysReadOnly() ? 1 : 0;
    autoJoin_ = app_.general.automaticJoin ? 1 : 0;
    folder_ = app_.general.GetDefaultFolder();
    ribbon_ = app_.m_bUseRibbonBar ? 1 : 0;
}

void COptionGeneralPage::Show() {
    Item(IDC_OPT_START_DLG).check = Check(startDlg_);
    Item(IDC_OPT_FIX_CONNECT).check = Check(fixConnect_);
    Item(IDC_OPT_COLUMN_NO).check = Check(columnNo_);
    Item(IDC_OPT_VARIABLE_ITEM).check = Check(variableItem_);
    Item(IDC_OPT_VARIABLE_DEFAULT).check = Check(variableDefault_);
    // The recent-file edit takes two characters and the fetch edit six.
    Item(IDC_OPT_MRU_COUNT).text = std::to_string(mruCount_);
    Item(IDC_OPT_MRU_COUNT).limit = 2;
    Item(IDC_OPT_FETCH_UNIT).text = std::to_string(fetchUnit_);
    Item(IDC_OPT_FETCH_UNIT).limit = 6;
    Item(IDC_OPT_READ_ONLY).check = Check(readOnly_);
    Item(IDC_OPT_FOLDER).text = folder_;
    Item(IDC_OPT_CLASSIC).check = Check(classic_);
    Item(IDC_OPT_RIBBON).check = Check(ribbon_);
    Item(IDC_OPT_AUTO_JOIN).check = Check(autoJoin_);
}

BOOL COptionGeneralPage::OnInitDialog() {
    Show();
    // The ribbon check is always hidden.
    Item(IDC_OPT_RIBBON).visible = false;
    const bool connected = Connected();
    // The fixed-connection check shows only when the database kind is not 5 and the application
    // allows fixed connections.
    Item(IDC_OPT_FIX_CONNECT).visible =
        ControlDbKind() != 5 && app_.general.GetEnableFixConnect() != 0;
    // Without a connection a fixed one can be dropped, not set.
    Item(IDC_OPT_FIX_CONNECT).enabled = connected || fixConnect_;
    // The view style can change only while disconnected.
    Item(IDC_OPT_CLASSIC).enabled = !connected;
    LONG ignore = FALSE;
    if (control_) control_->IsIgnoreMemoryConnect(&ignore);
    // The automatic-join check is hidden when the control ignores the memory connection.
    Item(IDC_OPT_AUTO_JOIN).visible = !ignore;
    Item(IDC_OPT_FOLDER).enabled = true;
    return TRUE;
}

void COptionGeneralPage::OnItemClicked(int id) {
    if (id == IDC_OPT_FOLDER_BROWSE) {
        // The browse caption is set through a static, and a chosen folder marks the page modified.
        // The view is refreshed even when the browse is cancelled.
        CBrowseFolder browse;
        CBrowseFolder::SetCaption("フォルダの参照");
        browse.SetPrompt("標準のフォルダを選んでください。");
        browse.SetFolder(Item(IDC_OPT_FOLDER).text);
        if (browse.Browse(nullptr) == IDOK) {
            Item(IDC_OPT_FOLDER).text = browse.GetFolder();
            SetModified();
        }
        NotifyView();
        return;
    }
    if (id == IDC_OPT_DEFAULTS) {
        // Restores the page defaults, including 7 recent files, a fetch unit of 1000 and the
        // personal documents folder. Show then pushes them to the controls.
        startDlg_ = 1;
        fixConnect_ = 0;
        columnNo_ = 1;
        variableItem_ = 1;
        variableDefault_ = 1;
        mruCount_ = 7;
        fetchUnit_ = 1000;
        readOnly_ = 0;
        folder_ = designer::CFolderPath(designer::CSIDL_PERSONAL, 0, 0).GetPath();
        classic_ = 0;
        ribbon_ = 1;
        autoJoin_ = 1;
        Show();
        SetModified();
        NotifyView();
        return;
    }
    // Other checks are toggled by the base handler, and the page is marked modified.
    CQorPropertyPage::OnItemClicked(id);
    SetModified();
}

void COptionGeneralPage::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
    // The folder changes the page only through its browse button.
    if (id != IDC_OPT_FOLDER) SetModified();
}

void COptionGeneralPage::OnFetchSpin(int delta) {
    // Text that does not parse falls back to the last accepted fetchUnit_. The sum is clamped to
    // kFetchUnitMin..kFetchUnitMax, so text "abc" with fetchUnit_ 1000 and delta +1 becomes 1001.
    long long value = ParseNumber(Item(IDC_OPT_FETCH_UNIT).text).value_or(fetchUnit_);
    value = std::clamp<long long>(value + delta, kFetchUnitMin, kFetchUnitMax);
    Item(IDC_OPT_FETCH_UNIT).text = std::to_string(value);
    SetModified();
    NotifyView();
}

BOOL COptionGeneralPage::OnKillActive() {
    // A count of 0 is refused like 17: the message names 1 to 16.
    const auto mru = ParseNumber(Item(IDC_OPT_MRU_COUNT).text);
    // An empty, non-numeric or out-of-range count refuses to leave the page and puts focus on the
    // count.
    if (!mru || *mru < 1 || *mru > kMaxMru) {
        MessageBox(kMruRange, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_OPT_MRU_COUNT);
        return FALSE;
    }
    const auto fetch = ParseNumber(Item(IDC_OPT_FETCH_UNIT).text);
    // A fetch unit below 0 or above kFetchUnitMax is refused with the positive-integer message.
    if (!fetch || *fetch < 0 || *fetch > kFetchUnitMax) {
        MessageBox(kNotUnsigned, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_OPT_FETCH_UNIT);
        return FALSE;
    }
    // Fields change only after both numbers pass, so a refusal keeps the values from the last time
    // the page was left.
    mruCount_ = static_cast<int>(*mru);
    fetchUnit_ = static_cast<UINT>(*fetch);
    // Checks are copied into fields here, so OnOK writes what the page held when it was last left.
    auto on = [this](int id) { return Item(id).check == BST_CHECKED ? 1 : 0; };
    startDlg_ = on(IDC_OPT_START_DLG);
    fixConnect_ = on(IDC_OPT_FIX_CONNECT);
    columnNo_ = on(IDC_OPT_COLUMN_NO);
    variableItem_ = on(IDC_OPT_VARIABLE_ITEM);
    variableDefault_ = on(IDC_OPT_VARIABLE_DEFAULT);
    readOnly_ = on(IDC_OPT_READ_ONLY);
    folder_ = Item(IDC_OPT_FOLDER).text;
    classic_ = on(IDC_OPT_CLASSIC);
    ribbon_ = on(IDC_OPT_RIBBON);
    autoJoin_ = on(IDC_OPT_AUTO_JOIN);
    return TRUE;
}

void COptionGeneralPage::OnOK() {
    // Application settings are written before the control test, so they apply even without a
    // control.
    app_.general.SetMRUCount(mruCount_);
    // The lists of this run take the new size at once.
    app_.SetRecentFileCount(mruCount_);
    app_.general.SetAlwaysReadOnly(readOnly_);
    app_.general.SetAutoJoin(autoJoin_);
    app_.general.SetDefaultFolder(folder_);
    app_.m_bUseRibbonBar = ribbon_ ? TRUE : FALSE;
    if (!control_) return;
    control_->put_StartConnectDlg(startDlg_);
    // The fixed-connection flag is not written for database kind 5, and it is forced to 0 when the
    // application does not allow fixed connections.
    if (ControlDbKind() != 5) {
        if (!app_.general.GetEnableFixConnect()) fixConnect_ = 0;
        control_->put_FixConnect(fixConnect_);
    }
    control_->put_DispColumnNo(columnNo_);
    control_->put_EnableVariableItem(variableItem_);
    control_->put_VariableConditionDetaultValue(variableDefault_);
    control_->put_NoticeFetchCount(static_cast<LONG>(fetchUnit_));
    control_->put_AutomaticJoin(autoJoin_);
    control_->put_ViewStyle(static_cast<SHORT>(classic_ ? 1 : 0));
}

// ---- レコード

namespace {
// The combo's rows; the selected row index is the cursor rule sent to the control, so these five
// must stay in this order.
const char* const kCursorRules[] = {"そのまま", "上", "下", "左", "右"};
}

COptionResultPage::COptionResultPage(_DVantor* control, CVantorApp& app)
    : COptionBasePage(control, IDD_OPTION_RESULT, kResultHelp), app_(app) {
    // Without a control the fields keep their initial values.
    if (!control_) return;
    SHORT s = 0;
    control_->get_SheetColumnWidth(&s);
    // Column width 1 means actual width; any other value shows the defined width.
    columnWidth_ = s == 1 ? 1 : 0;
    control_->get_SheetCursorRule(&s);
    // A cursor rule outside 0 to 4 is shown as rule 0.
    cursorRule_ = s >= 0 && s < 5 ? s : 0;
    LONG v = 0;
    control_->get_FormDispColumnNo(&v);
    formColumnNo_ = v ? 1 : 0;
    control_->get_FormDispColumnLength(&v);
    formLength_ = v ? 1 : 0;
    control_->get_FormDispMultiLine(&v);
    formMultiLine_ = v ? 1 : 0;
    control_->get_AutoIME(&v);
    autoIme_ = v ? 1 : 0;
    control_->get_CopyPrevRecord(&v);
    copyPrev_ = v ? 1 : 0;
    control_->get_CheckNull(&v);
    checkNull_ = v ? 1 : 0;
}

void COptionResultPage::Show() {
    // One field drives both width radios, so exactly one is checked.
    Item(IDC_OPT_WIDTH_DEFINED).check = Check(columnWidth_ == 0);
    Item(IDC_OPT_WIDTH_ACTUAL).check = Check(columnWidth_ == 1);
    Item(IDC_OPT_CURSOR_RULE).list.assign(std::begin(kCursorRules), std::end(kCursorRules));
    Item(IDC_OPT_CURSOR_RULE).sel = cursorRule_;
    Item(IDC_OPT_FORM_COLUMN_NO).check = Check(formColumnNo_);
    Item(IDC_OPT_FORM_LENGTH).check = Check(formLength_);
    Item(IDC_OPT_FORM_MULTILINE).check = Check(formMultiLine_);
    Item(IDC_OPT_AUTO_IME).check = Check(autoIme_);
    Item(IDC_OPT_COPY_PREV).check = Check(copyPrev_);
    Item(IDC_OPT_CHECK_NULL).check = Check(checkNull_);
}

BOOL COptionResultPage::OnInitDialog() {
    Show();
    // The thousands check is always hidden. Copy-previous and null checks are hidden in the
    // search-only module, and the null check also for database kind 2.
    Item(IDC_OPT_THOUSANDS).visible = false;
    if (app_.IsSearchOnlyModule()) {
        Item(IDC_OPT_COPY_PREV).visible = false;
        Item(IDC_OPT_CHECK_NULL).visible = false;
    }
    if (ControlDbKind() == 2) Item(IDC_OPT_CHECK_NULL).visible = false;
    return TRUE;
}

void COptionResultPage::OnItemClicked(int id) {
    // Restores the page defaults, including the last cursor rule (index 4) and null checking on.
    if (id == IDC_OPT_DEFAULTS) {
        columnWidth_ = 0;
        cursorRule_ = 4;
        formColumnNo_ = 0;
        formLength_ = 1;
        formMultiLine_ = 0;
        autoIme_ = 1;
        copyPrev_ = 0;
        checkNull_ = 1;
        Show();
    } else if (id == IDC_OPT_WIDTH_DEFINED || id == IDC_OPT_WIDTH_ACTUAL) {
        // The width radios are kept exclusive by hand: the clicked one is checked and the other
        // cleared.
        Item(IDC_OPT_WIDTH_DEFINED).check = Check(id == IDC_OPT_WIDTH_DEFINED);
        Item(IDC_OPT_WIDTH_ACTUAL).check = Check(id == IDC_OPT_WIDTH_ACTUAL);
    } else {
        CQorPropertyPage::OnItemClicked(id);
    }
    SetModified();
    NotifyView();
}

void COptionResultPage::OnItemSelChange(int id, int index) {
    if (id != IDC_OPT_CURSOR_RULE) return;
    Item(id).sel = index;
    SetModified();
}

// OnOK reads the controls directly; the fields only seed the display.
void COptionResultPage::OnOK() {
    if (!control_) return;
    auto on = [this](int id) { return static_cast<LONG>(Item(id).check == BST_CHECKED); };
    control_->put_SheetColumnWidth(static_cast<SHORT>(Item(IDC_OPT_WIDTH_ACTUAL).check ? 1 : 0));
    // No cursor-rule selection (-1) is sent as rule 0.
    control_->put_SheetCursorRule(static_cast<SHORT>(std::max(0, Item(IDC_OPT_CURSOR_RULE).sel)));
    control_->put_FormDispColumnNo(on(IDC_OPT_FORM_COLUMN_NO));
    control_->put_FormDispColumnLength(on(IDC_OPT_FORM_LENGTH));
    control_->put_FormDispMultiLine(on(IDC_OPT_FORM_MULTILINE));
    control_->put_AutoIME(on(IDC_OPT_AUTO_IME));
    // Options hidden in OnInitDialog are not written.
    if (!app_.IsSearchOnlyModule()) {
        control_->put_CopyPrevRecord(on(IDC_OPT_COPY_PREV));
        if (ControlDbKind() != 2) control_->put_CheckNull(on(IDC_OPT_CHECK_NULL));
    }
}

// ---- 接続

COptionConnectPage::COptionConnectPage(_DVantor* control, CVantorApp& app)
    : COptionBasePage(control, IDD_OPTION_CONNECT, kConnectHelp), app_(app) {
    // Radio indexes are zero-based while database kinds start at 1.
    dbIndex_ = app_.GetConnectDBKind() - 1;
    if (control_) {
        BSTR uri;
        control_->get_WebService(&uri);
        uri_ = uri.str();
        LONG v = 0;
        control_->get_OuterJoinSQL92(&v);
        sql92_ = v ? 1 : 0;
    }
    // The web-service check starts on exactly when the control already has a URI.
    webService_ = uri_.empty() ? 0 : 1;
}

void COptionConnectPage::EnableUri() {
    // The URI controls work only while disconnected and with the web-service check on.
    const bool on = !Connected() && Item(IDC_OPT_WEB_SERVICE).check == BST_CHECKED;
    for (int id : {IDC_OPT_URI, IDC_OPT_URI_ADD, IDC_OPT_URI_DELETE}) Item(id).enabled = on;
}

void COptionConnectPage::Show() {
    for (int i = 0; i < kOptionDbRadios; ++i)
        Item(IDC_OPT_DB_FIRST + i).check = Check(i == dbIndex_);
    Item(IDC_OPT_WEB_SERVICE).check = Check(webService_);
    Item(IDC_OPT_SQL92).check = Check(sql92_);
    DlgItemState& uri = Item(IDC_OPT_URI);
    // The combo shows a sorted copy while history_ keeps the order of entry. The current URI is
    // selected if it is in the list, and its text is shown either way.
    uri.list = history_;
    std::sort(uri.list.begin(), uri.list.end());
    const auto found = std::find(uri.list.begin(), uri.list.end(), uri_);
    uri.sel = found == uri.list.end() ? -1 : static_cast<int>(found - uri.list.begin());
    uri.text = uri_;
    EnableUri();
}

BOOL COptionConnectPage::OnInitDialog() {
    // No radio stands for 7 or more: such a kind shows as the first.
    if (dbIndex_ < 0 || dbIndex_ >= kOptionDbRadios) dbIndex_ = 0;
    history_.clear();
    // The stored entry is split on tabs, with empty pieces skipped. "a\tb" gives "a" then "b": the
    // first pass ends at tab 1, and the second finds no tab, so min gives the end (3). An empty
    // entry yields nothing.
    const std::string& entry = app_.connect.GetWebUriEntry();
    for (std::size_t at = 0; at <= entry.size();) {
        const std::size_t tab = std::min(entry.find('\t', at), entry.size());
        if (tab > at) history_.push_back(entry.substr(at, tab - at));
        at = tab + 1;
    }
    Show();
    const bool connected = Connected();
    // While connected, the database radios, defaults, web-service, label and SQL-92 controls are
    // locked.
    for (int i = 0; i < kOptionDbRadios; ++i) Item(IDC_OPT_DB_FIRST + i).enabled = !connected;
    Item(IDC_OPT_DEFAULTS).enabled = !connected;
    for (int id : {IDC_OPT_WEB_SERVICE, IDC_OPT_WEB_LABEL, IDC_OPT_SQL92})
        Item(id).enabled = !connected;
    // The Java web-service connection is not offered.
    Item(IDC_OPT_DB_FIRST + kWebServiceIndex).visible = false;
    EnableUri();
    return TRUE;
}

void COptionConnectPage::SaveHistory() {
    // Joins with tabs, the reverse of the parse in OnInitDialog. Add and delete save at once,
    // without waiting for OK.
    std::string entry;
    for (const auto& uri : history_) {
        if (!entry.empty()) entry += '\t';
        entry += uri;
    }
    app_.connect.SetWebUriEntry(entry);
}

void COptionConnectPage::OnItemClicked(int id) {
    // The typed URI is captured first, so add and delete act on what is in the edit.
    uri_ = Item(IDC_OPT_URI).text;
    if (id >= IDC_OPT_DB_FIRST && id < IDC_OPT_DB_FIRST + kOptionDbRadios) {
        dbIndex_ = id - IDC_OPT_DB_FIRST;
        // A database radio rereads the checks and forces web service on for the web-service index,
        // then redraws.
        webService_ = Item(IDC_OPT_WEB_SERVICE).check == BST_CHECKED;
        if (dbIndex_ == kWebServiceIndex) webService_ = 1;
        sql92_ = Item(IDC_OPT_SQL92).check == BST_CHECKED;
        Show();
        SetModified();
    } else if (id == IDC_OPT_WEB_SERVICE) {
        CQorPropertyPage::OnItemClicked(id);
        webService_ = Item(id).check == BST_CHECKED;
        EnableUri();
        SetModified();
    } else if (id == IDC_OPT_SQL92) {
        CQorPropertyPage::OnItemClicked(id);
        sql92_ = Item(id).check == BST_CHECKED;
        SetModified();
    } else if (id == IDC_OPT_URI_ADD) {
        // Only a non-empty URI not already stored, by exact match and untrimmed, is added.
        if (!uri_.empty() && std::find(history_.begin(), history_.end(), uri_) == history_.end()) {
            history_.push_back(uri_);
            SaveHistory();
            Show();
        }
    } else if (id == IDC_OPT_URI_DELETE) {
        const auto found = std::find(history_.begin(), history_.end(), uri_);
        if (found != history_.end()) {
            history_.erase(found);
            SaveHistory();
            Show();
        }
    } else if (id == IDC_OPT_DEFAULTS) {
        // The default kind is mapped to a radio, and one past the last radio falls back to the
        // first.
        dbIndex_ = DefaultDbKind() - 1;
        if (dbIndex_ >= kOptionDbRadios) dbIndex_ = 0;
        webService_ = 0;
        uri_.clear();
        sql92_ = 0;
        Show();
        SetModified();
    }
    NotifyView();
}

void COptionConnectPage::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
    if (id == IDC_OPT_URI) uri_ = std::string(text);
}

void COptionConnectPage::OnItemSelChange(int id, int index) {
    if (id != IDC_OPT_URI) return;
    DlgItemState& uri = Item(id);
    uri.sel = index;
    // Picking a history row copies it into the edit text and uri_. An out-of-range index only
    // stores the selection.
    if (index >= 0 && index < static_cast<int>(uri.list.size())) {
        uri.text = uri.list[static_cast<std::size_t>(index)];
        uri_ = uri.text;
    }
}

BOOL COptionConnectPage::OnKillActive() {
    uri_ = Item(IDC_OPT_URI).text;
    webService_ = Item(IDC_OPT_WEB_SERVICE).check == BST_CHECKED;
    sql92_ = Item(IDC_OPT_SQL92).check == BST_CHECKED;
    // Web service with a URI that is blank after trimming refuses to leave, with focus on the URI.
    if (webService_ && Trimmed(uri_).empty()) {
        MessageBox(kNoUri, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_OPT_URI);
        return FALSE;
    }
    // When the web-service radio is chosen with the check off, the check is turned on for the user
    // and leaving is refused, so a URI is asked for next.
    if (dbIndex_ == kWebServiceIndex && !webService_) {
        MessageBox(kJavaNeedsUri, MB_OK | MB_ICONEXCLAMATION);
        webService_ = 1;
        Item(IDC_OPT_WEB_SERVICE).check = BST_CHECKED;
        EnableUri();
        GotoDlgCtrl(IDC_OPT_URI);
        NotifyView();
        return FALSE;
    }
    return TRUE;
}

BOOL COptionConnectPage::IsLeftRightJoinChecked() const {
    const DlgItemState* item = FindItem(IDC_OPT_SQL92);
    // The live check is used when the item exists, otherwise the stored field. The detail page
    // uses it to decide the outer-join option.
    return item ? item->check == BST_CHECKED : sql92_;
}

void COptionConnectPage::OnOK() {
    if (!control_) return;
    control_->put_OuterJoinSQL92(sql92_);
    // The URI is trimmed, and sent empty when web service is off, to both the control and the
    // connection settings.
    const std::string uri = webService_ ? Trimmed(uri_) : std::string();
    control_->put_WebService(BSTR(uri));
    app_.connect.SetWebServiceAddress(uri);
    if (dbIndex_ < static_cast<int>(std::size(kRadioKinds))) {
        // The radio index picks the control's kind through kRadioKinds, and radio 1 also sends the
        // stored explanation setting.
        control_->put_DBKind(kRadioKinds[dbIndex_]);
        if (dbIndex_ == 1) control_->put_DispExplanation(app_.nec.GetShowExplain());
    }
    // The application keeps the one-based radio kind, not the control's kind.
    app_.SetConnectDBKind(dbIndex_ + 1);
}

// ---- 出力先

namespace {
// Row order here matches Panel indexes 0 to 3.
const char* const kDestinations[] = {"画面", "アプリケーション", "ファイル", "クリップボード"};
}

COptionOutputPage::COptionOutputPage(_DVantor* control, COutputData& data)
    : COptionBasePage(control, IDD_OPTION_OUTPUT, kOutputHelp),
      data_(data),
      display_(control, TRUE, nullptr),
      app_(control, TRUE, nullptr),
      file_(control, nullptr),
      clip_(control, nullptr) {
    // The frame is hidden; the selected panel is shown in its place.
    Item(IDC_DETAIL_FRAME).visible = false;
}

COutputBaseDlg* COptionOutputPage::Panel(int index) {
    COutputBaseDlg* panels[] = {&display_, &app_, &file_, &clip_};
    // Returns null outside 0 to 3, and callers use that to reject a selection.
    return index >= 0 && index < 4 ? panels[index] : nullptr;
}

void COptionOutputPage::ShowPanel(int index) {
    Item(IDC_OPT_DESTINATION).sel = index;
    // Only the chosen panel is visible; the caller guarantees an index from 0 to 3.
    for (int i = 0; i < 4; ++i) Panel(i)->Item(0).visible = i == index;
}

BOOL COptionOutputPage::OnInitDialog() {
    Item(IDC_OPT_DESTINATION).list.assign(std::begin(kDestinations), std::end(kDestinations));
    for (int i = 0; i < 4; ++i) Panel(i)->OnInitDialog();
    // A COM error while loading the panels is reported on this page instead of escaping
    // OnInitDialog.
    ReportComFailure(*this, [&] { LoadOutputPanels(data_, {&display_, &app_, &file_, &clip_}); });
    // From now on a change in a panel is the user's and changes the page.
    for (int i = 0; i < 4; ++i) Panel(i)->SetNotify([this](UINT, UINT) { SetModified(); });
    const int kind = data_.GetKind();
    // A stored kind outside the destination range shows the display panel.
    ShowPanel(kind >= kOutputDisplay && kind <= kOutputClipboard ? kind : kOutputDisplay);
    return TRUE;
}

void COptionOutputPage::OnItemSelChange(int id, int index) {
    if (id != IDC_OPT_DESTINATION || !Panel(index)) return;
    ShowPanel(index);
    SetModified();
    NotifyView();
}

void COptionOutputPage::OnOK() {
    // Only the visible panel is saved, and no selection counts as the first.
    const int index = std::max(0, Item(IDC_OPT_DESTINATION).sel);
    ReportComFailure(*this, [&] {
        ComPtr<IOutputInfo> info = SaveOutputPanel(index, *Panel(index));
        OutputCall(data_.FromOutputInfo(info.get()));
    });
}

// ---- 詳細: the database dialogs

COptionDetailBaseDlg::COptionDetailBaseDlg(_DVantor* control, CVantorApp& app, UINT templateId,
                                           UINT helpId, COptionBasePage& host)
    : CQorDialog2(templateId, helpId), control_(control), app_(app), host_(host) {
    // Each detail dialog starts hidden until the host shows it.
    Item(0).visible = false;
}

bool COptionDetailBaseDlg::Connected() const {
    LONG connected = FALSE;
    if (control_) control_->IsConnected(&connected);
    return connected != FALSE;
}

void COptionDetailBaseDlg::OnItemClicked(int id) {
    if (id == IDC_OPT_DEFAULTS) {
        OnDefaults();
    } else {
        CQorDialog2::OnItemClicked(id);
    }
    // Any click in a detail dialog marks the hosting page modified.
    host_.SetModified();
    NotifyView();
}

void COptionDetailBaseDlg::OnItemText(int id, std::string_view text) {
    CQorDialog2::OnItemText(id, text);
    host_.SetModified();
}

COptionNECPage::COptionNECPage(_DVantor* control, CVantorApp& app, COptionBasePage& host)
    : COptionDetailBaseDlg(control, app, IDD_OPTION_NEC, kNecHelp, host) {
    // Without a control all three checks start on.
    LONG optimize = TRUE, explain = TRUE, sort = TRUE;
    if (control_) {
        control_->get_OptimizeNumber(&optimize);
        control_->get_DispExplanation(&explain);
        control_->get_SortTree(&sort);
    }
    Item(IDC_OPT_NEC_OPTIMIZE).check = Check(optimize);
    Item(IDC_OPT_NEC_EXPLAIN).check = Check(explain);
    Item(IDC_OPT_NEC_SORT).check = Check(sort);
}

BOOL COptionNECPage::OnInitDialog() {
    const bool connected = Connected();
    // Explanation and sorting can change only while disconnected.
    Item(IDC_OPT_NEC_EXPLAIN).enabled = !connected;
    Item(IDC_OPT_NEC_SORT).enabled = !connected;
    // With the user manager explanations are always shown.
    if (!app_.GetManagingServer().empty()) {
        Item(IDC_OPT_NEC_EXPLAIN).check = BST_CHECKED;
        Item(IDC_OPT_NEC_EXPLAIN).enabled = false;
    }
    return TRUE;
}

void COptionNECPage::OnDefaults() {
    // Defaults change only what can be edited, so explanation and sort are left alone while
    // connected.
    Item(IDC_OPT_NEC_OPTIMIZE).check = BST_CHECKED;
    if (!Connected()) {
        Item(IDC_OPT_NEC_EXPLAIN).check = BST_CHECKED;
        Item(IDC_OPT_NEC_SORT).check = BST_CHECKED;
    }
}

void COptionNECPage::OnOK() {
    if (!control_) return;
    auto on = [this](int id) { return Item(id).check == BST_CHECKED ? 1 : 0; };
    // The optimize setting goes to both the control and the application. The rest is written only
    // while disconnected, matching the locked checks.
    control_->put_OptimizeNumber(on(IDC_OPT_NEC_OPTIMIZE));
    app_.nec.SetOptimizeNum(on(IDC_OPT_NEC_OPTIMIZE));
    if (Connected()) return;
    control_->put_DispExplanation(on(IDC_OPT_NEC_EXPLAIN));
    app_.nec.SetShowExplain(on(IDC_OPT_NEC_EXPLAIN));
    control_->put_SortTree(on(IDC_OPT_NEC_SORT));
    app_.nec.SetSortDbTree(on(IDC_OPT_NEC_SORT));
}

namespace {
constexpr int kOdbcEdits[] = {IDC_OPT_ODBC_CONNECT, IDC_OPT_ODBC_QUERY, IDC_OPT_ODBC_UPDATE};
}

COptionODBCPage::COptionODBCPage(_DVantor* control, CVantorApp& app, COptionBasePage& host)
    : COptionDetailBaseDlg(control, app, IDD_OPTION_ODBC, kOdbcHelp, host) {
    if (control_) {
        // Each time-out starts at its default in case a getter leaves it untouched.
        SHORT t[3] = {15, 60, 60};
        control_->get_ConnectTimeOut(&t[0]);
        control_->get_QueryTimeOut(&t[1]);
        control_->get_UpdateTimeOut(&t[2]);
        for (int i = 0; i < 3; ++i) times_[i] = t[i];
    }
    for (int i = 0; i < 3; ++i) {
        Item(kOdbcEdits[i]).text = std::to_string(times_[i]);
        // Four characters is enough for the 9999-second limit.
        Item(kOdbcEdits[i]).limit = 4;
    }
}

BOOL COptionODBCPage::OnInitDialog() {
    // The update time-out is hidden in the search-only module, and OnOK skips it too.
    if (app_.IsSearchOnlyModule()) {
        for (int id : {IDC_OPT_ODBC_UPDATE_LABEL, IDC_OPT_ODBC_UPDATE, IDC_OPT_ODBC_UPDATE_UNIT})
            Item(id).visible = false;
    }
    return TRUE;
}

void COptionODBCPage::OnDefaults() {
    // Defaults change the edits only, and TakeData checks them again later.
    const int defaults[] = {15, 60, 60};
    for (int i = 0; i < 3; ++i) Item(kOdbcEdits[i]).text = std::to_string(defaults[i]);
}

BOOL COptionODBCPage::TakeData() {
    int taken[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = ParseNumber(Item(kOdbcEdits[i]).text);
        // Each edit must be a whole number from 0 to 9999. The first bad one gets focus, so
        // "10000" in the query edit refuses and focuses it.
        if (!value || *value < 0 || *value > kMaxSeconds) {
            MessageBox(kTimeRange, MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(kOdbcEdits[i]);
            return FALSE;
        }
        taken[i] = static_cast<int>(*value);
    }
    // times_ changes only when all three pass.
    std::copy(std::begin(taken), std::end(taken), times_);
    return TRUE;
}

void COptionODBCPage::OnOK() {
    if (!control_) return;
    // The settings take the time-outs back from the control at close.
    control_->put_ConnectTimeOut(static_cast<SHORT>(times_[0]));
    control_->put_QueryTimeOut(static_cast<SHORT>(times_[1]));
    if (!app_.IsSearchOnlyModule()) control_->put_UpdateTimeOut(static_cast<SHORT>(times_[2]));
}

COptionOraclePage::COptionOraclePage(_DVantor* control, CVantorApp& app, COptionBasePage& host)
    : COptionDetailBaseDlg(control, app, IDD_OPTION_ORACLE, kOracleHelp, host) {
    if (control_) {
        BSTR format;
        control_->get_DateFormat(&format);
        // The current date format comes from the control, while the other two checks come from the
        // application settings.
        format_ = format.str();
    }
    Item(IDC_OPT_ORA_CURRENT).text = format_;
    Item(IDC_OPT_ORA_PLUS).check = Check(app_.oracle.GetOuterJoinCondition());
    Item(IDC_OPT_ORA_COMMENT).check = Check(app_.oracle.GetUseOracleComment());
    // The comment check is always hidden.
    Item(IDC_OPT_ORA_COMMENT).visible = false;
}

BOOL COptionOraclePage::OnInitDialog() {
    Item(IDC_OPT_ORA_FORMATS).list = app_.oracle.GetDateFormats();
    // The format list starts with no row selected, so the row buttons start disabled.
    Item(IDC_OPT_ORA_FORMATS).sel = -1;
    UpdateButtons();
    // While connected the whole format list and its buttons are locked.
    if (Connected()) {
        for (int id : {IDC_OPT_ORA_FORMATS, IDC_OPT_ORA_FORMATS_LABEL, IDC_OPT_ORA_SET_DEFAULT,
                       IDC_OPT_ORA_ADD, IDC_OPT_ORA_CHANGE, IDC_OPT_ORA_DELETE, IDC_OPT_DEFAULTS,
                       IDC_OPT_ORA_COMMENT})
            Item(id).enabled = false;
    }
    return TRUE;
}

void COptionOraclePage::UpdateButtons() {
    // Does nothing while connected, so the buttons stay locked.
    if (Connected()) return;
    const DlgItemState& list = Item(IDC_OPT_ORA_FORMATS);
    const bool selected = list.sel >= 0 && list.sel < static_cast<int>(list.list.size());
    Item(IDC_OPT_ORA_SET_DEFAULT).enabled = selected;
    Item(IDC_OPT_ORA_CHANGE).enabled = selected;
    Item(IDC_OPT_ORA_ADD).enabled = true;
    // Delete needs a selection and more than one format, so deleting never empties the list.
    Item(IDC_OPT_ORA_DELETE).enabled = selected && list.list.size() > 1;
}

void COptionOraclePage::OnItemSelChange(int id, int index) {
    if (id != IDC_OPT_ORA_FORMATS) return;
    Item(id).sel = index;
    UpdateButtons();
}

void COptionOraclePage::OnItemClicked(int id) {
    DlgItemState& list = Item(IDC_OPT_ORA_FORMATS);
    const bool selected = list.sel >= 0 && list.sel < static_cast<int>(list.list.size());
    // The chosen format is read before acting. Add opens the format dialog with it, or with empty
    // text when nothing is selected.
    const std::string chosen = selected ? list.list[static_cast<std::size_t>(list.sel)] : "";
    if (id == IDC_OPT_ORA_SET_DEFAULT && selected) {
        format_ = chosen;
        Item(IDC_OPT_ORA_CURRENT).text = format_;
    } else if (id == IDC_OPT_ORA_ADD || (id == IDC_OPT_ORA_CHANGE && selected)) {
        CDateFormatDlg dialog(chosen);
        // Cancelling the format dialog leaves the list and the modified state as they were.
        if (dialog.DoModal() != IDOK) return;
        if (id == IDC_OPT_ORA_ADD) {
            list.list.push_back(dialog.GetFormat());
        } else {
            list.list[static_cast<std::size_t>(list.sel)] = dialog.GetFormat();
        }
    } else if (id == IDC_OPT_ORA_DELETE && selected) {
        list.list.erase(list.list.begin() + list.sel);
        // After a delete nothing is selected, which disables the row buttons.
        list.sel = -1;
    } else if (id == IDC_OPT_ORA_PLUS || id == IDC_OPT_ORA_COMMENT || id == IDC_OPT_DEFAULTS) {
        // These go to the base handler, which toggles or applies defaults and marks the host
        // modified.
        COptionDetailBaseDlg::OnItemClicked(id);
        return;
    } else {
        return;
    }
    UpdateButtons();
    host_.SetModified();
    NotifyView();
}

void COptionOraclePage::OnDefaults() {
    // The registered formats stay.
    format_ = "YYYY/MM/DD";
    Item(IDC_OPT_ORA_CURRENT).text = format_;
    Item(IDC_OPT_ORA_PLUS).check = BST_UNCHECKED;
    Item(IDC_OPT_ORA_COMMENT).check = BST_UNCHECKED;
}

void COptionOraclePage::OnOK() {
    if (!control_) return;
    const BOOL plus = Item(IDC_OPT_ORA_PLUS).check == BST_CHECKED;
    const BOOL comment = Item(IDC_OPT_ORA_COMMENT).check == BST_CHECKED;
    // The comment check is sent to the control's explanation property.
    control_->put_DateFormat(BSTR(format_));
    control_->put_OuterJoinCondition(plus);
    control_->put_DispExplanation(comment);
    // The edited list replaces the application's formats through the reference GetDateFormats
    // returns.
    app_.oracle.GetDateFormats() = Item(IDC_OPT_ORA_FORMATS).list;
    app_.oracle.SetOuterJoinCondition(plus);
    app_.oracle.SetUseOracleComment(comment);
}

// ---- 詳細: the page

namespace {
// Row order matches the Dialog indexes 0 to 2.
const char* const kDetailKinds[] = {"NEC RDBサーバ", "Oracle", "ODBC"};
}

// connect may be null, and ShowDetailPage copes with that.
COptionDetailAllPage::COptionDetailAllPage(_DVantor* control, CVantorApp& app,
                                           COptionConnectPage* connect)
    : COptionBasePage(control, IDD_OPTION_DETAIL, kDetailHelp),
      connect_(connect),
      nec_(control, app, *this),
      oracle_(control, app, *this),
      odbc_(control, app, *this) {
    Item(IDC_OPT_DETAIL_FRAME).visible = false;
}

COptionDetailBaseDlg* COptionDetailAllPage::Dialog(int index) {
    COptionDetailBaseDlg* dialogs[] = {&nec_, &oracle_, &odbc_};
    // Returns null outside 0 to kDetailDialogs-1, which rejects invalid selections.
    return index >= 0 && index < kDetailDialogs ? dialogs[index] : nullptr;
}

BOOL COptionDetailAllPage::OnInitDialog() {
    Item(IDC_OPT_DETAIL_KIND).list.assign(std::begin(kDetailKinds), std::end(kDetailKinds));
    // All three dialogs are initialised, though only one is shown.
    for (int i = 0; i < kDetailDialogs; ++i) Dialog(i)->OnInitDialog();
    // Database kinds 2, 1 and 5 each show their dialog, and any other kind shows none.
    switch (dbKind_) {
        case 2:
            ShowDetailPage(kDetailNec);
            break;
        case 1:
            ShowDetailPage(kDetailOracle);
            break;
        case 5:
            ShowDetailPage(kDetailOdbc);
            break;
        default:
            ShowDetailPage(-1);
    }
    return TRUE;
}

void COptionDetailAllPage::ShowDetailPage(int index) {
    // Index -1 hides all three dialogs and clears the combo selection.
    Item(IDC_OPT_DETAIL_KIND).sel = index;
    for (int i = 0; i < kDetailDialogs; ++i) Dialog(i)->Item(0).visible = i == index;
    // The outer-join option of the date-format dialog shows only when there is no connection page
    // or its SQL-92 outer-join check is off.
    if (index == kDetailOracle)
        oracle_.SetPlusVisible(!connect_ || !connect_->IsLeftRightJoinChecked());
}

void COptionDetailAllPage::OnItemSelChange(int id, int index) {
    if (id != IDC_OPT_DETAIL_KIND || !Dialog(index)) return;
    ShowDetailPage(index);
    NotifyView();
}

BOOL COptionDetailAllPage::OnKillActive() {
    COptionDetailBaseDlg* shown = Dialog(Item(IDC_OPT_DETAIL_KIND).sel);
    // Only the visible dialog's input is checked, and with none shown the page may be left.
    return shown ? shown->TakeData() : TRUE;
}

void COptionDetailAllPage::OnOK() {
    // The other two dialogs are discarded.
    if (COptionDetailBaseDlg* shown = Dialog(Item(IDC_OPT_DETAIL_KIND).sel)) {
        // The input is checked again because OnOK can run without the page having been left.
        if (shown->TakeData()) shown->OnOK();
    }
}

// ---- the sheet

UINT& COptionsSheet::RememberedPage() {
    // Persists across calls for the whole process and starts on the general page.
    static UINT page = IDD_OPTION_GENERAL;
    return page;
}

// Persists across calls and starts on screen 0.
int& COptionsSheet::RememberedColorScreen() {
    static int screen = 0;
    return screen;
}

COptionsSheet::COptionsSheet(CVantorApp& app, _DVantor* control, CWnd* parent)
    : app_(app), control_(control), parent_(parent) {}

INT_PTR COptionsSheet::DoModal() {
    COptionGeneralPage general(control_, app_);
    COptionResultPage result(control_, app_);
    COptionColorPage color(control_, app_, RememberedColorScreen());
    COptionOutputPage output(control_, app_.output);
    COptionConnectPage connect(control_, app_);
    // The detail page keeps a pointer to the connection page. connect is declared first, so it is
    // destroyed after detail.
    COptionDetailAllPage detail(control_, app_, &connect);
    detail.SetDbKind(app_.GetEffectiveDBKind());
    std::vector<COptionBasePage*> pages = {&general, &result, &color, &output, &connect, &detail};
    // If no page matches the remembered id, the sheet opens on the first page.
    int start = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->GetTemplateId() == RememberedPage()) start = static_cast<int>(i);
    }
    CQorPropertySheet sheet(IDS_OPTIONS_SHEET, parent_, static_cast<UINT>(start));
    for (COptionBasePage* page : pages) sheet.AddPage(page);
    // The macro design page edits the defaults of new macro files, shown
    // through a file that holds them; without the web document it is left
    // out.
    std::unique_ptr<CMacroFile> macroDefaults;
    std::unique_ptr<CMacroFileDesignPage> macroPage;
    try {
        // macroDefaults is declared before macroPage, so it outlives the page that refers to it.
        macroDefaults = std::make_unique<CMacroFile>();
        macroDefaults->SetTitle(app_.macroDesign.Title);
        macroDefaults->SetDlgType(app_.macroDesign.WindowType);
        macroDefaults->SetArrangeDir(app_.macroDesign.Direction);
        macroPage =
            std::make_unique<CMacroFileDesignPage>(*macroDefaults, IDS_MACRO_OPTIONS_CAPTION);
        macroPage->SetDefaultsMode(&app_.macroDesign);
        sheet.AddPage(macroPage.get());
    } catch (const ComError&) {
        macroPage.reset();
    }
    const INT_PTR answer = sheet.DoModal();
    // The page shown last is opened first next time, whatever the end.
    for (COptionBasePage* page : pages) {
        // GetLastActivePage is compared while the pages still exist, before their destructors
        // clear it.
        if (page == COptionBasePage::GetLastActivePage()) RememberedPage() = page->GetTemplateId();
    }
    // The colour screen is remembered even when the sheet was cancelled.
    RememberedColorScreen() = color.GetScreenIndex();
    return answer;
}

}  // namespace app
