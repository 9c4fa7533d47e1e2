// The password dialogs: the change dialog's rules without a display, the
// limit of sixteen characters and the tool tips on the Qt views.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "dialogs/passworddlg.h"
#include "dialogs/qtviews.h"
#include "ui/module.h"
#include "ui/msgbox.h"

namespace {

// Expected texts, compared whole with the message the dialog shows.
const std::string kOldWrong = "古いパスワードが違います。";
const std::string kNoMatch =
    "新しいパスワードを確認できませんでした。\n新しいパスワードと確認入力パスワードを一致させ"
    "てください。";

// Runs without a display: the scripted runner plays each case in place of a shown dialog.
TEST(ModifyPassword, ChecksTheOldPasswordThenTheConfirmation) {
    struct Case {
        const char* what;
        std::string current, old, fresh, confirm;
        std::optional<std::string> message;  // none: the dialog closes with OK
        // The control expected to hold the focus after a refusal; 0 where the dialog closes.
        int focus;
    };
    const Case cases[] = {
        {"right", "secret", "secret", "new-one", "new-one", std::nullopt, 0},
        {"old wrong", "secret", "Secret", "new-one", "new-one", kOldWrong, IDC_OLD_PASSWORD},
        {"mismatch", "secret", "secret", "new-one", "new-two", kNoMatch, IDC_CONFIRM_PASSWORD},
        {"none set", "", "", "first", "first", std::nullopt, 0},
        {"none set, mismatch", "", "", "first", "frist", kNoMatch, IDC_CONFIRM_PASSWORD},
        // What is beyond sixteen characters does not count.
        {"cut at 16", "0123456789abcdef", "0123456789abcdefXYZ", "n", "n", std::nullopt, 0},
    };
    // The scripted boxes record every message; each case clears them so it counts only its own.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes->Clear();
        // A fresh runner per case keeps one case's script from running for the next.
        auto runner = std::make_shared<ScriptedDialogRunner>();
        SetDialogRunner(runner);
        CModifyPasswordDlg dialog(c.current);
        bool oldEnabled = true;
        // Types the three fields and presses OK; a refusal leaves the dialog open, so the script
        // checks the focus and cancels, which makes DoModal return IDCANCEL.
        runner->Script([&](CQorModal& d) {
            oldEnabled = d.Item(IDC_OLD_PASSWORD).enabled;
            d.OnItemText(IDC_OLD_PASSWORD, c.old);
            d.OnItemText(IDC_NEW_PASSWORD, c.fresh);
            d.OnItemText(IDC_CONFIRM_PASSWORD, c.confirm);
            d.OnOK();
            if (!d.IsEnded()) {
                EXPECT_EQ(d.GetFocusId(), c.focus);
                d.OnCancel();
            }
        });
        const INT_PTR result = dialog.DoModal();
        // The old password field is enabled only when a current password exists.
        EXPECT_EQ(oldEnabled, !c.current.empty());
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes->Shown().size(), 1u);
            EXPECT_EQ(boxes->Shown()[0].text, *c.message);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes->Shown().empty());
            EXPECT_EQ(dialog.GetNewPassword(), c.fresh);
        }
    }
    // Resets both backends so later tests do not use this test's scripts.
    SetDialogRunner(nullptr);
    ui::SetMessageBoxBackend(nullptr);
}

// The first button with that object name, or nullptr when none has it.
QAbstractButton* ButtonNamed(QWidget* dialog, const char* name) {
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

TEST(ModifyPassword, OnScreenNoSeventeenthCharacterAndTheTips) {
    InstallQtDialogs();
    ProgramModule().AddString(IDC_NEW_PASSWORD, "新しいパスワードを入力します\n新しいパスワード");
    CModifyPasswordDlg dialog("");
    std::vector<std::string> typed;
    QString tip;
    bool oldEnabled = true;
    // A zero-delay timer fires inside DoModal's event loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* old = d->findChild<QLineEdit*>("1089");
        ASSERT_NE(old, nullptr);
        oldEnabled = old->isEnabled();
        for (const char* name : {"1087", "1040"}) {
            auto* edit = d->findChild<QLineEdit*>(name);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            // Nineteen characters are typed into each field; sixteen are expected to remain.
            QTest::keyClicks(edit, "abcdefghijklmnopqrs");
            typed.push_back(edit->text().toStdString());
        }
        tip = d->findChild<QLineEdit*>("1087")->toolTip();
        d->grab().save("app_dialogs_modify_password.png");
        // Clicking the button named "1" ends the dialog; the assertion below expects IDOK.
        ButtonNamed(d, "1")->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Constructed with an empty password, so the old password field is off.
    EXPECT_FALSE(oldEnabled);
    EXPECT_EQ(typed, (std::vector<std::string>{"abcdefghijklmnop", "abcdefghijklmnop"}));
    EXPECT_EQ(dialog.GetNewPassword(), "abcdefghijklmnop");
    // The tip is the part after the newline of the string added above.
    EXPECT_EQ(tip.toStdString(), "新しいパスワード");
    SetDialogRunner(nullptr);
}

TEST(Password, OnScreenTheTypedPasswordComesBack) {
    InstallQtDialogs();
    CPasswordDlg dialog;
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        auto* edit = d->findChild<QLineEdit*>("1096");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, "pass ");
        // The character goes in as the key event's text with no key code.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("語"),
                            Qt::NoModifier);
        d->grab().save("app_dialogs_password.png");
        ButtonNamed(d, "1")->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title.toStdString(), "パスワードを入力してください");
    // The trailing space survives, so this dialog does not trim what was typed.
    EXPECT_EQ(dialog.m_strPassword, "pass 語");
    // Cancel keeps nothing.
    CPasswordDlg again;
    // The button named "2" ends the dialog with IDCANCEL, and the password stays empty.
    QTimer::singleShot(0, [&] { ButtonNamed(QApplication::activeModalWidget(), "2")->click(); });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(again.m_strPassword, "");
    SetDialogRunner(nullptr);
}

}  // namespace
