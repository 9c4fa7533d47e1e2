/*
 * Loads, saves and passes to the query designer control four option records: CNECData, the
 * CODBCData timeouts, the COracleData date formats and join settings, and the CResultScreenData
 * record-screen values. Load reads each value from the record's section with its own default, and
 * Save writes the same keys back. ApplyToControl pushes values through detail::Put, and
 * ReadFromControl pulls them back through detail::Get, which leaves a member unchanged when the
 * property read fails.
 */
#include "app/settings/options.h"

namespace app {

using detail::Get;
using detail::Put;

void CNECData::Load() {
    // Each of the three values defaults to 1 when its key is missing.
    optimizeNum_ = GetProfileInt("OptimizeNum", 1);
    showExplain_ = GetProfileInt("ShowExplain", 1);
    sortDbTree_ = GetProfileInt("SortDbTree", 1);
}

void CNECData::Save() const {
    WriteProfileInt("OptimizeNum", optimizeNum_);
    WriteProfileInt("ShowExplain", showExplain_);
    WriteProfileInt("SortDbTree", sortDbTree_);
}

void CNECData::ApplyToControl(_DVantor& c) const {
    Put(c, &_DVantor::put_OptimizeNumber, optimizeNum_);
    Put(c, &_DVantor::put_DispExplanation, showExplain_);
    Put(c, &_DVantor::put_SortTree, sortDbTree_);
}

void CODBCData::Load() {
    connectTimeOut = GetProfileInt("ConnectTimeOut", 15);
    queryTimeOut = GetProfileInt("QueryTimeOut", 60);
    updateTimeOut = GetProfileInt("UpdateTimeOut", 60);
}

void CODBCData::Save() const {
    WriteProfileInt("ConnectTimeOut", connectTimeOut);
    WriteProfileInt("QueryTimeOut", queryTimeOut);
    WriteProfileInt("UpdateTimeOut", updateTimeOut);
}

void CODBCData::ApplyToControl(_DVantor& c) const {
    Put(c, &_DVantor::put_ConnectTimeOut, connectTimeOut);
    Put(c, &_DVantor::put_QueryTimeOut, queryTimeOut);
    Put(c, &_DVantor::put_UpdateTimeOut, updateTimeOut);
}

void CODBCData::ReadFromControl(_DVantor& c) {
    Get(c, &_DVantor::get_ConnectTimeOut, connectTimeOut);
    Get(c, &_DVantor::get_QueryTimeOut, queryTimeOut);
    Get(c, &_DVantor::get_UpdateTimeOut, updateTimeOut);
}

namespace {

// These are used only when the profile holds no Format1 value at all.
const char* const kBuiltInDateFormats[] = {"DD/MM/YYYY", "DD/MM/SYY",  "DD/MM",
                                           "MM/YYYY",    "DD-MM-YYYY", "DD-MM-SYY",
                                           "RR/MM/DD",   "YY/MM/DD",   "YYYY/MM/DD"};

std::string FormatName(std::size_t number) {
    return "Format" + std::to_string(number);
}

}  // namespace

void COracleData::Load() {
    dateFormat = GetProfileString("DateFormat", "YYYY/MM/DD");
    dateFormats_.clear();
    // An empty value ends the list: Save writes one after the last entry.
    for (int i = 1; i <= kMaxDateFormats; ++i) {
        // Reads Format1 up to Format{kMaxDateFormats}. For example, if Format1 is "YYYY/MM/DD" and
        // Format2 is empty, the list has one entry and Format3 is never read.
        std::string format = GetProfileString(FormatName(i).c_str(), "");
        if (format.empty()) break;
        dateFormats_.push_back(std::move(format));
    }
    if (dateFormats_.empty())
        dateFormats_.assign(std::begin(kBuiltInDateFormats), std::end(kBuiltInDateFormats));
    synonymType = GetProfileInt("Synonym", 2);
    outerJoinCondition_ = GetProfileInt("OuterJoinCondition", 0);
    useOracleComment_ = GetProfileInt("UseOracleComment", 0);
}

void COracleData::Save() const {
    WriteProfileString("DateFormat", dateFormat);
    for (std::size_t i = 0; i < dateFormats_.size(); ++i) {
        WriteProfileString(FormatName(i + 1).c_str(), dateFormats_[i]);
    }
    // Blanks Format(n+1) so that entries left over from a longer earlier list are not read back.
    // For example, saving two formats over five writes Format3 as empty, and Load stops there.
    if (dateFormats_.size() <= static_cast<std::size_t>(kMaxDateFormats)) {
        WriteProfileString(FormatName(dateFormats_.size() + 1).c_str(), "");
    }
    // Kept, so that a synonym type changed at run time survives the exit.
    WriteProfileInt("Synonym", synonymType);
    WriteProfileInt("OuterJoinCondition", outerJoinCondition_);
    WriteProfileInt("UseOracleComment", useOracleComment_);
}

void COracleData::ApplyToControl(_DVantor& c) const {
    Put(c, &_DVantor::put_DateFormat, dateFormat);
    Put(c, &_DVantor::put_SynonymType, synonymType);
    Put(c, &_DVantor::put_OuterJoinCondition, outerJoinCondition_);
    Put(c, &_DVantor::put_DispExplanation, useOracleComment_);
}

void COracleData::ReadFromControl(_DVantor& c) {
    Get(c, &_DVantor::get_DateFormat, dateFormat);
    Get(c, &_DVantor::get_SynonymType, synonymType);
    Get(c, &_DVantor::get_OuterJoinCondition, outerJoinCondition_);
}

// The record screen's values, in profile order, with the control property
// of each.
#define RESULT_SCREEN_FIELDS(X)                              \
    X(columnWidth, "ColumnWidth", 0, SheetColumnWidth)       \
    X(cellDirection, "CellDirection", 4, SheetCursorRule)    \
    X(columnNumber, "ColumnNumber", 0, FormDispColumnNo)     \
    X(columnLength, "ColumnLength", 1, FormDispColumnLength) \
    X(multiLine, "MultiLine", 0, FormDispMultiLine)          \
    X(imeOn, "ImeOn", 1, AutoIME)                            \
    X(copyLastRecord, "CopyLastRecord", 0, CopyPrevRecord)   \
    X(checkNull, "CheckNULL", 1, CheckNull)

// One list drives all four methods, so a field added to RESULT_SCREEN_FIELDS is loaded, saved,
// applied and read back from a single line. Its prop must name a control property that has both
// put_ and get_.
void CResultScreenData::Load() {
#define X(member, name, def, prop) member = GetProfileInt(name, def);
    RESULT_SCREEN_FIELDS(X)
#undef X
}

void CResultScreenData::Save() const {
#define X(member, name, def, prop) WriteProfileInt(name, member);
    RESULT_SCREEN_FIELDS(X)
#undef X
}

void CResultScreenData::ApplyToControl(_DVantor& c) const {
#define X(member, name, def, prop) Put(c, &_DVantor::put_##prop, member);
    RESULT_SCREEN_FIELDS(X)
#undef X
}

void CResultScreenData::ReadFromControl(_DVantor& c) {
#define X(member, name, def, prop) Get(c, &_DVantor::get_##prop, member);
    RESULT_SCREEN_FIELDS(X)
#undef X
}

}  // namespace app
