// The Command component's life: construction from the module's settings, the
// kept Command, page start and end, and the properties the other members
// only read.
#include "command.h"

#include "com/latebound.h"
#include "frame/registry.h"
#include "modulestate.h"
#include "web/runtime/asp.h"

namespace web::runtime {

// The lifetime is read from the module's settings once, when the component is made. AddInstance
// here is matched by RemoveInstance in the destructor.
CCommand::CCommand() {
    ModuleState& module = ModuleState::Get();
    lifeTime_ = module.EnsureSettings().lifeTime;
    module.AddInstance();
    module.EnsureKeptCommand();
}

CCommand::~CCommand() {
    // The command objects are dropped before the connection is given back, and the module's
    // instance count falls last.
    storage_ = nullptr;
    command_ = nullptr;
    file_ = nullptr;
    GiveBackConnection(false);
    ModuleState::Get().RemoveInstance();
}

HRESULT CCommand::OnStartPage(IUnknown* piUnk) {
    if (!piUnk) return E_POINTER;
    ComPtr<IScriptingContext> context;
    HRESULT hr = piUnk->QueryInterface(IScriptingContext::kIid, context.put_void());
    if (FAILED(hr)) return hr;
    if (!context) return E_NOINTERFACE;
    // Taken in this order; a failure lets go of what was taken.
    ComPtr<IDispatch> taken[5];
    // TakeScriptingObjects fills the array as request, response, server, session and application,
    // the order the fields below are set from.
    if (hr = TakeScriptingObjects(context.get(), taken); FAILED(hr)) return hr;
    request_ = taken[0];
    response_ = taken[1];
    serverObject_ = taken[2];
    session_ = taken[3];
    application_ = taken[4];
    pageStarted_ = true;
    return S_OK;
}

HRESULT CCommand::OnEndPage() {
    // Drops every scripting object taken at page start, so none is held between pages.
    pageStarted_ = false;
    request_ = response_ = serverObject_ = session_ = application_ = nullptr;
    return S_OK;
}

HRESULT CCommand::get_DBKind(LONG* pVal) {
    return frame::CopyOut(dbKind_, pVal);
}
HRESULT CCommand::get_RDBKind(LONG* pVal) {
    return frame::CopyOut(rdbKind_, pVal);
}
HRESULT CCommand::get_Server(BSTR* pVal) {
    return frame::CopyOut(server_, pVal);
}
HRESULT CCommand::get_LifeTime(LONG* pVal) {
    return frame::CopyOut(lifeTime_, pVal);
}
HRESULT CCommand::get_DateFormat(BSTR* pVal) {
    return frame::CopyOut(dateFormat_, pVal);
}
HRESULT CCommand::get_OptimizeNumber(VARIANT_BOOL* pVal) {
    return frame::CopyOut(optimizeNumber_, pVal);
}
HRESULT CCommand::get_FetchOptions(LONG* pVal) {
    return frame::CopyOut(fetchOptions_, pVal);
}

HRESULT CCommand::ConnectionCall(const char* name, std::initializer_list<VARIANT> args,
                                 VARIANT* result) {
    // Calls a member of the connection by name through late binding. With no connection, E_POINTER
    // is returned and result is left untouched.
    if (!connection_) return E_POINTER;
    LateBound connection(connection_);
    return connection.Call(name, args, result);
}

}  // namespace web::runtime

using web::runtime::CCommand;
FRAME_REGISTER_CLASS(CCommand, "Command");
