#pragma once
// The rows of the two-column list of registered databases (database name,
// user name) and the drawing of one row. The list widget hosting it comes
// with the dialog bases.
#include <string>
#include <utility>
#include <vector>

#include "ui/dc.h"

namespace app {

inline constexpr int LVCFMT_LEFT = 0;

class CDbParamListCtrl {
  public:
    struct Column {
        const char* title;
        int format;
        int width;
    };
    static constexpr Column kColumns[] = {{"データベース名", LVCFMT_LEFT, 100},
                                          {"ユーザー名", LVCFMT_LEFT, 80}};

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // The index of the new row.
    int AddRow(const std::string& name, const std::string& user);
    // An index outside 0..count gives -1 (insert) or FALSE.
    int InsertRow(int index, const std::string& name, const std::string& user);
    BOOL SetRow(int index, const std::string& name, const std::string& user);
    BOOL GetRow(int index, std::string& name, std::string& user) const;
    BOOL DeleteRow(int index);

    // Draws the texts of a row whose background is painted: each in its
    // cell (the row rectangle from the widths of the columns before it, as
    // wide as its column), one line, vertically centred, '&' drawn as itself.
    void DrawRow(CDC& dc, int index, const CRect& rowRect) const;

  private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace app
