// The templates of the HTML previews and of JSP result pages: the report
// viewer's preview, the paging script of JSP form pages, and the Java
// statements that hand a command's definition to the JSP run time's beans.
#include "pagetemplates.h"

#include <string>

#include "web/webstrings.h"

namespace web {

namespace {

// The report viewer's page around its script's open and setData calls, as
// the HTML preview and the JSP page write it.
constexpr const char* kViewerHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html lang=\"ja\">\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
    "{{JavaScript_Meta}}\r\n"
    "{{CSS_Meta}}\r\n"
    "<title>{{Title}}</title>\r\n"
    "{{CSS}}\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "\t{{Header}}\r\n";
// Embeds the viewer object sized to fill the page and opens the VBScript block. Each page's own
// open and setData lines follow it, and kViewerTail closes the block.
constexpr const char* kViewerElement =
    "\t<p>\r\n"
    "\t<object id=\"SorelX\" height=\"100%\" width=\"100%\" "
    "classid=\"CLSID:5B8C1F3A-2E4D-4C7B-9A61-0D3E7F2B9C41\" viewastext>\r\n"
    "\t</object>\r\n"
    "\t</p>\r\n"
    "\t<script language=\"vbscript\">\r\n";
// Prints with the {{PrintReport}} arguments after the data is set and closes the script. Then it
// places the back link and the footer and ends the document.
constexpr const char* kViewerTail =
    "\t\tcall SorelX.PrintReport( {{PrintReport}} )\r\n"
    "\t</script>\r\n"
    "\t{{BackLink}}\r\n"
    "\t{{Footer}}\r\n"
    "</body>\r\n"
    "</html>\r\n";

}  // namespace

void RegisterResultPageTemplates(ui::Module& m) {
    // The HTML preview opens {{File}} and loads {{CSV}} as they are filled in, with no base
    // address in front.
    m.AddHtml(kIdrHtmlReportViewer, std::string(kViewerHead) + kViewerElement +
                                        "\t\tcall SorelX.open(\"{{File}}\")\r\n"
                                        "\t\tcall SorelX.setData(\"{{CSV}}\")\r\n" +
                                        kViewerTail);
    // The beans carry the page's command number, as the bean code and the
    // data address do. The session id is a path parameter of the servlet's
    // address, before the query, where the container looks for it.
    m.AddHtml(kIdrJspReportViewer,
              "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n"
              "<%@ page import=\"vantor.qorweb.bean.data.*\" %>\r\n"
              "<%@ page import=\"vantor.qorweb.bean.job.*\" %>\r\n"
              "<%@ page import=\"vantor.qorweb.util.*\" %>\r\n"
              "<%@ page import=\"java.util.*\" %>\r\n"
              "<%@ page import=\"java.io.*\" %>\r\n"
              "<%@ page session=\"true\" %>\r\n"
              "<%@ page errorPage=\"error.jsp\" %>\r\n"
              "<jsp:useBean id=\"cnBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.ConnectInfo\" />\r\n"
              "<jsp:useBean id=\"cmdBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.CommandInfo\" />\r\n"
              "<jsp:useBean id=\"rsBean{{CommandID}}\" scope=\"session\" "
              "class=\"vantor.qorweb.bean.data.ResultSetBean\" />\r\n"
              "<%\r\n"
              "{{CommandInfo}}\r\n"
              "{{VariableCondition}}\r\n"
              "\r\n"
              "StringBuffer baseUri = new StringBuffer();\r\n"
              "String requestUri = request.getRequestURI();\r\n"
              "baseUri.append( request.getScheme() );\r\n"
              "baseUri.append( \"://\" );\r\n"
              "baseUri.append( request.getServerName() );\r\n"
              "if( request.getServerPort() != 80 ){\r\n"
              "\tbaseUri.append( \":\" );\r\n"
              "\tbaseUri.append( request.getServerPort() );\r\n"
              "}\r\n"
              "baseUri.append( requestUri.substring( 0, requestUri.lastIndexOf( \"/\" ) + 1 ) "
              ");\r\n"
              "%>\r\n"
              "<% out.clear(); %>\r\n" +
                  std::string(kViewerHead) + kViewerElement +
                  "\t\tcall SorelX.open(\"<%=baseUri.toString()%>{{File}}\")\r\n"
                  "\t\tcall SorelX.setData(\"<%=baseUri.toString()%>qorweb;jsessionid=<%= "
                  "session.getId() %>?JOBBEANID=0&qorNEXTPAGE={{CSV}}&qorID={{CommandID}}\")\r\n" +
                  kViewerTail);
    // Reads qorPAGETOP and qorNOOFPAGE as base-10 integers, moves the top according to the button
    // id, then submits the form. With top 20 and qorNOOFPAGE 10, next gives 30, previous gives 10
    // and top gives 0. Any other id sets the top to qorTOTALREC minus one.
    m.AddHtml(kIdrJspButtonScript,
              "<script id=\"clientEventHandlersJS\" language=\"javascript\">\r\n"
              "<!--\r\n"
              "function ButtonClick(id) {\r\n"
              "\tvar x\r\n"
              "\tvar y\r\n"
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
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = 0;\r\n"
              "\t}\r\n"
              "\telse{\r\n"
              "\t\tx = parseInt(document.qorRESULTFORM.qorTOTALREC.value, 10);\r\n"
              "\t\tdocument.qorRESULTFORM.qorPAGETOP.value = x - 1;\r\n"
              "\t}\r\n"
              "\tdocument.qorRESULTFORM.submit();\r\n"
              "}\r\n"
              "//-->\r\n"
              "</script>\r\n");
    // Attaches the new Setting to item{{Index}}, so it must sit inside the column block that
    // declared the item with the same Index. Placeholders inside quotes become Java string
    // contents and must arrive escaped; the others are inserted as Java expressions.
    m.AddHtml(kIdrJspSetting,
              "Setting setting{{Index}} = new Setting();\r\n"
              "setting{{Index}}.setAndor( {{Andor}} );\r\n"
              "setting{{Index}}.setDistinct( {{Distinct}} );\r\n"
              "setting{{Index}}.setFunction( {{Function}} );\r\n"
              "setting{{Index}}.setGroup( {{Group}} );\r\n"
              "setting{{Index}}.setGroupFunction( {{GroupFunction}} );\r\n"
              "setting{{Index}}.setGroupItem( \"{{GroupItem}}\" );\r\n"
              "setting{{Index}}.setGroupOperator( {{GroupOperator}} );\r\n"
              "setting{{Index}}.setGroupOperatorParam( \"{{GroupOperatorParam}}\" );\r\n"
              "setting{{Index}}.setOperator( {{Operator}} );\r\n"
              "setting{{Index}}.setOperatorParam( \"{{OperatorParam}}\" );\r\n"
              "setting{{Index}}.setParenthesis1( {{Parenthesis1}} );\r\n"
              "setting{{Index}}.setParenthesis2( {{Parenthesis2}} );\r\n"
              "setting{{Index}}.setReference( {{Reference}} );\r\n"
              "setting{{Index}}.setSort( {{Sort}} );\r\n"
              "item{{Index}}.setSetting( setting{{Index}} );\r\n");
    // Each condition and each column in a block of its own: the names of
    // their choices ("sv" with the column's and the choice's index) would
    // otherwise be declared twice.
    m.AddHtml(kIdrJspCondition,
              "{\r\n"
              "Condition cond{{Index}} = new Condition( item{{ItemIndex}} );\r\n"
              "cond{{Index}}.setAndor( {{Andor}} );\r\n"
              "cond{{Index}}.setConditionKind( {{ConditionKind}} );\r\n"
              "cond{{Index}}.setOperator( {{Operator}} );\r\n"
              "cond{{Index}}.setOperatorParam( \"{{OperatorParam}}\" );\r\n"
              "cond{{Index}}.setParenthesis1( {{Parenthesis1}} );\r\n"
              "cond{{Index}}.setParenthesis2( {{Parenthesis2}} );\r\n"
              "cond{{Index}}.setReference( {{Reference}} );\r\n"
              "cond{{Index}}.setVariable( {{Variable}} );\r\n"
              "cond{{Index}}.setVariableID( {{VariableID}} );\r\n"
              "{{SelectValue}}\r\n"
              "item{{ItemIndex}}.addCondition( cond{{Index}} );\r\n"
              "}\r\n");
    // Declares the item first so that the nested {{ColumnSetting}}, {{ColumnCondition}},
    // {{IndexInfo}}, {{KeyInfo}} and {{SelectValue}} pieces can refer to it. It then adds the item
    // to the command bean for {{CommandID}}.
    m.AddHtml(kIdrJspColumn,
              "{\r\n"
              "Item item{{Index}} = new Item();\r\n"
              "item{{Index}}.setSchemaName( \"{{SchemaName}}\" );\r\n"
              "item{{Index}}.setTableName( \"{{TableName}}\" );\r\n"
              "item{{Index}}.setItemName( \"{{ItemName}}\" );\r\n"
              "item{{Index}}.setName( \"{{Name}}\" );\r\n"
              "item{{Index}}.setExplanation( \"{{Explanation}}\" );\r\n"
              "item{{Index}}.setVisible( {{Visible}} );\r\n"
              "item{{Index}}.setDataType( {{DataType}} );\r\n"
              "item{{Index}}.setNullOk( {{NullOk}} );\r\n"
              "item{{Index}}.setLength( {{Length}} );\r\n"
              "{{ColumnSetting}}\r\n"
              "{{ColumnCondition}}\r\n"
              "{{IndexInfo}}\r\n"
              "{{KeyInfo}}\r\n"
              "{{SelectValue}}\r\n"
              "cmdBean{{CommandID}}.addItem( item{{Index}} );\r\n"
              "}\r\n");
    // Declares sv{{Index}} with quoted text and value and an unquoted state. The trailing blank
    // line separates consecutive choices.
    m.AddHtml(kIdrJspSelectValue,
              "SelectValue sv{{Index}} = new SelectValue();\r\n"
              "sv{{Index}}.setText( \"{{Text}}\" );\r\n"
              "sv{{Index}}.setState( {{State}} );\r\n"
              "sv{{Index}}.setValue( \"{{Value}}\" );\r\n"
              "\r\n");
    // Unlike the item's flags, the unique marker is passed as a quoted string.
    m.AddHtml(kIdrJspIndex,
              "IndexInfo index{{Index}} = new IndexInfo();\r\n"
              "index{{Index}}.setName( \"{{Name}}\" );\r\n"
              "index{{Index}}.setQualifier( \"{{Qualifier}}\" );\r\n"
              "index{{Index}}.setUnique( \"{{Unique}}\" );\r\n");
    // Runs only when the request carries qorCOND. Each variable condition takes its value from the
    // parameter qorVARIABLE followed by its variable id, so id 7 reads qorVARIABLE7. A missing
    // parameter becomes an empty string, and the bytes are re-decoded from ISO-8859-1 with the
    // JVM's default charset.
    m.AddHtml(kIdrJspVariableConditions,
              "\tif( request.getParameter( \"qorCOND\" ) != null ){\r\n"
              "\t\tcmdBean{{CommandID}}.clearVariableConditions();\r\n"
              "\t\tVector  valCond = cmdBean{{CommandID}}.getVariableConditions();\r\n"
              "\t\tfor( int c = 0; c < valCond.size(); c++ ){\r\n"
              "\t\t\tCondition cond = (Condition)valCond.get( c );\r\n"
              "\t\t\tStringBuffer  param = new StringBuffer();\r\n"
              "\t\t\tparam.append( \"qorVARIABLE\" ).append( cond.getVariableID() );\r\n"
              "\t\t\tString  valValue = request.getParameter( param.toString() );\r\n"
              "\t\t\tcond.setValue( valValue == null ? \"\" : new String( valValue.getBytes( "
              "\"8859_1\" ) ) );\r\n"
              "\t\t}\r\n"
              "\t}\r\n");
    // Copies the column names and record 0 of the command's result bean into a new bean, which is
    // stored in the session under "record".
    m.AddHtml(kIdrJspRecordBean,
              "\t\tRecordSetBean reBean = new RecordSetBean();\r\n"
              "\t\treBean.setColumnName( rsBean{{CommandID}}.getColumnNames() );\r\n"
              "\t\treBean.setColumnData( rsBean{{CommandID}}.getRecord( 0 ) );\r\n"
              "\t\tsession.setAttribute( \"record\", reBean );\r\n");
    // Declares a KeyInfo named by Index.
    m.AddHtml(kIdrJspKey, "KeyInfo key{{Index}} = new KeyInfo();\r\n");
    // The command bean is session-scoped, so this block runs once per session. isRead stays false
    // only until setRead(true) at the end, after the connection, pages, columns and joins have
    // been set.
    m.AddHtml(kIdrJspBeanInit,
              "if( !cmdBean{{CommandID}}.isRead() ){\r\n"
              "\r\n"
              "{{ConnectInfo}}\r\n"
              "cmdBean{{CommandID}}.setErrorPage( \"{{ErrorPage}}\" );\r\n"
              "cmdBean{{CommandID}}.SetOutputPage( \"{{OutputPage}}\" );\r\n"
              "{{ColumnInfo}}\r\n"
              "{{JoinInfo}}\r\n"
              "\r\n"
              "cmdBean{{CommandID}}.setRead( true );\r\n"
              "}\r\n");
    // Every job template declares a local named jobBean, so only one of them can appear in a given
    // Java scope. This one runs the user's SQL and writes XML. {{Sql}} lands inside a Java string
    // literal, so its quotes and backslashes must arrive escaped.
    m.AddHtml(kIdrJspJobXmlSql,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeUserCommandForXml2( \"{{Sql}}\", request, response, out, "
              "{{XMLAttribute}} );\r\n");
    // Sets the view count and record limit on the result bean, then calls execute with only the
    // request and response.
    m.AddHtml(kIdrJspJob,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.execute( request, response );");
    // Writes the result as CSV to the page's output, with {{CsvType}} and {{ColumnName}} inserted
    // as Java expressions.
    m.AddHtml(kIdrJspJobCsv,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeForCsv2( request, response, out, {{CsvType}}, {{ColumnName}} );\r\n");
    // Same as the CSV template, but calls the TSV method.
    m.AddHtml(kIdrJspJobTsv,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeForTsv2( request, response, out, {{CsvType}}, {{ColumnName}} );\r\n");
    // Writes XML to the page's output, passing {{XMLAttribute}} as an expression.
    m.AddHtml(kIdrJspJobXml,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeForXml2( request, response, out, {{XMLAttribute}} );\r\n");
    // Like the plain job, but {{Sql}} is given as a quoted Java string to executeUserCommand.
    m.AddHtml(kIdrJspJobSql,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeUserCommand( \"{{Sql}}\", request, response );\r\n");
    // CSV counterpart of the SQL job: the quoted SQL and both CSV settings go to
    // executeUserCommandForCsv2.
    m.AddHtml(kIdrJspJobCsvSql,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeUserCommandForCsv2( \"{{Sql}}\", request, response, out, "
              "{{CsvType}}, {{ColumnName}} );\r\n");
    // TSV counterpart of the SQL job, with the same argument order as the CSV one.
    m.AddHtml(kIdrJspJobTsvSql,
              "rsBean{{CommandID}}.setViewCount( {{ViewCount}} );\r\n"
              "rsBean{{CommandID}}.setMaxRecord( {{MaxRecord}} );\r\n"
              "\r\n"
              "QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( {{CommandID}} );\r\n"
              "jobBean.executeUserCommandForTsv2( \"{{Sql}}\", request, response, out, "
              "{{CsvType}}, {{ColumnName}} );\r\n");
}

}  // namespace web
