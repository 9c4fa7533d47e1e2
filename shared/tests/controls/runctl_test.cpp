// The run-time controls on Qt widgets, offscreen: the message contract with a
// recording form window, the keys Qt would otherwise take, mouse activation
// before the focus moves, the edit queries, the check box's states, combo
// boxes of the three styles, list boxes and the byte limits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>

#include "shared/imestate.h"
#include "shared/runctl.h"
#include "ui/clipboard.h"
#include "ui/ime.h"
#include "ui/qt/qt.h"

namespace {

// The form window: records what the controls tell it, and answers mouse
// activation as told.
class FormWnd : public CWnd {
  public:
    // Each message the form handles adds one line here, in arrival order. Tests drain it with
    // Take() and compare whole sequences, so an extra or missing message fails the test.
    std::vector<std::string> log;
    // This is returned for WM_RUNCTL_MOUSEACTIVATE. In these tests 0 refuses the click, so nothing
    // reaches the control and the focus stays; 1 lets the click through. Tests set it back to 1
    // after changing it.
    LRESULT activate = 1;
    // Labels for window handles, which Name() prints, so focus lines read "setfocus 1001 other"
    // instead of raw handle values.
    std::map<HWND, std::string> names;
    // When set, each focus-in notification copies the fake input method's log into imeAtSetFocus.
    // This shows what had been applied before the form was told.
    std::shared_ptr<ui::FakeIme> ime;
    std::vector<std::string> imeAtSetFocus;

    // Turns the LPARAM of a focus message into a label. A registered handle gives its name, a null
    // handle gives "none", and any other handle gives "?".
    std::string Name(LPARAM h) const {
        auto it = names.find(reinterpret_cast<HWND>(h));
        return it == names.end() ? (h ? "?" : "none") : it->second;
    }
    // Writes each run-time control message as a text line with its WPARAM and LPARAM. Focus
    // messages name the other window through Name(); the rest print raw numbers. Only mouse
    // activation returns something other than 0. WM_COMMAND is also passed on to CWnd, so its
    // default handling still runs.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        auto n = [](auto v) { return std::to_string(v); };
        switch (m) {
            case WM_RUNCTL_SETFOCUS:
                log.push_back("setfocus " + n(wp) + " " + Name(lp));
                if (ime) imeAtSetFocus = ime->Log();
                return 0;
            case WM_RUNCTL_KILLFOCUS:
                log.push_back("killfocus " + n(wp) + " " + Name(lp));
                return 0;
            case WM_RUNCTL_TAB:
                log.push_back("tab " + n(wp) + " " + n(lp));
                return 0;
            case WM_RUNCTL_ENTER:
                log.push_back("enter " + n(wp) + " " + n(lp));
                return 0;
            case WM_RUNCTL_ESCAPE:
                log.push_back("escape " + n(wp) + " " + n(lp));
                return 0;
            case WM_RUNCTL_MOUSEACTIVATE:
                log.push_back("activate " + n(wp));
                // The test's chosen answer decides whether the click goes on to the control.
                return activate;
            case WM_RUNCTL_ACTION:
                log.push_back("action " + n(wp) + " " + n(lp));
                return 0;
            case WM_COMMAND:
                // Only BN_CLICKED is logged, by control ID, so a test can tell whether a click
                // notification reached the form.
                if (HIWORD(wp) == BN_CLICKED) log.push_back("clicked " + n(LOWORD(wp)));
                return CWnd::WindowProc(m, wp, lp);
            default:
                return CWnd::WindowProc(m, wp, lp);
        }
    }
};

// Types text as key presses carrying it (QTest's own typing knows ASCII only).
void Type(QWidget* w, const char* utf8) {
    // Each UTF-16 unit becomes a press and release pair with key code 0 and that unit as the event
    // text. Widgets therefore react only to the text, not to a key code.
    for (QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The widget that shows a window (the innermost when several name it).
QWidget* WidgetOf(const CWnd& wnd, QWidget* root) {
    // findChildren lists a widget before its descendants, and the last match is kept. Among nested
    // widgets that carry the same handle, the innermost one wins. The result is null when no
    // widget carries the handle.
    QWidget* found = nullptr;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The property holds the window's handle as an integer; a widget without the property does
        // not match a non-null handle.
        if (w->property("vantorWindow").value<quintptr>() == reinterpret_cast<quintptr>(wnd.m_hWnd))
            found = w;
    }
    return found;
}

class RunCtlTest : public ::testing::Test {
  protected:
    // The fake input method is installed before any control exists. The form's window is shown and
    // confirmed active before any focus is set. The "other" edit then takes the focus, so every
    // test starts from a known focus holder that focus lines can name.
    void SetUp() override {
        ime_ = std::make_shared<ui::FakeIme>();
        ui::SetImeBackend(ime_);
        form_.ime = ime_;
        ASSERT_TRUE(form_.Create(WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        root_ = ui::qt::ClientWidget(&form_);
        root_->window()->show();
        root_->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root_->window()));
        // A plain CEdit with ID 50. The logs in the tests show it sends the form nothing when it
        // gains the focus, so it serves as the neutral place to start from and return the focus
        // to.
        ASSERT_TRUE(other_.Create(WS_VISIBLE, CRect(400, 0, 480, 24), &form_, 50));
        form_.names[other_.m_hWnd] = "other";
        other_.SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), &other_);
    }
    // Detaches the fixture's fake input method so it is not used after the fixture is gone.
    void TearDown() override { ui::SetImeBackend(nullptr); }

    // Sends the key to whichever widget holds Qt's focus, so it follows focus changes made by the
    // controls. If no widget has the focus, this records a fatal failure and sends nothing.
    void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    }
    // Returns everything logged since the last call and leaves the log empty; clear() makes the
    // moved-from vector's state definite.
    std::vector<std::string> Take() {
        auto out = std::move(form_.log);
        form_.log.clear();
        return out;
    }

    std::shared_ptr<ui::FakeIme> ime_;
    FormWnd form_;
    QWidget* root_ = nullptr;
    CEdit other_;
};

// Runs the same scenario on each kind of control in turn: focus in, the five navigation keys,
// focus out, then one refused click and one allowed click.
TEST_F(RunCtlTest, EveryControlTellsItsFormOfFocusKeysAndClicks) {
    struct Kind {
        const char* name;
        int id;
        std::function<CWnd*()> make;
        bool killFocus;  // a combo box's edit field tells nothing when it loses the focus
        // Whether a click first asks the form through mouse activation. Kinds that do not ask take
        // every click directly.
        bool asksActivation;
    };
    CQorEditEx edit;
    // The TRUE argument gives the edit that does not ask the form on a click, as the "edit without
    // activation" row expects.
    CQorEditEx quietEdit(TRUE);
    CQorButtonEx button;
    CQorCheckBoxEx check;
    CQorComboBoxEx listCombo, dropCombo, simpleCombo;
    CQorListBoxEx list;
    const CRect r(10, 10, 150, 34), tall(10, 10, 150, 150);
    // Each row builds its control only when the loop reaches it. The controls of earlier rows
    // exist by then, hidden, at the same rectangles.
    const Kind kinds[] = {
        {"edit", 1001,
         [&] {
             edit.Create("abc", RGB(0, 0, 128), nullptr, WS_VISIBLE | ES_AUTOHSCROLL, TRUE, r,
                         &form_, 1001);
             return &edit;
         },
         true, true},
        {"edit without activation", 1002,
         [&] {
             quietEdit.Create("abc", 0, nullptr, WS_VISIBLE, TRUE, r, &form_, 1002);
             return &quietEdit;
         },
         true, false},
        {"button", 1003,
         [&] {
             button.Create("登録", 0, nullptr, WS_VISIBLE, r, &form_, 1003);
             // Action 7 shows up as "action 1003 7" when an allowed click presses the button.
             button.SetAction(7);
             return &button;
         },
         true, false},
        {"check box", 1004,
         [&] {
             check.Create("確認", 0, nullptr, WS_VISIBLE, r, &form_, 1004);
             return &check;
         },
         true, true},
        {"drop-down list", 1005,
         [&] {
             listCombo.Create(0, nullptr, WS_VISIBLE | CBS_DROPDOWNLIST, TRUE, tall, &form_, 1005);
             listCombo.AddItem("一", "1");
             return &listCombo;
         },
         true, true},
        {"drop-down combo", 1006,
         [&] {
             dropCombo.Create(0, nullptr, WS_VISIBLE | CBS_DROPDOWN, TRUE, tall, &form_, 1006);
             dropCombo.AddItem("一", "1");
             return &dropCombo;
         },
         false, true},
        {"simple combo", 1007,
         [&] {
             simpleCombo.Create(0, nullptr, WS_VISIBLE | CBS_SIMPLE, TRUE, tall, &form_, 1007);
             simpleCombo.AddItem("一", "1");
             return &simpleCombo;
         },
         false, true},
        {"list box", 1008,
         [&] {
             list.Create(0, nullptr, WS_VISIBLE, TRUE, tall, &form_, 1008);
             list.AddItem("一", "1");
             return &list;
         },
         true, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        CWnd* ctl = k.make();
        ASSERT_NE(ctl, nullptr);
        ASSERT_EQ(ctl->GetDlgCtrlID(), k.id);
        const std::string id = std::to_string(k.id);
        // A combo box with an edit field has its Qt focus and focus messages on the field, so the
        // checks and clicks target the field. The drop-down list kind has no field and uses the
        // combo itself.
        auto* combo = dynamic_cast<CComboBox*>(ctl);
        CWnd* focusWnd = combo && combo->EditField() ? combo->EditField() : ctl;
        form_.names[ctl->m_hWnd] = k.name;
        if (focusWnd != ctl) form_.names[focusWnd->m_hWnd] = std::string(k.name) + " edit";
        QWidget* widget = WidgetOf(*focusWnd, root_);
        ASSERT_NE(widget, nullptr);
        // Moves the focus away and drains the log, so messages from earlier steps do not leak into
        // this kind's expectations.
        other_.SetFocus();
        Take();

        // Focus in names the window it came from.
        ctl->SetFocus();
        // Even when the combo's edit field takes the focus, the message carries the combo's ID.
        EXPECT_EQ(Take(), (std::vector<std::string>{"setfocus " + id + " other"}));

        // Tab, Enter and Esc go to the form, Shift or not, and nowhere else.
        std::string before = ctl->GetWindowText();
        Key(Qt::Key_Tab);
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        Key(Qt::Key_Return);
        Key(Qt::Key_Return, Qt::ShiftModifier);
        Key(Qt::Key_Escape);
        // WPARAM is 1 with Shift held and 0 without; LPARAM is the control's ID.
        EXPECT_EQ(Take(), (std::vector<std::string>{"tab 0 " + id, "tab 1 " + id, "enter 0 " + id,
                                                    "enter 1 " + id, "escape 0 " + id}));
        // Neither the focus nor the text changes, which shows that Qt's own Tab focus chain and
        // Enter handling did not act.
        EXPECT_EQ(CWnd::GetFocus(), focusWnd);
        EXPECT_EQ(ctl->GetWindowText(), before);

        // Focus out names the window it goes to.
        other_.SetFocus();
        std::vector<std::string> out = Take();
        // Combo kinds with an edit field log nothing here; see killFocus.
        if (k.killFocus) {
            EXPECT_EQ(out, (std::vector<std::string>{"killfocus " + id + " other"}));
        } else {
            EXPECT_TRUE(out.empty());
        }

        // A click the form refuses neither reaches the control nor moves the
        // focus; one it allows does both.
        for (LRESULT answer : {0, 1}) {
            SCOPED_TRACE(answer);
            other_.SetFocus();
            Take();
            form_.activate = answer;
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
            // A drop-down list opened by the click closes again.
            if (auto* c = qobject_cast<QComboBox*>(widget)) c->hidePopup();
            std::vector<std::string> seen = Take();
            std::vector<std::string> expected;
            if (k.asksActivation) expected.push_back("activate " + id);
            // A refused click on the drop-down list logs only "activate 1005". The button never
            // asks, so it logs "setfocus 1003 other" and then "action 1003 7" whatever the answer.
            bool moves = answer == 1 || !k.asksActivation;
            if (moves) expected.push_back("setfocus " + id + " other");
            if (k.id == 1003 && moves) expected.push_back("action 1003 7");
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(CWnd::GetFocus(), moves ? focusWnd : static_cast<CWnd*>(&other_));
        }
        // The answer goes back to allowing, and the control is hidden before the next kind is
        // created at the same rectangle.
        form_.activate = 1;
        ctl->ShowWindow(SW_HIDE);
    }
}

// imeAtSetFocus is captured inside the form's focus handler, so it holds exactly the input method
// calls made before the form was told of the focus.
TEST_F(RunCtlTest, InputModeIsAppliedBeforeTheFormHearsOfTheFocus) {
    CQorEditEx edit;
    ASSERT_TRUE(edit.Create("", 0, nullptr, WS_VISIBLE, TRUE, CRect(0, 0, 100, 24), &form_, 1001));
    edit.SetIME(ITEMIME_HIRAGANA);
    edit.SetFocus();
    // The whole fake log at that moment must be exactly these two calls, in this order.
    EXPECT_EQ(form_.imeAtSetFocus, (std::vector<std::string>{"open 1", "mode 20"}));

    // A combo box keeps the setting until its edit field exists.
    CQorComboBoxEx combo;
    // Called before Create, so the mode must still arrive when the field later takes the focus.
    combo.SetIME(ITEMIME_HALFALPHA);
    ASSERT_TRUE(combo.Create(0, nullptr, WS_VISIBLE | CBS_DROPDOWN, TRUE, CRect(0, 40, 100, 140),
                             &form_, 1002));
    combo.SetFocus();
    // Only the last entry is checked, because the shared fake log also holds the first edit's
    // calls.
    ASSERT_GE(form_.imeAtSetFocus.size(), 2u);
    EXPECT_EQ(form_.imeAtSetFocus.back(), "mode 9");
}

// In a multiline edit, plain Enter goes to the form and inserts nothing. Ctrl+Enter breaks the
// line, which GetWindowText reports as CR LF, and sends the form no message.
TEST_F(RunCtlTest, EditKeepsEnterFromTheTextAndBreaksLinesOnCtrlEnter) {
    CQorEditEx edit;
    ASSERT_TRUE(edit.Create("ab", 0, nullptr, WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, TRUE,
                            CRect(0, 0, 200, 80), &form_, 1001));
    edit.SetFocus();
    edit.SetSel(2, 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(edit.GetWindowText(), "ab");
    Key(Qt::Key_Return, Qt::ControlModifier);
    // Typed after the break, so the expected text proves the break comes before "c".
    Type(QApplication::focusWidget(), "c");
    EXPECT_EQ(edit.GetWindowText(), "ab\r\nc");
    EXPECT_EQ(Take(), (std::vector<std::string>{"setfocus 1001 other", "enter 0 1001"}));
}

TEST_F(RunCtlTest, RefusedClickLeavesCaretAndFocusAlone) {
    CQorEditEx edit;
    ASSERT_TRUE(
        edit.Create("abcdef", 0, nullptr, WS_VISIBLE, TRUE, CRect(0, 0, 200, 24), &form_, 1001));
    // The caret starts at 0, so any caret move from the click would show up.
    edit.SetSel(0, 0);
    form_.activate = 0;
    QWidget* widget = WidgetOf(edit, root_);
    // (190,12) lies right of "abcdef" in the 200-pixel field. An accepted click therefore puts the
    // caret after the last character, at 6.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(190, 12));
    int a = -1, b = -1;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(CWnd::GetFocus(), &other_);
    // Allowed, the same click places the caret at the end.
    form_.activate = 1;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(190, 12));
    edit.GetSel(a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(CWnd::GetFocus(), &edit);
}

TEST_F(RunCtlTest, EditQueriesFollowTextAndSelection) {
    CQorEditEx edit;
    ASSERT_TRUE(edit.Create("", 0, nullptr, WS_VISIBLE, TRUE, CRect(0, 0, 200, 24), &form_, 1001));
    // cut also stands for copy. In {"abc",3,3} the caret is at the end with nothing selected, so
    // nothing can be cut or deleted, but select-all is possible. In {"漢字",0,2} the whole text is
    // selected, which shows positions count characters, not bytes.
    struct Case {
        const char* text;
        int start, end;
        BOOL cut, del, all;
    };
    const Case cases[] = {
        {"abc", 3, 3, FALSE, FALSE, TRUE}, {"abc", 2, 2, FALSE, TRUE, TRUE},
        {"abc", 0, 3, TRUE, TRUE, FALSE},  {"abc", 1, 2, TRUE, TRUE, TRUE},
        {"", 0, 0, FALSE, FALSE, FALSE},   {"漢字", 1, 1, FALSE, TRUE, TRUE},
        {"漢字", 0, 2, TRUE, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + "-" +
                     std::to_string(c.end));
        edit.SetWindowText(c.text);
        edit.SetSel(c.start, c.end);
        EXPECT_EQ(edit.CanCut(), c.cut);
        EXPECT_EQ(edit.CanCopy(), c.cut);
        EXPECT_EQ(edit.CanDelete(), c.del);
        EXPECT_EQ(edit.CanSelectAll(), c.all);
    }
    edit.SetWindowText("abc");
    edit.SelectAll();
    EXPECT_FALSE(edit.CanSelectAll());

    // An emptied clipboard leaves nothing to paste; text put there afterwards makes paste
    // available.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(edit.CanPaste());
    OpenClipboard(nullptr);
    SetClipboardData(CF_TEXT, "x");
    CloseClipboard();
    EXPECT_TRUE(edit.CanPaste());
}

TEST_F(RunCtlTest, CheckBoxCyclesAsTheSystemDoesAndShowsValues) {
    CQorCheckBoxEx box;
    ASSERT_TRUE(box.Create("確認", 0, nullptr, WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 100, 20),
                           &form_, 1001));
    // The type is replaced, not combined with the automatic check box.
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, BS_AUTO3STATE);
    QWidget* widget = WidgetOf(box, root_);
    std::vector<int> states;
    // Starting unchecked, four clicks give checked, indeterminate, unchecked and checked again.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 10));
        states.push_back(box.GetCheck());
    }
    EXPECT_EQ(states,
              (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
    // The click notification is consumed.
    for (const std::string& line : Take())
        EXPECT_EQ(line.find("clicked"), std::string::npos) << line;

    // off and on are the value texts for unchecked and checked. SetText returns whether data
    // matched either of them; a data value that matches neither leaves the box indeterminate.
    struct Case {
        const char* off;
        const char* on;
        const char* data;
        int state;
        BOOL known;
    };
    // "y" against "Y" fails, so the match is case-sensitive. When both texts are "x", the box ends
    // unchecked, so the off text is tried first.
    const Case cases[] = {
        {"0", "1", "1", BST_CHECKED, TRUE},        {"0", "1", "0", BST_UNCHECKED, TRUE},
        {"0", "1", "", BST_INDETERMINATE, FALSE},  {"0", "1", "2", BST_INDETERMINATE, FALSE},
        {"N", "Y", "y", BST_INDETERMINATE, FALSE}, {"x", "x", "x", BST_UNCHECKED, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.off) + "/" + c.on + " <- " + c.data);
        box.SetValueText(0, c.off);
        box.SetValueText(1, c.on);
        EXPECT_EQ(box.SetText(c.data), c.known);
        EXPECT_EQ(box.GetCheck(), c.state);
    }
    // The value text set last for index 1 can still be read back.
    std::string v;
    box.GetValueText(1, v);
    EXPECT_EQ(v, "x");
}

TEST_F(RunCtlTest, CombosOfTheThreeStylesPairValuesWithItems) {
    struct Case {
        DWORD style;
        BOOL hasEdit;
    };
    const Case cases[] = {{CBS_DROPDOWNLIST, FALSE}, {CBS_DROPDOWN, TRUE}, {CBS_SIMPLE, TRUE}};
    UINT id = 1001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CQorComboBoxEx combo;
        // CBS_SORT is requested, but the indices below show insertion order.
        ASSERT_TRUE(combo.Create(0, nullptr, WS_VISIBLE | c.style | CBS_SORT, TRUE,
                                 CRect(0, 0, 120, 120), &form_, id++));
        EXPECT_EQ(combo.HasEdit(), c.hasEdit);
        // Added in order and never sorted: values stay with their items.
        EXPECT_EQ(combo.AddItem("東京", "13"), 0);
        EXPECT_EQ(combo.AddItem("大阪", "27"), 1);
        EXPECT_EQ(combo.AddItem("愛知", "23"), 2);
        EXPECT_EQ(combo.GetLBText(1), "大阪");
        EXPECT_EQ(combo.GetCurSel(), -1);

        // SelectValue returns the index of the matching item and selects it.
        EXPECT_EQ(combo.SelectValue("27"), 1);
        EXPECT_EQ(combo.GetCurSel(), 1);
        std::string out;
        EXPECT_TRUE(combo.GetValue(combo.GetCurSel(), out));
        EXPECT_EQ(out, "27");
        // An index past the end returns FALSE and empties out.
        EXPECT_FALSE(combo.GetValue(3, out));
        EXPECT_EQ(out, "");

        // A value no item has: nothing selected, shown as typed text where
        // there is an edit field.
        EXPECT_EQ(combo.SelectValue("99"), -1);
        EXPECT_EQ(combo.GetCurSel(), -1);
        out = "unchanged";
        // With an edit field, index -1 reads the typed text "99"; without one the call returns
        // FALSE.
        EXPECT_EQ(combo.GetValue(-1, out), c.hasEdit);
        if (c.hasEdit) {
            EXPECT_EQ(out, "99");
        }

        // SelectAll and CanCut need an edit field. After SelectAll the text "99" is fully
        // selected, so CanSelectAll is FALSE for every style.
        EXPECT_EQ(combo.SelectAll(), c.hasEdit);
        EXPECT_EQ(combo.CanCut(), c.hasEdit);
        EXPECT_EQ(combo.CanSelectAll(), FALSE);
        if (c.hasEdit) {
            // With "abc" and the caret at 3 there is nothing after the caret to delete. At 1 there
            // is, and with nothing selected, select-all becomes possible.
            combo.EditField()->SetWindowText("abc");
            combo.EditField()->SetSel(3, 3);
            EXPECT_FALSE(combo.CanDelete());
            combo.EditField()->SetSel(1, 1);
            EXPECT_TRUE(combo.CanDelete());
            EXPECT_TRUE(combo.CanSelectAll());
        } else {
            EXPECT_FALSE(combo.CanDelete());
            EXPECT_FALSE(combo.CanPaste());
        }
        // Emptying the combo drops the values too, so index 0 has none. Each combo is destroyed
        // before the next style is created under a new ID.
        combo.ResetContent();
        EXPECT_EQ(combo.GetCount(), 0);
        EXPECT_FALSE(combo.GetValue(0, out));
        combo.DestroyWindow();
    }
}

TEST_F(RunCtlTest, DropDownWidthIsThatOfTheLastItemAdded) {
    // Each call builds a fresh 10-pixel-wide drop-down list, so every width is measured on its
    // own. A long item followed by a short one gives the same width as the short one alone.
    auto widthAfter = [this](std::vector<const char*> texts) {
        CQorComboBoxEx combo;
        combo.Create(0, nullptr, WS_VISIBLE | CBS_DROPDOWNLIST, TRUE, CRect(0, 0, 10, 100), &form_,
                     1001);
        for (const char* t : texts) combo.AddItem(t, "");
        return combo.GetDroppedWidth();
    };
    int longOnly = widthAfter({"とても長い項目の名前がここにあります"});
    int shortOnly = widthAfter({"短"});
    EXPECT_GT(longOnly, shortOnly);
    EXPECT_GT(shortOnly, 10);
    EXPECT_EQ(widthAfter({"とても長い項目の名前がここにあります", "短"}), shortOnly);
}

TEST_F(RunCtlTest, ListSelectsByPrefixOrExactValue) {
    CQorListBoxEx list;
    ASSERT_TRUE(
        list.Create(0, nullptr, WS_VISIBLE | LBS_SORT, TRUE, CRect(0, 0, 120, 120), &form_, 1001));
    // FALSE while the list is empty, TRUE once items with values have been added.
    EXPECT_FALSE(list.HasValues());
    list.AddItem("xab", "ab");
    list.AddItem("ABC", "");
    list.AddItem("ab", "r");
    EXPECT_TRUE(list.HasValues());
    // The list's own prefix search, case ignored; values compare exactly.
    EXPECT_EQ(list.SelectText("ab"), 1);
    EXPECT_EQ(list.SelectValue("ab"), 0);
    EXPECT_EQ(list.SelectValue("AB"), -1);
    // The failed SelectValue also clears the selection made before it.
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SelectText("zz"), LB_ERR);

    std::string out;
    EXPECT_TRUE(list.GetValue(2, out));
    EXPECT_EQ(out, "r");
    EXPECT_TRUE(list.GetValue(1, out));
    EXPECT_EQ(out, "ABC");  // an empty value gives the item's text
    EXPECT_FALSE(list.GetValue(3, out));
    EXPECT_FALSE(list.GetValue(-1, out));
    EXPECT_GT(list.GetItemHeight(0), 0);
}

TEST_F(RunCtlTest, LimitsCountCp932BytesForTypingPastingAndComposing) {
    CQorEditEx edit;
    ASSERT_TRUE(edit.Create("", 0, nullptr, WS_VISIBLE, TRUE, CRect(0, 0, 200, 24), &form_, 1001));
    // The limit is 5 bytes counted in CP932, where a kanji takes two. "ab" plus 漢 makes 4, and 字
    // would make 6, so it is refused.
    edit.SendMessage(EM_LIMITTEXT, 5);
    edit.SetFocus();
    // The Qt widget holding the focus, where typed, pasted and composed events are sent.
    QWidget* w = QApplication::focusWidget();

    // Typed: the kanji that would pass the limit is refused whole.
    Type(w, "ab漢字");
    EXPECT_EQ(edit.GetWindowText(), "ab漢");
    Type(w, "c");
    EXPECT_EQ(edit.GetWindowText(), "ab漢c");

    // Half-width katakana take one byte each (three in UTF-8).
    edit.SetWindowText("");
    Type(w, "ｱｲｳｴｵｶ");
    // Five katakana fill the 5 bytes exactly, so the sixth is refused.
    EXPECT_EQ(edit.GetWindowText(), "ｱｲｳｴｵ");

    // Pasted: what fits of the clipboard text, cut before a kanji.
    edit.SetWindowText("ab");
    edit.SetSel(2, 2);
    QApplication::clipboard()->setText(QString::fromUtf8("漢字かな"));
    QTest::keySequence(w, QKeySequence::Paste);
    // "ab" plus 漢 makes 4 bytes; 字 would pass 5, so the paste stops before it.
    EXPECT_EQ(edit.GetWindowText(), "ab漢");

    // Composed: the input method's commit is cut the same way; the text
    // still being composed does not count.
    edit.SetWindowText("abc");
    edit.SetSel(3, 3);
    // A composition event that carries only preedit text and nothing to commit.
    QInputMethodEvent composing(QString::fromUtf8("かんじ"), {});
    QApplication::sendEvent(w, &composing);
    EXPECT_EQ(edit.GetWindowText(), "abc");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("漢字"));
    QApplication::sendEvent(w, &commit);
    // "abc" plus 漢 makes exactly 5 bytes, so 字 is cut.
    EXPECT_EQ(edit.GetWindowText(), "abc漢");

    // Inserted in the middle: the rest of the text stays.
    edit.SetWindowText("a");
    edit.SetSel(0, 0);
    Type(w, "漢字");
    // 漢字 is 4 bytes plus "a" makes 5, which fits exactly.
    EXPECT_EQ(edit.GetWindowText(), "漢字a");
    // Text the program sets is not cut.
    edit.SetWindowText("漢字漢字");
    EXPECT_EQ(edit.GetWindowText(), "漢字漢字");

    // The combo box's edit field has the same limit.
    CQorComboBoxEx combo;
    ASSERT_TRUE(combo.Create(0, nullptr, WS_VISIBLE | CBS_DROPDOWN, TRUE, CRect(0, 40, 120, 140),
                             &form_, 1002));
    // A 3-byte limit: "a" plus 漢 fills it, and 字 is refused.
    combo.LimitText(3);
    combo.SetFocus();
    Type(QApplication::focusWidget(), "a漢字");
    EXPECT_EQ(combo.EditField()->GetWindowText(), "a漢");
}

}  // namespace

namespace {

TEST_F(RunCtlTest, ControlsPaintWithTheirElementsColours) {
    LOGFONT lf{};
    lf.lfHeight = -14;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック");
    CQorEditEx edit;
    ASSERT_TRUE(edit.Create("氏名 山田", RGB(0, 0, 160), &lf, WS_VISIBLE, TRUE,
                            CRect(10, 10, 210, 34), &form_, 1001));
    edit.SetBkColor(RGB(255, 255, 0));
    edit.Invalidate();
    CQorComboBoxEx combo;
    ASSERT_TRUE(combo.Create(RGB(160, 0, 0), &lf, WS_VISIBLE | CBS_SIMPLE, TRUE,
                             CRect(10, 44, 210, 164), &form_, 1002));
    combo.SetBkColor(RGB(200, 255, 200));
    combo.AddItem("東京", "13");
    combo.AddItem("大阪", "27");
    combo.Invalidate();
    CQorCheckBoxEx check;
    ASSERT_TRUE(check.Create("確認済み", RGB(0, 128, 0), &lf, WS_VISIBLE, CRect(10, 174, 210, 194),
                             &form_, 1003));
    check.SetCheck(BST_CHECKED);
    CQorButtonEx button;
    ASSERT_TRUE(button.Create("登録", RGB(0, 0, 0), &lf, WS_VISIBLE, CRect(10, 204, 110, 230),
                              &form_, 1004));
    CQorListBoxEx list;
    ASSERT_TRUE(list.Create(0, &lf, WS_VISIBLE, TRUE, CRect(220, 10, 380, 120), &form_, 1005));
    list.SetBkColor(RGB(230, 230, 255));
    list.AddItem("一覧の項目", "");
    list.Invalidate();
    // Lets the invalidated controls repaint before the grab.
    QApplication::processEvents();

    QImage shot = root_->grab().toImage();
    // Saved to the working directory to look at by eye; no check reads the file.
    shot.save("shared_runctl_review.png");
    QImage editShot = WidgetOf(edit, root_)->grab().toImage();
    // Sampled 6 pixels in from the right edge at mid-height, past the short text, so the
    // background set by SetBkColor shows.
    EXPECT_EQ(QColor(editShot.pixel(editShot.width() - 6, editShot.height() / 2)),
              QColor(255, 255, 0));
    QImage listShot = WidgetOf(list, root_)->grab().toImage();
    // Sampled near the bottom, below the single item, so the list's background shows.
    EXPECT_EQ(QColor(listShot.pixel(listShot.width() / 2, listShot.height() - 6)),
              QColor(230, 230, 255));
}

}  // namespace
