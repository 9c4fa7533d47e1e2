#pragma once
// Choosing a folder: a folder dialog with the caption all instances share,
// a prompt above the folders and a status line showing the selected folder.
#include <string>
#include <string_view>

#include "ui/wnd.h"

class CBrowseFolder {
  public:
    static void SetCaption(std::string_view caption);
    // From the program's strings.
    static void LoadCaption(UINT id);
    static const std::string& GetCaption();
    void SetPrompt(std::string_view prompt) { prompt_ = std::string(prompt); }
    void LoadPrompt(UINT id);
    const std::string& GetPrompt() const { return prompt_; }
    // The folder shown first; one that does not exist is not selected.
    void SetFolder(std::string_view folder) { folder_ = std::string(folder); }
    const std::string& GetFolder() const { return folder_; }
    // The folder to select first, or "" when it does not exist.
    std::string InitialSelection() const;

    // IDOK with the chosen folder stored, or IDCANCEL.
    INT_PTR Browse(CWnd* owner);

  private:
    std::string prompt_;
    std::string folder_;
};
