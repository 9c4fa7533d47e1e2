#pragma once
// The Command component every reader of a page's command definition opens.
#include "com/unknown.h"
#include "web/pagegen.h"
#include "web/runtime/command.h"

namespace webpages {

// A Command component made through the class table with the page's command
// file and command (the displayed columns only with `visibleOnly`); never
// connected.
HRESULT OpenCommand(const PageSpec& page, ComPtr<ICommand>* out, bool visibleOnly = true);

}  // namespace webpages
