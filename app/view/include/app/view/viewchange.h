#pragma once
// The display switch of the record screen: whether the result is shown as a
// sheet or in a form, and which form; passed to the query designer control.
#include <string>

#include "designer/dvantor.h"

namespace app {

inline constexpr SHORT DISPLAY_SHEET = 0;
inline constexpr SHORT DISPLAY_FORM = 1;
// Positions of the record screen's display menu: the sheet, the default form
// and the command's forms from kDisplayFirstForm on.
inline constexpr int kDisplaySheetIndex = 0;
inline constexpr int kDisplayDefaultFormIndex = 2;
inline constexpr int kDisplayFirstForm = 3;
// A display index that equals no menu position.
inline constexpr int kDisplayNoIndex = -1;

class CViewChange {
  public:
    void Bind(_DVantor* control) { control_ = control; }
    void Set(SHORT kind, const std::string& formName) {
        kind_ = kind;
        formName_ = formName;
    }
    SHORT Kind() const { return kind_; }
    const std::string& FormName() const { return formName_; }

    BOOL Apply();
    BOOL ShowSheet();
    BOOL ShowDefaultForm();
    BOOL ShowForm(SHORT index);
    int GetDisplayIndex() const;
    // Between the sheet and the form of the output settings; a refused
    // switch takes the stored state back.
    BOOL Toggle();

  private:
    void Switch();

    _DVantor* control_ = nullptr;
    SHORT kind_ = DISPLAY_SHEET;
    std::string formName_;
};

// The owner-drawn join menu's pictures: the image and the mask of an item.
struct JoinMenuPicture {
    UINT image = 0;
    UINT mask = 0;
};
inline constexpr UINT kJoinImageBase = 30600;
inline constexpr UINT kJoinGrayedImage = 415;
inline constexpr UINT kJoinMask = 416;
inline constexpr UINT kUnjoinMask = 417;
JoinMenuPicture JoinMenuItemPicture(UINT id, bool grayed);

}  // namespace app
