#pragma once
// The library's registration entries (exported with C linkage), for setup
// programs and tests that load the library.
#include "com/classtable.h"

extern "C" {
// S_OK when no object of the library lives and no lock is held on its class
// factories, S_FALSE otherwise.
HRESULT DllCanUnloadNow();
// Writes the library's type library and every class of the library (CLSID,
// ProgIDs, description, threading model, the library's absolute path) into
// the settings store.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
}

namespace frame {
// Runs the DllRegisterServer of the loaded library that holds address (a
// function or object of that library), so that the settings store names its
// classes with that library's path. The library's own answer, or
// E_UNEXPECTED when address lies in no loaded library with that entry.
HRESULT RegisterLibraryOf(const void* address);
}  // namespace frame
