#pragma once
// What the result set asks of a value typed into a cell: numbers read the
// same on every machine, the input rules of a column with their messages,
// and the menu texts of undo and redo.
#include <optional>
#include <string>
#include <string_view>

#include "dbcommon/enums.h"

namespace result {

// The whole text is one decimal number: blanks before it, a sign, digits
// with at most one point and an optional exponent. inf, nan and hexadecimal
// forms are not numbers here (such a text would reach SQL bare).
bool IsDecimalNumber(std::string_view text);
// The number at the start of a text, for sorting: 0 when the text starts
// with none; beyond the range of a double, the largest double of its sign.
double LeadingNumber(std::string_view text);

// The message of a column's input rule for a value (the text of a string
// column, a typed number of an integer or decimal column; select lists are
// the result set's own check), or nothing when the value passes.
std::optional<std::string> RuleMessage(INPUT_DATA_KIND kind, INPUT_DATA_RULE rule, LONG min,
                                       LONG max, std::string_view text);

// The message refusing a value that holds a NUL character, or nothing when
// it holds none.
std::optional<std::string> NulMessage(std::string_view text);

// The message of a select-list value that is not in the list.
std::string NotInListMessage(std::string_view value);

}  // namespace result
