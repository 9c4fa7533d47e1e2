#include "zan/commandbuffer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "dbcommon/flatfile.h"
#include "settings/atomicfile.h"
#include "text/encoding.h"
#include "zan/flatfiles.h"
#include "zan/querymodel.h"
#include "zan/zan.h"

namespace zan {

namespace {

constexpr std::size_t kJoinBytes = 80;
constexpr std::size_t kJoinEntry = 5;
constexpr std::size_t kLines = legacy::kMaxConditionLines;
constexpr std::size_t kGroupValueField = 10;
constexpr std::size_t kReferenceBytes = 4 * legacy::kReferencePairs;
// A first- or second-version record stores its body size in a WORD.
constexpr std::size_t kMaxWordSize = 0xFFFF;
constexpr std::size_t kMinUserSql = 6;  // SELECT
constexpr std::uint8_t kLastOperator = kIsNotNull;
constexpr std::uint8_t kMaxNesting = 7;  // parentheses per line, each side
constexpr std::size_t kSizeFieldV12 = 2;
constexpr std::size_t kSizeFieldV3 = 4;
// The texts of a setting block follow its three words (five for NEC RDB, with
// the column's length and scale) and eight bytes of codes.
constexpr std::size_t kTexts = 14;
constexpr std::size_t kNecTexts = 18;

// Where the fields of a setting block lie for the driver's layout.
struct BlockLayout {
    explicit BlockLayout(const legacy::FlatWidths& w)
        : fixed(w.FixedBlock()),
          line(w.Expression()),
          slot(fixed + kLines * line),
          texts(w.necReserved ? kNecTexts : kTexts),
          references(texts + 2 * w.Expression() + kGroupValueField + w.name),
          lineCount(fixed - 2 - 4 * kLines),
          widths{w.Expression(), kGroupValueField, w.Expression(), w.name} {}

    std::size_t connectors() const { return lineCount + 2; }
    std::size_t parentheses() const { return connectors() + kLines; }
    std::size_t operators() const { return parentheses() + kLines; }
    std::size_t kinds() const { return operators() + kLines; }

    std::size_t fixed;       // the fixed part
    std::size_t line;        // one condition line
    std::size_t slot;        // a slot step of the buffer
    std::size_t texts;       // the four texts of the fixed part
    std::size_t references;  // the reference pairs and the reserved word
    std::size_t lineCount;   // the line count, then the line attributes
    std::size_t widths[4];   // group expression, group value, operand, heading
};

std::uint16_t Word(const char* p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) |
                                      static_cast<std::uint8_t>(p[1]) << 8);
}

void PutLittle(std::string& s, std::size_t at, std::size_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The text of a field: up to its NUL, or the whole field when it has none.
std::string_view FieldText(const char* field, std::size_t width) {
    const std::string_view f(field, width);
    return f.substr(0, f.find('\0'));
}

bool LeadByte(unsigned char c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

char Folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CP932 texts equal but for the case of single-byte letters; the two bytes
// of a double-byte character compare exactly, its trail byte being no letter.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (Folded(a[i]) != Folded(b[i])) {
            return false;
        }
    }
    return true;
}

// The join entries as the buffer carries them.
std::string JoinBytes(const legacy::FlatCommand& command) {
    std::string s(kJoinBytes, '\0');
    std::size_t at = 0;
    for (const legacy::FlatJoin& j : command.joins) {
        s[at] = static_cast<char>(j.join);
        PutLittle(s, at + 1, j.table, 2);
        PutLittle(s, at + 3, j.column, 2);
        at += kJoinEntry;
    }
    return s;
}

std::string MapBytes(const legacy::FlatCommand& command, std::size_t slots) {
    std::string map = command.map;
    map.resize(slots, '\0');
    return map;
}

bool ValidArguments(const char* path, const char* name) {
    return path && *path && Cp932ByteCount(path) <= kMaxPath && name && *name;
}

// The stored line k of a block, or an empty line when it is not stored.
std::string StoredLine(std::string_view bytes, const legacy::FlatColumn& block,
                       const BlockLayout& l, std::size_t k) {
    if (k >= block.lines.size()) return std::string(l.line, '\0');
    return std::string(bytes.substr(block.offset + l.fixed + k * l.line, l.line));
}

// The checks and the bytes of one block written back.
class BlockWriter {
  public:
    BlockWriter(const BlockLayout& layout, const DriverTraits& driver) : l_(layout), d_(driver) {}

    std::int32_t Write(std::string_view bytes, const legacy::FlatColumn& block, const char* b,
                       std::string* out) const {
        const char* stored = bytes.data() + block.offset;
        if (!SameFixedPart(stored, b)) return kModifyChanged;
        const std::uint16_t count = Word(b + l_.lineCount);
        if (count > kLines) return kModifyInvalid;
        std::size_t lastReferring = 0;
        for (std::size_t k = 0; k < kLines; ++k) {
            if (block.references[2 + k].IsSet()) lastReferring = k + 1;
        }
        if (count < lastReferring) return kModifyChanged;

        int opened = 0, closed = 0;
        std::string lines;
        for (std::size_t k = 0; k < count; ++k) {
            const Line line = LineOf(b, k);
            opened += line.parentheses >> 4;
            closed += line.parentheses & 0x0F;
            if (block.references[2 + k].IsSet()) {
                const std::string storedLine = StoredLine(bytes, block, l_, k);
                if (!SameAttributes(stored, b, k) ||
                    !SameText(FieldText(storedLine.data(), l_.line), line.text)) {
                    return kModifyChanged;
                }
                lines += storedLine;
            } else {
                if (!Valid(line, block.type)) return kModifyInvalid;
                std::string text(line.text);
                text.resize(l_.line, '\0');
                lines += text;
            }
        }
        if (opened != closed) return kModifyInvalid;

        out->append(stored, l_.lineCount);
        std::string attributes(2 + 4 * kLines, '\0');
        PutLittle(attributes, 0, count, 2);
        for (std::size_t k = 0; k < count; ++k) {
            for (std::size_t a = 0; a < 4; ++a) {
                attributes[2 + a * kLines + k] = b[l_.connectors() + a * kLines + k];
            }
        }
        *out += attributes;
        *out += lines;
        return ZAN_OK;
    }

  private:
    struct Line {
        std::uint8_t connector, parentheses, op, kind;
        std::string_view text;
        bool terminated;  // the text ends inside its field
    };

    Line LineOf(const char* b, std::size_t k) const {
        const auto at = [&](std::size_t array) { return static_cast<std::uint8_t>(b[array + k]); };
        const char* field = b + l_.fixed + k * l_.line;
        const std::string_view text = FieldText(field, l_.line);
        return {
            at(l_.connectors()),  at(l_.parentheses()), at(l_.operators()), at(l_.kinds()), text,
            text.size() < l_.line};
    }

    bool SameFixedPart(const char* stored, const char* b) const {
        if (std::memcmp(stored, b, l_.texts) != 0) return false;
        std::size_t at = l_.texts;
        for (std::size_t width : l_.widths) {
            if (!SameText(FieldText(stored + at, width), FieldText(b + at, width))) return false;
            at += width;
        }
        return std::memcmp(stored + l_.references, b + l_.references,
                           l_.lineCount - l_.references) == 0;
    }

    bool SameAttributes(const char* stored, const char* b, std::size_t k) const {
        for (std::size_t a = 0; a < 4; ++a) {
            const std::size_t at = l_.connectors() + a * kLines + k;
            if (stored[at] != b[at]) return false;
        }
        return true;
    }

    // A line the caller may write: known codes, balanced nesting within the
    // line's limits, an operator the column's type takes, and a value (valid
    // CP932 within its field) exactly when the operator compares with one.
    bool Valid(const Line& line, std::uint16_t type) const {
        if (line.connector > 1 || line.kind > 1 || line.op > kLastOperator) return false;
        if ((line.parentheses >> 4) > kMaxNesting || (line.parentheses & 0x0F) > kMaxNesting)
            return false;
        if (!line.terminated || !Cp932ToUtf8(line.text)) return false;
        const bool nullTest = line.op >= kIsNull;
        const bool quoted = line.op >= kQuotedEqual && !nullTest;
        const bool numeric = ClassOfType(d_, type) == TypeClass::Numeric;
        // Numbers are compared bare, everything else as quoted literals.
        if (!nullTest && numeric == quoted) return false;
        return nullTest == line.text.empty();
    }

    const BlockLayout& l_;
    const DriverTraits& d_;
};

std::int32_t TableBody(const DriverTraits& driver, std::string_view bytes,
                       const legacy::FlatCommand& command, const char* buffer, std::size_t length,
                       std::string* body) {
    const legacy::FlatWidths w = FlatLayout(driver);
    const BlockLayout layout(w);
    if (length < CommandBufferSize(driver, command.columns.size())) return kModifyChanged;
    if (std::memcmp(buffer, JoinBytes(command).data(), kJoinBytes) != 0) return kModifyChanged;
    if (std::memcmp(buffer + kJoinBytes, MapBytes(command, w.mapV3).data(), w.mapV3) != 0)
        return kModifyChanged;
    const BlockWriter writer(layout, driver);
    const char* b = buffer + kJoinBytes + w.mapV3;
    for (const legacy::FlatColumn& block : command.columns) {
        if (const std::int32_t r = writer.Write(bytes, block, b, body); r != ZAN_OK) return r;
        b += layout.slot;
    }
    return ZAN_OK;
}

std::int32_t SqlBody(const DriverTraits& driver, const char* buffer, std::size_t length,
                     std::string* body) {
    const std::string_view text = FieldText(buffer, length);
    if (text.size() < kMinUserSql || text.size() > driver.statementLimit || !Cp932ToUtf8(text))
        return kModifyInvalid;
    // The first non-blank must stand before the last five characters.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || first >= text.size() - 5) return kModifyInvalid;
    std::string word(text.substr(first, kMinUserSql));
    std::transform(word.begin(), word.end(), word.begin(), Folded);
    if (word != "SELECT") return kModifyInvalid;
    *body = text;
    return ZAN_OK;
}

// Opens the file for the rewrite and holds it exclusively; -1 when it cannot
// be opened or another holds it.
int OpenExclusive(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // A rewrite that finished while this one waited has put another file in
    // the path's place: this one would write over it from old bytes.
    struct stat held {
    }, named{};
    if (locked != 0 || ::fstat(fd, &held) != 0 || ::stat(path, &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The file the path names; a symbolic link is followed, so that the rewrite
// replaces the file and not the link.
std::filesystem::path Target(const char* path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    return ec ? std::filesystem::path(path) : target;
}

}  // namespace

std::size_t CommandBufferSize(const DriverTraits& driver, std::size_t blocks) {
    const legacy::FlatWidths w = FlatLayout(driver);
    return kJoinBytes + w.mapV3 + blocks * BlockLayout(w).slot;
}

std::int32_t CommandInfo(const DriverTraits& driver, const char* path, const char* name,
                         char* buffer, std::size_t* length) {
    if (!ValidArguments(path, name) || !length) return ZAN_INVALID_PARAM;
    std::string bytes;
    if (const std::int32_t r = ReadLockedFile(path, &bytes); r != ZAN_OK) return r;
    legacy::FlatFile file;
    if (const std::int32_t r = ParseFlatCommand(driver, bytes, name, &file); r != ZAN_OK) return r;
    const legacy::FlatCommand& command = file.commands.front();

    std::string answer;
    const std::string_view all(bytes);
    if (command.kind != 0) {
        answer = all.substr(command.offset + command.headerLength, command.size);
        answer += '\0';
    } else {
        const legacy::FlatWidths w = FlatLayout(driver);
        const BlockLayout layout(w);
        answer.reserve(CommandBufferSize(driver, command.columns.size()));
        answer = JoinBytes(command) + MapBytes(command, w.mapV3);
        for (const legacy::FlatColumn& block : command.columns) {
            std::string slot(
                all.substr(block.offset, layout.fixed + block.lines.size() * layout.line));
            slot.resize(layout.slot, '\0');
            answer += slot;
        }
    }
    const std::size_t capacity = buffer ? *length : 0;
    *length = answer.size();
    if (answer.size() > capacity) return ZAN_AREA_OVER;
    std::memcpy(buffer, answer.data(), answer.size());
    return ZAN_OK;
}

std::int32_t ModifyCommand(const DriverTraits& driver, const char* path, const char* name,
                           const char* buffer, std::size_t length) {
    if (!ValidArguments(path, name) || !buffer) return ZAN_INVALID_PARAM;
    const std::filesystem::path target = Target(path);
    const int fd = OpenExclusive(target.c_str());
    if (fd < 0) return ZAN_FILE_ERROR;
    std::int32_t result = ZAN_FILE_ERROR;
    std::string bytes;
    legacy::FlatFile file;
    if (legacy::ReadFlatFileBytes(fd, &bytes) &&
        (result = ParseFlatCommand(driver, bytes, name, &file)) == ZAN_OK) {
        const legacy::FlatCommand& command = file.commands.front();
        std::string body;
        result = command.kind == 0 ? TableBody(driver, bytes, command, buffer, length, &body)
                                   : SqlBody(driver, buffer, length, &body);
        if (result == ZAN_OK && file.version < 3 && body.size() > kMaxWordSize) {
            result = kModifyInvalid;
        }
        if (result == ZAN_OK) {
            std::string header = bytes.substr(command.offset, command.headerLength);
            if (file.version < 3) {
                PutLittle(header, kSizeFieldV12, body.size(), 2);
            } else {
                PutLittle(header, kSizeFieldV3, body.size(), 4);
            }
            const std::size_t rest = command.offset + command.headerLength + command.size;
            std::string rewritten;
            rewritten.reserve(bytes.size() - command.size + body.size());
            rewritten.append(bytes, 0, command.offset);
            rewritten += header;
            rewritten += body;
            rewritten.append(bytes, rest);
            // Written while the old file is still held, so that no reader
            // and no other rewrite comes between.
            if (WriteFileAtomically(target, rewritten, 0644) != 0) result = ZAN_FILE_ERROR;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace zan
