#pragma once
// What the page, the Format and the document share in their storage: the
// version gates, the bound on nested pages, and lists of stored strings.
#include <string>
#include <vector>

#include "frame/children.h"
#include "frame/object.h"

namespace web::document {

// The one layout written, whatever version was read.
inline constexpr SHORT kDocVersion = 0x0400;

// Version gates compare unsigned: no stored version is refused.
inline bool From(SHORT version, USHORT gate) {
    return static_cast<USHORT>(version) >= gate;
}

// A stored string takes at least its 4-byte count.
inline constexpr ULONG kMinStringBytes = 4;

// Pages nest in files as deep as this; a deeper page ends the load, so that
// a crafted file cannot exhaust the stack.
inline constexpr int kMaxPageDepth = 1000;

// Counts the pages being loaded on this thread, one per level; Entered() is
// false past the bound.
class PageDepth {
  public:
    PageDepth();
    ~PageDepth();
    PageDepth(const PageDepth&) = delete;
    PageDepth& operator=(const PageDepth&) = delete;
    bool Entered() const { return entered_; }

  private:
    bool entered_;
};

// A count of strings, then the strings; each appended to list.
HRESULT ReadStrings(IStream* stm, std::vector<BSTR>* list);
HRESULT WriteStrings(IStream* stm, const std::vector<BSTR>& list);

// The result of an IsDirty asked of any object that has IPersistStorage.
bool StorageDirty(IUnknown* object);

// Index i inside a list of n elements.
inline bool InRange(LONG i, std::size_t n) {
    return i >= 0 && static_cast<std::size_t>(i) < n;
}

// A string of a list at i: null for an empty list, E_INVALIDARG outside a
// list that holds some.
HRESULT ListString(const std::vector<BSTR>& list, LONG i, BSTR* out);

}  // namespace web::document
