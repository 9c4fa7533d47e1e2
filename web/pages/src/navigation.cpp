// Paging and record links of the HTML previews, whose every link leads back
// to the preview's work file, and of JSP result pages, whose links call the
// query job with the first record wanted. ASP pages page in their own head.
#include "web/format.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

constexpr int kPrevKey = 1;
constexpr int kNextKey = 3;
// A preview stands for a result of this many records.
constexpr long kPreviewRecords = 100;
constexpr long kMaxPageNumbers = 20;

std::string Block(std::string_view code) {
    return MakeAspCodeBlock(code, true);
}
std::string Expr(std::string_view expression) {
    return MakeAspExpression(expression, false);
}

}  // namespace

// The preview's own work file with the page's id.
static std::string PreviewAddress(const PageSpec& p) {
    return EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(p.workFilename), p.id));
}

// The query job with the first record wanted: `start` is a script
// expression of the result bean, or the plain number 0.
static std::string JspJobAddress(const PageSpec& p, std::string_view start) {
    const std::string index =
        start == "0" ? std::string("0") : Expr(FormatPrintf(std::string(start), {p.commandId}));
    return Expr(WebString(kIdsServletEncodedUrl)) + "?" +
           MakeNameValuePair(Expr("QorWebName.JOBBEANID"), Expr(MakeJobBeanIdConstant(kJobQuery))) +
           "&" + MakeNameValuePair("qorPAGETOP", index) + "&" +
           MakeNameNumberPair("qorID", p.commandId);
}

void CPageGen::MakePrevPageLink(std::string_view address, std::string& out) const {
    if (IsIMode()) {
        out += "<br>" + MakeAccessKeyLink(kPrevKey, address, "[前のﾍﾟｰｼﾞ]");
    } else if (IsJPhone()) {
        out += "<br>" + MakeDirectKeyLink(kPrevKey, address, "[前のページ]");
    } else {
        out += MakeLink(address, "[前のページ]", false);
    }
}

void CPageGen::MakeNextPageLink(std::string_view address, std::string& out) const {
    if (IsIMode()) {
        out += "<br>" + MakeAccessKeyLink(kNextKey, address, "[次のﾍﾟｰｼﾞ]");
    } else if (IsJPhone()) {
        out += "<br>" + MakeDirectKeyLink(kNextKey, address, WebString(kIdsNextPageCaption));
    } else {
        out += MakeLink(address, WebString(kIdsNextPageCaption), false);
    }
}

void CPageGen::MakePageNavigation(long codeKind, std::string& out) const {
    if (codeKind == kCodeAsp) return;
    const bool paragraph = !IsMobilePhone();
    if (paragraph) out += "<p>";
    if (codeKind == kCodeHtml) {
        const std::string address = PreviewAddress(page_);
        MakePrevPageLink(address, out);
        MakeNextPageLink(address, out);
    } else {
        const long n = page_.commandId;
        out += Block(FormatPrintf("if( rsBean%d.isPrevPage() ){", {n}));
        MakePrevPageLink(JspJobAddress(page_, "rsBean%d.getPrevPageIndex()"), out);
        out += Block("}");
        out += Block(FormatPrintf("if( rsBean%d.isNextPage() ){", {n}));
        MakeNextPageLink(JspJobAddress(page_, "rsBean%d.getNextPageIndex()"), out);
        out += Block("}");
    }
    if (paragraph) out += "</p>";
}

void CPageGen::MakePageNumberLinks(std::string& out) const {
    const long perPage = NumOfPage();
    if (perPage <= 0) return;
    long pages = kPreviewRecords / perPage + (kPreviewRecords % perPage != 0 ? 1 : 0);
    if (pages > kMaxPageNumbers) pages = kMaxPageNumbers;
    const std::string address = PreviewAddress(page_);
    out += "<p>";
    for (long p = 1; p <= pages; ++p) {
        out += MakeLink(address, FormatPrintf("[%d]", {p}), false);
    }
    out += "<br>";
    out += MakeLink(address, WebString(kIdsNextPageCaption), false);
    out += "</p>";
}

void CPageGen::MakeRecordNavigation(long codeKind, std::string& out) const {
    out += "<p>";
    const long n = page_.commandId;
    auto keyLink = [&](int key, const std::string& address, UINT caption) {
        return IsIMode() ? MakeAccessKeyLink(key, address, WebString(caption))
                         : MakeDirectKeyLink(key, address, WebString(caption));
    };
    if (codeKind == kCodeHtml) {
        const std::string address = PreviewAddress(page_);
        if (IsMobilePhone()) {
            out += keyLink(kPrevKey, address, kIdsPrevArrow);
            out += keyLink(kNextKey, address, kIdsNextArrow);
        } else if (page_.useScript) {
            out += MakeNavigationButtons(false, {}, {});
        } else {
            out += MakeTopPrevLinks(address, address, false);
            out += MakeNextLastLinks(address, address, false);
        }
    } else if (codeKind == kCodeJsp) {
        const std::string top = JspJobAddress(page_, "0");
        const std::string prev = JspJobAddress(page_, "rsBean%d.getPrevRecordIndex()");
        const std::string next = JspJobAddress(page_, "rsBean%d.getNextRecordIndex()");
        const std::string last = JspJobAddress(page_, "rsBean%d.getQueryRecordCount() - 1");
        if (IsMobilePhone()) {
            out += Block(FormatPrintf("if( rsBean%d.isPrevRecord() ){", {n}));
            out += keyLink(kPrevKey, prev, kIdsPrevArrow);
            out += Block("}");
            out += Block(FormatPrintf("if( rsBean%d.isNextRecord() ){", {n}));
            out += keyLink(kNextKey, next, kIdsNextArrow);
            out += Block("}");
        } else {
            out += Block("String prevEnable = \"\";");
            out += Block("String nextEnable = \"\";");
            if (page_.useScript) {
                out += Block(FormatPrintf("if( !rsBean%d.isPrevRecord() ){", {n}));
                out += Block("prevEnable = \"disabled\";");
                out += Block("}");
                out += Block(FormatPrintf("if( !rsBean%d.isNextRecord() ){", {n}));
                out += Block("nextEnable = \"disabled\";");
                out += Block("}");
                out += MakeNavigationButtons(true, Expr("prevEnable"), Expr("nextEnable"));
            } else {
                // Both forms of each pair: the page picks one when it runs.
                out += Block(FormatPrintf("if( !rsBean%d.isPrevRecord() ){", {n}));
                out += MakeTopPrevLinks({}, {}, true);
                out += Block("}\r\nelse{\r\n");
                out += MakeTopPrevLinks(top, prev, false);
                out += Block("}");
                out += Block(FormatPrintf("if( !rsBean%d.isNextRecord() ){", {n}));
                out += MakeNextLastLinks({}, {}, true);
                out += Block("}\r\nelse{\r\n");
                out += MakeNextLastLinks(next, last, false);
                out += Block("}");
            }
        }
    }
    out += "</p>";
    if (IsFormPage()) MakeBackLink(out);
}

}  // namespace webpages
