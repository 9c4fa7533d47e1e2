// The page: its "Contents" at 0x0400 and 0x0100 written by hand, loaded
// field by field and saved back; the stored password block; the page
// counter; loads that stop; the tree members, the condition map, images and
// the settings that go down the tree.
#include <gtest/gtest.h>

#include "com/safearray.h"
#include "docfixture.h"
#include "web/css.h"

namespace {

using namespace doctest;

// The 34 bytes 0..33 as the program stores them: tag, count, bytes, two
// zero bytes.
std::string PasswordBytes() {
    // Tests the page object by writing its "Contents" stream by hand in the 0x0400 and 0x0100
    // layouts, loading it through Persist from an in-memory storage and comparing the bytes saved
    // back. The helpers build the stream in field order: strings, numbers, the 0x0400-only block,
    // the password block, conditions, images, children, styles, outer CSS files and the connection
    // fields. Further tests cover which password forms load, how loading moves the shared page
    // counter, loads that stop on a missing Html storage or too deep a child chain, and the rules
    // for the connect option, paths and DoConnect.
    std::string s = I16(0x2011) + I32(36);
    // The count 36 covers these 34 bytes plus the two zero bytes. That makes the whole block 2 + 4
    // + 36 = 42 bytes, with its first trailing zero at offset 40.
    for (int i = 0; i < 34; ++i) s += static_cast<char>(i);
    return s + "\0\0"s;
}

// Fields 1 to 15: the strings.
std::string Strings0400() {
    // Str(nullptr) writes a null string, which loads back as a null BSTR (ConnectionID reads
    // "<null>"). This keeps it distinct from Str("") on load and on save.
    return Str("acct") + Str("sales.vqf") + Str("売上") + Str(nullptr) /*ConnectionID*/ +
           Str("p.htm") + Str(nullptr) /*FormName*/ + Str("") /*Password*/ + Str("") + Str("") +
           Str("") + Str("srv") + Str("メニュー") + Str("usr") + Str("") + Str("なし");
}

// Fields 16 to 33; LoginDriver (from 0x0109) when not negative.
std::string Numbers(int loginDriver, LONG dbKind) {
    std::string s = I32(1) /*CommandType*/ + I32(dbKind) + I32(-1) /*RDBKind*/ +
                    I16(1) /*DoConnect*/ + I16(1) /*Login*/ + I16(0) /*LoginAccount*/ +
                    I16(1) /*LoginDB*/;
    // The 0x0100 layout has no LoginDriver field, so Page0100 passes -1 to leave it out.
    if (loginDriver >= 0) s += I16(loginDriver);
    return s + I16(1) /*LoginPassword*/ + I16(0) /*LoginUser*/ + I16(1) /*NewWindow*/ +
           I32(57) /*ID*/ + I32(100) + I32(20) + I32(2) /*FramePattern*/ + I32(3) /*OutputType*/ +
           I32(3) /*PageType*/ + I32(1234) /*DecodeKey*/;
}

std::string Page0400() {
    // After the password block comes a condition block of count 2. It is checked only through
    // condition 9 at position 2 and id 9 at index 1. Then come one image with its folder, no
    // children, no styles, one outer CSS file, LoginDatabase and the connect option.
    return Strings0400() + Numbers(1, 7) + I16(1) /*Cookie*/ + I16(1) + I16(1) + I32(2) +
           I16(1) /*UseCss*/ + Str("sub") + I16(0) /*UseScript*/ + Str("drv") + Str("http://h/") +
           I16(0) /*OutputColumnName*/ + Str("r.rpt") + I32(1) + I32(-1) /*Attribute*/ +
           Str("帳票") + PasswordBytes() + I32(2) + I32(5) + I32(9) + I32(1) +
           I32(2) /*conditions*/ + I32(1) + Str("a.gif") + Str("img") /*images*/ +
           I32(0) /*children*/ + I32(0) /*styles*/ + I32(1) + Str("site.css") +
           I16(1) /*LoginDatabase*/ + Str("Trusted_Connection=Yes;database=sales;");
}

std::string Page0100() {
    // The old layout ends after the numbers with an empty password tag, no conditions, one image
    // without a folder string and no children. The cookie fields, styles, CSS files and connection
    // fields are absent.
    return Strings0400() + Numbers(-1, 1) + I16(0) /*password*/ + I32(0) /*conditions*/ + I32(1) +
           Str("a.gif") /*images, no folders*/ + I32(0) /*children*/;
}

// The same page as the writer gives it: every field, the defaults of the
// fields the old page lacks.
std::string Page0100Saved() {
    // This is what a loaded 0x0100 page writes: LoginDriver 0, UseScript and OutputColumnName 1, a
    // null ExcelFormName, the folder "Images" for its image, and zero counts for children, styles
    // and CSS files.
    return Strings0400() + Numbers(0, 1) + I16(0) + I16(0) + I16(0) + I32(0) +
           I16(0) /*Cookie..UseCss*/ + Str("") + I16(1) /*UseScript*/ + Str("") + Str("") +
           I16(1) /*OutputColumnName*/ + Str("") + I32(0) + I32(0) +
           Str(nullptr) /*ExcelFormName*/ + I16(0) + I32(0) + I32(1) + Str("a.gif") +
           Str("Images") + I32(0) + I32(0) + I32(0) + I16(0) + Str("");
}

// Passing withHtml as false drops the Html substorage so the load stops. oldHtml picks the
// fixture's old Html for old layouts.
NodePtr PageNode(const std::string& contents, bool withHtml = true, bool oldHtml = false) {
    NodePtr node = Folder();
    node->kids["Contents"] = Stream(contents);
    if (withHtml) node->kids["Html"] = oldHtml ? OldHtml() : DefaultHtml();
    return node;
}

ComPtr<IPage> LoadPage(const NodePtr& node, SHORT version, HRESULT expected = S_OK) {
    ComPtr<IPage> page = New<IPage>(CLSID_Page);
    page->put_Version(version);
    EXPECT_EQ(Persist(page.get())->Load(memstg::NewStorage(node).get()), expected);
    return page;
}

// Calls a BSTR getter through a member pointer and shows a null result as "<null>", so null and
// empty strings stay distinct in the asserts.
std::string Text(IPage* page, HRESULT (IPage::*get)(BSTR*)) {
    BSTR v;
    (page->*get)(&v);
    return v.is_null() ? "<null>" : v.str();
}

template <class T>
T Value(IPage* page, HRESULT (IPage::*get)(T*)) {
    T v{};
    (page->*get)(&v);
    return v;
}

TEST(PageStorage, APageOf0400LoadsEveryFieldAndSavesTheSameBytes) {
    // Each storage test sets the shared page counter first; its effect on new ids is tested
    // separately below.
    PageCounter counter(1);
    ComPtr<IPage> page = LoadPage(PageNode(Page0400()), 0x0400);
    IPage* p = page.get();
    EXPECT_EQ(Text(p, &IPage::get_CommandName), "売上");
    EXPECT_EQ(Text(p, &IPage::get_ConnectionID), "<null>");
    EXPECT_EQ(Text(p, &IPage::get_Title), "メニュー");
    EXPECT_EQ(Value(p, &IPage::get_DBKind), 7);
    EXPECT_EQ(Value(p, &IPage::get_LoginDriver), 1);
    EXPECT_EQ(Value(p, &IPage::get_ID), 57);
    EXPECT_EQ(Value(p, &IPage::get_Cookie), 1);
    EXPECT_EQ(Value(p, &IPage::get_CsvType), 2);
    EXPECT_EQ(Text(p, &IPage::get_SubFolder), "sub");
    EXPECT_EQ(Value(p, &IPage::get_UseScript), 0);
    EXPECT_EQ(Text(p, &IPage::get_ServerURL), "http://h/");
    EXPECT_EQ(Value(p, &IPage::get_Attribute), -1);
    EXPECT_EQ(Text(p, &IPage::get_ExcelFormName), "帳票");
    EXPECT_EQ(Value(p, &IPage::get_LoginDatabase), 1);
    // No stored string holds "sales" on its own, so DatabaseName is taken from database=sales in
    // the connect option.
    EXPECT_EQ(Text(p, &IPage::get_DatabaseName), "sales");
    EXPECT_EQ(Text(p, &IPage::get_ConnectOption), "Trusted_Connection=Yes;database=sales;");
    LONG position = 0;
    p->GetMapCondition(9, &position);
    EXPECT_EQ(position, 2);
    LONG second = 0;
    p->GetConditionID(1, &second);
    EXPECT_EQ(second, 9);
    BSTR folder;
    p->get_ImageFolders(0, &folder);
    EXPECT_EQ(folder, "img");
    BSTR css;
    p->get_OuterCssFile(0, &css);
    EXPECT_EQ(css, "site.css");
    VARIANT block;
    p->get_EncodePassword(&block);
    EXPECT_EQ(block.vt, VT_ARRAY | VT_UI1);
    EXPECT_FALSE(Dirty(p));

    NodePtr saved = Saved(p);
    // The saved bytes equal the stream read, so every field loaded above is written back in the
    // same place.
    EXPECT_EQ(ContentsOf(saved), Page0400());
    EXPECT_EQ(saved->kids.count("Html"), 1u);
}

TEST(PageStorage, APageOf0100TakesTheDefaultsOfWhatItLacksAndSavesThe0400Layout) {
    PageCounter counter(1);
    // The version 0x0100 and the old Html together make the loader read the short layout.
    ComPtr<IPage> page = LoadPage(PageNode(Page0100(), true, true), 0x0100);
    EXPECT_EQ(Value(page.get(), &IPage::get_LoginDriver), 0);
    EXPECT_EQ(Value(page.get(), &IPage::get_UseScript), 1);
    EXPECT_EQ(Value(page.get(), &IPage::get_OutputColumnName), 1);
    EXPECT_EQ(Value(page.get(), &IPage::get_CssStyleCount), 0);
    BSTR folder;
    page->get_ImageFolders(0, &folder);
    EXPECT_EQ(folder, "Images");
    EXPECT_EQ(ContentsOf(Saved(page.get())), Page0100Saved());
}

// Field 48: what is stored and what is refused.
TEST(PageStorage, OnlyAnEmptyPasswordOrThe34ByteBlockIsStoredOrTaken) {
    struct Case {
        const char* name;
        std::string bytes;
        HRESULT load;
    };
    const Case cases[] = {
        {"empty", I16(0), S_OK},
        {"block", PasswordBytes(), S_OK},
        {"a string", I16(VT_BSTR) + Str("pw"), STG_E_DOCFILECORRUPT},
        {"a wrong count", I16(0x2011) + I32(34) + std::string(36, '\0'), STG_E_DOCFILECORRUPT},
        {"no zero bytes after", PasswordBytes().replace(40, 1, "x"), STG_E_DOCFILECORRUPT},
        {"a short block", I16(0x2011) + I32(36) + std::string(10, '\0'), E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string contents = Page0400();
        // at is where the block starts, and every case either replaces the block or cuts the
        // stream there.
        const std::size_t at = contents.find(PasswordBytes());
        // A short block ends the stream; the others stand in the block's place.
        contents = c.load == E_FAIL ? contents.substr(0, at) + c.bytes
                                    : contents.replace(at, PasswordBytes().size(), c.bytes);
        ComPtr<IPage> page = LoadPage(PageNode(contents), 0x0400, c.load);
        // Refused loads are not saved; each accepted form must be written back as the same bytes
        // at the same offset.
        if (c.load != S_OK) continue;
        const std::string saved = ContentsOf(Saved(page.get()));
        EXPECT_EQ(saved.substr(at, c.bytes.size()), c.bytes);
    }

    // Setting the password directly follows the same rule: a string or a 10-byte array gives
    // E_INVALIDARG, and the page still saves the empty form.
    ComPtr<IPage> page = NewPage();
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = BSTR("pw");
    EXPECT_EQ(page->put_EncodePassword(text), E_INVALIDARG);
    SAFEARRAY* shortArray = SafeArrayCreateVector(VT_UI1, 0, 10);
    VARIANT shortBlock;
    shortBlock.vt = VT_ARRAY | VT_UI1;
    shortBlock.parray = shortArray;
    EXPECT_EQ(page->put_EncodePassword(shortBlock), E_INVALIDARG);
    const std::string saved = ContentsOf(Saved(page.get()));
    EXPECT_NE(saved.find(Str("") + I16(0) + I32(0) /*ExcelFormName null, empty block*/),
              std::string::npos);
}

TEST(PageStorage, LoadingRaisesThePageCounterAboveTheLoadedId) {
    // Loading page id 57 with the counter at 10 raises it, so the next new page gets 58. With the
    // counter at 100 the load leaves it, and the next id is 100.
    PageCounter counter(10);
    LoadPage(PageNode(Page0400()), 0x0400);
    LONG id = 0;
    NewPage()->SetID(&id);
    EXPECT_EQ(id, 58);

    PageCounter higher(100);
    LoadPage(PageNode(Page0400()), 0x0400);
    NewPage()->SetID(&id);
    EXPECT_EQ(id, 100);
}

TEST(PageStorage, AMissingHtmlStorageStopsTheLoadAfterTheImages) {
    PageCounter counter(1);
    std::string contents = Page0400();
    ComPtr<IPage> page = New<IPage>(CLSID_Page);
    page->put_Title(BSTR("before"));  // marks the page
    // The missing Html gives STG_E_FILENOTFOUND, yet the fields up to the images are already
    // replaced: the title and the one image are loaded while the outer CSS list stays empty. The
    // dirty flag from the earlier edit survives.
    EXPECT_EQ(Persist(page.get())->Load(memstg::NewStorage(PageNode(contents, false)).get()),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(Text(page.get(), &IPage::get_Title), "メニュー");
    EXPECT_EQ(Value(page.get(), &IPage::GetImageCount), 1);
    EXPECT_EQ(Value(page.get(), &IPage::get_OuterCssFileCount), 0);
    EXPECT_TRUE(Dirty(page.get()));
}

// Result pages under result pages run the next command; a nesting deeper
// than the bound ends the load instead of the stack.
TEST(PageStorage, ChildrenLoadWithTheCommandIdRuleAndNestingIsBounded) {
    PageCounter counter(1);
    // root and result are type 3 and condition is type 2. The result page stores CommandID 99, but
    // the load recomputes it from the root's 2 as 3, while the condition page gets 2.
    ComPtr<IPage> root = NewPage("root", 3);
    root->put_CommandID(2);
    LONG id = 0;
    root->SetID(&id);
    ComPtr<IPage> result = NewPage("result", 3);
    root->AddItem(id, result.get(), &id);
    ComPtr<IPage> condition = NewPage("condition", 2);
    root->AddItem(IdOf(root.get()), condition.get(), &id);
    // Changed after AddItem, so the stored value differs from what the rule gives on load.
    result->put_CommandID(99);
    NodePtr node = Saved(root.get());

    ComPtr<IPage> loaded = New<IPage>(CLSID_Page);
    // The loaded root's CommandID is set before Load because its children derive theirs from it.
    loaded->put_CommandID(2);
    ASSERT_EQ(Persist(loaded.get())->Load(memstg::NewStorage(node).get()), S_OK);
    ComPtr<IDispatch> first, second;
    loaded->GetChildItem(IdOf(loaded.get()), first.put());
    EXPECT_EQ(TitleOf(first.get()), "result");
    EXPECT_EQ(Value(ComPtr<IPage>(first.As<IPage>()).get(), &IPage::get_CommandID), 3);
    loaded->GetNextSiblingItem(IdOf(first.get()), second.put());
    EXPECT_EQ(Value(ComPtr<IPage>(second.As<IPage>()).get(), &IPage::get_CommandID), 2);

    // A chain of 1,001 pages in storages, each the only child of the last.
    NodePtr leaf = Saved(NewPage("leaf").get());
    NodePtr chain = leaf;
    std::string parentContents = ContentsOf(Saved(NewPage("p").get()));
    // Field 55 (the child count) of a childless page stands after its images.
    const std::string noChildren = I32(0) + I32(0) + I32(0) + I32(0) + I16(0) + Str("");
    const std::string oneChild = I32(0) + I32(1) + I32(0) + I32(0) + I16(0) + Str("");
    ASSERT_EQ(parentContents.substr(parentContents.size() - noChildren.size()), noChildren);
    parentContents.replace(parentContents.size() - noChildren.size(), noChildren.size(), oneChild);
    // Each pass wraps the chain in one more parent whose only child is QorWebPage1, giving 1,000
    // parents over the leaf. The load answers STG_E_DOCFILECORRUPT.
    for (int depth = 0; depth < 1000; ++depth) {
        NodePtr parent = PageNode(parentContents);
        parent->kids["QorWebPage1"] = chain;
        chain = parent;
    }
    ComPtr<IPage> deep = New<IPage>(CLSID_Page);
    EXPECT_EQ(Persist(deep.get())->Load(memstg::NewStorage(chain).get()), STG_E_DOCFILECORRUPT);
}

TEST(PageProperties, ConnectOptionFollowsTheDatabaseKind) {
    struct Case {
        LONG kind;
        const char* put;
        const char* database;
        const char* get;
    };
    // With kind 7 the text is normalised: spaces dropped, Yes capitalised and
    // Trusted_Connection=No added when absent. database is kept, and other keys such as Server are
    // left out. With kind 1 nothing is kept.
    const Case cases[] = {
        {7, "Trusted_Connection = yes ; database= sales ;", "sales",
         "Trusted_Connection=Yes;database=sales;"},
        {7, "database=x", "x", "Trusted_Connection=No;database=x;"},
        {7, "Server=s", "", "Trusted_Connection=No;"},
        {1, "Trusted_Connection=Yes;database=sales;", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        ComPtr<IPage> page = NewPage();
        page->put_DBKind(c.kind);
        // Saving first clears the dirty flag, so the assert below shows that put_ConnectOption
        // does not mark the page.
        Persist(page.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
        page->put_ConnectOption(BSTR(c.put));
        EXPECT_EQ(Text(page.get(), &IPage::get_DatabaseName), c.database);
        EXPECT_EQ(Text(page.get(), &IPage::get_ConnectOption), c.get);
        EXPECT_FALSE(Dirty(page.get()));
    }
    // A new page's DBKind is -1.
    EXPECT_EQ(Value(NewPage().get(), &IPage::get_DBKind), -1);
}

TEST(PageProperties, PathsJoinTheSubFolderAndTheFileName) {
    ComPtr<IPage> page = NewPage();
    page->put_FileName(BSTR("list.asp"));
    BSTR path;
    page->GetFullPathName(&path);
    EXPECT_EQ(path, "list.asp");
    // The sub folder is joined to the file name with a backslash. GetPathName makes the result
    // relative to the given folder, so shop\items under shop becomes .\items\list.asp.
    page->put_SubFolder(BSTR("shop\\items"));
    page->GetFullPathName(&path);
    EXPECT_EQ(path, "shop\\items\\list.asp");
    page->GetPathName(BSTR("shop"), &path);
    EXPECT_EQ(path, ".\\items\\list.asp");
    // With PageType 2, DoConnect reads back 1 even though 0 was put.
    page->put_PageType(2);
    page->put_DoConnect(0);
    EXPECT_EQ(Value(page.get(), &IPage::get_DoConnect), 1);
    page->put_Attribute(-1);
    EXPECT_EQ(Value(page.get(), &IPage::get_Attribute), -1);
    // GenerateHTML with no Html object gives E_POINTER.
    EXPECT_EQ(page->GenerateHTML(nullptr, &path), E_POINTER);
}

}  // namespace
