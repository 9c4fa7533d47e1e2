// The spreadsheet-form screen of the program, as `vantor` shows it on the
// walk-through's demo file (goods.db, goods.kqf): 30019 shows the real
// spreadsheet control (child 1005) over the view; a new form made through
// the new-form dialog, the control's name dialog and its property sheet
// (saved as a book); home leaves the screen; the output settings name the
// spreadsheet and that form, the command runs, and the saved .xlsx holds
// the records as the form lays them out. A picture per step is left in the
// build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "app/forms/formdialogs.h"
#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/output/appdlgs.h"
#include "app/output/outputdlgs.h"
#include "app/output/outputviews.h"
#include "app/view/vantorview.h"
#include "com/controlwindow.h"
#include "demoprogram.h"
#include "exsht/exshtctrl.h"
#include "exsht/exshtdisp.h"
#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "spreadsheet/qt/canceldlgview.h"
#include "ui/qt/qt.h"
#include "workbooktest/calc.h"
#include "workbooktest/package.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kCommand[] = "商品一覧";

class SheetFormThroughProgram : public programtest::DemoProgram {
  protected:
    SheetFormThroughProgram() : DemoProgram("sheetform") {
        ssqt::InstallSpreadsheetViews();
        app::InstallOutputViews();
    }

    // The spreadsheet control the designer's window hosts as its child 1005.
    CQorExcelSheetCtrl* Sheet() {
        IDispatch* hosted = Ctrl().neighbours().excel.Dispatch();
        auto* self = dynamic_cast<CQorExcelSheetDispatch*>(hosted);
        return self ? &self->Control() : nullptr;
    }
    QWidget* SheetWidget() {
        IDispatch* hosted = Ctrl().neighbours().excel.Dispatch();
        auto window = hosted ? ComPtr<IDispatch>(hosted).As<IControlWindow>() : nullptr;
        return window ? ui::qt::ClientWidget(window->GetControlWindow()) : nullptr;
    }
    int Screen() { return app_->GetFrameInterface()->GetScreen(); }

    static void Click(QWidget& d, int id) {
        for (auto* b : d.findChildren<QAbstractButton*>(QString::number(id))) {
            if (b->isVisible()) return b->click();
        }
        ADD_FAILURE() << "no button " << id;
    }
    // Text typed into an edit as an input method commits it.
    static void Type(QWidget& d, int id, const std::string& text) {
        auto* edit = d.findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromStdString(text));
        Q_EMIT edit->textEdited(edit->text());
    }
    void PictureAndPress(QWidget& d, const std::string& step, int id) {
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QString::fromStdString(Review(step)))) << step;
        Click(d, id);
    }
};

// The rows of the demo's 商品一覧 (id, name, price, arrived, note).
TEST_F(SheetFormThroughProgram, ANewFormMadeOnScreenTwoWritesTheRunsBook) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_NE(Sheet(), nullptr) << "child 1005";
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_EDIT_EXCEL_FORM));
    EXPECT_EQ(Screen(), app::SCREEN_SHEET_FORM);
    QWidget* widget = SheetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    Picture("1_screen2");

    const fs::path book = demo_ / "月報.xlsx";
    programtest::ModalSteps modal;
    modal.steps.push_back([&](QWidget& d) { PictureAndPress(d, "2_dlg_new", IDOK); });
    modal.steps.push_back([&](QWidget& d) {
        Type(d, CFormnameDlg::kNameEdit, "月報");
        PictureAndPress(d, "3_formname", IDOK);
    });
    modal.steps.push_back([&](QWidget& d) {
        auto* tabs = d.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        Click(d, COutputPropPage::kSave);
        Type(d, COutputPropPage::kSaveBookFile, book.string());
        PictureAndPress(d, "4_properties", IDOK);
    });
    ASSERT_TRUE(View().Execute(app::ID_NEW_FORM));
    EXPECT_TRUE(modal.steps.empty());
    // The new-form dialog, then the control's name dialog and property sheet.
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"316", "", ""}));
    std::string name;
    Sheet()->GetCurrentFormName(name);
    EXPECT_EQ(name, "月報");
    EXPECT_EQ(Sheet()->GetOutput(), OUTPUT_SAVE);
    Picture("5_new_form");

    // Home leaves the screen and forgets the open form.
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(Sheet()->HasCurrentForm());

    // The output settings name the spreadsheet and the form; the run saves
    // the book the form names.
    ASSERT_TRUE(View().Execute(app::ID_OUTPUT_APPLICATION));
    modal.steps.push_back([&](QWidget& d) {
        Click(d, app::IDC_EXCEL_USE_FORM);
        QListWidget* forms = nullptr;
        for (auto* c : d.findChildren<QListWidget*>(QString::number(app::IDC_EXCEL_FORMS))) {
            if (c->isVisible()) forms = c;
        }
        ASSERT_NE(forms, nullptr);
        const auto found = forms->findItems("月報", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        forms->setCurrentItem(found[0]);
        PictureAndPress(d, "6_output_detail", IDOK);
    });
    ASSERT_TRUE(View().Execute(app::ID_OUTPUT_DETAIL));
    EXPECT_TRUE(modal.steps.empty());
    ASSERT_TRUE(View().CanRunQuery());
    ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
    QApplication::processEvents();
    Picture("7_after_output");
    // The book holds only the run's sheet (the design's book was let go on
    // leaving the screen): the header of the template and the rows, numbers
    // as numbers.
    ASSERT_TRUE(fs::exists(book));
    const std::string names = workbooktest::Unzip(book, "xl/workbook.xml");
    EXPECT_NE(names.find("<sheet name=\"月報\" sheetId=\"1\""), std::string::npos) << names;
    EXPECT_EQ(names.find("sheetId=\"2\""), std::string::npos) << names;
    const workbooktest::SheetXml saved(book, 1);
    std::map<std::string, std::string> cells;
    for (const auto& [ref, cell] : saved.cells) {
        const std::string type = cell.attribute("t").value();
        cells[ref] = (type == "s" || type == "inlineStr" ? "" : "#") + saved.Text(ref);
    }
    const std::map<std::string, std::string> expected = {
        {"A1", "番号"},       {"B1", "品名"},       {"C1", "価格"},       {"D1", "入荷日"},
        {"E1", "備考"},       {"A2", "#1"},         {"B2", "りんご"},     {"C2", "#120.5"},
        {"D2", "2026-01-05"}, {"E2", "青森産"},     {"A3", "#2"},         {"B3", "ﾊﾞﾅﾅ"},
        {"C3", "#98"},        {"D3", "2026-02-10"}, {"A4", "#3"},         {"B4", "葡萄「巨峰」"},
        {"C4", "#1280"},      {"D4", "2026-03-15"}, {"E4", "箱入り"},     {"A5", "#4"},
        {"B5", "Lemon"},      {"C5", "#-7.25"},     {"D5", "2025-12-31"}, {"E5", "値引き"}};
    EXPECT_EQ(cells, expected);
    // Calc reads the same book alike.
    EXPECT_EQ(workbooktest::CalcCsvOf(book),
              "番号,品名,価格,入荷日,備考\n"
              "1,りんご,120.5,2026-01-05,青森産\n"
              "2,ﾊﾞﾅﾅ,98,2026-02-10,\n"
              "3,葡萄「巨峰」,1280,2026-03-15,箱入り\n"
              "4,Lemon,-7.25,2025-12-31,値引き\n");

    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The same under a virtual X server.
TEST(SheetFormThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer("SheetFormThroughProgram.*");
}

}  // namespace
