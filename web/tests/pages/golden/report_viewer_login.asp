<%
Dim scriptname
Dim abspath
Dim srffile
Dim csvfile
scriptname = Request.ServerVariables( "SCRIPT_NAME" )
abspath = "http://" + Request.ServerVariables( "SERVER_NAME" ) + Left( scriptname, InStrRev( scriptname, "/" ) )
srffile = abspath + "sales.srf"
csvfile = abspath + "salesCsvOut.asp"
Dim qorDataSource
Dim qorUser
Dim strParam3
Dim strParam8
if Request.ServerVariables("REQUEST_METHOD") ="POST" then
qorDataSource = Request.Form("qorDATABASE")
qorUser = Request.Form("qorUSERNAME")
strParam3 = Request.Form("qorVARIABLE3")
strParam8 = Request.Form("qorVARIABLE8")

else

qorDataSource = Request.QueryString("qorDATABASE")
qorUser = Request.QueryString("qorUSERNAME")
strParam3 = Request.QueryString("qorVARIABLE3")
strParam8 = Request.QueryString("qorVARIABLE8")

end if

csvfile = csvfile + "?qorDATABASE=" + Server.URLEncode(qorDataSource) + "&qorUSERNAME=" + Server.URLEncode(qorUser) + "&qorVARIABLE3=" + Server.URLEncode(strParam3) + "&qorVARIABLE8=" + Server.URLEncode(strParam8)

%>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<title>売上</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#000000" vlink="#000000">
		<object id="SorelX" height="100%" width="100%" viewastext classid="CLSID:5B8C1F3A-2E4D-4C7B-9A61-0D3E7F2B9C41">
	</object>
	<script language="vbscript">
		call SorelX.open("<%=srffile%>")
		call SorelX.setData("<%=csvfile%>")
		call SorelX.PrintReport( 1 )
	</script>
		</body>
</html>