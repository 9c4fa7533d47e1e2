#include "text/markup.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace {

TEST(MarkupEscaped, EachContextEscapesWhatItsReaderWouldMisread) {
    struct Case {
        const char* text;
        MarkupEscape how;
        const char* escaped;
    };
    const Case cases[] = {
        // Element text of a document: quotes and white space stay as written.
        {"東京 & 𠮷 <>", MarkupEscape::kXmlText, "東京 &amp; 𠮷 &lt;&gt;"},
        {"\"q\"\t\r\n", MarkupEscape::kXmlText, "\"q\"\t\r\n"},
        // An attribute value: its quote and the blanks a reader would fold.
        {"a&b<c>\"d'\te\r\n", MarkupEscape::kXmlAttribute,
         "a&amp;b&lt;c&gt;&quot;d'&#9;e&#13;&#10;"},
        // Page text and quoted attribute values of the report pages.
        {"<報告> & \"A\"", MarkupEscape::kHtml, "&lt;報告&gt; &amp; &quot;A&quot;"},
        {"山田 \"太郎\"\t'", MarkupEscape::kHtml, "山田 &quot;太郎&quot;\t'"},
        {"", MarkupEscape::kHtml, ""},
        {"&amp;", MarkupEscape::kHtml, "&amp;amp;"},  // nothing is taken as already escaped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MarkupEscaped(c.text, c.how), c.escaped);
        std::string appended = "x";
        AppendMarkupEscaped(appended, c.text, c.how);
        EXPECT_EQ(appended, std::string("x") + c.escaped);
    }
}

TEST(Cp932Markup, CharactersCp932LacksBecomeReferences) {
    struct Case {
        std::string text;
        std::string before, after;
        std::string expected;  // as UTF-8, for reading
    };
    const Case cases[] = {
        {"東京 &amp; ｱ①", "", "", "東京 &amp; ｱ①"},
        {"😀 and 𠮷", "", "", "&#x1F600; and &#x20BB7;"},
        // Inside CDATA the reference needs the section closed around it.
        {"a😀b", "]]>", "<![CDATA[", "a]]>&#x1F600;<![CDATA[b"},
        // A byte that is not UTF-8 has no character to refer to.
        {"a\xFF"
         "b",
         "", "", "a?b"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "<";
        AppendCp932Markup(out, c.text, c.before, c.after);
        const std::optional<std::string> read = Cp932ToUtf8(out);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, "<" + c.expected);
        if (c.before.empty()) EXPECT_EQ(Cp932Markup(c.text), out.substr(1));
    }
}

TEST(Cp932Css, CharactersCp932LacksBecomeCssEscapes) {
    // The blank after the code keeps the "a" that follows from extending it.
    const std::optional<std::string> read = Cp932ToUtf8(Cp932Css("p:after{content:\"東😀a\"}"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, "p:after{content:\"東\\1F600 a\"}");
}

}  // namespace
