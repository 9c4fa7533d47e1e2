#pragma once
// The snapshot of a web document that the site's generators read, taken
// through the document's interfaces.
#include <optional>
#include <vector>

#include "web/page.h"
#include "web/site.h"
#include "web/webfile.h"

namespace web::site {

// The document's settings and its top-level pages, as the document holds
// them (a walk from sibling to sibling through the interface would search
// from the first page at each step).
SiteState ReadSite(IQorWebFile* doc, const std::vector<ComPtr<IPage>>& topPages);
// The CSS file at index of the document's list; none outside the list.
std::optional<CssFileText> ReadCssFile(IQorWebFile* doc, LONG index);

}  // namespace web::site
