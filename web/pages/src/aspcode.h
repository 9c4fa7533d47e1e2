#pragma once
// The VBScript shapes that several ASP generators write: the declaration
// lists, the command object's creation and release, the error tests and
// the literals of document texts. Each lives here once, so that the ASP and
// the ASP.NET forms of every page stay alike.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/pagegen.h"

namespace webpages::asp {

inline constexpr const char* kCrLf = "\r\n";

// Row and column variables of a result page, in the order pages declare them.
inline constexpr const char* kRowVariables[] = {
    " Dim j\n",
    " Dim Value\n",
    " Dim ValueArray\n",
    " Dim ColumnItem\n",
    " Dim ColumnItemArray\n",
    " Dim dim_qorPageTop\n",
    " Dim dim_qorRecNum\n",
    " Dim dim_qorNoOfPage\n",
    " Dim dim_qorPageEnd\n",
    " Dim dimPageNum\n",
    " Dim dimMod\n",
    " Dim dim_qorEnabledPerv\n",
    " Dim dim_qorEnabledNext\n",
    " Dim ColNum\n",
    " Dim CurCol\n",
};
inline constexpr const char* kLogonVariables[] = {
    " Dim strConnection\r\n",
    " Dim qorDataSource\r\n",
    " Dim qorUser\r\n",
    " Dim qorPass\r\n",
};
inline constexpr const char* kCounterVariables[] = {" Dim hr\n", " Dim i\n"};
inline constexpr const char* kNecVariables[] = {
    "Dim qorAccount\r\n",     "Dim qorConnectionID\r\n", "Dim qorRDBDir\r\n",
    "Dim qorRDBWorkFile\r\n", "Dim qorSchema\r\n",
};
// What an insert page declares: it runs no query.
inline constexpr const char* kInsertVariables[] = {
    "Dim dim_qorPageTop\r\n",
    "Dim dim_qorNoOfPage\r\n",
    "Dim dim_qorRecNum\r\n",
    "dim QORWEB2\r\n",
    "dim strConnection\r\n",
    "dim qorDataSource\r\n",
    "dim qorUser\r\n",
    "dim qorPass\r\n",
    "dim i\r\n",
    "dim hr\r\n",
};
// What a designed variable form declares for the select lists it fetches.
inline constexpr const char* kSelectListVariables[] = {
    "dim QORWEB2\r\n",       "dim selectvalue\r\n", "dim VariableNum\r\n",
    "dim qorDataSource\r\n", "dim qorUser\r\n",     "dim qorPass\r\n",
    "dim strConnection\r\n", "dim i\r\n",           "dim hr\r\n",
};
// What a smartphone page's run-time select list declares.
inline constexpr const char* kFetchVariables[] = {
    "dim QORWEB2\r\n",     "dim qorDataSource\r\n", "dim qorUser\r\n",
    "dim qorPass\r\n",     "dim strConnection\r\n", "dim hr\r\n",
    "dim selectvalue\r\n", "dim VariableNum\r\n",   "dim i\r\n",
};
inline constexpr const char* kSqlServerDatabase = "Dim qorDB4SQLServer\r\n";

template <std::size_t N>
void AppendAll(std::string& out, const char* const (&lines)[N]) {
    for (const char* line : lines) out += line;
}

// Writes each declaration line ("Dim x" or " dim x" with its line end)
// whose name this text has not declared yet, and notes the name.
void Declare(GenContext& ctx, std::string& out, std::string_view line);
template <std::size_t N>
void DeclareAll(GenContext& ctx, std::string& out, const char* const (&lines)[N]) {
    for (const char* line : lines) Declare(ctx, out, line);
}

// The creation of the command object, and "dim QORWEB" with it; ASP.NET
// assigns objects without "set".
std::string CreateCommand(const PageSpec& page);
void AppendCreateCommand(const PageSpec& page, std::string& out);
// The release of the command object, by the same rule.
std::string ReleaseCommand(const PageSpec& page);

// The body of a VBScript string literal holding a document text.
std::string Literal(std::string_view text);
// A run-time text written into HTML, and one written into an address.
std::string HtmlValue(std::string_view expression);
std::string UrlValue(std::string_view expression);
// The expression block of a run-time text written into HTML.
std::string HtmlExpression(std::string_view expression);
// That of ValueArray(index), the current record's value of a column.
std::string ValueArrayAt(long index);
// The hidden field that keeps a column's value as shown, for the edit page
// to compare.
std::string OldValueField(std::string_view realName, long index);
// The input type of a smartphone field for a column's data type: date,
// time and timestamp get the browser's own pickers.
const char* SmartphoneInputType(long dataType);
// The end of a smartphone page whose form stands in its content block.
void AppendSmartphoneFormPageEnd(std::string& out);
// The position a condition map gives a variable; -1 without one.
long MappedPosition(const std::vector<std::pair<long, long>>& map, long id);

}  // namespace webpages::asp
