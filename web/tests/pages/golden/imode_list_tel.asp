<html><head><meta http-equiv="Content-Type" content="text/html; charset=shift_jis"><title>売上一覧</title></head><body bgcolor="#ffffff" text="#000000" link="#0000ff"><form method="POST" action="list.asp" id="qorRESULTFORM" name="qorRESULTFORM"><% On Error Resume Next %>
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
<% 
else
 %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "ti""ger" %>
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
	dim_qorNoOfPage = 5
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
<p>[ <%= dim_qorPageTop %> - <%= dim_qorPageEnd %> ] <%= dim_qorRecNum %> 件</p>
<% hr = QORWEB.Move( dim_qorPageTop - 1, 1 ) %>
<%
	ColumnItemArray = QORWEB.ColumnName(-1)
	For Each ColumnItem In ColumnItemArray
%>
<%= Server.HTMLEncode(ColumnItem) %>&nbsp;<% Next %>
<br><% For i = dim_qorPageTop To dim_qorPageEnd %>
<% 		j = 0
			ValueArray = QORWEB.Value(-1)
 %>
<% For Each Value In ValueArray %>
<% if Value <> "" then %>
<% if j=0 then %>
<a href="tel:<%= Server.URLEncode(ValueArray(1)) %>"><% 
end if
 %>
<%= Server.HTMLEncode(ValueArray(j)) %>
<% if j=0 then %></a><% end if %><% else %>&nbsp;<% end if %>
&nbsp;<% 	j = j + 1
			Next %>
<br><% hr = QORWEB.MoveNext() %>
<% NEXT %>
<% 
end if
 %>
<% QORWEB.Close() %>
<% set QORWEB = nothing %>
<br><% if dim_qorPageTop <> 1 then %>
<a href="list.asp?qorPAGETOP=<%= dim_qorPageTop - dim_qorNoOfPage %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>" accesskey="1">&#63879;[前のﾍﾟｰｼﾞ]</a><% 
end if
 %>
<% if dim_qorPageEnd <> dim_qorRecNum then %>
<a href="list.asp?qorPAGETOP=<%= dim_qorPageTop + dim_qorNoOfPage %>&qorVARIABLE3=<%= Server.URLEncode(strPARAM3) %>&qorVARIABLE8=<%= Server.URLEncode(strPARAM8) %>" accesskey="3">&#63881;[次のﾍﾟｰｼﾞ]</a><% 
end if
 %>
<br><input type="hidden" name="Query" value="0"><input type="hidden" name="qorPAGETOP" value="<%= dim_qorPageTop %>"><input type="hidden" name="qorNOOFPAGE" value="<%= dim_qorNoOfPage %>"><input type="hidden" name="qorTOTALREC" value="<%= dim_qorRecNum %>"><input type="hidden" name="qorVARIABLE3" value="<%= Server.HTMLEncode(strParam3) %>"><input type="hidden" name="qorVARIABLE8" value="<%= Server.HTMLEncode(strParam8) %>"><% 
end if
 %>
</form></body></html>