#pragma once
// Nodes of the document object model handed to callers as IDispatch: what a
// caller walks a document with (name, type, text, children, attributes) and
// builds one with. Each object keeps its document alive, whoever else lets
// it go. Lists are taken when asked for and do not follow later changes.
#include <optional>

#include "com/guid.h"
#include "frame/dual.h"
#include "xml/dom.h"

inline constexpr IID IID_IXMLDOMNode = MakeGuid("3E5C9A71-0B42-4F6D-9C13-7A2E58D4B601");
inline constexpr IID IID_IXMLDOMNodeList = MakeGuid("3E5C9A71-0B42-4F6D-9C13-7A2E58D4B602");

#define IXMLDOMNODE_MEMBERS(X)                                                   \
    X(PROPGET, 1, nodeName, BSTR)                                                \
    X(PROPGET, 2, nodeType, LONG)                                                \
    X(PROPGET, 3, nodeTypeString, BSTR)                                          \
    X(PROP, 4, text, BSTR)                                                       \
    X(PROPGET, 5, parentNode, IDispatch*)                                        \
    X(PROPGET, 6, childNodes, IDispatch*)                                        \
    X(PROPGET, 7, attributes, IDispatch*)                                        \
    X(PROPGET, 8, xml, BSTR)                                                     \
    X(METHOD, 9, appendChild, IDispatch* newChild, IDispatch** outNewChild)      \
    X(METHOD, 10, cloneNode, VARIANT_BOOL deep, IDispatch** cloneRoot)           \
    X(METHOD, 11, selectNodes, const BSTR& queryString, IDispatch** resultList)  \
    X(METHOD, 12, selectSingleNode, const BSTR& queryString, IDispatch** result) \
    X(METHOD, 13, setAttribute, const BSTR& name, const BSTR& value)             \
    X(METHOD, 14, getAttribute, const BSTR& name, BSTR* value)

// The children of a node, its attributes, or the nodes a path selects.
#define IXMLDOMNODELIST_MEMBERS(X) \
    X(PROPGET, 1, length, LONG)    \
    X(METHOD, 2, item, LONG index, IDispatch** listItem)

FRAME_DUAL_INTERFACE(IXMLDOMNode, IXMLDOMNODE_MEMBERS);
FRAME_DUAL_INTERFACE(IXMLDOMNodeList, IXMLDOMNODELIST_MEMBERS);
FRAME_DISPATCH_TABLE(IXMLDOMNode, IXMLDOMNODE_MEMBERS)
FRAME_DISPATCH_TABLE(IXMLDOMNodeList, IXMLDOMNODELIST_MEMBERS)

namespace xml {

// The node as an object (null for a null node).
ComPtr<IDispatch> NodeDispatch(const Node& node);
// The node an object made by NodeDispatch stands for; none for any other
// object.
std::optional<Node> NodeOf(IUnknown* object);

}  // namespace xml
