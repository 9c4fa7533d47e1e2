// Importing a form from another command file: the file is read-only and
// untrusted; the form comes in detached from the source command's columns.
#include <cstdio>

#include "com/classtable.h"
#include "comcalls.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "ui/msgbox.h"

using sheetdoc::Check;
using sheetdoc::Get;
using sheetdoc::ObjectOf;

namespace {

constexpr const char* kImportCaption = "[TOLQ] Vantor";

void ShowImportMessage(const std::string& text) {
    ui::MessageBox(nullptr, text, kImportCaption, MB_OK);
}

std::string ImportName(std::string_view form, int n) {
    return std::string(form) + "_インポート" + std::to_string(n);
}

}  // namespace

BOOL CSheetDoc::ImportForm(std::string_view command, const std::string& path,
                           std::string& newName) {
    try {
        return RunImport(command, path, newName);
    } catch (const CSheetComError& e) {
        ShowImportMessage(SheetComErrorText(e.Error()));
        return FALSE;
    }
}

BOOL CSheetDoc::RunImport(std::string_view command, const std::string& path, std::string& newName) {
    ComPtr<ICommandFile> source;
    Check(CoCreateInstance(CLSID_CommandFile, &source));
    if (!source) throw CSheetComError(E_NOINTERFACE);
    ComPtr<IPersistStorage> persist = source.As<IPersistStorage>();
    if (!persist) throw CSheetComError(E_NOINTERFACE);
    Check(persist->InitNew(nullptr));
    Check(source->put_VantorData(m_pVantorData.get()));

    // A flat command file, or no file at all, is not read here.
    if (StgIsStorageFile(path.c_str()) != S_OK) return FALSE;
    ComPtr<IStorage> storage;
    Check(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_TRANSACTED, nullptr, 0,
                         storage.put()));
    Check(persist->Load(storage.get()));

    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> forms;
    const LONG n = Get(source.get(), &ICommandFile::GetCommandNum);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        Check(source->GetCommandName(i, &name));
        commands.push_back(name.str());
        std::vector<std::string>& names = forms.emplace_back();
        ComPtr<ICommandInfo> info =
            ObjectOf<ICommandInfo>(source.get(), &ICommandFile::GetCommand, name);
        if (!info) continue;
        const LONG count = Get(info.get(), &ICommandInfo::GetExcelFormNum);
        for (LONG j = 0; j < count; ++j) {
            BSTR formName;
            LONG ok = 0;
            Check(info->GetExcelFormName(j, &formName, &ok));
            if (ok) names.push_back(formName.str());
        }
    }

    std::string chosenCommand, chosenForm;
    if (!m_pChooser || !m_pChooser->Choose(commands, forms, chosenCommand, chosenForm)) {
        return FALSE;
    }
    ComPtr<ICommandInfo> from =
        ObjectOf<ICommandInfo>(source.get(), &ICommandFile::GetCommand, BSTR(chosenCommand));
    if (!from) return FALSE;
    ComPtr<IExcelFormInfo> chosen =
        ObjectOf<IExcelFormInfo>(from.get(), &ICommandInfo::GetExcelFormFromName, BSTR(chosenForm));
    if (!chosen) return FALSE;

    ComPtr<IExcelFormInfo> form;
    Check(CoCreateInstance(CLSID_ExcelFormInfo, &form));
    if (!form) throw CSheetComError(E_NOINTERFACE);
    LONG ok = 0;
    Check(form->Duplicate(chosen.get(), &ok));
    if (!ok) return FALSE;
    // Its items refer to the source command's columns: they become custom
    // items of the form alone.
    Check(form->ResetColumnAssociation(&ok));

    CSheetCmd* target = GetCommand(command);
    if (!target) return FALSE;
    // The names compare with the command's whole form list.
    GetFormCount(command);
    std::string name;
    for (int i = 1; i <= kImportNameTries && name.empty(); ++i) {
        std::string candidate = ImportName(chosenForm, i);
        if (!target->HasForm(candidate)) name = std::move(candidate);
    }
    if (name.empty()) {
        ShowImportMessage("フォーム名 \"" + ImportName(chosenForm, 1) + "\" から \"" +
                          ImportName(chosenForm, kImportNameTries) +
                          "\" までがすべて使われているため、フォームをインポートできません。");
        return FALSE;
    }

    CWorkSheet sheet;
    LoadWorkSheet(form.get(), sheet, target);
    sheet.SetName(name);
    // The stored form first: a failure there leaves no form in the list
    // that the command file lacks.
    if (ComPtr<ICommandInfo> info = GetCommandInfo(command)) {
        Check(form->put_Name(BSTR(name)));
        LONG index = 0;
        Check(info->AddExcelForm(form.get(), &index));
        // Renaming to its own name marks the command changed for its owner.
        Check(info->put_CommandName(Get(info.get(), &ICommandInfo::get_CommandName)));
    }
    target->AddFormCopy(sheet);
    newName = name;
    return TRUE;
}
