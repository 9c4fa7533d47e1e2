#pragma once
// The statement of a command (GetSQL2): its select, or for a union command the
// selects of its members joined by their parameters and ordered.
#include <string_view>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// fileGiven tells that the caller named a command file, fileValid that it
// is one; a union needs it for its members.
void GenerateStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                       CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                       bool fileValid, Result& result);

// The statement a run reads: GenerateStatement's, with the clause that reads
// without locks (the profile's, where the connection asks for it; empty
// for none) at its end unless it is read for update. A statement that
// cannot be built stays without one.
void GenerateRunStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                          CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                          bool fileValid, std::string_view lockClause, Result& result);

}  // namespace sql
