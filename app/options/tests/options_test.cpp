// The options pages over the real control (connected through the recording
// data object or not) and the application's settings records, with
// scripted sheets and boxes; the sheet on screen offscreen, leaving a
// picture of every page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/options/options.h"
#include "app/output/outputviews.h"
#include "app/recent/recentfiles.h"
#include "app/settings/profile.h"
#include "app/startup/files.h"
#include "app/startup/vantorapp.h"
#include "dialogs/qtviews.h"
#include "filestest.h"
#include "testsupport/tempfolder.h"

namespace {

using namespace app;

// Each test builds a fresh rig_ control, settings profile and app, and installs a scripted dialog
// runner for its lifetime. Members are constructed in declaration order, so profile_ exists before
// app_ is built on it, and runner_ exists before the constructor body installs it.
class Options : public ::testing::Test {
  protected:
    // Installs runner_ so that modal dialogs opened during a test receive its scripts. The
    // destructor resets the runner to null, so one fixture's script cannot carry into the next
    // test.
    Options() { SetDialogRunner(runner_); }
    ~Options() override { SetDialogRunner(nullptr); }
    // Points at the fixture's own rig. Pages built on it share rig_'s record of message boxes,
    // which later checks read through rig_.Boxes().
    _DVantor* control() { return &rig_.ctrl(); }
    // Only BST_CHECKED counts as on, so any other check state reads as off.
    static bool On(CQorModal& page, int id) { return page.Item(id).check == BST_CHECKED; }

    filestest::Control rig_;
    CProfile profile_;
    CVantorApp app_{profile_};
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
};

// What the general page offers follows the connection, the control's kind
// and the settings' permission for a fixed connection.
TEST_F(Options, GeneralPageEnablingFollowsTheConnectionAndTheKind) {
    // enableFix is the settings' permission passed to SetEnableFixConnect, and fixed is the value
    // put into the control's FixConnect. The three bools are the expected state of the fix
    // checkbox and the classic item after OnInitDialog.
    struct Case {
        const char* what;
        bool connect;
        SHORT kind;
        int enableFix;
        LONG fixed;
        bool fixShown, fixEnabled, classicEnabled;
    };
    // Read together, the rows say this. The fix box is enabled only when the control is connected
    // or already fixed. It is hidden for DB_ODBC or when the setting is 0. Classic is disabled
    // only when connected.
    const Case cases[] = {
        {"not connected, not fixed", false, DB_DB2, 1, 0, true, false, true},
        {"not connected, fixed: it can be dropped", false, DB_DB2, 1, 1, true, true, true},
        {"connected", true, DB_DB2, 1, 0, true, true, false},
        {"ODBC hides the fixed connection", false, DB_ODBC, 1, 0, false, false, true},
        {"not allowed by the settings", false, DB_DB2, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filestest::Control rig(c.kind);
        if (c.connect) {
            ASSERT_TRUE(rig.Connect("SALES"));
        }
        rig.ctrl().put_FixConnect(c.fixed);
        app_.general.SetEnableFixConnect(c.enableFix);
        COptionGeneralPage page(&rig.ctrl(), app_);
        // Enabling is decided in OnInitDialog. The connection, FixConnect and the setting must
        // therefore all be in place before this call.
        page.OnInitDialog();
        EXPECT_EQ(page.Item(IDC_OPT_FIX_CONNECT).visible, c.fixShown);
        // A hidden fix box has no expected enabled state, so it is checked only when shown.
        if (c.fixShown) {
            EXPECT_EQ(page.Item(IDC_OPT_FIX_CONNECT).enabled, c.fixEnabled);
        }
        EXPECT_EQ(page.Item(IDC_OPT_CLASSIC).enabled, c.classicEnabled);
        // The ribbon item stays hidden in every row.
        EXPECT_FALSE(page.Item(IDC_OPT_RIBBON).visible);
    }
}

// The recent-file count takes 1 to 16 (0 is refused like 17, the message
// naming the range); the fetch unit's spin reaches 999999 and stops there.
TEST_F(Options, RecentFileCountAndFetchUnitAreCheckedOnLeaving) {
    struct Case {
        const char* mru;
        bool accepted;
    };
    // 17 and 0 fall just outside 1 to 16, and "x" is not a number. 16 and 1 are the two accepted
    // bounds.
    const Case cases[] = {{"17", false}, {"0", false}, {"x", false}, {"16", true}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mru);
        // rig_ lives across all rows. An accepted row expecting no boxes after a refused row only
        // holds if Boxes returns just the messages shown since the previous call.
        COptionGeneralPage page(control(), app_);
        page.OnInitDialog();
        page.OnItemText(IDC_OPT_MRU_COUNT, c.mru);
        // A refusal returns FALSE, shows exactly one box and puts focus back on the count field,
        // so the user lands on the bad value.
        EXPECT_EQ(page.OnKillActive(), c.accepted ? TRUE : FALSE);
        const auto boxes = rig_.Boxes();
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{
                                 "最近使った一覧で表示するファイル数は 1～ 16の範囲です。"});
            EXPECT_EQ(page.GetFocusId(), IDC_OPT_MRU_COUNT);
        }
    }

    // A fresh page for the spin checks, so the last row's count text plays no part here.
    COptionGeneralPage page(control(), app_);
    page.OnInitDialog();
    page.OnItemText(IDC_OPT_FETCH_UNIT, "999998");
    page.OnFetchSpin(+1);
    EXPECT_EQ(page.Item(IDC_OPT_FETCH_UNIT).text, "999999");
    page.OnFetchSpin(+1);
    EXPECT_EQ(page.Item(IDC_OPT_FETCH_UNIT).text, "999999");
    page.OnItemText(IDC_OPT_FETCH_UNIT, "1");
    page.OnFetchSpin(-1);
    EXPECT_EQ(page.Item(IDC_OPT_FETCH_UNIT).text, "1");
    // The field's text when OK runs is what gets written. The spin results above are discarded,
    // and this line sets the value the control receives.
    page.OnItemText(IDC_OPT_FETCH_UNIT, "999999");
    // The lists of this run take the new count on OK.
    app_.MruManager().AddList(kRecentCommandFileBase, kRecentFileSection, kRecentEntryFormat,
                              IsCommandFilePath, 7, TRUE, kRecentDisplayLength, 0);
    // 12 lies inside 1 to 16. The list added just above with 7 entries must end at 12 after OK.
    page.OnItemText(IDC_OPT_MRU_COUNT, "12");
    // A single click on the read-only box, which the check at the end expects to read 1 in the
    // settings.
    page.OnItemClicked(IDC_OPT_READ_ONLY);
    ASSERT_TRUE(page.OnKillActive());
    // OnOK runs only after OnKillActive has accepted the page, the same order a sheet uses. It
    // writes the fetch count to the control and the MRU count to both the settings and this run's
    // lists.
    page.OnOK();
    LONG fetch = 0;
    rig_.ctrl().get_NoticeFetchCount(&fetch);
    EXPECT_EQ(fetch, 999999);
    EXPECT_EQ(app_.general.GetMRUCount(), 12);
    EXPECT_EQ(app_.GetRecentCommandFileCount(), 12);
    EXPECT_EQ(app_.general.GetAlwaysReadOnly(), 1);
}

// The folder's browse opens on the stored folder with the page's caption
// and prompt; a chosen folder marks the page changed and is stored on OK, a
// cancelled browse leaves folder and page as they were.
TEST_F(Options, TheFolderBrowseStartsAtTheStoredFolderAndStoresOnlyAChosenOne) {
    // Both folders are created on disk so that the browse dialog has a real directory to open on
    // and a real one to select.
    testsupport::TempFolder dir;
    const std::string before = (dir / "before").string();
    const std::string chosen = (dir / "chosen").string();
    std::filesystem::create_directories(before);
    std::filesystem::create_directories(chosen);
    struct Case {
        const char* what;
        bool accept;
        // A reference to before or chosen. Both outlive the cases array, so the reference stays
        // valid through the loop.
        const std::string& stored;
    };
    const Case cases[] = {{"cancelled", false, before}, {"chosen", true, chosen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored folder is reset each row, so every row starts from before whatever the
        // previous row wrote.
        app_.general.SetDefaultFolder(before);
        COptionGeneralPage page(control(), app_);
        page.OnInitDialog();
        QString title, prompt, shown;
        // The zero-delay timer fires once the browse dialog's modal loop is running. The lambda
        // then reads the live dialog's caption, prompt label and starting directory before
        // accepting or rejecting it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            title = d->windowTitle();
            prompt = d->findChild<QLabel*>("prompt")->text();
            shown = d->directory().absolutePath();
            // Rejecting leaves the captured values set and the folder field untouched.
            if (!c.accept) return d->reject();
            d->selectFile(QString::fromStdString(chosen));
            // Calls accept through QDialog's public interface. Since accept is virtual, the file
            // dialog's own override still runs and takes the selected file.
            static_cast<QDialog*>(d)->accept();
        });
        // This blocks in the browse's modal loop until the timer lambda closes the dialog, so the
        // captured strings are filled when the checks below run.
        page.OnItemClicked(IDC_OPT_FOLDER_BROWSE);
        EXPECT_EQ(title.toStdString(), "フォルダの参照");
        EXPECT_EQ(prompt.toStdString(), "標準のフォルダを選んでください。");
        EXPECT_EQ(shown.toStdString(), before);
        EXPECT_EQ(page.Item(IDC_OPT_FOLDER).text, c.stored);
        // Only an accepted browse marks the page modified.
        EXPECT_EQ(page.IsModified(), c.accept);
        ASSERT_TRUE(page.OnKillActive());
        page.OnOK();
        // In the cancelled row the setting still holds before after OK, because nothing was
        // chosen.
        EXPECT_EQ(app_.general.GetDefaultFolder(), c.stored);
    }
}

// The database radios give the control its kind and the settings theirs;
// SQL Server reaches only the settings, a stored kind without a radio shows
// as the first.
TEST_F(Options, ConnectPageGivesTheKindToTheControlAndTheSettings) {
    // shownIndex is the radio expected checked after OnInitDialog. controlKind and storedAfter are
    // the kinds expected from the control and the settings after OK.
    struct Case {
        const char* what;
        int stored;  // the settings' kind before
        int radio;   // -1: none clicked
        int shownIndex;
        SHORT controlKind;
        int storedAfter;
    };
    // Tracing the rows: stored 5 shows radio 4, and stored 1 shows radio 0. Stored 8 has no radio,
    // so radio 0 shows and OK writes kind 1 to both the control and the settings. Radio 6 writes 7
    // to the settings only.
    const Case cases[] = {
        {"Oracle", 5, 0, 4, 1, 1},
        {"NEC", 5, 1, 4, 2, 2},
        {"ODBC", 1, 4, 0, 5, 5},
        {"SQL Server keeps the control's kind", 5, 6, 4, DB_DB2, 7},
        {"no radio for 8", 8, -1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh DB_DB2 rig per row lets the radio-6 row prove the control's kind stays DB_DB2.
        filestest::Control rig(DB_DB2);
        app_.SetConnectDBKind(c.stored);
        COptionConnectPage page(&rig.ctrl(), app_);
        page.OnInitDialog();
        EXPECT_TRUE(On(page, IDC_OPT_DB_FIRST + c.shownIndex));
        // The radio at kWebServiceIndex is hidden at init in every row.
        EXPECT_FALSE(page.Item(IDC_OPT_DB_FIRST + kWebServiceIndex).visible);
        if (c.radio >= 0) page.OnItemClicked(IDC_OPT_DB_FIRST + c.radio);
        for (int i = 0; i < kOptionDbRadios; ++i) {
            // Exactly one radio is on: the clicked one, or the shown one when none was clicked.
            EXPECT_EQ(On(page, IDC_OPT_DB_FIRST + i), i == (c.radio >= 0 ? c.radio : c.shownIndex));
        }
        ASSERT_TRUE(page.OnKillActive());
        page.OnOK();
        SHORT kind = 0;
        rig.ctrl().get_DBKind(&kind);
        EXPECT_EQ(kind, c.controlKind);
        EXPECT_EQ(app_.GetConnectDBKind(), c.storedAfter);
    }
}

TEST_F(Options, TheWebServiceNeedsAnAddress) {
    // The Java web-service connection stored, the web service off: leaving
    // the page turns it on and asks for the address.
    app_.SetConnectDBKind(6);
    // Built on rig_, so the boxes it shows are read back through rig_.Boxes().
    COptionConnectPage page(control(), app_);
    page.OnInitDialog();
    EXPECT_FALSE(On(page, IDC_OPT_WEB_SERVICE));
    EXPECT_FALSE(page.Item(IDC_OPT_URI).enabled);
    // The first refusal does more than complain. It turns the web-service box on, enables the URI
    // field and moves focus there, as the next checks show.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{"「Java Webサービス接続」を選択した場合、"
                                                     "WebサービスURIを設定しなければなりません。"});
    EXPECT_TRUE(On(page, IDC_OPT_WEB_SERVICE));
    EXPECT_TRUE(page.Item(IDC_OPT_URI).enabled);
    EXPECT_EQ(page.GetFocusId(), IDC_OPT_URI);
    // Now on, but blank.
    page.OnItemText(IDC_OPT_URI, "   ");
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{"URIが指定されていません。"});
    // An address: kept in the history, written trimmed; the control runs on
    // ODBC's kind, the settings hold 6.
    page.OnItemText(IDC_OPT_URI, " http://svc.example/q ");
    // The history takes the text exactly as typed, with its spaces. Trimming happens only when the
    // value is written to the control on OK.
    page.OnItemClicked(IDC_OPT_URI_ADD);
    EXPECT_EQ(app_.connect.GetWebUriEntry(), " http://svc.example/q ");
    ASSERT_TRUE(page.OnKillActive());
    page.OnOK();
    BSTR uri;
    rig_.ctrl().get_WebService(&uri);
    EXPECT_EQ(uri.str(), "http://svc.example/q");
    SHORT kind = 0;
    rig_.ctrl().get_DBKind(&kind);
    // The control receives kind 5, the same kind radio 4 gives, while the settings keep 6.
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(app_.GetConnectDBKind(), 6);
}

TEST_F(Options, ConnectedTheDatabaseChoiceIsLocked) {
    // Connected through rig_ before the page is built, because locking is decided in OnInitDialog.
    ASSERT_TRUE(rig_.Connect("SALES"));
    COptionConnectPage page(control(), app_);
    page.OnInitDialog();
    for (int i = 0; i < kOptionDbRadios; ++i)
        EXPECT_FALSE(page.Item(IDC_OPT_DB_FIRST + i).enabled) << i;
    // These four items are locked along with every database radio.
    for (int id : {IDC_OPT_DEFAULTS, IDC_OPT_WEB_SERVICE, IDC_OPT_SQL92, IDC_OPT_URI})
        EXPECT_FALSE(page.Item(id).enabled) << id;
}

// The record page hides what the module or NEC lacks and writes only what
// it shows.
TEST_F(Options, ResultPageHidesAndWritesByModuleAndKind) {
    // copyShown and nullShown are the expected visibility of the copy-previous and check-null
    // items.
    struct Case {
        const char* what;
        BOOL searchOnly;
        SHORT kind;
        bool copyShown, nullShown;
    };
    // DB_NEC hides only check-null. The search-only module hides both items.
    const Case cases[] = {
        {"full module", FALSE, DB_DB2, true, true},
        {"NEC", FALSE, DB_NEC, true, false},
        {"search-only module", TRUE, DB_DB2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filestest::Control rig(c.kind);
        app_.m_bSearchOnlyModule = c.searchOnly;
        // CopyPrev starts FALSE and CheckNull starts TRUE. One click on each flips them, so the
        // values read back show which clicks were written.
        rig.ctrl().put_CopyPrevRecord(FALSE);
        rig.ctrl().put_CheckNull(TRUE);
        COptionResultPage page(&rig.ctrl(), app_);
        page.OnInitDialog();
        EXPECT_FALSE(page.Item(IDC_OPT_THOUSANDS).visible);
        EXPECT_EQ(page.Item(IDC_OPT_COPY_PREV).visible, c.copyShown);
        EXPECT_EQ(page.Item(IDC_OPT_CHECK_NULL).visible, c.nullShown);
        // Clicks go to hidden items too. The checks below show a hidden item's value is not
        // written: copy stays FALSE and null stays TRUE unless the item is shown.
        page.OnItemClicked(IDC_OPT_COPY_PREV);
        page.OnItemClicked(IDC_OPT_CHECK_NULL);
        // Width and cursor rule are shown in every row, so 1 and 2 are written in every row.
        page.OnItemClicked(IDC_OPT_WIDTH_ACTUAL);
        page.OnItemSelChange(IDC_OPT_CURSOR_RULE, 2);
        // OK is called without OnKillActive, so this page's write does not depend on a prior
        // validation pass.
        page.OnOK();
        LONG copy = 0, null = 0;
        SHORT width = 0, rule = 0;
        rig.ctrl().get_CopyPrevRecord(&copy);
        rig.ctrl().get_CheckNull(&null);
        rig.ctrl().get_SheetColumnWidth(&width);
        rig.ctrl().get_SheetCursorRule(&rule);
        EXPECT_EQ(copy != FALSE, c.copyShown);
        EXPECT_EQ(null == FALSE, c.nullShown);
        EXPECT_EQ(width, 1);
        EXPECT_EQ(rule, 2);
    }
    // Always reached, because the loop's checks are EXPECTs, which do not leave the test on
    // failure.
    app_.m_bSearchOnlyModule = FALSE;
}

// The output page opens on the stored destination's panel and takes only
// the chosen destination's values into the settings.
TEST_F(Options, OutputPageShowsTheStoredDestinationAndTakesTheChosenOne) {
    // The page writes back into app_.output, as the checks after OnOK read their results there.
    app_.output.kind = kOutputFile;
    app_.output.fileName = "/tmp/rows.csv";
    app_.output.cpShowColumnName = TRUE;
    COptionOutputPage page(control(), app_.output);
    page.OnInitDialog();
    // Each panel's visibility is read from its item 0. The vector index is the panel, which is
    // also the destination selection.
    auto shown = [&page] {
        std::vector<bool> v;
        for (int i = 0; i < 4; ++i) v.push_back(page.Panel(i)->Item(0).visible);
        return v;
    };
    EXPECT_EQ(page.Item(IDC_OPT_DESTINATION).sel, kOutputFile);
    // kOutputFile selects panel 2, so exactly that panel shows at open.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(static_cast<COutputFileDlg*>(page.Panel(2))->FileName(), "/tmp/rows.csv");
    EXPECT_FALSE(page.IsModified());
    // A change inside a panel changes the page.
    page.Panel(3)->OnItemClicked(IDC_OUT_COLUMN_NAME);
    EXPECT_TRUE(page.IsModified());
    // Switching to kOutputClipboard hides the file panel and shows panel 3.
    page.OnItemSelChange(IDC_OPT_DESTINATION, kOutputClipboard);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
    page.OnOK();
    EXPECT_EQ(app_.output.kind, kOutputClipboard);
    EXPECT_FALSE(app_.output.cpShowColumnName);
    // The file name survives unchanged. The file panel's values are not taken once another
    // destination is chosen.
    EXPECT_EQ(app_.output.fileName, "/tmp/rows.csv");
}

// The detail page opens on the dialog of the effective kind; connected, the
// NEC dialog writes only the number optimisation.
TEST_F(Options, DetailPageShowsTheKindsDialogAndNecConnectedWritesOnlyOptimizeNumber) {
    struct Case {
        int kind;
        int shown;  // -1: none
    };
    // Kinds 2, 1 and 5 each open one dialog. Kinds 4 and 7 open none, and the kind selection reads
    // -1.
    for (const Case& c : {Case{2, kDetailNec}, Case{1, kDetailOracle}, Case{5, kDetailOdbc},
                          Case{4, -1}, Case{7, -1}}) {
        SCOPED_TRACE(c.kind);
        COptionDetailAllPage page(control(), app_, nullptr);
        // The kind must be set before OnInitDialog, which chooses the dialog from it.
        page.SetDbKind(c.kind);
        page.OnInitDialog();
        EXPECT_EQ(page.Item(IDC_OPT_DETAIL_KIND).sel, c.shown);
        for (int i = 0; i < kDetailDialogs; ++i)
            EXPECT_EQ(page.Dialog(i)->Item(0).visible, i == c.shown) << i;
    }

    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        filestest::Control rig(DB_NEC);
        if (connected) {
            ASSERT_TRUE(rig.Connect("SALES"));
        }
        // All three start on, and one click on each turns it off. While connected, explain and
        // sort are disabled, so their clicks are not written and both stay on. Optimize is written
        // off in both passes.
        rig.ctrl().put_OptimizeNumber(TRUE);
        rig.ctrl().put_DispExplanation(TRUE);
        rig.ctrl().put_SortTree(TRUE);
        COptionDetailAllPage page(&rig.ctrl(), app_, nullptr);
        page.SetDbKind(2);
        page.OnInitDialog();
        COptionDetailBaseDlg& nec = *page.Dialog(kDetailNec);
        EXPECT_EQ(nec.Item(IDC_OPT_NEC_EXPLAIN).enabled, !connected);
        EXPECT_EQ(nec.Item(IDC_OPT_NEC_SORT).enabled, !connected);
        for (int id : {IDC_OPT_NEC_OPTIMIZE, IDC_OPT_NEC_EXPLAIN, IDC_OPT_NEC_SORT})
            nec.OnItemClicked(id);
        EXPECT_TRUE(page.IsModified());
        ASSERT_TRUE(page.OnKillActive());
        page.OnOK();
        LONG optimize = 0, explain = 0, sort = 0;
        rig.ctrl().get_OptimizeNumber(&optimize);
        rig.ctrl().get_DispExplanation(&explain);
        rig.ctrl().get_SortTree(&sort);
        EXPECT_FALSE(optimize);
        EXPECT_EQ(explain != FALSE, connected);
        EXPECT_EQ(sort != FALSE, connected);
        EXPECT_EQ(app_.nec.GetOptimizeNum(), 0);
    }
}

// Two things of the machine's set-up: with a managing server the NEC
// explanation is always on (checked, locked, and written so), and a control
// that ignores remembered connections hides the automatic join.
TEST_F(Options, AManagingServerForcesTheExplanationAndIgnoredMemoryHidesAutoJoin) {
    // The server file is written into rig_'s module folder before managed is built. managed then
    // copies server settings to the machine before loading, the order needed for GetManagingServer
    // to report users1.
    std::ofstream(rig_.folder.module() / "userman.ini") << "[Server]\nManagingServer=users1\n";
    CVantorApp managed(profile_);
    managed.CopyServerSettingsToMachine();
    managed.LoadSettings();
    ASSERT_EQ(managed.GetManagingServer(), "users1");
    for (CVantorApp* app : {&app_, &managed}) {
        const bool forced = app == &managed;
        SCOPED_TRACE(forced);
        // The explanation is reset off on each pass, so the managed pass must turn it on by
        // itself.
        rig_.ctrl().put_DispExplanation(FALSE);
        COptionDetailAllPage page(control(), *app, nullptr);
        page.SetDbKind(2);
        page.OnInitDialog();
        COptionDetailBaseDlg& nec = *page.Dialog(kDetailNec);
        EXPECT_EQ(On(nec, IDC_OPT_NEC_EXPLAIN), forced);
        EXPECT_EQ(nec.Item(IDC_OPT_NEC_EXPLAIN).enabled, !forced);
        // No click is made. OnOK still writes the forced value for the managed app and off for
        // app_.
        page.OnOK();
        LONG explain = -1;
        rig_.ctrl().get_DispExplanation(&explain);
        EXPECT_EQ(explain != FALSE, forced);
    }

    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        // The file is rewritten before each pass's DesignerRig is built and initialised, so each
        // rig reads its own IgnoreMemoryConnect value.
        std::ofstream(rig_.folder.module() / "AliasInfo.ini")
            << "[Connect]\nIgnoreMemoryConnect=" << (ignore ? 1 : 0) << "\n";
        designertest::DesignerRig rig;
        ASSERT_EQ(rig.Initialize(), S_OK);
        COptionGeneralPage page(&rig.ctrl(), app_);
        page.OnInitDialog();
        EXPECT_EQ(page.Item(IDC_OPT_AUTO_JOIN).visible, !ignore);
    }
}

// NEC changed, then ODBC chosen: OK applies the ODBC dialog only; its
// time-outs take 0 to 9999 seconds.
TEST_F(Options, DetailPageAppliesOnlyTheChosenDialogAndChecksTheTimeOuts) {
    // Optimize starts on. The NEC click below would turn it off, but ODBC is chosen afterwards, so
    // the final check expects it still on.
    rig_.ctrl().put_OptimizeNumber(TRUE);
    COptionDetailAllPage page(control(), app_, nullptr);
    page.SetDbKind(2);
    page.OnInitDialog();
    page.Dialog(kDetailNec)->OnItemClicked(IDC_OPT_NEC_OPTIMIZE);
    page.OnItemSelChange(IDC_OPT_DETAIL_KIND, kDetailOdbc);
    COptionDetailBaseDlg& odbc = *page.Dialog(kDetailOdbc);
    // Above 9999, negative, empty and fractional values are each refused. Each refusal shows the
    // time message and returns focus to the query field.
    for (const char* bad : {"10000", "-1", "", "1.5"}) {
        odbc.OnItemText(IDC_OPT_ODBC_QUERY, bad);
        EXPECT_FALSE(page.OnKillActive()) << bad;
        EXPECT_EQ(rig_.Boxes(),
                  std::vector<std::string>{"時間は 0～9999秒の範囲で設定してください。"});
        EXPECT_EQ(odbc.GetFocusId(), IDC_OPT_ODBC_QUERY);
    }
    odbc.OnItemText(IDC_OPT_ODBC_QUERY, "9999");
    // 9999 and 0 are the accepted bounds.
    odbc.OnItemText(IDC_OPT_ODBC_CONNECT, "0");
    ASSERT_TRUE(page.OnKillActive());
    page.OnOK();
    LONG optimize = 0;
    // connect starts at -1, so reading 0 proves the control received the written value.
    SHORT query = 0, connect = -1;
    rig_.ctrl().get_OptimizeNumber(&optimize);
    rig_.ctrl().get_QueryTimeOut(&query);
    rig_.ctrl().get_ConnectTimeOut(&connect);
    EXPECT_TRUE(optimize);
    EXPECT_EQ(query, 9999);
    EXPECT_EQ(connect, 0);
}

// The Oracle formats: delete needs a selection and a second entry; a new
// format comes from the date-format dialog; OK gives the list to the
// settings and the chosen default to the control.
TEST_F(Options, OracleFormatsKeepAtLeastOneEntry) {
    // A single format, so delete must stay disabled even when that entry is selected.
    app_.oracle.GetDateFormats() = {"YYYY/MM/DD"};
    COptionDetailAllPage page(control(), app_, nullptr);
    page.SetDbKind(1);
    page.OnInitDialog();
    COptionDetailBaseDlg& oracle = *page.Dialog(kDetailOracle);
    EXPECT_FALSE(oracle.Item(IDC_OPT_ORA_DELETE).enabled);
    oracle.OnItemSelChange(IDC_OPT_ORA_FORMATS, 0);
    EXPECT_FALSE(oracle.Item(IDC_OPT_ORA_DELETE).enabled);
    EXPECT_TRUE(oracle.Item(IDC_OPT_ORA_CHANGE).enabled);
    // Answers the next modal dialog. It checks the template, types a padded format into item 1222
    // and presses OK. The list below shows the format with its spaces trimmed.
    runner_->Script([](CQorModal& d) {
        EXPECT_EQ(d.GetTemplateId(), 313u);
        d.OnItemText(1222, " YY-MM-DD ");
        d.OnOK();
    });
    oracle.OnItemClicked(IDC_OPT_ORA_ADD);
    EXPECT_EQ(oracle.Item(IDC_OPT_ORA_FORMATS).list,
              (std::vector<std::string>{"YYYY/MM/DD", "YY-MM-DD"}));
    EXPECT_TRUE(oracle.Item(IDC_OPT_ORA_DELETE).enabled);
    // Entry 1 becomes the default before entry 0 is deleted. With one entry left, delete is
    // disabled again.
    oracle.OnItemSelChange(IDC_OPT_ORA_FORMATS, 1);
    oracle.OnItemClicked(IDC_OPT_ORA_SET_DEFAULT);
    oracle.OnItemSelChange(IDC_OPT_ORA_FORMATS, 0);
    oracle.OnItemClicked(IDC_OPT_ORA_DELETE);
    EXPECT_FALSE(oracle.Item(IDC_OPT_ORA_DELETE).enabled);
    ASSERT_TRUE(page.OnKillActive());
    page.OnOK();
    EXPECT_EQ(app_.oracle.GetDateFormats(), std::vector<std::string>{"YY-MM-DD"});
    BSTR format;
    rig_.ctrl().get_DateFormat(&format);
    EXPECT_EQ(format.str(), "YY-MM-DD");
}

// Through the sheet: a page never opened writes nothing, and the next sheet
// opens on the page shown last.
TEST_F(Options, TheSheetWritesOnlyOpenedPagesAndReopensOnTheLastOne) {
    rig_.ctrl().put_SheetCursorRule(1);
    std::vector<std::string> captions;
    runner_->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        EXPECT_EQ(sheet.GetCaption(), "オプション");
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions.push_back(sheet.GetPage(i)->GetCaption());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // Changed behind the sheet: the record page, never opened, would
        // write its own value back.
        rig_.ctrl().put_SheetCursorRule(3);
        // Page 4, "接続" in the captions below, is opened here. Together with page 0, which is
        // active on open, these are the only pages opened.
        ASSERT_TRUE(sheet.SetActivePage(4));
        sheet.GetPage(4)->OnItemClicked(IDC_OPT_SQL92);
        sheet.OnOK();
    });
    COptionsSheet sheet(app_, control(), nullptr);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"全般", "レコード", "デザイン", "出力先", "接続", "詳細"}));
    SHORT rule = 0;
    rig_.ctrl().get_SheetCursorRule(&rule);
    // Still 3 after OK, so the record page, never opened, wrote nothing back.
    EXPECT_EQ(rule, 3);
    LONG sql92 = 0;
    rig_.ctrl().get_OuterJoinSQL92(&sql92);
    EXPECT_TRUE(sql92);
    // The remembered page is static and outlives the sheet, so the next sheet can start from it.
    EXPECT_EQ(COptionsSheet::RememberedPage(), IDD_OPTION_CONNECT);

    int start = -1;
    runner_->Script([&](CQorModal& m) {
        start = static_cast<CQorPropertySheet&>(m).GetActiveIndex();
        m.OnCancel();
    });
    EXPECT_EQ(COptionsSheet(app_, control(), nullptr).DoModal(), IDCANCEL);
    // The second sheet opens on index 4, the connect page shown last.
    EXPECT_EQ(start, 4);
    // Resets the static so that later tests open on the general page.
    COptionsSheet::RememberedPage() = IDD_OPTION_GENERAL;
}

TEST_F(Options, EveryPageOnScreen) {
    // Installs the Qt views, so DoModal shows real widgets offscreen instead of going to runner_.
    InstallQtDialogs();
    InstallOptionsViews();
    InstallOutputViews();
    std::vector<std::string> checked;
    // Fires once the sheet's modal loop is running and drives the sheet from inside it.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // The names follow the tab order, the same order as the captions checked in the sheet
        // test.
        const char* names[] = {"general", "result", "color", "output", "connect", "detail"};
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            // Each picture is saved as a PNG in the working directory, and a failed save fails the
            // check.
            EXPECT_TRUE(d->grab().save(QString("app_options_%1.png").arg(names[i])));
            if (i == 5) {
                auto* kind = d->findChild<QComboBox*>(QString::number(IDC_OPT_DETAIL_KIND));
                ASSERT_NE(kind, nullptr);
                const char* dialogs[] = {"nec", "oracle", "odbc"};
                for (int k = 0; k < kDetailDialogs; ++k) {
                    kind->setCurrentIndex(k);
                    // setCurrentIndex does not emit activated, which Qt raises only on user
                    // interaction. The signal is emitted by hand so that the page switches its
                    // dialog.
                    Q_EMIT kind->activated(k);
                    QApplication::processEvents();
                    EXPECT_TRUE(
                        d->grab().save(QString("app_options_detail_%1.png").arg(dialogs[k])));
                }
            }
            // Only tab 3, the output page, has destination panels to picture.
            if (i != 3) continue;
            // Each destination's panel in its place.
            auto* destination = d->findChild<QComboBox*>(QString::number(IDC_OPT_DESTINATION));
            ASSERT_NE(destination, nullptr);
            const char* panels[] = {"display", "application", "file", "clipboard"};
            for (int p = 0; p < 4; ++p) {
                destination->setCurrentIndex(p);
                Q_EMIT destination->activated(p);
                QApplication::processEvents();
                EXPECT_TRUE(d->grab().save(QString("app_options_output_%1.png").arg(panels[p])));
            }
        }
        // A radio clicked on screen reaches the page and the others go off.
        tabs->setCurrentIndex(4);
        QWidget* connect = tabs->currentWidget();
        if (auto* oracle = connect->findChild<QRadioButton*>(QString::number(IDC_OPT_DB_FIRST))) {
            oracle->click();
            for (auto* radio : connect->findChildren<QRadioButton*>()) {
                if (radio->isChecked()) checked.push_back(radio->objectName().toStdString());
            }
        }
        for (auto* b : d->findChildren<QAbstractButton*>("2")) b->click();
    });
    EXPECT_EQ(COptionsSheet(app_, control(), nullptr).DoModal(), IDCANCEL);
    // After the click on screen, only one radio in the page remains checked, and it has this
    // object name.
    EXPECT_EQ(checked, std::vector<std::string>{"1358"});
    // Reinstalls runner_ as the dialog runner, as the fixture's constructor did.
    SetDialogRunner(runner_);
    COptionsSheet::RememberedPage() = IDD_OPTION_GENERAL;
}

}  // namespace
