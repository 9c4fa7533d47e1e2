// Building elements from layout records and the application menu from a menu.
#include <gtest/gtest.h>

#include "app/ribbon/builder.h"
#include "testsupport/tempfolder.h"
#include "ui/module.h"

namespace app::ribbon {
namespace {

// Describe writes one line per element, indented two spaces per level, as the expectations below
// show.
std::vector<std::string> Lines(const CRibbonElement& e) {
    std::vector<std::string> lines;
    e.Describe(lines, 0);
    return lines;
}

// Builds a layout record with only kind, id and name set; each test fills other fields as it
// needs.
CMenuRibbonItem Item(int kind, int id, const char* name = "") {
    CMenuRibbonItem item;
    item.Kind = kind;
    item.ID = id;
    item.Name = name;
    return item;
}

// Each record kind maps to its element type. Align 2 with Numeric turns into right-aligned number
// editing, and a button record becomes a pack.
TEST(RibbonBuilder, ElementsByKind) {
    CMenuRibbonItem slider = Item(KIND_SLIDER, 30116);
    auto s = CreateRibbonElement(slider);
    EXPECT_EQ(s->Type(), ElementType::Slider);
    EXPECT_EQ(s->GetWidth(), kDefaultSliderWidth);

    CMenuRibbonItem text = Item(KIND_TEXTBOX, 30115, "レコード");
    text.Align = 2;
    text.Numeric = true;
    text.Visible = false;
    text.LargeImageIndex = 4;
    auto t = CreateRibbonElement(text);
    auto* box = dynamic_cast<CRibbonTextBox*>(t.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWidth(), kDefaultTextBoxWidth);
    EXPECT_EQ(box->EditStyle(), kEditRight | kEditNumber);
    EXPECT_EQ(box->GetLargeImageIndex(), 4);
    EXPECT_FALSE(box->IsVisible());

    CMenuRibbonItem pack = Item(KIND_BUTTON, 30150, "出力先");
    pack.AlwaysLarge = true;
    auto p = CreateRibbonElement(pack);
    EXPECT_EQ(p->Type(), ElementType::Pack);
    EXPECT_TRUE(p->IsAlwaysLarge());
    EXPECT_EQ(CreateRibbonElement(Item(KIND_DECOCOMBOBOX, 30021))->Type(),
              ElementType::DecoComboBox);
    // A separator from a layout record is vertical, unlike the horizontal ones built from menus
    // below.
    EXPECT_EQ(CreateRibbonElement(Item(KIND_SEPARATOR, 5))->IsHorizontal(), false);
}

// Nested buttons keep their depth, and each inner pack knows its owning pack. A group keeps its
// button but not the slider, and a slider's own sub-items are dropped.
TEST(RibbonBuilder, SubItemsGoUnderButtonsAndGroupsOnly) {
    CMenuRibbonItem pack = Item(KIND_BUTTON, 31000, "表結合");
    pack.items.push_back(std::make_unique<CMenuRibbonItem>(Item(KIND_BUTTON, 31001, "1")));
    pack.items.back()->items.push_back(
        std::make_unique<CMenuRibbonItem>(Item(KIND_BUTTON, 31002, "2")));
    CMenuRibbonItem group = Item(KIND_BUTTONSGROUP, -1);
    group.items.push_back(std::make_unique<CMenuRibbonItem>(Item(KIND_BUTTON, 30064, "B")));
    group.items.push_back(std::make_unique<CMenuRibbonItem>(Item(KIND_SLIDER, 30116)));
    CMenuRibbonItem slider = Item(KIND_SLIDER, 30116);
    slider.items.push_back(std::make_unique<CMenuRibbonItem>(Item(KIND_BUTTON, 1, "x")));

    CRibbonPanel panel("P", "");
    ASSERT_TRUE(AddRibbonItemToPanel(panel, pack));
    ASSERT_TRUE(AddRibbonItemToPanel(panel, group));
    ASSERT_TRUE(AddRibbonItemToPanel(panel, slider));
    const auto& e = panel.Elements();
    EXPECT_EQ(Lines(*e[0]), (std::vector<std::string>{"Pack 31000 表結合", "  Pack 31001 1",
                                                      "    Pack 31002 2"}));
    auto* inner = dynamic_cast<CRibbonButtonPack*>(e[0]->SubItems()[0].get());
    EXPECT_EQ(inner->GetOwnerPack(), e[0].get());
    EXPECT_EQ(Lines(*e[1]), (std::vector<std::string>{"ButtonsGroup", "  Pack 30064 B"}));
    EXPECT_TRUE(e[2]->SubItems().empty());
}

// A menu of the shapes the program's menus have.
CMenu SampleMenu() {
    using T = ui::MenuItemTemplate;
    // Covers a popup nested in a popup, top-level separators and commands, and one command
    // appearing under two popups.
    ui::Module module("menus");
    const std::vector<T> other = {T::Command(30129, "オプション(&O)...")};
    module.AddMenu(1, {T::Popup("ファイル(&F)",
                                {T::Command(57600, "新規作成(&N)"), T::Separator(),
                                 T::Popup("最近(&C)", {T::Command(10000, "最近使ったファイル")})}),
                       T::Separator(), T::Command(57601, "開く(&O)"), T::Popup("表示(&V)", other),
                       T::Popup("ヘルプ(&H)", other)});
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(module, 1));
    return menu;
}

TEST(RibbonBuilder, MainPanelFromAMenu) {
    testsupport::TempFolder dir;
    testsupport::WriteFileBytes(
        dir / "images.xml",
        "<MainCategoryImageInfo><MenuImageGroups>"
        "<MenuImageGroup SmallImageID=\"30400\" LargeImageID=\"30401\"><MenuImageEntries>"
        "<MenuImageEntry ID=\"57600\" SmallImageIndex=\"1\" LargeImageIndex=\"1\"/>"
        "<MenuImageEntry ID=\"57601\" SmallImageIndex=\"2\" LargeImageIndex=\"2\"/>"
        "<MenuImageEntry ID=\"30129\" SmallImageIndex=\"9\"/>"
        "</MenuImageEntries></MenuImageGroup></MenuImageGroups></MainCategoryImageInfo>");
    CMainCategoryImages images;
    // The catalogue gives 57600 and 57601 both picture indexes but gives 30129 only a small one,
    // which is why 30129 shows -1 as its large index.
    ASSERT_TRUE(LoadMainCategoryImages(images, dir / "images.xml", RegistryStripWidth(), nullptr));

    const CMenu menu = SampleMenu();
    CRibbonBarEx bar;
    CRibbonPanel* panel = BuildMainPanelFromMenu(bar, menu, nullptr, &images, RGB(0, 64, 0));
    ASSERT_EQ(panel, bar.GetMainPanel());
    EXPECT_TRUE(panel->menuFilled);
    // The strips of every group make the application menu's picture lists.
    EXPECT_EQ(bar.GetMainCategory()->Images(false).size(), 28u);
    EXPECT_EQ(bar.Describe(), (std::vector<std::string>{
                                  "Main 全メニュー",
                                  "  Panel 全メニュー",
                                  "    Button -1 ファイル(&F) [0/0]",  // fixed, over the catalogue
                                  "      Button 57600 新規作成(&N) [1/1]",
                                  "      Separator horizontal",
                                  "      Button -1 最近(&C)",
                                  "        Button 10000 最近使ったファイル",
                                  "    Separator horizontal",
                                  "    Button 57601 開く(&O) [2/2]",
                                  "    Button -1 表示(&V)",
                                  "      Button 30129 オプション(&O)... [9/-1]",
                                  "    Button -1 ヘルプ(&H) [27/27]",
                                  "      Button 30129 オプション(&O)... [9/-1]",
                              }));

    // Built again into the same panel: emptied first, nothing doubles.
    EXPECT_EQ(BuildMainPanelFromMenu(bar, menu, panel, &images, 0), panel);
    // Five top-level elements: the first popup, the separator, 57601, and the two popups that hold
    // 30129.
    EXPECT_EQ(panel->Elements().size(), 5u);

    // Without a catalogue no picture at all, the fixed ones neither.
    CRibbonBarEx bare;
    CRibbonPanel* p = BuildMainPanelFromMenu(bare, menu, nullptr, nullptr, 0);
    // Without images, even the first heading's fixed index 0 is gone.
    EXPECT_EQ(p->Elements()[0]->GetSmallImageIndex(), -1);
    EXPECT_TRUE(bare.GetMainCategory()->Images(false).empty());

    CRibbonElement parent(ElementType::Button, 1, "p");
    // The first popup yields three sub-items (57600, the separator and the nested popup), and
    // 57600 keeps its catalogue index 1.
    EXPECT_EQ(AddMenuItemsAsSubItems(parent, *menu.GetSubMenu(0), &images), 3);
    EXPECT_EQ(parent.SubItems()[0]->GetSmallImageIndex(), 1);
}

// A top-level name gets its fixed index only when the word comes before the accelerator. The
// indexes match the heads' places in the application menu strip, and names without a head give -1.
TEST(RibbonBuilder, FixedPicturesOfTopLevelNames) {
    const std::pair<const char*, int> cases[] = {
        {"ファイル(&F)", 0},  {"編集(&E)", 6},   {"検索(&S)", 16},     {"コマンド(&C)", 11},
        {"モード(&M)", 18},   {"ツール(&T)", 9}, {"ヘルプ(&H)", 27},   {"レイアウト(&L)", 14},
        {"レコード(&R)", 24}, {"表示(&V)", -1},  {"(&F)ファイル", -1},
    };
    for (const auto& [text, index] : cases) EXPECT_EQ(FixedTopLevelImage(text), index) << text;
}

}  // namespace
}  // namespace app::ribbon
