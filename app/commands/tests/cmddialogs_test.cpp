// The register and customize dialogs over the real control and command
// model, and the command lists' drawing on the recording surface.
#include <gtest/gtest.h>

#include "app/commands/cmddialogs.h"
#include "app/commands/commandinfodlg.h"
#include "commandstest.h"
#include "core/columncondition.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace {

class CmdDialogs : public ::testing::Test {
  protected:
    CmdDialogs() {
        // The scripted runner is installed before each test and removed in the destructor.
        // `ResetNumber` makes every test's first proposed name end in 1.
        runner_ = std::make_shared<ScriptedDialogRunner>();
        SetDialogRunner(runner_);
        CCmdAddDlg::ResetNumber();
    }
    ~CmdDialogs() override { SetDialogRunner(nullptr); }
    void Commands(std::initializer_list<commandstest::Built> commands) {
        for (const auto& b : commands) commandstest::AddCommand(rig_.file.get(), b);
    }
    _DVantor* ctrl() { return &rig_.ctrl(); }

    commandstest::Rig rig_;
    std::shared_ptr<ScriptedDialogRunner> runner_;
};

// Accepts the register dialog with text typed into it (nothing typed: the
// proposed name); returns the result and the name.
std::pair<INT_PTR, std::string> Register(_DVantor* control, const std::string& proposed,
                                         std::optional<std::string> typed,
                                         ScriptedDialogRunner& runner) {
    CCmdAddDlg dialog(control, proposed);
    runner.Script([&](CQorModal& d) {
        // Typed text goes to the name edit before OK.
        if (typed) d.OnItemText(IDC_CMD_NAME, *typed);
        d.OnOK();
        // If OK was refused and the dialog is still open, it is cancelled so that `DoModal`
        // returns.
        if (!d.IsEnded()) d.OnCancel();
    });
    const INT_PTR result = dialog.DoModal();
    return {result, dialog.GetName()};
}

TEST_F(CmdDialogs, TheDefaultNameCountsOnlyWhenItIsTaken) {
    struct Step {
        std::optional<std::string> typed;
        const char* proposedText;
        const char* accepted;
    };
    const Step steps[] = {
        {std::nullopt, "新規コマンド1", "新規コマンド1"},
        {std::nullopt, "新規コマンド2", "新規コマンド2"},
        {"売上", "新規コマンド3", "売上"},
        // Another name does not advance the number.
        {std::nullopt, "新規コマンド3", "新規コマンド3"},
    };
    // Each step opens a fresh dialog, while the proposed number lives across them. For example,
    // step 3 accepts a typed name, so step 4 is still offered the number 3.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.accepted);
        CCmdAddDlg dialog(ctrl(), "");
        std::string shown;
        runner_->Script([&](CQorModal& d) {
            shown = d.Item(IDC_CMD_NAME).text;
            // The name edit holds at most 64.
            EXPECT_EQ(d.Item(IDC_CMD_NAME).limit, 64);
            if (s.typed) d.OnItemText(IDC_CMD_NAME, *s.typed);
            d.OnOK();
        });
        EXPECT_NE(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, s.proposedText);
        EXPECT_EQ(dialog.GetName(), s.accepted);
    }
}

TEST_F(CmdDialogs, TheNameIsCheckedForEmptinessLengthAndOtherCommands) {
    Commands({{"売上"}, {"仕入"}});
    const std::string overwrite = "仕入 はすでに存在します。\n上書きしますか？";
    const std::string tooLong = "長さの制限を超えています。\n長さは半角64文字までです。";
    struct Case {
        const char* what;
        std::string proposed, typed;
        std::vector<int> answers;
        std::vector<std::string> boxes;
        std::optional<std::string> accepted;  // none: the dialog stays
    };
    // Each 表 counts as two against the 64-character limit, as the cases show: 32 of them are
    // accepted like 64 ASCII bytes, and 33 are refused.
    const std::string zenkaku32 = [] {
        std::string s;
        for (int i = 0; i < 32; ++i) s += "表";
        return s;
    }();
    const Case cases[] = {
        {"own name", "売上", "売上", {}, {}, "売上"},
        {"another's, yes", "売上", "仕入", {IDYES}, {overwrite}, "仕入"},
        {"another's, no", "売上", "仕入", {IDNO}, {overwrite}, std::nullopt},
        {"trimmed", "売上", "  新しい名前\t", {}, {}, "新しい名前"},
        {"case differs", "売上", "ABC", {}, {}, "ABC"},
        {"blanks", "売上", "   ", {}, {"コマンド名を入力してください。"}, std::nullopt},
        {"64 bytes", "", std::string(64, 'a'), {}, {}, std::string(64, 'a')},
        {"65 bytes", "", std::string(65, 'a'), {}, {tooLong}, std::nullopt},
        {"32 full-width", "", zenkaku32, {}, {}, zenkaku32},
        {"33 full-width", "", zenkaku32 + "表", {}, {tooLong}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig_.Boxes();
        for (int a : c.answers) rig_.boxes->Answer(a);
        int focus = 0;
        CCmdAddDlg dialog(ctrl(), c.proposed);
        runner_->Script([&](CQorModal& d) {
            d.OnItemText(IDC_CMD_NAME, c.typed);
            // Focus is moved away first, so a refused name's return of focus to the edit shows in
            // `GetFocusId`.
            d.GotoDlgCtrl(1);
            d.OnOK();
            focus = d.GetFocusId();
            if (!d.IsEnded()) d.OnCancel();
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(rig_.Boxes(), c.boxes);
        if (c.accepted) {
            EXPECT_NE(result, IDCANCEL);
            EXPECT_EQ(dialog.GetName(), *c.accepted);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(focus, IDC_CMD_NAME);
        }
    }
    // The own-name rule holds only for the proposed command's own place.
    rig_.boxes->Answer(IDNO);
    EXPECT_EQ(Register(ctrl(), "", std::string("売上"), *runner_).first, IDCANCEL);
}

// What the customize dialog's buttons allow for each selection.
std::string Buttons(CQorModal& d) {
    std::string s;
    for (int id : {IDC_CUSTOMIZE_RENAME, IDC_CUSTOMIZE_TOP, IDC_CUSTOMIZE_UP, IDC_CUSTOMIZE_DOWN,
                   IDC_CUSTOMIZE_BOTTOM, IDC_CUSTOMIZE_DELETE})
        s += d.Item(id).enabled ? '1' : '0';
    return s;
}

std::vector<std::string> Entries(CCmdCustomizeDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.List().GetCount(); ++i) {
        std::string text;
        WORD kind = 0, value = 0;
        d.List().GetItem(i, text, &kind, &value);
        // An entry reads as its text, then "*" when its kind is 1, then "@" and its value. The
        // value is the command's place when the dialog opened, and it stays with the command
        // through moves and renames.
        out.push_back(text + (kind == 1 ? "*" : "") + "@" + std::to_string(value));
    }
    return out;
}

TEST_F(CmdDialogs, CustomizeButtonsFollowTheSelectionAndTheCount) {
    struct Case {
        int commands;
        int selection;
        const char* buttons;  // rename, top, up, down, bottom, delete
    };
    // The first row cannot go up or to the top, and the last cannot go down or to the bottom. A
    // single row allows only rename and delete, and no selection disables every button.
    const Case cases[] = {
        {3, -1, "000000"}, {3, 0, "100111"}, {3, 1, "111111"},
        {3, 2, "111001"},  {1, 0, "100001"}, {0, -1, "000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.commands) + " / " + std::to_string(c.selection));
        commandstest::Rig rig;
        for (int i = 0; i < c.commands; ++i)
            commandstest::AddCommand(rig.file.get(), {"c" + std::to_string(i)});
        CCmdCustomizeDlg dialog(&rig.ctrl());
        std::string initial, shown, name;
        runner_->Script([&](CQorModal& d) {
            initial = Buttons(d);
            d.OnItemSelChange(IDC_CUSTOMIZE_LIST, c.selection);
            shown = Buttons(d);
            name = d.Item(IDC_CUSTOMIZE_NAME).text;
            d.OnCancel();
        });
        dialog.DoModal();
        EXPECT_EQ(initial, "000000");
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(name, c.selection >= 0 ? "c" + std::to_string(c.selection) : "");
    }
}

TEST_F(CmdDialogs, CustomizeMovesRenamesAndDeletesKeepingThePositions) {
    // Only `b` has SQL text, and it shows with the "*" marker.
    Commands({{"a"}, {"b", "", "", {}, "SELECT 1"}, {"c"}, {"d"}});
    CCmdCustomizeDlg dialog(ctrl());
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> boxes;
    runner_->Script([&](CQorModal& m) {
        auto& d = static_cast<CCmdCustomizeDlg&>(m);
        seen.push_back(Entries(d));
        d.OnItemSelChange(IDC_CUSTOMIZE_LIST, 1);
        d.OnItemClicked(IDC_CUSTOMIZE_BOTTOM);  // b to the end
        seen.push_back(Entries(d));
        EXPECT_EQ(d.List().GetCurSel(), 3);
        EXPECT_EQ(d.Item(IDC_CUSTOMIZE_NAME).text, "b");
        d.OnItemClicked(IDC_CUSTOMIZE_DOWN);  // disabled at the end: nothing
        // After the no-op, up gives a c b d, and top gives b a c d.
        d.OnItemClicked(IDC_CUSTOMIZE_UP);
        d.OnItemClicked(IDC_CUSTOMIZE_TOP);
        seen.push_back(Entries(d));
        // The mouse drops d before a.
        d.List().Dropped(3, 0);
        seen.push_back(Entries(d));
        EXPECT_EQ(d.Item(IDC_CUSTOMIZE_NAME).text, "d");
        // Renaming: the exact name of another is refused, a case variant taken.
        d.OnItemText(IDC_CUSTOMIZE_NAME, "c");
        d.OnItemClicked(IDC_CUSTOMIZE_RENAME);
        boxes = rig_.Boxes();
        EXPECT_EQ(d.GetFocusId(), IDC_CUSTOMIZE_NAME);
        d.OnItemText(IDC_CUSTOMIZE_NAME, " C ");
        d.OnItemClicked(IDC_CUSTOMIZE_RENAME);
        seen.push_back(Entries(d));
        // Deleting the last entry selects the one before it.
        d.OnItemSelChange(IDC_CUSTOMIZE_LIST, 3);
        d.OnItemClicked(IDC_CUSTOMIZE_DELETE);
        EXPECT_EQ(d.List().GetCurSel(), 2);
        seen.push_back(Entries(d));
        d.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::vector<std::string>> expected = {
        {"a@0", "b*@1", "c@2", "d@3"}, {"a@0", "c@2", "d@3", "b*@1"}, {"b*@1", "a@0", "c@2", "d@3"},
        {"d@3", "b*@1", "a@0", "c@2"}, {"C@3", "b*@1", "a@0", "c@2"}, {"C@3", "b*@1", "a@0"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(boxes, std::vector<std::string>{kNameTaken});
    std::vector<std::string> names;
    std::vector<WORD> positions;
    // The order gives the final names with each one's place from before the dialog. For example,
    // renamed `C` was `d`, at 3.
    dialog.GetCommandOrder(names, positions);
    EXPECT_EQ(names, (std::vector<std::string>{"C", "b", "a"}));
    EXPECT_EQ(positions, (std::vector<WORD>{3, 1, 0}));
}

TEST_F(CmdDialogs, DeletingTheOnlyEntryLeavesNothingToChoose) {
    Commands({{"only"}});
    CCmdCustomizeDlg dialog(ctrl());
    std::string buttons, name = "?";
    runner_->Script([&](CQorModal& m) {
        auto& d = static_cast<CCmdCustomizeDlg&>(m);
        d.OnItemSelChange(IDC_CUSTOMIZE_LIST, 0);
        d.OnItemClicked(IDC_CUSTOMIZE_DELETE);
        EXPECT_EQ(d.List().GetCount(), 0);
        EXPECT_EQ(d.List().GetCurSel(), -1);
        buttons = Buttons(d);
        name = d.Item(IDC_CUSTOMIZE_NAME).text;
        d.OnOK();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(buttons, "000000");
    EXPECT_EQ(name, "");
    std::vector<std::string> names;
    std::vector<WORD> positions;
    dialog.GetCommandOrder(names, positions);
    EXPECT_TRUE(names.empty());
}

TEST(CmdListDrawing, RowsMarkerAndEllipsis) {
    auto rec = std::make_unique<ui::RecordingSurface>();
    ui::RecordingSurface* log = rec.get();
    CDC dc(std::move(rec));
    CCmdListBox list;
    list.MeasureItem(&dc);
    TEXTMETRIC tm{};
    CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.GetTextMetrics(&tm);
    const int star = dc.GetTextExtent("*").cx;
    if (old) dc.SelectObject(static_cast<CFont*>(old));
    // The row height is the font's height times 5/4, so a 16-pixel font gives 20.
    EXPECT_EQ(list.GetItemHeight(), tm.tmHeight * 5 / 4);
    EXPECT_EQ(list.MarkerWidth(), star);
    // The third argument is the value that `Entries` shows after "@"; kind 1 draws the "*" marker
    // before the name.
    list.AddItem("普通のコマンド", 0, 7);
    list.AddItem("SQLのコマンド", 1, 8);

    struct Case {
        int item;
        UINT action, state;
        std::vector<std::string> ops;  // the calls in order
        COLORREF fill;
    };
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF win = GetSysColor(COLOR_WINDOW);
    // A focus change draws only the focus rectangle. A selection change redraws the row without
    // it. A fill of 0 means the first operation's colour is not checked.
    const Case cases[] = {
        {0, ODA_DRAWENTIRE, 0, {"FillRect", "DrawText"}, win},
        {1,
         ODA_DRAWENTIRE,
         ODS_SELECTED | ODS_FOCUS,
         {"FillRect", "DrawText", "DrawText", "DrawFocusRect"},
         hl},
        {1, ODA_SELECT, ODS_SELECTED | ODS_FOCUS, {"FillRect", "DrawText", "DrawText"}, hl},
        {0, ODA_FOCUS, ODS_FOCUS, {"DrawFocusRect"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + "/" + std::to_string(c.action));
        log->Clear();
        DRAWITEMSTRUCT dis;
        dis.itemID = static_cast<UINT>(c.item);
        dis.itemAction = c.action;
        dis.itemState = c.state;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 20, 120, 40);
        list.DrawItem(&dis);
        std::vector<std::string> names;
        for (const auto& op : log->Ops()) names.push_back(op.name);
        EXPECT_EQ(names, c.ops);
        if (c.fill) EXPECT_EQ(log->Ops()[0].color, c.fill);
    }
    // The last drawing was the focus; the one before shows the marker and
    // the name after it.
    log->Clear();
    DRAWITEMSTRUCT dis;
    dis.itemID = 1;
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 20, 120, 40);
    list.DrawItem(&dis);
    const auto& ops = log->Ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[1].text, "*");
    // The marker is drawn inside the row rectangle inset by 2 pixels at the sides and 1 at the top
    // and bottom. For example, CRect(0,20,120,40) gives top 21 and bottom 39, with the marker from
    // 2 to 2+star and the name from 2 pixels after it to 118.
    EXPECT_EQ(ops[1].rect, CRect(2, 21, 2 + star, 39));
    EXPECT_EQ(ops[2].text, "SQLのコマンド");
    EXPECT_EQ(ops[2].rect, CRect(2 + star + 2, 21, 118, 39));
    EXPECT_TRUE(ops[2].flags & DT_END_ELLIPSIS);
    EXPECT_TRUE(ops[2].flags & DT_NOPREFIX);
    EXPECT_TRUE(ops[2].flags & DT_SINGLELINE);
    EXPECT_EQ(ops[2].bkMode, TRANSPARENT);
}

}  // namespace

namespace {

ComPtr<IColumnCondition> Condition(const char* text, bool variable) {
    // Each condition is a fresh object with its text and its kind set.
    ComPtr<IColumnCondition> c;
    EXPECT_EQ(CoCreateInstance(CLSID_ColumnCondition, &c), S_OK);
    c->put_LastCondition(BSTR(text));
    c->put_Variable(variable ? TRUE : FALSE);
    return c;
}

TEST_F(CmdDialogs, CommandInformationRunsConditionsTogetherByKind) {
    ComPtr<ICommandInfo> command =
        commandstest::AddCommand(rig_.file.get(), {"売上", "SCOTT", "EMP", {"ENAME", "SAL"}});
    ComPtr<IDispatch> d;
    command->GetColumn(0, FALSE, d.put());
    auto first = d.As<IColumnInfo>();
    // The expected image 4 is twice this type's value, the plain picture of its pair.
    first->put_DataType(TYPE_DBCS);
    LONG index = 0;
    // Two plain conditions and one variable condition go on the first column, in order, to show
    // how `Fill` joins them.
    for (auto& c :
         {Condition("= 'A'", false), Condition("OR = 'B'", false), Condition("= :名前", true)})
        first->AddCondition(ComPtr<IDispatch>(c.get()).get(), &index);
    command->GetColumn(1, FALSE, d.put());
    // A type past the pictures shows none.
    d.As<IColumnInfo>()->put_DataType(static_cast<DATA_TYPE>(9));

    CCommandInfoDlg dialog;
    dialog.command = command;
    std::string name;
    runner_->Script([&](CQorModal& m) {
        name = m.Item(IDC_COMMAND_INFO_NAME).text;
        m.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(name, "売上");
    ASSERT_EQ(dialog.Rows().size(), 2u);
    EXPECT_EQ(dialog.Rows()[0].item, "ENAME");
    EXPECT_EQ(dialog.Rows()[0].image, 4);
    EXPECT_EQ(dialog.Rows()[0].conditions, "= 'A'OR = 'B'");
    EXPECT_EQ(dialog.Rows()[0].variables, "= :名前");
    EXPECT_EQ(dialog.Rows()[1].image, -1);
    EXPECT_EQ(dialog.Rows()[1].conditions, "");

    // Without columns: no rows; without a command: a message and no dialog.
    CCommandInfoDlg empty;
    // A command with no columns reads without error and gives no rows.
    empty.command = commandstest::AddCommand(rig_.file.get(), {"空", "", ""});
    runner_->Script([](CQorModal& m) { m.OnOK(); });
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_TRUE(empty.Rows().empty());
    CCommandInfoDlg none;
    // With no command, the dialog ends with IDCANCEL after the message.
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(rig_.Boxes(), std::vector<std::string>{"コマンドの情報を読み込めません。"});
    EXPECT_EQ(runner_->Unexpected(), 0);
}

}  // namespace
