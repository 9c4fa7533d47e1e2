#pragma once
// XML column lists: a document whose root holds COLUMNINFO entries, each
// naming a table the command already holds and one of its columns, with a
// heading, a setting-grid row and numbered conditions. Read only; nothing in
// the system writes them.
#include <string_view>

#include "core/commandinfo.h"
#include "web/runtime/messages.h"

namespace web::runtime {

// Adds the columns of the list to the command. Answers the number of
// COLUMNINFO entries met, whether or not each added a column, or the load's
// error code (negative) when the text is not a document the XML layer
// accepts; then nothing is changed. Text that is not UTF-8 is read as bytes in
// the encoding the document declares.
QORWEB_RUNTIME_API LONG XML2Columns(std::string_view xml, ICommandInfo* command);

}  // namespace web::runtime
