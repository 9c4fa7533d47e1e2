#pragma once
// The library's registration entries (exported with C linkage), for setup
// programs and tests that load the library.
#include "com/classtable.h"

extern "C" {
// Writes every class of the library (CLSID, ProgID both ways, the library's
// path) into the settings store.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
}
