// Run-time variables in statements: the variable markers of user SQL texts
// and where in such a text a value lands, the entered values and defaults
// that conditions take, and the markers of the marker form.
#include "sql/variables.h"

#include <cctype>

#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/datemarkers.h"

namespace sql::variables {

std::vector<std::size_t> MarkerPositions(std::string_view sql) {
    std::vector<std::size_t> positions;
    for (std::size_t pos = sql.find("[#"); pos != std::string_view::npos;
         pos = sql.find("[#", pos + 2))
        positions.push_back(pos);
    return positions;
}

std::size_t MarkerClose(std::string_view sql, std::size_t pos) {
    std::size_t depth = 0;
    for (std::size_t i = pos + 2; i < sql.size(); ++i) {
        if (sql[i] == '[') {
            ++depth;
        } else if (sql[i] == ']') {
            if (depth == 0) return i;
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string_view MarkerBody(std::string_view sql, std::size_t pos) {
    std::size_t close = MarkerClose(sql, pos);
    std::size_t start = pos + 2;
    return sql.substr(start,
                      close == std::string_view::npos ? std::string_view::npos : close - start);
}

MarkerParts SplitMarker(std::string_view body) {
    MarkerParts parts;
    std::size_t i = 0;
    while (i < body.size()) {
        if (body[i] == '[' && i + 1 < body.size() && body[i + 1] == '!') {
            // A date marker runs to the bracket that closes it.
            std::size_t depth = 0;
            std::size_t j = i;
            for (; j < body.size(); ++j) {
                if (body[j] == '[') {
                    ++depth;
                } else if (body[j] == ']' && --depth == 0) {
                    break;
                }
            }
            std::size_t end = j < body.size() ? j + 1 : body.size();
            parts.dates.append(body.substr(i, end - i));
            i = end;
            continue;
        }
        parts.item += body[i++];
    }
    return parts;
}

namespace {

bool IsTagChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

}  // namespace

void SqlScanner::FeedBare(char c) {
    if (c == '\'') {
        place_ = ValuePlace::StringLiteral;
    } else if (c == '"') {
        place_ = ValuePlace::QuotedName;
        close_ = '"';
    } else if (c == '`' && forms_.backticks) {
        place_ = ValuePlace::QuotedName;
        close_ = '`';
    } else if (c == '[' && forms_.brackets) {
        place_ = ValuePlace::QuotedName;
        close_ = ']';
    } else if (c == '$' && forms_.dollarQuotes && !IsTagChar(last_) && last_ != '$') {
        // "$" after a name or a number is part of it; otherwise a tag may
        // follow up to the next "$".
        inTag_ = true;
        // Not tag_ = "$": GCC 12 misreads that as an overlapping copy
        // (-Wrestrict) in optimised builds.
        tag_.clear();
        tag_.push_back('$');
    } else if (c == '-' && last_ == '-') {
        place_ = ValuePlace::LineComment;
    } else if (c == '*' && last_ == '/') {
        place_ = ValuePlace::BlockComment;
    }
}

void SqlScanner::FeedDollar(char c) {
    dollarEnd_ += c;
    if (dollarEnd_.size() > tag_.size()) dollarEnd_.erase(0, dollarEnd_.size() - tag_.size());
    if (dollarEnd_ == tag_) {
        place_ = ValuePlace::Bare;
        dollarEnd_.clear();
    }
}

void SqlScanner::Feed(std::string_view text) {
    for (char c : text) {
        const ValuePlace before = place_;
        if (inTag_) {
            if (c == '$') {
                inTag_ = false;
                tag_ += '$';
                place_ = ValuePlace::DollarString;
                dollarEnd_.clear();
                last_ = 0;
                continue;
            } else if (IsTagChar(c) &&
                       !(tag_.size() == 1 && std::isdigit(static_cast<unsigned char>(c)))) {
                tag_ += c;
                last_ = c;
                continue;
            } else {
                // A parameter such as $1, or a lone "$": bare text.
                inTag_ = false;
            }
        }
        switch (place_) {
            case ValuePlace::Bare:
                FeedBare(c);
                break;
            case ValuePlace::StringLiteral:
                if (escaped_)
                    escaped_ = false;
                else if (c == '\\' && forms_.backslashEscapes)
                    escaped_ = true;
                else if (c == '\'')
                    place_ = ValuePlace::Bare;
                break;
            case ValuePlace::QuotedName:
                if (c == close_) place_ = ValuePlace::Bare;
                break;
            case ValuePlace::LineComment:
                if (c == '\n' || c == '\r') place_ = ValuePlace::Bare;
                break;
            case ValuePlace::BlockComment:
                if (c == '/' && last_ == '*') place_ = ValuePlace::Bare;
                break;
            case ValuePlace::DollarString:
                FeedDollar(c);
                break;
        }
        // A character that changed the place starts no pair of its own.
        last_ = place_ == before ? c : 0;
    }
}

std::string LineBreaksToBlanks(std::string_view sql) {
    std::string out(sql);
    SqlScanner scanner;
    bool endingComment = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const bool lineBreak = c == '\r' || c == '\n';
        if (lineBreak) {
            // A CR LF pair that ends a comment stays whole: some databases
            // end a comment only at the LF.
            if (scanner.Place() == ValuePlace::LineComment) {
                endingComment = c == '\r';
            } else if (endingComment && c == '\n') {
                endingComment = false;
            } else if (scanner.Place() == ValuePlace::Bare ||
                       scanner.Place() == ValuePlace::BlockComment) {
                out[i] = ' ';
            }
        } else {
            endingComment = false;
        }
        scanner.Feed(std::string_view(&c, 1));
    }
    return out;
}

}  // namespace sql::variables

namespace sql {

namespace {

using variables::ValuePlace;

// An entered value as it may stand where scan has got to; false when it may
// not. Inside quotes the quote character is doubled; bare, only a literal (or
// nothing); in a comment, nothing that ends the comment. What is written must
// leave the text in the place it found it (a bare "-1" after "-" would start
// a comment).
bool PlaceEnteredValue(std::string_view value, variables::SqlScanner scan, std::string* out) {
    const ValuePlace place = scan.Place();
    // Where the text before it leaves a character waiting, no value can be
    // placed soundly.
    if (!scan.Settled()) return false;
    std::string text;
    switch (place) {
        case ValuePlace::Bare:
            if (!value.empty() && !IsBareLiteral(value)) return false;
            text = value;
            break;
        case ValuePlace::StringLiteral:
            text = DoubledQuotes(value);
            break;
        case ValuePlace::QuotedName:
            // "]" cannot be doubled in every database that reads [names].
            if (scan.NameClose() == ']' && value.find(']') != std::string_view::npos) return false;
            text = DoubledChar(value, scan.NameClose());
            break;
        case ValuePlace::DollarString:
            return false;
        case ValuePlace::LineComment:
        case ValuePlace::BlockComment:
            // Not one character may end the comment, even for a moment.
            for (char c : value) {
                scan.Feed(std::string_view(&c, 1));
                if (scan.Place() != place) return false;
            }
            if (!scan.Settled()) return false;
            *out = std::string(value);
            return true;
    }
    // The value must leave the text in its place, with no escape waiting
    // for the text after it.
    scan.Feed(text);
    if (scan.Place() != place || !scan.Settled()) return false;
    *out = std::move(text);
    return true;
}

// The value placed as every reading of the text places it; false when a
// reading refuses it or two readings would need different texts.
bool PlaceUnderEveryReading(std::string_view value,
                            const std::vector<variables::SqlScanner>& readings, std::string* out) {
    std::optional<std::string> agreed;
    for (const variables::SqlScanner& scan : readings) {
        std::string placed;
        if (!PlaceEnteredValue(value, scan, &placed)) return false;
        if (agreed && *agreed != placed) return false;
        if (!agreed) agreed = std::move(placed);
    }
    if (!agreed) return false;
    *out = std::move(*agreed);
    return true;
}

// Writes value at place index of list, first filling it with empty texts.
void StoreAt(std::vector<NullableText>& list, std::size_t index, const NullableText& value) {
    if (list.size() <= index) list.resize(index + 1, NullableText(""));
    list[index] = value;
}

bool IsEmpty(const NullableText& text) {
    return !text || text->empty();
}

std::vector<variables::SqlScanner> ReadingsOf(const Dialect& dialect) {
    std::vector<variables::SqlScanner> readings;
    for (const QuotingForms& forms : dialect.quotingReadings) readings.emplace_back(forms);
    return readings;
}

}  // namespace

namespace variables {

bool PlaceInStringLiteral(const Dialect& dialect, std::string_view value, std::string* out) {
    std::vector<SqlScanner> readings = ReadingsOf(dialect);
    for (SqlScanner& scan : readings) scan.Feed("'");
    return PlaceUnderEveryReading(value, readings, out);
}

bool StaysBare(const Dialect& dialect, std::string_view text) {
    for (SqlScanner& scan : ReadingsOf(dialect)) {
        scan.Feed(text);
        if (scan.Place() != ValuePlace::Bare || !scan.Settled()) return false;
    }
    return true;
}

}  // namespace variables

bool ReplaceVariableMarkers(Build& b, std::string* out) {
    const std::string_view sql = View(b.command.userSql);
    const std::vector<std::size_t> positions = variables::MarkerPositions(sql);
    std::vector<NullableText>& saved = *b.result.savedVariableItems;
    std::string text;
    std::vector<variables::SqlScanner> readings = ReadingsOf(b.dialect);
    const auto feed = [&readings](std::string_view part) {
        for (variables::SqlScanner& scan : readings) scan.Feed(part);
    };
    std::size_t next = 0;  // number of the next marker
    std::size_t i = 0;
    while (next < positions.size()) {
        const std::size_t pos = positions[next];
        const std::string_view before = sql.substr(i, pos - i);
        text.append(before);
        feed(before);
        const std::size_t close = variables::MarkerClose(sql, pos);
        if (close == std::string_view::npos) {
            // An unterminated marker runs to the end and is dropped.
            i = sql.size();
            break;
        }
        // Markers inside this one go with it; each marker keeps its own
        // number, so no value moves to another marker.
        const std::size_t number = next;
        while (next < positions.size() && positions[next] < close) ++next;
        if (number < b.variableItems.size()) {
            const NullableText& value = b.variableItems[number];
            std::string placed;
            if (!PlaceUnderEveryReading(View(value), readings, &placed)) return false;
            text += placed;
            feed(placed);
            StoreAt(saved, number, value);
        }
        i = close + 1;
    }
    if (i < sql.size()) text.append(sql.substr(i));
    *out = std::move(text);
    return true;
}

void AppendVariableMarker(std::string& out, const std::string& item, std::string_view op,
                          const std::string& defaultText) {
    out += "[#" + item;
    out += op;
    const std::string expanded = FormatParameter(defaultText);
    if (!expanded.empty()) out += "[!" + expanded + "]";
    out += "]";
}

void PadVariableItems(Build& b, LONG ordinal) {
    while (static_cast<LONG>(b.variableItems.size()) <= ordinal) b.variableItems.emplace_back("");
}

LONG VariableIdFromOrdinal(const Command& command, LONG ordinal) {
    if (command.kind == ZAN_COM_USER) return ordinal;
    LONG count = 0, found = -1;
    const bool matched = !command.ForEachCondition([&](const Item&, const Condition& c) {
        if (c.variable != 1) return true;
        if (count == ordinal) {
            found = static_cast<LONG>(c.variableId);
            return false;
        }
        ++count;
        return true;
    });
    return matched ? found : count - 1;
}

std::optional<std::size_t> VariablePlace(const Command& command, LONG id) {
    // IDs are handed out from 0; a negative one names no variable.
    if (id < 0) return std::nullopt;
    if (command.IsUserSql()) {
        const std::size_t markers = variables::MarkerPositions(View(command.userSql)).size();
        if (static_cast<std::size_t>(id) >= markers) return std::nullopt;
        return static_cast<std::size_t>(id);
    }
    std::size_t ordinal = 0;
    std::optional<std::size_t> place;
    command.ForEachCondition([&](const Item&, const Condition& c) {
        if (c.variable == 0) return true;
        if (c.variableId == static_cast<ULONG>(id)) {
            place = ordinal;
            return false;
        }
        ++ordinal;
        return true;
    });
    return place;
}

bool VariableValueText(Build& b, std::string& out, LONG ordinal, const std::string& defaultText,
                       bool useDefault, bool* entered) {
    if (entered) *entered = false;
    if (ordinal < 0) return false;
    PadVariableItems(b, ordinal);
    const NullableText value = b.variableItems[static_cast<std::size_t>(ordinal)];
    b.result.savedVariableItems->push_back(value);
    if (!IsEmpty(value)) {
        out = *value;
        if (entered) *entered = true;
        return true;
    }
    if (!defaultText.empty() && useDefault) {
        out = FormatParameter(defaultText);
        // The default taken is shown as the variable's display text.
        if (auto place = VariablePlace(b.command, VariableIdFromOrdinal(b.command, ordinal)))
            b.result.displays.push_back({*place, out});
        return true;
    }
    return false;
}

}  // namespace sql
