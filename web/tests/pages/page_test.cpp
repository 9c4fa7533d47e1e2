// The page object's generating members over the generators: construction
// defaults, the options only generators use, the connect option, a page
// that generation leaves as it was, and a form page's look read through the
// Command component from a command file that core's command model wrote.
#include <gtest/gtest.h>

#include <functional>

#include "commandfiles.h"
#include "docfixture.h"
#include "web/pagegen.h"
#include "web/webformat.h"

namespace {

using namespace doctest;

// The whole tree of a storage in memory as one text.
std::string Dump(const NodePtr& node) {
    // Builds the text by recursion: a leaf gives its data, and a storage gives its children as
    // name=value; inside braces. For example, a storage with one stream "a" holding "1" gives
    // "{a=1;}". Two saves therefore compare equal only if every stream name and every byte match.
    if (!node->isStorage) return node->data;
    std::string out = "{";
    for (const auto& [name, kid] : node->kids) out += name + "=" + Dump(kid) + ";";
    return out + "}";
}

// Each call makes a new format object, so no format state carries from one generating call to the
// next.
ComPtr<IDispatch> NewFormat() {
    return New<IDispatch>(CLSID_Format);
}

// Kind 0 calls GenerateHTML, 1 calls GenerateASP, and any other value calls GenerateJSP with "s"
// and "jsp". A failing HRESULT is reported without stopping the test, and the text is returned
// anyway.
std::string Generated(IPage* page, long kind) {
    // The seed is what comes back if the member never writes its output.
    BSTR text("unset");
    ComPtr<IDispatch> format = NewFormat();
    HRESULT hr = kind == 0   ? page->GenerateHTML(format.get(), &text)
                 : kind == 1 ? page->GenerateASP(format.get(), &text)
                             : page->GenerateJSP(format.get(), BSTR("s"), BSTR("jsp"), &text);
    EXPECT_EQ(hr, S_OK);
    return text.str();
}

TEST(PageObject, ConstructionDefaults) {
    // Made straight from the class id rather than through NewPage, so every value read below is
    // the constructor's own.
    ComPtr<IPage> p = New<IPage>(CLSID_Page);
    struct Number {
        const char* name;
        std::function<LONG(IPage*)> get;
        LONG expected;
    };
    // Wraps a LONG getter as a callable over a page, so getters of both kinds fit one table. The
    // seed 99 makes a getter that writes nothing fail instead of matching an expected 0.
    auto l = [](HRESULT (IPage::*get)(LONG*)) {
        return [get](IPage* page) {
            LONG v = 99;
            (page->*get)(&v);
            return v;
        };
    };
    // The same wrapper for VARIANT_BOOL getters. The value is widened to LONG so that bool and
    // number rows share one column.
    auto b = [](HRESULT (IPage::*get)(VARIANT_BOOL*)) {
        return [get](IPage* page) {
            VARIANT_BOOL v = 99;
            (page->*get)(&v);
            return LONG{v};
        };
    };
    // Most defaults are 0. LoginUser, LoginPassword, UseScript and OutputColumnName start at 1,
    // and RDBKind and DBKind start at -1.
    const Number numbers[] = {
        {"ID", l(&IPage::get_ID), 0},
        {"CommandID", l(&IPage::get_CommandID), 0},
        {"CommandType", l(&IPage::get_CommandType), 0},
        {"PageType", l(&IPage::get_PageType), 0},
        {"Login", b(&IPage::get_Login), 0},
        {"LoginAccount", b(&IPage::get_LoginAccount), 0},
        {"LoginDriver", b(&IPage::get_LoginDriver), 0},
        {"LoginDB", b(&IPage::get_LoginDB), 0},
        {"LoginDatabase", b(&IPage::get_LoginDatabase), 0},
        {"LoginUser", b(&IPage::get_LoginUser), 1},
        {"LoginPassword", b(&IPage::get_LoginPassword), 1},
        {"DoConnect", b(&IPage::get_DoConnect), 0},
        {"RDBKind", l(&IPage::get_RDBKind), -1},
        {"DBKind (no kind given)", l(&IPage::get_DBKind), -1},
        {"FramePattern", l(&IPage::get_FramePattern), 0},
        {"UseScript", b(&IPage::get_UseScript), 1},
        {"OutputType", l(&IPage::get_OutputType), 0},
        {"MaxRecords", l(&IPage::get_MaxRecords), 0},
        {"NumOfPage", l(&IPage::get_NumOfPage), 0},
        {"NewWindow", b(&IPage::get_NewWindow), 0},
        {"DecodeKey", l(&IPage::get_DecodeKey), 0},
        {"Cookie", b(&IPage::get_Cookie), 0},
        {"LinkBackPage", b(&IPage::get_LinkBackPage), 0},
        {"OutputCharData", b(&IPage::get_OutputCharData), 0},
        {"CsvType", l(&IPage::get_CsvType), 0},
        {"OutputColumnName", b(&IPage::get_OutputColumnName), 1},
        {"UseCss", b(&IPage::get_UseCss), 0},
        {"AfterProcess", l(&IPage::get_AfterProcess), 0},
        {"Attribute", b(&IPage::get_Attribute), 0},
    };
    // Streaming the row name into the check makes a failure name the property that differed.
    for (const Number& n : numbers) EXPECT_EQ(n.get(p.get()), n.expected) << n.name;
    SHORT version = 0;
    p->get_Version(&version);
    EXPECT_EQ(version, 0x0400);
    VARIANT password;
    p->get_EncodePassword(&password);
    EXPECT_EQ(password.vt, VT_EMPTY);
    // Each string getter gets a seed of "x" and must overwrite it with an empty string.
    for (auto get : {&IPage::get_Title, &IPage::get_FileName, &IPage::get_SubFolder,
                     &IPage::get_DatabaseName, &IPage::get_NoResultMsg, &IPage::get_Server}) {
        BSTR text("x");
        (p.get()->*get)(&text);
        EXPECT_TRUE(text.empty());
    }
    // Seeded with -1 so that a count of 0 must really be written. The same variable serves both
    // counts.
    LONG count = -1;
    p->GetImageCount(&count);
    EXPECT_EQ(count, 0);
    p->GetConditionNum(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IDispatch> html;
    p->get_Html(html.put());
    // The Html object exists as soon as the page is built.
    EXPECT_TRUE(html);
    // Reading every default must not mark the page as modified.
    EXPECT_FALSE(Dirty(p.get()));
}

TEST(PageObject, OptionsAnswerOneAndLeaveThePageUnmodified) {
    ComPtr<IPage> p = NewPage("x");
    // The page is saved into a new in-memory storage first, so the final Dirty check covers only
    // the three option calls.
    Persist(p.get())->Save(memstg::NewStorage(Folder()).get(), TRUE);
    LONG result = 0;
    // Each result is reset to 0 before the next call, so every 1 seen comes from that call alone.
    EXPECT_EQ(p->SetAspX(1, &result), S_OK);
    EXPECT_EQ(result, 1);
    result = 0;
    EXPECT_EQ(p->SetLogServer(BSTR("log"), &result), S_OK);
    EXPECT_EQ(result, 1);
    result = 0;
    EXPECT_EQ(p->SetManagingServer(BSTR("man"), &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(Dirty(p.get()));
}

// The stored option of a SQL Server page comes back through storage; a key
// counts only at the start of its segment.
TEST(PageObject, ConnectOptionRoundTrip) {
    // kind goes to put_DBKind, put goes to put_ConnectOption, and database and stored are the
    // expected results of get_DatabaseName and get_ConnectOption.
    struct Case {
        LONG kind;
        const char* put;
        const char* database;
        const char* stored;
    };
    // Kind 7 trims the spaces in "database = sales", spells the flag as "Yes" and writes
    // Trusted_Connection first. "xdatabase=a" is skipped while "database=b" is taken. Where no
    // flag is taken, the stored text reads "No". The upper-case TRUSTED_CONNECTION=Yes in the
    // fourth case still stores "No", and with kind 1 nothing is stored.
    const Case cases[] = {
        {7, "Trusted_Connection=yes; database = sales ;", "sales",
         "Trusted_Connection=Yes;database=sales;"},
        {7, "Database=sales;Trusted_Connection=No;", "", "Trusted_Connection=No;"},
        {7, "xdatabase=a;database=b;", "b", "Trusted_Connection=No;database=b;"},
        {7, "initdatabase=x;TRUSTED_CONNECTION=Yes", "", "Trusted_Connection=No;"},
        {1, "Trusted_Connection=Yes;database=sales;", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        ComPtr<IPage> page = NewPage();
        // The kind is set before the option because the same text is handled differently by kind,
        // as the last case shows.
        page->put_DBKind(c.kind);
        page->put_ConnectOption(BSTR(c.put));
        BSTR text;
        page->get_DatabaseName(&text);
        EXPECT_EQ(text.str(), c.database);
        page->get_ConnectOption(&text);
        EXPECT_EQ(text.str(), c.stored);
        // The saved tree is loaded into a new page, which must report the same option and database
        // name as before saving.
        NodePtr saved = Saved(page.get());
        ComPtr<IPage> loaded = NewPage();
        // ASSERT stops the case here, because reading a page whose load failed would mean nothing.
        ASSERT_EQ(Persist(loaded.get())->Load(memstg::NewStorage(saved).get()), S_OK);
        loaded->get_ConnectOption(&text);
        EXPECT_EQ(text.str(), c.stored);
        loaded->get_DatabaseName(&text);
        EXPECT_EQ(text.str(), c.database);
    }
}

// A main page with a result child (a report viewer that connects, on a
// mobile insert page), saved before and after every generating member.
TEST(PageObject, GeneratingEveryKindLeavesThePageAsSaved) {
    // The result page reads its command's columns.
    testsupport::TempFolder dir;
    // The result page's command file is written to a temporary folder. The inner scope releases
    // the file object before any page reads the file.
    const std::string path = (dir / "result.kqf").string();
    {
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        runtimetest::Save(file.get(), path);
    }
    // Output types 0 and 12 are run in turn, and only output 0 gets frame pattern 5.
    for (LONG output : {0, 12}) {
        SCOPED_TRACE(output);
        ComPtr<IPage> top = NewPage("メニュー", 0);
        ComPtr<IPage> result = NewPage("結果", 3);
        LONG id = 0;
        // SetID writes the top page's id into id. AddItem then uses it as the parent and
        // overwrites it with the child's id.
        top->SetID(&id);
        top->AddItem(id, result.get(), &id);
        result->put_FileName(BSTR("r.asp"));
        result->put_CommandFile(BSTR(path));
        result->put_CommandName(BSTR("社員"));
        result->put_OutputType(output);
        result->put_CommandType(1);
        result->put_FramePattern(output == 0 ? 5 : 0);
        result->put_NumOfPage(20);
        result->put_DoConnect(1);
        LONG done = 0;
        // Turns on the ASP.NET option for the result page. The answer in done is not checked.
        result->SetAspX(1, &done);
        for (IPage* page : {top.get(), result.get()}) {
            // The snapshot is taken before any generating call, so the final comparison covers
            // them all.
            const std::string before = Dump(Saved(page));
            ComPtr<IDispatch> format = NewFormat();
            BSTR text;
            // Generated itself checks that HTML, ASP and JSP each return S_OK.
            for (int kind = 0; kind < 3; ++kind) Generated(page, kind);
            EXPECT_EQ(page->GenerateInsertASP2(format.get(), &text), S_OK);
            // The menu page has no command whose columns the edit pages read.
            const bool command = page == result.get();
            // Update and delete succeed only for the result page, the one that has a command. On
            // the menu page they must fail.
            EXPECT_EQ(SUCCEEDED(page->GenerateUpdateASP2(format.get(), &text)), command);
            EXPECT_EQ(SUCCEEDED(page->GenerateDeleteASP2(format.get(), &text)), command);
            EXPECT_EQ(page->GenerateInsertJSP(format.get(), BSTR(""), BSTR(""), &text), S_OK);
            EXPECT_EQ(page->GenerateUpdateJSP(format.get(), BSTR(""), BSTR(""), &text), S_OK);
            EXPECT_EQ(page->GenerateDeleteJSP(format.get(), BSTR(""), BSTR(""), &text), S_OK);
            // The ASP download codes read the command too.
            for (LONG code = 0; code < 4; ++code) {
                const bool asp = code == 1 || code == 2;
                EXPECT_EQ(SUCCEEDED(page->GenerateCsvOutCode(code, &text)), command || !asp);
            }
            EXPECT_FALSE(Dirty(page));
            // Every generating member together must leave the saved form identical, not just the
            // dirty flag clear.
            EXPECT_EQ(Dump(Saved(page)), before);
        }
        // NumOfPage and DoConnect, set before generation, still read back unchanged after it.
        LONG number = 0;
        result->get_NumOfPage(&number);
        EXPECT_EQ(number, 20);
        VARIANT_BOOL connect = 0;
        result->get_DoConnect(&connect);
        EXPECT_EQ(connect, 1);
    }
}

TEST(PageObject, EntryPointsAnswerThePagesText) {
    ComPtr<IPage> top = NewPage("売上", 0);
    ComPtr<IPage> result = NewPage("結果", 3);
    // After AddItem, id holds the child's id, which the links below carry in their query string.
    LONG id = 0;
    top->SetID(&id);
    top->AddItem(id, result.get(), &id);
    result->put_FileName(BSTR("r.asp"));
    result->put_SubFolder(BSTR("sub"));
    result->put_NewWindow(1);
    result->put_WorkFilename(BSTR("/w/r.htm"));
    // The trailing quote closes the href attribute, so "?id=1" cannot also match "?id=12".
    const std::string child = "?id=" + std::to_string(id) + "\"";
    // HTML links to the work file through a file URL, with "売上" as the link text.
    EXPECT_NE(Generated(top.get(), 0).find("<a href=\"file:///w/r.htm" + child + ">売上</a>"),
              std::string::npos);
    // ASP links relatively through the subfolder and file name, and NewWindow adds target="blank".
    EXPECT_NE(Generated(top.get(), 1)
                  .find("<a href=\"./sub/r.asp" + child + " target=\"blank\">売上</a>"),
              std::string::npos);
    // rfind from position 0 checks for a prefix: the JSP output must begin with the out.clear
    // scriptlet and then the doctype.
    EXPECT_EQ(Generated(top.get(), 2).rfind("<% out.clear(); %>\r\n<!DOCTYPE", 0), 0u);

    BSTR text("kept");
    // A null format or a null output pointer gives E_POINTER.
    EXPECT_EQ(top->GenerateHTML(nullptr, &text), E_POINTER);
    EXPECT_EQ(top->GenerateASP(NewFormat().get(), nullptr), E_POINTER);
    ComPtr<IDispatch> notFormat = New<IDispatch>(CLSID_Html);
    // An object of another class in place of the format gives E_NOINTERFACE.
    EXPECT_EQ(top->GenerateASP(notFormat.get(), &text), E_NOINTERFACE);
    // Page types 4 and 5 return S_OK but leave the output exactly as given.
    for (LONG type : {4, 5}) {
        top->put_PageType(type);
        BSTR untouched("kept");
        EXPECT_EQ(top->GenerateASP(NewFormat().get(), &untouched), S_OK);
        EXPECT_EQ(untouched.str(), "kept");
    }
}

// The screen form's colour and bitmap, read from the command file through
// the Command component; a command file that cannot be read fails the member
// with its reason.
TEST(PageObject, AFormPagesBodyTakesTheScreenFormsColourAndBitmap) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "forms.kqf").string();
    {
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        ComPtr<ICommandInfo> command =
            runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        ComPtr<IDispatch> made;
        command->CreateForm(made.put());
        // The form made by CreateForm is queried for IFormInfo so its name, type, colour and
        // bitmap can be set.
        ComPtr<IFormInfo> form = coretest::QueryAs<IFormInfo>(made.get());
        form->put_Name(BSTR("入力"));
        form->put_Type(0);
        form->put_BackColor(0x00FF00);
        form->put_BitmapFileName(BSTR("C:\\pics\\bg.bmp"));
        LONG index = 0;
        // Only after AddForm is the form part of the command, and so part of the saved file.
        command->AddForm(form.get(), &index);
        runtimetest::Save(file.get(), path);
    }
    ComPtr<IPage> page = NewPage("入力画面", 0);
    page->put_CommandFile(BSTR(path));
    page->put_CommandName(BSTR("社員"));
    page->put_FormName(BSTR("入力"));
    // The HTML body names the bitmap by file URL with its full path and shows the colour 0x00FF00
    // as "#00ff00".
    EXPECT_NE(Generated(page.get(), 0)
                  .find("<body background=\"file://C:\\pics\\bg.bmp\" "
                        "text=\"#000000\" bgcolor=\"#00ff00\""),
              std::string::npos);
    // ASP refers to the bitmap under Images/ by its file name alone.
    EXPECT_NE(Generated(page.get(), 1).find("<body background=\"Images/bg.bmp\""),
              std::string::npos);

    // With the file missing, generation fails and the error taken afterwards names the form "入力".
    page->put_CommandFile(BSTR((dir / "missing.kqf").string()));
    BSTR text;
    const HRESULT hr = page->GenerateHTML(NewFormat().get(), &text);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(runtimetest::TakeError().find("入力"), std::string::npos);
}

// The page tests that ask the command: user SQL or not, and a command
// file that cannot be read.
TEST(PageObject, UserSqlCommandsAreToldByTheCommandComponent) {
    // The fixture supplies a readable command file and a path that cannot be read.
    runtimetest::Files files;
    struct Case {
        std::string file;
        const char* command;
        bool userSql;
        bool fails;
    };
    const Case cases[] = {
        {files.commands, "一覧", true, false},
        {files.commands, "社員", false, false},
        {files.missing, "社員", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        webpages::PageSpec page;
        page.commandFile = c.file;
        page.commandName = c.command;
        webpages::PageTree tree;
        webpages::FormatSpec format;
        webpages::GenContext ctx;
        // The generator is built directly from its specs, without a page object.
        webpages::CPageGen gen(page, tree, format, ctx);
        // Only "一覧" counts as user SQL. For the missing file the answer is false and the failure
        // is recorded in error().
        EXPECT_EQ(gen.IsUserSqlCommand(), c.userSql);
        EXPECT_EQ(FAILED(gen.error().hr), c.fails);
    }
}

// The condition members of the page object and the Command component's
// default condition, over a command file that core's command model wrote:
// "社員" has the variables 7 and 9 on its pay column.
TEST(PageObject, ConditionFormsComeFromTheCommand) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "cond.kqf").string();
    {
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        ComPtr<ICommandInfo> command =
            runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        // Adds a form of type 1 whose variables 7 and 9 sit on the pay column.
        runtimetest::AddBoundForm(command.get(), "社員(1)", 1, 7, 9);
        runtimetest::Save(file.get(), path);
    }
    ComPtr<IPage> page = NewPage("社員検索", 2);
    page->put_CommandFile(BSTR(path));
    page->put_CommandName(BSTR("社員"));
    // The form name "自分の" names no form of the command.
    page->put_FormName(BSTR("自分の"));

    // The variable form named after the command, without changing the page.
    BSTR html;
    ASSERT_EQ(page->MakeConditionForm(&html), S_OK);
    EXPECT_NE(html.str().find("dim QORWEB2"), std::string::npos);
    EXPECT_NE(html.str().find("name=\"qorVARIABLE7\""), std::string::npos);
    // Variable 9 comes before variable 7 in the generated form.
    EXPECT_LT(html.str().find("qorVARIABLE9"), html.str().find("qorVARIABLE7"));
    BSTR formName;
    page->get_FormName(&formName);
    // MakeConditionForm must leave the page's form name as it was.
    EXPECT_EQ(formName.str(), "自分の");

    // A Command component's standard paragraphs; anything else gives none.
    ComPtr<ICommand> command = runtimetest::NewCommand();
    command->put_CommandFile(BSTR(path));
    command->put_CommandName(BSTR("社員"));
    ComPtr<IDispatch> asDispatch = coretest::QueryAs<IDispatch>(command.get());
    // The page builds the paragraphs from a Command component pointed at the same file and
    // command.
    ASSERT_EQ(page->MakeConditionForm2(asDispatch.get(), &html), S_OK);
    const std::string paragraphs = html.str();
    EXPECT_EQ(paragraphs.rfind("<p>", 0), 0u);
    // Variable 7 gets the value "10%" and size 20 and closes its paragraph.
    EXPECT_NE(paragraphs.find("name=\"qorVARIABLE7\" value=\"10%\" size=\"20\"></p>"),
              std::string::npos);
    EXPECT_NE(paragraphs.find("name=\"qorVARIABLE9\""), std::string::npos);
    ASSERT_EQ(page->MakeConditionUserSQL(asDispatch.get(), &html), S_OK);
    // For this command, MakeConditionUserSQL gives the same text as MakeConditionForm2.
    EXPECT_EQ(html.str(), paragraphs);
    const ComPtr<IDispatch> format = NewFormat();
    // Both a null pointer and a format object return S_OK and replace the output with empty text.
    for (IDispatch* other : {static_cast<IDispatch*>(nullptr), format.get()}) {
        BSTR none("kept");
        EXPECT_EQ(page->MakeConditionForm2(other, &none), S_OK);
        EXPECT_EQ(none.str(), "");
        EXPECT_EQ(page->MakeConditionUserSQL(other, &none), S_OK);
        EXPECT_EQ(none.str(), "");
    }

    // The Command's default condition asks the page class for the same.
    BSTR byDefault;
    ASSERT_EQ(command->MakeDefaultCondition(&byDefault), S_OK);
    // The Command's default condition must match the page's paragraphs exactly.
    EXPECT_EQ(byDefault.str(), paragraphs);

    // The whole condition page through GenerateASP, the page's form name
    // naming no form of the command: the standard paragraphs.
    page->put_FormName(BSTR(""));
    const std::string asp = Generated(page.get(), 1);
    EXPECT_NE(asp.find(paragraphs), std::string::npos);
    EXPECT_NE(asp.find("name=\"qorSUBMIT\""), std::string::npos);
    // DoConnect is stored as 0 though the property answers 1 for a
    // condition page: no connection code.
    VARIANT_BOOL connect = 0;
    page->get_DoConnect(&connect);
    // The property reads as nonzero while the ASP contains no script block, so no connection code
    // was written.
    EXPECT_NE(connect, 0);
    EXPECT_EQ(asp.find("<%"), std::string::npos);
}

// A result page naming a screen form shows the record in the form's layout,
// its fields named by physical column.
TEST(PageObject, AFormRecordPageLaysOutTheScreenForm) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "form.kqf").string();
    // Filled with the column ids read from the command, so the form binds to real columns.
    ULONG payId = 0, numberId = 0;
    {
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        ComPtr<ICommandInfo> command =
            runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        ComPtr<IDispatch> d;
        command->GetColumn(0, 1, d.put());
        coretest::QueryAs<IColumnInfo>(d.get())->get_ID(&numberId);
        command->GetColumn(1, 1, d.put());
        coretest::QueryAs<IColumnInfo>(d.get())->get_ID(&payId);
        // The pay column's id is passed before the number column's id.
        runtimetest::AddBoundForm(command.get(), "入力", 0, payId, numberId);
        runtimetest::Save(file.get(), path);
    }
    ComPtr<IPage> page = NewPage("社員", 3);
    page->put_CommandFile(BSTR(path));
    page->put_CommandName(BSTR("社員"));
    page->put_FormName(BSTR("入力"));
    // Output type 1 with command type 3.
    page->put_OutputType(1);
    page->put_CommandType(3);
    const std::string asp = Generated(page.get(), 1);
    // The pay field is a text input named SAL, placed by absolute position and filled from
    // ValueArray(1). On failure the whole output is printed.
    EXPECT_NE(asp.find("<span style=\"left: 96; top: 156; width: 192; height: 48; position: "
                       "absolute\">\r\n<input class=\"inputtext\" type=\"text\" size=\"21\" "
                       "name=\"SAL\" value=\"<%= Server.HTMLEncode(ValueArray(1)) %>\""),
              std::string::npos)
        << asp;
    // The number column EMPNO is laid out as a select element.
    EXPECT_NE(asp.find("<select size=\"1\" name=\"EMPNO\" style=\""), std::string::npos);
    // A second field, SALOrigin, also carries the pay column.
    EXPECT_NE(asp.find("name=\"SALOrigin\""), std::string::npos);
}

// The record pages take their fields from the command's physical column
// names through the Command component (the insert page every column, the
// edit pages the displayed ones), and need the format their start is built
// from.
TEST(PageObject, RecordPagesReadTheCommandsColumnsAndNeedAFormat) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "edit.kqf").string();
    {
        ComPtr<ICommandFile> file = runtimetest::NewFile(DB_ORACLE);
        runtimetest::AddCommand(file.get(), "社員", runtimetest::EmployeeColumns());
        runtimetest::Save(file.get(), path);
    }
    ComPtr<IPage> page = NewPage("社員", 3);
    page->put_CommandFile(BSTR(path));
    page->put_CommandName(BSTR("社員"));
    page->put_CommandType(1);
    page->put_OutputType(1);
    ComPtr<IDispatch> format = NewFormat();
    BSTR text;
    ASSERT_EQ(page->GenerateInsertASP2(format.get(), &text), S_OK);
    // The insert page reads every column in order, so EMPNO goes to value 0 and ENAME to value 1.
    EXPECT_NE(text.str().find("varData = Request.Form(\"EMPNO\")\r\nQORWEB.Value(0) = varData\r\n"
                              "varData = Request.Form(\"ENAME\")\r\nQORWEB.Value(1) = varData"),
              std::string::npos)
        << text.str();
    ASSERT_EQ(page->GenerateUpdateASP2(format.get(), &text), S_OK);
    // The update array holds only the displayed columns, and ENAME is not among them.
    EXPECT_NE(text.str().find("arrayNewRecord = Array(Request.Form(\"EMPNO\"), "
                              "Request.Form(\"SAL\"), Request.Form(\"HIRED\"))"),
              std::string::npos)
        << text.str();

    // A null format gives E_POINTER for all three record pages, and the output keeps its seed.
    BSTR kept("kept");
    EXPECT_EQ(page->GenerateInsertASP2(nullptr, &kept), E_POINTER);
    EXPECT_EQ(page->GenerateUpdateASP2(nullptr, &kept), E_POINTER);
    EXPECT_EQ(page->GenerateDeleteASP2(nullptr, &kept), E_POINTER);
    EXPECT_EQ(kept.str(), "kept");
    // A null output pointer gives E_POINTER even when a valid format is passed.
    EXPECT_EQ(page->GenerateDeleteASP2(format.get(), nullptr), E_POINTER);
}

}  // namespace
