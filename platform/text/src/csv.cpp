#include "text/csv.h"

namespace {

constexpr char kCsvQuote = '"';

void AppendCsvQuoted(std::string& out, std::string_view text) {
    out += kCsvQuote;
    for (std::size_t start = 0;;) {
        const std::size_t quote = text.find(kCsvQuote, start);
        if (quote == std::string_view::npos) {
            out.append(text.substr(start));
            break;
        }
        out.append(text.substr(start, quote + 1 - start));
        out += kCsvQuote;
        start = quote + 1;
    }
    out += kCsvQuote;
}

// A bare field holding the separator, a quote or a line break would end the
// field or the line, or open quotes. One pass with a cheap range test: a
// character set search costs a call per character of every field written.
bool NeedsCsvQuotes(std::string_view text, char separator) {
    static_assert(kCsvQuote < ',' && '\r' < ',' && '\n' < ',' && '\t' < ',');
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= static_cast<unsigned char>(',') &&
            (c == separator || c == kCsvQuote || c == '\r' || c == '\n')) {
            return true;
        }
    }
    return false;
}

// The next line without its line end; false at the end of the text.
bool NextCsvLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    std::size_t next = end;
    if (end == std::string_view::npos) {
        end = next = text.size();
    } else {
        ++next;
        if (end > pos && text[end - 1] == '\r') --end;
    }
    line = text.substr(pos, end - pos);
    pos = next;
    return true;
}

// Outer quotes go and doubled quotes inside them become one.
std::string FinishCsvField(std::string_view raw, char quote) {
    if (quote == '\0' || raw.size() < 2 || raw.front() != quote || raw.back() != quote) {
        return std::string(raw);
    }
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    std::string field;
    field.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        field += inner[i];
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote) ++i;
    }
    return field;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text, int kind, bool decorate) {
    const char separator = CsvWriteSeparator(kind);
    if (decorate && kind == 1) return AppendCsvQuoted(out, text);
    if (decorate && kind == 3) {
        // A formula text that holds a separator or a line break is quoted as
        // a whole, so that it stays one field.
        if (text.find(separator) == std::string_view::npos &&
            text.find_first_of("\r\n") == std::string_view::npos) {
            out += '=';
            return AppendCsvQuoted(out, text);
        }
        std::string formula = "=";
        AppendCsvQuoted(formula, text);
        return AppendCsvQuoted(out, formula);
    }
    const std::string_view prefix = decorate && kind == 2 ? "'" : "";
    if (!NeedsCsvQuotes(text, separator)) {
        if (!prefix.empty()) out += prefix.front();
        out.append(text);
        return;
    }
    // Bare, it would end the field or the line, or open quotes.
    std::string field(prefix);
    field.append(text);
    AppendCsvQuoted(out, field);
}

CsvRead ReadCsvRecord(std::string_view text, std::size_t& pos, char separator,
                      std::vector<std::string>& fields, char quote) {
    std::string_view line;
    if (!NextCsvLine(text, pos, line)) return CsvRead::kEnd;
    std::string field;
    bool quoted = false;
    for (;;) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (quote != '\0' && line[i] == quote) {
                quoted = !quoted;
            } else if (line[i] == separator && !quoted) {
                field.append(line.substr(start, i - start));
                fields.push_back(FinishCsvField(field, quote));
                field.clear();
                start = i + 1;
            }
        }
        field.append(line.substr(start));
        if (!quoted) break;
        if (!NextCsvLine(text, pos, line)) {
            fields.push_back(FinishCsvField(field, quote));
            return CsvRead::kCut;
        }
        field += '\n';
    }
    fields.push_back(FinishCsvField(field, quote));
    return CsvRead::kRecord;
}
