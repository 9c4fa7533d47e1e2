/*
 * Builds a file's site path relative to the folder of the page that refers to it.
 */
#include "stylepersist.h"
#include "web/markup.h"

namespace web::style {

std::string SitePath(std::string_view folder, std::string_view name, std::string_view referrer) {
    return JoinSiteFolder(MakeRelativeFolder(folder, referrer), name);
}

}  // namespace web::style
