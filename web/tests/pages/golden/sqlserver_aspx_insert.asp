<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>売上一覧</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
<script id="clientEventHandlersJS" language="javascript">
<!--
function qorRESULTFORM_onsubmit() {
	if( window.confirm("レコードの挿入を行います。よろしいですか？")){
		document.qorRESULTFORM.submit();
	}
}
//-->
</script>
<form method="POST" action="listInsert.asp" id="qorRESULTFORM" name="qorRESULTFORM" onsubmit="qorRESULTFORM_onsubmit();return(false);">
<% On Error Resume Next %>
<%@ Page aspcompat="true" Language="VB" %>
<%
Dim dim_qorPageTop
Dim dim_qorNoOfPage
Dim dim_qorRecNum
dim QORWEB2
dim strConnection
dim qorDataSource
dim qorUser
dim qorPass
dim i
dim hr
Dim qorDB4SQLServer
%>
<table border="0" cellspacing="0" cellpadding="0" bordercolor="#000000">
<tr>
<th>コード</th><th>名前</th><th>備考&lt;&amp;&gt;</th></tr>
<tr>
<td><input class="td" type="text" name="CODE0" value="A&quot;1" size="10"></td><td><input class="td" type="text" name="NAME0" value="" size="20"></td><td><input class="td" type="text" name="NOTE0" value="" size="80"></td></tr>
<tr>
<td><input class="td" type="text" name="CODE1" value="A&quot;1" size="10"></td><td><input class="td" type="text" name="NAME1" value="" size="20"></td><td><input class="td" type="text" name="NOTE1" value="" size="80"></td></tr>
<tr>
<td><input class="td" type="text" name="CODE2" value="A&quot;1" size="10"></td><td><input class="td" type="text" name="NAME2" value="" size="20"></td><td><input class="td" type="text" name="NOTE2" value="" size="80"></td></tr>
</table>
<p><input class="inputbutton" type="submit" name="qorEXEC" value="実行" id="qorEXEC"><input class="inputbutton" type="reset" name="qorRESET" value="リセット"></p>
<input type="hidden" name="Query" value="0"><input type="hidden" name="qorPAGETOP" value="<%= dim_qorPageTop %>"><input type="hidden" name="qorNOOFPAGE" value="<%= dim_qorNoOfPage %>"><input type="hidden" name="qorTOTALREC" value="<%= dim_qorRecNum %>"></form></body></html>