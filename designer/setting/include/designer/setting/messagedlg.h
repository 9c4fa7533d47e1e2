#pragma once
// The question box with a delete-all answer: Yes, delete all, No, Cancel. It
// widens itself to the longest line of its message. The rules and geometry
// are here; a view registered for template 178 shows it.
#include <string>
#include <string_view>

#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace designer {

class CMessageDlg {
  public:
    static constexpr UINT kTemplateId = 178;
    static constexpr UINT kIdcMessage = 1095;
    static constexpr UINT kIdcIcon = 1096;
    static constexpr UINT kIdDeleteAll = 1094;
    static constexpr UINT kQuestionIcon = 32514;
    static constexpr const char* kCaption = "[TOLQ] Vantor";
    static constexpr const char* kYesText = "はい(&Y)";
    static constexpr const char* kDeleteAllText = "すべて削除(&A)";
    static constexpr const char* kNoText = "いいえ(&N)";
    static constexpr const char* kCancelText = "キャンセル";

    // The box's parts in pixels, the buttons from left to right.
    struct Geometry {
        CRect box;
        CRect icon;
        CRect text;
        CRect buttons[4];
    };
    // The template's geometry.
    static Geometry TemplateGeometry();
    // The button ids in their order from left to right.
    static constexpr UINT kButtonIds[4] = {IDYES, kIdDeleteAll, IDNO, IDCANCEL};
    static constexpr const char* kButtonTexts[4] = {kYesText, kDeleteAllText, kNoText, kCancelText};
    // The button that has the focus when the box opens.
    static constexpr UINT kFocusButton = IDNO;

    // The geometry for a message: when its widest line, measured on dc in
    // the default GUI font, is wider than the text control, the box and the
    // text grow by the excess and the buttons move right by it.
    static Geometry Fit(std::string_view message, CDC& dc);

    explicit CMessageDlg(ui::DialogProvider* provider) : provider_(provider) {}
    std::string m_strMessage;
    // IDYES, kIdDeleteAll, IDNO, or IDCANCEL (also without a view).
    INT_PTR DoModal();

  private:
    ui::DialogProvider* provider_;
};

}  // namespace designer
