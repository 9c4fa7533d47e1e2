/*
 * Checks the web markup builders by comparing each built string with the exact text expected. Most
 * tests gather name, result and expected triples and pass them to Check, which reports each
 * mismatch under its case name. The builders insert the values they are given as they stand. The
 * tests therefore also show which escaping helper callers must apply where. Select lists are read
 * from a VARIANT array made by SelectValues, and form styles are read from an IFormObject set
 * property by property. The smartphone frame is checked after its settings are loaded from an
 * empty data folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "com/classtable.h"
#include "core/formobject.h"
#include "selectvalues.h"
#include "testsupport/tempfolder.h"
#include "text/markup.h"
#include "ui/system.h"
#include "web/markup.h"
#include "web/smartphone.h"
#include "web/webstrings.h"

namespace {

using namespace web;

// got is computed while the case list is built, before Check runs, so every builder call happens
// even when an earlier case would fail.
struct Case {
    const char* name;
    std::string got;
    std::string expected;
};

// EXPECT rather than ASSERT keeps going, so one run shows every wrong case.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(MarkupBuilders, SmallTexts) {
    // acc starts non-empty to show that the append keeps what was there. The true flag adds CR LF
    // after the string; the false flag on the BSTR adds nothing.
    std::string acc = "a";
    AppendResourceString(kIdsHeadEnd, acc, true);
    BSTR bstr("b");
    AppendResourceStringToBstr(kIdsSelectEnd, bstr, false);
    Check({
        {"AppendResourceString", acc, "a</head>\r\n"},
        {"AppendResourceStringToBstr", bstr.str(), "b</select>"},
        {"FormatResource", FormatResource(kIdsFileUrl, "/srv/a.htm"), "file:///srv/a.htm"},
        {"MakeNumberedName", MakeNumberedName("Col", 12), "Col12"},
        {"MakeNameNumberPair", MakeNameNumberPair("id", -4), "id=-4"},
        {"MakeNameValuePair", MakeNameValuePair("k", "値"), "k=値"},
        {"FormatLongText", FormatLongText(-2147483647L), "-2147483647"},
        {"MakeBoolText true", MakeBoolText(-1), "true"},
        {"MakeBoolText false", MakeBoolText(0), "false"},
    });
}

// In most builders the last bool appends CR LF after the element. The telephone forms of reset and
// submit drop the inputbutton class, and the telephone reset caption is in half-width kana.
TEST(MarkupBuilders, Elements) {
    // Access keys 1, 3 and 9 give character references 63879, 63881 and 63887, which is 63878 plus
    // the key; 0 and 10 fall back to a plain link, as does direct key 0. MakeAbsoluteSpan adds 10
    // to the width, so 100 becomes 110. Its separators differ from MakeAbsoluteSpanStart
    // ("left:5;" without a blank) and it keeps a trailing blank after the extra style.
    Check({
        {"element with CR LF", MakeHtmlElement("td", "x", true), "<td>x</td>\r\n"},
        {"element from the table", MakeHtmlElementFromResource("p", kIdsHeadEnd, false),
         "<p></head></p>"},
        {"element with attributes",
         MakeHtmlElementWithAttributes("td", "align=\"right\"", "1", false),
         "<td align=\"right\">1</td>"},
        {"element with class", MakeHtmlElementWithClass("div", "c", "本文", true),
         "<div class=\"c\">本文</div>\r\n"},
        {"input", MakeInput("text", "n", "v", 20, false),
         "<input type=\"text\" name=\"n\" value=\"v\" size=\"20\">"},
        {"input with class", MakeInputWithClass("k", "text", "n", "", 5, true),
         "<input class=\"k\" type=\"text\" name=\"n\" value=\"\" size=\"5\">\r\n"},
        {"reset", MakeResetButton(false),
         "<input class=\"inputbutton\" type=\"reset\" name=\"qorRESET\" value=\"リセット\">"},
        {"reset on a telephone ends its line", MakeResetButton(true),
         "<input type=\"reset\" name=\"qorRESET\" value=\"ﾘｾｯﾄ\">\r\n"},
        {"submit", MakeSubmitButton("qorSUBMIT", "検索", false),
         "<input class=\"inputbutton\" type=\"submit\" name=\"qorSUBMIT\" value=\"検索\">"},
        {"submit on a telephone", MakeSubmitButton("s", "OK", true),
         "<input type=\"submit\" name=\"s\" value=\"OK\">"},
        {"submit with id", MakeSubmitButtonWithId("s", "OK", "b1"),
         "<input class=\"inputbutton\" type=\"submit\" name=\"s\" value=\"OK\" id=\"b1\">"},
        {"hidden", MakeHiddenInput("h", "1", true),
         "<input type=\"hidden\" name=\"h\" value=\"1\">\r\n"},
        {"base target", MakeBaseTarget("main"), "<base target=\"main\">"},
        {"link", MakeLink("a.htm", "A", false), "<a href=\"a.htm\">A</a>"},
        {"link with target", MakeLinkWithTarget("a.htm", "A", "main", true),
         "<a href=\"a.htm\" target=\"main\">A</a>\r\n"},
        {"access key 3 with its pictogram", MakeAccessKeyLink(3, "a.htm", "次"),
         "<a href=\"a.htm\" accesskey=\"3\">&#63881;次</a>"},
        {"access key 9", MakeAccessKeyLink(9, "a", "t"),
         "<a href=\"a\" accesskey=\"9\">&#63887;t</a>"},
        {"access key 1", MakeAccessKeyLink(1, "a", "t"),
         "<a href=\"a\" accesskey=\"1\">&#63879;t</a>"},
        {"access key 0 is a plain link", MakeAccessKeyLink(0, "a", "t"), "<a href=\"a\">t</a>"},
        {"access key 10 is a plain link", MakeAccessKeyLink(10, "a", "t"), "<a href=\"a\">t</a>"},
        {"direct key", MakeDirectKeyLink(2, "a", "t"), "<a href=\"a\" DIRECTKEY=\"2\">t</a>"},
        {"direct key 0", MakeDirectKeyLink(0, "a", "t"), "<a href=\"a\">t</a>"},
        {"transition link",
         MakeTransitionLink("a.asp?id=1", "一覧", "data-rel=\"dialog\"", "fade", true),
         "<a href=\"a.asp?id=1\" data-rel=\"dialog\" data-transition=\"fade\">一覧</a>\r\n"},
        {"back link", MakeBackLinkParagraph(),
         "<p><a href=\"javascript:history.back()\">戻る</a></p>"},
        {"span start", MakeAbsoluteSpanStart(1, 2, 3, 4, true),
         "<span style=\"left: 1; top: 2; width: 3; height: 4; position: absolute\">\r\n"},
        {"span width + 10", MakeAbsoluteSpan(5, 6, 100, 20, "名前", "color: red;"),
         "<span style=\"left:5; top: 6; width: 110; height: 20; position: absolute; color: red; "
         "\">名前</span>"},
        {"div", MakeAbsoluteDiv(1, 2, 3, 4, "border: 1px"),
         "<div style=\"left: 1; top: 2; width: 3; height: 4; position: absolute; border: "
         "1px\"></div>"},
        {"image", MakeAbsoluteImage(10, 20, 30, 40, "Images/a.png"),
         "<p><img alt=\"\" src=\"Images/a.png\" style=\"left: 10px; position: absolute; top: "
         "20px; width: 30px; height : 40px; z-index: 100\"></p>"},
        {"text area", MakeTextArea(40, 3, "memo", "text", -2, "color: #000000;", " readonly"),
         "<textarea class=\"inputtext\" rows=\"3\" cols=\"40\" name=\"memo\" style=\"color: "
         "#000000;\" tabindex=\"-2\" readonly>text</textarea>"},
        {"text input", MakeTextInput(10, "n", "v", 7, "", ""),
         "<input class=\"inputtext\" type=\"text\" size=\"10\" name=\"n\" value=\"v\" style=\"\" "
         "tabindex=\"7\">"},
    });
}

TEST(MarkupBuilders, CallersEscapeHostileValuesForWhereTheyStand) {
    // Mixes a quote, angle brackets, an ampersand, a backslash, the ASP end marker %> and CR LF.
    // EscapeHtmlAttribute keeps CR LF and the backslash but turns > into &gt;. EscapeHtmlText does
    // the same and also turns CR LF into <BR>.
    const std::string hostile = "a\"b<c>&d\\e%>\r\nf";
    Check({
        {"attribute and text",
         MakeLink(EscapeHtmlAttribute(hostile), EscapeHtmlText(hostile), false),
         "<a href=\"a&quot;b&lt;c&gt;&amp;d\\e%&gt;\r\nf\">a&quot;b&lt;c&gt;&amp;d\\e%&gt;<BR>f</"
         "a>"},
        {"hidden value", MakeHiddenInput("n", EscapeHtmlAttribute("\"><script>"), false),
         "<input type=\"hidden\" name=\"n\" value=\"&quot;&gt;&lt;script&gt;\">"},
    });
}

// EscapeHtmlText turns blanks into &nbsp; and both CR LF and a lone LF into <BR>, and drops a lone
// CR: "d\re" gives "de". MakeUrlPath turns backslashes into slashes and blanks into %20 but keeps
// the query and non-ASCII bytes. MakeImagesRelativePath keeps only the name after the last slash
// or backslash and puts it under Images\. MakeImagePathInFolder adds a backslash after the folder
// unless the folder already ends in a slash.
TEST(MarkupBuilders, Escaping) {
    Check({
        {"text: blanks, references, line ends", EscapeHtmlText("a b&\"<>\r\nc\nd\re"),
         "a&nbsp;b&amp;&quot;&lt;&gt;<BR>c<BR>de"},
        {"attribute", EscapeHtmlAttribute("a b&\"<>'\r\n"), "a b&amp;&quot;&lt;&gt;'\r\n"},
        {"url path", MakeUrlPath("sub dir\\a b.htm"), "sub%20dir/a%20b.htm"},
        {"url path keeps other bytes", MakeUrlPath("表\\ソ?x=1"), "表/ソ?x=1"},
        {"url in folder", MakeUrlInFolder("sub", "a b.asp"), "sub/a%20b.asp"},
        {"url in the top folder", MakeUrlInFolder("", "a.asp"), "a.asp"},
        {"file url", MakeFileUrl("/tmp/site/a.htm"), "file:///tmp/site/a.htm"},
        {"page id url", MakePageIdUrl("main.asp", 12), "main.asp?id=12"},
        {"page id of the site", MakePageIdUrl("main.asp", -1), "main.asp?id=-1"},
        {"images path", MakeImagesRelativePath("/home/u/絵/a.png"), "Images\\a.png"},
        {"images path from a Windows path", MakeImagesRelativePath("C:\\pic\\b.gif"),
         "Images\\b.gif"},
        {"image in folder", MakeImagePathInFolder("sub", "/p/a.png"), "sub\\Images\\a.png"},
        {"image in a folder ending in a slash", MakeImagePathInFolder("sub/", "a.png"),
         "sub/Images\\a.png"},
        {"image in the top folder", MakeImagePathInFolder("", "a.png"), "Images\\a.png"},
    });
    // Double-byte characters whose second CP932 byte is a backslash or a
    // greater-than sign come through unchanged.
    EXPECT_EQ(Cp932Markup(EscapeHtmlText("ソ表ゾ")), "\x83\x5C\x95\x5C\x83\x5D");
    // The first check's expected bytes contain no inserted reference, so the text passed through
    // whole. This one shows that a real > following a double-byte character is still escaped.
    EXPECT_EQ(Cp932Markup(EscapeHtmlText("ー>")), "\x81\x5B&gt;");
}

TEST(MarkupBuilders, RelativeFolders) {
    Check({
        {"down from the top", MakeRelativeFolder("Images", ""), ".\\Images"},
        {"the same folder", MakeRelativeFolder("a\\b", "a\\b"), ""},
        {"up to the top", MakeRelativeFolder("", "sub\\deeper"), "..\\..\\"},
        {"a sibling", MakeRelativeFolder("a\\c", "a\\b"), "..\\c"},
        {"names compared whole", MakeRelativeFolder("ab\\x", "ac\\x"), "..\\..\\ab\\x"},
        {"names compared case-sensitively", MakeRelativeFolder("A", "a"), "..\\A"},
        // A page result.asp in the site folder sub, referred to from the top
        // folder and from sub itself.
        {"a page in sub from the top", JoinSiteFolder(MakeRelativeFolder("sub", ""), "result.asp"),
         ".\\sub\\result.asp"},
        {"a page in sub from sub", JoinSiteFolder(MakeRelativeFolder("sub", "sub"), "result.asp"),
         "result.asp"},
        {"a page in the top from sub", JoinSiteFolder(MakeRelativeFolder("", "sub"), "main.asp"),
         "..\\main.asp"},
    });
}

TEST(MarkupBuilders, SelectLists) {
    using namespace webtest;
    // Row 1 gives no string for its text and value: row 0's are kept. The
    // selected flag comes as a short, a boolean or not at all.
    VARIANT yes;
    yes.vt = VT_BOOL;
    // A VT_BOOL flag, to show that a boolean selects a row just as the short 1 does.
    yes.boolVal = VARIANT_TRUE;
    // Each row is a selected flag, an option text and an option value. Row 1's text is a long, so
    // its option repeats row 0's text and value. Row 3's null flag leaves it unselected.
    const VARIANT values = SelectValues({
        {Short(0), Text("東京"), Text("13")},
        {Short(1), Long(5), Null()},
        {yes, Text("<\"A&B\">"), Text("\"><script>")},
        {Null(), Text(""), Text("")},
    });
    // Raw values come out escaped: texts with text escaping and values with attribute escaping, so
    // row 2's value becomes &quot;&gt;&lt;script&gt;. A count of 9 reads only the four rows
    // present, and a non-array VARIANT gives nothing. With size 99, MakeSelectListWithId writes no
    // size attribute.
    Check({
        {"options", MakeSelectOptions(values, 4, true),
         "<option value=\"13\">東京</option>\r\n"
         "<option selected value=\"13\">東京</option>\r\n"
         "<option selected value=\"&quot;&gt;&lt;script&gt;\">&lt;&quot;A&amp;B&quot;&gt;</"
         "option>\r\n"
         "<option value=\"\"></option>\r\n"},
        {"no rows", MakeSelectOptions(values, 0, true), ""},
        {"rows beyond the array are not read", MakeSelectOptions(values, 9, false),
         MakeSelectOptions(values, 4, false)},
        {"not an array", MakeSelectOptions(Text("x"), 1, false), ""},
        {"list", MakeSelectList("pref", 1, values, 1, true),
         "<select size=\"1\" name=\"pref\">\r\n<option value=\"13\">東京</option>\r\n</"
         "select>\r\n"},
        {"list without CR LF", MakeSelectList("p", 3, values, 1, false),
         "<select size=\"3\" name=\"p\"><option value=\"13\">東京</option></select>"},
        {"list with id", MakeSelectListWithId("p", 99, values, 0, false),
         "<select id=\"p\" name=\"p\"></select>"},
    });
}

TEST(MarkupBuilders, FormElementStyles) {
    // One form element's settings and the style text expected from them at a given dpi.
    struct StyleCase {
        const char* name;
        LONG weight, italic, pattern;
        OLE_COLOR back;
        LONG borderStyle, borderThick;
        OLE_COLOR border;
        LONG fontSize;
        const char* face;
        OLE_COLOR text;
        LONG hAlign;
        int dpi;
        std::string expected;
    };
    // Weight 700 gives bold, and 400 or 0 gives nothing. Border style 3 is dotted, 5 is dashed and
    // 7 is solid, while style 2 with thickness 0 gives no border. Thickness is in tenths of a
    // millimetre: 10 at 144 dpi is 5.67, which rounds to 6px. Font size 105 gives 10pt and 90
    // gives 9pt. Alignment 3 is center, 2 is right, and 1 or 0 gives nothing. The colour bytes are
    // reversed, so 0x00332211 becomes #112233. A pattern of 1 adds the background colour, and the
    // text colour is always written.
    const StyleCase cases[] = {
        {"bold italic dotted border", 700, 1, 0, 0x00FFFFFF, 3, 5, 0x00FF0000, 105, "", 0x00332211,
         3, ui::kLogPixels,
         "font-weight: bold;font-style: italic;border-width: 2px;border-style: dotted;"
         "border-color: #0000ff;font-size: 10pt;color: #112233;text-align: center;"},
        {"filled, a face, no border width", 400, 0, 1, 0x000080FF, 2, 0, 0, 0, "ＭＳ ゴシック", 0,
         2, ui::kLogPixels,
         "background-color: #ff8000;font-family: ＭＳ ゴシック;color: #000000;text-align: right;"},
        {"dashed and solid borders at 144 dpi", 0, 0, 0, 0, 5, 10, 0x00010203, 90, "", 0, 1, 144,
         "border-width: 6px;border-style: dashed;border-color: #030201;font-size: 9pt;"
         "color: #000000;"},
        {"any other border style is solid", 0, 0, 0, 0, 7, 254, 0, 0, "", 0, 0, ui::kLogPixels,
         "border-width: 96px;border-style: solid;border-color: #000000;color: #000000;"},
    };
    for (const StyleCase& c : cases) {
        ComPtr<IFormObject> element;
        // Each case builds a fresh element, so no setting leaks from one case into the next.
        ASSERT_EQ(CoCreateInstance(CLSID_FormObject, &element), S_OK);
        element->put_Weight(c.weight);
        element->put_Italic(c.italic);
        element->put_Pattern(c.pattern);
        element->put_BackColor(c.back);
        element->put_BorderStyle(c.borderStyle);
        element->put_BorderThick(c.borderThick);
        element->put_BorderColor(c.border);
        element->put_FontSize(c.fontSize);
        element->put_FontFace(BSTR(c.face));
        element->put_TextColor(c.text);
        element->put_HAlign(c.hAlign);
        EXPECT_EQ(MakeFormObjectStyle(element.get(), c.dpi), c.expected) << c.name;
    }
    // Tenths of a millimetre to the nearest pixel, half away from zero.
    EXPECT_EQ(TenthMmToPixelsX(254, 96), 96);
    EXPECT_EQ(TenthMmToPixelsY(4, 96), 2);  // 1.51
    // Negative values also round away from zero: -1.51 gives -2.
    EXPECT_EQ(TenthMmToPixelsX(-4, 96), -2);
    EXPECT_EQ(TenthMmToPixelsY(1, 96), 0);  // 0.38
}

TEST(MarkupBuilders, SmartphonePagesWithDefaultSettings) {
    // No settings file in the user's data folder: the settings are read once
    // per process, the first time here.
    testsupport::TempFolder data;
    // XDG_DATA_HOME points at an empty temporary folder only around the load. Afterwards it is
    // restored, or unset if it was unset before, so later tests see the original environment.
    const char* before = getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    web::LoadSmartphoneSettings();
    if (before) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    // MakeSmartphoneDocumentStart equals MakeSmartphoneHeadAndBody for the same title whatever its
    // second argument. The head uses LF line ends before the script tags and CR LF after them.
    Check({
        {"head and body", MakeSmartphoneHeadAndBody("一覧"),
         "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"shift_jis\">\n"
         "<link rel=stylesheet href=jquery.mobile.min.css><script src=jquery-1.12.4.min.js "
         "></script><script src=jquery.mobile.min.js ></script>"
         "<script>$.mobile.ajaxEnabled = false;</script>\r\n"
         "<title>一覧</title>\r\n</head>\r\n<body>\r\n"},
        {"document start", MakeSmartphoneDocumentStart("一覧", "ignored"),
         MakeSmartphoneHeadAndBody("一覧")},
        {"header", MakeMobilePageHeader("売上", "(1)"),
         "<div data-role=\"page\" data-theme=\"b\"><div data-role=\"header\" data-theme=\"b\">"
         "<h1>売上(1)</h1>\n</div>\n"},
        {"footer", MakeMobilePageFooter(), "<div data-role=\"footer\" data-theme=\"b\"></div>\n"},
    });
}

}  // namespace
