#pragma once
// The Qt views of the output and export dialogs, the application pages, the
// user-application dialog and the "HTML書式" pages.

#include <vector>

class CQorModal;
class QGridLayout;
class QWidget;

namespace app {

// Puts the panels' views in one cell of the grid, shown one at a time as
// each panel's state says.
void AddPanels(QGridLayout* grid, const std::vector<CQorModal*>& panels, QWidget* parent);

// Registers the views with the program's dialog runner.
void InstallOutputViews();

}  // namespace app
