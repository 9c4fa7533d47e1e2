#pragma once
// Connection points: an object's outgoing (event) interfaces. A sink connects
// with Advise and receives a cookie; the object calls its sinks in the order
// they connected.
#include <initializer_list>
#include <vector>

#include "com/dispatch.h"
#include "com/unknown.h"

struct IConnectionPointContainer;

// One connection; the sink reference is owned (released with the struct).
struct CONNECTDATA {
    ComPtr<IUnknown> pUnk;
    DWORD dwCookie = 0;
};

struct IEnumConnections : IUnknown {
    static constexpr IID kIid = MakeGuid("B196B287-BAB4-101A-B69C-00AA00341D07");
    // S_OK when cConnections were fetched, S_FALSE when fewer remained.
    virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};

struct IConnectionPoint : IUnknown {
    static constexpr IID kIid = MakeGuid("B196B286-BAB4-101A-B69C-00AA00341D07");
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    // The sink must answer the point's interface (CONNECT_E_CANNOTCONNECT).
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie not connected.
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    // The connections in connection order, as they are at the call.
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID kIid = MakeGuid("B196B284-BAB4-101A-B69C-00AA00341D07");
    // CONNECT_E_NOCONNECTION when the object has no point for riid.
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

// A connection point for an event dispinterface, held as a member of the
// object that fires it (which implements IConnectionPointContainer). It
// shares the object's reference count, so a client holding the point keeps
// the object alive. Sinks answer the event interface with their IDispatch.
//
//     class CFoo : public ComImpl<IFoo, IConnectionPointContainer> {
//         ConnectionPoint events_{this, DIID__IFooEvents};
//         HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override {
//             return FindConnectionPointIn({&events_}, riid, pp);
//         }
//     };
class ConnectionPoint final : public IConnectionPoint {
  public:
    ConnectionPoint(IConnectionPointContainer* container, REFIID iid);
    ~ConnectionPoint() override;
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    const IID& iid() const { return iid_; }
    // The connections in connection order.
    std::vector<CONNECTDATA> Connections() const { return sinks_; }

    // Calls Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
    // params or no arguments, no result) on every sink in connection order.
    // Each sink's answer is ignored, so a failing sink does not stop the
    // others. A sink disconnected during the firing is not called after
    // that; a sink connected during the firing is called from the next
    // firing on. Never call it from the owner's destructor.
    void Fire(DISPID dispid, DISPPARAMS* params = nullptr);

  private:
    bool IsConnected(DWORD cookie) const;

    IConnectionPointContainer* container_;  // the owner; not counted (it owns us)
    IID iid_;
    std::vector<CONNECTDATA> sinks_;
    DWORD nextCookie_ = 1;
};

// FindConnectionPoint for an object with the given points.
HRESULT FindConnectionPointIn(std::initializer_list<ConnectionPoint*> points, REFIID riid,
                              IConnectionPoint** ppCP);
