<%
On Error Resume Next
 Dim fStringOut
 Dim fHeader
 Dim ColumnTypeArray
 Dim strField
dim QORWEB
 Dim hr
 Dim i
 Dim j
 Dim Value
 Dim ValueArray
 Dim ColumnItem
 Dim ColumnItemArray
 Dim dim_qorPageTop
 Dim dim_qorRecNum
 Dim dim_qorNoOfPage
 Dim dim_qorPageEnd
 Dim dimPageNum
 Dim dimMod
 Dim dim_qorEnabledPerv
 Dim dim_qorEnabledNext
 Dim ColNum
 Dim CurCol
 Dim strConnection
 Dim qorDataSource
 Dim qorUser
 Dim qorPass
Dim qorLastSessionID
 fStringOut = 0
 fHeader = 1
set QORWEB = Server.CreateObject("QorWeb.Command")
%>
<%
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
QORWEB.CommandVisibleOnly = true
%>
<% if Request.ServerVariables("REQUEST_METHOD") ="POST" then %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "tiger" %>
<% 
else
 %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "tiger" %>
<% 
end if
 %>
<% On Error Resume Next %>
<%
strConnection = "Server=" + qorDataSource + ";UserID=" + qorUser + ";Password=" + qorPass
QORWEB.DateFormat = "YY/MM/DD"
Err.Clear()
hr = QORWEB.Open( strConnection, qorUser, qorPass )
%>
<% if Err.Number <> 0 then 
 Response.Write( Server.HTMLEncode(Err.description) )
 else %> 
<%
if Request.ServerVariables("REQUEST_METHOD") ="POST" then
strParam4 = Request.Form("qorVARIABLE4")
hr = QORWEB.SetVariableItem( 4, strParam4 )
 dim_qorPageTop = CLng(Request.Form("qorPAGETOP"))

else

strParam4 = Request.QueryString("qorVARIABLE4")
hr = QORWEB.SetVariableItem( 4, strParam4 )
	dim_qorPageTop = CLng(Request.QueryString("qorPAGETOP"))

end if

 QORWEB.FetchOptions = 1
QORWEB.Execute()
%>
<%
dim_qorPageTop = 1
 dim_qorRecNum = CLng(QORWEB.RecordCount)
	dim_qorPageEnd = dim_qorRecNum
%>
<% If dim_qorRecNum = 0 Then %>
該当データがありません。<% 
else
 %>
<% hr = QORWEB.OutputXml("", true) %><%
End if

end if

QORWEB.Close()
set QORWEB = nothing
%>