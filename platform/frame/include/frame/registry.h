#pragma once
// The classes of the library, each registered once by the source file that
// implements it, so that CoCreateInstance and the class's ProgID reach it.
#include <vector>

#include "com/guid.h"
#include "com/hresult.h"
#include "frame/object.h"

namespace frame {

struct ClassInfo {
    const CLSID* clsid;
    const char* progId;
    const char* name;  // coclass name
    HRESULT (*create)(REFIID riid, void** ppv);
    const char* threadingModel = "Apartment";
};

// Every class of the library, in registration order.
const std::vector<ClassInfo>& Classes();

struct ClassRegistrar {
    explicit ClassRegistrar(const ClassInfo& info);
};

// The type library the library's classes are declared in, registered with
// them.
struct TypeLibraryInfo {
    const GUID* libid;
    const char* name;
    WORD major;
    WORD minor;
};
struct TypeLibraryRegistrar {
    explicit TypeLibraryRegistrar(const TypeLibraryInfo& info);
};

}  // namespace frame

// Every class registers as apartment-threaded, described as "<coclass> Class".
// At namespace scope in the class's source file.
#define FRAME_REGISTER_CLASS(C, coclassName)              \
    static const ::frame::ClassRegistrar s_registrar_##C( \
        {&C::kClsid, C::kProgId, coclassName, &::frame::CreateInstance<C>})
// The same for a class that callers of any threading model may use directly
// ("Both").
#define FRAME_REGISTER_CLASS_BOTH(C, coclassName)         \
    static const ::frame::ClassRegistrar s_registrar_##C( \
        {&C::kClsid, C::kProgId, coclassName, &::frame::CreateInstance<C>, "Both"})

// At namespace scope in one source file of the library.
#define FRAME_TYPE_LIBRARY(libid, name, major, minor) \
    static const ::frame::TypeLibraryRegistrar s_typeLibrary({&(libid), name, major, minor})
