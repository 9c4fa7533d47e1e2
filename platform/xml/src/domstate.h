#pragma once
// What the parts of the DOM share: a document's pugixml tree with its
// holding place for nodes that are not placed, and handles made from
// pugixml's nodes.
#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "xml/dom.h"

namespace xml {

struct DocState {
    pugi::xml_document doc;
    // Nodes made and not placed, and nodes taken out of the tree: a child of
    // the document that no walk, serialization or answer shows.
    pugi::xml_node holder;

    DocState() { MakeHolder(); }
    void MakeHolder() {
        holder = doc.append_child(pugi::node_element);
        holder.set_name("#holder");
    }
};

struct DocAccess {
    static Node Make(const std::shared_ptr<DocState>& state, pugi::xml_node node) {
        Node n;
        if (!node) return n;
        n.state_ = state;
        n.kind_ = Node::Kind::Node;
        n.handle_ = node.internal_object();
        return n;
    }
    static Node Make(const std::shared_ptr<DocState>& state, pugi::xml_attribute attribute) {
        Node n;
        if (!attribute) return n;
        n.state_ = state;
        n.kind_ = Node::Kind::Attribute;
        n.handle_ = attribute.internal_object();
        return n;
    }
    static pugi::xml_node NodeOf(const Node& n) {
        return n.kind_ == Node::Kind::Node
                   ? pugi::xml_node(static_cast<pugi::xml_node_struct*>(n.handle_))
                   : pugi::xml_node();
    }
    static pugi::xml_attribute AttributeOf(const Node& n) {
        return n.kind_ == Node::Kind::Attribute
                   ? pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(n.handle_))
                   : pugi::xml_attribute();
    }
    static const std::shared_ptr<DocState>& StateOf(const Node& n) { return n.state_; }
};

// The first character XML does not allow in text, or npos; bytes that are
// not UTF-8 count as such a character.
std::size_t BadCharacterAt(std::string_view text);

// Writes a node (the whole document for the document node) as XML text:
// UTF-8, or CP932 with the declaration naming Shift_JIS.
std::string Serialize(const DocState& state, pugi::xml_node start, bool cp932);

}  // namespace xml
