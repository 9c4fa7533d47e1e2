<%@ Page aspcompat="true" Language="VB" %>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>売上&lt;登録&gt;</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
<% On Error Resume Next %>
<%
dim QORWEB
 Dim hr
 Dim dim_qorPageTop
 Dim dim_qorRecNum
 Dim dim_qorNoOfPage
 Dim dim_qorPageEnd
 Dim dimPageNum
 Dim dimMod
 Dim ColNum
 Dim CurCol
 Dim qorDataSource
 Dim qorUser
 Dim qorPass
 Dim strConnection
 Dim arrayFieldRecord
 Dim arrayOldRecord
 Dim arrayNewRecord
 Dim nModified
Dim qorDB4SQLServer
QORWEB = Server.CreateObject("QorWeb.Command")
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
QORWEB.CommandVisibleOnly = false
%>
<% if Request.ServerVariables("REQUEST_METHOD") ="POST" then %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "tiger" %>
<% qorDB4SQLServer = "" %>
<% 
else
 %>
<% qorDataSource = "orcl" %>
<% qorUser = "scott" %>
<% qorPass = "tiger" %>
<% qorDB4SQLServer = "" %>
<% 
end if
 %>
<% On Error Resume Next %>
<%
strConnection = "Server=" + qorDataSource + ";UserID=" + qorUser + ";Password=" + qorPass +";Database=" + qorDB4SQLServer
Err.Clear()
hr = QORWEB.Open( strConnection, qorUser, qorPass )
%>
<% if Err.Number <> 0 then 
 Response.Write( Server.HTMLEncode(Err.description) )
 QORWEB.RollbackTrans()
 else %> 
<%
Dim strParam4
if Request.ServerVariables("REQUEST_METHOD") ="POST" then
strParam4 = Request.Form("qorVARIABLE4")
hr = QORWEB.SetVariableItem( 4, strParam4 )
 dim_qorPageTop = CLng(Request.Form("qorPAGETOP"))

else

strParam4 = Request.QueryString("qorVARIABLE4")
hr = QORWEB.SetVariableItem( 4, strParam4 )
	dim_qorPageTop = CLng(Request.QueryString("qorPAGETOP"))

end if

QORWEB.CommandVisibleOnly = true
QORWEB.CommandType = 2 
QORWEB.UseConditionHistory = 1
 QORWEB.FetchOptions = 1
QORWEB.Execute()
if QORWEB.RecordCount = 1 then
arrayFieldRecord = Array(0, 1, 2)
arrayNewRecord = Array(Request.Form("N""0"), Request.Form("N1"), Request.Form("N2"))
arrayOldRecord = Array(Request.Form("N""0Origin"), Request.Form("N1Origin"), Request.Form("N2Origin"))
if QORWEB.IsModifiedRecord(arrayFieldRecord, arrayOldRecord) = 0 then
QORWEB.DeleteRecord
if Err.Number = 0 then
nModified = QORWEB.SubmitChanges()
if Err.Number = 0 then QORWEB.CommitTrans()
if Err.Number = 0 then
Response.Write( "処理が正常に終了しました。" )

else

Response.Write( Server.HTMLEncode(Err.description) )
QORWEB.RollbackTrans()

end if


else

Response.Write( Server.HTMLEncode(Err.description) )
QORWEB.RollbackTrans()

end if


else

Response.Write( "レコードが更新されているため処理を行うことができません。" )

end if

elseif QORWEB.RecordCount = 0 then
Response.Write( "検索結果がありません。" )

else

Response.Write( "複数レコードの同時更新は行えません。" )

end if

QORWEB.Close()
QORWEB = Nothing

end if

%>
</body></html>