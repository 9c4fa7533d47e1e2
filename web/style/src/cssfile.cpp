// The CSS file: a style sheet of the site, its styles and the sheets it
// imports, saved with one storage per style.
#include <vector>

#include "frame/children.h"
#include "frame/registry.h"
#include "stylepersist.h"
#include "web/counters.h"
#include "web/css.h"
#include "web/format.h"
#include "web/webstrings.h"

namespace web {

// The next CSS file ID; it starts at 1, and each load raises it past the ID it reads unless that
// ID is INT32_MAX.
std::atomic<LONG> g_lNextCssFileID{1};

}  // namespace web

namespace web::style {

namespace {

// Files before this version store no sub-folder.
constexpr USHORT kSubFolderFrom = 0x0200;
// Base name of each style's sub-storage; ChildName joins it with the style's number.
constexpr const char* kStyleStorage = "CssStyle";
// A stored import name takes at least its 4-byte count.
constexpr ULONG kMinImportBytes = 4;

// Raises the counter above id, so that the next file added gets a new one.
void RaiseNextCssFileId(LONG id) {
    // Here id + 1 would overflow, so the counter is left as it is.
    if (id == INT32_MAX) return;
    LONG next = g_lNextCssFileID.load();
    // compare_exchange_weak reloads next when it fails, so the loop stops once the counter is
    // above id, whether by this store or another thread's. With next 3 and id 7 the counter
    // becomes 8; with next 9 it stays 9.
    while (next <= id && !g_lNextCssFileID.compare_exchange_weak(next, id + 1)) {
    }
}

template <class T>
bool InList(const std::vector<T>& list, LONG i) {
    // Negatives are rejected before the cast to size_t; with two entries only 0 and 1 pass.
    return i >= 0 && static_cast<std::size_t>(i) < list.size();
}

// One style sheet. Its styles are owned COM objects kept in order, and its imports are plain
// names. It saves into one storage with a Contents stream and one sub-storage per style.
class CCssFile final : public frame::Object<CCssFile, ICssFile, frame::PersistStorageOf<CCssFile>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssFile;
    static constexpr const char* kProgId = "QorWeb.CssFile.1";

#define CSSFILE_FIELDS(F)                         \
    F(FileName, BSTR, {}, Dirty, NoCopy)          \
    F(ID, LONG, 1, Plain, NoCopy)                 \
    F(Version, SHORT, kWebVersion, Plain, NoCopy) \
    F(SubFolder, BSTR, "", Dirty, NoCopy)
    FRAME_FIELDS(ICssFile, CSSFILE_FIELDS)

    HRESULT get_CssStyleCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(styles_.size()), pVal);
    }
    // An empty list answers nothing found; an index outside a list that
    // holds styles is the caller's fault.
    HRESULT get_CssStyle(LONG lIndex, IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        if (styles_.empty()) return S_OK;
        if (!InList(styles_, lIndex)) return E_INVALIDARG;
        return frame::GiveOut(styles_[static_cast<std::size_t>(lIndex)].get(), ppDispatch);
    }
    HRESULT RemoveCssStyle(LONG lIndex) override {
        if (!InList(styles_, lIndex)) return E_INVALIDARG;
        // Later styles move down one index; their storage numbers are reassigned on the next save.
        styles_.erase(styles_.begin() + lIndex);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT AddCssStyle(IDispatch* pDispatch) override {
        if (!pDispatch) return E_POINTER;
        ComPtr<ICssStyle> style;
        // Only objects that answer ICssStyle are kept; the same style may be added more than once.
        if (FAILED(pDispatch->QueryInterface(ICssStyle::kIid, style.put_void())) || !style) {
            return E_NOINTERFACE;
        }
        styles_.push_back(std::move(style));
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllCssStyle() override {
        styles_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }

    HRESULT get_ImportFileCount(LONG* pVal) override {
        return frame::CopyOut(static_cast<LONG>(imports_.size()), pVal);
    }
    HRESULT get_ImportFile(LONG lIndex, BSTR* pbstrName) override {
        if (!pbstrName) return E_POINTER;
        *pbstrName = BSTR();
        if (imports_.empty()) return S_OK;
        if (!InList(imports_, lIndex)) return E_INVALIDARG;
        *pbstrName = imports_[static_cast<std::size_t>(lIndex)];
        return S_OK;
    }
    HRESULT RemoveImportFile(LONG lIndex) override {
        if (!InList(imports_, lIndex)) return E_INVALIDARG;
        imports_.erase(imports_.begin() + lIndex);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT AddImportFile(const BSTR& newVal) override {
        // No check is made for duplicate or empty names, and the order kept is the order of the
        // generated import lines.
        imports_.push_back(newVal);
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT RemoveAllImportFile() override {
        imports_.clear();
        m_fDirty = TRUE;
        return S_OK;
    }

    // Name, folder, a new copy of every style, the imports, the version;
    // the target keeps its ID.
    HRESULT Copy(IDispatch* pDispatch) override {
        ComPtr<ICssFile> target;
        HRESULT hr = CopyTarget(pDispatch, &target);
        if (FAILED(hr)) return hr;
        // Copying onto itself must stop here, because RemoveAllImportFile on the target would
        // clear imports_ before the loop below reads it.
        if (IsSameObject(target.get(), static_cast<ICssFile*>(this))) return S_OK;
        // All style copies are made before the target is touched, so a failed creation or copy
        // returns with the target unchanged.
        std::vector<ComPtr<IDispatch>> copies;
        for (const ComPtr<ICssStyle>& style : styles_) {
            ComPtr<IDispatch> copy;
            hr = CoCreateInstance(CLSID_CssStyle, nullptr, CLSCTX_ALL, IDispatch::kIid,
                                  copy.put_void());
            if (FAILED(hr)) return hr;
            hr = style->Copy(copy.get());
            if (FAILED(hr)) return hr;
            copies.push_back(std::move(copy));
        }
        target->put_FileName(m_FileName);
        target->put_SubFolder(m_SubFolder);
        target->RemoveAllCssStyle();
        for (const ComPtr<IDispatch>& copy : copies) target->AddCssStyle(copy.get());
        target->RemoveAllImportFile();
        for (const BSTR& name : imports_) target->AddImportFile(name);
        target->put_Version(m_Version);
        return S_OK;
    }

    HRESULT GetStyleString(BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        std::string out;
        for (const ComPtr<ICssStyle>& style : styles_) {
            BSTR rule;
            // Each rule is rendered for this file's sub-folder and appended with no separator.
            style->GetStyleString(m_SubFolder, &rule);
            out += rule.view();
        }
        *pbstrText = std::move(out);
        return S_OK;
    }
    HRESULT GetImportCssFileString(BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        std::string out;
        const std::string format = WebString(kIdsCssImport);
        // One formatted line per import name, in list order.
        for (const BSTR& name : imports_) AppendPrintf(out, format, {name.view()});
        *pbstrText = std::move(out);
        return S_OK;
    }
    HRESULT GenerateCssFile(BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        BSTR imports, rules;
        // In the generated sheet, the import text comes before the rules.
        GetImportCssFileString(&imports);
        GetStyleString(&rules);
        *pbstrText = imports.str() + rules.str();
        return S_OK;
    }
    HRESULT GetPathName(const BSTR& bstrFolder, BSTR* pbstrPath) override {
        if (!pbstrPath) return E_POINTER;
        *pbstrPath = SitePath(m_SubFolder.view(), m_FileName.view(), bstrFolder.view());
        return S_OK;
    }

    bool ChildrenDirty() {
        // Reports whether any style's storage is dirty.
        return AnyStorageDirty(styles_);
    }

    // The styles stand between the style count and the imports: one
    // storage each, numbered from 1. Load appends to the lists.
    HRESULT LoadFromStorage(IStorage* stg) {
        ComPtr<IStream> stm;
        HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
        if (FAILED(hr)) return hr;
        IStream* s = stm.get();
        // Reads follow WriteHead's order: ID, version, file name, then sub-folder.
        hr = frame::ReadInt(s, &m_ID);
        if (FAILED(hr)) return hr;
        // The counter is raised as soon as the ID is known, before any later read can fail.
        RaiseNextCssFileId(m_ID);
        if (FAILED(hr = frame::ReadInt(s, &m_Version))) return hr;
        if (FAILED(hr = frame::ReadString(s, &m_FileName))) return hr;
        // When the stored version is older, m_SubFolder keeps the value it had.
        if (Reaches(m_Version, kSubFolderFrom)) {
            if (FAILED(hr = frame::ReadString(s, &m_SubFolder))) return hr;
        }
        // Each style needs its storage: the first one missing ends the load.
        LONG styles = 0;
        // The second argument is zero here; each style's data lives in its own storage rather than
        // in this stream.
        if (FAILED(hr = frame::ReadCount(s, 0, &styles))) return hr;
        // Storage numbers start at 1, matching the numbers SaveToStorage assigns.
        for (LONG i = 1; i <= styles; ++i) {
            ComPtr<ICssStyle> style;
            hr = frame::LoadChildFromStorage(CLSID_CssStyle, frame::kNewest, stg,
                                             frame::ChildName(kStyleStorage, i), &style);
            if (FAILED(hr)) return hr;
            styles_.push_back(std::move(style));
        }
        LONG imports = 0;
        if (FAILED(hr = frame::ReadCount(s, kMinImportBytes, &imports))) return hr;
        for (LONG i = 0; i < imports; ++i) {
            BSTR name;
            if (FAILED(hr = frame::ReadString(s, &name))) return hr;
            imports_.push_back(std::move(name));
        }
        // A full load leaves the file clean; a failed load returns with the lists partly filled.
        m_fDirty = FALSE;
        return S_OK;
    }
    HRESULT SaveToStorage(IStorage* stg, BOOL) {
        // The current version is stamped before WriteHead, so the written head always carries
        // kWebVersion.
        m_Version = kWebVersion;
        ComPtr<IStream> stm;
        HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
        if (FAILED(hr)) return hr;
        IStream* s = stm.get();
        if (FAILED(hr = WriteHead(s))) return hr;
        if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(styles_.size())))) return hr;
        LONG number = 0;
        for (const ComPtr<ICssStyle>& style : styles_) {
            // Each style's ID is rewritten to its position, counting from 1, so that the ID names
            // its storage; after a removal, saving changes the later styles' IDs.
            style->put_ID(++number);
            hr = frame::SaveChildToStorage(style.get(), stg,
                                           frame::ChildName(kStyleStorage, number), TRUE);
            if (FAILED(hr)) return hr;
        }
        // Imports follow the style count, in the order LoadFromStorage reads them.
        if (FAILED(hr = frame::WriteInt(s, static_cast<LONG>(imports_.size())))) return hr;
        for (const BSTR& name : imports_) {
            if (FAILED(hr = frame::WriteString(s, name))) return hr;
        }
        return S_OK;
    }
    // The layout of an empty file; a failure ends the writing unreported.
    HRESULT InitNewStorage(IStorage* stg) {
        m_Version = kWebVersion;
        ComPtr<IStream> stm;
        if (!stg ||
            FAILED(stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put()))) {
            return S_OK;
        }
        // Writes the head and a style count of 0, then an import count of 0 only if both of those
        // worked.
        if (SUCCEEDED(WriteHead(stm.get())) && SUCCEEDED(frame::WriteInt(stm.get(), LONG{0}))) {
            frame::WriteInt(stm.get(), LONG{0});
        }
        return S_OK;
    }

  private:
    // Always writes the sub-folder, since each caller has set m_Version to kWebVersion first.
    HRESULT WriteHead(IStream* s) {
        HRESULT hr = frame::WriteInt(s, m_ID);
        if (SUCCEEDED(hr)) hr = frame::WriteInt(s, m_Version);
        if (SUCCEEDED(hr)) hr = frame::WriteString(s, m_FileName);
        if (SUCCEEDED(hr)) hr = frame::WriteString(s, m_SubFolder);
        return hr;
    }

    // Owned references in sheet order; index i is saved as storage number i + 1.
    std::vector<ComPtr<ICssStyle>> styles_;
    // Import names in the order they were added or loaded.
    std::vector<BSTR> imports_;
};

}  // namespace

FRAME_REGISTER_CLASS(CCssFile, "CssFile");

}  // namespace web::style
