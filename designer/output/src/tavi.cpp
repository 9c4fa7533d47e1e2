// The macro command of the host program's DDE interface: one command run
// without the user interface, its result to a CSV file or the spreadsheet.
#include "designer/run/select.h"
#include "designer/strings.h"
#include "steps.h"

namespace designer {

namespace {

// The CSV kind of an odd output value.
short TaviCsvKind(SHORT output) {
    if (output == 1) return 0;
    if (output == 3) return 2;
    return 3;
}

}  // namespace

HRESULT output::ResultOutput::TaviExecute(SHORT nOutput, const BSTR& pszBook, const BSTR& pszSheet,
                                          SHORT nRow, SHORT nColumn, LONG fColumnName,
                                          const BSTR& pszCommandFile, const BSTR& pszCommand,
                                          const BSTR& pszValiable, const BSTR& pszSQL,
                                          LONG* pfRet) {
    *pfRet = FALSE;
    if (!data()) return E_POINTER;
    if (context_->IsFetchBusy()) return S_OK;

    bool chosen = false;
    if (!pszCommandFile.empty()) {
        if (!pszCommand.empty()) {
            const SHORT opened = context_->OpenRunFile(pszCommandFile.str());
            if (opened == 0 && context_->ChooseCommand(pszCommand.str()) && command()) {
                command()->SetVariableItem(pszValiable);
                chosen = true;
            }
        }
    } else if (!pszSQL.empty() && command()) {
        // The text is what a user could type into the SQL editor: one
        // SELECT, and only where the policy lets the user write SQL and run
        // SELECT statements.
        LONG canEdit = FALSE, canSelect = FALSE;
        data()->CanEditSQL(&canEdit);
        data()->CanUseSelect(&canSelect);
        std::string_view sql = pszSQL.view();
        const std::size_t start = sql.find_first_not_of(" \t\r\n");
        sql.remove_prefix(start == std::string_view::npos ? sql.size() : start);
        if (canEdit && canSelect && run::IsSingleSelect(sql)) {
            command()->put_CommandKind(ZAN_COM_USER);
            command()->put_UserSQL(pszSQL);
            chosen = true;
        } else {
            context_->LastError() = ControlString(kIdsSelectOnlyRun);
        }
    }

    BOOL done = FALSE;
    if (chosen) {
        LONG ran = FALSE;
        data()->QuerySQL(command(), FALSE, TRUE, &ran);
        if (!ran) {
            BSTR text;
            LONG code = 0;
            data()->GetLastError(&text, &code);
            context_->LastError() = text.str();
        } else if (nOutput % 2 != 0) {
            const std::string book = pszBook.str();
            done = WriteCsvResult(&book, TaviCsvKind(nOutput), fColumnName, FALSE, OutputRange{});
        } else if (hosts().excel) {
            hosts().excel.put_Mode(1);
            done =
                SUCCEEDED(hosts().excel.ExportExcelOutput(-1, -1, -1, -1, fColumnName, nOutput,
                                                          pszBook, pszSheet, nRow, nColumn, TRUE))
                    ? TRUE
                    : FALSE;
        }
    }
    if (!pszSQL.empty() && command()) {
        command()->put_CommandKind(ZAN_COM_AUTO);
        command()->put_UserSQL(BSTR(""));
    }
    *pfRet = done;
    return S_OK;
}

}  // namespace designer
