#pragma once
// The comment dialog the host's comment command opens through the dialog
// provider: its comment travels as the request's first text and comes back
// as the answer's first text. The table and join dialogs it opens are the
// join folder's (designer/joins/dialogs.h), shown by the control.
#include "base/types.h"

namespace designer {

inline constexpr UINT kIddComment = 233;

}  // namespace designer
