#pragma once
// Members of ICommandInfo: INSERT, UPDATE and DELETE generation.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_DML_MEMBERS(X)
