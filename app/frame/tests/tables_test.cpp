// The frame's data and pure rules: menus by screen, the bars of each screen,
// command texts and tips, the toolbar layout, the placement record, the menu
// model's pictures, mnemonics and re-synchronising, and the command list.
#include <gtest/gtest.h>

#include <set>

#include "app/frame/bcmenu.h"
#include "app/frame/frameinterface.h"
#include "app/frame/mainframe.h"
#include "app/frame/placement.h"
#include "app/frame/resources.h"
#include "app/frame/toolbar.h"
#include "dialogs/qordialog2.h"

namespace app {
namespace {

// Only screens 0, 3 and 4 change menus: screen 0 by module and by whether the view style is 0,
// screen 3 by module alone, and screen 4 by mode, taking 30161 in modes 1 and 3; screens 1 and 2
// keep 30145 and 30144.
TEST(FrameTables, TheMenuOfAScreenFollowsModuleViewStyleAndMode) {
    const struct {
        bool searchOnly;
        int viewStyle;
        int mode;
        UINT menus[SCREEN_COUNT];
    } cases[] = {
        {true, 1, 0, {30148, 30145, 30144, 30153, 30159}},
        {true, 0, 0, {30162, 30145, 30144, 30153, 30159}},
        {false, 2, 0, {30149, 30145, 30144, 30154, 30159}},
        {false, 0, 0, {30163, 30145, 30144, 30154, 30159}},
        // A running menu macro in a record mode has its own menu.
        {false, 1, 3, {30149, 30145, 30144, 30154, 30161}},
        {true, 0, 1, {30162, 30145, 30144, 30153, 30161}},
    };
    for (const auto& c : cases) {
        for (int screen = 0; screen < SCREEN_COUNT; ++screen) {
            EXPECT_EQ(ScreenMenuId(screen, c.searchOnly, c.viewStyle, c.mode), c.menus[screen])
                << c.searchOnly << "/" << c.viewStyle << "/" << c.mode << " screen " << screen;
        }
    }
    // At creation the module flag alone decides.
    const UINT set[] = {30148, 30145, 30144, 30153, 30159};
    // These equal ScreenMenuId with a view style of 1 and mode 0, for each module.
    const UINT clear[] = {30149, 30145, 30144, 30154, 30159};
    for (int screen = 0; screen < SCREEN_COUNT; ++screen) {
        EXPECT_EQ(InitialMenuId(screen, true), set[screen]);
        EXPECT_EQ(InitialMenuId(screen, false), clear[screen]);
    }
    // A screen past the last gives 0, no menu.
    EXPECT_EQ(ScreenMenuId(5, false, 1, 0), 0u);
}

// Each screen shows the bars listed for it in this order; any screen outside 0 to SCREEN_COUNT - 1
// shows none.
TEST(FrameTables, EachScreenShowsItsBars) {
    const std::vector<std::vector<UINT>> expected = {
        {BAR_STANDARD, BAR_COMMAND, BAR_SEARCH},
        {BAR_FORMAT, BAR_LAYOUT, BAR_OBJECT, BAR_EDIT},
        {BAR_LAYOUT, BAR_EDIT},
        {BAR_RECORD, BAR_RECORD_PROCESS, BAR_EDIT},
        {BAR_RECORD, BAR_MOVE, BAR_RECORD_PROCESS, BAR_EDIT},
    };
    for (int screen = 0; screen < SCREEN_COUNT; ++screen)
        EXPECT_EQ(BarsOfScreen(screen), expected[screen]) << screen;
    EXPECT_TRUE(BarsOfScreen(-1).empty());
    EXPECT_TRUE(BarsOfScreen(5).empty());
}

// Loads every menu id and walks all of its popups depth first with an explicit stack; each item
// that is neither a separator nor one of the two recent-list placeholders must have a command text
// and a non-empty label.
TEST(FrameTables, EveryMenuLoadsAndEveryItemHasItsText) {
    ui::Module& module = ProgramModule();
    AddFrameResources(module);
    const UINT menus[] = {30148, 30149, 30162, 30163, 30145, 30144, 30153, 30154, 30159,
                          30161, 30152, 30157, 30158, 287,   288,   289,   290,   30160};
    for (UINT id : menus) {
        BCMenu menu;
        ASSERT_TRUE(menu.LoadMenu(module, id)) << id;
        // The stack holds pointers to popups owned by the loaded menu, so they stay valid while
        // menu lives.
        std::vector<const BCMenu*> open = {&menu};
        while (!open.empty()) {
            const BCMenu* m = open.back();
            open.pop_back();
            for (const BCMenuData& d : m->Items()) {
                if (d.popup) {
                    open.push_back(d.popup);
                } else if (!(d.flags & MF_SEPARATOR) && d.id != ID_FILE_MRU_FIRST &&
                           d.id != ID_MACRO_MRU_FIRST) {
                    EXPECT_NE(FindCommandText(d.id), nullptr) << id << ": " << d.id;
                    EXPECT_FALSE(d.text.empty()) << id << ": " << d.id;
                }
            }
        }
    }
    // An unknown menu id fails to load and leaves the BCMenu without a menu.
    BCMenu missing;
    EXPECT_FALSE(missing.LoadMenu(module, 4242));
    EXPECT_FALSE(missing.IsMenu());
}

// SplitMenuText separates a command's menu text into the label and its accelerator; a command
// without an accelerator gives an empty accelerator, and 30121 keeps a label whose mnemonic has no
// ampersand.
TEST(FrameTables, MenuTextsCarryTheirAcceleratorsExactly) {
    const struct {
        UINT id;
        const char* label;
        const char* accelerator;
    } cases[] = {
        {57601, "開く(&O)...", "Ctrl+O"},
        {57603, "上書き保存(&S)", "Ctrl+S"},
        {30121, "一括削除実行(X)", "Shift+F12"},
        {30072, "左揃え(&L)", "Ctrl+←"},
        {30189, "前に戻る(&B)", "Alt+←"},
        {30049, "プロパティ(&I)...", "Alt+Enter"},
        {57632, "削除(&D)", "Del"},
        {30124, "レコード件数(&N)", ""},
        {31013, "結合14(&E)", ""},
    };
    // ASSERT stops the case before text is read when a command id has no text.
    for (const auto& c : cases) {
        const CommandText* text = FindCommandText(c.id);
        ASSERT_NE(text, nullptr) << c.id;
        const MenuText split = SplitMenuText(text->menu);
        EXPECT_EQ(split.label, c.label) << c.id;
        EXPECT_EQ(split.accelerator, c.accelerator) << c.id;
    }
}

// StatusOf takes the text before the first line feed and TipOf everything after it, further line
// feeds included: "一\n二\n三" gives "一" and "二\n三". With no line feed the tip is empty; a leading
// one leaves an empty status.
TEST(FrameTables, TheTipIsTheTextAfterTheFirstLineFeed) {
    const struct {
        const char* prompt;
        const char* status;
        const char* tip;
    } cases[] = {
        {"データベースに接続します\n接続", "データベースに接続します", "接続"},
        {"説明だけ", "説明だけ", ""},
        {"一\n二\n三", "一", "二\n三"},
        {"\nチップ", "", "チップ"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusOf(c.prompt), c.status) << c.prompt;
        EXPECT_EQ(TipOf(c.prompt), c.tip) << c.prompt;
    }
}

// There are ten bar definitions with distinct bar ids, and each creates a bar whose buttons follow
// the definition one to one.
TEST(FrameTables, TheTenBarsAreLoadedFromTheirResources) {
    ASSERT_EQ(ToolBarDefs().size(), 10u);
    std::set<UINT> ids;
    for (const ToolBarDef& def : ToolBarDefs()) {
        EXPECT_TRUE(ids.insert(def.barId).second);
        CQorToolBar bar;
        ASSERT_TRUE(bar.CreateBar(def.barId));
        ASSERT_EQ(bar.Buttons().size(), def.buttons.size());
        for (std::size_t i = 0; i < def.buttons.size(); ++i) {
            const ToolButton& b = bar.Buttons()[i];
            EXPECT_EQ(b.id, def.buttons[i]);
            EXPECT_EQ(b.IsSeparator(), def.buttons[i] == 0);
            // A button's picture is the slot's own index, so separators use up an index too: a
            // button in slot 4 takes image 4 even after a separator.
            if (def.buttons[i]) EXPECT_EQ(b.image, static_cast<int>(i));
        }
    }
    // The record and execution bar is defined with both mark and execute buttons;
    // CSearchRecordBar(TRUE) drops them when it builds the search-only form.
    EXPECT_EQ(FindToolBarDef(BAR_RECORD_PROCESS)->buttons,
              (std::vector<UINT>{30118, 30117, 30119, 30110, 0, 30199, 30204, 0, 30203, 30202}));
    // An unknown bar id fails to create.
    CQorToolBar unknown;
    EXPECT_FALSE(unknown.CreateBar(4242));
}

// A new bar shows labels taken from its tips, uses the label button size and shows no tooltips;
// turning the text mode off switches to the plain size and tooltips but keeps the labels.
TEST(FrameTables, LabelsComeFromTheTipsAndStayWhenTheModeGoesOff) {
    CQorToolBar bar;
    ASSERT_TRUE(bar.CreateBar(BAR_STANDARD));
    EXPECT_EQ(bar.Buttons()[0].label, "新規作成");
    EXPECT_EQ(bar.Buttons()[3].label, "");  // a separator
    EXPECT_EQ(bar.GetButtonSize(), kLabelButtonSize);
    EXPECT_FALSE(bar.ToolTips());
    bar.SetTextMode(false);
    EXPECT_EQ(bar.GetButtonSize(), kPlainButtonSize);
    EXPECT_TRUE(bar.ToolTips());
    EXPECT_EQ(bar.Buttons()[0].label, "新規作成");
}

// ---- layout

std::vector<LayoutItem> Items(std::initializer_list<std::pair<UINT, int>> buttons) {
    // Builds layout items from (id, width) pairs: width 27 makes a button and any other width a
    // separator, each 26 high.
    std::vector<LayoutItem> items;
    for (auto [id, width] : buttons) {
        LayoutItem item;
        item.id = id;
        item.separator = width != 27;
        item.size = CSize{width, 26};
        items.push_back(item);
    }
    return items;
}

// Lists the indices of the items whose wrap flag is set, where a row ends.
std::vector<int> Wraps(const std::vector<LayoutItem>& items) {
    std::vector<int> at;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].wrap) at.push_back(static_cast<int>(i));
    return at;
}

// WrapToWidth sets the wrap flag on the last item of each row and returns the number of rows. At
// width 70 the rows break at the separator, since 27 + 27 + 8 + 27 = 89 would overflow; at 60 they
// break after the first button, since 27 + 27 + 27 = 81 overflows.
TEST(ToolBarLayout, RowsBreakAtSeparatorsThenButtonsNeverAtAnEmbeddedControl) {
    // (id, width): 27 is a button, other widths separators.
    const struct {
        const char* name;
        std::vector<LayoutItem> items;
        int width;
        int rows;
        std::vector<int> wraps;
    } cases[] = {
        {"fits", Items({{1, 27}, {2, 27}, {0, 8}, {3, 27}}), 200, 1, {}},
        {"at the separator", Items({{1, 27}, {2, 27}, {0, 8}, {3, 27}, {4, 27}}), 70, 2, {2}},
        {"before a button", Items({{1, 27}, {2, 27}, {3, 27}, {4, 27}}), 60, 2, {1}},
        // The command list's placeholder is a separator with a command id:
        // the row breaks before the button ahead of it instead.
        {"not at the list", Items({{1, 27}, {30021, 216}, {2, 27}}), 250, 2, {0}},
        {"list first", Items({{30021, 216}, {2, 27}, {3, 27}}), 230, 2, {1}},
        {"nothing to break", Items({{30021, 216}}), 100, 1, {}},
        {"width 0", Items({{1, 27}, {0, 8}, {2, 27}, {3, 27}}), 0, 3, {1, 2}},
    };
    // Each case is copied, because the table is const and WrapToWidth writes the wrap flags into
    // its items.
    for (auto c : cases) {
        EXPECT_EQ(WrapToWidth(c.items, c.width), c.rows) << c.name;
        EXPECT_EQ(Wraps(c.items), c.wraps) << c.name;
        for (const LayoutItem& item : c.items)
            if (item.id == 30021) EXPECT_FALSE(item.wrap) << c.name;
    }
}

TEST(ToolBarLayout, AWrappingSeparatorIsSquareAndAddsItsHeight) {
    auto items = Items({{1, 27}, {2, 27}, {0, 8}, {3, 27}});
    // One row: 27 + 27 + 8 + 27 = 89 wide and 26 high.
    EXPECT_EQ(ArrangementSize(items), CSize(89, 26));
    items[2].wrap = true;
    // A wrapping separator is measured square, as high as it is wide.
    EXPECT_EQ(ButtonSize(items[2]), CSize(8, 8));
    // Two rows of 26 and the separator's 8 between them.
    EXPECT_EQ(ArrangementSize(items), CSize(54, 60));
    items[1].hidden = true;
    // Hiding item 1 takes 27 from the first row, so the widest row is now the second, 27 wide.
    EXPECT_EQ(ArrangementSize(items), CSize(27, 60));
}

// SizeToLength wraps the items to fit a given length and returns the size; seven items, five
// buttons and two separators, 151 pixels in one row.
TEST(ToolBarLayout, SizingToALengthKeepsTheRowsOrReachesTheHeight) {
    auto items = Items({{1, 27}, {2, 27}, {0, 8}, {3, 27}, {4, 27}, {0, 8}, {5, 27}});
    // 100 pixels give two rows; the narrowest width with two rows is used.
    const CSize horizontal = SizeToLength(items, 100, false);
    // Two rows of 26 with the wrapping separator's 8 between them, 60 high.
    EXPECT_EQ(horizontal.cy, 26 * 2 + 8);
    EXPECT_LE(horizontal.cx, 100);
    EXPECT_EQ(Wraps(items), (std::vector<int>{2}));
    // A vertical bar as high as five button rows.
    const CSize vertical = SizeToLength(items, 5 * 26 + 2 * 8, true);
    EXPECT_EQ(vertical.cy, 5 * 26 + 2 * 8);
    // A length of 5 * 26 + 2 * 8 = 146 is met by one column of buttons, 27 wide.
    EXPECT_EQ(vertical.cx, 27);
    // A length no arrangement reaches takes the widest.
    const CSize widest = SizeToLength(items, 1000, true);
    // The widest arrangement is a single row: 5 * 27 + 2 * 8 = 151 by 26.
    EXPECT_EQ(widest, CSize(5 * 27 + 2 * 8, 26));
}

// Where the items go: rows from the top left, a wrapping separator a line
// across between its rows, a hidden item nowhere.
TEST(ToolBarLayout, ItemsLieInRowsWithTheWrappingSeparatorBetween) {
    // Item 2, a separator, wraps, and item 4 is hidden.
    auto items = Items({{1, 27}, {2, 27}, {0, 8}, {3, 27}, {4, 27}});
    items[2].wrap = true;
    items[4].hidden = true;
    const std::vector<CRect> rects = ArrangementRects(items);
    ASSERT_EQ(rects.size(), items.size());
    EXPECT_EQ(rects[0], CRect(0, 0, 27, 26));
    EXPECT_EQ(rects[1], CRect(27, 0, 54, 26));
    EXPECT_EQ(rects[2], CRect(0, 26, 54, 34));  // square height, the full width
    // The second row starts below the first row and the separator: 26 + 8 = 34.
    EXPECT_EQ(rects[3], CRect(0, 34, 27, 60));
    EXPECT_TRUE(rects[4].IsRectEmpty());
}

// How a bar lies decides its rows: one row along the top, one column on a
// side, and rows to a floating width that never break at an embedded
// control; a bar of fixed size keeps its own wraps wherever it lies.
TEST(ToolBarLayout, WhereABarLiesDecidesItsRows) {
    // The record bar's slider (30116) and number display (30115) are
    // embedded controls.
    CRecordBar record;
    ASSERT_TRUE(record.CreateBar());
    CQorToolBar standard;
    ASSERT_TRUE(standard.CreateBar(BAR_STANDARD));
    // A wrap set before laying out; the horizontal case below still expects one row, so laying out
    // along the top drops it.
    standard.SetWrap(3, true);
    CCommandBar command;
    ASSERT_TRUE(command.Create());
    // The label button size is the unit that the narrow floating width and the one-column width
    // are measured in.
    const CSize button = kLabelButtonSize;
    const struct {
        const char* name;
        const CQorToolBar& bar;
        BarPlace place;
        int width;
        int rows;
    } cases[] = {
        {"record along the top", record, BarPlace::Horizontal, 0, 1},
        {"standard along the top", standard, BarPlace::Horizontal, 0, 1},
        {"standard on a side", standard, BarPlace::Vertical, 0, 6},
        {"record floating wide", record, BarPlace::Floating, kFirstFloatingWidth, 1},
        {"record floating narrow", record, BarPlace::Floating, 3 * button.cx, 0},
        {"command floating narrow", command, BarPlace::Floating, 100, 1},
        {"command on a side", command, BarPlace::Vertical, 0, 1},
    };
    for (const auto& c : cases) {
        auto items = c.bar.LayoutItems();
        // LayOutBar sets the wrap flags for the place and returns the size of the arrangement it
        // made.
        const CSize size = LayOutBar(items, c.place, c.bar.FixedSize(), c.width);
        EXPECT_EQ(size, ArrangementSize(items)) << c.name;
        int rows = 1;
        for (const LayoutItem& item : items) {
            if (item.wrap) ++rows;
            // A separator with a command id is an embedded control and must never end a row, in
            // any place.
            if (item.separator && item.id != 0) {
                EXPECT_FALSE(item.wrap) << c.name << " " << item.id;
            }
        }
        // A rows value of 0 in the table stands for more than one row without an exact count.
        if (c.rows > 0) {
            EXPECT_EQ(rows, c.rows) << c.name;
        } else {
            // Several rows, the slider (wider than the bar) starting one.
            EXPECT_GT(rows, 1) << c.name;
            EXPECT_GT(size.cy, button.cy) << c.name;
        }
        // A bar that is not fixed lies on a side as one column of button width.
        if (c.place == BarPlace::Vertical && !c.bar.FixedSize()) {
            EXPECT_EQ(size.cx, button.cx) << c.name;  // one column
        }
    }
    // A fixed bar keeps the wrap it was given, wherever it lies.
    auto items = command.LayoutItems();
    // A wrap is set on a fixed bar before layout, to check that the horizontal layout leaves it.
    items[3].wrap = true;
    LayOutBar(items, BarPlace::Horizontal, true, 0);
    EXPECT_TRUE(items[3].wrap);
}

// The command list sits at index 0 as a separator as wide as the combo box; the output commands
// share one drop-down, 30024, and 30025 and 30026 are absent.
TEST(ToolBarLayout, TheCommandBarsListSitsOnAWideSeparatorUnlessVertical) {
    CCommandBar bar;
    ASSERT_TRUE(bar.Create());
    const int list = bar.CommandToIndex(ID_COMMAND_LIST);
    ASSERT_EQ(list, 0);
    EXPECT_TRUE(bar.Buttons()[list].IsSeparator());
    EXPECT_EQ(bar.Buttons()[list].width, bar.ComboWidth());
    // One drop-down output button in place of four.
    EXPECT_EQ(bar.Buttons()[bar.OutputButtonIndex()].id, 30024u);
    EXPECT_EQ(bar.Buttons()[bar.OutputButtonIndex()].style, TBSTYLE_DROPDOWN);
    EXPECT_EQ(bar.CommandToIndex(30025), -1);
    EXPECT_EQ(bar.CommandToIndex(30026), -1);
    auto items = bar.LayoutItems();
    // Width 100 cannot hold the list's slot, but the row still never breaks at it.
    WrapToWidth(items, 100);
    EXPECT_FALSE(items[list].wrap);
    // On a vertical bar the list's slot turns into an ordinary button using the picture at its own
    // index.
    bar.SetVertical(true);
    EXPECT_FALSE(bar.Buttons()[list].IsSeparator());
    EXPECT_EQ(bar.Buttons()[list].image, list);
}

// ---- the command list

TEST(CommandBar, MovesThroughTheListAndReportsTheChosenCommand) {
    // Each report of the chosen handler is kept as (index, name) so the test can check what was
    // reported and how often.
    std::vector<std::pair<int, std::string>> chosen;
    CCommandBar bar;
    ASSERT_TRUE(bar.Create());
    bar.SetChosenHandler([&](int i, const std::string& n) { chosen.emplace_back(i, n); });
    for (const char* name : {"a", "b", "c", "d", "e"}) bar.AddCommand(name, 0);

    // Nothing selected: there is a previous command, and "next" goes to the
    // first.
    EXPECT_TRUE(bar.HasPreviousCommand());
    EXPECT_TRUE(bar.HasNextCommand());
    // With nothing selected "next" selects the first item, after which there is no previous one.
    bar.SelectNextCommand();
    EXPECT_EQ(bar.Selection(), 0);
    EXPECT_FALSE(bar.HasPreviousCommand());
    // SelectCommand returns the index of the named item; selecting the last leaves no next.
    EXPECT_EQ(bar.SelectCommand("e"), 4);
    EXPECT_FALSE(bar.HasNextCommand());
    // An unknown name gives -1 and leaves the selection on index 4.
    EXPECT_EQ(bar.SelectCommand("x"), -1);
    EXPECT_EQ(bar.Selection(), 4);

    // Removing the last of five selects the new last and reports index 3.
    chosen.clear();
    // Removing the selected last item reports the new selection through the chosen handler.
    bar.RemoveCommand("e");
    EXPECT_EQ(bar.Selection(), 3);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (std::pair<int, std::string>{3, "d"}));
    // A name not in the list changes nothing and reports nothing.
    bar.RemoveCommand("nothing");
    EXPECT_EQ(chosen.size(), 1u);
    // Removing in the middle keeps the position.
    bar.SelectCommand("b");
    bar.RemoveCommand("b");
    // After removing "b" at index 1 the selection stays at 1, which now holds "c".
    EXPECT_EQ(bar.Combo().GetLBText(bar.Selection()), "c");

    // With no selection "previous" goes to the last.
    bar.SelectCommand("");
    // The list is now a, c, d, so "previous" with no selection lands on index 2.
    bar.SelectPreviousCommand();
    EXPECT_EQ(bar.Selection(), 2);

    // One item: neither way moves.
    bar.ClearCommandList();
    bar.AddCommand("only", 1);
    chosen.clear();
    bar.SelectNextCommand();
    bar.SelectPreviousCommand();
    // A single item cannot be stepped to from no selection, so the selection stays -1 and nothing
    // is reported.
    EXPECT_EQ(bar.Selection(), -1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(bar.HasNextCommand());
}

// ParseFontSize gives the size in tenths of a point, so "10.5" gives 105; empty, non-numeric,
// trailing junk and negative text all give -1.
TEST(FormBar, SizesAreTenthsOfAPointAndFacesMatchByTheirStart) {
    const struct {
        const char* text;
        int tenths;
    } sizes[] = {{"10.5", 105}, {"", -1}, {"12", 120}, {"abc", -1}, {"9x", -1}, {"-3", -1}};
    for (const auto& c : sizes) EXPECT_EQ(ParseFontSize(c.text), c.tenths) << c.text;
    EXPECT_EQ(FontSizeText(105), "10.5");
    // Whole sizes are written without a decimal part: 90 gives "9".
    EXPECT_EQ(FontSizeText(90), "9");

    CFormBar bar;
    ASSERT_TRUE(bar.Create());
    std::vector<int> sent;
    bar.SetHandlers([](const std::string&) {}, [&](int s) { sent.push_back(s); });
    bar.SetFaces({"IPAGothic", "IPAPGothic", "Noto Sans"});
    // Faces match by their start: "IPAP" is a prefix of "IPAPGothic" at index 1 but not of
    // "IPAGothic" at index 0.
    bar.SetFontFace("IPAP");
    EXPECT_EQ(bar.FaceSelection(), 1);
    // An unknown face selects nothing but stays as the box's text.
    bar.SetFontFace("Unknown Face");
    EXPECT_EQ(bar.FaceSelection(), -1);
    EXPECT_EQ(bar.FaceText(), "Unknown Face");
    // Each size text is parsed and sent to the size handler, -1 included for empty text.
    bar.OnSizeText("10.5");
    bar.OnSizeText("");
    EXPECT_EQ(sent, (std::vector<int>{105, -1}));
    // Disabling the font selection clears the face text and disables the bar.
    bar.EnableFontSelection(FALSE);
    EXPECT_EQ(bar.FaceText(), "");
    EXPECT_FALSE(bar.Enabled());
}

// ---- placement

TEST(WindowPos, TenNumbersOrNothing) {
    // A placement is ten comma-separated integers: flags, show command, two points and the normal
    // rectangle as left, top, right, bottom.
    const auto p = ParsePlacement("2,3,-1,-1,-8,-8,10,20,810,620");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->flags, 2u);
    EXPECT_EQ(p->showCmd, 3u);
    EXPECT_EQ(p->maxPosition, CPoint(-8, -8));
    EXPECT_EQ(p->normal, CRect(10, 20, 810, 620));
    // Formatting writes the same ten numbers back in the same order, so the text round-trips.
    EXPECT_EQ(FormatPlacement(*p), "2,3,-1,-1,-8,-8,10,20,810,620");
    // Empty text, nine numbers and non-numeric fields are all refused.
    for (const char* bad : {"", "1,2,3,4,5,6,7,8,9", "a,b,c,d,e,f,g,h,i,j", "1,1,0,0,0,0,0,0,0"})
        EXPECT_FALSE(ParsePlacement(bad)) << bad;
}

// StartShowCommand keeps a saved minimized state from coming back: a saved SW_SHOWMINIMIZED or
// SW_MINIMIZE with request 1 gives 1, another saved state with request 1 gives the saved state,
// and any request other than 1 is used as given.
TEST(WindowPos, AMinimizedWindowReopensNormalUnlessAnotherShowIsAsked) {
    const struct {
        UINT saved;
        int requested;
        int used;
    } cases[] = {
        {SW_SHOWMINIMIZED, 1, 1}, {SW_MINIMIZE, 1, 1}, {3, 1, 3}, {1, 1, 1}, {3, 6, 6}, {1, 3, 3},
    };
    for (const auto& c : cases) {
        WindowPlacement saved;
        saved.showCmd = c.saved;
        EXPECT_EQ(StartShowCommand(saved, c.requested), c.used) << c.saved << "/" << c.requested;
    }
}

// ---- the menu model

TEST(BCMenuModel, ItemsTakeThePictureOfTheFirstBarThatHasTheCommand) {
    // Loads the frame resources the menu id and the bar pictures need.
    AddFrameResources(ProgramModule());
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ProgramModule(), 30149));
    // Gives each item the bitmap id and picture index from the first bar in ToolBarBitmaps that
    // has the command.
    ASSERT_TRUE(menu.LoadToolbars(ToolBarBitmaps()));
    const BCMenuData& file = menu.Items()[0];
    ASSERT_NE(file.popup, nullptr);
    const auto& items = file.popup->Items();
    // On a miss the helper records a failure and returns the first item, so the checks go on with
    // a valid reference; the file popup is assumed not empty.
    auto find = [&](UINT id) -> const BCMenuData& {
        for (const auto& d : items)
            if (d.id == id) return d;
        ADD_FAILURE() << id;
        return items[0];
    };
    // 57603 is on the edit bar (30143) and the standard bar (30150); the
    // edit bar comes first.
    EXPECT_EQ(find(57603).bitmapId, 30143);
    EXPECT_EQ(find(57603).pictureIndex, 2);
    EXPECT_EQ(find(57600).bitmapId, 30150);
    EXPECT_EQ(find(57600).pictureIndex, 0);
    // No bar carries "save as": no picture.
    EXPECT_EQ(find(57604).bitmapId, -1);
    // A list that holds the unknown bitmap 9999 fails to load.
    EXPECT_FALSE(menu.LoadToolbars({30150, 9999}));
}

// FindMnemonic matches the character after an ampersand regardless of case and gives the item's
// position, or -1 when none matches.
TEST(BCMenuModel, AMnemonicChoosesItsItemInEitherCase) {
    AddFrameResources(ProgramModule());
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ProgramModule(), 30149));
    BCMenu* file = menu.SubMenu(0);
    ASSERT_NE(file, nullptr);
    const struct {
        char32_t key;
        int pos;
    } cases[] = {
        {U'o', 1}, {U'O', 1}, {U'n', 0}, {U'x', file->Menu().GetMenuItemCount() - 1}, {U'z', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(file->FindMnemonic(c.key), c.pos) << static_cast<char>(c.key);
    // Mnemonics work on the top-level menu too: 'f' is its first popup and 'H' its last.
    EXPECT_EQ(menu.FindMnemonic(U'f'), 0);
    EXPECT_EQ(menu.FindMnemonic(U'H'), menu.Menu().GetMenuItemCount() - 1);
}

TEST(BCMenuModel, RecordsFollowItemsOthersAdded) {
    AddFrameResources(ProgramModule());
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ProgramModule(), 30149));
    ASSERT_TRUE(menu.LoadToolbars(ToolBarBitmaps()));
    BCMenu* file = menu.SubMenu(0);
    // The recent files replace the placeholder of their popup.
    BCMenu* recent = nullptr;
    // The recent-files popup is found by its label, since it has no command id of its own.
    for (const auto& d : file->Items())
        if (d.popup && d.text == "最近使ったコマンドファイル(&C)") recent = d.popup;
    ASSERT_NE(recent, nullptr);
    // The popup is changed directly through the underlying menu, so BCMenu's item records are
    // stale until Resync.
    recent->Menu().RemoveMenu(ID_FILE_MRU_FIRST, MF_BYCOMMAND);
    recent->Menu().AppendMenu(MF_STRING, ID_FILE_MRU_FIRST, "&1 /data/a.kqf");
    recent->Menu().AppendMenu(MF_STRING, ID_FILE_MRU_FIRST + 1, "&2 /data/b.kqf");
    // Resync rebuilds the records from the menu: the placeholder's record goes and the two
    // appended entries get records with their texts and ids.
    recent->Resync();
    ASSERT_EQ(recent->Items().size(), 2u);
    EXPECT_EQ(recent->Items()[1].text, "&2 /data/b.kqf");
    EXPECT_EQ(recent->Items()[1].id, ID_FILE_MRU_FIRST + 1);
    // The mnemonic of a resynced item comes from its new text, "&2".
    EXPECT_EQ(recent->FindMnemonic(U'2'), 1);
    // Items that stay keep their pictures; removed ones lose their records.
    file->Menu().RemoveMenu(57604, MF_BYCOMMAND);
    // Removing "save as" shifts 57603 up to index 2, and its record keeps the picture it had.
    file->Resync();
    EXPECT_EQ(file->Items().size(), static_cast<std::size_t>(file->Menu().GetMenuItemCount()));
    EXPECT_EQ(file->Items()[2].id, 57603u);
    EXPECT_EQ(file->Items()[2].bitmapId, 30143);
    // HoldsPopup finds a popup nested below a direct child, since recent sits inside the file
    // popup; it does not look upward, so recent does not hold file.
    EXPECT_TRUE(menu.HoldsPopup(recent));
    EXPECT_FALSE(recent->HoldsPopup(file));
}

}  // namespace
}  // namespace app
