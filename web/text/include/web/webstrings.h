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
// Style declarations.
inline constexpr UINT kIdsCssFontFamily = 11009;
inline constexpr UINT kIdsCssFontSize = 11010;
inline constexpr UINT kIdsCssBorderColor = 11017;
inline constexpr UINT kIdsCssTextAlign = 11028;
inline constexpr UINT kIdsCssBackgroundColor = 11036;
inline constexpr UINT kIdsCssColor = 11037;
inline constexpr UINT kIdsCssFontStyle = 11046;
inline constexpr UINT kIdsCssFontWeight = 11047;
inline constexpr UINT kIdsCssBorderStyle = 11048;
inline constexpr UINT kIdsCssBorderWidth = 11049;
// JSP and ASP statements.
inline constexpr UINT kIdsJspConstant = 12600;
inline constexpr UINT kIdsJspPrintln = 12609;
inline constexpr UINT kIdsAspEndIf = 13000;
inline constexpr UINT kIdsResponseWrite = 13001;
inline constexpr UINT kIdsResponseWriteLiteral = 13028;
// The start of a smartphone page and the script that turns off loading
// pages by AJAX.
inline constexpr UINT kIdsSmartphoneDocument = 14000;
inline constexpr UINT kIdsSmartphoneNoAjax = 14004;

// QorWeb's module with its string table, filled on first use.
ui::Module& WebModule();
// The text of an id of the table; empty when the table has none.
std::string WebString(UINT id);

}  // namespace web
