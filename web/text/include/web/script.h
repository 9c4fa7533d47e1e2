#pragma once
// Builders of the script pieces of generated pages: VBScript blocks of ASP
// pages, Java statements and constants of JSP pages, and the servlet's
// addresses. They follow the markup builders' contract (markup.h): code and
// expressions are taken as they are; values that go inside a script's string
// literal are escaped for that language by the literal builders here.
#include <string>
#include <string_view>

#include "com/variant.h"

namespace web {

std::string MakeAspCodeBlock(std::string_view code, bool crlf);
std::string MakeAspCodeBlockFromResource(UINT codeId, bool crlf);
std::string MakeAspExpression(std::string_view expression, bool crlf);
// With the literal flag the text is written as a VBScript string literal;
// without it the text is an expression.
std::string MakeResponseWrite(bool literal, std::string_view text, bool crlf);
std::string MakeResponseWriteFromResource(bool literal, UINT textId, bool crlf);
std::string MakeJspPrintln(std::string_view text);
std::string MakeJspPrintlnFromResource(UINT textId);

// Where a VBScript string literal stands: in an ASP block, or in a script
// element of an HTML page, where "<", ">" and "&" are also kept out of the
// markup.
enum class VbLiteralPlace { kAspBlock, kHtmlScript };
// The body of a VBScript string literal (without its quotes): quotes
// doubled; control characters, "%>" and characters CP932 lacks joined in as
// Chr or ChrW, since a literal cannot hold them and a character reference
// means nothing inside script.
std::string EscapeVbString(std::string_view text, VbLiteralPlace place);
// The body of a Java string literal: backslashes and quotes escaped, a line
// end (CR LF, CR or LF) as one blank, other control characters, the ">" of
// "%>" and characters CP932 lacks as \uXXXX.
std::string EscapeJavaString(std::string_view text);

inline constexpr long kCodeKindAsp = 1;
// Options whose selected attribute the page decides when it runs: code kind
// 1 writes VBScript, any other Java. Values are escaped for the script and
// for the attribute; the selected flag of the values is not read.
std::string MakeSelectOptionsWithScript(long codeKind, const VARIANT& values, long rows,
                                        std::string_view variable, bool crlf);

// JSP constants: the class name, a point and the constant of the value;
// empty for a value outside the constant's table.
std::string MakeJspDataTypeConstant(long dataType, std::string_view className);
std::string MakeJspOperatorConstant(long conditionOperator, std::string_view className);
std::string MakeJspFunctionConstant(long function, std::string_view className);
std::string MakeJspSortConstant(long sortOrder, std::string_view className);
std::string MakeJspCsvKindConstant(long csvKind);
std::string MakeJspTabKindConstant(long flag);

// JSP jobs by index (0 JB_VIEWCHANGE ... 7 JB_DELETE); empty outside the table.
std::string MakeJobBeanIdConstant(long job);
std::string MakeJobBeanServletUrl(long job, bool encode);
std::string MakeJobBeanServletUrlForNumber(unsigned long number, bool encode);
std::string MakeJobBeanHiddenInput(long job, bool crlf);

}  // namespace web
