#include "runtime.h"

namespace com_runtime {

ComPtr<IErrorInfo>& ThreadErrorInfo() {
    thread_local ComPtr<IErrorInfo> slot;
    return slot;
}

ClassTable& Classes() {
    // Never destroyed: factories of unloaded modules must not be released
    // after those modules' code is gone at process exit.
    static ClassTable* table = new ClassTable;
    return *table;
}

}  // namespace com_runtime
