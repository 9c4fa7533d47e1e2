/*
 * Builds the site's own pages as UTF-8 text from a SiteState: frame sets, the frame pages that
 * carry the menu, the single menu page, the smartphone page, CSS link and import text, and the JSP
 * error page. GenerateSite picks a generator by layout pattern. The five framed layouts all go
 * through FramedSite, which takes a frame-set template and a FramePages row for the layout, while
 * the simple and smartphone layouts produce only page -1. Most pages are MakeDocumentHead, then
 * MakeBodyStart, then the Format's header, a menu and its footer. The menu is MakeCommandLinks, or
 * MakeCommandSelectForm when UsesDropDown holds, and both take each entry's address from
 * MakeEntryAddress. No state is kept besides the frame-set templates, built once and then only
 * read.
 */
#include "web/site.h"

#include "web/format.h"
#include "web/markup.h"
#include "web/smartphone.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace web::site {

namespace {

// Line end of desktop heads and of each rule in an outer CSS file; mobile heads use none.
constexpr const char* kCrLf = "\r\n";
// The fallback paragraph put inside the noframes body of every frame-set template.
constexpr const char* kNoFrames =
    "<p>このページにはフレームが使用されていますが、お使いのブラウザではサポートされていません。"
    "</p>";

// The frame sets: the title, then the frames' page files.
const std::string& FrameSetFormat(long pattern) {
    // Each template takes the title first, then one page file per frame; every src asks for a
    // frame id (-2, -3, -4) by query string. These statics are built on the first call and
    // returned by reference.
    static const std::string contents =
        std::string(
            "<html><head><title>%s</title></head>\r\n<frameset cols=\"150,*\">\r\n"
            "<frame name=\"contents\" target=\"main\" src=\"%s?id=-2\">\r\n"
            "<frame name=\"main\" src=\"%s?id=-3\">\r\n  <noframes>\r\n<body>\r\n") +
        kNoFrames + "\r\n</body></noframes></frameset></html>";
    static const std::string header =
        std::string(
            "<html><head><title>%s</title></head>\r\n<frameset rows=\"80,*\">\r\n"
            "<frame name=\"header\" target=\"main\" scrolling=\"auto\" src=\"%s?id=-2\">"
            "\r\n<frame name=\"main\" src=\"%s?id=-3\">\r\n<noframes>\r\n<body>\r\n") +
        kNoFrames + "\r\n</body></noframes></frameset></html>";
    static const std::string banner =
        std::string(
            "<html><head><title>%s</title></head>\r\n<frameset rows=\"80,*\">\r\n"
            "<frame name=\"banner\" target=\"contents\" src=\"%s?id=-2\">\r\n"
            "<frameset cols=\"150,*\">\r\n"
            "<frame name=\"contents\" target=\"main\" src=\"%s?id=-3\">\r\n"
            "<frame name=\"main\" src=\"%s?id=-4\">\r\n  </frameset>\r\n  <noframes>\r\n"
            "  <body>\r\n  ") +
        kNoFrames + "\r\n  </body>  </noframes></frameset>\r\n</html>";
    static const std::string nest =
        std::string(
            "<html><head><title>%s</title></head>\r\n<frameset cols=\"150,*\">\r\n"
            "<frame name=\"left\"  target=\"rtop\" src=\"%s?id=-2\">\r\n"
            "<frameset rows=\"120,*\">\r\n"
            "<frame name=\"rtop\" target=\"main\" src=\"%s?id=-3\">\r\n"
            "<frame name=\"main\" src=\"%s?id=-4\">\r\n</frameset>\r\n  <noframes>\r\n"
            "  <body>\r\n  ") +
        kNoFrames + "\r\n</body></noframes></frameset>\r\n</html>";
    static const std::string nest2 =
        std::string(
            "<html><head><title>%s</title></head>\r\n<frameset cols=\"150,*\">\r\n"
            "<frameset rows=\"39,*\">\r\n"
            "<frame name=\"ltop\" target=\"main\" src=\"%s?id=-2\" scrolling=\"auto\">\r\n"
            " <frame name=\"lbottom\" target=\"right\" src=\"%s?id=-3\" "
            "scrolling=\"auto\">\r\n</frameset>\r\n<frame name=\"right\" src=\"%s?id=-4\">"
            "\r\n<noframes>\r\n<body>\r\n") +
        kNoFrames + "\r\n</body></noframes></frameset></html>";
    // Within GenerateSite, only Nest2 reaches the default, since the other framed layouts have
    // their own cases.
    switch (pattern) {
        case kPatternContents:
            return contents;
        case kPatternHeader:
            return header;
        case kPatternBannerContents:
            return banner;
        case kPatternNest:
            return nest;
        default:
            return nest2;
    }
}

std::string FrameSet(const SiteState& s) {
    // The title is escaped as element text and the file names as attribute values, since they land
    // in src="…".
    const std::string title = EscapeHtmlText(s.title);
    const std::string header = EscapeHtmlAttribute(s.frameHeader);
    const std::string contents = EscapeHtmlAttribute(s.frameContents);
    const std::string main = EscapeHtmlAttribute(s.frameMain);
    const std::string& format = FrameSetFormat(s.pattern);
    // The contents and header templates have three placeholders, so each skips the file it has no
    // frame for. The four-placeholder layouts take header, contents, main in frame order. For
    // BannerContents, for example, that gives banner -2, contents -3, main -4.
    switch (s.pattern) {
        case kPatternContents:
            return FormatPrintf(format, {title, contents, main});
        case kPatternHeader:
            return FormatPrintf(format, {title, header, main});
        default:
            return FormatPrintf(format, {title, header, contents, main});
    }
}

// How a framed layout writes its frame pages.
struct FramePages {
    const char* menuTarget;    // base target of the -2 page
    bool sideBySide;           // the link list's entries side by side
    bool paragraphBeforeList;  // "<p>" before the link list
    bool closingParagraph;     // "</p>" after the footer
    const char* secondTarget;  // base target of the -3 page, or none
};

// One row per framed layout. For Nest, the menu (-2) targets rtop and page -3 targets main.
// Contents and Header have no second target, so their -3 page is empty with no base target. The
// default row serves Nest2.
FramePages FramePagesOf(long pattern) {
    switch (pattern) {
        case kPatternContents:
            return {"main", false, false, false, nullptr};
        case kPatternHeader:
            return {"main", true, true, true, nullptr};
        case kPatternNest:
            return {"rtop", false, false, false, "main"};
        case kPatternBannerContents:
            return {"contents", true, false, true, "main"};
        default:
            return {"lbottom", true, false, false, "right"};
    }
}

// A frame page with a head and a body start but nothing of its own in the body.
std::string EmptyPage(const SiteState& s, std::string_view extraHead, long kind) {
    std::string out = MakeDocumentHead(s, extraHead);
    out += MakeBodyStart(s, kind);
    out += "</body></html>";
    return out;
}

std::string FramedSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                       std::string_view jspPath) {
    if (id == kSiteFrameSet) return FrameSet(s);
    const FramePages f = FramePagesOf(s.pattern);
    // Page -3 gets a base target only when the row names one. Every other id, -4 included, gets an
    // empty page with no base target.
    if (id != kSiteFirstFrame) {
        const bool second = id == kSiteSecondFrame && f.secondTarget;
        return EmptyPage(s, second ? MakeBaseTarget(f.secondTarget) : std::string(), kind);
    }
    // The base target makes the menu's links open in the neighbouring frame, e.g. "main" for
    // Contents or "rtop" for Nest.
    std::string out = MakeDocumentHead(s, MakeBaseTarget(f.menuTarget));
    out += MakeBodyStart(s, kind);
    out += s.formatHeader;
    // With the drop-down, the row's paragraph and side-by-side choices are not used for the menu
    // itself, but the closing paragraph after the footer is still written.
    if (UsesDropDown(s)) {
        out += MakeCommandSelectForm(s, kind, servletPath, jspPath);
    } else {
        if (f.paragraphBeforeList) out += "<p>";
        out += MakeCommandLinks(s, kind, f.sideBySide, servletPath, jspPath);
    }
    out += s.formatFooter;
    if (f.closingParagraph) out += "</p>";
    out += "</body></html>";
    return out;
}

// Six lowercase hex digits, zero-padded, of the value RgbOf gives for the colour; it is written
// after "#" in body attributes.
std::string Rgb(OLE_COLOR colour) {
    return FormatPrintf("%06x", {static_cast<unsigned long>(RgbOf(colour))});
}

}  // namespace

// The two i-mode layouts and J-Phone web count as mobile. The smartphone layout does not, and it
// is handled on its own everywhere.
bool IsMobilePattern(long pattern) {
    return pattern == kPatternIMode || pattern == kPatternIModeTable ||
           pattern == kPatternJPhoneWeb;
}
bool IsIModePattern(long pattern) {
    return pattern == kPatternIMode || pattern == kPatternIModeTable;
}
bool IsJPhoneWebPattern(long pattern) {
    return pattern == kPatternJPhoneWeb;
}
bool IsSmartPhonePattern(long pattern) {
    return pattern == kPatternSmartPhone;
}

// A combo box without scripts falls back to the link list, since the drop-down needs the submit
// script.
bool UsesDropDown(const SiteState& s) {
    return s.comboBox && s.useScript;
}

std::string MakeDocumentHead(const SiteState& s, std::string_view extraHead) {
    const bool mobile = IsMobilePattern(s.pattern);
    const bool smartphone = IsSmartPhonePattern(s.pattern);
    // Mobile pages are written without line breaks.
    const char* lineEnd = mobile ? "" : kCrLf;
    std::string out;
    if (mobile) {
        out += "<html>";
    } else if (smartphone) {
        out += WebString(kIdsSmartphoneDocument);
        out += GetSmartphoneHeadLinks();
    } else {
        out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
        out += "<html lang=\"ja\">\r\n";
    }
    // The smartphone prologue comes from its own strings, so neither <head> nor the charset meta
    // is written here for it.
    if (!smartphone) {
        out += "<head>";
        out += lineEnd;
        out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
        out += lineEnd;
    }
    // Style, script and extra head text (such as a frame's base target) are written only for
    // desktop pages.
    if (!mobile && !smartphone) {
        if (UsesDropDown(s)) {
            out += "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\">\r\n";
        }
        out += "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n";
        // With CSS, the outer files are linked first, then the document's own rules go into a
        // commented style block; otherwise the Format's style block is used as written.
        if (s.useCss) {
            out += GenerateOuterCssFiles(s);
            out += "<style>\r\n<!--\r\n";
            out += GenerateInnerCssStyles(s);
            out += "\r\n-->\r\n</style>\r\n";
        } else {
            out += s.formatStyle;
        }
        if (UsesDropDown(s)) {
            // The form script is added only if the module holds that resource; if it is absent,
            // the head is written without it.
            if (const std::string* script = WebModule().FindHtml(kIdrCommandFormScript)) {
                out += *script;
            }
        }
        out += extraHead;
    }
    // Every kind gets the escaped title and a closing </head>, the smartphone kind included.
    out += MakeHtmlElement("title", EscapeHtmlText(s.title), false);
    out += lineEnd;
    out += "</head>";
    out += lineEnd;
    return out;
}

// Mobile bodies carry only background, text and link colours, with no picture and no visited-link
// colour.
std::string MakeBodyStart(const SiteState& s, long kind) {
    if (IsMobilePattern(s.pattern)) {
        return FormatPrintf("<body bgcolor=\"#%s\" text=\"#%s\" link=\"#%s\">",
                            {Rgb(s.backColor), Rgb(s.textColor), Rgb(s.link)});
    }
    // With CSS, the body carries no attributes at all, so the Format's colours and picture are not
    // written.
    if (s.useCss) return "<body>";
    std::string background;
    // Without a picture, background="" is still written. A preview points to the picture's file
    // URL, while published pages use its path under the images folder.
    if (!s.backImage.empty()) {
        background = kind == kTypeHtml ? MakeFileUrl(s.backImage)
                                       : MakeUrlPath(MakeImagesRelativePath(s.backImage));
    }
    return FormatPrintf(
        "<body background=\"%s\" text=\"#%s\" bgcolor=\"#%s\" link=\"#%s\" vlink=\"#%s\">",
        {EscapeHtmlAttribute(background), Rgb(s.textColor), Rgb(s.backColor), Rgb(s.link),
         Rgb(s.linked)});
}

// A preview links to the work file's URL with the page id, and ASP links to the page's path. JSP,
// and any other kind, goes through the servlet job URL with qorNEXTPAGE set to the page's full
// path in jspPath and qorID=0.
std::string MakeEntryAddress(const MenuTarget& t, long kind, std::string_view jspPath) {
    if (kind == kTypeHtml) return MakePageIdUrl(MakeFileUrl(t.workFilename), t.id);
    if (kind == kTypeAsp) return MakeUrlPath(t.pathName);
    std::string out = FormatPrintf(WebString(kIdsServletJobUrl), {"0"});
    out += '&';
    out += MakeNameValuePair("qorNEXTPAGE", MakeUrlInFolder(jspPath, t.fullPathName));
    out += '&';
    out += MakeNameNumberPair("qorID", 0);
    return out;
}

std::string MakeCommandLinks(const SiteState& s, long kind, bool sideBySide,
                             std::string_view /*servletPath*/, std::string_view jspPath) {
    const bool mobile = IsMobilePattern(s.pattern);
    const bool smartphone = IsSmartPhonePattern(s.pattern);
    std::string out;
    // Kept so the closing tag matches the one the smartphone list opened with.
    std::string listTag;
    if (smartphone) {
        listTag = GetSmartphoneListviewTag();
        out += "<" + listTag + " data-role=\"listview\" data-inset=\"";
        out += GetSmartphoneDataInset() ? "true" : "false";
        out += "\">\n";
    }
    const std::size_t count = s.entries.size();
    for (std::size_t n = 0; n < count; ++n) {
        const MenuEntry& p = s.entries[n];
        // Access keys count positions, whether or not earlier entries link.
        const int position = static_cast<int>(n + 1);
        if (smartphone) {
            out += "<li>\n";
        } else if (!mobile && !sideBySide) {
            out += "<p>";
        }
        out += p.header;
        // An entry without a target writes only its header. Its footer and separator are skipped
        // too, but it still uses up a position, so the next entry's key is n+1.
        if (!p.target) continue;
        const MenuTarget& c = *p.target;
        // Result pages open in the "main" frame for Nest and BannerContents. The smartphone layout
        // is listed here, but the smartphone branch below runs before the toMain check is reached.
        const bool toMain = (s.pattern == kPatternNest || s.pattern == kPatternBannerContents ||
                             s.pattern == kPatternSmartPhone) &&
                            c.pageType == kPageResult;
        const std::string address = EscapeHtmlAttribute(MakeEntryAddress(c, kind, jspPath));
        const std::string text = EscapeHtmlText(p.title);
        // The link is chosen in this order: i-mode access key, J-Phone direct key, smartphone
        // transition, new window, main frame, plain link. Entry 3, for example, gets key 3.
        if (IsIModePattern(s.pattern)) {
            out += MakeAccessKeyLink(position, address, text);
        } else if (IsJPhoneWebPattern(s.pattern)) {
            out += MakeDirectKeyLink(position, address, text);
        } else if (smartphone) {
            // Logon and condition pages open as dialogs only when the smartphone setting asks for
            // it.
            const bool dialog = (c.pageType == kPageLogon || c.pageType == kPageCondition) &&
                                GetSmartphoneShowDialog();
            out += MakeTransitionLink(address, text, dialog ? "data-rel=\"dialog\"" : "",
                                      EscapeHtmlAttribute(GetSmartphoneDataTransition()), false);
        } else if (kind != kTypeHtml && c.newWindow) {
            out += MakeLinkWithTarget(address, text, "_blank", false);
        } else if (toMain) {
            out += MakeLinkWithTarget(address, text, "main", false);
        } else {
            out += MakeLink(address, text, false);
        }
        out += p.footer;
        if (mobile) {
            // Mobile entries are separated only between entries: three linked entries get two
            // <br>.
            if (n + 1 < count) out += "<br>";
        } else if (smartphone) {
            out += "</li>\n";
        } else {
            // Side-by-side entries are followed by a non-breaking space, the last one included.
            out += sideBySide ? "&nbsp;" : "</p>";
        }
    }
    if (smartphone) out += "</" + listTag + ">\n";
    return out;
}

std::string MakeCommandSelectForm(const SiteState& s, long kind, std::string_view /*servletPath*/,
                                  std::string_view jspPath) {
    // The submit handler comes from the script MakeDocumentHead adds. The form returns false, so
    // the empty action is never posted by the browser.
    std::string out =
        "<form method=\"POST\" action=\"\" id=\"qorCOMMANDFORM\" name=\"qorCOMMANDFORM\" "
        "onsubmit=\"qorCOMMANDFORM_onsubmit(); return(false);\">";
    out += "<p>";
    out += FormatPrintf(WebString(kIdsSelectStart), {1, "qorCOMMANDLIST"});
    // The first option is selected and has an empty value, so nothing is chosen until the user
    // picks a command.
    out += "<option selected value=\"\">---コマンドを選択してください---</option>\r\n";
    const std::string option = WebString(kIdsOption);
    for (const MenuEntry& p : s.entries) {
        // Entries without a target are left out of the list, and the entries' headers and footers
        // are never written here.
        if (!p.target) continue;
        AppendPrintf(out, option,
                     {EscapeHtmlAttribute(MakeEntryAddress(*p.target, kind, jspPath)),
                      EscapeHtmlText(p.title)});
    }
    out += WebString(kIdsSelectEnd);
    out += MakeSubmitButton("qorSUBMIT", "実行", false);
    out += "</p>";
    out += "</form>";
    return out;
}

std::string GenerateSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                         std::string_view jspPath) {
    // The default covers the simple layout and all three mobile patterns.
    switch (s.pattern) {
        case kPatternContents:
            return GenerateContentsSite(s, id, kind, servletPath, jspPath);
        case kPatternHeader:
            return GenerateHeaderSite(s, id, kind, servletPath, jspPath);
        case kPatternNest:
            return GenerateNestSite(s, id, kind, servletPath, jspPath);
        case kPatternBannerContents:
            return GenerateBannerContentsSite(s, id, kind, servletPath, jspPath);
        case kPatternNest2:
            return GenerateNest2Site(s, id, kind, servletPath, jspPath);
        case kPatternSmartPhone:
            return GenerateSmartPhoneSite(s, id, kind, servletPath, jspPath);
        default:
            return GenerateSimpleSite(s, id, kind, servletPath, jspPath);
    }
}

std::string GenerateSimpleSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                               std::string_view jspPath) {
    // Only the frame set id yields a page; any other id gives the empty text.
    if (id != kSiteFrameSet) return {};
    std::string out = MakeDocumentHead(s, {});
    out += MakeBodyStart(s, kind);
    out += s.formatHeader;
    if (UsesDropDown(s)) {
        out += MakeCommandSelectForm(s, kind, servletPath, jspPath);
    } else {
        // Desktop entries carry their own paragraphs, so only mobile closes this one.
        out += "<p>";
        out += MakeCommandLinks(s, kind, false, servletPath, jspPath);
        if (IsMobilePattern(s.pattern)) out += "</p>";
    }
    out += s.formatFooter;
    out += "</body></html>";
    return out;
}

std::string GenerateContentsSite(const SiteState& s, long id, long kind,
                                 std::string_view servletPath, std::string_view jspPath) {
    // All framed layouts differ only in FrameSetFormat and FramePagesOf, so each of these simply
    // forwards.
    return FramedSite(s, id, kind, servletPath, jspPath);
}

std::string GenerateHeaderSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                               std::string_view jspPath) {
    return FramedSite(s, id, kind, servletPath, jspPath);
}

std::string GenerateNestSite(const SiteState& s, long id, long kind, std::string_view servletPath,
                             std::string_view jspPath) {
    return FramedSite(s, id, kind, servletPath, jspPath);
}

std::string GenerateBannerContentsSite(const SiteState& s, long id, long kind,
                                       std::string_view servletPath, std::string_view jspPath) {
    return FramedSite(s, id, kind, servletPath, jspPath);
}

std::string GenerateNest2Site(const SiteState& s, long id, long kind, std::string_view servletPath,
                              std::string_view jspPath) {
    return FramedSite(s, id, kind, servletPath, jspPath);
}

std::string GenerateSmartPhoneSite(const SiteState& s, long id, long kind,
                                   std::string_view servletPath, std::string_view jspPath) {
    // The single page is built from the smartphone start, header and footer instead of
    // MakeDocumentHead, so the site's CSS and Format style do not appear.
    if (id != kSiteFrameSet) return {};
    const std::string title = EscapeHtmlText(s.title);
    std::string out = MakeSmartphoneDocumentStart(title, {});
    out += MakeMobilePageHeader(title, {});
    out += "<div data-role=\"content\">";
    // Links are written with sideBySide false, though the smartphone list ignores that flag.
    out += MakeCommandLinks(s, kind, false, servletPath, jspPath);
    out += "</div>";
    out += MakeMobilePageFooter();
    out += "</div>\n";
    out += "</body></html>";
    return out;
}

std::string MakeCssImportLine(std::string_view name) {
    return FormatPrintf(WebString(kIdsCssImport), {name});
}

std::string MakeCssLinkLine(std::string_view name) {
    return FormatPrintf("<link rel=\"stylesheet\" type=\"text/css\" href=\"%s\">",
                        {EscapeHtmlAttribute(name)});
}

// Imports come first, then each rule followed by CRLF; a file with neither gives the empty text.
std::string GenerateOuterCssFile(const CssFileText& file) {
    std::string out;
    for (const std::string& name : file.imports) out += MakeCssImportLine(name);
    for (const std::string& rule : file.rules) {
        out += rule;
        out += kCrLf;
    }
    return out;
}

std::string GenerateOuterCssFiles(const SiteState& s) {
    std::string out;
    // One link line per outer file with nothing between them, written inside the head by
    // MakeDocumentHead.
    for (const std::string& name : s.outerCssFiles) out += MakeCssLinkLine(name);
    return out;
}

std::string GenerateInnerCssStyles(const SiteState& s) {
    std::string out;
    // Rules are joined with no separator; MakeDocumentHead wraps them in the style block.
    for (const std::string& rule : s.innerStyles) out += rule;
    return out;
}

std::string GenerateErrorJSP(const SiteState& s) {
    CSrcCode code;
    code.Load(kIdrErrorJsp, WebModule());
    // The head and body start are made for the JSP kind, so a background picture uses its images
    // path.
    code.Replace("{{Head}}", MakeDocumentHead(s, {}) + MakeBodyStart(s, kTypeJsp));
    const bool backLink = s.useScript && !IsMobilePattern(s.pattern);
    // The back link goes in only with scripts on and a non-mobile layout; otherwise the
    // placeholder is replaced by nothing.
    code.Replace("{{BackLink}}", backLink ? MakeBackLinkParagraph() : std::string());
    return code.GetCode();
}

}  // namespace web::site
