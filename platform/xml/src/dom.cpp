// Nodes and the making of nodes.
#include <algorithm>
#include <cstdio>

#include "domstate.h"
#include "text/encoding.h"

namespace xml {

namespace {

// The NameStartChar ranges, by code point. The colon is among them, so a prefixed name such as a:b
// passes as one name.
bool NameStart(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, '-', '.', U+00B7 and the combining ranges may follow the first character of a name but
// cannot start one.
bool NameChar(char32_t c) {
    return NameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Tab, LF and CR are allowed, then everything from U+0020 except the surrogates, U+FFFE and
// U+FFFF; other control characters such as U+0000 fail.
bool XmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckName(std::string_view name) {
    if (!IsXmlName(name)) {
        throw DomError(XML_E_NAME, "\"" + std::string(name) + "\" は XML の名前として使えません。");
    }
}

void CheckText(std::string_view text) {
    const std::size_t at = BadCharacterAt(text);
    if (at == std::string_view::npos) return;
    char code[16];
    std::size_t i = at;
    char32_t c = 0;
    // NextUtf8 advances a copy of the position, so at still marks the start. A character that
    // decodes is shown as U+XXXX; otherwise the first byte is shown as 0xXX.
    if (NextUtf8(text, i, c)) {
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    } else {
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text[at]));
    }
    throw DomError(XML_E_CHARACTER,
                   std::string("XML に書けない文字 (") + code + ") が含まれています。");
}

[[noreturn]] void Hierarchy(const char* what) {
    throw DomError(XML_E_HIERARCHY, what);
}

// Appends the text of every text below node, in document order.
void AppendTexts(pugi::xml_node top, std::string& out) {
    // Walks the subtree without recursion, so nesting depth costs no stack: go down to a first
    // child, otherwise climb until a node below top has a next sibling.
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != top && !n.next_sibling()) n = n.parent();
        // Climbing stops at top, so top's own siblings are never visited. For <a>x<b>y</b>z</a>
        // the walk appends x, then y, then z.
        if (!n || n == top) break;
        n = n.next_sibling();
    }
}

}  // namespace

bool IsXmlNameStartChar(char32_t c) {
    return NameStart(c);
}
bool IsXmlNameChar(char32_t c) {
    return NameChar(c);
}
bool IsXmlChar(char32_t c) {
    return XmlChar(c);
}

bool IsXmlName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t i = 0;
    bool first = true;
    while (i < name.size()) {
        // ASCII bytes are taken as they are; bytes from 0x80 are decoded as UTF-8, and a malformed
        // sequence makes the name invalid.
        char32_t c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            ++i;
        } else if (!NextUtf8(name, i, c)) {
            return false;
        }
        if (first ? !NameStart(c) : !NameChar(c)) return false;
        first = false;
    }
    return true;
}

// Answers the byte offset of the first character XML cannot hold, or npos if there is none.
// Printable ASCII is skipped quickly; control bytes below 0x20 go through the decoder and XmlChar,
// so tab, LF and CR pass and 0x01 fails.
std::size_t BadCharacterAt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        if (!NextUtf8(text, i, c) || !XmlChar(c)) return at;
    }
    return std::string_view::npos;
}

// -- nodes --

bool operator==(const Node& a, const Node& b) {
    // Compares only the kind and the pugixml handle, not the document: two handles to one node are
    // equal, and so are two null nodes.
    return a.kind_ == b.kind_ && a.handle_ == b.handle_;
}

NodeType Node::Type() const {
    if (kind_ == Kind::Attribute) return NodeType::Attribute;
    switch (DocAccess::NodeOf(*this).type()) {
        case pugi::node_document:
            return NodeType::Document;
        case pugi::node_element:
            return NodeType::Element;
        case pugi::node_pcdata:
            return NodeType::Text;
        case pugi::node_cdata:
            return NodeType::CData;
        case pugi::node_comment:
            return NodeType::Comment;
        // pugixml's declaration node is reported as a processing instruction, and Name gives it
        // "xml".
        case pugi::node_pi:
        case pugi::node_declaration:
            return NodeType::ProcessingInstruction;
        default:
            return NodeType::None;
    }
}

std::string Node::TypeString() const {
    switch (Type()) {
        case NodeType::Element:
            return "element";
        case NodeType::Attribute:
            return "attribute";
        case NodeType::Text:
            return "text";
        case NodeType::CData:
            return "cdatasection";
        case NodeType::ProcessingInstruction:
            return "processinginstruction";
        case NodeType::Comment:
            return "comment";
        case NodeType::Document:
            return "document";
        default:
            return "";
    }
}

std::string Node::Name() const {
    if (kind_ == Kind::Attribute) return DocAccess::AttributeOf(*this).name();
    const pugi::xml_node n = DocAccess::NodeOf(*this);
    switch (n.type()) {
        case pugi::node_element:
        case pugi::node_pi:
            return n.name();
        case pugi::node_declaration:
            return "xml";
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        case pugi::node_comment:
            return "#comment";
        case pugi::node_document:
            return "#document";
        default:
            return "";
    }
}

std::string Node::Text() const {
    if (kind_ == Kind::Attribute) return DocAccess::AttributeOf(*this).value();
    const pugi::xml_node n = DocAccess::NodeOf(*this);
    switch (n.type()) {
        case pugi::node_element:
        // An element or the document gathers the text and CDATA of every descendant in order;
        // comments and processing instructions add nothing.
        case pugi::node_document: {
            std::string out;
            AppendTexts(n, out);
            return out;
        }
        case pugi::node_declaration:
            return "";
        default:
            return n.value();
    }
}

void Node::SetText(std::string_view text) {
    // A null node is ignored rather than refused. The text is checked before anything changes, so
    // a bad character leaves the node as it was.
    if (!*this) return;
    CheckText(text);
    const std::string value(text);
    if (kind_ == Kind::Attribute) {
        DocAccess::AttributeOf(*this).set_value(value.c_str());
        return;
    }
    pugi::xml_node n = DocAccess::NodeOf(*this);
    switch (n.type()) {
        case pugi::node_element: {
            // Handles to the old children stay valid: they move aside.
            while (pugi::xml_node child = n.first_child()) state_->holder.append_move(child);
            // An empty text leaves the element with no children at all, not with an empty text
            // node.
            if (!value.empty()) n.append_child(pugi::node_pcdata).set_value(value.c_str());
            return;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_pi:
            n.set_value(value.c_str());
            return;
        default:
            Hierarchy("このノードにはテキストを設定できません。");
    }
}

Node Node::Parent() const {
    if (kind_ != Kind::Node) return Node();
    const pugi::xml_node parent = DocAccess::NodeOf(*this).parent();
    // Nodes created by the document, or taken out of the tree, hang under the holder node, and the
    // holder counts as no parent.
    if (!parent || parent == state_->holder) return Node();
    return DocAccess::Make(state_, parent);
}

std::vector<Node> Node::Children() const {
    std::vector<Node> out;
    if (kind_ != Kind::Node) return out;
    for (pugi::xml_node child : DocAccess::NodeOf(*this).children()) {
        // The holder sits among the document's children; it is skipped so that unplaced nodes stay
        // hidden. Doctype nodes are skipped too.
        if (child == state_->holder || child.type() == pugi::node_doctype) continue;
        out.push_back(DocAccess::Make(state_, child));
    }
    return out;
}

std::vector<Node> Node::Attributes() const {
    std::vector<Node> out;
    const pugi::xml_node n = DocAccess::NodeOf(*this);
    if (n.type() != pugi::node_element) return out;
    for (pugi::xml_attribute a : n.attributes()) out.push_back(DocAccess::Make(state_, a));
    return out;
}

Node Node::Attribute(std::string_view name) const {
    const pugi::xml_node n = DocAccess::NodeOf(*this);
    if (n.type() != pugi::node_element) return Node();
    return DocAccess::Make(state_, n.attribute(std::string(name).c_str()));
}

void Node::SetAttribute(std::string_view name, std::string_view value) {
    pugi::xml_node n = DocAccess::NodeOf(*this);
    if (n.type() != pugi::node_element) Hierarchy("属性を持てるのは要素だけです。");
    CheckName(name);
    CheckText(value);
    const std::string key(name);
    // An existing attribute keeps its place and only its value changes; a new one goes last.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a) a = n.append_attribute(key.c_str());
    a.set_value(std::string(value).c_str());
}

void Node::SetAttributeNode(const Node& attribute) {
    if (attribute.kind_ != Kind::Attribute) Hierarchy("属性ではありません。");
    if (attribute.state_ != state_) {
        throw DomError(XML_E_WRONGDOCUMENT, "別の文書の属性は設定できません。");
    }
    // Only the name and value are copied onto this element, so the attribute handle still refers
    // to its own copy under the holder.
    SetAttribute(attribute.Name(), attribute.Text());
}

Node Node::AppendChild(const Node& child) {
    if (!*this || !child) Hierarchy("ノードがありません。");
    // Handles are compared by document state, so a node of another Document is refused before any
    // pugixml call.
    if (child.state_ != state_) {
        throw DomError(XML_E_WRONGDOCUMENT, "別の文書のノードは追加できません。");
    }
    if (kind_ != Kind::Node || child.kind_ != Kind::Node) {
        Hierarchy("属性は子ノードとして追加できません。");
    }
    pugi::xml_node parent = DocAccess::NodeOf(*this);
    const pugi::xml_node moved = DocAccess::NodeOf(child);
    const NodeType type = child.Type();
    // pugixml's own type is checked here because Type reports the declaration as a processing
    // instruction.
    if (type == NodeType::Document || moved.type() == pugi::node_declaration) {
        Hierarchy("このノードは子ノードとして追加できません。");
    }
    if (parent.type() == pugi::node_document) {
        if (type == NodeType::Text || type == NodeType::CData) {
            Hierarchy("文書の直下にテキストは置けません。");
        }
        if (type == NodeType::Element) {
            for (pugi::xml_node c : parent.children()) {
                // The element being moved is not counted, so appending the current document
                // element again moves it instead of failing; unplaced elements under the holder do
                // not count either.
                if (c.type() == pugi::node_element && c != state_->holder && c != moved) {
                    Hierarchy("文書の直下に置ける要素は一つだけです。");
                }
            }
        }
    } else if (parent.type() != pugi::node_element) {
        Hierarchy("このノードは子ノードを持てません。");
    }
    // The walk up from parent to the root refuses moving a node under itself or under one of its
    // descendants: appending a to its child b meets a on the walk from b.
    for (pugi::xml_node a = parent; a; a = a.parent()) {
        if (a == moved) Hierarchy("ノードをその子孫の下には移せません。");
    }
    // append_move takes the node out of wherever it is, the holder included, so nothing is copied;
    // an empty answer becomes an error.
    const pugi::xml_node placed = parent.append_move(moved);
    if (!placed) Hierarchy("ノードを追加できません。");
    return DocAccess::Make(state_, placed);
}

Node Node::CloneNode(bool deep) const {
    if (!*this) return Node();
    pugi::xml_node holder = state_->holder;
    // Copies are made under the holder, so they belong to this document but have no parent until
    // they are appended.
    if (kind_ == Kind::Attribute) {
        const pugi::xml_attribute a = DocAccess::AttributeOf(*this);
        pugi::xml_attribute copy = holder.append_attribute(a.name());
        copy.set_value(a.value());
        return DocAccess::Make(state_, copy);
    }
    const pugi::xml_node n = DocAccess::NodeOf(*this);
    if (n.type() == pugi::node_document) Hierarchy("文書は複製できません。");
    // A shallow copy of an element keeps its name and attributes and drops its children. For the
    // other node types, deep and shallow give the same result, as they hold no children.
    if (n.type() == pugi::node_element && !deep) {
        pugi::xml_node copy = holder.append_child(pugi::node_element);
        copy.set_name(n.name());
        for (pugi::xml_attribute a : n.attributes()) copy.append_copy(a);
        return DocAccess::Make(state_, copy);
    }
    return DocAccess::Make(state_, holder.append_copy(n));
}

std::vector<Node> Node::SelectNodes(std::string_view path) const {
    std::vector<pugi::xml_node> at;
    if (kind_ != Kind::Node || path.empty()) return {};
    at.push_back(DocAccess::NodeOf(*this));
    // Each step keeps the child elements of the current set that carry exactly the step's name.
    // From the document, a/b gives every b under the element a. An empty step or a name that
    // matches nothing empties the set; a trailing slash ends the loop and adds no step.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string step(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node& n : at) {
            for (pugi::xml_node child : n.children()) {
                if (child.type() == pugi::node_element && child != state_->holder &&
                    step == child.name()) {
                    next.push_back(child);
                }
            }
        }
        at = std::move(next);
    }
    std::vector<Node> out;
    out.reserve(at.size());
    for (const pugi::xml_node& n : at) out.push_back(DocAccess::Make(state_, n));
    return out;
}

Node Node::SelectSingleNode(std::string_view path) const {
    std::vector<Node> all = SelectNodes(path);
    return all.empty() ? Node() : all.front();
}

std::string Node::Xml() const {
    if (kind_ == Kind::Attribute) {
        const pugi::xml_attribute a = DocAccess::AttributeOf(*this);
        pugi::xml_document scratch;
        // The copy goes onto an element in a scratch document, so nothing is added to this
        // document and the value is written by the same serializer as the rest.
        pugi::xml_node e = scratch.append_child("a");
        e.append_copy(a);
        const std::string whole = Serialize(*state_, e, false);
        // " name=\"value\"" out of "<a name=\"value\"/>"
        return whole.size() > 5 ? whole.substr(3, whole.size() - 5) : std::string();
    }
    if (!*this) return "";
    return Serialize(*state_, DocAccess::NodeOf(*this), false);
}

// -- making nodes --

Document::Document() : state_(std::make_shared<DocState>()) {}

// Because the holder is among the document's children, content means any other child, including a
// declaration or a comment alone.
bool Document::HasContent() const {
    for (pugi::xml_node child : state_->doc.children()) {
        if (child != state_->holder) return true;
    }
    return false;
}

Node Document::AsNode() const {
    return DocAccess::Make(state_, static_cast<pugi::xml_node>(state_->doc));
}

Node Document::DocumentElement() const {
    for (pugi::xml_node child : state_->doc.children()) {
        if (child.type() == pugi::node_element && child != state_->holder) {
            return DocAccess::Make(state_, child);
        }
    }
    return Node();
}

Node Document::CreateElement(std::string_view name) {
    // The name is checked before anything is appended, so a bad name leaves the holder unchanged.
    CheckName(name);
    pugi::xml_node n = state_->holder.append_child(pugi::node_element);
    n.set_name(std::string(name).c_str());
    return DocAccess::Make(state_, n);
}

Node Document::CreateAttribute(std::string_view name) {
    CheckName(name);
    return DocAccess::Make(state_, state_->holder.append_attribute(std::string(name).c_str()));
}

Node Document::CreateComment(std::string_view text) {
    CheckText(text);
    std::string value;
    for (char c : text) {
        // A blank goes between two hyphens in a row and after a final hyphen, because a comment
        // cannot end in '-' before its closing; for "a--b-" the value becomes "a- -b- ".
        if (c == '-' && !value.empty() && value.back() == '-') value += ' ';
        value += c;
    }
    if (!value.empty() && value.back() == '-') value += ' ';
    pugi::xml_node n = state_->holder.append_child(pugi::node_comment);
    n.set_value(value.c_str());
    return DocAccess::Make(state_, n);
}

Node Document::CreateTextNode(std::string_view text) {
    CheckText(text);
    pugi::xml_node n = state_->holder.append_child(pugi::node_pcdata);
    n.set_value(std::string(text).c_str());
    return DocAccess::Make(state_, n);
}

void Document::SetDeclaration(std::string_view encoding) {
    CheckText(encoding);
    pugi::xml_node& doc = state_->doc;
    // One that is there is changed, not removed: handles to it stay valid.
    pugi::xml_node n;
    // If there are several declarations, the last one found is changed; a new one is prepended,
    // because the declaration must open the document.
    for (pugi::xml_node c : doc.children()) {
        if (c.type() == pugi::node_declaration) n = c;
    }
    if (!n) n = doc.prepend_child(pugi::node_declaration);
    // Missing attributes are added in the order version, then encoding, so a fresh declaration
    // writes them in that order.
    for (const char* name : {"version", "encoding"}) {
        if (!n.attribute(name)) n.append_attribute(name);
    }
    n.attribute("version").set_value("1.0");
    n.attribute("encoding").set_value(std::string(encoding).c_str());
}

std::string Document::Xml() const {
    return Serialize(*state_, state_->doc, false);
}

std::string Document::Cp932Bytes() const {
    return Serialize(*state_, state_->doc, true);
}

}  // namespace xml
