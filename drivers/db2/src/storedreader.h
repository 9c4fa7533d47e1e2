#pragma once
// The reader of stored commands the module runs with: the command files the
// drivers share (flat files read by the frame, compound files through the
// library given), turned into what the driver executes.
#include "db2driver.h"
#include "zan/flatfiles.h"

namespace db2 {

// A reader over the frame's preparation of stored commands. The functions
// of `compound` must outlive the reader.
CommandReader StoredCommandReader(const zan::CompoundFiles& compound);

}  // namespace db2
