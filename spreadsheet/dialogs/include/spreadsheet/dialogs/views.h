#pragma once
// The format dialogs on Qt: each model's view in Qt layouts, the font
// pickers and colour buttons of the shared libraries lent into them.
#include <memory>

#include "ui/dialogs.h"

class QDialog;
class QWidget;

namespace ssdlg {

// The dialog of a template over its model, not yet shown; null for a
// template or model these views do not know.
std::unique_ptr<QDialog> MakeFormatDialog(UINT templateId, ui::DialogModel& model,
                                          QWidget* parent = nullptr);

// Registers the views with a registry: each runs its dialog modally.
void RegisterFormatDialogViews(ui::DialogRegistry& registry);

}  // namespace ssdlg
