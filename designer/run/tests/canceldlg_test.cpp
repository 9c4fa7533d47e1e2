// The progress dialog's model, and the dialog over a fetch on the
// user-interface thread: its Cancel stops the fetch, the end closes it.
#include "runtest.h"

namespace {

using runtest::CallLog;
using runtest::Control;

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
        designer::CCancelDlg dlg(nullptr);
        dlg.SetKind(k.kind);
        dlg.SetQuiet(k.quiet);
        dlg.Create();
        EXPECT_TRUE(dlg.IsOpen());
        EXPECT_EQ(dlg.caption(), k.caption);
        EXPECT_EQ(dlg.text(), k.text);
        dlg.SetOutputText();
        EXPECT_EQ(dlg.text(), k.output);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsOpen());
    }
}

// NoticeFetchCount 0 fetches on this thread under the dialog.
TEST(CancelDialog, CancelStopsTheFetchAndTheEndClosesTheDialog) {
    struct Case {
        const char* name;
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
        c.rig.pump.onPump = [&] {
            auto* dlg = c.ctrl().progressDialog();
            ASSERT_NE(dlg, nullptr);
            seenOpen = seenOpen || dlg->IsOpen();
            if (k.cancelAt && c.rig.data->fetched == k.cancelAt && dlg->IsOpen()) dlg->OnCancel();
        };
        ASSERT_TRUE(c.ctrl().StartFetch());
        EXPECT_TRUE(seenOpen);
        EXPECT_EQ(c.ctrl().progressDialog(), nullptr);
        c.ctrl().fetchLoop().DeliverAll();
        const CallLog log = c.rig.Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), k.end);
        EXPECT_FALSE(c.ctrl().fetchLoop().IsCancelRequested());
        EXPECT_FALSE(c.ctrl().IsFetchBusy());
    }
}

}  // namespace
