#pragma once
// SELECT generation: the select of a command in a query form (GetSQL).
#include <optional>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// The select of a command in a query form; for user SQL the user's text.
// The result holds the statement, the condition check, the group flag, the
// saved variable items and what the conditions leave behind. unionCounter
// numbers the table aliases in place of the command's own counter.
void GenerateSelect(const Dialect& dialect, const Command& command, Resolver& resolver,
                    CycleGuard& guard, SHORT form, LONG forUpdate, Result& result,
                    std::optional<LONG> unionCounter = std::nullopt);

}  // namespace sql
