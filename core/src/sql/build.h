#pragma once
// The working state every builder of one statement shares: its inputs, the
// result it fills, and the names written in the dialect's quoting.
#include <string>
#include <string_view>
#include <vector>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

struct Build {
    Build(const Dialect& d, const Command& c, Resolver& r, CycleGuard& g, Result& out)
        : dialect(d),
          command(c),
          resolver(r),
          guard(g),
          result(out),
          unionCounter(c.unionCounter),
          variableItems(c.variableItems) {}

    const Dialect& dialect;
    const Command& command;
    Resolver& resolver;
    CycleGuard& guard;
    Result& result;
    // The command owner name while a statement is built: the command's, or
    // the default one when it has none.
    std::string commandOwner;
    // Numbers the statement's table aliases.
    LONG unionCounter;
    // The entered values as the conditions see them; padded with empty
    // values up to each variable that asks for one.
    std::vector<NullableText> variableItems;

    // The table of owner and name as FindTable looks it up for this dialect.
    const Table* FindTable(std::string_view owner, std::string_view table) const {
        return command.FindTable(owner, table, dialect.ownerless);
    }
};

// Owners are written unless empty, and never where names have no owners.
bool QualifiesOwner(const Dialect& dialect, std::string_view owner);
// The quoted owner (when written), "." and the quoted table, appended to out
// or as a text of its own.
void AppendQualifiedTableName(const Dialect& dialect, std::string& out, std::string_view owner,
                              std::string_view table);
std::string QualifiedTableName(const Dialect& dialect, std::string_view owner,
                               std::string_view table);
// alias "." quoted column.
std::string ColumnReference(const Dialect& dialect, std::string_view alias,
                            std::string_view column);
inline void AppendQuoted(const Dialect& dialect, std::string& out, std::string_view name);
// Splits a qualified name as QualifiedTableName wrote it (quotes taken off,
// doubled quotes undone); true when it had an owner part.
bool SplitQualifiedName(const Dialect& dialect, std::string_view name, std::string& owner,
                        std::string& table);
// The item's setting with codes outside their tables read as none (no
// setting: all none): the item's own when every code is in range, else a
// corrected copy in `scratch` (the texts are copied only then).
const Setting& SettingInRange(const Item& item, Setting& scratch);
// String literals of this type take the N prefix.
bool UsesNationalLiteral(const Dialect& dialect, DATA_TYPE type);

}  // namespace sql

#include "dbcommon/literals.h"

inline void sql::AppendQuoted(const Dialect& dialect, std::string& out, std::string_view name) {
    AppendQuotedName(out, name, dialect.quote);
}
