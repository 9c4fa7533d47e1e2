// The table definition dialog's model: its tabs and the list of each.
#include "designer/tablewnd/tableinfodlg.h"

#include "core/keyinfo.h"

namespace designer {

namespace {

// Gets entry i through the given getter and queries it for T. It is null if either step yields
// nothing.
template <class T>
ComPtr<T> Entry(ITableInfo* table, HRESULT (ITableInfo::*get)(LONG, IDispatch**), LONG i) {
    ComPtr<IDispatch> made;
    (table->*get)(i, made.put());
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

// Reads a count through the given getter, giving 0 for a null table or when the getter leaves n
// untouched.
LONG CountOf(ITableInfo* table, HRESULT (ITableInfo::*count)(LONG*)) {
    LONG n = 0;
    if (table) (table->*count)(&n);
    return n;
}

}  // namespace

// The dialog is shown by the provider from kTemplateId, with this object as its model. The
// provider's result is returned as the modal result.
INT_PTR CTableInfoDlg::DoModal(ui::DialogProvider& dialogs) {
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.model = this;
    return dialogs.DoModal(request).result;
}

// Turns a foreign-key update or delete rule into its SQL wording. Any value not listed falls to
// the default label.
std::string CTableInfoDlg::RuleText(LONG rule) {
    switch (rule) {
        case RULE_CASCADE:
            return "CASCADE";
        case RULE_RESTRICT:
            return "RESTRICT";
        case RULE_SET_NULL:
            return "SET NULL";
        case RULE_NO_ACTION:
            return "NO ACTION";
        case RULE_SET_DEFAULT:
            return "SET DEFAULT";
        case RULE_INITIALLY_DEFERRED:
            return "INITIALLY DEFERRED";
        case RULE_INITIALLY_IMMEDIATE:
            return "INITIALLY IMMEDIATE";
        default:
            return "不明";
    }
}

// Adds one tab per non-empty category, in the order indexes, keys, foreign keys. With no entries
// at all, current_ is -1 and FillList leaves both lists empty.
void CTableInfoDlg::OnInitDialog() {
    tabs_.clear();
    ITableInfo* t = m_pTableInfo.get();
    if (CountOf(t, &ITableInfo::GetIndexInfoNum) > 0) tabs_.push_back(kTabIndexes);
    if (CountOf(t, &ITableInfo::GetKeyInfoNum) > 0) tabs_.push_back(kTabKeys);
    if (CountOf(t, &ITableInfo::GetForeignKeyInfoNum) > 0) tabs_.push_back(kTabForeignKeys);
    current_ = tabs_.empty() ? -1 : 0;
    FillList();
}

// Out-of-range tabs are ignored, so the shown tab and its rows stay as they were.
void CTableInfoDlg::SelectTab(int tab) {
    if (tab < 0 || tab >= static_cast<int>(tabs_.size())) return;
    current_ = tab;
    FillList();
}

// Rebuilds headings and rows from scratch for the current tab. Entries that do not support the
// expected interface are skipped, so a row count can be lower than the entry count.
void CTableInfoDlg::FillList() {
    headings_.clear();
    rows_.clear();
    ITableInfo* t = m_pTableInfo.get();
    if (!t || current_ < 0) return;
    const std::string& kind = tabs_[static_cast<std::size_t>(current_)];
    if (kind == kTabIndexes) {
        headings_ = {"修飾詞", "インデックス名", "列名", "一意性"};
        // The count is read again on every pass rather than cached.
        for (LONG i = 0; i < CountOf(t, &ITableInfo::GetIndexInfoNum); ++i) {
            auto e = Entry<IIndexInfo2>(t, &ITableInfo::GetIndexInfo, i);
            if (!e) continue;
            BSTR qualifier, name, columns;
            LONG unique = 0;
            e->get_Qualifier(&qualifier);
            e->get_Name(&name);
            e->get_ColumnList(&columns);
            e->get_Unique(&unique);
            rows_.push_back({qualifier.str(), name.str(), columns.str(), unique ? "Yes" : "No"});
        }
    } else if (kind == kTabKeys) {
        headings_ = {"キー名", "列名", "種別"};
        for (LONG i = 0; i < CountOf(t, &ITableInfo::GetKeyInfoNum); ++i) {
            auto e = Entry<IKeyInfo2>(t, &ITableInfo::GetKeyInfo, i);
            if (!e) continue;
            BSTR name, columns;
            KEY_KIND keyKind = KEY_PRIMARY;
            e->get_Name(&name);
            e->get_ColumnList(&columns);
            e->get_Kind(&keyKind);
            // Only KEY_PRIMARY gets the second label; every other kind is shown with the first.
            rows_.push_back(
                {name.str(), columns.str(), keyKind != KEY_PRIMARY ? "一意キー" : "主キー"});
        }
    } else if (kind == kTabForeignKeys) {
        headings_ = {"キー名",     "列名",     "参照スキーマ名", "参照表名",
                     "参照キー名", "参照列名", "更新ルール",     "削除ルール"};
        for (LONG i = 0; i < CountOf(t, &ITableInfo::GetForeignKeyInfoNum); ++i) {
            auto e = Entry<IForeignKeyInfo2>(t, &ITableInfo::GetForeignKeyInfo, i);
            if (!e) continue;
            BSTR key, columns, owner, table, foreign, foreignColumns;
            FKEY_RULE update = RULE_UNKNOWN, del = RULE_UNKNOWN;
            e->get_KeyName(&key);
            e->get_ColumnList(&columns);
            e->get_OwnerName(&owner);
            e->get_TableName(&table);
            e->get_ForeignName(&foreign);
            e->get_ForeignColumnList(&foreignColumns);
            e->get_UpdateRule(&update);
            e->get_DeleteRule(&del);
            rows_.push_back({key.str(), columns.str(), owner.str(), table.str(), foreign.str(),
                             foreignColumns.str(), RuleText(update), RuleText(del)});
        }
    }
}

}  // namespace designer
