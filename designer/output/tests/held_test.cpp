// Output of the held result: the clipboard, XML through the real data
// object, the spreadsheet control, exports with ranges, and the macro
// command.
#include <functional>

#include "core/commandfile.h"
#include "frame/persist.h"
#include "outputtest.h"
#include "storage/storage.h"
#include "xml/dom.h"

namespace {

using designertest::CallLog;
using outputtest::RealOutput;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// An element tree as text: name, attributes in order, then the children;
// text trimmed of line ends.
std::string Tree(const xml::Node& node) {
    // Tree renders a node recursively. Trailing CR and LF are stripped from a text node and the
    // rest is quoted in single quotes; if nothing is left, it yields "". An element yields its
    // name, then " name=value" for each attribute, then its non-empty children in braces,
    // separated by commas. For example, <row><ID>1</ID></row> yields "row{ID{'1'}}".
    if (node.Type() == xml::NodeType::Text) {
        std::string text = node.Text();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text.empty() ? "" : "'" + text + "'";
    }
    // A node that is neither text nor an element yields "", which the caller's empty check then
    // drops.
    if (node.Type() != xml::NodeType::Element) return "";
    std::string out = node.Name();
    for (const xml::Node& a : node.Attributes()) out += " " + a.Name() + "=" + a.Text();
    std::string children;
    for (const xml::Node& c : node.Children()) {
        const std::string child = Tree(c);
        // Children that rendered as "" are skipped before a comma is added, so the joined list
        // never gets a leading or doubled comma.
        if (child.empty()) continue;
        if (!children.empty()) children += ",";
        children += child;
    }
    // An element with no rendered children stays a bare name, like the 金額 of record 3 below, whose
    // amount is NULL.
    return children.empty() ? out : out + "{" + children + "}";
}

// A parse failure returns a marker string holding the parser's reason instead of aborting, so the
// failing EXPECT_EQ shows why the bytes were not XML.
std::string TreeOf(std::string_view bytes) {
    xml::Document doc;
    xml::ParseError error;
    if (!doc.LoadBytes(bytes, &error)) return "<not XML: " + error.reason + ">";
    return Tree(doc.DocumentElement());
}

// Fetches the whole result into the data object as a display run does.
class HeldOutput : public RealOutput {
  protected:
    // A fetch count of 0 makes the run fetch on this thread. ReQuerySQL must report success.
    // DeliverAll then drains the fetch loop, so the data object holds all three rows before the
    // test reads them.
    void ShowResult() {
        ctrl().put_NoticeFetchCount(0);  // on this thread, to its end
        Output(0, 0);
        LONG ok = FALSE;
        ASSERT_EQ(ctrl().ReQuerySQL(FALSE, &ok), S_OK);
        ASSERT_EQ(ok, TRUE);
        ctrl().fetchLoop().DeliverAll();
    }
};

// Each case sets kind 3 with its detail and header flag, clears the log and runs the query. It
// then checks the clipboard text and that the host saw exactly one FetchEnd(1,3) event.
TEST_F(HeldOutput, ClipboardInEveryLayout) {
    struct Case {
        short detail;
        bool header;
        std::function<void(const std::string&)> check;
    };
    const Case cases[] = {
        {1, true,
         [](const std::string& text) {
             // The header quotes every name, although none needs it. Every text value here holds a
             // quote, a comma or a CRLF, so each is quoted, with its inner quotes doubled. Numbers
             // stay bare, and the NULL amount of record 3 is an empty field before the last CRLF.
             EXPECT_EQ(text,
                       "\"ID\",\"品名\",\"金額\"\r\n1,\"山田 \"\"太郎\"\"\",123.4\r\n"
                       "2,\"a,b\",-5\r\n3,\"line1\r\nline2\",\r\n");
         }},
        {5, true,
         [](const std::string& text) {
             // rfind with position 0 is a starts-with test; the last nine bytes must be the
             // closing tag and its CRLF.
             EXPECT_EQ(text.rfind("<HTML>\r\n", 0), 0u);
             EXPECT_NE(text.find("<TD NOWRAP>山田 &quot;太郎&quot;</TD>"), std::string::npos);
             EXPECT_NE(text.find("<TD NOWRAP ALIGN=RIGHT>-5</TD>"), std::string::npos);
             EXPECT_EQ(text.substr(text.size() - 9), "</HTML>\r\n");
         }},
        {6, false,
         [](const std::string& text) {
             // The sign stays inside the width of the held result's layout.
             EXPECT_NE(text.find(" -5"), std::string::npos) << text;
             // Only the CRLF ending of the last line is fixed; the padding of the other columns is
             // not checked.
             EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
         }},
        {7, true,
         [](const std::string& text) {
             // The rowset is compared through TreeOf, with attributes in document order. The NULL
             // amount comes out as an empty 金額= attribute, and the CRLF of record 3 survives
             // inside its attribute value.
             EXPECT_EQ(TreeOf(text),
                       "xml xmlns:s=uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882 "
                       "xmlns:dt=uuid:C2F41010-65B3-11d1-A29F-00AA00C14882 "
                       "xmlns:rs=urn:schemas-microsoft-com:rowset xmlns:z=#RowsetSchema{"
                       "s:Schema id=RowsetSchema{s:ElementType name=row content=eltOnly{"
                       "s:AttributeType name=ID rs:number=1{s:datatype dt:type=number},"
                       "s:AttributeType name=品名 rs:number=2{s:datatype dt:type=char},"
                       "s:AttributeType name=金額 rs:number=3{s:datatype dt:type=number}}},"
                       "rs:data{z:row ID=1 品名=山田 \"太郎\" 金額=123.4,"
                       "z:row ID=2 品名=a,b 金額=-5,"
                       "z:row ID=3 品名=line1\r\nline2 金額=}}");
         }},
    };
    // SCOPED_TRACE tags each failure with its detail. The log is cleared after Output, so Events()
    // sees only the run's own calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Output(3, c.detail, "", c.header);
        log_->clear();
        EXPECT_EQ(Run(), TRUE);
        c.check(Clipboard());
        EXPECT_EQ(Events(), (CallLog{"event.FetchEnd(1,3)"}));
    }
}

// Kind 2, detail 7 writes through the data object. The root element is named after the command
// 売上一覧 that Begin set, and each record is a row element with one child per column. The second run
// sets append, and the root is then expected to hold the three rows twice, so appending adds rows
// inside the one existing root.
TEST_F(HeldOutput, XmlFileThroughTheDataObjectAppendsRecords) {
    const std::string path = Path("売上.xml");
    Output(2, 7, path, false);
    EXPECT_EQ(Run(), TRUE);
    const std::string rows =
        "row{ID{'1'},品名{'山田 \"太郎\"'},金額{'123.4'}},"
        "row{ID{'2'},品名{'a,b'},金額{'-5'}},"
        "row{ID{'3'},品名{'line1\nline2'},金額}";
    EXPECT_EQ(TreeOf(ReadFileBytes(path)), "売上一覧{" + rows + "}");
    // Shift_JIS, as the file declares.
    EXPECT_NE(ReadFileBytes(path).find("encoding=\"Shift_JIS\""), std::string::npos);
    Output(2, 7, path, false, true);
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(TreeOf(ReadFileBytes(path)), "売上一覧{" + rows + "," + rows + "}");
}

// With string data set, kind 1, detail 0 hands the fetch to the spreadsheet control through
// ExportExcelOutputToFetch. The event then reports 0, where the clipboard runs above report 3.
TEST_F(HeldOutput, SpreadsheetControlTakesTheFetchingResult) {
    Output(1, 0, "", true);
    output_->put_ExcelStringData(TRUE);
    Apply();
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(*log_,
              (CallLog{"excel.Mode=1", "excel.ExportExcelOutputToFetch(-1,-1,-1,-1,1,1,,,1,1,0)",
                       "event.FetchEnd(1,0)"}));
    // The log is cleared before the second run. With a form and its name set, the control is
    // called through ExecuteExcelOutputToFetch, with the command name and the form name.
    log_->clear();
    output_->put_ExcelForm(TRUE);
    output_->put_ExcelFormName(BSTR("月報"));
    Apply();
    EXPECT_EQ(Run(), TRUE);
    EXPECT_EQ(*log_,
              (CallLog{"excel.Mode=1", "excel.ExecuteExcelOutputToFetch(売上一覧,月報,-1,-1,-1,-1)",
                       "event.FetchEnd(1,0)"}));
}

// ShowResult holds all rows first, because WriteCsvResult and Export write from the held data
// rather than running the query.
TEST_F(HeldOutput, RangesAndExports) {
    ShowResult();
    struct Case {
        designer::OutputRange range;
        std::string expected;
    };
    // Judged by the expected texts, a range is first record, first column, last record, last
    // column, counted from 0. {1,1,1,2} is the record with ID 2 in columns 品名 and 金額. Column 99
    // lands on the last column, 金額, and record 2's NULL amount gives an empty line.
    const Case cases[] = {
        {{1, 1, 1, 2}, "\"品名\",\"金額\"\r\n\"a,b\",-5\r\n"},
        // A first record of -1 covers all records even with a last one.
        {{-1, 0, 0, 0}, "\"ID\"\r\n1\r\n2\r\n3\r\n"},
        {{2, 99, 2, 99}, "\"金額\"\r\n\r\n"},
    };
    // Every case reuses the same path and expects the whole file, so each write replaces the
    // previous one.
    for (const Case& c : cases) {
        const std::string path = Path("range.csv");
        EXPECT_EQ(ctrl().resultOutput().WriteCsvResult(&path, 1, TRUE, FALSE, c.range), TRUE);
        EXPECT_EQ(ReadFileBytes(path), c.expected);
    }
    // Export with its own settings, then with the temporary ones.
    ComPtr<IOutputInfo> settings;
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &settings), S_OK);
    settings->put_Kind(OUTPUT_KIND(2));
    settings->put_Detail(OUTPUT_KIND(4));
    settings->put_FileName(BSTR(Path("export.tsv")));
    LONG ok = FALSE;
    EXPECT_EQ(ctrl().Export(settings.get(), TRUE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(ReadFileBytes(Path("export.tsv")),
              "1\t\"山田 \"\"太郎\"\"\"\t123.4\r\n2\ta,b\t-5\r\n3\t\"line1\r\nline2\"\t\r\n");
    // With nullptr, Export falls back to the temporary settings just put by Output, which send
    // headerless CSV to the clipboard.
    Output(3, 0, "", false);
    EXPECT_EQ(ctrl().Export(nullptr, TRUE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(Clipboard(),
              "1,\"山田 \"\"太郎\"\"\",123.4\r\n2,\"a,b\",-5\r\n3,\"line1\r\nline2\",\r\n");
}

// The selection comes from the grid's scripted GetSelectCell reply, even though the form view is
// shown.
TEST_F(HeldOutput, ExportOfTheSelectionEvenWhenTheFormIsShown) {
    ShowResult();
    ctrl().SetDisplayMode(designer::kDisplayForm);
    // Columns 1 to 2 of records 0 to 1.
    grid_->ScriptOut("GetSelectCell", {1, 0, 2, 1});
    Output(2, 1, Path("selection.csv"), false);
    std::string caption;
    int busyMeanwhile = 0;
    // The pump callback runs while the export pumps messages, so it samples the progress caption
    // and busy depth mid-run.
    pump_.onPump = [&] {
        caption = ctrl().progressDialog()->caption();
        busyMeanwhile = busy_.busyDepth;
    };
    LONG ok = FALSE;
    EXPECT_EQ(ctrl().Export(nullptr, FALSE, &ok), S_OK);
    pump_.onPump = nullptr;
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(caption, "エクスポート");
    // The windows take no input while the export runs, and do again after.
    EXPECT_GE(busyMeanwhile, 1);
    EXPECT_EQ(busy_.busyDepth, 0);
    // Only 品名 and 金額 of the first two records are written, with no header because the header flag
    // is false.
    EXPECT_EQ(ReadFileBytes(Path("selection.csv")),
              "\"山田 \"\"太郎\"\"\",123.4\r\n\"a,b\",-5\r\n");
    // A cell edit the grid cannot settle stops the export.
    ctrl().SetDisplayMode(designer::kDisplayGrid);
    // Scripting FALSE for SetUndecidedData makes the grid report an unsettled edit. The fixture
    // scripts TRUE for every other test. Export still returns S_OK, but ok is FALSE and no file is
    // created.
    grid_->Script("SetUndecidedData", designer::ArgLong(FALSE));
    Output(2, 1, Path("unsettled.csv"), false);
    EXPECT_EQ(ctrl().Export(nullptr, TRUE, &ok), S_OK);
    EXPECT_EQ(ok, FALSE);
    EXPECT_FALSE(std::filesystem::exists(Path("unsettled.csv")));
}

// The header file goes into 元データ under the given folder, and the call reports FALSE until that
// folder exists. The names line is written twice with each quote backslash-escaped, not
// CSV-quoted. With no command set, the call fails again.
TEST_F(HeldOutput, GraphToolHeaderFileHoldsTheShownColumnsTwice) {
    const std::string graphs = Path("graphs");
    LONG ok = TRUE;
    // The data folder is not made here.
    EXPECT_EQ(ctrl().OutputRowHeaderForPLOTVIA(BSTR(graphs), &ok), S_OK);
    EXPECT_EQ(ok, FALSE);
    std::filesystem::create_directories(graphs + "/元データ");
    auto fake = MakeComObject<designertest::FakeCommand>();
    fake->columnNames = {"ID", "品\"名", "金額"};
    ctrl().SetCommandInfoPtr(fake.get());
    EXPECT_EQ(ctrl().OutputRowHeaderForPLOTVIA(BSTR(graphs), &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(ReadFileBytes(graphs + "/元データ/testdata.csv"),
              "ID,品\\\"名,金額\r\nID,品\\\"名,金額\r\n");
    ctrl().SetCommandInfoPtr(nullptr);
    EXPECT_EQ(ctrl().OutputRowHeaderForPLOTVIA(BSTR(graphs), &ok), S_OK);
    EXPECT_EQ(ok, FALSE);
}

// The pump hook requests a cancel on the second pump, partway through the write. WriteCsvResult
// returns FALSE, and the file that was already there keeps its bytes.
TEST_F(HeldOutput, CancelledWriterLeavesTheDestination) {
    ShowResult();
    const std::string path = Path("keep.csv");
    WriteFileBytes(path, "kept\r\n");
    pump_.pumped = 0;
    pump_.onPump = [this] {
        if (pump_.pumped == 2) ctrl().fetchLoop().RequestCancel();
    };
    EXPECT_EQ(ctrl().resultOutput().WriteCsvResult(&path, 0, TRUE, TRUE, {}), FALSE);
    pump_.onPump = nullptr;
    EXPECT_EQ(ReadFileBytes(path), "kept\r\n");
    // The cancel request is cleared once the writer returns. The next write differs in its third
    // argument and leaves "kept\r\n" in front of the rows it adds.
    EXPECT_FALSE(ctrl().fetchLoop().IsCancelRequested());
    // The next output runs whole.
    EXPECT_EQ(ctrl().resultOutput().WriteCsvResult(&path, 0, FALSE, TRUE, {}), TRUE);
    EXPECT_EQ(ReadFileBytes(path).substr(0, 8), "kept\r\n1,");
}

// In designer view nothing is offered. Once a result is held, both the grid view and the form view
// offer an export. Both kind lookups return -1 when no command file or macro file is loaded.
TEST_F(HeldOutput, CanExportByViewAndMode) {
    LONG can = -1;
    ctrl().SetDisplayMode(designer::kDisplayDesigner);
    ctrl().CanExport(&can);
    EXPECT_EQ(can, FALSE);
    ShowResult();
    for (int view : {designer::kDisplayGrid, designer::kDisplayForm}) {
        ctrl().SetDisplayMode(view);
        ctrl().CanExport(&can);
        EXPECT_EQ(can, TRUE) << view;
    }
    SHORT kind = 0;
    ctrl().GetCommandOutputKind(BSTR("売上一覧"), &kind);
    EXPECT_EQ(kind, -1);  // no command file
    ctrl().GetMacroOutputKind(BSTR("page"), &kind);
    EXPECT_EQ(kind, -1);  // no macro file
}

// The macro command: the CSV kind by output value, the spreadsheet with the
// DDE flag, and SQL texts refused unless a single SELECT.
TEST_F(HeldOutput, TaviExecuteByOutputValue) {
    // The value passed as output picks the format. 1 writes plain CSV, 3 prefixes text cells with
    // an apostrophe, and 5 or -1 writes ="..." cells with quotes doubled inside the field. 0 and 2
    // go to the spreadsheet, and the value appears as the sixth argument of ExportExcelOutput.
    const std::string sql = "SELECT ID, 品名 FROM 売上 WHERE ID = 2";
    struct Case {
        SHORT output;
        std::string csv;  // "" for the spreadsheet
        std::string excel;
    };
    const Case cases[] = {
        {1, "ID,品名\r\n2,\"a,b\"\r\n", ""},
        {3, "'ID,'品名\r\n2,\"'a,b\"\r\n", ""},
        {5, "=\"ID\",=\"品名\"\r\n2,\"=\"\"a,b\"\"\"\r\n", ""},
        {-1, "=\"ID\",=\"品名\"\r\n2,\"=\"\"a,b\"\"\"\r\n", ""},
        {0, "", "excel.ExportExcelOutput(-1,-1,-1,-1,1,0,book.xlsx,Sheet1,3,2,1)"},
        {2, "", "excel.ExportExcelOutput(-1,-1,-1,-1,1,2,book.xlsx,Sheet1,3,2,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The CSV cases write a real file; the spreadsheet cases pass a book name that only
        // appears in the log.
        const std::string book = c.csv.empty() ? "book.xlsx" : Path("tavi.csv");
        log_->clear();
        LONG ok = FALSE;
        EXPECT_EQ(ctrl().TaviExecute(c.output, BSTR(book), BSTR("Sheet1"), 3, 2, TRUE, BSTR(""),
                                     BSTR(""), BSTR(""), BSTR(sql), &ok),
                  S_OK);
        EXPECT_EQ(ok, TRUE);
        if (!c.csv.empty()) {
            EXPECT_EQ(ReadFileBytes(book), c.csv);
        } else {
            EXPECT_EQ(*log_, (CallLog{"excel.Mode=1", c.excel}));
        }
        // The command is a built command again.
        COMMAND_KIND kind = ZAN_COM_USER;
        // userSql starts as "x", so the empty-string check proves the getter really wrote a value.
        BSTR userSql("x");
        command_->get_CommandKind(&kind);
        command_->get_UserSQL(&userSql);
        EXPECT_EQ(kind, ZAN_COM_AUTO);
        EXPECT_EQ(userSql.str(), "");
    }
    // Refusals write nothing.
    const std::string path = Path("refused.csv");
    // Each refusal still returns S_OK, with ok FALSE and refused.csv never created.
    struct Refusal {
        const char* name;
        std::string file, command, sql;
    };
    const Refusal refusals[] = {
        {"not a SELECT", "", "", "DELETE FROM 売上"},
        {"two statements", "", "", "SELECT 1; DELETE FROM 売上"},
        {"neither file nor SQL", "", "", ""},
        {"a file without a command", Path("x.kqf"), "", sql},
        {"a file that does not open", Path("missing.kqf"), "売上一覧", sql},
        {"a failing query", "", "", "SELECT nothing FROM nowhere"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        LONG ok = TRUE;
        EXPECT_EQ(ctrl().TaviExecute(1, BSTR(path), BSTR(""), 0, 0, TRUE, BSTR(r.file),
                                     BSTR(r.command), BSTR(""), BSTR(r.sql), &ok),
                  S_OK);
        EXPECT_EQ(ok, FALSE);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // The row count stays 3, so neither DELETE text reached the database.
    EXPECT_EQ(db_.ShellQuery("SELECT count(*) FROM 売上"), "3\n");
}

// A stored command of a command file, opened for the macro command.
TEST_F(HeldOutput, TaviExecuteRunsAStoredCommand) {
    // A command file holding one user-SQL command, 高額, is saved to disk as structured storage
    // through the command file's IPersistStorage.
    const std::string file = Path("売上.kqf");
    {
        ComPtr<ICommandFile> commands;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &commands), S_OK);
        commands->put_DBKind(DB_ODBC);
        commands->put_Server(BSTR(db_.logon().server));
        ComPtr<IDispatch> made;
        commands->NewCommand(made.put());
        auto stored = ComPtr<IDispatch>(made).As<ICommandInfo>();
        stored->put_CommandName(BSTR("高額"));
        stored->put_CommandKind(ZAN_COM_USER);
        stored->put_UserSQL(BSTR("SELECT 品名 FROM 売上 WHERE 金額 > 0"));
        LONG added = FALSE;
        commands->AddCommand(made.get(), &added);
        auto persist = ComPtr<ICommandFile>(commands).As<IPersistStorage>();
        ASSERT_TRUE(SUCCEEDED(StgSaveToPath(
            file.c_str(), [&](IStorage* storage) { return persist->Save(storage, FALSE); })));
    }
    const std::string book = Path("stored.csv");
    LONG ok = FALSE;
    EXPECT_EQ(ctrl().TaviExecute(1, BSTR(book), BSTR(""), 0, 0, FALSE, BSTR(file), BSTR("高額"),
                                 BSTR(""), BSTR("SELECT ID FROM 売上"), &ok),
              S_OK);
    // lastErrorText is streamed on failure, so a refusal shows its reason.
    EXPECT_EQ(ok, TRUE) << ctrl().lastErrorText();
    // The stored command ran; the SQL text was ignored.
    EXPECT_EQ(ReadFileBytes(book), "\"山田 \"\"太郎\"\"\"\r\n");
}

}  // namespace
