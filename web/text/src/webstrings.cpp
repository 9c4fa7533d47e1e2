/*
 * Fills the web module's string table. It holds printf-style formats for HTML tags, CSS
 * declarations, ASP and JSP statements and captions, plus whole script and page templates that use
 * {{Name}} placeholders. On its first call, WebModule fetches the module by name and registers
 * these entries, then the result page templates. This runs under a call_once, so concurrent first
 * callers wait for a single registration. WebString then reads a format by id, and the script and
 * markup builders pass it to FormatPrintf.
 */
#include "web/webstrings.h"

#include "pagetemplates.h"

#include <mutex>

namespace web {

namespace {

// AddString entries are formats. AddHtml entries are templates for CSrcCode::Load, whose {{Name}}
// markers Replace fills or, given empty text, removes together with their line.
void RegisterWebStrings(ui::Module& m) {
    m.SetTitle("QorWeb");
    // The %s takes a job bean name, giving an address such as ?JOBBEANID=JB_LOGIN.
    m.AddString(kIdsServletJobUrl, "qorweb?JOBBEANID=%s");
    // This is a JSP expression, not an address; MakeJobBeanServletUrl returns it whole when
    // encoding is requested.
    m.AddString(kIdsServletEncodedUrl, "response.encodeURL( \"qorweb\" )");
    // The doubled percent signs come out single after formatting, so code "x = 1" yields <% x = 1
    // %>; kIdsAspExpression works the same way with <%=.
    m.AddString(kIdsAspCodeBlock, "<%% %s %%>");
    m.AddString(kIdsNumberedName, "%s%d");
    m.AddString(kIdsResetCaption, "リセット");
    // The mobile variant uses half-width katakana, as do the ...Half labels below.
    m.AddString(kIdsResetCaptionMobile, "ﾘｾｯﾄ");
    m.AddString(kIdsAspExpression, "<%%= %s %%>");
    // ScriptFormatted appends this when a caller asks for CRLF.
    m.AddString(kIdsCrLf, "\r\n");
    m.AddString(kIdsFileUrl, "file://%s");
    m.AddString(kIdsNameNumberPair, "%s=%d");
    m.AddString(kIdsNameValuePair, "%s=%s");
    m.AddString(kIdsHeadEnd, "</head>");
    m.AddString(kIdsLink, "<a href=\"%s\">%s</a>");
    // Ordinary attribute quotes: doubled ones would end each value at once.
    m.AddString(kIdsAccessKeyLink, "<a href=\"%s\" accesskey=\"%d\">&#%d;%s</a>");
    m.AddString(kIdsLinkWithTarget, "<a href=\"%s\" target=\"%s\">%s</a>");
    m.AddString(kIdsDirectKeyLink, "<a href=\"%s\" DIRECTKEY=\"%d\">%s</a>");
    m.AddString(kIdsHtmlElement, "<%s>%s</%s>");
    m.AddString(kIdsHtmlElementWithAttributes, "<%s %s>%s</%s>");
    m.AddString(kIdsHtmlElementWithClass, "<%s class=\"%s\">%s</%s>");
    m.AddString(kIdsAbsoluteSpanStart,
                "<span style=\"left: %d; top: %d; width: %d; height: %d; position: absolute\">");
    m.AddString(kIdsSelectStart, "<select size=\"%d\" name=\"%s\">");
    m.AddString(kIdsSelectEnd, "</select>");
    m.AddString(kIdsOption, "<option value=\"%s\">%s</option>");
    m.AddString(kIdsOptionSelected, "<option selected value=\"%s\">%s</option>");
    m.AddString(kIdsAbsoluteImage,
                "<p><img alt=\"\" src=\"%s\" style=\"left: %dpx; position: absolute; top: %dpx; "
                "width: %dpx; height : %dpx; z-index: 100\"></p>");
    m.AddString(kIdsInput, "<input type=\"%s\" name=\"%s\" value=\"%s\" size=\"%d\">");
    m.AddString(kIdsInputWithClass,
                "<input class=\"%s\" type=\"%s\" name=\"%s\" value=\"%s\" size=\"%d\">");
    m.AddString(kIdsTextArea,
                "<textarea class=\"inputtext\" rows=\"%d\" cols=\"%d\" name=\"%s\" style=\"%s\" "
                "tabindex=\"%d\"%s>%s</textarea>");
    m.AddString(kIdsTextInput,
                "<input class=\"inputtext\" type=\"text\" size=\"%d\" name=\"%s\" value=\"%s\" "
                "style=\"%s\" tabindex=\"%d\"%s>");
    m.AddString(kIdsBaseTarget, "<base target=\"%s\">");
    m.AddString(kIdsResetButton,
                "<input class=\"inputbutton\" type=\"reset\" name=\"qorRESET\" value=\"%s\">");
    m.AddString(kIdsResetButtonMobile, "<input type=\"reset\" name=\"qorRESET\" value=\"%s\">\r\n");
    m.AddString(kIdsSubmitButton,
                "<input class=\"inputbutton\" type=\"submit\" name=\"%s\" value=\"%s\">");
    m.AddString(kIdsSubmitButtonWithId,
                "<input class=\"inputbutton\" type=\"submit\" name=\"%s\" value=\"%s\" id=\"%s\">");
    m.AddString(kIdsSubmitButtonMobile, "<input type=\"submit\" name=\"%s\" value=\"%s\">");
    // MakeJobBeanHiddenInput fills this with two ASP expressions.
    m.AddString(kIdsHiddenInput, "<input type=\"hidden\" name=\"%s\" value=\"%s\">");
    m.AddString(kIdsAbsoluteSpan,
                "<span style=\"left:%d; top: %d; width: %d; height: %d; position: absolute; %s "
                "\">%s</span>");
    m.AddString(kIdsAbsoluteDiv,
                "<div style=\"left: %d; top: %d; width: %d; height: %d; position: absolute; "
                "%s\"></div>");
    m.AddString(kIdsTransitionLink, "<a href=\"%s\" %s data-transition=\"%s\">%s</a>");
    m.AddString(kIdsSelectWithIdStart, "<select id=\"%s\" name=\"%s\">");
    // The middle %s goes straight after the value attribute inside the start tag;
    // MakeSelectOptionsWithScript puts its conditional " selected" script there.
    m.AddString(kIdsOptionWithScript, "<option value=\"%s\"%s>%s</option>");
    m.AddString(kIdsCssFloat, "float: %s;");
    m.AddString(kIdsCssPosition, "position: %s;");
    m.AddString(kIdsCssLeft, "left: %s;");
    m.AddString(kIdsCssTop, "top: %s;");
    m.AddString(kIdsCssWidth, "width: %s;");
    m.AddString(kIdsCssHeight, "height: %s;");
    m.AddString(kIdsCssZIndex, "z-index: %s;");
    m.AddString(kIdsCssLetterSpacing, "letter-spacing: %s;");
    m.AddString(kIdsCssVerticalAlign, "vertical-align: %s;");
    m.AddString(kIdsCssFontFamily, "font-family: %s;");
    m.AddString(kIdsCssFontSize, "font-size: %dpt;");
    m.AddString(kIdsCssTextDecoration, "text-decoration:");
    m.AddString(kIdsCssSmallCaps, "font-variant: small-caps;");
    m.AddString(kIdsCssUppercase, "text-transform: uppercase;");
    m.AddString(kIdsCssCapitalize, "text-transform: capitalize;");
    m.AddString(kIdsCssVisibilityHidden, "visibility: hidden;");
    m.AddString(kIdsCssBorderStyleSides, "border-style: %s %s %s %s;");
    // The number is printed as six zero-padded lowercase hex digits: 0xff gives #0000ff.
    m.AddString(kIdsCssBorderColor, "border-color: #%06x;");
    m.AddString(kIdsCssBorderTopWidth, "border-top-width: %s;");
    m.AddString(kIdsCssBorderBottomWidth, "border-bottom-width: %s;");
    m.AddString(kIdsCssBorderLeftWidth, "border-left-width: %s;");
    m.AddString(kIdsCssBorderRightWidth, "border-right-width: %s;");
    m.AddString(kIdsCssPaddingLeft, "padding-left: %s;");
    m.AddString(kIdsCssPaddingRight, "padding-right: %s;");
    m.AddString(kIdsCssPaddingTop, "padding-top: %s;");
    m.AddString(kIdsCssPaddingBottom, "padding-bottom: %s;");
    m.AddString(kIdsCssListStyleType, "list-style-type: %s;");
    m.AddString(kIdsCssListStyleImage, "list-style-image: url('%s');");
    m.AddString(kIdsCssTextAlign, "text-align: %s;");
    m.AddString(kIdsCssMarginLeft, "margin-left: %s;");
    m.AddString(kIdsCssMarginRight, "margin-right: %s;");
    m.AddString(kIdsCssMarginTop, "margin-top: %s;");
    m.AddString(kIdsCssMarginBottom, "margin-bottom: %s;");
    m.AddString(kIdsCssTextIndent, "text-indent: %s;");
    m.AddString(kIdsCssWordSpacing, "word-spacing: %s;");
    m.AddString(kIdsCssLineHeight, "line-height: %s;");
    m.AddString(kIdsCssBackgroundColor, "background-color: #%06x;");
    m.AddString(kIdsCssColor, "color: #%06x;");
    m.AddString(kIdsCssBackgroundImage, "background-image: url('%s');");
    m.AddString(kIdsCssBackgroundPosition, "background-position: %s %s;");
    m.AddString(kIdsCssBackgroundPositionY, "background-position-y: %s;");
    m.AddString(kIdsCssBackgroundPositionX, "background-position-x: %s;");
    m.AddString(kIdsCssBackgroundRepeat, "background-repeat: %s;");
    m.AddString(kIdsCssBackgroundAttachment, "background-attachment: %s;");
    m.AddString(kIdsCssClassSelector, "%s.%s");
    m.AddString(kIdsCssImport, "@import url(\"%s\");\r\n");
    m.AddString(kIdsCssFontStyle, "font-style: %s;");
    m.AddString(kIdsCssFontWeight, "font-weight: %s;");
    m.AddString(kIdsCssBorderStyle, "border-style: %s;");
    m.AddString(kIdsCssBorderWidth, "border-width: %dpx;");
    m.AddString(kIdsCssFontSizeText, "font-size: %s;");
    m.AddString(kIdsCssWhiteSpace, "white-space: %s;");
    // Class name, then constant name, e.g. ResultSetBean.OUTPUT_CSV_1, as the JSP constant makers
    // build them.
    m.AddString(kIdsJspConstant, "%s.%s");
    // Ends with its own CRLF, so each println sits on its own line.
    m.AddString(kIdsJspPrintln, "out.println( \"%s\" );\r\n");
    // The newlines put end if on a line of its own inside the surrounding <% %> block, as VBScript
    // needs.
    m.AddString(kIdsAspEndIf, "\nend if\n");
    m.AddString(kIdsResponseWrite, "Response.Write( %s )");
    // The quotes come from the format, so the text must be a literal body such as EscapeVbString
    // returns.
    m.AddString(kIdsResponseWriteLiteral, "Response.Write( \"%s\" )");
    m.AddString(kIdsMethodPost, "POST");
    m.AddString(kIdsMethodGet, "GET");
    m.AddString(kIdsHtmlStartMobile, "<html>");
    m.AddString(kIdsBodyHtmlEnd, "</body></html>");
    m.AddString(kIdsParagraphStart, "<p>");
    m.AddString(kIdsParagraphEnd, "</p>");
    m.AddString(kIdsFormStart, "<form method=\"%s\" action=\"%s\" id=\"%s\" name=\"%s\">");
    m.AddString(kIdsFormStartNewWindow,
                "<form method=\"%s\" action=\"%s\" id=\"%s\" name=\"%s\" target=\"_blank\">");
    // The script variants call qorRESULTFORM_onsubmit and return false, which cancels the
    // browser's own submit; the confirm script below submits only when the user agrees.
    m.AddString(kIdsFormStartScript,
                "<form method=\"%s\" action=\"%s\" id=\"%s\" name=\"%s\" "
                "onsubmit=\"qorRESULTFORM_onsubmit();return(false);\">");
    m.AddString(kIdsFormStartNewWindowScript,
                "<form method=\"%s\" action=\"%s\" id=\"%s\" name=\"%s\" target=\"_blank\" "
                "onsubmit=\"qorRESULTFORM_onsubmit();return(false);\">");
    m.AddString(kIdsDoctype, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    m.AddString(kIdsHtmlStart, "<html lang=\"ja\">");
    m.AddString(kIdsJspOutClear, "out.clear();");
    m.AddString(kIdsAspDataSource, "qorDataSource = \"%s\"");
    // Takes the start, the end and the record count, all passed as text.
    m.AddString(kIdsRangeCaption, "[ %s - %s ] %s 件");
    m.AddString(kIdsPositionCaption, "[ %s / %s ]");
    m.AddString(kIdsExecuteCaption, "実行");
    m.AddString(kIdsLabelDatabase, "データベース名");
    m.AddString(kIdsLabelDatabaseHalf, "ﾃﾞｰﾀﾍﾞｰｽ名");
    m.AddString(kIdsLabelStation, "実行ステーション");
    m.AddString(kIdsLabelStationHalf, "実行ｽﾃｰｼｮﾝ");
    m.AddString(kIdsLabelServer, "サーバー名");
    m.AddString(kIdsLabelServerHalf, "ｻｰﾊﾞｰ名");
    m.AddString(kIdsLabelUser, "ユーザー名");
    m.AddString(kIdsLabelUserHalf, "ﾕｰｻﾞｰ名");
    m.AddString(kIdsLabelUserId, "利用者ID");
    m.AddString(kIdsLabelPassword, "パスワード");
    m.AddString(kIdsLabelPasswordHalf, "ﾊﾟｽﾜｰﾄﾞ");
    // Stops inside head with the charset declared, so the caller adds the rest of head and closes
    // it.
    m.AddString(kIdsSmartphoneDocument,
                "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"shift_jis\">\n");
    // Set once jQuery Mobile is loaded: its links and forms read the flag
    // when they are used.
    m.AddString(kIdsSmartphoneNoAjax, "<script>$.mobile.ajaxEnabled = false;</script>");
    // encodeURI keeps the address's ":", "/", "?" and "&" (escape() would
    // make it relative) and encodes only what an address cannot hold.
    m.AddHtml(kIdrCommandFormScript,
              "<script type=\"text/javascript\">\r\n"
              "<!--\r\n"
              "function qorCOMMANDFORM_onsubmit()\r\n"
              "{\r\n"
              "\tvar form = document.qorCOMMANDFORM;\r\n"
              "\tvar list = form.qorCOMMANDLIST;\r\n"
              "\tvar value = list.options[list.selectedIndex].value;\r\n"
              "\tif( navigator.userAgent.indexOf( \"MSIE\" ) == -1 )\r\n"
              "\t\tvalue = encodeURI( value );\r\n"
              "\tif( value != \"\" ){\r\n"
              "\t\tform.action = value;\r\n"
              "\t\tform.submit();\r\n"
              "\t}\r\n"
              "}\r\n"
              "//-->\r\n"
              "</script>\r\n");
    m.AddString(kIdsPrevArrow, "[←]");
    // Opens an if that writes the error text and leaves its else branch open. The markup after it
    // runs only when there is no error, and a later block must supply end if.
    m.AddString(
        kIdsAspErrorTestElse,
        "<% if Err.Number <> 0 then \r\n Response.Write( Err.description )\r\n else %> \r\n");
    m.AddString(kIdsManyRecords, "複数レコードの同時更新は行えません。");
    m.AddString(kIdsNextPageCaption, "[次のページ]");
    m.AddString(kIdsNextArrow, "[→]");
    m.AddString(kIdsBracketed, "[%s]");
    // A complete if that writes the error text, for use after statements run under On Error Resume
    // Next.
    m.AddString(kIdsAspErrorTestEnd,
                "<% if Err.Number <> 0 then \r\n Response.Write( Err.description )\r\n end if %> "
                "\r\n");
    m.AddString(kIdsLineBreak, "<br>");
    m.AddString(kIdsFormEnd, "</form>");
    m.AddString(kIdsNavigationButton,
                "<input class=\"inputbutton\" type=\"button\" name=\"%s\" value=\"%s\">");
    m.AddString(kIdsNavigationButtonScript,
                "<input class=\"inputbutton\" type=\"button\" name=\"%s\" value=\"%s\" "
                "onclick=ButtonClick(name) %s>");
    // Lets a failing statement set Err and carry on, which the error tests above rely on.
    m.AddString(kIdsAspOnErrorResumeNext, "On Error Resume Next");
    // Each of these values goes inside VBScript quotes, so each %s must be a valid literal body.
    m.AddString(kIdsAspUser, "qorUser = \"%s\"");
    m.AddString(kIdsAspPassword, "qorPass = \"%s\"");
    m.AddString(kIdsAspAccount, "qorAccount = \"%s\"");
    m.AddString(kIdsAspConnectionId, "qorConnectionID = \"%s\"");
    m.AddString(kIdsAspRdbDir, "qorRDBDir = \"%s\"");
    m.AddString(kIdsAspRdbWorkFile, "qorRDBWorkFile = \"%s\"");
    m.AddString(kIdsAspSchema, "qorSchema = \"%s\"");
    m.AddString(kIdsAspCreateCommand, "QORWEB = Server.CreateObject(\"QorWeb.Command\")");
    m.AddString(kIdsAspDimCommand, "dim QORWEB");
    // Maps the named file in the page's own folder to a server path; the middle VBScript literal
    // is a single backslash separator.
    m.AddString(kIdsAspCommandFile,
                "QORWEB.CommandFile = Server.MapPath( \".\"+ \"\\\" + \"%s\" )\r\n");
    m.AddString(kIdsAspCommandName, "QORWEB.CommandName = \"%s\"\r\n");
    m.AddString(kIdsAspCommandVisibleOnly, "QORWEB.CommandVisibleOnly = %s\r\n");
    m.AddString(kIdsAspElse, "\nelse\n");
    m.AddString(kIdsAspRequestQuery, "%s = Request.QueryString(\"%s\")\r\n");
    m.AddString(kIdsAspRequestForm, "%s = Request.Form(\"%s\")\r\n");
    m.AddString(kIdsAspWriteError, "Response.Write( Err.description )");
    // Counts pages of dim_qorNoOfPage records: 25 records at 10 a page gives Int(2.5) = 2 with
    // remainder 5, so 3 pages. Fewer records than one page gives 0.
    m.AddString(kIdsAspPageCount,
                "dimPageNum = Int(dim_qorRecNum / dim_qorNoOfPage)\r\n"
                "\tdimMod = dim_qorRecNum Mod dim_qorNoOfPage\r\n"
                "\tif dimMod <> 0 then\r\n\t\tdimPageNum = dimPageNum + 1\r\n\tend if\r\n"
                "\tif dim_qorRecNum < dim_qorNoOfPage then\r\n\tdimPageNum = 0\r\nend if");
    // Walks the pages up to the %d limit. Page i starts at record (i-1) * n + 1, so at 10 a page,
    // page 3 starts at 21, and the test finds the page whose start equals dim_qorPageTop. The if
    // and for bodies are left open for the caller.
    m.AddString(kIdsAspPageLoop,
                "for i = 1 to dimPageNum\n\tif i > %d then\n\t\texit for\n\tend if\n"
                "\tif ((i-1) * dim_qorNoOfPage + 1) = dim_qorPageTop then");
    m.AddString(kIdsAspClose, "QORWEB.Close()");
    m.AddString(kIdsAspRelease, "QORWEB = nothing");
    m.AddString(kIdsAspDatabase, "qorDB4SQLServer = \"%s\"");
    // Moves qorPAGETOP forward or back by one page for next and previous, to 1 for top, and
    // otherwise to the last page's first record. With 25 records at 10 a page, 25 % 10 is 5,
    // giving 2 * 10 + 1 = 21; with 20 records the remainder is 0, giving (2 - 1) * 10 + 1 = 11.
    // The form is submitted in every case.
    m.AddHtml(kIdrButtonScript,
              "<script id=\"clientEventHandlersJS\" language=\"javascript\">\r\n"
              "<!--\r\n"
              "function ButtonClick(id) {\r\n"
              "\tvar x\r\n"
              "\tvar\ty\r\n"
              "\tvar z\r\n"
              "\tx = parseInt(document.qorRESULTFORM.qorPAGETOP.value, 10);\r\n"
              "\ty = parseInt(document.qorRESULTFORM.qorNOOFPAGE.value, 10);\r\n"
              "\tif( id == \"qorNEXTBUTTON\"){\r\n"
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = x + y;\r\n"
              "\t}\r\n"
              "\telse if( id == \"qorPREVBUTTON\"){\r\n"
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = x - y;\r\n"
              "\t}\r\n"
              "\telse if( id == \"qorTOPBUTTON\"){\r\n"
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = 1;\r\n"
              "\t}\r\n"
              "\telse{\r\n"
              "\t\tz = parseInt(document.qorRESULTFORM.qorTOTALREC.value, 10);\r\n"
              "\t\tif( z % y){\r\n"
              "\t\t\tx = parseInt(z / y, 10);\r\n"
              "\t\t\ty = x * y;\r\n"
              "\t\t}\r\n"
              "\t\telse{\r\n"
              "\t\t\tx = parseInt(z / y, 10) - 1;\r\n"
              "\t\t\ty = x * y;\r\n"
              "\t\t}\r\n"
              "\t\ty += 1;\r\n"
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = y;\r\n"
              "\t}\r\n"
              "\tdocument.qorRESULTFORM.submit();\r\n"
              "}\r\n"
              "//-->\r\n"
              "</script>\r\n");
    // {{Message}} names the action in the confirmation text; the form is submitted only when the
    // user confirms.
    m.AddHtml(kIdrConfirmScript,
              "<script id=\"clientEventHandlersJS\" language=\"javascript\">\r\n"
              "<!--\r\n"
              "function qorRESULTFORM_onsubmit() {\r\n"
              "\tif( window.confirm(\"レコードの{{Message}}を行います。よろしいですか？\")){\r\n"
              "\t\tdocument.qorRESULTFORM.submit();\r\n"
              "\t}\r\n"
              "}\r\n"
              "//-->\r\n"
              "</script>\r\n");
    m.AddHtml(kIdrAspReportViewer,
              "<%\r\n"
              "Dim scriptname\r\n"
              "Dim abspath\r\n"
              "Dim srffile\r\n"
              "Dim csvfile\r\n"
              "scriptname = Request.ServerVariables( \"SCRIPT_NAME\" )\r\n"
              "abspath = \"http://\" + Request.ServerVariables( \"SERVER_NAME\" ) + Left( "
              "scriptname, InStrRev( scriptname, \"/\" ) )\r\n"
              "srffile = abspath + \"{{File}}\"\r\n"
              "csvfile = abspath + \"{{CSV}}\"\r\n"
              "{{MakeParam}}\r\n"
              "%>\r\n"
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
              "<html lang=\"ja\">\r\n"
              "<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
              "{{JavaScript_Meta}}\r\n"
              "{{CSS_Meta}}\r\n"
              "<title>{{Title}}</title>\r\n"
              "{{CSS}}\r\n"
              "</head>\r\n"
              "<body{{Body_Attribute}}>\r\n"
              "\t{{Header}}\r\n"
              "\t<object id=\"SorelX\" height=\"100%\" width=\"100%\" viewastext "
              "classid=\"CLSID:5B8C1F3A-2E4D-4C7B-9A61-0D3E7F2B9C41\">\r\n"
              "\t</object>\r\n"
              "\t<script language=\"vbscript\">\r\n"
              "\t\tcall SorelX.open(\"<%=srffile%>\")\r\n"
              "\t\tcall SorelX.setData(\"<%=csvfile%>\")\r\n"
              "\t\tcall SorelX.PrintReport( {{PrintReport}} )\r\n"
              "\t</script>\r\n"
              "\t{{BackLink}}\r\n"
              "\t{{Footer}}\r\n"
              "</body>\r\n"
              "</html>");
    // Shows the thrown exception's message or, when there is none, the MSG request parameter;
    // {{Head}} must open the html and body that the template's last lines close.
    m.AddHtml(kIdrErrorJsp,
              "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n"
              "<%@ page isErrorPage=\"true\" %>\r\n"
              "{{Head}}\r\n"
              "<%\r\n"
              "\tString msg;\r\n"
              "\tif( null != exception )\r\n"
              "\t\tmsg = exception.getMessage();\r\n"
              "\telse\r\n"
              "\t\tmsg = request.getParameter( \"MSG\" );\r\n"
              "%>\r\n"
              "<p><%=msg%></p>\r\n"
              "{{BackLink}}\r\n"
              "</body>\r\n"
              "</html>");
    // The bean classes under the run time's package prefix, as the JSP
    // pages' prologue names them.
    m.AddHtml(kIdrJspCsvOut,
              "<%@ page contentType=\"application/octet-stream; charset=shift_jis\" %>\r\n"
              "<% response.setHeader( \"Content-Disposition\", \"attachment; "
              "filename=output.csv\"); %>\r\n"
              "<%@ page import=\"vantor.qorweb.bean.data.*\" %>\r\n"
              "<%@ page import=\"vantor.qorweb.bean.job.*\" %>\r\n"
              "<%@ page import=\"vantor.qorweb.util.*\" %>\r\n"
              "<%@ page import=\"java.util.*\" %>\r\n"
              "<%@ page session=\"true\" %>\r\n"
              "<%@ page errorPage=\"error.jsp\" %>\r\n"
              "<jsp:useBean id=\"cnBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.ConnectInfo\" />\r\n"
              "<jsp:useBean id=\"cmdBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.CommandInfo\" />\r\n"
              "<jsp:useBean id=\"rsBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.ResultSetBean\" />\r\n"
              "<%\r\n"
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeForCsv( request, out, ResultSetBean.OUTPUT_CSV_1, false );\r\n"
              "%>\r\n");
}

}  // namespace

// Module::Get returns the module by name on every call. The call_once registers the web strings,
// then the result page templates, exactly once, and threads arriving during that wait for it.
ui::Module& WebModule() {
    static std::once_flag once;
    ui::Module& m = ui::Module::Get(kWebModuleName);
    std::call_once(once, [&] {
        RegisterWebStrings(m);
        RegisterResultPageTemplates(m);
    });
    return m;
}

// Each call goes through WebModule, so the table is filled before the first lookup.
std::string WebString(UINT id) {
    return WebModule().String(id);
}

}  // namespace web
