// The element property sheet over real elements on a canvas without a
// display: which pages a selection gets, what each page reads, refuses and
// writes, and what the sheet's preview, Cancel and OK leave behind. A
// scripted provider plays the user.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/pickers.h"
#include "form/proppages.h"
#include "formhost.h"
#include "formtest.h"
#include "shared/iteminfo.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"

namespace {

// Counts SelectChanged calls, so tests can see whether OK or Cancel notified the host.
class CountingHost : public formtest::FakeFormHost {
  public:
    int selectChanges = 0;
    void SelectChanged() override { ++selectChanges; }
};

// Plays the sheet: the step gets the sheet with its first page shown.
class SheetDriver : public ui::DialogProvider {
  public:
    std::function<INT_PTR(form::CQorPropertySheet&)> step;
    std::vector<std::string> captions;
    std::string title;
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        // The dynamic_cast on a reference throws std::bad_cast if the request's model is not a
        // property sheet.
        auto& sheet = dynamic_cast<form::CQorPropertySheet&>(*r.model);
        title = sheet.GetCaption();
        captions.clear();
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions.push_back(sheet.GetPage(i)->GetCaption());
        // Whatever step returns becomes the dialog's result.
        return {step ? step(sheet) : IDCANCEL, {}};
    }
};

// Returns the first page of type Page and makes it the active page. A later PressOk therefore
// validates that page. It returns null when no such page exists, and callers dereference the
// result unchecked.
template <class Page>
Page* Find(form::CQorPropertySheet& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (auto* p = dynamic_cast<Page*>(sheet.GetPage(i))) {
            sheet.SetActivePage(i);
            return p;
        }
    }
    return nullptr;
}

// Joins with commas and no leading comma, e.g. {"a","b"} gives "a,b".
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}

class PropertySheetTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // Uses a fake host factory and scripted message boxes, so no display is needed and every
        // message shown is recorded instead of blocking.
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        wnd = std::make_unique<CFormWnd>(&host);
        // The host gets the canvas before Create, since the window may call back into the host
        // while it is created.
        host.canvas = wnd.get();
        ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        wnd->SetFormName("F");
        // Clears undo after setup, so Steps counts only what each test does.
        wnd->ResetUndo();
    }
    void TearDown() override {
        // The window is destroyed while the scripted message backend is still installed. Only then
        // is the backend removed.
        wnd.reset();
        ui::SetMessageBoxBackend(nullptr);
    }
    template <class T>
    T* Add(const std::string& name, CRect r) {
        auto e = std::make_unique<T>();
        e->SetName(name);
        e->SetRect(r);
        T* p = e.get();
        // Ownership moves into the canvas's object list. The returned raw pointer stays usable as
        // long as the list keeps the element.
        EXPECT_TRUE(wnd->GetObjectList().AddObject(std::move(e), wnd.get(), FALSE));
        return p;
    }
    CFeBaseLine* AddLine(const std::string& name, CPoint a, CPoint b) {
        auto e = std::make_unique<CFeBaseLine>();
        e->SetName(name);
        e->SetPoints(a, b);
        CFeBaseLine* p = e.get();
        EXPECT_TRUE(wnd->GetObjectList().AddObject(std::move(e), wnd.get(), FALSE));
        return p;
    }
    // Replaces the whole selection with exactly these elements, in this order.
    void Select(std::initializer_list<CFeBaseObject*> elements) {
        CFeObjectList& list = wnd->GetObjectList();
        list.ClearSelection(wnd.get());
        for (CFeBaseObject* e : elements) list.SelectObject(e, wnd.get(), TRUE, FALSE);
    }
    // Opens the sheet on the selection with the driver's step.
    void Open(std::function<INT_PTR(form::CQorPropertySheet&)> step) {
        driver.step = std::move(step);
        // The sheet runs synchronously through the driver. With nothing selected the driver is
        // never called, as the first test checks.
        wnd->SetupObjectProperty(&host.items, &host.variables, &driver);
    }
    int Steps() const { return wnd->GetUndoArray().GetCount(); }
    // Puts ";" after each message, so one message gives "text;" and none gives "".
    std::string Shown() const {
        std::string out;
        for (const ui::MessageBoxRequest& r : boxes->Shown()) out += r.text + ";";
        return out;
    }

    CountingHost host;
    SheetDriver driver;
    std::unique_ptr<CFormWnd> wnd;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

// The title names the kind for a single element and says "multiple objects" otherwise. A data form
// gets the data-source page, and a non-data form gets the search-condition page in its place.
// Mixed selections replace the per-kind style page with a page named after the kind.
TEST_F(PropertySheetTest, PagesAndTitleFollowTheKindsSelected) {
    auto* heading = Add<CFeStatic>("Static1", CRect(10, 10, 200, 60));
    auto* edit = Add<CFeEdit>("Edit1", CRect(210, 10, 400, 60));
    auto* combo = Add<CFeComboBox>("Combo1", CRect(10, 100, 200, 150));
    auto* list = Add<CFeListBox>("List1", CRect(210, 100, 400, 150));
    auto* image = Add<CFeImage>("Image1", CRect(10, 200, 200, 250));
    auto* button = Add<CFeButton>("Button1", CRect(210, 200, 400, 250));
    auto* check = Add<CFeCheckBox>("Check1", CRect(10, 300, 200, 350));
    auto* line = AddLine("Line1", CPoint(10, 400), CPoint(300, 400));
    struct Case {
        std::vector<CFeBaseObject*> selection;
        BOOL dataForm;
        const char* title;
        const char* pages;
    } cases[] = {
        {{heading}, TRUE, "見出しのプロパティ", "位置,サイズ,色と線,書式,フォント"},
        {{edit}, TRUE, "エディットのプロパティ", "位置,サイズ,スタイル,フォント,選択,データソース"},
        {{edit}, FALSE, "エディットのプロパティ", "位置,サイズ,スタイル,フォント,選択,検索条件"},
        {{line, heading}, TRUE, "複数オブジェクトのプロパティ", "位置,サイズ,色と線,書式,フォント"},
        {{heading, edit},
         TRUE,
         "複数オブジェクトのプロパティ",
         "位置,サイズ,色と線,書式,エディット,フォント,選択,データソース"},
        {{list, combo},
         TRUE,
         "複数オブジェクトのプロパティ",
         "位置,サイズ,リストボックス・コンボボックス,フォント,選択,データソース"},
        {{combo},
         TRUE,
         "コンボボックスのプロパティ",
         "位置,サイズ,スタイル,フォント,選択,データソース"},
        {{image}, TRUE, "イメージのプロパティ", "位置,サイズ,イメージ"},
        {{button}, TRUE, "ボタンのプロパティ", "位置,サイズ,ボタン,フォント"},
        {{check}, TRUE, "チェックボックスのプロパティ", "位置,サイズ,フォント,選択,データソース"},
    };
    for (const Case& c : cases) {
        // The data-form flag is set before each case because it decides the last page of an edit's
        // sheet.
        wnd->SetDataForm(c.dataForm);
        CFeObjectList& l = wnd->GetObjectList();
        l.ClearSelection(wnd.get());
        for (CFeBaseObject* e : c.selection) l.SelectObject(e, wnd.get(), TRUE, FALSE);
        Open(nullptr);
        EXPECT_EQ(driver.title, c.title) << c.pages;
        EXPECT_EQ(Join(driver.captions), c.pages);
    }
    // Nothing selected: no sheet.
    wnd->GetObjectList().ClearSelection(wnd.get());
    // The title is cleared so that a value left from the last case cannot make the empty check
    // pass.
    driver.title.clear();
    Open(nullptr);
    EXPECT_EQ(driver.title, "");
}

// With a line and a heading selected, colour, format and font edits reach the heading only. The
// line's border colour stays as it was.
TEST_F(PropertySheetTest, ALineAndAHeadingShareTheFillGroupAndTheHeadingPagesChangeOnlyTheHeading) {
    auto* heading = Add<CFeStatic>("Static1", CRect(10, 10, 200, 60));
    heading->SetText("氏名");
    heading->SetPattern(0);
    auto* line = AddLine("Line1", CPoint(10, 400), CPoint(300, 400));
    const COLORREF lineColor = line->GetBorderColor();
    Select({line, heading});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* colors = Find<CPropLineAndColorPage>(sheet);
        EXPECT_FALSE(colors->IsNoFill());
        EXPECT_TRUE(colors->IsControlEnabled(CPropLineAndColorPage::kIdPattern));
        // Pattern 0 ("透過") leaves the fill colour off until another one.
        EXPECT_FALSE(colors->IsControlEnabled(CPropLineAndColorPage::kIdFillColor));
        // Choosing pattern 1 turns the fill colour back on, so the colour chosen next is applied.
        colors->OnPatternChanged(1);
        EXPECT_TRUE(colors->IsControlEnabled(CPropLineAndColorPage::kIdFillColor));
        colors->OnFillColorChanged(RGB(1, 2, 3));
        auto* format = Find<CPropStaticPage>(sheet);
        format->OnHAlignChanged(2);
        auto* font = Find<CPropFontPage>(sheet);
        font->OnSizeChanged(240);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(heading->GetPattern(), 1);
    EXPECT_EQ(heading->GetBackColor(), RGB(1, 2, 3));
    // The format page's choice 2 is expected to be stored on the heading as HAlign 3.
    EXPECT_EQ(heading->GetHAlign(), 3);
    EXPECT_EQ(heading->GetLogFont()->lfHeight, 240);
    EXPECT_EQ(line->GetBorderColor(), lineColor);
}

// With only lines selected, the fill and pattern controls are disabled. The default box then
// changes only the line defaults, not the heading or rectangle border defaults.
TEST_F(PropertySheetTest, LinesAloneDisableTheFillGroupAndSetOnlyLineDefaults) {
    auto* a = AddLine("Line1", CPoint(10, 10), CPoint(300, 10));
    auto* b = AddLine("Line2", CPoint(10, 50), CPoint(300, 50));
    a->SetBorderStyle(1);
    b->SetBorderStyle(1);
    // Defaults are class-wide statics. They are saved here and the line ones are restored at the
    // end, so later tests do not see the change.
    const COLORREF staticBorder = CFeStatic::GetDefaultBorderColor();
    const COLORREF rectBorder = CFeRectangle::GetDefaultBorderColor();
    const COLORREF lineColor = CFeBaseLine::GetDefaultColor();
    const int lineStyle = CFeBaseLine::GetDefaultStyle();
    Select({a, b});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropLineAndColorPage>(sheet);
        EXPECT_TRUE(page->IsNoFill());
        for (UINT id : {CPropLineAndColorPage::kIdFillLabel, CPropLineAndColorPage::kIdFillColor,
                        CPropLineAndColorPage::kIdPatternLabel, CPropLineAndColorPage::kIdPattern})
            EXPECT_FALSE(page->IsControlEnabled(id)) << id;
        EXPECT_TRUE(page->IsControlEnabled(CPropLineAndColorPage::kIdThick));
        // Styles 0 and the three-dimensional ones take no thickness or colour.
        for (int style : {0, 6, 9}) {
            page->OnStyleChanged(style);
            EXPECT_FALSE(page->IsControlEnabled(CPropLineAndColorPage::kIdThick)) << style;
            EXPECT_FALSE(page->IsControlEnabled(CPropLineAndColorPage::kIdLineColor)) << style;
        }
        page->OnStyleChanged(2);
        page->OnLineColorChanged(RGB(9, 8, 7));
        // With the default box ticked, OK also stores style 2 and the new colour as the defaults
        // for new lines.
        page->SetDefaultBox(TRUE);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(a->GetBorderStyle(), 2);
    EXPECT_EQ(b->GetBorderColor(), RGB(9, 8, 7));
    EXPECT_EQ(CFeBaseLine::GetDefaultColor(), RGB(9, 8, 7));
    EXPECT_EQ(CFeBaseLine::GetDefaultStyle(), 2);
    EXPECT_EQ(CFeStatic::GetDefaultBorderColor(), staticBorder);
    EXPECT_EQ(CFeRectangle::GetDefaultBorderColor(), rectBorder);
    CFeBaseLine::SetDefaultColor(lineColor);
    CFeBaseLine::SetDefaultStyle(lineStyle);
}

// Widths of 200 and 300 differ, so the page shows width -1 and has no base width. The shared
// height of 100 is shown as is.
TEST_F(PropertySheetTest, SizesOfDifferentWidthsAndTheRatioBox) {
    auto* a = Add<CFeRectangle>("Rect1", CRect(0, 0, 200, 100));
    auto* b = Add<CFeRectangle>("Rect2", CRect(0, 200, 300, 300));
    Select({a, b});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* size = Find<CPropSizePage>(sheet);
        EXPECT_EQ(size->GetWidth(), -1);
        EXPECT_EQ(size->GetBaseWidth(), -1);
        EXPECT_EQ(size->GetHeight(), 100);
        // No reference for the width percent: nothing changes.
        size->OnWidthPercentChanged(50);
        EXPECT_EQ(size->GetWidth(), -1);
        // "12.5 mm" parses to 125 tenths of a millimetre. OK applies that width to both
        // rectangles, and heights stay 100.
        size->OnWidthChanged(form::ParseMilli("12.5 mm"));
        EXPECT_TRUE(size->IsModified());
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(a->GetRect().Width(), 125);
    EXPECT_EQ(b->GetRect().Width(), 125);
    EXPECT_EQ(a->GetRect().Height(), 100);

    Select({a});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* size = Find<CPropSizePage>(sheet);
        // With the ratio box on, 50 % scales both sides: width 125 becomes 62.5, rounded to 63,
        // height 100 becomes 50, and the height percent follows at 50.
        size->OnRatioClicked(TRUE);
        size->OnWidthPercentChanged(50);
        EXPECT_EQ(size->GetWidth(), 63);  // MulDiv rounds 62.5 up
        EXPECT_EQ(size->GetHeight(), 50);
        EXPECT_EQ(size->GetHeightPercent(), 50);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(a->GetRect().Width(), 63);
    EXPECT_EQ(a->GetRect().Height(), 50);
}

// OK validates the active page before leaving it. A value out of range shows one message, moves
// the focus to the control at fault and keeps the sheet open.
TEST_F(PropertySheetTest, LeavingAPageChecksItsRanges) {
    auto* heading = Add<CFeStatic>("Static1", CRect(10, 10, 200, 60));
    Select({heading});
    struct Case {
        const char* what;
        std::function<void(form::CQorPropertySheet&)> change;
        bool leaves;
        UINT focus;
        const char* message;
    } cases[] = {
        {"size 1", [](form::CQorPropertySheet& s) { Find<CPropFontPage>(s)->OnSizeChanged(1); },
         true, 0, ""},
        {"size 1000",
         [](form::CQorPropertySheet& s) { Find<CPropFontPage>(s)->OnSizeChanged(1000); }, true, 0,
         ""},
        {"size 0", [](form::CQorPropertySheet& s) { Find<CPropFontPage>(s)->OnSizeChanged(0); },
         false, CPropFontPage::kIdSize, "0.1～100ポイントの範囲で指定して下さい。;"},
        {"size 1001",
         [](form::CQorPropertySheet& s) { Find<CPropFontPage>(s)->OnSizeChanged(1001); }, false,
         CPropFontPage::kIdSize, "0.1～100ポイントの範囲で指定して下さい。;"},
        {"x 10001", [](form::CQorPropertySheet& s) { Find<CPropPosPage>(s)->OnXChanged(10001); },
         false, CPropPosPage::kIdX, "0～ 1000ミリの範囲で指定して下さい。;"},
        {"y 10001 after a good x",
         [](form::CQorPropertySheet& s) {
             auto* p = Find<CPropPosPage>(s);
             p->OnXChanged(100);
             // X is set to a good value first, so the Y field is the one flagged and focused.
             p->OnYChanged(10001);
         },
         false, CPropPosPage::kIdY, "0～ 1000ミリの範囲で指定して下さい。;"},
        {"width 0 accepted",
         [](form::CQorPropertySheet& s) { Find<CPropSizePage>(s)->OnWidthChanged(0); }, true, 0,
         ""},
    };
    for (const Case& c : cases) {
        // The recorded messages are cleared for each case, so Shown holds only this case's
        // messages.
        boxes->Clear();
        const CRect before = heading->GetRect();
        Open([&](form::CQorPropertySheet& sheet) {
            c.change(sheet);
            // The page is taken before PressOk; it is the page Find made active.
            auto* page = dynamic_cast<form::CQorPropertyPage*>(sheet.GetActivePage());
            const BOOL left = sheet.PressOk();
            EXPECT_EQ(left != FALSE, c.leaves) << c.what;
            EXPECT_EQ(page->GetFocusId(), c.focus) << c.what;
            return left ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(Shown(), c.message) << c.what;
        // A width of 0 passes validation, but it leaves the heading's rectangle unchanged.
        if (std::string(c.what) == "width 0 accepted") EXPECT_EQ(heading->GetRect(), before);
    }
}

// Apply is labelled as a preview. It is enabled only after a change and disabled again once
// pressed. Cancel then undoes the preview without adding an undo step, marking the form modified
// or notifying the host.
TEST_F(PropertySheetTest, PreviewThenCancelLeavesTheFormAsItWas) {
    auto* a = Add<CFeRectangle>("Rect1", CRect(0, 0, 200, 100));
    Select({a});
    const int steps = Steps();
    Open([&](form::CQorPropertySheet& sheet) {
        auto* pos = Find<CPropPosPage>(sheet);
        EXPECT_FALSE(sheet.IsApplyEnabled());
        pos->OnXChanged(500);
        EXPECT_TRUE(sheet.IsApplyEnabled());
        EXPECT_EQ(sheet.GetApplyText(), "プレビュー(&P)");
        EXPECT_TRUE(sheet.PressApply());
        EXPECT_FALSE(sheet.IsApplyEnabled());
        // The preview reached the canvas's own element.
        EXPECT_EQ(wnd->GetObjectList().FindByName("Rect1")->GetLeft(), 500);
        return IDCANCEL;
    });
    const CFeBaseObject* now = wnd->GetObjectList().FindByName("Rect1");
    EXPECT_EQ(now->GetRect(), CRect(0, 0, 200, 100));
    // After Cancel the element is still selected.
    EXPECT_TRUE(wnd->GetObjectList().IsSelected(now));
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(wnd->IsModified());
    EXPECT_EQ(host.selectChanges, 0);
}

// OK adds one undo step and marks the form modified, even when nothing changed. It also calls
// SelectChanged once.
TEST_F(PropertySheetTest, OkWithoutAChangeStillRecordsTheStepAndFires) {
    auto* a = Add<CFeRectangle>("Rect1", CRect(0, 0, 200, 100));
    Select({a});
    const int steps = Steps();
    Open([](form::CQorPropertySheet& sheet) { return sheet.PressOk() ? IDOK : IDCANCEL; });
    EXPECT_EQ(Steps(), steps + 1);
    const CUndoArray& u = wnd->GetUndoArray();
    EXPECT_EQ(u.GetAt(u.GetCurrent()).GetName(), "オブジェクトのプロパティ");
    EXPECT_TRUE(wnd->IsModified());
    EXPECT_EQ(host.selectChanges, 1);
    EXPECT_EQ(a->GetRect(), CRect(0, 0, 200, 100));

    // An edit through the sheet is one step that undo takes back.
    Open([](form::CQorPropertySheet& sheet) {
        Find<CPropSizePage>(sheet)->OnHeightChanged(300);
        sheet.PressApply();
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(wnd->GetObjectList().FindByName("Rect1")->GetRect().Height(), 300);
    wnd->Undo();
    EXPECT_EQ(wnd->GetObjectList().FindByName("Rect1")->GetRect().Height(), 100);
}

// With the default box ticked, OK sets the default height to 77 for lines, controls, rectangles
// and images, but not headings. The originals are restored afterwards because the defaults are
// static.
TEST_F(PropertySheetTest, SizeDefaultsReachLinesControlsRectanglesAndImages) {
    auto* a = Add<CFeRectangle>("Rect1", CRect(0, 0, 200, 100));
    const CSize heading = CFeStatic::GetDefaultSize();
    const CSize sizes[] = {CFeBaseLine::GetDefaultSize(), CFeControl::GetDefaultSize(),
                           CFeRectangle::GetDefaultSize(), CFeImage::GetDefaultSize()};
    Select({a});
    Open([](form::CQorPropertySheet& sheet) {
        auto* size = Find<CPropSizePage>(sheet);
        size->OnHeightChanged(77);
        size->SetDefaultBox(TRUE);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(CFeBaseLine::GetDefaultSize().cy, 77);
    EXPECT_EQ(CFeControl::GetDefaultSize().cy, 77);
    EXPECT_EQ(CFeRectangle::GetDefaultSize().cy, 77);
    EXPECT_EQ(CFeImage::GetDefaultSize().cy, 77);
    EXPECT_EQ(CFeStatic::GetDefaultSize(), heading);
    CFeBaseLine::SetDefaultSize(sizes[0]);
    CFeControl::SetDefaultSize(sizes[1]);
    CFeRectangle::SetDefaultSize(sizes[2]);
    CFeImage::SetDefaultSize(sizes[3]);
}

// VAlign 3 maps to index 2, 7 to index 1 and 6 to index 0. Values 0 and 1 also map to index 0, so
// saving writes them back as 6.
TEST_F(PropertySheetTest, HeadingFormatReadsAndWritesAsTheHeadingIsDrawn) {
    struct Case {
        int vAlign;
        int index;
        int written;
    } cases[] = {{3, 2, 3}, {7, 1, 7}, {6, 0, 6}, {0, 0, 6}, {1, 0, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(CPropStaticPage::VAlignToIndex(c.vAlign), c.index) << c.vAlign;
        EXPECT_EQ(CPropStaticPage::IndexToVAlign(c.index), c.written) << c.vAlign;
    }
    auto* a = Add<CFeStatic>("Static1", CRect(0, 0, 200, 100));
    auto* b = Add<CFeStatic>("Static2", CRect(0, 200, 200, 300));
    a->SetText("一");
    b->SetText("二");
    a->SetVAlign(7);
    b->SetVAlign(7);
    a->SetTextTurn(FALSE);
    b->SetTextTurn(TRUE);
    // Texts and wrap flags differ, so the page shows empty text and wrap state 2. Vertical
    // alignment is enabled only when wrap is 0.
    Select({a, b});
    Open([](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropStaticPage>(sheet);
        EXPECT_EQ(page->GetText(), "");
        EXPECT_EQ(page->GetWrap(), 2);
        EXPECT_FALSE(page->IsControlEnabled(CPropStaticPage::kIdVAlign));
        page->OnWrapClicked(0);
        EXPECT_TRUE(page->IsControlEnabled(CPropStaticPage::kIdVAlign));
        page->OnWrapClicked(1);
        EXPECT_FALSE(page->IsControlEnabled(CPropStaticPage::kIdVAlign));
        page->OnTextChanged("");
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    // An empty text entry over differing texts leaves each heading's text as it was. Wrap 1 sets
    // a's TextTurn, and VAlign 7 stays.
    EXPECT_EQ(a->GetText(), "一");
    EXPECT_EQ(b->GetText(), "二");
    EXPECT_TRUE(a->GetTextTurn());
    EXPECT_EQ(a->GetVAlign(), 7);
}

TEST_F(PropertySheetTest, ImageRatioAndItsControls) {
    struct Case {
        int ratio, choice, keep;
    } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 1, 1}, {3, 1, 0}};
    for (const Case& c : cases) {
        int choice = -1, keep = -1;
        CPropImagePage::RatioToChoice(c.ratio, choice, keep);
        EXPECT_EQ(choice, c.choice) << c.ratio;
        EXPECT_EQ(keep, c.keep) << c.ratio;
        EXPECT_EQ(CPropImagePage::ChoiceToRatio(c.choice, c.keep), c.ratio);
    }
    // Keep value 2 gives the same ratio as keep 1.
    EXPECT_EQ(CPropImagePage::ChoiceToRatio(1, 2), 2);
    auto* image = Add<CFeImage>("Image1", CRect(0, 0, 200, 100));
    image->SetImageRatio(2);
    Select({image});
    Open([](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropImagePage>(sheet);
        EXPECT_EQ(page->GetChoice(), 1);
        EXPECT_EQ(page->GetKeep(), 1);
        EXPECT_TRUE(page->IsControlEnabled(CPropImagePage::kIdKeep));
        // Choice 2 disables the keep box. OK then writes ratio 1, from choice 2 with keep 0.
        page->OnChoiceClicked(2);
        EXPECT_FALSE(page->IsControlEnabled(CPropImagePage::kIdKeep));
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(image->GetImageRatio(), 1);
}

// Only a flag that differs across the selected edits gets the third, mixed state. Here that is the
// vertical scroll bar, shown as 2. A flag left mixed keeps each edit's own value on OK.
TEST_F(PropertySheetTest, EditBoxesOfferTheMixedStateOnlyWhereFlagsDiffer) {
    auto* a = Add<CFeEdit>("Edit1", CRect(0, 0, 200, 100));
    auto* b = Add<CFeEdit>("Edit2", CRect(0, 200, 200, 300));
    a->SetMultiLine(TRUE);
    b->SetMultiLine(TRUE);
    a->SetVScrollBar(TRUE);
    b->SetVScrollBar(FALSE);
    Select({a, b});
    Open([](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropEditPage>(sheet);
        EXPECT_FALSE(page->IsThreeState(CPropEditPage::kIdMultiLine));
        EXPECT_TRUE(page->IsThreeState(CPropEditPage::kIdVScroll));
        EXPECT_FALSE(page->IsThreeState(CPropEditPage::kIdHScroll));
        EXPECT_EQ(page->GetFlag(CPropEditPage::kIdVScroll), 2);
        EXPECT_TRUE(page->IsControlEnabled(CPropEditPage::kIdEnterOK));
        // Clearing MultiLine disables the EnterOK box.
        page->OnFlagClicked(CPropEditPage::kIdMultiLine, 0);
        EXPECT_FALSE(page->IsControlEnabled(CPropEditPage::kIdEnterOK));
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_FALSE(a->GetMultiLine());
    EXPECT_TRUE(a->GetVScrollBar());
    EXPECT_FALSE(b->GetVScrollBar());
}

// Host items 10, 11 and 12 have column names. Edit1 is bound to 10 and linked to Static1, and
// Edit2 to 11 and Static2. Static3 is linked to nothing.
class DataSourceTest : public PropertySheetTest {
  protected:
    void SetUp() override {
        PropertySheetTest::SetUp();
        for (LONG id : {10, 11, 12}) {
            CItemInfo* item = host.AddItem(id, 1, "I" + std::to_string(id));
            item->SetColumnName("COL" + std::to_string(id));
        }
        mine = Add<CFeEdit>("Edit1", CRect(0, 0, 200, 60));
        other = Add<CFeEdit>("Edit2", CRect(0, 100, 200, 160));
        myHeading = Add<CFeStatic>("Static1", CRect(300, 0, 400, 60));
        otherHeading = Add<CFeStatic>("Static2", CRect(300, 100, 400, 160));
        freeHeading = Add<CFeStatic>("Static3", CRect(300, 200, 400, 260));
        myHeading->SetText("自分");
        freeHeading->SetText("空き");
        mine->SetID(10);
        other->SetID(11);
        mine->SetLinkObjectName("Static1");
        other->SetLinkObjectName("Static2");
    }
    CFeEdit* mine = nullptr;
    CFeEdit* other = nullptr;
    CFeStatic* myHeading = nullptr;
    CFeStatic* otherHeading = nullptr;
    CFeStatic* freeHeading = nullptr;
};

std::string Texts(const std::vector<BindingChoice>& v) {
    std::string out;
    for (const BindingChoice& c : v) out += (out.empty() ? "" : ",") + c.text;
    return out;
}

// The item and heading lists leave out item 11 and Static2, which are used by the other edit.
// Rebinding to item 12 with Static3 and key on sets ItemIndex 2 (item 12 is the third item),
// copies Static3's text and gives key 1 to the new heading and the item's update key. The old
// heading's key goes back to 0.
TEST_F(DataSourceTest, ListsLeaveOutWhatOthersUseAndARelinkFreesTheOldHeading) {
    Select({mine});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropDataSourcePage>(sheet);
        std::vector<BindingChoice> items, headings;
        page->FillItemCombo(items);
        page->FillHeadingCombo(headings);
        EXPECT_EQ(Texts(items), "（指定なし）,COL10,COL12");
        EXPECT_EQ(items[1].image, 2);
        EXPECT_EQ(Texts(headings), "（指定なし）,自分,空き");
        // SelectID finds the list position of the bound ID: 10 is at index 1, after the unbind
        // entry.
        EXPECT_EQ(CPropInfoBasePage::SelectID(items, page->GetItemID()), 1);
        page->OnItemChosen(12);
        page->OnHeadingChosen("Static3");
        page->OnKeyClicked(1);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(mine->GetID(), 12);
    EXPECT_EQ(mine->GetItemIndex(), 2);
    EXPECT_EQ(mine->GetLinkObjectName(), "Static3");
    EXPECT_EQ(mine->GetText(), "空き");
    EXPECT_EQ(mine->GetKey(), 1);
    EXPECT_TRUE(host.items.FindByID(12)->GetUpdateKey());
    EXPECT_EQ(freeHeading->GetKey(), 1);
    EXPECT_EQ(myHeading->GetKey(), 0);

    // "（指定なし）" unbinds.
    Select({mine});
    Open([&](form::CQorPropertySheet& sheet) {
        // ID -1 is the unbind entry. OK sets both ID and ItemIndex to -1.
        Find<CPropDataSourcePage>(sheet)->OnItemChosen(-1);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(mine->GetID(), -1);
    EXPECT_EQ(mine->GetItemIndex(), -1);
}

// Keys of 1 and 0 make the key box three-state with value 2. Item and heading are disabled for a
// multiple selection, but read-only still applies to both edits.
TEST_F(DataSourceTest, TwoControlsWithDifferentKeysGetAThreeStateKey) {
    mine->SetKey(1);
    other->SetKey(0);
    Select({mine, other});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropDataSourcePage>(sheet);
        EXPECT_TRUE(page->IsKeyThreeState());
        EXPECT_EQ(page->GetKey(), 2);
        EXPECT_FALSE(page->IsControlEnabled(CPropDataSourcePage::kIdItem));
        EXPECT_FALSE(page->IsControlEnabled(CPropDataSourcePage::kIdHeading));
        EXPECT_TRUE(page->IsControlEnabled(CPropDataSourcePage::kIdReadOnly));
        page->OnReadOnlyClicked(1);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    // Left mixed, neither key changed; the bindings stay.
    EXPECT_EQ(mine->GetKey(), 1);
    EXPECT_EQ(other->GetKey(), 0);
    EXPECT_EQ(other->GetID(), 11);
    EXPECT_TRUE(other->GetReadOnly());

    // Setting the key explicitly reaches both edits, both linked headings and both items' update
    // keys.
    Select({mine, other});
    Open([&](form::CQorPropertySheet& sheet) {
        Find<CPropDataSourcePage>(sheet)->OnKeyClicked(1);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    for (CFeBaseObject* e :
         std::initializer_list<CFeBaseObject*>{mine, other, myHeading, otherHeading})
        EXPECT_EQ(e->GetKey(), 1) << e->GetName();
    EXPECT_TRUE(host.items.FindByID(10)->GetUpdateKey());
    EXPECT_TRUE(host.items.FindByID(11)->GetUpdateKey());
}

// On a form that is not a data form, the variable page binds to variables. ItemIndex becomes the
// variable's position: V20 is second, so 1.
TEST_F(DataSourceTest, TheVariablePageWritesWhatWasChosen) {
    wnd->SetDataForm(FALSE);
    host.AddVariable(10, "V10");
    host.AddVariable(20, "V20", 3);
    Select({mine});
    Open([&](form::CQorPropertySheet& sheet) {
        auto* page = Find<CPropVariablePage>(sheet);
        std::vector<BindingChoice> vars;
        page->FillVariableCombo(vars);
        EXPECT_EQ(Texts(vars), "（指定なし）,V10,V20");
        EXPECT_EQ(vars[2].image, 6);
        page->OnVariableChosen(20);
        page->OnHeadingChosen("Static3");
        return sheet.PressOk() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(mine->GetID(), 20);
    EXPECT_EQ(mine->GetItemIndex(), 1);
    EXPECT_EQ(mine->GetLinkObjectName(), "Static3");
}

// Millimetre fields hold tenths of a millimetre: "12.34" gives 123, "7 mm" gives 70, and an empty
// text gives -1. A percent that does not parse is 0.
TEST(MilliPickerTest, TextsKeysAndArrows) {
    EXPECT_EQ(form::ParseMilli("12.34"), 123);
    EXPECT_EQ(form::FormatMilli(123), "12.3 mm");
    EXPECT_EQ(form::ParseMilli(""), -1);
    EXPECT_EQ(form::ParseMilli("7 mm"), 70);
    EXPECT_EQ(form::ParsePercent("abc"), 0);
    EXPECT_EQ(CPercentEdit::TextToShow("x12"), "0 %");
    EXPECT_EQ(CPercentEdit::TextToShow("50"), "50 %");
    CMilliSpin spin;
    spin.SetRange(0, 10000);
    spin.SetStep(5);
    // On losing focus, the text is parsed, stored into the spin and shown again formatted. Any
    // non-empty text afterwards shows the spin's current value.
    EXPECT_EQ(CMilliEdit::OnKillFocus("12.34", spin), "12.3 mm");
    EXPECT_EQ(spin.GetCurrent(), 123);
    EXPECT_EQ(CMilliEdit::TextToShow("", spin), "");
    EXPECT_EQ(CMilliEdit::TextToShow("anything", spin), "12.3 mm");
    struct Case {
        // DeltaPos moves to the next multiple of the step in the direction of delta. From 123 with
        // step 50 that is 150 going up and 100 going down, while from 100 it moves a full step.
        // Results are kept between Lower and Upper.
        int lower, step, value, delta, lands;
    } cases[] = {
        {0, 5, -1, 5, 0},        // an empty field's first click up is 0.0 mm
        {1, 5, 5, -5, 0},        // below Lower: Lower rounded down to the step
        {0, 50, 123, 50, 150},   // 12.3 mm up by 5 mm
        {0, 50, 123, -50, 100},  // and down
        {0, 50, 100, 50, 150},  {0, 50, 100, -50, 50}, {0, 5, 9998, 5, 10000},  // capped at Upper
    };
    for (const Case& c : cases) {
        CMilliSpin s;
        s.SetRange(c.lower, 10000);
        s.SetStep(c.step);
        EXPECT_EQ(s.DeltaPos(c.value, c.delta), c.lands) << c.value << " " << c.delta;
        EXPECT_EQ(s.GetCurrent(), c.lands);
    }
    // Millimetre fields accept digits, '.', 'm' and backspace. Percent fields accept digits, '%'
    // and backspace.
    for (char ch : std::string("0123456789.m\b")) EXPECT_TRUE(CMilliEdit::AcceptsChar(ch)) << ch;
    for (char ch : std::string("abM,-% ")) EXPECT_FALSE(CMilliEdit::AcceptsChar(ch)) << ch;
    for (char ch : std::string("0129%\b")) EXPECT_TRUE(CPercentEdit::AcceptsChar(ch)) << ch;
    for (char ch : std::string("m.a -")) EXPECT_FALSE(CPercentEdit::AcceptsChar(ch)) << ch;
}

}  // namespace
