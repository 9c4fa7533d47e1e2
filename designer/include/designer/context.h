#pragma once
// What every concern of the control (running, output, logging on, command
// files, commands, edits, import, history, routing, macros) may ask of the
// control that owns it: the data object, the current command, the
// neighbours, and whether messages are shown. Each concern's own context
// adds the few answers only it needs; the control implements them all, and
// a concern's tests implement its context alone.
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

// Display modes of the control.
inline constexpr int kDisplayDesigner = 0;
inline constexpr int kDisplayGrid = 1;
inline constexpr int kDisplayForm = 2;
inline constexpr int kDisplayExcel = 3;

// The number of table colours; a table's place in its command beyond it
// takes them again.
inline constexpr int kTablePaletteSize = 8;

class ControlContext {
  public:
    virtual ~ControlContext() = default;
    // The data object; none before the control's initialisation.
    virtual IVantorData* Data() = 0;
    // The current command, or none.
    virtual ICommandInfo* Command() = 0;
    // The neighbours the initialisation handed the control; any member may
    // be missing.
    virtual Neighbours& Hosts() = 0;
    // DispMessage: the control shows its messages; otherwise every message
    // box answers its default unseen.
    virtual bool ShowsMessages() = 0;
};

}  // namespace designer
