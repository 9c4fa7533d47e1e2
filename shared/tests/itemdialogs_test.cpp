// The item dialogs by SQL mode: what they show, what the user's actions do
// to the edited copies, the bulk-update check on OK, the command item list
// over items of the real command model, and help requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "selectfixture.h"
#include "shared/itemdialogs.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"
#include "ui/module.h"
#include "ui/msgbox.h"

namespace {

using namespace itemdlg;

// The message the dialogs show when an operator has no value; tests compare it with the scripted
// message box texts.
const std::string kMsgNoValue = "一括更新値が設定されていません。";

// Every test gets the module through here, so its strings are added before a dialog is built.
ui::Module& DialogModule() {
    ui::Module& m = ui::Module::Get("ItemDialogsTest");
    AddStrings(m);
    return m;
}

// The item and column names are the same, and the type name follows the data type. kind and value
// become the bulk-update value; by default the item is not a key.
std::unique_ptr<CItemInfo> MakeItem(const char* name, SHORT type, int ime = 0, BOOL key = FALSE,
                                    int kind = 0, const char* value = "") {
    auto it = std::make_unique<CItemInfo>();
    it->SetItemName(name);
    it->SetColumnName(name);
    it->SetDataType(type);
    it->SetTypeName(type == TYPE_NUM ? "number" : "varchar");
    it->SetIMEMode(ime);
    it->SetUpdateKey(key);
    it->SetUpdateValue(kind, value);
    return it;
}

// Installs scripted message boxes for this object's lifetime and removes them when it is
// destroyed. Texts returns the boxes shown and clears them, so each check sees only the boxes
// since the previous one.
struct Boxes {
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& b : boxes->Shown()) out.push_back(b.text);
        boxes->Clear();
        return out;
    }
};

// The key check appears only in modes 2 and 4, and the input mode in every mode but 5. The
// operator and value controls appear only in mode 5.
TEST(ItemDialog, ControlsAndWritesByMode) {
    struct Case {
        int mode;
        bool key, ime, bulk;
    } cases[] = {
        {0, false, true, false}, {1, false, true, false}, {2, true, true, false},
        {3, false, true, false}, {4, true, true, false},  {5, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Boxes b;
        CItemInfoDlg dlg(c.mode, nullptr, DialogModule());
        // Operator 1 with value "10", so mode 5 opens with that operator selected and that value
        // shown.
        auto item = MakeItem("CODE", TYPE_NUM, 3, FALSE, 1, "10");
        dlg.SetItem(*item);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.States().IsShown(kKeyCheck), c.key);
        EXPECT_EQ(dlg.States().IsShown(kInputModeCombo), c.ime);
        EXPECT_EQ(dlg.States().IsShown(kInputModeLabel), c.ime);
        EXPECT_EQ(dlg.States().IsShown(kOperatorCombo), c.bulk);
        EXPECT_EQ(dlg.States().IsShown(kValueEdit), c.bulk);
        EXPECT_EQ(dlg.Text(kColumnNameText), item->FormatColumnName());
        EXPECT_EQ(dlg.Text(kTypeText), "number");
        // Change everything the user can, then OK.
        dlg.SetKeyCheck(TRUE);
        dlg.SelectInputMode(6);
        if (c.bulk) {
            EXPECT_EQ(dlg.Operators().selection, 1);
            EXPECT_EQ(dlg.GetValueText(), "10");
            dlg.SelectOperator(4);  // "+"
            dlg.SetValueText("5");
        }
        dlg.OnOK();
        ASSERT_TRUE(dlg.IsEnded());
        CItemInfo out;
        dlg.GetItem(out);
        EXPECT_EQ(out.GetUpdateKey(), c.key ? TRUE : FALSE);
        EXPECT_EQ(out.GetIMEMode(), c.ime ? 6 : 3);
        // Outside mode 5 the item keeps its original update value.
        EXPECT_EQ(out.FormatUpdateValue(), c.bulk ? "+ 5" : item->FormatUpdateValue());
        EXPECT_TRUE(b.Texts().empty());
    }
}

// In mode 5, OK with an empty value is refused with the message, and focus moves to the value
// edit. Choosing entry 2 clears and disables the edit, and OK then accepts the blank kind.
TEST(ItemDialog, BlankOperatorClearsTheValueAndOkNeedsAValueOtherwise) {
    Boxes b;
    CItemInfoDlg dlg(5, nullptr, DialogModule());
    dlg.SetItem(*MakeItem("NAME", TYPE_SBCS, 0, FALSE, 1, "x"));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Operators().entries, (std::vector<std::string>{"", "=", "空白値"}));
    EXPECT_TRUE(dlg.States().IsEnabled(kValueEdit));
    dlg.SetValueText("");
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(b.Texts(), std::vector<std::string>{kMsgNoValue});
    EXPECT_EQ(dlg.GetFocusId(), kValueEdit);
    dlg.SetValueText("abc");
    dlg.SelectOperator(2);
    EXPECT_EQ(dlg.GetValueText(), "");
    EXPECT_FALSE(dlg.States().IsEnabled(kValueEdit));
    dlg.OnOK();
    EXPECT_TRUE(dlg.IsEnded());
    CItemInfo out;
    dlg.GetItem(out);
    EXPECT_EQ(out.GetUpdateValueKind(), UPDATE_VALUE_BLANK);
}

// The fixture owns the caller's items. The items are handed over before OnInitDialog, and Item
// reads the dialog's own copies.
struct ListFixture {
    Boxes b;
    CItemInfoArray items;
    std::unique_ptr<CItemInfoListDlg> dlg;
    ListFixture(int mode, std::vector<std::unique_ptr<CItemInfo>> list) {
        for (auto& it : list) items.Add(std::move(it));
        dlg = std::make_unique<CItemInfoListDlg>(mode, nullptr, DialogModule());
        dlg->SetItems(items);
        dlg->OnInitDialog();
    }
    const CItemInfo& Item(int i) const { return *dlg->Items()[i]; }
};

// A is a numeric key with input mode 1, and B is numeric with mode 3. C is a text item with mode
// 3. A nonzero kind gives A the value "1" and B the value "2".
std::vector<std::unique_ptr<CItemInfo>> Three(int kind0 = 0, int kind1 = 0) {
    std::vector<std::unique_ptr<CItemInfo>> v;
    v.push_back(MakeItem("A", TYPE_NUM, 1, TRUE, kind0, kind0 ? "1" : ""));
    v.push_back(MakeItem("B", TYPE_NUM, 3, FALSE, kind1, kind1 ? "2" : ""));
    v.push_back(MakeItem("C", TYPE_SBCS, 3, FALSE));
    return v;
}

// In mode 5 the third column shows update values; in other modes it shows the input mode. A's
// picture is the key in modes 2 and 4, and the pen in mode 5 where it has an update value. Only
// the key modes show the key count, and the first row starts selected.
TEST(ItemListDialog, ColumnsRowsAndPicturesByMode) {
    struct Case {
        int mode;
        const char* third;
        std::vector<int> images;
        bool keys;
    } cases[] = {
        {0, "日本語入力", {kImageNone, kImageNone, kImageNone}, false},
        {2, "日本語入力", {kImageKey, kImageNone, kImageNone}, true},
        {4, "日本語入力", {kImageKey, kImageNone, kImageNone}, true},
        {5, "一括更新値", {kImagePen, kImageNone, kImageNone}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ListFixture f(c.mode, Three(2));
        EXPECT_EQ(f.dlg->Columns(), (std::vector<std::string>{"項目", "データ形式", c.third, "Null",
                                                              "列名", "キー"}));
        ASSERT_EQ(f.dlg->Rows().size(), 3u);
        std::vector<int> images;
        for (const ListRow& r : f.dlg->Rows()) images.push_back(r.image);
        EXPECT_EQ(images, c.images);
        EXPECT_EQ(f.dlg->Rows()[0].cells[2], c.mode == 5 ? "* 1" : "オフにする");
        EXPECT_EQ(f.dlg->States().IsShown(kKeyText), c.keys);
        EXPECT_EQ(f.dlg->States().IsShown(kKeyCount), c.keys);
        if (c.keys) EXPECT_EQ(f.dlg->GetKeyCountText(), "1");
        EXPECT_EQ(f.dlg->Selected(), std::set<int>{0});
    }
}

// The rows have operators 1 and 4. Because they differ, the combo shows no selection, and an
// edited value is kept until an operator is chosen. Choosing one then gives both items that
// operator and the value shown.
TEST(ItemListDialog, MixedOperatorsLeaveTheComboEmptyAndTheValueWaitsForAnOperator) {
    ListFixture f(5, Three(1, 4));
    f.dlg->SelectRows({0, 1});
    EXPECT_EQ(f.dlg->Operators().selection, -1);
    EXPECT_TRUE(f.dlg->States().IsEnabled(kValueEdit));
    EXPECT_EQ(f.dlg->GetValueText(), "");
    f.dlg->EditValue("7");
    EXPECT_EQ(f.Item(0).GetUpdateValueText(), "1");
    EXPECT_EQ(f.Item(1).GetUpdateValueText(), "2");
    // Choosing the operator gives both the value shown.
    f.dlg->SelectOperator(1);
    EXPECT_EQ(f.Item(0).FormatUpdateValue(), "= 7");
    EXPECT_EQ(f.Item(1).FormatUpdateValue(), "= 7");
    EXPECT_EQ(f.dlg->Rows()[1].cells[2], "= 7");
    EXPECT_EQ(f.dlg->Rows()[1].image, kImagePen);
    // A numeric and a text item are offered the text operators only.
    f.dlg->SelectRows({1, 2});
    EXPECT_EQ(f.dlg->Operators().entries, (std::vector<std::string>{"", "=", "空白値"}));
}

// One row is a key and one is not, so the button offers to set keys. Pressing it makes both keys,
// and the next press clears them.
TEST(ItemListDialog, KeyButtonSetsMixedKeysAndCountsThem) {
    ListFixture f(2, Three());
    f.dlg->SelectRows({0, 1});
    EXPECT_EQ(f.dlg->GetKeyButtonText(), "キー指定(&K)");
    f.dlg->PressKeyButton();
    EXPECT_TRUE(f.Item(0).GetUpdateKey());
    EXPECT_TRUE(f.Item(1).GetUpdateKey());
    EXPECT_EQ(f.dlg->GetKeyCountText(), "2");
    EXPECT_EQ(f.dlg->GetKeyButtonText(), "キー解除(&K)");
    EXPECT_EQ(f.dlg->Rows()[1].image, kImageKey);
    f.dlg->PressKeyButton();
    EXPECT_FALSE(f.Item(0).GetUpdateKey());
    EXPECT_EQ(f.dlg->GetKeyCountText(), "0");
    // Input modes: the shared one is selected, a choice sets all selected.
    f.dlg->SelectRows({1, 2});
    // B and C share input mode 3, so it is selected. A and B differ (1 and 3), so nothing is
    // selected.
    EXPECT_EQ(f.dlg->InputModes().selection, 3);
    f.dlg->SelectInputMode(5);
    EXPECT_EQ(f.Item(2).GetIMEMode(), 5);
    EXPECT_EQ(f.dlg->Rows()[2].cells[2], "全角カタカナ");
    f.dlg->SelectRows({0, 1});
    EXPECT_EQ(f.dlg->InputModes().selection, -1);
}

// With no row selected, every action leaves all three items as they were loaded.
TEST(ItemListDialog, NothingSelectedChangesNothing) {
    ListFixture f(5, Three(1));
    f.dlg->SelectRows({});
    f.dlg->SelectOperator(3);
    f.dlg->EditValue("9");
    f.dlg->SelectInputMode(2);
    f.dlg->PressKeyButton();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Item(i).GetUpdateValueKind(), i == 0 ? 1 : 0);
        EXPECT_EQ(f.Item(i).GetIMEMode(), i == 0 ? 1 : 3);
        EXPECT_EQ(f.Item(i).GetUpdateKey(), i == 0 ? TRUE : FALSE);
    }
}

// OK also checks rows that are not selected. B's "=" has no value, so the dialog stays open, shows
// the message and puts focus on the list.
TEST(ItemListDialog, OkStopsAtAnUnselectedItemWithoutAValueAndCopiesCommonPositions) {
    ListFixture f(5, Three());
    f.dlg->SelectRows({1});
    f.dlg->SelectOperator(1);  // "=" with the empty value shown
    f.dlg->SelectRows({2});
    f.dlg->OnOK();
    EXPECT_FALSE(f.dlg->IsEnded());
    EXPECT_EQ(f.b.Texts(), std::vector<std::string>{kMsgNoValue});
    EXPECT_EQ(f.dlg->GetFocusId(), kItemList);
    f.dlg->SelectRows({1});
    f.dlg->EditValue("3");
    f.dlg->OnOK();
    EXPECT_TRUE(f.dlg->IsEnded());
    // A shorter target takes the positions it has.
    CItemInfoArray target;
    target.Add(MakeItem("X", TYPE_NUM));
    target.Add(MakeItem("Y", TYPE_NUM));
    // The dialog copies whole items position by position into a two-item target and returns 2.
    // Item A's name is copied too.
    EXPECT_EQ(f.dlg->GetItems(target), 2);
    EXPECT_EQ(target[1]->FormatUpdateValue(), "= 3");
    EXPECT_EQ(target[0]->GetItemName(), "A");
    // The caller's items stay as they were.
    EXPECT_EQ(f.items[1]->GetUpdateValueKind(), 0);
}

// Two columns of schema S, table T. CODE is a primary key with scale -1, and PRICE has scale 2 and
// allows nulls.
struct CommandItems : coretest::CommandFixture {
    CommandItems() : CommandFixture(DB_FUJITSU) {
        WithDataObject()->m_DBKind = DB_FUJITSU;
        Item("S", "T", "CODE", [](IColumnInfo* c, IColumnSetting*) {
            c->put_ColumnItem(BSTR("コード"));
            c->put_Type(12);
            c->put_Length(8);
            c->put_DispLength(8);
            c->put_Scale(-1);
            c->put_Null(0);
            ComPtr<IKeyInfo> key = coretest::Create<IKeyInfo>(CLSID_KeyInfo);
            key->put_Kind(KEY_PRIMARY);
            c->put_Key(key.get());
        });
        Item("S", "T", "PRICE", [](IColumnInfo* c, IColumnSetting*) {
            c->put_ColumnItem(BSTR("金額"));
            c->put_Type(3);
            c->put_Length(9);
            c->put_DispLength(11);
            c->put_Scale(2);
            c->put_Null(1);
        });
    }
    // Turns the class-wide user SQL flag off, so no later test starts with it on.
    ~CommandItems() { CItemInfo::SetUserSQL(FALSE); }
};

// For user SQL commands the length shows "-" and the column name is unqualified. For built
// commands it is qualified with schema and table.
TEST(CommandItemList, RowsOfBuiltAndUserSqlCommands) {
    CommandItems c;
    for (COMMAND_KIND kind : {ZAN_COM_AUTO, ZAN_COM_USER}) {
        SCOPED_TRACE(kind);
        c.cmd->put_CommandKind(kind);
        CItemInfoArray items;
        items.LoadFromCommand(c.data.get(), c.cmd.get());
        CCommandInfoDlg dlg(&items, "Main", nullptr, DialogModule());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Columns(), (std::vector<std::string>{"項目", "データ形式", "長さ", "位取り",
                                                           "Null", "列名", "キー"}));
        ASSERT_EQ(dlg.Rows().size(), 2u);
        const bool user = kind == ZAN_COM_USER;
        const ListRow& code = dlg.Rows()[0];
        const ListRow& price = dlg.Rows()[1];
        EXPECT_EQ(code.cells[0], "コード");
        EXPECT_EQ(code.cells[2], user ? "-" : "8");
        EXPECT_EQ(code.cells[3], "-");  // scale -1
        EXPECT_EQ(code.cells[5], items[0]->FormatColumnName());
        EXPECT_EQ(code.cells[5], user ? "コード" : "S.T.コード");
        EXPECT_EQ(code.cells[6], items[0]->FormatKeyKind());
        EXPECT_EQ(price.cells[3], "2");
        EXPECT_EQ(price.image, 6);  // the digits of a number
        EXPECT_EQ(price.data, TYPE_NUM);
    }
    // An empty list gives no rows but keeps the command name.
    CItemInfoArray none;
    CCommandInfoDlg empty(&none, "空", nullptr, DialogModule());
    empty.OnInitDialog();
    EXPECT_TRUE(empty.Rows().empty());
    EXPECT_EQ(empty.GetCommandName(), "空");
}

// A window that notes the help requests it gets.
struct HelpOwner : CWnd {
    // The context id of each help request, in the order the requests came.
    std::vector<UINT_PTR> contexts;
    // Help messages are recorded and handled; all other messages go to the default window
    // procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP) {
            contexts.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Each dialog type sends its own context to the module's main window. Without a main window, the
// request is dropped and false is returned.
TEST(QorDialog, HelpGoesToTheModuleMainWindowWithTheDialogsContext) {
    ui::Module& m = DialogModule();
    CItemInfoArray items;
    CItemInfoDlg one(0, nullptr, m);
    CItemInfoListDlg list(0, nullptr, m);
    CCommandInfoDlg command(&items, "Main", nullptr, m);
    HELPINFO info;
    // No main window: dropped.
    m.SetMainWnd(nullptr);
    EXPECT_FALSE(one.OnHelpInfo(&info));
    // The fake host factory lets the owner window be created in the test.
    ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    HelpOwner owner;
    ASSERT_TRUE(owner.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    m.SetMainWnd(&owner);
    for (CQorDialog* d : std::vector<CQorDialog*>{&command, &one, &list})
        EXPECT_TRUE(d->OnHelpInfo(&info));
    EXPECT_EQ(owner.contexts, (std::vector<UINT_PTR>{66304, 66305, 66306}));
    // The owner is local to this test, so the shared module must not keep pointing at it.
    m.SetMainWnd(nullptr);
}

}  // namespace
