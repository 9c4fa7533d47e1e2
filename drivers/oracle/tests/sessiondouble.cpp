/*
 * Scripts a session by handing each override's call to Call, which appends a line to the shared
 * Script and uses up at most one scripted failure for that operation. Prepare and PrepareOnly load
 * the statement's Result, taking the next queued one or else a copy of otherwise, and clear the
 * previous definitions and counts. Define stores the caller's buffers by column, ExecuteFetch
 * rewinds to the first row and FetchNext continues, and both copy rows into those buffers through
 * Batch and Write. NewSession gives every session a reference to one Script, so the calls of all
 * sessions land in one ordered log.
 */
#include "sessiondouble.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace oratest {

namespace {

class SessionDouble : public oci::Session {
  public:
    explicit SessionDouble(Script& s) : s_(s) {}

    // The password is neither recorded nor checked.
    int Open(std::string_view server, std::string_view user, std::string_view) override {
        return Call("Open " + std::string(server) + " " + std::string(user));
    }
    int Close() override { return Call("Close"); }
    int Prepare(std::string_view sql) override { return Start("Prepare ", sql, true); }
    int PrepareOnly(std::string_view sql) override { return Start("PrepareOnly ", sql, false); }
    int Bind(const oci::BindVariable& v) override {
        std::string line = "Bind " + v.name + " type=" + std::to_string(v.externalType) +
                           " size=" + std::to_string(v.size);
        // Only the first indicator is read, so an array bind is marked null only when its first
        // element is null.
        if (v.indicators && v.indicators[0] == oci::kNullIndicator) line += " null";
        if (v.elements != 1) line += " elements=" + std::to_string(v.elements);
        return Call(line);
    }
    int Execute() override {
        const int r = Call("Execute");
        // Only a statement with no described columns reports its changed count; a failed Execute
        // leaves processed_ unchanged.
        if (r == oci::kSuccess && current_.columns.empty()) processed_ = current_.changed;
        return r;
    }
    int Describe(std::uint32_t column, oci::ColumnDescription* out) override {
        const int r = Call("Describe " + std::to_string(column));
        if (r != oci::kSuccess) return r;
        // Columns are 1-based: both 0 and a number past the last column answer kNoMore after the
        // call is recorded, and out is left untouched.
        if (column == 0 || column > current_.columns.size()) return oci::kNoMore;
        *out = current_.columns[column - 1];
        return oci::kSuccess;
    }
    int Define(std::uint32_t column, const oci::Definition& d) override {
        const int r = Call("Define " + std::to_string(column) + " size=" + std::to_string(d.size) +
                           " type=" + std::to_string(d.externalType));
        if (r != oci::kSuccess) return r;
        if (defs_.size() < column) defs_.resize(column);
        defs_[column - 1] = d;
        return r;
    }
    int ExecuteFetch(std::uint32_t rows) override {
        const int r = Call("ExecuteFetch " + std::to_string(rows));
        if (r != oci::kSuccess) return r;
        // Rewinding next_ and processed_ means a second ExecuteFetch replays the same rows from
        // the start.
        next_ = 0;
        processed_ = 0;
        return Batch(rows);
    }
    int FetchNext(std::uint32_t rows) override {
        const int r = Call("FetchNext " + std::to_string(rows));
        if (r != oci::kSuccess) return r;
        return Batch(rows);
    }
    std::uint64_t RowsProcessed() override { return processed_; }
    int Commit() override { return Call("Commit"); }
    int Rollback() override { return Call("Rollback"); }
    int Cancel() override { return Call("Cancel"); }
    std::string Diagnostic() override { return s_.diagnostic; }

  private:
    // The operation is the text before the first space: "Define 1 size=101 type=5" gives "Define",
    // and "Execute" has no space, so it is the whole line. Erasing the entry makes only the next
    // such call fail.
    int Call(const std::string& line) {
        s_.calls.push_back(line);
        const std::string op = line.substr(0, line.find(' '));
        const auto f = s_.failures.find(op);
        if (f == s_.failures.end()) return oci::kSuccess;
        const int r = f->second;
        s_.failures.erase(f);
        return r;
    }
    int Start(const char* what, std::string_view sql, bool run) {
        // otherwise is copied, not moved, so it can answer any number of statements once the queue
        // is empty.
        current_ = s_.otherwise;
        if (!s_.results.empty()) {
            current_ = std::move(s_.results.front());
            s_.results.pop_front();
        }
        defs_.clear();
        processed_ = 0;
        // The call is recorded and the new Result is already in place even when the scripted
        // answer is a failure.
        const int r = Call(what + std::string(sql));
        // Prepare counts the change at once, while PrepareOnly (run false) leaves processed_ at 0
        // until Execute.
        if (r == oci::kSuccess && run && current_.columns.empty()) processed_ = current_.changed;
        return r;
    }
    int Batch(std::uint32_t rows) {
        std::uint32_t got = 0;
        // Slots restart at 0 in each batch. With 3 rows and rows=2, the first batch fills slots 0
        // and 1 and answers kSuccess; the next fills slot 0, answers kNoMore, and processed_
        // reaches 3.
        while (got < rows && next_ < current_.rows.size()) {
            const Row& row = current_.rows[next_++];
            // Only columns that are both defined and present in the row are written; the others
            // are skipped.
            for (std::size_t c = 0; c < defs_.size() && c < row.size(); ++c) {
                Write(defs_[c], got, row[c]);
            }
            ++got;
        }
        processed_ += got;
        return got < rows ? oci::kNoMore : oci::kSuccess;
    }
    static void Write(const oci::Definition& d, std::uint32_t row,
                      const std::optional<std::string>& value) {
        if (!d.data) return;
        const bool longPrefix =
            d.externalType == oci::kExtLongVarChar || d.externalType == oci::kExtLongVarRaw;
        // Rows are d.size apart, plus 4 for the long types, whose 4-byte length prefix comes
        // before the data. With size 100 and a long type, row 2 starts at byte 208.
        char* out = d.data + static_cast<std::size_t>(row) * (d.size + (longPrefix ? 4 : 0));
        // A null row sets the indicator and the length and leaves the data bytes as they were.
        if (!value) {
            d.indicators[row] = oci::kNullIndicator;
            d.lengths[row] = 0;
            return;
        }
        d.indicators[row] = 0;
        const std::string& v = *value;
        switch (d.externalType) {
            case oci::kExtInteger: {
                // atol reads the leading digits, so text that is not numeric gives 0. At most 4
                // bytes of the host-order value are copied, but the length reported is still
                // d.size.
                const auto n = static_cast<std::int32_t>(std::atol(v.c_str()));
                std::memcpy(out, &n, std::min<std::size_t>(d.size, 4));
                d.lengths[row] = d.size;
                return;
            }
            case oci::kExtLongVarChar:
            case oci::kExtLongVarRaw: {
                // The text is clipped to d.size and stored after a native-order 4-byte count.
                const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(v.size(), d.size));
                std::memcpy(out, &n, 4);
                std::memcpy(out + 4, v.data(), n);
                d.lengths[row] = n;
                return;
            }
            case oci::kExtVarRaw: {
                // The 2-byte count takes space from d.size: with size 10, a 12-byte value stores 8
                // bytes.
                const auto n =
                    static_cast<std::uint16_t>(std::min<std::size_t>(v.size(), d.size - 2));
                std::memcpy(out, &n, 2);
                std::memcpy(out + 2, v.data(), n);
                d.lengths[row] = n;
                return;
            }
            case oci::kExtRawBytes: {
                // Raw bytes get no terminator and no prefix; only the length tells where they end.
                const std::size_t n = std::min<std::size_t>(v.size(), d.size);
                std::memcpy(out, v.data(), n);
                d.lengths[row] = static_cast<std::uint32_t>(n);
                return;
            }
            default: {
                // One byte is kept for the terminator: "hello" into size 4 becomes "hel" with
                // length 3.
                const std::size_t n = std::min<std::size_t>(v.size(), d.size - 1);
                std::memcpy(out, v.data(), n);
                out[n] = '\0';
                d.lengths[row] = static_cast<std::uint32_t>(n);
            }
        }
    }

    // s_ is shared with the ClientDouble that made this session and must outlive it.
    Script& s_;
    Result current_;
    std::vector<oci::Definition> defs_;
    // next_ is the index in current_.rows of the next row to hand out.
    std::size_t next_ = 0;
    // processed_ is what RowsProcessed reports.
    std::uint64_t processed_ = 0;
};

}  // namespace

oci::ColumnDescription Col(std::string name, std::int32_t type, std::int32_t size,
                           std::int32_t precision, std::int32_t scale) {
    oci::ColumnDescription d;
    d.type = type;
    d.size = size;
    d.precision = precision;
    d.scale = scale;
    // nameLength is the byte count of name, so UTF-8 names count bytes, not characters.
    d.nameLength = static_cast<std::uint32_t>(name.size());
    d.nameText = std::move(name);
    return d;
}

std::unique_ptr<oci::Session> ClientDouble::NewSession() {
    // The count rises before the session makes any call, so tests can see how many were opened.
    ++script.sessions;
    return std::make_unique<SessionDouble>(script);
}

std::vector<std::string> CallsStarting(const Script& s, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : s.calls) {
        // rfind anchored at 0 is a starts-with test; an empty prefix returns every call.
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
}

}  // namespace oratest
