#pragma once
// An edit that takes a file dropped on it: exactly one local file dropped
// makes its full path the edit's text; several files change nothing.
#include <functional>
#include <string>
#include <vector>

#include "ui/stdctrl.h"

class QWidget;
class FileDropFilter;

// The files of one drop, as absolute paths; something that is not a local
// file stands as an empty path, so that a drop of several things is refused.
using FileDropHandler = std::function<void(const std::vector<std::string>& paths)>;

// What a drop gives an edit: the full path of exactly one local file, or ""
// when the drop held anything else.
std::string DroppedFilePath(const std::vector<std::string>& paths);

// Makes the widget and the widgets inside it take drops of files, each drop
// handed to onDrop before the widget would insert the names as text. The
// handler lives as long as the widget.
void AcceptFileDrops(QWidget* widget, FileDropHandler onDrop);

class CDropOkEdit : public CEdit {
  public:
    CDropOkEdit();
    ~CDropOkEdit() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // The files of one drop, as absolute paths.
    void OnDropFiles(const std::vector<std::string>& paths);

  private:
    FileDropFilter* filter_ = nullptr;
};
