/*
 * Turns a stored command into the SQL and query mode that a stored query runs with. The command is
 * read from a flat command file or through a compound file's reader callbacks. PrepareStoredQuery
 * checks the query kind, path and command name, reads the command model and admits it for the
 * kind. It then takes user SQL as joined lines or a compound command's ready SQL, or builds a
 * SELECT from the model and the request's condition values. out is reset first and filled only on
 * success.
 */
#include "zan/storedquery.h"

#include <cstdlib>
#include <memory>

#include "text/encoding.h"

namespace zan {

namespace {

// A command name holds at most 24 CP932 bytes.
constexpr std::size_t kMaxCommandName = kZanCommandNameField - 2;

struct FreeText {
    void operator()(char* p) const { std::free(p); }
};

std::int32_t ReadCompound(const DriverTraits& driver, const StoredQueryRequest& request,
                          StoredQuery* q) {
    const CompoundFiles* c = request.compound;
    // The reader with a column array is used only when the request cannot select and
    // readCommandNec is supplied; otherwise readCommand must be present.
    const bool necLayout = !request.canSelect && c && c->readCommandNec;
    if (!c || (!necLayout && !c->readCommand)) return ZAN_FILE_ERROR;
    ZanStoredCommand command{};
    std::int32_t r;
    if (necLayout) {
        // The array is sized to the driver's maximum column count before the call, so the reader
        // has room for any command, and is cut to the count read afterwards.
        q->necColumns.resize(driver.maxResultColumns);
        r = c->readCommandNec(driver.compoundCode, request.queryKind, request.path, request.name,
                              request.values, request.select.quote.c_str(), &command,
                              request.columns, q->necColumns.data(),
                              static_cast<std::uint32_t>(q->necColumns.size()));
    } else {
        r = c->readCommand(driver.compoundCode, request.queryKind, request.path, request.name,
                           request.values, request.select.quote.c_str(), &command, request.columns);
    }
    // command.sql is owned before the result is checked, so it is released with std::free on every
    // return path below, failures included.
    const std::unique_ptr<char, FreeText> text(command.sql);
    if (r != ZAN_OK) return r;
    if (necLayout) {
        // A count above the array's size is refused as ZAN_COL_OVER; a user-SQL command keeps no
        // columns.
        if (command.columns > q->necColumns.size()) return ZAN_COL_OVER;
        q->necColumns.resize(command.userSql ? 0 : command.columns);
    }
    q->model = CompoundModel(driver, command, necLayout ? q->necColumns.data() : nullptr);
    return ZAN_OK;
}

}  // namespace

std::int32_t AdmitStoredQuery(const CommandModel& model, std::int32_t queryKind) {
    if (!CheckCountQuery(model, queryKind)) return ZAN_NOTABLE_QUERY;
    // Every kind must pass CheckCountQuery; ZAN_QUERY_DATA_LOCK must also pass CheckLockQuery.
    if (queryKind == ZAN_QUERY_DATA_LOCK && !CheckLockQuery(model)) return ZAN_NOTABLE_QUERY;
    return ZAN_OK;
}

std::int32_t PrepareStoredQuery(const DriverTraits& driver, const StoredQueryRequest& request,
                                StoredQuery* out) {
    *out = StoredQuery{};
    const std::int32_t kind = request.queryKind;
    // A lock query is a valid kind only for a driver with lockQueries set.
    if (kind != ZAN_QUERY_DATA && kind != ZAN_QUERY_COUNT &&
        !(kind == ZAN_QUERY_DATA_LOCK && driver.lockQueries)) {
        return ZAN_INVALID_PARAM;
    }
    if (!request.path || !*request.path || Cp932ByteCount(request.path) > kMaxPath ||
        !request.name || !*request.name || Cp932ByteCount(request.name) > kMaxCommandName) {
        return ZAN_INVALID_PARAM;
    }

    StoredQuery q;
    const CompoundFiles* c = request.compound;
    // Only a clear "not a compound file" makes the path a flat file.
    const bool flat = c && c->isCompound && !c->isCompound(request.path);
    // With no compound set given, ReadCompound is chosen and answers ZAN_FILE_ERROR.
    const std::int32_t read =
        flat ? ReadFlatCommandModel(driver, request.path, request.name, &q.model)
             : ReadCompound(driver, request, &q);
    if (read != ZAN_OK) return read;
    const CommandModel& model = q.model;
    if (const std::int32_t r = AdmitStoredQuery(model, kind); r != ZAN_OK) return r;
    // A user-SQL command can only run for a request that can select.
    if (model.userSql && !request.canSelect) return ZAN_NOT_CAPABLE;

    bool countByRows = false;
    if (model.userSql) {
        q.sql = JoinSqlLines(model.sqlText, model.compound && driver.compoundSqlDropsEveryBreak);
    } else if (model.compound) {
        q.sql = model.compoundSql;
        q.described = true;
        countByRows = model.compoundCountByRows;
    } else {
        // The values are applied to q.model itself, which `model` refers to, so the SELECT built
        // next sees them.
        if (!ApplyConditionValues(driver, request.values, &q.model)) return ZAN_NO_MEMORY;
        SelectStatement statement = BuildCommandSelect(driver, request.select, q.model, kind);
        if (statement.result != BuildResult::Built) return ZAN_NO_MEMORY;
        q.sql = std::move(statement.sql);
        countByRows = statement.countByRows;
    }
    if (model.userSql) {
        q.mode = QueryMode::UserSql;
    } else if (kind == ZAN_QUERY_COUNT) {
        // A user-SQL command stays UserSql whatever the kind; a count becomes CountByRows only
        // when the builder or the compound command asked for it.
        q.mode = countByRows ? QueryMode::CountByRows : QueryMode::Count;
    } else {
        q.mode = QueryMode::Table;
    }
    q.lock = kind == ZAN_QUERY_DATA_LOCK;
    *out = std::move(q);
    return ZAN_OK;
}

}  // namespace zan
