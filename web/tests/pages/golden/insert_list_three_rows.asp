<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>売上&lt;登録&gt;</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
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
 Dim nInsNum
Dim varSrcName
Dim varData
set QORWEB = Server.CreateObject("QorWeb.Command")
 QORWEB.DBKind = 1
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
<% if Err.number = 0 then %>
<%
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
%>
<%
On Error Resume Next
QORWEB.CommandType = 1 
Err.Clear()
For i = 1 To 3 
if 1 < i then
	QORWEB.AddRecord()
end if
varSrcName = "N""0" + CStr(i-1)
varData = Request.Form(varSrcName)
QORWEB.Value(0) = varData
varSrcName = "N1" + CStr(i-1)
varData = Request.Form(varSrcName)
QORWEB.Value(1) = varData
varSrcName = "N2" + CStr(i-1)
varData = Request.Form(varSrcName)
QORWEB.Value(2) = varData
Next %>
<% nInsNum = QORWEB.SubmitChanges() %>
<% If Err.number <> 0 then %>
<p>エラーが発生しました。</p>
<% Response.Write( Server.HTMLEncode(Err.description) ) %>
<% QORWEB.RollbackTrans() %>
<% 
else
 %>
<% QORWEB.CommitTrans() %>
<% Response.Write( CStr(nInsNum) ) %>
件のレコードを挿入しました。
<% 
end if
 %>
<% QORWEB.Close() %>
<% set QORWEB = nothing %>
<% 
else
 %>
<p>エラーが発生しました。</p>
<% Response.Write( Server.HTMLEncode(Err.description) ) %>
<% QORWEB.RollbackTrans() %>
<% 
end if
 %>
</body></html>