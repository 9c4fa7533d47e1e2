// The colour page over the real control and the settings records, with
// "COLORS.INI" in the test's data folder: edits that drop the scheme's
// name, saving and deleting schemes, the module's parts, the samples'
// geometry and clicks, what OK hands on, a file that cannot be written; the
// page, its samples and the save dialog on screen offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/fsuid.h>
#include <unistd.h>

#include "app/options/colorpage.h"
#include "app/output/outputcommon.h"
#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"
#include "designer/font.h"
#include "designer/regkeys.h"
#include "dialogs/fontdlg.h"
#include "dialogs/qtviews.h"
#include "filestest.h"
#include "shared/colorpicker.h"
#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/recording.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ColorPage : public ::testing::Test {
  protected:
    ColorPage() {
        SetDialogRunner(runner_);
        colorpicker::SetColorDialog(colors_);
        app_.design.searchOnlyModule = 0;
        app_.SetSearchOnlyModule(FALSE);
        SetSchemeModuleFlag(0);
    }
    ~ColorPage() override {
        SetDialogRunner(nullptr);
        colorpicker::SetColorDialog(nullptr);
        SetSchemeModuleFlag(1);
    }
    fs::path Ini() const { return CColorSchemeArray::GetColorsIniPath(); }
    // Two user schemes, A and B, as CP932 lines ending in CR LF.
    void WriteTwoSchemes() {
        std::string text =
            "[Design3]\r\nName=A\r\nTableColor1=255\r\n[Design4]\r\nName=B\r\n"
            "TableColor1=65280\r\n";
        std::ofstream(Ini(), std::ios::binary) << text;
    }
    std::vector<std::string> SavedNames() {
        CColorSchemeArray schemes(0);
        schemes.Load();
        std::vector<std::string> names;
        for (int i = 0; i < schemes.GetSize(); ++i) names.push_back(schemes.GetAt(i)->GetName());
        return names;
    }
    std::unique_ptr<COptionColorPage> OpenPage(int screen = kColorScreenTable) {
        auto page = std::make_unique<COptionColorPage>(&rig_.ctrl(), app_, screen);
        page->OnInitDialog();
        return page;
    }
    static int IndexOf(const DlgItemState& combo, const std::string& name) {
        const auto at = std::find(combo.list.begin(), combo.list.end(), name);
        return at == combo.list.end() ? -1 : static_cast<int>(at - combo.list.begin());
    }
    // The save dialog answered with this name (refusals first, when given).
    void ScriptSave(std::string name) {
        runner_->Script([name](CQorModal& d) {
            d.Item(IDC_COLOR_SAVE_NAME).text = name;
            d.OnOK();
        });
    }

    filestest::Control rig_;
    CProfile profile_;
    CVantorApp app_{profile_};
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    std::shared_ptr<colorpicker::ScriptedColorDialog> colors_ =
        std::make_shared<colorpicker::ScriptedColorDialog>();
};

// The list is the file's schemes then the two built-in ones; the design
// settings' scheme is selected and the built-in ones cannot be deleted.
TEST_F(ColorPage, OpensOnTheSettingsSchemeAfterTheFilesSchemes) {
    WriteTwoSchemes();
    auto page = OpenPage();
    const DlgItemState& combo = page->Item(IDC_COLOR_SCHEME);
    EXPECT_EQ(combo.list,
              (std::vector<std::string>{"A", "B", "Vantor 標準", "Memories of Vantor"}));
    EXPECT_EQ(combo.sel, 2);
    EXPECT_FALSE(page->Item(IDC_COLOR_DELETE).enabled);
    EXPECT_EQ(page->Item(IDC_COLOR_PART).list.size(), 9u);
    EXPECT_EQ(page->Item(IDC_COLOR_PART).list[0], "表ウィンドウの背景");
    EXPECT_FALSE(page->Item(IDC_COLOR_FONT).enabled);
    // Choosing A shows its colours on the table sample and allows deleting.
    page->OnItemSelChange(IDC_COLOR_SCHEME, 0);
    EXPECT_EQ(page->EditedScheme().GetName(), "A");
    EXPECT_EQ(page->TableDlg().Table().GetTableColor(0), 255u);
    EXPECT_TRUE(page->Item(IDC_COLOR_DELETE).enabled);
    EXPECT_TRUE(page->IsModified());
}

// Every edit of a part drops the scheme's name and selection; deleting then
// asks for a scheme (36003) and deletes nothing.
TEST_F(ColorPage, AnEditClearsTheSchemeNameAndDeleteThenAsksForOne) {
    WriteTwoSchemes();
    struct Case {
        const char* what;
        int screen;
        const char* part;
        std::function<void(COptionColorPage&)> edit;
        std::function<void(const CColorPart&)> check;
    };
    const Case cases[] = {
        {"a colour picked", kColorScreenTable, "表3",
         [this](COptionColorPage& p) {
             colors_->Answer(RGB(1, 2, 3));
             p.OnItemClicked(IDC_COLOR_BUTTON);
         },
         [](const CColorPart& part) { EXPECT_EQ(part.GetColor(), RGB(1, 2, 3)); }},
        {"the picture switched on", kColorScreenRecord, "挿入モード",
         [](COptionColorPage& p) {
             p.OnItemText(IDC_COLOR_IMAGE_PATH, "/tmp/a.bmp");
             p.OnItemClicked(IDC_COLOR_IMAGE);
         },
         [](const CColorPart& part) {
             EXPECT_TRUE(part.GetUseImage());
             EXPECT_EQ(part.GetImage(), "/tmp/a.bmp");
         }},
        {"tiling switched off", kColorScreenRecord, "検索モード",
         [](COptionColorPage& p) { p.OnItemClicked(IDC_COLOR_TILE); },
         [](const CColorPart& part) { EXPECT_EQ(part.GetTiling(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = OpenPage(c.screen);
        page->OnItemSelChange(IDC_COLOR_SCHEME, 1);
        ASSERT_EQ(page->EditedScheme().GetName(), "B");
        page->OnItemSelChange(IDC_COLOR_PART, IndexOf(page->Item(IDC_COLOR_PART), c.part));
        c.edit(*page);
        c.check(*page->EditedScheme().FindPart(c.part));
        EXPECT_EQ(page->EditedScheme().GetName(), "");
        EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).sel, -1);
        page->OnItemClicked(IDC_COLOR_DELETE);
        EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{"削除する配色を選んでください。"});
        EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).list.size(), 4u);
    }
    // A cancelled colour changes nothing.
    auto page = OpenPage();
    page->OnItemSelChange(IDC_COLOR_SCHEME, 0);
    colors_->Answer(std::nullopt);
    page->OnItemClicked(IDC_COLOR_BUTTON);
    EXPECT_EQ(page->EditedScheme().GetName(), "A");
}

// Saving under an existing user name replaces that scheme in place; another
// name is appended; the reserved test is exact, so a name differing only in
// case is a user scheme. The file is written at once.
TEST_F(ColorPage, SaveAsReplacesInPlaceOrAppendsAndWritesTheFile) {
    WriteTwoSchemes();
    struct Case {
        const char* name;
        int selected;
        std::vector<std::string> combo;
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"A", 0, {"A", "B", "Vantor 標準", "Memories of Vantor"}, {"A", "B"}},
        {"C", 4, {"A", "B", "Vantor 標準", "Memories of Vantor", "C"}, {"A", "B", "C"}},
        {"vantor 標準",
         4,
         {"A", "B", "Vantor 標準", "Memories of Vantor", "vantor 標準"},
         {"A", "B", "vantor 標準"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTwoSchemes();
        auto page = OpenPage();
        page->OnItemSelChange(IDC_COLOR_SCHEME, 1);
        colors_->Answer(RGB(9, 9, 9));
        page->OnItemClicked(IDC_COLOR_BUTTON);
        std::string proposed = "-";
        runner_->Script([&](CQorModal& d) {
            proposed = d.Item(IDC_COLOR_SAVE_NAME).text;
            d.Item(IDC_COLOR_SAVE_NAME).text = std::string("  ") + c.name + " ";
            d.OnOK();
        });
        page->OnItemClicked(IDC_COLOR_SAVE);
        EXPECT_EQ(proposed, "");  // the edit left no scheme selected
        EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).list, c.combo);
        EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).sel, c.selected);
        EXPECT_EQ(page->EditedScheme().GetName(), c.name);
        EXPECT_TRUE(page->Item(IDC_COLOR_DELETE).enabled);
        EXPECT_EQ(SavedNames(), c.saved);
        CColorSchemeArray schemes(0);
        schemes.Load();
        EXPECT_EQ(schemes.FindScheme(c.name)->FindPart("表ウィンドウの背景")->GetColor(),
                  RGB(9, 9, 9));
    }
}

// The save dialog refuses an empty name, the two built-in names and a name
// the file's CP932 cannot hold, the focus back in the edit each time.
TEST_F(ColorPage, TheSaveDialogRefusesEmptyReservedAndUnstorableNames) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"   ", "配色名を入力してください。"},
        {"Vantor 標準", "この配色名は予約されています。別の名前を入力してください。"},
        {"Memories of Vantor", "この配色名は予約されています。別の名前を入力してください。"},
        {"配色\xF0\x9F\x98\x80",
         "この配色名には配色ファイルに保存できない文字が含まれています。"
         "別の名前を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptColorSaveDlg dialog("B");
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Item(IDC_COLOR_SAVE_NAME).text, "B");
        dialog.Item(IDC_COLOR_SAVE_NAME).text = c.name;
        dialog.OnOK();
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_EQ(dialog.GetFocusId(), IDC_COLOR_SAVE_NAME);
        EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{c.message});
    }
    COptColorSaveDlg dialog("");
    dialog.Item(IDC_COLOR_SAVE_NAME).text = "  長い名前の配色 ";
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.GetName(), "長い名前の配色");
}

// Deleting removes the scheme from the list, selects the entry now at its
// place (or the one before at the end) and leaves the file until OK.
TEST_F(ColorPage, DeleteSelectsTheNextSchemeAndOkWritesTheFile) {
    WriteTwoSchemes();
    const std::string before = ReadBytes(Ini());
    auto page = OpenPage();
    page->OnItemSelChange(IDC_COLOR_SCHEME, 0);
    page->OnItemClicked(IDC_COLOR_DELETE);
    EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).list,
              (std::vector<std::string>{"B", "Vantor 標準", "Memories of Vantor"}));
    EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).sel, 0);
    EXPECT_EQ(page->EditedScheme().GetName(), "B");
    EXPECT_EQ(ReadBytes(Ini()), before);
    page->OnOK();
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"B"});
    EXPECT_TRUE(rig_.Boxes().empty());
}

// The search-only module offers four record parts and sets only theirs;
// the full module sets every record and mode colour with its picture.
TEST_F(ColorPage, TheModuleDecidesWhichRecordPartsAreOfferedAndSet) {
    struct Case {
        BOOL searchOnly;
        std::vector<std::string> parts;
        bool insertSet;
    };
    const Case cases[] = {
        {TRUE, {"検索レコード", "更新レコード", "検索モード", "検索中の表示"}, false},
        {FALSE,
         {"検索レコード", "挿入レコード", "削除レコード", "更新レコード", "検索モード",
          "挿入モード", "削除モード", "更新モード", "検索中の表示"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.searchOnly);
        filestest::Control rig;
        app_.SetSearchOnlyModule(c.searchOnly);
        app_.design.searchOnlyModule = c.searchOnly ? 1 : 0;
        SetSchemeModuleFlag(app_.design.searchOnlyModule);
        const OLE_COLOR untouched = RGB(1, 1, 1);
        rig.ctrl().put_InsertRecordColor(untouched);
        rig.ctrl().put_DeleteColor(untouched);
        COptionColorPage page(&rig.ctrl(), app_, kColorScreenRecord);
        page.OnInitDialog();
        EXPECT_EQ(page.Item(IDC_COLOR_PART).list, c.parts);
        EXPECT_TRUE(page.Item(IDC_COLOR_FONT).enabled);
        // The built-in scheme, chosen whole.
        page.OnItemSelChange(IDC_COLOR_SCHEME, IndexOf(page.Item(IDC_COLOR_SCHEME), "Vantor 標準"));
        page.OnOK();
        OLE_COLOR insert = 0, del = 0, select = 0;
        rig.ctrl().get_InsertRecordColor(&insert);
        rig.ctrl().get_DeleteColor(&del);
        rig.ctrl().get_SelectRecordColor(&select);
        EXPECT_EQ(select, 16777215u);
        EXPECT_EQ(insert, c.insertSet ? 14928070u : untouched);
        EXPECT_EQ(del, c.insertSet ? 12426704u : untouched);
    }
}

// A table sample 120 pixels high: u = 10, table 1 at (10,10) and table 8
// at (80,80), each 30 high; a click takes the topmost table.
TEST_F(ColorPage, TheSamplesGeometryAndClicksSelectTheirParts) {
    const CSize client(200, 120);
    EXPECT_EQ(CTableColor::TableRect(0, client), CRect(10, 10, 120, 40));
    EXPECT_EQ(CTableColor::TableRect(7, client), CRect(80, 80, 190, 110));
    CTableColor table;
    CDC dc(std::make_unique<ui::RecordingSurface>());
    table.Draw(dc, client);
    const auto& ops = static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops();
    std::vector<CRect> drawn;
    for (const auto& op : ops) {
        if (op.name == "Rectangle") drawn.push_back(op.rect);
    }
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn.back(), CRect(80, 80, 190, 110));

    auto page = OpenPage();
    struct Case {
        CPoint at;
        const char* part;
    } cases[] = {
        {CPoint(5, 5), "表ウィンドウの背景"},
        {CPoint(15, 15), "表1"},
        {CPoint(85, 85), "表8"},
        {CPoint(75, 75), "表7"},  // table 6 lies beneath
        {CPoint(195, 115), "表ウィンドウの背景"},
    };
    for (const Case& c : cases) {
        page->TableDlg().OnSampleClick(c.at, client);
        const DlgItemState& parts = page->Item(IDC_COLOR_PART);
        EXPECT_EQ(parts.list[static_cast<std::size_t>(parts.sel)], c.part)
            << c.at.x << "," << c.at.y;
    }
    // The grid always gives the search record; the form its row.
    page->OnItemSelChange(IDC_COLOR_SCREEN, kColorScreenRecord);
    page->OnItemSelChange(IDC_COLOR_PART, 5);
    page->ResultDlg().OnSheetClick();
    const DlgItemState& parts = page->Item(IDC_COLOR_PART);
    EXPECT_EQ(parts.list[static_cast<std::size_t>(parts.sel)], "検索レコード");
    page->ResultDlg().RecalcLayout(144);
    const int labelWidth = 30;
    page->ResultDlg().OnFormClick(CPoint(20, 16 * 7 + 4), labelWidth);
    EXPECT_EQ(parts.list[static_cast<std::size_t>(parts.sel)], "更新レコード");
}

// The grid sample: rows a ninth of the height, columns three rows wide,
// numbered row headers and grey grid lines from the second column and row.
TEST_F(ColorPage, TheGridSampleDrawsHeadersCellsAndLines) {
    CSheetColor sheet;
    sheet.background = RGB(10, 20, 30);
    CDC dc(std::make_unique<ui::RecordingSurface>());
    sheet.Draw(dc, CSize(100, 90));
    const auto& ops = static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops();
    std::vector<std::string> numbers;
    std::vector<CPoint> vertical, horizontal;
    for (const auto& op : ops) {
        if (op.name == "DrawText") numbers.push_back(op.text);
        if (op.name == "LineTo" && op.pen.lopnColor == RGB(192, 192, 192)) {
            (op.points[0].x == op.points[1].x ? vertical : horizontal).push_back(op.points[0]);
        }
    }
    // Rows down to the bottom edge itself.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(vertical, (std::vector<CPoint>{{59, 10}, {89, 10}}));
    ASSERT_EQ(horizontal.size(), 8u);
    EXPECT_EQ(horizontal.front(), CPoint(30, 19));
    EXPECT_EQ(horizontal.back(), CPoint(30, 89));
}

// OK hands the scheme to the design settings and the control, the font to
// the control's sheet font in points, the custom colours to the settings,
// and writes the list.
TEST_F(ColorPage, OkGivesTheControlTheSchemeAndTheFontInPoints) {
    WriteTwoSchemes();
    auto page = OpenPage(kColorScreenRecord);
    page->OnItemSelChange(IDC_COLOR_SCHEME, 0);
    page->OnItemSelChange(IDC_COLOR_PART, IndexOf(page->Item(IDC_COLOR_PART), "検索中の表示"));
    colors_->Answer(RGB(0, 0, 200));
    page->OnItemClicked(IDC_COLOR_BUTTON);
    page->OnItemSelChange(IDC_COLOR_PART, IndexOf(page->Item(IDC_COLOR_PART), "検索モード"));
    page->OnItemText(IDC_COLOR_IMAGE_PATH, "/pictures/select.png");
    page->OnItemClicked(IDC_COLOR_IMAGE);
    runner_->Script([](CQorModal& d) {
        auto& font = static_cast<CQorFontDlg&>(d);
        font.FaceCombo().UserEdited("IPAGothic");
        font.SizeCombo().UserEdited("12");
        font.OnOK();
    });
    page->OnItemClicked(IDC_COLOR_FONT);
    SetCustomColor(3, RGB(4, 5, 6));
    page->OnOK();

    EXPECT_EQ(app_.design.colorsName, "");
    EXPECT_EQ(app_.design.GetQueryColor(), RGB(0, 0, 200));
    EXPECT_EQ(app_.design.tableColors[0], 255u);
    EXPECT_EQ(app_.design.fontFace, "IPAGothic");
    EXPECT_EQ(app_.design.fontSize, 120);
    EXPECT_EQ(app_.general.GetCustColor(3), RGB(4, 5, 6));
    OLE_COLOR table = 0;
    rig_.ctrl().GetTableColor(0, &table);
    EXPECT_EQ(table, 255u);
    ComPtr<IDispatch> dispatch;
    rig_.ctrl().get_SheetFont(dispatch.put());
    auto font = dispatch.As<IFontDisp>();
    ASSERT_TRUE(font);
    BSTR face;
    font->get_Name(&face);
    double size = 0;
    font->get_Size(&size);
    EXPECT_EQ(face.str(), "IPAGothic");
    EXPECT_EQ(size, 12.0);
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"A", "B"}));
}

// A file that cannot be rewritten (binary bytes in it): saving tells so,
// keeps the file's bytes and leaves the page working on its list.
TEST_F(ColorPage, AFailedSaveIsToldAndTheOldFileKept) {
    const std::string damaged = std::string("[Design3]\r\nName=A\r\n") + '\0' + "\x01\x02";
    std::ofstream(Ini(), std::ios::binary) << damaged;
    auto page = OpenPage();
    ScriptSave("C");
    page->OnItemClicked(IDC_COLOR_SAVE);
    const auto boxes = rig_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("COLORS.INI」に保存できませんでした。"), std::string::npos);
    EXPECT_EQ(ReadBytes(Ini()), damaged);
    EXPECT_EQ(page->Item(IDC_COLOR_SCHEME).list.back(), "C");
    EXPECT_EQ(page->EditedScheme().GetName(), "C");
    // Still usable: another scheme, and OK tells again and keeps the file.
    page->OnItemSelChange(IDC_COLOR_SCHEME, 0);
    page->OnOK();
    EXPECT_EQ(rig_.Boxes().size(), 1u);
    EXPECT_EQ(ReadBytes(Ini()), damaged);

    // A folder the user may read but not write, the old file in it. Root
    // writes anywhere: the page then goes as another user's file access, the
    // test's own folders above made passable for it.
    WriteTwoSchemes();
    const std::string old = ReadBytes(Ini());
    const fs::path folder = Ini().parent_path();
    const fs::path temp = fs::temp_directory_path();
    const bool root = geteuid() == 0;
    std::vector<std::pair<fs::path, fs::perms>> passable;
    for (fs::path p = folder.parent_path(); root && p.string().starts_with(temp.string() + "/");
         p = p.parent_path()) {
        passable.emplace_back(p, fs::status(p).permissions());
        fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
    }
    ASSERT_TRUE(!root || !passable.empty()) << folder;
    fs::permissions(Ini(), fs::perms::others_read, fs::perm_options::add);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // The group too: root's group would otherwise be the folders' group.
    const gid_t group = root ? setfsgid(65534) : 0;
    const uid_t before = root ? setfsuid(65534) : 0;
    auto again = OpenPage();
    const std::vector<std::string> shown = again->Item(IDC_COLOR_SCHEME).list;
    ScriptSave("D");
    again->OnItemClicked(IDC_COLOR_SAVE);
    if (root) {
        setfsuid(before);
        setfsgid(group);
    }
    fs::permissions(folder, fs::perms::owner_all);
    for (const auto& [p, perms] : passable) fs::permissions(p, perms);
    // The old file was read, so only writing failed: told, the file kept,
    // nothing left beside it, the page on the new scheme.
    EXPECT_EQ(shown.front(), "A");
    const auto told = rig_.Boxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("COLORS.INI」に保存できませんでした。"), std::string::npos);
    EXPECT_EQ(ReadBytes(Ini()), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(again->EditedScheme().GetName(), "D");
}

// The picture browse starts in the documents folder without a path, takes
// the chosen file and switches the picture on; a path the file cannot hold
// is refused.
TEST_F(ColorPage, ThePictureBrowseTakesAStorablePathOnly) {
    std::vector<std::string> folders;
    std::string answer;
    SetOutputChoosers({[&](FileDialogModel& model) -> INT_PTR {
                           folders.push_back(model.folder);
                           EXPECT_EQ(model.title, "イメージの選択");
                           model.chosenPath = answer;
                           return IDOK;
                       },
                       nullptr});
    auto page = OpenPage(kColorScreenRecord);
    page->OnItemSelChange(IDC_COLOR_PART, IndexOf(page->Item(IDC_COLOR_PART), "削除モード"));
    EXPECT_TRUE(page->Item(IDC_COLOR_IMAGE).enabled);
    EXPECT_FALSE(page->Item(IDC_COLOR_IMAGE_BROWSE).enabled);
    page->OnItemClicked(IDC_COLOR_IMAGE);
    EXPECT_TRUE(page->Item(IDC_COLOR_IMAGE_BROWSE).enabled);
    answer = "/pictures/\xF0\x9F\x98\x80.png";
    page->OnItemClicked(IDC_COLOR_IMAGE_BROWSE);
    EXPECT_EQ(rig_.Boxes(),
              std::vector<std::string>{
                  "このファイルのパスには配色ファイルに保存できない文字が含まれています。"});
    EXPECT_EQ(page->EditedScheme().FindPart("削除モード")->GetImage(), "");
    answer = "/pictures/削除.png";
    page->OnItemClicked(IDC_COLOR_IMAGE_BROWSE);
    const CColorPart& part = *page->EditedScheme().FindPart("削除モード");
    EXPECT_TRUE(part.GetUseImage());
    EXPECT_EQ(part.GetImage(), "/pictures/削除.png");
    EXPECT_EQ(page->Item(IDC_COLOR_IMAGE_PATH).text, "/pictures/削除.png");
    EXPECT_TRUE(page->Item(IDC_COLOR_IMAGE_BROWSE).enabled);
    page->OnItemClicked(IDC_COLOR_IMAGE_BROWSE);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], designer::CFolderPath(designer::CSIDL_PERSONAL, 0, 0).GetPath());
    EXPECT_EQ(folders[2], "/pictures");
    SetOutputChoosers({});
    // Parts without pictures keep the picture controls off.
    page->OnItemSelChange(IDC_COLOR_PART, 0);
    EXPECT_FALSE(page->Item(IDC_COLOR_IMAGE).enabled);
}

// Through the sheet: the page is the third, opens on the screen used last
// and sends the frame its colour through the settings.
TEST_F(ColorPage, TheSheetHoldsThePageThirdAndRemembersItsScreen) {
    std::vector<std::string> captions;
    runner_->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions.push_back(sheet.GetPage(i)->GetCaption());
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.GetPage(2)->OnItemSelChange(IDC_COLOR_SCREEN, kColorScreenRecord);
        sheet.OnOK();
    });
    EXPECT_EQ(COptionsSheet(app_, &rig_.ctrl(), nullptr).DoModal(), IDOK);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"全般", "レコード", "デザイン", "出力先", "接続", "詳細"}));
    EXPECT_EQ(COptionsSheet::RememberedColorScreen(), kColorScreenRecord);
    int screen = -1;
    runner_->Script([&](CQorModal& m) {
        auto& sheet = static_cast<CQorPropertySheet&>(m);
        screen = sheet.GetPage(sheet.GetActiveIndex())->Item(IDC_COLOR_SCREEN).sel;
        m.OnCancel();
    });
    COptionsSheet(app_, &rig_.ctrl(), nullptr).DoModal();
    EXPECT_EQ(screen, kColorScreenRecord);
    COptionsSheet::RememberedPage() = IDD_OPTION_GENERAL;
    COptionsSheet::RememberedColorScreen() = 0;
}

TEST_F(ColorPage, OnScreen) {
    WriteTwoSchemes();
    InstallQtDialogs();
    InstallOptionsViews();
    COptionsSheet::RememberedPage() = IDD_OPTION_COLOR;
    bool sawSave = false;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 2);
        d->resize(520, 560);
        QApplication::processEvents();
        EXPECT_TRUE(d->grab().save("app_options_color_table.png"));
        auto* screen = d->findChild<QComboBox*>(QString::number(IDC_COLOR_SCREEN));
        ASSERT_NE(screen, nullptr);
        screen->setCurrentIndex(1);
        Q_EMIT screen->activated(1);
        QApplication::processEvents();
        EXPECT_TRUE(d->grab().save("app_options_color_record.png"));
        // The save dialog over the sheet.
        QTimer::singleShot(0, [&] {
            QWidget* save = QApplication::activeModalWidget();
            ASSERT_NE(save, nullptr);
            sawSave = save != d;
            EXPECT_TRUE(save->grab().save("app_options_color_save.png"));
            save->close();
        });
        for (auto* b : d->findChildren<QAbstractButton*>(QString::number(IDC_COLOR_SAVE)))
            b->click();
        for (auto* b : d->findChildren<QAbstractButton*>("2")) b->click();
    });
    EXPECT_EQ(COptionsSheet(app_, &rig_.ctrl(), nullptr).DoModal(), IDCANCEL);
    EXPECT_TRUE(sawSave);
    SetDialogRunner(runner_);
    COptionsSheet::RememberedPage() = IDD_OPTION_GENERAL;
    COptionsSheet::RememberedColorScreen() = 0;
}

}  // namespace
