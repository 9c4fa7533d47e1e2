#include "exsht/exshtctrl.h"

#include "settings/paths.h"
#include "settings/profile.h"

namespace exsht {

namespace {
HostServices& Services() {
    static HostServices services;
    return services;
}
}  // namespace

void SetHostServices(const HostServices& services) {
    Services() = services;
}

const HostServices& GetHostServices() {
    return Services();
}

}  // namespace exsht

CQorExcelSheetCtrl::CQorExcelSheetCtrl() = default;

void CQorExcelSheetCtrl::PassDataSite(IDispatch* pDispatch) {
    ComPtr<IVantorData> data;
    if (pDispatch) pDispatch->QueryInterface(IVantorData::kIid, data.put_void());
    m_doc.SetVantorData(data.get());
}

void CQorExcelSheetCtrl::Show(BOOL fShow) {
    if (!fShow) m_excel.Disconnect();
}

ssout::OutputContext CQorExcelSheetCtrl::Context() {
    const exsht::HostServices& host = exsht::GetHostServices();
    ssout::OutputContext ctx;
    ctx.rows = &m_rows;
    ctx.forms = &m_rows;
    // Read at each output: the user may change the file while the program
    // runs.
    const std::string aliasInfo =
        (GetModuleFolder(reinterpret_cast<const void*>(&exsht::SetHostServices)) / "AliasInfo.ini")
            .string();
    ctx.ignoreMemoryConnect =
        GetPrivateProfileInt("Connect", "IgnoreMemoryConnect", 0, aliasInfo.c_str()) != 0;
    ctx.excel = &m_excel;
    ctx.commandInfo = [this](const std::string& name) { return m_doc.GetCommandInfo(name); };
    ctx.pump = host.pump;
    ctx.busy = host.busy;
    ctx.progress = host.progress;
    return ctx;
}

LONG CQorExcelSheetCtrl::ExecuteExcelOutput(const std::string& lpszCommandname,
                                            const std::string& lpszFormname, LONG nStartRecNo,
                                            LONG nEndRecNo, SHORT nStartColumn, SHORT nEndColumn) {
    ssout::CSheetOutput output(Context());
    return output.ExecuteExcelOutput(lpszCommandname, lpszFormname, nStartRecNo, nEndRecNo,
                                     nStartColumn, nEndColumn);
}

LONG CQorExcelSheetCtrl::ExecuteExcelOutputToFetch(const std::string& lpszCommandname,
                                                   const std::string& lpszFormname,
                                                   LONG nStartRecNo, LONG nEndRecNo,
                                                   SHORT nStartColumn, SHORT nEndColumn) {
    ssout::CSheetOutput output(Context());
    return output.ExecuteExcelOutputToFetch(lpszCommandname, lpszFormname, nStartRecNo, nEndRecNo,
                                            nStartColumn, nEndColumn);
}

LONG CQorExcelSheetCtrl::ExportExcelOutput(LONG nStartRec, LONG nEndRec, SHORT nStartColumn,
                                           SHORT nEndColumn, BOOL fHeader, BOOL fStringData,
                                           const std::string& lpszBookname,
                                           const std::string& lpszSheetname, LONG lOutputRow,
                                           LONG lOutputCol, BOOL fDDE) {
    ssout::CSheetOutput output(Context());
    return output.ExportExcelOutput(nStartRec, nEndRec, nStartColumn, nEndColumn, fHeader,
                                    fStringData, lpszBookname, lpszSheetname, lOutputRow,
                                    lOutputCol, fDDE);
}

LONG CQorExcelSheetCtrl::ExportExcelOutputToFetch(LONG nStartRec, LONG nEndRec, SHORT nStartColumn,
                                                  SHORT nEndColumn, BOOL fHeader, BOOL fStringData,
                                                  const std::string& lpszBookname,
                                                  const std::string& lpszSheetname, LONG lOutputRow,
                                                  LONG lOutputCol, BOOL fDDE) {
    ssout::CSheetOutput output(Context());
    return output.ExportExcelOutputToFetch(nStartRec, nEndRec, nStartColumn, nEndColumn, fHeader,
                                           fStringData, lpszBookname, lpszSheetname, lOutputRow,
                                           lOutputCol, fDDE);
}

void CQorExcelSheetCtrl::UseHostDialogs() {
    if (ui::DialogProvider* dialogs = exsht::GetHostServices().dialogs) {
        m_excel.SetDialogProvider(dialogs);
    }
}

template <class Call>
BOOL CQorExcelSheetCtrl::Bracket(bool firstCell, Call call) {
    exsht::ControlContainer* container =
        m_pContainer ? m_pContainer : exsht::GetHostServices().container;
    UseHostDialogs();
    if (container) container->PreModalDialog();
    if (firstCell) m_excel.SetCurrentCell(0, 0);
    const BOOL result = call();
    if (container) {
        container->PostModalDialog();
        container->FocusControl();
    }
    return result;
}

BOOL CQorExcelSheetCtrl::PageSetupDialog(CSheetFmt& fmt) {
    return Bracket(false, [&] { return m_excel.EditPageSetup(fmt); });
}

BOOL CQorExcelSheetCtrl::FontDialog(CCellFont& font) {
    return Bracket(true, [&] { return m_excel.EditFont(font); });
}

BOOL CQorExcelSheetCtrl::AlignmentDialog(CAlignment& align) {
    return Bracket(true, [&] { return m_excel.EditAlignment(align); });
}

BOOL CQorExcelSheetCtrl::NumberFormatDialog(CFormatNumber& format) {
    return Bracket(true, [&] { return m_excel.EditNumberFormat(format); });
}

BOOL CQorExcelSheetCtrl::BorderDialog(CBorderSet& borders) {
    return Bracket(true, [&] { return m_excel.EditBorders(borders); });
}

BOOL CQorExcelSheetCtrl::AreaBorderDialog(const RECT& rc, CBorderSet& borders) {
    return Bracket(false, [&] { return m_excel.EditRangeBorders(rc, borders); });
}

BOOL CQorExcelSheetCtrl::PatternDialog(CPattern& pattern) {
    return Bracket(true, [&] { return m_excel.EditPattern(pattern); });
}

BOOL CQorExcelSheetCtrl::ChooseChartType(int* type) {
    UseHostDialogs();
    return m_excel.ChooseChartType(type);
}
