#pragma once
// The form designer's two small dialogs as models: the name of a new form
// (template 225) and the choice of a form to import from another command
// file (template 244). A view registered with the dialog provider shows
// each and acts on the model.
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/designer/cmdtree.h"
#include "spreadsheet/sheetdoc.h"
#include "ui/dialogs.h"

namespace exsht {

inline constexpr UINT kFormNameDialog = 225;
inline constexpr UINT kImportFormDialog = 244;
// The help context of the name dialog's F1.
inline constexpr DWORD kFormNameHelp = 0x10500;
// The name edit takes this many CP932 bytes.
inline constexpr std::size_t kFormNameBytes = 28;

}  // namespace exsht

class CFormnameDlg : public ui::DialogModel {
  public:
    // Control ids.
    static constexpr UINT kTemplateCheck = 247;
    static constexpr UINT kNameEdit = 248;

    // The edit as the user types: cut to the limit, never inside a character.
    void SetNameText(const std::string& text);
    // TRUE closes the dialog with IDOK; a name the command has already is
    // refused with the message and the dialog stays open.
    BOOL OnOK();
    // Through the dialog provider; IDOK or IDCANCEL.
    INT_PTR DoModal(ui::DialogProvider* provider);

    CSheetCmd* m_pSheetCmd = nullptr;
    BOOL m_bTemplate = FALSE;
    std::string m_strName;
};

class CImportForm : public ui::DialogModel {
  public:
    static constexpr UINT kCommandList = 216;
    static constexpr UINT kFormList = 215;

    // The lists as the dialog opens: the commands, no form, import disabled.
    void OnInitDialog();
    void SelectCommand(int index);
    void SelectForm(int index);
    const std::vector<std::string>& FormList() const { return m_formList; }
    int SelectedCommand() const { return m_nCommand; }
    int SelectedForm() const { return m_nForm; }
    bool CanImport() const { return m_nForm >= 0; }
    // The import button: the two selected texts, TRUE (IDOK) when both are there.
    BOOL OnImport();
    INT_PTR DoModal(ui::DialogProvider* provider);

    std::vector<std::string> m_arCommands;
    std::vector<std::vector<std::string>> m_arForms;
    std::string m_strCommand;
    std::string m_strForm;

  private:
    std::vector<std::string> m_formList;
    int m_nCommand = -1;
    int m_nForm = -1;
};

namespace exsht {

// The document's import chooser over the import dialog.
class ImportFormChooser final : public IImportFormChooser {
  public:
    explicit ImportFormChooser(ui::DialogProvider* provider) : m_provider(provider) {}
    BOOL Choose(const std::vector<std::string>& commands,
                const std::vector<std::vector<std::string>>& forms, std::string& command,
                std::string& form) override;

  private:
    ui::DialogProvider* m_provider;
};

}  // namespace exsht
