#pragma once
// The record screen's export dialogs: where the current result goes (an
// outside application, or a file) before the control writes it. Both edit
// the IOutputInfo object they are given and never output anything.
#include <memory>
#include <string>
#include <vector>

#include "app/output/appdlgs.h"
#include "core/outputinfo.h"
#include "dialogs/qordialog2.h"

struct _DVantor;

namespace app {

inline constexpr UINT IDD_EXPORT_APP = 317;
inline constexpr UINT IDD_EXPORT_FILE = 318;
inline constexpr int IDC_EXPORT_FRAME = 1230;

// What both dialogs share: the object, the range and the column names.
class CExportBaseDlg : public CQorDialog2 {
  public:
    CExportBaseDlg(UINT templateId, UINT helpId, _DVantor* control, IOutputInfo* info,
                   BOOL hasSelection, BOOL allRecords, CWnd* parent);
    BOOL IsAllRecords() const { return range_ == 0; }
    void OnItemClicked(int id) override;

  protected:
    // The range and column-name boxes from the values; FALSE: the object
    // failed, told to the user.
    BOOL InitCommon();
    void TakeCommon();
    _DVantor* control_;
    ComPtr<IOutputInfo> info_;
    BOOL hasSelection_;
    int range_;
    BOOL columnName_ = FALSE;
};

class CExportAppDlg : public CExportBaseDlg {
  public:
    CExportAppDlg(_DVantor* control, IOutputInfo* info, BOOL hasSelection, BOOL allRecords,
                  CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;

    void ShowPage(int index);
    int GetApplication() const { return application_; }
    CAppBaseDlg* Page(int index) const;
    const std::vector<std::unique_ptr<CAppBaseDlg>>& Pages() const { return pages_; }

  private:
    void ColumnNameRule();
    int application_ = 0;
    std::vector<std::unique_ptr<CAppBaseDlg>> pages_;
};

class CExportFileDlg : public CExportBaseDlg {
  public:
    CExportFileDlg(_DVantor* control, IOutputInfo* info, BOOL hasSelection, BOOL allRecords,
                   CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    // The name edit lost the focus.
    void OnFileNameKillFocus();
    void OnOK() override;

    int GetFormat() const { return format_; }
    const std::string& GetFileName() const { return fileName_; }

  private:
    // The checks of the name before it is taken; FALSE after telling why.
    BOOL CheckFileName();
    int format_ = 0;
    int csvVariant_ = 0;
    std::string fileName_;
    BOOL append_ = FALSE;
    BOOL zeroSuppress_ = FALSE;
    BOOL attributes_ = FALSE;
};

}  // namespace app
