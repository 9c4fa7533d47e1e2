// The font pickers and the font sample on Qt, offscreen: the faces of a
// fontconfig setup of two font files, the sizes shown and read back, the
// drop-down width, Enter inside a dialog, and the sample's picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "shared/fontpicker.h"
#include "shared/graphic.h"
#include "shared/pickerresources.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace fs = std::filesystem;

namespace {

// Qt reads the fonts once, when the application starts: the setup is made
// before any test runs. It holds the two IPA Gothic files alone.
struct FontSetup {
    fs::path folder;
    FontSetup() {
        char pattern[] = "/tmp/vantor-fonts-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        fs::create_directories(folder / "fonts");
        const fs::path source = "/usr/share/fonts/opentype/ipafont-gothic";
        for (const char* file : {"ipag.ttf", "ipagp.ttf"}) {
            std::error_code ec;
            fs::create_symlink(source / file, folder / "fonts" / file, ec);
        }
        std::ofstream conf(folder / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
             << "<fontconfig>\n  <dir>" << (folder / "fonts").string() << "</dir>\n"
             << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
        conf.close();
        setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1);
    }
    ~FontSetup() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};
const FontSetup kFonts;

// A dialog holding the pickers. The system's dialogs press their default
// button on Enter; this one counts such presses instead of closing.
class PickerDialog : public CDialog {
  public:
    std::vector<std::pair<UINT, UINT>> notices;
    int okPressed = 0;
    BOOL OnControlCommand(UINT id, UINT code, CWnd*) override {
        notices.push_back({id, code});
        return TRUE;
    }
    void OnKeyDown(UINT vk, UINT, UINT) override {
        if (vk == VK_RETURN) OnOK();
    }
    void OnOK() override { ++okPressed; }
};

class FontPickers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            dialog.CWnd::Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0));
        ASSERT_TRUE(ok.Create("OK", WS_VISIBLE, CRect(300, 150, 380, 180), &dialog, IDOK));
    }
    void TearDown() override {
        if (dialog.m_hWnd) dialog.DestroyWindow();
    }
    PickerDialog dialog;
    CButton ok;
};

TEST_F(FontPickers, FacesComeSortedOnceEachWithTheScalableImage) {
    CFontFaceCombo faces(pickers::kFontTypeBitmap, 16, pickers::kMagenta);
    faces.FillFaces();  // before the window: nothing
    EXPECT_EQ(faces.GetCount(), 0);
    ASSERT_TRUE(faces.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 210, 200), &dialog, 1001));
    faces.FillFaces();
    faces.FillFaces();  // a refill replaces, never adds

    std::vector<std::string> names;
    for (int i = 0; i < faces.GetCount(); ++i) {
        names.push_back(faces.GetItemText(i));
        EXPECT_EQ(faces.GetItemImage(i), 1) << names.back();
        EXPECT_EQ(faces.GetFaceName(i), names.back());
        EXPECT_EQ(ui::FaceName(faces.GetFaceLogFont(i)), names.back());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"IPAGothic", "IPAPGothic"}));
    EXPECT_EQ(faces.FindFace("IPAPGothic"), 1);
    EXPECT_EQ(faces.FindFace("IPAP"), -1);
    EXPECT_EQ(faces.FindFace("ipapgothic"), -1);
    EXPECT_EQ(ui::FaceName(faces.GetFaceLogFont(5)), "");
    ASSERT_NE(faces.View(), nullptr);
    EXPECT_EQ(faces.View()->count(), 2);
    EXPECT_FALSE(faces.View()->itemIcon(0).isNull());
    EXPECT_EQ(faces.RedrawStopped(), 0);
}

TEST_F(FontPickers, SetSizeShowsTenthsOfAPoint) {
    CFontSizeCombo sizes;
    ASSERT_TRUE(sizes.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 90, 200), &dialog, 1002));
    sizes.FillSizes(nullptr);
    ASSERT_EQ(sizes.GetCount(), 16);
    EXPECT_EQ(sizes.GetItemText(0), "8");
    EXPECT_EQ(sizes.GetItemText(15), "72");

    struct Case {
        int size;
        const char* text;
        int selected;
    } cases[] = {
        {105, "10.5", -1}, {120, "12", 4}, {-1, "", -1}, {80, "8", 0}, {725, "72.5", -1},
    };
    for (const auto& c : cases) {
        sizes.SetSize(c.size);
        std::string text;
        sizes.GetCurText(text);
        EXPECT_EQ(text, c.text) << c.size;
        EXPECT_EQ(sizes.GetCurSel(), c.selected) << c.size;
        EXPECT_EQ(sizes.View()->currentText().toStdString(), c.text) << c.size;
    }

    // A list of one size shows it, whatever is asked.
    while (sizes.GetCount() > 1) sizes.DeleteString(1);
    sizes.SetSize(240);
    std::string text;
    sizes.GetCurText(text);
    EXPECT_EQ(text, "8");
}

TEST(FontSizeText, GetSizeReadsLeadingDigitsAndOnePoint) {
    struct Case {
        const char* text;
        int tenths;
    } cases[] = {
        {"10.5", 105},
        {"12pt", 120},
        {"-5", 0},
        {"abc", 0},
        {"", -1},
        {"0.3", 3},
        {"7.", 70},
        {".5", 5},
        {"1.2.3", 12},
        {"10.56", 105},
        {"99999999999", 2147483647},
    };
    PickerDialog host;
    ASSERT_TRUE(host.CWnd::Create(WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CFontSizeCombo sizes;
    ASSERT_TRUE(sizes.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 80, 20), &host, 1));
    for (const auto& c : cases) {
        sizes.SetEditText(c.text);
        EXPECT_EQ(sizes.GetSize(), c.tenths) << c.text;
    }
    // A drop-down list reads its selected item; nothing selected is empty.
    CFontSizeCombo list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 80, 50), &host, 2));
    list.FillSizes(nullptr);
    EXPECT_EQ(list.GetSize(), -1);
    list.SetSize(360);
    EXPECT_EQ(list.GetSize(), 360);
    list.SetSize(105);  // no field to put it in: nothing is selected
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetSize(), -1);
}

TEST_F(FontPickers, TheDropDownOnlyWidens) {
    CFontBaseCombo combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 90, 200), &dialog, 1003));
    const std::string longName(40, 'W');
    combo.AddItem(0, "ab", 0);
    const int first = combo.GetDroppedWidth();
    EXPECT_GT(first, GetSystemMetrics(SM_CXVSCROLL));
    combo.AddItem(1, longName, 0);
    const int wide = combo.GetDroppedWidth();
    EXPECT_GT(wide, first);
    combo.AddItem(2, "x", 0);
    EXPECT_EQ(combo.GetDroppedWidth(), wide);
    EXPECT_GE(combo.View()->view()->minimumWidth(), wide);
    // An emptied list takes the next width whatever it is.
    combo.ResetContent();
    combo.AddItem(0, "x", 0);
    EXPECT_LT(combo.GetDroppedWidth(), first);
    // Images: only above 0.
    combo.AddItem(1, "y", 1);
    EXPECT_EQ(combo.GetItemImage(0), -1);
    EXPECT_EQ(combo.GetItemImage(1), 1);
}

TEST_F(FontPickers, EnterInAPickerNotifiesAndGoesNoFurther) {
    CFontFaceCombo faces(pickers::kFontTypeBitmap, 16, pickers::kMagenta);
    CFontSizeCombo sizes;
    ASSERT_TRUE(faces.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 210, 40), &dialog, 1001));
    ASSERT_TRUE(sizes.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(220, 10, 290, 40), &dialog, 1002));
    faces.FillFaces();
    sizes.FillSizes(nullptr);
    ui::qt::ClientWidget(&dialog)->window()->show();

    struct Case {
        CFontBaseCombo* combo;
        UINT id;
        const char* typed;
    } cases[] = {{&faces, 1001, "IPAP"}, {&sizes, 1002, "10.5"}};
    for (const auto& c : cases) {
        dialog.notices.clear();
        const int count = c.combo->GetCount();
        QLineEdit* edit = c.combo->View()->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // Typing tells the parent each change; Enter tells it a choice.
        ASSERT_FALSE(dialog.notices.empty()) << c.typed;
        EXPECT_EQ(dialog.notices.back(), std::make_pair(c.id, CBN_SELCHANGE)) << c.typed;
        EXPECT_EQ(std::count(dialog.notices.begin(), dialog.notices.end(),
                             std::make_pair(c.id, CBN_SELCHANGE)),
                  1)
            << c.typed;
        EXPECT_EQ(dialog.okPressed, 0) << c.typed;
        // Qt's editable combo would have added the typed text as an item.
        EXPECT_EQ(c.combo->GetCount(), count) << c.typed;
        EXPECT_EQ(c.combo->View()->count(), count) << c.typed;
        std::string text;
        c.combo->GetCurText(text);
        EXPECT_EQ(text, c.typed);
    }
    EXPECT_EQ(sizes.GetSize(), 105);
}

// The sample drawn into a picture: the heading and the sunken sample box
// centred, the box as high as one and a half control heights.
TEST(FontSample, DrawsTheHeadingAndTheSunkenSampleBoxCentred) {
    CWnd host;
    ASSERT_TRUE(host.Create(WS_POPUP, CRect(0, 0, 400, 80), nullptr, 0));
    CFontSetPreview preview;
    ASSERT_TRUE(preview.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 400, 80), &host, 1));
    EXPECT_EQ(preview.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_STATIC));

    LOGFONT heading{};
    heading.lfHeight = -16;
    ui::SetFaceName(heading, "IPAPGothic");
    LOGFONT control{};
    control.lfHeight = -20;  // a character height: the box is 30 high
    ui::SetFaceName(control, "IPAPGothic");
    preview.SetFonts(&heading, RGB(200, 0, 0), &control, RGB(0, 0, 200), FALSE);

    QImage picture(400, 80, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, picture.rect()));
        DRAWITEMSTRUCT dis;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, 400, 80);
        preview.DrawItem(&dis);
    }
    picture.save("shared_font_sample.png");

    const CRect box = preview.SampleRect();
    const CRect head = preview.HeadingRect();
    EXPECT_EQ(box.Height(), 30);
    EXPECT_EQ(box.Width(), 200);
    EXPECT_EQ(box.top, 80 / 2 - 30 / 2);
    const int total = head.Width() + 10 + 200;
    EXPECT_EQ(head.left, 400 / 2 - total / 2);
    EXPECT_EQ(box.left, head.right + 10);

    auto at = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
    const QRgb face = 0xF0F0F0, shadow = 0xA0A0A0, white = 0xFFFFFF;
    EXPECT_EQ(at(2, 2), face);
    EXPECT_EQ(at(box.left - 1, box.top + 5), face);
    // Sunken: shadow above and to the left, light below and to the right.
    EXPECT_EQ(at(box.left + 20, box.top), shadow);
    EXPECT_EQ(at(box.left, box.top + 10), shadow);
    EXPECT_EQ(at(box.left + 20, box.bottom - 1), white);
    EXPECT_EQ(at(box.right - 1, box.top + 10), white);
    // The control text in its colour inside the box, the heading in its own.
    auto hasColour = [&](const CRect& r, QRgb wanted) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                QRgb p = at(x, y);
                if (qRed(p) == qRed(wanted) && qGreen(p) == qGreen(wanted) &&
                    qBlue(p) == qBlue(wanted))
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(
        hasColour(CRect(box.left + 4, box.top + 1, box.right - 4, box.bottom - 1), 0x0000C8));
    EXPECT_TRUE(hasColour(head, 0xC80000));
    EXPECT_FALSE(hasColour(CRect(0, 0, head.left, 80), 0xC80000));

    // A sample wider than the button starts at the gap.
    QImage narrow(150, 20, QImage::Format_RGB32);
    {
        QPainter painter(&narrow);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, narrow.rect()));
        DRAWITEMSTRUCT dis;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, 150, 20);
        preview.DrawItem(&dis);
    }
    EXPECT_EQ(preview.HeadingRect().left, 10);
    EXPECT_EQ(preview.SampleRect().top, 10);
}

}  // namespace
