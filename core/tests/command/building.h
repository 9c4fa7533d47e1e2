#pragma once
// A statement being built for a command, as its generating members build
// one: the command's snapshot and dialect, a resolver bound to its command
// file, and the result, which Finish writes back into the command. Tests use
// it to reach one builder of sql/ with a command made of objects.
#include <memory>

#include "command/commandinfo.h"
#include "command/resolver.h"
#include "sql/build.h"

namespace coretest {

struct Building {
    explicit Building(ICommandInfo* command)
        : impl(static_cast<CCommandInfo*>(command)),
          snapshot(impl->TakeSnapshot()),
          dialect(impl->MakeDialect()),
          resolver(*impl, impl->m_CommandFilePtr.Get().get()),
          b(dialect, *snapshot, resolver, guard, result) {
        // Values read by the conditions are added to those kept.
        result.savedVariableItems = snapshot->savedVariableItems;
    }
    void Finish() { impl->WriteBack(result); }

    CCommandInfo* impl;
    std::shared_ptr<sql::Command> snapshot;
    sql::Dialect dialect;
    CommandResolver resolver;
    sql::CycleGuard guard;
    sql::Result result;
    sql::Build b;
};

}  // namespace coretest
