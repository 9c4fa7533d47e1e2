/*
 * A font dialog with a face picker and a size picker on a panel window. The panel forwards their
 * selection changes to OnItemSelChange, which updates face_ and size_. It then rebuilds the
 * LOGFONT sample_ that the view shows and calls NotifyView. OnOK reads the pickers' current texts,
 * refuses an empty face or a non-positive size, and only then commits them and closes.
 */
#include "dialogs/fontdlg.h"

#include <cstring>

#include "shared/pickerresources.h"
#include "text/encoding.h"
#include "ui/system.h"

namespace {

constexpr std::string_view kNoFace = "フォント名が設定されていません。";
constexpr std::string_view kBadSize = "正しいフォントサイズが設定されていません。";
constexpr BYTE kDefaultCharSet = 1;  // DEFAULT_CHARSET
// Where the pickers sit in their panel.
constexpr CRect kFaceRect(0, 0, 220, 26);
constexpr CRect kSizeRect(230, 0, 310, 26);

}  // namespace

// The pickers' parent: their choices go to the dialog.
class CQorFontDlg::PanelWnd : public CWnd {
  public:
    explicit PanelWnd(CQorFontDlg& dialog) : dialog_(dialog) {}
    // Only selection changes are handled; other notifications return FALSE. A control that is not
    // a combo box gives index -1, which the face branch ignores.
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override {
        if (code != CBN_SELCHANGE) return FALSE;
        auto* combo = dynamic_cast<CComboBox*>(control);
        dialog_.OnItemSelChange(static_cast<int>(id), combo ? combo->GetCurSel() : -1);
        return TRUE;
    }
    // Fills the panel with the button-face colour behind the pickers.
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }

  private:
    CQorFontDlg& dialog_;
};

CQorFontDlg::CQorFontDlg(std::string face, int size, CWnd* parent)
    : CQorDialog2(IDD_FONT, 0, parent),
      face_(std::move(face)),
      size_(size),
      faces_(pickers::kFontTypeBitmap, 16, RGB(255, 0, 255)) {
    caption = "フォント設定";
    Item(IDC_FONT_SAMPLE).text = "Aaあぁアァ亜字";
    // The sample is made at once, from what the caller gave.
    MakeSample(kDefaultCharSet);
}

CQorFontDlg::~CQorFontDlg() {
    // The window is destroyed only if it was created; the unique_ptr then frees the object.
    if (panel_ && panel_->m_hWnd) panel_->DestroyWindow();
}

CWnd& CQorFontDlg::Panel() {
    // Made on first use and kept for the dialog's lifetime.
    if (!panel_) panel_ = std::make_unique<PanelWnd>(*this);
    return *panel_;
}

void CQorFontDlg::MakeSample(BYTE charSet) {
    sample_ = LOGFONT{};
    // Tenths of a point at the screen's resolution, as a cell height.
    sample_.lfHeight = ui::kLogPixels * size_ / 720;
    sample_.lfCharSet = charSet;
    // The face is cut to whole UTF-8 characters within LF_FACESIZE-1 bytes. The zeroed struct
    // supplies the terminator.
    const std::size_t n = Utf8CutLength(face_, LF_FACESIZE - 1);
    std::memcpy(sample_.lfFaceName, face_.data(), n);
}

void CQorFontDlg::CreatePickers() {
    CWnd& panel = Panel();
    // The pickers are created once; later calls return at once.
    if (panel.m_hWnd) return;
    panel.Create(WS_VISIBLE, CRect(0, 0, kSizeRect.right, kSizeRect.bottom), nullptr, 0);
    faces_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, kFaceRect, &panel,
                  IDC_FONT_FACE);
    sizes_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, kSizeRect, &panel,
                  IDC_FONT_SIZE);
}

BOOL CQorFontDlg::OnInitDialog() {
    CreatePickers();
    faces_.FillFaces();
    faces_.SelectText(face_);
    const int face = faces_.FindFace(face_);
    // A face missing from the list falls back to the current selection's font for filling the
    // sizes.
    LOGFONT lf = faces_.GetFaceLogFont(face >= 0 ? face : faces_.GetCurSel());
    sizes_.FillSizes(&lf);
    if (size_ <= 0) size_ = kDefaultFontSize;
    sizes_.SetSize(size_);
    MakeSample(kDefaultCharSet);
    return TRUE;
}

void CQorFontDlg::OnItemSelChange(int id, int index) {
    if (id == static_cast<int>(IDC_FONT_FACE)) {
        if (index < 0) return;
        LOGFONT lf = faces_.GetFaceLogFont(index);
        face_ = faces_.GetFaceName(index);
        // The shown size is carried over to the new face's size list. size_ is then read back from
        // the picker rather than assumed.
        const int shown = sizes_.GetSize();
        sizes_.FillSizes(&lf);
        sizes_.SetSize(shown);
        size_ = sizes_.GetSize();
        MakeSample(lf.lfCharSet);
    } else if (id == static_cast<int>(IDC_FONT_SIZE)) {
        size_ = sizes_.GetSize();
        // A size change keeps the character set of the current sample.
        MakeSample(sample_.lfCharSet);
    }
    NotifyView();
}

void CQorFontDlg::OnOK() {
    std::string face;
    // The typed texts are read, not face_ and size_. On an error the focus moves to the faulty
    // picker, and the dialog stays open with nothing committed.
    faces_.GetCurText(face);
    if (face.empty()) {
        MessageBox(kNoFace, MB_OK);
        GotoDlgCtrl(IDC_FONT_FACE);
        faces_.SetFocus();
        return;
    }
    const int size = sizes_.GetSize();
    if (size <= 0) {
        MessageBox(kBadSize, MB_OK);
        GotoDlgCtrl(IDC_FONT_SIZE);
        sizes_.SetFocus();
        return;
    }
    face_ = face;
    size_ = size;
    EndDialog(IDOK);
}

void CQorFontDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
