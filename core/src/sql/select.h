#pragma once
// SELECT generation: the statement of a command (GetSQL and GetSQL2) and the
// checks that tell the editors whether one can be built (CheckSQL).
#include "sql/dialect.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// The select of a command in a query form (GetSQL); for user SQL the
// user's text. The result holds the statement, the condition check, the
// group flag, the saved variable items and what the conditions leave behind.
void GenerateSelect(const Dialect& dialect, const Command& command, Resolver& resolver,
                    CycleGuard& guard, SHORT form, LONG forUpdate, Result& result);

// The statement of a command (GetSQL2): its select, or for a union the
// selects of its members joined by their parameters. fileGiven tells that
// the caller named a command file, fileValid that it is one.
void GenerateStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                       CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                       bool fileValid, Result& result);

// CheckSQL: 0 when the statement can be generated, otherwise the first
// check code that applies.
SHORT CheckCommand(const Dialect& dialect, const Command& command, Resolver& resolver, SHORT form);

// Commands used as tables or sub-queries lead back to this one, or to
// another command on the way.
bool HasCommandCycle(const Command& command, Resolver& resolver);

}  // namespace sql
