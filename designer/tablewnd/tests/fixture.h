#pragma once
// A table window on the fake hosts over a control whose data object answers
// from a small catalog of the owner SCOTT, with a real command of the command
// model. Message boxes and menus are scripted; the measurer is the fake (8
// pixels a byte, 16 high): the character width is 8, lines 16 high, rows 20,
// boxes 100, the margins 16 left and 16 top.
#include <memory>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/commandfile.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"
#include "fakedata.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace tablewndtest {

struct CatalogColumn {
    CatalogColumn(std::string n, DATA_TYPE t = TYPE_SBCS, std::string e = {})
        : name(std::move(n)), type(t), explanation(std::move(e)) {}
    std::string name;
    DATA_TYPE type;
    std::string explanation;
};

class TableRig {
  public:
    explicit TableRig(DB_KIND kind = DB_ORACLE, CSize client = CSize(800, 600));
    ~TableRig();

    // A table of the owner SCOTT in the catalog.
    void Catalog(const std::string& table, const std::vector<CatalogColumn>& columns);
    // The catalog table added through the window as the database tree adds
    // it; the window's result.
    int Add(const std::string& table, CPoint at = CPoint(-1, -1), BYTE available = 1);
    // The command's table names in order.
    std::vector<std::string> CommandTables() const;
    // The join number of a column of the command, -1 when not joined.
    LONG JoinOf(int table, int column) const;
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> TakeBoxes();
    // A click at the centre of an item (column -1: the title).
    CPoint Centre(int table, int column) const;
    void Click(int table, int column, UINT flags = 0);
    // The window painted as a whole; the drawing recorded.
    std::vector<ui::DrawOp> Paint();

    ComPtr<coretest::FakeVantorData> data;
    ComPtr<ICommandFile> file;
    ComPtr<ICommandInfo> command;
    std::shared_ptr<designertest::CallLog> log = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes{log};
    designertest::ScriptedDialogs dialogs;
    ComPtr<designer::CVantorCtrl> ctrl;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();
    // The left button is down: the button that drags.
    std::shared_ptr<ui::FakeDesktop> desktop = std::make_shared<ui::FakeDesktop>();
    std::unique_ptr<CWnd> parent;
    std::unique_ptr<designer::CTableWnd> wnd;
    CFont font;
};

}  // namespace tablewndtest
