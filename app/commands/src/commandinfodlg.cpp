/*
 * Reads a command's name and, for each of its columns, the column's item, a picture index taken
 * from its data type, and its condition texts into `rows_`, which the dialog's view lists.
 * `OnInitDialog` runs `Fill` before anything is shown. Any failed read shows a message and ends
 * the dialog with IDCANCEL.
 */
#include "app/commands/commandinfodlg.h"

#include "core/columncondition.h"
#include "core/columninfo.h"

namespace {
constexpr char kNoCommand[] = "コマンドの情報を読み込めません。";
}  // namespace

CCommandInfoDlg::CCommandInfoDlg(CWnd* parent) : CQorDialog2(IDD_COMMAND_INFO, 0, parent) {
    caption = "コマンド情報";
}

HRESULT CCommandInfoDlg::Fill() {
    // Cleared first so that a second `Fill` on the same dialog does not append to the rows of the
    // first.
    rows_.clear();
    // A dialog with no command gives E_POINTER, which `OnInitDialog` turns into the message and
    // IDCANCEL.
    if (!command) return E_POINTER;
    BSTR name;
    command->get_CommandName(&name);
    Item(IDC_COMMAND_INFO_NAME).text = name.str();
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(i, FALSE, d.put());
        // A column that is missing, or that does not answer as `IColumnInfo`, fails the whole
        // read.
        ComPtr<IColumnInfo> column = d ? d.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) return E_POINTER;
        Row row;
        BSTR item;
        column->get_ColumnItem(&item);
        row.item = item.str();
        DATA_TYPE type{};
        column->get_DataType(&type);
        // A type without a picture shows none.
        const long image = static_cast<long>(type) * 2;
        row.image = image >= 0 && image < kDataTypePictures ? static_cast<int>(image) : -1;
        LONG conditions = 0;
        column->GetConditionNum(&conditions);
        for (LONG j = 0; j < conditions; ++j) {
            ComPtr<IDispatch> c;
            column->GetCondition(j, c.put());
            ComPtr<IColumnCondition> condition =
                c ? c.As<IColumnCondition>() : ComPtr<IColumnCondition>();
            if (!condition) return E_POINTER;
            BSTR text;
            condition->get_LastCondition(&text);
            LONG variable = FALSE;
            condition->get_Variable(&variable);
            (variable ? row.variables : row.conditions) += text.str();
        }
        rows_.push_back(std::move(row));
    }
    return S_OK;
}

BOOL CCommandInfoDlg::OnInitDialog() {
    if (FAILED(Fill())) {
        MessageBox(kNoCommand, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}
