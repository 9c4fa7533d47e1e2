// The table window's joins: join numbers set and cancelled on the selected
// columns, the number a drag takes, outer-join kinds, and the texts of the
// outer-join submenu in the connected database's notation.
#include <algorithm>
#include <cstdio>

#include "core/columninfo.h"
#include "designer/strings.h"
#include "designer/tablewnd/strings.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

// Which database kinds have outer joins and which use the (+) notation:
// by kind alone, or by the DBMS product (ODBC) or the server RDB (NEC RDB).
enum class JoinKey { Any, Dbms, Server };
// For Dbms and Server rows, supported and oracleValue are compared with the product or server
// value passed in; for Any rows only whether oracleValue is kAlways matters.
struct OuterJoinRule {
    DB_KIND kind;
    JoinKey key;
    std::vector<int> supported;  // the values that have outer joins (Any: all)
    int oracleValue;             // the value that uses (+); Any: -2 never, -3 always
};
constexpr int kNever = -2;
constexpr int kAlways = -3;

// Built once on first use: Oracle always writes (+), SQL Server has outer joins without it, and
// ODBC and NEC RDB decide by product, using (+) only for the Oracle one.
const std::vector<OuterJoinRule>& OuterJoinRules() {
    static const std::vector<OuterJoinRule> rules = {
        {DB_ORACLE, JoinKey::Any, {}, kAlways},
        {DB_SQLSERVER, JoinKey::Any, {}, kNever},
        {DB_ODBC, JoinKey::Dbms, {DBMS_SQLSERVER1, DBMS_SQLSERVER2, DBMS_ORACLE}, DBMS_ORACLE},
        {DB_NEC, JoinKey::Server, {RDB_ORACLE, RDB_SQLSERVER}, RDB_ORACLE},
    };
    return rules;
}

// Linear search for the first row of that kind; a kind not listed (DB_NONE included) gives
// nullptr, which both predicates turn into FALSE.
const OuterJoinRule* RuleOf(int dbKind) {
    for (const OuterJoinRule& r : OuterJoinRules()) {
        if (r.kind == dbKind) return &r;
    }
    return nullptr;
}

// An Any row would get serverRdb, but both callers return before asking for it.
int KeyValue(const OuterJoinRule& r, int dbmsKind, int serverRdb) {
    return r.key == JoinKey::Dbms ? dbmsKind : serverRdb;
}

// Puts the next argument in place of each %s in order; a %s left over after the arguments is
// copied as it stands, and unused arguments are dropped. Example: Format("%s.%s(+)", {"A", "X"})
// gives "A.X(+)".
std::string Format(const char* pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
            out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

// Example: DB_ODBC with DBMS_ORACLE finds the value in supported and gives TRUE, while a product
// not in the list gives FALSE; an Any row gives TRUE whatever the other arguments are.
BOOL CTableWnd::IsOuterJoinSupported(int dbKind, int dbmsKind, int serverRdb) {
    const OuterJoinRule* r = RuleOf(dbKind);
    if (!r) return FALSE;
    if (r->key == JoinKey::Any) return TRUE;
    const int v = KeyValue(*r, dbmsKind, serverRdb);
    return std::find(r->supported.begin(), r->supported.end(), v) != r->supported.end() ? TRUE
                                                                                        : FALSE;
}

// Example: DB_NEC with RDB_ORACLE gives TRUE and with RDB_SQLSERVER FALSE; DB_ORACLE and
// DB_SQLSERVER decide without the other arguments.
BOOL CTableWnd::IsOracleJoinSyntax(int dbKind, int dbmsKind, int serverRdb) {
    const OuterJoinRule* r = RuleOf(dbKind);
    if (!r) return FALSE;
    if (r->key == JoinKey::Any) return r->oracleValue == kAlways ? TRUE : FALSE;
    return KeyValue(*r, dbmsKind, serverRdb) == r->oracleValue ? TRUE : FALSE;
}

// Example with A.X and B.Y: left with sql92 gives "A left outer join B on A.X = B.Y", and without
// it "A.X(+) = B.Y" when oracle, else "A.X *= B.Y". sql92 wins over oracle, and any other kind
// gives an empty text.
std::string CTableWnd::GetJoinText(const std::string& t1, const std::string& c1,
                                   const std::string& t2, const std::string& c2, int kind,
                                   BOOL sql92, BOOL oracle) {
    switch (kind) {
        case OUTER_EQUAL:
            return Format("%s.%s = %s, %s", {t1, c1, t2, c2});
        case OUTER_LEFT:
            if (sql92)
                return Format("%s left outer join %s on %s.%s = %s.%s", {t1, t2, t1, c1, t2, c2});
            return Format(oracle ? "%s.%s(+) = %s.%s" : "%s.%s *= %s.%s", {t1, c1, t2, c2});
        case OUTER_RIGHT:
            if (sql92) {
                return Format("%s right outer join %s on %s.%s = %s.%s", {t1, t2, t1, c1, t2, c2});
            }
            return Format(oracle ? "%s.%s = %s.%s(+)" : "%s.%s =* %s.%s", {t1, c1, t2, c2});
        default:
            return {};
    }
}

// Walks boxes and columns in index order, so items come sorted by table, then column; unavailable
// boxes and selected titles add nothing.
CSelectInfoArray CTableWnd::SelectedColumnItems() const {
    CSelectInfoArray items;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const CTableDispInfo& box = *m_tables[i];
        if (!box.m_bAvailable) continue;
        for (int j = 0; j < box.m_columns.GetSize(); ++j) {
            if (box.m_columns[j]->selected) items.push_back({i, j});
        }
    }
    return items;
}

// Keeps the columns the command reports with a number other than -1; without a command the list is
// empty.
std::vector<std::pair<CSelectInfo, LONG>> CTableWnd::JoinedColumns(bool selectedOnly) const {
    std::vector<std::pair<CSelectInfo, LONG>> out;
    ComPtr<ICommandInfo> command = Command();
    if (!command) return out;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const CTableDispInfo& box = *m_tables[i];
        if (!box.m_bAvailable) continue;
        for (int j = 0; j < box.m_columns.GetSize(); ++j) {
            if (selectedOnly && !box.m_columns[j]->selected) continue;
            LONG number = -1;
            command->IsColumnJoined(i, j, &number);
            if (number != -1) out.push_back({{i, j}, number});
        }
    }
    return out;
}

// Returns TRUE on every path. All types are checked before the command is changed, so a mismatch
// leaves every join as it was.
BOOL CTableWnd::SetJoin(int joinNo) {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return TRUE;
    LONG numbers = 0;
    command->GetJoinKindNum(&numbers);
    // At 64 numbers nothing is joined and the selection stays.
    if (numbers >= kMaxJoinNumbers) {
        ControlModule().MessageBox(kIdsTooManyJoins, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    struct Joined {
        CSelectInfo item;
        std::string name;
        DATA_TYPE type;
    };
    std::vector<Joined> columns;
    DATA_TYPE previous = TYPE_UNKNOWN;
    for (const CSelectInfo& item : SelectedColumnItems()) {
        ComPtr<IColumnInfo> column = CommandColumn(item.nTable, item.nColumn);
        if (!column) continue;
        DATA_TYPE type = TYPE_UNKNOWN;
        column->get_DataType(&type);
        // A column of unknown type is compared with nothing.
        if (!columns.empty() && previous != TYPE_UNKNOWN && type != TYPE_UNKNOWN &&
            type != previous) {
            ControlModule().MessageBox(kIdsDifferentJoinTypes, MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        previous = type;
        BSTR name;
        column->get_ColumnName(&name);
        columns.push_back({item, name.str(), type});
    }
    for (const Joined& j : columns) {
        // cancelled stays -1 unless the command reports another column of the same table; that
        // cell is repainted as well.
        LONG cancelled = -1, ok = 0;
        command->SetTableJoin(joinNo, j.item.nTable, j.item.nColumn, BSTR(j.name), j.type,
                              &cancelled, &ok);
        // A column the command refuses gets the message and is skipped; the others are still
        // joined, and the selection is cleared anyway.
        if (!ok) {
            ControlModule().MessageBox(kIdsDifferentJoinTypes, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        InvalidateItem(j.item.nTable, j.item.nColumn);
        if (cancelled != -1) InvalidateItem(j.item.nTable, static_cast<int>(cancelled));
    }
    ClearSelection();
    return TRUE;
}

// Example: one column in each of three tables passes, but two columns in one table fail.
BOOL CTableWnd::CanSetJoin() const {
    if (SelectedColumnItems().empty()) return FALSE;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (m_tables[i]->m_bAvailable && m_tables[i]->m_nSelColumns > 1) return FALSE;
    }
    return TRUE;
}

BOOL CTableWnd::CancelJoin() {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return TRUE;
    // Each column is cancelled under its own number, so columns of different numbers go together.
    for (const auto& [item, number] : JoinedColumns(true)) {
        LONG ok = 0;
        command->CancelTableJoin(number, item.nTable, item.nColumn, &ok);
    }
    LONG ok = 0;
    command->CancelTableJoin(-1, -1, -1, &ok);
    ClearSelection();
    // The partner left alone loses its mark and later numbers move down, so
    // every cell's mark may change.
    if (GetSafeHwnd()) Invalidate(FALSE);
    return TRUE;
}

BOOL CTableWnd::CanCancelJoin() const {
    return JoinedColumns(true).empty() ? FALSE : TRUE;
}

// Returns before asking when nothing is joined; the question appears only when the control's
// DispMessage is nonzero, and a No keeps every join.
BOOL CTableWnd::CancelAllJoins() {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return TRUE;
    const auto joined = JoinedColumns(false);
    if (joined.empty()) return TRUE;
    LONG show = 0;
    m_pCtrl->get_DispMessage(&show);
    if (show &&
        ControlModule().MessageBox(kIdsCancelAllJoins, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return TRUE;
    }
    for (const auto& [item, number] : joined) {
        LONG ok = 0;
        command->CancelTableJoin(number, item.nTable, item.nColumn, &ok);
        InvalidateItem(item.nTable, item.nColumn);
    }
    LONG ok = 0;
    command->CancelTableJoin(-1, -1, -1, &ok);
    if (GetSafeHwnd()) UpdateWindow();
    return TRUE;
}

BOOL CTableWnd::CanCancelAllJoins() const {
    return JoinedColumns(false).empty() ? FALSE : TRUE;
}

// Unlike CanSetJoin, this also fails when a column cannot be described, its type cannot be read,
// or known types differ. An empty selection passes because the loop never runs.
BOOL CTableWnd::CanJoinSelection() const {
    DATA_TYPE previous = TYPE_UNKNOWN;
    int lastTable = -1;
    bool first = true;
    for (const CSelectInfo& item : SelectedColumnItems()) {
        ComPtr<IColumnInfo> column = CommandColumn(item.nTable, item.nColumn);
        // A column the command cannot describe cannot be joined.
        if (!column) return FALSE;
        DATA_TYPE type = TYPE_UNKNOWN;
        if (FAILED(column->get_DataType(&type))) return FALSE;
        if (!first && previous != TYPE_UNKNOWN && type != TYPE_UNKNOWN && type != previous) {
            return FALSE;
        }
        // Items come table by table: a second one of a table follows the first.
        if (item.nTable == lastTable) return FALSE;
        lastTable = item.nTable;
        previous = type;
        first = false;
    }
    return TRUE;
}

// Searches down from the highest reported number for the highest one with members and answers the
// next, capped at 63. Example: five numbers with 3 and 4 empty and 2 in use gives 3; none in use
// gives 0.
int CTableWnd::GetNextJoinNumber() const {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return 0;
    LONG n = 0;
    command->GetJoinKindNum(&n);
    for (LONG k = n - 1; k >= 0; --k) {
        LONG members = 0;
        command->GetJoinNum(k, &members);
        if (members != 0) return static_cast<int>(std::min<LONG>(k + 1, kMaxJoinNumbers - 1));
    }
    return 0;
}

// Needs exactly two selected columns; because of the item order, the first is the one with the
// lower table index, or the lower column index within one table.
void CTableWnd::SetOuterJoin(OUTERJOIN_KIND kind) {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return;
    const CSelectInfoArray items = SelectedColumnItems();
    if (items.size() != 2) return;
    command->SetOuterJoin(items[0].nTable, items[0].nColumn, items[1].nTable, items[1].nColumn,
                          kind);
}

// The submenu at position 7 is removed when outer joins are unsupported (also without a data
// object, since DB_NONE has no rule). Otherwise it stays greyed unless the two selected columns
// share one join number.
void CTableWnd::PrepareOuterJoinMenu(CMenu& menu) {
    ComPtr<IVantorData> data = Data();
    DB_KIND kind = DB_NONE;
    DBMS_KIND dbms = DBMS_NONE;
    RDB_KIND server = RDB_NONE;
    if (data) {
        data->get_DBKind(&kind);
        data->get_DBMSKind(&dbms);
        data->get_ServerRDB(&server);
    }
    if (!IsOuterJoinSupported(kind, dbms, server)) {
        menu.RemoveMenu(kPosOuterJoin, MF_BYPOSITION);
        return;
    }
    menu.EnableMenuItem(kPosOuterJoin, MF_BYPOSITION | MF_GRAYED);
    ComPtr<ICommandInfo> command = Command();
    const CSelectInfoArray items = SelectedColumnItems();
    if (!command || items.size() != 2) return;
    LONG n0 = -1, n1 = -1;
    command->IsColumnJoined(items[0].nTable, items[0].nColumn, &n0);
    command->IsColumnJoined(items[1].nTable, items[1].nColumn, &n1);
    if (n0 == -1 || n0 != n1) return;
    const CSelectInfo& a = items[0];
    const CSelectInfo& b = items[1];
    OUTERJOIN_KIND current = OUTER_EQUAL;
    command->IsColumnOuterJoined(b.nTable, b.nColumn, a.nTable, a.nColumn, &current);
    // Read for (second, first): turned round for (first, second).
    if (current == OUTER_LEFT) {
        current = OUTER_RIGHT;
    } else if (current == OUTER_RIGHT) {
        current = OUTER_LEFT;
    }
    const auto names = [&](const CSelectInfo& item, std::string* table, std::string* column) {
        BSTR t, c;
        command->GetTableName(item.nTable, &t);
        *table = t.str();
        if (ComPtr<ITableInfo> info = CommandTable(item.nTable)) {
            info->GetColumnName(item.nColumn, &c);
        }
        *column = c.str();
    };
    std::string t1, c1, t2, c2;
    names(a, &t1, &c1);
    names(b, &t2, &c2);
    LONG sql92 = 0;
    m_pCtrl->get_OuterJoinSQL92(&sql92);
    const BOOL oracle = IsOracleJoinSyntax(kind, dbms, server);
    const UINT ids[] = {kCmdOuterEqual, kCmdOuterLeft, kCmdOuterRight};
    // k is both the index into ids and the kind passed on (0 equal, 1 left, 2 right); the equal
    // entry ignores sql92 and oracle.
    for (int k = 0; k < 3; ++k) {
        const std::string text =
            k == 0 ? GetJoinText(t1, c1, t2, c2, OUTER_EQUAL, FALSE, FALSE)
                   : GetJoinText(t1, c1, t2, c2, k, sql92 != 0 ? TRUE : FALSE, oracle);
        // Keeps the entry's greyed or disabled bits but not an earlier check mark, then checks
        // only the kind now in force.
        UINT state = menu.GetMenuState(ids[k], MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
        if (current == k) state |= MF_CHECKED;
        menu.ModifyMenu(ids[k], MF_BYCOMMAND | MF_STRING | state, ids[k], text);
    }
    // Reached only after all three entries are rewritten; every earlier return leaves the submenu
    // greyed or removed.
    menu.EnableMenuItem(kPosOuterJoin, MF_BYPOSITION | MF_ENABLED);
}

}  // namespace designer
