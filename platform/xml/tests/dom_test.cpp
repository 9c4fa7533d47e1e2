// The document object model: files in each encoding they may declare, the
// inputs a load refuses with their reasons and places, CP932 writing with
// references, and nodes that outlive the document object.
#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/seeds.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "xml/dom.h"

namespace {

constexpr std::string_view kBody = "<root name=\"値\">日本語 &amp; &lt;text&gt;<child/></root>";

std::string Sjis(std::string_view utf8) {
    return Utf8ToCp932(utf8).value();
}

std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string bytes = Utf8ToUtf16LeBytes(utf8);
    if (bigEndian) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    return (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) + bytes;
}

std::string Declared(const char* encoding) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n";
}

// The files a load reads: the same document in each encoding.
std::map<std::string, std::string> EncodedFiles() {
    const std::string body(kBody);
    return {
        {"shift_jis.xml", Sjis(Declared("Shift_JIS") + body)},
        {"windows-31j.xml", Sjis(Declared("Windows-31J") + body)},
        {"cp932.xml", Sjis(Declared("cp932") + body)},
        {"utf-8.xml", Declared("UTF-8") + body},
        {"undeclared.xml", body},
        {"utf-8-bom.xml", "\xEF\xBB\xBF" + body},
        {"utf-16le.xml", Utf16(Declared("UTF-16") + body, false)},
        {"utf-16be.xml", Utf16(Declared("UTF-16") + body, true)},
    };
}

TEST(XmlLoad, EachEncodingReadsTheSameText) {
    for (const auto& [name, bytes] : EncodedFiles()) {
        SCOPED_TRACE(name);
        xml::Document doc;
        xml::ParseError error;
        ASSERT_TRUE(doc.LoadBytes(bytes, &error)) << error.reason;
        xml::Node root = doc.DocumentElement();
        EXPECT_EQ(root.Name(), "root");
        EXPECT_EQ(root.Attribute("name").Text(), "値");
        EXPECT_EQ(root.Text(), "日本語 & <text>");
        ASSERT_EQ(root.Children().size(), 2u);
        EXPECT_EQ(root.Children()[1].Name(), "child");
    }
}

// Where "&#0;" is plain text (a comment, CDATA) it is kept as written, and
// references to other codes are read as their characters.
TEST(XmlLoad, OnlyAReferenceToCodeZeroIsRefused) {
    xml::Document doc;
    xml::ParseError error;
    ASSERT_TRUE(doc.LoadBytes("<!-- &#0; --><a><![CDATA[&#0;]]>&#10;&#x30;<?p &#x0;?></a>", &error))
        << error.reason;
    EXPECT_EQ(doc.DocumentElement().Text(), "&#0;\n0");
}

// What a load refuses: the reason ends with a line break, and the place is
// the line and the position in characters of the fault.
TEST(XmlLoad, BrokenInputs) {
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "<a>";
        for (int i = 0; i < 100000; ++i) s += "</a>";
        return s;
    }();
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE lolz [\n"
        " <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        "]>\n"
        "<lolz>&lol2;</lolz>";
    struct Case {
        const char* what;
        std::string bytes;
        HRESULT code;
        long line;
        long position;
    } cases[] = {
        {"unclosed tag", "<root>\n  <行>テキスト\n</root>", xml::XML_E_SYNTAX, 3, 3},
        {"invalid Shift_JIS bytes", Declared("Shift_JIS") + "<r>ab\x81\x20</r>",
         xml::XML_E_ENCODING, 2, 6},
        {"invalid UTF-8 bytes", "<r>\n日本\xC3</r>", xml::XML_E_ENCODING, 2, 3},
        {"unknown encoding", Declared("EUC-JP") + "<r/>", xml::XML_E_ENCODING, 1, 1},
        {"entity expansion", laughs, xml::XML_E_DTD, 2, 1},
        {"outside entity", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r>&x;</r>", xml::XML_E_DTD,
         1, 1},
        // The 1001st element is one too deep.
        {"100,000 nested elements", deep, xml::XML_E_DEPTH, 1, 3 * 1000 + 2},
        {"empty file", "", xml::XML_E_EMPTY, 0, 0},
        {"no element", "<?xml version=\"1.0\"?>\n<!-- nothing -->", xml::XML_E_SYNTAX, 0, 0},
        {"two roots", "<a/>\n<b/>", xml::XML_E_SYNTAX, 2, 2},
        {"repeated attribute", "<a x=\"1\" x=\"2\"/>", xml::XML_E_SYNTAX, 1, 2},
        {"control character", "<a>\x01</a>", xml::XML_E_CHARACTER, 1, 4},
        // A reference to code 0 would be kept as a value cut at it.
        {"reference to code 0", "<a>\n x&#0;y</a>", xml::XML_E_CHARACTER, 2, 3},
        {"hexadecimal reference to code 0", "<a b=\"&#x000;\"/>", xml::XML_E_CHARACTER, 1, 7},
        {"bad name", "<a><1b/></a>", xml::XML_E_SYNTAX, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xml::Document doc;
        xml::ParseError error;
        EXPECT_FALSE(doc.LoadBytes(c.bytes, &error));
        EXPECT_FALSE(doc.HasContent());
        EXPECT_EQ(error.errorCode, c.code);
        ASSERT_GE(error.reason.size(), 3u);
        EXPECT_EQ(error.reason.substr(error.reason.size() - 2), "\r\n") << error.reason;
        if (c.line) {
            EXPECT_EQ(error.line, c.line) << error.reason;
            EXPECT_EQ(error.linepos, c.position) << error.reason;
        }
    }
}

TEST(XmlWrite, Cp932WithReferencesWhereItLacksACharacter) {
    xml::Document doc;
    ASSERT_TRUE(doc.LoadXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", nullptr));
    xml::Node root = doc.DocumentElement();
    root.SetAttribute("値", "a&b<c>\"d'\te\r\n😀");
    xml::Node text = doc.CreateTextNode("東京 & 𠮷 <>");
    root.AppendChild(text);
    root.AppendChild(doc.CreateComment("a--b-"));
    const std::string bytes = doc.Cp932Bytes();
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
        "<r 値=\"a&amp;b&lt;c&gt;&quot;d'&#9;e&#13;&#10;&#x1F600;\">東京 &amp; &#x20BB7; "
        "&lt;&gt;<!--a- -b- --></r>\r\n";
    EXPECT_EQ(Cp932ToUtf8(bytes).value(), expected);

    xml::Document again;
    xml::ParseError error;
    ASSERT_TRUE(again.LoadBytes(bytes, &error)) << error.reason;
    EXPECT_EQ(again.DocumentElement().Attribute("値").Text(), "a&b<c>\"d'\te\r\n😀");
    EXPECT_EQ(again.DocumentElement().Text(), "東京 & 𠮷 <>");

    // A name cannot hold a reference.
    root.AppendChild(doc.CreateElement("ḁ"));
    EXPECT_NE(doc.Xml().find("<ḁ/>"), std::string::npos);
    try {
        doc.Cp932Bytes();
        ADD_FAILURE() << "a name CP932 lacks was written";
    } catch (const xml::DomError& e) {
        EXPECT_EQ(e.code(), xml::XML_E_CHARACTER);
        EXPECT_NE(std::string(e.what()).find("ḁ"), std::string::npos);
    }
}

TEST(XmlNodes, MakingAndMovingNodes) {
    xml::Document doc;
    EXPECT_THROW(doc.CreateElement("1a"), xml::DomError);
    EXPECT_THROW(doc.CreateElement("a<b"), xml::DomError);
    EXPECT_THROW(doc.CreateTextNode("\x02"), xml::DomError);
    xml::Node root = doc.CreateElement("root");
    EXPECT_FALSE(root.Parent());
    doc.AsNode().AppendChild(root);
    EXPECT_EQ(doc.DocumentElement(), root);
    // One root only; a node cannot go below itself.
    EXPECT_THROW(doc.AsNode().AppendChild(doc.CreateElement("second")), xml::DomError);
    xml::Node child = root.AppendChild(doc.CreateElement("child"));
    child.AppendChild(doc.CreateTextNode("t"));
    EXPECT_THROW(child.AppendChild(root), xml::DomError);
    xml::Document other;
    EXPECT_THROW(root.AppendChild(other.CreateElement("x")), xml::DomError);
    EXPECT_THROW(child.AppendChild(doc.CreateAttribute("a")), xml::DomError);

    // A deep copy carries each descendant once; a shallow one the attributes.
    root.SetAttribute("k", "v");
    xml::Node deep = root.CloneNode(true);
    EXPECT_EQ(deep.Xml(), "<root k=\"v\"><child>t</child></root>");
    EXPECT_EQ(root.CloneNode(false).Xml(), "<root k=\"v\"/>");
    EXPECT_EQ(root.SelectNodes("child").size(), 1u);
    EXPECT_EQ(deep.SelectSingleNode("child").Text(), "t");

    // Setting the text of an element replaces its children; a handle to a
    // child taken out still reads.
    root.SetText("新");
    EXPECT_EQ(root.Xml(), "<root k=\"v\">新</root>");
    EXPECT_EQ(child.Name(), "child");
    EXPECT_FALSE(child.Parent());
}

TEST(XmlNodes, ANodeKeepsItsDocument) {
    xml::Node kept;
    {
        xml::Document doc;
        ASSERT_TRUE(doc.LoadXml("<r><a x=\"1\">one</a></r>", nullptr));
        kept = doc.DocumentElement().SelectSingleNode("a");
        // A new load leaves the old nodes with the old tree.
        ASSERT_TRUE(doc.LoadXml("<s/>", nullptr));
        EXPECT_EQ(doc.DocumentElement().Name(), "s");
    }
    EXPECT_EQ(kept.Text(), "one");
    EXPECT_EQ(kept.Attribute("x").Text(), "1");
    EXPECT_EQ(kept.Parent().Name(), "r");
}

TEST(XmlSeeds, FuzzerSeedsAreTheFixtures) {
    testseeds::CheckSeeds(SEEDS_DIR, EncodedFiles());
}

}  // namespace
