// The CSS style: its storage with the seven settings, the rule it writes,
// copies, the dirty flag through its settings and loads and saves that stop.
#include <gtest/gtest.h>

#include "settingsfixture.h"
#include "testsupport/tempfolder.h"
#include "web/css.h"

namespace {

using namespace styletest;

// Builds the style's own "Contents" stream: a 32-bit ID, then a 16-bit version that is 0x0400
// unless one is given, then the tag and the selector, each written through Str.
std::string StyleContents(long id, const char* tag, const char* selector, int version = 0x0400) {
    return I32(id) + I16(version) + Str(tag) + Str(selector);
}

// The style's setting of storage i (in the order of kSettingStorages).
ComPtr<IDispatch> SettingOf(ICssStyle* style, std::size_t i) {
    using S = ICssStyle;
    // Member pointers to the seven getters, indexed like the layouts from NewestLayouts; i must be
    // below seven, because the array has no bounds check.
    HRESULT(S::*const getters[])
    (IDispatch**) = {&S::get_CssArrangeSetting,  &S::get_CssCharspaceSetting,
                     &S::get_CssFontSetting,     &S::get_CssLineSetting,
                     &S::get_CssListmarkSetting, &S::get_CssParagraphSetting,
                     &S::get_CssPatternSetting};
    ComPtr<IDispatch> setting;
    // EXPECT rather than ASSERT, so a failed getter still returns the possibly empty pointer and
    // the test goes on.
    EXPECT_EQ((style->*getters[i])(setting.put()), S_OK);
    return setting;
}

// The default sub-folder is an empty BSTR, which is not the same as a null BSTR(): the
// declarations test shows that only a null sub-folder gets the list-style-image.
std::string Rule(ICssStyle* style, const BSTR& subFolder = BSTR("")) {
    BSTR text;
    EXPECT_EQ(style->GetStyleString(subFolder, &text), S_OK);
    return text.str();
}

TEST(CssStyle, LoadsItsStorageWithTheSevenSettingsAndSavesTheSameTree) {
    auto node = StyleNode(StyleContents(5, "td", "head"));
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    // The storage is built in memory from the node, and the same node is compared against the
    // saved tree afterwards.
    ASSERT_EQ(Persist(style.get())->Load(memstg::NewStorage(node).get()), S_OK);
    LONG id = 0;
    SHORT version = 0;
    BSTR tag, selector;
    style->get_ID(&id);
    style->get_Version(&version);
    style->get_Tag(&tag);
    style->get_Selector(&selector);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(version, 0x0400);
    EXPECT_EQ(tag, "td");
    EXPECT_EQ(selector, "head");
    const std::vector<Layout> layouts = NewestLayouts();
    // Setting i is checked against layouts[i], so the getter table and NewestLayouts must list the
    // settings in the same order.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(layouts[i].name);
        ExpectProps(SettingOf(style.get(), i).get(), layouts[i].values);
    }
    // A successful load leaves the style clean.
    EXPECT_FALSE(Dirty(style.get()));

    ComPtr<IStorage> saved = EmptyStorage();
    // Save with TRUE must write a tree equal to the one loaded, settings included.
    ASSERT_EQ(Persist(style.get())->Save(saved.get(), TRUE), S_OK);
    EXPECT_EQ(TreeOf(*memstg::NodeOf(saved.get())), TreeOf(*node));
}

// Each case chooses how the selector is built: no tag and no selector give just the braces, an
// empty or null selector adds nothing after the tag, a selector with no tag becomes ".note", and
// both together give "td.head".
TEST(CssStyle, TheRuleIsTheSelectorAndTheDeclarationsOfTheSevenInBraces) {
    struct Case {
        const char* tag;
        const char* selector;
        const char* rule;
    } cases[] = {
        {nullptr, nullptr, "{}"},
        {"p", "", "p{}"},
        {"p", nullptr, "p{}"},
        {"", "note", ".note{}"},
        {"td", "head", "td.head{text-align: center;}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
        if (c.tag) style->put_Tag(c.tag);
        if (c.selector) style->put_Selector(c.selector);
        // The case is chosen by searching the expected rule for "center"; only the td.head case
        // matches, and only that case sets TextAlign 3 on the paragraph setting (index 5).
        if (std::string(c.rule).find("center") != std::string::npos) {
            PutProps(SettingOf(style.get(), 5).get(), {S("TextAlign", 3)});
        }
        EXPECT_EQ(Rule(style.get()), c.rule);
    }
}

// The declarations come in the order of the settings; the sub-folder
// reaches the list mark, whose image only a null one gets.
TEST(CssStyle, DeclarationsInSettingOrderAndTheListMarkImageForANullSubFolder) {
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    style->put_Tag("ul");
    // The settings are put in the order pattern, list mark, arrange, but the declarations come out
    // in setting order: float, then list-style, then color.
    PutProps(SettingOf(style.get(), 6).get(), {C("TextColor", 0x000080)});
    PutProps(SettingOf(style.get(), 4).get(), {S("MarkType", 1), Tx("MarkImage", "dot.gif")});
    PutProps(SettingOf(style.get(), 0).get(), {S("Float", 1)});
    // The stored colour 0x000080 comes out as #800000, so its low byte becomes the first hex pair.
    EXPECT_EQ(Rule(style.get(), BSTR()),
              "ul{float: left;list-style-type: disc;list-style-image: url('dot.gif');"
              "color: #800000;}");
    // With an empty sub-folder the list-style-image declaration is dropped, while the mark type is
    // kept.
    EXPECT_EQ(Rule(style.get(), BSTR("")), "ul{float: left;list-style-type: disc;color: #800000;}");
    BSTR declarations;
    // GetStyleString2 returns only the declarations, without the tag or the braces, and the
    // non-null "sub" folder also drops the image.
    ASSERT_EQ(style->GetStyleString2(BSTR("sub"), &declarations), S_OK);
    EXPECT_EQ(declarations, "float: left;list-style-type: disc;color: #800000;");
}

TEST(CssStyle, CopyReproducesEverythingButTheID) {
    ComPtr<ICssStyle> source = New<ICssStyle>(CLSID_CssStyle);
    // The source is loaded with ID 9 and version 0x0300, so the test can tell whether Copy carries
    // the version across.
    ASSERT_EQ(
        Persist(source.get())
            ->Load(memstg::NewStorage(StyleNode(StyleContents(9, "h1", "big", 0x0300))).get()),
        S_OK);
    ComPtr<ICssStyle> target = New<ICssStyle>(CLSID_CssStyle);
    ASSERT_EQ(source->Copy(target.get()), S_OK);
    LONG id = 0;
    SHORT version = 0;
    BSTR tag, selector;
    target->get_ID(&id);
    target->get_Version(&version);
    target->get_Tag(&tag);
    target->get_Selector(&selector);
    // The target's ID stays 1 instead of taking the source's 9, while the version, tag and
    // selector are all carried across.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(version, 0x0300);
    EXPECT_EQ(tag, "h1");
    EXPECT_EQ(selector, "big");
    const std::vector<Layout> layouts = NewestLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(layouts[i].name);
        ComPtr<IDispatch> copied = SettingOf(target.get(), i);
        // Each copied setting is a separate object from the source's, yet it saves the same bytes
        // as the layout.
        EXPECT_FALSE(IsSameObject(copied.get(), SettingOf(source.get(), i).get()));
        EXPECT_EQ(SaveBytes(copied.get()), layouts[i].bytes);
    }
    // Copy marks the target dirty, even though the target has not been changed through its own
    // setters.
    EXPECT_TRUE(Dirty(target.get()));
    EXPECT_EQ(Rule(target.get()), Rule(source.get()));

    ComPtr<ICssFile> file = New<ICssFile>(CLSID_CssFile);
    // Copying into a CssFile is refused with E_NOINTERFACE, and the file is left clean.
    EXPECT_EQ(source->Copy(file.get()), E_NOINTERFACE);
    EXPECT_FALSE(Dirty(file.get()));
}

TEST(CssStyle, EveryPartRoundTripsThroughACompoundFile) {
    testsupport::TempFolder dir;
    DocFile file(dir / "style.stg");
    ComPtr<ICssStyle> source = New<ICssStyle>(CLSID_CssStyle);
    source->put_ID(42);
    // A non-ASCII tag and an empty selector exercise the text encoding on disk.
    source->put_Tag("表");
    source->put_Selector("");
    const std::vector<Layout> layouts = NewestLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        PutProps(SettingOf(source.get(), i).get(), layouts[i].values);
    }
    ASSERT_EQ(file.Save(source.get()), S_OK);
    ComPtr<ICssStyle> loaded = New<ICssStyle>(CLSID_CssStyle);
    ASSERT_EQ(file.Load(loaded.get()), S_OK);
    ComPtr<IStorage> saved = EmptyStorage();
    ASSERT_EQ(Persist(loaded.get())->Save(saved.get(), TRUE), S_OK);
    // The expected tree is StyleNode's, so the values put from NewestLayouts must match the
    // settings that StyleNode stores.
    EXPECT_EQ(TreeOf(*memstg::NodeOf(saved.get())),
              TreeOf(*StyleNode(I32(42) + I16(0x0400) + Str("表") + Str(""))));
}

TEST(CssStyle, IsDirtyAnswersForASettingChangedThroughItsGetter) {
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    EXPECT_FALSE(Dirty(style.get()));
    // Putting the ID or the version does not mark the style dirty; only the tag does, as the end
    // of this test shows.
    style->put_ID(3);
    style->put_Version(0x0200);
    EXPECT_FALSE(Dirty(style.get()));
    // A fresh style is made for each of the seven settings, so no setting's change carries over
    // into the next one's check.
    for (std::size_t i = 0; i < 7; ++i) {
        ComPtr<ICssStyle> fresh = New<ICssStyle>(CLSID_CssStyle);
        // Putting Version 0x0400 into a setting leaves the style clean; putting the layout's last
        // value afterwards makes it dirty.
        PutProps(SettingOf(fresh.get(), i).get(), {S("Version", 0x0400)});
        EXPECT_FALSE(Dirty(fresh.get()));
        const Layout layout = NewestLayouts()[i];
        PutProps(SettingOf(fresh.get(), i).get(), {layout.values.back()});
        EXPECT_TRUE(Dirty(fresh.get())) << kSettingStorages[i];
        // A Save with TRUE clears the dirty flag that came from the setting.
        ASSERT_EQ(Persist(fresh.get())->Save(EmptyStorage().get(), TRUE), S_OK);
        EXPECT_FALSE(Dirty(fresh.get()));
    }
    style->put_Tag("p");
    EXPECT_TRUE(Dirty(style.get()));
}

// InitNew takes the style's own fields from an existing "Contents" and
// leaves the settings and the dirty flag alone.
TEST(CssStyle, InitNewReadsAnExistingContentsOnly) {
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    // The setting is changed before InitNew, so the test can show that InitNew keeps it and keeps
    // the dirty flag it raised.
    PutProps(SettingOf(style.get(), 1).get(), {S("Space", 1)});
    ASSERT_EQ(Persist(style.get())->InitNew(StorageWith(StyleContents(4, "em", "x")).get()), S_OK);
    BSTR tag;
    LONG id = 0;
    style->get_Tag(&tag);
    style->get_ID(&id);
    EXPECT_EQ(tag, "em");
    EXPECT_EQ(id, 4);
    ExpectProps(SettingOf(style.get(), 1).get(), {S("Space", 1)});
    EXPECT_TRUE(Dirty(style.get()));
    // A storage with no "Contents" is accepted.
    EXPECT_EQ(Persist(style.get())->InitNew(EmptyStorage().get()), S_OK);
    // A "Contents" that holds only an ID still succeeds and sets the ID to 8.
    EXPECT_EQ(Persist(style.get())->InitNew(StorageWith(I32(8)).get()), S_OK);
    style->get_ID(&id);
    EXPECT_EQ(id, 8);
}

// A storage without the pattern's storage loads the six before it, keeps
// the pattern as it was, and answers the failure.
TEST(CssStyle, ALoadStopsAtTheFirstMissingPart) {
    auto node = StyleNode(StyleContents(2, "b", nullptr));
    node->kids.erase("CssPattern");
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    // The pattern is given a value before the load, so the test can show the failed load leaves
    // that setting as it was.
    PutProps(SettingOf(style.get(), 6).get(), {Tx("Repeat", "before")});
    // The missing "CssPattern" makes the load answer STG_E_FILENOTFOUND after the six settings
    // before it have been read.
    EXPECT_EQ(Persist(style.get())->Load(memstg::NewStorage(node).get()), STG_E_FILENOTFOUND);
    const std::vector<Layout> layouts = NewestLayouts();
    for (std::size_t i = 0; i < 6; ++i)
        ExpectProps(SettingOf(style.get(), i).get(), layouts[i].values);
    ExpectProps(SettingOf(style.get(), 6).get(), {Tx("Repeat", "before"), Tx("VertPos", nullptr)});
    // The dirty flag from the put before the load is kept, because the load failed.
    EXPECT_TRUE(Dirty(style.get()));

    // A text cut short in the style's own stream: nothing of the settings.
    ComPtr<ICssStyle> cut = New<ICssStyle>(CLSID_CssStyle);
    // The text count claims 20 bytes, but only four follow, so the read of the tag fails.
    auto shortNode = StyleNode(I32(3) + I16(0x0400) + I32(20) + "t\0a\0"s);
    EXPECT_TRUE(FAILED(Persist(cut.get())->Load(memstg::NewStorage(shortNode).get())));
    LONG id = 0;
    cut->get_ID(&id);
    // The ID was read before the failure and is kept.
    EXPECT_EQ(id, 3);
    // No setting was touched, so the arrange setting still has Float 0.
    ExpectProps(SettingOf(cut.get(), 0).get(), {S("Float", 0)});
}

TEST(CssStyle, ASaveThatFailsInsideASettingAnswersTheFailureAndStaysDirty) {
    ComPtr<ICssStyle> style = New<ICssStyle>(CLSID_CssStyle);
    style->put_Tag("p");
    PutProps(SettingOf(style.get(), 3).get(), {S("Style", 1)});
    Faults faults;
    // Creating the line setting's storage (index 3) is made to fail, and the Save answers
    // STG_E_ACCESSDENIED.
    faults->failCreate = "CssLine";
    ComPtr<IStorage> stg = EmptyStorage();
    EXPECT_EQ(Persist(style.get())->Save(stg.get(), TRUE), STG_E_ACCESSDENIED);
    EXPECT_TRUE(Dirty(style.get()));
    // The settings before it are saved, those after it are not.
    auto node = memstg::NodeOf(stg.get());
    // The font setting (index 2) comes before the line setting, so it was written; the list mark
    // (index 4) comes after it, so it was not.
    EXPECT_EQ(node->kids.count("CssFont"), 1u);
    EXPECT_EQ(node->kids.count("CssListmark"), 0u);
}

}  // namespace
