// INSERT, UPDATE and DELETE statements that write the edits of a result set
// back to the one table it comes from, and the test whether a command's result
// can be edited at all.
//
// No value reaches a statement unchecked: a value between quotes has every
// quote doubled, and a value written bare is a numeric literal. A value that
// cannot be written so refuses the statement: the builder answers the bare
// head ("INSERT INTO", "UPDATE", "DELETE FROM"), which the database rejects,
// so that nothing is changed by a statement that says something else than
// the user entered.
#include <optional>
#include <string>
#include <vector>

#include "command/commandinfo.h"
#include "command/conditions.h"
#include "command/select.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/sqlquote.h"
#include "core/vantordata.h"

namespace {

constexpr std::string_view kInsertHead = "INSERT INTO";
constexpr std::string_view kUpdateHead = "UPDATE";
constexpr std::string_view kDeleteHead = "DELETE FROM";

// Optional sign, digits with an optional fraction (or a fraction alone), an
// optional exponent: what every database takes as a number.
bool IsNumericLiteral(std::string_view v) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        return i - start;
    };
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < v.size() && v[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == v.size();
}

// Every run of single quotes is of even length: the text stays inside the
// quotes of one literal.
bool HasDoubledQuotes(std::string_view v) {
    std::size_t i = 0;
    while ((i = v.find('\'', i)) != std::string_view::npos) {
        std::size_t run = v.find_first_not_of('\'', i);
        if (run == std::string_view::npos) run = v.size();
        if ((run - i) % 2 != 0) return false;
        i = run;
    }
    return true;
}

bool IsMarkerKind(DB_KIND kind) {
    return kind == DB_FUJITSU || kind == DB_DB2 || kind == DB_ODBC;
}

// The result set seen column by column.
class ResultSet {
  public:
    explicit ResultSet(IDispatch* disp) {
        if (disp) disp->QueryInterface(IQueryData::kIid, q_.put_void());
        if (q_) q_->GetColumnNum(&columns_);
        if (columns_ < 0) columns_ = 0;
    }
    explicit operator bool() const { return q_ != nullptr; }
    IQueryData* operator->() const { return q_.get(); }
    LONG Columns() const { return columns_; }

    std::string Name(LONG i) const {
        BSTR name;
        q_->GetColumnName(i, &name);
        return name.str();
    }
    DATA_TYPE Type(LONG i) const {
        DATA_TYPE type = TYPE_UNKNOWN;
        q_->GetColumnDataType(i, &type);
        return type;
    }
    bool IsKey(LONG i) const {
        LONG key = 0, ok = 0;
        q_->GetColumnUpdateKey(i, &key, &ok);
        return ok && key;
    }
    bool IsLarge(LONG i) const {
        VARIANT_BOOL large = 0;
        q_->IsLargeObject(i, &large);
        return large != 0;
    }
    bool ColumnModified(LONG i) const {
        LONG modified = 0;
        q_->IsColumnModified(i, &modified);
        return modified != 0;
    }
    bool RecordColumnModified(LONG record, LONG i) const {
        LONG modified = 0;
        q_->IsRecordColumnModified(record, i, &modified);
        return modified != 0;
    }
    LONG Current() const {
        LONG record = -1;
        q_->get_CurrentRecord(&record);
        return record;
    }
    RECORD_KIND Kind(LONG record) const {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        q_->GetRecordKind(record, &kind, &ok);
        return ok ? kind : RECORD_NORMAL;
    }
    // A record's value, its single quotes doubled by the result set.
    BSTR Value(LONG record, LONG i) const {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR value;
        q_->GetRecordColumnIndex2(record, i, &kind, &value);
        return value;
    }

  private:
    ComPtr<IQueryData> q_;
    LONG columns_ = 0;
};

// A value between quotes ("N'" opening where national) or, for a number,
// bare; nullopt when it cannot be written safely. The value's own quotes are
// already doubled.
std::optional<std::string> Literal(std::string_view value, DATA_TYPE type, bool national) {
    if (type == TYPE_NUM) {
        if (!IsNumericLiteral(value)) return std::nullopt;
        return std::string(value);
    }
    if (!HasDoubledQuotes(value)) return std::nullopt;
    std::string text = national ? "N'" : "'";
    text += value;
    text += '\'';
    return text;
}

BSTR Head(std::string_view head) {
    return BSTR(head);
}

}  // namespace

// -- helpers --

std::string CCommandInfo::DmlTableText(const BSTR& owner, const BSTR& table) {
    BSTR name = table;
    ComPtr<IDispatch> found = FindTable(owner, table);
    if (ComPtr<ITableInfo> t = found.As<ITableInfo>()) t->get_TableOrgName(&name);
    std::string text;
    QualifiedTableName(text, owner.view(), name.view());
    return text;
}

bool CCommandInfo::DmlItemTable(BSTR* owner, BSTR* table) {
    IColumnInfo* item = m_Columns.Peek(0);
    if (!item) return false;
    item->get_OwnerName(owner);
    item->get_TableName(table);
    return true;
}

bool CCommandInfo::AppendKeyCondition(std::string& sql, std::string_view name,
                                      std::string_view value, DATA_TYPE type) {
    AppendQuoted(sql, name);
    if (value.empty()) {
        sql += " IS NULL";
        return true;
    }
    std::optional<std::string> literal = Literal(value, type, false);
    if (!literal) return false;
    sql += '=';
    sql += *literal;
    return true;
}

std::vector<std::string> CCommandInfo::TidySetWiseTokens(std::vector<std::string> tokens) {
    // Empty pairs of parentheses go, nested ones too, in one pass: a stored
    // count of parentheses can run into the tens of thousands.
    std::vector<std::string> tidy;
    tidy.reserve(tokens.size());
    for (std::string& t : tokens) {
        if (t.empty()) continue;
        if (t == ")" && !tidy.empty() && tidy.back() == "(") {
            tidy.pop_back();
            continue;
        }
        tidy.push_back(std::move(t));
    }
    tokens = std::move(tidy);
    auto connector = [](const std::string& t) {
        return t == sqlgen::AndOrTexts[0] || t == sqlgen::AndOrTexts[1];
    };
    std::vector<std::string> out;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& t = tokens[i];
        if (t == "(" && i + 1 < n && tokens[i + 1] == ")") {
            ++i;
            continue;
        }
        if (connector(t)) {
            if (i + 2 < n && tokens[i + 1] == "(" && tokens[i + 2] == ")") continue;
            if (i + 1 == n) break;
            if (i + 2 == n && connector(tokens[i + 1])) continue;
        }
        out.push_back(t);
    }
    return out;
}

std::optional<std::string> CCommandInfo::SetWiseConditions() {
    std::vector<std::string> tokens;
    const TableAliasMap noAliases(m_UnionCounter);
    LONG variableCount = 0;
    m_ConditionCheck = 0;
    BSTR owner, table;
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        ComPtr<IColumnInfo> item = m_Columns.GetAt(i);
        if (!item) continue;
        BSTR name;
        item->get_ColumnName(&name);
        item->get_OwnerName(&owner);
        item->get_TableName(&table);
        std::string text;
        AppendQuoted(text, name.view());
        // The conditions take the values the last query took.
        std::vector<BSTR> entered = m_VariableItems;
        m_VariableItems = m_SavedVariableItems;
        BuildColumnCondition(item.get(), text, !tokens.empty(), true, noAliases, variableCount,
                             tokens, false);
        m_VariableItems = std::move(entered);
    }
    if (m_ConditionCheck == conditions::kCheckVariableValue) return std::nullopt;
    AppendAliasConditions(owner.str(), table.str(), "", tokens);
    std::string where;
    for (const std::string& t : TidySetWiseTokens(std::move(tokens))) where += t;
    return where;
}

// -- members --

HRESULT CCommandInfo::CanUpdate(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (m_CommandKind == ZAN_COM_USER_WORK) return S_OK;
    if (m_CommandKind != ZAN_COM_AUTO) {
        // User SQL, and kinds of no meaning here: the command model cannot
        // tell which rows such a statement reads.
        *pnRet = -6;
        return S_OK;
    }
    // A join group of two or more entries joins tables: such rows cannot be
    // written back to one table. Without one, every item is examined, also
    // when empty or single-entry groups are left over.
    for (const auto& group : m_JoinGroups) {
        if (group && group->size() > 1) {
            *pnRet = -1;
            return S_OK;
        }
    }
    for (IColumnInfo* item : m_Columns) {
        if (!item) continue;
        ComPtr<IDispatch> settingDisp;
        item->GetSetting(settingDisp.put());
        if (ComPtr<IColumnSetting> setting = settingDisp.As<IColumnSetting>()) {
            SHORT op = 0, function = 0;
            LONG group = 0;
            setting->get_Operator(&op);
            setting->get_Function(&function);
            setting->get_Group(&group);
            if (op != 0)
                *pnRet = -2;
            else if (function != 0)
                *pnRet = -3;
            else if (group != 0)
                *pnRet = -4;
            if (*pnRet) return S_OK;
        }
        if (ReferencesAnotherTable(item)) {
            *pnRet = -5;
            return S_OK;
        }
    }
    for (IColumnInfo* item : m_Columns) {
        if (!item) continue;
        BSTR owner;
        item->get_OwnerName(&owner);
        if (VarBstrCmp(owner, m_CommandOwnerName, 0, 0) == VARCMP_EQ) {
            *pnRet = -1;
            return S_OK;
        }
    }
    return S_OK;
}

bool CCommandInfo::ReferencesAnotherTable(IColumnInfo* item) {
    BSTR itemOwner, itemTable;
    item->get_OwnerName(&itemOwner);
    item->get_TableName(&itemTable);
    LONG count = 0;
    item->GetConditionNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> condDisp;
        item->GetCondition(i, condDisp.put());
        ComPtr<IColumnCondition> cond = condDisp.As<IColumnCondition>();
        if (!cond) continue;
        LONG reference = 0;
        cond->get_Reference(&reference);
        if (!reference) continue;
        BSTR param;
        cond->get_OperatorParam(&param);
        DoubleSqlQuotes(param);
        // "owner.table.column", or ".table.column" without an owner.
        std::string_view text = param.view();
        std::size_t dot = text.find('.');
        BSTR owner, table;
        if (dot == 0) {
            std::string_view rest = text.substr(1);
            table = BSTR(rest.substr(0, rest.find('.')));
        } else {
            owner = BSTR(text.substr(0, dot));
            if (dot != std::string_view::npos) {
                std::string_view rest = text.substr(dot + 1);
                table = BSTR(rest.substr(0, rest.find('.')));
            }
        }
        // Only a column of the item's own table can be compared while the
        // rows of that one table are written.
        if (VarBstrCmp(owner, itemOwner, 0, 0) != VARCMP_EQ ||
            VarBstrCmp(table, itemTable, 0, 0) != VARCMP_EQ) {
            return true;
        }
    }
    return false;
}

HRESULT CCommandInfo::GetInsertSQL(SHORT nFlag, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = BSTR("");
    if (m_CommandKind == ZAN_COM_USER_WORK) {
        *pbstrSQL = m_UserSQL;
        return S_OK;
    }
    ResultSet rs(pDispatch);
    if (!rs) return S_OK;
    const LONG n = rs.Columns();
    if (n == 0) {
        *pbstrSQL = Head(kInsertHead);
        return S_OK;
    }
    BSTR owner, table;
    rs->GetOwnerName(0, &owner);
    rs->GetTableName(0, &table);
    std::string sql = "INSERT INTO ";
    sql += DmlTableText(owner, table);
    sql += '(';
    bool large = false;
    for (LONG i = 0; i < n; ++i) {
        if (i) sql += ',';
        AppendQuoted(sql, rs.Name(i));
        if (m_DBKind == DB_ODBC && rs.IsLarge(i)) large = true;
    }
    sql += ") ";
    if (nFlag == 2) {
        const LONG record = rs.Current();
        if (!(rs.Kind(record) & RECORD_INSERT)) {
            *pbstrSQL = Head(kInsertHead);
            return S_OK;
        }
        sql += "\r\n VALUES(";
        for (LONG i = 0; i < n; ++i) {
            if (i) sql += ',';
            BSTR value = rs.Value(record, i);
            if (value.empty()) {
                sql += "NULL";
                continue;
            }
            DATA_TYPE type = rs.Type(i);
            std::optional<std::string> literal =
                Literal(value.view(), type, UseNationalLiteral(type));
            if (!literal) {
                *pbstrSQL = Head(kInsertHead);
                return S_OK;
            }
            sql += *literal;
        }
        sql += ')';
    } else {
        sql += " VALUES(";
        if (nFlag != 10 && IsMarkerKind(m_DBKind) && !large) {
            for (LONG i = 0; i < n; ++i) sql += i ? ",?" : "?";
            sql += ')';
        }
    }
    *pbstrSQL = BSTR(std::move(sql));
    return S_OK;
}

HRESULT CCommandInfo::GetDeleteSQL(SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = BSTR();
    if (m_CommandKind == ZAN_COM_USER_WORK) {
        *pbstrSQL = m_UserSQL;
        return S_OK;
    }
    BSTR owner, table;
    if (!DmlItemTable(&owner, &table)) {
        *pbstrSQL = Head(kDeleteHead);
        return S_OK;
    }
    std::string sql = "DELETE FROM ";
    sql += DmlTableText(owner, table);
    sql += nMode == 2 ? "\r\n " : " ";

    if (nFlag == 1) {
        std::optional<std::string> where = SetWiseConditions();
        if (!where) {
            *pbstrSQL = Head(kDeleteHead);
            return S_OK;
        }
        if (!where->empty()) {
            sql += "WHERE ";
            sql += *where;
        }
        *pbstrSQL = BSTR(std::move(sql));
        return S_OK;
    }
    ResultSet rs(pDispatch);
    if (nFlag != 0 || !rs) {
        *pbstrSQL = BSTR(std::move(sql));
        return S_OK;
    }
    std::vector<LONG> keys;
    for (LONG i = 0; i < rs.Columns(); ++i) {
        if (rs.IsKey(i)) keys.push_back(i);
    }
    // Without a key no statement can name the rows to delete.
    if (keys.empty()) {
        *pbstrSQL = Head(kDeleteHead);
        return S_OK;
    }
    sql += "WHERE ";
    auto keyConditions = [&](LONG record) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            BSTR value = rs.Value(record, keys[k]);
            if (!AppendKeyCondition(sql, rs.Name(keys[k]), value.view(), rs.Type(keys[k]))) {
                return false;
            }
        }
        return true;
    };
    if (nMode == 2) {
        if (!keyConditions(rs.Current())) {
            *pbstrSQL = Head(kDeleteHead);
            return S_OK;
        }
    } else if (!IsMarkerKind(m_DBKind) || (m_DBKind == DB_ODBC && rs.IsLarge(-1)) || nMode == 10) {
        LONG records = 0;
        rs->GetRecordNum(&records);
        bool first = true;
        for (LONG r = 0; r < records; ++r) {
            if (!(rs.Kind(r) & RECORD_DELETE)) continue;
            if (!first) sql += " OR ";
            first = false;
            sql += '(';
            if (!keyConditions(r)) {
                *pbstrSQL = Head(kDeleteHead);
                return S_OK;
            }
            sql += ')';
        }
    } else {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            AppendQuoted(sql, rs.Name(keys[k]));
            sql += "=?";
        }
    }
    *pbstrSQL = BSTR(std::move(sql));
    return S_OK;
}

HRESULT CCommandInfo::GetUpdateSQL(SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = BSTR();
    if (m_CommandKind == ZAN_COM_USER_WORK) {
        *pbstrSQL = m_UserSQL;
        return S_OK;
    }
    BSTR owner, table;
    if (!DmlItemTable(&owner, &table)) {
        *pbstrSQL = Head(kUpdateHead);
        return S_OK;
    }
    std::string sql = "UPDATE ";
    sql += DmlTableText(owner, table);
    sql += nMode == 2 ? "\r\n " : " ";
    ResultSet rs(pDispatch);
    if (!rs) {
        *pbstrSQL = BSTR(std::move(sql));
        return S_OK;
    }
    const LONG n = rs.Columns();
    auto refuse = [&] {
        *pbstrSQL = Head(kUpdateHead);
        return S_OK;
    };

    if (nFlag != 0) {
        std::string set;
        for (LONG i = 0; i < n; ++i) {
            SHORT op = 0;
            BSTR value;
            LONG ok = 0;
            rs->GetColumnUpdateValue(i, &op, &value, &ok);
            if (!ok || op == 0) continue;
            if (op < 0 || op > 6) return refuse();
            if (!set.empty()) set += ", ";
            const std::string name = rs.Name(i);
            AppendQuoted(set, name);
            set += '=';
            if (op == 6) {
                set += sqlgen::UpdateOperatorTexts[6];
                continue;
            }
            // The entered value is plain text: its quotes are doubled here.
            DoubleSqlQuotes(value);
            const DATA_TYPE type = rs.Type(i);
            std::optional<std::string> literal = Literal(value.view(), type, false);
            if (!literal) return refuse();
            if (op == 1) {
                set += *literal;
                continue;
            }
            AppendQuoted(set, name);
            set += sqlgen::UpdateOperatorTexts[static_cast<std::size_t>(op)];
            // A signed number after an operator is bracketed, so that "-" and
            // "-" never meet as the start of a comment.
            if (type == TYPE_NUM && ((*literal)[0] == '-' || (*literal)[0] == '+')) {
                set += '(' + *literal + ')';
            } else {
                set += *literal;
            }
        }
        if (set.empty()) return S_OK;  // nothing to set: null
        std::optional<std::string> where = SetWiseConditions();
        if (!where) return refuse();
        sql += "SET ";
        sql += set;
        if (!where->empty()) {
            sql += nMode == 2 ? "\r\n  " : " ";
            sql += "WHERE ";
            sql += *where;
        }
        *pbstrSQL = BSTR(std::move(sql));
        return S_OK;
    }

    if (nMode == 2) {
        const LONG record = rs.Current();
        std::string set;
        std::vector<LONG> keys;
        for (LONG i = 0; i < n; ++i) {
            if (!rs.RecordColumnModified(record, i)) {
                if (rs.IsKey(i)) keys.push_back(i);
                continue;
            }
            if (!set.empty()) set += ',';
            AppendQuoted(set, rs.Name(i));
            set += '=';
            BSTR value = rs.Value(record, i);
            if (value.empty()) {
                set += "NULL";
                continue;
            }
            const DATA_TYPE type = rs.Type(i);
            std::optional<std::string> literal =
                Literal(value.view(), type, UseNationalLiteral(type));
            if (!literal) return refuse();
            set += *literal;
        }
        if (set.empty()) return S_OK;  // nothing changed: null
        // Without a key the statement would change every row of the table.
        if (keys.empty()) return refuse();
        sql += "SET ";
        sql += set;
        sql += "\r\n  WHERE ";
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k) sql += " AND ";
            BSTR value = rs.Value(record, keys[k]);
            if (!AppendKeyCondition(sql, rs.Name(keys[k]), value.view(), rs.Type(keys[k]))) {
                return refuse();
            }
        }
        *pbstrSQL = BSTR(std::move(sql));
        return S_OK;
    }

    sql += "SET ";
    if (nMode != 10 && IsMarkerKind(m_DBKind) && !(m_DBKind == DB_ODBC && rs.IsLarge(-1))) {
        std::string set, where;
        for (LONG i = 0; i < n; ++i) {
            if (rs.ColumnModified(i)) {
                if (!set.empty()) set += ',';
                AppendQuoted(set, rs.Name(i));
                set += "=?";
            } else if (rs.IsKey(i)) {
                if (!where.empty()) where += " AND ";
                AppendQuoted(where, rs.Name(i));
                where += "=?";
            }
        }
        if (set.empty()) return S_OK;  // nothing changed: null
        if (where.empty()) return refuse();
        sql += set;
        sql += " WHERE ";
        sql += where;
    }
    *pbstrSQL = BSTR(std::move(sql));
    return S_OK;
}
