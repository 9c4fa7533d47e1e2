#pragma once
// The XML document object model the system reads and writes XML files with,
// over pugixml. Text is UTF-8 inside; files are read in the encoding they
// declare and written in CP932 (Shift_JIS).
//
// Files are untrusted: no DTD is accepted (so no entity is defined, fetched
// or expanded), and elements nested deeper than kMaxDepth are refused, so
// that no walk of a document can run out of stack.
//
// A Node is a handle that keeps its document alive. Nodes made by a document
// and not yet placed, and nodes taken out of the tree, stay with the
// document until it goes, so that a handle never dangles.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/hresult.h"

namespace xml {

// Node types as the DOM numbers them.
enum class NodeType : long {
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};

// Codes of failed loads and DOM operations.
inline constexpr HRESULT XML_E_SYNTAX = MakeHResult(0x80048001);         // not well-formed
inline constexpr HRESULT XML_E_ENCODING = MakeHResult(0x80048002);       // unknown or bad bytes
inline constexpr HRESULT XML_E_DTD = MakeHResult(0x80048003);            // a DTD
inline constexpr HRESULT XML_E_DEPTH = MakeHResult(0x80048004);          // nested too deep
inline constexpr HRESULT XML_E_EMPTY = MakeHResult(0x80048005);          // no element
inline constexpr HRESULT XML_E_FILE = MakeHResult(0x80048006);           // cannot read or write
inline constexpr HRESULT XML_E_NAME = MakeHResult(0x80048010);           // not an XML name
inline constexpr HRESULT XML_E_CHARACTER = MakeHResult(0x80048011);      // cannot be written
inline constexpr HRESULT XML_E_HIERARCHY = MakeHResult(0x80048012);      // cannot go there
inline constexpr HRESULT XML_E_WRONGDOCUMENT = MakeHResult(0x80048013);  // of another document

// Deeper nesting is refused by a load.
inline constexpr std::size_t kMaxDepth = 1000;

// Why a load failed. The reason ends with a line break; line and position
// count from 1 (0: not in the text).
struct ParseError {
    HRESULT errorCode = S_OK;
    std::string reason;
    long line = 0;
    long linepos = 0;
};

// A failed DOM operation, with a text for the user.
class DomError : public std::runtime_error {
  public:
    DomError(HRESULT code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    HRESULT code() const { return code_; }

  private:
    HRESULT code_;
};

struct DocState;

class Node {
  public:
    Node() = default;
    explicit operator bool() const { return kind_ != Kind::None; }

    NodeType Type() const;
    // "element", "attribute", "text", "cdatasection", "processinginstruction",
    // "comment", "document".
    std::string TypeString() const;
    // Element and attribute names, the target of a processing instruction,
    // "#text", "#comment", "#cdata-section", "#document".
    std::string Name() const;
    // The text of the node: of an element or the document, the text of
    // every text below it in order; of an attribute, its value.
    std::string Text() const;
    // Replaces the text: an element's children make way for one text.
    void SetText(std::string_view text);

    // The parent: null for the document, attributes and nodes not placed.
    Node Parent() const;
    std::vector<Node> Children() const;
    // The attributes of an element, in order; none for other nodes.
    std::vector<Node> Attributes() const;
    Node Attribute(std::string_view name) const;
    // Sets (or adds) an attribute of an element.
    void SetAttribute(std::string_view name, std::string_view value);
    // Places an attribute node made by the document on this element.
    void SetAttributeNode(const Node& attribute);

    // Moves child to the end of this node's children; the child answers.
    Node AppendChild(const Node& child);
    // A copy of the node, with its attributes; deep copies every descendant
    // too, each once.
    Node CloneNode(bool deep) const;

    // The child elements reached by a path of element names joined by "/",
    // step by step, in document order; the first of them.
    std::vector<Node> SelectNodes(std::string_view path) const;
    Node SelectSingleNode(std::string_view path) const;

    // The node and what is below it as XML text, UTF-8.
    std::string Xml() const;

    friend bool operator==(const Node& a, const Node& b);

  private:
    friend class Document;
    friend struct DocAccess;
    enum class Kind { None, Node, Attribute };
    std::shared_ptr<DocState> state_;
    Kind kind_ = Kind::None;
    void* handle_ = nullptr;  // pugixml's node or attribute
};

class Document {
  public:
    // A document without content.
    Document();

    // Parses UTF-8 text; false with the error on failure (the document is
    // then empty).
    bool LoadXml(std::string_view text, ParseError* error);
    // Reads a file in the encoding it declares: Shift_JIS, Windows-31J,
    // CP932 or UTF-8 (also without a declaration), or UTF-16 with a
    // byte-order mark.
    bool Load(const std::filesystem::path& file, ParseError* error);
    // The same for the bytes of a file.
    bool LoadBytes(std::string_view bytes, ParseError* error);

    bool HasContent() const;
    Node AsNode() const;
    Node DocumentElement() const;

    // Nodes of this document, not placed yet. Names must be XML names and
    // text must hold only characters XML allows (DomError otherwise). Two
    // hyphens in a row cannot stand in a comment: a blank goes between them.
    Node CreateElement(std::string_view name);
    Node CreateAttribute(std::string_view name);
    Node CreateComment(std::string_view text);
    Node CreateTextNode(std::string_view text);
    // Starts the document with the XML declaration of version 1.0 and the
    // encoding (in place of one it has).
    void SetDeclaration(std::string_view encoding);

    // The document as XML text, UTF-8.
    std::string Xml() const;
    // The document in CP932 with the declaration naming Shift_JIS. A
    // character CP932 lacks becomes a character reference in text and
    // values; in a name it is refused (DomError).
    std::string Cp932Bytes() const;
    // Writes Cp932Bytes to a new file and renames it over the old one; the
    // old file stays when anything fails (DomError).
    void Save(const std::filesystem::path& file) const;

  private:
    std::shared_ptr<DocState> state_;
};

// Whether the text is an XML name (XML 1.0, fifth edition).
bool IsXmlName(std::string_view name);
// The characters of names (a colon among them) and of documents.
bool IsXmlNameStartChar(char32_t c);
bool IsXmlNameChar(char32_t c);
bool IsXmlChar(char32_t c);

}  // namespace xml
