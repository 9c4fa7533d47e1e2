// QorWeb's module: its type library, registered with its classes (each
// registers itself where it is implemented), and its string table, built
// when the library is loaded.
#include "frame/registry.h"
#include "web/guids.h"
#include "web/webstrings.h"

FRAME_TYPE_LIBRARY(LIBID_QORWEBLib, "QORWEBLib", 1, 0);

namespace {

[[gnu::constructor]] void LoadWebModule() {
    web::WebModule();
}

}  // namespace
