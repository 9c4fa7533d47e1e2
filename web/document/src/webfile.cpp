// The web document: its settings and tree of pages, its storage, and the
// compound file it keeps open.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "docstore.h"
#include "frame/registry.h"
#include "text/ascii.h"
#include "web/counters.h"
#include "web/css.h"
#include "web/documenthooks.h"
#include "web/html.h"
#include "web/page.h"
#include "web/site.h"
#include "web/siteread.h"
#include "web/webfile.h"
#include "web/webformat.h"

namespace web::document {

namespace {

// Implements the web document as a COM object. It holds top-level settings declared through
// FRAME_FIELDS, a Format object with the site-wide HTML look, an ordered list of top-level pages
// that each own their subtree, and lists of CSS files, styles and outer CSS names. Tree calls
// check the top-level list first and otherwise hand the id to each top-level page in turn until
// one answers. Loading and saving use a compound file: "Contents" holds a header, the settings and
// the counts, while the Format, the pages and the CSS objects sit in numbered child storages.
// After an open or a save the root stays open in root_, so later saves to the same path commit
// into it.
constexpr const char* kSignatureProject = "QorWeb";
constexpr const char* kSignatureMacro = "VantorMacro";
constexpr const char* kNewTitle = "新規Web";
// Names of child storages under the root; pages, CSS files and CSS styles are numbered through
// frame::ChildName, counting from 1 in list order.
constexpr const char* kFormatStorage = "Format";
constexpr const char* kDocPageStorage = "QorWebPage";
constexpr const char* kCssFileStorage = "CssFile";
constexpr const char* kDocStyleStorage = "CssStyle";
constexpr const char* kCommandFileStorage = "CommandFile";
// Link target the Format receives under the two frame patterns below; any other pattern gets an
// empty target.
constexpr const char* kFrameTarget = "main";
// FramePatternEnum: the nest and banner-with-contents layouts aim their
// links at the main frame.
constexpr LONG kPatternNest = 3;
constexpr LONG kPatternBannerContents = 4;

// Fields of older documents, by the version that brought them.
constexpr USHORT kDocCssListsFrom = 0x0102;
constexpr USHORT kOldCssFileFrom = 0x0106;
constexpr USHORT kOldCssFileUntil = 0x0200;
constexpr USHORT kDocScriptFrom = 0x0108;

// The root as opened for reading and editing: changes reach the file only
// by a commit, and no one else writes it meanwhile.
constexpr DWORD kOpenShared = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;
// Child storages opened for writing must be share-exclusive, as compound files require for
// elements below the root.
constexpr DWORD kChildReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// "The same file": the same canonical path, letter case counting.
std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    // On any filesystem error the path is compared as given, so two spellings of one unreachable
    // file need not match.
    return ec ? path : p.string();
}

// Function-local static, set by SetDocumentStorageFilter at the end of this file; it is empty
// until then.
web::StorageFilter& Filter() {
    static web::StorageFilter filter;
    return filter;
}

// The storage a save writes into.
ComPtr<IStorage> Writable(IStorage* stg) {
    // An installed filter may hand back a different storage for stg; with none, stg itself is
    // written.
    return Filter() ? Filter()(stg) : ComPtr<IStorage>(stg);
}

template <class I>
ComPtr<I> QueryAs(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// 0 for a null page.
LONG IdOf(IPage* page) {
    LONG id = 0;
    if (page) page->get_ID(&id);
    return id;
}

// The header record that heads "Contents".
struct CWebFileHeader {
    SHORT reserved = 0;
    SHORT version = kDocVersion;
    BSTR signature;

    // Reads in the order Write writes: reserved, version, signature. It stops at the first failure
    // and leaves the later fields unchanged.
    HRESULT Read(IStream* s) {
        HRESULT hr = frame::ReadInt(s, &reserved);
        if (SUCCEEDED(hr)) hr = frame::ReadInt(s, &version);
        if (SUCCEEDED(hr)) hr = frame::ReadString(s, &signature);
        return hr;
    }
    HRESULT Write(IStream* s) const {
        HRESULT hr = frame::WriteInt(s, reserved);
        if (SUCCEEDED(hr)) hr = frame::WriteInt(s, version);
        if (SUCCEEDED(hr)) hr = frame::WriteString(s, signature);
        return hr;
    }
};

// Whether the file at path is a compound file: STG_E_INVALIDHEADER for any
// other file, the opening error for none.
HRESULT CompoundFile(const BSTR& path) {
    const HRESULT hr = StgIsStorageFile(path.c_str());
    // StgIsStorageFile answers S_OK for a compound file and S_FALSE for any other existing file;
    // turning S_FALSE into a failure lets callers test with FAILED alone.
    if (hr == S_FALSE) return STG_E_INVALIDHEADER;
    return hr;
}

// A file another open writes to or keeps from writers answers the lock
// error, which callers tell apart from a missing or broken file.
HRESULT OpenRoot(const BSTR& path, bool readOnly, ComPtr<IStorage>* root) {
    HRESULT hr = CompoundFile(path);
    if (FAILED(hr)) return hr;
    // Always transacted with deny-write sharing, adding read-only or read-write access as asked.
    hr =
        StgOpenStorage(path.c_str(), nullptr, kOpenShared | (readOnly ? STGM_READ : STGM_READWRITE),
                       nullptr, 0, root->put());
    return hr == STG_E_SHAREVIOLATION ? STG_E_LOCKVIOLATION : hr;
}

// The signature and file type a file carries, and whether its first page
// is there.
bool HasKind(const BSTR& path, LONG fileType, const char* signature) {
    ComPtr<IStorage> root;
    // Any failure to open, read or match gives false. A document saved with no pages has no
    // first-page storage, so it is not recognised either.
    if (FAILED(OpenRoot(path, true, &root))) return false;
    ComPtr<IStream> stm;
    if (FAILED(root->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put()))) {
        return false;
    }
    CWebFileHeader header;
    LONG type = 0;
    // The file type is the first value after the header, as SaveToStorage writes it.
    if (FAILED(header.Read(stm.get())) || FAILED(frame::ReadInt(stm.get(), &type))) return false;
    if (type != fileType || !(header.signature == signature)) return false;
    ComPtr<IStorage> first;
    return SUCCEEDED(root->OpenStorage(frame::ChildName(kDocPageStorage, 1).c_str(), nullptr,
                                       frame::kOpenRead, nullptr, 0, first.put()));
}

// The dirty flag m_fDirty marks unsaved changes and is set by nearly every mutating call below,
// including some that end up changing nothing.
class CQorWebFile final
    : public frame::Object<CQorWebFile, IQorWebFile, frame::ErrorInfo<IQorWebFile>,
                           frame::PersistStorageOf<CQorWebFile>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QorWebFile;
    static constexpr const char* kProgId = "QorWeb.QorWebFile.1";

    // If creation fails, format_ stays null; the Format getters then answer S_OK without writing,
    // and InitNewStorage, LoadFromStorage and SaveToStorage create it again.
    CQorWebFile() { CoCreateInstance(CLSID_Format, &format_); }

// Each row gives name, type, default and the kind of accessor. FramePattern and UseScript, marked
// Custom, have hand-written accessors below.
#define WEBFILE_FIELDS(F)                             \
    F(Title, BSTR, kNewTitle, Dirty, NoCopy)          \
    F(FramePosition, BSTR, "", Dirty, NoCopy)         \
    F(ComboBoxStyle, VARIANT_BOOL, 0, Dirty, NoCopy)  \
    F(FramePattern, LONG, 0, Custom, NoCopy)          \
    F(FileType, LONG, kWebFileProject, Plain, NoCopy) \
    F(Version, SHORT, kDocVersion, GetOnly, NoCopy)   \
    F(ExecMode, LONG, 0, Dirty, NoCopy)               \
    F(Terminate, VARIANT_BOOL, 0, Dirty, NoCopy)      \
    F(AutoLogon, VARIANT_BOOL, 0, Dirty, NoCopy)      \
    F(VertArrange, SHORT, 1, Dirty, NoCopy)           \
    F(HorzArrange, SHORT, 1, Dirty, NoCopy)           \
    F(ArrangeDir, SHORT, 0, Dirty, NoCopy)            \
    F(SaveLogFile, VARIANT_BOOL, 0, Dirty, NoCopy)    \
    F(LogPathName, BSTR, "", Dirty, NoCopy)           \
    F(DlgType, SHORT, 0, Dirty, NoCopy)               \
    F(FrameHeader, BSTR, "", Plain, NoCopy)           \
    F(FrameMain, BSTR, "", Plain, NoCopy)             \
    F(FrameContents, BSTR, "", Plain, NoCopy)         \
    F(UseScript, VARIANT_BOOL, 0, Custom, NoCopy)     \
    F(DateFormat, BSTR, "", Plain, NoCopy)
    FRAME_FIELDS(IQorWebFile, WEBFILE_FIELDS)

    // -- scripting --

    HRESULT OnStartPage(IUnknown* piUnk) override {
        if (!piUnk) return E_POINTER;
        // Without IScriptingContext nothing is taken and the earlier references and started_ stay
        // as they were.
        ComPtr<IScriptingContext> context = QueryAs<IScriptingContext>(piUnk);
        if (!context) return E_NOINTERFACE;
        ComPtr<IDispatch> taken[5];
        // The five slots are read back in the order request, response, server, session,
        // application.
        if (HRESULT hr = TakeScriptingObjects(context.get(), taken); FAILED(hr)) return hr;
        request_ = taken[0];
        response_ = taken[1];
        server_ = taken[2];
        session_ = taken[3];
        application_ = taken[4];
        // Set only after all five were taken; a failure returns before any reference is replaced.
        started_ = true;
        return S_OK;
    }
    HRESULT OnEndPage() override {
        started_ = false;
        // Drops the references so the scripting objects are not held past the end of the page.
        request_ = response_ = server_ = session_ = application_ = nullptr;
        return S_OK;
    }
    bool Started() const {
        return started_;
    }

    // -- the Format's settings --

    HRESULT get_HyperLink(OLE_COLOR* pVal) override {
        if (!pVal) return E_POINTER;
        // With no Format, *pVal is left unwritten and S_OK is still returned.
        return format_ ? format_->get_HyperLink(pVal) : S_OK;
    }
    HRESULT put_HyperLink(OLE_COLOR) override {
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_HyperLinked(OLE_COLOR* pVal) override {
        if (!pVal) return E_POINTER;
        return format_ ? format_->get_HyperLinked(pVal) : S_OK;
    }
    HRESULT put_HyperLinked(OLE_COLOR) override {
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_FramePattern(LONG* pVal) override {
        return frame::CopyOut(m_FramePattern, pVal);
    }
    HRESULT put_FramePattern(LONG newVal) override {
        m_FramePattern = newVal;
        // Every top-level page gets the new pattern. Patterns 3 and 4 also aim the Format's links
        // at "main", and any other clears the target; for example, 3 gives "main" and 1 gives "".
        for (const ComPtr<IPage>& page : pages_) page->SetPattern(newVal);
        if (format_) {
            const bool framed = newVal == kPatternNest || newVal == kPatternBannerContents;
            format_->put_Target(BSTR(framed ? kFrameTarget : ""));
        }
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_ButtonText(LONG Type, BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        // Unlike the other Format getters, a missing Format answers E_POINTER here.
        return format_ ? format_->get_ButtonText(Type, pbstrText) : E_POINTER;
    }
    HRESULT put_ButtonText(LONG Type, const BSTR& newVal) override {
        if (!format_) return E_POINTER;
        HRESULT hr = format_->put_ButtonText(Type, newVal);
        // The document is marked changed only when the Format accepted the text.
        if (SUCCEEDED(hr)) m_fDirty = TRUE;
        return hr;
    }
    HRESULT get_QorWebFont(LONG Type, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        return format_ ? format_->get_QorWebFont(Type, pp) : S_OK;
    }
    HRESULT get_HtmlFmt(IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        return format_ ? format_->get_HtmlFmt(pp) : S_OK;
    }

    // -- the page tree --

    HRESULT GetItem(LONG lID, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // Each top-level page searches its subtree; the first non-null answer ends the loop, and
        // S_OK comes back whether or not any page matched.
        for (const ComPtr<IPage>& page : pages_) {
            page->GetItem(lID, pp);
            if (*pp) break;
        }
        return S_OK;
    }
    HRESULT ItemHasChildren(LONG lID, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IPage> page = Find(lID);
        // An unknown id leaves *pfRet at 0.
        return page ? page->ItemHasChildren(pfRet) : S_OK;
    }
    HRESULT GetChildItem(LONG lID, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        for (const ComPtr<IPage>& page : pages_) {
            page->GetChildItem(lID, pp);
            if (*pp) break;
        }
        return S_OK;
    }
    HRESULT GetNextSiblingItem(LONG lID, IDispatch** pp) override {
        return Sibling(lID, 1, pp);
    }
    HRESULT GetPrevSiblingItem(LONG lID, IDispatch** pp) override {
        return Sibling(lID, -1, pp);
    }
    HRESULT GetParentItem(LONG lID, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        for (const ComPtr<IPage>& page : pages_) {
            // A top-level page has no parent: its id ends the search with a null result.
            if (IdOf(page.get()) == lID) return S_OK;
            page->GetParentItem(lID, pp);
            if (*pp) break;
        }
        return S_OK;
    }
    HRESULT GetRootItem(IDispatch** pp) override {
        // The first top-level page, or null for an empty document.
        return frame::GiveOut(pages_.empty() ? nullptr : pages_[0].get(), pp);
    }
    HRESULT InsertItem(LONG lID, IDispatch* pDispatch, LONG* plID) override {
        if (!plID) return E_POINTER;
        *plID = 0;
        ComPtr<IPage> page = QueryAs<IPage>(pDispatch);
        if (!page) return S_OK;
        m_fDirty = TRUE;
        // -1 appends at the top level; the first page of an empty document resets the page id
        // counter, so numbering starts over.
        if (lID == -1) {
            if (pages_.empty()) page->ResetPageIdCounter();
            // SetID both gives the page its id and reports it through plID.
            page->SetID(plID);
            pages_.push_back(page);
            return S_OK;
        }
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            // A matching top-level id puts the new page in front of it after ReNumberID gives it
            // an id. Otherwise each top-level page tries its own subtree, and a nonzero *plID
            // means one took the page.
            if (IdOf(pages_[i].get()) == lID) {
                page->ReNumberID();
                *plID = IdOf(page.get());
                pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(i), page);
                return S_OK;
            }
            pages_[i]->InsertItem(lID, page.get(), plID);
            if (*plID != 0) return S_OK;
        }
        // An id no page knows leaves *plID at 0, still with S_OK.
        return S_OK;
    }
    HRESULT AddItem(LONG lID, IDispatch* pDispatch, LONG* plID) override {
        if (!plID) return E_POINTER;
        *plID = 0;
        ComPtr<IPage> page = QueryAs<IPage>(pDispatch);
        if (!page) return S_OK;
        m_fDirty = TRUE;
        // Added pages take the document's frame pattern at any depth; only those appended with -1
        // also get command id 0.
        page->put_FramePattern(m_FramePattern);
        if (lID == -1) {
            if (pages_.empty()) page->ResetPageIdCounter();
            page->SetID(plID);
            page->put_CommandID(0);
            pages_.push_back(page);
            return S_OK;
        }
        for (const ComPtr<IPage>& top : pages_) {
            top->AddItem(lID, page.get(), plID);
            if (*plID != 0) return S_OK;
        }
        return S_OK;
    }
    // The new page goes between a top-level page and its first child; on a
    // page without children it becomes the first child.
    HRESULT InsertNestPage(LONG lID, IDispatch* pDispatch, LONG* plID) override {
        if (!plID) return E_POINTER;
        *plID = 0;
        ComPtr<IPage> page = QueryAs<IPage>(pDispatch);
        if (!page) return S_OK;
        m_fDirty = TRUE;
        // With -1 the page is appended without resetting the id counter, unlike InsertItem and
        // AddItem.
        if (lID == -1) {
            page->SetID(plID);
            pages_.push_back(page);
            return S_OK;
        }
        for (const ComPtr<IPage>& top : pages_) {
            // Only top-level ids are looked for, so a nested id adds nothing. For example, if top
            // page 5 has first child 9, then 9 is removed, the new page is added under 5, and 9 is
            // added back under the new page.
            if (IdOf(top.get()) != lID) continue;
            ComPtr<IDispatch> firstDispatch;
            top->GetChildItem(lID, firstDispatch.put());
            ComPtr<IPage> first = QueryAs<IPage>(firstDispatch.get());
            if (first) {
                LONG removed = 0;
                top->DeleteItem(IdOf(first.get()), &removed);
            }
            top->AddItem(lID, page.get(), plID);
            // The id of the new page is read from *plID as the call is made.
            if (first) page->AddItem(*plID, first.get(), plID);
            return S_OK;
        }
        return S_OK;
    }
    HRESULT DeleteItem(LONG lID, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The document is marked changed even when no page matches.
        m_fDirty = TRUE;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            // Top-level pages are matched before any subtree is searched.
            if (IdOf(pages_[i].get()) == lID) {
                pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
                *pfRet = 1;
                return S_OK;
            }
        }
        for (const ComPtr<IPage>& page : pages_) {
            page->DeleteItem(lID, pfRet);
            if (*pfRet == 1) break;
        }
        return S_OK;
    }
    HRESULT DeleteAllItems(LONG* pfRet) override {
        // *pfRet is optional here, unlike in the other tree calls.
        pages_.clear();
        m_fDirty = TRUE;
        if (pfRet) *pfRet = 1;
        return S_OK;
    }
    // A top-level page is not promoted away: its children have no place to
    // take.
    HRESULT RemoveAt(LONG lID, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        for (const ComPtr<IPage>& page : pages_) {
            if (IdOf(page.get()) == lID) return S_OK;
        }
        HRESULT hr = S_OK;
        for (const ComPtr<IPage>& page : pages_) {
            hr = page->RemoveAt(lID, pfRet);
            // The first page that fails or reports 1 ends the search, and that page's HRESULT is
            // returned.
            if (FAILED(hr) || *pfRet == 1) break;
        }
        m_fDirty = TRUE;
        return hr;
    }
    HRESULT MoveItem(LONG lIDSrc, LONG lIDDest, LONG* pfRet) override {
        // The document is marked changed whatever MovePage did, including a refused move.
        HRESULT hr = MovePage(lIDSrc, lIDDest, pfRet);
        m_fDirty = TRUE;
        return hr;
    }
    // Only top-level pages move, and only in front of another top-level
    // page: any other target leaves the tree as it was.
    HRESULT MovePage(LONG lSrc, LONG lTarget, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        // Moving a page onto itself counts as done and changes nothing.
        if (lSrc == lTarget) {
            *pfRet = 1;
            return S_OK;
        }
        *pfRet = 0;
        auto src = TopLevel(lSrc);
        auto target = TopLevel(lTarget);
        if (src == pages_.end() || target == pages_.end()) return S_OK;
        ComPtr<IPage> moved = *src;
        pages_.erase(src);
        // The target is looked up again after the erase, because erasing invalidates iterators
        // from src onward. For example, with top ids [1,2,3], moving 3 before 1 gives [1,2] and
        // then [3,1,2], and moving 1 before 3 gives [2,3] and then [2,1,3].
        pages_.insert(TopLevel(lTarget), moved);
        *pfRet = 1;
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT IsModified(LONG* pfRet) override {
        return frame::CopyOut(LONG{IsDirtyDeep() ? 1 : 0}, pfRet);
    }
    HRESULT IsEmpty(LONG* pfRet) override {
        return frame::CopyOut(LONG{pages_.empty() ? 1 : 0}, pfRet);
    }

    // -- generating: the site's own pages here, the tree's pages by the
    // pages themselves --

    HRESULT GenerateHTML(LONG lID, BSTR* pbstrHTML) override {
        // Negative ids name the site's own generated pages, built from a fresh ReadSite of this
        // document. Other ids name tree pages, which generate their text with the Format.
        if (lID < 0) return Site(lID, site::kTypeHtml, {}, {}, pbstrHTML);
        return Forward(lID, pbstrHTML,
                       [&](IPage* p, IDispatch* f, BSTR* out) { return p->GenerateHTML(f, out); });
    }
    HRESULT GenerateASP(LONG lID, BSTR* pbstrASP) override {
        if (lID < 0) return Site(lID, site::kTypeAsp, {}, {}, pbstrASP);
        return Forward(lID, pbstrASP,
                       [&](IPage* p, IDispatch* f, BSTR* out) { return p->GenerateASP(f, out); });
    }
    HRESULT GenerateJSP(LONG lID, const BSTR& bstrServletPath, const BSTR& bstrJspPath,
                        BSTR* pbstrJSP) override {
        if (lID < 0) {
            return Site(lID, site::kTypeJsp, bstrServletPath.view(), bstrJspPath.view(), pbstrJSP);
        }
        return Forward(lID, pbstrJSP, [&](IPage* p, IDispatch* f, BSTR* out) {
            // JSP pages get the document's date format before they generate.
            p->put_DateFormat(m_DateFormat);
            return p->GenerateJSP(f, bstrServletPath, bstrJspPath, out);
        });
    }
    HRESULT GenerateInsertASP(LONG lID, BSTR* pbstrASP) override {
        // These variants have no site pages: a negative id is looked up in the tree like any
        // other.
        return Forward(lID, pbstrASP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateInsertASP2(f, out);
        });
    }
    HRESULT GenerateUpdateASP(LONG lID, BSTR* pbstrASP) override {
        return Forward(lID, pbstrASP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateUpdateASP2(f, out);
        });
    }
    HRESULT GenerateDeleteASP(LONG lID, BSTR* pbstrASP) override {
        return Forward(lID, pbstrASP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateDeleteASP2(f, out);
        });
    }
    HRESULT GenerateInsertJSP(LONG lID, const BSTR& servlet, const BSTR& jsp,
                              BSTR* pbstrJSP) override {
        return Forward(lID, pbstrJSP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateInsertJSP(f, servlet, jsp, out);
        });
    }
    HRESULT GenerateUpdateJSP(LONG lID, const BSTR& servlet, const BSTR& jsp,
                              BSTR* pbstrJSP) override {
        return Forward(lID, pbstrJSP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateUpdateJSP(f, servlet, jsp, out);
        });
    }
    HRESULT GenerateDeleteJSP(LONG lID, const BSTR& servlet, const BSTR& jsp,
                              BSTR* pbstrJSP) override {
        return Forward(lID, pbstrJSP, [&](IPage* p, IDispatch* f, BSTR* out) {
            return p->GenerateDeleteJSP(f, servlet, jsp, out);
        });
    }
    HRESULT GenerateErrorJSP(BSTR* pbstrJsp) override {
        if (!pbstrJsp) return E_POINTER;
        *pbstrJsp = site::GenerateErrorJSP(site::ReadSite(this, pages_));
        return S_OK;
    }
    HRESULT GenerateOuterCssFile(LONG lIndex, BSTR* pbstrCss) override {
        if (!pbstrCss) return E_POINTER;
        std::optional<site::CssFileText> file = site::ReadCssFile(this, lIndex);
        // An index that ReadCssFile does not accept answers E_INVALIDARG.
        if (!file) return E_INVALIDARG;
        *pbstrCss = site::GenerateOuterCssFile(*file);
        return S_OK;
    }
    HRESULT GenerateInnerCssStyles(BSTR* pbstrStyle) override {
        if (!pbstrStyle) return E_POINTER;
        *pbstrStyle = site::GenerateInnerCssStyles(site::ReadSite(this, pages_));
        return S_OK;
    }
    HRESULT GenerateOuterCssFiles(BSTR* pbstrStyle) override {
        if (!pbstrStyle) return E_POINTER;
        *pbstrStyle = site::GenerateOuterCssFiles(site::ReadSite(this, pages_));
        return S_OK;
    }
    HRESULT GenerateCsvOutCode(LONG lID, LONG nCodeType, BSTR* pbstrCode) override {
        // CSV output gets no Format.
        return Forward(lID, pbstrCode, [&](IPage* p, IDispatch*, BSTR* out) {
            return p->GenerateCsvOutCode(nCodeType, out);
        });
    }
    HRESULT GetStyleHTML(IDispatch* pDispatch, BSTR* pbstrStyle) override {
        if (!pbstrStyle) return E_POINTER;
        return format_ ? format_->GetStyleHTML(pDispatch, pbstrStyle) : S_OK;
    }

    // -- colours and pictures --

    HRESULT SetDefColor(OLE_COLOR clrText, OLE_COLOR clrBack, const BSTR& bstrImage) override {
        // The Format's HTML defaults get the colours and image first, then every top-level page.
        if (ComPtr<IHtml> html = FormatHtml()) {
            html->put_TextColor(clrText);
            html->put_BackGndColor(clrBack);
            html->put_BackImage(bstrImage);
        }
        for (const ComPtr<IPage>& page : pages_) page->SetDefColor(clrText, clrBack, bstrImage, 1);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetDefaultFormat(IDispatch** pp) override {
        return frame::GiveOut(format_.get(), pp);
    }
    HRESULT SetHtmlFmt(LONG lID, IDispatch* pDispatch, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        m_fDirty = TRUE;
        ComPtr<IHtml> from = QueryAs<IHtml>(pDispatch);
        // -1 copies the settings into the Format's HTML and passes the object to each top-level
        // page, ignoring their answers; any other id copies it into that page's own HTML.
        if (lID == -1) {
            ComPtr<IHtml> html = FormatHtml();
            if (from && html) from->Copy2(html.get());
            for (const ComPtr<IPage>& page : pages_) {
                LONG done = 0;
                page->SetHtmlFmt(pDispatch, &done);
            }
            *pfRet = 1;
            return S_OK;
        }
        ComPtr<IPage> page = Find(lID);
        // An unknown id leaves *pfRet at 0, though the document is already marked changed.
        if (!page) return S_OK;
        ComPtr<IDispatch> pageHtml;
        page->get_Html(pageHtml.put());
        if (from && pageHtml) from->Copy2(pageHtml.get());
        *pfRet = 1;
        return S_OK;
    }
    HRESULT SetImageFolder(const BSTR& bstrImageFile, const BSTR& bstrNewFolder) override {
        auto html = [&](IUnknown* object) {
            ComPtr<IHtml> h = QueryAs<IHtml>(object);
            BSTR image;
            // Only settings whose current image equals bstrImageFile get the new folder.
            if (h && SUCCEEDED(h->get_BackImage(&image)) && image == bstrImageFile) {
                h->put_BackImageFolder(bstrNewFolder);
            }
        };
        // The Format's HTML, each top-level page's HTML, and the list-mark and pattern images of
        // every style in every CSS file are visited.
        html(FormatHtml().get());
        for (const ComPtr<IPage>& page : pages_) {
            ComPtr<IDispatch> pageHtml;
            page->get_Html(pageHtml.put());
            html(pageHtml.get());
        }
        for (const ComPtr<ICssFile>& file : cssFiles_) {
            LONG count = 0;
            file->get_CssStyleCount(&count);
            for (LONG i = 0; i < count; ++i) {
                ComPtr<IDispatch> styleDispatch;
                file->get_CssStyle(i, styleDispatch.put());
                ComPtr<ICssStyle> style = QueryAs<ICssStyle>(styleDispatch.get());
                if (!style) continue;
                ComPtr<IDispatch> d;
                style->get_CssListmarkSetting(d.put());
                if (ComPtr<ICssListmarkSetting> mark = QueryAs<ICssListmarkSetting>(d.get())) {
                    BSTR image;
                    if (SUCCEEDED(mark->get_MarkImage(&image)) && image == bstrImageFile) {
                        mark->put_MarkImageFolder(bstrNewFolder);
                    }
                }
                style->get_CssPatternSetting(d.put());
                if (ComPtr<ICssPatternSetting> pattern = QueryAs<ICssPatternSetting>(d.get())) {
                    BSTR image;
                    if (SUCCEEDED(pattern->get_BgImage(&image)) && image == bstrImageFile) {
                        pattern->put_BgImageFolder(bstrNewFolder);
                    }
                }
            }
        }
        return S_OK;
    }

    // -- files --

    HRESULT IsVantorMacro(const BSTR& bstrFileName, LONG* pfRet) override {
        // Both checks open the file read-only and compare file type and signature; see HasKind.
        return frame::CopyOut(LONG{HasKind(bstrFileName, kWebFileMacro, kSignatureMacro)}, pfRet);
    }
    HRESULT IsQorwebFile(const BSTR& bstrFileName, LONG* pfRet) override {
        return frame::CopyOut(LONG{HasKind(bstrFileName, kWebFileProject, kSignatureProject)},
                              pfRet);
    }
    HRESULT OpenDocument(const BSTR& bstrFileName, LONG fReadOnly, LONG* plRet) override {
        if (!plRet) return E_POINTER;
        *plRet = Open(bstrFileName, fReadOnly != 0);
        return S_OK;
    }
    HRESULT SaveDocument(const BSTR& bstrFileName, LONG* plRet) override;
    HRESULT Close() override {
        // Releasing the transacted root without a commit discards any uncommitted changes; the
        // loaded document stays in memory.
        root_.reset();
        fileName_.clear();
        return S_OK;
    }
    HRESULT NewDocument(LONG newVal, LONG* pfRet) override {
        // The file type is set after the reset, which sets it to kWebFileNone.
        Close();
        HRESULT hr = InitNewStorage(nullptr);
        if (FAILED(hr)) return hr;
        m_FileType = newVal;
        return frame::CopyOut(LONG{1}, pfRet);
    }
    HRESULT OpenInnerCommandFile(const BSTR& bstrFileName, IDispatch* pDispatch, LONG fReadOnly,
                                 LONG* plRet) override;
    HRESULT SaveInnerCommandFile(const BSTR& bstrFileName, IDispatch* pDispatch,
                                 LONG* plRet) override;
    HRESULT IsIncludeCommandFile(const BSTR& bstrFileName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The document in memory is reset even though the file is only inspected.
        InitNewStorage(nullptr);
        ComPtr<IStorage> root;
        // A file that can't be opened as a compound file answers 0 with S_OK.
        if (FAILED(OpenRoot(bstrFileName, true, &root))) return S_OK;
        ComPtr<IStorage> inner;
        *pfRet = SUCCEEDED(root->OpenStorage(kCommandFileStorage, nullptr, frame::kOpenRead,
                                             nullptr, 0, inner.put()))
                     ? 1
                     : 0;
        return S_OK;
    }
    HRESULT GetFileDBKind(const BSTR& bstrFileName, SHORT* psKind) override {
        if (!psKind) return E_POINTER;
        *psKind = 0;
        // Only macro files are loaded. The kind is the first top-level page's DBKind, and it is 0
        // when the file isn't a macro file or has no pages. The load replaces the document's
        // contents without keeping the root open.
        if (!HasKind(bstrFileName, kWebFileMacro, kSignatureMacro)) return S_OK;
        InitNewStorage(nullptr);
        ComPtr<IStorage> root;
        if (FAILED(OpenRoot(bstrFileName, true, &root))) return S_OK;
        Load(root.get());
        LONG kind = 0;
        if (!pages_.empty()) pages_[0]->get_DBKind(&kind);
        *psKind = static_cast<SHORT>(kind);
        return S_OK;
    }

    // -- conditions of a page --

    HRESULT AddMapCondition(LONG lID, LONG lVariableID, LONG lSrcPos, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IPage> page = Find(lID);
        if (!page) return S_OK;
        // The page's answer comes back in *pfRet; an unknown id leaves it at 0 and the document
        // unmarked.
        page->AddMapCondition(lVariableID, lSrcPos, pfRet);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetMapCondition(LONG lID, LONG lVariableID, LONG* plPos) override {
        if (!plPos) return E_POINTER;
        *plPos = -1;
        ComPtr<IPage> page = Find(lID);
        return page ? page->GetMapCondition(lVariableID, plPos) : S_OK;
    }
    HRESULT RemoveAllMap(LONG lID) override {
        ComPtr<IPage> page = Find(lID);
        if (!page) return S_OK;
        page->RemoveAllMap();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveMap(LONG lID, LONG lVariableID, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IPage> page = Find(lID);
        if (!page) return S_OK;
        page->RemoveMap(lVariableID, pfRet);
        m_fDirty = TRUE;
        return S_OK;
    }

    // -- CSS --

    HRESULT get_CssFileCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(cssFiles_.size()), pVal);
    }
    HRESULT get_CssFile(LONG lIndex, IDispatch** pp) override {
        // Item answers S_OK with null for an empty list and E_INVALIDARG for an index out of range
        // otherwise.
        return Item(cssFiles_, lIndex, pp);
    }
    HRESULT RemoveCssFile(LONG lIndex) override {
        return Erase(cssFiles_, lIndex);
    }
    HRESULT AddCssFile(IDispatch* pDispatch) override {
        ComPtr<ICssFile> file = QueryAs<ICssFile>(pDispatch);
        if (!file) return E_NOINTERFACE;
        // Each added file takes the next value of a counter shared by the process, so ids differ
        // across documents.
        file->put_ID(g_lNextCssFileID.fetch_add(1));
        cssFiles_.push_back(std::move(file));
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT FindCssFile(const BSTR& FileName, const BSTR& SubFolder, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        for (const ComPtr<ICssFile>& file : cssFiles_) {
            BSTR name, folder;
            file->get_FileName(&name);
            file->get_SubFolder(&folder);
            // File name and subfolder are compared ignoring ASCII case, and the first match is
            // returned.
            if (EqualsAsciiNoCase(name.view(), FileName.view()) &&
                EqualsAsciiNoCase(folder.view(), SubFolder.view())) {
                return frame::GiveOut(file.get(), pp);
            }
        }
        return S_OK;
    }
    HRESULT get_UseCss(LONG* pVal) override {
        // Stored as a SHORT and widened for the caller.
        return frame::CopyOut(LONG{useCss_}, pVal);
    }
    HRESULT put_UseCss(LONG newVal) override {
        useCss_ = static_cast<SHORT>(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_UseScript(VARIANT_BOOL* pVal) override {
        return frame::CopyOut(m_UseScript, pVal);
    }
    HRESULT put_UseScript(VARIANT_BOOL newVal) override {
        m_UseScript = newVal;
        // Pages follow the document's script setting in the same way they follow the frame
        // pattern.
        for (const ComPtr<IPage>& page : pages_) page->put_UseScript(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_CssStyle(LONG lIndex, IDispatch** pp) override {
        return Item(cssStyles_, lIndex, pp);
    }
    HRESULT get_CssStyleCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(cssStyles_.size()), pVal);
    }
    HRESULT AddCssStyle(IDispatch* pDispatch) override {
        ComPtr<ICssStyle> style = QueryAs<ICssStyle>(pDispatch);
        if (!style) return E_NOINTERFACE;
        cssStyles_.push_back(std::move(style));
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveCssStyle(LONG lIndex) override {
        return Erase(cssStyles_, lIndex);
    }
    HRESULT RemoveAllCssStyle() override {
        cssStyles_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_OuterCssFile(LONG lIndex, BSTR* pbstrName) override {
        return ListString(outerCss_, lIndex, pbstrName);
    }
    HRESULT get_OuterCssFileCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(outerCss_.size()), pVal);
    }
    HRESULT AddOuterCssFile(const BSTR& newVal) override {
        // Names are appended without checking for duplicates.
        outerCss_.push_back(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveOuterCssFile(LONG lIndex) override {
        return Erase(outerCss_, lIndex);
    }
    HRESULT RemoveAllOuterCssFile() override {
        outerCss_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }

    // -- storage --

    bool ChildrenDirty() {
        // outerCss_ holds plain strings, so only the document's own flag tracks changes to it.
        if (StorageDirty(format_.get())) return true;
        for (const ComPtr<IPage>& page : pages_) {
            if (StorageDirty(page.get())) return true;
        }
        for (const ComPtr<ICssFile>& file : cssFiles_) {
            if (StorageDirty(file.get())) return true;
        }
        for (const ComPtr<ICssStyle>& style : cssStyles_) {
            if (StorageDirty(style.get())) return true;
        }
        return false;
    }
    HRESULT InitNewStorage(IStorage*);
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT SaveToStorage(IStorage* stg, BOOL);

  private:
    // Reads the site from this document and its pages on every call, then builds the site page
    // that the negative id names in the given kind.
    HRESULT Site(LONG lID, long kind, std::string_view servlet, std::string_view jsp, BSTR* out) {
        if (!out) return E_POINTER;
        *out = site::GenerateSite(site::ReadSite(this, pages_), lID, kind, servlet, jsp);
        return S_OK;
    }
    // A page no id names gives S_OK and no text; a page's answer is
    // returned unchanged.
    template <class Call>
    HRESULT Forward(LONG lID, BSTR* out, Call call) {
        if (!out) return E_POINTER;
        *out = BSTR();
        ComPtr<IPage> page = Find(lID);
        if (!page) return S_OK;
        return call(page.get(), format_.get(), out);
    }
    ComPtr<IHtml> FormatHtml() {
        ComPtr<IDispatch> html;
        if (format_) format_->get_HtmlFmt(html.put());
        return QueryAs<IHtml>(html.get());
    }
    ComPtr<IPage> Find(LONG lID) {
        ComPtr<IDispatch> found;
        // Searches the whole tree through GetItem, so nested ids are found too.
        GetItem(lID, found.put());
        return QueryAs<IPage>(found.get());
    }
    // Top level only; end() when no top-level page has the id.
    std::vector<ComPtr<IPage>>::iterator TopLevel(LONG lID) {
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (IdOf(it->get()) == lID) return it;
        }
        return pages_.end();
    }
    HRESULT Sibling(LONG lID, int step, IDispatch** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // A top-level id steps within pages_, and stepping past either end gives null; for
        // example, with [4,7], Sibling(7, 1) reaches index 2, which equals the size. Any other id
        // goes to each top-level page's own sibling search.
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            if (IdOf(pages_[i].get()) == lID) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) + step;
                if (at < 0 || at >= static_cast<std::ptrdiff_t>(pages_.size())) return S_OK;
                return frame::GiveOut(pages_[static_cast<std::size_t>(at)].get(), pp);
            }
            if (step > 0) {
                pages_[i]->GetNextSiblingItem(lID, pp);
            } else {
                pages_[i]->GetPrevSiblingItem(lID, pp);
            }
            if (*pp) break;
        }
        return S_OK;
    }
    template <class T>
    static HRESULT Item(const std::vector<ComPtr<T>>& list, LONG lIndex, IDispatch** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (list.empty()) return S_OK;
        if (!InRange(lIndex, list.size())) return E_INVALIDARG;
        return frame::GiveOut(list[static_cast<std::size_t>(lIndex)].get(), pp);
    }
    template <class T>
    HRESULT Erase(std::vector<T>& list, LONG lIndex) {
        // The range is checked even on an empty list, so any index there is E_INVALIDARG, unlike
        // in Item.
        if (!InRange(lIndex, list.size())) return E_INVALIDARG;
        list.erase(list.begin() + lIndex);
        m_fDirty = TRUE;
        return S_OK;
    }
    bool SameFile(const BSTR& path) const {
        // Only a document with an open root and a recorded name can match. Canonical paths make a
        // relative and an absolute spelling of one file compare equal.
        return root_ && !fileName_.empty() && CanonicalPath(path.str()) == CanonicalPath(fileName_);
    }
    // OpenDocument up to the load; 0 or the first failure.
    HRESULT Open(const BSTR& path, bool readOnly);
    HRESULT SaveInto(IStorage* stg) {
        return Save(stg, TRUE);
    }

    ComPtr<IFormat> format_;
    std::vector<ComPtr<IPage>> pages_;
    std::vector<ComPtr<ICssFile>> cssFiles_;
    std::vector<ComPtr<ICssStyle>> cssStyles_;
    std::vector<BSTR> outerCss_;
    // Read and written as a SHORT, exposed as a LONG.
    SHORT useCss_ = 0;
    // The open root, kept between calls so that saves to the same path commit into it.
    ComPtr<IStorage> root_;
    // The inner command file's storage, reused by SaveInnerCommandFile when saving to the same
    // file.
    ComPtr<IStorage> commandStorage_;
    // Path as given to the last successful open or save; empty when no file is kept open.
    std::string fileName_;
    // Set to 1 only while SaveInnerCommandFile calls SaveDocument.
    LONG innerCommandFile_ = 0;
    ComPtr<IDispatch> request_, response_, server_, session_, application_;
    bool started_ = false;
};

// Resets the settings listed below and empties every list. FileType becomes kWebFileNone rather
// than the field's default. If Format creation fails, the call returns before anything is reset.
// The open root and file name are left to Open and Close.
HRESULT CQorWebFile::InitNewStorage(IStorage*) {
    ComPtr<IFormat> format;
    HRESULT hr = CoCreateInstance(CLSID_Format, &format);
    if (FAILED(hr)) return hr;
    format_ = std::move(format);
    m_Title = kNewTitle;
    m_FramePosition = m_FrameContents = m_FrameHeader = m_FrameMain = m_LogPathName = "";
    m_FileType = kWebFileNone;
    m_Version = kDocVersion;
    m_FramePattern = 0;
    m_ComboBoxStyle = m_UseScript = 0;
    useCss_ = 0;
    m_ExecMode = 0;
    m_Terminate = m_AutoLogon = 0;
    m_VertArrange = m_HorzArrange = 1;
    m_ArrangeDir = 0;
    m_SaveLogFile = 0;
    m_DlgType = 0;
    pages_.clear();
    cssFiles_.clear();
    cssStyles_.clear();
    outerCss_.clear();
    m_fDirty = FALSE;
    return S_OK;
}

// The first failing call ends the load and is answered; what was read
// stays.
HRESULT CQorWebFile::LoadFromStorage(IStorage* stg) {
    ComPtr<IStream> stm;
    // The stream is read in the order SaveToStorage writes it: header, settings, then the counts,
    // each followed by its child storages.
    HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    CWebFileHeader header;
    if (FAILED(hr = header.Read(s))) return hr;
    // The version is taken first because it decides which fields follow, and both the Format and
    // the pages are given it before they load.
    m_Version = header.version;
    // num and str do nothing once hr has failed, so the settings read stops at the first error,
    // which the check below answers.
    auto num = [&](auto& field) {
        if (SUCCEEDED(hr)) hr = frame::ReadInt(s, &field);
    };
    auto str = [&](BSTR& field) {
        if (SUCCEEDED(hr)) hr = frame::ReadString(s, &field);
    };
    num(m_FileType);
    str(m_FrameContents);
    str(m_FrameHeader);
    str(m_FrameMain);
    str(m_FramePosition);
    str(m_Title);
    str(m_LogPathName);
    num(m_ComboBoxStyle);
    num(m_FramePattern);
    num(m_ExecMode);
    num(m_Terminate);
    num(m_AutoLogon);
    num(m_VertArrange);
    num(m_HorzArrange);
    num(m_ArrangeDir);
    num(m_SaveLogFile);
    num(m_DlgType);
    // Files older than kDocScriptFrom have no script or CSS flags, so those keep whatever the
    // object held.
    if (From(m_Version, kDocScriptFrom)) {
        num(m_UseScript);
        num(useCss_);
    }
    if (FAILED(hr)) return hr;

    ComPtr<IStorage> formatStg;
    if (FAILED(hr = stg->OpenStorage(kFormatStorage, nullptr, frame::kOpenRead, nullptr, 0,
                                     formatStg.put()))) {
        return hr;
    }
    // A Format missing since construction is created here.
    if (!format_ && FAILED(hr = CoCreateInstance(CLSID_Format, &format_))) return hr;
    format_->put_Version(m_Version);
    if (FAILED(hr = format_.As<IPersistStorage>()->Load(formatStg.get()))) return hr;

    LONG pages = 0;
    if (FAILED(hr = frame::ReadCount(s, 0, &pages))) return hr;
    // Pages come from storages numbered 1 to count in tree order; for example, a count of 3 opens
    // children 1, 2 and 3.
    for (LONG i = 1; i <= pages; ++i) {
        ComPtr<IStorage> pageStg;
        hr = stg->OpenStorage(frame::ChildName(kDocPageStorage, i).c_str(), nullptr,
                              frame::kOpenRead, nullptr, 0, pageStg.put());
        if (FAILED(hr)) return hr;
        ComPtr<IPage> page;
        if (FAILED(hr = CoCreateInstance(CLSID_Page, &page))) return hr;
        page->put_Version(m_Version);
        if (FAILED(hr = page.As<IPersistStorage>()->Load(pageStg.get()))) return hr;
        // Loaded pages get command id 0 after their own load.
        page->put_CommandID(0);
        pages_.push_back(std::move(page));
    }
    // Files before kDocCssListsFrom have no CSS lists; the lists then stay as they were.
    if (From(m_Version, kDocCssListsFrom)) {
        LONG files = 0;
        if (FAILED(hr = frame::ReadCount(s, 0, &files))) return hr;
        for (LONG i = 1; i <= files; ++i) {
            ComPtr<ICssFile> file;
            hr = frame::LoadChildFromStorage(CLSID_CssFile, frame::kNewest, stg,
                                             frame::ChildName(kCssFileStorage, i), &file);
            if (FAILED(hr)) return hr;
            cssFiles_.push_back(std::move(file));
        }
        LONG styles = 0;
        if (FAILED(hr = frame::ReadCount(s, 0, &styles))) return hr;
        for (LONG i = 1; i <= styles; ++i) {
            ComPtr<ICssStyle> style;
            hr = frame::LoadChildFromStorage(CLSID_CssStyle, frame::kNewest, stg,
                                             frame::ChildName(kDocStyleStorage, i), &style);
            if (FAILED(hr)) return hr;
            cssStyles_.push_back(std::move(style));
        }
        if (FAILED(hr = ReadStrings(s, &outerCss_))) return hr;
    }
    // Files of these versions carry an older CSS file, read and let go.
    if (From(m_Version, kOldCssFileFrom) && !From(m_Version, kOldCssFileUntil)) {
        ComPtr<ICssFile> old;
        hr = frame::LoadChildFromStorage(CLSID_CssFile, frame::kNewest, stg,
                                         frame::ChildName(kCssFileStorage, 0), &old);
        if (FAILED(hr)) return hr;
    }
    // The document is marked clean only after a complete read; an early failure leaves m_fDirty as
    // it was.
    m_fDirty = FALSE;
    return S_OK;
}

// Always writes the newest layout: the header carries the default kDocVersion, and the script and
// CSS flags are always written. kWebFileProject gets the project signature; any other type,
// kWebFileNone included, gets the macro signature.
HRESULT CQorWebFile::SaveToStorage(IStorage* stg, BOOL) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    CWebFileHeader header;
    header.signature = m_FileType == kWebFileProject ? kSignatureProject : kSignatureMacro;
    if (FAILED(hr = header.Write(s))) return hr;
    auto num = [&](auto field) {
        if (SUCCEEDED(hr)) hr = frame::WriteInt(s, field);
    };
    auto str = [&](const BSTR& field) {
        if (SUCCEEDED(hr)) hr = frame::WriteString(s, field);
    };
    num(m_FileType);
    str(m_FrameContents);
    str(m_FrameHeader);
    str(m_FrameMain);
    str(m_FramePosition);
    str(m_Title);
    str(m_LogPathName);
    num(m_ComboBoxStyle);
    num(m_FramePattern);
    num(m_ExecMode);
    num(m_Terminate);
    num(m_AutoLogon);
    num(m_VertArrange);
    num(m_HorzArrange);
    num(m_ArrangeDir);
    num(m_SaveLogFile);
    num(m_DlgType);
    num(m_UseScript);
    num(useCss_);
    if (FAILED(hr)) return hr;
    if (!format_ && FAILED(hr = CoCreateInstance(CLSID_Format, &format_))) return hr;
    if (FAILED(hr = frame::SaveChildToStorage(format_.get(), stg, kFormatStorage, TRUE))) {
        return hr;
    }
    // The page count is written to Contents after the Format's storage is saved and before the
    // page storages, matching the read order.
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(pages_.size())))) return hr;
    LONG number = 0;
    for (const ComPtr<IPage>& page : pages_) {
        // Children are numbered from 1 in list order on every save.
        hr = frame::SaveChildToStorage(page.get(), stg, frame::ChildName(kDocPageStorage, ++number),
                                       TRUE);
        if (FAILED(hr)) return hr;
    }
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(cssFiles_.size())))) return hr;
    number = 0;
    for (const ComPtr<ICssFile>& file : cssFiles_) {
        hr = frame::SaveChildToStorage(file.get(), stg, frame::ChildName(kCssFileStorage, ++number),
                                       TRUE);
        if (FAILED(hr)) return hr;
    }
    if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(cssStyles_.size())))) return hr;
    number = 0;
    for (const ComPtr<ICssStyle>& style : cssStyles_) {
        hr = frame::SaveChildToStorage(style.get(), stg,
                                       frame::ChildName(kDocStyleStorage, ++number), TRUE);
        if (FAILED(hr)) return hr;
    }
    // The outer CSS names end the stream.
    return WriteStrings(s, outerCss_);
}

HRESULT CQorWebFile::Open(const BSTR& path, bool readOnly) {
    // The document is reset and the old root dropped before opening, so a failed open leaves an
    // empty document with no file kept open.
    InitNewStorage(nullptr);
    root_.reset();
    commandStorage_.reset();
    fileName_.clear();
    ComPtr<IStorage> root;
    HRESULT hr = OpenRoot(path, readOnly, &root);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = Load(root.get()))) return hr;
    // The root is kept only after a full load; on failure the local root is released, closing the
    // file.
    root_ = std::move(root);
    fileName_ = path.str();
    return S_OK;
}

// Into the open file: a failed save is reverted, so the file keeps what it
// held. Elsewhere: a new file written whole, then kept open.
HRESULT CQorWebFile::SaveDocument(const BSTR& bstrFileName, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = 0;
    HRESULT hr;
    // Same file: save into the open transacted root through the filter, then commit only if no
    // other commit has happened since. Any failure reverts root_, discarding the partial save.
    if (SameFile(bstrFileName)) {
        ComPtr<IStorage> target = Writable(root_.get());
        hr = SaveInto(target.get());
        if (SUCCEEDED(hr)) hr = target->Commit(STGC_ONLYIFCURRENT);
        if (FAILED(hr)) root_->Revert();
        *plRet = hr;
        return S_OK;
    }
    // The old root is released before writing elsewhere, so the previous file is closed even if
    // this save fails.
    root_.reset();
    fileName_.clear();
    hr = StgSaveToPath(bstrFileName.c_str(),
                       [this](IStorage* stg) { return SaveInto(Writable(stg).get()); });
    if (FAILED(hr)) {
        *plRet = hr;
        return S_OK;
    }
    ComPtr<IStorage> root;
    // The new file is reopened read-write with deny-write sharing. If that fails, the written file
    // stands but none is kept open, and *plRet gets the open error.
    hr = StgOpenStorage(bstrFileName.c_str(), nullptr, kOpenShared | STGM_READWRITE, nullptr, 0,
                        root.put());
    if (SUCCEEDED(hr)) {
        root_ = std::move(root);
        fileName_ = bstrFileName.str();
    }
    *plRet = hr;
    return S_OK;
}

HRESULT CQorWebFile::OpenInnerCommandFile(const BSTR& bstrFileName, IDispatch* pDispatch,
                                          LONG fReadOnly, LONG* plRet) {
    if (!plRet) return E_POINTER;
    // pDispatch is queried before the open; a missing interface is reported only after the
    // document has loaded.
    ComPtr<IPersistStorage> commands = QueryAs<IPersistStorage>(pDispatch);
    const std::string before = fileName_;
    // Open replaces the document and root. On failure fileName_ stays empty, because Open cleared
    // it.
    HRESULT hr = Open(bstrFileName, fReadOnly != 0);
    if (FAILED(hr)) {
        *plRet = hr;
        return S_OK;
    }
    // A file without a command file keeps the document but is not the one
    // the object names.
    fileName_ = before;
    ComPtr<IStorage> inner;
    hr =
        root_->OpenStorage(kCommandFileStorage, nullptr,
                           fReadOnly ? frame::kOpenRead : kChildReadWrite, nullptr, 0, inner.put());
    if (SUCCEEDED(hr) && !commands) hr = E_NOINTERFACE;
    // InitNew and then Load, each only after the previous step succeeded.
    if (SUCCEEDED(hr)) hr = commands->InitNew(nullptr);
    if (SUCCEEDED(hr)) hr = commands->Load(inner.get());
    // On failure the document stays loaded and root_ open, commandStorage_ stays empty after
    // Open's reset, and fileName_ keeps the earlier name.
    if (FAILED(hr)) {
        *plRet = hr;
        return S_OK;
    }
    commandStorage_ = std::move(inner);
    fileName_ = bstrFileName.str();
    *plRet = 0;
    return S_OK;
}

HRESULT CQorWebFile::SaveInnerCommandFile(const BSTR& bstrFileName, IDispatch* pDispatch,
                                          LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = 0;
    ComPtr<IPersistStorage> commands = QueryAs<IPersistStorage>(pDispatch);
    if (!commands) {
        *plRet = E_NOINTERFACE;
        return S_OK;
    }
    // Same file: save the document into the open root. Other file: SaveDocument writes and reopens
    // it with innerCommandFile_ set to 1, and any nonzero result ends the call.
    const bool same = SameFile(bstrFileName);
    HRESULT hr = S_OK;
    ComPtr<IStorage> target;
    if (!same) {
        innerCommandFile_ = 1;
        LONG saved = 0;
        SaveDocument(bstrFileName, &saved);
        innerCommandFile_ = 0;
        if (saved != 0) {
            *plRet = saved;
            return S_OK;
        }
    } else {
        hr = SaveInto(root_.get());
    }
    ComPtr<IStorage> inner;
    if (SUCCEEDED(hr)) {
        // For the same file the kept inner storage is reused; otherwise the command-file storage
        // is opened, or created if it isn't there.
        if (same && commandStorage_) {
            inner = commandStorage_;
        } else if (FAILED(root_->OpenStorage(kCommandFileStorage, nullptr, kChildReadWrite, nullptr,
                                             0, inner.put()))) {
            hr = root_->CreateStorage(kCommandFileStorage, frame::kCreateWrite, 0, 0, inner.put());
        }
    }
    // The command object saves with fSameAsLoad FALSE. Then inner and the root are committed in
    // that order, because a child's commit reaches the file only through its transacted parent.
    if (SUCCEEDED(hr)) hr = commands->Save(inner.get(), FALSE);
    if (SUCCEEDED(hr)) hr = inner->Commit(STGC_DEFAULT);
    if (SUCCEEDED(hr)) hr = root_->Commit(STGC_DEFAULT);
    if (FAILED(hr)) {
        // Any failure reverts the root, discarding its uncommitted changes.
        root_->Revert();
        *plRet = hr;
        return S_OK;
    }
    // SaveCompleted with null ends the save without handing the object a new storage.
    commands->SaveCompleted(nullptr);
    commandStorage_ = std::move(inner);
    fileName_ = bstrFileName.str();
    return S_OK;
}

}  // namespace

FRAME_REGISTER_CLASS(CQorWebFile, "QorWebFile");

}  // namespace web::document

void web::SetDocumentStorageFilter(StorageFilter filter) {
    // Every later save passes its storage through this filter; an empty filter makes saves write
    // straight into the storage again.
    web::document::Filter() = std::move(filter);
}
