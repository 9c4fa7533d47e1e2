// The control elements' run-time controls on Qt's widgets, offscreen: made
// as children of a form window with their IDs and styles, filled with the
// item's choices, values in and out.
#include <gtest/gtest.h>

#include <memory>

#include "form/controls.h"
#include "formtest.h"
#include "ui/controls.h"
#include "ui/stdctrl.h"

namespace {

class RunControls : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // The parent window is created before any run control, because every test checks that its
        // control's parent is this window.
        ASSERT_TRUE(form.Create(WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
        CFeBaseObject::SetRunMode(TRUE);
    }
    // Run mode is static, so it is switched off again here and later tests start in design mode.
    void TearDown() override { CFeBaseObject::SetRunMode(FALSE); }
    // Copies each choice's text, value and state into a new array. The caller dereferences the
    // result inside the call, and the array lives until that full expression ends, which covers
    // FillChoices.
    static std::unique_ptr<CSelectValueArray> Choices(std::initializer_list<CSelectValue> list) {
        auto a = std::make_unique<CSelectValueArray>();
        for (const CSelectValue& v : list) a->AddNew(v.GetText(), v.GetValue(), v.GetState());
        return a;
    }
    // A choice is unset unless a state is given, so V("b", "2") is an unset choice with value 2.
    static CSelectValue V(const char* text, const char* value, BOOL state = FALSE) {
        CSelectValue v;
        v.Set(text, value, state);
        return v;
    }
    CWnd form;
};

TEST_F(RunControls, EditTakesStylesLimitValuesAndChoices) {
    CFeEdit edit;
    edit.SetRect(PixelToMilliRect(CRect(10, 10, 210, 40)));
    edit.SetVScrollBar(TRUE);  // shown in the picture, but not multi-line
    edit.SetHAlign(2);
    edit.SetReadOnly(TRUE);
    edit.SetIME(3);
    // The limit is set before the window exists and still reaches it: GetLimitText reads 6.
    edit.LimitText(6);
    ASSERT_TRUE(edit.CreateRunControl(&form, 1000));
    CWnd* w = edit.GetRunControl();
    EXPECT_EQ(edit.GetRunControlID(), 1000);
    EXPECT_EQ(w->GetParent(), &form);
    const DWORD style = w->GetStyle();
    EXPECT_FALSE(style & WS_VSCROLL);
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & ES_RIGHT);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(static_cast<CEdit*>(w)->GetLimitText(), 6);
    EXPECT_EQ(static_cast<CQorEditEx*>(w)->GetIME(), 3);
    // The mode also changes after creation: the live control now reports 5 instead of 3.
    edit.SetIME(5);
    EXPECT_EQ(static_cast<CQorEditEx*>(w)->GetIME(), 5);

    edit.SetValue("山田 太郎");
    EXPECT_EQ(edit.GetValue(), "山田 太郎");
    EXPECT_EQ(edit.GetDisplayText(), "山田 太郎");
    edit.FillChoices(*Choices({V("a", "1", TRUE), V("b", "2"), V("c", "3", TRUE)}));
    EXPECT_EQ(edit.GetValue(), "3");  // the last set choice
    // Once destroyed, the element has no window, so reading a value fails.
    edit.DestroyRunControl();
    EXPECT_FALSE(edit.HasRunWindow());
    std::string out = "kept";
    EXPECT_FALSE(edit.GetValue(out));

    CFeEdit multi;
    multi.SetMultiLine(TRUE);
    multi.SetEnterOK(TRUE);
    multi.SetVScrollBar(TRUE);
    // With SetVisible(FALSE) the window is created without WS_VISIBLE, while the edit above got
    // it.
    multi.SetVisible(FALSE);
    ASSERT_TRUE(multi.CreateRunControl(&form, 1001));
    const DWORD m = multi.GetRunControl()->GetStyle();
    EXPECT_TRUE(m & ES_MULTILINE);
    EXPECT_TRUE(m & ES_WANTRETURN);
    EXPECT_TRUE(m & WS_VSCROLL);
    EXPECT_FALSE(m & WS_VISIBLE);
}

TEST_F(RunControls, ListSelectsByValueOrByPrefix) {
    CFeListBox list;
    list.SetRect(PixelToMilliRect(CRect(10, 50, 210, 150)));
    // A read-only list is created disabled.
    list.SetReadOnly(TRUE);
    ASSERT_TRUE(list.CreateRunControl(&form, 1002));
    EXPECT_FALSE(list.GetRunControl()->IsWindowEnabled());
    std::string out;
    EXPECT_FALSE(list.GetValue(out));  // nothing selected
    list.FillChoices(*Choices({V("東京", ""), V("東北", "", TRUE), V("大阪", "")}));
    EXPECT_EQ(list.GetValue(), "東北");  // no value: the text
    // "大" is no full text, so the choice whose text starts with it, 大阪, is selected. 東京 and 東北 do
    // not start with it.
    list.SetValue("大");
    EXPECT_EQ(list.GetDisplayText(), "大阪");

    CFeListBox valued;
    ASSERT_TRUE(valued.CreateRunControl(&form, 1003));
    valued.FillChoices(*Choices({V("一", "1"), V("十", "10")}));
    valued.SetValue("1");
    EXPECT_EQ(valued.GetValue(), "1");
    EXPECT_EQ(valued.GetDisplayText(), "一");
    valued.SetValue("十");  // a text is no value
    // "十" is neither value 1 nor 10, so nothing is selected and GetValue fails.
    EXPECT_FALSE(valued.GetValue(out));
}

TEST_F(RunControls, ComboIsTallerAndKeepsAnUnlistedValueOnlyWhenEditable) {
    CFeComboBox combo;
    combo.SetRect(PixelToMilliRect(CRect(10, 160, 210, 190)));
    ASSERT_TRUE(combo.CreateRunControl(&form, 1004));
    const CRect element = combo.GetDeviceRect();
    // The run window is the element's device rectangle with 100 more at the bottom, so it is
    // taller than the element.
    EXPECT_EQ(combo.RunWindowRect(),
              CRect(element.left, element.top, element.right, element.bottom + 100));
    combo.FillChoices(*Choices({V("男", "M"), V("女", "F", TRUE)}));
    EXPECT_EQ(combo.GetValue(), "F");
    // Setting by value selects the row with that value, and the display text is that row's text.
    combo.SetValue("M");
    EXPECT_EQ(combo.GetValue(), "M");
    EXPECT_EQ(combo.GetDisplayText(), "男");
    combo.SetValue("不明");
    EXPECT_EQ(combo.GetValue(), "不明");  // the edit part's text

    CFeComboBox fixed;
    // A drop-down list has no edit part, so an unlisted value leaves nothing to read.
    fixed.SetComboStyle(form::kComboDropDownList);
    ASSERT_TRUE(fixed.CreateRunControl(&form, 1005));
    // The low two bits of a combo style hold its kind, so masking with 3 isolates the drop-down
    // list kind.
    EXPECT_EQ(fixed.GetRunControl()->GetStyle() & 3, CBS_DROPDOWNLIST);
    fixed.FillChoices(*Choices({V("男", "M")}));
    fixed.SetValue("不明");
    std::string out;
    EXPECT_FALSE(fixed.GetValue(out));
}

TEST_F(RunControls, CheckStatesFromChoicesAndValues) {
    // first and second are the states of the いいえ (0) and はい (1) choices. The check follows the
    // second alone: both set still checks, neither set unchecks.
    struct Case {
        BOOL first;
        BOOL second;
        int check;
    } const cases[] = {{TRUE, FALSE, BST_UNCHECKED},
                       {FALSE, TRUE, BST_CHECKED},
                       {TRUE, TRUE, BST_CHECKED},
                       {FALSE, FALSE, BST_UNCHECKED}};
    UINT id = 1010;
    for (const Case& c : cases) {
        CFeCheckBox box;
        box.SetCaption("有効");
        ASSERT_TRUE(box.CreateRunControl(&form, id++));
        box.FillChoices(*Choices({V("いいえ", "0", c.first), V("はい", "1", c.second)}));
        EXPECT_EQ(static_cast<CButton*>(box.GetRunControl())->GetCheck(), c.check)
            << c.first << c.second;
        EXPECT_EQ(box.GetValue(), c.check == BST_CHECKED ? "1" : "0");
        // "2" matches neither choice value, so the box goes to the third state and GetValue fails.
        // "1" then checks it again.
        box.SetValue("2");
        std::string out;
        EXPECT_FALSE(box.GetValue(out));
        EXPECT_EQ(static_cast<CButton*>(box.GetRunControl())->GetCheck(), BST_INDETERMINATE);
        box.SetValue("1");
        EXPECT_EQ(box.GetValue(), "1");
    }
}

TEST_F(RunControls, DefaultButtonAndTypeChange) {
    CFeButton search, cancel;
    // Action 0 gives the default push style and action 1 does not. A button has no value to read.
    search.SetAction(0);
    cancel.SetAction(1);
    ASSERT_TRUE(search.CreateRunControl(&form, 1020));
    ASSERT_TRUE(cancel.CreateRunControl(&form, 1021));
    EXPECT_TRUE(search.GetRunControl()->GetStyle() & form::kBsDefPushButton);
    EXPECT_FALSE(cancel.GetRunControl()->GetStyle() & form::kBsDefPushButton);
    EXPECT_EQ(static_cast<CQorButtonEx*>(cancel.GetRunControl())->GetAction(), 1);
    std::string out;
    EXPECT_FALSE(search.GetValue(out));

    // An edit becomes a list box with a vertical bar, 2 tenths higher.
    CFeEdit edit;
    // This rectangle is stored as given, with no pixel conversion, since only the stored numbers
    // are compared.
    edit.SetRect(CRect(10, 10, 310, 100));
    edit.SetText("住所");
    CFeListBox list;
    list.SetVScrollBar(FALSE);
    // The list takes over the edit's text and rectangle, with bottom 100 becoming 102. It turns
    // its vertical bar on although it was set off, and gets an item height.
    list.TakeOverFromEdit(&edit);
    EXPECT_TRUE(list.GetVScrollBar());
    EXPECT_EQ(list.GetRect(), CRect(10, 10, 310, 102));
    EXPECT_EQ(list.GetText(), "住所");
    EXPECT_GT(list.GetItemHeight(), 0);
}

TEST_F(RunControls, RestylingAnEditKeepsItsTextLimitAndSelection) {
    CFeEdit edit;
    edit.SetRect(PixelToMilliRect(CRect(10, 10, 210, 70)));
    ASSERT_TRUE(edit.CreateRunControl(&form, 1030));
    // Here the limit is set on the live window, after creation.
    edit.LimitText(20);
    edit.SetValue("一行目");
    auto* w = static_cast<CEdit*>(edit.GetRunControl());
    // Characters 1 to 2 are selected, to see that the selection survives the window being made
    // again.
    w->SetSel(1, 2);

    // Multi-line now: the window is made again with the same ID.
    edit.SetMultiLine(TRUE);
    edit.SetVScrollBar(TRUE);
    // The window is replaced, so w is fetched again. The ID 1030, the text, the limit of 20 and
    // the selection 1–2 are all carried over.
    edit.ApplyStyle(&form);
    w = static_cast<CEdit*>(edit.GetRunControl());
    EXPECT_TRUE(w->GetStyle() & ES_MULTILINE);
    EXPECT_TRUE(w->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(edit.GetRunControlID(), 1030);
    EXPECT_EQ(edit.GetValue(), "一行目");
    EXPECT_EQ(w->GetLimitText(), 20);
    int start = 0, end = 0;
    w->GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);

    // Only the alignment changed: the same window takes the new style.
    edit.SetHAlign(3);
    // Only an alignment change: the window pointer stays the same and the style changes in place.
    edit.ApplyStyle(&form);
    EXPECT_EQ(edit.GetRunControl(), w);
    EXPECT_TRUE(w->GetStyle() & ES_CENTER);

    // Focus: a control that has it keeps its selection.
    edit.FocusRunControl();
    w->SetSel(0, 1);
    // Focusing a control that is already focused leaves the selection as set: the end stays at 1.
    edit.FocusRunControl();
    w->GetSel(start, end);
    EXPECT_EQ(end, 1);
}

}  // namespace
