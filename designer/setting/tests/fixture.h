#pragma once
// A setting window on the fake hosts over a control whose data object
// answers from a small catalog, with a real command of the command model.
// Message boxes are scripted; the measurer is the fake (8 pixels a byte, 16
// high), so the character width is 8, the title width 84 and rows 24 high.
#include <memory>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/commandfile.h"
#include "designer/setting/querywnd.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"
#include "fakedata.h"
#include "ui/msgbox.h"

namespace settingtest {

// Oracle type codes: a character, a numeric and an unsupported one.
inline constexpr LONG kChar = 1;
inline constexpr LONG kNumber = 2;
inline constexpr LONG kRaw = 23;

struct CatalogColumn {
    std::string name;
    LONG type = kChar;
    std::string explanation;
};

class SettingRig {
  public:
    // A window of that client size, the item limit of an Oracle database.
    explicit SettingRig(CSize client = CSize(640, 300));
    ~SettingRig();

    // A catalog table of the owner SCOTT, also a table of the command.
    void AddTable(const std::string& table, const std::vector<CatalogColumn>& columns);
    // A record of the column of a catalog table, in the table's colour.
    designer::ColumnDragEntry Record(const std::string& table, const std::string& column,
                                     LONG type = kChar) const;
    designer::ColumnDragBlock Block(const std::string& table,
                                    const std::vector<std::string>& columns) const;
    // Adds the columns to the command and the window as the control's
    // service does (after the shown columns).
    bool Add(const std::string& table, const std::vector<std::string>& columns);
    // Command column i and the command's column names in order.
    ComPtr<IColumnInfo> Column(int i) const;
    std::vector<std::string> CommandNames() const;
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> TakeBoxes();

    ComPtr<coretest::FakeVantorData> data;
    ComPtr<ICommandFile> file;
    ComPtr<ICommandInfo> command;
    std::shared_ptr<designertest::CallLog> log = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes{log};
    designertest::ScriptedDialogs dialogs;
    ComPtr<designer::CVantorCtrl> ctrl;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    std::unique_ptr<CWnd> parent;
    std::unique_ptr<designer::CQueryWnd> wnd;
    CFont font;
};

}  // namespace settingtest
