/*
 * Drives the whole sheet control through SheetFixture. The checks cover its automation members by
 * name and dispid, property puts with their defaults and refusals, fonts, connection-point events
 * and the property bag. They also cover the host's call sequence on a SQLite result, record-count
 * changes, saved widths, repainting by difference, in-place editor movement while scrolling, keys
 * and navigation, the update flag flipped from other threads, and growth while records arrive.
 * Paint checks read the fixture host's pending region, last paint region and paint count, so they
 * test which rectangles are invalidated and when painting happens, not pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "controlfixture.h"
#include "dispcall.h"
#include "selectfixture.h"
#include "sheet/sheetdisp.h"
#include "ui/system.h"

namespace {

using sheettest::Call;
using sheettest::Long;
using sheettest::SheetFixture;

// Linear search, used on the lists of painted texts.
bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// -- late binding ------------------------------------------------------------

LONG GetLong(IDispatch* d, const char* name, std::vector<VARIANT> args = {}) {
    // Reads the property by name and converts the result to VT_I4, so short, boolean and long
    // properties all compare as LONG. A failed expectation is reported, but the function still
    // returns lVal.
    VARIANT r, l;
    EXPECT_EQ(Call(d, name, DISPATCH_PROPERTYGET, std::move(args), &r), S_OK) << name;
    EXPECT_EQ(VariantChangeType(&l, &r, 0, VT_I4), S_OK);
    return l.lVal;
}

// Each name must resolve to its fixed dispid; AboutBox uses the standard about-box dispid, -552.
TEST(SheetDispatch, EveryMemberByNameAndDispid) {
    SheetFixture f;
    IDispatch* d = f.ctrl->GetIDispatch();
    struct Member {
        const char* name;
        DISPID id;
    } members[] = {
        {"ColumnCount", 1},
        {"RowCount", 2},
        {"ColGuideHeight", 3},
        {"RowGuideHeight", 4},
        {"RowGuideWidth", 5},
        {"MouseSensitivity", 6},
        {"Direction", 7},
        {"AllSelectFlag", 8},
        {"ColBorderDragFlag", 9},
        {"ColSelectFlag", 10},
        {"RowSelectFlag", 11},
        {"CellFont", 12},
        {"GuideFont", 13},
        {"GuideFocusFont", 14},
        {"VantorDataSite", 15},
        {"SQLMode", 16},
        {"AdjustColumnWidthType", 17},
        {"SheetBackColor", 18},
        {"SheetTextColor", 19},
        {"Font", 20},
        {"InsertRecordColor", 21},
        {"DeleteRecordColor", 22},
        {"UpdateRecordColor", 23},
        {"SelectRecordColor", 24},
        {"SelectModeColor", 25},
        {"InsertModeColor", 26},
        {"DeleteModeColor", 27},
        {"UpdateModeColor", 28},
        {"CopyOnNewRecord", 29},
        {"InPlaceEdit", 30},
        {"SelectCell", 31},
        {"Copy", 32},
        {"Cut", 33},
        {"Paste", 34},
        {"Delete", 35},
        {"Undo", 36},
        {"Redo", 37},
        {"CanUndo", 38},
        {"CanRedo", 39},
        {"MoveToNextRecord", 40},
        {"MoveToPreRecord", 41},
        {"MoveToTopRecord", 42},
        {"MoveToLastRecord", 43},
        {"MarkInsertRecord", 44},
        {"MarkDeleteRecord", 45},
        {"SetRecordCount", 46},
        {"CanCut", 47},
        {"CanCopy", 48},
        {"CanPaste", 49},
        {"CanDelete", 50},
        {"SelectAll", 51},
        {"MoveToRecord", 52},
        {"HideRecord", 53},
        {"GetCurrentPos", 54},
        {"SetCurrentPos", 55},
        {"RedrawRecord", 56},
        {"RedrawColumn", 57},
        {"MarkKey", 58},
        {"SetColumnInfo", 59},
        {"Initialize", 60},
        {"Show", 61},
        {"GetSelectCell", 62},
        {"ShowCommandItemList", 63},
        {"ShowColumnItemList", 64},
        {"ShowColumnItem", 65},
        {"CanShowColumnItem", 66},
        {"MoveToFirstItem", 67},
        {"MoveToLastItem", 68},
        {"FindString", 69},
        {"ReplaceString", 70},
        {"GetCurrentText", 71},
        {"IsMultiSelected", 72},
        {"SetUndecidedData", 73},
        {"SetUpdateFlag", 74},
        {"SetCommandName", 75},
        {"ColumnName", 76},
        {"ColumnWidth", 77},
        {"Key", 78},
        {"CanMarkInsertRecord", 79},
        {"CanMarkDeleteRecord", 80},
        {"CanHideRecord", 81},
        {"MaxCommandName", 82},
        {"FixedCellCount", 101},
        {"SaveColumnWidth", 201},
        {"Ketakugiri", 102},
        {"WarningRecordColor", 110},
        {"AboutBox", -552},
    };
    for (const Member& m : members) {
        DISPID id = DISPID_UNKNOWN;
        const char* name = m.name;
        EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << m.name;
        EXPECT_EQ(id, m.id) << m.name;
    }
    // The counts must match, so a member added to the dispatch table without a case here fails.
    EXPECT_EQ(CVantorSheetDispatch::DispTable().size(), std::size(members));
    ComPtr<IDispatch> same;
    // The dispinterface IID is answered by the same dispatch object.
    EXPECT_EQ(d->QueryInterface(sheet::DIID__DVantorSheet, same.put_void()), S_OK);
}

TEST(SheetDispatch, PropertiesLateBoundWithTheirDefaultsAndRefusals) {
    SheetFixture f;
    IDispatch* d = f.ctrl->GetIDispatch();
    // A new control: 10 columns and rows, sizes 80 and 20, headers 24 and 64.
    EXPECT_EQ(GetLong(d, "ColumnCount"), 10);
    EXPECT_EQ(GetLong(d, "RowCount"), 10);
    // The indexed ColumnWidth takes the column as its argument; row height has no property, so it
    // is read through RowSizes.
    EXPECT_EQ(GetLong(d, "ColumnWidth", {Long(3)}), 80);
    EXPECT_EQ(f.ctrl->RowSizes().GetSize(3), 20);
    EXPECT_EQ(GetLong(d, "ColGuideHeight"), 24);
    EXPECT_EQ(GetLong(d, "RowGuideWidth"), 64);
    EXPECT_EQ(GetLong(d, "Direction"), 2);
    EXPECT_EQ(GetLong(d, "AdjustColumnWidthType"), 1);
    EXPECT_EQ(GetLong(d, "MaxCommandName"), 24);
    // The flag reads -1, the VARIANT_TRUE value, after conversion to VT_I4.
    EXPECT_EQ(GetLong(d, "AllSelectFlag"), -1);

    // Values accepted and read back as the control keeps them.
    struct Put {
        const char* name;
        LONG value;
        LONG readBack;
    } accepted[] = {
        {"RowGuideHeight", 33, 10}, {"Ketakugiri", 1, 0},       {"ColGuideHeight", 30, 30},
        {"RowGuideWidth", 0, 0},    {"Direction", 4, 4},        {"SQLMode", 5, 5},
        {"FixedCellCount", 2, 2},   {"MouseSensitivity", 5, 5},
    };
    for (const Put& p : accepted) {
        EXPECT_EQ(Call(d, p.name, DISPATCH_PROPERTYPUT, {Long(p.value)}), S_OK) << p.name;
        EXPECT_EQ(GetLong(d, p.name), p.readBack) << p.name;
    }
    // Border sensitivity is process-wide, as the cell size tests show, so it is set back to 3
    // after the MouseSensitivity put of 5.
    sheet::SetBorderSensitivity(3);
    // Refused, and nothing changes.
    struct Refused {
        const char* name;
        LONG value;
    } refused[] = {
        {"ColumnCount", -1},      {"RowCount", -1},         {"ColGuideHeight", -1},
        {"RowGuideWidth", 40000}, {"MouseSensitivity", -1}, {"Direction", 5},
        {"Direction", -1},        {"SQLMode", 6},           {"SQLMode", -1},
        {"FixedCellCount", -1},
    };
    // Direction accepts 4 but not 5, and SQLMode accepts 5 but not 6. RowGuideWidth takes 0 but
    // refuses 40000. Each refused put returns E_INVALIDARG and leaves the value read before.
    for (const Refused& r : refused) {
        const LONG before = GetLong(d, r.name);
        EXPECT_EQ(Call(d, r.name, DISPATCH_PROPERTYPUT, {Long(r.value)}), E_INVALIDARG) << r.name;
        EXPECT_EQ(GetLong(d, r.name), before) << r.name;
    }
    // Indexed properties: outside the columns width 0 and the put ignored;
    // a column name reads empty.
    EXPECT_EQ(GetLong(d, "ColumnWidth", {Long(-1)}), 0);
    EXPECT_EQ(GetLong(d, "ColumnWidth", {Long(10)}), 0);
    EXPECT_EQ(Call(d, "ColumnWidth", DISPATCH_PROPERTYPUT, {Long(10), Long(50)}), S_OK);
    EXPECT_EQ(Call(d, "ColumnWidth", DISPATCH_PROPERTYPUT, {Long(1), Long(50)}), S_OK);
    EXPECT_EQ(GetLong(d, "ColumnWidth", {Long(1)}), 50);
    EXPECT_EQ(Call(d, "ColumnWidth", DISPATCH_PROPERTYPUT, {Long(1), Long(-5)}), E_INVALIDARG);
    VARIANT name;
    EXPECT_EQ(Call(d, "ColumnName", DISPATCH_PROPERTYGET, {Long(2)}, &name), S_OK);
    EXPECT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(name.bstrVal.str(), "");
    // Without a result set the key reads FALSE.
    EXPECT_EQ(GetLong(d, "Key", {Long(0)}), 0);
    // The control is gone: the automation object answers, without it.
    ComPtr<IDispatch> keep(d);
    // The ComPtr keeps the automation object alive after the control is destroyed, and its calls
    // then fail with E_UNEXPECTED.
    f.ctrl.reset();
    VARIANT r;
    EXPECT_EQ(Call(keep.get(), "ColumnCount", DISPATCH_PROPERTYGET, {}, &r), E_UNEXPECTED);
}

TEST(SheetDispatch, FontsAndTheColumnHeaderHeight) {
    SheetFixture f;
    IDispatch* d = f.ctrl->GetIDispatch();
    VARIANT font;
    ASSERT_EQ(Call(d, "CellFont", DISPATCH_PROPERTYGET, {}, &font), S_OK);
    ASSERT_EQ(font.vt, VT_DISPATCH);
    VARIANT face, bold;
    EXPECT_EQ(Call(font.pdispVal, "Name", DISPATCH_PROPERTYGET, {}, &face), S_OK);
    EXPECT_EQ(face.bstrVal.str(), "ＭＳ Ｐゴシック");
    // The default cell font is 12 pixels high.
    EXPECT_EQ(f.ctrl->CellLogFont().lfHeight, -12);
    VARIANT focus;
    Call(d, "GuideFocusFont", DISPATCH_PROPERTYGET, {}, &focus);
    Call(focus.pdispVal, "Bold", DISPATCH_PROPERTYGET, {}, &bold);
    EXPECT_EQ(bold.boolVal, VARIANT_TRUE);

    // Font sets all three, the focus font bold, and the header 1.5 times the
    // cell font's height.
    VARIANT size;
    size.vt = VT_R8;
    size.dblVal = 15;
    // Setting the Size of the font object and passing that same object to Font gives 15 points,
    // which come back as an lfHeight of -20. The column header becomes 1.5 × 20 = 30.
    EXPECT_EQ(Call(font.pdispVal, "Size", DISPATCH_PROPERTYPUT, {size}), S_OK);
    EXPECT_EQ(Call(d, "Font", DISPATCH_PROPERTYPUT, {font}), S_OK);
    EXPECT_EQ(f.ctrl->CellLogFont().lfHeight, -20);
    EXPECT_EQ(GetLong(d, "ColGuideHeight"), 30);
    VARIANT focus2, bold2;
    Call(d, "GuideFocusFont", DISPATCH_PROPERTYGET, {}, &focus2);
    Call(focus2.pdispVal, "Bold", DISPATCH_PROPERTYGET, {}, &bold2);
    EXPECT_EQ(bold2.boolVal, VARIANT_TRUE);
    // A null font is the persisted default.
    VARIANT none;
    // A default-constructed VARIANT put to CellFont brings the height back to the default -12.
    EXPECT_EQ(Call(d, "CellFont", DISPATCH_PROPERTYPUT, {none}), S_OK);
    EXPECT_EQ(f.ctrl->CellLogFont().lfHeight, -12);
}

TEST(SheetDispatch, EventsReachLateBoundSinksAndThePropertyBagKeepsFlags) {
    // The sink answers QueryInterface for the events dispinterface and logs each Invoke as the
    // dispid followed by its arguments.
    struct Sink : ComImpl<IDispatch> {
        std::vector<std::string> calls;
        bool QueryExtraInterface(REFIID riid, void** ppv) override {
            if (riid != sheet::DIID__DVantorSheetEvents) return false;
            *ppv = static_cast<IDispatch*>(this);
            return true;
        }
        HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
            return E_NOTIMPL;
        }
        HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                       UINT*) override {
            std::string s = std::to_string(id);
            // rgvarg holds the arguments last first, so counting i down from cArgs - 1 writes them
            // in call order; "1 3 4" is dispid 1 with column 3 and row 4.
            for (UINT i = p->cArgs; i-- > 0;) s += " " + std::to_string(p->rgvarg[i].lVal);
            calls.push_back(s);
            return S_OK;
        }
    };
    SheetFixture f;
    auto sink = MakeComObject<Sink>();
    ComPtr<IConnectionPointContainer> cpc;
    ASSERT_EQ(
        f.ctrl->GetIDispatch()->QueryInterface(IConnectionPointContainer::kIid, cpc.put_void()),
        S_OK);
    ComPtr<IConnectionPoint> cp;
    ASSERT_EQ(cpc->FindConnectionPoint(sheet::DIID__DVantorSheetEvents, cp.put()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(cp->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
    // A caret move fires dispid 1 and a grid-made count change fires dispid 2. The fixture's own
    // event log sees the same two.
    f.ctrl->SetCurrentPos(3, 4);
    f.ctrl->ChangeRecordCount(12, TRUE);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"1 3 4", "2 12"}));
    EXPECT_EQ(f.events.log, (std::vector<std::string>{"caret 3,4", "records 12"}));
    cp->Unadvise(cookie);

    // ColSelectFlag FALSE survives a save and load into a new control, RowSelectFlag keeps its
    // default TRUE, and OnResetState brings the default back.
    sheet::CPropertyBag bag;
    f.ctrl->SetColSelectFlag(FALSE);
    f.ctrl->DoPropExchange(bag, false);
    CVantorSheetCtrl other;
    other.DoPropExchange(bag, true);
    EXPECT_FALSE(other.GetColSelectFlag());
    EXPECT_TRUE(other.GetRowSelectFlag());
    other.OnResetState();
    EXPECT_TRUE(other.GetColSelectFlag());
}

// -- the host's sequence on a result from SQLite ----------------------------

TEST(SheetHost, ShowsAResultFromSqlite) {
    SheetFixture f;
    f.Staff(8);
    LONG ok = 0;
    (void)ok;
    // The result's current record 2 and column 1 are set before Show, which moves the caret there,
    // to column 1 and row 2.
    f.result->put_CurrentRecord(2);
    f.result->put_CurrentColumn(1);
    BOOL b = FALSE;
    // Initialize fires one caret event at 0,0 and leaves no columns; columns appear only after
    // SetCommandName and SetColumnInfo.
    EXPECT_EQ(f.ctrl->Initialize(), S_OK);
    EXPECT_EQ(f.events.log, std::vector<std::string>{"caret 0,0"});
    EXPECT_EQ(f.ctrl->GetColumnCount(), 0);
    f.ctrl->SetCommandName("Main");
    EXPECT_EQ(f.ctrl->SetColumnInfo(), S_OK);
    ASSERT_EQ(f.ctrl->GetColumnCount(), 4);
    EXPECT_EQ(f.ctrl->Items()[1]->GetItemName(), "NAME");
    EXPECT_EQ(f.ctrl->Items()[3]->GetDataType(), TYPE_NUM);
    EXPECT_EQ(f.ctrl->SetRecordCount(0, &b), S_OK);
    EXPECT_EQ(f.ctrl->SetRecordCount(8, &b), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(f.ctrl->GetRowCount(), 8);
    EXPECT_EQ(f.ctrl->Show(TRUE), S_OK);
    // Growth fires no record event; showing moves to the current cell.
    EXPECT_EQ(f.events.log, (std::vector<std::string>{"caret 0,0", "caret 1,2"}));
    LONG col = -1, row = -1;
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(1, 2));
    BSTR text;
    EXPECT_EQ(f.ctrl->GetCurrentText(&text), S_OK);
    EXPECT_EQ(text.str(), "ｻﾄｳ ｼﾞﾛｳ");
    EXPECT_EQ(f.ctrl->PopupCell().GetText(), "ｻﾄｳ ｼﾞﾛｳ");

    // A full invalidate and paint; PaintedTexts holds every text drawn, row-header numbers and
    // column names included.
    f.ctrl->Invalidate();
    f.ctrl->UpdateWindow();
    const auto texts = f.PaintedTexts();
    for (const char* t : {"山田太郎", "すずき", "NAME", "1", "2", "1234567"})
        EXPECT_TRUE(Has(texts, t)) << t << " " << ::testing::PrintToString(texts);

    // Hidden and shown again: the caret comes back without an event.
    f.ctrl->SetCurrentPos(2, 5);
    // Hiding writes the caret's row back to the result as its current record.
    f.ctrl->Show(FALSE);
    LONG cur = -1;
    f.result->get_CurrentRecord(&cur);
    EXPECT_EQ(cur, 5);
    f.events.log.clear();
    f.ctrl->Show(TRUE);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(2, 5));
    EXPECT_TRUE(f.events.log.empty());

    // A current cell the grid does not have is not moved to.
    f.ctrl->Show(FALSE);
    // Record 50 is past the 8 rows, so the caret stays at (2, 5).
    f.result->put_CurrentRecord(50);
    f.ctrl->Show(TRUE);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(2, 5));

    // Initialize on a filled grid empties it.
    f.events.log.clear();
    // Initialize on a filled grid drops every row and column and fires the caret event at 0,0
    // once.
    f.ctrl->Initialize();
    EXPECT_EQ(f.ctrl->GetRowCount(), 0);
    EXPECT_EQ(f.ctrl->GetColumnCount(), 0);
    EXPECT_EQ(f.events.log, std::vector<std::string>{"caret 0,0"});
}

TEST(SheetHost, RecordCountChanges) {
    SheetFixture f;
    f.Staff(40);
    f.ShowResult();
    BOOL ok = FALSE;
    // The same count repaints only the popup cell; the record event is never
    // fired by the host's count.
    const int paints = f.host->PaintCount();
    // The same count of 40 leaves only the popup cell's rectangle pending. No paint happens during
    // the call.
    EXPECT_EQ(f.ctrl->SetRecordCount(40, &ok), S_OK);
    CRect popup;
    ASSERT_TRUE(f.ctrl->PopupCell().GetRect(popup));
    EXPECT_TRUE(f.host->Pending().Covers(popup));
    EXPECT_FALSE(f.host->Pending().Contains(CPoint(popup.right + 5, popup.bottom + 5)));
    EXPECT_EQ(f.host->PaintCount(), paints);
    // Shrinking and growing again.
    EXPECT_EQ(f.ctrl->SetRecordCount(3, &ok), S_OK);
    EXPECT_EQ(f.ctrl->GetRowCount(), 3);
    EXPECT_EQ(f.ctrl->SetRecordCount(40, &ok), S_OK);
    EXPECT_EQ(f.ctrl->GetRowCount(), 40);
    // A count of 1 also redraws every column.
    f.ctrl->SetRecordCount(1, &ok);
    f.ctrl->UpdateWindow();
    f.host->Validate(nullptr);
    f.ctrl->SetRecordCount(1, &ok);
    EXPECT_TRUE(f.host->Pending().Contains(CPoint(100, 5)));
    EXPECT_TRUE(f.events.log.empty());
    // A negative count is refused. SetRecordCount fires no record event, unlike ChangeRecordCount.
    EXPECT_EQ(f.ctrl->SetRecordCount(-1, &ok), E_INVALIDARG);
    // The grid's own change fires the event.
    f.ctrl->ChangeRecordCount(5, TRUE);
    EXPECT_EQ(f.events.log, std::vector<std::string>{"records 5"});
}

TEST(SheetHost, GrowthFromNothingRepaintsTheCaretRecordAndFitsAtMostThirtyRecords) {
    SheetFixture f(CRect(0, 0, 800, 400));
    testsupport::SqliteDb& db = f.db;
    db.Exec("CREATE TABLE T(A TEXT);");
    // Row i = 40 holds the wide value, so in the result it is record 39.
    db.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "INSERT INTO T SELECT CASE WHEN i = 40 THEN 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwww' ELSE 'x' "
        "END FROM n;");
    f.result = sheettest::ResultFromQuery(db, "SELECT A FROM T", {{"A", 1, 40, 1}});
    f.data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(f.result.get()));
    f.ctrl->SetVantorDataSite(f.data->Dispatch());
    BOOL ok = FALSE;
    f.ctrl->Initialize();
    f.ctrl->SetColumnInfo();
    // Starting from zero records, painted and validated, so the pending region afterwards holds
    // only what the growth invalidates.
    f.ctrl->SetRecordCount(0, &ok);
    f.ctrl->UpdateWindow();
    f.host->Validate(nullptr);
    const int before = f.ctrl->GetColumnWidth(0);
    // Growing from 0 to 100 measures only records 0 to 29, so record 39 leaves the width as it
    // was, and the caret cell (0, 0) is pending.
    f.ctrl->SetRecordCount(100, &ok);
    // The wide value is record 39: only records 0 to 29 are measured.
    EXPECT_EQ(f.ctrl->GetColumnWidth(0), before);
    EXPECT_TRUE(f.host->Pending().Covers(f.ctrl->CellArea().GetCellRect(CSsPos(0, 0))));
    // Growing from 30 measures the new records.
    f.ctrl->SetRecordCount(0, &ok);
    f.ctrl->SetRecordCount(30, &ok);
    f.ctrl->SetRecordCount(100, &ok);
    EXPECT_GT(f.ctrl->GetColumnWidth(0), before);
}

// -- saved widths -------------------------------------------------------

TEST(SheetWidths, SavedWidthsMatchByColumnIdOnAShortenedResult) {
    SheetFixture f;
    coretest::CommandFixture cmd(DB_ORACLE);
    cmd.Table("S", "STAFF", {"ID", "NAME", "KANA"});
    for (const char* c : {"ID", "NAME", "KANA"}) cmd.Item("S", "STAFF", c);
    cmd.WithDataObject();
    ULONG ids[3];
    for (int i = 0; i < 3; ++i) cmd.ItemAt(i)->get_ID(&ids[i]);
    cmd.ItemAt(0)->put_ColumnWidth(40);
    // A width of -1 means no saved width; releasing writes -1 to every item below.
    cmd.ItemAt(1)->put_ColumnWidth(-1);
    cmd.ItemAt(2)->put_ColumnWidth(150);
    cmd.ItemAt(2)->put_Ketakugiri(1);
    cmd.cmd->put_FixedCellCount(1);
    // A policy left NAME out of the result.
    sheettest::FillStaff(f.db, 5);
    // The result leaves NAME out, so grid column 1 shows command item 2. Each column is matched by
    // the item ID given here, not by position, which is why KANA gets 150 and the Ketakugiri flag.
    f.result = sheettest::ResultFromQuery(f.db, "SELECT ID, KANA FROM STAFF",
                                          {{"ID", 2, 10, ids[0]}, {"KANA", 1, 20, ids[2]}});
    f.data = cmd.data;
    f.data->m_CommandFile = ComPtr<IDispatch>(static_cast<IDispatch*>(cmd.file.get()));
    f.data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(f.result.get()));
    f.ctrl->SetVantorDataSite(f.data->Dispatch());
    f.ShowResult("Main");
    EXPECT_EQ(f.ctrl->GetColumnCount(), 2);
    EXPECT_EQ(f.ctrl->GetColumnWidth(0), 40);
    EXPECT_EQ(f.ctrl->GetColumnWidth(1), 150);
    EXPECT_TRUE(f.ctrl->Items()[1]->GetKetakugiri());
    EXPECT_EQ(f.ctrl->GetFixedCellCount(), 1);
    EXPECT_TRUE(f.ctrl->HasSavedWidths());

    // Saving writes each grid column's width to the command column it shows.
    f.ctrl->SetColumnWidth(1, 99);
    // The save writes grid column 1's width of 99 to item 2. Item 1 has no grid column and stays
    // -1.
    f.ctrl->SendMessage(WM_COMMAND, sheet::kCmdSaveWidths, 0);
    SHORT w = 0;
    cmd.ItemAt(2)->get_ColumnWidth(&w);
    EXPECT_EQ(w, 99);
    cmd.ItemAt(1)->get_ColumnWidth(&w);
    EXPECT_EQ(w, -1);
    // Not a command: nothing.
    EXPECT_EQ(f.ctrl->SaveColumnWidth(f.data->Dispatch()), S_OK);
    // Releasing clears every saved width.
    f.ctrl->SendMessage(WM_COMMAND, sheet::kCmdReleaseWidths, 0);
    cmd.ItemAt(0)->get_ColumnWidth(&w);
    EXPECT_EQ(w, -1);
    EXPECT_FALSE(f.ctrl->HasSavedWidths());
}

// -- repainting by difference ----------------------------------------------

TEST(SheetCaret, MovingRepaintsOnlyWhatChanged) {
    SheetFixture f(CRect(0, 0, 400, 300));
    f.Staff(20);
    f.ShowResult();
    const CSsCellArea& area = f.ctrl->CellArea();
    const int paints = f.host->PaintCount();
    // To the caret cell: no event, no paint.
    f.ctrl->SetCurrentPos(0, 0);
    EXPECT_EQ(f.host->PaintCount(), paints);
    EXPECT_TRUE(f.events.log.empty());

    // One cell right: both cells and the two column headers.
    f.ctrl->SetCurrentPos(1, 0);
    ui::Region want;
    want.Union(area.GetCellRect(CSsPos(0, 0)));
    want.Union(area.GetCellRect(CSsPos(1, 0)));
    CRect h;
    f.ctrl->ColumnGuide().GetRangeRect(h, 0, 0);
    want.Union(h);
    f.ctrl->ColumnGuide().GetRangeRect(h, 1, 1);
    want.Union(h);
    EXPECT_TRUE(f.host->LastPaintRegion().SameAs(want));
    EXPECT_EQ(f.events.log, std::vector<std::string>{"caret 1,0"});
    LONG cur = -1;
    f.result->get_CurrentColumn(&cur);
    EXPECT_EQ(cur, 1);

    // Keeping the selection: only the popup boxes of the two caret cells
    // (the box is still on (1, 0): selecting paints nothing).
    ASSERT_TRUE(f.ctrl->SelectCell(0, 0, 2, 2));
    f.ctrl->UpdateWindow();
    EXPECT_EQ(f.ctrl->MoveCaret(CSsPos(1, 1), TRUE, TRUE), S_OK);
    ui::Region keep;
    keep.Union(area.GetCellRect(CSsPos(1, 0)));
    keep.Union(area.GetCellRect(CSsPos(1, 1)));
    EXPECT_TRUE(f.host->LastPaintRegion().SameAs(keep))
        << ::testing::PrintToString(f.host->LastPaintRegion().Rects());
}

// An in-place editor that writes what the grid asks of it into a log.
struct LoggingEditor : sheet::InPlaceEditor {
    std::vector<std::string>* log;
    explicit LoggingEditor(std::vector<std::string>* l) : log(l) {}
    BOOL Create(CWnd*, UINT id, const CRect&, const std::string& text, COLORREF, const LOGFONT&,
                DWORD styles, SHORT, const Choices& c) override {
        log->push_back("create " + std::to_string(id) + " " + text + " " + std::to_string(styles) +
                       " " + std::to_string(c.texts.size()));
        return TRUE;
    }
    void SetBkColor(COLORREF) override {}
    void SetSel(int, int) override {}
    void SetFocus() override {}
    void MoveWindow(const CRect& r, BOOL) override {
        log->push_back("move " + std::to_string(r.left) + "," + std::to_string(r.top));
    }
    void ShowWindow(int cmd) override { log->push_back("show " + std::to_string(cmd)); }
    BOOL HasWindow() const override { return TRUE; }
    void DestroyWindow() override { log->push_back("destroy"); }
};

TEST(SheetCaret, ScrollingOneRowMovesThePixelsAndTheEditor) {
    std::vector<std::string> log;
    // The factory is process-wide and the lambda captures log by reference, so it is reset to
    // nullptr at the end, before log is destroyed.
    sheet::SetEditorFactory([&log] { return std::make_unique<LoggingEditor>(&log); });
    // The height gives five whole rows below the 24-pixel header, plus 17.
    SheetFixture f(CRect(0, 0, 400, 24 + 5 * 20 + 17));
    f.Staff(30);
    f.ShowResult();
    // Styles by column type; a column with choices offers them.
    struct Case {
        int col;
        DWORD styles;
    } cases[] = {
        {0, sheet::kEditAutoVScroll | sheet::kEditRight | sheet::kEditAutoHScroll},
        {1, sheet::kEditAutoVScroll | sheet::kEditMultiLine | sheet::kEditWantReturn},
    };
    for (const Case& c : cases) {
        log.clear();
        f.ctrl->SetCurrentPos(c.col, 0);
        f.ctrl->InPlaceEdit();
        ASSERT_FALSE(log.empty());
        // Every editor is created with control id 2000. The style set depends on the column:
        // column 0 is right-aligned with horizontal auto-scroll, and column 1 is multi-line and
        // accepts Return.
        EXPECT_EQ(log.back().substr(0, 11), "create 2000");
        EXPECT_NE(log.back().find(" " + std::to_string(c.styles) + " "), std::string::npos)
            << log.back();
    }
    // In SQL mode 2 no editor opens.
    f.ctrl->SetSQLMode(2);
    log.clear();
    f.ctrl->InPlaceEdit();
    EXPECT_TRUE(log.empty());
    f.ctrl->SetSQLMode(0);

    // Row 4 is the last whole row in view.
    f.ctrl->SetCurrentPos(1, 4);
    f.ctrl->InPlaceEdit();
    f.ctrl->UpdateWindow();
    f.host->Validate(nullptr);
    log.clear();
    // Down one row from the last whole row: the content moves up 20.
    f.ctrl->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(f.ctrl->RowScroll().GetFirst(), 1);
    EXPECT_TRUE(Has(f.host->Log(), "scroll 0,-20 0,24 383,141")) << f.host->Log().back();
    EXPECT_LE(f.host->LastPaintRegion().Bounds().Height(), 20);
    const CRect moved = f.ctrl->CellArea().GetCellRect(CSsPos(1, 4));
    EXPECT_EQ(log,
              (std::vector<std::string>{"move " + std::to_string(moved.left) + ",84", "show 5"}));
    // The caret's row scrolled out: the editor hides.
    log.clear();
    // After five more lines the first shown row is 6, row 4 is out of view, and the editor is
    // hidden with SW_HIDE (0).
    for (int i = 0; i < 5; ++i) f.ctrl->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(log.back(), "show 0");
    // A jump of more than a page repaints the whole control.
    f.ctrl->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(f.host->LastPaintRegion().Covers(CRect(0, 0, 383, 141)));
    sheet::SetEditorFactory(nullptr);
}

// A horizontal scroll moves the open editor with its cell as a vertical one
// does (an editor left in place would stand over another column's cell), and
// hides it when its column leaves the screen.
TEST(SheetCaret, ScrollingSidewaysMovesTheEditorWithItsCell) {
    std::vector<std::string> log;
    sheet::SetEditorFactory([&log] { return std::make_unique<LoggingEditor>(&log); });
    // With columns 80 wide, 64 + 2 * 80 = 224 fits inside 250, so two of the four columns are in
    // view at once.
    SheetFixture f(CRect(0, 0, 250, 24 + 5 * 20 + 17));
    f.Staff(3);
    f.ShowResult();
    // Two columns in view at a time: the view can scroll twice.
    for (int c = 0; c < 4; ++c) f.ctrl->SetColumnWidth(c, 80);
    f.ctrl->SetCurrentPos(1, 0);
    f.ctrl->InPlaceEdit();
    const CRect before = f.ctrl->CellArea().GetCellRect(CSsPos(1, 0));
    log.clear();
    f.ctrl->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    ASSERT_EQ(f.ctrl->ColumnScroll().GetFirst(), 1);
    const CRect after = f.ctrl->CellArea().GetCellRect(CSsPos(1, 0));
    // With column 1 first shown, column 1 moves left by the 80 pixels of scrolled-out column 0,
    // and the editor follows to its new rectangle.
    EXPECT_LT(after.left, before.left);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "move " + std::to_string(after.left) + "," + std::to_string(after.top),
                       "show 5"}));
    log.clear();
    f.ctrl->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    ASSERT_EQ(f.ctrl->ColumnScroll().GetFirst(), 2);
    // With column 2 first shown, column 1 is scrolled out, so the editor only hides.
    EXPECT_EQ(log, std::vector<std::string>{"show 0"});
    sheet::SetEditorFactory(nullptr);
}

// -- keys and navigation --------------------------------------------------

TEST(SheetKeys, MovesOfTheKeysAndTheNavigationMethods) {
    // Five rows fit, so a page down moves 5 rows.
    SheetFixture f(CRect(0, 0, 400, 24 + 5 * 20 + 17));
    f.Staff(30);
    f.ShowResult();
    struct Case {
        const char* what;
        CSsPos from;
        UINT vk;
        BOOL shift, ctrl;
        // Direction decides where Enter goes: 2 down, 4 right, 0 nowhere. The other keys here move
        // the same way under the one direction of 2.
        SHORT direction;
        CSsPos to;
    } cases[] = {
        {"down", {1, 1}, VK_DOWN, 0, 0, 2, {1, 2}},
        {"home stays", {1, 1}, VK_HOME, 0, 0, 2, {1, 1}},
        {"end stays", {1, 1}, VK_END, 0, 0, 2, {1, 1}},
        {"tab right", {1, 1}, VK_TAB, 0, 0, 2, {2, 1}},
        {"shift tab left", {1, 1}, VK_TAB, 1, 0, 2, {0, 1}},
        {"enter down", {1, 1}, VK_RETURN, 0, 0, 2, {1, 2}},
        {"enter right", {1, 1}, VK_RETURN, 0, 0, 4, {2, 1}},
        {"enter none", {1, 1}, VK_RETURN, 0, 0, 0, {1, 1}},
        {"ctrl down", {1, 1}, VK_DOWN, 0, 1, 2, {1, 29}},
        {"ctrl left", {2, 3}, VK_LEFT, 0, 1, 2, {0, 3}},
        {"page down", {0, 0}, VK_NEXT, 0, 0, 2, {0, 5}},
        {"enter at the end stays", {3, 29}, VK_RETURN, 0, 0, 2, {3, 29}},
    };
    for (const Case& c : cases) {
        f.ctrl->SetDirection(c.direction);
        f.ctrl->SetCurrentPos(c.from.GetCol(), c.from.GetRow());
        EXPECT_TRUE(f.ctrl->MoveByKey(c.vk, c.shift, c.ctrl)) << c.what;
        LONG col, row;
        f.ctrl->GetCurrentPos(&col, &row);
        EXPECT_EQ(CSsPos(col, row), c.to) << c.what;
        // Every destination must be in view after the move, so a move that leaves the view scrolls
        // to it.
        EXPECT_TRUE(f.ctrl->CellArea().IsCellVisible(c.to)) << c.what;
    }
    EXPECT_FALSE(f.ctrl->MoveByKey('A', FALSE, FALSE));

    // SelectCell, GetSelectCell and IsMultiSelected.
    EXPECT_TRUE(f.ctrl->SelectCell(2, 5, 0, 1));
    LONG v[4];
    f.ctrl->GetSelectCell(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(std::vector<LONG>(v, v + 4), (std::vector<LONG>{0, 1, 2, 5}));
    EXPECT_TRUE(f.ctrl->IsMultiSelected());
    LONG col, row;
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(2, 5));
    // Row 30 is past the last row, so the call fails and the selection stays as it was.
    EXPECT_FALSE(f.ctrl->SelectCell(0, 0, 1, 30));
    f.ctrl->GetSelectCell(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(v[3], 5);

    BOOL ok = FALSE;
    f.ctrl->MoveToRecord(7, &ok);
    EXPECT_TRUE(ok);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(2, 7));
    // A record of -1 moves to row 0 and -4 to the last row, 29. Record 30 does not exist, so ok is
    // FALSE and the caret stays.
    f.ctrl->MoveToRecord(-1, &ok);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(CSsPos(col, row), CSsPos(2, 0));
    f.ctrl->MoveToRecord(-4, &ok);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(row, 29);
    // A record the grid does not have.
    f.ctrl->MoveToRecord(30, &ok);
    EXPECT_FALSE(ok);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(row, 29);
    EXPECT_EQ(f.ctrl->SetCurrentPos(0, 30), E_INVALIDARG);
    f.ctrl->MoveToLastItem(&ok);
    f.ctrl->GetCurrentPos(&col, &row);
    EXPECT_EQ(col, 3);

    // SelectAll selects the corner box and every cell, 0,0 to 3,29, and marks each column header
    // as wholly selected.
    f.ctrl->SelectAll(&ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(f.ctrl->CornerBox().IsSelected());
    f.ctrl->GetSelectCell(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(std::vector<LONG>(v, v + 4), (std::vector<LONG>{0, 0, 3, 29}));
    EXPECT_EQ(f.ctrl->ColumnHeaderSelection().GetState(2), CSsGuideSelList::kWhole);

    // Without a data site the record moves answer TRUE; with an empty result
    // the record moves answer FALSE.
    SheetFixture bare;
    bare.ctrl->MoveToRecord(3, &ok);
    EXPECT_TRUE(ok);
    bare.ctrl->MoveToNextRecord(&ok);
    EXPECT_FALSE(ok);
}

// -- painting suspended ---------------------------------------------------

TEST(SheetUpdateFlag, SuspendedPaintsNothingUntilResumedFromAnotherThread) {
    SheetFixture f;
    f.Staff(5);
    f.ShowResult();
    // While the flag is FALSE, a paint draws no text.
    f.ctrl->SetUpdateFlag(FALSE);
    f.ctrl->Invalidate();
    f.ctrl->UpdateWindow();
    EXPECT_TRUE(f.PaintedTexts().empty());
    EXPECT_FALSE(f.ctrl->GetUpdateFlag());
    // Resuming from another thread works through a posted message. Nothing is painted until the
    // main thread dispatches it, which takes at least one message.
    std::thread([&] { f.ctrl->SetUpdateFlag(TRUE); }).join();
    EXPECT_GE(ui::DispatchPostedMessages(), 1);
    EXPECT_TRUE(Has(f.PaintedTexts(), "山田太郎"));
}

TEST(SheetUpdateFlag, FlagFlippedByAWorkerWhilePainting) {
    SheetFixture f;
    f.Staff(50);
    f.ShowResult();
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // The worker flips the flag while the main thread paints and dispatches 200 times, and it
        // ends on TRUE. The final paint must then draw the texts again.
        for (int i = 0; !stop; ++i) f.ctrl->SetUpdateFlag(i % 2 == 0);
        f.ctrl->SetUpdateFlag(TRUE);
    });
    for (int i = 0; i < 200; ++i) {
        f.ctrl->Invalidate();
        f.ctrl->UpdateWindow();
        ui::DispatchPostedMessages();
    }
    stop = true;
    worker.join();
    ui::DispatchPostedMessages();
    f.ctrl->Invalidate();
    f.ctrl->UpdateWindow();
    EXPECT_TRUE(Has(f.PaintedTexts(), "すずき"));
}

// A fetch grows the grid at every notice. Growing never paints before the
// event loop's next pass (a paint forced at each notice held the
// user-interface thread for the whole fetch); the new records on screen are
// waiting to be painted, and the header band only when a width changed.
TEST(SheetGrowth, GrowingLeavesThePaintToTheEventLoop) {
    struct Case {
        const char* what;
        SHORT adjustType;
        const char* name;  // the new records' NAME
        bool widthChanges;
    };
    const Case cases[] = {
        {"declared lengths", 0, "w", false},
        {"values, same width", 1, "w", false},
        {"values, a wider value", 1, "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetFixture f(CRect(0, 0, 600, 400));
        f.Staff(1);
        f.ctrl->SetAdjustColumnWidthType(c.adjustType);
        f.ShowResult();
        f.host->Validate(nullptr);
        const int paints = f.host->PaintCount();
        const int before = f.ctrl->GetColumnWidth(1);
        for (int i = 0; i < 3; ++i) {
            // A record is its NUL-terminated fields: ID, NAME, KANA and a number. Each '\0' is
            // appended as a char, so it stays in the string and its size.
            const std::string row =
                std::to_string(i + 2) + '\0' + c.name + '\0' + "k" + '\0' + "1" + '\0';
            LONG n = 0;
            f.result->AddRecord(row.data(), static_cast<ULONG>(row.size()), &n);
            // The grow message carries the new record count, and the row count must follow it at
            // every notice.
            f.ctrl->SendMessage(sheet::kGrowMessage, static_cast<WPARAM>(n), 0);
            ASSERT_EQ(f.ctrl->GetRowCount(), n);
        }
        // No notice paints. The new record 3's cell is pending, and cell (1, 0) is pending only
        // when NAME's width changed. Declared lengths, type 0, never change the width, even for a
        // wide value.
        EXPECT_EQ(f.host->PaintCount(), paints);
        EXPECT_TRUE(f.host->Pending().Covers(f.ctrl->CellArea().GetCellRect(CSsPos(0, 3))));
        EXPECT_EQ(f.ctrl->GetColumnWidth(1) != before, c.widthChanges);
        // A changed width repaints the first record's cells too.
        EXPECT_EQ(f.host->Pending().Covers(f.ctrl->CellArea().GetCellRect(CSsPos(1, 0))),
                  c.widthChanges);
        // The event loop's next paint then handles every pending region in a single paint.
        f.ctrl->UpdateWindow();
        EXPECT_EQ(f.host->PaintCount(), paints + 1);
    }
}

TEST(SheetGrowth, AWorkerAppendsWhileTheGridGrowsAndPaints) {
    SheetFixture f;
    f.Staff(1);
    f.ShowResult();
    constexpr int kRows = 2000;
    std::thread worker([&] {
        for (int i = 0; i < kRows; ++i) {
            // Each worker record is one field set with IDs 0 to 1999; AddRecord is called on the
            // worker thread while the main thread reads the count.
            const std::string row = std::to_string(i) + '\0' + "w" + '\0' + "k" + '\0' + "1" + '\0';
            LONG n = 0;
            f.result->AddRecord(row.data(), static_cast<ULONG>(row.size()), &n);
        }
    });
    LONG n = 0;
    BOOL ok;
    // Polls the result's record count and grows the grid to it, painting each time, until all 2001
    // records (1 staff plus 2000) are in.
    do {
        f.result->GetRecordNum(&n);
        f.ctrl->SetRecordCount(n, &ok);
        f.ctrl->UpdateWindow();
    } while (n < kRows + 1);
    worker.join();
    EXPECT_EQ(f.ctrl->GetRowCount(), kRows + 1);
    BOOL last = FALSE;
    f.ctrl->MoveToLastRecord(&last);
    f.ctrl->Invalidate();
    f.ctrl->UpdateWindow();
    // Row headers number rows from 1, so the last row shows "2001". No worker ID reaches that
    // value, so the text comes from the row header.
    EXPECT_TRUE(Has(f.PaintedTexts(), std::to_string(kRows + 1)))
        << ::testing::PrintToString(f.PaintedTexts());
}

}  // namespace
