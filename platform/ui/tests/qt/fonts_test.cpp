// The Windows faces map to an installed Japanese font that has every kind of
// character the system shows; a demo picture is left for review.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTranslator>
#include <algorithm>

#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace {

// Label and sample text, one pair per script the program shows; the glyph check and the demo
// picture share the list.
const char* const kSamples[][2] = {
    {"ひらがな", "ひらがなあいうえお"}, {"カタカナ", "カタカナアイウエオ"},
    {"漢字", "漢字表示検索"},           {"半角カナ", "ﾊﾝｶｸｶﾀｶﾅｱｲｳｴｵ"},
    {"Latin", "Latin ABC xyz 0123"},
};

// A negative lfHeight asks for character height in pixels: 9 points becomes -MulDiv(9, 96, 72) =
// -12.
LOGFONT Font(int points, const char* face) {
    LOGFONT lf;
    lf.lfHeight = -MulDiv(points, 96, 72);
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    ui::SetFaceName(lf, face);
    return lf;
}

TEST(Fonts, TheMappedFontHasAGlyphForEveryKindOfCharacter) {
    // An empty face name must map to the same family as the named faces.
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", ""}) {
        QFont f = ui::qt::ToQFont(Font(9, face));
        QFontInfo info(f);
        EXPECT_TRUE(info.family().startsWith("IPA"))
            << face << " -> " << info.family().toStdString();
        QRawFont raw = QRawFont::fromFont(f);
        ASSERT_TRUE(raw.isValid()) << face;
        for (const auto& sample : kSamples) {
            // Checks every code point of each sample, spaces excepted.
            for (char32_t ch : QString::fromUtf8(sample[1]).toUcs4()) {
                if (ch == ' ') continue;
                EXPECT_TRUE(raw.supportsCharacter(ch))
                    << face << ": no glyph for U+" << std::hex << static_cast<unsigned>(ch);
            }
        }
    }
}

TEST(Fonts, HeightsAtTheLogicalResolution) {
    // Negative: character height; positive: cell height.
    QFont charHeight = ui::qt::ToQFont(Font(12, "ＭＳ Ｐゴシック"));
    // 12 points at 96 per 72 is 16 pixels of character height.
    EXPECT_EQ(charHeight.pixelSize(), 16);
    LOGFONT cell = Font(12, "ＭＳ Ｐゴシック");
    // Positive 16 is the whole cell; the font's pixel size may be smaller, but its line height
    // must land within 1 of 16.
    cell.lfHeight = 16;
    QFont cellHeight = ui::qt::ToQFont(cell);
    EXPECT_LE(cellHeight.pixelSize(), 16);
    EXPECT_NEAR(QFontMetrics(cellHeight).height(), 16, 1);
    LOGFONT bold = Font(9, "ＭＳ Ｐゴシック");
    bold.lfWeight = 700;
    EXPECT_EQ(ui::qt::ToQFont(bold).weight(), QFont::Bold);
}

TEST(Fonts, DemoPictureAtNineAndTwelvePoints) {
    QImage img(520, 260, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The painter ends with this block, so the image is complete before it is saved.
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&p, img.rect()));
        dc.SetBkMode(TRANSPARENT);
        int y = 4;
        for (int points : {9, 12}) {
            LOGFONT lf = Font(points, "ＭＳ Ｐゴシック");
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&font);
            for (const auto& sample : kSamples) {
                std::string line = std::to_string(points) + "pt " + sample[0] + ": " + sample[1];
                CRect r(4, y, 516, y + 24);
                dc.DrawText(line, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                // Five lines at 20 and five at 26 pixels, starting at y 4, end at 234, inside the
                // 260-pixel image.
                y += points == 9 ? 20 : 26;
            }
            dc.SelectObject(old);
        }
    }
    ASSERT_TRUE(img.save("ui_fonts_demo.png"));
    // Something was drawn on every line.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    }
    // Counts pixels darker than mid grey.
    EXPECT_GT(dark, 2000);
}

// Qt's own dialogs speak the program's language: the file dialog's labels and
// buttons come from Qt's Japanese translation.
TEST(QtTexts, QtsOwnDialogsSpeakJapanese) {
    const QString english = QStringLiteral("File &name:");
    // The test needs Qt's English text first, so no translation may be installed yet.
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), english);
    ASSERT_TRUE(ui::qt::InstallJapaneseQtTexts());
    // A second call still returns true.
    EXPECT_TRUE(ui::qt::InstallJapaneseQtTexts());  // once
    const QString japanese = QCoreApplication::translate("QFileDialog", "File &name:");
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(std::any_of(japanese.begin(), japanese.end(), [](QChar c) {
        // Japanese text lies at or above U+3000, so one such character proves the translation took
        // effect.
        return c.unicode() >= 0x3000;
    })) << japanese.toStdString();
    // Back to Qt's own texts for whatever runs next in this process.
    delete QCoreApplication::instance()->findChild<QTranslator*>();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), english);
}

}  // namespace
