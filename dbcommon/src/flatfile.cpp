// Parser of flat command files. The file is untrusted: every read is bounded
// by the file's size, every offset and count by the areas they describe,
// every number by what it numbers, every size by the blocks it covers, every
// text must end inside its field and be valid CP932, and every code must be
// one the readers know. A file that breaks any of this is refused as a whole.
#include "dbcommon/flatfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dbcommon/kindlimits.h"
#include "text/encoding.h"

namespace legacy {

std::uint16_t FlatMagic(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return 0x3010;
        case DB_NEC:
            return 0x4010;
        case DB_FUJITSU:
            return 0x1010;
        case DB_DB2:
            return 0x6010;
        case DB_ODBC:
            return 0x5010;
        case DB_SQLSERVER:
            return 0x7010;
        default:
            return 0;
    }
}

std::optional<FlatWidths> FlatWidthsOf(DB_KIND kind) {
    const std::optional<DbKindLimits> limits = GetDbKindLimits(kind);
    if (!limits) return std::nullopt;
    FlatWidths w;
    w.magic = FlatMagic(kind);
    w.server = static_cast<std::size_t>(limits->maxServerName) + 2;
    w.name = static_cast<std::size_t>(limits->maxName) + 2;
    w.mapV12 = static_cast<std::size_t>(limits->legacyColumnMap) - 1;
    w.mapV3 = kind == DB_ORACLE ? 254 : kind == DB_NEC || kind == DB_DB2 ? 255 : 256;
    w.necReserved = kind == DB_NEC;
    return w;
}

std::optional<FlatWidths> FlatWidthsFor(DB_KIND dataKind, DB_KIND fileKind) {
    std::optional<FlatWidths> data = FlatWidthsOf(dataKind);
    const std::optional<FlatWidths> file = FlatWidthsOf(fileKind);
    if (!data || !file) return std::nullopt;
    data->magic = file->magic;
    data->mapV3 = file->mapV3;
    data->necReserved = file->necReserved;
    return data;
}

std::string_view WithoutPadding(std::string_view ownerName) {
    while (!ownerName.empty() && ownerName.back() == ' ') ownerName.remove_suffix(1);
    return ownerName;
}

bool ReadFlatFileBytes(int fd, std::string* bytes) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > kMaxFlatFileSize) {
        return false;
    }
    bytes->resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n =
            ::pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is taken as it was read.
    bytes->resize(done);
    return true;
}

bool ReadFlatFileBytes(const char* path, std::string* bytes) {
    if (!path || !*path) return false;
    // A FIFO would make a plain open wait for a writer; the type check then
    // refuses it, as any file that is not a regular one.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ReadFlatFileBytes(fd, bytes);
    ::close(fd);
    return ok;
}

namespace {

// Highest codes the readers give a meaning to.
constexpr std::uint8_t kMaxAndOr = 1;
constexpr std::uint8_t kMaxSort = 2;
constexpr std::uint8_t kMaxOperatorOrFunction = 4 + 6;  // operators 0-4, functions 1-6
constexpr std::uint8_t kMaxGroup = 1 + 6;               // group functions 0-6, plus one
constexpr std::uint8_t kMaxGroupOperator = 6;
constexpr std::uint8_t kMaxConditionOperator = 17;
constexpr std::uint8_t kMaxUse = 2;
// A join number names a group of the command; a file holds at most 16 entries,
// so no sound file needs a higher group number.
constexpr std::uint8_t kMaxJoinNumber = 16;
constexpr int kVersion1Pairs = 8;
constexpr int kJoinEntries = 16;
constexpr std::size_t kGroupParamWidth = 10;

// Bounded little-endian reads over the whole file. The first failing read
// makes the reader fail for good; later reads answer zero. A read past the
// end is truncation; anything else that fails is damage.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return result_ == FlatResult::Ok; }
    FlatResult result() const { return result_; }
    std::size_t pos() const { return pos_; }
    std::string_view bytes() const { return bytes_; }
    bool Damage() { return Fail(FlatResult::Damaged); }
    bool Truncation() { return Fail(FlatResult::Truncated); }

    bool Seek(std::size_t at) {
        if (!ok()) return false;
        if (at > bytes_.size()) return Truncation();
        pos_ = at;
        return true;
    }
    std::string_view Take(std::size_t n) {
        if (!ok()) return {};
        if (n > bytes_.size() - pos_) {
            Truncation();
            return {};
        }
        std::string_view v = bytes_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    std::uint8_t U8() {
        std::string_view v = Take(1);
        return v.empty() ? 0 : static_cast<std::uint8_t>(v[0]);
    }
    std::uint16_t U16() {
        std::string_view v = Take(2);
        if (v.size() != 2) return 0;
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(v[0]) |
                                          (static_cast<std::uint8_t>(v[1]) << 8));
    }
    std::uint32_t U32() {
        std::string_view v = Take(4);
        if (v.size() != 4) return 0;
        std::uint32_t r = 0;
        for (int i = 3; i >= 0; --i) r = (r << 8) | static_cast<std::uint8_t>(v[i]);
        return r;
    }
    // A text that ends with a NUL inside its field of width bytes.
    std::string Field(std::size_t width) {
        std::string_view v = Take(width);
        if (!ok()) return {};
        const std::size_t end = v.find('\0');
        if (end == std::string_view::npos) {
            Damage();
            return {};
        }
        return Text(v.substr(0, end));
    }
    // A text as stored, which must be valid CP932: a lead byte before its end
    // would swallow the terminator of a reader that steps over pairs.
    std::string Text(std::string_view cp932) {
        if (!ok()) return {};
        if (!Cp932ToUtf8(cp932)) {
            Damage();
            return {};
        }
        return std::string(cp932);
    }

  private:
    bool Fail(FlatResult r) {
        if (ok()) result_ = r;
        return false;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    FlatResult result_ = FlatResult::Ok;
};

// count NUL-terminated names that lie one after another in area, each at
// most w - 1 bytes long.
bool ReadNames(Reader& r, std::string_view area, std::size_t count, std::size_t width,
               std::vector<std::string>* names) {
    std::size_t at = 0;
    names->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = area.find('\0', at);
        if (end == std::string_view::npos || end - at >= width) return r.Damage();
        names->push_back(r.Text(area.substr(at, end - at)));
        if (!r.ok()) return false;
        at = end + 1;
    }
    return true;
}

// An entry of the table area or the column list: two words in one DWORD.
struct Entry {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};

// An area of count DWORD entries followed by count names, from start to end.
bool ReadList(Reader& r, std::size_t start, std::size_t end, std::size_t count, std::size_t width,
              std::vector<Entry>* entries, std::vector<std::string>* names) {
    if ((end - start) / 4 < count) return r.Damage();
    r.Seek(start);
    entries->assign(count, Entry{});
    for (Entry& e : *entries) {
        e.low = r.U16();
        e.high = r.U16();
    }
    names->clear();
    return r.ok() && ReadNames(r, r.bytes().substr(r.pos(), end - r.pos()), count, width, names);
}

// What the records may name: a table by its index, a column by its 1-based
// number within the table's columns.
struct Names {
    const std::vector<FlatTable>& tables;

    bool Column(std::uint16_t table, std::uint16_t column) const {
        return table < tables.size() && column >= 1 && column <= tables[table].columns;
    }
};

bool ReadJoins(Reader& r, int version, const Names& names, std::vector<FlatJoin>* joins) {
    if (version == 1) {
        // Eight pairs, all of join group 1, with no end marker: a pair with
        // table "none" or column 0 is unused (files fill them with 0xFF or
        // with zeros) and the pairs after it are still read.
        for (int i = 0; i < kVersion1Pairs; ++i) {
            FlatJoin j{1, r.U16(), r.U16()};
            if (!r.ok()) return false;
            if (j.table == kNoNumber || j.column == 0) continue;
            if (!names.Column(j.table, j.column)) return r.Damage();
            joins->push_back(j);
        }
        return true;
    }
    bool ended = false;
    for (int i = 0; i < kJoinEntries; ++i) {
        FlatJoin j;
        j.join = r.U8();
        j.table = r.U16();
        j.column = r.U16();
        if (!r.ok()) return false;
        if (ended || j.join == 0) {
            ended = true;
            continue;
        }
        if (j.join > kMaxJoinNumber || !names.Column(j.table, j.column)) return r.Damage();
        joins->push_back(j);
    }
    return true;
}

bool ReadBlock(Reader& r, const FlatWidths& w, const Names& names, FlatColumn* c) {
    const std::size_t expr = w.Expression();
    c->offset = r.pos();
    c->table = r.U16();
    c->column = r.U16();
    c->type = r.U16();
    if (w.necReserved) {
        c->length = r.U16();
        c->scale = r.U16();
    }
    c->use = r.U8();
    c->display = r.U8();
    c->group = r.U8();
    c->groupOperator = r.U8();
    c->distinct = r.U8();
    c->andOr = r.U8();
    c->sort = r.U8();
    c->operatorOrFunction = r.U8();
    c->groupItem = r.Field(expr);
    c->groupOperatorParam = r.Field(kGroupParamWidth);
    c->operatorParam = r.Field(expr);
    c->columnItem = r.Field(w.name);
    for (FlatReference& ref : c->references) {
        ref.table = r.U16();
        ref.column = r.U16();
    }
    r.Take(2);
    const std::uint16_t lines = r.U16();
    std::uint8_t andOr[8], parens[8], ops[8], vars[8];
    for (auto* a : {andOr, parens, ops, vars}) {
        std::string_view v = r.Take(8);
        if (v.size() == 8) std::memcpy(a, v.data(), 8);
    }
    if (!r.ok()) return false;
    if (lines > kMaxConditionLines) return r.Damage();
    if (c->Names() && !names.Column(c->table, c->column)) return r.Damage();
    for (const FlatReference& ref : c->references) {
        if (ref.IsSet() && !names.Column(ref.table, ref.column)) return r.Damage();
    }
    if (c->use > kMaxUse || c->andOr > kMaxAndOr || c->sort > kMaxSort ||
        c->operatorOrFunction > kMaxOperatorOrFunction || c->group > kMaxGroup ||
        c->groupOperator > kMaxGroupOperator) {
        return r.Damage();
    }
    c->lines.resize(lines);
    for (std::uint16_t k = 0; k < lines; ++k) {
        FlatConditionLine& line = c->lines[k];
        line.andOr = andOr[k];
        line.parentheses = parens[k];
        line.op = ops[k];
        line.variable = vars[k];
        line.param = r.Field(expr);
        if (!r.ok()) return false;
        if (line.andOr > kMaxAndOr || line.op > kMaxConditionOperator) return r.Damage();
    }
    return true;
}

bool ReadCommand(Reader& r, int version, const FlatWidths& w, const Names& names,
                 FlatCommand* cmd) {
    cmd->offset = r.pos();
    cmd->kind = static_cast<std::int16_t>(r.U16());
    cmd->size = r.U16();
    if (version >= 3) cmd->size = r.U32();
    cmd->name = r.Field(kCommandNameField);
    if (!r.ok()) return false;
    if (cmd->kind != 0) {
        cmd->headerLength = w.SqlRecordHeader(version);
        std::string_view text = r.Take(cmd->size);
        if (!r.ok()) return false;
        // The text has no terminator of its own; one inside it ends it.
        cmd->userSql = r.Text(text.substr(0, text.find('\0')));
        return r.ok();
    }
    cmd->headerLength = w.TableRecordHeader(version);
    cmd->note = std::string(r.Take(kNoteField));
    if (!ReadJoins(r, version, names, &cmd->joins)) return false;
    cmd->map = std::string(r.Take(w.Map(version)));
    if (!r.ok()) return false;
    const std::size_t body = r.pos();
    for (std::size_t slot = 0; slot < cmd->map.size(); ++slot) {
        if (cmd->map[slot] == 0) continue;
        FlatColumn c;
        c.slot = slot;
        if (!ReadBlock(r, w, names, &c)) return false;
        cmd->columns.push_back(std::move(c));
    }
    // A reader that skips the command by its size must land where the blocks
    // end.
    if (r.pos() - body != cmd->size) return r.Damage();
    return true;
}

enum class Keep { All, Named, Headers };

FlatResult Parse(std::string_view bytes, const FlatWidths& w, Keep keep, std::string_view name,
                 FlatFile* out) {
    if (bytes.size() > kMaxFlatFileSize) return FlatResult::Damaged;
    Reader r(bytes);
    const std::uint16_t magic = r.U16();
    if (!r.ok()) return r.result();
    if (magic != w.magic) return FlatResult::OtherKind;

    FlatFile file;
    file.version = r.U16();
    if (r.ok() && (file.version < w.oldestVersion || file.version < 1 || file.version > 3)) {
        return FlatResult::Version;
    }
    file.server = r.Field(w.server);
    const std::uint16_t ownerCount = r.U16();
    file.areas.owners = r.U32();
    const std::uint16_t tableCount = r.U16();
    file.areas.tables = r.U32();
    const std::uint16_t columnCount = r.U16();
    file.areas.columns = r.U32();
    file.commandCount = r.U8();
    file.areas.directory = r.U32();
    if (!r.ok()) return r.result();

    // The areas follow the header in order without gaps: the owner names
    // up to the table area, the table entries and names up to the column list,
    // the column list up to the directory.
    const FlatAreas& a = file.areas;
    if (a.owners != r.pos() || a.tables < a.owners || a.columns < a.tables ||
        a.directory < a.columns) {
        return FlatResult::Damaged;
    }
    if (a.directory > bytes.size()) return FlatResult::Truncated;
    if (!ReadNames(r, bytes.substr(a.owners, a.tables - a.owners), ownerCount, w.name,
                   &file.owners)) {
        return r.result();
    }

    std::vector<Entry> entries;
    std::vector<std::string> listNames;
    if (!ReadList(r, a.tables, a.columns, tableCount, w.name, &entries, &listNames)) {
        return r.result();
    }
    file.tables.resize(tableCount);
    for (std::size_t i = 0; i < tableCount; ++i) {
        FlatTable& t = file.tables[i];
        t.owner = entries[i].low;
        t.columns = entries[i].high;
        t.name = std::move(listNames[i]);
        // Without owner names every table belongs to the one empty owner.
        if (t.owner >= (ownerCount ? ownerCount : 1)) return FlatResult::Damaged;
    }
    const Names names{file.tables};

    if (!ReadList(r, a.columns, a.directory, columnCount, w.name, &entries, &listNames)) {
        return r.result();
    }
    file.columns.resize(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i) {
        FlatListedColumn& c = file.columns[i];
        c.table = entries[i].low;
        c.column = entries[i].high;
        c.name = std::move(listNames[i]);
        if (!names.Column(c.table, c.column)) return FlatResult::Damaged;
    }

    r.Seek(a.directory);
    bool found = false;
    for (int i = 0; i < file.commandCount; ++i) {
        FlatCommand cmd;
        if (!ReadCommand(r, file.version, w, names, &cmd)) return r.result();
        switch (keep) {
            case Keep::All:
                file.commands.push_back(std::move(cmd));
                break;
            case Keep::Named:
                if (!found && cmd.name == name) {
                    found = true;
                    file.commands.push_back(std::move(cmd));
                }
                break;
            case Keep::Headers: {
                FlatCommand head;
                head.kind = cmd.kind;
                head.name = std::move(cmd.name);
                head.offset = cmd.offset;
                head.headerLength = cmd.headerLength;
                head.size = cmd.size;
                file.commands.push_back(std::move(head));
                break;
            }
        }
    }
    if (keep == Keep::Named && !found) return FlatResult::NotFound;
    *out = std::move(file);
    return FlatResult::Ok;
}

}  // namespace

FlatResult ParseFlatFile(std::string_view bytes, const FlatWidths& widths, FlatFile* out) {
    return Parse(bytes, widths, Keep::All, {}, out);
}

FlatResult ParseFlatFile(std::string_view bytes, DB_KIND fileKind, DB_KIND dataKind,
                         FlatFile* out) {
    // Another kind's file is told apart before the widths are looked for.
    Reader r(bytes);
    const std::uint16_t magic = r.U16();
    if (!r.ok()) return r.result();
    if (magic != FlatMagic(fileKind)) return FlatResult::OtherKind;
    const std::optional<FlatWidths> widths = FlatWidthsFor(dataKind, fileKind);
    if (!widths) return FlatResult::Damaged;
    return ParseFlatFile(bytes, *widths, out);
}

FlatResult ParseFlatCommand(std::string_view bytes, const FlatWidths& widths, std::string_view name,
                            FlatFile* out) {
    return Parse(bytes, widths, Keep::Named, name, out);
}

FlatResult ListFlatCommands(std::string_view bytes, const FlatWidths& widths, FlatFile* out) {
    return Parse(bytes, widths, Keep::Headers, {}, out);
}

}  // namespace legacy
