#pragma once
// State that must exist once per process although the object layer is a
// static library linked into several modules (the program and the shared
// libraries it loads): the per-thread error information and the class table.
// It lives in the small shared library platform_com_runtime.
#include <map>
#include <mutex>
#include <string>

#include "com/errorinfo.h"
#include "com/unknown.h"

namespace com_runtime {

// The calling thread's error information.
ComPtr<IErrorInfo>& ThreadErrorInfo();

struct ClassEntry {
    CLSID clsid;
    ComPtr<IUnknown> factory;
};

struct ClassTable {
    std::mutex mutex;
    DWORD nextCookie = 1;
    std::map<DWORD, ClassEntry> classes;     // by registration cookie
    std::map<std::string, void*> libraries;  // loaded serving libraries by path
};

ClassTable& Classes();

}  // namespace com_runtime
