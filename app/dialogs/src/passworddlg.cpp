/*
 * Two password dialogs. The entry dialog returns the typed text in m_strPassword. The change
 * dialog checks the old password against current_ and the new one against its confirmation,
 * leaving newPassword_ set only on OK.
 */
#include "dialogs/passworddlg.h"

#include "text/encoding.h"

namespace {

constexpr std::string_view kOldWrong = "古いパスワードが違います。";
constexpr std::string_view kNoMatch =
    "新しいパスワードを確認できませんでした。\n新しいパスワードと確認入力パスワードを一致させ"
    "てください。";

}  // namespace

CPasswordDlg::CPasswordDlg(CWnd* parent) : CQorDialog2(IDD_PASSWORD, 0, parent) {
    caption = "パスワードを入力してください";
}

BOOL CPasswordDlg::OnInitDialog() {
    Item(IDC_PASSWORD).text = m_strPassword;
    GotoDlgCtrl(IDC_PASSWORD);
    // Returns FALSE because GotoDlgCtrl has already placed the focus.
    return FALSE;
}

void CPasswordDlg::OnOK() {
    m_strPassword = Item(IDC_PASSWORD).text;
    EndDialog(IDOK);
}

CModifyPasswordDlg::CModifyPasswordDlg(std::string currentPassword, CWnd* parent)
    : CQorDialog2(IDD_MODIFY_PASSWORD, 0, parent), current_(std::move(currentPassword)) {
    caption = "パスワードの変更";
}

BOOL CModifyPasswordDlg::OnInitDialog() {
    for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD}) {
        Item(id).text.clear();
        // Each field starts empty and is limited to kPasswordMaxChars.
        Item(id).limit = kPasswordMaxChars;
    }
    // Nothing to check against without a password.
    Item(IDC_OLD_PASSWORD).enabled = !current_.empty();
    GotoDlgCtrl(current_.empty() ? IDC_NEW_PASSWORD : IDC_OLD_PASSWORD);
    return FALSE;
}

void CModifyPasswordDlg::OnOK() {
    // Each field is cut to kPasswordMaxChars in CP932 before comparing. With no current password
    // the disabled old field stays empty and matches.
    auto field = [this](int id) { return Cp932Truncate(Item(id).text, kPasswordMaxChars); };
    const std::string old = field(IDC_OLD_PASSWORD);
    const std::string fresh = field(IDC_NEW_PASSWORD);
    const std::string confirm = field(IDC_CONFIRM_PASSWORD);
    if (old != current_) {
        MessageBox(kOldWrong, MB_OK);
        GotoDlgCtrl(IDC_OLD_PASSWORD);
        return;
    }
    // On either mismatch the dialog stays open and newPassword_ keeps its previous value.
    if (fresh != confirm) {
        MessageBox(kNoMatch, MB_OK);
        GotoDlgCtrl(IDC_CONFIRM_PASSWORD);
        return;
    }
    newPassword_ = fresh;
    EndDialog(IDOK);
}
