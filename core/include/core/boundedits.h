#pragma once
// Record edits whose values are bound to the markers of one prepared
// statement, as the designer's result edits and the web Command's edits both
// run them: the statement is prepared once, the columns are bound with the
// lengths the database kind wants, and it runs once per record with that
// record's texts. Values never become part of the statement's text.
#include <functional>
#include <string>
#include <vector>

#include "core/dbprofile.h"
#include "core/querydata.h"
#include "core/vantordata.h"

namespace sql {

// Whether edits of the kind bind their values: the driver binds, and no
// large object among the result's columns makes it take literals.
bool BindsEditValues(const Profile& profile, IQueryData* result);

// Prepares `statement`, binds `columns` of `result` as its parameters and
// executes it once for each of `records` with the record's texts; `executed`
// hears the rows of each execution. The statement is let go at the end, also
// after a failure. Answers the driver's code (ZAN_OK when every record ran).
LONG RunBoundRecords(IQorApi* api, TRCTL_KIND trctl, const Profile& profile,
                     const std::string& statement, IQueryData* result,
                     const std::vector<LONG>& columns, const std::vector<LONG>& records,
                     const std::function<void(LONG)>& executed);

}  // namespace sql
