/*
 * Adapts the shared stored-query preparation to the DB2 driver's command reader.
 * StoredCommandReader returns a callable that, for each request, fills a zan::StoredQueryRequest,
 * lets PrepareStoredQuery build the SQL and the column model, and turns the result into a
 * StoredCommand. The callable holds a reference to the compound files, which must outlive it. Its
 * error-text argument is unused.
 */
#include "storedreader.h"

#include <vector>

#include "zan/querymodel.h"
#include "zan/storedquery.h"

namespace db2 {

namespace {

std::int32_t Read(const zan::CompoundFiles& compound, const CommandRequest& request,
                  StoredCommand& out) {
    zan::StoredQueryRequest prepare;
    prepare.queryKind = request.queryKind;
    prepare.path = request.path;
    prepare.name = request.name;
    prepare.values = request.values;
    // Names are written owner "." table, quoted as the connection quotes
    // them; a file made where there are no schemas writes the table alone.
    prepare.select = {request.quote ? request.quote : "", true, true};
    prepare.compound = &compound;
    prepare.columns = request.columns;
    zan::StoredQuery query;
    // When preparation fails its code is returned as is, and out keeps whatever it held before.
    if (const std::int32_t r = zan::PrepareStoredQuery(zan::kDb2, prepare, &query); r != ZAN_OK) {
        return r;
    }

    // Reset, so that nothing from an earlier request survives in out.
    out = StoredCommand{};
    out.sql = std::move(query.sql);
    out.userSql = query.mode == zan::QueryMode::UserSql;
    // Count maps to Database and CountByRows to Rows; every other mode counts nothing.
    out.count = query.mode == zan::QueryMode::Count         ? StoredCommand::Count::Database
                : query.mode == zan::QueryMode::CountByRows ? StoredCommand::Count::Rows
                                                            : StoredCommand::Count::None;
    out.describedByReader = query.described;
    // User SQL carries no column list.
    if (out.userSql) return ZAN_OK;

    const zan::CommandModel& model = query.model;
    // The column count comes from compoundColumns, each entry used and displayed but without
    // names.
    if (model.compound) {
        // The reader described the result columns itself: one each.
        out.columns.assign(model.compoundColumns,
                           StoredCommand::Column{true, true, {}, {}, {}, {}});
        return ZAN_OK;
    }
    // Every model entry takes a column, in model order. Entries outside the result stay default,
    // so positions still line up with the model.
    const std::vector<zan::ModelEntry> entries = zan::ModelEntries(model);
    out.columns.reserve(entries.size());
    for (const zan::ModelEntry& e : entries) {
        StoredCommand::Column column;
        if (e.result) {
            const zan::SlotNames names = zan::NamesOf(model, model.slots[e.slot]);
            column.used = column.displayed = true;
            column.owner = names.owner;
            column.table = names.table;
            column.name = names.name;
            column.title = names.title;
        }
        out.columns.push_back(std::move(column));
    }
    return ZAN_OK;
}

}  // namespace

CommandReader StoredCommandReader(const zan::CompoundFiles& compound) {
    return [&compound](const CommandRequest& request, StoredCommand& out, zan::ErrorText&) {
        return Read(compound, request, out);
    };
}

}  // namespace db2
