// The document's generating members: the site's pages from the document's
// own settings and tree, the tree's pages passed to the pages, the style
// sheets from its CSS lists.
#include <gtest/gtest.h>

#include <string>

#include "com/classtable.h"
#include "testsupport/testing.h"
#include "web/css.h"
#include "web/guids.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

ComPtr<IPage> NewPage(const char* title) {
    ComPtr<IPage> page = coretest::Create<IPage>(CLSID_Page);
    page->put_Title(BSTR(title));
    return page;
}

// A header layout with two top-level pages; the second leads to a result
// page.
struct Site {
    ComPtr<IQorWebFile> doc = coretest::Create<IQorWebFile>(CLSID_QorWebFile);
    ComPtr<IPage> empty = NewPage("空"), top = NewPage("売上"), child = NewPage("結果");
    LONG childId = 0, topId = 0;
    Site() {
        LONG done = 0, id = 0;
        doc->NewDocument(kWebFileProject, &done);
        doc->put_Title(BSTR("サイト"));
        doc->put_FramePattern(2);
        doc->put_FrameHeader(BSTR("h.htm"));
        doc->put_FrameMain(BSTR("m.htm"));
        doc->put_DateFormat(BSTR("yyyy/MM/dd"));
        doc->AddItem(-1, empty.get(), &id);
        doc->AddItem(-1, top.get(), &topId);
        doc->AddItem(topId, child.get(), &childId);
        child->put_WorkFilename(BSTR("/w/r.htm"));
        child->put_FileName(BSTR("r.asp"));
        child->put_PageType(3);
    }
};

std::string Html(IQorWebFile* doc, LONG id) {
    BSTR out;
    EXPECT_EQ(doc->GenerateHTML(id, &out), S_OK);
    return out.str();
}

TEST(DocumentSite, SitePagesComeFromTheDocumentsSettingsAndTree) {
    Site s;
    EXPECT_EQ(Html(s.doc.get(), -1),
              "<html><head><title>サイト</title></head>\r\n<frameset rows=\"80,*\">\r\n"
              "<frame name=\"header\" target=\"main\" scrolling=\"auto\" src=\"h.htm?id=-2\">\r\n"
              "<frame name=\"main\" src=\"m.htm?id=-3\">\r\n<noframes>\r\n<body>\r\n"
              "<p>このページにはフレームが使用されていますが、お使いのブラウザではサポートされてい"
              "ません。</p>\r\n</body></noframes></frameset></html>");
    const std::string menu = Html(s.doc.get(), -2);
    EXPECT_NE(menu.find("<base target=\"main\">"), std::string::npos);
    EXPECT_NE(menu.find("<p><a href=\"file:///w/r.htm?id=" + std::to_string(s.childId) +
                        "\">売上</a>&nbsp;"),
              std::string::npos);
    EXPECT_EQ(menu.find("空<"), std::string::npos);
    const std::string second = Html(s.doc.get(), -3);
    EXPECT_EQ(second.find("<base"), std::string::npos);
    EXPECT_EQ(second.substr(second.size() - 14), "</body></html>");

    BSTR asp;
    EXPECT_EQ(s.doc->GenerateASP(-2, &asp), S_OK);
    EXPECT_NE(asp.str().find("<a href=\"r.asp\">売上</a>"), std::string::npos);
    BSTR jsp;
    EXPECT_EQ(s.doc->GenerateJSP(-2, BSTR("servlet"), BSTR("jsp"), &jsp), S_OK);
    EXPECT_NE(jsp.str().find("qorweb?JOBBEANID=0&amp;qorNEXTPAGE=jsp/r.asp&amp;qorID=0"),
              std::string::npos);
}

TEST(DocumentSite, TreePagesGoToThePages) {
    Site s;
    // A page no id names: S_OK and no text.
    BSTR none("x");
    EXPECT_EQ(s.doc->GenerateASP(9999, &none), S_OK);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(s.doc->GenerateInsertJSP(9999, BSTR(""), BSTR(""), &none), S_OK);
    // The pages answer with the document's Format: the top page is a menu
    // page leading to its result page.
    BSTR text;
    EXPECT_EQ(s.doc->GenerateASP(s.topId, &text), S_OK);
    EXPECT_NE(
        text.str().find("<p><a href=\"r.asp?id=" + std::to_string(s.childId) + "\">売上</a></p>"),
        std::string::npos);
    // The result page names no command file: its preview and the members
    // that read its command's columns pass on the page's failure.
    EXPECT_TRUE(FAILED(s.doc->GenerateHTML(s.childId, &text)));
    EXPECT_TRUE(FAILED(s.doc->GenerateUpdateASP(s.childId, &text)));
    EXPECT_TRUE(FAILED(s.doc->GenerateCsvOutCode(s.childId, 1, &text)));
    EXPECT_EQ(s.doc->GenerateUpdateJSP(s.childId, BSTR(""), BSTR(""), &text), S_OK);
    EXPECT_NE(text.str().find("１件のレコードを更新しました。"), std::string::npos);
    // JSP pages take the document's date format first (this one then fails
    // on its command).
    EXPECT_TRUE(FAILED(s.doc->GenerateJSP(s.childId, BSTR("s"), BSTR("j"), &text)));
    BSTR format;
    s.child->get_DateFormat(&format);
    EXPECT_EQ(format.str(), "yyyy/MM/dd");
}

TEST(DocumentSite, StyleSheetsFromTheCssLists) {
    Site s;
    ComPtr<ICssFile> file = coretest::Create<ICssFile>(CLSID_CssFile);
    file->AddImportFile(BSTR("a.css"));
    file->AddImportFile(BSTR("b.css"));
    ASSERT_EQ(s.doc->AddCssFile(file.get()), S_OK);
    BSTR css;
    EXPECT_EQ(s.doc->GenerateOuterCssFile(0, &css), S_OK);
    EXPECT_EQ(css.str(), "@import url(\"a.css\");\r\n@import url(\"b.css\");\r\n");
    EXPECT_EQ(s.doc->GenerateOuterCssFile(1, &css), E_INVALIDARG);
    EXPECT_EQ(s.doc->GenerateOuterCssFile(-1, &css), E_INVALIDARG);

    BSTR links;
    EXPECT_EQ(s.doc->GenerateOuterCssFiles(&links), S_OK);
    EXPECT_EQ(links.str(), "");
    s.doc->AddOuterCssFile(BSTR("site.css"));
    EXPECT_EQ(s.doc->GenerateOuterCssFiles(&links), S_OK);
    EXPECT_EQ(links.str(), "<link rel=\"stylesheet\" type=\"text/css\" href=\"site.css\">");

    ComPtr<ICssStyle> style = coretest::Create<ICssStyle>(CLSID_CssStyle);
    style->put_Tag(BSTR("p"));
    s.doc->AddCssStyle(style.get());
    BSTR inner, rule;
    EXPECT_EQ(s.doc->GenerateInnerCssStyles(&inner), S_OK);
    style->GetStyleString(BSTR(""), &rule);
    EXPECT_EQ(inner.str(), rule.str());
    EXPECT_NE(inner.str().find("p"), std::string::npos);

    // The error page takes the document's head and its back link.
    s.doc->put_UseScript(-1);
    BSTR error;
    EXPECT_EQ(s.doc->GenerateErrorJSP(&error), S_OK);
    EXPECT_NE(error.str().find("<title>サイト</title>"), std::string::npos);
    EXPECT_NE(error.str().find("javascript:history.back()"), std::string::npos);
}

}  // namespace
