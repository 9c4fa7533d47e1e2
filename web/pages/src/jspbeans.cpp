// The Java statements a JSP result page hands its command's whole definition
// to the JSP run time's beans with: connection data, every column with its
// setting, conditions, index, key and select values, the joins, the
// request's condition values, the record bean and the query job. Every
// document text written into a Java string literal is escaped for it.
#include "com/safearray.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "core/tableinfo.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/script.h"
#include "web/srccode.h"
#include "web/webstrings.h"

#include "commandopen.h"
#include "jsp.h"

namespace webpages {

using namespace web;

// Scans the columns in read order and returns the position of the first one whose id matches, or
// -1 when none does. ChildLink uses that position as the index into the run-time record array.
long JspCommand::IndexOfId(long id) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id) return static_cast<long>(i);
    }
    return -1;
}

// ---- reading the definition

namespace {

// Queries d for I's interface id. A null d, or an object that does not expose I, gives an empty
// pointer, so callers test the result to skip an entry instead of failing.
template <class I>
ComPtr<I> As(IDispatch* d) {
    ComPtr<I> out;
    if (d) d->QueryInterface(I::kIid, out.put_void());
    return out;
}

// Appends one select value to out. A dispatch without ISelectValue adds nothing and still reports
// success, and a failed getter also leaves out unchanged.
HRESULT ReadSelectValue(IDispatch* d, std::vector<JspSelectValue>* out) {
    ComPtr<ISelectValue> v = As<ISelectValue>(d);
    if (!v) return S_OK;
    JspSelectValue s;
    BSTR text, value;
    LONG state = 0;
    // A braced list evaluates its elements in order, so all three getters run before any result is
    // checked. The first failing HRESULT in list order is the one returned.
    for (HRESULT hr :
         {v->get_SelectText(&text), v->get_SelectValue(&value), v->get_SelectState(&state)}) {
        if (FAILED(hr)) return hr;
    }
    // The fields are set only after every getter succeeded, so a failed read never leaves a
    // half-filled entry in the vector.
    s.text = text.str();
    s.value = value.str();
    s.state = state != 0;
    out->push_back(std::move(s));
    return S_OK;
}

// Reads all fourteen fields of a column setting with the same all-getters-then-check pattern. out
// is written only once every call succeeded, and the LONG flags become bools by testing for
// non-zero.
HRESULT ReadSetting(IColumnSetting* s, JspSetting* out) {
    SHORT andOr = 0, sort = 0, p1 = 0, p2 = 0, op = 0, function = 0, groupFunction = 0,
          groupOperator = 0;
    LONG reference = 0, distinct = 0, group = 0;
    BSTR opParam, groupItem, groupOpParam;
    for (HRESULT hr :
         {s->get_AndOr(&andOr), s->get_Sort(&sort), s->get_Parenthesis1(&p1),
          s->get_Parenthesis2(&p2), s->get_Operator(&op), s->get_OperatorParam(&opParam),
          s->get_Reference(&reference), s->get_Function(&function), s->get_Distinct(&distinct),
          s->get_Group(&group), s->get_GroupItem(&groupItem), s->get_GroupFunction(&groupFunction),
          s->get_GroupOperator(&groupOperator), s->get_GroupOperatorParam(&groupOpParam)}) {
        if (FAILED(hr)) return hr;
    }
    out->andOr = andOr;
    out->sort = sort;
    out->parenthesis1 = p1;
    out->parenthesis2 = p2;
    out->op = op;
    out->operatorParam = opParam.str();
    out->reference = reference != 0;
    out->function = function;
    out->distinct = distinct != 0;
    out->group = group != 0;
    out->groupItem = groupItem.str();
    out->groupFunction = groupFunction;
    out->groupOperator = groupOperator;
    out->groupOperatorParam = groupOpParam.str();
    return S_OK;
}

// Reads a condition line and then its select values. The value count comes from the same batch of
// getters, and each value is then fetched by position from 0 to count - 1. A failure while reading
// values returns with the scalar fields and any earlier values already in out.
HRESULT ReadCondition(IColumnCondition* c, JspCondition* out) {
    SHORT andOr = 0, p1 = 0, p2 = 0, op = 0;
    LONG reference = 0, variable = 0, values = 0;
    ULONG variableId = 0;
    CONDITION_KIND kind{};
    BSTR opParam;
    for (HRESULT hr :
         {c->get_AndOr(&andOr), c->get_Parenthesis1(&p1), c->get_Parenthesis2(&p2),
          c->get_Operator(&op), c->get_OperatorParam(&opParam), c->get_Reference(&reference),
          c->get_Variable(&variable), c->get_VariableID(&variableId), c->get_ConditionKind(&kind),
          c->GetSelectValueNum(&values)}) {
        if (FAILED(hr)) return hr;
    }
    out->andOr = andOr;
    out->parenthesis1 = p1;
    out->parenthesis2 = p2;
    out->op = op;
    out->operatorParam = opParam.str();
    out->reference = reference != 0;
    out->variable = variable != 0;
    // VariableID is unsigned in the interface and the condition kind is an enum; both are stored
    // as long so they can be written as plain numbers.
    out->variableId = static_cast<long>(variableId);
    out->conditionKind = static_cast<long>(kind);
    for (LONG k = 0; k < values; ++k) {
        ComPtr<IDispatch> d;
        HRESULT hr = c->GetSelectValue(k, d.put());
        if (FAILED(hr)) return hr;
        if (FAILED(hr = ReadSelectValue(d.get(), &out->selectValues))) return hr;
    }
    return S_OK;
}

// Fills one column in this order: scalar fields, the optional setting, the condition lines, the
// optional index, whether a key exists, and the column's own select values. The index, key and
// setting come back as dispatch pointers and count only when they expose the expected interface.
HRESULT ReadColumn(IColumnInfo* info, JspColumn* out) {
    ULONG id = 0;
    BSTR owner, table, explanation, name, item;
    LONG display = 0, length = 0, conditions = 0, values = 0;
    SHORT scale = 0, nullOk = 0;
    DATA_TYPE type{};
    ComPtr<IDispatch> index, key, setting;
    for (HRESULT hr :
         {info->get_ID(&id), info->get_OwnerName(&owner), info->get_TableName(&table),
          info->get_Explanation(&explanation), info->get_ColumnName(&name),
          info->get_ColumnItem(&item), info->get_Display(&display), info->get_DataType(&type),
          info->get_Length(&length), info->get_Scale(&scale), info->get_Null(&nullOk),
          info->get_Index(index.put()), info->get_Key(key.put()), info->GetSetting(setting.put()),
          info->GetConditionNum(&conditions), info->GetSelectValueNum(&values)}) {
        if (FAILED(hr)) return hr;
    }
    out->id = static_cast<long>(id);
    out->owner = owner.str();
    out->table = table.str();
    out->explanation = explanation.str();
    out->name = name.str();
    out->item = item.str();
    out->visible = display != 0;
    out->dataType = static_cast<long>(type);
    out->length = length;
    out->scale = scale;
    out->nullOk = nullOk != 0;
    HRESULT hr = S_OK;
    if (ComPtr<IColumnSetting> s = As<IColumnSetting>(setting.get())) {
        // The setting is engaged before it is read. A failed ReadSetting therefore returns with an
        // engaged, default-valued setting in out.
        out->setting.emplace();
        if (FAILED(hr = ReadSetting(s.get(), &*out->setting))) return hr;
    }
    for (LONG c = 0; c < conditions; ++c) {
        ComPtr<IDispatch> d;
        if (FAILED(hr = info->GetCondition(c, d.put()))) return hr;
        // A null condition line is left out, as the statements leave it.
        ComPtr<IColumnCondition> condition = As<IColumnCondition>(d.get());
        if (!condition) continue;
        JspCondition read;
        if (FAILED(hr = ReadCondition(condition.get(), &read))) return hr;
        out->conditions.push_back(std::move(read));
    }
    // Without IIndexInfo the index stays empty, and MakeJspItems writes no index statements for
    // the column.
    if (ComPtr<IIndexInfo> i = As<IIndexInfo>(index.get())) {
        BSTR indexName, qualifier;
        LONG unique = 0;
        for (HRESULT step :
             {i->get_Name(&indexName), i->get_Qualifier(&qualifier), i->get_Unique(&unique)}) {
            if (FAILED(step)) return step;
        }
        out->index = JspIndex{indexName.str(), qualifier.str(), unique != 0};
    }
    // Only the key's presence is kept, because MakeJspKeyInfo needs nothing but the column
    // position.
    out->hasKey = static_cast<bool>(As<IKeyInfo>(key.get()));
    for (LONG k = 0; k < values; ++k) {
        ComPtr<IDispatch> d;
        if (FAILED(hr = info->GetSelectValue(k, d.put()))) return hr;
        if (FAILED(hr = ReadSelectValue(d.get(), &out->selectValues))) return hr;
    }
    return S_OK;
}

// Reads the joins as a list of groups, each a list of member columns. For every member, the table
// number from GetJoinInfo is turned into a table object to get its owner and name. A table without
// ITableInfo leaves owner and table empty but keeps the member, so positions inside a group stay
// as read.
HRESULT ReadJoins(ICommandInfo* info, JspCommand* out) {
    LONG groups = 0;
    HRESULT hr = info->GetJoinKindNum(&groups);
    if (FAILED(hr)) return hr;
    for (LONG j = 0; j < groups; ++j) {
        LONG count = 0;
        if (FAILED(hr = info->GetJoinNum(j, &count))) return hr;
        std::vector<JspJoinColumn> group;
        for (LONG m = 0; m < count; ++m) {
            LONG tableNo = 0, columnNo = 0;
            BSTR column;
            DATA_TYPE type{};
            if (FAILED(hr = info->GetJoinInfo(j, m, &tableNo, &columnNo, &column, &type))) {
                return hr;
            }
            ComPtr<IDispatch> d;
            // The table number arrives as LONG but the lookup takes SHORT, so it is narrowed here.
            if (FAILED(hr = info->GetTableFromIndex(static_cast<SHORT>(tableNo), d.put()))) {
                return hr;
            }
            JspJoinColumn c;
            c.column = column.str();
            if (ComPtr<ITableInfo> table = As<ITableInfo>(d.get())) {
                BSTR owner, name;
                if (FAILED(hr = table->get_OwnerName(&owner))) return hr;
                if (FAILED(hr = table->get_TableName(&name))) return hr;
                c.owner = owner.str();
                c.table = name.str();
            }
            group.push_back(std::move(c));
        }
        out->joins.push_back(std::move(group));
    }
    return S_OK;
}

}  // namespace

// Opens the page's command and reads what the JSP statements need. The SQL text is read whenever
// the command info is available. Columns, joins and the variable check are read only for a command
// that is not user SQL; for user SQL, MakeJspBeanInit and MakeJspVariableConditions use none of
// them.
HRESULT ReadJspCommandByCommand(const PageSpec& page, JspCommand* out) {
    ComPtr<ICommand> command;
    HRESULT hr = OpenCommand(page, &command, false);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL userSql = 0;
    if (FAILED(hr = command->IsUserGenerate(&userSql))) return hr;
    out->userSql = userSql != 0;
    ComPtr<IDispatch> made;
    if (FAILED(hr = command->GetCommandInfo(made.put()))) return hr;
    ComPtr<ICommandInfo> info = As<ICommandInfo>(made.get());
    if (info) {
        BSTR sql;
        if (FAILED(hr = info->get_UserSQL(&sql))) return hr;
        out->sql = sql.str();
    }
    if (!out->userSql) {
        LONG count = 0;
        if (FAILED(hr = command->get_ColumnCount(&count))) return hr;
        const BSTR name(page.commandName);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> d;
            if (FAILED(hr = command->GetColumnInfoPtr(name, i, d.put()))) return hr;
            JspColumn column;
            if (ComPtr<IColumnInfo> c = As<IColumnInfo>(d.get())) {
                if (FAILED(hr = ReadColumn(c.get(), &column))) return hr;
            }
            // A column without IColumnInfo is still pushed as a default JspColumn. This keeps
            // vector position i equal to the command's column i, so the generated item indices
            // stay aligned.
            out->columns.push_back(std::move(column));
        }
        if (info && FAILED(hr = ReadJoins(info.get(), out))) return hr;
        VARIANT variables;
        if (FAILED(hr = command->OpenVariable(BSTR(page.commandFile), name, &variables))) {
            return hr;
        }
        // Condition variables count as present only for a two-dimensional SAFEARRAY whose second
        // dimension has an upper bound of 0 or more. An empty dimension with lower bound 0 reports
        // -1, which gives false.
        LONG upper = -1;
        out->hasVariables = (variables.vt & VT_ARRAY) && variables.parray &&
                            SafeArrayGetDim(variables.parray) == 2 &&
                            SUCCEEDED(SafeArrayGetUBound(variables.parray, 2, &upper)) &&
                            upper >= 0;
    }
    return S_OK;
}

// Reads the definition once through jspReader_ and caches it in jsp_; later calls return the
// cached copy. A missing reader counts as E_FAIL. A failure is reported through Fail and is not
// cached, so a later call reads again.
const JspCommand* CPageGen::JspDefinition() {
    if (jsp_) return &*jsp_;
    JspCommand read;
    const HRESULT hr = jspReader_ ? jspReader_(page_, &read) : E_FAIL;
    if (FAILED(hr)) {
        Fail(hr, "コマンドを読み込めません: " + page_.commandName);
        return nullptr;
    }
    jsp_ = std::move(read);
    return &*jsp_;
}

// ---- the statements

namespace {

// Every document text placed inside a Java string literal in the templates goes through this
// escape.
std::string JavaLiteral(std::string_view text) {
    return EscapeJavaString(text);
}

// Joins two indices into one name suffix with no separator, so Pair(2, 3) gives "23".
std::string Pair(long first, long second) {
    return FormatPrintf("%d%d", {first, second});
}

}  // namespace

// Builds statements for the connection values the page does not prompt for, plus the date format
// when one is set.
std::string CPageGen::MakeJspConnectInfo() const {
    return jsp::ConnectionStatements(page_);
}

// Fills the bean setup template: the connection statements, the error and output page addresses as
// Java literals, and, for a command that is not user SQL, the column and join statements. A null
// command is treated as not user SQL, and the item and join builders then return empty text.
std::string CPageGen::MakeJspBeanInit(const JspCommand* command) {
    CSrcCode code;
    code.Load(kIdrJspBeanInit, WebModule());
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    const bool userSql = command && command->userSql;
    code.Replace("{{ConnectInfo}}", MakeJspConnectInfo());
    code.Replace("{{ErrorPage}}", JavaLiteral(MakeUrlInFolder(ctx_.jspPath, "error.jsp")));
    code.Replace("{{OutputPage}}", JavaLiteral(MakeUrlInFolder(ctx_.jspPath, page_.fileName)));
    code.Replace("{{ColumnInfo}}", userSql ? std::string() : MakeJspItems(command));
    code.Replace("{{JoinInfo}}", userSql ? std::string() : MakeJspJoins(command));
    return code.GetCode();
}

// Writes one column template per read column. i is the column's position, not its id, and every
// name in the column's statements is built from it. Each select value block is followed by the
// statement that adds sv<i><k> to item<i>.
std::string CPageGen::MakeJspItems(const JspCommand* command) const {
    if (!command) return {};
    std::string out;
    for (std::size_t at = 0; at < command->columns.size(); ++at) {
        const JspColumn& c = command->columns[at];
        const long i = static_cast<long>(at);
        std::string setting, conditions, index, key, values;
        // A column without a setting, conditions, index, key or select values leaves the matching
        // placeholder empty.
        if (c.setting) MakeJspSetting(*c.setting, i, setting);
        for (std::size_t k = 0; k < c.conditions.size(); ++k) {
            MakeJspCondition(c.conditions[k], i, static_cast<long>(k), conditions);
        }
        if (c.index) MakeJspIndexInfo(*c.index, i, index);
        if (c.hasKey) MakeJspKeyInfo(i, key);
        for (std::size_t k = 0; k < c.selectValues.size(); ++k) {
            MakeJspSelectValue(c.selectValues[k], i, static_cast<long>(k), values);
            values += FormatPrintf("\titem%d.addSelectValue( sv%s );\r\n",
                                   {i, Pair(i, static_cast<long>(k))});
        }
        CSrcCode code;
        code.Load(kIdrJspColumn, WebModule());
        code.ReplaceNumber("{{CommandID}}", page_.commandId);
        code.ReplaceNumber("{{Index}}", i);
        code.Replace("{{Visible}}", MakeBoolText(c.visible));
        code.Replace("{{DataType}}", MakeJspDataTypeConstant(c.dataType, "Column"));
        code.Replace("{{NullOk}}", MakeBoolText(c.nullOk));
        // The bean's setLength takes the column's length.
        code.ReplaceNumber("{{Length}}", c.length);
        code.Replace("{{ColumnSetting}}", setting);
        code.Replace("{{ColumnCondition}}", conditions);
        code.Replace("{{IndexInfo}}", index);
        code.Replace("{{KeyInfo}}", key);
        code.Replace("{{SelectValue}}", values);
        code.Replace("{{SchemaName}}", JavaLiteral(c.owner));
        code.Replace("{{TableName}}", JavaLiteral(c.table));
        code.Replace("{{ItemName}}", JavaLiteral(c.item));
        code.Replace("{{Name}}", JavaLiteral(c.name));
        code.Replace("{{Explanation}}", JavaLiteral(c.explanation));
        out += code.GetCode();
    }
    return out;
}

// Fills the setting template for the column at position index. Numeric fields go in as plain
// numbers, the function and sort go in through their constant names, and the three text parameters
// go in as escaped Java literals.
void CPageGen::MakeJspSetting(const JspSetting& s, long index, std::string& out) const {
    CSrcCode code;
    code.Load(kIdrJspSetting, WebModule());
    code.ReplaceNumber("{{Index}}", index);
    code.ReplaceNumber("{{Andor}}", s.andOr);
    code.Replace("{{Distinct}}", MakeBoolText(s.distinct));
    code.Replace("{{Function}}", MakeJspFunctionConstant(s.function, "Setting"));
    code.Replace("{{Group}}", MakeBoolText(s.group));
    code.ReplaceNumber("{{GroupFunction}}", s.groupFunction);
    code.ReplaceNumber("{{GroupOperator}}", s.groupOperator);
    code.ReplaceNumber("{{Operator}}", s.op);
    code.ReplaceNumber("{{Parenthesis1}}", s.parenthesis1);
    code.ReplaceNumber("{{Parenthesis2}}", s.parenthesis2);
    code.Replace("{{Reference}}", MakeBoolText(s.reference));
    code.Replace("{{Sort}}", MakeJspSortConstant(s.sort, "Setting"));
    code.Replace("{{GroupItem}}", JavaLiteral(s.groupItem));
    code.Replace("{{GroupOperatorParam}}", JavaLiteral(s.groupOperatorParam));
    code.Replace("{{OperatorParam}}", JavaLiteral(s.operatorParam));
    out += code.GetCode();
}

// Builds a condition line's statements. The condition is named cond<index><conditionIndex> and its
// select values sv<index><k>, each added to the condition right after its own block. {{ItemIndex}}
// carries the column position alone.
void CPageGen::MakeJspCondition(const JspCondition& c, long index, long conditionIndex,
                                std::string& out) const {
    std::string values;
    for (std::size_t k = 0; k < c.selectValues.size(); ++k) {
        MakeJspSelectValue(c.selectValues[k], index, static_cast<long>(k), values);
        values += FormatPrintf("\tcond%s.addSelectValue( sv%s );\r\n",
                               {Pair(index, conditionIndex), Pair(index, static_cast<long>(k))});
    }
    CSrcCode code;
    code.Load(kIdrJspCondition, WebModule());
    code.ReplaceNumber("{{ItemIndex}}", index);
    code.Replace("{{Index}}", Pair(index, conditionIndex));
    code.ReplaceNumber("{{Andor}}", c.andOr);
    code.ReplaceNumber("{{ConditionKind}}", c.conditionKind);
    code.Replace("{{Operator}}", MakeJspOperatorConstant(c.op, "Condition"));
    code.ReplaceNumber("{{Parenthesis1}}", c.parenthesis1);
    code.ReplaceNumber("{{Parenthesis2}}", c.parenthesis2);
    code.Replace("{{Reference}}", MakeBoolText(c.reference));
    code.Replace("{{Variable}}", MakeBoolText(c.variable));
    code.ReplaceNumber("{{VariableID}}", c.variableId);
    code.Replace("{{SelectValue}}", values);
    code.Replace("{{OperatorParam}}", JavaLiteral(c.operatorParam));
    out += code.GetCode();
}

// Builds one select value block, named by Pair(first, second): first is the column position and
// second is the value's position in its list.
void CPageGen::MakeJspSelectValue(const JspSelectValue& v, long first, long second,
                                  std::string& out) const {
    CSrcCode code;
    code.Load(kIdrJspSelectValue, WebModule());
    code.Replace("{{Index}}", Pair(first, second));
    code.Replace("{{State}}", MakeBoolText(v.state));
    code.Replace("{{Text}}", JavaLiteral(v.text));
    code.Replace("{{Value}}", JavaLiteral(v.value));
    out += code.GetCode();
}

// Builds index statements for the column at position column, with the unique flag as boolean text
// and both names as Java literals.
void CPageGen::MakeJspIndexInfo(const JspIndex& index, long column, std::string& out) const {
    CSrcCode code;
    code.Load(kIdrJspIndex, WebModule());
    code.ReplaceNumber("{{Index}}", column);
    code.Replace("{{Unique}}", MakeBoolText(index.unique));
    code.Replace("{{Name}}", JavaLiteral(index.name));
    code.Replace("{{Qualifier}}", JavaLiteral(index.qualifier));
    out += code.GetCode();
}

// The key template needs only the column position.
void CPageGen::MakeJspKeyInfo(long column, std::string& out) const {
    CSrcCode code;
    code.Load(kIdrJspKey, WebModule());
    code.ReplaceNumber("{{Index}}", column);
    out += code.GetCode();
}

std::string CPageGen::MakeJspJoins(const JspCommand* command) const {
    if (!command) return {};
    std::string out;
    const long n = page_.commandId;
    for (std::size_t at = 0; at < command->joins.size(); ++at) {
        const long j = static_cast<long>(at);
        // Each group in a block of its own: the names join the group's and
        // the column's indices without a separator (group 1's eleventh
        // column and group 11's first are both column110).
        out += "\t{\r\n";
        // Join names use the group index alone, so they stay distinct across groups.
        out += FormatPrintf("\tJoin join%d = new Join();\r\n", {j});
        const std::vector<JspJoinColumn>& group = command->joins[at];
        for (std::size_t k = 0; k < group.size(); ++k) {
            const long m = static_cast<long>(k);
            // Each member is looked up on cmdBean<n> by owner, table and column name at run time,
            // then added to its group's join. The join itself is added to the command only after
            // all its members.
            out += FormatPrintf(
                "\tColumn column%s = cmdBean%d.getColumn( \"%s\", \"%s\", \"%s\" );\r\n",
                {Pair(j, m), n, JavaLiteral(group[k].owner), JavaLiteral(group[k].table),
                 JavaLiteral(group[k].column)});
            out += FormatPrintf("\tjoin%d.addColumn( column%s );\r\n", {j, Pair(j, m)});
        }
        out += FormatPrintf("\tcmdBean%d.addJoin( join%d );\r\n", {n, j});
        out += "\t}\r\n";
    }
    return out;
}

// Writes the variable condition template only when a definition was read, the command is not user
// SQL, and ReadJspCommandByCommand found a non-empty variable array.
std::string CPageGen::MakeJspVariableConditions(const JspCommand* command) const {
    if (!command || command->userSql || !command->hasVariables) return {};
    CSrcCode code;
    code.Load(kIdrJspVariableConditions, WebModule());
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    return code.GetCode();
}

// Builds the record bean statements, keyed only by the command id. GenerateJspResultPage adds them
// only for update commands.
std::string CPageGen::MakeJspRecordBean() const {
    CSrcCode code;
    code.Load(kIdrJspRecordBean, WebModule());
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    return code.GetCode();
}

std::string CPageGen::MakeJspQueryJob(const JspCommand* command) const {
    const bool userSql = command && command->userSql;
    // The HTML job template is the default. CSV, Excel (a TSV job) and XML outputs each pick their
    // own template, and every choice has a Sql variant used when the command is user SQL.
    UINT id = userSql ? kIdrJspJobSql : kIdrJspJob;
    switch (page_.outputType) {
        case kOutputCsv:
            id = userSql ? kIdrJspJobCsvSql : kIdrJspJobCsv;
            break;
        case kOutputExcel:
            id = userSql ? kIdrJspJobTsvSql : kIdrJspJobTsv;
            break;
        case kOutputXml:
            id = userSql ? kIdrJspJobXmlSql : kIdrJspJobXml;
            break;
        default:
            break;
    }
    CSrcCode code;
    code.Load(id, WebModule());
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    code.ReplaceNumber("{{ViewCount}}", NumOfPage());
    code.ReplaceNumber("{{MaxRecord}}", MaxRecords());
    // CSV output gets a CSV kind constant from csvType; every other output gets a tab kind
    // constant from outputCharData.
    code.Replace("{{CsvType}}", page_.outputType == kOutputCsv
                                    ? MakeJspCsvKindConstant(page_.csvType)
                                    : MakeJspTabKindConstant(page_.outputCharData));
    code.Replace("{{ColumnName}}", MakeBoolText(page_.outputColumnName));
    code.Replace("{{XMLAttribute}}", MakeBoolText(page_.attribute != 0));
    // Without a definition, the SQL placeholder gets an empty literal.
    code.Replace("{{Sql}}", JavaLiteral(command ? command->sql : std::string()));
    return code.GetCode();
}

}  // namespace webpages
