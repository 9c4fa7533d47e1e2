// ASP result pages: the head that connects, runs the command and computes
// the page's window of records, the tail that closes the blocks and carries
// the paging state on, the paging links and buttons, and the list and
// record pages between them.
#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Button captions of the format by ButtonTextEnum.
constexpr long kTextNextPage = 4;
// These are indexes into the format's button captions (see Caption).
constexpr long kTextPrevPage = 5;
constexpr long kTextTopPage = 6;
constexpr long kTextLastPage = 7;
// At most this many page numbers are listed.
constexpr long kMaxPageNumbers = 20;
// A smartphone page shows all its records at once, at most this many.
constexpr long kSmartphoneMaxRecords = 1000;
// Key numbers given to the phone key links for the previous and next page.
constexpr int kPrevKey = 1;
constexpr int kNextKey = 3;

// Short forms used throughout this file; crlf is passed on unchanged.
std::string Block(std::string_view code, bool crlf = true) {
    return MakeAspCodeBlock(code, crlf);
}
std::string BlockOf(UINT id, bool crlf = true) {
    return MakeAspCodeBlockFromResource(id, crlf);
}
std::string Expr(std::string_view expression) {
    return MakeAspExpression(expression, false);
}

}  // namespace

long CPageGen::MaxRecords() const {
    // An override stored in ctx_, which the smartphone head sets, wins over the page's own
    // setting.
    return ctx_.maxRecords.value_or(page_.maxRecords);
}

// ---- paging links and buttons

namespace {

std::string Caption(const FormatSpec& f, long which) {
    // An index past the end of the format's caption list gives an empty caption.
    return which < static_cast<long>(f.buttonCaptions.size()) ? f.buttonCaptions[which]
                                                              : std::string();
}

// The page itself with a new first record: the file name, "?", qorPAGETOP
// with the expression, then the suffix. No line end inside the address: it
// would reach the request of a client that does not strip it.
std::string PageTopAddress(const PageSpec& p, std::string_view expression,
                           std::string_view suffix) {
    // The expression becomes an output expression, so the new page top is computed when the page
    // runs; suffix carries the variables and logon pairs, such as "&qorVARIABLE3=...".
    std::string value = Expr(expression);
    value += suffix;
    return EscapeHtmlAttribute(MakeUrlPath(p.fileName)) + "?" +
           MakeNameValuePair("qorPAGETOP", value);
}

}  // namespace

std::string CPageGen::MakeNavigationButtons(bool script, std::string_view prevExtra,
                                            std::string_view nextExtra) const {
    // The order top, previous, next, last fixes both the order of the buttons and which extra text
    // each one gets.
    const std::pair<const char*, long> buttons[] = {
        {"qorTOPBUTTON", kTextTopPage},
        {"qorPREVBUTTON", kTextPrevPage},
        {"qorNEXTBUTTON", kTextNextPage},
        {"qorLASTBUTTON", kTextLastPage},
    };
    std::string out = WebString(kIdsParagraphStart);
    for (int i = 0; i < 4; ++i) {
        const std::string caption = EscapeHtmlAttribute(Caption(format_, buttons[i].second));
        if (script) {
            // Top and previous get prevExtra, next and last get nextExtra. In script mode these
            // are the expressions that write "disabled" when there is no page in that direction.
            out += FormatPrintf(WebString(kIdsNavigationButtonScript),
                                {buttons[i].first, caption, i < 2 ? prevExtra : nextExtra});
        } else {
            out += FormatPrintf(WebString(kIdsNavigationButton), {buttons[i].first, caption});
        }
    }
    out += WebString(kIdsParagraphEnd);
    return out;
}

namespace {

std::string BracketedPair(const FormatSpec& f, long first, long second, std::string_view a,
                          std::string_view b, bool disabled) {
    std::string out;
    // When disabled, each caption is shown bracketed without a link, and the addresses go unused.
    for (const auto& [which, address] : {std::pair{first, a}, std::pair{second, b}}) {
        const std::string caption = EscapeHtmlText(Caption(f, which));
        out += FormatPrintf(WebString(kIdsBracketed),
                            {disabled ? caption : MakeLink(address, caption, false)});
    }
    return out;
}

}  // namespace

std::string CPageGen::MakeTopPrevLinks(std::string_view top, std::string_view prev,
                                       bool disabled) const {
    return BracketedPair(format_, kTextTopPage, kTextPrevPage, top, prev, disabled);
}

std::string CPageGen::MakeNextLastLinks(std::string_view next, std::string_view last,
                                        bool disabled) const {
    return BracketedPair(format_, kTextNextPage, kTextLastPage, next, last, disabled);
}

void CPageGen::MakeRecordNavigation(std::string& out, std::string_view suffix) const {
    // Phones get only previous and next key links: i-mode with access keys, other phones with
    // direct keys. The +1 and -1 move by one record, because form output shows one record per
    // page.
    if (IsMobilePhone()) {
        auto link = [&](int key, const std::string& address, UINT caption) {
            return IsIMode() ? MakeAccessKeyLink(key, address, WebString(caption))
                             : MakeDirectKeyLink(key, address, WebString(caption));
        };
        out += Block("\tif dim_qorPageTop <> 1 then");
        out += link(kPrevKey, PageTopAddress(page_, "dim_qorPAGETOP-1", suffix), kIdsPrevArrow);
        out += BlockOf(kIdsAspEndIf);
        out += Block("if dim_qorPageEnd <> dim_qorRecNum then");
        out += link(kNextKey, PageTopAddress(page_, "dim_qorPAGETOP+1", suffix), kIdsNextArrow);
        out += BlockOf(kIdsAspEndIf);
        return;
    }
    // Script pages compute a "disabled" value for each direction and give it to the buttons, which
    // stay in the page either way.
    if (page_.useScript) {
        out += Block("\tif dim_qorPageTop <> 1 then");
        out += Block("\t\tdim_qorEnabledPerv = \"\"");
        out += Block("\telse", false);
        out += Block("\t\tdim_qorEnabledPerv = \"disabled\"");
        out += Block("\tend if");
        out += Block("\tif dim_qorPageEnd <> dim_qorRecNum then");
        out += Block("\t\tdim_qorEnabledNext = \"\"");
        out += Block("\telse");
        out += Block("\t\tdim_qorEnabledNext = \"disabled\"");
        out += Block("\tend if");
        out += MakeNavigationButtons(true, Expr("dim_qorEnabledPerv") + asp::kCrLf,
                                     Expr("dim_qorEnabledNext") + asp::kCrLf);
        return;
    }
    // Top uses 0, which the head's test turns into 1. Last uses the record count, the number of
    // the last record, since each page shows one record.
    const std::string top = PageTopAddress(page_, "0", suffix);
    const std::string prev = PageTopAddress(page_, "dim_qorPAGETOP-1", suffix);
    const std::string next = PageTopAddress(page_, "dim_qorPAGETOP+1", suffix);
    const std::string last = PageTopAddress(page_, "dim_qorRecNum", suffix);
    out += Block("\tif dim_qorPageTop <> 1 then");
    out += MakeTopPrevLinks(top, prev, false);
    out += Block("\telse", false);
    // On the first page, top and previous are shown without links.
    out += MakeTopPrevLinks({}, {}, true);
    out += Block("\tend if");
    out += Block("\tif dim_qorPageEnd <> dim_qorRecNum then");
    out += MakeNextLastLinks(next, last, false);
    out += Block("\telse", false);
    out += MakeNextLastLinks({}, {}, true);
    out += Block("\tend if");
}

void CPageGen::MakePageNumberList(std::string& out, std::string_view suffix) const {
    // The text of page number i, used both plain and as a link.
    const std::string number = FormatPrintf(WebString(kIdsBracketed), {Expr("i")});
    out += BlockOf(kIdsAspPageCount);
    // The resource's loop and test, completed by the else, end if and next written below, get the
    // limit of 20 page numbers.
    out += Block(FormatPrintf(WebString(kIdsAspPageLoop), {kMaxPageNumbers}));
    out += number;
    out += asp::kCrLf;
    out += BlockOf(kIdsAspElse);
    out += "<strong>";
    // Page i starts at record (i-1) * dim_qorNoOfPage + 1, so page 3 with 10 records a page starts
    // at 21.
    out += MakeLink(PageTopAddress(page_, "(i-1) * dim_qorNoOfPage + 1", suffix), number, false);
    out += "</strong>";
    out += BlockOf(kIdsAspEndIf);
    out += Block("next");
    // A next link follows as long as the window does not reach the last record.
    out += Block("if dim_qorPageEnd <> dim_qorRecNum then");
    out += WebString(kIdsLineBreak);
    out += MakeLink(PageTopAddress(page_, "dim_qorPageTop + dim_qorNoOfPage", suffix),
                    WebString(kIdsNextPageCaption), true);
    out += BlockOf(kIdsAspEndIf);
}

namespace {

// A link that moves by one window of records, with its captions for each kind of phone.
struct WindowLink {
    const char* condition;
    const char* top;
    int key;
    const char* halfWidth;
    const char* fullWidth;
};
// Moves back one window: with 10 records a page, top 21 goes to 11.
constexpr WindowLink kPrevWindow = {"if dim_qorPageTop <> 1 then",
                                    "dim_qorPageTop - dim_qorNoOfPage", kPrevKey, "[前のﾍﾟｰｼﾞ]",
                                    "[前のページ]"};
constexpr WindowLink kNextWindow = {"if dim_qorPageEnd <> dim_qorRecNum then",
                                    "dim_qorPageTop + dim_qorNoOfPage", kNextKey, "[次のﾍﾟｰｼﾞ]",
                                    "[次のページ]"};

}  // namespace

static std::string WindowLinkText(const CPageGen& g, const WindowLink& w, std::string_view suffix) {
    const std::string address = PageTopAddress(g.page(), w.top, suffix);
    std::string out = Block(w.condition);
    // i-mode takes the half-width caption with an access key, J-Phone the full-width caption with
    // a direct key, and any other browser a plain link with the full-width caption.
    if (g.IsIMode()) {
        out += MakeAccessKeyLink(w.key, address, w.halfWidth);
    } else if (g.IsJPhone()) {
        out += MakeDirectKeyLink(w.key, address, w.fullWidth);
    } else {
        out += MakeLink(address, w.fullWidth, false);
    }
    out += BlockOf(kIdsAspEndIf);
    return out;
}

std::string CPageGen::MakeAspPrevPageLink(std::string_view suffix) const {
    return WindowLinkText(*this, kPrevWindow, suffix);
}

std::string CPageGen::MakeAspNextPageLink(std::string_view suffix) const {
    return WindowLinkText(*this, kNextWindow, suffix);
}

// ---- head and tail

namespace {

// The word the confirm script shows for the command: insert, update, or delete for any other type.
const char* ConfirmMessage(long commandType) {
    switch (commandType) {
        case kCmdInsert:
            return "挿入";
        case kCmdUpdate:
            return "更新";
        default:
            return "削除";
    }
}

// Loads a script resource from the web module as it stands, with no placeholders replaced.
std::string Template(UINT id) {
    CSrcCode code;
    code.Load(id, WebModule());
    return code.GetCode();
}

}  // namespace

void CPageGen::MakeAspResultHead(std::string& out, std::string& conditionFields,
                                 std::string& linkSuffix) {
    // Smartphone pages have their own document start and get no scripts, header text or result
    // form.
    if (IsSmartphone()) {
        MakeSmartphoneAspResultHead(out, conditionFields, linkSuffix);
        return;
    }
    // Cleared here, then filled by MakeVariableRequestCode through MakeAspResultHeadScript.
    linkSuffix.clear();
    out += MakeDocumentStart();
    out += MakePageHead();
    out += MakeBodyStart(false);
    // Phones and pages without script get no scripts.
    if (!IsMobilePhone() && page_.useScript) {
        std::string scripts;
        // List output gets no button script, because its paging uses links.
        if (page_.outputType != kOutputList) scripts += Template(kIdrButtonScript);
        // Only result pages that change data ask for confirmation.
        if (page_.commandType != kCmdQuery && page_.pageType == kPageResult) {
            CSrcCode confirm;
            confirm.Load(kIdrConfirmScript, WebModule());
            confirm.Replace("{{Message}}", ConfirmMessage(page_.commandType));
            scripts += confirm.GetCode();
        }
        out += scripts;
    }
    out += GetHeaderText();
    MakeResultFormStart(out, false);
    // From here, a failing call sets Err instead of stopping the page.
    out += BlockOf(kIdsAspOnErrorResumeNext);
    MakeAspResultHeadScript(out, conditionFields, linkSuffix, false);
}

void CPageGen::MakeSmartphoneAspResultHead(std::string& out, std::string& conditionFields,
                                           std::string& linkSuffix) {
    linkSuffix.clear();
    out += MakeSmartphoneDocumentStart(EscapeHtmlText(page_.title), "");
    MakeNextPageFormStart(out);
    out += BlockOf(kIdsAspOnErrorResumeNext);
    MakeAspResultHeadScript(out, conditionFields, linkSuffix, true);
}

void CPageGen::MakeAspResultHeadScript(std::string& out, std::string& conditionFields,
                                       std::string& linkSuffix, bool smartphone) {
    const bool doConnect = DoConnect();
    // An insert page runs no command in its head. It only declares its variables and returns,
    // leaving conditionFields and linkSuffix empty.
    if (page_.commandType == kCmdInsert) {
        if (!doConnect) AppendAspDirective(out);
        out += "<%";
        out += asp::kCrLf;
        if (doConnect) {
            // A page that connects itself has declared everything else in its connect code.
            asp::Declare(ctx_, out, "dim QORWEB2\r\n");
        } else {
            asp::DeclareAll(ctx_, out, asp::kInsertVariables);
            if (IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
        }
        out += "%>";
        out += asp::kCrLf;
        return;
    }
    AppendCommandOpening(out);
    // Smartphone heads close the error test here, which is why MakeAspResultTail writes no end if
    // for them.
    out += WebString(smartphone ? kIdsAspErrorTestEnd : kIdsAspErrorTestElse);
    out += "<%";
    out += asp::kCrLf;
    std::string request;
    // The conditions' hidden fields and the link suffix come out of this call into the caller's
    // strings.
    MakeVariableRequestCode(request, conditionFields, linkSuffix);
    out += request;
    // VisibleOnly is false while the command is named and set to true before it runs.
    out += MakeCommandVisibleOnlyStatement("true");
    // Written only when the page sets a limit. MaxRecords may return an override that an earlier
    // smartphone head stored.
    if (page_.maxRecords != 0) out += FormatPrintf(" QORWEB.MaxRecords = %d\r\n", {MaxRecords()});
    if (smartphone) {
        // All records on one page, at most a thousand; the page keeps its
        // own settings.
        const long limit = MaxRecords() == 0 || MaxRecords() > kSmartphoneMaxRecords
                               ? kSmartphoneMaxRecords
                               : MaxRecords();
        ctx_.maxRecords = limit;
        ctx_.numOfPage = limit;
    }
    // Execute runs once per request, and everything below uses its record count.
    out += " QORWEB.FetchOptions = 1\r\nQORWEB.Execute()\r\n";
    // A first request, or the top link's 0, starts at record 1.
    out += " if dim_qorPageTop = 0 then\r\n dim_qorPageTop = 1\r\nend if\r\n";
    out += " dim_qorRecNum = CLng(QORWEB.RecordCount)\r\n";
    if (smartphone) {
        // The window is forced to all records: the 0 makes the test below take the record count.
        out += "\tdim_qorNoOfPage = 0\r\n";
        out +=
            "\tif dim_qorNoOfPage = 0 then\r\n\tdim_qorNoOfPage = dim_qorRecNum\r\n"
            "\tdim_qorPageEnd = dim_qorRecNum\r\n\tend if\r\n";
    } else {
        // Form output shows one record per page.
        AppendPageWindow(page_.outputType == kOutputForm ? 1L : NumOfPage(), out);
    }
    out += "%>";
    out += asp::kCrLf;
    // With no records, the page's message is shown. A command that changes data and finds more
    // than one record shows the many-records text instead, since its buttons act on a single
    // record.
    out += Block("If dim_qorRecNum = 0 Then");
    out += page_.noResultMsg;
    if (page_.commandType != kCmdQuery) {
        out += asp::kCrLf;
        out += Block("elseif dim_qorRecNum > 1 then");
        out += WebString(kIdsManyRecords);
    }
    // The else branch holds the records and stays open into the page body; MakeAspResultTail
    // closes it.
    out += BlockOf(kIdsAspElse);
    if (smartphone) {
        out += MakeMobilePageHeader(EscapeHtmlText(page_.title), "(" + Expr("dim_qorRecNum") + ")");
        out += "<div data-role=\"content\">";
    } else {
        if (page_.commandType == kCmdQuery) {
            if (page_.outputType == kOutputForm) {
                // Only query pages get paging: form output moves record by record, and list output
                // gets page numbers when it pages and the browser is not a phone.
                MakeRecordNavigation(out, linkSuffix);
            } else if (page_.outputType == kOutputList && NumOfPage() != 0 && !IsMobilePhone()) {
                MakePageNumberList(out, linkSuffix);
            }
        }
        // A designed form page gets its back link here; any other page gets it in the tail.
        if (IsFormPage()) MakeBackLink(out);
        if (page_.outputType == kOutputList) {
            MakeRangeCaption("dim_qorPageTop", "dim_qorPageEnd", "dim_qorRecNum", out);
        } else if (page_.outputType == kOutputForm) {
            MakePositionCaption("dim_qorPageTop", "dim_qorRecNum", out);
        }
    }
    // Moves to the window's first record before the body reads any values; the offset is the page
    // top minus 1, so top 21 gives 20.
    out += Block("hr = QORWEB.Move( dim_qorPageTop - 1, 1 )");
}

// A page that connects itself declared the command and its variables in its prologue. Any other
// page writes the directive, the declarations and the creation here, and its connect code after
// the command is named.
void CPageGen::AppendCommandOpening(std::string& out) {
    const bool doConnect = DoConnect();
    if (!doConnect) AppendAspDirective(out);
    out += "<%";
    out += asp::kCrLf;
    if (!doConnect) {
        out += WebString(kIdsAspDimCommand);
        out += asp::kCrLf;
        DeclareResultVariables(out);
    }
    // The select list's object name is declared in either case, once.
    asp::Declare(ctx_, out, "dim QORWEB2\r\n");
    out += MakeCommandFileStatement();
    out += MakeCommandNameStatement();
    out += MakeCommandVisibleOnlyStatement("false");
    out += "%>";
    out += asp::kCrLf;
    // The connection comes after the command file and name are set.
    if (!doConnect) {
        std::string connect;
        MakeAspConnectCode(connect);
        out += connect;
    }
}

// Builds the window from page top and page size. With 10 records a page, top 21 and 25 records,
// the end is 30 and is then clipped to 25. A size of 0 shows every record.
void CPageGen::AppendPageWindow(long noOfPage, std::string& out) const {
    out += FormatPrintf("\tdim_qorNoOfPage = %d\r\n", {noOfPage});
    out +=
        "\tif dim_qorNoOfPage = 0 then\r\n\tdim_qorNoOfPage = dim_qorRecNum\r\n"
        "\tdim_qorPageEnd = dim_qorRecNum\r\n\telse\r\n";
    out += "\tdim_qorPageEnd = dim_qorPageTop + dim_qorNoOfPage - 1\r\nend if\r\n";
    out +=
        "\tif dim_qorRecNum < dim_qorPageEnd then\r\n\t\tdim_qorPageEnd = "
        "dim_qorRecNum\r\n\tend if\r\n";
}

// Declares the variables, then creates the command; the caller writes "dim QORWEB" first.
// selectvalue and VariableNum serve the select lists the page may fetch.
void CPageGen::DeclareResultVariables(std::string& out) {
    asp::DeclareAll(ctx_, out, asp::kCounterVariables);
    asp::DeclareAll(ctx_, out, asp::kRowVariables);
    asp::DeclareAll(ctx_, out, asp::kLogonVariables);
    asp::Declare(ctx_, out, "dim selectvalue\r\n");
    asp::Declare(ctx_, out, "dim VariableNum\r\n");
    if (IsDirectNec()) asp::DeclareAll(ctx_, out, asp::kNecVariables);
    if (IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
    out += asp::CreateCommand(page_);
}

void CPageGen::MakeAspResultTail(std::string& out, std::string_view conditionFields,
                                 std::string_view linkSuffix) {
    out.clear();
    const long command = page_.commandType;
    // Update and delete close the command first and show their buttons only when exactly one
    // record was found.
    const bool closing = command == kCmdUpdate || command == kCmdDelete;
    if (command != kCmdQuery) {
        // Closes the head's record-count if/else before the command is released.
        if (closing) {
            out += BlockOf(kIdsAspEndIf);
            out += BlockOf(kIdsAspClose);
            out += Block(asp::ReleaseCommand(page_));
            out += Block("if dim_qorRecNum = 1 then");
        }
        // Insert pages always show their buttons.
        out += MakeExecuteButtons();
        if (closing) out += BlockOf(kIdsAspEndIf);
    } else {
        out += BlockOf(kIdsAspEndIf);
        out += BlockOf(kIdsAspClose);
        out += Block(asp::ReleaseCommand(page_));
        // Paged lists get the previous and next window links; an unpaged list has only one window.
        if (page_.outputType == kOutputList && NumOfPage() != 0) {
            out += WebString(kIdsLineBreak);
            out += MakeAspPrevPageLink(linkSuffix);
            out += MakeAspNextPageLink(linkSuffix);
            out += WebString(kIdsLineBreak);
        }
    }
    // These fields send the paging state back with the form: page top, page size and record count.
    out += MakeHiddenInput("Query", "0", false);
    out += MakeHiddenInput("qorPAGETOP", Expr("dim_qorPageTop"), false);
    out += MakeHiddenInput("qorNOOFPAGE", Expr("dim_qorNoOfPage"), false);
    out += MakeHiddenInput("qorTOTALREC", Expr("dim_qorRecNum"), false);
    out += MakeExcelCookieField();
    if (page_.login) {
        // The password is not sent back to the browser: later requests take
        // it from the session.
        auto hidden = [&](bool when, const char* name, const char* variable) {
            if (when) out += MakeHiddenInput(name, asp::HtmlExpression(variable), false);
        };
        // Only values asked for in the logon form go back, because fixed values are written in the
        // page itself.
        hidden(page_.loginDb, "qorDATABASE", "qorDataSource");
        hidden(page_.dbKind == kDbSqlServer && page_.loginDatabase, "qorDB4SQLServer",
               "qorDB4SQLServer");
        hidden(page_.loginUser, "qorUSERNAME", "qorUser");
        hidden(page_.dbKind == kDbNec && page_.loginAccount, "qorACCOUNT", "qorAccount");
    }
    // The variables' hidden fields are written only where a following request must run the command
    // again: form output and paged lists.
    if (page_.outputType == kOutputForm || (page_.outputType == kOutputList && NumOfPage() != 0)) {
        out += conditionFields;
    }
    out += GetFooterText();
    // Designed form pages wrote their back link in the head.
    if (!IsFormPage()) MakeBackLink(out);
    // The smartphone head closes its error test at once.
    if (command != kCmdInsert && !IsSmartphone()) out += BlockOf(kIdsAspEndIf);
    out += WebString(kIdsFormEnd);
    out += WebString(kIdsBodyHtmlEnd);
}

// ---- list and record pages

long CPageGen::MakeAspRecordPage(std::string& out) {
    // fields and suffix carry the condition fields and the link suffix from the head to the tail.
    std::string fields, suffix;
    MakeAspResultHead(out, fields, suffix);
    const long command = page_.commandType;
    if (command == kCmdQuery || command == kCmdDelete) {
        // Query and delete pages show the record without inputs.
        MakeAspRecordView(out);
        // The delete page compares each column with the value the form
        // showed; without these fields every delete was refused as changed.
        // A designed form writes its own.
        const CommandColumns* columns = nullptr;
        // Columns() is called only when the earlier tests pass; a null result skips the fields.
        if (command == kCmdDelete && !IsFormPage() && (columns = Columns())) {
            for (std::size_t i = 0; i < columns->columns.size(); ++i) {
                out += asp::OldValueField(columns->columns[i].realName, static_cast<long>(i));
            }
        }
    } else if (const CommandColumns* columns = Columns()) {
        // Plain i-mode pages use lines of inputs instead of a table.
        if (IsIModePlain()) {
            MakeIModeAspRecordInputLines(*columns, out);
        } else {
            MakeAspRecordInputTable(*columns, out);
        }
    }
    std::string tail;
    MakeAspResultTail(tail, fields, suffix);
    out += tail;
    // Always returns 0.
    return 0;
}

namespace {

// Starts a row: j goes back to the first column and ValueArray takes every value of the current
// record.
const char* const kRowStart = "\t\tj = 0\r\n\t\t\tValueArray = QORWEB.Value(-1)\r\n";

}  // namespace

long CPageGen::MakeAspResultList(std::string& out) {
    std::string fields, suffix;
    MakeAspResultHead(out, fields, suffix);
    // Plain i-mode pages write text lines with blanks and breaks instead of table markup.
    const bool plain = IsIModePlain();
    const bool noWrap = UseNoWrapCells();
    if (!plain) MakeTableStart(out);
    const long command = page_.commandType;
    const CommandColumns* columns = nullptr;
    if (command == kCmdInsert || command == kCmdUpdate || command == kCmdDelete) {
        columns = Columns();
        // Without columns the page stops here, before the table end and the tail.
        if (!columns) return 0;
    }
    if (command == kCmdInsert || command == kCmdUpdate) {
        // Update reads the current record once, and its inputs take their values from it.
        if (command == kCmdUpdate) out += Block(kRowStart);
        out += "<tr>\r\n";
        for (const CommandColumn& c : columns->columns) {
            out += MakeTableCell(noWrap, "th", EscapeHtmlText(c.caption), false);
        }
        out += "</tr>\r\n";
        // One row of inputs per record on a page; names get row numbers only when there are
        // several rows.
        const long rows = NumOfPage();
        for (long j = 0; j < rows; ++j) {
            out += "<tr>\r\n";
            for (std::size_t i = 0; i < columns->columns.size(); ++i) {
                const CommandColumn& c = columns->columns[i];
                const std::string name = rows != 1 ? MakeNumberedName(c.realName, j) : c.realName;
                // Insert starts each input with the column's default value; update starts it with
                // the record's value, encoded when the page runs.
                const std::string value = command == kCmdInsert
                                              ? EscapeHtmlAttribute(c.defaultValue)
                                              : asp::HtmlExpression(FormatPrintf(
                                                    "ValueArray(%d)", {static_cast<long>(i)}));
                out += MakeTableCell(noWrap, "td",
                                     MakeInputWithClass("td", "text", EscapeHtmlAttribute(name),
                                                        value, ClampFieldSize(c.size), false),
                                     false);
            }
            out += "</tr>\r\n";
        }
    } else {
        if (!plain) out += "<tr>\r\n";
        // The header row lists the result's column names at run time.
        out +=
            "<%\r\n\tColumnItemArray = QORWEB.ColumnName(-1)\r\n"
            "\tFor Each ColumnItem In ColumnItemArray\r\n%>\r\n";
        if (!plain) out += noWrap ? "<th nowrap>" : "<th>";
        out += asp::HtmlExpression("ColumnItem");
        out += plain ? "&nbsp;" : "</th>";
        out += Block("Next");
        out += plain ? "<br>" : "</tr>\r\n";
        // One row for each record in the window, from dim_qorPageTop to dim_qorPageEnd.
        out += Block("For i = dim_qorPageTop To dim_qorPageEnd");
        if (!plain) out += "<tr>\r\n";
        out += Block(kRowStart);
        out += Block("For Each Value In ValueArray");
        if (!plain) out += noWrap ? "<td nowrap>" : "<td>";
        // Empty values get &nbsp; so the cell is still drawn.
        out += Block("if Value <> \"\" then");
        // Returns without closing the table if the child link needs columns that cannot be had.
        if (!AppendListCellValue(out)) return 0;
        out += Block("else %>&nbsp;<% end if");
        out += plain ? "&nbsp;" : "</td>";
        // j counts the column within the row, so that only the first column carries the link.
        out += Block("\tj = j + 1\r\n\t\t\tNext");
        out += plain ? "<br>" : "</tr>\r\n";
        // Moves to the next record before the next row.
        out += Block("hr = QORWEB.MoveNext()");
        out += Block("NEXT");
    }
    if (!plain) out += "</table>\r\n";
    // Update and delete pages send the shown values back for comparison.
    if (command == kCmdDelete || command == kCmdUpdate) {
        for (std::size_t i = 0; i < columns->columns.size(); ++i) {
            out += asp::OldValueField(columns->columns[i].realName, static_cast<long>(i));
        }
    }
    std::string tail;
    MakeAspResultTail(tail, fields, suffix);
    out += tail;
    return 0;
}

// The page must have a child, which AppendListCellValue checks before calling. Builds the child
// page's address relative to this page's folder, with one qorVARIABLEN pair per condition, taken
// from the mapped column of the current record. It writes a Dim for each variable and adds the
// logon pairs when there are conditions. Returns false only when there are conditions but no
// columns.
bool CPageGen::AppendChildAddress(std::string& out, std::string& address) {
    const PageSpec& child = *tree_.firstChild;
    const CommandColumns* columns = child.conditionMap.empty() ? nullptr : Columns();
    if (!child.conditionMap.empty() && !columns) return false;
    address = EscapeHtmlAttribute(
        MakeUrlPath(PagePathFrom(child.subFolder, child.fileName, page_.subFolder)));
    bool first = true;
    for (const auto& [id, position] : child.conditionMap) {
        const std::string variable = FormatPrintf("qorVARIABLE%d", {id});
        out += Block("Dim " + variable, false);
        // The first pair gets "?" and later ones "&": conditions for variables 3 and 5 give
        // "?qorVARIABLE3=...&qorVARIABLE5=...".
        address += first ? "?" : "&";
        first = false;
        address +=
            variable + "=" +
            Expr(asp::UrlValue(FormatPrintf("ValueArray(%d)", {columns->IndexOfId(position)})));
    }
    if (!child.conditionMap.empty()) address += MakeConnectionQueryString();
    return true;
}

namespace {

// The first column's link opens only in that column; its end tag is closed
// there too, so the other cells carry no stray "</a>".
std::string FirstColumnOnly(std::string link) {
    // The last "</a>" is the link's end tag; text without one is returned as it is.
    const std::size_t end = link.rfind("</a>");
    if (end == std::string::npos) return link;
    // The text after the tag is inserted first, so end still marks the tag's start for the second
    // insert.
    link.insert(end + 4, Block("end if", false));
    link.insert(end, Block("if j=0 then", false));
    return link;
}

}  // namespace

bool CPageGen::AppendListCellValue(std::string& out) {
    const std::string value = asp::HtmlExpression("ValueArray(j)");
    const std::optional<PageSpec>& child = tree_.firstChild;
    if (child) {
        // The start tag sits in an if j=0 block, closed by the end if at the start of the link
        // text, so only the first column opens the link.
        out += Block("if j=0 then");
        std::string address;
        if (!AppendChildAddress(out, address)) return false;
        // The link text is the end if followed by the encoded value, so the value is written in
        // every column.
        const std::string text = BlockOf(kIdsAspEndIf, false) + value;
        // With newWindow set, the child opens in the "blank" target.
        out += FirstColumnOnly(child->newWindow ? MakeLinkWithTarget(address, text, "blank", true)
                                                : MakeLink(address, text, true));
        return true;
    }
    // Without a child, a phone page whose variable 0 is mapped to a column gets a tel: link that
    // dials that column's value.
    const long position = asp::MappedPosition(tree_.conditions, 0);
    if (IsMobilePhone() && position != -1) {
        const CommandColumns* columns = Columns();
        if (!columns) return false;
        out += Block("if j=0 then");
        const std::string address =
            "tel:" +
            Expr(asp::UrlValue(FormatPrintf("ValueArray(%d)", {columns->IndexOfId(position)})));
        out +=
            FirstColumnOnly(MakeLink(address, BlockOf(kIdsAspEndIf) + value + asp::kCrLf, false));
        return true;
    }
    // Otherwise the cell holds only the encoded value.
    out += value;
    return true;
}

}  // namespace webpages
