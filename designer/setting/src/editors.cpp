// The editors the setting window opens on a cell: the setting sheet of an
// item (row 2) and the condition editor (condition rows). Both are filled
// from the command and write into it only after OK.
#include <memory>
#include <string>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/querywnd.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

ComPtr<IColumnInfo> ColumnOf(ICommandInfo* command, LONG i) {
    ComPtr<IDispatch> made;
    command->GetColumn(i, FALSE, made.put());
    return made ? made.As<IColumnInfo>() : nullptr;
}

ComPtr<ITableInfo> TableOf(ICommandInfo* command, LONG t) {
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(t), made.put());
    return made ? made.As<ITableInfo>() : nullptr;
}

// "owner." (without an owner nothing) and "table.".
std::string QualifiedPrefix(const BSTR& owner, const BSTR& table) {
    std::string out;
    if (!owner.str().empty()) out = owner.str() + ".";
    return out + table.str() + ".";
}

// The items with an arithmetic operator, as expressions: "A.B.C*2".
std::vector<std::string> ItemExpressions(ICommandInfo* command) {
    static constexpr const char* kFormats[] = {"", "*", "/", "+", "-"};
    std::vector<std::string> out;
    LONG n = 0;
    command->GetColumnNum(FALSE, &n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IColumnInfo> column = ColumnOf(command, i);
        if (!column) continue;
        ComPtr<IDispatch> made;
        column->GetSetting(made.put());
        ComPtr<IColumnSetting> setting = made ? made.As<IColumnSetting>() : nullptr;
        if (!setting) continue;
        SHORT op = 0;
        setting->get_Operator(&op);
        if (op < 1 || op > 5) continue;
        BSTR owner, table, explanation, param;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_Explanation(&explanation);
        std::string name = QualifiedPrefix(owner, table) + explanation.str();
        if (op == 5) {
            out.push_back(std::move(name));
            continue;
        }
        setting->get_OperatorParam(&param);
        LONG reference = 0;
        setting->get_Reference(&reference);
        const std::string operand = reference ? param.str() : "'" + param.str() + "'";
        out.push_back(name + kFormats[op] + operand);
    }
    return out;
}

// The columns of every table the command can still take columns from, and
// the item expressions; with a type, only the columns of that type.
std::vector<std::string> References(ICommandInfo* command, const DATA_TYPE* sameType) {
    std::vector<std::string> out;
    LONG tables = 0;
    command->GetTableNum(&tables);
    for (LONG t = 0; t < tables; ++t) {
        LONG can = 0;
        command->CanColumnAppend(t, &can);
        if (!can) continue;
        ComPtr<ITableInfo> table = TableOf(command, t);
        if (!table) continue;
        BSTR owner, name;
        table->get_OwnerName(&owner);
        table->get_TableName(&name);
        const std::string prefix = QualifiedPrefix(owner, name);
        LONG columns = 0;
        table->GetColumnNum(&columns);
        for (LONG j = 0; j < columns; ++j) {
            if (sameType) {
                BSTR columnName;
                table->GetColumnName(j, &columnName);
                ComPtr<IDispatch> made;
                table->GetColumn(columnName, made.put());
                ComPtr<IColumnInfo> catalog = made ? made.As<IColumnInfo>() : nullptr;
                DATA_TYPE type = TYPE_UNKNOWN;
                if (catalog) catalog->get_DataType(&type);
                if (!catalog || type != *sameType) continue;
            }
            BSTR explanation;
            table->GetColumnExplanation(j, &explanation);
            out.push_back(prefix + explanation.str());
        }
    }
    for (std::string& e : ItemExpressions(command)) out.push_back(std::move(e));
    return out;
}

}  // namespace

void CQueryWnd::OpenSettingSheet(int) {}

void CQueryWnd::OpenConditionEditor(int item, int initialRow) {
    ComPtr<ICommandInfo> command = Command();
    ComPtr<IVantorData> data = Data();
    ComPtr<IColumnInfo> column = ColumnAt(item);
    if (!command || !data || !column) return;
    CConditionDlg dlg(ctrl_, this);
    dlg.m_nInitialRow = initialRow;
    LONG conditions = 0;
    column->GetConditionNum(&conditions);
    for (LONG k = 0; k < conditions; ++k) {
        ComPtr<IDispatch> made;
        column->GetCondition(k, made.put());
        auto row = std::make_unique<CConditionInfo>();
        if (made) row->CopyFrom(made.As<IColumnCondition>().get());
        dlg.m_Rows.Add(std::move(row));
    }
    SHORT type = 0;
    column->get_Type(&type);
    data->GetDataType(type, &dlg.m_nDataType);
    SHORT nullable = 0;
    column->get_Null(&nullable);
    dlg.m_bNull = nullable ? TRUE : FALSE;
    LONG most = 0;
    command->GetMaxColumnConditionNum(&most);
    dlg.m_nMaxConditions = static_cast<int>(most) + kFixedRows + 1;
    BSTR name;
    command->get_CommandName(&name);
    dlg.m_strCommandName = name.str();
    ComPtr<ICommandFile> file;
    if (ctrl_) ctrl_->GetCommandFilePtr(&file);
    if (file) {
        LONG commands = 0;
        file->GetCommandNum(&commands);
        for (LONG i = 0; i < commands; ++i) {
            BSTR other;
            file->GetCommandName(i, &other);
            if (other.str() != name.str()) dlg.m_SubQueries.push_back(other.str());
        }
    }
    DATA_TYPE catalogType = TYPE_UNKNOWN;
    column->get_DataType(&catalogType);
    dlg.m_References = References(command.get(), &catalogType);
    if (dlg.DoModal() != IDOK) return;
    column->DeleteAllConditions();
    for (CConditionInfo* row : dlg.m_Rows) {
        LONG index = 0;
        if (row && row->Condition()) column->AddCondition(row->Condition(), &index);
    }
    UpdateRowCount();
    SetHorzPage();
    Invalidate(TRUE);
}

}  // namespace designer
