// The format dialogs offscreen: each view's controls against the record
// values they set, OK without a touch giving the record back equal, the
// page setup refusing a bad range in the dialog, the registry's views run
// modally for CExcelHelper, and a picture of each dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "shared/colorpicker.h"
#include "spreadsheet/dialogs/styledlgs.h"
#include "spreadsheet/dialogs/views.h"
#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/link/rules.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

// Looks up a child of type T by object name anywhere under the dialog. On a miss it records a
// non-fatal failure that carries the name, returns null, and lets the test go on.
template <class T>
T* Find(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Chooses the item of a combo box with that code, as the user does.
void Choose(QComboBox* combo, int code) {
    // ASSERT inside a void helper returns only from this helper. A missing combo or code therefore
    // stops the choice but not the calling test.
    ASSERT_NE(combo, nullptr);
    const int index = combo->findData(code);
    ASSERT_GE(index, 0) << code;
    combo->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, since Qt emits it only for user interaction. It
    // is emitted by hand so handlers wired to activated run as they would after a real pick.
    Q_EMIT combo->activated(index);
}

void Ok(QDialog& d) {
    Find<QPushButton>(d, "ok")->click();
}

void Picture(QDialog& d, const char* file) {
    // The dialog is shown and pending events are processed so layout and painting finish before
    // grab. A failed save is reported with the file name.
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(file)) << file;
}

VARIANT Flag(bool on) {
    // Expectations build flags through the dialogs' own FlagVariant, so they compare with the same
    // encoding the views write.
    return ssdlg::FlagVariant(on);
}

TEST(FormatViews, FontControlsSetTheFontAndTheColourComesFromTheSharedButton) {
    // The scripted loop is installed before any dialog opens, so the colour picker's modal panel
    // runs the script instead of blocking the test.
    auto loop = std::make_shared<ui::ScriptedModalLoop>();
    ui::SetModalLoop(loop);
    CCellFont given;
    given.Name = TextVariant("ＭＳ Ｐゴシック");
    given.Size = DoubleVariant(11);
    given.ColorIndex = LongVariant(xlAutomatic);
    {
        ssdlg::CFontDlgModel model(given);
        auto d = ssdlg::MakeFormatDialog(ssdlg::kIddFont, model);
        ASSERT_NE(d, nullptr);
        Picture(*d, "spreadsheet_dialog_font.png");
        Ok(*d);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_TRUE(model.Font() == given);  // nothing touched
        // Untouched fields must stay VT_EMPTY after OK rather than being written as false.
        EXPECT_EQ(model.Font().Bold.vt, VT_EMPTY);
    }
    ssdlg::CFontDlgModel model(given);
    auto d = ssdlg::MakeFormatDialog(ssdlg::kIddFont, model);
    Find<QCheckBox>(*d, "bold")->click();
    Find<QCheckBox>(*d, "subscript")->click();
    Find<QCheckBox>(*d, "superscript")->click();
    Choose(Find<QComboBox>(*d, "underline"), 2);
    // Superscript was clicked after subscript, so subscript is unchecked again: the two exclude
    // each other.
    EXPECT_FALSE(Find<QCheckBox>(*d, "subscript")->isChecked());
    // The palette's fourteenth swatch is red.
    loop->Script([](CDialog& panel) {
        CWnd* swatch = panel.GetDlgItem(colorpicker::kFirstSwatch + 13);
        ASSERT_NE(swatch, nullptr);
        CRect r;
        swatch->GetClientRect(&r);
        // The swatch is clicked at the centre of its client rectangle, in client coordinates, on
        // the Qt widget behind the CWnd.
        QTest::mouseClick(ui::qt::ClientWidget(swatch), Qt::LeftButton, {},
                          QPoint(r.CenterPoint().x, r.CenterPoint().y));
    });
    d->show();
    // Clicking the shared colour button opens the picker through the installed loop, which runs
    // the script above and picks the swatch.
    QTest::mouseClick(Find<QWidget>(*d, "colorButton"), Qt::LeftButton, {}, QPoint(10, 10));
    Ok(*d);
    const CCellFont& f = model.Font();
    EXPECT_TRUE(VariantEqual(f.Bold, Flag(true)));
    EXPECT_TRUE(VariantEqual(f.Superscript, Flag(true)));
    EXPECT_TRUE(VariantEqual(f.Subscript, Flag(false)));
    EXPECT_TRUE(VariantEqual(f.Underline, LongVariant(2)));
    EXPECT_TRUE(VariantEqual(f.Color, LongVariant(static_cast<LONG>(RGB(255, 0, 0)))));
    // One swatch click writes both the RGB colour and the palette index, 3 here.
    EXPECT_TRUE(VariantEqual(f.ColorIndex, LongVariant(3)));
    EXPECT_TRUE(VariantEqual(f.Name, given.Name));
    EXPECT_EQ(f.Italic.vt, VT_EMPTY);
    d.reset();
    // Unexpected counts modal runs the loop had no script for. It must be zero once the dialog is
    // destroyed.
    EXPECT_EQ(loop->Unexpected(), 0);
}

TEST(FormatViews, AlignmentAndNumberFormatControlsSetTheirValues) {
    CAlignment align;
    align.HorizontalAlignment = LongVariant(-4131);
    ssdlg::CAlignmentDlgModel alignModel(align);
    auto a = ssdlg::MakeFormatDialog(ssdlg::kIddAlignment, alignModel);
    Picture(*a, "spreadsheet_dialog_alignment.png");
    Choose(Find<QComboBox>(*a, "vertical"), -4108);
    Find<QCheckBox>(*a, "wrap")->click();
    Find<QSpinBox>(*a, "degrees")->setValue(45);
    Ok(*a);
    // The given horizontal value comes back unchanged, while only the touched fields are written.
    EXPECT_TRUE(VariantEqual(alignModel.Alignment().HorizontalAlignment, LongVariant(-4131)));
    EXPECT_TRUE(VariantEqual(alignModel.Alignment().VerticalAlignment, LongVariant(-4108)));
    EXPECT_TRUE(VariantEqual(alignModel.Alignment().WrapText, Flag(true)));
    EXPECT_TRUE(VariantEqual(alignModel.Alignment().Orientation, LongVariant(45)));
    EXPECT_EQ(alignModel.Alignment().ShrinkToFit.vt, VT_EMPTY);
    // ShrinkToFit and IndentLevel were never touched, so they stay empty.
    EXPECT_EQ(alignModel.Alignment().IndentLevel.vt, VT_EMPTY);

    CFormatNumber format;
    format.FormatNumber = TextVariant("G/標準");
    ssdlg::CNumberFormatDlgModel numberModel(format);
    auto n = ssdlg::MakeFormatDialog(ssdlg::kIddNumberFormat, numberModel);
    EXPECT_EQ(Find<QLabel>(*n, "previewNumber")->text(), QString("-1234.567"));
    auto* codes = Find<QListWidget>(*n, "codes");
    auto hits = codes->findItems("#,##0", Qt::MatchExactly);
    ASSERT_EQ(hits.size(), 1);
    // findItems only finds the item, so itemClicked is emitted to act as the user's click. It
    // fills the code field and reformats the preview.
    Q_EMIT codes->itemClicked(hits[0]);
    // -1234.567 under "#,##0" rounds to a whole number with a thousands separator: -1,235.
    EXPECT_EQ(Find<QLabel>(*n, "previewNumber")->text(), QString("-1,235"));
    EXPECT_EQ(Find<QLineEdit>(*n, "code")->text(), QString("#,##0"));
    Picture(*n, "spreadsheet_dialog_numberformat.png");
    // Typed: stored as typed even where no preview can be made.
    auto* code = Find<QLineEdit>(*n, "code");
    code->clear();
    QTest::keyClicks(code, "[<100]0;0");
    EXPECT_EQ(Find<QLabel>(*n, "previewNumber")->text(),
              QString::fromUtf8("(プレビューできません)"));
    Ok(*n);
    // The code typed with a condition section is kept verbatim, even though its preview failed.
    EXPECT_TRUE(VariantEqual(numberModel.Format().FormatNumber, TextVariant("[<100]0;0")));
}

TEST(FormatViews, BordersShowTheirModesEntriesAndPicturesOfBoth) {
    CBorderSet set;
    set[BORDER_LEFT].SetLine(xlThin);
    set[BORDER_RIGHT].SetNone();
    // Each border set is run twice: once as a single cell (false) and once as a range (true), with
    // a name shown in the title.
    for (bool range : {false, true}) {
        ssdlg::CBorderDlgModel model(set, range);
        if (range) model.rangeName = "A1:C4";
        auto d = ssdlg::MakeFormatDialog(ssdlg::kIddBorder, model);
        for (int e = 0; e < BORDER_COUNT; ++e) {
            const std::string name = "entry" + std::to_string(e);
            const bool shown = d->findChild<QComboBox*>(name.c_str()) != nullptr;
            // Range mode shows an entry for every border. Cell mode shows only entries from
            // BORDER_DIAGONAL_DOWN on.
            EXPECT_EQ(shown, range || e >= BORDER_DIAGONAL_DOWN) << name;
        }
        EXPECT_EQ(d->windowTitle(),
                  range ? QString::fromUtf8("罫線 (A1:C4)") : QString::fromUtf8("罫線"));
        Picture(*d, range ? "spreadsheet_dialog_borders_range.png"
                          : "spreadsheet_dialog_borders_cell.png");
        // The left line shows as thin; choosing "なし" for the bottom sets none.
        auto* left = Find<QComboBox>(*d, "entry4");
        // The entry's current data is an index into Lines(). The line at that index must carry the
        // thin weight set on the left border.
        EXPECT_EQ(ssdlg::CBorderDlgModel::Lines()[left->currentData().toInt()].weight, xlThin);
        Choose(Find<QComboBox>(*d, "entry6"), 0);
        // The automatic colour button of entry5 sets the top border's ColorIndex to xlAutomatic,
        // as the expected set below shows.
        Find<QPushButton>(*d, "entry5ColorAuto")->click();
        Ok(*d);
        CBorderSet expected = set;
        expected[BORDER_BOTTOM].SetNone();
        expected[BORDER_TOP].ColorIndex = LongVariant(xlAutomatic);
        // Apart from the two changes, every border, including the right one set to none, must come
        // back as given.
        EXPECT_EQ(model.Borders(), expected);
    }
}

TEST(FormatViews, PatternAndChartTypeControlsSetTheirValues) {
    CPattern given;
    given.Pattern = LongVariant(1);
    given.Color = LongVariant(0x00FFFF);
    given.ThemeColor = LongVariant(3);
    ssdlg::CPatternDlgModel model(given);
    auto p = ssdlg::MakeFormatDialog(ssdlg::kIddPattern, model);
    Picture(*p, "spreadsheet_dialog_pattern.png");
    Choose(Find<QComboBox>(*p, "pattern"), -4124);
    Ok(*p);
    CPattern expected = given;
    expected.Pattern = LongVariant(-4124);
    // Choosing a pattern changes only Pattern; Color and ThemeColor stay as given.
    EXPECT_TRUE(model.Pattern() == expected);
    ssdlg::CPatternDlgModel none(given);
    auto q = ssdlg::MakeFormatDialog(ssdlg::kIddPattern, none);
    Find<QPushButton>(*q, "noFill")->click();
    Ok(*q);
    EXPECT_TRUE(VariantEqual(none.Pattern().Pattern, LongVariant(xlNone)));
    // No fill sets Pattern to xlNone but keeps ThemeColor.
    EXPECT_TRUE(VariantEqual(none.Pattern().ThemeColor, LongVariant(3)));

    ssdlg::CChartTypeDlgModel chart(0);
    auto c = ssdlg::MakeFormatDialog(ssdlg::kIddChartType, chart);
    auto* types = Find<QListWidget>(*c, "types");
    ASSERT_NE(types->currentItem(), nullptr);
    // Given 0, the list opens on the item whose data is 52.
    EXPECT_EQ(types->currentItem()->data(Qt::UserRole).toInt(), 52);
    Picture(*c, "spreadsheet_dialog_charttype.png");
    Q_EMIT types->itemClicked(types->item(0));
    Ok(*c);
    // After the click, the model's type is the first item's data.
    EXPECT_EQ(chart.Type(), types->item(0)->data(Qt::UserRole).toInt());
}

CSheetFmt GivenPage() {
    // The record starts from the link version's default page setup, plus a print area.
    CSheetFmt fmt;
    sslink::DefaultPageSetup(fmt, sslink::kLinkVersion);
    fmt.PrintArea = "$A$1:$H$20";
    return fmt;
}

TEST(FormatViews, PageSetupRoundTripsMarginsAndRefusesABadRangeInTheDialog) {
    const CSheetFmt given = GivenPage();
    // The margin and mode expectations below assume this paper size.
    ASSERT_EQ(given.PaperSize, 9);
    {
        ssdlg::CPageSetupDlgModel model(given);
        auto d = ssdlg::MakeFormatDialog(ssdlg::kIddPageSetup, model);
        Picture(*d, "spreadsheet_dialog_pagesetup.png");
        // The top margin shows in centimetres: 71 points is about 2.5 cm.
        EXPECT_EQ(Find<QDoubleSpinBox>(*d, "top")->value(), 2.5);
        EXPECT_TRUE(Find<QRadioButton>(*d, "zoomMode")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(*d, "firstPageAuto")->isChecked());
        Ok(*d);
        // OK without a touch must return the stored points exactly. Untouched spin values must not
        // be converted back, which would give 2.5 / 2.54 * 72 ≈ 70.87.
        EXPECT_TRUE(model.Format() == given);  // 71/57/37 points exactly
    }
    ssdlg::CPageSetupDlgModel model(given);
    auto d = ssdlg::MakeFormatDialog(ssdlg::kIddPageSetup, model);
    Find<QDoubleSpinBox>(*d, "left")->setValue(2.0);
    Find<QRadioButton>(*d, "fitMode")->click();
    auto* area = Find<QLineEdit>(*d, "printArea");
    area->clear();
    QTest::keyClicks(area, "A1:");
    Ok(*d);
    // An unfinished range keeps the dialog open and shows the error label naming it.
    EXPECT_NE(d->result(), QDialog::Accepted);
    auto* error = Find<QLabel>(*d, "error");
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().contains(QString::fromUtf8("印刷範囲「A1:」")));
    area->clear();
    QTest::keyClicks(area, "$A$1:$H$20");
    Ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // 2.0 cm converts to 2.0 / 2.54 * 72 ≈ 56.69 points.
    EXPECT_NEAR(model.Format().LeftMargin, 2.0 / 2.54 * 72, 1e-9);
    // The untouched top margin keeps its stored 71 points.
    EXPECT_EQ(model.Format().TopMargin, 71);
    EXPECT_TRUE(VariantEqual(model.Format().FitToPagesWide, LongVariant(1)));
    EXPECT_TRUE(VariantEqual(model.Format().FitToPagesTall, LongVariant(1)));
    // Fit mode sets one page wide and one page tall, and stores Zoom as a VT_BOOL variant.
    EXPECT_EQ(model.Format().Zoom.vt, VT_BOOL);
    EXPECT_EQ(model.Format().FirstPageNumber, -4105);
}

// The registry's view runs its dialog modally: OK after a change gives TRUE
// and the change, Cancel FALSE and the record as given.
TEST(FormatViews, TheRegisteredViewsRunModallyForTheHelper) {
    ui::DialogRegistry registry("format-views-test");
    // The helper asks this registry for every dialog it opens.
    ssdlg::RegisterFormatDialogViews(registry);
    CExcelHelper helper(std::make_shared<wb::WorkbookSet>());
    helper.SetDialogProvider(&registry);
    auto answer = [](const char* button, std::function<void(QDialog&)> act) {
        // A zero-delay timer fires only once the modal dialog's own event loop runs. The Edit call
        // meanwhile blocks until the scripted button closes the dialog. An ASSERT here returns
        // only from the lambda.
        QTimer::singleShot(0, [button, act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
            Find<QPushButton>(*d, button)->click();
        });
    };
    CSheetFmt fmt = GivenPage();
    answer("ok", [](QDialog& d) { Find<QCheckBox>(d, "gridlines")->click(); });
    EXPECT_TRUE(helper.EditPageSetup(fmt));
    EXPECT_TRUE(fmt.PrintGridlines);
    answer("cancel", [](QDialog& d) { Find<QCheckBox>(d, "gridlines")->click(); });
    EXPECT_FALSE(helper.EditPageSetup(fmt));
    // Cancel returns FALSE and leaves the gridlines set by the first, accepted run.
    EXPECT_TRUE(fmt.PrintGridlines);

    CCellFont font;
    answer("cancel", [](QDialog& d) { Find<QCheckBox>(d, "bold")->click(); });
    EXPECT_FALSE(helper.EditFont(font));
    // After Cancel the font comes back as given, with Bold still empty.
    EXPECT_EQ(font.Bold.vt, VT_EMPTY);
}

}  // namespace
