/*
 * Runs one statement once for each chosen record of a query result, binding the chosen columns'
 * texts as parameters. The statement is prepared first, and the parameters are described from each
 * column's type, length and scale. It is then executed once per record, and the run is ended.
 * BindsEditValues decides beforehand, from the profile and the result, whether binding is used at
 * all.
 */
#include "core/boundedits.h"

#include "com/safearray.h"
#include "com/variant.h"
#include "core/sqlcodes.h"

namespace sql {

namespace {

// A one-dimensional array of the values (VT_I4 or VT_BSTR).
template <class T>
VARIANT BoundArray(VARTYPE vt, const std::vector<T>& values) {
    VARIANT v;
    v.vt = VT_ARRAY | vt;
    // The array's lower bound is 0, and each value is put at its own index, so element i is
    // values[i].
    v.parray = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        SafeArrayPutElement(v.parray, &i, &values[static_cast<std::size_t>(i)]);
    }
    return v;
}

}  // namespace

bool BindsEditValues(const Profile& profile, IQueryData* result) {
    VARIANT_BOOL large = 0;
    // The result is asked about large objects only when both profile switches are set and a result
    // is given; otherwise large stays 0.
    if (profile.parameterMarkers && profile.largeObjectsNeedLiterals && result) {
        result->IsLargeObject(-1, &large);
    }
    return profile.BindsParameters(large != 0);
}

LONG RunBoundRecords(IQorApi* api, TRCTL_KIND trctl, const Profile& profile,
                     const std::string& statement, IQueryData* result,
                     const std::vector<LONG>& columns, const std::vector<LONG>& records,
                     const std::function<void(LONG)>& executed) {
    LONG rows = 0, code = ZAN_UNKNOWN;
    if (FAILED(api->PrepareExecute(ZAN_SQL_PREPARE, trctl, TextVariant(statement), &rows, &code))) {
        return ZAN_UNKNOWN;
    }
    // A failed prepare returns at once, before any ENDEXEC; a failing call gives ZAN_UNKNOWN
    // rather than the code.
    if (code != ZAN_OK) return code;
    std::vector<LONG> types, lengths, scales;
    for (LONG c : columns) {
        SHORT type = 0, scale = 0;
        LONG length = 0;
        result->GetColumnType(c, &type);
        result->GetColumnLength(c, &length);
        result->GetColumnScale(c, &scale);
        types.push_back(type);
        lengths.push_back(profile.ParameterLength(type, scale, length));
        scales.push_back(scale);
    }
    api->SetParam(static_cast<ULONG>(columns.size()), BoundArray(VT_I4, types),
                  BoundArray(VT_I4, lengths), BoundArray(VT_I4, scales), &code);
    // The loop stops at the first record whose execute is not ZAN_OK, and executed sees only the
    // row counts of successful executes.
    for (std::size_t i = 0; code == ZAN_OK && i < records.size(); ++i) {
        std::vector<BSTR> values;
        for (LONG c : columns) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR text;
            result->GetRecordColumnIndex(records[i], c, &kind, &text);
            values.push_back(std::move(text));
        }
        api->PrepareExecute(ZAN_SQL_EXECUTE, trctl, BoundArray(VT_BSTR, values), &rows, &code);
        if (code == ZAN_OK) executed(rows);
    }
    LONG ended = ZAN_OK;
    // The run is always ended once the prepare succeeded, even after a failed execute. An
    // execute's failing code wins over the ending's code.
    api->PrepareExecute(ZAN_SQL_ENDEXEC, trctl, TextVariant(statement), &rows, &ended);
    return code != ZAN_OK ? code : ended;
}

}  // namespace sql
