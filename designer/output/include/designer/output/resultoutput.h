#pragma once
// Output of results, as one object: a run's rows streamed into a file or
// fetched first and written, the shown result exported, the held result
// written to files or the clipboard, the report viewer's page, the graph
// tool and the macro command's run. The control reaches it through
// ResultOutput, and it reaches the control through OutputContext; the run's
// fetch loop and progress dialog it borrows through the context too.
#include <string>

#include "core/commandfile.h"
#include "core/outputinfo.h"
#include "designer/context.h"
#include "designer/output/output.h"
#include "designer/output/outside.h"
#include "designer/output/writers.h"
#include "designer/run/canceldlg.h"
#include "designer/run/fetchparam.h"

namespace designer::output {

// What the output asks of the control beyond the common context.
class OutputContext : public virtual ControlContext {
  public:
    // The Mode property: a search (0) or an edit mode.
    virtual SHORT RunMode() = 0;
    // The display mode (kDisplayDesigner...).
    virtual int DisplayMode() = 0;
    // NoticeFetchCount: a Fetch event after that many records; 0 for none
    // before the end.
    virtual LONG NoticeInterval() = 0;
    virtual void FireFetch(LONG count) = 0;
    // The temporary output settings, or none.
    virtual ComPtr<IOutputInfo> TempOutput() = 0;
    // The data object's command file, or none.
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    // IgnoreMemoryConnect: the progress dialog of a run stays hidden.
    virtual bool IgnoresMemoryConnect() = 0;
    // The page settings of the HTML writer (the control's HTML properties).
    virtual void HtmlPage(CHtmlFile& html) = 0;

    // -- the run's state --
    // The text of the last refused or failed run.
    virtual std::string& LastError() = 0;
    // Whether a fetch or an output holds the fetch loop.
    virtual bool IsFetchBusy() = 0;
    // Holds the fetch loop for an output; false while it is busy.
    virtual bool BeginOutput() = 0;
    virtual void EndOutput() = 0;
    // The user asked to stop, and the request taken back.
    virtual bool StopRequested() = 0;
    virtual void ClearStop() = 0;
    // The progress dialog of the output: opened (hidden when quiet),
    // closed and gone, and the open one or none.
    virtual void OpenOutputProgress(CCancelDlg::Kind kind, bool quiet) = 0;
    virtual void CloseOutputProgress() = 0;
    virtual CCancelDlg* Progress() = 0;
    // Ends the output run as a fetch ends: the commit of a search where
    // the connection needs it, then FetchEnd.
    virtual void FinishFetch(BOOL completed, LONG count) = 0;

    // -- the macro command's run --
    // Opens a command file for writing: 0 when it was opened.
    virtual SHORT OpenRunFile(const std::string& path) = 0;
    // Makes the file's command of that name current; false when there is
    // none.
    virtual bool ChooseCommand(const std::string& name) = 0;
};

class ResultOutput {
  public:
    explicit ResultOutput(OutputContext* context) : context_(context) {}
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    // The output of a run whose destination is not the display, with the
    // run's parameter block: rows streamed from the driver into a file, or
    // fetched into the result set first. Holds the fetch loop busy
    // meanwhile; FALSE on any failure or a cancel, the destination then
    // left as it was.
    BOOL RunOutput(CFetchParam& param);
    // The same with a parameter block made for the current command's run.
    BOOL RunOutput(IOutputInfo* output);
    BOOL StreamOutput(CFetchParam& param);
    BOOL FetchAndOutput(CFetchParam& param);
    // The result set already shown (Export).
    BOOL OutputResultSet(CFetchParam& param);
    // The held result to a file, or to the clipboard when the path is null.
    BOOL WriteCsvResult(const std::string* path, short kind, BOOL header, BOOL append,
                        const OutputRange& range);
    BOOL WriteHtmlResult(const std::string* path, BOOL header, const OutputRange& range);
    BOOL WriteTextResult(const std::string* path, BOOL header, BOOL append,
                         const OutputRange& range, BOOL zeroFill);
    BOOL WriteXmlResult(const std::string* path, BOOL append, BOOL attributes, int firstRecord,
                        int lastRecord);
    // The page that shows the report viewer with a CSV file.
    static BOOL WriteSorelPage(const std::string& page, const std::string& title,
                               const std::string& formPath, const std::string& csvPath, int print,
                               const std::string& viewerClsid);
    // "SorelApp.ini" next to the control's module: the viewer's class
    // identifier and the lookup program.
    static void GetSorelSettings(std::string* viewerClsid, std::string* lookupPath);
    CPlotvia& plotvia() { return plotvia_; }

    // -- the control's output members (same meaning as the _DVantor members) --
    HRESULT Export(IDispatch* pDispatch, LONG fOutputAll, LONG* pfRet);
    HRESULT CanExport(LONG* pfRet);
    HRESULT GetCommandOutputKind(const BSTR& pszName, SHORT* pnRet);
    HRESULT ExecutePlotviaQuarn(SHORT nParam, const BSTR& pszPath, LONG* pfRet);
    HRESULT OutputRowHeaderForPLOTVIA(const BSTR& lpszFolder, LONG* pfRet);
    HRESULT TaviExecute(SHORT nOutput, const BSTR& pszBook, const BSTR& pszSheet, SHORT nRow,
                        SHORT nColumn, LONG fColumnName, const BSTR& pszCommandFile,
                        const BSTR& pszCommand, const BSTR& pszValiable, const BSTR& pszSQL,
                        LONG* pfRet);

  private:
    struct Steps;
    friend struct Steps;

    ICommandInfo* command() const { return context_->Command(); }
    IVantorData* data() const { return context_->Data(); }
    Neighbours& hosts() const { return context_->Hosts(); }

    OutputContext* context_;
    CPlotvia plotvia_ = MakePlotvia();
};

}  // namespace designer::output
