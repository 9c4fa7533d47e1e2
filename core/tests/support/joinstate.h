#pragma once
// The join groups and outer joins of a command as one line of text.
#include <string>

#include "core/commandinfo.h"

namespace coretest {

// "[0.1 1.2] - [2.4]" for the groups (an empty slot is "-"), then
// " | 0.1-1.2:1" for each outer join.
inline std::string JoinState(ICommandInfo* cmd) {
    std::string s;
    LONG slots = 0;
    cmd->GetJoinKindNum(&slots);
    for (LONG g = 0; g < slots; ++g) {
        if (g) s += " ";
        LONG n = 0;
        cmd->GetJoinNum(g, &n);
        if (n == 0) {
            s += "-";
            continue;
        }
        s += "[";
        for (LONG i = 0; i < n; ++i) {
            LONG t = -9, c = -9;
            BSTR name;
            DATA_TYPE type = TYPE_UNKNOWN;
            cmd->GetJoinInfo(g, i, &t, &c, &name, &type);
            if (i) s += " ";
            s += std::to_string(t) + "." + std::to_string(c);
        }
        s += "]";
    }
    LONG outers = 0;
    cmd->GetOuterJoinNum(&outers);
    for (LONG i = 0; i < outers; ++i) {
        LONG t1, c1, t2, c2, ok = 0;
        OUTERJOIN_KIND kind;
        cmd->GetOuterJoinInfo(i, &t1, &c1, &t2, &c2, &kind, &ok);
        s += " | " + std::to_string(t1) + "." + std::to_string(c1) + "-" + std::to_string(t2) +
             "." + std::to_string(c2) + ":" + std::to_string(kind);
    }
    return s;
}

}  // namespace coretest
