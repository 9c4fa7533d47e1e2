/*
 * Implements one connection point of a container. Advise queries a sink for the point's interface
 * and stores it under a nonzero cookie, Unadvise removes it, and Fire calls every stored sink
 * through IDispatch::Invoke. The point keeps no reference count of its own: AddRef and Release go
 * to the container, so references to the point are counted on the container. EnumConnections hands
 * out a CEnumConnections over a copy of the sink list, so later Advise or Unadvise calls do not
 * change an enumeration already handed out.
 */
#include "com/connection.h"

#include <algorithm>

namespace {

// Enumerator over its own vector of CONNECTDATA, with a read position pos_ from 0 to
// items_.size().
class CEnumConnections final : public ComImpl<IEnumConnections> {
  public:
    explicit CEnumConnections(std::vector<CONNECTDATA> items, std::size_t pos = 0)
        : items_(std::move(items)), pos_(pos) {}

    HRESULT Next(ULONG n, CONNECTDATA* rgcd, ULONG* pcFetched) override {
        // pcFetched may be null only when exactly one item is asked for. With 3 items, pos_ 1 and
        // n 5, two items are copied, *pcFetched is 2 and the result is S_FALSE.
        if (!rgcd || (!pcFetched && n != 1)) return E_POINTER;
        ULONG fetched = 0;
        while (fetched < n && pos_ < items_.size()) rgcd[fetched++] = items_[pos_++];
        if (pcFetched) *pcFetched = fetched;
        return fetched == n ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG n) override {
        // Skipping past the end leaves pos_ at the end and reports S_FALSE; with 2 items left,
        // Skip(5) moves by 2.
        std::size_t left = items_.size() - pos_;
        pos_ += std::min<std::size_t>(n, left);
        return n <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        pos_ = 0;
        return S_OK;
    }
    // The clone gets its own copy of the items and the current position, so the two advance
    // independently.
    HRESULT Clone(IEnumConnections** ppEnum) override {
        if (!ppEnum) return E_POINTER;
        *ppEnum = MakeComObject<CEnumConnections>(items_, pos_).detach();
        return S_OK;
    }

  private:
    std::vector<CONNECTDATA> items_;
    std::size_t pos_;
};

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID iid)
    : container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // Only IUnknown and IConnectionPoint are answered here; the IUnknown returned is this point's,
    // not the container's.
    if (riid == IID_IUnknown || riid == IConnectionPoint::kIid) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() {
    return container_->AddRef();
}

ULONG ConnectionPoint::Release() {
    return container_->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
    if (!pIID) return E_POINTER;
    *pIID = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC) return E_POINTER;
    *ppCPC = container_;
    container_->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (!pdwCookie) return E_POINTER;
    *pdwCookie = 0;
    if (!pUnkSink) return E_POINTER;
    // Keep the sink's event interface (for a dispinterface, its IDispatch).
    void* p = nullptr;
    // The queried reference is attached without another AddRef, so CONNECTDATA owns exactly the
    // one reference QueryInterface gave.
    if (FAILED(pUnkSink->QueryInterface(iid_, &p)) || !p) return CONNECT_E_CANNOTCONNECT;
    CONNECTDATA cd;
    cd.pUnk.attach(static_cast<IUnknown*>(p));
    cd.dwCookie = nextCookie_++;
    if (nextCookie_ == 0) nextCookie_ = 1;  // 0 is never a cookie
    *pdwCookie = cd.dwCookie;
    sinks_.push_back(std::move(cd));
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
    auto it = std::find_if(sinks_.begin(), sinks_.end(),
                           [&](const CONNECTDATA& cd) { return cd.dwCookie == dwCookie; });
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    // Released after the erase, so a sink's destructor that calls back into
    // this point sees a consistent list.
    ComPtr<IUnknown> released = std::move(it->pUnk);
    sinks_.erase(it);
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = MakeComObject<CEnumConnections>(sinks_).detach();
    return S_OK;
}

bool ConnectionPoint::IsConnected(DWORD cookie) const {
    return std::any_of(sinks_.begin(), sinks_.end(),
                       [&](const CONNECTDATA& cd) { return cd.dwCookie == cookie; });
}

void ConnectionPoint::Fire(DISPID dispid, DISPPARAMS* params) {
    if (sinks_.empty()) return;
    // The snapshot holds each sink, and the owner is held, so a sink that
    // disconnects or drops the last reference to the owner during its call
    // destroys nothing still in use.
    std::vector<CONNECTDATA> snapshot = sinks_;
    ComPtr<IConnectionPointContainer> owner(container_);
    DISPPARAMS none;
    for (const CONNECTDATA& cd : snapshot) {
        // A sink unadvised by an earlier sink in this loop is skipped. Sinks advised during the
        // loop are not in the snapshot and are first called on the next Fire.
        if (!IsConnected(cd.dwCookie)) continue;
        // The stored pointer came from QueryInterface for iid_, so this cast holds only for points
        // whose interface derives from IDispatch. Invoke's result is ignored, so a failing sink
        // does not stop the others.
        auto* sink = static_cast<IDispatch*>(cd.pUnk.get());
        if (!sink) continue;
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                     params ? params : &none, nullptr, nullptr, nullptr);
    }
}

HRESULT FindConnectionPointIn(std::initializer_list<ConnectionPoint*> points, REFIID riid,
                              IConnectionPoint** ppCP) {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (ConnectionPoint* cp : points) {
        if (cp && cp->iid() == riid) {
            // The first point whose interface matches wins and null entries are skipped. The
            // AddRef reaches the owning container.
            cp->AddRef();
            *ppCP = cp;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}
