// The remembered-logon file: its byte form, read and written.
#include "designer/logon/memfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "dbcommon/enums.h"
#include "designer/regkeys.h"
#include "settings/atomicfile.h"
#include "text/connectiontext.h"
#include "text/encoding.h"

namespace designer {

namespace {

constexpr int kDesktopProduct = 1;
// 0xFF in the first length byte means a wider length follows in the next two bytes.
constexpr BYTE kLongLength = 0xFF;
// This two-byte value is kept as a mark, so a two-byte length stops one below it; it announces
// UTF-16 text.
constexpr std::uint16_t kUnicodeMark = 0xFFFE;
// This two-byte value announces a four-byte length.
constexpr std::uint16_t kLength32 = 0xFFFF;

// Writes the low bytes of value, least significant first.
void PutLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutLength(std::string& out, std::size_t length) {
    // Example: 10 is one byte 0A; 300 is FF 2C 01; 70000 is FF FF FF followed by 70 11 01 00.
    if (length < kLongLength) {
        PutLE(out, length, 1);
    } else if (length < kUnicodeMark) {
        PutLE(out, kLongLength, 1);
        PutLE(out, length, 2);
    } else {
        PutLE(out, kLongLength, 1);
        PutLE(out, kLength32, 2);
        PutLE(out, length, 4);
    }
}

void PutString(std::string& out, std::string_view utf8) {
    // Text that fits CP932 is written as CP932 bytes with their byte count.
    if (std::optional<std::string> cp932 = Utf8ToCp932(utf8)) {
        PutLength(out, cp932->size());
        out += *cp932;
        return;
    }
    const std::string utf16 = Utf8ToUtf16LeBytes(utf8);
    // Other text is written as UTF-16LE after FF and the mark (bytes FE FF), with its length in
    // code units rather than bytes.
    PutLE(out, kLongLength, 1);
    PutLE(out, kUnicodeMark, 2);
    PutLength(out, utf16.size() / 2);
    out += utf16;
}

class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::uint64_t> Get(std::size_t bytes) {
        // A short read consumes nothing and reports no value.
        if (rest_.size() < bytes) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            value |= static_cast<std::uint64_t>(static_cast<BYTE>(rest_[i])) << (8 * i);
        }
        rest_.remove_prefix(bytes);
        return value;
    }

    // A string, or why there is none.
    MemFileEnd String(std::string* out) {
        bool unicode = false;
        std::optional<std::uint64_t> length = Length(&unicode);
        // end_ says why the length could not be read.
        if (!length) return end_;
        if (unicode) {
            // The mark is followed by the length prefix proper; a second
            // mark cannot be.
            bool again = false;
            length = Length(&again);
            if (!length) return end_;
            if (again) return MemFileEnd::kDamaged;
        }
        // A UTF-16 length counts code units, so it is doubled to bytes.
        const std::uint64_t bytes = unicode ? *length * 2 : *length;
        // Declared lengths are checked against what is left before anything is taken, so a huge
        // length reports a short file.
        if (bytes > rest_.size()) return MemFileEnd::kShort;
        const std::string_view raw = rest_.substr(0, static_cast<std::size_t>(bytes));
        rest_.remove_prefix(raw.size());
        std::optional<std::string> text = unicode ? TryUtf16LeBytesToUtf8(raw) : Cp932ToUtf8(raw);
        // A NUL would end the text early wherever it goes next.
        if (!text || text->find('\0') != std::string::npos) return MemFileEnd::kDamaged;
        *out = std::move(*text);
        return MemFileEnd::kWhole;
    }

  private:
    std::optional<std::uint64_t> Length(bool* unicode) {
        // Every failure in here is a file that ends too soon.
        end_ = MemFileEnd::kShort;
        const std::optional<std::uint64_t> first = Get(1);
        if (!first) return std::nullopt;
        if (*first < kLongLength) return first;
        const std::optional<std::uint64_t> word = Get(2);
        if (!word) return std::nullopt;
        if (*word == kUnicodeMark) {
            *unicode = true;
            // The mark carries no length; String reads the real one next.
            return 0;
        }
        if (*word < kLength32) return word;
        return Get(4);
    }

    std::string_view rest_;
    MemFileEnd end_ = MemFileEnd::kShort;
};

}  // namespace

const char* RememberedLogonFileName(SHORT dbKind) {
    switch (dbKind) {
        case DB_ORACLE:
            return "QorOrcl.mem";
        case DB_NEC:
            return "QorNEC.mem";
        case DB_FUJITSU:
            return "QorFuji.mem";
        case DB_DB2:
            return "QorDB2.mem";
        case DB_ODBC:
            return "QorODBC.mem";
        case DB_SQLSERVER:
            return "QorSQLServer.mem";
        default:
            return nullptr;
    }
}

std::string RememberedLogonPath(SHORT dbKind) {
    const char* name = RememberedLogonFileName(dbKind);
    // Kinds with no file name give an empty path.
    if (!name) return {};
    return CFolderPath(CSIDL_APPDATA, kDesktopProduct, dbKind).GetPath(name);
}

std::string ServerWithoutPassword(std::string_view server) {
    // Only text containing '=' is treated as connection text from which a password is stripped; a
    // plain server name is kept whole.
    if (server.find('=') == std::string_view::npos) return std::string(server);
    return WithoutPassword(server, std::numeric_limits<std::size_t>::max());
}

std::string EncodeRememberedLogon(const RememberedLogon& logon, bool nec) {
    std::string out;
    // Fields absent from the record are written as empty strings, so decoding gives them back as
    // present and empty.
    PutString(out, ServerWithoutPassword(logon.server.value_or("")));
    PutString(out, logon.userId.value_or(""));
    PutString(out, logon.connectOption.value_or(""));
    if (nec) {
        // An absent RDB kind is written as -1, that is bytes FF FF.
        PutLE(out, static_cast<std::uint16_t>(logon.rdbKind.value_or(-1)), 2);
        PutString(out, logon.accountName.value_or(""));
        PutString(out, logon.connectionId.value_or(""));
    }
    PutLE(out, static_cast<std::uint32_t>(logon.tables.size()), 4);
    for (const TableName& t : logon.tables) {
        PutString(out, t.first);
        PutString(out, t.second);
    }
    return out;
}

MemFileEnd DecodeRememberedLogon(std::string_view bytes, bool nec, RememberedLogon* out) {
    Reader r(bytes);
    // A field is set only when its string was read whole; a failed read leaves it untouched.
    auto text = [&](std::optional<std::string>* field) {
        std::string value;
        const MemFileEnd end = r.String(&value);
        if (end == MemFileEnd::kWhole) *field = std::move(value);
        return end;
    };
    // Fields read before a failure stay set in out, so a short or damaged file still gives its
    // leading fields.
    MemFileEnd end = text(&out->server);
    if (end == MemFileEnd::kWhole) end = text(&out->userId);
    if (end == MemFileEnd::kWhole) end = text(&out->connectOption);
    if (nec && end == MemFileEnd::kWhole) {
        if (const std::optional<std::uint64_t> kind = r.Get(2)) {
            // Going through 16 unsigned bits restores the sign: FF FF gives -1.
            out->rdbKind = static_cast<SHORT>(static_cast<std::uint16_t>(*kind));
            end = text(&out->accountName);
            if (end == MemFileEnd::kWhole) end = text(&out->connectionId);
        } else {
            end = MemFileEnd::kShort;
        }
    }
    if (end != MemFileEnd::kWhole) return end;
    const std::optional<std::uint64_t> count = r.Get(4);
    if (!count) return MemFileEnd::kShort;
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(*count));
    // A count at or above 2^31 is refused as damaged.
    if (n < 0) return MemFileEnd::kDamaged;
    // Each entry is read as it comes: the count makes nothing in advance.
    for (std::int32_t i = 0; i < n; ++i) {
        std::string owner, table;
        end = r.String(&owner);
        if (end == MemFileEnd::kWhole) end = r.String(&table);
        // Pairs already read stay in out->tables when a later one fails.
        if (end != MemFileEnd::kWhole) return end;
        out->tables.emplace_back(std::move(owner), std::move(table));
    }
    return MemFileEnd::kWhole;
}

int WriteRememberedLogonFile(const std::string& path, std::string_view bytes) {
    constexpr mode_t kOwnerOnly = 0600;
    // Owner-only permissions are asked for when the file is written.
    const int error = WriteFileAtomically(path, bytes, kOwnerOnly);
    if (error != 0) return error;
    // An older file may have been readable by others: this one is not.
    return chmod(path.c_str(), kOwnerOnly) == 0 ? 0 : errno;
}

}  // namespace designer
