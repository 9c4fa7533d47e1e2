<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="shift_jis">
<link rel=stylesheet href=jquery.mobile.min.css><script src=jquery-1.12.4.min.js ></script><script src=jquery.mobile.min.js ></script><script>$.mobile.ajaxEnabled = false;</script>
<title>品目&lt;一覧&gt;</title>
</head>
<body>
<form method="POST" action="itemsInsertConfirm.asp" id="qorRESULTFORM" name="qorRESULTFORM">
<div data-role="page" data-theme="b"><div data-role="header" data-theme="b"><h1>品目&lt;一覧&gt;</h1>
</div>
<div data-role="content"><div data-role="fieldcontain">
<label for="code" class="select">
区分</label>
<select id="code" name="code">
<option selected value="A">甲</option>
<option value="B">乙</option>
</select>
</div>
<div data-role="fieldcontain">
<label >名前&quot;&lt;&gt;</label>
<input type="text" name="name" value="" size="6"></div>
<div data-role="fieldcontain">
<label >日付</label>
<input type="date" name="day" value="" size="6"></div>
<input type="submit" data-inline="true" value = "実行"  />
<input type="reset" data-inline="true" value="リセット" />
</div><div data-role="footer" data-theme="b"></div>
</div></form></body>
</html>
