#pragma once
// The snapshot of a web document that the site's generators read, taken
// through the document's interfaces.
#include <optional>

#include "web/site.h"
#include "web/webfile.h"

namespace web::site {

SiteState ReadSite(IQorWebFile* doc);
// The CSS file at index of the document's list; none outside the list.
std::optional<CssFileText> ReadCssFile(IQorWebFile* doc, LONG index);

}  // namespace web::site
