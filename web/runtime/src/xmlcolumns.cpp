// Reading XML column lists into a command: entries in document order, each
// column appended after all others and then given its setting row and its
// conditions.
#include "xmlcolumns.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/tableinfo.h"
#include "text/encoding.h"
#include "xml/dom.h"

namespace web::runtime {

namespace {

constexpr std::string_view kEntry = "COLUMNINFO";
constexpr std::string_view kSetting = "SETTING";
constexpr std::string_view kCondition = "CONDITION";

template <class I>
ComPtr<I> ModelAs(IDispatch* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// The value of the first child element of that name: the text of its first
// child. Absent when there is no such element, it is empty, or its first
// child is not text (an element, a comment).
std::optional<std::string> Value(const xml::Node& parent, std::string_view name) {
    for (const xml::Node& child : parent.Children()) {
        if (child.Type() != xml::NodeType::Element || child.Name() != name) continue;
        const std::vector<xml::Node> inside = child.Children();
        if (inside.empty()) return std::nullopt;
        const xml::NodeType type = inside.front().Type();
        if (type != xml::NodeType::Text && type != xml::NodeType::CData) return std::nullopt;
        return inside.front().Text();
    }
    return std::nullopt;
}

// Whether the first child element of that name is there and has no content.
bool EmptyElement(const xml::Node& parent, std::string_view name) {
    for (const xml::Node& child : parent.Children()) {
        if (child.Type() == xml::NodeType::Element && child.Name() == name) {
            return child.Children().empty();
        }
    }
    return false;
}

// A decimal integer from the start of a text: blanks skipped, a sign, digits
// up to the first other character; 0 without digits. Held in 32 bits.
LONG Number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<LONG>(value);
}

SHORT Short(std::string_view text) {
    return static_cast<SHORT>(static_cast<std::uint16_t>(Number(text)));
}

LONG Flag(std::string_view text) {
    return text == "true" ? 1 : 0;
}

// Applies the value of a child element when it is present.
template <class F>
void With(const xml::Node& parent, std::string_view name, F&& apply) {
    if (std::optional<std::string> v = Value(parent, name)) apply(*v);
}

// One SETTING element; false when the column has no setting object.
bool ReadColumnSetting(const xml::Node& element, IColumnInfo* column) {
    ComPtr<IDispatch> d;
    column->GetSetting(d.put());
    ComPtr<IColumnSetting> s = ModelAs<IColumnSetting>(d.get());
    if (!s) return false;
    With(element, "AndOr", [&](const std::string& v) { s->put_AndOr(Short(v)); });
    With(element, "Sort", [&](const std::string& v) { s->put_Sort(Short(v)); });
    With(element, "ArithmeticOperator", [&](const std::string& v) { s->put_Operator(Short(v)); });
    // The column named as the operand wins over a parameter given beside it.
    With(element, "ArithmeticParam", [&](const std::string& v) { s->put_OperatorParam(BSTR(v)); });
    With(element, "ArithmeticColumn", [&](const std::string& v) { s->put_OperatorParam(BSTR(v)); });
    With(element, "ReferColumn", [&](const std::string& v) { s->put_Reference(Flag(v)); });
    With(element, "Function", [&](const std::string& v) { s->put_Function(Short(v)); });
    With(element, "Distinct", [&](const std::string& v) { s->put_Distinct(Flag(v)); });
    With(element, "Group", [&](const std::string& v) { s->put_Group(Flag(v)); });
    With(element, "GroupItem", [&](const std::string& v) { s->put_GroupItem(BSTR(v)); });
    With(element, "GroupFunction", [&](const std::string& v) { s->put_GroupFunction(Short(v)); });
    With(element, "GroupCompareOperator",
         [&](const std::string& v) { s->put_GroupOperator(Short(v)); });
    With(element, "GroupCompareParam",
         [&](const std::string& v) { s->put_GroupOperatorParam(BSTR(v)); });
    With(element, "Parenthesis1", [&](const std::string& v) { s->put_Parenthesis1(Short(v)); });
    With(element, "Parenthesis2", [&](const std::string& v) { s->put_Parenthesis2(Short(v)); });
    With(element, "NotPickupData",
         [&](const std::string& v) { column->put_Display(v == "true" ? 0 : 1); });
    return true;
}

// The stored operator of an expression code: the comparisons 0 to 5 keep
// their numeric codes on number columns; everything else takes the text
// form, six further on.
SHORT OperatorOf(LONG code, DATA_TYPE type) {
    if (code >= 0 && code <= 5 && type == TYPE_NUM) return static_cast<SHORT>(code);
    return static_cast<SHORT>(static_cast<std::uint16_t>(code + 6));
}

// One CONDITIONn element: rewrites the condition at index, or appends a new
// one when the column has fewer.
void ReadColumnCondition(LONG index, DATA_TYPE type, const xml::Node& element,
                         IColumnInfo* column) {
    LONG existing = 0;
    column->GetConditionNum(&existing);
    ComPtr<IColumnCondition> condition;
    const bool fresh = index >= existing;
    if (fresh) {
        CoCreateInstance(CLSID_ColumnCondition, &condition);
    } else {
        ComPtr<IDispatch> d;
        column->GetCondition(index, d.put());
        condition = ModelAs<IColumnCondition>(d.get());
    }
    if (!condition) return;
    With(element, "AndOr", [&](const std::string& v) { condition->put_AndOr(Short(v)); });
    With(element, "Expression",
         [&](const std::string& v) { condition->put_Operator(OperatorOf(Number(v), type)); });
    condition->put_OperatorParam(BSTR(Value(element, "ConditionValue").value_or("")));
    With(element, "Variable", [&](const std::string& v) { condition->put_Variable(Flag(v)); });
    With(element, "Parenthesis1",
         [&](const std::string& v) { condition->put_Parenthesis1(Short(v)); });
    With(element, "Parenthesis2",
         [&](const std::string& v) { condition->put_Parenthesis2(Short(v)); });
    if (fresh) {
        LONG at = -1;
        column->AddCondition(condition.get(), &at);
    }
}

void ReadColumnInfo(const xml::Node& entry, ICommandInfo* command) {
    const std::optional<std::string> tableName = Value(entry, "TABLENAME");
    if (!tableName) return;
    const std::optional<std::string> columnName = Value(entry, "COLUMNNAME");
    if (!columnName) return;
    // A database without owners (SQLite) keeps its tables under the empty
    // owner, which only an empty SCHEMA element can name.
    std::optional<std::string> schema = Value(entry, "SCHEMA");
    if (!schema && EmptyElement(entry, "SCHEMA")) schema.emplace();
    if (!schema) return;
    const std::optional<std::string> dataType = Value(entry, "DATA_TYPE");
    if (!dataType) return;
    const auto type = static_cast<DATA_TYPE>(Short(*dataType));
    DB_KIND db = DB_NONE;
    RDB_KIND rdb = RDB_NONE;
    command->get_DBKind(&db);
    command->get_RDBKind(&rdb);
    // NEC A-VX keeps its tables under a nameless owner.
    if (db == DB_NEC && rdb == RDB_AVX) schema->clear();

    ComPtr<IDispatch> d;
    command->GetTableFromAlias(BSTR(*schema), BSTR(*tableName), d.put());
    ComPtr<ITableInfo> table = ModelAs<ITableInfo>(d.get());
    if (!table) return;
    table->GetColumnFromAlias(BSTR(*columnName), d.put());
    ComPtr<IColumnInfo> source = ModelAs<IColumnInfo>(d.get());
    if (!source) return;
    LONG end = 0;
    command->GetColumnNum(0, &end);
    LONG at = -1;
    command->AddColumn(end, source.get(), 1, &at);
    if (at < 0) return;
    command->GetColumn(at, 0, d.put());
    ComPtr<IColumnInfo> column = ModelAs<IColumnInfo>(d.get());
    if (!column) return;
    if (std::optional<std::string> item = Value(entry, "ITEMNAME"); item && *item != *columnName) {
        column->put_ColumnItem(BSTR(*item));
    }
    for (const xml::Node& child : entry.Children()) {
        if (child.Type() != xml::NodeType::Element) continue;
        const std::string name = child.Name();
        if (name == kSetting) {
            if (!ReadColumnSetting(child, column.get())) return;
        } else if (name.starts_with(kCondition)) {
            // Conditions are numbered from 1; a lower or missing number
            // names no condition position.
            const LONG n = Number(std::string_view(name).substr(kCondition.size()));
            if (n < 1) continue;
            ReadColumnCondition(n - 1, type, child, column.get());
        }
    }
}

}  // namespace

LONG XML2Columns(std::string_view text, ICommandInfo* command) {
    if (!command) return -1;
    xml::Document doc;
    xml::ParseError error;
    // Text as the page holds it is UTF-8 and its declaration names the
    // encoding of bytes it no longer has; anything else is the bytes of a
    // file, read in the encoding it declares.
    const bool loaded = IsValidUtf8(text) ? doc.LoadXml(text, &error) : doc.LoadBytes(text, &error);
    if (!loaded) return error.errorCode < 0 ? static_cast<LONG>(error.errorCode) : -1;
    const xml::Node root = doc.DocumentElement();
    if (!root) return -1;
    LONG count = 0;
    for (const xml::Node& child : root.Children()) {
        if (child.Type() != xml::NodeType::Element || child.Name() != kEntry) continue;
        ReadColumnInfo(child, command);
        ++count;
    }
    return count;
}

}  // namespace web::runtime
