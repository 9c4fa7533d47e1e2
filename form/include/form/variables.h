#pragma once
// The condition variables of a command: the values asked of the user each
// time the command runs, as the condition entry form, the variable list
// beside the designer and the choice editors see them.
#include <memory>
#include <string>
#include <string_view>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "shared/autoptr.h"
#include "shared/selectvalue.h"

class CDC;

namespace form {
// Operators 0 to 11; any other index is kept as this one (no text).
inline constexpr int kOperatorNone = 12;
// Data type classes.
inline constexpr int kTypeNumeric = 3;
// The choices of a result of GetResultRows: rows of a two-dimensional array
// of VARIANTs (columns by rows), read from index 0 whatever the bounds;
// the first column is the text, the second the value, and with one column
// the text is also the value. S_OK (nothing added for anything that is not
// such an array), or the error of reading the array.
HRESULT AppendChoicesFromRows(const VARIANT& rows, CSelectValueArray* pOut);
}  // namespace form

class CVariableInfo {
  public:
    CVariableInfo() : m_pChoices(std::make_unique<CSelectValueArray>()) {}
    CVariableInfo(const CVariableInfo& other) : CVariableInfo() { Assign(other); }
    CVariableInfo& operator=(const CVariableInfo& other) {
        Assign(other);
        return *this;
    }
    virtual ~CVariableInfo() = default;

    void Assign(const CVariableInfo& other);
    BOOL IsEqual(const CVariableInfo& other) const;
    BOOL IsDifferent(const CVariableInfo& other) const { return !IsEqual(other); }

    LONG GetID() const { return m_nID; }
    void SetID(LONG id) { m_nID = id; }
    const std::string& GetItemName() const { return m_strItemName; }
    void SetItemName(std::string name) { m_strItemName = std::move(name); }
    SHORT GetDataType() const { return m_nDataType; }
    void SetDataType(SHORT type) { m_nDataType = type; }
    const std::string& GetTypeName() const { return m_strTypeName; }
    void SetTypeName(std::string name) { m_strTypeName = std::move(name); }
    int GetOperator() const { return m_nOperator; }
    // Outside 0 to 11 the operator is kept as 12.
    void SetOperator(int op);
    std::string_view GetOperatorText() const;
    const std::string& GetDefault() const { return m_strDefault; }
    void SetDefault(std::string text) { m_strDefault = std::move(text); }
    CSelectValueArray* GetSelectValues() const { return m_pChoices.get(); }
    const std::string& GetDynamicCommand() const { return m_strDynamicCommand; }
    void SetDynamicCommand(std::string name) { m_strDynamicCommand = std::move(name); }

    // "item operator", as the heading of a generated entry form shows it.
    std::string GetHeadingText() const;
    // Its width in the context's current font.
    int GetHeadingWidth(CDC* pDC) const;
    // Appends the dynamic command's rows as choices; the row count the data
    // object reports (0 without a dynamic command or data object), or the
    // error of reading the rows. A failing call throws ComError.
    long LoadDynamicChoices(IVantorData* pData, CSelectValueArray* pChoices) const;

  private:
    LONG m_nID = 0;
    std::string m_strItemName;
    SHORT m_nDataType = 0;
    std::string m_strTypeName;
    int m_nOperator = 0;
    std::string m_strDefault;
    std::unique_ptr<CSelectValueArray> m_pChoices;
    std::string m_strDynamicCommand;
};

// The variables of one command in its order. Failing calls throw ComError.
class CVariableInfoArray : public CAutoPtrArray<CVariableInfo> {
  public:
    void Load(IVantorData* pData, ICommandInfo* pCommand);
    void LoadSelectValues(ICommandInfo* pCommand);
    void SaveSelectValues(ICommandInfo* pCommand) const;
    int IndexOfID(LONG id) const;
    CVariableInfo* FindByID(LONG id) const;
};
