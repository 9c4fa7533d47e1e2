#pragma once
// The modal dialogs the host's table and join commands open, as models the
// dialog provider shows: the remove-tables dialog, the list of joins, the
// edit-one-join dialog and the comment dialog (its comment travels as the
// request's first text and comes back as the answer's first text).
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

class CVantorCtrl;

inline constexpr UINT kIddDeleteTable = 175;
inline constexpr UINT kIddJoin = 220;
inline constexpr UINT kIddJoinInfo = 231;
inline constexpr UINT kIddComment = 233;

// Removes the chosen tables of the command through the table window.
class CDeleteTableDlg final : public DialogModel {
  public:
    CDeleteTableDlg(bool nameMap, CVantorCtrl* control) : nameMap(nameMap), control(control) {}
    bool nameMap;
    CVantorCtrl* control;
    ComPtr<IVantorData> data;
    ComPtr<ICommandInfo> command;
};

// Lists the command's joins.
class CJoinInfoDlg final : public DialogModel {
  public:
    CJoinInfoDlg(ComPtr<ICommandInfo> command, CVantorCtrl* control)
        : command(std::move(command)), control(control) {}
    ComPtr<ICommandInfo> command;
    CVantorCtrl* control;
};

// Edits one join of the command; GetJoin gives the chosen one after OK.
class CJoinDlg final : public DialogModel {
  public:
    CJoinDlg(ComPtr<ICommandInfo> command, bool flag, bool nameMap)
        : command(std::move(command)), flag(flag), nameMap(nameMap) {}
    ComPtr<ICommandInfo> command;
    bool flag;
    bool nameMap;
    JoinSpec join;
    const JoinSpec& GetJoin() const { return join; }
};

}  // namespace designer
