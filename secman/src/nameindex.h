#pragma once
// An index of the names of a list of policy elements (data sources, user
// accounts), so that finding one by name does not grow with the list. Names
// ignore case as element names do.
//
// The elements' own names are the truth: a name can change behind the list
// once an element has been handed out (its owner renames it through its own
// members). A hit is therefore checked against the element, and once an
// element has been handed out a miss is checked by rebuilding the index.
#include <string>
#include <unordered_map>

#include "frame/ptrarray.h"
#include "names.h"
#include "storage/storage.h"

namespace secman {

template <class I>
class NameIndex {
  public:
    using Getter = HRESULT (I::*)(BSTR*);
    explicit NameIndex(Getter getter) : getter_(getter) {}

    // The position of the first element named like name; -1 when none is.
    LONG Find(const CComPtrArray<I>& list, const BSTR& name) {
        if (!valid_) Rebuild(list);
        LONG pos = Lookup(list, name);
        if (pos >= 0 || (trusted_ && !stale_)) return pos;
        Rebuild(list);
        return Lookup(list, name);
    }
    // The element at pos was appended to list.
    void Added(const CComPtrArray<I>& list, LONG pos) {
        if (!valid_) return;
        BSTR name;
        if (I* element = list.Peek(pos); element && SUCCEEDED((element->*getter_)(&name))) {
            map_.emplace(StgElementNameKey(name.view()), pos);
        }
    }
    // Elements were removed or renamed by the list's owner.
    void Reset() { valid_ = false; }
    // An element went out to a caller, who may rename it.
    void HandedOut() { trusted_ = false; }
    // The list was replaced by elements nobody else holds.
    void Replaced() {
        valid_ = false;
        trusted_ = true;
    }

  private:
    LONG Lookup(const CComPtrArray<I>& list, const BSTR& name) {
        stale_ = false;
        auto it = map_.find(StgElementNameKey(name.view()));
        if (it == map_.end()) return -1;
        BSTR current;
        I* element = list.Peek(it->second);
        if (element && SUCCEEDED((element->*getter_)(&current)) && SameName(current, name)) {
            return it->second;
        }
        stale_ = true;
        return -1;
    }
    void Rebuild(const CComPtrArray<I>& list) {
        map_.clear();
        for (LONG i = 0; i < list.GetSize(); ++i) {
            BSTR name;
            if (I* element = list.Peek(i); element && SUCCEEDED((element->*getter_)(&name))) {
                map_.emplace(StgElementNameKey(name.view()), i);
            }
        }
        valid_ = true;
    }

    Getter getter_;
    std::unordered_map<std::string, LONG> map_;
    bool valid_ = false;
    bool trusted_ = true;
    bool stale_ = false;
};

}  // namespace secman
