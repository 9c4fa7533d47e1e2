<%
dim QORWEB
set QORWEB = Server.CreateObject("QorWeb.Command")
 QORWEB.DBKind = 1
%>
<%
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
 Dim hr
 Dim i
%>
<% if Request.ServerVariables("REQUEST_METHOD") ="POST" then %>
<% qorDataSource = "orcl" %>
<% qorUser = Request.Form("qorUSERNAME")
 %>
<% qorPass = Request.Form("qorPASSWORD")
 %>
<% 
else
 %>
<% qorDataSource = "orcl" %>
<% qorUser = Request.QueryString("qorUSERNAME")
 %>
<% qorPass = Request.QueryString("qorPASSWORD")
 %>
<% 
end if
 %>
<% if qorUser = "" then qorUser = Session("C:\sites\sales.kqf:qorUSERNAME") %>
<% if qorPass = "" then qorPass = Session("C:\sites\sales.kqf:qorPASSWORD") %>
<% On Error Resume Next %>
<%
strConnection = "Server=" + qorDataSource + ";UserID=" + qorUser + ";Password=" + qorPass
QORWEB.DateFormat = "YY/MM/DD"
Err.Clear()
hr = QORWEB.Open( strConnection, qorUser, qorPass )
%>
<% if Err.Number = 0 then %>
<% Session("C:\sites\sales.kqf:qorDATABASE") = qorDataSource %>
<% Session("C:\sites\sales.kqf:qorUSERNAME") = qorUser %>
<% Session("C:\sites\sales.kqf:qorPASSWORD") = qorPass %>
<% 
else
 %>
<% Response.Write( Err.description ) %>
<% 
end if
 %>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>売上一覧</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
<form method="POST" action="list.asp" id="qorRESULTFORM" name="qorRESULTFORM" onsubmit="qorRESULTFORM_onsubmit();return(false);">
<% On Error Resume Next %>
<%
dim QORWEB2
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
QORWEB.CommandVisibleOnly = false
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
	dim_qorNoOfPage = 10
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
<% dimPageNum = Int(dim_qorRecNum / dim_qorNoOfPage)
	dimMod = dim_qorRecNum Mod dim_qorNoOfPage
	if dimMod <> 0 then
		dimPageNum = dimPageNum + 1
	end if
	if dim_qorRecNum < dim_qorNoOfPage then
	dimPageNum = 0
end if %>
<% for i = 1 to dimPageNum
	if i > 20 then
		exit for
	end if
	if ((i-1) * dim_qorNoOfPage + 1) = dim_qorPageTop then %>
[<%= i %>]
<% 
else
 %>
<strong><a href="list.asp?qorPAGETOP=<%= (i-1) * dim_qorNoOfPage + 1 %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>&qorUSERNAME=<%= Server.URLEncode(qorUser) %>">[<%= i %>]</a></strong><% 
end if
 %>
<% next %>
<% if dim_qorPageEnd <> dim_qorRecNum then %>
<br><a href="list.asp?qorPAGETOP=<%= dim_qorPageTop + dim_qorNoOfPage %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>&qorUSERNAME=<%= Server.URLEncode(qorUser) %>">[次のページ]</a>
<% 
end if
 %>
<p>[ <%= dim_qorPageTop %> - <%= dim_qorPageEnd %> ] <%= dim_qorRecNum %> 件</p>
<% hr = QORWEB.Move( dim_qorPageTop - 1, 1 ) %>
<table border="0" cellspacing="0" cellpadding="0" bordercolor="#000000">
<tr>
<%
	ColumnItemArray = QORWEB.ColumnName(-1)
	For Each ColumnItem In ColumnItemArray
%>
<th><%= Server.HTMLEncode(ColumnItem) %></th><% Next %>
</tr>
<% For i = dim_qorPageTop To dim_qorPageEnd %>
<tr>
<% 		j = 0
			ValueArray = QORWEB.Value(-1)
 %>
<% For Each Value In ValueArray %>
<td><% if Value <> "" then %>
<%= Server.HTMLEncode(ValueArray(j)) %><% else %>&nbsp;<% end if %>
</td><% 	j = j + 1
			Next %>
</tr>
<% hr = QORWEB.MoveNext() %>
<% NEXT %>
</table>
<% 
end if
 %>
<% QORWEB.Close() %>
<% set QORWEB = nothing %>
<br><% if dim_qorPageTop <> 1 then %>
<a href="list.asp?qorPAGETOP=<%= dim_qorPageTop - dim_qorNoOfPage %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>&qorUSERNAME=<%= Server.URLEncode(qorUser) %>">[前のページ]</a><% 
end if
 %>
<% if dim_qorPageEnd <> dim_qorRecNum then %>
<a href="list.asp?qorPAGETOP=<%= dim_qorPageTop + dim_qorNoOfPage %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>&qorUSERNAME=<%= Server.URLEncode(qorUser) %>">[次のページ]</a><% 
end if
 %>
<br><input type="hidden" name="Query" value="0"><input type="hidden" name="qorPAGETOP" value="<%= dim_qorPageTop %>"><input type="hidden" name="qorNOOFPAGE" value="<%= dim_qorNoOfPage %>"><input type="hidden" name="qorTOTALREC" value="<%= dim_qorRecNum %>"><input type="hidden" name="qorUSERNAME" value="<%= Server.HTMLEncode(qorUser) %>"><input type="hidden" name="qorVARIABLE3" value="<%= Server.HTMLEncode(strParam3) %>"><input type="hidden" name="qorVARIABLE8" value="<%= Server.HTMLEncode(strParam8) %>"><% 
end if
 %>
</form></body></html>