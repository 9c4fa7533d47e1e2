#pragma once
// The ASP intrinsic objects a page hands its server components at page start,
// as far as QorWeb's components use them. The web host implements them; the
// components hold Request, Server and Application without calling them.
#include "frame/dual.h"
#include "web/guids.h"

// What an ASP page hands OnStartPage: its five scripting objects.
#define ISCRIPTINGCONTEXT_MEMBERS(X)    \
    X(PROPGET, 1, Request, IDispatch*)  \
    X(PROPGET, 2, Response, IDispatch*) \
    X(PROPGET, 3, Server, IDispatch*)   \
    X(PROPGET, 4, Session, IDispatch*)  \
    X(PROPGET, 5, Application, IDispatch*)
FRAME_DUAL_INTERFACE(IScriptingContext, ISCRIPTINGCONTEXT_MEMBERS);
FRAME_DISPATCH_TABLE(IScriptingContext, ISCRIPTINGCONTEXT_MEMBERS)

// The five objects in the order above, all or none: a component keeps them
// only when every one was handed over.
inline HRESULT TakeScriptingObjects(IScriptingContext* context, ComPtr<IDispatch> (&taken)[5]) {
    HRESULT hr = context->get_Request(taken[0].put());
    if (SUCCEEDED(hr)) hr = context->get_Response(taken[1].put());
    if (SUCCEEDED(hr)) hr = context->get_Server(taken[2].put());
    if (SUCCEEDED(hr)) hr = context->get_Session(taken[3].put());
    if (SUCCEEDED(hr)) hr = context->get_Application(taken[4].put());
    return hr;
}

// The page's response: buffering, content type, character set, headers,
// writing (text, or the bytes of a VT_UI1 array sent as they are) and ending.
#define IRESPONSE_MEMBERS(X)                                             \
    X(PROPPUT, 1, Buffer, VARIANT_BOOL)                                  \
    X(PROPPUT, 2, ContentType, BSTR)                                     \
    X(PROPPUT, 3, CharSet, BSTR)                                         \
    X(METHOD, 4, AddHeader, const BSTR& bstrName, const BSTR& bstrValue) \
    X(METHOD, 5, Write, const VARIANT& varText)                          \
    X(METHOD, 6, Clear)                                                  \
    X(METHOD, 7, Flush)                                                  \
    X(METHOD, 8, End)                                                    \
    X(METHOD, 9, BinaryWrite, const VARIANT& varData)
FRAME_DUAL_INTERFACE(IResponse, IRESPONSE_MEMBERS);
FRAME_DISPATCH_TABLE(IResponse, IRESPONSE_MEMBERS)

// The visitor's session: the code page its pages are written in.
#define ISESSIONOBJECT_MEMBERS(X) X(PROP, 1, CodePage, LONG)
FRAME_DUAL_INTERFACE(ISessionObject, ISESSIONOBJECT_MEMBERS);
FRAME_DISPATCH_TABLE(ISessionObject, ISESSIONOBJECT_MEMBERS)
