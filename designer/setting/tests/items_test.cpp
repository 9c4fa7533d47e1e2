// Adding, moving and removing items over the real command model, with their
// questions; item i stays command column i throughout.
#include <gtest/gtest.h>

#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "designer/dragdrop/blocks.h"
#include "designer/setting/messagedlg.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "fixture.h"
#include "testsupport/testing.h"
#include "ui/dragdrop.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace {

using designer::CMessageDlg;
using designer::ColumnDragBlock;
using designer::CQueryWnd;
using settingtest::kChar;
using settingtest::kNumber;
using settingtest::kRaw;
using settingtest::SettingRig;
using Names = std::vector<std::string>;

// Items and command columns index for index.
void ExpectInStep(SettingRig& rig) {
    LONG n = 0;
    // FALSE counts every command column, so this checks that the window has one item, and one
    // entry in Items(), for each column.
    rig.command->GetColumnNum(FALSE, &n);
    EXPECT_EQ(rig.wnd->ItemCount(), n);
    EXPECT_EQ(rig.wnd->Items().GetSize(), n);
}

std::string Message(UINT id) {
    // Expected texts are taken from the same resource lookup the window uses rather than written
    // out, so they follow the resources.
    return designer::ControlString(id);
}

// X is already an item; A, BIN and C are then inserted at position 0. BIN has the raw type, so one
// box names it and it is skipped, while A and C land before X, giving A C X.
TEST(AddColumns, UnsupportedTypeBetweenTwoIsDroppedOnce) {
    SettingRig rig;
    rig.AddTable("EMP", {{"A", kChar}, {"BIN", kRaw}, {"C", kNumber}, {"X", kChar}});
    ASSERT_TRUE(rig.Add("EMP", {"X"}));
    rig.TakeBoxes();
    ColumnDragBlock block = rig.Block("EMP", {"A", "BIN", "C"});
    // Block makes every record kChar, so the dropped types are set by hand to match the catalog;
    // only the record's type decides that BIN is refused.
    block.columns[1].type = kRaw;
    block.columns[2].type = kNumber;
    ASSERT_TRUE(rig.wnd->AddColumns(0, &block, TRUE, TRUE));
    EXPECT_EQ(rig.TakeBoxes(), Names{"列 'BIN' は扱えない型（raw）です。"});
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "C", "X"}));
    // AddColumns edits the block it was given in place, taking it from three records to two.
    ASSERT_EQ(block.columns.size(), 2u);  // the caller's block lost it too
    ExpectInStep(rig);
    // The catalog's explanation names the item; a number gets IME 1.
    SHORT ime = 0;
    // After BIN is dropped, command column 1 is C, the kNumber column.
    rig.Column(1)->get_IME(&ime);
    EXPECT_EQ(ime, 1);
}

TEST(AddColumns, NameTooLongIsDropped) {
    SettingRig rig;
    const std::string longName(131, 'N');  // Oracle names hold 130 bytes
    rig.AddTable("EMP", {{"A", kChar}, {longName, kChar}});
    // The long name comes first, so refusing it must not stop A from being added after it.
    ColumnDragBlock block = rig.Block("EMP", {longName, "A"});
    ASSERT_TRUE(rig.wnd->AddColumns(0, &block, TRUE, TRUE));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsColumnNameTooLong)});
    EXPECT_EQ(rig.CommandNames(), Names{"A"});
}

// Columns of a table not joined to the first item's table.
class Unjoined : public ::testing::TestWithParam<int> {};

// E is added first, so EMP is the first item's table, and DEPT has no join to it. One question
// covers both DEPT columns: answering yes adds D1 and D2 and Add returns true, while answering no
// adds neither and Add returns false.
TEST_P(Unjoined, AskedOnceForTheCall) {
    SettingRig rig;
    rig.AddTable("EMP", {{"E", kChar}});
    rig.AddTable("DEPT", {{"D1", kChar}, {"D2", kChar}});
    ASSERT_TRUE(rig.Add("EMP", {"E"}));
    rig.TakeBoxes();
    rig.boxes->Answer(GetParam());
    EXPECT_EQ(rig.Add("DEPT", {"D1", "D2"}), GetParam() == IDYES);
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsUnjoinedTableColumns)});
    EXPECT_EQ(rig.boxes->Unexpected(), 0);
    EXPECT_EQ(rig.CommandNames(), GetParam() == IDYES ? (Names{"E", "D1", "D2"}) : Names{"E"});
    ExpectInStep(rig);
}

// Runs the test once answering IDYES and once answering IDNO.
INSTANTIATE_TEST_SUITE_P(Answers, Unjoined, ::testing::Values(IDYES, IDNO));

// A is the first item and has Distinct set. Inserting B at position 0 moves A off the first place,
// so the window shows the distinct-first-only box and clears A's Distinct, leaving B A.
TEST(AddColumns, BeforeADistinctFirstItemClearsIt) {
    SettingRig rig;
    rig.AddTable("EMP", {{"A", kChar}, {"B", kChar}});
    ASSERT_TRUE(rig.Add("EMP", {"A"}));
    ComPtr<IDispatch> made;
    rig.Column(0)->GetSetting(made.put());
    auto setting = made.As<IColumnSetting>();
    setting->put_Distinct(1);
    rig.TakeBoxes();
    ColumnDragBlock block = rig.Block("EMP", {"B"});
    ASSERT_TRUE(rig.wnd->AddColumns(0, &block, TRUE, TRUE));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsDistinctFirstOnly)});
    LONG distinct = 1;
    setting->get_Distinct(&distinct);
    EXPECT_EQ(distinct, 0);
    EXPECT_EQ(rig.CommandNames(), (Names{"B", "A"}));
}

// Uses 1002 catalog columns with a limit of 1000. After 999 items are shown, the three new ones
// are checked one by one: C999 fits, and C1000 hits the limit with one box. Add still returns true
// because something was added, leaving 1000 items. With the window full, C0 is refused at once and
// Add returns false.
TEST(AddColumns, LimitReachedKeepsWhatWasAdded) {
    SettingRig rig(CSize(400, 200));
    std::vector<settingtest::CatalogColumn> catalog;
    for (int i = 0; i < 1002; ++i) catalog.push_back({"C" + std::to_string(i), kChar});
    rig.AddTable("EMP", catalog);
    // 999 columns of a stored command, shown without checks.
    ColumnDragBlock stored;
    for (int i = 0; i < 999; ++i) {
        ComPtr<IDispatch> made;
        rig.command->CreateColumn(made.put());
        auto column = made.As<IColumnInfo>();
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR("EMP"));
        column->put_ColumnName(BSTR("C" + std::to_string(i)));
        LONG index = -1;
        // The columns are put straight into the command model, so the later AddColumns call with
        // both checks off only builds display items for columns that already exist.
        rig.command->AddColumn(-1, column.get(), TRUE, &index);
        stored.columns.push_back(rig.Record("EMP", "C" + std::to_string(i)));
    }
    // With both flags off the 999 items go in without any box, even though they are near the
    // limit.
    ASSERT_TRUE(rig.wnd->AddColumns(0, &stored, FALSE, FALSE));
    ASSERT_EQ(rig.wnd->ItemCount(), 999);
    EXPECT_TRUE(rig.TakeBoxes().empty());
    EXPECT_TRUE(rig.Add("EMP", {"C999", "C1000", "C1001"}));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsTooManyItems)});
    EXPECT_EQ(rig.wnd->ItemCount(), 1000);
    ExpectInStep(rig);
    // Full: the next one is refused at once.
    EXPECT_FALSE(rig.Add("EMP", {"C0"}));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsTooManyItems)});
}

// The fresh window never had SetMaxItemsForDB called, so its limit is 0. Its first record is
// refused with the too-many-items box, and the command gets nothing.
TEST(AddColumns, BeforeConnectingTheLimitIsZero) {
    SettingRig rig;
    rig.AddTable("EMP", {{"A", kChar}});
    designer::CQueryWnd fresh(rig.ctrl.get());
    ASSERT_TRUE(fresh.Create(CQueryWnd::kStyle, CRect(0, 0, 300, 200), rig.parent.get(), 7));
    ColumnDragBlock block = rig.Block("EMP", {"A"});
    EXPECT_FALSE(fresh.AddColumns(0, &block, TRUE, TRUE));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsTooManyItems)});
    EXPECT_TRUE(rig.CommandNames().empty());
}

struct LimitCase {
    DB_KIND kind;
    SERVEROS_KIND os;
    int limit;
};

TEST(SetMaxItemsForDB, ByKindAndServer) {
    // Expected limits: 1000 for Oracle and SQL Server, 500 for NEC on ACOS6, 127 for NEC on AVX or
    // NT. The DB_NONE case expects 127 because the NEC/NT case before it left the limit there.
    const LimitCase cases[] = {
        {DB_ORACLE, SV_NONE, 1000}, {DB_SQLSERVER, SV_NONE, 1000}, {DB_NEC, SV_ACOS6, 500},
        {DB_NEC, SV_AVX, 127},      {DB_NEC, SV_NT, 127},          {DB_NONE, SV_NONE, 127},
    };
    SettingRig rig;
    // Each case runs after the one before: an unknown kind keeps the limit.
    for (const LimitCase& c : cases) {
        rig.data->m_DBKind = c.kind;
        rig.data->m_ServerOS = c.os;
        rig.wnd->SetMaxItemsForDB();
        EXPECT_EQ(rig.wnd->ItemLimit(), c.limit) << c.kind << "/" << c.os;
    }
}

// GONE is not in the catalog. A is added, then GONE raises its box and the adding stops, so C is
// never added even though the catalog has it. AddColumns still returns true.
TEST(AddColumns, ColumnMissingFromCatalogTakesItsItemOutAgain) {
    SettingRig rig;
    rig.AddTable("EMP", {{"A", kChar}, {"C", kChar}});
    ColumnDragBlock block = rig.Block("EMP", {"A", "GONE", "C"});
    EXPECT_TRUE(rig.wnd->AddColumns(0, &block, TRUE, TRUE));
    EXPECT_EQ(
        rig.TakeBoxes(),
        Names{"列 'GONE' がデータベースに見つからないため、設定ウィンドウに設定できません。"});
    // The adding ends there, and items and columns stay in step.
    EXPECT_EQ(rig.CommandNames(), Names{"A"});
    ExpectInStep(rig);
}

// The control first empties the window while no command is current, so DeleteAllItems(FALSE)
// returns false and the command keeps A and B. Showing them again with both flags off, at the
// current item count, must add display items only and no duplicate columns.
TEST(AddColumns, ShowingAStoredCommandAddsOnlyDisplayRecords) {
    SettingRig rig;
    rig.AddTable("EMP", {{"A", kChar}, {"B", kChar}});
    ASSERT_TRUE(rig.Add("EMP", {"A", "B"}));
    // The control empties the window (no current command) and shows the
    // command again.
    ColumnDragBlock block = rig.Block("EMP", {"A", "B"});
    rig.ctrl->SetCommandInfoPtr(nullptr);
    EXPECT_FALSE(rig.wnd->DeleteAllItems(FALSE));
    rig.ctrl->SetCommandInfoPtr(rig.command.get());
    EXPECT_TRUE(rig.wnd->AddColumns(rig.wnd->ItemCount(), &block, FALSE, FALSE));
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "B"}));
    ExpectInStep(rig);
}

// -- moving --

ColumnDragBlock BlockOf(SettingRig& rig, const std::vector<int>& items) {
    // Records are built from the command's own columns with ColumnEntryOf rather than from the
    // catalog, as for a drag that starts in this window.
    ColumnDragBlock block;
    for (int i : items) block.columns.push_back(designer::ColumnEntryOf(rig.Column(i).get()));
    return block;
}

// dragged lists the item indices to select, onto is the item whose row-0 cell centre is the drop
// point, expected is the resulting column order, and draggedNames holds the two dragged names used
// to check the selection afterwards.
struct MoveCase {
    std::vector<int> dragged;
    int onto;
    Names expected;
    Names draggedNames;
};

// In the first case, A and B are dropped on D, which lies right of them, and they land after D,
// giving C D A B E. In the second, D and E are dropped on B, which lies left of them, and they
// land before B, giving A D E B C. A width of 900 keeps all five 84-pixel items visible after the
// 84-pixel titles.
TEST(MoveColumns, RightLandsAfterLeftLandsBefore) {
    const MoveCase cases[] = {
        {{0, 1}, 3, {"C", "D", "A", "B", "E"}, {"A", "B"}},
        {{3, 4}, 1, {"A", "D", "E", "B", "C"}, {"D", "E"}},
    };
    for (const MoveCase& c : cases) {
        SettingRig rig(CSize(900, 300));
        rig.AddTable("T", {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
        ASSERT_TRUE(rig.Add("T", {"A", "B", "C", "D", "E"}));
        // The second argument carries key flags, as MK_SHIFT does in the selection test; 0 adds
        // each item to the selection on its own.
        for (int i : c.dragged) rig.wnd->SetItemSelected(i, 0, TRUE);
        CRect cell;
        rig.wnd->GetCellRect(0, c.onto, &cell);
        const POINT at = cell.CenterPoint();
        const ColumnDragBlock block = BlockOf(rig, c.dragged);
        EXPECT_TRUE(rig.wnd->MoveColumns(&at, &block));
        EXPECT_EQ(rig.CommandNames(), c.expected);
        ExpectInStep(rig);
        // The selection travels with the items.
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Each case drags exactly two items, so both entries of draggedNames exist.
            const bool dragged =
                c.expected[i] == c.draggedNames[0] || c.expected[i] == c.draggedNames[1];
            EXPECT_EQ(rig.wnd->IsItemSelected(static_cast<int>(i)) != FALSE, dragged) << i;
        }
    }
}

// -- removing --

// Items A B C with a form holding an element bound to B.
class Removing : public ::testing::Test {
  protected:
    // Binds a form element to B's column ID and records that ID in usedId, so the tests can check
    // whether any form still uses it.
    Removing() {
        rig.AddTable("T", {{"A"}, {"B"}, {"C"}});
        EXPECT_TRUE(rig.Add("T", {"A", "B", "C"}));
        ULONG id = 0;
        rig.Column(1)->get_ID(&id);
        ComPtr<IDispatch> made;
        rig.command->CreateForm(made.put());
        auto form = made.As<IFormInfo>();
        form->put_Name(BSTR("入力"));
        ComPtr<IDispatch> element;
        form->CreateObject(element.put());
        auto object = element.As<IFormObject>();
        object->put_ID(id);
        object->put_Name(BSTR("B欄"));
        LONG index = -1;
        form->AddObject(object.get(), &index);
        rig.command->AddForm(form.get(), &index);
        usedId = id;
        rig.TakeBoxes();
    }
    // Asks the control, not the window, whether any form still has an element bound to that column
    // ID.
    bool FormUses(ULONG id) { return rig.ctrl->FindFormUsingColumn(id) != FALSE; }
    SettingRig rig;
    ULONG usedId = 0;
};

struct AnswerCase {
    INT_PTR answer;
    Names left;
};

// With all three selected and only B in use by a form, one CMessageDlg asks once with B's text.
// The answers give different results: delete-all removes everything, cancel keeps A B C, no keeps
// only B and removes A and C, and yes removes all three. The items still selected afterwards are
// exactly those left.
TEST_F(Removing, SecondOfThreeUsedAsksOnceWithTheBox) {
    const AnswerCase cases[] = {
        {CMessageDlg::kIdDeleteAll, {}},
        {IDCANCEL, {"A", "B", "C"}},
        {IDNO, {"B"}},
        {IDYES, {}},
    };
    for (const AnswerCase& c : cases) {
        SettingRig& r = rig;
        // Start each case from A B C again.
        r.wnd->DeleteAllItems(FALSE);
        ASSERT_TRUE(r.Add("T", {"A", "B", "C"}));
        ULONG id = 0;
        r.Column(1)->get_ID(&id);
        ComPtr<IDispatch> made;
        r.command->GetForm(BSTR("入力"), made.put());
        auto form = made.As<IFormInfo>();
        ComPtr<IDispatch> element;
        form->GetObject(0, element.put());
        // The form element is bound again to the ID of the B just added, so the form uses the
        // current B column.
        element.As<IFormObject>()->put_ID(id);
        r.TakeBoxes();
        for (int i = 0; i < 3; ++i) r.wnd->SetItemSelected(i, 0, TRUE);
        // Dialogs shown by earlier cases are dropped, so the count of one below refers to this
        // case only, and one scripted answer is queued for it.
        r.dialogs.shown.clear();
        designer::DialogAnswer answer;
        answer.result = c.answer;
        r.dialogs.answers = {answer};
        EXPECT_TRUE(r.wnd->DeleteSelectedItems());
        ASSERT_EQ(r.dialogs.shown.size(), 1u) << c.answer;
        EXPECT_EQ(r.dialogs.shown[0].templateId, CMessageDlg::kTemplateId);
        EXPECT_EQ(r.dialogs.shown[0].in,
                  Names{"列 'B' はフォームで使用されています。\n削除してもよろしいですか？"});
        // With several items selected the question comes through the dialog, and no message box is
        // raised.
        EXPECT_TRUE(r.TakeBoxes().empty());
        EXPECT_EQ(r.CommandNames(), c.left) << c.answer;
        ExpectInStep(r);
        EXPECT_EQ(r.wnd->GetSelectedCount(), static_cast<int>(c.left.size()));
        r.wnd->ClearSelection();
    }
}

// With only B selected, the same question comes as a message box, and no dialog is shown.
TEST_F(Removing, OneSelectedAsksWithAMessageBox) {
    rig.wnd->SetItemSelected(1, 0, TRUE);
    rig.boxes->Answer(IDYES);
    EXPECT_TRUE(rig.wnd->DeleteSelectedItems());
    EXPECT_EQ(rig.TakeBoxes(),
              Names{"列 'B' はフォームで使用されています。\n削除してもよろしいですか？"});
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "C"}));
}

// With TRUE the window asks the forms question before deleting; yes removes every item and also
// the form element bound to B, so usedId is no longer in use.
TEST_F(Removing, AllAfterYesTakesTheBoundElementsOut) {
    rig.boxes->Answer(IDYES);
    EXPECT_TRUE(rig.wnd->DeleteAllItems(TRUE));
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsDeleteAllItemsForms)});
    EXPECT_TRUE(rig.CommandNames().empty());
    ExpectInStep(rig);
    EXPECT_FALSE(FormUses(usedId));
}

TEST_F(Removing, AllAnsweredNoKeepsEverything) {
    // No keeps every item, and the form element stays bound to B.
    rig.boxes->Answer(IDNO);
    EXPECT_TRUE(rig.wnd->DeleteAllItems(TRUE));
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "B", "C"}));
    EXPECT_TRUE(FormUses(usedId));
}

TEST_F(Removing, UserSqlIsNotAsked) {
    // A command of the user-SQL kind is cleared with no question at all, even with TRUE.
    rig.command->put_CommandKind(ZAN_COM_USER);
    EXPECT_TRUE(rig.wnd->DeleteAllItems(TRUE));
    EXPECT_TRUE(rig.TakeBoxes().empty());
    EXPECT_TRUE(rig.CommandNames().empty());
}

// Puts a sort on A and a condition on C, then answers yes to the delete-all-settings box. A's
// setting text must come back empty, C's conditions must drop to 0, and the row count must fall to
// 4, as with no conditions at all (two conditions give 6 in the layout tests).
TEST_F(Removing, AllSettingsAfterYesTakeVariableElementsOut) {
    // Every setting and condition goes.
    ComPtr<IDispatch> made;
    rig.Column(0)->GetSetting(made.put());
    made.As<IColumnSetting>()->put_Sort(1);
    auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
    LONG index = -1;
    rig.Column(2)->AddCondition(condition.get(), &index);
    rig.boxes->Answer(IDYES);
    EXPECT_TRUE(rig.wnd->DeleteAllSettings());
    EXPECT_EQ(rig.TakeBoxes(), Names{Message(designer::kIdsDeleteAllSettings)});
    // Preset to "x", so an empty result shows that GetSettingText overwrote it.
    std::string text = "x";
    rig.wnd->GetSettingText(0, &text);
    EXPECT_EQ(text, "");
    LONG conditions = 1;
    rig.Column(2)->GetConditionNum(&conditions);
    EXPECT_EQ(conditions, 0);
    EXPECT_EQ(rig.wnd->RowCount(), 4);
}

// Uses 30 items in a 400-wide window scrolled to 28. Deleting items 20 to 29 leaves 20, so the
// scroll position must drop below 20 and no selection may remain.
TEST(RemoveItems, ScrolledRightGoesBackBelowTheItemCount) {
    SettingRig rig(CSize(400, 200));
    std::vector<settingtest::CatalogColumn> catalog;
    Names names;
    for (int i = 0; i < 30; ++i) {
        catalog.push_back({"C" + std::to_string(i)});
        names.push_back("C" + std::to_string(i));
    }
    rig.AddTable("T", catalog);
    ASSERT_TRUE(rig.Add("T", names));
    rig.wnd->OnHScroll(SB_THUMBPOSITION, 28, nullptr);
    ASSERT_EQ(rig.wnd->GetScrollPos(SB_HORZ), 28);
    for (int i = 20; i < 30; ++i) rig.wnd->SetItemSelected(i, 0, TRUE);
    EXPECT_TRUE(rig.wnd->DeleteSelectedItems());
    EXPECT_EQ(rig.wnd->ItemCount(), 20);
    EXPECT_LT(rig.wnd->GetScrollPos(SB_HORZ), 20);
    EXPECT_EQ(rig.wnd->GetSelectedCount(), 0);
}

TEST(RemoveItems, TableColumnsAndTableUse) {
    SettingRig rig;
    rig.AddTable("EMP", {{"E1"}, {"E2"}});
    rig.AddTable("DEPT", {{"D1"}});
    ASSERT_TRUE(rig.Add("EMP", {"E1"}));
    // DEPT is not joined to EMP, so the join question is answered yes ahead of time to let D1 in.
    rig.boxes->Answer(IDYES);
    ASSERT_TRUE(rig.Add("DEPT", {"D1"}));
    ASSERT_TRUE(rig.Add("EMP", {"E2"}));
    EXPECT_TRUE(rig.wnd->IsTableUsed("SCOTT", "EMP"));
    // E1 and E2 are removed even though D1 sits between them, leaving only the DEPT column.
    rig.wnd->RemoveTableColumns("SCOTT", "EMP");
    EXPECT_EQ(rig.CommandNames(), Names{"D1"});
    ExpectInStep(rig);
    EXPECT_FALSE(rig.wnd->IsTableUsed("SCOTT", "EMP"));
    EXPECT_TRUE(rig.wnd->IsTableUsed("SCOTT", "DEPT"));
}

// -- dragging out --

// A drop target on another window: as the pointer reaches it, the setting
// window's drop target has started the 10 ms timer on the way out (left) and
// time passes; the drop takes the block with the given effect.
class LeavingTarget final : public COleDropTarget {
  public:
    LeavingTarget(CQueryWnd& wnd, DROPEFFECT effect) : wnd_(wnd), effect_(effect) {}
    // Stands in for the setting window's own target: it starts the left timer and advances the
    // fake clock by its 10 ms, so one tick fires. The positions read before and after show whether
    // that tick scrolled.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
        wnd_.StartScrollTimer(CQueryWnd::kTimerLeft, 10);
        positionBefore = wnd_.GetScrollPos(SB_HORZ);
        ui::Clock().Advance(10);
        positionAfter = wnd_.GetScrollPos(SB_HORZ);
        return effect_;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override { return effect_; }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        // A drop without the column format records nothing; a block that fails to read is kept as
        // an empty optional, so the test can tell the two apart.
        if (auto bytes = data->GetGlobalData(designer::dragdrop::ColumnFormat()))
            blocks.push_back(designer::dragdrop::ReadColumnBlock(*bytes));
        return TRUE;
    }
    std::vector<std::optional<ColumnDragBlock>> blocks;
    int positionBefore = -1;
    int positionAfter = -1;

  private:
    CQueryWnd& wnd_;
    DROPEFFECT effect_;
};

// Another window of the process with the target on it, and the scripted
// drag session taking the pointer there, the left button held, and dropping.
struct DropElsewhere {
    // The fake desktop reports the left button as held, and the session's path takes the pointer
    // to (10,10) on the other window, where the target is registered.
    DropElsewhere(CQueryWnd& wnd, DROPEFFECT effect) : target(wnd, effect) {
        desktop->SetKeyDown(VK_LBUTTON, true);
        ui::SetDesktop(desktop);
        other.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 9);
        target.Register(&other);
        session->path = {{&other, CPoint(10, 10)}};
        ui::SetDragSession(session);
    }
    // Undoes the constructor in reverse, so later tests start with no drag session, target or
    // desktop installed.
    ~DropElsewhere() {
        ui::SetDragSession(nullptr);
        target.Revoke();
        other.DestroyWindow();
        ui::SetDesktop(nullptr);
    }
    std::shared_ptr<ui::FakeDesktop> desktop = std::make_shared<ui::FakeDesktop>();
    CWnd other;
    LeavingTarget target;
    std::shared_ptr<ui::FakeDragSession> session = std::make_shared<ui::FakeDragSession>();
};

// Uses 12 items in a 300-wide window scrolled to 5, with items 6 and 8 selected, then drags them
// out as a move. One run delivers one block that names the window, holds C6 and C8 with their
// explanations as item names and colour 0, and sees the left timer scroll one step back.
// Afterwards 10 items remain, the timer is stopped, and 50 ms more of the fake clock leave the
// position unchanged.
TEST(DragSelectedItems, MoveOutRemovesOnceAndStopsTheTimer) {
    SettingRig rig(CSize(300, 200));
    std::vector<settingtest::CatalogColumn> catalog;
    Names names;
    for (int i = 0; i < 12; ++i) {
        catalog.push_back({"C" + std::to_string(i), kChar, "説明" + std::to_string(i)});
        names.push_back("C" + std::to_string(i));
    }
    rig.AddTable("T", catalog);
    ASSERT_TRUE(rig.Add("T", names));
    rig.wnd->OnHScroll(SB_THUMBPOSITION, 5, nullptr);
    rig.wnd->SetItemSelected(6, 0, TRUE);
    rig.wnd->SetItemSelected(8, 0, TRUE);
    DropElsewhere drop(*rig.wnd, DROPEFFECT_MOVE);
    rig.wnd->DragSelectedItems();
    ASSERT_EQ(drop.session->runs, 1);
    ASSERT_EQ(drop.target.blocks.size(), 1u);
    ASSERT_TRUE(drop.target.blocks[0]);
    const ColumnDragBlock& block = *drop.target.blocks[0];
    EXPECT_EQ(block.window, ui::DragWindowId(rig.wnd.get()));
    const auto& records = block.columns;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].column, "C6");
    EXPECT_EQ(records[0].item, "説明6");  // the item name, from ColumnItem
    EXPECT_EQ(records[1].item, "説明8");
    EXPECT_EQ(records[0].color, 0u);
    EXPECT_EQ(drop.target.positionAfter, drop.target.positionBefore - 1);
    // Removed once: ten items stay, and the timer no longer scrolls.
    EXPECT_EQ(rig.wnd->ItemCount(), 10);
    ExpectInStep(rig);
    EXPECT_EQ(rig.wnd->ScrollTimerId(), CQueryWnd::kNoTimer);
    const int pos = rig.wnd->GetScrollPos(SB_HORZ);
    ui::Clock().Advance(50);
    EXPECT_EQ(rig.wnd->GetScrollPos(SB_HORZ), pos);
}

// With nothing selected no drag session runs at all. After selecting A, a copy drop delivers one
// block and leaves both items in the command.
TEST(DragSelectedItems, CopyKeepsTheItemsAndNothingSelectedDragsNothing) {
    SettingRig rig;
    rig.AddTable("T", {{"A"}, {"B"}});
    ASSERT_TRUE(rig.Add("T", {"A", "B"}));
    DropElsewhere drop(*rig.wnd, DROPEFFECT_COPY);
    rig.wnd->DragSelectedItems();
    EXPECT_EQ(drop.session->runs, 0);
    rig.wnd->SetItemSelected(0, 0, TRUE);
    rig.wnd->DragSelectedItems();
    EXPECT_EQ(drop.session->runs, 1);
    EXPECT_EQ(drop.target.blocks.size(), 1u);
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "B"}));
}

// A shift-click on 2 after a click on 1 keeps the anchor at 1. Repeating it does not count 2
// twice, and index 9, which has no item, is ignored, so two items are selected. After
// ClearSelection every edit command reports false, and EditClear has nothing to act on.
TEST(Selection, CountAnchorAndEditCommandsWithoutAnEdit) {
    SettingRig rig;
    rig.AddTable("T", {{"A"}, {"B"}, {"C"}});
    ASSERT_TRUE(rig.Add("T", {"A", "B", "C"}));
    rig.wnd->SetItemSelected(1, 0, TRUE);
    rig.wnd->SetItemSelected(2, MK_SHIFT, TRUE);
    rig.wnd->SetItemSelected(2, MK_SHIFT, TRUE);  // already set: counted once
    rig.wnd->SetItemSelected(9, 0, TRUE);         // no such item
    EXPECT_EQ(rig.wnd->SelectionAnchor(), 1);
    EXPECT_TRUE(rig.wnd->CanDeleteItem());
    EXPECT_EQ(rig.wnd->GetSelectedCount(), 2);
    rig.wnd->ClearSelection();
    EXPECT_FALSE(rig.wnd->CanDeleteItem());
    EXPECT_FALSE(rig.wnd->CanEditCopy());
    EXPECT_FALSE(rig.wnd->CanEditPaste());
    EXPECT_FALSE(rig.wnd->CanEditDelete());
    EXPECT_FALSE(rig.wnd->CanEditUndo());
    rig.wnd->EditClear();  // nothing to act on
}

}  // namespace
