/*
 * Carries out the interpreters' requests on the main view's control, converting TaviInfo fields to
 * the control's types. Every member but StartConnectedCommandFile first checks that the control
 * exists.
 */
#include "app/dde/viewport.h"

#include <algorithm>

namespace app {

namespace {

// The control takes rows and columns as 16-bit numbers.
SHORT CellNumber(int value) {
    // E.g. 0 becomes 1 and 40000 becomes 32767.
    return static_cast<SHORT>(std::clamp(value, 1, 32767));
}

}  // namespace

int CVantorViewDde::DbKind() {
    // Without a control the kind is 0.
    SHORT kind = 0;
    if (_DVantor* control = view_.Control()) control->get_DBKind(&kind);
    return kind;
}

bool CVantorViewDde::OpenCommandFile(const std::string& path) {
    if (!view_.Control()) return false;
    view_.Control()->put_ExtractCondition(TRUE);
    return view_.OpenOrCreateCommandDocument(&path, false, false) == kDocumentOpen;
}

void CVantorViewDde::StartConnectedCommandFile() {
    view_.OpenOrCreateCommandDocument(nullptr, false, false);
}

bool CVantorViewDde::RunTavi(const TaviInfo& output, const TaviInfo& command) {
    _DVantor* control = view_.Control();
    if (!control) return false;
    LONG ran = FALSE;
    const HRESULT hr = control->TaviExecute(
        static_cast<SHORT>(output.outputKind), BSTR(output.destination), BSTR(output.sheet),
        CellNumber(output.row), CellNumber(output.column), output.option, BSTR(command.commandFile),
        BSTR(command.commandName), BSTR(command.values), BSTR(command.sql), &ran);
    // Both the HRESULT and the control's own flag must report a run.
    return SUCCEEDED(hr) && ran;
}

}  // namespace app
