#pragma once
// The two-column list of registered databases (database name, user name) of
// the database-name dialog: the rows it shows and the drawing of one row.
#include <string>
#include <utility>
#include <vector>

#include "dialogs/qorlistctrl.h"

inline constexpr int LVCFMT_LEFT = 0;

class CDbParamListCtrl : public CQorListCtrl {
  public:
    struct Column {
        const char* title;
        int format;
        int width;
    };
    static constexpr Column kColumns[] = {{"データベース名", LVCFMT_LEFT, 100},
                                          {"ユーザー名", LVCFMT_LEFT, 80}};

    void InsertColumns() override;
    // Draws the texts of a row whose background the base has painted.
    void DrawItemContents(CDC* dc, int item, const CRect& row, bool selected) override;
    void OnColumnClick(int) override {}

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // The index of the new row.
    int AddRow(const std::string& name, const std::string& user);
    // An index outside 0..count gives -1 (insert) or FALSE.
    int InsertRow(int index, const std::string& name, const std::string& user);
    BOOL SetRow(int index, const std::string& name, const std::string& user);
    BOOL GetRow(int index, std::string& name, std::string& user) const;
    BOOL DeleteRow(int index);

  private:
    std::vector<std::pair<std::string, std::string>> rows_;
};
