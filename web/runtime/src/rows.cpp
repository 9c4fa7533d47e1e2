// Queries and rows of the Connection component: running a query, fetching
// its rows only as far as a request needs them, the read position, and rows,
// values and column facts as text for scripts.
#include <algorithm>
#include <limits>
#include <vector>

#include "arrays.h"
#include "com/classtable.h"
#include "connection.h"
#include "core/commandinfo.h"
#include "core/guids.h"

namespace web::runtime {

namespace {

// Rows a move reads beyond the new position.
constexpr LONG kReadAhead = 100;
// Caps fetch targets and positions so that adding kReadAhead to a position stays inside a LONG.
constexpr LONG kMaxLong = std::numeric_limits<LONG>::max();

// The value a VT_VARIANT reference points at, else the value itself.
const VARIANT& Plain(const VARIANT& v) {
    // Follows nested references down to the first value that is not one; a reference with a null
    // pointer is returned as it stands.
    if (v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal) return Plain(*v.pvarVal);
    return v;
}

IDispatch* DispatchOf(const VARIANT& v) {
    if (v.vt == VT_DISPATCH) return v.pdispVal;
    if (v.vt == (VT_DISPATCH | VT_BYREF) && v.ppdispVal) return *v.ppdispVal;
    return nullptr;
}

bool IsDispatch(const VARIANT& v) {
    // The reference bit is masked off, so both a dispatch and a reference to one count.
    return (v.vt & ~VT_BYREF) == VT_DISPATCH;
}
bool IsText(const VARIANT& v) {
    return (v.vt & ~VT_BYREF) == VT_BSTR;
}

// The array a VARIANT holds (also by reference); null for anything else.
SAFEARRAY* ArrayOf(const VARIANT& v) {
    if (!(v.vt & VT_ARRAY)) return nullptr;
    if (v.vt & VT_BYREF) return v.pparray ? *v.pparray : nullptr;
    return v.parray;
}

// The elements of a one-dimensional array as VARIANTs; false when the array
// cannot be read that way.
bool ArrayElements(SAFEARRAY* array, std::vector<VARIANT>* out) {
    // upper starts one below lower, so an array whose bounds cannot be read yields no elements.
    // Elements are appended to out, which is not cleared first.
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0, upper = -1;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) ||
        FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper))) {
        return false;
    }
    for (LONG i = lower; i <= upper; ++i) {
        VARIANT element;
        HRESULT hr;
        // Variant arrays copy whole elements, text arrays fill bstrVal, and other element types
        // that VarTypeScalarSize sizes are copied into the union through llVal with vt set to
        // match.
        if (vt == VT_VARIANT) {
            hr = SafeArrayGetElement(array, &i, &element);
        } else if (vt == VT_BSTR) {
            element.vt = VT_BSTR;
            hr = SafeArrayGetElement(array, &i, &element.bstrVal);
        } else if (VarTypeScalarSize(vt) != 0) {
            element.vt = vt;
            hr = SafeArrayGetElement(array, &i, &element.llVal);
        } else {
            // Any other element type fails the whole read.
            return false;
        }
        // A failed element stops the read; out keeps the elements taken so far.
        if (FAILED(hr)) return false;
        out->push_back(std::move(element));
    }
    return true;
}

// Any value that converts to VT_I4 passes, so the text "12" gives 12; failure leaves out
// untouched.
bool ToLong(const VARIANT& v, LONG* out) {
    VARIANT converted;
    if (FAILED(VariantChangeType(&converted, &v, 0, VT_I4))) return false;
    *out = converted.lVal;
    return true;
}

// The texts of a record that GetRecord gave (an array of BSTR).
// One edit of a page as one group of the result set's undo history, so that
// CancelUpdate can take it back.
class UndoGroup {
  public:
    // Begins the undo record on construction and ends it in the destructor, so every early return
    // in an edit still closes its group.
    explicit UndoGroup(IQueryData* results) : results_(results) { results_->BeginUndoRecord(); }
    ~UndoGroup() { results_->EndUndoRecord(); }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

  private:
    IQueryData* results_;
};

std::vector<BSTR> RecordTexts(const VARIANT& record) {
    std::vector<BSTR> texts;
    SAFEARRAY* array = ArrayOf(record);
    LONG upper = -1;
    // An unreadable array or a missing bound gives an empty vector.
    if (!array || FAILED(SafeArrayGetUBound(array, 1, &upper))) return texts;
    // Indexes from 0 through upper, so a record whose upper bound is 2 gives three texts.
    texts.resize(static_cast<std::size_t>(upper + 1));
    for (LONG i = 0; i <= upper; ++i) SafeArrayGetElement(array, &i, &texts[i]);
    return texts;
}

}  // namespace

// Null when there is no data object, when GetQueryData fails or gives null, or when the object
// lacks IQueryData.
ComPtr<IQueryData> CConnection::Results() const {
    ComPtr<IQueryData> results;
    if (!data_) return results;
    ComPtr<IDispatch> disp;
    if (FAILED(data_->GetQueryData(disp.put())) || !disp) return results;
    disp->QueryInterface(IQueryData::kIid, results.put_void());
    return results;
}

bool CConnection::PostgresOverOdbc() const {
    // Only the ODBC kind asks the data object for its DBMS.
    if (dbKind_ != DB_ODBC || !data_) return false;
    DBMS_KIND dbms = DBMS_NONE;
    data_->get_DBMSKind(&dbms);
    return dbms == DBMS_POSTGRESQL;
}

// -- fetching --

HRESULT CConnection::FetchUntil(LONG target) {
    if (!data_) return E_NOINTERFACE;
    // A target of -1 reads to the end. Otherwise reading stops once fetchedCount_ exceeds target,
    // so target 104 reads until 105 rows are in.
    while (!fetchEnded_ && (target == -1 || fetchedCount_ <= target)) {
        LONG code = 0;
        HRESULT hr = data_->Fetch(&code);
        if (FAILED(hr)) return hr;
        if (code == ZAN_CONTINUE) {
            ++fetchedCount_;
            // With maxRecords_ at 500, the 500th row cancels the query and ends fetching, so the
            // result set never grows past that cap.
            if (maxRecords_ != 0 && fetchedCount_ >= maxRecords_) {
                LONG cancelled = 0;
                if (hr = data_->CancelQuery(&cancelled); FAILED(hr)) return hr;
                // The end is marked before the error is reported, so a failed cancel is not
                // retried by the next fetch.
                fetchEnded_ = true;
                if (!cancelled) return ReportLastError();
            }
        } else if (code == ZAN_END) {
            fetchEnded_ = true;
            // Ends the query's read transaction; a refusal leaves the rows as
            // they are.
            CommitTrans();
            // Clears any error info that a refused commit left behind, so the end of rows is not
            // reported as a failure.
            SetErrorInfo(0, nullptr);
        } else {
            // Any other code reports the data layer's error and leaves fetchEnded_ unchanged.
            return ReportLastError();
        }
    }
    return S_OK;
}

// -- queries --

HRESULT CConnection::CommandFor(const VARIANT& query, ComPtr<IDispatch>* command) {
    const VARIANT& q = Plain(query);
    if (IsDispatch(q)) {
        ComPtr<ICommandInfo> info;
        if (IDispatch* given = DispatchOf(q))
            given->QueryInterface(ICommandInfo::kIid, info.put_void());
        // A null dispatch, or one that lacks ICommandInfo, is refused.
        if (!info) return E_NOINTERFACE;
        *command = ComPtr<IDispatch>(info.get());
        return S_OK;
    }
    if (!IsText(q)) return ReportArgument();
    // A text passed by reference is read through its pointer.
    const BSTR& text = q.vt & VT_BYREF ? *q.pbstrVal : q.bstrVal;
    ComPtr<ICommandInfo> info;
    HRESULT hr = CoCreateInstance(CLSID_CommandInfo, &info);
    if (FAILED(hr)) return hr;
    if (!info) return E_NOINTERFACE;
    // Text commands carry this connection's database kinds and run as user SQL.
    info->put_DBKind(static_cast<DB_KIND>(dbKind_));
    info->put_RDBKind(static_cast<RDB_KIND>(rdbKind_));
    info->put_CommandKind(ZAN_COM_USER);
    info->put_UserSQL(text);
    *command = ComPtr<IDispatch>(info.get());
    return S_OK;
}

HRESULT CConnection::RunQuery(const VARIANT& query, VARIANT_BOOL update) {
    if (!data_) return E_NOINTERFACE;
    ComPtr<IDispatch> command;
    HRESULT hr = CommandFor(query, &command);
    if (FAILED(hr)) return hr;
    LONG ran = 0;
    if (hr = data_->QuerySQL(command.get(), update ? 1 : 0, 0, &ran); FAILED(hr)) return hr;
    if (!ran) return ReportLastError();
    // Position and fetch state are reset only after the query ran, so a failed query leaves the
    // previous rows and position in place.
    fetchedCount_ = 0;
    fetchEnded_ = false;
    currentIndex_ = 0;
    bof_ = false;
    eof_ = false;
    return S_OK;
}

HRESULT CConnection::QuerySQL(const VARIANT& Query, VARIANT_BOOL Update, VARIANT* ColumnNames) {
    HRESULT hr = RunQuery(Query, Update);
    // Touch runs before the failure check, so even a failed query counts as an access.
    Touch();
    if (FAILED(hr)) return hr;
    if (ColumnNames) {
        // Index -1 gives the names of every column as one array.
        if (hr = get_ColumnName(-1, ColumnNames); FAILED(hr)) return hr;
    }
    // Up-front fetching reads every row now; otherwise rows arrive later through Move and GetRows.
    if (fetchOptions_ == qorFetchUpFront) return FetchUntil(-1);
    return S_OK;
}

HRESULT CConnection::QuerySQL2(const VARIANT& Query, VARIANT_BOOL Update, LONG* plColumnNum,
                               VARIANT* pvaBuffSize, VARIANT* pvaTypes, VARIANT* pvaScale,
                               VARIANT* ColumnNames) {
    if (Update) {
        // Update statements go through the API call, which yields no columns, so the column count
        // is 0 and the names are cleared.
        HRESULT hr = RunStatement(Query, pvaBuffSize, ColumnNames, pvaTypes, pvaScale);
        if (plColumnNum) *plColumnNum = 0;
        if (ColumnNames) VariantClear(ColumnNames);
        return hr;
    }
    HRESULT hr = QuerySQL(Query, Update, ColumnNames);
    // The column facts are filled only when names were asked for.
    if (FAILED(hr) || !ColumnNames) return hr;
    ComPtr<IQueryData> results = Results();
    LONG count = 0;
    if (hr = ColumnCount(results.get(), &count); FAILED(hr)) return hr;
    if (plColumnNum) *plColumnNum = count;
    // Builds a VT_I4 vector of count entries from read; a null out is skipped, and an allocation
    // failure leaves out untouched without an error.
    auto facts = [&](VARIANT* out, auto read) {
        if (!out) return;
        SafeArrayPtr array(SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count)));
        if (!array) return;
        for (LONG i = 0; i < count; ++i) {
            LONG value = read(i);
            SafeArrayPutElement(array.get(), &i, &value);
        }
        GiveArray(std::move(array), VT_I4, out);
    };
    facts(pvaBuffSize, [&](LONG i) {
        LONG length = 0;
        results->GetColumnLength(i, &length);
        return length;
    });
    facts(pvaTypes, [&](LONG i) {
        SHORT type = 0;
        results->GetColumnType(i, &type);
        return static_cast<LONG>(type);
    });
    facts(pvaScale, [&](LONG i) {
        SHORT scale = 0;
        results->GetColumnScale(i, &scale);
        return static_cast<LONG>(scale);
    });
    return S_OK;
}

HRESULT CConnection::RunStatement(const VARIANT& query, VARIANT* sizes, VARIANT* names,
                                  VARIANT* types, VARIANT* scales) {
    const VARIANT& q = Plain(query);
    if (!IsText(q)) return ReportArgument();
    const BSTR& sql = q.vt & VT_BYREF ? *q.pbstrVal : q.bstrVal;
    ComPtr<IQorApi> api = Api();
    if (!data_ || !api) return E_NOINTERFACE;
    const TRCTL_KIND trctl = StatementControl();
    // Stand in for out parameters the caller left null, so the API always has somewhere to write.
    VARIANT scratch[4];
    LONG processed = 0, ret = 0;
    HRESULT hr =
        api->QuerySQL(trctl, sql, sizes ? sizes : &scratch[0], names ? names : &scratch[1],
                      types ? types : &scratch[2], scales ? scales : &scratch[3], &processed, &ret);
    Touch();
    if (FAILED(hr)) return hr;
    // A call that succeeds at the COM level can still fail in the data layer; ret tells which.
    if (ret != ZAN_OK) return ReportLastError();
    return S_OK;
}

HRESULT CConnection::QueryCount(IDispatch* pDispatch, LONG* count) {
    // With no data object this answers success and leaves count untouched.
    if (!data_) return S_OK;
    return data_->QueryCount(pDispatch, count);
}

HRESULT CConnection::CancelQuery() {
    if (!data_) return E_NOINTERFACE;
    LONG cancelled = 0;
    // No Touch: a cancel may come from another thread (a request's deadline)
    // while the page's own thread uses the connection.
    HRESULT hr = data_->CancelQuery(&cancelled);
    if (FAILED(hr)) return hr;
    // A cancel that the data layer did not carry out is reported as its last error.
    return cancelled ? S_OK : ReportLastError();
}

HRESULT CConnection::ClearRecordset() {
    // Clears only when a result set exists; the call always succeeds.
    if (Results()) data_->ClearQueryData();
    Touch();
    return S_OK;
}

HRESULT CConnection::GetResultRows(const BSTR& bstrCommandname, const BSTR& bstrVariable,
                                   LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows,
                                   LONG* plResultNums) {
    // Like QueryCount, no data object gives success with the outputs untouched.
    if (!data_) return S_OK;
    return data_->GetResultRows(bstrCommandname, bstrVariable, lMaxRows, pvaColumnNames,
                                pvaResultRows, plResultNums);
}

HRESULT CConnection::SortRecord(LONG lColumnPos, LONG lDirection, LONG* pfRet) {
    if (!data_) return E_NOINTERFACE;
    // The direction is narrowed to SHORT for the data layer.
    return data_->SortRecord(lColumnPos, static_cast<SHORT>(lDirection), pfRet);
}

// Searching is not offered: answering success would tell a page that the
// position moved to a match.
HRESULT CConnection::Find(const BSTR&, LONG, LONG, LONG) {
    return E_NOTIMPL;
}

// -- position --

HRESULT CConnection::get_RecordCount(LONG* pVal) {
    if (!pVal) return E_POINTER;
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    return results->GetRecordNum(pVal);
}

HRESULT CConnection::get_CurrentRecord(LONG* pVal) {
    // -2 stands for before the first row, -3 for after the last, and any other value is the
    // zero-based index.
    return frame::CopyOut(bof_ ? LONG(-2) : eof_ ? LONG(-3) : currentIndex_, pVal);
}

HRESULT CConnection::get_BOF(VARIANT_BOOL* pVal) {
    return frame::CopyOut(bof_ ? VARIANT_TRUE : VARIANT_FALSE, pVal);
}

HRESULT CConnection::get_Eof(VARIANT_BOOL* pVal) {
    return frame::CopyOut(eof_ ? VARIANT_TRUE : VARIANT_FALSE, pVal);
}

HRESULT CConnection::Move(LONG NumRecords, LONG Start) {
    if (!Results()) return Report(kMsgEmptyResult);
    // Moving forward from the current row at EOF, or backward with any start while at BOF, is
    // refused.
    if ((Start == qorRecordCurrent && NumRecords > 0 && eof_) || (NumRecords < 0 && bof_)) {
        return Report(kMsgNoCurrentRecord);
    }
    LONG base = 0;
    if (Start == qorRecordCurrent) base = currentIndex_;
    // Any start other than current or last counts from row 0.
    if (Start == qorRecordLast) base = fetchedCount_;
    // Far moves stay inside a long.
    const long long wanted = static_cast<long long>(base) + NumRecords;
    // The lower clamp of -1 is enough to mark BOF. From index 5, a move of -10 wants -5, clamps to
    // -1, and lands on row 0 with BOF.
    LONG position = static_cast<LONG>(std::clamp<long long>(wanted, -1, kMaxLong - kReadAhead));
    bof_ = false;
    eof_ = false;
    if (position < 0) {
        position = 0;
        bof_ = true;
    } else if (position >= fetchedCount_ && fetchEnded_) {
        position = fetchedCount_ - 1;
        eof_ = true;
    }
    currentIndex_ = position;
    if (fetchOptions_ != qorFetchUpFront) {
        // Reads kReadAhead rows past the new position. A fetch error is dropped with its error
        // info, so the move itself still succeeds.
        FetchUntil(position + kReadAhead);
        SetErrorInfo(0, nullptr);
    }
    Touch();
    return S_OK;
}

// -- records --

HRESULT CConnection::NeedRecord(ComPtr<IQueryData>* results) {
    *results = Results();
    if (!*results) return Report(kMsgEmptyResult);
    LONG records = 0;
    (*results)->GetRecordNum(&records);
    // An empty result, or a read-ahead that ended before the position, names
    // no record: reading there would read outside the result set.
    if (bof_ || eof_ || currentIndex_ < 0 || currentIndex_ >= records) {
        // results is already set when this fails, so callers must check the result before using
        // it.
        return Report(kMsgNoCurrentRecord);
    }
    return S_OK;
}

HRESULT CConnection::ColumnCount(IQueryData* results, LONG* count) {
    *count = 0;
    if (!results) return S_OK;
    return results->GetColumnNum(count);
}

HRESULT CConnection::get_Value(LONG lIndex, VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    LONG count = 0;
    ColumnCount(results.get(), &count);
    // The index is checked before the current row, so a bad index reports an argument error even
    // when no row is current.
    if (lIndex < -1 || lIndex >= count) return ReportArgument();
    HRESULT hr = NeedRecord(&results);
    if (FAILED(hr)) return hr;
    VARIANT record;
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    if (hr = results->GetRecord(currentIndex_, &record, &kind, &ok); FAILED(hr)) return hr;
    if (!ok) return Report(kMsgNoCurrentRecord);
    std::vector<BSTR> texts = RecordTexts(record);
    if (lIndex >= 0) {
        VariantClear(pVal);
        *pVal = TextVariant(static_cast<std::size_t>(lIndex) < texts.size() ? texts[lIndex].view()
                                                                            : std::string_view());
        return S_OK;
    }
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size())));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        VARIANT cell;
        cell.vt = VT_BSTR;
        // The texts are moved into the cells, leaving the vector's entries empty.
        cell.bstrVal = std::move(texts[i]);
        SafeArrayPutElement(array.get(), &i, &cell);
    }
    GiveArray(std::move(array), VT_VARIANT, pVal);
    return S_OK;
}

HRESULT CConnection::put_Value(LONG lIndex, const VARIANT& newVal) {
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    LONG count = 0;
    ColumnCount(results.get(), &count);
    if (lIndex < -1 || lIndex >= count) return ReportArgument();
    HRESULT hr = NeedRecord(&results);
    if (FAILED(hr)) return hr;
    SHORT taken = 0;
    // Opened before any write, so the whole edit becomes one group that CancelUpdate can take
    // back.
    UndoGroup group(results.get());
    if (lIndex == -1) {
        // Index -1 takes a whole record: a text array is copied as is, and a variant array is
        // converted element by element into a text array with the same lower bound.
        const VARIANT& v = Plain(newVal);
        SAFEARRAY* array = ArrayOf(v);
        const VARTYPE element = v.vt & VT_TYPEMASK;
        // The element type is read after the array bit is masked out, so arrays of anything other
        // than text or variants are refused.
        if (!array || (element != VT_BSTR && element != VT_VARIANT)) return ReportArgument();
        VARIANT record;
        if (element == VT_BSTR) {
            record.vt = VT_ARRAY | VT_BSTR;
            if (FAILED(SafeArrayCopy(array, &record.parray))) return E_OUTOFMEMORY;
        } else {
            std::vector<VARIANT> values;
            LONG lower = 0;
            if (!ArrayElements(array, &values) || FAILED(SafeArrayGetLBound(array, 1, &lower))) {
                return ReportArgument();
            }
            SafeArrayPtr texts(
                SafeArrayCreateVector(VT_BSTR, lower, static_cast<ULONG>(values.size())));
            if (!texts) return E_OUTOFMEMORY;
            for (std::size_t i = 0; i < values.size(); ++i) {
                VARIANT text;
                // A single element that does not convert refuses the whole record before anything
                // is written.
                if (FAILED(VariantChangeType(&text, &values[i], 0, VT_BSTR))) {
                    return ReportArgument();
                }
                LONG at = lower + static_cast<LONG>(i);
                SafeArrayPutElement(texts.get(), &at, &text.bstrVal);
            }
            GiveArray(std::move(texts), VT_BSTR, &record);
        }
        hr = results->SetRecord(currentIndex_, record, &taken);
    } else {
        VARIANT text;
        // A single column takes any value that converts to text.
        if (FAILED(VariantChangeType(&text, &newVal, 0, VT_BSTR))) return ReportArgument();
        hr = results->SetRecordColumnIndex(currentIndex_, lIndex, text.bstrVal, &taken);
    }
    if (FAILED(hr)) return hr;
    // The result set refuses text its column rules do not allow.
    if (taken < 0) return ReportArgument();
    return S_OK;
}

// -- record edits: kept in the result set until statements write them --

HRESULT CConnection::ValueTexts(const VARIANT& values, std::size_t wanted, std::vector<BSTR>* out) {
    const VARIANT& v = Plain(values);
    // Only a variant array is accepted, so one holding texts directly is refused.
    std::vector<VARIANT> given;
    if (v.vt != (VT_ARRAY | VT_VARIANT) || !ArrayElements(ArrayOf(v), &given)) {
        return ReportArgument();
    }
    // Fewer values than listed columns: the missing ones are not touched.
    for (std::size_t i = 0; i < given.size() && i < wanted; ++i) {
        VARIANT text;
        if (FAILED(VariantChangeType(&text, &given[i], 0, VT_BSTR))) return ReportArgument();
        out->push_back(std::move(text.bstrVal));
    }
    return S_OK;
}

HRESULT CConnection::CommandType(IDispatch* pDispatch, LONG newVal) {
    ComPtr<ICommandInfo> info;
    if (!pDispatch || FAILED(pDispatch->QueryInterface(ICommandInfo::kIid, info.put_void()))) {
        return ReportMessage(kMsgBadArgument, kProgId);
    }
    // Only the insert kind does any work; every other kind succeeds once the dispatch is checked.
    if (newVal != qorCmdInsert) return S_OK;
    if (!data_) return Report(kMsgEmptyResult);
    LONG ok = 0;
    if (HRESULT hr = data_->CreateInsertQueryData(pDispatch, &ok); FAILED(hr)) return hr;
    if (!ok) return ReportLastError();
    // After the insert data is built, the position goes to its first record.
    return Move(0, qorRecordFirst);
}

HRESULT CConnection::AddRecord(const VARIANT& FieldList, const VARIANT&) {
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    LONG added = -1;
    {
        // The insert closes its own undo group before the field list is checked.
        UndoGroup group(results.get());
        if (HRESULT hr = results->InsertRecord(-1, &added); FAILED(hr)) return hr;
    }
    std::vector<LONG> fields;
    // Any result other than S_OK, including kIndexOutOfRange, returns before the position moves to
    // the new record.
    if (HRESULT hr = ColumnList(results.get(), FieldList, &fields); hr != S_OK) return hr;
    currentIndex_ = added;
    bof_ = eof_ = false;
    return S_OK;
}

HRESULT CConnection::DeleteRecord() {
    ComPtr<IQueryData> results;
    if (HRESULT hr = NeedRecord(&results); FAILED(hr)) return hr;
    LONG done = 0;
    UndoGroup group(results.get());
    if (HRESULT hr = results->DeleteRecord(currentIndex_, 1, &done); FAILED(hr)) return hr;
    // A delete the result set did not carry out becomes E_FAIL.
    return done ? S_OK : E_FAIL;
}

HRESULT CConnection::UpdateRecord(const VARIANT& Fields, const VARIANT& Values) {
    ComPtr<IQueryData> results;
    if (HRESULT hr = NeedRecord(&results); FAILED(hr)) return hr;
    std::vector<LONG> fields;
    // Fields and values are checked before the undo group opens, so a bad argument changes
    // nothing.
    if (HRESULT hr = ColumnList(results.get(), Fields, &fields); hr != S_OK) return hr;
    std::vector<BSTR> texts;
    if (HRESULT hr = ValueTexts(Values, fields.size(), &texts); FAILED(hr)) return hr;
    UndoGroup group(results.get());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SHORT taken = 0;
        HRESULT hr = results->SetRecordColumnIndex(currentIndex_, fields[i], texts[i], &taken);
        if (FAILED(hr)) return hr;
        // A text the column refuses stops here; those written stay written.
        if (taken != 0 && taken != 1) break;
    }
    return S_OK;
}

HRESULT CConnection::CancelUpdate() {
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    for (;;) {
        LONG record = 0, column = 0;
        SHORT left = -1;
        // Undo repeats until it reports -1 left or fails, so every recorded group is taken back,
        // not just the last.
        if (FAILED(results->Undo(&record, &column, &left)) || left == -1) break;
    }
    return S_OK;
}

HRESULT CConnection::IsModifiedRecord(const VARIANT& Fields, const VARIANT& Values, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<IQueryData> results;
    if (HRESULT hr = NeedRecord(&results); FAILED(hr)) return hr;
    std::vector<LONG> fields;
    if (HRESULT hr = ColumnList(results.get(), Fields, &fields); hr != S_OK) return hr;
    std::vector<BSTR> texts;
    if (HRESULT hr = ValueTexts(Values, fields.size(), &texts); FAILED(hr)) return hr;
    // Stops at the first column whose held text differs from the given one. Columns that have no
    // value given are not compared.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR held;
        results->GetRecordColumnIndex(currentIndex_, fields[i], &kind, &held);
        if (held.view() != texts[i].view()) {
            *pfRet = 1;
            break;
        }
    }
    return S_OK;
}

HRESULT CConnection::GetUpdateRecordCount(LONG* InsertNum, LONG* DeleteNum, LONG* UpdateNum) {
    if (!InsertNum || !DeleteNum || !UpdateNum) return E_POINTER;
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    results->GetInsertRecordNum(InsertNum);
    results->GetDeleteRecordNum(DeleteNum);
    results->GetUpdateRecordNum(UpdateNum);
    return S_OK;
}

HRESULT CConnection::get_EditMode(LONG* pVal) {
    if (!pVal) return E_POINTER;
    ComPtr<IQueryData> results;
    HRESULT hr = NeedRecord(&results);
    if (FAILED(hr)) return hr;
    RECORD_KIND kind = RECORD_NORMAL;
    LONG found = 0;
    if (hr = results->GetRecordKind(currentIndex_, &kind, &found); FAILED(hr)) return hr;
    if (!found) return Report(kMsgNoCurrentRecord);
    LONG mode = qorEditNone;
    // The low two bits give the insert or update state, and the delete flag is added on top, so an
    // inserted row that was then deleted gives qorEditAdd plus qorEditDelete.
    switch (kind & 3) {
        case RECORD_INSERT:
            mode = qorEditAdd;
            break;
        case RECORD_UPDATE:
            mode = qorEditInProgress;
            break;
        default:
            break;
    }
    if (kind & RECORD_DELETE) mode += qorEditDelete;
    *pVal = mode;
    return S_OK;
}

HRESULT CConnection::ColumnList(IQueryData* results, const VARIANT& fields,
                                std::vector<LONG>* out) {
    LONG count = 0;
    ColumnCount(results, &count);
    const VARIANT& f = Plain(fields);
    // An omitted optional argument arrives as VT_ERROR, and it names every column, as an empty
    // value does.
    if (f.vt == VT_ERROR || f.vt == VT_EMPTY) {
        for (LONG i = 0; i < count; ++i) out->push_back(i);
        return S_OK;
    }
    std::vector<VARIANT> given;
    if (SAFEARRAY* array = ArrayOf(f)) {
        if (!ArrayElements(array, &given)) return ReportArgument();
    } else {
        // A lone value names one column.
        given.push_back(f);
    }
    for (const VARIANT& v : given) {
        LONG index = 0;
        if (!ToLong(v, &index)) return ReportArgument();
        // With 4 columns, "2" gives [2] while 5 gives kIndexOutOfRange, which callers pass on
        // because it is not S_OK.
        if (index < 0 || index >= count) return kIndexOutOfRange;
        out->push_back(index);
    }
    return S_OK;
}

HRESULT CConnection::GetRows(LONG Rows, const VARIANT& Fields, VARIANT* Array) {
    if (!Array) return E_POINTER;
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    if (bof_ || eof_) return Report(kMsgNoCurrentRecord);
    if (Rows < -1) return ReportArgument();
    std::vector<LONG> fields;
    if (HRESULT hr = ColumnList(results.get(), Fields, &fields); hr != S_OK) return hr;
    // From row 10, Rows 5 fetches until row 15 is in. The target is capped below kMaxLong so the
    // narrowing cast cannot wrap.
    const long long target = Rows == -1 ? -1 : static_cast<long long>(currentIndex_) + Rows;
    HRESULT hr = FetchUntil(static_cast<LONG>(std::min<long long>(target, kMaxLong - 1)));
    if (FAILED(hr)) return hr;
    LONG records = 0;
    results->GetRecordNum(&records);
    if (currentIndex_ < 0 || currentIndex_ >= records) return Report(kMsgNoCurrentRecord);
    // No more rows than the result set now holds from the position on.
    const LONG available = records - currentIndex_;
    // With 40 records held and the position at 30, Rows 25 asks for 10 rows and Rows -1 for all
    // 10.
    const LONG wanted = Rows == -1 ? available : std::min(Rows, available);
    // The cells are written straight into the array, read in place from
    // the result set's records.
    const auto width = static_cast<LONG>(fields.size());
    SafeArrayPtr array = VariantTable(static_cast<ULONG>(width), static_cast<ULONG>(wanted));
    if (!array) return E_OUTOFMEMORY;
    VARIANT* out = nullptr;
    if (FAILED(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&out)))) {
        return E_OUTOFMEMORY;
    }
    LONG read = 0;
    // Each row read moves the position, so afterwards it points just past the last row returned.
    while (read < wanted && !eof_) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG found = 0;
        results->GetRecordKind(currentIndex_, &kind, &found);
        if (!found) {
            // A missing record at or past the end of a finished fetch sets EOF; otherwise reading
            // just stops short.
            if (fetchEnded_ && currentIndex_ >= fetchedCount_) eof_ = true;
            break;
        }
        VARIANT* row = out + static_cast<std::ptrdiff_t>(read) * width;
        for (LONG f = 0; f < width; ++f) {
            const char* text = nullptr;
            results->GetRecordColumnIndexSjis(currentIndex_, fields[f], &kind, &text);
            row[f].vt = VT_BSTR;
            row[f].bstrVal = BSTR(text ? text : "");
        }
        ++currentIndex_;
        // Reaching the end of a finished fetch sets EOF, as a Move past the end does.
        if (fetchEnded_ && currentIndex_ >= fetchedCount_) eof_ = true;
        ++read;
    }
    // The data must be unaccessed before the element-wise Get and Put calls below.
    SafeArrayUnaccessData(array.get());
    if (read < wanted) {
        // Fewer rows than the result set promised: the array keeps only those.
        SafeArrayPtr cut = VariantTable(static_cast<ULONG>(width), static_cast<ULONG>(read));
        if (!cut) return E_OUTOFMEMORY;
        for (LONG r = 0; r < read; ++r) {
            for (LONG f = 0; f < width; ++f) {
                // The first index is the field and the second the row, so each row of the result
                // is a column of the array.
                LONG at[2] = {f, r};
                VARIANT cell;
                SafeArrayGetElement(array.get(), at, &cell);
                SafeArrayPutElement(cut.get(), at, &cell);
            }
        }
        array = std::move(cut);
    }
    GiveArray(std::move(array), VT_VARIANT, Array);
    Touch();
    return S_OK;
}

// -- column facts --

HRESULT CConnection::get_ColumnNum(LONG* pVal) {
    if (!pVal) return E_POINTER;
    // Unlike the other column facts, no result set gives 0 and success here.
    return ColumnCount(Results().get(), pVal);
}

HRESULT CConnection::ColumnFacts(LONG index, ColumnFact fact, VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    ComPtr<IQueryData> results = Results();
    if (!results) return Report(kMsgEmptyResult);
    LONG count = 0;
    ColumnCount(results.get(), &count);
    // -1 asks for every column; anything below that or past the last column is refused.
    if (index < -1 || index >= count) return Report(kMsgBadArgument);
    if (index >= 0) {
        VariantClear(pVal);
        // fact is a member pointer, so one routine serves every kind of column fact.
        return (this->*fact)(results.get(), index, pVal);
    }
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count)));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count; ++i) {
        VARIANT value;
        HRESULT hr = (this->*fact)(results.get(), i, &value);
        // A failure on any column discards the array built so far.
        if (FAILED(hr)) return hr;
        SafeArrayPutElement(array.get(), &i, &value);
    }
    GiveArray(std::move(array), VT_VARIANT, pVal);
    return S_OK;
}

HRESULT CConnection::NameOf(IQueryData* results, LONG i, VARIANT* out) {
    BSTR item;
    // The text is written out even when the call fails; the caller gets the failure code as well.
    HRESULT hr = results->GetColumnItem(i, &item);
    *out = TextVariant(item.view());
    return hr;
}

HRESULT CConnection::TypeOf(IQueryData* results, LONG i, VARIANT* out) {
    DATA_TYPE type = TYPE_SBCS;
    HRESULT hr = results->GetColumnDataType(i, &type);
    // The PostgreSQL ODBC driver reports national text for every text
    // column; pages treat it as plain text.
    if (type == TYPE_DBCS && PostgresOverOdbc()) type = TYPE_SBCS;
    *out = ShortVariant(static_cast<SHORT>(type));
    return hr;
}

HRESULT CConnection::LengthOf(IQueryData* results, LONG i, VARIANT* out) {
    LONG length = 0;
    HRESULT hr = results->GetColumnLength(i, &length);
    *out = ShortVariant(static_cast<SHORT>(length));
    return hr;
}

HRESULT CConnection::TableOf(IQueryData* results, LONG i, VARIANT* out) {
    BSTR table;
    HRESULT hr = results->GetTableName(i, &table);
    *out = TextVariant(table.view());
    return hr;
}

HRESULT CConnection::TypeNameOf(IQueryData* results, LONG i, VARIANT* out) {
    SHORT type = 0;
    HRESULT hr = results->GetColumnType(i, &type);
    if (FAILED(hr)) return hr;
    BSTR name;
    // The data object turns the column's type code into its name.
    hr = data_->GetTypeName(type, &name);
    *out = TextVariant(name.view());
    return hr;
}

HRESULT CConnection::get_ColumnName(LONG lIndex, VARIANT* pVal) {
    // Each column-fact property passes its reader to ColumnFacts, which handles index -1 and the
    // range check.
    return ColumnFacts(lIndex, &CConnection::NameOf, pVal);
}
HRESULT CConnection::get_ColumnType(LONG lIndex, VARIANT* pVal) {
    return ColumnFacts(lIndex, &CConnection::TypeOf, pVal);
}
HRESULT CConnection::get_ColumnLength(LONG lIndex, VARIANT* pVal) {
    return ColumnFacts(lIndex, &CConnection::LengthOf, pVal);
}
HRESULT CConnection::get_tablename(LONG lIndex, VARIANT* pVal) {
    return ColumnFacts(lIndex, &CConnection::TableOf, pVal);
}
HRESULT CConnection::get_ColumnTypeName(LONG lIndex, VARIANT* pVal) {
    return ColumnFacts(lIndex, &CConnection::TypeNameOf, pVal);
}

}  // namespace web::runtime
