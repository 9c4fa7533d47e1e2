// QorWeb's module: its string table is built when the library is loaded.
#include "web/webstrings.h"

namespace {

[[gnu::constructor]] void LoadWebModule() {
    web::WebModule();
}

}  // namespace
