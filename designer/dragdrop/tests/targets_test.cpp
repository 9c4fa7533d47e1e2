// The panes' drop targets as tables of cases: the block under the mouse,
// its source window and the point, against the effect offered, what the
// drop reports and what the host was asked to do.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "designer/dragdrop/dropsources.h"
#include "designer/dragdrop/targets.h"

namespace designer::dragdrop {
namespace {

// Formats a point as x,y for the log entries.
std::string At(CPoint p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The panes as windows, and every request logged.
class RecordingHost final : public DropHost {
  public:
    // Every pane is a real window with the same 400 by 300 rectangle, so a block can name any of
    // them as its source; the destructor takes them down again.
    RecordingHost() {
        for (CWnd* w : {&control, &setting, &table, &join, &tree, &list, &other})
            w->Create(WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    }
    ~RecordingHost() override {
        for (CWnd* w : {&control, &setting, &table, &join, &tree, &list, &other})
            w->DestroyWindow();
    }
    CWnd* ControlWindow() override { return &control; }
    CWnd* SettingWindow() override { return &setting; }
    CWnd* TableWindow() override { return &table; }
    CWnd* JoinWindow() override { return &join; }
    CWnd* CommandTreeWindow() override { return &tree; }
    CWnd* CommandListWindow() override { return &list; }
    SHORT ViewStyle() override { return viewStyle; }
    void DeleteSelectedTableBoxes() override { log.push_back("DeleteBoxes"); }
    // Each add is logged before it answers, so the log shows every attempt, including the one that
    // stopped the drop.
    int JoinAddTable(CPoint p, const TableDragRecord& r) override {
        return Added("JoinAdd(" + At(p) + "," + r.table + ")");
    }
    int TableAddTable(CPoint p, const TableDragRecord& r) override {
        return Added("TableAdd(" + At(p) + "," + r.table + ")");
    }
    int CommandTreeAddTable(const TableDragRecord& r) override {
        return Added("TreeAdd(" + r.table + ")");
    }
    int CommandListAddTable(CPoint p, const TableDragRecord& r) override {
        return Added("ListAdd(" + At(p) + "," + r.table + ")");
    }
    // Gives two columns per table, named after the record's text rather than its table. This is
    // why every table added to the setting window logs SettingAdd with 2.
    std::optional<ColumnDragBlock> TableColumns(const TableDragRecord& r) override {
        ColumnDragBlock block;
        block.columns = {{.owner = r.owner, .table = r.text, .column = "C1"},
                         {.owner = r.owner, .table = r.text, .column = "C2"}};
        return block;
    }
    // Points with x of 40 or less count as the row-header column, so (10,60) is refused and the
    // default (50,60) is accepted.
    BOOL SettingCanDropAt(CPoint p) override { return p.x > 40; }
    void SettingAddColumnsAt(CPoint p, ColumnDragBlock& b) override {
        log.push_back("SettingAdd(" + At(p) + "," + std::to_string(b.columns.size()) + ")");
    }
    void SettingMoveColumns(CPoint p, const ColumnDragBlock& b) override {
        log.push_back("SettingMove(" + At(p) + "," + std::to_string(b.columns.size()) + ")");
    }
    void SettingDeleteSelectedItems() override { log.push_back("DeleteItems"); }
    void SettingStartScrollTimer(UINT id, UINT ms) override {
        log.push_back("Start(" + std::to_string(id) + "," + std::to_string(ms) + ")");
    }
    void SettingKillScrollTimer(UINT id) override {
        log.push_back("Kill(" + std::to_string(id) + ")");
    }
    CRect SettingClientRect() override { return CRect(0, 0, 400, 300); }
    // The window rectangle is the client moved 100 pixels right and down; the leave cases compare
    // the screen cursor against it.
    CRect SettingWindowRect() override { return CRect(100, 100, 500, 400); }
    CPoint CursorPos() override { return cursor; }
    LONG JoinGroupCount() override { return joinGroups; }
    // Only table DATES answers 4, so a column of ORDERS (1) can join a row of ITEMS but not row 3,
    // which Rows places in DATES.
    short ColumnDataType(const std::string&, const std::string& t, const std::string&) override {
        return t == "DATES" ? 4 : 1;
    }
    // Column X is found at table 5, position 2, and any other column at position 0. With Rows'
    // table 1 and row 2, this gives AddJoin(5,2,1,2).
    bool FindCommandColumn(const ColumnDragEntry& c, LONG* t, LONG* p) override {
        *t = 5;
        *p = c.column == "X" ? 2 : 0;
        return true;
    }
    BOOL AddJoin(int t1, int c1, int t2, int c2) override {
        log.push_back("AddJoin(" + std::to_string(t1) + "," + std::to_string(c1) + "," +
                      std::to_string(t2) + "," + std::to_string(c2) + ")");
        return TRUE;
    }
    // Logs the message number so the test sees the refusal happen exactly once.
    void ReportTooManyJoins() override { log.push_back("20100"); }

    // Answers the next queued result, or 0 once the queue is empty; {0, kAddNameTooLong, 0} makes
    // only the second add fail.
    int Added(const std::string& entry) {
        log.push_back(entry);
        if (results.empty()) return 0;
        const int r = results.front();
        results.pop_front();
        return r;
    }

    CWnd control, setting, table, join, tree, list, other;
    SHORT viewStyle = 0;
    LONG joinGroups = 0;
    CPoint cursor;
    std::deque<int> results;  // what the adds answer in turn (0 after)
    std::vector<std::string> log;
};

// kNone caches nothing, while kBroken caches a table-format block whose head claims nine records
// but carries none.
enum class Block { kNone, kTables, kColumns, kBroken };

// A block of that kind from the source window: tables T0, T1, ... or
// columns of table ORDERS (the first named X).
COleDataSource Data(Block kind, CWnd* source, int count, BYTE flag = 0) {
    COleDataSource data;
    // A missing source writes window 0 in the head.
    const LONG window = source ? ui::DragWindowId(source) : 0;
    if (kind == Block::kTables) {
        BlockWriter writer(window, kTableRecordSize);
        for (int i = 0; i < count; ++i) {
            TableDragRecord r;
            r.flag = flag;
            r.owner = "S";
            r.table = "T" + std::to_string(i);
            r.text = r.table;
            // Every table gets the same flag and owner S, and its text equals its name: T0, T1 and
            // so on.
            writer.Append(*TableRecordBytes(r));
        }
        data.CacheGlobalData(TableFormat(), writer.Bytes());
    } else if (kind == Block::kColumns) {
        std::vector<ColumnDragEntry> columns;
        for (int i = 0; i < count; ++i)
            columns.push_back({.owner = "S", .table = "ORDERS", .column = i == 0 ? "X" : "Y"});
        data.CacheGlobalData(ColumnFormat(), WriteColumnBlock(window, columns).bytes);
    } else if (kind == Block::kBroken) {
        // A count past the block's end.
        data.CacheGlobalData(TableFormat(), std::string("\0\0\0\0\x09\0\0\0", 8));
    }
    return data;
}

using Log = std::vector<std::string>;
using TargetMaker = std::function<std::unique_ptr<COleDropTarget>(RecordingHost&)>;
using SourceOf = std::function<CWnd*(RecordingHost&)>;

// One row of a target's table: the block, its source, how many entries it holds, the effect the
// drag-over must offer, what OnDrop must return, and the host requests in order.
struct Case {
    const char* name;
    Block block;
    SourceOf source;
    int count;
    DROPEFFECT effect;  // offered by the drag-over
    BOOL dropped;
    Log actions;
};

const SourceOf kSetting = [](RecordingHost& h) { return &h.setting; };
const SourceOf kTable = [](RecordingHost& h) { return &h.table; };
const SourceOf kJoin = [](RecordingHost& h) { return &h.join; };
const SourceOf kTree = [](RecordingHost& h) { return &h.tree; };
const SourceOf kList = [](RecordingHost& h) { return &h.list; };
const SourceOf kControl = [](RecordingHost& h) { return &h.control; };
const SourceOf kOther = [](RecordingHost& h) { return &h.other; };

// Each case gets a fresh host and target, so no log or scroll state crosses between cases. The
// default point lies right of the row-header column.
void RunCases(const TargetMaker& make, std::initializer_list<Case> cases, CPoint point = {50, 60}) {
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingHost host;
        auto target = make(host);
        COleDataSource data = Data(k.block, k.source(host), k.count);
        COleDataObject object(&data.Blocks());
        // The drag-over passes pane other as the window and must only decide, never ask the host
        // for anything.
        EXPECT_EQ(target->OnDragOver(&host.other, &object, MK_LBUTTON, point), k.effect);
        EXPECT_TRUE(host.log.empty());
        // A drop comes only after an offered effect.
        if (k.effect != DROPEFFECT_NONE) {
            EXPECT_EQ(target->OnDrop(&host.other, &object, k.effect, point), k.dropped);
        }
        EXPECT_EQ(host.log, k.actions);
    }
}

// Copy is offered for tables from the table window and nothing for the other sources here.
// Dropping those tables deletes the selected table boxes and still reports FALSE.
TEST(DropTargets, ControlWindowTakesOnlyTablesOfTheTableWindow) {
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CMainWndDropTarget>(h); },
        {
            {"tables of the table window",
             Block::kTables,
             kTable,
             2,
             DROPEFFECT_COPY,
             FALSE,
             {"DeleteBoxes"}},
            // Let go over the database tree, the tree's own table deletes nothing.
            {"tables of the database tree", Block::kTables, kOther, 1, DROPEFFECT_NONE, FALSE, {}},
            {"tables of the command list", Block::kTables, kList, 1, DROPEFFECT_NONE, FALSE, {}},
            {"tables of the control itself",
             Block::kTables,
             kControl,
             1,
             DROPEFFECT_NONE,
             FALSE,
             {}},
            {"columns", Block::kColumns, kSetting, 1, DROPEFFECT_NONE, FALSE, {}},
            {"an unreadable block", Block::kBroken, kTable, 0, DROPEFFECT_NONE, FALSE, {}},
        });
}

// Tables from elsewhere are placed from the drop point, each 110 pixels right of the one before:
// 50, 160, 270. The join window's own tables are offered copy but add nothing and report FALSE.
TEST(DropTargets, JoinWindowPlacesTablesAndTakesSettingColumns) {
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CJoinWndDropTarget>(h); },
        {
            {"three tables 110 pixels apart",
             Block::kTables,
             kOther,
             3,
             DROPEFFECT_COPY,
             TRUE,
             {"JoinAdd(50,60,T0)", "JoinAdd(160,60,T1)", "JoinAdd(270,60,T2)"}},
            {"tables of the join window", Block::kTables, kJoin, 1, DROPEFFECT_COPY, FALSE, {}},
            // The setting window removes them itself, once.
            {"columns of the setting window",
             Block::kColumns,
             kSetting,
             2,
             DROPEFFECT_MOVE,
             TRUE,
             {}},
            {"columns of a tree", Block::kColumns, kOther, 1, DROPEFFECT_NONE, FALSE, {}},
            {"nothing", Block::kNone, kOther, 0, DROPEFFECT_NONE, FALSE, {}},
        });
}

// The tree adds tables without a point. Its own tables and columns of the table window add
// nothing, and setting columns are taken as a move that the host does not see.
TEST(DropTargets, CommandTreeAndListAddTables) {
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CCommandTreeDropTarget>(h); },
        {
            {"tables",
             Block::kTables,
             kOther,
             2,
             DROPEFFECT_COPY,
             TRUE,
             {"TreeAdd(T0)", "TreeAdd(T1)"}},
            {"tables of the tree", Block::kTables, kTree, 1, DROPEFFECT_COPY, FALSE, {}},
            {"columns of the setting window",
             Block::kColumns,
             kSetting,
             1,
             DROPEFFECT_MOVE,
             TRUE,
             {}},
            {"columns of the table window", Block::kColumns, kTable, 1, DROPEFFECT_NONE, FALSE, {}},
        });
    // The list adds tables at the drop point, but unlike the tree it offers nothing for setting
    // columns.
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CCommandListDropTarget>(h); },
        {
            {"tables", Block::kTables, kOther, 1, DROPEFFECT_COPY, TRUE, {"ListAdd(50,60,T0)"}},
            {"tables of the list", Block::kTables, kList, 1, DROPEFFECT_COPY, FALSE, {}},
            {"columns of the setting window",
             Block::kColumns,
             kSetting,
             1,
             DROPEFFECT_NONE,
             FALSE,
             {}},
        });
}

// Each table is first added to the join diagram at (-1,-1), then its two columns go to the drop
// point, table by table. Columns from a tree are added in one call, and the setting window's own
// columns move.
TEST(DropTargets, SettingWindowAddsTablesWithTheirColumnsAndTakesColumns) {
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CQueryWndDropTarget>(h); },
        {
            {"two tables into the join diagram",
             Block::kTables,
             kOther,
             2,
             DROPEFFECT_COPY,
             TRUE,
             {"JoinAdd(-1,-1,T0)", "SettingAdd(50,60,2)", "JoinAdd(-1,-1,T1)",
              "SettingAdd(50,60,2)"}},
            {"tables of the table window", Block::kTables, kTable, 1, DROPEFFECT_COPY, FALSE, {}},
            {"columns of a tree",
             Block::kColumns,
             kOther,
             2,
             DROPEFFECT_COPY,
             TRUE,
             {"SettingAdd(50,60,2)"}},
            {"its own columns move",
             Block::kColumns,
             kSetting,
             1,
             DROPEFFECT_COPY,
             TRUE,
             {"SettingMove(50,60,1)"}},
        });
    // Over the row-header column columns cannot go; tables can.
    RunCases(
        [](RecordingHost& h) { return std::make_unique<CQueryWndDropTarget>(h); },
        {{"columns over the row headers", Block::kColumns, kOther, 1, DROPEFFECT_NONE, FALSE, {}}},
        CPoint(10, 60));
}

// The table window of view style 1; a table that came with its owner
// brings no columns; a name too long adds neither table nor columns.
TEST(DropTargets, SettingWindowTableResultsAndFlags) {
    RecordingHost host;
    // View style 1 sends tables to the table window instead of the join diagram.
    host.viewStyle = 1;
    // The add of T1 answers kAddNameTooLong, so T1 gets no columns, but T2 is still added.
    host.results = {0, kAddNameTooLong, 0};
    CQueryWndDropTarget target(host);
    COleDataSource data = Data(Block::kTables, &host.other, 3);
    COleDataObject object(&data.Blocks());
    EXPECT_TRUE(target.OnDrop(&host.other, &object, DROPEFFECT_COPY, CPoint(5, 6)));
    EXPECT_EQ(host.log, (Log{"TableAdd(-1,-1,T0)", "SettingAdd(5,6,2)", "TableAdd(-1,-1,T1)",
                             "TableAdd(-1,-1,T2)", "SettingAdd(5,6,2)"}));
    host.log.clear();
    // Flag 1 is set on every record, so both tables are added and neither brings columns.
    COleDataSource owned = Data(Block::kTables, &host.other, 2, 1);
    COleDataObject ownedObject(&owned.Blocks());
    EXPECT_TRUE(target.OnDrop(&host.other, &ownedObject, DROPEFFECT_COPY, CPoint(5, 6)));
    EXPECT_EQ(host.log, (Log{"TableAdd(-1,-1,T0)", "TableAdd(-1,-1,T1)"}));
}

// Five tables when the command can take two more: two are added, the
// receiver's message 20054 comes once with the third, and nothing follows;
// the same on every target that adds tables.
TEST(DropTargets, AFullCommandStopsEveryTarget) {
    struct Target {
        const char* name;
        TargetMaker make;
        BOOL dropped;
        Log calls;
    } targets[] = {
        {"join window",
         [](RecordingHost& h) { return std::make_unique<CJoinWndDropTarget>(h); },
         TRUE,
         {"JoinAdd(50,60,T0)", "JoinAdd(160,60,T1)", "JoinAdd(270,60,T2)"}},
        {"command tree",
         [](RecordingHost& h) { return std::make_unique<CCommandTreeDropTarget>(h); },
         TRUE,
         {"TreeAdd(T0)", "TreeAdd(T1)", "TreeAdd(T2)"}},
        {"command list",
         [](RecordingHost& h) { return std::make_unique<CCommandListDropTarget>(h); },
         TRUE,
         {"ListAdd(50,60,T0)", "ListAdd(50,60,T1)", "ListAdd(50,60,T2)"}},
        {"setting window",
         [](RecordingHost& h) { return std::make_unique<CQueryWndDropTarget>(h); },
         FALSE,
         {"JoinAdd(-1,-1,T0)", "SettingAdd(50,60,2)", "JoinAdd(-1,-1,T1)", "SettingAdd(50,60,2)",
          "JoinAdd(-1,-1,T2)"}},
    };
    // Both stop codes must behave alike on each target.
    for (const auto& t : targets) {
        for (int stop : {kAddTooMany, kAddNoCommand}) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(stop));
            RecordingHost host;
            // The third add answers the stop code, so T3 and T4 are never tried. The pane targets
            // still report TRUE, while the setting window reports FALSE and gives T2 no columns.
            host.results = {0, 0, stop};
            auto target = t.make(host);
            COleDataSource data = Data(Block::kTables, &host.other, 5);
            COleDataObject object(&data.Blocks());
            EXPECT_EQ(target->OnDrop(&host.other, &object, DROPEFFECT_COPY, CPoint(50, 60)),
                      t.dropped);
            EXPECT_EQ(host.log, t.calls);
        }
    }
}

// Rows are ten pixels high starting from y 0, with no row above that: (5,25) is row 2 of ITEMS,
// (5,35) is row 3 of DATES, and (5,-5) is no row.
class Rows final : public ColumnListRows {
  public:
    int RowAt(CPoint p) override { return p.y < 0 ? -1 : p.y / 10; }
    void GetColumnNames(int row, std::string& owner, std::string& table,
                        std::string& column) override {
        owner = "S";
        table = row == 3 ? "DATES" : "ITEMS";
        column = "R" + std::to_string(row);
    }
    int TableIndex() override { return 1; }
};

// A single column dropped on a row of another table with the same data type joins the two. When
// JoinGroupCount is 64, copy is still offered, but the drop only reports the refusal.
TEST(DropTargets, ColumnListJoinsOneColumnOfAnotherTableOfItsKind) {
    struct Case {
        const char* name;
        Block block;
        int count;
        bool ownTable;
        CPoint point;
        LONG groups;
        DROPEFFECT effect;
        BOOL dropped;
        Log actions;
    } cases[] = {
        {"one column on row 2",
         Block::kColumns,
         1,
         false,
         {5, 25},
         0,
         DROPEFFECT_COPY,
         TRUE,
         {"AddJoin(5,2,1,2)"}},
        {"two columns", Block::kColumns, 2, false, {5, 25}, 0, DROPEFFECT_NONE, FALSE, {}},
        {"another data kind", Block::kColumns, 1, false, {5, 35}, 0, DROPEFFECT_NONE, FALSE, {}},
        {"its own table", Block::kColumns, 1, true, {5, 25}, 0, DROPEFFECT_NONE, FALSE, {}},
        {"no row", Block::kColumns, 1, false, {5, -5}, 0, DROPEFFECT_NONE, FALSE, {}},
        {"64 join groups",
         Block::kColumns,
         1,
         false,
         {5, 25},
         64,
         DROPEFFECT_COPY,
         FALSE,
         {"20100"}},
        {"tables", Block::kTables, 1, false, {5, 25}, 0, DROPEFFECT_NONE, FALSE, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingHost host;
        host.joinGroups = k.groups;
        Rows rows;
        CColumnListDropTarget target(host, rows);
        COleDataSource data = Data(k.block, &host.tree, k.count);
        // The column is replaced by one of ITEMS, the table the rows belong to, so the list
        // refuses it.
        if (k.ownTable) {
            data = COleDataSource();
            data.CacheGlobalData(
                ColumnFormat(),
                WriteColumnBlock(0, {{.owner = "S", .table = "ITEMS", .column = "X"}}).bytes);
        }
        COleDataObject object(&data.Blocks());
        EXPECT_EQ(target.OnDragOver(&host.other, &object, MK_LBUTTON, k.point), k.effect);
        // A drop comes only after an offered effect.
        if (k.effect != DROPEFFECT_NONE) {
            EXPECT_EQ(target.OnDrop(&host.other, &object, k.effect, k.point), k.dropped);
        }
        EXPECT_EQ(host.log, k.actions);
    }
}

// Near the left or right edge the setting window scrolls every 300 ms;
// after the drag has left it, every 10 ms until the source stops it.
TEST(DropTargets, SettingWindowScrollTimers) {
    using T = CQueryWndDropTarget;
    // This is what the target offers while the cursor sits in a scroll zone.
    const DROPEFFECT scrolling = DROPEFFECT_COPY | DROPEFFECT_SCROLL;
    struct Step {
        const char* name;
        std::function<DROPEFFECT(T&, RecordingHost&)> act;
        DROPEFFECT effect;
        Log log;
        UINT timer;
    } steps[] = {
        {"inside",
         [](T& t, RecordingHost& h) {
             // Well inside the 400 by 300 client, so no timer starts.
             return t.OnDragScroll(&h.setting, 0, {200, 100});
         },
         DROPEFFECT_COPY,
         {},
         T::kNoScroll},
        {"left zone",
         [](T& t, RecordingHost& h) {
             // x 10 lies in the left zone, so the left timer 65280 starts at 300 ms.
             return t.OnDragScroll(&h.setting, 0, {10, 100});
         },
         scrolling,
         {"Start(65280,300)"},
         T::kScrollLeft},
        {"left again",
         [](T& t, RecordingHost& h) {
             // Still in the left zone: the running timer is kept and nothing is logged.
             return t.OnDragScroll(&h.setting, 0, {20, 150});
         },
         scrolling,
         {},
         T::kScrollLeft},
        {"right zone",
         [](T& t, RecordingHost& h) {
             // x 366 already counts as the right zone, and the left timer is killed before the
             // right one, 65281, starts.
             return t.OnDragScroll(&h.setting, 0, {366, 100});
         },
         scrolling,
         {"Kill(65280)", "Start(65281,300)"},
         T::kScrollRight},
        {"the top corner does not scroll",
         [](T& t, RecordingHost& h) {
             // Near the top the right zone does not apply, so the right timer stops and no new one
             // starts.
             return t.OnDragScroll(&h.setting, 0, {390, 10});
         },
         DROPEFFECT_COPY,
         {"Kill(65281)"},
         T::kNoScroll},
        {"back to the left",
         [](T& t, RecordingHost& h) {
             return t.OnDragScroll(&h.setting, 0, {0, 100});
         },
         scrolling,
         {"Start(65280,300)"},
         T::kScrollLeft},
        {"leaving while scrolling",
         [](T& t, RecordingHost& h) {
             // Leaving while a timer runs swaps it for the same id at 10 ms, and the state stays
             // left.
             t.OnDragLeave(&h.setting);
             return DROPEFFECT_NONE;
         },
         DROPEFFECT_NONE,
         {"Kill(65280)", "Start(65280,10)"},
         T::kScrollLeft},
    };
    // One host and target serve all steps, since each step depends on the timer left by the one
    // before.
    RecordingHost host;
    T target(host);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        host.log.clear();
        EXPECT_EQ(s.act(target, host), s.effect);
        EXPECT_EQ(host.log, s.log);
        EXPECT_EQ(target.ScrollTimer(), s.timer);
    }
    // A drop stops the timer.
    host.log.clear();
    COleDataSource data = Data(Block::kColumns, &host.other, 1);
    COleDataObject object(&data.Blocks());
    // The drop kills the running timer before it adds the column.
    target.OnDrop(&host.setting, &object, DROPEFFECT_COPY, CPoint(50, 60));
    EXPECT_EQ(host.log, (Log{"Kill(65280)", "SettingAdd(50,60,1)"}));
    EXPECT_EQ(target.ScrollTimer(), T::kNoScroll);

    // Leaving without a timer: by where the cursor went.
    struct Leave {
        CPoint cursor;
        Log log;
    } leaves[] = {
        {{50, 200}, {"Start(65280,10)"}}, {{500, 200}, {"Start(65281,10)"}}, {{300, 50}, {}}};
    // Each leave starts with no timer, and the screen cursor's place against the window rectangle
    // (100,100,500,400) picks the side. x 50 is left of it and x 500 is at its right edge, while
    // (300,50) is above it and starts nothing.
    for (const auto& l : leaves) {
        RecordingHost h;
        h.cursor = l.cursor;
        T t(h);
        t.OnDragLeave(&h.setting);
        EXPECT_EQ(h.log, l.log);
    }
}

}  // namespace
}  // namespace designer::dragdrop
