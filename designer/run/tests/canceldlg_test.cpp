// The progress dialog's model, and the dialog over a fetch on the
// user-interface thread: its Cancel stops the fetch, the end closes it.
#include "runtest.h"

namespace {

using runtest::CallLog;
using runtest::Control;

// Each case builds a dialog with neither a fetch loop nor a view, so only the model's texts are
// checked. Kind and quiet are set before Create, and the caption and first line are expected to be
// in place once it has run.
TEST(CancelDialog, TextsByKind) {
    struct Case {
        designer::CCancelDlg::Kind kind;
        bool quiet;
        const char* caption;
        const char* text;
        const char* output;
    } cases[] = {
        {designer::CCancelDlg::kQuery, false, "検索中", "検索データを受信中です...",
         "検索データを出力中です..."},
        {designer::CCancelDlg::kQuery, true, "検索中", "検索データを受信中です...", ""},
        {designer::CCancelDlg::kExport, false, "エクスポート", "検索データを受信中です...",
         "検索データを出力中です..."},
        {designer::CCancelDlg::kImport, false, "インポート", "ファイルを読み込み中です...",
         "検索データを出力中です..."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.caption);
        // Both constructor arguments are null here. The dialog must still open, change its line
        // and close on OnOK without them.
        designer::CCancelDlg dlg(nullptr, nullptr);
        dlg.SetKind(k.kind);
        dlg.SetQuiet(k.quiet);
        dlg.Create();
        EXPECT_TRUE(dlg.IsOpen());
        EXPECT_EQ(dlg.caption(), k.caption);
        EXPECT_EQ(dlg.text(), k.text);
        // The quiet case expects an empty line here. Every other kind expects the same output line
        // whatever its caption, so import and export differ from a query only before this call.
        dlg.SetOutputText();
        EXPECT_EQ(dlg.text(), k.output);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsOpen());
    }
}

// The view follows the model: opened, its line, closed once, whichever way
// the dialog ends; a cancel after the end asks the work for nothing.
TEST(CancelDialog, ViewFollowsTheModel) {
    // Each view callback becomes one string, so a whole case's sequence is compared by a single
    // EXPECT_EQ.
    struct Log final : designer::CancelDlgView {
        std::vector<std::string> calls;
        void Opened(designer::CCancelDlg& d) override { calls.push_back("open " + d.caption()); }
        void TextChanged(designer::CCancelDlg& d) override { calls.push_back("text " + d.text()); }
        void Closed(designer::CCancelDlg&) override { calls.push_back("closed"); }
    };
    struct Case {
        const char* name;
        std::function<void(designer::CCancelDlg&)> act;
        std::vector<std::string> calls;
        bool cancelRequested;
    } cases[] = {
        {"end of the work, then a late cancel",
         [](designer::CCancelDlg& d) {
             d.SetOutputText();
             d.OnOK();
             // This OnCancel comes after OnOK has closed the dialog. It must add no entry and
             // leave the loop's request unset, and the SetOutputText after it adds no text line
             // either.
             d.OnCancel();
             d.SetOutputText();
         },
         {"open 検索中", "text 検索データを出力中です...", "closed"},
         false},
        {"cancel twice",
         [](designer::CCancelDlg& d) {
             // The second OnCancel finds the dialog already closed. The log still holds one
             // "closed", while the loop's request stays set from the first.
             d.OnCancel();
             d.OnCancel();
         },
         {"open 検索中", "closed"},
         true},
        {"model gone while open", [](designer::CCancelDlg&) {}, {"open 検索中", "closed"}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Control c;
        Log log;
        {
            designer::CCancelDlg dlg(&c.ctrl().fetchLoop(), nullptr);
            dlg.SetView(&log);
            dlg.Create();
            k.act(dlg);
            EXPECT_EQ(c.ctrl().fetchLoop().IsCancelRequested(), k.cancelRequested);
        }
        EXPECT_EQ(log.calls, k.calls);
        c.ctrl().fetchLoop().ClearCancel();
    }
}

// NoticeFetchCount 0 fetches on this thread under the dialog.
TEST(CancelDialog, CancelStopsTheFetchAndTheEndClosesTheDialog) {
    struct Case {
        const char* name;
        // The pump compares the fetched count against this value, and zero fails its first test.
        LONG cancelAt;  // 0: never
        const char* end;
    } cases[] = {{"cancelled at 1500", 1500, "event.FetchEnd(0,1500)"},
                 {"complete", 0, "event.FetchEnd(1,3000)"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Control c;
        c.rig.data->rows = 3000;
        c.ctrl().put_NoticeFetchCount(0);
        bool seenOpen = false;
        // Runs on each pump of the loop while the fetch runs under the dialog. seenOpen latches
        // once any pump saw it open.
        c.rig.pump.onPump = [&] {
            auto* dlg = c.ctrl().progressDialog();
            ASSERT_NE(dlg, nullptr);
            seenOpen = seenOpen || dlg->IsOpen();
            // Only the dialog takes input while the loop runs.
            EXPECT_EQ(c.rig.busy.busyDepth, 1);
            // The cancel fires only when exactly 1500 records are fetched and the dialog is still
            // open, so it happens once. The end then reports completed 0 with those 1500 records.
            if (k.cancelAt && c.rig.data->fetched == k.cancelAt && dlg->IsOpen()) dlg->OnCancel();
        };
        ASSERT_TRUE(c.ctrl().StartFetch());
        EXPECT_TRUE(seenOpen);
        // Once StartFetch returns, the dialog is gone and both busy depths are back to zero.
        EXPECT_EQ(c.ctrl().progressDialog(), nullptr);
        EXPECT_EQ(c.rig.busy.busyDepth, 0);
        EXPECT_EQ(c.rig.busy.waitDepth, 0);
        // The end was queued rather than fired, so it appears in the log only after delivery. The
        // complete case reads all 3000 rows and ends with completed 1.
        c.ctrl().fetchLoop().DeliverAll();
        const CallLog log = c.rig.Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), k.end);
        EXPECT_FALSE(c.ctrl().fetchLoop().IsCancelRequested());
        EXPECT_FALSE(c.ctrl().IsFetchBusy());
    }
}

}  // namespace
