#pragma once
// CQorExcelSheetCtrl: the spreadsheet output control, so far as its host
// drives an output: the data site, the control's own properties, the output
// through a form and the plain export, which it forwards to its output
// object.
#include <memory>
#include <string>

#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/output/sheetoutput.h"
#include "spreadsheet/sheetdoc.h"
#include "workbook/workbook.h"

namespace exsht {

// What the program around the control gives every control of the process:
// the progress dialog's view, the pump and the wait cursor. Any may be
// missing.
struct HostServices {
    ssout::CancelDlgView* progress = nullptr;
    ui::MessagePump* pump = nullptr;
    ui::BusyService* busy = nullptr;
};
void SetHostServices(const HostServices& services);
const HostServices& GetHostServices();

}  // namespace exsht

class CQorExcelSheetCtrl {
  public:
    CQorExcelSheetCtrl();
    CQorExcelSheetCtrl(const CQorExcelSheetCtrl&) = delete;
    CQorExcelSheetCtrl& operator=(const CQorExcelSheetCtrl&) = delete;

    // Binds the data object (null lets it go).
    void PassDataSite(IDispatch* pDispatch);
    IVantorData* GetVantorData() const { return m_doc.GetVantorData(); }

    SHORT GetMode() const { return m_nMode; }
    void SetMode(SHORT mode) { m_nMode = mode; }
    SHORT GetMaxCommandName() const { return m_nMaxCommandName; }
    void SetMaxCommandName(SHORT n) { m_nMaxCommandName = n; }
    SHORT GetMaxFormNum() const { return m_nMaxFormNum; }
    void SetMaxFormNum(SHORT n) { m_nMaxFormNum = n; }
    // FALSE lets the spreadsheet go.
    void Show(BOOL fShow);

    LONG ExecuteExcelOutput(const std::string& lpszCommandname, const std::string& lpszFormname,
                            LONG nStartRecNo, LONG nEndRecNo, SHORT nStartColumn, SHORT nEndColumn);
    LONG ExecuteExcelOutputToFetch(const std::string& lpszCommandname,
                                   const std::string& lpszFormname, LONG nStartRecNo,
                                   LONG nEndRecNo, SHORT nStartColumn, SHORT nEndColumn);
    LONG ExportExcelOutput(LONG nStartRec, LONG nEndRec, SHORT nStartColumn, SHORT nEndColumn,
                           BOOL fHeader, BOOL fStringData, const std::string& lpszBookname,
                           const std::string& lpszSheetname, LONG lOutputRow, LONG lOutputCol,
                           BOOL fDDE);
    LONG ExportExcelOutputToFetch(LONG nStartRec, LONG nEndRec, SHORT nStartColumn,
                                  SHORT nEndColumn, BOOL fHeader, BOOL fStringData,
                                  const std::string& lpszBookname, const std::string& lpszSheetname,
                                  LONG lOutputRow, LONG lOutputCol, BOOL fDDE);

    // The books the control's link holds.
    const std::shared_ptr<wb::WorkbookSet>& Books() const { return m_books; }
    CExcelHelper& Excel() { return m_excel; }
    CSheetDoc& Document() { return m_doc; }

  private:
    ssout::OutputContext Context();

    CSheetDoc m_doc;
    ssout::DocumentRows m_rows{m_doc};
    std::shared_ptr<wb::WorkbookSet> m_books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper m_excel{m_books};
    SHORT m_nMode = 0;
    SHORT m_nMaxCommandName = 24;
    SHORT m_nMaxFormNum = 20;
};
