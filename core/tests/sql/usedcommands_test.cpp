// The one walk over the commands a command uses: its order, its path guard
// under both cycle rules, commands reached twice, and the ways it ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/usedcommands.h"

namespace {

using Uses = std::map<std::string, std::vector<std::string>>;

// kEnds stops the walk at a command already on the current path, while kPassed skips it. With the
// second field false, a command is walked once for each way that reaches it, so the every-way
// diamond walks D twice. A command on the current path is still not re-entered.
constexpr UsedCommandRules kCycleEnds{UsedCommandCycle::kEnds, true};
constexpr UsedCommandRules kCyclePassed{UsedCommandCycle::kPassed, true};
constexpr UsedCommandRules kEveryWay{UsedCommandCycle::kPassed, false};

TEST(UsedCommands, WalksDepthFirstAndGuardsItsPath) {
    struct Case {
        const char* what;
        Uses file;  // each command with the commands it uses; "*" is a finding
        UsedCommandRules rules;
        const char* doneEnds;  // done answers false for this command
        bool ended;
        std::string order;  // commands in the order their walk was done
    } cases[] = {
        {"chain", {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}}, kCycleEnds, "", false, "CBA"},
        {"missing commands are passed over",
         {{"A", {"X", "B"}}, {"B", {"Y"}}},
         kCycleEnds,
         "",
         false,
         "BA"},
        {"cycle of two ends", {{"A", {"B"}}, {"B", {"A"}}}, kCycleEnds, "", true, ""},
        {"cycle of two passed", {{"A", {"B"}}, {"B", {"A"}}}, kCyclePassed, "", false, "BA"},
        {"a command using itself ends", {{"A", {"A"}}}, kCycleEnds, "", true, ""},
        {"a command using itself passed", {{"A", {"A"}}}, kEveryWay, "", false, "A"},
        {"cycle below the start",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {"B"}}},
         kCycleEnds,
         "",
         true,
         ""},
        {"cycle of three passed on every way",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}},
         kEveryWay,
         "",
         false,
         "CBA"},
        // Two ways to one command are no cycle.
        {"diamond once",
         {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}},
         kCycleEnds,
         "",
         false,
         "DBCA"},
        {"diamond on every way",
         {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}},
         kEveryWay,
         "",
         false,
         "DBDCA"},
        {"done ends the walk",
         {{"A", {"B", "C"}}, {"B", {}}, {"C", {}}},
         kEveryWay,
         "B",
         true,
         "B"},
        {"a finding ends the walk",
         {{"A", {"B", "C"}}, {"B", {"*"}}, {"C", {}}},
         kCyclePassed,
         "",
         true,
         ""},
        {"a finding after a done command",
         {{"A", {"B", "C"}}, {"B", {}}, {"C", {"*"}}},
         kCycleEnds,
         "",
         true,
         "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string order;
        // Plays the command file. Each used name the file knows is handed to next, and a false
        // from next is returned at once so that an ended walk stops here too. A name missing from
        // the file is skipped, and "*" returns false as a finding.
        auto uses = [&](const std::string& name, auto next) {
            for (const std::string& used : c.file.at(name)) {
                if (used == "*") return false;
                if (c.file.count(used) && !next(used)) return false;
            }
            return true;
        };
        // Records each command whose walk is done, in order. Returning false for doneEnds ends the
        // whole walk, so in the done-ends case C is never reached.
        auto done = [&](const std::string& name) {
            order += name;
            return name != c.doneEnds;
        };
        // Starts at A, with each name as its own key. ended is true when a cycle under kEnds, a
        // finding or done stopped the walk.
        const bool ended = WalkUsedCommands(
            std::string("A"), c.rules, [](const std::string& name) { return name; }, uses, done);
        EXPECT_EQ(ended, c.ended);
        // A command is done only after every command it uses, so a chain where A uses B and B uses
        // C gives CBA, and an ended walk leaves A undone.
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
