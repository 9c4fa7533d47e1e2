// The module: its type library, registered with its classes, and its string
// table. The classes register themselves where they are implemented.
#include "frame/registry.h"
#include "modulestrings.h"
#include "secman/guids.h"

FRAME_TYPE_LIBRARY(LIBID_QORSECMANLib, "QORSECMANLib", 1, 0);

namespace secman {

const char* ModuleString(UINT id) {
    switch (id) {
        case IDS_PROJNAME:
            return "QorSecMan";
        case IDS_VERSION_MISMATCH:
            return "バージョンが違います。";
        default:
            return "";
    }
}

}  // namespace secman
