/*
 * Computes column widths for the sheet from a query result, fitting them to the headings, to the
 * declared column lengths, or to the measured values of a range of records. Each fit reads the
 * result through IQueryData, measures text with the given device context and writes widths into a
 * CSsCellSize. keepWider lets a wider existing size win, a positive limit caps a width, and the
 * optional changed flag reports whether any width moved. Painting also uses CurrentResult and
 * IsColumnMarked to get the result and decide on the heading mark.
 */
#include "sheet/fit.h"

#include <algorithm>

#include "ui/dc.h"
#include "ui/system.h"

namespace sheet {

// Only 1 selects fitting to values; every other number selects the definition.
FitPolicy FitPolicyOf(int adjustColumnWidthType) {
    return adjustColumnWidthType == 1 ? FitPolicy::Values : FitPolicy::Definition;
}

ComPtr<IQueryData> CurrentResult(IVantorData* data) {
    ComPtr<IQueryData> result;
    if (!data) return result;
    ComPtr<IDispatch> dispatch;
    // Returns an empty pointer when data is null, when the call fails or yields no object, or when
    // the object does not expose IQueryData.
    if (FAILED(data->GetQueryData(dispatch.put())) || !dispatch) return result;
    dispatch->QueryInterface(IQueryData::kIid, result.put_void());
    return result;
}

std::string_view FirstLine(std::string_view text) {
    // With no line break, find_first_of gives npos and the min turns it into the whole text. For
    // example, "ab\r\ncd" gives "ab".
    return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

int CharWidth(CDC& dc) {
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The average width is scaled by 7/5 in integer arithmetic, so 5 becomes 7.
    return tm.tmAveCharWidth * 7 / 5;
}

int DigitWidth(CDC& dc) {
    return dc.GetTextExtent("0").cx;
}

bool IsColumnMarked(IQueryData* result, SHORT sqlMode, LONG column) {
    // In the key modes a column is marked when its update key is nonzero, and in bulk update when
    // its operation is nonzero. Other modes never mark a column.
    if (sqlMode == kModeKeyDelete || sqlMode == kModeKeyUpdate) {
        LONG key = 0, ok = 0;
        return SUCCEEDED(result->GetColumnUpdateKey(column, &key, &ok)) && key != 0;
    }
    if (sqlMode == kModeBulkUpdate) {
        SHORT op = 0;
        BSTR value;
        LONG ok = 0;
        return SUCCEEDED(result->GetColumnUpdateValue(column, &op, &value, &ok)) && op != 0;
    }
    return false;
}

int DefinitionLimit(int clientWidth, int rowGuideWidth) {
    // The same limit as for values, but never negative.
    return std::max(ValueLimit(clientWidth, rowGuideWidth), 0);
}

int ValueLimit(int clientWidth, int rowGuideWidth) {
    // The client width less the row guide and a vertical scroll bar, computed in 64 bits before
    // clamping so the subtraction cannot overflow int.
    return ClampPixels(static_cast<long long>(clientWidth) - rowGuideWidth -
                       GetSystemMetrics(SM_CXVSCROLL));
}

namespace {
LONG ColumnCount(IQueryData* result) {
    LONG n = 0;
    return SUCCEEDED(result->GetColumnNum(&n)) ? n : 0;
}

// The columns of first..first+n-1 that the result set has.
std::pair<int, int> Columns(IQueryData* result, int first, int n) {
    // Computed in 64 bits so first + n cannot overflow. For example, first 3 and n 10 against 8
    // columns gives [3, 8). A negative first starts at 0.
    const long long end =
        std::min<long long>(static_cast<long long>(first) + n, ColumnCount(result));
    return {std::max(first, 0), static_cast<int>(end)};
}

int Measure(CDC& dc, std::string_view text) {
    // Empty text is 0 without asking the device context.
    return text.empty() ? 0 : dc.GetTextExtent(text).cx;
}
}  // namespace

HRESULT FitColumnsToHeader(CSsCellSize& sizes, CDC& dc, IQueryData* result, SHORT sqlMode,
                           int first, int n) {
    if (!result) return S_FALSE;
    const auto [from, to] = Columns(result, first, n);
    for (int i = from; i < to; ++i) {
        BSTR heading;
        // A failing heading stops the loop, and the columns before it keep their new widths.
        if (HRESULT hr = result->GetColumnItem(i, &heading); FAILED(hr)) return hr;
        const int mark = IsColumnMarked(result, sqlMode, i) ? kMarkWidth : 0;
        sizes.SetSize(i, Measure(dc, heading.view()) + mark + kHeaderPadding);
    }
    return S_OK;
}

HRESULT FitColumnsToDefinition(CSsCellSize& sizes, CDC& dc, IVantorData* data, int first, int n,
                               bool keepWider, int limit, bool* changed) {
    if (changed) *changed = false;
    ComPtr<IQueryData> result = CurrentResult(data);
    if (!result) return S_FALSE;
    const int c = CharWidth(dc);
    const int d = DigitWidth(dc);
    const auto [from, to] = Columns(result.get(), first, n);
    for (int i = from; i < to; ++i) {
        LONG length = 0;
        SHORT type = 0;
        DATA_TYPE kind = TYPE_UNKNOWN;
        if (HRESULT hr = result->GetColumnLength(i, &length); FAILED(hr)) return hr;
        if (HRESULT hr = result->GetColumnType(i, &type); FAILED(hr)) return hr;
        if (HRESULT hr = data->GetDataType(type, &kind); FAILED(hr)) return hr;
        // A column without a declared length keeps its width rather than
        // being hidden.
        if (length <= 0) continue;
        // Numeric columns use the digit width and the rest use the adjusted character width. For
        // example, length 10 with a digit width of 8 gives 80.
        long long w = static_cast<long long>(length) * (kind == TYPE_NUM ? d : c);
        if (limit > 0 && w > limit) w = limit;
        const int before = sizes.GetSize(i);
        // With keepWider, a wider current size stays: before 120 and w 80 keep 120. Without it, w
        // wins. The result is capped at kMaxCellSize.
        const long long w0 = keepWider ? before : 0;
        sizes.SetSize(i, static_cast<int>(std::min<long long>(std::max(w0, w), kMaxCellSize)));
        if (changed && sizes.GetSize(i) != before) *changed = true;
    }
    return S_OK;
}

HRESULT FitColumnToData(CSsCellSize& sizes, CDC& dc, IQueryData* result, int column, int firstRow,
                        int n, bool keepWider, int limit, bool* changed,
                        const std::function<void()>& afterValue) {
    if (changed) *changed = false;
    // A missing result or a column outside the result's columns gives S_FALSE with nothing
    // changed.
    if (!result || column < 0 || column >= ColumnCount(result)) return S_FALSE;
    LONG records = 0;
    if (HRESULT hr = result->GetRecordNum(&records); FAILED(hr)) return hr;
    const int before = sizes.GetSize(column);
    int w0 = keepWider ? before : 0;
    // The end is capped at the record count and computed in 64 bits. A negative firstRow starts at
    // 0.
    const long long end = std::min<long long>(static_cast<long long>(firstRow) + n, records);
    for (long long r = std::max(firstRow, 0); r < end; ++r) {
        BSTR value;
        RECORD_KIND kind = RECORD_NORMAL;
        if (HRESULT hr = result->GetRecordColumnIndex(static_cast<LONG>(r), column, &kind, &value);
            FAILED(hr)) {
            return hr;
        }
        // Empty values are neither measured nor passed to afterValue.
        if (value.view().empty()) continue;
        // Only the first line of a value counts. Padding is added before the limit, so the limit
        // bounds the padded width.
        const int w = std::min(Measure(dc, FirstLine(value.view())) + kValuePadding, limit);
        w0 = std::max(w0, w);
        if (afterValue) afterValue();
    }
    // This case is reached when no value or kept size exceeded the padding, for example when every
    // record was empty and keepWider was off.
    if (w0 <= kValuePadding) {
        // No value to measure: the heading decides.
        BSTR heading;
        if (HRESULT hr = result->GetColumnItem(column, &heading); FAILED(hr)) return hr;
        w0 = Measure(dc, heading.view()) + kValuePadding;
    }
    sizes.SetSize(column, w0);
    if (changed) *changed = sizes.GetSize(column) != before;
    return S_OK;
}

HRESULT FitColumnsToData(CSsCellSize& sizes, CDC& dc, IQueryData* result, int firstRow, int n,
                         bool keepWider, int limit, bool* changed) {
    if (changed) *changed = false;
    if (!result) return S_FALSE;
    // At most kFitRecordLimit records are measured per column.
    n = std::min(n, kFitRecordLimit);
    const LONG columns = ColumnCount(result);
    for (int c = 0; c < columns; ++c) {
        bool one = false;
        // Columns are fitted one by one. The first failure stops the loop, and the earlier columns
        // keep their new widths.
        if (HRESULT hr = FitColumnToData(sizes, dc, result, c, firstRow, n, keepWider, limit, &one);
            FAILED(hr)) {
            return hr;
        }
        if (changed && one) *changed = true;
    }
    return S_OK;
}

}  // namespace sheet
