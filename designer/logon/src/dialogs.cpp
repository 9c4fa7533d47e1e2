// The logon dialogs' models: filling, what the user does, the OK checks.
#include "designer/logon/dialogs.h"

#include <algorithm>

#include "dbcommon/enums.h"
#include "designer/logon/records.h"
#include "designer/strings.h"
#include "text/ascii.h"

namespace designer {

namespace {

// Each label keeps an ampersand ahead of one letter as the control's access key; ApplyEnabling
// picks one of these two for the RDB directory box by the chosen button.
constexpr const char* kRdbDirLabel = "RDBディレクトリ(&D)";
constexpr const char* kDatabaseLabel = "データベース名(&D)";
// The RDB kinds of the NEC dialog's buttons, by position.
constexpr SHORT kRadioKinds[] = {RDB_RIQS1,  RDB_RIQS2,    RDB_AVX,
                                 RDB_ORACLE, RDB_INFORMIX, RDB_OTHER};
// The button count comes from the kinds table, so a radio index is in range only when it is
// between zero and this count.
constexpr int kRadioCount = static_cast<int>(std::size(kRadioKinds));

// Only ASCII capitals are folded, so bytes of multibyte text compare unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders strings by ASCII-folded bytes; a string that is a prefix of another sorts first, so "ab"
// is less than "AbC".
bool LessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// A typed prefix of one of Oracle's two connection words, of at least three
// letters, stands for the word.
std::string OracleServerWord(const std::string& server) {
    const std::string typed = Upper(server);
    for (std::string_view word : {std::string_view("LOCAL"), std::string_view("REMOTE")}) {
        // Example: "rem" and "Rem" become "REMOTE", while "lo" (under three letters) and "LOCALX"
        // (no word starts with it) are returned as typed, not uppercased.
        if (typed.size() >= 3 && word.starts_with(typed)) return std::string(word);
    }
    return server;
}

}  // namespace

// -- combo box --

int ComboBoxModel::AddString(const std::string& entry) {
    // An unsorted box appends the entry at the end.
    auto at = entries.end();
    if (sorted) {
        // upper_bound puts the entry after any that compare equal without regard to case, so a
        // repeated entry lands behind its twins.
        at = std::upper_bound(
            entries.begin(), entries.end(), entry,
            [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
    }
    const int index = static_cast<int>(at - entries.begin());
    entries.insert(at, entry);
    // Keeps the selection on the same entry: with selected 2 and an insert at 1, it becomes 3;
    // with no selection (-1) it stays -1, because the index is never negative.
    if (selected >= index) ++selected;
    return index;
}

void ComboBoxModel::Select(int index) {
    // An out-of-range index clears the selection but leaves the shown text as it was.
    if (index < 0 || index >= static_cast<int>(entries.size())) {
        selected = -1;
        return;
    }
    selected = index;
    text = entries[static_cast<std::size_t>(index)];
}

void ComboBoxModel::SetText(std::string_view value) {
    // A box that cannot be edited only shows listed entries: the text is looked up ignoring case
    // and, when it is not found, the selection is cleared and the old text stays.
    if (!editable) {
        Select(FindExact(value, true));
        return;
    }
    text = value;
    selected = -1;
}

int ComboBoxModel::FindExact(std::string_view value, bool ignoreCase) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (ignoreCase ? EqualsAsciiNoCase(entries[i], value) : entries[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ComboBoxModel::FindPrefix(std::string_view value) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The first entry wins, and an empty value matches entry 0.
        if (StartsNoCase(entries[i], value)) return static_cast<int>(i);
    }
    return -1;
}

// -- the base --

INT_PTR LogonDialog::DoModal(LogonDialogRunner* runner) {
    // OnInitDialog fills the models before the runner acts on them; a dialog the runner never
    // ended counts as cancelled.
    OnInitDialog();
    if (runner) runner->Run(*this);
    if (!ended_) EndDialog(IDCANCEL);
    return result_;
}

void LogonDialog::Refuse(UINT messageId, int focusTo) {
    // The dialog stays open: Refuse ends nothing, and each caller returns right after it, so only
    // the first failed check is reported.
    ControlModule().MessageBox(messageId, MB_OK | MB_ICONEXCLAMATION);
    focus_ = focusTo;
}

void LogonDialog::ShowRemember() {
    rememberVisible = showRemember != FALSE;
    // The box is never checked while hidden, whatever the remembered value.
    rememberChecked = rememberVisible && remember != FALSE;
}

// -- the combo-box dialogs --

CComboLogonDialog::CComboLogonDialog(Kind kind, UINT templateId, UINT helpContext)
    : LogonDialog(templateId, helpContext, kConnectCaption), kind_(kind) {
    // Fujitsu and policy boxes cannot be edited, so their server is always a listed entry; only
    // the policy list is sorted.
    switch (kind) {
        case Kind::kGeneral:
            serverLabel_ = "データベース名(&D)";
            userLabel_ = "ユーザー名(&U)";
            break;
        case Kind::kFujitsu:
            serverLabel_ = "サーバー名(&S)";
            userLabel_ = "利用者ID(&I)";
            serverBox.editable = false;
            break;
        case Kind::kNec:
            serverLabel_ = "実行ステーション(&S)";
            userLabel_ = "ユーザー名(&U)";
            break;
        case Kind::kPolicy:
            serverLabel_ = kDataSourceLabel;
            userLabel_ = "ユーザーID(&U)";
            serverBox.editable = false;
            serverBox.sorted = true;
            break;
    }
}

void CComboLogonDialog::OnInitDialog() {
    for (const std::string& entry : serverList) serverBox.AddString(entry);

    if (!server.empty() || useRemembered) {
        // With no server given but remembered values in use, the fallback server is the one looked
        // for.
        const std::string wanted = server.empty() ? fallbackServer : server;
        // The policy's list is sorted without regard to case: its entry with
        // exactly the text of the one found is selected.
        const int found = serverBox.FindExact(wanted, kind_ == Kind::kPolicy);
        if (found >= 0) {
            serverBox.Select(serverBox.FindExact(serverBox.entries[found], false));
        } else {
            // A server not in the list is still shown, unselected, so it reaches OK as typed.
            serverBox.text = wanted;
            serverBox.selected = -1;
        }
    } else if (!serverBox.entries.empty()) {
        const int count = static_cast<int>(serverBox.entries.size());
        // A stored position outside the list falls back to the first entry.
        serverBox.Select(lastIndex >= 0 && lastIndex < count ? lastIndex : 0);
    } else {
        serverBox.text = fallbackServer;
    }

    ShowRemember();

    userText = user;
    if (useRemembered) {
        // Whenever a server is known, the caret goes to the user box if no user is set and to the
        // password box otherwise.
        focus_ = user.empty() ? kIdcUser : kIdcPassword;
    } else if (server.empty()) {
        focus_ = kFocusFirst;
    } else {
        focus_ = user.empty() ? kIdcUser : kIdcPassword;
    }
}

void CComboLogonDialog::SelectServer(int index) {
    // userList is read by the same position as the server entries; an index past its end or a
    // negative one leaves the user text alone.
    serverBox.Select(index);
    // The user of the same entry; a server appended without one (the SQL
    // Server logon adds servers only) leaves the user box alone.
    if ((kind_ == Kind::kGeneral || kind_ == Kind::kNec) && index >= 0 &&
        static_cast<std::size_t>(index) < userList.size()) {
        userText = userList[static_cast<std::size_t>(index)];
    }
}

void CComboLogonDialog::ReadControls() {
    server = serverBox.text;
    user = userText;
    password = passwordText;
}

void CComboLogonDialog::Close() {
    // No selection is stored as position 0, so the next opening selects the first entry.
    lastIndex = static_cast<SHORT>(std::max(serverBox.selected, 0));
    remember = rememberChecked ? TRUE : FALSE;
    EndDialog(IDOK);
}

void CComboLogonDialog::OnOK() {
    // Fujitsu and policy: no checks; the selected entry is the server.
    ReadControls();
    // With no selection the typed text stays as the server.
    if (serverBox.selected >= 0) {
        server = serverBox.entries[static_cast<std::size_t>(serverBox.selected)];
    }
    Close();
}

void CConnectDlg::OnOK() {
    ReadControls();
    // Server, then user, are checked in that order; Oracle also has its server word expanded
    // before the user check, so a refused SYS logon keeps the expanded server in the field.
    if (server.empty()) return Refuse(kIdsEnterDatabase, kIdcServer);
    if (user.empty()) return Refuse(kIdsEnterUser, kIdcUser);
    if (dbKind == DB_ORACLE) {
        server = OracleServerWord(server);
        // The SYS and SYSTEM users are compared without regard to case.
        if (EqualsAsciiNoCase(user, "SYS") || EqualsAsciiNoCase(user, "SYSTEM")) {
            return Refuse(kIdsNoSysUser, kIdcUser);
        }
    }
    Close();
}

// -- NEC --

void CConnectNECDlg::OnInitDialog() {
    CComboLogonDialog::OnInitDialog();
    accountText = accountName;
    connectionIdText = connectionId;
    rdbDirText = rdbDir;
    rdbWorkFileText = rdbWorkFile;
    schemaText = schema;
    // A stored RDB kind that matches none of the buttons leaves no button chosen.
    radio = -1;
    for (int i = 0; i < kRadioCount; ++i) {
        if (kRadioKinds[i] == rdbKind) radio = i;
    }
    ApplyEnabling();
}

void CConnectNECDlg::ClickRadio(int id) {
    // The button ids are taken as consecutive in the order of kRadioKinds: the fourth id from
    // kIdcRiqs1 gives radio 3, the Oracle kind.
    if (id < kIdcRiqs1 || id > kIdcOther) return;
    radio = id - kIdcRiqs1;
    ApplyEnabling();
}

void CConnectNECDlg::ApplyEnabling() {
    struct Rule {
        bool account, dir, work, schema;
        const char* label;
    };
    // Rows follow kRadioKinds position by position; each gives the enabling of the account,
    // directory, work file and schema boxes and the directory box label.
    static constexpr Rule kRules[] = {
        {true, true, false, false, kRdbDirLabel},     // RIQSII V1
        {true, true, true, true, kRdbDirLabel},       // RIQSII V2
        {false, false, false, false, kRdbDirLabel},   // A-VX/RDB
        {false, false, false, false, kRdbDirLabel},   // ORACLE
        {false, true, false, false, kDatabaseLabel},  // INFORMIX
        {true, true, true, true, kDatabaseLabel},     // other
    };
    // With no button chosen only the label is reset; the enabling flags keep their last values.
    if (radio < 0 || radio >= kRadioCount) {
        rdbDirLabel = kRdbDirLabel;
        return;
    }
    const Rule& r = kRules[radio];
    accountEnabled = r.account;
    rdbDirEnabled = r.dir;
    rdbWorkFileEnabled = r.work;
    schemaEnabled = r.schema;
    rdbDirLabel = r.label;
}

void CConnectNECDlg::OnOK() {
    ReadControls();
    if (server.empty()) return Refuse(kIdsEnterStation, kIdcServer);
    // No chosen button stores RDB_NONE; only the station is checked before the fields are copied
    // back.
    rdbKind = radio >= 0 && radio < kRadioCount ? kRadioKinds[radio] : static_cast<SHORT>(RDB_NONE);
    accountName = accountText;
    connectionId = connectionIdText;
    rdbDir = rdbDirText;
    rdbWorkFile = rdbWorkFileText;
    schema = schemaText;
    Close();
}

// -- data sources --

void CConnectODBCDlg::LayOutColumns(int width) {
    clientWidth = width;
    // Integer division: a width of 301 gives a 100-wide name column and a 200-wide driver column,
    // and the leftover pixel is unused.
    nameWidth = clientWidth / 3;
    driverWidth = nameWidth * 2;
}

void CConnectODBCDlg::OnInitDialog() {
    rows.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name with no driver at its position gets an empty driver.
        rows.push_back({names[i], i < drivers.size() ? drivers[i] : std::string()});
    }
    LayOutColumns(clientWidth);

    int row = -1;
    const int count = static_cast<int>(rows.size());
    if (count > 0) {
        if (chosenName.empty()) {
            // With no chosen name the stored position is reused when it is in range, else the
            // first row.
            row = lastIndex >= 0 && lastIndex < count ? lastIndex : 0;
        } else {
            row = 0;
            for (int i = 0; i < count; ++i) {
                // The name is matched case-sensitively; no match selects row 0.
                if (rows[static_cast<std::size_t>(i)].name == chosenName) {
                    row = i;
                    break;
                }
            }
        }
    }
    selectedRow = row;
    // An empty list leaves no row selected and the scroll at the top.
    scrolledRows = std::max(row, 0);
    ShowRemember();
}

void CConnectODBCDlg::OnOK() {
    // OK is never refused here; with no row selected, chosenName keeps its old value and -1 is
    // stored as the position.
    const bool any = selectedRow >= 0 && selectedRow < static_cast<int>(rows.size());
    if (any) chosenName = rows[static_cast<std::size_t>(selectedRow)].name;
    lastIndex = static_cast<SHORT>(any ? selectedRow : -1);
    remember = rememberChecked ? TRUE : FALSE;
    EndDialog(IDOK);
}

// -- SQL Server --

void CConnectSQLServerDlg::FillFromOption(std::string_view option) {
    // An empty option leaves the database text and the trusted flag as they were.
    if (option.empty()) return;
    databaseText = ConnectOptionValue(option, CBasicLoginAttributes::kDatabaseKey);
    trusted =
        EqualsAsciiNoCase(ConnectOptionValue(option, CBasicLoginAttributes::kTrustedKey), "Yes");
}

void CConnectSQLServerDlg::FillServerBox(const std::string& wanted) {
    serverBox.entries.clear();
    // The selection is reset before refilling, so AddString's index shifting starts from none.
    serverBox.selected = -1;
    for (const std::string& entry : serverList) serverBox.AddString(entry);
    if (wanted.empty()) return;
    // A prefix is enough: "db" selects the first entry starting with "DB" without regard to case,
    // and the box then shows that entry's whole text.
    const int found = serverBox.FindPrefix(wanted);
    if (found >= 0) {
        serverBox.Select(found);
    } else {
        serverBox.text = wanted;
    }
}

void CConnectSQLServerDlg::OnInitDialog() {
    userText = user;
    passwordText = password;
    FillServerBox(server);
    ShowRemember();
}

void CConnectSQLServerDlg::DropDown() {
    // Servers are fetched only while the list is empty and a fetcher is set; a fetch that finds
    // none is tried again on the next drop-down.
    if (!serverList.empty() || !fetchServers) return;
    // The typed text is kept across the refill and matched again against the fetched list.
    const std::string kept = serverBox.text;
    fetchServers(serverList);
    FillServerBox(kept);
}

void CConnectSQLServerDlg::OnOK() {
    server = serverBox.text;
    user = userText;
    password = passwordText;
    // A trusted connection skips all three checks, so it may end with an empty server, database or
    // user.
    if (!trusted) {
        if (server.empty()) return Refuse(kIdsEnterServer, kIdcServer);
        if (databaseText.empty()) return Refuse(kIdsEnterDatabase, kIdcDatabase);
        if (user.empty()) return Refuse(kIdsEnterUser, kIdcUser);
    }
    // The option is rebuilt from the trusted flag and database text every time, dropping any other
    // keys it held.
    connectOption = MakeConnectOption(trusted, databaseText);
    remember = rememberChecked ? TRUE : FALSE;
    EndDialog(IDOK);
}

}  // namespace designer
