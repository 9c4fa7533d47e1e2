// Importing CSV and tab-separated files into a real result set through the
// control, with the matching, the questions and the report scripted.
#include "importtest.h"

namespace {

using designer::kIddEndImport;
using designer::kIddMatchingColumn;
using designer::kIddMessage2;
using designer::kIdIgnore;
using designertest::CallLog;
using importtest::Records;

class TextImport : public ::testing::Test, protected importtest::Rig {};

// The matching dialog starts from the first record, padded to the columns;
// a column released there is never set, and a record shorter than the
// columns leaves the rest as the new record had them.
TEST_F(TextImport, MatchingFeedsMappedColumnsOnly) {
    const std::string path = File("1\tりんご\t3\n2\tみかん\n");
    std::vector<std::string> samples, names;
    rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) -> INT_PTR {
        auto& dlg = dynamic_cast<designer::CMatchingColumnDlg&>(m);
        samples = dlg.samples;
        names = dlg.columnNames;
        dlg.SelectColumn(2);
        dlg.Release();
        return IDOK;
    });
    KeepReport();
    EXPECT_EQ(Import(1, FALSE, path), TRUE);
    EXPECT_EQ(samples, (std::vector<std::string>{"1", "りんご", "3", ""}));
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "NAME", "QTY", "CODE"}));
    // The blank record of the insert mode went first.
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"1|りんご||", "2|みかん||"}));
    EXPECT_EQ(Shown(), (std::vector<UINT>{kIddMatchingColumn, kIddEndImport}));
    EXPECT_EQ(report, "2 件のレコードをインポートしました。");
    EXPECT_TRUE(reportRows.empty());
    const CallLog log = rig.Take();
    EXPECT_EQ(log,
              (CallLog{"grid.SetUndecidedData()", "grid.SetUpdateFlag(0)", "form.SetUpdateFlag(0)",
                       "event.Fetch(2)", "grid.SetRecordCount(2)", "form.ReportSpool()",
                       "grid.SetUpdateFlag(1)", "form.SetUpdateFlag(1)"}));
    EXPECT_EQ(ctrl().lastErrorText(), "2 件のレコードをインポートしました。");
}

// A header (line 1), a good record, a record failing two checks, one failing
// the NOT NULL check and a good one, answered in several ways.
TEST_F(TextImport, FailingRecordsAsAnswered) {
    const std::string file =
        "ID,NAME,QTY,CODE\r\n"
        "1,a,5,C1\r\n"
        "x,b,99,C2\r\n"
        "3,c,5,\r\n"
        "4,d,5,C4\r\n";
    const importtest::AnsweredCase cases[] = {
        {"skip both",
         {{IDYES, false}, {IDYES, false}},
         {"1|a|5|C1", "4|d|5|C4"},
         "2 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        {"ignore, then skip",
         {{kIdIgnore, false}, {IDYES, false}},
         {"1|a|5|C1", "|b||C2 (warning)", "4|d|5|C4"},
         "3 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        {"ignore for all records",
         {{kIdIgnore, true}},
         {"1|a|5|C1", "|b||C2 (warning)", "3|c|5| (warning)", "4|d|5|C4"},
         "4 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        {"skip for all records",
         {{IDYES, true}},
         {"1|a|5|C1", "4|d|5|C4"},
         "2 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。"},
        // The half-filled record goes too, so nothing writes it.
        {"cancel",
         {{IDCANCEL, false}},
         {"1|a|5|C1"},
         "1 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。"},
    };
    for (const importtest::AnsweredCase& c : cases) {
        SCOPED_TRACE(c.name);
        importtest::Rig r;
        r.AcceptMatching();
        r.Answer(c.replies);
        r.KeepReport();
        ASSERT_EQ(r.Import(0, TRUE, r.File(file)), TRUE);
        r.ExpectAnswered(c);
        ASSERT_FALSE(r.prompts.empty());
        // The question names the last error of the record: its column and
        // text; the line counts the header.
        EXPECT_EQ(r.prompts[0],
                  "3 番目のレコードにエラーがあります。3 番目の入力規則に違反しています。\n"
                  "エラーをスキップしますか？");
        if (r.prompts.size() > 1) {
            EXPECT_EQ(r.prompts[1],
                      "4 番目のレコードにエラーがあります。4 番目の空白値を許さない列に、空白値"
                      "が設定されました。\nエラーをスキップしますか？");
        }
        ASSERT_GE(r.reportRows.size(), 2u);
        EXPECT_EQ(r.reportRows[0].line, "3");
        EXPECT_EQ(r.reportRows[0].column, "1");
        EXPECT_EQ(r.reportRows[0].message, "数値型の列に、不正な文字が設定されました。");
        EXPECT_EQ(r.reportRows[1].column, "3");
    }
}

// With messages off nothing is asked or shown: column i takes field i, a
// failing record is skipped and the counts stay as the last error text.
TEST_F(TextImport, MessagesOffSkipsSilentlyAndKeepsTheReport) {
    ctrl().put_DispMessage(FALSE);
    const std::string path = File("1,a,5,C1\n123456,b,5,C2\n3,c,5,C3\n");
    EXPECT_EQ(Import(0, FALSE, path), TRUE);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_TRUE(boxes->Shown().empty());
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"1|a|5|C1", "3|c|5|C3"}));
    EXPECT_EQ(ctrl().lastErrorText(),
              "2 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。");
}

// A file that ends inside quotes: its last record is reported, not lost.
TEST_F(TextImport, RecordCutInsideQuotesIsAnError) {
    ctrl().put_DispMessage(FALSE);
    EXPECT_EQ(Import(0, FALSE, File("1,a,5,C1\n2,\"b\n")), TRUE);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"1|a|5|C1"}));
    EXPECT_EQ(ctrl().lastErrorText(),
              "1 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。");
}

// Nothing imported into an empty result: a fresh insert result of one
// record takes its place.
TEST_F(TextImport, EmptyResultEndsWithOneFreshInsertRecord) {
    ComPtr<IQueryData> fresh = importtest::MakeInsertResult(importtest::Columns());
    rig.data->makeInsertResult = [&] { return ComPtr<IDispatch>(fresh.get()); };
    ctrl().put_DispMessage(FALSE);
    EXPECT_EQ(Import(0, TRUE, File("ID,NAME,QTY,CODE\n")), TRUE);
    const CallLog log = rig.Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "data.CreateInsertQueryData(<object>)"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "grid.SetRecordCount(1)"), log.end());
    EXPECT_EQ(Records(fresh.get()), (std::vector<std::string>{"|||"}));
    EXPECT_EQ(ctrl().lastErrorText(), "0 件のレコードをインポートしました。");
}

// The progress dialog's cancel stops after the record being read: what
// came in stays, Fetch told every NoticeFetchCount records, the report
// still shows and the request is clear afterwards.
TEST_F(TextImport, CancelThroughTheProgressKeepsWhatCameIn) {
    ctrl().put_NoticeFetchCount(2);
    std::string file;
    for (int i = 1; i <= 10; ++i) file += std::to_string(i) + ",n,5,C\n";
    // One pump for each record and one for each of its four columns.
    std::string caption, text;
    BOOL fetchMeanwhile = -1;
    int busyMeanwhile = 0;
    rig.pump.onPump = [&] {
        // No fetch fills the result while the import does.
        if (rig.pump.pumped == 1) fetchMeanwhile = ctrl().StartFetch();
        if (rig.pump.pumped != 5 * 5) return;
        busyMeanwhile = rig.busy.busyDepth;
        designer::CCancelDlg* progress = ctrl().progressDialog();
        ASSERT_TRUE(progress && progress->IsOpen());
        caption = progress->caption();
        text = progress->text();
        progress->OnCancel();
    };
    AcceptMatching();
    KeepReport();
    EXPECT_EQ(Import(0, FALSE, File(file)), TRUE);
    EXPECT_EQ(fetchMeanwhile, FALSE);
    EXPECT_FALSE(ctrl().IsFetchBusy());
    EXPECT_EQ(caption, "インポート");
    EXPECT_EQ(text, "ファイルを読み込み中です...");
    EXPECT_EQ(busyMeanwhile, 1);
    EXPECT_EQ(rig.busy.busyDepth, 0);
    EXPECT_EQ(ctrl().progressDialog(), nullptr);
    EXPECT_EQ(Records(result.get()).size(), 5u);
    EXPECT_EQ(report, "5 件のレコードをインポートしました。");
    EXPECT_FALSE(ctrl().fetchLoop().IsCancelRequested());
    CallLog fetches;
    for (const std::string& e : rig.Take()) {
        if (e.rfind("event.", 0) == 0) fetches.push_back(e);
    }
    EXPECT_EQ(fetches, (CallLog{"event.Fetch(2)", "event.Fetch(4)", "event.Fetch(5)"}));
}

TEST_F(TextImport, Refusals) {
    const std::string good = File("1,a,5,C1\n", "good.csv");
    // Not in the insert or update mode.
    ctrl().put_Mode(0);
    LONG can = -1;
    ctrl().CanImport(&can);
    EXPECT_EQ(can, FALSE);
    EXPECT_EQ(Import(0, FALSE, good), FALSE);
    ctrl().put_Mode(4);
    ctrl().CanImport(&can);
    EXPECT_EQ(can, TRUE);
    ctrl().put_Mode(1);

    // The editor's value is refused.
    rig.grid->Script("SetUndecidedData", designer::ArgLong(FALSE));
    EXPECT_EQ(Import(0, FALSE, good), FALSE);
    rig.grid->Script("SetUndecidedData", designer::ArgLong(TRUE));

    // The matching dialog cancelled: nothing added.
    rig.dialogs.modelSteps.push_back([](designer::DialogModel&) -> INT_PTR { return IDCANCEL; });
    EXPECT_EQ(Import(0, FALSE, good), FALSE);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"|||"}));

    // Files that cannot be read: the message, FALSE, nothing added.
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {(folder / "missing.csv").string(), "が見つかりません。"},
        {File("a\x81\n", "bad.csv"), "UTF-8 でも Shift_JIS でもない"},
        // Neither waited on nor read without end.
        {Fifo("fifo.csv"), "を開けません。"},
        {"/dev/zero", "を開けません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes->Clear();
        boxes->Answer(IDOK);
        EXPECT_EQ(Import(0, FALSE, c.path), FALSE);
        ASSERT_EQ(boxes->Shown().size(), 1u);
        EXPECT_NE(boxes->Shown()[0].text.find(c.text), std::string::npos) << boxes->Shown()[0].text;
        EXPECT_EQ(ctrl().lastErrorText(), boxes->Shown()[0].text);
        EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"|||"}));
    }
}

// A CP932 file from a Windows program reads as the same text.
TEST_F(TextImport, Cp932FileReadsAsUtf8) {
    ctrl().put_DispMessage(FALSE);
    // 7,りんご,5,東京 in CP932.
    EXPECT_EQ(Import(0, FALSE, File("7,\x82\xe8\x82\xf1\x82\xb2,5,\x93\x8c\x8b\x9e\r\n")), TRUE);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"7|りんご|5|東京"}));
}

}  // namespace

// A field holding a NUL is refused whole, with a text that says so, never
// kept cut at the NUL; the other fields of the file come in as usual.
TEST_F(TextImport, FieldHoldingANulIsRefusedNotCut) {
    AcceptMatching();
    Answer(IDYES);
    KeepReport();
    const std::string file = std::string("1,a\0b,5,C1\n2,b,5,C2\n", 20);
    EXPECT_EQ(Import(0, FALSE, File(file)), TRUE);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"2|b|5|C2"}));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0],
              "1 番目のレコードにエラーがあります。2 番目の列のデータに NUL 文字（文字コード "
              "0）が含まれています。\nエラーをスキップしますか？");
    EXPECT_EQ(report,
              "1 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。");
}
