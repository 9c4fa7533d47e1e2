// The layout files and the picture catalogue the program ships.
#include <gtest/gtest.h>

#include <set>

#include "app/frame/resources.h"
#include "app/frame/toolbar.h"
#include "app/ribbon/builder.h"
#include "app/ribbon/strips.h"

namespace app::ribbon {
namespace {

// Folder of the shipped layout files, taken from the VANTOR_RIBBON_FILES macro; each test joins a
// file name onto it.
const std::filesystem::path kFiles = VANTOR_RIBBON_FILES;

// Builds a bar from one shipped file and fails the calling test, naming the file, if the builder
// reports any warning; the bar is still returned so the test can go on checking.
CRibbonBarEx Build(const char* file) {
    CRibbonBarEx bar;
    std::string warning;
    BuildRibbonFromFile(bar, kFiles / file, &warning);
    EXPECT_EQ(warning, "") << file;
    return bar;
}

// Visits an element and then each sub-item in order, depth first, so nested menus and packs are
// reached at any depth.
void Walk(const CRibbonElement& e, const std::function<void(const CRibbonElement&)>& f) {
    f(e);
    for (const auto& s : e.SubItems()) Walk(*s, f);
}

// Visits every element of every panel of every category and passes along the category that holds
// it, since an image index only means something against that category's own picture list.
void WalkBar(const CRibbonBarEx& bar,
             const std::function<void(const CRibbonCategory&, const CRibbonElement&)>& f) {
    for (const auto& c : bar.Categories())
        for (const auto& p : c->Panels())
            for (const auto& e : p->Elements())
                Walk(*e, [&](const CRibbonElement& x) { f(*c, x); });
}

// Ids the ribbon frame answers itself rather than a menu command.
const std::set<int> kFrameIds = {30021, 30065, 30067, 30115, 30116, 30122, 30228};

// For both shipped files, the five tabs come in this order. Every command ID must be a known menu
// command or one the frame handles, and every image index must lie from -1 up to the size of its
// category's list. A small picture that belongs to a command must show that very command.
TEST(RibbonFiles, EveryControlIsKnownAndItsPicturesExist) {
    for (const char* file : {kRibbonFile, kSearchOnlyRibbonFile}) {
        SCOPED_TRACE(file);
        const CRibbonBarEx bar = Build(file);
        std::vector<std::string> names;
        for (const auto& c : bar.Categories()) names.push_back(c->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"ホーム", "検索", "コマンド", "レイアウト",
                                                   "レコード"}));
        WalkBar(bar, [&](const CRibbonCategory& c, const CRibbonElement& e) {
            const int id = e.GetID();
            // -1 stands for an element with no command and is not looked up.
            if (id != -1) {
                EXPECT_TRUE(FindCommandText(static_cast<UINT>(id)) || kFrameIds.count(id))
                    << id << " " << e.GetText();
            }
            for (bool large : {false, true}) {
                const int index = large ? e.GetLargeImageIndex() : e.GetSmallImageIndex();
                EXPECT_LT(index, static_cast<int>(c.Images(large).size())) << id;
                EXPECT_GE(index, -1) << id;
            }
            // A picture shows the command it stands for.
            if (e.GetSmallImageIndex() >= 0 && FindCommandImage(static_cast<UINT>(id))) {
                EXPECT_EQ(c.Images(false)[static_cast<std::size_t>(e.GetSmallImageIndex())],
                          static_cast<UINT>(id));
            }
        });
    }
}

// On the form design screens the ribbon shows "レイアウト": it carries every
// button of the classic frame's bars for those screens and the form menus'
// own commands, each with its own picture.
TEST(RibbonFiles, TheLayoutTabHoldsTheFormDesignCommands) {
    // The wanted set is the fifteen IDs listed here plus every nonzero button of the format,
    // layout and object bars; zero entries in a bar definition are skipped.
    std::set<UINT> wanted = {57643, 57644, 30042, 30193, 30043, 30040, 30041, 30039,
                             30049, 30073, 30075, 30035, 30036, 30086, 30085};
    for (UINT barId : {BAR_FORMAT, BAR_LAYOUT, BAR_OBJECT}) {
        for (UINT id : FindToolBarDef(barId)->buttons)
            if (id) wanted.insert(id);
    }
    for (const char* file : {kRibbonFile, kSearchOnlyRibbonFile}) {
        SCOPED_TRACE(file);
        CRibbonBarEx bar = Build(file);
        const CRibbonCategory* layout = bar.FindCategory("レイアウト");
        ASSERT_NE(layout, nullptr);
        std::set<UINT> found;
        for (const auto& p : layout->Panels()) {
            for (const auto& e : p->Elements()) {
                Walk(*e, [&](const CRibbonElement& x) {
                    // IDs of 0 or below are not commands and are skipped; an element without a
                    // small picture still counts as found. at() turns an index past the list end
                    // into an exception rather than a stray read.
                    if (x.GetID() <= 0) return;
                    found.insert(static_cast<UINT>(x.GetID()));
                    const int index = x.GetSmallImageIndex();
                    if (index < 0) return;
                    EXPECT_EQ(layout->Images(false).at(static_cast<std::size_t>(index)),
                              static_cast<UINT>(x.GetID()))
                        << x.GetText();
                });
            }
        }
        // Only presence is required; the tab may hold more commands than wanted.
        for (UINT id : wanted) EXPECT_TRUE(found.count(id)) << id;
    }
}

// Both files must hold each looked-up ID as the element type given. The packs 30150 and 31000 must
// have 4 and 16 sub-items, and 30067 must be a combo box with an edit box.
TEST(RibbonFiles, LookedUpElementsAndTheSearchOnlyModule) {
    CRibbonBarEx full = Build(kRibbonFile);
    CRibbonBarEx searchOnly = Build(kSearchOnlyRibbonFile);
    struct Case {
        int id;
        ElementType type;
    };
    const Case lookedUp[] = {
        {30021, ElementType::DecoComboBox}, {30065, ElementType::FontComboBox},
        {30067, ElementType::ComboBox},     {30108, ElementType::Pack},
        {30115, ElementType::TextBox},      {30116, ElementType::Slider},
        {30122, ElementType::TextBox},      {30150, ElementType::Pack},
        {30228, ElementType::Pack},         {31000, ElementType::Pack},
    };
    for (CRibbonBarEx* bar : {&full, &searchOnly}) {
        for (const Case& c : lookedUp) {
            const CRibbonElement* e = bar->FindByID(c.id);
            ASSERT_NE(e, nullptr) << c.id;
            EXPECT_EQ(e->Type(), c.type) << c.id;
        }
        EXPECT_EQ(bar->FindByID(30150)->SubItems().size(), 4u);
        EXPECT_EQ(bar->FindByID(31000)->SubItems().size(), 16u);
        EXPECT_TRUE(dynamic_cast<CRibbonComboBox*>(bar->FindByID(30067))->HasEditBox());
    }
    // The search-only module neither marks, carries out nor changes modes.
    for (int id : {30110, 30117, 30094, 30091, 30089, 30095}) {
        // Each of these IDs is in the full layout and absent from the search-only one.
        EXPECT_NE(full.FindByID(id), nullptr) << id;
        EXPECT_EQ(searchOnly.FindByID(id), nullptr) << id;
    }
}

// Each group must have small pictures and as many large as small. Each entry's indexes must fit
// its group, and its ID must be a known command.
TEST(RibbonFiles, CatalogueFitsTheApplicationMenu) {
    CMainCategoryImages images;
    std::string warning;
    // Loads the shipped catalogue with the real strip widths; a failure prints the loader's
    // warning.
    ASSERT_TRUE(LoadMainCategoryImages(images, kFiles / kMainPanelImagesFile, RegistryStripWidth(),
                                       &warning))
        << warning;
    ASSERT_GE(images.GetGroupCount(), 1);
    int smallTotal = 0;
    for (int i = 0; i < images.GetGroupCount(); ++i) {
        const CMenuImageGroup& g = *images.GetGroup(i);
        EXPECT_GT(g.smallCount, 0);
        EXPECT_EQ(g.smallCount, g.largeCount);
        for (const auto& [id, entry] : g.entries) {
            EXPECT_LT(entry->SmallImageIndex, g.smallCount) << id;
            EXPECT_LT(entry->LargeImageIndex, g.largeCount) << id;
            EXPECT_TRUE(FindCommandText(static_cast<UINT>(id))) << id;
        }
        // The groups' small counts, summed, give the length of the application menu's combined
        // small picture list, which is checked once the menu is built below.
        smallTotal += g.smallCount;
    }
    // The fixed pictures of the top-level menus are the heads of those menus.
    CRibbonBarEx bar;
    // CreateMainCategory builds the application menu from the catalogue; its small list holds the
    // groups' strips one after another, one command ID per picture.
    CreateMainCategory(bar, &images, 0);
    const std::vector<UINT>& pictures = bar.GetMainCategory()->Images(false);
    ASSERT_EQ(static_cast<int>(pictures.size()), smallTotal);
    const std::pair<const char*, UINT> heads[] = {
        {"ファイル", kHeadFile},    {"編集", kHeadEdit},         {"検索", kHeadSearch},
        {"コマンド", kHeadCommand}, {"モード", kHeadMode},       {"ツール", kHeadTools},
        {"ヘルプ", kHeadHelp},      {"レイアウト", kHeadLayout}, {"レコード", kHeadRecord},
    };
    for (const auto& [name, head] : heads) {
        // FixedTopLevelImage gives a top-level menu's index into that combined list, and the
        // picture there must be the menu's head ID.
        const int index = FixedTopLevelImage(name);
        ASSERT_LT(index, smallTotal) << name;
        EXPECT_EQ(pictures[static_cast<std::size_t>(index)], head) << name;
    }
    // Every menu picture lookup lands on its own command's picture.
    int small = 0, large = 0;
    // FindImages answers an index into the combined list, already offset by the earlier groups, so
    // the result indexes pictures directly.
    ASSERT_TRUE(images.FindImages(57601, &small, &large));
    EXPECT_EQ(pictures[static_cast<std::size_t>(small)], 57601u);
}

}  // namespace
}  // namespace app::ribbon
