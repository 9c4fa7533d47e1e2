// Data-entry forms: the form's own settings and its list of elements, in a
// storage form (elements in sub-storages "FormObject1" ...) and a stream
// form (elements inline after the form). The draw order of the elements is
// renumbered to the ranks 0, 1, 2 ... after every load and delete.
#include "core/forminfo.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "forms/formblock.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Version assumed until the owner hands down the file's (see the element).
constexpr SHORT kStartVersion = 0x1200;
// Fewest bytes an element takes in the stream form: the fields every
// version has, its strings null.
constexpr ULONG kMinObjectBytes = 138;

class CFormInfo final
    : public frame::Object<
          CFormInfo, IFormInfo, frame::ErrorInfo<IFormInfo>, frame::PersistStorageOf<CFormInfo>,
          frame::Events<CFormInfo, DIID__IFormInfoEvents>, frame::PersistStreamOf<CFormInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_FormInfo;
    static constexpr const char* kProgId = "TOLQ.FormInfo.1";

#define FORMINFO_FIELDS(F)                              \
    F(Type, SHORT, 0, Modify, Copy)                     \
    F(Name, BSTR, {}, Modify, Copy)                     \
    F(Title, BSTR, {}, Modify, Copy)                    \
    F(x, LONG, 0, Modify, Copy)                         \
    F(y, LONG, 0, Modify, Copy)                         \
    F(Width, LONG, 0, Modify, Copy)                     \
    F(Height, LONG, 0, Modify, Copy)                    \
    F(UseBitmap, LONG, 0, Modify, Copy)                 \
    F(BackColor, OLE_COLOR, 0, Modify, Copy)            \
    F(BitmapFileName, BSTR, {}, Modify, Copy)           \
    F(FixSize, LONG, 0, Modify, Copy)                   \
    F(AutoTab, LONG, 0, Modify, Copy)                   \
    F(Grid, SHORT, 0, Modify, Copy)                     \
    F(FileVersion, SHORT, kStartVersion, Plain, NoCopy) \
    F(New, LONG, 1, Plain, NoCopy)
    FRAME_FIELDS(IFormInfo, FORMINFO_FIELDS)

    CComPtrArray<IFormObject> m_Objects;

    // ---- the element list --------------------------------------------------

    HRESULT CreateObject(IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        ComPtr<IFormObject> item;
        if (FAILED(frame::CreateChild(CLSID_FormObject, &item)) || !item) return S_OK;
        *ppDispatch = item.detach();
        return S_OK;
    }
    HRESULT AddObject(IDispatch* pDispatch, LONG* plIndex) override {
        if (!plIndex) return E_POINTER;
        *plIndex = -1;
        if (m_Objects.GetSize() >= kMaxFormObjects) return S_OK;
        if (frame::ListAdd(m_Objects, pDispatch, plIndex)) m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT DeleteObject(LONG lIndex, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        if (frame::ListDelete(m_Objects, lIndex, pfRet)) {
            m_fDirty = TRUE;
            RenumberDrawOrder();
        }
        return S_OK;
    }
    HRESULT DeleteAllObjects() override {
        m_Objects.RemoveAll();
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT GetObjectNum(LONG* plObjectNum) override {
        return frame::ListCount(m_Objects, plObjectNum);
    }
    HRESULT GetObject(LONG lIndex, IDispatch** ppDispatch) override {
        return frame::ListGet(m_Objects, lIndex, ppDispatch);
    }
    HRESULT IsUsedID(ULONG dwID, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        for (IFormObject* item : m_Objects) {
            ULONG id = 0;
            if (item && SUCCEEDED(item->get_ID(&id)) && id == dwID) {
                *pfRet = 1;
                break;
            }
        }
        return S_OK;
    }

    HRESULT SetDirty(LONG fDirty) override {
        m_fDirty = fDirty;
        frame::SetDirtyAll(m_Objects, fDirty);
        return S_OK;
    }
    bool ChildrenDirty() {
        return frame::AnyDirty(m_Objects);
    }

    // Gives the elements the ranks of their draw order, 0 upwards; equal
    // values keep their list order. The list itself keeps its order.
    void RenumberDrawOrder() {
        std::vector<std::pair<SHORT, IFormObject*>> order;
        order.reserve(static_cast<std::size_t>(m_Objects.GetSize()));
        for (IFormObject* item : m_Objects) {
            SHORT drawOrder = 0;
            if (!item) continue;
            item->get_DrawOrder(&drawOrder);
            order.emplace_back(drawOrder, item);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        LONG rank = 0;
        for (auto& [drawOrder, item] : order) item->put_DrawOrder(static_cast<SHORT>(rank++));
    }

    // ---- copy --------------------------------------------------------------

    // The settings through the source's getters, then a copy of each of its
    // elements appended after those already held.
    LONG DuplicateFrom(IFormInfo* source) {
        ComPtr<IPersistStorage> persist;
        m_fDirty = SUCCEEDED(ComPtr<IFormInfo>(source).As(&persist)) && persist &&
                           persist->IsDirty() == S_OK
                       ? TRUE
                       : FALSE;
        DuplicateFields(source);
        LONG count = 0;
        source->GetObjectNum(&count);
        frame::AppendCopies(
            CLSID_FormObject, count, [&](LONG i, IDispatch** pp) { source->GetObject(i, pp); },
            m_Objects, kMaxFormObjects);
        return 1;
    }

    // ---- stored forms ------------------------------------------------------

    // The form's own fields, which both forms store first.
    static constexpr auto Settings() {
        using C = CFormInfo;
        return std::array{
            frame::Field<&C::m_Type>(),
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_Title>(),
            forms::PairField<&C::m_x, &C::m_y>(),
            forms::PairField<&C::m_Width, &C::m_Height>(),
            frame::Field<&C::m_UseBitmap>(),
            frame::Field<&C::m_BackColor>(),
            frame::Field<&C::m_BitmapFileName>(),
            frame::Field<&C::m_FixSize>(),
            frame::Field<&C::m_AutoTab>(),
            frame::Field<&C::m_Grid>(),
        };
    }
    // The stream form: the settings, the element count and the elements
    // inline; then the load settles the draw order and the flags.
    static std::span<const frame::Item<CFormInfo>> StreamRecord() {
        using C = CFormInfo;
        static constexpr auto record =
            forms::Join(Settings(), std::array{frame::Custom<&C::LoadObjects, &C::SaveObjects>(),
                                               frame::LoadStep<&C::FinishLoad>()});
        return record;
    }
    // The storage form's "Contents": the settings and the count; the
    // elements have sub-storages of their own.
    static std::span<const frame::Item<CFormInfo>> StorageRecord() {
        using C = CFormInfo;
        static constexpr auto record = forms::Join(
            Settings(), std::array{frame::Custom<&C::ReadStoredCount, &C::WriteCount>()});
        return record;
    }

    HRESULT LoadObjects(const frame::IoContext& ctx) {
        LONG count = 0;
        HRESULT hr = frame::ReadCount(ctx.stm, kMinObjectBytes, &count);
        if (FAILED(hr)) return hr;
        for (LONG i = 0; i < count; ++i) {
            if (m_Objects.GetSize() >= kMaxFormObjects) return E_FAIL;
            ComPtr<IFormObject> item;
            hr = frame::LoadChildFromStream(CLSID_FormObject, m_FileVersion, ctx.stm, &item);
            if (FAILED(hr)) return hr;
            m_Objects.Add(item.get());
        }
        return S_OK;
    }
    HRESULT SaveObjects(const frame::IoContext& ctx) {
        HRESULT hr = WriteCount(ctx);
        if (FAILED(hr)) return hr;
        return frame::SaveChildrenToStream(m_Objects, ctx.stm, ctx.clearDirty);
    }
    HRESULT WriteCount(const frame::IoContext& ctx) {
        return frame::WriteInt(ctx.stm, m_Objects.GetSize());
    }
    HRESULT ReadStoredCount(const frame::IoContext& ctx) {
        m_storedCount = 0;
        return frame::ReadCount(ctx.stm, 0, &m_storedCount);
    }
    HRESULT LoadChildren(IStorage* stg, SHORT version) {
        for (LONG i = 0; i < m_storedCount; ++i) {
            if (m_Objects.GetSize() >= kMaxFormObjects) return E_FAIL;
            ComPtr<IFormObject> item;
            HRESULT hr = frame::LoadChildFromStorage(CLSID_FormObject, version, stg,
                                                     frame::ChildName("FormObject", i + 1), &item);
            if (FAILED(hr)) return hr;
            m_Objects.Add(item.get());
        }
        return FinishLoad({});
    }
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        LONG number = 0;
        for (IFormObject* item : m_Objects) {
            if (!item) return E_POINTER;
            HRESULT hr = frame::SaveChildToStorage(
                item, stg, frame::ChildName("FormObject", ++number), sameAsLoad);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    HRESULT FinishLoad(const frame::IoContext&) {
        RenumberDrawOrder();
        SetDirty(FALSE);
        m_New = 0;
        return S_OK;
    }

    // A save that went through leaves the form no longer new.
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
        HRESULT hr = Object::SaveToStorage(stg, sameAsLoad);
        if (SUCCEEDED(hr)) m_New = 0;
        return hr;
    }
    HRESULT SaveToStream(IStream* stm, BOOL clearDirty) {
        HRESULT hr = Object::SaveToStream(stm, clearDirty);
        if (SUCCEEDED(hr)) m_New = 0;
        return hr;
    }

  private:
    LONG m_storedCount = 0;  // elements the storage form announces
};

}  // namespace

FRAME_REGISTER_CLASS(CFormInfo, "FormInfo");
