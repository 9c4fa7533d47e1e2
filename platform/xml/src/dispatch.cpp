// Nodes as objects. A failing DOM operation answers its code with its text
// as the thread's error information.
#include "xml/dispatch.h"

#include <vector>

#include "com/errorinfo.h"

namespace xml {

namespace {

// Answers what the object stands for, to this library only.
struct INodeHandle : IUnknown {
    // Only NodeObject derives from INodeHandle, so NodeOf asks for this IID to tell objects made
    // by NodeDispatch from any other object.
    static constexpr IID kIid = MakeGuid("3E5C9A71-0B42-4F6D-9C13-7A2E58D4B6FF");
    virtual const Node& Handle() const = 0;
};

// Sends late-bound calls to the dual interface I: both the name lookup and Invoke go through the
// one table FRAME_DISPATCH_TABLE builds for I, so the numbers in the member macros are the DISPIDs
// callers see.
template <class I>
class DispatchOf : public I {
  public:
    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT count, LCID,
                          DISPID* ids) override {
        return DispTableGetIDsOfNames<I>(frame::DispatchTable<I>(), riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override {
        return DispTableInvoke<I>(frame::DispatchTable<I>(), *static_cast<I*>(this), id, riid,
                                  flags, params, result, excepInfo, argErr);
    }
};

// Runs a DOM operation and maps its exceptions to HRESULTs: a DomError gives its own code, with
// its text reported as error information for iid, and bad_alloc gives E_OUTOFMEMORY. Any other
// exception is not caught here.
template <class F>
HRESULT Guarded(REFIID iid, F f) {
    try {
        f();
        return S_OK;
    } catch (const DomError& e) {
        return ReportError(iid, "XML", e.what(), e.code());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

class NodeList final
    : public ComImpl<DispatchOf<IXMLDOMNodeList>, SupportErrorInfoImpl<IXMLDOMNodeList>> {
  public:
    // The nodes are taken when the list is made, so later tree changes do not show in length or
    // item; each Node held here keeps its document alive.
    explicit NodeList(std::vector<Node> nodes) : nodes_(std::move(nodes)) {}

    HRESULT get_length(LONG* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<LONG>(nodes_.size());
        return S_OK;
    }
    HRESULT item(LONG index, IDispatch** listItem) override {
        if (!listItem) return E_POINTER;
        *listItem = nullptr;
        // An index out of range answers S_FALSE with a null item rather than an error, so
        // item(length) gives null.
        if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
        *listItem = NodeDispatch(nodes_[static_cast<std::size_t>(index)]).detach();
        return S_OK;
    }

  private:
    std::vector<Node> nodes_;
};

// A list is always made, an empty one when there are no nodes, whereas PutNode answers null for a
// null node through NodeDispatch.
HRESULT PutList(std::vector<Node> nodes, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = MakeComObject<NodeList>(std::move(nodes)).detach();
    return S_OK;
}

HRESULT PutNode(const Node& node, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = NodeDispatch(node).detach();
    return S_OK;
}

HRESULT PutText(std::string text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = BSTR(std::move(text));
    return S_OK;
}

class NodeObject final
    : public ComImpl<DispatchOf<IXMLDOMNode>, INodeHandle, SupportErrorInfoImpl<IXMLDOMNode>> {
  public:
    explicit NodeObject(Node node) : node_(std::move(node)) {}
    const Node& Handle() const override { return node_; }

    HRESULT get_nodeName(BSTR* pVal) override { return PutText(node_.Name(), pVal); }
    HRESULT get_nodeType(LONG* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<LONG>(node_.Type());
        return S_OK;
    }
    HRESULT get_nodeTypeString(BSTR* pVal) override { return PutText(node_.TypeString(), pVal); }
    HRESULT get_text(BSTR* pVal) override { return PutText(node_.Text(), pVal); }
    HRESULT put_text(const BSTR& newVal) override {
        return Guarded(IXMLDOMNode::kIid, [&] { node_.SetText(newVal.view()); });
    }
    HRESULT get_parentNode(IDispatch** pVal) override { return PutNode(node_.Parent(), pVal); }
    HRESULT get_childNodes(IDispatch** pVal) override { return PutList(node_.Children(), pVal); }
    // Null for nodes that cannot have attributes.
    HRESULT get_attributes(IDispatch** pVal) override {
        if (node_.Type() != NodeType::Element) return PutNode(Node(), pVal);
        return PutList(node_.Attributes(), pVal);
    }
    HRESULT get_xml(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        return Guarded(IXMLDOMNode::kIid, [&] { *pVal = BSTR(node_.Xml()); });
    }
    HRESULT appendChild(IDispatch* newChild, IDispatch** outNewChild) override {
        // The output is cleared first, so a caller sees null on every failure; a null object, or
        // one NodeDispatch did not make, is E_INVALIDARG before any DOM call.
        if (outNewChild) *outNewChild = nullptr;
        const std::optional<Node> child = NodeOf(newChild);
        if (!child) return E_INVALIDARG;
        return Guarded(IXMLDOMNode::kIid, [&] {
            // A new object is made for the node as AppendChild placed it, rather than newChild
            // being handed back.
            Node placed = node_.AppendChild(*child);
            if (outNewChild) *outNewChild = NodeDispatch(placed).detach();
        });
    }
    HRESULT cloneNode(VARIANT_BOOL deep, IDispatch** cloneRoot) override {
        if (!cloneRoot) return E_POINTER;
        *cloneRoot = nullptr;
        return Guarded(IXMLDOMNode::kIid,
                       [&] { *cloneRoot = NodeDispatch(node_.CloneNode(deep != 0)).detach(); });
    }
    HRESULT selectNodes(const BSTR& queryString, IDispatch** resultList) override {
        return PutList(node_.SelectNodes(queryString.view()), resultList);
    }
    HRESULT selectSingleNode(const BSTR& queryString, IDispatch** result) override {
        return PutNode(node_.SelectSingleNode(queryString.view()), result);
    }
    HRESULT setAttribute(const BSTR& name, const BSTR& value) override {
        return Guarded(IXMLDOMNode::kIid, [&] { node_.SetAttribute(name.view(), value.view()); });
    }
    HRESULT getAttribute(const BSTR& name, BSTR* value) override {
        if (!value) return E_POINTER;
        // A missing attribute still answers S_OK, with a default BSTR as the value.
        const Node attribute = node_.Attribute(name.view());
        *value = attribute ? BSTR(attribute.Text()) : BSTR();
        return S_OK;
    }

  private:
    Node node_;
};

}  // namespace

// Each call makes a new object, so two objects for one node are different COM identities; to
// compare them, compare the Nodes that NodeOf gives.
ComPtr<IDispatch> NodeDispatch(const Node& node) {
    if (!node) return nullptr;
    ComPtr<NodeObject> object = MakeComObject<NodeObject>(node);
    // The cast picks the IDispatch of the IXMLDOMNode base, because the class reaches IUnknown
    // through more than one base.
    return ComPtr<IDispatch>(static_cast<IXMLDOMNode*>(object.get()));
}

std::optional<Node> NodeOf(IUnknown* object) {
    if (!object) return std::nullopt;
    ComPtr<INodeHandle> handle;
    // A failed query and a null answer both mean the object is not one of this library's. The Node
    // returned is a copy of the handle, so it keeps the document alive after the object goes.
    if (FAILED(object->QueryInterface(INodeHandle::kIid, handle.put_void())) || !handle) {
        return std::nullopt;
    }
    return handle->Handle();
}

}  // namespace xml
