// The form canvas without a display: reading stored forms of the command
// model, the canvas size, scrolling, the wheel and painting on a recording
// context.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/forminfo.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "formhost.h"
#include "formtest.h"
#include "frame/object.h"
#include "shared/graphic.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace {

// A stored form that fails to give its element failAt: delegates everything
// else the canvas reads to a real form.
struct FormStubs : IFormInfo {
    // Every IFormInfo member is declared through FRAME_NOTIMPL_MEMBER, so FailingForm overrides
    // only the members the canvas reads.
    IFORMINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
};
}  // namespace
FRAME_DISPATCH_TABLE(FormStubs, IFORMINFO_MEMBERS)

namespace {
// Forwards each read to real, except GetObject at index failAt, which fails with E_FAIL.
class FailingForm final : public frame::Object<FailingForm, FormStubs> {
  public:
    ComPtr<IFormInfo> real;
    LONG failAt = 0;
    HRESULT get_Type(SHORT* v) override { return real->get_Type(v); }
    HRESULT get_Name(BSTR* v) override { return real->get_Name(v); }
    HRESULT get_UseBitmap(LONG* v) override { return real->get_UseBitmap(v); }
    HRESULT get_BackColor(OLE_COLOR* v) override { return real->get_BackColor(v); }
    HRESULT get_BitmapFileName(BSTR* v) override { return real->get_BitmapFileName(v); }
    HRESULT get_FixSize(LONG* v) override { return real->get_FixSize(v); }
    HRESULT get_Grid(SHORT* v) override { return real->get_Grid(v); }
    HRESULT GetObjectNum(LONG* n) override { return real->GetObjectNum(n); }
    HRESULT GetObject(LONG i, IDispatch** out) override {
        if (i == failAt) return E_FAIL;
        return real->GetObject(i, out);
    }
    void DuplicateFields(IFormInfo*) {}
};

// A 24-bit picture file of w x h pixels.
std::string BitmapFile(int w, int h) {
    // Rows of 3-byte pixels are padded to a multiple of 4 bytes: w = 30 gives 90 bytes padded to
    // 92, so a 30 by 20 file is 54 + 92 * 20 = 1894 bytes.
    const int row = (w * 3 + 3) / 4 * 4;
    const int size = 54 + row * h;
    std::string b(static_cast<std::size_t>(size), '\0');
    auto put = [&](int at, int v, int n) {
        for (int i = 0; i < n; ++i)
            b[static_cast<std::size_t>(at + i)] = static_cast<char>(v >> (8 * i));
    };
    // Writes the BMP file header and 40-byte info header in little-endian order: signature, file
    // size, pixel offset 54, header size, width, height, one plane and 24 bits per pixel.
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(54 + y * row + x * 3, (x * 8) | (y * 8 << 8), 3);
    return b;
}

class CanvasTest : public formtest::FormTest {
  protected:
    // The fake host factory is installed before the window is created, so the window is built on a
    // fake host, which is fetched into fake afterwards. host.canvas points back at the window
    // under test.
    void SetUp() override {
        FormTest::SetUp();
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(
            wnd->Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 400, 300), nullptr, 0));
        fake = ui::FakeWindowHost::Of(*wnd);
    }
    // The scroll origin and run mode are set through CFeBaseObject's static calls, so they outlive
    // the window. They are reset here so that one test's scrolling or mode does not reach the
    // next.
    void TearDown() override {
        wnd.reset();
        CFeBaseObject::SetScrollOrigin(CPoint());
        CFeBaseObject::SetRunMode(FALSE);
    }

    // A stored element at a pixel rectangle (96 dpi), in stored order.
    ComPtr<IFormObject> Put(IFormInfo* form, SHORT type, const std::string& name, CRect px,
                            ULONG id = 0, SHORT drawOrder = 0, LONG itemIndex = 0) {
        // The pixel rectangle is converted to stored tenths of a millimetre, and elements are
        // stored in call order. ID, item index and draw order default to 0, and a negative index
        // from AddObject fails the test.
        ComPtr<IFormObject> o = formtest::NewFormObject();
        const CRect r = PixelToMilliRect(px);
        o->put_Type(type);
        o->put_Name(BSTR(name));
        o->put_x(r.left);
        o->put_y(r.top);
        o->put_Width(r.Width());
        o->put_Height(r.Height());
        o->put_ID(id);
        o->put_ItemIndex(itemIndex);
        o->put_DrawOrder(drawOrder);
        LONG index = -1;
        form->AddObject(o.get(), &index);
        EXPECT_GE(index, 0);
        return o;
    }
    // A grid of 26 tenths gives the 10-pixel step that the scrolling and size tests count in.
    ComPtr<IFormInfo> NewForm(SHORT type = 0, SHORT grid = 26) {
        ComPtr<IFormInfo> f = formtest::NewFormInfo();
        f->put_Type(type);
        f->put_Name(BSTR(std::string("F")));
        f->put_Grid(grid);
        f->put_BackColor(RGB(250, 240, 230));
        return f;
    }
    // Records onto a surface the size of the client. The inner scope ends the CGraphic before the
    // surface's ops are read.
    std::vector<ui::DrawOp> PaintOps() {
        CDC dc(std::make_unique<ui::RecordingSurface>(Client()));
        {
            CGraphic g(&dc);
            wnd->Paint(&g);
        }
        return static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops();
    }
    static int Count(const std::vector<ui::DrawOp>& ops, const char* name) {
        int n = 0;
        for (const auto& op : ops) n += op.name == name;
        return n;
    }
    // Keeps the full text of each op, so two paints compare equal only when every such op matches.
    static std::vector<std::string> Lines(const std::vector<ui::DrawOp>& ops, const char* name) {
        std::vector<std::string> out;
        for (const auto& op : ops)
            if (op.name == name) out.push_back(op.ToString());
        return out;
    }
    // Element names in the canvas's list order, joined with commas.
    std::string Names() const {
        std::string out;
        for (const CFeBaseObject* p : wnd->GetObjectList().Elements()) {
            if (!out.empty()) out += ",";
            out += p->GetName();
        }
        return out;
    }

    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
    ui::FakeWindowHost* fake = nullptr;
    // The client size the canvas knows (the scroll bars come with a form).
    CRect Client() const { return CRect(CPoint(), wnd->GetClientSize()); }
};

// The size is 1 pixel plus three 10-pixel steps: 1 + 30 = 31 each way. The first paint op fills
// the whole client with the form's back colour.
TEST_F(CanvasTest, EmptyFormIsOnePixelAndTheMargins) {
    ASSERT_TRUE(wnd->LoadForm(NewForm().get()));
    EXPECT_TRUE(wnd->HasForm());
    EXPECT_EQ(wnd->GetObjectCount(), 0);
    // Grid 26 tenths = 10 pixels, margins of 3 grid steps.
    EXPECT_EQ(wnd->GetFormSize(), CSize(31, 31));
    // Painted: the back colour over the client, and nothing of a missing form.
    const auto ops = PaintOps();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].rect, Client());
    EXPECT_EQ(ops[0].brush.lbColor, RGB(250, 240, 230)) << ops[0].ToString();
}

// The element list follows draw order 0, 1, 2, giving Static1, Combo1, Edit1, while the two
// controls get tab keys 1 and 2.
TEST_F(CanvasTest, ControlsGetTabKeysInStoredOrderAndElementsTheirDrawOrder) {
    auto form = NewForm();
    Put(form.get(), 2, "Edit1", CRect(10, 10, 110, 30), 1, 2);
    Put(form.get(), 1, "Static1", CRect(10, 40, 110, 60), 0, 0);
    Put(form.get(), 7, "Combo1", CRect(10, 70, 110, 90), 2, 1);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    EXPECT_EQ(Names(), "Static1,Combo1,Edit1");
    auto* edit = static_cast<CFeControl*>(wnd->GetObjectList().FindByName("Edit1"));
    auto* combo = static_cast<CFeControl*>(wnd->GetObjectList().FindByName("Combo1"));
    EXPECT_EQ(edit->GetTabIndex(), 1);
    EXPECT_EQ(combo->GetTabIndex(), 2);
    // The canvas reaches the far element plus the margins.
    EXPECT_EQ(wnd->GetFormSize(), CSize(110 + 30, 90 + 30));
}

// Only a trailing number counts, whatever the prefix: Edit12 and Text5 raise the type-2 counter to
// 13 and 6, while EditA and Edit leave it at 1. Since EditA reads 1 after Text5 read 6,
// Clear(FALSE) must reset the counters.
TEST_F(CanvasTest, LoadedNamesRaiseTheDefaultNameCounters) {
    struct Case {
        const char* name;
        int next;
    } const cases[] = {{"Edit12", 13}, {"EditA", 1}, {"Text5", 6}, {"Edit", 1}};
    for (const Case& c : cases) {
        wnd->Clear(FALSE);
        auto form = NewForm();
        Put(form.get(), 2, c.name, CRect(0, 0, 50, 20), 1);
        ASSERT_TRUE(wnd->LoadForm(form.get()));
        EXPECT_EQ(wnd->GetObjectIndex(2).Next(), c.next) << c.name;
    }
}

// The repeated Edit1 (ID 2) takes the next default name, Edit2. That clashes with the stored Edit2
// (ID 3), which becomes Edit3, as the ID check shows.
TEST_F(CanvasTest, RepeatedNameGetsTheNextDefaultName) {
    auto form = NewForm();
    Put(form.get(), 2, "Edit1", CRect(0, 0, 50, 20), 1);
    Put(form.get(), 2, "Edit1", CRect(0, 30, 50, 50), 2);
    Put(form.get(), 2, "Edit2", CRect(0, 60, 50, 80), 3);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    EXPECT_EQ(Names(), "Edit1,Edit2,Edit3");
    EXPECT_EQ(wnd->GetObjectList().FindByName("Edit3")->GetID(), 3);
}

// Only variable 5 is known to the host, so the edit with ID 5 stays and the controls with IDs 6
// and 7 go. The static and the button stay even though IDs 0 and 8 match no variable.
TEST_F(CanvasTest, ConditionFormDropsControlsOfUnknownVariables) {
    host.AddVariable(5, "価格");
    auto form = NewForm(form::kFormVariable);
    Put(form.get(), 1, "Static0", CRect(0, 0, 50, 20), 0);
    Put(form.get(), 2, "Edit0", CRect(60, 0, 150, 20), 5);
    Put(form.get(), 2, "Edit1", CRect(60, 30, 150, 50), 6);
    Put(form.get(), 7, "Combo1", CRect(60, 60, 150, 80), 7);
    Put(form.get(), 9, "Button1", CRect(60, 90, 150, 110), 8);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    EXPECT_FALSE(wnd->IsDataForm());
    EXPECT_EQ(Names(), "Static0,Edit0,Button1");
}

// The second element fails to load. The load returns false, no element is kept, the canvas has no
// form, the host gets exactly one error, and painting is a single op in the application workspace
// colour.
TEST_F(CanvasTest, FailingElementLeavesNoFormAndIsReported) {
    auto real = NewForm();
    Put(real.get(), 2, "Edit1", CRect(0, 0, 50, 20), 1);
    Put(real.get(), 2, "Edit2", CRect(0, 30, 50, 50), 2);
    Put(real.get(), 2, "Edit3", CRect(0, 60, 50, 80), 3);
    auto failing = MakeComObject<FailingForm>();
    failing->real = real;
    failing->failAt = 1;
    EXPECT_FALSE(wnd->LoadForm(failing.get()));
    EXPECT_EQ(wnd->GetObjectCount(), 0);
    EXPECT_FALSE(wnd->HasForm());
    ASSERT_EQ(host.loadErrors.size(), 1u);
    EXPECT_EQ(host.loadErrors[0], E_FAIL);
    // The canvas shows no form.
    const auto ops = PaintOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].color, GetSysColor(COLOR_APPWORKSPACE));
}

// Far's right and bottom edges, 700 and 540, land on the client's edges, so the origin is those
// edges minus the client size. Near then lies before the view, and its top-left becomes the
// origin. Wide runs from 0 to 500, past the client's width; with the origin reset to 0 it already
// starts inside, so nothing scrolls.
TEST_F(CanvasTest, ScrollIntoViewBringsEitherEdgeIn) {
    auto form = NewForm();
    Put(form.get(), 2, "Far", CRect(600, 500, 700, 540), 1);
    Put(form.get(), 2, "Near", CRect(100, 100, 150, 120), 2);
    Put(form.get(), 2, "Wide", CRect(0, 0, 500, 20), 3);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    auto* far = static_cast<CFeControl*>(wnd->GetObjectList().FindByName("Far"));
    auto* near = static_cast<CFeControl*>(wnd->GetObjectList().FindByName("Near"));
    auto* wide = static_cast<CFeControl*>(wnd->GetObjectList().FindByName("Wide"));
    // Beyond the right and bottom: its far edges come to the view's.
    wnd->ScrollIntoView(far);
    EXPECT_EQ(CFeBaseObject::GetScrollOrigin(),
              CPoint(700 - Client().Width(), 540 - Client().Height()));
    EXPECT_EQ(far->GetDeviceRect().right, Client().Width());
    // Before the left and top: its near edges come to the view's.
    wnd->ScrollIntoView(near);
    EXPECT_EQ(CFeBaseObject::GetScrollOrigin(), CPoint(100, 100));
    // Wider than the view and starting inside it: the view stays.
    CFeBaseObject::SetScrollOrigin(CPoint());
    wnd->ScrollIntoView(wide);
    EXPECT_EQ(CFeBaseObject::GetScrollOrigin(), CPoint(0, 0));
}

// A delta of 120 is one notch, and the element at 2000 pixels makes the form tall enough to
// scroll. The point (50, 400) lies below the 300-pixel client, so that event is declined. Three
// steps of -40 sum to one notch: the first two scroll nothing and the third scrolls 240.
TEST_F(CanvasTest, WheelNotchesScrollTwentyFourLinesOnlyInsideTheClient) {
    auto form = NewForm();
    Put(form.get(), 2, "Low", CRect(0, 2000, 50, 2020), 1);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    CPoint inside(50, 50), outside(50, 400);
    wnd->ClientToScreen(&inside);
    wnd->ClientToScreen(&outside);
    EXPECT_FALSE(wnd->OnMouseWheel(0, -120, outside));
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 0);
    // A notch down: 24 lines of one grid step (10 pixels).
    EXPECT_TRUE(wnd->OnMouseWheel(0, -120, inside));
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 240);
    // Fine steps add up to a notch.
    EXPECT_TRUE(wnd->OnMouseWheel(0, -40, inside));
    EXPECT_TRUE(wnd->OnMouseWheel(0, -40, inside));
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 240);
    EXPECT_TRUE(wnd->OnMouseWheel(0, -40, inside));
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 480);
    // Up again, stopping at the top.
    EXPECT_TRUE(wnd->OnMouseWheel(0, 360, inside));
    // 360 asks for three notches, 720 pixels up from 480, so the position stops at 0.
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 0);
}

// PageDown and PageUp move by one client height, and the arrow keys by one 10-pixel grid step. Up
// then PageUp undoes Down then PageDown, returning to 0. The 900-pixel-wide element lets the view
// scroll sideways as well.
TEST_F(CanvasTest, RunModeKeysPageAndLineTheirWay) {
    auto form = NewForm();
    Put(form.get(), 2, "Low", CRect(0, 2000, 900, 2020), 1);
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    wnd->SetMode(form::kModeRun);
    const int page = Client().Height();
    wnd->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(CFeBaseObject::GetScrollY(), page);
    wnd->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(CFeBaseObject::GetScrollY(), page + 10);
    wnd->OnKeyDown(VK_UP, 1, 0);
    wnd->OnKeyDown(VK_PRIOR, 1, 0);
    EXPECT_EQ(CFeBaseObject::GetScrollY(), 0);
    wnd->OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(CFeBaseObject::GetScrollX(), 10);
    wnd->OnKeyDown(VK_LEFT, 1, 0);
    EXPECT_EQ(CFeBaseObject::GetScrollX(), 0);
}

// Grid points fall at multiples of the step from 0 up to the client's width and height, hence
// (width / step + 1) * (height / step + 1). At 200 tenths each point is a cross of two lines, so
// LineTo appears twice per point.
TEST_F(CanvasTest, GridIsDotsBelowTwentyMillimetresAndCrossesFrom) {
    // 20 tenths at 96 dpi: 8 pixels a step, a dot each.
    ASSERT_TRUE(wnd->LoadForm(NewForm(0, 20).get()));
    const int step20 = wnd->GetLayoutData().GetGridPixelsX();
    const int points20 = (Client().Width() / step20 + 1) * (Client().Height() / step20 + 1);
    auto ops = PaintOps();
    EXPECT_EQ(Count(ops, "SetPixel"), points20);
    EXPECT_EQ(Count(ops, "LineTo"), 0);
    // 200 tenths: a cross of two short lines at each point.
    wnd->Clear(FALSE);
    ASSERT_TRUE(wnd->LoadForm(NewForm(0, 200).get()));
    const int step200 = wnd->GetLayoutData().GetGridPixelsX();
    const int points200 = (Client().Width() / step200 + 1) * (Client().Height() / step200 + 1);
    ops = PaintOps();
    EXPECT_EQ(Count(ops, "SetPixel"), 0);
    EXPECT_EQ(Count(ops, "LineTo"), 2 * points200);
    // No grid outside design mode.
    wnd->SetMode(form::kModeRun);
    EXPECT_EQ(Count(PaintOps(), "LineTo"), 0);
}

// The 30 by 20 file is written once, then loaded tiled (FixSize 1) and stretched (FixSize 0).
// Scrolling to 45 passes two tile heights: the tiles are drawn at new places yet still reach the
// client's bottom, while the stretched picture is drawn exactly as before.
TEST_F(CanvasTest, TiledBackgroundScrollsWithTheFormAndStretchedStays) {
    testsupport::TempFolder folder;
    const auto file = folder / "back.bmp";
    std::ofstream(file, std::ios::binary) << BitmapFile(30, 20);
    for (LONG tile : {1, 0}) {
        wnd->Clear(FALSE);
        auto form = NewForm();
        form->put_UseBitmap(1);
        form->put_BitmapFileName(BSTR(file.string()));
        form->put_FixSize(tile);
        Put(form.get(), 2, "Low", CRect(0, 0, 1000, 1000), 1);
        ASSERT_TRUE(wnd->LoadForm(form.get()));
        ASSERT_TRUE(wnd->HasPicture());
        const auto before = Lines(PaintOps(), "DrawBitmap");
        ASSERT_FALSE(before.empty());
        // Further than a tile: the tiles still cover the client.
        wnd->OnVScroll(SB_THUMBPOSITION, 45, nullptr);
        const auto after = PaintOps();
        if (tile) {
            EXPECT_NE(Lines(after, "DrawBitmap"), before);
            int covered = 0;
            for (const auto& op : after)
                if (op.name == "DrawBitmap") covered = std::max(covered, op.Bounds().bottom);
            EXPECT_GE(covered, Client().Height());
        } else {
            EXPECT_EQ(Lines(after, "DrawBitmap"), before);
        }
    }
}

}  // namespace

namespace {

class RunMenus : public CanvasTest {
  protected:
    // Static1 is a heading that Edit1 (ID 12) links to through LinkObjectName, and nothing links
    // to Static2. The canvas is left in run mode.
    void Load(SHORT formType = 0) {
        auto form = NewForm(formType);
        auto heading = Put(form.get(), 1, "Static1", CRect(10, 10, 80, 30), 0);
        heading->put_Text(BSTR(std::string("数量")));
        auto edit = Put(form.get(), 2, "Edit1", CRect(100, 10, 200, 30), 12);
        edit->put_LinkObjectName(BSTR(std::string("Static1")));
        Put(form.get(), 1, "Static2", CRect(10, 50, 80, 70), 0);
        ASSERT_TRUE(wnd->LoadForm(form.get()));
        wnd->SetMode(form::kModeRun);
    }
    // Collects the command IDs of the menu's first popup in order; the result is empty when there
    // is no popup.
    std::vector<UINT> Commands(UINT menuId, CMenu& menu) {
        std::vector<UINT> ids;
        CMenu* popup = menu.GetSubMenu(0);
        for (int i = 0; popup && i < popup->GetMenuItemCount(); ++i)
            ids.push_back(popup->GetMenuItemID(i));
        return ids;
    }
};

// A hit counts only inside a heading that a control links to: (20,20) lies in Static1, (20,60) in
// Static2 and (150,20) in the edit. Over a linked heading the cursor becomes the run cursor at
// kRunCursorFirst + 3.
TEST_F(RunMenus, LinkedHeadingsGiveTheItemsCursorMenuAndKey) {
    host.AddItem(12, TYPE_NUM, "数量");
    Load();
    EXPECT_NE(wnd->HitLinkedHeading(20, 20), nullptr);
    EXPECT_EQ(wnd->HitLinkedHeading(20, 60), nullptr);   // a heading nothing links to
    EXPECT_EQ(wnd->HitLinkedHeading(150, 20), nullptr);  // the edit itself
    ui::GetDesktop().SetCursor(nullptr);
    EXPECT_TRUE(wnd->SetRunCursor(20, 20));
    EXPECT_EQ(ui::GetDesktop().Current(), form::FormModule().LoadCursor(form::kRunCursorFirst + 3));
    EXPECT_FALSE(wnd->SetRunCursor(20, 60));

    // The menu over it: the key command only where keys are chosen.
    struct Case {
        int sqlMode;
        bool key;
    } const cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}};
    // Only SQL modes 1, 2 and 4 put the key command in the menu.
    for (const Case& c : cases) {
        host.sqlMode = c.sqlMode;
        CMenu menu;
        EXPECT_EQ(wnd->PrepareRunMenu(20, 20, &menu), form::kMenuRun);
        const auto ids = Commands(form::kMenuRun, menu);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), form::kCmdRunKey), c.key ? 1 : 0) << c.sqlMode;
    }
    // The item of the heading under the last prepared menu, which is Edit1's 12.
    EXPECT_EQ(wnd->GetMenuItemID(), 12);
    CMenu other;
    // A point over no element gives the record menu.
    EXPECT_EQ(wnd->PrepareRunMenu(300, 200, &other), form::kMenuRunRecord);
    EXPECT_EQ(Commands(form::kMenuRunRecord, other),
              (std::vector<UINT>{57643, 57644, 32802, 32801, 34020}));

    // The text of the key command.
    host.sqlMode = form::kSqlKeyUpdate;
    // In key update mode the text follows the item's update key. In search mode the call returns
    // false and leaves the text as it was.
    std::string text;
    EXPECT_TRUE(wnd->GetRunKeyText(&text));
    EXPECT_EQ(text, "キー指定(&K)");
    host.items.FindByID(12)->SetUpdateKey(TRUE);
    EXPECT_TRUE(wnd->GetRunKeyText(&text));
    EXPECT_EQ(text, "キー解除(&K)");
    host.sqlMode = form::kSqlSearch;
    EXPECT_FALSE(wnd->GetRunKeyText(&text));
    EXPECT_EQ(text, "キー解除(&K)");
}

// In a condition form the same heading gives the variable menu, which has no key command.
TEST_F(RunMenus, ConditionFormOffersItsOwnMenu) {
    host.AddVariable(12, "数量", 3);
    Load(form::kFormVariable);
    CMenu menu;
    EXPECT_EQ(wnd->PrepareRunMenu(20, 20, &menu), form::kMenuRunVariable);
    const auto ids = Commands(form::kMenuRunVariable, menu);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), form::kCmdRunKey), 0);
}

}  // namespace
