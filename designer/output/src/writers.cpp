/*
 * Writes output files through one base: CVantorFile holds either a stdio stream or an in-memory
 * string, keeps the first error it meets and drops every later write, so callers check only the
 * result of Close. The CSV, HTML and fixed-width writers each build a whole line in line_ and hand
 * it to WriteString. The HTML writer expects WriteHead, WriteBody, WriteAlign and WriteTable
 * before the header and records; Close then adds the closing tags for the table, the DIV when
 * align is set, and the page.
 */
#include "designer/output/writers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text/csv.h"
#include "text/encoding.h"
#include "text/markup.h"

namespace designer {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Large enough that a row of ordinary width costs one copy, not a call.
constexpr std::size_t kFileBuffer = 1 << 18;

// Every line feed of a value becomes CR LF; a CR already before it is kept
// once.
void AppendWithCrLf(std::string& out, std::string_view text) {
    // Example: "a\r\nb\nc" becomes "a\r\nb\r\nc"; the CR LF already there is not doubled.
    for (std::size_t start = 0;;) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            out.append(text.substr(start));
            return;
        }
        std::size_t end = lf;
        // Only one CR directly before the LF is dropped, so "x\r\r\n" keeps one CR and then gets
        // CR LF.
        if (end > start && text[end - 1] == '\r') --end;
        out.append(text.substr(start, end - start));
        out += kLineEnd;
        start = lf + 1;
    }
}

}  // namespace

// -- the file --

CVantorFile::~CVantorFile() {
    if (file_) std::fclose(file_);
}

bool CVantorFile::Open(const std::string& path, UINT flags) {
    // A second Open on an open stream fails without touching error_ or path_.
    if (file_) return false;
    error_ = 0;
    path_ = path;
    int oflags = O_CLOEXEC;
    const char* mode = "rb";
    // Without a write flag the file opens read-only; kFileReadWrite wins over kFileWrite when both
    // are set.
    if (flags & (kFileWrite | kFileReadWrite)) {
        oflags |= (flags & kFileReadWrite) ? O_RDWR : O_WRONLY;
        mode = (flags & kFileReadWrite) ? "r+b" : "wb";
        if (flags & kFileCreate) {
            oflags |= O_CREAT;
            // A created file is emptied unless kFileNoTruncate is given; without kFileCreate a
            // missing file makes open fail.
            if (!(flags & kFileNoTruncate)) oflags |= O_TRUNC;
        }
    }
    // The mode 0666 applies only when the file is created, and the process umask narrows it.
    const int fd = ::open(path.c_str(), oflags, 0666);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    // The stdio mode mirrors the open flags; fdopen with "wb" does not truncate, so only O_TRUNC
    // decides that.
    file_ = ::fdopen(fd, mode);
    if (!file_) {
        Fail(errno);
        ::close(fd);
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kFileBuffer);
    return true;
}

void CVantorFile::OpenMemory() {
    error_ = 0;
    memory_ = true;
    text_.clear();
}

bool CVantorFile::SeekToEnd() {
    // A memory file has nothing to seek and counts as positioned at its end; a closed file fails.
    if (!file_) return memory_;
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

void CVantorFile::WriteString(std::string_view text) {
    // After the first error every write is dropped silently; the failure surfaces when Close
    // returns false.
    if (error_ || text.empty()) return;
    if (memory_) {
        text_.append(text);
        return;
    }
    if (!file_) return Fail(EBADF);
    // One writer uses its file at a time: the stream's lock is not needed.
    if (::fwrite_unlocked(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
}

// True when any character was read, so a bare "\n" yields an empty line and true, while end of
// file yields false.
bool CVantorFile::ReadString(std::string& line) {
    line.clear();
    if (!file_) return false;
    int c = 0;
    bool any = false;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (c == EOF && std::ferror(file_)) Fail(errno);
    // One trailing CR is stripped so CR LF files read like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool CVantorFile::Close() {
    // Leaving memory mode keeps text_ as written; only the stream is flushed and closed.
    memory_ = false;
    if (file_) {
        if (std::fflush(file_) != 0) Fail(errno);
        if (std::fclose(file_) != 0) Fail(errno);
        file_ = nullptr;
    }
    return error_ == 0;
}

// -- CSV --

importing::FileProblem CCsvFile::OpenToRead(const std::string& path) {
    // Each open replaces any earlier reader, so a failed open still discards the previous one.
    records_ = std::make_unique<importing::TextRecords>(kind);
    const importing::FileProblem problem = records_->Open(path);
    // The path is recorded only when the file opened without a problem.
    if (problem == importing::FileProblem::kNone) SetFilePath(path);
    return problem;
}

BOOL CCsvFile::ReadFields(std::vector<std::string>& fields) {
    // FALSE both at the end of the records and when no file was opened.
    return records_ && records_->ReadFields(fields) ? TRUE : FALSE;
}

bool CCsvFile::RecordCut() const {
    return records_ && records_->RecordCut();
}

void CCsvFile::Rewind() {
    if (records_) records_->Rewind();
}

void CCsvFile::WriteHeader(const FieldList& names) {
    line_.clear();
    const char separator = CsvWriteSeparator(kind);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) line_ += separator;
        AppendCsvField(line_, names[i], kind);
    }
    line_ += kLineEnd;
    WriteString(line_);
}

void CCsvFile::WriteRecord(const FieldList& values) {
    line_.clear();
    const char separator = CsvWriteSeparator(kind);
    std::string crlf;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += separator;
        std::string_view value = values[i];
        // Only values holding a line feed are copied; the rest are passed to AppendCsvField as
        // they are.
        if (normalizeLineBreaks && value.find('\n') != std::string_view::npos) {
            crlf.clear();
            AppendWithCrLf(crlf, value);
            value = crlf;
        }
        // The last argument is true exactly for columns IsNumeric does not mark.
        AppendCsvField(line_, value, kind, !IsNumeric(i));
    }
    line_ += kLineEnd;
    WriteString(line_);
}

// -- HTML --

std::string HtmlColor(int colorref) {
    char text[8];
    // The low byte is red, so 0x0000FF gives "#FF0000"; the buffer holds '#', six digits and the
    // terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colorref & 0xFF, (colorref >> 8) & 0xFF,
                  (colorref >> 16) & 0xFF);
    return text;
}

namespace {

void AppendColor(std::string& out, const char* name, int colorref) {
    // A negative color leaves the attribute out, so the browser default applies.
    if (colorref < 0) return;
    out += ' ';
    out += name;
    out += "=\"";
    out += HtmlColor(colorref);
    out += '"';
}

void AppendImage(std::string& out, const std::string& image) {
    if (image.empty()) return;
    out += " BACKGROUND=\"";
    AppendMarkupEscaped(out, image, MarkupEscape::kHtml);
    out += '"';
}

}  // namespace

void CHtmlFile::WriteHead() {
    // Resetting closed_ lets Close write the closing tags once for this page.
    closed_ = false;
    line_ = "<HTML>\r\n<HEAD>\r\n<TITLE>";
    AppendMarkupEscaped(line_, pageTitle, MarkupEscape::kHtml);
    line_ +=
        "</TITLE>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=\"GENERATOR\" content=\"TOLQ Vantor ActiveX Control\">\r\n"
        "</HEAD>\r\n";
    WriteString(line_);
}

void CHtmlFile::WriteBody() {
    line_ = "<BODY";
    AppendColor(line_, "BGCOLOR", backColor);
    AppendColor(line_, "TEXT", textColor);
    AppendColor(line_, "LINK", linkColor);
    AppendColor(line_, "VLINK", vlinkColor);
    AppendColor(line_, "ALINK", alinkColor);
    AppendImage(line_, pageImage);
    line_ += ">\r\n";
    WriteString(line_);
}

void CHtmlFile::WriteAlign() {
    // 0 writes no DIV, 1 LEFT, 2 CENTER, any other value RIGHT; Close reads align again to close
    // the DIV, so it must not change in between.
    if (align == 0) return;
    const char* name = align == 1 ? "LEFT" : align == 2 ? "CENTER" : "RIGHT";
    WriteString(std::string("<DIV ALIGN=\"") + name + "\">\r\n");
}

void CHtmlFile::WriteTable() {
    char head[96];
    std::snprintf(head, sizeof head, "<TABLE BORDER=\"%d\" CELLPADDING=\"%d\" CELLSPACING=\"%d\"",
                  border, padding, spacing);
    line_ = head;
    AppendColor(line_, "BGCOLOR", tableColor);
    AppendImage(line_, tableImage);
    line_ += ">\r\n";
    if (!tableTitle.empty()) {
        line_ += "<CAPTION>";
        AppendMarkupEscaped(line_, tableTitle, MarkupEscape::kHtml);
        line_ += "</CAPTION>\r\n";
    }
    WriteString(line_);
}

void CHtmlFile::WriteHeader(const FieldList& names) {
    line_ = "\t<TR>\r\n";
    for (std::string_view name : names) {
        line_ += "\t\t<TH NOWRAP>";
        AppendMarkupEscaped(line_, name, MarkupEscape::kHtml);
        line_ += "</TH>\r\n";
    }
    line_ += "\t</TR>\r\n";
    WriteString(line_);
}

void CHtmlFile::WriteRecord(const FieldList& values) {
    line_ = "\t<TR>\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Numeric columns are right aligned; every cell is escaped as HTML text.
        line_ += IsNumeric(i) ? "\t\t<TD NOWRAP ALIGN=RIGHT>" : "\t\t<TD NOWRAP>";
        AppendMarkupEscaped(line_, values[i], MarkupEscape::kHtml);
        line_ += "</TD>\r\n";
    }
    line_ += "\t</TR>\r\n";
    WriteString(line_);
}

bool CHtmlFile::Close() {
    // The tail goes out once and only to an open file, so calling Close twice is harmless.
    if (!closed_ && IsOpen()) {
        closed_ = true;
        WriteString(align != 0 ? "</TABLE>\r\n</DIV>\r\n</BODY>\r\n</HTML>\r\n"
                               : "</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    }
    return CVantorFile::Close();
}

// -- fixed-width text --

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    // Width counts CP932 bytes; text wider than its width is not cut, so later fields shift right.
    const std::size_t bytes = Cp932ByteCount(text);
    if (bytes < width) out.append(width - bytes, ' ');
}

namespace {

// The value in the field without sign handling. A number wider than its
// field is cut at the field's width, as the layout has it, so that the
// fields after it stay in their columns.
void AppendNumberField(std::string& out, std::string_view value, std::size_t width,
                       std::size_t scale, char fill) {
    std::string field;
    // Example: "42" at width 5 with fill '0' gives "00042".
    if (scale == 0) {
        const std::size_t bytes = Cp932ByteCount(value);
        if (bytes < width) field.append(width - bytes, fill);
        field.append(value);
    } else {
        const std::size_t point = value.find('.');
        const std::string_view whole = value.substr(0, point);
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
        // The positions before the point; none when the scale leaves no room.
        const std::size_t room = width > scale ? width - scale - 1 : 0;
        const std::size_t bytes = Cp932ByteCount(whole);
        if (bytes < room) field.append(room - bytes, fill);
        field.append(whole);
        field += '.';
        const std::size_t kept = Cp932FitLength(fraction, scale);
        field.append(fraction.substr(0, kept));
        const std::size_t keptBytes = Cp932ByteCount(fraction.substr(0, kept));
        if (keptBytes < scale) field.append(scale - keptBytes, '0');
    }
    const std::string_view laid(field);
    // The laid field is cut to width bytes, never splitting a CP932 character.
    out.append(laid.substr(0, Cp932FitLength(laid, width)));
}

}  // namespace

std::string LayOutNumber(std::string_view value, std::size_t width, std::size_t scale,
                         bool zeroFill, bool signInField) {
    std::string out;
    const char fill = zeroFill ? '0' : ' ';
    const bool negative = !value.empty() && value.front() == '-';
    // With blank fill and the sign inside the field, the '-' is padded as part of the digits: "-7"
    // at width 4 gives "  -7".
    if (!negative || (signInField && !zeroFill)) {
        AppendNumberField(out, value, width, scale, fill);
        return out;
    }
    // The sign goes first, before the zeros or blanks.
    out += '-';
    AppendNumberField(out, value.substr(1), signInField && width > 0 ? width - 1 : width, scale,
                      fill);
    return out;
}

void CTextFile::WriteHeader(const FieldList& names) {
    line_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A column without a width gets 0, so its name is written unpadded.
        AppendPadded(line_, names[i], i < widths.size() ? widths[i] : 0);
    }
    line_ += kLineEnd;
    WriteString(line_);
}

void CTextFile::WriteRecord(const FieldList& values) {
    line_.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t width = i < widths.size() ? widths[i] : 0;
        const std::string_view value = values[i];
        if (!IsNumeric(i)) {
            AppendPadded(line_, value, width);
        } else if (value.empty()) {
            // An empty numeric value fills its whole width with the fill character and no point.
            line_.append(width, zeroFill ? '0' : ' ');
        } else {
            const std::size_t scale = i < scales.size() ? scales[i] : 0;
            line_ += LayOutNumber(value, width, scale, zeroFill != 0, signInField);
        }
    }
    line_ += kLineEnd;
    WriteString(line_);
}

}  // namespace designer
