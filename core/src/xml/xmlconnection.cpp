// The XML reader and writer: loading, the field list, mapping records and
// fields by number, and the nodes a caller builds a document with.
#include "xml/xmlconnection.h"

#include <cstdio>

#include "api/arrays.h"
#include "com/errorinfo.h"
#include "com/safearray.h"
#include "frame/registry.h"
#include "xml/dispatch.h"

namespace xmlconn {

namespace {

// The name of the element that GetFieldList creates in the loaded document to hold the copies;
// that element is never appended to the document itself.
constexpr std::string_view kFieldListRoot = "XMLの構成";

// A DOM failure, passed on with its text.
template <class F>
HRESULT Guarded(F f) {
    // Runs f and turns a DOM failure into the error information for this interface and ProgID,
    // with its text and code, and an allocation failure into E_OUTOFMEMORY; any other exception
    // passes through to the caller.
    try {
        f();
        return S_OK;
    } catch (const xml::DomError& e) {
        return ReportError(IXmlConnection::kIid, CXmlConnection::kProgId, e.what(), e.code());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// True only for an element with exactly this name, so an attribute or a text node that has the
// same name never matches.
bool Is(const xml::Node& n, std::string_view name) {
    return n.Type() == xml::NodeType::Element && n.Name() == name;
}

// The element of the data and its copy in the field list: the copy takes a
// copy of every child in order, texts included, each once; the wrapper
// `xml` and the schema keep their attributes only.
void CopyInto(xml::Node& parent, const xml::Node& top) {
    struct Pair {
        xml::Node original;
        xml::Node copy;
    };
    // An explicit stack pairs each original with its already appended copy, so deep documents need
    // no recursion.
    std::vector<Pair> pending;
    pending.push_back({top, parent.AppendChild(top.CloneNode(false))});
    while (!pending.empty()) {
        Pair p = std::move(pending.back());
        pending.pop_back();
        // Text and other non-element nodes have no children to copy, and the copies of `xml` and
        // the schema are left without children.
        if (p.original.Type() != xml::NodeType::Element || Is(p.original, "xml") ||
            Is(p.original, "s:Schema")) {
            continue;
        }
        // Each child's copy is appended to its parent's copy right away, in order, so the order in
        // which the stack is popped decides only when grandchildren are copied, never where they
        // go.
        for (const xml::Node& child : p.original.Children()) {
            xml::Node copy = p.copy.AppendChild(child.CloneNode(false));
            pending.push_back({child, copy});
        }
    }
}

}  // namespace

xml::Document& CXmlConnection::Document() {
    // Made on first use; LoadXML and Load later replace it with a fresh one.
    if (!doc_) doc_.emplace();
    return *doc_;
}

// -- loading --

HRESULT CXmlConnection::LoadXML(const BSTR& bstrXmlFile, VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    // The old document is dropped even when parsing fails, so a failed load leaves an empty
    // document held and IsEmpty answers 0.
    doc_.emplace();
    xml::ParseError error;
    const bool ok = doc_->LoadXml(bstrXmlFile.view(), &error);
    // lastError_ is written only on failure, so a success keeps the text of an earlier failure;
    // the file name is not touched here.
    if (!ok) lastError_ = BSTR(error.reason);
    *pfRet = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlConnection::Load(const BSTR& bstrXmlFile, VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = VARIANT_FALSE;
    // fileName_ changes only when the file loads; a failed load keeps the old name but still
    // replaces the document.
    doc_.emplace();
    xml::ParseError error;
    if (doc_->Load(std::string(bstrXmlFile.view()), &error)) {
        fileName_ = bstrXmlFile;
        *pfRet = VARIANT_TRUE;
        return S_OK;
    }
    char place[96];
    std::snprintf(place, sizeof place, "Load Error 0x%.8X  line %ld, position %ld\r\n",
                  static_cast<unsigned>(error.errorCode), error.line, error.linepos);
    lastError_ = BSTR(error.reason + place);
    return S_OK;
}

HRESULT CXmlConnection::Close() {
    // After this, IsEmpty answers 1, GetXml gives an empty string and GetRootElement gives null.
    doc_.reset();
    return S_OK;
}

HRESULT CXmlConnection::GetLastError(BSTR* pbstrErr) {
    return frame::CopyOut(lastError_, pbstrErr);
}

HRESULT CXmlConnection::get_FileName(BSTR* pVal) {
    return frame::CopyOut(fileName_, pVal);
}

HRESULT CXmlConnection::put_FileName(const BSTR& newVal) {
    fileName_ = newVal;
    return S_OK;
}

// -- the field list --

// The data elements of the document, each copied once below a new root;
// the wrapper `xml` is looked into and schemas are left out.
HRESULT CXmlConnection::GetFieldList(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // Without a document the call succeeds with a null dispatch and keeps the previous field list.
    if (!doc_) return S_OK;
    return Guarded([&] {
        xml::Node root = doc_->CreateElement(kFieldListRoot);
        std::vector<xml::Node> level = doc_->AsNode().Children();
        for (std::size_t i = 0; i < level.size(); ++i) {
            const xml::Node& n = level[i];
            if (n.Type() != xml::NodeType::Element || Is(n, "s:Schema")) continue;
            if (Is(n, "xml")) {
                // Its children come next, in place of the rest of this level.
                std::vector<xml::Node> inner = n.Children();
                // For example, with level [pi, xml, data] and i at 1, the level becomes [children
                // of xml..., data] and the scan restarts at its start.
                inner.insert(inner.end(), level.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             level.end());
                level = std::move(inner);
                // Unsigned wraparound: the ++i of the loop takes this back to 0.
                i = static_cast<std::size_t>(-1);
                continue;
            }
            CopyInto(root, n);
        }
        // SetFieldList numbers nodes against this root, so each call of GetFieldList builds a new
        // list and replaces the previous one.
        fieldList_ = root;
        *ppDispatch = xml::NodeDispatch(root).detach();
    });
}

xml::Node CXmlConnection::FindFieldNode(const xml::Node& start, LONG number) {
    struct Visit {
        xml::Node node;
        std::string path;
    };
    std::vector<Visit> pending;
    // Pre-order depth first: counter_ is compared before it is incremented, so it keeps counting
    // across calls, and nodes other than elements and attributes get no number.
    pending.push_back({start, path_});
    while (!pending.empty()) {
        Visit v = std::move(pending.back());
        pending.pop_back();
        const xml::NodeType type = v.node.Type();
        if (type != xml::NodeType::Element && type != xml::NodeType::Attribute) continue;
        if (counter_ == number) {
            path_ = v.path;
            return v.node;
        }
        ++counter_;
        if (type != xml::NodeType::Element) continue;
        std::string below;
        // The record node's own name is left out, so paths found below it are relative to the
        // record; its children get the empty path.
        if (!(v.node == recordNode_))
            below = v.path.empty() ? v.node.Name() : v.path + "/" + v.node.Name();
        const std::vector<xml::Node> children = v.node.Children();
        // Children are pushed first and attributes last, both in reverse, so the attributes pop
        // first in their order and then each child's whole subtree in turn.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, below});
        const std::vector<xml::Node> attributes = v.node.Attributes();
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            pending.push_back({*it, below});
        }
    }
    return xml::Node();
}

HRESULT CXmlConnection::SetFieldList(LONG lRecordPos, const VARIANT& varFields, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = 0;
    path_.clear();
    counter_ = 0;
    // A second list replaces the first.
    names_.clear();
    kinds_.clear();
    paths_.clear();
    records_.reset();
    // Cleared before the whole list is numbered, so that no node of the list matches an earlier
    // record and loses its name from the paths.
    recordNode_ = xml::Node();
    // For example, a record numbered 5 that has one attribute and a child element a: the record is
    // 5, the attribute is 6 and a is 7.
    recordNode_ = fieldList_ ? FindFieldNode(fieldList_, lRecordPos) : xml::Node();
    if (!recordNode_) {
        *plRet = -1;
        return S_OK;
    }
    const std::size_t count = qorapi::ElementCount(varFields);
    for (std::size_t i = 0; i < count; ++i) {
        const LONG field = qorapi::LongAt(varFields, static_cast<LONG>(i));
        path_.clear();
        // Numbering below the record restarts at the record's own number, so field numbers are the
        // same numbers the whole list gives those nodes.
        counter_ = lRecordPos;
        if (field == -1) {
            // A field of -1 gets an empty name, kind and path, and GetValues gives an empty string
            // for it.
            names_.emplace_back();
            kinds_.emplace_back();
            paths_.emplace_back();
            continue;
        }
        const xml::Node found = FindFieldNode(recordNode_, field);
        // On failure the lists stay partly filled but records_ stays reset, so GetValues returns
        // nothing until a later call succeeds.
        if (!found) {
            *plRet = -1;
            return S_OK;
        }
        names_.push_back(found.Name());
        kinds_.push_back(found.TypeString());
        paths_.push_back(path_);
    }
    const xml::Node parent = recordNode_.Parent();
    // The records are the children of the record's parent that bear its name, all nodes of the
    // field list copy; a record without a parent gives a count of 0.
    records_ = parent ? parent.SelectNodes(recordNode_.Name()) : std::vector<xml::Node>();
    *plRet = static_cast<LONG>(records_->size());
    return S_OK;
}

HRESULT CXmlConnection::GetValues(LONG lRecordPos, VARIANT* pvarValues) {
    if (!pvarValues) return E_POINTER;
    VariantClear(pvarValues);
    // Outside the records, or before a successful SetFieldList, the result stays VT_EMPTY and the
    // call still succeeds.
    if (!records_ || lRecordPos < 0 || static_cast<std::size_t>(lRecordPos) >= records_->size()) {
        return S_OK;
    }
    const xml::Node& record = (*records_)[static_cast<std::size_t>(lRecordPos)];
    return qorapi::PutVector<VARIANT>(pvarValues, VT_VARIANT, names_.size(), [&](std::size_t i) {
        const std::string& name = names_[i];
        const std::string& kind = kinds_[i];
        const std::string& path = paths_[i];
        xml::Node node;
        if (kind == "element" || kind == "document") {
            // For example, path "a" and name "b" select "a/b" below the record.
            node = record.SelectSingleNode(path.empty() ? name : path + "/" + name);
        } else if (!kind.empty()) {
            // Any other non-empty kind is read as an attribute of the element at path, or of the
            // record itself when the path is empty.
            const xml::Node owner = path.empty() ? record : record.SelectSingleNode(path);
            if (owner) node = owner.Attribute(name);
        }
        VARIANT v;
        v.vt = VT_BSTR;
        // A missing node gives an empty string rather than an empty variant.
        v.bstrVal = BSTR(node ? node.Text() : std::string());
        return v;
    });
}

// -- building a document --

HRESULT CXmlConnection::createElement(const BSTR& bstrName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // These creators make the document when there is none and never attach the new node; the
    // caller places it, as AppendRecord does.
    return Guarded([&] {
        *ppDispatch = xml::NodeDispatch(Document().CreateElement(bstrName.view())).detach();
    });
}

HRESULT CXmlConnection::createAttribute(const BSTR& bstrName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return Guarded([&] {
        *ppDispatch = xml::NodeDispatch(Document().CreateAttribute(bstrName.view())).detach();
    });
}

HRESULT CXmlConnection::createComment(const BSTR& bstrName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return Guarded([&] {
        *ppDispatch = xml::NodeDispatch(Document().CreateComment(bstrName.view())).detach();
    });
}

HRESULT CXmlConnection::createText(const BSTR& bstrName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return Guarded([&] {
        *ppDispatch = xml::NodeDispatch(Document().CreateTextNode(bstrName.view())).detach();
    });
}

// Without a document element there is nothing to append to.
HRESULT CXmlConnection::AppendRecord(IDispatch* pDispatch, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    const std::optional<xml::Node> node = xml::NodeOf(pDispatch);
    // Anything that is not one of this library's nodes is refused before the document is touched.
    if (!node) return E_INVALIDARG;
    return Guarded([&] {
        xml::Node root = doc_ ? doc_->DocumentElement() : xml::Node();
        // Goes through Guarded, so a missing root reaches the caller as error information with
        // this code, and *pfRet stays 0.
        if (!root) throw xml::DomError(xml::XML_E_HIERARCHY, "ルート要素がありません。");
        root.AppendChild(*node);
        *pfRet = 1;
    });
}

// A failed save leaves the old file and its text as the last error.
HRESULT CXmlConnection::Save(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // An empty document gets a fixed text as the last error, and the call still succeeds with
    // *pfRet at 0.
    if (!doc_ || !doc_->HasContent()) {
        lastError_ = BSTR("保存する文書がありません。");
        return S_OK;
    }
    try {
        doc_->Save(std::string(bstrFileName.view()));
        *pfRet = 1;
    } catch (const xml::DomError& e) {
        // Only DOM errors are caught here; any other exception leaves the function.
        lastError_ = BSTR(e.what());
    }
    return S_OK;
}

HRESULT CXmlConnection::GetRootElement(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = doc_ ? xml::NodeDispatch(doc_->DocumentElement()).detach() : nullptr;
    return S_OK;
}

HRESULT CXmlConnection::IsEmpty(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = doc_ ? 0 : 1;
    return S_OK;
}

HRESULT CXmlConnection::GetXml(BSTR* pbstrXml) {
    if (!pbstrXml) return E_POINTER;
    *pbstrXml = doc_ ? BSTR(doc_->Xml()) : BSTR("");
    return S_OK;
}

FRAME_REGISTER_CLASS(CXmlConnection, "XmlConnection");

}  // namespace xmlconn
