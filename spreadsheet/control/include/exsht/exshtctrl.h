#pragma once
// CQorExcelSheetCtrl: the spreadsheet output control. It owns the form
// document of the host's command file and the link to the spreadsheet
// application, keeps the form open for editing, maps the output properties
// onto that form, lays out its two panes with a splitter and forwards the
// outputs to its output object. No display: its window and panes are seams
// the Qt widget fills.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exsht/exshtguids.h"
#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/output/sheetoutput.h"
#include "spreadsheet/sheetdoc.h"
#include "workbook/workbook.h"

class CSheetWnd;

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
    // F1 in the control's pages and dialogs: the container's help for the
    // context.
    virtual void Help(DWORD context) = 0;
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

// The control's message texts (its string table).
inline constexpr const char* kAskDeleteForm = "このシートを削除してもよろしいですか？";  // 5
inline constexpr const char* kAskDeleteOpenForm =
    "編集中のこのシートを削除してもよろしいですか？";  // 6
inline constexpr const char* kAskRegisterChanges =
    "編集中のシートは変更されています。\n変更を登録しますか？";        // 8
inline constexpr const char* kErrorOccurred = "エラーが発生しました";  // 27
inline constexpr const char* kNoSaveBookName =
    "出力形式が「Book保存」になっていますが、Book名が指定されていません。";  // 203
// The title of the module: the caption of every message box of the control.
inline constexpr const char* kModuleTitle = "[TOLQ] Vantor";
// The about box (dialog 1) and its texts.
inline constexpr UINT kAboutDialog = 1;
inline constexpr const char* kAboutCaption = "About QorExcelSheet Control";
inline constexpr const char* kAboutLine = "QorExcelSheet Control, Version 11.0";

// The splitter bar's width.
inline constexpr int kSplitterWidth = 5;
// The splitter's cursor resource.
inline constexpr UINT kSplitterCursor = 203;

// The command tree (left) and the layout pane (right) as the control calls
// them. Until they are built the widget's panes are blank and answer as an
// empty tree does.
class ControlPanes {
  public:
    virtual ~ControlPanes() = default;
    // ---- command tree
    virtual void LoadCommands() = 0;
    virtual void LoadColumns() = 0;
    virtual void RecalcLayout() = 0;
    virtual void UpdateLayout() = 0;
    virtual void SetMaxFormNum(int n) = 0;
    virtual void SetMaxFormName(int bytes) = 0;
    // FALSE when the tree has no such command.
    virtual BOOL SelectCommandItem(const std::string& command) = 0;
    virtual BOOL RenameCommandItem(const std::string& oldName, const std::string& newName) = 0;
    virtual void ResetEditImage() = 0;
    virtual void AddNewForm(const std::string& command, const std::string& form) = 0;
    virtual void AddFormItem(const std::string& command, const std::string& form) = 0;
    virtual void SelectFormItem(const std::string& command, const std::string& form) = 0;
    virtual void RemoveFormItem(const std::string& command, const std::string& form) = 0;
    // The column list: the row of a column id (-1 none), a use more or less
    // in its picture, the label dialog on a literal item.
    virtual int FindColumnRow(int) { return -1; }
    virtual void CountColumnUse(int, BOOL) {}
    virtual BOOL EditLiteral(int) { return FALSE; }
    // ---- layout pane: the form it shows (null: nothing) and its grid unit
    virtual void SetSheet(CSheetCmd* cmd, CWorkSheet* sheet) = 0;
    virtual void EnableLayout(BOOL enable) = 0;
    virtual void UpdateCellSize() = 0;
    // The layout pane's sheet window, which keeps the selection; null
    // while there is none.
    virtual CSheetWnd* SheetWindow() { return nullptr; }
};

// The control's window as the splitter moves it: the panes' places, the
// mouse capture, repainting and the inverted tracker.
class ControlWindow {
  public:
    virtual ~ControlWindow() = default;
    virtual CRect ClientRect() const = 0;
    virtual void MovePanes(const CRect& tree, const CRect& layout) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    virtual void Invalidate() = 0;
    // XOR feedback of the grabbed bar, in client coordinates.
    virtual void InvertTracker(const CRect& rect) = 0;
    // The control's rectangle in its container, for the property sheet.
    virtual CRect RectInContainer() const { return ClientRect(); }
};

}  // namespace exsht

// The output kind of the `Output` property and the border pattern values of
// `BorderType`.
enum ExcelOutputKind : SHORT {
    OUTPUT_SHOW = 0,
    OUTPUT_PREVIEW = 1,
    OUTPUT_PRINT = 2,
    OUTPUT_SAVE = 3,
};
enum ExcelBorderType : LONG {
    BORDERTYPE_NONE = 0,
    BORDERTYPE_STANDARD = 1,
    BORDERTYPE_BOX = 2,
    BORDERTYPE_BOX_LINES = 3,
    BORDERTYPE_OTHER = 4,
};

class CQorExcelSheetCtrl {
  public:
    CQorExcelSheetCtrl();
    ~CQorExcelSheetCtrl();
    CQorExcelSheetCtrl(const CQorExcelSheetCtrl&) = delete;
    CQorExcelSheetCtrl& operator=(const CQorExcelSheetCtrl&) = delete;

    // ---- window, panes and splitter -------------------------------------
    // The seams of the widget; null: none (the control then has no window).
    void SetWindow(exsht::ControlWindow* window) { m_pWindow = window; }
    void SetPanes(exsht::ControlPanes* panes);
    exsht::ControlPanes* Panes() const { return m_pPanes; }
    // The panes are made: limits given, the first split placed, the layout
    // pane disabled, the commands listed.
    void OnCreate();
    void OnSize(int cx, int cy);
    // The cursor over the bar is ours (resource 203).
    BOOL IsOnSplitter(CPoint point) const;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void MoveSplitter(int x, int y);
    const CRect& TreeRect() const { return m_rcTree; }
    const CRect& LayoutRect() const { return m_rcLayout; }

    // ---- data site and the control's own properties ----------------------
    // Binds the data object (null lets it go), rebuilds the command list and
    // resets the editor.
    void PassDataSite(IDispatch* pDispatch);
    IVantorData* GetVantorData() const { return m_doc.GetVantorData(); }
    // `QorComPtr`: only the pointer.
    void SetQorComPtr(IDispatch* pDispatch);

    SHORT GetMode() const { return m_nMode; }
    void SetMode(SHORT mode) { m_nMode = mode; }
    SHORT GetMaxCommandName() const { return m_nMaxCommandName; }
    void SetMaxCommandName(SHORT n);
    SHORT GetMaxFormNum() const { return m_nMaxFormNum; }
    void SetMaxFormNum(SHORT n);
    // TRUE resets the editor; FALSE lets the spreadsheet go.
    void Show(BOOL fShow);

    // ---- output properties of the open form ------------------------------
    // Without an open form gets answer 0, FALSE or "" and puts do nothing.
    std::string GetBookname() const;
    void SetBookname(const std::string& s);
    std::string GetSheetname() const;
    void SetSheetname(const std::string& s);
    // 1-based; the form keeps them 0-based.
    LONG GetStartRow() const;
    void SetStartRow(LONG n);
    LONG GetStartColumn() const;
    void SetStartColumn(LONG n);
    BOOL GetHeader() const;
    void SetHeader(BOOL b);
    BOOL GetPagebreakHeader() const;
    void SetPagebreakHeader(BOOL b);
    BOOL GetFormatEffect() const;
    void SetFormatEffect(BOOL b);
    BOOL GetInsPagebreak() const;
    void SetInsPagebreak(BOOL b);
    LONG GetRecordsOfPage() const;
    void SetRecordsOfPage(LONG n);
    // ExcelOutputKind; the form stores the action code.
    SHORT GetOutput() const;
    void SetOutput(SHORT n);
    LONG GetBorderType() const;
    void SetBorderType(LONG n);
    std::string GetSubtotalString() const;
    void SetSubtotalString(const std::string& s);
    std::string GetGrandtotalString() const;
    void SetGrandtotalString(const std::string& s);
    BOOL GetClearSheet() const;
    void SetClearSheet(BOOL b);
    BOOL GetExitExcel() const;
    void SetExitExcel(BOOL b);
    BOOL GetClearFormat() const;
    void SetClearFormat(BOOL b);
    BOOL GetNotMergeCell() const;
    void SetNotMergeCell(BOOL b);
    BOOL GetAllPageApply() const;
    void SetAllPageApply(BOOL b);
    BOOL GetOutputCondition() const;
    void SetOutputCondition(BOOL b);
    std::string GetConditionSheetName() const;
    void SetConditionSheetName(const std::string& s);
    BOOL GetCreateTable() const;
    void SetCreateTable(BOOL b);
    LONG GetRepeatX() const;
    void SetRepeatX(LONG n);
    LONG GetLinesOfPage() const;
    void SetLinesOfPage(LONG n);
    BOOL GetPageCopy() const;
    void SetPageCopy(BOOL b);
    std::string GetSaveBookFilename() const;
    void SetSaveBookFilename(const std::string& s);

    // ---- the open form ---------------------------------------------------
    CSheetCmd* GetCurrentCommand() const { return m_pCurCmd; }
    CWorkSheet* GetCurrentForm() const { return m_pCurSheet; }
    BOOL HasCurrentForm() const { return m_pCurSheet != nullptr; }
    BOOL GetCurrentCmdName(std::string& s) const;
    BOOL GetCurrentFormName(std::string& s) const;

    // TRUE when no form is open any more.
    BOOL CloseForm();
    // TRUE when the caller may leave the editor; the form stays open.
    BOOL QueryClose();
    BOOL ValidateForm();
    BOOL NewForm(const std::string& command, BOOL bInteractive);
    BOOL OpenForm(const std::string& command, const std::string& form);
    // The sheet window's register command: FALSE only when refused.
    BOOL RegisterForm();
    void FormRegister();
    void FormRegisterAs(const std::string& newName);
    // name: the wished name in, the name used out.
    BOOL CopyFormAs(const std::string& srcCommand, const std::string& form,
                    const std::string& dstCommand, std::string& name);
    BOOL DeleteFormByName(const std::string& command, const std::string& form);
    BOOL TestOutput(const std::string& command, const std::string& form);
    void TestExec();
    BOOL IsTestOutput() const { return m_bTestOutput; }
    BOOL RenameForm(const std::string& command, const std::string& oldName,
                    const std::string& newName);
    // The column list's row of a column id, -1 when none; a use of the
    // column more or less (nothing for an id without a row).
    int FindColumnIndex(DWORD id) const;
    void CountColumnUse(DWORD id, BOOL bAdd);
    // The label dialog on the literal item's cell.
    BOOL EditLabel(DWORD id);
    // Closes the open form with the question; a form left open leaves
    // header mode.
    void ResetEditor();
    // The property sheet over the open form as one undo step.
    void OnProperties();
    // The object that serves the control's dispatch interface: the pages
    // exchange the properties through it by name. Not owned.
    void SetDispatch(IDispatch* dispatch) { m_pDispatch = dispatch; }

    // ---- members of the automation interface -----------------------------
    BOOL BeginEditForm(const std::string& command);
    BOOL EndEditForm();
    void PassCommandFormName(const std::string& command, const std::string& form);
    void EditExcelForm() { BeginEditForm(m_strCommandName); }
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // A step of the open form's history written back; FALSE without a form
    // or a step.
    BOOL Undo();
    BOOL Redo();
    // "…を元に戻す" / "元に戻せません" and the redo texts.
    std::string GetUndoString() const;
    std::string GetRedoString() const;
    BOOL CanFormRegister() const;
    BOOL CanFormDelete() const { return HasCurrentForm(); }
    BOOL CheckNewFormName(const std::string& command, const std::string& form);
    BOOL CanFormRegisterAs() const;
    BOOL CanFormNew(const std::string& command) const;
    BOOL CanTest() const;
    BOOL CanAllSelect() const { return CanTest(); }
    void FormNew(const std::string& command);
    void FormOpen(const std::string& command, const std::string& form);
    void FormDelete();
    BOOL RenameCommand(const std::string& oldName, const std::string& newName);
    BOOL OpenCsvFile(const std::string& book, const std::string& sheet, const std::string& csv,
                     SHORT nStartRow, SHORT nTextQualifier);
    // Nothing selected opens the property sheet, one item its property
    // dialog, several nothing.
    void SetupFormProperty();
    // The sheet window's selection and commands; as for an empty selection
    // without a window.
    CSheetWnd* SheetWindow() const { return m_pPanes ? m_pPanes->SheetWindow() : nullptr; }
    int GetSelectedCount() const;
    BOOL CanDelete() const;
    BOOL DeleteSelection();
    void SelectAll();
    BOOL CanOpenProperty() const;
    // 0 left, 1 right, 2 top, 3 bottom, 4 same width, 5 same height, 6
    // same size.
    void Arrange(int what);
    // The cells and sums of the command columns with these ids leave the
    // open form as one step (the command tree's "フォームから削除(&D)").
    BOOL RemoveColumns(const std::vector<DWORD>& ids);
    void AboutBox();

    // ---- services of the output engine -----------------------------------
    // The switch of "AliasInfo.ini" beside the module.
    BOOL IsIgnoreMemoryConnect() const;
    BOOL ApplyCellFormat(const CSheetCell& cell, int col, int row);
    BOOL ApplyCellFormatSpan(const CSheetCell& cell, int col, int row);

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
    // The folder the macro settings' file dialog starts in.
    std::string GetStartupPath() { return m_excel.GetStartupPath(); }
    // The macro settings of the open form (its load files, close flag and
    // macro list) in dialog 239, written back as one step on OK.
    BOOL MacroSettings();
    // This control's container; the process's (HostServices) when none.
    void SetContainer(exsht::ControlContainer* container) { m_pContainer = container; }

    // The books the control's link holds.
    const std::shared_ptr<wb::WorkbookSet>& Books() const { return m_books; }
    CExcelHelper& Excel() { return m_excel; }
    CSheetDoc& Document() { return m_doc; }

  private:
    ssout::OutputContext Context();
    exsht::ControlContainer* Container() const;
    ui::DialogProvider* Dialogs() const;
    ui::BusyService* Busy() const;
    // Runs a dialog between the container's notices, the first cell current
    // when `firstCell` (all but page setup and block borders), and gives the focus back.
    template <class Call>
    BOOL Bracket(bool firstCell, Call call);
    // Hands the link the program's dialog views, where the program has some.
    void UseHostDialogs();
    // The open form's book information changed through `change`, as one
    // write (recorded for undo while the history records).
    template <class Change>
    void ChangeBookInfo(Change change);
    template <class T>
    T ReadBookInfo(T CBookInfo::*member) const;
    void ShowForm(CSheetCmd* cmd, CWorkSheet* sheet);
    void ForgetForm();
    // Drops the link and every book it made: a book the design opened would
    // otherwise take the next output's sheet beside its own.
    void LetGoOfBooks();
    int Ask(const char* text, UINT type) const;
    // The open form's book and sheet in the link; FALSE when they cannot be had.
    BOOL OpenFormBook(const CWorkSheet& sheet, const std::string& command);
    BOOL AskFormName(CSheetCmd* cmd, std::string& name, BOOL& bTemplate);

    CSheetDoc m_doc;
    ssout::DocumentRows m_rows{m_doc};
    std::unique_ptr<ssout::OutputForms> m_forms;
    std::shared_ptr<wb::WorkbookSet> m_books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper m_excel{m_books};
    SHORT m_nMode = 0;
    std::string m_strFormName;
    std::string m_strCommandName;
    BOOL m_bTestOutput = FALSE;
    CSheetCmd* m_pCurCmd = nullptr;
    CWorkSheet* m_pCurSheet = nullptr;
    CRect m_rcTree;
    CRect m_rcLayout;
    CRect m_rcTracker;
    SHORT m_nMaxCommandName = 24;
    SHORT m_nMaxFormNum = 20;
    exsht::ControlContainer* m_pContainer = nullptr;
    exsht::ControlWindow* m_pWindow = nullptr;
    exsht::ControlPanes* m_pPanes = nullptr;
    IDispatch* m_pDispatch = nullptr;
};
