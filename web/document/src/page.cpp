// The page: its settings, its place in the tree of pages, its condition
// map, images and CSS styles, and its storage.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "com/safearray.h"
#include "docstore.h"
#include "frame/registry.h"
#include "pageforms.h"
#include "text/ascii.h"
#include "web/counters.h"
#include "web/css.h"
#include "web/documenthooks.h"
#include "web/html.h"
#include "web/markup.h"
#include "web/page.h"
#include "web/pagegen.h"
#include "web/runtime/command.h"
#include "web/webformat.h"

namespace web {

// The next id SetID hands out. It starts at 1 so that 0 can mean "no page" in PageId and in the
// plID answers of InsertItem and AddItem.
std::atomic<LONG> g_lNextPageID{1};

}  // namespace web

namespace web::document {

namespace {

// A page no one has given a database kind: none of the kinds the
// generators test for.
constexpr LONG kNoDbKind = -1;
constexpr LONG kNoRdbKind = -1;
// The switches that default to on start at 1, not at VARIANT_TRUE's -1.
constexpr VARIANT_BOOL kPageTrue = 1;
// Names of the page's sub-storages; children and styles add a 1-based number through
// frame::ChildName.
constexpr const char* kPageStorage = "QorWebPage";
constexpr const char* kStyleStorage = "CssStyle";
constexpr const char* kHtmlStorage = "Html";
// The folder given to each image that has no stored folder and to each picture a form adds.
constexpr const char* kDefaultImageFolder = "Images";
// Condition entries take an id and a position of 4 bytes each.
constexpr ULONG kConditionBytes = 8;

// Fields of older pages, by the version that brought them.
constexpr USHORT kCookieFrom = 0x0101;
constexpr USHORT kLinkBackFrom = 0x0103;
constexpr USHORT kCsvFrom = 0x0104;
constexpr USHORT kPageCssListsFrom = 0x0105;
constexpr USHORT kPageFoldersFrom = 0x0107;
constexpr USHORT kPageScriptFrom = 0x0108;
constexpr USHORT kLoginDriverFrom = 0x0109;
constexpr USHORT kColumnNameFrom = 0x0201;
constexpr USHORT kReportFrom = 0x0301;
constexpr USHORT kAttributeFrom = 0x0302;
constexpr USHORT kExcelFormFrom = 0x0303;
// kDocVersion is 0x0400 as well, so every saved page holds the fields gated by this.
constexpr USHORT kConnectOptionFrom = 0x0400;

// The stored password: an opaque block of 34 bytes the desktop program
// scrambles (obfuscation, not protection). It is stored as an array tag, the
// count of a stored string (the block and a terminator) and the bytes; an
// empty variant is its tag alone. Nothing else is stored or taken.
constexpr VARTYPE kPasswordTag = VT_ARRAY | VT_UI1;
constexpr ULONG kPasswordBytes = 34;
// The stored count is 34 + 2 = 36; ReadPassword refuses any other count.
constexpr LONG kPasswordCount = kPasswordBytes + 2;

// The 34 bytes of a block variant, or false.
bool PasswordBlock(const VARIANT& v, BYTE* bytes) {
    // Accepts only a one-dimensional byte array of exactly 34 elements, whatever its lower bound:
    // bounds 0..33 and 1..34 both pass. If a bound read fails, the starting values 0 and -1 count
    // as 0 elements.
    if (v.vt != kPasswordTag || !v.parray || SafeArrayGetDim(v.parray) != 1 ||
        SafeArrayGetElemsize(v.parray) != 1) {
        return false;
    }
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    if (upper - lower + 1 != static_cast<LONG>(kPasswordBytes)) return false;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &data))) return false;
    std::memcpy(bytes, data, kPasswordBytes);
    SafeArrayUnaccessData(v.parray);
    return true;
}

bool PasswordVariant(const BYTE* bytes, VARIANT* out) {
    // The new 0-based array is filled before out is cleared, so out keeps its old value if
    // allocation or access fails.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, kPasswordBytes);
    if (!array) return false;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return false;
    }
    std::memcpy(data, bytes, kPasswordBytes);
    SafeArrayUnaccessData(array);
    VariantClear(out);
    out->vt = kPasswordTag;
    out->parray = array;
    return true;
}

// The values put_EncodePassword accepts: empty or a 34-byte block; WritePassword returns
// E_INVALIDARG for anything else at save time.
bool StorablePassword(const VARIANT& v) {
    BYTE bytes[kPasswordBytes];
    return v.vt == VT_EMPTY || PasswordBlock(v, bytes);
}

HRESULT WritePassword(IStream* stm, const VARIANT& v) {
    if (v.vt == VT_EMPTY) return frame::WriteInt(stm, VARTYPE{VT_EMPTY});
    // Zero-filled: PasswordBlock copies only 34 bytes, so the two terminator bytes written after
    // them stay 0.
    BYTE bytes[kPasswordBytes + 2] = {};
    if (!PasswordBlock(v, bytes)) return E_INVALIDARG;
    HRESULT hr = frame::WriteInt(stm, kPasswordTag);
    if (SUCCEEDED(hr)) hr = frame::WriteInt(stm, kPasswordCount);
    if (SUCCEEDED(hr)) hr = frame::WriteBytes(stm, bytes, sizeof bytes);
    return hr;
}

// v is cleared only after the tag is read, so a failed first read leaves it untouched. Any other
// tag, a count other than 36, or nonzero terminator bytes give STG_E_DOCFILECORRUPT.
HRESULT ReadPassword(IStream* stm, VARIANT* v) {
    VARTYPE tag = 0;
    HRESULT hr = frame::ReadInt(stm, &tag);
    if (FAILED(hr)) return hr;
    VariantClear(v);
    if (tag == VT_EMPTY) return S_OK;
    LONG count = 0;
    if (tag != kPasswordTag || FAILED(frame::ReadInt(stm, &count)) || count != kPasswordCount) {
        return STG_E_DOCFILECORRUPT;
    }
    BYTE bytes[kPasswordBytes + 2];
    if (FAILED(hr = frame::ReadBytes(stm, bytes, sizeof bytes))) return hr;
    if (bytes[kPasswordBytes] != 0 || bytes[kPasswordBytes + 1] != 0) return STG_E_DOCFILECORRUPT;
    return PasswordVariant(bytes, v) ? S_OK : E_OUTOFMEMORY;
}

LONG TakeNextPageId() {
    // fetch_add returns the old value: with the counter at 5, the page gets 5 and the counter
    // becomes 6, even when several threads take ids at once.
    return g_lNextPageID.fetch_add(1);
}

// Loading raises the counter above the id, so that a later page never
// shares it.
void RaiseNextPageId(LONG id) {
    // No higher counter exists, since id + 1 would not fit in a LONG.
    if (id == INT32_MAX) return;
    LONG next = g_lNextPageID.load();
    // Only raises, never lowers: loading id 40 with the counter at 12 sets it to 41, while a
    // counter at 50 is left alone. A failed compare_exchange_weak reloads next, so a concurrent
    // raise is respected and the loop ends once next > id.
    while (next <= id && !g_lNextPageID.compare_exchange_weak(next, id + 1)) {
    }
}

// The resolution designed forms are placed at: the screen's in the program,
// the web's 96 elsewhere.
constexpr int kWebLogPixels = 96;
// Shared by every page in the process; SetPageLogPixels writes it and each generation reads it
// once.
std::atomic<int> g_pageLogPixels{kWebLogPixels};

int PageLogPixels() {
    return g_pageLogPixels.load(std::memory_order_relaxed);
}

template <class I>
ComPtr<I> QueryFrom(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

LONG PageId(IPage* page) {
    // 0 for a null page or a failed get_ID, a value SetID never hands out while the counter starts
    // at 1.
    LONG id = 0;
    if (page) page->get_ID(&id);
    return id;
}

LONG PageTypeOf(IPage* page) {
    LONG type = 0;
    if (page) page->get_PageType(&type);
    return type;
}

// A page found by a search, handed out once.
HRESULT Found(IUnknown* page, IDispatch** pp) {
    return frame::GiveOut(page, pp);
}

// A persisted page that owns its children, CSS styles and Html object. Its fields go in a Contents
// stream; the Html object, children and styles go in sub-storages. Tree methods search by page id,
// recursively, and answer 0 or an empty result when nothing matches.
class CPage final : public frame::Object<CPage, IPage, frame::PersistStorageOf<CPage>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Page;
    static constexpr const char* kProgId = "QorWeb.Page.1";

    CPage() { CoCreateInstance(CLSID_Html, &html_); }

// FormName, DoConnect and UseScript are marked Custom; their accessors are written out below.
#define PAGE_FIELDS(F)                                          \
    F(Account, BSTR, "", Dirty, NoCopy)                         \
    F(CommandFile, BSTR, {}, Dirty, NoCopy)                     \
    F(CommandName, BSTR, {}, Dirty, NoCopy)                     \
    F(CommandType, LONG, 0, Dirty, NoCopy)                      \
    F(ConnectionID, BSTR, {}, Dirty, NoCopy)                    \
    F(DBKind, LONG, kNoDbKind, Dirty, NoCopy)                   \
    F(FormName, BSTR, {}, Custom, NoCopy)                       \
    F(ID, LONG, 0, Plain, NoCopy)                               \
    F(Login, VARIANT_BOOL, 0, Dirty, NoCopy)                    \
    F(LoginDB, VARIANT_BOOL, 0, Dirty, NoCopy)                  \
    F(LoginDriver, VARIANT_BOOL, 0, Dirty, NoCopy)              \
    F(LoginPassword, VARIANT_BOOL, kPageTrue, Dirty, NoCopy)    \
    F(LoginUser, VARIANT_BOOL, kPageTrue, Dirty, NoCopy)        \
    F(MaxRecords, LONG, 0, Dirty, NoCopy)                       \
    F(NewWindow, VARIANT_BOOL, 0, Dirty, NoCopy)                \
    F(NumOfPage, LONG, 0, Dirty, NoCopy)                        \
    F(OutputType, LONG, 0, Dirty, NoCopy)                       \
    F(PageType, LONG, 0, Dirty, NoCopy)                         \
    F(Password, BSTR, "", Dirty, NoCopy)                        \
    F(RDBDir, BSTR, "", Dirty, NoCopy)                          \
    F(RDBKind, LONG, kNoRdbKind, Dirty, NoCopy)                 \
    F(RDBWorkFile, BSTR, "", Dirty, NoCopy)                     \
    F(Schema, BSTR, "", Dirty, NoCopy)                          \
    F(Server, BSTR, "", Dirty, NoCopy)                          \
    F(Title, BSTR, "", Dirty, NoCopy)                           \
    F(UserID, BSTR, "", Dirty, NoCopy)                          \
    F(FileName, BSTR, "", Dirty, NoCopy)                        \
    F(SubFolder, BSTR, "", Dirty, NoCopy)                       \
    F(WorkFilename, BSTR, "", Dirty, NoCopy)                    \
    F(DoConnect, VARIANT_BOOL, 0, Custom, NoCopy)               \
    F(LoginAccount, VARIANT_BOOL, 0, Dirty, NoCopy)             \
    F(NoResultMsg, BSTR, "", Dirty, NoCopy)                     \
    F(FramePattern, LONG, 0, Dirty, NoCopy)                     \
    F(DecodeKey, LONG, 0, Dirty, NoCopy)                        \
    F(Cookie, VARIANT_BOOL, 0, Dirty, NoCopy)                   \
    F(LinkBackPage, VARIANT_BOOL, 0, Dirty, NoCopy)             \
    F(OutputCharData, VARIANT_BOOL, 0, Dirty, NoCopy)           \
    F(CsvType, LONG, 0, Dirty, NoCopy)                          \
    F(UseScript, VARIANT_BOOL, kPageTrue, Custom, NoCopy)       \
    F(Driver, BSTR, "", Dirty, NoCopy)                          \
    F(ServerURL, BSTR, "", Dirty, NoCopy)                       \
    F(UseCss, VARIANT_BOOL, 0, Dirty, NoCopy)                   \
    F(OutputColumnName, VARIANT_BOOL, kPageTrue, Dirty, NoCopy) \
    F(CommandID, LONG, 0, Plain, NoCopy)                        \
    F(DateFormat, BSTR, {}, Plain, NoCopy)                      \
    F(FormPath, BSTR, "", Dirty, NoCopy)                        \
    F(AfterProcess, LONG, 0, Dirty, NoCopy)                     \
    F(ExcelFormName, BSTR, {}, Dirty, NoCopy)                   \
    F(LoginDatabase, VARIANT_BOOL, 0, Plain, NoCopy)            \
    F(DatabaseName, BSTR, "", Plain, NoCopy)                    \
    F(Version, SHORT, kDocVersion, Plain, NoCopy)
    FRAME_FIELDS(IPage, PAGE_FIELDS)

    // -- properties with rules of their own --

    HRESULT get_FormName(BSTR* pVal) override {
        return frame::CopyOut(m_FormName, pVal);
    }
    HRESULT put_FormName(const BSTR& newVal) override;
    HRESULT get_DoConnect(VARIANT_BOOL* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = m_PageType == kPageTypeCondition ? VARIANT_BOOL{1} : m_DoConnect;
        return S_OK;
    }
    HRESULT put_DoConnect(VARIANT_BOOL newVal) override {
        m_DoConnect = newVal;
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_UseScript(VARIANT_BOOL* pVal) override {
        return frame::CopyOut(m_UseScript, pVal);
    }
    HRESULT put_UseScript(VARIANT_BOOL newVal) override {
        m_UseScript = newVal;
        // Reaches the whole tree, because each child's put_UseScript passes the value on to its
        // own children.
        for (const ComPtr<IPage>& child : children_) child->put_UseScript(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_Attribute(VARIANT_BOOL* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<VARIANT_BOOL>(attribute_);
        return S_OK;
    }
    HRESULT put_Attribute(VARIANT_BOOL newVal) override {
        attribute_ = newVal;
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_EncodePassword(VARIANT* pVal) override {
        if (!pVal) return E_POINTER;
        VariantClear(pVal);
        // VariantCopy copies the array, so the caller gets bytes of its own.
        return VariantCopy(pVal, &password_);
    }
    HRESULT put_EncodePassword(const VARIANT& newVal) override {
        // Refused before anything changes, so password_ only ever holds what WritePassword can
        // store.
        if (!StorablePassword(newVal)) return E_INVALIDARG;
        VariantClear(&password_);
        HRESULT hr = VariantCopy(&password_, &newVal);
        m_fDirty = TRUE;
        return hr;
    }
    HRESULT get_ConnectOption(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = BuildConnectOption();
        return S_OK;
    }
    HRESULT put_ConnectOption(const BSTR& newVal) override {
        // Only a kPageDbSqlServer page keeps the option, split into a database name and a trusted
        // flag; any other kind clears both. This setter does not mark the page dirty.
        if (m_DBKind == kPageDbSqlServer) {
            m_DatabaseName = webpages::GetConnectOptionValue("database", newVal.view());
            trusted_ = EqualsAsciiNoCase(
                webpages::GetConnectOptionValue("Trusted_Connection", newVal.view()), "Yes");
        } else {
            m_DatabaseName = "";
            trusted_ = false;
        }
        return S_OK;
    }
    HRESULT get_Html(IDispatch** pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!html_) CoCreateInstance(CLSID_Html, &html_);
        return frame::GiveOut(html_.get(), pVal);
    }

    // Rebuilds the option text from the two parts: trusted with database name Sales gives
    // "Trusted_Connection=Yes;database=Sales;", untrusted with no name gives
    // "Trusted_Connection=No;", and any other database kind gives an empty string.
    std::string BuildConnectOption() const {
        if (m_DBKind != kPageDbSqlServer) return {};
        std::string text = std::string("Trusted_Connection=") + (trusted_ ? "Yes;" : "No;");
        if (!m_DatabaseName.empty()) text += "database=" + m_DatabaseName.str() + ";";
        return text;
    }

    // -- the tree --

    HRESULT GetItem(LONG lID, IDispatch** pp) override {
        // Depth-first: this page, then each child's subtree in order, and the first match wins.
        // Nothing found answers S_OK without touching *pp, so callers pass an empty pointer.
        if (!pp) return E_POINTER;
        if (m_ID == lID) return Found(static_cast<IPage*>(this), pp);
        for (const ComPtr<IPage>& child : children_) {
            ComPtr<IDispatch> page;
            child->GetItem(lID, page.put());
            if (page) return Found(page.get(), pp);
        }
        return S_OK;
    }
    HRESULT GetChildItem(LONG lID, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        // For the matching page, answers its first child; a matching page with no children stops
        // the search and passes null to Found.
        if (m_ID == lID) return Found(children_.empty() ? nullptr : children_[0].get(), pp);
        for (const ComPtr<IPage>& child : children_) {
            ComPtr<IDispatch> page;
            child->GetChildItem(lID, page.put());
            if (page) return Found(page.get(), pp);
        }
        return S_OK;
    }
    HRESULT GetNextSiblingItem(LONG lID, IDispatch** pp) override {
        return Sibling(lID, +1, pp);
    }
    HRESULT GetPrevSiblingItem(LONG lID, IDispatch** pp) override {
        return Sibling(lID, -1, pp);
    }
    HRESULT GetParentItem(LONG lID, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        // Direct children are checked before going deeper, so the page that directly holds lID
        // answers with itself.
        for (const ComPtr<IPage>& child : children_) {
            if (PageId(child.get()) == lID) return Found(static_cast<IPage*>(this), pp);
        }
        for (const ComPtr<IPage>& child : children_) {
            ComPtr<IDispatch> page;
            child->GetParentItem(lID, page.put());
            if (page) return Found(page.get(), pp);
        }
        return S_OK;
    }
    // A page does not know the root of its tree.
    HRESULT GetRootItem(IDispatch** pp) override {
        return pp ? S_OK : E_POINTER;
    }
    HRESULT ItemHasChildren(LONG* pfRet) override {
        return frame::CopyOut(LONG{children_.empty() ? 0 : 1}, pfRet);
    }
    // Inserts page before the direct child whose id is lID, after ReNumberID gives it and its
    // subtree new ids; this page's own id is never matched. A nonzero id from a child's InsertItem
    // is how success is signalled, so 0 means the search goes on. The page is marked dirty even
    // when nothing matched.
    HRESULT InsertItem(LONG lID, IDispatch* pDispatch, LONG* plID) override {
        if (!plID) return E_POINTER;
        *plID = 0;
        ComPtr<IPage> page = QueryFrom<IPage>(pDispatch);
        if (!page) return S_OK;
        m_fDirty = TRUE;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (PageId(children_[i].get()) == lID) {
                page->ReNumberID();
                *plID = PageId(page.get());
                children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(i), page);
                return S_OK;
            }
            LONG id = 0;
            children_[i]->InsertItem(lID, page.get(), &id);
            if (id != 0) {
                *plID = id;
                return S_OK;
            }
        }
        return S_OK;
    }
    // Appends page as the last child of the page whose id is lID, checking this page first and
    // then each subtree.
    HRESULT AddItem(LONG lID, IDispatch* pDispatch, LONG* plID) override {
        if (!plID) return E_POINTER;
        *plID = 0;
        ComPtr<IPage> page = QueryFrom<IPage>(pDispatch);
        if (!page) return S_OK;
        if (lID == m_ID) {
            // A result page under a result page runs the next command of the
            // chain.
            const bool chained =
                m_PageType == kPageTypeResult && PageTypeOf(page.get()) == kPageTypeResult;
            page->put_CommandID(chained ? m_CommandID + 1 : m_CommandID);
            // Only the added page gets a fresh id; its own children keep theirs.
            page->SetID(plID);
            children_.push_back(page);
            return S_OK;
        }
        for (const ComPtr<IPage>& child : children_) {
            LONG id = 0;
            child->AddItem(lID, page.get(), &id);
            if (id != 0) {
                *plID = id;
                return S_OK;
            }
        }
        return S_OK;
    }
    HRESULT DeleteItem(LONG lID, LONG* pfRet) override {
        return Remove(lID, false, pfRet);
    }
    HRESULT RemoveAt(LONG lID, LONG* pfRet) override {
        return Remove(lID, true, pfRet);
    }
    HRESULT DeleteAllItems(LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        children_.clear();
        return S_OK;
    }
    // Copy calls this on the target before adding the copied children.
    HRESULT RemoveAllChild() override {
        children_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT SetID(LONG* plID) override {
        // The old id is dropped, not returned to the counter.
        m_ID = TakeNextPageId();
        if (plID) *plID = m_ID;
        return S_OK;
    }
    HRESULT ReNumberID() override {
        // This page first, then each subtree in order, so a parent always gets a lower id than its
        // descendants.
        SetID(nullptr);
        for (const ComPtr<IPage>& child : children_) child->ReNumberID();
        return S_OK;
    }

    // -- the condition map --

    HRESULT AddMapCondition(LONG lVariableID, LONG lSrcPos, LONG* pfRet) override {
        // Removing first keeps each id listed once: adding 7 twice leaves a single 7, moved to the
        // end of the order and holding the new position. RemoveMap also marks the page dirty.
        LONG removed = 0;
        RemoveMap(lVariableID, &removed);
        conditions_[lVariableID] = lSrcPos;
        conditionIds_.push_back(lVariableID);
        if (pfRet) *pfRet = -1;
        return S_OK;
    }
    HRESULT GetMapCondition(LONG lVariableID, LONG* plPos) override {
        if (!plPos) return E_POINTER;
        auto it = conditions_.find(lVariableID);
        *plPos = it == conditions_.end() ? -1 : it->second;
        return S_OK;
    }
    HRESULT RemoveMap(LONG lVariableID, LONG* pfRet) override {
        if (pfRet) *pfRet = 0;
        m_fDirty = TRUE;
        // An absent id answers 0 and leaves conditionIds_ alone; the erase below runs only when
        // the map held the id, and every id put in the map is also pushed onto conditionIds_.
        if (conditions_.erase(lVariableID) == 0) return S_OK;
        conditionIds_.erase(std::find(conditionIds_.begin(), conditionIds_.end(), lVariableID));
        if (pfRet) *pfRet = -1;
        return S_OK;
    }
    HRESULT RemoveAllMap() override {
        conditions_.clear();
        conditionIds_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetConditionNum(LONG* plCount) override {
        return frame::CopyOut(static_cast<LONG>(conditionIds_.size()), plCount);
    }
    HRESULT GetConditionID(LONG lOffset, LONG* plID) override {
        if (!plID) return E_POINTER;
        // Offsets run from 0 to GetConditionNum - 1, in the order the ids were added.
        if (!InRange(lOffset, conditionIds_.size())) return E_INVALIDARG;
        *plID = conditionIds_[static_cast<std::size_t>(lOffset)];
        return S_OK;
    }

    // -- images --

    HRESULT get_ImageFiles(LONG lPos, BSTR* pbstrName) override {
        return ImageAt(images_, lPos, pbstrName);
    }
    // Appends, whatever the position.
    HRESULT put_ImageFiles(LONG, const BSTR& newVal) override {
        images_.push_back(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_ImageFolders(LONG lPos, BSTR* pbstrName) override {
        return ImageAt(folders_, lPos, pbstrName);
    }
    HRESULT put_ImageFolders(LONG, const BSTR& newVal) override {
        folders_.push_back(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetImageCount(LONG* plCount) override {
        // Counts images_ only; folders_ may hold a different number, which SaveToStorage evens
        // out.
        return frame::CopyOut(static_cast<LONG>(images_.size()), plCount);
    }
    HRESULT RemoveAllImages() override {
        images_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllImageFolders() override {
        folders_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }

    // -- CSS --

    HRESULT get_CssStyleCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(styles_.size()), pVal);
    }
    HRESULT get_CssStyle(LONG lIndex, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // An empty list answers S_OK with null for any index; otherwise an index out of range
        // gives E_INVALIDARG.
        if (styles_.empty()) return S_OK;
        if (!InRange(lIndex, styles_.size())) return E_INVALIDARG;
        return frame::GiveOut(styles_[static_cast<std::size_t>(lIndex)].get(), pp);
    }
    HRESULT AddCssStyle(IDispatch* pDispatch) override {
        // Keeps the caller's object, not a copy, so later edits through it change this page; a
        // non-style argument is ignored with S_OK.
        ComPtr<ICssStyle> style = QueryFrom<ICssStyle>(pDispatch);
        if (!style) return S_OK;
        styles_.push_back(std::move(style));
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveCssStyle(LONG lIndex) override {
        if (!InRange(lIndex, styles_.size())) return E_INVALIDARG;
        styles_.erase(styles_.begin() + lIndex);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllCssStyle() override {
        styles_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_OuterCssFileCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(outerCss_.size()), pVal);
    }
    HRESULT get_OuterCssFile(LONG lIndex, BSTR* pbstrName) override {
        return ListString(outerCss_, lIndex, pbstrName);
    }
    HRESULT AddOuterCssFile(const BSTR& newVal) override {
        outerCss_.push_back(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveOuterCssFile(LONG lIndex) override {
        if (!InRange(lIndex, outerCss_.size())) return E_INVALIDARG;
        outerCss_.erase(outerCss_.begin() + lIndex);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllOuterCssFile() override {
        outerCss_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }

    // -- settings that go down the tree --

    HRESULT CopyFormname(const BSTR& bstrName) override {
        // Sets the name without put_FormName's form lookup and image reset, and without marking
        // dirty; Copy uses it and then copies the images itself.
        m_FormName = bstrName;
        return S_OK;
    }
    HRESULT SetPattern(LONG lPattern) override {
        m_FramePattern = lPattern;
        // Reaches the whole tree through each child's SetPattern.
        for (const ComPtr<IPage>& child : children_) child->SetPattern(lPattern);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT SetDefColor(OLE_COLOR clrText, OLE_COLOR clrBack, const BSTR& image,
                        LONG fFlag) override {
        // fFlag is only passed down. A page without an Html object skips its own colours, but its
        // children still get theirs.
        if (html_) {
            html_->put_TextColor(clrText);
            html_->put_BackGndColor(clrBack);
            html_->put_BackImage(image);
        }
        for (const ComPtr<IPage>& child : children_) {
            child->SetDefColor(clrText, clrBack, image, fFlag);
        }
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT SetHtmlFmt(IDispatch* pDispatch, LONG* pfRet) override {
        ComPtr<IHtml> from = QueryFrom<IHtml>(pDispatch);
        // Copy2 runs from the given Html object into each page's own, down the whole tree; *pfRet
        // is 1 even when pDispatch is not an Html object.
        if (from && html_) from->Copy2(html_.get());
        for (const ComPtr<IPage>& child : children_) {
            LONG done = 0;
            child->SetHtmlFmt(pDispatch, &done);
        }
        if (pfRet) *pfRet = 1;
        return S_OK;
    }
    HRESULT Copy(IDispatch* pDispatch, LONG fWithChildren) override;
    HRESULT ResetPageIdCounter() override {
        // Sets the shared counter back to 1 for every page in the process; ids already given are
        // unchanged, so new pages can repeat them until a load raises the counter again.
        g_lNextPageID = 1;
        return S_OK;
    }

    // -- what the generators share --

    HRESULT GetPathName(const BSTR& bstrFolder, BSTR* pbstrPathName) override {
        if (!pbstrPathName) return E_POINTER;
        *pbstrPathName =
            webpages::PagePathFrom(m_SubFolder.view(), m_FileName.view(), bstrFolder.view());
        return S_OK;
    }
    HRESULT GetFullPathName(BSTR* pbstrPathName) override {
        if (!pbstrPathName) return E_POINTER;
        *pbstrPathName = webpages::PageFileName(m_SubFolder.view(), m_FileName.view());
        return S_OK;
    }
    HRESULT SetManagingServer(const BSTR& bstrServer, LONG* pfRet) override {
        // Kept in memory only: SaveToStorage does not write it and Copy does not carry it. It
        // reaches the generators through Snapshot and decides IsDirectSqlServer.
        managingServer_ = bstrServer;
        if (pfRet) *pfRet = 1;
        return S_OK;
    }
    bool HasManagingServer() const {
        return !managingServer_.empty();
    }
    bool IsDirectSqlServer() const {
        return m_DBKind == kPageDbSqlServer && !HasManagingServer();
    }
    HRESULT SetLogServer(const BSTR& bstrServer, LONG* pfRet) override {
        logServer_ = bstrServer;
        if (pfRet) *pfRet = 1;
        return S_OK;
    }
    HRESULT SetAspX(LONG fFlag, LONG* pfRet) override {
        aspX_ = fFlag;
        if (pfRet) *pfRet = 1;
        return S_OK;
    }
    HRESULT GenerateHTML(IDispatch* pFormat, BSTR* pbstrHTML) override {
        return GeneratePage(pFormat, webpages::kCodeHtml, {}, pbstrHTML);
    }
    HRESULT GenerateASP(IDispatch* pFormat, BSTR* pbstrHTML) override {
        return GeneratePage(pFormat, webpages::kCodeAsp, {}, pbstrHTML);
    }
    HRESULT GenerateJSP(IDispatch* pFormat, const BSTR&, const BSTR& bstrJspPath,
                        BSTR* pbstrHTML) override {
        return GeneratePage(pFormat, webpages::kCodeJsp, bstrJspPath.view(), pbstrHTML);
    }
    HRESULT GenerateInsertASP2(IDispatch* pFormat, BSTR* pbstrASP) override {
        return GenerateRecord(pFormat, webpages::kCmdInsert, webpages::kCodeAsp, {}, pbstrASP);
    }
    HRESULT GenerateUpdateASP2(IDispatch* pFormat, BSTR* pbstrASP) override {
        return GenerateRecord(pFormat, webpages::kCmdUpdate, webpages::kCodeAsp, {}, pbstrASP);
    }
    HRESULT GenerateDeleteASP2(IDispatch* pFormat, BSTR* pbstrASP) override {
        return GenerateRecord(pFormat, webpages::kCmdDelete, webpages::kCodeAsp, {}, pbstrASP);
    }
    HRESULT GenerateInsertJSP(IDispatch* pFormat, const BSTR&, const BSTR& bstrJspPath,
                              BSTR* pbstrJSP) override {
        return GenerateRecord(pFormat, webpages::kCmdInsert, webpages::kCodeJsp, bstrJspPath.view(),
                              pbstrJSP);
    }
    HRESULT GenerateUpdateJSP(IDispatch* pFormat, const BSTR&, const BSTR& bstrJspPath,
                              BSTR* pbstrJSP) override {
        return GenerateRecord(pFormat, webpages::kCmdUpdate, webpages::kCodeJsp, bstrJspPath.view(),
                              pbstrJSP);
    }
    HRESULT GenerateDeleteJSP(IDispatch* pFormat, const BSTR&, const BSTR& bstrJspPath,
                              BSTR* pbstrJSP) override {
        return GenerateRecord(pFormat, webpages::kCmdDelete, webpages::kCodeJsp, bstrJspPath.view(),
                              pbstrJSP);
    }
    HRESULT GenerateCsvOutCode(LONG nCodeType, BSTR* pbstrCode) override;
    HRESULT MakeConditionForm(BSTR* pbstrHTML) override;
    HRESULT MakeConditionForm2(IDispatch* pDispatch, BSTR* pbstrHTML) override {
        // Both entry points give the same output: the condition paragraphs of the given command.
        return ConditionParagraphsOf(pDispatch, pbstrHTML);
    }
    HRESULT MakeConditionUserSQL(IDispatch* pDispatch, BSTR* pbstrHTML) override {
        return ConditionParagraphsOf(pDispatch, pbstrHTML);
    }

    // The page as the generators read it: stored values, not getters' answers.
    webpages::PageSpec Snapshot();

    // -- storage --

    bool ChildrenDirty() {
        // Edits made through the Html object, a child or a style handed out count as changes to
        // this page.
        if (StorageDirty(html_.get())) return true;
        for (const ComPtr<IPage>& child : children_) {
            if (StorageDirty(child.get())) return true;
        }
        for (const ComPtr<ICssStyle>& style : styles_) {
            if (StorageDirty(style.get())) return true;
        }
        return false;
    }
    HRESULT InitNewStorage(IStorage*);
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT SaveToStorage(IStorage* stg, BOOL);

  private:
    // Walks the children in order. A child with id lID answers with its neighbour step away, or
    // with null at either end, which also ends the search. Otherwise that child's subtree is asked
    // before the next child is looked at. Example: children 4, 9, 12 give 12 as next of 9, and
    // null as previous of 4.
    HRESULT Sibling(LONG lID, int step, IDispatch** pp) {
        if (!pp) return E_POINTER;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (PageId(children_[i].get()) == lID) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) + step;
                const bool inside = at >= 0 && at < static_cast<std::ptrdiff_t>(children_.size());
                return Found(inside ? children_[static_cast<std::size_t>(at)].get() : nullptr, pp);
            }
            ComPtr<IDispatch> page;
            if (step > 0) {
                children_[i]->GetNextSiblingItem(lID, page.put());
            } else {
                children_[i]->GetPrevSiblingItem(lID, page.put());
            }
            if (page) return Found(page.get(), pp);
        }
        return S_OK;
    }
    // DeleteItem, and with promote RemoveAt: a removed child's first child
    // (copied with its subtree) takes its place, its other children go.
    HRESULT Remove(LONG lID, bool promote, LONG* pfRet) {
        // Example: children A(5), B(6) with children C(7) and D(8), then E. RemoveAt(6) leaves A,
        // a copy of C with its subtree, then E; DeleteItem(6) leaves A and E. When no direct child
        // matches, each child is asked in order until one reports 1.
        if (!pfRet) return E_POINTER;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (PageId(children_[i].get()) != lID) continue;
            const auto at = children_.begin() + static_cast<std::ptrdiff_t>(i);
            ComPtr<IDispatch> first;
            // Asking the child itself works because its own id is lID, so GetChildItem answers its
            // first child.
            if (promote) children_[i]->GetChildItem(lID, first.put());
            ComPtr<IPage> firstPage = QueryFrom<IPage>(first.get());
            if (firstPage) {
                ComPtr<IPage> copy;
                HRESULT hr = CoCreateInstance(CLSID_Page, &copy);
                if (FAILED(hr)) return hr;
                if (FAILED(hr = firstPage->Copy(copy.get(), 1))) return hr;
                *at = copy;
            } else {
                children_.erase(at);
            }
            *pfRet = 1;
            return S_OK;
        }
        m_fDirty = TRUE;
        for (const ComPtr<IPage>& child : children_) {
            LONG done = 0;
            HRESULT hr = promote ? child->RemoveAt(lID, &done) : child->DeleteItem(lID, &done);
            if (FAILED(hr)) return hr;
            if (done == 1) {
                *pfRet = 1;
                return S_OK;
            }
        }
        return S_OK;
    }
    static HRESULT ImageAt(const std::vector<BSTR>& list, LONG lPos, BSTR* out) {
        if (!out) return E_POINTER;
        *out = BSTR();
        // A negative position gives E_INVALIDARG, but a position past the end is S_OK with an
        // empty string; ListString refuses that case.
        if (lPos < 0) return E_INVALIDARG;
        if (static_cast<std::size_t>(lPos) < list.size())
            *out = list[static_cast<std::size_t>(lPos)];
        return S_OK;
    }
    HRESULT LoadFields(IStream* s);
    HRESULT SaveFields(IStream* s);
    // Runs one generation over a snapshot of the page, its first child and
    // the format; a fresh context each time, so the ASP.NET directive is
    // written once into each returned text.
    template <class Build>
    HRESULT Run(IDispatch* pFormat, long codeKind, std::string_view jspPath, BSTR* out,
                Build build);
    HRESULT GeneratePage(IDispatch* pFormat, long codeKind, std::string_view jspPath, BSTR* out);
    HRESULT GenerateRecord(IDispatch* pFormat, long commandType, long codeKind,
                           std::string_view jspPath, BSTR* out);
    // The condition fields alone, over a snapshot whose form name is
    // `formName`: no format, ASP code.
    HRESULT ConditionFields(const std::string& formName, BSTR* out,
                            const std::function<void(webpages::CPageGen&, std::string&)>& build);
    HRESULT ConditionParagraphsOf(IDispatch* command, BSTR* out);

    // Handed out as a VARIANT_BOOL and stored from version 0x0302.
    LONG attribute_ = 0;
    // Either empty or a 34-byte block, the only values put_EncodePassword and ReadPassword let in.
    VARIANT password_;
    // Set by put_ConnectOption; saved only inside the option text.
    bool trusted_ = false;
    BSTR managingServer_ = "";
    // Like managingServer_, this field and aspX_ are kept in memory only and are not copied.
    BSTR logServer_ = "";
    LONG aspX_ = 0;
    ComPtr<IHtml> html_;
    // Owned children in display order; saved as numbered sub-storages in this order.
    std::vector<ComPtr<IPage>> children_;
    // Position by condition id; conditionIds_ lists the same ids in the order they were added,
    // which is the order they are saved and reported in.
    std::map<LONG, LONG> conditions_;
    std::vector<LONG> conditionIds_;
    // images_ and folders_ pair up by index but may differ in length, since put_ImageFiles and
    // put_ImageFolders each append to one list alone.
    std::vector<BSTR> images_;
    std::vector<BSTR> folders_;
    // The page's own CSS styles, each in a numbered sub-storage.
    std::vector<ComPtr<ICssStyle>> styles_;
    std::vector<BSTR> outerCss_;
};

// Images follow the form; an unknown form or command leaves them empty and
// the colours as they were.
HRESULT CPage::put_FormName(const BSTR& newVal) {
    m_FormName = newVal;
    images_.clear();
    folders_.clear();
    PageFormLook look;
    // The lookup uses the command file and name and whether this is a condition page; an empty
    // name skips it.
    if (!newVal.empty() && ReadPageForm(m_CommandFile, m_CommandName, newVal,
                                        m_PageType == kPageTypeCondition, &look)) {
        if (html_) {
            if (!look.backImage.empty()) html_->put_BackImage(look.backImage);
            html_->put_BackGndColor(look.backColor);
        }
        for (BSTR& picture : look.pictures) {
            images_.push_back(std::move(picture));
            // Each picture the form names gets the default folder.
            folders_.emplace_back(kDefaultImageFolder);
        }
    }
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CPage::Copy(IDispatch* pDispatch, LONG fWithChildren) {
    // Fields go through the target's put_ methods, the id included, so the top copy keeps this
    // page's id. Images, folders, the condition map, styles and outer CSS files on the target are
    // replaced rather than merged.
    ComPtr<IPage> target = QueryFrom<IPage>(pDispatch);
    if (!target) return E_POINTER;
    if (IsSameObject(target.get(), static_cast<IPage*>(this))) return S_OK;
    IPage* t = target.get();
    t->put_Account(m_Account);
    t->put_CommandFile(m_CommandFile);
    t->put_CommandName(m_CommandName);
    t->put_CommandType(m_CommandType);
    t->put_ConnectionID(m_ConnectionID);
    t->put_DBKind(m_DBKind);
    t->CopyFormname(m_FormName);
    t->put_ID(m_ID);
    t->put_Login(m_Login);
    t->put_LoginDB(m_LoginDB);
    t->put_LoginDriver(m_LoginDriver);
    t->put_LoginPassword(m_LoginPassword);
    t->put_LoginUser(m_LoginUser);
    t->put_MaxRecords(m_MaxRecords);
    t->put_NewWindow(m_NewWindow);
    t->put_NumOfPage(m_NumOfPage);
    t->put_OutputType(m_OutputType);
    t->put_PageType(m_PageType);
    t->put_Password(m_Password);
    t->put_RDBDir(m_RDBDir);
    t->put_RDBKind(m_RDBKind);
    t->put_RDBWorkFile(m_RDBWorkFile);
    t->put_Schema(m_Schema);
    t->put_Server(m_Server);
    t->put_Title(m_Title);
    t->put_UserID(m_UserID);
    t->put_FileName(m_FileName);
    t->put_SubFolder(m_SubFolder);
    t->put_WorkFilename(m_WorkFilename);
    t->put_DoConnect(m_DoConnect);
    t->put_LoginAccount(m_LoginAccount);
    t->put_NoResultMsg(m_NoResultMsg);
    t->put_FramePattern(m_FramePattern);
    t->put_DecodeKey(m_DecodeKey);
    t->put_Cookie(m_Cookie);
    t->put_LinkBackPage(m_LinkBackPage);
    t->put_OutputCharData(m_OutputCharData);
    t->put_CsvType(m_CsvType);
    t->put_UseScript(m_UseScript);
    t->put_Driver(m_Driver);
    t->put_ServerURL(m_ServerURL);
    t->put_UseCss(m_UseCss);
    t->put_OutputColumnName(m_OutputColumnName);
    t->put_CommandID(m_CommandID);
    t->put_DateFormat(m_DateFormat);
    t->put_FormPath(m_FormPath);
    t->put_AfterProcess(m_AfterProcess);
    t->put_Attribute(static_cast<VARIANT_BOOL>(attribute_));
    t->put_ExcelFormName(m_ExcelFormName);
    t->put_LoginDatabase(m_LoginDatabase);
    t->put_DatabaseName(m_DatabaseName);
    t->put_Version(m_Version);

    ComPtr<IDispatch> targetHtml;
    t->get_Html(targetHtml.put());
    if (!html_) CoCreateInstance(CLSID_Html, &html_);
    if (html_ && targetHtml) html_->Copy(targetHtml.get());

    t->RemoveAllImages();
    for (const BSTR& image : images_) t->put_ImageFiles(0, image);
    t->RemoveAllImageFolders();
    for (const BSTR& folder : folders_) t->put_ImageFolders(0, folder);

    // Rebuilt in this page's order, so the target lists the ids in the same order.
    t->RemoveAllMap();
    for (LONG id : conditionIds_) {
        LONG done = 0;
        t->AddMapCondition(id, conditions_[id], &done);
    }

    // Without fWithChildren, the target keeps whatever children it had.
    if (fWithChildren) {
        // The target's id must equal m_ID for the AddItem calls below to attach the copies to the
        // target itself.
        t->put_ID(m_ID);
        t->RemoveAllChild();
        for (const ComPtr<IPage>& child : children_) {
            ComPtr<IPage> copy;
            HRESULT hr = CoCreateInstance(CLSID_Page, &copy);
            if (FAILED(hr)) return hr;
            if (FAILED(hr = child->Copy(copy.get(), 1))) return hr;
            LONG id = 0;
            // AddItem gives each copied child a fresh id and sets its CommandID from the target,
            // so below the top page the copy's ids differ from the original's.
            t->AddItem(m_ID, copy.get(), &id);
        }
    }

    t->RemoveAllCssStyle();
    for (const ComPtr<ICssStyle>& style : styles_) {
        ComPtr<IDispatch> copy;
        // Each style is copied into a new CssStyle object, so source and target share no style.
        HRESULT hr = CoCreateInstance(CLSID_CssStyle, &copy);
        if (FAILED(hr)) return hr;
        style->Copy(copy.get());
        t->AddCssStyle(copy.get());
    }
    t->RemoveAllOuterCssFile();
    for (const BSTR& name : outerCss_) t->AddOuterCssFile(name);
    return S_OK;
}

// Resets most stored fields and drops children, images, conditions and the password; some fields
// are not touched, for instance styles_, outerCss_, m_DBKind and m_CommandID.
HRESULT CPage::InitNewStorage(IStorage*) {
    m_ID = 0;
    m_CommandType = m_PageType = m_OutputType = 0;
    m_Login = m_LoginAccount = m_DoConnect = 0;
    m_Title = m_Driver = m_ServerURL = m_Server = m_UserID = m_Password = "";
    m_RDBKind = kNoRdbKind;
    m_Account = m_RDBDir = m_RDBWorkFile = m_Schema = "";
    images_.clear();
    folders_.clear();
    html_.reset();
    CoCreateInstance(CLSID_Html, &html_);
    m_MaxRecords = m_NumOfPage = 0;
    m_NewWindow = 0;
    children_.clear();
    conditions_.clear();
    conditionIds_.clear();
    m_FileName = m_SubFolder = m_WorkFilename = m_NoResultMsg = "";
    VariantClear(&password_);
    m_DecodeKey = 0;
    m_Cookie = 0;
    m_FormPath = "";
    m_AfterProcess = 0;
    // A fresh page is at the newest version, the value LoadFields gates test.
    m_Version = kDocVersion;
    m_fDirty = FALSE;
    return S_OK;
}

// Fields 1 to 48 of "Contents", with the gates of older pages.
HRESULT CPage::LoadFields(IStream* s) {
    HRESULT hr = S_OK;
    // Each step runs only while hr holds success, so the first failure skips every later read and
    // is returned at the end.
    auto str = [&](BSTR& field) {
        if (SUCCEEDED(hr)) hr = frame::ReadString(s, &field);
    };
    // A gate of 0 always passes. From compares unsigned, so with m_Version 0x0103 a gate of 0x0104
    // skips the read and the field keeps its current value.
    auto num = [&](auto& field, USHORT gate = 0) {
        if (SUCCEEDED(hr) && From(m_Version, gate)) hr = frame::ReadInt(s, &field);
    };
    str(m_Account);
    str(m_CommandFile);
    str(m_CommandName);
    str(m_ConnectionID);
    str(m_FileName);
    str(m_FormName);
    str(m_Password);
    str(m_RDBDir);
    str(m_RDBWorkFile);
    str(m_Schema);
    str(m_Server);
    str(m_Title);
    str(m_UserID);
    str(m_WorkFilename);
    str(m_NoResultMsg);
    num(m_CommandType);
    num(m_DBKind);
    num(m_RDBKind);
    num(m_DoConnect);
    num(m_Login);
    num(m_LoginAccount);
    num(m_LoginDB);
    num(m_LoginDriver, kLoginDriverFrom);
    num(m_LoginPassword);
    num(m_LoginUser);
    num(m_NewWindow);
    num(m_ID);
    // The id just read pushes the shared counter above it, so pages created later in the process
    // do not repeat it.
    if (SUCCEEDED(hr)) RaiseNextPageId(m_ID);
    num(m_MaxRecords);
    num(m_NumOfPage);
    num(m_FramePattern);
    num(m_OutputType);
    num(m_PageType);
    num(m_DecodeKey);
    // Older pages lack these switches: they read as off.
    if (SUCCEEDED(hr) && !From(m_Version, kCookieFrom)) m_Cookie = 0;
    if (SUCCEEDED(hr) && !From(m_Version, kLinkBackFrom)) m_LinkBackPage = 0;
    // From 0x0104 on, these switches and CsvType are read below instead.
    if (SUCCEEDED(hr) && !From(m_Version, kCsvFrom)) {
        m_OutputCharData = m_UseCss = 0;
        m_CsvType = 0;
    }
    num(m_Cookie, kCookieFrom);
    num(m_LinkBackPage, kLinkBackFrom);
    num(m_OutputCharData, kCsvFrom);
    num(m_CsvType, kCsvFrom);
    num(m_UseCss, kCsvFrom);
    // Strings are gated by hand here, because str takes no gate.
    if (SUCCEEDED(hr) && From(m_Version, kPageFoldersFrom)) str(m_SubFolder);
    num(m_UseScript, kPageScriptFrom);
    if (SUCCEEDED(hr) && From(m_Version, kPageScriptFrom)) {
        str(m_Driver);
        str(m_ServerURL);
    }
    num(m_OutputColumnName, kColumnNameFrom);
    if (SUCCEEDED(hr) && From(m_Version, kReportFrom)) str(m_FormPath);
    num(m_AfterProcess, kReportFrom);
    num(attribute_, kAttributeFrom);
    if (SUCCEEDED(hr) && From(m_Version, kExcelFormFrom)) str(m_ExcelFormName);
    // The password has no gate: at every version the fields end with it.
    if (SUCCEEDED(hr)) hr = ReadPassword(s, &password_);
    return hr;
}

// The same fields in the same order as LoadFields, without gates, so the stream always has the
// newest layout. The page's version itself is not written; the loader must set it first, as
// LoadFromStorage does for each child.
HRESULT CPage::SaveFields(IStream* s) {
    HRESULT hr = S_OK;
    auto str = [&](const BSTR& field) {
        if (SUCCEEDED(hr)) hr = frame::WriteString(s, field);
    };
    auto num = [&](auto field) {
        if (SUCCEEDED(hr)) hr = frame::WriteInt(s, field);
    };
    str(m_Account);
    str(m_CommandFile);
    str(m_CommandName);
    str(m_ConnectionID);
    str(m_FileName);
    str(m_FormName);
    str(m_Password);
    str(m_RDBDir);
    str(m_RDBWorkFile);
    str(m_Schema);
    str(m_Server);
    str(m_Title);
    str(m_UserID);
    str(m_WorkFilename);
    str(m_NoResultMsg);
    num(m_CommandType);
    num(m_DBKind);
    num(m_RDBKind);
    num(m_DoConnect);
    num(m_Login);
    num(m_LoginAccount);
    num(m_LoginDB);
    num(m_LoginDriver);
    num(m_LoginPassword);
    num(m_LoginUser);
    num(m_NewWindow);
    num(m_ID);
    num(m_MaxRecords);
    num(m_NumOfPage);
    num(m_FramePattern);
    num(m_OutputType);
    num(m_PageType);
    num(m_DecodeKey);
    num(m_Cookie);
    num(m_LinkBackPage);
    num(m_OutputCharData);
    num(m_CsvType);
    num(m_UseCss);
    str(m_SubFolder);
    num(m_UseScript);
    str(m_Driver);
    str(m_ServerURL);
    num(m_OutputColumnName);
    str(m_FormPath);
    num(m_AfterProcess);
    num(attribute_);
    str(m_ExcelFormName);
    if (SUCCEEDED(hr)) hr = WritePassword(s, password_);
    return hr;
}

// Appends what it reads to the lists: meant for a new page. The first
// failing call ends the load and is answered; what was read stays.
HRESULT CPage::LoadFromStorage(IStorage* stg) {
    // The guard lasts for the whole load, including the child loads below, so each nested page
    // adds one level.
    PageDepth depth;
    if (!depth.Entered()) return STG_E_DOCFILECORRUPT;
    ComPtr<IStream> stm;
    HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    if (FAILED(hr = LoadFields(s))) return hr;

    LONG n = 0;
    // All condition ids come first, then all positions in the same order: n = 2 with ids 7 and 9,
    // then positions 30 and 45, gives 7→30 and 9→45.
    if (FAILED(hr = frame::ReadCount(s, kConditionBytes, &n))) return hr;
    std::vector<LONG> ids(static_cast<std::size_t>(n));
    for (LONG& id : ids) {
        if (FAILED(hr = frame::ReadInt(s, &id))) return hr;
    }
    for (LONG id : ids) {
        LONG position = 0;
        if (FAILED(hr = frame::ReadInt(s, &position))) return hr;
        conditionIds_.push_back(id);
        // emplace does not overwrite, so a stored id that repeats keeps its first position.
        conditions_.emplace(id, position);
    }

    const std::size_t imagesBefore = images_.size();
    if (FAILED(hr = ReadStrings(s, &images_))) return hr;
    // Counts only what this load added, since images_ may not have been empty.
    const std::size_t added = images_.size() - imagesBefore;
    // From 0x0107 one folder string follows each image; older pages give every added image the
    // default folder.
    if (From(m_Version, kPageFoldersFrom)) {
        for (std::size_t i = 0; i < added; ++i) {
            BSTR folder;
            if (FAILED(hr = frame::ReadString(s, &folder))) return hr;
            folders_.push_back(std::move(folder));
        }
    } else {
        folders_.insert(folders_.end(), added, BSTR(kDefaultImageFolder));
    }

    ComPtr<IStorage> htmlStg;
    if (FAILED(hr = stg->OpenStorage(kHtmlStorage, nullptr, frame::kOpenRead, nullptr, 0,
                                     htmlStg.put()))) {
        return hr;
    }
    if (!html_ && FAILED(hr = CoCreateInstance(CLSID_Html, &html_))) return hr;
    html_->put_Version(m_Version);
    ComPtr<IPersistStorage> htmlPersist = html_.As<IPersistStorage>();
    if (!htmlPersist) return E_NOINTERFACE;
    if (FAILED(hr = htmlPersist->Load(htmlStg.get()))) return hr;

    LONG pages = 0;
    // Children take no bytes of this stream, since each lives in its own sub-storage.
    if (FAILED(hr = frame::ReadCount(s, 0, &pages))) return hr;
    for (LONG i = 1; i <= pages; ++i) {
        ComPtr<IStorage> childStg;
        hr = stg->OpenStorage(frame::ChildName(kPageStorage, i).c_str(), nullptr, frame::kOpenRead,
                              nullptr, 0, childStg.put());
        if (FAILED(hr)) return hr;
        ComPtr<IPage> child;
        if (FAILED(hr = CoCreateInstance(CLSID_Page, &child))) return hr;
        // The page stream holds no version, so each child is given the parent's before it loads,
        // and its gates use that.
        child->put_Version(m_Version);
        ComPtr<IPersistStorage> persist = child.As<IPersistStorage>();
        if (!persist) return E_NOINTERFACE;
        if (FAILED(hr = persist->Load(childStg.get()))) return hr;
        const bool chained =
            m_PageType == kPageTypeResult && PageTypeOf(child.get()) == kPageTypeResult;
        // CommandID is not stored; it is rebuilt here as AddItem does. A result page under a
        // result page with CommandID 4 gets 5, and any other pairing gets 4.
        child->put_CommandID(chained ? m_CommandID + 1 : m_CommandID);
        children_.push_back(std::move(child));
    }

    if (From(m_Version, kPageCssListsFrom)) {
        LONG styles = 0;
        if (FAILED(hr = frame::ReadCount(s, 0, &styles))) return hr;
        for (LONG i = 1; i <= styles; ++i) {
            ComPtr<ICssStyle> style;
            hr = frame::LoadChildFromStorage(CLSID_CssStyle, frame::kNewest, stg,
                                             frame::ChildName(kStyleStorage, i), &style);
            if (FAILED(hr)) return hr;
            styles_.push_back(std::move(style));
        }
        if (FAILED(hr = ReadStrings(s, &outerCss_))) return hr;
    }
    // From 0x0400, the login database switch and the connect option text follow. put_ConnectOption
    // splits the text again and keeps it only when m_DBKind, read earlier, is kPageDbSqlServer.
    if (From(m_Version, kConnectOptionFrom)) {
        if (FAILED(hr = frame::ReadInt(s, &m_LoginDatabase))) return hr;
        BSTR option;
        if (FAILED(hr = frame::ReadString(s, &option))) return hr;
        put_ConnectOption(option);
    }
    m_fDirty = FALSE;
    return S_OK;
}

// The newest layout, every field; children take this page's version.
HRESULT CPage::SaveToStorage(IStorage* stg, BOOL) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    if (FAILED(hr = SaveFields(s))) return hr;
    // All ids, then all positions: the layout LoadFromStorage reads back.
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(conditionIds_.size())))) return hr;
    for (LONG id : conditionIds_) {
        if (FAILED(hr = frame::WriteInt(s, id))) return hr;
    }
    for (LONG id : conditionIds_) {
        if (FAILED(hr = frame::WriteInt(s, conditions_[id]))) return hr;
    }
    if (FAILED(hr = WriteStrings(s, images_))) return hr;
    // One folder per image file, as readers expect.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        // Images without a folder get the default, and folders beyond the images are not written:
        // 3 images with 1 folder write that folder and then the default twice.
        const BSTR folder = i < folders_.size() ? folders_[i] : BSTR(kDefaultImageFolder);
        if (FAILED(hr = frame::WriteString(s, folder))) return hr;
    }
    // The loader opens the Html sub-storage with no fallback, so one is always written, created if
    // missing.
    if (!html_ && FAILED(hr = CoCreateInstance(CLSID_Html, &html_))) return hr;
    if (FAILED(hr = frame::SaveChildToStorage(html_.get(), stg, kHtmlStorage, TRUE))) return hr;
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(children_.size())))) return hr;
    LONG number = 0;
    for (const ComPtr<IPage>& child : children_) {
        child->put_Version(m_Version);
        hr = frame::SaveChildToStorage(child.get(), stg, frame::ChildName(kPageStorage, ++number),
                                       TRUE);
        if (FAILED(hr)) return hr;
    }
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(styles_.size())))) return hr;
    number = 0;
    for (const ComPtr<ICssStyle>& style : styles_) {
        hr = frame::SaveChildToStorage(style.get(), stg, frame::ChildName(kStyleStorage, ++number),
                                       TRUE);
        if (FAILED(hr)) return hr;
    }
    if (FAILED(hr = WriteStrings(s, outerCss_))) return hr;
    if (FAILED(hr = frame::WriteInt(s, m_LoginDatabase))) return hr;
    // Saved as rebuilt text, so a page of any kind other than kPageDbSqlServer writes an empty
    // string.
    return frame::WriteString(s, BSTR(BuildConnectOption()));
}

// ---- generation

std::string TextOf(HRESULT (IPage::*get)(BSTR*), IPage* page) {
    BSTR value;
    (page->*get)(&value);
    return value.str();
}

// A failed getter gives fallback, so a page of another implementation that refuses a property
// still yields a spec.
template <class T, class V>
T ValueOf(HRESULT (IPage::*get)(V*), IPage* page, T fallback) {
    V value{};
    if (FAILED((page->*get)(&value))) return fallback;
    return static_cast<T>(value);
}

// What the generators read of another page of the tree (through its
// interface: the tree may hold pages of other makers).
webpages::PageSpec SpecOf(IPage* page) {
    webpages::PageSpec p;
    p.id = ValueOf<long>(&IPage::get_ID, page, 0);
    p.pageType = ValueOf<long>(&IPage::get_PageType, page, 0);
    p.outputType = ValueOf<long>(&IPage::get_OutputType, page, 0);
    p.commandType = ValueOf<long>(&IPage::get_CommandType, page, 0);
    p.framePattern = ValueOf<long>(&IPage::get_FramePattern, page, 0);
    p.newWindow = ValueOf<bool>(&IPage::get_NewWindow, page, false);
    p.cookie = ValueOf<bool>(&IPage::get_Cookie, page, false);
    p.title = TextOf(&IPage::get_Title, page);
    p.fileName = TextOf(&IPage::get_FileName, page);
    p.subFolder = TextOf(&IPage::get_SubFolder, page);
    p.workFilename = TextOf(&IPage::get_WorkFilename, page);
    LONG count = 0;
    // Read through the interface in the page's own order; an id that cannot be read is skipped,
    // and an id without a position keeps -1.
    if (SUCCEEDED(page->GetConditionNum(&count))) {
        for (LONG i = 0; i < count; ++i) {
            LONG id = 0, position = -1;
            if (FAILED(page->GetConditionID(i, &id))) continue;
            page->GetMapCondition(id, &position);
            p.conditionMap.emplace_back(id, position);
        }
    }
    return p;
}

// Fills the spec from any IFormat; only a non-Format argument fails. The page's own Html object
// goes to GetStyleHTML, so th and td take the page's table colours, not the Format's.
HRESULT FormatOf(IDispatch* pFormat, IHtml* pageHtml, webpages::FormatSpec* f) {
    ComPtr<IFormat> format = QueryFrom<IFormat>(pFormat);
    if (!format) return E_NOINTERFACE;
    format->get_HyperLink(&f->hyperLink);
    format->get_HyperLinked(&f->hyperLinked);
    BSTR target, style;
    format->get_Target(&target);
    f->target = target.str();
    ComPtr<IDispatch> fmtHtml;
    format->get_HtmlFmt(fmtHtml.put());
    if (ComPtr<IHtml> html = QueryFrom<IHtml>(fmtHtml.get())) {
        BSTR image;
        html->get_BackImage(&image);
        f->backImage = image.str();
    }
    ComPtr<IDispatch> htmlDispatch;
    if (pageHtml) pageHtml->QueryInterface(IDispatch::kIid, htmlDispatch.put_void());
    format->GetStyleHTML(htmlDispatch.get(), &style);
    f->styleBlock = style.str();
    // Asks for kFormatCaptionCount captions by index, in order.
    for (LONG i = 0; i < kFormatCaptionCount; ++i) {
        BSTR caption;
        format->get_ButtonText(i, &caption);
        f->buttonCaptions.push_back(caption.str());
    }
    return S_OK;
}

webpages::PageSpec CPage::Snapshot() {
    webpages::PageSpec p;
    p.id = m_ID;
    p.commandId = m_CommandID;
    p.commandType = m_CommandType;
    p.pageType = m_PageType;
    p.framePattern = m_FramePattern;
    p.outputType = m_OutputType;
    p.dbKind = m_DBKind;
    p.rdbKind = m_RDBKind;
    p.maxRecords = m_MaxRecords;
    p.numOfPage = m_NumOfPage;
    p.csvType = m_CsvType;
    p.decodeKey = m_DecodeKey;
    p.afterProcess = m_AfterProcess;
    p.attribute = attribute_;
    p.login = m_Login;
    p.loginDriver = m_LoginDriver;
    p.loginDb = m_LoginDB;
    p.loginUser = m_LoginUser;
    p.loginPassword = m_LoginPassword;
    p.loginAccount = m_LoginAccount;
    p.loginDatabase = m_LoginDatabase;
    // The stored value: on a condition page a stored 0 stays 0 here, though get_DoConnect answers
    // 1.
    p.doConnect = m_DoConnect;
    p.useScript = m_UseScript;
    p.useCss = m_UseCss;
    p.newWindow = m_NewWindow;
    p.linkBackPage = m_LinkBackPage;
    p.outputCharData = m_OutputCharData;
    p.outputColumnName = m_OutputColumnName;
    p.cookie = m_Cookie;
    p.title = m_Title.str();
    p.commandFile = m_CommandFile.str();
    p.commandName = m_CommandName.str();
    p.driver = m_Driver.str();
    p.serverUrl = m_ServerURL.str();
    p.server = m_Server.str();
    p.userId = m_UserID.str();
    p.password = m_Password.str();
    p.account = m_Account.str();
    p.connectionId = m_ConnectionID.str();
    p.rdbDir = m_RDBDir.str();
    p.rdbWorkFile = m_RDBWorkFile.str();
    p.schema = m_Schema.str();
    p.dateFormat = m_DateFormat.str();
    p.databaseName = m_DatabaseName.str();
    p.formName = m_FormName.str();
    p.excelFormName = m_ExcelFormName.str();
    p.fileName = m_FileName.str();
    p.subFolder = m_SubFolder.str();
    p.workFilename = m_WorkFilename.str();
    p.formPath = m_FormPath.str();
    p.noResultMsg = m_NoResultMsg.str();
    for (const BSTR& image : images_) p.imageFiles.push_back(image.str());
    for (const BSTR& folder : folders_) p.imageFolders.push_back(folder.str());
    if (html_) {
        webpages::HtmlSpec& h = p.html;
        BSTR image, header, footer;
        VARIANT_BOOL noWrap = 0;
        html_->get_BackGndColor(&h.backColor);
        html_->get_TextColor(&h.textColor);
        html_->get_BorderColor(&h.borderColor);
        LONG border = 0, spacing = 0, padding = 0;
        html_->get_Border(&border);
        html_->get_CellSpacing(&spacing);
        html_->get_CellPadding(&padding);
        h.border = border;
        h.cellSpacing = spacing;
        h.cellPadding = padding;
        html_->get_NoWrap(&noWrap);
        h.noWrap = noWrap != 0;
        html_->get_BackImage(&image);
        html_->get_Header(&header);
        html_->get_Footer(&footer);
        h.backImage = image.str();
        h.header = header.str();
        h.footer = footer.str();
    }
    for (const ComPtr<ICssStyle>& style : styles_) {
        BSTR rule;
        // Each style's rule is built with the page's subfolder.
        style->GetStyleString(m_SubFolder, &rule);
        p.cssRules.push_back(rule.str());
    }
    for (const BSTR& name : outerCss_) p.outerCssFiles.push_back(name.str());
    p.aspX = aspX_ != 0;
    p.managingServer = managingServer_.str();
    p.logServer = logServer_.str();
    return p;
}

template <class Build>
HRESULT CPage::Run(IDispatch* pFormat, long codeKind, std::string_view jspPath, BSTR* out,
                   Build build) {
    // A pFormat that is not a Format fails in FormatOf before anything is generated.
    if (!pFormat || !out) return E_POINTER;
    webpages::FormatSpec format;
    HRESULT hr = FormatOf(pFormat, html_.get(), &format);
    if (FAILED(hr)) return hr;
    const webpages::PageSpec page = Snapshot();
    webpages::PageTree tree;
    if (!children_.empty()) tree.firstChild = SpecOf(children_[0].get());
    // Lets the generator look up the first child of any page id in this subtree through
    // GetChildItem; it captures this, so it is valid only while gen runs inside this call.
    tree.firstChildOf = [this](long id) -> std::optional<webpages::PageSpec> {
        ComPtr<IDispatch> found;
        GetChildItem(id, found.put());
        if (ComPtr<IPage> child = QueryFrom<IPage>(found.get())) return SpecOf(child.get());
        return std::nullopt;
    };
    for (LONG id : conditionIds_) tree.conditions.emplace_back(id, conditions_[id]);
    webpages::GenContext ctx;
    ctx.codeKind = codeKind;
    ctx.logPixels = PageLogPixels();
    ctx.jspPath = std::string(jspPath);
    ctx.smartphone = webpages::ReadSmartphoneSpec();
    webpages::CPageGen gen(page, tree, format, ctx);
    const std::optional<std::string> text = build(gen);
    // An error the generator recorded is reported through ReportError with its message and
    // HRESULT, and *out is not set.
    if (FAILED(gen.error().hr)) {
        return ReportError(IPage::kIid, kProgId, gen.error().message.c_str(), gen.error().hr);
    }
    // With no text and no error, *out stays as it was and the call still succeeds.
    if (text) *out = BSTR(*text);
    return S_OK;
}

HRESULT CPage::GeneratePage(IDispatch* pFormat, long codeKind, std::string_view jspPath,
                            BSTR* out) {
    return Run(pFormat, codeKind, jspPath, out,
               [](webpages::CPageGen& gen) { return gen.Generate(); });
}

HRESULT CPage::GenerateRecord(IDispatch* pFormat, long commandType, long codeKind,
                              std::string_view jspPath, BSTR* out) {
    // The page start of these pages is built from the format.
    if (!pFormat || !out) return E_POINTER;
    return Run(pFormat, codeKind, jspPath, out, [&](webpages::CPageGen& gen) {
        // The JSP flag comes from codeKind.
        return gen.GenerateRecordPage(commandType, codeKind == webpages::kCodeJsp);
    });
}

// The CSV download code is asked without a format: the page's own look
// stands in an empty one.
HRESULT CPage::GenerateCsvOutCode(LONG nCodeType, BSTR* pbstrCode) {
    if (!pbstrCode) return E_POINTER;
    ComPtr<IFormat> format;
    HRESULT hr = CoCreateInstance(CLSID_Format, &format);
    if (FAILED(hr)) return hr;
    return Run(format.get(), webpages::kCodeAsp, {}, pbstrCode,
               [&](webpages::CPageGen& gen) { return gen.GenerateCsvOutCode(nCodeType); });
}

HRESULT CPage::ConditionFields(
    const std::string& formName, BSTR* out,
    const std::function<void(webpages::CPageGen&, std::string&)>& build) {
    if (!out) return E_POINTER;
    webpages::PageSpec page = Snapshot();
    page.formName = formName;
    // An empty tree and format: these fields need no other page and no look.
    const webpages::PageTree tree;
    const webpages::FormatSpec format;
    webpages::GenContext ctx;
    ctx.codeKind = webpages::kCodeAsp;
    ctx.logPixels = PageLogPixels();
    webpages::CPageGen gen(page, tree, format, ctx);
    std::string text;
    build(gen, text);
    if (FAILED(gen.error().hr)) {
        return ReportError(IPage::kIid, kProgId, gen.error().message.c_str(), gen.error().hr);
    }
    *out = BSTR(text);
    return S_OK;
}

// The variable form is asked under a name of its own: the page's FormName
// stays as the user set it.
HRESULT CPage::MakeConditionForm(BSTR* pbstrHTML) {
    // Example: a CommandName of Orders gives the form name Orders(1).
    return ConditionFields(m_CommandName.str() + "(1)", pbstrHTML,
                           [](webpages::CPageGen& gen, std::string& text) {
                               const webpages::CommandDefinition* command = gen.Definition(true);
                               // With no definition nothing is appended, and the empty text
                               // returns with S_OK unless gen recorded an error.
                               if (!command) return;
                               if (command->formFound) {
                                   gen.MakeFormConditionFields(*command, false, text);
                               } else {
                                   gen.MakeConditionParagraphs(*command, text);
                               }
                           });
}

HRESULT CPage::ConditionParagraphsOf(IDispatch* command, BSTR* out) {
    if (!out) return E_POINTER;
    *out = BSTR("");
    // Only a Command component has conditions to show.
    ComPtr<ICommand> given = QueryFrom<ICommand>(command);
    if (!given) return S_OK;
    webpages::CommandDefinition definition;
    const HRESULT hr =
        webpages::ReadDefinitionFrom(given.get(), {}, webpages::DefinitionRequest{}, &definition);
    // A definition that cannot be read is reported with its HRESULT.
    if (FAILED(hr)) return ReportError(IPage::kIid, kProgId, "コマンドの条件を読み込めません", hr);
    return ConditionFields({}, out, [&](webpages::CPageGen& gen, std::string& text) {
        gen.MakeConditionParagraphs(definition, text);
    });
}

}  // namespace

FRAME_REGISTER_CLASS(CPage, "Page");

}  // namespace web::document

namespace web {

void SetPageLogPixels(int logPixels) {
    // Zero or a negative value restores the web's 96: 120 is kept, while -5 gives 96. It affects
    // generations started afterwards on any page.
    document::g_pageLogPixels.store(logPixels > 0 ? logPixels : document::kWebLogPixels,
                                    std::memory_order_relaxed);
}

}  // namespace web
