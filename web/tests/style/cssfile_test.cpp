// The CSS file: its "Contents" with the styles' storages between the style
// count and the imports, the old layout without a sub-folder, the style
// sheet it writes, copies, its lists, the ID counter and loads and saves
// that stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "settingsfixture.h"
#include "testsupport/tempfolder.h"
#include "web/counters.h"
#include "web/css.h"

namespace {

using namespace styletest;

// Builds the "Contents" bytes of a style holding only its ID, version 0x0400, its tag and a null
// text. It is used both to fill the style storages a load reads and to check what a save wrote.
std::string StyleOnly(long id, const char* tag) {
    return I32(id) + I16(0x0400) + Str(tag) + Str(nullptr);
}

// A file's storage: its "Contents" and one style storage per tag.
std::shared_ptr<memstg::Node> FileNode(const std::string& contents,
                                       const std::vector<const char*>& tags) {
    // The root is a storage whose style storages are named from one, and each style's ID is its
    // number. For example, tags {"body", "h1"} give "CssStyle1" with ID 1 and tag "body", and
    // "CssStyle2" with ID 2 and tag "h1".
    auto root = std::make_shared<memstg::Node>();
    root->isStorage = true;
    root->kids["Contents"] = StreamNode(contents);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        root->kids["CssStyle" + std::to_string(i + 1)] =
            StyleNode(StyleOnly(static_cast<long>(i + 1), tags[i]));
    }
    return root;
}

std::string Text(HRESULT (ICssFile::*member)(BSTR*), ICssFile* file) {
    BSTR text("<none>");
    EXPECT_EQ((file->*member)(&text), S_OK);
    return text.str();
}

// get_CssStyle answers S_OK with a null item on an empty list, so callers that need a style check
// the result themselves, as the ASSERT_TRUE on the loaded file does.
ComPtr<ICssStyle> StyleAt(ICssFile* file, LONG i) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->get_CssStyle(i, d.put()), S_OK);
    return coretest::QueryAs<ICssStyle>(d.get());
}

LONG IdOf(ICssStyle* style) {
    LONG id = 0;
    style->get_ID(&id);
    return id;
}

BSTR TagOf(ICssStyle* style) {
    BSTR tag;
    style->get_Tag(&tag);
    return tag;
}

TEST(CssFile, LoadsItsContentsAndStylesAndSavesTheSameTree) {
    // The layout read here is: ID 12, version 0x0400, file name, sub-folder, style count 2, import
    // count 2, then the two import names. The second import is an empty text, and it must come
    // back empty rather than null.
    const std::string contents = I32(12) + I16(0x0400) + Str("site.css") + Str("css\\sub") +
                                 I32(2) + I32(2) + Str("base.css") + Str("");
    auto node = FileNode(contents, {"body", "h1"});
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    ASSERT_EQ(Persist(file.get())->Load(memstg::NewStorage(node).get()), S_OK);
    LONG id = 0, styles = 0, imports = 0;
    SHORT version = 0;
    BSTR name, folder, first, second;
    file->get_ID(&id);
    file->get_Version(&version);
    file->get_FileName(&name);
    file->get_SubFolder(&folder);
    file->get_CssStyleCount(&styles);
    file->get_ImportFileCount(&imports);
    file->get_ImportFile(0, &first);
    file->get_ImportFile(1, &second);
    EXPECT_EQ(std::tie(id, version, styles, imports), std::make_tuple(12, 0x0400, 2, 2));
    EXPECT_EQ(name, "site.css");
    EXPECT_EQ(folder, "css\\sub");
    EXPECT_EQ(first, "base.css");
    EXPECT_EQ(second, "");
    EXPECT_EQ(TagOf(StyleAt(file.get(), 0).get()), "body");
    EXPECT_EQ(TagOf(StyleAt(file.get(), 1).get()), "h1");
    // A load that succeeds leaves the file clean.
    EXPECT_FALSE(Dirty(file.get()));

    ComPtr<IStorage> saved = EmptyStorage();
    ASSERT_EQ(Persist(file.get())->Save(saved.get(), TRUE), S_OK);
    // The whole storage tree is compared, so the style storages' names and bytes must also come
    // back unchanged.
    EXPECT_EQ(TreeOf(*memstg::NodeOf(saved.get())), TreeOf(*node));
}

// Before 0x0200 the style count follows the file name, and the sub-folder
// keeps its value; saved again the file has the newest layout.
TEST(CssFile, AVersion0x0100FileLoadsWithoutSubFolderAndSavesTheNewestLayout) {
    // The old layout has no sub-folder text: the style count 1, the import count 1 and the import
    // "a.css" follow the file name directly.
    auto node =
        FileNode(I32(3) + I16(0x0100) + Str("old.css") + I32(1) + I32(1) + Str("a.css"), {"p"});
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // The sub-folder is set before the load, so the result shows the old layout leaves it
    // untouched.
    file->put_SubFolder("kept");
    ASSERT_EQ(Persist(file.get())->Load(memstg::NewStorage(node).get()), S_OK);
    BSTR folder;
    SHORT version = 0;
    file->get_SubFolder(&folder);
    file->get_Version(&version);
    EXPECT_EQ(folder, "kept");
    // After the load the version is the one read from the stream; only the save writes 0x0400.
    EXPECT_EQ(version, 0x0100);
    LONG id = 0;
    file->get_ID(&id);
    EXPECT_EQ(id, 3);  // an old file keeps its ID
    EXPECT_EQ(TagOf(StyleAt(file.get(), 0).get()), "p");

    ComPtr<IStorage> saved = EmptyStorage();
    ASSERT_EQ(Persist(file.get())->Save(saved.get(), TRUE), S_OK);
    // The save puts the kept sub-folder between the name and the counts, and raises the version to
    // 0x0400.
    EXPECT_EQ(ContentsOf(saved.get()),
              I32(3) + I16(0x0400) + Str("old.css") + Str("kept") + I32(1) + I32(1) + Str("a.css"));
    // Reloading the saved storage shows the new layout reads back with its sub-folder and its
    // style.
    ComPtr<ICssFile> again = New<ICssFile>(CLSID_CssFile);
    ASSERT_EQ(Persist(again.get())->Load(saved.get()), S_OK);
    again->get_SubFolder(&folder);
    EXPECT_EQ(folder, "kept");
    EXPECT_EQ(TagOf(StyleAt(again.get(), 0).get()), "p");
}

TEST(CssFile, StylesAreSavedNumberedFromOneAndTakeTheirNumbersAsIDs) {
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // The IDs 7, 2 and 9 given here are not kept. After the save, each style's ID and storage
    // number are its position plus one, in the order added. For example, "t2", added second,
    // becomes "CssStyle2" with ID 1+1=2.
    for (LONG id : {7, 2, 9}) {
        ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
        style->put_ID(id);
        style->put_Tag(("t" + std::to_string(id)).c_str());
        ASSERT_EQ(file->AddCssStyle(style.get()), S_OK);
    }
    ComPtr<IStorage> saved = EmptyStorage();
    ASSERT_EQ(Persist(file.get())->Save(saved.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(saved.get());
    const char* tags[] = {"t7", "t2", "t9"};
    for (LONG i = 0; i < 3; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(IdOf(StyleAt(file.get(), i).get()), i + 1);
        auto style = node->kids.at("CssStyle" + std::to_string(i + 1));
        EXPECT_EQ(style->kids.at("Contents")->data, StyleOnly(i + 1, tags[i]));
    }
    // Three styles give exactly three style storages.
    EXPECT_EQ(node->kids.count("CssStyle4"), 0u);
}

TEST(CssFile, EveryPropertyRoundTripsThroughACompoundFileThatGsfLists) {
    testsupport::TempFolder dir;
    DocFile doc(dir / "sheet.stg");
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    file->put_ID(77);
    file->put_FileName("スタイル.css");
    // A null sub-folder and a null import must come back null, not as empty texts, after going
    // through a real compound file.
    file->put_SubFolder(nullptr);
    file->AddImportFile("base.css");
    file->AddImportFile(nullptr);
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    style->put_Tag("body");
    const std::vector<Layout> layouts = NewestLayouts();
    file->AddCssStyle(style.get());
    ComPtr<IDispatch> pattern;
    style->get_CssPatternSetting(pattern.put());
    // The seventh of NewestLayouts' value sets is written into the style's pattern setting and
    // checked after the reload.
    PutProps(pattern.get(), layouts[6].values);
    ASSERT_EQ(doc.Save(file.get()), S_OK);

    ComPtr<ICssFile> loaded = New<ICssFile>(CLSID_CssFile);
    ASSERT_EQ(doc.Load(loaded.get()), S_OK);
    LONG id = 0;
    BSTR name, folder, first, second;
    loaded->get_ID(&id);
    loaded->get_FileName(&name);
    loaded->get_SubFolder(&folder);
    loaded->get_ImportFile(0, &first);
    loaded->get_ImportFile(1, &second);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(name, "スタイル.css");
    EXPECT_TRUE(folder.is_null());
    EXPECT_EQ(first, "base.css");
    EXPECT_TRUE(second.is_null());
    ComPtr<ICssStyle> back = StyleAt(loaded.get(), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(TagOf(back.get()), "body");
    ComPtr<IDispatch> backPattern;
    back->get_CssPatternSetting(backPattern.put());
    ExpectProps(backPattern.get(), layouts[6].values);
    EXPECT_EQ(Text(&ICssFile::GenerateCssFile, loaded.get()),
              Text(&ICssFile::GenerateCssFile, file.get()));

    // libgsf reads the file we wrote and sees its elements.
    const std::string command = "gsf list '" + (dir / "sheet.stg").string() + "' 2>&1";
    // Runs the gsf tool on the written file with stderr merged into the pipe, so any complaint
    // from the tool ends up in the failure message.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) listed.append(buffer, n);
    // pclose answers the tool's exit status; 0 means the tool could read the file.
    EXPECT_EQ(::pclose(pipe), 0) << listed;
    // Paths of the streams: the file's own, the style's, each setting's.
    std::vector<std::string> streams = {" Contents\n", " CssStyle1/Contents\n"};
    // Each setting storage of the style must hold a listed "Contents" stream. The leading space
    // and the trailing newline make each match end at a whole listed path.
    for (const char* setting : kSettingStorages) {
        streams.push_back(std::string(" CssStyle1/") + setting + "/Contents\n");
    }
    for (const std::string& element : streams) {
        EXPECT_NE(listed.find(element), std::string::npos) << element << "\n" << listed;
    }
}

TEST(CssFile, TheStyleSheetIsTheImportsThenTheRules) {
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // A new file with no imports and no styles writes an empty sheet.
    EXPECT_EQ(Text(&ICssFile::GenerateCssFile, file.get()), "");
    file->AddImportFile("base.css");
    file->AddImportFile("print.css");
    ComPtr<ICssStyle> body = New<ICssStyle>(CLSID_CssStyle);
    body->put_Tag("body");
    ComPtr<IDispatch> pattern;
    body->get_CssPatternSetting(pattern.put());
    // The color value is laid out as 0x00BBGGRR, low byte red, so 0x00332211 is written as
    // #112233.
    PutProps(pattern.get(), {C("TextColor", 0x00332211)});
    file->AddCssStyle(body.get());
    ComPtr<ICssStyle> list = New<ICssStyle>(CLSID_CssStyle);
    list->put_Tag("ul");
    ComPtr<IDispatch> mark;
    list->get_CssListmarkSetting(mark.put());
    // A MarkType of 2 is written as "circle" in the sheet checked below.
    PutProps(mark.get(), {S("MarkType", 2), Tx("MarkImage", "dot.gif")});
    file->AddCssStyle(list.get());

    EXPECT_EQ(Text(&ICssFile::GetImportCssFileString, file.get()),
              "@import url(\"base.css\");\r\n@import url(\"print.css\");\r\n");
    // The default sub-folder is an empty text: no list-mark image.
    EXPECT_EQ(Text(&ICssFile::GenerateCssFile, file.get()),
              "@import url(\"base.css\");\r\n@import url(\"print.css\");\r\n"
              "body{color: #112233;}ul{list-style-type: circle;}");
    // With a null sub-folder the list-mark image is written. GetStyleString gives the rules alone,
    // joined with no separator, and no imports.
    file->put_SubFolder(nullptr);
    EXPECT_EQ(Text(&ICssFile::GetStyleString, file.get()),
              "body{color: #112233;}ul{list-style-type: circle;list-style-image: url('dot.gif');}");
}

TEST(CssFile, CopyMakesNewStylesAndKeepsTheTargetsID) {
    // The source is ID 5 with two styles and one import. The target below starts as ID 40 with its
    // own import and style, and all of these are replaced by the copy rather than added to.
    auto node = FileNode(
        I32(5) + I16(0x0400) + Str("a.css") + Str("css") + I32(2) + I32(1) + Str("base.css"),
        {"h1", "h2"});
    ComPtr<ICssFile> source = New<ICssFile>(CLSID_CssFile);
    ASSERT_EQ(Persist(source.get())->Load(memstg::NewStorage(node).get()), S_OK);
    // The version is changed after the load, so the check shows the copy carries the source's
    // current version, 0x0300, not the one it loaded.
    source->put_Version(0x0300);
    ComPtr<ICssFile> target = New<ICssFile>(CLSID_CssFile);
    target->put_ID(40);
    target->AddImportFile("gone.css");
    target->AddCssStyle(New<ICssStyle>(CLSID_CssStyle).get());
    ASSERT_EQ(source->Copy(target.get()), S_OK);
    LONG id = 0, styles = 0, imports = 0;
    SHORT version = 0;
    BSTR name, folder;
    target->get_ID(&id);
    target->get_Version(&version);
    target->get_FileName(&name);
    target->get_SubFolder(&folder);
    target->get_CssStyleCount(&styles);
    target->get_ImportFileCount(&imports);
    EXPECT_EQ(std::tie(id, version, styles, imports), std::make_tuple(40, 0x0300, 2, 1));
    EXPECT_EQ(name, "a.css");
    EXPECT_EQ(folder, "css");
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<ICssStyle> a = StyleAt(source.get(), i), b = StyleAt(target.get(), i);
        // Each copied style is a new object with the same tag, so later changes to one file's
        // styles do not reach the other.
        EXPECT_FALSE(IsSameObject(a.get(), b.get()));
        EXPECT_EQ(TagOf(b.get()), TagOf(a.get()));
    }
    EXPECT_EQ(Text(&ICssFile::GenerateCssFile, target.get()),
              Text(&ICssFile::GenerateCssFile, source.get()));

    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    // Copying onto an object that is not a CSS file is refused with E_NOINTERFACE and leaves that
    // object clean.
    EXPECT_EQ(source->Copy(style.get()), E_NOINTERFACE);
    EXPECT_FALSE(Dirty(style.get()));
    // Copying a file onto itself succeeds and keeps its two styles, neither dropping nor doubling
    // them.
    EXPECT_EQ(source->Copy(source.get()), S_OK);
    source->get_CssStyleCount(&styles);
    EXPECT_EQ(styles, 2);
}

TEST(CssFile, ListsAnswerOutsideIndexesAndEveryChangeMarksTheFile) {
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // The out value starts at a non-null marker so the test can see the method clear it. On an
    // empty list, index 0 answers S_OK with a null item, unlike the E_INVALIDARG given for a bad
    // index on a filled list.
    IDispatch* out = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(file->get_CssStyle(0, &out), S_OK);  // nothing in an empty list
    EXPECT_EQ(out, nullptr);
    BSTR name("x");
    EXPECT_EQ(file->get_ImportFile(0, &name), S_OK);
    EXPECT_TRUE(name.is_null());

    file->put_ID(9);
    file->put_Version(0x0100);
    // Setting the ID or the version does not mark the file dirty.
    EXPECT_FALSE(Dirty(file.get()));
    using Change = std::function<HRESULT(ICssFile*)>;
    const std::pair<const char*, Change> changes[] = {
        {"AddImportFile", [](ICssFile* f) { return f->AddImportFile("a.css"); }},
        {"RemoveImportFile", [](ICssFile* f) { return f->RemoveImportFile(0); }},
        {"RemoveAllImportFile", [](ICssFile* f) { return f->RemoveAllImportFile(); }},
        {"AddCssStyle",
         [](ICssFile* f) { return f->AddCssStyle(New<ICssStyle>(CLSID_CssStyle).get()); }},
        {"RemoveCssStyle", [](ICssFile* f) { return f->RemoveCssStyle(0); }},
        {"RemoveAllCssStyle", [](ICssFile* f) { return f->RemoveAllCssStyle(); }},
        {"FileName", [](ICssFile* f) { return f->put_FileName("b.css"); }},
        {"SubFolder", [](ICssFile* f) { return f->put_SubFolder("css"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Each change gets a fresh file holding one import and one style, saved first so it is
        // clean. Removing at index 0 then has something to remove, and any dirtiness afterwards
        // comes from the change alone.
        ComPtr<ICssFile> f = New<ICssFile>(CLSID_CssFile);
        f->AddImportFile("x.css");
        f->AddCssStyle(New<ICssStyle>(CLSID_CssStyle).get());
        ASSERT_EQ(Persist(f.get())->Save(EmptyStorage().get(), TRUE), S_OK);
        ASSERT_FALSE(Dirty(f.get()));
        EXPECT_EQ(change(f.get()), S_OK);
        EXPECT_TRUE(Dirty(f.get()));
    }

    file->AddImportFile("a.css");
    file->AddCssStyle(New<ICssStyle>(CLSID_CssStyle).get());
    // With one style and one import, -1, 1 and 1000 all lie outside. Each get answers E_INVALIDARG
    // and still clears its out value, and each remove answers E_INVALIDARG and leaves the count at
    // 1.
    for (LONG bad : {-1, 1, 1000}) {
        SCOPED_TRACE(bad);
        out = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(file->get_CssStyle(bad, &out), E_INVALIDARG);
        EXPECT_EQ(out, nullptr);
        name = "x";
        EXPECT_EQ(file->get_ImportFile(bad, &name), E_INVALIDARG);
        EXPECT_TRUE(name.is_null());
        EXPECT_EQ(file->RemoveCssStyle(bad), E_INVALIDARG);
        EXPECT_EQ(file->RemoveImportFile(bad), E_INVALIDARG);
    }
    LONG count = 0;
    file->get_CssStyleCount(&count);
    EXPECT_EQ(count, 1);
    // Late-bound callers reach the indexed items too.
    LateBound late(coretest::QueryAs<IDispatch>(file.get()));
    VARIANT index, item;
    index.vt = VT_I4;
    index.lVal = 0;
    ASSERT_EQ(late.Call("ImportFile", {index}, &item), S_OK);
    EXPECT_EQ(item.bstrVal, "a.css");
    ASSERT_EQ(late.Call("CssStyle", {index}, &item), S_OK);
    EXPECT_EQ(item.vt, VT_DISPATCH);
    index.lVal = 5;
    EXPECT_EQ(late.Call("CssStyle", {index}, &item), E_INVALIDARG);
    // Adding a CSS file as a style gives E_NOINTERFACE, and adding null gives E_POINTER; neither
    // adds anything.
    EXPECT_EQ(file->AddCssStyle(New<ICssFile>(CLSID_CssFile).get()), E_NOINTERFACE);
    EXPECT_EQ(file->AddCssStyle(nullptr), E_POINTER);
    file->get_CssStyleCount(&count);
    EXPECT_EQ(count, 1);
}

TEST(CssFile, ThePathAsSeenFromASiteFolder) {
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    file->put_FileName("site.css");
    BSTR path;
    // From the site's top folder "" the path is the bare name. From "Pages" it is one level up,
    // "..\\site.css". With the sub-folder "css" it becomes ".\\css\\site.css".
    ASSERT_EQ(file->GetPathName("", &path), S_OK);
    EXPECT_EQ(path, "site.css");
    ASSERT_EQ(file->GetPathName("Pages", &path), S_OK);
    EXPECT_EQ(path, "..\\site.css");
    file->put_SubFolder("css");
    ASSERT_EQ(file->GetPathName("", &path), S_OK);
    EXPECT_EQ(path, ".\\css\\site.css");
}

TEST(CssFile, LoadingAFileRaisesTheIdCounterAboveItsID) {
    // The counter is global state shared with other tests, so it is set to a known value here and
    // set back to 1 at the end.
    web::g_lNextCssFileID = 5;
    auto load = [](long id) {
        ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
        EXPECT_EQ(
            Persist(file.get())
                ->Load(StorageWith(I32(id) + I16(0x0400) + Str("a") + Str("") + I32(0) + I32(0))
                           .get()),
            S_OK);
    };
    // An ID below the counter leaves it alone: 3 < 5 keeps 5. An ID at or above it raises it to
    // the ID plus one: 41 gives 42.
    load(3);
    EXPECT_EQ(web::g_lNextCssFileID.load(), 5);
    load(41);
    EXPECT_EQ(web::g_lNextCssFileID.load(), 42);
    // 0x7FFFFFFF plus one would not fit in a LONG, so the counter stays at 42 instead of wrapping.
    load(0x7FFFFFFF);  // no overflow
    EXPECT_EQ(web::g_lNextCssFileID.load(), 42);
    web::g_lNextCssFileID = 1;
}

// Counts are checked against what the file holds; a load ends at the first
// failure, keeps what it read (styles included) and leaves the file dirty.
TEST(CssFile, ALoadStopsAtBadCountsMissingStylesAndCutTexts) {
    // Each case starts with ID 1, version 0x0400, name "a.css" and an empty sub-folder. The
    // expected counts are what had been read when the load failed.
    const std::string head = I32(1) + I16(0x0400) + Str("a.css") + Str("");
    struct Case {
        const char* what;
        std::shared_ptr<memstg::Node> node;
        LONG styles;
        LONG imports;
    } cases[] = {
        {"an import count beyond the stream",
         FileNode(head + I32(1) + I32(1000) + Str("x.css"), {"p"}), 1, 0},
        {"a negative style count", FileNode(head + I32(-1) + I32(0), {}), 0, 0},
        {"a style storage missing", FileNode(head + I32(3) + I32(0), {"p", "q"}), 2, 0},
        {"an import name cut short",
         FileNode(head + I32(0) + I32(2) + Str("x.css") + I32(12) + "a\0"s, {}), 0, 1},
        {"an import name with a byte count of 1",
         FileNode(head + I32(0) + I32(1) + I32(1) + "abcd", {}), 0, 0},
        {"an import name above 1,048,576 bytes",
         FileNode(head + I32(0) + I32(1) + I32(1048578) + "abcd", {}), 0, 0},
    };
    // The import count 1000 fails before any import is read, so only the style survives. A style
    // count of 3 with two storages keeps the two found. Of two imports, the first is kept and the
    // second is cut short after 2 of its 12 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
        // The name is set before the load, so seeing "a.css" afterwards shows the header read
        // before the failure is kept.
        file->put_FileName("dirty.css");
        EXPECT_TRUE(FAILED(Persist(file.get())->Load(memstg::NewStorage(c.node).get())));
        LONG styles = -1, imports = -1;
        file->get_CssStyleCount(&styles);
        file->get_ImportFileCount(&imports);
        EXPECT_EQ(styles, c.styles);
        EXPECT_EQ(imports, c.imports);
        BSTR name;
        file->get_FileName(&name);
        EXPECT_EQ(name, "a.css");
        EXPECT_TRUE(Dirty(file.get()));
    }
}

// A write that fails inside a style's storage ends the save with its
// failure; the file stays dirty and nothing after that style is written.
TEST(CssFile, ASaveThatFailsInsideAStyleAnswersTheFailureAndStaysDirty) {
    // The save below fails when it creates the "CssParagraph" storage inside the first style,
    // answering STG_E_ACCESSDENIED.
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    for (const char* tag : {"p", "q"}) {
        ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
        style->put_Tag(tag);
        file->AddCssStyle(style.get());
    }
    file->AddImportFile("base.css");
    Faults faults;
    faults->failCreate = "CssParagraph";
    ComPtr<IStorage> stg = EmptyStorage();
    EXPECT_EQ(Persist(file.get())->Save(stg.get(), TRUE), STG_E_ACCESSDENIED);
    EXPECT_TRUE(Dirty(file.get()));
    auto node = memstg::NodeOf(stg.get());
    EXPECT_EQ(node->kids.count("CssStyle1"), 1u);
    EXPECT_EQ(node->kids.count("CssStyle2"), 0u);
    // The "Contents" already written ends right after the style count 2, with no import count. So
    // the imports are written only after all styles have been saved.
    EXPECT_EQ(ContentsOf(stg.get()), I32(1) + I16(0x0400) + Str(nullptr) + Str("") + I32(2));

    // Bytes run out inside the first style's settings.
    *faults = memstg::Faults{};
    faults->writeBudget = 60;
    EXPECT_EQ(Persist(file.get())->Save(EmptyStorage().get(), TRUE), STG_E_MEDIUMFULL);
    EXPECT_TRUE(Dirty(file.get()));
}

TEST(CssFile, InitNewWritesAnEmptyFilesLayoutAndTouchesNothingElse) {
    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // The ID, name and import list are set first to show which of them InitNew writes and which it
    // keeps.
    file->put_ID(6);
    file->put_FileName("n.css");
    file->AddImportFile("a.css");
    ComPtr<IStorage> stg = EmptyStorage();
    ASSERT_EQ(Persist(file.get())->InitNew(stg.get()), S_OK);
    // The written layout has zero style and import counts even though the file holds one import.
    // The import list itself stays at 1, and the file is left dirty.
    EXPECT_EQ(ContentsOf(stg.get()),
              I32(6) + I16(0x0400) + Str("n.css") + Str("") + I32(0) + I32(0));
    LONG imports = 0;
    file->get_ImportFileCount(&imports);
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(Dirty(file.get()));
    Faults faults;
    // Even when the "Contents" stream cannot be created, InitNew still answers S_OK.
    faults->failCreate = "Contents";
    EXPECT_EQ(Persist(file.get())->InitNew(EmptyStorage().get()), S_OK);
}

}  // namespace
