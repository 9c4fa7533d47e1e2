/*
 * Builds the user policy a logon receives. BuildUserPolicy creates a policy, an owner list and a
 * logon account up front, fills the owner list from the user-rights entry and then the data source
 * through AppendTables, and gives the policy a copy of the alias set extended by
 * AddFixedConditions. It then copies the data source's logon account in. AliasPolicy makes a bare
 * policy around an alias set, and Child turns each IDispatch a getter hands back into the
 * interface the walk needs.
 */
#include "logonpolicy.h"

#include "frame/children.h"
#include "secman/ownerlist.h"

namespace secman {

namespace {

template <class I>
ComPtr<I> Child(IDispatch* d) {
    ComPtr<I> p;
    if (d) d->QueryInterface(I::kIid, p.put_void());
    return p;
}

// Adds every table of from, owner by owner, to the end of to.
void AppendTables(IOwnerArrayInfo* to, IDispatch* fromDispatch) {
    ComPtr<IOwnerArrayInfo> from = Child<IOwnerArrayInfo>(fromDispatch);
    if (!from) return;
    LONG owners = 0;
    from->GetOwnerNum(&owners);
    for (LONG i = 0; i < owners; ++i) {
        BSTR owner;
        from->GetOwnerName(i, &owner);
        ComPtr<IDispatch> d;
        // The owner's entry is fetched by name; when none comes back, tables stays 0 and the owner
        // adds nothing. The results of AddTable are not checked, so a table already listed under
        // that owner is simply refused.
        from->GetOwnerInfo(owner, d.put());
        ComPtr<IOwnerData> entry = Child<IOwnerData>(d.get());
        LONG tables = 0;
        if (entry) entry->GetTableNum(&tables);
        for (LONG k = 0; k < tables; ++k) {
            BSTR table, dispName;
            entry->GetTableName(k, &table);
            entry->GetExplanation(k, &dispName);
            LONG added = 0;
            to->AddTable(owner, table, dispName, &added);
        }
    }
}

// Adds every condition term of the fixed conditions to set, owner by owner,
// table by table and column by column (by column name, not alias).
void AddFixedConditions(IAliasOwnerArrayInfo* set, IDispatch* fixedDispatch) {
    ComPtr<IAliasOwnerArrayInfo> fixed = Child<IAliasOwnerArrayInfo>(fixedDispatch);
    if (!fixed) return;
    LONG owners = 0;
    fixed->GetOwnerNum(&owners);
    for (LONG o = 0; o < owners; ++o) {
        ComPtr<IDispatch> d;
        fixed->GetOwnerInfo(o, d.put());
        ComPtr<IAliasOwnerData> owner = Child<IAliasOwnerData>(d.get());
        if (!owner) continue;
        BSTR ownerName;
        owner->get_OwnerName(&ownerName);
        LONG tables = 0;
        owner->GetTableNum(&tables);
        for (LONG t = 0; t < tables; ++t) {
            BSTR tableName;
            owner->GetTableName(t, &tableName);
            owner->GetTableInfo(tableName, d.put());
            ComPtr<IAliasTableInfo> table = Child<IAliasTableInfo>(d.get());
            if (!table) continue;
            LONG columns = 0;
            table->GetColumnNum(&columns);
            for (LONG c = 0; c < columns; ++c) {
                BSTR columnName, alias;
                table->GetColumnNames(c, &columnName, &alias);
                // Columns are fetched by their name; the alias is read but not used.
                table->GetColumnInfo(columnName, d.put());
                ComPtr<IAliasColumnInfo> column = Child<IAliasColumnInfo>(d.get());
                if (!column) continue;
                LONG terms = 0;
                column->GetConditionNum(&terms);
                for (LONG k = 0; k < terms; ++k) {
                    column->GetCondition(k, d.put());
                    ComPtr<IAliasColumnCondition> term = Child<IAliasColumnCondition>(d.get());
                    if (!term) continue;
                    SHORT andOr = 0, open = 0, close = 0, op = 0;
                    BSTR param;
                    term->get_AndOr(&andOr);
                    term->get_Parenthesis1(&open);
                    term->get_Parenthesis2(&close);
                    term->get_Operator(&op);
                    term->get_OperatorParam(&param);
                    LONG added = 0;
                    // Each term's parts are copied one by one into set; the result of AddCondition
                    // is not checked.
                    set->AddCondition(ownerName, tableName, columnName, andOr, open, close, op,
                                      param, &added);
                }
            }
        }
    }
}

}  // namespace

ComPtr<IUserPolicy> BuildUserPolicy(IDataSourceInfo* source, IUserInfo* entry,
                                    IAliasOwnerArrayInfo* aliasSet) {
    ComPtr<IUserPolicy> policy;
    ComPtr<IOwnerArrayInfo> owners;
    ComPtr<ILogonAccount> logon;
    // All three objects are made before anything is filled, so a failure here returns null with
    // nothing half built.
    if (FAILED(frame::CreateChild(CLSID_UserPolicy, &policy)) || !policy ||
        FAILED(frame::CreateChild(CLSID_OwnerArrayInfo, &owners)) || !owners ||
        FAILED(frame::CreateChild(CLSID_LogonAccount, &logon)) || !logon) {
        return nullptr;
    }
    ComPtr<IDispatch> d;
    LONG ok = 0;
    // Administrator: a single owner with the empty name holding the empty table name, which stands
    // for every table, and UpdateMode -1.
    if (!entry) {
        owners->AddTable(BSTR(""), BSTR(""), BSTR(""), &ok);
        policy->put_UpdateMode(-1);
    } else {
        // The entry's tables go in before the data source's, so for a table both list, the entry's
        // display name is kept and the data source's copy is refused. Example: entry SALES.ORDERS,
        // source SALES.ORDERS and SALES.ITEMS gives ORDERS with the entry's display name, then
        // ITEMS.
        entry->GetOwnerArrayInfo(d.put());
        AppendTables(owners.get(), d.get());
        source->GetOwnerArrayInfo(d.put());
        AppendTables(owners.get(), d.get());
        // The conditions go to a copy made for this policy, so that the
        // policy's own alias set never changes and logons never repeat them.
        if (aliasSet) {
            ComPtr<IAliasOwnerArrayInfo> copy;
            if (FAILED(frame::CreateChild(CLSID_AliasOwnerArrayInfo, &copy)) || !copy) {
                return nullptr;
            }
            // Reset so that a Copy which leaves ok untouched counts as a failure.
            ok = 0;
            copy->Copy(aliasSet, &ok);
            if (!ok) return nullptr;
            source->GetFixedCondition(d.put());
            AddFixedConditions(copy.get(), d.get());
            policy->SetAliasInfo(copy.get());
        }
        LONG value = 0;
        entry->get_UpdateMode(&value);
        policy->put_UpdateMode(value);
        entry->get_AutoMacro(&value);
        policy->put_AutoMacro(value);
        entry->get_HideDBTree(&value);
        policy->put_HideDBTree(value);
        entry->get_NotEditSQL(&value);
        policy->put_NotEditSQL(value);
    }
    policy->SetOwnerInfo(owners.get());
    source->GetLogonAccount(d.put());
    ok = 0;
    // A logon account refuses a password it could not store, and that refusal makes the whole
    // policy null.
    logon->Copy(d.get(), &ok);
    if (!ok) return nullptr;
    policy->SetLogonAccount(logon.get());
    LONG maxRecords = 0;
    source->get_MaxRecords(&maxRecords);
    policy->put_MaxRecords(maxRecords);
    return policy;
}

ComPtr<IUserPolicy> AliasPolicy(IAliasOwnerArrayInfo* aliasSet) {
    ComPtr<IUserPolicy> policy;
    ComPtr<IOwnerArrayInfo> owners;
    if (FAILED(frame::CreateChild(CLSID_UserPolicy, &policy)) || !policy ||
        FAILED(frame::CreateChild(CLSID_OwnerArrayInfo, &owners)) || !owners) {
        return nullptr;
    }
    LONG ok = 0;
    // The same single empty owner and empty table as the administrator's policy; aliasSet is set
    // as given, without any fixed conditions of a data source.
    owners->AddTable(BSTR(""), BSTR(""), BSTR(""), &ok);
    policy->SetOwnerInfo(owners.get());
    policy->SetAliasInfo(aliasSet);
    return policy;
}

}  // namespace secman
