// The statement of a command (GetSQL2): its select, or for a union the
// selects of its members joined by their parameters.
#include "sql/unions.h"

#include "sql/select.h"

namespace sql {

void GenerateStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                       CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                       bool fileValid, Result& result) {
    // Already being generated further up: the reference that led back here
    // stays empty.
    if (guard.MetAgain(command.identity, CycleGuard::Stage::Statement, result)) return;
    CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Statement, &result);
    result.SetCheck(kCheckOk);
    result.unionCounter = 0;
    if (fileGiven && !fileValid) {
        result.sql.reset();  // not a command file
        return;
    }

    if (!command.unionQuery) {
        // The statement starts the union counter again.
        GenerateSelect(dialect, command, resolver, guard, form, forUpdate, result, 0);
        // A refused variable value, here or in a command it uses, and a
        // command that reaches itself make the statement fail as a whole.
        if (IsSharedRefusal(result.check)) result.sql.reset();
        return;
    }

    if (!fileValid) {
        result.sql.reset();  // a union needs the file of its members
        return;
    }
    std::string s;
    bool first = true;
    std::string pendingParam;
    LONG counter = 0;
    SHORT refused = kCheckOk;
    for (std::size_t i = 0; i < command.tables.size(); ++i) {
        const Table& table = command.tables[i];
        CommandRef member;
        if (table.present) member = resolver.FindCommand(table.orgName);
        if (member.kind != CommandRef::kCommand) {
            // A member that names no command is left out and reported.
            result.SetCheck(kCheckUnionMember);
            continue;
        }
        const OtherStatement select = resolver.MemberSelect(member, form, forUpdate, guard);
        if (IsSharedRefusal(select.check)) refused = select.check;
        if (!first) s += pendingParam + " ";
        s += View(select.sql);
        first = false;
        const std::string_view param =
            i < command.unionParams.size() ? View(command.unionParams[i]) : std::string_view();
        pendingParam = " \r\n" + std::string(param) + " \r\n";
        result.unionCounter = ++counter;
    }
    if (!View(command.orderBy).empty()) s += " ORDER BY " + std::string(View(command.orderBy));
    if (refused != kCheckOk) {
        // A member's refusal is the union's: without it the union would
        // read more rows than its members say.
        result.SetCheck(refused);
        result.sql.reset();
        return;
    }
    result.sql = std::move(s);
}

void GenerateRunStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                          CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                          bool fileValid, std::string_view lockClause, Result& result) {
    GenerateStatement(dialect, command, resolver, guard, form, forUpdate, fileGiven, fileValid,
                      result);
    if (!forUpdate && result.sql && !lockClause.empty()) result.sql->append(lockClause);
}

}  // namespace sql
