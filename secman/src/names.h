#pragma once
// Name matching, the same for every class of the policy.
#include "com/bstr.h"

namespace secman {

// Names of data sources, users and user-rights entries ignore case exactly
// as the storage layer does for element names, so that two names the policy
// tells apart never meet as one stream.
bool SameName(const BSTR& a, const BSTR& b);

// Owner and table names match exactly, case included; a null name and an
// empty one are the same name.
bool SameExactName(const BSTR& a, const BSTR& b);

}  // namespace secman
