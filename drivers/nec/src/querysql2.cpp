// ZanQuerySQL2: a SELECT whose host variables are laid out from the caller's
// column descriptions, for servers that cannot describe a SELECT.
#include <cctype>
#include <cstring>

#include "dbcommon/enums.h"
#include "hostlayout.h"
#include "necdriver.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/output.h"

namespace nec {

namespace {

using namespace necrdb;

// Letters, digits, '_', '$', '#' and every byte from 0x80 up count as word characters, so each
// byte of a multibyte character stays inside its word; the cast to unsigned char keeps isalnum
// defined for those high bytes.
bool IsWordChar(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return std::isalnum(b) || ch == '_' || ch == '$' || ch == '#' || b >= 0x80;
}

// Matches word case-insensitively at position at, only when the text ends there or the next
// character is not a word character, so "GROUP" matches in "GROUP BY" but not in "GROUPS"; the
// character before at is not checked, so callers pass only word starts.
bool WordAt(std::string_view s, std::size_t at, std::string_view word) {
    return at + word.size() <= s.size() && EqualsAsciiNoCase(s.substr(at, word.size()), word) &&
           (at + word.size() == s.size() || !IsWordChar(s[at + word.size()]));
}

// The second word of SQL text, words split at blanks.
std::string_view SecondWord(std::string_view sql) {
    // Only spaces split words, not tabs or line breaks: "SELECT COUNT(*) FROM T" gives "COUNT(*)",
    // "SELECT  count (*)" gives "count", and text of one word or none gives an empty view.
    std::size_t at = sql.find_first_not_of(' ');
    at = sql.find(' ', at == std::string_view::npos ? sql.size() : at);
    if (at == std::string_view::npos) return {};
    at = sql.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return {};
    const std::size_t end = sql.find(' ', at);
    return sql.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

}  // namespace

// Scans word by word, skipping quoted literals and quoted names, and reports GROUP then at least
// one whitespace then BY as whole words in any case: "GROUP\nBY" counts, while "'GROUP BY'",
// "XGROUP BY" and "GROUP(BY" do not.
bool HasGroupBy(std::string_view sql) {
    for (std::size_t i = 0; i < sql.size();) {
        const char ch = sql[i];
        if (ch == '\'' || ch == '"') {
            // A literal or a quoted name: its doubled quotes stay inside it.
            std::size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != ch) continue;
                if (j + 1 < sql.size() && sql[j + 1] == ch) {
                    ++j;
                    continue;
                }
                break;
            }
            // Steps past the closing quote; an unterminated quote leaves j at the end, so i passes
            // the end and the scan stops.
            i = j + 1;
            continue;
        }
        // GROUP is tested only at a word start, then the whole word is skipped so no match can
        // begin inside it.
        if (IsWordChar(ch)) {
            if (WordAt(sql, i, "GROUP")) {
                std::size_t j = i + 5;
                while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
                if (j > i + 5 && WordAt(sql, j, "BY")) return true;
            }
            while (i < sql.size() && IsWordChar(sql[i])) ++i;
            continue;
        }
        ++i;
    }
    return false;
}

// Checks run in order: connection, trctl, non-empty sql, its CP932 byte length against the limit,
// the SELECT prefix, records and columns, and the NUL in each item field; the first failing check
// decides the code.
std::int32_t Driver::QuerySql2(std::int32_t handle, std::int32_t trctl, const char* sql,
                               const unsigned char* records, std::uint32_t count,
                               const ZanColumns* columns) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if ((trctl != ZAN_TRCTL_AUTO && trctl != ZAN_TRCTL_USER) || !sql || !*sql) {
        return ZAN_INVALID_PARAM;
    }
    if (Cp932ByteCount(sql) > zan::kNec.sqlLimit) return ZAN_LONGER_SQL;
    const std::string_view text(sql);
    // The prefix compare is case-insensitive and has no whitespace skip, so text starting with a
    // blank is refused.
    if (text.size() < 6 || !EqualsAsciiNoCase(text.substr(0, 6), "SELECT")) {
        return ZAN_NOTALLOW_SQL;
    }
    if ((count > 0 && !records) || !columns || !columns->sizes) return ZAN_INVALID_PARAM;
    // Every column item must end within its field: the records are the
    // caller's memory, read no further than they go.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records are an array of fixed-size kZanColumnRecord blocks, record i starting i *
        // kZanColumnRecord bytes in.
        const unsigned char* item = records + i * kZanColumnRecord + kZanColumnRecordItem;
        if (!std::memchr(item, 0, kZanColumnRecordItemField)) return ZAN_INVALID_PARAM;
    }
    const std::optional<std::string> cp = Utf8ToCp932(text);
    if (!cp) return ZAN_INVALID_PARAM;
    Mode mode = Mode::Sql;
    const std::string_view second = SecondWord(text);
    // A COUNT( second word switches to a count query: CountRows when GROUP BY gives one count per
    // group, else Count.
    if (second.size() >= 6 && EqualsAsciiNoCase(second.substr(0, 6), "COUNT(")) {
        mode = HasGroupBy(text) ? Mode::CountRows : Mode::Count;
    }
    const bool countMode = mode != Mode::Sql;

    // Once Declare succeeds, every later failure goes through refuse, which closes the declared
    // query before returning the code.
    if (const std::int32_t r = Declare(*c, *cp); r != ZAN_OK) return r;
    auto refuse = [&](std::int32_t code) {
        CloseQuietly(*c);
        return code;
    };
    const zan::ColumnArrays out(columns);
    std::vector<HostColumn> cols;
    // In count mode only the first record is read; any further ones are ignored.
    for (std::uint32_t i = 0; i < count && !(countMode && i > 0); ++i) {
        const unsigned char* rec = records + i * kZanColumnRecord;
        const auto type = static_cast<std::int16_t>(Load16(rec + kZanColumnRecordType));
        const int length = Load16(rec + kZanColumnRecordLength);
        const auto scale = static_cast<std::int16_t>(Load16(rec + kZanColumnRecordScale));
        // Undisplayed records take no entry, so entries number the displayed columns 0, 1, 2
        // without gaps.
        if (!countMode && rec[kZanColumnRecordDisplay] == 0) continue;
        const Use use = UseOfDescription(rec[kZanColumnRecordOperator],
                                         rec[kZanColumnRecordFunction], type, scale, countMode);
        const std::optional<HostLayout> l =
            StoredLayout(countMode ? std::int16_t{kUdec} : type, length, scale, use, c->rdbKind);
        if (!l) return refuse(ZAN_COL_ERROR);
        const auto entry = static_cast<std::uint32_t>(cols.size());
        // Entries stop at 254 and at the capacity of the caller's output arrays; either limit
        // gives ZAN_COL_OVER.
        if (entry >= 255 || !out.Has(entry)) return refuse(ZAN_COL_OVER);
        HostColumn col = ColumnOf(l->kind, l->length, l->scale);
        col.entry = entry;
        col.character = IsCharacterType(type) && !l->count;
        // A national column takes two bytes a character: length 20 gives width 40.
        col.width = l->length * (l->kind == kKindNational ? 2 : 1);
        // Width plus 2 is the base size; outside count mode the item text plus its NUL may widen
        // it, so width 10 gives 12 while a 15-byte item gives 16.
        std::size_t size = static_cast<std::size_t>(col.width) + 2;
        if (!countMode) {
            size = std::max(
                size, std::strlen(reinterpret_cast<const char*>(rec + kZanColumnRecordItem)) + 1);
        }
        out.Size(entry, static_cast<std::int32_t>(size));
        out.Type(entry, l->count ? std::int32_t{kUdec} : type);
        out.Scale(entry, IsScaledType(type) ? scale : -1);
        cols.push_back(std::move(col));
    }
    // A count query with no records still gets one kUdec count column at entry 0, sized from its
    // stored layout.
    if (countMode && cols.empty()) {
        const HostLayout l =
            *StoredLayout(kUdec, 0, 0, UseOfDescription(0, 0, kUdec, 0, true), c->rdbKind);
        cols.push_back(ColumnOf(l.kind, l.length, l.scale));
        out.Size(0, l.length + 2);
        out.Type(0, kUdec);
        out.Scale(0, -1);
    }
    const std::size_t n = cols.size();
    const std::int32_t r = Finish(*c, cols, {}, mode, false, FetchInto(n));
    // The transaction control is kept on the query only when Finish succeeds.
    if (r == ZAN_OK) c->query.trctl = trctl;
    return r;
}

}  // namespace nec
