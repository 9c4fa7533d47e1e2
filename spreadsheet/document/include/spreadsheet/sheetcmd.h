#pragma once
// A command of the open command file as the spreadsheet control sees it:
// its name, its spreadsheet forms and its displayed columns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbcommon/enums.h"
#include "spreadsheet/worksheet.h"

// What a column of a command entry stands for.
enum CmdColumnKind {
    CMDCOLUMN_QUERY = 0,    // a column of the command's query
    CMDCOLUMN_LITERAL = 2,  // a fixed text placed on a form, made by the form loader
};

// Value kinds of a column (the command tree shows the image of the number).
enum CmdFormatKind {
    FORMAT_SBCS = 0,
    FORMAT_DBCS = 2,
    FORMAT_NUM = 4,
    FORMAT_DATE = 6,
    FORMAT_TIME = 8,
    FORMAT_TIMESTAMP = 10,
    FORMAT_UNKNOWN = 14,
};

// The value kind of a column of the data type.
int FormatKindOf(LONG dataType);

// The type name of a literal column.
inline constexpr const char* kLiteralTypeName = "リテラル";

// Item ids of fixed texts placed on a form: the cell's label is its text.
inline constexpr DWORD kFirstLiteralItem = 0xFFFF;
inline constexpr DWORD kLastLiteralItem = 0xFFFFE;
inline bool IsLiteralItem(DWORD item) {
    return item >= kFirstLiteralItem && item <= kLastLiteralItem;
}

class CCmdColumn {
  public:
    int m_nFormatKind = FORMAT_UNKNOWN;
    std::string m_strTableName;
    std::string m_strOwnerName;
    DWORD m_dwID = 0;
    std::string m_strColumnItem;
    std::string m_strCaption;
    int m_nType = 0;
    int m_nLength = 0;
    int m_nScale = 0;
    int m_nNull = 0;
    std::string m_strTypeName;
    int m_nKind = CMDCOLUMN_QUERY;
};

// The column of a fixed text: its id, the text as item name and caption,
// its CP932 byte length, the literal type name.
CCmdColumn LiteralColumn(DWORD id, std::string_view text);

// The width in form units a new cell of the column gets: its length (10
// when it has none), at most 80.
int DefaultCellWidth(const CCmdColumn& column);

class CSheetCmd {
  public:
    CSheetCmd() = default;
    explicit CSheetCmd(std::string_view name) : m_bstrName(name) {}
    CSheetCmd(const CSheetCmd&) = delete;
    CSheetCmd& operator=(const CSheetCmd&) = delete;

    BOOL GetName(std::string& s) const {
        s = m_bstrName;
        return TRUE;
    }
    const std::string& Name() const { return m_bstrName; }
    void SetName(std::string_view name) { m_bstrName = std::string(name); }

    // Forms, by exact name.
    int GetFormCount() const { return static_cast<int>(m_arrForms.size()); }
    BOOL GetFormName(int i, std::string& s) const;
    CWorkSheet* GetFormAt(int i) const;
    CWorkSheet* FindForm(std::string_view name) const;
    BOOL HasForm(std::string_view name) const { return FindForm(name) != nullptr; }
    CWorkSheet* AddForm(std::string_view name);
    BOOL AddFormCopy(const CWorkSheet& sheet);
    BOOL RemoveForm(std::string_view name);
    BOOL RemoveAllForms();
    // Room for another form under the limit.
    BOOL CanAddForm(short nLimit) const { return GetFormCount() < nLimit; }

    // Columns; by id the first column carrying it.
    int GetColumnCount() const { return static_cast<int>(m_arrColumns.size()); }
    BOOL GetColumnAt(int i, CCmdColumn& column) const;
    int FindColumnByID(DWORD id) const;
    BOOL GetColumnByID(DWORD id, CCmdColumn& column) const;
    BOOL SetColumnByID(DWORD id, const CCmdColumn& column);
    BOOL AddColumn(const CCmdColumn& column);
    void RemoveAllColumns() { m_arrColumns.clear(); }

    // Lays out one cell per column from nFirst to nLast (-1: no bound), each
    // as wide as the column's length within 10 to 80, in a record area at
    // least 100 wide.
    BOOL BuildDefaultForm(const CSheetFmt& fmt, const CCellStyle& style, CWorkSheet* pSheet,
                          short nFirst, short nLast) const;

  private:
    std::string m_bstrName;
    std::vector<std::unique_ptr<CWorkSheet>> m_arrForms;
    std::vector<CCmdColumn> m_arrColumns;
};
