<%@ page contentType="text/html; charset=Shift_JIS" %>
<% out.clear(); %>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=shift_jis">
<meta http-equiv="Content-Script-Type" content="text/javascript">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>社員一覧</title>
</head>
<body background="" text="#000000" bgcolor="#ffffff" link="#000000" vlink="#000000">
<script id="clientEventHandlersJS" language="javascript">
<!--
function qorRESULTFORM_onsubmit() {
	if( window.confirm("レコードの更新を行います。よろしいですか？")){
		document.qorRESULTFORM.submit();
	}
}
//-->
</script>
<%@ page import="vantor.qorweb.bean.data.*" %>
<%@ page import="vantor.qorweb.bean.job.*" %>
<%@ page import="vantor.qorweb.util.*" %>
<%@ page import="java.util.*" %>
<%@ page session="true" %>
<%@ page errorPage="error.jsp" %>
<jsp:useBean id="cnBean2" scope="session" class="vantor.qorweb.bean.data.ConnectInfo" />
<jsp:useBean id="cmdBean2" scope="session" class="vantor.qorweb.bean.data.CommandInfo" />
<jsp:useBean id="rsBean2" scope="session" class="vantor.qorweb.bean.data.ResultSetBean" />
<%
if( !cmdBean2.isRead() ){

	cnBean2.setDriver( "org.postgresql.Driver" );
	cnBean2.setUrl( "jdbc:postgresql://db/hr" );
	cnBean2.setUser( "scott" );
	cnBean2.setPassword( "ti\"ger" );

cmdBean2.setErrorPage( "hr/error.jsp" );
cmdBean2.SetOutputPage( "hr/emp.jsp" );
{
Item item0 = new Item();
item0.setSchemaName( "SCOTT" );
item0.setTableName( "EMP" );
item0.setItemName( "コード" );
item0.setName( "CODE" );
item0.setExplanation( "社員の番号" );
item0.setVisible( true );
item0.setDataType( Column.TYPE_NUM );
item0.setNullOk( false );
item0.setLength( 6 );
Setting setting0 = new Setting();
setting0.setAndor( 1 );
setting0.setDistinct( true );
setting0.setFunction( Setting.FUNC_COUNT );
setting0.setGroup( false );
setting0.setGroupFunction( 0 );
setting0.setGroupItem( "" );
setting0.setGroupOperator( 0 );
setting0.setGroupOperatorParam( "" );
setting0.setOperator( 0 );
setting0.setOperatorParam( "10" );
setting0.setParenthesis1( 0 );
setting0.setParenthesis2( 0 );
setting0.setReference( false );
setting0.setSort( Setting.SORT_ASC );
item0.setSetting( setting0 );

IndexInfo index0 = new IndexInfo();
index0.setName( "PK_EMP" );
index0.setQualifier( "SCOTT" );
index0.setUnique( "true" );

KeyInfo key0 = new KeyInfo();

SelectValue sv00 = new SelectValue();
sv00.setText( "一" );
sv00.setState( true );
sv00.setValue( "1" );

	item0.addSelectValue( sv00 );
SelectValue sv01 = new SelectValue();
sv01.setText( "二" );
sv01.setState( false );
sv01.setValue( "2" );

	item0.addSelectValue( sv01 );

cmdBean2.addItem( item0 );
}
{
Item item1 = new Item();
item1.setSchemaName( "SCOTT" );
item1.setTableName( "EMP" );
item1.setItemName( "氏名" );
item1.setName( "ENAME" );
item1.setExplanation( "" );
item1.setVisible( false );
item1.setDataType( Column.TYPE_DBCS );
item1.setNullOk( true );
item1.setLength( 20 );
cmdBean2.addItem( item1 );
}
{
Item item2 = new Item();
item2.setSchemaName( "SCOTT" );
item2.setTableName( "DEPT" );
item2.setItemName( "部署" );
item2.setName( "DNAME" );
item2.setExplanation( "" );
item2.setVisible( true );
item2.setDataType( Column.TYPE_SBCS );
item2.setNullOk( true );
item2.setLength( 14 );
cmdBean2.addItem( item2 );
}
{
Item item3 = new Item();
item3.setSchemaName( "SCOTT" );
item3.setTableName( "EMP" );
item3.setItemName( "給与" );
item3.setName( "SAL" );
item3.setExplanation( "" );
item3.setVisible( true );
item3.setDataType( Column.TYPE_NUM );
item3.setNullOk( true );
item3.setLength( 7 );
{
Condition cond30 = new Condition( item3 );
cond30.setAndor( 0 );
cond30.setConditionKind( 0 );
cond30.setOperator( Condition.OPERATOR_INEQUALITY3 );
cond30.setOperatorParam( "100" );
cond30.setParenthesis1( 0 );
cond30.setParenthesis2( 0 );
cond30.setReference( false );
cond30.setVariable( true );
cond30.setVariableID( 7 );
item3.addCondition( cond30 );
}
{
Condition cond31 = new Condition( item3 );
cond31.setAndor( 1 );
cond31.setConditionKind( 0 );
cond31.setOperator( Condition.OPERATOR_EQUAL_STR );
cond31.setOperatorParam( "[#上限]" );
cond31.setParenthesis1( 0 );
cond31.setParenthesis2( 0 );
cond31.setReference( false );
cond31.setVariable( true );
cond31.setVariableID( 9 );
SelectValue sv30 = new SelectValue();
sv30.setText( "千" );
sv30.setState( false );
sv30.setValue( "1000" );

	cond31.addSelectValue( sv30 );
SelectValue sv31 = new SelectValue();
sv31.setText( "万" );
sv31.setState( true );
sv31.setValue( "10000" );

	cond31.addSelectValue( sv31 );

item3.addCondition( cond31 );
}

SelectValue sv30 = new SelectValue();
sv30.setText( "百" );
sv30.setState( false );
sv30.setValue( "100" );

	item3.addSelectValue( sv30 );

cmdBean2.addItem( item3 );
}

	{
	Join join0 = new Join();
	Column column00 = cmdBean2.getColumn( "SCOTT", "EMP", "DEPTNO" );
	join0.addColumn( column00 );
	Column column01 = cmdBean2.getColumn( "SCOTT", "DEPT", "DEPTNO" );
	join0.addColumn( column01 );
	cmdBean2.addJoin( join0 );
	}


cmdBean2.setRead( true );
}
	if( request.getParameter( "qorCOND" ) != null ){
		cmdBean2.clearVariableConditions();
		Vector  valCond = cmdBean2.getVariableConditions();
		for( int c = 0; c < valCond.size(); c++ ){
			Condition cond = (Condition)valCond.get( c );
			StringBuffer  param = new StringBuffer();
			param.append( "qorVARIABLE" ).append( cond.getVariableID() );
			String  valValue = request.getParameter( param.toString() );
			cond.setValue( valValue == null ? "" : new String( valValue.getBytes( "8859_1" ) ) );
		}
	}
rsBean2.setViewCount( 10 );
rsBean2.setMaxRecord( 500 );

QorWebGenQueryJobBean   jobBean = new QorWebGenQueryJobBean( 2 );
jobBean.execute( request, response );		RecordSetBean reBean = new RecordSetBean();
		reBean.setColumnName( rsBean2.getColumnNames() );
		reBean.setColumnData( rsBean2.getRecord( 0 ) );
		session.setAttribute( "record", reBean );
%>
<form method="POST" action="<%= response.encodeURL( "qorweb" ) %>" id="qorRESULTFORM" name="qorRESULTFORM" onsubmit="qorRESULTFORM_onsubmit();return(false);">
<table border="0" cellspacing="0" cellpadding="0" bordercolor="#000000">
<tr>
<th>コード</th><td><input class="inputtext" type="text" name="qorVALUE0" value="<%= QorWebUtil.escapeHtml( rsBean2.getRecordColumnData( 0, 0 ) ) %>" size="10"></td></tr>
<tr>
<th>部署</th><td><input class="inputtext" type="text" name="qorVALUE1" value="<%= QorWebUtil.escapeHtml( rsBean2.getRecordColumnData( 0, 1 ) ) %>" size="10"></td></tr>
<tr>
<th>給与</th><td><input class="inputtext" type="text" name="qorVALUE2" value="<%= QorWebUtil.escapeHtml( rsBean2.getRecordColumnData( 0, 2 ) ) %>" size="10"></td></tr>
</table>
<p><input class="inputbutton" type="submit" name="qorEXEC" value="実行" id="qorEXEC"><input class="inputbutton" type="reset" name="qorRESET" value="リセット"></p>
<input type="hidden" name="qorNEXTPAGE" value="hr/detail.jsp"><input type="hidden" name="qorPAGETOP" value="3"></form></body></html>