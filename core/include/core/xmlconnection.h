#pragma once
// The XML reader and writer the data object holds for exports and imports
// ("TOLQ.XmlConnection.1"): a document loaded from a file or text or built
// node by node, the field list that shows a loaded file's structure, and the
// values of the records chosen from it. Nodes are handed out as the DOM's
// node objects (xml/dispatch.h).
#include "core/guids.h"
#include "frame/dual.h"

#define IXMLCONNECTION_MEMBERS(X)                                                      \
    X(METHOD, 1, LoadXML, const BSTR& bstrXmlFile, VARIANT_BOOL* pfRet)                \
    X(METHOD, 2, GetFieldList, IDispatch** ppDispatch)                                 \
    X(METHOD, 3, Load, const BSTR& bstrXmlFile, VARIANT_BOOL* pfRet)                   \
    X(METHOD, 4, Close)                                                                \
    X(METHOD, 5, SetFieldList, LONG lRecordPos, const VARIANT& varFields, LONG* plRet) \
    X(METHOD, 6, GetValues, LONG lRecordPos, VARIANT* pvarValues)                      \
    X(METHOD, 7, GetLastError, BSTR* pbstrErr)                                         \
    X(PROP, 8, FileName, BSTR)                                                         \
    X(METHOD, 9, createElement, const BSTR& bstrName, IDispatch** ppDispatch)          \
    X(METHOD, 10, createAttribute, const BSTR& bstrName, IDispatch** ppDispatch)       \
    X(METHOD, 11, createComment, const BSTR& bstrName, IDispatch** ppDispatch)         \
    X(METHOD, 12, AppendRecord, IDispatch* pDispatch, LONG* pfRet)                     \
    X(METHOD, 13, Save, const BSTR& bstrFileName, LONG* pfRet)                         \
    X(METHOD, 14, GetRootElement, IDispatch** ppDispatch)                              \
    X(METHOD, 15, IsEmpty, LONG* pfRet)                                                \
    X(METHOD, 16, GetXml, BSTR* pbstrXml)                                              \
    X(METHOD, 17, createText, const BSTR& bstrName, IDispatch** ppDispatch)

FRAME_DUAL_INTERFACE(IXmlConnection, IXMLCONNECTION_MEMBERS);
FRAME_DISPATCH_TABLE(IXmlConnection, IXMLCONNECTION_MEMBERS)
