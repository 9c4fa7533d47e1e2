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

// The container's side of the control's modal dialogs: told before one
// comes and after it is over, and asked to give the focus back to the
// control.
class ControlContainer {
  public:
    virtual ~ControlContainer() = default;
    virtual void PreModalDialog() = 0;
    virtual void PostModalDialog() = 0;
    virtual void FocusControl() = 0;
};

// What the program around the control gives every control of the process:
// the progress dialog's view, the pump, the wait cursor, the container of
// its modal dialogs and the views of its format dialogs. Any may be missing.
struct HostServices {
    ssout::CancelDlgView* progress = nullptr;
    ui::MessagePump* pump = nullptr;
    ui::BusyService* busy = nullptr;
    ControlContainer* container = nullptr;
    ui::DialogProvider* dialogs = nullptr;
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

    // The format dialogs of the form's records, each between the
    // container's modal notices; the record changes only on TRUE.
    BOOL PageSetupDialog(CSheetFmt& fmt);
    BOOL FontDialog(CCellFont& font);
    BOOL AlignmentDialog(CAlignment& align);
    BOOL NumberFormatDialog(CFormatNumber& format);
    BOOL BorderDialog(CBorderSet& borders);
    BOOL AreaBorderDialog(const RECT& rc, CBorderSet& borders);
    BOOL PatternDialog(CPattern& pattern);
    // For the pivot dialog's chart-type button: straight to the link.
    BOOL ChooseChartType(int* type);
    // This control's container; the process's (HostServices) when none.
    void SetContainer(exsht::ControlContainer* container) { m_pContainer = container; }

    // The books the control's link holds.
    const std::shared_ptr<wb::WorkbookSet>& Books() const { return m_books; }
    CExcelHelper& Excel() { return m_excel; }
    CSheetDoc& Document() { return m_doc; }

  private:
    ssout::OutputContext Context();
    // Runs a dialog between the container's notices, the first cell current
    // when `firstCell` (all but page setup and block borders), and gives the focus back.
    template <class Call>
    BOOL Bracket(bool firstCell, Call call);
    // Hands the link the program's dialog views, where the program has some.
    void UseHostDialogs();

    CSheetDoc m_doc;
    ssout::DocumentRows m_rows{m_doc};
    std::shared_ptr<wb::WorkbookSet> m_books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper m_excel{m_books};
    SHORT m_nMode = 0;
    SHORT m_nMaxCommandName = 24;
    SHORT m_nMaxFormNum = 20;
    exsht::ControlContainer* m_pContainer = nullptr;
};
