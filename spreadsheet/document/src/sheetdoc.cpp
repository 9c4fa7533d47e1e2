// The document's command entries, their columns and form lists, and the
// by-name operations on forms.
#include "spreadsheet/sheetdoc.h"

#include <cstdio>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "comcalls.h"
#include "core/columninfo.h"
#include "storage/storage.h"

using sheetdoc::Check;
using sheetdoc::Get;
using sheetdoc::ObjectOf;

// Uses the thread's error object when it gives a non-empty description. Otherwise it returns a
// fixed message for each group of storage failures. Failing both, it returns a general message
// with the code as eight hex digits, such as 0x80004005 for E_FAIL. GetErrorInfo also clears the
// thread's error object, so a second call no longer sees that description.
std::string SheetComErrorText(HRESULT hr) {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        BSTR text;
        if (SUCCEEDED(info->GetDescription(&text)) && !text.empty()) return text.str();
    }
    // The failures a file from elsewhere gives.
    switch (hr) {
        case STG_E_FILENOTFOUND:
        case STG_E_PATHNOTFOUND:
            return "ファイルが見つかりません。";
        case STG_E_ACCESSDENIED:
        case E_ACCESSDENIED:
            return "ファイルにアクセスできません。";
        case STG_E_SHAREVIOLATION:
        case STG_E_LOCKVIOLATION:
            return "ファイルは他のプログラムが使用中です。";
        case STG_E_DOCFILECORRUPT:
        case STG_E_INVALIDHEADER:
        case STG_E_READFAULT:
            return "ファイルが壊れているため、読み込めません。";
        case E_OUTOFMEMORY:
        case STG_E_INSUFFICIENTMEMORY:
            return "メモリが不足しています。";
        default:
            break;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "エラーが発生しました (0x%08X)。", static_cast<unsigned>(hr));
    return buf;
}

CSheetDoc::CSheetDoc() = default;
CSheetDoc::~CSheetDoc() = default;

ComPtr<ICommandFile> CSheetDoc::CommandFile() const {
    // Null without a data object, which callers treat like a missing command file.
    if (!m_pVantorData) return nullptr;
    return ObjectOf<ICommandFile>(m_pVantorData.get(), &IVantorData::GetCommandFile);
}

ComPtr<IExcelFormInfo> CSheetDoc::CreateFormObject() {
    ComPtr<IExcelFormInfo> form;
    // Null when the object cannot be created.
    if (FAILED(CoCreateInstance(CLSID_ExcelFormInfo, &form))) return nullptr;
    return form;
}

// ---- command entries --------------------------------------------------------

BOOL CSheetDoc::GetCommandName(int i, std::string& s) const {
    if (i < 0 || i >= GetCommandCount()) return FALSE;
    s = m_arrCommands[static_cast<std::size_t>(i)]->Name();
    return TRUE;
}

// FALSE without a data object. Without a command file it returns TRUE and keeps the current
// entries. Otherwise the entries are rebuilt with names only, destroying the previous ones and
// leaving any pointer to them invalid. Columns and forms are loaded later through LoadFormList.
BOOL CSheetDoc::LoadCommands() {
    if (!m_pVantorData) return FALSE;
    ComPtr<ICommandFile> file = CommandFile();
    if (!file) return TRUE;
    m_arrCommands.clear();
    const LONG n = Get(file.get(), &ICommandFile::GetCommandNum);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        Check(file->GetCommandName(i, &name));
        m_arrCommands.push_back(std::make_unique<CSheetCmd>(name.str()));
    }
    return TRUE;
}

int CSheetDoc::FindCommand(std::string_view name) const {
    for (std::size_t i = 0; i < m_arrCommands.size(); ++i) {
        // Exact match; the first of several equal names wins.
        if (m_arrCommands[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
}

CSheetCmd* CSheetDoc::GetCommand(std::string_view name) const {
    const int i = FindCommand(name);
    return i < 0 ? nullptr : m_arrCommands[static_cast<std::size_t>(i)].get();
}

int CSheetDoc::GetFormCount(std::string_view command) {
    const int i = FindCommand(command);
    if (i < 0) return 0;
    CSheetCmd* cmd = m_arrCommands[static_cast<std::size_t>(i)].get();
    // The form list is loaded only while it is empty, so a command with no stored forms is looked
    // up again on every call.
    if (cmd->GetFormCount() == 0) LoadFormList(i);
    return cmd->GetFormCount();
}

BOOL CSheetDoc::GetFormName(std::string_view command, int i, std::string& s) {
    CSheetCmd* cmd = GetCommand(command);
    if (!cmd) {
        s.clear();
        return FALSE;
    }
    return cmd->GetFormName(i, s);
}

ComPtr<ICommandInfo> CSheetDoc::GetCommandInfo(std::string_view command) const {
    ComPtr<ICommandFile> file = CommandFile();
    if (!file) return nullptr;
    // The stored command is found by name, so after RenameCommand the new name is the one looked
    // up.
    return ObjectOf<ICommandInfo>(file.get(), &ICommandFile::GetCommand, BSTR(command));
}

BOOL CSheetDoc::RenameCommand(std::string_view oldName, std::string_view newName) {
    CSheetCmd* cmd = GetCommand(oldName);
    if (!cmd) return FALSE;
    // Only the entry's name changes; nothing is written to the command file here.
    cmd->SetName(newName);
    return TRUE;
}

// ---- columns ----------------------------------------------------------------

BOOL CSheetDoc::LoadCommandColumns(CSheetCmd* pCmd) {
    ComPtr<ICommandFile> file = CommandFile();
    if (!file) return FALSE;
    // Cleared before the lookup, so a missing command leaves the entry with no columns.
    pCmd->RemoveAllColumns();
    ComPtr<ICommandInfo> info =
        ObjectOf<ICommandInfo>(file.get(), &ICommandFile::GetCommand, BSTR(pCmd->Name()));
    if (!info) return FALSE;
    LONG n = 0;
    // The same TRUE argument goes to the count and to each column fetch, so both see the same set
    // of columns.
    Check(info->GetColumnNum(TRUE, &n));
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IColumnInfo> c =
            ObjectOf<IColumnInfo>(info.get(), &ICommandInfo::GetColumn, i, TRUE);
        // A column that cannot be had is skipped, leaving fewer columns than n.
        if (!c) continue;
        CCmdColumn column;
        column.m_nKind = CMDCOLUMN_QUERY;
        column.m_strColumnItem = Get(c.get(), &IColumnInfo::get_ColumnItem).str();
        column.m_strCaption = Get(c.get(), &IColumnInfo::get_Explanation).str();
        // An empty explanation falls back to the column name.
        if (column.m_strCaption.empty()) {
            column.m_strCaption = Get(c.get(), &IColumnInfo::get_ColumnName).str();
        }
        column.m_nFormatKind = FormatKindOf(Get(c.get(), &IColumnInfo::get_DataType));
        column.m_nLength = Get(c.get(), &IColumnInfo::get_Length);
        column.m_nNull = Get(c.get(), &IColumnInfo::get_Null);
        column.m_nScale = Get(c.get(), &IColumnInfo::get_Scale);
        const SHORT type = Get(c.get(), &IColumnInfo::get_Type);
        column.m_nType = type;
        column.m_dwID = Get(c.get(), &IColumnInfo::get_ID);
        BSTR typeName;
        // The type name comes from the data object for the driver type code, not from the column
        // object.
        Check(m_pVantorData->GetTypeName(type, &typeName));
        column.m_strTypeName = typeName.str();
        column.m_strOwnerName = Get(c.get(), &IColumnInfo::get_OwnerName).str();
        column.m_strTableName = Get(c.get(), &IColumnInfo::get_TableName).str();
        pCmd->AddColumn(column);
    }
    return TRUE;
}

// ---- form lists and forms by name -------------------------------------------

BOOL CSheetDoc::LoadFormList(int nCommand) {
    if (nCommand < 0 || nCommand >= GetCommandCount()) return FALSE;
    CSheetCmd* cmd = m_arrCommands[static_cast<std::size_t>(nCommand)].get();
    // Returns TRUE even when the columns or the stored command cannot be had, leaving the form
    // list as it was.
    if (!LoadCommandColumns(cmd)) return TRUE;
    ComPtr<ICommandInfo> info = GetCommandInfo(cmd->Name());
    if (!info) return TRUE;
    cmd->RemoveAllForms();
    // Only the name, record area and sum area are read. The sheets are not marked loaded, so
    // GetFormCopy later reads each whole form through LoadForm.
    const LONG n = Get(info.get(), &ICommandInfo::GetExcelFormNum);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IExcelFormInfo> form =
            ObjectOf<IExcelFormInfo>(info.get(), &ICommandInfo::GetExcelForm, i);
        if (!form) continue;
        CWorkSheet sheet;
        sheet.SetName(Get(form.get(), &IExcelFormInfo::get_Name).str());
        LONG x = 0, y = 0;
        Check(form->GetRecordArea(&x, &y));
        sheet.SetRecordArea(CSize(x, y));
        Check(form->GetSumArea(&x, &y));
        sheet.SetSumArea(CSize(x, y));
        // Only listed: nothing of it was changed here.
        sheet.SetModified(FALSE);
        cmd->AddFormCopy(sheet);
    }
    return TRUE;
}

BOOL CSheetDoc::LoadFormListByName(std::string_view command) {
    const int i = FindCommand(command);
    if (i < 0) return FALSE;
    return LoadFormList(i);
}

namespace {

// The stored form of the command by name, null when the command file, the
// command or the form is missing.
ComPtr<IExcelFormInfo> StoredForm(const ComPtr<ICommandInfo>& info, std::string_view form) {
    if (!info) return nullptr;
    return ObjectOf<IExcelFormInfo>(info.get(), &ICommandInfo::GetExcelFormFromName, BSTR(form));
}

}  // namespace

BOOL CSheetDoc::LoadForm(CSheetCmd* pCmd, CWorkSheet* pSheet) {
    std::string name;
    pSheet->GetName(name);
    ComPtr<IExcelFormInfo> form = StoredForm(GetCommandInfo(pCmd->Name()), name);
    if (!form) return FALSE;
    // Read aside, so that a form read in part leaves the sheet as it was.
    CWorkSheet read;
    if (!LoadWorkSheet(form.get(), read, pCmd)) return FALSE;
    *pSheet = read;
    // The sheet now matches storage: not modified, and marked loaded so GetFormCopy reads it only
    // once.
    pSheet->SetModified(FALSE);
    pSheet->SetLoaded(TRUE);
    return TRUE;
}

BOOL CSheetDoc::SaveForm(CSheetCmd* pCmd, CWorkSheet* pSheet) {
    std::string name;
    pSheet->GetName(name);
    ComPtr<IExcelFormInfo> form = StoredForm(GetCommandInfo(pCmd->Name()), name);
    if (!form) return FALSE;
    // On failure the sheet's modified flag is left as it was.
    if (!SaveWorkSheet(form.get(), *pSheet)) return FALSE;
    // The stored form is flagged as changed, and the sheet's own flag is cleared.
    Check(form->SetModifiedFlag(TRUE));
    pSheet->SetModified(FALSE);
    return TRUE;
}

BOOL CSheetDoc::RenameForm(std::string_view command, std::string_view oldName,
                           std::string_view newName) {
    CSheetCmd* cmd = GetCommand(command);
    if (!cmd) return FALSE;
    CWorkSheet* sheet = cmd->FindForm(oldName);
    if (!sheet) return FALSE;
    // Both the listed sheet and the stored form must exist. The stored form is renamed before the
    // listed sheet, so an early return leaves both names unchanged.
    ComPtr<IExcelFormInfo> form = StoredForm(GetCommandInfo(command), oldName);
    if (!form) return FALSE;
    Check(form->put_Name(BSTR(newName)));
    Check(form->SetModifiedFlag(TRUE));
    sheet->SetName(newName);
    return TRUE;
}

BOOL CSheetDoc::GetFormCopy(std::string_view command, std::string_view formName,
                            CWorkSheet& target) {
    CSheetCmd* cmd = GetCommand(command);
    if (!cmd) return FALSE;
    // With no listed forms, the stored form is read straight into target and not kept. With no
    // command file this returns TRUE and leaves target as it was.
    if (cmd->GetFormCount() == 0) {
        if (!CommandFile()) return TRUE;
        ComPtr<IExcelFormInfo> form = StoredForm(GetCommandInfo(command), formName);
        if (!form) return FALSE;
        CWorkSheet read;
        if (!LoadWorkSheet(form.get(), read, cmd)) return FALSE;
        target = read;
        return TRUE;
    }
    CWorkSheet* sheet = cmd->FindForm(formName);
    if (!sheet) return FALSE;
    // A listed sheet is read fully the first time it is copied and stays loaded after that.
    if (!sheet->IsLoaded() && !LoadForm(cmd, sheet)) return FALSE;
    target = *sheet;
    return TRUE;
}

// ---- adding and deleting stored forms ---------------------------------------

BOOL CSheetDoc::AddForm(CSheetCmd* pCmd, CWorkSheet* pSheet) {
    // Creates, fills and appends a new stored form. The command's own form list is not changed
    // here, and the returned index is not used.
    ComPtr<ICommandInfo> info = GetCommandInfo(pCmd->Name());
    if (!info) return FALSE;
    ComPtr<IExcelFormInfo> form =
        ObjectOf<IExcelFormInfo>(info.get(), &ICommandInfo::CreateExcelForm);
    if (!form) return FALSE;
    if (!SaveWorkSheet(form.get(), *pSheet)) return FALSE;
    LONG index = 0;
    Check(info->AddExcelForm(form.get(), &index));
    return TRUE;
}

BOOL CSheetDoc::DeleteForm(std::string_view command, std::string_view form) {
    ComPtr<ICommandInfo> info = GetCommandInfo(command);
    if (!info) return FALSE;
    LONG ok = 0;
    // Only the stored form is deleted, and the result is the file's ok flag. A listed sheet of
    // that name stays in the command's list.
    Check(info->DeleteExcelFormFromName(BSTR(form), &ok));
    return ok ? TRUE : FALSE;
}
