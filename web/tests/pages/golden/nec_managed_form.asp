<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>売上一覧</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
<form method="POST" action="list.asp" id="qorRESULTFORM" name="qorRESULTFORM">
<% On Error Resume Next %>
<%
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
dim selectvalue
dim VariableNum
set QORWEB = Server.CreateObject("QorWeb.Command")
dim QORWEB2
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
QORWEB.CommandVisibleOnly = false
%>
<% if Request.ServerVariables("REQUEST_METHOD") ="POST" then %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "ti""ger" %>
<% qorAccount = "acc""t" %>
<% 
else
 %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "ti""ger" %>
<% qorAccount = "acc""t" %>
<% 
end if
 %>
<% qorConnectionID = "c1" %>
<% qorRDBDir = "D:\rdb" %>
<% qorRDBWorkFile = "w" %>
<% qorSchema = "S" %>
<% On Error Resume Next %>
<%
strConnection = "Server=" + qorDataSource + ";UserID=" + qorUser + ";Password=" + qorPass
Err.Clear()
hr = QORWEB.SetManagingServer( "mgr" )
hr = QORWEB.Open( strConnection, qorUser, qorPass )
%>
<% if Err.Number <> 0 then 
 Response.Write( Err.description )
 else %> 
<%
if Request.ServerVariables("REQUEST_METHOD") ="POST" then
strParam3 = Request.Form("qorVARIABLE3")
hr = QORWEB.SetVariableItem( 3, strParam3 )
strParam8 = Request.Form("qorVARIABLE8")
hr = QORWEB.SetVariableItem( 8, strParam8 )
 dim_qorPageTop = CLng(Request.Form("qorPAGETOP"))

else

strParam3 = Request.QueryString("qorVARIABLE3")
hr = QORWEB.SetVariableItem( 3, strParam3 )
strParam8 = Request.QueryString("qorVARIABLE8")
hr = QORWEB.SetVariableItem( 8, strParam8 )
	dim_qorPageTop = CLng(Request.QueryString("qorPAGETOP"))

end if

QORWEB.CommandVisibleOnly = true
 QORWEB.FetchOptions = 1
QORWEB.Execute()
 if dim_qorPageTop = 0 then
 dim_qorPageTop = 1
end if
 dim_qorRecNum = CLng(QORWEB.RecordCount)
	dim_qorNoOfPage = 1
	if dim_qorNoOfPage = 0 then
	dim_qorNoOfPage = dim_qorRecNum
	dim_qorPageEnd = dim_qorRecNum
	else
	dim_qorPageEnd = dim_qorPageTop + dim_qorNoOfPage - 1
end if
	if dim_qorRecNum < dim_qorPageEnd then
		dim_qorPageEnd = dim_qorRecNum
	end if
%>
<% If dim_qorRecNum = 0 Then %>
該当データがありません。<% 
else
 %>
<% 	if dim_qorPageTop <> 1 then %>
[<a href="list.asp?qorPAGETOP=<%= 0 %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>">先頭</a>][<a href="list.asp?qorPAGETOP=<%= dim_qorPAGETOP-1 %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>">前へ</a>]<% 	else %>[先頭][前へ]<% 	end if %>
<% 	if dim_qorPageEnd <> dim_qorRecNum then %>
[<a href="list.asp?qorPAGETOP=<%= dim_qorPAGETOP+1 %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>">次へ</a>][<a href="list.asp?qorPAGETOP=<%= dim_qorRecNum %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>">最後</a>]<% 	else %>[次へ][最後]<% 	end if %>
<p>[ <%= dim_qorPageTop %> / <%= dim_qorRecNum %> ]</p>
<% hr = QORWEB.Move( dim_qorPageTop - 1, 1 ) %>
<% ColNum = QORWEB.ColumnCount %>
<% ColumnItemArray = QORWEB.ColumnName(-1) %>
<% ValueArray = QORWEB.Value(-1) %>
<table border="0" cellspacing="0" cellpadding="0" bordercolor="#000000">
<% For i = 1 To ColNum %>
<tr>
<th><%= Server.HTMLEncode(ColumnItemArray(i-1)) %></th><td><%= Server.HTMLEncode(ValueArray(i-1)) %></td></tr>
<% next %>
</table>
<% 
end if
 %>
<% QORWEB.Close() %>
<% set QORWEB = nothing %>
<input type="hidden" name="Query" value="0"><input type="hidden" name="qorPAGETOP" value="<%= dim_qorPageTop %>"><input type="hidden" name="qorNOOFPAGE" value="<%= dim_qorNoOfPage %>"><input type="hidden" name="qorTOTALREC" value="<%= dim_qorRecNum %>"><input type="hidden" name="qorVARIABLE3" value="<%= Server.HTMLEncode(strParam3) %>"><input type="hidden" name="qorVARIABLE8" value="<%= Server.HTMLEncode(strParam8) %>"><% 
end if
 %>
</form></body></html>