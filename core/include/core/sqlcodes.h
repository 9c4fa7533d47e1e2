#pragma once
// The codes the command model's statement members answer and take, which
// callers in other libraries (the designer control, the drivers' command
// files) compare against: query forms, check codes, CanUpdate's answers, and
// the modes and flags of the DML members. Their values cross the automation
// interface, so they never change.
#include "base/types.h"

namespace sql {

// Query forms (nFlag of GetSQL and GetSQL2). Other values give the run form,
// except that only the run form puts entered values into a user SQL.
enum QueryForm : SHORT {
    kRunForm = 0,      // the statement to run
    kCountForm = 1,    // SELECT COUNT(*), without ORDER BY and lock hints
    kDisplayForm = 2,  // clauses on lines of their own
    kMarkerForm = 4,   // variable conditions stay variable markers
};

// Check codes: CheckSQL answers them, and generation leaves some of them
// behind as the command's condition check.
enum CheckCode : SHORT {
    kCheckOk = 0,
    kCheckGroupedBesidePlain = -3,    // grouped items beside plain displayed items
    kCheckAggregateBesidePlain = -5,  // aggregates beside plain items without grouping
    kCheckTooManyDistinct = -6,       // DISTINCT with more than 8 displayed items
    kCheckCountDistinct = -7,         // count form: DISTINCT with several displayed items
    kCheckCountGroupDistinct = -8,    // count form: grouped COUNT(DISTINCT …)
    kCheckDistinctTwice = -9,         // more than one use of DISTINCT
    kCheckJoinsApart = -11,           // the joined tables do not form one set
    kCheckParentheses = -12,          // parentheses do not balance
    kCheckVariableValue = -20,        // an entered value is no literal of its place
    kCheckCommandCycle = -21,         // a command reaches itself again
    kCheckUnionMember = -22,          // a union member names no command
    kCheckTooManyJoins = -82,         // more join slots than a command allows
    kCheckPolicy = 10026,             // the policy forbids a table or column
};

// CanUpdate's answers: why the rows of a command cannot be written back.
enum UpdateCode : SHORT {
    kUpdatable = 0,
    kUpdateJoinedOrCommandTable = -1,  // rows of joined tables or of another command
    kUpdateComputed = -2,              // an item with an operator
    kUpdateAggregated = -3,            // an item with a function
    kUpdateGrouped = -4,               // a grouped item
    kUpdateForeignReference = -5,      // a reference condition on another table
    kUpdateUserSql = -6,               // the statement is the user's own
};

// DML modes (nMode of GetUpdateSQL and GetDeleteSQL) and the flags of
// GetInsertSQL.
enum DmlMode : SHORT {
    kDmlCurrentRecord = 2,  // the current record with literal values
    kDmlLiterals = 10,      // never parameter markers
};
enum DmlFlag : SHORT {
    kDmlByRecords = 0,  // rows named by their update keys
    kDmlSetWise = 1,    // DELETE: rows of the command's conditions
    kInsertCurrentRecord = 2,
    kInsertForCaller = 10,  // the value list left to the caller
};

}  // namespace sql
