// Paging and record links of the HTML previews, whose every link leads back
// to the preview's work file, and of JSP result pages, whose links call the
// query job with the first record wanted. ASP pages page in their own head.
#include "web/format.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/script.h"
#include "web/webstrings.h"

#include "jsp.h"

namespace webpages {

using namespace web;

namespace {

// Key numbers given to the previous and next links on phones, in both page and record navigation.
constexpr int kPrevLinkKey = 1;
constexpr int kNextLinkKey = 3;
// A preview stands for a result of this many records.
constexpr long kPreviewRecords = 100;
// Cap on the number of page-number links in a preview.
constexpr long kMaxPageLinks = 20;

}  // namespace

// The preview's own work file with the page's id.
static std::string PreviewAddress(const PageSpec& p) {
    // The address is escaped for use inside an HTML attribute.
    return EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(p.workFilename), p.id));
}

// The query job with the first record wanted: `start` is a script
// expression of the result bean, or the plain number 0.
static std::string JspJobAddress(const PageSpec& p, std::string_view start) {
    // "0" is written as a plain number. Otherwise the command id is put into `start`:
    // "rsBean%d.getPrevPageIndex()" with id 5 becomes a JSP expression of
    // rsBean5.getPrevPageIndex().
    const std::string index = start == "0"
                                  ? std::string("0")
                                  : jsp::Expr(FormatPrintf(std::string(start), {p.commandId}));
    // The address has the form servlet URL?job bean id=query job&qorPAGETOP=index&qorID=command
    // id.
    return jsp::Expr(WebString(kIdsServletEncodedUrl)) + "?" +
           MakeNameValuePair(jsp::Expr("QorWebName.JOBBEANID"),
                             jsp::Expr(MakeJobBeanIdConstant(kJobQuery))) +
           "&" + MakeNameValuePair("qorPAGETOP", index) + "&" +
           MakeNameNumberPair("qorID", p.commandId);
}

void CPageGen::MakePrevPageLink(std::string_view address, std::string& out) const {
    // On i-mode the half-width caption uses an access key, on J-Phone a direct key, and elsewhere
    // a plain link. On both phone kinds the link starts on a new line.
    if (IsIMode()) {
        out += "<br>" + MakeAccessKeyLink(kPrevLinkKey, address, "[前のﾍﾟｰｼﾞ]");
    } else if (IsJPhone()) {
        out += "<br>" + MakeDirectKeyLink(kPrevLinkKey, address, "[前のページ]");
    } else {
        out += MakeLink(address, "[前のページ]", false);
    }
}

void CPageGen::MakeNextPageLink(std::string_view address, std::string& out) const {
    if (IsIMode()) {
        out += "<br>" + MakeAccessKeyLink(kNextLinkKey, address, "[次のﾍﾟｰｼﾞ]");
    } else if (IsJPhone()) {
        out += "<br>" + MakeDirectKeyLink(kNextLinkKey, address, WebString(kIdsNextPageCaption));
    } else {
        out += MakeLink(address, WebString(kIdsNextPageCaption), false);
    }
}

void CPageGen::MakePageNavigation(long codeKind, std::string& out) const {
    // ASP pages get nothing here.
    if (codeKind == kCodeAsp) return;
    // Phone pages are not wrapped in a paragraph.
    const bool paragraph = !IsMobilePhone();
    if (paragraph) out += "<p>";
    // Preview links are always written, and both lead to the same work-file address.
    if (codeKind == kCodeHtml) {
        const std::string address = PreviewAddress(page_);
        MakePrevPageLink(address, out);
        MakeNextPageLink(address, out);
    } else {
        const long n = page_.commandId;
        // In JSP each link is wrapped in a runtime test, so the link appears only when the result
        // bean has a previous or next page.
        out += jsp::Block(FormatPrintf("if( rsBean%d.isPrevPage() ){", {n}));
        MakePrevPageLink(JspJobAddress(page_, "rsBean%d.getPrevPageIndex()"), out);
        out += jsp::Block("}");
        out += jsp::Block(FormatPrintf("if( rsBean%d.isNextPage() ){", {n}));
        MakeNextPageLink(JspJobAddress(page_, "rsBean%d.getNextPageIndex()"), out);
        out += jsp::Block("}");
    }
    if (paragraph) out += "</p>";
}

void CPageGen::MakePageNumberLinks(std::string& out) const {
    const long perPage = NumOfPage();
    // Zero or a negative count per page writes nothing, which also avoids dividing by zero.
    if (perPage <= 0) return;
    // Rounds up. With 30 per page, 100/30 = 3 with remainder 10, giving 4 links. With 3 per page,
    // 34 pages are capped to 20.
    long pages = kPreviewRecords / perPage + (kPreviewRecords % perPage != 0 ? 1 : 0);
    if (pages > kMaxPageLinks) pages = kMaxPageLinks;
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
    // On i-mode this uses access-key links, otherwise direct-key links. In this method it is only
    // reached on mobile phones.
    auto keyLink = [&](int key, const std::string& address, UINT caption) {
        return IsIMode() ? MakeAccessKeyLink(key, address, WebString(caption))
                         : MakeDirectKeyLink(key, address, WebString(caption));
    };
    if (codeKind == kCodeHtml) {
        const std::string address = PreviewAddress(page_);
        // Phones get only previous and next arrows. Script pages get buttons. Other pages get top,
        // previous, next and last links, all to the preview address.
        if (IsMobilePhone()) {
            out += keyLink(kPrevLinkKey, address, kIdsPrevArrow);
            out += keyLink(kNextLinkKey, address, kIdsNextArrow);
        } else if (page_.useScript) {
            out += MakeNavigationButtons(false, {}, {});
        } else {
            out += MakeTopPrevLinks(address, address, false);
            out += MakeNextLastLinks(address, address, false);
        }
    } else if (codeKind == kCodeJsp) {
        // Top is record 0 and last is the record count minus 1, both computed by the bean when the
        // page runs.
        const std::string top = JspJobAddress(page_, "0");
        const std::string prev = JspJobAddress(page_, "rsBean%d.getPrevRecordIndex()");
        const std::string next = JspJobAddress(page_, "rsBean%d.getNextRecordIndex()");
        const std::string last = JspJobAddress(page_, "rsBean%d.getQueryRecordCount() - 1");
        if (IsMobilePhone()) {
            out += jsp::Block(FormatPrintf("if( rsBean%d.isPrevRecord() ){", {n}));
            out += keyLink(kPrevLinkKey, prev, kIdsPrevArrow);
            out += jsp::Block("}");
            out += jsp::Block(FormatPrintf("if( rsBean%d.isNextRecord() ){", {n}));
            out += keyLink(kNextLinkKey, next, kIdsNextArrow);
            out += jsp::Block("}");
        } else {
            // Both strings start empty, so buttons are enabled unless the bean reports no previous
            // or next record.
            out += jsp::Block("String prevEnable = \"\";");
            out += jsp::Block("String nextEnable = \"\";");
            if (page_.useScript) {
                out += jsp::Block(FormatPrintf("if( !rsBean%d.isPrevRecord() ){", {n}));
                out += jsp::Block("prevEnable = \"disabled\";");
                out += jsp::Block("}");
                out += jsp::Block(FormatPrintf("if( !rsBean%d.isNextRecord() ){", {n}));
                out += jsp::Block("nextEnable = \"disabled\";");
                out += jsp::Block("}");
                out +=
                    MakeNavigationButtons(true, jsp::Expr("prevEnable"), jsp::Expr("nextEnable"));
            } else {
                // Both forms of each pair: the page picks one when it runs.
                out += jsp::Block(FormatPrintf("if( !rsBean%d.isPrevRecord() ){", {n}));
                // The disabled form of each pair carries no addresses.
                out += MakeTopPrevLinks({}, {}, true);
                out += jsp::Block("}\r\nelse{\r\n");
                out += MakeTopPrevLinks(top, prev, false);
                out += jsp::Block("}");
                out += jsp::Block(FormatPrintf("if( !rsBean%d.isNextRecord() ){", {n}));
                out += MakeNextLastLinks({}, {}, true);
                out += jsp::Block("}\r\nelse{\r\n");
                out += MakeNextLastLinks(next, last, false);
                out += jsp::Block("}");
            }
        }
    }
    out += "</p>";
    // Form pages also get a back link after the navigation paragraph.
    if (IsFormPage()) MakeBackLink(out);
}

}  // namespace webpages
