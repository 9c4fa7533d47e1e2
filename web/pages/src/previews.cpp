// The previews of result pages the site's author sees in the designer: the
// layout of the real page with sample data made from the command's column
// names, read without connecting. Column names are escaped as on the real
// pages.
#include "web/format.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/script.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Shown in place of sample data when the command is user-written SQL, because its columns are not
// listed.
constexpr const char* kUserSqlParagraph = "<p>ユーザー作成コマンドはプレビューできません。</p>\r\n";
// Sample records of the list, XML and delimited previews without paging.
constexpr long kSampleRecords = 30;
// The record count a paged preview claims.
constexpr long kPagedRecords = 100;
// Number of identical records the smartphone list preview repeats.
constexpr long kSmartphoneRecords = 20;

std::string Escaped(std::string_view text) {
    return EscapeHtmlText(text);
}

}  // namespace

// Dispatches to a preview generator. Any recorded failure then turns the result into nullopt and
// discards the partial text.
std::optional<std::string> CPageGen::GeneratePreview(ResultGenerator which) {
    std::string out;
    switch (which) {
        case ResultGenerator::kListPreview:
            GenerateListPreview(out);
            break;
        case ResultGenerator::kFormPreview:
        case ResultGenerator::kFormPreviewOnePerPage:
            GenerateFormPreview(out);
            break;
        case ResultGenerator::kXmlPreview:
            out = GenerateXmlPreview();
            break;
        case ResultGenerator::kReportPreview:
            GenerateReportViewerHtml(out);
            break;
        default:
            GenerateDelimitedPreview(out);
            break;
    }
    if (FAILED(error_.hr)) return std::nullopt;
    return out;
}

// The sample data of a list or a record: the command's columns, or the
// paragraph a user-SQL command gives; false when the command cannot be read.
static bool PreviewStart(CPageGen& g, std::string& out) {
    // Shared start of the list and form previews, which use file addresses. It stops when the body
    // start recorded a failure, before any header or form is written.
    out += g.MakeDocumentStart();
    out += g.MakePageHead();
    out += g.MakeBodyStart(true);
    if (FAILED(g.error().hr)) return false;
    out += g.GetHeaderText();
    g.MakeResultFormStart(out, false);
    return true;
}

void CPageGen::GenerateListPreview(std::string& out) {
    if (IsSmartphone()) {
        GenerateSmartphoneListPreview(out);
        return;
    }
    if (!PreviewStart(*this, out)) return;
    // With a page size of 10, a query shows "[ 1 - 10 ] 100 件". Without paging it shows "[ 1 - 30
    // ] 30 件".
    const long perPage = NumOfPage();
    const bool query = page_.commandType == kCmdQuery;
    const bool paged = perPage > 0 && query;
    if (paged && !IsMobilePhone()) MakePageNumberLinks(out);
    if (query) {
        out += MakeHtmlElement(
            "p",
            FormatPrintf("[ 1 - %d ] %d 件", {perPage > 0 ? perPage : kSampleRecords,
                                              perPage > 0 ? kPagedRecords : kSampleRecords}),
            false);
    }
    const bool userSql = IsUserSqlCommand();
    // userSql is meaningful only when no failure was recorded, so the failure test must come
    // first.
    if (FAILED(error_.hr)) return;
    if (userSql) {
        out += kUserSqlParagraph;
    } else {
        const CommandColumns* columns = Columns();
        // A null column set ends the preview with the text written so far.
        if (!columns) return;
        if (IsIModePlain()) {
            MakeIModeHtmlListPreview(*columns, out);
        } else {
            MakeHtmlListPreviewTable(*columns, out);
        }
    }
    // Non-query commands are entry pages, so they get the execute buttons.
    if (!query) out += MakeExecuteButtons();
    if (paged) MakePageNavigation(kCodeHtml, out);
    if (!IsFormPage()) MakeBackLink(out);
    out += GetFooterText();
    out += "</form>";
    out += WebString(kIdsBodyHtmlEnd);
}

void CPageGen::GenerateFormPreview(std::string& out) {
    // Queries show record navigation and the claimed position "[ 1 / 100 ]". Screen-form pages
    // take their fields from the form, while other pages build a table from the columns.
    if (!PreviewStart(*this, out)) return;
    if (page_.commandType == kCmdQuery) {
        MakeRecordNavigation(kCodeHtml, out);
        out += MakeHtmlElement("p", FormatPrintf("[ 1 / %d ]", {kPagedRecords}), false);
    }
    const bool userSql = IsUserSqlCommand();
    if (FAILED(error_.hr)) return;
    if (userSql) {
        out += kUserSqlParagraph;
    } else if (IsFormPage()) {
        MakeFormRecordFields(out);
        if (FAILED(error_.hr)) return;
    } else {
        const CommandColumns* columns = Columns();
        if (!columns) return;
        if (IsIModePlain()) {
            MakeIModeHtmlRecordPreview(*columns, out);
        } else {
            MakeHtmlRecordPreviewTable(*columns, out);
        }
    }
    out += GetFooterText();
    // Unlike the list preview, the footer comes before the execute buttons here, and the back link
    // comes after the form is closed.
    if (page_.commandType != kCmdQuery) out += MakeExecuteButtons();
    out += "</form>";
    if (!IsFormPage()) MakeBackLink(out);
    out += WebString(kIdsBodyHtmlEnd);
}

// Builds one record's text once and repeats it 20 times. The listview role makes each record an li
// item; other roles make div blocks carrying the collapsible option. The first column becomes a
// heading linked to the child's work file. Without a child and without a nested list, columns A
// and B give <li><h4>A:A</h4><br>A:A<br>B:B</li>.
void CPageGen::GenerateSmartphoneListPreview(std::string& out) {
    const SmartphoneSpec& sp = ctx_.smartphone;
    const std::string title = Escaped(page_.title);
    out += MakeSmartphoneDocumentStart(title, {});
    MakeResultFormStart(out, false);
    out += MakeMobilePageHeader(title, FormatPrintf("(%d)", {kSmartphoneRecords}));
    out += "<div data-role=\"content\">";
    const bool listview = sp.dataRole == "listview";
    const std::string tag = EscapeHtmlAttribute(sp.listviewTag);
    const std::string role = EscapeHtmlAttribute(sp.dataRole);
    std::string recordStart = "<li>";
    if (listview) {
        out += "<" + tag + " data-role=\"listview\" data-inset=\"";
        out += sp.dataInset ? "true" : "false";
        out += "\" ";
        if (sp.dataFilter) out += "data-filter=\"true\" ";
        out += "data-theme=\"" + EscapeHtmlAttribute(sp.dataTheme) + sp.listviewOption + "\">";
    } else {
        out += "<div data-role=\"" + role + "\" >";
        recordStart = "<div data-role=\"" + role + "\" " + sp.collapsibleOption + " >";
    }
    const bool userSql = IsUserSqlCommand();
    if (FAILED(error_.hr)) return;
    if (userSql) {
        out += kUserSqlParagraph;
        return;
    }
    const CommandColumns* columns = Columns();
    if (!columns) return;
    const std::optional<PageSpec>& child = tree_.firstChild;
    const std::string childAddress =
        child ? EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(child->workFilename), child->id))
              : std::string();
    // One record's text: every record of the sample is the same.
    std::string record = recordStart;
    for (std::size_t j = 0; j < columns->columns.size(); ++j) {
        const std::string name = Escaped(columns->columns[j].caption);
        if (j == 0) {
            record += "<h4>" + name + ":";
            record += child ? MakeLink(childAddress, name, false) : name;
            record += "</h4>";
            // With listviewNextPage, fields become items of a nested list; otherwise br elements
            // separate them.
            if (sp.listviewNextPage) record += "<ul>";
        }
        record += sp.listviewNextPage ? "<li>" : "<br>";
        record += name + ":" + name;
        if (sp.listviewNextPage) record += "</li>";
    }
    if (sp.listviewNextPage) record += "</ul>";
    record += listview ? "</li>" : "</div>";
    out.reserve(out.size() + record.size() * kSmartphoneRecords + 256);
    for (long r = 0; r < kSmartphoneRecords; ++r) out += record;
    if (listview) out += "</" + tag + ">";
    out += MakeMobilePageFooter();
    out += "</div></div></form>";
    out += WebString(kIdsBodyHtmlEnd);
    out += "\r\n";
}

// Shows the XML as escaped text inside an HTML paragraph. Each row holds one element per column,
// named and filled with the column's caption, and the row repeats 30 times.
std::string CPageGen::GenerateXmlPreview() {
    const bool userSql = IsUserSqlCommand();
    if (FAILED(error_.hr)) return {};
    if (userSql) return kUserSqlParagraph;
    const CommandColumns* columns = Columns();
    if (!columns) return {};
    std::string row = Escaped("    <row>") + "<br>";
    for (const CommandColumn& c : columns->columns) {
        row += Escaped("        ");
        row += Escaped("<" + c.caption + ">" + c.caption + "</" + c.caption + ">\n");
    }
    row += Escaped("\t</row>") + "<br>";
    std::string out = "<html><body><p>";
    out += Escaped("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>") + "<br>";
    out += Escaped("<xml>") + "<br>";
    out.reserve(out.size() + row.size() * kSampleRecords + 64);
    for (long r = 0; r < kSampleRecords; ++r) out += row;
    out += Escaped("</xml>");
    out += "</p></body></html>";
    return out;
}

void CPageGen::GenerateDelimitedPreview(std::string& out) {
    const bool userSql = IsUserSqlCommand();
    if (FAILED(error_.hr)) return;
    if (userSql) {
        out += kUserSqlParagraph;
        return;
    }
    const CommandColumns* columns = Columns();
    if (!columns) return;
    // Excel uses tab separators, and every other output uses commas.
    const char* separator = IsExcelOutput() ? "\t" : ",";
    const std::vector<CommandColumn>& cs = columns->columns;
    std::vector<std::string> names;
    for (const CommandColumn& c : cs) names.push_back(Escaped(c.caption));
    out += "<html><body>";
    auto line = [&](long record) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            if (j > 0) out += separator;
            // A column whose name is no text has an empty field in every line.
            if (!cs[j].captionIsText) continue;
            out += names[j];
            if (record > 0) out += FormatLongText(record);
        }
        out += "<br>";
    };
    if (page_.outputColumnName) line(0);
    for (long r = 1; r <= kSampleRecords; ++r) line(r);
    out += WebString(kIdsBodyHtmlEnd);
}

bool CPageGen::GenerateReportViewerHtml(std::string& out) {
    CSrcCode code;
    code.Load(kIdrHtmlReportViewer, WebModule());
    if (!FillTemplateHead(true, code)) return false;
    code.Replace("{{File}}", EscapeVbString(page_.formPath, VbLiteralPlace::kHtmlScript));
    code.Replace("{{CSV}}", "");
    code.ReplaceNumber("{{PrintReport}}", page_.afterProcess);
    std::string back;
    MakeBackLink(back);
    code.Replace("{{BackLink}}", back);
    FillTemplateHeaderFooter(code);
    out += code.GetCode();
    return true;
}

}  // namespace webpages
