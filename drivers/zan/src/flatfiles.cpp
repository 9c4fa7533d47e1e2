#include "zan/flatfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/encoding.h"
#include "zan/zan.h"

namespace zan {

namespace {

// Offsets in a kind-1 answer are 16-bit.
constexpr std::size_t kMaxFileInfo = 65536;
constexpr std::size_t kFileInfoHeader = 18;

void Put16(std::string& out, std::size_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The 28-byte records of the commands.
std::string Records(const CommandListing& listing) {
    std::string out;
    out.reserve(listing.commands.size() * kZanCommandInfoRecord);
    for (const auto& [stored, kind] : listing.commands) {
        std::string name = stored;
        name.resize(kZanCommandNameField, '\0');
        out += name;
        Put16(out, static_cast<std::uint16_t>(kind));
    }
    return out;
}

}  // namespace

legacy::FlatWidths FlatLayout(const DriverTraits& driver) {
    legacy::FlatWidths w = legacy::FlatWidthsOf(driver.kind).value_or(legacy::FlatWidths{});
    w.oldestVersion = driver.firstFlatVersion;
    return w;
}

std::int32_t ReadLockedFile(const char* path, std::string* bytes) {
    if (!path || !*path) return ZAN_FILE_ERROR;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ZAN_FILE_ERROR;
    int locked;
    while ((locked = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool ok = locked == 0 && legacy::ReadFlatFileBytes(fd, bytes);
    ::close(fd);  // and with it the lock
    return ok ? ZAN_OK : ZAN_FILE_ERROR;
}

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
    return FlatFileCode(legacy::ParseFlatCommand(bytes, FlatLayout(driver), stored, out));
}

std::int32_t ReadFlatCommand(const DriverTraits& driver, const char* path, std::string_view name,
                             legacy::FlatFile* out) {
    std::string bytes;
    if (const std::int32_t r = ReadLockedFile(path, &bytes); r != ZAN_OK) return r;
    return ParseFlatCommand(driver, bytes, name, out);
}

std::int32_t PutCommandList(const DriverTraits& driver, std::int32_t kind,
                            const CommandListing& listing, char* buffer, std::size_t* length) {
    std::string answer;
    if (kind == 1) {
        const std::size_t serverField = FlatLayout(driver).server;
        const std::size_t first = kFileInfoHeader + serverField;
        const std::size_t ownersAt = first + listing.commands.size() * kZanCommandInfoRecord;
        const std::size_t tablesAt = ownersAt + listing.owners.size();
        const std::size_t columnsAt = tablesAt + listing.tables.size();
        const std::size_t total = columnsAt + listing.columns.size();
        if (total > kMaxFileInfo) {
            *length = total;
            return ZAN_AREA_OVER;
        }
        answer.reserve(total);
        Put16(answer, 1);
        Put16(answer, listing.commands.size());
        Put16(answer, first);
        Put16(answer, listing.ownerCount);
        Put16(answer, ownersAt);
        Put16(answer, listing.tableCount);
        Put16(answer, tablesAt);
        Put16(answer, listing.columnCount);
        Put16(answer, columnsAt);
        std::string server = listing.server;
        server.resize(serverField, '\0');
        answer += server;
        answer += Records(listing);
        answer += listing.owners;
        answer += listing.tables;
        answer += listing.columns;
    } else {
        answer = Records(listing);
    }
    const std::size_t capacity = buffer ? *length : 0;
    *length = answer.size();
    if (answer.size() > capacity) return ZAN_AREA_OVER;
    if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
    return ZAN_OK;
}

std::int32_t FileInfo(const DriverTraits& driver, const CompoundFiles& compound, std::int32_t kind,
                      const char* path, char* buffer, std::size_t* length, std::int32_t flag) {
    if (!path || !*path || Cp932ByteCount(path) > kMaxPath || !length) return ZAN_INVALID_PARAM;
    if (!compound.isCompound || compound.isCompound(path)) {
        if (!compound.fileInfo) return ZAN_FILE_ERROR;
        return compound.fileInfo(driver.compoundCode, kind, path, buffer, length, flag);
    }
    std::string bytes;
    if (const std::int32_t r = ReadLockedFile(path, &bytes); r != ZAN_OK) return r;
    legacy::FlatFile file;
    if (const std::int32_t r =
            FlatFileCode(legacy::ListFlatCommands(bytes, FlatLayout(driver), &file));
        r != ZAN_OK) {
        return r;
    }
    CommandListing listing;
    listing.server = file.server;
    for (const legacy::FlatCommand& c : file.commands)
        listing.commands.emplace_back(c.name, c.kind);
    const legacy::FlatAreas& a = file.areas;
    const std::string_view all(bytes);
    // The owner area only holds bytes worth copying when it has names.
    if (!file.owners.empty()) listing.owners = all.substr(a.owners, a.tables - a.owners);
    listing.tables = all.substr(a.tables, a.columns - a.tables);
    listing.columns = all.substr(a.columns, a.directory - a.columns);
    listing.ownerCount = file.owners.size();
    listing.tableCount = file.tables.size();
    listing.columnCount = file.columns.size();
    return PutCommandList(driver, kind, listing, buffer, length);
}

}  // namespace zan
