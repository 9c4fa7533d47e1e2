// The format dialogs behind CExcelHelper's edit members: the control's own
// dialogs edit the form's records directly, so no cell of the sheet is
// borrowed and the link need not be connected.
#include "spreadsheet/dialogs/styledlgs.h"
#include "spreadsheet/link/excelhelper.h"

namespace {

// Shows the dialog of a template over its model; true on OK.
bool Ask(ui::DialogProvider* dialogs, UINT templateId, ui::DialogModel& model) {
    ui::DialogProvider& provider = dialogs ? *dialogs : ui::DialogRegistry::Of(ssdlg::kModuleName);
    ui::DialogRequest request;
    request.templateId = templateId;
    request.model = &model;
    return provider.DoModal(request).result == IDOK;
}

}  // namespace

BOOL CExcelHelper::EditPageSetup(CSheetFmt& fmt) {
    ssdlg::CPageSetupDlgModel model(fmt);
    if (!Ask(m_pDialogs, ssdlg::kIddPageSetup, model)) return FALSE;
    fmt = model.Format();
    return TRUE;
}

BOOL CExcelHelper::EditFont(CCellFont& font) {
    ssdlg::CFontDlgModel model(font);
    if (!Ask(m_pDialogs, ssdlg::kIddFont, model)) return FALSE;
    // The copy leaves the caller's theme values as they were.
    font = model.Font();
    return TRUE;
}

BOOL CExcelHelper::EditBorders(CBorderSet& borders) {
    ssdlg::CBorderDlgModel model(borders, false);
    if (!Ask(m_pDialogs, ssdlg::kIddBorder, model)) return FALSE;
    borders = model.Borders();
    return TRUE;
}

BOOL CExcelHelper::EditAlignment(CAlignment& align) {
    ssdlg::CAlignmentDlgModel model(align);
    if (!Ask(m_pDialogs, ssdlg::kIddAlignment, model)) return FALSE;
    align = model.Alignment();
    return TRUE;
}

BOOL CExcelHelper::EditNumberFormat(CFormatNumber& format) {
    ssdlg::CNumberFormatDlgModel model(format);
    if (!Ask(m_pDialogs, ssdlg::kIddNumberFormat, model)) return FALSE;
    format = model.Format();
    return TRUE;
}

BOOL CExcelHelper::EditRangeBorders(const RECT& rc, CBorderSet& borders) {
    ssdlg::CBorderDlgModel model(borders, true);
    std::string first;
    std::string last;
    if (GetCellName(rc.left, rc.top, first) && GetCellName(rc.right, rc.bottom, last)) {
        model.rangeName = first == last ? first : first + ":" + last;
    }
    if (!Ask(m_pDialogs, ssdlg::kIddBorder, model)) return FALSE;
    borders = model.Borders();
    return TRUE;
}

BOOL CExcelHelper::EditPattern(CPattern& pattern) {
    ssdlg::CPatternDlgModel model(pattern);
    if (!Ask(m_pDialogs, ssdlg::kIddPattern, model)) return FALSE;
    pattern = model.Pattern();
    return TRUE;
}

BOOL CExcelHelper::ChooseChartType(int* type) {
    if (!type) return FALSE;
    if (*type == 0) *type = ssdlg::CChartTypeDlgModel::kDefaultType;
    ssdlg::CChartTypeDlgModel model(*type);
    if (!Ask(m_pDialogs, ssdlg::kIddChartType, model)) return FALSE;
    *type = model.Type();
    return TRUE;
}
