#pragma once
// The macro settings of a form (template 239) and the one-line editor it
// uses (template 240) as models: the workbooks loaded before the macros
// run, whether they are closed at the end, and the ordered macro list whose
// entries are macro names or pivot layouts. Only the list boxes change
// until OK; the entries are data (our books run no macros).
#include <map>
#include <string>
#include <vector>

#include "exsht/pivotdlg.h"
#include "ui/dialogs.h"

namespace exsht {

inline constexpr UINT kMacroDialog = 239;
inline constexpr UINT kMacroRenameDialog = 240;
inline constexpr DWORD kMacroHelp = 0x10506;
inline constexpr DWORD kMacroRenameHelp = 0x10508;
// The file dialog of a workbook to load: its filter, extension and name.
inline constexpr const char* kLoadFileFilter =
    "Worksheet Files (*.xlsx)|*.xlsx|Macro Files (*.xlsm)|*.xlsm||";

// A pivot layout as a macro entry, from the dialog's areas and name.
std::string BuildPivotEntry(const CExcelPivotDlg& dlg, bool keepTitle);
// The entry's layout into the dialog (name, areas, chart flag, type, title).
void ParsePivotEntry(const std::string& entry, CExcelPivotDlg& dlg);

}  // namespace exsht

class CMacroRenameDlg : public ui::DialogModel {
  public:
    static constexpr UINT kLabel = 274;
    static constexpr UINT kNameEdit = 209;
    const char* Caption() const { return m_bMacro ? "マクロの変更" : "ファイル名の変更"; }
    const char* Label() const { return m_bMacro ? "Book名!マクロ名(&N)" : "新しいファイル名(&N)"; }
    void OnHelpInfo();
    INT_PTR DoModal(ui::DialogProvider* provider);

    std::string m_strName;
    BOOL m_bMacro = FALSE;
};

class CRunMacroDlg : public ui::DialogModel {
  public:
    static constexpr UINT kFileList = 258;
    static constexpr UINT kAddFile = 254;
    static constexpr UINT kRemoveFile = 255;
    static constexpr UINT kChangeFile = 263;
    static constexpr UINT kCloseCheck = 259;
    static constexpr UINT kMacroList = 216;
    static constexpr UINT kMacroUp = 261;
    static constexpr UINT kMacroDown = 262;
    static constexpr UINT kAddMacro = 256;
    static constexpr UINT kRemoveMacro = 257;
    static constexpr UINT kChangeMacro = 260;
    static constexpr UINT kPivot = 273;

    explicit CRunMacroDlg(ui::DialogProvider* provider = nullptr) : m_pProvider(provider) {}

    void OnInitDialog();
    BOOL IsEnabled(UINT button) const;
    const std::vector<std::string>& FileEntries() const { return m_files; }
    const std::vector<std::string>& MacroEntries() const { return m_macros; }
    int FileSelection() const { return m_nFileSel; }
    int MacroSelection() const { return m_nMacroSel; }

    void OnSelChangeLoadFiles(int index);
    void OnSelChangeMacros(int index);
    void OnAddFile();
    void OnRemoveFile();
    void OnChangeFile();
    void OnAddMacro();
    void OnRemoveMacro();
    void OnChangeMacro();
    void OnMacroUp();
    void OnMacroDown();
    void OnPivotTable();
    BOOL OnOK();
    void OnHelpInfo();
    // Through the provider, which also shows the file, rename and pivot
    // dialogs the buttons open.
    INT_PTR DoModal(ui::DialogProvider* provider);

    std::string m_strMacro;
    BOOL m_bCloseFile = FALSE;
    std::string m_strInitialDir;
    std::vector<std::string> m_arrLoadFiles;
    std::vector<std::string> m_arrMacros;
    std::vector<std::string> m_arrFields;
    CQorExcelSheetCtrl* m_pCtrl = nullptr;

  private:
    void UpdateMacroButtons();
    CExcelPivotDlg NewPivotDialog() const;

    ui::DialogProvider* m_pProvider;
    std::vector<std::string> m_files;
    std::vector<std::string> m_macros;
    int m_nFileSel = -1;
    int m_nMacroSel = -1;
    std::map<UINT, BOOL> m_enabled;
};
