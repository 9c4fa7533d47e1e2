#pragma once
// INSERT, UPDATE and DELETE statements that write the edits of a result set
// back to the one table it comes from.
//
// No value reaches a statement unchecked: a value between quotes has every
// quote doubled, and a value written bare is a numeric literal. A value that
// cannot be written so refuses the statement: the builder answers the bare
// head ("INSERT INTO", "UPDATE", "DELETE FROM"), which the database rejects,
// so that nothing is changed by a statement that says something else than
// the user entered.
#include <string>
#include <vector>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// The result set whose edits are written, read column by column and record
// by record as the statement needs it.
class ResultRows {
  public:
    virtual ~ResultRows() = default;
    virtual LONG Columns() = 0;
    virtual std::string OwnerName(LONG column) = 0;
    virtual std::string TableName(LONG column) = 0;
    virtual std::string Name(LONG column) = 0;
    virtual DATA_TYPE Type(LONG column) = 0;
    virtual bool IsKey(LONG column) = 0;
    // A large object column; column -1 asks whether there is any.
    virtual bool IsLarge(LONG column) = 0;
    virtual bool ColumnModified(LONG column) = 0;
    virtual bool RecordColumnModified(LONG record, LONG column) = 0;
    virtual LONG Current() = 0;
    virtual LONG RecordCount() = 0;
    virtual bool IsInserted(LONG record) = 0;
    virtual bool IsDeleted(LONG record) = 0;
    // A record's value, its single quotes doubled by the result set.
    virtual NullableText Value(LONG record, LONG column) = 0;
    // The value as the record was read from the database (its key), quotes
    // doubled: what the user typed since never names the row.
    virtual NullableText ReadValue(LONG record, LONG column) = 0;
    // The set-wise update of a column: false when the column has none.
    struct UpdateValue {
        bool ok = false;
        SHORT op = 0;  // 1 to 6 of UpdateOperatorTexts, 0 none
        NullableText value;
    };
    virtual UpdateValue ColumnUpdateValue(LONG column) = 0;
};

// The statements; rows is null when the caller gave no result set. The
// result holds the statement and, for the set-wise forms, the condition
// check and the saved variable items the conditions leave behind.
void GenerateInsert(const Dialect& dialect, const Command& command, Resolver& resolver,
                    ResultRows* rows, SHORT flag, Result& result);
void GenerateDelete(const Dialect& dialect, const Command& command, Resolver& resolver,
                    ResultRows* rows, SHORT flag, SHORT mode, Result& result);
void GenerateUpdate(const Dialect& dialect, const Command& command, Resolver& resolver,
                    ResultRows* rows, SHORT flag, SHORT mode, Result& result);

// Cleans the tokens of a set-wise statement's conditions.
std::vector<std::string> TidySetWiseTokens(std::vector<std::string> tokens);

}  // namespace sql
