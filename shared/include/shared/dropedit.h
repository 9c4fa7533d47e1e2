#pragma once
// An edit that takes a file dropped on it: exactly one local file dropped
// makes its full path the edit's text; several files change nothing.
#include <string>
#include <vector>

#include "ui/stdctrl.h"

class CDropOkEdit : public CEdit {
  public:
    CDropOkEdit();
    ~CDropOkEdit() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // The files of one drop, as absolute paths.
    void OnDropFiles(const std::vector<std::string>& paths);

  private:
    class Filter;
    Filter* filter_ = nullptr;
};
