// Saving a form in tab order with its draw order, the generated layouts and
// the drop of one item, measured with the fake text measurer (8 pixels a
// byte); and the element clipboard against blocks framed by hand.
#include <memory>
#include <string>
#include <vector>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "form/clipboard.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/shapes.h"
#include "form/variables.h"
#include "formhost.h"
#include "formtest.h"
#include "shared/iteminfo.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "ui/clipboard.h"
#include "ui/fakehost.h"
#include "ui/gdi.h"
#include "ui/msgbox.h"

namespace {

// 9 points: 12 pixels at 96 dpi.
LOGFONT Font90() {
    LOGFONT lf;
    // The height is given in tenths of a point, the unit the title and item font setters take;
    // only the height and the face are set.
    lf.lfHeight = 90;
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    return lf;
}

// Each test gets a fresh 800 by 600 form window named F. Its text is measured by the fake host,
// and its clipboard and message boxes are in-memory fakes the test can read and script. Its layout
// data is fixed in SetUp so that generated geometry is predictable.
class LayoutTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // The fakes are installed before the window is created, so every measurement, clipboard
        // call and message box in the test goes to them.
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        clipboard = std::make_shared<ui::FakeClipboard>();
        ui::SetClipboardBackend(clipboard);
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        // The layout uses 9-point title and item fonts, headings without item numbers or column
        // lengths, wrapping allowed, and the fixture's grid; single tests override the grid or the
        // multi-line flag.
        wnd->SetFormName("F");
        CLayoutData& l = wnd->GetLayoutData();
        l.SetTitleFont(Font90());
        l.SetItemFont(Font90());
        l.SetTitleItemNo(FALSE);
        l.SetTitleColumnLength(FALSE);
        l.SetUseMultiLine(TRUE);
        l.SetGrid(gridTenths_);
        // font is the 12-pixel font handed to the generators that take a CFont.
        font.CreateFontIndirect(&pixelFont);
    }
    void TearDown() override {
        // The window is destroyed first, while its fake backends are still installed; only then
        // are the process-wide backends cleared so the next test starts without them.
        wnd.reset();
        ui::SetMessageBoxBackend(nullptr);
        ui::SetClipboardBackend(nullptr);
    }
    CFeObjectList& List() { return wnd->GetObjectList(); }
    // Element rectangles are kept in tenths of a millimetre; Px turns them into the pixels the
    // expectations below use.
    static CRect Px(const CFeBaseObject* e) { return MilliToPixelRect(e->GetRect()); }
    // Gives every element's name in list order, comma-separated; an empty list gives an empty
    // string.
    std::string Names() const {
        std::string out;
        for (const CFeBaseObject* p : wnd->GetObjectList().Elements())
            out += (out.empty() ? "" : ",") + p->GetName();
        return out;
    }
    // Gives the MIME type registered for the element clipboard format; the result is dereferenced
    // directly, so the test relies on the format being registered.
    std::string Mime() const { return *ui::ClipboardMimeType(form::ElementClipboardFormat()); }

    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
    std::shared_ptr<ui::FakeClipboard> clipboard;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
    // The control's default form font: 12 pixels.
    LOGFONT pixelFont = [] {
        LOGFONT lf;
        lf.lfHeight = -12;
        return lf;
    }();
    CFont font;
};

// ---- saving

TEST_F(LayoutTest, SavingStoresTabOrderAndLoadingRestoresTheDrawOrder) {
    // Every element gets the same 100 by 50 rectangle; a tab index is set only when it is nonzero,
    // so the shape and the heading never go through the CFeControl cast.
    auto add = [&](std::unique_ptr<CFeBaseObject> e, const char* name, int tab) {
        e->SetName(name);
        static_cast<CFeBaseRect*>(e.get())->SetRect(CRect(0, 0, 100, 50));
        if (tab) static_cast<CFeControl*>(e.get())->SetTabIndex(tab);
        List().AddObject(std::move(e), wnd.get(), FALSE);
    };
    add(std::make_unique<CFeRectangle>(), "Rect1", 0);
    add(std::make_unique<CFeEdit>(), "Edit2", 2);
    add(std::make_unique<CFeStatic>(), "Static1", 0);
    add(std::make_unique<CFeEdit>(), "Edit1", 1);
    // An empty form info for SaveForm to fill.
    ComPtr<IFormInfo> stored = formtest::NewFormInfo();
    wnd->SaveForm(stored.get());

    // Reads back, in stored order, each object's name and the draw order it was saved with.
    LONG n = 0;
    stored->GetObjectNum(&n);
    ASSERT_EQ(n, 4);
    std::vector<std::pair<std::string, SHORT>> saved;
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        stored->GetObject(i, d.put());
        ComPtr<IFormObject> o = d.As<IFormObject>();
        BSTR name;
        SHORT order = 0;
        o->get_Name(&name);
        o->get_DrawOrder(&order);
        saved.emplace_back(name.str(), order);
    }
    // The shapes and headings first (either order), then the controls by tab.
    EXPECT_EQ(saved[2], (std::pair<std::string, SHORT>{"Edit1", 3}));
    EXPECT_EQ(saved[3], (std::pair<std::string, SHORT>{"Edit2", 1}));
    // The two non-controls may come in either order, so each is checked by name.
    for (int i : {0, 1}) {
        if (saved[i].first == "Rect1") EXPECT_EQ(saved[i].second, 0);
        if (saved[i].first == "Static1") EXPECT_EQ(saved[i].second, 2);
    }

    // A fresh window must rebuild the list by draw order rather than stored order, and keep each
    // control's tab index.
    CFormWnd again(&host);
    ASSERT_TRUE(again.LoadForm(stored.get()));
    std::string order;
    for (const CFeBaseObject* e : again.GetObjectList().Elements())
        order += (order.empty() ? "" : ",") + e->GetName();
    EXPECT_EQ(order, "Rect1,Edit2,Static1,Edit1");
    EXPECT_EQ(static_cast<CFeControl*>(again.GetObjectList().FindByName("Edit1"))->GetTabIndex(),
              1);
    EXPECT_EQ(static_cast<CFeControl*>(again.GetObjectList().FindByName("Edit2"))->GetTabIndex(),
              2);
}

// The same four elements go through a command file saved to a structured-storage docfile and
// opened again, so draw order, tab index and rectangle must survive the whole persistence chain.
TEST_F(LayoutTest, ASavedFormComesBackFromACommandFileOnDisk) {
    auto add = [&](std::unique_ptr<CFeBaseObject> e, const char* name, int tab) {
        e->SetName(name);
        static_cast<CFeBaseRect*>(e.get())->SetRect(CRect(10, 10, 200, 80));
        if (tab) static_cast<CFeControl*>(e.get())->SetTabIndex(tab);
        List().AddObject(std::move(e), wnd.get(), FALSE);
    };
    add(std::make_unique<CFeRectangle>(), "Rect1", 0);
    add(std::make_unique<CFeEdit>(), "Edit2", 2);
    add(std::make_unique<CFeStatic>(), "Static1", 0);
    add(std::make_unique<CFeEdit>(), "Edit1", 1);
    testsupport::TempFolder folder;
    const std::string path = (folder / "forms.vtr").string();
    {
        auto file = coretest::Create<ICommandFile>(CLSID_CommandFile);
        coretest::Persist(file.get())->InitNew(nullptr);
        auto command = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
        command->put_CommandName(BSTR(std::string("A")));
        ComPtr<IDispatch> d;
        // The form info comes from the command and is filled by SaveForm; only then is it added to
        // the command, and the command to the file.
        ASSERT_EQ(command->CreateForm(d.put()), S_OK);
        wnd->SaveForm(d.As<IFormInfo>().get());
        LONG index = 0, ok = 0;
        ASSERT_EQ(command->AddForm(d.get(), &index), S_OK);
        ASSERT_EQ(file->AddCommand(command.get(), &ok), S_OK);
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        // Save writes the command file into the root storage, and Commit flushes it before the
        // block closes.
        ASSERT_EQ(coretest::Persist(file.get())->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto file = coretest::Create<ICommandFile>(CLSID_CommandFile);
    ASSERT_EQ(coretest::Persist(file.get())->Load(root.get()), S_OK);
    ComPtr<IDispatch> c;
    ASSERT_EQ(file->GetCommand(BSTR(std::string("A")), c.put()), S_OK);
    ComPtr<IDispatch> f;
    // The form is found under command A by the name F given in SetUp.
    ASSERT_EQ(c.As<ICommandInfo>()->GetFormInAll(BSTR(std::string("F")), f.put()), S_OK);
    ASSERT_TRUE(f);
    CFormWnd again(&host);
    ASSERT_TRUE(again.LoadForm(f.As<IFormInfo>().get()));
    std::string order;
    for (const CFeBaseObject* e : again.GetObjectList().Elements())
        order += (order.empty() ? "" : ",") + e->GetName();
    EXPECT_EQ(order, "Rect1,Edit2,Static1,Edit1");
    EXPECT_EQ(static_cast<CFeControl*>(again.GetObjectList().FindByName("Edit1"))->GetTabIndex(),
              1);
    // Both sides pass through MilliToPixelRect, so the rectangle is compared in pixels.
    EXPECT_EQ(MilliToPixelRect(again.GetObjectList().FindByName("Edit2")->GetRect()),
              MilliToPixelRect(CRect(10, 10, 200, 80)));
}

// ---- generated forms

TEST_F(LayoutTest, TheSimpleFormNumbersItsNamesFromZero) {
    // Three items with ids 10 to 12, names COL0 to COL2 and length 10; the middle one is made an
    // update key.
    for (int i = 0; i < 3; ++i) host.AddItem(10 + i, 1, "COL" + std::to_string(i), 10);
    host.items.GetAt(1)->SetUpdateKey(TRUE);
    wnd->GenerateSimpleForm(host.items, &font, TRUE);
    // Names are numbered from zero per kind, each heading before its edit, and the next heading
    // number continues at 3.
    EXPECT_EQ(Names(), "Static0,Edit0,Static1,Edit1,Static2,Edit2");
    EXPECT_EQ(wnd->NextDefaultName(1), "Static3");
    EXPECT_TRUE(wnd->IsModified());
    // th 12, rh 18, cw 8; the reset grid of 20 tenths is 8 pixels, margins
    // and gaps of 3 grid steps 24.
    auto* edit1 = static_cast<CFeEdit*>(List().FindByName("Edit1"));
    // Edit1's left is margin 24 + heading width 32 (the four bytes of COL1 at 8 pixels) + gap 24 =
    // 80. Its top is margin 24 + first row 18 + gap 24 = 66. Its width is 88 for length 10, and
    // its height is the row height 18.
    EXPECT_EQ(Px(edit1), CRect(24 + 32 + 24, 24 + 18 + 24, 80 + 88, 66 + 18));
    // The heading sits at the left margin, 32 pixels wide and 12 high, 3 pixels down so that the
    // 12-pixel text is centred in the 18-pixel row: (18 - 12) / 2 = 3.
    EXPECT_EQ(Px(List().FindByName("Static1")), CRect(24, 66 + 3, 24 + 32, 66 + 3 + 12));
    // Edits take tab indices from 1 in item order and headings are not counted, so Edit1 gets 2.
    // The edit keeps the item's id and name, and both the edit and its linked heading carry key 1
    // from the update-key item.
    EXPECT_EQ(edit1->GetTabIndex(), 2);
    EXPECT_EQ(edit1->GetID(), 11);
    EXPECT_EQ(edit1->GetText(), "COL1");
    EXPECT_EQ(edit1->GetKey(), 1);
    EXPECT_EQ(List().FindByName("Static1")->GetKey(), 1);
    EXPECT_EQ(List().FindByName("Static1")->GetLinkObjectName(), "Edit1");
}

TEST_F(LayoutTest, WidthsAndExtraLinesOfDroppedAndWizardControls) {
    // Each case gives the size and wrap flag of a control dropped by PlaceItem and the size the
    // wizard form gives the same item. Length 10 stays on one row: 80 pixels dropped and 88 in the
    // wizard. Length 1024 is capped at 600 pixels wide and, when multi-line is allowed, grows by
    // one 12-pixel text line per extra line, at most five when dropped and three in the wizard.
    struct Case {
        const char* what;
        LONG length;
        BOOL multiLine;
        CSize dropped;
        BOOL droppedWraps;
        CSize wizard;
    } const cases[] = {
        {"length 10", 10, TRUE, {80, 18}, FALSE, {88, 18}},
        {"length 1024 wraps over five lines at most",
         1024,
         TRUE,
         {600, 18 + 12 * 5},
         TRUE,
         {600, 18 + 12 * 3}},
        {"without UseMultiLine nothing wraps", 1024, FALSE, {600, 18}, FALSE, {600, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty, renamed form holding a single item.
        wnd->Clear(FALSE);
        wnd->SetFormName("F");
        wnd->GetLayoutData().SetUseMultiLine(c.multiLine);
        host.items.RemoveAll();
        CItemInfo* item = host.AddItem(5, 1, "A", c.length);
        // PlaceItem is given the drop point (40, 50) and a heading width of 100. The control lands
        // 100 + 30 to the right, and the returned point is the start of the next row, the control
        // height plus 30 below.
        const CPoint next = wnd->PlaceItem(CPoint(40, 50), *item, 100, 0);
        // Index 0 is the heading PlaceItem adds, and index 1 is its control.
        auto* dropped = static_cast<CFeEdit*>(List().GetAt(1));
        EXPECT_EQ(Px(dropped).Size(), c.dropped);
        EXPECT_EQ(dropped->GetMultiLine(), c.droppedWraps);
        EXPECT_EQ(Px(dropped).TopLeft(), CPoint(40 + 100 + 30, 50));
        EXPECT_EQ(next, CPoint(40, 50 + c.dropped.cy + 30));

        CSize heading;
        // DragItemSize has to predict the same size PlaceItem produced.
        EXPECT_EQ(wnd->DragItemSize(*item, &heading, 1), c.dropped);

        wnd->Clear(FALSE);
        CItemStyleArray styles;
        styles.LoadFromItems(host.items);
        // The wizard works from a copy of the window's layout data and from styles loaded from the
        // items.
        CLayoutData layout = wnd->GetLayoutData();
        wnd->GenerateWizardForm(host.items, layout, styles);
        EXPECT_EQ(Px(List().GetAt(1)).Size(), c.wizard);
    }
}

TEST_F(LayoutTest, AWrappingRowBreaksWhenTheItemNeedsFromSevenHundredSeventyNine) {
    // Grid 18 tenths: 7 pixels, margins and gaps of 21.
    struct Case {
        int nameBytes;
        int top;
    } const cases[] = {{19, 21}, {20, 21 + 21}};
    // With a 19-byte name the control stays on the first row at the top margin 21; with a 20-byte
    // name it moves one row down, to 21 + 21.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        wnd->Clear(FALSE);
        host.items.RemoveAll();
        host.AddItem(1, 1, std::string(static_cast<std::size_t>(c.nameBytes), 'N'), 100);
        CLayoutData layout = wnd->GetLayoutData();
        // The grid is changed only on the copy passed to the generator; the margin it reports is
        // three 7-pixel steps.
        layout.SetGrid(18);
        ASSERT_EQ(layout.GetMarginLeftPixels(), 21);
        CItemStyleArray styles;
        styles.LoadFromItems(host.items);
        wnd->GenerateWizardFlowForm(host.items, layout, styles);
        // need = 8 x bytes + 21 + 600: 773 keeps the row, 781 starts a new one.
        const CRect control = Px(List().GetAt(1));
        EXPECT_EQ(control.top, c.top);
        // Left is margin 21 + heading width of 8 pixels per byte + gap 21, for example 21 + 152 +
        // 21 = 194 for 19 bytes.
        EXPECT_EQ(control.left, 21 + 21 + 8 * c.nameBytes);
        // Length 100 overflows the 600-pixel cap, so the control wraps, and the flow form leaves
        // its text empty.
        EXPECT_TRUE(static_cast<CFeEdit*>(List().GetAt(1))->GetMultiLine());
        EXPECT_EQ(static_cast<CFeEdit*>(List().GetAt(1))->GetText(), "");
    }
}

TEST_F(LayoutTest, TheConditionFormNumbersItsButtonsAfterTheEditsAndCentresThem) {
    // Three variables with ids 20 to 22; V0 gets type 3 and the others type 1.
    for (int i = 0; i < 3; ++i) host.AddVariable(20 + i, "V" + std::to_string(i), i == 0 ? 3 : 1);
    wnd->GenerateVariableForm(host.variables, &font, TRUE);
    // Three headings, three edits and two buttons make 8 elements, and this form is not a data
    // form.
    EXPECT_FALSE(wnd->IsDataForm());
    ASSERT_EQ(wnd->GetObjectCount(), 8);
    std::vector<int> tabs;
    for (const CFeBaseObject* e : List().Elements())
        if (e->IsControl()) tabs.push_back(static_cast<const CFeControl*>(e)->GetTabIndex());
    // The three edits take tabs 1 to 3 and the two buttons take 4 and 5.
    EXPECT_EQ(tabs, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(static_cast<CFeEdit*>(List().GetAt(1))->GetIME(), 1);  // numeric
    EXPECT_EQ(Px(List().GetAt(1)).Width(), 80);
    // The two buttons are the last two elements.
    const CRect search = Px(List().GetAt(6)), cancel = Px(List().GetAt(7));
    const int cx = wnd->GetFormSize().cx;
    // bh = 20, bw = 20 x 50 / 14 = 71, gap 24 on the reset grid.
    EXPECT_EQ(search, CRect(cx / 2 - 12 - 71, search.top, cx / 2 - 12, search.top + 20));
    // The 24-pixel gap is split evenly around the centre: search ends 12 pixels left of cx / 2 and
    // cancel starts 12 pixels right of it, both 71 wide.
    EXPECT_EQ(cancel.left, cx / 2 + 12);
    EXPECT_EQ(cancel.Width(), 71);
}

// ---- clipboard

std::string Word(unsigned v) {
    // Returns two bytes, low byte first; only the low 16 bits of v are kept.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Record(const CFeBaseObject& e) {
    std::string s;
    // Fails the calling test when the element cannot serialize, and returns whatever was written.
    EXPECT_TRUE(e.SaveState(s));
    return s;
}

TEST_F(LayoutTest, EveryKindTravelsThroughTheClipboardAsItsStateRecord) {
    // Makes one element of each kind 1 to 9, named after its kind and offset so that each record
    // differs; all of them are selected.
    for (int type = 1; type <= 9; ++type) {
        std::unique_ptr<CFeBaseObject> e = form::NewElement(type);
        e->SetName(std::string(form::KindName(type)));
        e->Offset(type * 100, 200);
        CFeBaseObject* p = e.get();
        List().AddObject(std::move(e), wnd.get(), FALSE);
        List().SelectObject(p, wnd.get(), TRUE, FALSE);
    }
    ASSERT_TRUE(CFeClipboard::Copy(wnd.get(), List()));
    // The element block is a 16-bit count followed, for each element in list order, by its 16-bit
    // kind and its state record.
    std::string expected = Word(9);
    for (const CFeBaseObject* e : List().Elements()) expected += Word(e->GetType()) + Record(*e);
    EXPECT_EQ(clipboard->Blocks().at(Mime()), expected);

    // Pasting the same block appends nine copies after the sources.
    ASSERT_TRUE(CFeClipboard::Paste(wnd.get(), List()));
    ASSERT_EQ(wnd->GetObjectCount(), 18);
    // Grid 26 tenths is 10 pixels: pasted 20 tenths right and below.
    for (int i = 0; i < 9; ++i) {
        CFeBaseObject* src = List().GetAt(i);
        CFeBaseObject* pasted = List().GetAt(9 + i);
        EXPECT_EQ(pasted->GetType(), src->GetType());
        // Each copy gets ID -1 and takes the selection over from its source. Moved back by the
        // paste offset, it serializes byte for byte like its source.
        EXPECT_EQ(pasted->GetID(), -1);
        EXPECT_TRUE(List().IsSelected(pasted));
        EXPECT_FALSE(List().IsSelected(src));
        pasted->Offset(-20, -20);
        EXPECT_EQ(Record(*pasted), Record(*src)) << src->GetName();
    }
}

TEST_F(LayoutTest, PastesContinueTheNamesAndLieTwoGridsOff) {
    wnd->GetLayoutData().SetGrid(20);  // 8 pixels: D = 16 tenths
    // Ownership of the raw heading passes to the list at AddObject below; its long text mixes
    // ASCII and multibyte bytes.
    auto* longHeading = new CFeStatic();
    longHeading->SetName("Static2");
    longHeading->SetText(std::string(400, 'x') + "見出し");
    longHeading->SetRect(CRect(100, 100, 400, 160));
    // NewElement(3) makes a line. Its default-name counter is never raised, so the pastes name it
    // Line1 and then Line2.
    std::unique_ptr<CFeBaseObject> made = form::NewElement(3);
    CFeBaseObject* line = made.get();
    line->Offset(100, 200);
    line->SetName("LineA");
    const CRect lineAt = line->GetRect();
    List().AddObject(std::unique_ptr<CFeBaseObject>(longHeading), wnd.get(), FALSE);
    List().AddObject(std::move(made), wnd.get(), FALSE);
    // Raising the heading counter to 2 makes its next default names Static3 and then Static4.
    wnd->GetObjectIndex(1).Raise(2);
    List().SelectObject(longHeading, wnd.get(), TRUE, FALSE);
    List().SelectObject(line, wnd.get(), TRUE, FALSE);
    ASSERT_TRUE(CFeClipboard::Copy(wnd.get(), List()));
    // Both pastes use the same clipboard block, so each lands 16 tenths off the originals rather
    // than off the previous paste.
    ASSERT_TRUE(CFeClipboard::Paste(wnd.get(), List()));
    ASSERT_TRUE(CFeClipboard::Paste(wnd.get(), List()));
    EXPECT_EQ(Names(), "Static2,LineA,Static3,Line1,Static4,Line2");
    for (int k : {2, 4}) {
        auto* h = static_cast<CFeStatic*>(List().GetAt(k));
        EXPECT_EQ(h->GetText(), std::string(400, 'x') + "見出し");
        // The original (100, 100) + 16 gives (116, 116) for both copies.
        EXPECT_EQ(h->GetRect().TopLeft(), CPoint(116, 116));
        CRect moved = lineAt;
        moved.OffsetRect(16, 16);
        EXPECT_EQ(List().GetAt(k + 1)->GetRect(), moved);
    }
    // Only the last paste is selected, the line its focus.
    EXPECT_EQ(List().GetSelection().GetCount(), 2);
    EXPECT_EQ(List().GetSelection().GetFocus(), List().GetAt(5));
}

TEST_F(LayoutTest, TextPastesAsOneHeadingThatWrapsOnlyOverLines) {
    struct Case {
        const char* text;
        BOOL turn;
    } const cases[] = {{"一行", FALSE}, {"一行\r\n二行", TRUE}, {"a\nb", TRUE}};
    // Plain text on the clipboard is format 2 and pastes as a single heading named Static1 on the
    // cleared form. The text-turn flag is set only when the text holds a line break, whether CR LF
    // or a bare LF.
    for (const Case& c : cases) {
        wnd->Clear(FALSE);
        wnd->SetFormName("F");
        clipboard->Write({{"text/plain", c.text}});
        EXPECT_EQ(CFeClipboard::GetAvailableFormat(wnd.get()), 2);
        ASSERT_TRUE(CFeClipboard::Paste(wnd.get(), List()));
        ASSERT_EQ(wnd->GetObjectCount(), 1);
        auto* h = static_cast<CFeStatic*>(List().GetAt(0));
        EXPECT_EQ(h->GetText(), c.text);
        EXPECT_EQ(h->GetTextTurn(), c.turn) << c.text;
        EXPECT_EQ(h->GetName(), "Static1");
    }
}

TEST_F(LayoutTest, ABrokenBlockPastesNothing) {
    CFeRectangle rect;
    CFeStatic heading;
    // A valid block: count 2, a rectangle as kind 4 and a heading as kind 1.
    const std::string good = Word(2) + Word(4) + Record(rect) + Word(1) + Record(heading);
    struct Case {
        const char* what;
        std::string block;
    } const cases[] = {
        {"empty", ""},
        {"one byte", std::string(1, '\x01')},
        {"truncated", good.substr(0, good.size() - 1)},
        {"over-counted", Word(3) + good.substr(2)},
        {"an unknown type", Word(2) + Word(4) + Record(rect) + Word(10) + Record(heading)},
        {"bytes left over", good + "x"},
    };
    // Each broken block is still reported as format 1, yet Paste refuses it and adds nothing. An
    // empty or one-byte block has no full count, the over-counted one claims 3 of 2 records, kind
    // 10 lies outside 1 to 9, and one trailing byte is left unread.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clipboard->Write({{Mime(), c.block}});
        EXPECT_EQ(CFeClipboard::GetAvailableFormat(wnd.get()), 1);
        EXPECT_FALSE(CFeClipboard::Paste(wnd.get(), List()));
        EXPECT_EQ(wnd->GetObjectCount(), 0);
    }
    clipboard->Write({{Mime(), good}});
    EXPECT_TRUE(CFeClipboard::Paste(wnd.get(), List()));
    // The intact block pastes both elements with fresh default names.
    EXPECT_EQ(Names(), "Rect1,Static1");
    // An empty clipboard offers no format, so the result is 0.
    clipboard->Write({});
    EXPECT_EQ(CFeClipboard::GetAvailableFormat(wnd.get()), 0);
}

TEST_F(LayoutTest, EveryCutAndManyMutationsOfABlockReadWholeOrNotAtAll) {
    // A block of every kind; under the sanitizers no cut or changed byte may
    // read past it, and what reads is as many elements as it counts.
    std::string block = Word(9);
    // Every kind appears once, and the heading gets multibyte text so that the record holds
    // non-ASCII bytes.
    for (int type = 1; type <= 9; ++type) {
        std::unique_ptr<CFeBaseObject> e = form::NewElement(type);
        if (type == 1) static_cast<CFeStatic*>(e.get())->SetText("見出し");
        block += Word(type) + Record(*e);
    }
    ASSERT_EQ(form::ReadElementBlock(block).size(), 9u);
    // Every strict prefix, from empty to one byte short, must read as nothing.
    for (std::size_t n = 0; n < block.size(); ++n)
        EXPECT_TRUE(form::ReadElementBlock(std::string_view(block).substr(0, n)).empty()) << n;
    // A fixed-seed linear congruential generator makes the mutations repeatable; the shift drops
    // the low bits, which cycle quickly under a power-of-two modulus.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // 3000 rounds each overwrite 1 to 4 random bytes in place, so the block length never changes.
    // A read that succeeds must hold exactly as many elements as the possibly mutated count word
    // in bytes 0 and 1 says.
    for (int round = 0; round < 3000; ++round) {
        std::string m = block;
        for (int k = 0, edits = 1 + static_cast<int>(next() % 4); k < edits; ++k)
            m[next() % m.size()] = static_cast<char>(next() & 0xFF);
        const auto read = form::ReadElementBlock(m);
        if (!read.empty())
            EXPECT_EQ(read.size(), static_cast<std::size_t>(static_cast<unsigned char>(m[0]) |
                                                            static_cast<unsigned char>(m[1]) << 8));
    }
}

TEST_F(LayoutTest, TextCp932CannotCarryIsRefusedAndTheClipboardKept) {
    // The emoji has no CP932 form, so copying it must fail before the clipboard is written.
    auto* h = new CFeStatic();
    h->SetText("😀");
    List().AddObject(std::unique_ptr<CFeBaseObject>(h), wnd.get(), FALSE);
    List().SelectObject(h, wnd.get(), TRUE, FALSE);
    clipboard->Write({{"text/plain", "kept"}});
    EXPECT_FALSE(CFeClipboard::Copy(wnd.get(), List()));
    // Exactly one message box is shown, naming CP932, and the earlier text is still on the
    // clipboard.
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_NE(boxes->Shown()[0].text.find("CP932"), std::string::npos);
    EXPECT_EQ(clipboard->Blocks().at("text/plain"), "kept");
    // A failed cut deletes nothing.
    boxes->Answer(IDOK);
    EXPECT_FALSE(CFeClipboard::Cut(wnd.get(), List()));
    EXPECT_EQ(wnd->GetObjectCount(), 1);
}

}  // namespace
