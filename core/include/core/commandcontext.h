#pragma once
// What a command asks of the database it is made for, while it builds a
// statement or takes a table: options, the answers of the security policy,
// the fixed conditions of alias tables and tables of the catalog. The data
// object answers it for a connection; a reader of command files without a
// connection and the tests answer it with objects of their own, without the
// whole data-object interface.
//
// A command reaches its context through the command file that holds it
// (CommandContextHolder): the context set on the file, else the file's data
// object when that answers one.
#include <optional>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/dispatch.h"
#include "com/unknown.h"
#include "core/fixedcondition.h"
#include "core/tableinfo.h"
#include "dbcommon/enums.h"

struct CommandContext : IUnknown {
    static constexpr IID kIid = MakeGuid("3E0B7C21-5D84-4F6A-9B1E-2C7A40D9E615");

    // Options of the statements built.
    virtual bool OuterJoinCondition() = 0;
    virtual bool OuterJoinSql92() = 0;
    virtual bool UseDefaultValue() = 0;
    // Whether a table added to a command is joined to the others by itself.
    virtual bool AutomaticJoin() = 0;
    // The identifier quote of the database; none when it does not know one.
    virtual std::optional<std::string> QuoteChar() = 0;

    // The policy: the owner of commands used as tables; whether the user may
    // read a table or one of its columns; whether the database takes a name
    // as a column name; the fixed conditions of a table.
    virtual std::string CommandOwnerName() = 0;
    virtual bool MayUseTable(const std::string& owner, const std::string& table) = 0;
    virtual bool MayUseColumn(const std::string& owner, const std::string& table,
                              const std::string& column) = 0;
    virtual bool AcceptsColumnName(const std::string& name) = 0;
    virtual std::vector<FixedCondition> AliasConditions(const std::string& owner,
                                                        const std::string& table) = 0;

    // The table of the catalog a command's table was taken from (owner name
    // and the table's name in the database); null when there is none.
    virtual ComPtr<ITableInfo> CatalogTable(const std::string& owner, const std::string& table) = 0;
    // A command of the file was renamed: the tables listed under its name
    // follow it.
    virtual void CommandRenamed(const std::string& oldName, const std::string& newName) = 0;

  protected:
    ~CommandContext() override = default;
};

// The command file as its commands see it: the context they are built in.
struct CommandContextHolder : IUnknown {
    static constexpr IID kIid = MakeGuid("9A5F2D18-7C63-4B0E-8E47-D1B36C0F2A94");

    // The context set on the holder, else its data object's; null when
    // neither is there.
    virtual ComPtr<CommandContext> Context() = 0;
    // Sets a context of its own, for a file without a data object; null
    // takes it off again.
    virtual void SetContext(CommandContext* context) = 0;

  protected:
    ~CommandContextHolder() override = default;
};

// A command's statement built with entered values given for this statement
// alone: the command's own entered values are neither read nor changed.
struct CommandStatements : IUnknown {
    static constexpr IID kIid = MakeGuid("C7146E03-2B9D-4A58-B0F1-6E8D35A9C472");

    // As GetSQL2, with the values as SetVariableItem takes them (separated
    // by TAB, in variable order); null when the statement cannot be built or
    // a value is refused.
    virtual BSTR StatementWith(SHORT form, LONG forUpdate, IDispatch* commandFile,
                               const BSTR& values) = 0;

  protected:
    ~CommandStatements() override = default;
};
