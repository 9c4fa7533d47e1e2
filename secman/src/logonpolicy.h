#pragma once
// The user policies the policy object hands out.
#include "com/unknown.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/policy.h"
#include "secman/users.h"

namespace secman {

// The policy of a logon to source: for a user, the tables of the user-rights
// entry and then the data source's, the entry's rights, and a copy of
// aliasSet (when there is one) with the data source's fixed conditions added;
// for the administrator (entry null), every table and every right. Either
// way a logon account with the data source's values and its record limit.
// Null when an object cannot be made or the alias set cannot be copied.
ComPtr<IUserPolicy> BuildUserPolicy(IDataSourceInfo* source, IUserInfo* entry,
                                    IAliasOwnerArrayInfo* aliasSet);

// A policy that carries only aliasSet itself: every table usable, no rights,
// no logon account.
ComPtr<IUserPolicy> AliasPolicy(IAliasOwnerArrayInfo* aliasSet);

}  // namespace secman
