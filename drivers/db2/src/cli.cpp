/*
 * UnixOdbcCli passes each call of the Cli table straight to the driver manager function of the
 * same ODBC name, with the arguments in the same order, and returns its SQLRETURN unchanged. A few
 * calls fill in arguments the table leaves out. DriverConnect adds no window and no prompting,
 * Drivers drops the attribute text, and ColAttribute asks for a numeric field only. The catalog
 * functions turn each name into a pointer and length through Name and Length. The class keeps no
 * state, so one instance can serve any number of environments and connections.
 */
#include "cli.h"

namespace db2 {

namespace {

// A catalog name argument: the text with SQL_NTS, or no name with length 0.
SQLCHAR* Name(const char* text) {
    // ODBC 2 prototypes take a non-const SQLCHAR*, so the cast drops const without copying the
    // text; a null text stays a null pointer.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}
SQLSMALLINT Length(const char* text) {
    // SQL_NTS tells the function to measure the text up to its terminator; a null name gets 0 to
    // go with its null pointer.
    return text ? SQL_NTS : 0;
}

}  // namespace

SQLRETURN UnixOdbcCli::AllocEnv(SQLHENV* env) {
    // The ODBC 2 allocators are called in order: the environment first, then a connection on it,
    // then statements on the connection; freeing runs in the reverse order.
    return SQLAllocEnv(env);
}
SQLRETURN UnixOdbcCli::AllocConnect(SQLHENV env, SQLHDBC* dbc) {
    return SQLAllocConnect(env, dbc);
}
SQLRETURN UnixOdbcCli::SetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) {
    return SQLSetConnectOption(dbc, option, value);
}
SQLRETURN UnixOdbcCli::GetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value) {
    return SQLGetConnectOption(dbc, option, value);
}
SQLRETURN UnixOdbcCli::Connect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength,
                               SQLCHAR* user, SQLSMALLINT userLength, SQLCHAR* password,
                               SQLSMALLINT passwordLength) {
    return SQLConnect(dbc, server, serverLength, user, userLength, password, passwordLength);
}
SQLRETURN UnixOdbcCli::DriverConnect(SQLHDBC dbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                     SQLSMALLINT outCapacity, SQLSMALLINT* outLength) {
    // With no window handle and SQL_DRIVER_NOPROMPT, the data source connects from the connection
    // text alone or fails, and never asks for missing attributes; out receives the completed
    // connection text.
    return SQLDriverConnect(dbc, nullptr, in, inLength, out, outCapacity, outLength,
                            SQL_DRIVER_NOPROMPT);
}
SQLRETURN UnixOdbcCli::Drivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description,
                               SQLSMALLINT capacity, SQLSMALLINT* length) {
    // The attribute pairs are not asked for (null buffer, capacity 0), and their length goes to
    // this local, which is then dropped.
    SQLSMALLINT attributesLength = 0;
    return SQLDrivers(env, direction, description, capacity, length, nullptr, 0, &attributesLength);
}
SQLRETURN UnixOdbcCli::GetInfo(SQLHDBC dbc, SQLUSMALLINT kind, SQLPOINTER value,
                               SQLSMALLINT capacity, SQLSMALLINT* length) {
    return SQLGetInfo(dbc, kind, value, capacity, length);
}
SQLRETURN UnixOdbcCli::Disconnect(SQLHDBC dbc) {
    return SQLDisconnect(dbc);
}
SQLRETURN UnixOdbcCli::FreeConnect(SQLHDBC dbc) {
    return SQLFreeConnect(dbc);
}
SQLRETURN UnixOdbcCli::FreeEnv(SQLHENV env) {
    return SQLFreeEnv(env);
}
SQLRETURN UnixOdbcCli::Transact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT kind) {
    // SQLTransact commits or rolls back according to kind; when a connection handle is given, it
    // acts on that connection.
    return SQLTransact(env, dbc, kind);
}
SQLRETURN UnixOdbcCli::Error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state,
                             SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                             SQLSMALLINT* length) {
    // SQLError returns the next diagnostic of the most specific handle given: the statement, then
    // the connection, then the environment.
    return SQLError(env, dbc, stmt, state, native, message, capacity, length);
}
SQLRETURN UnixOdbcCli::AllocStmt(SQLHDBC dbc, SQLHSTMT* stmt) {
    return SQLAllocStmt(dbc, stmt);
}
SQLRETURN UnixOdbcCli::SetStmtOption(SQLHSTMT stmt, SQLUSMALLINT option, SQLULEN value) {
    return SQLSetStmtOption(stmt, option, value);
}
SQLRETURN UnixOdbcCli::SetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER length) {
    // This is the one ODBC 3 call here, used for statement attributes that SQLSetStmtOption does
    // not take.
    return SQLSetStmtAttr(stmt, attribute, value, length);
}
SQLRETURN UnixOdbcCli::FreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
    // The option chooses what is released: closing the cursor, unbinding the columns, resetting
    // the parameters or dropping the statement.
    return SQLFreeStmt(stmt, option);
}
SQLRETURN UnixOdbcCli::Cancel(SQLHSTMT stmt) {
    return SQLCancel(stmt);
}
SQLRETURN UnixOdbcCli::ExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    return SQLExecDirect(stmt, text, length);
}
SQLRETURN UnixOdbcCli::Prepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length) {
    return SQLPrepare(stmt, text, length);
}
SQLRETURN UnixOdbcCli::Execute(SQLHSTMT stmt) {
    return SQLExecute(stmt);
}
SQLRETURN UnixOdbcCli::ParamData(SQLHSTMT stmt, SQLPOINTER* token) {
    return SQLParamData(stmt, token);
}
SQLRETURN UnixOdbcCli::PutData(SQLHSTMT stmt, SQLPOINTER data, SQLLEN length) {
    return SQLPutData(stmt, data, length);
}
SQLRETURN UnixOdbcCli::BindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction,
                                     SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                     SQLSMALLINT digits, SQLPOINTER buffer, SQLLEN capacity,
                                     SQLLEN* indicator) {
    return SQLBindParameter(stmt, number, direction, cType, sqlType, columnSize, digits, buffer,
                            capacity, indicator);
}
SQLRETURN UnixOdbcCli::RowCount(SQLHSTMT stmt, SQLLEN* rows) {
    return SQLRowCount(stmt, rows);
}
SQLRETURN UnixOdbcCli::NumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
    return SQLNumResultCols(stmt, count);
}
SQLRETURN UnixOdbcCli::DescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name,
                                   SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                   SQLULEN* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) {
    return SQLDescribeCol(stmt, column, name, capacity, nameLength, type, precision, scale,
                          nullable);
}
SQLRETURN UnixOdbcCli::ColAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                    SQLLEN* value) {
    // No character buffer is passed (null pointer, capacity 0, no length), so only numeric
    // attributes come back, through value.
    return SQLColAttribute(stmt, column, field, nullptr, 0, nullptr, value);
}
SQLRETURN UnixOdbcCli::BindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                               SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator) {
    return SQLBindCol(stmt, column, cType, buffer, capacity, indicator);
}
SQLRETURN UnixOdbcCli::Fetch(SQLHSTMT stmt) {
    return SQLFetch(stmt);
}
SQLRETURN UnixOdbcCli::GetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType,
                               SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator) {
    // SQLGetData can be called again on the same column to read a long value in pieces, and each
    // call reports the remaining length or null state through indicator.
    return SQLGetData(stmt, column, cType, buffer, capacity, indicator);
}
SQLRETURN UnixOdbcCli::Tables(SQLHSTMT stmt, const char* catalog, const char* schema,
                              const char* table, const char* type) {
    return SQLTables(stmt, Name(catalog), Length(catalog), Name(schema), Length(schema),
                     Name(table), Length(table), Name(type), Length(type));
}
SQLRETURN UnixOdbcCli::Columns(SQLHSTMT stmt, const char* catalog, const char* schema,
                               const char* table, const char* column) {
    return SQLColumns(stmt, Name(catalog), Length(catalog), Name(schema), Length(schema),
                      Name(table), Length(table), Name(column), Length(column));
}
SQLRETURN UnixOdbcCli::Statistics(SQLHSTMT stmt, const char* catalog, const char* schema,
                                  const char* table, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
    // unique and accuracy pass through unchanged; only the three names go through Name and Length.
    return SQLStatistics(stmt, Name(catalog), Length(catalog), Name(schema), Length(schema),
                         Name(table), Length(table), unique, accuracy);
}
SQLRETURN UnixOdbcCli::PrimaryKeys(SQLHSTMT stmt, const char* catalog, const char* schema,
                                   const char* table) {
    return SQLPrimaryKeys(stmt, Name(catalog), Length(catalog), Name(schema), Length(schema),
                          Name(table), Length(table));
}
SQLRETURN UnixOdbcCli::ForeignKeys(SQLHSTMT stmt, const char* pkCatalog, const char* pkSchema,
                                   const char* pkTable, const char* fkCatalog, const char* fkSchema,
                                   const char* fkTable) {
    // The first three names are the primary key table's and the last three are the foreign key
    // table's; a null name in either group is passed with length 0.
    return SQLForeignKeys(stmt, Name(pkCatalog), Length(pkCatalog), Name(pkSchema),
                          Length(pkSchema), Name(pkTable), Length(pkTable), Name(fkCatalog),
                          Length(fkCatalog), Name(fkSchema), Length(fkSchema), Name(fkTable),
                          Length(fkTable));
}

}  // namespace db2
