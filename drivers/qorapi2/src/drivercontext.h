#pragma once
// What the command model asks of a data object while it generates a
// statement, answered for a driver: the database kind and its name limit,
// the identifier quote, the data object's defaults for outer joins and
// default values, and no security policy: every table and column may be
// used, nothing has an alias, no fixed condition applies. There is no
// connection behind it, so catalog and query requests answer that none is
// open.
#include <string>

#include "core/vantordata.h"
#include "frame/object.h"

namespace qorapi2 {

class DriverContext final : public frame::Object<DriverContext, IVantorData> {
  public:
    static ComPtr<DriverContext> Make(DB_KIND kind, const std::string& quote);

#define DRIVERCONTEXT_FIELDS(F)                                \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)                 \
    F(AutoCommit, LONG, 0, GetOnly, NoCopy)                    \
    F(QuoteChar, BSTR, {}, GetOnly, NoCopy)                    \
    F(DummyOwner, LONG, 0, GetOnly, NoCopy)                    \
    F(DateFormat, BSTR, {}, Plain, NoCopy)                     \
    F(SynonymType, SHORT, 0, Plain, NoCopy)                    \
    F(CommandOwnerName, BSTR, "コマンドリスト", Plain, NoCopy) \
    F(OuterJoinCondition, LONG, 0, Plain, NoCopy)              \
    F(UseDefaultValue, LONG, 1, Plain, NoCopy)                 \
    F(OuterJoinSQL92, LONG, 0, Plain, NoCopy)                  \
    F(Explanation, LONG, 0, Plain, NoCopy)                     \
    F(AutomaticJoin, LONG, 1, Plain, NoCopy)
    FRAME_FIELDS(IVantorData, DRIVERCONTEXT_FIELDS)

    HRESULT GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) override;
    HRESULT GetCommandFile(IDispatch** ppDispatch) override;
    HRESULT GetDataType(SHORT nType, DATA_TYPE* pDataType) override;
    HRESULT GetTypeName(SHORT nType, BSTR* pbstrTypeName) override;
    HRESULT GetQueryData(IDispatch** ppDispatch) override;
    HRESULT QuerySQL(IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet) override;
    HRESULT QueryCount(IDispatch* pDispatch, LONG* plRet) override;
    HRESULT DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) override;
    HRESULT CheckRDANameLength(const BSTR& bstrName, LONG* pfRet) override;
    HRESULT IsUseable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override;
    HRESULT AddTableCommand(IDispatch* pDispatch, LONG* pfRet) override;
    HRESULT RemoveTableCommand(const BSTR& bstrTableName, LONG* pfRet) override;
    HRESULT GetTableAlias(const BSTR& bstrOwner, const BSTR& bstrTable,
                          BSTR* pbstrAliasName) override;
    HRESULT GetColumnAlias(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                           BSTR* pbstrAliasName) override;
    HRESULT IsAliasTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override;
    HRESULT RenameCommand(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) override;
    HRESULT IsUseableColumn(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                            LONG* pfRet) override;
    HRESULT IsHiddenSchema(const BSTR& bstrSchema, LONG* pfRet) override;
    HRESULT GetAliasConditionNum(const BSTR& bstrOwner, const BSTR& bstrTable,
                                 LONG* plNum) override;
    HRESULT GetAliasConditionInfo(const BSTR& bstrOwner, const BSTR& bstrTable, LONG lPos,
                                  BSTR* pbstrColumn, SHORT* psType, SHORT* psAndOr, SHORT* psOpe,
                                  BSTR* pbstrAliasParam, SHORT* psParenthesis1,
                                  SHORT* psParenthesis2, LONG* pfRet) override;
    HRESULT IsUsedAlias(LONG* pfRet) override;
    HRESULT GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                  const BSTR& bstrColumn, BSTR* pbstrColumnSetting) override;
};

}  // namespace qorapi2
