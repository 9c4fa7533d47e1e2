// The variable-condition sheet: one row per run-time variable of the
// command, with its column item, its operator and the value given for it.
#include "com/safearray.h"
#include "spreadsheet/output/sheetoutput.h"

namespace ssout {

namespace {

// The operator codes of the command's variables and their texts.
const char* OperatorText(SHORT code) {
    static const char* const kTexts[] = {
        "=", "<>", ">=", ">", "<=", "<", "'=%", "<>%", "IS NULL", "IS NOT NULL"};
    return code >= 0 && code < 10 ? kTexts[code] : "";
}

}  // namespace

void CSheetOutput::WriteConditionSheet(const std::string& lpszCommand,
                                       const std::string& lpszSheetName) {
    if (!m_ctx.excel) return;
    CExcelHelper& excel = *m_ctx.excel;
    // A helper of its own over the control's books.
    CExcelHelper local(excel.Books());
    std::string sheetName = lpszSheetName;
    if (sheetName.empty()) excel.GetOutputSheetName(sheetName);
    ComPtr<ICommandInfo> command;
    if (m_ctx.commandInfo) command = m_ctx.commandInfo(lpszCommand);
    if (command) {
        VARIANT ids;
        LONG count = 0;
        command->GetVariableIDs(&ids, &count);
        // No variables: the workbook stays as it is, the output sheet too.
        if (count == 0) return;
        if (local.OpenSheetInActiveBook(sheetName)) {
            for (LONG i = 0; i < count; ++i) {
                ULONG id = 0;
                if (!(ids.vt & VT_ARRAY) || !ids.parray ||
                    FAILED(SafeArrayGetElement(ids.parray, &i, &id))) {
                    break;
                }
                SHORT type = 0;
                SHORT op = -1;
                BSTR item;
                BSTR def;
                LONG ok = 0;
                command->GetVariableInfo(static_cast<LONG>(id), &type, &item, &op, &def, &ok);
                BSTR display;
                command->GetVariableItemDisplay(static_cast<LONG>(id), &display);
                const int row = static_cast<int>(i);
                local.SetCellValue(0, row, item.str().c_str());
                local.SetCellValue(1, row, OperatorText(op));
                // The apostrophe keeps the value as text.
                local.SetCellValue(2, row, ("'" + display.str()).c_str());
            }
        }
    }
    excel.FindAndActivateSheet();
}

}  // namespace ssout
