#pragma once
// The open-file dialog for pictures: web pictures (GIF and JPEG) or every
// picture kind, starting on the filter that the initial file's extension
// belongs to (case ignored). The system's filter texts are shown in Qt's
// form, each pattern also in upper case, since names here are case-sensitive.
#include <string>
#include <string_view>
#include <vector>

#include "ui/wnd.h"

// String numbers of the two filter texts.
inline constexpr UINT IDS_IMAGEFILTER_WEB = 37008;
inline constexpr UINT IDS_IMAGEFILTER_ALL = 37009;

class CImageFileDlg {
  public:
    CImageFileDlg(std::string_view title, BOOL bWebImages, std::string_view path, DWORD flags,
                  CWnd* parent);

    // The filters in Qt's form, "label (*.gif *.GIF ...)".
    const std::vector<std::string>& Filters() const { return filters_; }
    // The filter shown first: 0 the first, 1 the second (the dialog's default
    // is the first).
    int InitialFilter() const { return initial_; }
    // Shows the dialog; IDOK with the chosen file, or IDCANCEL.
    INT_PTR DoModal();
    const std::string& GetPathName() const { return chosen_; }

    // A filter text of the system's form ("label|patterns|...||") in Qt's form.
    static std::vector<std::string> QtFilters(std::string_view systemFilter);

  private:
    std::string title_;
    std::string path_;
    CWnd* parent_;
    std::vector<std::string> filters_;
    int initial_ = 0;
    std::string chosen_;
};
