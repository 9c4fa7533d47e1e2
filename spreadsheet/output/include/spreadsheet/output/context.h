#pragma once
// What an output of the spreadsheet control works with, handed in by the
// control: the result rows of its document, its link to the spreadsheet,
// the messages, the pump, the wait cursor and the progress dialog's view.
// Any of the last four may be missing; the output then does without.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/output/canceldlg.h"
#include "spreadsheet/output/datablock.h"
#include "spreadsheet/output/poketarget.h"
#include "ui/dialogs.h"

class CSheetCmd;
class CSheetDoc;
class CWorkSheet;

namespace ssout {

// The rows of the current result, as the document reads them.
class OutputRows {
  public:
    virtual ~OutputRows() = default;
    virtual BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) = 0;
    virtual BOOL GetColumnItems(std::vector<std::string>& items) = 0;
    // FALSE past the last record.
    virtual BOOL GetRecordStrings(LONG nRecord, std::vector<std::string>& values) = 0;
    virtual int SetDirectFetch(BOOL bDirect) = 0;
    virtual int GetFetchedCount() const = 0;
};

// The command entries and forms an output through a form reads.
class OutputForms {
  public:
    virtual ~OutputForms() = default;
    // Reads the command list of the command file again.
    virtual BOOL LoadCommands() = 0;
    virtual CSheetCmd* GetCommand(const std::string& name) = 0;
    virtual BOOL LoadCommandColumns(CSheetCmd* cmd) = 0;
    // FALSE when the form cannot be read whole.
    virtual BOOL GetFormCopy(const std::string& command, const std::string& form,
                             CWorkSheet& target) = 0;
};

// The rows and forms of the control's form document.
class DocumentRows final : public OutputRows, public OutputForms {
  public:
    explicit DocumentRows(CSheetDoc& doc) : m_doc(doc) {}
    BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) override;
    BOOL GetColumnItems(std::vector<std::string>& items) override;
    BOOL GetRecordStrings(LONG nRecord, std::vector<std::string>& values) override;
    int SetDirectFetch(BOOL bDirect) override;
    int GetFetchedCount() const override;
    BOOL LoadCommands() override;
    CSheetCmd* GetCommand(const std::string& name) override;
    BOOL LoadCommandColumns(CSheetCmd* cmd) override;
    BOOL GetFormCopy(const std::string& command, const std::string& form,
                     CWorkSheet& target) override;

  private:
    CSheetDoc& m_doc;
};

// The caption of the control's message boxes.
inline constexpr const char* kMessageCaption = "[TOLQ] Vantor";

struct OutputContext {
    OutputRows* rows = nullptr;
    // Needed only by an output through a form.
    OutputForms* forms = nullptr;
    // The switch `IgnoreMemoryConnect` of "AliasInfo.ini": with it a form's
    // cells are never written one by one.
    BOOL ignoreMemoryConnect = FALSE;
    CExcelHelper* excel = nullptr;
    // The command of the open command file by name; null when there is none.
    std::function<ComPtr<ICommandInfo>(const std::string&)> commandInfo;
    // Shows a message; a message box of the control's caption when empty.
    std::function<void(const std::string&)> message;
    ui::MessagePump* pump = nullptr;
    ui::BusyService* busy = nullptr;
    CancelDlgView* progress = nullptr;
    // Makes the poke target over the link; the link's own when empty.
    std::function<std::unique_ptr<CPokeTarget>(CExcelHelper&)> makePokeTarget;
    // Records a sheet takes before the output goes on in a new sheet; the
    // application version's when 0.
    long sheetRowLimit = 0;
    // Bytes of one block.
    int blockLimit = kBlockLimit;
};

}  // namespace ssout
