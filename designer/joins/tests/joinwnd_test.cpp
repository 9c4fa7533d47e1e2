// The join diagram over the real command model with the table window beside
// it: where boxes go, adding tables with their names and refusals, deleting,
// scrolling, the lines and their hit test, the boxes and the mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/joins/dialogs.h"
#include "designer/joins/joinwnd.h"
#include "designer/panes/commandtree.h"
#include "fixture.h"
#include "ui/dragdrop.h"
#include "ui/fakehost.h"

namespace joinstest {
namespace {

using designer::CJoinData;
using designer::CJoinTableWnd;
using designer::CJoinWnd;
using tablewndtest::CatalogColumn;
using tablewndtest::TableRig;

const std::vector<CatalogColumn> kEmp = {
    {"EMPNO", TYPE_NUM}, {"ENAME", TYPE_SBCS}, {"DEPTNO", TYPE_NUM}};
const std::vector<CatalogColumn> kDept = {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_SBCS}};

// EMP's box when first placed: 3 rows of 19, the caption and the frame.
constexpr int kEmpHeight =
    3 * designer::kJoinMenuHeight + designer::kJoinCaption + 2 * designer::kJoinFrame;

// The diagram as the control's child, the table window beside it taking
// every table into the command first.
class JoinRig {
  public:
    explicit JoinRig(CSize client = CSize(800, 600)) : rig(DB_ORACLE, client) {
        rig.Catalog("EMP", kEmp);
        rig.Catalog("DEPT", kDept);
        wnd = std::make_unique<CJoinWnd>(rig.ctrl.get());
        EXPECT_TRUE(wnd->Create(rig.parent.get(), CJoinWnd::kChildId));
        wnd->MoveWindow(0, 0, client.cx, client.cy);
        wnd->SetTableWindow(rig.wnd.get());
        wnd->ShowCommand(rig.command.get());
    }
    ~JoinRig() { wnd.reset(); }

    int Add(const std::string& table, CPoint at = CPoint(-1, -1)) {
        designer::TableDragRecord r;
        r.flag = 0;
        r.available = 1;
        r.owner = "SCOTT";
        r.table = table;
        r.text = table;
        return wnd->AddTable(&at, &r, TRUE);
    }
    CJoinTableWnd& Box(int i) { return *wnd->Boxes()[static_cast<std::size_t>(i)]; }
    CRect BoxRect(int i) { return Box(i).Rect(); }
    CRect Stored(int i) {
        ComPtr<IDispatch> made;
        rig.command->GetTableFromIndex(static_cast<SHORT>(i), made.put());
        auto table = made.As<ITableInfo>();
        LONG l = 0, t = 0, r = 0, b = 0;
        table->GetRect(&l, &t, &r, &b);
        return CRect(l, t, r, b);
    }
    bool Join(int t1, int c1, int t2, int c2, int kind = 0) {
        return wnd->AddJoin(t1, c1, t2, c2, kind) != FALSE;
    }
    std::vector<ui::DrawOp> Paint() {
        wnd->Invalidate();
        wnd->UpdateWindow();
        return ui::FakeWindowHost::Of(*wnd)->LastPaint();
    }

    TableRig rig;
    std::unique_ptr<CJoinWnd> wnd;
};

// -- placement --

TEST(JoinPlacement, AutomaticBesideOrBelowAndPastOverlaps) {
    struct Case {
        const char* name;
        int width;
        std::vector<CPoint> given;  // (-1, -1): automatic
        CPoint last;                // where the last box lands
    };
    const Case cases[] = {
        {"first box of an empty diagram", 800, {{-1, -1}}, {20, 20}},
        {"wide: beside the last", 800, {{-1, -1}, {-1, -1}}, {140, 20}},
        {"narrow: below the row", 200, {{-1, -1}, {-1, -1}}, {20, 20 + kEmpHeight + 20}},
        // The last in reading order is the box at (200, 20); the candidate
        // below it at (20, 121) overlaps the box at (20, 200) and moves past.
        {"pushed past an overlap",
         350,
         {{20, 200}, {200, 20}, {-1, -1}},
         {20, 20 + kEmpHeight + 20 + kEmpHeight + 20}},
        {"a given point over a box", 800, {{-1, -1}, {25, 25}}, {25, 25}},
        {"right of the client: automatic", 800, {{-1, -1}, {900, 10}}, {140, 20}},
        {"below the client: as given", 800, {{-1, -1}, {10, 900}}, {10, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JoinRig j(CSize(c.width, 600));
        for (std::size_t i = 0; i < c.given.size(); ++i) {
            ASSERT_EQ(j.Add("EMP", c.given[i]), static_cast<int>(i));
        }
        const int last = static_cast<int>(c.given.size()) - 1;
        EXPECT_EQ(j.BoxRect(last).TopLeft(), c.last);
        EXPECT_EQ(j.BoxRect(last).Size(), CSize(100, kEmpHeight));
        // The first position reaches the command at once.
        EXPECT_EQ(j.Stored(last), j.BoxRect(last));
    }
}

TEST(JoinPlacement, StoredRectanglesUsedAndEmptyOnesPlacedAutomatically) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    ASSERT_EQ(j.Add("DEPT"), 1);
    ComPtr<IDispatch> made;
    j.rig.command->GetTableFromIndex(0, made.put());
    made.As<ITableInfo>()->SetRect(300, 40, 450, 140);
    made = nullptr;
    j.rig.command->GetTableFromIndex(1, made.put());
    made.As<ITableInfo>()->SetRect(0, 0, 0, 0);
    j.wnd->ShowCommand(j.rig.command.get());
    ASSERT_EQ(j.wnd->Boxes().size(), 2u);
    EXPECT_EQ(j.BoxRect(0), CRect(300, 40, 450, 140));
    // Beside the stored box, at the default size.
    EXPECT_EQ(j.BoxRect(1), CRect(470, 40, 570, 240));
}

// -- adding and deleting over the command model --

TEST(JoinTables, CopiesNamedOnceForTheCommandTheTreeAndTheBox) {
    JoinRig j;
    designer::panes::CCommandTreeCtrl tree(j.rig.ctrl.get());
    ASSERT_TRUE(tree.Create(j.rig.parent.get(), 1010));
    tree.ShowCommand();
    j.wnd->SetCommandTree(&tree);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(j.Add("EMP"), i);
    EXPECT_EQ(j.rig.CommandTables(), (std::vector<std::string>{"EMP", "EMP_2", "EMP_3"}));
    std::vector<std::string> nodes;
    for (HTREEITEM node : tree.TableNodes()) nodes.push_back(tree.GetItemText(node));
    EXPECT_EQ(nodes, j.rig.CommandTables());
    j.wnd->SetCommandTree(nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(j.Box(i).DisplayName(), j.rig.CommandTables()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(j.Box(i).GetTableIndex(), i);
    }
    EXPECT_EQ(j.Box(0).ColumnTexts(), (std::vector<std::string>{"EMPNO", "ENAME", "DEPTNO"}));
    // The table window holds the same tables in the same order.
    EXPECT_EQ(j.rig.wnd->Tables().GetSize(), 3);
}

TEST(JoinTables, RefusalsLeaveNoBox) {
    JoinRig j;
    for (int i = 0; i < 31; ++i) ASSERT_EQ(j.Add("EMP"), i);
    // The 32nd is accepted, the 33rd refused with 20054.
    EXPECT_EQ(j.Add("DEPT"), 31);
    j.rig.TakeBoxes();
    EXPECT_EQ(j.Add("DEPT"), -2);
    EXPECT_EQ(j.rig.TakeBoxes(), std::vector<std::string>{"扱える表の最大数を越えています。"});
    EXPECT_EQ(j.wnd->Boxes().size(), 32u);

    JoinRig k;
    k.rig.Catalog(std::string(131, 'T'), kDept);
    EXPECT_EQ(k.Add(std::string(131, 'T')), -3);
    EXPECT_EQ(k.rig.TakeBoxes(), std::vector<std::string>{"表名の長さが制限を越えています。"});
    // A table the catalog does not hold: the table window's -1 ends it.
    EXPECT_EQ(k.Add("NOSUCH"), -1);
    EXPECT_TRUE(k.wnd->Boxes().empty());
    EXPECT_TRUE(k.rig.CommandTables().empty());
}

TEST(JoinTables, DeletingABoxRenumbersTheRestAndKeepsTheirLines) {
    JoinRig j;
    ASSERT_EQ(j.Add("DEPT"), 0);
    ASSERT_EQ(j.Add("EMP"), 1);
    ASSERT_EQ(j.Add("DEPT"), 2);
    // EMP.DEPTNO = DEPT_2.DEPTNO.
    ASSERT_TRUE(j.Join(1, 2, 2, 0));
    // The setting window uses DEPT: the question names its explanation; No
    // keeps it.
    j.rig.boxes->Answer(IDNO);
    EXPECT_FALSE(j.wnd->DeleteTable(0));
    EXPECT_EQ(j.rig.TakeBoxes(),
              std::vector<std::string>{"表 'DEPT' は使用されています。削除してもよろしいてすか？"});
    EXPECT_EQ(j.wnd->Boxes().size(), 3u);
    j.rig.boxes->Answer(IDYES);
    j.Box(0).OnCmdMsg(CJoinTableWnd::kCmdDelete);
    EXPECT_EQ(j.rig.CommandTables(), (std::vector<std::string>{"EMP", "DEPT_2"}));
    ASSERT_EQ(j.wnd->Boxes().size(), 2u);
    EXPECT_EQ(j.Box(0).GetTableIndex(), 0);
    EXPECT_EQ(j.Box(0).DisplayName(), "EMP");
    EXPECT_EQ(j.Box(1).GetTableIndex(), 1);
    EXPECT_EQ(j.rig.wnd->Tables().GetSize(), 2);
    // The line still joins EMP's DEPTNO row with DEPT_2's DEPTNO row.
    CJoinData::Line line;
    ASSERT_TRUE(j.wnd->Data().GetLinePoints(&line, 0, 2, 1, 0));
    POINT l{}, r{};
    j.Box(0).GetColumnAnchors(2, &l, &r);
    EXPECT_EQ(line.a, CPoint(r));
    j.Box(1).GetColumnAnchors(0, &l, &r);
    EXPECT_EQ(line.b, CPoint(l));
    int joinNo = -1, entry = -1;
    short outer = -1;
    const CPoint mid((line.a.x + line.b.x) / 2, (line.a.y + line.b.y) / 2);
    EXPECT_TRUE(j.wnd->Data().HitTest(&joinNo, &entry, &outer, mid.x, mid.y));
}

// -- scrolling --

TEST(JoinScrolling, DeltasClampedAndMovesStoredOnlyWhenSaved) {
    JoinRig j(CSize(300, 200));
    ASSERT_EQ(j.Add("EMP", CPoint(20, 20)), 0);
    ASSERT_EQ(j.Add("EMP", CPoint(200, 20)), 1);
    ASSERT_EQ(j.Add("EMP", CPoint(20, 300)), 2);
    // Content: 300 wide (box 1's right) and 381 high, plus the margin.
    EXPECT_EQ(j.wnd->GetContentExtent(), CSize(320, 300 + kEmpHeight + 20));
    SCROLLINFO v{};
    j.wnd->GetScrollInfo(SB_VERT, &v);
    EXPECT_EQ(v.nMax, 300 + kEmpHeight + 20);
    j.wnd->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(j.wnd->VertPos(), 200);
    // At most range - page + 1.
    j.wnd->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    const int page = static_cast<int>(v.nPage);
    EXPECT_EQ(j.wnd->VertPos(), 300 + kEmpHeight + 20 - page + 1);
    j.wnd->OnVScroll(SB_TOP, 0, nullptr);
    EXPECT_EQ(j.wnd->VertPos(), 0);
    j.wnd->OnVScroll(SB_LINEUP, 0, nullptr);
    EXPECT_EQ(j.wnd->VertPos(), 0);
    j.wnd->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(j.wnd->VertPos(), 20);
    EXPECT_EQ(j.BoxRect(0).top, 0);
    // Moving a box while scrolled changes only its window.
    const CRect before = j.Stored(0);
    j.Box(0).MoveWindow(40, 10, 100, kEmpHeight);
    EXPECT_EQ(j.Stored(0), before);
    j.wnd->OnCmdMsg(CJoinWnd::kCmdSavePositions);
    EXPECT_EQ(j.Stored(0), CRect(40, 30, 140, 30 + kEmpHeight));
    // A window larger than the content scrolls back to 0.
    j.wnd->MoveWindow(0, 0, 900, 900);
    EXPECT_EQ(j.wnd->VertPos(), 0);
    EXPECT_EQ(j.BoxRect(0).top, 30);
}

// -- lines --

struct LineRig : JoinRig {
    // EMP at (20, 20), DEPT beside it or below it.
    explicit LineRig(CPoint dept) {
        EXPECT_EQ(Add("EMP", CPoint(20, 20)), 0);
        EXPECT_EQ(Add("DEPT", dept), 1);
    }
    CJoinData::Line Line(int t1, int c1, int t2, int c2) {
        CJoinData::Line line;
        EXPECT_TRUE(wnd->Data().GetLinePoints(&line, t1, c1, t2, c2));
        return line;
    }
    // Middle of a shown row in the diagram's client coordinates (rows of
    // 20 on the fake measurer).
    int RowY(int box, int row) {
        const CRect r = BoxRect(box);
        return r.top + designer::kJoinFrame + designer::kJoinCaption + row * 20 + 10;
    }
};

TEST(JoinLines, AnchorsStubsAndTies) {
    {
        SCOPED_TRACE("side by side");
        LineRig j(CPoint(200, 20));
        const CJoinData::Line line = j.Line(0, 1, 1, 0);
        EXPECT_EQ(line.a, CPoint(120, j.RowY(0, 1)));
        EXPECT_EQ(line.sideA, 1);
        EXPECT_EQ(line.b, CPoint(200, j.RowY(1, 0)));
        EXPECT_EQ(line.sideB, 0);
        EXPECT_EQ(CJoinData::Polyline(line),
                  (std::vector<CPoint>{line.a, {130, line.a.y}, {190, line.b.y}, line.b}));
    }
    {
        SCOPED_TRACE("stacked, equal left edges: left to left");
        LineRig j(CPoint(20, 200));
        const CJoinData::Line line = j.Line(0, 0, 1, 0);
        EXPECT_EQ(line.sideA, 0);
        EXPECT_EQ(line.sideB, 0);
        EXPECT_EQ(CJoinData::Polyline(line)[1], CPoint(10, line.a.y));
    }
}

TEST(JoinLines, OuterJoinDrawnDottedWithItsArrowAtTheSecondColumn) {
    LineRig j(CPoint(200, 20));
    ASSERT_TRUE(j.Join(0, 1, 1, 0, 2));
    const std::vector<ui::DrawOp> ops = j.Paint();
    std::vector<const ui::DrawOp*> lines, heads;
    for (const ui::DrawOp& op : ops) {
        if (op.name == "LineTo") lines.push_back(&op);
        if (op.name == "Polygon") heads.push_back(&op);
    }
    // The equality pair solid, then the outer join dotted over it: three
    // segments each (A, A', B', B).
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->pen.lopnStyle, PS_SOLID);
        EXPECT_EQ(lines[i + 3]->pen.lopnStyle, PS_DOT);
        EXPECT_EQ(lines[i]->points, lines[i + 3]->points);
    }
    ASSERT_EQ(heads.size(), 1u);
    const CPoint b(200, j.RowY(1, 0));
    EXPECT_EQ(heads[0]->points, (std::vector<CPoint>{b, {b.x - 4, b.y + 4}, {b.x - 4, b.y - 4}}));
    EXPECT_EQ(heads[0]->pen.lopnStyle, PS_SOLID);
    EXPECT_EQ(heads[0]->brush.lbColor, GetSysColor(COLOR_WINDOWTEXT));
}

TEST(JoinLines, HitSquareAndOuterJoinFirst) {
    LineRig j(CPoint(200, 20));
    ASSERT_TRUE(j.Join(0, 0, 1, 0));
    // A horizontal segment (both rows 0 at the same height).
    const CJoinData::Line line = j.Line(0, 0, 1, 0);
    ASSERT_EQ(line.a.y, line.b.y);
    const int y = line.a.y;
    struct Case {
        CPoint p;
        bool hit;
    };
    const Case cases[] = {
        {{160, y - 3}, true},        // 3 above
        {{160, y + 3}, false},       // 3 below
        {{line.a.x - 3, y}, true},   // 3 left of the start
        {{line.b.x + 2, y}, false},  // the end itself is not walked
        // The last point walked is b.x - 1: its square reaches 2 right.
        {{line.b.x - 1 + 2, y}, true},
        {{line.b.x - 1 + 3, y}, false},
    };
    for (const Case& c : cases) {
        int joinNo = -1, entry = -1;
        short outer = -1;
        EXPECT_EQ(j.wnd->Data().HitTest(&joinNo, &entry, &outer, c.p.x, c.p.y) != FALSE, c.hit)
            << c.p.x << "," << c.p.y;
    }
    int joinNo = -1, entry = -1;
    short outer = -1;
    ASSERT_TRUE(j.wnd->Data().HitTest(&joinNo, &entry, &outer, 160, y));
    EXPECT_EQ(joinNo, 0);
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(outer, 0);
    // An outer join over a second pair of columns: its own group and record.
    ASSERT_TRUE(j.Join(0, 1, 1, 1, 1));
    const CJoinData::Line second = j.Line(0, 1, 1, 1);
    entry = -7;
    const CPoint mid((second.a.x + second.b.x) / 2, (second.a.y + second.b.y) / 2);
    ASSERT_TRUE(j.wnd->Data().HitTest(&joinNo, &entry, &outer, mid.x, mid.y));
    EXPECT_EQ(joinNo, 0);
    EXPECT_EQ(outer, 1);
    // The entry is left as it was.
    EXPECT_EQ(entry, -7);
}

TEST(JoinLines, RowOutOfViewEndsAtTheListEdgeAndInvalidationCoversTheLine) {
    LineRig j(CPoint(200, 20));
    ASSERT_TRUE(j.Join(0, 2, 1, 0));
    // EMP's box only shows its first row.
    j.Box(0).MoveWindow(20, 20, 100, designer::kJoinCaption + 2 * designer::kJoinFrame + 20);
    const CRect list = j.Box(0).ListRect();
    CJoinData::Line line = j.Line(0, 2, 1, 0);
    EXPECT_EQ(line.a.y, 20 + list.bottom);
    // Scrolled down past row 0: row 0 ends at the list's top.
    j.Box(0).List().SetTopIndex(2);
    line = j.Line(0, 0, 1, 0);
    EXPECT_EQ(line.a.y, 20 + list.top);
    // The areas: the span grown by 2 united with the stubs' grown by 1, and
    // squares of 14 round both stub ends.
    CJoinData::Line flat;
    flat.a = CPoint(120, 50);
    flat.sideA = 1;
    flat.b = CPoint(200, 70);
    flat.sideB = 0;
    EXPECT_EQ(CJoinData::LineAreas(flat),
              (std::vector<CRect>{CRect(118, 48, 202, 72), CRect(116, 36, 144, 64),
                                  CRect(176, 56, 204, 84)}));
    // Moving a box invalidates its lines' areas, and only those.
    auto* host = ui::FakeWindowHost::Of(*j.wnd);
    j.wnd->UpdateWindow();
    j.wnd->JoinTableChanged(1, false);
    const CJoinData::Line now = j.Line(0, 2, 1, 0);
    ui::Region expected;
    for (const CRect& r : CJoinData::LineAreas(now)) expected.Union(r);
    EXPECT_EQ(host->Pending().Bounds(), expected.Bounds());
}

TEST(JoinLines, EditedAndCancelledFromTheLineUnderTheMouse) {
    LineRig j(CPoint(200, 20));
    ASSERT_TRUE(j.Join(0, 0, 1, 0));
    const CJoinData::Line line = j.Line(0, 0, 1, 0);
    const CPoint mid((line.a.x + line.b.x) / 2, line.a.y);
    // A double click opens the join dialog on that join; left as it was,
    // nothing is rewritten.
    designer::JoinSpec loaded;
    j.rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) -> INT_PTR {
        auto& dlg = dynamic_cast<designer::CJoinDlg&>(m);
        EXPECT_FALSE(dlg.CheckExisting());
        loaded = dlg.GetJoin();
        return IDOK;
    });
    j.wnd->OnLButtonDblClk(0, mid);
    EXPECT_EQ((std::vector<int>{loaded.table1, loaded.column1, loaded.table2, loaded.column2,
                                loaded.kind}),
              (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(j.wnd->LastHit().joinNo, 0);
    EXPECT_EQ(j.wnd->LastHit().entry, 1);
    LONG outers = -1;
    j.rig.command->GetOuterJoinNum(&outers);
    EXPECT_EQ(outers, 0);
    // Made an outer join from the menu: the command holds it.
    j.rig.dialogs.modelSteps.push_back([](designer::DialogModel& m) -> INT_PTR {
        auto& dlg = dynamic_cast<designer::CJoinDlg&>(m);
        dlg.OnInitDialog();
        dlg.CheckRadio(designer::CJoinDlg::kIdcKeepFirst);
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    j.wnd->OnCmdMsg(CJoinWnd::kCmdEditJoin);
    j.rig.command->GetOuterJoinNum(&outers);
    EXPECT_EQ(outers, 1);
    // A click beside the lines keeps the line hit last; cancelling it
    // removes the join.
    j.wnd->OnLButtonDblClk(0, CPoint(600, 500));
    EXPECT_EQ(j.rig.dialogs.shown.size(), 2u);
    j.wnd->OnCmdMsg(CJoinWnd::kCmdCancelJoin);
    LONG groups = -1;
    j.rig.command->GetJoinKindNum(&groups);
    j.rig.command->GetOuterJoinNum(&outers);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(outers, 0);
}

TEST(JoinMenus, OnALineItsJoinElsewhereTheDiagramsAndArranging) {
    LineRig j(CPoint(200, 300));
    ASSERT_TRUE(j.Join(0, 0, 1, 0));
    const CJoinData::Line line = j.Line(0, 0, 1, 0);
    CPoint onLine((line.a.x + line.b.x) / 2, (line.a.y + line.b.y) / 2);
    j.wnd->ClientToScreen(&onLine);
    j.wnd->OnContextMenu(j.wnd.get(), onLine);
    CPoint beside(700, 550);
    j.wnd->ClientToScreen(&beside);
    // Arranging: every box at its fitting size, one beside the other, and
    // nothing stored until saved.
    j.rig.menus->Choose(CJoinWnd::kCmdArrange);
    j.wnd->OnContextMenu(j.wnd.get(), beside);
    const auto& shown = j.rig.menus->ShownMenus();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].items.size(), 2u);
    EXPECT_EQ(shown[1].items.size(), 4u);
    EXPECT_EQ(j.BoxRect(0),
              CRect(20, 20, 120, 20 + 3 * 20 + designer::kJoinCaption + 2 * designer::kJoinFrame));
    EXPECT_EQ(j.BoxRect(1).TopLeft(), CPoint(140, 20));
    EXPECT_EQ(j.Stored(1).TopLeft(), CPoint(200, 300));
}

TEST(JoinMenus, TheJoinListNeedsTwoTables) {
    JoinRig single;
    ASSERT_EQ(single.Add("EMP"), 0);
    single.rig.menus->Choose(CJoinWnd::kCmdJoinInfo);
    CPoint beside(700, 550);
    single.wnd->ClientToScreen(&beside);
    single.wnd->OnContextMenu(single.wnd.get(), beside);
    EXPECT_EQ(single.rig.menus->Refused(), 1);
}

// -- boxes --

TEST(JoinBoxes, SizingSnapsTheRightAndBottomEdgesDown) {
    RECT r{100, 100, 437, 259};
    CJoinTableWnd::SnapSizing(&r);
    EXPECT_EQ(CRect(r), CRect(100, 100, 420, 240));
    RECT exact{0, 0, 440, 260};
    CJoinTableWnd::SnapSizing(&exact);
    EXPECT_EQ(CRect(exact), CRect(0, 0, 440, 260));
}

TEST(JoinBoxes, CaptionInTheTablesColourEtchedWhenTheTreeHidesTheTable) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    ASSERT_EQ(j.Add("DEPT"), 1);
    auto paint = [&](int box) {
        j.Box(box).Invalidate();
        j.Box(box).UpdateWindow();
        return ui::FakeWindowHost::Of(j.Box(box))->LastPaint();
    };
    auto texts = [](const std::vector<ui::DrawOp>& ops) {
        std::vector<const ui::DrawOp*> out;
        for (const ui::DrawOp& op : ops) {
            if (op.name == "DrawText") out.push_back(&op);
        }
        return out;
    };
    const std::vector<ui::DrawOp> plain = paint(1);
    const auto band = std::find_if(plain.begin(), plain.end(), [](const ui::DrawOp& op) {
        return op.name == "FillRect" && op.rect.top == 0 && op.rect.Height() < 30;
    });
    ASSERT_NE(band, plain.end());
    EXPECT_EQ(band->color, j.rig.ctrl->GetTableColor(1));
    auto drawn = texts(plain);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->text, "DEPT");
    EXPECT_EQ(drawn[0]->textColor, GetSysColor(COLOR_BTNTEXT));
    j.Box(1).SetInTree(FALSE);
    const std::vector<ui::DrawOp> etched = paint(1);
    drawn = texts(etched);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->textColor, RGB(255, 255, 255));
    EXPECT_EQ(drawn[1]->textColor, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(drawn[0]->rect.left, drawn[1]->rect.left + 2);
    EXPECT_EQ(drawn[0]->rect.top, drawn[1]->rect.top + 1);
}

TEST(JoinBoxes, FitSizeShowsEveryRow) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    SIZE size{};
    j.Box(0).CalcFitSize(&size, 1000);
    // "DEPTNO" and "ENAME" (6 bytes of 8) beat "EMP"; rows of 20.
    EXPECT_EQ(size.cx, 6 * 8 + 2 * designer::kJoinFrame);
    EXPECT_EQ(size.cy, 3 * 20 + designer::kJoinCaption + 2 * designer::kJoinFrame);
    j.Box(0).CalcFitSize(&size, 50);
    EXPECT_EQ(size.cy, 50);
}

TEST(JoinBoxes, ListSelectionByClicksAndRightClicks) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    ASSERT_EQ(j.Add("DEPT"), 1);
    auto& list = j.Box(0).List();
    auto rowPoint = [](int row) { return CPoint(10, row * 20 + 5); };
    list.OnRButtonDown(0, rowPoint(0));
    list.OnRButtonDown(MK_CONTROL, rowPoint(2));
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 2}));
    list.OnRButtonDown(MK_CONTROL | MK_SHIFT, rowPoint(1));
    EXPECT_EQ(list.GetSelItems(), std::vector<int>{1});
    // A click on another box's list clears this one's selection when its
    // drag starts; a click on the diagram clears every list.
    j.Box(1).List().OnRButtonDown(0, rowPoint(0));
    EXPECT_TRUE(j.wnd->HasSelectedColumns());
    j.wnd->OnLButtonDown(0, CPoint(600, 500));
    EXPECT_FALSE(j.wnd->HasSelectedColumns());
}

TEST(JoinBoxes, APressOnASelectedRowDragsAtOnceAndAPlainClickKeepsOnlyIt) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    auto& list = j.Box(0).List();
    auto session = std::make_shared<ui::FakeDragSession>();
    ui::SetDragSession(session);
    const CPoint row0(10, 5), row2(10, 45);
    // An unselected row: selected, then dragged with the selection.
    list.OnLButtonDown(MK_LBUTTON, row0);
    list.OnLButtonDown(MK_LBUTTON | MK_CONTROL, row2);
    EXPECT_EQ(session->runs, 2);
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 2}));
    // With Ctrl on a selected row: a drag, the selection as it was.
    list.OnLButtonDown(MK_LBUTTON | MK_CONTROL, row0);
    EXPECT_EQ(session->runs, 3);
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 2}));
    // A plain press that ends within 10 pixels: only that row stays.
    CPoint screen = row2;
    list.ClientToScreen(&screen);
    j.rig.desktop->SetCursorPos(CPoint(screen.x + 9, screen.y + 9));
    list.OnLButtonDown(MK_LBUTTON, row2);
    EXPECT_EQ(session->runs, 4);
    EXPECT_EQ(list.GetSelItems(), std::vector<int>{2});
    ui::SetDragSession(nullptr);
}

TEST(JoinBoxes, RefreshingARegisteredCommandTableChangesNothing) {
    JoinRig j;
    ASSERT_EQ(j.Add("EMP"), 0);
    ComPtr<IDispatch> ownerMade;
    j.rig.data->GetOwner(BSTR("SCOTT"), ownerMade.put());
    ComPtr<IDispatch> made;
    ownerMade.As<IOwnerInfo>()->GetTable(BSTR("EMP"), made.put());
    made.As<ITableInfo>()->put_CommandTable(1);
    auto* host = ui::FakeWindowHost::Of(j.Box(0));
    j.Box(0).UpdateWindow();
    ASSERT_TRUE(host->Pending().IsEmpty());
    j.Box(0).OnCmdMsg(CJoinTableWnd::kCmdRefreshTable);
    EXPECT_TRUE(host->Pending().IsEmpty());
    EXPECT_EQ(j.Box(0).ColumnTexts().size(), 3u);
}

}  // namespace
}  // namespace joinstest
