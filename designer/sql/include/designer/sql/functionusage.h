#pragma once
// The modal "SQL関数" dialog (template 244) that the setting page's zoom
// opens: the SQL functions of a database kind by category, read from the
// kind's function-usage file, the usage of the chosen one, and the
// expression the user builds from function names and the caller's items.
#include <map>
#include <string>
#include <vector>

#include "designer/services.h"

class CWnd;

namespace designer::sql {

class CFunctionUsageDlg final : public DialogModel {
  public:
    static constexpr UINT kTemplateId = 244;
    static constexpr const char* kCaption = "SQL関数";
    static constexpr const char* kAll = "ALL";
    static constexpr UINT kIdCategory = 1223, kIdFunctions = 1220, kIdUsage = 1200;
    static constexpr UINT kIdInsertList = 1172, kIdInsert = 1219, kIdExpression = 1224;

    explicit CFunctionUsageDlg(CWnd* parent = nullptr) : parent_(parent) {}
    CWnd* Parent() const { return parent_; }

    // Given by the caller; the expression is read back after OK.
    std::vector<std::string> m_InsertList;
    std::string m_strFilePath;
    std::string m_strExpression;

    // What the dialog shows: each list sorted, ignoring case.
    std::vector<std::string> insertEntries;
    std::vector<std::string> categoryEntries;
    int categorySelection = -1;
    std::vector<std::string> functionEntries;
    int functionSelection = -1;
    std::string usageText;  // line breaks as CR LF

    // Reads the file (a failure ends the reading quietly, keeping what was
    // read) and shows every function under "ALL".
    void OnInitDialog();
    void OnCategoryChanged(int index);
    void OnFunctionChanged(int index);
    // The name a double click on the function list inserts; empty when none
    // is selected.
    std::string SelectedFunction() const;

    const std::map<std::string, std::string>& Usages() const { return usages_; }

  private:
    void ReadFile();
    CWnd* parent_;
    std::map<std::string, std::string> usages_;
    std::map<std::string, std::vector<std::string>> categories_;
};

}  // namespace designer::sql
