#pragma once
// The table and join dialogs the host's table commands open over the
// control's current command, shown through its dialog provider: removing
// tables, the list of joins, and a new join, which the join diagram adds
// when the dialog closes with OK. Their models are the join folder's, which
// defines these.
namespace designer {

class CVantorCtrl;

void ShowRemoveTablesDialog(CVantorCtrl& control);
void ShowJoinListDialog(CVantorCtrl& control);
void ShowNewJoinDialog(CVantorCtrl& control);

}  // namespace designer
