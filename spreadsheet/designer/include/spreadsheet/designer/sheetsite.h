#pragma once
// What the sheet window asks of the control around it: the spreadsheet
// application's format dialogs, the command tree's use marks and label
// editing, the form-level actions (test output, register, close, property
// sheet) and the dialogs' provider. Every answer defaults to "nothing done",
// so a window without a control stays usable.
#include <string>
#include <vector>

#include "spreadsheet/book.h"
#include "spreadsheet/style.h"
#include "ui/dialogs.h"
#include "ui/module.h"

namespace exsht {

// The sheet window's resources in the control's module: menus 104 (items)
// and 215 (sheet), cursor 204 over the section bars, string 25.
ui::Module& SheetModule();
inline constexpr UINT kItemMenu = 104;
inline constexpr UINT kSheetMenu = 215;
inline constexpr UINT kBarCursor = 204;
inline constexpr UINT kOverlapString = 25;
inline constexpr const char* kOverlapText = "項目が重なるため、処理を行えません。";

// Menu commands.
enum SheetCommand : UINT {
    ID_EDIT_DELETE = 32769,
    ID_FORMAT_FONT = 32771,
    ID_FORMAT_ALIGNMENT = 32772,
    ID_FORMAT_NUMBER = 32773,
    ID_FORMAT_BORDER = 32774,
    ID_ALIGN_LEFT = 32780,
    ID_ALIGN_TOP = 32781,
    ID_ALIGN_RIGHT = 32782,
    ID_ALIGN_BOTTOM = 32783,
    ID_SAME_WIDTH = 32784,
    ID_SAME_HEIGHT = 32785,
    ID_SAME_SIZE = 32786,
    ID_ITEM_PROPERTY = 32787,
    ID_TEST = 32788,
    ID_ADD_SUBTOTAL = 32789,
    ID_FORMAT_PATTERN = 32792,
    ID_CLOSE = 32795,
    ID_PROPERTIES = 32796,
    ID_PAGE_SETUP = 32797,
    ID_SELECT_ALL = 32801,
    ID_REGISTER = 32802,
    ID_BORDER_HEADER = 32803,
    ID_BORDER_DETAIL = 32804,
    ID_BORDER_TOTAL = 32805,
    ID_UNDO = 32806,
    ID_REDO = 32807,
    ID_MACRO_SETTING = 32808,
    ID_EDIT_HEADER = 32815,
};
inline constexpr const char* kEditHeaderText = "ヘッダーを編集(&H)";
inline constexpr const char* kEndHeaderText = "ヘッダー編集を終了(&H)";

class SheetSite {
  public:
    virtual ~SheetSite() = default;

    // The format dialogs start from the value and change it in place; TRUE
    // when the user confirmed.
    virtual BOOL FontDialog(CCellFont&) { return FALSE; }
    virtual BOOL AlignmentDialog(CAlignment&) { return FALSE; }
    virtual BOOL NumberFormatDialog(CFormatNumber&) { return FALSE; }
    virtual BOOL BorderDialog(CBorderSet&) { return FALSE; }
    virtual BOOL PatternDialog(CPattern&) { return FALSE; }
    virtual BOOL PageSetupDialog(CSheetFmt&) { return FALSE; }
    // All eight borders of a block of cells (the form-wide border sets).
    virtual BOOL AreaBorderDialog(const RECT&, CBorderSet&) { return FALSE; }
    virtual BOOL IsPrinterReady() { return FALSE; }

    // The command column with the id is placed once more or once less.
    virtual void CountColumnUse(DWORD /*item*/, BOOL /*use*/) {}
    // The label of a literal item edited through the command tree; TRUE
    // when it changed.
    virtual BOOL EditLabel(DWORD /*item*/) { return FALSE; }
    // Files to load and macros to run after output; TRUE on OK. `fields`
    // are the column names the form shows, in cell order.
    virtual BOOL MacroDialog(std::vector<std::string>& /*loadFiles*/,
                             std::vector<std::string>& /*macros*/, BOOL& /*closeFile*/,
                             const std::vector<std::string>& /*fields*/) {
        return FALSE;
    }

    virtual BOOL TestOutput(const std::string& /*command*/, const std::string& /*form*/) {
        return FALSE;
    }
    // FALSE when refused (a book to save without a name).
    virtual BOOL RegisterForm() { return FALSE; }
    virtual void OpenProperties() {}
    // Closes the open form after the question about unsaved changes.
    virtual void ResetEditor() {}

    // Where the item dialogs are shown; null: they cannot be.
    virtual ui::DialogProvider* Dialogs() { return nullptr; }
};

}  // namespace exsht
