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

namespace {

// A parent that keeps the notifications of its children.
class NotifiedParent : public CWnd {
  public:
    BOOL OnControlCommand(UINT id, UINT code, CWnd*) override {
        got.emplace_back(id, code);
        return TRUE;
    }
    std::vector<std::pair<UINT, UINT>> got;
};

TEST(CellEdit, EnterAndEscapeTellTheParentAfterTheirOwnHandling) {
    designer::qt::RegisterSettingViews(ui::DialogRegistry::Of("setting-view-test"), nullptr);
    NotifiedParent parent;
    ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 1));
    designer::qt::CCellEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              CRect(4, 4, 150, 28), &parent, 1000));
    edit.SetWindowText("売上");
    edit.SelectAll();
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 2));
    QTest::keyClick(edit.Widget(), Qt::Key_Return);
    QTest::keyClick(edit.Widget(), Qt::Key_A);
    QTest::keyClick(edit.Widget(), Qt::Key_Escape);
    // Posted: nothing arrives while the edit still handles its key.
    for (const auto& [id, code] : parent.got) EXPECT_TRUE(code != 1000 && code != 1001);
    ui::DispatchPostedMessages();
    std::vector<UINT> codes;
    for (const auto& [id, code] : parent.got) {
        if (code == 1000 || code == 1001) codes.push_back(code);
        EXPECT_EQ(id, 1000u);
    }
    EXPECT_EQ(codes, (std::vector<UINT>{1000, 1001}));
    EXPECT_EQ(edit.Text(), "a");
}

}  // namespace
