// Registering QorWeb's classes from the copy of the library the program
// runs with: its own DllRegisterServer writes them with its path.
#include "app/startup/servers.h"

#include "com/classtable.h"
#include "frame/registration.h"
#include "web/counters.h"
#include "web/guids.h"
#include "web/runtime/module.h"

namespace app {

namespace {

constexpr const char* kWebFileProgId = "QorWeb.QorWebFile";
constexpr const char* kWebCommandProgId = "QorWeb.Command";

bool Names(const char* progId, REFCLSID expected) {
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(progId, &clsid)) && clsid == expected;
}

bool WebFileNamed() {
    return Names(kWebFileProgId, CLSID_QorWebFile);
}

}  // namespace

bool RegisterWebDocumentClass() {
    if (WebFileNamed()) return true;
    // The library that holds QorWeb's counters is QorWeb itself.
    return SUCCEEDED(frame::RegisterLibraryOf(static_cast<const void*>(&web::g_lNextPageID))) &&
           WebFileNamed();
}

bool RegisterWebCommandClass() {
    if (Names(kWebCommandProgId, CLSID_Command)) return true;
    // Any exported function of QorWebRuntime names the library.
    return SUCCEEDED(frame::RegisterLibraryOf(
               reinterpret_cast<const void*>(&web::runtime::InstanceCount))) &&
           Names(kWebCommandProgId, CLSID_Command);
}

}  // namespace app
