#pragma once
// What a page takes from a form of its command: the form's background and
// its pictures. Read from the command file alone, without a connection,
// until the run-time command component reads forms for the pages.
#include <vector>

#include "com/bstr.h"
#include "com/types.h"

namespace web::document {

struct PageFormLook {
    BSTR backImage;
    OLE_COLOR backColor = 0;
    std::vector<BSTR> pictures;  // the picture elements' files, in order
};

// The data-entry form (or, with variableForm, the variable form) named form
// of the command in the command file at path; false when the file, the
// command or the form is not there.
bool ReadPageForm(const BSTR& path, const BSTR& command, const BSTR& form, bool variableForm,
                  PageFormLook* out);

}  // namespace web::document
