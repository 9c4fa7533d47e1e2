// The tree control without a display: hit tests by part, the first
// expansion asked of the parent, the has-children flag, sorting, and the
// caret moved by the mouse and the keys.
#include "ui/treectrl.h"

#include <gtest/gtest.h>

namespace {

// Stands in as the tree's parent and writes each double-click, expansion request and selection
// change it is notified of as one line; while refuse is set it answers an expansion request with
// TRUE, which the tests expect to stop the expansion.
class ExpandParent final : public CWnd {
  public:
    // Lines in order of arrival; the tests compare whole sequences, so any extra notification
    // fails them.
    std::vector<std::string> log;
    bool refuse = false;
    CTreeCtrl* tree = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == NM_DBLCLK) log.push_back("dblclk");
        // Only these two codes are read as NMTREEVIEW; any other notification is read no further
        // than its header.
        if (hdr->code != TVN_ITEMEXPANDING && hdr->code != TVN_SELCHANGED) return 0;
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
        const std::string name = tree->GetItemText(nm->itemNew.hItem);
        switch (hdr->code) {
            case TVN_ITEMEXPANDING:
                log.push_back((nm->action == TVE_EXPAND ? "expand " : "collapse ") + name);
                return refuse ? TRUE : FALSE;
            case TVN_SELCHANGED:
                log.push_back("sel " + name);
                return 0;
            default:
                return 0;
        }
    }
};

// Builds root with two children, owner (flagged as having children while it holds none) and leaf,
// then expands root so both have rows; the log is cleared so each test sees only its own
// notifications.
class Tree : public ::testing::Test {
  protected:
    Tree() {
        parent_.tree = &tree_;
        parent_.Create(WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        tree_.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent_, 7);
        root_ = tree_.InsertItem("root", 0, 1);
        owner_ = tree_.InsertItem("owner", 2, 3, root_);
        // The flag alone gives the empty owner a button and makes its expansion ask the parent.
        tree_.SetItemHasChildren(owner_, TRUE);
        leaf_ = tree_.InsertItem("leaf", 4, 4, root_);
        tree_.Expand(root_, TVE_EXPAND);
        parent_.log.clear();
    }
    // One pixel inside the top-left corner of the item's text rectangle (TRUE asks for the label
    // alone), so it hits on the label.
    CPoint Label(HTREEITEM item) {
        CRect r = tree_.GetItemRect(item, TRUE);
        return CPoint(r.left + 1, r.top + 1);
    }
    // The point is packed as client x in the low word and y in the high word.
    void Click(UINT message, CPoint p) {
        tree_.SendMessage(message, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }

    ExpandParent parent_;
    CTreeCtrl tree_;
    HTREEITEM root_, owner_, leaf_;
};

TEST_F(Tree, HitTestsByPart) {
    const CRect label = tree_.GetItemRect(owner_, TRUE);
    struct Case {
        CPoint at;
        HTREEITEM item;
        UINT part;
    };
    // Offsets from owner's label: 5 left lands on its icon, 25 left on its button, x 2 on the
    // indentation, past the right end on the rest of the row; y 150 lies below the three rows yet
    // inside the 200-high control, while -3 and 250 lie outside it.
    const Case cases[] = {
        {{label.left + 1, label.top + 1}, owner_, TVHT_ONITEMLABEL},
        {{label.left - 5, label.top + 1}, owner_, TVHT_ONITEMICON},
        {{label.left - 25, label.top + 1}, owner_, TVHT_ONITEMBUTTON},
        {{2, label.top + 1}, owner_, TVHT_ONITEMINDENT},
        {{label.right + 3, label.top + 1}, owner_, TVHT_ONITEMRIGHT},
        // A node without the flag has no button, only indentation.
        {{label.left - 25, label.bottom + 1}, leaf_, TVHT_ONITEMINDENT},
        {{10, 150}, nullptr, TVHT_NOWHERE},
        {{10, -3}, nullptr, TVHT_ABOVE},
        {{10, 250}, nullptr, TVHT_BELOW},
    };
    for (const Case& c : cases) {
        UINT part = 0;
        EXPECT_EQ(tree_.HitTest(c.at, &part), c.item) << c.at.x << "," << c.at.y;
        EXPECT_EQ(part, c.part) << c.at.x << "," << c.at.y;
    }
}

// The refused request is the log's first "expand owner"; with TVIS_EXPANDEDONCE still clear, the
// click below asks again.
TEST_F(Tree, OnlyTheFirstExpansionAsksAndMayBeRefused) {
    parent_.refuse = true;
    EXPECT_FALSE(tree_.Expand(owner_, TVE_EXPAND));
    EXPECT_FALSE(tree_.IsExpanded(owner_));
    EXPECT_EQ(tree_.GetItemState(owner_, TVIS_EXPANDEDONCE), 0u);
    parent_.refuse = false;
    // The button asks too; the parent fills the node meanwhile.
    const CRect label = tree_.GetItemRect(owner_, TRUE);
    Click(WM_LBUTTONDOWN, CPoint(label.left - 25, label.top + 2));
    EXPECT_TRUE(tree_.IsExpanded(owner_));
    EXPECT_EQ(tree_.GetItemState(owner_, TVIS_EXPANDEDONCE), TVIS_EXPANDEDONCE);
    // A program's expansions after the first ask nothing; the user's do.
    tree_.Expand(owner_, TVE_COLLAPSE);
    tree_.Expand(owner_, TVE_EXPAND);
    Click(WM_LBUTTONDOWN, CPoint(label.left - 25, label.top + 2));
    EXPECT_EQ(parent_.log,
              (std::vector<std::string>{"expand owner", "expand owner", "collapse owner"}));
    // The flag cleared: the button goes.
    tree_.SetItemHasChildren(owner_, FALSE);
    UINT part = 0;
    tree_.HitTest(CPoint(label.left - 25, label.top + 2), &part);
    EXPECT_EQ(part, TVHT_ONITEMINDENT);
    // A child inserted later brings it back.
    tree_.InsertItem("table", 4, 4, owner_);
    EXPECT_TRUE(tree_.ItemHasChildren(owner_));
}

TEST_F(Tree, SortsChildrenIgnoringAsciiCase) {
    // The expected order keeps "Alpha" ahead of "alpha", as inserted, and puts the non-ASCII text
    // after all the letters.
    for (const char* t : {"beta", "Alpha", "gamma", "alpha", "表"})
        tree_.InsertItem(t, 0, 0, leaf_);
    tree_.SortChildren(leaf_);
    std::vector<std::string> texts;
    for (HTREEITEM i = tree_.GetChildItem(leaf_); i; i = tree_.GetNextSiblingItem(i)) {
        texts.push_back(tree_.GetItemText(i));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma", "表"}));
}

// Trace: the click selects leaf, Up moves to owner, Left on the collapsed owner goes to root, Left
// again collapses root, which leaves root the only visible row.
TEST_F(Tree, CaretByMouseAndKeys) {
    Click(WM_LBUTTONDOWN, Label(leaf_));
    EXPECT_EQ(tree_.GetSelectedItem(), leaf_);
    EXPECT_EQ(tree_.GetItemState(leaf_, TVIS_SELECTED), TVIS_SELECTED);
    tree_.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(tree_.GetSelectedItem(), owner_);
    EXPECT_EQ(tree_.GetItemState(leaf_, TVIS_SELECTED), 0u);
    tree_.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // not expanded: to the parent
    EXPECT_EQ(tree_.GetSelectedItem(), root_);
    tree_.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // expanded: collapses
    EXPECT_FALSE(tree_.IsExpanded(root_));
    EXPECT_EQ(tree_.GetNextVisibleItem(root_), nullptr);
    // A double-click on a node with children toggles it after NM_DBLCLK.
    Click(WM_LBUTTONDBLCLK, Label(root_));
    EXPECT_TRUE(tree_.IsExpanded(root_));
    EXPECT_EQ(parent_.log, (std::vector<std::string>{"sel leaf", "sel owner", "sel root",
                                                     "collapse root", "dblclk", "expand root"}));
    // Deleting the caret leaves no caret behind.
    tree_.DeleteItem(root_);
    EXPECT_EQ(tree_.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree_.GetCount(), 0);
}

}  // namespace
