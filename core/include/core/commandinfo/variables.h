#pragma once
// Members of ICommandInfo: run-time variables, date and time markers, union queries, format strings, table lookup and commands used as tables.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_VARIABLES_MEMBERS(X)
