// The item style dialog over one item or several: what reads indeterminate,
// what is enabled, what is written back, and the choices edited through the
// select-value dialog reaching the item only through OK of both.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/itemstyle.h"
#include "form/selectvalues.h"
#include "formtest.h"
#include "shared/iteminfo.h"

namespace {

// Opens the select-value dialog as a view would: OnInitDialog first, then step acts on it and
// gives the answer. step has no default, so each test sets it before a dialog opens.
class SelectPlayer : public ui::DialogProvider {
  public:
    std::function<INT_PTR(CSelectValueDlg&)> step;
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        auto& dlg = dynamic_cast<CSelectValueDlg&>(*r.model);
        dlg.OnInitDialog();
        return {step(dlg), {}};
    }
};

class ItemStyleTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        for (const char* name : {"氏名", "年齢", "住所"}) {
            auto item = std::make_unique<CItemInfo>();
            item->SetItemName(name);
            items.Add(std::move(item));
        }
        // The styles are loaded before item 0 gets its choice "A", so that item holds one choice
        // when the tests start.
        styles.LoadFromItems(items);
        items.GetAt(0)->GetSelectValues()->AddNew("A", "1");
    }
    CItemInfoArray items;
    CItemStyleArray styles;
    SelectPlayer player;
};

TEST_F(ItemStyleTest, SeveralItemsReadIndeterminateAndKeepWhatWasNotChosen) {
    styles.GetAt(0)->SetControlKind(form::kKindList);
    styles.GetAt(1)->SetControlKind(form::kKindCheck);
    styles.GetAt(0)->SetIMEMode(4);
    styles.GetAt(1)->SetIMEMode(4);
    // Rows 0 and 1 differ in kind, so the kind reads -1; they share IME mode 4, so that reads 4.
    CItemStyleDlg dlg(nullptr, &player);
    const std::vector<int> rows{0, 1};
    dlg.SetItemStyles(rows, *items.GetAt(0), styles);
    EXPECT_TRUE(dlg.IsMultiple());
    EXPECT_EQ(dlg.GetKind(), -1);
    EXPECT_EQ(dlg.GetIMEIndex(), 4);
    EXPECT_EQ(dlg.GetHeading(), "");
    // With several rows and no kind chosen, the input mode, its label, the heading and the choices
    // button are all off.
    for (UINT id :
         {form::kIdStyleIME, form::kIdStyleIMELabel, form::kIdStyleHeading, form::kIdStyleChoices})
        EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
    // The kinds enable the input mode as they take one.
    const struct {
        int kind;
        bool ime;
    } kinds[] = {{form::kKindList, false},
                 {form::kKindCombo, true},
                 {form::kKindCheck, false},
                 {form::kKindEdit, true}};
    // Combo and edit enable the input mode; list and check disable it.
    for (const auto& k : kinds) {
        dlg.OnKindClicked(k.kind);
        EXPECT_EQ(dlg.IsControlEnabled(form::kIdStyleIME) != FALSE, k.ime) << k.kind;
    }
    // OK with the kind left indeterminate keeps each item's; the mode reaches both.
    CItemStyleDlg again(nullptr, &player);
    again.SetItemStyles(rows, *items.GetAt(0), styles);
    again.OnIMEChanged(6);
    again.GetItemStyles(rows, *items.GetAt(0), styles);
    EXPECT_EQ(styles.GetAt(0)->GetControlKind(), form::kKindList);
    EXPECT_EQ(styles.GetAt(1)->GetControlKind(), form::kKindCheck);
    EXPECT_EQ(styles.GetAt(0)->GetIMEMode(), 6);
    EXPECT_EQ(styles.GetAt(1)->GetIMEMode(), 6);
    // Row 2 is outside rows and keeps the mode it loaded from its item.
    EXPECT_EQ(styles.GetAt(2)->GetIMEMode(), items.GetAt(2)->GetIMEMode());
    // Writing back keeps each row's item name.
    EXPECT_EQ(styles.GetAt(0)->GetItemName(), "氏名");
    EXPECT_EQ(styles.GetAt(1)->GetItemName(), "年齢");
}

TEST_F(ItemStyleTest, ChoicesReachTheItemOnlyThroughBothOks) {
    const std::vector<int> rows{0};
    auto edit = [&](INT_PTR answer) {
        // The step adds choice "B" and calls OnOK only when it will answer IDOK.
        player.step = [answer](CSelectValueDlg& d) {
            d.Editor().AddChoice([] {
                CSelectValue v;
                v.Set("B", "2", FALSE);
                return v;
            }());
            if (answer == IDOK) d.OnOK();
            return answer;
        };
    };
    // Cancel in the select-value dialog.
    CItemStyleDlg dlg(nullptr, &player);
    dlg.SetItemStyles(rows, *items.GetAt(0), styles);
    EXPECT_TRUE(dlg.IsControlEnabled(form::kIdStyleChoices));
    edit(IDCANCEL);
    dlg.OnChoices();
    // Cancel leaves the dialog's copy with the one choice "A".
    EXPECT_EQ(dlg.GetItem().GetSelectValues()->GetSize(), 1);
    // Its OK changes the dialog's copy, not the item, until the style's OK.
    edit(IDOK);
    dlg.OnChoices();
    EXPECT_EQ(dlg.GetItem().GetSelectValues()->GetSize(), 2);
    EXPECT_EQ(items.GetAt(0)->GetSelectValues()->GetSize(), 1);
    dlg.OnKindClicked(form::kKindCombo);
    // GetItemStyles copies the dialog's item back to item 0 and stores the combo kind.
    dlg.GetItemStyles(rows, *items.GetAt(0), styles);
    EXPECT_EQ(items.GetAt(0)->GetSelectValues()->GetSize(), 2);
    EXPECT_EQ(styles.GetAt(0)->GetControlKind(), form::kKindCombo);
}

TEST_F(ItemStyleTest, TheInputModesInListOrder) {
    // Eight names, indices 0 to 7; the first test's mode 4 reads as index 4, the fifth name.
    EXPECT_EQ(
        form::InputModeNames(),
        (std::vector<std::string>{"制御しない", "オフにする", "初期入力モードに従う", "ひらがな",
                                  "半角カタカナ", "全角カタカナ", "半角英数", "全角英数"}));
}

}  // namespace
