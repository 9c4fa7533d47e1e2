#pragma once
// The spreadsheet control's form document: the data object the host hands
// in, an entry per command of its command file with the command's forms and
// displayed columns (read lazily: names first, columns and the form list
// when a command is opened, a form's content when the form is), the moves
// of forms between this model and the command model's stored forms, the
// result rows of an output and the import of a form from another file.
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/vantordata.h"
#include "spreadsheet/sheetcmd.h"

// A call into the command model or the data object that failed. It passes
// through the document's operations to the caller, which reports it.
class CSheetComError : public std::exception {
  public:
    explicit CSheetComError(HRESULT hr) : m_hr(hr) {}
    HRESULT Error() const { return m_hr; }
    const char* what() const noexcept override { return "COM call failed"; }

  private:
    HRESULT m_hr;
};

// The text shown for a failed call: the failing object's own description
// when it left one for the thread, else the code.
std::string SheetComErrorText(HRESULT hr);

// The import dialog: given the other file's command names and, for each,
// its form names, the user picks a command and a form. FALSE when the user
// cancels.
class IImportFormChooser {
  public:
    virtual ~IImportFormChooser() = default;
    virtual BOOL Choose(const std::vector<std::string>& commands,
                        const std::vector<std::vector<std::string>>& forms, std::string& command,
                        std::string& form) = 0;
};

// The form names an import tries in turn: "%s_インポート%d" for 1 to this.
inline constexpr int kImportNameTries = 49;

class CSheetDoc {
  public:
    CSheetDoc();
    virtual ~CSheetDoc();
    CSheetDoc(const CSheetDoc&) = delete;
    CSheetDoc& operator=(const CSheetDoc&) = delete;

    void SetVantorData(IVantorData* pData) { m_pVantorData = pData; }
    IVantorData* GetVantorData() const { return m_pVantorData.get(); }

    // ---- command entries -------------------------------------------------
    int GetCommandCount() const { return static_cast<int>(m_arrCommands.size()); }
    BOOL GetCommandName(int i, std::string& s) const;
    // Rebuilds the entries from the command file; FALSE without a data
    // object; a data object without a command file keeps them.
    BOOL LoadCommands();
    int FindCommand(std::string_view name) const;
    CSheetCmd* GetCommand(std::string_view name) const;
    // Reads the command's form list on first use.
    int GetFormCount(std::string_view command);
    BOOL GetFormName(std::string_view command, int i, std::string& s);
    // Rebuilds the entry's displayed columns; FALSE, nothing changed,
    // without a command file, and FALSE when the file lacks the command.
    BOOL LoadCommandColumns(CSheetCmd* pCmd);
    // Reads the form's content from its stored form; FALSE, the form
    // unchanged, when there is none or it cannot be read whole.
    BOOL LoadForm(CSheetCmd* pCmd, CWorkSheet* pSheet);
    // Writes the form over its stored form of the same name.
    BOOL SaveForm(CSheetCmd* pCmd, CWorkSheet* pSheet);
    BOOL RenameForm(std::string_view command, std::string_view oldName, std::string_view newName);
    // Only the entry changes: the command file's owner renames the command.
    BOOL RenameCommand(std::string_view oldName, std::string_view newName);
    // The command of the command file; null without a command file.
    ComPtr<ICommandInfo> GetCommandInfo(std::string_view command) const;

    // ---- from stored forms -----------------------------------------------
    // Replaces the sheet's content with the stored form; literal columns
    // the cells need are added to the command. FALSE when a part is missing,
    // the sheet then as far as it got.
    BOOL LoadWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet, CSheetCmd* pCmd);
    BOOL LoadBookInfo(IExcelBookinfo* pInfo, CBookInfo& info);
    BOOL LoadSheetFmt(IExcelFmt* pFmt, CSheetFmt& fmt);
    BOOL LoadCellStyle(IExcelStyle* pStyle, CCellStyle& style);
    BOOL LoadSheetCell(IExcelCell* pCell, CSheetCell& cell);
    BOOL LoadSheetSum(IExcelSum* pSum, CSheetSum& sum);
    // The command's columns, then its form list (names and areas only).
    BOOL LoadFormList(int nCommand);
    BOOL LoadFormListByName(std::string_view command);
    // The complete named form in the target; FALSE, the target unchanged,
    // when the command or form is missing or the form cannot be read whole.
    BOOL GetFormCopy(std::string_view command, std::string_view form, CWorkSheet& target);

    // ---- to stored forms -------------------------------------------------
    // Writes the whole sheet into the form object. The sheet is written
    // into a fresh object first and copied over the stored one only when
    // every part was written: a failure leaves the stored form as it was.
    BOOL SaveWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet);
    BOOL SaveBookInfo(IExcelBookinfo* pInfo, const CBookInfo& info);
    BOOL SaveSheetFmt(IExcelFmt* pFmt, const CSheetFmt& fmt);
    BOOL SaveCellStyle(IExcelStyle* pStyle, const CCellStyle& style);
    BOOL SaveSheetCell(IExcelCell* pCell, const CSheetCell& cell);
    BOOL SaveSheetSum(IExcelSum* pSum, const CSheetSum& sum);
    // A new stored form of the sheet under the command; FALSE without a
    // command file or command.
    BOOL AddForm(CSheetCmd* pCmd, CWorkSheet* pSheet);
    // The command model's answer; FALSE without a command file or command.
    BOOL DeleteForm(std::string_view command, std::string_view form);

    // ---- result rows -----------------------------------------------------
    // Direct fetch reads rows from the driver one by one instead of from the
    // fetched result set. Switching it off before the driver reported the
    // end cancels the query.
    int SetDirectFetch(BOOL bDirect);
    BOOL IsDirectFetch() const { return m_bDirectFetch; }
    int GetFetchedCount() const { return m_nFetchedCount; }
    // 0x7FFFFFFF in direct fetch, where the count is open; 0 without a
    // result set.
    LONG GetRecordCount() const;
    // The columns' items and data types; FALSE without a result set.
    BOOL GetColumnItems(std::vector<std::string>& items) const;
    BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) const;
    // The record's values in column order; FALSE past the last.
    BOOL GetRecordStrings(LONG nRecord, std::vector<std::string>& values);

    // ---- import ----------------------------------------------------------
    // Copies a form the user picks from the command file at path into the
    // command under the first free name "<form>_インポート<n>". FALSE when
    // the file is not a compound command file, cannot be read, the user
    // cancels, a call failed (reported) or every name is taken (reported).
    BOOL ImportForm(std::string_view command, const std::string& path, std::string& newName);
    void SetImportChooser(std::shared_ptr<IImportFormChooser> chooser) {
        m_pChooser = std::move(chooser);
    }

  protected:
    // The object a save writes before copying it over the stored form.
    virtual ComPtr<IExcelFormInfo> CreateFormObject();
    // The command file of the data object, null without one.
    ComPtr<ICommandFile> CommandFile() const;

  private:
    BOOL WriteWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet);
    BOOL FetchRow(std::vector<std::string>& values);
    BOOL RunImport(std::string_view command, const std::string& path, std::string& newName);

    ComPtr<IVantorData> m_pVantorData;
    std::vector<std::unique_ptr<CSheetCmd>> m_arrCommands;
    BOOL m_bDirectFetch = FALSE;
    std::vector<char> m_pFetchBuffer;
    BOOL m_bFetchEnd = FALSE;
    int m_nFetchedCount = 0;
    std::shared_ptr<IImportFormChooser> m_pChooser;
};
