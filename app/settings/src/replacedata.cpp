/*
 * Keeps three search switches (case, full/half width, direction) and two text histories, search
 * and replace, and moves them to and from the profile through GetProfileInt, GetProfileString and
 * their write counterparts. Each history is kept newest first. It is stored as numbered values
 * whose names come from a printf format, and the list ends at the first empty value. Add keeps a
 * history free of duplicates and no longer than kMaxHistory. Load and Save handle the switches
 * first and then both histories, using the same value names.
 */
#include "app/settings/replacedata.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Builds a value name from the format and number, e.g. "Search%u" with 3 gives "Search3"; a result
// longer than the 32-byte buffer is cut short.
std::string ValueName(const char* format, std::size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, format, static_cast<unsigned>(number));
    return name;
}

}  // namespace

// Removes an equal older entry before inserting at the front, so ["b","a"] plus "a" gives
// ["a","b"] rather than a duplicate; the oldest entries beyond kMaxHistory are then dropped.
void CReplaceData::Add(std::vector<std::string>& history, const std::string& text) {
    const auto older = std::find(history.begin(), history.end(), text);
    if (older != history.end()) history.erase(older);
    history.insert(history.begin(), text);
    if (history.size() > kMaxHistory) history.resize(kMaxHistory);
}

void CReplaceData::LoadHistory(const char* format, std::vector<std::string>& history) {
    history.clear();
    // Names are numbered from 1, and at most kMaxHistory are read even if more values are stored.
    for (std::size_t n = 1; n <= kMaxHistory; ++n) {
        std::string value = GetProfileString(ValueName(format, n).c_str(), "");
        // An empty value ends the list.
        if (value.empty()) break;
        history.push_back(std::move(value));
    }
}

void CReplaceData::SaveHistory(const char* format, const std::vector<std::string>& history) const {
    // A full list gets no empty terminator, because LoadHistory stops at kMaxHistory in any case.
    for (std::size_t n = 1; n <= history.size(); ++n)
        WriteProfileString(ValueName(format, n).c_str(), history[n - 1]);
    // A shorter list than before ends at an empty value.
    if (history.size() < kMaxHistory)
        WriteProfileString(ValueName(format, history.size() + 1).c_str(), "");
}

void CReplaceData::Load() {
    // Any positive stored value counts as TRUE, while zero, negative or missing counts as FALSE.
    case_ = GetProfileInt("Case", 0) > 0 ? TRUE : FALSE;
    fullHalf_ = GetProfileInt("FullHalf", 0) > 0 ? TRUE : FALSE;
    // A missing value defaults to 1 and gives columns; only a stored 0 gives rows.
    direction_ = GetProfileInt("Direction", 1) != 0 ? kDirectionColumns : kDirectionRows;
    LoadHistory("Search%u", search_);
    LoadHistory("Replace%u", replace_);
}

void CReplaceData::Save() const {
    WriteProfileInt("Case", case_);
    WriteProfileInt("FullHalf", fullHalf_);
    WriteProfileInt("Direction", direction_);
    SaveHistory("Search%u", search_);
    SaveHistory("Replace%u", replace_);
}

}  // namespace app
