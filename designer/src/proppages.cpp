// The property pages' exchange with the control by property name, and the
// database page's enabling rules.
#include "designer/proppages.h"

#include "com/classtable.h"
#include "designer/ctlclass.h"
#include "designer/files/commandfiles.h"
#include "designer/guids.h"
#include "designer/hosted.h"
#include "frame/object.h"
#include "frame/registration.h"
#include "frame/registry.h"

namespace designer {

namespace {

// The AutoLoginRDB value outside 0 to 4 that the list still shows: RdbIndex puts it at index 5,
// and Enabled treats it like value 1.
constexpr SHORT kRdbOther = 99;

// Pairs a control property name with the page member holding its text through a pointer to member,
// so Load and Apply walk the same tables in the same order.
struct TextField {
    const char* property;
    std::string CVantorPropPage::*field;
};

// The text fields in the page's exchange order after the kind: server,
// user, password (then the RDB kind), RDB directory, connection id,
// account, schema, work file.
constexpr TextField kBeforeRdb[] = {{"AutoLoginServer", &CVantorPropPage::server},
                                    {"AutoLoginUserID", &CVantorPropPage::user},
                                    {"AutoLoginPassword", &CVantorPropPage::password}};
// These fields come after AutoLoginRDB, a short rather than text, which is why the text fields are
// split into two tables around it.
constexpr TextField kAfterRdb[] = {{"AutoLoginRDBDir", &CVantorPropPage::rdbDir},
                                   {"AutoLoginConnectionID", &CVantorPropPage::connectionId},
                                   {"AutoLoginAccountName", &CVantorPropPage::account},
                                   {"AutoLoginRDBSchema", &CVantorPropPage::schema},
                                   {"AutoLoginRDBWorkFile", &CVantorPropPage::workFile}};

// Copies into *out only when the read succeeds, so a failed property leaves the page field as it
// was and the caller gets the failing HRESULT.
HRESULT GetText(HostedObject& control, const char* name, std::string* out) {
    BSTR value;
    HRESULT hr = control.GetAs(name, &value);
    if (SUCCEEDED(hr)) *out = value.str();
    return hr;
}

}  // namespace

// Maps a DBKind value to its list index: 0 through DB_ODBC keep their value, DB_SQLSERVER becomes
// 6, anything else -1. KindValue is the inverse, so index 6 gives DB_SQLSERVER and -1 stays -1.
int CVantorPropPage::KindIndex(SHORT kind) {
    if (kind >= 0 && kind <= DB_ODBC) return kind;
    return kind == DB_SQLSERVER ? 6 : -1;
}

SHORT CVantorPropPage::KindValue(int index) {
    if (index >= 0 && index <= DB_ODBC) return static_cast<SHORT>(index);
    return index == 6 ? static_cast<SHORT>(DB_SQLSERVER) : -1;
}

// Same scheme for AutoLoginRDB: 0 to 4 keep their value and kRdbOther sits at index 5, e.g.
// RdbIndex(99) is 5 and RdbValue(5) is 99; every other value gives -1.
int CVantorPropPage::RdbIndex(SHORT rdb) {
    if (rdb >= 0 && rdb <= 4) return rdb;
    return rdb == kRdbOther ? 5 : -1;
}

SHORT CVantorPropPage::RdbValue(int index) {
    if (index >= 0 && index <= 4) return static_cast<SHORT>(index);
    return index == 5 ? kRdbOther : -1;
}

// Reads in a fixed order: DBKind, the three logon texts, AutoLoginRDB, then the five RDB texts.
// The first failing read returns its HRESULT at once, leaving fields read before it updated and
// later ones untouched.
HRESULT CVantorPropPage::Load(IDispatch* control) {
    HostedObject c{ComPtr<IDispatch>(control)};
    SHORT value = 0;
    HRESULT hr = c.GetAs("DBKind", &value);
    if (FAILED(hr)) return hr;
    // A kind the list cannot show becomes -1, which Apply later skips instead of writing back.
    kind = KindIndex(value);
    for (const TextField& f : kBeforeRdb) {
        if (FAILED(hr = GetText(c, f.property, &(this->*f.field)))) return hr;
    }
    if (FAILED(hr = c.GetAs("AutoLoginRDB", &value))) return hr;
    rdbKind = RdbIndex(value);
    for (const TextField& f : kAfterRdb) {
        if (FAILED(hr = GetText(c, f.property, &(this->*f.field)))) return hr;
    }
    return S_OK;
}

// Writes in the same order as Load and stops at the first failing Put; properties written before
// it stay changed on the control.
HRESULT CVantorPropPage::Apply(IDispatch* control) {
    HostedObject c{ComPtr<IDispatch>(control)};
    HRESULT hr = S_OK;
    // A value the list cannot show is left as the control has it.
    if (const SHORT value = KindValue(kind); value >= 0) {
        if (FAILED(hr = c.Put("DBKind", ArgShort(value)))) return hr;
    }
    for (const TextField& f : kBeforeRdb) {
        // Every text field is written, an empty one as empty text.
        if (FAILED(hr = c.Put(f.property, ArgText(BSTR(this->*f.field))))) return hr;
    }
    if (const SHORT value = RdbValue(rdbKind); value >= 0) {
        if (FAILED(hr = c.Put("AutoLoginRDB", ArgShort(value)))) return hr;
    }
    for (const TextField& f : kAfterRdb) {
        if (FAILED(hr = c.Put(f.property, ArgText(BSTR(this->*f.field))))) return hr;
    }
    return S_OK;
}

// Server, user and password are on for any kind index above 0, so index 0 and -1 leave them off.
// Only kNecIndex goes on to enable the RDB kind list and the RDB fields by its value: e.g. rdbKind
// 5 maps to 99 and enables all five, 4 enables directory and connection id, and -1 enables none.
CVantorPropPage::Enabling CVantorPropPage::Enabled() const {
    Enabling e{};
    e.server = e.user = e.password = kind > 0;
    if (kind != kNecIndex) return e;
    e.rdbKind = true;
    switch (RdbValue(rdbKind)) {
        case 0:
            e.account = e.rdbDir = e.connectionId = true;
            break;
        case 1:
        case kRdbOther:
            e.account = e.rdbDir = e.workFile = e.schema = e.connectionId = true;
            break;
        case 2:
        case 3:
            e.connectionId = true;
            break;
        case 4:
            e.rdbDir = e.connectionId = true;
            break;
        default:
            break;
    }
    return e;
}

// Reads DefaultCommandFile and then DefaultCommandName; a failure on the first skips the second.
HRESULT CFilePropPage::Load(IDispatch* control) {
    HostedObject c{ComPtr<IDispatch>(control)};
    HRESULT hr = GetText(c, "DefaultCommandFile", &file);
    return FAILED(hr) ? hr : GetText(c, "DefaultCommandName", &command);
}

// Writes the two properties in the same order and with the same early stop as Load.
HRESULT CFilePropPage::Apply(IDispatch* control) {
    HostedObject c{ComPtr<IDispatch>(control)};
    HRESULT hr = c.Put("DefaultCommandFile", ArgText(BSTR(file)));
    return FAILED(hr) ? hr : c.Put("DefaultCommandName", ArgText(BSTR(command)));
}

// Hands the file dialog the mode, filter, default extension, current file and the flags as a
// decimal string. The field changes only on IDOK with at least one output, so a cancelled dialog
// or a null provider leaves it as it was.
void CFilePropPage::PickFile(DialogProvider* dialogs) {
    if (!dialogs) return;
    DialogRequest request;
    request.templateId = kIddFileDialog;
    request.in = {"open", kFilter, "kqf", file, std::to_string(OFN_HIDEREADONLY)};
    const DialogAnswer answer = dialogs->DoModal(request);
    if (answer.result == IDOK && !answer.out.empty()) file = answer.out[0];
}

// This order sets the order of the pages CreatePropPages makes.
std::vector<std::string> GetPropPageIDs() {
    return {CVantorPropPage::kProgId, CFilePropPage::kProgId};
}

// Makes one page per ProgID and hands each the control. A page whose ProgID does not resolve,
// whose instance cannot be made or whose Load fails in SetObjects is skipped, so the result may
// hold fewer pages or none.
std::vector<ComPtr<IVantorPropertyPage>> CreatePropPages(IDispatch* control) {
    std::vector<ComPtr<IVantorPropertyPage>> pages;
    for (const std::string& progId : GetPropPageIDs()) {
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid))) continue;
        ComPtr<IVantorPropertyPage> page;
        if (FAILED(CoCreateInstance(clsid, &page)) || FAILED(page->SetObjects(control))) continue;
        pages.push_back(page);
    }
    return pages;
}

// Applies the pages in order and returns the first failure; pages applied before it keep what they
// wrote.
HRESULT CPropertyFrame::Apply() {
    for (const ComPtr<IVantorPropertyPage>& page : pages) {
        if (HRESULT hr = page->Apply(); FAILED(hr)) return hr;
    }
    return S_OK;
}

namespace detail {

// The page object a page class's factory makes: the page's fields over the
// control the frame hands it.
template <class Page, UINT kTemplate>
class PropPageObject : public ComImpl<IVantorPropertyPage> {
  public:
    using Interface = IVantorPropertyPage;

    HRESULT GetPageInfo(BSTR* caption, UINT* templateId) override {
        if (!caption || !templateId) return E_POINTER;
        *caption = BSTR(Page::kCaption);
        *templateId = kTemplate;
        return S_OK;
    }
    // The control is kept before loading, so it is held even when Load fails.
    HRESULT SetObjects(IDispatch* control) override {
        if (!control) return E_POINTER;
        control_ = control;
        return page_.Load(control);
    }
    // Without a prior SetObjects there is no control to write to, hence E_UNEXPECTED.
    HRESULT Apply() override { return control_ ? page_.Apply(control_.get()) : E_UNEXPECTED; }
    // Points at the page held inside this object, so it is valid only while the object lives.
    DialogModel* GetModel() override { return &page_; }

  private:
    Page page_;
    ComPtr<IDispatch> control_;
    frame::LiveObject live_;
};

}  // namespace detail

// Binds the database page to its dialog template, CLSID and ProgID.
class VantorPropPageObject final
    : public detail::PropPageObject<CVantorPropPage, kIddVantorPropPage> {
  public:
    static constexpr const CLSID& kClsid = CLSID_VantorPropPage;
    static constexpr const char* kProgId = CVantorPropPage::kProgId;
};

class FilePropPageObject final : public detail::PropPageObject<CFilePropPage, kIddFilePropPage> {
  public:
    static constexpr const CLSID& kClsid = CLSID_FilePropPage;
    static constexpr const char* kProgId = CFilePropPage::kProgId;
};

// Checks that each of the three ProgIDs resolves to its expected CLSID. On any missing or
// mismatched entry it registers the library holding this function, found by the function's
// address, and checks again; true only when a check passes.
bool RegisterControlClasses() {
    auto named = [] {
        const std::pair<const char*, const CLSID*> classes[] = {
            {"TOLQ.VantorCtrl.1", &CLSID_Vantor},
            {CVantorPropPage::kProgId, &CLSID_VantorPropPage},
            {CFilePropPage::kProgId, &CLSID_FilePropPage}};
        for (const auto& [progId, expected] : classes) {
            CLSID clsid{};
            if (FAILED(CLSIDFromProgID(progId, &clsid)) || clsid != *expected) return false;
        }
        return true;
    };
    if (named()) return true;
    return SUCCEEDED(
               frame::RegisterLibraryOf(reinterpret_cast<const void*>(&RegisterControlClasses))) &&
           named();
}

}  // namespace designer

using designer::FilePropPageObject;
using designer::VantorPropPageObject;
FRAME_REGISTER_CLASS(VantorPropPageObject, "VantorPropPage");
FRAME_REGISTER_CLASS(FilePropPageObject, "CFilePropPage");
