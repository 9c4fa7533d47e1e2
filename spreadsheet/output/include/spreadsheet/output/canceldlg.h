#pragma once
// CCancelDlg: the modeless window of template 237 that stays up while the
// control writes into the spreadsheet, with a Cancel button the output
// looks at every 100 records. This is its model; a view shows it.
#include <string>

#include "ui/types.h"

namespace ssout {

inline constexpr UINT kCancelDlgTemplate = 237;
inline constexpr int kIdcOutputText = 1092;

class CCancelDlg;

// What shows the dialog. Create answers false when no window can be made;
// the output then runs without one.
class CancelDlgView {
  public:
    virtual ~CancelDlgView() = default;
    virtual bool Create(CCancelDlg& dialog) = 0;
    virtual void Activate(CCancelDlg& dialog) = 0;
    // Cancel pressed: the window goes out of sight; the model stays.
    virtual void Hide(CCancelDlg& dialog) = 0;
    virtual void Destroy(CCancelDlg& dialog) = 0;
};

class CCancelDlg {
  public:
    static constexpr const char* kCaption = "検索中";
    static constexpr const char* kText = "検索データを出力中です...";
    static constexpr const char* kCancelText = "キャンセル";

    CCancelDlg() = default;
    ~CCancelDlg();
    CCancelDlg(const CCancelDlg&) = delete;
    CCancelDlg& operator=(const CCancelDlg&) = delete;

    // Makes the window through the view; false without a view or window.
    BOOL Create(CancelDlgView* view);
    BOOL IsWindow() const { return m_pView != nullptr; }
    void SetActiveWindow();
    void DestroyWindow();

    // The template hides the line of text; the dialog shows it at once.
    void OnInitDialog() { m_bTextShown = TRUE; }
    BOOL IsTextShown() const { return m_bTextShown; }
    // The Cancel button and Esc.
    void OnCancel();
    BOOL IsCanceled() const { return m_bCancel; }

  private:
    CancelDlgView* m_pView = nullptr;
    BOOL m_bCancel = FALSE;
    BOOL m_bTextShown = FALSE;
};

}  // namespace ssout
