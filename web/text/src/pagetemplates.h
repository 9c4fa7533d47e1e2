#pragma once
// The templates of the HTML previews and of JSP result pages, registered
// with the rest of QorWeb's string table.
#include "ui/module.h"

namespace web {

void RegisterResultPageTemplates(ui::Module& m);

}  // namespace web
