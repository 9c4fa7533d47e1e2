/*
 * Makes the command context a driver reads commands in, and checks a column name: a kind with no
 * data-type traits refuses every name, otherwise 1 to its longest name in CP932 bytes.
 */
#include "drivercontext.h"

#include "core/datatypes.h"
#include "text/encoding.h"

namespace qorapi2 {

ComPtr<DriverContext> DriverContext::Make(DB_KIND kind, const std::string& quote) {
    return MakeComObject<DriverContext>(kind, quote);
}

bool DriverContext::AcceptsColumnName(const std::string& name) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    const std::size_t bytes = Cp932ByteCount(name);
    return traits && bytes >= 1 && bytes <= static_cast<std::size_t>(traits->GetMaxNameLength());
}

}  // namespace qorapi2
