#pragma once
// The setting window's piece on Qt: the view of the question box with a
// delete-all answer, registered for its template.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

#include "designer/setting/conditiondlg.h"
#include "designer/setting/querywnd.h"
#include "ui/dialogs.h"
#include "ui/propsheet.h"
#include "ui/stdctrl.h"

namespace designer::qt {

using designer::CellEditControl;

class MessageDlgView : public QDialog {
  public:
    MessageDlgView(const std::string& message, QWidget* owner);
    // The answer: IDYES, CMessageDlg::kIdDeleteAll, IDNO or IDCANCEL.
    INT_PTR Run();
};

// The item-name edit: an edit control that tells the setting window of
// Enter and Esc.
class CCellEdit : public CEdit, public CellEditControl {
  public:
    ~CCellEdit() override;
    CWnd& Window() override { return *this; }
    void GetSel(int& start, int& end) override { CEdit::GetSel(start, end); }
    int GetTextLength() override { return CEdit::GetTextLength(); }
    std::string Text() override { return GetWindowText(); }
    void SelectAll() override { SetSel(0, -1); }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Registers the question box's view for template 178, and makes the
// setting window's item-name edits CCellEdit.
void RegisterSettingViews(ui::DialogRegistry& registry, QWidget* owner);

// A page's view in the one property sheet, for pages beyond the setting
// window's: its widget, what reads its controls into the page before the
// page is left, and what shows the page again each time it becomes active.
struct SheetPageView {
    QWidget* widget = nullptr;
    std::function<void()> read;
    std::function<void()> show;
};
using SheetPageViewMaker = std::function<SheetPageView(CPropertyPage& page, QWidget* parent)>;
// The view of the pages with that template in every sheet shown after.
void RegisterSheetPageView(UINT templateId, SheetPageViewMaker make);

// The one property sheet (the setting window's "設定" among others) and the
// condition editor, shown modally over their models. The sheet shows its
// pages as tabs with OK and Cancel (IDOK or IDCANCEL), or in wizard mode
// in turn with Back, Next, Finish and Cancel as the pages say
// (ID_WIZFINISH or IDCANCEL).
INT_PTR RunSheet(CPropertySheet& sheet, QWidget* owner);
INT_PTR RunConditionEditor(CConditionDlg& dialog, QWidget* owner);
// Registers both for their templates.
void RegisterEditorViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
