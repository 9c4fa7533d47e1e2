#pragma once
// QorWeb's string table: the formats and fixed texts that generated pages are
// made of, by id. Texts are UTF-8 here and become CP932 with the page.
#include <string>

#include "base/types.h"
#include "ui/module.h"

namespace web {

inline constexpr const char* kWebModuleName = "QorWeb";

// JSP servlet addresses.
inline constexpr UINT kIdsServletJobUrl = 101;      // "qorweb?JOBBEANID=%s"
inline constexpr UINT kIdsServletEncodedUrl = 102;  // response.encodeURL( "qorweb" )
// Small texts and server-side blocks.
inline constexpr UINT kIdsAspCodeBlock = 9018;
inline constexpr UINT kIdsNumberedName = 9021;
inline constexpr UINT kIdsResetCaption = 9029;
inline constexpr UINT kIdsResetCaptionMobile = 9030;
inline constexpr UINT kIdsAspExpression = 9033;
inline constexpr UINT kIdsCrLf = 9040;
inline constexpr UINT kIdsFileUrl = 9044;
inline constexpr UINT kIdsNameNumberPair = 9055;
inline constexpr UINT kIdsNameValuePair = 9056;
// HTML elements.
inline constexpr UINT kIdsHeadEnd = 10002;
inline constexpr UINT kIdsLink = 10011;
inline constexpr UINT kIdsAccessKeyLink = 10012;
inline constexpr UINT kIdsLinkWithTarget = 10013;
inline constexpr UINT kIdsDirectKeyLink = 10014;
inline constexpr UINT kIdsHtmlElement = 10018;
inline constexpr UINT kIdsHtmlElementWithAttributes = 10019;
inline constexpr UINT kIdsHtmlElementWithClass = 10020;
inline constexpr UINT kIdsAbsoluteSpanStart = 10029;
inline constexpr UINT kIdsSelectStart = 10031;
inline constexpr UINT kIdsSelectEnd = 10034;
inline constexpr UINT kIdsOption = 10035;
inline constexpr UINT kIdsOptionSelected = 10036;
inline constexpr UINT kIdsAbsoluteImage = 10045;
inline constexpr UINT kIdsInput = 10046;
inline constexpr UINT kIdsInputWithClass = 10047;
inline constexpr UINT kIdsTextArea = 10048;
inline constexpr UINT kIdsTextInput = 10049;
inline constexpr UINT kIdsBaseTarget = 10058;
inline constexpr UINT kIdsResetButton = 10059;
inline constexpr UINT kIdsResetButtonMobile = 10060;
inline constexpr UINT kIdsSubmitButton = 10061;
inline constexpr UINT kIdsSubmitButtonWithId = 10062;
inline constexpr UINT kIdsSubmitButtonMobile = 10063;
inline constexpr UINT kIdsHiddenInput = 10064;
inline constexpr UINT kIdsAbsoluteSpan = 10068;
inline constexpr UINT kIdsAbsoluteDiv = 10069;
inline constexpr UINT kIdsTransitionLink = 10072;
inline constexpr UINT kIdsSelectWithIdStart = 10073;
inline constexpr UINT kIdsOptionWithScript = 10077;
// Style declarations and style-sheet lines.
inline constexpr UINT kIdsCssFloat = 11000;
inline constexpr UINT kIdsCssPosition = 11001;
inline constexpr UINT kIdsCssLeft = 11002;
inline constexpr UINT kIdsCssTop = 11003;
inline constexpr UINT kIdsCssWidth = 11004;
inline constexpr UINT kIdsCssHeight = 11005;
inline constexpr UINT kIdsCssZIndex = 11006;
inline constexpr UINT kIdsCssLetterSpacing = 11007;
inline constexpr UINT kIdsCssVerticalAlign = 11008;
inline constexpr UINT kIdsCssFontFamily = 11009;
inline constexpr UINT kIdsCssFontSize = 11010;
inline constexpr UINT kIdsCssTextDecoration = 11011;
inline constexpr UINT kIdsCssSmallCaps = 11012;
inline constexpr UINT kIdsCssUppercase = 11013;
inline constexpr UINT kIdsCssCapitalize = 11014;
inline constexpr UINT kIdsCssVisibilityHidden = 11015;
inline constexpr UINT kIdsCssBorderStyleSides = 11016;
inline constexpr UINT kIdsCssBorderColor = 11017;
inline constexpr UINT kIdsCssBorderTopWidth = 11018;
inline constexpr UINT kIdsCssBorderBottomWidth = 11019;
inline constexpr UINT kIdsCssBorderLeftWidth = 11020;
inline constexpr UINT kIdsCssBorderRightWidth = 11021;
inline constexpr UINT kIdsCssPaddingLeft = 11022;
inline constexpr UINT kIdsCssPaddingRight = 11023;
inline constexpr UINT kIdsCssPaddingTop = 11024;
inline constexpr UINT kIdsCssPaddingBottom = 11025;
inline constexpr UINT kIdsCssListStyleType = 11026;
inline constexpr UINT kIdsCssListStyleImage = 11027;
inline constexpr UINT kIdsCssTextAlign = 11028;
inline constexpr UINT kIdsCssMarginLeft = 11029;
inline constexpr UINT kIdsCssMarginRight = 11030;
inline constexpr UINT kIdsCssMarginTop = 11031;
inline constexpr UINT kIdsCssMarginBottom = 11032;
inline constexpr UINT kIdsCssTextIndent = 11033;
inline constexpr UINT kIdsCssWordSpacing = 11034;
inline constexpr UINT kIdsCssLineHeight = 11035;
inline constexpr UINT kIdsCssBackgroundColor = 11036;
inline constexpr UINT kIdsCssColor = 11037;
inline constexpr UINT kIdsCssBackgroundImage = 11038;
inline constexpr UINT kIdsCssBackgroundPosition = 11039;
inline constexpr UINT kIdsCssBackgroundPositionY = 11040;
inline constexpr UINT kIdsCssBackgroundPositionX = 11041;
inline constexpr UINT kIdsCssBackgroundRepeat = 11042;
inline constexpr UINT kIdsCssBackgroundAttachment = 11043;
inline constexpr UINT kIdsCssClassSelector = 11044;
inline constexpr UINT kIdsCssImport = 11045;
inline constexpr UINT kIdsCssFontStyle = 11046;
inline constexpr UINT kIdsCssFontWeight = 11047;
inline constexpr UINT kIdsCssBorderStyle = 11048;
inline constexpr UINT kIdsCssBorderWidth = 11049;
// A font size that is not a whole number of points, written as it is.
inline constexpr UINT kIdsCssFontSizeText = 11050;
inline constexpr UINT kIdsCssWhiteSpace = 11051;
// JSP and ASP statements.
inline constexpr UINT kIdsJspConstant = 12600;
inline constexpr UINT kIdsJspPrintln = 12609;
inline constexpr UINT kIdsAspEndIf = 13000;
inline constexpr UINT kIdsResponseWrite = 13001;
inline constexpr UINT kIdsResponseWriteLiteral = 13028;
// Page generators: document starts, form starts, methods, captions and the
// labels of connection fields (each label in its full-width and its
// half-width form, the latter for mobile telephones).
inline constexpr UINT kIdsMethodPost = 9042;
inline constexpr UINT kIdsMethodGet = 9043;
inline constexpr UINT kIdsHtmlStartMobile = 10000;
inline constexpr UINT kIdsBodyHtmlEnd = 10009;
inline constexpr UINT kIdsParagraphStart = 10021;
inline constexpr UINT kIdsParagraphEnd = 10022;
inline constexpr UINT kIdsFormStart = 10039;
inline constexpr UINT kIdsFormStartNewWindow = 10040;
inline constexpr UINT kIdsFormStartScript = 10041;
inline constexpr UINT kIdsFormStartNewWindowScript = 10042;
inline constexpr UINT kIdsDoctype = 10053;
inline constexpr UINT kIdsHtmlStart = 10054;
inline constexpr UINT kIdsJspOutClear = 12608;
inline constexpr UINT kIdsAspDataSource = 13008;
inline constexpr UINT kIdsRangeCaption = 13100;
inline constexpr UINT kIdsPositionCaption = 13101;
inline constexpr UINT kIdsExecuteCaption = 13102;
inline constexpr UINT kIdsLabelDatabase = 13110;
inline constexpr UINT kIdsLabelDatabaseHalf = 13111;
inline constexpr UINT kIdsLabelStation = 13112;
inline constexpr UINT kIdsLabelStationHalf = 13113;
inline constexpr UINT kIdsLabelServer = 13114;
inline constexpr UINT kIdsLabelServerHalf = 13115;
inline constexpr UINT kIdsLabelUser = 13116;
inline constexpr UINT kIdsLabelUserHalf = 13117;
inline constexpr UINT kIdsLabelUserId = 13118;
inline constexpr UINT kIdsLabelPassword = 13119;
inline constexpr UINT kIdsLabelPasswordHalf = 13120;
// The start of a smartphone page and the script that turns off loading
// pages by AJAX.
inline constexpr UINT kIdsSmartphoneDocument = 14000;
inline constexpr UINT kIdsSmartphoneNoAjax = 14004;

// Result pages of ASP sites: the connection code, the error tests, the
// paging links and buttons, and the closing pieces.
inline constexpr UINT kIdsPrevArrow = 9002;
inline constexpr UINT kIdsAspErrorTestElse = 9003;
inline constexpr UINT kIdsManyRecords = 9007;
inline constexpr UINT kIdsNextPageCaption = 9016;
inline constexpr UINT kIdsNextArrow = 9034;
inline constexpr UINT kIdsBracketed = 9054;
inline constexpr UINT kIdsAspErrorTestEnd = 9058;
inline constexpr UINT kIdsLineBreak = 10010;
inline constexpr UINT kIdsFormEnd = 10038;
inline constexpr UINT kIdsNavigationButton = 10050;
inline constexpr UINT kIdsNavigationButtonScript = 10052;
inline constexpr UINT kIdsAspOnErrorResumeNext = 13002;
inline constexpr UINT kIdsAspUser = 13009;
inline constexpr UINT kIdsAspPassword = 13010;
inline constexpr UINT kIdsAspAccount = 13011;
inline constexpr UINT kIdsAspConnectionId = 13012;
inline constexpr UINT kIdsAspRdbDir = 13013;
inline constexpr UINT kIdsAspRdbWorkFile = 13014;
inline constexpr UINT kIdsAspSchema = 13015;
inline constexpr UINT kIdsAspCreateCommand = 13016;
inline constexpr UINT kIdsAspDimCommand = 13017;
inline constexpr UINT kIdsAspCommandFile = 13018;
inline constexpr UINT kIdsAspCommandName = 13019;
inline constexpr UINT kIdsAspCommandVisibleOnly = 13020;
inline constexpr UINT kIdsAspElse = 13021;
inline constexpr UINT kIdsAspRequestQuery = 13022;
inline constexpr UINT kIdsAspRequestForm = 13023;
inline constexpr UINT kIdsAspWriteError = 13027;
inline constexpr UINT kIdsAspPageCount = 13029;
inline constexpr UINT kIdsAspPageLoop = 13030;
inline constexpr UINT kIdsAspClose = 13031;
inline constexpr UINT kIdsAspRelease = 13032;
inline constexpr UINT kIdsAspDatabase = 13041;

// Page templates (HTML resources) of the module.
// The script that sends the drop-down menu's form to the chosen page.
inline constexpr UINT kIdrCommandFormScript = 202;
// The common error page of JSP sites.
inline constexpr UINT kIdrErrorJsp = 249;
// The ASP page of the report viewer: the form file, the data page's address
// with {{MakeParam}}'s values, and the print action.
inline constexpr UINT kIdrAspReportViewer = 251;
// The JSP data page of the report viewer: the command's result as CSV
// through the session's beans ({{CommandID}}, {{ViewCount}}, {{MaxRecord}}).
inline constexpr UINT kIdrJspCsvOut = 258;
// The paging buttons' script of ASP result pages.
inline constexpr UINT kIdrButtonScript = 255;
// The confirmation of an insert, update or delete result page; {{Message}}
// names the action.
inline constexpr UINT kIdrConfirmScript = 256;

// The report viewer's HTML preview.
inline constexpr UINT kIdrHtmlReportViewer = 215;
// The JSP page of the report viewer: the session beans of {{CommandID}}
// filled by {{CommandInfo}} and {{VariableCondition}}, the form file and the
// data page reached through the servlet in the same session.
inline constexpr UINT kIdrJspReportViewer = 234;
// JSP result pages: the statements that fill the session beans with the
// command's definition (setting, condition, column, select value, index,
// key, the whole block), the request's condition values, the record bean,
// the query jobs by output and command kind, and the paging buttons' script
// of form pages.
inline constexpr UINT kIdrJspSetting = 237;
inline constexpr UINT kIdrJspCondition = 238;
inline constexpr UINT kIdrJspColumn = 240;
inline constexpr UINT kIdrJspSelectValue = 241;
inline constexpr UINT kIdrJspIndex = 242;
inline constexpr UINT kIdrJspVariableConditions = 246;
inline constexpr UINT kIdrJspRecordBean = 247;
inline constexpr UINT kIdrJspKey = 250;
inline constexpr UINT kIdrJspButtonScript = 254;
inline constexpr UINT kIdrJspBeanInit = 257;
inline constexpr UINT kIdrJspJobXmlSql = 259;
inline constexpr UINT kIdrJspJob = 260;
inline constexpr UINT kIdrJspJobCsv = 261;
inline constexpr UINT kIdrJspJobTsv = 262;
inline constexpr UINT kIdrJspJobXml = 263;
inline constexpr UINT kIdrJspJobSql = 264;
inline constexpr UINT kIdrJspJobCsvSql = 265;
inline constexpr UINT kIdrJspJobTsvSql = 266;

// QorWeb's module with its string table and templates, filled on first use.
ui::Module& WebModule();
// The text of an id of the table; empty when the table has none.
std::string WebString(UINT id);

}  // namespace web
