/*
 * Builds a table window over a fake data source with one owner, SCOTT, and one command in a
 * command file. The rig installs fake message box, menu and desktop backends process-wide,
 * initialises a control whose neighbours hand back the fake data, then creates a parent window and
 * a CTableWnd with a fixed font. Tests add catalog tables with Catalog, drop them onto the window
 * with Add, then drive clicks and read back the command, message boxes and painted operations. The
 * destructor destroys the windows while the fake backends are still in place and only then removes
 * those backends.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"

namespace tablewndtest {

TableRig::TableRig(DB_KIND kind, CSize client) {
    data = coretest::FakeVantorData::Make();
    data->m_DBKind = kind;
    auto owner = coretest::Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR("SCOTT"));
    data->m_Owners.Add(owner.get());
    file = coretest::Create<ICommandFile>(CLSID_CommandFile);
    data->m_CommandFile = ComPtr<IDispatch>(file.get());
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR("売上"));
    ui::SetMessageBoxBackend(boxes);
    ui::SetMenuBackend(menus);
    desktop->SetKeyDown(VK_LBUTTON, true);
    ui::SetDesktop(desktop);
    ctrl = MakeComObject<designer::CVantorCtrl>();
    ctrl->ResetState();
    designer::Neighbours n;
    n.panes = &panes;
    n.dialogs = &dialogs;
    ComPtr<coretest::FakeVantorData> d = data;
    // The lambda holds its own ComPtr to the fake data, so every createData call hands out the
    // same object.
    n.createData = [d](ComPtr<IVantorData>* out) {
        *out = ComPtr<IVantorData>(static_cast<IVantorData*>(d.get()));
        return S_OK;
    };
    EXPECT_EQ(ctrl->Initialize(std::move(n)), S_OK);
    ctrl->SetCommandInfoPtr(command.get());
    // The pane callback captures this, so it reads whichever command the rig holds at call time
    // and needs the rig alive.
    panes.currentCommand = [this] { return command.get(); };
    parent = std::make_unique<CWnd>();
    // The parent is 20 pixels wider and taller than the table window's client area.
    parent->Create(WS_VISIBLE, CRect(0, 0, client.cx + 20, client.cy + 20), nullptr, 1);
    wnd = std::make_unique<designer::CTableWnd>(ctrl.get());
    EXPECT_TRUE(wnd->Create(designer::CTableWnd::kStyle, CRect(0, 0, client.cx, client.cy),
                            parent.get(), designer::CTableWnd::kChildId));
    font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    wnd->SetFont(&font);
    wnd->SetPaneFontSource([this] { return &font; });
    // Boxes shown during setup are dropped, so TakeBoxes reports only those caused by the test.
    boxes->Clear();
}

TableRig::~TableRig() {
    wnd.reset();
    parent.reset();
    ui::SetMessageBoxBackend(nullptr);
    ui::SetMenuBackend(nullptr);
    ui::SetDesktop(nullptr);
}

// Registers a table and its columns under SCOTT; numeric columns get Type 2 and all others 1, an
// empty explanation falls back to the column name, and each column has length 10, scale -1 and
// Null 1. The AddColumn and AddTable results are not checked.
void TableRig::Catalog(const std::string& name, const std::vector<CatalogColumn>& columns) {
    ComPtr<IDispatch> ownerMade;
    data->GetOwner(BSTR("SCOTT"), ownerMade.put());
    auto owner = ownerMade.As<IOwnerInfo>();
    auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("SCOTT"));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    table->put_Explanation(BSTR(name));
    for (const CatalogColumn& c : columns) {
        auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_Explanation(BSTR(c.explanation.empty() ? c.name : c.explanation));
        column->put_Type(c.type == TYPE_NUM ? 2 : 1);
        column->put_DataType(c.type);
        column->put_Length(10);
        column->put_DispLength(10);
        column->put_Scale(-1);
        column->put_Null(1);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    LONG ok = 0;
    owner->AddTable(table.get(), &ok);
}

// Drops the table at the given point as a drag record and returns whatever AddTable returns.
int TableRig::Add(const std::string& table, CPoint at, BYTE available) {
    designer::TableDragRecord r;
    r.flag = 0;
    r.available = available;
    r.owner = "SCOTT";
    r.table = table;
    r.text = table;
    return wnd->AddTable(&at, &r, TRUE);
}

std::vector<std::string> TableRig::CommandTables() const {
    std::vector<std::string> out;
    LONG n = 0;
    command->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        command->GetTableName(i, &name);
        out.push_back(name.str());
    }
    return out;
}

// Returns -1 when IsColumnJoined leaves its output untouched.
LONG TableRig::JoinOf(int table, int column) const {
    LONG n = -1;
    command->IsColumnJoined(table, column, &n);
    return n;
}

// Returns the texts of the boxes shown so far and clears them, so each call sees only boxes shown
// since the last one.
std::vector<std::string> TableRig::TakeBoxes() {
    std::vector<std::string> texts;
    for (const auto& b : boxes->Shown()) texts.push_back(b.text);
    boxes->Clear();
    return texts;
}

CPoint TableRig::Centre(int table, int column) const {
    CRect r;
    wnd->GetItemRect(table, column, &r);
    return r.CenterPoint();
}

// Presses at the centre of the item with MK_LBUTTON added to the flags, then releases at the same
// point with the flags as given.
void TableRig::Click(int table, int column, UINT flags) {
    const CPoint p = Centre(table, column);
    wnd->OnLButtonDown(flags | MK_LBUTTON, p);
    wnd->OnLButtonUp(flags, p);
}

// Invalidating and then updating forces a paint right away, so LastPaint holds this frame's
// drawing operations.
std::vector<ui::DrawOp> TableRig::Paint() {
    wnd->Invalidate();
    wnd->UpdateWindow();
    return ui::FakeWindowHost::Of(*wnd)->LastPaint();
}

}  // namespace tablewndtest
