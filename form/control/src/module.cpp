// The form control's module: its type library and the control's class in
// the class table, with its ProgID.
#include "com/classtable.h"
#include "formctl/formdisp.h"
#include "frame/registration.h"
#include "frame/registry.h"

FRAME_TYPE_LIBRARY(formctl::LIBID_VantorForm, formctl::kTypeLibName, formctl::kTypeLibMajor,
                   formctl::kTypeLibMinor);

static const ::frame::ClassRegistrar s_controlClass({&formctl::CLSID_VantorFormCtrl,
                                                     formctl::kControlProgId, "VantorForm",
                                                     &CVantorFormDispatch::Create});

namespace formctl {

bool RegisterFormControlClass() {
    auto named = [] {
        CLSID clsid;
        return SUCCEEDED(CLSIDFromProgID(kControlProgId, &clsid)) && clsid == CLSID_VantorFormCtrl;
    };
    if (named()) return true;
    return SUCCEEDED(frame::RegisterLibraryOf(
               reinterpret_cast<const void*>(&RegisterFormControlClass))) &&
           named();
}

}  // namespace formctl
