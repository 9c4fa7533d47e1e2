#pragma once
// A result set for the tests of the items: columns described by the test,
// with real key and select-value objects of the command model, and a log of
// the members called.
//
//   auto q = sharedtest::MakeResultSet({{.id = 1, .item = "EMPNO", .type = 2}});
//   data->m_QueryData = q->Dispatch();
#include <string>
#include <vector>

#include "core/querydata.h"
#include "frame/object.h"

namespace sharedtest {

struct Choice {
    std::string text, value;
    LONG state = 0;
};

struct ResultColumnShape {
    ULONG id = 0;
    std::string owner, table, item;
    LONG length = 0;  // as the result set gives it, counting a terminator
    LONG dispLength = 0;
    SHORT type = 0;
    SHORT scale = -1;
    SHORT null = 0;
    int key = -1;  // KEY_KIND of the column's key; -1 none
    LONG updateKey = 0;
    SHORT ime = 0;
    SHORT updateOperator = 0;
    std::string updateValue;
    std::vector<Choice> choices;
    bool noColumnObject = false;  // GetColumn answers null
};

// The members the items do not call answer E_NOTIMPL.
struct ResultColumnStubs : IQueryColumn {
    IQUERYCOLUMN_MEMBERS(FRAME_NOTIMPL_MEMBER)
};
struct ResultSetStubs : IQueryData {
    IQUERYDATA_MEMBERS(FRAME_NOTIMPL_MEMBER)
};

class FakeResultColumn final : public frame::Object<FakeResultColumn, ResultColumnStubs> {
  public:
    std::vector<ComPtr<IDispatch>> m_Values;
    HRESULT GetSelectValueNum(LONG* plRet) override;
    HRESULT GetSelectValue(LONG lIndex, IDispatch** ppDispatch) override;
};

class FakeResultSet final : public frame::Object<FakeResultSet, ResultSetStubs> {
  public:
    IDispatch* Dispatch() { return static_cast<IQueryData*>(this); }

    std::vector<ResultColumnShape> m_Columns;
    // Each member called, with its column: "GetColumnIME 0".
    std::vector<std::string> m_Calls;
    // Member names whose calls fail with E_FAIL.
    std::vector<std::string> m_Failing;

    HRESULT GetColumnNum(LONG* plColumnNum) override;
    HRESULT GetColumnID(LONG lIndex, ULONG* pdwID) override;
    HRESULT GetOwnerName(LONG lIndex, BSTR* pbstrOwnerName) override;
    HRESULT GetTableName(LONG lIndex, BSTR* pbstrTableName) override;
    HRESULT GetColumnItem(LONG lIndex, BSTR* pbstrColumnItem) override;
    HRESULT GetColumnLength(LONG lIndex, LONG* plLength) override;
    HRESULT GetColumnDispLength(LONG lIndex, LONG* plDispLength) override;
    HRESULT GetColumnType(LONG lIndex, SHORT* pnType) override;
    HRESULT GetColumnScale(LONG lIndex, SHORT* pnScale) override;
    HRESULT GetColumnNull(LONG lIndex, SHORT* pnNull) override;
    HRESULT SetColumnIME(LONG lIndex, SHORT nIME) override;
    HRESULT GetColumnIME(LONG lIndex, SHORT* pnIME) override;
    HRESULT GetColumnKey(LONG lIndex, IDispatch** ppDispatch) override;
    HRESULT SetColumnUpdateKey(LONG lIndex, LONG fUpdateKey, LONG* pfRet) override;
    HRESULT GetColumnUpdateKey(LONG lIndex, LONG* pfUpdateKey, LONG* pfRet) override;
    HRESULT SetColumnUpdateValue(LONG lIndex, SHORT nOperator, const BSTR& bstrValue,
                                 LONG* pfRet) override;
    HRESULT GetColumnUpdateValue(LONG lIndex, SHORT* pnOperator, BSTR* pbstrValue,
                                 LONG* pfRet) override;
    HRESULT GetColumn(LONG lIndex, IDispatch** ppDispatch) override;

    // The names of the members called, without columns, in order.
    std::vector<std::string> CalledMembers() const;

  private:
    // Notes the call; null for a column out of range (as the result set
    // answers 0, empty or null then).
    ResultColumnShape* Note(const char* member, LONG i);
    bool Fails(const char* member) const;
};

ComPtr<FakeResultSet> MakeResultSet(std::vector<ResultColumnShape> columns);

}  // namespace sharedtest

FRAME_DISPATCH_TABLE(sharedtest::ResultColumnStubs, IQUERYCOLUMN_MEMBERS)
FRAME_DISPATCH_TABLE(sharedtest::ResultSetStubs, IQUERYDATA_MEMBERS)
