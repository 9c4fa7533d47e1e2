#pragma once
// The identifiers of the form control's type library, interfaces, control
// and property page, fixed once here for every user (the module's
// registration, the designer's creation by ProgID and the event sinks).
#include "com/guid.h"
#include "com/types.h"

namespace formctl {
inline constexpr GUID LIBID_VantorForm = MakeGuid("59C84954-6E8B-4126-AD5C-E1B36B2F9900");
inline constexpr IID DIID__DVantorForm = MakeGuid("59C84954-6E8B-4126-AD5C-E1B36B2F9901");
inline constexpr IID DIID__DVantorFormEvents = MakeGuid("59C84954-6E8B-4126-AD5C-E1B36B2F9902");
inline constexpr CLSID CLSID_VantorFormCtrl = MakeGuid("59C84954-6E8B-4126-AD5C-E1B36B2F9903");
inline constexpr CLSID CLSID_VantorFormPropPage = MakeGuid("59C84954-6E8B-4126-AD5C-E1B36B2F9904");
inline constexpr const char* kControlProgId = "TOLQ.VantorFormCtrl.1";
inline constexpr const char* kPageProgId = "VANTORFORM.VantorFormPropPage.1";
inline constexpr const char* kTypeLibName = "VANTORFORMLib";
inline constexpr WORD kTypeLibMajor = 2;
inline constexpr WORD kTypeLibMinor = 0;

// Event DISPIDs of _DVantorFormEvents.
inline constexpr DISPID kRecordChangeEvent = 1;
inline constexpr DISPID kRecordNumChangeEvent = 2;
inline constexpr DISPID kSelectChangeEvent = 3;
}  // namespace formctl
