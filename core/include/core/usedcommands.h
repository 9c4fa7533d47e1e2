#pragma once
// The one walk over the commands a command uses (its command tables and the
// commands named by its sub-query conditions), depth first, whatever form the
// commands take: snapshots for the statement checks, command objects for the
// data object, the command's history and the designer's variable forms. The
// walk keeps the path of the commands under way, so that commands that lead
// back to one another end it or are passed over, never walked without end.
#include <algorithm>
#include <type_traits>
#include <vector>

// What the walk does with a command met again on its own path.
enum class UsedCommandCycle {
    kEnds,    // the walk ends: a cycle is what the caller looks for
    kPassed,  // that command is passed over and the walk goes on
};

struct UsedCommandRules {
    UsedCommandCycle cycle = UsedCommandCycle::kEnds;
    // A command walked to its end without ending the walk is passed over when
    // another way reaches it again (for walks whose answer it cannot change);
    // otherwise it is walked again on every way that reaches it.
    bool once = true;
};

// Walks `start` and, depth first, the commands it uses:
//   key(command)        tells commands apart on the path (an identity or a name);
//   uses(command, next) calls next(used) for each command used, in order, and
//                       answers false as soon as next does (the walk is ending);
//                       it answers false by itself to end the walk (a finding);
//   done(command)       is called once the commands it uses were walked, and
//                       answers false to end the walk.
// Answers true when the walk ended early: by a cycle under kEnds, by uses or
// by done.
template <class Command, class Key, class Uses, class Done>
bool WalkUsedCommands(Command start, UsedCommandRules rules, Key key, Uses uses, Done done) {
    using K = std::decay_t<decltype(key(start))>;
    std::vector<K> path;
    std::vector<K> finished;
    auto walk = [&](auto& self, Command command) -> bool {
        K k = key(command);
        if (std::find(path.begin(), path.end(), k) != path.end())
            return rules.cycle == UsedCommandCycle::kEnds;
        if (rules.once && std::find(finished.begin(), finished.end(), k) != finished.end())
            return false;
        path.push_back(k);
        bool ended = !uses(command, [&](Command used) { return !self(self, used); });
        if (!ended) ended = !done(command);
        path.pop_back();
        if (!ended && rules.once) finished.push_back(std::move(k));
        return ended;
    };
    return walk(walk, start);
}

// The walk for callers with nothing to do once a command's uses were walked.
template <class Command, class Key, class Uses>
bool WalkUsedCommands(Command start, UsedCommandRules rules, Key key, Uses uses) {
    return WalkUsedCommands(start, rules, key, uses, [](Command) { return true; });
}
