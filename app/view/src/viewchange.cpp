/*
 * Holds a chosen display, either the sheet or a form by name, and applies it to the control
 * through ChangeDisplay. The Show methods set a choice and apply it at once. Toggle flips the
 * choice with Switch and flips it back if the control refuses. GetDisplayIndex turns the stored
 * choice into an index by scanning the control's form names.
 */
#include "app/view/viewchange.h"

#include "core/outputinfo.h"

namespace app {

// With no control there is nothing to apply, so this returns FALSE; otherwise the control's out
// flag decides, any nonzero value giving TRUE.
BOOL CViewChange::Apply() {
    if (!control_) return FALSE;
    LONG ok = FALSE;
    control_->ChangeDisplay(kind_, BSTR(formName_), &ok);
    return ok ? TRUE : FALSE;
}

BOOL CViewChange::ShowSheet() {
    Set(DISPLAY_SHEET, {});
    return Apply();
}

BOOL CViewChange::ShowDefaultForm() {
    Set(DISPLAY_FORM, {});
    return Apply();
}

BOOL CViewChange::ShowForm(SHORT index) {
    BSTR name;
    if (control_) control_->GetFormName(index, &name);
    Set(DISPLAY_FORM, name.str());
    return Apply();
}

int CViewChange::GetDisplayIndex() const {
    // The sheet outranks any stored name, and an empty name means the default form. A named form
    // at position i gives kDisplayFirstForm + i, so the third form (i = 2) gives kDisplayFirstForm
    // + 2. No match, or no control, gives kDisplayNoIndex.
    if (kind_ == DISPLAY_SHEET) return kDisplaySheetIndex;
    if (formName_.empty()) return kDisplayDefaultFormIndex;
    SHORT forms = 0;
    if (control_) control_->GetFormNum(&forms);
    for (SHORT i = 0; i < forms; ++i) {
        BSTR name;
        control_->GetFormName(i, &name);
        if (name.str() == formName_) return kDisplayFirstForm + i;
    }
    return kDisplayNoIndex;
}

void CViewChange::Switch() {
    // From a form this goes to the sheet and drops the name. From the sheet it goes to the form
    // named in the control's output info, and the name stays empty when that info can't be read.
    if (kind_ == DISPLAY_FORM) {
        Set(DISPLAY_SHEET, {});
        return;
    }
    std::string form;
    ComPtr<IDispatch> d;
    if (control_ && SUCCEEDED(control_->get_OutputInfo(d.put())) && d) {
        if (auto info = d.As<IOutputInfo>()) {
            BSTR name;
            info->get_FormName(&name);
            form = name.str();
        }
    }
    Set(DISPLAY_FORM, form);
}

BOOL CViewChange::Toggle() {
    Switch();
    if (Apply()) return TRUE;
    // Refused: the stored state goes back to what is on the screen.
    Switch();
    return FALSE;
}

JoinMenuPicture JoinMenuItemPicture(UINT id, bool grayed) {
    if (grayed) return {kJoinGrayedImage, kJoinMask};
    // Grayed items share one image. Other items take their offset from kJoinImageBase, and only id
    // 31014 takes kUnjoinMask.
    return {id - kJoinImageBase, id == 31014 ? kUnjoinMask : kJoinMask};
}

}  // namespace app
