#pragma once
// The open dialog of a CSV file to import, comma- or tab-separated, with the
// check box of a header row (1276).
#include <string>
#include <string_view>

#include "shared/filedialog.h"

inline constexpr int IDC_IMPORT_HEADER = 1276;

class CQorImportDlg : public FileDialogModel {
  public:
    // Opens in the folder given: the program's default folder of file dialogs
    // (the user's documents folder when empty).
    CQorImportDlg(DWORD flags, CWnd* parent, std::string_view defaultFolder = {});

    INT_PTR DoModal();
    // The chosen file.
    const std::string& GetPathName() const { return chosenPath; }
    // The second filter (tab-separated) was chosen.
    BOOL IsTabDelimited() const { return chosenFilter == 1; }
    BOOL IsFirstRowHeader() const;

  private:
    CWnd* parent_;
};
