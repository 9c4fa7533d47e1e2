// The layout pane and the sheet window on fake hosts: enabling with the
// open form, the grid cell, rulers, sections, items, sums, handles,
// selection, scrolling and fitting the record area, as recorded drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvasfixture.h"
#include "spreadsheet/designer/baloonwnd.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace {

using canvastest::Cell;
using canvastest::Sum;

// Keeps the recorded order of the matching operations, so callers can pick them by position, such
// as the fourth text drawn or the first six handles.
std::vector<ui::DrawOp> Named(const std::vector<ui::DrawOp>& ops, const char* name) {
    std::vector<ui::DrawOp> out;
    for (const auto& op : ops)
        if (op.name == name) out.push_back(op);
    return out;
}

// Returns the strings of the DrawText operations in the order they were painted, so an expected
// list must follow the paint order and not just name the same strings.
std::vector<std::string> Texts(const std::vector<ui::DrawOp>& ops) {
    std::vector<std::string> out;
    for (const auto& op : Named(ops, "DrawText")) out.push_back(op.text);
    return out;
}

// Packs the position into the high word and the scroll code into the low word, as WM_HSCROLL and
// WM_VSCROLL carry them. For example, SB_THUMBPOSITION with 26 becomes (26 << 16) |
// SB_THUMBPOSITION. The position defaults to 0 for codes that ignore it.
WPARAM ScrollCode(UINT code, int pos = 0) {
    return (static_cast<WPARAM>(pos) << 16) | code;
}

class Canvas : public ::testing::Test {
  protected:
    // Each test gets a new four-column command, a new empty form named 一覧 and a 400 x 300 pane.
    // The form is not shown until a test passes it to SetSheet. If Create fails, the ASSERT stops
    // the test before any drawing is checked.
    void SetUp() override {
        cmd_ = canvastest::SalesCommand();
        sheet_ = cmd_->AddForm("一覧");
        ASSERT_TRUE(pane_.Create(WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1001));
        pane_.ShowWindow(SW_SHOW);
    }
    void TearDown() override { pane_.DestroyWindow(); }

    CSheetWnd& Wnd() { return *pane_.SheetWnd(); }
    // The fake host behind a window keeps its recorded paints, its pending invalid region and a
    // log of calls such as scrolls.
    static ui::FakeWindowHost& Host(CWnd& w) { return *ui::FakeWindowHost::Of(w); }
    // Everything painted again, as recorded.
    static std::vector<ui::DrawOp> Paint(CWnd& w) {
        w.Invalidate(TRUE);
        // Update runs the pending paint at once, so LastPaint holds exactly the operations of this
        // repaint.
        Host(w).Update();
        return Host(w).LastPaint();
    }
    // The cell size does not follow this setting by itself: the tests call UpdateCellSize
    // afterwards to see the change.
    void SetNotMerge(BOOL on) {
        CBookInfo info;
        sheet_->GetBookInfo(info);
        info.NotMergeCell = on;
        sheet_->SetBookInfo(info);
    }

    std::unique_ptr<CSheetCmd> cmd_;
    CWorkSheet* sheet_ = nullptr;
    CLayoutCtrl pane_;
};

TEST_F(Canvas, ThePaneShowsTheSheetOnlyWhileAFormIsOpen) {
    // No form yet: created enabled, the control disables it at once.
    pane_.EnableLayout(FALSE);
    EXPECT_FALSE(Wnd().IsWindowVisible());
    EXPECT_TRUE(Named(Paint(pane_), "LineTo").empty());
    EXPECT_TRUE(Texts(Paint(pane_)).empty());
    EXPECT_TRUE(Named(Paint(Wnd()), "DrawFrameControl").empty());

    EXPECT_TRUE(pane_.SetSheet(cmd_.get(), sheet_));
    EXPECT_TRUE(pane_.IsWindowEnabled());
    EXPECT_TRUE(Wnd().IsWindowVisible());
    CRect r;
    Wnd().GetWindowRect(&r);
    pane_.ScreenToClient(&r);
    // The sheet window starts 16 pixels in on both axes, which leaves room for the column ruler
    // above it and the row ruler to its left. It fills the rest of the 400 x 300 pane.
    EXPECT_EQ(r, CRect(16, 16, 400, 300));
    int x, y, cx, cy;
    pane_.GetSheetRect(x, y, cx, cy);
    // GetSheetRect reports the same placement as origin and size, so x + cx and y + cy give the
    // right and bottom edges.
    EXPECT_EQ(CRect(x, y, x + cx, y + cy), r);

    // Scrolled, then closed: both positions back at 0, nothing drawn.
    Wnd().SendMessage(WM_VSCROLL, ScrollCode(SB_LINEDOWN));
    // Closing also counts as success. The line scroll made just before must not survive the close,
    // which the next checks confirm.
    EXPECT_TRUE(pane_.SetSheet(nullptr, nullptr));
    EXPECT_FALSE(pane_.IsWindowEnabled());
    EXPECT_FALSE(Wnd().IsWindowVisible());
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(Wnd().GetScrollPos(SB_VERT), 0);
    EXPECT_TRUE(Named(Paint(pane_), "LineTo").empty());
}

TEST_F(Canvas, TheCellIsTenTimesWiderForCellByCellFormsAndFollowsTheSetting) {
    // On the fake system the dialog base units pack to 8 x 16, and an unmerged form takes this as
    // its cell size.
    EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(exsht::PackSize(8, 16)));
    pane_.SetSheet(cmd_.get(), sheet_);
    EXPECT_EQ(exsht::UnpackSize(Wnd().m_dwCellSize), CSize(8, 16));
    SetNotMerge(TRUE);
    pane_.UpdateCellSize();
    // The width is multiplied by ten (8 to 80) and the height stays 16.
    EXPECT_EQ(exsht::UnpackSize(Wnd().m_dwCellSize), CSize(80, 16));
    SetNotMerge(FALSE);
    pane_.UpdateCellSize();
    // The pane reports the same packed size that the sheet window holds.
    EXPECT_EQ(exsht::UnpackSize(pane_.CellSize()), CSize(8, 16));
}

TEST_F(Canvas, TheColumnRulerLabelsCellByCellFormsFromTheScrollPosition) {
    SetNotMerge(TRUE);
    pane_.SetSheet(cmd_.get(), sheet_);
    // 16 .. 383 holds four 80-pixel columns whose right edge stays inside.
    EXPECT_EQ(Texts(Paint(pane_)), (std::vector<std::string>{"A", "B", "C", "D"}));
    const auto first = Named(Paint(pane_), "DrawText").front();
    // The first label spans one 80-pixel column from the sheet's left edge at 16 to 96, and it
    // lies inside the ruler band from 3 to 13.
    EXPECT_EQ(first.rect, CRect(16, 3, 96, 13));

    // With 26 columns scrolled off, the first visible column is the twenty-seventh, which is
    // labelled AA in spreadsheet lettering.
    Wnd().SendMessage(WM_HSCROLL, ScrollCode(SB_THUMBPOSITION, 26));
    ASSERT_EQ(Wnd().GetScrollPos(SB_HORZ), 26);
    EXPECT_EQ(Texts(Paint(pane_)), (std::vector<std::string>{"AA", "AB", "AC", "AD"}));

    // Without cell by cell the ruler has ticks only.
    SetNotMerge(FALSE);
    pane_.UpdateCellSize();
    EXPECT_TRUE(Texts(Paint(pane_)).empty());
}

TEST_F(Canvas, TicksAreLongAtTensAndMediumAtFives) {
    pane_.SetSheet(cmd_.get(), sheet_);
    const auto ops = Paint(pane_);
    // The column ruler's ticks rise from its bottom (13) by 6, 5 or 2 of
    // its 10 pixels; the row ruler's from its right edge (13).
    std::vector<int> column, row;
    for (const auto& op : Named(ops, "LineTo")) {
        const CPoint from = op.points[0], to = op.points[1];
        // A column tick is a vertical line that starts at y 13 and rises, so 13 - to.y is its
        // length. A row tick is the same along x. Index i is tick number i + 1.
        if (from.x == to.x && from.y == 13 && to.y < 13) column.push_back(13 - to.y);
        if (from.y == to.y && from.x == 13 && to.x < 13) row.push_back(13 - to.x);
    }
    ASSERT_GE(column.size(), 20u);
    EXPECT_EQ(column[4], 5);   // n 5
    EXPECT_EQ(column[9], 6);   // n 10
    EXPECT_EQ(column[14], 5);  // n 15
    EXPECT_EQ(column[19], 6);  // n 20
    // The first tick is not a multiple of five, so it gets the short length of 2.
    EXPECT_EQ(column[0], 2);
    ASSERT_GE(row.size(), 10u);
    EXPECT_EQ(row[4], 5);
    EXPECT_EQ(row[9], 6);
    EXPECT_EQ(row[2], 2);
}

TEST_F(Canvas, AnEmptyFormShowsItsThreeBarsAndTheHeaderModeAFourth) {
    pane_.SetSheet(cmd_.get(), sheet_);
    auto bars = Named(Paint(Wnd()), "DrawFrameControl");
    ASSERT_EQ(bars.size(), 3u);
    const int rows[] = {0, 2, 5};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bars[i].rect, CRect(0, rows[i] * 16, 800, rows[i] * 16 + 16));
    EXPECT_EQ(Texts(Paint(Wnd())), (std::vector<std::string>{"　詳細", "　集計", "　総計"}));
    const auto captions = Named(Paint(Wnd()), "DrawText");
    EXPECT_EQ(captions[0].fontFace, "ＭＳ Ｐゴシック");
    // A height of -12 is 9 points at 96 pixels an inch, by the same rule as the comment further
    // down.
    EXPECT_EQ(captions[0].fontHeight, -12);

    Wnd().OnEditHeader();
    bars = Named(Paint(Wnd()), "DrawFrameControl");
    ASSERT_EQ(bars.size(), 4u);
    // A header area of one row: bars at 0, 2, 4 and 7.
    const int headerRows[] = {0, 2, 4, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bars[i].rect.top, headerRows[i] * 16) << i;
    EXPECT_EQ(Texts(Paint(Wnd())),
              (std::vector<std::string>{"　ヘッダー", "　詳細", "　集計", "　総計"}));
}

TEST_F(Canvas, ItemsCarryTheirNameAndWidthAndGrandTotalsShowTwice) {
    canvastest::FillSalesForm(*sheet_);
    pane_.SetSheet(cmd_.get(), sheet_);
    auto ops = Paint(Wnd());
    // R 2, S 2: detail from row 1, sums from row 4, grand totals from row 7.
    EXPECT_EQ(Texts(ops),
              (std::vector<std::string>{"　詳細", "　集計", "　総計", "得意先(12)", "商品(18)",
                                        "金額(12)", "金額(12)", "数量(8)", "金額(12)"}));
    const auto rects = Named(ops, "Rectangle");
    // Four cells (the custom one a bare frame), two sums, one grand total.
    ASSERT_EQ(rects.size(), 7u);
    // Cell 得意先 covers columns 0 to 12, that is 0 to 96 pixels. Its row 0 is drawn at y 16 because
    // the detail bar takes row 0 of the window.
    EXPECT_EQ(rects[0].rect, CRect(0, 16, 96, 32));
    EXPECT_EQ(rects[3].rect, CRect(0, 32, 96, 48));
    // The sum at columns 30 to 42 starts at 240 pixels. It is drawn at row 4, after the detail
    // bar, two record rows and the sum bar.
    EXPECT_EQ(rects[4].rect, CRect(240, 64, 336, 80));
    // The grand-total copy is drawn at row 7, after the two sum rows and the grand-total bar.
    EXPECT_EQ(rects[6].rect, CRect(240, 112, 336, 128));
    const auto label = Named(ops, "DrawText")[3];
    // The label rectangle is the cell's rectangle widened by one pixel on every side.
    EXPECT_EQ(label.rect, CRect(-1, 15, 97, 33));
    EXPECT_EQ(label.fontHeight, -15);  // 11 pt at 96 pixels an inch
    const auto bold = Named(ops, "DrawText")[4];
    // A bold font is drawn at weight 700, in the colour that SetFont gave the cell.
    EXPECT_EQ(bold.fontWeight, 700);
    EXPECT_EQ(bold.textColor, RGB(0, 0, 192));

    // Cell by cell: ten times as wide, the same label.
    SetNotMerge(TRUE);
    pane_.UpdateCellSize();
    ops = Paint(Wnd());
    // 12 columns of 80 pixels.
    EXPECT_EQ(Named(ops, "Rectangle")[0].rect, CRect(0, 16, 960, 32));
    EXPECT_EQ(Texts(ops)[3], "得意先(12)");
}

TEST_F(Canvas, PaintingTouchesOnlyItemsInTheUpdate) {
    canvastest::FillSalesForm(*sheet_);
    pane_.SetSheet(cmd_.get(), sheet_);
    Paint(Wnd());
    CRect part(250, 20, 260, 30);  // inside 金額 only
    Wnd().InvalidateRect(&part, TRUE);
    Host(Wnd()).Update();
    const auto texts = Texts(Host(Wnd()).LastPaint());
    // The invalid part lies at y 20 to 30, inside the 金額 cell drawn at x 240 to 336 and y 16 to
    // 48. None of the other items meets it, so only that cell's text is painted again.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "金額(12)"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "得意先(12)"), 0);
}

TEST_F(Canvas, SelectionRectanglesStartAtRowOneAndSumsAreOneRowLower) {
    canvastest::FillSalesForm(*sheet_);
    pane_.SetSheet(cmd_.get(), sheet_);
    Wnd().SelectItem(2, FALSE);
    Wnd().SelectItem(3, TRUE);
    ASSERT_EQ(Wnd().m_arrSelect.size(), 2u);
    // Selection rectangles are in pixels without the bar rows. Cell 2 covers columns 12 to 30,
    // which gives 96 to 240, and row 0 gives 0 to 16.
    EXPECT_EQ(Wnd().m_arrSelect[0]->m_rect, CRect(96, 0, 240, 16));
    // The sum's copy is moved down by R (2) rows and marked.
    EXPECT_EQ(Wnd().m_arrSelect[1]->m_rect, CRect(240, 32, 336, 48));
    EXPECT_TRUE(Wnd().m_arrSelect[1]->m_bSum);
    int index = 0;
    // The last argument chooses between sums and cells. A search that fails sets the index to -1.
    EXPECT_TRUE(Wnd().FindSelected(3, index, TRUE));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(Wnd().FindSelected(3, index, FALSE));
    EXPECT_EQ(index, -1);

    const auto ops = Paint(Wnd());
    std::vector<ui::DrawOp> handles;
    for (const auto& op : Named(ops, "Rectangle"))
        if (op.rect.Width() == 8 && op.rect.Height() == 8) handles.push_back(op);
    // Six handles for each of the two selected items. The first one selected is the primary.
    ASSERT_EQ(handles.size(), 12u);
    // The primary (the cell at row 1): black squares, white outline.
    const CRect cell(96, 16, 240, 32);
    const auto want = exsht::HandleRects(cell);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(handles[i].rect, want[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(handles[i].brush.lbColor, RGB(0, 0, 0));
        EXPECT_EQ(handles[i].pen.lopnColor, RGB(255, 255, 255));
    }
    // The sum, drawn where sums start (row 4): white squares, black outline.
    EXPECT_EQ(handles[6].rect, CRect(240, 64, 248, 72));
    EXPECT_EQ(handles[11].rect, CRect(328, 72, 336, 80));
    EXPECT_EQ(handles[6].brush.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(handles[6].pen.lopnColor, RGB(0, 0, 0));

    // Invalidating covers the grand-total copy too, then forgets.
    Host(Wnd()).Update();
    Wnd().InvalidateSelection(TRUE);
    // The bounds run from the cell's top-left corner (96, 16) to the bottom-right of the
    // grand-total copy at row 7, which ends at 336, 128.
    EXPECT_EQ(Host(Wnd()).Pending().Bounds(), CRect(96, 16, 336, 128));
    EXPECT_TRUE(Wnd().m_arrSelect.empty());
}

TEST_F(Canvas, SetSheetForgetsTheSelectionHeaderModeAndHistory) {
    canvastest::FillSalesForm(*sheet_);
    pane_.SetSheet(cmd_.get(), sheet_);
    sheet_->BeginUndo(1);
    sheet_->SetRecordArea(CSize(120, 2));
    sheet_->EndUndo();
    ASSERT_TRUE(sheet_->CanUndo());
    Wnd().SelectItem(1, FALSE);
    Wnd().OnEditHeader();
    ASSERT_TRUE(sheet_->GetHeaderMode());
    // SetSheet with the same form still resets the undo history, the selection and header mode.
    pane_.SetSheet(cmd_.get(), sheet_);
    EXPECT_FALSE(sheet_->CanUndo());
    EXPECT_TRUE(Wnd().m_arrSelect.empty());
    EXPECT_FALSE(Wnd().m_bHeaderEdit);
    EXPECT_FALSE(sheet_->GetHeaderMode());
}

TEST_F(Canvas, ScrollingMovesTheSheetAndItsRulerByWholeUnits) {
    canvastest::FillSalesForm(*sheet_);
    sheet_->SetRecordArea(CSize(100, 30));
    pane_.SetSheet(cmd_.get(), sheet_);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // 37 rows (30 + 2 x 2 sums + 3 bars) in 284 pixels less the horizontal
    // bar: 16 visible; 100 columns of 8 in 384 pixels less the vertical
    // bar: 45 visible.
    Wnd().GetScrollInfo(SB_VERT, &info);
    // The maximum is the total number of rows less the rows that fit, so that the last page ends
    // at the last row.
    EXPECT_EQ(info.nMax, 37 - 16);
    Wnd().GetScrollInfo(SB_HORZ, &info);
    EXPECT_EQ(info.nMax, 100 - 45);
    // m is the horizontal maximum, 100 - 45 = 55.
    const int m = info.nMax;
    const struct {
        int bar;
        UINT code;
        int from, to;
    } cases[] = {{SB_HORZ, SB_PAGERIGHT, m - 3, m}, {SB_HORZ, SB_PAGELEFT, 3, 0},
                 {SB_HORZ, SB_LINERIGHT, m, m},     {SB_HORZ, SB_LINELEFT, 0, 0},
                 {SB_VERT, SB_LINEDOWN, 0, 1},      {SB_HORZ, SB_ENDSCROLL, 3, 3}};
    for (const auto& c : cases) {
        // Both hosts are updated before their log sizes are noted, so that only what the scroll
        // message produces is compared.
        Wnd().SetScrollPos(c.bar, c.from);
        Host(Wnd()).Update();
        Host(pane_).Update();
        const std::size_t sheetLog = Host(Wnd()).Log().size();
        const std::size_t paneLog = Host(pane_).Log().size();
        Wnd().SendMessage(c.bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, ScrollCode(c.code));
        EXPECT_EQ(Wnd().GetScrollPos(c.bar), c.to) << c.code << " from " << c.from;
        const int unit = c.bar == SB_HORZ ? 8 : 16;
        // The delta is positive when the view goes back. For example, SB_PAGERIGHT from 52 to 55
        // gives (52 - 55) x 8 = -24, and the pane log then starts with "scroll -24,0". When the
        // position does not change, neither window may record anything.
        const int delta = (c.from - c.to) * unit;
        std::vector<std::string> scrolls;
        for (std::size_t i = paneLog; i < Host(pane_).Log().size(); ++i)
            if (Host(pane_).Log()[i].rfind("scroll", 0) == 0)
                scrolls.push_back(Host(pane_).Log()[i]);
        if (delta == 0) {
            EXPECT_TRUE(scrolls.empty()) << c.code;
            EXPECT_EQ(Host(Wnd()).Log().size(), sheetLog) << c.code;
        } else {
            ASSERT_EQ(scrolls.size(), 1u) << c.code;
            const std::string want = c.bar == SB_HORZ
                                         ? "scroll " + std::to_string(delta) + ",0 17,4"
                                         : "scroll 0," + std::to_string(delta) + " 4,33";
            // Only the prefix is compared, so anything the log adds after the expected text is
            // ignored.
            EXPECT_EQ(scrolls[0].substr(0, want.size()), want) << scrolls[0];
        }
    }
    // The offset counts whole units, and the header rows when asked.
    Wnd().SetScrollPos(SB_HORZ, 2);
    Wnd().SetScrollPos(SB_VERT, 1);
    CPoint offset;
    // Two columns of 8 and one row of 16 give (16, 16).
    EXPECT_EQ(*Wnd().GetScrollOffset(offset), CPoint(16, 16));
    Wnd().OnEditHeader();
    // Asking for the header rows adds 48 pixels, three 16-pixel rows, to the vertical offset only.
    EXPECT_EQ(*Wnd().GetScrollOffset(offset, TRUE), CPoint(16, 64));
    EXPECT_EQ(*Wnd().GetScrollOffset(offset, FALSE), CPoint(16, 16));
    CPoint snapped;
    Wnd().SnapPoint(13, 25, snapped, TRUE);
    // Both coordinates come out on whole multiples of the 8 x 16 cell.
    EXPECT_EQ(snapped, CPoint(32, 48));
}

TEST_F(Canvas, TheRecordAreaGrowsWithACellAndShrinksBackToAHundred) {
    pane_.SetSheet(cmd_.get(), sheet_);
    sheet_->AddCell(Cell(1, CRect(110, 0, 120, 1)), FALSE);
    Wnd().FitRecordArea();
    CSize area;
    sheet_->GetRecordArea(area);
    // The width grows to 130, ten columns past the cell's right edge at 120. The height stays 1.
    EXPECT_EQ(area, CSize(130, 1));
    sheet_->DeleteCell(1);
    Wnd().FitRecordArea();
    sheet_->GetRecordArea(area);
    // With no cell left the width falls back to 100. The next call, on an unchanged form, keeps
    // 100.
    EXPECT_EQ(area, CSize(100, 1));
    Wnd().FitRecordArea();
    sheet_->GetRecordArea(area);
    EXPECT_EQ(area, CSize(100, 1));
}

TEST_F(Canvas, OnlyOverlappingCellsAreHit) {
    canvastest::FillSalesForm(*sheet_);
    pane_.SetSheet(cmd_.get(), sheet_);
    // Rectangles here are in columns and rows. Columns 11 to 13 overlap both 得意先 (0 to 12) and 商品
    // (12 to 30).
    EXPECT_TRUE(Wnd().HitsCell(CRect(11, 0, 13, 1)));
    EXPECT_FALSE(Wnd().HitsCell(CRect(42, 0, 60, 1)));  // touches 金額 only
    // Row 2 lies below every detail cell, and an edge that only touches a cell does not count as a
    // hit.
    EXPECT_FALSE(Wnd().HitsCell(CRect(0, 2, 10, 3)));
    // Header mode: the header cells are the current list.
    Wnd().OnEditHeader();
    // Column 20 falls in the second header cell (12 to 30). The range 30 to 40 only touches its
    // edge.
    EXPECT_TRUE(Wnd().HitsCell(CRect(20, 0, 21, 1)));
    EXPECT_FALSE(Wnd().HitsCell(CRect(30, 0, 40, 1)));
}

TEST_F(Canvas, TheBalloonSitsBelowTheItemInsideTheSheet) {
    pane_.SetSheet(cmd_.get(), sheet_);
    CBaloonWnd balloon;
    ASSERT_TRUE(balloon.Create(CBaloonWnd::kStyle, CRect(), &Wnd(), 0));
    const CRect item(300, 16, 380, 32);
    // The item lies near the right edge of the client area, so the checks that follow show the
    // balloon moved left to stay inside it and set below the item.
    balloon.ShowText(" (10, 1) ", item, 380, 20);
    CRect r;
    balloon.GetWindowRect(&r);
    Wnd().ScreenToClient(&r);
    CRect client;
    Wnd().GetClientRect(&client);
    EXPECT_LE(r.right, client.right);
    EXPECT_GE(r.top, item.bottom + 25);
    // The height is that of one line as the fake text measurer reports it.
    EXPECT_EQ(r.Height(), ui::FakeTextMeasurer::kHeight);
    EXPECT_TRUE(balloon.IsWindowVisible());
    EXPECT_EQ(Texts(Paint(balloon)), (std::vector<std::string>{" (10, 1) "}));
    balloon.DestroyWindow();
}

}  // namespace
