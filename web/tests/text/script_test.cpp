/*
 * Checks the ASP and JSP script builders and two text tables against exact expected strings. Cases
 * are built first and compared afterwards by Check, with each failure reported under its case
 * name. String literals are checked with values carrying quotes, line ends, the block end marker
 * and characters outside CP932. Option lists are checked where a script condition marks the
 * selected row when the page runs. JSP constant names are looked up by index, and every index
 * outside its table gives empty text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selectvalues.h"
#include "web/script.h"
#include "web/tables.h"
#include "web/webstrings.h"

namespace {

using namespace web;

struct Case {
    const char* name;
    std::string got;
    std::string expected;
};

// EXPECT rather than ASSERT lets one run report every wrong case.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

// Blocks pad their code with one blank on each side, so empty code gives "<%  %>"; the end-if
// table entry brings its own LF line ends. When MakeResponseWrite's first flag is true, the text
// is quoted as a literal. When it is false, the text is written as an expression.
TEST(ScriptBuilders, BlocksAndOutputStatements) {
    Check({
        {"empty block", MakeAspCodeBlock("", false), "<%  %>"},
        {"block with CR LF", MakeAspCodeBlock("Dim a", true), "<% Dim a %>\r\n"},
        {"block from the table", MakeAspCodeBlockFromResource(kIdsAspEndIf, false),
         "<% \nend if\n %>"},
        {"expression", MakeAspExpression("rs(\"A\")", true), "<%= rs(\"A\") %>\r\n"},
        {"write an expression", MakeResponseWrite(false, "rs(0)", true),
         "Response.Write( rs(0) )\r\n"},
        {"write a literal", MakeResponseWrite(true, "<td>", false), "Response.Write( \"<td>\" )"},
        {"write a literal from the table", MakeResponseWriteFromResource(true, kIdsHeadEnd, false),
         "Response.Write( \"</head>\" )"},
        {"println", MakeJspPrintln("<tr>"), "out.println( \"<tr>\" );\r\n"},
        {"println from the table", MakeJspPrintlnFromResource(kIdsSelectEnd),
         "out.println( \"</select>\" );\r\n"},
    });
}

TEST(ScriptBuilders, LiteralsOfHostileValues) {
    Check({
        // VBScript in an ASP block: quotes doubled; what a literal cannot hold
        // or what would end the block joined in by its code.
        {"VBScript", EscapeVbString("a\"b<c>\\d%>e\r\nf", VbLiteralPlace::kAspBlock),
         "a\"\"b<c>\\d%\" & Chr(62) & \"e\" & Chr(13) & \"\" & Chr(10) & \"f"},
        {"VBScript: CP932 lacks the euro and the emoji",
         EscapeVbString("表€😀", VbLiteralPlace::kAspBlock),
         "表\" & ChrW(8364) & \"\" & ChrW(55357) & \"\" & ChrW(56832) & \""},
        {"VBScript in an HTML script element",
         EscapeVbString("<x>&\"", VbLiteralPlace::kHtmlScript),
         "\" & Chr(60) & \"x\" & Chr(62) & \"\" & Chr(38) & \"\"\""},
        // Java: a line end of any kind is one blank.
        {"Java", EscapeJavaString("a\"b\\c%>d\r\ne\nf\rg\th"),
         "a\\\"b\\\\c%\\u003ed e f g\\u0009h"},
        {"Java: two line ends", EscapeJavaString("a\r\n\r\nb"), "a  b"},
        {"Java: double-byte characters unchanged, missing ones escaped", EscapeJavaString("ソ表€"),
         "ソ表\\u20ac"},
        {"response write of a hostile literal", MakeResponseWrite(true, "\"%>\r\n", false),
         "Response.Write( \"\"\"%\" & Chr(62) & \"\" & Chr(13) & \"\" & Chr(10) & \"\" )"},
    });
}

TEST(ScriptBuilders, OptionsSelectedWhenThePageRuns) {
    using namespace webtest;
    // Row 0's flag of 1 does not give a static selected attribute; only the script condition
    // selects it. Row 1's long text again repeats row 0's text.
    const VARIANT values = SelectValues({
        {Short(1), Text("東京"), Text("13")},
        {Short(0), Long(2), Text("a\"<%>")},
    });
    // Each option compares sel with its own value, escaped once for HTML in the attribute and once
    // as a script literal in the condition. The Java case passes 2 as the kind and uses sel.equals
    // with braces instead of if/end if.
    Check({
        {"VBScript", MakeSelectOptionsWithScript(kCodeKindAsp, values, 2, "sel", true),
         "<option value=\"13\"<% if sel = \"13\" then %>\r\n<%= \" selected\" %><% \nend if\n "
         "%>\r\n>東京</option>\r\n"
         "<option value=\"a&quot;&lt;%&gt;\"<% if sel = \"a\"\"<%\" & Chr(62) & \"\" then %>\r\n"
         "<%= \" selected\" %><% \nend if\n %>\r\n>東京</option>\r\n"},
        {"Java", MakeSelectOptionsWithScript(2, values, 2, "sel", false),
         "<option value=\"13\"<% if( sel.equals( \"13\" ) ){ %><%= \" selected\" %><% } "
         "%>\r\n>東京</option>"
         "<option value=\"a&quot;&lt;%&gt;\"<% if( sel.equals( \"a\\\"<%\\u003e\" ) ){ %><%= \" "
         "selected\" %><% } %>\r\n>東京</option>"},
        {"no rows", MakeSelectOptionsWithScript(kCodeKindAsp, values, 0, "sel", true), ""},
    });
}

// Each constant is looked up by index. Operators cover -1 through 17. CSV kind n gives
// OUTPUT_CSV_(n+1), so 4 gives OUTPUT_CSV_5. Tab kind 0 gives OUTPUT_TAB_1, and any other value, 7
// included, gives OUTPUT_TAB_2. The encoded servlet URL ignores the job, so 7 equals 0. A job
// number above the signed range is written unsigned. The hidden input writes both its name and its
// value as JSP expressions.
TEST(ScriptBuilders, JspConstantsAndJobs) {
    Check({
        {"data type", MakeJspDataTypeConstant(6, "QorBean"), "QorBean.TYPE_TIMESTAMP"},
        {"operator -1", MakeJspOperatorConstant(-1, "C"), "C.OPERATOR_NONE"},
        {"operator 0", MakeJspOperatorConstant(0, "C"), "C.OPERATOR_EQUAL"},
        {"operator 17", MakeJspOperatorConstant(17, "C"), "C.OPERATOR_NOTIN"},
        {"function", MakeJspFunctionConstant(3, "F"), "F.FUNC_COUNTD"},
        {"sort", MakeJspSortConstant(2, "S"), "S.SORT_DESC"},
        {"csv kind", MakeJspCsvKindConstant(4), "ResultSetBean.OUTPUT_CSV_5"},
        {"tab kind 0", MakeJspTabKindConstant(0), "ResultSetBean.OUTPUT_TAB_1"},
        {"tab kind other", MakeJspTabKindConstant(7), "ResultSetBean.OUTPUT_TAB_2"},
        {"job id", MakeJobBeanIdConstant(4), "QorWebBeanId.JB_QUERY_FORUPDATE"},
        {"servlet", MakeJobBeanServletUrl(1, false), "qorweb?JOBBEANID=JB_LOGIN"},
        {"servlet encoded", MakeJobBeanServletUrl(1, true), "response.encodeURL( \"qorweb\" )"},
        {"servlet encoded names no job", MakeJobBeanServletUrl(7, true),
         MakeJobBeanServletUrl(0, true)},
        {"servlet for a number", MakeJobBeanServletUrlForNumber(4000000000UL, false),
         "qorweb?JOBBEANID=4000000000"},
        {"hidden job", MakeJobBeanHiddenInput(7, true),
         "<input type=\"hidden\" name=\"<%= QorWebName.JOBBEANID %>\" value=\"<%= "
         "QorWebBeanId.JB_DELETE %>\">\r\n"},
        // Outside the tables: nothing.
        {"data type 7", MakeJspDataTypeConstant(7, "C"), ""},
        {"operator -2", MakeJspOperatorConstant(-2, "C"), ""},
        {"operator 18", MakeJspOperatorConstant(18, "C"), ""},
        {"function -1", MakeJspFunctionConstant(-1, "C"), ""},
        {"sort 3", MakeJspSortConstant(3, "C"), ""},
        {"csv kind 5", MakeJspCsvKindConstant(5), ""},
        {"job 8", MakeJobBeanIdConstant(8), ""},
        {"servlet job -1", MakeJobBeanServletUrl(-1, false), ""},
        {"hidden job 8", MakeJobBeanHiddenInput(8, true), ""},
    });
}

// The operator table covers 0 through 11 and the captions 0 through 8. Index -1 and the first
// index past each table give empty text rather than a failure.
TEST(TextTables, OperatorsAndButtonCaptions) {
    Check({
        {"first operator", std::string(OperatorText(0)), "="},
        {"blank value", std::string(OperatorText(9)), "<>空白値"},
        {"last operator", std::string(OperatorText(11)), "<>IN"},
        {"operator 12", std::string(OperatorText(12)), ""},
        {"operator -1", std::string(OperatorText(-1)), ""},
        {"search", std::string(DefaultButtonCaption(0)), "検索"},
        {"reset", std::string(DefaultButtonCaption(8)), "リセット"},
        {"caption 9", std::string(DefaultButtonCaption(9)), ""},
    });
}

}  // namespace
