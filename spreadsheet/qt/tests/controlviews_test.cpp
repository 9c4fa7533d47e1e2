// The control's window and its own dialogs offscreen over the real
// control: the splitter's panes, the property sheet's pages writing the
// open form, the form name dialog refusing a taken name, the import
// dialog's lists; a picture of each in the build folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "controlfixture.h"
#include "spreadsheet/qt/controlviews.h"
#include "ui/qt/qt.h"

namespace {

using ctltest::Text;

// Builds the decimal object name the views give a widget for a control id.
QString Id(UINT id) {
    return QString::number(id);
}

// The control window's splitter puts the command tree's right edge at 200 and the layout pane's
// left edge at 205, a 5-pixel bar between them. With no form open, the layout pane is disabled.
TEST(ControlWindow, PanesSitBesideTheBarAndThePictureIsKept) {
    ComPtr<IDispatch> made;
    ASSERT_EQ(CQorExcelSheetDispatch::Create(IID_IDispatch, made.put_void()), S_OK);
    ComPtr<IControlWindow> window = made.As<IControlWindow>();
    ASSERT_EQ(window->CreateControlWindow(nullptr, 1005, 0, 0, 800, 600), S_OK);
    CWnd* wnd = window->GetControlWindow();
    ASSERT_NE(wnd, nullptr);
    wnd->ShowWindow(SW_SHOW);
    CWnd* tree = wnd->GetDlgItem(exsht::kCommandTreeId);
    CWnd* layout = wnd->GetDlgItem(exsht::kLayoutPaneId);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(layout, nullptr);
    CRect t, l;
    tree->GetWindowRect(&t);
    layout->GetWindowRect(&l);
    wnd->ScreenToClient(&t);
    wnd->ScreenToClient(&l);
    EXPECT_EQ(t.right, 200);
    EXPECT_EQ(l.left, 205);
    EXPECT_FALSE(layout->IsWindowEnabled());
    QWidget* widget = ui::qt::ClientWidget(wnd);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->grab().save("spreadsheet_control_1005.png"));
    // Destroying the window leaves the control with no window to return.
    EXPECT_EQ(window->DestroyControlWindow(), S_OK);
    EXPECT_EQ(window->GetControlWindow(), nullptr);
}

class ControlViews : public ctltest::ControlTest {};

// The three pages share one property sheet over the open form. A stub container records the help
// contexts it is asked for, and it is installed in the host services so F1 in the view reaches it.
TEST_F(ControlViews, PropertySheetPagesWriteTheOpenForm) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    CQorExcelSheetPropPage general;
    COutputPropPage output;
    CBorderPropPage border;
    CPropertySheet sheet(exsht::kPropertySheetCaption, &dialogs_);
    for (CQorExcelSheetPageBase* page :
         std::initializer_list<CQorExcelSheetPageBase*>{&general, &output, &border}) {
        page->SetControl(made_.get());
        sheet.AddPage(page);
    }
    sheet.SetActivePage(0);
    struct HelpContainer final : exsht::ControlContainer {
        void PreModalDialog() override {}
        void PostModalDialog() override {}
        void FocusControl() override {}
        void Help(DWORD context) override { asked.push_back(context); }
        std::vector<DWORD> asked;
    } container;
    exsht::HostServices services = exsht::GetHostServices();
    services.container = &container;
    exsht::SetHostServices(services);
    ssqt::PropertySheetView view(sheet, nullptr);
    view.show();
    EXPECT_TRUE(view.grab().save("spreadsheet_proppage_200.png"));
    QTest::keyClick(&view, Qt::Key_F1);
    EXPECT_EQ(container.asked, std::vector<DWORD>{0x10501});
    auto* repeat = view.findChild<QLineEdit*>(Id(CQorExcelSheetPropPage::kRepeatX));
    ASSERT_NE(repeat, nullptr);
    // setText alone does not emit textEdited, so the test emits it to stand for typing. Once the
    // repeat count is 2, the header box is disabled and unchecked.
    repeat->setText("2");
    Q_EMIT repeat->textEdited("2");
    auto* header = view.findChild<QCheckBox*>(Id(CQorExcelSheetPropPage::kHeader));
    EXPECT_FALSE(header->isEnabled());
    EXPECT_FALSE(header->isChecked());

    view.Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(view.grab().save("spreadsheet_proppage_207.png"));
    view.findChild<QRadioButton*>(Id(COutputPropPage::kSave))->click();
    EXPECT_TRUE(view.findChild<QLineEdit*>(Id(COutputPropPage::kSaveBookFile))->isEnabled());
    auto* file = view.findChild<QLineEdit*>(Id(COutputPropPage::kSaveBookFile));
    file->setText("月報.xlsx");
    Q_EMIT file->textEdited("月報.xlsx");

    view.Tabs()->setCurrentIndex(2);
    view.findChild<QListWidget*>(Id(CBorderPropPage::kList))->setCurrentRow(2);
    EXPECT_TRUE(view.grab().save("spreadsheet_proppage_208.png"));
    // OK writes every page back to the open form, and the form's properties are read back to check
    // each field.
    view.findChild<QPushButton*>(Id(IDOK))->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(GetLong("RepeatX"), 2);
    EXPECT_EQ(GetLong("Header"), 0);
    EXPECT_EQ(GetLong("Output"), 3);
    EXPECT_EQ(GetText("SaveBookFilename"), "月報.xlsx");
    EXPECT_EQ(GetLong("BorderType"), 2);
}

// Q1 already has two forms, so the name "Q1" is taken. OK must leave the dialog visible and show
// exactly one message box with the name-in-use text.
TEST_F(ControlViews, FormNameDialogKeepsATakenNameOpen) {
    CFormnameDlg dlg;
    dlg.m_pSheetCmd = Ctl().Document().GetCommand("Q1");
    ASSERT_EQ(Ctl().Document().GetFormCount("Q1"), 2);
    dlg.m_strName = "Q1(3)";
    dlg.m_bTemplate = TRUE;
    ssqt::FormNameView view(dlg, nullptr);
    view.show();
    EXPECT_TRUE(view.grab().save("spreadsheet_formname_225.png"));
    auto* edit = view.findChild<QLineEdit*>(Id(CFormnameDlg::kNameEdit));
    EXPECT_EQ(edit->text(), "Q1(3)");
    edit->setText("Q1");
    Q_EMIT edit->textEdited("Q1");
    view.findChild<QPushButton*>(Id(IDOK))->click();
    EXPECT_TRUE(view.isVisible());
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, exsht::kNameInUse);
}

// The second command has an empty form list. Selecting it clears the form list and disables the
// import button, and reselecting the first command restores both.
TEST(ImportFormView, AnotherCommandEmptiesTheFormsAndDisablesImport) {
    CImportForm dlg;
    dlg.m_arCommands = {"売上", "在庫"};
    dlg.m_arForms = {{"月報", "週報"}, {}};
    ssqt::ImportFormView view(dlg, nullptr);
    view.show();
    auto* commands = view.findChild<QListWidget*>(Id(CImportForm::kCommandList));
    auto* forms = view.findChild<QListWidget*>(Id(CImportForm::kFormList));
    auto* import = view.findChild<QPushButton*>(Id(IDOK));
    commands->setCurrentRow(0);
    EXPECT_EQ(forms->count(), 2);
    forms->setCurrentRow(1);
    EXPECT_TRUE(import->isEnabled());
    EXPECT_TRUE(view.grab().save("spreadsheet_import_244.png"));
    commands->setCurrentRow(1);
    EXPECT_EQ(forms->count(), 0);
    EXPECT_FALSE(import->isEnabled());
    commands->setCurrentRow(0);
    forms->setCurrentRow(0);
    import->click();
    EXPECT_EQ(dlg.m_strCommand, "売上");
    EXPECT_EQ(dlg.m_strForm, "月報");
}

// Checks the about window's title and saves its picture.
TEST(AboutView, ShowsItsLine) {
    ssqt::AboutView view(nullptr);
    view.show();
    EXPECT_EQ(view.windowTitle(), QString::fromUtf8(exsht::kAboutCaption));
    EXPECT_TRUE(view.grab().save("spreadsheet_about_1.png"));
}

}  // namespace
