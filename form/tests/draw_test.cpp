// Painting on a recording context: what each element draws, in which mode.
#include <memory>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/passive.h"
#include "formtest.h"
#include "shared/graphic.h"
#include "ui/recording.h"

namespace {

// CFeControl::InitMetrics runs after the base setup in every test, before any control is painted.
class DrawTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        CFeControl::InitMetrics();
    }
    // Paints the element and answers the recorded calls.
    std::vector<ui::DrawOp> Paint(CFeBaseObject& e) {
        // The graphic wrapper exists only inside the inner block; the recorded calls are read
        // after it has been destroyed.
        CDC dc(std::make_unique<ui::RecordingSurface>());
        {
            CGraphic g(&dc);
            e.Draw(&g);
        }
        // The cast relies on the surface being the RecordingSurface handed to the CDC two lines
        // up.
        return static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops();
    }
    static std::vector<std::string> Texts(const std::vector<ui::DrawOp>& ops) {
        std::vector<std::string> out;
        // Both text calls count, in the order they were recorded.
        for (const auto& op : ops)
            if (op.name == "DrawText" || op.name == "TextOut") out.push_back(op.text);
        return out;
    }
    static std::vector<ui::DrawOp> Named(const std::vector<ui::DrawOp>& ops, const char* name) {
        std::vector<ui::DrawOp> out;
        for (const auto& op : ops)
            if (op.name == name) out.push_back(op);
        return out;
    }
    // The images of the element list drawn (16 pixels each in the strip).
    static std::vector<int> KeyImages(const std::vector<ui::DrawOp>& ops) {
        std::vector<int> out;
        // The text after the first space begins with the left offset in the strip; stoi stops at
        // the comma, so "part 32,0 48,16" gives 32 / 16, image 2.
        for (const auto& op : Named(ops, "DrawBitmap")) {
            // "part left,top right,bottom" of the strip.
            out.push_back(std::stoi(op.text.substr(op.text.find(' ') + 1)) / 16);
        }
        return out;
    }
};

TEST_F(DrawTest, LinePenWidthFollowsThicknessAndHiddenLinesVanishInRunMode) {
    CFeBaseLine line;
    line.SetPoints(CPoint(0, 0), CPoint(254, 0));
    line.SetBorderStyle(graphic::kLineSolid);
    struct Case {
        int thick;
        int pen;
    } const cases[] = {{2, 1}, {1, 1}, {10, 4}, {26, 10}};
    // Thickness is converted like other lengths: 10 gives a 4-pixel pen and 26 gives 10, while 1
    // and 2 give 1, the smallest width.
    for (const Case& c : cases) {
        line.SetBorderThick(c.thick);
        const auto lines = Named(Paint(line), "LineTo");
        ASSERT_FALSE(lines.empty()) << c.thick;
        EXPECT_EQ(lines.front().pen.lopnWidth.x, c.pen) << c.thick;
    }
    line.SetVisible(FALSE);
    // In design mode a hidden line is still painted; only run mode drops it.
    EXPECT_FALSE(Paint(line).empty());
    CFeBaseObject::SetRunMode(TRUE);
    EXPECT_TRUE(Paint(line).empty());
}

TEST_F(DrawTest, HeadingTextSingleLineWrappedAndCut) {
    CFeStatic h;
    h.SetRect(PixelToMilliRect(CRect(0, 0, 200, 100)));
    h.SetBorderThick(0);
    h.SetText("A\\nB");
    // Without wrapping, the two characters backslash and n are drawn as they stand, in one text
    // call.
    EXPECT_EQ(Texts(Paint(h)), (std::vector<std::string>{"A\\nB"}));
    h.SetTextTurn(TRUE);
    // With wrapping on, the escape breaks the text into two lines, one text call each.
    EXPECT_EQ(Texts(Paint(h)), (std::vector<std::string>{"A", "B"}));

    // Narrower than one wide character: each alone on its line.
    h.SetRect(PixelToMilliRect(CRect(0, 0, 4, 100)));
    // At 4 pixels no wide character fits, yet each still gets its own line instead of being
    // dropped.
    h.SetText("見出し");
    EXPECT_EQ(Texts(Paint(h)), (std::vector<std::string>{"見", "出", "し"}));
    // Only what fits the height whole: 10 pt is 13 pixels a line.
    h.SetRect(PixelToMilliRect(CRect(0, 0, 4, 30)));
    // 30 pixels hold two whole 13-pixel lines (26); a third would need 39, so it is left out.
    EXPECT_EQ(Texts(Paint(h)), (std::vector<std::string>{"見", "出"}));
}

TEST_F(DrawTest, EscapesAndLineBreaksWalkCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {"A\\nB", "A\r\nB"}, {"\\\\", "\\\\"},        {"a\\", "a\\"},
        {"\\x", "\\x"},      {"表\\n示", "表\r\n示"}, {"\\表", "\\表"},
    };
    // Only backslash-n is expanded, to CR LF; a doubled backslash, a trailing one, an unknown
    // escape and one before a wide character all stay as written.
    for (const Case& c : cases) EXPECT_EQ(CFeStatic::ExpandEscapes(c.in), c.out) << c.in;

    CFeStatic h;
    h.SetRect(PixelToMilliRect(CRect(0, 0, 1000, 100)));
    CDC dc(std::make_unique<ui::RecordingSurface>());
    const std::string text = CFeStatic::ExpandEscapes("一行目\\n二行目");
    // The text is expanded before it is broken, so the break falls at the CR LF.
    h.BreakLines(&dc, text);
    ASSERT_EQ(h.GetLines().size(), 2u);
    // GetText takes the same string that was broken, because the line entries are read against it.
    EXPECT_EQ(h.GetLines()[0].GetText(text), "一行目");
    EXPECT_EQ(h.GetLines()[1].GetText(text), "二行目");
}

TEST_F(DrawTest, HiddenHeadingsAndKeyMarks) {
    CFeStatic h;
    h.SetRect(PixelToMilliRect(CRect(50, 50, 150, 80)));
    h.SetVisible(FALSE);
    // In design mode a hidden heading is still painted; run mode removes it.
    EXPECT_FALSE(Paint(h).empty());
    CFeBaseObject::SetRunMode(TRUE);
    EXPECT_TRUE(Paint(h).empty());
    CFeBaseObject::SetRunMode(FALSE);
    h.SetVisible(TRUE);

    struct Case {
        SHORT key;
        const char* link;
        std::vector<int> images;
    } const cases[] = {
        {0, "Edit1", {}},
        {1, "", {}},
        {1, "Edit1", {form::kKeyImage}},
        {2, "Edit1", {form::kOtherKeyImage}},
    };
    // A key mark needs both a key and a linked element: key 0 or an empty link draws none, key 1
    // draws the key image, key 2 the other image.
    for (const Case& c : cases) {
        h.SetKey(c.key);
        h.SetLinkObjectName(c.link);
        EXPECT_EQ(KeyImages(Paint(h)), c.images) << c.key << c.link;
    }
    // A control shows its own mark only when no heading labels it.
    CFeEdit edit;
    edit.SetKey(1);
    // A control with a key and no linked heading draws its own mark.
    EXPECT_EQ(KeyImages(Paint(edit)), (std::vector<int>{form::kKeyImage}));
    edit.SetLinkObjectName("Static1");
    EXPECT_TRUE(KeyImages(Paint(edit)).empty());
    // Not only the key images: no bitmap at all is drawn once a heading labels the control.
    const auto marks = Named(Paint(edit), "DrawBitmap");
    EXPECT_TRUE(marks.empty());
}

TEST_F(DrawTest, MissingPictureIsAGreyCrossHatchWithoutBorder) {
    CFeImage image;
    image.SetBitmapFileName("/nowhere/none.png");
    image.SetRect(PixelToMilliRect(CRect(10, 10, 110, 60)));
    const auto ops = Paint(image);
    ASSERT_FALSE(ops.empty());
    // The placeholder draws no lines, and every call starts inside the element's rectangle, so no
    // border is drawn around it.
    for (const auto& op : ops) {
        EXPECT_NE(op.name, "LineTo");
        EXPECT_TRUE(CRect(10, 10, 110, 60).PtInRect(op.Bounds().TopLeft())) << op.ToString();
    }
    bool grey = false;
    for (const auto& op : ops) grey |= op.brush.lbColor == form::kPlaceholderColor;
    EXPECT_TRUE(grey);
}

TEST_F(DrawTest, ControlDesignPictures) {
    // A list box of 100 pixels with items of 13 and edges of 2: 95 pixels.
    CFeListBox list;
    list.SetRect(PixelToMilliRect(CRect(0, 0, 120, 100)));
    list.SetItemHeight(13);
    // Of the 100 pixels, 4 go to the edges; the remaining 96 hold 7 whole items of 13 (91), so the
    // picture is 91 + 4 = 95 pixels high.
    EXPECT_EQ(list.DesignHeight(100), 95);
    CRect drawn;
    for (const auto& op : Paint(list)) drawn |= op.Bounds();
    EXPECT_EQ(drawn.bottom, 95);
    list.SetNoIntegralHeight(TRUE);
    // With integral height off, the given height is kept as it is.
    EXPECT_EQ(list.DesignHeight(100), 100);

    // A combo box of any height shows a closed box 3/2 of its font high.
    CFeComboBox combo;
    combo.SetRect(PixelToMilliRect(CRect(0, 0, 120, 200)));
    const auto buttons = Named(Paint(combo), "DrawFrameControl");
    ASSERT_EQ(buttons.size(), 1u);
    const int fh = PointToPixel(combo.GetLogFont()->lfHeight);
    // The button is inset 2 pixels and is as wide and high as the closed box; for a 13-pixel font,
    // 13 * 3 / 2 is 19, giving (103, 2, 118, 17).
    EXPECT_EQ(buttons[0].rect, CRect(120 - fh * 3 / 2 + 2, 2, 118, fh * 3 / 2 - 2));
    EXPECT_EQ(buttons[0].flags2, DFCS_SCROLLCOMBOBOX);

    // Scroll bars in the picture whatever MultiLine says.
    CFeEdit edit;
    edit.SetRect(PixelToMilliRect(CRect(0, 0, 200, 100)));
    edit.SetVScrollBar(TRUE);
    // A vertical bar alone draws two frame controls, its two arrows.
    EXPECT_EQ(Named(Paint(edit), "DrawFrameControl").size(), 2u);
    edit.SetHScrollBar(TRUE);
    EXPECT_EQ(Named(Paint(edit), "DrawFrameControl").size(), 5u);  // four arrows and the grip

    // Nothing of a control's picture in run mode; a button not even its face.
    CFeButton button;
    button.SetCaption("検索");
    // In design mode the button draws its caption as text.
    EXPECT_EQ(Texts(Paint(button)), (std::vector<std::string>{"検索"}));
    CFeBaseObject::SetRunMode(TRUE);
    EXPECT_TRUE(Paint(button).empty());
    EXPECT_TRUE(Paint(combo).empty());
}

TEST_F(DrawTest, AFontRaisesTheMinimumHeight) {
    CFeEdit edit;
    // The rectangle starts only 5 pixels high, below what the font needs.
    edit.SetRect(CRect(100, 100, 400, 100 + PixelToMilli(5)));
    LOGFONT lf = *edit.GetLogFont();
    lf.lfHeight = 180;
    edit.SetLogFont(&lf);
    // The font raises the minimum to 36 pixels and the element grows to it; 36 pixels at 96 dpi is
    // 95 in the form's own units.
    EXPECT_EQ(edit.GetMinSize().cy, 36);
    EXPECT_EQ(edit.GetDeviceRect().Height(), 36);
    EXPECT_EQ(edit.GetRect().Height(), 95);
}

TEST_F(DrawTest, HeadingAlignmentAndSpreading) {
    CFeStatic h;
    h.SetRect(PixelToMilliRect(CRect(0, 0, 200, 60)));
    h.SetBorderThick(0);
    h.SetText("ABC");
    struct Case {
        int hAlign;
        int vAlign;
        UINT format;  // horizontal and vertical bits
        bool spread;
        bool margins;
    } const cases[] = {
        {1, 1, DT_LEFT | DT_TOP, false, false},
        {2, 1, DT_RIGHT, false, false},
        {3, 3, DT_CENTER | DT_VCENTER, false, false},
        {0, 7, DT_LEFT | DT_BOTTOM, false, false},
        {4, 1, DT_LEFT, true, false},
        {5, 1, DT_LEFT, true, true},
    };
    // DT_LEFT and DT_TOP are zero, so only the centre, right, vertical-centre and bottom bits are
    // compared; horizontal 0 falls back to left and vertical 7 gives bottom.
    for (const Case& c : cases) {
        h.SetHAlign(c.hAlign);
        h.SetVAlign(c.vAlign);
        const auto texts = Named(Paint(h), "DrawText");
        ASSERT_EQ(texts.size(), 1u) << c.hAlign;
        const ui::DrawOp& op = texts[0];
        EXPECT_EQ(op.flags & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM), c.format)
            << c.hAlign << "/" << c.vAlign;
        EXPECT_TRUE(op.flags & DT_SINGLELINE);
        // Spreading shows as extra character spacing; horizontal values 4 and 5 spread, and 5 also
        // adds margins at both ends.
        EXPECT_EQ(op.charExtra > 0, c.spread) << c.hAlign;
        // Equal gaps also at both ends start the text one gap in.
        EXPECT_EQ(op.rect.left > 0, c.margins) << c.hAlign;
    }
}

TEST_F(DrawTest, HandleSquaresOfTheFocusAndTheOthers) {
    CFeRectangle r;
    r.SetRect(PixelToMilliRect(CRect(100, 100, 200, 150)));
    // The same rectangle is painted as the focus and as another selected element, and only the
    // colours differ.
    for (BOOL focus : {TRUE, FALSE}) {
        CDC dc(std::make_unique<ui::RecordingSurface>());
        {
            CGraphic g(&dc);
            r.DrawHandles(&g, focus);
        }
        const auto squares =
            Named(static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops(), "Rectangle");
        ASSERT_EQ(squares.size(), 8u);
        // Squares are 10 pixels, centred on the handle point: the top-left corner (100, 100) gives
        // (95, 95, 105, 105) and the right-middle handle at (200, 125) gives (195, 120, 205, 130).
        EXPECT_EQ(squares[0].rect, CRect(95, 95, 105, 105));
        EXPECT_EQ(squares[5].rect, CRect(195, 120, 205, 130));
        EXPECT_EQ(squares[0].pen.lopnColor, focus ? RGB(255, 255, 255) : RGB(0, 0, 0));
        EXPECT_EQ(squares[0].brush.lbColor, focus ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    CFeBaseLine line;
    line.SetPoints(PixelToMilliPoint(CPoint(10, 10)), PixelToMilliPoint(CPoint(60, 10)));
    CDC dc(std::make_unique<ui::RecordingSurface>());
    {
        CGraphic g(&dc);
        line.DrawHandles(&g, FALSE);
    }
    const auto ends =
        Named(static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops(), "Rectangle");
    // A line has two handle squares, and the end at (60, 10) gives (55, 5, 65, 15).
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].rect, CRect(55, 5, 65, 15));
}

}  // namespace
