// A library that links the shared library: it sets and reads the flags the
// shared library keeps once per library.
#include "shared/csvfile.h"
#include "shared/iteminfo.h"

#define PROBE_PASTE2(a, b) a##b
#define PROBE_PASTE(a, b) PROBE_PASTE2(a, b)
#define PROBE_NAME(x) PROBE_PASTE(PROBE_PASTE(probe_, PROBE_SIDE), x)
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT void PROBE_NAME(_set)(int userSQL, int limit) {
    CItemInfo::SetUserSQL(userSQL);
    SetSelectValueImportLimit(limit);
}

PROBE_EXPORT int PROBE_NAME(_user_sql)() {
    return CItemInfo::IsUserSQL();
}

PROBE_EXPORT int PROBE_NAME(_limit)() {
    return GetSelectValueImportLimit();
}
