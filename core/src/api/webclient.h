#pragma once
// The web-service client the API object hands its requests to in web-service
// mode. The client and its server are outside the system; this is the part of
// its interface the API object calls, in the interface's order, each member at
// its position as its DISPID. Every text travels as it is; the lists come back
// as texts, one item per line (CR LF), and the rows of a query as one text.
#include "com/bstr.h"
#include "com/guid.h"
#include "com/variant.h"
#include "frame/dual.h"

inline constexpr IID IID_IQorApiSvc = MakeGuid("5E2B8C71-3A4D-4F60-9B1E-7C2D8A9F0B34");
// The class a site registers under the ProgID; the API object finds it by the
// ProgID only.
inline constexpr CLSID CLSID_QorApiSvc = MakeGuid("0C6F4E2A-91B7-4D38-A5E0-6B3F1D2C8E47");
inline constexpr const char kQorApiSvcProgId[] = "QorApiWeb.QorApiSvc";

#define IQORAPISVC_MEMBERS(X)                                                                      \
    X(METHOD, 1, Connect, const BSTR& bstrServer, const BSTR& bstrUserID,                          \
      const BSTR& bstrPassword, const BSTR& bstrOption, BSTR* pbstrMessage, LONG* plRet)           \
    X(METHOD, 3, DBInfo, LONG lInfo, const BSTR& bstrName, BSTR* pbstrAnswer, LONG* plRet)         \
    X(METHOD, 4, QuerySQL, LONG lTrctl, const BSTR& bstrSQL, LONG* plColumns, BSTR* pbstrNames,    \
      BSTR* pbstrRows, BSTR* pbstrSizes, BSTR* pbstrTypes, BSTR* pbstrScales, LONG* plRows)        \
    X(PROPPUT, 6, DBKind, SHORT)                                                                   \
    X(PROPPUT, 8, RDBKind, SHORT)                                                                  \
    X(PROPPUT, 10, AcntName, BSTR)                                                                 \
    X(PROPPUT, 12, ConnectionID, BSTR)                                                             \
    X(PROPPUT, 14, RDBDir, BSTR)                                                                   \
    X(PROPPUT, 16, RDBWorkFile, BSTR)                                                              \
    X(PROPPUT, 18, RDBSchema, BSTR)                                                                \
    X(PROPPUT, 20, Server, BSTR)                                                                   \
    X(PROPPUT, 22, UserID, BSTR)                                                                   \
    X(PROPPUT, 24, Password, BSTR)                                                                 \
    X(PROPPUT, 26, Timeout, LONG)                                                                  \
    X(PROPPUT, 28, URL, BSTR)                                                                      \
    X(METHOD, 29, QueryPage, const BSTR& bstrSQL, LONG lFirstRow, LONG lPageSize, LONG* plColumns, \
      BSTR* pbstrNames, BSTR* pbstrRows, BSTR* pbstrSizes, BSTR* pbstrTypes, BSTR* pbstrScales,    \
      LONG* plEnd, LONG* plRows)                                                                   \
    X(PROPPUT, 31, ManagingFile, BSTR)                                                             \
    X(PROPPUT, 32, DateFormat, BSTR)                                                               \
    X(PROPPUT, 33, NumericExp, LONG)                                                               \
    X(PROPPUT, 34, DataTypeLevel, LONG)                                                            \
    X(PROPPUT, 35, ConnectTimeout, LONG)                                                           \
    X(PROPPUT, 36, QueryTimeout, LONG)                                                             \
    X(PROPPUT, 37, UpdateTimeout, LONG)

FRAME_DUAL_INTERFACE(IQorApiSvc, IQORAPISVC_MEMBERS);
FRAME_DISPATCH_TABLE(IQorApiSvc, IQORAPISVC_MEMBERS)
