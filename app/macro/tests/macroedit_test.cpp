// The macro editor over the real macro file and control: enabling by
// selection and state, the macro limit, where steps may be added, label
// editing with its restart, deleting, saving as and opening, the save
// question, and the tree's drag.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "app/macro/macroedit.h"
#include "app/settings/records.h"
#include "macrofixture.h"

namespace {

using app::CMacroEditDlg;
using app::MacroStepAnswer;

// Chooses files from a scripted queue: each call records "open:" or "save:" plus the proposed
// name, then takes the front choice.
class FakeHost : public app::MacroEditHost {
  public:
    struct Choice {
        std::string path;  // empty: cancelled
        bool include = false;
    };
    std::optional<std::string> ChooseMacroFile(bool open, const std::string& name,
                                               bool* include) override {
        asked.push_back((open ? "open:" : "save:") + name);
        // An empty queue cancels without setting include.
        if (choices.empty()) return std::nullopt;
        Choice c = choices.front();
        choices.pop_front();
        *include = c.include;
        if (c.path.empty()) return std::nullopt;
        return c.path;
    }
    void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }
    std::deque<Choice> choices;
    std::vector<std::string> asked;
    std::vector<std::string> recent;
};

// Editor fixture: the editor itself fills the empty file on OnInitDialog, using the design
// defaults.
class MacroEditor : public macrotest::EditorFixture {
  protected:
    void SetUp() override {
        AddCommand("受注", OUTPUT_DISPLAY, 0);
        AddCommand("出力", OUTPUT_FILE, 0);
    }
    std::unique_ptr<CMacroEditDlg> Editor(bool readOnly = false) {
        auto editor = std::make_unique<CMacroEditDlg>(Ctrl(), file_, general_, design_, host_);
        // Read-only must be set before OnInitDialog.
        editor->SetReadOnly(readOnly);
        editor->OnInitDialog();
        return editor;
    }
    // The item below parent (the root for null) with the label.
    HTREEITEM Find(CMacroEditDlg& editor, const std::string& label, HTREEITEM parent = nullptr) {
        auto& tree = editor.Tree();
        for (HTREEITEM at = tree.GetChildItem(parent ? parent : editor.RootItem()); at;
             at = tree.GetNextSiblingItem(at))
            if (tree.GetItemText(at) == label) return at;
        return nullptr;
    }
    // The add dialog answered with a name and the command at index.
    void ScriptAdd(const std::string& name, int command, int mode = 0) {
        // The script answers the next add dialog: name first, then command and mode, so choosing
        // the command does not replace the name.
        dialogs_->Script([=](CQorModal& d) {
            auto& add = dynamic_cast<app::CMacroAddDlg&>(d);
            add.OnItemText(app::CMacroAddDlg::IDC_NAME, name);
            add.OnItemSelChange(app::CMacroAddDlg::IDC_COMMAND, command);
            add.OnItemSelChange(app::CMacroAddDlg::IDC_MODE, mode);
            add.OnOK();
        });
    }
    ComPtr<ICommandInfo> Command(const std::string& name) {
        return app::FindCommand(commands_.get(), name);
    }

    app::CMacroFile file_;
    app::CGeneralData general_;
    app::CMacroDesignData design_;
    FakeHost host_;
};

TEST_F(MacroEditor, EnablingFollowsTheSelectionAndTheFilesState) {
    auto editor = Editor();
    using namespace app;
    // A new file: no macro yet, the root selected.
    EXPECT_TRUE(editor->IsCommandEnabled(ID_MACRO_ADD_MACRO));
    EXPECT_FALSE(editor->IsCommandEnabled(ID_MACRO_SAVE_AS));
    EXPECT_FALSE(editor->IsCommandEnabled(ID_MACRO_DELETE));
    EXPECT_FALSE(editor->IsCommandEnabled(ID_MACRO_ARRANGE));

    // With the root selected, ID_MACRO_ADD adds a top macro just as ID_MACRO_ADD_MACRO does.
    ScriptAdd("一覧", 0);
    editor->OnCommand(ID_MACRO_ADD);
    ScriptAdd("明細", 1);
    editor->OnCommand(ID_MACRO_ADD_MACRO);
    ASSERT_EQ(file_.GetTopPageCount(), 2);
    HTREEITEM list = Find(*editor, "一覧");
    ASSERT_TRUE(list);
    MacroStepAnswer step{"次", "出力", 0, 0, 0, {}};
    // The stubbed wizard returns the fixed step, so adding under 一覧 shows no dialog.
    editor->SetStepWizard([&](const std::string&, bool) { return step; });
    editor->Tree().SelectItem(list);
    editor->OnCommand(ID_MACRO_ADD);
    HTREEITEM next = Find(*editor, "次", list);
    ASSERT_TRUE(next);

    struct Case {
        const char* selected;  // "" root, "-" none
        UINT id;
        bool enabled;
    };
    // 一覧 already has a step, so add is off there but on for 明細; with nothing selected add and
    // delete are off while both properties stay on.
    const Case cases[] = {
        {"", ID_MACRO_ADD_MACRO, true},   {"", ID_MACRO_DELETE, false},
        {"", ID_MACRO_SAVE, true},        {"", ID_MACRO_SAVE_AS, true},
        {"", ID_MACRO_ARRANGE, true},     {"一覧", ID_MACRO_ADD, false},
        {"一覧", ID_MACRO_DELETE, true},  {"明細", ID_MACRO_ADD, true},
        {"次", ID_MACRO_ADD_MACRO, true}, {"次", ID_MACRO_DELETE, true},
        {"-", ID_MACRO_ADD_MACRO, false}, {"-", ID_MACRO_DELETE, false},
        {"-", ID_MACRO_PROPERTIES, true}, {"-", ID_MACRO_FILE_PROPERTIES, true},
    };
    for (const Case& c : cases) {
        const std::string label = c.selected;
        HTREEITEM item = label.empty()   ? editor->RootItem()
                         : label == "-"  ? nullptr
                         : label == "次" ? next
                                         : Find(*editor, label);
        editor->Tree().SelectItem(item);
        EXPECT_EQ(editor->IsCommandEnabled(c.id), c.enabled) << c.selected << " " << c.id;
    }
    // The context menu grays adding a step under an item with a child.
    editor->Tree().SelectItem(list);
    // The menu grays adding a step while the command itself reports enabled.
    EXPECT_TRUE(editor->IsMenuItemGrayed(IDR_MACRO_ITEM_MENU, ID_MACRO_ADD_STEP));
    EXPECT_TRUE(editor->IsCommandEnabled(ID_MACRO_ADD_STEP));
    // ContextMenuFor also selects the item it is asked about; null gives no menu.
    EXPECT_EQ(editor->ContextMenuFor(editor->RootItem()), IDR_MACRO_ROOT_MENU);
    EXPECT_EQ(editor->ContextMenuFor(next), IDR_MACRO_ITEM_MENU);
    EXPECT_EQ(editor->Tree().GetSelectedItem(), next);
    EXPECT_EQ(editor->ContextMenuFor(nullptr), 0u);
    // No dialog was shown without a script.
    EXPECT_EQ(dialogs_->Unexpected(), 0);
}

TEST_F(MacroEditor, TheFiftiethMacroIsAddedAndTheFiftyFirstRefused) {
    // 49 macros are put into the file directly, so only the fiftieth goes through the editor.
    for (int i = 1; i <= 49; ++i) file_.AddMacro("m" + std::to_string(i), Command("受注").get(), 0);
    auto editor = Editor();
    ASSERT_EQ(file_.GetTopPageCount(), 49);
    ScriptAdd("m50", 0);
    editor->OnCommand(app::ID_MACRO_ADD_MACRO);
    EXPECT_EQ(file_.GetTopPageCount(), 50);
    EXPECT_TRUE(Find(*editor, "m50"));
    // After adding, the selection stays on the root.
    EXPECT_EQ(editor->Tree().GetSelectedItem(), editor->RootItem());
    editor->OnCommand(app::ID_MACRO_ADD_MACRO);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"マクロを追加できません。最大数は 50です。"});
    EXPECT_EQ(file_.GetTopPageCount(), 50);
    // The refused fifty-first shows only the message; no add dialog opens.
    EXPECT_EQ(dialogs_->Shown().size(), 1u);
}

TEST_F(MacroEditor, StepsGoOnlyAtAChainsEndAfterASearch) {
    file_.AddMacro("検索", Command("受注").get(), app::qorCmdQuery);
    file_.AddMacro("挿入", Command("受注").get(), app::qorCmdInsert);
    file_.AddMacro("ファイル", Command("出力").get(), app::qorCmdQuery);
    auto editor = Editor();
    int asked = 0;
    bool askedToScreen = true;
    editor->SetStepWizard([&](const std::string& previous, bool toScreen) {
        ++asked;
        askedToScreen = toScreen;
        // The fourth field becomes the step page's new-window flag: 1 after a file command, 0
        // after a screen one, as checked below.
        MacroStepAnswer answer{"続き", "受注", 0, toScreen ? 0 : 1, 1, {}};
        if (toScreen) {
            answer.relations.emplace_back(3, 1);
            answer.relations.back().SetSource(7, 1);
        }
        (void)previous;
        return answer;
    });

    // Not after an insert step.
    editor->Tree().SelectItem(Find(*editor, "挿入"));
    // A step may follow only a search; after an insert the wizard is never asked.
    editor->OnCommand(app::ID_MACRO_ADD_STEP);
    EXPECT_EQ(Boxes(), std::vector<std::string>{app::kNotSearchMode});
    EXPECT_EQ(asked, 0);

    // After a command writing to a file: auto-run, no relations.
    HTREEITEM toFile = Find(*editor, "ファイル");
    editor->Tree().SelectItem(toFile);
    editor->OnCommand(app::ID_MACRO_ADD_STEP);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(askedToScreen);
    // The step hangs under ファイル and becomes the selected item.
    ComPtr<IPage> step = file_.GetChildPage(file_.FindTopPageByTitle("ファイル").get());
    ASSERT_TRUE(step);
    EXPECT_EQ(app::PageFlag(step.get(), &IPage::get_NewWindow), 1);
    EXPECT_EQ(editor->Tree().GetItemText(editor->Tree().GetSelectedItem()), "続き");

    // Only at the chain's end: the macro now has a child.
    editor->Tree().SelectItem(toFile);
    // ファイル now has a child, so no wizard is asked.
    editor->OnCommand(app::ID_MACRO_ADD_STEP);
    EXPECT_EQ(asked, 1);

    // After a search shown on the screen, with its relation.
    editor->Tree().SelectItem(Find(*editor, "検索"));
    editor->OnCommand(app::ID_MACRO_ADD_STEP);
    EXPECT_TRUE(askedToScreen);
    app::CMacroScenario scenario;
    // The built scenario holds the search and its step, and the step keeps the one relation and a
    // new-window flag of 0.
    ASSERT_TRUE(file_.BuildScenario(scenario, "検索", commands_.get()));
    ASSERT_EQ(scenario.GetCount(), 2);
    EXPECT_EQ(scenario.GetAt(1)->GetRelationCount(), 1);
    EXPECT_EQ(scenario.GetAt(1)->GetNewWindow(), 0);

    // A step whose command left the file.
    LONG gone = FALSE;
    // Deleting 受注 leaves 続き under 検索 without its command; the message shows and the wizard count
    // stays at 2.
    commands_->DeleteCommand(BSTR("受注"), &gone);
    ASSERT_TRUE(gone);
    editor->Tree().SelectItem(Find(*editor, "続き", Find(*editor, "検索")));
    editor->OnCommand(app::ID_MACRO_ADD_STEP);
    EXPECT_EQ(Boxes(), std::vector<std::string>{app::kMacroCommandMissing});
    EXPECT_EQ(asked, 3 - 1);
}

TEST_F(MacroEditor, RenamingRefusesEmptyAndOtherTitlesAndRestartsWithTheTypedText) {
    file_.AddMacro("一覧", Command("受注").get(), 0);
    file_.AddMacro("明細", Command("受注").get(), 0);
    auto editor = Editor();
    int posted = 0;
    // Each refused title posts one restart, two for the four cases.
    editor->SetPostNotify([&] { ++posted; });
    auto& tree = editor->Tree();
    // The root's label cannot be edited.
    EXPECT_FALSE(tree.EditLabel(editor->RootItem()));

    struct Case {
        const char* typed;
        const char* message;  // null: taken
        const char* label;    // the label afterwards
    };
    // Empty and another macro's title are refused; the item's own title and a new one are taken.
    const Case cases[] = {
        {"", app::kDisplayNameMissing, "一覧"},
        {"明細", "'明細'この名前は既に使用されています。", "一覧"},
        {"一覧", nullptr, "一覧"},  // its own title
        {"受注一覧", nullptr, "受注一覧"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Always the first macro, whose label ends as 受注一覧.
        HTREEITEM item = tree.GetChildItem(editor->RootItem());
        ASSERT_TRUE(tree.EditLabel(item));
        tree.SetEditText(c.typed);
        tree.EndEditLabelNow(FALSE);
        EXPECT_EQ(tree.GetItemText(item), c.label);
        const std::vector<std::string> shown = Boxes();
        if (c.message) {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
            // The refused text waits in PendingText until the restarted edit ends.
            EXPECT_EQ(editor->PendingText(), c.typed);
            // The restart waits for the queue, then edits with the text.
            EXPECT_EQ(tree.GetEditItem(), nullptr);
            // The restart runs only when the posted queue is dispatched, then edits the same item
            // with the refused text.
            EXPECT_EQ(editor->DispatchPosted(), 1);
            EXPECT_EQ(tree.GetEditItem(), item);
            EXPECT_EQ(tree.GetEditText(), c.typed);
            // Cancelling the restarted edit clears the pending text.
            tree.EndEditLabelNow(TRUE);
            EXPECT_EQ(editor->PendingText(), "");
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(editor->DispatchPosted(), 0);
        }
    }
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(file_.HasTopPage("受注一覧"));
    EXPECT_FALSE(file_.HasTopPage("一覧"));
}

TEST_F(MacroEditor, DeleteAsksAndTakesThePageAndItsItems) {
    ComPtr<IPage> top = file_.AddMacro("一覧", Command("受注").get(), 0);
    file_.AddMacroCommand("次", Command("出力").get(), {}, top.get(), 0, 1, 0);
    file_.AddMacro("明細", Command("受注").get(), 0);
    auto editor = Editor();
    editor->Tree().SelectItem(Find(*editor, "一覧"));
    // IDNO keeps the macro; IDYES removes the page with its step and the tree items, leaving the
    // root and 明細.
    Answer(IDNO);
    editor->OnCommand(app::ID_MACRO_DELETE);
    EXPECT_EQ(file_.GetTopPageCount(), 2);
    Answer(IDYES);
    editor->OnCommand(app::ID_MACRO_DELETE);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{app::kAskDelete, app::kAskDelete}));
    EXPECT_EQ(file_.GetTopPageCount(), 1);
    EXPECT_FALSE(Find(*editor, "一覧"));
    EXPECT_EQ(editor->Tree().GetCount(), 2);
}

TEST_F(MacroEditor, SaveAsProposesTheTitleOfANewFileOrThePath) {
    file_.AddMacro("一覧", Command("受注").get(), 0);
    auto editor = Editor();
    // An empty path cancels, so SaveAs fails and the next call proposes the new file's name again.
    host_.choices.push_back({});
    EXPECT_FALSE(editor->SaveAs());
    host_.choices.push_back({Path("月次 集計.vmq")});
    EXPECT_TRUE(editor->SaveAs());
    EXPECT_EQ(editor->FileTitle(), "月次 集計");
    host_.choices.push_back({});
    editor->SaveAs();
    // After a saved Save As, the proposal becomes the saved path.
    EXPECT_EQ(host_.asked, (std::vector<std::string>{"save:新しいマクロファイル.vmq",
                                                     "save:新しいマクロファイル.vmq",
                                                     "save:" + Path("月次 集計.vmq")}));
    // Save goes to the path without asking once there is one.
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(host_.asked.size(), 3u);
}

TEST_F(MacroEditor, SavingAsWithTheCommandFileInsideClearsThePathsOnlyOnceSaved) {
    ComPtr<IPage> top = file_.AddMacro("一覧", Command("受注").get(), 0);
    file_.SetCommandFileName("/data/受注.kqf");
    auto editor = Editor();
    // A folder that does not exist: the save fails, the paths stay.
    host_.choices.push_back({Path("none/a.vmq"), true});
    EXPECT_FALSE(editor->SaveAs());
    // Drains the failure message without checking its text.
    Boxes();
    EXPECT_EQ(app::PageText(top.get(), &IPage::get_CommandFile), "/data/受注.kqf");
    EXPECT_EQ(editor->PathName(), "");
    host_.choices.push_back({Path("a.vmq"), true});
    // Only after a successful save are the pages' command file paths cleared, and the path reaches
    // the root label and the recent list.
    EXPECT_TRUE(editor->SaveAs());
    EXPECT_EQ(app::PageText(top.get(), &IPage::get_CommandFile), "");
    EXPECT_EQ(editor->PathName(), Path("a.vmq"));
    EXPECT_EQ(editor->Tree().GetItemText(editor->RootItem()), Path("a.vmq"));
    EXPECT_EQ(host_.recent, std::vector<std::string>{Path("a.vmq")});
    EXPECT_TRUE(std::filesystem::exists(Path("a.vmq")));
}

TEST_F(MacroEditor, OpeningRefusesMissingForeignAndOtherCommandFiles) {
    // A plain text file that IsMacroFile should refuse.
    std::ofstream(Path("plain.vmq")) << "not a macro file";
    for (const char* name : {"same.vmq", "other.vmq"}) {
        app::CMacroFile other;
        other.NewMacroFile(Ctrl());
        other.AddMacro("一覧", Command("受注").get(), 0);
        // Only other.vmq names a command file, so it is refused as tied to another command file.
        if (std::string(name) == "other.vmq") other.SetCommandFileName(Path("other.kqf"));
        ASSERT_TRUE(other.Save(Path(name)));
    }
    ASSERT_TRUE(app::CMacroFile::IsMacroFile(Path("same.vmq")));
    ASSERT_TRUE(app::CMacroFile::IsMacroFile(Path("other.vmq")));
    auto editor = Editor();
    struct Case {
        std::string path;
        bool message;
        std::vector<std::string> shown;
        bool opened;
    };
    // With message false the refusal is silent; same.vmq opens with no message.
    const Case cases[] = {
        {Path("missing.vmq"), true, {app::kFileMissing}, false},
        {Path("plain.vmq"), true, {app::kNotMacroFile}, false},
        {Path("other.vmq"), true, {app::kOtherCommandFile}, false},
        {Path("other.vmq"), false, {}, false},
        {Path("same.vmq"), true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(editor->OpenFile(c.path, c.message), c.opened);
        EXPECT_EQ(Boxes(), c.shown);
    }
    EXPECT_TRUE(Find(*editor, "一覧"));
    EXPECT_EQ(editor->FileTitle(), "same");
    // The open command: a refused file leaves a new one.
    host_.choices.push_back({Path("plain.vmq")});
    editor->OnCommand(app::ID_MACRO_OPEN);
    EXPECT_EQ(Boxes(), std::vector<std::string>{app::kNotMacroFile});
    EXPECT_EQ(editor->FileTitle(), app::kNewMacroFileTitle);
    EXPECT_EQ(file_.GetTopPageCount(), 0);
}

TEST_F(MacroEditor, TheSaveQuestionsThreeAnswers) {
    for (int answer : {IDCANCEL, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // Each answer starts from a new file and a new editor.
        file_.NewMacroFile(Ctrl());
        auto editor = Editor();
        ScriptAdd("一覧", 0);
        editor->OnCommand(app::ID_MACRO_ADD_MACRO);
        ASSERT_TRUE(file_.IsModified());
        Answer(answer);
        // A new file has no path, so IDYES leads to Save As, answered here.
        if (answer == IDYES) host_.choices.push_back({Path("yes.vmq")});
        editor->OnCancel();
        EXPECT_EQ(Boxes(), std::vector<std::string>{
                               "新しいマクロファイルは変更されています。ファイルに保存しますか？"});
        // IDCANCEL keeps the editor open; IDNO and IDYES close it.
        EXPECT_EQ(editor->IsEnded(), answer != IDCANCEL);
        BOOL flag = FALSE;
        std::string last = "unset";
        // IDNO leaves an empty last-edited path and IDYES the saved one.
        general_.GetLastEditMacro(flag, last);
        if (answer == IDNO) {
            EXPECT_EQ(last, "");
        }
        if (answer == IDYES) {
            EXPECT_EQ(last, Path("yes.vmq"));
            EXPECT_TRUE(std::filesystem::exists(Path("yes.vmq")));
        }
        // Clears the record so the next answer starts from empty.
        general_.SetLastEditMacro(FALSE, "");
    }
}

TEST_F(MacroEditor, ReadOnlyShowsTheRunningFileAndAsksNothing) {
    file_.AddMacro("一覧", Command("受注").get(), 0);
    auto editor = std::make_unique<CMacroEditDlg>(Ctrl(), file_, general_, design_, host_);
    editor->SetReadOnly(TRUE);
    // The path is set before OnInitDialog so the root shows it.
    editor->SetPathName(Path("run.vmq"));
    editor->OnInitDialog();
    EXPECT_EQ(editor->Tree().GetItemText(editor->RootItem()), Path("run.vmq"));
    EXPECT_TRUE(Find(*editor, "一覧"));
    for (UINT id :
         {app::ID_MACRO_NEW, app::ID_MACRO_OPEN, app::ID_MACRO_SAVE, app::ID_MACRO_SAVE_AS})
        EXPECT_FALSE(editor->IsCommandEnabled(id)) << id;
    // Closing a read-only editor ends it without the save question.
    editor->OnCancel();
    EXPECT_TRUE(editor->IsEnded());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MacroEditor, ANewFileTakesTheDesignDefaults) {
    // The new file made in OnInitDialog takes the design defaults' title, window type and
    // direction.
    design_.Title = "業務メニュー";
    design_.WindowType = 2;
    design_.Direction = 1;
    auto editor = Editor();
    EXPECT_EQ(file_.GetTitle(), "業務メニュー");
    EXPECT_EQ(file_.GetDlgType(), 2);
    EXPECT_EQ(file_.GetArrangeDir(), 1);
    EXPECT_EQ(editor->Tree().GetItemText(editor->RootItem()), app::kNewMacroFileTitle);
}

TEST_F(MacroEditor, ADropCopiesTheMacroWithItsStepsUnderAnotherMacro) {
    // A 60-character step title, which the copy keeps whole.
    const std::string longTitle(60, 'x');
    ComPtr<IPage> top = file_.AddMacro("一覧", Command("受注").get(), 0);
    file_.AddMacroCommand(longTitle, Command("出力").get(), {}, top.get(), 0, 1, 0);
    file_.AddMacro("明細", Command("受注").get(), 0);
    auto editor = Editor();
    auto& tree = editor->Tree();
    HTREEITEM list = Find(*editor, "一覧");
    HTREEITEM detail = Find(*editor, "明細");

    // A step does not start a drag; a drop on the dragged item is refused.
    tree.BeginItemDrag(tree.GetChildItem(list));
    EXPECT_FALSE(tree.IsDragging());
    tree.BeginDrag(list);
    ASSERT_TRUE(tree.IsDragging());
    // Dropping on the dragged item itself changes nothing.
    tree.DragOver(list);
    tree.EndItemDrag();
    EXPECT_EQ(Find(*editor, "一覧"), list);
    // Over empty space the last target stays; the drop copies the branch.
    tree.BeginDrag(list);
    tree.DragOver(detail);
    EXPECT_TRUE(tree.GetItemState(detail, TVIS_DROPHILITED));
    // Over empty space the last target, 明細, stays the drop target.
    tree.DragOver(nullptr);
    tree.EndItemDrag();
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_FALSE(tree.GetItemState(detail, TVIS_DROPHILITED));
    // The drop moves the branch in the tree only: 一覧 leaves the top level and reappears under 明細
    // with its step, while the file keeps both top pages.
    EXPECT_FALSE(Find(*editor, "一覧"));
    HTREEITEM copy = Find(*editor, "一覧", detail);
    ASSERT_TRUE(copy);
    EXPECT_EQ(tree.GetItemData(copy), app::kMacroItemMacro);
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(copy)), longTitle);
    // The file is not changed by dragging.
    EXPECT_EQ(file_.GetTopPageCount(), 2);
}

}  // namespace
