#pragma once
// The spreadsheet control as an object of the class table: the dispatch
// interface _DQorExcelSheet served from a DISPID table. The object owns the
// control.
#include <memory>
#include <span>

#include "com/controlwindow.h"
#include "com/dispatch.h"
#include "com/unknown.h"
#include "exsht/exshtclass.h"
#include "exsht/exshtctrl.h"
#include "exsht/exshtguids.h"
#include "exsht/exshtwnd.h"

class CQorExcelSheetDispatch final
    : public ComImpl<DispatchImpl<CQorExcelSheetDispatch, IDispatch>, IControlWindow> {
  public:
    CQorExcelSheetDispatch() : ctrl_(std::make_unique<CQorExcelSheetCtrl>()) {
        ctrl_->SetDispatch(this);
    }
    ~CQorExcelSheetDispatch() override;

    static std::span<const DispEntry<CQorExcelSheetDispatch>> DispTable();
    // For the class table.
    static HRESULT Create(REFIID riid, void** ppv);

    CQorExcelSheetCtrl& Control() { return *ctrl_; }

    // IControlWindow: the container's child window of the control.
    HRESULT CreateControlWindow(CWnd* parent, UINT id, LONG x, LONG y, LONG cx, LONG cy) override;
    CWnd* GetControlWindow() override;
    HRESULT DestroyControlWindow() override;

  protected:
    // The dispatch interface's own identifier answers IDispatch.
    bool QueryExtraInterface(REFIID riid, void** ppv) override;

  private:
    std::unique_ptr<CQorExcelSheetCtrl> ctrl_;
    // Goes before the control it shows.
    std::unique_ptr<CQorExcelSheetWnd> wnd_;
};
