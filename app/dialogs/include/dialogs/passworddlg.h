#pragma once
// The dialog asking for one password, and the one changing a password after
// checking the old one.
#include <string>

#include "dialogs/qordialog2.h"

inline constexpr UINT IDD_PASSWORD = 1550;
inline constexpr int IDC_PASSWORD = 1096;
inline constexpr UINT IDD_MODIFY_PASSWORD = 328;
inline constexpr int IDC_OLD_PASSWORD = 1089;
inline constexpr int IDC_NEW_PASSWORD = 1087;
inline constexpr int IDC_CONFIRM_PASSWORD = 1040;
// The most characters (CP932 bytes, as every edit counts) of each field of
// the change dialog.
inline constexpr int kPasswordMaxChars = 16;

class CPasswordDlg : public CQorDialog2 {
  public:
    explicit CPasswordDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The password typed, after OK.
    std::string m_strPassword;
};

class CModifyPasswordDlg : public CQorDialog2 {
  public:
    CModifyPasswordDlg(std::string currentPassword, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& GetNewPassword() const { return newPassword_; }

  private:
    std::string current_;
    std::string newPassword_;
};
