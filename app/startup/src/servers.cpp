// Registering QorWeb's classes from the copy of the library the program
// runs with: its own DllRegisterServer writes them with its path.
#include "app/startup/servers.h"

#include "com/classtable.h"
#include "frame/registration.h"
#include "web/counters.h"
#include "web/guids.h"

namespace app {

namespace {

constexpr const char* kWebFileProgId = "QorWeb.QorWebFile";

bool WebFileNamed() {
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(kWebFileProgId, &clsid)) && clsid == CLSID_QorWebFile;
}

}  // namespace

bool RegisterWebDocumentClass() {
    if (WebFileNamed()) return true;
    // The library that holds QorWeb's counters is QorWeb itself.
    return SUCCEEDED(frame::RegisterLibraryOf(static_cast<const void*>(&web::g_lNextPageID))) &&
           WebFileNamed();
}

}  // namespace app
