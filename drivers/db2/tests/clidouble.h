#pragma once
// A double of the call level interface: a data source whose results, types,
// diagnostics and failures a test sets up, and which records what the driver
// asked of it. It gives what no data source here gives: DB2's own types, values
// without a known total, and failures of commit, drop and the like.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace db2test {

class CliDouble : public db2::Cli {
  public:
    struct Column {
        std::string name;
        SQLSMALLINT type = SQL_VARCHAR;
        SQLULEN precision = 10;
        SQLSMALLINT scale = 0;
        SQLLEN octets = 0;  // 0: the attribute is not answered
    };
    struct Record {
        std::string state;
        SQLINTEGER native = 0;
        std::string message;
    };

    // The result the next statement opens.
    std::vector<Column> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    // Long values answer SQL_NO_TOTAL while more remains.
    bool noTotal = false;
    SQLULEN autoCommit = 0;
    // What the connection-dead option answers (1: the connection is lost).
    static constexpr SQLUSMALLINT kConnectionDeadOption = 1209;
    SQLULEN connectionDead = 0;
    std::string dbms = "DB2/LINUX";
    // A connection text holding this is refused (empty: none is).
    std::string refusedKey;
    SQLLEN rowCount = 1;
    // The next calls of these functions fail, each with these records.
    std::map<std::string, int> failures;
    std::vector<Record> failureRecords = {{"HY000", -99, "scripted failure"}};
    // The statement option answers with this state (empty: it is taken).
    std::string stmtOptionState;
    // Arrays of rows: whether the row array size is taken, and the row (of
    // `rows`, from 0) whose fetch fails inside a block.
    bool rowArrays = true;
    std::size_t errorRow = SIZE_MAX;

    // The drivers the configuration registers.
    std::vector<std::string> drivers = {"x"};

    // What the driver asked.
    std::vector<std::string> calls;
    std::vector<SQLLEN> getDataRequests;
    std::vector<SQLSMALLINT> boundParameterTypes;
    std::vector<SQLSMALLINT> boundParameterCTypes;
    std::vector<SQLLEN> putDataLengths;
    std::vector<SQLUSMALLINT> transacts;
    std::vector<SQLULEN> connectionIsolation;
    std::vector<std::string> connectionTexts;  // of each DriverConnect
    std::vector<SQLULEN> autoCommitChanges;
    int statementsOpen = 0;
    SQLULEN rowArraySize = 1;  // of the open statement

    SQLRETURN AllocEnv(SQLHENV* env) override;
    SQLRETURN AllocConnect(SQLHENV env, SQLHDBC* dbc) override;
    SQLRETURN SetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) override;
    SQLRETURN GetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value) override;
    SQLRETURN Connect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                      SQLSMALLINT userLength, SQLCHAR* password,
                      SQLSMALLINT passwordLength) override;
    SQLRETURN DriverConnect(SQLHDBC dbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                            SQLSMALLINT outCapacity, SQLSMALLINT* outLength) override;
    SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT kind, SQLPOINTER value, SQLSMALLINT capacity,
                      SQLSMALLINT* length) override;
    SQLRETURN Drivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                      SQLSMALLINT capacity, SQLSMALLINT* length) override;
    SQLRETURN Disconnect(SQLHDBC dbc) override;
    SQLRETURN FreeConnect(SQLHDBC dbc) override;
    SQLRETURN FreeEnv(SQLHENV env) override;
    SQLRETURN Transact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT kind) override;
    SQLRETURN Error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* native,
                    SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) override;
    SQLRETURN AllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) override;
    SQLRETURN SetStmtOption(SQLHSTMT stmt, SQLUSMALLINT option, SQLULEN value) override;
    SQLRETURN SetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                          SQLINTEGER length) override;
    SQLRETURN FreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) override;
    SQLRETURN Cancel(SQLHSTMT stmt) override;
    SQLRETURN ExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN Prepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN Execute(SQLHSTMT stmt) override;
    SQLRETURN ParamData(SQLHSTMT stmt, SQLPOINTER* token) override;
    SQLRETURN PutData(SQLHSTMT stmt, SQLPOINTER data, SQLLEN length) override;
    SQLRETURN BindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction,
                            SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                            SQLSMALLINT digits, SQLPOINTER buffer, SQLLEN capacity,
                            SQLLEN* indicator) override;
    SQLRETURN RowCount(SQLHSTMT stmt, SQLLEN* rows) override;
    SQLRETURN NumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) override;
    SQLRETURN DescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity,
                          SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* precision,
                          SQLSMALLINT* scale, SQLSMALLINT* nullable) override;
    SQLRETURN ColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                           SQLLEN* value) override;
    SQLRETURN BindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                      SQLLEN capacity, SQLLEN* indicator) override;
    SQLRETURN Fetch(SQLHSTMT stmt) override;
    SQLRETURN GetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                      SQLLEN capacity, SQLLEN* indicator) override;
    SQLRETURN Tables(SQLHSTMT stmt, const char* catalog, const char* schema, const char* table,
                     const char* type) override;
    SQLRETURN Columns(SQLHSTMT stmt, const char* catalog, const char* schema, const char* table,
                      const char* column) override;
    SQLRETURN Statistics(SQLHSTMT stmt, const char* catalog, const char* schema, const char* table,
                         SQLUSMALLINT unique, SQLUSMALLINT accuracy) override;
    SQLRETURN PrimaryKeys(SQLHSTMT stmt, const char* catalog, const char* schema,
                          const char* table) override;
    SQLRETURN ForeignKeys(SQLHSTMT stmt, const char* pkCatalog, const char* pkSchema,
                          const char* pkTable, const char* fkCatalog, const char* fkSchema,
                          const char* fkTable) override;

  private:
    std::size_t nextDriver_ = 0;
    struct Binding {
        SQLSMALLINT cType = 0;
        char* buffer = nullptr;
        SQLLEN capacity = 0;
        SQLLEN* indicator = nullptr;
    };
    struct Param {
        SQLPOINTER buffer = nullptr;
        SQLLEN* indicator = nullptr;
    };
    // Whether the named call fails now; it then leaves its records.
    bool Fails(const std::string& function);
    SQLRETURN Opened(const std::string& function);
    SQLRETURN Copy(std::size_t column, SQLSMALLINT cType, char* buffer, SQLLEN capacity,
                   SQLLEN* indicator, std::size_t& offset);

    int handles_ = 0;  // what the handles point at
    std::vector<Record> pending_;
    std::map<SQLUSMALLINT, Binding> bindings_;
    std::map<SQLUSMALLINT, Param> params_;
    std::vector<SQLPOINTER> needData_;
    std::size_t row_ = 0;  // rows fetched so far
    SQLULEN* rowsFetched_ = nullptr;
    SQLUSMALLINT* rowStatus_ = nullptr;
    std::map<std::size_t, std::size_t> offsets_;  // GetData position per column
};

}  // namespace db2test
