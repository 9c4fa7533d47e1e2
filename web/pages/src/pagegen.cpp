// Entry points and dispatch, page assembly and the shared fragments of the
// page generators.
#include "web/pagegen.h"

#include "text/encoding.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/smartphone.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Line separator written after most elements of non-mobile pages; mobile-phone pages omit these
// breaks, as MakePageHead, MakeTableStart and MakeNextPageFormStart show.
constexpr const char* kCrLf = "\r\n";
// Declares Shift_JIS. Every head that MakePageHead builds, mobile or not, includes it. CheckCp932
// holds file names to the same character set.
constexpr const char* kContentTypeMeta =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
// Written only when page_.useScript is set. This happens in non-mobile heads from MakePageHead and
// in the {{JavaScript_Meta}} placeholder that FillTemplateHead fills.
constexpr const char* kScriptMeta =
    "<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\">";
constexpr const char* kStyleMeta = "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">";
// AppendAspDirective writes this at most once per context, and only for pages with page_.aspX.
constexpr const char* kAspXDirective = "<%@ Page aspcompat=\"true\" Language=\"VB\" %>";
// Serves as both the id and the name of every form that MakeResultFormStart opens.
constexpr const char* kResultForm = "qorRESULTFORM";
// The window name new-window links use: a named window, not "_blank", so
// that every such link of the site reuses one window.
constexpr const char* kNewWindowName = "blank";
// Script address, so MakeBackLink writes it only on pages that use script.
constexpr const char* kBackAddress = "javascript:history.back()";
constexpr const char* kBackText = "戻る";

// kPatternIMode and kPatternIModeTable both count as iMode in IsIMode. Only kPatternIMode is the
// plain form that IsIModePlain tests, and previews render that form differently.
constexpr long kPatternIMode = 5;
constexpr long kPatternIModeTable = 6;
constexpr long kPatternJPhone = 7;
constexpr long kPatternSmartphone = 9;

// Mobile telephones get a field at most this wide; other pages one between
// these limits.
constexpr long kMobileFieldMax = 6;
// Width given to a non-mobile field whose size is negative.
constexpr long kFieldDefault = 20;
constexpr long kFieldMax = 80;

// Formats the RGB part of a colour as a six-digit lowercase hex value padded with zeros. For
// example, an RgbOf result of 0xff gives "#0000ff".
std::string Colour(OLE_COLOR c) {
    return FormatPrintf("#%06x", {RgbOf(c)});
}

}  // namespace

// Gathers every smartphone setting into one value. The generators in these files read such a value
// from ctx_.smartphone instead of calling the getters.
SmartphoneSpec ReadSmartphoneSpec() {
    SmartphoneSpec s;
    s.headLinks = GetSmartphoneHeadLinks();
    s.listviewTag = GetSmartphoneListviewTag();
    s.transition = GetSmartphoneDataTransition();
    s.dataInset = GetSmartphoneDataInset();
    s.showDialog = GetSmartphoneShowDialog();
    s.dataRole = GetSmartphoneDataRole();
    s.dataTheme = GetSmartphoneDataTheme();
    s.listviewOption = GetSmartphoneListviewOption();
    s.collapsibleOption = GetSmartphoneCollapsibleOption();
    s.dataFilter = GetSmartphoneDataFilter();
    s.listviewNextPage = GetSmartphoneListviewNextPage();
    return s;
}

// Chooses a result generator from the code kind, output type, frame pattern and command type. For
// example, an ASP list page with kCmdInsert gives kAspRecordFormOnePerPage on an iMode frame and
// kSmartphoneRecordPair on a smartphone. JSP separates only reports from everything else, and
// every other code kind gets a designer preview.
ResultGenerator ChooseResultGenerator(const PageSpec& p, long codeKind) {
    const bool mobile = p.framePattern == kPatternIMode || p.framePattern == kPatternIModeTable ||
                        p.framePattern == kPatternJPhone;
    const bool smartphone = p.framePattern == kPatternSmartphone;
    // Only inserts and updates count as entry pages; queries and deletes stay ordinary lists.
    const bool entry = p.commandType == kCmdInsert || p.commandType == kCmdUpdate;
    if (codeKind == kCodeAsp) {
        switch (p.outputType) {
            case kOutputForm:
                return ResultGenerator::kAspRecordForm;
            case kOutputList:
                if (mobile && entry) return ResultGenerator::kAspRecordFormOnePerPage;
                if (smartphone && entry) return ResultGenerator::kSmartphoneRecordPair;
                if (smartphone) return ResultGenerator::kSmartphoneAspList;
                return ResultGenerator::kAspList;
            case kOutputReport:
                return ResultGenerator::kAspReport;
            default:
                // Every remaining output type, including XML, CSV, text and Excel, gets the
                // download generator.
                return ResultGenerator::kAspDownload;
        }
    }
    if (codeKind == kCodeJsp) {
        return p.outputType == kOutputReport ? ResultGenerator::kJspReport
                                             : ResultGenerator::kJspResult;
    }
    // Any code kind other than ASP or JSP reaches the preview generators.
    switch (p.outputType) {
        case kOutputForm:
            return ResultGenerator::kFormPreview;
        case kOutputList:
            if (mobile && entry) return ResultGenerator::kFormPreviewOnePerPage;
            if (smartphone && entry) return ResultGenerator::kSmartphoneRecordHtml;
            return ResultGenerator::kListPreview;
        case kOutputXml:
            return ResultGenerator::kXmlPreview;
        case kOutputReport:
            return ResultGenerator::kReportPreview;
        default:
            // Excel, CSV and text output all map to the delimited preview.
            return ResultGenerator::kTextPreview;
    }
}

// The reader callbacks are moved in and may be empty. IsUserSqlCommand and BodyLook treat an empty
// reader as a failure with E_FAIL.
CPageGen::CPageGen(const PageSpec& page, const PageTree& tree, const FormatSpec& format,
                   GenContext& ctx, FormReader forms, UserSqlReader userSql, ColumnReader columns,
                   DefinitionReader definitions, JspReader jsp)
    : page_(page),
      tree_(tree),
      format_(format),
      ctx_(ctx),
      forms_(std::move(forms)),
      userSql_(std::move(userSql)),
      columnReader_(std::move(columns)),
      definitionReader_(std::move(definitions)),
      jspReader_(std::move(jsp)) {}

// Keeps only the first failure. Once error_.hr holds a failure, later calls leave it unchanged, so
// the message reported is the earliest cause. Generators test error_.hr after risky steps and
// return nullopt.
void CPageGen::Fail(HRESULT hr, std::string message) {
    if (SUCCEEDED(error_.hr)) error_ = {hr, std::move(message)};
}

// Returns false and records E_INVALIDARG, with the field name and the offending text, when the
// UTF-8 text cannot be converted to CP932.
bool CPageGen::CheckCp932(std::string_view field, std::string_view text) {
    if (Utf8ToCp932(text)) return true;
    Fail(E_INVALIDARG,
         std::string(field) + " に Shift_JIS で書けない文字があります: " + std::string(text));
    return false;
}

// ---- page tests

bool CPageGen::IsExcelOutput() const {
    return page_.outputType == kOutputExcel;
}
bool CPageGen::IsTextOutput() const {
    return page_.outputType == kOutputCsv || page_.outputType == kOutputText ||
           page_.outputType == kOutputXml;
}
bool CPageGen::IsDownloadPage() const {
    // Excel and text outputs are downloaded as files, but on mobile phones this test is always
    // false.
    return (IsExcelOutput() || IsTextOutput()) && !IsMobilePhone();
}
bool CPageGen::IsMobilePhone() const {
    return IsIMode() || IsJPhone();
}
bool CPageGen::IsIMode() const {
    return page_.framePattern == kPatternIMode || page_.framePattern == kPatternIModeTable;
}
bool CPageGen::IsJPhone() const {
    return page_.framePattern == kPatternJPhone;
}
bool CPageGen::IsIModePlain() const {
    return page_.framePattern == kPatternIMode;
}
bool CPageGen::IsSmartphone() const {
    return page_.framePattern == kPatternSmartphone;
}
// A page with a form name uses its designed screen form, except that mobile phones never do.
bool CPageGen::IsFormPage() const {
    return !page_.formName.empty() && !IsMobilePhone();
}
// Not const because a failed read, or a missing reader, is recorded through Fail. Callers must
// check error_.hr afterwards, since false then does not mean the command is generated SQL.
bool CPageGen::IsUserSqlCommand() {
    bool userSql = false;
    const HRESULT hr = userSql_ ? userSql_(page_, &userSql) : E_FAIL;
    if (FAILED(hr)) {
        Fail(hr, "コマンドを読み込めません: " + page_.commandName);
        return false;
    }
    return userSql;
}
bool CPageGen::HasManagingServer() const {
    return !page_.managingServer.empty();
}
bool CPageGen::IsDirectSqlServer() const {
    // True for a SQL Server database reached without a managing server.
    return page_.dbKind == kDbSqlServer && !HasManagingServer();
}
long CPageGen::NumOfPage() const {
    // A context override wins over the page's own value. GenerateResultPage sets ctx_.numOfPage to
    // 1 for the one-record-per-page generators.
    return ctx_.numOfPage.value_or(page_.numOfPage);
}
bool CPageGen::DoConnect() const {
    // GenerateResultPage sets ctx_.doConnect to false for ASP report viewers, which drops the
    // session prologue.
    return ctx_.doConnect.value_or(page_.doConnect);
}

// ---- entry points

std::optional<std::string> CPageGen::Generate() {
    // Unknown page types give nullopt without recording any error.
    switch (page_.pageType) {
        case kPageMain:
            return GenerateMainPage();
        case kPageResult:
            return GenerateResultPage();
        case kPageLogon:
            return GenerateLogonPage();
        case kPageCondition:
            return GenerateConditionPage();
        default:
            return std::nullopt;
    }
}

// HTML output links to the child's work file on disk. Server code kinds link by a URL path built
// relative to this page's sub-folder. In both cases MakePageIdUrl adds the child's id.
std::string CPageGen::ChildAddress(const PageSpec& child) const {
    std::string address;
    if (ctx_.codeKind == kCodeHtml) {
        address = MakeFileUrl(child.workFilename);
    } else {
        address = MakeUrlPath(PagePathFrom(child.subFolder, child.fileName, page_.subFolder));
    }
    return MakePageIdUrl(address, child.id);
}

// Builds a page holding one link, titled with this page's title, to the first child. Smartphone
// frames get a separate menu page instead.
std::optional<std::string> CPageGen::GenerateMainPage() {
    if (IsSmartphone()) return GenerateSmartphoneMenuPage();
    std::string link;
    const std::string title = EscapeHtmlText(page_.title);
    if (const std::optional<PageSpec>& child = tree_.firstChild) {
        // Server pages carry the child's file name in the URL, so that name must fit Shift_JIS.
        // HTML output uses the work file instead and skips the check.
        if (ctx_.codeKind != kCodeHtml && !CheckCp932("FileName", child->fileName)) {
            return std::nullopt;
        }
        // Opens a new window only for a server-side result child that asks for one, and never from
        // a mobile phone.
        const bool newWindow = ctx_.codeKind != kCodeHtml && child->pageType == kPageResult &&
                               !IsMobilePhone() && child->newWindow;
        const std::string address = EscapeHtmlAttribute(ChildAddress(*child));
        link = newWindow ? MakeLinkWithTarget(address, title, kNewWindowName, false)
                         : MakeLink(address, title, false);
    } else {
        link = MakeLink("0", title, false);
    }
    std::string out = MakeDocumentStart();
    out += MakePageHead();
    // MakeBodyStart can fail while reading the screen form. The check below catches that failure
    // and any earlier one before the rest is appended.
    out += MakeBodyStart(ctx_.codeKind == kCodeHtml);
    if (FAILED(error_.hr)) return std::nullopt;
    out += GetHeaderText();
    out += WebString(kIdsParagraphStart);
    out += link;
    out += WebString(kIdsParagraphEnd);
    out += GetFooterText();
    out += WebString(kIdsBodyHtmlEnd);
    return out;
}

// Builds a menu whose list view holds a single item. That item links to the first child using the
// transition from the smartphone settings.
std::optional<std::string> CPageGen::GenerateSmartphoneMenuPage() {
    const SmartphoneSpec& sp = ctx_.smartphone;
    const std::string title = EscapeHtmlText(page_.title);
    std::string address = "0";
    std::string extra;
    if (const std::optional<PageSpec>& child = tree_.firstChild) {
        if (ctx_.codeKind != kCodeHtml && !CheckCp932("FileName", child->fileName)) {
            return std::nullopt;
        }
        address = EscapeHtmlAttribute(ChildAddress(*child));
        // Logon and condition children open as dialogs when showDialog is set. Result children
        // always open as normal pages.
        if ((child->pageType == kPageLogon || child->pageType == kPageCondition) && sp.showDialog) {
            extra = "data-rel=\"dialog\"";
        }
    }
    // The tag comes from the settings, so it is escaped before being used as an element name in
    // both the opening and closing tags.
    const std::string tag = EscapeHtmlAttribute(sp.listviewTag);
    std::string out = WebString(kIdsSmartphoneDocument);
    out += sp.headLinks;
    out += MakeHtmlElement("title", title, true);
    out += WebString(kIdsHeadEnd);
    out += kCrLf;
    out += "<body>";
    out += MakeMobilePageHeader(title, "");
    out += "<div data-role=\"content\">";
    out += "<" + tag + " data-role=\"listview\" data-inset=\"";
    out += sp.dataInset ? "true" : "false";
    out += "\">\n<li>\n";
    out += MakeTransitionLink(address, title, extra, EscapeHtmlAttribute(sp.transition), false);
    out += "</li>\n</" + tag + ">\n";
    out += "</div>";
    out += MakeMobilePageFooter();
    out += "</div>\n";
    out += WebString(kIdsBodyHtmlEnd);
    return out;
}

// Works in two passes: the first adjusts ctx_ for the generators that need it, and the second
// builds the text. Generators that break out of the second switch share the ending: nullopt on a
// recorded failure, otherwise the session-connect prologue prepended when DoConnect holds.
std::optional<std::string> CPageGen::GenerateResultPage() {
    const ResultGenerator which = ChooseResultGenerator(page_, ctx_.codeKind);
    switch (which) {
        case ResultGenerator::kAspRecordFormOnePerPage:
        case ResultGenerator::kFormPreviewOnePerPage:
            // One record a page, for this call only.
            ctx_.numOfPage = 1;
            break;
        case ResultGenerator::kAspReport:
            // The viewer page connects by itself: no session prologue.
            ctx_.doConnect = false;
            break;
        default:
            break;
    }
    std::string out;
    switch (which) {
        case ResultGenerator::kAspRecordForm:
        case ResultGenerator::kAspRecordFormOnePerPage:
            MakeAspRecordPage(out);
            break;
        case ResultGenerator::kAspList:
            MakeAspResultList(out);
            break;
        case ResultGenerator::kAspDownload:
            MakeAspDownloadPage(out);
            break;
        case ResultGenerator::kAspReport:
            // The viewer's page does not connect: its data page does.
            MakeAspReportViewerPage(out);
            if (FAILED(error_.hr)) return std::nullopt;
            return out;
        case ResultGenerator::kJspResult:
            // The JSP, preview and smartphone-pair generators return their own text and never
            // receive the shared ASP prologue here.
            return GenerateJspResultPage();
        case ResultGenerator::kJspReport:
            return MakeJspReportViewerPage();
        case ResultGenerator::kListPreview:
        case ResultGenerator::kFormPreview:
        case ResultGenerator::kFormPreviewOnePerPage:
        case ResultGenerator::kXmlPreview:
        case ResultGenerator::kReportPreview:
        case ResultGenerator::kTextPreview:
            return GeneratePreview(which);
        case ResultGenerator::kSmartphoneAspList:
            MakeSmartphoneAspResultList(out);
            break;
        case ResultGenerator::kSmartphoneRecordPair:
            return GenerateSmartphoneRecordPair();
        case ResultGenerator::kSmartphoneRecordHtml:
            MakeSmartphoneHtmlEntryPage(out);
            // The smartphone HTML entry page also returns before the prologue step.
            if (FAILED(error_.hr)) return std::nullopt;
            return out;
        default:
            // The other result generators come with the pages they build;
            // until then such a page has no text.
            return out;
    }
    // Only the ASP record, list and download generators and the smartphone ASP list reach this
    // point.
    if (FAILED(error_.hr)) return std::nullopt;
    if (DoConnect()) {
        std::string prologue;
        MakeAspSessionConnectCode(prologue);
        // The prologue is built after the page and inserted at the very front of its text.
        out.insert(0, prologue);
    }
    return out;
}

std::optional<std::string> CPageGen::GenerateSmartphoneRecordPair() {
    // Two page texts, each declaring its own variables and, when the page
    // connects through the session, each with its own prologue: the
    // confirmation page runs the query again.
    const GenContext start = ctx_;
    // Only declared and directiveWritten are restored before each page, so both pages write their
    // variable declarations and directive again. With DoConnect true the result is prologue plus
    // entry page, then the marker, then prologue plus confirmation page.
    std::string pair;
    for (const bool confirm : {false, true}) {
        ctx_.declared = start.declared;
        ctx_.directiveWritten = start.directiveWritten;
        std::string text;
        MakeSmartphoneAspEntryPage(text, confirm);
        if (FAILED(error_.hr)) return std::nullopt;
        if (DoConnect()) {
            std::string prologue;
            MakeAspSessionConnectCode(prologue);
            text.insert(0, prologue);
        }
        // The marker appears only between the two texts, in front of the confirmation page.
        if (confirm) pair += kSmartphonePairMarker;
        pair += text;
    }
    return pair;
}

// Derives the inputs for a CSV output page from copies of the page and context. It sets CSV output
// with no column-name row and csvType 0, and chooses ASP for both ASP code types and JSP for any
// other. The directive is marked unwritten so the new page writes its own.
CsvOutInputs CsvOutSpec(const PageSpec& page, const GenContext& ctx, long csvCodeType) {
    CsvOutInputs in{page, ctx};
    in.page.outputType = kOutputCsv;
    in.page.outputColumnName = false;
    in.page.csvType = 0;
    const bool asp = csvCodeType == kCsvCodeAsp || csvCodeType == kCsvCodeAspX;
    in.context.codeKind = asp ? kCodeAsp : kCodeJsp;
    // The code type names the form of ASP itself.
    in.page.aspX = csvCodeType == kCsvCodeAspX;
    in.context.directiveWritten = false;
    return in;
}

// ---- assembly

std::string CPageGen::MakeDocumentStart() const {
    std::string out;
    // JSP documents begin with a code block taken from the kIdsJspOutClear resource.
    if (ctx_.codeKind == kCodeJsp) out += MakeAspCodeBlockFromResource(kIdsJspOutClear, true);
    // Mobile phones get their own html start and no doctype.
    if (IsMobilePhone()) {
        out += WebString(kIdsHtmlStartMobile);
    } else {
        AppendResourceString(kIdsDoctype, out, true);
        AppendResourceString(kIdsHtmlStart, out, true);
    }
    return out;
}

std::string CPageGen::MakePageHead() const {
    // A mobile head has no line breaks and holds only the content-type meta and the title. Other
    // heads can add a base target, the script meta, the style meta and CSS.
    const bool mobile = IsMobilePhone();
    const char* nl = mobile ? "" : kCrLf;
    std::string out = "<head>";
    out += nl;
    out += kContentTypeMeta;
    out += nl;
    if (!mobile) {
        // A base target is written only when the format names one and the page itself does not
        // open in a new window.
        if (!format_.target.empty() && !page_.newWindow) {
            out += MakeBaseTarget(EscapeHtmlAttribute(format_.target));
        }
        if (page_.useScript) {
            out += kScriptMeta;
            out += kCrLf;
        }
        // Screen-form pages get no style meta and no CSS in the head.
        if (!IsFormPage()) {
            out += kStyleMeta;
            out += kCrLf;
            // CSS pages link their outer files and then inline their rules inside a
            // comment-wrapped style element. Other pages use the format's ready-made style block.
            if (page_.useCss) {
                out += GenerateOuterCssFiles();
                out += "<style>\r\n<!--\r\n";
                out += GenerateInnerCssStyles();
                out += "\r\n-->\r\n</style>\r\n";
            } else {
                out += format_.styleBlock;
            }
        }
    }
    out += MakeHtmlElement("title", EscapeHtmlText(page_.title), false);
    out += nl;
    out += WebString(kIdsHeadEnd);
    out += nl;
    return out;
}

// Finds the body's background colour and image. Screen-form pages take both from the form reader,
// replacing the page colour; other pages use the page image, or the format's image when that is
// empty. On a read failure it records the error, leaves *back as the page colour and returns
// false. fileAddresses selects a file URL over a path in the images folder.
bool CPageGen::BodyLook(bool fileAddresses, OLE_COLOR* back, std::string* image) {
    std::string path;
    *back = page_.html.backColor;
    if (IsFormPage()) {
        FormLook look;
        const HRESULT hr = forms_ ? forms_(page_, page_.pageType == kPageCondition, &look) : E_FAIL;
        if (FAILED(hr)) {
            Fail(hr, "画面フォームを読み込めません: " + page_.commandName + " / " + page_.formName);
            return false;
        }
        *back = look.backColor;
        path = look.bitmap;
    } else {
        path = page_.html.backImage.empty() ? format_.backImage : page_.html.backImage;
    }
    image->clear();
    if (!path.empty()) {
        *image = fileAddresses ? MakeFileUrl(path) : MakeUrlPath(MakeImagesRelativePath(path));
    }
    *image = EscapeHtmlAttribute(*image);
    return true;
}

// Mobile bodies use the page colours and the format's link colour, with no image and no form
// lookup. CSS pages get a bare body. When BodyLook fails this returns an empty string, and the
// caller must test error_.hr.
std::string CPageGen::MakeBodyStart(bool fileAddresses) {
    if (IsMobilePhone()) {
        return FormatPrintf("<body bgcolor=\"%s\" text=\"%s\" link=\"%s\">",
                            {Colour(page_.html.backColor), Colour(page_.html.textColor),
                             Colour(format_.hyperLink)});
    }
    if (page_.useCss) return std::string("<body>") + kCrLf;
    OLE_COLOR back = 0;
    std::string image;
    if (!BodyLook(fileAddresses, &back, &image)) return {};
    return FormatPrintf(
               "<body background=\"%s\" text=\"%s\" bgcolor=\"%s\" link=\"%s\" vlink=\"%s\">",
               {image, Colour(page_.html.textColor), Colour(back), Colour(format_.hyperLink),
                Colour(format_.hyperLinked)}) +
           kCrLf;
}

std::string CPageGen::GetHeaderText() const {
    return page_.html.header;
}
std::string CPageGen::GetFooterText() const {
    return page_.html.footer;
}
bool CPageGen::UseNoWrapCells() const {
    // No-wrap cells apply only without CSS, since CSS pages style their cells themselves.
    return page_.html.noWrap && !page_.useCss;
}

void CPageGen::MakeTableStart(std::string& out) const {
    if (page_.useCss) {
        out += "<table>\r\n";
        return;
    }
    // Without CSS, the border, spacing, padding and border colour come from the page's HTML
    // settings.
    out += FormatPrintf(
        "<table border=\"%d\" cellspacing=\"%d\" cellpadding=\"%d\" bordercolor=\"%s\">",
        {page_.html.border, page_.html.cellSpacing, page_.html.cellPadding,
         Colour(page_.html.borderColor)});
    if (!IsMobilePhone()) out += kCrLf;
}

void CPageGen::MakeBackLink(std::string& out) const {
    const long o = page_.outputType;
    // The back link needs every condition: the page is a non-mobile result page with list, form or
    // report output; it uses script, which history.back requires; it asks for a back link; and it
    // does not open in a new window.
    if (page_.linkBackPage && !page_.newWindow &&
        (o == kOutputList || o == kOutputForm || o == kOutputReport) && page_.useScript &&
        !IsMobilePhone() && page_.pageType == kPageResult) {
        out += MakeHtmlElement("p", MakeLink(kBackAddress, kBackText, false), false);
    }
}

std::string CPageGen::MakeExecuteButtons() const {
    const std::string caption = WebString(kIdsExecuteCaption);
    // Mobile phones get a plain submit button. Other pages also give it the id qorEXEC, and the
    // reset button follows in every case.
    std::string buttons = IsMobilePhone() ? MakeSubmitButton("qorEXEC", caption, true)
                                          : MakeSubmitButtonWithId("qorEXEC", caption, "qorEXEC");
    buttons += MakeResetButton(IsIMode());
    std::string out = MakeHtmlElement("p", buttons, false);
    if (!IsMobilePhone()) out += kCrLf;
    return out;
}

// Opens the form leading to the first child. HTML output posts to the child's work file plus its
// id. ASP posts to the child's path. JSP posts to the encoded servlet URL only from logon and
// condition pages; other JSP pages leave the action empty. J-Phone uses GET.
void CPageGen::MakeNextPageFormStart(std::string& out) const {
    const std::optional<PageSpec>& child = tree_.firstChild;
    std::string method = "POST";
    std::string action;
    bool blank = false;
    if (child) {
        if (ctx_.codeKind == kCodeHtml) {
            action =
                EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(child->workFilename), child->id));
        } else {
            if (ctx_.codeKind == kCodeAsp) {
                action = EscapeHtmlAttribute(
                    MakeUrlPath(PagePathFrom(child->subFolder, child->fileName, page_.subFolder)));
            } else if (page_.pageType == kPageLogon || page_.pageType == kPageCondition) {
                action = MakeAspExpression(WebString(kIdsServletEncodedUrl), false);
            }
            if (IsJPhone()) method = "GET";
            // Uses target _blank only for a server-side result child that wants a new window, and
            // never on mobile phones.
            blank = child->pageType == kPageResult && !IsMobilePhone() && child->newWindow;
        }
    }
    out += FormatPrintf(blank ? "<form method=\"%s\" action=\"%s\" target=\"_blank\">"
                              : "<form method=\"%s\" action=\"%s\">",
                        {method, action});
    if (!IsMobilePhone()) out += kCrLf;
}

void CPageGen::MakeRangeCaption(std::string_view first, std::string_view last,
                                std::string_view count, std::string& out) const {
    // Fills kIdsRangeCaption with three server expressions, in the order first, last, count.
    out += MakeHtmlElement(
        "p",
        FormatPrintf(WebString(kIdsRangeCaption),
                     {MakeAspExpression(first, false), MakeAspExpression(last, false),
                      MakeAspExpression(count, false)}),
        true);
}

void CPageGen::MakePositionCaption(std::string_view current, std::string_view count,
                                   std::string& out) const {
    // Fills kIdsPositionCaption with two server expressions, in the order current, count.
    out += MakeHtmlElement(
        "p",
        FormatPrintf(WebString(kIdsPositionCaption),
                     {MakeAspExpression(current, false), MakeAspExpression(count, false)}),
        true);
}

// Fills the head placeholders of a loaded template. Body attributes are built as in MakeBodyStart
// but as an attribute string, left empty for CSS pages. Returns false when BodyLook fails. {{CSS}}
// is always cleared, so a template receives neither outer files nor rules.
bool CPageGen::FillTemplateHead(bool fileAddresses, CSrcCode& code) {
    std::string body;
    if (!page_.useCss) {
        if (IsMobilePhone()) {
            body = FormatPrintf(" bgcolor=\"%s\" text=\"%s\" link=\"%s\"",
                                {Colour(page_.html.backColor), Colour(page_.html.textColor),
                                 Colour(format_.hyperLink)});
        } else {
            OLE_COLOR back = 0;
            std::string image;
            if (!BodyLook(fileAddresses, &back, &image)) return false;
            body = FormatPrintf(
                " background=\"%s\" text=\"%s\" bgcolor=\"%s\" link=\"%s\" vlink=\"%s\"",
                {image, Colour(page_.html.textColor), Colour(back), Colour(format_.hyperLink),
                 Colour(format_.hyperLinked)});
        }
    }
    code.Replace("{{Title}}", EscapeHtmlText(page_.title));
    code.Replace("{{JavaScript_Meta}}", page_.useScript ? kScriptMeta : "");
    code.Replace("{{CSS_Meta}}", page_.useCss ? kStyleMeta : "");
    code.Replace("{{CSS}}", "");
    code.Replace("{{Body_Attribute}}", body);
    return true;
}

void CPageGen::FillTemplateHeaderFooter(CSrcCode& code) const {
    code.Replace("{{Header}}", GetHeaderText());
    code.Replace("{{Footer}}", GetFooterText());
}

std::string CPageGen::GenerateOuterCssFiles() const {
    std::string out;
    for (const std::string& name : page_.outerCssFiles) {
        out += FormatPrintf("<link rel=\"stylesheet\" type=\"text/css\" href=\"%s\">",
                            {EscapeHtmlAttribute(name)});
    }
    return out;
}

std::string CPageGen::GenerateInnerCssStyles() const {
    std::string out;
    for (const std::string& rule : page_.cssRules) out += rule;
    return out;
}

// On mobile phones sizes are capped at 6 and negatives pass through unchanged, so 10 becomes 6 and
// -1 stays -1. Elsewhere a negative size gives 20, anything above 80 gives 80 (120 becomes 80),
// and 0 stays 0.
long CPageGen::ClampFieldSize(long size) const {
    if (IsMobilePhone()) return size > kMobileFieldMax ? kMobileFieldMax : size;
    if (size < 0) return kFieldDefault;
    return size > kFieldMax ? kFieldMax : size;
}

// The label resource depends on the database kind, and half selects the Half variant of each id.
UINT CPageGen::GetDatabaseLabelId(bool half) const {
    if (page_.dbKind == kDbNec) return half ? kIdsLabelStationHalf : kIdsLabelStation;
    if (page_.dbKind == kDbFujitsu) return half ? kIdsLabelServerHalf : kIdsLabelServer;
    return half ? kIdsLabelDatabaseHalf : kIdsLabelDatabase;
}

UINT CPageGen::GetUserLabelId(bool half) const {
    // Fujitsu has a single user label with no Half variant.
    if (page_.dbKind == kDbFujitsu) return kIdsLabelUserId;
    return half ? kIdsLabelUserHalf : kIdsLabelUser;
}

UINT CPageGen::GetPasswordLabelId(bool half) const {
    return half ? kIdsLabelPasswordHalf : kIdsLabelPassword;
}

std::string CPageGen::MakeExcelCookieField() const {
    const std::optional<PageSpec>& child = tree_.firstChild;
    // The hidden field is added only when the first child is an Excel result page with cookie set.
    if (child && child->pageType == kPageResult && child->outputType == kOutputExcel &&
        child->cookie) {
        return MakeHiddenInput("qorEXCEL_COOKIE", "EXCEL_COOKIE", false);
    }
    return {};
}

// ---- shared fragments

std::string CPageGen::MakeFormStart(UINT formatId, UINT methodId, std::string_view action,
                                    std::string_view id, std::string_view name) const {
    // The format resource receives, in order, the method text, the action, the id and the name.
    return FormatPrintf(WebString(formatId), {WebString(methodId), action, id, name});
}

// Opens qorRESULTFORM. With a child, it posts onward and picks a format from the new-window and
// script flags. Without a child, a result page posts back to itself: HTML to its own id, ASP to
// MakeEditPageFileName with confirm, and JSP to the servlet with a job id. Other pages with no
// child open no form but still receive the line break.
void CPageGen::MakeResultFormStart(std::string& out, bool confirm) const {
    const std::optional<PageSpec>& child = tree_.firstChild;
    const UINT method = IsJPhone() ? kIdsMethodGet : kIdsMethodPost;
    const std::string servlet = MakeAspExpression(WebString(kIdsServletEncodedUrl), false);
    if (child) {
        if (ctx_.codeKind == kCodeHtml) {
            out += MakeFormStart(kIdsFormStart, kIdsMethodPost, FormatLongText(child->id),
                                 kResultForm, kResultForm);
        } else {
            const std::string action =
                ctx_.codeKind == kCodeAsp
                    ? EscapeHtmlAttribute(MakeUrlPath(
                          PagePathFrom(child->subFolder, child->fileName, page_.subFolder)))
                    : servlet;
            const bool newWindow =
                child->pageType == kPageResult && !IsMobilePhone() && child->newWindow;
            UINT format = kIdsFormStart;
            if (newWindow && page_.useScript) {
                format = kIdsFormStartNewWindowScript;
            } else if (newWindow) {
                format = kIdsFormStartNewWindow;
            } else if (page_.useScript && !IsMobilePhone()) {
                format = kIdsFormStartScript;
            }
            out += MakeFormStart(format, method, action, kResultForm, kResultForm);
        }
    } else if (page_.pageType == kPageResult) {
        if (ctx_.codeKind == kCodeHtml) {
            out += MakeFormStart(kIdsFormStart, kIdsMethodPost, FormatLongText(page_.id),
                                 kResultForm, kResultForm);
        } else {
            std::string action;
            if (ctx_.codeKind == kCodeAsp) {
                action = EscapeHtmlAttribute(MakeEditPageFileName(page_.fileName, confirm));
            } else {
                // The job follows the command type: insert, update or delete, with query for any
                // other type.
                long job = kJobQuery;
                if (page_.commandType == kCmdInsert) job = kJobInsert;
                if (page_.commandType == kCmdUpdate) job = kJobUpdate;
                if (page_.commandType == kCmdDelete) job = kJobDelete;
                action = servlet + "?" + MakeAspExpression("QorWebName.JOBBEANID", false) + "=" +
                         MakeAspExpression(MakeJobBeanIdConstant(job), false);
            }
            // The plain form start serves pages without script, mobile phones and smartphones.
            const bool plain = !page_.useScript || IsMobilePhone() || IsSmartphone();
            out += MakeFormStart(plain ? kIdsFormStart : kIdsFormStartScript, method, action,
                                 kResultForm, kResultForm);
        }
    }
    if (!IsMobilePhone()) AppendResourceString(kIdsCrLf, out, false);
}

std::string CPageGen::MakeJspNextPageFields(std::string_view jspFolder, long number, long job,
                                            bool crlf) const {
    // Writes the job bean field, then the next page's URL in the JSP folder (empty without a
    // child), then the page number.
    std::string out = MakeJobBeanHiddenInput(job, crlf);
    std::string next;
    if (const std::optional<PageSpec>& child = tree_.firstChild) {
        next = MakeUrlInFolder(jspFolder, PageFileName(child->subFolder, child->fileName));
    }
    out += MakeHiddenInput("qorNEXTPAGE", EscapeHtmlAttribute(next), crlf);
    out += MakeHiddenInput("qorID", FormatLongText(number), crlf);
    return out;
}

std::string CPageGen::MakeTableCell(bool noWrap, std::string_view tag, std::string_view content,
                                    bool crlf) const {
    // With noWrap set, the cell carries the nowrap attribute.
    std::string out = noWrap ? MakeHtmlElementWithAttributes(tag, "nowrap", content, false)
                             : MakeHtmlElement(tag, content, false);
    if (crlf) out += kCrLf;
    return out;
}

std::string CPageGen::MakeTableCellFromResource(bool noWrap, std::string_view tag, UINT id,
                                                bool crlf) const {
    return MakeTableCell(noWrap, tag, FormatPrintf(WebString(id), {}), crlf);
}

std::string CPageGen::FormatResourceText(UINT id, std::string_view text) const {
    return FormatPrintf(WebString(id), {text});
}

void CPageGen::AppendAspDirective(std::string& out) {
    // Writes the directive only for aspX pages and only once per context.
    // GenerateSmartphoneRecordPair clears the flag so that each page of the pair gets the
    // directive.
    if (!page_.aspX || ctx_.directiveWritten) return;
    out += kAspXDirective;
    out += kCrLf;
    ctx_.directiveWritten = true;
}

}  // namespace webpages
