#pragma once
// The grid's automation: the dispatch interface _DVantorSheet served from a
// DISPID table, and the connection point of the events _DVantorSheetEvents.
#include <span>

#include "com/connection.h"
#include "com/dispatch.h"
#include "com/guid.h"
#include "com/unknown.h"

class CVantorSheetCtrl;

namespace sheet {
// Identifiers of the type library, the interfaces, the control and the page.
inline constexpr GUID LIBID_VantorSheet = MakeGuid("6B1E3C60-4F7A-4C1D-9E2B-3A51D0C7E201");
inline constexpr IID DIID__DVantorSheet = MakeGuid("6B1E3C61-4F7A-4C1D-9E2B-3A51D0C7E201");
inline constexpr IID DIID__DVantorSheetEvents = MakeGuid("6B1E3C62-4F7A-4C1D-9E2B-3A51D0C7E201");
inline constexpr CLSID CLSID_VantorSheetCtrl = MakeGuid("6B1E3C63-4F7A-4C1D-9E2B-3A51D0C7E201");
inline constexpr CLSID CLSID_VantorSheetPropPage = MakeGuid("6B1E3C64-4F7A-4C1D-9E2B-3A51D0C7E201");
inline constexpr const char* kControlProgId = "TOLQ.VantorSheetCtrl.1";
inline constexpr const char* kPageProgId = "VANTORSHEET.VantorSheetPropPage.1";
inline constexpr WORD kTypeLibMajor = 2;
inline constexpr WORD kTypeLibMinor = 0;

// Event DISPIDs.
inline constexpr DISPID kCaretChangeEvent = 1;
inline constexpr DISPID kRecordNumChangeEvent = 2;
}  // namespace sheet

class CVantorSheetDispatch final
    : public ComImpl<DispatchImpl<CVantorSheetDispatch, IDispatch>, IConnectionPointContainer> {
  public:
    explicit CVantorSheetDispatch(CVantorSheetCtrl* ctrl) : ctrl_(ctrl) {}

    static std::span<const DispEntry<CVantorSheetDispatch>> DispTable();

    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        return FindConnectionPointIn({&events_}, riid, ppCP);
    }

    void FireCaretChange(LONG col, LONG row);
    void FireRecordNumChange(LONG n);
    // The control is gone: every member answers E_UNEXPECTED.
    void Detach() { ctrl_ = nullptr; }
    CVantorSheetCtrl* Control() const { return ctrl_; }

  protected:
    // The dispatch interface's own identifier answers IDispatch.
    bool QueryExtraInterface(REFIID riid, void** ppv) override;

  private:
    CVantorSheetCtrl* ctrl_;
    ConnectionPoint events_{this, sheet::DIID__DVantorSheetEvents};
};
