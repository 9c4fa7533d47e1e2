#pragma once
// The modal dialogs the host's table and join commands open, as models the
// dialog provider shows: the remove-tables dialog, the list of joins and the
// edit-one-join dialog (designer/joins), and the comment dialog (its comment
// travels as the request's first text and comes back as the answer's first
// text).
#include "designer/joins/dialogs.h"

namespace designer {

inline constexpr UINT kIddComment = 233;

}  // namespace designer
