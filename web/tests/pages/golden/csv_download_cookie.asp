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
Dim qorFound
Dim dtCookie
 fStringOut = 1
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
 qorFound = 0
 if IsEmpty(Request.Form("qorEXCEL_COOKIE")) then 
  qorLastSessionID = Request.Cookies("QORWEBGEN").Item("LAST_SESSIONID")
  qorFound = QORWEB.SetRecordset(qorLastSessionID)
  Err.Clear()
 end if
%>
<% if qorFound = 0 then %>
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

 QORWEB.MaxRecords = 500
 QORWEB.FetchOptions = 1
QORWEB.Execute()
%>
<% 
end if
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
<% hr = QORWEB.MoveFirst() %>
<% Response.Expires = 0
Response.Buffer = True
Response.Clear
 dtCookie = DateAdd("d", 1, Date())
 Response.Cookies("QORWEBGEN").Expires = dtCookie
 Response.Cookies("QORWEBGEN").Item("LAST_SESSIONID") = Session.SessionID
 QORWEB.SetSessionID(Session.SessionID) 
Response.ContentType = "text/csv"
hr = Response.AddHeader( "Content-Disposition", "attachment; filename=Output.csv" )
ColNum = QORWEB.ColumnCount
CurCol = 1
	ColumnTypeArray = QORWEB.ColumnType(-1)
if fHeader = 1 then
ColumnItemArray = QORWEB.ColumnName(-1)
For Each ColumnItem In ColumnItemArray
strField = CStr(ColumnItem)
if InStr(strField, ",") > 0 Or InStr(strField, chr(34)) > 0 Or InStr(strField, chr(13)) > 0 Or InStr(strField, chr(10)) > 0 then strField = chr(34) & Replace(strField, chr(34), chr(34) & chr(34)) & chr(34)
Response.Write( strField )
if ColNum <> CurCol then
Response.Write( "," )

end if

CurCol = CurCol + 1
Next
Response.Write( chr(13) & chr(10) )

end if

For j = dim_qorPageTop To dim_qorPageEnd
CurCol = 1
ValueArray = QORWEB.Value(-1)
For Each ColumnItem In ValueArray
strField = ""
if Not IsNull(ColumnItem) then
strField = CStr(ColumnItem)
if fStringOut = 1 then
 If ColumnTypeArray(CurCol-1) <> 3 And strField <> "" then strField = "=" & chr(34) & Replace(strField, chr(34), chr(34) & chr(34)) & chr(34)
 End if
end if
if InStr(strField, ",") > 0 Or InStr(strField, chr(34)) > 0 Or InStr(strField, chr(13)) > 0 Or InStr(strField, chr(10)) > 0 then strField = chr(34) & Replace(strField, chr(34), chr(34) & chr(34)) & chr(34)
Response.Write( strField )
if ColNum <> CurCol then
Response.Write( "," )

end if

CurCol = CurCol + 1
Next
Response.Write( chr(13) & chr(10) )
hr = QORWEB.MoveNext()
Next
%><%
End if

end if

QORWEB.Close()
set QORWEB = nothing
%>