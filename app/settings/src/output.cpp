/*
 * Moves output-destination settings between the profile's "Output" section, COutputFields and the
 * control's IOutputInfo interface, and keeps the list of user applications in the "UserApp"
 * section. ToOutputInfo and FromOutputInfo dispatch on the destination kind (display, application,
 * file or clipboard) to Put and Get helpers. The helpers run chains of interface calls through
 * Calls, which stops at the first failed HRESULT. The helpers also take an optional per-record
 * COutputRecordFields whose values, such as the form name or zero suppression, travel only when it
 * is given. COutputFields' own methods always pass none.
 */
#include "app/settings/output.h"

#include <algorithm>
#include <filesystem>

namespace app {

namespace {

constexpr char kOutputSection[] = "Output";
constexpr char kUserAppSection[] = "UserApp";
// A damaged "Count" must not make the program read values for ever.
constexpr int kMaxUserApps = 1000;

// Runs the calls in order and stops at the first failure.
class Calls {
  public:
    // A null interface starts the chain as failed with E_POINTER, so no lambda ever dereferences
    // it and Result reports E_POINTER.
    explicit Calls(IOutputInfo* info) : hr_(info ? S_OK : E_POINTER) {}
    template <class F>
    Calls& operator()(F&& call) {
        // Once a call fails, every later call is skipped and the failing HRESULT is kept.
        if (SUCCEEDED(hr_)) hr_ = call();
        return *this;
    }
    HRESULT Result() const { return hr_; }

  private:
    HRESULT hr_;
};

// Casts the int settings to the OUTPUT_KIND type that put_Kind and put_Detail take.
OUTPUT_KIND K(int v) {
    return static_cast<OUTPUT_KIND>(v);
}

// Each conversion takes the shared values and the record's own (null for
// the profile's defaults).
using Record = const COutputRecordFields*;

HRESULT PutDisplay(const COutputFields& s, Record r, IOutputInfo* o) {
    Calls calls(o);
    // The kind is put first, then the detail, and the form name only when a record is given.
    calls([&] { return o->put_Kind(K(kOutputDisplay)); })(
        [&] { return o->put_Detail(K(s.display)); });
    if (r) calls([&] { return o->put_FormName(BSTR(r->formName)); });
    return calls.Result();
}

HRESULT PutApplication(const COutputFields& s, Record r, IOutputInfo* o) {
    Calls calls(o);
    // All application values are put whichever application is chosen, while GetApplication reads
    // back only the chosen application's values. The record's Excel values come between the
    // string-data flag and the browser kind, so a failure there skips everything after it.
    calls([&] { return o->put_Kind(K(kOutputApplication)); })([&] {
        return o->put_Detail(K(s.app));
    })([&] { return o->put_ExcelStringData(s.excelStringData); });
    if (r) {
        calls([&] { return o->put_ExcelForm(r->excelForm); })(
            [&] { return o->put_ExcelFormName(BSTR(r->excelFormName)); });
    }
    calls([&] { return o->put_BrowserKind(K(s.browserKind)); })([&] {
        return o->put_UserApp(BSTR(s.userApp));
    })([&] { return o->put_UserAppFileType(K(s.userAppFileType)); })(
        [&] { return o->put_ColumnName(s.appShowColumnName); });
    return calls.Result();
}

HRESULT PutFile(const COutputFields& s, Record r, IOutputInfo* o) {
    Calls calls(o);
    // The file name always comes from the shared values, while GetFile reads it back only when no
    // record is given.
    calls([&] { return o->put_Kind(K(kOutputFile)); })([&] { return o->put_Detail(K(s.file)); })(
        [&] { return o->put_FileName(BSTR(s.fileName)); })([&] {
        return o->put_ColumnName(s.fileShowColumnName);
    })([&] { return o->put_Append(s.fileAppend); });
    if (r) calls([&] { return o->put_ZeroSuppress(r->zeroSuppress); });
    return calls.Result();
}

HRESULT PutClipboard(const COutputFields& s, IOutputInfo* o) {
    Calls calls(o);
    calls([&] { return o->put_Kind(K(kOutputClipboard)); })([&] {
        return o->put_Detail(K(s.clipboard));
    })([&] { return o->put_ColumnName(s.cpShowColumnName); });
    return calls.Result();
}

// Getters that store only on success; a null string becomes empty.
template <class T>
auto GetInto(IOutputInfo* o, HRESULT (IOutputInfo::*get)(T*), int& out) {
    // The lambda captures the interface and member pointer by value and the destination by
    // reference, so out must outlive the chain. The getter runs only when Calls reaches it, and a
    // failed getter leaves out untouched.
    return [=, &out] {
        T v{};
        const HRESULT hr = (o->*get)(&v);
        if (SUCCEEDED(hr)) out = static_cast<int>(v);
        return hr;
    };
}

auto GetInto(IOutputInfo* o, HRESULT (IOutputInfo::*get)(BSTR*), std::string& out) {
    return [=, &out] {
        BSTR v;
        const HRESULT hr = (o->*get)(&v);
        if (SUCCEEDED(hr)) out = v.str();
        return hr;
    };
}

HRESULT GetDisplay(COutputFields& s, COutputRecordFields* r, IOutputInfo* o) {
    // The kind is set before any call, so it changes even when o is null or the read fails.
    s.kind = kOutputDisplay;
    Calls calls(o);
    calls(GetInto(o, &IOutputInfo::get_Detail, s.display));
    if (r) calls(GetInto(o, &IOutputInfo::get_FormName, r->formName));
    return calls.Result();
}

HRESULT GetApplication(COutputFields& s, IOutputInfo* o) {
    s.kind = kOutputApplication;
    Calls calls(o);
    calls(GetInto(o, &IOutputInfo::get_Detail, s.app))(
        GetInto(o, &IOutputInfo::get_ColumnName, s.appShowColumnName));
    // Stops here when the detail or the column flag failed, because s.app might not then hold the
    // control's value.
    if (FAILED(calls.Result())) return calls.Result();
    // Only the chosen application's own values; the others keep theirs.
    if (s.app == kApplicationExcel) {
        calls(GetInto(o, &IOutputInfo::get_ExcelStringData, s.excelStringData));
    } else if (s.app == kApplicationWebBrowser) {
        calls(GetInto(o, &IOutputInfo::get_BrowserKind, s.browserKind));
    } else if (s.app == kApplicationUser) {
        calls(GetInto(o, &IOutputInfo::get_UserApp, s.userApp))(
            GetInto(o, &IOutputInfo::get_UserAppFileType, s.userAppFileType));
    }
    return calls.Result();
}

HRESULT GetFile(COutputFields& s, COutputRecordFields* r, IOutputInfo* o) {
    s.kind = kOutputFile;
    Calls calls(o);
    calls(GetInto(o, &IOutputInfo::get_Detail, s.file))(
        GetInto(o, &IOutputInfo::get_ColumnName, s.fileShowColumnName))(
        GetInto(o, &IOutputInfo::get_Append, s.fileAppend));
    // The record keeps its file name: the export commands manage it.
    if (r) {
        calls(GetInto(o, &IOutputInfo::get_ZeroSuppress, r->zeroSuppress));
    } else {
        calls(GetInto(o, &IOutputInfo::get_FileName, s.fileName));
    }
    return calls.Result();
}

HRESULT GetClipboard(COutputFields& s, IOutputInfo* o) {
    s.kind = kOutputClipboard;
    Calls calls(o);
    calls(GetInto(o, &IOutputInfo::get_Detail, s.clipboard))(
        GetInto(o, &IOutputInfo::get_ColumnName, s.cpShowColumnName));
    return calls.Result();
}

}  // namespace

// The profile values of "Output", in order.
#define APP_OUTPUT_FIELDS(INT, STR)                  \
    INT(kind, "Kind", 0)                             \
    INT(display, "Display", 0)                       \
    INT(app, "App", 0)                               \
    INT(excelStringData, "ExcelStringData", 0)       \
    INT(browserKind, "BrowserKind", 0)               \
    STR(userApp, "UserApp")                          \
    INT(userAppFileType, "UserAppFileType", 0)       \
    INT(appShowColumnName, "AppShowColumnName", 1)   \
    INT(file, "File", 0)                             \
    STR(fileName, "FileName")                        \
    INT(fileShowColumnName, "FileShowColumnName", 1) \
    INT(fileAppend, "FileAppend", 1)                 \
    INT(clipboard, "Clipboard", 0)                   \
    INT(cpShowColumnName, "CpShowColumnName", 1)

void COutputData::Load() {
// Each key and its default live only in APP_OUTPUT_FIELDS, which Load and Save share, so their
// keys cannot differ. Strings default to empty.
#define LOAD_INT(member, name, def) member = profile_->GetInt(kOutputSection, name, def);
#define LOAD_STR(member, name) member = profile_->GetString(kOutputSection, name, "");
    APP_OUTPUT_FIELDS(LOAD_INT, LOAD_STR)
#undef LOAD_INT
#undef LOAD_STR
}

void COutputData::Save() const {
#define SAVE_INT(member, name, def) profile_->WriteInt(kOutputSection, name, member);
#define SAVE_STR(member, name) profile_->WriteString(kOutputSection, name, member);
    APP_OUTPUT_FIELDS(SAVE_INT, SAVE_STR)
#undef SAVE_INT
#undef SAVE_STR
}

HRESULT COutputFields::ToOutputInfo(IOutputInfo* o) const {
    // A kind outside the three named ones, such as a damaged profile value, is put as the display
    // destination; FromOutputInfo maps unknown kinds the same way.
    switch (kind) {
        case kOutputApplication:
            return PutApplicationTo(o);
        case kOutputFile:
            return PutFileTo(o);
        case kOutputClipboard:
            return PutClipboardTo(o);
        default:  // an unknown destination shows the result
            return PutDisplayTo(o);
    }
}

HRESULT COutputFields::FromOutputInfo(IOutputInfo* o) {
    if (!o) return E_POINTER;
    OUTPUT_KIND got{};
    // The kind read from the control decides which fields are read, and the chosen helper then
    // stores that kind in kind.
    if (const HRESULT hr = o->get_Kind(&got); FAILED(hr)) return hr;
    switch (got) {
        case kOutputApplication:
            return GetApplicationFrom(o);
        case kOutputFile:
            return GetFileFrom(o);
        case kOutputClipboard:
            return GetClipboardFrom(o);
        default:
            return GetDisplayFrom(o);
    }
}

HRESULT COutputFields::PutDisplayTo(IOutputInfo* o) const {
    // Record() is a null pointer, so no per-record values are put.
    return PutDisplay(*this, Record(), o);
}
HRESULT COutputFields::PutApplicationTo(IOutputInfo* o) const {
    return PutApplication(*this, Record(), o);
}
HRESULT COutputFields::PutFileTo(IOutputInfo* o) const {
    return PutFile(*this, Record(), o);
}
HRESULT COutputFields::PutClipboardTo(IOutputInfo* o) const {
    return PutClipboard(*this, o);
}
HRESULT COutputFields::GetDisplayFrom(IOutputInfo* o) {
    return GetDisplay(*this, Record(), o);
}
HRESULT COutputFields::GetApplicationFrom(IOutputInfo* o) {
    return GetApplication(*this, o);
}
HRESULT COutputFields::GetFileFrom(IOutputInfo* o) {
    return GetFile(*this, Record(), o);
}
HRESULT COutputFields::GetClipboardFrom(IOutputInfo* o) {
    return GetClipboard(*this, o);
}

// A different type answers FALSE at once. Otherwise both paths are normalised with
// weakly_canonical, so C:\Tools\..\app.exe and C:\app.exe match. If either call fails, an exact
// string comparison decides.
BOOL CUserApp::IsSame(const std::string& path, int type) const {
    if (type != type_) return FALSE;
    std::error_code ec1, ec2;
    const auto a = std::filesystem::weakly_canonical(path_, ec1);
    const auto b = std::filesystem::weakly_canonical(path, ec2);
    if (ec1 || ec2) return path_ == path;
    return a == b;
}

void CUserAppArray::LoadFromProfile() {
    apps.clear();
    // The count is capped at kMaxUserApps, and a zero or negative Count loads nothing. Entries are
    // keyed AppName0, PathName0, FileType0 and so on, and a missing key gives an empty string or
    // type 0.
    const int count = std::min(profile_->GetInt(kUserAppSection, "Count", 0), kMaxUserApps);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        apps.push_back(
            std::make_unique<CUserApp>(profile_->GetString(kUserAppSection, "AppName" + n, ""),
                                       profile_->GetString(kUserAppSection, "PathName" + n, ""),
                                       profile_->GetInt(kUserAppSection, "FileType" + n, 0)));
    }
}

bool CUserAppArray::SaveToProfile() const {
    // Count is written first. Keys above the new count, left from an earlier and longer list, stay
    // in the profile, but LoadFromProfile never reads them because it reads only Count entries.
    profile_->WriteInt(kUserAppSection, "Count", static_cast<int>(apps.size()));
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const std::string n = std::to_string(i);
        profile_->WriteString(kUserAppSection, "AppName" + n, apps[i]->GetName());
        profile_->WriteString(kUserAppSection, "PathName" + n, apps[i]->GetPath());
        profile_->WriteInt(kUserAppSection, "FileType" + n, apps[i]->GetFileType());
    }
    // Only the result of Flush is returned; the individual writes report no status.
    return profile_->Flush();
}

}  // namespace app
