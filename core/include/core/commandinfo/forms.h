#pragma once
// Members of ICommandInfo: Forms of a command: data-entry and variable forms.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_FORMS_MEMBERS(X)
