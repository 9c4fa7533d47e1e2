// The multi-selection tree on the fake hosts: sequences of clicks and keys
// as the mouse and keyboard send them, with what the parent hears.
#include "designer/panes/treectrlex.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ui/system.h"

namespace designer::panes {
namespace {

// A parent that writes down the tree's notifications.
class RecordingParent final : public CWnd {
  public:
    std::vector<std::string> log;
    std::map<HTREEITEM, std::string>* names = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
        switch (hdr->code) {
            case TVN_SELCHANGED:
                log.push_back("sel " + Name(nm->itemOld.hItem) + ">" + Name(nm->itemNew.hItem));
                break;
            case TVN_BEGINDRAG:
                log.push_back("drag " + Name(nm->itemNew.hItem));
                break;
            case TVN_KEYDOWN:
                log.push_back("key " +
                              std::to_string(reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey));
                break;
            case TVN_ITEMEXPANDING:
                log.push_back("expanding " + Name(nm->itemNew.hItem));
                break;
            default:
                break;
        }
        return 0;
    }
    std::string Name(HTREEITEM item) const {
        if (!item) return "-";
        auto it = names->find(item);
        return it == names->end() ? "?" : it->second;
    }
};

// R
//   A B C D E, C holding C1 C2 and expanded.
class TreeEx : public ::testing::Test {
  protected:
    TreeEx() {
        ui::SetDesktop(desktop_);
        parent_.names = &names_;
        parent_.Create(WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0);
        tree_.Create(WS_VISIBLE | TVS_EDITLABELS, 0, CRect(0, 0, 300, 400), &parent_, 1000);
        Add("R", nullptr);
        for (const char* n : {"A", "B", "C", "D", "E"}) Add(n, item_["R"]);
        Add("C1", item_["C"]);
        Add("C2", item_["C"]);
        tree_.Expand(item_["R"], TVE_EXPAND);
        tree_.Expand(item_["C"], TVE_EXPAND);
        parent_.log.clear();
    }
    ~TreeEx() override {
        tree_.DestroyWindow();
        parent_.DestroyWindow();
        ui::SetDesktop(nullptr);
    }
    void Add(const std::string& name, HTREEITEM parent) {
        item_[name] = tree_.InsertItem(name, 0, 0, parent);
        names_[item_[name]] = name;
    }
    // A point on a node's label (or its expand button).
    CPoint On(const std::string& name, bool button = false) {
        CRect label = tree_.GetItemRect(item_[name], TRUE);
        return CPoint(button ? label.left - 30 : label.left + 2, label.CenterPoint().y);
    }
    // Runs "click A", "shift D", "ctrl B", "down C" (press only), "up"
    // (release where pressed), "move" (past the drag distance), "rclick E",
    // "key 40", "shiftkey 38", "collapse C" (a click on its button).
    void Run(const std::string& steps) {
        std::istringstream in(steps);
        std::string verb, arg;
        UINT mods = 0;
        CPoint last;
        while (in >> verb) {
            if (verb == "up") {
                tree_.SendMessage(WM_LBUTTONUP, mods, MAKELPARAM(last.x, last.y));
                continue;
            }
            if (verb == "move") {
                tree_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(last.x + 10, last.y + 10));
                continue;
            }
            in >> arg;
            if (verb == "key" || verb == "shiftkey") {
                desktop_->SetKeyDown(VK_SHIFT, verb == "shiftkey");
                tree_.SendMessage(WM_KEYDOWN, std::stoul(arg), 0);
                desktop_->SetKeyDown(VK_SHIFT, false);
                continue;
            }
            if (verb == "rclick") {
                last = On(arg);
                tree_.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(last.x, last.y));
                tree_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(last.x, last.y));
                continue;
            }
            last = On(arg, verb == "collapse");
            mods = verb == "shift"                        ? MK_SHIFT
                   : verb == "ctrl" || verb == "ctrldown" ? MK_CONTROL
                                                          : 0;
            tree_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | mods, MAKELPARAM(last.x, last.y));
            if (verb != "down" && verb != "ctrldown") {
                tree_.SendMessage(WM_LBUTTONUP, mods, MAKELPARAM(last.x, last.y));
            }
        }
    }
    // The selected nodes in visible order, then the caret.
    std::string Selection() {
        std::string out;
        for (HTREEITEM i = tree_.GetFirstSelectedItem(); i; i = tree_.GetNextSelectedItem(i)) {
            out += (out.empty() ? "" : ",") + names_[i];
        }
        return out + " caret " + parent_.Name(tree_.GetSelectedItem());
    }
    std::string Log() {
        std::string out;
        for (const std::string& s : parent_.log) out += (out.empty() ? "" : "; ") + s;
        return out;
    }

    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    RecordingParent parent_;
    CTreeCtrlEx tree_;
    std::map<std::string, HTREEITEM> item_;
    std::map<HTREEITEM, std::string> names_;
};

TEST_F(TreeEx, ClickAndKeySequences) {
    struct Case {
        const char* steps;
        const char* selection;
        const char* log;  // what the parent heard during the last step group
    };
    const Case cases[] = {
        {"click A", "A caret A", "sel ->A"},
        {"click A shift D", "A,B,C,C1,C2,D caret D", "sel ->A; sel A>D"},
        {"click D shift A", "A,B,C,C1,C2,D caret A", "sel ->D; sel D>A"},
        // Ctrl on a selected node acts at the release.
        {"click A shift D ctrl B", "A,C,C1,C2,D caret B", "sel ->A; sel A>D; sel D>B"},
        {"click A shift D ctrldown B", "A,B,C,C1,C2,D caret D", "sel ->A; sel A>D"},
        {"click A ctrl C ctrl E", "A,C,E caret E", "sel ->A; sel A>C; sel C>E"},
        // Shift measures from the anchor, the first node clicked.
        {"click B ctrl D shift E", "B,C,C1,C2,D,E caret E", "sel ->B; sel B>D; sel D>E"},
        // A plain click in a selection narrows it to the node at release.
        {"click A shift C down B", "A,B,C caret C", "sel ->A; sel A>C"},
        {"click A shift C click B", "B caret B", "sel ->A; sel A>C; sel C>B"},
        // Dragging a selected node keeps the selection.
        {"click A shift C down B move up", "A,B,C caret C", "sel ->A; sel A>C; drag B"},
        {"click A ctrl C ctrldown A move up", "A,C caret C", "sel ->A; sel A>C; drag A"},
        // An unselected node is selected at the press, then dragged.
        {"click A down D move up", "D caret D", "sel ->A; sel A>D; drag D"},
        // Collapsing deselects what it hides; a caret inside comes to the node.
        {"click C1 ctrl D collapse C", "D caret D", "sel ->C1; sel C1>D; expanding C"},
        {"click C1 ctrl C2 collapse C", "C caret C", "sel ->C1; sel C1>C2; expanding C; sel C2>C"},
        // A right click moves the caret only over a selection of fewer than two.
        {"click A ctrl B rclick E", "A,B caret B", "sel ->A; sel A>B"},
        {"click A rclick E", "E caret E", "sel ->A; sel A>E"},
        // Shift+arrows grow the selection and shrink it moving back.
        {"click B shiftkey 40 shiftkey 40", "B,C,C1 caret C1",
         "sel ->B; sel B>C; key 40; sel C>C1; key 40"},
        {"click B shiftkey 40 shiftkey 38", "B caret B",
         "sel ->B; sel B>C; key 40; sel C>B; key 38"},
        // From the last node: nothing changes, the key is still told.
        {"click E shiftkey 40", "E caret E", "sel ->E; key 40"},
        // Arrows without Shift clear a selection and move the caret.
        {"click A shift B key 40", "C caret C", "sel ->A; sel A>B; sel B>C"},
        {"click A shift E key 40", " caret E", "sel ->A; sel A>E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        tree_.ClearSelectedStates(FALSE);
        parent_.log.clear();
        tree_.Expand(item_["C"], TVE_EXPAND);
        Run(std::string("click R ") + c.steps);
        // The first click on R only resets the anchor.
        parent_.log.erase(parent_.log.begin());
        EXPECT_EQ(Selection(), c.selection);
        std::string log = Log();
        EXPECT_EQ(log, std::string(c.log).replace(0, 5, "sel R"));
    }
}

TEST_F(TreeEx, SecondClickOnTheOnlySelectedLabelEdits) {
    Run("click B");
    EXPECT_EQ(tree_.GetEditItem(), nullptr);
    Run("click B");
    EXPECT_EQ(tree_.GetEditItem(), item_["B"]);
    tree_.EndEditLabelNow(TRUE);
    // With Ctrl held it is a toggle, not an edit.
    Run("ctrl B");
    EXPECT_EQ(tree_.GetEditItem(), nullptr);
}

TEST_F(TreeEx, CollapsedNodesLeaveTheCount) {
    Run("click C1 ctrl C2 ctrl A");
    EXPECT_EQ(tree_.GetSelectedCount(), 3);
    tree_.Expand(item_["C"], TVE_COLLAPSE);
    // A programme's collapse leaves the flags; the count reads visible nodes.
    EXPECT_EQ(tree_.GetSelectedCount(), 1);
    EXPECT_EQ(tree_.GetPrevSelectedItem(item_["E"]), item_["A"]);
}

TEST_F(TreeEx, RangesAndSearches) {
    EXPECT_TRUE(tree_.SelectRange(item_["D"], item_["B"]));
    EXPECT_EQ(Selection(), "B,C,C1,C2,D caret B");
    HTREEITEM lost = tree_.InsertItem("X", 0, 0, item_["A"]);  // below a collapsed node
    EXPECT_FALSE(tree_.SelectRange(lost, lost));
    tree_.SetItemData(item_["C2"], 42);
    tree_.SetItemData(item_["E"], 42);
    EXPECT_EQ(tree_.FindItemWithData(42, nullptr), item_["C2"]);
    // From a node without children: its siblings, then its ancestors'.
    EXPECT_EQ(tree_.FindItemWithData(42, item_["D"]), item_["E"]);
    EXPECT_EQ(tree_.FindItemWithData(7, nullptr), nullptr);
    EXPECT_TRUE(tree_.MoveFocusKeepingSelection(item_["E"], FALSE));
    EXPECT_EQ(Selection(), "B,C,C1,C2,D,E caret E");
    EXPECT_FALSE(tree_.MoveFocusKeepingSelection(item_["E"], TRUE));
    EXPECT_TRUE(tree_.MoveFocusKeepingSelection(item_["E"], FALSE));
    EXPECT_EQ(tree_.GetSelectedItem(), nullptr);
}

}  // namespace
}  // namespace designer::panes
