// Documents and nodes as XML text, in UTF-8 or in CP932 for files.
#include <cstdio>
#include <cstring>
#include <optional>

#include "domstate.h"
#include "settings/atomicfile.h"
#include "text/encoding.h"
#include "text/markup.h"

namespace xml {

namespace {

// Written at the top of every CP932 document, replacing any declaration that was read, so the file
// names its real encoding.
constexpr std::string_view kCp932Declaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

// Collects the output. In UTF-8 mode everything is appended as is; in CP932 mode names and text
// are converted, and only markup known to be ASCII passes unchanged.
class Out {
  public:
    explicit Out(bool cp932) : cp932_(cp932) {}

    void Ascii(std::string_view s) { buf_ += s; }

    // Names cannot hold a reference: a character CP932 lacks stops the
    // writing.
    void Name(std::string_view name) {
        if (!cp932_) {
            buf_ += name;
            return;
        }
        std::optional<std::string> bytes = Utf8ToCp932(name);
        if (!bytes) {
            // The conversion gives nothing back when a character is missing, and a name has no
            // escape, so writing stops with the name in the message.
            throw DomError(XML_E_CHARACTER, "名前 \"" + std::string(name) +
                                                "\" には Shift_JIS で書けない文字があります。");
        }
        buf_ += *bytes;
    }

    // Text already escaped; a character CP932 lacks is written as `before`
    // + its reference + `after`.
    void Text(std::string_view text, std::string_view before = "", std::string_view after = "") {
        if (!cp932_) {
            buf_ += text;
            return;
        }
        AppendCp932Markup(buf_, text, before, after);
    }

    // Moves the buffer out; the Out is finished after this.
    std::string Take() { return std::move(buf_); }

  private:
    bool cp932_;
    std::string buf_;
};

void Attributes(pugi::xml_node n, Out& out) {
    for (pugi::xml_attribute a : n.attributes()) {
        out.Ascii(" ");
        out.Name(a.name());
        out.Ascii("=\"");
        // Escaped for an attribute, so a tab, CR and LF come back as the same characters after a
        // reload.
        out.Text(MarkupEscaped(a.value(), MarkupEscape::kXmlAttribute));
        out.Ascii("\"");
    }
}

void Open(pugi::xml_node n, Out& out) {
    switch (n.type()) {
        case pugi::node_element:
            out.Ascii("<");
            out.Name(n.name());
            Attributes(n, out);
            // An element without children becomes an empty-element tag; Tree then neither descends
            // into it nor closes it.
            out.Ascii(n.first_child() ? ">" : "/>");
            break;
        case pugi::node_pcdata:
            out.Text(MarkupEscaped(n.value(), MarkupEscape::kXmlText));
            break;
        case pugi::node_cdata: {
            out.Ascii("<![CDATA[");
            std::string value = n.value();
            // Each "]]>" splits the section: it becomes "]]]]><![CDATA[>", 15 bytes, and the
            // search resumes after them. "a]]>b" is written as "<![CDATA[a]]]]><![CDATA[>b]]>".
            for (std::size_t at = 0; (at = value.find("]]>", at)) != std::string::npos; at += 15) {
                value.replace(at, 3, "]]]]><![CDATA[>");
            }
            // A reference means nothing inside CDATA, so the section is closed around each
            // character CP932 lacks and then reopened.
            out.Text(value, "]]>", "<![CDATA[");
            out.Ascii("]]>");
            break;
        }
        case pugi::node_comment:
            out.Ascii("<!--");
            out.Text(n.value());
            out.Ascii("-->");
            break;
        case pugi::node_pi:
            out.Ascii("<?");
            out.Name(n.name());
            // The space is written only when the instruction has a value.
            if (*n.value()) {
                out.Ascii(" ");
                out.Text(n.value());
            }
            out.Ascii("?>");
            break;
        case pugi::node_declaration:
            out.Ascii("<?xml");
            Attributes(n, out);
            out.Ascii("?>");
            break;
        default:
            break;
    }
}

void Close(pugi::xml_node n, Out& out) {
    out.Ascii("</");
    out.Name(n.name());
    out.Ascii(">");
}

// Pre-order walk without recursion that writes each end tag while climbing. It stops back at top,
// so the siblings of top are never written.
void Tree(pugi::xml_node top, Out& out) {
    pugi::xml_node n = top;
    for (;;) {
        Open(n, out);
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Each parent is closed as the walk leaves its last child.
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            Close(n, out);
        }
        if (n == top) break;
        n = n.next_sibling();
    }
}

}  // namespace

std::string Serialize(const DocState& state, pugi::xml_node start, bool cp932) {
    Out out(cp932);
    // Any node but the document is written alone, with no declaration.
    if (start.type() != pugi::node_document) {
        Tree(start, out);
        return out.Take();
    }
    bool declared = false;
    for (pugi::xml_node child : start.children()) {
        // The holder and any doctype never reach the output.
        if (child == state.holder || child.type() == pugi::node_doctype) continue;
        if (child.type() == pugi::node_declaration && cp932) {
            // The file is written in CP932 whatever was read.
            out.Ascii(kCp932Declaration);
        } else {
            // With no declaration first, one is put before the first child on its own line. A lone
            // "<r/>" becomes the Shift_JIS declaration, "\r\n", "<r/>\r\n".
            if (!declared && cp932) out.Ascii(kCp932Declaration);
            if (!declared && cp932) out.Ascii("\r\n");
            Tree(child, out);
        }
        // Set after the first child of any kind, so a declaration is only ever added before the
        // first child.
        declared = true;
        out.Ascii("\r\n");
    }
    // An empty document written in CP932 still gets its declaration.
    if (!declared && cp932) out.Ascii(kCp932Declaration);
    return out.Take();
}

void Document::Save(const std::filesystem::path& file) const {
    const std::string bytes = Cp932Bytes();
    // The CP932 text goes to the file in one atomic write with mode 0644. A failure's errno is put
    // into the message.
    const int err = WriteFileAtomically(file, bytes, 0644);
    if (err != 0) {
        throw DomError(XML_E_FILE, "ファイル \"" + file.string() + "\" を保存できません（" +
                                       std::strerror(err) + "）。");
    }
}

}  // namespace xml
