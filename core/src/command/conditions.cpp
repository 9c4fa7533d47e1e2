// The conditions of one setting item as WHERE tokens, the fixed conditions of
// the security policy, union statements and the condition history.
#include "command/conditions.h"

namespace conditions {

namespace {

std::size_t SkipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && t[i] == ' ') ++i;
    return i;
}

// Length of one literal at i: a signed number or a complete string literal
// (N prefix allowed, inner quotes doubled); 0 when there is none.
std::size_t LiteralLength(std::string_view t, std::size_t i) {
    std::size_t j = i;
    if (j < t.size() && (t[j] == 'N' || t[j] == 'n') && j + 1 < t.size() && t[j + 1] == '\'') ++j;
    if (j < t.size() && t[j] == '\'') {
        for (++j; j < t.size(); ++j) {
            if (t[j] != '\'') continue;
            if (j + 1 < t.size() && t[j + 1] == '\'') {
                ++j;  // a doubled quote inside the literal
                continue;
            }
            return j + 1 - i;
        }
        return 0;  // not closed
    }
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t n = NumberLength(t.substr(j));
    return n ? j + n - i : 0;
}

}  // namespace

bool IsBareLiteral(std::string_view value) {
    std::size_t i = SkipBlanks(value, 0);
    std::size_t n = LiteralLength(value, i);
    return n && SkipBlanks(value, i + n) == value.size();
}

bool IsInListOfLiterals(std::string_view value) {
    std::size_t i = 0;
    for (;;) {
        i = SkipBlanks(value, i);
        std::size_t n = LiteralLength(value, i);
        if (!n) return false;
        i = SkipBlanks(value, i + n);
        if (i == value.size()) return true;
        if (value[i] != ',') return false;
        ++i;
    }
}

std::string DoubledQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

}  // namespace conditions

#include <algorithm>

#include "command/select.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/sqlquote.h"
#include "core/vantordata.h"
#include "frame/children.h"

using namespace conditions;

namespace {

std::string Str(const BSTR& b) {
    return b.str();
}

std::string_view Connector(SHORT andOr) {
    // A stored value other than OR joins with AND, the narrower of the two.
    return andOr == 1 ? kOr : kAnd;
}

// Commands whose statement is being generated, and commands whose history is
// being cleared, on this thread: a command met again closes a cycle.
thread_local std::vector<const CCommandInfo*> g_generating;
thread_local std::vector<const CCommandInfo*> g_clearing;

class Visit {
  public:
    Visit(std::vector<const CCommandInfo*>& set, const CCommandInfo* c) : set_(set) {
        set_.push_back(c);
    }
    ~Visit() { set_.pop_back(); }
    static bool Active(const std::vector<const CCommandInfo*>& set, const CCommandInfo* c) {
        return std::find(set.begin(), set.end(), c) != set.end();
    }

  private:
    std::vector<const CCommandInfo*>& set_;
};

// The term written in place of a condition whose entered value was refused:
// it matches no row, so the statement never reads or changes more rows than
// the condition would have let through.
constexpr const char* kRefusedTerm = "1=0";

}  // namespace

// --- The conditions of one setting item ---

void CCommandInfo::BuildColumnCondition(IDispatch* column, const std::string& columnText,
                                        bool hasTokens, bool resolveReferences,
                                        const TableAliasMap& aliases, LONG& variableCount,
                                        std::vector<std::string>& tokens, bool markerForm) {
    ComPtr<IColumnInfo> info;
    if (!column || FAILED(column->QueryInterface(IColumnInfo::kIid, info.put_void())) || !info)
        return;
    ConditionColumn c;
    LONG n = 0;
    info->GetConditionNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        info->GetCondition(i, d.put());
        ComPtr<IColumnCondition> cond;
        if (d) d->QueryInterface(IColumnCondition::kIid, cond.put_void());
        if (cond) c.conditions.push_back(cond);
    }
    ComPtr<IDispatch> setting;
    info->GetSetting(setting.put());
    if (setting) setting->QueryInterface(IColumnSetting::kIid, c.setting.put_void());
    if (!c.conditions.empty()) {
        info->get_DataType(&c.dataType);
        BSTR owner, item;
        info->get_OwnerName(&owner);
        info->get_ColumnItem(&item);
        c.ownerName = Str(owner);
        c.columnItem = Str(item);
    }
    BuildConditionTokens(c, columnText, hasTokens, resolveReferences, aliases, variableCount,
                         tokens, markerForm);
}

void CCommandInfo::BuildConditionTokens(const ConditionColumn& column,
                                        const std::string& columnText, bool hasTokens,
                                        bool resolveReferences, const TableAliasMap& aliases,
                                        LONG& variableCount, std::vector<std::string>& tokens,
                                        bool markerForm) {
    const bool useDefault = UseDefaultValueOfData();
    const std::string& q = columnText;
    std::vector<std::string> local;
    int texts = 0;

    for (const ComPtr<IColumnCondition>& cond : column.conditions) {
        std::string m;
        cond->put_LastCondition(BSTR(""));
        SHORT code = 0;
        LONG variable = 0, reference = 0, subQueryAny = 0;
        CONDITION_KIND kind = CONDITION_NORMAL;
        BSTR param;
        cond->get_Operator(&code);
        cond->get_Variable(&variable);
        cond->get_OperatorParam(&param);
        cond->get_Reference(&reference);
        cond->get_ConditionKind(&kind);
        const std::string raw = Str(param);

        // The value as the model holds it: references rewritten, quotes
        // doubled (IN lists are written as they stand).
        std::string p = raw;
        if (reference && resolveReferences) {
            p = ResolveReferenceText(p, ShouldQualifyOwner(column.ownerName), aliases);
        } else if (code != 16 && code != 17) {
            p = DoubledQuotes(p);
        }
        if (variable) {
            while (static_cast<LONG>(m_VariableItems.size()) <= variableCount)
                m_VariableItems.emplace_back("");
        }

        std::string o;
        GetOperatorText(o, code);
        std::string v;
        bool produced = true;
        bool entered = false;
        if (kind == CONDITION_SUBQUERY && !raw.empty()) {
            // The sub-query is looked up by the command's name as written.
            std::string sql;
            if (GetCommandSQL(raw, sql)) {
                if (code != 16 && code != 17) {
                    cond->get_SubQueryAny(&subQueryAny);
                    v = subQueryAny ? " ANY" : " ALL";
                }
                v += "(" + sql + ")";
            } else {
                produced = false;
            }
        } else if (variable) {
            if (markerForm) {
                AppendVariableMarker(v, column.columnItem, o, p);
            } else {
                produced = GetVariableValueText(v, variableCount, p, useDefault, &entered);
                ++variableCount;
            }
        } else {
            v = Str(FormatParameter(BSTR(p)));
        }

        const bool quoted =
            (code >= 6 && code <= 11 && kind == CONDITION_NORMAL) || code == 12 || code == 13;
        if (produced && entered && !v.empty() && code != 14 && code != 15) {
            // An entered value is outside input: doubled inside quotes,
            // otherwise taken only when it is a literal of its place.
            bool accepted = true;
            if (quoted) {
                v = DoubledQuotes(v);
            } else if (code == 16 || code == 17) {
                accepted = IsInListOfLiterals(v);
            } else {
                accepted = IsBareLiteral(v);
            }
            if (!accepted) {
                m_ConditionCheck = kCheckVariableValue;
                m = kRefusedTerm;
                produced = false;
            }
        }

        if (produced) {
            if (code < 6) {
                if (!v.empty()) m = q + o + v;
            } else if (code <= 11) {
                if (!v.empty()) {
                    m = q + o;
                    if (kind == CONDITION_NORMAL) {
                        if (UseNationalLiteral(column.dataType)) {
                            m += " N'";
                        } else {
                            if (m_DBKind == DB_FUJITSU) {
                                if (column.dataType == TYPE_DATE)
                                    m += "DATE";
                                else if (column.dataType == TYPE_TIME)
                                    m += "TIME";
                                else if (column.dataType == TYPE_TIMESTAMP)
                                    m += "TIMESTAMP";
                            }
                            m += " '";
                        }
                    }
                    m += v;
                    if (kind == CONDITION_NORMAL) m += "'";
                }
            } else if (code <= 13) {
                if (!v.empty())
                    m = q + o + (UseNationalLiteral(column.dataType) ? " N'" : " '") + v + "'";
            } else if (code <= 15) {
                m = q + o;
            } else if (code <= 17) {
                if (!v.empty()) m = q + o + "(" + v + ")";
            } else if (!v.empty()) {
                m = q + v;  // an unknown operator: a bare comparison
            }
        }
        if (!m.empty()) ++texts;

        SHORT andOr = 0, open = 0, close = 0;
        cond->get_AndOr(&andOr);
        cond->get_Parenthesis1(&open);
        cond->get_Parenthesis2(&close);
        if (!local.empty() && !m.empty() && local.back() != "(")
            local.emplace_back(Connector(andOr));
        AppendParentheses(local, open, true);
        if (!m.empty()) local.push_back(m);
        AppendParentheses(local, close, false);
        cond->put_LastCondition(BSTR(m));
    }

    SHORT andOr = 0, open = 0, close = 0;
    if (column.setting) {
        column.setting->get_AndOr(&andOr);
        column.setting->get_Parenthesis1(&open);
        column.setting->get_Parenthesis2(&close);
    }
    if (hasTokens && !tokens.empty() && (!column.conditions.empty() || open != 0) &&
        tokens.back() != "(")
        tokens.emplace_back(Connector(andOr));
    AppendParentheses(tokens, open, true);
    if (!local.empty()) {
        const bool group = local.size() > 1 && texts > 1;
        if (group) tokens.emplace_back("(");
        tokens.insert(tokens.end(), local.begin(), local.end());
        if (group) tokens.emplace_back(")");
    }
    AppendParentheses(tokens, close, false);
}

bool CCommandInfo::BuildHavingTerm(std::string& out, IDispatch* setting, SHORT groupFunction,
                                   const std::string& item) {
    ComPtr<IColumnSetting> s;
    if (!setting || FAILED(setting->QueryInterface(IColumnSetting::kIid, s.put_void())) || !s)
        return false;
    std::string_view format = sqlgen::TextAt(sqlgen::GroupFunctionFormats, groupFunction);
    if (format.empty()) return false;
    out = sqlgen::FormatText(format, {item});
    SHORT op = 0;
    s->get_GroupOperator(&op);
    if (op != 0) {
        BSTR param;
        s->get_GroupOperatorParam(&param);
        out += sqlgen::TextAt(sqlgen::HavingOperatorTexts, op);
        out += Str(param);
    }
    return !out.empty();
}

bool CCommandInfo::AppendVariableMarker(std::string& out, const std::string& item,
                                        const std::string& op, const std::string& defaultText) {
    out += "[#" + item + op;
    std::string expanded = Str(FormatParameter(BSTR(defaultText)));
    if (!expanded.empty()) out += "[!" + expanded + "]";
    out += "]";
    return true;
}

bool CCommandInfo::GetVariableValueText(std::string& out, LONG ordinal,
                                        const std::string& defaultText, bool useDefault,
                                        bool* entered) {
    if (entered) *entered = false;
    if (ordinal < 0) return false;
    while (static_cast<LONG>(m_VariableItems.size()) <= ordinal) m_VariableItems.emplace_back("");
    const BSTR value = m_VariableItems[ordinal];
    m_SavedVariableItems.push_back(value);
    if (!value.empty()) {
        out = value.str();
        if (entered) *entered = true;
        return true;
    }
    if (!defaultText.empty() && useDefault) {
        out = Str(FormatParameter(BSTR(defaultText)));
        LONG ret = 0;
        SetVariableItemDisplay(VariableIDFromOrdinal(ordinal), BSTR(out), &ret);
        return true;
    }
    return false;
}

namespace {

// Calls f(condition) for every variable condition of the command, in
// Columns order and, within an item, in condition order, until f answers
// false.
template <class F>
void ForEachVariableCondition(const CComPtrArray<IColumnInfo>& columns, F&& f) {
    for (LONG i = 0; i < columns.GetSize(); ++i) {
        IColumnInfo* col = columns.Peek(i);
        if (!col) continue;
        LONG n = 0;
        col->GetConditionNum(&n);
        for (LONG j = 0; j < n; ++j) {
            ComPtr<IDispatch> d;
            col->GetCondition(j, d.put());
            ComPtr<IColumnCondition> cond;
            if (d) d->QueryInterface(IColumnCondition::kIid, cond.put_void());
            if (!cond) continue;
            LONG variable = 0;
            cond->get_Variable(&variable);
            if (variable != 1) continue;
            if (!f(cond.get())) return;
        }
    }
}

}  // namespace

LONG CCommandInfo::VariableIDFromOrdinal(LONG ordinal) {
    if (m_CommandKind == ZAN_COM_USER) return ordinal;
    LONG count = 0, found = -1;
    bool matched = false;
    ForEachVariableCondition(m_Columns, [&](IColumnCondition* cond) {
        if (count == ordinal) {
            ULONG id = 0;
            cond->get_VariableID(&id);
            found = static_cast<LONG>(id);
            matched = true;
            return false;
        }
        ++count;
        return true;
    });
    return matched ? found : count - 1;
}

LONG CCommandInfo::VariableOrdinalFromID(LONG id) {
    if (m_CommandKind == ZAN_COM_USER) return id;
    LONG count = 0;
    bool matched = false;
    ForEachVariableCondition(m_Columns, [&](IColumnCondition* cond) {
        ULONG vid = 0;
        cond->get_VariableID(&vid);
        if (static_cast<LONG>(vid) == id) {
            matched = true;
            return false;
        }
        ++count;
        return true;
    });
    return matched ? count : count - 1;
}

// --- Other commands and the data object ---

namespace {

ComPtr<ICommandFile> FileOf(IDispatch* d) {
    ComPtr<ICommandFile> file;
    if (d) d->QueryInterface(ICommandFile::kIid, file.put_void());
    return file;
}

ComPtr<IVantorData> DataOf(IDispatch* fileDispatch) {
    ComPtr<IVantorData> data;
    ComPtr<ICommandFile> file = FileOf(fileDispatch);
    if (!file) return data;
    ComPtr<IDispatch> d;
    file->get_VantorData(d.put());
    if (d) d->QueryInterface(IVantorData::kIid, data.put_void());
    return data;
}

// The file's GetCommand: the object of that name, null when there is none.
ComPtr<IDispatch> CommandObject(ICommandFile* file, const std::string& name) {
    ComPtr<IDispatch> d;
    if (file) file->GetCommand(BSTR(name), d.put());
    return d;
}

ComPtr<ICommandInfo> CommandOf(ICommandFile* file, const std::string& name) {
    ComPtr<ICommandInfo> cmd;
    if (ComPtr<IDispatch> d = CommandObject(file, name))
        d->QueryInterface(ICommandInfo::kIid, cmd.put_void());
    return cmd;
}

}  // namespace

bool CCommandInfo::UseDefaultValueOfData() {
    ComPtr<IVantorData> data = DataOf(m_CommandFilePtr.Get().get());
    if (!data) return true;
    LONG use = 1;
    data->get_UseDefaultValue(&use);
    return use != 0;
}

bool CCommandInfo::GetCommandSQL(const std::string& name, std::string& sql) {
    ComPtr<ICommandFile> file = FileOf(m_CommandFilePtr.Get().get());
    if (!file) return false;
    ComPtr<IDispatch> d = CommandObject(file.get(), name);
    if (!d) return true;  // no such command: an empty statement
    ComPtr<ICommandInfo> cmd;
    d->QueryInterface(ICommandInfo::kIid, cmd.put_void());
    if (!cmd) return false;
    BSTR text;
    cmd->GetSQL2(0, 0, m_CommandFilePtr.Get().get(), &text);
    sql = Str(text);
    return !sql.empty();
}

void CCommandInfo::AppendAliasConditions(const std::string& owner, const std::string& table,
                                         const std::string& prefix,
                                         std::vector<std::string>& tokens) {
    ComPtr<IVantorData> data = DataOf(m_CommandFilePtr.Get().get());
    if (!data) return;
    LONG count = 0;
    if (!table.empty()) data->GetAliasConditionNum(BSTR(owner), BSTR(table), &count);
    const std::string quote = Str(m_QuoteChar);
    for (LONG i = 0; i < count; ++i) {
        BSTR columnName, param;
        SHORT type = 0, andOr = 0, code = 0, open = 0, close = 0;
        LONG valid = 0;
        data->GetAliasConditionInfo(BSTR(owner), BSTR(table), i, &columnName, &type, &andOr, &code,
                                    &param, &open, &close, &valid);
        tokens.emplace_back(i == 0 ? kAnd : Connector(andOr));
        if (!valid) continue;
        const DATA_TYPE dataType = static_cast<DATA_TYPE>(type);
        const std::string v = Str(param);  // as the policy gives it
        std::string t(std::max<SHORT>(open, 0), '(');
        if (!prefix.empty()) t += prefix + ".";
        t += quote + Str(columnName) + quote + " ";
        if (code <= 5) {
            t += std::string(sqlgen::TextAt(sqlgen::ConditionOperatorTexts, code)) + " " + v;
        } else if (code <= 11) {
            t += sqlgen::TextAt(sqlgen::ConditionOperatorTexts, code - 6);
            if (UseNationalLiteral(dataType)) {
                t += "N'";
            } else {
                if (m_DBKind == DB_FUJITSU) {
                    if (dataType == TYPE_DATE)
                        t += "DATE";
                    else if (dataType == TYPE_TIME)
                        t += "TIME";
                    else if (dataType == TYPE_TIMESTAMP)
                        t += "TIMESTAMP";
                }
                t += "'";
            }
            t += v + "'";
        } else if (code <= 13) {
            if (code == 13) t += " NOT";
            t += UseNationalLiteral(dataType) ? " LIKE N'" : " LIKE '";
            t += v + "'";
        } else if (code == 14) {
            t += " IS NULL";
        } else if (code == 15) {
            t += " IS NOT NULL";
        } else {
            if (code == 17) t += " NOT ";
            t += " IN(" + v + " )";
        }
        t += std::string(std::max<SHORT>(close, 0), ')');
        tokens.push_back(std::move(t));
    }
}

// --- Members ---

HRESULT CCommandInfo::GetConditionHistory(BSTR* bstrCondition) {
    if (!bstrCondition) return E_POINTER;
    std::string all;
    for (const BSTR& entry : m_ConditionHistory) all += entry.str();
    *bstrCondition = BSTR(std::move(all));
    return S_OK;
}

HRESULT CCommandInfo::get_UseConditionHistory(LONG* pVal) {
    return frame::CopyOut(m_UseConditionHistory, pVal);
}

HRESULT CCommandInfo::put_UseConditionHistory(LONG newVal) {
    m_UseConditionHistory = newVal;
    return S_OK;
}

HRESULT CCommandInfo::ClearConditionHistory(IDispatch* pDispatch, LONG* pfRet) {
    m_ConditionHistory.clear();
    m_VariableDisplays.clear();
    ComPtr<ICommandFile> file = FileOf(pDispatch);
    if (file && !Visit::Active(g_clearing, this)) {
        // Commands used as sub-queries or tables are narrowed with this one;
        // a command met again on the way is already being cleared.
        Visit visit(g_clearing, this);
        auto clear = [&](const std::string& name) {
            if (ComPtr<ICommandInfo> other = CommandOf(file.get(), name)) {
                LONG ret = 0;
                other->ClearConditionHistory(pDispatch, &ret);
            }
        };
        std::vector<std::string> subQueries;
        for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
            IColumnInfo* col = m_Columns.Peek(i);
            if (!col) continue;
            LONG n = 0;
            col->GetConditionNum(&n);
            for (LONG j = 0; j < n; ++j) {
                ComPtr<IDispatch> d;
                col->GetCondition(j, d.put());
                ComPtr<IColumnCondition> cond;
                if (d) d->QueryInterface(IColumnCondition::kIid, cond.put_void());
                if (!cond) continue;
                CONDITION_KIND kind = CONDITION_NORMAL;
                cond->get_ConditionKind(&kind);
                if (kind != CONDITION_SUBQUERY) continue;
                BSTR name;
                cond->get_OperatorParam(&name);
                subQueries.push_back(Str(name));
            }
        }
        for (const std::string& name : subQueries) clear(name);
        if (!IsUserSQL())
            for (const BSTR& name : CommandTableNames()) clear(Str(name));
    }
    if (pfRet) *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::IsExistUpdateKey(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        LONG key = 0;
        if (m_Columns.Peek(i)) m_Columns.Peek(i)->get_UpdateKey(&key);
        if (key != 0) {
            *pfRet = 1;
            break;
        }
    }
    return S_OK;
}

HRESULT CCommandInfo::DeleteColumnCondition(LONG lColumnIndex, LONG fCheckForm, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    if (lColumnIndex < 0 || lColumnIndex >= m_Columns.GetSize() || !m_Columns.Peek(lColumnIndex)) {
        *pfRet = 0;
        return S_OK;
    }
    IColumnInfo* col = m_Columns.Peek(lColumnIndex);
    LONG n = 0;
    col->GetConditionNum(&n);
    if (n <= 0) {
        *pfRet = 1;
        return S_OK;
    }
    std::vector<ULONG> ids;
    for (LONG j = 0; j < n; ++j) {
        ComPtr<IDispatch> d;
        col->GetCondition(j, d.put());
        ComPtr<IColumnCondition> cond;
        if (d) d->QueryInterface(IColumnCondition::kIid, cond.put_void());
        if (!cond) continue;
        LONG variable = 0;
        cond->get_Variable(&variable);
        if (!variable) continue;
        ULONG id = 0;
        cond->get_VariableID(&id);
        ids.push_back(id);
    }
    col->DeleteAllConditions();
    if (fCheckForm && !ids.empty()) {
        for (ULONG id : ids) DeleteFormObjectsByID(id, 1, 1);
        m_fDirty = TRUE;
    }
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::GetSQL2(SHORT nFlag, LONG fUpdate, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    if (Visit::Active(g_generating, this)) {
        // This command is already being generated further up: the reference
        // that led back here stays empty.
        m_ConditionCheck = kCheckCommandCycle;
        *pbstrSQL = BSTR("");
        return S_OK;
    }
    Visit visit(g_generating, this);
    m_ConditionCheck = 0;
    m_UnionCounter = 0;
    ComPtr<ICommandFile> file = FileOf(pDispatch);
    if (pDispatch && !file) {
        *pbstrSQL = BSTR();  // not a command file
        return S_OK;
    }

    if (!m_UnionQuery) {
        ComPtr<IDispatch> held = m_CommandFilePtr.Get();
        m_CommandFilePtr.Set(pDispatch);
        GetSQL(nFlag, fUpdate, pbstrSQL);
        m_CommandFilePtr.Set(held.get());
        // A refused variable value makes the statement fail as a whole.
        if (m_ConditionCheck == kCheckVariableValue) *pbstrSQL = BSTR();
        return S_OK;
    }

    if (!file) {
        *pbstrSQL = BSTR();  // a union needs the file of its members
        return S_OK;
    }
    std::string s;
    const LONG count = m_Tables.GetSize();
    bool first = true;
    std::string pendingParam;
    for (LONG i = 0; i < count; ++i) {
        ITableInfo* table = m_Tables.Peek(i);
        ComPtr<ICommandInfo> member;
        if (table) {
            BSTR name;
            table->get_TableOrgName(&name);
            member = CommandOf(file.get(), Str(name));
        }
        if (!member) {
            // A member that names no command is left out and reported.
            m_ConditionCheck = kCheckUnionMember;
            continue;
        }
        ComPtr<IDispatch> held;
        member->get_CommandFilePtr(held.put());
        member->put_CommandFilePtr(pDispatch);
        BSTR sql;
        member->GetSQL(nFlag, fUpdate, &sql);
        member->put_CommandFilePtr(held.get());
        if (!first) s += pendingParam + " ";
        s += Str(sql);
        first = false;
        const std::string param =
            static_cast<std::size_t>(i) < m_UnionParams.size() ? Str(m_UnionParams[i]) : "";
        pendingParam = " \r\n" + param + " \r\n";
        ++m_UnionCounter;
    }
    if (!m_OrderBy.empty()) s += " ORDER BY " + Str(m_OrderBy);
    *pbstrSQL = BSTR(std::move(s));
    return S_OK;
}
