#pragma once
// Calls into the command model and the data objects from the user-interface
// libraries: a failing call raises ComError, carrying the HRESULT and the
// interface, for the caller that shows the error to the user.
#include <stdexcept>
#include <string>

#include "com/guid.h"
#include "com/hresult.h"
#include "shared/itemsbuild.h"

inline namespace SHARED_ITEMS_NS {

class ComError : public std::runtime_error {
  public:
    ComError(HRESULT hr, const IID& iid);
    HRESULT Error() const { return hr_; }
    const IID& Interface() const { return iid_; }

  private:
    HRESULT hr_;
    IID iid_;
};

// Passes a successful result through and throws ComError for a failure.
inline HRESULT CheckCall(HRESULT hr, const IID& iid) {
    if (FAILED(hr)) throw ComError(hr, iid);
    return hr;
}

// CheckCall for a member of interface I: SHARED_CALL(IQueryData, q->GetColumnNum(&n)).
#define SHARED_CALL(I, call) CheckCall((call), I::kIid)

}  // namespace SHARED_ITEMS_NS
