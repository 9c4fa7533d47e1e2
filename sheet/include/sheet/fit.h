#pragma once
// Column widths fitted to the heading, to the column's declared length or to
// the values of the records, measured in the font selected into a drawing
// context. The control chooses the font, repaints and keeps its window
// responsive; these compute and set the widths.
#include <functional>
#include <string_view>

#include "com/unknown.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "sheet/cellsize.h"

class CDC;

namespace sheet {

// Fitting to the values measures at most this many records when the policy
// fits (the count growing, the policy being set).
inline constexpr int kFitRecordLimit = 30;
// Pixels added to a heading (and a mark) and to a value.
inline constexpr int kHeaderPadding = 6;
inline constexpr int kMarkWidth = 16;
inline constexpr int kValuePadding = 4;

// SQL modes that mark columns in the heading.
inline constexpr SHORT kModeKeyDelete = 2;
inline constexpr SHORT kModeKeyUpdate = 4;
inline constexpr SHORT kModeBulkUpdate = 5;

// AdjustColumnWidthType: 1 fits to the values; 0 and any other value fit to
// the definition.
enum class FitPolicy { Definition, Values };
FitPolicy FitPolicyOf(int adjustColumnWidthType);

// The data object's current result set; null without one.
ComPtr<IQueryData> CurrentResult(IVantorData* data);

// The text up to its first line break (CR or LF).
std::string_view FirstLine(std::string_view text);
// The average character width times 7/5, and the width of "0".
int CharWidth(CDC& dc);
int DigitWidth(CDC& dc);
// The column carries a key mark (modes 2 and 4) or a pen mark (mode 5).
bool IsColumnMarked(IQueryData* result, SHORT sqlMode, LONG column);

// The room for the widest column: the client width less the row header band
// and a vertical scroll bar. The definition fit takes 0 (no limit) when
// there is no room; the value fit takes it as it is.
int DefinitionLimit(int clientWidth, int rowGuideWidth);
int ValueLimit(int clientWidth, int rowGuideWidth);

// Each fit stops at the first call the result set refuses and answers its
// result; columns and records outside the result set are left alone.
//
// Columns first..first+n-1 to their headings, in the header focus font.
HRESULT FitColumnsToHeader(CSsCellSize& sizes, CDC& dc, IQueryData* result, SHORT sqlMode,
                           int first, int n);
// Columns to their declared lengths in the cell font: digits for numeric
// columns, characters for the others, at most `limit` when it is above 0. A
// length of 0 or less leaves the width. *changed tells whether a width
// changed.
HRESULT FitColumnsToDefinition(CSsCellSize& sizes, CDC& dc, IVantorData* data, int first, int n,
                               bool keepWider, int limit, bool* changed = nullptr);
// One column to the first lines of the values of records firstRow..+n-1 in
// the cell font, each at most `limit`; the heading when no value has text.
// afterValue runs after each measured value. *changed tells whether the
// width changed.
HRESULT FitColumnToData(CSsCellSize& sizes, CDC& dc, IQueryData* result, int column, int firstRow,
                        int n, bool keepWider, int limit, bool* changed = nullptr,
                        const std::function<void()>& afterValue = {});
// Every column to at most kFitRecordLimit records from firstRow.
HRESULT FitColumnsToData(CSsCellSize& sizes, CDC& dc, IQueryData* result, int firstRow, int n,
                         bool keepWider, int limit, bool* changed = nullptr);

}  // namespace sheet
