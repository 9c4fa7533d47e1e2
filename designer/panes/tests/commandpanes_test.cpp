// The command panes over a command of the command model: the command tree
// (nodes, tables added and removed, its menus and drag), the command list in
// its four modes on three kinds of database, and the command information
// pane and dialogs.
#include <gtest/gtest.h>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "designer/dragdrop/blocks.h"
#include "designer/panes/commandinfo.h"
#include "designer/panes/commandlist.h"
#include "designer/panes/commandtree.h"
#include "designer/panes/resources.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "fakedata.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {
namespace {

using designertest::CallLog;

// A blank strip of n images of a size, as the control's bitmaps are.
ui::BitmapResource BlankStrip(int size) {
    // Thirty square images of the given size side by side, every pixel the same value.
    ui::BitmapResource b;
    b.width = size * 30;
    b.height = size;
    b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF00FF);
    return b;
}

// Counts StopScrollTimer calls, which a drag makes on the setting window.
class SettingLog final : public SettingPaneTarget {
  public:
    int stops = 0;
    void StopScrollTimer() override { ++stops; }
};

// A target that keeps the column block dropped on it.
class ColumnTarget final : public COleDropTarget {
  public:
    std::string bytes;
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        bytes = data->GetGlobalData(dragdrop::ColumnFormat()).value_or("");
        return TRUE;
    }
};

// type is the raw type code and kind the DATA_TYPE; null 1 marks a nullable column, which the list
// rows show as Yes, and 0 shows as No.
struct ColumnSpec {
    const char* name;
    const char* explanation;
    SHORT type;
    DATA_TYPE kind;
    LONG length;
    SHORT scale;
    SHORT null;
};

ComPtr<ITableInfo> MakeTable(const std::string& owner, const std::string& name,
                             const std::vector<ColumnSpec>& columns) {
    ComPtr<ITableInfo> table;
    EXPECT_EQ(CoCreateInstance(CLSID_TableInfo, &table), S_OK);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    table->put_Explanation(BSTR(name));
    // IDs count up from 101, so EMP's ENO is 101 and ENAME is 102, as the block tests expect.
    ULONG id = 100;
    for (const ColumnSpec& c : columns) {
        ComPtr<IColumnInfo> column;
        EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
        column->put_ID(++id);
        column->put_OwnerName(BSTR(owner));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_Explanation(BSTR(c.explanation));
        column->put_Type(c.type);
        column->put_DataType(c.kind);
        column->put_Length(c.length);
        column->put_Scale(c.scale);
        column->put_Null(c.null);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    return table;
}

// The control over the fake data object (its type names are the database
// kind's own) and a real command; the recording panes and forms around it.
class CommandPanes : public ::testing::Test {
  protected:
    // The backends are set before any window exists. Bitmaps are added only when the module does
    // not have them yet. createData holds its own copy of the data_ pointer, so the control gets
    // the same fake the tests change.
    CommandPanes() {
        ui::SetDesktop(desktop_);
        ui::SetMessageBoxBackend(boxes_);
        ui::SetMenuBackend(menus_);
        ui::Module& m = ControlModule();
        if (!m.FindBitmap(133)) m.AddBitmap(133, BlankStrip(16));
        if (!m.FindBitmap(kLargeImageBitmap)) m.AddBitmap(kLargeImageBitmap, BlankStrip(32));
        AddCommandPaneMenus(m);
        data_->m_DBKind = DB_ODBC;
        ctrl_->ResetState();
        ctrl_->Advise(&events_);
        Neighbours n;
        n.panes = &panes_;
        n.form = FormControl(ComPtr<IDispatch>(form_.get()), form_.get());
        n.excel = ExcelSheetControl(ComPtr<IDispatch>(excel_.get()), excel_.get());
        auto data = data_;
        n.createData = [data](ComPtr<IVantorData>* out) {
            *out = ComPtr<IVantorData>(data.get());
            return S_OK;
        };
        EXPECT_EQ(ctrl_->Initialize(std::move(n)), S_OK);
        ctrl_->put_DBKind(DB_ODBC);
        // The database's owner SCOTT with EMP (two columns), DEPT and the
        // empty table NONE.
        ComPtr<IOwnerInfo> owner;
        EXPECT_EQ(CoCreateInstance(CLSID_OwnerInfo, &owner), S_OK);
        owner->put_OwnerName(BSTR("SCOTT"));
        // The table with the 101-character name serves the length refusal; NONE has no columns.
        for (const auto& t :
             {MakeTable("SCOTT", "EMP",
                        {{"ENO", "社員番号", 4, TYPE_NUM, 10, 0, 0},
                         {"ENAME", "氏名", 1, TYPE_SBCS, 20, -1, 1}}),
              MakeTable("SCOTT", "DEPT", {{"DNO", "部門", 4, TYPE_NUM, 4, 0, 0}}),
              MakeTable("SCOTT", "NONE", {}), MakeTable("SCOTT", std::string(101, 'L'), {})}) {
            LONG ok = 0;
            owner->AddTable(t.get(), &ok);
        }
        data_->m_Owners.Add(owner.get());
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file_), S_OK);
        ComPtr<IDispatch> made;
        file_->NewCommand(made.put());
        command_ = made.As<ICommandInfo>();
        command_->put_CommandName(BSTR("売上"));
        // The command is current before the panes are built.
        ctrl_->SetCommandInfoPtr(command_.get());

        parent_.Create(WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0);
        EXPECT_TRUE(tree_.Create(&parent_, 1010));
        tree_.MoveWindow(0, 0, 200, 400);
        tree_.SetQueryWnd(&setting_);
        EXPECT_TRUE(
            list_.CreateEx(0, WS_CHILD | WS_VISIBLE, CRect(200, 0, 600, 400), &parent_, 1011));
        // The list knows the tree so that a table row's double-click can select its node.
        list_.SetCommandTree(&tree_);
        list_.SetQueryWnd(&setting_);
        tree_.ShowCommand();
        // Calls made while building are forgotten, so each test's log holds only its own calls.
        log_->clear();
    }
    // The windows are destroyed first, while the control and the backends are still in place.
    ~CommandPanes() override {
        list_.DestroyWindow();
        tree_.DestroyWindow();
        parent_.DestroyWindow();
        ctrl_->Unadvise(&events_);
        ctrl_->SetCommandInfoPtr(nullptr);
        ui::SetDragSession(nullptr);
        ui::SetMenuBackend(nullptr);
        ui::SetMessageBoxBackend(nullptr);
        ui::SetDesktop(nullptr);
    }

    // Adds a table as a drop would, by owner, table and shown text; returns its index or a
    // negative refusal code.
    int Add(const std::string& table, const std::string& text) {
        TableDragRecord r;
        r.owner = "SCOTT";
        r.table = table;
        r.text = text;
        return tree_.AddTable(r);
    }
    // Each table node as its text, then the kind and index unpacked from its data.
    std::vector<std::string> Nodes() {
        std::vector<std::string> out;
        for (HTREEITEM i : tree_.TableNodes()) {
            int kind = 0, index = 0;
            tree_.GetItemKind(i, &kind, &index);
            out.push_back(tree_.GetItemText(i) + " " + std::to_string(kind) + "/" +
                          std::to_string(index));
        }
        return out;
    }
    // Each command table as name/explanation/original name, in command order.
    std::vector<std::string> CommandTables() {
        std::vector<std::string> out;
        LONG n = 0;
        command_->GetTableNum(&n);
        for (LONG i = 0; i < n; ++i) {
            ComPtr<IDispatch> t;
            command_->GetTableFromIndex(static_cast<SHORT>(i), t.put());
            auto table = t.As<ITableInfo>();
            BSTR name, explanation, org;
            table->get_TableName(&name);
            table->get_Explanation(&explanation);
            table->get_TableOrgName(&org);
            out.push_back(name.str() + "/" + explanation.str() + "/" + org.str());
        }
        return out;
    }
    std::vector<std::string> Log(const std::string& part) {
        std::vector<std::string> out;
        for (const std::string& e : *log_) {
            if (e.find(part) != std::string::npos) out.push_back(e);
        }
        return out;
    }
    // The rows of the list: each cell's text, the first cell's image and the
    // row data.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list_.GetItemCount(); ++i) {
            std::string row;
            // Six cells are read in every mode, so cells past the mode's columns come back empty.
            for (int c = 0; c < 6; ++c) row += list_.GetItemText(i, c) + "|";
            row += "i" + std::to_string(list_.GetItemImage(i, 0));
            row += " d" + std::to_string(list_.GetItemData(i));
            out.push_back(row);
        }
        return out;
    }
    // A right-aligned column gets > after its heading, then : and the width.
    std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (const CListCtrl::Column& c : list_.Columns()) {
            out.push_back(c.heading + (c.format == LVCFMT_RIGHT ? ">" : "") + ":" +
                          std::to_string(c.width));
        }
        return out;
    }
    // The items of the i-th menu shown, each ended by ;, or none when fewer menus were shown.
    std::string MenuShown(size_t i) {
        if (i >= menus_->ShownMenus().size()) return "none";
        std::string s;
        for (const std::string& item : menus_->ShownMenus()[i].items) s += item + ";";
        return s;
    }
    // Right-clicks a node as the mouse would.
    void RightClick(HTREEITEM item) {
        const CRect r = tree_.GetItemRect(item, TRUE);
        tree_.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    }

    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ui::ScriptedMenus> menus_ = std::make_shared<ui::ScriptedMenus>();
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    designertest::RecordingPanes panes_{log_};
    designertest::RecordingEvents events_{log_};
    ComPtr<designertest::RecordingControl> form_ =
        MakeComObject<designertest::RecordingControl>("form", log_);
    ComPtr<designertest::RecordingControl> excel_ =
        MakeComObject<designertest::RecordingControl>("excel", log_);
    ComPtr<coretest::FakeVantorData> data_ = coretest::FakeVantorData::Make();
    ComPtr<CVantorCtrl> ctrl_ = MakeComObject<CVantorCtrl>();
    ComPtr<ICommandFile> file_;
    ComPtr<ICommandInfo> command_;
    SettingLog setting_;
    CWnd parent_;
    // The tree and the list come after ctrl_ because they take its pointer at construction.
    CCommandTreeCtrl tree_{ctrl_.get()};
    CCommandListCtrl list_{ctrl_.get()};
};

TEST_F(CommandPanes, TheTreeShowsTheCommandItsFoldersAndTables) {
    LONG added = -1;
    // Tables added straight to the command show only after ShowCommand rebuilds the tree.
    command_->AddTable(-1, MakeTable("SCOTT", "EMP", {}).get(), &added);
    command_->AddTable(-1, MakeTable("SCOTT", "DEPT", {}).get(), &added);
    tree_.ShowCommand();
    HTREEITEM root = tree_.GetRootItem();
    ASSERT_EQ(root, tree_.RootNode());
    EXPECT_TRUE(tree_.IsExpanded(root));
    // The root's data is 0 and the folders' are 1, 3, 4 and 5; table nodes pack kind 2 with their
    // index.
    struct Node {
        HTREEITEM item;
        const char* text;
        int image, selected;
        std::uintptr_t data;
    } nodes[] = {
        {root, "売上", 24, 25, 0},
        {tree_.TablesFolder(), "使用している表", 26, 27, 1},
        {tree_.FormsFolder(), "フォーム", 26, 27, 3},
        {tree_.ExcelFormsFolder(), "Excelフォーム", 26, 27, 4},
        {tree_.PropertiesNode(), "プロパティ", 26, 27, 5},
        {tree_.TableNodes().at(0), "EMP", 4, 4, CommandItemData(2, 0)},
        {tree_.TableNodes().at(1), "DEPT", 4, 4, CommandItemData(2, 1)},
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.text);
        int image = -1, selected = -1;
        tree_.GetItemImage(n.item, image, selected);
        EXPECT_EQ(tree_.GetItemText(n.item), n.text);
        EXPECT_EQ(image, n.image);
        EXPECT_EQ(selected, n.selected);
        EXPECT_EQ(tree_.GetItemData(n.item), n.data);
    }
    // The folders are the root's children in this order.
    std::vector<HTREEITEM> children = tree_.Children(root);
    EXPECT_EQ(children, (std::vector<HTREEITEM>{tree_.TablesFolder(), tree_.FormsFolder(),
                                                tree_.ExcelFormsFolder(), tree_.PropertiesNode()}));
    int kind = -1, index = -1;
    // GetItemKind, called on a bare data value, unpacks what CommandItemData packed.
    CCommandTreeCtrl::GetItemKind(CommandItemData(2, 31), &kind, &index);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(index, 31);
}

// Dropping a table whose text the command already uses (for the owner)
// numbers it; the new table's name and explanation carry the number.
TEST_F(CommandPanes, AddTableNamesEmpEmp2Emp3) {
    // The original name stays EMP for every copy, and DEPT dropped with the text 部門表 takes that
    // text as its name and explanation.
    EXPECT_EQ(Add("EMP", "EMP"), 0);
    EXPECT_EQ(Add("EMP", "EMP"), 1);
    EXPECT_EQ(Add("EMP", "EMP"), 2);
    EXPECT_EQ(Add("DEPT", "部門表"), 3);
    EXPECT_EQ(CommandTables(), (std::vector<std::string>{"EMP/EMP/EMP", "EMP_2/EMP_2/EMP",
                                                         "EMP_3/EMP_3/EMP", "部門表/部門表/DEPT"}));
    EXPECT_EQ(Nodes(),
              (std::vector<std::string>{"EMP 2/0", "EMP_2 2/1", "EMP_3 2/2", "部門表 2/3"}));
    EXPECT_TRUE(boxes_->Shown().empty());
}

TEST_F(CommandPanes, AddTableRefusals) {
    // 32 tables: no room, message 20054, nothing added.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(Add("DEPT", "DEPT"), i);
    // The 33rd table is refused with -2 and one message.
    EXPECT_EQ(Add("EMP", "EMP"), -2);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "扱える表の最大数を越えています。");
    LONG n = 0;
    command_->GetTableNum(&n);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(tree_.TableNodes().size(), 32u);

    // A name longer than the database allows: message 20076.
    LONG removed = 0;
    // The table is removed from the command alone; ShowCommand then brings the tree back in step
    // at 31 tables.
    command_->DeleteTable(31, &removed);
    tree_.ShowCommand();
    EXPECT_EQ(Add(std::string(101, 'L'), "long"), -3);
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[1].text, "表名の長さが制限を越えています。");
    // A table the database does not have, and no command: -1 silently.
    EXPECT_EQ(Add("GONE", "GONE"), -1);
    ctrl_->SetCommandInfoPtr(nullptr);
    // With no command the result is -2 again, and unlike the unknown table this shows a third
    // message.
    EXPECT_EQ(Add("EMP", "EMP"), -2);
    EXPECT_EQ(boxes_->Shown().size(), 3u);
    command_->GetTableNum(&n);
    // None of the refusals added a table.
    EXPECT_EQ(n, 31);
}

// Removing the second of four tables (32875, no setting item using it):
// the nodes after it move up, the tables folder is selected.
TEST_F(CommandPanes, RemovingTheSecondOfFourRenumbers) {
    for (const char* t : {"EMP", "DEPT", "NONE", "EMP"}) Add(t, t);
    // DEPT is listed as unused by the setting window, so removing it asks nothing.
    panes_.unusedTables = {"SCOTT.DEPT"};
    // Node 1 is DEPT, the second table.
    tree_.SelectTableNode(1);
    EXPECT_TRUE(tree_.OnCmdMsg(kCmdRemoveTable));
    // NONE and EMP_2 keep their names and take indices 1 and 2.
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"EMP 2/0", "NONE 2/1", "EMP_2 2/2"}));
    EXPECT_EQ(CommandTables(),
              (std::vector<std::string>{"EMP/EMP/EMP", "NONE/NONE/NONE", "EMP_2/EMP_2/EMP"}));
    EXPECT_EQ(tree_.GetSelectedItem(), tree_.TablesFolder());
    EXPECT_TRUE(boxes_->Shown().empty());
}

// A table whose columns the setting window uses is asked about (30019):
// No keeps it, Yes removes it.
TEST_F(CommandPanes, RemovingATableInUseAsksFirst) {
    Add("EMP", "社員");
    Add("DEPT", "DEPT");
    // Answers are queued in order: the first removal gets No and the second gets Yes.
    boxes_->Answer(IDNO);
    boxes_->Answer(IDYES);
    tree_.SelectTableNode(0);
    tree_.OnCmdMsg(kCmdRemoveTable);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    // The message names the table by its shown text, 社員, not EMP.
    EXPECT_EQ(boxes_->Shown()[0].text, "表 '社員' は使用されています。削除してもよろしいてすか？");
    // No is the default button.
    EXPECT_EQ(boxes_->Shown()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The No answer kept both tables.
    EXPECT_EQ(CommandTables().size(), 2u);
    tree_.SelectTableNode(0);
    tree_.OnCmdMsg(kCmdRemoveTable);
    EXPECT_EQ(CommandTables(), (std::vector<std::string>{"DEPT/DEPT/DEPT"}));
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"DEPT 2/0"}));
}

// 32854 hands the selected table's columns to the setting window with
// their ids and the table's colour; a table without columns adds nothing.
TEST_F(CommandPanes, AddTableColumnsToTheSettingWindow) {
    // NONE at node 0 has no columns, so no block is sent for it.
    Add("NONE", "NONE");
    Add("EMP", "社員");
    tree_.SelectTableNode(0);
    tree_.OnCmdMsg(kCmdAddTableColumns);
    EXPECT_TRUE(panes_.columnBlocks.empty());
    tree_.SelectTableNode(1);
    tree_.OnCmdMsg(kCmdAddTableColumns);
    ASSERT_EQ(panes_.columnBlocks.size(), 1u);
    const ColumnDragBlock& block = panes_.columnBlocks[0];
    ASSERT_EQ(block.columns.size(), 2u);
    // The block names the tree as its source window.
    EXPECT_EQ(block.window, ui::DragWindowId(&tree_));
    const ColumnDragEntry& e = block.columns[0];
    EXPECT_EQ(e.id, 101);
    // The table part is the command's name, 社員, and the item is the column's own name.
    EXPECT_EQ(e.owner + "." + e.table + "." + e.column + "/" + e.item, "SCOTT.社員.ENO/ENO");
    // The colour comes from EMP's table index, 1.
    EXPECT_EQ(e.color, ctrl_->TableColorFromIndex(1));
    EXPECT_EQ(block.columns[1].column, "ENAME");
}

// The menus of the nodes: forms and spreadsheet forms get theirs, a table
// node its "Table" popup, every other node none. The chosen command runs.
TEST_F(CommandPanes, RightClickMenusByNodeKind) {
    Add("EMP", "EMP");
    struct Case {
        HTREEITEM item;
        const char* menu;
    } cases[] = {
        {tree_.RootNode(), "none"},
        {tree_.TablesFolder(), "none"},
        {tree_.PropertiesNode(), "none"},
        {tree_.FormsFolder(), "32888 新規作成(N);"},
        {tree_.ExcelFormsFolder(), "32890 新規作成(&N);"},
        {tree_.TableNodes()[0], "32854 設定ウィンドウへ追加(&S);32875 表を削除(&D);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tree_.GetItemText(c.item));
        // The tables folder is expanded each time so the table node is on screen to be
        // right-clicked.
        tree_.Expand(tree_.TablesFolder(), TVE_EXPAND);
        const std::size_t before = menus_->ShownMenus().size();
        RightClick(c.item);
        // Every right-click selects its node, with or without a menu.
        EXPECT_EQ(tree_.GetSelectedItem(), c.item);
        // Only menus shown after the count taken before the click belong to this click; each item
        // reads as command id and text.
        EXPECT_EQ(MenuShown(before), c.menu);
    }
    // The forms folder's command opens the form editor for a new form.
    menus_->Choose(kCmdNewForm);
    RightClick(tree_.FormsFolder());
    menus_->Choose(kCmdNewExcelForm);
    RightClick(tree_.ExcelFormsFolder());
    EXPECT_EQ(Log("event.Edit"),
              (std::vector<std::string>{"event.EditForm()", "event.EditExcelForm()"}));
    EXPECT_TRUE(Log("FormOpen").empty());
}

// Dragging a table node carries its columns as the block of 32854.
TEST_F(CommandPanes, ATableNodeDragsItsColumns) {
    Add("EMP", "EMP");
    CWnd targetWnd;
    targetWnd.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    ColumnTarget target;
    ASSERT_TRUE(target.Register(&targetWnd));
    auto session = std::make_shared<ui::FakeDragSession>();
    session->path = {{&targetWnd, CPoint(5, 5)}};
    ui::SetDragSession(session);
    desktop_->SetKeyDown(VK_LBUTTON, true);  // the button that drags
    tree_.SelectTableNode(0);
    // BeginDrag on the selected table node runs one session onto the target.
    tree_.BeginDrag(tree_.GetSelectedItem());
    std::optional<ColumnDragBlock> block = dragdrop::ReadColumnBlock(target.bytes);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->columns.size(), 2u);
    // ENAME, the second column, keeps its ID 102 and the colour of table index 0.
    EXPECT_EQ(block->columns[1].id, 102);
    EXPECT_EQ(block->columns[1].color, ctrl_->TableColorFromIndex(0));
    // The drag stopped the setting window's scroll timer once.
    EXPECT_EQ(setting_.stops, 1);
    // A folder does not drag.
    tree_.SelectItem(tree_.TablesFolder());
    EXPECT_EQ(tree_.DragTable(), DROPEFFECT_NONE);
    // Still 1: the folder's attempt ran no session.
    EXPECT_EQ(session->runs, 1);
    target.Revoke();
    targetWnd.DestroyWindow();
}

// The command list: modes by database (ODBC, NEC with explanations shown,
// aliases in use): headings, widths, rows, images and row data.
TEST_F(CommandPanes, ListModesByDatabase) {
    Add("EMP", "EMP");
    Add("DEPT", "部門表");
    // Two forms, the second of type 1, and one spreadsheet form with its book and sheet give the
    // forms mode two rows and the spreadsheet mode one.
    ComPtr<IDispatch> made;
    command_->CreateForm(made.put());
    auto record = made.As<IFormInfo>();
    record->put_Name(BSTR("入力"));
    LONG index = -1;
    command_->AddForm(record.get(), &index);
    command_->CreateForm(made.put());
    auto variable = made.As<IFormInfo>();
    variable->put_Name(BSTR("条件"));
    variable->put_Type(1);
    command_->AddForm(variable.get(), &index);
    command_->CreateExcelForm(made.put());
    auto sheet = made.As<IExcelFormInfo>();
    sheet->put_Name(BSTR("帳票"));
    ComPtr<IDispatch> info;
    sheet->GetBookinfoItem(info.put());
    info.As<IExcelBookinfo>()->put_Bookname(BSTR("月報.xlsx"));
    info.As<IExcelBookinfo>()->put_Sheetname(BSTR("Sheet1"));
    command_->AddExcelForm(sheet.get(), &index);

    struct Case {
        const char* name;
        DB_KIND kind;
        SHORT rdb;
        LONG explain;
        bool alias;
        std::vector<std::string> tableHeadings, tableRows, columnHeadings, columnRows;
    };
    const std::vector<std::string> columnHeadings = {"列名:120", "データ型:70", "サイズ>:70",
                                                     "スケール>:70", "null:50"};
    // Each case sets the kind on both the data object and the control. The table mode's third
    // column shows the original name only when explanations are shown or aliases are in use, and
    // the columns mode then gains a sixth column of names. Type names are the database kind's own.
    const Case cases[] = {
        {"ODBC (SQLite)",
         DB_ODBC,
         -1,
         FALSE,
         false,
         {"表名:120", "スキーマ:70", ":70"},
         {"EMP|SCOTT|||||i4 d0", "部門表|SCOTT|||||i4 d0"},
         columnHeadings,
         {"ENO|int|8|0|No||i12 d0", "ENAME|char|20||Yes||i8 d1"}},
        {"NEC, explanations shown",
         DB_NEC,
         0,
         TRUE,
         false,
         {"表説明:120", "スキーマ:70", "表名:70"},
         {"EMP|SCOTT|EMP||||i4 d0", "部門表|SCOTT|DEPT||||i4 d0"},
         {"列説明:120", "データ型:70", "サイズ>:70", "スケール>:70", "null:50", "列名:100"},
         {"社員番号|NUME|8|0|No|ENO|i12 d0", "氏名|VCHR|20||Yes|ENAME|i8 d1"}},
        {"NEC RIQS2: no explanations",
         DB_NEC,
         1,
         TRUE,
         false,
         {"表名:120", "スキーマ:70", ":70"},
         {"EMP|SCOTT|||||i4 d0", "部門表|SCOTT|||||i4 d0"},
         columnHeadings,
         {"ENO|NUME|8|0|No||i12 d0", "ENAME|VCHR|20||Yes||i8 d1"}},
        {"aliases in use",
         DB_ODBC,
         -1,
         FALSE,
         true,
         {"表名:120", "スキーマ:70", "表名:70"},
         {"EMP|SCOTT|EMP||||i4 d0", "部門表|SCOTT|DEPT||||i4 d0"},
         {"列名:120", "データ型:70", "サイズ>:70", "スケール>:70", "null:50", "列名:100"},
         {"ENO|int|8|0|No|ENO|i12 d0", "ENAME|char|20||Yes|ENAME|i8 d1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_->m_DBKind = c.kind;
        ctrl_->put_DBKind(static_cast<SHORT>(c.kind));
        // With DB_NEC, RDB kind 1 hides explanations even though DispExplanation is TRUE.
        ctrl_->put_RDBKind(c.rdb);
        ctrl_->put_DispExplanation(c.explain);
        // A non-empty alias set name means aliases are in use.
        data_->m_AliasSetName = c.alias ? "set" : "";
        list_.ShowTables(command_.get());
        EXPECT_EQ(list_.Mode(), kListTables);
        EXPECT_EQ(Headings(), c.tableHeadings);
        EXPECT_EQ(Rows(), c.tableRows);
        ComPtr<IDispatch> t;
        command_->GetTableFromIndex(0, t.put());
        // Shows the columns of the command's first table, EMP, with the fake data object supplying
        // type names.
        list_.ShowTable(0, t.As<ITableInfo>().get(), data_.get());
        EXPECT_EQ(list_.Mode(), kListColumns);
        EXPECT_EQ(Headings(), c.columnHeadings);
        // ENO's length 10 shows as 8, and its scale 0 and null 0 as 0 and No. ENAME's length 20 is
        // unchanged, its scale -1 is blank and its null 1 is Yes.
        EXPECT_EQ(Rows(), c.columnRows);
        list_.ShowForms(command_.get());
        // The forms and spreadsheet views are the same in every case.
        EXPECT_EQ(Headings(), (std::vector<std::string>{"フォーム名:120", "種別:70", ":70"}));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"入力|レコードフォーム|||||i28 d0",
                                                    "条件|可変条件入力フォーム|||||i28 d0"}));
        list_.ShowExcelForms(command_.get());
        EXPECT_EQ(Headings(), (std::vector<std::string>{"フォーム名:120", "Book:70", "Sheet:70"}));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"帳票|月報.xlsx|Sheet1||||i29 d0"}));
    }
}

// A numeric length shows two less above 1; a scale of -1 shows nothing.
TEST_F(CommandPanes, ListSizesAndScales) {
    // A, numeric with length 10, shows 8 with scale 2. B, numeric with length 1, is not above 1
    // and stays 1 with no scale. C, character with length 10, keeps 10.
    auto table = MakeTable("SCOTT", "T",
                           {{"A", "", 4, TYPE_NUM, 10, 2, 0},
                            {"B", "", 4, TYPE_NUM, 1, -1, 0},
                            {"C", "", 1, TYPE_SBCS, 10, -1, 1}});
    // The table shown need not be in the command.
    list_.ShowTable(0, table.get(), data_.get());
    std::vector<std::string> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(list_.GetItemText(i, 2) + "/" + list_.GetItemText(i, 3));
    EXPECT_EQ(cells, (std::vector<std::string>{"8/2", "1/", "10/"}));
}

// Double-click per mode: a table row selects its node (which the control
// would show), a column row goes to the setting window, a form row opens
// its form, the empty area in the forms mode opens a new one.
TEST_F(CommandPanes, DoubleClickPerMode) {
    Add("EMP", "EMP");
    Add("DEPT", "DEPT");
    list_.ShowTables(command_.get());
    // Row 1 in the tables mode selects the second table node.
    list_.DoubleClick(1);
    EXPECT_EQ(tree_.GetSelectedItem(), tree_.TableNodes()[1]);

    ComPtr<IDispatch> t;
    command_->GetTableFromIndex(0, t.put());
    list_.ShowTable(0, t.As<ITableInfo>().get(), data_.get());
    // Row 1 of EMP's columns is ENAME.
    list_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list_.DoubleClick(1);
    ASSERT_EQ(panes_.columnBlocks.size(), 1u);
    const ColumnDragEntry& e = panes_.columnBlocks[0].columns.at(0);
    EXPECT_EQ(e.column, "ENAME");
    // From the list, a column carries ID 0 and colour 0, unlike the tree's blocks.
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.color, 0u);

    panes_.listRows = {"入力"};
    list_.ShowForms(command_.get());
    // -1 is a double-click off any row, which asks for a new form without opening one.
    list_.DoubleClick(-1);
    list_.DoubleClick(0);
    list_.ShowExcelForms(command_.get());
    list_.DoubleClick(0);
    EXPECT_EQ(Log("event.Edit"), (std::vector<std::string>{"event.EditForm()", "event.EditForm()",
                                                           "event.EditExcelForm()"}));
    // Both form rows open through FormOpen with the command name, once on the form control and
    // once on the spreadsheet control.
    EXPECT_EQ(Log("FormOpen"),
              (std::vector<std::string>{"form.FormOpen(売上,入力)", "excel.FormOpen(売上,入力)"}));
}

// Deleting a form asks 30036: No keeps it, a refused DeleteForm keeps the
// row, Yes on a form the command has removes both.
TEST_F(CommandPanes, DeletingAForm) {
    ComPtr<IDispatch> made;
    command_->CreateForm(made.put());
    made.As<IFormInfo>()->put_Name(BSTR("入力"));
    LONG index = -1;
    command_->AddForm(made.As<IFormInfo>().get(), &index);
    list_.ShowForms(command_.get());
    list_.InsertItem(1, "幻", kImageForm);  // a row the command does not have
    // Clears every row's selection, selects the one row, queues the answer and runs the delete
    // command.
    auto remove = [&](int row, int answer) {
        list_.SetItemState(-1, 0, LVIS_SELECTED);
        list_.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        boxes_->Answer(answer);
        list_.OnCmdMsg(kCmdDeleteForm);
    };
    remove(0, IDNO);
    EXPECT_EQ(list_.GetItemCount(), 2);
    // Yes on the phantom row: the command refuses DeleteForm, so the row stays.
    remove(1, IDYES);
    EXPECT_EQ(list_.GetItemCount(), 2);
    // Yes on the real form removes both the command's form and its row, leaving 幻 alone.
    remove(0, IDYES);
    ASSERT_EQ(list_.GetItemCount(), 1);
    EXPECT_EQ(list_.GetItemText(0, 0), "幻");
    LONG forms = -1;
    command_->GetFormNum(&forms);
    EXPECT_EQ(forms, 0);
    // One question is asked per attempt, whatever the answer.
    ASSERT_EQ(boxes_->Shown().size(), 3u);
    EXPECT_EQ(boxes_->Shown()[0].text, "フォーム「入力」を削除してもよろしいですか？");
    EXPECT_EQ(boxes_->Shown()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

// Icon view and back keeps the headings; the next show rebuilds them.
TEST_F(CommandPanes, IconAndDetailsViews) {
    list_.ShowForms(command_.get());
    const std::vector<std::string> forms = Headings();
    menus_->Choose(kCmdIconView);
    // The context menu is raised at a point inside the list, with the chosen command queued.
    list_.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(590, 390));
    EXPECT_EQ(list_.GetViewStyle(), LVS_ICON);
    // The menu checks the view that is current when it shows.
    EXPECT_EQ(MenuShown(0), "32881 アイコン(&N);32882 詳細(&D) [checked];");
    list_.ShowExcelForms(command_.get());
    // In icon view ShowExcelForms leaves the forms headings in place.
    EXPECT_EQ(Headings(), forms);
    menus_->Choose(kCmdDetailsView);
    list_.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(590, 390));
    EXPECT_EQ(MenuShown(1), "32881 アイコン(&N) [checked];32882 詳細(&D);");
    EXPECT_EQ(list_.GetViewStyle(), LVS_REPORT);
    EXPECT_EQ(Headings(), forms);
    list_.ShowExcelForms(command_.get());
    // Back in details, the next show rebuilds the headings.
    EXPECT_EQ(Headings(), (std::vector<std::string>{"フォーム名:120", "Book:70", "Sheet:70"}));
}

// The selected columns of the columns mode drag as a block with id and
// colour 0; the tables mode starts no drag.
TEST_F(CommandPanes, SelectedColumnsDragAsABlock) {
    Add("EMP", "社員");
    CWnd targetWnd;
    targetWnd.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    ColumnTarget target;
    ASSERT_TRUE(target.Register(&targetWnd));
    auto session = std::make_shared<ui::FakeDragSession>();
    session->path = {{&targetWnd, CPoint(5, 5)}};
    ui::SetDragSession(session);
    desktop_->SetKeyDown(VK_LBUTTON, true);  // the button that drags
    list_.ShowTables(command_.get());
    list_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The tables mode starts no drag, even with a row selected.
    EXPECT_EQ(list_.DragColumns(), DROPEFFECT_NONE);
    ComPtr<IDispatch> t;
    command_->GetTableFromIndex(0, t.put());
    list_.ShowTable(0, t.As<ITableInfo>().get(), data_.get());
    // Row -1 selects every row.
    list_.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list_.DragColumns(), DROPEFFECT_COPY);
    std::optional<ColumnDragBlock> block = dragdrop::ReadColumnBlock(target.bytes);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->window, ui::DragWindowId(&list_));
    ASSERT_EQ(block->columns.size(), 2u);
    for (const ColumnDragEntry& e : block->columns) {
        EXPECT_EQ(e.id, 0);
        EXPECT_EQ(e.color, 0u);
        EXPECT_EQ(e.table, "社員");
        EXPECT_EQ(e.item, e.column);
    }
    // The block carries the raw type code 4 and length 10, not the shown 8.
    EXPECT_EQ(block->columns[0].type, 4);
    EXPECT_EQ(block->columns[0].length, 10);
    // The scroll timer was stopped once, by this drag.
    EXPECT_EQ(setting_.stops, 1);
    target.Revoke();
    targetWnd.DestroyWindow();
}

// In the tables mode 32789 hands every column of each selected table.
TEST_F(CommandPanes, TablesModeAddsEachSelectedTablesColumns) {
    Add("DEPT", "DEPT");
    Add("EMP", "EMP");
    list_.ShowTables(command_.get());
    // With nothing selected, nothing is added and the call returns FALSE.
    EXPECT_FALSE(list_.AddSelectedColumns());
    list_.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(list_.AddSelectedColumns());
    ASSERT_EQ(panes_.columnBlocks.size(), 1u);
    std::vector<std::string> names;
    for (const ColumnDragEntry& e : panes_.columnBlocks[0].columns) {
        names.push_back(e.table + "." + e.column);
    }
    // Tables come in list order, each with every column in its own order.
    EXPECT_EQ(names, (std::vector<std::string>{"DEPT.DNO", "EMP.ENO", "EMP.ENAME"}));
}

// The information pane: Enter and Esc leave it and the command alone,
// "更新" stores only a changed text, the edit keeps its margins.
TEST_F(CommandPanes, CommentPane) {
    command_->put_Comment(BSTR("月次"));
    CCommandInfoWnd pane(ctrl_.get());
    ASSERT_TRUE(pane.CreateEx(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent_, 227));
    // The edit starts with the command's comment.
    EXPECT_EQ(pane.EditText(), "月次");
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(command_->QueryInterface(IPersistStorage::kIid, persist.put_void()), S_OK);
    // The command is made clean so that IsDirty shows whether the pane stored anything.
    command_->SetDirty(FALSE);
    pane.SetEditText("変更中");
    pane.SendMessage(WM_COMMAND, IDOK, 0);
    pane.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // OK and Cancel neither hide the pane nor store 変更中.
    EXPECT_TRUE(pane.IsWindowVisible());
    BSTR comment;
    command_->get_Comment(&comment);
    EXPECT_EQ(comment.str(), "月次");
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    pane.SetEditText("月次");
    pane.SendMessage(WM_COMMAND, CCommandInfoWnd::kIdcUpdate, 0);
    // Update with unchanged text leaves the command clean.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    pane.SetEditText("週次");
    pane.SendMessage(WM_COMMAND, CCommandInfoWnd::kIdcUpdate, 0);
    command_->get_Comment(&comment);
    EXPECT_EQ(comment.str(), "週次");
    // A changed text is stored and marks the command dirty.
    EXPECT_EQ(persist->IsDirty(), S_OK);

    pane.MoveWindow(0, 0, 400, 250);
    const CRect edit = pane.EditRect();
    const int m = CCommandInfoWnd::kEditOrigin.x;
    // The edit keeps kEditOrigin.x from the right and bottom as well as from the left, and
    // kEditOrigin.y from the top; for 400 by 250 it ends at 400 - m and 250 - m.
    EXPECT_EQ(edit, CRect(m, CCommandInfoWnd::kEditOrigin.y, 400 - m, 250 - m));
    pane.DestroyWindow();
}

// The command information dialog lists the shown columns only, with the
// data object's type names.
TEST_F(CommandPanes, CommandInfoDialogOnHiddenColumns) {
    struct Shown {
        const char* name;
        SHORT type;
        DATA_TYPE kind;
        LONG display;
    } columns[] = {
        {"ENO", 4, TYPE_NUM, TRUE}, {"SECRET", 1, TYPE_SBCS, FALSE}, {"ENAME", 1, TYPE_SBCS, TRUE}};
    // SECRET has display FALSE and is left out of the rows.
    for (const Shown& s : columns) {
        ComPtr<IDispatch> c;
        command_->CreateColumn(c.put());
        auto column = c.As<IColumnInfo>();
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR("EMP"));
        column->put_ColumnName(BSTR(s.name));
        column->put_Type(s.type);
        column->put_DataType(s.kind);
        column->put_Display(s.display);
        LONG index = -1;
        command_->AddColumn(-1, column.get(), TRUE, &index);
    }
    CCommandInfoDlg dlg;
    dlg.SetCommand(command_.get(), data_.get());
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.CommandName(), "売上");
    EXPECT_EQ(dlg.Headings(), (std::vector<std::string>{"列名", "データ型"}));
    std::vector<std::string> rows;
    for (const CCommandInfoDlg::Row& r : dlg.Rows()) {
        rows.push_back(r.name + " " + r.typeName + " " + std::to_string(r.data) + " " +
                       std::to_string(r.image));
    }
    // Rows keep the command's column order, and the type names come from the data object.
    EXPECT_EQ(rows, (std::vector<std::string>{"ENO int 3 6", "ENAME char 1 2"}));
    // Without a command it shows nothing.
    CCommandInfoDlg empty;
    // Without SetCommand the dialog still initialises, with no rows.
    EXPECT_TRUE(empty.OnInitDialog());
    EXPECT_TRUE(empty.Rows().empty());
}

}  // namespace
}  // namespace designer::panes
