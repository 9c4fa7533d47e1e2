// The control's dialog members: the container told before and after each
// dialog and asked for the focus, the first cell made current where the
// dialog is of a cell, and the record changed only on OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgscript.h"
#include "exsht/exshtctrl.h"
#include "spreadsheet/dialogs/styledlgs.h"

namespace {

// Keeps each container notice in order as a string, so a case can compare the whole sequence at
// once; Help is accepted but not recorded.
class RecordingContainer final : public exsht::ControlContainer {
  public:
    void PreModalDialog() override { events.push_back("pre"); }
    void PostModalDialog() override { events.push_back("post"); }
    void FocusControl() override { events.push_back("focus"); }
    void Help(DWORD) override {}
    std::vector<std::string> events;
};

// Records the dialog between the notices, with the current cell it saw.
class Dialogs final : public ui::DialogProvider {
  public:
    Dialogs(RecordingContainer& c, CExcelHelper& h) : container(c), helper(h) {}
    // Logs the template id with the current cell as the dialog sees it, or "-" when that cell is
    // not a string, so the log shows whether the control moved the cell before showing the dialog;
    // act, when set, edits the model the way a user would before the stored result is answered.
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        const VARIANT& cell = helper.m_varCurrentCell;
        container.events.push_back("dialog " + std::to_string(request.templateId) + " " +
                                   (cell.vt == VT_BSTR ? cell.bstrVal.str() : std::string("-")));
        if (act && request.model) act(*request.model);
        ui::DialogAnswer a;
        a.result = result;
        return a;
    }
    RecordingContainer& container;
    CExcelHelper& helper;
    // Cancel unless a case sets otherwise, so a dialog that is not expected to change anything
    // changes nothing.
    INT_PTR result = IDCANCEL;
    std::function<void(ui::DialogModel&)> act;
};

TEST(ControlDialogs, EachRunsBetweenTheContainersNoticesAndChangesTheRecordOnlyOnOk) {
    CQorExcelSheetCtrl ctrl;
    RecordingContainer container;
    ctrl.SetContainer(&container);
    // The provider reads the same helper the control uses, so it sees the current cell the control
    // set before the dialog.
    Dialogs dialogs(container, ctrl.Excel());
    ctrl.Excel().SetDialogProvider(&dialogs);

    CSheetFmt fmt;
    CCellFont font;
    CAlignment align;
    CFormatNumber format;
    CBorderSet borders;
    CPattern pattern;
    struct Case {
        const char* member;
        std::function<BOOL()> call;
        UINT templateId;
        bool firstCell;
    } const cases[] = {
        {"PageSetupDialog", [&] { return ctrl.PageSetupDialog(fmt); }, ssdlg::kIddPageSetup, false},
        {"FontDialog", [&] { return ctrl.FontDialog(font); }, ssdlg::kIddFont, true},
        {"AlignmentDialog", [&] { return ctrl.AlignmentDialog(align); }, ssdlg::kIddAlignment,
         true},
        {"NumberFormatDialog", [&] { return ctrl.NumberFormatDialog(format); },
         ssdlg::kIddNumberFormat, true},
        {"BorderDialog", [&] { return ctrl.BorderDialog(borders); }, ssdlg::kIddBorder, true},
        {"AreaBorderDialog", [&] { return ctrl.AreaBorderDialog(CRect(1, 1, 3, 4), borders); },
         ssdlg::kIddBorder, false},
        {"PatternDialog", [&] { return ctrl.PatternDialog(pattern); }, ssdlg::kIddPattern, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Set again for every case because the cell dialogs leave A1 current; column 4 and row 9,
        // counted from zero, give E10.
        ctrl.Excel().SetCurrentCell(4, 9);  // E10
        container.events.clear();
        dialogs.result = IDCANCEL;
        // Cancel returns FALSE but must still give the full pre, dialog, post, focus sequence; the
        // cell dialogs show A1, while page setup and the area border keep E10.
        EXPECT_FALSE(c.call());
        const std::string dialog =
            "dialog " + std::to_string(c.templateId) + (c.firstCell ? " A1" : " E10");
        EXPECT_EQ(container.events, (std::vector<std::string>{"pre", dialog, "post", "focus"}));
        dialogs.result = IDOK;
        // The same call answered with OK returns TRUE.
        EXPECT_TRUE(c.call());
    }

    // On OK the record takes what the dialog set; on Cancel it stays.
    dialogs.act = [](ui::DialogModel& m) { dynamic_cast<ssdlg::CFontDlgModel&>(m).SetBold(true); };
    dialogs.result = IDCANCEL;
    EXPECT_FALSE(ctrl.FontDialog(font));
    // Cancel leaves Bold empty even though act set it on the model.
    EXPECT_EQ(font.Bold.vt, VT_EMPTY);
    dialogs.result = IDOK;
    EXPECT_TRUE(ctrl.FontDialog(font));
    // OK copies the model's bold flag into the caller's record.
    EXPECT_TRUE(VariantEqual(font.Bold, ssdlg::FlagVariant(true)));

    // The pivot dialog's chart-type button goes straight to the link.
    container.events.clear();
    dialogs.act = {};
    int type = 0;
    // The result is still IDOK from the font check and act is cleared, so an OK with nothing
    // changed hands back the type the dialog showed for 0.
    EXPECT_TRUE(ctrl.ChooseChartType(&type));
    EXPECT_EQ(type, 52);
}

TEST(ControlDialogs, TheProcesssContainerServesAControlWithoutItsOwn) {
    RecordingContainer container;
    exsht::HostServices services = exsht::GetHostServices();
    // Copied so the process's own services can be put back at the end; only EXPECTs come before,
    // so the restore always runs.
    const exsht::HostServices saved = services;
    services.container = &container;
    exsht::SetHostServices(services);
    // Built after the services change and given no container of its own.
    CQorExcelSheetCtrl ctrl;
    ssdlgtest::ScriptedDialogs dialogs;
    ctrl.Excel().SetDialogProvider(&dialogs);
    CPattern pattern;
    EXPECT_FALSE(ctrl.PatternDialog(pattern));
    // The scripted provider writes nothing into the container, so only the three notices appear,
    // and Cancel gives FALSE.
    EXPECT_EQ(container.events, (std::vector<std::string>{"pre", "post", "focus"}));
    exsht::SetHostServices(saved);
}

}  // namespace
