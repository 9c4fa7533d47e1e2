// The fields of record pages: the ASP record view and entry fields, the
// designer's HTML previews with sample rows, and the JSP entry fields.
// Captions are document texts and are escaped where they are written;
// run-time values pass Server.HTMLEncode in the page.
#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// A list preview shows at most this many sample rows.
constexpr long kMaxSampleRows = 10;
// Shown as a paragraph in place of the list preview when the captions couldn't be read.
constexpr const char* kPreviewError = "エラーが発生しました。";

// Chooses the branch of FieldOf, and with it the field's name and value expressions.
enum class Kind { kAsp, kJsp, kPreview };

// The current record's column count, captions and values.
void AppendRecordArrays(std::string& out) {
    // The record view's loop reads ColNum, ColumnItemArray and ValueArray, and the value
    // expressions built from ValueArray read them too, so this block must come before them.
    out += MakeAspCodeBlock("ColNum = QORWEB.ColumnCount", true);
    out += MakeAspCodeBlock("ColumnItemArray = QORWEB.ColumnName(-1)", true);
    out += MakeAspCodeBlock("ValueArray = QORWEB.Value(-1)", true);
}

// Queries and any other command types are not entry commands, and their previews show captions in
// place of inputs.
bool IsEntry(long commandType) {
    return commandType == kCmdInsert || commandType == kCmdUpdate || commandType == kCmdDelete;
}

}  // namespace

// A linear search that returns the position of the first column with the ID, or -1 when none has
// it.
long CommandColumns::IndexOfId(long id) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id) return static_cast<long>(i);
    }
    return -1;
}

// Holds one cache slot for visible columns and one for all columns, filled on first use. A failed
// read is not cached, so the next call reads again and calls Fail again. Without a reader the
// result is E_FAIL.
const CommandColumns* CPageGen::Columns(bool visibleOnly) {
    std::optional<CommandColumns>& slot = columns_[visibleOnly ? 1 : 0];
    if (slot) return &*slot;
    CommandColumns read;
    const HRESULT hr = columnReader_ ? columnReader_(page_, visibleOnly, &read) : E_FAIL;
    if (FAILED(hr)) {
        Fail(hr, "コマンドの列を読み込めません: " + page_.commandName);
        return nullptr;
    }
    slot = std::move(read);
    return &*slot;
}

namespace {

// The field name and value of column j for a code kind.
struct Field {
    std::string name;
    std::string value;
};

// ASP names the field by the column's physical name. JSP names it qorVALUE followed by the
// column's position and escapes the value on the server at run time. The preview uses the caption
// for both name and value. On an insert the value is the column default, or empty for JSP.
Field FieldOf(const PageSpec& p, const CommandColumn& c, long j, Kind kind) {
    const bool insert = p.commandType == kCmdInsert;
    switch (kind) {
        case Kind::kAsp:
            return {EscapeHtmlAttribute(c.realName),
                    insert ? EscapeHtmlAttribute(c.defaultValue) : asp::ValueArrayAt(j)};
        case Kind::kJsp:
            return {FormatPrintf("qorVALUE%d", {j}),
                    insert
                        ? std::string()
                        : MakeAspExpression(
                              FormatPrintf(
                                  "QorWebUtil.escapeHtml( rsBean%d.getRecordColumnData( 0, %d ) )",
                                  {p.commandId, j}),
                              false)};
        case Kind::kPreview:
        default:
            return {EscapeHtmlAttribute(c.caption),
                    EscapeHtmlAttribute(insert ? c.defaultValue : c.caption)};
    }
}

}  // namespace

// The input of column j: a select list where an insert (or, when asked,
// any command) offers select values, else a text input.
static std::string InputOf(const CPageGen& g, const CommandColumn& c, long j, Kind kind, bool lines,
                           bool selectAlways = false, bool selectCrLf = true) {
    const PageSpec& p = g.page();
    const Field f = FieldOf(p, c, j, kind);
    // A select list needs select values, and is used on an insert or when selectAlways is set. An
    // update column with choices therefore gets a text input unless selectAlways is asked for.
    if (c.selectRows > 0 && (selectAlways || p.commandType == kCmdInsert)) {
        return MakeSelectList(f.name, 1, c.selectValues, c.selectRows, selectCrLf);
    }
    const int size = static_cast<int>(g.ClampFieldSize(c.size));
    // Line layouts get a plain input; table layouts give it the inputtext class.
    return lines ? MakeInput("text", f.name, f.value, size, false)
                 : MakeInputWithClass("inputtext", "text", f.name, f.value, size, false);
}

// The arrays are written first because both the form fields and the loop below read them.
void CPageGen::MakeAspRecordView(std::string& out) {
    AppendRecordArrays(out);
    if (IsFormPage()) {
        MakeFormRecordFields(out);
        return;
    }
    const bool imode = IsIMode();
    if (!imode) MakeTableStart(out);
    out += MakeAspCodeBlock("For i = 1 To ColNum", true);
    // The loop counts from 1 to ColNum while the arrays start at 0, so the third column is read at
    // index 2.
    const std::string caption = asp::HtmlExpression("ColumnItemArray(i-1)");
    const std::string value = asp::HtmlExpression("ValueArray(i-1)");
    if (imode) {
        out += caption + asp::kCrLf + "&nbsp;" + value + asp::kCrLf + "<br>";
    } else {
        const bool noWrap = UseNoWrapCells();
        out += "<tr>\r\n";
        out += MakeTableCell(noWrap, "th", caption, false);
        out += MakeTableCell(noWrap, "td", value, false);
        out += "</tr>\r\n";
    }
    out += MakeAspCodeBlock("next", true);
    if (!imode) out += "</table>\r\n";
}

// On a form page only an update writes the record arrays. Otherwise an update writes them after
// the table start and adds an old-value field to each row.
void CPageGen::MakeAspRecordInputTable(const CommandColumns& command, std::string& out) {
    if (IsFormPage()) {
        if (page_.commandType == kCmdUpdate) AppendRecordArrays(out);
        MakeFormRecordFields(out);
        return;
    }
    const bool update = page_.commandType == kCmdUpdate;
    MakeTableStart(out);
    if (update) {
        AppendRecordArrays(out);
    }
    for (std::size_t j = 0; j < command.columns.size(); ++j) {
        const CommandColumn& c = command.columns[j];
        const long index = static_cast<long>(j);
        out += "<tr>\r\n";
        out += MakeHtmlElement("th", EscapeHtmlText(c.caption), false);
        out += MakeHtmlElement("td", InputOf(*this, c, index, Kind::kAsp, false), false);
        if (update) {
            out += asp::OldValueField(c.realName, index);
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

void CPageGen::MakeIModeAspRecordInputLines(const CommandColumns& command, std::string& out) const {
    const bool update = page_.commandType == kCmdUpdate;
    if (update) {
        AppendRecordArrays(out);
    }
    for (std::size_t j = 0; j < command.columns.size(); ++j) {
        const CommandColumn& c = command.columns[j];
        const long index = static_cast<long>(j);
        out += EscapeHtmlText(c.caption);
        out += "&nbsp;";
        out += InputOf(*this, c, index, Kind::kAsp, true);
        if (update) {
            out += asp::OldValueField(c.realName, index);
        }
        out += "<br>";
    }
}

namespace {

// Decides how many sample rows the preview shows. With anyEntry, every command but a query shows
// one row; without it, only delete and update do. The rest show numOfPage rows, capped at 10: 25
// gives 10 and 4 gives 4.
long SampleRows(const PageSpec& p, long numOfPage, bool anyEntry) {
    const bool one = anyEntry ? p.commandType != kCmdQuery
                              : p.commandType == kCmdDelete || p.commandType == kCmdUpdate;
    if (one) return 1;
    return numOfPage > kMaxSampleRows - 1 ? kMaxSampleRows : numOfPage;
}

}  // namespace

// The first cell of a preview row: a link to the child page's preview, or
// on telephones a dialling link; otherwise as any other cell.
static std::string FirstPreviewCell(const CPageGen& g, const std::optional<PageSpec>& child,
                                    const std::vector<std::pair<long, long>>& conditions,
                                    bool askMobile, const std::string& caption,
                                    const std::string& other) {
    // A child page comes first. Otherwise, when condition 0 is mapped, the cell becomes a dialling
    // link, on mobile phones only if askMobile is set. With neither, the cell is the same as any
    // other.
    if (child) {
        return MakeLink(
            EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(child->workFilename), child->id)),
            caption, false);
    }
    if ((!askMobile || g.IsMobilePhone()) && asp::MappedPosition(conditions, 0) != -1) {
        return MakeLink(FormatPrintf("tel:?id=%d", {g.page().id}), caption, false);
    }
    return other;
}

void CPageGen::MakeHtmlListPreviewTable(const CommandColumns& command, std::string& out) const {
    if (!command.captionsRead) {
        out += MakeHtmlElement("p", kPreviewError, false);
        return;
    }
    MakeTableStart(out);
    out += "<tr>\r\n";
    for (const CommandColumn& c : command.columns) {
        // Only text captions get a header cell.
        if (c.captionIsText) out += MakeHtmlElement("th", EscapeHtmlText(c.caption), false);
    }
    out += "</tr>\r\n";
    const long rows = SampleRows(page_, NumOfPage(), false);
    const bool entry = IsEntry(page_.commandType);
    for (long r = 0; r < rows; ++r) {
        out += "<tr>\r\n";
        for (std::size_t j = 0; j < command.columns.size(); ++j) {
            const CommandColumn& c = command.columns[j];
            const std::string caption = EscapeHtmlText(c.caption);
            const std::string other =
                entry ? InputOf(*this, c, static_cast<long>(j), Kind::kPreview, false) : caption;
            out += "<td>";
            out += j == 0 ? FirstPreviewCell(*this, tree_.firstChild, tree_.conditions, true,
                                             caption, other)
                          : other;
            out += "</td>";
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

// Columns are separated by &nbsp;, and each line, the caption line included, ends with <br> after
// its last column.
void CPageGen::MakeIModeHtmlListPreview(const CommandColumns& command, std::string& out) const {
    if (!command.captionsRead) return;
    const std::size_t n = command.columns.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (command.columns[j].captionIsText) out += EscapeHtmlText(command.columns[j].caption);
        out += j + 1 == n ? "<br>" : "&nbsp;";
    }
    const long rows = SampleRows(page_, NumOfPage(), true);
    const bool entry = IsEntry(page_.commandType);
    for (long r = 0; r < rows; ++r) {
        for (std::size_t j = 0; j < n; ++j) {
            const CommandColumn& c = command.columns[j];
            const std::string caption = EscapeHtmlText(c.caption);
            const std::string other =
                entry ? InputOf(*this, c, static_cast<long>(j), Kind::kPreview, true, false, j == 0)
                      : caption;
            out += j == 0 ? FirstPreviewCell(*this, tree_.firstChild, tree_.conditions, false,
                                             caption, other)
                          : other;
            out += j + 1 == n ? "<br>" : "&nbsp;";
        }
    }
}

// Entry commands show an input per column; others show the caption numbered from 1.
void CPageGen::MakeHtmlRecordPreviewTable(const CommandColumns& command, std::string& out) const {
    const bool noWrap = UseNoWrapCells();
    const bool entry = IsEntry(page_.commandType);
    MakeTableStart(out);
    for (std::size_t i = 0; i < command.columns.size(); ++i) {
        const CommandColumn& c = command.columns[i];
        const long index = static_cast<long>(i);
        const std::string caption = EscapeHtmlText(c.caption);
        const std::string content = entry ? InputOf(*this, c, index, Kind::kPreview, false)
                                          : MakeNumberedName(caption, index + 1);
        out += "<tr>\r\n";
        if (page_.useCss) {
            // Each column's class is its zero-based position, so the third column is col2.
            const std::string cls = FormatPrintf("col%d", {index});
            out += MakeHtmlElementWithClass("th", cls, caption, false);
            out += MakeHtmlElementWithClass("td", cls, content, false);
        } else {
            out += MakeTableCell(noWrap, "th", caption, false);
            out += MakeTableCell(noWrap, "td", content, false);
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

// Here any column with select values gets a list, whatever the command, and without a line break.
void CPageGen::MakeIModeHtmlRecordPreview(const CommandColumns& command, std::string& out) const {
    if (!command.captionsRead) return;
    const bool entry = IsEntry(page_.commandType);
    out += "<p>";
    for (std::size_t i = 0; i < command.columns.size(); ++i) {
        const CommandColumn& c = command.columns[i];
        const long index = static_cast<long>(i);
        const std::string caption = EscapeHtmlText(c.caption);
        out += caption;
        out += "&nbsp;";
        out += entry ? InputOf(*this, c, index, Kind::kPreview, true, true, false)
                     : MakeNumberedName(caption, index + 1);
        out += "<br>";
    }
    out += "</p>";
}

// All the captions come first, each in its own row, and the inputs follow, each in its own row.
void CPageGen::MakeJspListInputTable(const CommandColumns& command, std::string& out) const {
    MakeTableStart(out);
    for (const CommandColumn& c : command.columns) {
        out += "<tr>\r\n";
        out += MakeHtmlElement("th", EscapeHtmlText(c.caption), false);
        out += "</tr>\r\n";
    }
    for (std::size_t i = 0; i < command.columns.size(); ++i) {
        out += "<tr>\r\n";
        out += MakeHtmlElement(
            "td", InputOf(*this, command.columns[i], static_cast<long>(i), Kind::kJsp, false),
            false);
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

void CPageGen::MakeJspRecordInputTable(const CommandColumns& command, std::string& out) const {
    MakeTableStart(out);
    for (std::size_t i = 0; i < command.columns.size(); ++i) {
        const CommandColumn& c = command.columns[i];
        out += "<tr>\r\n";
        out += MakeHtmlElement("th", EscapeHtmlText(c.caption), false);
        out += MakeHtmlElement("td", InputOf(*this, c, static_cast<long>(i), Kind::kJsp, false),
                               false);
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
}

void CPageGen::MakeIModeJspRecordInputLines(const CommandColumns& command, std::string& out) const {
    for (std::size_t i = 0; i < command.columns.size(); ++i) {
        const CommandColumn& c = command.columns[i];
        out += EscapeHtmlText(c.caption);
        out += "&nbsp;";
        out += InputOf(*this, c, static_cast<long>(i), Kind::kJsp, true);
        out += "<br>";
    }
}

}  // namespace webpages
