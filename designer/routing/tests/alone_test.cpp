// Routing alone, over a context of its own: an editing command goes to the
// hosted control of the display mode or to the designer's panes by the
// SQL-edit state, the form editor takes the command and becomes the display,
// and the table commands ask the context for their dialogs and palette.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/routing/router.h"
#include "designertest/recording.h"

namespace {

using designer::routing::Router;
using designertest::CallLog;
using designertest::RecordingControl;

class RecordingContext final : public designer::routing::RoutingContext {
  public:
    RecordingContext()
        : log(std::make_shared<CallLog>()),
          grid(MakeComObject<RecordingControl>("grid", log)),
          form(MakeComObject<RecordingControl>("form", log)),
          panes(log) {
        hosts.grid = designer::SheetControl(ComPtr<IDispatch>(grid.get()), grid.get());
        hosts.form = designer::FormControl(ComPtr<IDispatch>(form.get()), form.get());
        hosts.panes = &panes;
    }

    std::shared_ptr<CallLog> log;
    ComPtr<RecordingControl> grid;
    ComPtr<RecordingControl> form;
    designertest::RecordingPanes panes;
    designer::Neighbours hosts;
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
    int displayMode = designer::kDisplayDesigner;
    bool editingSql = false;
    bool commits = true;
    SHORT viewStyle = 1;
    std::vector<COLORREF> palette = std::vector<COLORREF>(designer::kTablePaletteSize, 0);

    IVantorData* Data() override { return nullptr; }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    int DisplayMode() override { return displayMode; }
    void SetDisplayMode(int mode) override {
        Log("SetDisplayMode(" + std::to_string(mode) + ")");
        displayMode = mode;
    }
    bool IsEditingSql() override { return editingSql; }
    bool CommitPendingEdit() override {
        Log("CommitPendingEdit");
        return commits;
    }
    SHORT EditMode() override { return 0; }
    bool IsConnected() override { return true; }
    LONG FileHideTree() override { return FALSE; }
    SHORT ViewStyle() override { return viewStyle; }
    COLORREF TableColor(int index) override { return palette[index % palette.size()]; }
    void SetTableColorEntry(int index, COLORREF color) override { palette[index] = color; }
    void SetSizeSelector(LONG selector) override {
        Log("SetSizeSelector(" + std::to_string(selector) + ")");
    }
    CSize ClientSize() override { return CSize(640, 480); }
    ComPtr<ICommandFile> CommandFile() override { return nullptr; }
    void SetFormEditing(bool editing) override {
        Log(std::string("SetFormEditing(") + (editing ? "1" : "0") + ")");
    }
    void FireEditForm() override { Log("FireEditForm"); }
    void FireEditExcelForm() override { Log("FireEditExcelForm"); }
    void ShowRemoveTables() override { Log("ShowRemoveTables"); }
    void ShowJoinList() override { Log("ShowJoinList"); }
    void ShowNewJoin() override { Log("ShowNewJoin"); }

    void Log(const std::string& entry) { log->push_back("ctx." + entry); }
    CallLog Take() { return std::exchange(*log, {}); }
};

bool Has(const CallLog& log, const std::string& prefix) {
    for (const std::string& e : log) {
        if (e.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Cut goes to the setting window, the SQL editor or the hosted control of
// the display mode; a search first commits the pending edit, and a refused
// edit stops it before the grid is asked.
TEST(RoutingAlone, EditingCommandsGoWhereTheWorkIs) {
    RecordingContext context;
    Router router(&context);
    struct Case {
        const char* name;
        int displayMode;
        bool editingSql;
        const char* reached;
    } cases[] = {
        {"the setting window", designer::kDisplayDesigner, false, "panes.SettingEdit("},
        {"the SQL editor", designer::kDisplayDesigner, true, "panes.SendToSqlEditor("},
        {"the grid", designer::kDisplayGrid, false, "grid.Cut("},
        {"the form control", designer::kDisplayForm, true, "form.Cut("},
        {"nothing in the spreadsheet mode without its control", designer::kDisplayExcel, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.displayMode = c.displayMode;
        context.editingSql = c.editingSql;
        context.Take();
        EXPECT_EQ(router.Cut(), S_OK);
        const CallLog log = context.Take();
        for (const char* target :
             {"panes.SettingEdit(", "panes.SendToSqlEditor(", "grid.Cut(", "form.Cut("}) {
            EXPECT_EQ(Has(log, target), c.reached && std::string(c.reached) == target) << target;
        }
    }

    context.displayMode = designer::kDisplayGrid;
    for (bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "the edit is taken" : "the edit is refused");
        context.commits = commits;
        context.Take();
        LONG found = -1;
        EXPECT_EQ(router.FindString(BSTR("x"), 0, 0, 0, 0, &found), S_OK);
        const CallLog log = context.Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "ctx.CommitPendingEdit");
        EXPECT_EQ(Has(log, "grid.FindString("), commits);
        if (!commits) EXPECT_EQ(found, FALSE);
    }
}

// The form editor takes the current command's name and the client area,
// becomes the display and starts form editing; without a command it does
// nothing.
TEST(RoutingAlone, TheFormEditorTakesTheCommandAndBecomesTheDisplay) {
    RecordingContext context;
    Router router(&context);
    context.command->name = BSTR("受注");
    router.OpenFormEditor(-1);
    const CallLog log = context.Take();
    EXPECT_EQ(log.front(), "ctx.FireEditForm");
    EXPECT_TRUE(Has(log, "form.CommandName=受注"));
    EXPECT_TRUE(Has(log, "form.window.Move(0,0,640,480)"));
    EXPECT_TRUE(Has(log, "ctx.SetDisplayMode(2)"));
    EXPECT_EQ(log.back(), "ctx.SetFormEditing(1)");

    context.command = nullptr;
    EXPECT_EQ(router.EditForm(), E_UNEXPECTED);
    EXPECT_EQ(context.Take(), CallLog{});
}

// The table commands: the palette through the context (an index outside it
// refused, a join number beyond it taking its colours again), the window's
// maximized flag kept, and the dialogs asked of the context only where a
// dialog provider exists.
TEST(RoutingAlone, TableCommandsUseTheContextsPaletteAndDialogs) {
    RecordingContext context;
    Router router(&context);
    EXPECT_EQ(router.SetTableColor(3, 0x123456), S_OK);
    EXPECT_EQ(router.SetTableColor(designer::kTablePaletteSize, 0x1), E_INVALIDARG);
    OLE_COLOR color = 0;
    EXPECT_EQ(router.GetTableColor(designer::kTablePaletteSize + 3, &color), S_OK);
    EXPECT_EQ(color, 0x123456u);
    EXPECT_EQ(router.SetWindowSize(800, 600, TRUE), S_OK);
    EXPECT_TRUE(Has(context.Take(), "ctx.SetSizeSelector(1)"));

    LONG done = FALSE;
    EXPECT_EQ(router.DeleteTable(&done), S_OK);
    EXPECT_TRUE(done);
    router.ShowTableJoinInfo();
    router.ShowTableJoin();
    EXPECT_FALSE(Has(context.Take(), "ctx.Show"));

    designertest::ScriptedDialogs dialogs;
    context.hosts.dialogs = &dialogs;
    router.DeleteTable(&done);
    router.ShowTableJoinInfo();
    router.ShowTableJoin();
    const CallLog log = context.Take();
    for (const char* shown : {"ctx.ShowRemoveTables", "ctx.ShowJoinList", "ctx.ShowNewJoin"}) {
        EXPECT_TRUE(Has(log, shown)) << shown;
    }
}

}  // namespace
