#pragma once
// The conditions of setting items as WHERE tokens, HAVING terms, and the
// fixed conditions of the security policy.
#include <string>
#include <string_view>
#include <vector>

#include "sql/snapshot.h"
#include "sql/texts.h"

namespace sql {

struct Build;

// The operator words of condition codes 0 to 17; false for other codes
// (text untouched).
bool GetOperatorText(std::string& out, SHORT code);
// n tokens "(" (opening) or ")".
void AppendParentheses(std::vector<std::string>& tokens, LONG n, bool opening);

// What the condition builder reads of a setting item.
struct ConditionColumn {
    std::size_t item = 0;  // index of the item in the command
    DATA_TYPE dataType = TYPE_UNKNOWN;
    std::string ownerName;
    std::string columnItem;
    const std::vector<Condition>* conditions = nullptr;  // none when null
    const Setting* setting = nullptr;                    // may be missing
};
ConditionColumn ConditionColumnOf(const Command& command, std::size_t item);

// The conditions of one setting item, appended to the statement's WHERE
// tokens: columnText is the item's expression in front of every operator,
// hasTokens whether the statement's list held tokens already, aliases the
// statement's alias map, variableCount the running variable ordinal of the
// statement (read and advanced), markerForm set for the marker form
// (variables stay markers). Each condition's text is recorded as its last
// condition.
void BuildConditionTokens(Build& b, const ConditionColumn& column, const std::string& columnText,
                          bool hasTokens, bool resolveReferences, const AliasMap& aliases,
                          LONG& variableCount, std::vector<std::string>& tokens, bool markerForm);

// A HAVING term: the group function over item, with the setting's group
// operator and parameter. False when there is no term.
bool BuildHavingTerm(std::string& out, const Setting* setting, SHORT groupFunction,
                     const std::string& item);

// The security policy's fixed conditions of a table, as tokens; prefix is
// the table's alias (or empty).
void AppendAliasConditions(Build& b, const std::string& owner, const std::string& table,
                           const std::string& prefix, std::vector<std::string>& tokens);

}  // namespace sql
