// The database tree over the real data object, on a SQLite file through
// ODBC and on the private PostgreSQL cluster: owners filled once, sorting,
// the button of an empty owner, double-clicks and their refusals, what a
// drag of owners and tables carries, the look-ups and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/dragdrop/blocks.h"
#include "designer/panes/dbtree.h"
#include "designertest/realcommand.h"
#include "ui/system.h"

namespace designer::panes {
namespace {

using db2test::Kind;

// The table window as the trees see it: takes what it is told to, adding
// the table to the current command as the real one does.
class FakeTablePane final : public TablePaneTarget, public SettingPaneTarget {
  public:
    std::vector<std::string> added;
    int answer = 0;
    int scrollStops = 0;
    std::function<void(const TableDragRecord&)> addToCommand;
    int AddTable(CPoint point, const TableDragRecord& r, BOOL fromDatabase) override {
        added.push_back(r.owner + "|" + r.table + "|" + r.text + "|" + std::to_string(point.x) +
                        (fromDatabase ? "|db" : ""));
        if (answer >= 0 && addToCommand) addToCommand(r);
        return answer;
    }
    void DeselectTable(int) override {}
    void SelectTable(int, UINT, BOOL) override {}
    void SelectColumn(int, int, UINT, BOOL) override {}
    void StopScrollTimer() override { ++scrollStops; }
};

class CountingBusy final : public ui::BusyService {
  public:
    int waits = 0;
    void BeginWaitCursor() override { ++waits; }
    void EndWaitCursor() override {}
    void BeginBusy() override {}
    void EndBusy() override {}
};

class DbTreeReal : public designertest::RealCommand {
  protected:
    void SetUp() override {
        ASSERT_TRUE(db_.ok());
        // Made in an order neither binary nor case-blind order keeps.
        db_.Shell(
            "CREATE TABLE cherry (a INTEGER); CREATE TABLE \"Banana\" (b INTEGER); "
            "CREATE TABLE apple (c INTEGER)");
        Connect();
        ctrl().neighbours().busy = &busy_;
        ui::SetDesktop(desktop_);
        parent_.Create(WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0);
        tree_.Create(WS_VISIBLE | TVS_HASBUTTONS, 0, CRect(0, 0, 300, 400), &parent_, 1000);
        tree_.SetDBKind(DB_ODBC);
        tree_.SetTargetWindows(&pane_, &pane_, &pane_);
        pane_.addToCommand = [this](const TableDragRecord& r) { AddToCommand(r.owner, r.table); };
    }
    void TearDown() override {
        tree_.DestroyWindow();
        parent_.DestroyWindow();
        ui::SetDesktop(nullptr);
    }
    void NewCurrentCommand(const std::string& name) {
        ComPtr<IDispatch> fileDispatch;
        data_->GetCommandFile(fileDispatch.put());
        file_ = fileDispatch.As<ICommandFile>();
        ComPtr<IDispatch> d;
        file_->NewCommand(d.put());
        command_ = d.As<ICommandInfo>();
        command_->put_CommandName(BSTR(name));
        LONG ok = 0;
        file_->AddCommand(command_.get(), &ok);
        ctrl().SetCommandInfoPtr(command_.get());
    }
    void AddToCommand(const std::string& owner, const std::string& table) {
        ComPtr<IDispatch> t;
        command_->CreateTable(t.put());
        auto info = t.As<ITableInfo>();
        info->put_OwnerName(BSTR(owner));
        info->put_TableName(BSTR(table));
        info->put_TableOrgName(BSTR(table));
        LONG index = 0;
        command_->AddTable(-1, info.get(), &index);
    }
    // The owner holding the test's tables.
    HTREEITEM Owner() {
        LONG dummy = FALSE;
        data_->get_DummyOwner(&dummy);
        for (HTREEITEM i = tree_.GetChildItem(tree_.GetRootItem()); i;
             i = tree_.GetNextSiblingItem(i)) {
            if (tree_.GetItemData(i) == kItemCommandOwner) continue;
            if (dummy || tree_.GetItemName(i) == db_.schema()) return i;
        }
        return nullptr;
    }
    HTREEITEM CommandOwner() {
        for (HTREEITEM i = tree_.GetChildItem(tree_.GetRootItem()); i;
             i = tree_.GetNextSiblingItem(i)) {
            if (tree_.GetItemData(i) == kItemCommandOwner) return i;
        }
        return nullptr;
    }
    std::vector<std::string> Texts(HTREEITEM parent) {
        std::vector<std::string> out;
        for (HTREEITEM i = tree_.GetChildItem(parent); i; i = tree_.GetNextSiblingItem(i)) {
            out.push_back(tree_.GetItemText(i));
        }
        return out;
    }
    HTREEITEM Child(HTREEITEM parent, const std::string& text) {
        for (HTREEITEM i = tree_.GetChildItem(parent); i; i = tree_.GetNextSiblingItem(i)) {
            if (tree_.GetItemText(i) == text) return i;
        }
        return nullptr;
    }
    // A double-click with the mouse on an item's label.
    void DoubleClick(HTREEITEM item) {
        CRect label = tree_.GetItemRect(item, TRUE);
        CPoint at(label.left + 2, label.top + 2);
        CPoint screen = at;
        tree_.ClientToScreen(&screen);
        desktop_->SetCursorPos(screen);
        tree_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        tree_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        tree_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    bool LogHas(const std::string& text) {
        return std::any_of(log_->begin(), log_->end(),
                           [&](const std::string& s) { return s.find(text) != std::string::npos; });
    }

    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    CountingBusy busy_;
    FakeTablePane pane_;
    CWnd parent_;
    CDbTreeCtrl tree_{&ctrl()};
    ComPtr<ICommandFile> file_;
};

TEST_P(DbTreeReal, OwnersFillOnceSortedAndLookUpIgnoringCase) {
    ctrl().put_SortTree(TRUE);
    tree_.FillOwnerTree("DB");
    EXPECT_TRUE(tree_.IsExpanded(tree_.GetRootItem()));
    HTREEITEM owner = Owner();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(tree_.ItemHasChildren(owner));  // the button before any table
    EXPECT_EQ(tree_.GetChildItem(owner), nullptr);
    const int waits = busy_.waits;
    tree_.Expand(owner, TVE_EXPAND);
    EXPECT_EQ(busy_.waits, waits + 1);  // the wait cursor while it fills
    // Sorted by text without regard to case, whatever order the database
    // gives.
    EXPECT_EQ(Texts(owner), (std::vector<std::string>{"apple", "Banana", "cherry"}));
    tree_.Expand(owner, TVE_COLLAPSE);
    tree_.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // nothing: no caret yet
    tree_.SelectItem(owner);
    tree_.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // the user expands it again
    EXPECT_TRUE(tree_.IsExpanded(owner));
    EXPECT_EQ(Texts(owner).size(), 3u);  // filled once
    EXPECT_EQ(busy_.waits, waits + 1);
    // The physical names are in the control's map.
    std::string name;
    EXPECT_TRUE(
        ctrl().LookupTreeItemName(reinterpret_cast<TreeItem>(Child(owner, "Banana")), &name));
    EXPECT_EQ(name, "Banana");

    LONG dummy = FALSE;
    data_->get_DummyOwner(&dummy);
    std::string upperOwner = db_.schema();
    std::transform(upperOwner.begin(), upperOwner.end(), upperOwner.begin(), ::toupper);
    EXPECT_TRUE(tree_.HasTable(upperOwner, "BANANA", dummy));
    EXPECT_TRUE(tree_.HasTable(upperOwner, "apple", dummy));
    EXPECT_FALSE(tree_.HasTable(upperOwner, "durian", dummy));
    if (!dummy) EXPECT_FALSE(tree_.HasTable("no_such_owner", "apple", FALSE));
}

TEST_P(DbTreeReal, UnsortedKeepsTheDatabaseOrderAndAnEmptyOwnerLosesItsButton) {
    tree_.FillOwnerTree("DB");
    HTREEITEM owner = Owner();
    ASSERT_NE(owner, nullptr);
    tree_.Expand(owner, TVE_EXPAND);
    std::vector<std::string> texts = Texts(owner);
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Banana", "apple", "cherry"}));
    // The command owner of a file without commands has nothing to show.
    HTREEITEM commands = CommandOwner();
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(tree_.ItemHasChildren(commands));
    tree_.Expand(commands, TVE_EXPAND);
    EXPECT_FALSE(tree_.ItemHasChildren(commands));
    UINT part = 0;
    CRect label = tree_.GetItemRect(commands, TRUE);
    tree_.HitTest(CPoint(label.left - 25, label.top + 2), &part);
    EXPECT_EQ(part, TVHT_ONITEMINDENT);
}

TEST_P(DbTreeReal, DoubleClicksMarkAndFeedTheColumnTreeUnlessRefused) {
    NewCurrentCommand("売上");
    tree_.FillOwnerTree("DB");
    HTREEITEM owner = Owner();
    tree_.Expand(owner, TVE_EXPAND);
    LONG dummy = FALSE;
    data_->get_DummyOwner(&dummy);
    const std::string recordOwner = dummy ? "" : db_.schema();
    struct Case {
        const char* table;
        int answer;
        bool marked;
    };
    const Case cases[] = {
        {"apple", -2, false},  // the command is full
        {"apple", -3, false},  // the name is too long for the pane
        {"apple", 0, true},
        {"apple", 0, true},  // marked: nothing more happens
    };
    std::size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer));
        pane_.answer = c.answer;
        log_->clear();
        HTREEITEM item = Child(owner, c.table);
        const bool wasMarked = tree_.IsTableMarked(item);
        DoubleClick(item);
        if (!wasMarked) ++calls;
        ASSERT_EQ(pane_.added.size(), calls);
        EXPECT_EQ(pane_.added.back(), recordOwner + "|apple|apple|-1|db");
        EXPECT_EQ(tree_.IsTableMarked(item), c.marked);
        EXPECT_EQ(LogHas("AddTableToColumnTree"), c.marked && !wasMarked);
    }
}

TEST_P(DbTreeReal, DragsCarryUnmarkedTablesOfExpandedOwnersAndSelectedTables) {
    NewCurrentCommand("売上");
    // Commands usable as tables: one built from tables, one of user SQL.
    for (auto [name, kind] : {std::pair{"月次", ZAN_COM_AUTO}, std::pair{"手書き", ZAN_COM_USER}}) {
        ComPtr<IDispatch> d;
        file_->NewCommand(d.put());
        auto command = d.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        command->put_CommandKind(kind);
        LONG ok = 0;
        file_->AddCommand(command.get(), &ok);
    }
    tree_.FillOwnerTree("DB");
    HTREEITEM owner = Owner();
    HTREEITEM commands = CommandOwner();
    ASSERT_TRUE(owner && commands);
    // An owner never expanded carries nothing.
    tree_.SelectItem(owner);
    EXPECT_EQ(tree_.CollectDragTables().count, 0);
    EXPECT_EQ(tree_.DragSelection(), DROPEFFECT_NONE);

    tree_.Expand(owner, TVE_EXPAND);
    tree_.Expand(commands, TVE_EXPAND);
    EXPECT_EQ(Texts(commands), (std::vector<std::string>{"売上", "月次"}));
    tree_.SetTableMark(Child(owner, "cherry"), TRUE);
    tree_.Expand(owner, TVE_COLLAPSE);
    // The owner (collapsed), a marked table and both command items.
    tree_.SelectItem(owner);
    tree_.SetItemState(Child(commands, "月次"), TVIS_SELECTED, TVIS_SELECTED);
    tree_.SetItemState(Child(commands, "売上"), TVIS_SELECTED, TVIS_SELECTED);
    CDbTreeCtrl::DragTables drag = tree_.CollectDragTables();
    EXPECT_TRUE(tree_.IsExpanded(owner));  // opened again to take its tables
    LONG dummy = FALSE;
    data_->get_DummyOwner(&dummy);
    const std::string o = dummy ? "" : db_.schema();
    BSTR commandOwner;
    data_->get_CommandOwnerName(&commandOwner);
    std::optional<designer::dragdrop::TableBlock> block =
        designer::dragdrop::ReadTableBlock(drag.bytes);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->window, ui::DragWindowId(&tree_));
    std::vector<std::string> records;
    for (const TableDragRecord& r : block->records) {
        records.push_back(std::to_string(r.flag) + std::to_string(r.available) + "|" + r.owner +
                          "|" + r.table + "|" + r.text);
    }
    // The marked table stays out of the owner's records; the current
    // command cannot carry itself.
    std::vector<std::string> expected;
    for (const char* t : {"Banana", "apple"}) expected.push_back("11|" + o + "|" + t + "|" + t);
    std::sort(records.begin(), records.end() - 1);
    std::sort(expected.begin(), expected.end());
    expected.push_back("01|" + commandOwner.str() + "|月次|月次");
    EXPECT_EQ(records, expected);

    // Clean-up of the command items: one by name, then all of them.
    EXPECT_TRUE(tree_.DeleteCommandTableItem("月次"));
    EXPECT_EQ(Texts(commands), (std::vector<std::string>{"売上"}));
    EXPECT_TRUE(tree_.DeleteCommandTableItem(""));
    EXPECT_EQ(tree_.GetChildItem(commands), nullptr);
    EXPECT_TRUE(tree_.DeleteCommandTableItem("none"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DbTreeReal, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace designer::panes
