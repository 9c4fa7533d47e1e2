// The search history's window in the control's window, offscreen, over
// real result sets: the comment dialog on Qt, the list, the position label,
// the toolbar's sort and delete, ShowHistory, and F1 through the control
// window. Pictures of the window and the comment dialog for review.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>

#include "designer/qt/controldialogs.h"
#include "designer/strings.h"
#include "designerqt/ctlwidget.h"
#include "designerqt/historywnd.h"
#include "resultfixtures.h"
#include "sheet/sheetctrl.h"
#include "testsupport/tempfolder.h"
#include "ui/help.h"

namespace {

using resulttest::Add;
using resulttest::Cell;
using resulttest::MakeResult;

// Review pictures go into the current working directory under the given name.
std::string Picture(const char* name) {
    return (std::filesystem::current_path() / name).string();
}

class HistoryWindow : public ::testing::Test {
  protected:
    // The Qt dialogs fill what the widget is given before CreateControl runs, so the dialogs the
    // control opens, such as AddHistory's comment dialog, are the Qt ones.
    HistoryWindow() : dialogs_(&widget_) {
        dialogs_.Fill(widget_.Given());
        widget_.resize(800, 500);
        EXPECT_TRUE(widget_.CreateControl());
        widget_.show();
        ctrl().GetVantorDataPtr(&data_);
        // dynamic_cast gives null if the history window is not the Qt one; every test asserts on
        // this first.
        wnd_ = dynamic_cast<designerqt::HistoryWnd*>(widget_.Window()->History());
    }

    designer::CVantorCtrl& ctrl() { return widget_.Control(); }

    // The live result: the rows given, a number and a name each.
    ComPtr<IQueryData> Live(const std::vector<std::pair<std::string, std::string>>& rows) {
        // Column 1 is NAME, the column Shown reads.
        auto result = MakeResult(DB_DB2, {{"CODE"}, {"NAME", 1, 20}});
        for (const auto& [code, name] : rows) Add(result.get(), {code, name});
        LONG set = FALSE;
        // As the control's query data, this result is the live one that AddHistory copies.
        data_->SetQueryData(result.get(), &set);
        return result;
    }

    // AddHistory with the comment dialog answered on Qt: the comment typed
    // over the one offered, then OK, or Cancel.
    LONG AddHistory(const std::string& comment, bool ok = true,
                    std::function<void(QWidget*)> look = {}) {
        // The comment dialog is modal and blocks AddHistory; the zero-delay timer fires inside the
        // dialog's own event loop once it is up, so the references captured here are still valid.
        QTimer::singleShot(0, [&] {
            QWidget* view = QApplication::activeModalWidget();
            // An ASSERT here leaves only this lambda, not the test.
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->windowTitle().toStdString(), "履歴の追加");
            // The dialog's widgets are found by object names holding their ids: the comment edit,
            // then "1" for OK and "2" for Cancel.
            auto* edit = view->findChild<QLineEdit*>("1126");
            ASSERT_NE(edit, nullptr);
            // Selecting all first makes the typed comment replace the offered one rather than add
            // to it.
            edit->selectAll();
            edit->insert(QString::fromStdString(comment));
            // look runs while the dialog is still open, so it can grab the dialog's picture.
            if (look) look(view);
            view->findChild<QPushButton*>(ok ? "1" : "2")->click();
        });
        LONG added = -1;
        EXPECT_EQ(ctrl().AddHistory(&added), S_OK);
        return added;
    }

    QAction* Tool(UINT command) {
        // Toolbar actions are named by their command number.
        return wnd_->Tools()->findChild<QAction*>(QString::number(command));
    }
    // The first column of the history grid's shown result.
    std::string Shown(LONG record) {
        ComPtr<IDispatch> made;
        ctrl().history()->data()->GetQueryData(made.put());
        auto shown = made.As<IQueryData>();
        return shown ? Cell(shown.get(), record, 1) : "<none>";
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < wnd_->List()->count(); ++i) {
            items.push_back(wnd_->List()->itemText(i).toStdString());
        }
        return items;
    }
    void Choose(int index) {
        // setCurrentIndex alone does not emit activated, so it is emitted by hand, as a user's
        // pick would.
        wnd_->List()->setCurrentIndex(index);
        Q_EMIT wnd_->List()->activated(index);
    }

    designerqt::VantorCtlWidget widget_;
    designer::qt::ControlDialogs dialogs_;
    ComPtr<IVantorData> data_;
    designerqt::HistoryWnd* wnd_ = nullptr;
};

TEST_F(HistoryWindow, KeepsResultsAndShowsTheChosenOneInItsOwnGrid) {
    ASSERT_NE(wnd_, nullptr);
    EXPECT_EQ(wnd_->objectName(), "189");
    EXPECT_EQ(wnd_->windowTitle().toStdString(), "検索履歴");
    EXPECT_EQ(wnd_->GridControl().GetDlgCtrlID(), 0);  // hosted by the window's own widget
    LONG shown = -1;
    ctrl().ShowHistory(&shown);
    // ShowHistory reports TRUE even when there is nothing to show and the window stays hidden.
    EXPECT_EQ(shown, TRUE);
    EXPECT_FALSE(wnd_->isVisible());  // no entries: nothing to show

    Live({{"1", "鈴木"}, {"2", "佐藤"}, {"3", "高橋"}});
    EXPECT_EQ(AddHistory("一回目", true,
                         [](QWidget* view) {
                             QApplication::processEvents();
                             view->grab().save(QString::fromStdString(
                                 Picture("designer_addhistory_194_review.png")));
                         }),
              TRUE);
    EXPECT_EQ(Items(), (std::vector<std::string>{"一回目"}));
    EXPECT_EQ(wnd_->List()->currentIndex(), 0);
    // The position label reads current record over row count: the first of the three rows.
    EXPECT_EQ(wnd_->Position()->text().toStdString(), "1/3");
    EXPECT_EQ(wnd_->GridControl().GetRowCount(), 3);
    // Adding an entry fills the list and the grid but does not show the window.
    EXPECT_FALSE(wnd_->isVisible());

    // The comment dialog's cancel keeps nothing.
    EXPECT_EQ(AddHistory("取り消し", false), FALSE);
    LONG count = 0;
    ctrl().GetHistoryCount(&count);
    EXPECT_EQ(count, 1);

    // A second entry keeps the first shown; the live result's later change
    // does not reach the copy.
    auto live = Live({{"9", "伊藤"}});
    EXPECT_EQ(AddHistory("二回目"), TRUE);
    // The live result changes after the copy; Choose(1) below must still show 伊藤, not 変更.
    resulttest::Set(live.get(), 0, 1, "変更");
    EXPECT_EQ(Items(), (std::vector<std::string>{"一回目", "二回目"}));
    EXPECT_EQ(wnd_->List()->currentIndex(), 0);
    EXPECT_EQ(Shown(0), "鈴木");
    Choose(1);
    EXPECT_EQ(Shown(0), "伊藤");
    EXPECT_EQ(wnd_->Position()->text().toStdString(), "1/1");

    // With entries present, each ShowHistory toggles the window: shown, hidden, shown;
    // IsVisibleHistory agrees each time.
    for (const bool visible : {true, false, true}) {
        ctrl().ShowHistory(&shown);
        EXPECT_EQ(wnd_->isVisible(), visible);
        LONG asked = -1;
        ctrl().IsVisibleHistory(&asked);
        EXPECT_EQ(asked, visible ? TRUE : FALSE);
    }
    Choose(0);
    QApplication::processEvents();
    wnd_->grab().save(QString::fromStdString(Picture("designer_history_189_review.png")));
}

// Sorting from the toolbar keeps the grid on the record index, whichever
// record is there after the sort.
TEST_F(HistoryWindow, SortingKeepsTheRecordIndex) {
    ASSERT_NE(wnd_, nullptr);
    Live({{"2", "佐藤"}, {"1", "鈴木"}, {"3", "高橋"}});
    ASSERT_EQ(AddHistory("並べ替え"), TRUE);
    ComPtr<IDispatch> made;
    ctrl().history()->data()->GetQueryData(made.put());
    auto kept = made.As<IQueryData>();
    ASSERT_TRUE(kept);
    // The current column is CODE, so the sorts order by code: ascending gives codes 1, 2, 3, which
    // are 鈴木, 佐藤, 高橋; descending gives 3, 2, 1.
    kept->put_CurrentColumn(0);
    kept->put_CurrentRecord(1);
    struct Case {
        UINT command;
        std::vector<std::string> names;
    } cases[] = {
        {designer::kIdHistorySortAscending, {"鈴木", "佐藤", "高橋"}},
        {designer::kIdHistorySortDescending, {"高橋", "佐藤", "鈴木"}},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the command being tested.
        SCOPED_TRACE(c.command);
        ASSERT_NE(Tool(c.command), nullptr);
        Tool(c.command)->trigger();
        EXPECT_EQ((std::vector<std::string>{Shown(0), Shown(1), Shown(2)}), c.names);
        LONG record = -1;
        kept->get_CurrentRecord(&record);
        EXPECT_EQ(record, 1);
        EXPECT_EQ(wnd_->GridControl().GetRowCount(), 3);
    }
}

TEST_F(HistoryWindow, DeletingFollowsWithTheNextEntryAndTheLastHidesTheWindow) {
    ASSERT_NE(wnd_, nullptr);
    for (const char* name : {"一", "二", "三"}) {
        Live({{"1", name}});
        ASSERT_EQ(AddHistory(name), TRUE);
    }
    LONG shown = FALSE;
    ctrl().ShowHistory(&shown);
    ASSERT_TRUE(wnd_->isVisible());
    // Deleting the middle entry lets the next one, 三, take its place at index 1; deleting that
    // last entry then falls back to index 0, 一.
    Choose(1);
    QAction* remove = Tool(designer::kIdHistoryDelete);
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(Items(), (std::vector<std::string>{"一", "三"}));
    EXPECT_EQ(wnd_->List()->currentIndex(), 1);
    EXPECT_EQ(Shown(0), "三");
    remove->trigger();
    EXPECT_EQ(wnd_->List()->currentIndex(), 0);
    EXPECT_EQ(Shown(0), "一");
    EXPECT_TRUE(wnd_->isVisible());
    // Removing the only entry left empties the list, the position label and the grid, hides the
    // window and brings the count to zero.
    remove->trigger();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(wnd_->List()->currentIndex(), -1);
    EXPECT_EQ(wnd_->Position()->text().toStdString(), "");
    EXPECT_EQ(Shown(0), "<none>");
    EXPECT_EQ(wnd_->GridControl().GetRowCount(), 0);
    EXPECT_FALSE(wnd_->isVisible());
    LONG count = -1;
    ctrl().GetHistoryCount(&count);
    EXPECT_EQ(count, 0);
}

// The toolbar's tooltips are the strings' part after the line break; F1
// asks the control window for the window's help context.
TEST_F(HistoryWindow, TooltipsAndHelp) {
    ASSERT_NE(wnd_, nullptr);
    // The expected tips are the part after the line break in each command's string.
    const std::pair<UINT, const char*> tips[] = {{designer::kIdHistorySortAscending, "昇順"},
                                                 {designer::kIdHistorySortDescending, "降順"},
                                                 {designer::kIdHistoryDelete, "削除"}};
    for (const auto& [command, tip] : tips) {
        ASSERT_NE(Tool(command), nullptr);
        EXPECT_EQ(Tool(command)->toolTip().toStdString(), tip);
        EXPECT_FALSE(Tool(command)->icon().isNull());
    }
    // The recording backend keeps the paths it is asked to open instead of showing them; the page
    // is written into a temporary folder so F1's lookup finds a file there.
    auto help = std::make_shared<ui::RecordingHelp>();
    ui::SetHelpBackend(help);
    testsupport::TempFolder pages;
    std::ofstream(pages.path() / "66060.html") << "<p>";
    ui::SetHelpFolder(pages.path().string());
    QTest::keyClick(wnd_, Qt::Key_F1);
    // Backend and folder are reset at once so later tests see neither.
    ui::SetHelpFolder("");
    ui::SetHelpBackend(nullptr);
    ASSERT_EQ(help->Opened().size(), 1u);
    // Exactly one page is opened, and it is the one in the temporary folder.
    EXPECT_EQ(help->Opened()[0], (pages.path() / "66060.html").string());
}

}  // namespace
