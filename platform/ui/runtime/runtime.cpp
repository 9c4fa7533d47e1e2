/*
 * Returns the process's one State, made on first call and never deleted.
 */
#include "runtime.h"

namespace ui_runtime {

State& Get() {
    static State* state = new State;
    return *state;
}

}  // namespace ui_runtime
