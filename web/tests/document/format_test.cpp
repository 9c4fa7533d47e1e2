// The Format: its "Contents" written by hand (a changed caption, a version
// before 0x0200, too many and too few captions), its style block, copies and
// the modified flag of what it hands out.
#include <gtest/gtest.h>

#include "docfixture.h"
#include "web/font.h"
#include "web/webformat.h"

namespace {

using namespace doctest;

// Tests the Format object by building its "Contents" stream byte by byte with the fixture's I16,
// I32 and Str writers. Each stream is loaded through Persist from an in-memory storage, and the
// bytes saved back are compared with it. The version put before a load decides which layout is
// read, so the load helper always sets it first. Other tests cover the button captions, the link
// colours, the eight fonts and the style block built from them, and check that edits through the
// Html and font objects it hands out mark the Format dirty.
const char* const kCaptions[] = {"検索",     "挿入",       "更新",       "削除",    "次ページ",
                                 "前ページ", "先頭ページ", "最終ページ", "リセット"};

// Writes a count, then that many strings. Indexes 0 to 8 take the defaults in order, index 4 can
// be swapped for changedFifth, and indexes from 9 on get a filler string, so Captions(12) holds
// the nine defaults plus three extras.
std::string Captions(int count, const char* changedFifth = nullptr) {
    std::string s = I32(count);
    for (int i = 0; i < count; ++i) {
        s += Str(i == 4 && changedFifth ? changedFifth : i < 9 ? kCaptions[i] : "余分");
    }
    return s;
}

// The 0x0400 layout is version, target, two colours and then the captions; the first colour is the
// one get_HyperLink reads back.
std::string Format0400(const std::string& captions) {
    return I16(0x0400) + Str("main") + I32(0x00112233) + I32(0x00445566) + captions;
}

// Builds the Format's storage: the stream, an Html substorage (old or default) and eight saved
// fonts stored as QorWebFont1 to QorWebFont8, while get_QorWebFont itself takes indexes 0 to 7.
NodePtr FormatNode(const std::string& contents, bool oldHtml = false) {
    NodePtr node = Folder();
    node->kids["Contents"] = Stream(contents);
    node->kids["Html"] = oldHtml ? OldHtml() : DefaultHtml();
    for (int i = 1; i <= 8; ++i) {
        node->kids["QorWebFont" + std::to_string(i)] = Saved(New<IQorFont>(CLSID_QorFont).get());
    }
    return node;
}

// The Format is returned even when the load fails, so a test can inspect what a refused load left
// behind.
ComPtr<IFormat> LoadFormat(const NodePtr& node, SHORT version, HRESULT expected = S_OK) {
    ComPtr<IFormat> format = New<IFormat>(CLSID_Format);
    format->put_Version(version);
    EXPECT_EQ(Persist(format.get())->Load(memstg::NewStorage(node).get()), expected);
    return format;
}

std::string Caption(IFormat* format, LONG type) {
    BSTR text;
    format->get_ButtonText(type, &text);
    return text.str();
}

TEST(FormatStorage, AChangedCaptionLoadsAndSavesBackAsTheSameBytes) {
    const std::string contents = Format0400(Captions(9, "つぎへ"));
    ComPtr<IFormat> format = LoadFormat(FormatNode(contents), 0x0400);
    EXPECT_EQ(Caption(format.get(), 4), "つぎへ");
    BSTR target;
    format->get_Target(&target);
    EXPECT_EQ(target, "main");
    OLE_COLOR link = 0;
    format->get_HyperLink(&link);
    EXPECT_EQ(link, 0x00112233u);
    // A fresh load leaves the Format clean, and saving writes the stream back byte for byte with
    // the eighth font storage kept.
    EXPECT_FALSE(Dirty(format.get()));
    NodePtr saved = Saved(format.get());
    EXPECT_EQ(ContentsOf(saved), contents);
    EXPECT_EQ(saved->kids.count("QorWebFont8"), 1u);
}

TEST(FormatStorage, ExactlyNineCaptionsWhateverTheFileHolds) {
    struct Case {
        int stored;
        const char* last;  // caption 8 after the load
    };
    // Twelve stored captions lose their three extras, while five or none are topped up with the
    // defaults. In every case caption 8 reads the default and the saved stream holds exactly nine
    // captions.
    for (const Case& c : {Case{12, "リセット"}, Case{5, "リセット"}, Case{0, "リセット"}}) {
        SCOPED_TRACE(c.stored);
        ComPtr<IFormat> format = LoadFormat(FormatNode(Format0400(Captions(c.stored))), 0x0400);
        EXPECT_EQ(Caption(format.get(), 8), c.last);
        EXPECT_EQ(ContentsOf(Saved(format.get())), Format0400(Captions(9)));
    }
    // A count beyond the bytes left is refused before anything is read.
    ComPtr<IFormat> format =
        LoadFormat(FormatNode(Format0400(I32(1000000) + Str("x"))), 0x0400, E_FAIL);
    // The refused load leaves the captions at their defaults.
    EXPECT_EQ(Caption(format.get(), 0), "検索");
}

TEST(FormatStorage, AnOlderDocumentsFormatReadsFromTheTargetAndKeepsItsVersion) {
    // The 0x0102 layout has no version field: it starts at the target string (empty here),
    // followed by the two colours and the captions.
    const std::string contents = Str("") + I32(0) + I32(0) + Captions(9);
    ComPtr<IFormat> format = LoadFormat(FormatNode(contents, true), 0x0102);
    SHORT version = 0;
    format->get_Version(&version);
    EXPECT_EQ(version, 0x0102);
    OLE_COLOR visited = 1;
    format->get_HyperLinked(&visited);
    EXPECT_EQ(visited, 0u);
    // Saving writes the 0x0400 layout, so the version read back afterwards changes from 0x0102 to
    // 0x0400.
    Saved(format.get());
    format->get_Version(&version);
    EXPECT_EQ(version, 0x0400);
}

TEST(FormatMembers, CaptionsFontsAndTheirIndexes) {
    ComPtr<IFormat> format = New<IFormat>(CLSID_Format);
    EXPECT_EQ(Caption(format.get(), 4), "次ページ");
    OLE_COLOR link = 0;
    format->get_HyperLink(&link);
    EXPECT_EQ(link, 0x8B0000u);  // blue 0x8B, red and green 0
    BSTR text;
    // Captions take indexes 0 to 8 and fonts 0 to 7, and out of range gives E_INVALIDARG. A null
    // font at a valid index gives E_POINTER.
    EXPECT_EQ(format->get_ButtonText(9, &text), E_INVALIDARG);
    EXPECT_EQ(format->put_ButtonText(-1, BSTR("x")), E_INVALIDARG);
    ComPtr<IDispatch> font;
    EXPECT_EQ(format->get_QorWebFont(8, font.put()), E_INVALIDARG);
    EXPECT_EQ(format->put_QorWebFont(7, nullptr), E_POINTER);
}

// Edits through the objects the Format hands out make the document's
// Format dirty.
TEST(FormatMembers, EditsThroughItsHtmlAndFontsMarkIt) {
    ComPtr<IFormat> format = New<IFormat>(CLSID_Format);
    // Saving clears the flag, so each of the two edits below is seen on its own.
    Saved(format.get());
    EXPECT_FALSE(Dirty(format.get()));
    ComPtr<IDispatch> html;
    format->get_HtmlFmt(html.put());
    html.As<IHtml>()->put_TextColor(0x10);
    EXPECT_TRUE(Dirty(format.get()));
    Saved(format.get());
    ComPtr<IDispatch> font;
    format->get_QorWebFont(6, font.put());
    font.As<IQorFont>()->put_Bold(-1);
    EXPECT_TRUE(Dirty(format.get()));
}

TEST(FormatMembers, CopyGivesEverythingButTheVersion) {
    ComPtr<IFormat> from = New<IFormat>(CLSID_Format);
    from->put_ButtonText(0, BSTR("探す"));
    from->put_Target(BSTR("right"));
    from->put_HyperLinked(0x123);
    ComPtr<IDispatch> font;
    from->get_QorWebFont(2, font.put());
    font.As<IQorFont>()->put_Name(BSTR("ＭＳ ゴシック"));
    ComPtr<IFormat> to = New<IFormat>(CLSID_Format);
    // The target's version is set first to show that Copy leaves it alone.
    to->put_Version(0x0102);
    EXPECT_EQ(from->Copy(to.get()), S_OK);
    EXPECT_EQ(Caption(to.get(), 0), "探す");
    BSTR target;
    to->get_Target(&target);
    EXPECT_EQ(target, "right");
    ComPtr<IDispatch> copied;
    to->get_QorWebFont(2, copied.put());
    BSTR name;
    copied.As<IQorFont>()->get_Name(&name);
    EXPECT_EQ(name, "ＭＳ ゴシック");
    SHORT version = 0;
    to->get_Version(&version);
    EXPECT_EQ(version, 0x0102);
    // Copy into an object that is not a Format is refused with E_POINTER.
    EXPECT_EQ(from->Copy(New<IDispatch>(CLSID_Html).get()), E_POINTER);
}

TEST(FormatStyle, TheStyleBlockOfTheFonts) {
    ComPtr<IFormat> format = New<IFormat>(CLSID_Format);
    BSTR style;
    // With no Html, the block holds five element rules with black on white and a body rule with
    // only the colour, joined by CRLF inside an HTML comment.
    format->GetStyleHTML(nullptr, &style);
    const std::string plain = "color: #000000;background-color: #ffffff;";
    EXPECT_EQ(style, "<style>\r\n<!--\r\nth{" + plain + "}\r\ntd{" + plain + "}\r\n.inputtext{" +
                         plain + "}\r\n.inputbutton{" + plain + "}\r\nselect{" + plain +
                         "}\r\nbody{color: #000000;}\r\n\r\n-->\r\n</style>\r\n");

    // Font 1 feeds the td rule. Its italic flag and the given Html's table colour 0x00FF0000
    // (OLE_COLOR order 0x00BBGGRR) come out as font-style italic and #0000ff.
    ComPtr<IDispatch> d;
    format->get_QorWebFont(1, d.put());
    ComPtr<IQorFont> td = d.As<IQorFont>();
    td->put_Italic(-1);
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    html->put_TableColor(0x00FF0000);  // blue 0xFF
    format->GetStyleHTML(html.get(), &style);
    EXPECT_NE(
        style.str().find("td{color: #000000;background-color: #0000ff;font-style: italic;}\r\n"),
        std::string::npos);

    // System colours are left out; a size in whole points and a face come
    // first.
    format->get_QorWebFont(0, d.put());
    // Font 0 feeds the th rule. The test expects both system colours (high bit set) to drop their
    // own values while background-color still shows #ffffff, and the size to be written as 12pt.
    ComPtr<IQorFont> th = d.As<IQorFont>();
    th->put_Color(0x80000008);
    th->put_BackColor(0x80000005);
    th->put_Name(BSTR("Arial"));
    CY size;
    size.int64 = 12LL << 32;
    th->put_Size(size);
    th->put_Bold(-1);
    format->GetStyleString(&style);
    EXPECT_NE(style.str().find("th{font-family: \"Arial\";font-size: 12pt;"
                               "background-color: #ffffff;font-weight: bold;}"),
              std::string::npos)
        << style.str();
}

}  // namespace
