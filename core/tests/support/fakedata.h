#pragma once
// A test double of the data object (IVantorData, with its API object
// IQorApi). It answers from tables the test fills and notes the requests it
// gets, so that tests of the command model run without a database. Result
// sets are real ones (resultsets.h).
//
//   auto data = coretest::FakeVantorData::Make();
//   data->m_DBKind = DB_ORACLE;
//   data->SetRows(ZAN_INFO_COL, "SCOTT.EMP", {"EMP\tEMPNO\t2\t4\t0\t0"});
//   table->SetVantorData(data->Dispatch());
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/ownerinfo.h"
#include "core/vantordata.h"
#include "data/datacontext.h"
#include "frame/object.h"
#include "frame/ptrarray.h"

namespace coretest {

template <class D>
class QorApiStubs : public frame::Object<D, IQorApi> {
  public:
    IQORAPI_MEMBERS(FRAME_NOTIMPL_MEMBER)
};

class FakeQorApi final : public QorApiStubs<FakeQorApi> {
  public:
    LONG m_Connected = 0;
    LONG m_ConnectResult = 0;  // what ConnectNEC answers (0 connects)
    // The arguments of each ConnectNEC call; the RDB kind as its number.
    std::vector<std::vector<std::string>> m_NecConnects;

    HRESULT IsConnected(LONG* pfConnect) override;
    HRESULT ConnectNEC(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR& bstrPassword,
                       const BSTR& bstrAcntName, const BSTR& bstrConnectionID,
                       const BSTR& bstrRDBDir, const BSTR& bstrRDBWorkFile,
                       const BSTR& bstrRDBSchema, RDB_KIND RDBKind, LONG* plRet) override;
};

// A fixed condition of an alias table.
struct AliasCondition {
    std::string column;
    SHORT type = 0;  // DATA_TYPE of the column
    SHORT andOr = 0;
    SHORT ope = 0;
    std::string param;
    SHORT parenthesis1 = 0;
    SHORT parenthesis2 = 0;
};

class FakeVantorData final
    : public frame::Object<FakeVantorData, VantorDataStubs, vdata::DataContext> {
  public:
    static ComPtr<FakeVantorData> Make() { return MakeComObject<FakeVantorData>(); }
    FakeVantorData();

    // This object as IDispatch, for SetVantorData and the like.
    IDispatch* Dispatch() { return static_cast<IVantorData*>(this); }

    // -- properties (the members read and store these); the quote character
    // is that of a connected database --
#define FAKEVANTORDATA_FIELDS(F)                               \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)                 \
    F(AutoCommit, LONG, 0, GetOnly, NoCopy)                    \
    F(QuoteChar, BSTR, "\"", GetOnly, NoCopy)                  \
    F(DummyOwner, LONG, 0, GetOnly, NoCopy)                    \
    F(ServerOS, SERVEROS_KIND, SV_NONE, GetOnly, NoCopy)       \
    F(DateFormat, BSTR, {}, Plain, NoCopy)                     \
    F(SynonymType, SHORT, 0, Plain, NoCopy)                    \
    F(CommandOwnerName, BSTR, "コマンドリスト", Plain, NoCopy) \
    F(OuterJoinCondition, LONG, 0, Plain, NoCopy)              \
    F(UseDefaultValue, LONG, 1, Plain, NoCopy)                 \
    F(OuterJoinSQL92, LONG, 0, Plain, NoCopy)                  \
    F(Explanation, LONG, 0, Custom, NoCopy)                    \
    F(AutomaticJoin, LONG, 1, Plain, NoCopy)
    FRAME_FIELDS(IVantorData, FAKEVANTORDATA_FIELDS)

    // Answered only while the kind is Oracle, as the data object does.
    HRESULT get_Explanation(LONG* pVal) override;
    HRESULT put_Explanation(LONG newVal) override;

    // -- catalog --
    // The rows DBInfo answers for a kind and a name. A name without rows
    // answers success with no rows.
    void SetRows(INFO_KIND kind, const std::string& name, std::vector<std::string> rows);
    // The next `times` requests of the kind (every one for -1) answer code.
    void FailInfo(INFO_KIND kind, LONG code, int times = -1);
    struct Request {
        INFO_KIND kind;
        std::string name;
        friend bool operator==(const Request&, const Request&) = default;
    };
    std::vector<Request> m_Requests;  // every DBInfo call, in order

    // -- security policy --
    // Without a user policy every table and column may be used and nothing
    // has an alias; with one the tables below decide.
    bool m_HasUserPolicy = false;
    bool m_PolicyOn = true;
    std::set<std::pair<std::string, std::string>> m_RefusedTables;  // (owner, table)
    std::set<std::tuple<std::string, std::string, std::string>> m_RefusedColumns;
    // Schemas IsHiddenSchema answers 1 for.
    std::set<std::string> m_HiddenSchemas;
    // Tables with alias names (IsAliasTable) and their aliases.
    std::map<std::pair<std::string, std::string>, std::string> m_TableAliases;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> m_ColumnAliases;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> m_ColumnSettings;
    // The two alias settings; IsUsedAlias is true when either is set.
    std::string m_AliasSetName;
    std::string m_AliasPolicyFile;
    // Fixed conditions of the loaded alias set by (owner, table); none
    // loaded when false.
    bool m_AliasSetLoaded = false;
    std::map<std::pair<std::string, std::string>, std::vector<AliasCondition>> m_AliasConditions;

    // -- owners, command file, queries --
    CComPtrArray<IOwnerInfo> m_Owners;
    ComPtr<IDispatch> m_CommandFile;
    // The current result set GetQueryData hands out; none until a test sets one.
    ComPtr<IDispatch> m_QueryData;
    struct SqlCall {
        SHORT form;  // 0 QuerySQL, 1 QueryCount
        LONG fUpdate;
        LONG fFetch;
        std::string sql;  // what the command's GetSQL2 gave
        HRESULT hr;       // how the call to GetSQL2 went
    };
    std::vector<SqlCall> m_SqlCalls;
    LONG m_QuerySqlResult = 1;
    LONG m_QueryCountResult = 0;

    ComPtr<FakeQorApi> m_Api = MakeComObject<FakeQorApi>();

    // IVantorData members.
    HRESULT GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) override;
    // The category and name of a type code from the traits of the kind.
    HRESULT GetDataType(SHORT nType, DATA_TYPE* pDataType) override;
    HRESULT GetTypeName(SHORT nType, BSTR* pbstrTypeName) override;
    HRESULT GetCommandFile(IDispatch** ppDispatch) override;
    // The same file as the property the grid reads.
    HRESULT get_CommandFilePtr(IDispatch** pVal) override {
        return GetCommandFile(pVal);
    }
    HRESULT GetQueryData(IDispatch** ppDispatch) override;
    // The real data object's walk over this object's command file.
    HRESULT IsNestedSubquery(IDispatch* pDispatch, const BSTR& bstrCommandName,
                             const BSTR& bstrSubQuery, LONG* pfRet) override;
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
    HRESULT IsUsedAlias(LONG* pfRet) override;
    HRESULT GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                  const BSTR& bstrColumn, BSTR* pbstrColumnSetting) override;

    // The fixed conditions are asked by commands only, through their context.
    std::vector<FixedCondition> AliasConditions(const std::string& owner,
                                                const std::string& table) override;

    // IQorApi is answered with the API object.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

  private:
    IVantorData* AnsweringData() override {
        return this;
    }
    bool PolicyApplies() const {
        return m_HasUserPolicy && m_PolicyOn;
    }
    ComPtr<IOwnerInfo> CommandOwner(bool exact);

    std::map<std::pair<LONG, std::string>, std::vector<std::string>> rows_;
    struct Failure {
        LONG code;
        int times;
    };
    std::map<LONG, Failure> failures_;
};

}  // namespace coretest
