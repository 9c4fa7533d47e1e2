/*
 * Reads command files for a driver in two forms. Compound files go to hooks in CompoundFiles,
 * while flat files are read and parsed by the legacy code, with widths set from the driver's
 * traits. FlatFileCode turns each legacy result into a ZAN code, and ReadFlatCommand and
 * ParseFlatCommand fetch one named command. FileInfo builds a byte answer: for kind 1 an offset
 * header, the server field, the records and the raw owner, table and column areas; otherwise only
 * the records. *length is read as the capacity and set to the needed size.
 */
#include "zan/flatfiles.h"

#include <cstring>
#include <string>

#include "text/encoding.h"
#include "zan/zan.h"

namespace zan {

namespace {

// Offsets in a kind-1 answer are 16-bit.
constexpr std::size_t kMaxFileInfo = 65536;
// Nine 16-bit fields written by FileInfo, 18 bytes in all, placed before the server field.
constexpr std::size_t kFileInfoHeader = 18;

// Starts from the legacy widths for the driver's kind, or default widths when that kind has none.
// oldestVersion is then always taken from firstFlatVersion.
legacy::FlatWidths Widths(const DriverTraits& driver) {
    legacy::FlatWidths w = legacy::FlatWidthsOf(driver.kind).value_or(legacy::FlatWidths{});
    w.oldestVersion = driver.firstFlatVersion;
    return w;
}

// Writes little-endian, low byte first, and keeps only the low 16 bits of v; for example, 0x0312
// is written as 0x12 then 0x03.
void Put16(std::string& out, std::size_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The 28-byte records of the commands.
std::string Records(const legacy::FlatFile& file) {
    std::string out;
    out.reserve(file.commands.size() * kZanCommandInfoRecord);
    // Each name is padded with zero bytes, or cut, to kZanCommandNameField, and the kind follows
    // in two bytes.
    for (const legacy::FlatCommand& c : file.commands) {
        std::string name = c.name;
        name.resize(kZanCommandNameField, '\0');
        out += name;
        Put16(out, static_cast<std::uint16_t>(c.kind));
    }
    return out;
}

}  // namespace

// Other kinds and bad versions count as not a command file, and a missing command as not found.
// Truncated, damaged or any other result is a file error.
std::int32_t FlatFileCode(legacy::FlatResult result) {
    switch (result) {
        case legacy::FlatResult::Ok:
            return ZAN_OK;
        case legacy::FlatResult::OtherKind:
        case legacy::FlatResult::Version:
            return ZAN_NOT_COMFILE;
        case legacy::FlatResult::NotFound:
            return ZAN_COM_NOTFOUND;
        case legacy::FlatResult::Truncated:
        case legacy::FlatResult::Damaged:
            break;
    }
    return ZAN_FILE_ERROR;
}

std::int32_t ParseFlatCommand(const DriverTraits& driver, std::string_view bytes,
                              std::string_view name, legacy::FlatFile* out) {
    // Names are stored in CP932. One that CP932 cannot hold is asked for as a
    // name as long as the name field, which no record can carry: the file is
    // still checked, and answers ZAN_COM_NOTFOUND when sound.
    const std::string stored =
        Utf8ToCp932(name).value_or(std::string(legacy::kCommandNameField, '?'));
    return FlatFileCode(legacy::ParseFlatCommand(bytes, Widths(driver), stored, out));
}

std::int32_t ReadFlatCommand(const DriverTraits& driver, const char* path, std::string_view name,
                             legacy::FlatFile* out) {
    std::string bytes;
    // A file that cannot be read is a file error before any parsing.
    if (!legacy::ReadFlatFileBytes(path, &bytes)) return ZAN_FILE_ERROR;
    return ParseFlatCommand(driver, bytes, name, out);
}

std::int32_t FileInfo(const DriverTraits& driver, const CompoundFiles& compound, std::int32_t kind,
                      const char* path, char* buffer, std::size_t* length, std::int32_t flag) {
    // path must be present, nonempty and at most kMaxPath CP932 bytes, and length must be given;
    // buffer may be null.
    if (!path || !*path || Cp932ByteCount(path) > kMaxPath || !length) return ZAN_INVALID_PARAM;
    // Without an isCompound test, every path goes to the compound hook. With one, only the paths
    // it accepts go there, and the rest are read as flat files.
    if (!compound.isCompound || compound.isCompound(path)) {
        if (!compound.fileInfo) return ZAN_FILE_ERROR;
        return compound.fileInfo(driver.compoundCode, kind, path, buffer, length, flag);
    }
    std::string bytes;
    if (!legacy::ReadFlatFileBytes(path, &bytes)) return ZAN_FILE_ERROR;
    legacy::FlatFile file;
    const legacy::FlatWidths widths = Widths(driver);
    // Lists every command of the flat file; any result but Ok ends the call with its mapped code.
    if (const std::int32_t r = FlatFileCode(legacy::ListFlatCommands(bytes, widths, &file));
        r != ZAN_OK) {
        return r;
    }

    std::string answer;
    if (kind == 1) {
        const legacy::FlatAreas& a = file.areas;
        // The owner area only holds bytes worth copying when it has names.
        const std::string_view owners =
            file.owners.empty() ? std::string_view()
                                : std::string_view(bytes).substr(a.owners, a.tables - a.owners);
        const std::string_view tables =
            std::string_view(bytes).substr(a.tables, a.columns - a.tables);
        const std::string_view columns =
            std::string_view(bytes).substr(a.columns, a.directory - a.columns);
        // A worked layout with 28-byte records and server width W: with three commands, records
        // start at 18 + W and owners at 102 + W, and each later area starts where the one before
        // it ends.
        const std::size_t first = kFileInfoHeader + widths.server;
        const std::size_t ownersAt = first + file.commands.size() * kZanCommandInfoRecord;
        const std::size_t tablesAt = ownersAt + owners.size();
        const std::size_t columnsAt = tablesAt + tables.size();
        const std::size_t total = columnsAt + columns.size();
        // An oversized kind-1 answer reports its full size in *length and fails before anything is
        // copied, whatever buffer holds.
        if (total > kMaxFileInfo) {
            *length = total;
            return ZAN_AREA_OVER;
        }
        answer.reserve(total);
        // The header order is kind 1, then a count and an offset each for commands, owners, tables
        // and columns.
        Put16(answer, 1);
        Put16(answer, file.commands.size());
        Put16(answer, first);
        Put16(answer, file.owners.size());
        Put16(answer, ownersAt);
        Put16(answer, file.tables.size());
        Put16(answer, tablesAt);
        Put16(answer, file.columns.size());
        Put16(answer, columnsAt);
        std::string server = file.server;
        // The server name is padded or cut to the server width, so the records start exactly at
        // first.
        server.resize(widths.server, '\0');
        answer += server;
        answer += Records(file);
        answer += owners;
        answer += tables;
        answer += columns;
    } else {
        answer = Records(file);
    }
    // A null buffer is a size query: capacity counts as 0, *length gets the needed size, and any
    // nonempty answer returns ZAN_AREA_OVER.
    const std::size_t capacity = buffer ? *length : 0;
    *length = answer.size();
    if (answer.size() > capacity) return ZAN_AREA_OVER;
    // An empty answer copies nothing, so a null buffer is not touched in that case.
    if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
    return ZAN_OK;
}

}  // namespace zan
