// The ribbon elements' own behaviour, without a display.
#include <gtest/gtest.h>

#include "app/ribbon/elements.h"
#include "app/ribbon/strips.h"

namespace app::ribbon {
namespace {

// Builds a pack whose own command is 30150 with small image 1 and large image 2, holding three
// sub-items in order: a separator, then the sub-packs 30024 (images 10, 20) and 30025 (images 11,
// 21). Each call returns a fresh pack, so a selection or disabled flag set in one test or case
// never carries into another.
std::unique_ptr<CRibbonButtonPack> OutputPack() {
    auto pack = std::make_unique<CRibbonButtonPack>(30150, "出力先", 1, 2);
    pack->AddSubItem(std::make_unique<CRibbonElement>(ElementType::Separator));
    pack->AddSubItem(std::make_unique<CRibbonButtonPack>(30024, "画面", 10, 20));
    pack->AddSubItem(std::make_unique<CRibbonButtonPack>(30025, "アプリ", 11, 21));
    return pack;
}

// Selecting a sub-item by ID copies its notify ID and both image indexes onto the pack, so the
// pack's face then runs and shows the last chosen sub-command; the test goes from 30150 to 30024
// and then to 30025.
TEST(RibbonButtonPack, RunsTheLastChosenSubCommand) {
    auto pack = OutputPack();
    EXPECT_EQ(pack->GetNotifyID(), 30150);

    EXPECT_TRUE(pack->SelectSubItem(30024));
    EXPECT_EQ(pack->GetNotifyID(), 30024);
    EXPECT_EQ(pack->GetSmallImageIndex(), 10);
    EXPECT_EQ(pack->GetLargeImageIndex(), 20);

    EXPECT_TRUE(pack->SelectSubItem(30025));
    EXPECT_EQ(pack->GetNotifyID(), 30025);
    EXPECT_EQ(pack->GetSmallImageIndex(), 11);
    EXPECT_EQ(pack->GetLargeImageIndex(), 21);

    // No match: FALSE, and nothing changes.
    EXPECT_FALSE(pack->SelectSubItem(30026));
    EXPECT_EQ(pack->GetNotifyID(), 30025);
    EXPECT_EQ(pack->GetSmallImageIndex(), 11);

    // A copy carries the chosen command and the owner.
    CRibbonButtonPack owner(1, "o", -1, -1);
    // SetOwnerPack keeps a pointer to owner, a local that lives until the test ends; the clone
    // must hold that very address, not a copy of the owner.
    pack->SetOwnerPack(&owner);
    const auto copy = pack->Clone();
    EXPECT_EQ(copy->GetNotifyID(), 30025);
    EXPECT_EQ(copy->GetOwnerPack(), &owner);
}

// Each row gives a pack, a press and whether OpensMenuOnPress answers true. Without sub-items or
// in menu mode nothing opens. On a pack with a command, a press on the command part runs it, while
// the menu part, or a pack drawn with no menu part, opens. A pack without a command opens from any
// part. A disabled pack opens only from a plain menu-part press, not for the default menu command
// nor when it has no command part.
TEST(RibbonButtonPack, PressCasesDecideWhetherTheMenuOpens) {
    using P = CRibbonButtonPack::Press;
    auto withCommand = OutputPack();
    // The ID -1 makes this a pack without a command of its own, which the "no command" row relies
    // on.
    CRibbonButtonPack noCommand(-1, "スタイル", -1, -1);
    noCommand.AddSubItem(std::make_unique<CRibbonButtonPack>(30236, "青", -1, -1));
    CRibbonButtonPack noItems(30023, "次へ", -1, -1);
    // A second OutputPack, so disabling it leaves the withCommand rows untouched.
    auto disabled = OutputPack();
    disabled->SetDisabled(true);

    struct Case {
        const char* name;
        const CRibbonButtonPack* pack;
        P press;
        bool opens;
    };
    const Case cases[] = {
        {"no sub-items", &noItems, P{.inMenuPart = true}, false},
        {"menu mode", withCommand.get(), P{.menuMode = true, .inMenuPart = true}, false},
        {"command part of a pack with a command", withCommand.get(), P{}, false},
        {"menu part", withCommand.get(), P{.inMenuPart = true}, true},
        {"no menu part", withCommand.get(), P{.menuPartEmpty = true}, true},
        {"no command: the upper part opens too", &noCommand, P{}, true},
        {"disabled default command", disabled.get(),
         P{.inMenuPart = true, .defaultMenuCommand = true}, false},
        {"disabled without a command part", disabled.get(),
         P{.inMenuPart = true, .commandPartEmpty = true}, false},
        {"disabled, menu part", disabled.get(), P{.inMenuPart = true}, true},
    };
    for (const Case& c : cases) {
        // The row name is streamed into the failure message, since all rows share one assertion
        // line.
        EXPECT_EQ(c.pack->OpensMenuOnPress(c.press), c.opens) << c.name;
    }
}

TEST(RibbonButtonsList, SizeLayoutAndKeys) {
    CRibbonButtonsList list;
    // Each text marks its key with '&': 'O' in the first, 'P' in the second, and nothing after the
    // '&' in the third. All three share ID 10000, so FindKeyButton's answer is a sub-item index,
    // not an ID.
    for (const char* text : {"a&Open.kqf", "&Pa.kqf", "end&"})
        list.AddSubItem(std::make_unique<CRibbonElement>(ElementType::Button, 10000, text));
    list.SetButtonHeights({20, 20, 20});

    // Width scales with the factor, 300 becoming 450 at 1.5, while the height of 88 stays; it
    // equals the three 28 px rows of the layout below plus 2 px above and below.
    EXPECT_EQ(list.GetSize(1.0), CSize(300, 88));
    EXPECT_EQ(list.GetSize(1.5), CSize(450, 88));

    // Laying out 300 × 88 at (10, 100): each row is inset 1 px at the sides (11 to 309), and the
    // rows stack from 102 with no gaps, 28 px each: 102–130, 130–158 and 158–186, ending 2 px
    // above the bottom at 188.
    const std::vector<CRect> rects = list.Layout(CRect(10, 100, 310, 188));
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], CRect(11, 102, 309, 130));
    EXPECT_EQ(rects[2], CRect(11, 158, 309, 186));

    // Key matching ignores letter case: 'o' and 'O' both reach the first button.
    EXPECT_EQ(list.FindKeyButton('o'), 0);
    EXPECT_EQ(list.FindKeyButton('O'), 0);
    EXPECT_EQ(list.FindKeyButton('P'), 1);
    EXPECT_EQ(list.FindKeyButton('E'), -1);  // a trailing "&" answers no key
    EXPECT_EQ(list.FindKeyButton('X'), -1);
    // SubItems hands out const elements, so the test casts the const away to disable the first
    // button; a disabled button then answers no key even though its '&O' still matches.
    const_cast<CRibbonElement&>(*list.SubItems()[0]).SetDisabled(true);
    EXPECT_EQ(list.FindKeyButton('O'), -1);
}

// For an entry starting at x = 40 the decoration goes at 46 and the text at 62, and the text keeps
// 62 even with no decoration, so decorated and plain entries line up. The decoration is the item
// data's low byte; data 0 gives '\0', meaning none.
TEST(RibbonDecoComboBox, EntriesStartAtTheirOffsets) {
    const CRect entry(40, 0, 200, 18);
    const auto plain = CRibbonDecoComboBox::LayOutEntry(entry, 0);
    EXPECT_EQ(plain.decoration, '\0');
    EXPECT_EQ(plain.textX, 62);
    const auto marked = CRibbonDecoComboBox::LayOutEntry(entry, 0x12A);  // low byte '*'
    EXPECT_EQ(marked.decoration, '*');
    EXPECT_EQ(marked.decorationX, 46);
    EXPECT_EQ(marked.textX, 62);

    CRibbonDecoComboBox box(30021, false, 160, "コマンド", -1);
    box.AddItem("一覧", 42);
    box.AddItem("集計", 0);
    box.AddItem("明細", 42);
    // Selecting index 2 and then deleting the earlier 一覧 moves the selection to index 1 while the
    // edit text still reads 明細; deleting the selected entry itself leaves no selection (-1), and
    // deleting an absent text returns false.
    EXPECT_TRUE(box.SelectItem(2));
    EXPECT_TRUE(box.DeleteItem("一覧"));
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetEditText(), "明細");
    EXPECT_FALSE(box.DeleteItem("ない"));
    EXPECT_TRUE(box.DeleteItem("明細"));
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST(RibbonTextBox, OptionsMakeTheEditStyle) {
    CRibbonTextBox box(30115, 70, "レコード", -1);
    // EditStyle(base) keeps base's other bits but replaces its alignment with the box's own; with
    // the default alignment nothing of it shows, so only 0x10000 survives.
    EXPECT_EQ(box.EditStyle(kEditCenter | 0x10000), 0x10000u);  // the base's alignment goes
    box.Align = ALIGN_RIGHT;
    box.Numeric = true;
    EXPECT_EQ(box.EditStyle(), kEditRight | kEditNumber);
    // Numeric filters text to its digits, so "a1b2" becomes "12"; with Numeric off the same text
    // passes unchanged.
    EXPECT_EQ(box.Accept("a1b2"), "12");
    box.ReadOnly = true;
    box.Password = true;
    // LargeMode adds no style bit; it only chooses the large layout over the compact one.
    box.LargeMode = true;
    EXPECT_EQ(box.EditStyle(), kEditRight | kEditNumber | kEditReadOnly | kEditPassword);
    EXPECT_TRUE(box.HasLargeLayout());
    EXPECT_FALSE(box.HasCompactLayout());

    // A copy keeps all five options.
    const auto copy = box.Clone();
    // Equal styles show Align, Numeric, ReadOnly and Password carried over; LargeMode is checked
    // on its own, as it has no style bit.
    EXPECT_EQ(copy->EditStyle(), box.EditStyle());
    EXPECT_TRUE(copy->LargeMode);

    // EnableEdit switches the whole element's disabled state, as IsDisabled shows both ways.
    box.EnableEdit(false);
    EXPECT_TRUE(box.IsDisabled());
    box.EnableEdit(true);
    EXPECT_FALSE(box.IsDisabled());
    box.Numeric = false;
    EXPECT_EQ(box.Accept("a1b2"), "a1b2");
}

// ImagePosition gives the top-left corner of the picture of the chosen size inside the rectangle,
// centred or at the corner. It gives nullopt for an index outside 0 to count − 1, which the rows
// check at both ends with count and -1.
TEST(RibbonCategory, PlacesImagesInsideTheirRectangle) {
    CRibbonCategory c("ホーム", IDB_RIBBON_SMALL, IDB_RIBBON_LARGE, {16, 16}, {32, 32},
                      RGB(255, 0, 255));
    const int count = static_cast<int>(c.Images(false).size());
    ASSERT_GT(count, 0);
    struct Case {
        CRect rect;
        int index;
        bool large, centre;
        std::optional<CPoint> at;
    };
    // In the third row the rectangle is 31 × 17: x = 10 + (31 − 16) / 2 = 17 with integer
    // division, and y = 20 + (17 − 16) / 2 = 20. In the fourth row, centring a 32 px large picture
    // in a 20 px square would start it at −6, and it is held at the rectangle's corner (0, 0)
    // instead.
    const Case cases[] = {
        {CRect(10, 20, 50, 60), 0, false, false, CPoint(10, 20)},
        {CRect(10, 20, 50, 60), 0, false, true, CPoint(22, 32)},  // (40-16)/2, (40-16)/2
        {CRect(10, 20, 41, 37), 0, false, true, CPoint(17, 20)},  // 15/2 = 7, never above
        {CRect(0, 0, 20, 20), 1, true, true, CPoint(0, 0)},       // larger than the rectangle
        {CRect(0, 0, 20, 20), count, false, false, std::nullopt},
        {CRect(0, 0, 20, 20), -1, false, false, std::nullopt},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.ImagePosition(k.rect, k.index, k.large, k.centre), k.at) << k.index;
    }
}

// An empty name throws invalid_argument and adds nothing. A second add replaces the first panel
// with a fresh empty one, so the button 7 added before is gone from FindByID. RemoveMainCategory
// leaves no main panel.
TEST(RibbonBarEx, MainCategoryComesAndGoes) {
    CRibbonBarEx bar;
    EXPECT_EQ(bar.GetMainPanel(), nullptr);
    EXPECT_THROW(bar.AddMainCategory("", 0, 0, {16, 16}, {32, 32}, RGB(0, 64, 0)),
                 std::invalid_argument);
    CRibbonPanel* first =
        bar.AddMainCategory("全メニュー", 0, 0, {16, 16}, {32, 32}, RGB(0, 64, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "全メニュー");
    EXPECT_EQ(bar.GetMainPanel(), first);
    EXPECT_EQ(bar.GetMainCategory()->GetTransparentColor(), RGB(0, 64, 0));
    first->Add(std::make_unique<CRibbonElement>(ElementType::Button, 7, "x"));
    CRibbonPanel* second =
        bar.AddMainCategory("全メニュー", 0, 0, {16, 16}, {32, 32}, RGB(0, 64, 0));
    EXPECT_TRUE(second->Elements().empty());
    EXPECT_EQ(bar.FindByID(7), nullptr);
    bar.RemoveMainCategory();
    EXPECT_EQ(bar.GetMainPanel(), nullptr);
}

}  // namespace
}  // namespace app::ribbon
