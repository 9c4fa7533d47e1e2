#include "shared/comcall.h"

ComError::ComError(HRESULT hr, const IID& iid)
    : std::runtime_error("call failed: " + std::to_string(static_cast<long>(hr))),
      hr_(hr),
      iid_(iid) {}
