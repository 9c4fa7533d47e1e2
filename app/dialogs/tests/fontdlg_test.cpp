// The font dialog on the built pickers, offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "dialogs/fontdlg.h"
#include "dialogs/qtviews.h"
#include "ui/msgbox.h"

namespace {

// Sizes are in tenths of a point, so 0 opens at 90 (9 points) and "12" gives 120. Each refused
// OnOK shows one message, leaves the dialog open and moves focus to the field at fault. Only the
// third call ends the dialog.
TEST(FontDialog, SizeZeroOpensAtNinePointsAndEmptyChoicesAreRefused) {
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    CQorFontDlg dialog("IPAPGothic", 0);
    std::vector<std::string> messages;
    int shownSize = -1;
    runner->Script([&](CQorModal& d) {
        auto& font = static_cast<CQorFontDlg&>(d);
        shownSize = font.SizeCombo().GetSize();
        // A size of 0 typed in.
        font.SizeCombo().UserEdited("0");
        font.OnOK();
        EXPECT_FALSE(font.IsEnded());
        EXPECT_EQ(font.GetFocusId(), static_cast<int>(IDC_FONT_SIZE));
        // No face.
        font.SizeCombo().UserEdited("12");
        font.FaceCombo().UserEdited("");
        font.OnOK();
        EXPECT_FALSE(font.IsEnded());
        EXPECT_EQ(font.GetFocusId(), static_cast<int>(IDC_FONT_FACE));
        font.FaceCombo().UserEdited("IPAGothic");
        font.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownSize, 90);
    ASSERT_EQ(boxes->Shown().size(), 2u);
    EXPECT_EQ(boxes->Shown()[0].text, "正しいフォントサイズが設定されていません。");
    EXPECT_EQ(boxes->Shown()[1].text, "フォント名が設定されていません。");
    std::string face;
    int size = 0;
    dialog.GetFont(face, size);
    EXPECT_EQ(face, "IPAGothic");
    EXPECT_EQ(size, 120);
    SetDialogRunner(nullptr);
    ui::SetMessageBoxBackend(nullptr);
}

TEST(FontDialog, ASizeChosenRebuildsTheSampleOnScreen) {
    InstallQtDialogs();
    CQorFontDlg dialog("IPAPGothic", 120);
    // 12 points at 96 dots per inch: a cell of 16 pixels.
    EXPECT_EQ(dialog.GetSampleFont().lfHeight, 16);
    int sampleBefore = 0, sampleAfter = 0;
    QString sampleText;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* sample = d->findChild<QLabel*>("1266");
        ASSERT_NE(sample, nullptr);
        sampleText = sample->text();
        sampleBefore = sample->font().pixelSize();
        CFontSizeCombo& sizes = dialog.SizeCombo();
        int index = -1;
        for (int i = 0; i < sizes.GetCount(); ++i) {
            if (sizes.GetLBText(i) == "20") index = i;
        }
        ASSERT_GE(index, 0);
        sizes.SetCurSel(index);
        // SetCurSel does not notify the dialog, so OnItemSelChange is called by hand to rebuild
        // the sample font.
        dialog.OnItemSelChange(IDC_FONT_SIZE, index);
        sampleAfter = sample->font().pixelSize();
        d->grab().save("app_dialogs_font.png");
        for (auto* b : d->findChildren<QAbstractButton*>()) {
            if (b->objectName() == "1") b->click();
        }
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(sampleText.toStdString(), "Aaあぁアァ亜字");
    EXPECT_LT(sampleBefore, sampleAfter);
    std::string face;
    int size = 0;
    dialog.GetFont(face, size);
    EXPECT_EQ(size, 200);
    EXPECT_EQ(dialog.GetSampleFont().lfHeight, 26);
    SetDialogRunner(nullptr);
}

}  // namespace
