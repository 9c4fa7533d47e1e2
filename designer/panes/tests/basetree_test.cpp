// The tree base: items by kind and database kind, their images, buttons
// and names, and the command items below the command owner.
#include "designer/panes/basetree.h"

#include <gtest/gtest.h>

namespace designer::panes {
namespace {

// What the test checks of an item: its data kind, normal and selected image, and whether it shows
// a button.
struct Shape {
    std::uintptr_t data;
    int image, selected;
    BOOL button;
};

Shape ShapeOf(const CBaseTreeCtrl& tree, HTREEITEM item) {
    // Both images start at 0 and are then filled by GetItemImage.
    Shape s{tree.GetItemData(item), 0, 0, tree.ItemHasChildren(item)};
    tree.GetItemImage(item, s.image, s.selected);
    return s;
}

TEST(BaseTree, ItemsByKind) {
    CBaseTreeCtrl tree(nullptr);
    HTREEITEM root = tree.InsertRootItem("DB");
    struct Case {
        const char* what;
        HTREEITEM item;
        Shape shape;
    };
    HTREEITEM owner = tree.InsertOwnerItem(root, "SCOTT");
    // The image depends on more than the kind. A table inserted with TRUE gets 5 rather than 4,
    // and a column's image follows its type code and used flag, with 6 for an unlisted code.
    const Case cases[] = {
        {"root", root, {kItemRoot, 0, 1, TRUE}},
        {"owner", owner, {kItemOwner, 2, 3, TRUE}},
        {"table", tree.InsertTableItem(owner, "EMP", FALSE), {kItemTable, 4, 4, FALSE}},
        {"table in the command",
         tree.InsertTableItem(owner, "DEPT", TRUE),
         {kItemTable, 5, 5, FALSE}},
        {"command owner",
         tree.InsertCommandOwnerItem(root, "CMD"),
         {kItemCommandOwner, 24, 25, TRUE}},
        {"character column",
         tree.InsertColumnItem(owner, "C", 1, FALSE),
         {kItemColumn, 8, 8, FALSE}},
        {"timestamp column used",
         tree.InsertColumnItem(owner, "T", 6, TRUE),
         {kItemColumn, 19, 19, FALSE}},
        {"other column", tree.InsertColumnItem(owner, "X", 99, FALSE), {kItemColumn, 6, 6, FALSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        const Shape s = ShapeOf(tree, c.item);
        EXPECT_EQ(s.data, c.shape.data);
        EXPECT_EQ(s.image, c.shape.image);
        EXPECT_EQ(s.selected, c.shape.selected);
        EXPECT_EQ(s.button, c.shape.button);
        // Only table items answer IsTableItem, and only column items answer IsColumnItem.
        EXPECT_EQ(tree.IsTableItem(c.item), c.shape.data == kItemTable);
        EXPECT_EQ(tree.IsColumnItem(c.item), c.shape.data == kItemColumn);
    }
    EXPECT_FALSE(tree.IsColumnItem(nullptr));
    // EMP, inserted first, is the owner's first child.
    HTREEITEM table = tree.GetChildItem(owner);
    tree.SetTableMark(table, TRUE);
    EXPECT_TRUE(tree.IsTableMarked(table));
    tree.SetTableMark(table, FALSE);
    EXPECT_FALSE(tree.IsTableMarked(table));
}

TEST(BaseTree, OwnersAndCommandItemsByDatabaseKind) {
    struct Case {
        SHORT kind;
        const char* emptyOwnerText;
        std::uintptr_t emptyOwnerData;
        bool commandOwner;
    };
    // Of these kinds, only kDbKindNec gets no command owner, and only kDbKindOracle turns an empty
    // owner name into the public-synonym pseudo-owner.
    const Case cases[] = {
        {kDbKindOracle, "[PUBLIC:シノニム]", kItemPublicSynonym, true},
        {kDbKindNec, "", kItemOwner, false},
        {4, "", kItemOwner, true},  // DB2
        {7, "", kItemOwner, true},  // SQL Server
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CBaseTreeCtrl tree(nullptr);
        tree.SetDBKind(c.kind);
        HTREEITEM root = tree.InsertRootItem("DB");
        // Without a command owner there is no command item to give.
        EXPECT_EQ(tree.FindOrInsertCommandTableItem(root, "売上", FALSE), nullptr);
        HTREEITEM empty = tree.InsertOwnerItem(root, "");
        EXPECT_EQ(tree.GetItemText(empty), c.emptyOwnerText);
        EXPECT_EQ(tree.GetItemData(empty), c.emptyOwnerData);
        EXPECT_EQ(tree.GetItemName(empty), "");  // the pseudo-owner names no owner
        HTREEITEM commands = tree.InsertCommandOwnerItem(root, "CMD");
        EXPECT_EQ(commands != nullptr, c.commandOwner);
        // A null parent still places the item under the command owner.
        HTREEITEM first = tree.FindOrInsertCommandTableItem(nullptr, "売上", FALSE);
        EXPECT_EQ(first != nullptr, c.commandOwner);
        // Kinds without a command owner stop here.
        if (!c.commandOwner) continue;
        EXPECT_EQ(tree.GetParentItem(first), commands);
        EXPECT_EQ(tree.GetItemData(first), kItemCommandTable);
        EXPECT_TRUE(tree.IsTableItem(first));
        // The same name finds the same item; another case is another command.
        EXPECT_EQ(tree.FindOrInsertCommandTableItem(nullptr, "売上", TRUE), first);
        HTREEITEM upper = tree.FindOrInsertCommandTableItem(nullptr, "ABC", TRUE);
        HTREEITEM lower = tree.FindOrInsertCommandTableItem(nullptr, "abc", FALSE);
        EXPECT_NE(upper, lower);
        EXPECT_TRUE(tree.IsTableMarked(upper));
        EXPECT_FALSE(tree.IsTableMarked(lower));
    }
}

}  // namespace
}  // namespace designer::panes
