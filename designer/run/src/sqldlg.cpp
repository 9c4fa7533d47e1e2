// The SQL dialog's rules: its lists of tables and columns, the names it
// inserts, the checks of a statement it runs or registers, and the register
// flow through the control.
#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "dbcommon/literals.h"
#include "designer/run/select.h"
#include "designer/run/sqldialog.h"
#include "designer/strings.h"

namespace designer {

namespace {

// The T interface of what a call made, or an empty pointer when it made nothing, so callers test
// one pointer.
template <class T>
ComPtr<T> Query(const ComPtr<IDispatch>& made) {
    return made ? made.As<T>() : ComPtr<T>();
}

// The keyword a statement of the mode begins with and the message that
// refuses another. Modes 3 (other rows deleted) and 5 (several rows
// updated) run the DELETE and UPDATE statements they show.
struct ModeStatement {
    const char* keyword;
    UINT message;
};
// Modes 2 and 3 share DELETE; 4, 5 and any other value fall to UPDATE, so mode 3 gives "delete"
// with kIdsDeleteOnlyRun and mode 7 gives "update".
ModeStatement StatementOfMode(SHORT mode) {
    switch (mode) {
        case 0:
            return {"select", kIdsSelectOnlyRun};
        case 1:
            return {"insert", kIdsInsertOnlyRun};
        case 2:
        case 3:
            return {"delete", kIdsDeleteOnlyRun};
        default:
            return {"update", kIdsUpdateOnlyRun};
    }
}

}  // namespace

// Splits at the first dot, so "A.B.C" gives owner "A" and table "B.C". A dummy owner reported by
// the data object, or a name without a dot, clears the owner and keeps the whole name as the
// table.
void CSqlDlg::Split(const std::string& name, std::string* owner, std::string* table) const {
    LONG dummy = FALSE;
    if (data) data->get_DummyOwner(&dummy);
    const std::size_t dot = name.find('.');
    if (dummy || dot == std::string::npos) {
        owner->clear();
        *table = name;
        return;
    }
    *owner = name.substr(0, dot);
    *table = name.substr(dot + 1);
}

// NoCheckTable is read only for the column list; without it, missing owner information means no
// table. The command supplies the table when that flag or aliases are on and a command exists;
// otherwise the owner information does.
ComPtr<ITableInfo> CSqlDlg::FindTable(const std::string& owner, const std::string& table,
                                      bool forColumns) const {
    if (!data) return {};
    ComPtr<IDispatch> madeOwner;
    data->GetOwner(BSTR(owner), madeOwner.put());
    auto ownerInfo = Query<IOwnerInfo>(madeOwner);
    LONG noCheck = FALSE;
    if (forColumns) data->get_NoCheckTable(&noCheck);
    if (!ownerInfo && !noCheck) return {};
    ComPtr<IDispatch> made;
    if ((noCheck || aliases_) && command) {
        command->GetTable(BSTR(owner), BSTR(table), made.put());
    } else if (ownerInfo) {
        ownerInfo->GetTable(BSTR(table), made.put());
    }
    return Query<ITableInfo>(made);
}

// With explanations each entry is "owner." plus the table's explanation, and tableMap_ leads it
// back to the real name; tables FindTable cannot resolve are left out. The first entry is then
// selected so the column list is filled at open.
void CSqlDlg::OnInitDialog() {
    nameEdit = commandName;
    tableEntries.clear();
    tableMap_.clear();
    aliases_ = false;
    if (showExplanations) {
        LONG used = FALSE;
        // Set before the loop, since FindTable takes tables from the command while aliases are in
        // use.
        if (data) data->IsUsedAlias(&used);
        aliases_ = used != FALSE;
        for (const std::string& name : tables) {
            std::string owner, table;
            Split(name, &owner, &table);
            ComPtr<ITableInfo> info = FindTable(owner, table, false);
            if (!info) continue;
            BSTR explanation;
            info->get_Explanation(&explanation);
            const std::string text = (owner.empty() ? "" : owner + ".") + explanation.str();
            tableEntries.push_back(text);
            tableMap_[text] = name;
        }
    } else {
        tableEntries = tables;
    }
    columnHeadings = {showExplanations ? "列説明" : "列名", "型", "長さ"};
    OnTableSelChanged(tableEntries.empty() ? -1 : 0);
    COMMAND_KIND kind = ZAN_COM_AUTO;
    if (command) command->get_CommandKind(&kind);
    if (kind == ZAN_COM_USER) userMark = "*";
    runEnabled = canRun;
    registerEnabled = mode == 0 && canRegister;
    sqlReadOnly = !canEdit;
    // A statement that cannot be edited can be neither run nor registered.
    if (!canEdit) runEnabled = registerEnabled = false;
}

// Both column lists are cleared first. An index out of range, such as -1 when there are no tables,
// leaves them empty, and so does a table FindTable cannot find.
void CSqlDlg::OnTableSelChanged(int index) {
    columnMap_.clear();
    columnRows.clear();
    tableSelection = index;
    if (index < 0 || index >= static_cast<int>(tableEntries.size())) return;
    std::string name = tableEntries[static_cast<std::size_t>(index)];
    if (showExplanations) name = tableMap_[name];
    std::string owner, table;
    Split(name, &owner, &table);
    ComPtr<ITableInfo> info = FindTable(owner, table, true);
    if (!info) return;
    LONG columns = 0;
    info->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        BSTR columnName;
        info->GetColumnName(i, &columnName);
        ComPtr<IDispatch> made;
        info->GetColumn(columnName, made.put());
        auto column = Query<IColumnInfo>(made);
        if (!column) continue;
        ColumnRow row;
        row.text = columnName.str();
        if (showExplanations) {
            BSTR explanation;
            column->get_Explanation(&explanation);
            row.text = explanation.str();
            // Leads the shown explanation back to the column name ColumnInsertText inserts.
            columnMap_[row.text] = columnName.str();
        }
        SHORT type = 0;
        column->get_Type(&type);
        BSTR typeName;
        if (data) data->GetTypeName(type, &typeName);
        row.type = typeName.str();
        LONG length = 0;
        SHORT scale = 0;
        column->get_DispLength(&length);
        column->get_Scale(&scale);
        // Length -1 shows "-"; length 10 shows "10" with scale -1 and "10.2" with scale 2.
        row.length = length == -1  ? "-"
                     : scale == -1 ? std::to_string(length)
                                   : std::to_string(length) + "." + std::to_string(scale);
        columnRows.push_back(std::move(row));
    }
}

bool CSqlDlg::QuotesNames() const {
    return dbKind == DB_NEC || dbKind == DB_DB2 || dbKind == DB_ODBC || dbKind == DB_SQLSERVER;
}

// Nothing when the statement is read-only, no table is selected or the explanation has no
// tableMap_ entry. On a quoting kind "OWNER.EMP" is split and each part goes through
// AppendQuotedName with a double quote, joined by a dot.
std::string CSqlDlg::TableInsertText() const {
    if (!canEdit || tableSelection < 0 || tableSelection >= static_cast<int>(tableEntries.size()))
        return {};
    std::string name = tableEntries[static_cast<std::size_t>(tableSelection)];
    if (showExplanations) {
        auto it = tableMap_.find(name);
        if (it == tableMap_.end()) return {};
        name = it->second;
    }
    if (!QuotesNames()) return name;
    std::string owner, table;
    Split(name, &owner, &table);
    std::string text;
    if (!owner.empty()) {
        ::sql::AppendQuotedName(text, owner, "\"");
        text += '.';
    }
    ::sql::AppendQuotedName(text, table, "\"");
    return text;
}

// Same rules for a column row, but the name is quoted whole, with no owner split.
std::string CSqlDlg::ColumnInsertText(int row) const {
    if (!canEdit || row < 0 || row >= static_cast<int>(columnRows.size())) return {};
    std::string name = columnRows[static_cast<std::size_t>(row)].text;
    if (showExplanations) {
        auto it = columnMap_.find(name);
        if (it == columnMap_.end()) return {};
        name = it->second;
    }
    if (!QuotesNames()) return name;
    std::string text;
    ::sql::AppendQuotedName(text, name, "\"");
    return text;
}

bool CSqlDlg::OnOK() {
    // A second statement behind the first would pass the mode's test.
    const ModeStatement expected = StatementOfMode(mode);
    // Only white space, comments and semicolons may follow a first semicolon; otherwise the mode's
    // message is shown and OnOK answers false.
    if (!run::IsSingleStatement(sql, expected.keyword)) {
        ControlModule().MessageBox(expected.message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Checks run in order: a single SELECT in mode 0, a non-empty name, then the overwrite and forms
// questions for an existing name. focusName is set only for an empty name or a declined overwrite.
bool CSqlDlg::OnRegister(bool* focusName) {
    if (focusName) *focusName = false;
    if (mode == 0 && !run::IsSingleSelect(sql)) {
        ControlModule().MessageBox(kIdsSelectOnly, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string name = nameEdit;
    if (name.empty()) {
        ControlModule().MessageBox(kIdsEnterCommandName, MB_OK | MB_ICONEXCLAMATION);
        if (focusName) *focusName = true;
        return false;
    }
    // The user mark is not part of the name: "* A" is stored as "A".
    if (name.rfind("* ", 0) == 0) name.erase(0, 2);
    if (!store || !command) return false;
    if (store->CommandExists(name)) {
        if (name != commandName &&
            ControlModule().MessageBox(kIdsOverwriteCommand, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            if (focusName) *focusName = true;
            return false;
        }
        LONG forms = 0, sheets = 0;
        command->GetFormNum(&forms);
        command->GetExcelFormNum(&sheets);
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command->get_CommandKind(&kind);
        // Asked only for an automatic-kind command with forms or sheets, since the deletes below
        // drop them.
        if ((forms > 0 || sheets > 0) && kind == ZAN_COM_AUTO &&
            ControlModule().MessageBox(kIdsFormsInUserSql, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            return false;
        }
    }
    // These act on the old command; command is replaced just after.
    command->DeleteAllForms();
    command->DeleteAllExcelForms();
    store->ClearCommandItems();
    command = store->StoreSQLCommand(name, sql);
    userMark = "*";
    nameEdit = name;
    store->CommandChanged(name);
    commandName = name;
    cancelText = "閉じる";
    return true;
}

}  // namespace designer
