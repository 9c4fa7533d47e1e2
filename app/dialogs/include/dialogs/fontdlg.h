#pragma once
// The font dialog: a face and a size in tenths of a point on the built font
// pickers, with a sample in the chosen font.
#include <memory>
#include <string>

#include "dialogs/qordialog2.h"
#include "shared/fontpicker.h"

inline constexpr UINT IDD_FONT = 340;
inline constexpr UINT IDC_FONT_FACE = 1263;
inline constexpr UINT IDC_FONT_SIZE = 1066;
inline constexpr UINT IDC_FONT_SAMPLE = 1266;
// The size shown when the caller gives none (9 points).
inline constexpr int kDefaultFontSize = 90;

class CQorFontDlg : public CQorDialog2 {
  public:
    CQorFontDlg(std::string face, int size, CWnd* parent = nullptr);
    ~CQorFontDlg() override;

    // Makes the pickers (in a panel window of their own, which the view
    // shows), fills them and shows the face and size.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // 1263: another face; 1066: another size.
    void OnItemSelChange(int id, int index) override;

    void GetFont(std::string& face, int& size) const {
        face = face_;
        size = size_;
    }
    // The sample's font: the size at the screen's resolution as a cell height.
    const LOGFONT& GetSampleFont() const { return sample_; }
    // Makes the panel and the pickers in it, once.
    void CreatePickers();
    CWnd& Panel();
    CFontFaceCombo& FaceCombo() { return faces_; }
    CFontSizeCombo& SizeCombo() { return sizes_; }

  private:
    class PanelWnd;
    void MakeSample(BYTE charSet);

    std::string face_;
    int size_;
    LOGFONT sample_{};
    std::unique_ptr<PanelWnd> panel_;
    CFontFaceCombo faces_;
    CFontSizeCombo sizes_;
};
