// The Command component's members that build or change the loaded command on
// the server: tables, joins and columns added by name, the SQL the command
// model writes for it, and the small questions a page asks before it offers
// such editing. Tables and columns are found by the display names the command
// model keeps as their explanations.
#include <string>

#include "arrays.h"
#include "com/classtable.h"
#include "command.h"
#include "connection.h"
#include "core/columncondition.h"
#include "core/ownerinfo.h"
#include "core/sqlcodes.h"
#include "core/tableinfo.h"
#include "text/ascii.h"
#include "xmlcolumns.h"

namespace web::runtime {

namespace {

// The position of the column whose explanation is name, in any case; -1
// when the table has none.
LONG ColumnPosition(const BSTR& name, ITableInfo* table) {
    // Walks the columns in the order GetColumnIndex gives and skips entries that are not columns.
    // The first explanation equal to name when ASCII case is ignored wins, so "Price" finds a
    // column explained as "PRICE".
    LONG count = 0;
    table->GetColumnNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        table->GetColumnIndex(i, d.put());
        ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(d.get());
        if (!column) continue;
        BSTR explanation;
        column->get_Explanation(&explanation);
        if (EqualsAsciiNoCase(explanation.view(), name.view())) return i;
    }
    return -1;
}

}  // namespace

// Gives the data object behind the held connection. It is null when no connection is held or its
// query data is not a data object, and the questions further down then answer with their defaults.
ComPtr<IVantorData> CCommand::ConnectionData() const {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return nullptr;
    ComPtr<IDispatch> data;
    held->GetQueryData(data.put());
    return QueryAs<IVantorData>(data.get());
}

HRESULT CCommand::AddTable(const BSTR& ownername, const BSTR& tablename) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgCommandNotFound);
    // On A-VX every owner is shown under one name, so the empty owner is used both to look for the
    // table in the command and to ask the connection for the owner object.
    const BSTR owner = IsNecAvx(dbKind_, rdbKind_) ? BSTR("") : ownername;
    // A table enters a command once.
    ComPtr<IDispatch> found;
    // A table already in the command ends the call here with S_FALSE. Each lookup below that finds
    // nothing does the same.
    command_->GetTableFromAlias(owner, tablename, found.put());
    if (found) return S_FALSE;
    held->GetOwner(owner, found.put());
    ComPtr<IOwnerInfo> ownerInfo = QueryAs<IOwnerInfo>(found.get());
    if (!ownerInfo) return S_FALSE;
    ownerInfo->GetTableFromAlias(tablename, found.put());
    ComPtr<ITableInfo> catalogTable = QueryAs<ITableInfo>(found.get());
    if (!catalogTable) return S_FALSE;
    // The command takes a copy: the catalog's objects are the pooled
    // connection's, shared with every later page.
    command_->CreateTable(found.put());
    ComPtr<ITableInfo> table = QueryAs<ITableInfo>(found.get());
    if (!table) return S_FALSE;
    LONG ok = 0;
    table->Duplicate(catalogTable.get(), &ok);
    BSTR explanation;
    table->get_Explanation(&explanation);
    table->put_TableName(explanation);
    LONG count = 0;
    // The new table goes after the tables already in the command: with three tables present it is
    // added at position 3. A negative position back from the model means it was not added, which
    // is reported as S_FALSE.
    command_->GetTableNum(&count);
    LONG at = -1;
    command_->AddTable(count, table.get(), &at);
    return at < 0 ? S_FALSE : S_OK;
}

HRESULT CCommand::AddTableJoin(const BSTR& table1, const BSTR& col1, const BSTR& table2,
                               const BSTR& col2, LONG kind, LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = 0;
    if (!Connected()) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgCommandNotFound);
    // Each table is named as owner, dot, explanation and compared without ASCII case. Owner SALES
    // and explanation Orders give SALES.Orders, which table1 "sales.orders" matches; on A-VX the
    // owner part is always A-VX. When several tables match, the last one wins.
    LONG first = -1, firstColumn = -1, second = -1, secondColumn = -1;
    LONG tables = 0;
    command_->GetTableNum(&tables);
    const bool avx = IsNecAvx(dbKind_, rdbKind_);
    for (LONG i = 0; i < tables; ++i) {
        ComPtr<IDispatch> d;
        command_->GetTableFromIndex(static_cast<SHORT>(i), d.put());
        ComPtr<ITableInfo> table = QueryAs<ITableInfo>(d.get());
        if (!table) continue;
        BSTR owner, explanation;
        table->get_OwnerName(&owner);
        table->get_Explanation(&explanation);
        const std::string qualified =
            (avx ? std::string("A-VX") : owner.str()) + "." + explanation.str();
        if (EqualsAsciiNoCase(qualified, table1.view())) {
            first = i;
            firstColumn = ColumnPosition(col1, table.get());
        } else if (EqualsAsciiNoCase(qualified, table2.view())) {
            second = i;
            secondColumn = ColumnPosition(col2, table.get());
        }
    }
    // A name that matches nothing joins nothing: the model takes positions
    // of tables and columns the command holds.
    if (first < 0 || firstColumn < 0 || second < 0 || secondColumn < 0) return S_OK;
    // The model writes its result into pVal. A failed call is reported through ReportFailure, and
    // any success comes back as S_OK.
    HRESULT hr = command_->AddTableJoin(first, firstColumn, second, secondColumn, kind, pVal);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::AddColumns(const BSTR& xml, LONG* pAddedCount) {
    if (!pAddedCount) return E_POINTER;
    *pAddedCount = 0;
    if (!Connected()) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgCommandNotFound);
    // XML2Columns gives the number of columns it added, or a negative number on failure. On
    // failure the count stays 0 and S_FALSE is returned.
    const LONG n = XML2Columns(xml.view(), command_.get());
    if (n < 0) return S_FALSE;
    *pAddedCount = n;
    return S_OK;
}

HRESULT CCommand::GetSQL(BSTR* pSql) {
    if (!pSql) return E_POINTER;
    if (!Connected()) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgCommandNotFound);
    // The command file the component holds, so that the commands a union
    // names are found; a command made without one gets an empty file.
    ComPtr<ICommandFile> file = file_;
    if (!file) {
        HRESULT hr = CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_ALL, ICommandFile::kIid,
                                      file.put_void());
        if (FAILED(hr) || !file) return ReportFailure(FAILED(hr) ? hr : E_NOINTERFACE);
        if (ComPtr<IPersistStorage> persist = QueryAs<IPersistStorage>(file.get())) {
            persist->InitNew(nullptr);
        }
    }
    // The file's own kind and data object are saved first. The file carries this command's kind
    // and connection only for the one call below and gets its own values back after it.
    DB_KIND keptKind = DB_NONE;
    ComPtr<IDispatch> keptData;
    file->get_DBKind(&keptKind);
    file->get_VantorData(keptData.put());
    file->put_DBKind(static_cast<DB_KIND>(dbKind_));
    ComPtr<IVantorData> data = ConnectionData();
    if (data) {
        // The outer join setting reaches the data object here, before the SQL is written;
        // put_OuterJoinSQL92 itself only hands it to the connection.
        data->put_OuterJoinSQL92(outerJoinSQL92_);
        file->put_VantorData(data.get());
    }
    BSTR sql;
    const HRESULT hr = command_->GetSQL2(sql::kMarkerForm, FALSE, file.get(), &sql);
    // The held file keeps what it had for the component's other members.
    file->put_DBKind(keptKind);
    file->put_VantorData(keptData.get());
    if (FAILED(hr)) return ReportFailure(hr);
    *pSql = sql;
    return S_OK;
}

HRESULT CCommand::get_CommandKind(LONG* pVal) {
    if (!pVal) return E_POINTER;
    // With no command loaded, the stored value is returned. put_CommandKind keeps that value too,
    // so a kind set before loading reads back until a command exists; after that the model's kind
    // is returned.
    if (!command_) return frame::CopyOut(commandKind_, pVal);
    COMMAND_KIND kind{};
    command_->get_CommandKind(&kind);
    *pVal = static_cast<LONG>(kind);
    return S_OK;
}

HRESULT CCommand::put_CommandKind(LONG newVal) {
    commandKind_ = newVal;
    if (command_) command_->put_CommandKind(static_cast<COMMAND_KIND>(newVal));
    return S_OK;
}

HRESULT CCommand::get_OuterJoinSQL92(LONG* pVal) {
    return frame::CopyOut(outerJoinSQL92_, pVal);
}

HRESULT CCommand::put_OuterJoinSQL92(LONG newVal) {
    // The value is kept here for GetSQL and handed on to a held connection, whose result is
    // returned. Without a connection it is only stored.
    outerJoinSQL92_ = newVal;
    if (ComPtr<IConnection> held = HeldConnection()) return held->put_OuterJoinSQL92(newVal);
    return S_OK;
}

HRESULT CCommand::let_DBKind(LONG dbkVal) {
    return put_DBKind(dbkVal);
}

HRESULT CCommand::SetVariableItemFromIndex(LONG lID, const BSTR& bstrVariable,
                                           VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = VARIANT_FALSE;
    if (!command_) return Report(kMsgNoCommand);
    COMMAND_KIND kind{};
    command_->get_CommandKind(&kind);
    // User commands take lID as the variable's ID directly. Other kinds read it as a zero-based
    // count over the variable conditions.
    if (kind == ZAN_COM_USER) return SetVariableItem(lID, bstrVariable, pfRet);
    // Variable conditions counted over every column, shown or not, and
    // within a column in order.
    LONG columns = 0;
    command_->GetColumnNum(0, &columns);
    LONG counted = 0;
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IColumnInfo> column = ColumnAt(i, 0);
        if (!column) continue;
        LONG conditions = 0;
        column->GetConditionNum(&conditions);
        for (LONG c = 0; c < conditions; ++c) {
            ComPtr<IDispatch> d;
            column->GetCondition(c, d.put());
            ComPtr<IColumnCondition> condition = QueryAs<IColumnCondition>(d.get());
            LONG variable = 0;
            if (condition) condition->get_Variable(&variable);
            if (!variable) continue;
            // The post-increment counts this condition before comparing. Say column 0 has a
            // variable condition, a plain one and another variable one, and column 1 has one
            // variable condition: lID 2 lands on column 1's condition. When no condition matches,
            // pfRet stays false and S_OK is returned.
            if (counted++ != lID) continue;
            ULONG id = 0;
            condition->get_VariableID(&id);
            // SetVariableItem receives the ID the condition holds, not lID. Its return value is
            // ignored, and pfRet carries the answer.
            SetVariableItem(static_cast<LONG>(id), bstrVariable, pfRet);
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT CCommand::get_QuoteChar(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = BSTR("");
    // The text stays empty when there is no data object.
    if (ComPtr<IVantorData> data = ConnectionData()) data->get_QuoteChar(pVal);
    return S_OK;
}

HRESULT CCommand::get_AutomaticJoin(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    LONG on = 0;
    if (ComPtr<IVantorData> data = ConnectionData()) data->get_AutomaticJoin(&on);
    *pVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CCommand::put_AutomaticJoin(VARIANT_BOOL newVal) {
    if (ComPtr<IVantorData> data = ConnectionData()) data->put_AutomaticJoin(newVal ? 1 : 0);
    return S_OK;
}

HRESULT CCommand::IsEditSQL(VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    // Editing is allowed by default: without a data object this answer is true, while automatic
    // join and the hidden tree read false.
    LONG can = 1;
    if (ComPtr<IVantorData> data = ConnectionData()) data->CanEditSQL(&can);
    *pfRet = can ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CCommand::IsHideDBTree(VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG hidden = 0;
    if (ComPtr<IVantorData> data = ConnectionData()) data->IsHideDBTree(&hidden);
    *pfRet = hidden ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// -- the catalog, handed on to the connection --

HRESULT CCommand::OpenSchema(VARIANT* Schema) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    // The owner list comes from the connection's OpenSchema2, which gives the owners the data
    // object keeps. The table and column members below go to the connection members that ask the
    // driver.
    return held->OpenSchema2(Schema);
}

HRESULT CCommand::OpenTable(const BSTR& Schema, VARIANT* Exp, VARIANT* Table) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->OpenTable(Schema, Exp, Table);
}

HRESULT CCommand::OpenColumn(const BSTR& Schema, const BSTR& Table, VARIANT* Exp, VARIANT* Column) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->OpenColumn(Schema, Table, Exp, Column);
}

HRESULT CCommand::OpenTable2(const BSTR& Schema, VARIANT* Exp, VARIANT* Table) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->OpenTable2(Schema, Exp, Table);
}

HRESULT CCommand::OpenColumn2(const BSTR& Schema, const BSTR& Table, VARIANT* Exp,
                              VARIANT* Column) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->OpenColumn2(Schema, Table, Exp, Column);
}

HRESULT CCommand::DBInfo(LONG lInfo, const BSTR& bstrName, BSTR* pbstrInfo, LONG* plRet) {
    // With a connection held, its own DBInfo answers and its HRESULT is dropped, so this returns
    // S_OK even when that call failed.
    if (ComPtr<IConnection> held = HeldConnection()) {
        held->DBInfo(lInfo, bstrName, pbstrInfo, plRet);
        return S_OK;
    }
    // Without a connection only the server list can be asked; any other question is reported as
    // not connected.
    if (lInfo != ZAN_INFO_SERVER) return Report(kMsgNotConnected);
    // The list of data sources works before a logon, on a connection of its
    // own that never enters the pool.
    ComPtr<IConnection> temporary;
    // Failing to make the connection returns S_OK with pbstrInfo and plRet untouched.
    if (FAILED(CoCreateInstance(CLSID_Connection, &temporary)) || !temporary) return S_OK;
    // A user policy file takes precedence over a managing server. The file text and the result
    // that SetManagingServer hands back are not used.
    if (!userPolicyFile_.empty()) {
        temporary->SetUserPolicyFile(userPolicyFile_);
    } else if (!managingServer_.empty()) {
        BSTR file;
        LONG ignored = 0;
        temporary->SetManagingServer(managingServer_, &file, &ignored);
    }
    temporary->put_DBKind(dbKind_);
    // With no policy file set, the connection's DBInfo asks the driver and binds one of its stored
    // kind when none is bound yet. With a policy file, its data object lists the data sources
    // instead.
    temporary->DBInfo(ZAN_INFO_SERVER, bstrName, pbstrInfo, plRet);
    return S_OK;
}

}  // namespace web::runtime
