#pragma once
// Column records written by hand from their stored layout, for the tests of
// columns and of the tables that hold them.
#include <string>

#include "dbcommon/enums.h"
#include "testsupport/testing.h"

namespace coretest {

// A column setting with Sort 1 and GroupItem "g", everything else zero or null.
inline std::string SettingRecord() {
    return I16(0) + I16(1) + I16(0) + I16(0) + I16(0) + Str(nullptr) + I32(0) + I16(0) + I32(0) +
           I32(0) + Str("g") + I16(0) + I16(0) + Str(nullptr);
}

// A condition with Variable set, as stored at the version.
inline std::string ConditionRecord(SHORT version, ULONG variableId = 9) {
    std::string r = I16(0) + I16(0) + I16(0) + I16(6) + Str("v") + I32(0) + I32(1);
    if (version >= 0x0602) r += I32(variableId);
    if (version >= 0x0700) r += I32(0);  // its select values
    if (version >= 0x0800) r += I32(CONDITION_NORMAL) + I32(0);
    if (version >= 0x0901) r += Str("");
    return r;
}

inline std::string SelectValueRecord() {
    return Str("text") + Str("value") + I32(1);
}

// Items 1 to 17 of the column record: ID 7, owner "O", table "T", name
// "COL", the explanation given, item "Item", Display 0, Type 2, DataType 3,
// Length 10, Scale 2, Null 1, DispLength 8, UpdateKey 1, UpdateOperator 3,
// UpdateValue "u", IME 4.
inline std::string HeadItems(const char* explanation = "Expl") {
    return I32(7) + Str("O") + Str("T") + Str("COL") + Str(explanation) + Str("Item") + I32(0) +
           I16(2) + I32(3) + I32(10) + I16(2) + I16(1) + I32(8) + I32(1) + I16(3) + Str("u") +
           I16(4);
}

// The whole record with the items the version holds: the setting, one
// condition, one select value, input rules 2/3/-5/50, default "d", dynamic
// command "dc", width 120, digit grouping 1.
inline std::string ColumnRecord(SHORT version, const char* explanation = "Expl") {
    std::string r = HeadItems(explanation) + SettingRecord() + I32(1) + ConditionRecord(version);
    if (version >= 0x0700) r += I32(1) + SelectValueRecord();
    if (version >= 0x0800) r += I32(2) + I32(3) + I32(-5) + I32(50) + Str("d");
    if (version >= 0x0901) r += Str("dc") + I16(120);
    if (version >= 0x1002) r += I32(1);
    return r;
}

}  // namespace coretest
