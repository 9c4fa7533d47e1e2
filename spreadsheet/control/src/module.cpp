// The spreadsheet control's module: its type library and the control's
// class in the class table, with its ProgID.
#include "com/classtable.h"
#include "exsht/exshtdisp.h"
#include "frame/registration.h"
#include "frame/registry.h"

FRAME_TYPE_LIBRARY(exsht::LIBID_QorExSht, exsht::kTypeLibName, exsht::kTypeLibMajor,
                   exsht::kTypeLibMinor);

static const ::frame::ClassRegistrar s_controlClass({&exsht::CLSID_QorExcelSheetCtrl,
                                                     exsht::kControlProgId, "QorExSht",
                                                     &CQorExcelSheetDispatch::Create});

namespace exsht {

bool RegisterExcelSheetControlClass() {
    auto named = [] {
        CLSID clsid;
        return SUCCEEDED(CLSIDFromProgID(kControlProgId, &clsid)) &&
               clsid == CLSID_QorExcelSheetCtrl;
    };
    if (named()) return true;
    return SUCCEEDED(frame::RegisterLibraryOf(
               reinterpret_cast<const void*>(&RegisterExcelSheetControlClass))) &&
           named();
}

}  // namespace exsht
