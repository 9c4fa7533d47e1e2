// The grid and background dialogs of the form: their rules, and the canvas
// applying what they give as one undo step. A scripted provider plays the
// user the way a view does: actions, then OK until it is accepted.
#include <functional>
#include <memory>
#include <string>

#include "form/formdialogs.h"
#include "form/formwnd.h"
#include "formhost.h"
#include "formtest.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"

namespace {

// Stands in for the view: each DoModal records the requested template, then lets step act on the
// dialog's model and returns its result, or IDCANCEL when no step is set.
class Player : public ui::DialogProvider {
  public:
    std::function<INT_PTR(ui::DialogModel*)> step;
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        // Recorded before the step runs, so a cancelled dialog is listed too; tests compare the
        // whole vector to prove exactly one dialog of the expected template opened.
        templates.push_back(r.templateId);
        return {step ? step(r.model) : IDCANCEL, {}};
    }
    std::vector<UINT> templates;
};

class FormDialogTest : public formtest::FormTest {
  protected:
    // The fake host factory and the scripted message boxes are installed before the window is
    // created, so whatever it or a dialog shows lands in fakes; host.canvas lets the host reach
    // this window.
    void SetUp() override {
        FormTest::SetUp();
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        wnd->SetFormName("F");
        wnd->ResetUndo();
    }
    void TearDown() override {
        // The window goes first, while the scripted backend is still installed, so any box shown
        // during its destruction still goes to the scripted boxes.
        wnd.reset();
        ui::SetMessageBoxBackend(nullptr);
    }
    std::string Shown() const {
        // Each text ends in ";", so one comparison checks count, order and wording; no boxes give
        // "".
        std::string out;
        for (const ui::MessageBoxRequest& r : boxes->Shown()) out += r.text + ";";
        return out;
    }
    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

TEST_F(FormDialogTest, TheGridIsOneTo500Tenths) {
    const struct {
        int grid;
        BOOL ok;
    } cases[] = {{1, TRUE}, {500, TRUE}, {0, FALSE}, {501, FALSE}, {-1, FALSE}};
    for (const auto& c : cases) {
        boxes->Clear();
        CGridDlg dlg;
        dlg.SetGrid(20);
        dlg.OnGridChanged(c.grid);
        EXPECT_EQ(dlg.OnOK(), c.ok) << c.grid;
        EXPECT_EQ(Shown(), c.ok ? "" : "0～ 50ミリの範囲で指定して下さい。;") << c.grid;
        // A refused OK asks for focus on the spin control; an accepted one leaves the id 0.
        EXPECT_EQ(dlg.GetFocusId(), c.ok ? 0u : form::kIdGridSpin);
    }
}

TEST_F(FormDialogTest, TheCanvasTakesTheGridOnceAccepted) {
    Player player;
    int tries = 0;
    const int start = wnd->GetGridInterval();
    // The first OK, with 0, must be refused and leave the dialog open, as a view keeps it; tries
    // reaching 2 proves that, and 35 is then accepted.
    player.step = [&](ui::DialogModel* m) -> INT_PTR {
        auto& dlg = dynamic_cast<CGridDlg&>(*m);
        EXPECT_EQ(dlg.GetGrid(), start);
        dlg.OnGridChanged(0);
        ++tries;
        if (dlg.OnOK()) return IDOK;
        dlg.OnGridChanged(35);
        ++tries;
        return dlg.OnOK() ? IDOK : IDCANCEL;
    };
    const int steps = wnd->GetUndoArray().GetCount();
    wnd->SetupGrid(&player);
    EXPECT_EQ(player.templates, std::vector<UINT>{form::kGridDlgTemplate});
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(wnd->GetGridInterval(), 35);
    // One accepted change is exactly one undo step.
    EXPECT_EQ(wnd->GetUndoArray().GetCount(), steps + 1);
    // Cancel changes nothing.
    player.step = [](ui::DialogModel* m) -> INT_PTR {
        // The model holds 100, but IDCANCEL means the canvas keeps 35.
        dynamic_cast<CGridDlg&>(*m).OnGridChanged(100);
        return IDCANCEL;
    };
    wnd->SetupGrid(&player);
    EXPECT_EQ(wnd->GetGridInterval(), 35);
}

TEST_F(FormDialogTest, TheBackgroundEnablesDropsAndChecksItsName) {
    CFormInfo info;
    info.SetBackColor(RGB(10, 20, 30));
    CFormPropertyDlg dlg;
    dlg.SetFormInfo(info);
    // This info reads as kind 0, the colour kind: the file, browse and tile controls are off and
    // the colour one on; kind 1 swaps both sets.
    EXPECT_EQ(dlg.GetBackgroundKind(), 0);
    for (UINT id : {form::kIdBackFile, form::kIdBackBrowse, form::kIdBackTile})
        EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
    EXPECT_TRUE(dlg.IsControlEnabled(form::kIdBackColor));
    dlg.OnKindClicked(1);
    for (UINT id : {form::kIdBackFile, form::kIdBackBrowse, form::kIdBackTile})
        EXPECT_TRUE(dlg.IsControlEnabled(id)) << id;
    EXPECT_FALSE(dlg.IsControlEnabled(form::kIdBackColor));

    // The automatic colour keeps the one the form had.
    dlg.OnColorChanged(CLR_INVALID);
    EXPECT_EQ(dlg.GetBackColor(), RGB(10, 20, 30));

    // Two files at once are ignored; one becomes the name.
    dlg.OnDropFiles({"/tmp/a.png", "/tmp/b.png"});
    EXPECT_EQ(dlg.GetFileName(), "");
    dlg.OnDropFiles({"/tmp/a.png"});
    EXPECT_EQ(dlg.GetFileName(), "/tmp/a.png");

    // Empty is accepted, as is a path with non-ASCII letters; a path ending in a separator has no
    // file name, and a name with "?" meets the forbidden-character message.
    const struct {
        const char* name;
        BOOL ok;
        const char* message;
    } cases[] = {
        {"", TRUE, ""},
        {"/home/u/背景.png", TRUE, ""},
        {"/home/u/", FALSE, "ファイル名を指定してください。;"},
        {"/home/u/a?b.png", FALSE,
         "ファイル名には次の文字は使えません。\n\\/:*?\"<>|\n別の名前を指定してください。;"},
    };
    for (const auto& c : cases) {
        // Cleared each case so Shown holds only that case's box.
        boxes->Clear();
        dlg.OnFileChanged(c.name);
        EXPECT_EQ(dlg.OnOK(), c.ok) << c.name;
        EXPECT_EQ(Shown(), c.message) << c.name;
        EXPECT_EQ(dlg.GetFocusId(), c.ok ? 0u : form::kIdBackFile);
    }

    // A picture without a name is accepted as chosen.
    dlg.OnFileChanged("");
    // Kind 1 is still chosen here, so GetFormInfo reports a picture in use with an empty file
    // name.
    ASSERT_TRUE(dlg.OnOK());
    CFormInfo out;
    dlg.GetFormInfo(out);
    EXPECT_TRUE(out.GetUseBitmap());
    EXPECT_EQ(out.GetBitmapFileName(), "");
}

TEST_F(FormDialogTest, TheCanvasTakesTheBackgroundAsOneStep) {
    Player player;
    player.step = [](ui::DialogModel* m) -> INT_PTR {
        auto& dlg = dynamic_cast<CFormPropertyDlg&>(*m);
        dlg.OnColorChanged(RGB(200, 0, 0));
        return dlg.OnOK() ? IDOK : IDCANCEL;
    };
    const int steps = wnd->GetUndoArray().GetCount();
    wnd->SetupFormProperty(&player);
    EXPECT_EQ(player.templates, std::vector<UINT>{form::kFormPropertyDlgTemplate});
    EXPECT_EQ(wnd->GetLayoutData().GetBackColor(), RGB(200, 0, 0));
    EXPECT_EQ(wnd->GetUndoArray().GetCount(), steps + 1);
    // OK without a change is no step.
    player.step = [](ui::DialogModel*) -> INT_PTR { return IDOK; };
    // This step returns IDOK without editing anything or calling OnOK; the unchanged background
    // leaves the count where the colour change left it.
    wnd->SetupFormProperty(&player);
    EXPECT_EQ(wnd->GetUndoArray().GetCount(), steps + 1);
}

}  // namespace
