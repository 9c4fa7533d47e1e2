/*
 * Builds the exception for a failed call, keeping its HRESULT and interface id and showing the
 * HRESULT in hex.
 */
#include "shared/comcall.h"

#include <cstdio>

inline namespace SHARED_ITEMS_NS {

namespace {

std::string Describe(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "call failed: 0x%08X", static_cast<unsigned>(hr));
    return text;
}

}  // namespace

ComError::ComError(HRESULT hr, const IID& iid)
    : std::runtime_error(Describe(hr)), hr_(hr), iid_(iid) {}

}  // namespace SHARED_ITEMS_NS
