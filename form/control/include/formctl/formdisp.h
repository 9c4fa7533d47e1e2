#pragma once
// The form control as an object of the class table: the dispatch interface
// _DVantorForm served from a DISPID table, the connection point of the
// events _DVantorFormEvents, and the control's window for its container.
// The object owns the control.
#include <memory>
#include <span>

#include "com/connection.h"
#include "com/controlwindow.h"
#include "com/dispatch.h"
#include "com/unknown.h"
#include "formctl/formctrl.h"
#include "formctl/formguids.h"

class CVantorFormDispatch final : public ComImpl<DispatchImpl<CVantorFormDispatch, IDispatch>,
                                                 IConnectionPointContainer, IControlWindow>,
                                  private formctl::FormEvents {
  public:
    CVantorFormDispatch();
    ~CVantorFormDispatch() override;

    static std::span<const DispEntry<CVantorFormDispatch>> DispTable();
    // For the class table.
    static HRESULT Create(REFIID riid, void** ppv);

    CVantorFormCtrl& Control() { return *ctrl_; }

    // A container's verb: the properties verb shows the property page
    // (dialog 108) over this object; the primary verb does nothing.
    HRESULT DoVerb(LONG verb);

    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        return FindConnectionPointIn({&events_}, riid, ppCP);
    }

    // IControlWindow
    HRESULT CreateControlWindow(CWnd* parent, UINT id, LONG x, LONG y, LONG cx, LONG cy) override;
    CWnd* GetControlWindow() override;
    HRESULT DestroyControlWindow() override;

  protected:
    // The dispatch interface's own identifier answers IDispatch.
    bool QueryExtraInterface(REFIID riid, void** ppv) override;

  private:
    // formctl::FormEvents
    void RecordChange(LONG record) override;
    void RecordNumChange(LONG count) override;
    void SelectChange() override;

    std::unique_ptr<CVantorFormCtrl> ctrl_;
    ConnectionPoint events_{this, formctl::DIID__DVantorFormEvents};
};

namespace formctl {
// Writes the control's class and ProgID into the settings store with this
// library's path unless the store names it already; true when it does
// afterwards.
bool RegisterFormControlClass();
}  // namespace formctl
