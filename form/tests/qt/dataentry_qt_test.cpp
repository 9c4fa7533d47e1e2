// Data entry on the form window over core's result set, with the run-time
// controls on Qt's widgets offscreen: commits, the colour of the record
// kind, Tab and Shift+Tab across controls and records in each SQL mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entryform.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "shared/runctl.h"

namespace {

class DataEntry : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        FreshResult();
        formtest::AddEntryItems(host);
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(
            wnd->Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        wnd.reset();
        CFeBaseObject::SetRunMode(FALSE);
        CFeBaseObject::SetScrollOrigin(CPoint());
    }

    void FreshResult() { host.result = formtest::EntryResult(); }
    // The entry form in run mode on the first record, the first control
    // focused.
    void Start(int sqlMode, std::vector<bool> readOnly = {}) {
        host.sqlMode = sqlMode;
        auto form = formtest::EntryForm(readOnly);
        ASSERT_TRUE(wnd->LoadForm(form.get()));
        wnd->SetMode(form::kModeRun);
        wnd->CreateRunControls();
        ASSERT_EQ(wnd->GetRunControls().size(), 3u);
        host.Show(0);
        wnd->FocusFirstControl();
    }
    CFeControl* Current() const { return wnd->FindControlByID(wnd->GetCurrentControlID()); }
    int CurrentTab() const { return Current() ? Current()->GetTabIndex() : 0; }
    void Focus(int tab) {
        wnd->FocusControlByID(wnd->FindControlByTabIndex(tab)->GetRunControlID());
    }
    void Tab(bool shift = false) {
        wnd->SendMessage(WM_RUNCTL_TAB, shift ? 1 : 0, wnd->GetCurrentControlID());
    }
    void Type(int tab, const std::string& text) { wnd->FindControlByTabIndex(tab)->SetValue(text); }

    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
};

TEST_F(DataEntry, TabOnTheLastControlMovesRecordsInEverySqlMode) {
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        wnd->Clear(FALSE);
        host.beeps = 0;
        Start(mode);
        const LONG count = host.GetRecordCount();
        Focus(3);
        Tab();
        // The next record (insert mode appends one at the end first).
        EXPECT_EQ(host.GetCurrentRecord(), 1);
        EXPECT_EQ(CurrentTab(), 1);
        EXPECT_EQ(host.GetRecordCount(), mode == form::kSqlInsert ? count + 1 : count);
        EXPECT_EQ(wnd->FindControlByTabIndex(1)->GetValue(), "二");

        // On the last record: a beep and the focus stays; insert mode goes on
        // to a new record.
        host.Show(host.GetRecordCount() - 1);
        Focus(3);
        const LONG last = host.GetRecordCount() - 1;
        Tab();
        if (mode == form::kSqlInsert) {
            EXPECT_EQ(host.beeps, 0);
            EXPECT_EQ(host.GetCurrentRecord(), last + 1);
            EXPECT_EQ(CurrentTab(), 1);
        } else {
            EXPECT_EQ(host.beeps, 1);
            EXPECT_EQ(host.GetCurrentRecord(), last);
            EXPECT_EQ(CurrentTab(), 3);
        }
        FreshResult();
    }
}

TEST_F(DataEntry, ShiftTabBeepsOnTheFirstRecordAndGoesBackOnLaterOnes) {
    Start(form::kSqlKeyUpdate);
    Tab(true);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_EQ(host.GetCurrentRecord(), 0);
    host.Show(2);
    Focus(1);
    Tab(true);
    EXPECT_EQ(host.GetCurrentRecord(), 1);
    EXPECT_EQ(CurrentTab(), 3);
    // Within a record, one back.
    Tab(true);
    EXPECT_EQ(CurrentTab(), 2);
}

TEST_F(DataEntry, ReadOnlyControlsAreSkippedAndAllReadOnlyBeeps) {
    Start(form::kSqlKeyUpdate, {false, true, false});
    Tab();
    EXPECT_EQ(CurrentTab(), 3);
    Tab(true);
    EXPECT_EQ(CurrentTab(), 1);

    // Nothing takes the focus: one beep, no record moved or appended.
    for (int mode : {form::kSqlKeyUpdate, form::kSqlInsert}) {
        wnd->Clear(FALSE);
        host.beeps = 0;
        host.moves.clear();
        Start(mode, {true, true, true});
        const LONG count = host.GetRecordCount();
        Tab();
        Tab(true);
        EXPECT_EQ(host.beeps, 2);
        EXPECT_TRUE(host.moves.empty());
        EXPECT_EQ(host.GetRecordCount(), count);
    }
}

TEST_F(DataEntry, LettersInANumericColumnAreRefusedExceptWhenSearching) {
    Start(form::kSqlKeyUpdate);
    Focus(2);
    Type(2, "abc");
    Tab();
    ASSERT_EQ(host.inputErrors.size(), 1u);
    EXPECT_EQ(host.inputErrors[0], INPUT_WRONG_TYPE);
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_EQ(host.Cell(0, 1), "1");
    // A click on another control is eaten, and the focus comes back.
    EXPECT_EQ(
        wnd->SendMessage(WM_RUNCTL_MOUSEACTIVATE, wnd->FindControlByTabIndex(3)->GetRunControlID()),
        0);
    EXPECT_EQ(CurrentTab(), 2);
    // A click into the refused control itself, to mend the value, is let
    // through and refuses nothing again.
    const std::size_t refusals = host.inputErrors.size();
    EXPECT_EQ(
        wnd->SendMessage(WM_RUNCTL_MOUSEACTIVATE, wnd->FindControlByTabIndex(2)->GetRunControlID()),
        1);
    EXPECT_EQ(host.inputErrors.size(), refusals);
    // A record move is refused too.
    host.MoveNextRecord();
    EXPECT_EQ(host.GetCurrentRecord(), 0);

    // Searching takes any text silently.
    wnd->Clear(FALSE);
    host.inputErrors.clear();
    Start(form::kSqlSearch);
    Focus(2);
    Type(2, "abc");
    Tab();
    EXPECT_TRUE(host.inputErrors.empty());
    EXPECT_EQ(CurrentTab(), 3);
}

TEST_F(DataEntry, CommitWritesTheCurrentRecordAndColoursByKind) {
    Start(form::kSqlKeyUpdate);
    EXPECT_EQ(Current()->GetBackColor(), host.GetRecordColor(RECORD_NORMAL));
    Type(1, "四");
    Tab();
    EXPECT_EQ(host.Cell(0, 0), "四");
    EXPECT_EQ(host.Kind(0), RECORD_UPDATE);
    for (CFeControl* c : wnd->GetRunControls())
        EXPECT_EQ(c->GetBackColor(), host.GetRecordColor(RECORD_UPDATE));

    // A record marked for deletion is not written, and the move goes on.
    LONG ok = 0;
    host.result->SetRecordKind(1, static_cast<RECORD_KIND>(RECORD_DELETE), &ok);
    host.Show(1);
    Type(1, "五");
    Type(3, "y");
    EXPECT_TRUE(wnd->CommitAll());
    EXPECT_EQ(host.Cell(1, 0), "二");
    EXPECT_EQ(host.Cell(1, 2), "x");
}

// A control the user clicks into takes over from the current one, whether
// the focus comes from the current control or from outside the form (no
// window, as a combo box's list reports it): Tab then writes what was typed
// there, not the old control's value.
TEST_F(DataEntry, AControlFocusedByTheUserIsTheOneTabWrites) {
    for (bool fromCurrent : {true, false}) {
        SCOPED_TRACE(fromCurrent);
        wnd->Clear(FALSE);
        FreshResult();
        Start(form::kSqlKeyUpdate);
        ASSERT_EQ(CurrentTab(), 1);
        CFeControl* price = wnd->FindControlByTabIndex(2);
        if (fromCurrent) {
            price->GetRunControl()->SetFocus();
        } else {
            wnd->SendMessage(WM_RUNCTL_SETFOCUS, price->GetRunControlID(), 0);
        }
        EXPECT_EQ(CurrentTab(), 2);
        Type(2, "7");
        Tab();
        EXPECT_EQ(host.Cell(0, 1), "7");
        EXPECT_EQ(host.Cell(0, 0), "一");
        EXPECT_EQ(host.Kind(0), RECORD_UPDATE);
        EXPECT_EQ(CurrentTab(), 3);
    }
}

TEST_F(DataEntry, TestModeWrapsWithoutBeepingAndEscEndsIt) {
    auto form = formtest::NewFormInfo();
    form->put_Name(BSTR(std::string("F")));
    for (LONG i = 0; i < 2; ++i) {
        auto o = formtest::NewFormObject();
        o->put_Type(2);
        o->put_Name(BSTR("Edit" + std::to_string(i + 1)));
        o->put_ID(static_cast<ULONG>(11 + i));
        o->put_ItemIndex(i == 0 ? 0 : -1);  // the second is bound to nothing
        o->put_Width(400);
        o->put_Height(60);
        o->put_y(100 * i);
        LONG index = 0;
        form->AddObject(o.get(), &index);
    }
    ASSERT_TRUE(wnd->LoadForm(form.get()));
    wnd->SetTestMode(TRUE);
    EXPECT_TRUE(CFeBaseObject::IsRunMode());
    // An unbound control gets no window.
    ASSERT_EQ(wnd->GetRunControls().size(), 1u);
    Tab();
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(CurrentTab(), 1);
    wnd->SendMessage(WM_RUNCTL_ESCAPE, 0, wnd->GetCurrentControlID());
    EXPECT_EQ(host.commands, std::vector<UINT>{form::kCmdEndTest});
    wnd->SetTestMode(FALSE);
    EXPECT_FALSE(CFeBaseObject::IsRunMode());
    EXPECT_TRUE(wnd->GetRunControls().empty());
    // Esc in run mode does nothing.
    host.commands.clear();
    wnd->Clear(FALSE);
    Start(form::kSqlKeyUpdate);
    wnd->SendMessage(WM_RUNCTL_ESCAPE, 0, wnd->GetCurrentControlID());
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(DataEntry, RunKeyToggleMarksTheItemTheControlAndItsHeading) {
    Start(form::kSqlKeyUpdate);
    CFeBaseObject* heading = wnd->GetObjectList().FindByName("Static2");
    const CPoint at = heading->GetDeviceRect().CenterPoint();
    CMenu menu;
    EXPECT_EQ(wnd->PrepareRunMenu(at.x, at.y, &menu), form::kMenuRun);
    EXPECT_EQ(wnd->GetMenuItemID(), 12);
    for (BOOL key : {TRUE, FALSE}) {
        wnd->ToggleRunKey(&host.items, host.result.get());
        EXPECT_EQ(host.items.FindByID(12)->GetUpdateKey(), key);
        EXPECT_EQ(wnd->FindControlByElementID(12)->GetKey(), key ? 1 : 0);
        EXPECT_EQ(heading->GetKey(), key ? 1 : 0);
        LONG updateKey = -1, ok = 0;
        host.result->GetColumnUpdateKey(1, &updateKey, &ok);
        EXPECT_EQ(updateKey != 0, key != 0);
    }
}

}  // namespace
