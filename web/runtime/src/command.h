#pragma once
// CCommand, the Command component: one command of one command file, read
// without connecting, and (with the connecting members) run through a
// Connection taken from the process's pool.
#include <functional>
#include <string>
#include <vector>

#include "com/connection.h"
#include "com/errorinfo.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "events.h"
#include "frame/object.h"
#include "storage/storage.h"
#include "web/runtime/asp.h"
#include "web/runtime/command.h"
#include "web/runtime/connection.h"
#include "web/runtime/messages.h"

struct IFormInfo;

namespace web::runtime {

class COWCHelper;

class CCommand final : public frame::Object<CCommand, ICommand, frame::ErrorInfo<ICommand>,
                                            IConnectionPointContainer> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Command;
    static constexpr const char* kProgId = kCommandProgId;

    CCommand();
    ~CCommand() override;

    FRAME_OVERRIDES(ICOMMAND_MEMBERS)

    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        return FindConnectionPointIn({&events_.Point()}, riid, ppCP);
    }

    CommandEvents& Events() { return events_; }

  private:
    // -- shared --
    HRESULT Report(UINT id) { return ReportMessage(id, kProgId); }
    // A command-model or data-object failure inside a member: its own
    // HRESULT, with error information.
    HRESULT ReportFailure(HRESULT hr) { return ReportMessage(kMsgUnidentified, hr, kProgId); }
    bool Connected() const { return static_cast<bool>(connection_); }
    LONG OnlyShow() const { return visibleOnly_ ? 1 : 0; }

    // -- command files and commands --
    HRESULT LoadCommandFile(const BSTR& path);
    HRESULT LoadCommandByName(const BSTR& name);
    void ReloadCommandFileTraits();
    HRESULT SwitchFileAndCommand(const BSTR& file, const BSTR& command);
    HRESULT ColumnCountOf(LONG* count);
    // Checks a column index against the command's columns: S_OK, or
    // kIndexOutOfRange.
    HRESULT CheckIndex(LONG index, LONG* count);
    ComPtr<IColumnInfo> ColumnAt(LONG index, LONG onlyShow);
    template <class F>
    HRESULT ColumnValues(LONG index, VARTYPE arrayType, F&& one, VARIANT* pVal);

    // -- connecting --
    // The connection in use as its own interface.
    ComPtr<IConnection> HeldConnection() const;
    // Hands the Command's policy and servers to a connection it takes.
    void ApplyServers(IConnection* connection);
    HRESULT MakeConnection(const BSTR& text, const BSTR& user, const BSTR& password,
                           ComPtr<IConnection>* made);
    // Gives the held connection back to the pool; sweeps idle ones when the
    // settings say so.
    void GiveBackConnection(bool sweep);
    bool SweepOnClose() const;
    // Fires the move events around the connection's Move.
    HRESULT MoveBy(LONG reason, LONG count, LONG start);

    // -- the connection in use (the connecting members set it) --
    HRESULT ConnectionCall(const char* name, std::initializer_list<VARIANT> args,
                           VARIANT* result = nullptr);
    // Rows of a select-list command: column names, rows as (column, row),
    // their number.
    HRESULT ConnectionResultRows(const BSTR& command, VARIANT* rows, LONG* count);

    // -- building commands --
    // The connection's data object; null without a connection or data object.
    ComPtr<IVantorData> ConnectionData() const;

    // -- outputs --
    // The file and command switch of the output settings: a new file loads
    // the command anew.
    HRESULT SwitchForOutput(const BSTR& file, const BSTR& command);
    // The command's output settings after that switch.
    HRESULT OutputInfoOf(const BSTR& file, const BSTR& command, ComPtr<IOutputInfo>* output);
    ComPtr<IResponse> PageResponse() const;
    // Reads a result fetched on demand to its end.
    void FetchWhole();
    // Makes the command current and runs it through the connection.
    HRESULT RunForOutput(const BSTR& command);
    // Runs the command when named and lays the form out on a new helper's
    // sheet; plRet 0 when the sheet was built.
    HRESULT BuildSheet(const BSTR& command, const BSTR& form, LONG* plRet,
                       ComPtr<COWCHelper>* helper);
    std::string MakeFormHtml(IFormInfo* form, LONG top);

    // -- variables --
    HRESULT SelectList(LONG fixedCount, const std::function<ComPtr<IDispatch>(LONG)>& entry,
                       const BSTR& dynamicCommand, VARIANT* pvValues);

    // Properties.
    LONG dbKind_ = 0;
    LONG rdbKind_ = -1;
    BSTR server_ = BSTR("");
    LONG lifeTime_ = 0;
    BSTR commandFile_ = BSTR("");
    BSTR commandName_ = BSTR("");
    LONG commandType_ = qorCmdQuery;
    LONG commandKind_ = 1;
    BSTR commandText_ = BSTR("");
    bool visibleOnly_ = false;
    BSTR dateFormat_ = BSTR("YY/MM/DD");
    VARIANT_BOOL optimizeNumber_ = VARIANT_TRUE;
    LONG fetchOptions_ = qorFetchAsync;
    std::vector<BSTR> variables_;
    BSTR connectionString_ = BSTR("");
    // 0 leaves the Connection's own time-outs.
    LONG connectionTimeout_ = 0;
    LONG commandTimeout_ = 0;
    LONG outerJoinCondition_ = 0;
    // The outer-join form GetSQL and a new connection use.
    LONG outerJoinSQL92_ = 0;
    BSTR userPolicyFile_ = BSTR("");
    BSTR managingServer_ = BSTR("");
    BSTR logServer_ = BSTR("");
    LONG maxRecords_ = 0;
    // The last query run and whether it was run for update.
    VARIANT lastQuery_;
    VARIANT_BOOL lastUpdate_ = VARIANT_FALSE;
    // A statement of the current unit of work failed: Close rolls the unit
    // back instead of committing half of it.
    bool unitFailed_ = false;

    // The Connection in use; the Command is connected while it is set. The
    // connecting members (and the pool in ModuleState) own where it comes
    // from.
    ComPtr<IDispatch> connection_;
    // The open command file and the current command.
    ComPtr<IStorage> storage_;
    ComPtr<ICommandFile> file_;
    ComPtr<ICommandInfo> command_;
    bool userSqlCommand_ = false;

    // The page's intrinsic objects between OnStartPage and OnEndPage.
    ComPtr<IDispatch> request_, response_, serverObject_, session_, application_;
    bool pageStarted_ = false;

    CommandEvents events_{this};
};

// p's interface I; null when p is null or lacks it.
template <class I>
ComPtr<I> QueryAs(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

}  // namespace web::runtime
