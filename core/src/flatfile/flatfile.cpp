// Parser of flat command files. The file is untrusted: every read is bounded
// by the file's size, every offset and count by the areas they describe, every
// text must end inside its field and be valid CP932, and every code must be
// one the command model knows. A file that breaks any of this is refused as a
// whole.
#include "flatfile/flatfile.h"

#include <cstring>

#include "core/kindlimits.h"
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

std::optional<FlatWidths> FlatWidthsFor(DB_KIND dataKind, DB_KIND fileKind) {
    const std::optional<DbKindLimits> limits = GetDbKindLimits(dataKind);
    if (!limits) return std::nullopt;
    FlatWidths w;
    switch (fileKind) {
        case DB_ORACLE:
            w.mapV3 = 254;
            break;
        case DB_NEC:
        case DB_DB2:
            w.mapV3 = 255;
            break;
        case DB_FUJITSU:
        case DB_ODBC:
        case DB_SQLSERVER:
            w.mapV3 = 256;
            break;
        default:
            return std::nullopt;
    }
    w.server = static_cast<std::size_t>(limits->maxServerName) + 2;
    w.name = static_cast<std::size_t>(limits->maxName) + 2;
    w.mapV12 = static_cast<std::size_t>(limits->legacyColumnMap) - 1;
    w.necReserved = fileKind == DB_NEC;
    return w;
}

namespace {

// Highest codes the command model gives a meaning to.
constexpr std::uint8_t kMaxAndOr = 1;
constexpr std::uint8_t kMaxSort = 2;
constexpr std::uint8_t kMaxOperatorOrFunction = 4 + 6;  // operators 0-4, functions 1-6
constexpr std::uint8_t kMaxGroup = 1 + 6;               // group functions 0-6, plus one
constexpr std::uint8_t kMaxGroupOperator = 6;
constexpr std::uint8_t kMaxConditionOperator = 17;
// A join number names a group of the command; a file holds at most 16 entries,
// so no sound file needs a higher group number.
constexpr std::uint8_t kMaxJoinNumber = 16;

constexpr std::size_t kCommandNameWidth = 26;
constexpr std::size_t kReservedWidth = 64;
constexpr std::size_t kGroupParamWidth = 10;

// Bounded little-endian reads over the whole file. The first failing read
// makes the reader fail for good; later reads answer zero.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    void Fail() { ok_ = false; }

    bool Seek(std::size_t at) {
        if (!ok_ || at > bytes_.size()) return Failed();
        pos_ = at;
        return true;
    }
    std::string_view Take(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            Failed();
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
        if (!ok_) return {};
        std::size_t end = v.find('\0');
        if (end == std::string_view::npos) {
            Failed();
            return {};
        }
        return Convert(v.substr(0, end));
    }
    // A CP932 text converted to UTF-8; invalid text fails the reader.
    std::string Convert(std::string_view cp932) {
        if (!ok_) return {};
        std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
        if (!utf8) {
            Failed();
            return {};
        }
        return std::move(*utf8);
    }

  private:
    bool Failed() {
        ok_ = false;
        return false;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// count NUL-terminated names that lie one after another in area.
bool ReadNames(Reader& r, std::string_view area, std::size_t count,
               std::vector<std::string>* names) {
    std::size_t at = 0;
    names->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = area.find('\0', at);
        if (end == std::string_view::npos) return false;
        names->push_back(r.Convert(area.substr(at, end - at)));
        if (!r.ok()) return false;
        at = end + 1;
    }
    return true;
}

void TrimTrailingBlanks(std::string& s) {
    // In CP932 a trail byte is never 0x20, so a blank at the end of the
    // converted text was a blank of its own in the file.
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

bool ReadJoins(Reader& r, std::uint16_t version, std::size_t tableCount,
               std::vector<FlatJoin>* joins) {
    if (version == 1) {
        // Eight pairs of one join; a table number of "none" ends the list.
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            FlatJoin j{1, r.U16(), r.U16()};
            if (!r.ok()) return false;
            if (ended || j.table == kNoNumber) {
                ended = true;
                continue;
            }
            if (j.table >= tableCount || j.column == 0 || j.column == kNoNumber) return false;
            joins->push_back(j);
        }
        return true;
    }
    bool ended = false;
    for (int i = 0; i < 16; ++i) {
        FlatJoin j;
        j.join = r.U8();
        j.table = r.U16();
        j.column = r.U16();
        if (!r.ok()) return false;
        if (ended || j.join == 0) {
            ended = true;
            continue;
        }
        if (j.join > kMaxJoinNumber || j.table >= tableCount || j.column == 0 ||
            j.column == kNoNumber) {
            return false;
        }
        joins->push_back(j);
    }
    return true;
}

bool ReadColumn(Reader& r, const FlatWidths& w, std::size_t tableCount, FlatColumn* c) {
    const std::size_t expr = 3 * w.name + 4;
    c->table = r.U16();
    c->column = r.U16();
    r.Take(2);
    if (w.necReserved) r.Take(4);
    r.Take(1);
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
    std::uint16_t lines = r.U16();
    std::uint8_t andOr[8], parens[8], ops[8], vars[8];
    for (auto* a : {andOr, parens, ops, vars}) {
        std::string_view v = r.Take(8);
        if (v.size() == 8) std::memcpy(a, v.data(), 8);
    }
    if (!r.ok() || lines > kMaxConditionLines) return false;
    if (c->Names() && (c->table >= tableCount || c->column == 0)) return false;
    if (c->andOr > kMaxAndOr || c->sort > kMaxSort ||
        c->operatorOrFunction > kMaxOperatorOrFunction || c->group > kMaxGroup ||
        c->groupOperator > kMaxGroupOperator) {
        return false;
    }
    c->lines.resize(lines);
    for (std::uint16_t k = 0; k < lines; ++k) {
        FlatConditionLine& line = c->lines[k];
        line.andOr = andOr[k];
        line.parentheses = parens[k];
        line.op = ops[k];
        line.variable = vars[k];
        line.param = r.Field(expr);
        if (!r.ok() || line.andOr > kMaxAndOr || line.op > kMaxConditionOperator) return false;
    }
    return true;
}

bool ReadCommand(Reader& r, std::uint16_t version, const FlatWidths& w, std::size_t tableCount,
                 FlatCommand* cmd) {
    cmd->kind = static_cast<std::int16_t>(r.U16());
    std::uint32_t length = r.U16();
    if (version >= 3) length = r.U32();
    cmd->name = r.Field(kCommandNameWidth);
    if (!r.ok()) return false;
    if (cmd->kind != 0) {
        std::string_view text = r.Take(length);
        if (!r.ok()) return false;
        // The text has no terminator of its own; one inside it ends it.
        text = text.substr(0, text.find('\0'));
        cmd->userSql = r.Convert(text);
        return r.ok();
    }
    r.Take(kReservedWidth);
    if (!ReadJoins(r, version, tableCount, &cmd->joins)) return false;
    std::string_view map = r.Take(version >= 3 ? w.mapV3 : w.mapV12);
    if (!r.ok()) return false;
    for (std::size_t slot = 0; slot < map.size(); ++slot) {
        if (map[slot] == 0) continue;
        FlatColumn c;
        c.slot = slot;
        if (!ReadColumn(r, w, tableCount, &c)) return false;
        cmd->columns.push_back(std::move(c));
    }
    return true;
}

}  // namespace

FlatResult ParseFlatFile(std::string_view bytes, DB_KIND fileKind, DB_KIND dataKind,
                         FlatFile* out) {
    if (bytes.size() > kMaxFlatFileSize) return FlatResult::Bad;
    Reader r(bytes);
    std::uint16_t magic = r.U16();
    if (!r.ok()) return FlatResult::Bad;
    if (magic != FlatMagic(fileKind)) return FlatResult::OtherKind;
    std::optional<FlatWidths> widths = FlatWidthsFor(dataKind, fileKind);
    if (!widths) return FlatResult::Bad;
    const FlatWidths& w = *widths;

    FlatFile file;
    file.version = r.U16();
    file.server = r.Field(w.server);
    std::uint16_t ownerCount = r.U16();
    std::uint32_t ownerOffset = r.U32();
    std::uint16_t tableCount = r.U16();
    std::uint32_t tableOffset = r.U32();
    std::uint16_t thirdCount = r.U16();
    std::uint32_t thirdOffset = r.U32();
    std::uint8_t commandCount = r.U8();
    std::uint32_t directory = r.U32();
    if (!r.ok() || file.version < 1 || file.version > 3) return FlatResult::Bad;

    // The areas follow the header in order without gaps: the owner names
    // from the end of the header to the table area, the table entries and
    // names up to the third area, the third area up to the directory.
    const std::size_t header = r.pos();
    if (ownerOffset != header || tableOffset < ownerOffset || thirdOffset < tableOffset ||
        directory < thirdOffset || directory > bytes.size()) {
        return FlatResult::Bad;
    }
    std::string_view owners = bytes.substr(ownerOffset, tableOffset - ownerOffset);
    if (!ReadNames(r, owners, ownerCount, &file.owners)) return FlatResult::Bad;
    for (std::string& owner : file.owners) TrimTrailingBlanks(owner);

    std::size_t tableArea = thirdOffset - tableOffset;
    if (tableArea / 4 < tableCount) return FlatResult::Bad;
    r.Seek(tableOffset);
    file.tables.resize(tableCount);
    for (FlatTable& t : file.tables) {
        t.owner = static_cast<std::uint16_t>(r.U32() & 0xFFFF);
        // Without owner names every table belongs to the one empty owner.
        if (t.owner >= (ownerCount ? ownerCount : 1)) return FlatResult::Bad;
    }
    std::vector<std::string> tableNames;
    if (!ReadNames(r, bytes.substr(r.pos(), thirdOffset - r.pos()), tableCount, &tableNames)) {
        return FlatResult::Bad;
    }
    for (std::size_t i = 0; i < tableCount; ++i) file.tables[i].name = std::move(tableNames[i]);

    if ((directory - thirdOffset) / 4 < thirdCount) return FlatResult::Bad;

    r.Seek(directory);
    file.commands.resize(commandCount);
    for (FlatCommand& cmd : file.commands) {
        if (!ReadCommand(r, file.version, w, tableCount, &cmd)) return FlatResult::Bad;
    }
    if (!r.ok()) return FlatResult::Bad;
    *out = std::move(file);
    return FlatResult::Ok;
}

}  // namespace legacy
