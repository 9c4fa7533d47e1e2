// The layout and catalogue readers on small hand-written files.
#include <gtest/gtest.h>

#include <map>

#include "app/ribbon/layout.h"
#include "testsupport/tempfolder.h"
#include "ui/system.h"

namespace app::ribbon {
namespace {

using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// Overwrites RibbonBar.xml in the folder with body and reads it back, so one folder serves a whole
// case table; the warning pointer is optional.
RibbonCategories ReadLayout(const TempFolder& dir, const std::string& body,
                            std::string* warning = nullptr) {
    WriteFileBytes(dir / "RibbonBar.xml", body);
    RibbonCategories out;
    LoadRibbonCategories(out, dir / "RibbonBar.xml", warning);
    return out;
}

// One item in one panel in one category.
const CMenuRibbonItem& OnlyItem(const RibbonCategories& c) {
    // at() turns a file that yielded too few levels into an exception in the test rather than a
    // read past the end.
    return *c.at(0)->panels.at(0)->items.at(0);
}

// Wraps the attributes in the shortest chain the reader walks to reach an item: categories,
// category, panels, panel, items, item. The attributes go in as given, so an empty string yields a
// bare item.
std::string ItemFile(const std::string& attributes) {
    return "<MenuRibbonCategories><MenuRibbonCategory><MenuRibbonPanels><MenuRibbonPanel>"
           "<MenuRibbonItems><MenuRibbonItem " +
           attributes +
           "/></MenuRibbonItems></MenuRibbonPanel></MenuRibbonPanels></MenuRibbonCategory>"
           "</MenuRibbonCategories>";
}

TEST(RibbonLayoutReader, ItemAttributesFollowTheValueRules) {
    TempFolder dir;
    struct Case {
        const char* attributes;
        int kind, id, width, align;
        bool visible, alwaysLarge, readOnly, numeric;
    };
    // "Slider" is not the slider keyword and falls back to a button. "TRUE" and "True" turn a flag
    // on, but "yes" does not. Numbers stop at the first non-digit, so "  42abc" reads 42, while
    // "abc" and "0x20" read 0; an empty value keeps the default -1. Align keeps 2, while 3 and -1
    // read as 0.
    const Case cases[] = {
        // Nothing given: the read defaults; AlwaysLarge absent reads false.
        {"", KIND_BUTTON, -1, -1, 0, true, false, false, false},
        {"MenuKind=\"slider\" ID=\"30116\"", KIND_SLIDER, 30116, -1, 0, true, false, false, false},
        // Keywords compare in letter case; Visible "FALSE" hides.
        {"MenuKind=\"Slider\" Visible=\"FALSE\"", KIND_BUTTON, -1, -1, 0, false, false, false,
         false},
        {"AlwaysLarge=\"TRUE\" ReadOnly=\"True\" Numeric=\"yes\"", KIND_BUTTON, -1, -1, 0, true,
         true, true, false},
        // Decimal like the C library: blanks, sign, digits up to the first other.
        {"ID=\"  42abc\" Width=\"-7\"", KIND_BUTTON, 42, -7, 0, true, false, false, false},
        {"ID=\"abc\" Width=\"0x20\"", KIND_BUTTON, 0, 0, 0, true, false, false, false},
        {"ID=\"\"", KIND_BUTTON, -1, -1, 0, true, false, false, false},
        {"MenuKind=\"textbox\" Align=\"2\"", KIND_TEXTBOX, -1, -1, 2, true, false, false, false},
        {"Align=\"3\"", KIND_BUTTON, -1, -1, 0, true, false, false, false},
        {"Align=\"-1\"", KIND_BUTTON, -1, -1, 0, true, false, false, false},
    };
    // SCOPED_TRACE labels each failure with the row's attribute text, as all rows share one set of
    // assertions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const RibbonCategories cats = ReadLayout(dir, ItemFile(c.attributes));
        ASSERT_EQ(cats.size(), 1u);
        const CMenuRibbonItem& item = OnlyItem(cats);
        EXPECT_EQ(item.Kind, c.kind);
        EXPECT_EQ(item.ID, c.id);
        EXPECT_EQ(item.Width, c.width);
        EXPECT_EQ(item.Align, c.align);
        EXPECT_EQ(item.Visible, c.visible);
        EXPECT_EQ(item.AlwaysLarge, c.alwaysLarge);
        EXPECT_EQ(item.ReadOnly, c.readOnly);
        EXPECT_EQ(item.Numeric, c.numeric);
    }
}

// The defaults are 16 px small and 32 px large pictures and the system button-face colour for
// transparency. TransparentColor is a decimal COLORREF with red in the low byte: 16711935 is
// 0xFF00FF, that is RGB(255, 0, 255). An empty LargeImageHeight keeps 32, and the unknown Other
// element beside the panel is skipped, leaving one panel.
TEST(RibbonLayoutReader, CategoryDefaultsAndGivenValues) {
    TempFolder dir;
    const RibbonCategories cats = ReadLayout(
        dir,
        "<MenuRibbonCategories>"
        "<MenuRibbonCategory Name=\"ホーム\"/>"
        "<MenuRibbonCategory Name=\"検索\" SmallImageID=\"30402\" SmallImageWidth=\"20\" "
        "LargeImageHeight=\"\" TransparentColor=\"16711935\">"
        "<MenuRibbonPanels><MenuRibbonPanel Name=\"P\" IconName=\"ico\" VerticalCenter=\"TRUE\"/>"
        "<Other/></MenuRibbonPanels></MenuRibbonCategory>"
        "</MenuRibbonCategories>");
    ASSERT_EQ(cats.size(), 2u);
    const CMenuRibbonCategory& plain = *cats[0];
    EXPECT_EQ(plain.Name, "ホーム");
    EXPECT_EQ(plain.SmallImageWidth, 16);
    EXPECT_EQ(plain.SmallImageHeight, 16);
    EXPECT_EQ(plain.LargeImageWidth, 32);
    EXPECT_EQ(plain.LargeImageHeight, 32);
    EXPECT_EQ(plain.TransparentColor, ::GetSysColor(COLOR_BTNFACE));
    const CMenuRibbonCategory& given = *cats[1];
    EXPECT_EQ(given.SmallImageID, 30402u);
    EXPECT_EQ(given.SmallImageWidth, 20);
    EXPECT_EQ(given.LargeImageHeight, 32);
    EXPECT_EQ(given.TransparentColor, RGB(255, 0, 255));
    ASSERT_EQ(given.panels.size(), 1u);
    EXPECT_EQ(given.panels[0]->IconName, "ico");
    EXPECT_TRUE(given.panels[0]->VerticalCenter);
}

// Item 1 holds items 2 and 4 in file order, and item 2 holds item 3.
TEST(RibbonLayoutReader, ChildItemsNestInFileOrder) {
    TempFolder dir;
    const RibbonCategories cats = ReadLayout(
        dir,
        "<MenuRibbonCategories><MenuRibbonCategory><MenuRibbonPanels><MenuRibbonPanel>"
        "<MenuRibbonItems><MenuRibbonItem ID=\"1\"><MenuRibbonItems>"
        "<MenuRibbonItem ID=\"2\"><MenuRibbonItems><MenuRibbonItem ID=\"3\"/></MenuRibbonItems>"
        "</MenuRibbonItem><MenuRibbonItem ID=\"4\"/></MenuRibbonItems></MenuRibbonItem>"
        "</MenuRibbonItems></MenuRibbonPanel></MenuRibbonPanels></MenuRibbonCategory>"
        "</MenuRibbonCategories>");
    const CMenuRibbonItem& top = OnlyItem(cats);
    ASSERT_EQ(top.items.size(), 2u);
    EXPECT_EQ(top.items[0]->ID, 2);
    EXPECT_EQ(top.items[0]->items.at(0)->ID, 3);
    EXPECT_EQ(top.items[1]->ID, 4);
}

// A file that cannot be used counts as empty, and one warning names it and
// the reason; one item failing deep inside leaves no categories at all.
TEST(RibbonLayoutReader, UnusableFilesGiveNoCategoriesAndOneWarning) {
    // deep wraps one item kMaxItemDepth + 1 times, one level more than fits further down, which
    // wraps it kMaxItemDepth times and still reads; the pair pins the limit exactly.
    TempFolder dir;
    std::string deep = "<MenuRibbonItem ID=\"9\"/>";
    for (int i = 0; i <= kMaxItemDepth; ++i)
        deep = "<MenuRibbonItem><MenuRibbonItems>" + deep + "</MenuRibbonItems></MenuRibbonItem>";
    // The failing item sits in category B after a valid category A, yet nothing is kept: the
    // reader returns all categories or none.
    const std::string tooDeep =
        "<MenuRibbonCategories><MenuRibbonCategory Name=\"A\"/><MenuRibbonCategory Name=\"B\">"
        "<MenuRibbonPanels><MenuRibbonPanel><MenuRibbonItems>" +
        deep +
        "</MenuRibbonItems></MenuRibbonPanel></MenuRibbonPanels></MenuRibbonCategory>"
        "</MenuRibbonCategories>";
    struct Case {
        const char* name;
        std::string body;
        const char* reason;
    };
    // An empty reason is found in any warning, so the malformed row checks only the file-name
    // prefix.
    const Case cases[] = {
        {"malformed", "<MenuRibbonCategories><MenuRibbonCategory>", ""},
        {"wrong root", "<Categories><MenuRibbonCategory Name=\"A\"/></Categories>",
         "MenuRibbonCategories"},
        {"one deep failure", tooDeep, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string warning;
        const RibbonCategories cats = ReadLayout(dir, c.body, &warning);
        EXPECT_TRUE(cats.empty());
        // Every warning carries the file name followed by ": ".
        EXPECT_NE(warning.find("RibbonBar.xml: "), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
    }
    std::string warning;
    RibbonCategories cats;
    // A missing file reads as empty, with a warning that starts with its name; rfind from position
    // 0 returning 0 tests a prefix.
    LoadRibbonCategories(cats, dir / "missing.xml", &warning);
    EXPECT_TRUE(cats.empty());
    EXPECT_EQ(warning.rfind("missing.xml: ", 0), 0u) << warning;

    // Just within the depth the same file reads.
    std::string fits = "<MenuRibbonItem ID=\"9\"/>";
    for (int i = 0; i < kMaxItemDepth; ++i)
        fits = "<MenuRibbonItem><MenuRibbonItems>" + fits + "</MenuRibbonItems></MenuRibbonItem>";
    warning.clear();
    const RibbonCategories ok =
        ReadLayout(dir,
                   "<MenuRibbonCategories><MenuRibbonCategory><MenuRibbonPanels><MenuRibbonPanel>"
                   "<MenuRibbonItems>" +
                       fits +
                       "</MenuRibbonItems></MenuRibbonPanel></MenuRibbonPanels>"
                       "</MenuRibbonCategory></MenuRibbonCategories>",
                   &warning);
    // One category and no warning: the limit is reached but not passed.
    EXPECT_EQ(ok.size(), 1u);
    EXPECT_EQ(warning, "");
}

// ---- the picture catalogue

// Strips of 10 and 5 small pictures (16 px) and 4 and 2 large (32 px);
// 999 is no strip.
int FakeStrip(UINT id) {
    // Width 0 for any other ID is how the reader learns a strip is missing; the rows for entries
    // 400 and 500 rely on it counting as zero pictures.
    static const std::map<UINT, int> widths = {{1, 160}, {2, 80}, {3, 128}, {4, 64}};
    const auto it = widths.find(id);
    return it == widths.end() ? 0 : it->second;
}

// The outcome of one catalogue load: the images, the loader's return value and its warning.
struct Catalogue {
    CMainCategoryImages images;
    bool ok = false;
    std::string warning;
};

// Writes MainPanelImages.xml and loads it with FakeStrip in place of real strips, so picture
// counts come from the widths above.
Catalogue ReadCatalogue(const TempFolder& dir, const std::string& body) {
    WriteFileBytes(dir / "MainPanelImages.xml", body);
    Catalogue c;
    c.ok = LoadMainCategoryImages(c.images, dir / "MainPanelImages.xml", FakeStrip, &c.warning);
    return c;
}

// Group 0 uses strips 1 and 3 (10 small, 4 large), group 1 uses strips 2 and 4 (5 and 2), group 2
// names the missing strip 999 (0 small), and group 3 uses strip 2 again (5 small). A lookup adds
// the counts of the groups before the entry's own, so the small offsets are 0, 10, 15 and 15 and
// the large ones 0 and 4.
TEST(RibbonImageCatalogue, LookupsAddTheEarlierGroupsCounts) {
    TempFolder dir;
    const Catalogue c =
        ReadCatalogue(dir,
                      "<MainCategoryImageInfo>"
                      "<MenuImageGroups>"
                      "<MenuImageGroup SmallImageID=\"1\" LargeImageID=\"3\"><MenuImageEntries>"
                      "<MenuImageEntry ID=\"100\" SmallImageIndex=\"4\" LargeImageIndex=\"1\"/>"
                      "<MenuImageEntry ID=\"300\" SmallImageIndex=\"1\"/>"
                      "<MenuImageEntry ID=\"300\" SmallImageIndex=\"7\"/>"
                      "</MenuImageEntries></MenuImageGroup>"
                      "<MenuImageGroup SmallImageID=\"2\" LargeImageID=\"4\"><MenuImageEntries>"
                      "<MenuImageEntry ID=\"200\" SmallImageIndex=\"2\" LargeImageIndex=\"1\"/>"
                      "<MenuImageEntry ID=\"201\" SmallImageIndex=\"3\"/>"
                      "<MenuImageEntry ID=\"100\" SmallImageIndex=\"0\" LargeImageIndex=\"0\"/>"
                      "</MenuImageEntries></MenuImageGroup>"
                      "<MenuImageGroup SmallImageID=\"999\"><MenuImageEntries>"
                      "<MenuImageEntry ID=\"400\" SmallImageIndex=\"0\"/>"
                      "</MenuImageEntries></MenuImageGroup>"
                      "<MenuImageGroup SmallImageID=\"2\"><MenuImageEntries>"
                      "<MenuImageEntry ID=\"500\" SmallImageIndex=\"1\"/>"
                      "</MenuImageEntries></MenuImageGroup>"
                      "</MenuImageGroups></MainCategoryImageInfo>");
    ASSERT_TRUE(c.ok) << c.warning;
    // The group with the missing strip still counts, making four.
    ASSERT_EQ(c.images.GetGroupCount(), 4);
    EXPECT_EQ(c.images.GetGroup(0)->smallCount, 10);
    EXPECT_EQ(c.images.GetGroup(1)->largeCount, 2);
    EXPECT_EQ(c.images.GetGroup(4), nullptr);
    EXPECT_EQ(c.images.GetGroup(-1), nullptr);
    struct Case {
        int id;
        bool found;
        int small, large;
    };
    const Case cases[] = {
        {200, true, 12, 5},   // 10 + 2, 4 + 1
        {201, true, 13, -1},  // no large picture stays -1
        {100, true, 4, 1},    // the first group wins
        {300, true, 7, -1},   // a later entry replaces the earlier
        {400, true, 15, -1},  // a missing strip counts 0 ...
        {500, true, 16, -1},  // ... for the groups after it too
        {777, false, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        // Starting both outputs at 0 shows that FindImages writes them, with -1 where there is no
        // picture or no entry.
        int small = 0, large = 0;
        EXPECT_EQ(c.images.FindImages(k.id, &small, &large), k.found);
        EXPECT_EQ(small, k.small);
        EXPECT_EQ(large, k.large);
    }
}

// SmallImageWidth 20 replaces the default 16 while the height keeps 16, so the 160 px strip 1
// holds 160 / 20 = 8 pictures; LargeImageWidth 0 applies to the 128 px strip 3.
TEST(RibbonImageCatalogue, SizesCountTheStrips) {
    TempFolder dir;
    const Catalogue c =
        ReadCatalogue(dir,
                      "<MainCategoryImageInfo SmallImageWidth=\"20\" LargeImageWidth=\"0\">"
                      "<MenuImageGroups><MenuImageGroup SmallImageID=\"1\" LargeImageID=\"3\"/>"
                      "</MenuImageGroups></MainCategoryImageInfo>");
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.images.SmallImageWidth, 20);
    EXPECT_EQ(c.images.SmallImageHeight, 16);
    EXPECT_EQ(c.images.GetGroup(0)->smallCount, 8);  // 160 / 20
    EXPECT_EQ(c.images.GetGroup(0)->largeCount, 0);  // a width of 0 counts nothing
}

// A file with only the root loads: the loader returns true, with no groups and an empty warning. A
// wrong root or malformed file returns false and names the reason. In every row the catalogue is
// empty and lookups fail with small set to -1.
TEST(RibbonImageCatalogue, UnusableFilesLeaveAnEmptyCatalogue) {
    TempFolder dir;
    struct Case {
        const char* name;
        const char* body;
        bool ok;
        const char* reason;
    };
    const Case cases[] = {
        {"root only", "<MainCategoryImageInfo/>", true, ""},
        {"wrong root", "<MenuImageGroups><MenuImageGroup SmallImageID=\"1\"/></MenuImageGroups>",
         false, "MainCategoryImageInfo"},
        {"malformed", "<MainCategoryImageInfo>", false, "MainPanelImages.xml: "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Catalogue c = ReadCatalogue(dir, k.body);
        EXPECT_EQ(c.ok, k.ok);
        EXPECT_EQ(c.images.GetGroupCount(), 0);
        EXPECT_NE(c.warning.find(k.reason), std::string::npos) << c.warning;
        int small = 0, large = 0;
        EXPECT_FALSE(c.images.FindImages(0, &small, &large));
        EXPECT_EQ(small, -1);
    }
}

}  // namespace
}  // namespace app::ribbon
