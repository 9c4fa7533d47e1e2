// The Command's outputs: the output-setting codes both ways, the field and
// name rules of the texts, and the bytes each output writes to a recording
// Response over a SQLite file; XML is read back by libxml2, spreadsheets
// from the .xlsx package and by headless Calc.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "com/latebound.h"
#include "commandfiles.h"
#include "core/outputinfo.h"
#include "datasource.h"
#include "frame/registration.h"
#include "outputs.h"
#include "pagestub.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "text/markup.h"
#include "web/runtime/asp.h"
#include "web/runtime/connection.h"
#include "web/runtime/module.h"
#include "web/runtime/owchelper.h"
#include "workbooktest/calc.h"
#include "workbooktest/package.h"

namespace {

using namespace runtimetest;
using namespace web::runtime;
using db2test::Kind;

// -- the codes --

TEST(OutputCodes, SettingsAndCodesBothWays) {
    // One row of the forward mapping: output kind, detail and user-application file type go in,
    // and the qorOutput code comes out together with the output-info text field that holds that
    // output's form.
    struct Row {
        LONG kind, detail, fileType, code;
        FormText form;
    };
    // The file type changes the result only for APPLICATION_PLOTVIA. Types 0, 1 and 2 give PDF,
    // EXCEL and HTML, and 3 falls back to the list. DISPLAY_FORM with 9 and APPLICATION_EXCEL with
    // 3 ignore it. FILE_CSV_1 and FILE_CSV_5 both give CSV, while FILE_HTML and the clipboard give
    // the list.
    const Row rows[] = {
        {OUTPUT_DISPLAY, DISPLAY_FORM, 9, qorOutputForm, FormText::kFormName},
        {OUTPUT_DISPLAY, DISPLAY_SHEET, 0, qorOutputList, FormText::kNone},
        {OUTPUT_APPLICATION, APPLICATION_EXCEL, 3, qorOutputExcel, FormText::kNone},
        {OUTPUT_APPLICATION, APPLICATION_SOREL, 0, qorOutputSorel, FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_SOREL_LOOKUP, 0, qorOutputSorelLookup,
         FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 0, qorOutputSorelWeb_PDF,
         FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 1, qorOutputSorelWeb_EXCEL,
         FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 2, qorOutputSorelWeb_HTML,
         FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 3, qorOutputList, FormText::kFormPathName},
        {OUTPUT_APPLICATION, APPLICATION_USER, 0, qorOutputList, FormText::kNone},
        {OUTPUT_FILE, FILE_CSV_1, 0, qorOutputCSV, FormText::kNone},
        {OUTPUT_FILE, FILE_CSV_5, 0, qorOutputCSV, FormText::kNone},
        {OUTPUT_FILE, FILE_HTML, 0, qorOutputList, FormText::kNone},
        {OUTPUT_FILE, FILE_XML, 0, qorOutputXML, FormText::kNone},
        {OUTPUT_CLIPBOARD, 0, 0, qorOutputList, FormText::kNone},
    };
    for (const Row& r : rows) {
        const OutputDetail d = OutputDetailOf(r.kind, r.detail, r.fileType);
        EXPECT_EQ(d.code, r.code) << r.kind << "/" << r.detail << "/" << r.fileType;
        EXPECT_EQ(d.form, r.form) << r.kind << "/" << r.detail << "/" << r.fileType;
    }
    // The reverse direction: a setting code gives kind, detail and file type, plus whether setting
    // that code stores a form name.
    struct Setting {
        LONG code, kind, detail, fileType;
        bool form;
    };
    // Codes 3 to 7 are the application outputs and store a form. Code 0 and the out-of-range code
    // 8 both fall back to the display sheet.
    const Setting settings[] = {
        {1, OUTPUT_FILE, FILE_CSV_1, 0, false},
        {2, OUTPUT_FILE, FILE_XML, 0, false},
        {3, OUTPUT_APPLICATION, APPLICATION_SOREL, 0, true},
        {4, OUTPUT_APPLICATION, APPLICATION_SOREL_LOOKUP, 0, true},
        {5, OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 0, true},
        {6, OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 1, true},
        {7, OUTPUT_APPLICATION, APPLICATION_PLOTVIA, 2, true},
        {0, OUTPUT_DISPLAY, DISPLAY_SHEET, 0, false},
        {8, OUTPUT_DISPLAY, DISPLAY_SHEET, 0, false},
    };
    for (const Setting& s : settings) {
        const OutputSettings o = OutputSettingsOf(s.code);
        EXPECT_EQ((std::vector<LONG>{o.kind, o.detail, o.userAppFileType}),
                  (std::vector<LONG>{s.kind, s.detail, s.fileType}))
            << s.code;
        EXPECT_EQ(o.storesForm, s.form) << s.code;
    }
}

// Through the component on a command file: SetOutputDetail stores the form
// in FormName, while GetOutputDetail of the application codes reads
// FormPathName; nothing is saved to the file.
TEST(OutputCodes, SetThenGetThroughTheCommand) {
    testsupport::TempFolder dir;
    // The .kqf file lives in a temporary folder that is removed when dir goes out of scope at the
    // end of the test.
    const std::string path = (dir / "out.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        ComPtr<ICommandInfo> command = AddCommand(file.get(), "一覧", EmployeeColumns());
        ComPtr<IOutputInfo> output;
        command->get_OutputInfo(output.put());
        output->put_Kind(OUTPUT_FILE);
        output->put_Detail(FILE_XML);
        output->put_FormPathName(BSTR("帳票.srl"));
        command->put_OutputInfo(output.get());
        Save(file.get(), path);
    }
    ComPtr<ICommand> command = NewCommand();
    LONG code = -1;
    BSTR form;
    ASSERT_EQ(command->GetOutputDetail(BSTR(path), BSTR("一覧"), &code, &form), S_OK)
        << TakeError();
    EXPECT_EQ(code, qorOutputXML);
    EXPECT_EQ(form, "");
    struct Step {
        LONG set;
        LONG code;
        const char* form;
    };
    // Each step sets a code and reads it back. For codes 3 and 6 the form returned is the saved
    // FormPathName 帳票.srl, not the 新帳票 passed in, because SetOutputDetail writes FormName while
    // these codes read FormPathName.
    for (const Step& s : {Step{2, qorOutputXML, ""}, Step{3, qorOutputSorel, "帳票.srl"},
                          Step{6, qorOutputSorelWeb_EXCEL, "帳票.srl"}, Step{1, qorOutputCSV, ""},
                          Step{0, qorOutputList, ""}}) {
        VARIANT_BOOL done = 0;
        ASSERT_EQ(command->SetOutputDetail(BSTR(path), BSTR("一覧"), s.set, BSTR("新帳票"), &done),
                  S_OK);
        EXPECT_EQ(done, 1);
        ASSERT_EQ(command->GetOutputDetail(BSTR(path), BSTR("一覧"), &code, &form), S_OK);
        EXPECT_EQ(code, s.code) << s.set;
        EXPECT_EQ(form, s.form) << s.set;
        ComPtr<IDispatch> d;
        command->GetOutputInfoPtr(BSTR(path), BSTR("一覧"), d.put());
        ComPtr<IOutputInfo> output = QueryAs<IOutputInfo>(d.get());
        BSTR stored;
        output->get_FormName(&stored);
        // FormName holds 新帳票 only after codes 3 to 7. After step 6 stored it, step 1 (CSV) leaves
        // it empty, which shows that SetOutputDetail clears the name for codes that store no form.
        EXPECT_EQ(stored, s.set >= 3 && s.set <= 7 ? "新帳票" : "") << s.set;
    }
    // A display form reads FormName.
    ComPtr<IDispatch> d;
    command->GetOutputInfoPtr(BSTR(path), BSTR("一覧"), d.put());
    ComPtr<IOutputInfo> output = QueryAs<IOutputInfo>(d.get());
    // These changes are made through the pointer the Command hands out and are never saved.
    // GetOutputDetail still reports them, so it reads the same in-memory command information.
    output->put_Kind(OUTPUT_DISPLAY);
    output->put_Detail(DISPLAY_FORM);
    output->put_FormName(BSTR("入力"));
    ASSERT_EQ(command->GetOutputDetail(BSTR(path), BSTR("一覧"), &code, &form), S_OK);
    EXPECT_EQ(code, qorOutputForm);
    EXPECT_EQ(form, "入力");
    // An unknown command name in the file makes GetOutputDetail fail rather than return a default.
    EXPECT_NE(command->GetOutputDetail(BSTR(path), BSTR("ない"), &code, &form), S_OK);
}

// -- fields and names --

TEST(OutputTexts, TabFieldsAndXmlNames) {
    struct Field {
        VARIANT value;
        const char* written;
    };
    // Empty variants and non-text values such as LONG 7 write only the separator tab. A tab, CR LF
    // or double quote makes the field quoted, with inner quotes doubled: say "hi" becomes "say
    // ""hi""" followed by a tab. Non-ASCII text is written as it is.
    const Field fields[] = {
        {TextVariant("plain"), "plain\t"},
        {VARIANT(), "\t"},
        {LongVariant(7), "\t"},
        {TextVariant("a\tb"), "\"a\tb\"\t"},
        {TextVariant("two\r\nlines"), "\"two\r\nlines\"\t"},
        {TextVariant("say \"hi\""), "\"say \"\"hi\"\"\"\t"},
        {TextVariant("日本語"), "日本語\t"},
    };
    for (const Field& f : fields) {
        std::string out;
        AppendTsvField(out, f.value);
        EXPECT_EQ(out, f.written);
    }
    // Blanks and characters such as < and : become underscores. A leading digit or hyphen gets an
    // underscore in front. The empty heading becomes _, the second "name" becomes name_2, and 𠮷
    // becomes _ while 野, 品名 and half-width kana are kept.
    const std::vector<std::string> headings = {"name", "first name", "2nd",  "a<b", "",  "品名",
                                               "x:y",  "𠮷野",       "name", "-a",  "ｶﾅ"};
    const std::vector<std::string> names = {"name", "first_name", "_2nd",   "a_b", "_", "品名",
                                            "x_y",  "_野",        "name_2", "_-a", "ｶﾅ"};
    EXPECT_EQ(XmlNames(headings), names);
    std::string text;
    // Here <, & and both quotes are escaped. The control byte 0x01 is replaced by the UTF-8 bytes
    // of U+FFFD.
    AppendXmlText(text, "a<b&\"c\"\x01", true);
    EXPECT_EQ(text, "a&lt;b&amp;&quot;c&quot;\xEF\xBF\xBD");
}

// -- the outputs through a recording Response --

// The XML read back as the host sends it (CP932, characters it lacks as
// references): each row's children or attributes by name.
struct ParsedXml {
    // ok is false when libxml2 cannot parse the body, and then rows and attributeTypes are empty.
    bool ok = false;
    // One map per row element, from attribute or child-element name to its text. Attributes and
    // children of the same row share a single map.
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> attributeTypes;
};

// The content is copied into a std::string and the libxml2 buffer is freed. A null result from
// xmlNodeGetContent yields "".
std::string Content(xmlNode* n) {
    xmlChar* t = xmlNodeGetContent(n);
    std::string out = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return out;
}

ParsedXml ParseXml(const std::string& utf8Body) {
    ParsedXml out;
    // The body is re-encoded to CP932 before parsing, as the host would send it. The document
    // declares Shift_JIS, so libxml2 decodes it back, and characters CP932 lacks must survive as
    // character references.
    const std::string bytes = Cp932Markup(utf8Body);
    // NONET keeps the parser off the network. NOERROR and NOWARNING keep libxml2's messages out of
    // the test log.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "out.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return out;
    out.ok = true;
    // The walk recurses through every element. A row element, or a z:row, whose local name is
    // still "row", is gathered and not descended into. An AttributeType adds its name attribute
    // and is then descended like any other element.
    std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            const std::string name = reinterpret_cast<const char*>(n->name);
            if (name == "row") {
                std::map<std::string, std::string>& row = out.rows.emplace_back();
                for (xmlAttr* a = n->properties; a; a = a->next) {
                    row[reinterpret_cast<const char*>(a->name)] = Content(a->children);
                }
                for (xmlNode* c = n->children; c; c = c->next) {
                    if (c->type == XML_ELEMENT_NODE) {
                        row[reinterpret_cast<const char*>(c->name)] = Content(c);
                    }
                }
                continue;
            }
            if (name == "AttributeType") {
                xmlChar* v = xmlGetProp(n, BAD_CAST "name");
                out.attributeTypes.push_back(reinterpret_cast<const char*>(v));
                xmlFree(v);
            }
            walk(n->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return out;
}

class Outputs : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        ASSERT_TRUE(db_.ok());
        // Table t holds a markup character, a NULL, an embedded tab and an embedded LF. The
        // recursive CTE fills items with ids 1 to 250, names name1 to name250 and n = 2 × id, so
        // the column total is 2 × 250 × 251 / 2 = 62750.
        db_.Shell(
            "CREATE TABLE t (a VARCHAR(20), b VARCHAR(20));"
            "INSERT INTO t VALUES ('x<y', NULL);"
            "INSERT INTO t VALUES ('tab' || char(9) || 'here', 'line' || char(10) || 'two');"
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
            "INSERT INTO items SELECT i, 'name' || i, i * 2 FROM c;");
        path_ = (databases_ / "out.kqf").string();
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        // The user SQL commands: two reads t in insertion order, x yields a single 1, odd carries
        // awkward headings and values, bad queries a missing table, and all reads every item.
        AddUserSql(file.get(), "two", "SELECT a AS \"A\", b AS \"B\" FROM t ORDER BY rowid");
        AddUserSql(file.get(), "x", "SELECT 1 AS X");
        AddUserSql(file.get(), "odd",
                   "SELECT 'a<b' AS \"first name\", '&\"q\"' AS \"2nd\", '𠮷' AS \"品名\", "
                   "NULL AS \"empty\"");
        AddUserSql(file.get(), "bad", "SELECT * FROM missing");
        AddUserSql(file.get(), "all", "SELECT id, name, n FROM items ORDER BY id");
        // The table command items is kept so that tests can add forms to it before they rewrite
        // the file.
        items_ = AddItemsCommand(file.get());
        Save(file.get(), path_);
    }

    // "items" over the table's three columns, headed 番号, 名前 and 数.
    static ComPtr<ICommandInfo> AddItemsCommand(ICommandFile* file) {
        // Each column entry gives the table, the physical column, the Japanese heading and its
        // type and size. The headings, not the physical names, become the output names checked
        // later.
        return AddTableCommand(file, "items", "items",
                               {{"", "items", "id", "番号", TYPE_NUM, 4, 0, 1},
                                {"", "items", "name", "名前", TYPE_SBCS, 20, 0, 1},
                                {"", "items", "n", "数", TYPE_NUM, 4, 0, 1}});
    }

    // A Command on the file, connected, with a page's Response and Session
    // when `page` is set.
    ComPtr<ICommand> Connected(bool page = true) {
        // The Command is pointed at the fixture's file and opened on its database. It is recorded
        // in opened_ so that TearDown can close it.
        ComPtr<ICommand> command = NewCommand();
        EXPECT_EQ(command->put_CommandFile(BSTR(path_)), S_OK) << TakeError();
        command->put_DBKind(DB_ODBC);
        command->put_Server(BSTR(db_.logon().server));
        EXPECT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
            << TakeError();
        opened_.push_back(command);
        if (page) {
            // OnStartPage with a Page over response_ and session_ is what gives the Command
            // somewhere to write. Without it, the outputs return S_FALSE.
            ComPtr<Page> context = MakeComObject<Page>(response_.get(), session_.get());
            EXPECT_EQ(command->OnStartPage(context.get()), S_OK);
        }
        return command;
    }

    // Connections go back before the driver module is unloaded.
    void TearDown() override {
        // Each Command opened by Connected is closed here, before the fixture's members, and so
        // the database, are destroyed.
        for (const ComPtr<ICommand>& command : opened_) command->Close();
    }

    // Member order matters. databases_ must be built before db_, which is made inside it from the
    // test parameter.
    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
    std::vector<ComPtr<ICommand>> opened_;
    std::string path_;
    ComPtr<ICommandInfo> items_;
    ComPtr<RecordingResponse> response_ = MakeComObject<RecordingResponse>();
    ComPtr<RecordingSession> session_ = MakeComObject<RecordingSession>();
};

TEST_P(Outputs, TabSeparatedTextOfTheWholeResult) {
    ComPtr<ICommand> command = Connected();
    ASSERT_EQ(command->put_CommandName(BSTR("two")), S_OK);
    VARIANT names;
    command->put_FetchOptions(qorFetchUpFront);
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    LONG unused = 0;
    ASSERT_EQ(command->ExcelOutput(&unused), S_OK) << TakeError();
    // Each row is a header or record with every field followed by a tab, ending in CR LF. The NULL
    // gives an empty field. The tab and the LF from char(10) each make their field quoted.
    EXPECT_EQ(response_->body, "A\tB\t\r\nx<y\t\t\r\n\"tab\there\"\t\"line\ntwo\"\t\r\n");
    EXPECT_EQ(response_->contentType, "application/x-msexcel;");
    EXPECT_TRUE(response_->buffer);
    EXPECT_TRUE(response_->ended);

    // A result fetched on demand is written whole: 250 rows and the names.
    response_->body.clear();
    ASSERT_EQ(command->put_CommandName(BSTR("all")), S_OK);
    command->put_FetchOptions(qorFetchAsync);
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    ASSERT_EQ(command->ExcelOutput(&unused), S_OK) << TakeError();
    // With asynchronous fetching the whole result is still written. There is one newline for the
    // header and 250 for the rows, and the last row is 250, name250, 500.
    EXPECT_EQ(std::count(response_->body.begin(), response_->body.end(), '\n'), 251);
    EXPECT_NE(response_->body.find("\r\n250\tname250\t500\t\r\n"), std::string::npos);

    // Without a page's Response nothing is written.
    ComPtr<ICommand> bare = Connected(false);
    // A connected Command with no page Response writes nothing and answers S_FALSE.
    EXPECT_EQ(bare->ExcelOutput(&unused), S_FALSE);
}

TEST_P(Outputs, XmlPlainAndRowsetParse) {
    ComPtr<ICommand> command = Connected();
    LONG ret = 0;
    ASSERT_EQ(command->OutputXml(BSTR("x"), 0, &ret), S_OK) << TakeError();
    EXPECT_EQ(ret, -1);
    EXPECT_EQ(response_->body,
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<xml>\r\n<row>\n<X>1</X>\n"
              "</row>\n\r\n</xml>\r\n");
    EXPECT_EQ(response_->contentType, "text/xml");

    // Headings with blanks and digits, values with markup characters and
    // a character CP932 lacks; NULL comes as an empty text.
    const std::map<std::string, std::string> odd = {
        {"first_name", "a<b"}, {"_2nd", "&\"q\""}, {"品名", "𠮷"}, {"empty", ""}};
    // The plain form (0) and the rowset form (1) must both parse to the same single row with the
    // cleaned names as keys. The NULL column is present with empty text.
    for (const LONG rowset : {0, 1}) {
        SCOPED_TRACE(rowset);
        ASSERT_EQ(command->OutputXml(BSTR("odd"), rowset, &ret), S_OK) << TakeError();
        const ParsedXml xml = ParseXml(response_->body);
        ASSERT_TRUE(xml.ok) << response_->body;
        ASSERT_EQ(xml.rows.size(), 1u) << response_->body;
        EXPECT_EQ(xml.rows[0], odd) << response_->body;
        // A user SQL has no physical column names: no schema lines.
        EXPECT_TRUE(xml.attributeTypes.empty());
    }

    // The rowset form of a stored table: one schema line per column, one
    // z:row per record, each parsed.
    ASSERT_EQ(command->OutputXml(BSTR("items"), 1, &ret), S_OK) << TakeError();
    // The rowset form of the table command declares one AttributeType per column, named by its
    // heading, with rs:number, the base table and the base column.
    const ParsedXml all = ParseXml(response_->body);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.attributeTypes, (std::vector<std::string>{"番号", "名前", "数"}));
    EXPECT_NE(response_->body.find("name=\"名前\" rs:number=\"2\" rs:basetable=\"items\" "
                                   "rs:basecolumn=\"name\"><s:datatype dt:type="),
              std::string::npos)
        << response_->body.substr(0, 2000);
    ASSERT_EQ(all.rows.size(), 250u);
    EXPECT_EQ(all.rows[249].at("名前"), "name250");

    // With no name the result already fetched is written.
    VARIANT names;
    ASSERT_EQ(command->put_CommandName(BSTR("x")), S_OK);
    ASSERT_EQ(command->Execute(&names), S_OK);
    // An empty command name writes the result that the Execute above already fetched.
    ASSERT_EQ(command->OutputXml(BSTR(""), 0, &ret), S_OK);
    EXPECT_NE(response_->body.find("<X>1</X>"), std::string::npos);

    // A failed query is told and writes nothing.
    response_->body = "kept";
    EXPECT_TRUE(FAILED(command->OutputXml(BSTR("bad"), 0, &ret)));
    EXPECT_EQ(response_->body, "kept");
    // No Response: S_FALSE; not connected: 1001.
    EXPECT_EQ(Connected(false)->OutputXml(BSTR("x"), 0, &ret), S_FALSE);
    // A Command that never opened answers the HRESULT of the not-connected message (1001).
    EXPECT_EQ(NewCommand()->OutputXml(BSTR("x"), 0, &ret), MessageHresult(kMsgNotConnected));
}

// A screen form over the items: a label, a read-only edit, an edit, a
// combo and a check box, drawn in reverse index order.
void AddItemsForm(ICommandInfo* command) {
    ComPtr<IDispatch> made;
    command->CreateForm(made.put());
    ComPtr<IFormInfo> form = QueryAs<IFormInfo>(made.get());
    form->put_Name(BSTR("画面"));
    form->put_Type(0);
    // idOf returns the ID of the command's i-th column, which the form object uses to bind to that
    // column.
    auto idOf = [&](LONG i) {
        ComPtr<IDispatch> c;
        command->GetColumn(i, 0, c.put());
        ULONG id = 0;
        QueryAs<IColumnInfo>(c.get())->get_ID(&id);
        return id;
    };
    const struct {
        SHORT type;
        LONG column;
        LONG readOnly;
        const char* text;
    } elements[] = {
        {1, -1, 0, "<見出し>"}, {2, 0, 1, ""}, {2, 1, 0, ""}, {7, 2, 0, ""}, {8, 2, 0, ""}};
    // The draw order counts down from 4, so the label is drawn last and the check box first. The y
    // position also decreases with it, 254 units per step.
    SHORT order = 4;
    for (const auto& e : elements) {
        ComPtr<IDispatch> d;
        form->CreateObject(d.put());
        ComPtr<IFormObject> object = QueryAs<IFormObject>(d.get());
        object->put_Type(e.type);
        if (e.column >= 0) object->put_ID(idOf(e.column));
        object->put_ReadOnly(e.readOnly);
        object->put_Text(BSTR(e.text));
        object->put_x(254);
        object->put_y(254 * order);
        object->put_Width(508);
        object->put_Height(127);
        object->put_DrawOrder(order--);
        LONG index = 0;
        form->AddObject(d.get(), &index);
    }
    LONG index = 0;
    command->AddForm(form.get(), &index);
}

TEST_P(Outputs, TheCurrentRecordAsATableAndAsAForm) {
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddUserSql(file.get(), "two", "SELECT a AS \"A\", b AS \"B\" FROM t ORDER BY rowid");
        // This rewrites the fixture's file with only the two and items commands, the latter now
        // carrying the 画面 form.
        AddItemsForm(AddItemsCommand(file.get()).get());
        Save(file.get(), path_);
    }
    ComPtr<ICommand> command = Connected();
    VARIANT names;
    ASSERT_EQ(command->put_CommandName(BSTR("two")), S_OK);
    ASSERT_EQ(command->Execute(&names), S_OK);
    ASSERT_EQ(command->MoveFirst(), S_OK);
    BSTR html;
    ASSERT_EQ(command->MakeResultForm(BSTR(""), 0, &html), S_OK) << TakeError();
    // With no form name, the current record is shown as a table of heading and value rows. Values
    // are HTML-escaped, and the NULL gives an empty cell.
    EXPECT_EQ(html,
              "<table><tr>\r\n<th>A</th><td>x&lt;y</td></tr>\r\n<tr>\r\n<th>B</th><td></td>"
              "</tr>\r\n</table>\r\n");
    // A script may leave the offset out; the record's values, all at once,
    // without an index.
    LateBound script{ComPtr<IDispatch>(command.get())};
    VARIANT leftOut, values;
    // The late-bound call passes only the name, so the offset is optional, and it yields the same
    // HTML as the direct call.
    ASSERT_EQ(script.Call("MakeResultForm", {TextVariant("")}, &leftOut), S_OK) << TakeError();
    EXPECT_EQ(leftOut.bstrVal, html);
    // Reading Value with no index returns the whole record as an array.
    ASSERT_EQ(script.Get("Value", &values), S_OK) << TakeError();
    EXPECT_EQ(Cell(values, 0), "x<y");
    // An unknown form still returns S_OK, with the form-not-found message text as the HTML.
    ASSERT_EQ(command->MakeResultForm(BSTR("ない"), 0, &html), S_OK);
    EXPECT_EQ(html, MessageText(kMsgFormNotFound));

    ASSERT_EQ(command->put_CommandName(BSTR("items")), S_OK);
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    ASSERT_EQ(command->MoveFirst(), S_OK);
    ASSERT_EQ(command->MakeResultForm(BSTR("画面"), 10, &html), S_OK) << TakeError();
    const std::string form = html.str();
    // Drawn in reverse: the check box first, the label last.
    const std::size_t check = form.find("name=\"数\" value=\"2\""),
                      label = form.find("&lt;見出し&gt;");
    ASSERT_NE(check, std::string::npos) << form;
    ASSERT_NE(label, std::string::npos) << form;
    EXPECT_LT(check, label);
    // Tab stops over the editable elements in index order; the read-only
    // edit keeps -1 and is READONLY.
    EXPECT_NE(form.find("name=\"番号\" value=\"1\""), std::string::npos) << form;
    EXPECT_NE(form.find("READONLY"), std::string::npos) << form;
    EXPECT_NE(form.find("tabindex=\"-1\""), std::string::npos) << form;
    EXPECT_NE(form.find("<select size=\"1\" name=\"数\""), std::string::npos) << form;
    // Only the three editable elements get tab stops, numbered 1 to 3. The read-only edit keeps
    // -1, so no tabindex 4 appears.
    for (const char* tab : {"tabindex=\"1\"", "tabindex=\"2\"", "tabindex=\"3\""}) {
        EXPECT_NE(form.find(tab), std::string::npos) << tab << "\n" << form;
    }
    EXPECT_EQ(form.find("tabindex=\"4\""), std::string::npos) << form;
    EXPECT_NE(form.find("<option selected value=\"2\">2</option>"), std::string::npos) << form;

    // Not connected: 1001; a form name without a command: 2003.
    EXPECT_EQ(NewCommand()->MakeResultForm(BSTR(""), 0, &html), MessageHresult(kMsgNotConnected));
}

TEST_P(Outputs, ASpreadsheetFormAsXlsxAndAsHtml) {
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        // This builds the 売上 spreadsheet form on items. The file is rewritten, so it holds only
        // this command.
        AddSumSheetForm(AddItemsCommand(file.get()).get(), "売上", 2);
        Save(file.get(), path_);
    }
    ComPtr<ICommand> command = Connected();
    VARIANT forms;
    // OpenExcelForm lists the forms of the named command, and 売上 is the first.
    ASSERT_EQ(command->OpenExcelForm(BSTR(path_), BSTR("items"), &forms), S_OK) << TakeError();
    EXPECT_EQ(Cell(forms, 0), "売上");
    LONG ret = 0;
    ASSERT_EQ(command->OutputExcelForm(BSTR("items"), BSTR("売上"), &ret), S_OK) << TakeError();
    EXPECT_EQ(ret, 0);
    EXPECT_TRUE(response_->binary);
    EXPECT_EQ(response_->contentType,
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_EQ(response_->headers["Content-Disposition"], "attachment; filename=\"売上.xlsx\"");
    // Writing the workbook switches the session to code page 932.
    EXPECT_EQ(session_->codePage, 932);
    const std::filesystem::path xlsx = databases_ / "売上.xlsx";
    std::ofstream(xlsx, std::ios::binary) << response_->body;
    workbooktest::SheetXml sheet(xlsx, 1);
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "番号"},  {"B1", "名前"},   {"C1", "数"},      {"A2", "1"},      {"B2", "name1"},
        {"C251", "500"}, {"A252", "小計"}, {"D252", "62750"}, {"A253", "合計"}, {"D253", "62750"}};
    for (const auto& [ref, text] : cells) EXPECT_EQ(sheet.Text(ref), text) << ref;
    EXPECT_EQ(std::string(sheet.cells.at("D252").child("f").text().get()), "SUM(C2:C251)");
    EXPECT_EQ(std::string(sheet.cells.at("D253").child("f").text().get()), "SUM(D252)");
    // Calc reads the download as the sheet holds it: headings, every row,
    // and the sums' results as written with their formulas.
    std::string expected = "番号,名前,数,\n";
    for (int i = 1; i <= 250; ++i) {
        expected +=
            std::to_string(i) + ",name" + std::to_string(i) + "," + std::to_string(2 * i) + ",\n";
    }
    expected += "小計,,,62750\n合計,,,62750\n";
    std::string csv;
    ASSERT_TRUE(workbooktest::CalcSheetCsv(xlsx, 0, csv));
    EXPECT_EQ(csv, expected);

    BSTR html;
    // OutputExcelForm2 returns the same layout as an HTML table, with the sum cells right-aligned.
    ASSERT_EQ(command->OutputExcelForm2(BSTR("items"), BSTR("売上"), &html), S_OK) << TakeError();
    EXPECT_NE(html.view().find("<tr><td>番号</td><td>名前</td><td>数</td><td></td></tr>"),
              std::string::npos)
        << html.str().substr(0, 400);
    EXPECT_NE(
        html.view().find(
            "<tr><td>合計</td><td></td><td></td><td style=\"text-align:right;\">62750</td></tr>"),
        std::string::npos);

    // A form the command lacks: the result stays -1 and nothing is written.
    response_->body = "kept";
    ASSERT_EQ(command->OutputExcelForm(BSTR(""), BSTR("ない"), &ret), S_OK);
    // The previous call left ret at 0. A missing form sets it to -1 and leaves the Response body
    // untouched.
    EXPECT_EQ(ret, -1);
    EXPECT_EQ(response_->body, "kept");
    EXPECT_EQ(NewCommand()->OutputExcelForm(BSTR("items"), BSTR("売上"), &ret),
              MessageHresult(kMsgNotConnected));
}

// The form's name becomes the download's file name: quoted, and whatever
// could close the quotes or start another header line is left out.
TEST_P(Outputs, TheXlsxFileNameStaysInsideItsHeader) {
    const struct {
        const char* form;
        const char* header;
    } names[] = {
        {"monthly 1", "attachment; filename=\"monthly 1.xlsx\""},
        {"月次集計", "attachment; filename=\"月次集計.xlsx\""},
        {"a\"b\"", "attachment; filename=\"ab.xlsx\""},
        {"a\\\"b", "attachment; filename=\"ab.xlsx\""},
        {"a\r\nSet-Cookie: x=1", "attachment; filename=\"aSet-Cookie: x=1.xlsx\""},
    };
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        ComPtr<ICommandInfo> items = AddItemsCommand(file.get());
        for (const auto& n : names) AddSumSheetForm(items.get(), n.form, 2);
        Save(file.get(), path_);
    }
    ComPtr<ICommand> command = Connected();
    for (const auto& n : names) {
        SCOPED_TRACE(n.form);
        // Headers and the binary flag are reset before each call, so every check sees only that
        // call's download.
        response_->headers.clear();
        response_->binary = false;
        LONG ret = -1;
        ASSERT_EQ(command->OutputExcelForm(BSTR("items"), BSTR(n.form), &ret), S_OK) << TakeError();
        EXPECT_EQ(ret, 0);
        EXPECT_TRUE(response_->binary);
        EXPECT_EQ(response_->headers["Content-Disposition"], n.header);
    }
}

// One helper lays out one sheet: a second form on it is refused and the
// first sheet is left as it was.
TEST_P(Outputs, TheHelperRefusesASecondSheet) {
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        ComPtr<ICommandInfo> items = AddItemsCommand(file.get());
        AddSumSheetForm(items.get(), "売上", 2);
        AddSumSheetForm(items.get(), "番号計", 0);
        Save(file.get(), path_);
    }
    ComPtr<ICommand> command = Connected();
    ASSERT_EQ(command->put_CommandName(BSTR("items")), S_OK);
    ComPtr<IDispatch> info;
    command->GetCommandInfo(info.put());
    ComPtr<IConnection> connection;
    // A separate Connection, queried with the Command's command info, is what the helper reads the
    // result from.
    ASSERT_EQ(CoCreateInstance(CLSID_Connection, &connection), S_OK);
    connection->put_DBKind(DB_ODBC);
    connection->put_Server(BSTR(db_.logon().server));
    ASSERT_EQ(connection->Connect(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)),
              S_OK)
        << TakeError();
    connection->put_FetchOptions(qorFetchUpFront);
    VARIANT query;
    query.vt = VT_DISPATCH;
    query.pdispVal = info.get();
    info->AddRef();
    VARIANT names;
    ASSERT_EQ(connection->QuerySQL(query, VARIANT_FALSE, &names), S_OK) << TakeError();
    VariantClear(&query);

    // Registering the library makes CLSID_OWCHelper creatable through CoCreateInstance.
    ASSERT_EQ(frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
              S_OK);
    ComPtr<IOWCHelper> helper;
    ASSERT_EQ(
        CoCreateInstance(CLSID_OWCHelper, nullptr, CLSCTX_ALL, IOWCHelper::kIid, helper.put_void()),
        S_OK);
    LONG ret = -1;
    ASSERT_EQ(helper->OutputExcelForm(BSTR("売上"), info.get(), connection.get(), &ret), S_OK)
        << TakeError();
    EXPECT_EQ(ret, 0);
    BSTR first;
    helper->GetHTMLData(&first);
    ASSERT_NE(first.view().find("62750"), std::string::npos);

    // After one sheet has been laid out, a second call fails with the wrong-order message, whether
    // it uses the same form or another. ret keeps its seed of 7 and the HTML stays as before.
    for (const char* form : {"売上", "番号計"}) {
        SCOPED_TRACE(form);
        ret = 7;
        EXPECT_EQ(helper->OutputExcelForm(BSTR(form), info.get(), connection.get(), &ret),
                  MessageHresult(kMsgWrongOrder));
        EXPECT_EQ(TakeError(), "QorWeb.OWCHelper.1: " + MessageText(kMsgWrongOrder));
        EXPECT_EQ(ret, 7);
        BSTR html;
        helper->GetHTMLData(&html);
        EXPECT_EQ(html.str(), first.str());
    }
    connection->Disconnect();
}

// The helper made by its ProgID: its errors carry their own codes, and a
// missing command or form leaves the result as the caller set it.
TEST_P(Outputs, TheHelpersErrorsAndMissingInputs) {
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddSumSheetForm(AddItemsCommand(file.get()).get(), "売上", 2);
        Save(file.get(), path_);
    }
    // Registered with the library's other classes, as vantor-web does.
    ASSERT_EQ(frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
              S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("QorWeb.OWCHelper", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_OWCHelper);
    ComPtr<IOWCHelper> helper;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IOWCHelper::kIid, helper.put_void()),
              S_OK);
    ComPtr<ISupportErrorInfo> support = QueryAs<ISupportErrorInfo>(helper.get());
    ASSERT_TRUE(support);
    // Only IOWCHelper reports error-info support. Any other interface, such as ICommand, gets
    // S_FALSE.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOWCHelper), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICommand), S_FALSE);

    ComPtr<ICommand> command = Connected();
    ASSERT_EQ(command->put_CommandName(BSTR("items")), S_OK);
    ComPtr<IDispatch> info;
    command->GetCommandInfo(info.put());
    LONG ret = 7;
    // A null command info, or a form the command lacks, returns S_OK without touching ret.
    EXPECT_EQ(helper->OutputExcelForm(BSTR("売上"), nullptr, nullptr, &ret), S_OK);
    EXPECT_EQ(helper->OutputExcelForm(BSTR("ない"), info.get(), nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 7);
    // With no connection the helper fails with 0x80042731 and the unidentified-error text,
    // reported under its own ProgID.
    EXPECT_EQ(helper->OutputExcelForm(BSTR("売上"), info.get(), nullptr, &ret),
              MakeHResult(0x80042731));
    EXPECT_EQ(TakeError(), "QorWeb.OWCHelper.1: " + MessageText(kMsgUnidentified));
    ComPtr<IConnection> unqueried;
    ASSERT_EQ(CoCreateInstance(CLSID_Connection, &unqueried), S_OK);
    // A connection that has run no query gives the empty-result message.
    EXPECT_EQ(helper->OutputExcelForm(BSTR("売上"), info.get(), unqueried.get(), &ret),
              MakeHResult(0x8004272B));
    EXPECT_EQ(TakeError(), "QorWeb.OWCHelper.1: " + MessageText(kMsgEmptyResult));
    EXPECT_EQ(ret, 7);
    BSTR html("untouched");
    ASSERT_EQ(helper->GetHTMLData(&html), S_OK);
    // GetHTMLData overwrites its argument even when no sheet was laid out, returning an empty
    // table with an empty colgroup.
    EXPECT_EQ(html,
              "<table style=\"border-collapse:collapse;table-layout:fixed\">\r\n<colgroup>"
              "</colgroup>\r\n</table>\r\n");
}

// The suite runs once, on SQLite, and the name generator labels that instance Sqlite.
INSTANTIATE_TEST_SUITE_P(File, Outputs, ::testing::Values(Kind::Sqlite),
                         [](const auto&) { return std::string("Sqlite"); });

}  // namespace
