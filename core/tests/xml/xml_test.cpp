// XML out of and into result sets through the data object: both export
// layouts against files written by hand (read by xmllint too), the round
// trip through the field list, broken files, saves that fail, and names
// that cannot be written.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "api/arrays.h"
#include "com/classtable.h"
#include "com/latebound.h"
#include "commands.h"
#include "core/xmlconnection.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "xml/dispatch.h"

namespace {

using coretest::QueryAs;
using datatest::AddCommand;
using datatest::AddUserSql;
using datatest::CommandFileOf;

// Row 3 holds the characters that markup must escape: the hand files show attribute values
// escaping &, < and " but keeping ', and element text escaping only & and <. Row 2 is an empty
// field, and row 1 is text that must survive CP932.
const std::vector<std::vector<std::string>> kRows = {{"1", "東京"}, {"2", ""}, {"3", "&<\"'"}};

// A data object whose current result set holds kRows in the columns 番号
// (a number shown 5 wide) and 名前 (of unknown type).
ComPtr<IVantorData> WithResultSet(const std::vector<std::vector<std::string>>& rows = kRows,
                                  const char* secondItem = "名前") {
    // Columns are added before Init and records after it; SetQueryData then makes the set the data
    // object's current one.
    auto data = coretest::Create<IVantorData>(CLSID_VantorData);
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    struct Column {
        const char* item;
        DATA_TYPE type;
        LONG display;
    } columns[] = {{"番号", TYPE_NUM, 5}, {secondItem, TYPE_UNKNOWN, 0}};
    for (const Column& c : columns) {
        auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
        column->put_ColumnItem(BSTR(c.item));
        column->put_ColumnName(BSTR(c.item));
        column->put_DataType(c.type);
        // The display width 5 becomes dt:maxLength="5" in the rowset schema, and the unknown type
        // becomes an empty dt:type, as RowsetFile shows.
        column->put_DispLength(c.display);
        column->put_Length(100);
        column->put_Null(1);
        LONG index = 0;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    for (const auto& row : rows) {
        std::string bytes;
        // Every field ends in NUL, the last one too: {"1", "東京"} becomes "1\0東京\0", and AddRecord
        // gets the whole length.
        for (const std::string& field : row) bytes += field + '\0';
        LONG count = 0;
        rs->AddRecord(bytes.data(), static_cast<ULONG>(bytes.size()), &count);
    }
    LONG ok = 0;
    data->SetQueryData(rs.get(), &ok);
    return data;
}

// Reads in binary, byte for byte, so that the CP932 output can be decoded and checked exactly as
// it was written.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content of the file with exactly these bytes.
void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file as xmllint reads it, written again in UTF-8: the same text for
// the same tree.
std::string Canonical(const std::filesystem::path& file) {
    // The path goes into single quotes for the shell, and 2>&1 brings xmllint's messages into the
    // output.
    const std::string command = "xmllint --encode UTF-8 '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<no xmllint>";
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    // A non-zero exit prefixes the output, so the check that canonical holds no "<xmllint" catches
    // a file that xmllint rejects.
    return status == 0 ? out : "<xmllint failed> " + out;
}

// code may be null where only the text is wanted.
std::string LastError(IVantorData* data, LONG* code) {
    BSTR text;
    data->GetLastError(&text, code);
    return text.str();
}

// The prologue declares Shift_JIS, so the hand files are converted to CP932 before they are
// written.
constexpr const char* kRowsetHead =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
    "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
    "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">";

// baseTable adds rs:basetable and rs:basecolumn, naming T and its columns A and B; the export
// writes them for a command built from table T, and not for user SQL.
std::string RowsetFile(const char* comment, bool baseTable) {
    const std::string base1 = baseTable ? " rs:basetable=\"T\" rs:basecolumn=\"A\"" : "";
    const std::string base2 = baseTable ? " rs:basetable=\"T\" rs:basecolumn=\"B\"" : "";
    return std::string(kRowsetHead) + (comment ? std::string("<!--") + comment + "-->" : "") +
           "<s:Schema id=\"RowsetSchema\">"
           "<s:ElementType name=\"row\" content=\"eltOnly\">"
           "<s:AttributeType name=\"番号\" rs:number=\"1\"" +
           base1 +
           "><s:datatype dt:type=\"number\" dt:maxLength=\"5\"/>\r\n</s:AttributeType>\r\n"
           "<s:AttributeType name=\"名前\" rs:number=\"2\"" +
           base2 +
           "><s:datatype dt:type=\"\"/>\r\n</s:AttributeType>\r\n"
           "</s:ElementType>\r\n"
           "</s:Schema>\r\n"
           "<rs:data>\r\n"
           "<z:row 番号=\"1\" 名前=\"東京\"/>\r\n"
           "<z:row 番号=\"2\" 名前=\"\"/>\r\n"
           "<z:row 番号=\"3\" 名前=\"&amp;&lt;&quot;'\"/>"
           "</rs:data></xml>\r\n";
}

// The plain layout: a root element named after the command, then one row element per record, with
// a child element per column.
std::string PlainFile(const char* comment) {
    return std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<売上>") +
           (comment ? std::string("<!--") + comment + "-->" : "") +
           "\r\n<row><番号>1</番号>\r\n<名前>東京</名前>\r\n</row>"
           "\r\n<row><番号>2</番号>\r\n<名前></名前>\r\n</row>"
           "\r\n<row><番号>3</番号>\r\n<名前>&amp;&lt;\"'</名前>\r\n</row></売上>\r\n";
}

class XmlExport : public ::testing::Test {
  protected:
    testsupport::TempFolder folder;
};

// Both files go through xmllint, so only the trees must match, not the bytes; our file must still
// begin literally with the declaration.
TEST_F(XmlExport, BothLayoutsAsWrittenByHand) {
    struct Case {
        const char* what;
        bool attributes;
        const char* comment;
        bool built;
        std::string expected;
    } cases[] = {
        {"rowset, comment, built", true, "売上の一覧", true, RowsetFile("売上の一覧", true)},
        {"rowset, no comment, user SQL", true, nullptr, false, RowsetFile(nullptr, false)},
        {"plain, comment", false, "売上の一覧", true, PlainFile("売上の一覧")},
        {"plain, no comment", false, nullptr, false, PlainFile(nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = WithResultSet();
        ComPtr<ICommandInfo> command =
            c.built ? AddCommand(data.get(), "売上", "SCOTT", "T", {{"A"}, {"B"}})
                    : AddUserSql(data.get(), "売上", "SELECT A, B FROM T");
        if (c.comment) CommandFileOf(data.get())->put_Comment(BSTR(c.comment));
        const auto ours = folder.path() / "ours.xml";
        const auto hand = folder.path() / "hand.xml";
        WriteFile(hand, Utf8ToCp932(c.expected).value());
        LONG ok = 0;
        data->CreateXML(BSTR(ours.string()), 0, &ok);
        ASSERT_EQ(ok, 1);
        // The arguments -1, -1 write every record, three here; the appended export in the round
        // trip uses 0, 0 and writes one, which gives four z:row elements in all.
        data->WriteXMLRecordSet(-1, -1, command.get(), c.attributes ? 1 : 0, &ok);
        ASSERT_EQ(ok, 1) << LastError(data.get(), nullptr);
        data->SaveXML(BSTR(ours.string()), &ok);
        ASSERT_EQ(ok, 1) << LastError(data.get(), nullptr);
        data->CloseXML();

        const std::string bytes = ReadFile(ours);
        const std::optional<std::string> text = Cp932ToUtf8(bytes);
        ASSERT_TRUE(text) << "not CP932";
        // rfind from position 0 tests that the text starts with the declaration.
        EXPECT_EQ(text->rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"", 0), 0u) << *text;
        const std::string canonical = Canonical(ours);
        EXPECT_EQ(canonical.find("<xmllint"), std::string::npos) << canonical;
        EXPECT_EQ(canonical, Canonical(hand));
    }
}

// The field list numbers elements and attributes in document order; the
// numbers pick the record and its fields.
TEST_F(XmlExport, RoundTripThroughTheFieldList) {
    auto data = WithResultSet();
    auto command = AddCommand(data.get(), "売上", "SCOTT", "T", {{"A"}, {"B"}});
    const auto file = (folder.path() / "売上.xml").string();
    LONG ok = 0;
    data->CreateXML(BSTR(file), 0, &ok);
    data->WriteXMLRecordSet(-1, -1, command.get(), 1, &ok);
    data->SaveXML(BSTR(file), &ok);
    ASSERT_EQ(ok, 1);
    data->CloseXML();

    ComPtr<IDispatch> list;
    data->OpenXML(BSTR(file), list.put());
    ASSERT_TRUE(list);
    // Walked as the designer's tree walks it: a node, its attributes, then
    // its children.
    std::vector<std::string> numbered;
    // Only elements (type 1) and attributes (type 2) get a number; text and other nodes are
    // skipped, and attributes come before children.
    std::function<void(IDispatch*)> walk = [&](IDispatch* d) {
        auto node = QueryAs<IXMLDOMNode>(d);
        LONG type = 0;
        node->get_nodeType(&type);
        if (type != 1 && type != 2) return;
        BSTR name;
        node->get_nodeName(&name);
        numbered.push_back(name.str());
        for (auto get : {&IXMLDOMNode::get_attributes, &IXMLDOMNode::get_childNodes}) {
            ComPtr<IDispatch> l;
            (node.get()->*get)(l.put());
            auto nodes = QueryAs<IXMLDOMNodeList>(l.get());
            if (!nodes) continue;
            LONG length = 0;
            nodes->get_length(&length);
            for (LONG i = 0; i < length; ++i) {
                ComPtr<IDispatch> item;
                nodes->item(i, item.put());
                walk(item.get());
            }
        }
    };
    walk(list.get());
    // So 0 is the root that OpenXML hands back, 1 is rs:data, 2 the first z:row, 3 its 番号 and 4
    // its 名前; the schema gets no number.
    EXPECT_EQ(numbered,
              (std::vector<std::string>{"XMLの構成", "rs:data", "z:row", "番号", "名前", "z:row",
                                        "番号", "名前", "z:row", "番号", "名前"}));

    // The first z:row is the record; its attributes, and one field with no
    // node.
    VARIANT fields;
    // Record node 2 with fields 4, -1 and 3 reads 名前, then nothing, then 番号 of each row; -1 stands
    // for a field with no node and reads as empty.
    const LONG picked[] = {4, -1, 3};
    qorapi::PutVector<LONG>(&fields, VT_I4, 3, [&](std::size_t i) { return picked[i]; });
    LONG records = 0;
    data->SetXMLFieldList(2, fields, &records);
    // Three records come back, one per z:row, though only the first was picked.
    ASSERT_EQ(records, 3);
    for (LONG r = 0; r < records; ++r) {
        VARIANT values;
        data->ReadXML(r, &values);
        ASSERT_EQ(values.vt, VT_ARRAY | VT_VARIANT);
        std::vector<std::string> got;
        for (LONG i = 0; i < 3; ++i) {
            VARIANT v;
            SafeArrayGetElement(values.parray, &i, &v);
            got.push_back(v.bstrVal.str());
        }
        EXPECT_EQ(got, (std::vector<std::string>{kRows[r][1], "", kRows[r][0]}));
    }
    VARIANT none;
    // vt is set first, so VT_EMPTY shows that reading record 3, one past the last, clears the
    // output.
    none.vt = VT_I4;
    data->ReadXML(3, &none);
    EXPECT_EQ(none.vt, VT_EMPTY);
    data->CloseXML();

    // A field outside the record answers -1 and reads nothing.
    data->OpenXML(BSTR(file), list.put());
    // Number 6 is the 番号 of the second z:row, outside the record numbered 2.
    qorapi::PutVector<LONG>(&fields, VT_I4, 1, [](std::size_t) { return LONG{6}; });
    data->SetXMLFieldList(2, fields, &records);
    EXPECT_EQ(records, -1);
    data->ReadXML(0, &none);
    EXPECT_EQ(none.vt, VT_EMPTY);
    data->CloseXML();

    // A second export appended to the file adds a second schema and data.
    data->CreateXML(BSTR(file), 1, &ok);
    ASSERT_EQ(ok, 1);
    data->WriteXMLRecordSet(0, 0, command.get(), 1, &ok);
    data->SaveXML(BSTR(file), &ok);
    ASSERT_EQ(ok, 1);
    data->CloseXML();
    const std::string text = Cp932ToUtf8(ReadFile(file)).value();
    auto count = [&](std::string_view what) {
        std::size_t n = 0;
        // Each search restarts one past the last match, so every occurrence is counted.
        for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(count("<s:Schema "), 2u);
    EXPECT_EQ(count("<rs:data>"), 2u);
    EXPECT_EQ(count("<z:row "), 4u);
    EXPECT_EQ(count("<xml "), 1u);
}

TEST_F(XmlExport, BrokenFiles) {
    // 100,000 levels of nesting and a small entity expansion sit beside the malformed cases, and
    // each of them must fail to open.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unclosed tag", "<r><a></r>"},
        {"invalid bytes", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x82</r>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><r/>"},
        {"entity expansion",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>"},
        {"100,000 nested elements", deep},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = WithResultSet();
        const auto file = folder.path() / "broken.xml";
        WriteFile(file, c.bytes);
        ComPtr<IDispatch> list;
        // OpenXML answers S_OK even for a broken file; the failure shows as a null list and a last
        // error of -1 whose text ends in CRLF and gives the load error, the line and the position.
        ASSERT_EQ(data->OpenXML(BSTR(file.string()), list.put()), S_OK);
        EXPECT_FALSE(list);
        LONG code = 0;
        const std::string text = LastError(data.get(), &code);
        EXPECT_EQ(code, -1);
        ASSERT_GT(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        EXPECT_NE(text.find("Load Error 0x"), std::string::npos) << text;
        EXPECT_NE(text.find("  line "), std::string::npos) << text;
        EXPECT_NE(text.find(", position "), std::string::npos) << text;
        // The reader went with the failure.
        LONG records = 0;
        VARIANT fields;
        // SetXMLFieldList answers -1, because the failed open left no reader behind.
        data->SetXMLFieldList(0, fields, &records);
        EXPECT_EQ(records, -1);
    }
}

// A save that cannot be written leaves the old file and tells why.
TEST_F(XmlExport, AFailedSaveKeepsTheOldFile) {
    // 200 rows make the document far larger than the 1024-byte limit set below.
    auto data = WithResultSet(std::vector<std::vector<std::string>>(200, {"12345", "東京都"}));
    auto command = AddCommand(data.get(), "売上", "SCOTT", "T", {{"A"}, {"B"}});
    const auto file = folder.path() / "old.xml";
    const std::string old = "<?xml version=\"1.0\"?><old/>";
    WriteFile(file, old);
    LONG ok = 0;
    // Without append the old file stays until a save replaces it.
    data->CreateXML(BSTR(file.string()), 0, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(ReadFile(file), old);
    data->WriteXMLRecordSet(-1, -1, command.get(), 1, &ok);
    ASSERT_EQ(ok, 1);

    // Writes past 1 KiB fail: the new file cannot be written whole.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    data->SaveXML(BSTR(file.string()), &ok);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ok, 0);
    EXPECT_EQ(ReadFile(file), old);
    LONG code = 0;
    const std::string text = LastError(data.get(), &code);
    EXPECT_EQ(code, -1);
    EXPECT_NE(text.find("保存できません"), std::string::npos) << text;
    // The folder still holds only old.xml: the failed save leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    // With the limits back, the same document saves and replaces the old file.
    data->SaveXML(BSTR(file.string()), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NE(ReadFile(file), old);
}

// Names come into the document through the DOM: markup in a command name
// is refused, never written.
TEST_F(XmlExport, NamesThatAreNoXmlNames) {
    // The first three names break XML name rules, the fourth gives both columns the name 番号 as
    // attributes of one row, and ḁ is a valid name that CP932 cannot encode.
    struct Case {
        const char* what;
        const char* command;
        const char* item;
        bool attributes;
        const char* error;
    } cases[] = {
        {"markup in the command name", "a></a><b x=\"&", "名前", false, "XML の名前"},
        {"digit first", "1番", "名前", false, "XML の名前"},
        {"blank in an item", "売上", "名 前", true, "XML の名前"},
        {"item twice as attributes", "売上", "番号", true, "重複"},
        {"a name CP932 lacks is written", "売上", "ḁ", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = WithResultSet(kRows, c.item);
        auto command = AddCommand(data.get(), c.command, "SCOTT", "T", {{"A"}, {"B"}});
        LONG ok = 0;
        // An empty path keeps the document in memory, where GetXml can read it.
        data->CreateXML(BSTR(""), 0, &ok);
        data->WriteXMLRecordSet(-1, -1, command.get(), c.attributes ? 1 : 0, &ok);
        LONG code = 0;
        const std::string text = LastError(data.get(), &code);
        if (c.error) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(code, -1);
            EXPECT_NE(text.find(c.error), std::string::npos) << text;
            BSTR xml;
            data->GetXml(&xml);
            // No part of the markup in the command name reaches the document as an element.
            EXPECT_EQ(xml.str().find("<b "), std::string::npos) << xml.str();
            continue;
        }
        // Written in memory, refused by the save in CP932.
        EXPECT_EQ(ok, 1);
        const auto file = folder.path() / "name.xml";
        // The failure names Shift_JIS and leaves no file at the path.
        data->SaveXML(BSTR(file.string()), &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_NE(LastError(data.get(), &code).find("Shift_JIS"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// The reader made by its class, reached late as a web page would: nodes it
// hands out keep their document after the reader lets it go.
TEST(XmlReader, NodesOutliveTheReader) {
    // The reader is created by its class through COM, then also reached by name through LateBound,
    // as a script would reach it.
    ComPtr<IXmlConnection> reader;
    ASSERT_EQ(CoCreateInstance(CLSID_XmlConnection, nullptr, CLSCTX_ALL, IXmlConnection::kIid,
                               reader.put_void()),
              S_OK);
    LateBound late(ComPtr<IDispatch>(reader.get()));
    VARIANT empty;
    // IsEmpty answers 1 before any document is loaded.
    ASSERT_EQ(late.Call("IsEmpty", {}, &empty), S_OK);
    EXPECT_EQ(empty.lVal, 1);
    // Nothing to append to, nothing to save.
    ComPtr<IDispatch> element;
    ASSERT_EQ(reader->createElement(BSTR("行"), element.put()), S_OK);
    LONG ok = -1;
    EXPECT_NE(reader->AppendRecord(element.get(), &ok), S_OK);
    EXPECT_EQ(ok, 0);
    // A name that is not an XML name fails and leaves element null.
    EXPECT_NE(reader->createElement(BSTR("<x>"), element.put()), S_OK);
    EXPECT_FALSE(element);

    VARIANT_BOOL loaded = VARIANT_FALSE;
    reader->LoadXML(BSTR("<表><行 a=\"1\">一</行></表>"), &loaded);
    ASSERT_EQ(loaded, VARIANT_TRUE);
    reader->createElement(BSTR("行"), element.put());
    ComPtr<IDispatch> text;
    reader->createText(BSTR("二"), text.put());
    QueryAs<IXMLDOMNode>(element.get())->appendChild(text.get(), nullptr);
    // AppendRecord adds the element as the root's last child, as the final xml shows.
    reader->AppendRecord(element.get(), &ok);
    EXPECT_EQ(ok, 1);
    ComPtr<IDispatch> root;
    reader->GetRootElement(root.put());
    ASSERT_TRUE(root);
    // Closing and releasing the reader and its late-bound view leaves root holding the document.
    reader->Close();
    reader = nullptr;
    late = LateBound();

    LateBound node(root);
    VARIANT name, xml;
    ASSERT_EQ(node.Get("nodeName", &name), S_OK);
    EXPECT_EQ(name.bstrVal.str(), "表");
    ASSERT_EQ(node.Get("xml", &xml), S_OK);
    // The output keeps the loaded row's attribute and text and adds the appended row after it.
    EXPECT_EQ(xml.bstrVal.str(), "<表><行 a=\"1\">一</行><行>二</行></表>");
}

}  // namespace
