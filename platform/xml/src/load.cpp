// Loading documents: the encoding a file declares, the parse, and the checks
// that keep untrusted files from reaching what pugixml lets through (a DTD,
// deep nesting, names and characters XML does not allow, repeated
// attributes, more than one root).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "domstate.h"
#include "settings/wholefile.h"
#include "text/ascii.h"
#include "text/encoding.h"

namespace xml {

namespace {

// Files larger than this are refused before they are read.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 30;

// Comments, processing instructions and the declaration are kept so that they are written back
// out. The doctype is kept as a node so that Check can see it and refuse the document.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype;

// A refused load as it reaches the ParseError: code and reason as they are, and the offset, which
// Locate turns into a line and position.
struct Failure {
    HRESULT code;
    std::string reason;
    std::size_t offset;  // in the UTF-8 text; npos: not in it
};

// The reason given for a name XML does not allow. Appended piece by piece:
// GCC 12 misreads "\"" + std::string as an overlapping copy (-Wrestrict) in
// optimised builds.
std::string NotAName(const char* name) {
    std::string text = "\"";
    text += name;
    text += "\" は XML の名前として使えません。";
    return text;
}

// Line and position (in characters) of an offset of the text, from 1.
void Locate(std::string_view text, std::size_t offset, ParseError* error) {
    if (offset == std::string_view::npos) return;
    // A parse offset past the end is counted as the end of the text.
    offset = std::min(offset, text.size());
    long line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Position counts UTF-8 lead bytes from the line start. For "日本" (six bytes, two lead bytes)
    // before the offset, the position is 1 + 2 = 3.
    long column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        // Continuation bytes do not start a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    }
    error->line = line;
    error->linepos = column;
}

// With a null error nothing is recorded. Resetting first clears fields a previous failure set.
// Every reason ends in "\r\n".
void Fail(const Failure& f, std::string_view text, ParseError* error) {
    if (!error) return;
    *error = ParseError{};
    error->errorCode = f.code;
    error->reason = f.reason + "\r\n";
    Locate(text, f.offset, error);
}

// Any status not listed, including ones added later, gets the general reason.
std::string_view ReasonOf(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory:
            return "メモリが不足しています。";
        case pugi::status_unrecognized_tag:
            return "タグの形式が正しくありません。";
        case pugi::status_bad_pi:
            return "処理命令の形式が正しくありません。";
        case pugi::status_bad_comment:
            return "コメントの形式が正しくありません。";
        case pugi::status_bad_cdata:
            return "CDATA セクションの形式が正しくありません。";
        case pugi::status_bad_doctype:
            return "文書型宣言の形式が正しくありません。";
        case pugi::status_bad_pcdata:
            return "テキストの形式が正しくありません。";
        case pugi::status_bad_start_element:
            return "開始タグの形式が正しくありません。";
        case pugi::status_bad_attribute:
            return "属性の形式が正しくありません。";
        case pugi::status_bad_end_element:
            return "終了タグの形式が正しくありません。";
        case pugi::status_end_element_mismatch:
            return "終了タグが開始タグと対応していません。";
        case pugi::status_no_document_element:
            return "ルート要素がありません。";
        default:
            return "XML の形式が正しくありません。";
    }
}

// A negative offset_debug means pugixml has no offset for the node, so the failure gets no place.
std::size_t OffsetOf(pugi::xml_node n) {
    const std::ptrdiff_t at = n.offset_debug();
    return at < 0 ? std::string_view::npos : static_cast<std::size_t>(at);
}

// The offset of the first character reference to code 0 ("&#0;", "&#x00;")
// outside comments, CDATA sections and processing instructions, where a
// reference is plain text; npos when there is none. XML allows no such
// character, and pugixml would keep it in a value that every reader then
// takes as ending there.
std::size_t NulReferenceAt(std::string_view text) {
    std::size_t i = 0;
    // Only "<" and "&" matter. Everything between them is skipped.
    while ((i = text.find_first_of("<&", i)) != std::string_view::npos) {
        if (text[i] == '<') {
            std::string_view close;
            if (text.substr(i, 4) == "<!--") close = "-->";
            if (text.substr(i, 9) == "<![CDATA[") close = "]]>";
            if (text.substr(i, 2) == "<?") close = "?>";
            // Any other "<" (a tag) is passed by one byte, so references inside attribute values
            // are still scanned.
            if (close.empty()) {
                ++i;
                continue;
            }
            // A comment, CDATA section or processing instruction is skipped to the end of its
            // close.
            i = text.find(close, i + 2);
            // An unclosed construct ends the scan and is left for the parse to judge.
            if (i == std::string_view::npos) return i;
            i += close.size();
            continue;
        }
        // Matches "&#", an optional lowercase "x", one or more zeros, then ";". "&#x000;" is
        // caught at its "&". "&#10;" and "&#01;" are not, because no zero run reaches the ";".
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '#') {
            ++j;
            if (j < text.size() && text[j] == 'x') ++j;
            const std::size_t digits = j;
            while (j < text.size() && text[j] == '0') ++j;
            if (j > digits && j < text.size() && text[j] == ';') return i;
        }
        // Resumes after what was read, so no byte is scanned twice.
        i = j;
    }
    return std::string_view::npos;
}

// Walks the parsed tree without recursion and checks what pugixml does not.
std::optional<Failure> Check(const pugi::xml_document& doc, std::string_view text) {
    // The first pass looks only at the document's own children: a DTD, a second root or text
    // outside the root. Blank text between them is not kept with these parse options, so only real
    // text is refused.
    std::size_t roots = 0;
    for (pugi::xml_node child : doc.children()) {
        switch (child.type()) {
            case pugi::node_doctype:
                return Failure{XML_E_DTD, "DTD（文書型宣言）のある文書は読み込めません。",
                               text.find("<!DOCTYPE")};
            case pugi::node_element:
                if (++roots > 1) {
                    return Failure{XML_E_SYNTAX, "ルート要素が二つ以上あります。", OffsetOf(child)};
                }
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                return Failure{XML_E_SYNTAX, "ルート要素の外にテキストがあります。",
                               OffsetOf(child)};
            default:
                break;
        }
    }
    // The second pass is a pre-order walk with an explicit depth counter instead of recursion, so
    // 100,000 nested elements cannot exhaust the stack.
    std::size_t depth = 0;
    std::vector<std::string_view> names;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element || n.type() == pugi::node_pi) {
            if (!IsXmlName(n.name())) {
                return Failure{XML_E_NAME, NotAName(n.name()), OffsetOf(n)};
            }
        }
        if (n.type() == pugi::node_element) {
            // The view vector is reused for each element. The views point into pugixml's strings
            // and are only used before the next element.
            names.clear();
            for (pugi::xml_attribute a : n.attributes()) {
                if (!IsXmlName(a.name())) {
                    return Failure{XML_E_NAME, NotAName(a.name()), OffsetOf(n)};
                }
                if (BadCharacterAt(a.value()) != std::string_view::npos) {
                    return Failure{XML_E_CHARACTER, "属性値に XML で使えない文字があります。",
                                   OffsetOf(n)};
                }
                names.push_back(a.name());
            }
            // Sorting then comparing neighbours finds a repeated name without comparing every pair
            // of attributes.
            std::sort(names.begin(), names.end());
            if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
                return Failure{XML_E_SYNTAX, "同じ名前の属性が二つ以上あります。", OffsetOf(n)};
            }
        } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata ||
                   n.type() == pugi::node_comment) {
            // Text, CDATA and comment values are checked here; a value such as "\x01" is refused
            // at the node's offset.
            if (BadCharacterAt(n.value()) != std::string_view::npos) {
                return Failure{XML_E_CHARACTER, "XML で使えない文字があります。", OffsetOf(n)};
            }
        }
        if (n.first_child()) {
            // Depth rises on each descent and the limit is checked before going down. The place is
            // the child that would go too deep.
            if (++depth >= kMaxDepth) {
                return Failure{
                    XML_E_DEPTH,
                    "要素の入れ子が深すぎます（" + std::to_string(kMaxDepth) + " 段まで）。",
                    OffsetOf(n.first_child())};
            }
            n = n.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, dropping one depth level per step. Reaching the
        // document means the whole tree was checked.
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (n.type() == pugi::node_document) return std::nullopt;
            --depth;
        }
        if (!n) break;
        n = n.next_sibling();
    }
    return std::nullopt;
}

// The encoding a file declares in its first line; empty when it declares
// none.
std::string DeclaredEncoding(std::string_view bytes) {
    // Only a file that begins exactly with "<?xml" declares anything. A BOM has already been
    // handled by the caller.
    if (bytes.substr(0, 5) != "<?xml") return "";
    const std::size_t end = bytes.find("?>");
    // Without "?>" the declaration is taken as empty, so no encoding is found and the caller reads
    // the file as UTF-8.
    const std::string_view decl = bytes.substr(0, end == std::string_view::npos ? 0 : end);
    const std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return "";
    // Skips the eight letters of "encoding", then any mix of blanks and "=". For "encoding =
    // 'cp932'" the result is "cp932".
    std::size_t i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' ||
                               decl[i] == '\n' || decl[i] == '=')) {
        ++i;
    }
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return "";
    const char quote = decl[i];
    const std::size_t close = decl.find(quote, i + 1);
    // An unclosed quote also counts as no declaration.
    if (close == std::string_view::npos) return "";
    return std::string(decl.substr(i + 1, close - i - 1));
}

// The first byte of the text that does not start a valid character of the
// encoding: its offset in the bytes and the text converted up to it.
Failure BadBytes(std::string_view bytes, bool cp932, std::string* before) {
    const std::string what = cp932 ? "Shift_JIS" : "UTF-8";
    std::size_t at = 0;
    if (cp932) {
        // The first U+FFFD in the lossy conversion marks the bad byte. The offset is its position
        // in the converted UTF-8 text, and Locate counts in that text. For a Shift_JIS line
        // "<r>ab\x81\x20</r>", five characters precede the bad pair, giving position 6.
        const std::string lossy = Cp932ToUtf8Lossy(bytes);
        const std::size_t bad = lossy.find("\xEF\xBF\xBD");  // U+FFFD
        *before = lossy.substr(0, bad);
        at = before->size();
    } else {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const std::size_t start = i;
            char32_t c = 0;
            // NextUtf8 advances i past each good character; the start of the first bad one is the
            // place.
            if (!NextUtf8(bytes, i, c)) {
                at = start;
                break;
            }
        }
        *before = std::string(bytes.substr(0, at));
        at = before->size();
    }
    return Failure{XML_E_ENCODING, what + " として正しくないバイトがあります。", at};
}

}  // namespace

bool Document::LoadXml(std::string_view text, ParseError* error) {
    // A fresh state on every load: nodes taken from an earlier load keep their own tree through
    // the shared pointer.
    state_ = std::make_shared<DocState>();
    if (error) *error = ParseError{};
    // On refusal the state is replaced again, so no half-parsed tree stays behind and the document
    // has no content.
    auto refuse = [&](const Failure& f) {
        Fail(f, text, error);
        state_ = std::make_shared<DocState>();
        return false;
    };
    if (!IsValidUtf8(text)) {
        std::string before;
        Failure f = BadBytes(text, false, &before);
        return refuse(f);
    }
    // The zero reference must be caught before the parse, which would keep it inside a value.
    if (const std::size_t at = NulReferenceAt(text); at != std::string_view::npos) {
        return refuse(Failure{XML_E_CHARACTER, "文字コード 0 の文字参照は XML で使えません。", at});
    }
    pugi::xml_document& doc = state_->doc;
    // The encoding is given explicitly, so pugixml never guesses from the bytes or the
    // declaration. The text is already UTF-8 whatever the file declared.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    // A negative parse offset is placed at the start of the text.
    if (result.status != pugi::status_ok) {
        return refuse(
            Failure{XML_E_SYNTAX, std::string(ReasonOf(result.status)),
                    static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, result.offset))});
    }
    if (std::optional<Failure> f = Check(doc, text)) return refuse(*f);
    // load_buffer resets the document and removes the holder the constructor appended, so a new
    // one is made after the loaded nodes.
    state_->MakeHolder();
    return true;
}

bool Document::Load(const std::filesystem::path& file, ParseError* error) {
    // The fresh state means a file that cannot be read leaves an empty document.
    state_ = std::make_shared<DocState>();
    auto refuse = [&](Failure f, std::string_view text) {
        Fail(f, text, error);
        return false;
    };
    // A FIFO or a device is refused, never waited on or read without end.
    std::string bytes;
    // A nonzero result is an errno value. EFBIG is reported as a file too large; any other value
    // as a file that cannot be opened. Neither has a place.
    const int read = ReadWholeFile(file, kMaxFileSize, bytes);
    if (read == EFBIG) {
        return refuse({XML_E_FILE, "ファイル \"" + file.string() + "\" は大きすぎます。",
                       std::string_view::npos},
                      "");
    }
    if (read != 0) {
        return refuse({XML_E_FILE, "ファイル \"" + file.string() + "\" を開けません。",
                       std::string_view::npos},
                      "");
    }
    return LoadBytes(bytes, error);
}

bool Document::LoadBytes(std::string_view bytes, ParseError* error) {
    // Every failure here leaves a fresh, empty state; on success LoadXml replaces it once more.
    state_ = std::make_shared<DocState>();
    auto refuse = [&](Failure f, std::string_view text) {
        Fail(f, text, error);
        return false;
    };
    if (bytes.empty()) {
        return refuse({XML_E_EMPTY, "ファイルが空です。", std::string_view::npos}, "");
    }

    std::string text;
    std::string_view body = bytes;
    // The UTF-8 BOM is dropped. LoadXml still checks that the rest is valid UTF-8.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        text.assign(body.substr(3));
    } else if (body.substr(0, 2) == "\xFF\xFE" || body.substr(0, 2) == "\xFE\xFF") {
        std::string little(body.substr(2));
        if (body[0] == '\xFE') {
            for (std::size_t i = 0; i + 1 < little.size(); i += 2)
                std::swap(little[i], little[i + 1]);
        }
        std::optional<std::string> utf8 = TryUtf16LeBytesToUtf8(little);
        // No place is given, because offsets in UTF-16 bytes do not match the converted text.
        if (!utf8) {
            return refuse({XML_E_ENCODING, "UTF-16 として正しくないバイトがあります。",
                           std::string_view::npos},
                          "");
        }
        text = std::move(*utf8);
    } else {
        // Without a BOM the declared name decides, compared case-insensitively in ASCII, so
        // "cp932" and "CP932" both match.
        const std::string encoding = DeclaredEncoding(body);
        auto is = [&](std::string_view name) { return EqualsAsciiNoCase(encoding, name); };
        if (is("Shift_JIS") || is("Windows-31J") || is("CP932")) {
            std::optional<std::string> utf8 = Cp932ToUtf8(body);
            if (!utf8) {
                std::string before;
                const Failure f = BadBytes(body, true, &before);
                // The place is counted in the text converted up to the bad bytes.
                return refuse(f, before);
            }
            text = std::move(*utf8);
        } else if (encoding.empty() || is("UTF-8")) {
            if (!IsValidUtf8(body)) {
                std::string before;
                const Failure f = BadBytes(body, false, &before);
                return refuse(f, before);
            }
            text.assign(body);
        } else {
            return refuse({XML_E_ENCODING,
                           "エンコーディング \"" + encoding + "\" の文書は読み込めません。", 0},
                          body);
        }
    }
    // Every accepted path ends here with UTF-8 text.
    return LoadXml(text, error);
}

}  // namespace xml
