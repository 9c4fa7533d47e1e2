// The command tree on a command file read from storage: its nodes, forms
// loaded once, renaming in place with its rules, dragging onto the form
// window and the context menus. On Qt, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "shared/cmdtree.h"
#include "shared/pickerresources.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using namespace coretest;
using Kind = CCmdTree::NodeKind;

// One form to save: its name and its type number. The tree lists types 0 and 1 and leaves out type
// 2.
struct FormEntry {
    const char* name;
    SHORT type;
};
// One command to save, with its kind and its forms in file order.
struct CommandEntry {
    const char* name;
    COMMAND_KIND kind;
    std::vector<FormEntry> forms;
};

// A command file saved into storage; the commands of the file loaded from
// it are read in full only when first asked for.
std::shared_ptr<memstg::Node> SaveFile(const std::vector<CommandEntry>& commands) {
    // Builds a new command file with a database kind, adds one command per entry with its forms,
    // and saves it into in-memory storage.
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_ORACLE);
    for (const auto& entry : commands) {
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        auto cmd = QueryAs<ICommandInfo>(d.get());
        cmd->put_CommandName(BSTR(entry.name));
        cmd->put_CommandKind(entry.kind);
        for (const auto& f : entry.forms) {
            ComPtr<IDispatch> fd;
            cmd->CreateForm(fd.put());
            auto form = QueryAs<IFormInfo>(fd.get());
            form->put_Type(f.type);
            form->put_Name(BSTR(f.name));
            LONG index = 0;
            cmd->AddForm(fd.get(), &index);
        }
    }
    auto stg = memstg::NewStorage();
    EXPECT_EQ(Persist(file.get())->Save(stg.get(), FALSE), S_OK);
    // The root node is returned, not the storage, so a test can swap a stream under a file that is
    // already loaded.
    return memstg::NodeOf(stg.get());
}

ComPtr<ICommandFile> LoadFile(std::shared_ptr<memstg::Node> root) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    // Each load wraps the same root node in a new storage, so a node changed later is what the
    // file reads when it next asks.
    EXPECT_EQ(Persist(file.get())->Load(memstg::NewStorage(root).get()), S_OK);
    return file;
}

// 受注 holds three listed forms plus the type-2 一覧. SQL売上 is a user-SQL command with one form, and 空
// has none.
const std::vector<CommandEntry> kCommands = {
    {"受注", ZAN_COM_AUTO, {{"入力A", 0}, {"検索B", 1}, {"一覧", 2}, {"入力C", 0}}},
    {"SQL売上", ZAN_COM_USER, {{"S入力", 0}}},
    {"空", ZAN_COM_AUTO, {}},
};

// Records each call as "verb command/form", in order. FormExists answers TRUE only for a name in
// existing, compared exactly, and maxName is the length limit the tree asks for.
class FakeFormHost : public IFormHost {
  public:
    std::vector<std::string> calls;
    std::set<std::string> existing;
    short maxName = 12;
    BOOL FormExists(std::string_view c, std::string_view f) override {
        calls.push_back("exists " + std::string(c) + "/" + std::string(f));
        return existing.count(std::string(f)) ? TRUE : FALSE;
    }
    long FormNew(std::string_view c) override {
        calls.push_back("new " + std::string(c));
        return 1;
    }
    long FormOpen(std::string_view c, std::string_view f) override {
        calls.push_back("open " + std::string(c) + "/" + std::string(f));
        return 1;
    }
    long RenameForm(std::string_view c, std::string_view o, std::string_view n) override {
        calls.push_back("rename " + std::string(c) + "/" + std::string(o) + "/" + std::string(n));
        return 1;
    }
    short GetMaxFormNameLength() override { return maxName; }
};

class CmdTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // Scripted backends capture message boxes and menus instead of showing them; a test queues
        // an answer for each box it expects.
        ui::SetMessageBoxBackend(boxes);
        ui::SetMenuBackend(menus);
        ASSERT_TRUE(host.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 320, 420), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 220, 320), &host, 1010));
        ASSERT_TRUE(formWnd.Create(WS_POPUP | WS_VISIBLE, CRect(400, 100, 800, 500), nullptr, 0));
        // The form window is the only drop target. It sits at screen x 400 to 800, clear of the
        // tree inside the host at 100 to 320.
        tree.SetDropTarget(&formWnd);
        // Both windows are shown so their screen rectangles and Qt events are in effect.
        ui::qt::ClientWidget(&host)->window()->show();
        ui::qt::ClientWidget(&formWnd)->window()->show();
        stored = SaveFile(kCommands);
        file = LoadFile(stored);
        tree.SetCommandFile(file);
    }
    void TearDown() override {
        // Any message box shown without a queued answer fails the test.
        EXPECT_EQ(boxes->Unexpected(), 0);
        if (tree.m_hWnd) tree.DestroyWindow();
        host.DestroyWindow();
        formWnd.DestroyWindow();
    }
    CTreeCtrl& T() { return tree.Tree(); }
    QTreeWidget* TreeView() { return ui::qt::TreeWidgetOf(tree.Tree()); }
    std::vector<std::string> Children(HTREEITEM node) {
        std::vector<std::string> names;
        for (HTREEITEM n = T().GetChildItem(node); n; n = T().GetNextSiblingItem(n)) {
            names.push_back(T().GetItemText(n));
        }
        return names;
    }
    // Runs pending Qt events. Qt opens, closes and commits editors on a later round, so the Qt
    // tests call this between steps.
    void Settle() { QApplication::processEvents(); }

    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();
    FakeFormHost forms;
    CWnd host;
    CWnd formWnd;
    // The tree is built with the fake form host, which it calls to check, open, create and rename
    // forms.
    CCmdTree tree{&forms};
    std::shared_ptr<memstg::Node> stored;
    ComPtr<ICommandFile> file;
};

TEST_F(CmdTree, ListsCommandsAndThenTheirFormsOfTypesZeroAndOne) {
    HTREEITEM root = T().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(T().GetNextSiblingItem(root), nullptr);
    EXPECT_EQ(T().GetItemText(root), "コマンド");
    EXPECT_TRUE(T().IsExpanded(root));
    EXPECT_EQ(Children(root), (std::vector<std::string>{"受注", "SQL売上", "空"}));

    // What is on disk now is what a first read sees: the tree read no
    // command beyond its header.
    auto changed =
        SaveFile({{"受注",
                   ZAN_COM_AUTO,
                   {{"ディスク上", 0}, {"入力A", 0}, {"検索B", 1}, {"一覧", 2}, {"入力C", 0}}}});
    // The first command's stream now holds an extra form, ディスク上. LoadForms showing it proves the
    // tree had not read that command's forms before.
    stored->kids["Command1"] = changed->kids["Command1"];

    ASSERT_NE(tree.LoadForms("受注"), nullptr);
    ASSERT_NE(tree.LoadForms("SQL売上"), nullptr);
    // LoadForms returns null for a command without forms and for an unknown name.
    EXPECT_EQ(tree.LoadForms("空"), nullptr);
    EXPECT_EQ(tree.LoadForms("無い"), nullptr);

    // Forms of type 0 come first and type 1 after, each in file order, and type 2 is left out.
    // 受注's file order ディスク上, 入力A, 検索B, 一覧, 入力C therefore lists as ディスク上, 入力A, 入力C, 検索B. A user-SQL
    // command gets its own node kind but the command images.
    struct Row {
        std::string command, form;
        int data, image, selectedImage;
    } rows[] = {
        {"", "", Kind::kRoot, 0, 1},
        {"受注", "", Kind::kCommand, 2, 3},
        {"受注", "ディスク上", Kind::kEntryForm, 4, 4},
        {"受注", "入力A", Kind::kEntryForm, 4, 4},
        {"受注", "入力C", Kind::kEntryForm, 4, 4},
        {"受注", "検索B", Kind::kConditionForm, 6, 6},
        {"SQL売上", "", Kind::kSqlCommand, 2, 3},
        {"SQL売上", "S入力", Kind::kEntryForm, 4, 4},
        {"空", "", Kind::kCommand, 2, 3},
    };
    std::vector<HTREEITEM> order;
    order.push_back(root);
    // Walks the root, then each command followed by its forms, the order the rows list.
    for (HTREEITEM c = T().GetChildItem(root); c; c = T().GetNextSiblingItem(c)) {
        order.push_back(c);
        for (HTREEITEM f = T().GetChildItem(c); f; f = T().GetNextSiblingItem(f))
            order.push_back(f);
    }
    ASSERT_EQ(order.size(), std::size(rows));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Row& r = rows[i];
        std::string command, form;
        tree.GetNodeNames(order[i], command, form);
        EXPECT_EQ(command, r.command) << i;
        EXPECT_EQ(form, r.form) << i;
        EXPECT_EQ(static_cast<int>(T().GetItemData(order[i])), r.data) << i;
        int image = -1, selected = -1;
        T().GetItemImage(order[i], image, selected);
        EXPECT_EQ(image, r.image) << i;
        EXPECT_EQ(selected, r.selectedImage) << i;
    }
    ASSERT_NE(TreeView(), nullptr);
    EXPECT_EQ(TreeView()->topLevelItemCount(), 1);
    EXPECT_FALSE(TreeView()->topLevelItem(0)->icon(0).isNull());

    // A file without commands: the expanded root alone.
    tree.SetCommandFile(LoadFile(SaveFile({})));
    EXPECT_EQ(T().GetCount(), 1);
    EXPECT_TRUE(T().IsExpanded(T().GetRootItem()));
}

TEST_F(CmdTree, DoubleClicksLoadFormsOnceAndOpenForms) {
    HTREEITEM cmd = tree.FindCommand("受注");
    T().DoubleClick(cmd);
    // The second double click adds no forms again, and opening a command's list calls nothing on
    // the form host.
    T().DoubleClick(cmd);
    EXPECT_EQ(Children(cmd), (std::vector<std::string>{"入力A", "入力C", "検索B"}));
    EXPECT_TRUE(forms.calls.empty());
    T().DoubleClick(tree.FindForm("受注", "検索B"));
    EXPECT_EQ(forms.calls, (std::vector<std::string>{"open 受注/検索B"}));
    T().DoubleClick(T().GetRootItem());
    EXPECT_EQ(forms.calls.size(), 1u);

    // Forms the form control adds, marks, renames and deletes.
    EXPECT_TRUE(tree.AddForm("空", "新規", TRUE));
    HTREEITEM added = tree.FindForm("空", "新規");
    int image = 0, selected = 0;
    T().GetItemImage(added, image, selected);
    // A form added this way has no image (-1) until it is marked. Marking gives 5 for an entry
    // form and 7 for a condition form, one above the condition form's plain image 6.
    EXPECT_EQ(image, -1);
    tree.MarkForm("空", "新規", TRUE);
    T().GetItemImage(added, image, selected);
    EXPECT_EQ(image, 5);
    tree.MarkForm("受注", "検索B", TRUE);
    T().GetItemImage(tree.FindForm("受注", "検索B"), image, selected);
    EXPECT_EQ(image, 7);
    EXPECT_TRUE(tree.RenameForm("空", "新規", "改名"));
    EXPECT_TRUE(tree.SelectForm("空", "改名"));
    std::string command, form;
    EXPECT_TRUE(tree.GetSelection(command, form));
    EXPECT_EQ(command + "/" + form, "空/改名");
    EXPECT_TRUE(tree.DeleteForm("空", "改名"));
    // A second delete of the same form finds nothing and returns FALSE.
    EXPECT_FALSE(tree.DeleteForm("空", "改名"));
    EXPECT_FALSE(tree.SelectForm("空", "改名"));
    EXPECT_TRUE(tree.SelectCommand("SQL売上", TRUE));
    // With TRUE the command is scrolled to the top of the view, and its one form is listed under
    // it.
    EXPECT_EQ(T().GetFirstVisibleItem(), tree.FindCommand("SQL売上"));
    EXPECT_EQ(Children(tree.FindCommand("SQL売上")), (std::vector<std::string>{"S入力"}));
    EXPECT_FALSE(tree.SelectCommand("無い", FALSE));
}

TEST_F(CmdTree, LabelEditsFollowTheNamingRules) {
    tree.LoadForms("受注");
    // Commands and the root cannot be renamed; only form labels open an editor.
    EXPECT_FALSE(T().EditLabel(tree.FindCommand("受注")));
    EXPECT_FALSE(T().EditLabel(T().GetRootItem()));
    forms.maxName = 16;
    // The limit is 16. "検索%s%d" is an existing name with format marks, and its warning below shows
    // them unchanged.
    forms.existing = {"入力C", "検索%s%d"};

    // Empty, too long and invalid names are rejected before FormExists is asked.
    // "ABCDEFGHIJKLMNO漢" is 15 single bytes plus a two-byte character, 17 bytes, over the limit of
    // 16, while the one a letter shorter is exactly 16 and passes. "入力c" differs from the existing
    // "入力C" only in case and is accepted.
    struct Case {
        const char* text;
        const char* message;  // null: taken
        const char* exists;   // the name FormExists was asked about, if it was
    } cases[] = {
        {"", "フォーム名を入力してください。", nullptr},
        {"ABCDEFGHIJKLMNO漢", "フォーム名が長すぎます。", nullptr},
        {"シンプルフォーム", "無効な名前です。", nullptr},
        {"入力C", "'入力C'この名前は既に使用されています。", "入力C"},
        {"検索%s%d", "'検索%s%d'この名前は既に使用されています。", "検索%s%d"},
        {"入力c", nullptr, "入力c"},
        {"ABCDEFGHIJKLMN漢", nullptr, "ABCDEFGHIJKLMN漢"},
    };
    for (const auto& c : cases) {
        HTREEITEM node = T().GetChildItem(tree.FindCommand("受注"));
        const std::string before = T().GetItemText(node);
        forms.calls.clear();
        boxes->Clear();
        // Each rejection shows one warning, answered OK from the script.
        if (c.message) boxes->Answer(IDOK);
        ASSERT_TRUE(T().EditLabel(node)) << c.text;
        EXPECT_EQ(T().GetEditText(), before);
        T().SetEditText(c.text);
        // Ending the edit with FALSE commits the text; the call returns FALSE when the name is
        // rejected.
        EXPECT_EQ(T().EndEditLabelNow(FALSE), c.message ? FALSE : TRUE) << c.text;
        std::vector<std::string> expected;
        if (c.exists) expected.push_back("exists 受注/" + std::string(c.exists));
        if (!c.message) expected.push_back("rename 受注/" + before + "/" + c.text);
        EXPECT_EQ(forms.calls, expected) << c.text;
        if (c.message) {
            ASSERT_EQ(boxes->Shown().size(), 1u) << c.text;
            EXPECT_EQ(boxes->Shown()[0].text, c.message);
            EXPECT_EQ(boxes->Shown()[0].type & MB_ICONMASK, MB_ICONWARNING);
            EXPECT_EQ(T().GetItemText(node), before);
            // The edit opens again with the rejected text once this one is over.
            EXPECT_EQ(T().GetEditItem(), nullptr);
            ui::DispatchPostedMessages();
            EXPECT_EQ(T().GetEditItem(), node) << c.text;
            EXPECT_EQ(T().GetEditText(), c.text);
            T().EndEditLabelNow(TRUE);
        } else {
            EXPECT_TRUE(boxes->Shown().empty());
            EXPECT_EQ(T().GetItemText(node), c.text);
        }
    }
}

// Through Qt's editor: a rejected name comes back in a new editor, and Esc
// there leaves the old name.
TEST_F(CmdTree, ARejectedNameReopensAndEscapeKeepsTheOldName) {
    tree.LoadForms("受注");
    HTREEITEM node = tree.FindForm("受注", "入力A");
    forms.maxName = 16;
    Settle();
    // The line edit Qt puts in the viewport as the label editor.
    auto editor = [&]() { return TreeView()->viewport()->findChild<QLineEdit*>(); };
    // Qt asking for an editor itself (a click on the selected node) asks the
    // tree's rules too: none for a command, one for a form.
    QTreeWidgetItem* commandItem = TreeView()->topLevelItem(0)->child(0);
    TreeView()->edit(TreeView()->indexFromItem(commandItem));
    Settle();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(T().GetEditItem(), nullptr);
    // child(1) of 受注 is 入力C, since its forms list as 入力A, 入力C, 検索B.
    TreeView()->edit(TreeView()->indexFromItem(commandItem->child(1)));
    Settle();
    EXPECT_EQ(TreeView()->viewport()->findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(T().GetEditItem(), tree.FindForm("受注", "入力C"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(T().GetEditItem(), nullptr);
    // Escape cancels without asking the form host anything.
    EXPECT_TRUE(forms.calls.empty());
    // Deletes the closed editor now, so findChild below finds the new editor rather than the old
    // one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(T().EditLabel(node));
    Settle();
    QLineEdit* first = editor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text().toStdString(), "入力A");
    first->selectAll();
    // Typed as one key carrying the text, as an input method hands it over.
    QTest::sendKeyEvent(QTest::Click, first, Qt::Key_unknown, QString::fromUtf8("シンプルフォーム"),
                        Qt::NoModifier);
    boxes->Answer(IDOK);
    // Return commits the name, which is rejected with one warning answered OK.
    QTest::keyClick(first, Qt::Key_Return);
    Settle();  // Qt commits the editor's text on its next round
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "無効な名前です。");
    // The reopen is a posted message. Qt events run before and after dispatching it, so the new
    // editor is created and shown.
    Settle();
    ui::DispatchPostedMessages();
    Settle();
    EXPECT_EQ(T().GetEditItem(), node);
    QLineEdit* again = nullptr;
    // The old editor may still be a child of the viewport, so the visible one is taken.
    for (QLineEdit* e : TreeView()->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible()) again = e;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text().toStdString(), "シンプルフォーム");
    QTest::keyClick(again, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(T().GetEditItem(), nullptr);
    EXPECT_EQ(T().GetItemText(node), "入力A");
    // Both the tree's text and the Qt item keep the old name.
    EXPECT_EQ(TreeView()->topLevelItem(0)->child(0)->child(0)->text(0).toStdString(), "入力A");
    ui::DispatchPostedMessages();
    EXPECT_EQ(T().GetEditItem(), nullptr);  // nothing more was queued
    EXPECT_TRUE(forms.calls.empty());
}

TEST_F(CmdTree, DragsEndOverTheFormWindowOrNowhere) {
    tree.LoadForms("受注");
    CRect target;
    formWnd.GetWindowRect(&target);
    // The form window's centre in tree client coordinates. The outside point, (10, 10) in the
    // tree, lies over the tree itself, far from the form window.
    CPoint inside = target.CenterPoint();
    tree.ScreenToClient(&inside);
    CPoint outside(10, 10);
    const HCURSOR drop = pickers::Resources().LoadCursor(pickers::kDropCursor);
    const HCURSOR noDrop = pickers::Resources().LoadCursor(pickers::kNoDropCursor);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(noDrop, nullptr);

    // Dragging 受注 onto the form window asks for a new form, and dragging the condition form 検索B
    // opens it. An entry form released away from the window calls nothing, and neither the
    // user-SQL command nor the root starts a drag.
    struct Case {
        const char* command;
        const char* form;
        bool drags;
        bool releaseInside;
        const char* call;
    } cases[] = {
        {"受注", nullptr, true, true, "new 受注"}, {"受注", "検索B", true, true, "open 受注/検索B"},
        {"受注", "入力A", true, false, nullptr},   {"SQL売上", nullptr, false, true, nullptr},
        {nullptr, nullptr, false, true, nullptr},
    };
    // Dragging a node with the mouse in Qt's view starts the grab, not a Qt drag.
    T().Expand(tree.FindCommand("受注"), TVE_EXPAND);
    Settle();
    QWidget* viewport = TreeView()->viewport();
    QRect row = TreeView()->visualItemRect(TreeView()->topLevelItem(0)->child(0));
    // On the node's label: beside it the press takes no node.
    const QPoint label(row.left() + 24, row.center().y());
    QTest::mousePress(viewport, Qt::LeftButton, {}, label);
    // A 30-pixel move with the button held makes the tree take the mouse capture and record 受注 as
    // the dragged node.
    QTest::mouseMove(viewport, label + QPoint(0, 30));
    EXPECT_EQ(CWnd::GetCapture(), &tree);
    EXPECT_EQ(tree.DraggedNode(), tree.FindCommand("受注"));
    // The button comes up outside the form window, ending the drag with no call. Qt's own release
    // then reaches a tree that is no longer dragging.
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(outside.x, outside.y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, label + QPoint(0, 30));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(forms.calls.empty());

    for (const auto& c : cases) {
        forms.calls.clear();
        HTREEITEM node = !c.command ? T().GetRootItem()
                         : c.form   ? tree.FindForm(c.command, c.form)
                                    : tree.FindCommand(c.command);
        ASSERT_NE(node, nullptr);
        T().BeginDrag(node);
        EXPECT_EQ(CWnd::GetCapture() == &tree, c.drags) << (c.command ? c.command : "root");
        if (!c.drags) continue;
        tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(outside.x, outside.y));
        // The cursor tracks the pointer: the no-drop cursor away from the form window, the drop
        // cursor over it.
        EXPECT_EQ(ui::GetDesktop().Current(), noDrop);
        tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
        EXPECT_EQ(ui::GetDesktop().Current(), drop);
        CPoint at = c.releaseInside ? inside : outside;
        tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // Every release ends the capture and clears the dragged node, whether or not it calls the
        // form host.
        EXPECT_EQ(tree.DraggedNode(), nullptr);
        EXPECT_EQ(forms.calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST_F(CmdTree, ContextMenusFollowTheNodeUnderThePointer) {
    tree.LoadForms("受注");
    T().Expand(tree.FindCommand("受注"), TVE_EXPAND);
    Settle();
    auto screenOf = [&](HTREEITEM node) {
        CPoint p = T().GetItemRect(node).CenterPoint();
        T().ClientToScreen(&p);
        return p;
    };
    // Menu lines are "command id text", with "---" for a separator.
    const std::vector<std::string> commandMenu = {"32800 レコードフォーム(&R)...",
                                                  "34038 検索条件入力フォーム(&V)..."};
    const std::vector<std::string> formMenu = {"32790 編集(&E)",   "---", "32832 登録(&S)",
                                               "34030 閉じる(&X)", "---", "34008 削除(&D)"};
    const std::vector<std::string> noNodeMenu = {"32832 登録(&S)", "34030 閉じる(&X)"};
    // Both command kinds get the command menu and a form gets the form menu. The root gets none,
    // and empty space gets a two-item menu.
    struct Case {
        HTREEITEM node;
        const std::vector<std::string>* menu;
    } cases[] = {
        {tree.FindCommand("受注"), &commandMenu},
        {tree.FindCommand("SQL売上"), &commandMenu},
        {tree.FindForm("受注", "検索B"), &formMenu},
        {T().GetRootItem(), nullptr},
        {nullptr, &noNodeMenu},
    };
    for (const auto& c : cases) {
        const std::size_t shown = menus->ShownMenus().size();
        CPoint at = c.node ? screenOf(c.node) : CPoint(0, 0);
        if (!c.node) {
            CRect client;
            T().GetClientRect(&client);
            // Near the bottom-left of the client area, below the rows, so no node is under the
            // pointer.
            at = CPoint(client.left + 5, client.bottom - 5);
            T().ClientToScreen(&at);
        }
        T().ContextMenu(at);
        if (!c.menu) {
            EXPECT_EQ(menus->ShownMenus().size(), shown);
            continue;
        }
        ASSERT_EQ(menus->ShownMenus().size(), shown + 1);
        EXPECT_EQ(menus->ShownMenus().back().items, *c.menu);
        // The menu opens at the clicked screen point, and the clicked node becomes the selection.
        EXPECT_EQ(menus->ShownMenus().back().at, at);
        if (c.node) {
            EXPECT_EQ(T().GetSelectedItem(), c.node);
        }
    }

    // A right click during a drag only ends the drag.
    const std::size_t shown = menus->ShownMenus().size();
    T().BeginDrag(tree.FindCommand("受注"));
    ASSERT_EQ(CWnd::GetCapture(), &tree);
    // A right button up during a drag ends the capture and the drag without showing a menu, so the
    // later left button up has nothing to drop.
    tree.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(tree.DraggedNode(), nullptr);
    EXPECT_EQ(menus->ShownMenus().size(), shown);
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(forms.calls.empty());
}

}  // namespace
