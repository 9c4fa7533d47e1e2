// The document file: "Contents" at 0x0400, 0x0102 and 0x0107 written by
// hand and saved back as 0x0400; files on disk: what they are, opening,
// locks, saving in place and elsewhere, failures at each step of a save,
// and the command file a macro file carries.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "docfixture.h"
#include "faultystorage.h"
#include "testsupport/seeds.h"
#include "testsupport/tempfolder.h"
#include "web/css.h"
#include "web/documenthooks.h"
#include "web/font.h"
#include "web/webfile.h"
#include "web/webformat.h"

namespace {

using namespace doctest;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Fields 4 to 20 of "Contents" after the header.
std::string Settings(LONG fileType) {
    // These are the settings fields in their stored order. The title "売上メニュー" is what the tests
    // read back through get_Title. The final I16(4) is what get_DlgType returns in the 0400 test.
    // The file type passed in also picks the header signature on save.
    return I32(fileType) + Str("c.htm") + Str("h.htm") + Str("m.htm") + Str("pos.htm") +
           Str("売上メニュー") + Str("/tmp/macro.log") + I16(1) /*ComboBoxStyle*/ +
           I32(3) /*FramePattern*/ + I32(1) /*ExecMode*/ + I16(1) /*Terminate*/ +
           I16(1) /*AutoLogon*/ + I16(2) + I16(3) + I16(1) /*ArrangeDir*/ + I16(1) + I16(4);
}

std::string Header(SHORT version, const char* signature) {
    // A leading 16-bit zero, the version, and then the signature string.
    return I16(0) + I16(version) + Str(signature);
}

NodePtr FormatNode(bool older) {
    // Starts from a freshly saved default Format. With older set, dropping the first two bytes of
    // its Contents removes the leading version field.
    NodePtr node = Saved(New<IFormat>(CLSID_Format).get());
    if (older) {
        // Before 0x0200 the Format stores no version; before 0x0107 its Html
        // neither.
        node->kids["Contents"]->data = node->kids["Contents"]->data.substr(2);
    }
    return node;
}

ComPtr<IQorWebFile> NewDocument() {
    return New<IQorWebFile>(CLSID_QorWebFile);
}

ComPtr<IQorWebFile> LoadDocument(const NodePtr& node, HRESULT expected = S_OK) {
    ComPtr<IQorWebFile> doc = NewDocument();
    // The document is returned even when Load does not give the expected result, so a test can
    // inspect what a partial load kept.
    EXPECT_EQ(Persist(doc.get())->Load(memstg::NewStorage(node).get()), expected);
    return doc;
}

std::string DocTitle(IQorWebFile* doc) {
    BSTR title;
    doc->get_Title(&title);
    return title.str();
}

std::string Contents0400() {
    // The page count 1 matches the single "QorWebPage1" child. The I32(2) before the two names is
    // read back as OuterCssFileCount 2, and the second name is the empty string.
    return Header(0x0400, "VantorMacro") + Settings(2) + I16(1) + I16(1) + I32(1) /*pages*/ +
           I32(1) + I32(1) + I32(2) + Str("a.css") + Str("");
}

NodePtr Document0400() {
    NodePtr node = Folder();
    node->kids["Contents"] = Stream(Contents0400());
    node->kids["Format"] = FormatNode(false);
    ComPtr<IPage> page = NewPage("メニュー1");
    page->put_ID(5);
    // The page ID 5 is read back through the root item, which shows the stored ID is kept rather
    // than renumbered.
    node->kids["QorWebPage1"] = Saved(page.get());
    node->kids["CssFile1"] = Saved(New<IDispatch>(CLSID_CssFile).get());
    node->kids["CssStyle1"] = Saved(New<IDispatch>(CLSID_CssStyle).get());
    return node;
}

// The page count and the three counts after it are zero, so a 0102 document needs no page or CSS
// children. The two shorts that 0400 places before these fields are absent.
const std::string kTail0102 = I32(0) /*pages*/ + I32(0) + I32(0) + I32(0);

NodePtr Document0102() {
    NodePtr node = Folder();
    node->kids["Contents"] = Stream(Header(0x0102, "QorWeb") + Settings(1) + kTail0102);
    // The Html inside this Format is replaced by OldHtml, so neither the Format nor its Html
    // stores a version.
    node->kids["Format"] = FormatNode(true);
    node->kids["Format"]->kids["Html"] = OldHtml();
    return node;
}

// Like 0102 there are no two shorts after the settings. The final I32(1) and "old.css" are read
// back as one outer CSS file.
const std::string kContents0107 = Header(0x0107, "VantorMacro") + Settings(2) + I32(0) + I32(0) +
                                  I32(0) + I32(1) + Str("old.css");

NodePtr Document0107(bool withOldCss) {
    NodePtr node = Folder();
    node->kids["Contents"] = Stream(kContents0107);
    node->kids["Format"] = FormatNode(true);
    // This storage is named with index 0, whereas the 0400 layout uses "CssFile1". Without it,
    // Load answers STG_E_FILENOTFOUND.
    if (withOldCss) node->kids["CssFile0"] = Saved(New<IDispatch>(CLSID_CssFile).get());
    return node;
}

TEST(DocumentStorage, AMacroDocumentOf0400LoadsAndSavesTheSameBytes) {
    PageCounter counter(1);
    const std::string contents = Contents0400();
    NodePtr node = Document0400();

    // IsModified reports 0 after this load, which shows a complete Load clears the dirty state.
    ComPtr<IQorWebFile> doc = LoadDocument(node);
    EXPECT_EQ(DocTitle(doc.get()), "売上メニュー");
    LONG value = 0;
    doc->get_FileType(&value);
    EXPECT_EQ(value, 2);
    doc->get_UseCss(&value);
    EXPECT_EQ(value, 1);
    SHORT dir = 0;
    doc->get_DlgType(&dir);
    EXPECT_EQ(dir, 4);
    doc->get_OuterCssFileCount(&value);
    EXPECT_EQ(value, 2);
    BSTR name;
    doc->get_OuterCssFile(1, &name);
    // Index 1 is the second of the two outer names. An empty name keeps its place in the list.
    EXPECT_EQ(name, "");
    ComPtr<IDispatch> root;
    doc->GetRootItem(root.put());
    EXPECT_EQ(TitleOf(root.get()), "メニュー1");
    EXPECT_EQ(IdOf(root.get()), 5);
    doc->IsModified(&value);
    EXPECT_EQ(value, 0);

    NodePtr saved = Saved(doc.get());
    // Saving right after the load reproduces the same Contents byte for byte, and each of the four
    // child storages is written again.
    EXPECT_EQ(ContentsOf(saved), contents);
    for (const char* kid : {"Format", "QorWebPage1", "CssFile1", "CssStyle1"}) {
        EXPECT_EQ(saved->kids.count(kid), 1u) << kid;
    }
}

// get_Version reports the stored 0x0102 both before and after the save, while the saved Contents
// is headed 0x0400. The save inserts I16(0) + I16(0) before the tail, the two fields 0x0102 lacks,
// and keeps the signature "QorWeb" because Settings(1) sets file type 1.
TEST(DocumentStorage, AProjectOf0102KeepsItsVersionAndSavesThe0400Layout) {
    const std::string tail = kTail0102;
    ComPtr<IQorWebFile> doc = LoadDocument(Document0102());
    SHORT version = 0;
    doc->get_Version(&version);
    EXPECT_EQ(version, 0x0102);
    EXPECT_EQ(ContentsOf(Saved(doc.get())),
              Header(0x0400, "QorWeb") + Settings(1) + I16(0) + I16(0) + tail);
    doc->get_Version(&version);
    EXPECT_EQ(version, 0x0102);
}

TEST(DocumentStorage, A0107DocumentReadsItsOlderCssFileAndStopsWithoutIt) {
    for (bool withOldCss : {true, false}) {
        SCOPED_TRACE(withOldCss);
        NodePtr node = Document0107(withOldCss);
        ComPtr<IQorWebFile> doc = NewDocument();
        // Setting ExecMode before the load makes the document modified. Contents then overwrites
        // ExecMode with 1, as the saved Settings(2) shows in both runs. When the CssFile0 storage
        // is absent, IsModified stays 1, so a failed load does not clear the flag. The title and
        // outer CSS name read before the failure are kept either way.
        doc->put_ExecMode(9);  // marks
        EXPECT_EQ(Persist(doc.get())->Load(memstg::NewStorage(node).get()),
                  withOldCss ? S_OK : STG_E_FILENOTFOUND);
        EXPECT_EQ(DocTitle(doc.get()), "売上メニュー");
        LONG value = 0;
        doc->get_OuterCssFileCount(&value);
        EXPECT_EQ(value, 1);
        doc->get_CssFileCount(&value);
        EXPECT_EQ(value, 0);  // the older file is not kept
        doc->IsModified(&value);
        EXPECT_EQ(value, withOldCss ? 0 : 1);
        EXPECT_EQ(ContentsOf(Saved(doc.get())), Header(0x0400, "VantorMacro") + Settings(2) +
                                                    I16(0) + I16(0) + I32(0) + I32(0) + I32(0) +
                                                    I32(1) + Str("old.css"));
    }
}

TEST(DocumentStorage, TheSignatureFollowsTheFileType) {
    for (LONG type : {0L, 1L, 2L}) {
        ComPtr<IQorWebFile> doc = NewDocument();
        doc->put_FileType(type);
        // File types 0 and 2 are both headed "VantorMacro"; only 1 gives "QorWeb". Only the header
        // prefix is compared.
        const std::string header = Header(0x0400, type == 1 ? "QorWeb" : "VantorMacro");
        EXPECT_EQ(ContentsOf(Saved(doc.get())).substr(0, header.size()), header) << type;
    }
}

// -- files on disk --

struct Files {
    TempFolder folder;
    std::string Path(const char* name) { return (folder / name).string(); }

    // A document of the type with one page (or none), written to name.
    std::string Write(const char* name, LONG type, bool withPage = true, LONG dbKind = 3) {
        ComPtr<IQorWebFile> doc = NewDocument();
        LONG ok = 0;
        doc->NewDocument(type, &ok);
        if (withPage) {
            ComPtr<IPage> page = NewPage("P");
            page->put_DBKind(dbKind);
            LONG id = 0;
            doc->InsertItem(-1, page.get(), &id);
        }
        LONG result = -1;
        doc->SaveDocument(BSTR(Path(name)), &result);
        // A result of 0 from SaveDocument is success.
        EXPECT_EQ(result, 0);
        return Path(name);
    }
};

TEST(DocumentFiles, WhatKindOfFileItIs) {
    Files f;
    const std::string macro = f.Write("m.vmq", 2);
    const std::string project = f.Write("p.qwb", 1);
    const std::string empty = f.Write("e.vmq", 2, false);
    const std::string text = f.Path("t.txt");
    WriteFileBytes(text, "not a compound file");
    struct Case {
        std::string path;
        LONG macro, project;
        SHORT kind;
    };
    // Each case lists the expected answers for IsVantorMacro, IsQorwebFile and GetFileDBKind. A
    // project whose page also has DBKind 3 reports kind 0. A macro file saved without a page
    // answers 0 to every question. So do a non-compound file and a path that does not exist.
    const Case cases[] = {
        {macro, 1, 0, 3},
        {project, 0, 1, 0},
        {empty, 0, 0, 0},
        {text, 0, 0, 0},
        {f.Path("missing.vmq"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ComPtr<IQorWebFile> doc = NewDocument();
        // Starting the answers at 7 shows that each call writes its answer even when the answer is
        // 0.
        LONG answer = 7;
        doc->IsVantorMacro(BSTR(c.path), &answer);
        EXPECT_EQ(answer, c.macro);
        doc->IsQorwebFile(BSTR(c.path), &answer);
        EXPECT_EQ(answer, c.project);
        SHORT kind = 7;
        doc->GetFileDBKind(BSTR(c.path), &kind);
        EXPECT_EQ(kind, c.kind);
    }
}

// Opening a file that is not a compound file answers STG_E_INVALIDHEADER and still empties the
// document. The page inserted beforehand is gone and the title is back to "新規Web". A path that
// does not exist answers STG_E_FILENOTFOUND.
TEST(DocumentFiles, OpeningWhatIsNotACompoundFile) {
    Files f;
    const std::string text = f.Path("t.vmq");
    WriteFileBytes(text, "plain text");
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG id = 0;
    doc->InsertItem(-1, NewPage("stale").get(), &id);
    LONG result = 0;
    doc->OpenDocument(BSTR(text), TRUE, &result);
    EXPECT_EQ(result, STG_E_INVALIDHEADER);
    LONG empty = 0;
    doc->IsEmpty(&empty);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(DocTitle(doc.get()), "新規Web");
    doc->OpenDocument(BSTR(f.Path("missing.vmq")), TRUE, &result);
    EXPECT_EQ(result, STG_E_FILENOTFOUND);
}

// Another process holding the file open for writing keeps the document
// out.
TEST(DocumentFiles, AFileAnotherProcessWritesGivesTheLockError) {
    Files f;
    const std::string path = f.Write("m.vmq", 2);
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens the file read-write and share-exclusive, then reports on the ready pipe. The
    // parent waits for that byte, so its own open happens while the child holds the file. The
    // child then blocks on the release pipe until the parent has tried. _exit ends the child
    // without running the test framework's exit handlers.
    if (child == 0) {
        ComPtr<IStorage> held;
        const HRESULT hr = StgOpenStorage(
            path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, held.put());
        // The child sends 1 only if its open succeeded, and the parent asserts it. A child that
        // never got the file therefore cannot make the lock check pass.
        const char c = SUCCEEDED(hr) ? 1 : 0;
        [[maybe_unused]] auto n = write(ready[1], &c, 1);
        char wait = 0;
        n = read(release[0], &wait, 1);
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 1);
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG result = 0;
    doc->OpenDocument(BSTR(path), TRUE, &result);
    const char go = 1;
    [[maybe_unused]] auto n = write(release[1], &go, 1);
    int status = 0;
    // Waiting for the child to exit ensures its storage is closed before the second open.
    waitpid(child, &status, 0);
    EXPECT_TRUE(result == STG_E_LOCKVIOLATION || result == STG_E_ACCESSDENIED)
        << std::hex << result;
    // Once it is gone the file opens.
    doc->OpenDocument(BSTR(path), TRUE, &result);
    EXPECT_EQ(result, 0);
}

TEST(DocumentFiles, SavingIntoTheOpenFileAndElsewhere) {
    Files f;
    const std::string path = f.Write("m.vmq", 2);
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG result = -1;
    doc->OpenDocument(BSTR(path), FALSE, &result);
    ASSERT_EQ(result, 0);
    doc->put_Title(BSTR("changed"));
    // The same file by another spelling of its path.
    const std::string same = (f.folder.path() / "." / "m.vmq").string();
    doc->SaveDocument(BSTR(same), &result);
    EXPECT_EQ(result, 0);
    // Letter case counts: another name is another file.
    const std::string other = f.Path("M.vmq");
    doc->put_Title(BSTR("second"));
    doc->SaveDocument(BSTR(other), &result);
    EXPECT_EQ(result, 0);
    doc->Close();

    ComPtr<IQorWebFile> check = NewDocument();
    check->OpenDocument(BSTR(path), TRUE, &result);
    EXPECT_EQ(DocTitle(check.get()), "changed");
    check->OpenDocument(BSTR(other), TRUE, &result);
    EXPECT_EQ(DocTitle(check.get()), "second");
}

// Whichever step of a save fails, the file keeps what it held, and the
// failure is answered.
TEST(DocumentFiles, AFailureAtEachStepOfASaveKeepsTheOldFile) {
    // Pass n makes the n-th counted change of the save fail. The loop runs n = 1, 2, … until a
    // save succeeds, so steps ends as the number of counted changes in a whole save. For example,
    // if a save makes 12 such changes, pass 13 succeeds and steps is 12. ASSERT_LT stops the loop
    // if no save ever succeeds.
    Files f;
    const std::string path = f.Write("m.vmq", 2);
    const std::string elsewhere = f.Write("other.vmq", 1);
    const std::string before = ReadFileBytes(path), beforeElsewhere = ReadFileBytes(elsewhere);
    auto counter = std::make_shared<FaultCounter>();
    // Every storage the document opens is wrapped in a FaultyStorage sharing this counter.
    // Assigning through *counter later keeps the lambda's pointer valid.
    web::SetDocumentStorageFilter([counter](IStorage* stg) {
        return ComPtr<IStorage>(MakeComObject<FaultyStorage>(ComPtr<IStorage>(stg), counter));
    });
    long steps = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        ComPtr<IQorWebFile> doc = NewDocument();
        LONG result = -1;
        doc->OpenDocument(BSTR(path), FALSE, &result);
        ASSERT_EQ(result, 0);
        doc->put_Title(BSTR("new title"));
        *counter = FaultCounter{n, 0};
        doc->SaveDocument(BSTR(path), &result);
        if (result == 0) {
            steps = n - 1;
            break;
        }
        EXPECT_EQ(result, STG_E_WRITEFAULT);
        doc->Close();
        // After a failed save and Close, the file holds exactly its old bytes.
        EXPECT_EQ(ReadFileBytes(path), before);
        // Elsewhere: a new file over an existing one, which the writer of
        // the new file commits itself.
        WriteFileBytes(elsewhere, beforeElsewhere);
        *counter = FaultCounter{n, 0};
        doc->SaveDocument(BSTR(elsewhere), &result);
        // The other file's bytes are unchanged exactly when that save answered a failure.
        EXPECT_EQ(ReadFileBytes(elsewhere) == beforeElsewhere, result != 0);
        ASSERT_LT(n, 1000);
    }
    web::SetDocumentStorageFilter(nullptr);
    // More than ten counted steps shows the loop really failed a save at many different points.
    // The final successful save did change the file.
    EXPECT_GT(steps, 10);
    EXPECT_NE(ReadFileBytes(path), before);
}

// -- the command file a macro file carries --

ComPtr<ICommandFile> CommandFileWithForms() {
    // Builds one command "注文" with two forms. Form type 0 is "入力", with a background bitmap and
    // colour 0x00123456. Form type 1 is "条件", with colour 0x00654321. Each form gets three
    // objects, of which only the two with a picture are Type_Bmp; the empty one is Type_Static.
    // That is where the image count of 2 in FormNameTakesTheFormsPictures comes from.
    auto file = New<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    ComPtr<ICommandInfo> cmd = d.As<ICommandInfo>();
    cmd->put_CommandName(BSTR("注文"));
    for (SHORT type : {SHORT{0}, SHORT{1}}) {
        auto form = New<IFormInfo>(CLSID_FormInfo);
        form->put_Type(type);
        form->put_Name(BSTR(type == 0 ? "入力" : "条件"));
        form->put_BitmapFileName(BSTR(type == 0 ? "back.bmp" : ""));
        form->put_BackColor(type == 0 ? 0x00123456 : 0x00654321);
        for (const char* picture : {"logo.bmp", "", "foot.bmp"}) {
            ComPtr<IDispatch> o;
            form->CreateObject(o.put());
            ComPtr<IFormObject> object = o.As<IFormObject>();
            object->put_Type(*picture ? Type_Bmp : Type_Static);
            object->put_BitmapFileName(BSTR(picture));
            LONG index = 0;
            form->AddObject(object.get(), &index);
        }
        LONG index = 0;
        cmd->AddForm(form.get(), &index);
    }
    return file;
}

// Lists form names through GetFormNum and GetFormName. The list is empty when the command is not
// found.
std::vector<std::string> FormNames(ICommandFile* file) {
    std::vector<std::string> names;
    ComPtr<IDispatch> d;
    file->GetCommand(BSTR("注文"), d.put());
    ComPtr<ICommandInfo> cmd = d.As<ICommandInfo>();
    if (!cmd) return names;
    LONG count = 0;
    cmd->GetFormNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        cmd->GetFormName(i, &name);
        names.push_back(name.str());
    }
    return names;
}

TEST(DocumentFiles, TheCommandFileItCarriesComesBackIntoAFreshOne) {
    Files f;
    const std::string path = f.Path("inner.vmq");
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG ok = 0;
    doc->NewDocument(2, &ok);
    LONG id = 0;
    doc->InsertItem(-1, NewPage("P").get(), &id);
    ComPtr<ICommandFile> commands = CommandFileWithForms();
    LONG result = -1;
    doc->SaveInnerCommandFile(BSTR(path), commands.get(), &result);
    ASSERT_EQ(result, 0);
    // Saved again into the same file, with the storage kept open.
    doc->put_Title(BSTR("again"));
    // The second save writes into the file the first save created, and its new title is the one
    // read back later.
    doc->SaveInnerCommandFile(BSTR(path), commands.get(), &result);
    ASSERT_EQ(result, 0);
    // The command file keeps the storage it was saved into, as the control
    // keeps it; both let the file go here.
    doc->Close();
    doc = nullptr;
    commands = nullptr;

    ComPtr<IQorWebFile> reader = NewDocument();
    LONG includes = 0;
    reader->IsIncludeCommandFile(BSTR(path), &includes);
    EXPECT_EQ(includes, 1);
    ComPtr<ICommandFile> fresh = New<ICommandFile>(CLSID_CommandFile);
    reader->OpenInnerCommandFile(BSTR(path), fresh.get(), TRUE, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(DocTitle(reader.get()), "again");
    // Only the type 0 form is listed by name. The type 1 form "条件" is reached only through
    // GetVariableForm.
    EXPECT_EQ(FormNames(fresh.get()), (std::vector<std::string>{"入力"}));
    ComPtr<IDispatch> d;
    fresh->GetCommand(BSTR("注文"), d.put());
    ComPtr<IDispatch> variableForm;
    d.As<ICommandInfo>()->GetVariableForm(BSTR("条件"), variableForm.put());
    EXPECT_TRUE(variableForm);

    // A file without one keeps the document and answers the error.
    const std::string plain = f.Write("plain.vmq", 2);
    reader->IsIncludeCommandFile(BSTR(plain), &includes);
    EXPECT_EQ(includes, 0);
    reader->OpenInnerCommandFile(BSTR(plain), fresh.get(), TRUE, &result);
    // The failure leaves the document read from the earlier file in place, so IsEmpty answers 0.
    EXPECT_EQ(result, STG_E_FILENOTFOUND);
    LONG empty = 1;
    reader->IsEmpty(&empty);
    EXPECT_EQ(empty, 0);
}

// A page takes the pictures and background of its command's form from the
// command file, without a connection.
TEST(DocumentFiles, FormNameTakesTheFormsPictures) {
    Files f;
    const std::string path = f.Path("orders.vqf");
    ComPtr<ICommandFile> commands = CommandFileWithForms();
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               root.put()),
              S_OK);
    // The command file is saved into a standalone compound file and committed. Both references are
    // then dropped so that pages can open the file themselves.
    ASSERT_EQ(Persist(commands.get())->Save(root.get(), FALSE), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    commands = nullptr;  // it keeps the file open

    struct Case {
        LONG pageType;
        const char* form;
        LONG images;
        OLE_COLOR back;
    };
    // For page type 0 with "入力", or type 2 with "条件", the page takes two images and the form's
    // colour. In both cases the second image is foot.bmp in folder "Images", because the object
    // without a picture is skipped. With type 0 and "条件", or a form name not in the file, there
    // are no images and the colour is 0x00FFFFFF.
    const Case cases[] = {
        {0, "入力", 2, 0x00123456},
        {2, "条件", 2, 0x00654321},
        {0, "条件", 0, 0x00FFFFFF},  // a variable form is not a data-entry form
        {0, "ない", 0, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ComPtr<IPage> page = NewPage("P", c.pageType);
        page->put_CommandFile(BSTR(path));
        page->put_CommandName(BSTR("注文"));
        // The stale image set first shows that put_FormName replaces the image list: the count is
        // 0, not 1, when no form matches.
        page->put_ImageFiles(0, BSTR("stale.gif"));
        page->put_FormName(BSTR(c.form));
        LONG count = 0;
        page->GetImageCount(&count);
        EXPECT_EQ(count, c.images);
        ComPtr<IDispatch> d;
        page->get_Html(d.put());
        OLE_COLOR back = 0;
        d.As<IHtml>()->get_BackGndColor(&back);
        EXPECT_EQ(back, c.back);
        if (c.images) {
            BSTR name, folder;
            page->get_ImageFiles(1, &name);
            page->get_ImageFolders(1, &folder);
            EXPECT_EQ(name, "foot.bmp");
            EXPECT_EQ(folder, "Images");
        }
    }
}

// -- the fuzzer's seeds --

void CopyNode(const memstg::Node& node, IStorage* stg) {
    // Recreates the in-memory tree inside a real storage, creating each sub-storage before copying
    // its children into it. The byte count of each stream write is not checked.
    for (const auto& [name, kid] : node.kids) {
        if (kid->isStorage) {
            ComPtr<IStorage> child;
            ASSERT_EQ(stg->CreateStorage(name.c_str(),
                                         STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         child.put()),
                      S_OK);
            CopyNode(*kid, child.get());
        } else {
            ComPtr<IStream> stream;
            ASSERT_EQ(
                stg->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                  0, 0, stream.put()),
                S_OK);
            ULONG written = 0;
            stream->Write(kid->data.data(), static_cast<ULONG>(kid->data.size()), &written);
        }
    }
}

// A storage tree as one text: each element's path and a stream's bytes.
void Describe(const memstg::Node& node, const std::string& prefix, std::string* out) {
    for (const auto& [name, kid] : node.kids) {
        *out += prefix + "/" + name + (kid->isStorage ? "\n" : " " + kid->data + "\n");
        if (kid->isStorage) Describe(*kid, prefix + "/" + name, out);
    }
}

struct SeedFiles {
    TempFolder folder;
    // next numbers every file made by both Bytes and Loaded, so no file name is reused within one
    // SeedFiles.
    int next = 0;
    std::string Bytes(const NodePtr& node) {
        const std::string path = (folder / ("seed" + std::to_string(++next))).string();
        EXPECT_EQ(StgSaveToPath(path.c_str(),
                                [&](IStorage* stg) {
                                    CopyNode(*node, stg);
                                    return S_OK;
                                }),
                  S_OK);
        return ReadFileBytes(path);
    }
    // What a document opened from the bytes saves: the same for files that
    // differ only in how the compound file lays them out.
    std::string Loaded(const std::string& bytes) {
        const std::string path = (folder / ("load" + std::to_string(++next))).string();
        WriteFileBytes(path, bytes);
        ComPtr<IQorWebFile> doc = NewDocument();
        LONG result = -1;
        doc->OpenDocument(BSTR(path), TRUE, &result);
        // The open's result leads the text, so files that fail to open are compared by their error
        // as well as by what the document then saves.
        std::string out = std::to_string(result);
        Describe(*Saved(doc.get()), "", &out);
        return out;
    }
};

TEST(DocumentSeeds, TheFuzzersSeedsAreTheFixtures) {
    PageCounter counter(1);
    SeedFiles files;
    testseeds::Seeds seeds;
    seeds["doc-0400.vmq"] = files.Bytes(Document0400());
    seeds["doc-0102.qwb"] = files.Bytes(Document0102());
    seeds["doc-0107.vmq"] = files.Bytes(Document0107(true));
    // A tree of pages with conditions and images, written by the document.
    ComPtr<IQorWebFile> doc = NewDocument();
    LONG id = 0, child = 0, ok = 0;
    doc->NewDocument(2, &ok);
    doc->InsertItem(-1, NewPage("top", 3).get(), &id);
    ComPtr<IPage> result = NewPage("result", 3);
    result->put_ImageFiles(0, BSTR("a.gif"));
    result->put_ImageFolders(0, BSTR("img"));
    doc->AddItem(id, result.get(), &child);
    doc->AddMapCondition(child, 4, 2, &ok);
    // child is reused: "deeper" goes under the page "result", and child then takes the new page's
    // id.
    doc->AddItem(child, NewPage("deeper").get(), &child);
    // A second top-level page, after "top".
    doc->InsertItem(-1, NewPage("second").get(), &id);
    seeds["tree.vmq"] = files.Bytes(Saved(doc.get()));
    testseeds::CheckSeeds(SEEDS_DIR "/document", seeds,
                          [&](const std::string& kept, const std::string& made) {
                              // Two seed files count as equal when each opens to the same result
                              // and the same saved tree, whatever their raw bytes.
                              return files.Loaded(kept) == files.Loaded(made);
                          });
}

}  // namespace
