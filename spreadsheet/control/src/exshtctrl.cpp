/*
 * Runs the sheet control: a host-services record shared across the module, a window split into a
 * tree pane and a layout pane by a draggable bar, the data object handed to the document, and
 * output, export and cell-format work done by a fresh ssout::CSheetOutput built from Context() on
 * each call. OpenFormForms wraps the document rows so that an open form keeps its command list.
 * Modal dialogs sit between the container's PreModalDialog and PostModalDialog calls. The property
 * sheet's puts are gathered into one undo step of the open form.
 */
#include "exsht/exshtctrl.h"

#include "exsht/proppages.h"
#include "settings/paths.h"
#include "settings/profile.h"

namespace exsht {

namespace {
// A function-local static is created on first use, so SetHostServices and GetHostServices share
// one record whatever order static objects are built in.
HostServices& Services() {
    static HostServices services;
    return services;
}
}  // namespace

// Copies the whole record, replacing every member at once; Container() uses this record's
// container only when the control has none of its own.
void SetHostServices(const HostServices& services) {
    Services() = services;
}

const HostServices& GetHostServices() {
    return Services();
}

}  // namespace exsht

namespace {

// The document's forms for the output, except that the command list is not
// rebuilt while a form is open: the open form lives in that list.
class OpenFormForms final : public ssout::OutputForms {
  public:
    // Holds references only, so the rows and the control must outlive it; the control's
    // constructor passes its own members.
    OpenFormForms(ssout::DocumentRows& rows, const CQorExcelSheetCtrl& ctrl)
        : m_rows(rows), m_ctrl(ctrl) {}
    // While a form is open the reload is skipped and reported as TRUE, so output run during
    // editing does not rebuild the list the open form lives in.
    BOOL LoadCommands() override { return m_ctrl.HasCurrentForm() ? TRUE : m_rows.LoadCommands(); }
    CSheetCmd* GetCommand(const std::string& name) override { return m_rows.GetCommand(name); }
    BOOL LoadCommandColumns(CSheetCmd* cmd) override { return m_rows.LoadCommandColumns(cmd); }
    BOOL GetFormCopy(const std::string& command, const std::string& form,
                     CWorkSheet& target) override {
        return m_rows.GetFormCopy(command, form, target);
    }

  private:
    ssout::DocumentRows& m_rows;
    const CQorExcelSheetCtrl& m_ctrl;
};

}  // namespace

// The forms wrap this control's own rows, so every Context() built by this instance hands out
// forms tied to it.
CQorExcelSheetCtrl::CQorExcelSheetCtrl()
    : m_forms(std::make_unique<OpenFormForms>(m_rows, *this)) {}

CQorExcelSheetCtrl::~CQorExcelSheetCtrl() {
    // The panes go before the document whose forms they show.
    if (m_pPanes) m_pPanes->SetSheet(nullptr, nullptr);
}

// The panes are not owned here; the destructor only detaches them with SetSheet(nullptr, nullptr).
void CQorExcelSheetCtrl::SetPanes(exsht::ControlPanes* panes) {
    m_pPanes = panes;
}

// The panes get their limits first, the form-name limit being the command-name limit plus four.
// Then the client area is split: the tree takes a quarter of the width and the layout starts after
// the splitter bar. Example: an 800-wide client gives a tree of 0..200 and a layout from 200 +
// kSplitterWidth to 800. The layout pane is disabled while the document and then the panes load
// their commands.
void CQorExcelSheetCtrl::OnCreate() {
    if (m_pPanes) {
        m_pPanes->SetMaxFormNum(m_nMaxFormNum);
        m_pPanes->SetMaxFormName(m_nMaxCommandName + 4);
    }
    // With no window the rect is empty, so both panes start zero-sized and the first OnSize with a
    // width makes the quarter split.
    const CRect client = m_pWindow ? m_pWindow->ClientRect() : CRect();
    m_rcTree = CRect(0, 0, client.Width() / 4, client.Height());
    m_rcLayout = CRect(m_rcTree.right + exsht::kSplitterWidth, 0, client.Width(), client.Height());
    if (m_pPanes) {
        m_pPanes->EnableLayout(FALSE);
        m_doc.LoadCommands();
        m_pPanes->LoadCommands();
    } else {
        m_doc.LoadCommands();
    }
}

// Only the bottoms and the layout's right edge follow the new size, so a moved splitter keeps its
// place. The quarter split is made only while the tree is still empty and the width is non-zero:
// cx 600 gives a tree right edge of 150 and a layout from 150 + kSplitterWidth.
void CQorExcelSheetCtrl::OnSize(int cx, int cy) {
    m_rcTree.bottom = cy;
    m_rcLayout.right = cx;
    m_rcLayout.bottom = cy;
    if (cx != 0 && m_rcTree.IsRectEmpty()) {
        m_rcTree.right = cx / 4;
        m_rcLayout = CRect(cx / 4 + exsht::kSplitterWidth, m_rcLayout.top, cx, cy);
    }
    if (m_pWindow) m_pWindow->MovePanes(m_rcTree, m_rcLayout);
}

// The bar is the gap between the tree's right edge and the layout's left edge, over the tree's
// height; PtInRect leaves out the right and bottom edges.
BOOL CQorExcelSheetCtrl::IsOnSplitter(CPoint point) const {
    const CRect bar(m_rcTree.right, m_rcTree.top, m_rcLayout.left, m_rcTree.bottom);
    return bar.PtInRect(point) ? TRUE : FALSE;
}

// A drag starts only on the bar and only with a window; capture sends later moves and the release
// here even outside the control.
void CQorExcelSheetCtrl::OnLButtonDown(UINT, CPoint point) {
    if (!IsOnSplitter(point) || !m_pWindow) return;
    m_rcTracker = CRect(m_rcTree.right, m_rcTree.top, m_rcLayout.left, m_rcTree.bottom);
    m_pWindow->InvertTracker(m_rcTracker);
    m_pWindow->SetCapture();
}

// Without capture a move is ignored, so the splitter follows the mouse only between a press on the
// bar and the release.
void CQorExcelSheetCtrl::OnMouseMove(UINT, CPoint point) {
    if (m_pWindow && m_pWindow->HasCapture()) MoveSplitter(point.x, point.y);
}

// Capture is released before the last move, so the panes take their final place once the mouse is
// up.
void CQorExcelSheetCtrl::OnLButtonUp(UINT, CPoint point) {
    if (!m_pWindow || !m_pWindow->HasCapture()) return;
    m_pWindow->ReleaseCapture();
    MoveSplitter(point.x, point.y);
}

// The y coordinate is not used. x is held at 0 or above, and a point past the client width puts
// the bar kSplitterWidth short of the right edge; the layout always starts kSplitterWidth after
// the tree.
void CQorExcelSheetCtrl::MoveSplitter(int x, int) {
    const int width = m_pWindow ? m_pWindow->ClientRect().Width() : m_rcLayout.right;
    if (x < 0) x = 0;
    if (x > width) x = width - exsht::kSplitterWidth;
    m_rcTree.right = x;
    m_rcLayout.left = x + exsht::kSplitterWidth;
    if (m_pWindow) {
        m_pWindow->MovePanes(m_rcTree, m_rcLayout);
        m_pWindow->Invalidate();
    }
}

void CQorExcelSheetCtrl::SetQorComPtr(IDispatch* pDispatch) {
    // A refused interface leaves no data object; any other failure is the
    // caller's to hear.
    ComPtr<IVantorData> data;
    if (pDispatch) {
        const HRESULT hr = pDispatch->QueryInterface(IVantorData::kIid, data.put_void());
        if (FAILED(hr) && hr != E_NOINTERFACE) throw CSheetComError(hr);
    }
    // A null dispatch or a refused interface leaves data empty, so the document is given a null
    // data object.
    m_doc.SetVantorData(data.get());
}

void CQorExcelSheetCtrl::PassDataSite(IDispatch* pDispatch) {
    SetQorComPtr(pDispatch);
    // The open form is closed (with the question) before the list it lives
    // in is rebuilt; a form the user keeps open keeps the list as it is.
    ResetEditor();
    if (!m_pCurSheet) m_doc.LoadCommands();
    // The panes reload in every case, after the document.
    if (m_pPanes) m_pPanes->LoadCommands();
}

void CQorExcelSheetCtrl::ResetEditor() {
    // CloseForm returning TRUE means a form was closed, which is when the layout pane is updated.
    if (CloseForm() && m_pPanes) m_pPanes->UpdateLayout();
    // A sheet still current after the close is taken out of header mode.
    if (m_pCurSheet) m_pCurSheet->SetHeaderMode(FALSE);
}

void CQorExcelSheetCtrl::SetMaxCommandName(SHORT n) {
    m_nMaxCommandName = n;
    // The panes get the name limit plus four, the same offset OnCreate uses.
    if (m_pPanes) m_pPanes->SetMaxFormName(n + 4);
}

void CQorExcelSheetCtrl::SetMaxFormNum(SHORT n) {
    m_nMaxFormNum = n;
    if (m_pPanes) m_pPanes->SetMaxFormNum(n);
}

// Showing resets the editor, closing the open form with its question; hiding lets go of the books
// instead.
void CQorExcelSheetCtrl::Show(BOOL fShow) {
    if (fShow) {
        ResetEditor();
    } else {
        LetGoOfBooks();
    }
}

exsht::ControlContainer* CQorExcelSheetCtrl::Container() const {
    // A container set on the control wins over the host's.
    return m_pContainer ? m_pContainer : exsht::GetHostServices().container;
}

ui::DialogProvider* CQorExcelSheetCtrl::Dialogs() const {
    return exsht::GetHostServices().dialogs;
}

ui::BusyService* CQorExcelSheetCtrl::Busy() const {
    return exsht::GetHostServices().busy;
}

BOOL CQorExcelSheetCtrl::IsIgnoreMemoryConnect() const {
    // Read at each call: the user may change the file while the program
    // runs.
    const std::string aliasInfo =
        (GetModuleFolder(reinterpret_cast<const void*>(&exsht::SetHostServices)) / "AliasInfo.ini")
            .string();
    // The file sits in the folder of the module that holds SetHostServices; a missing file or key
    // yields 0, so FALSE.
    return GetPrivateProfileInt("Connect", "IgnoreMemoryConnect", 0, aliasInfo.c_str()) != 0
               ? TRUE
               : FALSE;
}

BOOL CQorExcelSheetCtrl::ApplyCellFormat(const CSheetCell& cell, int col, int row) {
    // Each call builds a new output object over a fresh Context and starts it on the current form
    // and command before formatting the one cell.
    ssout::CSheetOutput output(Context());
    output.BeginForm(m_pCurSheet, m_pCurCmd, IsIgnoreMemoryConnect(), 0);
    return output.ApplyCellFormat(cell, col, row);
}

BOOL CQorExcelSheetCtrl::ApplyCellFormatSpan(const CSheetCell& cell, int col, int row) {
    ssout::CSheetOutput output(Context());
    output.BeginForm(m_pCurSheet, m_pCurCmd, IsIgnoreMemoryConnect(), 0);
    return output.ApplyCellFormatSpan(cell, col, row);
}

// Built anew on each call, so it picks up the current host services and re-reads the ignore flag.
// The commandInfo lambda captures this, so the context must not outlive the control.
ssout::OutputContext CQorExcelSheetCtrl::Context() {
    const exsht::HostServices& host = exsht::GetHostServices();
    ssout::OutputContext ctx;
    ctx.rows = &m_rows;
    ctx.forms = m_forms.get();
    ctx.ignoreMemoryConnect = IsIgnoreMemoryConnect();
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
    // Every output and export runs through a new CSheetOutput, so no output state carries from one
    // call to the next.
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

// Only a host that supplies a dialog provider replaces the one the Excel object uses; otherwise
// its current provider stays.
void CQorExcelSheetCtrl::UseHostDialogs() {
    if (ui::DialogProvider* dialogs = exsht::GetHostServices().dialogs) {
        m_excel.SetDialogProvider(dialogs);
    }
}

// Wraps a modal edit: host dialogs are installed, the container hears a modal dialog starts, and
// the cell dialogs first set the current cell to 0,0. Afterwards the container hears it ended and
// focus goes back to the control. With no container the pre and post calls are skipped. The call's
// result is returned unchanged.
template <class Call>
BOOL CQorExcelSheetCtrl::Bracket(bool firstCell, Call call) {
    exsht::ControlContainer* container = Container();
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

// Not bracketed: no container calls and no current-cell reset, only the host dialogs.
BOOL CQorExcelSheetCtrl::ChooseChartType(int* type) {
    UseHostDialogs();
    return m_excel.ChooseChartType(type);
}

void CQorExcelSheetCtrl::OnProperties() {
    CQorExcelSheetPropPage general;
    COutputPropPage output;
    CBorderPropPage border;
    CPropertySheet sheet(exsht::kPropertySheetCaption, Dialogs());
    for (CQorExcelSheetPageBase* page :
         std::initializer_list<CQorExcelSheetPageBase*>{&general, &output, &border}) {
        // Each page gets this control's dispatch, so the pages read and put properties through its
        // own automation interface.
        page->SetControl(m_pDispatch);
        sheet.AddPage(page);
    }
    // Every put of the pages goes into one step of the open form's history.
    CWorkSheet* form = m_pCurSheet;
    if (form) form->BeginUndo(UNDO_PROPERTY);
    const BOOL notMerge = GetNotMergeCell();
    exsht::ControlContainer* container = Container();
    if (container) container->PreModalDialog();
    sheet.DoModal();
    if (container) {
        container->PostModalDialog();
        container->FocusControl();
    }
    // EndUndo pairs with the BeginUndo above only when the form open before the dialog is still
    // the current one.
    if (m_pCurSheet && m_pCurSheet == form) form->EndUndo();
    // A changed not-merge flag alters cell sizes, so the panes recompute them.
    if (GetNotMergeCell() != notMerge && m_pPanes) m_pPanes->UpdateCellSize();
}

void CQorExcelSheetCtrl::AboutBox() {
    // Without a dialog provider nothing is shown.
    if (ui::DialogProvider* dialogs = Dialogs()) {
        ui::DialogRequest request;
        request.templateId = exsht::kAboutDialog;
        request.in = {exsht::kAboutCaption, exsht::kAboutLine};
        dialogs->DoModal(request);
    }
}
