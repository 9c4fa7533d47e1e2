#pragma once
// The parameter block of one fetch, output or export run: what the run
// works on, taken when the run starts, so that later changes to the
// control's current command or output settings do not reach a running one.
#include <string>

#include "core/outputinfo.h"
#include "core/querydata.h"

namespace designer {

// The ranges of a run that covers every record and column.
inline constexpr int kFetchAll = -1;

// Kinds of run a parameter block stands for.
inline constexpr BYTE kFetchRun = 0;
inline constexpr BYTE kFetchExport = 1;

struct CFetchParam {
    // The current command's CommandName.
    std::string commandName;
    // The output settings of the run (the temporary ones when set, else the
    // command's own).
    ComPtr<IOutputInfo> output;
    // The data object's current result set.
    ComPtr<IQueryData> result;
    // kFetchRun, or kFetchExport for an export.
    BYTE flag = kFetchRun;
    // The records and columns to send, each kFetchAll for all of them.
    int firstRecord = kFetchAll;
    int lastRecord = kFetchAll;
    int firstColumn = kFetchAll;
    int lastColumn = kFetchAll;
};

}  // namespace designer
