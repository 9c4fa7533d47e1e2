// The details of a command file that is not open, from the open dialog's
// details button through the real control, on files written to disk by the
// command model.
#include <gtest/gtest.h>

#include "app/commands/filedetails.h"
#include "com/classtable.h"
#include "commandstest.h"
#include "core/forminfo.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "ui/system.h"

namespace {

namespace fs = std::filesystem;

// Two commands: 売上 over SCOTT.EMP and SCOTT.DEPT with a form and a
// condition-input form, and 空 with nothing in it.
void AddSalesAndEmpty(ICommandFile* file) {
    // 売上 comes from the shared helper with only its name given; the expected tree shows EMP as its
    // first table, and the DEPT table made below is appended after it.
    ComPtr<ICommandInfo> sales = commandstest::AddCommand(file, {"売上"});
    ComPtr<IDispatch> made;
    // CreateTable only makes a table object through the command; it is not in the command until
    // AddTable puts it there.
    sales->CreateTable(made.put());
    ComPtr<ITableInfo> dept = made.As<ITableInfo>();
    dept->put_OwnerName(BSTR("SCOTT"));
    dept->put_TableName(BSTR("DEPT"));
    // AddTable and AddForm write the new position here; the value is reused for each call and
    // never checked.
    LONG index = -1;
    // A position of -1 puts DEPT after EMP, which is the order SalesTree expects.
    sales->AddTable(-1, dept.get(), &index);
    // Form type 0 is 入力 and type 1 is 条件; both show as image 5/5 in the expected tree.
    for (auto [type, name] : {std::pair<SHORT, const char*>{0, "入力"}, {1, "条件"}}) {
        ComPtr<IFormInfo> form;
        ASSERT_EQ(CoCreateInstance(CLSID_FormInfo, &form), S_OK);
        form->put_Type(type);
        form->put_Name(BSTR(name));
        sales->AddForm(form.get(), &index);
    }
    // Empty owner and table strings leave 空 with two empty folders in the tree.
    commandstest::AddCommand(file, {"空", "", ""});
}

// The tree of AddSalesAndEmpty under the root.
std::vector<std::string> SalesTree(const std::string& root) {
    // Each line is "text image/selected", indented two spaces per depth as Lines writes it: root
    // 0/1, commands 2/3, folders 0/0, tables 4/4, forms 5/5.
    return {root + " 0/1",
            "  売上 2/3",
            "    使用している表 0/0",
            "      EMP 4/4",
            "      DEPT 4/4",
            "    フォーム 0/0",
            "      入力 5/5",
            "      条件 5/5",
            "  空 2/3",
            "    使用している表 0/0",
            "    フォーム 0/0"};
}

// Builds a DB2 command file with server SALES, the given password, an author and a comment, fills
// it with AddSalesAndEmpty, and saves it as a storage file at path; an ASSERT failure returns
// early and leaves no file.
void WriteDetailsFile(const fs::path& path, const std::string& password) {
    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    file->put_DBKind(DB_DB2);
    file->put_Server(BSTR("SALES"));
    file->put_Password(BSTR(password));
    file->put_Author(BSTR("山田"));
    file->put_Comment(BSTR("月次の集計"));
    AddSalesAndEmpty(file.get());
    auto persist = file.As<IPersistStorage>();
    // Save is given FALSE as its second argument because the storage is new and was not loaded
    // from.
    ASSERT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
              S_OK);
}

// The tree as lines of text, one per node, indented by depth, with images.
void Lines(const CmdTreeNode& node, int depth, std::vector<std::string>& out) {
    // Example: a table at depth 3 becomes six spaces, then "EMP 4/4".
    out.push_back(std::string(depth * 2, ' ') + node.text + " " + std::to_string(node.image) + "/" +
                  std::to_string(node.selectedImage));
    for (const CmdTreeNode& child : node.children) Lines(child, depth + 1, out);
}

// The constructor installs the scripted dialog runner and a fake desktop as global services, and
// the destructor clears them along with the details service and the macro inspector, so no test
// sees another test's services.
class FileDetails : public ::testing::Test {
  protected:
    FileDetails() {
        runner_ = std::make_shared<ScriptedDialogRunner>();
        SetDialogRunner(runner_);
        ui::SetDesktop(desktop_);
    }
    ~FileDetails() override {
        SetDialogRunner(nullptr);
        SetFileDetailsService(nullptr);
        SetMacroFileInspector(nullptr);
        ui::SetDesktop(nullptr);
    }
    // The open dialog's details button on a file, Ctrl held or not.
    void PressDetails(const std::string& path, bool ctrl) {
        // The fake desktop reports Ctrl as held while the dialog opens and the button is clicked;
        // Ctrl is released after the click so the next case starts with it up.
        desktop_->SetKeyDown(VK_CONTROL, ctrl);
        CQorFileDialog open(TRUE, "開く", "");
        open.OnInitDialog();
        // The details button shows whatever the Ctrl state, so this holds in every case; Ctrl
        // decides only whether the sheet's rename button shows.
        ASSERT_TRUE(open.Control(IDC_FILE_DETAILS)->visible);
        open.OnButtonClicked(IDC_FILE_DETAILS, path);
        desktop_->SetKeyDown(VK_CONTROL, false);
    }
    // The file as the control reads it again: its database name and the
    // owners of 売上's tables.
    std::pair<std::string, std::vector<std::string>> ReadBack(const std::string& path,
                                                              const std::string& password) {
        // A protected file needs one more queued password for this read, on top of those queued
        // before the dialog ran.
        if (!password.empty()) rig_.Password(password);
        ComPtr<IDispatch> got;
        rig_.ctrl().GetFileProperty(BSTR(path), got.put());
        // When the file cannot be read, got stays null and the result is an empty name with no
        // owners.
        ComPtr<ICommandFile> file = got ? got.As<ICommandFile>() : ComPtr<ICommandFile>();
        if (!file) return {};
        BSTR server;
        file->get_Server(&server);
        ComPtr<IDispatch> command;
        file->GetCommand(BSTR("売上"), command.put());
        return {server.str(), commandstest::TableNames(command.As<ICommandInfo>().get())};
    }

    commandstest::Rig rig_;
    std::shared_ptr<ScriptedDialogRunner> runner_;
    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
};

TEST_F(FileDetails, TheOpenDialogShowsTheFileAndOkWritesNameAndRename) {
    // With false, there is no policy source, so the label reads データベース名(&N).
    SetFileDetailsService(std::make_shared<CommandFileDetails>(&rig_.ctrl(), false));
    struct Case {
        const char* what;
        std::string password;
        bool ctrl;
        std::vector<std::string> owners;  // of 売上's tables after OK
    };
    const Case cases[] = {
        {"Ctrl held", "", true, {"HR.EMP", "HR.DEPT"}},
        {"with a password", "pw", true, {"HR.EMP", "HR.DEPT"}},
        // The button is hidden and cannot be pressed: no owner changes.
        {"without Ctrl", "", false, {"SCOTT.EMP", "SCOTT.DEPT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its own file, e.g. "cpw.kqf" for the password case, so one case's
        // renamed owners cannot leak into another.
        const fs::path path = rig_.dir / (std::string(c.ctrl ? "c" : "n") + c.password + ".kqf");
        WriteDetailsFile(path, c.password);
        // Read for the sheet, then written by the name and by the rename.
        for (int i = 0; i < (c.ctrl ? 3 : 2) && !c.password.empty(); ++i) rig_.Password(c.password);
        std::vector<std::string> tree;
        std::string caption, label, name, author, comment;
        bool renameShown = false;
        // The sheet records what it shows, then clicks rename, sets the name to 本社, visits the
        // second page and presses OK; the rename click opens the next script's dialog only when
        // Ctrl was held.
        runner_->Script([&](CQorModal& m) {
            auto& sheet = static_cast<CQorPropertySheet&>(m);
            caption = sheet.GetCaption();
            auto* page = static_cast<CFileCommandInfoPage*>(sheet.GetPage(0));
            Lines(page->Tree(), 0, tree);
            label = page->Item(IDC_DBNAME_LABEL).text;
            name = page->Item(IDC_DBNAME).text;
            renameShown = page->Item(IDC_RENAME_SCHEMA).visible;
            page->OnItemClicked(IDC_RENAME_SCHEMA);
            page->OnItemText(IDC_DBNAME, "本社");
            sheet.SetActivePage(1);
            author = sheet.GetPage(1)->Item(IDC_AUTHOR).text;
            comment = sheet.GetPage(1)->Item(IDC_COMMENT).text;
            sheet.OnOK();
        });
        // Names are typed in small letters; the owners come back as HR, so the new name is matched
        // and stored in capitals.
        if (c.ctrl) {
            runner_->Script([](CQorModal& d) {
                EXPECT_EQ(d.GetTemplateId(), CRenameSchemaDlg::IDD);
                d.OnItemText(CRenameSchemaDlg::IDC_CURRENT, "scott");
                d.OnItemText(CRenameSchemaDlg::IDC_NEW, "hr");
                d.OnOK();
            });
        }
        PressDetails(path.string(), c.ctrl);
        // Zero means no dialog opened without a script, so the hidden rename button in the
        // Ctrl-free case opened nothing.
        EXPECT_EQ(runner_->Unexpected(), 0);
        EXPECT_EQ(caption, "コマンドファイルの詳細情報");
        // The tree's root text is the full path of the file.
        EXPECT_EQ(tree, SalesTree(path.string()));
        EXPECT_EQ(label, "データベース名(&N)");
        EXPECT_EQ(name, "SALES");
        EXPECT_EQ(renameShown, c.ctrl);
        EXPECT_EQ(author, "山田");
        EXPECT_EQ(comment, "月次の集計");
        const auto [server, owners] = ReadBack(path.string(), c.password);
        EXPECT_EQ(server, "本社");
        EXPECT_EQ(owners, c.owners);
        // A successful OK leaves no message boxes.
        EXPECT_TRUE(rig_.Boxes().empty());
    }
}

// An empty name makes OK show a message and leaves the sheet open with focus on the name; the
// cancel that follows writes nothing, not even the later OTHER.
TEST_F(FileDetails, AnEmptyNameKeepsTheSheetAndCancelWritesNothing) {
    // With a policy source the label names data sources; the refusal keeps
    // the kind's word.
    SetFileDetailsService(std::make_shared<CommandFileDetails>(&rig_.ctrl(), true));
    const fs::path path = rig_.dir / "a.kqf";
    WriteDetailsFile(path, "");
    std::string label;
    bool ended = true;
    int focus = 0;
    runner_->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        CQorPropertyPage* page = sheet.GetPage(0);
        label = page->Item(IDC_DBNAME_LABEL).text;
        page->OnItemText(IDC_DBNAME, "");
        sheet.OnOK();
        // IsEnded is read right after the refused OK, so false here means the sheet is still open.
        ended = sheet.IsEnded();
        focus = page->GetFocusId();
        page->OnItemText(IDC_DBNAME, "OTHER");
        sheet.OnCancel();
    });
    PressDetails(path.string(), true);
    EXPECT_EQ(label, "データソース名(&N)");
    EXPECT_FALSE(ended);
    EXPECT_EQ(focus, IDC_DBNAME);
    // The label says data source, but the message uses the database word for the file's kind.
    EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{"データベース名を入力してください。"});
    EXPECT_EQ(ReadBack(path.string(), "").first, "SALES");
}

// Says which files are macro files: those named "*.vmq".
class VmqInspector : public MacroFileInspector {
  public:
    // The length must be more than four, so a path that is only ".vmq" is not a macro file.
    bool IsVantorMacro(const std::string& path) override {
        return path.size() > 4 && path.substr(path.size() - 4) == ".vmq";
    }
    // No file counts as an include command file here.
    bool IsIncludeCommandFile(const std::string&) override { return false; }
};

TEST_F(FileDetails, FilesThatCannotBeShownGiveNoSheet) {
    SetFileDetailsService(std::make_shared<CommandFileDetails>(&rig_.ctrl(), false));
    SetMacroFileInspector(std::make_shared<VmqInspector>());
    const fs::path notCompound = rig_.dir / "text.kqf";
    // Plain text bytes rather than a storage file, so reading fails and a box is shown.
    testsupport::WriteFileBytes(notCompound, "not a command file");
    const fs::path locked = rig_.dir / "locked.kqf";
    // Protected with "pw" and no answer queued, so the password prompt comes back cancelled.
    WriteDetailsFile(locked, "pw");
    const fs::path macro = rig_.dir / "menu.vmq";
    WriteDetailsFile(macro, "");
    struct Case {
        const char* what;
        fs::path path;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"not a command file", notCompound, {"コマンドファイルを読み込めません。"}},
        // The password dialog cancelled (no answer is scripted): nothing
        // more to say.
        {"password cancelled", locked, {}},
        {"a macro file", macro, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case presses the button with Ctrl up; no dialog of any kind is shown.
        PressDetails(c.path.string(), false);
        EXPECT_TRUE(runner_->Shown().empty());
        EXPECT_EQ(rig_.Boxes(), c.boxes);
    }
    // The open dialog offers no details of a macro file.
    CQorFileDialog open(TRUE, "開く", "");
    open.OnInitDialog();
    // Selecting the macro file disables the details button, and selecting a command file enables
    // it again, even a protected one.
    open.OnSelectionChanged(macro.string());
    EXPECT_FALSE(open.Control(IDC_FILE_DETAILS)->enabled);
    open.OnSelectionChanged(locked.string());
    EXPECT_TRUE(open.Control(IDC_FILE_DETAILS)->enabled);
}

TEST_F(FileDetails, TheOpenFilesPageShowsTablesFormsAndTheKindsWord) {
    // The new file starts with a command of its own, and AddSalesAndEmpty adds to that file.
    rig_.NewFile();
    AddSalesAndEmpty(rig_.file.get());
    // The NEC kind changes the name label's word to station.
    rig_.ctrl().put_DBKind(DB_NEC);
    CCmdCommandPage page(&rig_.ctrl());
    CQorPropertySheet sheet(IDS_CMD_PROPERTIES, nullptr);
    sheet.AddPage(&page);
    std::string label;
    runner_->Script([&](CQorModal& m) {
        label = page.Item(IDC_DBNAME_LABEL).text;
        m.OnCancel();
    });
    // The page is shown through a sheet so its label is set; the script cancels it at once.
    sheet.DoModal();
    EXPECT_EQ(label, "ステーション名(&N)");
    std::vector<std::string> tree;
    Lines(page.Tree(), 0, tree);
    // The new file's own first command and its two folders come first.
    ASSERT_EQ(tree.size(), SalesTree("").size() + 3);
    // Example: 11 expected rows plus 3 makes 14; removing rows 1 to 3 drops the new file's command
    // and its two folders, leaving the root and the SalesTree rows.
    tree.erase(tree.begin() + 1, tree.begin() + 4);
    EXPECT_EQ(tree, SalesTree("新規コマンドファイル"));
}

// SetCurrentName and SetNewName are given small letters and come out in capitals; a cancelled run
// keeps the name set before it, and only OK takes the typed name.
TEST(RenameSchemaDlg, NamesGoInCapitalsAndOnlyOkTakesThem) {
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    CRenameSchemaDlg dialog;
    dialog.SetCurrentName("scott");
    dialog.SetNewName("売上_dev");
    std::string shown;
    runner->Script([&](CQorModal& d) {
        shown = d.Item(CRenameSchemaDlg::IDC_CURRENT).text;
        d.OnItemText(CRenameSchemaDlg::IDC_NEW, "hr_dev");
        d.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, "SCOTT");
    // Cancel discarded the typed hr_dev, so the set name remains, with its letters in capitals.
    EXPECT_EQ(dialog.NewName(), "売上_DEV");
    runner->Script([](CQorModal& d) {
        d.OnItemText(CRenameSchemaDlg::IDC_NEW, "hr_dev");
        d.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // After OK, the typed name is the one kept, also in capitals.
    EXPECT_EQ(dialog.NewName(), "HR_DEV");
    SetDialogRunner(nullptr);
}

}  // namespace
