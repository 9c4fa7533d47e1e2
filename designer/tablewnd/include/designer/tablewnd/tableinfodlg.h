#pragma once
// The table definition dialog (template 173): the indexes, keys and foreign
// keys of one table on tabs, each tab only when the table has elements of
// its kind. It only displays; the model builds the list of the current tab,
// the view shows it.
#include <string>
#include <vector>

#include "core/tableinfo.h"
#include "ui/dialogs.h"

namespace designer {

class CTableInfoDlg final : public ui::DialogModel {
  public:
    static constexpr UINT kTemplateId = 173;
    static constexpr UINT kHelpContext = 66058;
    static constexpr int kIdcTab = 1041;
    static constexpr int kIdcList = 1086;
    static constexpr const char* kCaption = "インデックス／キー情報";
    static constexpr const char* kCloseText = "閉じる(&C)";
    static constexpr const char* kTabIndexes = "インデックス";
    static constexpr const char* kTabKeys = "キー";
    static constexpr const char* kTabForeignKeys = "外部キー";

    // Set by the caller before DoModal.
    ComPtr<ITableInfo> m_pTableInfo;

    // Shown by the provider's view for template 173.
    INT_PTR DoModal(ui::DialogProvider& dialogs);

    // Opening: the tabs, then the list of the first one.
    void OnInitDialog();
    // A tab change: the list is built again for that tab.
    void SelectTab(int tab);
    const std::vector<std::string>& Tabs() const { return tabs_; }
    int CurrentTab() const { return current_; }
    const std::vector<std::string>& Headings() const { return headings_; }
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }

    // The text of a foreign key's update or delete rule.
    static std::string RuleText(LONG rule);

  private:
    void FillList();

    std::vector<std::string> tabs_;
    int current_ = -1;
    std::vector<std::string> headings_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace designer
