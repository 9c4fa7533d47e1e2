#pragma once
// Members of ICommandInfo: Tables, setting items, joins, outer joins and the lists of a command.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_TABLES_MEMBERS(X)
