#pragma once
// Members of ICommandInfo: conditions, grouping, ordering and locks; condition text, sub-queries, condition history and reference conditions.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_CONDITIONS_MEMBERS(X)
