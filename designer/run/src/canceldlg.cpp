#include "designer/run/canceldlg.h"

#include "designer/vantorctrl.h"

namespace designer {

void CCancelDlg::Create() {
    caption_ = "検索中";
    text_ = "検索データを受信中です...";
    if (kind_ == kExport) caption_ = "エクスポート";
    if (kind_ == kImport) {
        caption_ = "インポート";
        text_ = "ファイルを読み込み中です...";
    }
    open_ = true;
}

void CCancelDlg::SetOutputText() {
    text_ = quiet_ ? "" : "検索データを出力中です...";
}

void CCancelDlg::OnOK() {
    open_ = false;
}

void CCancelDlg::OnCancel() {
    if (control_) control_->fetchLoop().RequestCancel();
    open_ = false;
}

}  // namespace designer
