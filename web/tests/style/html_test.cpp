// The Html object: its layouts at 0x0400 and before 0x0107, copies with and
// without header and footer, the background image's path and the
// modified flag.
#include <gtest/gtest.h>

#include "stylefixture.h"
#include "testsupport/tempfolder.h"
#include "web/font.h"
#include "web/html.h"

namespace {

using namespace styletest;

// Fields 2 to 18 after the version short; the folder only from 0x0107.
std::string HtmlTail(const char* folder) {
    // Lays the fields out in this order: image, optional folder, footer, header, then the back
    // colour (the unlabelled 0x00EEDDCC, as ExpectTailValues shows), the four other colours, two
    // shorts and six longs. A null folder leaves the folder out, which gives the layout that a
    // version below 0x0107 expects.
    std::string s = Str("img\\back.gif");
    if (folder) s += Str(folder);
    return s + Str("<hr>") /*Footer*/ + Str("<h1>見出し</h1>") /*Header*/ + I32(0x00EEDDCC) +
           I32(0x00000011) /*BorderColor*/ + I32(0x00000022) /*HeaderColor*/ +
           I32(0x00000033) /*TableColor*/ + I32(0x00000044) /*TextColor*/ + I16(0) /*NoWrap*/ +
           I16(-1) /*Pixel*/ + I32(2) /*Align*/ + I32(3) /*Border*/ + I32(4) /*BorderHeight*/ +
           I32(5) /*BorderWidth*/ + I32(6) /*CellPadding*/ + I32(7) /*CellSpacing*/;
}

// The names do not all match their getters: borderWidth receives get_Border, while borderW and
// borderH receive get_BorderWidth and get_BorderHeight. The BSTR members start
// default-constructed, so a property that was never set can be checked with is_null().
struct HtmlValues {
    OLE_COLOR back = 0, text = 0, border = 0, header = 0, table = 0;
    BSTR image, folder, headerText, footerText;
    LONG align = 0, spacing = 0, padding = 0, borderWidth = 0, borderW = 0, borderH = 0;
    VARIANT_BOOL pixel = 0, noWrap = 0;
    SHORT version = 0;
};

// Ignores every getter's result, so a getter that fails leaves that field at its HtmlValues
// default rather than stopping the read.
HtmlValues Read(IHtml* h) {
    HtmlValues v;
    h->get_BackGndColor(&v.back);
    h->get_TextColor(&v.text);
    h->get_BorderColor(&v.border);
    h->get_HeaderColor(&v.header);
    h->get_TableColor(&v.table);
    h->get_BackImage(&v.image);
    h->get_BackImageFolder(&v.folder);
    h->get_Header(&v.headerText);
    h->get_Footer(&v.footerText);
    h->get_Align(&v.align);
    h->get_CellSpacing(&v.spacing);
    h->get_CellPadding(&v.padding);
    h->get_Border(&v.borderWidth);
    h->get_BorderWidth(&v.borderW);
    h->get_BorderHeight(&v.borderH);
    h->get_Pixel(&v.pixel);
    h->get_NoWrap(&v.noWrap);
    h->get_Version(&v.version);
    return v;
}

// Lists the tuples in stream order. The four colours after the back colour carry 0x11 to 0x44, and
// Align through CellSpacing carry 2 to 7, so a field that lands one place off fails here.
void ExpectTailValues(const HtmlValues& v) {
    EXPECT_EQ(v.image, "img\\back.gif");
    EXPECT_EQ(v.footerText, "<hr>");
    EXPECT_EQ(v.headerText, "<h1>見出し</h1>");
    EXPECT_EQ(v.back, 0x00EEDDCCu);
    EXPECT_EQ(std::tie(v.border, v.header, v.table, v.text),
              std::make_tuple(0x11u, 0x22u, 0x33u, 0x44u));
    EXPECT_EQ(v.noWrap, 0);
    EXPECT_EQ(v.pixel, -1);
    EXPECT_EQ(std::tie(v.align, v.borderWidth, v.borderH, v.borderW, v.padding, v.spacing),
              std::make_tuple(2, 3, 4, 5, 6, 7));
}

// A load of the full 0x0400 layout leaves the object clean, and a save writes the input back byte
// for byte.
TEST(Html, LoadsTheLayoutOf0x0400AndSavesTheSameBytes) {
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    const std::string bytes = I16(0x0400) + HtmlTail("Images\\sub");
    ASSERT_EQ(LoadBytes(html.get(), bytes), S_OK);
    HtmlValues v = Read(html.get());
    ExpectTailValues(v);
    EXPECT_EQ(v.folder, "Images\\sub");
    EXPECT_EQ(v.version, 0x0400);
    EXPECT_FALSE(Dirty(html.get()));
    EXPECT_EQ(SaveBytes(html.get()), bytes);
}

// A page of a 0x0106 document hands that version over before the load: no
// version short, no folder; saved again it is a 0x0400 object.
TEST(Html, AnObjectOfA0x0106DocumentLoadsWithoutVersionAndFolder) {
    // The folder is set to "elsewhere" first to show that a load without a folder field replaces
    // it with "Images" rather than keeping it.
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    html->put_BackImageFolder("elsewhere");
    // Setting the version before the load means the stream is read without a leading version
    // short.
    ASSERT_EQ(html->put_Version(0x0106), S_OK);
    ASSERT_EQ(LoadBytes(html.get(), HtmlTail(nullptr)), S_OK);
    HtmlValues v = Read(html.get());
    ExpectTailValues(v);
    EXPECT_EQ(v.folder, "Images");
    EXPECT_EQ(v.version, 0x0106);
    // The save always writes the newest layout, with the 0x0400 short and the "Images" folder, and
    // it also raises the object's own version to 0x0400.
    EXPECT_EQ(SaveBytes(html.get()), I16(0x0400) + HtmlTail("Images"));
    html->get_Version(&v.version);
    EXPECT_EQ(v.version, 0x0400);
}

// A stored version below 0x0107 (given 0x0400 before the load) decides the
// folder: it is not read and becomes "Images".
TEST(Html, TheStoredVersionDecidesTheFolder) {
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    // No version is set beforehand, so the short is read from the stream. Since 0x0106 is below
    // 0x0107, the text after the image is taken as the footer and not as a folder.
    ASSERT_EQ(LoadBytes(html.get(), I16(0x0106) + HtmlTail(nullptr)), S_OK);
    ExpectTailValues(Read(html.get()));
    EXPECT_EQ(Read(html.get()).folder, "Images");
}

// A fresh object leaves its texts null, defaults the folder to "Images", sets the back, header and
// table colours to 0xFFFFFF and the text and border colours to 0, and sets Border 1, NoWrap 1,
// Pixel 0 and version 0x0400.
TEST(Html, NewInitNewAndTheModifiedFlag) {
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    HtmlValues v = Read(html.get());
    EXPECT_TRUE(v.image.is_null());
    EXPECT_TRUE(v.headerText.is_null());
    EXPECT_EQ(v.folder, "Images");
    EXPECT_EQ(std::tie(v.back, v.text, v.border, v.header, v.table),
              std::make_tuple(0xFFFFFFu, 0u, 0u, 0xFFFFFFu, 0xFFFFFFu));
    EXPECT_EQ(std::tie(v.borderWidth, v.noWrap, v.pixel, v.version),
              std::make_tuple(1, 1, 0, 0x0400));
    EXPECT_FALSE(Dirty(html.get()));
    // Changing the version does not set the modified flag, but any other put does, as CellPadding
    // shows.
    html->put_Version(0x0300);
    EXPECT_FALSE(Dirty(html.get()));
    html->put_CellPadding(4);
    EXPECT_TRUE(Dirty(html.get()));

    html->put_BackImage("x.gif");
    html->put_Footer("f");
    html->put_BackGndColor(0);
    // InitNew accepts a null storage. It resets the texts to empty, the padding to 0, the back
    // colour and the version, and it clears the modified flag.
    ASSERT_EQ(Persist(html.get())->InitNew(nullptr), S_OK);
    EXPECT_FALSE(Dirty(html.get()));
    v = Read(html.get());
    EXPECT_EQ(v.image, "");
    EXPECT_EQ(v.footerText, "");
    EXPECT_EQ(v.headerText, "");
    EXPECT_EQ(v.padding, 0);
    EXPECT_EQ(v.back, 0xFFFFFFu);
    EXPECT_EQ(v.version, 0x0400);
}

TEST(Html, CopyTakesEverythingAndCopy2KeepsTheTargetsHeaderAndFooter) {
    ComPtr<IHtml> source = New<IHtml>(CLSID_Html);
    ASSERT_EQ(LoadBytes(source.get(), I16(0x0400) + HtmlTail("pics")), S_OK);
    // Each pass uses a fresh target, and gives that target its own header, footer and an older
    // version, so the checks show what each copy overwrites.
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "Copy" : "Copy2");
        ComPtr<IHtml> target = New<IHtml>(CLSID_Html);
        target->put_Header("own header");
        target->put_Footer("own footer");
        target->put_Version(0x0200);
        ASSERT_EQ(whole ? source->Copy(target.get()) : source->Copy2(target.get()), S_OK);
        HtmlValues v = Read(target.get());
        EXPECT_EQ(v.image, "img\\back.gif");
        EXPECT_EQ(v.folder, "pics");
        // Both copies replace the target's 0x0200 with the source's version.
        EXPECT_EQ(v.version, 0x0400);
        // Only Copy2 leaves the target's header and footer in place. Every other field comes from
        // the source in both passes.
        EXPECT_EQ(v.headerText, whole ? "<h1>見出し</h1>" : "own header");
        EXPECT_EQ(v.footerText, whole ? "<hr>" : "own footer");
        EXPECT_EQ(std::tie(v.back, v.border, v.header, v.table, v.text),
                  std::make_tuple(0x00EEDDCCu, 0x11u, 0x22u, 0x33u, 0x44u));
        EXPECT_EQ(std::tie(v.align, v.borderWidth, v.borderH, v.borderW, v.padding, v.spacing,
                           v.noWrap, v.pixel),
                  std::make_tuple(2, 3, 4, 5, 6, 7, 0, -1));
    }
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    // A target of another class is refused with E_NOINTERFACE and is left unmodified.
    EXPECT_EQ(source->Copy(font.get()), E_NOINTERFACE);
    EXPECT_EQ(source->Copy2(font.get()), E_NOINTERFACE);
    EXPECT_FALSE(Dirty(font.get()));
}

TEST(Html, TheBackgroundImageIsReachedFromThePagesFolder) {
    // Each case gives the image folder and the image as put, the page's folder relative to the
    // same root, and the expected relative path.
    struct Case {
        const char* folder;
        const char* image;
        const char* page;
        const char* path;
    } cases[] = {
        {"Images", "C:\\pics\\back.gif", "", ".\\Images\\back.gif"},
        {"Images", "back.gif", "Images", "back.gif"},
        {"Images", "sub/back.gif", "Pages\\A", "..\\..\\Images\\back.gif"},
        {"Images\\Sub", "back.gif", "Images", ".\\Sub\\back.gif"},
        {"", "back.gif", "Pages", "..\\back.gif"},
    };
    // Worked examples: only the image's file name is kept, so "C:\pics\back.gif" and
    // "sub/back.gif" both become back.gif. A page at the root gets ".\Images\back.gif", a page two
    // levels down ("Pages\A") climbs with "..\..\", a page inside the image folder gets the bare
    // name, and "Images\Sub" seen from "Images" gives ".\Sub\back.gif".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.page);
        ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
        html->put_BackImageFolder(c.folder);
        html->put_BackImage(c.image);
        BSTR path;
        ASSERT_EQ(html->GetImagePathName(c.page, &path), S_OK);
        EXPECT_EQ(path, c.path);
    }
}

TEST(Html, EveryPropertyRoundTripsThroughACompoundFile) {
    testsupport::TempFolder dir;
    DocFile file(dir / "html.stg");
    ComPtr<IHtml> source = New<IHtml>(CLSID_Html);
    // The folder is a non-ASCII text, so the round trip also checks that such text survives the
    // compound file.
    ASSERT_EQ(LoadBytes(source.get(), I16(0x0400) + HtmlTail("フォルダ")), S_OK);
    ASSERT_EQ(file.Save(source.get()), S_OK);
    ComPtr<IHtml> loaded = New<IHtml>(CLSID_Html);
    ASSERT_EQ(file.Load(loaded.get()), S_OK);
    HtmlValues v = Read(loaded.get());
    ExpectTailValues(v);
    EXPECT_EQ(v.folder, "フォルダ");
}

// Align is put first, which sets the modified flag and gives a value that a load stopped early
// must leave alone.
TEST(Html, ALoadOrSaveThatFailsAnswersTheFailure) {
    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    html->put_Align(9);
    const std::string whole = I16(0x0400) + HtmlTail("f");
    // Cut inside the header text: the footer is read, the colours are not.
    const std::size_t cut =
        2 + Str("img\\back.gif").size() + Str("f").size() + Str("<hr>").size() + 6;
    EXPECT_TRUE(FAILED(LoadBytes(html.get(), whole.substr(0, cut))));
    HtmlValues v = Read(html.get());
    // Fields read before the cut are kept, fields after it keep their earlier values (the default
    // back colour, Align 9), and the failed load leaves the flag set.
    EXPECT_EQ(v.footerText, "<hr>");
    EXPECT_EQ(v.back, 0xFFFFFFu);
    EXPECT_EQ(v.align, 9);
    EXPECT_TRUE(Dirty(html.get()));

    Faults faults;
    // The injected write limit makes the save fail with STG_E_MEDIUMFULL, and the flag stays set
    // so that a later save is still needed.
    faults->writeBudget = 40;
    EXPECT_EQ(Persist(html.get())->Save(EmptyStorage().get(), TRUE), STG_E_MEDIUMFULL);
    EXPECT_TRUE(Dirty(html.get()));
}

}  // namespace
