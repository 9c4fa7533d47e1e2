#pragma once
// The SQL dialog's model as the control fills it for EditSQL and EditSQL2:
// the statement of the current mode with what the dialog shows beside it.
// The dialog hands the edited statement back in `sql`.
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

class CVantorCtrl;

inline constexpr UINT kSqlDialogTemplate = 183;

struct SqlDialogModel final : DialogModel {
    std::string sql;
    std::string commandName;
    // The command's tables in its order: "owner.table", or the table alone
    // when the owner is empty.
    std::vector<std::string> tables;
    SHORT mode = 0;
    SHORT dbKind = 0;
    SHORT rdbKind = 0;
    bool designView = false;  // the design panes are shown
    bool canRun = false;      // the unusable-items flag is clear
    bool canEdit = false;     // the user may run SELECT statements
    bool useTableNameMap = true;
    CVantorCtrl* control = nullptr;
    ComPtr<IVantorData> data;
    ComPtr<ICommandInfo> command;
};

}  // namespace designer
