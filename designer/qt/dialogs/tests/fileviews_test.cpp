// The control's file and password dialogs as views of its registry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "designer/files/commandfiles.h"
#include "designer/qt/controldialogs.h"
#include "designer/qt/fileviews.h"
#include "designer/strings.h"

namespace {

using designer::qt::FileDialogFor;

// Each case is a request as the control sends it: the mode, the filter string, the default suffix,
// the path and the dialog flags as decimal text. FileDialogFor turns it into a model;
// "/tmp/q/a.kqf" splits into folder "/tmp/q" and name "a.kqf", while a bare "new.kqf" leaves the
// folder empty. Every pattern in the expected filters also appears in upper case, and "*.*"
// appears as "*".
TEST(FileView, TheRequestOfTheControlBecomesTheDialog) {
    const std::string open = designer::ControlString(designer::kIdsOpenFilter);
    const std::string save = designer::ControlString(designer::kIdsSaveFilter);
    // The save case passes these flags, and OFN_HIDEREADONLY among them is what removes the
    // read-only box; the open case passes "0" and gets the box.
    const DWORD hidden = designer::OFN_EXPLORER | designer::OFN_HIDEREADONLY;
    struct Case {
        const char* name;
        ui::DialogRequest request;
        bool open;
        std::vector<std::string> filters;
        std::string folder, file;
        bool readOnlyBox;
    } cases[] = {
        {"open with the read-only box",
         {designer::kIddFileDialog, {"open", open, "kqf", "/tmp/q/a.kqf", "0"}},
         true,
         {"Vantor コマンドファイル(*.kqf) (*.kqf *.KQF)",
          "Vantor マクロファイル(*.vmq) (*.vmq *.VMQ)", "すべてのﾌｧｲﾙ (*.*) (*)"},
         "/tmp/q",
         "a.kqf",
         true},
        {"save, a bare name",
         {designer::kIddFileDialog, {"save", save, "kqf", "new.kqf", std::to_string(hidden)}},
         false,
         {"Vantor コマンドファイル(*.kqf) (*.kqf *.KQF)", "すべてのﾌｧｲﾙ (*.*) (*)"},
         "",
         "new.kqf",
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const FileDialogModel m = FileDialogFor(k.request);
        EXPECT_EQ(m.open, k.open);
        EXPECT_EQ(m.filters, k.filters);
        EXPECT_EQ(m.defaultSuffix, "kqf");
        EXPECT_EQ(m.folder, k.folder);
        EXPECT_EQ(m.fileName, k.file);
        // Neither case expects an overwrite prompt, not even the save.
        EXPECT_FALSE(m.overwritePrompt);
        // ASSERT rather than EXPECT, so that controls[0] is read only when it exists.
        ASSERT_EQ(m.controls.size(), k.readOnlyBox ? 1u : 0u);
        if (k.readOnlyBox) EXPECT_EQ(m.controls[0].text, "読み取り専用ファイルとして開く(&R)");
    }
}

// Typed, then OK or Cancel, through the registry the control asks.
TEST(PasswordView, AnswersWithWhatWasTyped) {
    // ControlDialogs registers its views over this widget; Fill then puts the registry into n,
    // whose dialogs member DoModal takes below.
    QWidget control;
    designer::qt::ControlDialogs dialogs(&control);
    designer::Neighbours n;
    dialogs.Fill(n);
    ASSERT_TRUE(designer::qt::ControlDialogRegistry().HasView(designer::kIddPassword));
    ASSERT_TRUE(designer::qt::ControlDialogRegistry().HasView(designer::kIddFileDialog));
    bool pictured = false;
    // Two passes over the same registry: the first presses OK and the second Cancel.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // The single shot is queued before DoModal and runs once the modal loop pumps events, so
        // the active modal widget is then the password view.
        QTimer::singleShot(0, [&] {
            QWidget* view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->windowTitle().toStdString(), "パスワードを入力してください");
            // Controls are found by their numeric id as object name: "1002" is the edit, and "1"
            // and "2" are the OK and Cancel buttons.
            auto* edit = view->findChild<QLineEdit*>("1002");
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            QTest::keyClicks(edit, "Secret");
            // The picture is taken only on the first pass.
            if (!pictured) {
                EXPECT_TRUE(view->grab().save("designer_password_320.png"));
                pictured = true;
            }
            QTest::mouseClick(view->findChild<QPushButton*>(ok ? "1" : "2"), Qt::LeftButton);
        });
        designer::CPasswordDlg dlg;
        EXPECT_EQ(dlg.DoModal(n.dialogs), ok ? IDOK : IDCANCEL);
        // Cancel leaves the password empty even though "Secret" was typed.
        EXPECT_EQ(dlg.password, ok ? "Secret" : "");
    }
}

// The file dialog shows the read-only box when asked, answers IDCANCEL when
// cancelled and leaves the focus with the control.
TEST(FileView, ShownOverTheControl) {
    QWidget control;
    // A strong focus policy and a shown window let the control hold the focus, which the last
    // check expects to find back on it.
    control.setFocusPolicy(Qt::StrongFocus);
    control.resize(400, 300);
    control.show();
    designer::qt::ControlDialogs dialogs(&control);
    bool seenBox = false;
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        // Control 1040 is looked for from inside the modal loop, since the view only exists while
        // it runs.
        seenBox = view->findChild<QWidget*>("1040") != nullptr;
        view->resize(640, 420);
        EXPECT_TRUE(view->grab().save("designer_file_1536.png"));
        // Escape cancels the view, which the registry answers as IDCANCEL.
        QTest::keyClick(view, Qt::Key_Escape);
    });
    const ui::DialogAnswer a = designer::qt::ControlDialogRegistry().DoModal(
        {designer::kIddFileDialog,
         {"open", designer::ControlString(designer::kIdsOpenFilter), "kqf", "", "0"}});
    EXPECT_EQ(a.result, IDCANCEL);
    EXPECT_TRUE(seenBox);
    EXPECT_EQ(control.window()->focusWidget(), &control);
}

}  // namespace
