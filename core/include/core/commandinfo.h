#pragma once
// A command: one query definition of a command file. Its interface is the
// union of the member lists below, each implemented in its own source file.
#include "core/commandinfo/base.h"
#include "core/commandinfo/conditions.h"
#include "core/commandinfo/dml.h"
#include "core/commandinfo/forms.h"
#include "core/commandinfo/select.h"
#include "core/commandinfo/tables.h"
#include "core/commandinfo/variables.h"
#include "core/guids.h"
#include "frame/dual.h"

#define ICOMMANDINFO_MEMBERS(X)        \
    ICOMMANDINFO_BASE_MEMBERS(X)       \
    ICOMMANDINFO_FORMS_MEMBERS(X)      \
    ICOMMANDINFO_TABLES_MEMBERS(X)     \
    ICOMMANDINFO_SELECT_MEMBERS(X)     \
    ICOMMANDINFO_CONDITIONS_MEMBERS(X) \
    ICOMMANDINFO_VARIABLES_MEMBERS(X)  \
    ICOMMANDINFO_DML_MEMBERS(X)

FRAME_DUAL_INTERFACE(ICommandInfo, ICOMMANDINFO_MEMBERS);
FRAME_DISPATCH_TABLE(ICommandInfo, ICOMMANDINFO_MEMBERS)
