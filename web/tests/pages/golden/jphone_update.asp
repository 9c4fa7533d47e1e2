<html><head><meta http-equiv="Content-Type" content="text/html; charset=shift_jis"><title>売上&lt;登録&gt;</title></head><body bgcolor="#ffffff" text="#000000" link="#0000ff"><% On Error Resume Next %>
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
set QORWEB = Server.CreateObject("QorWeb.Command")
QORWEB.CommandFile = Server.MapPath( "."+ "\" + "sales.kqf" )
QORWEB.CommandName = "売上"
QORWEB.CommandVisibleOnly = false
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
 QORWEB.RollbackTrans()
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

QORWEB.CommandVisibleOnly = true
QORWEB.CommandType = 3 
QORWEB.UseConditionHistory = 1
 QORWEB.FetchOptions = 1
QORWEB.Execute()
if QORWEB.RecordCount = 1 then
arrayFieldRecord = Array(0, 1, 2)
arrayNewRecord = Array(Request.QueryString("N""0"), Request.QueryString("N1"), Request.QueryString("N2"))
arrayOldRecord = Array(Request.QueryString("N""0Origin"), Request.QueryString("N1Origin"), Request.QueryString("N2Origin"))
if QORWEB.IsModifiedRecord(arrayFieldRecord, arrayOldRecord) = 0 then
hr = QORWEB.UpdateRecord( arrayFieldRecord, arrayNewRecord )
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
set QORWEB = Nothing

end if

%>
</body></html>