// The control object: construction, the initialisation without a window,
// accessors, late binding, message boxes and events.
#include "designer/vantorctrl.h"

#include "context.h"

#include <algorithm>
#include <cstdio>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "core/dbprofile.h"
#include "designer/output/excelconfirm.h"
#include "designer/proppages.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "frame/registry.h"
#include "settings/paths.h"
#include "settings/profile.h"
#include "ui/msgbox.h"

namespace designer {

namespace {

// The table palette the window creation fills, as COLORREF (0x00BBGGRR).
constexpr COLORREF kTablePalette[8] = {0xFFFFFF, 0xFFFF90, 0x80FF90, 0x90FFFF,
                                       0xEB86FD, 0x747BFE, 0xFF8A8A, 0xF8B74B};

// The parameterised puts of the picture paths, which the generated table
// cannot carry: the BOOL parameter, then the path.
template <HRESULT (_DVantor::*Put)(LONG, const BSTR&)>
HRESULT InvokeImagePut(_DVantor& self, DispCall& call) {
    // Argument 0 is read as a four-byte integer and the assigned value as a string. The setter
    // runs only if both conversions succeed, and its own result is returned.
    VARIANT flag, path;
    HRESULT hr = call.ArgAs(0, VT_I4, &flag);
    if (SUCCEEDED(hr)) hr = call.PutValueAs(VT_BSTR, &path);
    if (FAILED(hr)) return hr;
    return (self.*Put)(flag.lVal, path.bstrVal);
}

// Built once on first use: the generated entries followed by the four picture puts under dispids
// 302 to 305. GetIDsOfNames and Invoke both read this one table, so the names resolve to the
// dispids Invoke looks up.
std::span<const DispEntry<_DVantor>> ControlTable() {
    static const std::vector<DispEntry<_DVantor>> table = [] {
        auto generated = frame::DispatchTable<_DVantor>();
        std::vector<DispEntry<_DVantor>> all(generated.begin(), generated.end());
        all.push_back({302, "FormImageSelect", DISPATCH_PROPERTYPUT,
                       &InvokeImagePut<&_DVantor::put_FormImageSelect>});
        all.push_back({303, "FormImageInsert", DISPATCH_PROPERTYPUT,
                       &InvokeImagePut<&_DVantor::put_FormImageInsert>});
        all.push_back({304, "FormImageDelete", DISPATCH_PROPERTYPUT,
                       &InvokeImagePut<&_DVantor::put_FormImageDelete>});
        all.push_back({305, "FormImageUpdate", DISPATCH_PROPERTYPUT,
                       &InvokeImagePut<&_DVantor::put_FormImageUpdate>});
        return all;
    }();
    return table;
}

// "AliasInfo.ini" beside the control's module.
std::filesystem::path AliasInfoPath() {
    // Any function compiled into this module serves to locate the module's folder, and
    // RegisterControlStrings is one.
    return GetModuleFolder(reinterpret_cast<const void*>(&RegisterControlStrings)) /
           "AliasInfo.ini";
}

}  // namespace

// A new control holds its defaults before any host resets it or loads
// saved properties over them.
CVantorCtrl::CVantorCtrl()
    : context_(std::make_unique<Context>(*this)),
      files_(context_.get()),
      history_(context_.get()),
      macro_(context_.get()),
      edits_(context_.get()),
      import_(context_.get()),
      run_(context_.get()),
      output_(context_.get()),
      logon_(context_.get()),
      commands_(context_.get()),
      routing_(context_.get()) {
    // Each helper member received context_.get() above, which works only because context_ is
    // declared, and so built, before them. After the first control, this registration returns at
    // once.
    RegisterControlStrings();
    ResetState();
}

CVantorCtrl::~CVantorCtrl() {
    // The current command, the data object and the temporary output settings
    // go in this order; a downloaded copy goes with the storage on it. A
    // running fetch is stopped first: it uses the data object.
    run_.DropFetchLoop();
    ReleaseOpenStorage();
    command_.reset();
    data_.reset();
    tempOutput_.reset();
}

HRESULT CVantorCtrl::GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID,
                                   DISPID* rgDispId) {
    return DispTableGetIDsOfNames<_DVantor>(ControlTable(), riid, rgszNames, cNames, rgDispId);
}

// Only a by-reference flag with exactly two arguments takes this path. A by-value flag goes
// through the table like any other call.
HRESULT CVantorCtrl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
    // OpenCommandFile's read-only flag goes both ways: a caller passes it by
    // reference to learn that the file was opened read-only.
    if (id == kDispidOpenCommandFile && (flags & DISPATCH_METHOD) && params && params->cArgs == 2 &&
        (params->rgvarg[0].vt & VT_BYREF)) {
        // IDispatch passes arguments last first, so rgvarg[0] is the flag and rgvarg[1] the path.
        VARIANT& flag = params->rgvarg[0];
        VARIANT path;
        // A path that cannot convert to a string fails the call before anything is opened.
        if (FAILED(VariantChangeType(&path, &params->rgvarg[1], 0, VT_BSTR))) {
            return DISP_E_TYPEMISMATCH;
        }
        LONG readOnly = FALSE;
        // Only a referenced long or a referenced VARIANT_BOOL is accepted. A VARIANT_BOOL is read
        // as TRUE or FALSE.
        if (flag.vt == (VT_BYREF | VT_I4)) {
            readOnly = *flag.plVal;
        } else if (flag.vt == (VT_BYREF | VT_BOOL)) {
            readOnly = *flag.pboolVal ? TRUE : FALSE;
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        SHORT opened = 0;
        const HRESULT hr = OpenCommandFile(path.bstrVal, &readOnly, &opened);
        if (FAILED(hr)) return hr;
        // The flag goes back in the type the caller passed, so a VT_BOOL caller gets VARIANT_TRUE
        // or VARIANT_FALSE rather than TRUE.
        if (flag.vt == (VT_BYREF | VT_I4)) {
            *flag.plVal = readOnly;
        } else {
            *flag.pboolVal = readOnly ? VARIANT_TRUE : VARIANT_FALSE;
        }
        // result may be null when the caller ignores the return value. Otherwise it is cleared and
        // set to the short that OpenCommandFile gave.
        if (result) {
            VariantClear(result);
            result->vt = VT_I2;
            result->iVal = opened;
        }
        return S_OK;
    }
    return DispTableInvoke<_DVantor>(ControlTable(), *static_cast<_DVantor*>(this), id, riid, flags,
                                     params, result, excepInfo, argErr);
}

// A call after a successful one returns S_FALSE and changes nothing. A failed call leaves data_
// empty, so it may be tried again.
HRESULT CVantorCtrl::Initialize(Neighbours neighbours) {
    if (data_) return S_FALSE;
    ComPtr<IVantorData> data;
    // A factory in the neighbours, when one is given, replaces creating the registered data class.
    HRESULT hr = neighbours.createData ? neighbours.createData(&data)
                                       : CoCreateInstance(CLSID_VantorData, &data);
    // A success code that comes with no object counts as E_NOINTERFACE.
    if (SUCCEEDED(hr) && !data) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        // An empty tree name defaults to the command-list string before it is sent to the data
        // object.
        if (m_CommandTreeName.empty()) m_CommandTreeName = ControlString(kIdsCommandList);
        hr = data->put_CommandOwnerName(m_CommandTreeName);
        if (SUCCEEDED(hr)) hr = data->put_AutomaticJoin(m_AutomaticJoin);
    }
    if (FAILED(hr)) {
        // The error's own description, else its code.
        std::string text;
        ComPtr<IErrorInfo> info;
        BSTR description;
        if (GetErrorInfo(0, info.put()) == S_OK && info &&
            SUCCEEDED(info->GetDescription(&description))) {
            text = description.str();
        }
        // Without a description the code is shown in hexadecimal, for example E_NOINTERFACE as
        // "0x80004002".
        if (text.empty()) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
            text = code;
        }
        // The text is shown only when messages are on. The failure code is returned either way.
        if (m_DispMessage) ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return hr;
    }
    // data_ and neighbours_ are stored before the fetch loop is made and before put_DBKind runs,
    // so both run with them in place.
    data_ = std::move(data);
    neighbours_ = std::move(neighbours);
    run_.MakeFetchLoop();

    // Binding the database kind runs the property's setter with the value.
    if (IsValidDBKind()) put_DBKind(m_DBKind);
    std::copy(std::begin(kTablePalette), std::end(kTablePalette), palette_);

    // Each neighbour is optional and a missing one is skipped. A present grid, form or spreadsheet
    // control gets the data object before its limits.
    auto& grid = neighbours_.grid;
    if (grid) {
        grid.put_VantorDataSite(data_.get());
        grid.put_MaxCommandName(m_MaxCommandName);
    }
    auto& form = neighbours_.form;
    if (form) {
        form.put_VantorDataSite(data_.get());
        form.put_MaxCommandName(m_MaxCommandName);
        form.put_MaxFormNum(m_MaxFormNum);
    }
    auto& excel = neighbours_.excel;
    if (excel) {
        excel.PassDataSite(data_.get());
        excel.put_MaxCommandName(m_MaxCommandName);
        excel.put_MaxFormNum(m_MaxFormNum);
    }
    if (grid) grid.PutColours(context_->Colours());
    if (form) {
        form.put_ColorSelect(m_SelectColor);
        form.put_ColorInsert(m_InsertColor);
        form.put_ColorDelete(m_DeleteColor);
        form.put_ColorUpdate(m_UpdateColor);
        form.put_SelectRecordColor(m_SelectRecordColor);
        form.put_InsertRecordColor(m_InsertRecordColor);
        form.put_DeleteRecordColor(m_DeleteRecordColor);
        form.put_UpdateRecordColor(m_UpdateRecordColor);
    }

    // A failure leaves the temporary output settings empty.
    ComPtr<IOutputInfo> output;
    // An object that cannot be created is not an error, and Initialize still succeeds.
    if (SUCCEEDED(CoCreateInstance(CLSID_OutputInfo, &output))) tempOutput_ = output;

    // Read once here. A nonzero value turns the setting on, and a missing file or key reads as 0,
    // which leaves it off.
    ignoreMemoryConnect_ = GetPrivateProfileInt("Connect", "IgnoreMemoryConnect", 0,
                                                AliasInfoPath().string().c_str()) != 0;
    return S_OK;
}

bool CVantorCtrl::ConfirmSpreadsheetClosed() {
    // Read at each run: the user may change the file while the program runs.
    const bool ignore =
        GetPrivateProfileInt("Connect", "IgnoreExcelApp", 0, AliasInfoPath().string().c_str()) != 0;
    // A locally built default lister is used when the neighbours supply none. It lives only for
    // this call.
    LibreOfficeProcesses own;
    SpreadsheetApps& apps = neighbours_.spreadsheets ? *neighbours_.spreadsheets : own;
    return designer::ConfirmSpreadsheetClosed(ignore, apps, neighbours_.dialogs);
}

HRESULT CVantorCtrl::DoVerb(LONG verb) {
    // The primary verb is accepted with no action. Only the properties verb opens a dialog, and
    // any other verb is refused.
    if (verb == OLEIVERB_PRIMARY) return S_OK;
    if (verb != OLEIVERB_PROPERTIES) return OLEOBJ_E_INVALIDVERB;
    CPropertyFrame frame(static_cast<IDispatch*>(this));
    // With no pages or no dialog service there is nothing to show, so the verb fails with E_FAIL.
    if (frame.pages.empty() || !neighbours_.dialogs) return E_FAIL;
    DialogRequest request;
    request.templateId = kIddPropertyFrame;
    request.in = {CPropertyFrame::kCaption};
    request.model = &frame;
    // The dialog's own result is ignored, and the verb succeeds once the modal frame closes.
    neighbours_.dialogs->DoModal(request);
    return S_OK;
}

HRESULT CVantorCtrl::GetVantorDataPtr(ComPtr<IVantorData>* out) const {
    if (!out) return E_POINTER;
    *out = data_;
    return NeedData();
}

HRESULT CVantorCtrl::GetCommandFilePtr(ComPtr<ICommandFile>* out) const {
    if (!out) return E_POINTER;
    // out is cleared first, so after any failure below the caller holds no pointer.
    out->reset();
    if (!data_) return E_POINTER;
    ComPtr<IDispatch> file;
    HRESULT hr = data_->GetCommandFile(file.put());
    if (FAILED(hr)) return hr;
    if (!file) return E_NOINTERFACE;
    // The command file arrives as IDispatch and is then queried for ICommandFile. The query's
    // result is returned.
    return file->QueryInterface(ICommandFile::kIid, out->put_void());
}

BOOL CVantorCtrl::IsValidDBKind() const {
    // A kind counts as valid only when its profile reports it as served.
    return sql::Profile(static_cast<DB_KIND>(m_DBKind)).Served() ? TRUE : FALSE;
}

BOOL CVantorCtrl::NeedsExplicitCommit() const {
    const sql::Profile profile(static_cast<DB_KIND>(m_DBKind), static_cast<RDB_KIND>(m_RDBKind));
    // A profile that always needs explicit commits decides alone. Otherwise the data object's
    // auto-commit setting decides, and with no data object or a failed read the answer is FALSE.
    if (profile.alwaysExplicitCommit) return TRUE;
    LONG autoCommit = 0;
    if (!data_ || FAILED(data_->get_AutoCommit(&autoCommit))) return FALSE;
    return autoCommit ? FALSE : TRUE;
}

int CVantorCtrl::MessageBox(UINT stringId, UINT type) const {
    // m_DispMessage becomes the shown flag, so with messages off no box appears and the
    // affirmative answer comes back.
    return ControlMessageBox(m_DispMessage != 0, stringId, type);
}

int CVantorCtrl::FormatBox(UINT id, const std::string& one, const std::string& two,
                           UINT type) const {
    return ControlFormatBox(m_DispMessage != 0, id, one, two, type);
}

// -- events --

void CVantorCtrl::Advise(_DVantorEvents* sink) {
    // Null sinks and sinks already registered are ignored, so each sink receives each event once.
    if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) {
        sinks_.push_back(sink);
    }
}

void CVantorCtrl::Unadvise(_DVantorEvents* sink) {
    // Removes every copy of the sink. An unknown sink leaves the list unchanged.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

// A handler may unadvise itself: the sinks are walked on a copy.
#define DESIGNER_FIRE(call) \
    for (_DVantorEvents * sink : std::vector(sinks_)) sink->call

// A sink advised while an event is firing first hears the next one, because the walk uses a copy
// taken before it started.
void CVantorCtrl::FireFetch(LONG count) {
    DESIGNER_FIRE(Fetch(count));
}
void CVantorCtrl::FireFetchEnd(LONG state, LONG count) {
    DESIGNER_FIRE(FetchEnd(state, count));
}
void CVantorCtrl::FireCommandChange(const BSTR& name) {
    DESIGNER_FIRE(CommandChange(name));
}
void CVantorCtrl::FireBeginQuery() {
    DESIGNER_FIRE(BeginQuery());
}
void CVantorCtrl::FireChangeCurrentRecord(LONG record) {
    DESIGNER_FIRE(ChangeCurrentRecord(record));
}
void CVantorCtrl::FireChangeRecordNum(LONG number) {
    DESIGNER_FIRE(ChangeRecordNum(number));
}
void CVantorCtrl::FireSelChangeObject() {
    DESIGNER_FIRE(SelChangeObject());
}
void CVantorCtrl::FireEditForm() {
    DESIGNER_FIRE(EditForm());
}
void CVantorCtrl::FireEditExcelForm() {
    DESIGNER_FIRE(EditExcelForm());
}

#undef DESIGNER_FIRE

void CVantorCtrl::OnHostedEvent(UINT childId, DISPID dispid, std::span<const VARIANT> args) {
    // Missing arguments, and arguments that do not convert to a long, drop the event silently.
    // Child ids other than the grid and the form are ignored.
    auto longArg = [&](std::size_t i, LONG* out) {
        if (i >= args.size()) return false;
        VARIANT v;
        if (FAILED(VariantChangeType(&v, &args[i], 0, VT_I4))) return false;
        *out = v.lVal;
        return true;
    };
    LONG value = 0;
    if (childId == kGridChildId) {
        // The grid's record-change event carries the record in its second argument, while the
        // form's carries it in its first.
        if (dispid == 1 && longArg(1, &value)) FireChangeCurrentRecord(value);
        if (dispid == 2 && longArg(0, &value)) FireChangeRecordNum(value);
    } else if (childId == kFormChildId) {
        if (dispid == 1 && longArg(0, &value)) FireChangeCurrentRecord(value);
        if (dispid == 2 && longArg(0, &value)) FireChangeRecordNum(value);
        // dispid 3 from the form is forwarded without arguments.
        if (dispid == 3) FireSelChangeObject();
    }
    // The spreadsheet control's event changes nothing.
}

void CVantorCtrl::OnFetchProgress(WPARAM alreadyCounted, LPARAM count) {
    // The grid's count is set here only when alreadyCounted is 0. The Fetch event fires on every
    // progress message.
    if (alreadyCounted == 0 && neighbours_.grid) {
        neighbours_.grid.SetRecordCount(static_cast<LONG>(count));
    }
    FireFetch(static_cast<LONG>(count));
}

void CVantorCtrl::OnFetchEnd(WPARAM reachedEnd, LPARAM count) {
    // The final count always goes to the grid, and reachedEnd becomes TRUE or FALSE for the event.
    if (neighbours_.grid) neighbours_.grid.SetRecordCount(static_cast<LONG>(count));
    FireFetchEnd(reachedEnd ? TRUE : FALSE, static_cast<LONG>(count));
}

// -- methods of the object --

HRESULT CVantorCtrl::SetManagingServer(const BSTR& bstrServer) {
    // An empty server name or a missing data object makes this a successful no-op.
    if (bstrServer.empty() || !data_) return S_OK;
    BSTR managingFile;
    HRESULT hr = data_->SetManagingServer(bstrServer, &managingFile);
    if (FAILED(hr)) return hr;
    // m_PolicyFile keeps its old value when the server returns no file name.
    if (!managingFile.empty()) m_PolicyFile = managingFile;
    return S_OK;
}

HRESULT CVantorCtrl::SetLogServer(const BSTR& bstrServer) {
    if (bstrServer.empty() || !data_) return S_OK;
    LONG result = 0;
    // The server's result value is discarded, and only the call's HRESULT comes back.
    return data_->SetLogServer(bstrServer, &result);
}

HRESULT CVantorCtrl::GetDevelopedFileName(const BSTR& bstrFileName, BSTR* pbstrResult) {
    if (!pbstrResult) return E_POINTER;
    // With no current command, the file name is returned unchanged.
    if (!command_) {
        *pbstrResult = bstrFileName;
        return S_OK;
    }
    return command_->GetFormatString(bstrFileName, pbstrResult);
}

}  // namespace designer

FRAME_TYPE_LIBRARY(LIBID_VANTORLib, "VANTORLib", kVantorLibMajor, kVantorLibMinor);
using designer::CVantorCtrl;
FRAME_REGISTER_CLASS(CVantorCtrl, "Vantor");
