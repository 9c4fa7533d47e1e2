// The format dialogs' models through CExcelHelper's edit members: each
// control against the record value it sets, Cancel leaving the record as it
// was given, untouched values (empty ones included) kept, and the lists
// naming every code the workbook writer maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "dlgscript.h"
#include "spreadsheet/dialogs/numformat.h"
#include "spreadsheet/dialogs/styledlgs.h"
#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/link/rules.h"

namespace {

using ssdlgtest::ScriptedDialogs;

// Builds booleans with the dialogs' own flag encoding, so expected records hold flags in the same
// form the models write.
VARIANT Flag(bool on) {
    return ssdlg::FlagVariant(on);
}

// A helper that is never connected: the dialogs need no link.
struct Dialogs : ::testing::Test {
    // Each test starts with the script wired in; OkWith and CancelAfter only change its answer,
    // which then serves every later dialog until the next one.
    void SetUp() override { helper.SetDialogProvider(&script); }
    template <class Model>
    void OkWith(std::function<void(Model&)> act) {
        // The dynamic_cast to a reference throws std::bad_cast if the dialog carries a different
        // model, so the wrong dialog fails the test instead of being edited.
        script.Answer(IDOK, [act](ui::DialogModel& m) { act(dynamic_cast<Model&>(m)); });
    }
    template <class Model>
    void CancelAfter(std::function<void(Model&)> act) {
        script.Answer(IDCANCEL, [act](ui::DialogModel& m) { act(dynamic_cast<Model&>(m)); });
    }
    ScriptedDialogs script;
    // A fresh workbook set for each test, so no state crosses tests.
    CExcelHelper helper{std::make_shared<wb::WorkbookSet>()};
};

// A font with some values given, some empty, and theme values.
CCellFont GivenFont() {
    // Italic, Underline and Strikethrough stay empty, so a case can tell an untouched empty value
    // from a written one; ThemeColor and TintAndShade are set to show that no control disturbs
    // them.
    CCellFont f;
    f.Name = TextVariant("ＭＳ Ｐゴシック");
    f.Size = DoubleVariant(11);
    f.Bold = Flag(false);
    f.Color = LongVariant(0x123456);
    f.ColorIndex = LongVariant(xlAutomatic);
    f.FontStyle = TextVariant("標準");
    f.Subscript = Flag(true);
    f.ThemeColor = LongVariant(5);
    f.TintAndShade = DoubleVariant(0.25);
    return f;
}

struct FontCase {
    const char* control;
    std::function<void(ssdlg::CFontDlgModel&)> act;
    std::function<void(CCellFont&)> expect;
};

TEST_F(Dialogs, FontControlsSetTheirValuesAndLeaveTheRestAndTheThemeAlone) {
    // Palette index 3, read through the optional that PaletteColor returns.
    const COLORREF red = *ssdlg::PaletteColor(3);
    // Each case gives a control, what the user does with it, and how the expected record differs
    // from GivenFont; SetSize takes tenths of a point, so 105 becomes 10.5.
    const FontCase cases[] = {
        {"face", [](auto& m) { m.SetName("IPAゴシック"); },
         [](CCellFont& f) { f.Name = TextVariant("IPAゴシック"); }},
        {"size", [](auto& m) { m.SetSize(105); },
         [](CCellFont& f) { f.Size = DoubleVariant(10.5); }},
        {"bold", [](auto& m) { m.SetBold(true); }, [](CCellFont& f) { f.Bold = Flag(true); }},
        {"italic", [](auto& m) { m.SetItalic(true); }, [](CCellFont& f) { f.Italic = Flag(true); }},
        {"underline", [](auto& m) { m.SetUnderline(-4119); },
         [](CCellFont& f) { f.Underline = LongVariant(-4119); }},
        {"strikethrough", [](auto& m) { m.SetStrikethrough(true); },
         [](CCellFont& f) { f.Strikethrough = Flag(true); }},
        {"superscript ends subscript", [](auto& m) { m.SetSuperscript(true); },
         [](CCellFont& f) {
             // GivenFont has Subscript on, and choosing superscript turns it off in the same edit.
             f.Superscript = Flag(true);
             f.Subscript = Flag(false);
         }},
        {"palette colour", [red](auto& m) { m.SetColor(red); },
         [red](CCellFont& f) {
             // A palette colour writes both the RGB value and its palette index, here 3.
             f.Color = LongVariant(static_cast<LONG>(red));
             f.ColorIndex = LongVariant(3);
         }},
        {"colour off the palette", [](auto& m) { m.SetColor(0x010203); },
         [](CCellFont& f) {
             f.Color = LongVariant(0x010203);
             // Off the palette the index is emptied rather than left at the given xlAutomatic.
             f.ColorIndex = VARIANT();
         }},
        {"automatic colour", [](auto& m) { m.SetAutomaticColor(); },
         [](CCellFont& f) {
             // Automatic empties Color and writes xlAutomatic into the index.
             f.Color = VARIANT();
             f.ColorIndex = LongVariant(xlAutomatic);
         }},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.control);
        CCellFont font = GivenFont();
        // Both copies start from GivenFont, so only the case's own change can differ.
        CCellFont expected = GivenFont();
        c.expect(expected);
        OkWith<ssdlg::CFontDlgModel>(c.act);
        ASSERT_TRUE(helper.EditFont(font));
        EXPECT_TRUE(font == expected);
        // Checks on its own that Italic, which GivenFont leaves empty, stays empty exactly when
        // the expectation's does.
        EXPECT_EQ(font.Italic.vt == VT_EMPTY, expected.Italic.vt == VT_EMPTY);
        // The theme values stay as given, whatever control is used.
        EXPECT_TRUE(VariantEqual(font.ThemeColor, LongVariant(5)));
        EXPECT_TRUE(VariantEqual(font.TintAndShade, DoubleVariant(0.25)));

        // Reset, since the OK pass changed the record.
        font = GivenFont();
        CancelAfter<ssdlg::CFontDlgModel>(c.act);
        EXPECT_FALSE(helper.EditFont(font));
        // Cancel leaves the record as given even though the model was changed.
        EXPECT_TRUE(font == GivenFont());
    }
    // The last dialog shown used the font template.
    EXPECT_EQ(script.asked.back(), ssdlg::kIddFont);
}

struct AlignCase {
    const char* control;
    std::function<void(ssdlg::CAlignmentDlgModel&)> act;
    std::function<void(CAlignment&)> expect;
};

TEST_F(Dialogs, AlignmentControlsSetTheirValuesAndKeepEmptyOnesEmpty) {
    // Only horizontal alignment and wrap are given; every other value starts empty.
    CAlignment given;
    given.HorizontalAlignment = LongVariant(-4131);
    given.WrapText = Flag(false);
    // Orientation takes both a code (-4166) and a degree count (45) and stores either one
    // unchanged.
    const AlignCase cases[] = {
        {"horizontal", [](auto& m) { m.SetHorizontal(-4108); },
         [](CAlignment& a) { a.HorizontalAlignment = LongVariant(-4108); }},
        {"vertical", [](auto& m) { m.SetVertical(-4160); },
         [](CAlignment& a) { a.VerticalAlignment = LongVariant(-4160); }},
        {"orientation code", [](auto& m) { m.SetOrientation(-4166); },
         [](CAlignment& a) { a.Orientation = LongVariant(-4166); }},
        {"orientation degrees", [](auto& m) { m.SetOrientation(45); },
         [](CAlignment& a) { a.Orientation = LongVariant(45); }},
        {"wrap", [](auto& m) { m.SetWrapText(true); },
         [](CAlignment& a) { a.WrapText = Flag(true); }},
        {"indent", [](auto& m) { m.SetIndentLevel(2); },
         [](CAlignment& a) { a.IndentLevel = LongVariant(2); }},
        {"shrink", [](auto& m) { m.SetShrinkToFit(true); },
         [](CAlignment& a) { a.ShrinkToFit = Flag(true); }},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.control);
        CAlignment align = given;
        CAlignment expected = given;
        c.expect(expected);
        OkWith<ssdlg::CAlignmentDlgModel>(c.act);
        ASSERT_TRUE(helper.EditAlignment(align));
        EXPECT_TRUE(align == expected);
        align = given;
        CancelAfter<ssdlg::CAlignmentDlgModel>(c.act);
        EXPECT_FALSE(helper.EditAlignment(align));
        EXPECT_TRUE(align == given);
    }
    // OK without a touch: the empty values stay empty.
    CAlignment align = given;
    // An OK with no action at all.
    OkWith<ssdlg::CAlignmentDlgModel>([](auto&) {});
    ASSERT_TRUE(helper.EditAlignment(align));
    EXPECT_EQ(align.VerticalAlignment.vt, VT_EMPTY);
    EXPECT_EQ(align.IndentLevel.vt, VT_EMPTY);
}

// A format code with the previews expected for the sample number -1234.567 and the date serial
// 46371.5, which the general code shows unchanged.
struct PreviewCase {
    const char* code;
    const char* number;  // null: no preview
    const char* date;
};

TEST(NumberFormat, CommonCodesPreviewASampleNumberAndDate) {
    // #,##0 rounds -1234.567 to -1,235 and 46371.5 up to 46,372; 0.0% multiplies by 100, giving
    // -123456.7% and 4637150.0%; the half day of 46371.5 shows as 12:00; date codes give no number
    // preview, and the conditional code and @ give neither preview.
    const PreviewCase cases[] = {
        {"G/標準", "-1234.567", "46371.5"},
        {"#,##0", "-1,235", "46,372"},
        {"0.00", "-1234.57", "46371.50"},
        {"yyyy/mm/dd", nullptr, "2026/12/15"},
        {"yyyy/m/d hh:mm", nullptr, "2026/12/15 12:00"},
        {"#,##0;[赤]-#,##0", "-1,235", "46,372"},
        {"0.0%", "-123456.7%", "4637150.0%"},
        {"yyyy\"年\"m\"月\"d\"日\"", nullptr, "2026年12月15日"},
        {"[<100]0;0", nullptr, nullptr},
        {"@", nullptr, nullptr},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.code);
        CFormatNumber given;
        ssdlg::CNumberFormatDlgModel model(given);
        model.SetCode(c.code);
        const auto number = model.PreviewNumber();
        const auto date = model.PreviewDate();
        if (c.number) {
            EXPECT_EQ(number.value_or("(none)"), c.number);
        } else {
            // The message prints the unexpected preview; it is only built when the optional holds
            // a value.
            EXPECT_FALSE(number.has_value()) << *number;
        }
        if (c.date) {
            EXPECT_EQ(date.value_or("(none)"), c.date);
        } else {
            EXPECT_FALSE(date.has_value()) << *date;
        }
    }
    // Serial 60 is the application's 29 February 1900; 59 and 61 either side.
    EXPECT_EQ(ssdlg::FormatValue("yyyy/mm/dd", 59).value_or(""), "1900/02/28");
    EXPECT_EQ(ssdlg::FormatValue("yyyy/mm/dd", 61).value_or(""), "1900/03/01");
}

TEST_F(Dialogs, NumberFormatIsStoredAsTypedPreviewOrNot) {
    // Includes a code with no preview and the general code.
    const std::string codes[] = {"#,##0", "[<100]0;0", "G/標準"};
    for (const std::string& code : codes) {
        CFormatNumber format;
        format.FormatNumber = TextVariant("0.00");
        OkWith<ssdlg::CNumberFormatDlgModel>([code](auto& m) { m.SetCode(code); });
        ASSERT_TRUE(helper.EditNumberFormat(format));
        // Stored exactly as typed, whether or not the model could preview it.
        EXPECT_TRUE(VariantEqual(format.FormatNumber, TextVariant(code)));
    }
    CFormatNumber empty;
    CancelAfter<ssdlg::CNumberFormatDlgModel>([](auto& m) { m.SetCode("0"); });
    EXPECT_FALSE(helper.EditNumberFormat(empty));
    // Cancel leaves an empty format empty.
    EXPECT_EQ(empty.FormatNumber.vt, VT_EMPTY);
    OkWith<ssdlg::CNumberFormatDlgModel>([](auto&) {});
    ASSERT_TRUE(helper.EditNumberFormat(empty));
    // An OK without typing does not fill in a code.
    EXPECT_EQ(empty.FormatNumber.vt, VT_EMPTY);
}

CBorderSet GivenBorders() {
    CBorderSet set;
    // Every edge is continuous and thin; odd entries take xlNone as index and even ones
    // xlAutomatic; ThemeColor e + 1 differs per entry and TintAndShade is -0.5, so any edit that
    // touched them would show.
    for (int e = 0; e < BORDER_COUNT; ++e) {
        set[e].LineStyle = LongVariant(xlContinuous);
        set[e].Weight = LongVariant(xlThin);
        set[e].ColorIndex = LongVariant(e % 2 ? xlNone : xlAutomatic);
        set[e].ThemeColor = LongVariant(e + 1);
        set[e].TintAndShade = DoubleVariant(-0.5);
    }
    // Nothing given for the top line.
    set[BORDER_TOP].LineStyle = VARIANT();
    set[BORDER_TOP].Weight = VARIANT();
    set[BORDER_TOP].ColorIndex = VARIANT();
    return set;
}

TEST_F(Dialogs, BordersShowTheirModesEntriesAndSetLinesAsTheRecordDoes) {
    // Cell mode offers entries 2 to 7; range mode adds 0 and 1.
    EXPECT_EQ(ssdlg::CBorderDlgModel(GivenBorders(), false).Entries(),
              (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ssdlg::CBorderDlgModel(GivenBorders(), true).Entries(),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    for (bool range : {false, true}) {
        for (const ssdlg::LineChoice& line : ssdlg::CBorderDlgModel::Lines()) {
            SCOPED_TRACE(line.label + (range ? " range" : " cell"));
            // Range mode edits the inside vertical line, which cell mode refuses, and cell mode
            // edits the left line.
            const int entry = range ? BORDER_INSIDE_VERTICAL : BORDER_LEFT;
            CBorderSet borders = GivenBorders();
            CBorderSet expected = GivenBorders();
            // The expectation goes through the record's own setters, so the dialog must match
            // them: none clears the line, continuous is set by weight, and any other style gets a
            // thin weight with that style.
            if (line.lineStyle == xlNone) {
                expected[entry].SetNone();
            } else if (line.lineStyle == xlContinuous) {
                expected[entry].SetLine(line.weight);
            } else {
                expected[entry].SetLine(line.lineStyle);
                expected[entry].Weight = LongVariant(xlThin);
                expected[entry].LineStyle = LongVariant(line.lineStyle);
            }
            // SetLine returns true for an entry that the mode allows.
            OkWith<ssdlg::CBorderDlgModel>([&](auto& m) { EXPECT_TRUE(m.SetLine(entry, line)); });
            const BOOL ok = range ? helper.EditRangeBorders(CRect(0, 0, 2, 3), borders)
                                  : helper.EditBorders(borders);
            ASSERT_TRUE(ok);
            // The whole set is compared, so a change to any other entry fails.
            EXPECT_EQ(borders, expected);
            // The untouched entries keep their none and automatic indexes.
            EXPECT_TRUE(VariantEqual(borders[BORDER_DIAGONAL_UP].ColorIndex, LongVariant(xlNone)));
            EXPECT_TRUE(
                VariantEqual(borders[BORDER_DIAGONAL_DOWN].ColorIndex, LongVariant(xlAutomatic)));
            // The top line, given empty, stays empty.
            EXPECT_EQ(borders[BORDER_TOP].LineStyle.vt, VT_EMPTY);
        }
    }
    // A dash-dot line is a style even though its code is a weight's.
    const auto& lines = ssdlg::CBorderDlgModel::Lines();
    // Found by its style code 4.
    const auto dashDot =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.lineStyle == 4; });
    ASSERT_NE(dashDot, lines.end());
    ssdlg::CBorderDlgModel model(GivenBorders(), false);
    model.SetLine(BORDER_RIGHT, *dashDot);
    EXPECT_TRUE(VariantEqual(model.Borders()[BORDER_RIGHT].LineStyle, LongVariant(4)));
    // LineOf maps the entry back to the same position in Lines(), so the dialog would show the
    // chosen line again.
    EXPECT_EQ(model.LineOf(BORDER_RIGHT), dashDot - lines.begin());
}

TEST_F(Dialogs, CellBordersRefuseTheInsideLinesAndCancelKeepsTheSet) {
    CBorderSet borders = GivenBorders();
    OkWith<ssdlg::CBorderDlgModel>([](auto& m) {
        // Both inside edits return false in cell mode, and the OK that follows leaves the set
        // equal to GivenBorders.
        EXPECT_FALSE(m.SetLine(BORDER_INSIDE_HORIZONTAL, ssdlg::CBorderDlgModel::Lines()[2]));
        EXPECT_FALSE(m.SetColor(BORDER_INSIDE_VERTICAL, 0xFF));
    });
    ASSERT_TRUE(helper.EditBorders(borders));
    EXPECT_EQ(borders, GivenBorders());

    CancelAfter<ssdlg::CBorderDlgModel>([](auto& m) {
        m.SetLine(BORDER_INSIDE_HORIZONTAL, ssdlg::CBorderDlgModel::Lines()[2]);
        m.SetColor(BORDER_BOTTOM, 0xFF);
    });
    // Cancel in range mode discards both an allowed inside line and a bottom colour.
    EXPECT_FALSE(helper.EditRangeBorders(CRect(0, 0, 1, 1), borders));
    EXPECT_EQ(borders, GivenBorders());

    // A colour keeps the line and the theme values.
    OkWith<ssdlg::CBorderDlgModel>([](auto& m) { m.SetColor(BORDER_BOTTOM, 0x0000FF); });
    ASSERT_TRUE(helper.EditBorders(borders));
    // 0x0000FF is palette index 3, so the index is written together with the colour.
    EXPECT_TRUE(VariantEqual(borders[BORDER_BOTTOM].Color, LongVariant(0xFF)));
    EXPECT_TRUE(VariantEqual(borders[BORDER_BOTTOM].ColorIndex, LongVariant(3)));
    EXPECT_TRUE(VariantEqual(borders[BORDER_BOTTOM].LineStyle, LongVariant(xlContinuous)));
    // BORDER_BOTTOM + 1 is the ThemeColor GivenBorders set for this entry.
    EXPECT_TRUE(VariantEqual(borders[BORDER_BOTTOM].ThemeColor, LongVariant(BORDER_BOTTOM + 1)));
    EXPECT_TRUE(VariantEqual(borders[BORDER_BOTTOM].TintAndShade, DoubleVariant(-0.5)));
}

struct PatternCase {
    const char* control;
    std::function<void(ssdlg::CPatternDlgModel&)> act;
    std::function<void(CPattern&)> expect;
};

TEST_F(Dialogs, PatternControlsSetTheirValuesAndKeepTheThemeValues) {
    CPattern given;
    // No pattern and no fill index are given, along with theme values that each case must keep.
    given.Pattern = LongVariant(xlNone);
    given.ColorIndex = LongVariant(xlNone);
    given.ThemeColor = LongVariant(7);
    given.TintAndShade = DoubleVariant(0.4);
    given.PatternTintAndShade = DoubleVariant(0.1);
    // Palette index 6, read through the optional.
    const COLORREF yellow = *ssdlg::PaletteColor(6);
    const PatternCase cases[] = {
        {"fill colour makes a solid fill", [yellow](auto& m) { m.SetColor(yellow); },
         [yellow](CPattern& p) {
             // A fill colour on a pattern of xlNone also sets pattern 1, so the colour shows.
             p.Color = LongVariant(static_cast<LONG>(yellow));
             p.ColorIndex = LongVariant(6);
             p.Pattern = LongVariant(1);
         }},
        {"pattern", [](auto& m) { m.SetPattern(-4124); },
         [](CPattern& p) { p.Pattern = LongVariant(-4124); }},
        {"pattern colour", [](auto& m) { m.SetPatternColor(0x000000); },
         [](CPattern& p) {
             // Black is palette index 1.
             p.PatternColor = LongVariant(0);
             p.PatternColorIndex = LongVariant(1);
         }},
        {"no fill", [](auto& m) { m.SetNoFill(); }, [](CPattern&) {}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.control);
        CPattern pattern = given;
        CPattern expected = given;
        // The no-fill case changes nothing, because the given pattern already has no fill.
        c.expect(expected);
        OkWith<ssdlg::CPatternDlgModel>(c.act);
        ASSERT_TRUE(helper.EditPattern(pattern));
        EXPECT_TRUE(pattern == expected);
        EXPECT_TRUE(VariantEqual(pattern.ThemeColor, LongVariant(7)));
        EXPECT_TRUE(VariantEqual(pattern.TintAndShade, DoubleVariant(0.4)));
        pattern = given;
        CancelAfter<ssdlg::CPatternDlgModel>(c.act);
        EXPECT_FALSE(helper.EditPattern(pattern));
        EXPECT_TRUE(pattern == given);
    }
}

// The page setup of a sheet no printer touched, with texts and ranges.
CSheetFmt GivenPage() {
    CSheetFmt fmt;
    // The page setup the link writes for kLinkVersion; a header, a footer and a print area are
    // added so that texts and ranges are carried through.
    sslink::DefaultPageSetup(fmt, sslink::kLinkVersion);
    fmt.CenterHeader = "&A";
    fmt.RightFooter = "&P / &N";
    fmt.PrintArea = "$A$1:$H$20";
    return fmt;
}

TEST_F(Dialogs, PageSetupKeepsUntouchedMarginsAndStoresTypedCentimetresAsPoints) {
    CSheetFmt fmt = GivenPage();
    // Asserted first, since the margin arithmetic below rests on these values.
    ASSERT_EQ(fmt.PaperSize, 9);
    ASSERT_EQ(fmt.TopMargin, 71);
    ASSERT_EQ(fmt.LeftMargin, 57);
    ASSERT_EQ(fmt.HeaderMargin, 37);
    OkWith<ssdlg::CPageSetupDlgModel>([](auto& m) {
        // 71 points / 72 * 2.54 gives 2.5047 cm.
        EXPECT_NEAR(m.MarginCm(ssdlg::Margin::kTop), 2.5047, 1e-4);
        m.SetMarginCm(ssdlg::Margin::kLeft, 2.5);
    });
    ASSERT_TRUE(helper.EditPageSetup(fmt));
    CSheetFmt expected = GivenPage();
    // 2.5 / 2.54 * 72 is 70.866 points, stored without rounding; margins that were not typed keep
    // their whole-point values and are not rounded through centimetres.
    expected.LeftMargin = 2.5 / 2.54 * 72;
    EXPECT_TRUE(fmt == expected);
    EXPECT_EQ(fmt.TopMargin, 71);
    EXPECT_EQ(fmt.BottomMargin, 71);
    EXPECT_EQ(fmt.RightMargin, 57);
    EXPECT_EQ(fmt.FooterMargin, 37);

    fmt = GivenPage();
    CancelAfter<ssdlg::CPageSetupDlgModel>([](auto& m) {
        m.SetMarginCm(ssdlg::Margin::kTop, 1);
        // Edit() changes the model's record directly, and Cancel discards that change too.
        m.Edit().PaperSize = 8;
    });
    EXPECT_FALSE(helper.EditPageSetup(fmt));
    EXPECT_TRUE(fmt == GivenPage());
}

TEST(PageSetup, ScalingKeepsBooleansAndNumbersApartAndTheFirstPageIsAutomatic) {
    ssdlg::CPageSetupDlgModel model(GivenPage());
    EXPECT_FALSE(model.IsFitToPages());  // zoom 100 of a new sheet
    model.SetFitToPages(1, 1);
    EXPECT_TRUE(model.IsFitToPages());
    // Fitting stores Zoom as boolean false and the page counts as longs.
    EXPECT_EQ(model.Format().Zoom.vt, VT_BOOL);
    EXPECT_EQ(model.Format().Zoom.boolVal, VARIANT_FALSE);
    EXPECT_TRUE(VariantEqual(model.Format().FitToPagesWide, LongVariant(1)));
    EXPECT_TRUE(VariantEqual(model.Format().FitToPagesTall, LongVariant(1)));
    model.SetZoom(100);
    EXPECT_FALSE(model.IsFitToPages());
    EXPECT_TRUE(VariantEqual(model.Format().Zoom, LongVariant(100)));
    // SetZoom swaps the kinds back: Zoom is numeric and both fit counts become boolean false.
    EXPECT_EQ(model.Format().FitToPagesWide.vt, VT_BOOL);
    EXPECT_EQ(model.Format().FitToPagesTall.boolVal, VARIANT_FALSE);

    model.SetFirstPageNumber(3);
    EXPECT_EQ(model.Format().FirstPageNumber, 3);
    model.SetFirstPageNumber(std::nullopt);
    // With no number, the code -4105 is stored instead of a page number.
    EXPECT_EQ(model.Format().FirstPageNumber, -4105);
}

TEST(PageSetup, RangesMustBeA1RangesWithAClearMessage) {
    // Accepted: absolute, relative, lower case, whole rows, whole columns and comma lists;
    // rejected: an open end, a bare column or row, row 0, XFE, a semicolon and the empty text.
    struct {
        const char* text;
        bool ok;
    } const cases[] = {
        {"$A$1:$H$20", true},  {"A1", true},    {"a1:b2", true},  {"$1:$3", true}, {"$A:$C", true},
        {"A1:B2,D1:E2", true}, {"A1:", false},  {"A", false},     {"1", false},    {"A0", false},
        {"XFE1", false},       {"A1:B", false}, {"A1;B2", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ssdlg::IsA1Range(c.text), c.ok) << c.text;
    }
    CSheetFmt fmt = GivenPage();
    fmt.PrintArea = "A1:";
    std::string message;
    EXPECT_FALSE(ssdlg::CPageSetupDlgModel(fmt).Validate(message));
    // The message quotes the faulty text and gives $A$1:$H$20 as the form to use.
    EXPECT_EQ(message,
              "印刷範囲「A1:」はセル範囲ではありません。$A$1:$H$20 のように指定してください。");
    fmt.PrintArea = "$A$1:$H$20";
    fmt.PrintTitleRows = "$1:$2";
    // A whole-row title range passes once the print area is fixed.
    EXPECT_TRUE(ssdlg::CPageSetupDlgModel(fmt).Validate(message));
}

TEST_F(Dialogs, ChartTypeZeroShowsFiftyTwoInTheCallersCopyOnly) {
    int shown = -1;
    int type = 0;
    CancelAfter<ssdlg::CChartTypeDlgModel>([&](auto& m) { shown = m.Type(); });
    // Cancel returns FALSE, yet the int passed by pointer reads 52 afterwards.
    EXPECT_FALSE(helper.ChooseChartType(&type));
    EXPECT_EQ(shown, 52);
    EXPECT_EQ(type, 52);  // the copy the caller passed; it keeps its own 0

    type = 51;
    OkWith<ssdlg::CChartTypeDlgModel>([&](auto& m) {
        shown = m.Type();
        m.SetType(-4169);
    });
    EXPECT_TRUE(helper.ChooseChartType(&type));
    // A nonzero type is shown as it is, and OK writes the chosen type back.
    EXPECT_EQ(shown, 51);
    EXPECT_EQ(type, -4169);
    EXPECT_EQ(script.asked.back(), ssdlg::kIddChartType);
}

TEST(Choices, EveryCodeTheWriterMapsHasALabel) {
    for (auto kind :
         {wb::StyleKind::kLineStyle, wb::StyleKind::kWeight, wb::StyleKind::kHorizontal,
          wb::StyleKind::kVertical, wb::StyleKind::kOrientation, wb::StyleKind::kUnderline,
          wb::StyleKind::kPattern, wb::StyleKind::kChartType}) {
        // Each style kind must have choices, each with a label; a failure prints the kind's number
        // and the code.
        const auto choices = ssdlg::Choices(kind);
        EXPECT_FALSE(choices.empty());
        for (const ssdlg::Choice& c : choices) {
            EXPECT_FALSE(c.label.empty()) << static_cast<int>(kind) << " " << c.code;
        }
    }
    // The palette: index 3 is red, and the lookup finds it back.
    EXPECT_EQ(ssdlg::PaletteColor(3), 0x0000FFu);
    EXPECT_EQ(ssdlg::PaletteIndexOf(0x0000FF), 3);
    // A colour off the palette gives 0, not an index.
    EXPECT_EQ(ssdlg::PaletteIndexOf(0x010203), 0);
    // 57 lies past the palette.
    EXPECT_FALSE(ssdlg::PaletteColor(57).has_value());
}

}  // namespace
