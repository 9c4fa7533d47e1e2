// Queries and fetching: stored commands, SQL text, DB2's prepared statements,
// and rows as arrays of texts or in the row form result sets take.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "api/arrays.h"
#include "api/qorapi.h"
#include "core/datatypes.h"
#include "sql/variables.h"
#include "text/encoding.h"

namespace qorapi {

namespace {

// Which name array of the description.
using NameField = char** ZanColumns::*;

// Column names of SQL text, and titles of stored commands, in CP932 bytes
// with the terminator.
constexpr std::size_t kNameBytes = 256;

}  // namespace

// The description arrays handed to a driver's query, sized by the kind's
// capacity. Name buffers come from one block of anonymous memory each: the
// pages a driver does not write are never touched. (A zeroed heap block would
// be cleared whole once the allocator's mapping threshold has grown past its
// size, which it does after the first query's block is freed.)
class Description {
  public:
    // Gives back a block of anonymous memory (value-initialised: no bytes).
    struct Unmap {
        // The mapping's length, which munmap must be given again; a default-constructed deleter
        // holds zero and is only ever paired with a null pointer.
        std::size_t bytes;
        void operator()(char* p) const {
            if (p) munmap(p, bytes);
        }
    };
    // One name array: the mapped block and the pointer table the driver sees, one pointer per
    // entry.
    struct Names {
        std::unique_ptr<char, Unmap> block;
        std::vector<char*> pointers;
    };

    // False when memory runs out.
    bool Make(std::uint32_t entries, std::size_t nameBytes, std::initializer_list<NameField> names,
              bool scales) {
        // The vectors' assign and resize can throw; the throw is turned into a false return so the
        // caller can answer ZAN_NO_MEMORY.
        try {
            // A size of -1 marks an entry the driver left unfilled, which is how Count finds where
            // the answer's columns end.
            sizes_.assign(entries, -1);
            types_.assign(entries, 0);
            if (scales) scales_.assign(entries, 0);
            // Each name slot is sized for the CP932 byte limit re-expressed as UTF-8 capacity, so
            // a name at the CP932 limit still fits once converted.
            nameCapacity_ = Utf8CapacityForCp932(nameBytes);
            for (NameField field : names) {
                Names& n = names_[Index(field)];
                // One block holds every entry's slot; with 3 entries and a capacity of c bytes it
                // is 3c bytes, and slot i starts at i·c.
                const std::size_t bytes = std::size_t{entries} * nameCapacity_;
                // Any block from an earlier Make is unmapped first, so calling Make again never
                // leaks the previous mapping.
                n.block.reset();
                // An mmap of zero bytes fails, so an empty description maps nothing and keeps a
                // null block.
                if (bytes) {
                    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    // Blocks mapped for earlier fields stay owned by names_ and are unmapped when
                    // the Description is destroyed.
                    if (m == MAP_FAILED) return false;
                    n.block = std::unique_ptr<char, Unmap>(static_cast<char*>(m), Unmap{bytes});
                }
                n.pointers.resize(entries);
                for (std::uint32_t i = 0; i < entries; ++i) {
                    n.pointers[i] = n.block.get() + i * nameCapacity_;
                }
                // The pointer-to-member picks which of the driver's name arrays (owners, tables,
                // names or titles) now points at this table.
                columns_.*field = n.pointers.data();
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The counts and array pointers are set only once every allocation has succeeded; a failed
        // Make returns before this point.
        columns_.entries = entries;
        columns_.sizes = sizes_.data();
        columns_.types = types_.data();
        // A null scales pointer tells the driver there is no scale array to fill.
        columns_.scales = scales ? scales_.data() : nullptr;
        columns_.nameCapacity = nameCapacity_;
        return true;
    }

    // Arrays for SQL text: types always, names and scales when asked for.
    bool MakeForSql(const CProviderDataTypes& traits, bool names, bool scales) {
        // SQL text gets only column names, each limited to kNameBytes; owner, table and title
        // arrays are never made here.
        return Make(static_cast<std::uint32_t>(traits.GetMaxResultColumns()), kNameBytes,
                    names ? std::initializer_list<NameField>{&ZanColumns::names}
                          : std::initializer_list<NameField>{},
                    scales);
    }

    const ZanColumns* columns() const { return &columns_; }
    // The columns of the answer: the leading entries not -1.
    std::size_t Count() const {
        // Counting stops at the first -1, so with sizes {10, 4, -1, -1} the answer has 2 columns
        // and any later entries are ignored.
        std::size_t n = 0;
        while (n < sizes_.size() && sizes_[n] != -1) ++n;
        return n;
    }
    // Mutable on purpose: StartFetch rewrites the sizes of long columns in place before they are
    // handed on.
    std::span<std::int32_t> Sizes(std::size_t n) { return {sizes_.data(), n}; }
    std::span<const std::int32_t> Types(std::size_t n) const { return {types_.data(), n}; }
    // When no scales were asked for, every column reports scale 0.
    LONG Scale(std::size_t i) const { return scales_.empty() ? 0 : scales_[i]; }
    // strnlen is bounded by the slot, so a name that fills its slot without a terminator is cut at
    // the capacity instead of being read past it.
    BSTR Text(NameField field, std::size_t i) const {
        const char* text = names_[Index(field)].pointers[i];
        return BSTR(std::string(text, strnlen(text, nameCapacity_)));
    }

  private:
    // Maps each name field to its slot in names_: owners 0, tables 1, names 2, and anything else
    // (the titles) 3.
    static std::size_t Index(NameField field) {
        if (field == &ZanColumns::owners) return 0;
        if (field == &ZanColumns::tables) return 1;
        if (field == &ZanColumns::names) return 2;
        return 3;
    }

    std::vector<std::int32_t> sizes_;
    std::vector<std::int32_t> types_;
    std::vector<std::int32_t> scales_;
    Names names_[4];
    std::size_t nameCapacity_ = 0;
    ZanColumns columns_;
};

namespace {

// The widest identifier a kind's driver writes: its names, and the 31 bytes
// of the NEC and DB2 drivers' name slots.
std::size_t IdentifierBytes(DB_KIND kind, const CProviderDataTypes& traits) {
    // With a name limit of 18, DB_NEC or DB_DB2 gives 31, while any other kind gives 18.
    constexpr std::size_t kNecDb2Identifier = 31;
    const auto names = static_cast<std::size_t>(traits.GetMaxNameLength());
    return kind == DB_NEC || kind == DB_DB2 ? std::max(names, kNecDb2Identifier) : names;
}

template <class F>
void PutLongs(VARIANT* out, std::size_t n, F value) {
    // A null output VARIANT means the caller did not ask for that array, and nothing is built.
    if (out) PutVector<LONG>(out, VT_I4, n, value);
}

void PutNames(VARIANT* out, const Description& d, NameField field, std::size_t n) {
    if (out) PutVector<BSTR>(out, VT_BSTR, n, [&](std::size_t i) { return d.Text(field, i); });
}

}  // namespace

// -- the fetch state --

LONG CQorApi::StartFetch(Description& d, VARIANT* pvaBuffSize, VARIANT* pvaType, VARIANT* pvaScale,
                         Sizes given) {
    const std::size_t n = d.Count();
    std::span<std::int32_t> sizes = d.Sizes(n);
    std::span<const std::int32_t> types = d.Types(n);
    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    // One flag per column; a true flag is passed to PrepareDriver to mark that column as long.
    std::vector<bool> longColumns(n);
    // The driver's sizes go out unchanged, and its long columns are looked
    // for only by a caller that asks for the types.
    const bool findLong = given == Sizes::Reported || pvaType;
    for (std::size_t i = 0; i < n; ++i) {
        longColumns[i] =
            findLong && traits && traits->IsLargeObjectType(static_cast<SHORT>(types[i]));
        // Only Reported replaces a long column's size with kLongColumnSize; AsDriver keeps the
        // driver's size but still flags the column.
        if (longColumns[i] && given == Sizes::Reported) sizes[i] = kLongColumnSize;
    }
    // The buffers are sized from the possibly rewritten sizes, so the sizes the caller receives
    // match what a fetch can deliver.
    if (!columns_.PrepareDriver(sizes, longColumns)) {
        // Without buffers the query cannot be read: it is closed.
        if (entries_.cancel) entries_.cancel(handle_);
        return ZAN_NO_MEMORY;
    }
    // The caller's arrays are filled only once the buffers exist, so a ZAN_NO_MEMORY answer leaves
    // them untouched.
    PutLongs(pvaBuffSize, n, [&](std::size_t i) { return sizes[i]; });
    PutLongs(pvaType, n, [&](std::size_t i) { return types[i]; });
    PutLongs(pvaScale, n, [&](std::size_t i) { return d.Scale(i); });
    return ZAN_OK;
}

bool CQorApi::EndAtLimit(LONG* plRet) {
    // When the limit is not reached, nothing is changed and the fetch goes on.
    if (!AtRowLimit(maxRecord_, rowCount_)) return false;
    // The SQL Server object's cancel result is not looked at; the fetch answers ZAN_END whatever
    // it says.
    LONG ignored = ZAN_OK;
    if (sqlServer_) {
        sqlServer_->Cancel(&ignored);
    } else if (entries_.cancel) {
        entries_.cancel(handle_);
    }
    queryData_.Clear();
    *plRet = ZAN_END;
    return true;
}

std::string CQorApi::Replaced(IQueryData* data, LONG column, std::string_view value) {
    BSTR text;
    // When the result set cannot give a replacement, the fetched value passes through unchanged.
    if (FAILED(data->GetReplaceText(column, BSTR(std::string(value)), &text))) {
        return std::string(value);
    }
    return text.str();
}

// -- queries --

HRESULT CQorApi::QueryCommand(QUERY_KIND Query, const BSTR& bstrFileName,
                              const BSTR& bstrCommandName, const BSTR& bstrValue,
                              VARIANT* pvaBuffSize, VARIANT* pvaOwnerName, VARIANT* pvaTableName,
                              VARIANT* pvaColumnName, VARIANT* pvaColumnTitle, VARIANT* pvaType,
                              VARIANT* pvaScale, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::QueryCommand, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    // The stored-command request has no web path; Admit has already set the answer.
    if (a.route == Route::WebUnknown) return S_OK;
    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    // Without the kind's type traits there are no capacities to size the description by.
    if (!traits) return ReportApiError(kMsgInvalidProperty);
    // The name arrays share one capacity: the titles' width, which holds
    // every driver's identifiers whole.
    Description d;
    // Every name array shares one slot width: for a name limit of 30 on DB2 that is max(31 + 1,
    // 256) = 256 bytes in CP932 terms.
    if (!d.Make(static_cast<std::uint32_t>(traits->GetMaxResultColumns()),
                std::max(IdentifierBytes(kind_, *traits) + 1, kNameBytes),
                {&ZanColumns::owners, &ZanColumns::tables, &ZanColumns::names, &ZanColumns::titles},
                true)) {
        *plRet = ZAN_NO_MEMORY;
        return S_OK;
    }
    // The call is marked only now, right before the driver is entered, after every check that can
    // fail without it.
    MarkCall(mark);
    *plRet = entries_.queryCommand(handle_, Query, TextOrNull(bstrFileName),
                                   TextOrNull(bstrCommandName), TextOrNull(bstrValue), d.columns());
    // On a driver failure the row counter and the held result set are left as they were.
    if (*plRet != ZAN_OK) return S_OK;

    rowCount_ = 0;
    *plRet = StartFetch(d, pvaBuffSize, pvaType, pvaScale);
    if (*plRet != ZAN_OK) return S_OK;
    // Values from a stored command are never replaced, so a result set held from an earlier query
    // is dropped.
    queryData_.Clear();
    const std::size_t n = d.Count();
    PutNames(pvaOwnerName, d, &ZanColumns::owners, n);
    PutNames(pvaTableName, d, &ZanColumns::tables, n);
    PutNames(pvaColumnName, d, &ZanColumns::names, n);
    PutNames(pvaColumnTitle, d, &ZanColumns::titles, n);
    return S_OK;
}

HRESULT CQorApi::QuerySQL(TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,
                          VARIANT* pvaColumnName, VARIANT* pvaType, VARIANT* pvaScale,
                          LONG* plResult, LONG* plRet) {
    if (!plRet || !pvaBuffSize) return E_POINTER;
    // Dropped before admission, so even a request the frame refuses leaves no replacement result
    // set behind.
    queryData_.Clear();
    BusyMark mark;
    const Admission a = Admit(Request::QuerySQL, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) {
        return WebQuerySQL(Trctl, bstrSQL, pvaBuffSize, pvaColumnName, pvaType, pvaScale, plResult,
                           plRet);
    }
    // The SQL is kept as the caller gave it, before line breaks are turned into blanks.
    lastSql_ = bstrSQL;
    LONG processed = 0;

    if (a.route == Route::SqlServer) {
        MarkCall(mark);
        LONG result = ZAN_ERROR;
        sqlServer_->QuerySQL(Trctl, bstrSQL, pvaBuffSize, pvaColumnName, pvaType, pvaScale,
                             &processed, &result);
        rowCount_ = 0;
        // The busy mark is let go before logging, so the log writes happen outside the marked
        // call.
        mark.Release();
        log_->StatementEvent(bstrSQL.view());
        *plRet = result;
        if (plResult) *plResult = processed;
        // An error event follows the statement event, so the log shows the failing statement
        // first.
        if (result != ZAN_OK) {
            log_->ErrorEvent();
            return S_OK;
        }
        // Kept for the row form, whose values are cut to them.
        std::vector<LONG> sizes(ElementCount(*pvaBuffSize));
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            sizes[i] = LongAt(*pvaBuffSize, static_cast<LONG>(i));
        }
        columns_.PrepareSqlServer(sizes);
        return S_OK;
    }

    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    if (!traits) return ReportApiError(kMsgInvalidProperty);
    Description d;
    if (!d.MakeForSql(*traits, pvaColumnName != nullptr, pvaScale != nullptr)) {
        *plRet = ZAN_NO_MEMORY;
        return S_OK;
    }
    // Reset before the driver call, so even a failed query starts a later fetch from zero.
    rowCount_ = 0;
    // The driver gets the text with line breaks as blanks, while the log records the text
    // unchanged.
    const std::string sql = sql::variables::LineBreaksToBlanks(bstrSQL.view());
    MarkCall(mark);
    *plRet = entries_.querySql(handle_, Trctl, sql.c_str(), d.columns(), &processed);
    log_->StatementEvent(bstrSQL.view());
    if (plResult) *plResult = processed;
    if (*plRet != ZAN_OK) {
        // Only a failed query lets go of the mark here; a successful one goes on to prepare its
        // buffers first.
        mark.Release();
        log_->ErrorEvent();
        return S_OK;
    }
    *plRet = StartFetch(d, pvaBuffSize, pvaType, pvaScale);
    if (*plRet == ZAN_OK) PutNames(pvaColumnName, d, &ZanColumns::names, d.Count());
    return S_OK;
}

HRESULT CQorApi::QuerySQL2(TRCTL_KIND Trctl, const BSTR& bstrSQL, ULONG nColumnNum,
                           const BYTE* pColumnRecords, VARIANT* pvaBuffSize, VARIANT* pvaColumnName,
                           VARIANT* pvaType, VARIANT* pvaScale, LONG* plResult, LONG* plRet) {
    if (!plRet || !pvaBuffSize) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::QuerySQL2, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::WebUnknown) return S_OK;
    // A zero column count with a null record pointer is accepted; a nonzero count must come with
    // records.
    if (nColumnNum && !pColumnRecords) return ReportApiError(kMsgInvalidParameter);
    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    if (!traits) return ReportApiError(kMsgInvalidProperty);
    Description d;
    if (!d.MakeForSql(*traits, pvaColumnName != nullptr, pvaScale != nullptr)) {
        *plRet = ZAN_NO_MEMORY;
        return S_OK;
    }
    // This driver call reports no processed count, so the caller always sees 0.
    if (plResult) *plResult = 0;
    const std::string sql = sql::variables::LineBreaksToBlanks(bstrSQL.view());
    MarkCall(mark);
    *plRet =
        entries_.querySql2(handle_, Trctl, sql.c_str(), pColumnRecords, nColumnNum, d.columns());
    if (*plRet != ZAN_OK) return S_OK;
    // The row counter goes on from the last QuerySQL: the record limit
    // counts the rows of both.
    *plRet = StartFetch(d, pvaBuffSize, pvaType, pvaScale, Sizes::AsDriver);
    if (*plRet == ZAN_OK) PutNames(pvaColumnName, d, &ZanColumns::names, d.Count());
    return S_OK;
}

// -- prepared statements --

HRESULT CQorApi::PrepareExecute(PREPARE_KIND Prepare, TRCTL_KIND Trctl, const VARIANT& vaParam,
                                LONG* plResult, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::PrepareExecute, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    std::string sql;
    std::vector<std::string> texts;
    std::vector<ZanValue> values;
    const char* statement = nullptr;
    // A prepare takes exactly one SQL text; only a BSTR or a BSTR by reference is accepted, and
    // the copy strips the reference.
    if (Prepare == ZAN_SQL_PREPARE) {
        VARIANT text;
        if ((vaParam.vt & ~VT_BYREF) != VT_BSTR ||
            FAILED(VariantChangeType(&text, &vaParam, 0, VT_BSTR))) {
            return ReportApiError(kMsgInvalidParameter);
        }
        sql = text.bstrVal.str();
        log_->StatementEvent(sql);
        statement = sql.c_str();
    } else if (Prepare == ZAN_SQL_EXECUTE) {
        std::optional<std::vector<std::string>> given = TextsOf(vaParam);
        if (!given) return ReportApiError(kMsgInvalidParameter);
        texts = std::move(*given);
        values.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            log_->StatementEvent(texts[i]);
            // Each value points into texts, whose strings are not moved again, giving the buffer
            // size with its terminator and the text length without it.
            values[i] = {texts[i].data(), texts[i].size() + 1, texts[i].size()};
        }
    }
    // For any other Prepare kind, the driver gets a null statement and no values.
    MarkCall(mark);
    LONG processed = 0;
    *plRet = entries_.prepareExecute(handle_, Prepare, Trctl, statement, values.data(),
                                     static_cast<std::uint32_t>(values.size()), &processed);
    mark.Release();
    if (plResult) *plResult = processed;
    if (*plRet != ZAN_OK) log_->ErrorEvent();
    return S_OK;
}

// Reads dwNum elements of each array; arrays shorter than that are refused
// rather than read past their end.
HRESULT CQorApi::SetParam(ULONG dwNum, const VARIANT& vaType, const VARIANT& vaLength,
                          const VARIANT& vaScale, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::SetParam, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    for (const VARIANT* v : {&vaType, &vaLength, &vaScale}) {
        // With dwNum 3 and a type array of 2 elements, the request is refused before anything is
        // read.
        if (ElementCount(*v) < dwNum) return ReportApiError(kMsgInvalidParameter);
    }
    std::vector<std::int32_t> types(dwNum), lengths(dwNum), scales(dwNum);
    for (ULONG i = 0; i < dwNum; ++i) {
        const auto at = static_cast<LONG>(i);
        types[i] = LongAt(vaType, at);
        lengths[i] = LongAt(vaLength, at);
        scales[i] = LongAt(vaScale, at);
    }
    MarkCall(mark);
    *plRet = entries_.setParam(handle_, dwNum, types.data(), lengths.data(), scales.data());
    return S_OK;
}

// -- fetching --

HRESULT CQorApi::Fetch(const VARIANT& vaBuffSize, VARIANT* pvaFetchData, LONG* plRet) {
    if (!plRet || !pvaFetchData) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::Fetch, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) return WebFetch(pvaFetchData, plRet);
    MarkCall(mark);
    // The record limit is checked before any row is read, so the row past MaxRecord is never
    // fetched.
    if (EndAtLimit(plRet)) return S_OK;
    // One reference is taken for the whole fetch, so a cancel on another thread cannot free the
    // result set mid-row.
    const ComPtr<IQueryData> target = queryData_.Get();

    if (a.route == Route::SqlServer) {
        LONG result = ZAN_ERROR;
        sqlServer_->Fetch(pvaFetchData, &result);
        *plRet = result;
        // At the end the held result set is dropped; ZAN_END here does not touch the row counter.
        if (result == ZAN_END) {
            queryData_.Clear();
            return S_OK;
        }
        // Replacement only applies when the row came back as a BSTR array; any other form is
        // passed through as it is.
        if (target && pvaFetchData->vt == (VT_ARRAY | VT_BSTR)) {
            if (std::optional<std::vector<std::string>> row = TextsOf(*pvaFetchData)) {
                PutVector<BSTR>(pvaFetchData, VT_BSTR, row->size(), [&](std::size_t i) {
                    return BSTR(Replaced(target.get(), static_cast<LONG>(i), (*row)[i]));
                });
            }
        }
        if (result == ZAN_CONTINUE) ++rowCount_;
        return S_OK;
    }

    // Long-column buffers are emptied first, so a long value from the previous row cannot remain
    // in this one.
    columns_.EmptyLongValues();
    // With no columns the driver still gets a valid pointer, to one empty value.
    ZanValue none;
    const std::uint32_t count = columns_.Count();
    *plRet = entries_.fetch(handle_, count ? columns_.Slots() : &none, count);
    if (*plRet == ZAN_CONTINUE || *plRet == ZAN_END) {
        // The row is cut to the caller's size array: 3 sizes against 5 columns deliver 3 values.
        const std::size_t n = std::min<std::size_t>(ElementCount(vaBuffSize), count);
        PutVector<BSTR>(pvaFetchData, VT_BSTR, n, [&](std::size_t i) {
            const std::string_view value = columns_.Value(i);
            // Long columns are never replaced, and neither is any column when no result set is
            // held.
            if (columns_.IsLong(i) || !target) return BSTR(std::string(value));
            return BSTR(Replaced(target.get(), static_cast<LONG>(i), value));
        });
    }
    if (*plRet == ZAN_CONTINUE) ++rowCount_;
    if (*plRet == ZAN_END) queryData_.Clear();
    return S_OK;
}

HRESULT CQorApi::FetchSjis(char* pData, ULONG cbData, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::FetchSjis, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) return WebFetchSjis(pData, cbData, plRet);
    MarkCall(mark);
    if (EndAtLimit(plRet)) return S_OK;
    // Nothing is fetched that could not be written whole.
    if (!pData || cbData < columns_.RowCapacity()) {
        *plRet = ZAN_AREA_OVER;
        return S_OK;
    }
    *plRet = a.route == Route::SqlServer ? FetchSqlServerSjis(pData, cbData)
                                         : FetchDriverSjis(pData, cbData);
    if (*plRet == ZAN_CONTINUE) ++rowCount_;
    if (*plRet == ZAN_END) queryData_.Clear();
    return S_OK;
}

// The buffer size goes unused here; FetchSjis has already checked it against the row capacity.
LONG CQorApi::FetchDriverSjis(char* pData, ULONG) {
    columns_.EmptyLongValues();
    ZanValue none;
    const std::uint32_t count = columns_.Count();
    const LONG ret = entries_.fetch(handle_, count ? columns_.Slots() : &none, count);
    if (ret != ZAN_CONTINUE && ret != ZAN_END) return ret;
    char* out = pData;
    // Declared outside the loop so value, a view into it, stays valid until PutCell has written
    // it.
    std::string replaced;
    const ComPtr<IQueryData> target = queryData_.Get();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view value = columns_.Value(i);
        if (target && !columns_.IsLong(i)) {
            replaced = Replaced(target.get(), static_cast<LONG>(i), value);
            value = replaced;
        }
        // Each cell is written within its column's limit, and PutCell returns where the next cell
        // starts.
        out = PutCell(out, value, columns_.Limit(i));
    }
    *out = '\0';
    return ret;
}

LONG CQorApi::FetchSqlServerSjis(char* pData, ULONG) {
    VARIANT row;
    LONG ret = ZAN_ERROR;
    sqlServer_->Fetch(&row, &ret);
    // Only a delivered row writes anything; ZAN_END and errors return without touching the buffer.
    if (ret != ZAN_CONTINUE) return ret;
    LONG maxLength = -1;
    // If the object leaves it at -1, the column limits alone apply.
    sqlServer_->get_MaxStringLength(&maxLength);
    // A row that is not texts is treated as empty, and each column is then written as an empty
    // cell.
    const std::vector<std::string> texts = TextsOf(row).value_or(std::vector<std::string>());
    char* out = pData;
    const ComPtr<IQueryData> target = queryData_.Get();
    for (std::uint32_t i = 0; i < columns_.Count(); ++i) {
        std::string value = i < texts.size() ? texts[i] : std::string();
        if (target) value = Replaced(target.get(), static_cast<LONG>(i), value);
        std::size_t limit = columns_.Limit(i);
        // The object's limit wins when smaller: a column limit of 40 with MaxStringLength 20
        // writes at most 20.
        if (maxLength >= 0) limit = std::min(limit, static_cast<std::size_t>(maxLength));
        out = PutCell(out, value, limit);
    }
    *out = '\0';
    return ret;
}

// -- limits --

HRESULT CQorApi::get_MaxRecord(LONG* pVal) {
    return frame::CopyOut(maxRecord_, pVal);
}

HRESULT CQorApi::put_MaxRecord(LONG newVal) {
    // Read by EndAtLimit against the row counter on every fetch.
    maxRecord_ = newVal;
    return S_OK;
}

HRESULT CQorApi::get_FetchSize(LONG* pVal) {
    return frame::CopyOut(fetchSize_, pVal);
}

HRESULT CQorApi::put_FetchSize(LONG newVal) {
    fetchSize_ = newVal;
    return S_OK;
}

}  // namespace qorapi
