// Registering QorWeb's classes from the copy of the library the program
// runs with: its own DllRegisterServer writes them with its path.
#include "app/startup/servers.h"

#include <dlfcn.h>

#include "com/classtable.h"
#include "web/counters.h"
#include "web/guids.h"

namespace app {

namespace {

constexpr const char* kWebFileProgId = "QorWeb.QorWebFile";
using RegisterFunc = HRESULT (*)();

bool WebFileNamed() {
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(kWebFileProgId, &clsid)) && clsid == CLSID_QorWebFile;
}

}  // namespace

bool RegisterWebDocumentClass() {
    if (WebFileNamed()) return true;
    // The library that holds QorWeb's counters is QorWeb itself.
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(&web::g_lNextPageID), &info) || !info.dli_fname) {
        return false;
    }
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return false;
    auto registerServer = reinterpret_cast<RegisterFunc>(dlsym(library, "DllRegisterServer"));
    const bool registered = registerServer && SUCCEEDED(registerServer());
    dlclose(library);
    return registered && WebFileNamed();
}

}  // namespace app
