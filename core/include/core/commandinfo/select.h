#pragma once
// Members of ICommandInfo: SELECT generation: the select list, table aliases, the FROM clause and joins.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_SELECT_MEMBERS(X)
