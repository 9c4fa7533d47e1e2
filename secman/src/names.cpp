/*
 * Two name tests: storage-layer case rules for element names, exact string equality otherwise.
 */
#include "names.h"

#include "storage/storage.h"

namespace secman {

bool SameName(const BSTR& a, const BSTR& b) {
    return StgElementNamesEqual(a.view(), b.view());
}

bool SameExactName(const BSTR& a, const BSTR& b) {
    return a.view() == b.view();
}

}  // namespace secman
