#pragma once
// The checks of a command: whether its statement can be built (CheckSQL) and
// whether its rows can be written back to its one table (CanUpdate).
#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// CheckSQL: kCheckOk when the statement can be generated, otherwise the
// first check code that applies.
SHORT CheckCommand(const Dialect& dialect, const Command& command, Resolver& resolver, SHORT form);

// Commands used as tables or sub-queries lead back to this one, or to
// another command on the way.
bool HasCommandCycle(const Command& command, Resolver& resolver);

// CanUpdate: kUpdatable when the rows of the command can be written back to
// its one table, otherwise why not.
SHORT UpdateCheck(const Command& command);

}  // namespace sql
