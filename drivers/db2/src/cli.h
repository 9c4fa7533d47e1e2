/*
 * Declares the driver's whole view of ODBC: Cli lists each function it uses as a pure virtual
 * method, and UnixOdbcCli overrides every one of them. Every method returns the SQLRETURN of its
 * call. A handle made by a call comes back through a pointer argument, and later calls take it by
 * value. The driver follows the ODBC order: an environment, then a connection on it, then
 * statements on the connection, each freed before its parent.
 */
#pragma once
// The call level interface the driver works over: the ODBC 2 functions it
// calls, as one table of virtual functions. The driver takes the table it is
// given, so that a test can put a double in place of the driver manager (types
// and failures no data source here gives) or wrap the real one.
#include "odbc.h"

namespace db2 {

// This is a pure interface with no data, so a derived class must override every method before it
// can be instantiated.
class Cli {
  public:
    // The destructor is virtual so that a derived double deleted through a Cli pointer runs its
    // own destructor.
    virtual ~Cli() = default;

    // Writes the new environment handle to *env; AllocConnect then needs that handle.
    virtual SQLRETURN AllocEnv(SQLHENV* env) = 0;
    virtual SQLRETURN AllocConnect(SQLHENV env, SQLHDBC* dbc) = 0;
    virtual SQLRETURN SetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) = 0;
    virtual SQLRETURN GetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value) = 0;
    // Connects by data source name, user and password, each given with its length.
    virtual SQLRETURN Connect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                              SQLSMALLINT userLength, SQLCHAR* password,
                              SQLSMALLINT passwordLength) = 0;
    // Connects by a connection text; out receives the completed text, up to outCapacity bytes, and
    // its length goes to *outLength.
    virtual SQLRETURN DriverConnect(SQLHDBC dbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                    SQLSMALLINT outCapacity, SQLSMALLINT* outLength) = 0;
    // Reads one item of information about the connection, such as the DBMS name, into value, which
    // holds capacity bytes.
    virtual SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT kind, SQLPOINTER value,
                              SQLSMALLINT capacity, SQLSMALLINT* length) = 0;
    // The registered drivers, one description (the name) per call.
    virtual SQLRETURN Drivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                              SQLSMALLINT capacity, SQLSMALLINT* length) = 0;
    // Disconnect must come before FreeConnect, and every connection must be freed before FreeEnv.
    virtual SQLRETURN Disconnect(SQLHDBC dbc) = 0;
    virtual SQLRETURN FreeConnect(SQLHDBC dbc) = 0;
    virtual SQLRETURN FreeEnv(SQLHENV env) = 0;
    // Ends the connection's transaction with a commit or a rollback, as kind says.
    virtual SQLRETURN Transact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT kind) = 0;
    // Reads one diagnostic: the SQLSTATE into state, the native code into *native, and the message
    // into message, up to capacity bytes.
    virtual SQLRETURN Error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state,
                            SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                            SQLSMALLINT* length) = 0;

    virtual SQLRETURN AllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) = 0;
    // Sets an ODBC 2 statement option with an integer value.
    virtual SQLRETURN SetStmtOption(SQLHSTMT stmt, SQLUSMALLINT option, SQLULEN value) = 0;
    // A statement attribute of ODBC 3 (the row array of a block fetch).
    virtual SQLRETURN SetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                  SQLINTEGER length) = 0;
    // The option chooses between closing the cursor, unbinding the columns, resetting the
    // parameters and dropping the statement.
    virtual SQLRETURN FreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) = 0;
    // Asks the data source to stop the call running on the statement; made
    // from another thread than the one running it.
    virtual SQLRETURN Cancel(SQLHSTMT stmt) = 0;
    // Runs the text at once; Prepare followed by Execute runs it later, possibly several times.
    virtual SQLRETURN ExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN Prepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN Execute(SQLHSTMT stmt) = 0;
    // ParamData and PutData supply parameter data at execution time, with ParamData naming the
    // parameter in *token.
    virtual SQLRETURN ParamData(SQLHSTMT stmt, SQLPOINTER* token) = 0;
    virtual SQLRETURN PutData(SQLHSTMT stmt, SQLPOINTER data, SQLLEN length) = 0;
    // Binds parameter number, counted from 1, to buffer; indicator gives its length or null state.
    virtual SQLRETURN BindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction,
                                    SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                    SQLSMALLINT digits, SQLPOINTER buffer, SQLLEN capacity,
                                    SQLLEN* indicator) = 0;
    // Reports the number of rows the last statement affected.
    virtual SQLRETURN RowCount(SQLHSTMT stmt, SQLLEN* rows) = 0;
    virtual SQLRETURN NumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) = 0;
    // Reports the name, type, precision, scale and nullability of a result column, counted from 1.
    virtual SQLRETURN DescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name,
                                  SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                  SQLULEN* precision, SQLSMALLINT* scale,
                                  SQLSMALLINT* nullable) = 0;
    // A numeric attribute of a result column (the octet length).
    virtual SQLRETURN ColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                   SQLLEN* value) = 0;
    // After binding, each Fetch writes the column into buffer and its length or null state into
    // *indicator.
    virtual SQLRETURN BindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                              SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator) = 0;
    // Moves to the next row, returning a no-data result once past the last row.
    virtual SQLRETURN Fetch(SQLHSTMT stmt) = 0;
    // Reads a column of the current row that was not bound.
    virtual SQLRETURN GetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                              SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator) = 0;

    // Catalog functions; a null name is passed with length 0, others with
    // SQL_NTS.
    virtual SQLRETURN Tables(SQLHSTMT stmt, const char* catalog, const char* schema,
                             const char* table, const char* type) = 0;
    // Lists the columns of the matching tables, one row per column.
    virtual SQLRETURN Columns(SQLHSTMT stmt, const char* catalog, const char* schema,
                              const char* table, const char* column) = 0;
    // unique chooses between all indexes and only unique ones; accuracy says whether the
    // statistics may be approximate.
    virtual SQLRETURN Statistics(SQLHSTMT stmt, const char* catalog, const char* schema,
                                 const char* table, SQLUSMALLINT unique, SQLUSMALLINT accuracy) = 0;
    // Lists the primary key columns of one table.
    virtual SQLRETURN PrimaryKeys(SQLHSTMT stmt, const char* catalog, const char* schema,
                                  const char* table) = 0;
    // The primary key table's three names come first, then the foreign key table's three.
    virtual SQLRETURN ForeignKeys(SQLHSTMT stmt, const char* pkCatalog, const char* pkSchema,
                                  const char* pkTable, const char* fkCatalog, const char* fkSchema,
                                  const char* fkTable) = 0;
};

// The driver manager's functions, called as they are. Tests derive from it to
// change one behaviour of a real data source.
class UnixOdbcCli : public Cli {
  public:
    SQLRETURN AllocEnv(SQLHENV* env) override;
    SQLRETURN AllocConnect(SQLHENV env, SQLHDBC* dbc) override;
    SQLRETURN SetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) override;
    SQLRETURN GetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value) override;
    SQLRETURN Connect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                      SQLSMALLINT userLength, SQLCHAR* password,
                      SQLSMALLINT passwordLength) override;
    // Connects without prompting and with no window handle.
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
};

}  // namespace db2
