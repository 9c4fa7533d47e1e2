// The form control over real command-model objects and a real result set,
// reached late through its DISPID table as its container reaches it: the
// properties and colours, the Can rules and names of the form life cycle
// with the question before an edited form goes, registering and opening
// with failing calls, and record mode's moves, searches, marks and hides.
// The run-time controls are Qt's widgets, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "com/latebound.h"
#include "core/commandfile.h"
#include "core/guids.h"
#include "core/vantordata.h"
#include "fakecommand.h"
#include "form/controls.h"
#include "form/formdialogs.h"
#include "form/passive.h"
#include "form/propsheet.h"
#include "form/selectvalues.h"
#include "form/variableform.h"
#include "formctl/designcmds.h"
#include "formctl/formdisp.h"
#include "formctl/itemlists.h"
#include "formctl/recordmode.h"
#include "formtest.h"
#include "resultsets.h"
#include "shared/itemdialogs.h"
#include "shared/pickerresources.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/fakehost.h"
#include "ui/listctrl.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/system.h"
#include "values.h"

namespace {

using formctltest::Long;
using formctltest::Object;
using formctltest::Text;
using formtest::NewFormInfo;
using formtest::NewFormObject;

// The events the control fired, as "id:arg".
class EventLog final : public ComImpl<IDispatch> {
  public:
    // The entries in firing order, compared whole by the tests; each test clears it before the
    // calls it checks.
    std::vector<std::string> fired;
    // Name lookup is refused, so the control can reach this sink only by DISPID through Invoke.
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        // Only the first argument slot is logged. DISPPARAMS holds its arguments in reverse, so
        // rgvarg[0] is the last argument, and it is read as lVal whatever its type.
        std::string s = std::to_string(id);
        if (params && params->cArgs > 0) s += ":" + std::to_string(params->rgvarg[0].lVal);
        fired.push_back(s);
        return S_OK;
    }

  protected:
    // Hands out this same IDispatch only for the events dispinterface, so the connection point can
    // take the object as a sink of that interface; any other IID answers false.
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        if (riid != formctl::DIID__DVantorFormEvents) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }
};

// A command file that serves the commands given, in order: a real file
// cannot hold a command whose calls are made to fail.
struct FileStubs : ICommandFile {
    // The macro fills in every ICommandFile member not overridden below as a not-implemented
    // member.
    ICOMMANDFILE_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};
class CommandList final : public ComImpl<FileStubs> {
  public:
    // The commands in the order they were added; the index the control passes to GetCommandName is
    // an index into this vector.
    std::vector<std::pair<std::string, ComPtr<ICommandInfo>>> commands;
    HRESULT GetCommandNum(LONG* n) override {
        *n = static_cast<LONG>(commands.size());
        return S_OK;
    }
    HRESULT GetCommandName(LONG i, BSTR* name) override {
        *name = BSTR(commands.at(static_cast<std::size_t>(i)).first);
        return S_OK;
    }
    // Looks up by exact name; if a name was added twice, the first pair with that name is served.
    HRESULT GetCommand(const BSTR& name, IDispatch** out) override {
        *out = nullptr;
        for (auto& [n, c] : commands) {
            if (n == name.str())
                return c->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
        }
        // An unknown name still answers S_OK with a null out pointer; the case of a command the
        // file lacks relies on this to show no message box.
        return S_OK;
    }
};

// A stored form whose element writes or reads fail from failAt on; every
// other call goes to a real form.
struct FormStubs : IFormInfo {
    // As in FileStubs, the macro fills in the remaining IFormInfo members.
    IFORMINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};
// Forwards the form's properties to real unchanged; only adding and reading elements are gated by
// failAt.
class FailingForm final : public ComImpl<FormStubs> {
  public:
    // Each FailingForm starts with a fresh real form of its own; a test may replace it with a
    // StoredForm.
    ComPtr<IFormInfo> real = NewFormInfo();
    // With the default of 0, every AddObject and every GetObject fails, because any count and any
    // index is at least 0.
    LONG failAt = 0;
    HRESULT get_Type(SHORT* v) override { return real->get_Type(v); }
    HRESULT put_Type(SHORT v) override { return real->put_Type(v); }
    HRESULT get_Name(BSTR* v) override { return real->get_Name(v); }
    HRESULT put_Name(const BSTR& v) override { return real->put_Name(v); }
    HRESULT get_UseBitmap(LONG* v) override { return real->get_UseBitmap(v); }
    HRESULT put_UseBitmap(LONG v) override { return real->put_UseBitmap(v); }
    HRESULT get_BackColor(OLE_COLOR* v) override { return real->get_BackColor(v); }
    HRESULT put_BackColor(OLE_COLOR v) override { return real->put_BackColor(v); }
    HRESULT get_BitmapFileName(BSTR* v) override { return real->get_BitmapFileName(v); }
    HRESULT put_BitmapFileName(const BSTR& v) override { return real->put_BitmapFileName(v); }
    HRESULT get_FixSize(LONG* v) override { return real->get_FixSize(v); }
    HRESULT put_FixSize(LONG v) override { return real->put_FixSize(v); }
    HRESULT get_Grid(SHORT* v) override { return real->get_Grid(v); }
    HRESULT put_Grid(SHORT v) override { return real->put_Grid(v); }
    HRESULT CreateObject(IDispatch** out) override { return real->CreateObject(out); }
    // The gate tests the count before the add. With failAt 2, the adds at counts 0 and 1 pass, and
    // the third, at count 2, returns E_FAIL without touching real.
    HRESULT AddObject(IDispatch* p, LONG* i) override {
        LONG n = 0;
        real->GetObjectNum(&n);
        if (n >= failAt) return E_FAIL;
        return real->AddObject(p, i);
    }
    HRESULT GetObjectNum(LONG* n) override { return real->GetObjectNum(n); }
    HRESULT GetObject(LONG i, IDispatch** out) override {
        // Indices from failAt on fail: with failAt 1, element 0 reads and element 1 returns
        // E_FAIL.
        if (i >= failAt) return E_FAIL;
        return real->GetObject(i, out);
    }
};

// A command whose forms are a real command's, except the forms given here
// and the fresh forms it makes (failing ones when asked).
class FailingCommand final : public ComImpl<formtest::CommandStubs> {
  public:
    // Set by the test before use; every call not answered by the map or the fresh-form rule goes
    // here.
    ComPtr<ICommandInfo> real;
    // Keyed by form name. An entry shadows the real command's form of that name in GetFormInAll
    // only, not in the form count or the name list.
    std::map<std::string, ComPtr<IFormInfo>> forms;
    // A negative value means fresh forms come from real. Zero or more makes CreateForm hand out a
    // FailingForm with this failAt.
    LONG freshFailAt = -1;
    HRESULT GetAllFormNum(LONG* n) override { return real->GetAllFormNum(n); }
    HRESULT GetFormNameInAll(LONG i, BSTR* name) override {
        return real->GetFormNameInAll(i, name);
    }
    HRESULT GetFormInAll(const BSTR& name, IDispatch** out) override {
        auto it = forms.find(name.str());
        if (it == forms.end()) return real->GetFormInAll(name, out);
        return it->second->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    }
    HRESULT CreateForm(IDispatch** out) override {
        if (freshFailAt < 0) return real->CreateForm(out);
        // A new FailingForm on each call, so every form the control creates while this is set
        // fails at the same element count.
        auto fresh = MakeComObject<FailingForm>();
        fresh->failAt = freshFailAt;
        return fresh->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    }
    HRESULT AddForm(IDispatch* p, LONG* i) override { return real->AddForm(p, i); }
    HRESULT get_CommandKind(COMMAND_KIND* k) override { return real->get_CommandKind(k); }
    HRESULT GetColumnNum(LONG shown, LONG* n) override { return real->GetColumnNum(shown, n); }
};

// A stored form of a heading and an edit per column ID, the edits in order.
ComPtr<IFormInfo> StoredForm(const std::string& name, const std::vector<ULONG>& ids,
                             SHORT type = 0) {
    // Adds all headings first, then all edits. For IDs {11, 12} the element order is Static1,
    // Static2, Edit1, Edit2.
    auto form = NewFormInfo();
    form->put_Name(BSTR(name));
    form->put_Type(type);
    form->put_BackColor(RGB(250, 248, 240));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto h = NewFormObject();
        h->put_Type(1);
        h->put_Name(BSTR("Static" + std::to_string(i + 1)));
        h->put_Text(BSTR("項目" + std::to_string(i + 1)));
        // A heading carries ID -1 converted to ULONG, 0xFFFFFFFF, unlike the edits, which carry
        // the given column IDs.
        h->put_ID(static_cast<ULONG>(-1));
        h->put_x(50);
        // Rows lie 80 apart from y=100, so the heading and the edit of row i share a y: row 0 at
        // 100, row 1 at 180.
        h->put_y(100 + 80 * static_cast<LONG>(i));
        h->put_Width(150);
        h->put_Height(60);
        LONG index = 0;
        form->AddObject(h.get(), &index);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto o = NewFormObject();
        o->put_Type(2);
        o->put_Name(BSTR("Edit" + std::to_string(i + 1)));
        // The edit's ID is the column ID passed in; RecordTest passes the result's own column IDs,
        // so each edit matches one result column.
        o->put_ID(ids[i]);
        o->put_x(250);
        o->put_y(100 + 80 * static_cast<LONG>(i));
        o->put_Width(400);
        o->put_Height(60);
        LONG index = 0;
        form->AddObject(o.get(), &index);
    }
    return form;
}

// Reads the element names in stored order, which is how the tests check the order in which
// elements were written back.
std::vector<std::string> ObjectNames(IFormInfo* form) {
    std::vector<std::string> names;
    LONG n = 0;
    form->GetObjectNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        form->GetObject(i, d.put());
        BSTR name;
        d.As<IFormObject>()->get_Name(&name);
        names.push_back(name.str());
    }
    return names;
}

class ControlTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        // The base fixture's setup runs first; everything below builds on it.
        FormTest::SetUp();
        // From here on, message boxes go to a script: each box the control raises is recorded and
        // answered by boxes.
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        // ctl points into the object disp holds and stays usable only while disp keeps it.
        disp = MakeComObject<CVantorFormDispatch>();
        ctl = &disp->Control();
        // Every property and method the tests use goes through late, by name and DISPID.
        late = LateBound(ComPtr<IDispatch>(static_cast<IDispatch*>(disp.get())));
        // A failed window creation ends the test before its body runs, since every test sends
        // messages to that window or draws on it.
        ASSERT_EQ(disp->CreateControlWindow(nullptr, 1004, 0, 0, 400, 300), S_OK);
        ComPtr<IConnectionPoint> point;
        // Events reach the log only after this advice.
        ASSERT_EQ(disp->FindConnectionPoint(formctl::DIID__DVantorFormEvents, point.put()), S_OK);
        point->Advise(static_cast<IDispatch*>(events.get()), &cookie);
        // The command file is handed over last, once the window and the event sink exist. file is
        // shared by pointer, so commands added later by the tests appear through it too.
        late.Put("CommandFileDataSite", Object(file.get()));
    }
    void TearDown() override {
        // The window is destroyed before the message box backend is cleared, so any box raised
        // during destruction still lands in the script.
        disp->DestroyControlWindow();
        ui::SetMessageBoxBackend(nullptr);
    }

    // A real command in the file, with stored forms (name, type).
    ComPtr<ICommandInfo> AddCommand(const std::string& name,
                                    const std::vector<std::pair<std::string, SHORT>>& forms = {}) {
        // A real command object; only its name and forms are set here.
        auto c = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
        c->put_CommandName(BSTR(name));
        for (const auto& [form, type] : forms) {
            ComPtr<IDispatch> d;
            // Each form is made by the command itself and then added to it, the same route the
            // control's own new forms take.
            c->CreateForm(d.put());
            auto f = d.As<IFormInfo>();
            f->put_Name(BSTR(form));
            f->put_Type(type);
            LONG index = 0;
            c->AddForm(d.get(), &index);
        }
        // Appended, so commands are served in the order they were added.
        file->commands.emplace_back(name, c);
        return c;
    }
    // Lets a test put any ICommandInfo, such as a FailingCommand, into the file.
    void AddCommand(const std::string& name, ComPtr<ICommandInfo> c) {
        file->commands.emplace_back(name, std::move(c));
    }
    // The texts of all boxes shown since the last Clear, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& b : boxes->Shown()) t.push_back(b.text);
        return t;
    }
    // Runs a method by name and returns a result that compares with BOOL; a failed call is
    // reported under the method's name.
    LONG CallBool(const std::string& name, std::initializer_list<VARIANT> args = {}) {
        VARIANT r;
        EXPECT_EQ(late.Call(name, args, &r), S_OK) << name;
        // VARIANT_TRUE is -1, so a VT_BOOL result is turned into TRUE (1) or FALSE; a result of
        // any other type is read as lVal.
        return r.vt == VT_BOOL ? (r.boolVal ? TRUE : FALSE) : r.lVal;
    }

    // The scripted answers and the record of every box shown.
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
    ComPtr<CVantorFormDispatch> disp;
    // Not owned: it points at the control inside disp.
    CVantorFormCtrl* ctl = nullptr;
    LateBound late;
    ComPtr<EventLog> events = MakeComObject<EventLog>();
    // The cookie from the event advice made in SetUp.
    DWORD cookie = 0;
    // The command file handed to the control; tests fill it through AddCommand.
    ComPtr<CommandList> file = MakeComObject<CommandList>();
};

// -- properties and colours ------------------------------------------------

TEST_F(ControlTest, PropertiesReachTheDefaultsAndTheOpenFormOnlyInTheirMode) {
    // A size default as text, in tenths of a millimetre, both ways.
    ASSERT_EQ(late.Put("StaticSize", Text("300,80")), S_OK);
    // The text "300,80" sets the static default size, read back here as a CSize.
    EXPECT_EQ(CFeStatic::GetDefaultSize(), CSize(300, 80));
    VARIANT v;
    ASSERT_EQ(late.Get("StaticSize", &v), S_OK);
    // Read back, the size comes out in the same text form.
    EXPECT_EQ(v.bstrVal.str(), "300,80");
    // A single number is refused: both parts are required.
    EXPECT_NE(late.Put("EditSize", Text("300")), S_OK);

    // The colour of another mode is kept for later; the open form keeps its
    // colour and the control is not modified.
    late.Put("SQLMode", Long(0));
    // The canvas colour is set directly, so any later change to it can only come from the colour
    // properties.
    ctl->Canvas().GetLayoutData().SetBackColor(RGB(1, 2, 3));
    // Mode 0 is open. The insert colour belongs to mode 1, as GetModeColor(1) shows below, so it
    // is only stored.
    late.Put("ColorInsert", Long(RGB(9, 9, 9)));
    EXPECT_EQ(ctl->Canvas().GetLayoutData().GetBackColor(), RGB(1, 2, 3));
    EXPECT_FALSE(ctl->IsModified());
    EXPECT_EQ(ctl->GetModeColor(1), RGB(9, 9, 9));
    // The select colour belongs to mode 0, the open mode, so it reaches the canvas and marks the
    // control modified.
    late.Put("ColorSelect", Long(RGB(4, 5, 6)));
    EXPECT_EQ(ctl->Canvas().GetLayoutData().GetBackColor(), RGB(4, 5, 6));
    EXPECT_TRUE(ctl->IsModified());

    // Above the known modes: black, and the picture stays.
    late.Put("ImageSelect", Text("a.bmp"), {Long(TRUE)});
    // Mode 6 lies past the known modes; the getters below give colour 0 for it and no picture of
    // its own.
    late.Put("SQLMode", Long(6));
    // The name is preset, so the check can see that GetFormBackImage left it unchanged.
    std::string file = "kept.bmp";
    BOOL use = FALSE;
    ctl->GetFormBackImage(file, use);
    EXPECT_EQ(ctl->GetFormBackColor(), 0u);
    EXPECT_EQ(file, "kept.bmp");
    // Back in mode 0, the picture set earlier for the select mode returns, with its use flag TRUE
    // from the extra argument.
    late.Put("SQLMode", Long(0));
    ctl->GetFormBackImage(file, use);
    EXPECT_EQ(file, "a.bmp");
    EXPECT_TRUE(use);

    // An object that is no data object leaves the site empty, quietly.
    EXPECT_EQ(late.Put("VantorDataSite", Object(events.get())), S_OK);
    EXPECT_EQ(ctl->GetVantorData(), nullptr);
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(ControlTest, RecordKindsChooseTheirColour) {
    // Until the host sets it, an unchanged record has the window colour.
    EXPECT_EQ(ctl->GetRecordColor(RECORD_NORMAL), GetSysColor(COLOR_WINDOW));
    // Distinct small values make it clear which property each colour in the table comes from.
    late.Put("DeleteRecordColor", Long(1));
    late.Put("InsertRecordColor", Long(2));
    late.Put("UpdateRecordColor", Long(3));
    late.Put("SelectRecordColor", Long(4));
    late.Put("WarningRecordColor", Long(5));
    // Traced through the table: any kind with the 0x8000 bit takes the delete colour; exactly 1
    // takes insert and exactly 2 takes update; 0x4000, with or without 2, takes the warning
    // colour; 0 and 3 fall to the select colour.
    const struct {
        LONG kind;
        COLORREF colour;
    } cases[] = {
        {0x8002, 1},  // updated and marked: the mark wins
        {0x8001, 1}, {0x8000, 1}, {1, 2},
        {2, 3},      {0x4002, 5},  // only the exact values pick insert and update
        {0x4000, 5}, {0, 4},      {3, 4},
    };
    // The kind is printed on failure, so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(ctl->GetRecordColor(c.kind), c.colour) << c.kind;
}

// -- panes of design mode ------------------------------------------------------

TEST_F(ControlTest, DesignPanesAndTheirBars) {
    // A 400×300 client area; every rectangle below is worked out from this size.
    ctl->MoveWindow(0, 0, 400, 300);
    // Design mode (0) is the mode with the tree, the list and the form pane.
    late.Put("Mode", Long(0));
    late.Call("Show", {Long(TRUE)});
    const formctl::PaneLayout& p = ctl->Panes();
    // Without a form the tree takes the whole height, the list none.
    EXPECT_EQ(p.tree, CRect(0, 0, 100, 300));
    EXPECT_LE(p.list.Height(), 0);
    // The form pane starts after the 100-pixel tree and a 5-pixel bar, at 105.
    EXPECT_EQ(p.form, CRect(105, 0, 400, 300));
    AddCommand("A");
    // Opening a form splits the left side at half the height: tree 0–150, a 5-pixel bar, list
    // 155–300.
    ASSERT_TRUE(ctl->NewForm("A", FALSE, TRUE));
    EXPECT_EQ(p.tree, CRect(0, 0, 100, 150));
    EXPECT_EQ(p.list, CRect(0, 155, 100, 300));
    EXPECT_EQ(p.form, CRect(105, 0, 400, 300));

    // Sends a mouse message to the control in client coordinates; the button flag is held on every
    // message except the release.
    auto mouse = [&](UINT message, int x, int y) {
        ctl->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    };
    // The vertical bar dragged beyond the right edge stays 5 pixels inside.
    mouse(WM_LBUTTONDOWN, 102, 50);
    // x=102 falls inside the bar between 100 and 105, so the press starts a drag.
    EXPECT_TRUE(ctl->IsDraggingBar());
    // While dragging, only the bar moves: form.left is the bar's x plus its 5-pixel width, 200+5.
    mouse(WM_MOUSEMOVE, 200, 50);
    EXPECT_EQ(p.form.left, 205);
    // Released at 450, past the 400-pixel edge, the split is held back: the tree ends at 395, the
    // bar takes 395–400 and the form pane starts at 400 with no width.
    mouse(WM_LBUTTONUP, 450, 50);
    EXPECT_FALSE(ctl->IsDraggingBar());
    EXPECT_EQ(p.tree.right, 395);
    EXPECT_EQ(p.list.right, 395);
    EXPECT_EQ(p.form.left, 400);
    // The horizontal bar moves the split between tree and list.
    mouse(WM_LBUTTONDOWN, 50, 152);
    // y=152 lies in the horizontal bar at 150–155. Released at 100, the tree ends at 100 and the
    // list starts 5 pixels lower.
    mouse(WM_LBUTTONUP, 50, 100);
    EXPECT_EQ(p.tree.bottom, 100);
    EXPECT_EQ(p.list.top, 105);

    // Record mode: the canvas covers everything and a click drags nothing.
    late.Put("Mode", Long(1));
    // Switching to record mode lays the panes out again with no tree or list.
    EXPECT_EQ(p.form, CRect(0, 0, 400, 300));
    // A press where the bar used to be starts nothing.
    mouse(WM_LBUTTONDOWN, 50, 102);
    EXPECT_FALSE(ctl->IsDraggingBar());
}

TEST_F(ControlTest, TheCommandTreeFollowsTheOpenForm) {
    // Command A with one stored record form, F.
    AddCommand("A", {{"F", 0}});
    ctl->MoveWindow(0, 0, 400, 300);
    late.Put("Mode", Long(0));
    late.Put("CommandName", Text("A"));
    late.Call("Show", {Long(TRUE)});
    CCmdTree* tree = ctl->CommandTree();
    ASSERT_NE(tree, nullptr);
    // After Show, the tree holds the file's commands.
    EXPECT_NE(tree->FindCommand("A"), nullptr);

    // FormNew adds a node for the unsaved form before it is stored. F exists and no A(n) does, so
    // the new form is A(1).
    late.Call("FormNew", {Text("A")});
    EXPECT_NE(tree->FindForm("A", "A(1)"), nullptr);
    // The unsaved form dropped: its node goes; the stored one is selected.
    boxes->Answer(IDNO);
    // The IDNO answer is for the question about the edited A(1), so A(1) is dropped without being
    // stored.
    late.Call("FormOpen", {Text("A"), Text("F")});
    EXPECT_EQ(tree->FindForm("A", "A(1)"), nullptr);
    std::string command, form;
    ASSERT_TRUE(tree->GetSelection(command, form));
    EXPECT_EQ(form, "F");
    // Registered under a new name: a node of its own.
    late.Call("FormRegisterAs", {Text("G")});
    // Both nodes stay: registering under G stores a new form and leaves F in place.
    EXPECT_NE(tree->FindForm("A", "G"), nullptr);
    EXPECT_NE(tree->FindForm("A", "F"), nullptr);

    // Record mode has no panes.
    late.Put("Mode", Long(1));
    late.Call("Show", {Long(TRUE)});
    // After Show in record mode the control keeps no tree, so CommandTree answers null.
    EXPECT_EQ(ctl->CommandTree(), nullptr);
}

// The command tree's menus act on the node they are opened on.
TEST_F(ControlTest, TheTreesMenusActOnTheirNode) {
    // A command with two stored record forms, F and G.
    ComPtr<ICommandInfo> command = AddCommand("A", {{"F", 0}, {"G", 0}});
    ctl->MoveWindow(0, 0, 400, 300);
    late.Put("Mode", Long(0));
    late.Put("CommandName", Text("A"));
    late.Call("Show", {Long(TRUE)});
    CCmdTree* tree = ctl->CommandTree();
    ASSERT_NE(tree, nullptr);
    // Menus go to a script. Choose sets the item the next shown menu returns, and Refused counts
    // choices a shown menu did not accept.
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    // The menu of the selected node, as the keyboard opens it.
    const auto choose = [&](UINT id) {
        menus->Choose(id);
        // processEvents lets a command posted by the menu run before the checks.
        tree->OnContextMenu(tree, CPoint(-1, -1));
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(tree->SelectForm("A", "F"));
    choose(pickers::ID_FORM_EDIT);
    // Edit on F's node opens F in the designer.
    EXPECT_EQ(ctl->GetEditFormName(), "F");
    // Another form deleted from its node: the open one stays.
    ASSERT_TRUE(tree->SelectForm("A", "G"));
    // Deleting G's node also removes G from the command, so two stored forms become one.
    choose(pickers::ID_FORM_DELETE);
    EXPECT_EQ(tree->FindForm("A", "G"), nullptr);
    LONG forms = 0;
    command->GetFormNum(&forms);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(ctl->GetEditFormName(), "F");
    // Both choices so far were accepted by the menus shown.
    EXPECT_EQ(menus->Refused(), 0);
    // The command node: a command without condition variables has no
    // condition form to make; a new record form opens.
    ASSERT_TRUE(tree->SelectCommand("A", FALSE));
    choose(pickers::ID_VARIABLE_FORM_NEW);
    // The refused count rising to 1 shows the item was not on offer for this command.
    EXPECT_EQ(menus->Refused(), 1);
    // The new form comes through the wizard, finished at once.
    int wizards = 0;
    // A view for the property sheet template in the form module's dialog registry. It drives only
    // wizard sheets and answers anything else with an empty answer.
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(CPropertySheet::kTemplateId, [&wizards](const ui::DialogRequest& r) {
            auto* sheet = dynamic_cast<CPropertySheet*>(r.model);
            if (!sheet || !sheet->IsWizard()) return ui::DialogAnswer{};
            ++wizards;
            // Next is pressed until it refuses, which reaches the last page; then Finish decides
            // the answer.
            while (sheet->PressNext()) {
            }
            return ui::DialogAnswer{sheet->PressFinish() ? ID_WIZFINISH : IDCANCEL, {}};
        });
    choose(pickers::ID_FORM_NEW);
    // Registering an empty handler takes the view out of the registry again.
    ui::DialogRegistry::Of(form::FormModule().Name()).Register(CPropertySheet::kTemplateId, {});
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(menus->Refused(), 1);
    // The new form takes the first free name. After the delete, A holds F and no A(n), so the name
    // is A(1).
    EXPECT_EQ(ctl->GetEditFormName(), "A(1)");
    ui::SetMenuBackend(nullptr);
}

// -- the form life cycle ---------------------------------------------------

TEST_F(ControlTest, NewFormNamesAndLimits) {
    std::vector<std::pair<std::string, SHORT>> forms = {{"A(1)", 0}, {"A(3)", 0}, {"B(9)", 0},
                                                        {"A(x)", 0}, {"A(12", 0}, {"条件", 1}};
    AddCommand("A", forms);
    // Only names of the form A(n) with a number count: A(1) and A(3) give one above the highest,
    // A(4). A(x) and the unclosed A(12 are ignored.
    EXPECT_EQ(ctl->MakeNewFormName("A"), "A(4)");
    // B(9) is among A's forms, not B's, so B starts at B(1).
    EXPECT_EQ(ctl->MakeNewFormName("B"), "B(1)");

    // 28 bytes fit the default limit of 24 + 4; 29 do not; a stored name of
    // either type is taken.
    const struct {
        std::string name;
        BOOL ok;
    } names[] = {
        {std::string(28, 'n'), TRUE},
        {std::string(29, 'n'), FALSE},
        {"あいうえおかきくけこさしすせ", TRUE},    // 14 x 2 bytes
        {"あいうえおかきくけこさしすせx", FALSE},  // 29 bytes
        {"条件", FALSE},
        {"A(1)", FALSE},
        {"", FALSE},
    };
    // Each name is checked against command A. Over-long names, the empty name and names A already
    // stores, of either type, are refused.
    for (const auto& n : names)
        EXPECT_EQ(CallBool("CheckNewFormName", {Text("A"), Text(n.name)}), n.ok) << n.name;

    // New record forms: none from the limit on; none for user SQL or an
    // unknown command; an empty name asks nothing.
    late.Put("MaxFormNum", Long(6));
    // With a limit of 6, only A's type 0 forms count: A(1), A(3), B(9), A(x) and A(12, five in
    // all, so one more fits. The type 1 form is not counted.
    EXPECT_EQ(CallBool("CanFormNew", {Text("A")}), TRUE);  // 5 record forms
    AddCommand("C", {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}});
    EXPECT_EQ(CallBool("CanFormNew", {Text("C")}), FALSE);  // 7 of 6
    late.Put("MaxFormNum", Long(7));
    // A new form is allowed only while the count is below the limit: 7 of 7 still refuses, and 7
    // of 8 allows.
    EXPECT_EQ(CallBool("CanFormNew", {Text("C")}), FALSE);  // 7 of 7
    late.Put("MaxFormNum", Long(8));
    EXPECT_EQ(CallBool("CanFormNew", {Text("C")}), TRUE);
    // Command kind 1 is refused whatever its form count.
    AddCommand("U")->put_CommandKind(static_cast<COMMAND_KIND>(1));
    EXPECT_EQ(CallBool("CanFormNew", {Text("U")}), FALSE);
    EXPECT_EQ(CallBool("CanFormNew", {Text("nothing")}), FALSE);
    // An empty command name answers TRUE without looking up any command.
    EXPECT_EQ(CallBool("CanFormNew", {Text("")}), TRUE);
    EXPECT_EQ(CallBool("CanFormOpen"), TRUE);

    // With nothing open and nothing edited, FormNew asks nothing and opens A(4), which is unsaved
    // and so counts as modified.
    late.Call("FormNew", {Text("A")});
    EXPECT_EQ(ctl->GetEditFormName(), "A(4)");
    EXPECT_EQ(CallBool("IsCurrentFormModified"), TRUE);
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(ControlTest, AnEditedFormAsksBeforeItGoes) {
    AddCommand("A", {{"A(1)", 0}});
    // NewForm opens A's next name; with A(1) stored, that is A(2).
    ASSERT_TRUE(ctl->NewForm("A", FALSE, TRUE));
    ASSERT_EQ(ctl->GetEditFormName(), "A(2)");
    // An edit bound to no item.
    auto edit = std::make_unique<CFeEdit>();
    edit->SetName("Edit1");
    // The edit has no item ID, which makes the Yes path fail its check.
    ctl->Canvas().GetObjectList().AddObject(std::move(edit), &ctl->Canvas(), FALSE);

    const struct {
        int answer;
        std::string formAfter;
        std::vector<std::string> texts;
    } cases[] = {
        // Cancel keeps everything.
        {IDCANCEL, "A(2)", {"編集中のフォームを登録しますか？"}},
        // Yes with an unbound edit: the message, the edit selected, no new form.
        {IDYES,
         "A(2)",
         {"編集中のフォームを登録しますか？", "オブジェクトと項目が関連付けられていません。"}},
    };
    // Each case starts with an empty record and answers scripted in order: the question first,
    // then OK for the unbound-edit message when the answer is Yes.
    for (const auto& c : cases) {
        boxes->Clear();
        boxes->Answer(c.answer);
        if (c.answer == IDYES) boxes->Answer(IDOK);
        late.Call("FormNew", {Text("A")});
        EXPECT_EQ(ctl->GetEditFormName(), c.formAfter) << c.answer;
        EXPECT_EQ(Texts(), c.texts) << c.answer;
        // Unexpected must stay 0: every box shown had a scripted answer.
        EXPECT_EQ(boxes->Unexpected(), 0);
    }
    // After the Yes case, the unbound edit is the single selected element.
    EXPECT_EQ(ctl->Canvas().GetObjectList().GetSelection().Items().size(), 1u);
    // No drops the edits: the new form replaces them.
    boxes->Clear();
    boxes->Answer(IDNO);
    // The edited A(2) is dropped unstored. A(1) is still the highest stored name, so the new form
    // gets A(2) again.
    late.Call("FormNew", {Text("A")});
    EXPECT_EQ(ctl->GetEditFormName(), "A(2)");
    EXPECT_EQ(ctl->Canvas().GetObjectCount(), 0);
    // Only the question was shown this time.
    EXPECT_EQ(boxes->Shown().size(), 1u);
}

TEST_F(ControlTest, RegisteringWritesTheFormAndRefusesAnotherFormsName) {
    auto command = AddCommand("A", {{"Other", 0}});
    LONG index = 0;
    // Two headings and two edits bound to IDs 11 and 12.
    ComPtr<IFormInfo> stored = StoredForm("F", {11, 12});
    command->AddForm(stored.get(), &index);
    late.Call("FormOpen", {Text("A"), Text("F")});
    ASSERT_EQ(ctl->GetEditFormName(), "F");
    // All four elements of F are on the canvas.
    ASSERT_EQ(ctl->Canvas().GetObjectCount(), 4);

    // The elements go back in tab order: headings, then the edits.
    ctl->Canvas().SetModified(TRUE);
    // The canvas is marked modified first, so there is something to register; afterwards the form
    // reads unmodified.
    late.Call("FormRegister");
    EXPECT_FALSE(ctl->IsCurrentFormModified());
    EXPECT_EQ(ObjectNames(stored.get()),
              (std::vector<std::string>{"Static1", "Static2", "Edit1", "Edit2"}));

    // Onto another stored form's name: nothing is written anywhere.
    ctl->Canvas().SetModified(TRUE);
    // Other is the name of another form A stores, so registration is refused: Other stays empty, F
    // stays open and still modified.
    late.Call("FormRegisterAs", {Text("Other")});
    ComPtr<IDispatch> other;
    command->GetFormInAll(BSTR("Other"), other.put());
    EXPECT_TRUE(ObjectNames(other.As<IFormInfo>().get()).empty());
    EXPECT_EQ(ctl->GetEditFormName(), "F");
    EXPECT_TRUE(ctl->IsCurrentFormModified());

    // Under a new name: a new stored form, which becomes the open one.
    late.Call("FormRegisterAs", {Text("G")});
    // G did not exist, so registering creates it with all four elements and makes it the current
    // form.
    ComPtr<IDispatch> g;
    command->GetFormInAll(BSTR("G"), g.put());
    ASSERT_TRUE(g);
    EXPECT_EQ(ObjectNames(g.As<IFormInfo>().get()).size(), 4u);
    EXPECT_EQ(ctl->GetCurrentFormName(), "G");
    // None of the registrations showed a box, not even the refused one.
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(ControlTest, AFailingCallLeavesTheStoredFormAndOpensNone) {
    // The stored form lives in a real command wrapped by a FailingCommand, which the file serves
    // under the name A.
    auto real = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
    ComPtr<IFormInfo> stored = StoredForm("F", {11, 12});
    LONG index = 0;
    real->AddForm(stored.get(), &index);
    auto command = MakeComObject<FailingCommand>();
    command->real = real;
    AddCommand("A", ComPtr<ICommandInfo>(command.get()));
    late.Call("FormOpen", {Text("A"), Text("F")});
    ASSERT_EQ(ctl->Canvas().GetObjectCount(), 4);
    // A snapshot of F's stored element names, used to show that registration leaves them alone.
    const std::vector<std::string> before = ObjectNames(stored.get());

    // Registering: the third element cannot be written.
    command->freshFailAt = 2;
    ctl->Canvas().SetModified(TRUE);
    // Registration writes into a fresh form from CreateForm, whose third add fails. The stored F
    // keeps its old elements, and the canvas stays modified.
    EXPECT_FALSE(ctl->RegisterForm(nullptr));
    EXPECT_EQ(ObjectNames(stored.get()), before);
    EXPECT_TRUE(ctl->IsCurrentFormModified());
    EXPECT_EQ(ctl->GetEditFormName(), "F");
    ASSERT_EQ(boxes->Shown().size(), 1u);
    // 0x80004005 is the value of E_FAIL, the code FailingForm returns; it appears in the one
    // message shown.
    EXPECT_NE(boxes->Shown()[0].text.find("0x80004005"), std::string::npos);

    // Opening: the second element cannot be read; no form is open.
    auto broken = MakeComObject<FailingForm>();
    broken->real = StoredForm("B", {11, 12});
    // With failAt 1, reading element 0 succeeds and element 1 fails.
    broken->failAt = 1;
    // B is served from the map; the real command has no form B.
    command->forms["B"] = ComPtr<IFormInfo>(broken.get());
    boxes->Clear();
    boxes->Answer(IDNO);  // the edited form F is dropped
    late.Call("FormOpen", {Text("A"), Text("B")});
    // A half-read form is not left open: no form and no elements remain.
    EXPECT_FALSE(ctl->IsFormEnabled());
    EXPECT_EQ(ctl->Canvas().GetObjectCount(), 0);
    // Two boxes: the question about the modified F, then the read failure.
    EXPECT_EQ(boxes->Shown().size(), 2u);

    // A form the command lacks: its message, no form.
    boxes->Clear();
    late.Call("FormOpen", {Text("A"), Text("none")});
    EXPECT_EQ(Texts(), std::vector<std::string>{"指定したフォームが見つかりません。"});
    // A command the file lacks: nothing shown.
    boxes->Clear();
    // Command Z: CommandList answers S_OK with no command, and the control shows nothing.
    late.Call("FormOpen", {Text("Z"), Text("F")});
    EXPECT_TRUE(boxes->Shown().empty());
    EXPECT_FALSE(ctl->IsFormEnabled());
}

// A command with condition variables and no condition form of its own.
class ConditionCommand final : public ComImpl<formtest::CommandStubs> {
  public:
    // Variables, their info and their select values come from a VariableCommand fake; only the
    // condition form count is answered here.
    ComPtr<formtest::VariableCommand> real = MakeComObject<formtest::VariableCommand>();
    HRESULT get_CommandKind(COMMAND_KIND* k) override { return real->get_CommandKind(k); }
    HRESULT GetVariableIDs(VARIANT* out, LONG* n) override { return real->GetVariableIDs(out, n); }
    HRESULT GetVariableInfo(LONG id, SHORT* type, BSTR* item, SHORT* op, BSTR* def,
                            LONG* ok) override {
        return real->GetVariableInfo(id, type, item, op, def, ok);
    }
    HRESULT GetVariableSelectValueNum(LONG id, LONG* n) override {
        return real->GetVariableSelectValueNum(id, n);
    }
    HRESULT GetVariableDynamicCommand(LONG id, BSTR* name, LONG* ok) override {
        return real->GetVariableDynamicCommand(id, name, ok);
    }
    // Zero condition forms, so the control has to generate one from the variables.
    HRESULT GetVariableFormNum(LONG* n) override {
        *n = 0;
        return S_OK;
    }
};

TEST_F(ControlTest, TheConditionDialogOfTheCommandGivenKeepsTheDesignersVariables) {
    auto command = MakeComObject<ConditionCommand>();
    // Two variables, IDs 7 and 9, each given an item name.
    command->real->variables[7].item = "社員名";
    command->real->variables[9].item = "価格";
    // The open condition form's variables, edited and not registered.
    auto edited = std::make_unique<CVariableInfo>();
    edited->SetID(7);
    edited->SetItemName("edited");
    // The designer's own list holds variable 7 under another name; the dialog must not replace it.
    ctl->Variables().Add(std::move(edited));

    // Modal dialogs run the scripted body below instead of a real loop.
    auto modal = std::make_shared<ui::ScriptedModalLoop>();
    ui::SetModalLoop(modal);
    int controls = -1;
    modal->Script([&](CDialog& dialog) {
        // A form generated for the command's two variables.
        controls = static_cast<CVariableDlg&>(dialog).GetFormWnd().GetObjectCount();
        dialog.EndDialog(IDCANCEL);
    });
    VARIANT r;
    // The command is passed as an object argument, so the dialog works on it and not on the open
    // form's command.
    ASSERT_EQ(late.Call("ShowVariableItemForm", {Object(command.get())}, &r), S_OK);
    ui::SetModalLoop(nullptr);
    EXPECT_EQ(r.iVal, 1);
    EXPECT_GE(controls, 4);
    EXPECT_EQ(modal->Unexpected(), 0);
    // After the dialog, the designer's list is unchanged: one variable, still named edited.
    ASSERT_EQ(ctl->Variables().GetSize(), 1);
    EXPECT_EQ(ctl->Variables().GetAt(0)->GetItemName(), "edited");
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(ControlTest, RenamingTheCommandRenamesTheOpenFormsCommandOnly) {
    auto command = AddCommand("A", {{"F", 0}});
    late.Call("FormOpen", {Text("A"), Text("F")});
    // X is not the open form's command, so nothing is renamed.
    EXPECT_EQ(CallBool("RenameCommand", {Text("X"), Text("Y")}), FALSE);
    // A is the open form's command, so the control takes the new name B.
    EXPECT_EQ(CallBool("RenameCommand", {Text("A"), Text("B")}), TRUE);
    VARIANT name;
    late.Call("GetCurrentCommandName", {}, &name);
    EXPECT_EQ(name.bstrVal.str(), "B");
    // The file's command is the host's to rename.
    BSTR stored;
    // The file's own command is read directly, without going through the control.
    command->get_CommandName(&stored);
    EXPECT_EQ(stored.str(), "A");
}

// -- record mode -----------------------------------------------------------

class RecordTest : public ControlTest {
  protected:
    void SetUp() override {
        // The control fixture runs first, so the command file, boxes and events are ready.
        ControlTest::SetUp();
        // Each result column knows the command column it shows.
        result = coretest::MakeResultSet(DB_NONE, {{"", "T", "NAME", TYPE_DBCS, 0, 0, {}, 11},
                                                   {"", "T", "QTY", TYPE_NUM, 0, 0, {}, 12},
                                                   {"", "T", "NOTE", TYPE_DBCS, 0, 0, {}, 13}});
        // Five records: names n0 to n4, quantities 0 to 4 and note x in every row. The finds,
        // replacements and copies below rely on these values.
        for (int i = 0; i < 5; ++i)
            coretest::AddEditedRecord(result.get(), RECORD_NORMAL,
                                      {"n" + std::to_string(i), std::to_string(i), "x"});
        data = coretest::Create<IVantorData>(CLSID_VantorData);
        LONG ok = 0;
        // The result becomes the data object's query result; a failure stops the setup.
        ASSERT_EQ(data->SetQueryData(result.get(), &ok), S_OK);
        std::vector<ULONG> ids;
        for (LONG c = 0; c < 3; ++c) {
            ULONG id = 0;
            // The stored form is built from the column IDs the result reports, so each edit
            // matches one result column.
            result->GetColumnID(c, &id);
            ids.push_back(id);
        }
        auto command = AddCommand("A");
        LONG index = 0;
        // Form F goes into command A before the control is told to use it.
        command->AddForm(StoredForm("F", ids).get(), &index);
        // The data site, record mode (1), the command and the form are given in that order, all
        // before any Show.
        late.Put("VantorDataSite", Object(data.get()));
        late.Put("Mode", Long(1));
        late.Put("CommandName", Text("A"));
        late.Put("FormName", Text("F"));
    }
    // Shows the form in the given SQL mode with the given current record, then clears the event
    // log so each test sees only its own events.
    void Show(SHORT sqlMode, LONG record = 0) {
        late.Put("SQLMode", Long(sqlMode));
        result->put_CurrentRecord(record);
        late.Call("Show", {Long(TRUE)});
        events->fired.clear();
    }
    LONG Current() {
        LONG r = 0;
        result->get_CurrentRecord(&r);
        return r;
    }
    LONG Count() {
        LONG n = 0;
        result->GetRecordNum(&n);
        return n;
    }
    // The text of one cell by record and column index; the record kind is read and then dropped.
    std::string Cell(LONG r, LONG c) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(r, c, &kind, &text);
        return text.str();
    }

    ComPtr<IQueryData> result;
    ComPtr<IVantorData> data;
};

// In record mode the item list works on the result's update settings: OK
// writes the keys to the result and onto the form's elements.
TEST_F(RecordTest, TheItemListWritesKeysToTheResultAndTheForm) {
    Show(4);
    auto& views = ui::DialogRegistry::Of(form::FormModule().Name());
    // The view picks row 1, presses the key button and confirms.
    views.Register(formctl::kItemListDialogId, [](const ui::DialogRequest& r) {
        auto* model = dynamic_cast<form::ItemDialogModel*>(r.model);
        auto* list = model ? dynamic_cast<CItemInfoListDlg*>(&model->dialog) : nullptr;
        EXPECT_NE(list, nullptr);
        if (!list) return ui::DialogAnswer{};
        list->SelectRows({1});
        list->PressKeyButton();
        list->OnOK();
        return ui::DialogAnswer{IDOK, {}};
    });
    late.Call("ShowColumnItemList", {});
    // The view is taken out of the registry again.
    views.Register(formctl::kItemListDialogId, {});
    LONG key = 0, ok = 0;
    // Only column 1 became an update key; column 0 was not selected.
    result->GetColumnUpdateKey(1, &key, &ok);
    EXPECT_TRUE(key);
    result->GetColumnUpdateKey(0, &key, &ok);
    EXPECT_FALSE(key);
    ULONG id = 0;
    result->GetColumnID(1, &id);
    // The form element bound to column 1's ID carries the key as well.
    CFeBaseObject* control = ctl->Canvas().GetObjectList().FindByID(static_cast<int>(id));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetKey(), 1);
}

TEST_F(RecordTest, MovesAnswerWhetherTheyMoved) {
    Show(0);
    ASSERT_TRUE(ctl->IsFormEnabled());
    ASSERT_TRUE(ctl->IsRecordShown());
    // Traced from the table with five records: -1 goes to the first, -2 to the previous, -3 to the
    // next, -4 to the last, and 0 or more is an absolute record. A move past either end, to 7, or
    // with -5 answers FALSE and stays put.
    const struct {
        LONG from, index;
        BOOL moved;
        LONG to;
    } cases[] = {
        {0, -2, FALSE, 0}, {4, -3, FALSE, 4}, {0, 7, FALSE, 0}, {0, -4, TRUE, 4},  {3, -1, TRUE, 0},
        {1, -3, TRUE, 2},  {2, -2, TRUE, 1},  {0, 2, TRUE, 2},  {2, -5, FALSE, 2},
    };
    for (const auto& c : cases) {
        // The position is set directly, so each case starts from its own record; the events are
        // cleared after it.
        ctl->Records().SetCurrentPos(0, c.from);
        events->fired.clear();
        EXPECT_EQ(CallBool("MoveToRecord", {Long(c.index)}), c.moved) << c.from << " " << c.index;
        EXPECT_EQ(Current(), c.to) << c.from << " " << c.index;
        // One event for a real move, none for a refused one.
        EXPECT_EQ(events->fired.size(), c.moved ? 1u : 0u);
    }
    // Outside the result nothing moves and nothing fires.
    events->fired.clear();
    // A negative column, a negative record and a column past the third are all ignored, with no
    // events.
    late.Call("SetCurrentPos", {Long(-1), Long(1)});
    late.Call("SetCurrentPos", {Long(0), Long(-1)});
    late.Call("SetCurrentPos", {Long(3), Long(1)});
    EXPECT_TRUE(events->fired.empty());
}

// The canvas refuses letters in a numeric item; the control says why in
// its own words and the focus stays on the item.
TEST_F(RecordTest, LettersInANumericItemAreRefusedInTheControlsWords) {
    // In this mode the edits become run-time controls, three of them, one per column.
    Show(form::kSqlKeyUpdate);
    CFormWnd& canvas = ctl->Canvas();
    ASSERT_EQ(canvas.GetRunControls().size(), 3u);
    // The run-time control at tab index 2. The check below reads its column, 1, which keeps its
    // value 0.
    CFeControl* qty = canvas.FindControlByTabIndex(2);
    ASSERT_NE(qty, nullptr);
    canvas.FocusControlByID(qty->GetRunControlID());
    qty->SetValue("abc");
    // A tab from the current control makes the canvas check the value before the focus leaves.
    canvas.SendMessage(WM_RUNCTL_TAB, 0, canvas.GetCurrentControlID());
    EXPECT_EQ(Texts(), std::vector<std::string>{"数値項目に文字を入力することはできません。"});
    EXPECT_EQ(canvas.GetCurrentControlID(), qty->GetRunControlID());
    EXPECT_EQ(Cell(0, 1), "0");
}

TEST_F(RecordTest, NothingMovesBeforeARecordWasShown) {
    // The mode is set but Show is not called, so no record has been shown yet.
    late.Put("SQLMode", Long(0));
    EXPECT_FALSE(ctl->IsRecordShown());
    EXPECT_EQ(CallBool("MoveToRecord", {Long(-4)}), FALSE);
    VARIANT text;
    late.Call("GetCurrentText", {}, &text);
    // With no record shown, the current text is empty.
    EXPECT_EQ(text.bstrVal.str(), "");
    late.Call("Show", {Long(TRUE)});
    // After Show, -4 moves to the last record, whose current cell, NAME, holds n4.
    EXPECT_EQ(CallBool("MoveToRecord", {Long(-4)}), TRUE);
    late.Call("GetCurrentText", {}, &text);
    EXPECT_EQ(text.bstrVal.str(), "n4");
    // Off: the form goes, and nothing moves until it is shown again.
    late.Call("Show", {Long(FALSE)});
    EXPECT_FALSE(ctl->IsFormEnabled());
    // Show(FALSE) disables the form, and moves are refused again.
    EXPECT_EQ(CallBool("MoveToRecord", {Long(-1)}), FALSE);
}

TEST_F(RecordTest, FindStartsAfterTheCurrentCellAndWraps) {
    Show(0);
    // (column, record) of the current cell, the direction, the start.
    const struct {
        LONG c, r;
        BOOL along;
        LONG sc, sr;
    } cases[] = {
        {0, 0, TRUE, 1, 0},  {2, 0, TRUE, 0, 1},  {2, 4, TRUE, 0, 0},
        {0, 0, FALSE, 0, 1}, {1, 4, FALSE, 2, 0}, {2, 4, FALSE, 0, 0},
    };
    // Traced through the table: along a record (TRUE), the start is the next column, wrapping to
    // column 0 of the next record, and from the last cell to (0,0). Down a column (FALSE), it is
    // the next record, wrapping to record 0 of the next column, and from the last cell to (0,0).
    for (const auto& c : cases) {
        result->put_CurrentRecord(c.r);
        result->put_CurrentColumn(c.c);
        LONG sc = -1, sr = -1;
        // Only the start is computed; no search runs and nothing moves.
        ctl->Records().GetFindStart(c.along, sc, sr);
        EXPECT_EQ(std::make_pair(sc, sr), std::make_pair(c.sc, c.sr)) << c.c << "," << c.r;
    }
    // A search from the last cell wraps to the first.
    ctl->Records().SetCurrentPos(2, 4);
    // From the last cell, the search wraps to the start and finds n1 in record 1.
    EXPECT_EQ(CallBool("FindString", {Text("n1"), Long(1), Long(1), Long(TRUE), Long(0)}), TRUE);
    EXPECT_EQ(Current(), 1);
    // A text found nowhere answers FALSE and keeps the current record.
    EXPECT_EQ(CallBool("FindString", {Text("zz"), Long(1), Long(1), Long(TRUE), Long(0)}), FALSE);
    EXPECT_EQ(Current(), 1);
}

TEST_F(RecordTest, ReplaceAllIsOneUndoStep) {
    Show(4);
    VARIANT r;
    // Replaces every x with yy; r.iVal reports 1 when anything was replaced.
    late.Call("ReplaceString",
              {Text("x"), Text("yy"), Long(1), Long(1), Long(TRUE), Long(0), Long(TRUE)}, &r);
    EXPECT_EQ(r.iVal, 1);
    for (LONG i = 0; i < 5; ++i) EXPECT_EQ(Cell(i, 2), "yy");
    // One Undo brings back all five cells, so the replacements were recorded as one step.
    late.Call("Undo");
    for (LONG i = 0; i < 5; ++i) EXPECT_EQ(Cell(i, 2), "x");
    late.Call("ReplaceString",
              {Text("nothing"), Text("z"), Long(1), Long(1), Long(TRUE), Long(0), Long(TRUE)}, &r);
    // With no match, the answer is 0.
    EXPECT_EQ(r.iVal, 0);
}

TEST_F(RecordTest, HideAndInsertKeepTheCountAndPositionRight) {
    // SQL mode 1, with record 4, the last of five, current.
    Show(1, 4);
    // The last of five hidden: the new last record, and the count fired.
    EXPECT_EQ(CallBool("HideRecord"), TRUE);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Current(), 3);
    // Event 2 carries the new count, 4, and event 1 the new position, 3, in that order.
    EXPECT_EQ(events->fired, (std::vector<std::string>{"2:4", "1:3"}));

    // A new record copies the record before it (the last), not the current.
    late.Put("CopyOnNewRecord", Long(TRUE));
    // Column 1 of record 1 is current, away from the last record.
    ctl->Records().SetCurrentPos(1, 1);
    events->fired.clear();
    EXPECT_EQ(CallBool("MarkInsertRecord"), TRUE);
    EXPECT_EQ(Count(), 5);
    // The new record is appended as record 4, copied from record 3 (n3, 3), and becomes current.
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(Cell(4, 0), "n3");
    EXPECT_EQ(Cell(4, 1), "3");
    LONG column = -1, record = -1;
    ctl->Records().GetCurrentPos(&column, &record);
    // The column goes back to 0 on the new record.
    EXPECT_EQ(column, 0);
    EXPECT_EQ(events->fired, (std::vector<std::string>{"2:5", "1:4"}));
    // One undo step takes the whole new record away.
    late.Call("Undo");
    // The undo removes the new record, leaving four.
    EXPECT_EQ(Count(), 4);
}

TEST_F(RecordTest, MarksAndUndoWithoutAResultAnswerFalse) {
    Show(0);
    VARIANT menu;
    // The menu text comes back through a VARIANT passed by reference; the test reads its bstrVal
    // after each call.
    menu.vt = VT_BSTR;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &menu;
    VARIANT r;
    // In mode 0, delete marks are off, and the text is the wording for setting a mark.
    late.Call("CanMarkDeleteRecord", {ref}, &r);
    EXPECT_FALSE(r.boolVal);
    EXPECT_EQ(menu.bstrVal.str(), "削除レコード指定(&M)");
    EXPECT_EQ(CallBool("CanMarkInsertRecord"), FALSE);
    // Mode 0 allows hiding but not insert marks.
    EXPECT_EQ(CallBool("CanHideRecord"), TRUE);

    late.Put("SQLMode", Long(4));
    // Mode 4 allows the mark, which then switches the menu to the wording for taking it off.
    EXPECT_EQ(CallBool("MarkDeleteRecord"), TRUE);
    late.Call("CanMarkDeleteRecord", {ref}, &r);
    EXPECT_TRUE(r.boolVal);
    EXPECT_EQ(menu.bstrVal.str(), "削除レコード解除(&M)");

    // No result: FALSE, and nothing raised.
    LONG ok = 0;
    // The data object drops its result; every record command then answers FALSE and raises no box.
    data->SetQueryData(nullptr, &ok);
    EXPECT_EQ(CallBool("MarkDeleteRecord"), FALSE);
    EXPECT_EQ(CallBool("CanUndo", {ref}), FALSE);
    EXPECT_EQ(CallBool("CanRedo", {ref}), FALSE);
    EXPECT_EQ(CallBool("MoveToRecord", {Long(-1)}), FALSE);
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(RecordTest, RunMenuCommandsComeToTheControl) {
    // SQL mode 2, with record 2 current.
    Show(2, 2);
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    // Off the headings: the record menu, its commands enabled by the
    // record rules; the chosen one comes back to the control.
    const struct {
        UINT command;
        LONG count;
    } cases[] = {
        {formctl::kCmdHideRecord, 4}, {formctl::kCmdMarkDelete, 4}, {formctl::kCmdUndo, 4}};
    // Each pass scripts a choice, opens the run menu at (5,5), lets the posted command run and
    // checks the count: the hide takes five to four, and the mark and its undo keep four.
    for (const auto& c : cases) {
        menus->Choose(c.command);
        ctl->Canvas().ShowRunMenu(5, 5);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count(), c.count) << c.command;
    }
    EXPECT_EQ(menus->Refused(), 0);
    // One menu per pass; the third, shown after the mark, is searched for the wording that takes
    // the mark off.
    ASSERT_EQ(menus->ShownMenus().size(), 3u);
    // After the mark the menu offered to take it off again; the undo took
    // the mark away.
    bool offered = false;
    for (const std::string& item : menus->ShownMenus()[2].items)
        offered = offered || item.find("削除レコード解除(&M)") != std::string::npos;
    EXPECT_TRUE(offered);
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    result->GetRecordKind(Current(), &kind, &ok);
    // The undo took the delete bit off the current record.
    EXPECT_EQ(kind & RECORD_DELETE, 0);
    ui::SetMenuBackend(nullptr);
}

TEST_F(RecordTest, AMissingStoredFormIsGeneratedInTheModesColours) {
    // No stored form is named none, so Show has to generate one.
    late.Put("FormName", Text("none"));
    late.Put("ColorInsert", Long(RGB(7, 7, 7)));
    // The colour and the picture are given for insert, mode 1, which is the mode shown below.
    late.Put("ImageInsert", Text("in.bmp"), {Long(TRUE)});
    Show(1);
    EXPECT_EQ(ctl->GetEditFormName(), "Default");
    EXPECT_TRUE(ctl->Canvas().IsSimpleForm());
    EXPECT_EQ(ctl->Canvas().GetLayoutData().GetBackColor(), RGB(7, 7, 7));
    EXPECT_EQ(ctl->Canvas().GetLayoutData().GetBitmapFileName(), "in.bmp");
    // A heading and an edit per item, each edit a run-time control.
    EXPECT_EQ(ctl->Canvas().GetObjectCount(), 6);
    EXPECT_EQ(ctl->Canvas().GetRunControls().size(), 3u);
    EXPECT_NE(ctl->Canvas().GetObjectList().FindByName("Edit2"), nullptr);
    // The generated form follows the heading properties.
    auto heading = [&] {
        // The generated headings are named from Static0.
        return static_cast<CFeStatic*>(ctl->Canvas().GetObjectList().FindByName("Static0"));
    };
    ASSERT_NE(heading(), nullptr);
    const std::string plain = heading()->GetText();
    const int width = heading()->GetRect().Width();
    // TitleItemNo puts the item number, "1. ", before the first heading's text, and the heading
    // widens to fit.
    late.Put("TitleItemNo", Long(TRUE));
    EXPECT_EQ(heading()->GetText(), "1. " + plain);
    EXPECT_GT(heading()->GetRect().Width(), width);
}

// The control's window as people see it: design mode with the command tree
// and an open form, then record mode showing an updated record in its
// colour; form_control_review.png in the build folder.
TEST_F(RecordTest, ReviewPicture) {
    // Lets pending painting run, then grabs the client widget. With no widget the image is null,
    // which the asserts below catch.
    auto grab = [&] {
        QApplication::processEvents();
        QWidget* client = ui::qt::ClientWidget(ctl);
        return client ? client->grab().toImage() : QImage();
    };
    // Design mode with the tree and the open form F, grabbed first.
    ctl->MoveWindow(0, 0, 560, 320);
    ctl->ShowWindow(SW_SHOW);
    late.Put("Mode", Long(0));
    late.Call("Show", {Long(TRUE)});
    late.Call("FormOpen", {Text("A"), Text("F")});
    std::vector<QImage> panels{grab()};
    late.Put("Mode", Long(1));
    // Then record mode, with an update colour set, showing record 1 in SQL mode 4.
    late.Put("UpdateRecordColor", Long(RGB(255, 230, 160)));
    Show(4, 1);
    SHORT code = 0;
    // Changing a cell makes record 1 an updated record, so it is drawn in the update colour.
    result->SetRecordColumnIndex(1, 2, BSTR("changed"), &code);
    ctl->Records().SetCurrentPos(2, 1);
    panels.push_back(grab());
    ASSERT_FALSE(panels[0].isNull());
    ASSERT_FALSE(panels[1].isNull());
    // Both grabs side by side with a 10-pixel white gap, as tall as the taller one.
    QImage all(panels[0].width() + panels[1].width() + 10,
               std::max(panels[0].height(), panels[1].height()), QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter p(&all);
    p.drawImage(0, 0, panels[0]);
    p.drawImage(panels[0].width() + 10, 0, panels[1]);
    p.end();
    // save fails if the file cannot be written.
    EXPECT_TRUE(all.save("form_control_review.png"));
}

// -- design commands ---------------------------------------------------------

class DesignTest : public ControlTest {
  protected:
    void SetUp() override {
        // The control fixture first, then a fake clipboard for cut, copy and paste.
        ControlTest::SetUp();
        clipboard = std::make_shared<ui::FakeClipboard>();
        ui::SetClipboardBackend(clipboard);
        CFormWnd& canvas = ctl->Canvas();
        canvas.SetFormName("F");
        // Two headings on the same rectangle, then one edit to their right with tab index 1 and
        // item index 0.
        for (const char* name : {"Static1", "Static2"}) {
            auto h = std::make_unique<CFeStatic>();
            h->SetName(name);
            h->SetRect(CRect(0, 0, 100, 50));
            canvas.GetObjectList().AddObject(std::move(h), &canvas, FALSE);
        }
        auto e = std::make_unique<CFeEdit>();
        e->SetName("Edit1");
        e->SetTabIndex(1);
        e->SetItemIndex(0);
        e->SetRect(CRect(200, 0, 400, 50));
        canvas.GetObjectList().AddObject(std::move(e), &canvas, FALSE);
        // The setup's additions are dropped from undo, so each test's undo text comes from its own
        // actions.
        canvas.ResetUndo();
    }
    // The clipboard backend is cleared before the control fixture destroys the window.
    void TearDown() override {
        ui::SetClipboardBackend(nullptr);
        ControlTest::TearDown();
    }
    void SelectAll() { late.Call("SelectAllObject", {}); }
    // A Can method with its menu text given back by reference.
    LONG CallMenu(const std::string& name, std::string* text) {
        BSTR out;
        VARIANT arg;
        // The text argument is passed by reference as a BSTR and copied out after the call.
        arg.vt = VT_BYREF | VT_BSTR;
        arg.pbstrVal = &out;
        VARIANT r;
        EXPECT_EQ(late.Call(name, {arg}, &r), S_OK) << name;
        *text = out.str();
        return r.boolVal ? TRUE : FALSE;
    }
    // For getters that answer in a SHORT.
    LONG CallShort(const std::string& name) {
        VARIANT r;
        EXPECT_EQ(late.Call(name, {}, &r), S_OK) << name;
        return r.iVal;
    }
    std::shared_ptr<ui::FakeClipboard> clipboard;
};

TEST_F(DesignTest, ClipboardEditsAreOffInTheKeyDeleteAndBulkModes) {
    // All three elements are selected and the clipboard holds text, so every edit command has
    // something to act on.
    SelectAll();
    clipboard->Write({{"text/plain", "t"}});
    struct Case {
        SHORT sqlMode;
        LONG can;
    } const cases[] = {{0, TRUE}, {1, TRUE}, {2, FALSE}, {3, FALSE}, {4, TRUE}, {5, FALSE}};
    // Cut, paste and delete are off in modes 2, 3 and 5 and on in the others; copy stays on in
    // every mode.
    for (const Case& c : cases) {
        late.Put("SQLMode", Long(c.sqlMode));
        for (const char* name : {"CanCut", "CanPaste", "CanDelete"})
            EXPECT_EQ(CallBool(name), c.can) << name << " in mode " << c.sqlMode;
        EXPECT_EQ(CallBool("CanCopy"), TRUE);
    }
    late.Put("SQLMode", Long(0));
    events->fired.clear();
    // Delete removes all three elements and fires only the selection-change event.
    late.Call("Delete", {});
    EXPECT_EQ(ctl->Canvas().GetObjectCount(), 0);
    EXPECT_EQ(events->fired, std::vector<std::string>{std::to_string(formctl::kSelectChangeEvent)});
    std::string text;
    // The delete is one undo step with its own text.
    EXPECT_EQ(CallMenu("CanUndo", &text), TRUE);
    EXPECT_EQ(text, "オブジェクトの削除を元に戻す");
}

TEST_F(DesignTest, TestFromTabOrderGoesStraightToTestAndBackToDesign) {
    std::string text;
    EXPECT_EQ(CallMenu("CanSetupTabOrder", &text), TRUE);
    EXPECT_EQ(text, "タブオーダー(&B)");
    // SetupTabOrder toggles. Entering tab order turns editing off, while the Can answer stays TRUE
    // with the wording for ending it.
    late.Call("SetupTabOrder", {});
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeTabOrder);
    EXPECT_FALSE(ctl->IsEditEnabled());
    EXPECT_EQ(CallMenu("CanSetupTabOrder", &text), TRUE);
    EXPECT_EQ(text, "タブオーダーの終了(&B)");
    // The editing commands are off; undo says so in its own words.
    EXPECT_EQ(CallMenu("CanUndo", &text), FALSE);
    EXPECT_EQ(text, "元に戻す");
    EXPECT_EQ(CallBool("CanSelectAllObjects"), FALSE);
    EXPECT_EQ(CallBool("CanAddObject"), FALSE);

    // Test, called from tab order, goes straight to test mode, with one run-time control for the
    // single edit.
    late.Call("Test", {});
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeTest);
    EXPECT_FALSE(ctl->IsEditEnabled());
    EXPECT_EQ(ctl->Canvas().GetRunControls().size(), 1u);
    // Tab order is unavailable while testing.
    EXPECT_EQ(CallMenu("CanSetupTabOrder", &text), FALSE);
    EXPECT_EQ(text, "タブオーダー(&B)");
    EXPECT_EQ(CallMenu("CanTest", &text), TRUE);
    EXPECT_EQ(text, "テストの終了");

    // A second Test returns to design, not to tab order.
    late.Call("Test", {});
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeDesign);
    EXPECT_TRUE(ctl->IsEditEnabled());
    EXPECT_TRUE(ctl->Canvas().GetRunControls().empty());
    EXPECT_EQ(CallMenu("CanTest", &text), TRUE);
    EXPECT_EQ(text, "テスト");
    // Esc in tab order comes back as the control's command.
    late.Call("SetupTabOrder", {});
    // Escape ends tab order without any call through late.
    ctl->Canvas().OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeDesign);
    EXPECT_TRUE(ctl->IsEditEnabled());
}

TEST_F(DesignTest, FontAndAlignmentSettersTakeTheirArgumentsAsTheTableSays) {
    SelectAll();
    // Weight 1 reads back as 1. Weight 2 reads back as 0 and leaves the font weight at 400,
    // FW_NORMAL.
    late.Call("SetSelectObjectWeight", {Long(1)});
    EXPECT_EQ(CallShort("GetSelectObjectWeight"), 1);
    late.Call("SetSelectObjectWeight", {Long(2)});
    EXPECT_EQ(CallShort("GetSelectObjectWeight"), 0);
    EXPECT_EQ(ctl->Canvas().GetObjectList().GetAt(0)->GetLogFont()->lfWeight, 400);
    // A zero argument still sets left alignment, and centre is then off.
    late.Call("SetSelectObjectAlignLeft", {Long(0)});
    EXPECT_EQ(CallShort("GetSelectObjectAlignLeft"), 1);
    EXPECT_EQ(CallShort("GetSelectObjectAlignCenter"), 0);
    late.Call("SetSelectObjectAlignRight", {Long(0)});
    EXPECT_EQ(CallShort("GetSelectObjectAlignRight"), 1);
    // The font size is read back as the same number it was given.
    late.Call("SetSelectObjectFontSize", {Long(120)});
    EXPECT_EQ(CallShort("GetSelectObjectFontSize"), 120);
    late.Call("SetSelectObjectFontFace", {Text("ＭＳ 明朝")});
    VARIANT face;
    ASSERT_EQ(late.Call("GetSelectObjectFontFace", {}, &face), S_OK);
    EXPECT_EQ(face.bstrVal.str(), "ＭＳ 明朝");
    std::string text;
    EXPECT_EQ(CallMenu("CanLockObject", &text), TRUE);
    EXPECT_EQ(text, "ロック(&L)");
    // Locking switches the Can text to the unlock wording while the command stays enabled.
    late.Call("LockObject", {});
    EXPECT_EQ(CallMenu("CanLockObject", &text), TRUE);
    EXPECT_EQ(text, "ロック解除(&L)");
}

TEST_F(DesignTest, MenuCommandsReachTheDesignMembersWithTheirStates) {
    SelectAll();
    // The update handler has to claim the command.
    CCmdUI lock;
    lock.m_nID = 32783;
    ASSERT_TRUE(ctl->OnUpdateCmdUI(&lock));
    // The WM_COMMAND reaches the design members: the first element becomes locked.
    ctl->SendMessage(WM_COMMAND, 32783, 0);
    EXPECT_TRUE(ctl->Canvas().GetObjectList().GetAt(0)->IsLocked());
    ctl->SendMessage(WM_COMMAND, 32787, 0);  // align left: the step recorded
    std::string text;
    ctl->Canvas().GetUndoText(&text);
    EXPECT_EQ(text, "オブジェクトの揃えを元に戻す");
    // Two undos take back the alignment and then the lock, in reverse order.
    ctl->SendMessage(WM_COMMAND, formctl::kCmdUndo, 0);
    ctl->SendMessage(WM_COMMAND, formctl::kCmdUndo, 0);
    EXPECT_FALSE(ctl->Canvas().GetObjectList().GetAt(0)->IsLocked());
    // The same command twice enters tab order and then leaves it.
    ctl->SendMessage(WM_COMMAND, 32776, 0);  // tab order
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeTabOrder);
    ctl->SendMessage(WM_COMMAND, 32776, 0);
    EXPECT_EQ(ctl->Canvas().GetMode(), form::kModeDesign);
}

TEST_F(DesignTest, NoElementIsAddedFromSixHundredOn) {
    CFormWnd& canvas = ctl->Canvas();
    // The ready type is stored and read back as a short.
    late.Put("ReadyObjectType", Long(4));
    VARIANT ready;
    ASSERT_EQ(late.Get("ReadyObjectType", &ready), S_OK);
    EXPECT_EQ(ready.iVal, 4);
    while (canvas.GetObjectCount() < formctl::kMaxElements - 1) late.Call("AddObject", {Long(4)});
    // With three elements already in place, the loop adds rectangles until one below the limit.
    // For a limit of 600 that is 596 rectangles, the last named Rect596.
    EXPECT_EQ(CallBool("CanAddObject"), TRUE);
    EXPECT_EQ(canvas.GetObjectList().GetAt(canvas.GetObjectCount() - 1)->GetName(), "Rect596");
    // One more reaches the limit, after which CanAddObject answers FALSE.
    late.Call("AddObject", {Long(4)});
    EXPECT_EQ(canvas.GetObjectCount(), formctl::kMaxElements);
    EXPECT_EQ(CallBool("CanAddObject"), FALSE);
}

TEST_F(DesignTest, DialogsWithoutAViewSayOnceAndChangeNothing) {
    // With no views registered, each of the two commands shows one message and changes nothing.
    const int grid = ctl->Canvas().GetGridInterval();
    late.Call("SetupGrid", {});
    late.Call("AboutBox", {});
    EXPECT_EQ(ctl->Canvas().GetGridInterval(), grid);
    ASSERT_EQ(boxes->Shown().size(), 2u);
    EXPECT_NE(boxes->Shown()[0].text.find("313"), std::string::npos);
    EXPECT_FALSE(ctl->Canvas().IsModified());
    // With a view the new interval is taken as one step.
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(formctl::kGridDialogId, [](const ui::DialogRequest& r) {
            // The view sees the current interval, 20, sets 50 and confirms.
            auto* grid = dynamic_cast<CGridDlg*>(r.model);
            EXPECT_NE(grid, nullptr);
            if (!grid) return ui::DialogAnswer{};
            EXPECT_EQ(grid->GetGrid(), 20);
            grid->OnGridChanged(50);
            return ui::DialogAnswer{grid->OnOK() ? IDOK : IDCANCEL, {}};
        });
    late.Call("SetupGrid", {});
    ui::DialogRegistry::Of(form::FormModule().Name()).Register(formctl::kGridDialogId, {});
    // The new interval is applied and recorded as one undo step.
    EXPECT_EQ(ctl->Canvas().GetGridInterval(), 50);
    std::string text;
    CallMenu("CanUndo", &text);
    EXPECT_EQ(text, "グリッドサイズを元に戻す");
}

// The item list commands open the shared item dialogs on the open form's
// items through the module's views; the about box gets the control's line.
TEST_F(DesignTest, TheItemListCommandsAndTheAboutBoxReachTheirViews) {
    auto item = std::make_unique<CItemInfo>();
    item->SetID(7);
    item->SetItemName("NAME");
    // Item 7 and an edit bound to it, so the item dialogs have one row and the key can reach the
    // edit.
    ctl->Items().Add(std::move(item));
    CFeBaseObject* edit = ctl->Canvas().GetObjectList().FindByName("Edit1");
    edit->SetID(7);
    std::vector<UINT> asked;
    std::string commandName, about;
    auto& views = ui::DialogRegistry::Of(form::FormModule().Name());
    // Each view records its template id; the list view selects row 0 and presses the key button
    // before OK.
    views.Register(formctl::kItemListDialogId, [&](const ui::DialogRequest& r) {
        asked.push_back(r.templateId);
        auto* model = dynamic_cast<form::ItemDialogModel*>(r.model);
        auto* list = model ? dynamic_cast<CItemInfoListDlg*>(&model->dialog) : nullptr;
        EXPECT_NE(list, nullptr);
        if (!list) return ui::DialogAnswer{};
        // The design kind offers keys.
        EXPECT_TRUE(list->States().IsShown(itemdlg::kKeyText));
        list->SelectRows({0});
        list->PressKeyButton();
        list->OnOK();
        return ui::DialogAnswer{IDOK, {}};
    });
    views.Register(formctl::kCommandInfoDialogId, [&](const ui::DialogRequest& r) {
        asked.push_back(r.templateId);
        auto* model = dynamic_cast<form::ItemDialogModel*>(r.model);
        auto* command = model ? dynamic_cast<CCommandInfoDlg*>(&model->dialog) : nullptr;
        EXPECT_NE(command, nullptr);
        if (command) {
            commandName = command->GetCommandName();
            EXPECT_EQ(command->Rows().size(), 1u);
        }
        return ui::DialogAnswer{IDOK, {}};
    });
    views.Register(formctl::kAboutDialogId, [&](const ui::DialogRequest& r) {
        asked.push_back(r.templateId);
        // The about view keeps its first input line.
        if (!r.in.empty()) about = r.in[0];
        return ui::DialogAnswer{IDOK, {}};
    });
    late.Call("ShowColumnItemList", {});
    late.Call("ShowCommandItemList", {});
    late.Call("AboutBox", {});
    for (UINT id :
         {formctl::kItemListDialogId, formctl::kCommandInfoDialogId, formctl::kAboutDialogId})
        views.Register(id, {});
    // The three calls asked for their views in call order; the numbers are the template ids of
    // those requests.
    EXPECT_EQ(asked, (std::vector<UINT>{117, 367, 1}));
    // The key chosen in the list reached the edit bound to item 7.
    EXPECT_EQ(edit->GetKey(), 1);
    EXPECT_EQ(commandName, ctl->GetCurrentCommandName());
    EXPECT_EQ(about, "VantorForm フォームコントロール バージョン 1.0");
    std::string text;
    CallMenu("CanUndo", &text);
    EXPECT_EQ(text, "項目の設定を元に戻す");
    EXPECT_TRUE(boxes->Shown().empty());
}

// The property command opens the canvas's sheet through the module's views;
// its OK is one step, fires SelectChangeEvent and leaves the form modified.
TEST_F(DesignTest, ThePropertyCommandEditsTheSelectionInOneStep) {
    late.Call("SelectAllObject", {});
    std::string title;
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(CPropertySheet::kTemplateId, [&](const ui::DialogRequest& r) {
            // The view takes the caption, sets height 70 on page 1 and presses OK.
            auto* sheet = dynamic_cast<form::CQorPropertySheet*>(r.model);
            EXPECT_NE(sheet, nullptr);
            if (!sheet) return ui::DialogAnswer{};
            title = sheet->GetCaption();
            sheet->SetActivePage(1);
            dynamic_cast<CPropSizePage*>(sheet->GetPage(1))->OnHeightChanged(70);
            return ui::DialogAnswer{sheet->PressOk() ? IDOK : IDCANCEL, {}};
        });
    events->fired.clear();
    EXPECT_EQ(CallBool("CanSetupObjectProperty"), TRUE);
    late.Call("SetupObjectProperty", {});
    ui::DialogRegistry::Of(form::FormModule().Name()).Register(CPropertySheet::kTemplateId, {});
    EXPECT_EQ(title, "複数オブジェクトのプロパティ");
    // Every element took the new height.
    for (CFeBaseObject* e : ctl->Canvas().GetObjectList().Elements())
        EXPECT_EQ(e->GetRect().Height(), 70) << e->GetName();
    // The whole OK fires one selection-change event.
    EXPECT_EQ(events->fired, std::vector<std::string>{std::to_string(formctl::kSelectChangeEvent)});
    EXPECT_TRUE(ctl->Canvas().IsModified());
    std::string text;
    CallMenu("CanUndo", &text);
    EXPECT_EQ(text, "オブジェクトのプロパティを元に戻す");
}

// -- item lists --------------------------------------------------------------

class ItemListTest : public ControlTest {
  protected:
    // On the fake windows, whose rows lie 18 pixels apart below a 20-pixel
    // header and whose inverted drawings stay readable.
    void SetUp() override {
        // The fake host factory and a null list view factory are set before the control is made,
        // so its windows are created on them.
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        ui::SetListViewFactory(nullptr);
        ControlTest::SetUp();
        AddCommand("A");
        ctl->MoveWindow(0, 0, 400, 300);
        late.Put("Mode", Long(0));
        late.Put("CommandName", Text("A"));
        late.Call("Show", {Long(TRUE)});
        // A new form is open, so the list's rows can be placed on it.
        late.Call("FormNew", {Text("A")});
        // Three items, IDs 10 to 12, each with data type 1 and length 10.
        for (int i = 0; i < 3; ++i) {
            auto item = std::make_unique<CItemInfo>();
            item->SetID(10 + i);
            item->SetItemName("COL" + std::to_string(i));
            item->SetDataType(1);
            item->SetLength(10);
            ctl->Items().Add(std::move(item));
        }
        list = ctl->DataSourceList();
        ASSERT_NE(list, nullptr);
        // The list is filled from the items and the panes are laid out, all before the undo record
        // is reset.
        list->SetItems();
        ctl->ApplyPaneLayout();
        ctl->Canvas().ResetUndo();
    }
    void SelectRows(std::initializer_list<int> rows) {
        list->List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows) list->List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    // A press on a row of the list and a move past the drag distance.
    void StartDrag(int row) {
        // A row is hit at 20 + 18·row + 5, inside the row (row 1 at 43); the move goes 20 pixels
        // further down.
        const int y = 20 + 18 * row + 5;
        list->List().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, y));
        list->List().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, y + 20));
    }
    // A canvas client point in the list window's coordinates.
    CPoint OnCanvas(int x, int y) const {
        // Canvas client to screen, then screen to the list's client, so the list's mouse handlers
        // get the point that lies at (x, y) on the canvas.
        CPoint p(x, y);
        ctl->Canvas().ClientToScreen(&p);
        list->ScreenToClient(&p);
        return p;
    }
    void TearDown() override {
        ControlTest::TearDown();
        // Qt is installed again, so the Qt backend is back in place once this fixture is done.
        ui::qt::Install();
    }
    // True when the canvas's fake host holds no overlay drawing, meaning no outline is left.
    bool NoOutline() const { return ui::FakeWindowHost::Of(ctl->Canvas())->Overlay().empty(); }
    int Image(int row) const { return list->List().GetItemImage(row, 0); }

    CDataSourceList* list = nullptr;
};

TEST_F(ItemListTest, TwoDraggedRowsBecomeTwoPairsInOneStepAndAreMarked) {
    // An unplaced row shows image 2.
    EXPECT_EQ(Image(0), 2);  // class 1, not placed
    SelectRows({0, 1});
    StartDrag(1);
    ASSERT_TRUE(list->IsDragging());
    // The outline moves in steps of the grid: 20 tenths are 8 pixels.
    list->OnMouseMove(MK_LBUTTON, OnCanvas(53, 43));
    ASSERT_NE(list->Outline(), nullptr);
    // Each point snaps down to the 8-pixel grid: (53,43) gives (48,40), and (57,47) gives (56,40).
    EXPECT_EQ(list->Outline()->GetPosition(), CPoint(48, 40));
    EXPECT_EQ(list->Outline()->GetCount(), 2);
    list->OnMouseMove(MK_LBUTTON, OnCanvas(57, 47));
    EXPECT_EQ(list->Outline()->GetPosition(), CPoint(56, 40));
    EXPECT_FALSE(NoOutline());
    // The release removes the outline and makes the drop.
    list->OnLButtonUp(0, OnCanvas(57, 47));
    EXPECT_TRUE(NoOutline());
    EXPECT_FALSE(list->IsDragging());
    CFormWnd& canvas = ctl->Canvas();
    // Each row gives a heading and an edit; the edits at indices 1 and 3 carry IDs 10 and 11.
    ASSERT_EQ(canvas.GetObjectCount(), 4);
    EXPECT_EQ(canvas.GetObjectList().GetAt(1)->GetID(), 10);
    EXPECT_EQ(canvas.GetObjectList().GetAt(3)->GetID(), 11);
    // The second pair below the first.
    EXPECT_GT(canvas.GetObjectList().GetAt(3)->GetTop(),
              canvas.GetObjectList().GetAt(1)->GetBottom());
    // The undo array holds one entry when nothing has been done, as the off-canvas test shows, so
    // two entries mean the drop added one step.
    EXPECT_EQ(canvas.GetUndoArray().GetCount(), 2);
    std::string text;
    canvas.GetUndoText(&text);
    EXPECT_EQ(text, "オブジェクトのドラッグを元に戻す");
    EXPECT_TRUE(canvas.IsModified());
    // Placed rows switch to image 3; the third row stays at 2.
    EXPECT_EQ(Image(0), 3);
    EXPECT_EQ(Image(1), 3);
    EXPECT_EQ(Image(2), 2);

    // A placed row among the selected ones starts no drag.
    SelectRows({0, 2});
    // Row 0 is placed, so no drag starts and no capture is held.
    StartDrag(2);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // The right-click menu: only on a selected row that is placed.
    const CPoint row0(10, 25), row2(10, 20 + 36 + 5);
    // row0 lies at y 25 in row 0 and row2 at y 61 in row 2; only a placed row that is also in the
    // selection hits.
    EXPECT_TRUE(list->HitPlacedRow(row0, {0, 2}));
    EXPECT_FALSE(list->HitPlacedRow(row2, {0, 2}));
    EXPECT_FALSE(list->HitPlacedRow(row0, {2}));

    // Taking the rows' items off the form through the menu command.
    SelectRows({0});
    // The remove command takes row 0's pair off, leaving the other two elements, and row 0's image
    // returns to 2.
    ctl->SendMessage(WM_COMMAND, formctl::kCmdRemoveFromForm, 0);
    EXPECT_EQ(canvas.GetObjectCount(), 2);
    EXPECT_EQ(Image(0), 2);

    // The row's choices in the select-value dialog: its OK replaces them.
    SelectRows({1});
    // Row 1's item is the second item; this is its choice count before the dialog.
    const int before = ctl->Items().GetAt(1)->GetSelectValues()->GetSize();
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(form::kSelectValueDlgTemplate, [](const ui::DialogRequest& r) {
            auto* dlg = dynamic_cast<CSelectValueDlg*>(r.model);
            if (!dlg) return ui::DialogAnswer{};
            // The view initialises the dialog, adds one choice and confirms.
            dlg->OnInitDialog();
            CSelectValue v;
            v.Set("新", "n", TRUE);
            dlg->Editor().AddChoice(v);
            dlg->OnOK();
            return ui::DialogAnswer{IDOK, {}};
        });
    ctl->SendMessage(WM_COMMAND, formctl::kCmdEditChoices, 0);
    ui::DialogRegistry::Of(form::FormModule().Name()).Register(form::kSelectValueDlgTemplate, {});
    const CSelectValueArray& choices = *ctl->Items().GetAt(1)->GetSelectValues();
    // The new choice is appended after the old ones.
    ASSERT_EQ(choices.GetSize(), before + 1);
    EXPECT_EQ(choices.GetAt(before)->GetText(), "新");
}

// A bar dragged between the panes is drawn inverted where it is while it
// moves, and none is left once it is let go.
TEST_F(ItemListTest, ADraggedBarIsDrawnInvertedUntilItIsLetGo) {
    auto mouse = [&](UINT message, int x, int y) {
        ctl->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    };
    auto overlay = [&] {
        std::vector<CRect> rects;
        for (const auto& op : ui::FakeWindowHost::Of(*ctl)->Overlay()) rects.push_back(op.rect);
        return rects;
    };
    using Rects = std::vector<CRect>;
    // A press on the bar draws the overlay as the bar's rectangle, 100–105 over the full height.
    mouse(WM_LBUTTONDOWN, 102, 50);
    EXPECT_EQ(overlay(), Rects{CRect(100, 0, 105, 300)});
    mouse(WM_MOUSEMOVE, 200, 50);
    EXPECT_EQ(overlay(), Rects{CRect(200, 0, 205, 300)});
    // Released at 220, the form pane starts at 225.
    mouse(WM_LBUTTONUP, 220, 50);
    EXPECT_TRUE(overlay().empty());
    EXPECT_EQ(ctl->Panes().form.left, 225);
    mouse(WM_LBUTTONDOWN, 50, 152);
    // The horizontal bar's overlay spans the left side, now 220 wide, at 150–155.
    EXPECT_EQ(overlay(), Rects{CRect(0, 150, 220, 155)});
    mouse(WM_LBUTTONUP, 50, 100);
    EXPECT_TRUE(overlay().empty());
    EXPECT_EQ(ctl->Panes().list.top, 105);
}

TEST_F(ItemListTest, AReleaseOffTheCanvasPlacesNothingAndLeavesNoOutline) {
    // One point inside the list window itself, and one far outside both windows.
    for (const CPoint release : {CPoint(10, 10), CPoint(-50, -100)}) {
        SelectRows({2});
        StartDrag(2);
        ASSERT_TRUE(list->IsDragging());
        list->OnMouseMove(MK_LBUTTON, OnCanvas(60, 60));
        EXPECT_FALSE(NoOutline());
        list->OnMouseMove(MK_LBUTTON, release);
        list->OnLButtonUp(0, release);
        EXPECT_TRUE(NoOutline());
        EXPECT_FALSE(list->IsDragging());
        EXPECT_EQ(ctl->Canvas().GetObjectCount(), 0);
        // Only the single entry from the setup remains: nothing was recorded.
        EXPECT_EQ(ctl->Canvas().GetUndoArray().GetCount(), 1);
    }
}

// The names' column follows its longest name both ways; the short columns
// always show their headers whole.
TEST_F(ItemListTest, TheColumnsAreSizedToTheNamesAndTheHeaders) {
    CListCtrl& rows = list->List();
    CClientDC dc(&rows);
    auto extent = [&](const std::string& text) { return dc.GetTextExtent(text).cx; };
    // The width of the names column with the short COL names, wider than COL0.
    const int shortNames = rows.GetColumnWidth(0);
    EXPECT_GT(shortNames, extent("COL0"));
    const std::string longName = "受注明細の出荷予定日（確定分）";
    ctl->Items().GetAt(2)->SetItemName(longName);
    // After the long name, the column widens past it, and the other columns are at least as wide
    // as their headings.
    list->SetItems();
    EXPECT_GT(rows.GetColumnWidth(0), extent(longName));
    for (int c = 1; c < rows.GetColumnCount(); ++c) {
        const std::string heading = rows.GetColumn(c)->heading;
        EXPECT_GE(rows.GetColumnWidth(c), extent(heading)) << heading;
    }
    ctl->Items().GetAt(2)->SetItemName("C");
    list->SetItems();
    // Back to a short name, the column shrinks to the width it had at the start.
    EXPECT_EQ(rows.GetColumnWidth(0), shortNames);
}

// The designer as people see it, on Qt's offscreen windows: two rows of the
// item list being dragged over the canvas (the outline), the pairs placed and
// all selected (handles), tab order (badges) and test mode;
// form_designer_review.png in the build folder.
TEST_F(ControlTest, DesignerReviewPicture) {
    auto grab = [&] {
        QApplication::processEvents();
        QWidget* client = ui::qt::ClientWidget(ctl);
        return client ? client->grab().toImage() : QImage();
    };
    AddCommand("A");
    ctl->MoveWindow(0, 0, 560, 320);
    ctl->ShowWindow(SW_SHOW);
    late.Put("Mode", Long(0));
    late.Put("CommandName", Text("A"));
    late.Call("Show", {Long(TRUE)});
    late.Call("FormNew", {Text("A")});
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_unique<CItemInfo>();
        item->SetID(10 + i);
        item->SetItemName("項目" + std::to_string(i + 1));
        // The middle item has data type 3, the others 1.
        item->SetDataType(i == 1 ? 3 : 1);
        item->SetLength(12);
        ctl->Items().Add(std::move(item));
    }
    CDataSourceList* list = ctl->DataSourceList();
    ASSERT_NE(list, nullptr);
    list->SetItems();
    ctl->ApplyPaneLayout();
    list->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    NMLISTVIEW nm;
    nm.hdr.code = LVN_BEGINDRAG;
    nm.iItem = 0;
    // The drag starts through an LVN_BEGINDRAG notification for row 0, sent as WM_NOTIFY with the
    // list control's id.
    list->SendMessage(WM_NOTIFY, formctl::kListControlId, reinterpret_cast<LPARAM>(&nm.hdr));
    ASSERT_TRUE(list->IsDragging());
    auto onCanvas = [&](int x, int y) {
        CPoint p(x, y);
        ctl->Canvas().ClientToScreen(&p);
        list->ScreenToClient(&p);
        return p;
    };
    // The first grab shows the outline over the canvas before the drop.
    list->OnMouseMove(MK_LBUTTON, onCanvas(40, 40));
    std::vector<QImage> panels{grab()};
    list->OnLButtonUp(0, onCanvas(40, 40));
    // Dropping two rows places two pairs.
    ASSERT_EQ(ctl->Canvas().GetObjectCount(), 4);
    late.Call("SelectAllObject", {});
    panels.push_back(grab());
    late.Call("SetupTabOrder", {});
    panels.push_back(grab());
    late.Call("Test", {});
    panels.push_back(grab());
    // Leaves test mode before the images are combined.
    late.Call("Test", {});
    for (const QImage& p : panels) ASSERT_FALSE(p.isNull());
    // A 2×2 grid with 10-pixel gaps, sized from the first panel.
    QImage all(2 * panels[0].width() + 10, 2 * panels[0].height() + 10, QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter painter(&all);
    for (int i = 0; i < 4; ++i)
        painter.drawImage((i % 2) * (panels[0].width() + 10), (i / 2) * (panels[0].height() + 10),
                          panels[i]);
    painter.end();
    EXPECT_TRUE(all.save("form_designer_review.png"));
}

// -- the class ---------------------------------------------------------------

TEST(FormControlClass, IsCreatedByItsProgId) {
    // The class must be registered before its ProgID resolves.
    ASSERT_TRUE(formctl::RegisterFormControlClass());
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(formctl::kControlProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, formctl::CLSID_VantorFormCtrl);
    ComPtr<IDispatch> made;
    // Creation makes the object, but no window until one is created.
    ASSERT_EQ(CoCreateInstance(clsid, &made), S_OK);
    ComPtr<IControlWindow> window = made.As<IControlWindow>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetControlWindow(), nullptr);
    // The dispatch interface's own identifier answers too.
    ComPtr<IDispatch> same;
    EXPECT_EQ(made->QueryInterface(formctl::DIID__DVantorForm, same.put_void()), S_OK);
}

}  // namespace
