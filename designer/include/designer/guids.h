#pragma once
// Identifiers of the query designer control's type library. Fixed once: the
// program creates the control by its class identifier.
#include "base/types.h"
#include "com/guid.h"

inline constexpr GUID LIBID_VANTORLib = MakeGuid("43DF5F30-6C07-44D1-84B9-D0DB21193AD6");
inline constexpr CLSID CLSID_Vantor = MakeGuid("0A88B04D-BFC0-4DD1-B499-331CFABF28DC");
inline constexpr IID IID__DVantor = MakeGuid("F1B38FB3-0CE8-4FDE-897A-934AB77E0E99");
inline constexpr IID DIID__DVantorEvents = MakeGuid("761E1808-F008-4BAC-85C5-75FBDF1720D1");
inline constexpr IID IID_IFontDisp = MakeGuid("3A9EA1D3-C176-43AA-8307-455D227B13B5");
inline constexpr CLSID CLSID_StdFont = MakeGuid("A5FDEB90-A65B-4084-A520-308C3159B115");

// The type library's version, also the version of the persisted property set.
inline constexpr WORD kVantorLibMajor = 2;
inline constexpr WORD kVantorLibMinor = 0;
