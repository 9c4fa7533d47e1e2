#pragma once
// The events of the Command component (_ICommandEvents), fired synchronously
// through IDispatch::Invoke to every connected sink in connection order. Each
// event passes its Status by reference and the firing object last; the
// firer reads the Status the sinks leave.
#include <initializer_list>
#include <vector>

#include "com/connection.h"
#include "web/runtime/command.h"

namespace web::runtime {

class CommandEvents {
  public:
    explicit CommandEvents(IConnectionPointContainer* owner)
        : point_(owner, DIID__ICommandEvents) {}

    ConnectionPoint& Point() { return point_; }

    // Fires event id with args in call order, then Status (starting as
    // status) by reference and the firing object; answers the Status the
    // sinks left.
    LONG Fire(DISPID id, std::initializer_list<VARIANT> args, LONG status, ICommand* self) {
        VARIANT statusArg;
        statusArg.vt = VT_I4 | VT_BYREF;
        statusArg.plVal = &status;
        VARIANT selfArg;
        selfArg.vt = VT_DISPATCH;
        selfArg.pdispVal = self;
        if (self) self->AddRef();
        // DISPPARAMS holds the arguments last first.
        std::vector<VARIANT> reversed;
        reversed.reserve(args.size() + 2);
        reversed.push_back(selfArg);
        reversed.push_back(statusArg);
        for (auto it = std::rbegin(args); it != std::rend(args); ++it) reversed.push_back(*it);
        DISPPARAMS params;
        params.rgvarg = reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        point_.Fire(id, &params);
        return status;
    }

    // Texts the sinks may change, passed by reference.
    static VARIANT ByRef(BSTR* text) {
        VARIANT v;
        v.vt = VT_BSTR | VT_BYREF;
        v.pbstrVal = text;
        return v;
    }
    static VARIANT Long(LONG n) { return LongVariant(n); }

    LONG WillConnect(BSTR* connection, BSTR* user, BSTR* password, ICommand* self) {
        return Fire(kEvWillConnect, {ByRef(connection), ByRef(user), ByRef(password)}, qorStatusOK,
                    self);
    }
    LONG ConnectComplete(LONG status, ICommand* self) {
        return Fire(kEvConnectComplete, {}, status, self);
    }
    LONG Disconnect(ICommand* self) { return Fire(kEvDisconnect, {}, qorStatusOK, self); }
    LONG FetchProgress(LONG progress, LONG maxProgress, LONG status, ICommand* self) {
        return Fire(kEvFetchProgress, {Long(progress), Long(maxProgress)}, status, self);
    }
    LONG FetchComplete(LONG status, ICommand* self) {
        return Fire(kEvFetchComplete, {}, status, self);
    }
    LONG WillMove(LONG reason, ICommand* self) {
        return Fire(kEvWillMove, {Long(reason)}, qorStatusOK, self);
    }
    LONG MoveComplete(LONG reason, LONG status, ICommand* self) {
        return Fire(kEvMoveComplete, {Long(reason)}, status, self);
    }
    LONG EndOfRecordset(VARIANT_BOOL* moreData, LONG status, ICommand* self) {
        VARIANT more;
        more.vt = VT_BOOL | VT_BYREF;
        more.pboolVal = moreData;
        return Fire(kEvEndOfRecordset, {more}, status, self);
    }
    LONG WillChangeColumn(LONG record, LONG column, ICommand* self) {
        return Fire(kEvWillChangeColumn, {Long(record), Long(column)}, qorStatusOK, self);
    }
    LONG ColumnChangeComplete(LONG record, LONG column, LONG status, ICommand* self) {
        return Fire(kEvColumnChangeComplete, {Long(record), Long(column)}, status, self);
    }
    // The source is a copy: what a sink writes into it is not used.
    LONG WillExecute(const BSTR& source, ICommand* self) {
        BSTR copy = source;
        return Fire(kEvWillExecute, {ByRef(&copy)}, qorStatusOK, self);
    }
    LONG ExecuteComplete(LONG status, ICommand* self) {
        return Fire(kEvExecuteComplete, {}, status, self);
    }
    LONG WillUpdate(LONG inserts, LONG deletes, LONG updates, ICommand* self) {
        return Fire(kEvWillUpdate, {Long(inserts), Long(deletes), Long(updates)}, qorStatusOK,
                    self);
    }
    LONG UpdateComplete(LONG inserts, LONG deletes, LONG updates, LONG status, ICommand* self) {
        return Fire(kEvUpdateComplete, {Long(inserts), Long(deletes), Long(updates)}, status, self);
    }
    LONG CommitTransComplete(LONG status, ICommand* self) {
        return Fire(kEvCommitTransComplete, {}, status, self);
    }
    LONG RollbackTransComplete(LONG status, ICommand* self) {
        return Fire(kEvRollbackTransComplete, {}, status, self);
    }

  private:
    ConnectionPoint point_;
};

}  // namespace web::runtime
