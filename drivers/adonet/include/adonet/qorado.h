#pragma once
// The SQL Server bridge object of the library QorApi4AdoNet: coclass QorAdo
// with its one dual interface IQorAdo, declared once for the bridge, which
// implements it, and for the API object, which binds it for SQL Server.
//
// Every member answers S_OK and reports its outcome as a ZAN_RETURN_VALUE in
// its last argument; the text of a failure is read with GetError, as a
// driver's is read with ZanError. Texts are BSTRs both ways; each list comes
// back as a VARIANT holding a one-dimensional array with lower bound 0, which
// the caller owns. Time-outs are in seconds.
#include "com/bstr.h"
#include "com/guid.h"
#include "com/variant.h"
#include "frame/dual.h"

inline constexpr GUID LIBID_QorApi4AdoNetLib = MakeGuid("A30733E7-11A3-42BE-932E-7848B7900E53");
inline constexpr CLSID CLSID_QorAdo = MakeGuid("D73035D2-8969-4259-BE0B-B533A1F01FE8");
inline constexpr IID IID_IQorAdo = MakeGuid("D872AC4F-99CF-4259-8DB1-2C471CAAD9E5");

// The version-independent ProgID by which the API object creates the object.
inline constexpr const char kQorAdoProgId[] = "QorApi4AdoNet.QorAdo";

#define IQORADO_MEMBERS(X)                                                                   \
    X(METHOD, 1, Connect, const BSTR& bstrServer, const BSTR& bstrUserID,                    \
      const BSTR& bstrPassword, const BSTR& bstrOption, BSTR* pbstrDescription, LONG* pfRet) \
    X(METHOD, 2, Disconnect, LONG* pfRet)                                                    \
    X(METHOD, 3, DBInfo, LONG linfo, const BSTR& bstrName, VARIANT* pbstrInfo, LONG* plRet)  \
    X(PROP, 5, DBKind, SHORT)                                                                \
    X(PROPPUT, 22, ConnectTimeout, LONG)                                                     \
    X(PROPPUT, 23, QueryTimeout, LONG)                                                       \
    X(PROPPUT, 24, UpdateTimeout, LONG)                                                      \
    X(PROP, 11, MaxStringLength, LONG)                                                       \
    X(METHOD, 4, QuerySQL, LONG lTransaction, const BSTR& bstrSQL, VARIANT* pvaBuffer,       \
      VARIANT* pvColumn, VARIANT* pvType, VARIANT* pvScale, LONG* plRecNum, LONG* plRet)     \
    X(METHOD, 6, DirectSQL, const BSTR& bstrSQL, LONG* plRet)                                \
    X(METHOD, 7, Fetch, VARIANT* pvFetchData, LONG* plRet)                                   \
    X(METHOD, 8, Cancel, LONG* plRet)                                                        \
    X(METHOD, 9, Transact, LONG lKind, LONG* plRet)                                          \
    X(METHOD, 10, GetQuoteChar, BSTR* pbstrQuote, LONG* plRet)                               \
    X(METHOD, 25, SetLockFlag, LONG fLock)                                                   \
    X(METHOD, 26, GetError, LONG dwInfo, BSTR* bstrError, LONG* plRet)

FRAME_DUAL_INTERFACE(IQorAdo, IQORADO_MEMBERS);
FRAME_DISPATCH_TABLE(IQorAdo, IQORADO_MEMBERS)
