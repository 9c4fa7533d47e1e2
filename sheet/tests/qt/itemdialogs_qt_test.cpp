// The item dialogs opened from the grid on Qt, offscreen: OK writes the
// settings to the result set and Cancel nothing, F1 reaches the grid as one
// help request with the dialog's context, and a picture of each dialog by
// mode for review (item_dialog_<mode>.png and the others in the build
// folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "controlfixture.h"
#include "shared/qordialog.h"
#include "sheetqt/itemdialogs.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

// The grid, noting the help requests that reach it.
class HelpGrid : public CVantorSheetCtrl {
  public:
    std::vector<UINT_PTR> help;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP) help.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
        return CVantorSheetCtrl::WindowProc(message, wParam, lParam);
    }
};

struct DialogGrid : sheettest::SheetFixture {
    HelpGrid* grid = nullptr;
    explicit DialogGrid(SHORT mode) {
        ui::qt::Install();
        sheet::InstallItemDialogs();
        auto g = std::make_unique<HelpGrid>();
        grid = g.get();
        ctrl = std::move(g);
        EXPECT_TRUE(ctrl->Create(WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        host = nullptr;
        Staff(4);
        ShowResult();
        ctrl->SetSQLMode(mode);
    }
    ~DialogGrid() {
        sheet::SetItemDialogProbe(nullptr);
        sheet::SetItemDialogs(nullptr);
    }
    SHORT Ime(LONG col) {
        SHORT ime = -1;
        result->GetColumnIME(col, &ime);
        return ime;
    }
};

// Takes the picture, presses F1, picks input mode 6 where the dialog offers
// it, then presses the button.
void Probe(const std::string& png, const char* button) {
    sheet::SetItemDialogProbe([png, button](QDialog& d) {
        EXPECT_TRUE(d.grab().save(QString::fromStdString(png)));
        QTest::keyClick(&d, Qt::Key_F1);
        for (QComboBox* c : d.findChildren<QComboBox*>()) {
            if (c->isVisible() && c->count() == 8) {
                c->setCurrentIndex(6);
                Q_EMIT c->activated(6);
            }
        }
        QPushButton* b = d.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

TEST(ItemDialogsQt, OkWritesTheSettingsAndCancelNothing) {
    for (SHORT mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        DialogGrid g(mode);
        g.ctrl->SetCurrentPos(1, 0);
        const bool ime = mode != 5;
        Probe("item_dialog_" + std::to_string(mode) + ".png", "cancel");
        g.ctrl->ShowColumnItem();
        EXPECT_EQ(g.Ime(1), 0);
        Probe("item_list_dialog_" + std::to_string(mode) + ".png", "ok");
        g.ctrl->ShowColumnItemList();
        EXPECT_EQ(g.Ime(0), ime ? 6 : 0);  // the first row is selected
        Probe("item_dialog_" + std::to_string(mode) + ".png", "ok");
        g.ctrl->ShowColumnItem();
        EXPECT_EQ(g.Ime(1), ime ? 6 : 0);
        Probe("command_items.png", "ok");
        g.ctrl->ShowCommandItemList();
        EXPECT_EQ(g.grid->help, (std::vector<UINT_PTR>{66305, 66306, 66305, 66304}));
    }
}

// Runs check on the dialog the grid opens next, then cancels or closes it.
void Check(std::function<void(QDialog&)> check) {
    sheet::SetItemDialogProbe([check](QDialog& d) {
        check(d);
        QPushButton* b = d.findChild<QPushButton*>("cancel");
        if (!b) b = d.findChild<QPushButton*>("ok");
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

QImage IconOf(const QTreeWidget& list, int row) {
    return list.topLevelItem(row)->icon(0).pixmap(16, 16).toImage();
}

// Every label with a mnemonic names the field it leads to (else "(&V)" shows
// as it is written), a list shows all its columns without scrolling, and
// every choice offers its entries.
TEST(ItemDialogsQt, LabelsLeadToTheirFieldsAndListsShowEveryColumn) {
    for (SHORT mode : {0, 2, 5}) {
        SCOPED_TRACE(mode);
        DialogGrid g(mode);
        g.ctrl->SetCurrentPos(1, 0);
        const auto check = [](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) {
                if (l->isVisible() && l->text().contains("(&")) {
                    EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString();
                }
            }
            for (QTreeWidget* list : d.findChildren<QTreeWidget*>()) {
                EXPECT_LE(list->header()->length(), list->viewport()->width());
            }
            // A choice shows its entries; the bulk-update operator's first
            // entry, no operator, is an empty text.
            for (QComboBox* choice : d.findChildren<QComboBox*>()) {
                if (choice->isVisible()) EXPECT_GT(choice->count(), 1);
            }
        };
        Check(check);
        g.ctrl->ShowColumnItem();
        Check(check);
        g.ctrl->ShowColumnItemList();
        Check(check);
        g.ctrl->ShowCommandItemList();
    }
}

// The item list's key and the command items' type pictures are numbered
// alike but are different pictures: a text column shows no key.
TEST(ItemDialogsQt, TypePicturesAreNotTheKeyAndPenPictures) {
    DialogGrid g(2);
    LONG ok = 0;
    g.result->SetColumnUpdateKey(0, TRUE, &ok);
    QImage key;
    Check([&](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        key = IconOf(*list, 0);
        EXPECT_NE(key, IconOf(*list, 1));
    });
    g.ctrl->ShowColumnItemList();
    ASSERT_FALSE(key.isNull());
    Check([&](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            EXPECT_NE(IconOf(*list, row), key) << row;
        }
        // NAME (single-byte text) and KANA differ from ID (a number).
        EXPECT_NE(IconOf(*list, 1), IconOf(*list, 0));
    });
    g.ctrl->ShowCommandItemList();
}

}  // namespace
