#pragma once
// Members of ICommandInfo: SELECT generation: the select list, table aliases, the FROM clause and
// joins. DISPIDs are the type library's; every list is implemented by the command class in its own
// source file under core/src/command/.

// CheckSQL answers 0 when the command can be generated, otherwise a check
// code. GetSQL answers the statement in one of the query forms: 0 to run,
// 1 to count rows, 2 for display (clauses on lines of their own), 4 with
// variable conditions kept as variable markers.
#define ICOMMANDINFO_SELECT_MEMBERS(X)                 \
    X(METHOD, 51, CheckSQL, SHORT nFlag, SHORT* pnRet) \
    X(METHOD, 52, GetSQL, SHORT nFlag, LONG fUpdate, BSTR* pbstrSQL)
