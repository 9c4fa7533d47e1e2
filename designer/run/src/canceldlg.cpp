/*
 * The progress dialog's model keeps the caption, the line and the open flag, and tells the view
 * about each change. Create fills the texts for the kind. OnOK and OnCancel both end in Close,
 * which acts only while open, so the view hears of a close only once.
 */
#include "designer/run/canceldlg.h"

#include "designer/run/fetchloop.h"

namespace designer {

CCancelDlg::~CCancelDlg() {
    // The view never outlives its model.
    Close();
}

void CCancelDlg::Create() {
    caption_ = "検索中";
    text_ = "検索データを受信中です...";
    if (kind_ == kExport) caption_ = "エクスポート";
    if (kind_ == kImport) {
        caption_ = "インポート";
        text_ = "ファイルを読み込み中です...";
    }
    open_ = true;
    if (view_) view_->Opened(*this);
}

void CCancelDlg::SetOutputText() {
    text_ = quiet_ ? "" : "検索データを出力中です...";
    if (open_ && view_) view_->TextChanged(*this);
}

void CCancelDlg::OnOK() {
    Close();
}

// A dialog already closed sends no second cancel request to the loop.
void CCancelDlg::OnCancel() {
    if (!open_) return;
    if (fetch_) fetch_->RequestCancel();
    Close();
}

void CCancelDlg::Close() {
    if (!open_) return;
    open_ = false;
    if (view_) view_->Closed(*this);
}

}  // namespace designer
