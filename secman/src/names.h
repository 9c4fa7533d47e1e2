#pragma once
// Name matching, the same for every class of the policy.
#include "com/bstr.h"
#include "frame/ptrarray.h"

namespace secman {

// Names of data sources, users, user-rights entries and alias sets ignore
// case exactly as the storage layer does for element names, so that two
// names the policy tells apart never meet as one stream.
bool SameName(const BSTR& a, const BSTR& b);

// Owner, table and column names match exactly, case included; a null name
// and an empty one are the same name.
bool SameExactName(const BSTR& a, const BSTR& b);

// The position of the first element of list whose name (read with getter)
// matches name under same; -1 when there is none.
template <class I>
LONG FindNamed(const CComPtrArray<I>& list, HRESULT (I::*getter)(BSTR*), const BSTR& name,
               bool (*same)(const BSTR&, const BSTR&)) {
    for (LONG i = 0; i < list.GetSize(); ++i) {
        BSTR elementName;
        I* element = list.Peek(i);
        if (element && SUCCEEDED((element->*getter)(&elementName)) && same(elementName, name)) {
            return i;
        }
    }
    return -1;
}
template <class I>
LONG FindName(const CComPtrArray<I>& list, HRESULT (I::*getter)(BSTR*), const BSTR& name) {
    return FindNamed(list, getter, name, &SameName);
}
template <class I>
LONG FindExact(const CComPtrArray<I>& list, HRESULT (I::*getter)(BSTR*), const BSTR& name) {
    return FindNamed(list, getter, name, &SameExactName);
}

}  // namespace secman
