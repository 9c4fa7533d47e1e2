<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="shift_jis">
<link rel=stylesheet href=jquery.mobile.min.css><script src=jquery-1.12.4.min.js ></script><script src=jquery.mobile.min.js ></script><script>$.mobile.ajaxEnabled = false;</script>
<title>品目&lt;一覧&gt;</title>
</head>
<body>
<form method="POST" action="itemsInsert.asp" id="qorRESULTFORM" name="qorRESULTFORM">
<div data-role="page" data-theme="b"><div data-role="header" data-theme="b"><h1>品目&lt;一覧&gt;</h1>
</div>
<div data-role="content"><h3>以下の内容で登録します。</h3>
<div data-role="fieldcontain">
<label for="code" class="select">
区分</label>
<input type="text" name="code" readonly="readonly" value="<%= Server.HTMLEncode(Request.Form("code")) %>" size="6"></div>
<div data-role="fieldcontain">
<label >名前&quot;&lt;&gt;</label>
<input type="text" name="name" readonly="readonly" value="<%= Server.HTMLEncode(Request.Form("name")) %>" size="6"></div>
<div data-role="fieldcontain">
<label >日付</label>
<input type="date" name="day" readonly="readonly" value="<%= Server.HTMLEncode(Request.Form("day")) %>" size="6"></div>
<input type="submit" data-inline="true" value = "実行"  />
<input type="reset" data-inline="true" value="リセット" />
</div><div data-role="footer" data-theme="b"></div>
</div></form></body>
</html>
