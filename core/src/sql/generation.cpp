// The guard against commands that lead back to themselves.
#include "sql/generation.h"

#include <algorithm>

namespace sql {

// Each Entry pushes a frame and its destructor pops the last one, so the frames mirror the nesting
// of live entries.
CycleGuard::Entry::Entry(CycleGuard& guard, const void* command, Stage stage, Result* result)
    : guard_(guard) {
    guard_.frames_.push_back({command, stage, result});
}

CycleGuard::Entry::~Entry() {
    guard_.frames_.pop_back();
}

bool CycleGuard::Active(const void* command, Stage stage) const {
    return std::any_of(frames_.begin(), frames_.end(),
                       [&](const Frame& f) { return f.command == command && f.stage == stage; });
}

// On a repeat, every frame of that command that has a result gets the cycle check, and this
// result's statement is emptied.
bool CycleGuard::MetAgain(const void* command, Stage stage, Result& result) {
    if (!Active(command, stage)) return false;
    ReportCycle(command);
    result.SetCheck(kCheckCommandCycle);
    result.sql = std::string();
    return true;
}

void CycleGuard::ReportCycle(const void* command) {
    for (const Frame& f : frames_)
        if (f.command == command && f.result) f.result->SetCheck(kCheckCommandCycle);
}

}  // namespace sql
