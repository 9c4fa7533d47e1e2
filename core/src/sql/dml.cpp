// INSERT, UPDATE and DELETE statements, and the test whether a command's
// result can be edited at all.
#include "sql/dml.h"

#include <optional>

#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"
#include "sql/texts.h"

namespace sql {

namespace {

constexpr std::string_view kInsertHead = "INSERT INTO";
constexpr std::string_view kUpdateHead = "UPDATE";
constexpr std::string_view kDeleteHead = "DELETE FROM";

// A value between quotes ("N'" opening where national) or, for a number,
// bare; nullopt when it cannot be written safely. The value's own quotes are
// already doubled.
std::optional<std::string> Literal(std::string_view value, DATA_TYPE type, bool national) {
    if (type == TYPE_NUM) {
        if (!IsNumber(value)) return std::nullopt;
        return std::string(value);
    }
    if (!QuotesAreDoubled(value)) return std::nullopt;
    std::string text = national ? "N'" : "'";
    text += value;
    text += '\'';
    return text;
}

// The table of an INSERT, UPDATE or DELETE: owner and the table's name in
// the database (TableOrgName of the command's table, when it has one).
std::string DmlTableText(const Dialect& dialect, const Command& command, const std::string& owner,
                         const std::string& table) {
    std::string name = table;
    if (const Table* t = command.FindTable(owner, table, dialect.ownerless)) name = t->orgName;
    return QualifiedTableName(dialect, owner, name);
}

// name=value, or name IS NULL for an empty value; false when the value
// cannot be written safely.
bool AppendKeyCondition(const Dialect& dialect, std::string& sql, std::string_view name,
                        std::string_view value, DATA_TYPE type) {
    AppendQuoted(dialect, sql, name);
    if (value.empty()) {
        sql += " IS NULL";
        return true;
    }
    std::optional<std::string> literal = Literal(value, type, false);
    if (!literal) return false;
    sql += '=';
    sql += *literal;
    return true;
}

// Whether the rows last shown were narrowed by earlier runs' conditions,
// which a statement without the query's aliases cannot repeat: the history
// holds more than the entry the items' conditions made, or conditions the
// last run did not add to it.
bool NarrowedByHistory(const Command& command, const std::vector<std::string>& itemTokens) {
    const std::vector<std::string>& history = command.conditionHistory;
    if (history.empty()) return false;
    if (!command.useConditionHistory || history.size() > 1) return true;
    return TidySetWiseTokens(itemTokens).empty();
}

// The command's conditions, without aliases, for a set-wise UPDATE or
// DELETE; nullopt when a value cannot be written safely. The conditions take
// the values the last query took.
std::optional<std::string> SetWiseConditions(Build& b) {
    std::vector<std::string> tokens;
    const AliasMap noAliases(b.command.unionCounter);
    LONG variableCount = 0;
    b.result.SetCheck(kCheckOk);
    b.result.savedVariableItems = b.command.savedVariableItems;
    std::string owner, table;
    for (std::size_t i = 0; i < b.command.items.size(); ++i) {
        const Item& item = b.command.items[i];
        if (!item.present) continue;
        owner = item.owner;
        table = item.table;
        std::string text;
        AppendQuoted(b.dialect, text, item.column);
        b.variableItems = *b.result.savedVariableItems;
        BuildConditionTokens(b, ConditionColumnOf(b.command, i), text, !tokens.empty(), true,
                             noAliases, variableCount, tokens, false);
    }
    if (IsSharedRefusal(b.result.check)) return std::nullopt;
    if (NarrowedByHistory(b.command, tokens)) return std::nullopt;
    const std::size_t itemsEnd = tokens.size();
    AppendAliasConditions(b, owner, table, "", tokens);
    if (tokens.size() > itemsEnd) BracketTopLevelOr(tokens, 0, itemsEnd);
    std::string where;
    for (const std::string& t : TidySetWiseTokens(std::move(tokens))) where += t;
    return where;
}

// The head of an UPDATE or DELETE on the table of item 0, and the separator
// after it. False when the statement ends here: a user-work command answers
// its own statement, a command without items the bare head.
bool StartOnItemTable(const Dialect& dialect, const Command& command, std::string_view head,
                      SHORT mode, Result& result, std::string& sql) {
    result.sql.reset();
    if (command.kind == ZAN_COM_USER_WORK) {
        result.sql = command.userSql;
        return false;
    }
    if (command.items.empty() || !command.items[0].present) {
        result.sql = std::string(head);
        return false;
    }
    const Item& first = command.items[0];
    sql = std::string(head) + " ";
    sql += DmlTableText(dialect, command, first.owner, first.table);
    sql += mode == kDmlCurrentRecord ? "\r\n " : " ";
    return true;
}

bool UsesMarkers(const Dialect& dialect, ResultRows& rows, SHORT mode) {
    return mode != kDmlLiterals && dialect.parameterMarkers &&
           !(dialect.largeObjectsNeedLiterals && rows.IsLarge(-1));
}

}  // namespace

std::vector<std::string> TidySetWiseTokens(std::vector<std::string> tokens) {
    // Empty pairs of parentheses go, nested ones too, in one pass: a stored
    // count of parentheses can run into the tens of thousands.
    std::vector<std::string> tidy;
    tidy.reserve(tokens.size());
    for (std::string& t : tokens) {
        if (t.empty()) continue;
        if (t == ")" && !tidy.empty() && tidy.back() == "(") {
            tidy.pop_back();
            continue;
        }
        tidy.push_back(std::move(t));
    }
    tokens = std::move(tidy);
    std::vector<std::string> out;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& t = tokens[i];
        if (t == "(" && i + 1 < n && tokens[i + 1] == ")") {
            ++i;
            continue;
        }
        if (IsConnector(t)) {
            if (i + 2 < n && tokens[i + 1] == "(" && tokens[i + 2] == ")") continue;
            if (i + 1 == n) break;
            if (i + 2 == n && IsConnector(tokens[i + 1])) continue;
        }
        out.push_back(t);
    }
    return out;
}

void GenerateInsert(const Dialect& dialect, const Command& command, Resolver&, ResultRows* rows,
                    SHORT flag, Result& result) {
    result.sql = std::string();
    if (command.kind == ZAN_COM_USER_WORK) {
        result.sql = command.userSql;
        return;
    }
    if (!rows) return;
    const LONG n = rows->Columns();
    if (n == 0) {
        result.sql = std::string(kInsertHead);
        return;
    }
    const std::string owner = rows->OwnerName(0);
    const std::string table = rows->TableName(0);
    std::string sql = "INSERT INTO ";
    sql += DmlTableText(dialect, command, owner, table);
    sql += '(';
    bool large = false;
    for (LONG i = 0; i < n; ++i) {
        if (i) sql += ',';
        AppendQuoted(dialect, sql, rows->Name(i));
        if (dialect.largeObjectsNeedLiterals && rows->IsLarge(i)) large = true;
    }
    sql += ") ";
    if (flag == kInsertCurrentRecord) {
        const LONG record = rows->Current();
        if (!rows->IsInserted(record)) {
            result.sql = std::string(kInsertHead);
            return;
        }
        sql += "\r\n VALUES(";
        for (LONG i = 0; i < n; ++i) {
            if (i) sql += ',';
            const NullableText value = rows->Value(record, i);
            if (View(value).empty()) {
                sql += "NULL";
                continue;
            }
            const DATA_TYPE type = rows->Type(i);
            std::optional<std::string> literal =
                Literal(View(value), type, UsesNationalLiteral(dialect, type));
            if (!literal) {
                result.sql = std::string(kInsertHead);
                return;
            }
            sql += *literal;
        }
        sql += ')';
    } else {
        sql += " VALUES(";
        if (flag != kInsertForCaller && dialect.parameterMarkers && !large) {
            for (LONG i = 0; i < n; ++i) sql += i ? ",?" : "?";
            sql += ')';
        }
    }
    result.sql = std::move(sql);
}

void GenerateDelete(const Dialect& dialect, const Command& command, Resolver& resolver,
                    ResultRows* rows, SHORT flag, SHORT mode, Result& result) {
    std::string sql;
    if (!StartOnItemTable(dialect, command, kDeleteHead, mode, result, sql)) return;

    if (flag == kDmlSetWise) {
        CycleGuard guard;
        // A sub-query that leads back to this command is met at once.
        CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Statement, &result);
        Build b(dialect, command, resolver, guard, result);
        std::optional<std::string> where = SetWiseConditions(b);
        if (!where) {
            result.sql = std::string(kDeleteHead);
            return;
        }
        if (!where->empty()) {
            sql += "WHERE ";
            sql += *where;
        }
        result.sql = std::move(sql);
        return;
    }
    if (flag != kDmlByRecords || !rows) {
        result.sql = std::move(sql);
        return;
    }
    std::vector<LONG> keys;
    for (LONG i = 0; i < rows->Columns(); ++i)
        if (rows->IsKey(i)) keys.push_back(i);
    // Without a key no statement can name the rows to delete.
    if (keys.empty()) {
        result.sql = std::string(kDeleteHead);
        return;
    }
    sql += "WHERE ";
    auto keyConditions = [&](LONG record) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            const NullableText value = rows->ReadValue(record, keys[k]);
            if (!AppendKeyCondition(dialect, sql, rows->Name(keys[k]), View(value),
                                    rows->Type(keys[k])))
                return false;
        }
        return true;
    };
    if (mode == kDmlCurrentRecord) {
        if (!keyConditions(rows->Current())) {
            result.sql = std::string(kDeleteHead);
            return;
        }
    } else if (!UsesMarkers(dialect, *rows, mode)) {
        const LONG records = rows->RecordCount();
        bool firstRecord = true;
        for (LONG r = 0; r < records; ++r) {
            if (!rows->IsDeleted(r)) continue;
            if (!firstRecord) sql += " OR ";
            firstRecord = false;
            sql += '(';
            if (!keyConditions(r)) {
                result.sql = std::string(kDeleteHead);
                return;
            }
            sql += ')';
        }
    } else {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            AppendQuoted(dialect, sql, rows->Name(keys[k]));
            sql += "=?";
        }
    }
    result.sql = std::move(sql);
}

void GenerateUpdate(const Dialect& dialect, const Command& command, Resolver& resolver,
                    ResultRows* rows, SHORT flag, SHORT mode, Result& result) {
    std::string sql;
    if (!StartOnItemTable(dialect, command, kUpdateHead, mode, result, sql)) return;
    if (!rows) {
        result.sql = std::move(sql);
        return;
    }
    const LONG n = rows->Columns();
    auto refuse = [&] { result.sql = std::string(kUpdateHead); };

    if (flag != kDmlByRecords) {
        std::string set;
        for (LONG i = 0; i < n; ++i) {
            const ResultRows::UpdateValue update = rows->ColumnUpdateValue(i);
            if (!update.ok || update.op == 0) continue;
            if (update.op < 0 || update.op > kUpdateToNull) return refuse();
            if (!set.empty()) set += ", ";
            const std::string name = rows->Name(i);
            AppendQuoted(dialect, set, name);
            set += '=';
            if (update.op == kUpdateToNull) {
                set += UpdateOperatorTexts[kUpdateToNull];
                continue;
            }
            // The entered value is plain text: its quotes are doubled here.
            const std::string value = DoubledQuotes(View(update.value));
            const DATA_TYPE type = rows->Type(i);
            std::optional<std::string> literal = Literal(value, type, false);
            if (!literal) return refuse();
            if (update.op == 1) {
                set += *literal;
                continue;
            }
            AppendQuoted(dialect, set, name);
            set += UpdateOperatorTexts[static_cast<std::size_t>(update.op)];
            // A signed number after an operator is bracketed, so that "-" and
            // "-" never meet as the start of a comment.
            if (type == TYPE_NUM && ((*literal)[0] == '-' || (*literal)[0] == '+'))
                set += '(' + *literal + ')';
            else
                set += *literal;
        }
        if (set.empty()) return;  // nothing to set: null
        CycleGuard guard;
        // A sub-query that leads back to this command is met at once.
        CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Statement, &result);
        Build b(dialect, command, resolver, guard, result);
        std::optional<std::string> where = SetWiseConditions(b);
        if (!where) return refuse();
        sql += "SET ";
        sql += set;
        if (!where->empty()) {
            sql += mode == kDmlCurrentRecord ? "\r\n  " : " ";
            sql += "WHERE ";
            sql += *where;
        }
        result.sql = std::move(sql);
        return;
    }

    // The key is every key column at the value the record was read with: a
    // key column left out, or one at its edited value, would reach rows the
    // user never touched.
    if (mode == kDmlCurrentRecord) {
        const LONG record = rows->Current();
        std::string set;
        std::vector<LONG> keys;
        for (LONG i = 0; i < n; ++i) {
            if (rows->IsKey(i)) keys.push_back(i);
            if (!rows->RecordColumnModified(record, i)) continue;
            if (!set.empty()) set += ',';
            AppendQuoted(dialect, set, rows->Name(i));
            set += '=';
            const NullableText value = rows->Value(record, i);
            if (View(value).empty()) {
                set += "NULL";
                continue;
            }
            const DATA_TYPE type = rows->Type(i);
            std::optional<std::string> literal =
                Literal(View(value), type, UsesNationalLiteral(dialect, type));
            if (!literal) return refuse();
            set += *literal;
        }
        if (set.empty()) return;  // nothing changed: null
        // Without a key the statement would change every row of the table.
        if (keys.empty()) return refuse();
        sql += "SET ";
        sql += set;
        sql += "\r\n  WHERE ";
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            const NullableText value = rows->ReadValue(record, keys[k]);
            if (!AppendKeyCondition(dialect, sql, rows->Name(keys[k]), View(value),
                                    rows->Type(keys[k])))
                return refuse();
        }
        result.sql = std::move(sql);
        return;
    }

    sql += "SET ";
    if (UsesMarkers(dialect, *rows, mode)) {
        std::string set, where;
        for (LONG i = 0; i < n; ++i) {
            if (rows->ColumnModified(i)) {
                if (!set.empty()) set += ',';
                AppendQuoted(dialect, set, rows->Name(i));
                set += "=?";
            }
            if (rows->IsKey(i)) {
                if (!where.empty()) where += " AND ";
                AppendQuoted(dialect, where, rows->Name(i));
                where += "=?";
            }
        }
        if (set.empty()) return;  // nothing changed: null
        if (where.empty()) return refuse();
        sql += set;
        sql += " WHERE ";
        sql += where;
    }
    result.sql = std::move(sql);
}

}  // namespace sql
