#pragma once
// The output settings of a query in four panels, one per destination
// (display, application, file, clipboard), each reading and writing an
// IOutputInfo object; and the dialog "出力先の詳細" that shows them over the
// view's output record and gives the result to the control.
#include <memory>
#include <string>
#include <vector>

#include "app/output/appdlgs.h"
#include "app/output/outputcommon.h"
#include "app/settings/output.h"
#include "dialogs/qordialog2.h"

struct _DVantor;

namespace app {

inline constexpr UINT IDD_OUTPUT_DISPLAY = 337;
inline constexpr UINT IDD_OUTPUT_APP = 334;
inline constexpr UINT IDD_OUTPUT_FILE = 338;
inline constexpr UINT IDD_OUTPUT_CLIP = 335;
inline constexpr UINT IDD_OUTPUT_DETAIL = 336;
inline constexpr int IDC_DISP_SHEET = 1121;
inline constexpr int IDC_DISP_FORM = 1070;
inline constexpr int IDC_DISP_FORM_LABEL = 1309;
inline constexpr int IDC_DISP_FORMS = 1069;
inline constexpr int IDC_APP_FRAME = 1144;
inline constexpr int IDC_DETAIL_FRAME = 1230;
inline constexpr int IDC_DEST_SCREEN = 1254;
inline constexpr int IDC_DEST_APP = 1255;
inline constexpr int IDC_DEST_FILE = 1256;
inline constexpr int IDC_DEST_CLIP = 1257;
inline constexpr int kDestinationRadios[] = {IDC_DEST_SCREEN, IDC_DEST_APP, IDC_DEST_FILE,
                                             IDC_DEST_CLIP};
inline constexpr UINT kPanelHelp[] = {65566, 65567, 65568, 65569};

class COutputBaseDlg : public CQorDialog2 {
  public:
    COutputBaseDlg(_DVantor* control, UINT templateId, UINT helpId, CWnd* parent);
    virtual BOOL CheckInput() = 0;
    // Failed calls of the object, and a null object, throw ComError.
    virtual void LoadFrom(IOutputInfo* info) = 0;
    virtual void SaveTo(IOutputInfo* info) = 0;
    // The host hears of every change the user makes.
    void SetNotify(PanelNotify notify) { notify_ = std::move(notify); }

  protected:
    void Changed() const {
        if (notify_) notify_(WM_APP_OUTPUT_CHANGED, 0);
    }
    _DVantor* control_;

  private:
    PanelNotify notify_;
};

class COutputDispDlg : public COutputBaseDlg {
  public:
    COutputDispDlg(_DVantor* control, BOOL optionsMode, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL CheckInput() override { return TRUE; }
    void LoadFrom(IOutputInfo* info) override;
    void SaveTo(IOutputInfo* info) override;

  private:
    void Show();
    int display_ = -1;
    int formIndex_ = -1;
    BOOL optionsMode_;
};

class COutputAppDlg : public COutputBaseDlg {
  public:
    COutputAppDlg(_DVantor* control, BOOL excelOptions, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL CheckInput() override;
    void LoadFrom(IOutputInfo* info) override;
    void SaveTo(IOutputInfo* info) override;

    void SelectApplication(int code);
    void ShowApplicationPanel(int code);
    // The code of the selected combo entry, or the kept one while the
    // combo has no entry for it.
    int CurrentCode() const;
    int ShownCode() const { return shown_; }
    CAppBaseDlg* Page(int code) const;
    const std::vector<std::unique_ptr<CAppBaseDlg>>& Pages() const { return pages_; }

  private:
    void ColumnNameRule();
    void OnPageMessage(UINT message, UINT code);
    int code_ = 0;
    int shown_ = 0;
    // The loaded code had no combo entry and the user has not chosen one.
    bool keptCode_ = false;
    std::vector<std::unique_ptr<CAppBaseDlg>> pages_;
};

// The file and clipboard panels' shared format handling.
class COutputFormatDlg : public COutputBaseDlg {
  public:
    using COutputBaseDlg::COutputBaseDlg;
    int GetFormat() const { return format_; }
    void EnableForFormat(int format);

  protected:
    void TakeFormat();
    void ShowFormat();
    void LoadFormat(IOutputInfo* info, int otherFormat);
    void SaveFormat(IOutputInfo* info);
    int format_ = 0;
    int csvVariant_ = 0;
    BOOL columnName_ = FALSE;
    BOOL zeroSuppress_ = FALSE;
    BOOL attributes_ = FALSE;
};

class COutputFileDlg : public COutputFormatDlg {
  public:
    COutputFileDlg(_DVantor* control, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    // The name edit lost the focus.
    void OnFileNameKillFocus();
    BOOL CheckInput() override;
    void LoadFrom(IOutputInfo* info) override;
    void SaveTo(IOutputInfo* info) override;
    BOOL CheckFileName();
    const std::string& FileName() const { return fileName_; }

  private:
    std::string fileName_;
    BOOL append_ = FALSE;
};

class COutputClipDlg : public COutputFormatDlg {
  public:
    COutputClipDlg(_DVantor* control, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL CheckInput() override { return TRUE; }
    void LoadFrom(IOutputInfo* info) override;
    void SaveTo(IOutputInfo* info) override;
};

// Fills each destination's panel from the settings, in the order display,
// application, file, clipboard. Failed calls throw ComError.
void LoadOutputPanels(const COutputFields& fields, COutputBaseDlg* const (&panels)[4]);
// A new output object of the destination's kind with its panel's values.
ComPtr<IOutputInfo> SaveOutputPanel(int kind, COutputBaseDlg& panel);

class COutputDetailDlg : public CQorDialog2 {
  public:
    COutputDetailDlg(_DVantor* control, COutputInfo* record, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnOK() override;

    void ShowPanel(int index);
    int ShownPanel() const { return shown_; }
    COutputBaseDlg* Panel(int index) const;
    COutputDispDlg& Display() { return display_; }
    COutputAppDlg& Application() { return app_; }
    COutputFileDlg& File() { return file_; }
    COutputClipDlg& Clipboard() { return clip_; }

  private:
    int CheckedRadio() const;
    void LoadCurrent();
    _DVantor* control_;
    COutputInfo* record_;
    COutputDispDlg display_;
    COutputAppDlg app_;
    COutputFileDlg file_;
    COutputClipDlg clip_;
    int shown_ = 0;
};

}  // namespace app
