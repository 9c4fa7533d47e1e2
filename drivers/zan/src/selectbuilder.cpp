/*
 * Builds the text of a SELECT statement from a CommandModel for plain, count and data-lock
 * queries. Builder walks the setting slots once. It gives each table it meets an alias from WOW01
 * to WOW08 and fills separate Sql buffers for the select list, GROUP BY, HAVING, ORDER BY and
 * WHERE conditions, and each buffer tracks its length in CP932 bytes. It then appends FROM, the
 * join equalities and conditions, and the remaining clauses in that order, checking the driver's
 * statement limit along the way. Any step can end the build by throwing Stop with a BuildResult;
 * Run turns that, or a memory failure, into the returned SelectStatement.
 */
#include "zan/selectbuilder.h"

#include <new>
#include <set>
#include <string_view>
#include <vector>

#include "dbcommon/literals.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace zan {

namespace {

// Alias positions are written as one digit after kAliasStem, and eight tables keep that digit
// between 1 and 8.
constexpr std::size_t kMaxAliases = 8;
constexpr std::string_view kAliasStem = "WOW0";
constexpr std::string_view kComparisons[] = {"=", "<>", ">=", ">", "<=", "<"};
constexpr std::string_view kArithmetic[] = {"*", "/", "+", "-"};  // functions 1 to 4

// Functions of the select list and of group conditions.
enum Function : std::uint8_t {
    kNoFunction = 0,
    kLastArithmetic = 4,
    kAvg = 5,
    kCount = 6,
    kCountDistinct = 7,
    kMax = 8,
    kMin = 9,
    kSum = 10,
};
enum Group : std::uint8_t {
    kGroupBy = 1,
    kGroupAvg = 2,
    kGroupCount = 3,
    kGroupCountDistinct = 4,
    kGroupMax = 5,
    kGroupMin = 6,
    kGroupSum = 7,
};
constexpr std::uint8_t kDescending = 2;
// What the text numbers of a slot's reference pairs name.
constexpr std::size_t kGroupExpressionText = 0;
constexpr std::size_t kFunctionOperandText = 1;
// Reference pair k + 2 belongs to condition line k.
constexpr std::size_t kFirstLineText = 2;

// Text that keeps its length in CP932 bytes, which the limits count.
class Sql {
  public:
    // Each append adds the text's CP932 byte count, so bytes() measures the statement the way the
    // limit counts it, not by its UTF-8 length.
    Sql& operator+=(std::string_view s) {
        text_ += s;
        bytes_ += Cp932ByteCount(s);
        return *this;
    }
    Sql& operator+=(const Sql& s) {
        text_ += s.text_;
        bytes_ += s.bytes_;
        return *this;
    }
    // Removes an ASCII ending of n characters.
    void Cut(std::size_t n) {
        // erase, not resize: GCC 12 reads resize's growing path as an
        // overlapping copy (-Wrestrict) in optimised builds.
        text_.erase(text_.size() - n);
        // Correct only for an ASCII ending, where each character is one byte in both encodings.
        bytes_ -= n;
    }
    void Reset(std::string_view s) {
        text_.clear();
        bytes_ = 0;
        *this += s;
    }
    bool empty() const { return text_.empty(); }
    std::size_t bytes() const { return bytes_; }
    std::string& text() { return text_; }

  private:
    std::string text_;
    std::size_t bytes_ = 0;
};

// The outcome of a step; Built goes on.
struct Stop {
    BuildResult result;
};

class Builder {
  public:
    Builder(const DriverTraits& driver, const SelectOptions& options, const CommandModel& model,
            std::int32_t queryKind)
        : d_(driver),
          o_(options),
          m_(model),
          count_(queryKind == ZAN_QUERY_COUNT),
          lock_(queryKind == ZAN_QUERY_DATA_LOCK) {}

    // sql and countByRows are filled only when Build finishes; on Stop or bad_alloc only the
    // result is set.
    SelectStatement Run() {
        SelectStatement out;
        try {
            Build();
            out.sql = std::move(statement_.text());
            out.countByRows = grouped_;
        } catch (const Stop& stop) {
            out.result = stop.result;
        } catch (const std::bad_alloc&) {
            out.result = BuildResult::NoMemory;
        }
        return out;
    }

  private:
    void Build() {
        // User-SQL and compound models carry no slots to build from, so they are reported as
        // NoTable.
        if (m_.userSql || m_.compound) throw Stop{BuildResult::NoTable};
        // The tables the slots' texts refer to come first.
        for (const SettingSlot& s : m_.slots) {
            if (s.use == 0) continue;
            for (const legacy::FlatReference& r : s.references) {
                // These tables therefore take the lowest aliases, before any table that only the
                // select list brings in.
                if (r.IsSet()) AddAlias(r.table);
            }
        }
        statement_ += "SELECT";
        for (const SettingSlot& s : m_.slots) {
            if (!s.TakesPart()) continue;
            Slot(s);
            // Checked after each slot so an overlong statement stops early; conditions_ is
            // measured on its own because it is appended later.
            if (conditions_.bytes() > Limit() || statement_.bytes() > Limit()) TooLong();
        }
        if (aliases_.empty()) throw Stop{BuildResult::NoTable};
        if (columns_ == 0) throw Stop{BuildResult::NoColumn};
        statement_.Cut(1);  // the last ","
        if (count_) {
            // A count without DISTINCT drops the built select list and counts rows; with DISTINCT
            // the open COUNT(DISTINCT is closed instead, giving e.g. SELECT COUNT(DISTINCT
            // WOW01.A) .
            if (distinct_) {
                statement_ += ") ";
            } else {
                statement_.Reset("SELECT COUNT(*) ");
            }
        }
        // Tables that only joins bring in.
        for (std::size_t t = 0; t < m_.tables.size(); ++t) {
            // Join-only tables take aliases after every slot table, so AddAlias can still throw
            // TooManyTables here.
            if (m_.tables[t].hasJoins && AliasOf(t) < 0) AddAlias(static_cast<std::uint16_t>(t));
        }
        From();
        Where();
        if (!groups_.empty()) {
            groups_.Cut(2);
            Over(groups_, 13);
            statement_ += " GROUP BY ";
            statement_ += groups_;
            // A grouped count yields one row per group, and grouped_ reaches the caller as
            // countByRows.
            if (count_) grouped_ = true;
        }
        if (!groupConditions_.empty()) {
            Over(groupConditions_, 13);
            statement_ += "  HAVING ";
            statement_ += groupConditions_;
        }
        // Count queries leave out ORDER BY, even though their sort columns were still collected.
        if (!count_ && !sorts_.empty()) {
            sorts_.Cut(2);
            Over(sorts_, 13);
            statement_ += " ORDER BY ";
            statement_ += sorts_;
        }
        // The driver's lock clause is appended without its own check and is covered by the final
        // limit check.
        if (lock_) statement_ += d_.lockClause;
        if (statement_.bytes() > Limit()) TooLong();
    }

    void Slot(const SettingSlot& s) {
        // AddAlias returns the table number it was given, not the alias position, and Column looks
        // the alias up again.
        const std::uint16_t table = AddAlias(s.table);
        const std::string column = Column(table, m_.ColumnName(s));
        if (s.distinct == 1) {
            // Each distinct slot writes its own prefix before its item; in count mode Build closes
            // the parenthesis opened here.
            statement_ += count_ ? " COUNT(DISTINCT" : " DISTINCT";
            distinct_ = true;
        }
        if (s.display == 1) {
            statement_ += " ";
            SelectItem(s, column);
            statement_ += ",";
            ++columns_;
        }
        if (s.group >= kGroupBy) {
            groups_ += column;
            groups_ += ", ";
            // Group codes from kGroupAvg up also add a HAVING condition, while kGroupBy only
            // groups.
            if (s.group >= kGroupAvg) GroupCondition(s);
        }
        if (s.sort != 0) {
            sorts_ += column;
            if (s.sort == kDescending) sorts_ += " DESC";
            sorts_ += ", ";
        }
        if (!s.lines.empty()) Conditions(s, column);
    }

    void SelectItem(const SettingSlot& s, const std::string& column) {
        const std::uint8_t f = s.function;
        if (f == kNoFunction) {
            statement_ += column;
        } else if (f <= kLastArithmetic) {
            statement_ += column;
            statement_ += kArithmetic[f - 1];
            // Writes e.g. WOW01.SAL*1.1; the operand is rewritten only when it is exactly the
            // qualified column name of its reference pair.
            statement_ += Replaced(s, kFunctionOperandText, s.functionOperand, true);
        } else if (f == kCount) {
            statement_ += "COUNT(*)";
        } else if (f == kCountDistinct) {
            statement_ += "COUNT(DISTINCT ";
            statement_ += column;
            statement_ += ")";
        } else {
            statement_ += Aggregate(f);
            statement_ += "(";
            statement_ += column;
            statement_ += ")";
        }
        // In count mode any aggregate in the list makes the result grouped, just as GROUP BY does.
        if (f >= kAvg && count_) grouped_ = true;
    }

    static std::string_view Aggregate(std::uint8_t f) {
        switch (f) {
            case kAvg:
                return "AVG";
            case kMax:
                return "MAX";
            case kMin:
                return "MIN";
            case kSum:
                return "SUM";
            default:
                // SelectItem handles codes 0 to 4, 6 and 7 itself, so reaching this point means a
                // code above kSum.
                throw Stop{BuildResult::UnknownCode};
        }
    }

    void GroupCondition(const SettingSlot& s) {
        // The first condition gets no connector; later ones are joined with OR when the slot's
        // orConnector is 1 and with AND otherwise.
        if (!groupConditions_.empty()) groupConditions_ += s.orConnector == 1 ? " OR " : " AND ";
        switch (s.group) {
            case kGroupAvg:
                groupConditions_ += "AVG(";
                break;
            case kGroupCount:
                groupConditions_ += "COUNT(*)";
                break;
            case kGroupCountDistinct:
                groupConditions_ += "COUNT(DISTINCT ";
                break;
            case kGroupMax:
                groupConditions_ += "MAX(";
                break;
            case kGroupMin:
                groupConditions_ += "MIN(";
                break;
            case kGroupSum:
                groupConditions_ += "SUM(";
                break;
            default:
                throw Stop{BuildResult::UnknownCode};
        }
        // COUNT(*) has no expression to close; the others take the group expression, rewritten
        // only on a whole match, and a closing parenthesis.
        if (s.group != kGroupCount) {
            groupConditions_ += Replaced(s, kGroupExpressionText, s.groupExpression, true);
            groupConditions_ += ")";
        }
        // groupOperator is one-based into kComparisons, with 0 writing no operator; groupValue is
        // appended unquoted, as in SUM(WOW01.SAL)>1000.
        if (s.groupOperator != 0) groupConditions_ += Comparison(s.groupOperator - 1);
        groupConditions_ += s.groupValue;
    }

    void Conditions(const SettingSlot& s, const std::string& column) {
        if (!conditions_.empty()) conditions_ += s.orConnector == 1 ? " OR " : " AND ";
        const bool several = s.lines.size() >= 2;
        if (several) conditions_ += "(";
        // Numeric columns take the national prefix as well: the drivers have
        // always written them so, and the modify export puts no quoted
        // operator on a numeric column.
        const TypeClass type = ClassOfType(d_, s.type);
        const std::string_view open =
            type == TypeClass::National || type == TypeClass::Numeric ? "N'" : "'";
        for (std::size_t k = 0; k < s.lines.size(); ++k) {
            const ConditionLine& line = s.lines[k];
            if (k >= 1) conditions_ += line.connector == 1 ? " OR " : " AND ";
            // The parentheses byte packs the opening count in its high nibble and the closing
            // count in its low nibble: 0x21 writes "((" before the column and ")" after the value.
            conditions_ += std::string(line.parentheses >> 4, '(');
            conditions_ += column;
            const std::size_t text = kFirstLineText + k;
            // Unquoted comparisons take the value as it is; ApplyConditionValues requires such a
            // value to be a bare number when it is set at run time.
            if (line.op < kQuotedEqual) {
                conditions_ += Comparison(line.op);
                conditions_ += Replaced(s, text, line.value, false);
            } else if (line.op < kLike) {
                conditions_ += Comparison(line.op - kQuotedEqual);
                std::string replaced;
                // A value that starts with a qualified column name is rewritten to use the alias;
                // any other value becomes a quoted literal with doubled quotes, such as N'A''B'.
                if (Replace(s, text, line.value, false, &replaced)) {
                    conditions_ += replaced;
                } else {
                    conditions_ += open;
                    conditions_ += sql::DoubledQuotes(line.value);
                    conditions_ += "'";
                }
            } else if (line.op <= kNotLike) {
                if (line.op == kNotLike) conditions_ += " NOT";
                // LIKE patterns are always quoted literals, and no alias rewriting is tried on
                // them.
                conditions_ += " LIKE ";
                conditions_ += open;
                conditions_ += sql::DoubledQuotes(line.value);
                conditions_ += "'";
            } else if (line.op == kIsNull) {
                conditions_ += " IS NULL";
            } else if (line.op == kIsNotNull) {
                conditions_ += " IS NOT NULL";
            } else {
                throw Stop{BuildResult::UnknownCode};
            }
            conditions_ += std::string(line.parentheses & 0x0F, ')');
        }
        // A slot's several lines are bracketed so that the slot's connector applies to them as a
        // whole.
        if (several) conditions_ += ")";
    }

    void From() {
        statement_ += " FROM ";
        for (std::size_t i = 0; i < aliases_.size(); ++i) {
            const std::uint16_t t = aliases_[i];
            const std::string& owner = m_.OwnerOf(t);
            // Owners prefix table names only when the options ask for it, and an empty owner is
            // never written.
            if (o_.ownerInFrom && !owner.empty()) {
                statement_ += Quoted(owner);
                statement_ += ".";
            }
            statement_ += Quoted(m_.tables[t].name);
            statement_ += " ";
            statement_ += Alias(i);
            statement_ += ", ";
        }
        // Checked before Cut, so the trailing ", " counts against the limit.
        if (statement_.bytes() > Limit()) TooLong();
        statement_.Cut(2);
    }

    void Where() {
        std::size_t joined = 0;
        for (std::size_t t = 0; t < m_.tables.size(); ++t) {
            if (m_.tables[t].hasJoins && AliasOf(t) >= 0) ++joined;
        }
        // Equalities are written only when at least two aliased tables carry joins; JoinEqualities
        // writes the WHERE itself.
        const bool joins = joined >= 2 && JoinEqualities();
        if (conditions_.empty()) return;
        if (joins) {
            // After join equalities, the conditions continue the same WHERE.
            Over(conditions_, 9);
            statement_ += "  AND ";
        } else {
            Over(conditions_, 5);
            statement_ += " WHERE ";
        }
        statement_ += conditions_;
    }

    // Appends " WHERE " and the equalities of the join groups; answers
    // whether one was written (otherwise nothing is left appended).
    bool JoinEqualities() {
        std::set<std::uint8_t> groups;
        for (const ModelTable& t : m_.tables) {
            if (!t.hasJoins) continue;
            for (const ModelColumn& c : t.columns) {
                if (c.join != 0) groups.insert(c.join);
            }
        }
        statement_ += " WHERE ";
        bool any = false;
        // Groups go in ascending order. In each group, the first aliased table's first column in
        // that group becomes the left side, and each later table's column is equated with it, e.g.
        // WOW01.ID=WOW02.ID AND WOW01.ID=WOW03.ID.
        for (std::uint8_t g : groups) {
            std::string left;
            for (std::size_t t = 0; t < m_.tables.size(); ++t) {
                const ModelTable& table = m_.tables[t];
                if (!table.hasJoins || AliasOf(t) < 0) continue;
                const ModelColumn* first = nullptr;
                // The search starts at column 1, and only a table's first column in the group is
                // used.
                for (std::size_t c = 1; c < table.columns.size() && !first; ++c) {
                    if (table.columns[c].join == g) first = &table.columns[c];
                }
                if (!first) continue;
                const std::string column = Column(static_cast<std::uint16_t>(t), first->name);
                if (left.empty()) {
                    left = column;
                    continue;
                }
                statement_ += left;
                statement_ += "=";
                statement_ += column;
                statement_ += " AND ";
                any = true;
                if (statement_.bytes() > Limit()) TooLong();
            }
        }
        statement_.Cut(any ? 5 : 7);  // the last " AND ", or " WHERE " alone
        return any;
    }

    // ReplaceTableQualifier: when text number `text` of the slot begins with
    // the qualified name of the column its reference pair names (and, when
    // `whole`, is nothing else), the name with the table's alias in place of
    // the qualifier, followed by the rest of the text.
    bool Replace(const SettingSlot& s, std::size_t text, std::string_view value, bool whole,
                 std::string* out) const {
        const legacy::FlatReference& r = s.references[text];
        if (!r.IsSet() || r.table >= m_.tables.size()) return false;
        const ModelTable& table = m_.tables[r.table];
        if (r.column >= table.columns.size() || table.columns[r.column].name.empty()) return false;
        const std::string& name = table.columns[r.column].name;
        const std::string& owner = m_.OwnerOf(r.table);
        std::string head;
        if (o_.qualifiesByOwner && !owner.empty()) head = owner + ".";
        head += table.name + "." + name;
        // The prefix match ignores ASCII case: with value EMP.SAL*2 and head EMP.SAL, a table
        // holding the first alias gives WOW01.SAL*2 when no quote is set.
        if (value.size() < head.size() || !EqualsAsciiNoCase(value.substr(0, head.size()), head))
            return false;
        if (whole && value.size() != head.size()) return false;
        // A table without an alias cannot be named in the statement, so the text is kept as it is.
        if (AliasOf(r.table) < 0) return false;
        *out = Column(r.table, name);
        *out += value.substr(head.size());
        return true;
    }

    std::string Replaced(const SettingSlot& s, std::size_t text, const std::string& value,
                         bool whole) const {
        std::string replaced;
        return Replace(s, text, value, whole, &replaced) ? replaced : value;
    }

    static std::string_view Comparison(std::size_t code) {
        if (code >= std::size(kComparisons)) throw Stop{BuildResult::UnknownCode};
        return kComparisons[code];
    }

    // The table's alias position, adding it when new.
    std::uint16_t AddAlias(std::uint16_t table) {
        if (AliasOf(table) < 0) {
            if (aliases_.size() == kMaxAliases) throw Stop{BuildResult::TooManyTables};
            aliases_.push_back(table);
        }
        return table;
    }

    int AliasOf(std::size_t table) const {
        for (std::size_t i = 0; i < aliases_.size(); ++i) {
            if (aliases_[i] == table) return static_cast<int>(i);
        }
        return -1;
    }

    static std::string Alias(std::size_t position) {
        // Position 0 gives WOW01 and position 7 gives WOW08.
        return std::string(kAliasStem) + static_cast<char>('1' + position);
    }

    std::string Column(std::uint16_t table, const std::string& name) const {
        // Expects the table to have an alias already; Slot, JoinEqualities and Replace each make
        // sure of that before calling.
        return Alias(static_cast<std::size_t>(AliasOf(table))) + "." + Quoted(name);
    }

    std::string Quoted(const std::string& name) const {
        // Without a quote string, names are written bare.
        if (o_.quote.empty()) return name;
        std::string out;
        sql::AppendQuotedName(out, name, o_.quote);
        return out;
    }

    std::size_t Limit() const { return d_.statementLimit; }
    [[noreturn]] static void TooLong() { throw Stop{BuildResult::TooLong}; }
    // A clause of `list` and `extra` more bytes must keep the statement
    // within the limit.
    void Over(const Sql& list, std::size_t extra) const {
        if (statement_.bytes() + list.bytes() + extra > Limit()) TooLong();
    }

    // These refer to the caller's objects; BuildCommandSelect keeps them alive by creating and
    // running the builder in one expression.
    const DriverTraits& d_;
    const SelectOptions& o_;
    const CommandModel& m_;
    const bool count_;
    const bool lock_;
    // Table numbers in alias order, so an index here is the alias position.
    std::vector<std::uint16_t> aliases_;
    // Separate buffers let clauses collected slot by slot be appended in statement order at the
    // end.
    Sql statement_, groups_, groupConditions_, sorts_, conditions_;
    bool distinct_ = false;
    bool grouped_ = false;
    std::size_t columns_ = 0;
};

}  // namespace

bool NecOwnerInFrom(std::int32_t rdbKind) {
    return rdbKind == RDB_RIQS2 || rdbKind == RDB_ORACLE || rdbKind == RDB_INFORMIX ||
           rdbKind == RDB_OTHER;
}

SelectStatement BuildCommandSelect(const DriverTraits& driver, const SelectOptions& options,
                                   const CommandModel& model, std::int32_t queryKind) {
    // A fresh Builder for each call, because its buffers and aliases only accumulate.
    return Builder(driver, options, model, queryKind).Run();
}

}  // namespace zan
