// The command tree and column list in the control's window over the real
// document and command model: lazy forms, renaming by CP932 bytes, the
// form limit, literal items, removing columns, deleting and importing
// forms, and the drags by mouse capture.
#include <functional>

#include "controlfixture.h"
#include "exsht/exshtwnd.h"
#include "exsht/proppages.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/itemdialogs.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/menu.h"

namespace {

using ctltest::ControlTest;
using ctltest::Long;
using ctltest::Text;
using exsht::CCmdTree;

// The label dialog answers OK with a text and keeps the text it was shown.
struct LabelScript {
    // Answer installs the label dialog's script. The script saves the text the CLabelEdit model
    // was opened with in shown, puts the given text in its place and answers OK. A request whose
    // model is not a CLabelEdit is answered Cancel and leaves shown as it was. The lambda captures
    // this, so the script reads and writes this LabelScript's shown.
    void Answer(ctltest::AnsweringDialogs& dialogs, const std::string& text) {
        dialogs.scripts[exsht::kLabelEditDialog] = [this, text](const ui::DialogRequest& r) {
            auto* model = dynamic_cast<CLabelEdit*>(r.model);
            if (!model) return ui::DialogAnswer{IDCANCEL, {}};
            shown = model->m_strText;
            model->m_strText = text;
            return ui::DialogAnswer{IDOK, {}};
        };
    }
    // The text the label dialog held when the script last ran. It stays empty until a scripted
    // label dialog has been answered.
    std::string shown;
};

// Runs the command tree pane of a real CQorExcelSheetWnd over the base fixture's control. The
// host's dialog provider is replaced by dialogs_ and the menu backend by menus_, so every dialog
// and context menu is answered by script.
class CmdTreeTest : public ControlTest {
  protected:
    // The dialog provider and menu backend are swapped in before the window is created. Only the
    // dialogs member of the copied host services changes; the rest stay as GetHostServices
    // returned them.
    void SetUp() override {
        ControlTest::SetUp();
        exsht::HostServices services = exsht::GetHostServices();
        services.dialogs = &dialogs_;
        exsht::SetHostServices(services);
        ui::SetMenuBackend(menus_);
        wnd_ = std::make_unique<CQorExcelSheetWnd>(Ctl());
        ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 1005));
        wnd_->ShowWindow(SW_SHOW);
    }
    // Undoes SetUp in reverse order: the window first, then the menu backend, then the base
    // fixture.
    void TearDown() override {
        wnd_.reset();
        ui::SetMenuBackend(nullptr);
        ControlTest::TearDown();
    }

    CCmdTree& T() { return wnd_->TreePane(); }
    CTreeCtrl& Tree() { return T().Tree(); }
    CListCtrl& List() { return T().List(); }
    // Returns the texts of an item's direct children in tree order. It is empty for a command
    // whose forms have not been read yet.
    std::vector<std::string> Children(HTREEITEM item) {
        std::vector<std::string> out;
        for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c))
            out.push_back(Tree().GetItemText(c));
        return out;
    }
    // Both outputs start at -1, so a value the tree leaves unwritten shows as -1.
    int Image(HTREEITEM item) {
        int image = -1, selected = -1;
        Tree().GetItemImage(item, image, selected);
        return image;
    }
    // Returns the image of each list row's first column, from top to bottom. The tests expect a
    // column kind's FORMAT_ value, plus one while that column is placed on the open form.
    std::vector<int> RowImages() {
        std::vector<int> out;
        for (int i = 0; i < List().GetItemCount(); ++i) out.push_back(List().GetItemImage(i, 0));
        return out;
    }
    // The pane's client point of a screen point.
    CPoint PaneAt(CPoint screen) {
        T().ScreenToClient(&screen);
        return screen;
    }
    // Gives the centre of the window's rectangle in screen coordinates.
    CPoint CenterOnScreen(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        return r.CenterPoint();
    }
    // The middle of a tree item in the pane's client coordinates.
    CPoint ItemInPane(HTREEITEM item) {
        // GetItemRect with TRUE takes only the text part of the item. Its centre goes from tree
        // client to screen to pane client coordinates, because Move and Release post to the pane.
        CPoint p = Tree().GetItemRect(item, TRUE).CenterPoint();
        Tree().ClientToScreen(&p);
        return PaneAt(p);
    }
    // The pane point over the middle of a record-area cell (form units) of
    // the sheet window, unscrolled: the bar row is above record row 0.
    CPoint OverRecordCell(int col, int row) {
        CSheetWnd& sheet = *wnd_->LayoutPane().SheetWnd();
        const CSize cell = exsht::UnpackSize(wnd_->LayoutPane().CellSize());
        CPoint p(col * cell.cx + cell.cx / 2, (row + 1) * cell.cy + cell.cy / 2);
        sheet.ClientToScreen(&p);
        return PaneAt(p);
    }
    // The item as the form's only record cell in the window's first place.
    static void MoveToCorner(CWorkSheet& form, DWORD item) {
        CSheetCell c;
        ASSERT_TRUE(form.GetCell(item, c));
        c.m_rect = CRect(0, 0, 1, 1);
        form.SetCell(item, c);
    }
    // A press on the selected rows and a move past the drag distance.
    void BeginListDrag() {
        // The press lands at (30, 47) in list client coordinates and the move goes to (50, 67).
        // Both carry MK_LBUTTON, so the list sees the button held down while the mouse moves.
        const CPoint row(30, 20 + 18 + 9);
        List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.x, row.y));
        List().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(row.x + 20, row.y + 20));
    }
    // Moves and releases go to the pane rather than the list or the tree, since the pane holds the
    // mouse capture for the drag. The release carries no button flags because the button is up.
    void Move(CPoint pane) {
        T().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pane.x, pane.y));
    }
    void Release(CPoint pane) { T().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pane.x, pane.y)); }
    // Renames a form in place; the text the item shows after it.
    std::string Rename(HTREEITEM item, const std::string& text) {
        EXPECT_TRUE(Tree().EditLabel(item));
        Tree().SetEditText(text);
        Tree().EndEditLabelNow(FALSE);
        return Tree().GetItemText(item);
    }
    // Opens a form through the control's FormOpen method, by name, with two BSTR arguments. The
    // caller stops unless the call returns S_OK and a form is current afterwards.
    void Open(const char* command, const char* form) {
        ASSERT_EQ(control_.Call("FormOpen", {Text(command), Text(form)}), S_OK);
        ASSERT_TRUE(Ctl().HasCurrentForm());
    }
    // Index -1 clears LVIS_SELECTED on every row first, so only the listed rows end up selected.
    void SelectRows(std::initializer_list<int> rows) {
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows) List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }

    // dialogs_ answers each modal request with the script stored under its template id. Its asked
    // list records the ids requested, and tests clear it before the step they check.
    ctltest::AnsweringDialogs dialogs_;
    LabelScript label_;
    // menus_ records every menu it is asked to show, as "id text" lines, and can be told in
    // advance which command to choose.
    std::shared_ptr<ui::ScriptedMenus> menus_ = std::make_shared<ui::ScriptedMenus>();
    std::unique_ptr<CQorExcelSheetWnd> wnd_;
};

TEST_F(CmdTreeTest, CommandsComeFirstAndTheirFormsAreReadOnceOnSelection) {
    HTREEITEM root = Tree().GetRootItem();
    ASSERT_TRUE(root);
    EXPECT_EQ(Tree().GetItemText(root), "コマンド");
    EXPECT_EQ(Tree().GetItemData(root), exsht::kRootItem);
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Sales", "Q1", "Short"}));
    HTREEITEM sales = T().FindCommand("Sales");
    EXPECT_EQ(Tree().GetItemData(sales), exsht::kCommandItem);
    EXPECT_EQ(Image(sales), exsht::kImageCommand);
    EXPECT_TRUE(Children(sales).empty());

    // Selecting the command is what reads its forms: before this, Children(sales) was empty.
    Tree().SelectItem(sales);
    EXPECT_EQ(Children(sales), (std::vector<std::string>{"Sales", "Sales(2)"}));
    HTREEITEM form = Tree().GetChildItem(sales);
    EXPECT_EQ(Tree().GetItemData(form), exsht::kFormItem);
    EXPECT_EQ(Image(form), exsht::kImageForm);
    // Selecting another command and coming back must not read the forms a second time, so the
    // count stays 2 and not 4.
    Tree().SelectItem(T().FindCommand("Q1"));
    Tree().SelectItem(sales);
    EXPECT_EQ(Children(sales).size(), 2u);
    // The control's BeginEditForm goes through the tree.
    EXPECT_EQ(CallLong("BeginEditForm", {Text("Q1")}), TRUE);
    EXPECT_EQ(Children(T().FindCommand("Q1")), (std::vector<std::string>{"Q1", "Q1(2)"}));
    EXPECT_EQ(CallLong("BeginEditForm", {Text("なし")}), FALSE);
}

// MaxCommandName 20: names of up to 24 CP932 bytes.
TEST_F(CmdTreeTest, RenamingInPlaceCountsCp932BytesAndRefusesASiblingsName) {
    // Each case renames the first form under Sales. Once a rename is accepted, the next case
    // starts from that new name.
    ASSERT_EQ(control_.Put("MaxCommandName", Long(20)), S_OK);
    Tree().SelectItem(T().FindCommand("Sales"));
    struct Case {
        std::string name;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {std::string(25, 'a'), exsht::kFormNameTooLong},
        // 13 characters, 26 bytes.
        {"売上月報売上月報売上月報A", exsht::kFormNameTooLong},
        {"Sales(2)", exsht::kNameInUse},
        {"Sales", nullptr},
        {std::string(24, 'b'), nullptr},
        {"売上月報売上月報売上月報", nullptr},  // 24 bytes
    };
    // A refused name shows exactly one message box with the expected text and leaves the item's
    // old text. An accepted name shows no box and is then a form of the document's Sales command.
    for (const Case& c : cases) {
        HTREEITEM item = Tree().GetChildItem(T().FindCommand("Sales"));
        const std::string before = Tree().GetItemText(item);
        boxes_->Clear();
        const std::string shown = Rename(item, c.name);
        if (c.message) {
            ASSERT_EQ(boxes_->Shown().size(), 1u) << c.name;
            EXPECT_EQ(boxes_->Shown()[0].text, c.message) << c.name;
            EXPECT_EQ(shown, before) << c.name;
        } else {
            EXPECT_TRUE(boxes_->Shown().empty()) << c.name;
            EXPECT_EQ(shown, c.name);
            EXPECT_TRUE(Ctl().Document().GetCommand("Sales")->HasForm(c.name)) << c.name;
        }
    }
    // Only the last accepted name, the 24-byte one, is left in storage; Sales is no longer there.
    // This shows that each accepted rename reaches storage.
    CWorkSheet stored;
    EXPECT_TRUE(Stored("Sales", "売上月報売上月報売上月報", stored));
    EXPECT_FALSE(Stored("Sales", "Sales", stored));
}

TEST_F(CmdTreeTest, TwentyFormsGrayNewAndNeitherCommandNorFormDrags) {
    CSheetDoc& doc = Ctl().Document();
    Tree().SelectItem(T().FindCommand("Sales"));
    CSheetCmd* cmd = doc.GetCommand("Sales");
    // Sales starts with its two forms, Sales and Sales(2), so the loop adds F3 through F20 to
    // reach 20. Each form is added both to the command and to the document.
    for (int i = 3; cmd->GetFormCount() < 20; ++i) {
        CWorkSheet* form = cmd->AddForm("F" + std::to_string(i));
        ASSERT_TRUE(doc.AddForm(cmd, form));
    }
    struct Case {
        const char* command;
        bool full;
    };
    // Sales is at the limit and Q1 is not. The full command's menu has New grayed, and neither its
    // command item nor its form item starts a drag.
    for (const Case& c : {Case{"Sales", true}, Case{"Q1", false}}) {
        HTREEITEM item = T().FindCommand(c.command);
        Tree().SelectItem(item);
        // An lParam of (-1, -1) is the keyboard form of WM_CONTEXTMENU, with no mouse position.
        T().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
        ASSERT_FALSE(menus_->ShownMenus().empty());
        // A disabled item is recorded with " [grayed]" after its text, so the first line differs
        // only for the full command.
        const std::vector<std::string> expected = {
            std::string("32768 新規作成(&N)...") + (c.full ? " [grayed]" : ""),
            "32813 フォームのインポート(&I)..."};
        EXPECT_EQ(menus_->ShownMenus().back().items, expected) << c.command;
        Tree().BeginDrag(item);
        EXPECT_EQ(T().DragMode(), c.full ? exsht::kDragNone : exsht::kDragCommand) << c.command;
        // For Q1 this second BeginDrag comes while the first drag is still running, and the mode
        // stays kDragCommand until Escape ends it.
        Tree().BeginDrag(Tree().GetChildItem(item));
        EXPECT_EQ(T().DragMode(), c.full ? exsht::kDragNone : exsht::kDragCommand) << c.command;
        T().SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(T().DragMode(), exsht::kDragNone);
    }
}

TEST_F(CmdTreeTest, TheColumnListShowsWhileAFormIsOpenWithItsUses) {
    EXPECT_FALSE(List().IsWindowVisible());
    Open("Sales", "Sales");
    EXPECT_TRUE(List().IsWindowVisible());
    // While a form is open the pane splits into the list rectangle and a bar of kBarHeight.
    EXPECT_FALSE(T().ListRect().IsRectEmpty());
    EXPECT_EQ(T().BarRect().Height(), exsht::kBarHeight);
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemText(0, 0), "ORDERS.名前");
    EXPECT_EQ(List().GetItemText(0, 5), "SALES.ORDERS.名前");
    EXPECT_EQ(List().GetItemText(0, 4), "yes");
    // Row data is the column id: the second row holds column 2.
    EXPECT_EQ(List().GetItemData(1), 2u);
    // Both on the form: the kind's image plus one.
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM + 1}));
    EXPECT_EQ(Image(T().FindForm("Sales", "Sales")), exsht::kImageEditedForm);

    // The bar keeps 30 pixels from either edge.
    CRect client;
    T().GetClientRect(&client);
    // y = 100 is taken. The positions 29 from the top and 29 from the bottom are refused, and the
    // bar stays at the earlier 100 instead of being clamped. The position 30 from the bottom is
    // taken. In every case the bar's top sits 2 pixels above the position.
    for (auto [y, expected] : {std::pair{100, 100},
                               {29, 100},
                               {client.Height() - 29, 100},
                               {client.Height() - 30, client.Height() - 30}}) {
        T().MoveSplitter(y);
        EXPECT_EQ(T().BarRect().top, expected - 2) << y;
    }

    // Closing the editor hides the list again and puts the form item's plain image back.
    Ctl().ResetEditor();
    EXPECT_FALSE(List().IsWindowVisible());
    EXPECT_EQ(Image(T().FindForm("Sales", "Sales")), exsht::kImageForm);
}

TEST_F(CmdTreeTest, LiteralIdsStartAt0xFFFFFollowTheLargestAndStopAtTheLast) {
    Open("Sales", "Sales");
    label_.Answer(dialogs_, "見出し");
    T().OnAddLiteral();
    // The dialog opens with the default label text, and the script answers it with 見出し.
    EXPECT_EQ(label_.shown, "新規ラベル");
    T().OnAddLiteral();
    ASSERT_EQ(List().GetItemCount(), 4);
    // The first literal gets 0xFFFF, and the second gets one more than the largest literal id,
    // 0x10000.
    EXPECT_EQ(List().GetItemData(2), 0xFFFFu);
    EXPECT_EQ(List().GetItemData(3), 0x10000u);
    EXPECT_EQ(List().GetItemText(3, 1), "リテラル");
    // The length is 6 because 見出し is three double-byte characters, which take 6 bytes in CP932.
    EXPECT_EQ(List().GetItemText(3, 2), "6");
    EXPECT_EQ(List().GetItemText(3, 5), "");
    EXPECT_EQ(List().GetItemImage(3, 0), FORMAT_DBCS);  // not placed yet
    CCmdColumn column;
    ASSERT_TRUE(Ctl().GetCurrentCommand()->GetColumnByID(0x10000, column));
    EXPECT_EQ(column.m_nKind, CMDCOLUMN_LITERAL);

    // The last literal id taken: refused with a message, no dialog.
    Ctl().GetCurrentCommand()->AddColumn(LiteralColumn(kLastLiteralItem, "x"));
    dialogs_.asked.clear();
    T().OnAddLiteral();
    EXPECT_TRUE(dialogs_.asked.empty());
    ASSERT_FALSE(boxes_->Shown().empty());
    EXPECT_EQ(boxes_->Shown().back().text, exsht::kNoMoreLiterals);
}

TEST_F(CmdTreeTest, AnEditedLabelChangesTheCellTheColumnAndTheRow) {
    Open("Sales", "Sales");
    CSheetCell cell;
    cell.m_dwItem = 0xFFFF;
    cell.m_strLabel = "合計";
    cell.m_rect = CRect(40, 0, 50, 1);
    // The cell is added straight to the form, and FormOpen then reloads it, which makes the
    // command column for the literal.
    Ctl().GetCurrentForm()->AddCell(cell, FALSE);
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    // The loader made the literal's column; the list shows it placed.
    const int row = T().FindColumnRow(0xFFFF);
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().GetItemImage(row, 0), FORMAT_DBCS + 1);

    // The edit must reach the cell's label, the command column's text and length, and the list
    // row. The length 6 is the CP932 byte count of the three characters in 総計額.
    label_.Answer(dialogs_, "総計額");
    EXPECT_TRUE(Ctl().EditLabel(0xFFFF));
    EXPECT_EQ(label_.shown, "合計");
    ASSERT_TRUE(Ctl().GetCurrentForm()->GetCell(0xFFFF, cell));
    EXPECT_EQ(cell.m_strLabel, "総計額");
    CCmdColumn column;
    ASSERT_TRUE(Ctl().GetCurrentCommand()->GetColumnByID(0xFFFF, column));
    EXPECT_EQ(column.m_strColumnItem, "総計額");
    EXPECT_EQ(column.m_nLength, 6);
    EXPECT_EQ(List().GetItemText(row, 0), "総計額");
    EXPECT_EQ(List().GetItemText(row, 2), "6");
    // There is no cell with id 0x10000 on the form, so EditLabel returns FALSE without changing
    // anything.
    EXPECT_FALSE(Ctl().EditLabel(0x10000));  // no such cell
}

TEST_F(CmdTreeTest, RemovingColumnsFromTheFormIsOneUndoStep) {
    Open("Sales", "Sales");
    SelectRows({0, 1});
    // Both placed: the menu offers removing.
    CPoint at = T().ListRect().CenterPoint();
    T().ClientToScreen(&at);
    T().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y));
    ASSERT_FALSE(menus_->ShownMenus().empty());
    EXPECT_EQ(menus_->ShownMenus().back().items.front(), "32769 フォームから削除(&D)");

    T().OnRemoveFromForm();
    CWorkSheet& form = *Ctl().GetCurrentForm();
    EXPECT_EQ(form.GetCellCount(), 0);
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS, FORMAT_NUM}));
    // With neither column placed, the menu offers only adding a literal.
    T().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(menus_->ShownMenus().back().items,
              (std::vector<std::string>{"32811 リテラル項目の追加...(&A)"}));

    // A single Undo brings back both cells and both marks, and CanUndo is FALSE afterwards. The
    // two removals therefore made one undo step.
    ASSERT_EQ(CallLong("Undo"), TRUE);
    EXPECT_EQ(form.GetCellCount(), 2);
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM + 1}));
    EXPECT_EQ(CallLong("CanUndo"), FALSE);
}

TEST_F(CmdTreeTest, DeletingAFormAsksByWhetherItIsOpen) {
    Open("Sales", "Sales");
    struct Case {
        const char* form;
        int answer;
        const char* question;
        bool gone;
    };
    // The cases run in order and depend on each other. The first answers No, so the open form
    // stays. The second deletes the form that is not open, after the plain question. The third
    // deletes the open form, which leaves no current form and hides the list.
    const Case cases[] = {
        {"Sales", IDNO, exsht::kAskDeleteOpenForm, false},
        {"Sales(2)", IDYES, exsht::kAskDeleteForm, true},
        {"Sales", IDYES, exsht::kAskDeleteOpenForm, true},
    };
    for (const Case& c : cases) {
        Tree().SelectItem(T().FindForm("Sales", c.form));
        boxes_->Clear();
        boxes_->Answer(c.answer);
        T().OnDeleteForm();
        ASSERT_EQ(boxes_->Shown().size(), 1u) << c.form;
        EXPECT_EQ(boxes_->Shown()[0].text, c.question) << c.form;
        EXPECT_EQ(T().FindForm("Sales", c.form) == nullptr, c.gone) << c.form;
        CWorkSheet stored;
        EXPECT_EQ(Stored("Sales", c.form, stored), !c.gone) << c.form;
    }
    EXPECT_FALSE(Ctl().HasCurrentForm());
    EXPECT_FALSE(List().IsWindowVisible());
}

TEST_F(CmdTreeTest, ImportAddsTheFormItemOnlyWhenTheImportSucceeds) {
    testsupport::TempFolder dir;
    const std::string other = (dir / "other.kqf").string();
    {
        auto source = doctest::NewCommandFile();
        doctest::AddCommand(source.get(), "元", {{"A", "", TYPE_SBCS, 10, 1}});
        auto data = coretest::FakeVantorData::Make();
        data->m_CommandFile = source.get();
        CSheetDoc writer;
        writer.SetVantorData(data.get());
        ASSERT_TRUE(writer.LoadCommands());
        CWorkSheet monthly("月次");
        ASSERT_TRUE(writer.AddForm(writer.GetCommand("元"), &monthly));
        doctest::SaveCommandFile(source.get(), other);
    }
    std::string path;
    // The file dialog script checks that the second input is the kqf extension. It answers with
    // whatever path holds at the time of the request.
    dialogs_.scripts[exsht::kBookFileDialog] = [&path](const ui::DialogRequest& r) {
        EXPECT_EQ(r.in.at(1), "kqf");
        return ui::DialogAnswer{IDOK, {path}};
    };
    // No dialog is really shown, so the script runs OnInitDialog itself. It then picks the first
    // command and the first form, and answers OK only if OnImport succeeds.
    dialogs_.scripts[exsht::kImportFormDialog] = [](const ui::DialogRequest& r) {
        auto* dlg = dynamic_cast<CImportForm*>(r.model);
        dlg->OnInitDialog();
        dlg->SelectCommand(0);
        dlg->SelectForm(0);
        return ui::DialogAnswer{dlg->OnImport() ? IDOK : IDCANCEL, {}};
    };
    HTREEITEM q1 = T().FindCommand("Q1");
    Tree().SelectItem(q1);
    // Through the menu: a missing file adds nothing, the real one its form.
    for (const std::string& p : {(dir / "none.kqf").string(), other}) {
        path = p;
        menus_->Choose(exsht::kCmdImportForm);
        T().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
        ui::DispatchPostedMessages();
    }
    EXPECT_EQ(Children(q1), (std::vector<std::string>{"Q1", "Q1(2)", "月次_インポート1"}));
    EXPECT_TRUE(Tree().IsExpanded(q1));
    CWorkSheet stored;
    EXPECT_TRUE(Stored("Q1", "月次_インポート1", stored));
}

// ---- drags by mouse capture

TEST_F(CmdTreeTest, TwoColumnsDraggedOfWhichOneIsPlacedMakeOneCell) {
    // The setup leaves column 1 alone at the corner and column 2 off the form. It clears undo and
    // reopens the form, so the list shows row 0 marked and row 1 not.
    Open("Sales", "Sales");
    CWorkSheet& form = *Ctl().GetCurrentForm();
    form.DeleteCell(2);
    MoveToCorner(form, 1);
    form.ClearUndo();
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM}));
    SelectRows({0, 1});
    BeginListDrag();
    ASSERT_EQ(T().DragMode(), exsht::kDragColumns);
    // Beginning the drop keeps only the columns not yet on the form, so row 0, which is already
    // placed, is deselected.
    EXPECT_EQ(List().GetItemState(0, LVIS_SELECTED), 0u);  // already placed
    EXPECT_NE(List().GetItemState(1, LVIS_SELECTED), 0u);

    Move(T().ListRect().CenterPoint());
    EXPECT_FALSE(T().CanDrop());
    EXPECT_EQ(T().DragCursor(), exsht::kColumnNoDropCursor);
    // Cell (1, 0) is just right of the corner cell that column 1 holds, so it is free.
    const CPoint free = OverRecordCell(1, 0);
    Move(free);
    EXPECT_TRUE(T().CanDrop());
    EXPECT_EQ(T().DragCursor(), exsht::kColumnDropCursor);
    Release(free);
    EXPECT_EQ(T().DragMode(), exsht::kDragNone);
    EXPECT_EQ(form.GetCellCount(), 2);
    EXPECT_TRUE(form.IsUsedItem(2));
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM + 1}));
    // The one column laid by the drop goes away with a single Undo, leaving only the corner cell.
    EXPECT_EQ(CallLong("Undo"), TRUE);  // one insert step
    EXPECT_EQ(form.GetCellCount(), 1);
}

// The sheet window runs the drop: it refuses a place over another item,
// lays one-cell-wide items on a form that does not merge cells, and the
// list's mark follows the drop, its undo and the removal from the form.
TEST_F(CmdTreeTest, AColumnDroppedOnTheSheetIsRefusedOverAnItemAndMarkedWhenLaid) {
    Open("Sales", "Sales");
    CWorkSheet& form = *Ctl().GetCurrentForm();
    form.DeleteCell(2);
    MoveToCorner(form, 1);
    CBookInfo info;
    form.GetBookInfo(info);
    info.NotMergeCell = TRUE;
    form.SetBookInfo(info);
    form.ClearUndo();
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    CSheetCell placed;
    ASSERT_TRUE(form.GetCell(1, placed));
    SelectRows({1});
    BeginListDrag();
    ASSERT_EQ(T().DragMode(), exsht::kDragColumns);

    Move(OverRecordCell(placed.m_rect.left, placed.m_rect.top));
    EXPECT_FALSE(T().CanDrop());
    EXPECT_EQ(T().DragCursor(), exsht::kColumnNoDropCursor);
    // Worked example: MoveToCorner gave the placed cell the rectangle (0,0,1,1), so left is 2. The
    // drop point is over cell (2, 0), and with NotMergeCell the laid rectangle is (2,0,3,1).
    const int left = placed.m_rect.right + 1;  // a gap of one
    Move(OverRecordCell(left, placed.m_rect.top));
    EXPECT_TRUE(T().CanDrop());
    Release(OverRecordCell(left, placed.m_rect.top));
    CSheetCell laid;
    ASSERT_TRUE(form.GetCell(2, laid));
    EXPECT_EQ(laid.m_rect, CRect(left, placed.m_rect.top, left + 1, placed.m_rect.top + 1));
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM + 1}));

    // Undo and Redo of the drop each move the list's mark for row 1, and so does removing the
    // column from the form.
    EXPECT_EQ(CallLong("Undo"), TRUE);
    EXPECT_FALSE(form.IsUsedItem(2));
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM}));
    EXPECT_EQ(CallLong("Redo"), TRUE);
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM + 1}));
    SelectRows({1});
    T().OnRemoveFromForm();
    EXPECT_FALSE(form.IsUsedItem(2));
    EXPECT_EQ(RowImages(), (std::vector<int>{FORMAT_DBCS + 1, FORMAT_NUM}));
}

TEST_F(CmdTreeTest, AFormDraggedOntoACommandIsCopiedUnderAFreeName) {
    // Selecting Sales and then Q1 reads the forms of both commands before any drag.
    Tree().SelectItem(T().FindCommand("Sales"));
    Tree().SelectItem(T().FindCommand("Q1"));
    // The first copy into Q1 keeps the name Sales(2). The second finds that name taken in Q1 and
    // gets Sales(2)(2).
    const char* expected[] = {"Sales(2)", "Sales(2)(2)"};
    for (const char* name : expected) {
        HTREEITEM form = T().FindForm("Sales", "Sales(2)");
        Tree().BeginDrag(form);
        ASSERT_EQ(T().DragMode(), exsht::kDragForm);
        Move(ItemInPane(T().FindCommand("Sales")));
        EXPECT_TRUE(T().CanDrop());  // its own command
        EXPECT_NE(Tree().GetItemState(T().FindCommand("Sales"), TVIS_DROPHILITED), 0u);
        Move(ItemInPane(T().FindCommand("Q1")));
        EXPECT_EQ(T().DragCursor(), exsht::kNoDropCursor);
        Release(ItemInPane(T().FindCommand("Q1")));
        EXPECT_TRUE(T().FindForm("Q1", name)) << name;
        // After the release no command is left drop-highlighted, and each copy is in storage under
        // its name.
        EXPECT_EQ(Tree().GetItemState(T().FindCommand("Sales"), TVIS_DROPHILITED), 0u);
        CWorkSheet stored;
        EXPECT_TRUE(Stored("Q1", name, stored)) << name;
    }
}

TEST_F(CmdTreeTest, AFormOrACommandDroppedOnTheSheetOpensOrMakesAForm) {
    Tree().SelectItem(T().FindCommand("Sales"));
    // The drop target is the centre of the layout pane, in pane client coordinates.
    const CPoint sheet = PaneAt(CenterOnScreen(wnd_->LayoutPane()));
    Tree().BeginDrag(T().FindForm("Sales", "Sales(2)"));
    Move(sheet);
    EXPECT_EQ(T().DragCursor(), exsht::kOpenCursor);
    Release(sheet);
    EXPECT_EQ(FormName(), "Sales(2)");
    EXPECT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(Image(T().FindForm("Sales", "Sales(2)")), exsht::kImageEditedForm);

    // A command: a new form under the default name, no name dialog.
    Tree().BeginDrag(T().FindCommand("Q1"));
    ASSERT_EQ(T().DragMode(), exsht::kDragCommand);
    Move(sheet);
    EXPECT_TRUE(T().CanDrop());
    dialogs_.asked.clear();
    Release(sheet);
    // A command dropped on the sheet makes a new form without the form name dialog. Q1 already
    // holds Q1 and Q1(2), so the new form is named Q1(3).
    EXPECT_EQ(std::count(dialogs_.asked.begin(), dialogs_.asked.end(), exsht::kFormNameDialog), 0);
    EXPECT_EQ(FormName(), "Q1(3)");
    EXPECT_TRUE(T().FindForm("Q1", "Q1(3)"));
    // Opening the new form takes the edited image off Sales(2), which was open before.
    EXPECT_EQ(Image(T().FindForm("Sales", "Sales(2)")), exsht::kImageForm);
}

TEST_F(CmdTreeTest, EscapeOrAContextMenuDuringADragCancelsIt) {
    Tree().SelectItem(T().FindCommand("Sales"));
    const CPoint q1 = ItemInPane(T().FindCommand("Q1"));
    for (UINT message : {WM_KEYDOWN, WM_CONTEXTMENU}) {
        Tree().BeginDrag(T().FindForm("Sales", "Sales"));
        ASSERT_EQ(T().DragMode(), exsht::kDragForm);
        Move(q1);
        const std::size_t menus = menus_->ShownMenus().size();
        // Escape, or a context menu, during a drag ends the drag and releases the capture. No menu
        // is shown for it.
        T().SendMessage(message, message == WM_KEYDOWN ? VK_ESCAPE : 0, MAKELPARAM(q1.x, q1.y));
        EXPECT_EQ(T().DragMode(), exsht::kDragNone);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(menus_->ShownMenus().size(), menus);
        // The release after the cancel must not copy the form. The check passes if Q1 has no form
        // items read, or none named Sales, and storage confirms it.
        Release(q1);
        EXPECT_TRUE(Children(T().FindCommand("Q1")).empty() || !T().FindForm("Q1", "Sales"));
    }
    CWorkSheet stored;
    EXPECT_FALSE(Stored("Q1", "Sales", stored));
}

}  // namespace
