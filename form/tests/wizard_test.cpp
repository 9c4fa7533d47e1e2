// The form wizard played page by page through a scripted sheet: the name's
// byte limit and messages, Back and Next keeping values, the grid's range,
// a missing picture, the font style index, the style dialog over several
// rows, and what Finish and Cancel leave in the settings and styles.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/wizard.h"
#include "formtest.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"

namespace {

// Plays the sheet with the step; the item style dialog with styleStep.
class WizardPlayer : public ui::DialogProvider {
  public:
    // step plays the property sheet and styleStep the item style dialog; each must be set before
    // the wizard shows its dialog.
    std::function<INT_PTR(CPropertySheet&)> step;
    std::function<INT_PTR(CItemStyleDlg&)> styleStep;
    // Routes by the model's dynamic type: an item style dialog goes to styleStep, and anything
    // else is cast to a property sheet, where the reference cast throws std::bad_cast for another
    // type.
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        if (auto* dlg = dynamic_cast<CItemStyleDlg*>(r.model)) return {styleStep(*dlg), {}};
        return {step(dynamic_cast<CPropertySheet&>(*r.model)), {}};
    }
};

// Returns the active page as Page; the reference cast throws when another page is active, so a
// wrong page fails the test.
template <class Page>
Page& Active(CPropertySheet& sheet) {
    return dynamic_cast<Page&>(*sheet.GetActivePage());
}

class WizardTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // Scripted message boxes record each message shown, so Shown() can list them in order.
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        // Three items whose column and item names match; the styles are loaded from them, one per
        // item, in this order.
        for (const char* column : {"NAME", "AGE", "ADDR"}) {
            auto item = std::make_unique<CItemInfo>();
            item->SetColumnName(column);
            item->SetItemName(column);
            items.Add(std::move(item));
        }
        styles.LoadFromItems(items);
        CFont font;
        LOGFONT lf{};
        lf.lfHeight = -12;
        font.CreateFontIndirect(&lf);
        // Resets the layout to its defaults based on a font 12 pixels high.
        layout.ResetLayout(&font);
    }
    // Removes the scripted backend so later tests do not reach it.
    void TearDown() override { ui::SetMessageBoxBackend(nullptr); }
    BOOL Run(std::string& name, BOOL& standard) {
        // 28 is the name's byte limit, as the first page's prompt shows.
        return form::RunFormWizard(&player, items, layout, styles, nullptr, 28, name, standard);
    }
    std::string Shown() const {
        std::string out;
        for (const ui::MessageBoxRequest& r : boxes->Shown()) out += r.text + ";";
        return out;
    }

    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
    WizardPlayer player;
    CItemInfoArray items;
    CItemStyleArray styles;
    CLayoutData layout;
};

TEST_F(WizardTest, TheNameCountsCp932BytesAndMustNotBeEmpty) {
    CWizardFormLayoutPage page("", 28);
    EXPECT_EQ(page.GetPrompt(), "フォーム名を 28字以内で入力してください。");
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"あいうえおかきくけこさしすせそ", "あいうえおかきくけこさしすせ"},  // 15 x 2 bytes
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"},
        {"あいうえおかきくけこさしすA", "あいうえおかきくけこさしすA"},
        {"ｱｲｳ", "ｱｲｳ"},
    };
    // The name is cut at the last whole character within 28 CP932 bytes: 15 two-byte kana are 30
    // bytes, so 14 stay; 29 ASCII letters become 28; 13 kana plus A is 27 bytes and stays;
    // half-width katakana take one byte each.
    for (const auto& c : cases) {
        page.OnNameChanged(c.typed);
        EXPECT_EQ(page.GetFormName(), c.kept);
    }
    // An empty name refuses Next, shows a message and moves focus to the name field.
    page.OnNameChanged("");
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_EQ(Shown(), "フォーム名を入力してください。;");
    EXPECT_EQ(page.GetFocusId(), CWizardFormLayoutPage::kIdName);
}

TEST_F(WizardTest, FinishFillsTheSettingsAndBackKeepsWhatWasEntered) {
    std::filesystem::path picture;
    testsupport::TempFolder dir;
    picture = dir.path() / "back.png";
    // Writes a one-byte file so that this picture path exists.
    std::ofstream(picture) << "x";
    std::vector<DWORD> buttons;
    player.step = [&](CPropertySheet& sheet) -> INT_PTR {
        // The buttons are recorded on the first, second and last pages.
        buttons.push_back(sheet.GetWizardButtons());
        Active<CWizardFormLayoutPage>(sheet).OnNameChanged("受注");
        // Choosing layout 1 is what leaves standard FALSE after Finish.
        Active<CWizardFormLayoutPage>(sheet).OnLayoutClicked(1);
        EXPECT_TRUE(sheet.PressNext());
        buttons.push_back(sheet.GetWizardButtons());
        auto& style = Active<CWizardFormStylePage>(sheet);
        EXPECT_EQ(style.grid, 20);
        // 501 and 0 are both refused, by Back as well as Next, each time with the range message,
        // so four messages appear. 500 is accepted.
        for (int refused : {501, 0}) {
            style.grid = refused;
            EXPECT_FALSE(sheet.PressNext()) << refused;
            EXPECT_FALSE(sheet.PressBack()) << refused;
        }
        // After a refusal, focus moves to the grid spin control.
        EXPECT_EQ(style.GetFocusId(), CWizardFormStylePage::kIdGridSpin);
        style.grid = 500;
        style.spaceY = 5;
        // Leaving a valid page by Back keeps what was entered on both pages, as the name and
        // spaceY show.
        EXPECT_TRUE(sheet.PressBack());
        EXPECT_EQ(Active<CWizardFormLayoutPage>(sheet).GetFormName(), "受注");
        EXPECT_TRUE(sheet.PressNext());
        EXPECT_EQ(Active<CWizardFormStylePage>(sheet).spaceY, 5);
        EXPECT_TRUE(sheet.PressNext());
        auto& info = Active<CWizardFormInfoPage>(sheet);
        // Background 1 with a path to a file that does not exist refuses Next with the file
        // message.
        info.background = 1;
        info.path = (dir.path() / "none.png").string();
        EXPECT_FALSE(sheet.PressNext());
        info.path = picture.string();
        EXPECT_TRUE(sheet.PressNext());
        auto& fonts = Active<CWizardFontPage>(sheet);
        // An item font size of 0 refuses Next with the font size message.
        fonts.itemSize = 0;
        EXPECT_FALSE(sheet.PressNext());
        EXPECT_EQ(fonts.GetFocusId(), CWizardFontPage::kIdItemSize);
        fonts.itemSize = 110;
        // Title style 3 gives bold italic, checked after Finish.
        fonts.titleStyle = 3;
        EXPECT_TRUE(sheet.PressNext());
        buttons.push_back(sheet.GetWizardButtons());
        auto& last = Active<CWizardItemStylePage>(sheet);
        // The last page lists one row per item style, in item order.
        EXPECT_EQ(last.Rows(), (std::vector<std::string>{"NAME", "AGE", "ADDR"}));
        // Set inside the sheet step, before OnChange opens the style dialog.
        player.styleStep = [](CItemStyleDlg& dlg) -> INT_PTR {
            EXPECT_TRUE(dlg.IsMultiple());
            dlg.OnKindClicked(form::kKindCombo);
            return IDOK;
        };
        // Changing three rows opens one dialog in multiple mode, and its chosen kind is applied to
        // all three styles.
        last.OnChange({0, 1, 2});
        EXPECT_EQ(last.Description(2), "入力フィールド：コンボボックス\n日本語入力：制御しない\n");
        // Finish returns ID_WIZFINISH to report success, otherwise IDCANCEL.
        return sheet.PressFinish() ? ID_WIZFINISH : IDCANCEL;
    };
    std::string name = "フォーム1";
    BOOL standard = TRUE;
    ASSERT_TRUE(Run(name, standard));
    // Messages follow the order of the refusals: four for the grid, then the picture, then the
    // font size.
    EXPECT_EQ(Shown(),
              "0～ 50ミリの範囲で指定して下さい。;0～ 50ミリの範囲で指定して下さい。;"
              "0～ 50ミリの範囲で指定して下さい。;0～ 50ミリの範囲で指定して下さい。;"
              "指定したファイルは存在しません。;正しいフォントサイズが指定されていません。;");
    // The first page offers only Next, the middle pages Back and Next, and the last Back and
    // Finish.
    EXPECT_EQ(buttons, (std::vector<DWORD>{PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_NEXT,
                                           PSWIZB_BACK | PSWIZB_FINISH}));
    EXPECT_EQ(name, "受注");
    EXPECT_FALSE(standard);
    EXPECT_EQ(layout.GetGrid(), 500);
    EXPECT_EQ(layout.GetSpaceY(), 5);
    EXPECT_TRUE(layout.GetUseBitmap());
    EXPECT_EQ(layout.GetBitmapFileName(), picture.string());
    EXPECT_EQ(layout.GetTitleFont().lfWeight, form::kWeightBold);
    EXPECT_TRUE(layout.GetTitleFont().lfItalic);
    EXPECT_EQ(layout.GetItemFont().lfHeight, 110);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(styles.GetAt(i)->GetControlKind(), form::kKindCombo);
}

TEST_F(WizardTest, CancelLeavesSettingsAndStylesAsTheyWere) {
    player.styleStep = [](CItemStyleDlg& dlg) -> INT_PTR {
        dlg.OnKindClicked(form::kKindCheck);
        return IDOK;
    };
    player.step = [&](CPropertySheet& sheet) -> INT_PTR {
        Active<CWizardFormLayoutPage>(sheet).OnNameChanged("X");
        // Four presses of Next lead from the first page to the item style page.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(sheet.PressNext());
        Active<CWizardItemStylePage>(sheet).OnChange({0});
        // Returning IDCANCEL means no page value reaches the name, the layout or the styles, even
        // after a style dialog returned IDOK.
        return IDCANCEL;
    };
    const int grid = layout.GetGrid();
    std::string name = "フォーム1";
    BOOL standard = TRUE;
    EXPECT_FALSE(Run(name, standard));
    EXPECT_EQ(name, "フォーム1");
    EXPECT_EQ(layout.GetGrid(), grid);
    EXPECT_EQ(styles.GetAt(0)->GetControlKind(), form::kKindEdit);
}

// The colour button's automatic state keeps the layout's colour; the
// preview loads a picture only when its file exists and shows the fonts at
// their pixel heights with the style's weight and slant.
TEST_F(WizardTest, AutomaticColourKeepsTheLayoutsAndThePreviewFollowsThePage) {
    testsupport::TempFolder dir;
    const std::filesystem::path picture = dir.path() / "back.png";
    std::ofstream(picture) << "x";
    layout.SetBackColor(RGB(10, 20, 30));
    CWizardFormInfoPage info(layout);
    // CLR_INVALID marks the automatic state; the effective colour is then the layout's colour when
    // the page was made.
    info.color = CLR_INVALID;
    EXPECT_EQ(info.EffectiveColor(), RGB(10, 20, 30));
    layout.SetBackColor(RGB(1, 1, 1));
    // SaveTo writes the colour captured at construction, so the later 1,1,1 is overwritten with
    // 10,20,30.
    info.SaveTo(layout);
    EXPECT_EQ(layout.GetBackColor(), RGB(10, 20, 30));
    info.color = RGB(200, 0, 0);
    info.SaveTo(layout);
    EXPECT_EQ(layout.GetBackColor(), RGB(200, 0, 0));

    // No path gives no preview, and neither does a path to a file that does not exist.
    EXPECT_EQ(info.PreviewPath(), "");
    info.path = (dir.path() / "none.png").string();
    EXPECT_EQ(info.PreviewPath(), "");
    info.path = picture.string();
    EXPECT_EQ(info.PreviewPath(), picture.string());

    CWizardFontPage fonts(layout);
    fonts.titleFace = "IPAGothic";
    fonts.titleSize = 120;  // 12 points: 16 pixels at 96 dpi
    fonts.titleStyle = 3;
    fonts.itemStyle = 0;
    LOGFONT title{}, item{};
    // Both fonts are filled from the page: face and pixel height for the title, weight and slant
    // from each style.
    fonts.PreviewFonts(title, item);
    EXPECT_STREQ(title.lfFaceName, "IPAGothic");
    EXPECT_EQ(title.lfHeight, -16);
    EXPECT_EQ(title.lfWeight, form::kWeightBold);
    EXPECT_TRUE(title.lfItalic);
    // Style 0 is normal weight and upright.
    EXPECT_EQ(item.lfWeight, form::kWeightNormal);
    EXPECT_FALSE(item.lfItalic);
}

}  // namespace
