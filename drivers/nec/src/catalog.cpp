// Catalog information: the client writes its answer as fixed records into a
// file the driver names, and the driver rewrites them as lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "dbcommon/enums.h"
#include "hostlayout.h"
#include "necdriver.h"
#include "settings/paths.h"
#include "text/encoding.h"
#include "zan/output.h"
#include "zan/texthelpers.h"

namespace nec {

namespace {

using namespace necrdb;

// A table name may be at most 61 bytes after conversion to CP932. kMaxAnswerPath bounds the answer
// file's full path, template included.
constexpr std::size_t kMaxTableName = 61;
constexpr std::size_t kMaxAnswerPath = 260;
// Reported as the type of a column whose type name matches no known name; only the extended
// variant gets this far, because the plain one fails with ZAN_COL_ERROR.
constexpr std::int32_t kUnknownType = -9999;
// The serverClass value that selects the AVX record layouts and owner field.
constexpr std::int32_t kClassAvx = 20;

// An answer file: made new in a folder only this user can enter, never
// through a link, and removed afterwards.
class AnswerFile {
  public:
    // Removes the file whenever Make succeeded, so every return path of Catalog cleans it up.
    ~AnswerFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // mkstemp fills in the XXXXXX and creates the file exclusively with owner-only access. The
    // descriptor is closed at once and only the path is kept for the client to write to. Make
    // fails without a private folder or when the path would exceed kMaxAnswerPath.
    bool Make() {
        const auto folder = PrivateTempFolder();
        if (!folder) return false;
        std::string name = folder->string() + "/qorXXXXXX";
        if (name.size() > kMaxAnswerPath) return false;
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return false;
        ::close(fd);
        path_ = name;
        return true;
    }

    const std::string& path() const { return path_; }

    // The first `bytes` bytes of the file; nullopt when it holds fewer.
    std::optional<std::string> Read(std::size_t bytes) const {
        // O_NOFOLLOW makes the open fail if the path has been replaced by a symbolic link.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string out(bytes, '\0');
        std::size_t got = 0;
        // read may deliver fewer bytes than asked for, so it loops until enough bytes have arrived
        // or read reports end of file or an error.
        while (got < bytes) {
            const ssize_t n = ::read(fd, out.data() + got, bytes - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (got < bytes) return std::nullopt;
        return out;
    }

  private:
    std::string path_;
};

// A blank-padded field of a record, its trailing blanks cut; two-byte
// characters are stepped over whole.
std::string Field(std::string_view record, std::size_t offset, std::size_t width) {
    if (offset >= record.size()) return {};
    const std::string_view f = record.substr(offset, std::min(width, record.size() - offset));
    std::size_t end = 0;
    // The scan stops at the first NUL. CP932 lead bytes (0x81–0x9F, 0xE0–0xFC) advance two bytes,
    // so a trail byte of 0x20 is never taken for a padding blank. end marks just past the last
    // non-blank character, clamped to the field: "AB  " gives end 2 and yields "AB".
    for (std::size_t i = 0; i < f.size() && f[i] != '\0';) {
        const auto b = static_cast<unsigned char>(f[i]);
        const std::size_t step = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (b != ' ') end = std::min(i + step, f.size());
        i += step;
    }
    return Cp932ToUtf8Lossy(f.substr(0, end));
}

// kTypeNames holds 4-character names without terminators; the index of the match is the type code.
std::optional<std::int32_t> TypeCodeOf(std::string_view name) {
    for (std::size_t i = 0; i < kTypeCount; ++i) {
        if (name == std::string_view(kTypeNames[i], 4)) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// A field that fails to parse counts as 0.
std::int64_t Number(std::string_view record, std::size_t offset, std::size_t width) {
    return zan::ParseDecimalText(Field(record, offset, width), zan::DecimalKind::Unsigned16,
                                 zan::kNec)
        .value_or(0);
}

}  // namespace

// DBMS info is answered from serverCode without calling the server. The two column kinds need a
// table name of 1 to 61 CP932 bytes, while table listings pass an empty name. The open-query check
// comes only after parameter validation, so a bad parameter is reported first.
std::int32_t Driver::DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                            std::size_t* length, InfoVariant variant) {
    NecConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!length) return ZAN_INVALID_PARAM;
    if (kind == ZAN_INFO_DBMS) return zan::PutText(c->serverCode, buffer, length);
    if (kind != ZAN_INFO_TABLE && kind != ZAN_INFO_COL && kind != ZAN_INFO_EXTCOL) {
        return ZAN_INVALID_PARAM;
    }
    std::string table;
    if (kind != ZAN_INFO_TABLE) {
        const std::optional<std::string> t = Utf8ToCp932(name ? name : "");
        if (!t || t->empty() || t->size() > kMaxTableName) return ZAN_INVALID_PARAM;
        table = *t;
    }
    if (c->query.open) return ZAN_IN_QUERY;
    const std::int32_t r = Catalog(*c, kind, table, buffer, length, variant);
    std::int32_t committed = ZAN_OK;
    // COMMIT WORK runs even when Catalog failed. Catalog's error code takes precedence, and the
    // transaction message is composed only when Catalog succeeded, so it never replaces Catalog's
    // own message.
    if (Statement(*c, "COMMIT WORK") != kDone) {
        if (r == ZAN_OK) ComposeRequest(*c, kMsgTransaction);
        committed = ZAN_ERROR;
    }
    return r != ZAN_OK ? r : committed;
}

std::int32_t Driver::Catalog(NecConnection& c, std::int32_t kind, const std::string& table,
                             char* buffer, std::size_t* length, InfoVariant variant) {
    const bool extended = variant == InfoVariant::Extended;
    const bool avx = c.serverClass == kClassAvx;
    const bool riqs1 = c.rdbKind == RDB_RIQS1;
    AnswerFile file;
    if (!file.Make()) return ZAN_FILE_ERROR;
    char letter;
    std::size_t size;
    if (kind == ZAN_INFO_TABLE) {
        letter = 'L';
        // Table listings ask for long 'E' records from AVX servers or for the extended variant on
        // RIQS1, and for short 'Q' records otherwise. Column listings use 'E' only for
        // ZAN_INFO_EXTCOL.
        c.block[kOption] = avx || (extended && riqs1) ? 'E' : 'Q';
        size = c.block[kOption] == 'E' ? kTableRecordLong : kTableRecordShort;
    } else {
        letter = 'G';
        c.block[kOption] = kind == ZAN_INFO_EXTCOL ? 'E' : 'N';
        size = kind == ZAN_INFO_EXTCOL ? kColumnRecordLong : kColumnRecordShort;
    }
    // These block fields stay set only for the one Send. The stored addresses point into file and
    // table, which live only for this call, so all four fields are cleared before any return.
    c.block[kSecondLetter] = 'R';
    StoreAddress(c.block.data() + kAnswerFile, file.path().c_str());
    StoreAddress(c.block.data() + kTableName, table.empty() ? nullptr : table.c_str());
    const std::int16_t status = Send(c, letter, nullptr);
    StoreAddress(c.block.data() + kAnswerFile, nullptr);
    StoreAddress(c.block.data() + kTableName, nullptr);
    c.block[kSecondLetter] = 0;
    c.block[kOption] = 0;
    if (status != kDone) {
        ComposeRequest(c, letter == 'L' ? kMsgTables : kMsgColumns);
        return ZAN_ERROR;
    }
    // The record count sits in the low 16 bits of the word. The file must hold records * size
    // bytes, for example 3 * kTableRecordShort for three short table records; anything shorter
    // fails with ZAN_FILE_ERROR.
    const std::size_t records = Load32(c.block.data() + kAnswerCount) & 0xFFFF;
    const std::optional<std::string> bytes = file.Read(records * size);
    if (!bytes) return ZAN_FILE_ERROR;

    zan::CatalogWriter out(buffer, *length);
    for (std::size_t i = 0; i < records; ++i) {
        const std::string_view r = std::string_view(*bytes).substr(i * size, size);
        if (kind == ZAN_INFO_TABLE) {
            // Only tables, views, synonyms and SVTBL entries are listed; other kinds of entry are
            // skipped.
            const std::string_view k = r.substr(kTableKind);
            if (k.substr(0, 3) != "TBL" && k.substr(0, 4) != "VIEW" &&
                k.substr(0, 7) != "SYNONYM" && k.substr(0, 5) != "SVTBL") {
                continue;
            }
            // AVX records carry the owner at the second-name offset; the extended RIQS1 variant
            // adds that field as a third column.
            const std::string owner = avx ? Field(r, kTableName72, kTableName72Width)
                                          : Field(r, kTableOwner56, kTableOwner56Width);
            const std::string name = Field(r, kTableName0, kTableNameWidth);
            if (extended && riqs1) {
                out.Line({owner, name, Field(r, kTableName72, kTableName72Width)});
            } else {
                out.Line({owner, name});
            }
            continue;
        }
        // Except on AVX, a column record must start with the FLDC mark, and records without it are
        // skipped.
        if (!avx && r.substr(kColumnMark, 4) != "FLDC") continue;
        const std::optional<std::int32_t> type = TypeCodeOf(r.substr(kColumnType, 4));
        if (!type && !extended) return ZAN_COL_ERROR;
        std::int64_t len = Number(r, kColumnLength, 4);
        // National lengths are doubled into bytes, while the two binary types report fixed digit
        // widths of 6 and 11, matching StoredLayout's unscaled binary layouts.
        if (type == kNihn || type == kVnih) len *= 2;
        if (type == kBin1) len = 6;
        if (type == kBin2) len = 11;
        // Scale is reported as -1 for an unscaled type or an unknown one.
        const std::int64_t scale = type && IsScaledType(*type) ? Number(r, kColumnScale, 3) : -1;
        std::vector<std::string> fields;
        // Each line holds the optional second name, then name, type, length, scale and a fixed -1.
        // ZAN_INFO_EXTCOL adds a key flag: 1 for PKY, 2 for KEY, 0 otherwise.
        if (avx || (extended && riqs1))
            fields.push_back(Field(r, kColumnSecondName, kColumnNameWidth));
        fields.push_back(Field(r, kColumnName, kColumnNameWidth));
        fields.push_back(std::to_string(type.value_or(kUnknownType)));
        fields.push_back(std::to_string(len));
        fields.push_back(std::to_string(scale));
        fields.push_back("-1");
        if (kind == ZAN_INFO_EXTCOL) {
            const std::string_view key = r.substr(kColumnKey, 3);
            fields.push_back(key == "PKY" ? "1" : key == "KEY" ? "2" : "0");
        }
        // The views point into fields, which outlives the Line call.
        const std::vector<std::string_view> views(fields.begin(), fields.end());
        out.Line(views);
    }
    // Finish reports its result through length.
    return out.Finish(length);
}

}  // namespace nec
