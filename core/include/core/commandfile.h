#pragma once
// A command file: its header and its commands.
#include "core/frame/dual.h"
#include "core/guids.h"

#define ICOMMANDFILE_MEMBERS(X)

FRAME_DUAL_INTERFACE(ICommandFile, ICOMMANDFILE_MEMBERS);
