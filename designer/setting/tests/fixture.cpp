/*
 * Builds a setting window over a fake data object of the Oracle kind and a real command model, so
 * the tests can drive the window and read the command back. The data object holds owner SCOTT and
 * a command file with one command. The control is initialised with recording panes, scripted
 * dialogs and a factory that hands out the same data object. AddTable puts a table both in the
 * owner's catalog and among the command's tables. Record, Block and Add turn column names into
 * drag records and feed them to the window, while Column and CommandNames read the command's
 * columns in order.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "testsupport/testing.h"

namespace settingtest {

SettingRig::SettingRig(CSize client) {
    data = coretest::FakeVantorData::Make();
    // The Oracle kind is what SetMaxItemsForDB at the end of the constructor reads, which gives
    // the 1000-item limit the tests expect of a default rig.
    data->m_DBKind = DB_ORACLE;
    auto owner = coretest::Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR("SCOTT"));
    data->m_Owners.Add(owner.get());
    file = coretest::Create<ICommandFile>(CLSID_CommandFile);
    data->m_CommandFile = ComPtr<IDispatch>(file.get());
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR("売上"));
    // The scripted backend is installed before the control and window exist, so any box they raise
    // while being built goes to the script; boxes->Clear() at the end drops those, and TakeBoxes
    // then starts empty.
    ui::SetMessageBoxBackend(boxes);
    ctrl = MakeComObject<designer::CVantorCtrl>();
    ctrl->ResetState();
    designer::Neighbours n;
    n.panes = &panes;
    n.dialogs = &dialogs;
    // The factory captures its own reference to the data object, so the object stays alive for as
    // long as the control keeps the factory, whatever happens to the rig's data member.
    ComPtr<coretest::FakeVantorData> d = data;
    n.createData = [d](ComPtr<IVantorData>* out) {
        *out = ComPtr<IVantorData>(static_cast<IVantorData*>(d.get()));
        return S_OK;
    };
    EXPECT_EQ(ctrl->Initialize(std::move(n)), S_OK);
    // The control and the recording panes answer the same command, so the window sees one current
    // command whichever way it asks.
    ctrl->SetCommandInfoPtr(command.get());
    panes.currentCommand = [this] { return command.get(); };
    parent = std::make_unique<CWnd>();
    // The parent is 20 pixels larger each way than the window, e.g. a 640×300 client gets a
    // 660×320 parent, so the child fits inside it.
    parent->Create(WS_VISIBLE, CRect(0, 0, client.cx + 20, client.cy + 20), nullptr, 1);
    wnd = std::make_unique<designer::CQueryWnd>(ctrl.get());
    EXPECT_TRUE(wnd->Create(designer::CQueryWnd::kStyle, CRect(0, 0, client.cx, client.cy),
                            parent.get(), designer::CQueryWnd::kChildId));
    // CreatePointFont takes tenths of a point, so 90 is a 9-point font; the metrics the tests
    // check come from the fake measurer, not from this face.
    font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    wnd->SetFont(&font);
    // The pane font source returns the rig's own font member, so the window must not outlive the
    // rig; the destructor resets the window first.
    wnd->SetPaneFontSource([this] { return &font; });
    // Runs after the window exists and the data kind is set, so the limit is taken from m_DBKind
    // and m_ServerOS as they stand here.
    wnd->SetMaxItemsForDB();
    // Drops the boxes raised while the rig was being built.
    boxes->Clear();
}

SettingRig::~SettingRig() {
    // The window goes before its parent, and the message box backend is removed last, so any box
    // shown while the windows are destroyed still reaches the script.
    wnd.reset();
    parent.reset();
    ui::SetMessageBoxBackend(nullptr);
}

// The columns are built twice: catalog columns carry the type code and a length of 10, while the
// command table's columns carry only the data type. The owner is looked up as SCOTT, which the
// constructor registered, so this relies on that owner existing. An empty explanation falls back
// to the column name, e.g. {"A"} is explained as "A".
void SettingRig::AddTable(const std::string& name, const std::vector<CatalogColumn>& columns) {
    ComPtr<IDispatch> ownerMade;
    data->GetOwner(BSTR("SCOTT"), ownerMade.put());
    auto owner = ownerMade.As<IOwnerInfo>();
    auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("SCOTT"));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    for (const CatalogColumn& c : columns) {
        auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_Explanation(BSTR(c.explanation.empty() ? c.name : c.explanation));
        column->put_Type(static_cast<SHORT>(c.type));
        // Only kNumber maps to TYPE_NUM; kChar and kRaw both become TYPE_SBCS, so a raw column
        // differs from a character one only through put_Type.
        column->put_DataType(c.type == kNumber ? TYPE_NUM : TYPE_SBCS);
        column->put_Length(10);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    LONG ok = 0;
    // The ok flags of AddColumn and AddTable are read by nothing; the table is taken as added.
    owner->AddTable(table.get(), &ok);
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto ct = t.As<ITableInfo>();
    ct->put_OwnerName(BSTR("SCOTT"));
    ct->put_TableName(BSTR(name));
    ct->put_TableOrgName(BSTR(name));
    // The command's table knows its columns as the catalog's does.
    for (const CatalogColumn& c : columns) {
        auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_Explanation(BSTR(c.explanation.empty() ? c.name : c.explanation));
        column->put_DataType(c.type == kNumber ? TYPE_NUM : TYPE_SBCS);
        LONG added = 0;
        ct->AddColumn(column.get(), &added);
    }
    LONG index = -1;
    // The table is registered with the command after all its columns are added, so the command
    // sees it complete.
    command->AddTable(-1, ct.get(), &index);
}

designer::ColumnDragEntry SettingRig::Record(const std::string& table, const std::string& column,
                                             LONG type) const {
    designer::ColumnDragEntry e;
    e.owner = "SCOTT";
    e.table = table;
    e.column = column;
    e.item = column;
    e.type = type;
    e.length = 10;
    // The colour comes from the control by owner and table, so a record matches what the window
    // shows for that table.
    e.color = ctrl->GetTableColorByName("SCOTT", table);
    return e;
}

designer::ColumnDragBlock SettingRig::Block(const std::string& table,
                                            const std::vector<std::string>& columns) const {
    designer::ColumnDragBlock block;
    for (const std::string& c : columns) block.columns.push_back(Record(table, c));
    return block;
}

bool SettingRig::Add(const std::string& table, const std::vector<std::string>& columns) {
    designer::ColumnDragBlock block = Block(table, columns);
    LONG shown = 0;
    // TRUE counts only the shown columns, so the new items go in after them, as the control's
    // service inserts them; both checks are on, so the usual questions and boxes appear.
    command->GetColumnNum(TRUE, &shown);
    return wnd->AddColumns(shown, &block, TRUE, TRUE) != FALSE;
}

ComPtr<IColumnInfo> SettingRig::Column(int i) const {
    ComPtr<IDispatch> made;
    // FALSE reads any command column, not only shown ones; Column returns nullptr when nothing
    // comes back, e.g. for an index past the end.
    command->GetColumn(i, FALSE, made.put());
    return made ? made.As<IColumnInfo>() : nullptr;
}

std::vector<std::string> SettingRig::CommandNames() const {
    std::vector<std::string> names;
    LONG n = 0;
    command->GetColumnNum(FALSE, &n);
    // Each index below the count is read through Column and dereferenced, so every index from 0 to
    // n-1 must give back a column.
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        Column(i)->get_ColumnName(&name);
        names.push_back(name.str());
    }
    return names;
}

std::vector<std::string> SettingRig::TakeBoxes() {
    std::vector<std::string> texts;
    for (const auto& b : boxes->Shown()) texts.push_back(b.text);
    // Cleared after copying, so the next call returns only the boxes shown after this one.
    boxes->Clear();
    return texts;
}

}  // namespace settingtest
