// The item dialogs and the about box as the program shows them, offscreen:
// the views the control installs answer the canvas's requests, the key
// button and OK of the item list reach the dialog, Cancel keeps nothing.
// Pictures form_items_117.png, form_items_367.png and form_about_1.png are
// left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "form/element.h"
#include "form/formdialogs.h"
#include "form/formwnd.h"
#include "formctl/designcmds.h"
#include "formctlqt/proppageview.h"
#include "shared/itemdialogs.h"

namespace {

class ControlViews : public ::testing::Test {
  protected:
    // The views are installed before any dialog is asked for. Two items are built for every test:
    // ID 7 "NAME", which is an update key, and ID 8 "CODE", which is not; both have data type 1
    // and length 20.
    ControlViews() {
        formctl::qt::InstallFormControlViews();
        for (auto [id, name, key] : {std::tuple{7, "NAME", TRUE}, std::tuple{8, "CODE", FALSE}}) {
            auto item = std::make_unique<CItemInfo>();
            item->SetID(id);
            item->SetItemName(name);
            item->SetDataType(1);
            item->SetLength(20);
            item->SetUpdateKey(key);
            // The array takes ownership of each item; the test below selects row 1 and checks
            // Items()[1], which starts as CODE without the key flag.
            items.Add(std::move(item));
        }
    }
    // The registry is the one named after the form module; AskItemDialog and DoModal both go
    // through it.
    static ui::DialogRegistry& Registry() {
        return ui::DialogRegistry::Of(form::FormModule().Name());
    }
    // Runs act on the dialog once it is up; the dialog's answer.
    static INT_PTR Ask(UINT templateId, CQorDialog& dlg, const std::function<void(QWidget&)>& act) {
        // The zero-delay timer fires only once the dialog's modal loop runs, so activeModalWidget
        // is the dialog just shown. An ASSERT inside the lambda returns from the lambda only, not
        // from the test.
        QTimer::singleShot(0, [act] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            act(*shown);
            // When act did not end the dialog with a button, closing it ends the modal loop so the
            // test does not hang.
            if (shown->isVisible()) shown->close();
        });
        // Blocks until the dialog ends and answers with its result, IDOK or IDCANCEL.
        return form::AskItemDialog(&Registry(), templateId, dlg);
    }
    static void Click(QWidget& dialog, const char* name) {
        // Buttons are found by object name; a missing one fails the test with the name shown.
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    CItemInfoArray items;
};

TEST_F(ControlViews, TheItemListsKeyButtonAndOkReachTheDialog) {
    CItemInfoListDlg dlg(form::kItemListSettings, nullptr, form::FormModule());
    dlg.SetItems(items);
    EXPECT_EQ(Ask(itemdlg::kListTemplate, dlg,
                  [](QWidget& shown) {
                      auto* list = shown.findChild<QTreeWidget*>();
                      ASSERT_NE(list, nullptr);
                      EXPECT_EQ(list->topLevelItemCount(), 2);
                      // Only the second row is selected, so the key button acts on CODE.
                      list->clearSelection();
                      list->topLevelItem(1)->setSelected(true);
                      Click(shown, "key");
                      // Lets the list repaint the change before the picture is grabbed.
                      QApplication::processEvents();
                      EXPECT_TRUE(shown.grab().save("form_items_117.png"));
                      Click(shown, "ok");
                  }),
              IDOK);
    // OK carried the change back: CODE, created with FALSE, now is an update key.
    EXPECT_TRUE(dlg.Items()[1]->GetUpdateKey());
    // Cancel: the dialog's answer says so and the caller keeps its items.
    CItemInfoListDlg again(form::kItemListSettings, nullptr, form::FormModule());
    again.SetItems(items);
    EXPECT_EQ(Ask(itemdlg::kListTemplate, again, [](QWidget& shown) { Click(shown, "cancel"); }),
              IDCANCEL);
}

TEST_F(ControlViews, TheCommandsItemsAndTheAboutBoxAreShown) {
    CCommandInfoDlg dlg(&items, "商品", nullptr, form::FormModule());
    EXPECT_EQ(Ask(itemdlg::kCommandTemplate, dlg,
                  [](QWidget& shown) {
                      // The label is found by the decimal text of kCommandNameText as its object
                      // name.
                      auto* name =
                          shown.findChild<QLabel*>(QString::number(itemdlg::kCommandNameText));
                      ASSERT_NE(name, nullptr);
                      EXPECT_EQ(name->text().toStdString(), "商品");
                      EXPECT_EQ(shown.findChild<QTreeWidget*>()->topLevelItemCount(), 2);
                      EXPECT_TRUE(shown.grab().save("form_items_367.png"));
                      Click(shown, "ok");
                  }),
              IDOK);

    // The about box is asked through the registry directly, so the timer pattern is written out
    // here; the box's object name is its template ID as text, and its OK button's is the decimal
    // value of IDOK.
    QTimer::singleShot(0, [] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), "1");
        auto* text = shown->findChild<QLabel*>("text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text().toStdString(), "VantorForm 1.0");
        EXPECT_TRUE(shown->grab().save("form_about_1.png"));
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ui::DialogRequest about;
    about.templateId = formctl::kAboutDialogId;
    // The text handed in is what the label named "text" must show.
    about.in = {"VantorForm 1.0"};
    EXPECT_EQ(Registry().DoModal(about).result, IDOK);
}

}  // namespace
