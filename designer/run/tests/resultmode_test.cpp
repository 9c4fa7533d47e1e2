// Result mode over the recording neighbours: the display switches, the mode
// questions, forwarding to the control that shows the result, sorting, the
// result accessors and the stack of result sets.
#include "runtest.h"

namespace {

using runtest::CallLog;
using runtest::Column;
using runtest::Control;

// These are the two command columns most tests use. ResultMode tests that need duplicates or no
// columns copy and change them.
const std::vector<Column> kTwoColumns = {{.name = "ENAME"}, {.name = "SAL"}};

// Has checks only that the entry appears somewhere in the log, ignoring order and repeats.
bool Has(const CallLog& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(ResultMode, ChangeDisplayFromTheDesignViewAllowsNoModeChange) {
    Control c;
    c.AddCommand("売上", kTwoColumns);
    c.SetResult({{"a", "1"}});
    LONG ok = FALSE;
    // Display 1 with the name "F1" switches from the design view to the form control, and ok
    // reports that the switch happened.
    ASSERT_EQ(c.ctrl().ChangeDisplay(1, BSTR("F1"), &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.ctrl().displayMode(), designer::kDisplayForm);
    const CallLog log = c.rig.Take();
    // The form control learns what to show before it is shown; the grid is
    // hidden first.
    const auto at = [&](const std::string& e) { return std::find(log.begin(), log.end(), e); };
    // Comparing iterators taken from the same log orders the entries by their position in it.
    EXPECT_LT(at("form.Mode=1"), at("form.window.Show(1)"));
    EXPECT_LT(at("form.FormName=F1"), at("form.window.Show(1)"));
    EXPECT_LT(at("grid.window.Show(0)"), at("form.window.Show(1)"));
    EXPECT_TRUE(Has(log, "panes.HidePanes()"));

    LONG may = TRUE;
    // While a result is shown, mode 2 is refused and mode 0 allowed.
    c.ctrl().CanChangeMode(2, &may);
    EXPECT_FALSE(may);
    c.ctrl().CanChangeMode(0, &may);
    EXPECT_TRUE(may);
    // Switching between grid and form keeps the flag; leaving result mode
    // clears it.
    c.ctrl().ChangeDisplay(0, BSTR(""), &ok);
    c.ctrl().CanChangeMode(2, &may);
    EXPECT_FALSE(may);
    c.ctrl().EndQueryResult();
    c.ctrl().CanChangeMode(2, &may);
    EXPECT_TRUE(may);

    // The refusal of display 2 comes back through ok, while the HRESULT stays S_OK.
    EXPECT_EQ(c.ctrl().ChangeDisplay(2, BSTR(""), &ok), S_OK);
    EXPECT_FALSE(ok);
}

TEST(ResultMode, APendingEditTheControlRefusesStopsTheSwitchAndTheSort) {
    Control c;
    c.AddCommand("売上", kTwoColumns);
    c.SetResult({{"b", "2"}, {"a", "1"}});
    c.ctrl().SetDisplayMode(designer::kDisplayGrid);
    // Script sets the grid's answer to SetUndecidedData to FALSE, meaning the grid will not settle
    // its pending edit.
    c.rig.grid->Script("SetUndecidedData", designer::ArgLong(FALSE));
    c.rig.Take();
    LONG ok = TRUE;
    c.ctrl().ChangeDisplay(1, BSTR(""), &ok);
    EXPECT_FALSE(ok);
    c.ctrl().SortResultSet(0, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.ctrl().displayMode(), designer::kDisplayGrid);
    // Each refused request asked the grid exactly once, and no sort reached the data object.
    EXPECT_EQ(c.rig.Take(), (CallLog{"grid.SetUndecidedData()", "grid.SetUndecidedData()"}));
}

TEST(ResultMode, EndQueryResultDropsTheResultOfAnInsertOrAWriteOnly) {
    struct Case {
        const char* name;
        SHORT mode;
        bool dropped;
    } cases[] = {{"search", 0, false}, {"insert", 1, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Control c;
        c.AddCommand("売上", kTwoColumns);
        c.SetResult({{"a", "1"}});
        if (k.mode) ASSERT_EQ(c.ctrl().put_Mode(k.mode), S_OK);
        c.ctrl().SetDisplayMode(designer::kDisplayGrid);
        c.rig.Take();
        // Ending the result commits with api.Transact(0), hides the grid, shows the designer panes
        // and unlocks the control, in both cases.
        ASSERT_EQ(c.ctrl().EndQueryResult(), S_OK);
        const CallLog log = c.rig.Take();
        EXPECT_EQ(c.ctrl().displayMode(), designer::kDisplayDesigner);
        EXPECT_TRUE(Has(log, "api.Transact(0)"));
        EXPECT_TRUE(Has(log, "grid.Show(0)"));
        EXPECT_TRUE(Has(log, "panes.ShowDesignerPanes()"));
        EXPECT_EQ(Has(log, "data.ClearQueryData()"), k.dropped);
        // locked starts TRUE, so get_Locked must write FALSE.
        LONG locked = TRUE;
        c.ctrl().get_Locked(&locked);
        EXPECT_FALSE(locked);
        if (!k.dropped) {
            // The kept result shows again from the design view.
            LONG ok = FALSE;
            c.ctrl().ChangeDisplay(0, BSTR(""), &ok);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(Has(c.rig.Take(), "grid.window.Show(1)"));
        }
    }
}

// Each case starts from a Mode and a state and asks for another Mode.
TEST(ResultMode, CanChangeMode) {
    // Each Extra changes one thing about a case. kDuplicate adds ENAME a second time and
    // kNoColumns empties the columns. kFileOutput sends the output to a file. kKeyModified sets
    // the first flag on the second edited record. kInserted and kDeleted change that record's
    // kind.
    enum Extra { kNone, kDuplicate, kFileOutput, kNoColumns, kKeyModified, kInserted, kDeleted };
    struct Case {
        const char* name;
        SHORT from;
        SHORT to;
        int display;
        // display 0 is the design view and 1 a shown result. The result set itself is always built
        // as DB_DB2; db only sets the control's DBKind.
        DB_KIND db;
        Extra extra;
        bool allowed;
    } cases[] = {
        {"search to delete", 0, 2, 0, DB_DB2, kNone, true},
        {"search to delete, same column twice", 0, 2, 0, DB_DB2, kDuplicate, false},
        {"search to update, output to a file", 0, 4, 0, DB_DB2, kFileOutput, false},
        {"search to insert without columns", 0, 1, 0, DB_DB2, kNoColumns, false},
        {"Oracle, result shown, to update", 0, 4, 1, DB_ORACLE, kNone, false},
        {"Oracle, design view, to update", 0, 4, 0, DB_ORACLE, kNone, true},
        {"modified update key, to delete", 0, 2, 1, DB_DB2, kKeyModified, false},
        {"modified update key, to delete all", 0, 3, 1, DB_DB2, kKeyModified, true},
        {"insert to insert", 1, 1, 1, DB_DB2, kNone, false},
        {"delete to search, result shown", 2, 0, 1, DB_DB2, kNone, false},
        {"delete to search, design view", 2, 0, 0, DB_DB2, kNone, true},
        {"update all to insert without columns", 5, 1, 0, DB_DB2, kNoColumns, false},
        {"update with an inserted record, to delete", 4, 2, 1, DB_DB2, kInserted, false},
        {"update with updated records, to delete", 4, 2, 1, DB_DB2, kNone, true},
        {"update with a deleted record, to update all", 4, 5, 1, DB_DB2, kDeleted, false},
        {"update with a deleted record, to delete all", 4, 3, 1, DB_DB2, kDeleted, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Control c;
        c.ctrl().put_DBKind(k.db);
        std::vector<Column> columns = kTwoColumns;
        if (k.extra == kDuplicate) columns.push_back({.name = "ENAME"});
        if (k.extra == kNoColumns) columns.clear();
        c.AddCommand("売上", columns);
        if (k.from) ASSERT_EQ(c.ctrl().put_Mode(k.from), S_OK);
        if (k.extra == kFileOutput) {
            c.ctrl().put_OutputKind(2);
            c.ctrl().put_OutputFileName(BSTR("/tmp/out.csv"));
        }
        auto rs = coretest::MakeResultSet(
            DB_DB2, {{"SCOTT", "EMP", "ENAME", TYPE_SBCS, 1}, {"SCOTT", "EMP", "SAL", TYPE_NUM}});
        // Only the second edited record varies; the first is always an update.
        const RECORD_KIND kind = k.extra == kInserted  ? RECORD_INSERT
                                 : k.extra == kDeleted ? RECORD_DELETE
                                                       : RECORD_UPDATE;
        coretest::AddEditedRecord(rs.get(), RECORD_UPDATE, {BSTR("a"), BSTR("1")});
        coretest::AddEditedRecord(rs.get(), kind, {BSTR("b"), BSTR("2")},
                                  {k.extra == kKeyModified, false});
        // The data object returns this result set, so CanChangeMode sees its edited records.
        c.rig.data->queryData = ComPtr<IDispatch>(rs.get());
        c.ctrl().SetDisplayMode(k.display);
        // allowed starts as the opposite of the expected answer, so CanChangeMode must write it.
        LONG allowed = !k.allowed;
        ASSERT_EQ(c.ctrl().CanChangeMode(k.to, &allowed), S_OK);
        EXPECT_EQ(allowed != FALSE, k.allowed);
    }
}

// Navigation and marking go to the grid in display mode 1 and to the form
// control in 2, only in the modes that allow them.
TEST(ResultMode, ForwardingByDisplayAndMode) {
    struct Case {
        const char* method;
        SHORT mode;
        int display;
        const char* call;  // nullptr: nothing is called and the answer is FALSE
    } cases[] = {
        {"MoveRecord", 0, 1, "grid.MoveToRecord(7)"},
        {"MoveRecord", 0, 2, "form.MoveToRecord(7)"},
        {"MoveRecord", 0, 0, nullptr},
        {"MarkDeleteRecord", 2, 1, "grid.MarkDeleteRecord()"},
        {"MarkDeleteRecord", 4, 2, "form.MarkDeleteRecord()"},
        {"MarkDeleteRecord", 1, 1, nullptr},
        {"MarkDeleteRecord", 3, 1, nullptr},
        {"InsertRecord", 4, 1, "grid.MarkInsertRecord()"},
        {"InsertRecord", 1, 2, "form.MarkInsertRecord()"},
        {"InsertRecord", 5, 1, nullptr},
        {"HideRecord", 0, 2, "form.HideRecord()"},
        {"IsSheetMultiSelected", 0, 1, "grid.IsMultiSelected()"},
        {"IsSheetMultiSelected", 0, 2, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.method) + " mode " + std::to_string(k.mode) + " display " +
                     std::to_string(k.display));
        Control c;
        c.AddCommand("売上", kTwoColumns);
        if (k.mode) ASSERT_EQ(c.ctrl().put_Mode(k.mode), S_OK);
        c.ctrl().SetDisplayMode(k.display);
        // Every member on both controls answers 5. A forwarded call still gives exactly TRUE, so
        // the control turns any non-zero answer into TRUE.
        for (auto* control : {c.rig.grid.get(), c.rig.form.get()}) {
            for (const char* member : {"MoveToRecord", "MarkDeleteRecord", "MarkInsertRecord",
                                       "HideRecord", "IsMultiSelected"}) {
                control->Script(member, designer::ArgLong(5));  // any non-zero is TRUE
            }
        }
        c.rig.Take();
        // answer starts at -1, so both TRUE and FALSE must be written by the method.
        LONG answer = -1;
        const std::string m = k.method;
        if (m == "MoveRecord") c.ctrl().MoveRecord(7, &answer);
        if (m == "MarkDeleteRecord") c.ctrl().MarkDeleteRecord(&answer);
        if (m == "InsertRecord") c.ctrl().InsertRecord(&answer);
        if (m == "HideRecord") c.ctrl().HideRecord(&answer);
        if (m == "IsSheetMultiSelected") c.ctrl().IsSheetMultiSelected(&answer);
        EXPECT_EQ(answer, k.call ? TRUE : FALSE);
        // Each case makes at most one call, to the one control its display picks. Display 0,
        // mark-delete in modes 1 and 3, insert in mode 5 and multi-select on the form make none.
        EXPECT_EQ(c.rig.Take(), k.call ? CallLog{k.call} : CallLog{});
    }
}

TEST(ResultMode, SortKeepsThePositionOfTheCurrentRecord) {
    Control c;
    c.AddCommand("売上", kTwoColumns);
    // The SAL values are 3, 1, 4, 2, and record 1 ("a") is current before the sort.
    auto rs = c.SetResult({{"c", "3"}, {"a", "1"}, {"d", "4"}, {"b", "2"}});
    rs->put_CurrentRecord(1);
    rs->put_CurrentColumn(0);
    c.ctrl().SetDisplayMode(designer::kDisplayGrid);
    c.rig.Take();
    LONG ok = FALSE;
    // SortResultSet(1,-1) is logged as SortRecord(0,1) and SortResultSet(2,1) as SortRecord(1,2).
    // The column becomes the second argument, -1 becomes 0 and 1 stays 1. The grid is then moved
    // back to the current position 1, recounted and redrawn.
    ASSERT_EQ(c.ctrl().SortResultSet(1, -1, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.rig.Take(),
              (CallLog{"grid.SetUndecidedData()", "data.SortRecord(0,1)", "grid.MoveToRecord(1)",
                       "grid.SetRecordCount(4)", "grid.window.Redraw()"}));
    // Position 1 now holds the second record in the order, not "a".
    BSTR text;
    // Sorting on SAL gives 1, 2, 3, 4, so position 0 holds "a" and position 1 holds "b".
    c.ctrl().GetQueryData(1, 0, &text);
    EXPECT_EQ(text.str(), "b");
    c.ctrl().GetQueryData(0, 0, &text);
    EXPECT_EQ(text.str(), "a");

    // The form control spools the sorted result again.
    c.ctrl().SetDisplayMode(designer::kDisplayForm);
    // On the form, no MoveToRecord or redraw follows; the whole result is spooled again.
    c.ctrl().SortResultSet(2, 1, &ok);
    EXPECT_EQ(c.rig.Take(),
              (CallLog{"form.SetUndecidedData()", "data.SortRecord(1,2)", "form.ReportSpool()"}));
}

TEST(ResultMode, TheStackPushesPopsAndShowsTheOlderResultAgain) {
    Control c;
    c.AddCommand("売上", kTwoColumns);
    auto first = c.SetResult({{"a", "1"}, {"b", "2"}});
    first->put_CurrentRecord(1);
    first->put_CurrentColumn(1);
    LONG ok = FALSE;
    // The push moves the result onto the stack and leaves no current result, so GetRecordNum
    // answers -1.
    c.ctrl().PushQueryData(&ok);
    EXPECT_TRUE(ok);
    LONG n = 0;
    c.ctrl().GetRecordNum(&n);
    EXPECT_EQ(n, -1);
    // Nothing to push; a later result pushed over the first.
    c.ctrl().PushQueryData(&ok);
    EXPECT_FALSE(ok);
    c.SetResult({{"x", "9"}});
    c.ctrl().PushQueryData(&ok);
    EXPECT_TRUE(ok);
    // Two pushes allow exactly two pops, and the third pop finds the stack empty. The later pop
    // brings back the first result with its saved position (1,1), as the reset below shows.
    c.ctrl().PopQueryData(&ok);
    c.ctrl().PopQueryData(&ok);
    EXPECT_TRUE(ok);
    c.ctrl().PopQueryData(&ok);
    EXPECT_FALSE(ok);
    // The scripted 2 is the value the reset writes back as grid.AdjustColumnWidthType=2.
    c.rig.grid->Script("AdjustColumnWidthType", designer::ArgShort(2));
    c.rig.Take();

    ASSERT_EQ(c.ctrl().ResetQueryData(&ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.ctrl().displayMode(), designer::kDisplayGrid);
    CallLog grid = c.Calls("grid.");
    // A reset rebuilds the grid in this order: place, initialize, name, columns, count, position,
    // width type, then show.
    EXPECT_EQ(
        grid,
        (CallLog{"grid.window.Move(0,0,0,0)", "grid.Initialize()", "grid.SetCommandName(売上)",
                 "grid.SetColumnInfo()", "grid.SetRecordCount(2)", "grid.SetCurrentPos(1,1)",
                 "grid.AdjustColumnWidthType=2", "grid.Show(1)", "grid.window.Show(1)"}));
    c.ctrl().GetRecordNum(&n);
    EXPECT_EQ(n, 2);

    // To the form when the output goes to one.
    c.ctrl().put_OutputDetail(1);
    c.ctrl().put_OutputFormName(BSTR("F2"));
    c.rig.Take();
    c.ctrl().ResetQueryData(&ok);
    EXPECT_EQ(c.ctrl().displayMode(), designer::kDisplayForm);
    const CallLog log = c.rig.Take();
    EXPECT_TRUE(Has(log, "form.FormName=F2"));
    EXPECT_TRUE(Has(log, "form.SetCurrentPos(1,1)"));
    EXPECT_EQ(log.back(), "event.ChangeRecordNum(2)");

    // Without a result or a command.
    c.rig.data->queryData = nullptr;
    c.ctrl().ResetQueryData(&ok);
    EXPECT_FALSE(ok);
}

TEST(ResultMode, TheStackIsLeftAloneWhileAFetchRuns) {
    Control c;
    c.AddCommand("売上", kTwoColumns);
    c.SetResult({{"a", "1"}});
    // A million rows in notices of 1000 keep the fetch running while push, pop and sort are tried,
    // and each is refused.
    c.rig.data->rows = 1000000;
    c.ctrl().put_NoticeFetchCount(1000);
    ASSERT_TRUE(c.ctrl().StartFetch());
    LONG ok = TRUE;
    c.ctrl().PushQueryData(&ok);
    EXPECT_FALSE(ok);
    c.ctrl().PopQueryData(&ok);
    EXPECT_FALSE(ok);
    c.ctrl().SortResultSet(0, 0, &ok);
    EXPECT_FALSE(ok);
    // CancelQuery stops the worker, and draining the notices lets the fetch end before the log is
    // checked.
    c.ctrl().CancelQuery();
    while (c.ctrl().IsFetchBusy()) {
        if (!c.ctrl().fetchLoop().DeliverOne()) {
            c.ctrl().fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
    }
    EXPECT_FALSE(Has(c.rig.Take(), "data.PushQueryData()"));
}

TEST(ResultMode, Accessors) {
    Control c;
    // Without a result set.
    LONG n = 0;
    // With no result set, the accessors answer -1 for the position, zeros for the counts and an
    // empty text.
    c.ctrl().GetRecordPos(&n);
    EXPECT_EQ(n, -1);
    LONG ins = 9, upd = 9, del = 9;
    c.ctrl().GetUpdateRecordNum(&ins, &upd, &del);
    EXPECT_EQ(std::vector<LONG>({ins, upd, del}), std::vector<LONG>({0, 0, 0}));
    BSTR text("x");
    c.ctrl().GetQueryData(0, 0, &text);
    EXPECT_EQ(text.str(), "");

    c.AddCommand("売上", kTwoColumns);
    std::vector<coretest::ResultColumn> columns = {{"SCOTT", "EMP", "ENAME", TYPE_SBCS},
                                                   {"SCOTT", "EMP", "SAL", TYPE_NUM}};
    auto rs = c.SetResult({{"a", "1"}, {"b", "2"}}, columns);
    // The columns get IDs 40 and 41, so ColumnIDtoIndex(41) finds index 1 and the unknown ID 7
    // gives -1.
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IDispatch> made;
        rs->GetColumn(i, made.put());
        made.As<IQueryColumn>()->put_ID(static_cast<ULONG>(40 + i));
    }
    LONG index = 0;
    c.ctrl().ColumnIDtoIndex(41, &index);
    EXPECT_EQ(index, 1);
    c.ctrl().ColumnIDtoIndex(7, &index);
    EXPECT_EQ(index, -1);

    // SetQueryData: inside the result only, and only a value the column takes.
    struct Case {
        // With 2 records and 2 columns, record 2 or -1 and column 2 fall outside the result. "abc"
        // is refused by the numeric SAL column, while "12" is stored.
        LONG record, column;
        const char* value;
        bool stored;
    } cases[] = {{1, 0, "z", true},   {2, 0, "z", false},   {0, 2, "z", false},
                 {-1, 0, "z", false}, {0, 1, "abc", false}, {0, 1, "12", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.record) + "," + std::to_string(k.column) + " " + k.value);
        LONG ok = !k.stored;
        c.ctrl().SetQueryData(k.record, k.column, BSTR(k.value), &ok);
        EXPECT_EQ(ok != FALSE, k.stored);
        if (k.stored) {
            c.ctrl().GetQueryData(k.record, k.column, &text);
            EXPECT_EQ(text.str(), k.value);
        }
    }
    // Null pointers for the insert and delete counts are accepted. Two records (1 and 0) were
    // changed, so upd is 2.
    c.ctrl().GetUpdateRecordNum(nullptr, &upd, nullptr);
    EXPECT_EQ(upd, 2);

    // GetErrorText is the text of the last refused run.
    c.ctrl().put_Mode(2);
    c.ctrl().put_OutputKind(2);
    c.ctrl().put_OutputFileName(BSTR(""));
    LONG ran = TRUE;
    c.ctrl().ReQuerySQL(FALSE, &ran);
    c.ctrl().GetErrorText(&text);
    EXPECT_EQ(text.str(), "出力先ファイル名を入力してください。");
}

TEST(ResultMode, CanAllDeleteNeedsDeleteAllWithShownDistinctColumns) {
    struct Case {
        SHORT mode;
        bool duplicate;
        bool allowed;
    } cases[] = {{3, false, true}, {3, true, false}, {2, false, false}};
    // Mode 3 with distinct columns allows a delete-all. A second SAL column or mode 2 refuses it.
    for (const auto& k : cases) {
        Control c;
        std::vector<Column> columns = kTwoColumns;
        if (k.duplicate) columns.push_back({.name = "SAL"});
        c.AddCommand("売上", columns);
        LONG allowed = !k.allowed;
        ASSERT_EQ(c.ctrl().put_Mode(k.mode), S_OK);
        c.ctrl().CanAllDelete(&allowed);
        EXPECT_EQ(allowed != FALSE, k.allowed) << k.mode << k.duplicate;
    }
}

}  // namespace
