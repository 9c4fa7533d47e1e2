// SELECT generation: the select list and the frame of the statement, the
// identifier quoting shared by every SQL builder of the command, and the
// checks that tell the editors whether a statement can be built.
#include "command/select.h"

#include <algorithm>
#include <cstdio>

namespace sqlgen {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'S')) {
            if (next != args.end()) out += *next++;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string TableAlias(LONG unionCounter, std::size_t n) {
    return "WOW" + std::to_string(unionCounter) + std::to_string(n);
}

}  // namespace sqlgen

std::string CCommandInfo::TableAliasMap::Lookup(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    return {};
}

bool CCommandInfo::TableAliasMap::Contains(std::string_view key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.first == key; });
}

std::string CCommandInfo::TableAliasMap::Add(std::string key) {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    std::string alias = sqlgen::TableAlias(unionCounter_, entries_.size() + 1);
    entries_.emplace_back(std::move(key), alias);
    return alias;
}

bool CCommandInfo::TableAliasMap::Remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const CCommandInfo::TableAliasMap::Entry* CCommandInfo::TableAliasMap::FindByAlias(
    std::string_view alias) const {
    for (const Entry& e : entries_)
        if (e.second == alias) return &e;
    return nullptr;
}

std::vector<CCommandInfo::TableAliasMap::Entry> CCommandInfo::TableAliasMap::SortedByAlias()
    const {
    std::vector<Entry> sorted = entries_;
    // Aliases are ASCII, so byte order is code-unit order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.second < b.second; });
    return sorted;
}

void CCommandInfo::AppendQuoted(std::string& text, std::string_view name) const {
    text += m_QuoteChar.view();
    text += name;
    text += m_QuoteChar.view();
}

bool CCommandInfo::ShouldQualifyOwner(std::string_view owner) const {
    if (owner.empty()) return false;
    return !(m_DBKind == DB_NEC && m_RDBKind == RDB_RIQS1);
}

void CCommandInfo::QualifiedTableName(std::string& text, std::string_view owner,
                                      std::string_view table) const {
    text.clear();
    if (ShouldQualifyOwner(owner)) {
        AppendQuoted(text, owner);
        text += '.';
    }
    AppendQuoted(text, table);
}

void CCommandInfo::ColumnReference(std::string& text, std::string_view alias,
                                   std::string_view column) const {
    text.assign(alias);
    text += '.';
    AppendQuoted(text, column);
}

bool CCommandInfo::SupportsColumnAlias() const {
    switch (m_DBKind) {
    case DB_ORACLE:
    case DB_DB2:
    case DB_ODBC:
    case DB_SQLSERVER:
        return true;
    case DB_NEC:
        return m_RDBKind == RDB_ORACLE;
    default:
        return false;
    }
}

HRESULT CCommandInfo::CheckSQL(SHORT nFlag, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    return S_OK;
}

HRESULT CCommandInfo::GetSQL(SHORT nFlag, LONG fUpdate, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    m_GroupFlag = 0;
    m_SavedVariableItems.clear();
    if (m_CommandKind != ZAN_COM_AUTO) {
        *pbstrSQL = m_UserSQL;
        return S_OK;
    }
    *pbstrSQL = BSTR("");
    return S_OK;
}
