<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>社員検索</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#0000ff" vlink="#800080">
<form method="POST" action="list.asp">
<h1>社員</h1><p>氏名&nbsp;を含む&nbsp;<input type="text" name="qorVARIABLE3" value="山&quot;田" size="20"></p><p>部署<select size="1" name="qorVARIABLE8">
<option selected value="S">営業</option>
<option value="D">開発</option>
</select>
</p><p><input class="inputbutton" type="submit" name="qorSUBMIT" value="検索"><input class="inputbutton" type="reset" name="qorRESET" value="リセット"></p><hr></form></body></html>