// The output panels, the application pages, the export dialogs and the HTML
// sheet over a real query designer control (no window) and real OutputInfo
// objects, with scripted dialogs, file choices and message boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/output/appdlgs.h"
#include "app/output/exportdlgs.h"
#include "app/output/htmlformat.h"
#include "app/output/outputcommon.h"
#include "app/output/outputdlgs.h"
#include "app/startup/files.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "designer/vantorctrl.h"
#include "shared/colorpicker.h"
#include "shared/comcall.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

// Creates a fresh output object through CoCreateInstance with its class id. A failed creation is
// only an expectation failure, so the test goes on with whatever pointer came back.
ComPtr<IOutputInfo> NewInfo() {
    ComPtr<IOutputInfo> info;
    EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &info), S_OK);
    return info;
}

// Calls any IOutputInfo getter through a member-function pointer, and T is deduced from the
// getter's out parameter. For example, Get(out, &IOutputInfo::get_Detail) reads the Detail value.
// The value starts value-initialised, so a getter that writes nothing gives zero.
template <class T>
T Get(IOutputInfo* o, HRESULT (IOutputInfo::*get)(T*)) {
    T v{};
    EXPECT_EQ((o->*get)(&v), S_OK);
    return v;
}

// Same as Get, but for getters that hand back a BSTR, which is turned into a std::string with
// str() so it can be compared with plain literals.
std::string Text(IOutputInfo* o, HRESULT (IOutputInfo::*get)(BSTR*)) {
    BSTR v;
    EXPECT_EQ((o->*get)(&v), S_OK);
    return v.str();
}

// Message boxes answered Yes for a question, OK otherwise, and kept.
class AnsweringBoxes : public ui::MessageBoxBackend {
  public:
    // Each box's text is appended in the order the boxes appear, so a test can compare the exact
    // sequence of messages. A type whose bits include all of MB_YESNO is answered IDYES, which
    // lets confirmations such as the delete of a user application go ahead.
    int Show(const ui::MessageBoxRequest& request) override {
        shown.push_back(request.text);
        return (request.type & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
    }
    // Every message box text seen since the last clear(). Tests clear it before each case that
    // counts messages.
    std::vector<std::string> shown;
};

// A control, scripted message boxes, dialogs and file choices, the settings
// in a temporary folder.
class Output : public ::testing::Test {
  protected:
    // The control must initialise with no neighbours before any dialog is built on it. ASSERT
    // stops the test here instead of running panels on a half-made control.
    void SetUp() override {
        ASSERT_EQ(control_->Initialize(designer::Neighbours{}), S_OK);
        control_->put_DispMessage(FALSE);
        // Message boxes and modal dialogs go to the scripted backends, so no real window ever
        // opens and every answer comes from the test.
        ui::SetMessageBoxBackend(boxes_);
        SetDialogRunner(runner_);
        // The file chooser records each request in asked_ and answers from the front of chosen_,
        // oldest first. When the queue is empty it cancels. For example, with chosen_ holding
        // {"/x/a.dat", 2}, one browse gets that path with filter index 2, and the next browse is
        // cancelled.
        SetOutputChoosers({[this](FileDialogModel& m) {
                               asked_.push_back(m);
                               if (chosen_.empty()) return INT_PTR(IDCANCEL);
                               m.chosenPath = chosen_.front().first;
                               m.chosenFilter = chosen_.front().second;
                               chosen_.erase(chosen_.begin());
                               return INT_PTR(IDOK);
                           },
                           {}});
    }
    // Runs after every test, even a failed one. It checks the dialog runner's Unexpected count and
    // then clears all three global backends, so later tests start with none installed.
    void TearDown() override {
        EXPECT_EQ(runner_->Unexpected(), 0);
        ui::SetMessageBoxBackend(nullptr);
        SetDialogRunner(nullptr);
        SetOutputChoosers({});
    }
    std::vector<std::string> Boxes() const { return boxes_->shown; }
    // The dialogs take the control through its _DVantor interface, so each test passes c() and not
    // the concrete class.
    _DVantor* c() { return control_.get(); }

    // Declared before control_, so the settings folders and the temporary folder exist before the
    // control is made and outlive it when members are destroyed in reverse order.
    testsupport::SettingsFolders folders_;
    testsupport::TempFolder temp_;
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    std::shared_ptr<AnsweringBoxes> boxes_ = std::make_shared<AnsweringBoxes>();
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    // Queued answers for the file chooser: the path to return and the filter index, used front
    // first.
    std::vector<std::pair<std::string, int>> chosen_;
    // A copy of each FileDialogModel the chooser was given, so tests can check the title, filters
    // and start filter.
    std::vector<FileDialogModel> asked_;
};

// ---- file and clipboard panels

TEST_F(Output, FileAndClipboardPanelsReadAndWriteEveryDetail) {
    // One row per stored Detail code: what the file panel loads and what each panel writes back.
    struct Case {
        int detail;
        int format;     // the radio loaded
        int savedFile;  // Detail written back by the file panel
        int savedClip;  // ... and by the clipboard panel, whose format stays for unknown codes
    };
    // Codes 0 to 4 load as CSV, 5 as HTML, 6 as text and 7 as XML. The unknown code 9 loads with
    // the XML radio, is saved as 7 by the file panel and as 0 by the clipboard panel.
    const Case cases[] = {
        {0, kFormatCsv, 0, 0},  {1, kFormatCsv, 1, 1}, {2, kFormatCsv, 2, 2},
        {3, kFormatCsv, 3, 3},  {4, kFormatCsv, 4, 4}, {5, kFormatHtml, 5, 5},
        {6, kFormatText, 6, 6}, {7, kFormatXml, 7, 7}, {9, kFormatXml, 7, 0},
    };
    // Each case starts from new objects, with every flag TRUE, so the saved values show only what
    // the panels themselves do.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.detail);
        auto info = NewInfo();
        info->put_Detail(static_cast<OUTPUT_KIND>(k.detail));
        info->put_ColumnName(TRUE);
        info->put_Append(TRUE);
        info->put_ZeroSuppress(TRUE);
        info->put_FileName(BSTR("/tmp/out.csv"));
        COutputFileDlg file(c(), nullptr);
        // OnInitDialog comes before LoadFrom, so the controls that LoadFrom sets already exist.
        file.OnInitDialog();
        file.LoadFrom(info.get());
        EXPECT_EQ(file.GetFormat(), k.format);
        EXPECT_EQ(file.Item(kFormatRadios[k.format]).check, BST_CHECKED);
        // XML's ColumnName is the attributes flag.
        const bool xml = k.detail == 7 || k.detail == 9;
        // Only code 7 ticks the attributes box. Code 9 shows XML but leaves attributes unticked.
        EXPECT_EQ(file.Item(IDC_OUT_ATTRIBUTES).check, xml && k.detail == 7 ? BST_CHECKED : 0);
        // For code 7 the loaded ColumnName went to the attributes box, so the column name box
        // stays clear. For code 9 it is ticked but disabled.
        EXPECT_EQ(file.Item(IDC_OUT_COLUMN_NAME).check, k.detail == 7 ? 0 : BST_CHECKED);
        EXPECT_EQ(file.Item(IDC_OUT_COLUMN_NAME).enabled, !xml);
        auto out = NewInfo();
        file.SaveTo(out.get());
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_Detail), k.savedFile);
        // For XML the written ColumnName comes from the attributes box. For code 7, attributes are
        // ticked, so 1 is written; for code 9, attributes are clear, so 0 is written even though
        // TRUE was loaded.
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ColumnName), k.detail == 9 ? 0 : 1);
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_Append), 1);
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ZeroSuppress), 1);
        EXPECT_EQ(Text(out.get(), &IOutputInfo::get_FileName), "/tmp/out.csv");

        COutputClipDlg clip(c(), nullptr);
        clip.OnInitDialog();
        clip.LoadFrom(info.get());
        auto clipOut = NewInfo();
        clip.SaveTo(clipOut.get());
        EXPECT_EQ(Get(clipOut.get(), &IOutputInfo::get_Detail), k.savedClip);
        // The clipboard panel has no append control at all, which is why Append is not checked for
        // it.
        EXPECT_FALSE(clip.FindItem(IDC_OUT_APPEND));
    }
}

TEST_F(Output, FormatChoiceEnablesItsControlsAndGivesTheNameItsExtension) {
    COutputFileDlg file(c(), nullptr);
    int changes = 0;
    // Counts only the output-changed notifications. Each match adds 1 because the bool converts to
    // 0 or 1.
    file.SetNotify([&](UINT message, UINT) { changes += message == WM_APP_OUTPUT_CHANGED; });
    file.OnInitDialog();
    file.OnItemText(IDC_OUT_FILE_NAME, "/data/sales.csv");
    // Append is switched on under the starting format, so the later steps show which formats clear
    // it and which keep it.
    file.OnItemClicked(IDC_OUT_APPEND);
    ASSERT_EQ(file.Item(IDC_OUT_APPEND).check, BST_CHECKED);
    struct Step {
        int radio;
        const char* name;
        bool append, csvList, formatButton, zero, attributes, columnName;
    };
    // Each radio swaps the extension of the typed name, going .csv to .txt to .htm to .xml and
    // back to .csv, and enables only that format's own controls.
    const Step steps[] = {
        {IDC_OUT_TEXT, "/data/sales.txt", true, false, false, true, false, true},
        {IDC_OUT_HTML, "/data/sales.htm", false, false, true, false, false, true},
        {IDC_OUT_XML, "/data/sales.xml", true, false, false, false, true, false},
        {IDC_OUT_CSV, "/data/sales.csv", true, true, false, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        file.OnItemClicked(s.radio);
        EXPECT_EQ(file.Item(IDC_OUT_FILE_NAME).text, s.name);
        EXPECT_EQ(file.Item(IDC_OUT_APPEND).enabled, s.append);
        EXPECT_EQ(file.Item(IDC_OUT_CSV_KIND).enabled, s.csvList);
        EXPECT_EQ(file.Item(IDC_OUT_FORMAT_BUTTON).enabled, s.formatButton);
        EXPECT_EQ(file.Item(IDC_OUT_ZERO_SUPPRESS).enabled, s.zero);
        EXPECT_EQ(file.Item(IDC_OUT_ATTRIBUTES).enabled, s.attributes);
        EXPECT_EQ(file.Item(IDC_OUT_COLUMN_NAME).enabled, s.columnName);
    }
    // HTML took the append box away; the text type and XML left it alone.
    EXPECT_EQ(file.Item(IDC_OUT_APPEND).check, BST_UNCHECKED);
    // Four radio clicks plus the append click, so at least five notifications. The exact count is
    // not fixed here.
    EXPECT_GE(changes, 5);

    // Losing the focus gives the checked format's extension; empty stays empty.
    file.OnItemText(IDC_OUT_FILE_NAME, "/data/report");
    // CSV was the last radio clicked, so the bare name "/data/report" gains ".csv".
    file.OnFileNameKillFocus();
    EXPECT_EQ(file.Item(IDC_OUT_FILE_NAME).text, "/data/report.csv");
    file.OnItemText(IDC_OUT_FILE_NAME, "");
    file.OnFileNameKillFocus();
    EXPECT_EQ(file.Item(IDC_OUT_FILE_NAME).text, "");

    // Each filter of the browse dialog gives its extension; all files keep
    // the checked format's (here text).
    file.OnItemClicked(IDC_OUT_TEXT);
    // Filters 0 to 3 force .csv, .htm, .txt and .xml whatever the chosen file ended in. Filter 4
    // keeps the checked format, which here is .txt.
    const std::pair<int, const char*> filters[] = {
        {0, "/x/a.csv"}, {1, "/x/a.htm"}, {2, "/x/a.txt"}, {3, "/x/a.xml"}, {4, "/x/a.txt"}};
    // Each browse uses up exactly one queued answer, and the chosen "a.dat" always has its
    // extension replaced.
    for (auto [filter, expected] : filters) {
        chosen_.push_back({"/x/a.dat", filter});
        file.OnItemClicked(IDC_OUT_BROWSE);
        EXPECT_EQ(file.Item(IDC_OUT_FILE_NAME).text, expected) << filter;
    }
    ASSERT_FALSE(asked_.empty());
    EXPECT_EQ(asked_.back().title, kSaveFileTitle);
    // The chooser opens on the filter that matches the checked format. There are five filters:
    // four formats plus all files.
    EXPECT_EQ(asked_.back().filterIndex, kFormatText);
    EXPECT_EQ(asked_.back().filters.size(), 5u);
    // Filter choices changed only the name, never the radio: after filter 3 (XML), filter 4 still
    // gave .txt, and text is still checked.
    EXPECT_EQ(file.Item(IDC_OUT_TEXT).check, BST_CHECKED);
}

TEST_F(Output, FileNameCheckOnATemporaryTree) {
    const fs::path root = temp_.path();
    // "plain" is a regular file, so any path that goes through it cannot become a folder.
    std::ofstream(root / "plain") << "x";
    struct Case {
        const char* what;
        std::string name;
        std::optional<std::string> message;  // none: accepted
        std::optional<fs::path> made;        // a folder the accepted check made
    };
    // Blank names and names with ':' or '*' are refused before any folder is made. A new chain
    // n1/n2 is created, and the blanks around that name are trimmed. An existing file is accepted.
    // A file in the middle of the path, or an unwritable parent, cannot become a folder.
    const Case cases[] = {
        {"blanks", "   ", std::string(kNoFileNameText), std::nullopt},
        {"colon", (root / "a:b.csv").string(), BadFileNameMessage(), std::nullopt},
        {"star", (root / "new" / "a*b.csv").string(), BadFileNameMessage(), std::nullopt},
        {"new chain", "  " + (root / "n1" / "n2" / "out.csv").string() + " ", std::nullopt,
         root / "n1" / "n2"},
        {"existing file", (root / "plain").string(), std::nullopt, std::nullopt},
        {"file in the path", (root / "plain" / "sub" / "out.csv").string(),
         std::string(kCannotMakeFolderText), std::nullopt},
        {"unwritable parent", "/proc/vantor-out/sub/out.csv", std::string(kCannotMakeFolderText),
         std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        boxes_->shown.clear();
        COutputFileDlg file(c(), nullptr);
        file.OnInitDialog();
        file.OnItemText(IDC_OUT_FILE_NAME, k.name);
        // CheckInput returns a BOOL. It is compared with !k.message, so it must be TRUE exactly
        // when no message is expected.
        const BOOL ok = file.CheckInput();
        EXPECT_EQ(ok, !k.message);
        if (k.message) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{*k.message});
            // After a refusal the focus goes back to the name field, so the user can correct it
            // right away.
            EXPECT_EQ(file.GetFocusId(), IDC_OUT_FILE_NAME);
        } else {
            EXPECT_TRUE(Boxes().empty());
            // An accepted name is kept trimmed, for example "  /…/n1/n2/out.csv " becomes
            // "/…/n1/n2/out.csv".
            EXPECT_EQ(file.FileName(), Trim(k.name));
        }
        if (k.made) {
            EXPECT_TRUE(fs::is_directory(*k.made));
        }
    }
    // Refusals left nothing behind.
    EXPECT_FALSE(fs::exists(root / "new"));
    EXPECT_FALSE(fs::exists("/proc/vantor-out"));
    std::vector<std::string> left;
    // filename() converts to std::string as it is pushed, and sorting makes the comparison
    // independent of directory order.
    for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    // Only the chain made by the accepted check and the starting file remain, so no refused case
    // created anything in root.
    EXPECT_EQ(left, (std::vector<std::string>{"n1", "plain"}));
}

// ---- the application panel and its pages

TEST_F(Output, ApplicationPanelColumnNameBoxFollowsTheApplication) {
    COutputAppDlg panel(c(), FALSE, nullptr);
    panel.OnInitDialog();
    struct Case {
        int code;
        bool shown, enabled;
    };
    // Codes 0 to 3 show the column name box and codes 4 to 6 hide it, while it stays enabled in
    // every case.
    const Case cases[] = {{0, true, true},  {1, true, true},  {2, true, true}, {3, true, true},
                          {4, false, true}, {5, false, true}, {6, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        auto info = NewInfo();
        info->put_Detail(static_cast<OUTPUT_KIND>(k.code));
        info->put_ColumnName(TRUE);
        panel.LoadFrom(info.get());
        EXPECT_EQ(panel.ShownCode(), k.code);
        EXPECT_EQ(panel.Item(IDC_OUT_COLUMN_NAME).visible, k.shown);
        // Only the page whose index equals the loaded code has its first item visible, so exactly
        // one application page is shown at a time.
        for (int i = 0; i < kApplicationPages; ++i)
            EXPECT_EQ(panel.Page(i)->Item(0).visible, i == k.code);
        // Codes without an entry (Lotus, the graph tool) are kept on save.
        auto out = NewInfo();
        panel.SaveTo(out.get());
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_Detail), k.code);
        // A report never writes column names, whatever the hidden box says.
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ColumnName), k.code >= 5 ? 0 : 1);
    }
    // Choosing Excel after Sorel shows the box again.
    panel.OnItemSelChange(IDC_OUT_APPLICATION, 0);
    EXPECT_TRUE(panel.Item(IDC_OUT_COLUMN_NAME).visible);
    EXPECT_EQ(panel.CurrentCode(), 0);

    // A spreadsheet page with "フォームを使用する" set clears and disables it.
    auto& excel = static_cast<CAppExcelDlg&>(*panel.Page(0));
    // The check is set straight into the page's item state. ShowApplicationPanel(0) must then read
    // it again to update the panel's own column name box.
    excel.Item(IDC_EXCEL_USE_FORM).check = BST_CHECKED;
    panel.ShowApplicationPanel(0);
    EXPECT_EQ(panel.Item(IDC_OUT_COLUMN_NAME).check, BST_UNCHECKED);
    EXPECT_FALSE(panel.Item(IDC_OUT_COLUMN_NAME).enabled);
}

TEST_F(Output, PagesReadAndWriteTheirMembers) {
    // The pages are indexed by application code, which is why pages[code] is used for codes 5 and
    // 6 below.
    auto pages = MakeApplicationPages(c(), FALSE, nullptr);
    for (auto& p : pages) p->OnInitDialog();
    // A command without spreadsheet forms: the form box and list are off,
    // the stored flags pass through.
    {
        auto& excel = static_cast<CAppExcelDlg&>(*pages[0]);
        // This control has no command, so there are no spreadsheet forms to offer.
        EXPECT_FALSE(excel.Item(IDC_EXCEL_USE_FORM).enabled);
        EXPECT_FALSE(excel.Item(IDC_EXCEL_FORMS).enabled);
        auto info = NewInfo();
        info->put_ExcelStringData(TRUE);
        info->put_ExcelForm(TRUE);
        info->put_ExcelFormName(BSTR("gone"));
        excel.LoadFromOutputInfo(info.get());
        EXPECT_TRUE(excel.ValidateInput());
        auto out = NewInfo();
        excel.SaveToOutputInfo(out.get());
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ExcelStringData), 1);
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ExcelForm), 1);
        // The form name "gone" is not written back: it comes out empty, while the string-data and
        // form flags come out as they were loaded.
        EXPECT_EQ(Text(out.get(), &IOutputInfo::get_ExcelFormName), "");
    }
    // Browser kinds: 5 reads as the third entry and goes back as 2.
    for (auto [stored, saved] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 2}}) {
        auto info = NewInfo();
        info->put_BrowserKind(static_cast<OUTPUT_KIND>(stored));
        pages[2]->LoadFromOutputInfo(info.get());
        auto out = NewInfo();
        pages[2]->SaveToOutputInfo(out.get());
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_BrowserKind), saved) << stored;
    }
    // The report pages write no column names and no append.
    const fs::path form = temp_.path() / "list.srf";
    std::ofstream(form) << "form";
    for (int code : {5, 6}) {
        SCOPED_TRACE(code);
        auto info = NewInfo();
        info->put_FormPathName(BSTR(form.string()));
        info->put_AfterAction(2);
        pages[static_cast<std::size_t>(code)]->LoadFromOutputInfo(info.get());
        EXPECT_TRUE(pages[static_cast<std::size_t>(code)]->ValidateInput());
        auto out = NewInfo();
        // Column names and append are set TRUE beforehand, so the zeros read later show the pages
        // cleared them.
        out->put_ColumnName(TRUE);
        out->put_Append(TRUE);
        pages[static_cast<std::size_t>(code)]->SaveToOutputInfo(out.get());
        EXPECT_EQ(Text(out.get(), &IOutputInfo::get_FormPathName), form.string());
        // AfterAction 2 survives on page 5, but page 6 writes 0.
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_AfterAction), code == 5 ? 2 : 0);
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_ColumnName), 0);
        EXPECT_EQ(Get(out.get(), &IOutputInfo::get_Append), 0);
    }
    // A vanished form, no form, the graph tool's folder under a file.
    boxes_->shown.clear();
    pages[5]->Item(IDC_SOREL_FORM).text = (temp_.path() / "gone.srf").string();
    EXPECT_FALSE(pages[5]->ValidateInput());
    pages[5]->Item(IDC_SOREL_FORM).text = "  ";
    EXPECT_FALSE(pages[5]->ValidateInput());
    // The folder path lies under the file list.srf, so it can never be created.
    pages[4]->Item(IDC_PLOTVIA_FOLDER).text = (form / "out").string();
    EXPECT_FALSE(pages[4]->ValidateInput());
    EXPECT_EQ(pages[4]->GetFocusId(), IDC_PLOTVIA_FOLDER);
    // One message per refusal, in the order the three checks ran: missing file, blank form, folder
    // that cannot be made.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNoFileText, kNoFormText, kCannotMakeFolderText}));
    // "詳細設定" makes the data folder below the chosen one first.
    boxes_->shown.clear();
    const fs::path plot = temp_.path() / "plot";
    pages[4]->Item(IDC_PLOTVIA_FOLDER).text = plot.string();
    // The detail button creates the data folder below the chosen folder, and this happens before
    // anything else is done.
    pages[4]->OnItemClicked(IDC_PLOTVIA_DETAIL);
    EXPECT_TRUE(fs::is_directory(plot / kPlotviaDataFolder));
    pages[4]->Item(IDC_PLOTVIA_FOLDER).text = " ";
    pages[4]->OnItemClicked(IDC_PLOTVIA_DETAIL);
    // A blank folder gives only the missing-folder message.
    EXPECT_EQ(Boxes(), std::vector<std::string>{kNoFolderText});
    // A null object is the object's error.
    EXPECT_THROW(pages[2]->LoadFromOutputInfo(nullptr), ComError);
}

TEST_F(Output, UserApplicationsAreWrittenToTheStoreAtOnceAndKeptAfterCancel) {
    const fs::path program = temp_.path() / "writer.sh";
    std::ofstream(program) << "#!/bin/sh\n";
    // writer.sh gets every owner permission, including execute, so it passes as a program where
    // notes.txt does not.
    fs::permissions(program, fs::perms::owner_all);
    const fs::path plain = temp_.path() / "notes.txt";
    std::ofstream(plain) << "x";

    auto info = NewInfo();
    info->put_Detail(static_cast<OUTPUT_KIND>(kApplicationUser));
    // The scripts are used in the order the modals open: first this host, then the two add dialogs
    // opened from inside it by the IDC_USER_ADD clicks.
    CExportAppDlg dialog(c(), info.get(), TRUE, TRUE);
    runner_->Script([&](CQorModal& d) {
        auto& host = static_cast<CExportAppDlg&>(d);
        auto& page = static_cast<CAppUserDlg&>(*host.Page(kApplicationUser));
        // With no applications registered, the properties button is disabled.
        EXPECT_FALSE(page.Item(IDC_USER_PROPERTIES).enabled);
        // OK with nothing registered: no application.
        host.OnOK();
        EXPECT_FALSE(host.IsEnded());
        page.OnItemClicked(IDC_USER_ADD);
        page.OnItemClicked(IDC_USER_ADD);
        // Both additions are listed, and the selection moves to the newest one at index 1.
        EXPECT_EQ(page.Item(IDC_USER_LIST).list, (std::vector<std::string>{"Marker", "Second"}));
        EXPECT_EQ(page.Item(IDC_USER_LIST).sel, 1);
        EXPECT_TRUE(page.Item(IDC_USER_DELETE).enabled);
        // The delete applies to the selected "Second", which is why only "Marker" is found in the
        // store afterwards.
        page.OnItemClicked(IDC_USER_DELETE);  // answered Yes
        host.OnCancel();
    });
    // The two additions: the first refused once for a file that is no
    // program, and once for a blank name.
    runner_->Script([&](CQorModal& d) {
        d.OnItemText(IDC_USER_APP_NAME, "Marker");
        d.OnItemText(IDC_USER_APP_PATH, plain.string());
        // notes.txt is refused with kNoProgramText, and the focus goes to the path field.
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocusId(), IDC_USER_APP_PATH);
        d.OnItemText(IDC_USER_APP_PATH, program.string());
        // File type entry 4 is chosen here and read back from the store below.
        d.OnItemSelChange(IDC_USER_APP_TYPE, 4);
        d.OnOK();
    });
    runner_->Script([&](CQorModal& d) {
        EXPECT_EQ(static_cast<CQorDialog2&>(d).caption, "ユーザー定義アプリケーションの追加");
        // A name of only blanks is refused with kNoAppNameText, even when the path is a valid
        // program.
        d.OnItemText(IDC_USER_APP_NAME, "  ");
        d.OnItemText(IDC_USER_APP_PATH, program.string());
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        d.OnItemText(IDC_USER_APP_NAME, "Second");
        d.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The boxes come in the order their events happened: empty OK, non-program, blank name, then
    // the delete question.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNoApplicationText, kNoProgramText, kNoAppNameText,
                                                 kDeleteAppText}));
    // The host was cancelled; the store holds what the page did.
    CUserAppArray stored;
    // A fresh array read from the profile shows that the additions and the delete reached the
    // store, even though the host was cancelled.
    stored.LoadFromProfile();
    ASSERT_EQ(stored.apps.size(), 1u);
    EXPECT_EQ(stored.apps[0]->GetName(), "Marker");
    EXPECT_EQ(stored.apps[0]->GetPath(), program.string());
    EXPECT_EQ(stored.apps[0]->GetFileType(), 4);

    // A stored choice matching nothing selects the first entry, which goes
    // out; once the program has vanished it is refused.
    auto again = NewInfo();
    again->put_Detail(static_cast<OUTPUT_KIND>(kApplicationUser));
    // This stored path matches no registered entry, so the first entry is selected and written on
    // OK.
    again->put_UserApp(BSTR("/nowhere/else"));
    CExportAppDlg second(c(), again.get(), TRUE, TRUE);
    runner_->Script([&](CQorModal& d) { d.OnOK(); });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(Text(again.get(), &IOutputInfo::get_UserApp), program.string());
    EXPECT_EQ(Get(again.get(), &IOutputInfo::get_UserAppFileType), 4);
    // Once the program file is gone, the same stored choice no longer validates.
    fs::remove(program);
    boxes_->shown.clear();
    CAppUserDlg page(c(), nullptr);
    page.OnInitDialog();
    page.LoadFromOutputInfo(again.get());
    EXPECT_FALSE(page.ValidateInput());
    EXPECT_EQ(Boxes(), std::vector<std::string>{kNoProgramText});
}

// ---- the detail dialog

TEST_F(Output, DetailDialogWithoutAnOutputObjectEndsUnwrittenAndSaysWhy) {
    // A control without a command has no output object to read.
    COutputInfo record;
    // The record is a plain struct filled by hand. The test checks that cancelling leaves it
    // exactly as it was.
    record.kind = kOutputFile;
    record.fileName = "/tmp/kept.csv";
    COutputDetailDlg dialog(c(), &record);
    // With no output object the dialog ends at once with IDCANCEL, after one explanatory box.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(record.kind, kOutputFile);
    EXPECT_EQ(record.fileName, "/tmp/kept.csv");
    ComPtr<IDispatch> d;
    control_->get_OutputInfo(d.put());
    EXPECT_FALSE(d);
}

TEST_F(Output, DisplayPanelKeepsAGoneFormUnselectedAndSavesItEmpty) {
    COutputDispDlg panel(c(), FALSE, nullptr);
    panel.OnInitDialog();
    // The control offers only the default form entry.
    EXPECT_EQ(panel.Item(IDC_DISP_FORMS).list, std::vector<std::string>{"デフォルトフォーム"});
    auto info = NewInfo();
    info->put_Detail(static_cast<OUTPUT_KIND>(1));
    info->put_FormName(BSTR("gone"));
    panel.LoadFrom(info.get());
    // A form name not in the list keeps the form option ticked but selects nothing (-1).
    EXPECT_EQ(panel.Item(IDC_DISP_FORM).check, BST_CHECKED);
    EXPECT_EQ(panel.Item(IDC_DISP_FORMS).sel, -1);
    auto out = NewInfo();
    out->put_FormName(BSTR("x"));
    // The output object holds "x" before saving, so the empty name read back shows the panel
    // overwrote it.
    panel.SaveTo(out.get());
    EXPECT_EQ(Get(out.get(), &IOutputInfo::get_Detail), 1);
    EXPECT_EQ(Text(out.get(), &IOutputInfo::get_FormName), "");

    // Built with TRUE, the panel hides the forms list and disables its label.
    COutputDispDlg options(c(), TRUE, nullptr);
    options.OnInitDialog();
    EXPECT_FALSE(options.Item(IDC_DISP_FORMS).visible);
    EXPECT_FALSE(options.Item(IDC_DISP_FORM_LABEL).enabled);
}

// ---- export dialogs

TEST_F(Output, ExportToAnApplication) {
    // Detail 9 shows the spreadsheet page unloaded; OK writes Detail 0.
    auto info = NewInfo();
    info->put_Detail(static_cast<OUTPUT_KIND>(9));
    info->put_ColumnName(TRUE);
    // Detail 9 opens on application 0, and its page is not loaded from the object.
    CExportAppDlg dialog(c(), info.get(), FALSE, FALSE);
    runner_->Script([&](CQorModal& d) {
        auto& host = static_cast<CExportAppDlg&>(d);
        EXPECT_EQ(host.GetApplication(), 0);
        // A remembered selection without one: set, but cannot be chosen.
        EXPECT_EQ(d.Item(IDC_OUT_SELECTION).check, BST_CHECKED);
        EXPECT_FALSE(d.Item(IDC_OUT_SELECTION).enabled);
        // The kApplicationPlotvia entry hides the column name box, and switching back to the
        // spreadsheet entry shows and enables it again.
        d.OnItemSelChange(IDC_OUT_APPLICATION, kApplicationPlotvia);
        EXPECT_FALSE(d.Item(IDC_OUT_COLUMN_NAME).visible);
        d.OnItemSelChange(IDC_OUT_APPLICATION, kApplicationExcel);
        EXPECT_TRUE(d.Item(IDC_OUT_COLUMN_NAME).visible);
        EXPECT_TRUE(d.Item(IDC_OUT_COLUMN_NAME).enabled);
        // Choosing all records is reported by IsAllRecords after the dialog closes.
        d.OnItemClicked(IDC_OUT_ALL_RECORDS);
        d.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsAllRecords());
    // OK sets Kind to the application output and Detail to the chosen entry, 0. The form flag
    // comes out 0.
    EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Kind), kOutputApplication);
    EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Detail), 0);
    EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ColumnName), 1);
    EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ExcelForm), 0);

    // Cancel leaves the object as it was.
    auto kept = NewInfo();
    kept->put_Detail(static_cast<OUTPUT_KIND>(2));
    kept->put_BrowserKind(static_cast<OUTPUT_KIND>(1));
    CExportAppDlg cancelled(c(), kept.get(), TRUE, TRUE);
    runner_->Script([&](CQorModal& d) {
        d.OnItemSelChange(IDC_OUT_APPLICATION, 0);
        d.OnCancel();
    });
    // Cancel leaves Kind at 0 and the browser kind at 1, even though entry 0 was selected before
    // cancelling.
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(Get(kept.get(), &IOutputInfo::get_Kind), 0);
    EXPECT_EQ(Get(kept.get(), &IOutputInfo::get_BrowserKind), 1);
}

TEST_F(Output, ExportToAFile) {
    const fs::path root = temp_.path();
    struct Case {
        const char* what;
        std::vector<int> clicks;
        std::string typed;
        std::optional<std::string> message;
        std::string fileName;  // written
        int detail;
        int columnName;
        int append;
    };
    // HTML adds ".htm" and writes Append 0. XML and text keep Append 1. A blank name and a
    // relative path with a folder are refused with the matching message.
    const Case cases[] = {
        {"html without extension",
         {IDC_OUT_HTML},
         (root / "page").string(),
         std::nullopt,
         (root / "page.htm").string(),
         5,
         1,
         0},
        {"xml attributes into a new folder",
         {IDC_OUT_XML, IDC_OUT_COLUMN_NAME, IDC_OUT_ATTRIBUTES},
         (root / "new" / "deep" / "rows.xml").string(),
         std::nullopt,
         (root / "new" / "deep" / "rows.xml").string(),
         7,
         1,
         1},
        {"text keeps append",
         {IDC_OUT_TEXT},
         (root / "t.txt").string(),
         std::nullopt,
         (root / "t.txt").string(),
         6,
         1,
         1},
        {"empty", {}, "  ", std::string(kNoFileNameText), "", 0, 0, 0},
        {"relative with a folder",
         {},
         "sub/rows.csv",
         std::string(kCannotMakeFolderText),
         "",
         0,
         0,
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        boxes_->shown.clear();
        auto info = NewInfo();
        info->put_ColumnName(TRUE);
        info->put_Append(TRUE);
        CExportFileDlg dialog(c(), info.get(), TRUE, TRUE);
        runner_->Script([&](CQorModal& d) {
            d.OnItemClicked(IDC_OUT_APPEND);  // on
            for (int id : k.clicks) d.OnItemClicked(id);
            d.OnItemText(IDC_OUT_FILE_NAME, k.typed);
            d.OnOK();
            // A refused OK leaves the dialog open with the focus on the name, and the script then
            // cancels so DoModal can return.
            if (!d.IsEnded()) {
                EXPECT_EQ(d.GetFocusId(), IDC_OUT_FILE_NAME);
                d.OnCancel();
            }
        });
        const INT_PTR result = dialog.DoModal();
        if (k.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(Boxes(), std::vector<std::string>{*k.message});
            // After a refusal Kind is still 0, so nothing was written to the object.
            EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Kind), 0);
            continue;
        }
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Kind), kOutputFile);
        EXPECT_EQ(Text(info.get(), &IOutputInfo::get_FileName), k.fileName);
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Detail), k.detail);
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_ColumnName), k.columnName);
        EXPECT_EQ(Get(info.get(), &IOutputInfo::get_Append), k.append);
        // The folder of the written name exists, including new/deep made during the check.
        EXPECT_TRUE(fs::is_directory(fs::path(k.fileName).parent_path()));
    }
    // The refused relative name did not create "sub" under the working folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "sub"));
}

// ---- HTML sheet and colour combo

TEST_F(Output, ColorComboSelectsByValueAndTheCustomEntryAsksForAColour) {
    struct Case {
        COLORREF back;
        int selected;
    };
    // The default grey carrying kDefaultColorMark selects entry 0, white selects entry 2, and any
    // unlisted colour selects the custom entry.
    const Case cases[] = {{RGB(192, 192, 192) | kDefaultColorMark, 0},
                          {RGB(255, 255, 255), 2},
                          {RGB(1, 2, 3), CColorComboBox::kCustomIndex}};
    for (const Case& k : cases) {
        control_->put_HTMLBackColor(k.back);
        CHTMLGeneralPage page(c());
        page.OnInitDialog();
        EXPECT_EQ(page.Item(IDC_HTML_BACK).sel, k.selected) << k.back;
        // GetColor returns the value exactly as it was stored, including the default mark bit.
        EXPECT_EQ(page.Combo(IDC_HTML_BACK)->GetColor(), k.back);
        // The label at the selected index belongs to that case's entry: the default label, white,
        // or the custom label.
        EXPECT_EQ(page.Item(IDC_HTML_BACK).list[static_cast<std::size_t>(k.selected)],
                  k.selected == 0   ? "標準"
                  : k.selected == 2 ? "白"
                                    : "ユーザー設定");
    }
    // The scripted colour dialog gives back queued answers and records each request.
    auto colours = std::make_shared<colorpicker::ScriptedColorDialog>();
    colorpicker::SetColorDialog(colours);
    CColorComboBox combo;
    combo.FillColors();
    // The custom colour set here is the starting colour the dialog is opened with, as checked in
    // Asked()[0].
    combo.SetCustomColor(RGB(9, 9, 9));
    combo.SetCurSel(1);
    // A colour picked through the custom entry that is already listed selects that listed entry,
    // index 14, instead of the custom one.
    colours->Answer(RGB(255, 0, 0));  // pure red is listed
    combo.OnSelChange(CColorComboBox::kCustomIndex);
    EXPECT_EQ(combo.GetCurSel(), 14);
    colours->Answer(RGB(10, 20, 30));
    combo.OnSelChange(CColorComboBox::kCustomIndex);
    EXPECT_EQ(combo.GetCurSel(), CColorComboBox::kCustomIndex);
    EXPECT_EQ(combo.GetColor(), RGB(10, 20, 30));
    // nullopt stands for a cancelled colour dialog, and the colour stays as it was.
    colours->Answer(std::nullopt);
    combo.OnSelChange(CColorComboBox::kCustomIndex);
    EXPECT_EQ(combo.GetColor(), RGB(10, 20, 30));
    ASSERT_EQ(colours->Asked().size(), 3u);
    EXPECT_EQ(colours->Asked()[0].start, RGB(9, 9, 9));
    EXPECT_TRUE(colours->Asked()[0].flags & CC_FULLOPEN);
    // An unlisted colour makes SelectColor return -1 and leaves the current selection on the
    // custom entry.
    EXPECT_EQ(combo.SelectColor(RGB(1, 1, 1)), -1);
    EXPECT_EQ(combo.GetCurSel(), CColorComboBox::kCustomIndex);
    colorpicker::SetColorDialog(nullptr);
}

TEST_F(Output, HtmlSheetWritesOnlyTheVisitedPagesAndRefusesBadInput) {
    control_->put_HTMLTableTitle(BSTR("表題"));
    control_->put_HTMLBorder(3);
    control_->put_HTMLPageImage(BSTR("/img/old.gif"));
    // OK without visiting "表": the table stays; the general page writes.
    runner_->Script([&](CQorModal& d) {
        auto& sheet = static_cast<CQorPropertySheet&>(d);
        CQorPropertyPage* general = sheet.GetPage(0);
        general->OnItemText(IDC_HTML_PAGE_TITLE, "売上");
        // Entry 14 of the text colour list is pure red, the same index the combo test found for
        // RGB(255, 0, 0).
        general->OnItemSelChange(IDC_HTML_TEXT, 14);
        general->OnItemClicked(IDC_HTML_USE_IMAGE);  // off: the image goes
        EXPECT_FALSE(general->Item(IDC_HTML_IMAGE).enabled);
        sheet.OnOK();
    });
    // Only the general page was visited, so only its values are written to the control.
    ShowHtmlFormatSheet(c());
    BSTR text;
    control_->get_HTMLPageTitle(&text);
    EXPECT_EQ(text.str(), "売上");
    control_->get_HTMLPageImage(&text);
    EXPECT_EQ(text.str(), "");
    OLE_COLOR colour = 0;
    control_->get_HTMLTextColor(&colour);
    EXPECT_EQ(colour, RGB(255, 0, 0));
    control_->get_HTMLTableTitle(&text);
    // The table page was never visited, so its title is still the value set before the sheet
    // opened.
    EXPECT_EQ(text.str(), "表題");

    // The table page: 101 refused, an image ticked without a name keeps the
    // page, then a good set is written.
    runner_->Script([&](CQorModal& d) {
        auto& sheet = static_cast<CQorPropertySheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(1));
        CQorPropertyPage* table = sheet.GetPage(1);
        EXPECT_EQ(table->Item(IDC_HTML_BORDER).text, "3");
        // A border of 101 is out of range and gives kNumberRangeText, and the focus goes back to
        // the border field.
        table->OnItemText(IDC_HTML_BORDER, "101");
        sheet.OnOK();
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(table->GetFocusId(), IDC_HTML_BORDER);
        table->OnItemText(IDC_HTML_BORDER, "100");
        // A padding that is not a number gives the same range message.
        table->OnItemText(IDC_HTML_PADDING, "x");
        sheet.OnOK();
        EXPECT_FALSE(sheet.IsEnded());
        table->OnItemText(IDC_HTML_PADDING, "0");
        // Ticking the table image without a name keeps the sheet open on page 1, with the focus on
        // the image field.
        table->OnItemClicked(IDC_HTML_USE_IMAGE);
        sheet.OnOK();
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(table->GetFocusId(), IDC_HTML_IMAGE);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        table->OnItemText(IDC_HTML_IMAGE, "/img/tile.gif");
        table->OnItemSelChange(IDC_HTML_ALIGN, 2);
        sheet.OnOK();
    });
    ShowHtmlFormatSheet(c());
    // Two range messages and one file-name message, in the order the three refusals happened.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNumberRangeText, kNumberRangeText,
                                                 "ファイル名を指定してください。"}));
    SHORT number = 0;
    control_->get_HTMLBorder(&number);
    // 100 is accepted as the border, so the upper limit is inclusive.
    EXPECT_EQ(number, 100);
    control_->get_HTMLAlign(&number);
    EXPECT_EQ(number, 2);
    control_->get_HTMLTableImage(&text);
    EXPECT_EQ(text.str(), "/img/tile.gif");
    control_->get_HTMLTableColor(&colour);
    EXPECT_EQ(colour, RGB(255, 255, 255));
}

}  // namespace
