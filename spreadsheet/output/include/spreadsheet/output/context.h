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

class CSheetDoc;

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

// The rows of the control's form document.
class DocumentRows final : public OutputRows {
  public:
    explicit DocumentRows(CSheetDoc& doc) : m_doc(doc) {}
    BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) override;
    BOOL GetColumnItems(std::vector<std::string>& items) override;
    BOOL GetRecordStrings(LONG nRecord, std::vector<std::string>& values) override;
    int SetDirectFetch(BOOL bDirect) override;
    int GetFetchedCount() const override;

  private:
    CSheetDoc& m_doc;
};

// The caption of the control's message boxes.
inline constexpr const char* kMessageCaption = "[TOLQ] Vantor";

struct OutputContext {
    OutputRows* rows = nullptr;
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
