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
#include "designer/setting/settingsheet.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/module.h"

namespace designer {

namespace {

// Returns the command's column i, or null when the command returns nothing for that index.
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
    // Indexed by the item's operator code: 1 to 4 append "*", "/", "+" or "-" with the operand,
    // and 5 lists the item alone.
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
        // Items without an arithmetic operator, code 0 or anything outside 1 to 5, give no
        // expression.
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
        // A reference operand is used as it stands and a literal is quoted. For example, operator
        // 1 with the literal 2 gives OWN.T.C*'2'.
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
        // Tables that cannot take another column contribute no columns, but the item expressions
        // are still added at the end.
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
                // The catalog column by its place: a look-up by name for
                // each column would make the list quadratic in wide tables.
                ComPtr<IDispatch> made;
                table->GetColumnIndex(j, made.put());
                ComPtr<IColumnInfo> catalog = made ? made.As<IColumnInfo>() : nullptr;
                DATA_TYPE type = TYPE_UNKNOWN;
                if (catalog) catalog->get_DataType(&type);
                // A column whose catalog entry is missing is left out, just like one of another
                // type.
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

namespace {

// Operator and function codes of a character item shown as indexes into
// its shorter lists: "=" (5) is the second operator, and the lists lack
// the average (1).
constexpr SHORT kOperatorEqual = 5;

// Numeric lists match the codes one to one. For character items only code 5 moves, to index 1, so
// "=" is the second entry of the short list.
int OperatorIndex(SHORT code, bool numeric) {
    return !numeric && code == kOperatorEqual ? 1 : code;
}
// Inverse of OperatorIndex: for a character item index 1 goes back to code 5, and other indexes
// pass through.
SHORT OperatorCode(int index, bool numeric) {
    return static_cast<SHORT>(!numeric && index == 1 ? kOperatorEqual : index);
}
// For character items, codes above 0 shift down by one because the average (code 1) is missing
// from the list. For example, code 2 becomes index 1.
int FunctionIndex(SHORT code, bool numeric) {
    return !numeric && code > 0 ? code - 1 : code;
}
// Inverse of FunctionIndex: for a character item index 1 becomes code 2, and index 0 stays 0.
SHORT FunctionCode(int index, bool numeric) {
    return static_cast<SHORT>(!numeric && index > 0 ? index + 1 : index);
}

ComPtr<IColumnSetting> SettingOf(IColumnInfo* column) {
    ComPtr<IDispatch> made;
    column->GetSetting(made.put());
    return made ? made.As<IColumnSetting>() : nullptr;
}

}  // namespace

// Opens the setting sheet for one item, filled from its setting and column. It writes back only
// after OK, then recalculates the horizontal page and repaints.
void CQueryWnd::OpenSettingSheet(int item) {
    ComPtr<ICommandInfo> command = Command();
    ComPtr<IVantorData> data = Data();
    ComPtr<IColumnInfo> column = ColumnAt(item);
    // Nothing opens unless the command, its data and the column are all present, and the column
    // has a setting.
    if (!command || !data || !column) return;
    ComPtr<IColumnSetting> setting = SettingOf(column.get());
    if (!setting) return;
    SHORT type = 0;
    column->get_Type(&type);
    DATA_TYPE kind = TYPE_UNKNOWN;
    data->GetDataType(type, &kind);
    const bool numeric = kind == TYPE_NUM;
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    int sorted = 0;
    // Counts every item of the command that has a sort, so the page knows how many sorted items
    // exist.
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IColumnInfo> c = ColumnOf(command.get(), i);
        ComPtr<IColumnSetting> s = c ? SettingOf(c.get()) : nullptr;
        SHORT sort = 0;
        if (s) s->get_Sort(&sort);
        sorted += sort > 0 ? 1 : 0;
    }
    // Passing no type means the operand and group item lists hold every reference, whatever its
    // type.
    const std::vector<std::string> references = References(command.get(), nullptr);
    CWnd* helpOwner = GetParent();

    CSettingPage page;
    SHORT v = 0;
    setting->get_AndOr(&v);
    page.m_nAndOr = v;
    setting->get_Sort(&v);
    page.m_nSort = v;
    setting->get_Operator(&v);
    page.m_nOperator = OperatorIndex(v, numeric);
    BSTR text;
    setting->get_OperatorParam(&text);
    page.m_strOperand = text.str();
    LONG flag = 0;
    setting->get_Reference(&flag);
    page.m_bReference = flag ? TRUE : FALSE;
    setting->get_Function(&v);
    page.m_nFunction = FunctionIndex(v, numeric);
    setting->get_Parenthesis1(&v);
    page.m_nParenthesis1 = v;
    setting->get_Parenthesis2(&v);
    page.m_nParenthesis2 = v;
    setting->get_Distinct(&flag);
    page.m_bDistinct = flag ? TRUE : FALSE;
    LONG display = 0;
    column->get_Display(&display);
    // The column's display flag is shown inverted as "no extract".
    page.m_bNoExtract = display ? FALSE : TRUE;
    page.m_nDataType = kind;
    page.m_nSortCount = sorted;
    page.m_OperatorList = numeric ? std::vector<std::string>{"なし", "*", "/", "+", "-", "="}
                                  : std::vector<std::string>{"なし", "="};
    page.m_FunctionList =
        numeric
            ? std::vector<std::string>{"なし", "平均", "件数(*)", "件数(D)", "最大", "最小", "合計"}
            : std::vector<std::string>{"なし", "件数(*)", "件数(D)", "最大", "最小"};
    page.m_nItem = item;
    page.m_OperandList = references;
    if (ctrl_) ctrl_->get_DBKind(&page.m_nDBKind);
    page.m_pHelpOwner = helpOwner;

    CGroupPage group;
    setting->get_Group(&flag);
    group.m_bGroup = flag ? TRUE : FALSE;
    setting->get_GroupItem(&text);
    group.m_strItem = text.str();
    setting->get_GroupFunction(&v);
    group.m_nFunction = v;
    setting->get_GroupOperator(&v);
    group.m_nOperator = v;
    setting->get_GroupOperatorParam(&text);
    group.m_strValue = text.str();
    group.m_ItemList = references;
    group.m_pHelpOwner = helpOwner;
    const BOOL groupBefore = group.m_bGroup;

    // The input rule page appears only when the control's current mode is not 0, and its fields
    // are read and written back only in that case.
    const bool withRules = ctrl_ && ctrl_->GetCurrentMode() != 0;
    CInputRulePage rules;
    if (withRules) {
        column->get_UpdateKey(&flag);
        rules.m_bUpdateKey = flag ? TRUE : FALSE;
        INPUT_DATA_KIND inputKind = INPUT_KIND_ALL;
        column->get_InputKind(&inputKind);
        rules.m_nKind = inputKind;
        INPUT_DATA_RULE inputRule{};
        column->get_InputRule(&inputRule);
        rules.m_nRule = inputRule;
        column->get_InputMin(&rules.m_nMin);
        column->get_InputMax(&rules.m_nMax);
        column->get_Default(&text);
        rules.m_strDefault = text.str();
        rules.m_nDataType = kind;
        rules.m_pHelpOwner = helpOwner;
    }

    CPropertySheet sheet(ControlString(kIdsSettingSheet),
                         ctrl_ ? ctrl_->neighbours().dialogs : nullptr);
    sheet.SetNoApply();
    sheet.AddPage(&page);
    sheet.AddPage(&group);
    if (withRules) sheet.AddPage(&rules);
    // Any result other than IDOK leaves the setting and the column untouched.
    if (sheet.DoModal() != IDOK) return;

    // Written in this order, which later properties rely on.
    setting->put_AndOr(static_cast<SHORT>(page.m_nAndOr));
    setting->put_Sort(static_cast<SHORT>(page.m_nSort));
    setting->put_Operator(OperatorCode(page.m_nOperator, numeric));
    setting->put_OperatorParam(BSTR(page.m_strOperand));
    setting->put_Reference(page.m_bReference);
    setting->put_Function(FunctionCode(page.m_nFunction, numeric));
    setting->put_Parenthesis1(static_cast<SHORT>(page.m_nParenthesis1));
    setting->put_Parenthesis2(static_cast<SHORT>(page.m_nParenthesis2));
    setting->put_Distinct(page.m_bDistinct);
    setting->put_Group(group.m_bGroup);
    setting->put_GroupItem(BSTR(group.m_strItem));
    setting->put_GroupFunction(static_cast<SHORT>(group.m_nFunction));
    setting->put_GroupOperator(static_cast<SHORT>(group.m_nOperator));
    setting->put_GroupOperatorParam(BSTR(group.m_strValue));
    // Questions are asked only when the group flag actually changed. Turning grouping on asks
    // about grouping the others; turning it off asks about ungrouping only if the item has no
    // function. Otherwise the answer stays No and SetGroup is not called.
    if ((group.m_bGroup != FALSE) != (groupBefore != FALSE)) {
        int answer = IDNO;
        if (group.m_bGroup) {
            answer = ControlModule().MessageBox(ControlString(kIdsGroupOthers),
                                                MB_YESNO | MB_ICONQUESTION);
        } else if (page.m_nFunction == 0) {
            answer = ControlModule().MessageBox(ControlString(kIdsUngroupOthers),
                                                MB_YESNO | MB_ICONQUESTION);
        }
        if (answer == IDYES) command->SetGroup(group.m_bGroup);
    }
    // Written back inverted, matching how it was read into m_bNoExtract.
    column->put_Display(page.m_bNoExtract ? FALSE : TRUE);
    if (withRules) {
        column->put_UpdateKey(rules.m_bUpdateKey);
        column->put_InputKind(static_cast<INPUT_DATA_KIND>(rules.m_nKind));
        column->put_InputRule(static_cast<INPUT_DATA_RULE>(rules.m_nRule));
        column->put_InputMax(rules.m_nMax);
        column->put_InputMin(rules.m_nMin);
        column->put_Default(BSTR(rules.m_strDefault));
    }
    SetHorzPage();
    CRect client;
    GetClientRect(&client);
    // Only the area to the right of the title column is repainted.
    client.left = titleWidth_;
    InvalidateRect(&client, TRUE);
}

// Opens the condition editor on one item's conditions. The dialog works on its own rows, and the
// column's conditions are replaced only after OK.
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
        // A condition the column returns as null still gives an empty default row, so row indexes
        // match condition indexes.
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
    // The limit is the command's maximum condition count plus kFixedRows plus one.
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
            // The command's own name is left out, so it is never offered as its own subquery.
            if (other.str() != name.str()) dlg.m_SubQueries.push_back(other.str());
        }
    }
    DATA_TYPE catalogType = TYPE_UNKNOWN;
    column->get_DataType(&catalogType);
    // Condition references are limited to columns of the item's catalog data type.
    dlg.m_References = References(command.get(), &catalogType);
    if (dlg.DoModal() != IDOK) return;
    // All existing conditions are deleted and the dialog's rows are added back in order. Rows
    // without a condition are skipped.
    column->DeleteAllConditions();
    for (CConditionInfo* row : dlg.m_Rows) {
        LONG index = 0;
        if (row && row->Condition()) column->AddCondition(row->Condition(), &index);
    }
    // The row count is updated before paging and the full repaint, because the number of condition
    // rows may have changed.
    UpdateRowCount();
    SetHorzPage();
    Invalidate(TRUE);
}

}  // namespace designer
