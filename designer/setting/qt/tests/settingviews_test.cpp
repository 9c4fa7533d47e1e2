// The question box's view offscreen, through the control's registry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "designer/setting/messagedlg.h"
#include "designer/setting/qt/settingviews.h"

namespace {

using designer::CMessageDlg;

TEST(MessageDlgView, EnterAnswersNoAndTheBoxFitsTheMessage) {
    ui::DialogRegistry registry("setting-view-test");
    designer::qt::RegisterSettingViews(registry, nullptr);
    const std::string message =
        "列 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' はフォーム "
        "または検索条件入力フォームで使用されています。\n"
        "削除してもよろしいですか？";
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle().toStdString(), "[TOLQ] Vantor");
        std::vector<std::string> texts;
        for (UINT id : CMessageDlg::kButtonIds) {
            auto* b = view->findChild<QPushButton*>(QString::number(id));
            ASSERT_NE(b, nullptr);
            texts.push_back(b->text().toStdString());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"はい(&Y)", "すべて削除(&A)", "いいえ(&N)",
                                                   "キャンセル"}));
        auto* no = view->findChild<QPushButton*>(QString::number(IDNO));
        EXPECT_TRUE(no->isDefault());
        auto* text = view->findChild<QLabel*>(QString::number(CMessageDlg::kIdcMessage));
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->minimumWidth(), CMessageDlg::TemplateGeometry().text.Width());
        view->grab().save("designer_setting_messagebox_review.png");
        checked = true;
        QTest::keyClick(view, Qt::Key_Return);
    });
    CMessageDlg dlg(&registry);
    dlg.m_strMessage = message;
    EXPECT_EQ(dlg.DoModal(), IDNO);
    EXPECT_TRUE(checked);
}

TEST(MessageDlgView, ButtonsAndEscape) {
    ui::DialogRegistry registry("setting-view-test-2");
    designer::qt::RegisterSettingViews(registry, nullptr);
    const std::pair<int, INT_PTR> cases[] = {
        {Qt::Key_Escape, IDCANCEL},
        {static_cast<int>(CMessageDlg::kIdDeleteAll), CMessageDlg::kIdDeleteAll},
        {IDYES, IDYES},
        {IDCANCEL, IDCANCEL}};
    for (const auto& [what, expected] : cases) {
        QTimer::singleShot(0, [what] {
            QWidget* view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            if (what == Qt::Key_Escape) {
                QTest::keyClick(view, Qt::Key_Escape);
            } else {
                QTest::mouseClick(view->findChild<QPushButton*>(QString::number(what)),
                                  Qt::LeftButton);
            }
        });
        CMessageDlg dlg(&registry);
        dlg.m_strMessage = "一行";
        EXPECT_EQ(dlg.DoModal(), expected) << what;
    }
}

}  // namespace
